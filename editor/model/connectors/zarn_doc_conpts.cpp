// The document's connection-point operations: adding, deleting and moving a
// figure's points (each through a changed copy of its list, so that the
// figure owns its points afterwards and the change is recorded for undo),
// dropping points made for connectors once nothing uses them, counting the
// connector ends at a point, and the snapping of new and dragged points.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/connectors/doc_conpts.h"
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/attributes/prop_masks.h"
#include "editor/model/layout/snapping.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <memory>
#include <new>

namespace
{
// W2: the figure's points keep to its long middle line.
constexpr DWORD kConPtsOnMiddleLine = 0x4;

// A figure whose points keep to its long middle line takes the point onto
// it: across a figure narrower than tall, else along.
void KeepToMiddleLine(const CFigure* pFig, CPoint& pt)
{
    if (!pFig || !(pFig->m_attribs.m_dwBehavior[1] & kConPtsOnMiddleLine)) return;
    const CPoint centre = pFig->GetCenter();
    if (pFig->m_rcBounds.Width() < pFig->m_rcBounds.Height())
        pt.x = centre.x;
    else
        pt.y = centre.y;
}

// A copy of the figure's list (an empty list when it has none); NULL when
// memory runs out.
std::unique_ptr<CConPtList> CopyOfConPts(const CFigure& fig)
{
    std::unique_ptr<CConPtList> pCopy(new (std::nothrow) CConPtList);
    if (pCopy)
        if (const CConPtList* pList = GetConPtList(fig, FALSE)) pCopy->CopyFrom(*pList);
    return pCopy;
}

// The list a new point at (x, y) gives the figure, and the point's id.
std::unique_ptr<CConPtList> ListWithAddedPoint(const CFigure* pFig, int x, int y, int nFlag,
                                               int bAddAnyway, int& nId)
{
    if (!pFig) return nullptr;
    const CRect& rc = pFig->m_rcBounds;
    // A point on the right or bottom side is taken one unit inside.
    if (x == rc.right) --x;
    if (y == rc.bottom) --y;
    if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom) return nullptr;
    const CFloatPoint pos((float)(x - rc.left) * 2048.0f / (float)rc.Width(),
                          (float)(y - rc.top) * 2048.0f / (float)rc.Height());
    std::unique_ptr<CConPtList> pCopy = CopyOfConPts(*pFig);
    if (!pCopy) return nullptr;
    nId = pCopy->Add(pos, "", nFlag, bAddAnyway, -1);
    if (nId <= 0) return nullptr;
    return pCopy;
}

std::unique_ptr<CConPtList> ListWithoutPoint(const CFigure* pFig, int nId)
{
    if (!pFig || !GetConPtList(*pFig, FALSE)) return nullptr;
    std::unique_ptr<CConPtList> pCopy = CopyOfConPts(*pFig);
    if (!pCopy || !pCopy->RemoveById(nId)) return nullptr;
    return pCopy;
}

std::unique_ptr<CConPtList> ListWithMovedPoint(const CFigure* pFig, int nId, int x, int y)
{
    if (!pFig) return nullptr;
    CRect rc = pFig->m_rcBounds;
    ++rc.right, ++rc.bottom;
    if (x < rc.left || x >= rc.right || y < rc.top || y >= rc.bottom) return nullptr;
    CFloatPoint pos;
    pos.FromPointInRect(CPoint(x, y), rc);
    std::unique_ptr<CConPtList> pCopy = CopyOfConPts(*pFig);
    CConPt* pPoint = pCopy ? pCopy->FindById(nId) : nullptr;
    if (!pPoint) return nullptr;
    pPoint->m_pos = pos;
    return pCopy;
}

// Hands the changed list to the figure through its properties; connector
// ends at points the list lacks go to the figure itself.
int ApplyConPtList(CZarnDoc& doc, CFigure* pFig, const CConPtList& list)
{
    CFigPropMask mask;
    mask.m_bConPts = TRUE;
    return doc.ApplyFigProps(pFig, nullptr, 0, 0, 0, 0, -1, nullptr, nullptr, &list, mask, FALSE,
                             1) != 0
               ? 1
               : 0;
}

// One undo step around applying the list; nothing is opened for a refusal.
int ApplyAsStep(CZarnDoc& doc, int nCode, CFigure* pFig, const CConPtList* pList)
{
    if (!pList) return 0;
    UndoBeginStep(&doc, nCode);
    const int nResult = ApplyConPtList(doc, pFig, *pList);
    doc.UndoEndStep();
    return nResult;
}
} // namespace

