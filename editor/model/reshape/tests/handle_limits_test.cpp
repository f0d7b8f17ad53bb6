#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/tests/shape_symbols.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// Box units of figure coordinate v in a rectangle side of the given length
// (the primitives span length - 1).
float Box(float v, int length)
{
    return v * 2048.0f / (float)(length - 1);
}

using XY = std::pair<int, int>;

// The point limited for handle h, or (-1, -1) when the limit refuses it.
XY Limit(const CFigureSymbol& s, int h, const RECT& rc, POINT pt, int n = 0,
         const CSize* sizes = nullptr, int skip = -1)
{
    if (!s.ConstrainHandlePoint(h, rc, pt, n, sizes, skip)) return {-1, -1};
    return {(int)pt.x, (int)pt.y};
}

// "box r3" in (0, 0, 1001, 801) (1000 by 800 inside) with dividers at y 200
// and 500 and text boxes inset by 10 in their compartments.
CFigureSymbol BoxR3(int nBoxes = 3)
{
    const int W = 1001, H = 801;
    CShapeBuilder b("box r3");
    b.Rect(0, 0, 2048, 2048)
        .Line(0, Box(200, H), 2048, Box(200, H))
        .Line(0, Box(500, H), 2048, Box(500, H));
    const float tops[] = {0, 200, 500}, bottoms[] = {200, 500, 800};
    for (int i = 0; i < nBoxes; ++i)
        b.Box(Box(10, W), Box(tops[i] + 10, H), Box(990, W), Box(bottoms[i] - 10, H));
    return b.Build();
}
} // namespace

TEST(HandleLimits, CompartmentDividersKeepTheirNeighboursAtTheirMinimum)
{
    const RECT rc = {0, 0, 1001, 801};
    const CFigureSymbol s = BoxR3();
    // Handle 0 from 36 (16 + the 20 of margin) to 500 - 36, x at the middle.
    EXPECT_EQ(XY(500, 36), Limit(s, 0, rc, {0, -1000}));
    EXPECT_EQ(XY(500, 464), Limit(s, 0, rc, {1000, 5000}));
    EXPECT_EQ(XY(500, 300), Limit(s, 0, rc, {7, 300}));
    EXPECT_EQ(XY(500, 236), Limit(s, 1, rc, {0, 0}));
    EXPECT_EQ(XY(500, 764), Limit(s, 1, rc, {0, 800}));

    // Sector 1 needs 200 high: handle 0 stops at 500 - (200 + 20).
    const CSize sizes[3] = {CSize(0, 0), CSize(10, 200), CSize(0, 0)};
    EXPECT_EQ(XY(500, 280), Limit(s, 0, rc, {0, 800}, 3, sizes));
    // Skipped, sector 1 falls back to the default 16.
    EXPECT_EQ(XY(500, 464), Limit(s, 0, rc, {0, 800}, 3, sizes, 1));
    // Sizes below the defaults do not lower them.
    const CSize small[1] = {CSize(1, 1)};
    EXPECT_EQ(XY(500, 36), Limit(s, 0, rc, {0, 0}, 1, small));
}

TEST(HandleLimits, RefusesLeavingThePointWhereItWas)
{
    const RECT rc = {0, 0, 1001, 801};
    POINT pt = {3, 4};
    // Kind 2 needs three text boxes.
    EXPECT_FALSE(BoxR3(2).ConstrainHandlePoint(0, rc, pt, 0, nullptr, -1));
    EXPECT_FALSE(BoxR3().ConstrainHandlePoint(2, rc, pt, 0, nullptr, -1));
    EXPECT_FALSE(BoxR3().ConstrainHandlePoint(-1, rc, pt, 0, nullptr, -1));
    const CFigureSymbol noOutline = CShapeBuilder("box r3").Rect(0, 0, 2048, 2048).Build(false);
    EXPECT_FALSE(noOutline.ConstrainHandlePoint(0, rc, pt, 0, nullptr, -1));
    const CFigureSymbol wrongLayout =
        CShapeBuilder("box r3").Rect(0, 0, 2048, 2048).Box(0, 0, 9, 9).Build();
    EXPECT_FALSE(wrongLayout.ConstrainHandlePoint(0, rc, pt, 0, nullptr, -1));
    EXPECT_EQ(3, pt.x);
    EXPECT_EQ(4, pt.y);
}

