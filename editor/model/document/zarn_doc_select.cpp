// The selection: adding and removing objects and groups, clicks, rubber
// bands and Select All, the marking walks that make one object bring what
// belongs with it (its group, the connector chain through its junctions),
// and the counts and queries the command-update handlers ask.
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"

#include <new>

namespace
{
// Appends to the selection list and counts; a failing append leaves the
// object flagged but out of the list.
void AppendToSel(CObjList* pSel, CDiagramObject* pObj, int& nCount)
{
    // The count goes up after AddTail has succeeded, so it matches the list even when memory runs
    // out.
    try
    {
        pSel->AddTail(pObj);
        ++nCount;
    }
    catch (const std::bad_alloc&)
    {
    }
}

// The figure filters of GetSelectedFig; filter 3 is handled by the caller.
bool PassesFigFilter(CFigure* pFig, int nFilter)
{
    switch (nFilter)
    {
    case 2:
        return pFig->IsLabel() && !pFig->IsJunction();
    case 4:
        return !pFig->IsLabel() && !pFig->IsJunction() && !pFig->HasPicture();
    case 5:
        return pFig->HasTextBoxes();
    case 6:
        return pFig->CanRotateText();
    case 8:
        return pFig->IsPassThroughJunction();
    case 9:
        return pFig->IsJunction();
    case 10:
        return !pFig->IsJunction();
    case 7:
    case 11:
        return true;
    // Filters without a case of their own, such as 0 or 1, take plain figures: neither labels nor
    // junctions. Filter 4 is the same set without the figures that have a picture.
    default:
        return !pFig->IsLabel() && !pFig->IsJunction();
    }
}

// Group mode 2 counts as 1 when the program applies changes to groups
// without asking.
int EffectiveGroupMode(int nGroupMode)
{
    const CZarnSettings& cfg = ZarnSettings();
    // With prompting off and applying on, mode 2 becomes 1 and grouped objects rank equal to
    // ungrouped ones. If either setting differs, mode 2 stays and they remain a fallback.
    if (nGroupMode == 2 && !cfg.PromptForApplyToGroups && cfg.ApplyToGroups) return 1;
    return nGroupMode;
}

// What the selection queries share: walk the selection from the newest,
// keep the first ungrouped (or group mode 1) match, in group mode 2 the
// first grouped match as a fallback; count every match. pAccept answers 1
// to take an object, 0 to skip it and -1 to end the query with NULL.
template <class Accept>
CDiagramObject* QuerySelection(CObjList* pSel, int nGroupMode, int* pCount, Accept accept)
{
    // Zeroed ahead of the null check, so the caller's count is defined even without a selection
    // list.
    if (pCount) *pCount = 0;
    if (!pSel) return nullptr;
    nGroupMode = EffectiveGroupMode(nGroupMode);
    CDiagramObject* pResult = nullptr;
    CDiagramObject* pFallback = nullptr;
    for (POSITION pos = pSel->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = pSel->GetPrevObj(pos);
        int nAnswer = accept(pObj);
        if (nAnswer < 0) return nullptr;
        if (nAnswer == 0) continue;
        // In mode 1 grouping makes no difference. In mode 2 a grouped match is kept aside, and in
        // the remaining modes it is neither returned nor counted.
        if (!pObj->IsGrouped() || nGroupMode == 1)
        {
            if (!pResult) pResult = pObj;
        }
        else if (nGroupMode == 2)
        {
            if (!pFallback) pFallback = pObj;
        }
        else
            continue;
        // Counting needs the full walk; otherwise the first proper match ends it. A fallback alone
        // doesn't, because an older ungrouped object still takes precedence. With a grouped object
        // newest and an ungrouped one behind it, mode 2 returns the ungrouped one and counts 2.
        if (pCount)
            ++*pCount;
        else if (pResult)
            break;
    }
    return pResult ? pResult : pFallback;
}
} // namespace

// --- Adding to and removing from the selection ---

void CZarnDoc::AddFigToSel(CFigure* pFig, int nMode, BOOL bRepaint)
{
    if (!pFig || !m_pSelList) return;
    // Mode 1 replaces the selection, 3 toggles, and other values add. Clearing precedes the
    // selected test, so in mode 1 the test sees the state after the clearing.
    if (nMode == 1) ClearSelection(bRepaint);
    if (pFig->IsSelected())
    {
        if (nMode == 3) DeselectFig(pFig, bRepaint);
        return;
    }
    pFig->SetSelected();
    // The flag and the list entry are set together; AppendToSel raises the figure count, which is
    // kept apart from the connector count.
    AppendToSel(m_pSelList, pFig, m_pSelList->m_nFigCount);
    if (bRepaint) InvalidateObj(pFig);
}

