// The document's connector chains: the connectors joined through
// pass-through junctions, their points as one path, the chain's shaped path
// and the part of it that belongs to one connector (labels are placed
// along that part).
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/connector_path.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/attributes/uml_kind.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>

namespace
{
// Any nEnd but 1 reads end 2, here and in the three helpers below, so callers must pass 1 or 2; 3
// - nEnd gives the opposite end.
CFigure* EndFig(const CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
}

int EndConPt(const CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_nConPtId1 : pCon->m_nConPtId2;
}

CPoint EndPt(const CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_ptEnd1 : pCon->m_ptEnd2;
}

BOOL EndSuppressed(const CConnector* pCon, int nEnd)
{
    return nEnd == 1 ? pCon->m_bSuppressEnd1 : pCon->m_bSuppressEnd2;
}

// The end of pNext that meets the junction where the walk came from.
int EndAt(const CConnector* pNext, const CFigure* pJunction)
{
    // Answers 2 without checking it, so pNext must be known to meet the junction; with both ends
    // there the answer is 1.
    return pNext->m_pFig1 == pJunction ? 1 : 2;
}

bool IsAnchorStyle(CZarnDoc* pDoc, int nStyle)
{
    CConStylesLibrary* pStyles = pDoc ? pDoc->GetConStyles() : nullptr;
    // A negative style number means no lookup, and a connector without a style is never an anchor.
    CConStyle* pStyle = pStyles && nStyle >= 0 ? pStyles->GetConStyle(nStyle) : nullptr;
    return pStyle && pStyle->GetUmlKind() == kUmlAnchor;
}
} // namespace

// One step of every chain walk: the connector on the far side of the pass-through junction at end
// nEnd, or NULL where the chain stops. It can write to the junction, because a missing link is
// repaired on the way.
CConnector* CZarnDoc::GetConBeyondJunction(int nEnd, CConnector* pCon, BOOL bSameEnd)
{
    if (!pCon || (nEnd != 1 && nEnd != 2)) return nullptr;
    CFigure* pJunction = EndFig(pCon, nEnd);
    if (!pJunction || !pJunction->IsPassThroughJunction()) return nullptr;
    CConnector* pOther = pJunction->OtherAttachedCon(pCon);
    if (!pOther && m_pObjList)
    {
        // The search runs from the tail, so of several candidates the one latest in the list is
        // taken. Storing it on the junction is meant to spare the next call this walk.
        for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
        {
            CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
            if (pObj == pCon || pObj->GetKind() != OBJKIND_CONNECTOR) continue;
            auto* pCand = static_cast<CConnector*>(pObj);
            if (pCand->m_pFig1 == pJunction || pCand->m_pFig2 == pJunction)
            {
                pOther = pCand;
                pJunction->UpdateAttachedCon(pOther);
                break;
            }
        }
    }
    if (!pOther || pOther == pCon) return nullptr;
    // With bSameEnd a neighbour that meets the junction with the same end number is refused, as
    // when both connectors have their end 2 there.
    if (bSameEnd && EndFig(pOther, nEnd) == pJunction) return nullptr;
    return pOther;
}

