#include "editor/shell/view/zarn_view.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/bars/zarn_toolbar.h"

#include "editor/shell/bars/zarn_style_bar.h"

#include "editor/model/labels/doc_pins.h"
#include "editor/shell/frame/ui_helpers.h"

#include "editor/editing/text_edit_session.h"
#include "editor/editing/undo_engine.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/common/button_face.h"
#include "editor/render/diagram/figure_draw.h"
#include "editor/shell/documents/netzoom_link.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/shell/view/zoom_math.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/dc.h"
#include "platform/ui/resources/cursor_handle.h"
#include "platform/ui/messages/msgbox_types.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

wxIMPLEMENT_DYNAMIC_CLASS(CZarnView, wxView);

namespace
{

CZarnView* s_pActiveView = nullptr;
// Views alive: only the program's first view starts the select mode, so that
// opening another window does not end the tool running in the first.
int s_nLiveViews = 0;

// The connection-point highlight: one for all views, since only one view
// has the mouse.
struct CConPtHover
{
    CZarnView* pView = nullptr;
    CFigure* pFig = nullptr;
    int nIndex = -1; // -1 none, -2 a free point
    CPoint ptFree;
    CPoint ptDevice; // where it was drawn
    bool bGuides = false;
};
CConPtHover s_conPt;

void RegisterViewStrings()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    RegisterStrings({
        {IDS_ZOOM_RANGE, "Enter a valid zoom percent between %d and %d"},
        {IDS_KEY_ESC_SELECT, "ESC: select mode"},
        {IDS_KEY_ESC_DESELECT, "ESC: deselect all"},
        {IDS_KEY_ARROWS_NUDGE, "ARW: nudge object(s)   SHIFT-ARW: scroll 1/4 page"},
        {IDS_KEY_ARROWS_SCROLL, "ARW: scroll 1/4 page   SHIFT-ARW: nudge object(s)"},
        {IDS_KEY_CTRL_DUPLICATE, "CTRL: duplicate"},
        {IDS_PROMPT_CLICK_TO_MOVE, "Click to move"},
        {IDS_PROMPT_CLICK_TO_RESHAPE, "Click to reshape"},
    });
}

// Restores the active view's position and zoom when a pan or zoom step is undone.
void RestoreActiveView(CZarnDoc& doc, int x, int y, double zoom)
{
    CZarnView* pView = GetActiveZarnView();
    if (!pView || pView->GetDocument() != &doc) return;
    pView->SetScrollSizesForView(x, y, (float)zoom);
}

void AppendWithBlanks(CString& s, const char* pszText)
{
    if (!s.IsEmpty()) s += "   ";
    s += pszText;
}

void Beep()
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBeep(MB_ICONEXCLAMATION);
    else
        wxBell();
}

// A plain child window that paints a ruler or the corner box.
class CRulerWindow : public wxWindow
{
public:
    CRulerWindow(wxWindow* pParent, CRulerBar* pBar) : m_pBar(pBar)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Create(pParent, wxID_ANY, wxDefaultPosition, wxSize(kRulerStrip, kRulerStrip),
               wxBORDER_NONE);
        Bind(wxEVT_PAINT, &CRulerWindow::OnPaint, this);
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxSize s = GetClientSize();
        if (s.x <= 0 || s.y <= 0) return;
        cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.x, s.y);
        {
            CDC cdc;
            if (cdc.AttachSurface(pSurface))
            {
                const CRect rc(0, 0, s.x, s.y);
                if (m_pBar)
                    m_pBar->DrawHorizontal(&cdc, rc);
                else
                    DrawButtonFace(&cdc, rc, TRUE, 1, TRUE, (COLORREF)-1, (COLORREF)-1);
                cdc.Flush();
            }
        }
        PaintSurface(dc, pSurface);
        cairo_surface_destroy(pSurface);
    }
    CRulerBar* m_pBar;
};

} // namespace

BOOL& PageWidthPending()
{
    static BOOL s_bPending = FALSE;
    return s_bPending;
}

namespace
{
// The view activated while the page width was pending but before its window
// had a width: it takes the page width at its first size with one.
CZarnView* s_pAwaitingWidth = nullptr;

// The page width asked for at a first activation, applied once the view's
// window has a width to fit the page into; until then the request waits.
void ApplyPendingPageWidth(CZarnView& view)
{
    if (!PageWidthPending()) return;
    if (view.GetClientSize().cx <= 0)
    {
        s_pAwaitingWidth = &view;
        return;
    }
    s_pAwaitingWidth = nullptr;
    // Cleared first: the zoom resizes the scroll bars, which sizes the view.
    PageWidthPending() = FALSE;
    if (CZarnDoc* pDoc = view.GetDocument())
    {
        pDoc->SuspendUndo();
        view.OnZoomPageWidth();
        pDoc->ResumeUndo();
    }
}
} // namespace

