// The style bar's arithmetic: sharing the height among the grids, the cap
// at a grid's button windows, scrolling, showing a scrolled-out style, and
// the insertion slots of a drag.
#include "editor/shell/bars/style_bar_layout.h"

#include <gtest/gtest.h>

namespace
{

struct GridIn
{
    int nEntries, nColumns, nHeight;
    bool bHeader, bCombo;
};

void Plan(int nBarHeight, const GridIn (&in)[3], CGridPlan (&out)[3])
{
    for (int i = 0; i < 3; ++i)
    {
        out[i] = CGridPlan{};
        out[i].nEntries = in[i].nEntries;
        out[i].nColumns = in[i].nColumns;
        out[i].nButtonHeight = in[i].nHeight;
        out[i].bHeader = in[i].bHeader;
        out[i].bCombo = in[i].bCombo;
        out[i].nSlots = i == SBAR_GRID_LABELS ? kLabelGridSlots : kStyleGridSlots;
    }
    PlanStyleBarLayout(nBarHeight, out);
}

} // namespace

TEST(StyleBarLayout, FortyFigureEntriesWithRoomForTenRowsShowTwentyButtonsAndScroll)
{
    // Only the figure header: 23 fixed, the banner strip 36, ten rows of 28.
    const GridIn in[3] = {
        {0, 1, 32, false, false}, {40, 2, 28, true, false}, {0, 2, 20, false, false}};
    CGridPlan g[3];
    Plan(36 + 23 + 10 * 28, in, g);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nButtonCount, 20);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nVisibleRows, 10);
    EXPECT_TRUE(g[SBAR_GRID_FIGURES].bScrollBar);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nMaxTop, 20);
    EXPECT_EQ(g[SBAR_GRID_LABELS].nButtonCount, 0);
    EXPECT_FALSE(g[SBAR_GRID_LABELS].bScrollBar);
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nButtonCount, 0);

    // With room for every row nothing scrolls; a part row keeps its buttons.
    const GridIn few[3] = {{3, 1, 32, true, true}, {5, 2, 28, true, true}, {3, 2, 20, true, true}};
    Plan(1000, few, g);
    EXPECT_EQ(g[SBAR_GRID_LABELS].nVisibleRows, 3);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nButtonCount, 5);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nVisibleRows, 3);
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nVisibleRows, 2);
    for (const CGridPlan& p : g)
    {
        EXPECT_FALSE(p.bScrollBar);
        EXPECT_EQ(p.nMaxTop, 0);
    }
}

TEST(StyleBarLayout, ABarTooShortForOneRowPerGridShowsOnlyHeadersAndCombos)
{
    // Six header and combo strips take 138; one row of each grid needs 80
    // more, and the bar leaves only 60 past them.
    const GridIn in[3] = {{5, 1, 32, true, true}, {40, 2, 28, true, true}, {9, 2, 20, true, true}};
    CGridPlan g[3];
    Plan(36 + 138 + 60, in, g);
    for (const CGridPlan& p : g)
    {
        EXPECT_EQ(p.nButtonCount, 0);
        EXPECT_EQ(p.nVisibleRows, 0);
        EXPECT_TRUE(p.bScrollBar) << "every entry is out of view";
    }
    // A grid without entries needs no row: the other two then fit one each.
    const GridIn noLabels[3] = {
        {0, 1, 32, false, true}, {40, 2, 28, true, true}, {9, 2, 20, true, true}};
    Plan(36 + 115 + 60, noLabels, g);
    EXPECT_EQ(g[SBAR_GRID_LABELS].nButtonCount, 0);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nVisibleRows, 1);
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nVisibleRows, 1);
}

TEST(StyleBarLayout, ShortListsAreShownWholeFirstAndTheRestIsSharedInTurn)
{
    // Fixed 0; labels 4 rows of 32, connectors 10 rows of 20, figures 50
    // rows of 28. Room 400: one row each takes 80, spare 320.
    const GridIn in[3] = {
        {4, 1, 32, false, false}, {100, 2, 28, false, false}, {20, 2, 20, false, false}};
    CGridPlan g[3];
    Plan(36 + 400, in, g);
    // Labels: 3 more rows (96) < 2 x 320 / 5 = 128: shown whole, spare 224.
    EXPECT_EQ(g[SBAR_GRID_LABELS].nVisibleRows, 4);
    EXPECT_FALSE(g[SBAR_GRID_LABELS].bScrollBar);
    // Connectors: 9 more rows (180) are not below 2 x 224 / 5 = 89; they get
    // at most 224 / 2 / 20 = 5 more rows (spare 124); figures 124 / 28 = 4.
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nVisibleRows, 6);
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nButtonCount, 12);
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nMaxTop, 8);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nVisibleRows, 5);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nMaxTop, 90);

    // A long label list gets a third of the spare room at most.
    const GridIn longLabels[3] = {
        {30, 1, 32, false, false}, {100, 2, 28, false, false}, {0, 2, 20, false, false}};
    Plan(36 + 400, longLabels, g);
    // Spare 340: labels 340 / 3 / 32 = 3 more rows, figures (340 - 96) / 28 = 8.
    EXPECT_EQ(g[SBAR_GRID_LABELS].nVisibleRows, 4);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nVisibleRows, 9);
}

