// Marking passes and the cascading cut. Removing an object can oblige the
// removal of others (its connectors, its labels and pins, a junction left
// without purpose, what lies inside a container, a group left too small);
// a pass marks them all, then one cut removes every marked group, staple
// and object with undo records, joining emptied junctions last.
#include "editor/model/connectors/connector.h"
#include "editor/model/flows/cons_at_fig_index.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <vector>

// TRUE only while MarkSelectionForCut runs. MarkConsAtFigForCut reads it to decide whether a
// junction may keep its unselected connectors.
BOOL CZarnDoc::s_bSelectionCutMarking = FALSE;

namespace
{
// Same bit as kActiveContainer in zarn_doc_container.cpp, which toggles it; the two values must
// stay equal.
constexpr DWORD kContainerFlag = 0x20000000;

// The null test matters: a connector with a free end holds a null figure there, and a null pFig
// would otherwise match it.
bool IsAttached(const CConnector* pCon, const CFigure* pFig)
{
    return pFig && (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig);
}

template <class Fn> void ForEachItem(CZarnDoc& doc, Fn fn)
{
    for (CObList* pList :
         {static_cast<CObList*>(doc.m_pObjList), static_cast<CObList*>(doc.m_pStapleList),
          static_cast<CObList*>(doc.m_pGroupList)})
        for (POSITION pos = pList ? pList->GetHeadPosition() : nullptr; pos;)
            fn(static_cast<CDiagramItem*>(pList->GetNext(pos)));
}

void MarkFullGroups(CZarnDoc& doc)
{
    for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetHeadPosition() : nullptr; pos;)
        doc.m_pGroupList->GetNextGroup(pos)->CascadeIfAllMembers();
}

// Inside tests of MarkEnclosed: the container's outline region when it has
// one, else its rectangle.
struct CEnclosure
{
    // Used alone only when hRgn is null.
    CRect rect;
    // Not released by this struct; MarkEnclosed creates the region and deletes it after its last
    // test.
    HRGN hRgn = nullptr;

    // PtInRect leaves out the right and bottom edges: with a rectangle from 0,0 to 100,100, the
    // point 99,50 is inside and 100,50 is not.
    bool Holds(CPoint pt) const
    {
        return hRgn ? ::PtInRegion(hRgn, pt.x, pt.y) != 0 : ::PtInRect(&rect, pt) != 0;
    }
    bool Holds(const CFigure* pFig) const
    {
        const CRect& r = pFig->GetBounds();
        if (!hRgn) return pFig->IsWithinRect(rect) != 0;
        return Holds(r.TopLeft()) && Holds(CPoint(r.right, r.top)) &&
               Holds(CPoint(r.left, r.bottom)) && Holds(r.BottomRight());
    }
    bool Holds(const CGroup* pGroup) const
    {
        return hRgn ? pGroup->IsInRegion(hRgn) : pGroup->IsInRect(rect);
    }
};
} // namespace

// --- Passes ---

void CZarnDoc::BeginMarking()
{
    // Must come before any marking of a pass, because the mark functions skip whatever is already
    // marked and a stale mark would hide an object from them.
    m_bMarking = TRUE;
    ForEachItem(*this, [](CDiagramItem* pItem) { pItem->SetCascadeMark(FALSE); });
}

// Modes 0 and 2 only leave the marking state. Any other mode also completes the marks with the
// groups and staples that have lost all they hold on to.
void CZarnDoc::EndMarking(int nMode)
{
    m_bMarking = FALSE;
    if (nMode == 0 || nMode == 2) return;
    // A group goes with a cut only when every member goes; one member of a
    // larger group is taken out of it by the cut itself.
    MarkFullGroups(*this);
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        // bAll starts true, so a staple tied to nothing would pass as fully marked; bAny keeps it
        // out. A staple on a marked connector and an unmarked figure stays unmarked here.
        bool bAny = false, bAll = true;
        for (CDiagramObject* pTied :
             {(CDiagramObject*)pStaple->m_pCon, (CDiagramObject*)pStaple->m_pFig1,
              (CDiagramObject*)pStaple->m_pFig2})
            if (pTied)
            {
                bAny = true;
                bAll = bAll && pTied->IsCascadeMarked();
            }
        if (bAny && bAll) pStaple->SetCascadeMark();
    }
}

