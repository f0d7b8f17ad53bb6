// The list-tree control's answers to its window: painting, sizing, input,
// scrolling, the tool tip, column resizing and the delayed updates.
#pragma once

#include "feedreader/panes/list_tree_ctrl.h"

#include <wx/dc.h>

namespace ListTree
{

// Walks down from m_topItem, adding each row's height and m_rowSpacing, and draws the rows that
// meet clip. The result is true once a row reaches past the client bottom while another visible
// row follows it; HandlePaint takes that as the sign that a vertical bar is needed.
template <class T, class COMP, int N>
bool CListTreeCtrl<T, COMP, N>::PaintRows(wxDC& dc, const CRect& clip, bool hasFocus)
{
    CRect below(m_client.left, m_client.top + m_headerHeight, m_client.right, m_client.bottom);
    CRect ground;
    // The ground is filled before the rows, so the gaps left by m_rowSpacing and the space after
    // the last row get the window colour.
    if (ground.IntersectRect(&clip, &below))
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(ground.left, ground.top, ground.Width(), ground.Height());
    }
    bool overflow = false;
    int y = below.top;
    for (ItemPtr at = m_topItem; at && y < m_client.bottom && y < clip.bottom;
         at = GetNextVisible(at))
    {
        CRect row(m_client.left, y, m_client.right, y + GetRowHeight(at));
        CRect meet;
        if (meet.IntersectRect(&row, &clip))
            PaintRow(dc, *this, *this, at, row, GetBaseRowHeight(at), hasFocus, &T::GetItemText);
        // With the client bottom at 100, a row of 20 at y = 90 and a spacing of 1, y becomes 111,
        // past the bottom; if another row follows, the list overflows.
        y = row.bottom + m_rowSpacing;
        if (y > m_client.bottom && GetNextVisible(at)) overflow = true;
    }
    // A negative m_trackX means no column is being dragged. The line comes after the rows, which
    // would otherwise cover it.
    if (m_trackX >= 0)
    {
        dc.SetPen(wxPen(ToColour(RGB(123, 164, 224)), 1));
        dc.DrawLine(m_trackX, below.top, m_trackX, below.bottom);
    }
    return overflow;
}

template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandlePaint(wxDC& dc, const wxRegion& update)
{
    wxRect box = update.GetBox();
    if (box.IsEmpty() || !m_window) return;
    CRect clip(box.x, box.y, box.x + box.width, box.y + box.height);
    // The corner between the two bars is the window's own.
    wxSize full = m_window->GetClientSize();
    // m_client leaves out the bars, so both comparisons hold together only when both bars take
    // room and leave a corner between them.
    if (full.x > m_client.right && full.y > m_client.bottom)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(m_client.right, m_client.bottom, full.x - m_client.right,
                         full.y - m_client.bottom);
    }
    // Cells run on past the client edge under the bars: nothing is drawn there.
    wxDCClipper clipper(dc,
                        wxRect(m_client.left, m_client.top, m_client.Width(), m_client.Height()));
    // m_hasVScroll is set at once, before the bar exists, so a second paint arriving before the
    // queued call does not queue another.
    if (PaintRows(dc, clip, m_window->HasKeyboardFocus()) && !m_hasVScroll)
    {
        // Rows go on below the window: the bar appears once this paint
        // is done.
        m_hasVScroll = true;
        // Showing a bar lays the window out and calls HandleSize, which must not happen while the
        // paint DC is still in use.
        m_window->CallAfter(
            [this]
            {
                // The last argument is a count, one more than the last position. With nMax 5 and
                // nPage 10 it is 11, so the range stays larger than the page.
                m_window->SetScrollBar(true, true, m_vscroll.nPos, m_vscroll.nPage,
                                       std::max(m_vscroll.nMax, m_vscroll.nPage) + 1);
            });
    }
}

// Called by the window's LayOut with the area left beside the bars. m_client is stored first,
// because what follows works on the new area; a bar that appears or goes here makes LayOut run
// another pass.
template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandleSize(int width, int height)
{
    m_client = CRect(0, 0, width, height);
    PlaceHeader();
    UpdateVScrollBar();
    UpdateHScrollBar();
}

template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandleKey(int vk, bool ctrl, bool shift)
{
    OnKeyDown(vk, ctrl, shift);
}

template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandleButton(int x, int y, unsigned flags, bool left)
{
    OnButtonDown(x, y, flags, left);
}

