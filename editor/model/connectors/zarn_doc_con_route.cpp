// Orthogonal routing of a connector's first leg (doc_con_route.h).
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/attributes/con_attribs.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/doc_con_route.h"
#include "editor/model/connectors/doc_waypoints.h"
#include "editor/model/objects/figure.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace
{
// Whether the segment runs through the rectangle: it crosses a side or one
// of its ends lies inside.
bool SegmentIntersectsRect(CPoint a, CPoint b, const CRect& rc)
{
    // A segment wholly inside crosses no side, so the ends need a test of their own.
    if (rc.PtInRect(a) || rc.PtInRect(b)) return true;
    POINT out;
    return SegmentCrossesRect(a.x, a.y, b.x, b.y, out, rc) != 0;
}

// A candidate of the given points: the start figure on the first entry,
// the end figure on the last, every connection point id -1.
CWaypointPath MakeCandidate(std::initializer_list<CPoint> pts, CFigure* pStart, CFigure* pEnd)
{
    CWaypointPath path;
    const int n = (int)pts.size();
    int i = 0;
    for (CPoint pt : pts)
    {
        // The id -1 given to each entry stands for attachment at the figure's centre, which is
        // where RouteOrthogonal puts an end that has a figure.
        CFigure* pFig = i == 0 ? pStart : i == n - 1 ? pEnd : nullptr;
        path.AddPoint(pt, pFig, -1, nullptr);
        ++i;
    }
    return path;
}

int RoundToStep(int v, int step)
{
    // Steps of 0 and 1 leave the value as it is.
    if (step >= 2) SnapToGridStep(v, step);
    return v;
}
} // namespace

void ResetBestRoute(CBestRoute& best)
{
    // An empty path with score 0 means no route yet. A candidate must score above 0 to be stored,
    // so the two fields have to be reset together.
    best.path.RemoveAll();
    best.nBestScore = 0;
}

int TakeBestRoute(const CBestRoute& best, CWaypointPath& path)
{
    // With nothing stored the caller's path is left untouched.
    if (best.path.GetCount() == 0) return 0;
    path = best.path;
    return best.nBestScore;
}

CRect GetPageArea(const CZarnDoc& doc)
{
    CRect rc = doc.GetPageRect(0);
    const int w = rc.Width(), h = rc.Height();
    // Stretches the first page over the whole poster, counting fewer than one column or row as
    // one. A page 800 wide with 3 columns grows by 2 * 800 to 2400.
    rc.right += (std::max(doc.GetPosterCols(), 1) - 1) * w;
    rc.bottom += (std::max(doc.GetPosterRows(), 1) - 1) * h;
    return rc;
}

// Distance from a figure's centre to the first detour line on a side: the full width for sides 1
// and 3, the full height otherwise. For a figure 100 wide centred at x = 200 the line on the left
// is x = 100, half a width beyond its side at 150. An end without a figure gets 128.
int GetRouteClearance(const CZarnDoc& doc, const CFigure* pFig, int nSide)
{
    const bool bAcross = nSide == 1 || nSide == 3;
    if (!pFig) return 128;
    int c = bAcross ? pFig->m_rcBounds.Width() : pFig->m_rcBounds.Height();
    if (doc.m_bAlignToGrid) c = RoundToStep(c, bAcross ? doc.m_nSnapX : doc.m_nSnapY);
    return c;
}

