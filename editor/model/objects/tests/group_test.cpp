// CGroup and CGroupList: members by identifier, copies, bounds, handles,
// resize rectangles and the list's renumbering and linking.
#include "editor/model/objects/figure.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/model/objects/group.h"
#include "editor/model/document/zarn_doc.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Lists the members from the head of the group. The identifier is read from the node and not from
// its object, so members that are not linked to a figure are listed too.
std::vector<int> MemberIds(const CGroup& g)
{
    std::vector<int> ids;
    for (POSITION pos = g.GetFirstMemberPos(); pos;)
        ids.push_back(g.GetNextMemberNode(pos)->m_nId);
    return ids;
}

class GroupTest : public testing::Test
{
protected:
    // The identifier is set before the figure joins the document, so the tests can name members by
    // fixed numbers.
    CFigure* Fig(int id, int l, int t, int r, int b)
    {
        auto* pFig = new CFigure(&doc);
        pFig->SetId(id);
        pFig->m_rcBounds.SetRect(l, t, r, b);
        doc.AppendFig(pFig);
        return pFig;
    }
    CZarnDoc doc;
};
} // namespace

TEST_F(GroupTest, MembersAreKeptByIdentifierNewestFirst)
{
    CGroup g;
    CFigure* a = Fig(1, 0, 0, 10, 10);
    CFigure* b = Fig(2, 20, 0, 30, 10);
    b->SetSelected();
    // A member needs an identifier or an object; with neither, nothing is added.
    EXPECT_FALSE(g.AddMember(-1, nullptr));
    EXPECT_FALSE(g.AddObject(nullptr));
    EXPECT_TRUE(g.AddObject(a));
    EXPECT_FALSE(g.IsSelected());
    EXPECT_TRUE(g.AddObject(b));
    EXPECT_TRUE(g.IsSelected()) << "a selected member selects the group";
    EXPECT_EQ(a->m_pGroup, &g);
    // New members go in at the head, so 2 comes before 1.
    EXPECT_EQ(MemberIds(g), (std::vector<int>{2, 1}));
    EXPECT_TRUE(g.HasMemberId(1));
    EXPECT_TRUE(g.RemoveMember(a));
    EXPECT_FALSE(g.RemoveMember(a));
    EXPECT_EQ(g.GetMemberCount(), 1);
}

TEST_F(GroupTest, CopiesAddNodeByNodeSoTheOrderIsReversedAndOffsetsSkipMinusOne)
{
    CGroup g;
    g.SetId(4);
    g.AddMember(1, nullptr);
    g.AddMember(2, nullptr);
    g.AddMember(3, nullptr);
    g.m_bCascadeMark = TRUE;
    g.m_nVisited = 1;
    EXPECT_EQ(MemberIds(g), (std::vector<int>{3, 2, 1}));
    // The copy reads 3, 2, 1 from the head and puts each in at its own head, which leaves 1, 2, 3.
    CGroup copy(g);
    EXPECT_EQ(copy.GetId(), 4);
    EXPECT_EQ(MemberIds(copy), (std::vector<int>{1, 2, 3}));
    CGroup assigned;
    assigned.Assign(g);
    EXPECT_EQ(MemberIds(assigned), (std::vector<int>{1, 2, 3}));
    // The cascade mark and visit count belong to a pass in progress and do not travel with the
    // members.
    EXPECT_FALSE(assigned.IsCascadeMarked());
    EXPECT_EQ(assigned.m_nVisited, 0);

    CGroup unnumbered;
    unnumbered.AddMember(7, nullptr);
    // The second offset moves member 7 to 17. The group's own identifier is -1, meaning
    // unnumbered, and stays so.
    unnumbered.OffsetIds(100, 10);
    EXPECT_EQ(unnumbered.GetId(), -1);
    EXPECT_EQ(MemberIds(unnumbered), (std::vector<int>{17}));
}

TEST_F(GroupTest, BoundsHandlesAndRectangleTests)
{
    CGroup g;
    CRect b;
    g.GetBounds(b);
    EXPECT_TRUE(b.IsRectEmpty());
    g.AddObject(Fig(1, 0, 0, 40, 20));
    g.AddObject(Fig(2, 60, 30, 100, 80));
    g.GetBounds(b);
    EXPECT_EQ(b, CRect(0, 0, 100, 80));
    // Handles are numbered 1 to 9 by rows from the top left. 5 would be the centre, (50, 40), but
    // there is no handle there and the answer is (0, 0).
    EXPECT_EQ(g.GetHandlePoint(2), CPoint(50, 0));
    EXPECT_EQ(g.GetHandlePoint(9), CPoint(100, 80));
    EXPECT_EQ(g.GetHandlePoint(5), CPoint(0, 0));

    EXPECT_TRUE(g.IsInRect(CRect(-1, -1, 101, 81)));
    EXPECT_FALSE(g.IsInRect(CRect(-1, -1, 100, 81))) << "touching the right edge is outside";
    EXPECT_FALSE(g.IsInRect(CRect(-1, -1, 101, 80))) << "touching the bottom edge is outside";

    struct Case
    {
        CPoint pt;
        int nHandle;
    };
    // Each point that hits lies at most 2 units from its handle along either axis; the centre hits
    // none and gives 0.
    for (const Case& c :
         {Case{{0, 0}, 1}, Case{{1, 78}, 7}, Case{{99, 0}, 3}, Case{{98, 79}, 9}, Case{{0, 40}, 4},
          Case{{99, 40}, 6}, Case{{50, 1}, 2}, Case{{50, 79}, 8}, Case{{50, 40}, 0}})
        EXPECT_EQ(g.HitTestHandle(c.pt, 6), c.nHandle) << c.pt.x << "," << c.pt.y;
    // With a size of 6 the bounds reach 2 units outward but not 5.
    EXPECT_TRUE(g.HitTestBounds(CPoint(-2, -2), 6));
    EXPECT_FALSE(g.HitTestBounds(CPoint(-5, 40), 6));
}