float GetDocViewZoom(const CZarnDoc& doc)
{
    return doc.m_fViewZoom;
}

CPoint GetDocViewOrigin(const CZarnDoc& doc)
{
    return doc.m_ptViewOrigin;
}

bool DocHasPageRect(const CZarnDoc& doc)
{
    return doc.m_rectPage.Width() > 0 && doc.m_rectPage.Height() > 0;
}

BOOL GetActiveViewPlace(const CZarnDoc& doc, POINT& ptAnchor, float& fZoom)
{
    CZarnView* pView = GetActiveZarnView();
    if (!pView || pView->GetDocument() != &doc || pView->IsPageWidthView()) return FALSE;
    ptAnchor = pView->GetAnchorPoint(ZANCHOR_STORED);
    fZoom = pView->GetZoomPercent();
    return TRUE;
}

CZarnView* GetActiveZarnView()
{
    return s_pActiveView;
}

void SetActiveZarnView(CZarnView* pView)
{
    s_pActiveView = pView;
}

int GetActiveViewHitTolerance()
{
    CZarnView* pView = GetActiveZarnView();
    return pView ? pView->GetHandleSize() : 0;
}

BOOL GetActiveViewArea(CRect& rc)
{
    CZarnView* pView = GetActiveZarnView();
    if (!pView || !pView->GetDocument()) return FALSE;
    pView->GetLogicalClientRect(rc);
    return TRUE;
}

namespace
{
// The style pickers of both toolbars (shown or not) let go of their
// document: a closing view's document may be gone before the next update
// pass binds them to the active one, and a picker must not draw it then.
void ForgetToolbarStylePickerDocuments()
{
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame) return;
    for (CZarnToolBar* pBar : {pFrame->GetStdToolBar(), pFrame->GetPropertyBar()})
        for (UINT nCommand : {ID_FIG_STYLE_PICKER, ID_LABEL_STYLE_PICKER, ID_CON_STYLE_PICKER})
            if (IToolbarPicker* pPicker = pBar ? pBar->GetPicker(nCommand) : nullptr)
                pPicker->SetDocument(nullptr);
}
} // namespace

CZarnView::CZarnView()
{
    RegisterViewStrings();
    if (s_nLiveViews++ == 0) SetUIModeDirect(0);
    CUndoEngine& engine = GetStandardUndoEngine();
    if (!engine.m_restoreView) engine.m_restoreView = RestoreActiveView;
}

CZarnView::~CZarnView()
{
    // With the last view gone no prompt or message of a diagram stays.
    if (--s_nLiveViews == 0) ShellWindows().SetStatusBarText("");
    if (m_pTextEditor && m_pObservedDoc) CloseText();
    if (m_pAutoScroll) m_pAutoScroll->Stop();
    delete m_pAutoScroll;
    if (s_conPt.pView == this) s_conPt = CConPtHover();
    ForgetLabelFeedback();
    if (s_pActiveView == this) s_pActiveView = nullptr;
    if (s_pAwaitingWidth == this) s_pAwaitingWidth = nullptr;
    if (m_pObservedDoc) m_pObservedDoc->RemoveViewObserver(this);
    // The style bar must not go on drawing a document that may be closing.
    if (CZarnStyleBar* pBar = GetZarnStyleBar(); pBar && m_pObservedDoc)
        pBar->ForgetDocument(dynamic_cast<CZarnDoc*>(m_pObservedDoc));
    ForgetToolbarStylePickerDocuments();
    if (m_pSurface) cairo_surface_destroy(m_pSurface);
    if (m_pFrameWnd)
    {
        m_pFrameWnd->Unbind(wxEVT_DESTROY, &CZarnView::OnFrameDestroyed, this);
        if (m_pWnd)
        {
            m_pWnd->Unbind(wxEVT_PAINT, &CZarnView::OnPaintEvent, this);
            m_pWnd->Unbind(wxEVT_LEFT_DOWN, &CZarnView::OnMouseEvent, this);
            m_pWnd->Unbind(wxEVT_LEFT_UP, &CZarnView::OnMouseEvent, this);
            m_pWnd->Unbind(wxEVT_MOTION, &CZarnView::OnMouseEvent, this);
            m_pWnd->Unbind(wxEVT_MOUSEWHEEL, &CZarnView::OnMouseEvent, this);
            m_pWnd->Unbind(wxEVT_LEFT_DCLICK, &CZarnView::OnMouseEvent, this);
            m_pWnd->Unbind(wxEVT_RIGHT_DOWN, &CZarnView::OnMouseEvent, this);
            m_pWnd->Unbind(wxEVT_LEAVE_WINDOW, &CZarnView::OnMouseEvent, this);
            m_pWnd->Unbind(wxEVT_KEY_DOWN, &CZarnView::OnKeyEvent, this);
            m_pWnd->Unbind(wxEVT_KEY_UP, &CZarnView::OnKeyEvent, this);
            m_pWnd->Unbind(wxEVT_CHAR, &CZarnView::OnKeyEvent, this);
        }
        wxWindow* pFrame = m_pFrameWnd;
        m_pFrameWnd = nullptr;
        ReleaseViewWindow();
        pFrame->Destroy();
    }
}