void CZarnDoc::AddConToSel(CConnector* pCon, int nMode, BOOL bRepaint)
{
    // Follows the same modes as AddFigToSel, but counts in m_nConCount.
    if (!pCon || !m_pSelList) return;
    if (nMode == 1) ClearSelection(bRepaint);
    if (pCon->IsSelected())
    {
        if (nMode == 3) DeselectCon(pCon, bRepaint);
        return;
    }
    pCon->SetSelected();
    AppendToSel(m_pSelList, pCon, m_pSelList->m_nConCount);
    if (bRepaint) InvalidateObj(pCon);
}

void CZarnDoc::AddObjToSel(CDiagramObject* pObj, int nMode, BOOL bRepaint)
{
    // Objects that are neither connector nor figure are ignored. Mode 1 clears on each call, so
    // passing it in a loop would leave just the last object selected.
    if (CConnector* pCon = AsCon(pObj))
        AddConToSel(pCon, nMode, bRepaint);
    else if (CFigure* pFig = AsFig(pObj))
        AddFigToSel(pFig, nMode, bRepaint);
}

void CZarnDoc::AddGroupToSel(CGroup* pGroup, int nMode, BOOL bRepaint)
{
    if (!pGroup) return;
    if (nMode == 1) ClearSelection(bRepaint);
    if (pGroup->IsSelected())
    {
        if (nMode == 3) DeselectGroup(pGroup, bRepaint);
        return;
    }
    // A group gets the flag alone: it enters neither the selection list nor its counts. Its
    // members have to be selected as objects of their own.
    pGroup->SetSelected();
    if (bRepaint) InvalidateGroup(pGroup);
}

int CZarnDoc::DeselectAll()
{
    // The count covers figures and connectors. When there are none, nothing is cleared and the
    // move set is not rebuilt.
    if (GetSelectedCount() == 0) return 0;
    ClearSelection(TRUE);
    return BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
}

// --- Marking what belongs together ---

void CZarnDoc::MarkFigAndRelated(CFigure* pFig, int nMode, BOOL bUnmark)
{
    if (!pFig || !m_pObjList) return;
    const BOOL bMark = bUnmark ? FALSE : TRUE;
    // Stops the recursion: figures, connectors and groups lead back to one another, and an object
    // already in the wanted state is not entered again. The comparison relies on IsCascadeMarked
    // answering exactly TRUE or FALSE.
    if (pFig->IsCascadeMarked() == bMark) return;
    pFig->SetCascadeMark(bMark);
    // An ordinary figure doesn't bring its connectors. A pass-through junction brings them in
    // every mode, and a junction with fewer than two connections does so except in mode 3, where
    // just the junction is marked.
    if (pFig->IsPassThroughJunction() ||
        (pFig->IsJunction() && pFig->GetConnectedCount() < 2 && nMode != 3))
        for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
        {
            CConnector* pCon = AsCon(m_pObjList->GetNextObj(pos));
            if (pCon && (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig))
                WalkConChain(pCon, nMode, TRUE, bUnmark);
        }
    // Marking one member pulls in its whole group. Unmarking doesn't spread this way, so the other
    // members keep their marks.
    if (pFig->IsGrouped() && !bUnmark && m_pGroupList)
        for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
        {
            CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
            if (pGroup->HasMemberId(pFig->GetId())) MarkGroupMembers(pGroup, nMode);
        }
}

void CZarnDoc::WalkConChain(CConnector* pCon, int nMode, BOOL bEndFigs, BOOL bUnmark)
{
    if (!pCon) return;
    const BOOL bMark = bUnmark ? FALSE : TRUE;
    if (pCon->IsCascadeMarked() == bMark) return;
    // Set before the walk goes on, so a chain that closes into a ring ends when it comes back
    // here.
    pCon->SetCascadeMark(bMark);
    // Follows the chain in both directions. With three connectors joined by two junctions,
    // starting at the middle one reaches both outer ones; an end with no connector beyond it stops
    // that branch.
    for (int nEnd : {1, 2})
        if (CConnector* pNext = GetConBeyondJunction(nEnd, pCon))
            WalkConChain(pNext, nMode, bEndFigs, bUnmark);
    // Of the end figures, the walk takes pass-through junctions and junctions with fewer than two
    // connections. Ordinary figures at the ends are left for the caller to mark.
    if (bEndFigs)
        for (CFigure* pFig : {pCon->m_pFig1, pCon->m_pFig2})
            if (pFig && pFig->IsJunction() &&
                (pFig->IsPassThroughJunction() || pFig->GetConnectedCount() < 2))
                MarkFigAndRelated(pFig, nMode, bUnmark);
    if (pCon->IsGrouped() && !bUnmark && m_pGroupList)
        for (POSITION pos = m_pGroupList->GetHeadPosition(); pos;)
        {
            CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
            if (pGroup->HasMemberId(pCon->GetId())) MarkGroupMembers(pGroup, nMode);
        }
}

