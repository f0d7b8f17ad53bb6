/*
 * Keeps one bar position and derives everything else from it: the pane rectangles, the bar, the
 * grips, hit tests and painting. Drags, grip clicks and double clicks change the collapse state
 * first and then go through SetSplitterPos, which stores the position, lays the panes out and
 * repaints. The order matters, because a position is remembered for a later restore only while
 * nothing is collapsed. Positions run along one axis, x for a vertical bar and y for a horizontal
 * one. The grip bitmaps are drawn by the free function at the end and handed in through
 * SetGripImages.
 */
#include "feedreader/panes/hot_splitter.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <algorithm>
#include <memory>

CHotSplitter::CHotSplitter(wxWindow* pParent, bool bVerticalBar, const wxString& name)
    : wxWindow(pParent, wxID_ANY, wxDefaultPosition, pParent->GetClientSize(),
               wxBORDER_NONE | wxCLIP_CHILDREN | wxFULL_REPAINT_ON_RESIZE, name),
      m_bVertical(bVerticalBar)
{
    // OnPaint draws the background itself, so the toolkit is told not to erase it first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SIZE, &CHotSplitter::OnSize, this);
    Bind(wxEVT_PAINT, &CHotSplitter::OnPaint, this);
    Bind(wxEVT_MOTION, &CHotSplitter::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &CHotSplitter::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CHotSplitter::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &CHotSplitter::OnDoubleClick, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CHotSplitter::OnCaptureLost, this);
    // Once the pointer has left, no more motion events arrive to cool the grips, so they are reset
    // here.
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { SetHot(false); });
}

void CHotSplitter::SetPanes(wxWindow* pFirst, wxWindow* pSecond)
{
    m_panes[0] = pFirst;
    m_panes[1] = pSecond;
    UpdateLayout();
}

int CHotSplitter::Extent() const
{
    wxSize size = GetClientSize();
    return m_bVertical ? size.x : size.y;
}

void CHotSplitter::SetSplitterPos(int nPos)
{
    // The position asked for is kept even when the window is smaller (as
    // while it is being made); the bar is placed within the window each
    // time it is laid out.
    m_nPos = std::max(0, nPos);
    // Collapse sets m_collapse before it moves the bar, so the 0 or far-end position of a
    // collapsed pane never overwrites the one to restore.
    if (m_collapse == 0) m_savedPos = m_nPos;
    UpdateLayout();
    Refresh();
}

// The shown position is computed on each call and m_nPos stays as asked. With an extent of 300 and
// a stored 400 the bar shows at 295; enlarge the window to 600 and it is back at 400. With the
// second pane collapsed the stored value is ignored, so the bar follows the far edge.
int CHotSplitter::GetSplitterPos() const
{
    if (m_nPos < 0) return -1;
    int largest = std::max(0, Extent() - kBarWidth);
    return m_collapse == 2 ? largest : std::min(m_nPos, largest);
}

void CHotSplitter::Collapse(int nPane)
{
    if (nPane == 0)
    {
        // The state must be cleared before the move, or GetSplitterPos would still pin the bar to
        // the far end after a collapse of the second pane.
        m_collapse = 0;
        SetSplitterPos(m_savedPos);
        return;
    }
    m_collapse = nPane == 1 ? 1 : 2;
    SetSplitterPos(m_collapse == 1 ? 0 : Extent());
}

void CHotSplitter::OnGripClick(int nGrip)
{
    if (nGrip != 1 && nGrip != 2) return;
    // With the first pane collapsed, grip 2 restores and grip 1 does nothing; going from one
    // collapsed side to the other therefore takes two clicks.
    if (m_collapse == 0)
        Collapse(nGrip);
    else if (m_collapse != nGrip)
        Collapse(0);
}

void CHotSplitter::SetGripImages(const std::vector<wxBitmap>& images)
{
    m_gripImages = images;
    // An empty vector or an invalid first image leaves the grip size as it was. All images are
    // expected to have the size of the first, as only that one is measured.
    if (!images.empty() && images[0].IsOk())
    {
        m_gripWidth = images[0].GetWidth();
        m_gripHeight = images[0].GetHeight();
    }
    Refresh();
}

wxRect CHotSplitter::GetBarRect() const
{
    const int pos = GetSplitterPos();
    if (pos < 0) return wxRect();
    wxSize size = GetClientSize();
    return m_bVertical ? wxRect(pos, 0, kBarWidth, size.y) : wxRect(0, pos, size.x, kBarWidth);
}

