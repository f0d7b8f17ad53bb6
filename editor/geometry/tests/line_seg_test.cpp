/*
 * Exercises the geometry functions that work on a CLineSeg or on bare coordinates: nearest points,
 * snapping, near and on tests, sides of a line, and crossings with lines, rectangles, segments and
 * polylines. The broader groups run a local table through one loop, and the streamed coordinates
 * tell which row failed. Results come back both as a return value and through reference or pointer
 * arguments, so a test checks the return first and then the point. Coordinates are whole numbers,
 * which makes rounding and tie rules part of what the expected values fix.
 */
#include "editor/geometry/line_seg.h"

#include <gtest/gtest.h>

namespace
{
TEST(LineSeg, NearestPointOnLine)
{
    struct
    {
        CPoint pt;
        CLineSeg seg;
        // Without clamp the foot of the perpendicular may lie past the ends, so (12, 0) stays
        // where it is; with clamp it is pulled back to (10, 0). A foot one unit past the end is
        // pulled in even without clamp: (11, 1) projects to (11, 0) and gives (10, 0).
        bool clamp;
        CPoint expect;
    } cases[] = {
        {{11, 0}, {0, 0, 10, 0}, false, {10, 0}}, // one unit off the end becomes the end
        {{11, 1}, {0, 0, 10, 0}, false, {10, 0}},  {{12, 0}, {0, 0, 10, 0}, false, {12, 0}},
        {{12, 0}, {0, 0, 10, 0}, true, {10, 0}},   {{0, 10}, {0, 0, 10, 10}, false, {5, 5}},
        {{30, 0}, {0, 0, 10, 10}, true, {10, 10}}, {{7, -3}, {4, -10, 4, 10}, false, {4, -3}},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.expect, c.seg.NearestPoint(c.pt.x, c.pt.y, c.clamp)) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(4, CalcDistanceToSegment(CPoint(5, 4), CLineSeg(0, 0, 10, 0)));
}

TEST(LineSeg, SnapSegmentToAxis)
{
    struct
    {
        // The length counts as well as the tolerance: an offset of 3 at tolerance 3 snaps over a
        // length of 300 but not over 200. At tolerance 0 an offset of 1 over 30 still snaps, and 2
        // does not.
        int x2, y2, tolerance, ret;
        CPoint result;
    } cases[] = {
        {1, 30, 0, 1, {0, 30}},   {2, 30, 0, 0, {0, 30}},   {2, 30, 3, 1, {0, 30}},
        {3, 300, 3, 1, {0, 300}}, {3, 200, 3, 0, {0, 200}}, {30, 1, 0, 1, {30, 0}},
        {30, -2, 0, 0, {30, 0}},  {0, 30, 0, 1, {0, 30}},   {-7, 0, 0, 1, {-7, 0}},
    };
    for (auto& c : cases)
    {
        CPoint r;
        EXPECT_EQ(c.ret, SnapSegmentToAxis(0, 0, c.x2, c.y2, r, c.tolerance))
            << c.x2 << "," << c.y2;
        // The snapped point is checked for refused rows too: (2, 30) at tolerance 0 returns 0 and
        // still yields (0, 30).
        EXPECT_EQ(c.result, r) << c.x2 << "," << c.y2;
    }
}

TEST(LineSeg, HitTestsNearAndOnSegments)
{
    struct
    {
        CPoint pt;
        CLineSeg seg;
        // The limit is exclusive: at tolerance 4 a point 3 units off is near and one 4 units off
        // is not. On the diagonal, (52, 48) lies about 2.8 from (50, 50) and passes at 5, while
        // (60, 40) lies about 14 away.
        int tolerance;
        bool near;
        CPoint nearest;
    } cases[] = {
        {{3, 50}, {0, 0, 0, 100}, 4, true, {0, 50}},
        {{4, 50}, {0, 0, 0, 100}, 4, false, {}},
        {{1, 101}, {0, 0, 0, 100}, 4, false, {}},     // beyond the end
        {{1, 99}, {0, 0, 0, 100}, 4, true, {0, 100}}, // within 2 of the end snaps to it
        {{50, 3}, {0, 0, 100, 0}, 4, true, {50, 0}},
        {{52, 48}, {0, 0, 100, 100}, 5, true, {50, 50}},
        {{60, 40}, {0, 0, 100, 100}, 5, false, {}},
    };
    for (auto& c : cases)
    {
        // No row expects (-1, -1), so a hit that left the output untouched would fail the
        // comparison below.
        CPoint n(-1, -1);
        const CLineSeg& s = c.seg;
        EXPECT_EQ(c.near, IsPointNearSegment(c.pt.x, c.pt.y, s.m_nX1, s.m_nY1, s.m_nX2, s.m_nY2,
                                             c.tolerance, &n))
            << c.pt.x << "," << c.pt.y;
        if (c.near)
        {
            EXPECT_EQ(c.nearest, n) << c.pt.x << "," << c.pt.y;
        }
    }

    struct
    {
        // Here the tolerance is inclusive: 2 units off a vertical segment passes at tolerance 2.
        // On the diagonal, (5, 7) is about 1.4 away and passes at 1, while (5, 8), about 2.1 away,
        // fails. The end point itself does not count as on the segment, nor does (11, 11) past it
        // at tolerance 3, and a tolerance of -1 refuses even an exact match.
        CPoint start, pt, end;
        int tolerance;
        bool on;
    } on[] = {
        {{0, 0}, {5, 5}, {10, 10}, 0, true},    {{0, 0}, {5, 6}, {10, 10}, 0, false},
        {{0, 0}, {10, 10}, {10, 10}, 0, false}, {{0, 0}, {0, 5}, {0, 10}, 0, true},
        {{0, 10}, {0, 5}, {0, 0}, 0, true},     {{0, 0}, {2, 5}, {0, 10}, 2, true},
        {{0, 0}, {3, 5}, {0, 10}, 2, false},    {{0, 0}, {5, 6}, {10, 10}, 1, true},
        {{0, 0}, {5, 7}, {10, 10}, 1, true},    {{0, 0}, {5, 8}, {10, 10}, 1, false},
        {{0, 0}, {5, 5}, {10, 10}, -1, false},  {{0, 0}, {11, 11}, {10, 10}, 3, false},
    };
    for (auto& c : on)
        EXPECT_EQ(c.on, IsPointOnSegment(c.start, c.pt, c.end, c.tolerance))
            << c.pt.x << "," << c.pt.y << " tol " << c.tolerance;

    // 0 means on the line. In these cases 1 goes with a smaller y than the line, or a smaller x
    // when the line is vertical. The sign of a cross product would not give this: it is -30 for
    // (5, 2) and +10 for (-1, 8), yet both are side 1.
    EXPECT_EQ(0, SideOfLine(CPoint(5, 5), CLineSeg(0, 0, 10, 10)));
    EXPECT_EQ(1, SideOfLine(CPoint(5, 2), CLineSeg(0, 0, 10, 10)));
    EXPECT_EQ(2, SideOfLine(CPoint(5, 8), CLineSeg(0, 0, 10, 10)));
    EXPECT_EQ(1, SideOfLine(CPoint(-1, 8), CLineSeg(0, 0, 0, 10)));
    EXPECT_EQ(1, SideOfLine(CPoint(4, -1), CLineSeg(0, 0, 10, 0)));
}

TEST(LineSeg, CrossingsWithLinesAndRectangles)
{
    // The point is input and output at once: p.y brings the height of the horizontal line and p.x
    // returns the crossing. It is therefore set again before each call. For the vertical line the
    // roles of x and y swap.
    CPoint p(0, 5);
    EXPECT_TRUE(IntersectSegmentWithHLine(0, 0, 10, 10, 0, 100, p));
    EXPECT_EQ(CPoint(5, 5), p);
    p = CPoint(0, 5);
    EXPECT_FALSE(IntersectSegmentWithHLine(0, 0, 10, 10, 6, 100, p));
    p = CPoint(0, 3);
    EXPECT_TRUE(IntersectSegmentWithHLine(8, 3, 2, 3, 4, 100,
                                          p)); // horizontal: the larger of xmin and its left end
    EXPECT_EQ(4, p.x);
    p = CPoint(4, 0);
    EXPECT_TRUE(IntersectSegmentWithVLine(0, 0, 8, 16, 0, 100, p));
    EXPECT_EQ(8, p.y);

    const CRect rc(0, 0, 100, 100);
    struct
    {
        CLineSeg seg;
        int ret;
        // Of two crossings the one nearer the segment's start is expected: the same line gives (0,
        // 50) from the left and (100, 50) from the right. In the last row x is 50 * 100 / 150, cut
        // to 33.
        CPoint cross;
    } cases[] = {
        {{-10, 50, 110, 50}, 1, {0, 50}},
        {{110, 50, -10, 50}, 1, {100, 50}},
        {{50, 50, 150, 50}, 1, {100, 50}},
        {{50, -50, 50, 50}, 1, {50, 0}},
        {{-10, -10, -5, 200}, 0, {}},
        {{0, 0, 50, 150}, 1, {33, 100}}, // the corner is an end point: the other crossing wins
    };
    for (auto& c : cases)
    {
        CPoint out;
        EXPECT_EQ(c.ret, IntersectSegmentWithRect(c.seg, rc, out))
            << c.seg.m_nX1 << "," << c.seg.m_nY1;
        if (c.ret)
        {
            EXPECT_EQ(c.cross, out) << c.seg.m_nX1 << "," << c.seg.m_nY1;
        }
    }
    // This test compares bounding boxes and not the segment itself. The segment from (-10, -10) to
    // (5, 200) reaches x = 0 at y = 130, past the bottom side, yet it counts as touching because
    // its box overlaps the rectangle.
    EXPECT_TRUE(SegmentBoxTouchesRect(-10, -10, 5, 200, rc));
    EXPECT_FALSE(SegmentBoxTouchesRect(-10, -10, -5, 200, rc));
    EXPECT_FALSE(SegmentBoxTouchesRect(10, 110, 50, 120, rc));

    const RECT rects[3] = {{200, 0, 300, 100}, {50, 0, 60, 100}, {50, -10, 70, 100}};
    CPoint cross;
    // Rectangles 1 and 2 are both entered at (50, 50), and the earlier one in the array wins the
    // tie. Rectangle 0 comes first in the array but is crossed only at x = 200.
    EXPECT_EQ(&rects[1], FindNearestRectCrossing(CPoint(0, 50), CPoint(400, 50), rects, 3, cross));
    EXPECT_EQ(CPoint(50, 50), cross);
    EXPECT_EQ(nullptr, FindNearestRectCrossing(CPoint(0, 50), CPoint(40, 50), rects, 3, cross));
    EXPECT_EQ(&rects[2], FindRectContainingPoint(CPoint(65, 50), rects, 3));
    EXPECT_EQ(nullptr, FindRectContainingPoint(CPoint(0, 0), rects, 3));
}

TEST(LineSeg, SegmentAgainstSegment)
{
    struct
    {
        // Segments that overlap on one line report a single point, where the shared part begins:
        // 0..10 and 5..20 give (5, 0), 0..10 and -5..3 give (0, 0).
        CLineSeg a, b;
        bool hit;
        CPoint at;
    } cases[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, true, {5, 5}},
        {{5, -5, 5, 20}, {0, 0, 10, 10}, true, {5, 5}},
        {{0, 0, 10, 10}, {-5, 3, 20, 3}, true, {3, 3}},
        {{0, 0, 10, 10}, {0, 1, 10, 11}, false, {}},  // parallel
        {{0, 0, 10, 0}, {5, 0, 20, 0}, true, {5, 0}}, // overlapping on one line
        {{0, 0, 10, 0}, {-5, 0, 3, 0}, true, {0, 0}},
        {{0, 0, 10, 0}, {11, 0, 20, 0}, false, {}},
        {{5, -5, 5, 5}, {0, 0, 10, 0}, true, {5, 0}},
        {{0, 0, 10, 10}, {20, 0, 30, 10}, false, {}},
    };
    for (auto& c : cases)
    {
        CPoint out(-99, -99);
        EXPECT_EQ(c.hit, IntersectSegments(c.a, c.b, out)) << c.a.m_nX2 << " " << c.b.m_nX1;
        if (c.hit)
        {
            EXPECT_EQ(c.at, out) << c.a.m_nX2 << " " << c.b.m_nX1;
        }
    }

