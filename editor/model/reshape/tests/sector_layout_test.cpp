// The tracks of a symbol's text sectors and how a stretch shares a change
// of size among them.
#include "editor/model/reshape/sector_layout.h"
#include "editor/model/tests/shape_symbols.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Three rows of two framed cells, the boxes inset 40 units in their cells.
CFigureSymbol Table3x2()
{
    // Text boxes are added row by row, so boxes 0 and 1 are the left and right cells of the top
    // row, as the stretch test below assumes. A third of 2048 is no whole number, hence the row
    // tops at 0, 683 and 1365.
    CShapeBuilder table("table 3x2");
    table.Rect(0, 0, 2048, 2048).Line(1024, 0, 1024, 2048);
    for (const float top : {0.f, 683.f, 1365.f})
        for (const float left : {0.f, 1024.f})
        {
            const float bottom = top == 1365.f ? 2048.f : top + 683.f;
            table.FramedBox(CFloatRect(left + 40, top + 40, left + 984, bottom - 40),
                            CFloatRect(left, top, left + 1024, bottom));
        }
    return table.Build();
}

// A box of three stacked rows (a kind whose rows re-anchor), the rows
// apart from each other by a strip.
CFigureSymbol StackedRows()
{
    // From top to bottom this gives a margin of 40, a row of 560, a strip of 120, a row of 580, a
    // strip of 120, a row of 588 and a margin of 40: seven tracks, 2048 in all.
    CShapeBuilder rows("box r3");
    rows.Rect(0, 0, 2048, 2048)
        .Box(40, 40, 2008, 600)
        .Box(40, 720, 2008, 1300)
        .Box(40, 1420, 2008, 2008);
    return rows.Build();
}

CRect BoxIn(const CFigureSymbol& sym, int i, const CRect& rc)
{
    // Zeroed so that a failed query, which EXPECT reports without stopping, returns an empty
    // rectangle if r was left alone.
    RECT r{};
    EXPECT_TRUE(sym.GetTextBoxRect(i, rc, r));
    return CRect(r);
}

CSectorLayout Layout(std::vector<int> sizes, std::vector<int> links, std::vector<int> types = {})
{
    CSectorLayout l;
    l.nCount = (int)sizes.size();
    for (int k = 0; k < l.nCount; ++k)
    {
        l.tracks[k].nSize = sizes[k];
        l.tracks[k].nSector = k;
        // links[k] joins track k to the next one, so the lists in the cases are one shorter than
        // the sizes; a missing entry counts as 0.
        l.tracks[k].nLink = k < (int)links.size() ? links[k] : 0;
        l.tracks[k].nType = k < (int)types.size() ? types[k] : 0;
    }
    return l;
}
} // namespace

TEST(SectorLayout, ATablesCellsMakeLinkedTracksAndStackedFullRowsAreOfTypeOne)
{
    const CRect rc(0, 0, 1200, 900);
    CSectorLayout cols, rows;
    ASSERT_TRUE(BuildSectorLayout(Table3x2(), rc, true, 3, cols));
    ASSERT_TRUE(BuildSectorLayout(Table3x2(), rc, false, 1, rows));
    EXPECT_EQ(cols.nCount, 2);
    EXPECT_EQ(rows.nCount, 3);
    // The tracks cover the whole side without gaps. Touching frames leave no margins or strips, so
    // there are just 2 columns and 3 rows.
    EXPECT_EQ(cols.Total(), rc.Width());
    EXPECT_EQ(rows.Total(), rc.Height());
    EXPECT_EQ(cols.tracks[0].nLink, 1) << "touching cells share a change";
    EXPECT_EQ(rows.tracks[1].nLink, 1);
    EXPECT_EQ(rows.tracks[0].nType, 0) << "a table's row holds two cells";

    CSectorLayout stacked;
    ASSERT_TRUE(BuildSectorLayout(StackedRows(), rc, false, 1, stacked));
    // Margin, row, strip, row, strip, row, margin.
    ASSERT_EQ(stacked.nCount, 7);
    // -1 marks a track that holds no text box, here the top margin.
    EXPECT_EQ(stacked.tracks[0].nSector, -1);
    EXPECT_EQ(stacked.tracks[1].nSector, 0);
    EXPECT_EQ(stacked.tracks[1].nType, 1);
    EXPECT_EQ(stacked.tracks[1].nLink, 0) << "rows apart are not linked";

    // The least sizes: a row whose text needs 100 units keeps them, one that
    // needs nothing keeps the least text sector.
    const SIZE mins[3] = {{0, 100}, {0, 0}, {0, 0}};
    CSectorLayout least;
    // Built from the same symbol and rectangle as stacked, so that track k means the same in both.
    ASSERT_TRUE(BuildSectorLayout(StackedRows(), rc, false, 1, least, mins, 3));
    EXPECT_EQ(least.tracks[1].nSize, 100);
    EXPECT_EQ(least.tracks[3].nSize, kMinTextSectorSize.cy);
    EXPECT_EQ(least.tracks[2].nSize, stacked.tracks[2].nSize) << "a strip keeps its size";
}

