// Selecting what belongs together (groups, connector chains through
// junctions), rubber bands, the selection queries, hit tests from the
// front and the rectangle of a set of objects.
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
// Adds builders for groups, junctions and connector lines to the document fixture, so that each
// test can lay out its diagram in a few lines with known coordinates.
class SelectionTest : public CFakeDocFixture
{
protected:
    // The members join the group before the document takes it over and gives it an identifier.
    CGroup* Group(std::initializer_list<CDiagramObject*> members)
    {
        auto* pGroup = new CGroup;
        for (CDiagramObject* pObj : members)
            pGroup->AddObject(pObj);
        doc->AddGroupWithNewId(pGroup);
        return pGroup;
    }
    // A junction figure at a point, joined by the connectors attached later.
    CFigure* Junction(int x, int y) { return AddFig(x - 4, y - 4, x + 4, y + 4, SYM_JUNCTION); }
    // Sets both ends to the centres of the figures by hand, so the hit tests know where the line
    // runs.
    CConnector* Line(CFigure* pA, CFigure* pB)
    {
        CConnector* pCon = AddCon(pA, pB);
        pCon->m_ptEnd1 = pA->GetCenter();
        pCon->m_ptEnd2 = pB->GetCenter();
        return pCon;
    }
    // Asks both the object's own flag and the selection list, which have to agree. A false result
    // means that at least one of the two says no.
    bool Selected(CDiagramObject* pObj)
    {
        return pObj->IsSelected() && doc->m_pSelList->Contains(pObj);
    }

    CFakeDocServices services;
};

TEST_F(SelectionTest, ClickOnGroupedFigureSelectsEveryMemberAndTheGroup)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(200, 0, 300, 100);
    CFigure* pC = AddFig(400, 0, 500, 100);
    CGroup* pGroup = Group({pA, pB});

    // The second argument is the selection mode: these tests use 1 for a first click, 2 to add to
    // the selection and 3 to toggle.
    doc->SelectFigure(pA, 1, FALSE, FALSE);
    EXPECT_TRUE(Selected(pA));
    EXPECT_TRUE(Selected(pB));
    EXPECT_FALSE(Selected(pC));
    EXPECT_TRUE(pGroup->IsSelected());
    // The group carries a selected flag of its own but is not counted, so two figures give 2.
    EXPECT_EQ(doc->GetSelectedCount(), 2);
    // The move set is ready for a drag at once.
    EXPECT_TRUE(pA->m_bInMoveSet && pB->m_bInMoveSet);
    EXPECT_FALSE(pC->m_bInMoveSet);

    // Toggling the member again deselects the whole group.
    doc->SelectFigure(pB, 3, FALSE, FALSE);
    EXPECT_EQ(doc->GetSelectedCount(), 0);
    EXPECT_FALSE(pGroup->IsSelected());
}

TEST_F(SelectionTest, OneConnectorOfAChainSelectsTheChainThroughItsJunctions)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pJ1 = Junction(200, 50);
    CFigure* pJ2 = Junction(300, 50);
    CFigure* pB = AddFig(400, 0, 500, 100);
    CConnector* pC1 = Line(pA, pJ1);
    CConnector* pC2 = Line(pJ1, pJ2);
    CConnector* pC3 = Line(pJ2, pB);
    // The chain runs A, J1, J2, B, with two connectors meeting at each junction. The selection
    // passes through a junction only if it counts as pass-through, so this is checked first.
    ASSERT_TRUE(pJ1->IsPassThroughJunction() && pJ2->IsPassThroughJunction());

    // Starting from a connector takes the three connectors but leaves the junctions between them
    // unselected.
    doc->SelectConnector(pC1, 1, FALSE, FALSE);
    for (CConnector* pCon : {pC1, pC2, pC3})
        EXPECT_TRUE(Selected(pCon)) << pCon->GetId();
    for (CFigure* pFig : {pA, pJ1, pJ2, pB})
        EXPECT_FALSE(Selected(pFig)) << pFig->GetId();

    // Clicking a junction selects the chain with its junctions.
    doc->SelectFigure(pJ2, 1, FALSE, FALSE);
    // Three connectors and two junctions make 5; the figures at the ends, A and B, stay out.
    EXPECT_EQ(doc->GetSelectedCount(), 5);
    EXPECT_EQ(doc->CountSelectedCons(3, 1), 3);
}

