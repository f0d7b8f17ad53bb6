// Which object lies under a point: the document's hit tests walk the object
// list from the front (tail) so that the frontmost object wins. Also the
// connector nearest to a point and the bounding rectangle of a set of
// objects.
#include "editor/geometry/line_seg.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// FindFigAt and FindObjAt pass over a figure with this style flag when nTol is not 0; an exact
// test with nTol 0 still reaches it.
constexpr DWORD kNoHitWithTolerance = 0x80000;
constexpr DWORD kHiddenObject = 0x40000000;

// The area is a square, not a circle: with nDist 6 a point 6 off on both axes is near, although it
// is more than 8 away.
bool IsNear(CPoint a, CPoint b, int nDist)
{
    return std::abs(a.x - b.x) <= nDist && std::abs(a.y - b.y) <= nDist;
}

// A connector of another shape is hit along the polyline of its chain.
BOOL HitChainPath(CZarnDoc& doc, CConnector* pCon, CPoint pt, int nTol, CPoint* pHit)
{
    CWaypointPath path;
    doc.GetConChainPath(path, pCon);
    // Half the tolerance or half the line width rounded up, whichever is larger, so a thick line
    // is hit across its whole width: nTol 6 and width 9 give max(3, 5) = 5.
    const int tol = std::max(nTol / 2, (pCon->m_attribs.m_nLineWidth + 1) / 2);
    for (int i = 0; i + 1 < path.GetCount(); ++i)
    {
        CPoint a = path.GetEntry(i)->pt, b = path.GetEntry(i + 1)->pt;
        POINT nearest;
        if (IsPointNearSegment(pt.x, pt.y, a.x, a.y, b.x, b.y, tol, &nearest))
        {
            // The first segment within tolerance wins, even if a later one is nearer; on a miss
            // *pHit is left alone.
            if (pHit) *pHit = nearest;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL HitCon(CZarnDoc& doc, CConnector* pCon, CPoint pt, int nTol, CPoint* pHit)
{
    // A straight connector gets the full nTol in its own test, while the chain test halves it.
    return pCon->IsStraight() ? pCon->HitTest(pt, nTol, pHit)
                              : HitChainPath(doc, pCon, pt, nTol, pHit);
}

// The distance from a point to a polyline, 32767 and more for none.
double DistToPolyline(const CPoint* pts, int n, CPoint pt)
{
    // With fewer than two points this start value is returned, which FindNearestCon rejects
    // because its own limit is 32767.
    double best = 1e9;
    for (int i = 0; i + 1 < n; ++i)
        best = std::min(best, (double)CalcDistanceToSegment(pt, CLineSeg(pts[i], pts[i + 1])));
    return best;
}
} // namespace

CFigure* CZarnDoc::FindFigAt(int x, int y, int nTol, BOOL bSkipDragged, BOOL bSkipMoving,
                             const CDiagramObject* pSkip, int nStyleFilter, BOOL bFeedbackRect,
                             BOOL bSkipBoxes)
{
    for (POSITION pos = m_pObjList ? m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CFigure* pFig = AsFig(m_pObjList->GetPrevObj(pos));
        if (!pFig || pFig == pSkip) continue;
        // The filter binds labels and junctions only: with nStyleFilter 5 a label of style 3 is
        // skipped, but an ordinary figure of style 3 is still tested. -1 turns it off.
        if (nStyleFilter != -1 && (pFig->IsLabel() || pFig->IsJunction()) &&
            pFig->m_nStyle != nStyleFilter)
            continue;
        if ((bSkipDragged && pFig->m_bDrag) || (bSkipMoving && pFig->m_bInMoveSet)) continue;
        if (nTol != 0 && (pFig->TestStyleFlags(kNoHitWithTolerance, 0) ||
                          (pFig->IsLabel() && pFig->HasStaple())))
            continue;
        if (pFig->HitTest(CPoint(x, y), nTol, bFeedbackRect, bSkipBoxes)) return pFig;
    }
    return nullptr;
}

// The first object hit from the front decides, but a hit connector may hand the result to its
// label, a figure of its chain or a junction at its end. A figure hit directly returns without
// writing *pHit.
CDiagramObject* CZarnDoc::FindObjAt(int x, int y, int nTol, BOOL bSkipDragged, int nStyleFilter,
                                    BOOL bFeedbackRect, BOOL bSkipBoxes, CPoint* pHit,
                                    BOOL bConEnds)
{
    const CPoint pt(x, y);
    for (POSITION pos = m_pObjList ? m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
        if (bSkipDragged && pObj->m_bDrag) continue;
        if (CFigure* pFig = AsFig(pObj))
        {
            if (nStyleFilter != -1 && (pFig->IsLabel() || pFig->IsJunction()) &&
                pFig->m_nStyle != nStyleFilter)
                continue;
            // A stapled label is passed over here when there is a tolerance, but the label of a
            // straight connector can still be returned below once its connector is hit.
            if (nTol != 0 && (pFig->TestStyleFlags(kNoHitWithTolerance, 0) ||
                              (pFig->IsLabel() && pFig->HasStaple())))
                continue;
            if (pFig->HitTest(pt, nTol, bFeedbackRect, bSkipBoxes)) return pFig;
            continue;
        }
        CConnector* pCon = AsCon(pObj);
        // Any style filter rules out all connectors.
        if (!pCon || nStyleFilter != -1) continue;

        bool bHit = false;
        // Set once the point is near an end. The end rule then replaces the line test; otherwise
        // an end that belongs to its figure would still be hit through the line beside it.
        bool bDecided = false;
        if (bConEnds)
            for (int nEnd : {1, 2})
            {
                CPoint ptEnd = pCon->GetEndPoint(nEnd);
                // Ends catch at twice the tolerance: nTol 3 accepts up to 6 on each axis, nTol 0
                // only the exact point.
                if (!IsNear(pt, ptEnd, 2 * nTol)) continue;
                bDecided = true;
                CFigure* pEndFig = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
                int nConPt = nEnd == 1 ? pCon->m_nConPtId1 : pCon->m_nConPtId2;
                // The end of a connector at an ordinary figure's reference
                // point belongs to that figure.
                if (!(pEndFig && !pEndFig->IsJunction() && nConPt == -1))
                {
                    bHit = true;
                    if (pHit) *pHit = ptEnd;
                }
                // End 1 has precedence: on a connector so short that both ends are near, end 2 is
                // not looked at.
                break;
            }
        if (!bDecided) bHit = HitCon(*this, pCon, pt, nTol, pHit) != 0;
        if (!bHit) continue;

        if (pCon->IsStraight())
        {
            CFigure* pLabel = pCon->GetConOrLatLabel();
            if (pLabel && pLabel->HitTest(pt, nTol, bFeedbackRect, bSkipBoxes)) return pLabel;
        }
        else
        {
            CWaypointPath path;
            GetConChainPath(path, pCon);
            for (int i = 0; i < path.GetCount(); ++i)
                if (CFigure* pFig = path.GetEntry(i)->pFig)
                    if (pFig->HitTest(pt, nTol, bFeedbackRect, bSkipBoxes)) return pFig;
        }
        for (CFigure* pEndFig : {pCon->m_pFig1, pCon->m_pFig2})
            if (pEndFig && pEndFig->IsJunction() &&
                pEndFig->HitTest(pt, nTol, bFeedbackRect, bSkipBoxes))
                return pEndFig;
        return pCon;
    }
    return nullptr;
}

// Applies neither the end rule nor the label and junction preference of FindObjAt, so the
// connector itself is the result even at its ends.
CConnector* CZarnDoc::FindConAt(int x, int y, int nTol, BOOL bSkipDragged, CPoint* pHit)
{
    for (POSITION pos = m_pObjList ? m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CConnector* pCon = AsCon(m_pObjList->GetPrevObj(pos));
        if (!pCon || (bSkipDragged && pCon->m_bDrag)) continue;
        if (HitCon(*this, pCon, CPoint(x, y), nTol, pHit)) return pCon;
    }
    return nullptr;
}

// Looks through the selection only. nEnd is 1 or 2 exactly when a connector is returned, and 0
// otherwise.
CConnector* CZarnDoc::FindSelectedConEndAt(int x, int y, int& nEnd, int nTol)
{
    nEnd = 0;
    for (POSITION pos = m_pSelList ? m_pSelList->GetTailPosition() : nullptr; pos;)
    {
        CConnector* pCon = AsCon(m_pSelList->GetPrevObj(pos));
        if (!pCon) continue;
        int n = pCon->HitTestEndGrip(CPoint(x, y), nTol);
        if (n == 1 || n == 2)
        {
            nEnd = n;
            return pCon;
        }
    }
    return nullptr;
}

// Finds an end attached to an ordinary figure; loose ends and ends at junctions do not count. On 1
// both outputs are set, on 0 both are null. Which end matched is not reported.
int CZarnDoc::FindConEndAt(int x, int y, int nTol, CFigure*& pFig, CConnector*& pCon)
{
    pFig = nullptr;
    pCon = nullptr;
    for (POSITION pos = m_pObjList ? m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CConnector* p = AsCon(m_pObjList->GetPrevObj(pos));
        if (!p) continue;
        for (int nEnd : {1, 2})
        {
            CFigure* pEndFig = nEnd == 1 ? p->m_pFig1 : p->m_pFig2;
            if (pEndFig && !pEndFig->IsJunction() &&
                IsNear(CPoint(x, y), p->GetEndPoint(nEnd), 2 * nTol))
            {
                pFig = pEndFig;
                pCon = p;
                return 1;
            }
        }
    }
    return 0;
}

CConnector* CZarnDoc::FindNearestCon(int x, int y)
{
    CConnector* pBest = nullptr;
    // Acts as a limit too: a connector 32767 or more away is not returned. The strict comparison
    // below lets the frontmost connector win a tie.
    double best = 32767;
    const CPoint pt(x, y);
    for (POSITION pos = m_pObjList ? m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CConnector* pCon = AsCon(m_pObjList->GetPrevObj(pos));
        if (!pCon) continue;
        double d;
        if (pCon->IsStraight())
            d = CalcDistanceToSegment(pt, CLineSeg(pCon->m_ptEnd1, pCon->m_ptEnd2));
        else
        {
            CWaypointPath path;
            GetConChainPath(path, pCon);
            // Sized by the path's own limit, so the copy below relies on GetCount staying within
            // kMaxEntries.
            CPoint pts[CWaypointPath::kMaxEntries];
            for (int i = 0; i < path.GetCount(); ++i)
                pts[i] = path.GetEntry(i)->pt;
            d = DistToPolyline(pts, path.GetCount(), pt);
        }
        if (d < best)
        {
            best = d;
            pBest = pCon;
        }
    }
    return pBest;
}

CRect CZarnDoc::GetObjSetRect(int nMode, int nDrawMode, int nExtra, CObjList* pList,
                              BOOL bSkipHidden)
{
    CRect result(0, 0, 0, 0);
    // Mode 1 uses the selection whatever list was passed. In other modes a null list stands for
    // the whole document, and mode 2 then keeps only marked objects.
    if (nMode == 1)
        pList = m_pSelList;
    else if (!pList)
        pList = m_pObjList;
    bool bAny = false;
    for (POSITION pos = pList ? pList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = pList->GetNextObj(pos);
        const int nKind = pObj->GetKind();
        if (nKind != OBJKIND_FIGURE && nKind != OBJKIND_CONNECTOR)
        {
            DiagLog("STAT  GetObjSetRect unk type=%d\n", nKind);
            continue;
        }
        if (bSkipHidden && pObj->TestStyleFlags(kHiddenObject, 0)) continue;
        if ((nMode == 1 && !pObj->IsSelected()) || (nMode == 2 && !pObj->IsMarked())) continue;
        CRect rect;
        pObj->GetDrawRect(rect, nDrawMode, nExtra);
        // The first rectangle is taken as it is. Merging it with the zero start value would
        // stretch the result to the origin: 100,100-200,150 would become 0,0-200,150.
        if (!bAny)
            result = rect;
        else
        {
            // Merged by hand because CRect::UnionRect ignores empty rectangles, and one of zero
            // height or width must still count here.
            result.left = std::min(result.left, rect.left);
            result.top = std::min(result.top, rect.top);
            result.right = std::max(result.right, rect.right);
            result.bottom = std::max(result.bottom, rect.bottom);
        }
        bAny = true;
    }
    // These two modes get a margin of 1 on each side, so 10,10-50,30 becomes 9,9-51,31; a result
    // without area, such as that of an empty set, stays as it is.
    if ((nDrawMode == 1 || nDrawMode == 2) && result.Width() > 0 && result.Height() > 0)
        result.InflateRect(1, 1);
    return result;
}
