// The Arrange commands over the stacking order, and moving the selection:
// undo steps, locks along fixed connectors, containers taking their
// contents along.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Behaviour bit that the container test ORs into m_dwBehavior[0] by hand, so that a plain figure
// takes its contents along when it moves.
constexpr DWORD kContainerBehavior = 0x20000000;

// Puts a recording undo engine in place around the fixture's document, so a test can check both
// where objects end up and which undo calls were made on the way.
class OrderMoveTest : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE; // moves land where they are sent
        // SetUndoEngine hands back the engine it replaces. TearDown must restore that one, because
        // the fake is a member of the fixture and goes away with it.
        m_pOldEngine = SetUndoEngine(&engine);
    }
    void TearDown() override { SetUndoEngine(m_pOldEngine); }

    void Select(std::initializer_list<CDiagramObject*> objs)
    {
        // Clearing first makes the selection hold exactly objs, added in the order given.
        doc->ClearSelection(FALSE);
        for (CDiagramObject* pObj : objs)
            doc->AddObjToSel(pObj, 2, FALSE);
    }
    // Leaves the begin and end calls and drops the records between them, so a test can check the
    // bracket of a step without depending on how records are named.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        for (const std::string& call : engine.calls)
            if (call.rfind("log", 0) != 0) steps.push_back(call);
        return steps;
    }

    CFakeDocServices services;
    CFakeUndoEngine engine;
    IUndoEngine* m_pOldEngine = nullptr;
};

TEST_F(OrderMoveTest, FrontAndBackKeepTheOrderOfTheSelection)
{
    struct Case
    {
        bool bFront;
        std::vector<int> order; // 0..4 stand for A..E
    };
    // The list runs from back to front. With B and D selected out of A B C D E, Front gives A C E
    // B D and Back gives B D A C E: the selected pair keeps its own order, and so do the other
    // three.
    for (const Case& c : {Case{true, {0, 2, 4, 1, 3}}, Case{false, {1, 3, 0, 2, 4}}})
    {
        SCOPED_TRACE(c.bFront ? "Front" : "Back");
        // A fresh document for each round, as the case before has already reordered its figures.
        doc.reset(CZarnDoc::CreateObject());
        std::vector<CFigure*> figs;
        for (int i = 0; i < 5; ++i)
            figs.push_back(AddFig(i * 200, 0, i * 200 + 100, 100));
        Select({figs[1], figs[3]});
        c.bFront ? doc->OnFront() : doc->OnBack();
        std::vector<int> want;
        for (int i : c.order)
            want.push_back(figs[i]->GetId());
        EXPECT_EQ(Ids(*doc->m_pObjList), want);
    }
}

TEST_F(OrderMoveTest, FrontOnePassesAnOverlappingGroupWhole)
{
    CFigure* pX = AddFig(0, 0, 100, 100);
    CFigure* pG1 = AddFig(50, 50, 150, 150);  // overlaps X
    CFigure* pY = AddFig(1000, 0, 1100, 100); // overlaps nothing
    CFigure* pG2 = AddFig(400, 50, 500, 150); // in the group, away from X
    auto* pGroup = new CGroup;
    pGroup->AddObject(pG1);
    pGroup->AddObject(pG2);
    doc->AddGroupWithNewId(pGroup);

    Select({pX});
    // The order starts as X, G1, Y, G2. X overlaps G1, but stopping just in front of it would put
    // X between two members of the group, so it goes on past G2 and passes Y on the way.
    doc->OnFrontOne();
    EXPECT_EQ(Ids(*doc->m_pObjList),
              (std::vector<int>{pG1->GetId(), pY->GetId(), pG2->GetId(), pX->GetId()}));

    // Nothing overlaps in front any more: no change.
    doc->OnFrontOne();
    EXPECT_EQ(doc->m_pObjList->GetTailObj(), pX);
    // Back One passes the group the same way.
    doc->OnBackOne();
    EXPECT_EQ(doc->m_pObjList->GetHeadObj(), pX);

    // With two objects selected nothing moves, yet a step is stored.
    engine.calls.clear();
    // Replaces the selection of X alone. The step recorded below is a begin and an end with no
    // record between them.
    Select({pX, pY});
    std::vector<int> before = Ids(*doc->m_pObjList);
    doc->OnFrontOne();
    EXPECT_EQ(Ids(*doc->m_pObjList), before);
    EXPECT_EQ(engine.calls,
              (std::vector<std::string>{"begin " + std::to_string(UDMAC_FRONTNXT), "end"}));
}