TEST_F(SelectionTest, RubberBandSelectsWholeObjectsAndOnlyWholeGroups)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pC = AddFig(0, 200, 100, 300);
    CGroup* pGroup = Group({pA, pB});

    // Put in order, the band covers x from -50 to 250 and y from -50 to 350. It encloses A and C,
    // but B starts at x = 300, and because B is left out its group mate A is dropped as well.
    doc->SelectObjsInRect(CRect(250, 350, -50, -50), 1); // corners in any order
    EXPECT_TRUE(Selected(pC));
    EXPECT_FALSE(Selected(pA));
    EXPECT_FALSE(Selected(pB));
    EXPECT_FALSE(pGroup->IsSelected());

    // Now both members fit inside, so the group is selected. C lies at y 200 to 300, below the
    // band, and mode 1 does not keep it from the earlier selection.
    doc->SelectObjsInRect(CRect(-50, -50, 450, 150), 1);
    EXPECT_TRUE(Selected(pA));
    EXPECT_TRUE(Selected(pB));
    EXPECT_TRUE(pGroup->IsSelected());
    EXPECT_FALSE(Selected(pC));
}

TEST_F(SelectionTest, GroupModeTwoPrefersAnUngroupedFigureToANewerGroupedOne)
{
    CFigure* pFree = AddFig(0, 0, 100, 100);
    CFigure* pG1 = AddFig(200, 0, 300, 100);
    CFigure* pG2 = AddFig(400, 0, 500, 100);
    Group({pG1, pG2});
    doc->SelectFigure(pFree, 1, FALSE, FALSE);
    // Adds G1 and with it G2, so the selection holds three figures and the newest is a grouped
    // one. The next line makes sure of that, since the queries below would otherwise prove
    // nothing.
    doc->SelectFigure(pG1, 2, FALSE, FALSE);
    ASSERT_EQ(doc->GetFirstSelectedFig()->IsGrouped(), true);

    // Starts at a value no count can have, so a query that left it alone would show.
    int nCount = -1;
    // The second argument is the group mode. Mode 2 counts all three figures yet returns the
    // ungrouped one, mode 0 leaves grouped figures out of the count too, and mode 1 returns the
    // newest whatever it is.
    EXPECT_EQ(doc->GetSelectedFig(0, 2, &nCount), pFree);
    EXPECT_EQ(nCount, 3);
    EXPECT_EQ(doc->GetSelectedFig(0, 0, &nCount), pFree);
    EXPECT_EQ(nCount, 1);
    EXPECT_TRUE(doc->GetSelectedFig(0, 1)->IsGrouped());
    // Filter 3 asks for no figure at all.
    EXPECT_EQ(doc->GetSelectedFig(3, 1), nullptr);

    // Applying to groups without asking makes mode 2 take the newest.
    ZarnSettings().PromptForApplyToGroups = 0;
    ZarnSettings().ApplyToGroups = 1;
    EXPECT_TRUE(doc->GetSelectedFig(0, 2)->IsGrouped());
    // A group counts once among the movable units.
    EXPECT_EQ(doc->CountMovableSelForAlign(), 2);
}

TEST_F(SelectionTest, SelectingASelectedFigureAgainOnlyMakesItTheNewest)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(200, 0, 300, 100);
    doc->SelectFigure(pA, 1, FALSE, FALSE);
    doc->SelectFigure(pB, 2, FALSE, FALSE);
    doc->SelectFigure(pA, 2, FALSE, FALSE);
    // The list runs from oldest to newest. Selecting A again moves it behind B without entering it
    // twice, so the count stays at 2.
    EXPECT_EQ(Ids(*doc->m_pSelList), (std::vector<int>{pB->GetId(), pA->GetId()}));
    EXPECT_EQ(doc->GetSelectedFigCount(), 2);

    EXPECT_GT(doc->DeselectAll(), -1);
    EXPECT_EQ(doc->GetSelectedCount(), 0);
    EXPECT_EQ(doc->DeselectAll(), 0);
}