// Adds to the three counters without clearing them, so that ScoreRoute can sum over its segments.
// The route's own end figures and junctions don't count as obstacles.
void ScoreSegment(CZarnDoc& doc, CPoint a, CPoint b, const CFigure* pStart, const CFigure* pEnd,
                  BOOL bSkipFlagged, const CPoint* pRouteEnd, int& nCrossings, int& nOverlaps,
                  int& nFigures)
{
    const CLineSeg seg(a, b);
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (bSkipFlagged && pObj->m_bDrag) continue;
        if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            const auto* pCon = static_cast<const CConnector*>(pObj);
            const CPoint e1 = pCon->GetEndPoint(1), e2 = pCon->GetEndPoint(2);
            // The other connector is tested as one straight line between its two ends.
            const CLineSeg line(e1, e2);
            POINT x;
            if (!IntersectSegments(seg, line, x)) continue;
            const CPoint at = x;
            const bool bParallel = (seg.IsVertical() && line.IsVertical()) ||
                                   (seg.IsHorizontal() && line.IsHorizontal());
            const bool bAtRouteEnd = pRouteEnd && at == *pRouteEnd;
            if (bParallel)
            {
                // Meeting at the route's own end is excused, since connectors may share an
                // attachment point. For parallel lines that point must also be an end of the other
                // connector; otherwise the two run over each other.
                if (!(bAtRouteEnd && (at == e1 || at == e2))) ++nOverlaps;
            }
            else if (!bAtRouteEnd)
                ++nCrossings;
        }
        else if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            const auto* pFig = static_cast<const CFigure*>(pObj);
            if (pFig == pStart || pFig == pEnd || pFig->IsJunction()) continue;
            CRect rc = pFig->m_rcBounds;
            // One unit of margin makes a leg running along the figure's side count as well.
            rc.InflateRect(1, 1);
            if (SegmentIntersectsRect(a, b, rc)) ++nFigures;
        }
    }
}

// Returns the worst kind of conflict: 4 for a corner inside an end figure, 3 for figures in the
// way, 2 for overlaps, 1 for crossings, 0 for none. On 4 it stops at once, so the counters then
// cover only the segments before.
int ScoreRoute(CZarnDoc& doc, const CWaypointPath& cand, const CConAttribs& /*attribs*/,
               BOOL bSkipFlagged, int& nCrossings, int& nOverlaps, int& nFigures)
{
    nCrossings = nOverlaps = nFigures = 0;
    const int nSegs = cand.GetSegmentCount();
    if (nSegs == 0) return 0;
    const CPoint ptStart = cand.GetFirstPoint(), ptEnd = cand.GetLastPoint();
    const CFigure* pStart = cand.GetFirstFigure();
    const CFigure* pEnd = cand.GetLastFigure();
    for (int i = 0; i < nSegs; ++i)
    {
        const CPoint a = cand.GetEntry(i)->pt, b = cand.GetEntry(i + 1)->pt;
        // The route's own ends normally lie inside their figures, so they are exempt by position.
        // A single segment has no corners to test.
        if (nSegs > 1)
        {
            if (a != ptStart && pStart && pStart->m_rcBounds.PtInRect(a)) return 4;
            if (b != ptEnd && pEnd && pEnd->m_rcBounds.PtInRect(b)) return 4;
        }
        // Middle segments get no route end, so each contact they have with a connector counts.
        const CPoint* pRouteEnd = i == 0 ? &ptStart : i == nSegs - 1 ? &ptEnd : nullptr;
        ScoreSegment(doc, a, b, pStart, pEnd, bSkipFlagged, pRouteEnd, nCrossings, nOverlaps,
                     nFigures);
    }
    if (nFigures) return 3;
    if (nOverlaps) return 2;
    if (nCrossings) return 1;
    return 0;
}

// Returns 0 when the candidate is a new best and perfect, 2 when it is merely a new best, and 1
// when it is not better or an argument is null.
int EvaluateRoute(CZarnDoc& doc, const CWaypointPath* pCand, const CConAttribs* pAttribs,
                  BOOL bSkipFlagged, CBestRoute& best)
{
    if (!pCand || !pAttribs) return 1;
    int nCrossings = 0, nOverlaps = 0, nFigures = 0;
    const int d = ScoreRoute(doc, *pCand, *pAttribs, bSkipFlagged, nCrossings, nOverlaps, nFigures);
    int e = ROUTE_PERFECT;
    if (ZarnSettings().ShowPage)
    {
        CRect page = GetPageArea(doc);
        page.DeflateRect(16, 16);
        if (pCand->HasPointOutside(page)) e = ROUTE_OFF_PAGE;
    }
    // Starts from the page result. Conflicts of kind 2 to 4 replace it, while plain crossings
    // lower only a route that lies on the page.
    int f = e;
    if (d == 4)
        f = ROUTE_INSIDE_END_FIGURE;
    else if (d == 2 || d == 3)
    {
        if (nFigures)
            f = nOverlaps ? ROUTE_CROSSES_AND_OVERLAPS : ROUTE_CROSSES_FIGURES;
        else
            f = ROUTE_OVERLAPS;
    }
    else if (e == ROUTE_PERFECT && d == 1)
        f = nCrossings <= 10 ? 91 - nCrossings : ROUTE_MANY_CROSSINGS;
    best.nLastScore = f;
    // On a tie the earlier candidate stays, which makes the order in which RouteOrthogonal tries
    // its shapes an order of preference.
    if (best.nBestScore >= f) return 1;
    best.path = *pCand;
    best.nBestScore = f;
    return f == ROUTE_PERFECT ? 0 : 2;
}

