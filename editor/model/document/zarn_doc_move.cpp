// Moving objects: the move set of one object, offsets kept within the move
// limits, the one freely moving object of a drag, and the move itself with
// its undo records, each object honouring its own lock flags.
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/labels/doc_pins.h"
#include "editor/model/document/zarn_doc.h"

#include <new>
#include <vector>

void CZarnDoc::PrepareObjMove(CDiagramObject* pObj, BOOL bKeepConsLocked)
{
    if (!pObj) return;
    CObjList one;
    try
    {
        one.AddTail(pObj);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    BuildMoveSet(&one, m_pObjList, bKeepConsLocked, TRUE);
}

void CZarnDoc::ClampMoveOffset(CPoint& offset) const
{
    if (offset.x < 0 && offset.x < -m_nMoveLimitLeft) offset.x = -m_nMoveLimitLeft;
    if (offset.x > 0 && offset.x > m_nMoveLimitRight) offset.x = m_nMoveLimitRight;
    if (offset.y >= 0 && offset.y > m_nMoveLimitDown) offset.y = m_nMoveLimitDown;
    if (offset.y < 0 && offset.y < -m_nMoveLimitUp) offset.y = -m_nMoveLimitUp;
}

CDiagramObject* CZarnDoc::GetSingleMovingObj() const
{
    CDiagramObject* pFound = nullptr;
    for (POSITION pos = m_pMoveSet ? m_pMoveSet->GetHeadPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = m_pMoveSet->GetNextObj(pos);
        bool bFree = pObj->GetKind() == OBJKIND_FIGURE;
        if (CConnector* pCon = AsCon(pObj))
        {
            const BYTE n = pCon->m_nLockFlags;
            bFree = (n & (LOCK_END1_VERT | LOCK_END1_HORZ)) != (LOCK_END1_VERT | LOCK_END1_HORZ) &&
                    (n & (LOCK_END2_VERT | LOCK_END2_HORZ)) != (LOCK_END2_VERT | LOCK_END2_HORZ);
        }
        if (!bFree) continue;
        if (pFound) return nullptr;
        pFound = pObj;
    }
    return pFound;
}

int CZarnDoc::MoveObjs(CObjList* pList, int dx, int dy, BOOL bReleaseSnaps, int nLabelSnap)
{
    if (!pList || pList->IsEmpty() || (dx == 0 && dy == 0) || !m_pMoveSet) return 0;

    // Groups with a moving member are repainted around the move.
    std::vector<CGroup*> moving;
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
    {
        CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
        for (POSITION at = m_pMoveSet->GetHeadPosition(); at;)
            if (pGroup->HasMemberId(m_pMoveSet->GetNextObj(at)->GetId()))
            {
                moving.push_back(pGroup);
                break;
            }
    }
    for (CGroup* pGroup : moving)
        InvalidateGroup(pGroup);

    // Moving changes no connector's ends, so the connectors at each figure
    // are looked up rather than searched for among all objects.
    CConsAtFigScope consAtFig(*this);
    for (POSITION pos = m_pMoveSet->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pMoveSet->GetNextObj(pos);
        const BYTE nLock = pObj->m_nLockFlags;
        if (CFigure* pFig = AsFig(pObj))
        {
            if (!UndoLog<UDOC_FIGDIM>(this, pFig, &pFig->m_rcBounds)) return 0;
            InvalidateObj(pFig);
            InvalidateConsAtFig(pFig);
            // A ruled pin whose host stays keeps to its host's side and is
            // attached again where it ends.
            int nFigDx = dx, nFigDy = dy, nPinRule = -1;
            CFigure* pPinHost = nullptr;
            const bool bPin =
                nLabelSnap && ConstrainPinDrag(*this, pFig, nFigDx, nFigDy, pPinHost, nPinRule);
            pFig->MoveBy((nLock & LOCK_FIG_HORZ) ? 0 : nFigDx, (nLock & LOCK_FIG_VERT) ? 0 : nFigDy,
                         bReleaseSnaps, TRUE);
            if (bPin)
            {
                // Attaching a pin edits staples and may edit connectors.
                consAtFig.Drop();
                AttachPin(*this, pFig, pPinHost, nPinRule);
                consAtFig.Keep();
            }
            RecalcConsAtFig(pFig);
            InvalidateObj(pFig);
            InvalidateConsAtFig(pFig);
            if (pFig->IsFigLabel() && pFig->m_pStaple && pFig->m_pStaple->m_pFig1 &&
                !m_bSuspendRepaint)
            {
                CRect rect, owner;
                pFig->GetDrawRect(rect, 2);
                pFig->m_pStaple->m_pFig1->GetDrawRect(owner, 2);
                rect.UnionRect(rect, owner);
                UpdateAllViews(nullptr, 1, &rect);
            }
        }
        else if (CConnector* pCon = AsCon(pObj))
        {
            if (!UndoLog<UDOC_CONMOVE>(this, pCon)) return 0;
            InvalidateObj(pCon);
            pCon->OffsetEnds((nLock & LOCK_END1_HORZ) ? 0 : dx, (nLock & LOCK_END1_VERT) ? 0 : dy,
                             (nLock & LOCK_END2_HORZ) ? 0 : dx, (nLock & LOCK_END2_VERT) ? 0 : dy);
            InvalidateObj(pCon);
        }
    }
    for (CGroup* pGroup : moving)
        InvalidateGroup(pGroup);
    UpdateStaples(TRUE);
    SetModifiedFlag(TRUE);
    return 1;
}

int CZarnDoc::MoveSelection(int dx, int dy, BOOL bReleaseSnaps, int nLabelSnap)
{
    if (dx == 0 && dy == 0) return 0;
    UndoBeginStep(this, UDMAC_MOVEOBJS);
    int nResult = MoveObjs(m_pSelList, dx, dy, bReleaseSnaps, nLabelSnap);
    UndoEndStep();
    return nResult;
}

void CZarnDoc::RecalcAllCons()
{
    // Recomputing connector ends changes no staple: the labels each figure
    // has are looked up instead of searched for among all staples.
    CStapleLinksScope labels(m_pStapleList);
    for (POSITION pos = m_pObjList ? m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos))) pCon->Recalc();
}