template <class T, class COMP, int N> void CListTreeCtrl<T, COMP, N>::HandleDblClk(int x, int y)
{
    OnButtonDblClk(x, y);
}

template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandleMouseMove(int x, int y, unsigned flags)
{
    OnMouseMove(x, y, flags);
}

template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandleScroll(bool vertical, int code, int thumb)
{
    if (vertical)
        ScrollRows(code, thumb);
    else
        OnHScroll(code, thumb);
}

template <class T, class COMP, int N> void CListTreeCtrl<T, COMP, N>::HandleWheel(int delta)
{
    OnMouseWheel(delta);
}

// Repaints just the rows that look different with and without the focus: selected ones change
// their fill, and the focus row gains or loses its frame. The walk steps like PaintRows so that
// the rectangles match.
template <class T, class COMP, int N> void CListTreeCtrl<T, COMP, N>::HandleFocus(bool /*gained*/)
{
    int y = m_client.top + m_headerHeight;
    for (ItemPtr at = m_topItem; at && y < m_client.bottom; at = GetNextVisible(at))
    {
        int height = GetRowHeight(at);
        if (at->selected || at == m_focusItem)
        {
            CRect row(m_client.left, y, m_client.right, y + height);
            Invalidate(&row);
        }
        y += height + m_rowSpacing;
    }
}

template <class T, class COMP, int N> void CListTreeCtrl<T, COMP, N>::HandleTipTimer()
{
    if (!m_window) return;
    m_window->StopTipTimer();
    if (!m_window->HasTip()) return;
    HitInfo info;
    if (HitTest(m_lastMouse.x, m_lastMouse.y, info) &&
        (info.onButton || info.onImage || info.onStateIcon))
    {
        std::string text = "Tip";
        // A hook that returns false clears the text, and ShowTip hides the tip when given an empty
        // one.
        if (!OnGetToolTip(text)) text.clear();
        if (text.size() > 79) text.resize(79);
        m_window->ShowTip(m_lastMouse, text);
    }
    else
        m_window->HideTip();
}

// Follows one column drag from Begin through Track to End. Column rectangles do not know the
// scroll position, so m_hscrollPos is taken off to get client positions.
template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandleHeaderTrack(TrackPhase phase, int position, int width)
{
    CRect column;
    if (!GetHeaderItemRect(position, column, m_headerHeight)) return;
    if (phase == TrackPhase::Begin)
    {
        m_trackX = m_trackStart = column.right - m_hscrollPos;
        InvalidateTrackLine(m_trackX);
    }
    else if (phase == TrackPhase::Track)
    {
        // The old place is invalidated before m_trackX changes, otherwise the old line would stay
        // on screen. With column.left 200, width 80 and a scroll of 50, the new line stands at
        // 230.
        InvalidateTrackLine(m_trackX);
        m_trackX = column.left + std::max(0, width) - m_hscrollPos;
        InvalidateTrackLine(m_trackX);
    }
    else
    {
        InvalidateTrackLine(m_trackX);
        InvalidateTrackLine(m_trackStart);
        m_trackX = m_trackStart = -1;
        // A negative or refused width leaves the column as it was. An accepted one goes back to
        // the header control, and the rows follow in the queued updates.
        if (width >= 0 && SetHeaderItemWidth(position, width) && m_window)
        {
            m_window->SetHeaderColumns(m_headerItems);
            m_window->PostDelayUpdates();
        }
    }
}

template <class T, class COMP, int N>
void CListTreeCtrl<T, COMP, N>::HandleHeaderClick(int position)
{
    if (!m_sortable) return;
    OnHeaderItemClick(position);
    if (m_window) m_window->GetHeader()->Refresh();
}

template <class T, class COMP, int N> void CListTreeCtrl<T, COMP, N>::HandleDelayUpdate()
{
    Invalidate(nullptr);
    if (m_window) m_window->UpdateWindow();
}

// A new column width can wrap paragraphs differently, so heights are reset before the bars are
// updated and the rows repainted.
template <class T, class COMP, int N> void CListTreeCtrl<T, COMP, N>::HandleDelayUpdateHScrollBar()
{
    ResetHeights(nullptr);
    UpdateVScrollBar();
    UpdateHScrollBar();
    Invalidate(nullptr);
}

// Called from the window's destructor. The null pointer makes the checks on m_window in the other
// handlers take effect.
template <class T, class COMP, int N> void CListTreeCtrl<T, COMP, N>::HandleWindowGone()
{
    m_window = nullptr;
}

} // namespace ListTree
