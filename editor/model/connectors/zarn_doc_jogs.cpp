// Where a connector line hops over the connectors painted before it: the
// crossings of each segment of a drawn line with those connectors, kept
// apart from the line's ends, its inner corners and the crossed
// connectors' visible end symbols, in order along the line.

#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/connector_jogs.h"
#include "editor/model/connectors/connector_path.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/geometry/point_array.h"

#include <algorithm>
#include <vector>

namespace
{
bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

// The crossing lies on a visible end symbol of the crossed connector.
bool OnVisibleEnd(const CConnector* pCand, const CEndSymbolsLibrary* pEnds, POINT X)
{
    const CConAttribs& a = pCand->m_attribs;
    auto visible = [pEnds](BOOL bSuppressed, int nSymbol)
    { return !bSuppressed && pEnds && pEnds->GetRecord(nSymbol) != nullptr; };
    return (visible(pCand->m_bSuppressEnd1, a.m_nEnd1) &&
            CalcDistance(X, pCand->m_ptEnd1) < a.m_nEnd1Length) ||
           (visible(pCand->m_bSuppressEnd2, a.m_nEnd2) &&
            CalcDistance(X, pCand->m_ptEnd2) < a.m_nEnd2Length);
}
struct Candidate
{
    CConnector* pCon;
    bool bShaped;
};

// The jogs of the line over the candidates (connectors drawn before it that
// may be hopped, from the top of the z-order down).
void SearchJogs(CZarnDoc& doc, const std::vector<Candidate>& cands, const POINT* pLine, int n,
                POINT* pJogs, int& nCount, int* pSegments, int nMax, int nGap, int nStartTrim,
                int nEndTrim, int nCurveMode)
{
    const int R = doc.m_nConnectorJogRadius;
    const int D = nGap + 2 * R;
    const CEndSymbolsLibrary* pEnds = doc.GetEndSymbols();
    CPointArray drawn; // the drawn part of a shaped candidate, made when one is met
    for (int i = 0; i + 1 < n && nCount < nMax; ++i)
    {
        const POINT P0 = pLine[i], P1 = pLine[i + 1];
        const CLineSeg seg(P0, P1);
        const int nInner = nCurveMode == -1 ? 0 : R + nCurveMode;
        const int m = i == 0 ? nStartTrim + R + nGap : nInner;
        const int l = i == n - 2 ? nEndTrim + R + nGap : nInner;
        for (size_t c = 0; c < cands.size() && nCount < nMax; ++c)
        {
            CConnector* pCand = cands[c].pCon;
            POINT X;
            if (cands[c].bShaped)
            {
                // A shaped connector by the line it is drawn with.
                if (!doc.GetConPathPart(pCand, drawn) || drawn.GetCount() < 2) continue;
                const POINT* pts = drawn.GetData();
                const int k = drawn.GetCount();
                if (SamePoint(pts[0], P0) || SamePoint(pts[0], P1) || SamePoint(pts[k - 1], P0) ||
                    SamePoint(pts[k - 1], P1) ||
                    !IntersectSegmentWithPolyline(seg, X, pts, k, FALSE, nullptr, nullptr))
                    continue;
                if (SamePoint(X, P0) || SamePoint(X, P1) || (i == 0 && CalcDistance(X, P0) < m) ||
                    (i == n - 2 && CalcDistance(X, P1) < l))
                    continue;
            }
            else
            {
                const POINT E1 = pCand->m_ptEnd1, E2 = pCand->m_ptEnd2;
                // Boxes apart: no crossing (the cheap test first, for large
                // diagrams).
                if (std::max(E1.x, E2.x) < std::min(P0.x, P1.x) ||
                    std::min(E1.x, E2.x) > std::max(P0.x, P1.x) ||
                    std::max(E1.y, E2.y) < std::min(P0.y, P1.y) ||
                    std::min(E1.y, E2.y) > std::max(P0.y, P1.y))
                    continue;
                if (SamePoint(E1, P0) || SamePoint(E1, P1) || SamePoint(E2, P0) ||
                    SamePoint(E2, P1) || !IntersectSegments(seg, CLineSeg(E1, E2), X))
                    continue;
                if (SamePoint(X, P0) || SamePoint(X, P1) || CalcDistance(X, P0) < m ||
                    CalcDistance(X, P1) < l || OnVisibleEnd(pCand, pEnds, X))
                    continue;
                const CLineSeg cand(E1, E2);
                if ((seg.IsVertical() && cand.IsVertical()) ||
                    (seg.IsHorizontal() && cand.IsHorizontal()))
                    continue;
                // A connector that ends on a junction on this segment and goes
                // on along it beyond the junction does not cross it.
                if ((seg.IsVertical() || seg.IsHorizontal()) &&
                    (SamePoint(X, E1) || SamePoint(X, E2)))
                {
                    CConnector* pBeyond = doc.GetConBeyondJunction(SamePoint(X, E1) ? 1 : 2, pCand);
                    if (pBeyond &&
                        (seg.IsHorizontal() ? pBeyond->IsHorizontal() : pBeyond->IsVertical()))
                        continue;
                }
            }
            InsertJogPoint(X, i, P0, pJogs, pSegments, nCount, D, nMax);
        }
    }
}
} // namespace

