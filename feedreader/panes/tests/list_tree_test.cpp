/*
 * Drives the list tree control by calling its input handlers directly and reading its state back,
 * with no window created. TestList fixes the geometry and records what the control reports through
 * its hooks, and TextOrder is its sort rule. Build returns the items in the order they appear on
 * screen, so while everything is expanded an item's index in that vector is also its visible row.
 * Several tests check the same bookkeeping after a change: the top item matches the top index, and
 * the selected count matches the flags on the items. Each test makes its own list, so they can run
 * in any order.
 */
#include "feedreader/panes/list_tree_ctrl.h"

#include <gtest/gtest.h>

using namespace ListTree;

namespace
{

// Orders items by the text of the cell whose id is the sort column.
struct TextOrder
{
    // The column is used as the key into an item's cells, and an item without that cell compares
    // as empty text.
    TextOrder(int column, int direction) : m_column(column), m_direction(direction) {}
    bool operator()(const ItemPtr& a, const ItemPtr& b) const
    {
        int c = a->cells[m_column].text.compare(b->cells[m_column].text);
        // Descending order tests for greater instead of negating less. Equal texts are then before
        // each other in neither direction, as the sort requires, and a stable sort keeps their
        // order.
        return m_direction > 0 ? c < 0 : c > 0;
    }
    int m_column, m_direction;
};

// A list of fixed geometry that records its hooks and its scroll requests.
class TestList : public CListTreeCtrl<TestList, TextOrder, 3>
{
public:
    // The client area is 170 pixels high: 20 for the header and 150 for ten rows. The columns are
    // static because the list keeps a pointer to them. Their ids are 1 and 2 but their positions 0
    // and 1, and with widths of 120 and 100 the last one ends at 220.
    TestList()
    {
        m_client = CRect(0, 0, 300, 20 + 10 * 15); // header and ten rows of 15
        static const ColumnDef columns[] = {{1, -1, 120, 0, true, "Title"},
                                            {2, -1, 100, 0, true, "Date"}};
        m_columns = columns;
        m_columnCount = 2;
        InsertColumn(0, columns[0]);
        InsertColumn(1, columns[1]);
    }
    // Carries the scroll request out at once and counts the line steps. Tests that call OnVScroll
    // themselves bypass the counters.
    void SendVScroll(int code, int thumb)
    {
        if (code == SB_LINEDOWN) ++lineDowns;
        if (code == SB_LINEUP) ++lineUps;
        OnVScroll(code, thumb);
    }
    void OnItemKeyDown(int vk, ItemPtr item) override { keys.emplace_back(vk, item); }
    void OnFocusChanged(ItemPtr item) override { focusReports.push_back(item); }
    void OnBeginDrag(ItemPtr item) override { drags.push_back(item); }

    // Fills cell 0 alone, so the second column stays empty. A null parent makes a top-level
    // section.
    ItemPtr Add(ItemPtr parent, const std::string& title, bool fullRow = false)
    {
        std::map<int, Cell> cells;
        cells[0].text = title;
        return InsertItem(parent, cells, fullRow);
    }
    // Sections of rows, all expanded.
    std::vector<ItemPtr> Build(int sections, int rows)
    {
        // Section s is at index s * (rows + 1): with two sections of three rows they are at 0 and
        // 4. Calling Build again adds to the items already there.
        std::vector<ItemPtr> made;
        for (int s = 0; s < sections; ++s)
        {
            ItemPtr section = Add(nullptr, "section " + std::to_string(s), true);
            made.push_back(section);
            for (int r = 0; r < rows; ++r)
                made.push_back(Add(section, "row " + std::to_string(s) + "." + std::to_string(r)));
            // Sets the flag directly instead of calling Expand, which is why the scroll bar is
            // updated once after the loop.
            section->expanded = true;
        }
        UpdateVScrollBar();
        return made;
    }
    // Counts the flags afresh, hidden rows included, as a check on m_selectedCount. It looks at
    // sections and their direct children, no deeper.
    int CountSelected() const
    {
        int count = 0;
        for (const ItemPtr& root : m_roots)
        {
            count += root->selected;
            for (const ItemPtr& child : root->children)
                count += child->selected;
        }
        return count;
    }