void CZarnDoc::MarkGroupMembers(CGroup* pGroup, int nMode)
{
    // The group's own mark ends the loop in which a member marks its group and the group marks its
    // members.
    if (!pGroup || pGroup->IsCascadeMarked()) return;
    pGroup->SetCascadeMark();
    for (POSITION pos = pGroup->GetFirstMemberPos(); pos;)
    {
        CDiagramObject* pObj = pGroup->GetNextMemberNode(pos)->m_pObj;
        // Members go through the same walks as single objects, so a grouped connector also brings
        // the chain that continues outside the group.
        if (CConnector* pCon = AsCon(pObj))
            WalkConChain(pCon, nMode, TRUE, FALSE);
        else if (CFigure* pFig = AsFig(pObj))
            MarkFigAndRelated(pFig, nMode, FALSE);
    }
}

void CZarnDoc::SelectMarkedObjs(int nMode)
{
    if (!m_pObjList) return;
    // Replacing was done by the caller; each object is added or toggled.
    if (nMode == 1) nMode = 2;
    // Walked from the tail, so among newly added objects the one nearest the head of the object
    // list is appended last. The selection queries start at that end and meet it first.
    for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetPrevObj(pos);
        // In mode 3 each marked object toggles by its own state: in a chain where one connector is
        // selected and the next is not, the two swap.
        if (pObj->IsCascadeMarked()) AddObjToSel(pObj, nMode, TRUE);
    }
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
    {
        CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
        if (pGroup->IsCascadeMarked()) AddGroupToSel(pGroup, nMode, TRUE);
    }
}

// --- Clicks, rubber bands and Select All ---

void CZarnDoc::SelectFigure(CFigure* pFig, int nMode, BOOL bSuspend, BOOL bMoveSetOption)
{
    if (!pFig || !m_pSelList || !m_pObjList) return;
    if (nMode == 1)
    {
        ClearSelection(TRUE);
        nMode = 2;
    }
    // Set after the clearing above, so it covers the additions and not the deselected objects. It
    // is reset below whichever branch ran.
    m_bSuspendRepaint = bSuspend;
    // A figure already selected needs no marking. Moving its entry to the tail matters because the
    // queries walk from there and return it ahead of the others.
    if (nMode == 2 && pFig->IsSelected())
    {
        // Only its place changes: it becomes the most recent.
        if (POSITION pos = m_pSelList->Find(pFig))
        {
            m_pSelList->RemoveAt(pos);
            try
            {
                m_pSelList->AddTail(pFig);
            }
            catch (const std::bad_alloc&)
            {
                // The entry was removed and could not be put back, so the count drops with it. On
                // success the count stays, as the same figure returned.
                if (m_pSelList->m_nFigCount > 0) --m_pSelList->m_nFigCount;
            }
        }
    }
    else
    {
        BeginMarking();
        MarkFigAndRelated(pFig, nMode, FALSE);
        SelectMarkedObjs(nMode);
        EndMarking(0);
    }
    m_bSuspendRepaint = FALSE;
    // The move set is derived from the selection, so it is rebuilt after each change, even when
    // just the order differs.
    BuildMoveSet(m_pSelList, m_pObjList, bMoveSetOption, TRUE);
}

void CZarnDoc::SelectConnector(CConnector* pCon, int nMode, BOOL bSuspend, BOOL bEndFigs)
{
    if (!pCon || !m_pSelList || !m_pObjList) return;
    if (nMode == 1)
    {
        ClearSelection(TRUE);
        nMode = 2;
    }
    m_bSuspendRepaint = bSuspend;
    BeginMarking();
    WalkConChain(pCon, nMode, bEndFigs, FALSE);
    if (bEndFigs)
    {
        // Adds the figures at this connector's own ends, ordinary ones included, which the chain
        // walk leaves out. A free end is null, and MarkFigAndRelated ignores that.
        MarkFigAndRelated(pCon->m_pFig1, nMode, FALSE);
        MarkFigAndRelated(pCon->m_pFig2, nMode, FALSE);
    }
    EndMarking(0);
    SelectMarkedObjs(nMode);
    m_bSuspendRepaint = FALSE;
    BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
}

