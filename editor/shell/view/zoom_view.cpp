/*
 * Implements scrolling and zooming on top of the mapping functions of zoom_math. Scroll positions
 * live in m_bars, in device pixels from the workspace's top-left corner, and the window's real
 * bars are set from them. Window events are translated to scroll codes and pass through OnHScroll
 * or OnVScroll to OnScroll, which turns them into a distance for OnScrollBy. A change of size,
 * extent or zoom goes through UpdateBars, which recomputes the ranges and pulls the position back
 * into them. Conversions run on temporary screen DCs, so they also work without a window.
 */
#include "editor/shell/view/zoom_view.h"

#include "editor/shell/view/zoom_math.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/dc.h"

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <wx/event.h>

CZoomView::CZoomView() = default;

CZoomView::~CZoomView()
{
    ReleaseViewWindow();
}

// Mirrors the Bind calls of CreateViewWindow; a handler added there and not here would stay bound
// after the view has forgotten the window. The window itself is not destroyed, as it belongs to
// its parent.
void CZoomView::ReleaseViewWindow()
{
    if (m_pWnd)
    {
        m_pWnd->Unbind(wxEVT_SIZE, &CZoomView::OnSizeEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_TOP, &CZoomView::OnScrollEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_BOTTOM, &CZoomView::OnScrollEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_LINEUP, &CZoomView::OnScrollEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_LINEDOWN, &CZoomView::OnScrollEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_PAGEUP, &CZoomView::OnScrollEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_PAGEDOWN, &CZoomView::OnScrollEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_THUMBTRACK, &CZoomView::OnScrollEvent, this);
        m_pWnd->Unbind(wxEVT_SCROLLWIN_THUMBRELEASE, &CZoomView::OnScrollEvent, this);
    }
    m_pWnd = nullptr;
}

// Creates in two steps so the background style is in place before the native window exists. A
// second call while a window is held returns false and leaves that window alone.
bool CZoomView::CreateViewWindow(wxWindow* pParent, const wxPoint& pos, const wxSize& size)
{
    if (m_pWnd || !pParent) return false;
    auto* pWnd = new wxWindow();
    pWnd->SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!pWnd->Create(pParent, wxID_ANY, pos, size,
                      wxHSCROLL | wxVSCROLL | wxALWAYS_SHOW_SB | wxWANTS_CHARS | wxBORDER_NONE))
    {
        // A window whose Create failed has no parent to destroy it, so it is deleted here.
        delete pWnd;
        return false;
    }
    m_pWnd = pWnd;
    m_pWnd->Bind(wxEVT_SIZE, &CZoomView::OnSizeEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_TOP, &CZoomView::OnScrollEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_BOTTOM, &CZoomView::OnScrollEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_LINEUP, &CZoomView::OnScrollEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_LINEDOWN, &CZoomView::OnScrollEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_PAGEUP, &CZoomView::OnScrollEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CZoomView::OnScrollEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CZoomView::OnScrollEvent, this);
    m_pWnd->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CZoomView::OnScrollEvent, this);
    return true;
}

void CZoomView::DetachViewWindow()
{
    // No Unbind, unlike ReleaseViewWindow: the window is on its way out with its parent, and its
    // bindings go with it.
    m_pWnd = nullptr;
}

void CZoomView::PrepareMapping(CDC* pDC) const
{
    PrepareZoomMapping(pDC, m_nMapMode, m_sizeTotalLog, m_sizeDev100);
}

void CZoomView::ApplyZoom(CDC* pDC) const
{
    ApplyZoomToDC(pDC, m_fZoom);
}

void CZoomView::OnPrepareDC(CDC* pDC, bool bPrinting) const
{
    // The mapping must precede the zoom, which scales the viewport extent set here.
    PrepareMapping(pDC);
    CPoint ptViewport(0, 0);
    if (!bPrinting)
    {
        ApplyZoom(pDC);
        // Moves the contents against the scroll: at position 40 the workspace's left edge falls at
        // device x -40. When printing, the viewport origin stays 0 and neither the zoom nor the
        // workspace origin is applied.
        ptViewport = -GetDeviceScrollPosition();
        pDC->SetWindowOrg(m_rcZoomWorkspace.left, m_rcZoomWorkspace.top);
    }
    pDC->SetViewportOrg(ptViewport);
}

