// The painting side of the diagram view: the surface, repaints, the page
// background with its frame, margins, page breaks and grid, the rulers, the
// printer page preparation and the drawing of an area into a bitmap.
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/render/diagram/draw_objects.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/frame/ui_helpers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_paint.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/ui/resources/sys_colors.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <wx/dcclient.h>
#include <wx/graphics.h>

// Keeps a cairo image surface of the client area up to date and copies it to the window.
// Invalidations gather in m_rgnRender; a paint event has RenderPendingArea redraw the bounding box
// of that region into the surface, through FillScreenContext and OnDraw, and then puts the surface
// on the window. OnDraw reads its target, clip and filter from the shared m_ctx, so the context
// must be filled for the DC before it is called. A change of client size replaces the surface and
// marks the whole client area for redrawing.
bool CZarnView::EnsureSurface()
{
    const CSize c = GetClientSize();
    if (c.cx <= 0 || c.cy <= 0) return false;
    if (m_pSurface && m_sizeSurface == c) return true;
    if (m_pSurface) cairo_surface_destroy(m_pSurface);
    m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.cx, c.cy);
    // Cairo reports a failed creation through the status of the surface, not by a null pointer.
    // The null stored here makes the next call try again, whatever size was remembered.
    if (cairo_surface_status(m_pSurface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(m_pSurface);
        m_pSurface = nullptr;
        return false;
    }
    m_sizeSurface = c;
    m_rgnRender = wxRegion(0, 0, c.cx, c.cy);
    return true;
}

// Replaces the pending region instead of adding to it, since the whole client area covers whatever
// was pending. Negative client sizes count as 0.
void CZarnView::InvalidateAll()
{
    const CSize c = GetClientSize();
    m_rgnRender = wxRegion(0, 0, std::max(0, (int)c.cx), std::max(0, (int)c.cy));
    CZoomView::InvalidateAll();
}

void CZarnView::InvalidateDeviceRect(const CRect& rc)
{
    if (rc.IsRectEmpty()) return;
    m_rgnRender.Union(wxRect(rc.left, rc.top, rc.Width(), rc.Height()));
    CZoomView::InvalidateDeviceRect(rc);
}

// Asks for a repaint without touching m_rgnRender, so the paint event copies the pixels already on
// the surface and draws no object again for this rectangle.
void CZarnView::FlushSurfaceRect(const CRect& rc)
{
    if (m_pWnd && !rc.IsRectEmpty())
        m_pWnd->RefreshRect(wxRect(rc.left, rc.top, rc.Width(), rc.Height()), false);
}

// Fills m_ctx from scratch for a drawing on the screen. The DC must have its mapping set already,
// because the extents and the handle size are read from it; rcClipLogical is in logical units.
void CZarnView::FillScreenContext(CDC* pDC, const CRect& rcClipLogical)
{
    m_ctx.Reset();
    m_ctx.m_nTarget = DRAWTARGET_VIEW;
    m_ctx.m_nQuality = ZarnSettings().DisplayQuality ? kDisplayQualityFlags : 0;
    m_ctx.m_sizeWindowExt = pDC->GetWindowExt();
    m_ctx.m_sizeViewportExt = pDC->GetViewportExt();
    m_ctx.m_rcClip = rcClipLogical;
    const CSize c = GetClientSize();
    m_ctx.m_nDevWidth = c.cx;
    m_ctx.m_nDevHeight = c.cy;
    m_ctx.m_nFilter = DRAWFILTER_ALL;
    const CSize w = m_ctx.m_sizeWindowExt, v = m_ctx.m_sizeViewportExt;
    // Logical units per device pixel: a window extent of 1000 on a viewport extent of 250 gives
    // 4.0. The extents may be negative, hence the absolute values, and a zero viewport extent
    // falls back to 1.0 instead of dividing by zero.
    const double dUnitsPerPixel = v.cx ? (double)std::abs(w.cx) / std::abs(v.cx) : 1.0;
    m_ctx.m_nHandleSize = CalcViewHandleSize(dUnitsPerPixel, ZarnSettings().HandleSize);
    m_nHandleSize = m_ctx.m_nHandleSize;
    m_bJustCreated = false;
    m_ctx.m_nSmallWidth = m_ctx.m_nSmallHeight = PixelsToLogical(dUnitsPerPixel, 40);
}