void CZarnDoc::SelectObjsInRect(const RECT& rect, int nMode)
{
    if (!m_pSelList || !m_pObjList) return;
    if (nMode == 1)
    {
        ClearSelection(TRUE);
        nMode = 2;
    }
    CRect rc(rect);
    // A drag towards the upper left gives swapped edges: from (200,150) to (50,40) becomes left
    // 50, top 40, right 200, bottom 150. The inside tests below need that order.
    rc.NormalizeRect();
    BeginMarking();
    for (POSITION pos = m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pObjList->GetNextObj(pos);
        // A grouped object isn't judged by itself: the loop over the groups below tests the group
        // and then marks its members together.
        if (pObj->IsGrouped()) continue;
        if (CConnector* pCon = AsCon(pObj))
        {
            // The test decides where a walk starts, not where it ends. Connectors further along
            // the chain are marked even if they lie outside the rectangle.
            if (pCon->IsWithinRect(rc)) WalkConChain(pCon, nMode, TRUE, FALSE);
        }
        else if (CFigure* pFig = AsFig(pObj))
        {
            if (pFig->IsWithinRect(rc)) MarkFigAndRelated(pFig, nMode, FALSE);
        }
    }
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
    {
        CGroup* pGroup = m_pGroupList->GetNextGroup(pos);
        if (pGroup->IsInRect(rc)) MarkGroupMembers(pGroup, nMode);
    }
    EndMarking(0);
    SelectMarkedObjs(nMode);
    BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
}

void CZarnDoc::SelectAll()
{
    if (!m_pSelList || !m_pObjList) return;
    // Mode 2 adds without clearing, so objects already selected keep their place in the list.
    for (POSITION pos = m_pObjList->GetTailPosition(); pos;)
        AddObjToSel(m_pObjList->GetPrevObj(pos), 2, TRUE);
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
        AddGroupToSel(m_pGroupList->GetNextGroup(pos), 2, TRUE);
    BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
}

int CZarnDoc::PrepareSelectionMove()
{
    return BuildMoveSet(m_pSelList, m_pObjList, FALSE, TRUE);
}

// --- Counts and queries ---

int CZarnDoc::GetObjCount() const
{
    // Labels and junctions are figures too and are included in the figure count.
    return m_pObjList ? m_pObjList->m_nFigCount + m_pObjList->m_nConCount : 0;
}

int CZarnDoc::GetConCount() const
{
    return m_pObjList ? m_pObjList->m_nConCount : 0;
}

int CZarnDoc::GetSelectedCount() const
{
    return m_pSelList ? m_pSelList->m_nFigCount + m_pSelList->m_nConCount : 0;
}

int CZarnDoc::GetSelectedFigCount() const
{
    return m_pSelList ? m_pSelList->m_nFigCount : 0;
}

int CZarnDoc::CountSelectedLabels() const
{
    int n = 0;
    // Goes through the object list and its flags instead of the selection list, so a label whose
    // append failed is still counted.
    for (POSITION pos = m_pObjList ? m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CFigure* pFig = AsFig(m_pObjList->GetPrevObj(pos));
        if (pFig && pFig->IsSelected() && pFig->IsLabel()) ++n;
    }
    return n;
}

CFigure* CZarnDoc::GetSelectedFig(int nFilter, int nGroupMode, int* pCount)
{
    return static_cast<CFigure*>(QuerySelection(m_pSelList, nGroupMode, pCount,
                                                [nFilter](CDiagramObject* pObj)
                                                {
                                                    CFigure* pFig = AsFig(pObj);
                                                    if (!pFig) return 0;
                                                    // Filter 3 admits no figure: the first one met ends
                                                    // the query with NULL. Connectors are skipped here,
                                                    // whichever filter is set.
                                                    if (nFilter == 3) return -1;
                                                    return PassesFigFilter(pFig, nFilter) ? 1 : 0;
                                                }));
}

int CZarnDoc::CountSelectedFigs(int nFilter, int nGroupMode)
{
    int n = 0;
    // Passing a count makes the query walk the whole selection instead of stopping at the first
    // match; the returned figure isn't needed.
    GetSelectedFig(nFilter, nGroupMode, &n);
    return n;
}

CConnector* CZarnDoc::GetSelectedCon(int nFilter, int nGroupMode, int* pCount)
{
    return static_cast<CConnector*>(QuerySelection(m_pSelList, nGroupMode, pCount,
                                                   [nFilter](CDiagramObject* pObj)
                                                   {
                                                       if (!AsCon(pObj)) return 0;
                                                       // The reverse of the figure query: connectors match
                                                       // under filter 3, and under another filter the first
                                                       // one met ends the query with NULL. Figures are
                                                       // passed over.
                                                       return nFilter == 3 ? 1 : -1;
                                                   }));
}

