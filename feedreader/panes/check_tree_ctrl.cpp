/*
 * Stores each item's check mark as the tree's state image, so no separate record of what is
 * checked exists. A click flips the state and then passes the event on to the owner, while a
 * window message copies one item's state down through its descendants. InitTree has to run after
 * construction, because it supplies the images and creates the message window.
 */
#include "feedreader/panes/check_tree_ctrl.h"

#include "feedreader/panes/channel_pane.h"

#include <wx/imaglist.h>

CCheckTreeCtrl::CCheckTreeCtrl(wxWindow* pParent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size)
    : wxTreeCtrl(pParent, id, pos, size,
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                     wxBORDER_THEME)
{
    // With wxTR_HIDE_ROOT this root is not shown, so its children look like top-level items.
    AddRoot(wxString());
    Bind(wxEVT_TREE_STATE_IMAGE_CLICK, &CCheckTreeCtrl::OnStateClick, this);
    Bind(wxEVT_TREE_ITEM_EXPANDED, &CCheckTreeCtrl::OnExpanded, this);
    Bind(wxEVT_TREE_ITEM_COLLAPSED, &CCheckTreeCtrl::OnExpanded, this);
    ShowTreeTipsForCutLabels(*this);
}

void CCheckTreeCtrl::InitTree()
{
    AssignImageList(CreateChannelTreeImages());
    AssignStateImageList(CreateCheckStateImages());
    CMessageWindow::Create("CheckTree");
}

bool CCheckTreeCtrl::IsChecked(const wxTreeItemId& item) const
{
    return item.IsOk() && GetItemState(item) == StateChecked;
}

void CCheckTreeCtrl::SetChecked(const wxTreeItemId& item, bool bChecked)
{
    if (item.IsOk()) SetItemState(item, bChecked ? StateChecked : StateUnchecked);
}

// Walks the subtree depth first and leaves the item itself untouched; a leaf ends the recursion
// because it has no first child.
void CCheckTreeCtrl::ApplyBelow(const wxTreeItemId& item, int nState)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
    {
        SetItemState(c, nState);
        ApplyBelow(c, nState);
    }
}

LRESULT CCheckTreeCtrl::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_CHECK_TREE_APPLY)
    {
        wxTreeItemId item(reinterpret_cast<void*>(wParam));
        if (item.IsOk()) ApplyBelow(item, IsChecked(item) ? StateChecked : StateUnchecked);
        return 0;
    }
    return CMessageWindow::WindowProc(uMsg, wParam, lParam);
}

void CCheckTreeCtrl::OnStateClick(wxTreeEvent& event)
{
    wxTreeItemId item = event.GetItem();
    // Toggling before Skip lets the owner's handler read the new state.
    SetChecked(item, !IsChecked(item));
    // The owner hears of the click too (the outline page spreads the state).
    event.Skip();
}

void CCheckTreeCtrl::OnExpanded(wxTreeEvent& event)
{
    event.Skip();
    wxTreeItemId item = event.GetItem();
    if (!item.IsOk() || !GetItemData(item)) return;
    const int image =
        event.GetEventType() == wxEVT_TREE_ITEM_EXPANDED ? ImageGroupOpen : ImageGroupClosed;
    SetItemImage(item, image, wxTreeItemIcon_Normal);
    SetItemImage(item, image, wxTreeItemIcon_Selected);
}
