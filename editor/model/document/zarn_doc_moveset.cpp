// The move set (which objects a drag or nudge moves, and on which axes) and
// the upkeep of staples after objects moved: re-placing tied labels and pins
// and keeping them in front of what they belong to.
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <unordered_set>

// Works out which objects a move carries and on which axes, and afterwards brings tied labels and
// pins back into place. BuildMoveSet locks everything, frees what the selection carries along, and
// collects in m_pMoveSet whatever has an axis left free. MoveObjs reads both that set and the lock
// flags, so BuildMoveSet has to run before it; MoveObjs in turn ends with UpdateStaples, which
// re-places and restacks the tied figures. The flag defined here is shared by all documents and
// makes UpdateStaples return at once while it is set.
BOOL CZarnDoc::s_bSuspendStapleUpdates = FALSE;

namespace
{
// A set bit holds that end or figure still on that axis: MoveObjs passes 0 there instead of dx or
// dy.
constexpr BYTE kConLocked = LOCK_END1_VERT | LOCK_END1_HORZ | LOCK_END2_VERT | LOCK_END2_HORZ;
constexpr BYTE kFigLocked = LOCK_FIG_VERT | LOCK_FIG_HORZ;
constexpr DWORD kContainerFlag = 0x20000000;

// Being selected or grouped does not free these labels; UpdateStaples re-places them after what
// they are tied to has changed.
bool IsFollowingLabel(CFigure* pFig)
{
    return pFig->IsConLabel() || pFig->IsFlowLabel();
}

// Spreads movement along connectors that must keep one axis: a connector
// whose pending flag is set and that has a free figure on that axis frees
// the locked figure at its other end, and the walk starts over.
void Propagate(CObjList* pObjList, BOOL CDiagramObject::*pPending, BYTE nFigLock, BYTE nEnd1Lock,
               BYTE nEnd2Lock)
{
    // Starting over makes the result independent of list order. With A free and the connectors
    // listed as B-C, A-B, the first pass skips B-C and frees B through A-B; the second frees C
    // through B-C.
    bool bChanged = true;
    while (bChanged)
    {
        bChanged = false;
        for (POSITION pos = pObjList->GetHeadPosition(); pos && !bChanged;)
        {
            CDiagramObject* pObj = pObjList->GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_CONNECTOR || !(pObj->*pPending)) continue;
            auto* pCon = static_cast<CConnector*>(pObj);
            CFigure* pFig1 = pCon->m_pFig1;
            CFigure* pFig2 = pCon->m_pFig2;
            bool bFree1 = pFig1 && !(pFig1->m_nLockFlags & nFigLock);
            bool bFree2 = pFig2 && !(pFig2->m_nLockFlags & nFigLock);
            if (!bFree1 && !bFree2) continue;
            // Cleared before anything is freed, so a connector is used at most once per axis and
            // the restarts come to an end.
            pCon->*pPending = FALSE;
            // A loose end has no figure to take its locks from, so it is freed here to move along
            // with the free figure at the other end.
            if (!pFig1) pCon->m_nLockFlags &= (BYTE)~nEnd1Lock;
            if (!pFig2) pCon->m_nLockFlags &= (BYTE)~nEnd2Lock;
            if (pFig1 && (pFig1->m_nLockFlags & nFigLock))
            {
                pFig1->m_nLockFlags &= (BYTE)~nFigLock;
                bChanged = true;
            }
            else if (pFig2 && (pFig2->m_nLockFlags & nFigLock))
            {
                pFig2->m_nLockFlags &= (BYTE)~nFigLock;
                bChanged = true;
            }
        }
    }
}

// The end's lock bits copied from the figure there; a loose end keeps its own.
void CopyEndLocks(CConnector* pCon, CFigure* pFig, BYTE nVert, BYTE nHorz)
{
    if (!pFig) return;
    pCon->m_nLockFlags &= (BYTE) ~(nVert | nHorz);
    if (pFig->m_nLockFlags & LOCK_FIG_VERT) pCon->m_nLockFlags |= nVert;
    if (pFig->m_nLockFlags & LOCK_FIG_HORZ) pCon->m_nLockFlags |= nHorz;
}
} // namespace