// The two grips meet at the middle of the bar. For a vertical bar at 200 in a window 400 high,
// with 71-pixel grips, grip 1 covers y 129 to 199 and grip 2 starts at y 200. Both begin one pixel
// before the bar, at x 199, so a 7-pixel image is wider than the rectangle.
wxRect CHotSplitter::GetGripRect(int nGrip) const
{
    if (m_nPos < 0 || !m_panes[0] || !m_panes[1] || (nGrip != 1 && nGrip != 2)) return wxRect();
    wxRect bar = GetBarRect();
    if (m_bVertical)
    {
        int middle = bar.y + bar.height / 2;
        int top = nGrip == 1 ? middle - m_gripHeight : middle;
        return wxRect(bar.x - 1, top, bar.width + 1, m_gripHeight);
    }
    int centre = bar.x + bar.width / 2;
    int left = nGrip == 1 ? centre - m_gripWidth : centre;
    return wxRect(left, bar.y - 1, m_gripWidth, bar.height + 1);
}

int CHotSplitter::GripAt(const wxPoint& pt) const
{
    // Grip rectangles stick out of the bar by a pixel; testing the bar first keeps that pixel from
    // counting as a grip.
    if (!GetBarRect().Contains(pt)) return 0;
    for (int grip : {1, 2})
        if (GetGripRect(grip).Contains(pt)) return grip;
    return 0;
}

void CHotSplitter::UpdateLayout()
{
    wxSize size = GetClientSize();
    // While the window has no area nothing is laid out, so a bar without a position is not centred
    // on a zero extent.
    if (size.x <= 0 || size.y <= 0) return;
    int extent = Extent();
    int largest = std::max(0, extent - kBarWidth);
    // A splitter without a position gets the centre; a collapsed second pane
    // stays collapsed at the far end.
    if (m_nPos < 0) m_nPos = largest / 2;
    // From here the clamped position is used, not m_nPos. With a width of 405 and the bar at 200,
    // the first pane gets 0 to 199 and the second starts at 205 with a width of 200.
    const int pos = GetSplitterPos();
    wxRect first, second;
    if (m_bVertical)
    {
        first = wxRect(0, 0, pos, size.y);
        second = wxRect(pos + kBarWidth, 0, size.x - pos - kBarWidth, size.y);
    }
    else
    {
        first = wxRect(0, 0, size.x, pos);
        second = wxRect(0, pos + kBarWidth, size.x, size.y - pos - kBarWidth);
    }
    const wxRect rects[2] = {first, second};
    const int minWidth = std::max(1, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    const int minHeight = std::max(1, wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this));
    for (int i = 0; i < 2; ++i)
    {
        wxWindow* pane = m_panes[i];
        if (!pane) continue;
        // A pane that has been moved to another parent is left alone, since its coordinates are no
        // longer relative to this window.
        if (pane->GetParent() != this) continue;
        // A pane with less room than a scroll bar's breadth is hidden: it
        // would show nothing of use, and the toolkit cannot lay out the bars
        // of a scrolled pane in it (it says so on standard error).
        if (rects[i].width < minWidth || rects[i].height < minHeight)
            pane->Hide();
        else
        {
            pane->SetSize(rects[i]);
            pane->Show();
        }
    }
}

void CHotSplitter::OnSize(wxSizeEvent& event)
{
    UpdateLayout();
    Refresh();
    event.Skip();
}

void CHotSplitter::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    wxSize size = GetClientSize();
    // An empty pane shows the window's background; the bar the face colour.
    for (int i = 0; i < 2; ++i)
        if (!m_panes[i])
        {
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.DrawRectangle(0, 0, size.x, size.y);
            // One missing pane is enough to fill the whole client area, and the fill is needed
            // only once; the bar is then drawn over it.
            break;
        }
    wxRect bar = GetBarRect();
    if (bar.IsEmpty()) return;
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(bar);
    wxRect grip1 = GetGripRect(1);
    wxRect grip2 = GetGripRect(2);
    if (grip1.IsEmpty()) return;
    if (m_gripImages.size() >= 4)
    {
        // Images 0 and 1 are the normal grips, 2 and 3 the hot ones, in the order CreateGripImages
        // returns them.
        dc.DrawBitmap(m_gripImages[m_hot ? 2 : 0], grip1.GetTopLeft(), true);
        dc.DrawBitmap(m_gripImages[m_hot ? 3 : 1], grip2.GetTopLeft(), true);
        return;
    }
    dc.SetBrush(wxBrush(m_hot ? wxColour(0, 0, 220) : wxColour(181, 206, 244)));
    dc.DrawRectangle(grip1.Union(grip2));
}

void CHotSplitter::SetHot(bool bHot)
{
    // Called for every mouse move, so an unchanged state must not cause a repaint.
    if (m_hot == bHot) return;
    m_hot = bHot;
    wxRect grips = GetGripRect(1).Union(GetGripRect(2));
    if (!grips.IsEmpty())
    {
        RefreshRect(grips);
        Update();
    }
}

