// The line table's arithmetic and the placing of a block, on tables filled
// by hand so that every number is known.
#include "editor/text/text_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct LineSpec
{
    int width, ascent, height, positions, endsWithSpace, spacing;
};

// A table whose line i has the spec's numbers and whose positions are the
// given widths, laid one line after the other.
void Fill(CTextLineTable& t, const std::vector<LineSpec>& lines, const std::vector<int>& widths,
          int rotation = 0)
{
    // A failed assertion returns from Fill only, not from the test that called it. The 8 extra
    // entries keep the request above zero for tables without any widths.
    ASSERT_TRUE(t.Allocate((int)lines.size(), (int)widths.size() + 8, FALSE));
    t.m_nRotation = rotation;
    int first = 0;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const LineSpec& s = lines[i];
        // CTextLine takes the first position before the spacing, so the spec can't be passed on
        // field by field in its own order.
        t.m_pLines[i] =
            CTextLine{s.width, s.ascent, s.height, s.positions, s.endsWithSpace, first, s.spacing};
        // The lines share one position buffer, so each starts where the one before it stopped:
        // counts of 3, 4 and 2 give first positions 0, 3 and 7.
        first += s.positions;
    }
    for (size_t k = 0; k < widths.size(); ++k)
        t.m_pPositions[k] = widths[k];
}
} // namespace

TEST(TextLineTable, PositionBuffersGrowInWholeSteps)
{
    // The shared buffer grows by the shortfall rounded up to 256.
    EXPECT_EQ(GrowPositionCapacity(256, 300), 512);
    // The shortfall of 488 rounds up to 512, which is added to the old 512.
    EXPECT_EQ(GrowPositionCapacity(512, 1000), 1024);
    EXPECT_EQ(GrowPositionCapacity(256, 255), 256);
    // A length equal to the capacity already counts as too long, so one entry behind the last
    // position stays available.
    EXPECT_EQ(GrowPositionCapacity(256, 256), 512);

    // An own buffer is the smallest multiple of 256 above the length.
    CTextLineTable t;
    struct
    {
        int length, capacity;
    } own[] = {{0, 256}, {255, 256}, {256, 512}, {300, 512}, {1000, 1024}};
    // The same table is used for each length, so an Allocate must also replace what the previous
    // one left.
    for (auto c : own)
    {
        ASSERT_TRUE(t.Allocate(1, c.length, FALSE));
        EXPECT_EQ(t.m_nCapacity, c.capacity) << c.length;
        EXPECT_FALSE(t.m_bShared);
    }

    // A shared table holds the program-wide buffer without owning it, and a
    // later own build gets a fresh buffer.
    ASSERT_TRUE(t.Allocate(2, 1000, TRUE));
    EXPECT_TRUE(t.m_bShared);
    // Only a lower bound can be tested, because the buffer belongs to the whole program and
    // another user may have grown it further.
    EXPECT_GE(GetSharedPositionCapacity(), 1001);
    EXPECT_EQ(t.m_nCapacity, GetSharedPositionCapacity());
    int* shared = t.m_pPositions;
    ASSERT_TRUE(t.Allocate(1, 10, FALSE));
    EXPECT_NE(t.m_pPositions, shared);
    EXPECT_EQ(t.GetLineCount(), 1);
}

TEST(TextLineTable, HeightsBaselinesAndGaps)
{
    CTextLineTable t;
    Fill(t, {{30, 10, 14, 3, 0, 2}, {40, 12, 16, 4, 0, -1}, {20, 8, 10, 2, 0, 5}},
         {10, 10, 10, 10, 10, 10, 10, 10, 10});
    // The last line's spacing never counts.
    EXPECT_EQ(t.GetTotalHeight(), 14 + 2 + 16 - 1 + 10);
    // 2 - 1; the 5 after the last line is left out.
    EXPECT_EQ(t.SumLineGaps(), 1);
    EXPECT_EQ(t.GetFirstAscent(), 10);
    // The advance runs from baseline to baseline: the 4 units below the first baseline, the gap of
    // 2 and the next ascent of 12 make 18.
    EXPECT_EQ(t.GetLineAdvance(0), 14 - 10 + 2 + 12);
    EXPECT_EQ(t.GetLineAdvance(1), 16 - 12 - 1 + 8);
    // No line follows the last one, so there is nothing to advance to.
    EXPECT_EQ(t.GetLineAdvance(2), 0);
    EXPECT_EQ(t.GetLineBaseline(0), 10);
    EXPECT_EQ(t.GetLineBaseline(2), 10 + 18 + 11);
    // Each of the two lines is counted together with the gap after it: 14 + 2 and 16 - 1.
    EXPECT_EQ(t.GetLinesHeight(2), 16 + 15);
    EXPECT_EQ(t.GetExtent(TRUE), CSize(40, 41));
    EXPECT_EQ(t.GetTotalPositions(), 9);

    int sum = 0, next = 0;
    t.SumPositions(1, 2, sum, next);
    EXPECT_EQ(sum, 20);
    EXPECT_EQ(next, 10);
}