// Each level keeps the items that were marked when it began, so that nested
// passes (a container inside a container) give back every outer mark.
void CZarnDoc::SaveMarks()
{
    // Besides storing the marks this clears them, so the nested pass starts from a blank state and
    // can count its own marks.
    std::vector<CDiagramItem*> marked;
    ForEachItem(*this,
                [&marked](CDiagramItem* pItem)
                {
                    if (pItem->IsCascadeMarked()) marked.push_back(pItem);
                    pItem->SetCascadeMark(FALSE);
                });
    m_markStack.push_back(std::move(marked));
}

void CZarnDoc::RestoreMarks()
{
    // Saved marks are added to those present, not exchanged for them. If the outer level had
    // marked A and the nested one marked B, both are marked afterwards.
    if (m_markStack.empty()) return;
    for (CDiagramItem* pItem : m_markStack.back())
        pItem->SetCascadeMark();
    m_markStack.pop_back();
}

int CZarnDoc::CountMarkedObjs() const
{
    int n = 0;
    for (POSITION pos = m_pObjList ? m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (m_pObjList->GetNextObj(pos)->IsCascadeMarked()) ++n;
    return n;
}

void CZarnDoc::ClearDragFlags()
{
    if (m_pObjList) m_pObjList->ClearDragFlags();
    if (m_pStapleList) m_pStapleList->ClearDragFlags();
}

// --- Marking for a cut ---

void CZarnDoc::MarkForCut(CFigure* pFig, BOOL bCutCons)
{
    // The mark is set before any related object is visited, so a path that leads back to this
    // figure within the same mark level ends at this test.
    if (!pFig || pFig->IsCascadeMarked()) return;
    pFig->SetCascadeMark();
    MarkStaplesForCut(pFig);
    // With the setting or bCutCons on, the connectors at the figure go with it; otherwise only
    // those that loop back to it or run to its pin partner do.
    if (ZarnSettings().AutoDeleteOrphanCons || bCutCons)
        MarkConsAtFigForCut(pFig, bCutCons);
    else
        MarkLoopConsForCut(pFig);
    if (pFig->TestStyleFlags(kContainerFlag, 0)) MarkEnclosed(pFig, 1);
}

void CZarnDoc::MarkConForCut(CConnector* pCon, BOOL bCutCons)
{
    if (!pCon || pCon->IsCascadeMarked()) return;
    pCon->SetCascadeMark();
    MarkStaplesForCut(pCon);
    // A pass-through junction is marked whatever its count. Another junction goes only when its
    // count is below 2: with a count of 3 it stays, with 1 it has nothing left to join.
    for (CFigure* pFig : {pCon->m_pFig1, pCon->m_pFig2})
        if (pFig && pFig->IsJunction() &&
            (pFig->IsPassThroughJunction() || pFig->GetConnectedCount() < 2))
            MarkForCut(pFig, bCutCons);
}

void CZarnDoc::MarkConsAtFigForCut(CFigure* pFig, BOOL bCutCons)
{
    if (!pFig || !m_pObjList) return;
    // A junction that will be joined over its two unselected connectors
    // keeps them.
    CConnector *pKeep1 = nullptr, *pKeep2 = nullptr;
    if (s_bSelectionCutMarking && pFig->IsJunction() && IsRemovableJunction(pFig, TRUE, TRUE))
        ForEachConAtFig(*this, pFig,
                        [&](CConnector* pCon)
                        {
                            // The first unselected connector lands in pKeep1 and the next in
                            // pKeep2. When both stay null, nothing is spared below.
                            if (!pCon->IsSelected()) (pKeep1 ? pKeep2 : pKeep1) = pCon;
                        });
    // Caps the visit at the figure's own count. Kept connectors use it up too: with a count of 3
    // and two kept, one connector is collected.
    int nLeft = pFig->GetConnectedCount();
    std::vector<CConnector*> cons;
    ForEachConAtFig(*this, pFig,
                    [&](CConnector* pCon)
                    {
                        if (nLeft <= 0) return;
                        --nLeft;
                        if (pCon != pKeep1 && pCon != pKeep2) cons.push_back(pCon);
                    });
    // Marking starts only after the lookup has finished, since MarkConForCut can lead through a
    // junction back into this method.
    for (CConnector* pCon : cons)
        MarkConForCut(pCon, bCutCons);
}

// Gathers connectors from two sources: chains that come back to the figure, and connectors running
// directly between the figure and a figure pinned to it, in either direction. One found by both is
// harmless, as MarkConForCut ignores the second call.
void CZarnDoc::MarkLoopConsForCut(CFigure* pFig)
{
    if (!pFig || !m_pObjList) return;
    std::vector<CConnector*> cons;
    ForEachConAtFig(*this, pFig,
                    [&](CConnector* pCon)
                    {
                        if (IsConLoopToFig(pFig, pCon)) cons.push_back(pCon);
                    });
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        if (!pStaple->IsPin() || !pStaple->m_pFig1 || !pStaple->m_pFig2) continue;
        if (pStaple->m_pFig1 != pFig && pStaple->m_pFig2 != pFig) continue;
        CFigure* pOther = pStaple->m_pFig1 == pFig ? pStaple->m_pFig2 : pStaple->m_pFig1;
        for (POSITION at = m_pObjList->GetHeadPosition(); at;)
        {
            CConnector* pCon = AsCon(m_pObjList->GetNextObj(at));
            if (pCon && ((pCon->m_pFig1 == pFig && pCon->m_pFig2 == pOther) ||
                         (pCon->m_pFig1 == pOther && pCon->m_pFig2 == pFig)))
                cons.push_back(pCon);
        }
    }
    for (CConnector* pCon : cons)
        MarkConForCut(pCon, FALSE);
}