// Rebuilds the set from nothing and returns how many objects it holds. The order of steps matters:
// figures are freed first, freedom then spreads along connectors, and connector ends copy their
// figures' locks last. A null pObjList leaves an empty set, with locks and limits untouched.
int CZarnDoc::BuildMoveSet(CObjList* pSelList, CObjList* pObjList, BOOL bKeepConsLocked,
                           BOOL bEnclosing)
{
    if (!m_pMoveSet) m_pMoveSet = new CObjList;
    m_pMoveSet->RemoveAll();
    m_pMoveSet->m_nFigCount = m_pMoveSet->m_nConCount = 0;
    if (!pObjList) return 0;

    // Groups with a selected member; their other members move too.
    std::unordered_set<const CGroup*> moving;

    for (POSITION pos = pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = pObjList->GetNextObj(pos);
        pObj->m_bVertPending = FALSE;
        pObj->m_bHorzPending = FALSE;
        pObj->m_bInMoveSet = FALSE;
        pObj->m_nLockFlags = pObj->GetKind() == OBJKIND_CONNECTOR ? kConLocked : kFigLocked;
    }

    if (pSelList)
        for (POSITION pos = pSelList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = pSelList->GetNextObj(pos);
            // Noted for any selected object, so a selected connector or following label also
            // carries its group's figures.
            if (pObj->m_pGroup) moving.insert(pObj->m_pGroup);
            if (pObj->GetKind() == OBJKIND_FIGURE && !IsFollowingLabel(static_cast<CFigure*>(pObj)))
                pObj->m_nLockFlags = 0;
        }

    // ClampMoveOffset cuts offsets to these limits: 500 passes unchanged, 40000 becomes 32000.
    m_nMoveLimitUp = m_nMoveLimitDown = m_nMoveLimitRight = m_nMoveLimitLeft = 32000;

    // What lies inside a moving container moves with it.
    if (bEnclosing && pSelList)
    {
        BeginMarking();
        bool bEnclosed = false;
        for (POSITION pos = pSelList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = pSelList->GetNextObj(pos);
            if (pObj->GetKind() == OBJKIND_FIGURE && pObj->TestStyleFlags(kContainerFlag, 0) &&
                MarkEnclosed(static_cast<CFigure*>(pObj), bEnclosing))
                bEnclosed = true;
        }
        // The marks are read after this call, so it has to leave them in place.
        EndMarking(0);
        if (bEnclosed)
            for (POSITION pos = pObjList->GetHeadPosition(); pos;)
            {
                CDiagramObject* pObj = pObjList->GetNextObj(pos);
                if (pObj->IsCascadeMarked()) pObj->m_nLockFlags = 0;
            }
    }

    if (pSelList)
        for (POSITION pos = pSelList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = pSelList->GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_CONNECTOR) continue;
            auto* pCon = static_cast<CConnector*>(pObj);
            pCon->m_nLockFlags = bKeepConsLocked ? kConLocked : 0;
            // True when exactly one end is attached. If the figure there is locked, the whole
            // connector stays locked, so that its loose end does not move off alone. This reads
            // figure locks and so must follow the freeing of selected and enclosed figures.
            if (!bKeepConsLocked && (!pCon->m_pFig1 != !pCon->m_pFig2))
            {
                CFigure* pEnd = pCon->m_pFig1 ? pCon->m_pFig1 : pCon->m_pFig2;
                if (pEnd->m_nLockFlags) pCon->m_nLockFlags = kConLocked;
            }
        }

    for (POSITION pos = pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE)
        {
            if (pObj->m_pGroup && moving.count(pObj->m_pGroup) &&
                !IsFollowingLabel(static_cast<CFigure*>(pObj)))
                pObj->m_nLockFlags = 0;
        }
        else if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* pCon = static_cast<CConnector*>(pObj);
            // A horizontal connector has both ends at one height, so it is vertical movement that
            // must pass from one end to the other; the vertical connector is the mirror case.
            if (pCon->IsFixedHorizontal()) pCon->m_bVertPending = TRUE;
            if (pCon->IsFixedVertical()) pCon->m_bHorzPending = TRUE;
        }
    }

    // The axes are spread separately, so a figure may come out free on one only and then follow
    // just dy or just dx.
    Propagate(pObjList, &CDiagramObject::m_bVertPending, LOCK_FIG_VERT, LOCK_END1_VERT,
              LOCK_END2_VERT);
    Propagate(pObjList, &CDiagramObject::m_bHorzPending, LOCK_FIG_HORZ, LOCK_END1_HORZ,
              LOCK_END2_HORZ);

    int nCount = 0;
    for (POSITION pos = pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_CONNECTOR)
        {
            auto* pCon = static_cast<CConnector*>(pObj);
            CopyEndLocks(pCon, pCon->m_pFig1, LOCK_END1_VERT, LOCK_END1_HORZ);
            CopyEndLocks(pCon, pCon->m_pFig2, LOCK_END2_VERT, LOCK_END2_HORZ);
            // Left out only if nothing can move. With a free figure at end 1 and a locked one at
            // end 2 the connector joins the set, and MoveObjs shifts end 1 alone.
            if ((pCon->m_nLockFlags & kConLocked) == kConLocked) continue;
        }
        else if (pObj->GetKind() != OBJKIND_FIGURE ||
                 (pObj->m_nLockFlags & kFigLocked) == kFigLocked)
            continue;
        m_pMoveSet->AddTail(pObj);
        ++(pObj->GetKind() == OBJKIND_CONNECTOR ? m_pMoveSet->m_nConCount
                                                : m_pMoveSet->m_nFigCount);
        pObj->m_bInMoveSet = TRUE;
        ++nCount;
    }
    return nCount;
}

