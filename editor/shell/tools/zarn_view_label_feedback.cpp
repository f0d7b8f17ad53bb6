// The view's feedback of where a label would go: a connector drop spot, a
// figure-label, flow-label or lateral-label zone, each a frame with (but
// the drop spot) a tie, XOR-ed into the view's surface. One record per kind
// for all views (only one view has the mouse) remembers what is drawn, in
// logical units, so that it is drawn once and erased exactly.
#include "editor/shell/view/zarn_view.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/feedback/label_feedback.h"
#include "platform/gdi/dc/dc.h"

#include <cairo.h>

namespace
{
// Holds the arguments of the last show call plus the tie and page colour worked out from them.
// Erasing redraws from these values alone; the object pointers are only compared, never followed,
// so the erase does not depend on the objects still being as they were.
struct CLabelFeedback
{
    CZarnView* pView = nullptr; // the view it is drawn in; NULL: none shown
    const CDiagramObject* pObj = nullptr;
    const CDiagramObject* pObj2 = nullptr;
    CPoint pt;
    int nValue = 0; // position, side or alignment code
    CRect rcFrame;
    CLabelTie tie;
    // Stored at show time so that the erasing draw gets the same colour even if the page colour
    // setting has changed since.
    COLORREF crPage = RGB(255, 255, 255);
};

// Indexed by the kinds below.
CLabelFeedback s_feedback[4];
// The values index s_feedback, and the loops that hide records run to a literal 4, so a new kind
// means changing the array size and those loops too.
enum
{
    FB_CONDROP,
    FB_FIGLABEL,
    FB_FLOWLABEL,
    FB_LATLABEL
};

bool SameAsShown(const CLabelFeedback& fb, const CZarnView* pView, const CDiagramObject* pObj,
                 const CDiagramObject* pObj2, CPoint pt, int nValue, const CRect& rc)
{
    return fb.pView == pView && fb.pObj == pObj && fb.pObj2 == pObj2 && fb.pt == pt &&
           fb.nValue == nValue && fb.rcFrame == rc;
}
} // namespace

// Draws the record by XOR: the first call shows it, a second call with the record unchanged
// removes it. The record must therefore be complete before the call and stay untouched until the
// erase.
void CZarnView::DrawLabelFeedbackRecord(int nKind)
{
    const CLabelFeedback& fb = s_feedback[nKind];
    if (!EnsureSurface()) return;
    CDC dc;
    if (!dc.AttachSurface(m_pSurface)) return;
    OnPrepareDC(&dc);
    DrawLabelZoneFrame(&dc, fb.rcFrame, fb.crPage);
    DrawLabelTie(&dc, fb.tie, fb.crPage);
    dc.Flush();
    CRect rc = LPtoDPRect(LabelFeedbackBox(fb.rcFrame, fb.tie));
    // The mapping may flip an axis, and inflating a rectangle whose left exceeds its right would
    // shrink it.
    rc.NormalizeRect();
    rc.InflateRect(2, 2);
    FlushSurfaceRect(rc);
}

BOOL CZarnView::HideLabelFeedbackRecord(int nKind)
{
    CLabelFeedback& fb = s_feedback[nKind];
    if (!fb.pView) return FALSE;
    CZarnView* pView = fb.pView;
    // Drawn through the recorded view, not this one, so any view can erase what another has shown.
    // The reset comes after, because the draw reads the record.
    pView->DrawLabelFeedbackRecord(nKind);
    fb = CLabelFeedback();
    return TRUE;
}

// Leaves at most one kind on show. True means the record is filled but not yet drawn: the caller
// adds its tie, if it has one, and then draws. False means there is nothing to draw.
bool CZarnView::BeginLabelFeedback(int nKind, const CDiagramObject* pObj,
                                   const CDiagramObject* pObj2, CPoint pt, int nValue,
                                   const CRect& rc)
{
    for (int i = 0; i < 4; ++i)
        if (i != nKind) HideLabelFeedbackRecord(i);
    if (!g_bLabelZoneFeedback) return false;
    if (SameAsShown(s_feedback[nKind], this, pObj, pObj2, pt, nValue, rc)) return false;
    // The old frame has to go before the fields are overwritten, since erasing redraws from them.
    HideLabelFeedbackRecord(nKind);
    CLabelFeedback& fb = s_feedback[nKind];
    fb.pView = this;
    fb.pObj = pObj;
    fb.pObj2 = pObj2;
    fb.pt = pt;
    fb.nValue = nValue;
    fb.rcFrame = rc;
    fb.tie = CLabelTie();
    fb.crPage = ZarnSettings().PageColor;
    return true;
}