// Returns 0 for a null figure or one without the container bit. With nEnclosing 0 it only answers
// whether the figure is a container; a grouped container answers 1 with nothing marked. Otherwise
// the result tells whether the pass marked any object. With nEnclosing 2, selected figures are
// passed over.
int CZarnDoc::MarkEnclosed(CFigure* pFig, int nEnclosing)
{
    if (!pFig || !m_pObjList) return 0;
    const bool bContainer = pFig->TestStyleFlags(kContainerFlag, 0) != 0;
    if (!bContainer || nEnclosing == 0) return bContainer ? 1 : 0;
    if (pFig->IsGrouped()) return 1;

    SaveMarks();
    CEnclosure inside;
    inside.rect = pFig->GetBounds();
    std::vector<POINT> pts(kMaxOutlinePoints);
    int n = 0;
    // Without a usable outline, or if the region cannot be created, hRgn stays null and the tests
    // fall back to the bounding rectangle.
    if (pFig->GetOutlinePolygon(n, pts.data()) && n > 3)
        inside.hRgn = ::CreatePolygonRgn(pts.data(), n, WINDING);
    const bool bOpaque = pFig->HasFillArea() && !pFig->IsFillTransparent();

    std::vector<CDiagramObject*> objs;
    // Copied from tail to head, so objects later in the list are tested first. For a list A,
    // container, B, an opaque container tests B and stops at itself; a transparent one goes on to
    // A.
    for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
        objs.push_back(m_pObjList->GetPrevObj(pos));
    for (CDiagramObject* pObj : objs)
    {
        if (CConnector* pCon = AsCon(pObj))
        {
            bool bIn;
            // With an outline, a grouped connector counts as inside only if its whole group is;
            // without one, its two ends decide.
            if (pCon->IsGrouped() && inside.hRgn)
                bIn = inside.Holds(pCon->m_pGroup);
            else if (pCon->IsGrouped())
                bIn = ::PtInRect(&inside.rect, pCon->m_ptEnd1) &&
                      ::PtInRect(&inside.rect, pCon->m_ptEnd2);
            else
                bIn = inside.Holds(pCon->m_ptEnd1) && inside.Holds(pCon->m_ptEnd2);
            if (bIn) WalkConChain(pCon, 2, TRUE, FALSE);
            continue;
        }
        CFigure* pOther = AsFig(pObj);
        if (!pOther) continue;
        if (pOther == pFig)
        {
            // Objects behind an opaque container are not inside it.
            if (bOpaque) break;
            continue;
        }
        if (pOther->IsPassThroughJunction() || (nEnclosing == 2 && pOther->IsSelected())) continue;
        // A figure that does not fit by itself still counts when its group as a whole lies inside.
        if (inside.Holds(pOther) || (pOther->IsGrouped() && inside.Holds(pOther->m_pGroup)))
            MarkForCut(pOther, FALSE);
    }
    if (inside.hRgn) ::DeleteObject(inside.hRgn);
    // Counted before the outer marks return, otherwise objects marked by the caller would pass for
    // contents of this container. The groups are completed at this level for the same reason.
    const int nMarked = CountMarkedObjs();
    if (nMarked) MarkFullGroups(*this);
    RestoreMarks();
    return nMarked ? 1 : 0;
}

