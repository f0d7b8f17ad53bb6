/*
 * Works out and draws, in inverting strokes, the frames and dotted ties that show where a label
 * would go. Each Calc function empties a CLabelTie and then fills it with at most two strokes, so
 * a missing owner or connector leaves a tie that draws nothing. The label-specific Draw functions
 * calculate the tie afresh and pass it to DrawLabelTie; the frame variants draw the zone frame
 * first. Erasing needs the same rectangle, colour and objects as drawing, so a caller whose
 * objects may change in between keeps the CLabelTie and draws that again.
 */
#include "editor/render/feedback/label_feedback.h"

#include "editor/geometry/line_seg.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"
#include "editor/render/common/dc_helpers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr COLORREF kTieGrey = RGB(128, 128, 128);

// Anchor coordinates use 0 and 255 for the two sides of a rectangle, so (0, 255) is a corner while
// (0, 128) is a point along a side.
bool IsCorner(int fx, int fy)
{
    return (fx == 0 || fx == 255) && (fy == 0 || fy == 255);
}

// The point one unit from p towards q (p itself when they meet).
CPoint StepTowards(CPoint p, CPoint q)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // For whole coordinates a distance below 1 means equal points, so leaving here avoids a
    // division by zero. Otherwise each axis is rounded by itself: an offset of (3, 4) has length 5
    // and gives the step (1, 1).
    if (d < 1.0) return p;
    return CPoint(p.x + (int)std::lround(dx / d), p.y + (int)std::lround(dy / d));
}
} // namespace

void DrawLabelZoneFrame(CDC* pDC, const RECT& rc, COLORREF crPage)
{
    if (!pDC) return;
    // The top byte of the colour is masked off, so white with flag bits set there still counts as
    // white.
    if ((crPage & 0xFFFFFF) == RGB(255, 255, 255))
        DrawXorRect(pDC, rc, kTieGrey, RGB(255, 255, 255), PS_DOT);
    else
        DrawDottedRect(pDC, rc, 2);
}

void CLabelTie::Add(CPoint a, CPoint b)
{
    // A stroke of no length is dropped and a third one ignored, so the callers need no checks of
    // their own.
    if (nCount >= 2 || a == b) return;
    from[nCount] = a;
    to[nCount] = b;
    ++nCount;
}

void CalcFigLabelTie(CLabelTie& tie, CFigure* pOwner, const RECT& rcLabel, int nPos)
{
    tie = CLabelTie();
    int ox, oy, lx, ly;
    if (!pOwner || !CStaple::GetPositionAnchors(nPos, ox, oy, lx, ly)) return;
    const CPoint ptLabel = CStaple::AnchorPoint(rcLabel, lx, ly);
    CPoint ptOwner = CStaple::AnchorPoint(pOwner->m_rcBounds, ox, oy);
    CPoint ptOwnerEnd = ptOwner;
    // The owner's end is settled before the label's, because the label's end is where the line
    // from the owner's end enters the label.
    if (!IsCorner(ox, oy))
        ptOwnerEnd = pOwner->ClipToOutline(-2, ptLabel, nullptr, &ptOwner, FALSE);
    CPoint ptLabelEnd = ptLabel;
    if (!IsCorner(lx, ly))
    {
        POINT hit;
        // Without a hit the label's end stays at its anchor.
        if (IntersectSegmentWithRect(CLineSeg(ptOwnerEnd, ptLabel), rcLabel, hit)) ptLabelEnd = hit;
    }
    tie.Add(ptLabelEnd, ptOwnerEnd);
    // An end outside the owner (a corner of a round figure) reaches on to
    // the outline on the way to the centre.
    const CPoint ptCentre = pOwner->GetCenter();
    // The test is made one unit further in, so that an end lying exactly on the outline is judged
    // by what is just inside it.
    if (!pOwner->HitTest(StepTowards(ptOwnerEnd, ptCentre), 2))
        tie.Add(ptOwnerEnd, pOwner->ClipToOutline(-1, ptOwnerEnd, nullptr, nullptr, FALSE));
}