void CZoomView::PrepareScreenDC(CDC& dc, bool bPrinting) const
{
    // A DC that already has a handle is prepared as it is, so callers can pass one of their own.
    if (!dc.GetSafeHdc()) dc.CreateDC("DISPLAY");
    OnPrepareDC(&dc, bPrinting);
}

// Sizes depend on the extents alone, so no origin is set. The absolute values keep the result
// usable as a width and height even when an axis is mapped upside down.
CSize CZoomView::LogicalToDeviceSize(CSize size) const
{
    CDC dc;
    dc.CreateDC("DISPLAY");
    PrepareMapping(&dc);
    ApplyZoom(&dc);
    dc.LPtoDP(&size);
    return CSize(std::abs(size.cx), std::abs(size.cy));
}

void CZoomView::SetScrollSizes(CSize sizeDev100, const CRect& rcExtent, int nPagePercent,
                               int nLinePercent)
{
    m_sizeDev100 = sizeDev100;
    // DeviceSizeOfRect gives a negative height for an extent whose bottom lies above its top.
    // Negating it matches the absolute logical height stored below: a height of -2560 with a
    // device height of -1200 is kept as 2560 and 1200.
    if (rcExtent.Height() < 0) m_sizeDev100.cy = -m_sizeDev100.cy;
    m_nPagePercent = nPagePercent;
    m_nLinePercent = nLinePercent;
    // Tells UpdateBars to derive the page and line steps from the client size each time it runs.
    m_bPercents = 1;
    m_rcExtent = rcExtent;
    m_sizeTotalLog = CSize(rcExtent.Width(), std::abs(rcExtent.Height()));
    const int nOldMode = m_nMapMode;
    // Must be set before LogicalToDeviceSize, which builds its mapping from the stored mode.
    m_nMapMode = kZoomMapAnisotropic;
    m_sizeTotalDev = LogicalToDeviceSize(m_sizeTotalLog);
    if (m_pWnd)
    {
        UpdateBars();
        if (nOldMode != m_nMapMode) InvalidateAll();
    }
}

float CZoomView::SetZoom(float fPercent, int nAnchorMode)
{
    const float fOld = m_fZoom;
    if (nAnchorMode == ZANCHOR_STORED) nAnchorMode = m_nAnchorMode;
    // The anchor has to be read while m_fZoom still holds the old zoom. With a client width of 400
    // and a position of 100, the centre lies at device 300; going from zoom 100 to 200 moves it to
    // 600, and ScrollToPosition subtracts 200 again to reach 400.
    const CPoint ptAnchor = GetAnchorPoint(nAnchorMode);
    ClampZoomBetween(fPercent, kZoomViewMin, kZoomViewMax);
    m_fZoom = fPercent;
    if (m_fZoom == fOld) return fOld;
    m_sizeTotalDev = LogicalToDeviceSize(m_sizeTotalLog);
    if (m_pWnd)
    {
        // The bars come first because ScrollToPosition clamps to their limits, which must already
        // match the new zoom.
        UpdateBars();
        ScrollToPosition(ptAnchor, true, nAnchorMode);
    }
    return fOld;
}

// Returns the logical point under the chosen corner or centre of the client area. On an axis whose
// bar is disabled, the bottom or centre is taken from the extent's total device size instead of
// the scroll position.
CPoint CZoomView::GetAnchorPoint(int nAnchorMode) const
{
    if (nAnchorMode == ZANCHOR_STORED) nAnchorMode = m_nAnchorMode;
    CPoint pt = GetDeviceScrollPosition();
    const CSize client = GetClientSize();
    if (nAnchorMode == ZANCHOR_BOTTOMLEFT)
        pt.y = m_bars[ZSB_VERT].bEnabled ? pt.y + client.cy : m_sizeTotalDev.cy - 1;
    else if (nAnchorMode == ZANCHOR_CENTER)
    {
        pt.y = m_bars[ZSB_VERT].bEnabled ? pt.y + client.cy / 2 : m_sizeTotalDev.cy / 2;
        pt.x = m_bars[ZSB_HORZ].bEnabled ? pt.x + client.cx / 2 : m_sizeTotalDev.cx / 2;
    }
    CDC dc;
    dc.CreateDC("DISPLAY");
    PrepareMapping(&dc);
    ApplyZoom(&dc);
    // With the viewport origin left at 0, device coordinates count from the workspace's corner,
    // the same base as the scroll position, so the point converts directly.
    dc.SetWindowOrg(m_rcZoomWorkspace.left, m_rcZoomWorkspace.top);
    dc.DPtoLP(&pt);
    return pt;
}

