// The document's group operations: adding, copying, cutting and deleting
// groups, taking an object out of its groups, the Group, Ungroup, Ungroup
// All and Regroup commands with the marking that decides what a new group
// takes, group selection and handle hits. The marking walks here follow the
// selection rules: a figure brings the chains through its junctions and its
// groups, a connector its whole chain through pass-through junctions.
#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/base/string_table.h"

#include <new>
#include <set>
#include <vector>

namespace
{
// Grouping here is worked out in cascade marks first and turned into objects afterwards: OnGroup
// marks, lets ExtendGroupMarks widen and trim the marks, then gathers the marked objects into one
// block of the object list and hands them to a new group. Ungrouping goes through CutGroup, which
// writes the undo record while the group still exists and then lets DeleteGroup free it. An object
// points at one group through m_pGroup although several member lists may hold its id, so
// RelinkMembersAway repairs that pointer before a group goes. The group kept by
// DissolveSelectedGroups is what OnRegroup later rebuilds from.
constexpr UINT IDS_APPLY_TO_GROUPS = 820;

// The remembered answer of the apply-to-groups question.
int g_nApplyToGroupsAnswer = 0;

// The connectors attached to a figure, front of the list last.
std::vector<CConnector*> ConsAtFig(const CZarnDoc& doc, const CFigure* pFig)
{
    std::vector<CConnector*> cons;
    // One test covers both ends, so a connector that starts and ends at this figure is listed
    // once.
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CConnector* pCon = AsCon(doc.m_pObjList->GetNextObj(pos)))
            if (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig) cons.push_back(pCon);
    return cons;
}

// The connector beyond a pass-through junction at one end, or NULL.
CConnector* ConBeyondJunction(const CZarnDoc& doc, CConnector* pCon, int nEnd)
{
    CFigure* pJct = nEnd == 1 ? pCon->m_pFig1 : pCon->m_pFig2;
    if (!pJct || !pJct->IsPassThroughJunction()) return nullptr;
    // The junction's own two connector fields are tried first; the scan of the whole object list
    // below is the fallback when neither names another connector.
    for (CConnector* pOther : {pJct->m_pAttachedCon1, pJct->m_pAttachedCon2})
        if (pOther && pOther != pCon) return pOther;
    for (CConnector* pOther : ConsAtFig(doc, pJct))
        if (pOther != pCon) return pOther;
    return nullptr;
}

// One chain of connectors joined through pass-through junctions, with those
// junctions and the figures at its two ends.
struct ConChain
{
    // The start connector comes first, then those found beyond its end 1, then those beyond end 2,
    // so this is not the order along the line.
    std::vector<CConnector*> cons;
    std::vector<CFigure*> juncts;
    // Null when the walk on that side runs out at a junction with nothing beyond it or comes back
    // to a connector already taken.
    CFigure* pEnd1 = nullptr;
    CFigure* pEnd2 = nullptr;
};

// Walks outward from pStart once per end. With C1 from figure A to junction J and C2 from J to
// figure B, starting at C1 gives pEnd1 = A at once; the second walk takes J, then C2, and stops at
// pEnd2 = B.
ConChain CollectChain(const CZarnDoc& doc, CConnector* pStart)
{
    ConChain chain;
    // Holds junctions and connectors alike and is shared by both walks, which is what stops them
    // on a ring.
    std::set<const CDiagramObject*> seen{pStart};
    chain.cons.push_back(pStart);
    for (int nEnd : {1, 2})
    {
        CConnector* pCon = pStart;
        CFigure* pFig = nEnd == 1 ? pStart->m_pFig1 : pStart->m_pFig2;
        // In a closed ring the first walk returns to pStart and leaves pEnd1 null; the second then
        // stops here at once, because its junction has been seen, and pEnd2 is that junction.
        // ExtendGroupMarks therefore finds no two end figures for a ring.
        while (pFig && pFig->IsPassThroughJunction() && seen.insert(pFig).second)
        {
            chain.juncts.push_back(pFig);
            // The end passed on is the one at which pCon touches the junction, since the
            // connectors further along may be drawn in either direction.
            CConnector* pNext = ConBeyondJunction(doc, pCon, pCon->m_pFig1 == pFig ? 1 : 2);
            if (!pNext || !seen.insert(pNext).second)
            {
                pFig = nullptr;
                break;
            }
            chain.cons.push_back(pNext);
            // Steps to the far end of the next connector, whichever of its two ends that is.
            pFig = pNext->m_pFig1 == pFig ? pNext->m_pFig2 : pNext->m_pFig1;
            pCon = pNext;
        }
        (nEnd == 1 ? chain.pEnd1 : chain.pEnd2) = pFig;
    }
    return chain;
}

