// The zoom commands and the zoom tool of the diagram view: the limits that
// follow from the window and the extent, zooming to a percent or a
// rectangle (each an undo step), page width, whole page, all or selected
// objects, the presets, page stepping and the zoom rectangle.
#include "editor/editing/undo_engine.h"
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/dc_helpers.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zoom_math.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/window.h>

// The scope operator matters: inside the class the member's name hides the free function, so an
// unqualified call would call itself without end.
float CZarnView::PercentForFit(int nDevice, int nLogical) const
{
    return ::PercentForFit(nDevice, nLogical);
}

CSize CZarnView::GetWindowLogicalSize(float fZoom) const
{
    return WindowLogicalSize(GetClientSize(), fZoom);
}

// The lower limit depends on the window's present size as well as the workspace, so it has to be
// asked for again after a resize and not kept.
float CZarnView::GetMinZoom() const
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return kZoomViewMin;
    return MinZoomFor(GetClientSize(), pDoc->m_rectWorkspace);
}

// Unlike the lower limit this one follows from the workspace alone. Without a document it is 0, so
// a caller that needs a usable limit has to check for the document first.
float CZarnView::GetMaxZoom() const
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return 0.0f;
    return MaxZoomFor(pDoc->m_rectWorkspace);
}

// Corrects the caller's value in place; the zoom methods here use the changed argument and ignore
// the result.
BOOL CZarnView::ClampZoom(float& fZoom) const
{
    return ClampZoomBetween(fZoom, GetMinZoom(), GetMaxZoom()) ? TRUE : FALSE;
}

// A result of 0 means there is no page width to fit, either for want of a document or because the
// poster rectangle has no width. Callers test for it before using the value as a zoom.
float CZarnView::GetPageWidthPercent() const
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return 0.0f;
    CRect rcPages;
    pDoc->GetPosterRect(rcPages);
    if (rcPages.Width() == 0) return 0.0f;
    const float p = PercentForFit(GetClientSize().cx, rcPages.Width());
    DiagLog("CZarnView::GetPageWidthPercent()=%f\n", p);
    return p;
}

// Null arguments stand for the view's present corner and zoom. The comparison with the page-width
// percentage is exact, so the same zoom stops matching once a resized window gives another
// percentage. A percentage of 0 counts as a match.
bool CZarnView::IsPageWidthView(const CPoint* pOrigin, const float* pZoom) const
{
    const CPoint pt = pOrigin ? *pOrigin : GetAnchorPoint(ZANCHOR_TOPLEFT);
    const float fZoom = pZoom ? *pZoom : m_fZoom;
    if (pt != CPoint(0, 0)) return false;
    const float p = GetPageWidthPercent();
    return p == 0.0f || p == fZoom;
}

// Chooses the point to zoom about and leaves the rest to ZoomToPercentPtd. With a selection its
// centre is brought to the middle of the window; otherwise the centre of the visible area stays
// where it is.
bool CZarnView::ZoomToPercent(float fZoom)
{
    ClampZoom(fZoom);
    DiagLog("STAT  ZoomToPercent(%f)\n", fZoom);
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return false;
    CPoint pt;
    bool bKeep;
    if (pDoc->GetSelectedCount() > 0)
    {
        GetRectCenter(pDoc->GetObjSetRect(1, 0, 0, nullptr, FALSE), pt);
        bKeep = false;
    }
    else
    {
        CRect rc;
        GetLogicalClientRect(rc);
        GetRectCenter(rc, pt);
        bKeep = true;
    }
    return ZoomToPercentPtd(fZoom, pt.x, pt.y, bKeep);
}