void CHotSplitter::OnMouseMove(wxMouseEvent& event)
{
    wxPoint pt = event.GetPosition();
    // The button was pressed on a grip and the pointer has left the window: giving up the capture
    // cancels the click. A drag keeps the capture and goes on outside.
    if (!GetClientRect().Contains(pt) && HasCapture() && !m_dragging)
    {
        ReleaseMouse();
        return;
    }
    if (m_dragging)
    {
        // The user moves the bar: whatever was collapsed is so no more.
        m_collapse = 0;
        SetSplitterPos((m_bVertical ? pt.x : pt.y) - m_dragOffset);
        return;
    }
    if (GripAt(pt))
    {
        SetCursor(wxCursor(wxCURSOR_HAND));
        SetHot(true);
        return;
    }
    SetHot(false);
    SetCursor(GetBarRect().Contains(pt) ? wxCursor(m_bVertical ? wxCURSOR_SIZEWE : wxCURSOR_SIZENS)
                                        : wxCursor(wxCURSOR_ARROW));
}

void CHotSplitter::OnLeftDown(wxMouseEvent& event)
{
    wxPoint pt = event.GetPosition();
    if (!GetBarRect().Contains(pt)) return;
    // The capture is taken for grips as well, so that the release is seen here. A press on a grip
    // leaves m_dragging false, which is how OnLeftUp tells a click from a drag.
    if (!HasCapture()) CaptureMouse();
    if (GripAt(pt)) return;
    m_dragging = true;
    // Keeps the bar from jumping to the pointer: pressed at 203 with the bar at 200 the offset is
    // 3, and moving to 250 puts the bar at 247.
    m_dragOffset = (m_bVertical ? pt.x : pt.y) - GetSplitterPos();
}

void CHotSplitter::OnLeftUp(wxMouseEvent& event)
{
    bool wasDragging = m_dragging;
    m_dragging = false;
    // GripAt gives 0 away from the grips, which OnGripClick ignores. The grip under the release
    // counts, not the one pressed.
    if (!wasDragging) OnGripClick(GripAt(event.GetPosition()));
    if (HasCapture()) ReleaseMouse();
}

void CHotSplitter::OnDoubleClick(wxMouseEvent& event)
{
    wxPoint pt = event.GetPosition();
    if (!GetBarRect().Contains(pt) || GripAt(pt)) return;
    // Cleared first, so that the centre becomes the saved position too.
    m_collapse = 0;
    SetSplitterPos(std::max(0, Extent() - kBarWidth) / 2);
}

// The capture is already gone here, so it must not be released again; only the drag ends.
// wxWidgets expects a window that captures the mouse to handle this event.
void CHotSplitter::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_dragging = false;
}

// ---- the grip images ---------------------------------------------------------------------------

namespace
{
wxBitmap DrawGrip(bool bVerticalBar, bool bTowardsFirst, bool bHot)
{
    const int w = bVerticalBar ? 7 : 71;
    const int h = bVerticalBar ? 71 : 7;
    wxImage image(w, h);
    image.InitAlpha();
    // The image starts fully transparent, so the corners outside the rounded body let the bar show
    // through.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetAlpha(x, y, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc)
    {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        const wxColour body = bHot ? wxColour(0, 0, 220) : wxColour(181, 206, 244);
        const wxColour line = bHot ? wxColour(0, 0, 140) : wxColour(120, 150, 200);
        gc->SetBrush(gc->CreateBrush(wxBrush(body)));
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(line, 1.0)));
        // The half-pixel offset centres the one-pixel outline on whole pixels, which keeps it
        // sharp.
        gc->DrawRoundedRectangle(0.5, 0.5, w - 1, h - 1, 3);
        // The chevron points at the pane the grip collapses.
        const wxColour mark = bHot ? *wxWHITE : wxColour(40, 60, 120);
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(mark, 1.2)));
        wxGraphicsPath path = gc->CreatePath();
        double c = (bVerticalBar ? h : w) / 2.0;
        // Tip and tail across the bar: left or up for the first pane.
        double tip = bTowardsFirst ? 2.0 : 5.0;
        double tail = bTowardsFirst ? 5.0 : 2.0;
        if (bVerticalBar)
        {
            path.MoveToPoint(tail, c - 2.5);
            path.AddLineToPoint(tip, c);
            path.AddLineToPoint(tail, c + 2.5);
        }
        else
        {
            path.MoveToPoint(c - 2.5, tail);
            path.AddLineToPoint(c, tip);
            path.AddLineToPoint(c + 2.5, tail);
        }
        gc->StrokePath(path);
        // The context must be destroyed before the image is read, because only then is the drawing
        // sure to have reached the image.
        gc.reset();
    }
    return wxBitmap(image);
}
} // namespace

std::vector<wxBitmap> CreateGripImages(bool bVerticalBar)
{
    return {DrawGrip(bVerticalBar, true, false), DrawGrip(bVerticalBar, false, false),
            DrawGrip(bVerticalBar, true, true), DrawGrip(bVerticalBar, false, true)};
}
