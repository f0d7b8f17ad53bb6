/*
 * Exercises a list of diagram objects through moves, lookups, renumbering, marks and deletion,
 * together with the identifier table and group node that work with such objects. ListFixture keeps
 * each entry both in the list and in a vector in creation order, so a result can be compared with
 * the very pointer that went in. Where the order of calls matters, the objects write to a shared
 * trace that is compared as a whole. Entries are heap objects that the list's DeleteAll deletes,
 * so a test that fills a list of its own must call it before the end.
 */
#include "editor/model/objects/obj_list.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
// A list of figures with the given identifiers, owned by the list.
struct ListFixture
{
    // Entries get the same index in the list and in objs, which holds only until a test changes
    // the list. Without a trace the objects record nothing.
    explicit ListFixture(std::vector<int> ids, std::vector<std::string>* pTrace = nullptr)
    {
        for (int id : ids)
        {
            auto* p = new CTestObj(nullptr, OBJKIND_FIGURE, id, pTrace);
            objs.push_back(p);
            list.AddTail(p);
        }
    }
    // Runs before the members are destroyed, so the entries are deleted while the list still
    // exists. The pointers in objs own nothing.
    ~ListFixture() { list.DeleteAll(); }
    CObjList list;
    std::vector<CTestObj*> objs;
};
} // namespace

TEST(ObjListTest, MoveToIndexMovesOneEntryOrNothing)
{
    struct Case
    {
        int from, to;
        bool moved;
        std::vector<int> after;
    };
    // The target index counts after the entry has been taken out: for 0 to 2, removing 1 leaves 2,
    // 3 and inserting at index 2 gives 2, 3, 1. A move to the same place or an index outside 0 to
    // 2 returns null.
    const Case cases[] = {
        {0, 2, true, {2, 3, 1}},   {2, 0, true, {3, 1, 2}},  {1, 1, false, {1, 2, 3}},
        {0, 1, true, {2, 1, 3}},   {2, 1, true, {1, 3, 2}},  {1, 2, true, {1, 3, 2}},
        {-1, 0, false, {1, 2, 3}}, {0, 3, false, {1, 2, 3}}, {3, 0, false, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        ListFixture f({1, 2, 3});
        CDiagramObject* pMoved = f.list.MoveToIndex(c.from, c.to);
        SCOPED_TRACE(testing::Message() << c.from << "->" << c.to);
        // The vector is not reordered by the move, so it still tells which entry stood at the old
        // index.
        if (c.moved)
            EXPECT_EQ(pMoved, f.objs[c.from]);
        else
            EXPECT_EQ(pMoved, nullptr);
        EXPECT_EQ(Ids(f.list), c.after);
        EXPECT_EQ(f.list.GetCount(), 3);
    }
}

TEST(ObjListTest, IdRangeOfEmptyAndFilledLists)
{
    CObjList empty;
    // Starting from 7 shows that both ends are written even for an empty list.
    int lo = 7, hi = 7;
    EXPECT_EQ(empty.GetIdRange(lo, hi), 0);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);

    ListFixture f({5, 2, 9, 4});
    // The result is the number of entries, 4, not the width of the range from 2 to 9.
    EXPECT_EQ(f.list.GetIdRange(lo, hi), 4);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 9);
}