// Entry 0 is the chain's start and carries no connector; each later entry carries the connector
// that leads to it from the entry before. The result is 1 when the forward walk added a connector
// to the first one, so a lone connector gives 0 but still two entries.
int CZarnDoc::BuildConChainPath(CWaypointPath& path, CConnector* pCon, BOOL* pSuppress1,
                                BOOL* pSuppress2, BOOL bForwardOnly, int nSteps)
{
    path.RemoveAll();
    if (!pCon) return 0;
    // Walk back out of end 1; a connector met the wrong way round is left
    // through its other end, so the chain follows the junctions, not the
    // end numbers. The walk never takes more steps than a path can hold.
    CConnector* pFirst = pCon;
    int nStartEnd = 1;
    int nBack = 0;
    // Only forward-only with a negative nSteps starts at pCon itself. Forward-only with a limit
    // still walks back up to nSteps connectors, then runs forward without that limit.
    if (!(bForwardOnly && nSteps < 0))
    {
        int nOut = 1;
        while ((nSteps < 0 || nBack < nSteps) && nBack < CWaypointPath::kMaxEntries)
        {
            CConnector* pNext = GetConBeyondJunction(nOut, pFirst);
            // Coming back to pCon means the chain is closed; without this test the walk would
            // circle until the step limit.
            if (!pNext || pNext == pCon) break;
            nOut = 3 - EndAt(pNext, EndFig(pFirst, nOut));
            pFirst = pNext;
            ++nBack;
        }
        nStartEnd = nOut;
    }

    BOOL bSuppress1 = EndSuppressed(pFirst, nStartEnd);
    int nOut = 3 - nStartEnd;
    path.AddPoint(EndPt(pFirst, nStartEnd), EndFig(pFirst, nStartEnd), EndConPt(pFirst, nStartEnd),
                  nullptr);
    path.AddPoint(EndPt(pFirst, nOut), EndFig(pFirst, nOut), EndConPt(pFirst, nOut), pFirst);
    CConnector* pLast = pFirst;
    int nAdded = 0;
    for (;;)
    {
        // The forward walk first has to cover the nBack steps back to pCon, then may go nSteps
        // beyond it. With nSteps 1 and one step back, two connectors are added after the first.
        if (nSteps >= 0 && !bForwardOnly && nAdded >= nSteps + nBack) break;
        CConnector* pNext = GetConBeyondJunction(nOut, pLast);
        if (!pNext || pNext == pFirst) break;
        const int nFar = 3 - EndAt(pNext, EndFig(pLast, nOut));
        // When the point is refused, pLast and nOut stay at the last connector stored, so the
        // suppress flag read below belongs to the path's real end.
        if (!path.AddPoint(EndPt(pNext, nFar), EndFig(pNext, nFar), EndConPt(pNext, nFar), pNext))
            break;
        ++nAdded;
        pLast = pNext;
        nOut = nFar;
    }
    BOOL bSuppress2 = EndSuppressed(pLast, nOut);

    // The style of pCon decides for the whole chain. With one chain end on a figure, that end is
    // suppressed; with both or neither on a figure, both are. A flag already set stays set.
    if (IsAnchorStyle(this, pCon->m_nStyle) && path.GetCount() > 0)
    {
        const bool firstOnFig = path.GetEntry(0)->pFig != nullptr;
        const bool lastOnFig = path.GetEntry(path.GetCount() - 1)->pFig != nullptr;
        if (!bSuppress1 && (firstOnFig || !lastOnFig)) bSuppress1 = TRUE;
        if (!bSuppress2 && (lastOnFig || !firstOnFig)) bSuppress2 = TRUE;
    }
    if (pSuppress1) *pSuppress1 = bSuppress1;
    if (pSuppress2) *pSuppress2 = bSuppress2;
    return nAdded > 0;
}

// The highest object list index found among the chain's connectors, or -1 when pCon is NULL or not
// in the list.
int CZarnDoc::IndexOfConChainTop(CConnector* pCon)
{
    if (!pCon || !m_pObjList) return -1;
    int nTop = m_pObjList->IndexOf(pCon);
    if (nTop < 0) return -1;
    for (int nEnd : {1, 2})
    {
        // Out of each end through the pass-through junctions; a closed chain
        // ends when it comes back, and no walk is longer than a path can be.
        CConnector* pLast = pCon;
        int nOut = nEnd;
        for (int nSteps = 0; nSteps < CWaypointPath::kMaxEntries; ++nSteps)
        {
            CConnector* pNext = GetConBeyondJunction(nOut, pLast);
            if (!pNext || pNext == pCon) break;
            nOut = 3 - EndAt(pNext, EndFig(pLast, nOut));
            nTop = std::max(nTop, m_pObjList->IndexOf(pNext));
            pLast = pNext;
        }
    }
    return nTop;
}

int CZarnDoc::GetConChainPath(CWaypointPath& path, CConnector* pCon)
{
    return BuildConChainPath(path, pCon, nullptr, nullptr, FALSE, -1);
}