// Brings the surface up to date with everything pending and does nothing when the region is empty.
// Without a surface it returns before the deferred rectangle is taken over, so that one stays
// pending for a later call.
void CZarnView::RenderPendingArea()
{
    if (!EnsureSurface()) return;
    if (m_bDeferredPaint)
    {
        m_rgnRender.Union(wxRect(m_rcDeferred.left, m_rcDeferred.top, m_rcDeferred.Width(),
                                 m_rcDeferred.Height()));
        m_bDeferredPaint = 0;
    }
    const CSize c = GetClientSize();
    const CRect rcClient(0, 0, c.cx, c.cy);
    m_rgnRender.Intersect(wxRect(0, 0, c.cx, c.cy));
    // Emptied before the early returns, so that after a call that drew nothing m_rcLastRender
    // doesn't hold the box of an earlier one.
    m_rcLastRender.SetRectEmpty();
    if (m_rgnRender.IsEmpty()) return;
    const wxRect b = m_rgnRender.GetBox();
    // The region is emptied before the drawing starts, so whatever is invalidated from here on is
    // kept for the next call.
    m_rgnRender.Clear();
    const CRect box(b.x, b.y, b.x + b.width, b.y + b.height);

    // XOR feedback on the pixels about to be drawn over is erased first.
    HideTextBoxFrameFeedback();
    HideConPtFeedback();
    HideFlowLabelFeedback();
    HideLatLabelFeedback();
    HideFigLabelFeedback();
    HideConDropSpot();
    HideLabelSample();
    HideConnectorSample();

    CDC dc;
    if (!dc.AttachSurface(m_pSurface)) return;
    OnPrepareDC(&dc);
    CRect rcVisible;
    GetLogicalClientRect(rcVisible, &dc);
    CRect rcLog(box);
    // The box is turned into logical units for the clip of the context. A mapping with a flipped
    // axis would swap its edges, so the rectangle is normalized.
    dc.DPtoLP(&rcLog);
    rcLog.NormalizeRect();
    FillScreenContext(&dc, rcLog);

    // A partial box goes through a bitmap of its size: DrawPageBackground fills all of
    // m_rcVisible, and the bitmap keeps that from covering pixels outside the box. A box equal to
    // the client area is drawn directly unless m_bForceBuffer is set.
    bool bBuffered = m_bForceBuffer || box != rcClient;
    if (bBuffered)
    {
        CDC mem;
        CBitmap bmp;
        if (mem.CreateCompatibleDC(&dc) &&
            bmp.CreateCompatibleBitmap(&dc, box.Width(), box.Height()))
        {
            CBitmap* pOld = mem.SelectObject(&bmp);
            CopyDCMapping(&mem, &dc);
            // Shifts the drawing so that the corner of the box lands on the corner of the bitmap:
            // with a box at (100, 50), device pixel (100, 50) becomes (0, 0).
            mem.OffsetViewportOrg(-box.left, -box.top);
            OnDraw(&mem);
            // Back to plain pixels, because BitBlt reads its source position and size through the
            // mapping of the source DC. The DC named out gets no OnPrepareDC for the same reason:
            // its coordinates are surface pixels.
            mem.SetMapMode(MM_TEXT);
            mem.SetViewportOrg(0, 0);
            mem.SetWindowOrg(0, 0);
            CDC out;
            out.AttachSurface(m_pSurface);
            out.BitBlt(box.left, box.top, box.Width(), box.Height(), &mem, 0, 0, SRCCOPY);
            out.Flush();
            // The bitmap is declared after the DC and so destroyed before it; it must be
            // deselected by then.
            mem.SelectObject(pOld);
        }
        else
        {
            bBuffered = false;
            OnDraw(&dc);
        }
    }
    else
        OnDraw(&dc);
    dc.Flush();
    m_rcLastRender = box;
    m_bLastBuffered = bBuffered;

    if (ZarnSettings().ShowRulers && m_nRulerFlags) DrawRulers(m_nRulerFlags);
    // A pending request is used up here, and the cursor is refreshed for it only when
    // m_bCursorRefreshWanted is set too. Without a request, UI mode 2 refreshes it after each
    // drawing.
    if (m_bCursorRefreshPending)
    {
        m_bCursorRefreshPending = 0;
        if (m_bCursorRefreshWanted) RefreshCursor();
        m_bCursorRefreshWanted = 0;
    }
    else if (GetUIMode() == 2)
        RefreshCursor();
}

