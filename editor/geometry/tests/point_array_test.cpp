/*
 * Checks a point array of fixed capacity and the set of polylines that a path falls into when
 * rectangles are cut out of it. An array gets its storage by allocation or by wrapping a caller's
 * buffer, and operations that would outgrow it are refused. A set is sized by Init, filled by
 * SplitAtRects, and then read or edited piece by piece through GetPolyline and ReplacePolyline.
 * Expected lists are compared whole, so a wrong count, order or coordinate shows up in one check.
 */
#include "editor/geometry/point_array.h"
#include "editor/geometry/polyline_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the points in use into a vector, so that one comparison covers count and order, and the
// result stays fixed when the array changes later.
std::vector<CPoint> Points(const CPointArray& a)
{
    return std::vector<CPoint>(a.GetData(), a.GetData() + a.GetCount());
}

TEST(PointArray, CapacityIsNeverExceeded)
{
    CPointArray a;
    EXPECT_FALSE(a.HasBuffer());
    EXPECT_FALSE(a.AddPoint(CPoint(1, 1))) << "no buffer";
    ASSERT_TRUE(a.InitWithCapacity(2));
    EXPECT_TRUE(a.AddPoint(CPoint(1, 1)));
    EXPECT_TRUE(a.AddPoint(CPoint(2, 2)));
    EXPECT_TRUE(a.IsFull());
    EXPECT_FALSE(a.AddPoint(CPoint(3, 3)));
    EXPECT_EQ(2, a.GetCount());
    EXPECT_EQ(CPoint(1, 1), a.GetPrevLastPoint());
    EXPECT_EQ(CPoint(2, 2), a.GetLastPoint());
    // Valid indexes stop at count - 1, so with two points index 2 already gives null.
    EXPECT_EQ(nullptr, a.GetAt(2));
    EXPECT_TRUE(a.HasSegments());

    const POINT three[3] = {{0, 0}, {1, 0}, {2, 0}};
    // A list that does not fit is refused whole: the count stays 2 instead of the first two of
    // three being stored.
    EXPECT_FALSE(a.SetPoints(three, 3));
    EXPECT_EQ(2, a.GetCount());
    a.RemoveAll();
    EXPECT_TRUE(a.HasBuffer());
    EXPECT_EQ(0, a.GetCount());

    // A wrapped caller buffer: the same limits, and nothing is freed.
    CPoint buffer[4];
    CPointArray w;
    // The buffer starts with 0 points in use and room for 4. It is declared before the array that
    // wraps it, so it outlives that array.
    w.Attach(buffer, 0, 4);
    EXPECT_TRUE(w.SetRectOutline(CRect(0, 0, 5, 5)) == FALSE) << "five points do not fit in four";
    EXPECT_TRUE(w.SetPoints(three, 3));
    EXPECT_EQ(CPoint(2, 0), buffer[2]);
}

