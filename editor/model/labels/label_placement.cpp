/*
 * Works out where a label sits relative to the figure or connector it belongs to, and how its text
 * is aligned there. For a figure label it turns a position into an anchor pair and measures the
 * present offset between the two anchors. For a label beside a connector, a point on the line is
 * first pushed sideways by a signed distance, and the label's rectangle is then hung on the
 * resulting point. The sideways step, the side code and the rectangle share one sign rule, so they
 * have to change together: positive lies above a horizontal line and to the right of a vertical
 * one, unless consistency 1 turns it.
 */
#include "editor/model/labels/label_placement.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/attributes/fig_attribs.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/text/rich_text.h"
#include "editor/model/labels/staple.h"
#include "editor/text/text_layout.h"
#include "editor/model/common/zarn_services.h"

#include <algorithm>

namespace
{

// The distance with its sign turned when consistency 1 follows a segment
// that runs right to left (or, vertical, bottom to top).
int SignedDistance(const CLineSeg& seg, int s, int nConsistency)
{
    // Vertical segments are tested before the x comparison, which could not tell their direction.
    // A segment of zero length keeps the sign.
    if (nConsistency != 1) return s;
    if (seg.m_nX1 == seg.m_nX2) return seg.m_nY2 < seg.m_nY1 ? -s : s;
    return seg.m_nX2 < seg.m_nX1 ? -s : s;
}

// Places a length along one axis of a connector's range: narrower than the
// range it is centred on the point and kept inside; otherwise it hangs off
// the end away from the point, or is centred on the middle. Returns the
// start and which of the three alignments (0 start, 1 centre, 2 end) fits.
int PlaceAlong(int nAt, int nLength, int a, int b, int& nStart)
{
    const int lo = std::min(a, b), hi = std::max(a, b), m = MidValue(a, b);
    // With range 100 to 200, length 40 and the point at 110, the centred start 90 is moved to 100
    // and the start alignment is returned.
    if (nLength < hi - lo)
    {
        nStart = nAt - nLength / 2;
        if (nStart < lo)
        {
            nStart = lo;
            return 0;
        }
        if (nStart + nLength <= hi) return 1;
        nStart = hi - nLength;
        return 2;
    }
    // The length fills or exceeds the range, so the quarter points decide. With range 0 to 100,
    // length 140 and the point at 10, which is below 25, the start is -40: the label ends at 100
    // and sticks out past 0.
    if (nAt < (lo + m) / 2)
    {
        nStart = hi - nLength;
        return 2;
    }
    if (nAt > (hi + m) / 2)
    {
        nStart = lo;
        return 0;
    }
    nStart = m - nLength / 2;
    return 1;
}
} // namespace

void GetAnchorsForPosition(int nPos, CPoint& ptLabel, CPoint& ptOwner)
{
    int ox, oy, lx, ly;
    // GetPositionAnchors gives the owner's anchor first, while this function returns the label's
    // first. A position it rejects, such as -1, puts both anchors at the centre.
    if (!CStaple::GetPositionAnchors(nPos, ox, oy, lx, ly)) ox = oy = lx = ly = 127;
    ptLabel = CPoint(lx, ly);
    ptOwner = CPoint(ox, oy);
}

BOOL CalcFigLabelAnchors(const CFigure* pLabel, const CFigure* pOwner, int nPos,
                         CPoint& ptOwnerAnchor, CPoint& ptLabelAnchor, CSize& offset)
{
    // On FALSE the output arguments are left untouched.
    if (!pLabel || !pOwner || pOwner->IsLabel()) return FALSE;
    GetAnchorsForPosition(nPos, ptLabelAnchor, ptOwnerAnchor);
    CPoint ptLabel = CStaple::AnchorPoint(pLabel->m_rcBounds, ptLabelAnchor.x, ptLabelAnchor.y);
    CPoint ptOwner = CStaple::AnchorPoint(pOwner->m_rcBounds, ptOwnerAnchor.x, ptOwnerAnchor.y);
    // Measured from the current bounds, label minus owner, so nothing moves: a label anchor at
    // (100, 40) and an owner anchor at (100, 50) give (0, -10).
    offset = CSize(ptLabel.x - ptOwner.x, ptLabel.y - ptOwner.y);
    return TRUE;
}

CPoint LateralPointBeside(const CLineSeg& seg, CPoint q, int s, int nConsistency)
{
    // For q = (50, 100) and s = 10 the result is (50, 90). If the segment runs right to left under
    // consistency 1, it is (50, 110).
    if (seg.IsHorizontal()) return CPoint(q.x, q.y - SignedDistance(seg, s, nConsistency));
    if (seg.IsVertical()) return CPoint(q.x + SignedDistance(seg, s, nConsistency), q.y);
    CLineSeg dir = seg;
    // With consistency 0 a slanted segment is always read left to right, so swapping the
    // connector's ends does not move the label to the other side.
    if (nConsistency == 0 && seg.m_nX2 < seg.m_nX1) dir = CLineSeg(seg.End(), seg.Start());
    double angle = CalcSegmentAngle(dir.m_nX1, dir.m_nY1, dir.m_nX2, dir.m_nY2) - kAngleRight;
    if (angle < 0) angle += kAngleFull;
    return PointAtAngle(q.x, q.y, angle, s);
}

