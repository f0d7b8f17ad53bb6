/*
 * Exercises the integer geometry helpers, mostly through tables of inputs with their expected
 * results. Many helpers return 1 or 0 and write through references, so outputs are often preset to
 * a value such as -1 to show whether a refused call left them alone. The rounding of odd sizes,
 * points on edges and corners, and degenerate input such as zero-length lines are pinned down
 * exactly, since these are the results most easily changed by a rewrite. The test of the trace
 * output swaps the program's trace sink for its own duration.
 */
#include "editor/geometry/diag_trace.h"
#include "editor/geometry/tests/diag_trace_capture.h"
#include "editor/geometry/geometry_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
TEST(GeometryHelpers, FitSizeToAspect)
{
    // With inside set, the size shrinks to fit the given one, otherwise it grows to cover it: 200
    // x 100 at 1:1 gives 100 x 100 or 200 x 200. In the last row a width of 30000 at 1:2 would
    // need a height of 60000.
    struct
    {
        int w, h, cx, cy, inside;
        int ret, wOut, hOut;
    } cases[] = {
        {200, 100, 1, 1, 1, 1, 100, 100}, {200, 100, 1, 1, 0, 1, 200, 200},
        {100, 100, 1, 1, 1, 0, 100, 100}, {100, 200, 2, 1, 1, 1, 100, 50},
        {100, 200, 2, 1, 0, 1, 400, 200}, {200, 100, 0, 1, 1, 0, -1, -1}, // no aspect
        {40000, 10, 1, 1, 0, 0, -1, -1},                                  // beyond 32767: refused
        {30000, 100, 1, 2, 0, 0, -1, -1}, // the height would pass 32767
    };
    for (auto& c : cases)
    {
        int w = -1, h = -1;
        EXPECT_EQ(c.ret, FitSizeToAspect(c.w, c.h, c.cx, c.cy, w, h, c.inside))
            << c.w << "x" << c.h;
        // A return of 0 has two meanings. A size that already has the aspect is still written out,
        // as for 100 x 100; a refused one is not, which the table marks with -1.
        if (c.ret || c.wOut >= 0)
        {
            EXPECT_EQ(c.wOut, w) << c.w << "x" << c.h;
            EXPECT_EQ(c.hOut, h) << c.w << "x" << c.h;
        }
        else
            EXPECT_EQ(-1, w) << "outputs untouched on failure";
    }

    // The rectangle keeps its centre: the 100 units of width to lose come off as 50 on each side.
    CRect r(0, 0, 200, 100);
    EXPECT_EQ(1, ShrinkRectToAspect(r, 1, 1));
    EXPECT_EQ(CRect(50, 0, 150, 100), r);
    r = CRect(0, 0, 200, 100);
    EXPECT_EQ(1, ExpandRectToAspect(r, 1, 1));
    EXPECT_EQ(CRect(0, -50, 200, 150), r);
    // The 101 units to add do not halve evenly: 50 go above and 51 below.
    r = CRect(0, 0, 201, 100);
    ExpandRectToAspect(r, 1, 1);
    EXPECT_EQ(CRect(0, -50, 201, 151), r);
}