int CZarnDoc::CountSelectedCons(int nFilter, int nGroupMode)
{
    int n = 0;
    GetSelectedCon(nFilter, nGroupMode, &n);
    return n;
}

CDiagramObject* CZarnDoc::GetSelectedObj(int nFilter, int nGroupMode, int* pCount)
{
    return QuerySelection(m_pSelList, nGroupMode, pCount,
                          [nFilter](CDiagramObject* pObj)
                          {
                              // Mixed selections are allowed here: a connector doesn't end the
                              // query. Filter 12 passes over connectors attached to a figure at
                              // either end, and for figures it falls to the default of
                              // PassesFigFilter.
                              if (CConnector* pCon = AsCon(pObj))
                                  return nFilter == 12 && (pCon->m_pFig1 || pCon->m_pFig2) ? 0 : 1;
                              CFigure* pFig = AsFig(pObj);
                              if (!pFig) return 0;
                              if (nFilter == 3) return -1;
                              return PassesFigFilter(pFig, nFilter) ? 1 : 0;
                          });
}

CFigure* CZarnDoc::GetFirstSelectedFig() const
{
    // Returns the most recently added figure without filter or group mode, so labels, junctions
    // and grouped figures qualify as well.
    for (POSITION pos = m_pSelList ? m_pSelList->GetTailPosition() : nullptr; pos;)
        if (CFigure* pFig = AsFig(m_pSelList->GetPrevObj(pos))) return pFig;
    return nullptr;
}

int CZarnDoc::CountMovableSelection(BOOL bLabels, BOOL bConLabels)
{
    if (!m_pSelList) return 0;
    // Clears the marks of an earlier count. The loop below sets them for groups with a selected
    // member, and the last loop adds them up.
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
        m_pGroupList->GetNextGroup(pos)->m_nVisited = 0;
    int n = 0;
    for (POSITION pos = m_pSelList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pSelList->GetNextObj(pos);
        // A group moves as one, so its members aren't counted singly. Two selected members of one
        // group and one free connector give 2.
        if (pObj->m_pGroup)
        {
            pObj->m_pGroup->m_nVisited = 1;
            continue;
        }
        if (CConnector* pCon = AsCon(pObj))
        {
            // A connector attached at either end isn't counted; one with both ends free counts as
            // an object of its own.
            if (!pCon->m_pFig1 && !pCon->m_pFig2) ++n;
            continue;
        }
        CFigure* pFig = AsFig(pObj);
        if (!pFig) continue;
        if (!pFig->IsLabel())
        {
            ++n;
            continue;
        }
        // Figure and flow labels don't count even when labels are asked for. Labels of other kinds
        // count by bLabels alone, while connector and lateral labels need bConLabels too.
        if (!bLabels || pFig->IsFigLabel() || pFig->IsFlowLabel()) continue;
        if (!pFig->IsConLabel() && !pFig->IsLatLabel())
        {
            ++n;
            continue;
        }
        if (!bConLabels) continue;
        // A connector or lateral label moves on its own only when its
        // connector is not moved with it.
        CConnector* pOwner = nullptr;
        for (POSITION at = m_pStapleList ? m_pStapleList->GetHeadPosition() : nullptr; at;)
        {
            auto* pStaple = static_cast<CStaple*>(m_pStapleList->GetNextObj(at));
            // The label is the staple's first figure, and the first matching staple names its
            // connector.
            if (pStaple->m_pFig1 == pFig && (pStaple->IsConLabel() || pStaple->IsLatLabel()))
            {
                pOwner = pStaple->m_pCon;
                break;
            }
        }
        // With the connector selected the label goes along and isn't counted again. Without a
        // staple, or with the connector unselected, it counts as 1.
        if (!pOwner || !pOwner->IsSelected()) ++n;
    }
    for (POSITION pos = m_pGroupList ? m_pGroupList->GetHeadPosition() : nullptr; pos;)
        if (m_pGroupList->GetNextGroup(pos)->m_nVisited) ++n;
    return n;
}

BOOL CZarnDoc::HasSelectedConAt(const CFigure* pFig) const
{
    if (!pFig) return FALSE;
    // Looks at both ends of the selected connectors and stops at the first one attached to the
    // figure.
    for (POSITION pos = m_pSelList ? m_pSelList->GetHeadPosition() : nullptr; pos;)
    {
        CConnector* pCon = AsCon(m_pSelList->GetNextObj(pos));
        if (pCon && (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig)) return TRUE;
    }
    return FALSE;
}
