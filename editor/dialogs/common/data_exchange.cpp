/*
 * Moves values between a window's controls and its members, and tracks which edit received Enter.
 * UpdateData builds a CDataExchange and runs DoDataExchange with it; each helper prepares its
 * control by id, and Fail leaves by an exception that becomes a FALSE result. For Enter, both
 * window classes open a CEnterKeyScope around OnEnterKey, so that helpers running beneath it can
 * ask IsEnterDownIn. The Enter state is kept in unguarded globals, so it belongs to the GUI
 * thread.
 */
#include "editor/dialogs/common/data_exchange.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>

wxDEFINE_EVENT(EVT_CONTROL_NOTIFY, wxCommandEvent);

void PostControlNotify(wxWindow* pTarget, int nId, int nCode, wxWindow* pCtrl)
{
    if (!pTarget) return;
    // wxQueueEvent takes ownership of the event, so it is made with new and not deleted here.
    auto* pEvent = new wxCommandEvent(EVT_CONTROL_NOTIFY, nId);
    pEvent->SetInt(nCode);
    pEvent->SetEventObject(pCtrl);
    wxQueueEvent(pTarget, pEvent);
}

wxWindow* CDataExchange::PrepareCtrl(int nId)
{
    m_pLastCtrl = m_pDlgWnd ? m_pDlgWnd->FindWindow(nId) : nullptr;
    // Reset on each call, so that a plain control prepared after an edit does not inherit the text
    // selection; PrepareEditCtrl therefore sets the flag after this call.
    m_bEditLastCtrl = false;
    return m_pLastCtrl;
}

wxWindow* CDataExchange::PrepareEditCtrl(int nId)
{
    PrepareCtrl(nId);
    m_bEditLastCtrl = true;
    return m_pLastCtrl;
}

void CDataExchange::Fail()
{
    if (m_pLastCtrl)
    {
        m_pLastCtrl->SetFocus();
        // A combo box gets the focus without a selection.
        if (m_bEditLastCtrl)
            if (auto* pText = dynamic_cast<wxTextCtrl*>(m_pLastCtrl)) pText->SelectAll();
    }
    // The throw skips the helpers that follow in DoDataExchange. Members stored before it keep
    // their new values, as nothing is rolled back.
    throw CExchangeFailure();
}

namespace
{
wxWindow* g_pEnterCtrl = nullptr;
bool g_bEnterDown = false;
} // namespace

CEnterKeyScope::CEnterKeyScope(wxWindow* pCtrl) : m_pSaved(g_pEnterCtrl), m_bSavedDown(g_bEnterDown)
{
    g_pEnterCtrl = pCtrl;
    g_bEnterDown = true;
}

CEnterKeyScope::~CEnterKeyScope()
{
    g_pEnterCtrl = m_pSaved;
    g_bEnterDown = m_bSavedDown;
}

bool IsEnterDownIn(wxWindow* pCtrl)
{
    if (!g_bEnterDown || !pCtrl || !g_pEnterCtrl) return false;
    // Only the direct parent is compared, so an edit nested deeper inside the control does not
    // count.
    return g_pEnterCtrl == pCtrl || g_pEnterCtrl->GetParent() == pCtrl;
}

wxTextEntry* TextEntryOf(wxWindow* pCtrl)
{
    return dynamic_cast<wxTextEntry*>(pCtrl);
}

CString GetCtrlText(wxWindow* pDlg, int nId)
{
    wxWindow* pCtrl = pDlg ? pDlg->FindWindow(nId) : nullptr;
    if (!pCtrl) return CString();
    const wxTextEntry* pEntry = TextEntryOf(pCtrl);
    const wxString text = pEntry ? pEntry->GetValue() : pCtrl->GetLabel();
    return CString(text.utf8_string());
}

void SetCtrlText(wxWindow* pDlg, int nId, const char* pszText)
{
    wxWindow* pCtrl = pDlg ? pDlg->FindWindow(nId) : nullptr;
    if (!pCtrl) return;
    const wxString text = wxString::FromUTF8(pszText ? pszText : "");
    if (wxTextEntry* pEntry = TextEntryOf(pCtrl))
    {
        // ChangeValue, unlike SetValue, sends no wxEVT_TEXT.
        if (pEntry->GetValue() != text) pEntry->ChangeValue(text);
    }
    else if (pCtrl->GetLabel() != text)
        pCtrl->SetLabel(text);
}

wxTextCtrl* MakeExchangeEdit(wxWindow* pParent, int nId, long nStyle)
{
    return new wxTextCtrl(pParent, nId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          nStyle | wxTE_PROCESS_ENTER);
}

BOOL CExchangeHost::UpdateData(BOOL bSaveAndValidate)
{
    return RunDataExchange(ExchangeWindow(), bSaveAndValidate,
                           [this](CDataExchange* pDX) { DoDataExchange(pDX); });
}

void CExchangeHost::CommitPageData()
{
    // There is no reload after a refusal, because it would overwrite the typed text with the old
    // member.
    if (UpdateData(TRUE)) UpdateData(FALSE);
}

CExchangeDialog::CExchangeDialog(wxWindow* pParent, const wxString& caption, long nStyle)
{
    Create(pParent, caption, nStyle);
}

bool CExchangeDialog::Create(wxWindow* pParent, const wxString& caption, long nStyle)
{
    if (!wxDialog::Create(pParent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, nStyle))
        return false;
    // Command events climb from child to parent, so one binding serves the dialog's edits.
    Bind(wxEVT_TEXT_ENTER, &CExchangeDialog::OnTextEnter, this);
    return true;
}

void CExchangeDialog::OnTextEnter(wxCommandEvent& event)
{
    CEnterKeyScope enter(dynamic_cast<wxWindow*>(event.GetEventObject()));
    OnEnterKey(event.GetId());
}

void CExchangeDialog::OnEnterKey(int /*nId*/)
{
    // What the default button does: check and store, then close.
    if (!Validate() || !TransferDataFromWindow()) return;
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

CExchangePage::CExchangePage(wxWindow* pParent, int nId)
{
    Create(pParent, nId);
}

bool CExchangePage::Create(wxWindow* pParent, int nId)
{
    if (!wxPanel::Create(pParent, nId)) return false;
    Bind(wxEVT_TEXT_ENTER, &CExchangePage::OnTextEnter, this);
    return true;
}

void CExchangePage::OnTextEnter(wxCommandEvent& event)
{
    CEnterKeyScope enter(dynamic_cast<wxWindow*>(event.GetEventObject()));
    OnEnterKey(event.GetId());
}

void CExchangePage::OnEnterKey(int /*nId*/)
{
    // An edit that commits on Enter makes this fail once although its value was stored. Its
    // modified flag is clear by then, so a second Enter gets past here to the button.
    if (!UpdateData(TRUE)) return;
    // The page took its values: the sheet's default button goes on.
    auto* pTop = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this));
    auto* pButton = pTop ? dynamic_cast<wxButton*>(pTop->GetDefaultItem()) : nullptr;
    if (pButton && pButton->IsEnabled())
    {
        // The click is processed at once, not queued, so the button's handler still runs inside
        // the Enter scope.
        wxCommandEvent click(wxEVT_BUTTON, pButton->GetId());
        click.SetEventObject(pButton);
        pButton->ProcessWindowEvent(click);
    }
}