    int lineDowns = 0, lineUps = 0;
    std::vector<std::pair<int, ItemPtr>> keys;
    std::vector<ItemPtr> focusReports, drags;
};

// A y inside the given row, counted from the top of the page and not of the list. Row 2 covers 50
// to 64, and this gives 55.
int RowY(int row)
{
    return 20 + row * 15 + 5;
}

} // namespace

TEST(ListTreeModel, VisibleNavigationFollowsExpansion)
{
    TestList list;
    auto items = list.Build(2, 3); // s0 r r r s1 r r r
    EXPECT_EQ(list.GetVisibleCount(nullptr), 8);
    EXPECT_EQ(list.GetNextVisible(items[3]), items[4]);
    EXPECT_EQ(list.GetPrevVisible(items[4]), items[3]);
    EXPECT_EQ(list.GetLastVisible(nullptr), items[7]);
    // Collapsing the first section hides three of the eight rows. The second section moves up to
    // index 1 and its first row, items[5], to index 2, while the hidden items[2] has no index.
    list.Collapse(items[0]);
    EXPECT_EQ(list.GetVisibleCount(nullptr), 5);
    EXPECT_EQ(list.GetNextVisible(items[0]), items[4]);
    EXPECT_EQ(list.GetPrevVisible(items[4]), items[0]);
    EXPECT_EQ(list.GetVisibleIndex(items[5]), 2);
    EXPECT_EQ(list.GetVisibleIndex(items[2]), -1);
    EXPECT_EQ(list.GetVisibleItem(2), items[5]);
}

TEST(ListTreeModel, EmptyItemOperationsReturnFalseAndEmptyTreeIgnoresInput)
{
    TestList list;
    EXPECT_FALSE(list.SelectItem(nullptr, true));
    EXPECT_FALSE(list.Expand(nullptr));
    EXPECT_FALSE(list.Collapse(nullptr));
    EXPECT_FALSE(list.Toggle(nullptr));
    EXPECT_FALSE(list.DeleteItem(nullptr));
    EXPECT_FALSE(list.EnsureVisible(nullptr));
    HitInfo info;
    EXPECT_FALSE(list.HitTest(10, 30, info));
    list.SelectAll();
    list.OnKeyDown(VK_HOME, false, false);
    list.OnKeyDown(VK_END, false, false);
    EXPECT_EQ(list.m_selectedCount, 0);
    EXPECT_EQ(list.m_focusItem, nullptr);
    // An empty list still reports one row per page, and a null item has index 0, unlike a hidden
    // one, which has -1.
    EXPECT_EQ(list.GetRowsPerPage(), 1);
    EXPECT_EQ(list.GetVisibleIndex(nullptr), 0);
}

// A single press on a leaf row does the whole step: focus and selection go to the section, and the
// section closes.
TEST(ListTreeKeys, LeftOnChildMovesFocusAndSelectionToCollapsedParent)
{
    TestList list;
    auto items = list.Build(2, 3);
    list.SetFocusItem(items[2], false);
    list.SelectItem(items[2], true);
    list.OnKeyDown(VK_LEFT, false, false);
    EXPECT_EQ(list.m_focusItem, items[0]);
    EXPECT_TRUE(items[0]->selected);
    EXPECT_FALSE(items[2]->selected);
    EXPECT_FALSE(items[0]->expanded);
    EXPECT_EQ(list.m_selectedCount, 1);
}

// The page moves by ten rows, from top index 0 to 10, and the selection lands on the first row of
// the new page, not on its last.
TEST(ListTreeKeys, PageDownSelectsAndFocusesTheNewTopRow)
{
    TestList list;
    auto items = list.Build(3, 10); // 33 rows, 10 per page
    list.SetFocusItem(items[0], false);
    list.SelectItem(items[0], true);
    list.OnKeyDown(VK_NEXT, false, false);
    EXPECT_EQ(list.m_topIndex, 10);
    EXPECT_EQ(list.m_topItem, list.GetVisibleItem(10));
    EXPECT_EQ(list.m_focusItem, list.m_topItem);
    EXPECT_TRUE(list.m_topItem->selected);
    EXPECT_EQ(list.m_selectedCount, 1);
}