void CZarnDoc::MarkSelectionForCut()
{
    if (!m_pSelList) return;
    // Marking changes no connector: the connectors at each figure are
    // looked up.
    CConsAtFigScope consAtFig(*this);
    // Must be reset on the way out, since the flag is static and would change how later passes
    // treat junctions.
    s_bSelectionCutMarking = TRUE;
    std::vector<CDiagramObject*> sel;
    for (POSITION pos = m_pSelList->GetHeadPosition(); pos;)
        sel.push_back(m_pSelList->GetNextObj(pos));
    for (CDiagramObject* pObj : sel)
    {
        // An earlier selected object may already have marked this one through its cascade.
        if (pObj->IsCascadeMarked()) continue;
        if (CConnector* pCon = AsCon(pObj))
            MarkConForCut(pCon, FALSE);
        else if (CFigure* pFig = AsFig(pObj))
            MarkForCut(pFig, FALSE);
    }
    MarkFullGroups(*this);
    s_bSelectionCutMarking = FALSE;
}

void CZarnDoc::MarkSelectionChains(int nMode)
{
    if (!m_pSelList) return;
    for (POSITION pos = m_pSelList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pSelList->GetNextObj(pos);
        if (pObj->IsCascadeMarked()) continue;
        if (CConnector* pCon = AsCon(pObj))
            WalkConChain(pCon, nMode, TRUE, FALSE);
        else if (CFigure* pFig = AsFig(pObj))
            MarkFigAndRelated(pFig, nMode, FALSE);
    }
}