// Label figures tied to a connector as its connector or lateral label.
std::vector<CFigure*> ConLabels(const CZarnDoc& doc, const CConnector* pCon)
{
    std::vector<CFigure*> labels;
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos));
        // For these two label kinds the label itself is m_pFig1; figure labels, pins and flow
        // labels keep theirs in m_pFig2, as ExtendGroupMarks shows.
        if (pStaple->m_pCon == pCon && pStaple->m_pFig1 &&
            (pStaple->IsConLabel() || pStaple->IsLatLabel()))
            labels.push_back(pStaple->m_pFig1);
    }
    return labels;
}

// --- Marking for selection ---

void MarkRelated(CZarnDoc& doc, CDiagramObject* pObj)
{
    // An object that is neither connector nor figure adds no marks. RebuildSelection calls this
    // between BeginMarking and EndMarking.
    if (CConnector* pCon = AsCon(pObj))
        doc.WalkConChain(pCon, 2, TRUE, FALSE);
    else if (CFigure* pFig = AsFig(pObj))
        doc.MarkFigAndRelated(pFig, 2, FALSE);
}

// --- Selection (add mode) ---

void AddToSelection(CZarnDoc& doc, CDiagramObject* pObj)
{
    // The flag test keeps an object from entering the selection list twice, which matters when a
    // member of the group being selected is selected already. The kind test relies on figures and
    // connectors not being numbered above OBJKIND_CONNECTOR.
    if (pObj->IsSelected() || pObj->GetKind() > OBJKIND_CONNECTOR) return;
    pObj->SetSelected();
    try
    {
        doc.m_pSelList->AddTail(pObj);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    if (pObj->GetKind() == OBJKIND_FIGURE)
        ++doc.m_pSelList->m_nFigCount;
    else
        ++doc.m_pSelList->m_nConCount;
}

void ClearSelectionFlags(CZarnDoc& doc)
{
    // The flags are cleared while the list still names the objects; once it is emptied, nothing
    // here tells which ones were selected.
    for (POSITION pos = doc.m_pSelList->GetTailPosition(); pos;)
        doc.m_pSelList->GetPrevObj(pos)->ClearSelected();
    doc.m_pSelList->RemoveAll();
    doc.m_pSelList->m_nFigCount = doc.m_pSelList->m_nConCount = 0;
    // Groups carry a selected flag of their own and are not in the selection list, so they need a
    // separate pass.
    if (doc.m_pGroupList)
        for (POSITION pos = doc.m_pGroupList->GetHeadPosition(); pos;)
            doc.m_pGroupList->GetNextGroup(pos)->ClearSelected();
}

// Points every member that points at the group at the latest other group of
// the list that holds it, or at none.
void RelinkMembersAway(CZarnDoc& doc, CGroup* pGroup)
{
    // Scans all objects rather than the group's members, so that an object pointing at the group
    // is found even if the member list no longer holds it.
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos);
        if (pObj->m_pGroup != pGroup) continue;
        pObj->m_pGroup = nullptr;
        // Searching from the tail makes the latest holder win: with groups G1, G2, G3 in the list
        // and G3 going, an object held by G1 and G2 ends up at G2.
        for (POSITION g = doc.m_pGroupList ? doc.m_pGroupList->GetTailPosition() : nullptr; g;)
        {
            CGroup* pOther = doc.m_pGroupList->GetPrevGroup(g);
            if (pOther != pGroup && pOther->HasMemberId(pObj->GetId()))
            {
                pObj->m_pGroup = pOther;
                break;
            }
        }
    }
}