TEST(ListTreeKeys, OnlyLeftRightPlusAndMinusPassTheFocusItemToTheHook)
{
    TestList list;
    auto items = list.Build(2, 3);
    for (int vk :
         {VK_DOWN, VK_LEFT, VK_UP, VK_RIGHT, VK_ADD, VK_SUBTRACT, VK_RETURN, VK_HOME, (int)'A'})
    {
        list.keys.clear();
        list.SetFocusItem(items[1], false);
        // Left moves the focus to the section, yet the hook must still get the row that had it
        // when the key went down, so that row is noted first.
        ItemPtr before = list.m_focusItem;
        list.OnKeyDown(vk, false, false);
        ASSERT_EQ(list.keys.size(), 1u);
        bool passes = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_ADD || vk == VK_SUBTRACT;
        EXPECT_EQ(list.keys[0].second, passes ? before : nullptr) << vk;
        // Left has closed the section; it is reopened so that the next key starts from a visible
        // row.
        items[0]->expanded = true;
    }
}

TEST(ListTreeKeys, CtrlASelectsOnlyVisibleRowsAndKeepsCollapsedState)
{
    TestList list;
    auto items = list.Build(2, 3);
    // Leaves two rows hidden in the closed section, items[5] selected and items[6] not, to show
    // that neither selecting all nor clearing reaches them.
    list.SelectItem(items[5], true);
    list.SelectItem(items[6], true);
    list.Collapse(items[4]);
    list.SelectItem(items[6], false);
    list.OnKeyDown('A', true, false);
    EXPECT_TRUE(items[0]->selected && items[1]->selected && items[3]->selected &&
                items[4]->selected);
    EXPECT_TRUE(items[5]->selected);  // hidden, kept
    EXPECT_FALSE(items[6]->selected); // hidden, kept
    // Six are selected here: the five visible rows and the hidden items[5].
    EXPECT_EQ(list.m_selectedCount, list.CountSelected());
    list.ClearSelection(nullptr);
    EXPECT_TRUE(items[5]->selected); // hidden rows keep their selection
    EXPECT_EQ(list.m_selectedCount, 1);
}

TEST(ListTreeScrolling, EnsureVisibleBelowThePageSendsTheLineDownsItCounts)
{
    TestList list;
    list.Build(3, 10);
    int p = list.GetRowsPerPage();
    ASSERT_EQ(p, 10);
    int c = 14, t = 0;
    list.EnsureVisible(list.GetVisibleItem(c));
    // For row 14 with the top at 0 and ten rows a page this is 14 - 0 - 10 + 2 = 6 steps. The page
    // then shows rows 6 to 15, so the wanted row is the last but one.
    EXPECT_EQ(list.lineDowns, c - t - p + 2);
    EXPECT_EQ(list.m_topIndex, c - t - p + 2);
    EXPECT_EQ(list.m_topItem, list.GetVisibleItem(list.m_topIndex));
    // Far below: a jump that puts the row last on the page.
    list.lineDowns = 0;
    list.EnsureVisible(list.GetVisibleItem(32));
    EXPECT_EQ(list.lineDowns, 0);
    // 32 - 10 + 1 = 23, so the page shows rows 23 to 32, reached without a line step.
    EXPECT_EQ(list.m_topIndex, 32 - p + 1);
    // Just above: line-ups.
    list.EnsureVisible(list.GetVisibleItem(list.m_topIndex - 3));
    // The top was 23 and row 20 is wanted, which takes three steps up.
    EXPECT_EQ(list.lineUps, 3);
}

TEST(ListTreeScrolling, RowsPerPageCountsPartRowsAndAveragesShortLists)
{
    TestList list;
    list.Build(1, 2); // 3 rows of 15 in 150 pixels: average 15
    EXPECT_EQ(list.GetRowsPerPage(), 10);
    list.m_client.bottom = 20 + 100; // 6 full rows and a part row
    // Adds eleven rows to the three above, enough to fill the page. Six rows take 90 of the 100
    // pixels and the part row makes seven.
    list.Build(1, 10);
    EXPECT_EQ(list.GetRowsPerPage(), 7);
}