// Tries straight or L routes, then Z routes, then U routes, and stops at the first perfect one.
// Failing that, the best candidate goes to pPath. The result is 0 when no candidate scored above
// 0, and pPath is then unchanged.
int RouteOrthogonal(CZarnDoc& doc, CFigure* pStart, CFigure* pEnd, CWaypointPath* pPath,
                    const CConAttribs* pAttribs, BOOL bSkipFlagged, CPoint ptStart, CPoint ptEnd,
                    CBestRoute& best)
{
    if (!pPath || !pAttribs) return 0;
    // A figure's centre takes the place of the given point, so a caller that needs the exact point
    // must pass no figure.
    const CPoint s = pStart ? pStart->GetCenterOfBounds() : ptStart;
    const CPoint e = pEnd ? pEnd->GetCenterOfBounds() : ptEnd;
    ResetBestRoute(best);
    // Evaluates a candidate; true when it is perfect and now in the path.
    auto tryRoute = [&](std::initializer_list<CPoint> pts)
    {
        const CWaypointPath cand = MakeCandidate(pts, pStart, pEnd);
        // Imperfect candidates are not lost here: EvaluateRoute has already kept the best of them
        // in best.
        if (EvaluateRoute(doc, &cand, pAttribs, bSkipFlagged, best) != 0) return false;
        *pPath = cand;
        return true;
    };
    const int dx = std::abs(e.x - s.x), dy = std::abs(e.y - s.y);
    const bool bStraight = s.x == e.x || s.y == e.y;
    if (bStraight)
    {
        if (tryRoute({s, e})) return 1;
    }
    else
    {
        if (tryRoute({s, CPoint(s.x, e.y), e}) || tryRoute({s, CPoint(e.x, s.y), e})) return 1;
        // Z routes: a middle segment stepped out from half way until it
        // leaves the span between the ends.
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            // bVertical means that the middle segment is vertical. The first pass lets it run
            // along the longer of the two distances.
            const bool bVertical = (nPass == 0) == (dy > dx);
            const int a = bVertical ? s.x : s.y, b = bVertical ? e.x : e.y;
            const int nSnap = bVertical ? doc.m_nSnapX : doc.m_nSnapY;
            int m = a + b == 0 ? 0 : b + (a - b) / 2;
            if (doc.m_bAlignToGrid) m = RoundToStep(m, nSnap);
            // A step of 0 would keep testing the same line without end, hence the 16.
            const int step = nSnap ? nSnap : 16;
            const int lo = std::min(a, b), hi = std::max(a, b);
            // The offsets go 0, -step, 2 * step, -3 * step and so on, swapping sides. For ends at
            // 100 and 200 with step 16 the middle is 150 and the lines tried are 150, 134, 182 and
            // 102; 214 is outside the span and ends the loop.
            for (int o = 0;; o = o < 0 ? step - o : -(o + step))
            {
                const int v = m + o;
                // A line level with either end would give one of the L routes already tried, so
                // both limits are excluded.
                if (v <= lo || v >= hi) break;
                if (bVertical ? tryRoute({s, CPoint(v, s.y), CPoint(v, e.y), e})
                              : tryRoute({s, CPoint(s.x, v), CPoint(e.x, v), e}))
                    return 1;
            }
        }
    }
    // U routes: detours around the figures, further out step by step.
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        const bool bVertical = (nPass == 0) == (dy > dx);
        // With both ends level in this direction the legs out and back would lie on top of each
        // other.
        if (bVertical ? s.y == e.y : s.x == e.x) continue;
        const int nSnap = bVertical ? doc.m_nSnapX : doc.m_nSnapY;
        // The near line is on the side of the smaller centre coordinate.
        const bool bStartFirst = bVertical ? s.x <= e.x : s.y <= e.y;
        const CFigure* pNear = bStartFirst ? pStart : pEnd;
        const CFigure* pFar = bStartFirst ? pEnd : pStart;
        const CPoint ptNear = bStartFirst ? s : e, ptFar = bStartFirst ? e : s;
        auto lineAndStep = [&](const CFigure* pFig, int nSide, int& nStep)
        {
            int c = GetRouteClearance(doc, pFig, nSide);
            // A figure without extent still needs a distance, or its detours would all fall on its
            // centre.
            if (c == 0)
                c = nStep = 16;
            else
                nStep = c / 2;
            if (doc.m_bAlignToGrid)
            {
                nStep = RoundToStep(nStep, nSnap);
                // Rounding may bring a small step down to 0, which would repeat the same line; at
                // least one grid unit is kept.
                nStep = std::max(nStep, nSnap);
            }
            return c;
        };
        int nNearStep = 0, nFarStep = 0;
        const int nNear =
            (bVertical ? ptNear.x : ptNear.y) - lineAndStep(pNear, bVertical ? 1 : 0, nNearStep);
        const int nFar =
            (bVertical ? ptFar.x : ptFar.y) + lineAndStep(pFar, bVertical ? 3 : 2, nFarStep);
        // Ten lines, five on each side in turn, each pair one step further out. Vertical lines
        // begin on the far side, horizontal ones on the near side. With nFar = 300 and nFarStep =
        // 50 the far lines are 300, 350, 400, 450 and 500.
        for (int k = 0; k < 10; ++k)
        {
            int v;
            if (bVertical)
                v = k % 2 == 0 ? nFar + (k / 2) * nFarStep : nNear - (k / 2) * nNearStep;
            else
                v = k % 2 == 0 ? nNear - (k / 2) * nNearStep : nFar + (k / 2) * nFarStep;
            if (bVertical ? tryRoute({s, CPoint(v, s.y), CPoint(v, e.y), e})
                          : tryRoute({s, CPoint(s.x, v), CPoint(e.x, v), e}))
                return 1;
        }
    }
    TakeBestRoute(best, *pPath);
    return best.nBestScore > 0 ? 1 : 0;
}