// The inverse of GetAnchorPoint: converts the logical point at the current zoom, takes off the
// anchor's offset within the client area and scrolls there. The mode has to be the one the point
// was obtained with.
void CZoomView::ScrollToPosition(CPoint pt, bool bInvalidate, int nAnchorMode)
{
    if (nAnchorMode == ZANCHOR_STORED) nAnchorMode = m_nAnchorMode;
    CDC dc;
    dc.CreateDC("DISPLAY");
    PrepareMapping(&dc);
    ApplyZoom(&dc);
    dc.SetWindowOrg(m_rcZoomWorkspace.left, m_rcZoomWorkspace.top);
    dc.LPtoDP(&pt);
    const CSize client = GetClientSize();
    if (nAnchorMode == ZANCHOR_BOTTOMLEFT)
        pt.y -= client.cy;
    else if (nAnchorMode == ZANCHOR_CENTER)
    {
        pt.y += -(client.cy / 2);
        pt.x += -(client.cx / 2);
    }
    int nMin, nMax;
    GetScrollLimits(ZSB_HORZ, nMin, nMax);
    // A disabled bar reports limits of 0, which forces its position to 0; the max keeps the upper
    // bound from falling below the lower one, as std::clamp requires.
    pt.x = std::clamp((int)pt.x, 0, std::max(0, nMax));
    GetScrollLimits(ZSB_VERT, nMin, nMax);
    pt.y = std::clamp((int)pt.y, 0, std::max(0, nMax));
    ScrollToDevicePosition(pt.x, pt.y, bInvalidate);
}

// Stores the position without checking it, so callers clamp first. An unmoved position repaints
// only when bInvalidate asks for it.
void CZoomView::ScrollToDevicePosition(int x, int y, bool bInvalidate)
{
    const CPoint ptOld = GetDeviceScrollPosition();
    m_bars[ZSB_HORZ].nPos = x;
    m_bars[ZSB_VERT].nPos = y;
    ApplyBar(ZSB_HORZ);
    ApplyBar(ZSB_VERT);
    if (bInvalidate || ptOld != CPoint(x, y)) InvalidateAll();
}

CPoint CZoomView::GetDeviceScrollPosition() const
{
    return CPoint(m_bars[ZSB_HORZ].nPos, m_bars[ZSB_VERT].nPos);
}

void CZoomView::GetScrollLimits(int nBar, int& nMin, int& nMax) const
{
    const CBarState& b = m_bars[nBar];
    if (b.nMax == 0 && b.nPage == 0)
    {
        nMin = nMax = 0;
        return;
    }
    nMin = b.nMin;
    nMax = b.nMax - b.nPage;
}

CSize CZoomView::GetClientSize() const
{
    if (!m_pWnd) return CSize(0, 0);
    const wxSize s = m_pWnd->GetClientSize();
    return CSize(std::max(0, s.x), std::max(0, s.y));
}