// The cases run in order on one list of twelve rows, each from where the last one ended. Page down
// goes from 1 to 11, the last row. The thumb value 0x10003 is cut to its low 16 bits, 3. The end
// of scrolling changes nothing, and page up from 3 stops at 0.
TEST(ListTreeScrolling, VerticalScrollClampsAndKeepsTopItemAtTopIndex)
{
    TestList list;
    list.Build(2, 5);
    struct Case
    {
        int code, thumb, expected;
    } cases[] = {{SB_LINEUP, 0, 0},           {SB_LINEDOWN, 0, 1},  {SB_PAGEDOWN, 0, 11},
                 {SB_THUMBTRACK, 0x10003, 3}, {SB_ENDSCROLL, 0, 3}, {SB_PAGEUP, 0, 0}};
    for (const Case& test : cases)
    {
        list.OnVScroll(test.code, test.thumb);
        EXPECT_EQ(list.m_topIndex, test.expected) << test.code;
        EXPECT_EQ(list.m_topItem, list.GetVisibleItem(list.m_topIndex));
    }
}

TEST(ListTreeScrolling, ScrollingRightStopsAtTheLastColumnsRightEdge)
{
    TestList list;
    list.m_client.right = 150; // columns end at 220
    list.UpdateHScrollBar();
    EXPECT_TRUE(list.m_hasHScroll);
    // A line step is 30 pixels, so ten would reach 300; the position stops at 220 - 150 = 70, and
    // one step back gives 40.
    for (int i = 0; i < 10; ++i)
        list.OnHScroll(SB_LINERIGHT, 0);
    EXPECT_EQ(list.m_hscrollPos, 70);
    list.OnHScroll(SB_LINELEFT, 0);
    EXPECT_EQ(list.m_hscrollPos, 40);
    // Now both columns fit, so the bar goes and the position returns to 0; otherwise the columns
    // would stay shifted with no bar to bring them back.
    list.m_client.right = 400;
    list.UpdateHScrollBar();
    EXPECT_FALSE(list.m_hasHScroll);
    EXPECT_EQ(list.m_hscrollPos, 0);
}

TEST(ListTreeMouse, DoubleClickOnTheExpandButtonTogglesTwice)
{
    TestList list;
    auto items = list.Build(2, 3);
    list.Collapse(items[0]);
    HitInfo info;
    ASSERT_TRUE(list.HitTest(5, RowY(0), info)); // full-row button at x 0..16
    EXPECT_TRUE(info.onButton);
    EXPECT_EQ(info.column, 0);
    // A double click arrives as a press followed by the double-click call. Both toggle, so the
    // section opens and closes again.
    list.OnButtonDown(5, RowY(0), 0, true);
    EXPECT_TRUE(items[0]->expanded);
    list.OnButtonDblClk(5, RowY(0));
    EXPECT_FALSE(items[0]->expanded);
    list.OnButtonDown(5, RowY(0), 0, false); // the right button never toggles
    EXPECT_FALSE(items[0]->expanded);
}

TEST(ListTreeMouse, ShiftExtendsFromFocusAndCtrlDeselects)
{
    TestList list;
    auto items = list.Build(2, 3);
    // The plain click selects row 6, and the Ctrl click adds row 1 and moves the focus there. The
    // Shift click then selects from 1 to 3 without clearing row 6.
    list.OnButtonDown(50, RowY(6), 0, true);
    list.OnButtonDown(50, RowY(1), MK_CONTROL, true);
    list.OnButtonDown(50, RowY(3), MK_SHIFT, true); // from the focus row 1 to 3
    for (int row : {1, 2, 3, 6})
        EXPECT_TRUE(list.GetVisibleItem(row)->selected) << row;
    EXPECT_EQ(list.m_focusItem, list.GetVisibleItem(3));
    list.OnButtonDown(50, RowY(2), MK_CONTROL, true);
    EXPECT_FALSE(list.GetVisibleItem(2)->selected);
    // Rows 1, 3 and 6 remain after row 2 was taken out.
    EXPECT_EQ(list.m_selectedCount, 3);
    EXPECT_EQ(list.m_selectedCount, list.CountSelected());
    list.OnButtonDown(50, RowY(5), 0, true); // a plain click clears the rest
    EXPECT_EQ(list.m_selectedCount, 1);
}