// Works out the rectangle the window would cover at the new zoom and hands it to ZoomToRect. With
// bKeepRelative a visible point keeps its place in the window; otherwise it goes to the middle, as
// the fractions stay 0.5.
bool CZarnView::ZoomToPercentPtd(float fZoom, int x, int y, bool bKeepRelative)
{
    DiagLog("STAT  ZoomToPercentPtd(%F,%d,%d,%d)\n", (double)fZoom, x, y, (int)bKeepRelative);
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return false;
    ClampZoom(fZoom);
    // Leaving here when the clamped zoom is the present one keeps ZoomToRect from recording an
    // undo step for no change.
    if (fZoom == m_fZoom) return false;
    int w, h;
    GetLogicalClientSize(w, h);
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    double fx = 0.5, fy = 0.5;
    // The size checks also guard the divisions below. A point outside the visible area has no
    // relative place to keep and is centred.
    if (bKeepRelative && w > 0 && h > 0 && a.x <= x && x <= a.x + w && a.y <= y && y <= a.y + h)
    {
        fx = (double)(x - a.x) / w;
        fy = (double)(y - a.y) / h;
    }
    const CSize W = GetWindowLogicalSize(fZoom);
    CRect rc;
    // With the corner at 0 and 1000 units visible, x = 250 gives fx = 0.25. If the new zoom shows
    // 500 units, left becomes 250 - 125 = 125, and x is again a quarter of the way across.
    rc.left = x - (int)(W.cx * fx);
    rc.top = y - (int)(W.cy * fy);
    rc.right = rc.left + W.cx;
    rc.bottom = rc.top + W.cy;
    MoveRectInsideRect(rc, pDoc->m_rectWorkspace);
    CRect used;
    GetUsedArea(used);
    // When the window would show more than the used area in both directions, the requested point
    // is dropped and the used area is centred instead.
    if (rc.Width() > used.Width() && rc.Height() > used.Height())
    {
        CPoint c;
        GetRectCenter(used, c);
        MakeCenteredRect(c.x, c.y, W.cx, W.cy, rc);
    }
    // Only the rectangle is passed on; ZoomToRect derives the zoom again from its width, so
    // whole-unit rounding can make it differ slightly from fZoom.
    return ZoomToRect(rc);
}

// Adjusts a rectangle to one the window can really show. ZoomToRect and GetCurrentPageIndex both
// depend on it, so a page's expected corner is computed just as it was when the page was zoomed
// to.
void CZarnView::FitRectToWindow(CRect& rc)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    int cw, ch;
    GetLogicalClientSize(cw, ch);
    if (cw > 0 && ch > 0) ExpandRectToAspect(rc, cw, ch);
    const CSize W = GetWindowLogicalSize(GetMaxZoom());
    // A rectangle smaller than the window's extent at the highest zoom would need more than that
    // zoom. It grows about its centre: 100 x 75 against an extent of 400 x 300 becomes 400 x 300.
    if (rc.Width() < W.cx || rc.Height() < W.cy)
    {
        CPoint c;
        GetRectCenter(rc, c);
        MakeCenteredRect(c.x, c.y, std::max((int)rc.Width(), (int)W.cx),
                         std::max((int)rc.Height(), (int)W.cy), rc);
        // Width and height were raised separately, which can upset the proportions, so they are
        // matched to the window again.
        if (cw > 0 && ch > 0) ExpandRectToAspect(rc, cw, ch);
    }
    MoveRectInsideRect(rc, pDoc->m_rectWorkspace);
}

// The common end of most zoom commands. The rectangle is taken by value because fitting changes
// it, and the caller's copy stays as it was.
bool CZarnView::ZoomToRect(CRect rc)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return false;
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    // The undo step holds the corner and zoom being left, so it must be recorded before
    // SetScrollSizesForView changes them.
    LogViewNavigation(*pDoc, UDMAC_ZOOM, a.x, a.y, m_fZoom);
    FitRectToWindow(rc);
    // The width alone is enough, as the rectangle has been given the window's proportions by now.
    float fZoom = PercentForFit(GetClientSize().cx, rc.Width());
    if (fZoom <= 0.0f) fZoom = m_fZoom;
    ClampZoom(fZoom);
    SetScrollSizesForView(rc.left, rc.top, fZoom);
    OnBeforeScroll();
    m_nRulerFlags = RULER_VERT | RULER_HORZ;
    return true;
}

// Pages are numbered from 0 along each row, then down. With 3 columns, index 4 is column 4 % 3 = 1
// and row 4 / 3 = 1, the middle page of the second row. The index is not checked here; callers
// keep it in range.
CRect CZarnView::GetPageStepRect(int nIndex) const
{
    CZarnDoc* pDoc = GetDocument();
    CRect rc;
    if (!pDoc) return rc;
    const CRect& page = pDoc->m_rectPage;
    const int c = std::max(1, pDoc->GetPosterCols());
    rc.SetRect(page.left + (nIndex % c) * page.Width(), page.top + (nIndex / c) * page.Height(),
               page.left + (nIndex % c + 1) * page.Width(),
               page.top + (nIndex / c + 1) * page.Height());
    // The page grows by the unprintable edges of the paper; without a
    // printer the whole paper is printable and nothing is added.
    return rc;
}

