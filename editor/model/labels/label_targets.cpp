/*
 * Tests a point against the places where a label of a given size could go, and returns the owner
 * and the label's rectangle. For figures, GetFigLabelZone turns the point into a position,
 * FindFigLabelOwnerAt picks the figure and FindFigLabelTarget rejects positions already taken. For
 * connectors, the flow search tests two rectangles at each end figure, and the lateral search
 * tests strips beside the line through LatLabelZoneTest. The searches walk the document's object
 * list from its head and stop at the first match, so list order decides between overlapping
 * candidates. A separate query tells whether a moving selection carries a flow label along.
 */
#include "editor/geometry/line_seg.h"
#include "editor/geometry/point_array.h"
#include "editor/model/labels/doc_label_targets.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/label_placement.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include <algorithm>

BOOL g_bLabelZoneFeedback = TRUE;

BOOL CanOwnLabel(const CConnector* pCon)
{
    return pCon && !pCon->HasLabel() && !pCon->IsGrouped();
}

// The zone is a ring around the figure that starts at the margin and is as deep as the label's
// size. Positions run clockwise: 1 to 3 above from left to right, 4 to 6 down the right side, 7 to
// 9 below from right to left and 10 to 12 up the left side. Points diagonally off a corner belong
// to no position.
BOOL GetFigLabelZone(const CFigure& fig, CPoint pt, CSize size, int nMargin, int& nPos)
{
    nPos = 0;
    const CRect& f = fig.m_rcBounds;
    CRect inner = f;
    inner.InflateRect(nMargin, nMargin);
    CRect outer = inner;
    outer.InflateRect(size.cx, size.cy);
    if (!outer.PtInRect(pt) || inner.PtInRect(pt)) return FALSE;
    const int l = f.left, t = f.top, r = f.right, b = f.bottom;
    const int cx = (l + r) / 2, cy = (t + b) / 2;
    const int x = pt.x, y = pt.y;
    if (y < t || y > b)
    {
        // Above or below: only over the figure's width, in three slots.
        if (x < l || x > r) return FALSE;
        // A slot is as wide as the label but at most a third of the figure, which keeps the slots
        // from overlapping. With a figure from 0 to 90 and a label 20 wide the slots are 0..19,
        // 35..55 and 71..90, so a point at 25 falls between two of them and fails.
        const int s = std::min<int>(size.cx, (r - l) / 3);
        const int half = s / 2;
        const bool bAbove = y < t;
        if (x >= l && x < l + s)
            nPos = bAbove ? 1 : 9;
        else if (x >= cx - half && x <= cx - half + s)
            nPos = bAbove ? 2 : 8;
        else if (x > r - s && x <= r)
            nPos = bAbove ? 3 : 7;
        return nPos != 0;
    }
    // Level with the figure: right or left of it, in three slots.
    const int s = std::min<int>(size.cy, (b - t) / 3);
    const int top = cy - s / 2;
    const bool bRight = x > r;
    // With a margin of 0 a point on the figure's bottom edge gets this far, because PtInRect
    // leaves out the right and bottom edges.
    if (!bRight && x >= l) return FALSE;
    if (y >= t && y < t + s)
        nPos = bRight ? 4 : 12;
    else if (y >= top && y <= top + s)
        nPos = bRight ? 5 : 11;
    else if (y > b - s && y <= b)
        nPos = bRight ? 6 : 10;
    return nPos != 0;
}