// Codes run clockwise around the label from 1, its top left corner, to 8, the middle of its left
// edge, and name the spot that faces the line. A label above a horizontal line therefore gets 6,
// its bottom middle.
int LatLabelSideCode(const CLineSeg& seg, int s, int nConsistency)
{
    const int sd = SignedDistance(seg, s, nConsistency);
    if (seg.IsHorizontal()) return sd <= 0 ? 2 : 6;
    if (seg.IsVertical()) return sd <= 0 ? 4 : 8;
    const double slope = seg.GetSlope();
    if (slope >= 0) return (slope > 0 && sd >= 0) ? 7 : 3;
    return sd < 0 ? 1 : 5;
}

CPoint LatLabelFacePoint(const RECT& rc, const CLineSeg& seg, int s, int nConsistency)
{
    const int cx = MidValue(rc.left, rc.right), cy = MidValue(rc.top, rc.bottom);
    switch (LatLabelSideCode(seg, s, nConsistency))
    {
    case 1:
        return CPoint(rc.left, rc.top);
    case 2:
        return CPoint(cx, rc.top);
    case 3:
        return CPoint(rc.right, rc.top);
    case 4:
        return CPoint(rc.right, cy);
    case 5:
        return CPoint(rc.right, rc.bottom);
    case 6:
        return CPoint(cx, rc.bottom);
    case 7:
        return CPoint(rc.left, rc.bottom);
    default:
        return CPoint(rc.left, cy);
    }
}

void CalcLatLabelRectAt(const CConnector* pCon, CPoint o, CRect& rect, WORD& wAlign, CSize size,
                        int s, int nConsistency)
{
    const int w = size.cx, h = size.cy;
    // Without a connector there is no side to choose, so the point becomes the top left corner.
    if (!pCon)
    {
        rect.SetRect(o.x, o.y, o.x + w, o.y + h);
        wAlign = TXT_ALIGN_TOP | TXT_ALIGN_LEFT;
        return;
    }
    const CPoint e1 = pCon->m_ptEnd1, e2 = pCon->m_ptEnd2;
    int left = o.x, top = o.y;
    // In the two near-axis cases the side comes from comparing the point with end 1, not from s,
    // whose sign is already contained in the point. For ends (0, 100) and (200, 100), point (50,
    // 90) and size 60 by 20, the rectangle is (20, 70, 80, 90) with bottom centre text.
    if (IsHorizontalish(e1, e2, 30.0))
    {
        WORD v;
        if (o.y > e1.y)
            top = o.y, v = TXT_ALIGN_TOP;
        else
            top = o.y - h, v = TXT_ALIGN_BOTTOM;
        static constexpr WORD kH[3] = {TXT_ALIGN_LEFT, TXT_ALIGN_CENTRE, TXT_ALIGN_RIGHT};
        wAlign = v | kH[PlaceAlong(o.x, w, e1.x, e2.x, left)];
    }
    else if (IsVerticalish(e1, e2, 30.0))
    {
        WORD hAlign;
        if (o.x >= e1.x)
            left = o.x, hAlign = TXT_ALIGN_LEFT;
        else
            left = o.x - w, hAlign = TXT_ALIGN_RIGHT;
        static constexpr WORD kV[3] = {TXT_ALIGN_TOP, TXT_ALIGN_MIDDLE, TXT_ALIGN_BOTTOM};
        wAlign = hAlign | kV[PlaceAlong(o.y, h, e1.y, e2.y, top)];
    }
    else
    {
        // On a slanted line one corner of the label touches the point, the same corner that
        // LatLabelSideCode picks for that slope and sign.
        const bool bPositive = CalcSlope(e1, e2) >= 0;
        const int sd = (nConsistency == 1 && e2.x < e1.x) ? -s : s;
        if (bPositive && sd < 0)
            left = o.x - w, wAlign = TXT_ALIGN_TOP | TXT_ALIGN_RIGHT;
        else if (bPositive)
            top = o.y - h, wAlign = TXT_ALIGN_BOTTOM | TXT_ALIGN_LEFT;
        else if (sd < 0)
            wAlign = TXT_ALIGN_TOP | TXT_ALIGN_LEFT;
        else
            left = o.x - w, top = o.y - h, wAlign = TXT_ALIGN_BOTTOM | TXT_ALIGN_RIGHT;
    }
    rect.SetRect(left, top, left + w, top + h);
}

void CConnector::PlaceLatLabel(CPoint q, CRect& rect, WORD& wAlign, CPoint& ptBeside, CSize size,
                               int nDistance, int nConsistency) const
{
    ptBeside = LateralPointBeside(CLineSeg(m_ptEnd1, m_ptEnd2), q, nDistance, nConsistency);
    CalcLatLabelRectAt(this, ptBeside, rect, wAlign, size, nDistance, nConsistency);
}

