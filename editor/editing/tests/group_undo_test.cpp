// Grouping, ungrouping and regrouping on a real document, and the undo
// records of groups: each undo must bring back identifiers, membership, the
// place in the group list and the selection.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/objects/group.h"
#include "editor/model/tests/test_objects.h"

#include <initializer_list>
#include <vector>

namespace
{
// Keeps the beep types in call order, so one vector comparison checks both which beep sounded and
// how often.
class CBeepShell : public CFakeShell
{
public:
    void MessageBeep(UINT nType) override { beeps.push_back(nType); }
    std::vector<UINT> beeps;
};

// Stands in for the user. A test may change the reply and the ask-again choice between calls, and
// the list of text identifiers shows whether a question was put at all.
class CQuestionDialogs : public CFakeDialogs
{
public:
    int AskQuestion(UINT nTextId, BOOL& bAskAgain) override
    {
        asked.push_back(nTextId);
        // The flag is an output passed by reference. Setting askAgain to FALSE plays a user who
        // asks not to be prompted again.
        bAskAgain = askAgain;
        return reply;
    }
    std::vector<UINT> asked;
    int reply = IDYES;
    BOOL askAgain = TRUE;
};

// Copies the identifiers out, so the result can still be compared after the group itself has been
// dissolved.
std::vector<int> MemberIds(const CGroup& g)
{
    std::vector<int> ids;
    // GetNextMemberNode moves pos forward itself, which is why the loop has no step of its own.
    for (POSITION pos = g.GetFirstMemberPos(); pos;)
        ids.push_back(g.GetNextMemberNode(pos)->m_nId);
    return ids;
}

class GroupUndoTest : public CUndoDocFixture<CBeepShell>
{
protected:
    CFigure* Fig(int x) { return AddFig(x, 0, x + 50, 50); }
    CConnector* Con(CFigure* pA, CFigure* pB)
    {
        return AddCon(pA, pB, pA->GetBounds().CenterPoint(), pB->GetBounds().CenterPoint());
    }
    // Selects exactly these objects, with what belongs to them.
    void Select(std::initializer_list<CDiagramObject*> objs)
    {
        // The selected flags come first and the list is rebuilt from them afterwards. Without
        // RebuildSelection, m_pSelList would still show the former selection. An empty argument
        // list therefore clears the selection.
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            doc->m_pObjList->GetNextObj(pos)->ClearSelected();
        for (CDiagramObject* pObj : objs)
            pObj->SetSelected();
        doc->RebuildSelection();
    }
    // Runs the real command on the given objects. They must be groupable: exactly one new group is
    // expected, and it is read from the tail of the group list, where new groups are put.
    CGroup* GroupOf(std::initializer_list<CDiagramObject*> objs)
    {
        Select(objs);
        int nBefore = doc->m_pGroupList->GetCount();
        doc->OnGroup();
        EXPECT_EQ(doc->m_pGroupList->GetCount(), nBefore + 1);
        return static_cast<CGroup*>(doc->m_pGroupList->GetTail());
    }
    std::vector<int> GroupIds()
    {
        std::vector<int> ids;
        for (POSITION pos = doc->m_pGroupList->GetHeadPosition(); pos;)
            ids.push_back(doc->m_pGroupList->GetNextGroup(pos)->GetId());
        return ids;
    }
};
} // namespace

TEST_F(GroupUndoTest, GroupingStacksMembersBehindTheFrontmostAndUndoPutsThemBack)
{
    std::vector<CFigure*> figs;
    for (int i = 0; i < 10; ++i)
        figs.push_back(Fig(i * 100));
    // Creating figures may have marked the document as changed. Clearing the flag here lets the
    // last check show that Undo returns to this unmodified state.
    doc->SetModifiedFlag(FALSE);
    CGroup* g = GroupOf({figs[2], figs[5], figs[9]});

    // The chosen figures have identifiers 3, 6 and 10. The frontmost, 10, stays at the end, 3 and
    // 6 move directly behind it in their old order, and the others close up.
    EXPECT_EQ(Ids(*doc->m_pObjList), (std::vector<int>{1, 2, 4, 5, 7, 8, 9, 3, 6, 10}));
    EXPECT_EQ(g->GetId(), 1);
    EXPECT_EQ(g->GetMemberCount(), 3);
    EXPECT_TRUE(g->IsSelected());
    EXPECT_EQ(doc->m_pSelList->GetCount(), 3);
    EXPECT_EQ(figs[5]->m_pGroup, g);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_GROUP);

    EXPECT_EQ(Undo(doc.get()), UDMAC_GROUP);
    EXPECT_EQ(Ids(*doc->m_pObjList), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0);
    for (CFigure* f : figs)
        EXPECT_FALSE(f->IsGrouped());
    EXPECT_EQ(doc->m_pSelList->GetCount(), 3) << "the former members stay selected";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(GroupUndoTest, AConnectorJoinsOnlyWhenBothItsEndsAreInTheGroup)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CFigure* c = Fig(200);
    CConnector* ab = Con(a, b);
    CConnector* bc = Con(b, c);

    // Connector bc has only one end, b, in this group, so it must stay out while ab is pulled in.
    CGroup* g = GroupOf({a, b});
    EXPECT_EQ(ab->m_pGroup, g) << "not selected, but both ends are members";
    EXPECT_FALSE(bc->IsGrouped());
    EXPECT_TRUE(g->HasMemberId(ab->GetId()));

    // Undo frees a and b for the next grouping. Identifier 1 is free again too, yet the next group
    // must get 2.
    Undo(doc.get());
    CGroup* g2 = GroupOf({a, c, ab});
    EXPECT_FALSE(ab->IsGrouped()) << "selected, but its end b stays outside";
    EXPECT_EQ(MemberIds(*g2).size(), 2u);
    EXPECT_EQ(g2->GetId(), 2) << "group identifiers are never given twice";
}