TEST(GeometryHelpers, RectangleClampingAndMoving)
{
    CRect r(10, 20, 0, 5);
    OrderRectCorners(r);
    EXPECT_EQ(CRect(0, 5, 10, 20), r);
    SetOrderedRect(r, 9, 9, 1, 1);
    EXPECT_EQ(CRect(1, 1, 9, 9), r);

    const CRect bounds(0, 0, 100, 100);
    // The size of 30 x 20 is kept; the rectangle moves by -20 and -10 until its right and bottom
    // edges meet the bounds.
    r = CRect(90, 90, 120, 110);
    MoveRectInsideRect(r, bounds);
    EXPECT_EQ(CRect(70, 80, 100, 100), r);
    r = CRect(-50, 10, 150, 20); // wider than the bounds: moved, then clipped
    MoveRectInsideRect(r, bounds);
    EXPECT_EQ(CRect(0, 10, 100, 20), r);
    r = CRect(-5, -5, 50, 200);
    ClampRectToRect(r, bounds);
    EXPECT_EQ(CRect(0, 0, 50, 100), r);
    // The right and bottom bounds are themselves allowed for a point, so x stops at 100 and not
    // 99.
    CPoint p(150, -3);
    ClampPointToRect(p, bounds);
    EXPECT_EQ(CPoint(100, 0), p);

    // A rectangle that reaches exactly to the bounds is not outside; one unit more is.
    EXPECT_FALSE(IsRectOutsideBounds(CRect(0, 0, 10, 10), CPoint(0, 0), CPoint(10, 10)));
    EXPECT_TRUE(IsRectOutsideBounds(CRect(0, 0, 11, 10), CPoint(0, 0), CPoint(10, 10)));

    // A shift that keeps the rectangle within the bounds is returned unchanged with 0. Otherwise
    // it is cut to the room left: -15 becomes -10 because left is 10, and 90 becomes 80 because
    // bottom is 20.
    int dx = 5, dy = 5;
    EXPECT_EQ(0, CalcShiftIntoBounds(CRect(10, 10, 20, 20), dx, dy, bounds));
    EXPECT_EQ(5, dx);
    dx = -15, dy = 90;
    EXPECT_EQ(1, CalcShiftIntoBounds(CRect(10, 10, 20, 20), dx, dy, bounds));
    EXPECT_EQ(-10, dx);
    EXPECT_EQ(80, dy);

    r = CRect(0, 0, 100, 100);
    // Fractions are rounded: 1.5 and 2.4 both move their edge by 2, and 0.5 takes a whole unit off
    // the right edge.
    EXPECT_EQ(1, DeflateRectByMargins(r, 1.5, 2.4, 0, 0.5));
    EXPECT_EQ(CRect(2, 2, 99, 100), r);
    // Two opposite margins of 60 would turn the rectangle inside out, so the call returns 0 and
    // leaves it as it was.
    EXPECT_EQ(0, DeflateRectByMargins(r, 60, 0, 60, 0));
    EXPECT_EQ(CRect(2, 2, 99, 100), r);

    // An empty rectangle adds nothing on either side of the union. Counting its corner at 0,0
    // would stretch the result to the origin.
    r = CRect();
    UnionRectSkipEmpty(r, CRect(5, 5, 6, 6));
    EXPECT_EQ(CRect(5, 5, 6, 6), r);
    UnionRectSkipEmpty(r, CRect());
    EXPECT_EQ(CRect(5, 5, 6, 6), r);
    UnionRectSkipEmpty(r, CRect(-1, 5, 5, 9));
    EXPECT_EQ(CRect(-1, 5, 6, 9), r);

    int i = 7;
    ClampInt(i, 0, 5);
    EXPECT_EQ(5, i);
}

TEST(GeometryHelpers, LargestBandAndEllipseWidth)
{
    RECT out;
    // Full-length bands beside the inner rectangle compete by area: left and right have 1000 each,
    // the top 2000 and the bottom 4000, so the bottom wins.
    LargestRectOutside(CRect(0, 0, 100, 100), CRect(10, 20, 90, 60), out);
    EXPECT_EQ(CRect(0, 60, 100, 100), CRect(out));
    LargestRectOutside(CRect(0, 0, 100, 100), CRect(0, 50, 100, 100), out);
    EXPECT_EQ(CRect(0, 0, 100, 50), CRect(out));
    // When the inner rectangle covers the outer one no band is left, and the whole outer rectangle
    // comes back.
    LargestRectOutside(CRect(0, 0, 100, 100), CRect(-5, -5, 105, 105), out);
    EXPECT_EQ(CRect(0, 0, 100, 100), CRect(out));

    const CRect e(0, 0, 100, 50);
    // At y 12.5 the point is half the vertical radius from the centre, so the half width is 50 *
    // sqrt(1 - 0.25) = 43.30. Outside the ellipse it is 0.
    struct
    {
        double y, half;
    } cases[] = {{25, 50}, {0, 0}, {50, 0}, {-5, 0}, {12.5, 43.30127}, {37.5, 43.30127}};
    for (auto& c : cases)
        EXPECT_NEAR(c.half, EllipseHalfWidthAt(e, c.y), 1e-4) << c.y;
    // A rectangle without height would divide by zero in the ellipse formula. It gives half its
    // width in whole units, 101 / 2 = 50, whatever y is.
    EXPECT_EQ(50, EllipseHalfWidthAt(CRect(0, 10, 101, 10), 99));
}