void CConnector::PlaceLatLabelNear(CPoint pt, CRect& rect, WORD& wAlign, CPoint& ptBeside,
                                   CSize size, int nDistance, int nConsistency) const
{
    // Both placement methods work on the straight line between the connector's two ends.
    CPoint q = NearestPointOnLine(pt.x, pt.y, m_ptEnd1.x, m_ptEnd1.y, m_ptEnd2.x, m_ptEnd2.y, true);
    PlaceLatLabel(q, rect, wAlign, ptBeside, size, nDistance, nConsistency);
}

void CFigAttribs::SetTextAlignBits(WORD wAlign)
{
    // Bits 0 to 2 hold the horizontal alignment and bits 4 to 6 the vertical one. A group that is
    // zero leaves its direction unchanged.
    if (WORD h = wAlign & 7) SetTextAlign(h, false);
    if (WORD v = wAlign & 0x70) SetTextAlign(v, false);
    SetTextAlignFlags(m_dwBehavior, m_wTextFormat);
}

// Four corner alignments each serve two positions, such as bottom left for 1 and 6. Any number
// outside 1 to 12 centres the text both ways, in keeping with the centred anchors of
// GetAnchorsForPosition.
void CFigAttribs::SetTextAlignForPosition(int nPos)
{
    WORD v, h;
    switch (nPos)
    {
    case 1:
    case 6:
        v = TXT_ALIGN_BOTTOM, h = TXT_ALIGN_LEFT;
        break;
    case 2:
        v = TXT_ALIGN_BOTTOM, h = TXT_ALIGN_CENTRE;
        break;
    case 3:
    case 10:
        v = TXT_ALIGN_BOTTOM, h = TXT_ALIGN_RIGHT;
        break;
    case 4:
    case 9:
        v = TXT_ALIGN_TOP, h = TXT_ALIGN_LEFT;
        break;
    case 5:
        v = TXT_ALIGN_MIDDLE, h = TXT_ALIGN_LEFT;
        break;
    case 7:
    case 12:
        v = TXT_ALIGN_TOP, h = TXT_ALIGN_RIGHT;
        break;
    case 8:
        v = TXT_ALIGN_TOP, h = TXT_ALIGN_CENTRE;
        break;
    case 11:
        v = TXT_ALIGN_MIDDLE, h = TXT_ALIGN_RIGHT;
        break;
    default:
        v = TXT_ALIGN_MIDDLE, h = TXT_ALIGN_CENTRE;
        break;
    }
    SetTextAlignBits(v | h);
}

void CFigAttribs::SetTextAlignForCode(int nCode)
{
    if (nCode < 0 || nCode > 8)
    {
        // Zero sets neither direction, so a code out of range keeps the present alignment.
        SetTextAlignBits(0);
        return;
    }
    static constexpr WORD kV[3] = {TXT_ALIGN_TOP, TXT_ALIGN_MIDDLE, TXT_ALIGN_BOTTOM};
    static constexpr WORD kH[3] = {TXT_ALIGN_LEFT, TXT_ALIGN_CENTRE, TXT_ALIGN_RIGHT};
    // The remainder selects the vertical and the quotient the horizontal alignment: code 5 gives
    // bottom (5 % 3 = 2) and centre (5 / 3 = 1).
    SetTextAlignBits(kV[nCode % 3] | kH[nCode / 3]);
}

CSize CalcLabelTextSize(const CFigStyle* pStyle, const CLineSpacing* pSpacing)
{
    // A size of (0, 0) stands for a missing style, an empty default text and a failed layout
    // alike, so callers cannot tell these apart.
    if (!pStyle || pStyle->m_strDefaultText.IsEmpty()) return CSize(0, 0);
    CTextFormat fmt;
    fmt.m_lf = pStyle->m_attribs.m_font.m_lf;
    if (fmt.m_lf.lfHeight == 0) InitDefaultLogFont(&fmt.m_lf);
    fmt.m_crColor = pStyle->m_attribs.m_crTextColor;
    fmt.m_wAlign =
        (WORD)(pStyle->m_attribs.m_wTextFormat & (kRtfAlignHorzMask | kRtfAlignVertMask));
    // Applied after the font, colour and alignment are filled in, so that the style's own text
    // settings work on top of them.
    if (!pStyle->m_strTextInits.IsEmpty()) fmt.InitFromText(pStyle->m_strTextInits);
    CTextLineTable table;
    if (!table.Build(pStyle->m_strDefaultText, 0, &fmt, nullptr, TRUE, FALSE, pSpacing, 0))
        return CSize(0, 0);
    return table.GetExtent(FALSE);
}

void NotifyLabelAttribsChanged(CZarnDoc* pDoc, CFigure* pLabel)
{
    // The handler is optional; when none is registered the call does nothing.
    if (LabelAttribsChangedFn pfn = ZarnServices().pfnLabelAttribsChanged) pfn(pDoc, pLabel);
}
