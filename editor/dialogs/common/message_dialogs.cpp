/*
 * Builds and runs small modal message boxes on a common base. A derived constructor creates the
 * controls with empty texts, the caller then fills the public members, and DoModal shows the box.
 * The init event copies the members into the controls through DoDataExchange and only then sizes
 * the window. Buttons either end the dialog at once or store the controls first, which decides
 * whether the state of a check box reaches its member.
 */
#include "editor/dialogs/common/message_dialogs.h"

#include "platform/ui/messages/msgbox_types.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CSmallDialog::CSmallDialog(wxWindow* pParent, const char* pszCaption)
    : CExchangeDialog(pParent, wxString::FromUTF8(pszCaption))
{
    // The char hook sees a key before the focused control does, so Escape works wherever the focus
    // is. Other keys must be skipped, or the controls would not receive them.
    Bind(wxEVT_CHAR_HOOK,
         [this](wxKeyEvent& e)
         {
             if (e.GetKeyCode() == WXK_ESCAPE && IsModal())
                 EndModal(wxID_CANCEL);
             else
                 e.Skip();
         });
    // A modal dialog has to leave through EndModal, so the event is not skipped and the default
    // closing does not run as well.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent& e)
         {
             if (IsModal())
                 EndModal(wxID_CANCEL);
             else
                 e.Skip();
         });
    // The event comes when the dialog is shown, after the derived constructor and after the caller
    // has set the members, so the virtual call reaches the derived class.
    Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
}

void CSmallDialog::OnInitDialog()
{
    // Must come before the sizing: the static texts are created empty, and their real height is
    // known only once they are filled and wrapped.
    UpdateData(FALSE);
    // Sized to the text it now holds, never smaller, so a window manager
    // cannot cut off its last lines or its buttons; centred on the window
    // it belongs to.
    if (wxSizer* pSizer = GetSizer())
        pSizer->SetSizeHints(this);
    else
        Fit();
    CentreOnParent();
}

// wxWidgets uses its own numbers for OK and Cancel, so these two are translated; IDYES or
// ID_OVERWRITE_ALL pass through unchanged.
int CSmallDialog::DoModal()
{
    const int nResult = ShowModal();
    if (nResult == wxID_OK) return IDOK;
    if (nResult == wxID_CANCEL) return IDCANCEL;
    return nResult;
}

// The button belongs to the dialog and the row only places it. Pass bDefault for one button of a
// dialog, since each such call replaces the default set before.
wxButton* CSmallDialog::AddButton(wxSizer* pRow, int nId, const char* pszLabel, bool bDefault)
{
    auto* pButton = new wxButton(this, nId, wxString::FromUTF8(pszLabel));
    pRow->Add(pButton, 0, wxALL, 4);
    if (bDefault)
    {
        pButton->SetDefault();
        SetDefaultItem(pButton);
    }
    return pButton;
}

// When UpdateData refuses the contents, the dialog stays open.
void CSmallDialog::EndWithSave(int nId)
{
    if (UpdateData(TRUE)) EndModal(nId);
}

// The check box has the same id in each box built here, so the derived exchanges can all use
// IDC_DONT_SHOW_AGAIN. Call this after the button row is filled; the dialog's sizer takes the row
// over.
void CSmallDialog::BuildMessage(int nTextId, const char* pszCheck, wxSizer* pButtons)
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    auto* pText =
        new wxStaticText(this, nTextId, wxEmptyString, wxDefaultPosition, wxSize(320, -1));
    pSizer->Add(pText, 1, wxALL | wxEXPAND, 10);
    pSizer->Add(new wxCheckBox(this, IDC_DONT_SHOW_AGAIN, wxString::FromUTF8(pszCheck)), 0,
                wxLEFT | wxRIGHT, 10);
    pSizer->Add(pButtons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(pSizer);
}

// Ignores the direction of the exchange, so a save leaves the text member alone. Wrap puts line
// breaks into the label itself, so a long text no longer equals its label on the next pass and is
// set and wrapped afresh from the original.
void DDX_StaticText(CDataExchange* pDX, int nId, const CString& text)
{
    if (wxWindow* pCtrl = pDX->PrepareCtrl(nId))
    {
        const wxString label = wxString::FromUTF8(text.GetString());
        if (pCtrl->GetLabel() != label)
        {
            pCtrl->SetLabel(label);
            if (auto* pStatic = dynamic_cast<wxStaticText*>(pCtrl)) pStatic->Wrap(320);
        }
    }
}

