/*
 * Moves values between dialog controls and page variables, and supplies the pages with labelled
 * controls and texts. The exchange functions take their direction from the CDataExchange: saving
 * reads the control into the variable, otherwise the variable sets the control. SheetString fills
 * the string table from the sheets' own list before its first lookup.
 */
#include "editor/dialogs/settings/settings_pages.h"

#include "editor/dialogs/settings/settings_strings.h"
#include "platform/base/string_table.h"

#include <mutex>
#include <utility>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace settings_pages
{

void ExchangeRadio(CDataExchange* pDX, std::initializer_list<int> ids, int& nIndex)
{
    int i = 0;
    if (pDX->m_bSaveAndValidate)
    {
        int nChecked = 0;
        for (int nId : ids)
        {
            if (auto* pRadio = dynamic_cast<wxRadioButton*>(pDX->m_pDlgWnd->FindWindow(nId));
                pRadio && pRadio->GetValue())
                nChecked = i;
            // Advances for a missing button too, so the index stays the position in ids: with the
            // third of three checked the result is 2 even if the second does not exist.
            ++i;
        }
        nIndex = nChecked;
        return;
    }
    for (int nId : ids)
    {
        if (auto* pRadio = dynamic_cast<wxRadioButton*>(pDX->m_pDlgWnd->FindWindow(nId)))
            pRadio->SetValue(i == nIndex);
        ++i;
    }
}

void ExchangeText(CDataExchange* pDX, int nId, CString& text, int nMaxChars)
{
    if (!pDX->PrepareEditCtrl(nId)) return;
    if (pDX->m_bSaveAndValidate)
    {
        text = GetCtrlText(pDX->m_pDlgWnd, nId);
        // A limit of 0 or less means none; with 3, "12345" is stored as "123".
        if (nMaxChars > 0 && text.GetLength() > nMaxChars) text = text.Left(nMaxChars);
    }
    else
        SetCtrlText(pDX->m_pDlgWnd, nId, text);
}

void ExchangeCheck(CDataExchange* pDX, int nId, int& value)
{
    auto* pCheck = dynamic_cast<wxCheckBox*>(pDX->PrepareCtrl(nId));
    if (!pCheck) return;
    if (pDX->m_bSaveAndValidate)
        value = pCheck->GetValue() ? 1 : 0;
    else
        pCheck->SetValue(value != 0);
}

wxRadioButton* MakeRadio(wxWindow* pParent, int nId, const char* pszLabel, bool bFirst)
{
    // wxRB_GROUP starts a new group that the buttons created after it join, so creation order
    // matters.
    return new wxRadioButton(pParent, nId, wxString::FromUTF8(pszLabel), wxDefaultPosition,
                             wxDefaultSize, bFirst ? wxRB_GROUP : 0);
}

wxStaticText* MakeLabel(wxWindow* pParent, int nId, const char* pszLabel)
{
    return new wxStaticText(pParent, nId, wxString::FromUTF8(pszLabel));
}

CString SheetString(UINT nId)
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // An id that already has a text keeps it.
                       for (const auto& [id, text] : SettingsSheetTexts())
                           if (!LoadStringText(id)) RegisterString(id, text);
                   });
    const char* psz = LoadStringText(nId);
    return psz ? CString(psz) : CString();
}

} // namespace settings_pages