BOOL CZarnDoc::GetShapedConChain(CConnector* pCon, CShapedConChain& chain)
{
    chain.dBefore = chain.dOwn = chain.dTotal = chain.dShaped = 0;
    chain.bReversed = FALSE;
    chain.path.Attach(nullptr, 0, 0);
    // FALSE tells GetConPathPart to use the plain line between the two end points.
    if (!pCon || pCon->IsStraight()) return FALSE;
    CWaypointPath path;
    GetConChainPath(path, pCon);
    const int nSeg = path.FindConnectorSegment(pCon);
    const int n = path.GetCount();
    if (nSeg < 0 || n < 2) return FALSE;
    POINT pts[CWaypointPath::kMaxEntries];
    for (int i = 0; i < n; ++i)
        pts[i] = path.GetEntry(i)->pt;
    // Lengths are taken on the unshaped points: for (0,0), (500,0), (500,500) and the second
    // connector, dBefore is 500, dOwn 500 and dTotal 1000.
    for (int i = 0; i + 1 < n; ++i)
    {
        const double len = CalcDistance(pts[i], pts[i + 1]);
        if (i < nSeg)
            chain.dBefore += len;
        else if (i == nSeg)
            chain.dOwn = len;
        chain.dTotal += len;
    }
    // The chain reaches the connector through its end 2 when it runs
    // against the chain.
    const WaypointEntry* pStart = path.GetEntry(nSeg);
    const WaypointEntry* pEnd = path.GetEntry(nSeg + 1);
    chain.bReversed = (pEnd->pFig && pEnd->pFig == pCon->m_pFig1) ||
                      (pStart->pFig && pStart->pFig == pCon->m_pFig2);
    if (ShapeConnectorPath(pCon->m_attribs.m_dwBehavior[0], pCon->m_attribs.m_dwBehavior[1], pts, n,
                           n, 0, chain.path, m_nCornerRadius, TRUE) < 2)
        return FALSE;
    chain.dShaped = chain.path.GetLength();
    // A chain of zero length is refused because GetConPathPart divides by dTotal.
    return chain.dTotal > 0;
}

BOOL CZarnDoc::GetConPathPart(CConnector* pCon, CPointArray& part)
{
    if (!ReserveOwnedPoints(part, kShapedPathMax)) return FALSE;
    if (!pCon) return FALSE;
    CShapedConChain chain;
    if (!GetShapedConChain(pCon, chain))
    {
        part.AddPoint(pCon->m_ptEnd1);
        part.AddPoint(pCon->m_ptEnd2);
        return TRUE;
    }
    // Shaping changes the length, so the connector's share is scaled: with dTotal 1000, dShaped
    // 900 and dBefore and dOwn 500 each, its part runs from 450 to 900.
    const double scale = chain.dShaped / chain.dTotal;
    const double d0 = chain.dBefore * scale, d1 = (chain.dBefore + chain.dOwn) * scale;
    int count = 0;
    auto append = [&](CPoint pt)
    {
        part.AddPoint(pt);
        ++count;
    };
    append(chain.path.PointAtDistance(d0, nullptr, nullptr));
    const CPoint* pts = chain.path.GetData();
    double cum = 0;
    // The limit keeps one place free for the closing point added after the loop.
    for (int i = 0; i < chain.path.GetCount() && count < kShapedPathMax - 1; ++i)
    {
        if (i > 0) cum += CalcDistance(pts[i - 1], pts[i]);
        // Strict comparisons leave out points lying exactly on a cut, which the two interpolated
        // points already supply.
        if (cum > d0 && cum < d1) append(pts[i]);
    }
    append(chain.path.PointAtDistance(d1, nullptr, nullptr));
    if (chain.bReversed) std::reverse(part.GetData(), part.GetData() + count);
    return TRUE;
}

// On FALSE ptOut is left untouched. pIndex goes to the search on the connector's own part, so it
// relates to that part's points and not to the chain's entries.
BOOL CZarnDoc::NearestOnConPath(CPoint& ptOut, CConnector* pCon, CPoint pt, int* pIndex)
{
    CPointArray part;
    if (!GetConPathPart(pCon, part)) return FALSE;
    ptOut = part.NearestPoint(pt.x, pt.y, pIndex);
    return TRUE;
}