TEST(SectorLayout, TracksShareAChangeAsTheirLinksShiftAndMinimumsSay)
{
    struct Case
    {
        const char* what;
        std::vector<int> sizes, links, types, least;
        int nTotal;
        bool bShift, bFromEnd, bKeepType1;
        // The second case shows the order with Shift: 400 to 330 loses 70, of which the first
        // track gives 20 down to 80, the second 50 down to 150, and the third nothing. From the
        // end, 400 to 350 takes 20 from the third track and the other 30 from the second.
        std::vector<int> want;
    } cases[] = {
        {"linked tracks shrink in proportion",
         {100, 200, 100},
         {1, 1},
         {},
         {},
         200,
         false,
         false,
         false,
         {50, 100, 50}},
        {"with Shift the first track gives first, down to its least size",
         {100, 200, 100},
         {1, 1},
         {},
         {80, 150, 80},
         330,
         true,
         false,
         false,
         {80, 150, 100}},
        {"from the dragged end when it is the last track",
         {100, 200, 100},
         {1, 1},
         {},
         {80, 150, 80},
         350,
         true,
         true,
         false,
         {100, 170, 80}},
        {"a linked group gives before the unlinked track after it",
         {100, 100, 200},
         {1, 0},
         {},
         {},
         300,
         false,
         false,
         false,
         {50, 50, 200}},
        {"what the least sizes cannot give comes from all in proportion",
         {100, 100},
         {1},
         {},
         {90, 90},
         100,
         false,
         false,
         false,
         {50, 50}},
        {"growing follows the symbol's own proportions",
         {100, 300},
         {0},
         {},
         {},
         800,
         false,
         false,
         false,
         {200, 600}},
        {"rows of type one keep their size while the others grow",
         {100, 200, 100},
         {0, 0},
         {1, 0, 1},
         {},
         600,
         false,
         false,
         true,
         {100, 400, 100}},
        {"with Shift no sector grows: the dragged side's strip takes it",
         {20, 200, 20},
         {0, 0},
         {},
         {},
         300,
         true,
         true,
         false,
         {20, 200, 80}},
    };
    for (const Case& c : cases)
    {
        const CSectorLayout l = Layout(c.sizes, c.links, c.types);
        // An empty least list makes a layout with no tracks, which is why null is passed in its
        // place below.
        const CSectorLayout least = Layout(c.least, c.links);
        CTrackStretch how;
        how.bShift = c.bShift;
        how.bFromEnd = c.bFromEnd;
        how.bKeepType1 = c.bKeepType1;
        const std::vector<int> got =
            StretchSectorTracks(l, c.least.empty() ? nullptr : &least, c.nTotal, how);
        EXPECT_EQ(got, c.want) << c.what;
        int nSum = 0;
        for (int v : got)
            nSum += v;
        // Whatever the rounding, the tracks must add up to exactly the new side.
        EXPECT_EQ(nSum, c.nTotal) << c.what;
    }
}

TEST(SectorLayout, AStretchMovesTheBoxesWithTheirTracks)
{
    // A table dragged narrower from its right side: its columns keep their
    // proportion and fill the new width.
    const CFigureSymbol table = Table3x2();
    const CRect a(0, 0, 1200, 900), b(0, 0, 800, 900);
    CFigureSymbol out;
    ASSERT_TRUE(StretchSectorSymbol(table, a, b, 6, false, false, nullptr, 0, out));
    // Each box is measured in the rectangle that belongs to its symbol: table in a, out in b.
    const CRect l0 = BoxIn(table, 0, a), r0 = BoxIn(table, 1, a);
    const CRect l1 = BoxIn(out, 0, b), r1 = BoxIn(out, 1, b);
    EXPECT_NEAR((double)l1.Width() / r1.Width(), (double)l0.Width() / r0.Width(), 0.05);
    EXPECT_LT(r1.right, b.right);
    // The inset of 40 box units is about 16 at a width of 800, which puts the box's right side
    // near 784, well inside both bounds.
    EXPECT_GT(r1.right, b.right - 40);

    // Stacked rows grown from the bottom: the full rows keep their heights
    // and move down with the growth of the strips.
    const CFigureSymbol rows = StackedRows();
    const CRect c(0, 0, 1000, 600), d(0, 0, 1000, 900);
    ASSERT_TRUE(StretchSectorSymbol(rows, c, d, 8, false, true, nullptr, 0, out));
    // Row 0 is about 164 high in a height of 600; scaled with the figure it would be 246, so a
    // tolerance of 2 tells keeping from scaling.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(BoxIn(out, i, d).Height(), BoxIn(rows, i, c).Height(), 2) << i;
    EXPECT_GT(BoxIn(out, 1, d).top, BoxIn(rows, 1, c).top);
    EXPECT_GT(BoxIn(out, 2, d).top, BoxIn(out, 1, d).bottom);
}