TEST(PointArray, ShiftAndCopyKeepWithinTheArray)
{
    CPointArray a;
    a.Allocate(6);
    const POINT pts[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    a.SetPoints(pts, 4);
    // Opens a gap of 2 at index 1: the old point 1 moves to index 3 and the count grows from 4 to
    // 6, which fills the capacity.
    EXPECT_TRUE(a.ShiftPoints(2, 1));
    EXPECT_EQ(6, a.GetCount());
    EXPECT_EQ(CPoint(1, 1), *a.GetAt(3));
    EXPECT_FALSE(a.ShiftPoints(1, 0)) << "beyond the capacity";
    // A negative shift closes up: two points go from index 1 on, which undoes the gap and restores
    // the four points.
    EXPECT_TRUE(a.ShiftPoints(-2, 1));
    EXPECT_EQ((std::vector<CPoint>{{0, 0}, {1, 1}, {2, 2}, {3, 3}}), Points(a));
    EXPECT_FALSE(a.ShiftPoints(-2, 3)) << "closing past the end";
    EXPECT_FALSE(a.ShiftPoints(1, 7));

    CPointArray src;
    src.Allocate(2);
    const POINT two[2] = {{9, 9}, {8, 8}};
    src.SetPoints(two, 2);
    // Overwrites from index 3 and extends the count to 3 + 2 = 5. Starting at 4 would reach 6,
    // equal to the capacity, and is refused below.
    EXPECT_TRUE(a.CopyPointsAt(3, src));
    EXPECT_EQ((std::vector<CPoint>{{0, 0}, {1, 1}, {2, 2}, {9, 9}, {8, 8}}), Points(a));
    EXPECT_FALSE(a.CopyPointsAt(4, src)) << "must stay below the capacity";
}

TEST(PointArray, TwoRectangleOutlines)
{
    struct
    {
        CRect a, b;
        // Rectangles in line with each other merge into one rectangle around both, five points
        // with the closing one. Diagonal ones give a six-sided sweep, closed by a seventh point;
        // the corners facing each other, such as (10, 10) and (20, 20), fall inside and are left
        // out.
        std::vector<CPoint> outline;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 30, 10, 40}, {{0, 0}, {10, 0}, {10, 40}, {0, 40}, {0, 0}}},
        {{30, 0, 40, 10}, {0, 0, 10, 10}, {{0, 0}, {0, 10}, {40, 10}, {40, 0}, {0, 0}}},
        {{0, 0, 10, 10},
         {20, 20, 30, 30},
         {{0, 0}, {10, 0}, {30, 20}, {30, 30}, {20, 30}, {0, 10}, {0, 0}}},
        {{20, 0, 30, 10},
         {0, 20, 10, 30},
         {{0, 20}, {20, 0}, {30, 0}, {30, 10}, {10, 30}, {0, 30}, {0, 20}}},
        {{0, 0, 10, 10}, {0, 5, 20, 30}, {}}, // no sweep between them
    };
    for (auto& c : cases)
    {
        CPointArray a;
        a.Allocate(8);
        a.SetTwoRectOutline(c.a, c.b);
        EXPECT_EQ(c.outline, Points(a))
            << c.a.left << "," << c.a.top << " / " << c.b.left << "," << c.b.top;
    }
}

TEST(PointArray, ContainsNearAndBounds)
{
    CPointArray a;
    a.Allocate(8);
    a.SetRectOutline(CRect(0, 0, 100, 50));
    EXPECT_TRUE(a.ContainsPoint(CPoint(50, 25)));
    EXPECT_TRUE(a.ContainsPoint(CPoint(100, 50))) << "a vertex";
    EXPECT_FALSE(a.ContainsPoint(CPoint(150, 25)));
    RECT r;
    EXPECT_EQ(1, a.GetBoundingRect(r));
    EXPECT_EQ(CRect(0, 0, 100, 50), CRect(r));
    EXPECT_DOUBLE_EQ(300.0, a.GetLength());
    EXPECT_DOUBLE_EQ(100.0, a.GetLength(2));

    CPoint n;
    // The bottom side is at y = 50, so (50, 52) is 2 away. The centre of the rectangle is 25 from
    // the nearest side and is not near, although it is inside.
    EXPECT_TRUE(a.IsPointNear(50, 52, 3, &n));
    EXPECT_EQ(CPoint(50, 50), n);
    EXPECT_FALSE(a.IsPointNear(50, 25, 3, &n));

    a.ShiftPoints(-1, 4); // open: no longer a polygon
    EXPECT_FALSE(a.ContainsPoint(CPoint(50, 25)));

    a.SetRectOutline(CRect(0, 0, 100, 50));
    a.MapBetweenRects(CRect(0, 0, 100, 100), CRect(0, 0, 200, 200));
    EXPECT_EQ(CPoint(200, 100), *a.GetAt(2));
}