// A group that never joined the list: its members forget it, then it goes.
void DiscardNewGroup(CZarnDoc& doc, CGroup* pGroup)
{
    // The pointers are moved before the delete, or the objects would keep pointing at freed
    // memory. This works for a group outside the list because the search compares against the
    // listed groups alone.
    RelinkMembersAway(doc, pGroup);
    pGroup->RemoveAllMembers();
    delete pGroup;
}

void Beep(UINT nType)
{
    if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(nType);
}
} // namespace

// Created on first use and owned by the document; the result is null when the allocation fails, so
// callers test it.
CGroup* CZarnDoc::GetDissolvedGroup()
{
    if (!m_pDissolvedGroup) m_pDissolvedGroup.reset(new (std::nothrow) CGroup);
    return m_pDissolvedGroup.get();
}

// Empties the remembered group without creating one. OnRegroup takes a member count of 0 to mean
// there is nothing to bring back.
void CZarnDoc::DissolvedGroupRemoveMembers()
{
    if (m_pDissolvedGroup) m_pDissolvedGroup->RemoveAllMembers();
}

// --- Adding, copying, cutting and deleting ---

CGroup* CZarnDoc::AddCopyOfGroup(CGroup* pGroup, int nGrpIdOffset, int nObjIdOffset)
{
    if (!pGroup) return nullptr;
    auto* pCopy = new (std::nothrow) CGroup(*pGroup);
    if (!pCopy) return nullptr;
    // An offset of -1 asks for a fresh id instead of a shifted one: with m_nNextGrpId at 12 the
    // copy gets 12 and the counter moves on to 13. The object offset is passed on in both cases.
    if (nGrpIdOffset == -1)
    {
        pCopy->OffsetIds(0, nObjIdOffset);
        pCopy->SetId(m_nNextGrpId++);
    }
    else
        pCopy->OffsetIds(nGrpIdOffset, nObjIdOffset);
    // The short circuit keeps a copy whose undo record failed from joining the list. On either
    // failure the copy still belongs to this method and is deleted here.
    if (!UndoLog<UDOC_GRPCREATE>(this, pCopy) || !AddGroup(pCopy))
    {
        delete pCopy;
        return nullptr;
    }
    return pCopy;
}

void CZarnDoc::UnlinkGroup(CGroup* pGroup)
{
    // Changes the objects' pointers alone; the group stays in the list with its members, and
    // taking it out is left to DeleteGroup.
    if (pGroup && m_pObjList) RelinkMembersAway(*this, pGroup);
}

void CZarnDoc::DeleteGroup(CGroup* pGroup)
{
    if (!pGroup || !m_pGroupList) return;
    // Done first because the repaint area comes from the group's bounds, which need its members.
    InvalidateGroup(pGroup);
    // A group that is not in the list is left as it is and not freed. This method writes no undo
    // record; CutGroup is the way in for undoable removal.
    POSITION pos = m_pGroupList->Find(pGroup);
    if (!pos) return;
    UnlinkGroup(pGroup);
    m_pGroupList->RemoveAt(pos);
    pGroup->RemoveAllMembers();
    delete pGroup;
    SetModifiedFlag(TRUE);
}

int CZarnDoc::CutGroup(CGroup* pGroup, int nOrder)
{
    if (!pGroup || !m_pGroupList) return 0;
    // An order of -1 means the group's present place, counted from 1 as in MoveGroupToIndex: list
    // index 0 becomes order 1.
    if (nOrder == -1) nOrder = m_pGroupList->IndexOf(pGroup) + 1;
    // The record is written while pGroup is still whole. If that fails the group is kept and 0 is
    // returned; after a return of 1 the caller's pointer is dangling.
    if (!UndoLog<UDOC_UNGROUP>(this, pGroup, nOrder)) return 0;
    DiagLog("STAT  CutGroup()\n");
    DeleteGroup(pGroup);
    return 1;
}

