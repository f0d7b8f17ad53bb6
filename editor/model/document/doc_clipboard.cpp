// Delete, the marking of what a copy or duplicate takes along, and
// Duplicate. Copy and Duplicate first put work marks on the selection and on
// what belongs to it (labels, pins, junctions between copied connectors,
// loops, the contents of containers, groups); the writer then stores only
// the marked objects, and Duplicate copies them inside the document.
#include "editor/model/document/doc_clipboard.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"

#include <vector>

namespace
{
constexpr DWORD kContainerFlag = 0x20000000;

// Calls fn for each staple in list order and treats a missing staple list as empty. The walk
// cannot be broken off, so a caller that needs only the first match has to ignore the later calls
// itself.
template <class Fn> void ForEachStaple(CZarnDoc& doc, Fn fn)
{
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetHeadPosition() : nullptr; pos;)
        fn(static_cast<CStaple*>(doc.m_pStapleList->GetNextObj(pos)));
}

// Gives a snapshot in stacking order, so that a caller can add objects to the list while it works
// through the result.
std::vector<CDiagramObject*> MarkedObjects(CZarnDoc& doc)
{
    std::vector<CDiagramObject*> objs;
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos); pObj->IsMarked())
            objs.push_back(pObj);
    return objs;
}

// The owner of a label tied by its staple (the connector of a connector or
// lateral label, the first figure of a figure or flow label); NULL for a
// figure that is no such label.
CDiagramObject* LabelOwner(CZarnDoc& doc, CFigure* pFig, bool& bLabel)
{
    bLabel = false;
    CDiagramObject* pOwner = nullptr;
    ForEachStaple(
        doc,
        [&](CStaple* pStaple)
        {
            // The first matching staple decides. bLabel is kept apart from the returned owner
            // because a label's staple may hold a null owner, which must not read as "no label".
            if (bLabel) return;
            if ((pStaple->IsConLabel() || pStaple->IsLatLabel()) && pStaple->m_pFig1 == pFig)
            {
                bLabel = true;
                pOwner = pStaple->m_pCon;
            }
            else if ((pStaple->IsFigLabel() || pStaple->IsFlowLabel()) && pStaple->m_pFig2 == pFig)
            {
                bLabel = true;
                pOwner = pStaple->m_pFig1;
            }
        });
    return pOwner;
}
std::vector<CConnector*> AllConnectors(CZarnDoc& doc)
{
    std::vector<CConnector*> cons;
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetHeadPosition() : nullptr; pos;)
        if (CConnector* pCon = AsCon(doc.m_pObjList->GetNextObj(pos))) cons.push_back(pCon);
    return cons;
}

// Every object the last marking pass reached gets a work mark.
void MarkCascadeMarked(CZarnDoc& doc)
{
    // Turns the cascade marks of the last BeginMarking/EndMarking pass into work marks, the kind
    // that MarkedObjects and LogMarkedCreations look for. m_bMarksSet has to be raised with them,
    // since LogMarkedCreations returns at once when it is not set.
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos); pObj->IsCascadeMarked())
        {
            pObj->SetMark();
            doc.m_bMarksSet = TRUE;
        }
}

