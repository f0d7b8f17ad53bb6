/*
 * Checks how CConPtList gives out ids, copies, compares and places its points in a rectangle,
 * where FindFreePosition looks for room, and how CConPtHolder uses its parent's list until it has
 * one of its own. Positions count 2048 units across the full width or height. The steps inside a
 * test build on each other, so moving or adding one changes the ids and counts expected after it.
 */
#include "editor/model/symbols/conpt_holder.h"
#include "editor/model/symbols/conpt_queries.h"

#include <gtest/gtest.h>

namespace
{
CFloatPoint At(float x, float y, int mx = 0, int my = 0)
{
    return CFloatPoint(x, y, mx, my);
}

TEST(ConPtList, IdsPositionsAndCapacity)
{
    CConPtList list;
    // After the name come a flag, whether to add even when the position is taken, and an explicit
    // id, where -1 takes the next free one.
    EXPECT_EQ(1, list.Add(At(0, 0), "top left", 0, 0, -1));
    EXPECT_EQ(2, list.Add(At(2048, 0), "", 1, 0, -1));
    EXPECT_EQ(1, list.Add(At(0, 0), "again", 0, 0, -1)) << "an equal position answers its id";
    EXPECT_EQ(3, list.Add(At(0, 0), "again", 0, 1, -1)) << "unless added anyway";
    EXPECT_EQ(3, list.GetCount());
    EXPECT_EQ(10, list.Add(At(5, 5), "", 0, 0, 10));
    EXPECT_EQ(11, list.Add(At(6, 6), "", 0, 0, -1)) << "an explicit id moves the next id past it";
    EXPECT_EQ(11, list.GetMaxId());
    // Ids and indexes part here: ids 1, 2, 3 and 10 sit at indexes 0 to 3.
    EXPECT_EQ(3, list.FindIndexById(10));
    EXPECT_EQ(nullptr, list.FindById(0));
    EXPECT_EQ(-1, list.GetIdAt(99));

    EXPECT_EQ(1, list.RemoveById(2));
    EXPECT_EQ(0, list.RemoveById(2));
    // Removing id 2 left four of the five points, so they become 1 to 4 and index 3 has id 4.
    // TakeNextId then uses up 6, which is why the next Add answers 7.
    list.RenumberIds();
    EXPECT_EQ(4, list.GetIdAt(3));
    EXPECT_EQ(6, list.TakeNextId()) << "renumbering leaves the next id at n + 2";

    CString longName('n', 300);
    EXPECT_EQ(7, list.Add(At(9, 9), longName, 0, 0, -1));
    // Names are cut to 255 characters.
    EXPECT_EQ(255, list.FindById(7)->m_strName.GetLength());

    // Reset also has to start the ids again at 1, or the loop's i + 1 would fail at once.
    list.Reset();
    for (int i = 0; i < CConPtList::kMaxPoints; ++i)
        ASSERT_EQ(i + 1, list.Add(At((float)i, 0), "", 0, 0, -1));
    EXPECT_TRUE(list.IsFull());
    EXPECT_EQ(-1, list.Add(At(1, 1000), "", 0, 0, -1));
    // 4,0 was the fifth point added, so the search for an equal position has to come before the
    // check for room.
    EXPECT_EQ(5, list.Add(At(4, 0), "", 0, 0, -1))
        << "an existing position is still found when full";
}

TEST(ConPtList, CopiesAndEquality)
{
    CConPtList a;
    a.Add(At(0, 0), "a", 0, 0, -1);
    a.Add(At(100, 0), "b", 1, 0, -1);
    a.Add(At(200, 0), "c", 0, 0, -1);
    CConPtList b;
    b.CopyFrom(a);
    EXPECT_EQ(1, b.IsEqual(a));
    // Only a name differs now, so this shows that the comparison covers names and not just
    // positions.
    b.GetAt(1)->m_strName = "x";
    EXPECT_EQ(0, b.IsEqual(a));

    CConPtList filtered;
    // Both filtered copies drop b, the one point with flag 1. What is left is a and c, with ids 1
    // and 3 in this copy and 1 and 2 in the unflagged one.
    filtered.CopyFromFiltered(a, 1);
    EXPECT_EQ(2, filtered.GetCount());
    EXPECT_EQ(3, filtered.GetIdAt(1)) << "ids are kept";

    CConPtList fresh;
    fresh.CopyUnflaggedFrom(a);
    EXPECT_EQ(2, fresh.GetCount());
    EXPECT_EQ(2, fresh.GetIdAt(1)) << "new ids";
}

TEST(ConPtList, PositionsInARectangle)
{
    CConPtList list;
    const int centre = list.Add(At(1024, 1024, ANCHOR_NEAR, ANCHOR_FAR), "", 0, 0, -1);
    const int right = list.Add(At(2048, 512), "", 0, 0, -1);
    const int anchored = list.Add(At(512, 0, ANCHOR_NEAR, 0), "", 0, 0, -1);
    // The sides are 401 and 201. The centre is (100 + 501) / 2 = 300 and (100 + 301) / 2 = 200.
    // The anchored point lies a quarter of the smaller side from the left, 100 + 50.25, giving
    // 150; without its anchor it would be at 200.
    const CRect rc(100, 100, 501, 301);
    struct
    {
        int id;
        CPoint pos;
    } cases[] = {{centre, {300, 200}}, {right, {501, 150}}, {anchored, {150, 100}}};
    for (auto& c : cases)
    {
        CPoint p;
        EXPECT_EQ(1, list.GetPointPos(c.id, rc, p)) << c.id;
        EXPECT_EQ(c.pos, p) << c.id;
    }
    CPoint p;
    EXPECT_EQ(0, list.GetPointPos(99, rc, p));
    EXPECT_EQ(0, list.GetPointPos(-1, rc, p));

    // From 501,150 the move asks for 551,50. The result stops at 500, one short of the right
    // bound, and at the top bound itself.
    list.MoveBy(right, rc, 50, -100);
    EXPECT_EQ(1, list.GetPointPos(right, rc, p));
    EXPECT_EQ(CPoint(500, 100), p) << "kept inside the rectangle";
    EXPECT_EQ(0, list.FindById(right)->m_pos.m_nModeX);
}

TEST(ConPtList, TheExactCentreIsTheIntegerMiddleOfAnyBoundsAndAnchorsKeepTheirSide)
{
    CConPtList list;
    // The anchors are set on purpose: at exactly 1024,1024 they must make no difference to the
    // result.
    const int centre = list.Add(At(1024, 1024, ANCHOR_FAR, ANCHOR_NEAR), "", 0, 0, -1);
    const int plain = list.Add(At(512, 0), "", 0, 0, -1);
    const int near = list.Add(At(512, 0, ANCHOR_NEAR, 0), "", 0, 0, -1);
    const int far = list.Add(At(1536, 2048, ANCHOR_FAR, 0), "", 0, 0, -1);
    struct
    {
        CRect rc;
        CPoint centre, plain, near, far;
    } cases[] = {
        {{0, 0, 100, 100}, {50, 50}, {25, 0}, {25, 0}, {75, 100}},
        // Twice as wide: the plain point keeps its share, the anchored ones
        // their distance from their side (a quarter of the smaller side).
        {{0, 0, 200, 100}, {100, 50}, {50, 0}, {25, 0}, {175, 100}},
        // Places round by adding a half and cutting toward zero.
        {{-7, 3, 10, 8}, {1, 5}, {-2, 3}, {-5, 3}, {9, 8}},
    };
    // In the third case the sides are 17 and 5. The plain x is -7 + 4.25 = -2.75, which rounds to
    // -2; the near one is -7 + 1.25 = -5.75, giving -5; the far one is 10 - 1.25 = 8.75, giving 9.
    for (auto& c : cases)
    {
        CPoint p;
        list.GetPointPos(centre, c.rc, p);
        EXPECT_EQ(p, c.centre) << c.rc.right;
        list.GetPointPos(plain, c.rc, p);
        EXPECT_EQ(p, c.plain) << c.rc.right;
        list.GetPointPos(near, c.rc, p);
        EXPECT_EQ(p, c.near) << c.rc.right;
        list.GetPointPos(far, c.rc, p);
        EXPECT_EQ(p, c.far) << c.rc.right;
    }
}

TEST(ConPtList, AFreePositionIsTheCentreElseTheFirstFreeStepOfItsLine)
{
    // Turns thousandths of a side into list units: 500 * k is 1024, the middle.
    const float k = 2.048f;
    struct
    {
        int bVertical, bHorizontal;
        CFloatPoint second; // the first step, taken once the centre is
    } cases[] = {
        {0, 0, At(100 * k, 100 * k)},
        {1, 0, At(500 * k, 100 * k)},
        {0, 1, At(100 * k, 500 * k)},
        {1, 1, At(100 * k, 500 * k)},
    };
    for (auto& c : cases)
    {
        CConPtList list;
        CFloatPoint pos;
        for (int i = 0; i < 10; ++i)
        {
            FindFreePosition(list, pos, c.bVertical, c.bHorizontal);
            if (i == 1)
            {
                EXPECT_TRUE(pos.IsEqual(c.second)) << c.bVertical << c.bHorizontal;
            }
            // Two of the ten passes add nothing, because Add answers the existing id for an equal
            // position; hence the count of 8 below.
            list.Add(pos, "", 0, 0, -1);
        }
        // The centre and the steps are taken (the middle step is the centre
        // again); the ninth step is not tried.
        EXPECT_EQ(list.GetCount(), 8);
        FindFreePosition(list, pos, c.bVertical, c.bHorizontal);
        EXPECT_TRUE(pos.IsEqual(At(1024, 1024)));
    }
}

TEST(ConPtHolder, InheritsFromItsParentUntilItOwnsPoints)
{
    CConPtHolder style;
    for (int i = 0; i < 3; ++i)
        style.AddConPt(At((float)i * 100, 0), "", 0, -1);
    CConPtHolder figure;
    EXPECT_EQ(nullptr, figure.GetList(0));
    figure.SetParent(&style);
    // Argument 0 falls back to the parent's list and 1 asks for the holder's own only. The
    // pointers are equal because an inherited list is shared, not copied.
    EXPECT_EQ(style.GetList(1), figure.GetList(0));
    EXPECT_EQ(nullptr, figure.GetList(1));

    figure.MakeOwnCopy();
    ASSERT_NE(nullptr, figure.GetList(1));
    EXPECT_NE(style.GetList(1), figure.GetList(0));
    figure.AddConPt(At(999, 999), "own", 0, -1);
    EXPECT_EQ(4, figure.GetList(0)->GetCount());
    EXPECT_EQ(3, style.GetList(0)->GetCount()) << "the style's points are untouched";

    CConPtHolder copy(figure);
    EXPECT_NE(figure.GetList(1), copy.GetList(1));
    EXPECT_EQ(1, copy.GetList(1)->IsEqual(*figure.GetList(1)));

    // A holder's first own point hides what it inherited.
    CConPtHolder other;
    other.SetParent(&style);
    // Unlike MakeOwnCopy, which starts from the three inherited points, this starts an empty list,
    // so the id and the count are both 1.
    EXPECT_EQ(1, other.AddConPt(At(1, 1), "", 0, -1));
    EXPECT_EQ(1, other.GetList(0)->GetCount());

    // Dropping the own list brings the inherited one back, so the link to the parent must outlast
    // the time the holder had its own points.
    figure.SetListCopy(nullptr);
    EXPECT_FALSE(figure.HasOwnList());
    EXPECT_EQ(style.GetList(1), figure.GetList(0));
    figure.Detach(0);
    EXPECT_EQ(nullptr, figure.GetList(0));
}
} // namespace