TEST(ObjListTest, RenumberKeepsLowIdentifiersBelowTheLimit)
{
    ListFixture f({3, 9, 4});
    int counter = 10;
    // Only 9 is at or above the limit, so it alone takes a number and the counter moves by one.
    f.list.Renumber(counter, 5);
    EXPECT_EQ(Ids(f.list), (std::vector<int>{3, 10, 4}));
    EXPECT_EQ(counter, 11);

    // Without a limit every entry is renumbered, -1 included.
    ListFixture g({3, -1, 4});
    counter = 1;
    g.list.Renumber(counter, 0);
    EXPECT_EQ(Ids(g.list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(counter, 4);
}

TEST(ObjListTest, FindByIdIndexOfAndContains)
{
    ListFixture f({4, -1, 7, 4});
    EXPECT_EQ(f.list.FindById(4), f.objs[0]);
    EXPECT_EQ(f.list.FindById(7), f.objs[2]);
    EXPECT_EQ(f.list.FindById(-1), nullptr) << "-1 never matches, even an unnumbered entry";
    EXPECT_EQ(f.list.FindById(8), nullptr);
    EXPECT_EQ(f.list.IndexOf(f.objs[2]), 2);
    // It has the same identifier as an entry, so the checks below pass only if entries are
    // compared by address.
    CTestObj stranger(nullptr, OBJKIND_FIGURE, 7);
    EXPECT_EQ(f.list.IndexOf(&stranger), -1);
    EXPECT_FALSE(f.list.Contains(&stranger));
    EXPECT_TRUE(f.list.Contains(f.objs[3]));
}

TEST(ObjListTest, IndexesAnswerAsTheWalkAndFollowMoves)
{
    ListFixture f({4, -1, 7, 4});
    // Both keepers attach an index to the list for as long as they live. They are declared after
    // the fixture, so they are gone before its list is.
    CObjIdIndexScope ids(&f.list);
    CObjPositionsScope positions(&f.list);
    {
        // An inner keeper leaves the outer one in place.
        CObjIdIndexScope innerIds(&f.list);
        CObjPositionsScope innerPositions(&f.list);
    }
    // Checked after the inner keepers have ended, since it is their end that might have removed
    // the outer index.
    ASSERT_NE(f.list.m_pIdIndex, nullptr);
    ASSERT_NE(f.list.m_pPositions, nullptr);
    EXPECT_EQ(f.list.FindById(4), f.objs[0]) << "the first entry of an id";
    EXPECT_EQ(f.list.FindById(-1), nullptr);
    EXPECT_EQ(f.list.FindById(8), nullptr);
    CTestObj stranger(nullptr, OBJKIND_FIGURE, 7);
    EXPECT_EQ(f.list.IndexOf(&stranger), -1);
    EXPECT_EQ(f.list.IndexOf(f.objs[2]), 2);
    // Positions after moves forward and back, and after an entry added
    // behind the index's back, against a walk of the list.
    auto expectWalked = [&f](const char* step)
    {
        int i = 0;
        for (POSITION pos = f.list.GetHeadPosition(); pos; ++i)
            EXPECT_EQ(f.list.IndexOf(f.list.GetNextObj(pos)), i) << step;
    };
    // The entries 4, -1, 7, 4 become -1, 7, 4, 4 with the first one now last. Moving it back to
    // index 1 and then adding a new head puts it at index 2.
    ASSERT_NE(f.list.MoveToIndex(0, 3), nullptr);
    expectWalked("forward");
    ASSERT_NE(f.list.MoveToIndex(3, 1), nullptr);
    expectWalked("back");
    EXPECT_EQ(f.list.IndexOf(f.objs[0]), 1);
    // Allocated on the heap because the fixture's DeleteAll will delete it with the others.
    f.list.AddHead(new CTestObj(nullptr, OBJKIND_FIGURE, 9));
    expectWalked("added");
    EXPECT_EQ(f.list.IndexOf(f.objs[0]), 2);
}

TEST(ObjListTest, IdTableFindsWhatWasAddedAndNotWhatWasTakenOut)
{
    // Identifiers that share slots (multiples of a power of two, negative
    // and far apart ones) through growth and removals from the middle of
    // runs, checked against an ordered map after every change.
    std::vector<std::unique_ptr<CTestObj>> objs;
    std::map<int, CDiagramObject*> model;
    CObjIdTable table;
    auto expectSame = [&](const char* step)
    {
        ASSERT_EQ(table.Size(), model.size()) << step;
        // The sweep steps through multiples of 7 from -70 up, so it mostly asks for identifiers
        // that are absent and must not be found.
        for (int id = -70; id < 70 * 4096; id += 7)
        {
            auto it = model.find(id);
            ASSERT_EQ(table.Find(id), it == model.end() ? nullptr : it->second)
                << step << " " << id;
        }
        // Asks for each present identifier directly, because the sweep misses those that are not
        // multiples of 7.
        for (const auto& [id, pObj] : model)
            ASSERT_EQ(table.Find(id), pObj) << step << " " << id;
    };
    for (int i = 0; i < 70; ++i)
    {
        // For example 3 gives 12288, 4 gives -4 and 5 gives 35.
        const int id = i % 3 == 0 ? i * 4096 : (i % 3 == 1 ? -i : i * 7);
        objs.push_back(std::make_unique<CTestObj>(nullptr, OBJKIND_FIGURE, id));
        const bool bNew = model.emplace(id, objs.back().get()).second;
        // The map's emplace reports whether the identifier was new, and Insert has to report the
        // same.
        EXPECT_EQ(table.Insert(id, objs.back().get()), bNew) << "the first of an id stays";
    }
    expectSame("added");
    for (int i = 0; i < 70; i += 2)
    {
        const int id = objs[(size_t)i]->GetId();
        table.Erase(id);
        model.erase(id);
        // Erasing an identifier that is no longer there must change nothing, neither the size nor
        // the other entries.
        table.Erase(id);
    }
    expectSame("every other taken out, twice");
    // The table goes by the identifier it is given: this object's own is 0, yet it must be found
    // under 5.
    table.Insert(5, objs[0].get());
    model.emplace(5, objs[0].get());
    expectSame("one added again");
    table.Clear();
    model.clear();
    expectSame("cleared");
}

TEST(ObjListTest, PopMarksAfterPushRestoresEarlierMarksAndKeepsNewOnes)
{
    ListFixture f({1, 2, 3});
    f.objs[0]->m_bCascadeMark = TRUE;
    f.objs[2]->m_bCascadeMark = TRUE;
    f.list.PushMarks();
    for (CTestObj* p : f.objs)
        EXPECT_FALSE(p->m_bCascadeMark);
    // The pop adds the saved marks to the current ones instead of replacing them, so an entry
    // stays unmarked only if it was unmarked both before the push and during the nested pass.
    f.list.PopMarks();
    EXPECT_TRUE(f.objs[0]->m_bCascadeMark);
    EXPECT_FALSE(f.objs[1]->m_bCascadeMark);
    EXPECT_TRUE(f.objs[2]->m_bCascadeMark);

    // A mark set by the nested pass survives the pop as well.
    f.list.PushMarks();
    f.objs[1]->m_bCascadeMark = TRUE;
    f.list.PopMarks();
    EXPECT_TRUE(f.objs[0]->m_bCascadeMark && f.objs[1]->m_bCascadeMark &&
                f.objs[2]->m_bCascadeMark);
}

TEST(ObjListTest, DeleteAllDeletesEntriesAndZeroesWrongCounts)
{
    int deleted = 0;
    CObjList list;
    for (int i = 0; i < 3; ++i)
    {
        auto* p = new CTestObj(nullptr, i % 2, i);
        p->m_pDeleted = &deleted;
        list.AddTail(p);
    }
    // Neither count fits the three entries, so counting down at each deletion would not end at 0;
    // the counts have to be reset outright.
    list.m_nFigCount = 17;
    list.m_nConCount = -4;
    list.DeleteAll();
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetFigCount(), 0);
    EXPECT_EQ(list.GetConCount(), 0);
}

TEST(ObjListTest, ResolveIdsDetachesFiguresFirstThenResolvesAndReattaches)
{
    std::vector<std::string> trace;
    CObjList list;
    auto* fig = new CTestObj(nullptr, OBJKIND_FIGURE, 1, &trace);
    auto* con = new CTestObj(nullptr, OBJKIND_CONNECTOR, 2, &trace);
    fig->m_nConnected = 3;
    // The connector stands first in the list, yet the trace must begin with "clear 1". This shows
    // that figures are detached in a pass of their own before anything is resolved.
    list.AddTail(con);
    list.AddTail(fig);
    list.m_nFigCount = 1;
    list.m_nConCount = 1;
    list.ResolveIds(&list);
    EXPECT_EQ(trace, (std::vector<std::string>{"clear 1", "resolve 2", "notify 2", "resolve 1"}));
    // The work count starts from the 3 connections the figure had before it was detached.
    EXPECT_EQ(fig->m_nWorkCount, 3);

    // Without a counted figure nothing is detached.
    trace.clear();
    list.m_nFigCount = 0;
    list.ResolveIds(&list);
    EXPECT_EQ(trace, (std::vector<std::string>{"resolve 2", "notify 2", "resolve 1"}));
    list.DeleteAll();
}

TEST(ObjListTest, GroupedDragAndStoreIdsWalkEveryEntry)
{
    std::vector<std::string> trace;
    ListFixture f({1, 2}, &trace);
    EXPECT_FALSE(f.list.HasGroupedObj());
    // The link does not point to a real group, so the list may only test it for null. It is
    // cleared again before the fixture deletes the entries.
    f.objs[1]->m_pGroup = reinterpret_cast<CGroup*>(f.objs[0]); // any non-NULL link
    EXPECT_TRUE(f.list.HasGroupedObj());
    f.objs[1]->m_pGroup = nullptr;

    f.objs[0]->m_bDrag = f.objs[1]->m_bDrag = TRUE;
    f.list.ClearDragFlags();
    EXPECT_FALSE(f.objs[0]->m_bDrag || f.objs[1]->m_bDrag);

    f.list.StoreIds();
    EXPECT_EQ(trace, (std::vector<std::string>{"store 1", "store 2"}));
}

TEST(GroupMemberTest, ResolveAndStoreId)
{
    ListFixture f({4, 8});
    CGroupMember node;
    node.m_nId = 8;
    node.Resolve(nullptr);
    EXPECT_EQ(node.m_pObj, nullptr) << "a NULL list leaves the node as it was";
    EXPECT_EQ(node.m_nId, 8);

    node.Resolve(&f.list);
    EXPECT_EQ(node.m_pObj, f.objs[1]);

    f.objs[1]->SetId(12);
    // The node takes the number from its object, so it follows the change from 8 to 12.
    EXPECT_EQ(node.StoreId(), 12);

    node.m_nId = 99;
    // The node still holds an object from the earlier call, and a failed lookup must drop it
    // rather than leave the old link.
    node.Resolve(&f.list);
    EXPECT_EQ(node.m_pObj, nullptr) << "an unknown identifier leaves an empty node";
    EXPECT_EQ(node.m_nId, -1);
    EXPECT_EQ(node.StoreId(), -1);
}

TEST(DiagramObjectTest, ConstructionAndCopyLeaveWorkStateCleared)
{
    // The document pointer is only a recognisable value, so construction and copying may store it
    // but must not follow it.
    CTestObj a(reinterpret_cast<CZarnDoc*>(0x10), OBJKIND_CONNECTOR, 5);
    EXPECT_EQ(a.GetDocument(), reinterpret_cast<CZarnDoc*>(0x10));
    EXPECT_FALSE(a.IsSelected() || a.IsMarked() || a.m_bDrag || a.IsGrouped() || a.HasStaple());

    a.SetSelected();
    a.SetMark();
    a.m_bDrag = TRUE;
    a.m_nLockFlags = LOCK_END1_HORZ;
    a.m_pStaple = reinterpret_cast<CStaple*>(&a);
    // The copy keeps the document and the identifier, while selection, marks, drag state, locks
    // and staple stay with the source.
    CTestObj b(a);
    EXPECT_EQ(b.GetDocument(), a.GetDocument());
    EXPECT_EQ(b.GetId(), 5);
    EXPECT_FALSE(b.IsSelected() || b.IsMarked() || b.m_bDrag || b.HasStaple());
    EXPECT_EQ(b.m_nLockFlags, 0);
    a.ClearMark();
    a.ClearSelected();
    EXPECT_FALSE(a.IsMarked() || a.IsSelected());
}