// The connector passes: a connector leading from a marked figure back to it
// (or to a figure pinned to it) comes with its whole chain; a connector
// between two marked figures comes along when it ends at a junction or the
// two are pinned together.
void MarkConnectorsBetweenMarked(CZarnDoc& doc, const std::vector<CConnector*>& cons)
{
    // Connectors taken along by an earlier chain are already marked here, so a loop of several
    // connectors is walked once. End 1 is preferred as the starting figure, and a junction never
    // serves as one.
    for (CConnector* pCon : cons)
    {
        if (pCon->IsMarked()) continue;
        CFigure* pFig = nullptr;
        if (pCon->m_pFig1 && pCon->m_pFig1->IsMarked() && !pCon->m_pFig1->IsJunction())
            pFig = pCon->m_pFig1;
        else if (pCon->m_pFig2 && pCon->m_pFig2->IsMarked() && !pCon->m_pFig2->IsJunction())
            pFig = pCon->m_pFig2;
        if (!pFig || !doc.IsConLoopToFig(pFig, pCon)) continue;
        doc.BeginMarking();
        doc.WalkConChain(pCon, 2, TRUE, FALSE);
        doc.EndMarking(2);
        MarkCascadeMarked(doc);
    }
    // Runs after the loop pass so that it sees the figures and junctions marked there. It marks
    // connectors only and tests figures only, so the order of the connectors makes no difference.
    // A connector between two marked figures that are neither junctions nor pinned together stays
    // behind.
    for (CConnector* pCon : cons)
    {
        if (pCon->IsMarked() || !pCon->m_pFig1 || !pCon->m_pFig2) continue;
        if (!pCon->m_pFig1->IsMarked() || !pCon->m_pFig2->IsMarked()) continue;
        if (pCon->m_pFig1->IsJunction() || pCon->m_pFig2->IsJunction() ||
            doc.FindPinStapleBetween(pCon->m_pFig1, pCon->m_pFig2))
        {
            pCon->SetMark();
            doc.m_bMarksSet = TRUE;
        }
    }
}

// The container pass: what lies inside a marked, ungrouped container comes
// along with what belongs to it.
void MarkContainerContents(CZarnDoc& doc)
{
    std::vector<CFigure*> containers;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CFigure* pFig = AsFig(doc.m_pObjList->GetNextObj(pos)))
            if (pFig->IsMarked() && !pFig->IsGrouped() && pFig->TestStyleFlags(kContainerFlag, 0))
                containers.push_back(pFig);
    if (containers.empty()) return;
    doc.BeginMarking();
    for (CFigure* pFig : containers)
        doc.MarkEnclosed(pFig, 1);
    doc.EndMarking(0);
    std::vector<CDiagramObject*> inside;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetNextObj(pos); pObj->IsCascadeMarked())
            inside.push_back(pObj);
    // The enclosed objects go through MarkObjForCopy instead of getting a bare mark, so that their
    // labels, pins and groups come as well. Those already marked are passed over there.
    for (CDiagramObject* pObj : inside)
        MarkObjForCopy(doc, pObj);
}

// Every member of the object's group gets a work mark.
void MarkGroupOf(CZarnDoc& doc, CDiagramObject* pObj)
{
    // Members get a plain mark without their own labels or pins. A member whose object pointer is
    // null, as Resolve leaves it for an unknown id, is skipped.
    if (!pObj->IsGrouped()) return;
    for (POSITION pos = pObj->m_pGroup->GetFirstMemberPos(); pos;)
        if (CDiagramObject* pMember = pObj->m_pGroup->GetNextMemberNode(pos)->m_pObj)
        {
            pMember->SetMark();
            doc.m_bMarksSet = TRUE;
        }
}
} // namespace

// Wraps the cut in one undo step and rebuilds the move set afterwards, when the deleted objects
// have left the lists.
void DeleteSelection(CZarnDoc& doc)
{
    UndoBeginStep(&doc, UDMAC_DELOBJS);
    CutSelectedObjects(doc);
    doc.UndoEndStep();
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, TRUE);
}

// Opens no undo step of its own; DeleteSelection does that around it. The selection is detached
// from its flow before anything is marked, and the marking must be closed before CutCascadedObjs,
// which works on what it reached. Without an object or selection list nothing happens and the
// document is not flagged as modified.
void CutSelectedObjects(CZarnDoc& doc)
{
    DiagLog("STAT  CutSelectedObjects()\n");
    if (!doc.m_pObjList || !doc.m_pSelList) return;
    DetachSelFromFlow(doc);
    doc.ClearObjectMarks();
    doc.BeginMarking();
    doc.MarkSelectionForCut();
    doc.EndMarking(1);
    doc.CutCascadedObjs();
    doc.SetModifiedFlag(TRUE);
}

