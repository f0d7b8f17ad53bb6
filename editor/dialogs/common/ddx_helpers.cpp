// The exchange helpers of ddx_helpers.h.
#include "editor/dialogs/common/ddx_helpers.h"

#include "editor/dialogs/common/ddx_format.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/common/zarn_settings.h"

#include <wx/combobox.h>

namespace
{
// What a save does when Enter in this edit started it. The rule is consulted only if the caller
// passed a modified flag and it was set; otherwise the exchange goes on.
enum class EnterRule
{
    Commit,   // store, tell the window (code 200) and keep it open
    Negate,   // the same, a positive size made negative first
    Complete, // let the exchange finish
};

// The save and load steps every edit helper shares. read() checks and
// stores the control's value (false when refused, the message shown);
// show() writes the member into the control.
template <typename Read, typename Show>
void ExchangeEdit(CDataExchange* pDX, int nId, BOOL bBlankWhenUnset, int* pModified, int* pHasValue,
                  Read read, Show show, EnterRule rule = EnterRule::Commit, int* pNegated = nullptr)
{
    // Prepared before any check, so that a Fail below returns to this edit and selects its text.
    wxWindow* pCtrl = pDX->PrepareEditCtrl(nId);
    if (!pDX->m_bSaveAndValidate)
    {
        if (bBlankWhenUnset && pHasValue && !*pHasValue)
            SetCtrlText(pDX->m_pDlgWnd, nId, "");
        else
            show();
        if (pModified) *pModified = 0;
        return;
    }
    // Without a flag the edit is read on each save. With a clear flag the member is left alone,
    // which keeps a stored value from being replaced by its rounded display text.
    if (!pModified || *pModified)
    {
        // With pHasValue an empty edit means "no common value" and is no error; without it the
        // empty text goes to read() like other input.
        if (pHasValue && GetCtrlText(pDX->m_pDlgWnd, nId).IsEmpty())
            *pHasValue = 0;
        else
        {
            // A refusal leaves *pModified set, so the next save checks the text again. After a
            // good read, show() rewrites the text in its standard form: "1/2" typed into an inch
            // length edit can become "0.50 in".
            if (!read()) pDX->Fail();
            show();
            if (pHasValue) *pHasValue = 1;
        }
    }
    if (!pModified) return;
    // The old flag is kept for the Enter test, but the flag itself must be cleared before the Fail
    // at the end, or the next Enter would be stopped again.
    const int wasModified = *pModified;
    *pModified = 0;
    if (!wasModified || rule == EnterRule::Complete || !IsEnterDownIn(pCtrl)) return;
    // Only a positive size is turned, so 12 becomes -12 and a further Enter leaves -12 as it is.
    if (rule == EnterRule::Negate && pNegated && *pNegated > 0)
    {
        *pNegated = -*pNegated;
        if (pHasValue) *pHasValue = 1;
    }
    // Queued rather than sent, so the window hears of it only after the exchange has unwound. It
    // has to come before Fail, which does not return.
    PostControlNotify(pDX->m_pDlgWnd, nId, EN_ENTER_COMMIT, pCtrl);
    // The OK or Apply the key started is refused: the focus stays in the
    // edit, its text not selected.
    pDX->PrepareCtrl(nId);
    // UpdateData returns FALSE from here although the value was stored, and the helpers after this
    // one do not run.
    pDX->Fail();
}

// Sets the program-wide Metric flag for one formatting call.
class CMetricFor
{
public:
    // The formatters choose the unit from the global flag, so a field with its own bMetric has to
    // switch it for the call. The destructor puts the old value back on every way out of the
    // scope.
    explicit CMetricFor(BOOL bMetric) : m_nSaved(ZarnSettings().Metric)
    {
        ZarnSettings().Metric = bMetric ? 1 : 0;
    }
    ~CMetricFor() { ZarnSettings().Metric = m_nSaved; }

private:
    int m_nSaved;
};

// The factors are reciprocals and follow the length scale: 256 units are an inch and 100 a
// centimetre, so an inch counts as 2.56 cm here.
constexpr float kCmPerInch = 2.56f;
constexpr float kInchPerCm = 0.390625f;

template <typename T>
void ExchangeInches(CDataExchange* pDX, int nId, T& value, T lo, T hi, UINT nMsgId,
                    BOOL bBlankWhenUnset, BOOL bMetric, BOOL bTrimZeros, int* pModified,
                    int* pHasValue)
{
    if (bMetric)
    {
        // The user types centimetres, so the inch bounds are scaled to match: a maximum of 10 in
        // is checked as 25.6 cm. lo and hi are copies, and the caller's bounds stay in inches.
        lo *= kCmPerInch;
        hi *= kCmPerInch;
    }
    wxWindow* pDlg = pDX->m_pDlgWnd;
    auto read = [&]
    {
        T typed = 0;
        int ok;
        if constexpr (sizeof(T) == sizeof(float))
            ok = ReadFloatText(pDlg, nId, typed, lo, hi, 2, nMsgId);
        else
            ok = ReadDoubleText(pDlg, nId, typed, lo, hi, 2, nMsgId);
        // The member is assigned only past this point, so a refused text leaves it untouched.
        // Typed 5.12 cm is stored as 5.12 * 0.390625 = 2 in.
        if (!ok) return false;
        value = bMetric ? typed * (T)kInchPerCm : typed;
        return true;
    };
    auto show = [&]
    {
        // Must stay alive until the text is set, as the unit is looked up during formatting.
        CMetricFor metric(bMetric);
        const T shown = bMetric ? value * (T)kCmPerInch : value;
        if constexpr (sizeof(T) == sizeof(float))
            SetFloatText(pDlg, nId, shown, 2, bTrimZeros, FALSE);
        else
            SetDoubleText(pDlg, nId, shown, 2, bTrimZeros, FALSE);
    };
    ExchangeEdit(pDX, nId, bBlankWhenUnset, pModified, pHasValue, read, show);
}
} // namespace