void CalcFlowLabelTie(CLabelTie& tie, const CFigure* pFig, const CConnector* pCon,
                      const RECT& rcLabel)
{
    tie = CLabelTie();
    if (!pFig || !pCon) return;
    // End 2 is taken whenever end 1 is not at pFig, so a connector with both ends on the figure
    // uses end 1.
    const CPoint ptEnd = pCon->m_pFig1 == pFig ? pCon->m_ptEnd1 : pCon->m_ptEnd2;
    const CPoint corners[] = {{rcLabel.left, rcLabel.top},
                              {rcLabel.right, rcLabel.top},
                              {rcLabel.right, rcLabel.bottom},
                              {rcLabel.left, rcLabel.bottom}};
    CPoint best = corners[0];
    long long dBest = -1;
    for (const CPoint& c : corners)
    {
        const long long dx = c.x - ptEnd.x, dy = c.y - ptEnd.y;
        const long long d = dx * dx + dy * dy;
        // A negative dBest means no corner yet. On equal distances the earlier corner stays: for
        // an end at (0, 10) and a label (20, 0)-(60, 20), both left corners give 500 and the top
        // one wins.
        if (dBest < 0 || d < dBest) best = c, dBest = d;
    }
    tie.Add(best, ptEnd);
}

void CalcLatLabelTie(CLabelTie& tie, const CConnector* pCon, CPoint pt)
{
    tie = CLabelTie();
    if (!pCon) return;
    tie.Add(pt, NearestPointOnLine(pt.x, pt.y, pCon->m_ptEnd1.x, pCon->m_ptEnd1.y, pCon->m_ptEnd2.x,
                                   pCon->m_ptEnd2.y, true));
}

void DrawLabelTie(CDC* pDC, const CLabelTie& tie, COLORREF crPage)
{
    if (!pDC) return;
    for (int i = 0; i < tie.nCount; ++i)
        DrawXorLine(pDC, tie.from[i], tie.to[i], kTieGrey, crPage, PS_DOT);
}

CRect LabelFeedbackBox(const RECT& rcFrame, const CLabelTie& tie)
{
    CRect box(rcFrame);
    box.NormalizeRect();
    for (int i = 0; i < tie.nCount; ++i)
        for (const CPoint& p : {tie.from[i], tie.to[i]})
        {
            box.left = std::min<int>(box.left, p.x);
            box.top = std::min<int>(box.top, p.y);
            // Right and bottom are exclusive, so a tie point at x = 100 needs a right side of at
            // least 101.
            box.right = std::max<int>(box.right, p.x + 1);
            box.bottom = std::max<int>(box.bottom, p.y + 1);
        }
    return box;
}

void DrawFigLabelTie(CDC* pDC, CFigure* pOwner, const RECT& rcLabel, int nPos, COLORREF crPage)
{
    CLabelTie tie;
    CalcFigLabelTie(tie, pOwner, rcLabel, nPos);
    DrawLabelTie(pDC, tie, crPage);
}

void DrawFlowLabelTie(CDC* pDC, const CFigure* pFig, const CConnector* pCon, const RECT& rcLabel,
                      COLORREF crPage)
{
    CLabelTie tie;
    CalcFlowLabelTie(tie, pFig, pCon, rcLabel);
    DrawLabelTie(pDC, tie, crPage);
}

void DrawLatLabelTie(CDC* pDC, const CConnector* pCon, CPoint pt, COLORREF crPage)
{
    CLabelTie tie;
    CalcLatLabelTie(tie, pCon, pt);
    DrawLabelTie(pDC, tie, crPage);
}

void DrawFigLabelFrame(CDC* pDC, CFigure* pOwner, const RECT& rcLabel, int nPos, COLORREF crPage)
{
    DrawLabelZoneFrame(pDC, rcLabel, crPage);
    DrawFigLabelTie(pDC, pOwner, rcLabel, nPos, crPage);
}

void DrawFlowLabelFrame(CDC* pDC, const CFigure* pFig, const CConnector* pCon, const RECT& rcLabel,
                        COLORREF crPage)
{
    DrawLabelZoneFrame(pDC, rcLabel, crPage);
    DrawFlowLabelTie(pDC, pFig, pCon, rcLabel, crPage);
}

void DrawLatLabelFrame(CDC* pDC, const CConnector* pCon, CPoint pt, const RECT& rcLabel,
                       COLORREF crPage)
{
    DrawLabelZoneFrame(pDC, rcLabel, crPage);
    DrawLatLabelTie(pDC, pCon, pt, crPage);
}