void CZarnView::OnPaintEvent(wxPaintEvent&)
{
    // The wxPaintDC has to be created in the handler even if nothing is drawn; on some platforms
    // the window otherwise stays invalid and keeps sending paint events.
    wxPaintDC pdc(m_pWnd);
    RenderPendingArea();
    if (!m_pSurface) return;
    PaintSurface(pdc, m_pSurface);
}

// Moves the pending region aside as its bounding rectangle, so a paint event in between copies the
// surface as it is. The next RenderPendingArea that has a surface adds the rectangle to the region
// again.
void CZarnView::DeferPendingPaint()
{
    if (!m_pWnd || m_rgnRender.IsEmpty()) return;
    const wxRect b = m_rgnRender.GetBox();
    m_rcDeferred.SetRect(b.x, b.y, b.x + b.width, b.y + b.height);
    m_rgnRender.Clear();
    m_bDeferredPaint = 1;
}

// Sets origin and scale of the rulers named in nFlags and has their windows repainted. With rulers
// switched off, the pending flags in m_nRulerFlags are left as they are.
void CZarnView::DrawRulers(int nFlags)
{
    if (!ZarnSettings().ShowRulers) return;
    m_nRulerFlags = 0;
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    CRect rcPages;
    pDoc->GetPosterRect(rcPages);
    const bool bMetric = ZarnSettings().Metric != 0;
    const double dUnit = LogicalToDeviceLength(bMetric ? 100.0 : 256.0);
    // Zero of a ruler lies at the edge of the poster: nFromZero is the logical distance from there
    // to the top left anchor. An anchor at x = 500 with the poster starting at 200 gives 300,
    // converted to device units.
    auto setUp = [&](CRulerBar& bar, int nFromZero)
    {
        bar.SetOrigin(LogicalToDeviceLength(nFromZero));
        if (bMetric)
            bar.SetMetricTicks();
        else
            bar.SetInchTicks();
        bar.SetScale(dUnit);
    };
    if (nFlags & RULER_VERT)
    {
        setUp(m_rulerVert, a.y - rcPages.top);
        if (m_pRulerVertWnd) m_pRulerVertWnd->Refresh(false);
    }
    if ((nFlags & RULER_CORNER) && m_pCornerWnd) m_pCornerWnd->Refresh(false);
    if (nFlags & RULER_HORZ)
    {
        setUp(m_rulerHorz, a.x - rcPages.left);
        if (m_pRulerHorzWnd) m_pRulerHorzWnd->Refresh(false);
    }
}