bool CZarnView::Create(wxWindow* pParent, CZarnDoc* pDoc, const wxPoint& pos, const wxSize& size)
{
    if (!pParent || m_pFrameWnd) return false;
    if (pDoc && GetDocument() != pDoc) SetDocument(pDoc);
    m_pFrameWnd = new wxWindow(pParent, wxID_ANY, pos, size, wxBORDER_NONE);
    m_pFrameWnd->Bind(wxEVT_DESTROY, &CZarnView::OnFrameDestroyed, this);
    m_rulerHorz.CreateFont();
    m_rulerVert.CreateFont();
    m_pRulerHorzWnd = new CRulerWindow(m_pFrameWnd, &m_rulerHorz);
    m_pRulerVertWnd = new CRulerWindow(m_pFrameWnd, &m_rulerVert);
    m_pCornerWnd = new CRulerWindow(m_pFrameWnd, nullptr);
    if (!CreateViewWindow(m_pFrameWnd))
    {
        m_pFrameWnd->Destroy();
        m_pFrameWnd = nullptr;
        return false;
    }
    DiagLog("STAT  Create diagram\n");
    m_pWnd->Bind(wxEVT_PAINT, &CZarnView::OnPaintEvent, this);
    m_pWnd->Bind(wxEVT_LEFT_DOWN, &CZarnView::OnMouseEvent, this);
    m_pWnd->Bind(wxEVT_LEFT_UP, &CZarnView::OnMouseEvent, this);
    m_pWnd->Bind(wxEVT_MOTION, &CZarnView::OnMouseEvent, this);
    m_pWnd->Bind(wxEVT_MOUSEWHEEL, &CZarnView::OnMouseEvent, this);
    m_pWnd->Bind(wxEVT_LEFT_DCLICK, &CZarnView::OnMouseEvent, this);
    m_pWnd->Bind(wxEVT_RIGHT_DOWN, &CZarnView::OnMouseEvent, this);
    m_pWnd->Bind(wxEVT_LEAVE_WINDOW, &CZarnView::OnMouseEvent, this);
    m_pWnd->Bind(wxEVT_KEY_DOWN, &CZarnView::OnKeyEvent, this);
    m_pWnd->Bind(wxEVT_KEY_UP, &CZarnView::OnKeyEvent, this);
    m_pWnd->Bind(wxEVT_CHAR, &CZarnView::OnKeyEvent, this);
    // Parts dragged from the equipment library become picture figures.
    m_pWnd->SetDropTarget(MakeNetZoomDropTarget(this));
    // A drag that loses the mouse is cancelled.
    m_pWnd->Bind(wxEVT_MOUSE_CAPTURE_LOST,
                 [this](wxMouseCaptureLostEvent&)
                 {
                     StopAutoScroll(CPoint(0, 0), TRUE);
                     CancelDrag();
                 });
    m_pFrameWnd->Bind(wxEVT_SIZE,
                      [this](wxSizeEvent& e)
                      {
                          LayoutWindows();
                          e.Skip();
                      });
    LayoutWindows();
    if (CZarnDoc* pZarnDoc = GetDocument())
    {
        m_pObservedDoc = pZarnDoc;
        pZarnDoc->AddViewObserver(this);
    }
    OnInitialUpdate();
    return true;
}

bool CZarnView::OnCreate(wxDocument* pDoc, long /*flags*/)
{
    auto* pZarnDoc = wxDynamicCast(pDoc, CZarnDoc);
    if (!pZarnDoc) return false;
    SetDocument(pZarnDoc);
    wxWindow* pParent = GetFrame();
    return pParent && Create(pParent, pZarnDoc, wxDefaultPosition, pParent->GetClientSize());
}

CZarnDoc* CZarnView::GetDocument() const
{
    return wxDynamicCast(wxView::GetDocument(), CZarnDoc);
}