TEST(ListTreeMouse, DragStartsBeyondFourPixelsWithTheItemWhereTheButtonWentDown)
{
    TestList list;
    auto items = list.Build(1, 3);
    list.OnButtonDown(50, RowY(2), 0, true);
    // Exactly four pixels away on both axes is still a click.
    list.OnMouseMove(54, RowY(2) + 4, MK_LBUTTON);
    EXPECT_TRUE(list.drags.empty());
    // This point is over row 3, but the drag must carry the row that was pressed, items[2].
    list.OnMouseMove(50, RowY(2) + 20, MK_LBUTTON);
    ASSERT_EQ(list.drags.size(), 1u);
    EXPECT_EQ(list.drags[0], items[2]);
}

// A full-row section adds no indent for its children, but an ordinary row does. One level is 20
// pixels, which moves the button from x 3 to x 23.
TEST(ListTreeGeometry, FullRowParentsDoNotIndentAndEmptyTextAddsNoHeight)
{
    TestList list;
    auto items = list.Build(1, 2);
    ItemPtr grandChild = list.Add(items[1], "deep");
    EXPECT_EQ(list.GetIndentLevel(items[1]), 0);
    EXPECT_EQ(list.GetIndentLevel(grandChild), 1);
    items[1]->expanded = true;
    // The hint gives the row an expand button although it has no children yet.
    grandChild->hasChildrenHint = true;
    // Rows: section, row 0 (button at x 3, no indent), deep (button at x 23).
    struct Case
    {
        int x, row;
        bool onButton;
    } cases[] = {{5, 1, true}, {25, 1, false}, {5, 2, false}, {25, 2, true}};
    for (const Case& test : cases)
    {
        HitInfo info;
        ASSERT_TRUE(list.HitTest(test.x, RowY(test.row), info));
        EXPECT_EQ(info.onButton, test.onButton) << test.x << "," << test.row;
    }
    // The measurer returns 40 whatever the text, so the result shows when it is used: the row
    // grows from 15 to 55 pixels just while text display is on and the item has a text.
    list.m_measureParagraph = [](const Item&, int) { return 40; };
    list.m_showText = true;
    EXPECT_EQ(list.GetRowHeight(items[2]), 15);
    items[2]->text = "a paragraph";
    EXPECT_EQ(list.GetRowHeight(items[2]), 55);
    list.m_showText = false;
    EXPECT_EQ(list.GetRowHeight(items[2]), 15);
}

TEST(ListTreeGeometry, HitTestFindsLeafIconsAndCellImages)
{
    TestList list;
    auto items = list.Build(1, 2);
    list.m_leafIconCount = 2;
    list.m_showLeafIcons = true;
    list.m_hasCellImages = true;
    list.SetItemImage(items[1], 1, 4);
    HitInfo info;
    ASSERT_TRUE(list.HitTest(5, RowY(1), info)); // leaf icon at x 3
    EXPECT_TRUE(info.onStateIcon);
    EXPECT_FALSE(info.onButton);
    ASSERT_TRUE(list.HitTest(125, RowY(1), info)); // column 1 image at x 123
    EXPECT_EQ(info.column, 1);
    EXPECT_TRUE(info.onImage);
    // Scrolled by 20, the image moves left to x 103, so the same point is now past it.
    list.m_hscrollPos = 20;
    ASSERT_TRUE(list.HitTest(125, RowY(1), info));
    EXPECT_FALSE(info.onImage);
}