TEST(StyleBarLayout, AGridNeverGetsMoreButtonsThanItsWindowsAndScrollsTheRest)
{
    const GridIn in[3] = {
        {45, 1, 12, false, false}, {250, 3, 12, false, false}, {120, 1, 12, false, false}};
    CGridPlan g[3];
    Plan(100000, in, g);
    EXPECT_EQ(g[SBAR_GRID_LABELS].nButtonCount, 30);
    EXPECT_TRUE(g[SBAR_GRID_LABELS].bScrollBar);
    EXPECT_EQ(g[SBAR_GRID_LABELS].nMaxTop, 15);
    // Whole rows of three: 33 rows, 99 buttons.
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nButtonCount, 99);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nVisibleRows, 33);
    EXPECT_EQ(g[SBAR_GRID_FIGURES].nMaxTop, 153);
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nButtonCount, 100);
    EXPECT_EQ(g[SBAR_GRID_CONNECTORS].nMaxTop, 20);
}

TEST(StyleBarLayout, ScrollCodesMoveTheTopByRowsAndPagesWithinItsRange)
{
    // Two columns, five visible rows, maximum top 20.
    struct Row
    {
        int nCode, nPos, nTop, nWant;
    } rows[] = {
        {SBAR_LINEUP, 0, 0, 0},    {SBAR_LINEUP, 0, 6, 4},      {SBAR_LINEDOWN, 0, 20, 20},
        {SBAR_LINEDOWN, 0, 6, 8},  {SBAR_PAGEUP, 0, 6, 0},      {SBAR_PAGEDOWN, 0, 14, 20},
        {SBAR_PAGEDOWN, 0, 2, 12}, {SBAR_THUMBTRACK, 7, 0, 14}, {SBAR_THUMBPOSITION, 30, 0, 20},
        {SBAR_TOP, 0, 12, 0},      {SBAR_BOTTOM, 0, 2, 20},     {SBAR_ENDSCROLL, 0, 8, 8},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ScrollGridTop(r.nCode, r.nPos, r.nTop, 20, 2, 5), r.nWant)
            << "code " << r.nCode << " from " << r.nTop;
}

TEST(StyleBarLayout, AScrolledOutStyleComesIntoViewOnTheLastVisibleRow)
{
    // 2 columns, 4 rows (8 buttons) shown from top 0.
    EXPECT_EQ(TopToShowEntry(5, 0, 8, 2, 4), 0);  // shown already
    EXPECT_EQ(TopToShowEntry(13, 0, 8, 2, 4), 6); // its row (12) becomes the last one
    EXPECT_EQ(TopToShowEntry(2, 10, 8, 2, 4), 2); // above: its row becomes the first
    EXPECT_EQ(TopToShowEntry(1, 0, 0, 2, 0), 0);  // no buttons: never above 0
}

TEST(StyleBarLayout, InsertSlotsStandBeforeEachButtonAndAfterEachRow)
{
    // Two rows of two buttons, 50 wide and 20 high, then a row of one.
    const CRect buttons[5] = {
        {0, 0, 50, 20}, {50, 0, 100, 20}, {0, 20, 50, 40}, {50, 20, 100, 40}, {0, 40, 50, 60}};
    EXPECT_EQ(InsertSlotCount(4, 2), 6);
    EXPECT_EQ(InsertSlotCount(5, 2), 8);
    EXPECT_EQ(InsertSlotCount(0, 2), 1);
    struct Row
    {
        int nSlot, nButton;
        bool bRight;
        int x, top;
    } rows[] = {{0, 0, false, 0, 0},  {1, 1, false, 50, 0},  {2, 2, true, 100, 0},
                {3, 2, false, 0, 20}, {5, 4, true, 100, 20}, {6, 4, false, 0, 40},
                {7, 5, true, 50, 40}};
    for (const Row& r : rows)
    {
        EXPECT_EQ(SlotButton(r.nSlot, 2), r.nButton) << r.nSlot;
        EXPECT_EQ(SlotAtRightEdge(r.nSlot, 5, 2), r.bRight) << r.nSlot;
        const CRect rc = SlotCaretRect(r.nSlot, 2, buttons, 5);
        EXPECT_EQ(rc.left, r.x) << r.nSlot;
        EXPECT_EQ(rc.top, r.top) << r.nSlot;
        EXPECT_EQ(rc.Height(), 20) << r.nSlot;
    }
    EXPECT_EQ(NearestSlot(CPoint(60, 25), 2, buttons, 5), 4);
    EXPECT_EQ(NearestSlot(CPoint(90, 5), 2, buttons, 5), 2);
    EXPECT_EQ(NearestSlot(CPoint(25, 45), 2, buttons, 5), 6) << "a tie takes the lower slot";
    EXPECT_EQ(NearestSlot(CPoint(25, 90), 2, buttons, 5), 0) << "no caret at that height";
}