void CZarnView::OnFrameDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != m_pFrameWnd) return;
    // The windows go with their parent; the view forgets them.
    m_pFrameWnd = m_pRulerHorzWnd = m_pRulerVertWnd = m_pCornerWnd = nullptr;
    DetachViewWindow();
}

void CZarnView::LayoutWindows()
{
    if (!m_pFrameWnd || !m_pWnd) return;
    const wxSize s = m_pFrameWnd->GetClientSize();
    const bool bRulers = ZarnSettings().ShowRulers != 0;
    const int r = bRulers ? kRulerStrip : 0;
    m_pRulerHorzWnd->Show(bRulers);
    m_pRulerVertWnd->Show(bRulers);
    m_pCornerWnd->Show(bRulers);
    if (bRulers)
    {
        m_pCornerWnd->SetSize(0, 0, r, r);
        m_pRulerHorzWnd->SetSize(r, 0, std::max(0, s.x - r), r);
        m_pRulerVertWnd->SetSize(0, r, r, std::max(0, s.y - r));
    }
    m_pWnd->SetSize(r, r, std::max(0, s.x - r), std::max(0, s.y - r));
}

void CZarnView::RefreshFrame()
{
    if (!m_pFrameWnd) return;
    LayoutWindows();
    InvalidateAll();
    m_nRulerFlags = RULER_ALL;
}

void CZarnView::OnInitialUpdate()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    if (m_pFrameWnd && (GetClientSize().cx == 0 || GetClientSize().cy == 0))
        m_pFrameWnd->SetSize(400, 300);
    // The stored zoom and origin come from the file: never trusted.
    const float fZoom = GetDocViewZoom(*pDoc);
    const CPoint ptOrigin = GetDocViewOrigin(*pDoc);
    SetScrollSizesForView(ptOrigin.x, ptOrigin.y, fZoom);
    if (fZoom == 100.0f && ptOrigin == CPoint(0, 0)) PageWidthPending() = TRUE;
    pDoc->ShowPendingMessage();
}

void CZarnView::OnActivateView(bool bActivate, wxView* pActivated, wxView* pDeactivated)
{
    DiagLog("STAT  CZarnView::OnActivateView()\n");
    if (bActivate && pActivated == this)
        s_pActiveView = this;
    else if (!bActivate && pDeactivated == this && s_pActiveView == this)
        s_pActiveView = nullptr;
    if (bActivate && pActivated == this)
    {
        // The style bar shows the active document's styles. The document
        // manager makes this view the current one only after this call, so
        // the bar asks for the active document once the switch is done.
        if (CZarnStyleBar* pBar = GetZarnStyleBar())
            pBar->CallAfter([pBar] { pBar->RebuildIfNewDoc(); });
        ApplyPendingPageWidth(*this);
    }
    DiagLog("STAT  CZarnView::OnActivateView() exit\n");
}

void CZarnView::OnSize(int cx, int cy)
{
    CZoomView::OnSize(cx, cy);
    if (m_nMapMode != 0 && !m_bInsideUpdate && m_pWnd)
    {
        const CPoint pt = GetAnchorPoint(ZANCHOR_TOPLEFT);
        SetScrollSizesForView(pt.x, pt.y, m_fZoom);
    }
    if (s_pAwaitingWidth == this) ApplyPendingPageWidth(*this);
    InvalidateAll();
}

void CZarnView::OnDocUpdate(CDocBase* /*pDoc*/, void* pSender, LPARAM lHint, void* pHint)
{
    OnUpdateHint(pSender, lHint, pHint);
}

void CZarnView::OnUpdateHint(void* /*pSender*/, LPARAM lHint, void* pHint)
{
    if (lHint == 0 && !pHint)
    {
        InvalidateAll();
        m_nRulerFlags = RULER_ALL;
    }
    else if (lHint == 1 && pHint)
    {
        CRect rc = *static_cast<const RECT*>(pHint);
        rc.NormalizeRect();
        rc.InflateRect(m_ctx.m_nHandleSize + 1, m_ctx.m_nHandleSize + 1);
        rc = LPtoDPRect(rc);
        rc.NormalizeRect();
        rc.InflateRect(1, 1);
        InvalidateDeviceRect(rc);
    }
}

// ---- conversions ----

namespace
{

// A screen DC prepared as the view's own, or the caller's DC.
class CConversionDC
{
public:
    CConversionDC(const CZoomView& view, CDC* pDC) : m_pDC(pDC)
    {
        if (!m_pDC)
        {
            view.PrepareScreenDC(m_dc);
            m_pDC = &m_dc;
        }
    }
    CDC* operator->() { return m_pDC; }
    CDC* Get() { return m_pDC; }

private:
    CDC m_dc;
    CDC* m_pDC;
};

} // namespace