int CZarnDoc::RemoveFromGroups(CDiagramObject* pObj)
{
    // An object with nothing to be removed from counts as success.
    if (!pObj || !pObj->IsGrouped() || !m_pGroupList) return 1;
    // The holders are collected first because CutGroup below takes nodes out of the list this loop
    // walks.
    std::vector<CGroup*> holders;
    for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
    {
        CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
        if (pGroup->HasMemberId(pObj->GetId())) holders.push_back(pGroup);
    }
    for (CGroup* pGroup : holders)
    {
        if (!UndoLog<UDOC_GRPDELOBJ>(this, pGroup, pObj)) return 0;
        pGroup->RemoveMember(pObj);
        // A group is not kept with fewer than two members: taking A out of a group of A and B
        // leaves one, so the group is cut as well.
        if (pGroup->GetMemberCount() < 2 && !CutGroup(pGroup, -1)) return 0;
    }
    // Cleared after the last holder, because the relinking inside CutGroup can point the object at
    // another holder that has yet to be handled.
    pObj->m_pGroup = nullptr;
    return 1;
}

CGroup* CZarnDoc::MoveGroupToIndex(int nFrom, int nTo)
{
    if (!m_pGroupList || nFrom == nTo) return nullptr;
    int nCount = m_pGroupList->GetCount();
    // Positions count from 1 to nCount; anything outside, like an unchanged position, moves
    // nothing and returns null.
    if (nFrom < 1 || nTo < 1 || nFrom > nCount || nTo > nCount) return nullptr;
    POSITION from = m_pGroupList->FindIndex(nFrom - 1);
    auto* pGroup = static_cast<CGroup*>(m_pGroupList->GetAt(from));
    // Insert first, then drop the old node, so a failing insert changes nothing.
    try
    {
        // With A, B, C, D, moving 1 to 3 inserts A after C, giving A, B, C, A, D, and dropping the
        // old node leaves B, C, A, D. Moving 3 to 1 inserts C before A and leaves C, A, B, D.
        if (nTo == nCount)
            m_pGroupList->AddTail(pGroup);
        else if (nTo > nFrom)
            m_pGroupList->InsertAfter(m_pGroupList->FindIndex(nTo - 1), pGroup);
        else
            m_pGroupList->InsertBefore(m_pGroupList->FindIndex(nTo - 1), pGroup);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // The group is in the list twice at this moment, so the old node is removed by its saved
    // position and not by searching for the pointer.
    m_pGroupList->RemoveAt(from);
    return pGroup;
}

void CZarnDoc::InvalidateGroup(CGroup* pGroup)
{
    // Has to run while the group still has its members, since GetBounds supplies the area to
    // repaint.
    if (!pGroup || m_bSuspendRepaint) return;
    CRect rect;
    pGroup->GetBounds(rect, 2);
    UpdateAllViews(nullptr, 1, &rect);
}

// --- Commands ---

bool CZarnDoc::CanGroupSelection() const
{
    if (!m_pSelList || m_pSelList->GetCount() < 2) return false;
    CGroup* pFirst = m_pSelList->GetHeadObj()->m_pGroup;
    // An ungrouped first object settles it, as does any later object of a different group. Two
    // objects that both point at G1 give false; one in G1 and one ungrouped give true.
    if (!pFirst) return true;
    for (POSITION pos = m_pSelList->GetHeadPosition(); pos;)
        if (m_pSelList->GetNextObj(pos)->m_pGroup != pFirst) return true;
    return false;
}

bool CZarnDoc::CanUngroupSelection() const
{
    return m_pSelList && m_pSelList->GetCount() >= 2 && m_pSelList->HasGroupedObj();
}

void CZarnDoc::ExtendGroupMarks()
{
    if (!m_pObjList) return;
    // Gathered once and used by both chain passes below.
    std::vector<CConnector*> cons;
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        if (CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos))) cons.push_back(pCon);

    // Sets connectors, their labels and the junctions between them, but leaves the figures at the
    // chain's ends alone, because the second pass judges the chain by those.
    auto setChain = [this](const ConChain& chain, BOOL bMark)
    {
        for (CConnector* pCon : chain.cons)
        {
            pCon->SetCascadeMark(bMark);
            for (CFigure* pLabel : ConLabels(*this, pCon))
                pLabel->SetCascadeMark(bMark);
        }
        for (CFigure* pJct : chain.juncts)
            pJct->SetCascadeMark(bMark);
    };

    // A chain touched anywhere is taken whole.
    for (CConnector* pCon : cons)
    {
        ConChain chain = CollectChain(*this, pCon);
        bool bAny = false;
        for (CConnector* p : chain.cons)
        {
            // A marked label or junction counts as touching the chain, not just a marked
            // connector.
            bAny = bAny || p->IsCascadeMarked();
            for (CFigure* pLabel : ConLabels(*this, p))
                bAny = bAny || pLabel->IsCascadeMarked();
        }
        for (CFigure* pJct : chain.juncts)
            bAny = bAny || pJct->IsCascadeMarked();
        if (bAny) setChain(chain, TRUE);
    }
    // A chain stays only between two marked figures.
    for (CConnector* pCon : cons)
    {
        ConChain chain = CollectChain(*this, pCon);
        // A missing end counts as unmarked. If A is marked and B is not, the chain from A through
        // J to B loses all its marks, including J and the labels. This pass must follow the
        // widening one, which would otherwise mark the chain again.
        bool b1 = chain.pEnd1 && chain.pEnd1->IsCascadeMarked();
        bool b2 = chain.pEnd2 && chain.pEnd2->IsCascadeMarked();
        setChain(chain, b1 && b2 ? TRUE : FALSE);
    }
    // Labels and pins follow what they are tied to.
    for (POSITION pos = m_pStapleList ? m_pStapleList->GetHeadPosition() : nullptr; pos;)
    {
        auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(pos));
        if (pStaple->IsFigLabel() || pStaple->IsPin())
        {
            // The label or pin is m_pFig2 and its owner m_pFig1; without an owner it is unmarked.
            if (pStaple->m_pFig2)
                pStaple->m_pFig2->SetCascadeMark(pStaple->m_pFig1 &&
                                                 pStaple->m_pFig1->IsCascadeMarked());
        }
        else if (pStaple->IsFlowLabel())
        {
            // A flow label needs both its connector and its figure marked. If either is out, the
            // connector loses its mark along with the label.
            bool bMark = pStaple->m_pCon && pStaple->m_pCon->IsCascadeMarked() &&
                         pStaple->m_pFig1 && pStaple->m_pFig1->IsCascadeMarked();
            if (!bMark && pStaple->m_pCon) pStaple->m_pCon->SetCascadeMark(FALSE);
            if (pStaple->m_pFig2) pStaple->m_pFig2->SetCascadeMark(bMark);
        }
        else if (pStaple->IsConLabel() || pStaple->IsLatLabel())
        {
            // Here the roles are turned round: m_pFig1 is the label, and it follows the connector.
            if (pStaple->m_pFig1)
                pStaple->m_pFig1->SetCascadeMark(pStaple->m_pCon &&
                                                 pStaple->m_pCon->IsCascadeMarked());
        }
    }
}

