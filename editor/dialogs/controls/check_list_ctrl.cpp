/*
 * Draws a list whose rows carry a check box and keeps check and enabled state together in one
 * number per row. The rows live in m_items and the base list knows only their count, so inserting
 * and clearing pass the count on and repaint. Clicks and Space pass through OnLButtonDown and
 * OnSpaceKey to ToggleCheck, then SetCheck and SetStateImage, which stores the number and
 * refreshes the row. Rows may be inserted before Init, since Init hands the count over at its end.
 */
#include "editor/dialogs/controls/check_list_ctrl.h"

#include "editor/dialogs/controls/owner_draw.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/app/splash_wnd.h"

#include <algorithm>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/settings.h>

BOOL CCheckListCtrl::Init(UINT nCtrlId, wxWindow* pParent)
{
    m_nCtrlId = (int)nCtrlId;
    // A second call keeps the window and only reloads the pictures and the count. The handlers are
    // bound with the creation alone; bound twice, one click would toggle twice.
    if (!GetHandle())
    {
        if (!pParent ||
            !Create(pParent, (int)nCtrlId, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN))
            return FALSE;
        if (FindDlgItem(pParent, (int)nCtrlId, this))
            TakePlaceOfDlgItem(pParent, (int)nCtrlId, this);
        Bind(wxEVT_LEFT_DOWN, &CCheckListCtrl::OnMouse, this);
        Bind(wxEVT_LEFT_DCLICK, &CCheckListCtrl::OnMouse, this);
        Bind(wxEVT_KEY_DOWN, &CCheckListCtrl::OnKey, this);
    }
    m_imlState.images.clear();
    wxImage strip;
    if (!LoadResourceImage(IDB_CHECK_STATES, strip)) return FALSE;
    // Cuts the strip from the left into pieces cx wide, four at most: a cx of 13 gives pieces at
    // 0, 13, 26 and 39. A narrower strip gives fewer pictures, and OnDrawItem then leaves out the
    // box for the states beyond them.
    for (int i = 0; i + m_imlState.cx <= strip.GetWidth() && i / m_imlState.cx < 4;
         i += m_imlState.cx)
    {
        wxBitmap image(strip.GetSubImage(wxRect(i, 0, m_imlState.cx, strip.GetHeight())));
        // White becomes transparent, so the row's background shows through, selected or not. The
        // bitmap takes ownership of the mask.
        image.SetMask(new wxMask(image, *wxWHITE));
        m_imlState.images.push_back(image);
    }
    SetItemCount(m_items.size());
    return TRUE;
}

int CCheckListCtrl::InsertCheckItem(int nIndex, const CString& strText, BOOL bChecked,
                                    BOOL bEnabled)
{
    Item item;
    item.text = strText;
    // For example, enabled and checked gives 2 - 0 = 2, disabled and unchecked 4 - 1 = 3.
    item.nState = (bEnabled ? 2 : 4) - (bChecked ? 0 : 1);
    // An index out of range is no error: a negative one inserts at the front, one past the count
    // appends.
    nIndex = std::clamp(nIndex, 0, GetItemCount());
    m_items.insert(m_items.begin() + nIndex, item);
    if (GetHandle())
    {
        SetItemCount(m_items.size());
        Refresh();
    }
    return 1;
}

CString CCheckListCtrl::GetItemText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() ? m_items[(size_t)nIndex].text : CString();
}

void CCheckListCtrl::DeleteAllItems()
{
    m_items.clear();
    if (GetHandle())
    {
        SetItemCount(0);
        Refresh();
    }
}

int CCheckListCtrl::SetCheck(int nIndex, BOOL bChecked)
{
    if (nIndex < 0) return 0;
    if (nIndex >= GetItemCount()) return GetItemCount();
    // The unchecked picture is 1 or 3 by the enabled state, and a check adds one: disabled and
    // checked gives 1 + 3 = 4.
    const int nImage = (bChecked ? 1 : 0) + (IsCheckEnabled(nIndex) ? 1 : 3);
    return SetStateImage(nIndex, nImage) == nImage ? TRUE : FALSE;
}

int CCheckListCtrl::GetCheck(int nIndex) const
{
    const int nImage = GetStateImage(nIndex);
    // The range test is needed because GetStateImage returns the item count for an index past the
    // end, and a count of 2 or 4 would look like a checked state.
    return nIndex >= 0 && nIndex < GetItemCount() && (nImage == 2 || nImage == 4) ? 1 : 0;
}

