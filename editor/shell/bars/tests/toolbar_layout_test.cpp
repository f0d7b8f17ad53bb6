// The toolbar layout rules: the command table's images, refused edits,
// separators kept tidy after removals, and the style pickers put beside the
// collapse button and taken away again.
#include "editor/shell/bars/zarn_toolbar.h"

#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/ui/resources/sys_colors.h"

#include <gtest/gtest.h>

namespace
{

// Stores the ids as they stand, without the checks that InsertCommand makes, so a case can start
// from any order, even one ending in a separator. A 0 in the list is a separator.
CToolbarLayout Make(std::vector<int> ids)
{
    CToolbarLayout l;
    l.m_ids = std::move(ids);
    return l;
}

} // namespace

TEST(ToolbarLayout, TheTableGivesEachCommandItsFirstImageAndTheDefaultsUseKnownCommands)
{
    // Ids are looked up by value: the images do not follow the order of the ids, and an id that
    // the table lacks gives -1.
    EXPECT_EQ(ImageIndexOfCommand(57600), 0);
    EXPECT_EQ(ImageIndexOfCommand(33072), 14);
    EXPECT_EQ(ImageIndexOfCommand(33073), 43);
    EXPECT_EQ(ImageIndexOfCommand(36561), 58);
    EXPECT_EQ(ImageIndexOfCommand(33195), 101);
    EXPECT_EQ(ImageIndexOfCommand(12345), -1);
    // A separator's 0 has no image of its own, so it is passed over.
    for (const auto* def : {&DefaultStdToolbarLayout(), &DefaultPropertyBarLayout()})
        for (int id : *def)
            if (id != 0)
            {
                EXPECT_GE(ImageIndexOfCommand((UINT)id), 0) << id;
            }
    EXPECT_EQ(DefaultStdToolbarLayout().size(), 32u);
    EXPECT_EQ(DefaultPropertyBarLayout().size(), 27u);
}

TEST(ToolbarLayout, InsertionsThatWouldDuplicateOverfillOrDoubleSeparatorsAreRefused)
{
    CToolbarLayout l = Make({57600, 0, 57601});
    EXPECT_FALSE(l.InsertCommand(57601, 0)) << "already on the toolbar";
    // Success without a change: the final list below still holds 57601 once.
    EXPECT_TRUE(l.InsertCommand(57601, 2)) << "the position already holds it";
    // Positions run from 0 to the count. With three items, 4 is past the end, while 3 appends.
    EXPECT_FALSE(l.InsertCommand(57603, 4));
    EXPECT_FALSE(l.InsertCommand(57603, -1));
    EXPECT_TRUE(l.InsertCommand(57603, 3));
    EXPECT_FALSE(l.InsertSeparator(0));
    EXPECT_FALSE(l.InsertSeparator(2)) << "after a separator";
    // Position 3 now lies between 57601 and 57603, so the new separator has a button on both
    // sides.
    EXPECT_TRUE(l.InsertSeparator(3));
    EXPECT_EQ(l.m_ids, (std::vector<int>{57600, 0, 57601, 0, 57603}));

    std::vector<int> many(120, 0);
    for (int i = 0; i < 120; ++i)
        many[(size_t)i] = 40000 + i;
    // A list longer than the limit is cut to its first 100 items, and a negative count below gives
    // an empty layout.
    l.Assign(many.data(), 120);
    EXPECT_EQ(l.Count(), 100);
    EXPECT_FALSE(l.InsertCommand(57600, 0)) << "full";
    EXPECT_FALSE(l.InsertSeparator(1)) << "full";
    l.Assign(many.data(), -4);
    EXPECT_EQ(l.Count(), 0);
}

