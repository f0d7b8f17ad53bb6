#include "editor/dialogs/controls/list_controls.h"

#include "editor/dialogs/common/dialog_strings.h"

#include <wx/menu.h>

CMenuListBox::CMenuListBox(wxWindow* pParent, int nId, long nStyle)
    : wxListBox(pParent, nId, wxDefaultPosition, wxDefaultSize, 0, nullptr, nStyle)
{
    Bind(wxEVT_RIGHT_DOWN, &CMenuListBox::OnRightDown, this);
}

void CMenuListBox::OnRightDown(wxMouseEvent& event)
{
    // The row under the mouse becomes the selection, as a left click would
    // make it, and the parent hears of it as of a click.
    const int nRow = HitTest(event.GetPosition());
    if (nRow != wxNOT_FOUND && !IsSelected(nRow))
    {
        SetSelection(nRow);
        wxCommandEvent select(wxEVT_LISTBOX, GetId());
        select.SetEventObject(this);
        select.SetInt(nRow);
        select.SetString(GetString(nRow));
        ProcessWindowEvent(select);
    }
    wxMenu menu;
    for (const auto& [nCommand, nTextId] : MenuEntries())
        menu.Append(nCommand, wxString::FromUTF8(DialogString(nTextId).GetString()));
    wxWindow* pParent = GetParent();
    const wxPoint pt = event.GetPosition() + wxPoint(2, 2);
    TrackMenu(menu, pParent ? pParent->ScreenToClient(ClientToScreen(pt)) : pt);
}

void CMenuListBox::TrackMenu(wxMenu& menu, const wxPoint& ptInParent)
{
    if (wxWindow* pParent = GetParent()) pParent->PopupMenu(&menu, ptInParent);
}

std::vector<std::pair<int, unsigned>> CStyleSheetListBox::MenuEntries() const
{
    return {{ID_STYLE_COPY, IDS_MENU_COPY},
            {ID_STYLE_RENAME, IDS_MENU_RENAME},
            {ID_STYLE_DELETE, IDS_MENU_DELETE}};
}

std::vector<std::pair<int, unsigned>> CCategoryListBox::MenuEntries() const
{
    return {{ID_CATEGORY_RELOAD, IDS_MENU_RELOAD}};
}

CFilterEdit::CFilterEdit(wxWindow* pParent, int nId, long nStyle)
    : wxTextCtrl(pParent, nId, wxEmptyString, wxDefaultPosition, wxDefaultSize, nStyle)
{
    Bind(wxEVT_CHAR, &CFilterEdit::OnChar, this);
}

void CFilterEdit::OnChar(wxKeyEvent& event)
{
    // Ctrl+A arrives as character 1. Selecting puts the caret at the end,
    // which the edit scrolls into view.
    if (event.GetKeyCode() == 1)
    {
        SelectAll();
        return;
    }
    event.Skip();
}