void CZarnView::GetLogicalClientRect(CRect& rc, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    const CSize client = GetClientSize();
    rc.SetRect(0, 0, client.cx, client.cy);
    dc->DPtoLP(&rc);
    rc.NormalizeRect();
    m_rcVisible = rc;
}

void CZarnView::GetLogicalClientSize(int& cx, int& cy, CDC* pDC)
{
    CRect rc;
    GetLogicalClientRect(rc, pDC);
    cx = rc.Width();
    cy = rc.Height();
}

double CZarnView::DeviceToLogicalLength(double d, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    const CSize client = GetClientSize();
    if (client.cx > 0)
    {
        int cx, cy;
        GetLogicalClientSize(cx, cy, dc.Get());
        return d * cx / client.cx;
    }
    const CSize w = dc->GetWindowExt(), v = dc->GetViewportExt();
    return v.cx ? d * std::abs(w.cx) / std::abs(v.cx) : d;
}

double CZarnView::LogicalToDeviceLength(double d, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    const CSize client = GetClientSize();
    int cx = 0, cy = 0;
    if (client.cx > 0) GetLogicalClientSize(cx, cy, dc.Get());
    if (cx > 0) return d * client.cx / cx;
    const CSize w = dc->GetWindowExt(), v = dc->GetViewportExt();
    return w.cx ? d * std::abs(v.cx) / std::abs(w.cx) : d;
}

int CZarnView::LPtoDPX(int n, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    const CSize w = dc->GetWindowExt(), v = dc->GetViewportExt();
    return w.cx ? MulDiv(n, std::abs(v.cx), std::abs(w.cx)) : n;
}

int CZarnView::DPtoLPX(int n, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    const CSize w = dc->GetWindowExt(), v = dc->GetViewportExt();
    return v.cx ? MulDiv(n, std::abs(w.cx), std::abs(v.cx)) : n;
}

CPoint CZarnView::LPtoDPPoint(int x, int y, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    CPoint pt(x, y);
    dc->LPtoDP(&pt);
    return pt;
}

CPoint CZarnView::DPtoLPPoint(int x, int y, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    CPoint pt(x, y);
    dc->DPtoLP(&pt);
    return pt;
}

void CZarnView::LPtoDPPointInPlace(CPoint& pt, CDC* pDC)
{
    pt = LPtoDPPoint(pt.x, pt.y, pDC);
}

void CZarnView::DPtoLPXY(int& x, int& y, CDC* pDC)
{
    const CPoint pt = DPtoLPPoint(x, y, pDC);
    x = pt.x;
    y = pt.y;
}

CRect CZarnView::LPtoDPRect(const CRect& rc, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    CRect out(rc);
    dc->LPtoDP(&out);
    return out;
}

CRect CZarnView::DPtoLPRect(const CRect& rc, CDC* pDC)
{
    CConversionDC dc(*this, pDC);
    CRect out(rc);
    dc->DPtoLP(&out);
    return out;
}

CRect CZarnView::LPtoDPRectInPlace(CRect& rc, CDC* pDC)
{
    rc = LPtoDPRect(rc, pDC);
    return rc;
}

// ---- scrolling ----

void CZarnView::SetScrollSizesForView(int x, int y, float fZoom)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    ScreenHeightInches();
    if (!std::isfinite(fZoom)) fZoom = 100.0f;
    ClampZoomBetween(fZoom, kZoomViewMin, kZoomViewMax);
    const CRect rcExtent = pDoc->m_rectWorkspace;
    x = std::clamp(x, (int)rcExtent.left, (int)rcExtent.right);
    y = std::clamp(y, (int)rcExtent.top, (int)rcExtent.bottom);
    DiagLog("SetScrollSizesForView() called SetWorkSpace()\n");
    SetWorkSpace(x, y, fZoom, m_rcWorkspace);
    DiagLog("Workspace set to %d,%d,%d,%d\n", (int)m_rcWorkspace.top, (int)m_rcWorkspace.left,
            (int)m_rcWorkspace.bottom, (int)m_rcWorkspace.right);
    m_rcZoomWorkspace = m_rcWorkspace;
    if (m_pWnd) m_pWnd->Freeze();
    SetScrollSizes(DeviceSizeOfRect(rcExtent), rcExtent, 25, 5);
    m_nRulerFlags = RULER_VERT | RULER_HORZ;
    SetZoom(fZoom, ZANCHOR_STORED);
    ScrollToPosition(CPoint(x, y), true, ZANCHOR_STORED);
    if (m_pWnd) m_pWnd->Thaw();
    InvalidateAll();
}

