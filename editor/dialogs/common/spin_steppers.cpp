// The spin steppers of ddx_helpers.h: read the edit silently, step, bound.
#include "editor/dialogs/common/ddx_format.h"
#include "editor/dialogs/common/ddx_helpers.h"

#include <wx/spinbutt.h>

namespace
{
// Whether the edit is empty; when not, the direction the spin was pressed
// (its position before it is put back to 2).
bool EmptyOrDirection(wxWindow* pDlg, int nEditId, wxSpinButton* pSpin, BOOL& bEmpty, bool& bUp)
{
    // An empty edit ends here with bUp untouched, so callers must return their fallback without
    // stepping.
    bEmpty = GetCtrlText(pDlg, nEditId).IsEmpty();
    if (bEmpty) return true;
    // MakeStepperSpin rests the spin at 2 in a range of 1 to 3, so an up press reads 3 and a down
    // press 1. A null pSpin counts as down.
    bUp = pSpin && pSpin->GetValue() == 3;
    // Back in the middle, the spin has room to move either way on the next press; left at 3, it
    // could not go up again.
    if (pSpin) pSpin->SetValue(2);
    return false;
}
} // namespace

// The result alone does not tell an empty edit from a step, since both may equal nFallback, so the
// caller has to look at bEmpty. With 9 read from the edit, bounds 0 to 10 and a step of 2, up
// gives 10, not 11.
int SpinIntItem(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, int nMin, int nMax, int nStep,
                int nFallback)
{
    bEmpty = GetCtrlText(pDlg, nEditId).IsEmpty();
    if (bEmpty) return nFallback;
    int value = nFallback;
    ReadIntItem(pDlg, nEditId, value, nMin, nMax, 0);
    return StepIntValue(value, bUp, nMin, nMax, nStep);
}

int SpinIntText(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, int nMin, int nMax, int nStep,
                int nFallback)
{
    bEmpty = GetCtrlText(pDlg, nEditId).IsEmpty();
    if (bEmpty) return nFallback;
    int value = nFallback;
    ReadIntText(pDlg, nEditId, value, nMin, nMax, 0);
    return StepIntValue(value, bUp, nMin, nMax, nStep);
}

int SpinLength(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, float fMin, float fMax,
               int nFallback)
{
    bEmpty = GetCtrlText(pDlg, nEditId).IsEmpty();
    if (bEmpty) return nFallback;
    // The bounds arrive as floats but are used as whole units; the casts drop the fraction, so
    // 90.7 bounds at 90.
    const int nMin = (int)fMin, nMax = (int)fMax;
    int value = nFallback;
    ReadLengthText(pDlg, nEditId, value, nMin, nMax, 2, 0);
    return StepLengthValue(value, bUp, nMin, nMax);
}

int SpinLineWidth(wxWindow* pDlg, bool bUp, int nEditId, BOOL& bEmpty, float fMinPt, float fMaxPt,
                  int nFallback)
{
    bEmpty = GetCtrlText(pDlg, nEditId).IsEmpty();
    if (bEmpty) return nFallback;
    int value = nFallback;
    // The bounds stay in points while value is in line-width units; a bound of 72 pt, for one,
    // holds the value at 256.
    ReadLineWidthText(pDlg, nEditId, value, fMinPt, fMaxPt, 2, 0);
    return StepLineWidthValue(value, bUp, fMinPt, fMaxPt);
}

// Takes the direction from the spin, then lets the bool overload read the edit afresh, set bEmpty
// again and step.
int SpinIntItem(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, int nMin, int nMax,
                int nStep, int nFallback)
{
    bool bUp = false;
    if (EmptyOrDirection(pDlg, nEditId, pSpin, bEmpty, bUp)) return nFallback;
    // bUp is a bool, so this picks the overload above and does not call itself.
    return SpinIntItem(pDlg, bUp, nEditId, bEmpty, nMin, nMax, nStep, nFallback);
}

int SpinIntText(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, int nMin, int nMax,
                int nStep, int nFallback)
{
    bool bUp = false;
    if (EmptyOrDirection(pDlg, nEditId, pSpin, bEmpty, bUp)) return nFallback;
    return SpinIntText(pDlg, bUp, nEditId, bEmpty, nMin, nMax, nStep, nFallback);
}

int SpinLength(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, float fMin,
               float fMax, int nFallback)
{
    bool bUp = false;
    if (EmptyOrDirection(pDlg, nEditId, pSpin, bEmpty, bUp)) return nFallback;
    return SpinLength(pDlg, bUp, nEditId, bEmpty, fMin, fMax, nFallback);
}

int SpinLineWidth(wxWindow* pDlg, wxSpinButton* pSpin, int nEditId, BOOL& bEmpty, float fMinPt,
                  float fMaxPt, int nFallback)
{
    bool bUp = false;
    if (EmptyOrDirection(pDlg, nEditId, pSpin, bEmpty, bUp)) return nFallback;
    return SpinLineWidth(pDlg, bUp, nEditId, bEmpty, fMinPt, fMaxPt, nFallback);
}

// The spin holds a direction, not the field's value, which lives in the edit. pParent deletes it,
// as wx parents do with their children.
wxSpinButton* MakeStepperSpin(wxWindow* pParent, int nId)
{
    auto* pSpin = new wxSpinButton(pParent, nId, wxDefaultPosition, wxDefaultSize,
                                   wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // EmptyOrDirection depends on these numbers: 2 is the rest position and 3 means up.
    pSpin->SetRange(1, 3);
    pSpin->SetValue(2);
    return pSpin;
}
