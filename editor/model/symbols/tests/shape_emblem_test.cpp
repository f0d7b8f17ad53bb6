#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_emblem.h"
#include "editor/model/tests/shape_symbols.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using Rect4 = std::array<int, 4>;

Rect4 R4(const RECT& r)
{
    return {(int)r.left, (int)r.top, (int)r.right, (int)r.bottom};
}

CFigureSymbol Named(const char* name)
{
    CFigureSymbol s;
    s.m_strName = name;
    s.UpdateShapeKind();
    return s;
}

// "subsystem" in the unit rectangle: a tab 900 wide and 300 high, the name
// box inset 100 in it.
CFigureSymbol Subsystem(const char* name = "subsystem")
{
    return CShapeBuilder(name)
        .Poly({{0, 0}, {900, 0}, {900, 300}, {2048, 300}, {2048, 2048}, {0, 2048}, {0, 0}})
        .Line(0, 300, 900, 300)
        .Box(100, 100, 500, 250)
        .Box(100, 400, 1900, 1900)
        .Build();
}
} // namespace

TEST(ShapeEmblem, TypesByKind)
{
    struct Case
    {
        const char* name;
        int type;
    } cases[] = {
        {"subsystem", EMBLEM_FORK},
        {"[subsystem]", EMBLEM_FORK},
        {"activity dc", EMBLEM_STAR},
        {"class control", EMBLEM_CONTROL},
        {"state r2 hd", EMBLEM_STATES},
        {"model", EMBLEM_TRIANGLE},
        {"class actor", EMBLEM_ACTOR},
        {"subactivity", EMBLEM_SUBACTIVITY},
        {"class boundary", EMBLEM_BOUNDARY},
        {"class entity", EMBLEM_ENTITY},
        {"component UML2", EMBLEM_COMPONENT},
        {"artifact", EMBLEM_ARTIFACT},
        {"[artifact r2]", EMBLEM_ARTIFACT},
        {"subactivity UML2", EMBLEM_RAKE},
        {"package", EMBLEM_NONE},
        {"box r2", EMBLEM_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, GetShapeEmblemType(Named(c.name).m_nShapeKind)) << c.name;
    EXPECT_EQ(EMBLEM_NONE, GetShapeEmblemType(-3));
    EXPECT_EQ(EMBLEM_NONE, GetShapeEmblemType(500));
}

TEST(ShapeEmblem, SubsystemForkSitsInTheTabBesideTheName)
{
    const RECT unit = UnitRect();
    RECT rc;
    int type = -9;
    const CFigureSymbol sub = Subsystem();
    ASSERT_TRUE(GetShapeEmblem(&sub, unit, rc, type, 0, 0)) << type;
    EXPECT_EQ(EMBLEM_FORK, type);
    // Gap 100 (the name box's inset); tab segment A at 600, so the side is
    // 900 - 600 - 100 = 200, at most the name box's 150.
    EXPECT_EQ(Rect4({650, 100, 800, 250}), R4(rc));

    // No symbol, no emblem kind, a damaged layout: no emblem.
    EXPECT_FALSE(GetShapeEmblem(nullptr, unit, rc, type, 0, 0));
    EXPECT_EQ(EMBLEM_NONE, type);
    const CFigureSymbol package = Named("package");
    EXPECT_FALSE(GetShapeEmblem(&package, unit, rc, type, 0, 0));
    const CFigureSymbol damaged =
        CShapeBuilder("subsystem c2r2a").PolyN(7).Line(0, 300, 900, 300).Box(1, 1, 9, 9).Build();
    EXPECT_FALSE(GetShapeEmblem(&damaged, unit, rc, type, 0, 0));
    EXPECT_EQ(EMBLEM_FORK, type) << "the type may already be set";
}

TEST(ShapeEmblem, MinimumMarginAndSizeApplyByKind)
{
    const RECT unit = UnitRect();
    RECT rc;
    int type;
    // "subactivity" whose text box touches the top edge: side 2 * gap.
    const CFigureSymbol sub =
        CShapeBuilder("subactivity").PolyN(69).Box(200, 0, 1800, 1800).Build();
    ASSERT_TRUE(GetShapeEmblem(&sub, unit, rc, type, 0, 0));
    EXPECT_EQ(rc.left, rc.right) << "empty at the drawing's defaults";
    ASSERT_TRUE(GetShapeEmblem(&sub, unit, rc, type, 2, 5));
    EXPECT_EQ(Rect4({1796, 1796, 1801, 1801}), R4(rc)); // the box maps to (200, 0, 1801, 1801)

    // "subsystem c2" takes its name box's own inset as the gap, whatever
    // the minimum margin; "subsystem" may end below the minimum size.
    const CFigureSymbol c2 =
        CShapeBuilder("subsystem c2")
            .Poly({{0, 0}, {900, 0}, {900, 300}, {2048, 300}, {2048, 2048}, {0, 2048}, {0, 0}})
            .Line(0, 300, 900, 300)
            .Line(1000, 300, 1000, 2048)
            .Box(3, 100, 880, 250)
            .Box(3, 400, 900, 1900)
            .Box(1100, 400, 1900, 1900)
            .Build();
    ASSERT_TRUE(GetShapeEmblem(&c2, unit, rc, type, 50, 5));
    EXPECT_EQ(900 - 3, rc.right);
    const CFigureSymbol narrow =
        CShapeBuilder("subsystem")
            .Poly({{0, 0}, {900, 0}, {900, 300}, {2048, 300}, {2048, 2048}, {0, 2048}, {0, 0}})
            .Line(0, 300, 900, 300)
            .Box(10, 100, 877, 250)
            .Box(100, 400, 1900, 1900)
            .Build();
    ASSERT_TRUE(GetShapeEmblem(&narrow, unit, rc, type, 0, 5));
    EXPECT_EQ(3, rc.right - rc.left); // 900 - (877 + 10) - 10 = 3 < 5

    // Class icons: three times the raw gap even when the margin raises it.
    const CFigureSymbol actor =
        CShapeBuilder("class actor").Rect(0, 0, 2048, 2048).Box(100, 100, 1948, 1900).Build();
    ASSERT_TRUE(GetShapeEmblem(&actor, unit, rc, type, 0, 0));
    // Not narrower than high: the gap below the box (mapped to 1901),
    // 2049 - 1901 = 148.
    EXPECT_EQ(Rect4({1901 - 444, 148, 1901, 148 + 444}), R4(rc));
    ASSERT_TRUE(GetShapeEmblem(&actor, unit, rc, type, 200, 0));
    EXPECT_EQ(Rect4({1849 - 444, 200, 1849, 200 + 444}), R4(rc));
}

TEST(ShapeEmblem, CornerIconKeepsClearOfTabsAndCorners)
{
    const RECT rc = {0, 0, 400, 300};
    RECT out;
    // A plain symbol: m inside the top-right corner.
    const CFigureSymbol plain = CShapeBuilder("").Rect(0, 0, 2048, 2048).Build();
    ASSERT_TRUE(plain.GetCornerIconRect(rc, SIZE{16, 12}, 5, out, 0, 0));
    EXPECT_EQ(Rect4({379, 5, 395, 17}), R4(out));
    // Minimum margin and size raise them.
    ASSERT_TRUE(plain.GetCornerIconRect(rc, SIZE{16, 12}, 5, out, 8, 20));
    EXPECT_EQ(Rect4({372, 8, 392, 28}), R4(out));
    // Larger than the figure: clipped to it.
    ASSERT_TRUE(plain.GetCornerIconRect(rc, SIZE{900, 900}, 5, out, 0, 0));
    EXPECT_EQ(Rect4({0, 5, 395, 300}), R4(out));

    // A package: below the tab, m left of the body's top-right corner.
    const RECT unit = UnitRect();
    const CFigureSymbol package =
        CShapeBuilder("package")
            .Poly({{0, 0}, {900, 0}, {900, 300}, {2000, 300}, {2000, 2048}, {0, 2048}, {0, 0}})
            .Line(0, 300, 900, 300)
            .Box(10, 10, 800, 290)
            .Box(10, 310, 1900, 1900)
            .Build();
    ASSERT_TRUE(package.GetCornerIconRect(unit, SIZE{16, 12}, 5, out, 0, 0));
    EXPECT_EQ(Rect4({1979, 305, 1995, 317}), R4(out));

    // A rounded box: at the bottom right, clear of the corner.
    std::vector<CFloatPoint> pts(69, CFloatPoint(1024, 1024));
    pts[0] = CFloatPoint(0, 200);
    pts[16] = CFloatPoint(200, 0);
    const CFigureSymbol rounded = CShapeBuilder("rounded box").Poly(pts).Build();
    ASSERT_TRUE(rounded.GetCornerIconRect(unit, SIZE{16, 12}, 5, out, 0, 0));
    EXPECT_EQ(Rect4({2049 - 100 - 16, 2049 - 100 - 12, 2049 - 100, 2049 - 100}), R4(out));

    // A figure that shows an emblem has no corner icon.
    EXPECT_FALSE(Subsystem().GetCornerIconRect(unit, SIZE{16, 12}, 5, out, 0, 0));
}