// Works in two steps. All staples of the object are marked first, then the figures they carry;
// when MarkForCut comes back here for a label or pin, the shared staple is already marked and is
// skipped.
void CZarnDoc::MarkStaplesForCut(CDiagramObject* pObj)
{
    if (!pObj || !pObj->HasStaple() || !m_pStapleList) return;
    std::vector<CStaple*> staples;
    for (POSITION pos = m_pStapleList->GetHeadPosition(); pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        if (pStaple->IsCascadeMarked()) continue;
        if (pStaple->m_pCon != pObj && pStaple->m_pFig1 != pObj && pStaple->m_pFig2 != pObj)
            continue;
        pStaple->SetCascadeMark();
        staples.push_back(pStaple);
    }
    for (CStaple* pStaple : staples)
    {
        if (pStaple->IsConLabel() || pStaple->IsLatLabel())
            MarkForCut(pStaple->m_pFig1, FALSE);
        else if (pStaple->IsFigLabel() || pStaple->IsFlowLabel())
            MarkForCut(pStaple->m_pFig2, FALSE);
        else if (pStaple->IsPin())
        {
            // m_pFig2 is the pin and m_pFig1 its owner. Cutting the owner takes the pin along,
            // while cutting the pin takes the owner only when the rule's bMutual is 1.
            if (pObj != pStaple->m_pFig2)
                MarkForCut(pStaple->m_pFig2, FALSE);
            else if (const CPinRule* pRule = pStaple->GetPinRule(); pRule && pRule->bMutual == 1)
                MarkForCut(pStaple->m_pFig1, FALSE);
        }
    }
}

// The roles matter: a staple matches only with pPin as m_pFig2 and pOwner as m_pFig1.
// IsConLoopToFig therefore asks in both orders.
CStaple* CZarnDoc::FindPinStaple(const CFigure* pPin, const CFigure* pOwner) const
{
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        if (pStaple->IsPin(TRUE) && pStaple->m_pFig2 == pPin && pStaple->m_pFig1 == pOwner)
            return pStaple;
    }
    return nullptr;
}

BOOL CZarnDoc::IsConLoopToFig(CFigure* pFig, CConnector* pCon)
{
    if (!pFig || !pCon || !IsAttached(pCon, pFig)) return FALSE;
    // Walks away from pFig, looking at the same end of each connector. For C1 from F to J and C2
    // from J to F, nEnd is 2: C1 ends at J, the step beyond J gives C2, and C2 ends at F, so the
    // result is TRUE.
    const int nEnd = pCon->m_pFig1 == pFig ? 2 : 1;
    // A chain cannot be longer than the list; the bound stops a broken ring.
    for (int nSteps = m_pObjList ? m_pObjList->GetCount() : 0; pCon && nSteps >= 0; --nSteps)
    {
        CFigure* pEnd = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
        if (pEnd && (pEnd == pFig || FindPinStaple(pEnd, pFig) || FindPinStaple(pFig, pEnd)))
            return TRUE;
        pCon = GetConBeyondJunction(nEnd, pCon, TRUE);
    }
    return FALSE;
}

// --- Cutting ---