void CZarnDoc::FindConnectorJogs(const POINT* pLine, int n, POINT* pJogs, int& nCount,
                                 int* pSegments, int nMax, int nGap, int nStartTrim, int nEndTrim,
                                 int nCurveMode)
{
    nCount = 0;
    if (!pJogs || !pSegments || nMax <= 0 || !m_bConnectorJogs || !pLine || n < 2 || !m_pObjList)
        return;
    std::vector<Candidate> cands;
    for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
        // The drawn flag first: an inline read that turns away the figures
        // and the connectors not yet drawn without a call.
        if (!pObj->IsDrawnInChain() || pObj->GetKind() != OBJKIND_CONNECTOR ||
            pObj->TestStyleFlags(BC1_NO_CROSSOVERS, 0))
            continue;
        cands.push_back(
            {static_cast<CConnector*>(pObj), pObj->TestStyleFlags(BC1_CURVE_GROUP, 0) != 0});
    }
    if (!cands.empty())
        SearchJogs(*this, cands, pLine, n, pJogs, nCount, pSegments, nMax, nGap, nStartTrim,
                   nEndTrim, nCurveMode);
}

CJogCandidates::CJogCandidates(CZarnDoc& doc) : m_doc(doc)
{
    if (!doc.m_bConnectorJogs || !doc.m_pObjList) return;
    for (POSITION pos = doc.m_pObjList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetPrevObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR || pObj->TestStyleFlags(BC1_NO_CROSSOVERS, 0))
            continue;
        auto* pCon = static_cast<CConnector*>(pObj);
        const POINT E1 = pCon->m_ptEnd1, E2 = pCon->m_ptEnd2;
        m_entries.push_back({pCon,
                             {std::min(E1.x, E2.x), std::min(E1.y, E2.y), std::max(E1.x, E2.x),
                              std::max(E1.y, E2.y)},
                             pCon->TestStyleFlags(BC1_CURVE_GROUP, 0) != 0});
    }
}

void CJogCandidates::FindConnectorJogs(const POINT* pLine, int n, POINT* pJogs, int& nCount,
                                       int* pSegments, int nMax, int nGap, int nStartTrim,
                                       int nEndTrim, int nCurveMode) const
{
    nCount = 0;
    if (!pJogs || !pSegments || nMax <= 0 || !m_doc.m_bConnectorJogs || !pLine || n < 2 ||
        !m_doc.m_pObjList)
        return;
    // A straight connector whose box lies apart from the line's crosses no
    // segment of it: it is left out before its object is read.
    RECT box = {pLine[0].x, pLine[0].y, pLine[0].x, pLine[0].y};
    for (int i = 1; i < n; ++i)
    {
        box.left = std::min(box.left, pLine[i].x), box.right = std::max(box.right, pLine[i].x);
        box.top = std::min(box.top, pLine[i].y), box.bottom = std::max(box.bottom, pLine[i].y);
    }
    std::vector<Candidate> cands;
    for (const Entry& e : m_entries)
    {
        if (!e.bShaped && (e.box.right < box.left || e.box.left > box.right ||
                           e.box.bottom < box.top || e.box.top > box.bottom))
            continue;
        if (e.pCon->IsDrawnInChain()) cands.push_back({e.pCon, e.bShaped});
    }
    if (!cands.empty())
        SearchJogs(m_doc, cands, pLine, n, pJogs, nCount, pSegments, nMax, nGap, nStartTrim,
                   nEndTrim, nCurveMode);
}