TEST(TextLineTable, TrailingSpaceBeforeASoftBreakIsLeftOutOnRequest)
{
    CTextLineTable t;
    Fill(t, {{33, 10, 12, 3, 1, 0}, {20, 10, 12, 2, 0, 0}}, {12, 11, 10, 10, 10});
    EXPECT_EQ(t.GetLineWidth(0, TRUE), 33);
    // The line is marked as ending with a space, so its last position, 10 wide, is taken off 33.
    EXPECT_EQ(t.GetLineWidth(0, FALSE), 23);
    EXPECT_EQ(t.GetMaxLineWidth(FALSE), 23);
    EXPECT_EQ(t.GetMaxLineWidth(TRUE), 33);
    int widest = 0, sum = 0;
    t.GetWidthStats(widest, sum);
    EXPECT_EQ(widest, 12);
    // The trailing space is missing from the sum as well: 23 + 20, not 33 + 20.
    EXPECT_EQ(sum, 43);
}

TEST(TextLineTable, GapsAreSpreadOverTheLines)
{
    struct Case
    {
        // The amount is divided over the three gaps between four lines, and the last line gets
        // none. Of 7 the odd unit goes to the first gap, of -7 to the last one, and the gaps add
        // up to the amount in both cases.
        int amount;
        std::vector<int> gaps;
    } cases[] = {{7, {3, 2, 2, 0}}, {-7, {-2, -2, -3, 0}}, {0, {0, 0, 0, 0}}, {3, {1, 1, 1, 0}}};
    for (const Case& c : cases)
    {
        CTextLineTable t;
        // The gaps start at 4, so the results also show that SetLineGaps replaces old gaps and
        // doesn't add to them.
        Fill(t,
             {{0, 8, 10, 0, 0, 4}, {0, 8, 10, 0, 0, 4}, {0, 8, 10, 0, 0, 4}, {0, 8, 10, 0, 0, 0}},
             {});
        t.SetLineGaps(c.amount);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(t.GetLine(i).m_nSpacing, c.gaps[i]) << "amount " << c.amount << " line " << i;
    }

    CTextLineTable t;
    Fill(t, {{0, 8, 10, 0, 0, 0}, {0, 8, 10, 0, 0, 0}, {0, 8, 10, 0, 0, 0}}, {});
    t.FitTotalHeight(33);
    EXPECT_EQ(t.GetTotalHeight(), 33);
    // The gaps still hold the 3 units of the call before. They must go before the height can drop
    // from 33 to 27, which is 3 below the bare lines.
    t.FitTotalHeight(27);
    EXPECT_EQ(t.GetTotalHeight(), 27);
}

TEST(TextLineTable, ScalingCarriesRemaindersAlongALine)
{
    CTextLineTable t;
    Fill(t, {{3, 10, 12, 3, 0, 4}}, {1, 1, 1});
    // Widths scale by 3/2 and heights by 2/4. Each width of 1 becomes 1.5, and the lost half is
    // carried on: 1, then 2, then 1. The line's width is scaled by itself, so it may differ from
    // the sum of its positions.
    t.ScaleLines(CSize(2, 4), CSize(3, 2));
    EXPECT_EQ(t.m_pPositions[0], 1);
    EXPECT_EQ(t.m_pPositions[1], 2);
    EXPECT_EQ(t.m_pPositions[2], 1);
    EXPECT_EQ(t.GetLine(0).m_nHeight, 6);
    EXPECT_EQ(t.GetLine(0).m_nAscent, 5);
    EXPECT_EQ(t.GetLine(0).m_nWidth, 5); // MulDiv rounds 4.5 away from zero

    // A rotated table exchanges the axes.
    CTextLineTable r;
    Fill(r, {{10, 10, 10, 1, 0, 0}}, {10}, kTextRotUp);
    // Across the lines the horizontal factor 8/4 applies, so the height becomes 20; along the text
    // the vertical factor 1/2 makes the position 5.
    r.ScaleLines(CSize(4, 2), CSize(8, 1));
    EXPECT_EQ(r.GetLine(0).m_nHeight, 20);
    EXPECT_EQ(r.m_pPositions[0], 5);
}

