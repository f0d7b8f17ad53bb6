/*
 * Edits two sheet members: the auto-label flag and the first field of the auto-label text. Loading
 * turns the stored RTF into plain text for the edit box; saving turns it back, but only after the
 * user has typed. Both handlers save first, then mark their own part in the sheet's mask, then
 * reload the page, so a refused value marks nothing.
 */
#include "editor/dialogs/figure_sheets/ftab_autolabel.h"

#include "editor/dialogs/figure_sheets/fig_page_helpers.h"
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/common/message_dialogs.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/common/general_utils.h"
#include "platform/ui/messages/msgbox_types.h"
#include "editor/model/common/string_helpers.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
// The separator between fields in the stored text; this page shows field 0.
constexpr const char* kSect = "\\sect ";
}

CFTabAutoLabel::CFTabAutoLabel(CFTabSheet* pSheet) : CSheetPage("Auto-Label"), m_pData(pSheet)
{
    RegisterFigPageStrings();
}

void CFTabAutoLabel::CreateControls()
{
    auto* pTop = new wxBoxSizer(wxVERTICAL);
    auto* pCheck = new wxCheckBox(this, IDC_AUTOLABEL_CHECK,
                                  "&Automatically label objects created using this style");
    pCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoLabel(); });
    pTop->Add(pCheck, 0, wxALL, 6);
    pTop->Add(new wxStaticText(this, IDC_AUTOLABEL_TEXT_LABEL, "Label &text:"), 0, wxLEFT | wxRIGHT,
              6);
    m_pEdit = new wxTextCtrl(this, IDC_AUTOLABEL_EDIT, "", wxDefaultPosition, wxSize(320, 120),
                             wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxVSCROLL | wxHSCROLL |
                                 wxTE_DONTWRAP | wxBORDER_SUNKEN);
    m_pEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChanged(); });
    pTop->Add(m_pEdit, 1, wxEXPAND | wxALL, 6);
    auto* pNote = new wxStaticText(
        this, IDC_AUTOLABEL_NOTE,
        "The label is added when an object is created with this style; its text can then be "
        "edited like any label's.");
    pNote->Wrap(320);
    pTop->Add(pNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(pTop);
}

void CFTabAutoLabel::DoDataExchange(CDataExchange* pDX)
{
    CFTabSheet& d = *m_pData;
    if (!pDX->m_bSaveAndValidate && m_pEdit)
    {
        CString text;
        GetNthField(d.m_strAutoLabelText, kSect, 0, text);
        const wxString shown = wxString::FromUTF8(RtfToEditText(text).GetString());
        // ChangeValue sends no wxEVT_TEXT, so loading does not run OnTextChanged. Equal text is
        // left alone, which keeps the caret in place during the reload after a keystroke.
        if (m_pEdit->GetValue() != shown) m_pEdit->ChangeValue(shown);
    }
    BOOL bAuto = d.m_bAutoLabel;
    DDX_Check(pDX, IDC_AUTOLABEL_CHECK, bAuto);
    d.m_bAutoLabel = bAuto;
    if (pDX->m_bSaveAndValidate)
    {
        // Untouched text is not written back, because the trip through plain text could lose its
        // RTF formatting.
        if (m_bTextEdited && m_pEdit)
        {
            const CString text = EditTextToRtf(m_pEdit->GetValue().utf8_string().c_str());
            if (!SetWholeField(d.m_strAutoLabelText, 0, text, kMaxSheetText))
            {
                // Say why the text is refused instead of keeping the page
                // without a word.
                pDX->PrepareEditCtrl(IDC_AUTOLABEL_EDIT);
                FormatMessageBoxId(MB_OK | MB_ICONWARNING, IDS_TEXT_TOO_LONG);
                pDX->Fail();
            }
            m_bTextEdited = 0;
        }
        return;
    }
    // The text controls are usable just while automatic labelling is on.
    for (int nId : {IDC_AUTOLABEL_TEXT_LABEL, IDC_AUTOLABEL_NOTE, IDC_AUTOLABEL_EDIT})
        EnablePageItem(this, nId, d.m_bAutoLabel);
}

// Events sent before the page is created are ignored. The edited flag has to be set before
// UpdateData, which otherwise skips the text.
void CFTabAutoLabel::OnTextChanged()
{
    if (!IsPageCreated()) return;
    m_bTextEdited = 1;
    if (!UpdateData(TRUE)) return;
    m_pData->m_mask.m_bStyleFlags[FSMASK_AUTOLABELTEXT] = 1;
    m_pData->UpdateApplyButton();
    UpdateData(FALSE);
}

void CFTabAutoLabel::OnAutoLabel()
{
    if (!UpdateData(TRUE)) return;
    // The text has its own mask flag, so switching the box for "<All>" does not overwrite the
    // styles' label texts.
    m_pData->m_mask.m_bStyleFlags[FSMASK_AUTOLABEL] = 1;
    m_pData->UpdateApplyButton();
    UpdateData(FALSE);
}