BOOL CZarnView::GetUsedArea(CRect& rc)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return FALSE;
    const CRect rcExtent = pDoc->m_rectWorkspace;
    if (!ZarnSettings().LimitedWorkspace)
    {
        rc = rcExtent;
        return FALSE;
    }
    CRect rcPages;
    pDoc->GetPosterRect(rcPages);
    rc = rcPages;
    if (pDoc->GetObjCount() <= 0) return FALSE;
    CRect rcObjs = pDoc->GetObjSetRect(0, 0, 0, nullptr, FALSE);
    if (rcObjs.left >= rcPages.left - 1 && rcObjs.right <= rcPages.right + 3 &&
        rcObjs.top >= rcPages.top - 1 && rcObjs.bottom <= rcPages.bottom + 3)
        return FALSE;
    rcObjs.IntersectRect(&rcObjs, &rcExtent);
    rc.UnionRect(&rcObjs, &rcPages);
    return TRUE;
}

void CZarnView::SetWorkSpace(int x, int y, float fZoom, CRect& rc)
{
    CRect used;
    const BOOL bOff = GetUsedArea(used);
    DiagLog("bObjectsOffPage = %d\n", bOff);
    rc = used;
    if (!ZarnSettings().LimitedWorkspace) return;
    const CPoint pt(x, y);
    if (IsPageWidthView(&pt, &fZoom) && used.PtInRect(pt) && !bOff)
        DiagLog("CZarnView::SetWorkSpace() detected page width zoom\n");
    else
        rc.InflateRect(64, 64);
    if (!rc.PtInRect(pt))
    {
        rc.left = std::min((int)rc.left, x);
        rc.top = std::min((int)rc.top, y);
        rc.right = std::max((int)rc.right, x + 1);
        rc.bottom = std::max((int)rc.bottom, y + 1);
    }
    const CSize w = GetWindowLogicalSize(fZoom);
    if (rc.Width() < w.cx) rc.right = x + w.cx;
    if (rc.Height() < w.cy) rc.bottom = y + w.cy;
    int l = used.left - rc.left, r = rc.right - used.right;
    if (l > 0 || r > 0)
    {
        const int m = std::max(l, r);
        rc.left = used.left - m;
        rc.right = used.right + m;
    }
    l = used.top - rc.top;
    r = rc.bottom - used.bottom;
    if (l > 0 || r > 0)
    {
        const int m = std::max(l, r);
        rc.top = used.top - m;
        rc.bottom = used.bottom + m;
    }
}

void CZarnView::LogPanStep()
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc || !ZarnSettings().UndoableNavigation) return;
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    LogViewNavigation(*pDoc, UDMAC_PAN, a.x, a.y, m_fZoom);
}

void CZarnView::OnBeforeScroll()
{
    // The next object put in without a mouse position goes to the centre of
    // what the view shows after the scroll or zoom.
    ResetInsertCascade();
}

void CZarnView::OnHScroll(int nCode, int nPos)
{
    CloseText();
    LogPanStep();
    m_nRulerFlags = RULER_HORZ;
    CZoomView::OnHScroll(nCode, nPos);
}

void CZarnView::OnVScroll(int nCode, int nPos)
{
    CloseText();
    LogPanStep();
    m_nRulerFlags = RULER_VERT;
    CZoomView::OnVScroll(nCode, nPos);
}

bool CZarnView::ScrollByDevice(int dx, int dy)
{
    if (!GetDocument()) return false;
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    const int ldx = DPtoLPX(dx), ldy = DPtoLPX(dy);
    int w, h;
    GetLogicalClientSize(w, h);
    const int x = a.x + ldx, y = a.y + ldy;
    const bool bX = x != a.x && x >= m_rcWorkspace.left && x <= m_rcWorkspace.right - w;
    const bool bY = y != a.y && y >= m_rcWorkspace.top && y <= m_rcWorkspace.bottom - h;
    if (!bX && !bY) return false;
    LogPanStep();
    m_nRulerFlags = RULER_VERT | RULER_HORZ;
    ScrollToPosition(CPoint(x, y), false, ZANCHOR_STORED);
    OnBeforeScroll();
    return true;
}

bool CZarnView::IsClientPointOutsideWorkspace(int x, int y)
{
    const CPoint a = GetAnchorPoint(ZANCHOR_TOPLEFT);
    CRect v;
    GetLogicalClientRect(v);
    const CSize client = GetClientSize();
    if (client.cx <= 0 || client.cy <= 0) return true;
    const int lx = a.x + x * v.Width() / client.cx;
    const int ly = a.y + y * v.Height() / client.cy;
    return lx < m_rcWorkspace.left || lx >= m_rcWorkspace.right || ly < m_rcWorkspace.top ||
           ly >= m_rcWorkspace.bottom;
}