// Marks the object and its direct companions. The companions get their marks by SetMark and not by
// a further call, so one call reaches a single step out and cannot run in circles. An object that
// is already marked is left as it is, companions included.
void MarkObjForCopy(CZarnDoc& doc, CDiagramObject* pObj)
{
    if (!pObj || pObj->IsMarked()) return;
    pObj->SetMark();
    doc.m_bMarksSet = TRUE;
    if (CConnector* pCon = AsCon(pObj))
    {
        // Junctions at the ends always come along. Other end figures come only when the connector
        // itself is not selected, for instance one found inside a container; a selected connector
        // can thus be copied without its figures, and DuplicateMarked then frees those ends.
        for (CFigure* pEnd : {pCon->m_pFig1, pCon->m_pFig2})
            if (pEnd && (pEnd->IsJunction() || !pCon->IsSelected())) pEnd->SetMark();
        if (CStaple* pStaple = doc.GetConOrLatStaple(pCon))
        {
            pStaple->SetMark();
            if (pStaple->m_pFig1) pStaple->m_pFig1->SetMark();
        }
    }
    else if (CFigure* pFig = AsFig(pObj); pFig && pFig->HasStaple())
    {
        ForEachStaple(
            doc,
            [pFig](CStaple* pStaple)
            {
                // The staple's first figure leads: copying it brings the label or pinned figure on
                // the other side. In the opposite direction a pin is followed only if its type is
                // not 0 and its rule exists and is mutual, so copying a pinned figure does not
                // normally bring the figure it is pinned to.
                if ((pStaple->IsFigLabel(TRUE) || pStaple->IsPin(TRUE)) && pStaple->m_pFig1 == pFig)
                {
                    pStaple->SetMark();
                    if (pStaple->m_pFig2) pStaple->m_pFig2->SetMark();
                }
                else if (pStaple->IsPin(TRUE) && pStaple->m_pFig2 == pFig &&
                         pStaple->m_nPinType != 0 && pStaple->m_pFig1 && pStaple->m_pFig1 != pFig)
                {
                    const CPinRule* pRule = pStaple->GetPinRule();
                    if (pRule && pRule->bMutual == 1)
                    {
                        pStaple->SetMark();
                        pStaple->m_pFig1->SetMark();
                    }
                }
            });
    }
    if (pObj->IsGrouped())
    {
        // The object's own group is marked directly, which works even without a group list. The
        // walk then marks every other group that lists the object's id.
        pObj->m_pGroup->m_bMark = TRUE;
        for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetHeadPosition() : nullptr; pos;)
            if (CGroup* pGroup = doc.m_pGroupList->GetNextGroup(pos);
                pGroup->HasMemberId(pObj->GetId()))
                pGroup->m_bMark = TRUE;
    }
}

// The order of the passes matters. The selection and its companions are marked first, because the
// flow label, connector and container passes all build on those marks; the junction check comes
// last because it takes marks away again.
void MarkSelectionForCopy(CZarnDoc& doc)
{
    if (!doc.m_pObjList || !doc.m_pSelList) return;
    doc.ClearObjectMarks();
    std::vector<CDiagramObject*> sel;
    for (POSITION pos = doc.m_pSelList->GetHeadPosition(); pos;)
        sel.push_back(doc.m_pSelList->GetNextObj(pos));
    // The selection was copied to a vector first, and the same vector serves the junction check at
    // the end.
    for (CDiagramObject* pObj : sel)
        MarkObjForCopy(doc, pObj);

    // Flow labels go with a copied figure and connector pair.
    ForEachStaple(doc,
                  [](CStaple* pStaple)
                  {
                      if (pStaple->IsFlowLabel() && pStaple->m_pFig1 &&
                          pStaple->m_pFig1->IsMarked() && pStaple->m_pCon &&
                          pStaple->m_pCon->IsMarked())
                      {
                          pStaple->SetMark();
                          if (pStaple->m_pFig2) pStaple->m_pFig2->SetMark();
                      }
                  });

    const std::vector<CConnector*> cons = AllConnectors(doc);
    MarkConnectorsBetweenMarked(doc, cons);
    MarkContainerContents(doc);
    // A selected junction is copied only with two selected connectors at it.
    for (CDiagramObject* pObj : sel)
    {
        CFigure* pFig = AsFig(pObj);
        if (!pFig || !pFig->IsJunction() || !pFig->IsMarked()) continue;
        // Counts selected connectors, not marked ones, and a connector with both ends at the
        // junction counts once. With one selected and one unselected connector the count is 1, so
        // the junction loses its mark and the copied connector gets a free end there. Junctions
        // that came along without being selected are not tested.
        int nSelectedCons = 0;
        for (CConnector* pCon : cons)
            if (pCon->IsSelected() && (pCon->m_pFig1 == pFig || pCon->m_pFig2 == pFig))
                ++nSelectedCons;
        if (nSelectedCons < 2) pFig->ClearMark();
    }
}