// Finds the page by asking where ZoomToPage would put the corner for each one and comparing that
// with the present corner. The zoom is not compared, the first match wins, and -1 means that no
// page fits.
int CZarnView::GetCurrentPageIndex()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return -1;
    const int n = std::max(1, pDoc->GetPosterCols()) * std::max(1, pDoc->GetPosterRows());
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    // The window shows a page's corner at the nearest device pixel, so the
    // anchor read back may lie up to a pixel's length away from it.
    const int nSlack = std::max(1, (int)std::ceil(DeviceToLogicalLength(1.0)));
    for (int i = 0; i < n; ++i)
    {
        CRect rc = GetPageStepRect(i);
        FitRectToWindow(rc);
        if (std::abs(rc.left - a.x) <= nSlack && std::abs(rc.top - a.y) <= nSlack) return i;
    }
    return -1;
}

// Does nothing while ShowPage is off or when the index lies outside the poster's columns times
// rows.
void CZarnView::ZoomToPage(int nIndex)
{
    CZarnDoc* pDoc = GetDocument();
    if (!ZarnSettings().ShowPage || !pDoc) return;
    const int n = std::max(1, pDoc->GetPosterCols()) * std::max(1, pDoc->GetPosterRows());
    if (nIndex < 0 || nIndex >= n) return;
    ZoomToRect(GetPageStepRect(nIndex));
}

// The result tells whether the command was used up. Zoom in and zoom out pass on their own answer,
// since they decline while a text is being edited.
bool CZarnView::OnZoomCommand(UINT nId)
{
    switch (nId)
    {
    case ID_ZOOM_IN:
        return OnZoomIn();
    case ID_ZOOM_OUT:
        return OnZoomOut();
    case ID_PREVIOUS_PAGE:
        OnPreviousPage();
        return true;
    case ID_NEXT_PAGE:
        OnNextPage();
        return true;
    case ID_ZOOM_IN_BUTTON:
        OnZoomInButton();
        return true;
    case ID_ZOOM_OUT_BUTTON:
        OnZoomOutButton();
        return true;
    case ID_ZOOM_PAGE_WIDTH:
        OnZoomPageWidth();
        return true;
    case ID_ZOOM_WHOLE_PAGE:
        OnZoomWholePage();
        return true;
    case ID_ZOOM_ALL_OBJECTS:
        OnZoomAllObjects();
        return true;
    case ID_ZOOM_SELECTED:
        OnZoomSelectedObjects();
        return true;
    default:
        break;
    }
    // The preset ids must stay consecutive, because the preset number is computed from the
    // distance: two above ID_ZOOM_PRESET1 gives preset 3, which OnZoomPreset reads from Zoom[2].
    if (nId >= ID_ZOOM_PRESET1 && nId <= ID_ZOOM_PRESET6)
    {
        OnZoomPreset((int)(nId - ID_ZOOM_PRESET1) + 1);
        return true;
    }
    return false;
}

bool CZarnView::OnZoomIn()
{
    if (ShellWindows().IsViewEditingText()) return false; // the key belongs to the text
    DiagLog("USER  Zoom in\n");
    CloseText();
    ZoomToPercent(ZoomInPercent(m_fZoom));
    return true;
}

bool CZarnView::OnZoomOut()
{
    if (ShellWindows().IsViewEditingText()) return false;
    DiagLog("USER  Zoom out\n");
    CloseText();
    ZoomToPercent(ZoomOutPercent(m_fZoom));
    return true;
}

void CZarnView::OnZoomInButton()
{
    DiagLog("USER  Zoom in Btn\n");
    m_nRulerFlags = RULER_VERT | RULER_HORZ;
    CloseText();
    // A result of 0 means there is no further preset, and the zoom stays as it is.
    if (const int n = NextZoomPresetUp(m_fZoom)) ZoomToPercent((float)n);
}

void CZarnView::OnZoomOutButton()
{
    DiagLog("USER  Zoom out Btn\n");
    m_nRulerFlags = RULER_VERT | RULER_HORZ;
    CloseText();
    if (const int n = NextZoomPresetDown(m_fZoom)) ZoomToPercent((float)n);
}

void CZarnView::OnZoomPageWidth()
{
    DiagLog("USER  Zoom page width\n");
    CloseText();
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !DocHasPageRect(*pDoc)) return;
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    LogViewNavigation(*pDoc, UDMAC_ZOOM, a.x, a.y, m_fZoom);
    const float p = GetPageWidthPercent();
    if (p == 0.0f) return;
    // Sets origin and percentage directly instead of going through ZoomToRect, so that both are
    // exactly what IsPageWidthView compares with.
    SetScrollSizesForView(0, 0, p);
    OnBeforeScroll();
    m_nRulerFlags = RULER_VERT | RULER_HORZ;
}

