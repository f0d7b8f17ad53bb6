// CZoomView: the scrolling base of the diagram view. It maps logical
// coordinates to its window with an anisotropic mapping scaled by a zoom
// percent, keeps the window's two scroll bars in step with a scrollable
// workspace rectangle, scrolls by lines, pages and thumb, and changes the
// zoom while keeping one point of the visible area (its anchor) in place.
// It knows nothing of diagrams: the derived view supplies the extent, the
// workspace and the device size at zoom 100.
//
// The view is a wx view whose window (the client area, with its own scroll
// bars) is made in any parent by CreateViewWindow. Conversions outside
// painting are made on a screen DC prepared like the view's own DCs, so they
// do not need the window. The bars are always shown; they are disabled
// while the workspace fits.
#pragma once

#include "platform/base/geometry.h"

#include <wx/docview.h>
#include <wx/window.h>

class CDC;
class wxScrollWinEvent;
class wxSizeEvent;

// Scroll codes of the scroll handlers.
enum : int
{
    ZSB_LINEUP = 0,
    ZSB_LINEDOWN = 1,
    ZSB_PAGEUP = 2,
    ZSB_PAGEDOWN = 3,
    ZSB_THUMBPOSITION = 4,
    ZSB_THUMBTRACK = 5,
    ZSB_TOP = 6,
    ZSB_BOTTOM = 7,
    ZSB_ENDSCROLL = 8,
    ZSB_NONE = 0xFF,
};
// Bars of GetScrollLimits.
enum : int
{
    ZSB_HORZ = 0,
    ZSB_VERT = 1,
};
// Anchor modes: 0 the view's stored mode.
enum : int
{
    ZANCHOR_STORED = 0,
    ZANCHOR_TOPLEFT = 1,
    ZANCHOR_BOTTOMLEFT = 2,
    ZANCHOR_CENTER = 3,
};

class CZoomView : public wxView
{
public:
    CZoomView();
    ~CZoomView() override;

    // Makes the view's window (the client area with its scroll bars) as a
    // child of pParent; false when it could not be made.
    bool CreateViewWindow(wxWindow* pParent, const wxPoint& pos = wxDefaultPosition,
                          const wxSize& size = wxDefaultSize);
    wxWindow* GetViewWindow() const { return m_pWnd; }
    // Forgets the window (when it is destroyed with its parent).
    void DetachViewWindow();
    // Unbinds the view's handlers from its window and forgets it.
    void ReleaseViewWindow();

    // Mapping and zoom on a DC.
    void PrepareMapping(CDC* pDC) const;
    void ApplyZoom(CDC* pDC) const;
    // Full preparation: mapping, and unless printing the zoom, minus the
    // device scroll position as viewport origin and the workspace's top-left
    // as window origin.
    virtual void OnPrepareDC(CDC* pDC, bool bPrinting = false) const;
    // A screen DC prepared as OnPrepareDC does (for conversions).
    void PrepareScreenDC(CDC& dc, bool bPrinting = false) const;

    void SetScrollSizes(CSize sizeDev100, const CRect& rcExtent, int nPagePercent,
                        int nLinePercent);
    // Clamps to 10..1000; returns the previous zoom. An unchanged zoom
    // scrolls and repaints nothing.
    float SetZoom(float fPercent, int nAnchorMode);
    float GetZoomPercent() const { return m_fZoom; }
    int GetMapMode() const { return m_nMapMode; }
    CPoint GetAnchorPoint(int nAnchorMode) const;
    int GetAnchorMode() const { return m_nAnchorMode; }
    void ScrollToPosition(CPoint pt, bool bInvalidate, int nAnchorMode);
    void ScrollToDevicePosition(int x, int y, bool bInvalidate);
    CPoint GetDeviceScrollPosition() const;
    // Smallest and largest position of the bar (both 0 when it reports nothing).
    void GetScrollLimits(int nBar, int& nMin, int& nMax) const;
    bool IsBarEnabled(int nBar) const { return m_bars[nBar].bEnabled; }
    void UpdateBars();
    // Client size in pixels (0 x 0 without a window).
    CSize GetClientSize() const;
    const CRect& GetZoomWorkspace() const { return m_rcZoomWorkspace; }
    const CRect& GetExtentRect() const { return m_rcExtent; }
    CSize GetTotalDeviceSize() const { return m_sizeTotalDev; }
    CSize GetLineStep() const { return m_sizeLine; }
    CSize GetPageStep() const { return m_sizePage; }

    // Codes: horizontal in the low byte, vertical in the high byte, 0xFF none.
    virtual bool OnScroll(UINT nScrollCode, int nPos, bool bDoScroll);
    virtual bool OnScrollBy(CSize sizeScroll, bool bDoScroll);
    virtual void OnHScroll(int nCode, int nPos);
    virtual void OnVScroll(int nCode, int nPos);
    virtual void OnSize(int cx, int cy);

    // Repaints (the derived view renders what was invalidated).
    virtual void InvalidateAll();
    virtual void InvalidateDeviceRect(const CRect& rc);

    // wxView: drawing goes through the derived view's own painting.
    void OnDraw(wxDC*) override {}

protected:
    // What the derived view does before a scroll changes the position (the
    // document's insert cascade).
    virtual void OnBeforeScroll() {}
    // Converts between logical and device units at the current zoom.
    CSize LogicalToDeviceSize(CSize size) const;

    wxWindow* m_pWnd = nullptr;
    int m_nMapMode = 0;
    CSize m_sizeTotalLog;
    CRect m_rcExtent;
    CRect m_rcZoomWorkspace;
    CSize m_sizeTotalDev;
    CSize m_sizePage;
    CSize m_sizeLine;
    CSize m_sizeDev100;
    int m_bInsideUpdate = 0;
    float m_fZoom = 100.0f;
    int m_nPagePercent = 0, m_nLinePercent = 0;
    int m_bPercents = 0;
    int m_nAnchorMode = ZANCHOR_TOPLEFT;

private:
    struct CBarState
    {
        int nMin = 0, nMax = 0, nPage = 0, nPos = 0;
        bool bEnabled = false;
    };
    CBarState m_bars[2];
    void ApplyBar(int nBar);
    void OnScrollEvent(wxScrollWinEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
};
