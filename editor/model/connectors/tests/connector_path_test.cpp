/*
 * Checks the geometry that turns a connector's corner points into the line that is drawn. A path
 * is first shaped by curving, smoothing or rounding its corners, and arcs are then inserted where
 * it hops over other lines. The functions work on plain point arrays and need no document. Shaping
 * and hop insertion fill an array of the caller and return the number of points; shaping answers
 * -1 when it does not apply, hop insertion 0. Vertex indices can be passed along and are moved to
 * where their vertices end up.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector_path.h"
#include "editor/geometry/geometry_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
std::vector<CPoint> Points(const CPointArray& a)
{
    // Copies the points, so a result can be kept and compared after the array has been filled
    // again.
    return std::vector<CPoint>(a.GetData(), a.GetData() + a.GetCount());
}

// Distance from p to a dense sampling of the quadratic curve from m01
// through the control point v to m12.
double DistanceToQuadratic(CPoint p, POINT m01, POINT v, POINT m12)
{
    double best = 1e18;
    // A sampled minimum is close enough here: 2001 points on a curve of this size lie about a unit
    // apart, far below the tolerances used.
    for (int i = 0; i <= 2000; ++i)
    {
        const double t = i / 2000.0, u = 1 - t;
        const double x = u * u * m01.x + 2 * u * t * v.x + t * t * m12.x;
        const double y = u * u * m01.y + 2 * u * t * v.y + t * t * m12.y;
        best = std::min(best, std::hypot(p.x - x, p.y - y));
    }
    return best;
}

double DistanceToSegment(CPoint p, POINT a, POINT b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // Projects p onto the line and clamps the parameter to the segment, so beyond an end the
    // distance to that end counts. A segment of no length gives t = 0 and so the distance to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}
} // namespace

TEST(ConnectorPathTest, CurvedCornerFollowsTheQuadraticCurveAndKeepsItsEnds)
{
    const POINT pts[3] = {{0, 0}, {1600, 0}, {1600, 1600}};
    for (BOOL bFew : {FALSE, TRUE})
    {
        CPointArray out;
        const int n = ShapeConnectorPath(BC1_CURVED, 0, pts, 3, 3, 0, out, 0, bFew);
        // An inner vertex turns into 4 points with two levels and 16 with four, and the two ends
        // are added: 4 + 2 = 6 and 16 + 2 = 18.
        ASSERT_EQ(n, bFew ? 6 : 18);
        ASSERT_EQ(out.GetCount(), n);
        EXPECT_EQ(*out.GetAt(0), CPoint(0, 0));
        EXPECT_EQ(out.GetLastPoint(), CPoint(1600, 1600));
        // Corner cutting with quarters converges on the quadratic curve
        // between the side midpoints, with straight legs to the ends.
        const POINT m01{800, 0}, m12{1600, 800};
        const double tol = bFew ? 60 : 16;
        for (const CPoint& p : Points(out))
        {
            // An output point may belong to the curve or to one of the straight legs at the ends,
            // so the nearest of the three counts.
            const double d =
                std::min({DistanceToQuadratic(p, m01, pts[1], m12),
                          DistanceToSegment(p, pts[0], m01), DistanceToSegment(p, m12, pts[2])});
            EXPECT_LE(d, tol) << p.x << "," << p.y;
        }
        // The corner is cut: no output point is the corner itself.
        for (const CPoint& p : Points(out))
            EXPECT_NE(p, CPoint(1600, 0));
    }
    // Two levels by hand: quarter cuts, integer steps.
    CPointArray out;
    // The first level cuts the corner at (1200, 0) and (1600, 400). The second cuts again: 3/4 of
    // 1200 gives (900, 0), the short side between them gives (1300, 100) and (1500, 300), and a
    // quarter of the last side gives (1600, 700).
    ShapeConnectorPath(BC1_CURVED, 0, pts, 3, 3, 0, out, 0, TRUE);
    const std::vector<CPoint> expected = {{0, 0},      {900, 0},    {1300, 100},
                                          {1500, 300}, {1600, 700}, {1600, 1600}};
    EXPECT_EQ(Points(out), expected);
}

TEST(ConnectorPathTest, SmoothedPathPassesCloseToItsInnerPointsAndKeepsItsEnds)
{
    const POINT pts[4] = {{0, 0}, {1000, 800}, {2000, 0}, {3000, 800}};
    CPointArray out;
    const int n = ShapeConnectorPath(BC1_SMOOTHED, 0, pts, 4, 4, 0, out, 0, FALSE);
    ASSERT_EQ(n, 2 * 16 + 2);
    EXPECT_EQ(*out.GetAt(0), CPoint(0, 0));
    EXPECT_EQ(out.GetLastPoint(), CPoint(3000, 800));
    // The ends are kept exactly, so only the two inner points need a tolerance.
    for (int i = 1; i <= 2; ++i)
    {
        double best = 1e18;
        for (const CPoint& p : Points(out))
            best = std::min(best, CalcDistance(p, pts[i]));
        EXPECT_LT(best, 120) << "inner point " << i;
    }
    // A curved path of the same points stays much farther from them.
    CPointArray curved;
    // A curved path uses its inner points as control points and does not reach them. Between the
    // side midpoints (500, 400) and (1500, 400) the curve peaks at (1000, 600), 200 short of the
    // point (1000, 800).
    ASSERT_GT(ShapeConnectorPath(BC1_CURVED, 0, pts, 4, 4, 0, curved, 0, FALSE), 0);
    double bestCurved = 1e18;
    for (const CPoint& p : Points(curved))
        bestCurved = std::min(bestCurved, CalcDistance(p, pts[1]));
    EXPECT_GT(bestCurved, 200);
}

TEST(ConnectorPathTest, RoundedCornersTakeTenPointsAndShortSidesStaySharp)
{
    const POINT pts[4] = {{0, 0}, {200, 0}, {200, 200}, {206, 200}};
    CPointArray out;
    // The last corner's sides are 200 and 6: radius 3 stays sharp.
    const int n = ShapeConnectorPath(BC1_ROUNDED, 0, pts, 4, 4, 0, out, 40, FALSE);
    // The start, ten points for the first corner, the second corner as it was, and the end. The
    // radius is held to half of the shorter side, 6 / 2 = 3, which is too small to round.
    ASSERT_EQ(n, 1 + 10 + 1 + 1);
    const std::vector<CPoint> p = Points(out);
    EXPECT_EQ(p[0], CPoint(0, 0));
    EXPECT_EQ(p[1], CPoint(160, 0));   // 40 before the corner
    EXPECT_EQ(p[10], CPoint(200, 40)); // 40 after it
    for (int i = 2; i < 10; ++i)
    {
        // Inside the corner's square, bending round it.
        EXPECT_GT(p[i].x, 160);
        EXPECT_LE(p[i].x, 200);
        EXPECT_GE(p[i].y, 0);
        EXPECT_LT(p[i].y, 40);
        // The arc moves steadily right and down, so it has no loop and no step back.
        EXPECT_GE(p[i].x, p[i - 1].x);
        EXPECT_GE(p[i].y, p[i - 1].y);
    }
    // The two middle points of the ten have to be off both sides and clear of the corner. An arc
    // that merely followed the sides would fail here.
    for (int i : {5, 6})
    {
        EXPECT_LT(p[i].x, 200);
        EXPECT_GT(p[i].y, 0);
        EXPECT_GT(CalcDistance(p[i], pts[1]), 8);
    }
    EXPECT_EQ(p[11], CPoint(200, 200));
    EXPECT_EQ(p[12], CPoint(206, 200));

    // A radius below 5 leaves every corner sharp.
    ASSERT_EQ(ShapeConnectorPath(BC1_ROUNDED, 0, pts, 4, 4, 0, out, 4, FALSE), 4);
    EXPECT_EQ(*out.GetAt(1), CPoint(200, 0));
}

TEST(ConnectorPathTest, PathSizeLimitsAndUnshapedConnectors)
{
    // A zigzag in which each inner point is a real corner.
    std::vector<POINT> pts(51);
    for (int i = 0; i < 51; ++i)
        pts[i] = POINT{i * 100, (i % 2) * 100};
    CPointArray out;
    // 50 points have 48 inner ones and give 48 * 16 + 2 = 770. With 51 it would be 786, which is
    // over the limit: the call gives -1 and leaves the array empty.
    EXPECT_EQ(ShapeConnectorPath(BC1_CURVED, 0, pts.data(), 50, 50, 0, out, 0, FALSE), 770);
    EXPECT_EQ(out.GetLastPoint(), CPoint(pts[49]));
    EXPECT_EQ(ShapeConnectorPath(BC1_CURVED, 0, pts.data(), 51, 51, 0, out, 0, FALSE), -1);
    EXPECT_EQ(out.GetCount(), 0);
    // The label code's two levels admit a whole chain of 51 points, smoothed too.
    EXPECT_EQ(ShapeConnectorPath(BC1_SMOOTHED, 0, pts.data(), 51, 51, 0, out, 0, TRUE), 49 * 4 + 2);
    EXPECT_EQ(
        ShapeConnectorPath(BC1_ASSIST | BC1_NO_CROSSOVERS, 0, pts.data(), 3, 3, 0, out, 0, FALSE),
        -1);
    // Two points are copied.
    EXPECT_EQ(ShapeConnectorPath(BC1_CURVED, 0, pts.data(), 2, 2, 0, out, 0, FALSE), 2);
    // Without an output array nothing is written and the count is 0.
    EXPECT_EQ(SubdividePolyline(5, pts.data(), nullptr, 4, 1), 0);
}

TEST(ConnectorPathTest, VertexIndicesFollowTheSubdivision)
{
    const POINT pts[4] = {{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    POINT out[64];
    // The indices are both input and output. They name vertices of the original line before the
    // call and points of the result after it.
    int i1 = 2, i2 = 2, iLast = 3, iNone = 0;
    EXPECT_EQ(SubdividePolyline(4, pts, out, 4, 2, &i1, &i2), 10);
    // Vertex 2 turns into the points 5 to 8. The first index takes the lower of the middle two and
    // the second index the upper.
    EXPECT_EQ(i1, 6); // (2 * 2 - 1) * 4 / 2
    EXPECT_EQ(i2, 7);
    SubdividePolyline(4, pts, out, 4, 2, &iLast, &iNone);
    // The ends are not cut, so the last vertex stays the last point, 9 of 10, and index 0 stays 0.
    EXPECT_EQ(iLast, 9);
    EXPECT_EQ(iNone, 0);

    // A rounded corner before an index moves it by the nine points added.
    int list[2] = {1, 3};
    CPointArray shaped;
    ASSERT_EQ(ShapeConnectorPath(BC1_ROUNDED, 0, pts, 4, 4, 0, shaped, 20, FALSE, nullptr, nullptr,
                                 list, 2),
              22);
    // Index 1 becomes the first point of its own arc and so keeps its number. Two rounded corners
    // lie before index 3, which gives 3 + 2 * 9 = 21, the last of the 22 points.
    EXPECT_EQ(list[0], 1);
    EXPECT_EQ(list[1], 21);
}

TEST(ConnectorPathTest, HopsBulgeUpOnHorizontalAndRightOnVerticalLines)
{
    // A piece drawn in both directions with one crossing in its middle. The side of the bulge has
    // to depend on whether the piece is level or upright, not on the direction it is drawn in; y
    // grows downwards, so -1 is up.
    struct Case
    {
        POINT a, b, j;
        int dx, dy; // expected bulge direction
    } cases[] = {
        {{0, 100}, {400, 100}, {200, 100}, 0, -1},
        {{400, 100}, {0, 100}, {200, 100}, 0, -1},
        {{100, 0}, {100, 400}, {100, 200}, 1, 0},
        {{100, 400}, {100, 0}, {100, 200}, 1, 0},
    };
    for (const Case& c : cases)
    {
        const POINT piece[2] = {c.a, c.b};
        const int seg = 0;
        CPointArray out;
        const int n = InsertLineHops(piece, 2, out, &c.j, 1, &seg, 20);
        ASSERT_GT(n, 4);
        EXPECT_EQ(*out.GetAt(0), CPoint(c.a));
        EXPECT_EQ(out.GetLastPoint(), CPoint(c.b));
        int extreme = 0;
        for (const CPoint& p : Points(out))
        {
            EXPECT_LE(CalcDistance(p, c.j),
                      21.0 + std::max(CalcDistance(c.a, c.j), CalcDistance(c.b, c.j)));
            // Projects the point onto the expected direction. The largest value is the height of
            // the hop, which has to be exactly the radius.
            extreme = std::max(extreme, (p.x - c.j.x) * c.dx + (p.y - c.j.y) * c.dy);
            // Nothing on the other side of the line.
            EXPECT_GE((p.x - c.j.x) * c.dx + (p.y - c.j.y) * c.dy, 0);
        }
        EXPECT_EQ(extreme, 20);
    }
}

TEST(ConnectorPathTest, SlantedHopRunsFromOneFootToTheOther)
{
    // The feet are 14 to either side in x and y, so their distance from the crossing is about
    // 19.8, which fits the radius of 20 on whole coordinates.
    const POINT h1{-14, 14}, h2{14, -14}, j{0, 0};
    POINT pArc[kHopArcMax];
    const int n = MakeHopArc(pArc, h1, h2, j, 20);
    ASSERT_EQ(n, 32);
    EXPECT_LE(CalcDistance(pArc[0], h1), 4);
    EXPECT_LE(CalcDistance(pArc[n - 1], h2), 4);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(CalcDistance(pArc[i], j), 20, 1.5);
    EXPECT_EQ(GetHopCircleEntry(0).x, 0);
    EXPECT_EQ(GetHopCircleEntry(8).x, 147);
    EXPECT_EQ(GetHopCircleEntry(8).y, 147);
    EXPECT_EQ(GetHopCircleEntry(16).y, 0);
    EXPECT_EQ(GetHopCircleEntry(48).y, 1000);
}

TEST(ConnectorPathTest, CrossingAtARightAngleCornerGetsNoHopAndBadInputIsRefused)
{
    const POINT piece[3] = {{0, 0}, {200, 0}, {200, 200}};
    // The crossing lies exactly on the right-angled corner, where an arc would have no straight
    // line to stand on. The path comes back with its 3 points unchanged.
    const POINT j{200, 0};
    const int seg = 0;
    CPointArray out;
    ASSERT_EQ(InsertLineHops(piece, 3, out, &j, 1, &seg, 20), 3);
    EXPECT_EQ(*out.GetAt(1), CPoint(200, 0));

    // Near a corner of a nearly straight line the hop is still made.
    const POINT flat[3] = {{0, 0}, {200, 0}, {400, 4}};
    // The crossing is 5 before the inner point, well within the radius of 20, but the line rises
    // only 4 in 200 there, so the bend is too slight to prevent the hop.
    const POINT j2{195, 0};
    EXPECT_GT(InsertLineHops(flat, 3, out, &j2, 1, &seg, 20), 5);

    // Radii of 1 and 129, a line of one point and an empty list of crossings are all refused with
    // 0.
    EXPECT_EQ(InsertLineHops(piece, 3, out, &j, 1, &seg, 1), 0);
    EXPECT_EQ(InsertLineHops(piece, 3, out, &j, 1, &seg, 129), 0);
    EXPECT_EQ(InsertLineHops(piece, 1, out, &j, 1, &seg, 20), 0);
    EXPECT_EQ(InsertLineHops(piece, 3, out, &j, 0, &seg, 20), 0);
}

// Results belong to the caller: a second shaping or hop insertion leaves an
// earlier result as it was.
TEST(ConnectorPathTest, EachResultIsTheCallersOwnAndOutlivesTheNextCall)
{
    const POINT corner[3] = {{0, 0}, {1600, 0}, {1600, 1600}};
    const POINT other[3] = {{0, 0}, {0, 900}, {900, 900}};
    CPointArray first, second;
    ASSERT_GT(ShapeConnectorPath(BC1_CURVED, 0, corner, 3, 3, 0, first, 0, FALSE), 0);
    // The copy is taken before the second call, so a buffer shared between the calls would show up
    // as a difference afterwards.
    const std::vector<CPoint> before = Points(first);
    ASSERT_GT(ShapeConnectorPath(BC1_CURVED, 0, other, 3, 3, 0, second, 0, FALSE), 0);
    EXPECT_TRUE(first.OwnsBuffer());
    EXPECT_EQ(Points(first), before);
    // The second path has to differ from the first; otherwise an overwritten first result could
    // not be noticed.
    EXPECT_NE(Points(second), before);

    const POINT piece[2] = {{0, 0}, {400, 0}};
    const POINT j{200, 0};
    const int seg = 0;
    CPointArray hops1, hops2;
    ASSERT_GT(InsertLineHops(piece, 2, hops1, &j, 1, &seg, 20), 2);
    const std::vector<CPoint> hopsBefore = Points(hops1);
    // The larger radius gives other points than the first call, for the same reason.
    ASSERT_GT(InsertLineHops(piece, 2, hops2, &j, 1, &seg, 40), 2);
    EXPECT_EQ(Points(hops1), hopsBefore);
}