void CZarnDoc::OnGroup()
{
    DiagLog("USER  Group\n");
    if (!m_pGroupList || !m_pObjList || !m_pSelList || m_pSelList->IsEmpty() ||
        !CanGroupSelection())
        return;
    // From here on Regroup has nothing to restore, even if the command stops further down.
    DissolvedGroupRemoveMembers();

    BeginMarking();
    MarkSelectionChains(2);
    ExtendGroupMarks();
    EndMarking(0);
    // The trimming can leave too little: figure A with a connector to an unmarked figure comes
    // down to A alone. Nothing has been changed yet, so there is no undo step to close. The marks
    // are still read after EndMarking, here and in the loop below.
    if (CountMarkedObjs() <= 1)
    {
        Beep(MB_ICONWARNING);
        return;
    }

    // Allocated before the undo step opens, so this return needs no UndoEndStep; the returns after
    // UndoBeginStep all make that call.
    auto* pGroup = new (std::nothrow) CGroup;
    if (!pGroup) return;
    UndoBeginStep(this, UDMAC_GROUP);
    ClearSelectionFlags(*this);

    // Front to back: the frontmost member stays, each later one moves to
    // directly behind the members placed so far.
    int nBlockStart = -1;
    // With objects at 0 to 5 and marks at 5, 3 and 0, the one at 5 stays, 3 moves to 4 and 0 moves
    // to 3, so the group fills 3 to 5. A move upward shifts objects between the two places and
    // leaves the indices below i as they were, so the downward count misses nothing.
    for (int i = m_pObjList->GetCount() - 1; i >= 0; --i)
    {
        CDiagramObject* pObj = m_pObjList->GetObjAt(m_pObjList->FindIndex(i));
        if (!pObj->IsCascadeMarked()) continue;
        bool bPlaced = pGroup->AddObject(pObj);
        if (bPlaced && nBlockStart >= 0 && i != nBlockStart - 1)
            bPlaced =
                UndoLog<UDOC_OBJORDER>(this, pObj) && m_pObjList->MoveToIndex(i, nBlockStart - 1);
        if (!bPlaced)
        {
            DiscardNewGroup(*this, pGroup);
            UndoEndStep();
            UpdateAllViews(nullptr);
            return;
        }
        nBlockStart = nBlockStart < 0 ? i : nBlockStart - 1;
    }

    if (!AddGroupWithNewId(pGroup))
    {
        DiscardNewGroup(*this, pGroup);
        UndoEndStep();
        UpdateAllViews(nullptr);
        return;
    }
    UndoEndStep();
    // Members had their selected flags cleared above, so each can be added to the emptied
    // selection list.
    SelectGroup(pGroup, TRUE);
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
}