TEST(GeometryHelpers, CornersSidesAndOutline)
{
    const CRect r(0, 0, 100, 50);
    EXPECT_EQ(CPoint(50, 0), NearestPointOnRectOutline(CPoint(50, -10), r));
    EXPECT_EQ(CPoint(100, 20), NearestPointOnRectOutline(CPoint(130, 20), r));
    EXPECT_EQ(CPoint(0, 50), NearestRectCorner(r, CPoint(10, 40)));
    EXPECT_EQ(CPoint(0, 0), NearestRectCorner(r, CPoint(50, 25))); // ties go to the first corner

    // Sides are numbered 1 top, 2 right, 3 bottom and 4 left, with 0 for none. A corner lies on
    // two of them: clockwise picks the side that begins there, so 0,0 gives 1, and otherwise the
    // side that ends there, 4.
    struct
    {
        CPoint pt;
        int clockwise, side;
    } cases[] =
        {
            {{0, 0}, 1, 1},    {{0, 0}, 0, 4},     {{100, 0}, 1, 2}, {{100, 0}, 0, 1},
            {{100, 50}, 1, 3}, {{100, 50}, 0, 2},  {{0, 50}, 1, 4},  {{0, 50}, 0, 3},
            {{100, 20}, 0, 2}, {{40, 50}, 0, 3},   {{0, 20}, 0, 4},  {{40, 0}, 0, 1},
            {{40, 20}, 0, 0},  {{100, -30}, 0, 2}, // on the right side's line above the rectangle
        };
    for (auto& c : cases)
        EXPECT_EQ(c.side, GetRectSideOfPoint(c.pt, r, c.clockwise)) << c.pt.x << "," << c.pt.y;
}

TEST(GeometryHelpers, DistancesAndAngles)
{
    EXPECT_EQ(100, CalcDistanceFast(0, 0, 100, 0));
    EXPECT_EQ(141, CalcDistanceFast(0, 0, 100, 100));
    EXPECT_EQ(5, CalcDistanceFast(0, 0, 3, 4));
    EXPECT_EQ(5, CalcDistanceRounded(CPoint(0, 0), CPoint(3, 4)));
    EXPECT_EQ(CPoint(2, 3), MidPointOfPoints(CPoint(0, 0), CPoint(5, 7)));

    // Angles start at 0 straight up and grow clockwise, with y pointing down, so right is a
    // quarter turn and left is three quarters.
    struct
    {
        int x2, y2;
        double angle;
    } seg[] = {
        {0, -5, 0},
        {5, 0, 1.570795},
        {0, 5, 3.14159},
        {-5, 0, 4.712385},
        {5, -5, 1.570795 - 0.785398163},
        {5, 5, 1.570795 + 0.785398163},
        {-5, 5, 4.712385 - 0.785398163},
        {-5, -5, 4.712385 + 0.785398163},
    };
    for (auto& s : seg)
        EXPECT_NEAR(s.angle, CalcSegmentAngle(0, 0, s.x2, s.y2), 1e-6) << s.x2 << "," << s.y2;

    // The same convention in reverse. On the diagonals each offset is 10 * 0.7071, which becomes
    // 7.
    struct
    {
        double angle;
        CPoint p;
    } moves[] = {
        {0, {0, -10}},      {6.28318, {0, -10}},  {1.570795, {10, 0}},
        {3.14159, {0, 10}}, {4.712385, {-10, 0}}, {0.785398, {7, -7}},
        {2.356194, {7, 7}}, {3.926990, {-7, 7}},  {5.497787, {-7, -7}},
    };
    for (auto& m : moves)
        EXPECT_EQ(m.p, PointAtAngle(0, 0, m.angle, 10)) << m.angle;

    EXPECT_NEAR(1.570796, CalcVertexAngle(CPoint(10, 0), CPoint(0, 0), CPoint(0, 10)), 1e-5);
    // Legs that lie on each other make an angle of 0, and opposite legs make a half turn. A leg
    // without length has no direction and counts as straight, with the exact constant 3.14159.
    EXPECT_EQ(0.0, CalcVertexAngle(CPoint(10, 0), CPoint(0, 0), CPoint(10, 0)));
    EXPECT_EQ(3.14159, CalcVertexAngle(CPoint(10, 0), CPoint(10, 0), CPoint(0, 10)));
    EXPECT_NEAR(3.14159265, CalcVertexAngle(CPoint(-10, 0), CPoint(0, 0), CPoint(10, 0)), 1e-6);

    EXPECT_TRUE(ArePointsCollinear(CPoint(0, 0), CPoint(5, 5), CPoint(10, 10)));
    EXPECT_FALSE(ArePointsCollinear(CPoint(0, 0), CPoint(5, 7), CPoint(10, 10)));
    EXPECT_EQ(0.0, CalcCollinearity(CPoint(1, 1), CPoint(1, 1), CPoint(1, 1)));

    EXPECT_EQ(CPoint(0, 5), PointAtDistanceAlongLine(5, 0, 0, 0, 10));
    EXPECT_EQ(CPoint(-5, 0), PointAtDistanceAlongLine(5, 0, 0, -10, 0));
    // The line to 6,8 has length 10, so 5 units along it is half way. When both ends are equal
    // there is no direction, and the start point is returned.
    EXPECT_EQ(CPoint(3, 4), PointAtDistanceAlongLine(5, 0, 0, 6, 8));
    EXPECT_EQ(CPoint(2, 2), PointAtDistanceAlongLine(5, 2, 2, 2, 2));
    // The last argument divides the way instead of multiplying it: 10 / 3 and 16 / 3 give 3 and 5.
    EXPECT_EQ(CPoint(3, 5), PointAtFraction(CPoint(0, 0), CPoint(10, 16), 3));

    // The longer axis has to outweigh the shorter one by the given ratio: 100 to 2 is 50 and
    // passes 30, while 100 to 20 is only 5. Signs play no part.
    struct
    {
        CPoint a, b;
        bool horz, vert;
    } ish[] = {
        {{0, 0}, {100, 0}, true, false},   {{0, 0}, {100, 2}, true, false},
        {{0, 0}, {100, 20}, false, false}, {{0, 0}, {0, 100}, false, true},
        {{0, 0}, {20, 100}, false, false}, {{0, 0}, {1, 100}, false, true},
        {{0, 0}, {-2, -100}, false, true},
    };
    for (auto& c : ish)
    {
        EXPECT_EQ(c.horz, IsHorizontalish(c.a, c.b, 30.0)) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.vert, IsVerticalish(c.a, c.b, 30.0)) << c.b.x << "," << c.b.y;
    }
    bool bHorz;
    EXPECT_DOUBLE_EQ(4.0, CalcAxisRatio(CPoint(0, 0), CPoint(8, 2), bHorz));
    EXPECT_TRUE(bHorz);
    // A vertical line has no finite slope, so 0 stands in for it, the same value a horizontal line
    // has.
    EXPECT_EQ(0.0, CalcSlope(CPoint(1, 0), CPoint(1, 9)));
}

