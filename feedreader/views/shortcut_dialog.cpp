/*
 * Edits a shortcut's description and address in a modal window built with sizers. The model object
 * holds the texts: the window copies them into its fields when constructed and writes them back
 * only on OK. DoModal creates the window, runs it and destroys it, while CreateDialogWindow leaves
 * those steps to its caller.
 */
#include "feedreader/views/shortcut_dialog.h"

#include "feedreader/plugin/srml_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{
class CCreateShortcutWindow final : public CSRMLDialog<CCreateShortcutDlg>
{
public:
    CCreateShortcutWindow(wxWindow* pParent, CCreateShortcutDlg& model)
        : CSRMLDialog(pParent, wxID_ANY, "Create Shortcut", wxDefaultPosition, wxDefaultSize,
                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_model(model)
    {
        auto* grid = new wxFlexGridSizer(2, 4, 6);
        // Column 1 holds the edit fields, so they take up the extra width when the window is
        // resized.
        grid->AddGrowableCol(1, 1);
        m_pDescription = new wxTextCtrl(this, CCreateShortcutDlg::kDescriptionId, wxEmptyString,
                                        wxDefaultPosition, wxSize(320, -1));
        m_pAddress = new wxTextCtrl(this, CCreateShortcutDlg::kAddressId, wxEmptyString,
                                    wxDefaultPosition, wxSize(320, -1));
        grid->Add(new wxStaticText(this, wxID_ANY, "&Description:"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_pDescription, 1, wxEXPAND);
        grid->Add(new wxStaticText(this, wxID_ANY, "&Address:"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_pAddress, 1, wxEXPAND);
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(grid, 1, wxEXPAND | wxALL, 8);
        top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
        SetSizerAndFit(top);
        // The event is not skipped, so the dialog's default OK handling does not run and this
        // handler must end the modal loop itself.
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&)
            {
                m_model.m_strDescription = CString(m_pDescription->GetValue().utf8_str().data());
                m_model.m_strAddress = CString(m_pAddress->GetValue().utf8_str().data());
                EndModal(wxID_OK);
            },
            wxID_OK);
        InitDialog();
        // ChangeValue, unlike SetValue, sends no text event.
        m_pDescription->ChangeValue(wxString::FromUTF8(m_model.m_strDescription.GetString()));
        m_pAddress->ChangeValue(wxString::FromUTF8(m_model.m_strAddress.GetString()));
        CentreOnParent();
        m_pDescription->SetFocus();
    }

private:
    // Only a reference, so the model must outlive the window.
    CCreateShortcutDlg& m_model;
    wxTextCtrl* m_pDescription;
    wxTextCtrl* m_pAddress;
};
} // namespace

wxDialog* CCreateShortcutDlg::CreateDialogWindow(wxWindow* pParent)
{
    return new CCreateShortcutWindow(pParent, *this);
}

int CCreateShortcutDlg::DoModal(wxWindow* pParent)
{
    wxDialog* window = CreateDialogWindow(pParent);
    // Any ending other than OK, such as closing the window, gives 2.
    int result = window->ShowModal() == wxID_OK ? 1 : 2;
    window->Destroy();
    return result;
}