TEST_F(GroupUndoTest, GroupingNeedsTwoObjectsNotAllInOneGroup)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    Select({a});
    doc->OnGroup();
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0);
    EXPECT_FALSE(doc->CanUngroupSelection());

    GroupOf({a, b});
    // Only a is flagged, and rebuilding the selection adds b. Both are then in the same group, so
    // grouping is refused while ungrouping is possible.
    Select({a});
    EXPECT_EQ(doc->m_pSelList->GetCount(), 2) << "selecting a member selects its group";
    EXPECT_FALSE(doc->CanGroupSelection());
    EXPECT_TRUE(doc->CanUngroupSelection());
}

TEST_F(GroupUndoTest, NestedGroupsComeApartLevelByLevel)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CFigure* c = Fig(200);
    CGroup* inner = GroupOf({a, b});
    CGroup* outer = GroupOf({a, c});
    EXPECT_EQ(outer->GetMemberCount(), 3) << "a brings its whole group along";
    // m_pGroup names the outermost group, so a now points to outer although it is still a member
    // of inner.
    EXPECT_EQ(a->m_pGroup, outer);
    EXPECT_EQ(c->m_pGroup, outer);

    // The new outer group is still selected. Ungroup removes that one level, and a and b fall back
    // to inner.
    doc->OnUngroup();
    EXPECT_EQ(GroupIds(), (std::vector<int>{1}));
    EXPECT_EQ(a->m_pGroup, inner);
    EXPECT_EQ(b->m_pGroup, inner);
    EXPECT_FALSE(c->IsGrouped());

    // Regroup works from what the last Ungroup left behind, not from a new selection. Identifier 2
    // is used up, so the group comes back as 3.
    doc->OnRegroup();
    ASSERT_EQ(GroupIds(), (std::vector<int>{1, 3})) << "the regrouped group has a new identifier";
    CGroup* again = static_cast<CGroup*>(doc->m_pGroupList->GetTail());
    EXPECT_EQ(a->m_pGroup, again);
    EXPECT_TRUE(again->IsSelected());

    // Selecting c reaches group 3, and Ungroup All also dissolves group 1 nested inside it.
    Select({c});
    doc->OnUngroupAll();
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0);
    for (CFigure* f : {a, b, c})
        EXPECT_FALSE(f->IsGrouped());
    doc->OnRegroup();
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0) << "Ungroup All leaves nothing to regroup";

    // The Regroup that did nothing added no step, so this Undo reverses Ungroup All and restores
    // both levels at once.
    Undo(doc.get());
    EXPECT_EQ(GroupIds(), (std::vector<int>{1, 3}));
    EXPECT_EQ(a->m_pGroup, doc->m_pGroupList->FindById(3));
}

TEST_F(GroupUndoTest, UngroupingTwoGroupsAtOnceLeavesNothingToRegroup)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CFigure* c = Fig(200);
    CFigure* d = Fig(300);
    GroupOf({a, b});
    GroupOf({c, d});
    // One member of each pair is enough: each brings its partner, giving four selected objects.
    Select({a, c});
    EXPECT_EQ(doc->m_pSelList->GetCount(), 4);
    doc->OnUngroup();
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0);
    doc->OnRegroup();
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0);
}