TEST(GeometryHelpers, MappingBetweenRectangles)
{
    const CRect src(0, 0, 100, 100), dst(0, 0, 50, 200);
    // 33 maps to 16.5, which is cut to 16 or rounded to 17. Rounding adds half and then truncates
    // toward zero, so -5 becomes -4.5 and ends as -4.
    struct
    {
        CPoint in, trunc, round;
    } cases[] = {
        {{100, 50}, {50, 100}, {50, 100}},
        {{33, 33}, {16, 66}, {17, 66}},
        {{0, 100}, {0, 200}, {0, 200}},
        {{-10, 150}, {-5, 300}, {-4, 300}},
    };
    for (auto& c : cases)
    {
        CPoint a = c.in, b = c.in;
        MapPointBetweenRects(a, src, dst);
        MapPointBetweenRectsRounded(b, src, dst);
        EXPECT_EQ(c.trunc, a) << c.in.x << "," << c.in.y;
        EXPECT_EQ(c.round, b) << c.in.x << "," << c.in.y;
    }
    CPoint p(7, 7);
    // Dividing by the zero width is avoided by leaving x alone, while y is still mapped: 7 * 200 /
    // 10 = 140.
    MapPointBetweenRects(p, CRect(5, 0, 5, 10), dst); // zero width: x stays
    EXPECT_EQ(CPoint(7, 140), p);
    float fx = 25, fy = 50;
    MapFloatPointBetweenRects(fx, fy, src, dst);
    EXPECT_FLOAT_EQ(12.5f, fx);
    EXPECT_FLOAT_EQ(100.0f, fy);
    CRect r(0, 0, 50, 50);
    MapRectBetweenRects(r, src, dst);
    EXPECT_EQ(CRect(0, 0, 25, 100), r);

    POINT poly[5] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    int count = 4;
    // The open polygon needs a fifth point to repeat its first, and a capacity of 4 has no room
    // for it.
    EXPECT_EQ(0, MapPointsBetweenRects(count, 4, poly, &src, &dst)) << "no room to close";
    EXPECT_EQ(4, count);
    EXPECT_EQ(0, MapPointsBetweenRects(count, 5, poly, &src, nullptr));
    EXPECT_EQ(1, MapPointsBetweenRects(count, 5, poly, &src, &dst));
    EXPECT_EQ(5, count);
    // 100,100 has been mapped just once, so the two refused calls before did not touch the points.
    EXPECT_EQ(CPoint(50, 200), CPoint(poly[2]));
    EXPECT_EQ(CPoint(0, 0), CPoint(poly[4]));
}