// Tests one connector, with the box and distance checks ahead of the strips on its two sides. The
// out parameters are written only on a hit, so a search can pass the same ones for one connector
// after another.
BOOL LatLabelZoneTest(const CConnector& con, CSize size, int nDistance, int nConsistency, CPoint pt,
                      BOOL bCentreMode, int nMaxDistance, int& nSigned, CRect& rect, WORD& wAlign,
                      CPoint& ptBeside)
{
    const int d = nDistance;
    const int w = size.cx, h = size.cy;
    const CLineSeg seg(con.m_ptEnd1, con.m_ptEnd2);
    // The box of the end points grown by the distance and the label's size
    // (each limited to the maximum distance when one is given).
    const bool bLimited = nMaxDistance >= 0 && !bCentreMode;
    CRect box = con.GetEndsRect();
    // With a distance of 5, a width of 60 and a maximum of 20 the box grows by 25 across instead
    // of 65. A negative maximum means no limit, and centre mode ignores the maximum.
    box.InflateRect(d + (bLimited ? std::min(w, nMaxDistance) : w),
                    d + (bLimited ? std::min(h, nMaxDistance) : h));
    if (pt.x < box.left || pt.x > box.right || pt.y < box.top || pt.y > box.bottom) return FALSE;
    if (bLimited && CalcDistanceToSegment(pt, seg) > nMaxDistance) return FALSE;

    // The strip the label sweeps along the line on one side.
    auto inStrip = [&](int s)
    {
        CRect rc1, rc2;
        WORD w1, w2;
        CPoint p1, p2;
        con.PlaceLatLabel(con.m_ptEnd1, rc1, w1, p1, size, s, nConsistency);
        con.PlaceLatLabel(con.m_ptEnd2, rc2, w2, p2, size, s, nConsistency);
        CPointArray outline;
        // The outline goes round the label's rectangles at the two end points. A failed allocation
        // counts as a miss.
        if (!outline.Allocate(16) || !outline.SetTwoRectOutline(rc1, rc2)) return false;
        return outline.ContainsPoint(pt) != FALSE;
    };
    int s;
    // The positive side is tried first and so wins where the strips overlap. The sign of s then
    // carries the chosen side into the placement and into nSigned.
    if (inStrip(d))
        s = d;
    else if (inStrip(-d))
        s = -d;
    else
        return FALSE;

    CPoint q = pt;
    if (bCentreMode)
    {
        // In centre mode pt is the middle of the label, so the placement starts from the point of
        // its rectangle that faces the line. Adding the full width to the left edge keeps odd
        // sizes exact: a width of 15 at x 100 gives 93 to 108.
        const CRect rcCentred(pt.x - w / 2, pt.y - h / 2, pt.x - w / 2 + w, pt.y - h / 2 + h);
        q = LatLabelFacePoint(rcCentred, seg, s, nConsistency);
    }
    con.PlaceLatLabelNear(q, rect, wAlign, ptBeside, size, s, nConsistency);
    nSigned = s;
    return TRUE;
}

CFigure* FindFigLabelOwnerAt(CZarnDoc& doc, CSize size, int nMargin, CPoint pt, int& nPos)
{
    nPos = 0;
    if (!doc.m_pObjList) return nullptr;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        int nZone = 0;
        if (!GetFigLabelZone(*pFig, pt, size, nMargin, nZone) || !pFig->IsPlainFigure()) continue;
        if (ZarnSettings().SnapToFigLblPrimarySlotOnly && nZone != doc.m_nFigLblPrimarySector)
            continue;
        // The figure's side facing the point must not lie under another
        // object.
        const CPoint ptEdge = pFig->ClipToOutline(-1, pt, nullptr, nullptr, FALSE);
        CDiagramObject* pHit =
            doc.FindObjAt(ptEdge.x, ptEdge.y, 3, FALSE, -1, FALSE, FALSE, nullptr, FALSE);
        if (pHit && pHit != pFig) continue;
        // Set only on acceptance; the zones of figures turned down stay in nZone, so nPos is 0
        // when no figure is found.
        nPos = nZone;
        return pFig;
    }
    return nullptr;
}

BOOL FindFigLabelTarget(CZarnDoc& doc, CSize size, int nMargin, CPoint pt, CFigure*& pOwner,
                        CRect& rect, int& nPos)
{
    pOwner = FindFigLabelOwnerAt(doc, size, nMargin, pt, nPos);
    // A grouped owner or a taken position ends the search; figures further down the list are not
    // tried.
    if (!pOwner || nPos == 0 || pOwner->IsGrouped() || doc.FindFigLabelAt(pOwner, nPos))
    {
        pOwner = nullptr;
        return FALSE;
    }
    // pOwner is already set here, so the return value, not the pointer, tells whether rect can be
    // used.
    return doc.CalcFigLabelRectSpaced(pOwner, size, nPos, rect);
}