void CZoomView::UpdateBars()
{
    // Setting the bars can lead back here through a size event; the flag makes such a nested call
    // return at once.
    if (m_bInsideUpdate || !m_pWnd) return;
    m_bInsideUpdate = 1;
    // The bars are always shown, so the client size is the area beside them.
    const CSize client = GetClientSize();
    if (m_bPercents)
    {
        // Steps follow the client size: a line percent of 10 on a client width of 800 scrolls 80
        // pixels. Without percents the stored steps are left alone.
        m_sizePage =
            CSize(MulDiv(m_nPagePercent, client.cx, 100), MulDiv(m_nPagePercent, client.cy, 100));
        m_sizeLine =
            CSize(MulDiv(m_nLinePercent, client.cx, 100), MulDiv(m_nLinePercent, client.cy, 100));
    }
    // The scrollable range comes from the workspace, not from the extent, whose size is in
    // m_sizeTotalDev.
    const CSize ws = LogicalToDeviceSize(m_rcZoomWorkspace.Size());
    const CSize range(ws.cx - client.cx, ws.cy - client.cy);
    // A vertical overflow of a single pixel still leaves the bar disabled, while one horizontal
    // pixel enables it.
    const bool bNeed[2] = {range.cx > 0, range.cy > 1};
    const int nRange[2] = {range.cx, range.cy};
    const int nExtent[2] = {ws.cx, ws.cy};
    const CPoint ptOld = GetDeviceScrollPosition();
    int nPos[2] = {ptOld.x, ptOld.y};
    for (int i = 0; i < 2; ++i)
    {
        if (!bNeed[i])
            nPos[i] = 0;
        else if (nPos[i] > nRange[i])
            nPos[i] = nRange[i];
        CBarState& b = m_bars[i];
        b.nMin = 0;
        // The page equals the client size. A workspace of 1000 pixels in a client of 400 gives
        // range 600, page 400 and nMax 1001, from which GetScrollLimits reports 601.
        b.nPage = bNeed[i] ? nExtent[i] - nRange[i] : 0;
        b.nMax = bNeed[i] ? nExtent[i] + 1 : 0;
        b.bEnabled = bNeed[i];
    }
    ScrollToDevicePosition(nPos[0], nPos[1], false);
    m_bInsideUpdate = 0;
}

void CZoomView::ApplyBar(int nBar)
{
    if (!m_pWnd) return;
    const CBarState& b = m_bars[nBar];
    const int nOrient = nBar == ZSB_HORZ ? wxHORIZONTAL : wxVERTICAL;
    // A range of 0 makes wx disable the bar; wxALWAYS_SHOW_SB keeps it visible.
    if (b.bEnabled)
        m_pWnd->SetScrollbar(nOrient, b.nPos, b.nPage, b.nMax, true);
    else
        m_pWnd->SetScrollbar(nOrient, 0, 0, 0, true);
}

// Works out a target for each axis from its code and hands the difference to OnScrollBy, which
// limits it. With bDoScroll false the result tells whether the scroll would move anything.
bool CZoomView::OnScroll(UINT nScrollCode, int nPos, bool bDoScroll)
{
    CPoint pt = GetDeviceScrollPosition();
    const int x0 = pt.x, y0 = pt.y;
    auto step = [&](int nCode, long& v, int nLine, int nPage)
    {
        switch (nCode)
        {
        case ZSB_LINEUP:
            v -= nLine;
            break;
        case ZSB_LINEDOWN:
            v += nLine;
            break;
        case ZSB_PAGEUP:
            v -= nPage;
            break;
        case ZSB_PAGEDOWN:
            v += nPage;
            break;
        case ZSB_THUMBTRACK:
            v = nPos;
            break;
        case ZSB_TOP:
            v = 0;
            break;
        case ZSB_BOTTOM:
            v = INT_MAX;
            break;
        // The 0xFF of an untouched axis ends here, as does ZSB_THUMBPOSITION: releasing the thumb
        // leaves the position the last track event set.
        default:
            break;
        }
    };
    long x = x0, y = y0;
    step(nScrollCode & 0xFF, x, m_sizeLine.cx, m_sizePage.cx);
    step((nScrollCode >> 8) & 0xFF, y, m_sizeLine.cy, m_sizePage.cy);
    // Taken in 64 bits and clamped before narrowing, since ZSB_BOTTOM sets the target to INT_MAX;
    // OnScrollBy then cuts the distance to the real end.
    const long long dx = (long long)x - x0, dy = (long long)y - y0;
    const CSize size((int)std::clamp(dx, (long long)INT_MIN, (long long)INT_MAX),
                     (int)std::clamp(dy, (long long)INT_MIN, (long long)INT_MAX));
    bool bResult = OnScrollBy(size, bDoScroll);
    // Paints the invalidated window now instead of at the next idle paint, so the contents keep up
    // with a dragged thumb.
    if (bResult && bDoScroll && m_pWnd) m_pWnd->Update();
    return bResult;
}