TEST(GeometryHelpers, PolygonHelpers)
{
    POINT pts[6] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    int count = 4;
    EXPECT_TRUE(HasPolygonPoints(count, pts));
    // Three points are too few, because a closed triangle already needs four with its first point
    // repeated.
    EXPECT_FALSE(HasPolygonPoints(3, pts));
    EXPECT_FALSE(IsPolygonClosed(count, pts));
    EXPECT_EQ(1, ClosePolygon(count, pts, 6));
    EXPECT_EQ(5, count);
    EXPECT_TRUE(IsPolygonClosed(count, pts));
    // Closing a closed polygon succeeds without adding another point, so callers need not test for
    // it first.
    EXPECT_EQ(1, ClosePolygon(count, pts, 6));
    EXPECT_EQ(5, count);

    RECT r{-1, -1, -1, -1};
    // With too few points the call fails and the rectangle keeps its preset -1.
    EXPECT_EQ(0, GetPointsBoundingRect(3, pts, r));
    EXPECT_EQ(-1, r.left);
    EXPECT_EQ(1, GetPointsBoundingRect(count, pts, r));
    EXPECT_EQ(CRect(0, 0, 10, 10), CRect(r));

    EXPECT_TRUE(PtInPolygonWinding(count, pts, CPoint(5, 5)));
    EXPECT_FALSE(PtInPolygonWinding(count, pts, CPoint(15, 5)));

    const int ints[] = {1, 5, 5, 2};
    // Of equal maxima the first index is returned, and an empty array gives -1.
    EXPECT_EQ(1, IndexOfMax(ints, 4));
    EXPECT_EQ(-1, IndexOfMax(ints, 0));
    EXPECT_EQ(0, IndexOfMax(ints, 1));
}