void CZarnDoc::CutCascadedObjs()
{
    // Acts on finished marks, so EndMarking has to run first. Groups and staples go before the
    // objects they refer to.
    DiagLog("CZarnDoc::CutCascadedObjs()\n");
    if (!m_pObjList) return;
    // Positions count from 1 and fall with the walk from the tail: in a list of 5 the tail has 5
    // and the head 1. GetPrev moves pos on before the cut, so removing the current entry leaves
    // the walk intact.
    int nOrder = m_pGroupList ? m_pGroupList->GetCount() : 0;
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetTailPosition() : nullptr; pos; --nOrder)
    {
        CGroup* pGroup = m_pGroupList->GetPrevGroup(pos);
        if (pGroup->IsCascadeMarked()) CutGroup(pGroup, nOrder);
    }
    nOrder = m_pStapleList ? m_pStapleList->GetCount() : 0;
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetTailPosition() : nullptr; pos; --nOrder)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetPrevObj(pos));
        if (pStaple->IsCascadeMarked()) CutStaple(pStaple, nOrder);
    }
    // Done while the figures are still in the list, so the areas they cover are invalidated before
    // they go.
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        if (CFigure* pFig = AsFig(m_pObjList->GetNextObj(pos)))
            if (pFig->IsCascadeMarked()) InvalidateObj(pFig);

    s_bCascadeCutRunning = TRUE;
    s_bJoinsPending = FALSE;
    {
        // Cutting only removes connectors and takes them off removed figures
        // (junctions are joined afterwards), which keeps the index of the
        // connectors at each figure true.
        CConsAtFigScope consAtFig(*this);
        for (bool bRestart = true; bRestart;)
        {
            bRestart = false;
            nOrder = m_pObjList->GetCount();
            for (POSITION pos = m_pObjList->GetTailPosition(); pos; --nOrder)
            {
                CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
                if (!pObj->IsCascadeMarked()) continue;
                CFigure* pFig = AsFig(pObj);
                // Such a junction stays in the list with its mark, which is how the joining loop
                // below finds it.
                if (pFig && pFig->IsPassThroughJunction() && IsRemovableJunction(pFig, TRUE, FALSE))
                {
                    s_bJoinsPending = TRUE;
                    continue;
                }
                const int nBefore = m_pObjList->GetCount();
                CutObj(pObj, nOrder);
                // One entry less is the object itself. Going from 10 to 8 means the cut removed
                // another one too, so pos may point at a removed entry and nOrder may be off; the
                // walk starts again from the tail.
                if (m_pObjList->GetCount() < nBefore - 1)
                {
                    bRestart = true;
                    break;
                }
            }
        }
    }
    s_bCascadeCutRunning = FALSE;
    // Runs after the index scope has closed, because joining changes which connectors meet at a
    // figure. Every figure still marked is handed to the join.
    if (s_bJoinsPending)
        for (bool bRestart = true; bRestart;)
        {
            bRestart = false;
            for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
            {
                CFigure* pFig = AsFig(m_pObjList->GetPrevObj(pos));
                if (!pFig || !pFig->IsCascadeMarked()) continue;
                const int nBefore = m_pObjList->GetCount();
                JoinConsAtJunction(pFig);
                if (m_pObjList->GetCount() < nBefore - 1)
                {
                    bRestart = true;
                    break;
                }
            }
        }
    s_bJoinsPending = FALSE;
    UpdateStaples(FALSE);
}

// Selects by m_bDrag instead of the cascade marks, and neither cuts groups nor joins junctions
// itself.
void CZarnDoc::CutReplacingObjs()
{
    DiagLog("CZarnDoc::CutReplacingObjs()\n");
    if (!m_pObjList) return;
    int nOrder = m_pStapleList ? m_pStapleList->GetCount() : 0;
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetTailPosition() : nullptr; pos; --nOrder)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetPrevObj(pos));
        if (pStaple->m_bDrag) CutStaple(pStaple, nOrder);
    }
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        if (CFigure* pFig = AsFig(m_pObjList->GetNextObj(pos)))
            if (pFig->m_bDrag) InvalidateObj(pFig);
    for (bool bRestart = true; bRestart;)
    {
        bRestart = false;
        int nPos = m_pObjList->GetCount();
        for (POSITION pos = m_pObjList->GetTailPosition(); pos; --nPos)
        {
            CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
            if (!pObj->m_bDrag) continue;
            const int nBefore = m_pObjList->GetCount();
            if (!CutObj(pObj, nPos)) pObj->m_bDrag = FALSE; // not cut: not tried again
            // As in CutCascadedObjs, losing more than one entry makes pos and nPos unreliable, so
            // the walk restarts.
            if (m_pObjList->GetCount() < nBefore - 1)
            {
                bRestart = true;
                break;
            }
        }
    }
}

void CZarnDoc::CutObjCascading(CDiagramObject* pObj)
{
    if (!pObj || !m_pObjList) return;
    ClearObjectMarks();
    BeginMarking();
    if (CConnector* pCon = AsCon(pObj))
        MarkConForCut(pCon, FALSE);
    else if (CFigure* pFig = AsFig(pObj))
        MarkForCut(pFig, FALSE);
    // Mode 1 is needed: modes 0 and 2 return before full groups and fully tied staples are marked,
    // and the cut would then miss them.
    EndMarking(1);
    CutCascadedObjs();
    SetModifiedFlag(TRUE);
}