TEST(PointArray, PointAtDistanceWalksTheSegments)
{
    CPointArray a;
    a.Allocate(4);
    const POINT pts[3] = {{0, 0}, {100, 0}, {100, 50}};
    a.SetPoints(pts, 3);
    struct
    {
        double d;
        CPoint pt;
        // On a vertex these are the points on either side of it: distance 100 is vertex 1, giving
        // 0 and 2. Inside a segment they are its two ends, so 120 is 20 units into the segment
        // from 1 to 2. A missing neighbour is -1, and a distance past the total of 150 stays on
        // the last point with seg 2.
        int seg, next;
    } cases[] = {
        {-5, {0, 0}, -1, 1},     {0, {0, 0}, -1, 1},     {40.4, {40, 0}, 0, 1},
        {100, {100, 0}, 0, 2},   {120, {100, 20}, 1, 2}, {150, {100, 50}, 1, -1},
        {500, {100, 50}, 2, -1},
    };
    for (auto& c : cases)
    {
        int seg = -9, next = -9;
        EXPECT_EQ(c.pt, a.PointAtDistance(c.d, &seg, &next)) << c.d;
        EXPECT_EQ(c.seg, seg) << c.d;
        EXPECT_EQ(c.next, next) << c.d;
    }
    CPointArray empty;
    int seg = 0, next = 0;
    EXPECT_EQ(CPoint(0, 0), empty.PointAtDistance(10, &seg, &next));
}

TEST(PointArray, NearestPointReportsTheSegment)
{
    CPointArray a;
    a.Allocate(4);
    const POINT pts[3] = {{0, 0}, {100, 0}, {100, 50}};
    a.SetPoints(pts, 3);
    struct
    {
        CPoint q, nearest;
        // The corner (100, 0) belongs to both segments and is reported as the later one, 1. A
        // point past the end gives 2, the index of the last point, where no segment starts.
        int seg;
    } cases[] = {{{50, 10}, {50, 0}, 0},
                 {{130, 30}, {100, 30}, 1},
                 {{150, -40}, {100, 0}, 1},
                 {{100, 60}, {100, 50}, 2}};
    for (auto& c : cases)
    {
        int seg = -9;
        EXPECT_EQ(c.nearest, a.NearestPoint(c.q.x, c.q.y, &seg)) << c.q.x << "," << c.q.y;
        EXPECT_EQ(c.seg, seg) << c.q.x << "," << c.q.y;
    }
    EXPECT_EQ(30, a.DistanceTo(130, 30));
}

TEST(PolylineSet, SplitAtRectsCutsOutTheRectangles)
{
    CPolylineSet set;
    ASSERT_TRUE(set.Init(10, 64));
    CPointArray path;
    path.Allocate(8);
    const POINT pts[3] = {{0, 0}, {100, 0}, {100, 100}};
    path.SetPoints(pts, 3);
    const RECT rects[2] = {{40, -10, 60, 10}, {90, 40, 110, 60}};
    ASSERT_EQ(3, set.SplitAtRects(path, rects, 2));

    // The bend at (100, 0) lies between the two rectangles, so the middle piece keeps it as an
    // inner point.
    std::vector<std::vector<CPoint>> expect = {
        {{0, 0}, {40, 0}}, {{60, 0}, {100, 0}, {100, 40}}, {{100, 60}, {100, 100}}};
    for (int i = 0; i < 3; ++i)
    {
        CPointArray piece;
        ASSERT_TRUE(set.GetPolyline(i, piece));
        EXPECT_EQ(expect[i], Points(piece)) << i;
    }
    CPointArray none;
    EXPECT_FALSE(set.GetPolyline(3, none));

    // One array serves for every piece, a short one first.
    CPointArray reused;
    set.GetPolyline(0, reused);
    set.GetPolyline(1, reused);
    EXPECT_EQ(expect[1], Points(reused));
    CPointArray owned;
    // Room for two points while piece 1 has three: the piece is shortened here and not refused.
    owned.Allocate(2);
    set.GetPolyline(1, owned);
    EXPECT_EQ(2, owned.GetCount()) << "limited to the capacity of an owned buffer";

    // A path starting inside a rectangle begins at its exit.
    const POINT inside[2] = {{50, 0}, {80, 0}};
    path.SetPoints(inside, 2);
    ASSERT_EQ(1, set.SplitAtRects(path, rects, 2));
    CPointArray piece;
    set.GetPolyline(0, piece);
    EXPECT_EQ((std::vector<CPoint>{{60, 0}, {80, 0}}), Points(piece));
}