TEST_F(OrderMoveTest, MoveWritesOneStepAndNoneForAZeroOffset)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    Select({pA});
    // Builds the move set that MoveSelection works on, so it has to follow the selection. The
    // recorded calls are cleared afterwards, which leaves the creation of the figure out of the
    // counts.
    doc->PrepareSelectionMove();
    engine.calls.clear();

    // A zero offset returns before a step is begun, so an idle drag leaves nothing to undo.
    EXPECT_EQ(doc->MoveSelection(0, 0, FALSE, 0), 0);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(pA->GetBounds(), CRect(0, 0, 100, 100));

    EXPECT_EQ(doc->MoveSelection(10, 20, FALSE, 0), 1);
    EXPECT_EQ(pA->GetBounds(), CRect(10, 20, 110, 120));
    EXPECT_EQ(Steps(),
              (std::vector<std::string>{"begin " + std::to_string(UDMAC_MOVEOBJS), "end"}));
    EXPECT_EQ(engine.calls.size(), 3u); // the figure's size record between

    // A refused record moves nothing.
    engine.logResult = 0;
    // The engine now answers 0 to the size record. MoveSelection passes the failure on as 0, and
    // the figure stays where the first move put it.
    EXPECT_EQ(doc->MoveSelection(10, 20, FALSE, 0), 0);
    EXPECT_EQ(pA->GetBounds(), CRect(10, 20, 110, 120));
}

TEST_F(OrderMoveTest, FixedHorizontalConnectorsCarryOnlyVerticalMovement)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pC = AddFig(600, 0, 700, 100);
    for (auto [p1, p2] : {std::pair{pA, pB}, std::pair{pB, pC}})
    {
        // Both ends are set by hand to y = 50 on the facing edges of the two figures, which gives
        // a level line. The assertion below checks that the connector counts as fixed before the
        // test relies on it.
        CConnector* pCon = AddCon(p1, p2, BC1_ASSIST);
        pCon->m_ptEnd1 = CPoint(p1->GetBounds().right, 50);
        pCon->m_ptEnd2 = CPoint(p2->GetBounds().left, 50);
        pCon->m_nOrientation = 0;
        ASSERT_TRUE(pCon->IsFixedHorizontal());
    }
    Select({pA});
    doc->PrepareSelectionMove();
    // B joins the move through its connector to A, and C through its connector to B, so the search
    // follows the chain beyond direct neighbours. With more than one object moving there is no
    // single one to return.
    ASSERT_EQ(doc->GetSingleMovingObj(), nullptr); // three figures move
    EXPECT_TRUE(pB->m_bInMoveSet && pC->m_bInMoveSet);

    // For the offset (30, 40), A takes both parts. B and C take only the 40 downwards and keep
    // their left edges at 300 and 600, so the connector between A and B changes length but stays
    // level.
    ASSERT_EQ(doc->MoveSelection(30, 40, FALSE, 0), 1);
    EXPECT_EQ(pA->GetBounds(), CRect(30, 40, 130, 140));
    EXPECT_EQ(pB->GetBounds(), CRect(300, 40, 400, 140));
    EXPECT_EQ(pC->GetBounds(), CRect(600, 40, 700, 140));
}

TEST_F(OrderMoveTest, ContainerTakesAlongWhatLiesInsideInFrontOfIt)
{
    // Figures stack in the order they are added. This one lies within the box's rectangle but
    // behind it, which is why it is left out of the move set.
    CFigure* pBehind = AddFig(20, 20, 60, 60);
    CFigure* pBox = AddFig(0, 0, 400, 400);
    pBox->m_attribs.m_dwBehavior[0] |= kContainerBehavior;
    pBox->m_attribs.m_fill.m_nFillType = 1; // opaque
    CFigure* pInside = AddFig(100, 100, 200, 200);
    CFigure* pOutside = AddFig(500, 0, 600, 100);
    ASSERT_TRUE(pBox->HasFillArea());
    Select({pBox});
    doc->PrepareSelectionMove();
    EXPECT_TRUE(pInside->m_bInMoveSet);
    EXPECT_FALSE(pBehind->m_bInMoveSet);
    EXPECT_FALSE(pOutside->m_bInMoveSet);

    // Without the enclosing option only the container moves.
    doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, FALSE);
    EXPECT_FALSE(pInside->m_bInMoveSet);
    EXPECT_EQ(doc->GetSingleMovingObj(), pBox);
}

TEST(MoveLimitsTest, OffsetsStayWithinTheLimits)
{
    // Declared before the document and so destroyed after it.
    CFakeDocServices services;
    std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
    doc->m_nMoveLimitLeft = 10, doc->m_nMoveLimitRight = 20;
    doc->m_nMoveLimitUp = 30, doc->m_nMoveLimitDown = 40;
    // The limits are distances without a sign: left 10 and up 30 turn (-50, -50) into (-10, -30),
    // right 20 and down 40 turn (50, 50) into (20, 40), and (5, -5) passes unchanged.
    for (auto [in, out] :
         {std::pair{CPoint(-50, -50), CPoint(-10, -30)}, std::pair{CPoint(50, 50), CPoint(20, 40)},
          std::pair{CPoint(5, -5), CPoint(5, -5)}})
    {
        CPoint pt = in;
        doc->ClampMoveOffset(pt);
        EXPECT_EQ(pt, out);
    }
}
} // namespace
