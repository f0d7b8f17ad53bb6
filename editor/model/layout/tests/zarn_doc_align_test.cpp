// Align, Space Evenly and Center on Page over the selection: which unit is
// the reference, what moves as one unit, what never moves, the spacing
// arithmetic with and without the grid, and the undo steps they make.
#include "editor/model/connectors/connector.h"
#include "editor/model/layout/doc_arrange.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
class AlignTest : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
        m_pOldEngine = SetUndoEngine(&engine);
    }
    void TearDown() override { SetUndoEngine(m_pOldEngine); }

    void Select(std::initializer_list<CDiagramObject*> objs)
    {
        doc->ClearSelection(FALSE);
        for (CDiagramObject* pObj : objs)
            doc->AddObjToSel(pObj, 2, FALSE);
        doc->PrepareSelectionMove();
    }
    CGroup* Group(std::initializer_list<CDiagramObject*> members)
    {
        auto* pGroup = new CGroup;
        for (CDiagramObject* pObj : members)
            pGroup->AddObject(pObj);
        doc->AddGroupWithNewId(pGroup);
        return pGroup;
    }
    // A free connector between two points.
    CConnector* FreeLine(CPoint a, CPoint b)
    {
        CConnector* pCon = AddCon(nullptr, nullptr);
        pCon->m_ptEnd1 = a;
        pCon->m_ptEnd2 = b;
        return pCon;
    }
    int Count(const char* what) const
    {
        return (int)std::count(engine.calls.begin(), engine.calls.end(), std::string(what));
    }

    CFakeDocServices services;
    CFakeUndoEngine engine;
    IUndoEngine* m_pOldEngine = nullptr;
};

TEST_F(AlignTest, EachAlignTakesTheKeyOfTheNewestSelectedUnit)
{
    struct Case
    {
        int nAlign;
        CRect a, b; // where the two older figures end up
    };
    // The reference C spans 100..200 across and 300..350 down.
    const Case cases[] = {
        {0, {100, 0, 140, 20}, {100, 500, 180, 560}}, {1, {130, 0, 170, 20}, {110, 500, 190, 560}},
        {2, {160, 0, 200, 20}, {120, 500, 200, 560}}, {3, {0, 300, 40, 320}, {400, 300, 480, 360}},
        {4, {0, 315, 40, 335}, {400, 295, 480, 355}}, {5, {0, 330, 40, 350}, {400, 290, 480, 350}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nAlign);
        doc.reset(CZarnDoc::CreateObject());
        doc->m_bAlignToGrid = FALSE;
        CFigure* pA = AddFig(0, 0, 40, 20);
        CFigure* pB = AddFig(400, 500, 480, 560);
        CFigure* pC = AddFig(100, 300, 200, 350);
        Select({pA, pB, pC});
        engine.calls.clear();
        EXPECT_GT(AlignSelection(*doc, c.nAlign), 0);
        EXPECT_EQ(pC->GetBounds(), CRect(100, 300, 200, 350));
        EXPECT_EQ(pA->GetBounds(), c.a);
        EXPECT_EQ(pB->GetBounds(), c.b);
        EXPECT_EQ(engine.calls.front(), "begin " + std::to_string(UDMAC_ALIGN));
        EXPECT_EQ(engine.calls.back(), "end");
    }
}

TEST_F(AlignTest, AFigureAlreadyOnTheMiddleOfTheReferenceStays)
{
    CFigure* pA = AddFig(50, 0, 60, 5);
    CFigure* pRef = AddFig(0, 0, 40, 5);
    Select({pA, pRef});
    engine.calls.clear();
    EXPECT_EQ(AlignSelection(*doc, 4), 0);
    EXPECT_EQ(pA->GetBounds(), CRect(50, 0, 60, 5));
    EXPECT_EQ(Count("log UDOC_FIGDIM"), 0);
}

TEST_F(AlignTest, GroupsMoveOnceAttachedConnectorsNeverAndConnectorLabelsFollowTheirConnector)
{
    // A group of two selected members, an attached connector, a free
    // connector with a selected label, and the reference.
    CFigure* pG1 = AddFig(0, 0, 20, 20);
    CFigure* pG2 = AddFig(30, 100, 50, 120);
    Group({pG1, pG2});
    CFigure* pEndA = AddFig(0, 400, 20, 420);
    CFigure* pEndB = AddFig(200, 400, 220, 420);
    CConnector* pAttached = AddCon(pEndA, pEndB);
    pAttached->m_ptEnd1 = CPoint(10, 410);
    pAttached->m_ptEnd2 = CPoint(210, 410);
    CConnector* pFree = FreeLine(CPoint(0, 600), CPoint(100, 600));
    CFigure* pLabel = AddFig(40, 590, 60, 610);
    pLabel->m_bLabel = TRUE;
    ASSERT_NE(doc->AddConLabelStaple(pFree, CPoint(50, 600), pLabel, CPoint(50, 600)), nullptr);
    CFigure* pRef = AddFig(500, 800, 600, 900);

    Select({pG1, pG2, pAttached, pFree, pLabel, pRef});
    ASSERT_EQ(doc->CountMovableSelForAlign(), 3); // the group, the free connector, the reference
    EXPECT_GT(AlignSelection(*doc, 0), 0);
    // The group moved by 500 as one unit.
    EXPECT_EQ(pG1->GetBounds(), CRect(500, 0, 520, 20));
    EXPECT_EQ(pG2->GetBounds(), CRect(530, 100, 550, 120));
    // The attached connector stayed; the free one moved, its label with it.
    EXPECT_EQ(pAttached->m_ptEnd1, CPoint(10, 410));
    EXPECT_EQ(pFree->m_ptEnd1, CPoint(500, 600));
    EXPECT_NEAR(pLabel->GetCenter().x, 550, 2); // the staple keeps its place in 255ths
}

