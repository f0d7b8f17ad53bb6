// A list whose items carry a check box: the state image of an item is 1
// unchecked, 2 checked, 3 unchecked and disabled, 4 checked and disabled (0
// none), drawn from the four pictures of bitmap 379. A click on an enabled
// item's box, a double click there (twice) or Space on the selected item
// toggles it; each toggle by the user sets m_nLastToggled and tells the
// window with EVT_CONTROL_NOTIFY code CLN_TOGGLED.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>
#include <wx/bitmap.h>
#include <wx/vlbox.h>

constexpr int CLN_TOGGLED = 4001;

class CCheckListCtrl : public wxVListBox
{
public:
    CCheckListCtrl() = default;
    ~CCheckListCtrl() override = default;

    // Stores the id and makes the list in place of the parent's child with
    // that id (a placeholder of the layout), or as a new child when it has
    // none; loads the check pictures. FALSE when it cannot.
    BOOL Init(UINT nCtrlId, wxWindow* pParent);

    // Always 1.
    int InsertCheckItem(int nIndex, const CString& strText, BOOL bChecked, BOOL bEnabled);
    // Index < 0 gives 0, index >= count the count; otherwise the check is
    // set and the enabled state kept (TRUE).
    int SetCheck(int nIndex, BOOL bChecked);
    int GetCheck(int nIndex) const;
    int EnableCheck(int nIndex, BOOL bEnable);
    BOOL IsCheckEnabled(int nIndex) const;
    // Images 0..15; another value is returned unchanged and changes nothing.
    int GetStateImage(int nIndex) const;
    int SetStateImage(int nIndex, int nImage);
    int GetItemCount() const { return (int)m_items.size(); }
    CString GetItemText(int nIndex) const;
    void DeleteAllItems();
    void ToggleCheck(int nIndex);

    // The mouse and keys as the list takes them (public for the tests).
    void OnLButtonDown(const wxPoint& pt);
    void OnSpaceKey();

    int m_nCtrlId = 0;
    int m_nLastToggled = -1;
    // The four check pictures, 13 pixels wide.
    struct CStateImages
    {
        std::vector<wxBitmap> images;
        int cx = 13;
    } m_imlState;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;

private:
    struct Item
    {
        CString text;
        int nState = 0;
    };
    int RowHeight() const;
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    std::vector<Item> m_items;
};