namespace
{
bool IsFreeEntry(const WaypointEntry& e)
{
    return e.pFig == nullptr && e.pCon == nullptr;
}

// Lines up the corner entry with the cursor so that the new leg runs along
// an axis: the legs alternate from the first, which is horizontal when
// entries 0 and 1 share y.
void AlignCorner(CWaypointPath& path, int nCorner, int nFixed, CPoint pt)
{
    const WaypointEntry* p0 = path.GetEntry(0);
    const WaypointEntry* p1 = path.GetEntry(1);
    const WaypointEntry* c = path.GetEntry(nCorner);
    if (!p0 || !p1 || !c) return;
    const bool bFirstHorizontal = p0->pt.y == p1->pt.y;
    CPoint at = c->pt;
    // The new leg has number nFixed, so an odd number runs like the first leg. With entries (0, 0)
    // and (50, 0), nFixed = 2 and the cursor at (60, 40), the corner slides to (60, 0): the first
    // leg stays horizontal and the new one is vertical.
    if ((nFixed % 2 == 1) == bFirstHorizontal)
        at.y = pt.y;
    else
        at.x = pt.x;
    // GetEntry counts from 0 but SetEntry from 1, hence the + 1.
    path.SetEntry(nCorner + 1, at.x, at.y, c->pFig, c->nConPtId, c->pCon);
}
} // namespace