TEST(HandleLimits, CrossedLimitsLetTheHighOneWinUnlessThePointIsBelowTheLowOne)
{
    // "box r3" only 60 high: handle 0's lower limit (16 + margin) lies
    // above its upper one.
    const RECT rc = {0, 0, 1001, 61};
    const CFigureSymbol s = CShapeBuilder("box r3")
                                .Rect(0, 0, 2048, 2048)
                                .Line(0, Box(20, 61), 2048, Box(20, 61))
                                .Line(0, Box(40, 61), 2048, Box(40, 61))
                                .Box(0, 0, 2048, Box(20, 61))
                                .Box(0, Box(20, 61), 2048, Box(40, 61))
                                .Box(0, Box(40, 61), 2048, 2048)
                                .Build();
    // Low 16, high 40 - 16 = 24 for handle 0 is fine; handle 1: low 20 + 16
    // = 36, high 60 - 16 = 44. Tighten with sizes so that they cross.
    const CSize sizes[3] = {CSize(0, 30), CSize(0, 30), CSize(0, 30)};
    // Handle 0: low 30, high 40 - 30 = 10.
    EXPECT_EQ(XY(500, 30), Limit(s, 0, rc, {0, 0}, 3, sizes));
    EXPECT_EQ(XY(500, 10), Limit(s, 0, rc, {0, 35}, 3, sizes));
    EXPECT_EQ(XY(500, 10), Limit(s, 0, rc, {0, 30}, 3, sizes));
}

TEST(HandleLimits, PartitionDividersRunFromSideToSide)
{
    const RECT unit = UnitRect();
    const CFigureSymbol s = CShapeBuilder("[partition 2x2]")
                                .Rect(100, 100, 1900, 1900)
                                .Line(100, 1000, 1900, 1000)
                                .Line(800, 100, 800, 1900)
                                .Build();
    ASSERT_NE(0, s.m_nShapeKind);
    EXPECT_EQ(XY(1000, 100), Limit(s, 0, unit, {5, 0}));
    EXPECT_EQ(XY(1000, 1900), Limit(s, 0, unit, {5, 2048}));
    EXPECT_EQ(XY(100, 1000), Limit(s, 1, unit, {0, 5}));
    EXPECT_EQ(XY(1900, 1000), Limit(s, 1, unit, {2048, 5}));
}

TEST(HandleLimits, CornersStayWithinTheirShareAndOnTheDiagonal)
{
    // "rounded box" 1200 by 700 with a 980 by 680 text box: the corner may
    // reach 1.5 times the margins (330 and 30, below the cap of 350), and the
    // lock puts it on the diagonal.
    {
        const RECT rc = {0, 0, 1200, 700};
        CShapeBuilder b("rounded box");
        std::vector<CFloatPoint> pts(69, CFloatPoint(1024, 1024));
        const CFigureSymbol s =
            b.Poly(pts).Box(Box(110, 1200), Box(10, 700), Box(1090, 1200), Box(690, 700)).Build();
        EXPECT_EQ(XY(30, 30), Limit(s, 0, rc, {400, 400}));
        EXPECT_EQ(XY(20, 20), Limit(s, 0, rc, {20, 25}));
    }
    // "[rounded box]" 400 by 1000: within a quarter of the smaller side.
    {
        const RECT rc = {0, 0, 400, 1000};
        const CFigureSymbol s =
            CShapeBuilder("[rounded box]").Poly(std::vector<CFloatPoint>(69)).Build();
        EXPECT_EQ(XY(100, 100), Limit(s, 0, rc, {300, 900}));
    }
    // "note" whose text box is inset 40 from the right and 10 from the top:
    // the fold stays within 2 * 10 of the top-right corner, on the diagonal.
    {
        const RECT rc = {0, 0, 201, 201};
        const CFigureSymbol s = CShapeBuilder("note")
                                    .Poly(std::vector<CFloatPoint>(6))
                                    .Poly(std::vector<CFloatPoint>(3))
                                    .Box(0, Box(10, 201), Box(161, 201), 2048)
                                    .Build();
        EXPECT_EQ(XY(181, 20), Limit(s, 0, rc, {0, 200}));
        EXPECT_EQ(XY(196, 5), Limit(s, 0, rc, {196, 15}));
    }
}

TEST(HandleLimits, ActiveClassDividerKeepsBothRowsAtTheirMinimum)
{
    // "active class/object r2" 1000 by 800: side bars at 100 and 900,
    // the divider at 400; text boxes inset 10 in their rows.
    const int W = 1000, H = 800;
    const RECT rc = {0, 0, W, H};
    const CFigureSymbol s = CShapeBuilder("active class/object r2")
                                .Rect(0, 0, 2048, 2048)
                                .Line(Box(100, W), 0, Box(100, W), 2048)
                                .Line(Box(900, W), 0, Box(900, W), 2048)
                                .Line(Box(100, W), Box(400, H), Box(900, W), Box(400, H))
                                .Box(Box(110, W), Box(10, H), Box(890, W), Box(390, H))
                                .Box(Box(110, W), Box(410, H), Box(890, W), Box(790, H))
                                .Build();
    EXPECT_EQ(XY(500, 36), Limit(s, 1, rc, {0, 0}));
    EXPECT_EQ(XY(500, 764), Limit(s, 1, rc, {0, 800}));
    // The side bars: from the left side to half the width less the widest
    // need (800 - 780 + 32 = 52): (1000 - 52) / 2.
    EXPECT_EQ(XY(474, 400), Limit(s, 0, rc, {990, 3}));
    EXPECT_EQ(XY(0, 400), Limit(s, 0, rc, {-50, 3}));
}