bool CZarnDoc::DissolveSelectedGroups()
{
    if (!m_pGroupList || !m_pSelList) return false;
    m_pGroupList->ClearDissolveFlags();
    // Flags the one group each selected object points at, so an object held by several groups
    // loses one per call.
    for (POSITION pos = m_pSelList->GetHeadPosition(); pos;)
        if (CGroup* pGroup = m_pSelList->GetNextObj(pos)->m_pGroup) pGroup->m_nDissolve = 1;
    // Collected first, because CutGroup deletes groups and their list nodes.
    std::vector<CGroup*> doomed;
    for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
    {
        CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
        if (pGroup->m_nDissolve) doomed.push_back(pGroup);
    }
    int nDissolved = 0;
    for (CGroup* pGroup : doomed)
    {
        // Copied before the cut frees the group. A single dissolved group is remembered; when a
        // second one follows, the copy is emptied, so Regroup works after one group was dissolved
        // and not after several.
        if (CGroup* pLast = GetDissolvedGroup())
        {
            if (nDissolved == 0)
                pLast->Assign(*pGroup);
            else
                pLast->RemoveAllMembers();
        }
        if (CutGroup(pGroup, -1)) ++nDissolved;
    }
    // The surviving groups check their members again, since relinked objects may now belong to
    // them.
    for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
        m_pGroupList->GetNextGroup(pos)->SelectIfMemberSelected();
    return nDissolved > 0;
}