void DDXX_IntEdit(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                  BOOL bBlankWhenUnset, int* pModified, int* pHasValue)
{
    wxWindow* pDlg = pDX->m_pDlgWnd;
    auto read = [&] { return ReadIntText(pDlg, nId, value, nMin, nMax, nMsgId) != 0; };
    auto show = [&]
    {
        CString text;
        text.Format("%d", value);
        SetCtrlText(pDlg, nId, text);
    };
    // The address of value is passed for each control, but only the Negate rule, chosen by this
    // one id, makes use of it.
    ExchangeEdit(pDX, nId, bBlankWhenUnset, pModified, pHasValue, read, show,
                 nId == IDC_NEGATED_FONT_SIZE ? EnterRule::Negate : EnterRule::Commit, &value);
}

void DDXX_PercentEdit(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                      BOOL bBlankWhenUnset, int* pModified, int* pHasValue)
{
    wxWindow* pDlg = pDX->m_pDlgWnd;
    auto read = [&] { return ReadIntText(pDlg, nId, value, nMin, nMax, nMsgId) != 0; };
    auto show = [&]
    {
        CString text;
        // The sign is display only: the reader takes the integer at the start, so "50%" comes back
        // as 50.
        text.Format("%d%%", value);
        SetCtrlText(pDlg, nId, text);
    };
    ExchangeEdit(pDX, nId, bBlankWhenUnset, pModified, pHasValue, read, show);
}

void DDXX_LengthEdit(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                     BOOL bBlankWhenUnset, int* pModified, int* pHasValue, BOOL bTrimZeros)
{
    wxWindow* pDlg = pDX->m_pDlgWnd;
    auto read = [&] { return ReadLengthText(pDlg, nId, value, nMin, nMax, 2, nMsgId) != 0; };
    auto show = [&] { SetLengthText(pDlg, nId, value, 2, bTrimZeros, FALSE); };
    ExchangeEdit(pDX, nId, bBlankWhenUnset, pModified, pHasValue, read, show);
}

