/*
 * Checks the steps by which a figure symbol gives up height and width, and the strip that is
 * widened when one text compartment grows. The plan tests build small symbols, let BuildShrinkPlan
 * fill a CShrinkPlan and compare its steps as tuples of handle, amount and mode. Sides 1 and 2
 * stand for top and bottom, 3 and 4 for left and right. The stretch tests look up a sector's
 * region and then stretch it, and the last one asks for a region in code that is cut off inside
 * its outline.
 */
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/reshape/shrink_plan.h"
#include "editor/model/reshape/symbol_stretch.h"
#include "editor/model/tests/shape_symbols.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
using Step = std::tuple<int, int, int>; // handle, amount, mode

// Copies the first nRows entries alone, since slots past that count are not steps of the plan.
// nHandlePos is not part of the tuple, so tests that care about it check it separately.
std::vector<Step> Rows(const CShrinkPlan& p)
{
    std::vector<Step> v;
    for (int i = 0; i < p.nRows; ++i)
        v.emplace_back(p.aRows[i].nHandle, p.aRows[i].nAmount, p.aRows[i].nMode);
    return v;
}

std::vector<Step> Cols(const CShrinkPlan& p)
{
    std::vector<Step> v;
    for (int i = 0; i < p.nCols; ++i)
        v.emplace_back(p.aCols[i].nHandle, p.aCols[i].nAmount, p.aCols[i].nMode);
    return v;
}

// The sides go into the plan before the build, because BuildShrinkPlan has no argument for them.
// An empty sizes list arrives as a count of 0, and its data pointer may then be null.
CShrinkPlan Plan(const CFigureSymbol& s, int vert, int horz, std::vector<CSize> sizes = {})
{
    CShrinkPlan p;
    p.Init();
    p.nVertSide = vert;
    p.nHorzSide = horz;
    s.BuildShrinkPlan(p, UnitRect(), (int)sizes.size(), sizes.data());
    return p;
}

// Compartments of 600, 700 and 748 box units (figure units in UnitRect).
CFigureSymbol ShrinkBoxR3()
{
    // The two inner lines become handles 0 and 1. The text boxes fill their compartments exactly,
    // so a compartment's slack is its height less the height of its text.
    return CShapeBuilder("box r3")
        .Rect(0, 0, 2048, 2048)
        .Line(0, 600, 2048, 600)
        .Line(0, 1300, 2048, 1300)
        .Box(0, 0, 2048, 600)
        .Box(0, 600, 2048, 1300)
        .Box(0, 1300, 2048, 2048)
        .Build();
}

// A rounded outline whose corner arcs end c box units from the corner.
std::vector<CFloatPoint> Rounded69(float c)
{
    std::vector<CFloatPoint> pts;
    const float k = c / 191.0f;
    // Template values below 500 are scaled from 0 and the others from 2048, which gives the far
    // corners the same arc size. With c = 40, 191 maps to 40 and 809 to 2048 - 40 = 2008.
    auto map = [&](int v) { return v < 500 ? v * k : 2048.0f - (1000 - v) * k; };
    for (const POINT& p : g_ptRoundRect69)
        pts.emplace_back(map(p.x), map(p.y));
    return pts;
}
} // namespace

TEST(ShrinkPlan, BoxR3ShrunkFromTheBottomStepsFromTheEdgeUpward)
{
    const CFigureSymbol s = ShrinkBoxR3();
    const CShrinkPlan p = Plan(s, 2, 4, {{100, 100}, {200, 200}, {300, 300}});
    // From the bottom up the slacks are 748 - 300 = 448, 700 - 200 = 500 and 600 - 100 = 500.
    // Handle -1 stands for the figure's edge, not for a divider.
    EXPECT_EQ((std::vector<Step>{{-1, 448, 1}, {1, 500, 1}, {0, 500, 2}}), Rows(p));
    // The compartments share one width, so the widest text decides: 2048 - 300 = 1748.
    EXPECT_EQ((std::vector<Step>{{-1, 1748, 1}}), Cols(p)) << "the smallest horizontal slack";
    EXPECT_EQ(1300, p.aRows[1].nHandlePos);
    EXPECT_EQ(600, p.aRows[2].nHandlePos);
    EXPECT_EQ(0, p.aRows[0].nHandlePos);
    // The row amounts add up to 448 + 500 + 500 = 1448, and the single column step gives 1748.
    EXPECT_EQ(CSize(2049 - 1748, 2049 - 1448), p.GetShrunkSize(UnitRect()));

    // From the top the dividers move the other way round.
    EXPECT_EQ((std::vector<Step>{{-1, 500, 1}, {1, 448, 1}, {0, 500, 2}}),
              Rows(Plan(s, 1, 3, {{100, 100}, {200, 200}, {300, 300}})));

    // Sectors that already lack room make the smallest size the larger one.
    const CSize tight =
        s.GetMinFigureSize(UnitRect(), 3, std::vector<CSize>(3, CSize(3000, 3000)).data());
    EXPECT_GT(tight.cx, 2049);
    EXPECT_GT(tight.cy, 2049);
}