// Does for one object what MarkSelectionForCopy does for the selection, but without the flow label
// and junction passes. The group members are marked last, so they bring no connectors or container
// contents of their own.
void MarkObjWithRelated(CZarnDoc& doc, CDiagramObject* pObj)
{
    if (!pObj || !doc.m_pObjList) return;
    doc.ClearObjectMarks();
    MarkObjForCopy(doc, pObj);
    MarkConnectorsBetweenMarked(doc, AllConnectors(doc));
    MarkContainerContents(doc);
    MarkGroupOf(doc, pObj);
}

// Replaces all earlier marks with those of the connector's chain; bEndFigs is handed on to the
// walk. MarkObjForCopy is not involved, so labels and pins are not looked up here.
void MarkConChainFrom(CZarnDoc& doc, CConnector* pCon, BOOL bEndFigs)
{
    if (!pCon || !doc.m_pObjList) return;
    doc.ClearObjectMarks();
    doc.BeginMarking();
    doc.WalkConChain(pCon, 2, bEndFigs, FALSE);
    doc.EndMarking(2);
    MarkCascadeMarked(doc);
    MarkGroupOf(doc, pCon);
}

void SelectMarkedObjects(CZarnDoc& doc, int nMode)
{
    if (!doc.m_pObjList) return;
    // Mode 1 replaces the selection; any other value adds the marked objects to it.
    if (nMode == 1) doc.ClearSelection(TRUE);
    for (POSITION pos = doc.m_pObjList->GetTailPosition(); pos;)
        if (CDiagramObject* pObj = doc.m_pObjList->GetPrevObj(pos); pObj->IsMarked())
            doc.AddObjToSel(pObj, 2, TRUE);
    for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetHeadPosition() : nullptr; pos;)
        if (CGroup* pGroup = doc.m_pGroupList->GetNextGroup(pos); pGroup->IsMarked())
        {
            pGroup->SetSelected();
            doc.InvalidateGroup(pGroup);
        }
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, FALSE);
}

// Logs objects first, then staples, then groups, each list from its tail to its head. A mark set
// without raising m_bMarksSet would go unlogged if no other mark had raised it.
void LogMarkedCreations(CZarnDoc& doc)
{
    if (!doc.m_bMarksSet) return;
    for (POSITION pos = doc.m_pObjList ? doc.m_pObjList->GetTailPosition() : nullptr; pos;)
    {
        CDiagramObject* pObj = doc.m_pObjList->GetPrevObj(pos);
        if (!pObj->IsMarked()) continue;
        if (AsCon(pObj))
            UndoLog<UDOC_CONCREATE>(&doc, pObj);
        else
            UndoLog<UDOC_FIGCREATE>(&doc, pObj);
    }
    for (POSITION pos = doc.m_pStapleList ? doc.m_pStapleList->GetTailPosition() : nullptr; pos;)
        if (CDiagramObject* pStaple = doc.m_pStapleList->GetPrevObj(pos); pStaple->IsMarked())
            UndoLog<UDOC_STPCREATE>(&doc, pStaple);
    for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetTailPosition() : nullptr; pos;)
        if (CGroup* pGroup = doc.m_pGroupList->GetPrevGroup(pos); pGroup->IsMarked())
            UndoLog<UDOC_GRPCREATE>(&doc, pGroup);
}