void DDXX_FloatEdit(CDataExchange* pDX, int nId, float& value, float fMin, float fMax, UINT nMsgId,
                    BOOL bBlankWhenUnset, BOOL bMetric, BOOL bTrimZeros, int* pModified,
                    int* pHasValue)
{
    ExchangeInches(pDX, nId, value, fMin, fMax, nMsgId, bBlankWhenUnset, bMetric, bTrimZeros,
                   pModified, pHasValue);
}

void DDXX_DoubleEdit(CDataExchange* pDX, int nId, double& value, double dMin, double dMax,
                     UINT nMsgId, BOOL bBlankWhenUnset, BOOL bMetric, BOOL bTrimZeros,
                     int* pModified, int* pHasValue)
{
    DiagLog("DIAG  Entering DDXX_DoubleEdit()\n");
    ExchangeInches(pDX, nId, value, dMin, dMax, nMsgId, bBlankWhenUnset, bMetric, bTrimZeros,
                   pModified, pHasValue);
}

void DDXX_LineWidthEdit(CDataExchange* pDX, int nId, int& value, float fMinPt, float fMaxPt,
                        UINT nMsgId, BOOL bBlankWhenUnset, int* pModified, int* pHasValue)
{
    wxWindow* pDlg = pDX->m_pDlgWnd;
    auto read = [&] { return ReadLineWidthText(pDlg, nId, value, fMinPt, fMaxPt, 2, nMsgId) != 0; };
    // Trimming and fractions are both on, so a half-point width shows as "1/2 pt"; the scanner
    // accepts that form when it is read back.
    auto show = [&] { SetLineWidthText(pDlg, nId, value, 2, TRUE, TRUE); };
    ExchangeEdit(pDX, nId, bBlankWhenUnset, pModified, pHasValue, read, show);
}

void DDXX_PointSizeEdit(CDataExchange* pDX, int nId, int& value, float fMinPt, float fMaxPt,
                        UINT nMsgId, BOOL bBlankWhenUnset, int* pModified, int* pHasValue)
{
    wxWindow* pDlg = pDX->m_pDlgWnd;
    auto read = [&] { return ReadPointSizeText(pDlg, nId, value, fMinPt, fMaxPt, 0, nMsgId) != 0; };
    auto show = [&] { SetPointSizeText(pDlg, nId, value, 0, FALSE, FALSE); };
    // The edit takes the Enter key itself, so nothing of it is left over.
    ExchangeEdit(pDX, nId, bBlankWhenUnset, pModified, pHasValue, read, show, EnterRule::Complete);
}

void DDXX_RelPointSizeEdit(CDataExchange* pDX, int nId, int& value, float fMin, float fMax,
                           UINT nMsgId, BOOL bBlankWhenUnset, int* pModified, int* pHasValue)
{
    wxWindow* pDlg = pDX->m_pDlgWnd;
    auto read = [&] { return ReadRelPointSizeText(pDlg, nId, value, fMin, fMax, nMsgId) != 0; };
    auto show = [&] { SetRelPointSizeText(pDlg, nId, value); };
    ExchangeEdit(pDX, nId, bBlankWhenUnset, pModified, pHasValue, read, show);
}

namespace
{
// What the last load put into a length combo box: its text and the length
// that text stands for.
class CLoadedLength : public wxClientData
{
public:
    CLoadedLength(const wxString& text, int nValue) : m_text(text), m_nValue(nValue) {}
    wxString m_text;
    int m_nValue;
};
} // namespace