void CZarnView::SlideSelection(int dx, int dy)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return;
    DiagLog("USER  Slide selected\n");
    if (pDoc->m_bAlignToGrid)
    {
        dx *= pDoc->m_nSnapX;
        dy *= pDoc->m_nSnapY;
    }
    else
    {
        const int n = std::max(1, (int)(DeviceToLogicalLength(1.0) + 0.5));
        dx = dx > 0 ? n : dx < 0 ? -n : 0;
        dy = dy > 0 ? n : dy < 0 ? -n : 0;
    }
    const CRect rcSel = pDoc->GetObjSetRect(1, 0, 0, nullptr, FALSE);
    int sx = dx, sy = dy;
    if (CalcShiftIntoBounds(rcSel, sx, sy, m_rcWorkspace))
    {
        Beep();
        return;
    }
    pDoc->MoveSelection(dx, dy, FALSE, 0);
}

void CZarnView::OnMouseWheel(bool bCtrl, bool bShift, int nDelta)
{
    if (std::abs(nDelta) < 120) return;
    const int nNotches = std::abs(nDelta / 120);
    int nCode = nDelta / 120 < 1 ? ZSB_LINEDOWN : ZSB_LINEUP;
    if (nNotches >= 2) nCode += 2;
    CloseText();
    if (bCtrl)
    {
        if (nDelta < 0)
            OnZoomOut();
        else
            OnZoomIn();
    }
    else if (bShift)
    {
        m_nRulerFlags = RULER_HORZ;
        OnHScroll(nCode, 0);
    }
    else
    {
        m_nRulerFlags = RULER_VERT;
        OnVScroll(nCode, 0);
    }
}

void CZarnView::BackToSelect()
{
    EnterUIMode(6, 0);
    RefreshCursor();
}

// ---- prompts, cursor, hover feedback ----

void CZarnView::SetStatusPrompt(UINT nId)
{
    CString s = LoadStringText(nId);
    if (nId == IDS_PROMPT_CLICK_TO_MOVE)
        AppendWithBlanks(s, LoadStringText(IDS_KEY_CTRL_DUPLICATE));
    ShowPromptWithKeyHints(s);
}

void CZarnView::ShowPromptWithKeyHints(const char* pszText)
{
    CString s = pszText ? pszText : "";
    const int nMode = GetUIMode();
    CZarnDoc* pDoc = GetDocument();
    if (nMode != 0 && nMode != 1)
        AppendWithBlanks(s, LoadStringText(IDS_KEY_ESC_SELECT));
    else if (pDoc && pDoc->GetSelectedCount() > 0)
    {
        AppendWithBlanks(s, LoadStringText(IDS_KEY_ESC_DESELECT));
        AppendWithBlanks(s, LoadStringText(ZarnSettings().ShiftToSlide ? IDS_KEY_ARROWS_SCROLL
                                                                       : IDS_KEY_ARROWS_NUDGE));
    }
    ShellWindows().SetStatusBarText(s);
}

void CZarnView::SetStatusPromptWithKeys(const char* pszText, std::initializer_list<UINT> ids)
{
    CString s = pszText ? pszText : "";
    for (UINT id : ids)
        AppendWithBlanks(s, LoadStringText(id));
    ShellWindows().SetStatusBarText(s);
}

void CZarnView::SetToolCursor(int nCursor)
{
    if (nCursor != VCUR_CONNECTOR && nCursor != VCUR_CONNECTOR_ON && nCursor != VCUR_CONNECTOR_TO &&
        nCursor != VCUR_CONNECTOR_FREE)
        HideConPtFeedback();
    m_nCursor = nCursor;
    if (!m_pWnd) return;
    wxStockCursor stock = wxCURSOR_ARROW;
    switch (nCursor)
    {
    case VCUR_SIZENS:
        stock = wxCURSOR_SIZENS;
        break;
    case VCUR_SIZEWE:
        stock = wxCURSOR_SIZEWE;
        break;
    case VCUR_SIZENESW:
        stock = wxCURSOR_SIZENESW;
        break;
    case VCUR_SIZENWSE:
        stock = wxCURSOR_SIZENWSE;
        break;
    case VCUR_ZOOM:
        stock = wxCURSOR_MAGNIFIER;
        break;
    case VCUR_CONNECTOR:
    case VCUR_CONNECTOR_ON:
        // The connector tool's own cursors when start-up loaded them; the
        // attach cursor differs from the tool's even without them.
        if (const wxCursor* pCursor = WxCursorFromHandle(GetZarnCursor(nCursor)))
        {
            m_pWnd->SetCursor(*pCursor);
            return;
        }
        stock = nCursor == VCUR_CONNECTOR_ON ? wxCURSOR_BULLSEYE : wxCURSOR_CROSS;
        break;
    case VCUR_CONNECTOR_TO:
    case VCUR_CONNECTOR_FREE:
        stock = wxCURSOR_CROSS;
        break;
    case VCUR_LABEL:
    case VCUR_EDIT_TEXT:
        stock = wxCURSOR_IBEAM;
        break;
    case VCUR_RESHAPE:
        // The program's own cursor when start-up loaded it.
        if (const wxCursor* pCursor = WxCursorFromHandle(GetZarnCursor(VCUR_RESHAPE)))
        {
            m_pWnd->SetCursor(*pCursor);
            return;
        }
        stock = wxCURSOR_HAND;
        break;
    default:
        break;
    }
    m_pWnd->SetCursor(wxCursor(nCursor < 0 ? wxCURSOR_BLANK : stock));
}