    CPoint p1, p2;
    EXPECT_EQ(1, IntersectAxisSegments(CLineSeg(5, 0, 5, 1), CLineSeg(0, 20, 10, 20), p1, p2));
    EXPECT_EQ(CPoint(5, 20), p1); // s1 counts as its whole line
    // A second segment lying on the line of the first returns 2, with its ends in p1 and p2.
    EXPECT_EQ(2, IntersectAxisSegments(CLineSeg(5, 0, 5, 1), CLineSeg(5, 30, 5, 40), p1, p2));
    EXPECT_EQ(CPoint(5, 40), p2);
    // The first segment must run along an axis; the slanted (0, 0)-(3, 4) gives no crossing.
    EXPECT_EQ(0, IntersectAxisSegments(CLineSeg(0, 0, 3, 4), CLineSeg(5, 30, 5, 40), p1, p2));
    EXPECT_EQ(1, IntersectAxisSegments(CLineSeg(0, 5, 1, 5), CLineSeg(0, 0, 10, 10), p1, p2));
    EXPECT_EQ(CPoint(5, 5), p1);

    // The first point is repeated at the end, so five points describe four sides.
    const POINT square[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    POINT out[8];
    int n = 0;
    IntersectPolylineWithAxisSegment(square, 5, CLineSeg(5, 0, 5, 1), out, n, 8);
    ASSERT_EQ(2, n);
    EXPECT_EQ(CPoint(5, 0), CPoint(out[0]));
    EXPECT_EQ(CPoint(5, 10), CPoint(out[1]));
    // The count is carried in and out of the call, so it must be reset before the output array is
    // filled afresh.
    n = 0;
    IntersectPolylineWithAxisSegment(square, 5, CLineSeg(5, 0, 5, 1), out, n, 1);
    EXPECT_EQ(1, n);
    n = 0;
    // The first three points leave the outline open, and nothing is reported although the side
    // from (0, 0) to (10, 0) crosses x = 5.
    IntersectPolylineWithAxisSegment(square, 3, CLineSeg(5, 0, 5, 1), out, n, 8);
    EXPECT_EQ(0, n);
}

TEST(LineSeg, SegmentAgainstPolyline)
{
    const POINT square[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    CPoint out;
    // Starting at -5, which is no valid index, shows that the call really wrote both values.
    int seg = -5, next = -5;
    // From outside on the left through the square: the entry nearest the start.
    EXPECT_EQ(
        2, IntersectSegmentWithPolyline(CLineSeg(-5, 5, 20, 5), out, square, 5, TRUE, &seg, &next));
    EXPECT_EQ(CPoint(0, 5), out);
    EXPECT_EQ(3, seg);
    EXPECT_EQ(4, next);
    // From the centre outwards: the end lies farther from the centre, so the
    // crossing nearest the end wins.
    EXPECT_EQ(
        1, IntersectSegmentWithPolyline(CLineSeg(5, 5, 20, 5), out, square, 5, FALSE, &seg, &next));
    EXPECT_EQ(CPoint(10, 5), out);
    EXPECT_EQ(1, seg);
    EXPECT_EQ(2, next);
    // A crossing on a vertex reports the neighbours around it.
    EXPECT_EQ(
        2, IntersectSegmentWithPolyline(CLineSeg(-5, -5, 5, 5), out, square, 5, TRUE, &seg, &next));
    // The path touches the square at this corner alone, yet the count is 2, since two sides meet
    // there.
    EXPECT_EQ(CPoint(0, 0), out);
    EXPECT_EQ(4, seg);
    EXPECT_EQ(1, next);
    EXPECT_EQ(0, IntersectSegmentWithPolyline(CLineSeg(20, 20, 30, 30), out, square, 5, TRUE, &seg,
                                              &next));
}
} // namespace