// Copies whatever is marked, so the caller must have run a marking pass first. Undo is suspended
// while the copies are built and linked, and their creation is logged in one go at the end. The
// early return comes before SuspendUndo, which keeps suspend and resume paired.
void DuplicateMarked(CZarnDoc& doc, int dx, int dy)
{
    if (!doc.m_pObjList || !doc.m_pStapleList) return;
    doc.DeselectAll();
    doc.SuspendUndo();
    // The copies take the source's identifiers raised above every one in
    // use, so that their links can be resolved among themselves.
    const int nObjRange = doc.m_nNextId - 1;
    const int nStpRange = doc.m_nNextStpId - 1;
    const int nGrpRange = doc.m_nNextGrpId - 1;
    for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetHeadPosition() : nullptr; pos;)
        if (CGroup* pGroup = doc.m_pGroupList->GetNextGroup(pos); !pGroup->IsMarked())
            pGroup->SelectIfMemberSelected();

    // Marked objects, staples and groups are all listed before the first copy is made, since the
    // copies go into the same document lists and would otherwise be met by the walks.
    const std::vector<CDiagramObject*> marked = MarkedObjects(doc);
    std::vector<CStaple*> markedStaples;
    ForEachStaple(doc,
                  [&markedStaples](CStaple* pStaple)
                  {
                      if (pStaple->IsMarked()) markedStaples.push_back(pStaple);
                  });
    std::vector<CGroup*> markedGroups;
    for (POSITION pos = doc.m_pGroupList ? doc.m_pGroupList->GetHeadPosition() : nullptr; pos;)
        if (CGroup* pGroup = doc.m_pGroupList->GetNextGroup(pos); pGroup->IsMarked())
            markedGroups.push_back(pGroup);

    std::vector<CDiagramObject*> copies;
    std::vector<CFigure*> copiedFigs;
    for (CDiagramObject* pObj : marked)
    {
        if (CConnector* pCon = AsCon(pObj))
        {
            CConnector* pCopy = doc.AddCopyOfCon(pCon, nObjRange);
            if (!pCopy) continue;
            // An end at a figure that is not copied stays free.
            if (!pCon->m_pFig1 || !pCon->m_pFig1->IsMarked())
                pCopy->FId1 = -1, pCopy->m_pFig1 = nullptr, pCopy->m_nConPtId1 = -1;
            // The id is cleared along with the pointer because links are resolved from ids further
            // down; an id left in place could tie the copy to a figure again.
            if (!pCon->m_pFig2 || !pCon->m_pFig2->IsMarked())
                pCopy->FId2 = -1, pCopy->m_pFig2 = nullptr, pCopy->m_nConPtId2 = -1;
            // A connector or lateral label's staple is copied with its connector. The other kinds
            // are copied with their first figure below, so no staple is copied from both of its
            // sides.
            if (CStaple* pStaple = doc.GetConOrLatStaple(pCon))
                doc.AddCopyOfStaple(pStaple, nStpRange, nObjRange);
            pCopy->Offset(dx, dy);
            copies.push_back(pCopy);
            continue;
        }
        CFigure* pFig = AsFig(pObj);
        if (!pFig) continue;
        bool bLabel = false;
        CDiagramObject* pOwner = LabelOwner(doc, pFig, bLabel);
        // A label marked on its own, with its owner left out, is not duplicated. Once anything
        // else is marked too, it is copied like other figures.
        if (bLabel && marked.size() == 1 && pOwner && !pOwner->IsMarked()) continue;
        CFigure* pCopy = doc.AddCopyOfFig(pFig, nObjRange);
        if (!pCopy) continue;
        pCopy->MoveBy(dx, dy, FALSE, TRUE);
        copies.push_back(pCopy);
        copiedFigs.push_back(pCopy);
        if (pFig->HasStaple())
            for (CStaple* pStaple : markedStaples)
                if (pStaple->m_pFig1 == pFig &&
                    (pStaple->IsFigLabel() || pStaple->IsPin() || pStaple->IsFlowLabel()))
                    doc.AddCopyOfStaple(pStaple, nStpRange, nObjRange);
    }
    std::vector<CGroup*> groupCopies;
    for (CGroup* pGroup : markedGroups)
        if (CGroup* pCopy = doc.AddCopyOfGroup(pGroup, nGrpRange, nObjRange))
            groupCopies.push_back(pCopy);

    // All copies must exist before the links are resolved, since an object may refer to one copied
    // after it. Objects, staples and group members are all looked up in the object list, and only
    // then are the copies selected.
    doc.m_pObjList->ResolveIds(doc.m_pObjList);
    doc.m_pStapleList->ResolveIds(doc.m_pObjList);
    if (doc.m_pGroupList) doc.m_pGroupList->LinkMembers(doc.m_pObjList);
    for (CDiagramObject* pCopy : copies)
        doc.AddObjToSel(pCopy, 2, TRUE);
    for (CGroup* pCopy : groupCopies)
        doc.AddGroupToSel(pCopy, 2, TRUE);

    // The copies are marked, so that their creation is logged.
    doc.ClearObjectMarks();
    for (CObList* pList :
         {static_cast<CObList*>(doc.m_pObjList), static_cast<CObList*>(doc.m_pStapleList)})
        for (POSITION pos = pList->GetHeadPosition(); pos;)
        {
            auto* pItem = static_cast<CDiagramItem*>(pList->GetNext(pos));
            const int nRange = pList == doc.m_pObjList ? nObjRange : nStpRange;
            // Copies are told from sources by their ids: with m_nNextId at 41 the range is 40, so
            // an item with id 40 is a source and one with id 41 is a copy. This also finds the
            // copied staples, which were not collected when they were made.
            if (pItem->GetId() > nRange) pItem->m_bMark = TRUE, doc.m_bMarksSet = TRUE;
        }
    for (CGroup* pCopy : groupCopies)
    {
        pCopy->m_bMark = TRUE;
        doc.m_bMarksSet = TRUE;
        doc.InvalidateGroup(pCopy);
    }
    // Must come after the id comparison above, which relies on the raised ids.
    doc.RenumberIDs(1);

    // Margins are applied before undo resumes, so this adjustment belongs to the creation of the
    // copies and is not a separate change.
    if (doc.m_nFigMarginMode)
        for (CFigure* pCopy : copiedFigs)
            if (pCopy->HasTextSectors())
                doc.ApplyFigMarginsToFigure(pCopy, doc.m_nFigMarginLeft, doc.m_nFigMarginRight,
                                            doc.m_nFigMarginTop, doc.m_nFigMarginBottom);
    doc.ResumeUndo();
    LogMarkedCreations(doc);
}

// Does no marking itself and duplicates what is marked at the time of the call. The offset is
// zero, so the copies lie exactly over their sources and become the selection.
void DuplicateSelectionInPlace(CZarnDoc& doc)
{
    UndoBeginStep(&doc, UDMAC_DUPLICATE);
    DuplicateMarked(doc, 0, 0);
    doc.UndoEndStep();
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, FALSE);
}

void OnEditDuplicate(CZarnDoc& doc)
{
    DiagLog("USER  Duplicate\n");
    MarkSelectionForCopy(doc);
    UndoBeginStep(&doc, UDMAC_DUPLICATE);
    // With grid alignment the shift is two snap steps, which keeps copies of aligned objects on
    // the grid: steps of 10 and 5 move them by 20 and 10. Otherwise the shift is 16 both ways.
    if (doc.m_bAlignToGrid)
        DuplicateMarked(doc, 2 * doc.m_nSnapX, 2 * doc.m_nSnapY);
    else
        DuplicateMarked(doc, 16, 16);
    ResetInsertCascade();
    doc.UndoEndStep();
    doc.BuildMoveSet(doc.m_pSelList, doc.m_pObjList, FALSE, FALSE);
}
