/*
 * Asks for a style name in a small modal dialog and lets it close with OK only when the name
 * passes a check. The constructor builds the controls, while the caption and the reminder's
 * visibility are settled in OnInitDialog from public flags, so a caller sets the flags and
 * m_strName before opening. OK copies the edit into m_strName first and checks it there, so after
 * a refusal and a Cancel the member can hold the refused text.
 */
#include "editor/dialogs/common/style_name_dialogs.h"

#include "editor/dialogs/common/dialog_strings.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/string_helpers.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The length is not checked here; within the dialog the edit's own limit sees to that, so other
// callers must bound it themselves.
bool IsValidStyleName(const CString& name)
{
    return !IsBlankString(name) && name.Find('"') < 0;
}

// The title stays empty for now: CaptionId is pure virtual here, and the flags it reads are not
// set yet.
CStyleNameDlg::CStyleNameDlg(wxWindow* pParent, const char* pszReminder) : CSmallDialog(pParent, "")
{
    auto* pSizer = new wxBoxSizer(wxVERTICAL);
    auto* pRow = new wxBoxSizer(wxHORIZONTAL);
    pRow->Add(new wxStaticText(this, wxID_ANY, "Style &name:"), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    // Enter in it presses OK, which checks the name.
    auto* pEdit = new wxTextCtrl(this, IDC_STYLE_NAME);
    pEdit->SetMaxLength(kMaxStyleName);
    pEdit->SetMinSize(wxSize(240, -1));
    pRow->Add(pEdit, 1, wxEXPAND);
    pSizer->Add(pRow, 0, wxEXPAND | wxALL, 10);
    // With no reminder text the control is not made at all, so code looking for it by id must
    // accept NULL.
    if (pszReminder)
    {
        auto* pReminder =
            new wxStaticText(this, IDC_STYLE_REMINDER, wxString::FromUTF8(pszReminder));
        pReminder->Wrap(320);
        pSizer->Add(pReminder, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    }
    auto* pButtons = new wxBoxSizer(wxHORIZONTAL);
    AddButton(pButtons, wxID_OK, "OK", true);
    AddButton(pButtons, wxID_CANCEL, "Cancel");
    pSizer->Add(pButtons, 0, wxALIGN_RIGHT | wxALL, 6);
    SetSizer(pSizer);
    m_bCentre = true;
    // OnOK does not skip the event, so the toolkit's own handling does not close the dialog after
    // a refusal.
    Bind(wxEVT_BUTTON, &CStyleNameDlg::OnOK, this, wxID_OK);
}

void CStyleNameDlg::DoDataExchange(CDataExchange* pDX)
{
    pDX->PrepareEditCtrl(IDC_STYLE_NAME);
    if (pDX->m_bSaveAndValidate)
        m_strName = GetCtrlText(this, IDC_STYLE_NAME);
    else
        SetCtrlText(this, IDC_STYLE_NAME, m_strName);
}

void CStyleNameDlg::OnInitDialog()
{
    SetTitle(wxString::FromUTF8(DialogString(CaptionId()).GetString()));
    CSmallDialog::OnInitDialog();
    if (auto* pEdit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_STYLE_NAME)))
    {
        // Selecting the whole text lets typing replace a name offered for a rename or copy.
        pEdit->SetFocus();
        pEdit->SelectAll();
    }
}

void CStyleNameDlg::OnOK(wxCommandEvent&)
{
    if (!UpdateData(TRUE)) return;
    if (!IsValidStyleName(m_strName))
    {
        const CString text = DialogString(IDS_INVALID_STYLE_NAME);
        // The text goes through "%s" so that a percent sign in it is not taken as a format.
        FormatMessageBox(MB_OK | MB_ICONWARNING, "%s", text.GetString());
        return;
    }
    EndModal(wxID_OK);
}

CNewConStyleDlg::CNewConStyleDlg(wxWindow* pParent) : CStyleNameDlg(pParent, nullptr) {}

UINT CNewConStyleDlg::CaptionId() const
{
    return m_bRename ? IDS_CAPTION_RENAME_CON_STYLE
           : m_bCopy ? IDS_CAPTION_COPY_CON_STYLE
                     : IDS_CAPTION_NEW_CON_STYLE;
}

CNewFigStyleDlg::CNewFigStyleDlg(BOOL bCopy, wxWindow* pParent)
    : CStyleNameDlg(pParent, "Reminder: the first thing you need to do for a new style is choose "
                             "a symbol or graphic to define its shape.")
{
    // m_bCopy belongs to the base class, so it cannot stand in the initialiser list.
    m_bCopy = bCopy;
}

void CNewFigStyleDlg::OnInitDialog()
{
    // The reminder is for a new figure style only.
    if (wxWindow* pReminder = FindWindow(IDC_STYLE_REMINDER))
        pReminder->Show(!m_bCopy && !m_bRename && !m_bLabel && m_bShowReminder);
    CStyleNameDlg::OnInitDialog();
}

UINT CNewFigStyleDlg::CaptionId() const
{
    // The label flag picks the set of captions, then rename wins over copy: with all three flags
    // set the result is IDS_CAPTION_RENAME_LABEL_STYLE.
    if (m_bLabel)
        return m_bRename ? IDS_CAPTION_RENAME_LABEL_STYLE
               : m_bCopy ? IDS_CAPTION_COPY_LABEL_STYLE
                         : IDS_CAPTION_NEW_LABEL_STYLE;
    return m_bRename ? IDS_CAPTION_RENAME_FIG_STYLE
           : m_bCopy ? IDS_CAPTION_COPY_FIG_STYLE
                     : IDS_CAPTION_NEW_FIG_STYLE;
}