TEST(GeometryHelpers, InsertPointsSkipsDuplicatesAndRespectsCapacity)
{
    // New points go in before the index. Those equal to the neighbour they would touch are dropped
    // first: in the second row 0,0 and 10,0 match the points around the gap, and only 5,5 goes in.
    // In the fourth, 3 + 2 points exceed the capacity of 4.
    struct
    {
        std::vector<CPoint> src;
        int index, capacity, ret;
        std::vector<CPoint> expect;
    } cases[] = {
        {{{5, 5}}, 1, 10, 1, {{0, 0}, {5, 5}, {10, 0}, {20, 0}}},
        {{{0, 0}, {5, 5}, {10, 0}},
         1,
         10,
         1,
         {{0, 0}, {5, 5}, {10, 0}, {20, 0}}},                      // both ends already there
        {{{0, 0}, {10, 0}}, 1, 10, 0, {{0, 0}, {10, 0}, {20, 0}}}, // nothing left to insert
        {{{5, 5}, {6, 6}}, 1, 4, 0, {{0, 0}, {10, 0}, {20, 0}}},   // would not fit
        {{{5, 5}}, 3, 10, 0, {{0, 0}, {10, 0}, {20, 0}}},          // index not below the count
        {{{-5, 0}}, 0, 10, 1, {{-5, 0}, {0, 0}, {10, 0}, {20, 0}}},
    };
    for (auto& c : cases)
    {
        POINT pts[10] = {{0, 0}, {10, 0}, {20, 0}};
        int count = 3;
        EXPECT_EQ(c.ret,
                  InsertPointsAt(pts, count, c.capacity, c.src.data(), (int)c.src.size(), c.index));
        ASSERT_EQ((int)c.expect.size(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(c.expect[i], CPoint(pts[i])) << i;
    }
}

TEST(GeometryHelpers, SimplifyPolygonRemovesStraightVertices)
{
    // The path bends by only about 2.3 degrees at 50,1, so that vertex goes, and a closed triangle
    // of four points remains.
    POINT pts[5] = {{0, 0}, {50, 1}, {100, 0}, {100, 100}, {0, 0}};
    int count = 5;
    EXPECT_TRUE(SimplifyPolygon(count, pts, 170, 0));
    ASSERT_EQ(4, count);
    EXPECT_EQ(CPoint(100, 0), CPoint(pts[1]));

    // Three points are left alone even though they lie on one straight line.
    POINT tri[3] = {{0, 0}, {50, 0}, {100, 0}};
    int three = 3;
    EXPECT_FALSE(SimplifyPolygon(three, tri, 170, 0));
    EXPECT_EQ(3, three);

    // Preprocessing merges a tiny step and scales back to the same units.
    POINT steps[7] = {{0, 0}, {100, 0}, {102, 1}, {200, 1}, {200, 100}, {0, 100}, {0, 0}};
    int n = 7;
    SimplifyPolygon(n, steps, 170, 1);
    EXPECT_LT(n, 7);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_GE(steps[i].x, 0);
        EXPECT_LE(steps[i].x, 200);
    }
}

TEST(GeometryHelpers, SimplifyPolygonTracesItsInputWhenDiagnosticsAreOn)
{
    // The capture has to be in place before the call, because it keeps only lines written while it
    // lives.
    CDiagTraceCapture trace;
    POINT pts[5] = {{0, 0}, {50, 1}, {100, 0}, {100, 100}, {0, 0}};
    int count = 5;
    SimplifyPolygon(count, pts, 170, 0);

    // 50,1 is the vertex that this simplification removes, so finding it shows that the points are
    // traced before they change. The line break and < after point 4 show that the list ends there.
    EXPECT_NE(std::string::npos, trace.Text().find("    pPts[1] = CPoint(50,1)\n"));
    EXPECT_NE(std::string::npos, trace.Text().find("    pPts[4] = CPoint(0,0)\n<"));
}

TEST(GeometryHelpers, SeekIntInputFindsTheTarget)
{
    auto twice = [](int x) { return 2 * x; };
    // Negative values round down as well, so each result comes from exactly four inputs, such as
    // 12 to 15 for 3. Plain division would give 0 for seven inputs.
    auto quarter = [](int x) { return x >= 0 ? x / 4 : -((-x + 3) / 4); };
    // The direction chooses among inputs with the same result: 1 the lowest, 2 the highest. Code 1
    // is a hit, and code 3 means the target is out of reach, with the result left at its preset
    // -999.
    struct
    {
        std::function<int(int)> fn;
        int target, direction, low, high, start;
        int code, result;
    } cases[] = {
        {twice, 10, 0, -100, 100, 0, 1, 5},
        {twice, -40, 0, -100, 100, 7, 1, -20},
        {quarter, 3, 2, -100, 100, 0, 1, 15}, // pushed to the top of 12..15
        {quarter, 3, 1, -100, 100, 0, 1, 12}, // pushed to the bottom
        {quarter, 3, 2, -100, 14, 12, 1, 13}, // not up to high
        {twice, 1000, 0, -10, 10, 0, 3, -999},
        {[](int x) { return x; }, 50, 0, 0, 10, 9, 1,
         10}, // first step leaves the range: taken as a hit
    };
    for (auto& c : cases)
    {
        int result = -999;
        EXPECT_EQ(c.code, SeekIntInput(result, c.target, c.direction, c.low, c.high, c.start, c.fn))
            << c.target << " from " << c.start;
        EXPECT_EQ(c.result, result) << c.target << " from " << c.start;
    }
    int result = 0;
    // Doubling cannot give 11, so code 2 reports a near miss and the result is one of the inputs
    // on either side, with 10 or 12.
    EXPECT_EQ(2, SeekIntInput(result, 11, 0, -100, 100, 0, twice));
    EXPECT_TRUE(result == 5 || result == 6) << result;
}

TEST(GeometryHelpers, CopyToGlobalMemory)
{
    const char data[] = "box";
    // The size counts the terminating zero, 4 bytes in all. The returned handle belongs to the
    // caller, who has to unlock and free it.
    HGLOBAL h = CopyToGlobalMemory(data, sizeof data);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(sizeof data, GlobalSize(h));
    EXPECT_EQ(0, std::memcmp(GlobalLock(h), data, sizeof data));
    GlobalUnlock(h);
    GlobalFree(h);
    // Without data or with a size of 0 there is no handle, so nothing has to be freed.
    EXPECT_EQ(nullptr, CopyToGlobalMemory(nullptr, 4));
    EXPECT_EQ(nullptr, CopyToGlobalMemory(data, 0));
}
} // namespace
