// CCheckTreeCtrl: the tree with a check box before each item, used by the
// new-channel wizard's outline page. State image 1 is an unchecked box, 2 a
// checked one; clicking the box toggles it. Message 2034 (wParam: an item)
// gives every item below that item the item's own check state. Groups with
// item data show the open or closed folder image as they expand.
#pragma once

#include "platform/ui/messages/window_messages.h"

#include <wx/treectrl.h>

class wxImageList;

enum : UINT
{
    WM_CHECK_TREE_APPLY = 2034
};

// The state images: 0 none, 1 unchecked, 2 checked.
wxImageList* CreateCheckStateImages();

class CCheckTreeCtrl : public wxTreeCtrl, public CMessageWindow
{
public:
    enum
    {
        StateUnchecked = 1,
        StateChecked = 2
    };

    CCheckTreeCtrl(wxWindow* pParent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // The image lists and the message handle.
    void InitTree();
    HWND GetMessageHandle() const { return CMessageWindow::GetHwnd(); }

    bool IsChecked(const wxTreeItemId& item) const;
    void SetChecked(const wxTreeItemId& item, bool bChecked);

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyBelow(const wxTreeItemId& item, int nState);
    void OnStateClick(wxTreeEvent& event);
    void OnExpanded(wxTreeEvent& event);
};