TEST_F(GroupUndoTest, UndoingAnUngroupBringsBackIdPlaceMembersAndSelection)
{
    std::vector<CFigure*> f;
    for (int i = 0; i < 6; ++i)
        f.push_back(Fig(i * 100));
    GroupOf({f[0], f[1]});
    CGroup* middle = GroupOf({f[2], f[3]});
    GroupOf({f[4], f[5]});
    // Taken before the ungroup, because the pointer middle must not be relied on once its group is
    // dissolved.
    const std::vector<int> members = MemberIds(*middle);
    Select({f[2]});
    doc->SetModifiedFlag(FALSE);

    doc->OnUngroup();
    EXPECT_EQ(GroupIds(), (std::vector<int>{1, 3}));
    // Moves the selection away from the former members, so that Undo finds them unselected. The
    // next test covers the opposite case.
    Select({f[0]});

    EXPECT_EQ(Undo(doc.get()), UDMAC_UNGROUP);
    // Group 2 must return between 1 and 3, not at the tail where a new group would go.
    ASSERT_EQ(GroupIds(), (std::vector<int>{1, 2, 3}));
    CGroup* back = doc->m_pGroupList->FindById(2);
    EXPECT_EQ(MemberIds(*back), members);
    EXPECT_EQ(f[2]->m_pGroup, back);
    EXPECT_EQ(f[3]->m_pGroup, back);
    EXPECT_FALSE(back->IsSelected()) << "its members were not selected when Undo ran";
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(GroupUndoTest, UndoneUngroupOfASelectedGroupIsSelectedAgain)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    GroupOf({a, b});
    Select({a});
    doc->OnUngroup();
    // The count of one proves that the group is gone: a no longer brings b along. After Undo the
    // same selection grows to two.
    Select({a});
    EXPECT_EQ(doc->m_pSelList->GetCount(), 1);
    Undo(doc.get());
    CGroup* g = doc->m_pGroupList->FindById(1);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->IsSelected());
    EXPECT_EQ(doc->m_pSelList->GetCount(), 2) << "a selected member brings its whole group";
}

TEST_F(GroupUndoTest, RemovingMembersCutsGroupsLeftTooSmallAndUndoRestoresThem)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CFigure* c = Fig(200);
    CFigure* d = Fig(300);
    CFigure* e = Fig(400);
    GroupOf({a, b, c});
    GroupOf({d, e});
    Select({});

    // The removals are called directly, so the test opens and closes the step itself. One Undo
    // then has to reverse all three.
    UndoBeginStep(doc.get(), UDMAC_DELOBJS);
    // Removing a leaves b and c, still a group. Removing d leaves e alone, so group 2 goes;
    // removing c then leaves b alone, so group 1 goes too.
    EXPECT_EQ(doc->RemoveFromGroups(a), 1);
    EXPECT_EQ(doc->RemoveFromGroups(d), 1);
    EXPECT_EQ(doc->RemoveFromGroups(c), 1);
    doc->UndoEndStep();
    EXPECT_EQ(GroupIds(), (std::vector<int>{}));
    for (CFigure* pFig : {a, b, c, d, e})
        EXPECT_FALSE(pFig->IsGrouped());

    EXPECT_EQ(Undo(doc.get()), UDMAC_DELOBJS);
    // Group 2 was dissolved before group 1, yet the list must come back in its original order.
    ASSERT_EQ(GroupIds(), (std::vector<int>{1, 2}));
    CGroup* big2 = doc->m_pGroupList->FindById(1);
    CGroup* small2 = doc->m_pGroupList->FindById(2);
    EXPECT_EQ(big2->GetMemberCount(), 3);
    for (CFigure* pFig : {a, b, c})
        EXPECT_EQ(pFig->m_pGroup, big2);
    EXPECT_EQ(small2->GetMemberCount(), 2);
    EXPECT_EQ(d->m_pGroup, small2);
    EXPECT_EQ(e->m_pGroup, small2);
}

TEST_F(GroupUndoTest, AGroupKeepsItsPlaceWhenOneOfThreeMembersLeaves)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CFigure* c = Fig(200);
    CGroup* g = GroupOf({a, b, c});
    UndoBeginStep(doc.get(), UDMAC_DELOBJS);
    doc->RemoveFromGroups(b);
    doc->UndoEndStep();
    // Two members are enough to stay a group, so g is never removed and the pointer remains usable
    // after Undo.
    EXPECT_EQ(g->GetMemberCount(), 2);
    EXPECT_TRUE(g->IsSelected());
    EXPECT_EQ(b->m_pGroup, nullptr);

    Undo(doc.get());
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 1);
    EXPECT_TRUE(g->HasMemberId(b->GetId()));
    EXPECT_EQ(b->m_pGroup, g);
    EXPECT_TRUE(b->IsSelected()) << "a member of a selected group is selected";
}

