/*
 * Resolves a waypoint path against live figures, the object list and the staples, each function
 * standing alone and keeping no state between calls.
 */
#include "editor/model/connectors/doc_waypoints.h"

#include "editor/geometry/waypoint_path.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"

#include <algorithm>

CPoint GetAttachPoint(const CWaypointPath& path, int nIndex)
{
    // The upper bound is inclusive: with 2 segments, indexes 0 to 2 pass and 3 falls back.
    if (nIndex < 0 || nIndex > path.GetSegmentCount()) return path.GetFirstPoint();
    const WaypointEntry* pEntry = path.GetEntry(nIndex);
    if (!pEntry) return path.GetFirstPoint();
    // Must come before the lookup below, which would otherwise be handed -2 as a point id.
    if (!pEntry->pFig || pEntry->nConPtId == -2) return pEntry->pt;
    if (pEntry->nConPtId == -1) return pEntry->pFig->GetCenter();
    return pEntry->pFig->GetConPtPos(pEntry->nConPtId);
}

int GetTopZIndex(const CWaypointPath& path, CZarnDoc& doc)
{
    // A result of 0 is ambiguous: no connector on the path, or the highest one at index 0.
    int nTop = 0;
    if (!doc.m_pObjList) return nTop;
    for (int i = 0; i < path.GetCount(); ++i)
    {
        CConnector* pCon = path.GetEntry(i)->pCon;
        if (!pCon) continue;
        nTop = std::max(nTop, doc.m_pObjList->IndexOf(pCon));
        if (pCon->m_pFig2 && pCon->m_pFig2->IsPassThroughJunction())
            nTop = std::max(nTop, doc.m_pObjList->IndexOf(pCon->m_pFig2));
    }
    return nTop;
}

int IsLoop(const CWaypointPath& path, CZarnDoc& doc)
{
    CFigure* pFirst = path.GetFirstFigure();
    CFigure* pLast = path.GetLastFigure();
    if (path.GetSegmentCount() < 2 || !pFirst || !pLast) return 0;
    if (pFirst == pLast) return 1;
    // Without a staple list the loop is skipped. Only a pin from the last figure to the first
    // counts, not the reverse.
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        const auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        if (pStaple->m_nStapleType == STAPLE_PIN && pStaple->m_pFig1 == pLast &&
            pStaple->m_pFig2 == pFirst)
            return 1;
    }
    return 0;
}
