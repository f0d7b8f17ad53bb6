/*
 * Checks the conversions between integer geometry and float points whose coordinates run from 0 to
 * 2048 across a box and carry an anchor mode per axis. The tables hold values worked out from the
 * box size, and the round trips apply an anchor conversion and then its inverse to see that they
 * cancel. Rotations and round trips are compared with a tolerance because their float results are
 * inexact.
 */
#include "editor/geometry/float_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(FloatGeometry, ToRectAddsHalfAndTruncatesTowardZero)
{
    // 1.49 becomes 1.99 and is cut to 1, 2.5 becomes 3, and -0.6 becomes -0.1 and is cut to 0.
    CFloatRect fr(0.5f, 1.49f, 2.5f, -0.6f);
    RECT r;
    fr.ToRect(r);
    EXPECT_EQ(CRect(1, 1, 3, 0), CRect(r));

    CFloatPoint p(-1.2f, 7.5f);
    POINT pt;
    p.ToPoint(pt);
    EXPECT_EQ(CPoint(0, 8), CPoint(pt)); // -0.7 truncates to 0
}

TEST(FloatGeometry, CentreAndMidpointHelpers)
{
    // For an odd distance the midpoint lies nearer to the first argument, so the order matters: 3
    // to 8 gives 5, but 8 to 3 gives 6.
    struct
    {
        int a, b, mid;
    } mids[] = {{3, 8, 5}, {8, 3, 6}, {-3, -8, -5}, {0, 1, 0}};
    for (auto& c : mids)
        EXPECT_EQ(c.mid, MidValue(c.a, c.b)) << c.a << "," << c.b;

    // Of an odd size the smaller half goes left and up: 10 - 5 / 2 is 8, and the far edge is 8 + 5
    // = 13.
    RECT r;
    MakeCenteredRect(10, 10, 5, 5, r);
    EXPECT_EQ(CRect(8, 8, 13, 13), CRect(r));
    MakeCenteredRect(0, 0, 4, 6, r);
    EXPECT_EQ(CRect(-2, -3, 2, 3), CRect(r));

    CPoint c;
    GetRectCenter(CRect(0, 0, 9, 5), c);
    EXPECT_EQ(CPoint(4, 2), c);
    CFloatPoint fc;
    GetFloatRectCenter(CFloatRect(0, 0, 9, 5), fc);
    EXPECT_FLOAT_EQ(4.5f, fc.m_fX);
    EXPECT_FLOAT_EQ(2.5f, fc.m_fY);

    CFloatSegment seg;
    seg.m_start = CFloatPoint(10, 20, 1, 2);
    seg.m_end = CFloatPoint(20, 10);
    // The start point has modes 1 and 2, but the midpoint is expected with both modes at 0.
    CFloatPoint m = seg.GetMidPoint();
    EXPECT_TRUE(m.IsEqual(CFloatPoint(15, 15, 0, 0)));
}