TEST_F(GroupUndoTest, CopiedGroupTakesOffsetIdentifiersAndUndoRemovesIt)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CGroup* g = GroupOf({a, b});
    UndoBeginStep(doc.get(), UDMAC_PASTE);
    // The second argument is added to the group identifier, 1 + 10 = 11, and the third to each
    // member identifier, so a becomes 101. No figure 101 exists here; only the identifiers are
    // checked.
    CGroup* copy = doc->AddCopyOfGroup(g, 10, 100);
    // With -1 the group takes the next new identifier instead. That is 2, not 12: the copy
    // numbered 11 did not move the numbering on.
    CGroup* fresh = doc->AddCopyOfGroup(g, -1, 0);
    doc->UndoEndStep();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), 11);
    EXPECT_TRUE(copy->HasMemberId(a->GetId() + 100));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetId(), 2);
    EXPECT_EQ(GroupIds(), (std::vector<int>{1, 11, 2}));

    Undo(doc.get());
    EXPECT_EQ(GroupIds(), (std::vector<int>{1}));
    EXPECT_EQ(doc->AddCopyOfGroup(nullptr, -1, 0), nullptr);
}

TEST_F(GroupUndoTest, GroupingNothingWorthAGroupBeeps)
{
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CConnector* ab = Con(a, b);
    // The connector cannot join because its end b is outside, which leaves a as the only member.
    // The command must beep and record no undo step.
    Select({a, ab});
    doc->OnGroup();
    EXPECT_EQ(doc->m_pGroupList->GetCount(), 0);
    EXPECT_EQ(shell.beeps, (std::vector<UINT>{MB_ICONWARNING}));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(GroupUndoTest, ClipboardRecordCallsTheTestHookElseTheClipboard)
{
    int calls = 0;
    // The hook belongs to the engine, not to the document, and refers to the local counter. It
    // must be cleared before this test ends.
    GetStandardUndoEngine().m_emptyOwnClipboard = [&calls] { ++calls; };
    UndoBeginStep(doc.get(), UDMAC_COPYOBJS);
    // Logs the clipboard record alone in its step, so the single hook call can only come from
    // replaying it.
    UndoLog<UDOC_TOCLIPBD>(doc.get());
    doc->UndoEndStep();
    EXPECT_EQ(Undo(doc.get()), UDMAC_COPYOBJS);
    EXPECT_EQ(calls, 1);

    // Without a window system the clipboard cannot be opened: the replay
    // goes on and finishes.
    GetStandardUndoEngine().m_emptyOwnClipboard = nullptr;
    UndoBeginStep(doc.get(), UDMAC_COPYOBJS);
    UndoLog<UDOC_TOCLIPBD>(doc.get());
    doc->UndoEndStep();
    EXPECT_EQ(Undo(doc.get()), UDMAC_COPYOBJS);
}

TEST_F(GroupUndoTest, ApplyToGroupsIsAskedThenRemembered)
{
    CQuestionDialogs dialogs;
    // Replaces the services for this test but passes the same shell on. The dialogs object is
    // declared first so that it outlives this one.
    CScopedZarnServices withDialogs(ServicesWith(&shell, nullptr, &dialogs));
    CFigure* a = Fig(0);
    CFigure* b = Fig(100);
    CFigure* c = Fig(200);
    // Starts at a value that is neither yes nor no, so the 0 below shows that the call wrote the
    // answer.
    int answer = -1;
    Select({c});
    EXPECT_EQ(doc->AskApplyToGroups(answer), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(dialogs.asked.empty()) << "nothing grouped: no question";

    GroupOf({a, b});
    ZarnSettings().PromptForApplyToGroups = 1;
    dialogs.reply = IDCANCEL;
    EXPECT_NE(doc->AskApplyToGroups(answer), 0);
    EXPECT_EQ(answer, 1) << "any reply but No means yes";
    EXPECT_EQ(dialogs.asked, (std::vector<UINT>{820}));

    dialogs.reply = IDNO;
    // No together with no further asking stores 0 in the setting, which then serves as the answer.
    dialogs.askAgain = FALSE;
    doc->AskApplyToGroups(answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(ZarnSettings().PromptForApplyToGroups, 0);
    // Yes would give 1 if the question were put again. The answer staying 0 and the count staying
    // at two show that no dialog ran.
    dialogs.reply = IDYES;
    doc->AskApplyToGroups(answer);
    EXPECT_EQ(answer, 0) << "not asked again: the remembered No holds";
    EXPECT_EQ(dialogs.asked.size(), 2u);
}