// Regression: a path that falls into more pieces than the set holds must
// stop at the set's maximum, never write past its tables.
TEST(PolylineSet, MorePiecesThanTheMaximumAreNotOverrun)
{
    // The 150 narrow rectangles would cut the path into 151 pieces, more than any maximum tried
    // below.
    std::vector<RECT> rects;
    for (int i = 0; i < 150; ++i)
        rects.push_back(RECT{i * 10 + 4, -5, i * 10 + 6, 5});
    // One path point between each two rectangles: every segment cuts one.
    CPointArray path;
    path.Allocate(161);
    for (int i = 0; i <= 160; ++i)
        path.AddPoint(CPoint(i * 10, 0));

    for (int maximum : {100, 500, 7})
    {
        CPolylineSet set;
        set.Init(maximum, 1000);
        // A requested maximum of 500 still ends at 100 pieces, so the set has a ceiling of its
        // own.
        const int expect = std::min(maximum, 100);
        EXPECT_EQ(expect, set.SplitAtRects(path, rects.data(), (int)rects.size())) << maximum;
        EXPECT_EQ(expect, set.GetPolylineCount());
    }
    // Too few points for the pieces: the split ends where the points run out.
    CPolylineSet small;
    // The first piece needs 2 points and each later one 3, such as (6, 0), (10, 0), (14, 0), so
    // nine points run out after three full pieces.
    small.Init(100, 9);
    EXPECT_LE(small.SplitAtRects(path, rects.data(), (int)rects.size()), 5);
    EXPECT_LE(small.GetPoints().GetCount(), 9);
}

TEST(PolylineSet, ReplacePolylineMovesTheFollowingOnes)
{
    CPolylineSet set;
    set.Init(10, 32);
    CPointArray path;
    path.Allocate(4);
    const POINT pts[3] = {{0, 0}, {50, 0}, {100, 0}};
    path.SetPoints(pts, 3);
    const RECT rects[2] = {{20, -5, 30, 5}, {60, -5, 70, 5}};
    ASSERT_EQ(3, set.SplitAtRects(path, rects, 2));

    CPointArray longer;
    longer.Allocate(4);
    const POINT four[4] = {{30, 0}, {40, 5}, {50, -5}, {60, 0}};
    longer.SetPoints(four, 4);
    // Piece 1 grows from three points to four, so piece 2 must move up by one and still read the
    // same.
    ASSERT_TRUE(set.ReplacePolyline(1, longer));
    CPointArray piece;
    set.GetPolyline(1, piece);
    EXPECT_EQ(Points(longer), Points(piece));
    set.GetPolyline(2, piece);
    EXPECT_EQ((std::vector<CPoint>{{70, 0}, {100, 0}}), Points(piece));

    CPointArray shorter;
    shorter.Allocate(1);
    const POINT one[1] = {{45, 0}};
    shorter.SetPoints(one, 1);
    // Going from four points to one moves piece 2 back by three, while piece 0, which lies before
    // the change, must not move.
    ASSERT_TRUE(set.ReplacePolyline(1, shorter));
    set.GetPolyline(2, piece);
    EXPECT_EQ((std::vector<CPoint>{{70, 0}, {100, 0}}), Points(piece));
    set.GetPolyline(0, piece);
    EXPECT_EQ((std::vector<CPoint>{{0, 0}, {20, 0}}), Points(piece));
    EXPECT_FALSE(set.ReplacePolyline(3, shorter));
}
} // namespace