TEST(ListTreeModel, DeletingMovesFocusAndKeepsCountsAndTopItem)
{
    TestList list;
    auto items = list.Build(3, 10);
    // Puts the top row inside the section that is about to be deleted, so the list has to find a
    // new top item.
    list.OnVScroll(SB_THUMBPOSITION, 12);
    list.SelectItem(items[12], true);
    list.SelectItem(items[13], true);
    list.SetFocusItem(items[13], false);
    // Cleared so that the one report expected below can come from the deletion alone.
    list.focusReports.clear();
    list.DeleteItem(items[11]); // the second section, holding the focus
    // Both selected rows went with their section, and the focus moves to the section after it.
    EXPECT_EQ(list.m_selectedCount, 0);
    EXPECT_EQ(list.m_focusItem, items[22]);
    ASSERT_EQ(list.focusReports.size(), 1u);
    EXPECT_EQ(list.focusReports[0], items[22]);
    EXPECT_EQ(list.m_topItem, list.GetVisibleItem(list.m_topIndex));
    EXPECT_EQ(items[0]->nextSibling, items[22]);
    EXPECT_EQ(items[22]->prevSibling, items[0]);
    // The vector shares ownership of the items, so a deleted row stays readable for whoever still
    // holds it.
    EXPECT_EQ(items[13]->cells[0].text, "row 1.1"); // still valid for holders
    list.DeleteAllItems(true);
    EXPECT_EQ(list.m_topItem, nullptr);
    EXPECT_EQ(list.GetVisibleCount(nullptr), 0);
}

TEST(ListTreeModel, SortIsStablePerSectionAndFlipsOnSecondHeaderClick)
{
    TestList list;
    ItemPtr a = list.Add(nullptr, "b", true), b = list.Add(nullptr, "a", true);
    for (const char* t : {"y", "x", "y", "z"})
        list.Add(a, t);
    a->expanded = true;
    ItemPtr firstY = a->children[0], secondY = a->children[2];
    list.m_sortable = true;
    list.OnHeaderItemClick(0);
    // The header item at position 0 sets the sort column to that column's id, 1.
    ASSERT_EQ(list.m_sortColumn, 1);
    // Column id 1 has no cell in these items, so every key is equal: order kept.
    EXPECT_EQ(a->children[0], firstY);
    // Cell 0 holds the titles, so from here on TextOrder compares real text.
    list.m_sortColumn = 0;
    list.SortChildren();
    std::string order;
    // Walks the sibling links instead of the vector, which shows that sorting relinks the rows as
    // well as moving them.
    for (ItemPtr at = a->children.front(); at; at = at->nextSibling)
        order += at->cells[0].text;
    EXPECT_EQ(order, "xyyz");
    EXPECT_EQ(a->children[1], firstY);
    EXPECT_EQ(a->children[2], secondY);
    EXPECT_EQ(a->children[3]->siblingIndex, 3);
    EXPECT_EQ(list.m_roots[0], a); // top level keeps its order
    EXPECT_EQ(list.m_roots[1], b);
    list.m_sortDirection = -1;
    list.SortChildren();
    EXPECT_EQ(a->children[0]->cells[0].text, "z");
    // The order is now z, y, y, x, and the earlier y still comes first: reversing the direction
    // does not reverse equal rows.
    EXPECT_EQ(a->children[1], firstY);
}

TEST(ListTreeColumns, ColumnPositionSkipsHiddenColumns)
{
    TestList list;
    static const CColumnHeader::ColumnDef columns[] = {
        {10, -1, 50, 0, true, "A"}, {11, 3, 50, 0, false, "B"}, {12, 5, 50, 0, true, "C"}};
    list.m_columns = columns;
    list.m_columnCount = 3;
    // Column 11 is hidden and takes no place, so 12 is at position 1 and not 2. A hidden or
    // unknown id gives -1.
    EXPECT_EQ(list.GetColumnPosition(12), 1);
    EXPECT_EQ(list.GetColumnPosition(11), -1);
    EXPECT_EQ(list.GetColumnPosition(99), -1);
    EXPECT_EQ(list.GetColumnImage(12), 5);
    EXPECT_EQ(list.GetColumnImage(99), -1);
}