void CZarnView::ShowConDropSpot(CDiagramObject* pObj, CPoint pt, CSize size, CDC* /*pDC*/)
{
    if (!pObj || pObj->GetKind() != OBJKIND_CONNECTOR)
    {
        HideConDropSpot();
        return;
    }
    // Right is left plus the full width, so odd sizes survive the halving: x 10 with width 5 gives
    // 8 to 13, where 10 + 5 / 2 would end at 12.
    const CRect rc(pt.x - size.cx / 2, pt.y - size.cy / 2, pt.x - size.cx / 2 + size.cx,
                   pt.y - size.cy / 2 + size.cy);
    if (!BeginLabelFeedback(FB_CONDROP, pObj, nullptr, pt, 0, rc)) return;
    DrawLabelFeedbackRecord(FB_CONDROP);
}

BOOL CZarnView::HideConDropSpot(CDC* /*pDC*/)
{
    return HideLabelFeedbackRecord(FB_CONDROP);
}

void CZarnView::ShowFigLabelFeedback(CFigure* pOwner, const CRect& rect, int nPos, CDC* /*pDC*/)
{
    if (!pOwner) return;
    if (!BeginLabelFeedback(FB_FIGLABEL, pOwner, nullptr, CPoint(0, 0), nPos, rect)) return;
    CalcFigLabelTie(s_feedback[FB_FIGLABEL].tie, pOwner, rect, nPos);
    DrawLabelFeedbackRecord(FB_FIGLABEL);
}

BOOL CZarnView::HideFigLabelFeedback(CDC* /*pDC*/)
{
    return HideLabelFeedbackRecord(FB_FIGLABEL);
}

void CZarnView::ShowFlowLabelFeedback(CFigure* pFig, CConnector* pCon, int nSide, const CRect& rect,
                                      int nCode, CDC* /*pDC*/)
{
    if (!pFig || !pCon) return;
    // Side and code share one number for the comparison: side 2 with code 3 gives 203.
    if (!BeginLabelFeedback(FB_FLOWLABEL, pFig, pCon, CPoint(0, 0), nSide * 100 + nCode, rect))
        return;
    CalcFlowLabelTie(s_feedback[FB_FLOWLABEL].tie, pFig, pCon, rect);
    DrawLabelFeedbackRecord(FB_FLOWLABEL);
}

BOOL CZarnView::HideFlowLabelFeedback(CDC* /*pDC*/)
{
    return HideLabelFeedbackRecord(FB_FLOWLABEL);
}

void CZarnView::ShowLatLabelFeedback(CConnector* pCon, CPoint pt, const CRect& rect, int nCode,
                                     CDC* /*pDC*/)
{
    if (!pCon) return;
    // The point is part of the comparison because the tie is computed from it, so a new point
    // redraws even in an unchanged frame.
    if (!BeginLabelFeedback(FB_LATLABEL, pCon, nullptr, pt, nCode, rect)) return;
    CalcLatLabelTie(s_feedback[FB_LATLABEL].tie, pCon, pt);
    DrawLabelFeedbackRecord(FB_LATLABEL);
}

BOOL CZarnView::HideLatLabelFeedback(CDC* /*pDC*/)
{
    return HideLabelFeedbackRecord(FB_LATLABEL);
}

BOOL CZarnView::HideAllLabelFeedback()
{
    BOOL bShown = FALSE;
    for (int i = 0; i < 4; ++i)
        bShown |= HideLabelFeedbackRecord(i);
    return bShown;
}

// Clears this view's records without drawing. It fits when the pixels are already gone, as a later
// XOR would then paint the frame instead of erasing it.
void CZarnView::ForgetLabelFeedback()
{
    for (CLabelFeedback& fb : s_feedback)
        if (fb.pView == this) fb = CLabelFeedback();
}