TEST(FloatGeometry, MapBoxPointRotatesAndPlaces)
{
    // With y pointing down, a positive angle turns clockwise: a quarter turn takes the top left
    // corner to the top right. The box centre maps to the centre of the area with or without a
    // rotation.
    struct
    {
        CFloatPoint in;
        int w, h;
        double angle;
        float x, y;
    } cases[] = {
        {{0, 0}, 2048, 2048, 1.570795, 2048, 0},
        {{0, 0}, 2048, 2048, 3.14159, 2048, 2048},
        {{0, 0}, 2048, 2048, -1.570795, 0, 2048},
        {{1024, 1024}, 300, 100, 0.7, 150, 50},
        {{1024, 1024}, 300, 100, 0, 150, 50},
        {{512, 2048}, 1000, 500, 0, 250, 500},
        // A 4096 x 2048 area: anchored points keep the distance of a square
        // of the smaller side.
        {{2048, 0, ANCHOR_FAR, 0}, 4096, 2048, 0, 4096, 0},
        {{0, 0, ANCHOR_NEAR, 0}, 4096, 2048, 0, 0, 0},
        {{1024, 0, ANCHOR_NEAR, 0}, 4096, 2048, 0, 1024, 0},
        {{1024, 1024, ANCHOR_FAR, ANCHOR_FAR}, 4096, 2048, 0, 3072, 1024},
    };
    // In the last row the smaller side gives a scale of 2048 / 2048 = 1, so x is 4096 - (2048 -
    // 1024) = 3072; plain stretching would put it at 2048.
    for (auto& c : cases)
    {
        CFloatPoint out;
        MapBoxPointToSize(c.in, out, c.w, c.h, c.angle);
        EXPECT_NEAR(c.x, out.m_fX, 1e-3) << c.in.m_fX << "," << c.in.m_fY << " angle " << c.angle;
        EXPECT_NEAR(c.y, out.m_fY, 1e-3) << c.in.m_fX << "," << c.in.m_fY << " angle " << c.angle;
        EXPECT_EQ(0, out.m_nModeX);
        EXPECT_EQ(0, out.m_nModeY);
    }

    // A general angle goes through the polar formula: a quarter turn less a
    // hair is nearly the exact quarter turn.
    CFloatPoint out;
    // The corner is about 1448 from the centre, so an angle short by 0.0001 moves it by about
    // 0.14, which the tolerance of 0.5 allows for.
    MapBoxPointToSize(CFloatPoint(0, 0), out, 2048, 2048, 1.5707);
    EXPECT_NEAR(2048, out.m_fX, 0.5);
    EXPECT_NEAR(0, out.m_fY, 0.5);

    RotatePointInRect(CFloatPoint(2048, 2048), out, CRect(100, 200, 200, 400), 0);
    EXPECT_FLOAT_EQ(200, out.m_fX);
    EXPECT_FLOAT_EQ(400, out.m_fY);
}

TEST(FloatGeometry, AnchorConversionsRoundTrip)
{
    // Wider than tall: x anchors scale by h / w; y is left alone.
    CFloatPoint p(512, 300, ANCHOR_NEAR, ANCHOR_FAR);
    // 512 * 100 / 400 is 128. The mode of y is cleared as well, although its value does not
    // change.
    p.ApplyAnchorForSize(CSize(400, 100), false);
    EXPECT_FLOAT_EQ(128, p.m_fX);
    EXPECT_FLOAT_EQ(300, p.m_fY);
    EXPECT_EQ(0, p.m_nModeX);
    EXPECT_EQ(0, p.m_nModeY);

    // Taller than wide: x does not move, and its mode is cleared unless kept.
    CFloatPoint q(512, 1536, ANCHOR_FAR, ANCHOR_FAR);
    // The far anchor scales the distance to the far edge: 2048 - 1536 = 512 shrinks to 128, so y
    // becomes 1920.
    q.ApplyAnchorForSize(CSize(100, 400), true);
    EXPECT_FLOAT_EQ(512, q.m_fX);
    EXPECT_FLOAT_EQ(2048 - 512 * 0.25f, q.m_fY);
    EXPECT_EQ(ANCHOR_FAR, q.m_nModeX);

    struct
    {
        CFloatPoint start;
        CSize size;
    } trips[] = {
        {{300, 700, ANCHOR_NEAR, ANCHOR_NEAR}, {500, 200}},
        {{1800, 1900, ANCHOR_FAR, ANCHOR_FAR}, {500, 200}},
        {{300, 700, ANCHOR_NEAR, ANCHOR_FAR}, {200, 500}},
        {{1500, 200, ANCHOR_STRETCH, ANCHOR_NEAR}, {200, 900}},
    };
    for (auto& t : trips)
    {
        CFloatPoint p2 = t.start;
        // The modes must be kept here, because the inverse is given -1 for both axes and works
        // from those stored in the point. In the first row x goes from 300 to 120 and back, at a
        // ratio of 0.4.
        p2.ApplyAnchorForSize(t.size, true);
        p2.ApplyAnchorInverse(t.size, -1, -1);
        EXPECT_NEAR(t.start.m_fX, p2.m_fX, 0.01);
        EXPECT_NEAR(t.start.m_fY, p2.m_fY, 0.01);
        EXPECT_EQ(t.start.m_nModeX, p2.m_nModeX);
    }

    // The inverse sets new modes first and is clamped to the box.
    CFloatPoint r(1500, 10);
    // 1500 * 400 / 100 would be 6000, so the result stops at 2048.
    r.ApplyAnchorInverse(CSize(400, 100), ANCHOR_NEAR, -1);
    EXPECT_EQ(ANCHOR_NEAR, r.m_nModeX);
    EXPECT_FLOAT_EQ(2048, r.m_fX);

    CFloatRect fr(100, 100, 1900, 1900);
    fr.m_nModeLeft = ANCHOR_NEAR;
    fr.m_nModeRight = ANCHOR_FAR;
    // The ratio is 1000 / 2000. The left edge halves its distance to 0, the right edge its
    // distance of 148 to 2048, and the top stays.
    fr.ApplyAnchorForRect(CRect(0, 0, 2000, 1000), false);
    EXPECT_FLOAT_EQ(50, fr.m_fLeft);
    EXPECT_FLOAT_EQ(2048 - 148 * 0.5f, fr.m_fRight);
    EXPECT_FLOAT_EQ(100, fr.m_fTop);
}