// Builds out afresh from src on each call. The first nFixed entries are the settled ones; what
// follows is the rubber part that moves with the cursor. The first leg may be rerouted as a whole,
// while later legs only shift the corner before the cursor.
void TrackConnectorPoint(CZarnDoc& doc, const CWaypointPath& src, CWaypointPath& out,
                         BOOL bFirstLeg, CPoint pt, int nFixed, int nMinStep,
                         const CConAttribs& attribs, BOOL bReroute, int /*nTol*/, CFigure* pFig,
                         int nConPtId, CConnector* pCon, BOOL bAlt, CBestRoute& best)
{
    out = src;
    if (nFixed < 1 || src.GetCount() < nFixed) return;
    const bool bOrtho = (attribs.m_dwBehavior[0] & BC1_ASSIST) || bAlt;
    const WaypointEntry& last = *src.GetEntry(nFixed - 1);
    const bool bNearFreeLast = IsFreeEntry(last) && CalcDistanceRounded(pt, last.pt) < nMinStep;
    if (src.GetCount() == nFixed)
    {
        // Over a figure, only a return to the start figure with nothing else fixed is refused. Off
        // figures, the cursor must first move nMinStep away from a free last point.
        if (pFig ? nFixed == 1 && pFig == src.GetFirstFigure() : bNearFreeLast) return;
        if (bOrtho && nFixed > 1) AlignCorner(out, nFixed - 1, nFixed, pt);
        out.AddPoint(pt, pFig, nConPtId, pCon);
        return;
    }
    // The rubber point exists.
    auto dropRubber = [&]
    {
        while (out.GetCount() > nFixed)
            out.RemoveAt(out.GetCount() - 1);
    };
    if (pFig)
    {
        if (nFixed == 1 && pFig == src.GetFirstFigure())
        {
            dropRubber();
            return;
        }
        // The second leg would lead straight back to the point where the connector starts, so the
        // end is left free. The id -2 is exempt because it names no particular connection point.
        if (nFixed == 2 && pFig == src.GetFirstFigure() && nConPtId == src.GetFirstConPtId() &&
            nConPtId != -2)
        {
            pFig = nullptr;
            nConPtId = -1;
        }
    }
    else if (bNearFreeLast)
    {
        dropRubber();
        return;
    }
    if (bOrtho && bFirstLeg)
    {
        // The route already ends on this figure, so the copy made at the top is kept.
        if (pFig && pFig == src.GetLastFigure()) return;
        // The route runs from the start's attach point (its figure's centre
        // when it is attached there) to the cursor's; the start entry and
        // the cursor's entry are kept as they are.
        const WaypointEntry first = *src.GetEntry(0);
        // Only an end at the centre hands its figure to the router, which would otherwise move an
        // end at a connection point to the centre.
        CFigure* pStart = first.pFig && first.nConPtId == -1 ? first.pFig : nullptr;
        CFigure* pEnd = pFig && nConPtId == -1 ? pFig : nullptr;
        CWaypointPath route;
        if (RouteOrthogonal(doc, pStart, pEnd, &route, &attribs, bReroute, GetAttachPoint(src, 0),
                            pt, best) &&
            route.GetCount() >= 2)
        {
            out = route;
            // The router wrote its own first entry with id -1; the original attachment is put
            // back.
            out.SetEntry(1, first.pt.x, first.pt.y, first.pFig, first.nConPtId, first.pCon);
        }
        else
        {
            dropRubber();
            out.AddPoint(pt, pFig, nConPtId, pCon);
        }
        // SetEntry counts from 1, so GetCount() addresses the last entry. It takes the cursor's
        // own point and attachment in place of the router's.
        out.SetEntry(out.GetCount(), pt.x, pt.y, pFig, nConPtId, pCon);
        return;
    }
    if (bOrtho && out.GetCount() >= 2)
    {
        const int nCorner = out.GetCount() - 2;
        AlignCorner(out, nCorner, nFixed, pt);
        // If the aligned corner falls on the target figure, the last leg would lie inside it, so
        // the end stays free at the cursor.
        if (pFig && pFig->HitTest(out.GetEntry(nCorner)->pt))
        {
            pFig = nullptr;
            nConPtId = -1;
        }
    }
    out.SetEntry(out.GetCount(), pt.x, pt.y, pFig, nConPtId, pCon);
}