CFigure* CZarnView::SnapPinToHost(POINT& ptCentre, SIZE size, BOOL bMoving, int* pRuleId,
                                  POINT* pGuide, int* pGuideFlag, CFigure* pFig)
{
    CZarnDoc* pDoc = GetDocument();
    if (!pDoc) return nullptr;
    return ::SnapPinToHost(*pDoc, ptCentre, size, bMoving, pRuleId, pGuide, pGuideFlag, pFig);
}

void CZarnView::RefreshCursor()
{
    if (!m_pWnd) return;
    const wxPoint pt = m_pWnd->ScreenToClient(wxGetMousePosition());
    if (GetUIMode() == 5)
        ZoomToolMouseMove(0, CPoint(pt.x, pt.y));
    else if (GetUIMode() == 7)
        SetToolCursor(VCUR_CONNECTOR_FREE);
    else
        SetToolCursor(VCUR_ARROW);
}

void CZarnView::ShowConPtFeedback(CFigure* pFig, int nIndex, BOOL bGuides, CDC* /*pDC*/,
                                  CPoint ptFree)
{
    if (nIndex == -1 && s_conPt.nIndex == -1) return;
    if (nIndex >= 0 && s_conPt.pFig == pFig && s_conPt.nIndex == nIndex) return;
    if (nIndex == -2 && s_conPt.nIndex == -2 && s_conPt.ptFree == ptFree) return;
    HideConPtFeedback();
    if (nIndex == -1) return;
    CPoint pt = ptFree;
    if (nIndex != -2 && (!pFig || !pFig->GetConPtPosAt(nIndex, pt))) return;
    s_conPt.pView = this;
    s_conPt.pFig = pFig;
    s_conPt.nIndex = nIndex;
    s_conPt.ptFree = ptFree;
    s_conPt.ptDevice = LPtoDPPoint(pt.x, pt.y);
    s_conPt.bGuides = bGuides && ZarnSettings().ShowConnectionGuides;
    DrawConPtMark(nullptr);
}

BOOL CZarnView::HideConPtFeedback(CDC* pDC)
{
    if (s_conPt.nIndex == -1 || !s_conPt.pView) return FALSE;
    if (s_conPt.pView != this) return s_conPt.pView->HideConPtFeedback(pDC);
    DrawConPtMark(nullptr);
    s_conPt = CConPtHover();
    return TRUE;
}

void CZarnView::DrawConPtMark(CDC*)
{
    if (!EnsureSurface()) return;
    CDC dc;
    if (!dc.AttachSurface(m_pSurface)) return;
    const CPoint p = s_conPt.ptDevice;
    DrawConPointMarker(&dc, p.x, p.y, 2);
    CRect rcChanged(p.x - 8, p.y - 8, p.x + 9, p.y + 9);
    if (s_conPt.bGuides)
    {
        CPen pen(PS_SOLID, 1, ZarnSettings().PageColor ^ 0xC0C0C0);
        CPen* pOld = dc.SelectObject(&pen);
        dc.SetROP2(R2_XORPEN);
        const CSize c = GetClientSize();
        auto line = [&](int x1, int y1, int x2, int y2)
        {
            if (x2 - x1 > 0 || y2 - y1 > 0)
            {
                dc.MoveTo(x1, y1);
                dc.LineTo(x2, y2);
            }
        };
        line(0, p.y, p.x - 7, p.y);
        line(p.x + 7, p.y, c.cx, p.y);
        line(p.x, 0, p.x, p.y - 7);
        line(p.x, p.y + 7, p.x, c.cy);
        dc.SelectObject(pOld);
        rcChanged.SetRect(0, 0, c.cx, c.cy);
    }
    dc.Flush();
    FlushSurfaceRect(rcChanged);
}