// Places pObj directly in front of index nFront. False means only that the undo record failed; an
// object or index that is not found counts as nothing to do.
bool CZarnDoc::KeepObjInFrontOfIndex(CDiagramObject* pObj, CDiagramObject* pRecordFor, int nFront)
{
    // Index 0 is the back of the z-order.
    int nObj = m_pObjList ? m_pObjList->IndexOf(pObj) : -1;
    if (nObj < 0 || nFront < 0 || nObj == nFront + 1) return true;
    // Taking the object out shifts those in front of it down by one. From 5 with nFront 2 it goes
    // to 3; from 1 with nFront 4 it goes to 4, as the object it must cover drops to 3.
    int nTo = nObj > nFront ? nFront + 1 : nFront;
    if (!UndoLog<UDOC_OBJORDER>(this, pRecordFor)) return false;
    MoveObjToZPos(nObj + 1, nTo + 1, TRUE);
    return true;
}

namespace
{
bool KeepInFrontOf(CZarnDoc* pDoc, CDiagramObject* pObj, CDiagramObject* pRecordFor,
                   CDiagramObject* pFront)
{
    // Uses m_pObjList unchecked; UpdateStaples has already returned if it is null.
    return pDoc->KeepObjInFrontOfIndex(pObj, pRecordFor, pDoc->m_pObjList->IndexOf(pFront));
}
} // namespace

// Pins are handled in a first pass and labels in a second, so labels are placed once the pins have
// settled. The result is that of the last UpdatePosition call, or 0 if none was needed.
int CZarnDoc::UpdateStaples(BOOL bRecordOffsets)
{
    if (s_bSuspendStapleUpdates || !m_pStapleList || !m_pObjList) return 0;
    int nResult = 0;
    // Updating staples moves and reorders figures and drops staples, but
    // changes no connector's ends and neither adds nor removes objects: the
    // connectors at each figure and the stacking positions are looked up
    // instead of searched for among all objects for each staple.
    CConsAtFigScope consAtFig(*this);
    CObjPositionsScope positions(m_pObjList);

    for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
    {
        // This moves pos on before the staple is handled, so DeleteStaple below can drop the
        // current one.
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        if (pStaple->IsPin(TRUE))
        {
            if (pStaple->FigMoved()) nResult = pStaple->UpdatePosition(this, bRecordOffsets);
            CFigure* pOwner = pStaple->m_pFig1;
            CFigure* pPin = pStaple->m_pFig2;
            const CPinRule* pRule = pStaple->GetPinRule();
            int nOwner = m_pObjList->IndexOf(pOwner);
            int nPin = m_pObjList->IndexOf(pPin);
            // Without a rule, or with one that does not put the pin in front, the owner has to be
            // in front. Either way only a wrong order is corrected; a pin already somewhere on the
            // right side keeps its place.
            if (pRule && pRule->bPinInFront)
            {
                if (nPin < nOwner) KeepInFrontOf(this, pPin, pOwner, pOwner);
            }
            else if (nPin > nOwner)
                KeepInFrontOf(this, pOwner, pPin, pPin);
        }
        else if (!pStaple->IsConLabel(TRUE) && !pStaple->IsLatLabel(TRUE) &&
                 !pStaple->IsFigLabel(TRUE) && !pStaple->IsFlowLabel(TRUE))
            DeleteStaple(pStaple);
    }

    for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        // For a connector label m_pFig1 is the label itself; for pins and figure labels it is the
        // owner, and m_pFig2 is the tied figure.
        if (pStaple->IsConLabel(TRUE))
        {
            if (pStaple->ConnectorMoved()) nResult = pStaple->UpdatePosition(this, bRecordOffsets);
            // In front of the whole chain, so that no connector of it hides the label.
            KeepObjInFrontOfIndex(pStaple->m_pFig1, pStaple->m_pFig1,
                                  IndexOfConChainTop(pStaple->m_pCon));
        }
        else if (pStaple->IsLatLabel(TRUE))
        {
            if (pStaple->LatLabelChanged()) nResult = pStaple->UpdatePosition(this, bRecordOffsets);
        }
        else if (pStaple->IsFigLabel(TRUE))
        {
            if (pStaple->FigMoved())
            {
                nResult = pStaple->UpdatePosition(this, bRecordOffsets);
                RecalcConsAtFig(pStaple->m_pFig1);
                InvalidateConsAtFig(pStaple->m_pFig1);
            }
            // Runs even if the owner has not moved, and pulls the label directly in front of it; a
            // label already there causes no undo record.
            KeepInFrontOf(this, pStaple->m_pFig2, pStaple->m_pFig2, pStaple->m_pFig1);
        }
        else if (pStaple->IsFlowLabel(TRUE))
        {
            // Like the lateral labels above, these are only re-placed; their stacking is left
            // alone.
            if (pStaple->FlowChanged()) nResult = pStaple->UpdatePosition(this, bRecordOffsets);
        }
    }
    return nResult;
}