void CZarnDoc::OnUngroup()
{
    DiagLog("USER  Ungroup\n");
    if (!m_pGroupList || !m_pSelList || m_pSelList->IsEmpty() || !CanUngroupSelection()) return;
    UndoBeginStep(this, UDMAC_UNGROUP);
    DissolveSelectedGroups();
    UndoEndStep();
    UpdateAllViews(nullptr);
}

void CZarnDoc::OnUngroupAll()
{
    DiagLog("USER  Ungroup All\n");
    if (!m_pGroupList || !m_pSelList || m_pSelList->IsEmpty() || !CanUngroupSelection()) return;
    UndoBeginStep(this, UDMAC_UNGROUPALL);
    // For an object in G1 and G2 that points at G2, the first pass cuts G2 and relinks it to G1,
    // the second cuts G1, and the third finds nothing and returns false. A pass in which no cut
    // succeeds also ends the loop.
    while (DissolveSelectedGroups())
    {
    }
    UndoEndStep();
    DissolvedGroupRemoveMembers();
    UpdateAllViews(nullptr);
}

void CZarnDoc::OnRegroup()
{
    DiagLog("USER  Regroup\n");
    CGroup* pLast = m_pDissolvedGroup.get();
    if (!pLast || pLast->GetMemberCount() == 0 || !m_pGroupList || !m_pObjList) return;
    // The remembered pointers may be stale, so each member is looked up by id and its old address
    // is compared, not followed. One object that is gone, or replaced under the same id, drops the
    // whole remembered group.
    for (POSITION pos = pLast->GetFirstMemberPos(); pos;)
    {
        CGroupMember* pNode = pLast->GetNextMemberNode(pos);
        CDiagramObject* pNow = m_pObjList->FindById(pNode->m_nId);
        if (!pNow || pNow != pNode->m_pObj || pNow->GetKind() > OBJKIND_CONNECTOR)
        {
            pLast->RemoveAllMembers();
            return;
        }
    }
    auto* pGroup = new (std::nothrow) CGroup;
    if (!pGroup) return;
    UndoBeginStep(this, UDMAC_REGROUP);
    pGroup->Assign(*pLast);
    pGroup->ResolveIds(m_pObjList);
    pGroup->m_bMark = pGroup->m_bCascadeMark = FALSE;
    // SelectGroup returns at once for a group flagged as selected, so a flag carried over by
    // Assign would keep the members from being selected below.
    pGroup->ClearSelected();
    if (!AddGroupWithNewId(pGroup))
    {
        DiscardNewGroup(*this, pGroup);
        UndoEndStep();
        return;
    }
    // Used up by this command, so a second Regroup does nothing.
    pLast->RemoveAllMembers();
    UndoEndStep();
    SelectGroup(pGroup, TRUE);
    UpdateAllViews(nullptr);
}

// --- Selection and hits ---

void CZarnDoc::SelectGroup(CGroup* pGroup, BOOL bRepaint)
{
    if (!pGroup || pGroup->IsSelected() || !m_pSelList) return;
    if (bRepaint) InvalidateGroup(pGroup);
    // Adds to the selection that exists; callers that want the group alone clear the selection
    // first, as OnGroup does.
    for (POSITION pos = pGroup->GetFirstMemberPos(); pos;)
        if (CDiagramObject* pObj = pGroup->GetNextMemberNode(pos)->m_pObj)
            AddToSelection(*this, pObj);
    pGroup->SetSelected();
}

BOOL CZarnDoc::DeselectGroup(CGroup* pGroup, BOOL bRepaint)
{
    if (!pGroup || !pGroup->IsSelected()) return FALSE;
    if (bRepaint) InvalidateGroup(pGroup);
    // Clears the group's own flag; its members stay in the selection list.
    pGroup->ClearSelected();
    return TRUE;
}