TEST(ListTreeGeometry, StripesOnOddChildRowsOnlyAndLeafIconsBySiblingParity)
{
    TestList list;
    auto items = list.Build(2, 3);
    list.m_showLeafIcons = true;
    list.m_leafIconCount = 2;
    // Stripes follow an item's index among its siblings. The rows of a section have 0, 1 and 2, so
    // just the middle one is striped, and selecting it takes the stripe away.
    EXPECT_FALSE(list.IsStripedRow(items[4])); // the second section: odd, but top level
    EXPECT_FALSE(list.IsStripedRow(items[1]));
    EXPECT_TRUE(list.IsStripedRow(items[2]));
    EXPECT_FALSE(list.IsStripedRow(items[3]));
    // Even sibling indexes get icon 1 and odd ones icon 0. The alternation needs both icons, so
    // with a count of 1 there is none.
    EXPECT_EQ(list.GetLeafIcon(items[1]), 1);
    EXPECT_EQ(list.GetLeafIcon(items[2]), 0);
    EXPECT_EQ(list.GetLeafIcon(items[3]), 1);
    EXPECT_EQ(list.GetLeafIcon(items[0]), -1); // a section shows its button
    list.SelectItem(items[2], true);
    EXPECT_FALSE(list.IsStripedRow(items[2]));
    list.m_leafIconCount = 1;
    EXPECT_EQ(list.GetLeafIcon(items[2]), -1);
}

TEST(ListTreeScrolling, PendingRowsAreMadeAsReachedAndTheBarsThumbReachesPastSixteenBits)
{
    // A section of 70,000 rows, made by the owner 1,000 at a time.
    TestList list;
    ItemPtr section = list.Add(nullptr, "section", true);
    section->expanded = true;
    const int rows = 70000;
    section->pendingChildren = rows;
    int loads = 0;
    // Stands for the owner of the rows. It makes up to 1,000 of them, or all that are left when
    // asked, and lowers the pending count by as many. The names go on from the rows already made,
    // so a row's number equals its index in the section.
    list.m_loadChildren = [&list, &loads](const ItemPtr& item, bool all)
    {
        ++loads;
        int made = (int)item->children.size();
        int count = all ? item->pendingChildren : std::min(1000, item->pendingChildren);
        for (int i = 0; i < count; ++i)
            list.Add(item, "row " + std::to_string(made + i));
        item->pendingChildren -= count;
    };
    list.UpdateVScrollBar();
    // Pending rows count as visible before they exist, so the bar has its full range from the
    // start.
    EXPECT_EQ(list.GetVisibleCount(nullptr), rows + 1);
    EXPECT_EQ(list.m_vscroll.nMax, rows + 1);
    // A page for the bar's rows per page, no more.
    EXPECT_LE(section->children.size(), 1000u);

    // The window's bar reports the whole position; a direct request keeps
    // only its low 16 bits.
    list.HandleScroll(true, SB_THUMBTRACK, 69990);
    EXPECT_EQ(list.m_topIndex, 69990);
    ASSERT_TRUE(list.m_topItem);
    // The section itself is visible row 0, so index 69990 is the row numbered one less.
    EXPECT_EQ(list.m_topItem->cells[0].text, "row 69989");
    EXPECT_EQ(list.GetVisibleIndex(list.m_topItem), 69990);
    EXPECT_EQ(section->pendingChildren, 0);
    // 70,000 rows at 1,000 a time: the jump near the end had to have every batch made.
    EXPECT_EQ(loads, 70);
    list.OnVScroll(SB_THUMBTRACK, 0x10003);
    EXPECT_EQ(list.m_topIndex, 3);
    EXPECT_EQ(list.m_topItem->cells[0].text, "row 2");

    // Pending rows that the owner does not make end the walk instead of
    // holding it.
    TestList stuck;
    ItemPtr other = stuck.Add(nullptr, "section", true);
    other->expanded = true;
    other->pendingChildren = 5;
    // This list has no m_loadChildren. The walk finds nothing made and sets the pending count to
    // 0, so later walks do not wait for these rows again.
    EXPECT_EQ(stuck.GetNextVisible(other), nullptr);
    EXPECT_EQ(other->pendingChildren, 0);
    EXPECT_EQ(stuck.GetLastVisible(nullptr), other);
}