TEST_F(GroupTest, ResizeRectangleKeepsTheAspectAndTheOppositeSide)
{
    CGroup g;
    g.AddObject(Fig(1, 0, 0, 100, 50));
    CRect r;
    // Top centre dragged up by 10: bottom kept, wider to keep 2:1, centred.
    g.CalcResizeRect(r, 2, 0, -10, CSize(0, 0));
    EXPECT_EQ(r, CRect(-10, -10, 110, 50));
    // Dragged down: the covering size is the old one, so it shrinks inside.
    g.CalcResizeRect(r, 2, 0, 10, CSize(0, 0));
    EXPECT_EQ(r, CRect(10, 10, 90, 50));
    // Bottom-right corner keeps the top-left corner.
    g.CalcResizeRect(r, 9, 100, 0, CSize(0, 0));
    EXPECT_EQ(r, CRect(0, 0, 200, 100));
    // Top-left corner keeps the bottom-right corner; the minimum holds.
    g.CalcResizeRect(r, 1, 99, 49, CSize(20, 10));
    EXPECT_EQ(r, CRect(80, 40, 100, 50));
    // Middle left keeps the right edge, centred vertically.
    g.CalcResizeRect(r, 4, -100, 0, CSize(0, 0));
    EXPECT_EQ(r, CRect(-100, -25, 100, 75));
    EXPECT_EQ(g.GetMinResizeSize(), CSize(64, 64)) << "no member with text boxes";
}

TEST_F(GroupTest, ListFindsRenumbersAndLinksTheOuterGroupLast)
{
    CGroupList list;
    CFigure* a = Fig(1, 0, 0, 10, 10);
    Fig(2, 20, 0, 30, 10);
    auto* inner = new CGroup;
    inner->SetId(3);
    inner->AddMember(1, nullptr);
    inner->AddMember(2, nullptr);
    auto* outer = new CGroup;
    outer->SetId(9);
    outer->AddMember(1, nullptr);
    outer->AddMember(5, nullptr);
    list.AddTail(inner);
    list.AddTail(outer);
    EXPECT_EQ(list.FindById(9), outer);
    EXPECT_EQ(list.FindById(4), nullptr);

    // Groups are linked in list order and figure 1 is in both, so the later group overwrites the
    // link set by the earlier one.
    list.LinkMembers(doc.m_pObjList);
    EXPECT_EQ(a->m_pGroup, outer);
    EXPECT_EQ(MemberIds(*outer), (std::vector<int>{-1, 1}))
        << "an unknown member becomes an empty node";

    int counter = 10;
    // Identifier 3 is below the limit of 5 and is kept; 9 takes the counter's 10, and the counter
    // moves on to 11.
    list.Renumber(counter, 5);
    EXPECT_EQ(inner->GetId(), 3);
    EXPECT_EQ(outer->GetId(), 10);
    EXPECT_EQ(counter, 11);
    list.DeleteAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(GroupTest, MinimumResizeKeepsTheSmallestTextFourUnitsHigh)
{
    CFakeFigTables tables;
    CFakeSymbol box;
    // A text box is what makes the minimum depend on the text instead of the fixed 64 by 64.
    box.textBoxes.push_back(RECT{0, 0, 2048, 2048});
    tables.symbols[3] = box;
    CGroup g;
    CFigure* pText = Fig(1, 0, 0, 200, 100);
    pText->m_attribs.m_nSymbol = 3;
    pText->m_attribs.m_font.m_lf.lfHeight = -40;
    pText->SetTexts("\\fs16 small\\fs80 large", "");
    g.AddObject(pText);
    // This figure has no text but widens the bounds to 400, so the minimum width is 200; the text
    // figure alone would give 100.
    g.AddObject(Fig(2, 200, 0, 400, 100));
    // The smallest text is 8 units high; at half the bounds (400 x 100) it
    // would be 4.
    EXPECT_EQ(g.GetMinResizeSize(), CSize(200, 50));
}