TEST(ToolbarLayout, RemovingAButtonLeavesNoLeadingTrailingOrDoubledSeparator)
{
    // adjust is a position kept by the caller that must follow the removal. In the first case
    // button 2 and one separator go from before position 4, so it becomes 2. In the last, the
    // items removed do not lie before position 1, so it stays.
    struct Case
    {
        std::vector<int> before;
        UINT remove;
        std::vector<int> after;
        int adjust, adjusted;
    };
    const Case cases[] = {
        {{1, 0, 2, 0, 3}, 2, {1, 0, 3}, 4, 2},
        {{1, 0, 2}, 2, {1}, 0, 0},
        {{1, 0, 2}, 1, {2}, 2, 0},
        {{1, 0, 2, 0}, 2, {1}, 1, 1},
    };
    for (const Case& c : cases)
    {
        CToolbarLayout l = Make(c.before);
        int adjust = c.adjust;
        EXPECT_TRUE(l.RemoveCommand(c.remove, &adjust));
        EXPECT_EQ(l.m_ids, c.after) << c.remove;
        EXPECT_EQ(adjust, c.adjusted) << c.remove;
    }
    CToolbarLayout l = Make({1, 0, 2});
    EXPECT_FALSE(l.RemoveCommand(9));
    // The 0 of a separator is not accepted as a command here; separators have their own call.
    EXPECT_FALSE(l.RemoveCommand(0));
    // The position is that of the item after the separator: 2 takes away the 0 at index 1.
    EXPECT_TRUE(l.RemoveSeparator(2));
    EXPECT_EQ(l.m_ids, (std::vector<int>{1, 2}));
    EXPECT_FALSE(l.RemoveSeparator(1));
}

TEST(ToolbarLayout, StylePickersGoBesideTheCollapseButtonAndComeAwayAgain)
{
    CToolbarLayout l;
    l.Assign(DefaultPropertyBarLayout().data(), (int)DefaultPropertyBarLayout().size());
    EXPECT_TRUE(l.AddStylePickers());
    // The default bar begins with the collapse button 36561. Each picker comes in with one
    // separator, six items in all, so ten items reach just past the first old button, 32775.
    const std::vector<int> head(l.m_ids.begin(), l.m_ids.begin() + 10);
    EXPECT_EQ(head, (std::vector<int>{36561, 0, 36567, 0, 36565, 0, 36566, 0, 32775, 0}));
    EXPECT_FALSE(l.AddStylePickers()) << "already there";
    EXPECT_TRUE(l.RemoveStylePickers());
    EXPECT_EQ(l.m_ids, DefaultPropertyBarLayout());
    EXPECT_FALSE(l.RemoveStylePickers());

    // With the collapse button last, all three pickers are added as well.
    CToolbarLayout last = Make({57600, 0, 36561});
    // Here each separator goes in before its picker, so the list does not end in one.
    EXPECT_TRUE(last.AddStylePickers());
    EXPECT_EQ(last.m_ids, (std::vector<int>{57600, 0, 36561, 0, 36567, 0, 36565, 0, 36566}));
    EXPECT_TRUE(last.RemoveStylePickers());
    EXPECT_EQ(last.m_ids, (std::vector<int>{57600, 0, 36561}));
}

TEST(ToolbarCaret, IsDarkOnTheButtonFaceAndGoesWhenDrawnAgain)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    Canvas c(40, 40, face);
    // The pixels before drawing, to be compared after the second call has undone the first.
    const std::vector<uint32_t> before = c.Pixels();
    // Right and bottom are exclusive: columns 10 and 11, rows 5 to 29.
    const RECT caret = {10, 5, 12, 30};
    DrawInsertCaret(c.dc, caret);
    // The bar's two columns, the strokes three pixels beyond them, nothing
    // further out.
    for (const POINT pt :
         {POINT{10, 15}, POINT{11, 15}, POINT{7, 5}, POINT{14, 5}, POINT{7, 29}, POINT{14, 29}})
        EXPECT_EQ(c.At(pt.x, pt.y), RGB(0, 0, 0)) << pt.x << "," << pt.y;
    for (const POINT pt : {POINT{6, 5}, POINT{15, 5}, POINT{12, 15}, POINT{9, 15}, POINT{10, 30}})
        EXPECT_EQ(c.At(pt.x, pt.y), face) << pt.x << "," << pt.y;
    DrawInsertCaret(c.dc, caret);
    EXPECT_EQ(c.Pixels(), before);
}