// Saving yields exactly TRUE or FALSE, while any non-zero value shows as checked. If the control
// is missing or is not a check box, the flag keeps its value.
void DDX_Check(CDataExchange* pDX, int nId, BOOL& value)
{
    auto* pCheck = dynamic_cast<wxCheckBox*>(pDX->PrepareCtrl(nId));
    if (!pCheck) return;
    if (pDX->m_bSaveAndValidate)
        value = pCheck->GetValue() ? TRUE : FALSE;
    else
        pCheck->SetValue(value != FALSE);
}

COverwriteDlg::COverwriteDlg(wxWindow* pParent) : CSmallDialog(pParent, "Update?")
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    pSizer->Add(new wxStaticText(this, IDC_OVERWRITE_LINE1, wxEmptyString), 0,
                wxLEFT | wxRIGHT | wxTOP, 12);
    pSizer->Add(new wxStaticText(this, IDC_OVERWRITE_LINE2, wxEmptyString), 0, wxALL, 12);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pRow, IDYES, "&Yes", true);
    AddButton(pRow, IDNO, "&No");
    AddButton(pRow, ID_OVERWRITE_ALL, "&All");
    AddButton(pRow, ID_OVERWRITE_NONE, "N&one");
    pSizer->Add(pRow, 0, wxALIGN_CENTER | wxALL, 6);
    SetSizer(pSizer);
    // The casts give the list one element type. nId is captured by value, so each handler keeps
    // its own button's number. There is nothing to store here, so EndModal is called directly.
    for (int nId : {(int)IDYES, (int)IDNO, (int)ID_OVERWRITE_ALL, (int)ID_OVERWRITE_NONE})
        Bind(
            wxEVT_BUTTON, [this, nId](wxCommandEvent&) { EndModal(nId); }, nId);
    m_bCentre = true;
}

void COverwriteDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_StaticText(pDX, IDC_OVERWRITE_LINE1, m_strLine1);
    DDX_StaticText(pDX, IDC_OVERWRITE_LINE2, m_strLine2);
}

// OK needs no handler of its own: it carries wxID_OK, which wxDialog handles itself, and DoModal
// turns that into IDOK.
CHintDlg::CHintDlg(wxWindow* pParent) : CSmallDialog(pParent, "Hint")
{
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pRow, wxID_OK, "OK", true);
    BuildMessage(IDC_HINT_TEXT, "&Don't show this hint again", pRow);
}

void CHintDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_StaticText(pDX, IDC_HINT_TEXT, m_strText);
    DDX_Check(pDX, IDC_DONT_SHOW_AGAIN, m_bDontShowAgain);
}

// No is the default, so pressing Enter at once does not agree to the question.
CQuestionDlg::CQuestionDlg(wxWindow* pParent) : CSmallDialog(pParent, "Question")
{
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pRow, IDYES, "&Yes");
    AddButton(pRow, IDNO, "&No", true);
    BuildMessage(IDC_QUESTION_TEXT, "&Don't ask again", pRow);
    // wxDialog does not end on these ids by itself. EndWithSave keeps the check box for either
    // answer, while Escape goes straight to EndModal and drops it.
    for (int nId : {IDYES, IDNO})
        Bind(
            wxEVT_BUTTON, [this, nId](wxCommandEvent&) { EndWithSave(nId); }, nId);
}

void CQuestionDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_StaticText(pDX, IDC_QUESTION_TEXT, m_strText);
    DDX_Check(pDX, IDC_DONT_SHOW_AGAIN, m_bDontAskAgain);
}

// Both buttons rely on wxDialog's handling of its standard ids, so changing either id means
// binding a handler as CQuestionDlg does.
CWarningDlg::CWarningDlg(wxWindow* pParent) : CSmallDialog(pParent, "Warning")
{
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pRow, wxID_OK, "OK", true);
    AddButton(pRow, wxID_CANCEL, "Cancel");
    BuildMessage(IDC_WARNING_TEXT, "&Don't show this warning again", pRow);
}

void CWarningDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_StaticText(pDX, IDC_WARNING_TEXT, m_strText);
    DDX_Check(pDX, IDC_DONT_SHOW_AGAIN, m_bDontShowAgain);
}