bool CZoomView::OnScrollBy(CSize sizeScroll, bool bDoScroll)
{
    // Runs before the limits are known, so the hook is also called for a mere query and for a
    // scroll that turns out not to move.
    OnBeforeScroll();
    if (!m_bars[ZSB_VERT].bEnabled) sizeScroll.cy = 0;
    if (!m_bars[ZSB_HORZ].bEnabled) sizeScroll.cx = 0;
    const CPoint ptOld = GetDeviceScrollPosition();
    int nMin, nMax;
    GetScrollLimits(ZSB_HORZ, nMin, nMax);
    // The sum is formed in 64 bits because the distance may be close to INT_MAX.
    const int x =
        (int)std::clamp((long long)ptOld.x + sizeScroll.cx, 0LL, (long long)std::max(0, nMax));
    GetScrollLimits(ZSB_VERT, nMin, nMax);
    const int y =
        (int)std::clamp((long long)ptOld.y + sizeScroll.cy, 0LL, (long long)std::max(0, nMax));
    if (x == ptOld.x && y == ptOld.y) return false;
    if (!bDoScroll) return true;
    // The contents are rendered again rather than moved: the view keeps its
    // pixels in its own surface and a full repaint draws them directly.
    m_bars[ZSB_HORZ].nPos = x;
    m_bars[ZSB_VERT].nPos = y;
    ApplyBar(ZSB_HORZ);
    ApplyBar(ZSB_VERT);
    InvalidateAll();
    return true;
}

void CZoomView::OnHScroll(int nCode, int nPos)
{
    // Fills the vertical byte with 0xFF so that axis stays put: ZSB_PAGEDOWN becomes 0xFF03 here
    // and 0x03FF in OnVScroll.
    OnScroll(0xFF00 | (UINT)(nCode & 0xFF), nPos, true);
}

void CZoomView::OnVScroll(int nCode, int nPos)
{
    OnScroll(((UINT)(nCode & 0xFF) << 8) | 0xFF, nPos, true);
}

void CZoomView::OnSize(int /*cx*/, int /*cy*/)
{
    UpdateBars();
}

void CZoomView::InvalidateAll()
{
    // False skips erasing the background, which the view paints itself.
    if (m_pWnd) m_pWnd->Refresh(false);
}

void CZoomView::InvalidateDeviceRect(const CRect& rc)
{
    if (m_pWnd) m_pWnd->RefreshRect(wxRect(rc.left, rc.top, rc.Width(), rc.Height()), false);
}

void CZoomView::OnScrollEvent(wxScrollWinEvent& event)
{
    // An event type not matched below keeps this code, which OnScroll treats as no movement.
    int nCode = ZSB_ENDSCROLL;
    const wxEventType t = event.GetEventType();
    if (t == wxEVT_SCROLLWIN_LINEUP)
        nCode = ZSB_LINEUP;
    else if (t == wxEVT_SCROLLWIN_LINEDOWN)
        nCode = ZSB_LINEDOWN;
    else if (t == wxEVT_SCROLLWIN_PAGEUP)
        nCode = ZSB_PAGEUP;
    else if (t == wxEVT_SCROLLWIN_PAGEDOWN)
        nCode = ZSB_PAGEDOWN;
    else if (t == wxEVT_SCROLLWIN_THUMBTRACK)
        nCode = ZSB_THUMBTRACK;
    else if (t == wxEVT_SCROLLWIN_THUMBRELEASE)
        nCode = ZSB_THUMBPOSITION;
    else if (t == wxEVT_SCROLLWIN_TOP)
        nCode = ZSB_TOP;
    else if (t == wxEVT_SCROLLWIN_BOTTOM)
        nCode = ZSB_BOTTOM;
    if (event.GetOrientation() == wxHORIZONTAL)
        OnHScroll(nCode, event.GetPosition());
    else
        OnVScroll(nCode, event.GetPosition());
}

void CZoomView::OnSizeEvent(wxSizeEvent& event)
{
    // Asks the window for its client size, since the bars take part of the size the event carries.
    const CSize s = GetClientSize();
    OnSize(s.cx, s.cy);
    // Lets wx go on with its own handling of the size event.
    event.Skip();
}
