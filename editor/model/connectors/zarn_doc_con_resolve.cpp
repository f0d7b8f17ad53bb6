// Where a connector end placed at a point attaches (doc_con_resolve.h).
#include "editor/geometry/line_seg.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/doc_con_resolve.h"
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// Bit of behavior word 0, read by IsOutlineAttach. A figure carrying it takes an end where it was
// clicked, even when the keys don't ask for the click point.
constexpr DWORD kAttachAtOutline = 0x8000000;
// Behavior word 2: ends are pulled onto the figure's middle line.
constexpr DWORD kAttachMiddleLine = 0x4;

bool HasNoCenterConnect(const CFigure& fig)
{
    return (fig.m_attribs.m_dwBehavior[0] & BF1_NO_CENTER_CONNECT) != 0;
}

// The front-most figure at the point with no tolerance that takes
// connectors, by the style filter; flagged figures skipped on request.
CFigure* FindTargetFigAt(CZarnDoc& doc, CPoint pt, BOOL bSkipFlagged, int nStyleFilter)
{
    // Runs from the tail of the list to its head, so the first figure that passes the tests is the
    // one in front.
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CFigure* pFig = AsFig(doc.m_pObjList->GetPrevObj(pos));
        if (!pFig || (bSkipFlagged && pFig->m_bDrag)) continue;
        if (pFig->TestStyleFlags(BF1_NO_CONNECT, 0)) continue;
        // The filter holds back just labels and junctions of another style. Other figures pass
        // whatever their style, and -1 switches the filter off.
        if (nStyleFilter != -1 && (pFig->IsLabel() || pFig->IsJunction()) &&
            pFig->m_nStyle != nStyleFilter)
            continue;
        if (pFig->HitTest(pt, 0, FALSE, FALSE)) return pFig;
    }
    return nullptr;
}

// The end on a figure where no connection point was hit and the end goes
// where the figure was clicked: near the centre exactly there, else the
// click snapped to the centre lines, sides and outline (or the grid), with
// the previous point's alignment kept.
CPoint ClickPointOnFigure(CZarnDoc& doc, CFigure& fig, CPoint a, int nTol, const POINT* pPrev,
                          BOOL bOutline, int* pnConPtId)
{
    const CPoint c = fig.GetCenterOfBounds();
    // bOutline opens the centre even on a figure that refuses centre connections. The id -2 marks
    // an end that sits on the figure but at no connection point.
    if ((!HasNoCenterConnect(fig) || bOutline) && fig.IsPointNearCenter(a, nTol))
    {
        if (pnConPtId) *pnConPtId = -2;
        return c;
    }
    CPoint r = a;
    int nId = -2;
    std::vector<POINT> room(kMaxOutlinePoints + 1);
    int n = 0;
    const BOOL bPoly = fig.GetOutlinePolygon(n, room.data());
    const CRect& b = fig.m_rcBounds;
    if (!doc.m_bAlignToGrid)
    {
        POINT q = a;
        bool bAligned = false, bFixX = false;
        if (pPrev)
        {
            bAligned = SnapSegmentToAxis(pPrev->x, pPrev->y, a.x, a.y, q, nTol) != 0;
            bFixX = std::abs(pPrev->x - a.x) < std::abs(pPrev->y - a.y);
        }
        // Each snap tests the value left by the one before, so a side wins over a centre line.
        // With c.x = 100, b.left = 95 and nTol = 10, a click at x = 102 goes to 100 and then to
        // 95.
        if (std::abs(r.x - c.x) < nTol) r.x = c.x;
        if (std::abs(r.y - c.y) < nTol) r.y = c.y;
        if (std::abs(r.x - b.left) < nTol) r.x = b.left;
        // right and bottom lie one unit outside the bounds, hence the - 1 for the last unit
        // inside.
        if (std::abs(r.x - (b.right - 1)) < nTol) r.x = b.right - 1;
        if (std::abs(r.y - b.top) < nTol) r.y = b.top;
        if (std::abs(r.y - (b.bottom - 1)) < nTol) r.y = b.bottom - 1;
        if (bPoly && n > 4)
        {
            POINT nearest = r;
            if (DistanceToPolyline(n, room.data(), r, &nearest) <= nTol) r = nearest;
        }
        // Applied after the other snaps so that they can't bend the segment from pPrev. Only the
        // coordinate shared with pPrev is restored: from (100, 20) to (103, 90) the x distance 3
        // is below 70, so x is held and y keeps its snap.
        if (bAligned)
        {
            if (bFixX)
                r.x = q.x;
            else
                r.y = q.y;
        }
    }
    else
    {
        // SnapPoint needs a polyline, so the bounds stand in as a closed box with the first corner
        // repeated as the fifth point.
        if (!bPoly || n < 3)
        {
            const POINT box[5] = {{b.left, b.top},
                                  {b.right - 1, b.top},
                                  {b.right - 1, b.bottom - 1},
                                  {b.left, b.bottom - 1},
                                  {b.left, b.top}};
            std::copy(box, box + 5, room.begin());
            n = 5;
        }
        POINT p = r;
        SnapPoint(p, doc.m_nSnapX, doc.m_nSnapY, &doc.m_rectWorkspace, doc.m_nSnapGuideCount,
                  doc.m_ptSnapGuides, pPrev, n, room.data(), 1);
        r = p;
        // The snapped point may have landed on a connection point. Its id then replaces -2 and its
        // exact position is used.
        const int nFound = FindConPtAt(fig, r, 1, FALSE);
        if (nFound != -1)
        {
            nId = nFound;
            r = fig.GetConPtPos(nFound);
        }
    }
    // Comes last and so overrides the snaps above. A figure 40 wide and 100 tall centred at (60,
    // 80) turns (45, 30) into (60, 30); a square one has its y replaced.
    if (fig.m_attribs.m_dwBehavior[1] & kAttachMiddleLine)
    {
        if (b.Width() < b.Height())
            r.x = c.x;
        else
            r.y = c.y;
    }
    if (pnConPtId) *pnConPtId = nId;
    return r;
}
} // namespace