TEST(TextLineTable, WrapWidthEstimate)
{
    CTextLineTable t;
    // One line of 10 characters, 100 wide and 10 high.
    Fill(t, {{100, 8, 10, 10, 0, 0}}, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    // A height of 40 has room for four lines of 10, and 100 divided by four is 25.
    EXPECT_EQ(t.EstimateWrapWidth(40), 25);
    EXPECT_EQ(t.EstimateWrapWidth(5), 100);    // at least one line
    EXPECT_EQ(t.EstimateWrapWidth(10000), 10); // never below the widest character

    CTextLineTable flat;
    Fill(flat, {{50, 0, 0, 2, 0, 0}, {30, 0, 0, 1, 0, 0}}, {25, 25, 30});
    EXPECT_EQ(flat.EstimateWrapWidth(100), 80); // zero line height divides nothing
}

TEST(TextPlacing, OriginForEveryAlignmentAndRotation)
{
    CTextLineTable t0, tUp, tDown;
    Fill(t0, {{40, 8, 10, 4, 0, 0}, {60, 8, 10, 6, 0, 0}}, std::vector<int>(10, 10));
    Fill(tUp, {{40, 8, 10, 4, 0, 0}, {60, 8, 10, 6, 0, 0}}, std::vector<int>(10, 10), kTextRotUp);
    Fill(tDown, {{40, 8, 10, 4, 0, 0}, {60, 8, 10, 6, 0, 0}}, std::vector<int>(10, 10),
         kTextRotDown);
    RECT box{100, 200, 301, 401}; // total height of the block: 20
    struct Case
    {
        const CTextLineTable* table;
        // The low digit places the text along its lines (4 start, 2 centre, 1 end), the high digit
        // places the block across them in the same way. With rotation the two directions swap
        // axes: upward text starts at the bottom edge, 401, and downward text stacks its lines
        // from the right edge, 301.
        WORD align;
        int x, y;
    } cases[] = {
        {&t0, 0x44, 100, 200},    {&t0, 0x22, 200, 290},    {&t0, 0x11, 301, 381},
        {&tUp, 0x44, 100, 401},   {&tUp, 0x22, 191, 300},   {&tUp, 0x11, 281, 200},
        {&tDown, 0x44, 301, 200}, {&tDown, 0x22, 211, 300}, {&tDown, 0x11, 120, 401},
    };
    for (const Case& c : cases)
    {
        int x = 0, y = 0;
        // The origin is the point the lines are aligned to, not the block's corner, so end-aligned
        // unrotated text gets the right edge, 301, whatever its line widths are.
        CalcTextOrigin(*c.table, box, c.align, x, y);
        EXPECT_EQ(x, c.x) << "rotation " << c.table->GetRotation() << " align " << c.align;
        EXPECT_EQ(y, c.y) << "rotation " << c.table->GetRotation() << " align " << c.align;
    }
}

TEST(TextPlacing, LineOriginsAndRectangles)
{
    CTextLineTable t;
    Fill(t, {{101, 8, 10, 1, 0, 0}, {60, 9, 12, 1, 0, 0}}, {101, 60});
    int x = 0, y = 0;
    CalcLineOrigin(0, 0, 0, t, 0x02, x, y);
    EXPECT_EQ(x, -50); // a 101-unit line centred at 0
    EXPECT_EQ(y, 8);
    CalcLineOrigin(0, 0, 1, t, 0x01, x, y);
    EXPECT_EQ(x, -60);
    // The first baseline is at 8; below it come the remaining 2 units of that line and the ascent
    // of 9.
    EXPECT_EQ(y, 8 + 2 + 9);

    RECT box{0, 0, 200, 100};
    RECT r;
    // The block is as wide as its widest line, 101, centred on 100, and as high as both lines
    // together, 10 + 12.
    CalcTextBlockRect(t, box, 0x42, 0, r);
    EXPECT_EQ(r.left, 100 - 50);
    EXPECT_EQ(r.right, 100 - 50 + 101);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 22);
    CalcTextLineRect(1, t, box, 0x41, r);
    EXPECT_EQ(r.left, 140);
    EXPECT_EQ(r.right, 200);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 22);

    CTextLineTable chars;
    Fill(chars, {{30, 8, 10, 3, 0, 0}}, {5, 10, 15});
    // The character at index 2 starts after the widths 5 and 10 and is 15 wide itself.
    CalcCharRect(0, 2, chars, box, 0x44, r);
    EXPECT_EQ(r.left, 15);
    EXPECT_EQ(r.right, 30);
}