TEST(ShrinkPlan, PartitionBandsAreStepsWhateverTheirText)
{
    const CFigureSymbol grid = CShapeBuilder("[partition 2x3]")
                                   .Rect(0, 0, 2048, 2048)
                                   .Line(0, 800, 2048, 800)
                                   .Line(500, 0, 500, 2048)
                                   .Line(1200, 0, 1200, 2048)
                                   .Build();
    const CShrinkPlan p = Plan(grid, 1, 3, {{4000, 4000}});
    // A text of 4000 would leave no slack, yet the whole bands of 800 and 2048 - 800 = 1248 are
    // offered as steps.
    EXPECT_EQ((std::vector<Step>{{-1, 800, 1}, {0, 1248, 1}}), Rows(p));
    EXPECT_EQ((std::vector<Step>{{-1, 500, 1}, {1, 700, 1}, {2, 848, 1}}), Cols(p));
    EXPECT_EQ(800, p.aRows[1].nHandlePos);
    EXPECT_EQ(1200, p.aCols[2].nHandlePos);

    const CShrinkPlan right = Plan(grid, 2, 4);
    // From the far sides the same bands come in reverse order, and the handle numbers still name
    // the same lines: 0 is the horizontal divider, 1 and 2 are the vertical ones.
    EXPECT_EQ((std::vector<Step>{{-1, 1248, 1}, {0, 800, 1}}), Rows(right));
    EXPECT_EQ((std::vector<Step>{{-1, 848, 1}, {2, 700, 1}, {1, 500, 1}}), Cols(right));

    const CFigureSymbol row = CShapeBuilder("[partition 1x4]")
                                  .Rect(0, 0, 2048, 2048)
                                  .Line(500, 0, 500, 2048)
                                  .Line(1000, 0, 1000, 2048)
                                  .Line(1500, 0, 1500, 2048)
                                  .Build();
    // Without a horizontal divider the height is one band, so the edge step covers the full 2048.
    EXPECT_EQ((std::vector<Step>{{-1, 2048, 1}}), Rows(Plan(row, 2, 4)));
}

TEST(ShrinkPlan, RoundedCornersSetAMinimumSize)
{
    const CFigureSymbol s =
        CShapeBuilder("rounded box").Poly(Rounded69(40)).Box(0, 0, 2048, 2048).Build();
    // The two arcs along a side take 2 * 40 = 80 of these 90 units.
    EXPECT_EQ(CSize(90, 90), s.GetCornerMinSize(UnitRect()));
    // Text that needs nothing leaves the corners as the limit.
    const CSize min = s.GetMinFigureSize(UnitRect(), 0, nullptr);
    EXPECT_EQ(CSize(90, 90), min);
    EXPECT_EQ(CSize(0, 0), ShrinkBoxR3().GetCornerMinSize(UnitRect()));
    EXPECT_TRUE(ShrinkBoxR3().HasStackedSectors());
    EXPECT_FALSE(s.HasStackedSectors());
}

TEST(ShrinkPlan, StepsBeyondThirtyTwoAreDroppedAndCopiesAreBounded)
{
    CShrinkPlan p;
    p.Init();
    for (int i = 0; i < 33; ++i)
    {
        p.AddRow(i, 1, 1);
        p.AddCol(i, 2, 1);
    }
    // The 33rd step is dropped without disturbing the others, so the last one kept is handle 31.
    // The kept columns then take 32 * 2 = 64 and the rows 32 * 1 = 32 from the size.
    EXPECT_EQ(32, p.nRows);
    EXPECT_EQ(31, p.aRows[31].nHandle);
    EXPECT_EQ(CSize(100 - 64, 100 - 32), p.GetShrunkSize(RECT{0, 0, 100, 100}));

    // The counts are set by hand to values AddRow and AddCol don't produce. CopyFrom has to bring
    // them into 0 to 32, because loops such as the one in Rows index the arrays by them.
    CShrinkPlan damaged = p;
    damaged.nRows = 1000;
    damaged.nCols = -5;
    damaged.nVertSide = 2;
    CShrinkPlan copy;
    copy.Init();
    copy.CopyFrom(damaged);
    EXPECT_EQ(32, copy.nRows);
    EXPECT_EQ(0, copy.nCols);
    EXPECT_EQ(2, copy.nVertSide);
}