TEST_F(SelectionTest, HitTestsFindTheFrontObject)
{
    CFigure* pBack = AddFig(0, 0, 100, 100);
    CFigure* pFront = AddFig(50, 50, 150, 150);
    CFigure* pFar = AddFig(400, 0, 500, 100);
    CConnector* pCon = Line(pFront, pFar);

    // The point (75, 75) lies in both squares, which share the area from 50 to 100, so the
    // stacking order decides.
    EXPECT_EQ(doc->FindFigAt(75, 75, 0, FALSE, FALSE, nullptr, -1, FALSE, FALSE), pFront);
    // The sixth argument names a figure to pass over, which uncovers the one behind it.
    EXPECT_EQ(doc->FindFigAt(75, 75, 0, FALSE, FALSE, pFront, -1, FALSE, FALSE), pBack);
    pFront->m_bDrag = TRUE;
    // With the fourth argument TRUE, figures whose m_bDrag is set are skipped, so a dragged figure
    // does not hide what lies under it.
    EXPECT_EQ(doc->FindFigAt(75, 75, 0, TRUE, FALSE, nullptr, -1, FALSE, FALSE), pBack);
    pFront->m_bDrag = FALSE;
    EXPECT_EQ(doc->FindFigAt(300, 300, 0, FALSE, FALSE, nullptr, -1, FALSE, FALSE), nullptr);

    const CPoint mid = pCon->GetMidPoint();
    EXPECT_EQ(doc->FindConAt(mid.x, mid.y, 4, FALSE, nullptr), pCon);
    EXPECT_EQ(doc->FindObjAt(mid.x, mid.y, 4, FALSE, -1, FALSE, FALSE, nullptr, FALSE), pCon);
    // The point is 30 units off the line, far more than the tolerance of 4 used above: this search
    // takes no tolerance.
    EXPECT_EQ(doc->FindNearestCon(mid.x, mid.y + 30), pCon);
}

TEST_F(SelectionTest, ObjectSetRectangleCoversTheObjectsAndStaysEmptyWithoutThem)
{
    EXPECT_TRUE(doc->GetObjSetRect(0, 1, 0, nullptr, FALSE).IsRectEmpty());
    CFigure* pA = AddFig(0, 0, 100, 100);
    AddFig(200, 300, 300, 400);
    // The union runs from the top left of the first figure to the bottom right of the second.
    EXPECT_EQ(doc->GetObjSetRect(0, 0, 0, nullptr, FALSE), CRect(0, 0, 300, 400));
    // Draw modes 1 and 2 add one unit around a rectangle with an area.
    CRect drawn = doc->GetObjSetRect(0, 1, 0, nullptr, FALSE);
    EXPECT_LT(drawn.left, 0);
    EXPECT_GT(drawn.bottom, 400);
    // Mode 1 takes the selection only.
    doc->SelectFigure(pA, 1, FALSE, FALSE);
    EXPECT_EQ(doc->GetObjSetRect(1, 0, 0, nullptr, FALSE), CRect(0, 0, 100, 100));
}
TEST_F(SelectionTest, ConnectorEndsBelongToTheFigureAtTheirReferencePoint)
{
    CFigure* pF = AddFig(0, 0, 100, 100);
    CConnector* pCon = AddCon(pF, nullptr);
    // End 1 sits at the centre of pF, (50, 50), and end 2 hangs free at (400, 50).
    pCon->m_ptEnd1 = pF->GetCenter();
    pCon->m_ptEnd2 = CPoint(400, 50);
    struct Case
    {
        CPoint pt;
        CDiagramObject* pWant;
    };
    // With a tolerance of 4, (52, 50) is at the attached end and yields the figure, while (398,
    // 52) is at the free end and yields the connector. (250, 50) is on the line between them, and
    // (250, 200) is 150 units away from it.
    for (const Case& c : {Case{CPoint(52, 50), pF}, Case{CPoint(398, 52), pCon},
                          Case{CPoint(250, 50), pCon}, Case{CPoint(250, 200), nullptr}})
    {
        SCOPED_TRACE(c.pt.x);
        CPoint hit(-1, -1);
        EXPECT_EQ(doc->FindObjAt(c.pt.x, c.pt.y, 4, FALSE, -1, FALSE, FALSE, &hit, TRUE), c.pWant);
    }
    CFigure* pFig = nullptr;
    CConnector* pAt = nullptr;
    // Three units from the attached end still counts as a hit; the figure and the connector come
    // back through the two reference arguments.
    EXPECT_EQ(doc->FindConEndAt(53, 50, 4, pFig, pAt), 1);
    EXPECT_EQ(pFig, pF);
    EXPECT_EQ(pAt, pCon);
    EXPECT_EQ(doc->FindConEndAt(398, 50, 4, pFig, pAt), 0); // a free end has no figure
}
} // namespace