void CZarnView::OnZoomWholePage()
{
    DiagLog("USER  Zoom whole page\n");
    CloseText();
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !DocHasPageRect(*pDoc)) return;
    CRect rc;
    pDoc->GetPosterRect(rc);
    rc.InflateRect(64, 64);
    const CSize c = GetClientSize();
    if (c.cx > 0 && c.cy > 0)
    {
        // a is the height that would suit the rectangle's width in this window. In an 800 x 400
        // window a 1000 x 1000 rectangle gives a = 500, so it is too tall and gains d = 500 on
        // both sides, becoming 2000 x 1000. A 1000 x 300 one gains 100 above and below instead.
        const int a = MulDiv(rc.Width(), c.cy, c.cx);
        if (rc.Height() > a)
        {
            const int d = (MulDiv(rc.Height(), c.cx, c.cy) - rc.Width()) / 2;
            rc.InflateRect(d, 0);
        }
        else
        {
            const int d = (a - rc.Height()) / 2;
            rc.InflateRect(0, d);
        }
    }
    ZoomToRect(rc);
    BackToSelect();
}

void CZarnView::OnZoomAllObjects()
{
    DiagLog("USER  Zoom all objects\n");
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    CRect rc = pDoc->GetObjSetRect(0, 0, 0, nullptr, FALSE);
    if (pDoc->GetObjCount() > 0 && rc.Width() > 0 && rc.Height() > 0)
    {
        // The margin is a twentieth of the size on each side, a tenth in total.
        rc.InflateRect(rc.Width() / 20, rc.Height() / 20);
        ZoomToRect(rc);
        BackToSelect();
    }
    else if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONEXCLAMATION);
    else
        wxBell();
}

void CZarnView::OnZoomSelectedObjects()
{
    DiagLog("USER  Zoom ected objects\n");
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    CRect rc = pDoc->GetObjSetRect(1, 0, 0, nullptr, FALSE);
    if (pDoc->GetSelectedCount() > 0 && rc.Width() > 0 && rc.Height() > 0)
    {
        // The margin here is a tenth on each side: a selection 500 wide is shown as 600.
        rc.InflateRect(rc.Width() / 10, rc.Height() / 10);
        ZoomToRect(rc);
        BackToSelect();
    }
    else if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONEXCLAMATION);
    else
        wxBell();
}

void CZarnView::OnZoomPreset(int n)
{
    // n counts from 1, and this check keeps the index into Zoom within its six presets.
    if (n < 1 || n > 6) return;
    CloseText();
    ZoomToPercent((float)ZarnSettings().Zoom[n - 1]);
    BackToSelect();
}

void CZarnView::OnPreviousPage()
{
    CloseText();
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    const int n = std::max(1, pDoc->GetPosterCols()) * std::max(1, pDoc->GetPosterRows());
    const int i = GetCurrentPageIndex();
    // Steps back and wraps round: with 6 pages, page 3 leads to 2 and page 0 to 5. The -1 for no
    // current page also leads to the last one.
    ZoomToPage(i <= 0 ? n - 1 : i - 1);
    BackToSelect();
}

void CZarnView::OnNextPage()
{
    CloseText();
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    const int n = std::max(1, pDoc->GetPosterCols()) * std::max(1, pDoc->GetPosterRows());
    const int i = GetCurrentPageIndex();
    // The last page wraps to the first, and a view that is on no page starts there too.
    ZoomToPage(i < 0 || i + 1 >= n ? 0 : i + 1);
    BackToSelect();
}

// The rectangle is drawn in XOR, so a second call with the same two points removes it. Each change
// of m_ptCurrent during a drag therefore belongs between an erasing and a drawing call.
void CZarnView::DrawZoomRectFeedback()
{
    if (!EnsureSurface()) return;
    CDC dc;
    if (!dc.AttachSurface(m_pSurface)) return;
    OnPrepareDC(&dc);
    DrawDottedXorRect(m_ptPress.x, m_ptPress.y, m_ptCurrent.x, m_ptCurrent.y, &dc);
    dc.Flush();
    CRect rc = LPtoDPRect(CRect(m_ptPress, m_ptCurrent));
    // A drag up or to the left gives reversed corners, which are put in order before the area is
    // widened and flushed.
    rc.NormalizeRect();
    rc.InflateRect(2, 2);
    FlushSurfaceRect(rc);
}