TEST(SectorStretch, RegionsFollowTheKindAndTheCornersRefuseAStripInsideThem)
{
    const CFigureSymbol r3 = ShrinkBoxR3();
    CFloatRect region;
    ASSERT_TRUE(r3.GetSectorStretchRegion(1, SIZE{400, 800}, region));
    EXPECT_TRUE(region.IsEqual(CFloatRect(0, 600, 2048, 1300))) << "the whole text box 1";

    // Corner arcs end 391 units down; a divider at 300 lies inside them.
    auto roundedR2 = [](float divider)
    {
        return CShapeBuilder("rounded r2")
            .Poly(Rounded69(391))
            .Line(0, divider, 2048, divider)
            .Box(100, 0, 1948, divider)
            .Box(100, divider, 1948, 2048)
            .Build();
    };
    EXPECT_FALSE(roundedR2(300).CanStretchSector(0, SIZE{1000, 1000}));
    ASSERT_TRUE(roundedR2(1000).GetSectorStretchRegion(0, SIZE{1000, 1000}, region));
    // The outline has arcs at its corners, so the region is a strip one unit high just above the
    // divider, not the whole text box.
    EXPECT_FLOAT_EQ(999, region.m_fTop);
    EXPECT_FLOAT_EQ(1000, region.m_fBottom);

    CFigureSymbol s = roundedR2(1000);
    // Two text boxes give sectors 0 and 1, so index 2 is refused.
    EXPECT_FALSE(s.StretchSector(2, SIZE{1000, 1000}, SIZE{1000, 1200}));
    EXPECT_TRUE(s.StretchSector(0, SIZE{1000, 1000}, SIZE{1000, 2000}));
    CFloatRect box;
    ASSERT_TRUE(s.GetTextBox(1, box));
    // The lower compartment keeps its 1048 units of 1000: 524 of 2000.
    EXPECT_NEAR(2048 - 524, box.m_fTop, 0.5);
}

TEST(SectorStretch, AnOutlineEndingWithTheCodeIsNotReadPastItsEnd)
{
    // A stored symbol may place its text boxes first and end its code in
    // the middle of its outline: here the rounded Polyline's count says 69
    // points but the code stops 200 bytes short of them. The corner lookup
    // of the stretch must stop at the code's end; a copy holds no more.
    const CFigureSymbol built = CShapeBuilder("rounded r2")
                                    .Poly(Rounded69(391))
                                    .Line(0, 1000, 2048, 1000)
                                    .Box(100, 0, 1948, 1000)
                                    .Box(100, 1000, 1948, 2048)
                                    .Build();
    // A Polyline is one opcode byte, a count of 4 bytes and 16 bytes per point. Here 5 + 1104 -
    // 200 = 909 bytes remain, which end halfway through the 57th point.
    const int polyBytes = 5 + 16 * 69 - 200;
    const int boxBytes = built.GetCodeLength() - built.GetTextBoxOffset();
    std::vector<BYTE> code(built.GetCode() + built.GetTextBoxOffset(),
                           built.GetCode() + built.GetCodeLength());
    // The outline goes last so that its missing points lie beyond the end of the code and not in
    // the text box bytes.
    code.insert(code.end(), built.GetCode(), built.GetCode() + polyBytes);

    CFigureSymbol s = built;
    // The new code fits the buffer, since it holds the same text boxes but a shorter outline and
    // no divider line.
    std::copy(code.begin(), code.end(), s.GetCodeBuffer());
    // The offsets must match the new order: text boxes at 0, the outline right after them at
    // boxBytes.
    ASSERT_TRUE(s.SetLists(-1, boxBytes, -1, 0, 2, (int)code.size()));
    const CFigureSymbol copy = s;
    ASSERT_EQ(boxBytes + polyBytes, copy.GetCodeLength());
    CFloatRect region;
    EXPECT_FALSE(copy.GetSectorStretchRegion(0, SIZE{1000, 1000}, region));
    EXPECT_FALSE(copy.CanStretchSector(0, SIZE{1000, 1000}));
}