TEST_F(AlignTest, SpaceEvenlyPlacesTheUnitsByTheirKeys)
{
    struct Case
    {
        const char* name;
        bool bGrid;
        int nSpace;
        std::vector<CRect> before, after;
    };
    const Case cases[] = {
        // Centres 0, 10 and 50: the middle one goes to 25, the outer ones stay.
        {"centres",
         false,
         1,
         {{-10, 0, 10, 20}, {0, 100, 20, 120}, {40, 200, 60, 220}},
         {{-10, 0, 10, 20}, {15, 100, 35, 120}, {40, 200, 60, 220}}},
        // Spacing: the leftmost stays and every gap is (170 - 60 - 0) / 2 = 55.
        {"spacing",
         false,
         4,
         {{0, 0, 10, 10}, {20, 0, 40, 10}, {140, 0, 170, 10}},
         {{0, 0, 10, 10}, {65, 0, 85, 10}, {140, 0, 170, 10}}},
        // Left edges 3, 18 and 44 on a grid of 10: 0, 20 and 40.
        {"grid lefts",
         true,
         2,
         {{3, 0, 13, 10}, {18, 100, 28, 110}, {44, 200, 54, 210}},
         {{0, 0, 10, 10}, {20, 100, 30, 110}, {40, 200, 50, 210}}},
        // Down by tops: 0, 30 and 100 become 0, 50 and 100.
        {"tops",
         false,
         6,
         {{0, 100, 10, 110}, {50, 0, 60, 10}, {100, 30, 110, 40}},
         {{0, 100, 10, 110}, {50, 0, 60, 10}, {100, 50, 110, 60}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doc.reset(CZarnDoc::CreateObject());
        doc->m_bAlignToGrid = c.bGrid;
        doc->m_nSnapX = doc->m_nSnapY = 10;
        std::vector<CFigure*> figs;
        for (const CRect& rc : c.before)
            figs.push_back(AddFig(rc.left, rc.top, rc.right, rc.bottom));
        Select({figs[0], figs[1], figs[2]});
        engine.calls.clear();
        if (c.nSpace <= 4)
            SpaceEvenly(*doc, c.nSpace, 0);
        else
            SpaceEvenly(*doc, 0, c.nSpace);
        for (size_t i = 0; i < figs.size(); ++i)
            EXPECT_EQ(figs[i]->GetBounds(), c.after[i]) << i;
        EXPECT_EQ(engine.calls.front(), "begin " + std::to_string(UDMAC_SPACEEVEN));
    }
}

TEST_F(AlignTest, SpaceEvenlyNeedsThreeUnitsAndAValue)
{
    CFigure* pA = AddFig(0, 0, 10, 10);
    CFigure* pB = AddFig(15, 0, 25, 10);
    CFigure* pC = AddFig(100, 0, 110, 10);
    Group({pA, pB});
    Select({pA, pB, pC});
    EXPECT_EQ(SpaceEvenly(*doc, 1, 0), 0); // a group and one figure are two units
    Select({pC});
    engine.calls.clear();
    EXPECT_EQ(SpaceEvenly(*doc, 9, 3), 0); // neither value is one of the commands'
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(AlignTest, CenterOnPageMovesOnlyAlongTheAskedAxesAndRecordsNothingWhenCentred)
{
    CRect page;
    doc->GetPosterRect(page);
    ASSERT_FALSE(page.IsRectEmpty());
    const CPoint pc((page.left + page.right) / 2, (page.top + page.bottom) / 2);
    CFigure* pA = AddFig(0, 0, 100, 50);
    Select({pA});
    CenterOnPage(*doc, 0);
    EXPECT_EQ(pA->GetBounds().top, 0);
    EXPECT_NEAR(pA->GetCenter().x, pc.x, 1);
    CenterOnPage(*doc, 2);
    EXPECT_NEAR(pA->GetCenter().y, pc.y, 1);
    const CRect centred = pA->GetBounds();

    engine.calls.clear();
    EXPECT_EQ(CenterOnPage(*doc, 2), 0);
    EXPECT_EQ(pA->GetBounds(), centred);
    EXPECT_EQ(Count("log UDOC_FIGDIM"), 0);

    // On a grid the offset is a whole number of steps.
    doc->m_bAlignToGrid = TRUE;
    doc->m_nSnapX = doc->m_nSnapY = 25;
    pA->SetRect(CRect(3, 7, 103, 57));
    CenterOnPage(*doc, 1);
    EXPECT_EQ(pA->GetBounds().left, 3);
    EXPECT_EQ((pA->GetBounds().top - 7) % 25, 0);
}
} // namespace