TEST(FloatGeometry, ClampTreatsNonNumbersAsZero)
{
    // Comparisons with NaN are false, so a clamp made of two plain comparisons would let it
    // through.
    CFloatRect fr(-5, 3000, NAN, 2048);
    fr.ClampTo2048();
    EXPECT_TRUE(fr.IsEqual(CFloatRect(0, 2048, 0, 2048)));
}

TEST(FloatGeometry, PointToBoxCoordsInsideOnly)
{
    const CRect rc(100, 100, 300, 200);
    struct
    {
        CPoint pt;
        int ret;
        float x, y;
    } cases[] = {
        {{100, 100}, 1, 0, 0},
        {{200, 150}, 1, 1024, 1024},
        {{299, 199}, 1, 2037.76f, 2027.52f},
        {{300, 150}, 0, 1024, 1024}, // the right edge is outside
        {{200, 200}, 0, 1024, 1024},
        {{50, 50}, 0, 1024, 1024},
    };
    for (auto& c : cases)
    {
        // The -1 values show that the outputs are written on a miss too: it returns 0 with the box
        // centre, 1024 and 1024. The last column inside, 199 of 200, gives 2037.76 and not 2048.
        float x = -1, y = -1;
        EXPECT_EQ(c.ret, PointToBoxCoords(x, y, c.pt, rc)) << c.pt.x << "," << c.pt.y;
        EXPECT_NEAR(c.x, x, 0.01);
        EXPECT_NEAR(c.y, y, 0.01);
    }
}

TEST(FloatGeometry, CornersCarryTheirModes)
{
    CFloatRect fr;
    fr.SetCorners(CFloatPoint(1, 2, 1, 2), CFloatPoint(3, 4, 2, 1));
    EXPECT_TRUE(fr.GetTopLeft().IsEqual(CFloatPoint(1, 2, 1, 2)));
    EXPECT_TRUE(fr.GetBottomRight().IsEqual(CFloatPoint(3, 4, 2, 1)));
    EXPECT_FLOAT_EQ(2, fr.Width());
    // Equality includes the modes, so the same four coordinates without them do not match.
    EXPECT_FALSE(fr.IsEqual(CFloatRect(1, 2, 3, 4)));
    CFloatRect fromInt(CRect(1, 2, 3, 4));
    EXPECT_TRUE(fromInt.IsEqual(CFloatRect(1, 2, 3, 4)));
    CFloatPoint p;
    p.SetX(CFloatCoord(5, 2));
    EXPECT_TRUE(CFloatCoord(p.m_fX, p.m_nModeX).IsEqual(CFloatCoord(5, 2)));
}
} // namespace