// Draws the document as m_ctx describes it. The page background belongs to the two targets tested
// first; for others the objects are drawn on what the DC already shows.
void CZarnView::OnDraw(CDC* pDC)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    if (m_ctx.m_nTarget == DRAWTARGET_VIEW || m_ctx.m_nTarget == 1) DrawPageBackground(pDC);
    const int nFilter = m_ctx.m_nFilter;
    CFigure* pEditFig = m_ctx.m_pEditFig;
    const int nEditSection = m_ctx.m_nEditSection;
    // For one drawing the context is narrowed to the edited text. The three fields are put back
    // afterwards and the flag is cleared, so the next call draws by the caller's filter again.
    if (m_bEditTextDraw)
    {
        m_ctx.m_nFilter = DRAWFILTER_EDITTEXT;
        m_ctx.m_pEditFig = m_pEditFig;
        m_ctx.m_nEditSection = m_nEditSection;
    }
    {
        // The block ends the life of the Graphics object before the method goes on, since GDI+ may
        // hold back drawing on the DC until the object is flushed or destroyed.
        Gdiplus::Graphics g(pDC->GetSafeHdc());
        SetGraphicsToDCMapping(&g, pDC);
        DrawObjects(*pDoc, &g, pDC, m_ctx);
        if (m_ctx.IsPrinting() && ZarnSettings().CropMarks &&
            (pDoc->GetPosterCols() > 1 || pDoc->GetPosterRows() > 1))
            DrawCropMarks(&g, *pDoc, m_ctx.m_nPage);
    }
    m_ctx.m_nFilter = nFilter;
    m_ctx.m_pEditFig = pEditFig;
    m_ctx.m_nEditSection = nEditSection;
    m_bEditTextDraw = 0;
}

// Works from the back to the front: fill, grid, then frame, shadow and margins, so the grid cannot
// cover the page frame.
void CZarnView::DrawPageBackground(CDC* pDC)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    const CZarnSettings& cfg = ZarnSettings();
    CRect area(m_rcVisible);
    area.InflateRect(1, 1);
    CRect rcPoster;
    pDoc->GetPosterRect(rcPoster);
    bool bPosterVisible = false;
    if (cfg.ShowPage)
    {
        CRect rcShown;
        // Three cases: the clip misses the poster, lies wholly inside it, or straddles its edge.
        // Just the last one needs two fills, off-page colour first and the poster over it.
        bPosterVisible = rcShown.IntersectRect(&rcPoster, &m_ctx.m_rcClip) != 0;
        if (!bPosterVisible)
            pDC->FillSolidRect(&area, cfg.OffPageColor);
        else if (rcShown == m_ctx.m_rcClip)
            pDC->FillSolidRect(&area, cfg.PageColor);
        else
        {
            pDC->FillSolidRect(&area, cfg.OffPageColor);
            pDC->FillSolidRect(&rcPoster, cfg.PageColor);
        }
    }
    else
        pDC->FillSolidRect(&area, cfg.PageColor);

    if (pDoc->m_bShowGrid) DrawGrid(pDC);

    if (cfg.ShowPage && bPosterVisible)
    {
        const int nSaved = pDC->SaveDC();
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        pDC->SelectObject(&pen);
        pDC->SelectStockObject(NULL_BRUSH);
        pDC->SetBkColor(cfg.PageColor);
        pDC->Rectangle(&rcPoster);
        // The shadow is a third of the handle size in logical units, so it follows the zoom as the
        // handles do; a handle size of 12 gives 4.
        const int b = m_ctx.m_nHandleSize / 3;
        pDC->FillSolidRect(
            CRect(rcPoster.right, rcPoster.top + b, rcPoster.right + b, rcPoster.bottom + b),
            RGB(0, 0, 0));
        pDC->FillSolidRect(
            CRect(rcPoster.left + b, rcPoster.bottom, rcPoster.right + b, rcPoster.bottom + b),
            RGB(0, 0, 0));
        pDC->RestoreDC(nSaved);
        CRect rcMargins;
        pDoc->GetMarginsRect(rcMargins);
        // Pages join at their printable areas: the breaks follow them.
        DrawMarginsAndPageBreaks(pDC, cfg.PageColor, cfg.MarginsColor, nullptr, rcMargins,
                                 pDoc->GetPageRect(0), pDoc->GetPosterRows(), pDoc->GetPosterCols(),
                                 nullptr);
    }
}