int CCheckListCtrl::EnableCheck(int nIndex, BOOL bEnable)
{
    if (nIndex < 0) return 0;
    if (nIndex >= GetItemCount()) return GetItemCount();
    const int nImage = GetStateImage(nIndex);
    // Enabled and disabled pictures lie two apart, so a shift by 2 keeps the check. A row already
    // in the wanted state, or with state 0, is left alone.
    if (bEnable && (nImage == 3 || nImage == 4))
        SetStateImage(nIndex, nImage - 2);
    else if (!bEnable && (nImage == 1 || nImage == 2))
        SetStateImage(nIndex, nImage + 2);
    return TRUE;
}

BOOL CCheckListCtrl::IsCheckEnabled(int nIndex) const
{
    // Meaningful only for an index in range, which the click and key handlers make sure of first.
    // State 0 counts as enabled.
    return GetStateImage(nIndex) < 3;
}

int CCheckListCtrl::GetStateImage(int nIndex) const
{
    if (nIndex < 0) return 0;
    if (nIndex >= GetItemCount()) return GetItemCount();
    return m_items[(size_t)nIndex].nState;
}

int CCheckListCtrl::SetStateImage(int nIndex, int nImage)
{
    if (nIndex < 0) return 0;
    if (nIndex >= GetItemCount()) return GetItemCount();
    if (nImage < 0 || nImage > 15) return nImage;
    m_items[(size_t)nIndex].nState = nImage;
    if (GetHandle()) RefreshRow((size_t)nIndex);
    return nImage;
}

void CCheckListCtrl::ToggleCheck(int nIndex)
{
    // The index and the new check are stored before the notification, so the parent's handler can
    // read both.
    m_nLastToggled = nIndex;
    SetCheck(nIndex, !GetCheck(nIndex));
    if (GetParent()) SendControlNotify(this, CLN_TOGGLED);
}

int CCheckListCtrl::RowHeight() const
{
    const int nText = GetCharHeight();
    return std::max(nText + 2, m_imlState.cx + 3);
}

wxCoord CCheckListCtrl::OnMeasureItem(size_t) const
{
    return RowHeight();
}

void CCheckListCtrl::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_items.size()) return;
    const Item& item = m_items[n];
    const int nImage = item.nState;
    // State 0, or one without a loaded picture, draws no box, but the text keeps its indent.
    // States count from 1, the vector from 0.
    if (nImage >= 1 && nImage <= (int)m_imlState.images.size())
    {
        const wxBitmap& image = m_imlState.images[(size_t)nImage - 1];
        dc.DrawBitmap(image, rect.x, rect.y + (rect.height - image.GetHeight()) / 2, true);
    }
    dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                   : wxSYS_COLOUR_LISTBOXTEXT));
    const wxString text = wxString::FromUTF8(item.text.GetString());
    const int x = rect.x + m_imlState.cx + 4;
    dc.DrawText(text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
}

void CCheckListCtrl::OnLButtonDown(const wxPoint& pt)
{
    // An empty list has no row to measure and no item to toggle.
    if (GetItemCount() == 0) return;
    const int nRow = OnMeasureItem(0);
    if (nRow <= 0 || pt.y < 0) return;
    // Works because all rows are equally high: y 45 with rows of 19 and first visible row 3 gives
    // 2 + 3 = 5.
    const int nItem = pt.y / nRow + (int)GetVisibleRowsBegin();
    if (nItem < GetItemCount() && pt.x <= m_imlState.cx && IsCheckEnabled(nItem))
        ToggleCheck(nItem);
}

void CCheckListCtrl::OnSpaceKey()
{
    const int nSel = GetSelection();
    if (nSel >= 0 && nSel < GetItemCount() && IsCheckEnabled(nSel)) ToggleCheck(nSel);
}

void CCheckListCtrl::OnMouse(wxMouseEvent& event)
{
    OnLButtonDown(event.GetPosition());
    // The list's own handling (the selection) follows in every case.
    event.Skip();
}

void CCheckListCtrl::OnKey(wxKeyEvent& event)
{
    event.Skip();
    if (event.GetKeyCode() == WXK_SPACE) OnSpaceKey();
}