// Mode 2 counts as 1, and Shift swaps the meaning of modes 1 and 3. Both results can be true at
// once, as with mode 3 and Ctrl; ResolveConnectorEnd then still looks for an object at the click
// but skips its second search at the snapped point.
CAttachKeys AttachKeysFor(int nAttachMode, bool bShift, bool bCtrl)
{
    if (nAttachMode == 2) nAttachMode = 1;
    CAttachKeys keys;
    keys.bClickPoint = (nAttachMode == 3 && !bShift) || (nAttachMode == 1 && bShift);
    keys.bSuppressed = nAttachMode == 0 || bCtrl;
    return keys;
}

BOOL IsOutlineAttach(const CFigure& fig)
{
    // A bracket symbol with an opaque fill doesn't qualify here and depends on the behavior bit
    // alone.
    if (fig.HasBracketSymbol() && !(fig.HasFillArea() && fig.IsOpaque())) return TRUE;
    return (fig.m_attribs.m_dwBehavior[0] & kAttachAtOutline) != 0;
}

// No closing segment is added, so a closed outline must repeat its first point. With null points
// or fewer than four the huge start value is returned and *pNearest stays untouched, which is why
// callers preset it.
double DistanceToPolyline(int nCount, const POINT* pts, POINT pt, POINT* pNearest)
{
    double best = 2147483647.0;
    if (!pts || nCount < 4) return best;
    for (int i = 0; i + 1 < nCount; ++i)
    {
        const CPoint foot =
            NearestPointOnLine(pt.x, pt.y, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, true);
        const double d = std::hypot((double)foot.x - pt.x, (double)foot.y - pt.y);
        if (d < best)
        {
            best = d;
            if (pNearest) *pNearest = foot;
        }
        // Ends at the first segment closer than 3 units. For distances 12, 2.2 and 0 in that order
        // the result is 2.2, and the last segment isn't measured.
        if (best < 3.0) break;
    }
    return best;
}