// Widens the grid spacing until neighbouring lines are at least 8 device pixels apart. The
// horizontal and vertical spacings are doubled independently, and grids below 2 units are not
// drawn.
void CZarnView::DrawGrid(CDC* pDC)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->m_bShowGrid || pDoc->m_nGridX < 2 || pDoc->m_nGridY < 2) return;
    const CSize w = pDC->GetWindowExt(), v = pDC->GetViewportExt();
    auto device = [&](int n, LONG we, LONG ve)
    { return we ? MulDiv(n, std::abs(ve), std::abs(we)) : n; };
    int sx = pDoc->m_nGridX, sy = pDoc->m_nGridY;
    // Doubling stops at the largest spacing the extent allows.
    while (device(sx, w.cx, v.cx) < 8 && sx < (1 << 24))
        sx *= 2;
    while (device(sy, w.cy, v.cy) < 8 && sy < (1 << 24))
        sy *= 2;
    DrawGridLines(pDC, m_rcVisible, ZarnSettings().GridColor, ZarnSettings().ShowGridAsDots, sx,
                  sy);
}

// Sets up mapping, clip and handle size by mode. Mode 2 needs the page number and page size in
// m_ctx beforehand, modes 3 and 4 its clip rectangle; other modes get the mapping of the view.
void CZarnView::PrepareTargetDC(CDC* pDC, int nMode)
{
    CZarnDoc* pDoc = GetDocument();
    if (nMode == 2 && pDoc)
    {
        pDC->SetMapMode(MM_ANISOTROPIC);
        // Page n is the printable-sized piece of the poster in column
        // (n - 1) mod columns and row (n - 1) div columns.
        const CRect tile = pDoc->GetPageRect(std::max(1, m_ctx.m_nPage) - 1);
        pDC->SetWindowOrg(tile.left, tile.top);
        pDC->SetWindowExt(tile.Width(), tile.Height());
        pDC->SetViewportExt(m_ctx.m_nPageWidth, m_ctx.m_nPageHeight);
        m_ctx.m_rcClip = tile;
        m_ctx.m_nHandleSize = 1;
    }
    else if (nMode == 3 || nMode == 4)
    {
        // The clip rectangle becomes the window; the viewport extent is not set here and remains
        // the caller's part.
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowOrg(m_ctx.m_rcClip.left, m_ctx.m_rcClip.top);
        pDC->SetWindowExt(m_ctx.m_rcClip.Width(), m_ctx.m_rcClip.Height());
        m_ctx.m_nHandleSize = 1;
    }
    else
    {
        OnPrepareDC(pDC);
        const CSize w = pDC->GetWindowExt(), v = pDC->GetViewportExt();
        m_ctx.m_nHandleSize = PixelsToLogical(v.cx ? (double)std::abs(w.cx) / std::abs(v.cx) : 1.0,
                                              ZarnSettings().HandleSize);
    }
    pDC->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
}

// Draws the part of the view under rcDevice, given in client pixels, into a bitmap it creates in
// bmp. It refills the shared m_ctx, so a context set up for another target does not survive the
// call.
BOOL CZarnView::RenderAreaToBitmap(const CRect& rcDevice, CBitmap& bmp)
{
    CDC screen;
    PrepareScreenDC(screen);
    if (rcDevice.Width() <= 0 || rcDevice.Height() <= 0 ||
        !bmp.CreateCompatibleBitmap(&screen, rcDevice.Width(), rcDevice.Height()))
        return FALSE;
    CDC mem;
    if (!mem.CreateCompatibleDC(&screen)) return FALSE;
    OnPrepareDC(&mem);
    CBitmap* pOld = mem.SelectObject(&bmp);
    CRect rcVisible;
    GetLogicalClientRect(rcVisible, &mem);
    CRect rcLog(rcDevice);
    // Converted before the viewport origin moves: rcDevice is given in the unshifted mapping, and
    // after the shift the same pixels would stand for another logical area.
    mem.DPtoLP(&rcLog);
    rcLog.NormalizeRect();
    mem.OffsetViewportOrg(-rcDevice.left, -rcDevice.top);
    FillScreenContext(&mem, rcLog);
    OnDraw(&mem);
    mem.SelectObject(pOld);
    return TRUE;
}