int AddConPt(CZarnDoc& doc, CFigure* pFig, int x, int y, int* pId, int nFlag)
{
    int nId = -1;
    std::unique_ptr<CConPtList> pList = ListWithAddedPoint(pFig, x, y, nFlag, 0, nId);
    if (!ApplyAsStep(doc, UDMAC_ADDCONPT, pFig, pList.get())) return 0;
    if (pId) *pId = nId;
    return 1;
}

int AddConPtAtPoint(CZarnDoc& doc, CFigure* pFig, int x, int y, int* pId, int nFlag, int bAddAnyway)
{
    int nId = -1;
    std::unique_ptr<CConPtList> pList = ListWithAddedPoint(pFig, x, y, nFlag, bAddAnyway, nId);
    if (!pList) return 0;
    if (pId) *pId = nId;
    return ApplyConPtList(doc, pFig, *pList);
}

int DeleteConPt(CZarnDoc& doc, CFigure* pFig, int nId)
{
    return ApplyAsStep(doc, UDMAC_DELCONPT, pFig, ListWithoutPoint(pFig, nId).get());
}

int DoDeleteConPt(CZarnDoc& doc, CFigure* pFig, int nId)
{
    std::unique_ptr<CConPtList> pList = ListWithoutPoint(pFig, nId);
    return pList ? ApplyConPtList(doc, pFig, *pList) : 0;
}

int MoveConPt(CZarnDoc& doc, CFigure* pFig, int nId, int x, int y)
{
    return ApplyAsStep(doc, UDMAC_MOVECONPT, pFig, ListWithMovedPoint(pFig, nId, x, y).get());
}

int DoMoveConPt(CZarnDoc& doc, CFigure* pFig, int nId, int x, int y)
{
    std::unique_ptr<CConPtList> pList = ListWithMovedPoint(pFig, nId, x, y);
    return pList ? ApplyConPtList(doc, pFig, *pList) : 0;
}

int CountConnectionsAtConPt(CZarnDoc& doc, CFigure* pFig, int nId)
{
    if (nId == -1 || !doc.m_pObjList) return 0;
    int n = 0;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
        const auto* pCon = static_cast<const CConnector*>(pObj);
        if (pCon->m_pFig1 == pFig && pCon->m_nConPtId1 == nId) ++n;
        if (pCon->m_pFig2 == pFig && pCon->m_nConPtId2 == nId) ++n;
    }
    return n;
}

int RemoveConPtIfUnused(CZarnDoc& doc, CFigure* pFig, int nId)
{
    if (!pFig || nId == -1) return 0;
    const CConPtList* pList = GetConPtList(*pFig, FALSE);
    const CConPt* pPoint = pList ? pList->FindById(nId) : nullptr;
    if (!pPoint || !pPoint->m_nFlag || CountConnectionsAtConPt(doc, pFig, nId) > 0) return 0;
    return DoDeleteConPt(doc, pFig, nId);
}

void RemoveUnusedConPts(CZarnDoc& doc)
{
    if (!doc.m_pObjList) return;
    const BOOL bWasSuspended = doc.m_bUndoSuspended;
    doc.SuspendUndo();
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_FIGURE) continue;
        auto* pFig = static_cast<CFigure*>(pObj);
        // Each removal gives the figure a new list; its scan starts again.
        for (bool bRemoved = true; bRemoved;)
        {
            bRemoved = false;
            const CConPtList* pList = GetConPtList(*pFig, TRUE);
            for (int i = pList ? pList->GetCount() - 1 : -1; i >= 0; --i)
            {
                const CConPt* pPoint = pList->GetAt(i);
                if (pPoint && pPoint->m_nFlag && RemoveConPtIfUnused(doc, pFig, pPoint->m_nId))
                {
                    bRemoved = true;
                    break;
                }
            }
        }
    }
    doc.m_bUndoSuspended = bWasSuspended;
}

void SnapConPtPoint(CZarnDoc& doc, CPoint& pt, CFigure* pFig)
{
    POINT p = pt;
    DocSnapPoint(doc, p, nullptr);
    pt = CPoint(p);
    KeepToMiddleLine(pFig, pt);
}

int CalcDraggedConPtPos(CZarnDoc& doc, CFigure* pFig, int nId, int dx, int dy, CPoint& pt)
{
    if (!pFig || !GetConPtList(*pFig, FALSE)) return 0;
    GetConPtPos(*pFig, pt, nId);
    pt.Offset(dx, dy);
    if (doc.m_bAlignToGrid)
    {
        POINT p = pt;
        SnapPoint(p, doc.m_nSnapX, doc.m_nSnapY, &pFig->m_rcBounds, 0, nullptr, nullptr, 0, nullptr,
                  0);
        pt = CPoint(p);
    }
    KeepToMiddleLine(pFig, pt);
    return 1;
}