BOOL FindFlowLabelTarget(CZarnDoc& doc, CSize size, int nFigGap, int nConGap, CPoint pt,
                         const RECT* pFilter, CFigure*& pFig, CConnector*& pCon, CRect& rect,
                         int& nSide, int& nCode)
{
    pFig = nullptr;
    pCon = nullptr;
    if (!doc.m_pObjList) return FALSE;
    CRect filter;
    if (pFilter)
    {
        // A label can lie outside the boxes of its connector and figure, so the filter grows by
        // the label's size before they are compared with it.
        filter = *pFilter;
        filter.InflateRect(size.cx, size.cy);
    }
    auto meets = [&](const CRect& rc)
    {
        CRect x;
        return x.IntersectRect(&rc, &filter) != FALSE;
    };
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR || pObj->IsGrouped()) continue;
        auto* pC = static_cast<CConnector*>(pObj);
        if (pFilter)
        {
            CRect rcDraw;
            pC->GetDrawRect(rcDraw, 0, 0);
            if (!meets(rcDraw)) continue;
        }
        for (CFigure* pEnd : {pC->m_pFig1, pC->m_pFig2})
        {
            // An end without a figure is skipped, and labels and junctions do not take flow
            // labels.
            if (!pEnd || pEnd->IsLabel() || pEnd->IsJunction()) continue;
            if (pFilter && !meets(pEnd->m_rcBounds)) continue;
            CRect rc1, rc2;
            int nCode1 = 0, nCode2 = 0;
            if (!doc.CalcFlowLabelRects(pC, pEnd, size, nFigGap, nConGap, rc1, rc2, nCode1, nCode2))
                continue;
            const struct
            {
                const CRect& rc;
                int nSide, nCode;
            } sides[] = {{rc1, 1, nCode1}, {rc2, 2, nCode2}};
            for (const auto& s : sides)
            {
                // An occupied side is passed over, and the search goes on with the other side,
                // then with later ends and connectors.
                if (!s.rc.PtInRect(pt) || doc.FindFlowLabelStaple(pC, pEnd, s.nSide)) continue;
                pFig = pEnd;
                pCon = pC;
                rect = s.rc;
                nSide = s.nSide;
                nCode = s.nCode;
                return TRUE;
            }
        }
    }
    return FALSE;
}

CConnector* FindLatLabelConnector(CZarnDoc& doc, CSize size, int nDistance, int nConsistency,
                                  CPoint pt, BOOL bCentreMode, int nMaxDistance, int& nSigned,
                                  CRect& rect, WORD& wAlign, CPoint& ptBeside)
{
    if (!doc.m_pObjList) return nullptr;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        auto* pCon = static_cast<CConnector*>(pObj);
        // Checked before the geometry, so a connector that is grouped or already labelled does not
        // hide a later one under the same point.
        if (!CanOwnLabel(pCon)) continue;
        if (LatLabelZoneTest(*pCon, size, nDistance, nConsistency, pt, bCentreMode, nMaxDistance,
                             nSigned, rect, wAlign, ptBeside))
            return pCon;
    }
    return nullptr;
}

CConnector* FindLatLabelTarget(CZarnDoc& doc, CSize size, int nDistance, int nConsistency,
                               CPoint pt, BOOL bCentreMode, int nMaxDistance, int& nSigned,
                               CRect& rect, WORD& wAlign, CPoint& ptBeside)
{
    CConnector* pCon = FindLatLabelConnector(doc, size, nDistance, nConsistency, pt, bCentreMode,
                                             nMaxDistance, nSigned, rect, wAlign, ptBeside);
    return pCon && !pCon->IsGrouped() ? pCon : nullptr;
}

// The label is carried when its connector and the figures at the connector's ends are in the move
// set. The first flow staple that holds the label decides alone.
BOOL IsFlowLabelCarried(const CZarnDoc& doc, const CFigure* pLabel)
{
    const CObjList* pMoveSet = doc.m_pMoveSet;
    if (!pLabel || !doc.m_pStapleList || !pMoveSet) return FALSE;
    for (POSITION pos = doc.m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (pStaple->m_pFig2 != pLabel || !pStaple->IsFlowLabel()) continue;
        const CConnector* pCon = pStaple->m_pCon;
        if (!pCon || !pMoveSet->Contains(pCon)) return FALSE;
        // An end without a figure does not prevent carrying.
        for (const CFigure* pEnd : {pCon->m_pFig1, pCon->m_pFig2})
            if (pEnd && !pMoveSet->Contains(pEnd)) return FALSE;
        return TRUE;
    }
    return FALSE;
}