// The mapping takes effect only with both pSource and pTarget; otherwise the coordinates are used
// as given. Margins and rcTile must share one coordinate system, since the breaks are computed in
// it and mapped afterwards.
void DrawMarginsAndPageBreaks(CDC* pDC, COLORREF crBack, COLORREF crPen, const RECT* pSource,
                              const RECT& rcMargins, const RECT& rcTile, int nRows, int nCols,
                              const RECT* pTarget)
{
    const int nSaved = pDC->SaveDC();
    CPen pen(PS_DOT, 1, crPen);
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetBkColor(crBack);
    const bool bMap = pSource && pTarget;
    auto mapPoint = [&](POINT pt)
    {
        if (bMap) MapPointBetweenRects(pt, *pSource, *pTarget);
        return pt;
    };
    CRect rc(rcMargins);
    if (bMap) MapRectBetweenRects(rc, *pSource, *pTarget);
    pDC->Rectangle(&rc);
    const int nTileW = rcTile.right - rcTile.left, nTileH = rcTile.bottom - rcTile.top;
    // Starts at 1 because only the joints between pages are drawn; the rectangle has the outer
    // edges. Three rows of height 1000 from top 0 give lines at 1000 and 2000, and one row gives
    // none.
    for (int k = 1; k < nRows; ++k)
    {
        const int y = rcTile.top + k * nTileH;
        pDC->MoveTo(mapPoint(POINT{rcMargins.left, y}));
        pDC->LineTo(mapPoint(POINT{rcMargins.right, y}));
    }
    for (int k = 1; k < nCols; ++k)
    {
        const int x = rcTile.left + k * nTileW;
        pDC->MoveTo(mapPoint(POINT{x, rcMargins.top}));
        pDC->LineTo(mapPoint(POINT{x, rcMargins.bottom}));
    }
    // Takes the pen out of the DC before it is destroyed at the end of the function.
    pDC->RestoreDC(nSaved);
}

void DrawPageImage(CDC* pDC, COLORREF crPage, COLORREF crFrame, COLORREF crBreaks, int nShadow,
                   const RECT& rcPage, const RECT& rcMargins, const RECT& rcTile, int nRows,
                   int nCols, const RECT* pTarget)
{
    CRect rc(rcPage);
    if (pTarget) MapRectBetweenRects(rc, rcPage, *pTarget);
    const int nSaved = pDC->SaveDC();
    CBrush brush(crPage);
    CPen pen(PS_SOLID, 1, crFrame);
    pDC->SelectObject(&brush);
    pDC->SelectObject(&pen);
    pDC->Rectangle(&rc);
    pDC->RestoreDC(nSaved);
    // The shadow is in units of the DC and is not mapped. For a page (0, 0, 100, 200) and a shadow
    // of 4, the strips are (100, 4, 104, 204) and (4, 200, 104, 204), which leaves the top right
    // and bottom left corners open.
    const int w = nShadow;
    pDC->FillSolidRect(CRect(rc.right, rc.top + w, rc.right + w, rc.bottom + w), crFrame);
    pDC->FillSolidRect(CRect(rc.left + w, rc.bottom, rc.right + w, rc.bottom + w), crFrame);
    DrawMarginsAndPageBreaks(pDC, crPage, crBreaks, pTarget ? &rcPage : nullptr, rcMargins, rcTile,
                             nRows, nCols, pTarget);
}
