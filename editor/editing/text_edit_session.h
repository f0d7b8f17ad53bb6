// The document's side of editing one text sector in place: the one undo
// step an edit is recorded in, what opening does to the figure (a label's
// growth follows its alignment, a covered figure comes to the front) and
// what closing does: the text is stored, an emptied label goes, a figure
// kept sized to its text is fitted, and a step that recorded no change is
// dropped. Undo stays suspended from opening to closing; the editor writes
// each accepted edit into the figure in between.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

class CConnector;
class CFigure;
class CZarnDoc;
class CTextFormat;

// One whole step 15 (UDMAC_TEXTEDIT) with the figure's place in the object
// list, its sector text, its rectangle and its properties; what the step
// bracket answered.
int LogTextEditUndo(CZarnDoc& doc, CFigure* pFig, int nSector);

// The sector Tab (+1) or Shift+Tab (-1) goes to from nSector among nCount
// text boxes, wrapping around; -1 when the figure has fewer than two.
int NextTextSector(int nSector, int nCount, int nDirection);

// A free label of the current label style at its new-label size centred on
// the point, as one step (UDMAC_CREATELBL), fitted to its text (the typed
// character when one is given, else the style's label text). NULL, with
// nothing left behind, when it cannot be added. pbEditText: the label's
// text is to be typed at once (the style's text is empty or "Label").
CFigure* CreateFreeLabel(CZarnDoc& doc, CPoint ptCentre, UINT nFirstChar, BOOL* pbEditText);

// For a pass-through junction of two curved connectors of the same curve
// style, the connector that stands for it in text mode: the first of the
// two that may take a label, else the second, else none.
CConnector* GetCurveJunctionCon(const CFigure* pFig);

class CTextEditSession
{
public:
    // bLogged: the opening recorded a step of its own (BeginTextEdit); a
    // label opened by its creation has only the creation step.
    void Open(CZarnDoc& doc, CFigure* pFig, int nSector, BOOL bLogged);
    // Stores the edited text and settles the undo step; the figure is gone
    // afterwards when it was an emptied label. TRUE when the document
    // changed.
    BOOL Close(CString text, const CString& inits, const CTextFormat& base);

    bool IsOpen() const { return m_pFig != nullptr; }
    CFigure* GetFigure() const { return m_pFig; }
    int GetSector() const { return m_nSector; }
    const CString& GetTextAtOpen() const { return m_strText; }
    const CString& GetInitsAtOpen() const { return m_strInits; }
    // The figure's alignment word with the sector text's own words.
    WORD GetAlignment() const { return m_wAlign; }
    BOOL WasBroughtToFront() const { return m_bBroughtToFront; }
    // What the last Close did to the figure.
    bool WasDeleted() const { return m_bDeleted; }

private:
    CZarnDoc* m_pDoc = nullptr;
    CFigure* m_pFig = nullptr;
    int m_nSector = 0;
    BOOL m_bLogged = FALSE;
    CString m_strText;
    CString m_strInits;
    DWORD m_dwFlags[2] = {0, 0};
    WORD m_wAlign = 0;
    BOOL m_bBroughtToFront = FALSE;
    bool m_bDeleted = false;
};