void DDXX_LengthCombo(CDataExchange* pDX, int nId, int& value, int nMin, int nMax, UINT nMsgId,
                      int* pModified, int* pChanged)
{
    auto* pCombo = dynamic_cast<wxComboBox*>(pDX->PrepareCtrl(nId));
    // The cast selects the one client object attached to the window, not the per-item objects of
    // the list. It is null until the first load has attached one.
    auto* pLoaded =
        pCombo ? dynamic_cast<CLoadedLength*>(static_cast<wxEvtHandler*>(pCombo)->GetClientObject())
               : nullptr;
    if (pDX->m_bSaveAndValidate)
    {
        if (!pModified || *pModified)
        {
            // A text the user left as the load put it gives back the value
            // that was loaded: a length that matches no preset shows a
            // preset, which must not replace it.
            if (pLoaded && pCombo->GetValue() == pLoaded->m_text)
                value = pLoaded->m_nValue;
            else if (!ReadLengthText(pDX->m_pDlgWnd, nId, value, nMin, nMax, 2, nMsgId))
                pDX->Fail();
            // Set also when the untouched text gave back the loaded value. It is not cleared here,
            // so the caller has to reset it.
            if (pChanged) *pChanged = 1;
        }
    }
    else if (pCombo)
    {
        const bool bMetric = ZarnSettings().Metric != 0;
        // Presets are added only to an empty list, so one filled earlier is kept.
        if (pCombo->GetCount() == 0)
        {
            // In stored units: 8 is 1/32 in and 256 a whole inch; in the metric list 10 is 0.1 cm
            // and 200 is 2 cm.
            static const int kInch[] = {8, 16, 32, 64, 128, 256};
            static const int kMetric[] = {10, 20, 50, 100, 200};
            CString text;
            if (bMetric)
                for (int n : kMetric)
                    pCombo->Append(wxString::FromUTF8(FormatUnitsLength(n, 2, TRUE, TRUE, text)));
            else
                for (int n : kInch)
                    pCombo->Append(wxString::FromUTF8(FormatUnitsLength(n, 2, TRUE, TRUE, text)));
        }
        CString text;
        const wxString shown = wxString::FromUTF8(FormatUnitsLength(value, 2, TRUE, TRUE, text));
        int nSel = wxNOT_FOUND;
        // The first item that begins with the formatted value wins, so an item may carry further
        // text after it.
        for (unsigned i = 0; i < pCombo->GetCount() && nSel == wxNOT_FOUND; ++i)
            if (pCombo->GetString(i).StartsWith(shown)) nSel = (int)i;
        if (nSel == wxNOT_FOUND)
        {
            // A length that matches no item shows 0.5 cm or 1/4 in, provided the list has that
            // item.
            const wxString fallback =
                wxString::FromUTF8(FormatUnitsLength(bMetric ? 50 : 64, 2, TRUE, TRUE, text));
            nSel = pCombo->FindString(fallback, true);
        }
        if (nSel != wxNOT_FOUND && pCombo->GetSelection() != nSel) pCombo->SetSelection(nSel);
        // Stores the text really shown beside the true value: with a length of 70 shown as "1/4
        // in", an untouched save returns 70, not 64. SetClientObject takes ownership and deletes
        // the former object, so pLoaded must not be used after this.
        static_cast<wxEvtHandler*>(pCombo)->SetClientObject(
            new CLoadedLength(pCombo->GetValue(), value));
    }
    // Reached after a load or a good save, but not after Fail, so a refused text still counts as
    // edited.
    if (pModified) *pModified = 0;
}

void DDXX_ShowItem(CDataExchange* pDX, int nId, BOOL bShow)
{
    // Visibility follows the members on load only; a save must not alter the window's layout.
    if (pDX->m_bSaveAndValidate) return;
    if (wxWindow* pCtrl = pDX->m_pDlgWnd->FindWindow(nId)) pCtrl->Show(bShow != FALSE);
}

void DDXX_EnableItem(CDataExchange* pDX, int nId, BOOL bEnable)
{
    if (pDX->m_bSaveAndValidate) return;
    wxWindow* pCtrl = pDX->m_pDlgWnd->FindWindow(nId);
    // IsThisEnabled reports the control's own state, whereas IsEnabled would also be false under a
    // disabled parent and spoil the comparison.
    if (pCtrl && pCtrl->IsThisEnabled() != (bEnable != FALSE)) pCtrl->Enable(bEnable != FALSE);
}