void CZarnView::ZoomToolLButtonDown(UINT /*nFlags*/, CPoint pt)
{
    RenderPendingArea(); // the rectangle is drawn over what the screen shows
    m_bZoomRect = true;
    if (m_pWnd) m_pWnd->CaptureMouse();
    // Both corners start at the press, so the first mouse move has a matching rectangle to erase.
    m_ptPress = m_ptCurrent = DPtoLPPoint(pt.x, pt.y);
    DrawZoomRectFeedback();
    UpdateStatusPrompt();
}

void CZarnView::ZoomToolMouseMove(UINT /*nFlags*/, CPoint pt, bool bAutoScrollReplay)
{
    if (!m_bZoomRect)
    {
        SetToolCursor(VCUR_ZOOM);
        return;
    }
    const CPoint p = DPtoLPPoint(pt.x, pt.y);
    const int t = DPtoLPX(wxSystemSettings::GetMetric(wxSYS_DCLICK_X) > 0
                              ? wxSystemSettings::GetMetric(wxSYS_DCLICK_X)
                              : 4);
    SetToolCursor(CalcDistanceRounded(m_ptPress, m_ptCurrent) > t ? -1 : VCUR_ZOOM);
    // Erasing has to come before m_ptCurrent changes, while the old corner is still known. On an
    // auto-scroll replay this erasing call is left out and only the new rectangle is drawn.
    if (!bAutoScrollReplay) DrawZoomRectFeedback();
    m_ptCurrent = p;
    DrawZoomRectFeedback();
    // Outside the window the view scrolls on towards the pointer.
    StartAutoScroll(pt, FALSE);
}

void CZarnView::ZoomToolLButtonUp(UINT /*nFlags*/, CPoint pt)
{
    // A release without a press that started a zoom rectangle is ignored.
    if (!m_bZoomRect) return;
    DrawZoomRectFeedback();
    m_bZoomRect = false;
    // wxWidgets requires the capture to be held when it is released, and it may have been lost
    // during the drag.
    if (m_pWnd && m_pWnd->HasCapture()) m_pWnd->ReleaseMouse();
    CRect rc(m_ptPress, m_ptCurrent);
    OrderRectCorners(rc);
    const CPoint p = DPtoLPPoint(pt.x, pt.y);
    SetToolCursor(VCUR_ZOOM);
    const int t = DPtoLPX(wxSystemSettings::GetMetric(wxSYS_DCLICK_X) > 0
                              ? wxSystemSettings::GetMetric(wxSYS_DCLICK_X)
                              : 4);
    // Movement up to the system's double-click width counts as a click, which zooms in one step
    // centred on the point and stays in the tool. A longer drag zooms to the rectangle.
    if (CalcDistanceRounded(m_ptPress, m_ptCurrent) > t)
    {
        ZoomToRect(rc);
        BackToSelect();
    }
    else
        ZoomToPercentPtd(ZoomInPercent(m_fZoom), p.x, p.y, false);
    UpdateStatusPrompt();
}

bool ZoomComboSelChange(const char* pszItemText)
{
    CZarnView* pView = GetActiveZarnView();
    if (!pView || !pszItemText) return false;
    // atoi reads the leading whole number, so "150%" gives 150, while text that doesn't start with
    // a number gives 0 and is refused.
    const int v = std::atoi(pszItemText);
    if (v == 0) return false;
    CloseActiveViewText();
    pView->ZoomToPercent((float)v);
    EnterUIMode(6, 0);
    pView->RefreshCursor();
    return true;
}

bool ZoomComboEnter(const char* pszEditText)
{
    CZarnView* pView = GetActiveZarnView();
    if (!pView || !pszEditText) return false;
    char buf[20] = {};
    // At most 19 characters are copied into the zeroed buffer, so the text is terminated even when
    // the input is longer.
    std::strncpy(buf, pszEditText, sizeof buf - 1);
    const int v = std::atoi(buf);
    // The limits lose their fractions: a lower limit of 12.5 lets 12 through, which ZoomToPercent
    // then raises to 12.5. Zero, text without a number and values out of range get the message
    // with both limits.
    const int lo = (int)pView->GetMinZoom(), hi = (int)pView->GetMaxZoom();
    if (v != 0 && lo <= v && v <= hi) return ZoomComboSelChange(buf);
    FormatMessageBoxId(MB_ICONEXCLAMATION, IDS_ZOOM_RANGE, lo, hi);
    return false;
}