CDiagramObject* CZarnDoc::GetFrontMember(CGroup* pGroup) const
{
    CDiagramObject* pBest = nullptr;
    int nBest = -1;
    for (POSITION pos = pGroup && m_pObjList ? pGroup->GetFirstMemberPos() : nullptr; pos;)
    {
        CDiagramObject* pObj = pGroup->GetNextMemberNode(pos)->m_pObj;
        int n = pObj ? m_pObjList->IndexOf(pObj) : -1;
        // Members at 2, 7 and 4 give the one at 7. A member missing from the object list has index
        // -1 and cannot beat the starting value.
        if (n > nBest) nBest = n, pBest = pObj;
    }
    return pBest;
}

CDiagramObject* CZarnDoc::GetBackMember(CGroup* pGroup) const
{
    CDiagramObject* pBest = nullptr;
    int nBest = -1;
    for (POSITION pos = pGroup && m_pObjList ? pGroup->GetFirstMemberPos() : nullptr; pos;)
    {
        CDiagramObject* pObj = pGroup->GetNextMemberNode(pos)->m_pObj;
        int n = pObj ? m_pObjList->IndexOf(pObj) : -1;
        // Here -1 would win as the lowest index, so it is ruled out explicitly; members at 2, 7
        // and 4 give the one at 2.
        if (n >= 0 && (nBest < 0 || n < nBest)) nBest = n, pBest = pObj;
    }
    return pBest;
}

CGroup* CZarnDoc::FindGroupHandleAt(CPoint pt, int nHandleSize, int& nHandle) const
{
    nHandle = 0;
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
    {
        CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
        // Unselected groups show no handles, and the bounds test spares the handle test for groups
        // away from the point. On overlap the first group in the list wins.
        if (!pGroup->IsSelected() || !pGroup->HitTestBounds(pt, nHandleSize)) continue;
        if (int n = pGroup->HitTestHandle(pt, nHandleSize))
        {
            nHandle = n;
            return pGroup;
        }
    }
    return nullptr;
}

int CZarnDoc::AskApplyToGroups(int& nAnswer)
{
    nAnswer = 0;
    // The return value says whether the question applies at all; the answer itself goes out
    // through nAnswer.
    if (!m_pSelList || !m_pSelList->HasGroupedObj()) return 0;
    CZarnSettings& settings = ZarnSettings();
    IZarnDialogs* pDialogs = GetZarnDialogs();
    if (settings.PromptForApplyToGroups && pDialogs)
    {
        if (!LoadStringText(IDS_APPLY_TO_GROUPS))
            RegisterString(
                IDS_APPLY_TO_GROUPS,
                "The selection includes one or more groups.\nApply changes to grouped objects?");
        BOOL bAskAgain = TRUE;
        int nReply = pDialogs->AskQuestion(IDS_APPLY_TO_GROUPS, bAskAgain);
        // A reply of 0 keeps both the remembered answer and the prompt setting. Any other reply
        // except IDNO counts as yes.
        if (nReply != 0)
        {
            g_nApplyToGroupsAnswer = nReply != IDNO ? 1 : 0;
            settings.PromptForApplyToGroups = bAskAgain ? 1 : 0;
        }
    }
    // With the prompt switched off this is the last answer given, or 0 if there was none; it is
    // shared by all documents.
    nAnswer = g_nApplyToGroupsAnswer;
    return 1;
}

void CZarnDoc::RebuildSelection()
{
    if (!m_pObjList || !m_pSelList) return;
    // Taken from the objects' flags and not from the selection list, which is then rebuilt to
    // match.
    std::vector<CDiagramObject*> flagged;
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        if (pObj->IsSelected()) flagged.push_back(pObj);
    }
    m_pSelList->RemoveAll();
    m_pSelList->m_nFigCount = m_pSelList->m_nConCount = 0;
    if (m_pGroupList)
        for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
            m_pGroupList->GetNextGroup(pos)->ClearSelected();
    BeginMarking();
    for (CDiagramObject* pObj : flagged)
    {
        // Each flag is cleared as it is turned into marks, so the new selection is drawn from the
        // marks alone.
        pObj->ClearSelected();
        MarkRelated(*this, pObj);
    }
    EndMarking(0);
    SelectMarkedObjs(2);
    BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
}