// Searches at the raw point within nTol first, then at the snapped point with no tolerance.
// *pnConPtId becomes a connection point's id, -2 for a clicked place, or -1 for a centre or a free
// end. *ppCon is written only when a connector is taken, and the other two stay as passed in when
// the first search is skipped, so the caller must initialise all three.
void ResolveConnectorEnd(CZarnDoc& doc, int x, int y, CPoint& ptOut, BOOL bSkipFlagged,
                         BOOL bNoConnectors, int nStyleFilter, CFigure** ppFig, int* pnConPtId,
                         CConnector** ppCon, int nTol, const POINT* pPrev, const CAttachKeys& keys)
{
    CPoint a(x, y);
    POINT snapped = a;
    DocSnapPoint(doc, snapped, pPrev);
    const CPoint s = snapped;
    const BOOL bT = keys.bClickPoint;
    const BOOL bN = keys.bSuppressed;

    if (!bN || bT)
    {
        // The second pass is reached only when the first found a figure but neither a connection
        // point nor a clicked place. It clears the results, searches again and accepts the
        // figure's centre. A break in either pass leads to the free end below.
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            if (ppFig) *ppFig = nullptr;
            if (pnConPtId) *pnConPtId = -1;
            CPoint hit = a;
            CDiagramObject* pObj = doc.FindObjAt(a.x, a.y, nTol, bSkipFlagged, nStyleFilter,
                                                 nPass == 1, FALSE, &hit, TRUE);
            if (!pObj) break;
            if (CConnector* pCon = AsCon(pObj))
            {
                if (pnConPtId)
                    for (int nEnd : {1, 2})
                    {
                        CFigure* pEndFig = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
                        const int nEndPt = nEnd == 1 ? pCon->m_nConPtId1 : pCon->m_nConPtId2;
                        // A hit exactly on an attached end of another connector takes over that
                        // end's figure and point instead of joining the connector. Ends with id -1
                        // are passed over.
                        if (hit == pCon->GetEndPoint(nEnd) && pEndFig && nEndPt != -1)
                        {
                            if (ppFig) *ppFig = pEndFig;
                            *pnConPtId = nEndPt;
                            ptOut = hit;
                            return;
                        }
                    }
                if (bNoConnectors || !ppCon || pCon->IsGrouped()) break;
                *ppCon = pCon;
                // On an axis-parallel connector the snapped point is preferred, provided the same
                // connector is found there too; otherwise the plain hit stands.
                if ((pCon->IsVertical() || pCon->IsHorizontal()) && s != a)
                {
                    CPoint atSnap = s;
                    if (doc.FindConAt(s.x, s.y, nTol, bSkipFlagged, &atSnap) == pCon)
                    {
                        ptOut = atSnap;
                        return;
                    }
                }
                ptOut = hit;
                return;
            }
            CFigure* pFig = AsFig(pObj);
            if (!pFig || !ppFig) break;
            *ppFig = pFig;
            const BOOL bOutline = IsOutlineAttach(*pFig);
            // With no visible fill to hold the end, the point is moved to the symbol's outline.
            // This changes a, so the lookups below use the moved point.
            if ((!pFig->HasFillArea() || pFig->IsFillTransparent()) && (bT || bOutline))
                pFig->SnapToSymbolOutline(a);
            if (pnConPtId && doc.m_bEnableConPts && !pFig->IsJunction())
            {
                const BOOL bNearest = !bT && HasNoCenterConnect(*pFig) && !bOutline;
                const int nId = FindConPtAt(*pFig, a, nTol, bNearest);
                *pnConPtId = nId;
                if (nId != -1)
                {
                    ptOut = pFig->GetConPtPos(nId);
                    return;
                }
                if (bT || bOutline)
                {
                    ptOut = ClickPointOnFigure(doc, *pFig, a, nTol, pPrev, bOutline, pnConPtId);
                    return;
                }
            }
            else if (pnConPtId && (bT || bOutline) && !pFig->IsJunction())
            {
                *pnConPtId = -2;
                // With connection points switched off the click is taken as it is, without the
                // snapping of ClickPointOnFigure.
                ptOut = a;
                return;
            }
            if (nPass == 1)
            {
                ptOut = pFig->GetCenterOfBounds();
                return;
            }
        }
    }

    // A free end: the snapped point, which may have moved onto a connector
    // or a figure.
    ptOut = s;
    // If snapping moved nothing, this place has already been searched; suppressed attachment
    // leaves the end free at the snapped point.
    if (s == a || bN) return;
    a = s;
    if (!bNoConnectors)
    {
        CPoint hit = s;
        CConnector* pCon =
            AsCon(doc.FindObjAt(s.x, s.y, 0, bSkipFlagged, nStyleFilter, FALSE, FALSE, &hit, TRUE));
        if (pCon && !pCon->IsGrouped())
        {
            if (ppCon) *ppCon = pCon;
            ptOut = hit;
            return;
        }
    }
    // In click-point mode a snapped end that merely lands on a figure stays free.
    if (bT || !ppFig || (pnConPtId && *pnConPtId == -2)) return;
    CFigure* pFig = FindTargetFigAt(doc, s, bSkipFlagged, nStyleFilter);
    if (!pFig) return;
    *ppFig = pFig;
    if (pnConPtId && doc.m_bEnableConPts)
    {
        const BOOL bNearest = HasNoCenterConnect(*pFig) && !IsOutlineAttach(*pFig);
        const int nId = FindConPtAt(*pFig, s, 0, bNearest);
        if (nId != -1)
        {
            *pnConPtId = nId;
            ptOut = pFig->GetConPtPos(nId);
            return;
        }
    }
    // No connection point was hit, so the end goes to the centre and the id keeps the -1 set by
    // the first search.
    ptOut = pFig->GetCenterOfBounds();
}
