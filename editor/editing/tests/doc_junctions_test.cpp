// Deleting junctions, splitting a connector at a dropped figure, merging a
// junction into a figure and the test whether a dropped figure may go into
// a connector, with the real undo engine.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/flows/doc_junctions.h"
#include "editor/model/tests/fake_fig_tables.h"

#include <vector>

namespace
{
// Checks the operations that add or remove a figure in the middle of a connector: joining
// connectors by deleting the junctions between them, splitting one at a dropped figure, handing a
// junction's connectors to a figure, and testing beforehand whether a dropped figure fits. The
// tests build a line between two outer figures, with or without junctions, then compare the
// connectors' ends, suppress flags, selection and undo steps. Symbol 0 in the fake tables is set
// up before each test because new junctions take it.
class DocJunctionsTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        // New junctions take symbol 0: neither fill nor outline.
        CFakeSymbol junction;
        junction.bFill = junction.bOutline = junction.bOpaque = false;
        tables.symbols[0] = junction;
    }
    CConnector* NewCon(CFigure* pA, CFigure* pB, DWORD w1 = 0)
    {
        CConAttribs attribs;
        attribs.m_nEnd1 = attribs.m_nEnd2 = 0;
        attribs.m_dwBehavior[0] = w1;
        // A null figure gets the point (0, 0), because there is no centre to ask for.
        return doc->CreateConnector(pA, pB, -1, -1, pA ? pA->GetCenter() : CPoint(0, 0),
                                    pB ? pB->GetCenter() : CPoint(0, 0), attribs, -1);
    }
    int Count(bool bJunctions) const
    {
        int n = 0;
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE &&
                (static_cast<CFigure*>(pObj)->IsJunction() != FALSE) == bJunctions)
                ++n;
        return n;
    }

    CFakeFigTables tables;
};

TEST_F(DocJunctionsTest, DeletingAChainOfThreeJunctionsJoinsItAllSelectedAndOneUndoRestoresIt)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(900, 0, 1000, 100);
    CFigure* pJ[3];
    // The junctions are at x 250, 450 and 650, at the height of both outer figures' centres.
    for (int i = 0; i < 3; ++i)
        pJ[i] = doc->CreateJunctionFig(250 + 200 * i, 50, TRUE);
    NewCon(pA, pJ[0]);
    NewCon(pJ[0], pJ[1]);
    NewCon(pJ[1], pJ[2]);
    NewCon(pJ[2], pB);
    for (CFigure* p : pJ)
    {
        // Whether a junction is passed through depends on its connectors, so this is asked only
        // after all four exist.
        ASSERT_TRUE(p->IsPassThroughJunction());
        doc->AddObjToSel(p, 2, FALSE);
    }
    doc->UndoEndStep(); // nothing open; the history starts empty
    DeleteJunctions(*doc);

    const std::vector<CConnector*> cons = Connectors();
    ASSERT_EQ(cons.size(), 1u);
    EXPECT_EQ(Count(true), 0);
    // Either direction will do; what matters is that the one connector left joins the two outer
    // figures.
    EXPECT_TRUE((cons[0]->m_pFig1 == pA && cons[0]->m_pFig2 == pB) ||
                (cons[0]->m_pFig1 == pB && cons[0]->m_pFig2 == pA));
    // Only junctions were selected before, so the selection must pass from them to the connector
    // that replaces the chain.
    EXPECT_TRUE(cons[0]->IsSelected());
    EXPECT_EQ(doc->GetSelectedCount(), 1);

    EXPECT_EQ(Undo(doc.get()), UDMAC_DELJUNCTS);
    EXPECT_EQ(Connectors().size(), 4u);
    EXPECT_EQ(Count(true), 3);
    // One undo used up the history: the three deletions shared a step, and building the chain
    // recorded none.
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(DocJunctionsTest, AFigureMayCoverAConnectorEndOnlyAtACurvesPassThroughJunction)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(900, 0, 1000, 100);
    CFigure* pJ = doc->CreateJunctionFig(500, 50, TRUE);
    CConnector* pStraight = NewCon(pA, pB);
    // The value 0x2 in the first behaviour word makes these connectors curves, the kind that may
    // have an end covered at a pass-through junction.
    CConnector* pIn = NewCon(pA, pJ, 0x2);
    CConnector* pOut = NewCon(pJ, pB, 0x2);
    ASSERT_TRUE(pJ->IsPassThroughJunction());
    // The ends lie on the figures' outlines (x 100 and 900), the junction's
    // at its centre.
    const CSize size(60, 40);
    // A box 60 wide placed at x 500 stays well clear of the ends at 100 and 900, so there only the
    // curve's end at the junction is in question.
    struct Case
    {
        const char* name;
        CConnector* pCon;
        CPoint pt;
        int nExpected;
    } cases[] = {
        {"box between the ends", pStraight, CPoint(500, 50), 1},
        {"box over a straight connector's end", pStraight, CPoint(100, 50), 0},
        {"box over a curve's end at a junction", pIn, CPoint(500, 50), 1},
        {"box over a curve's end at a plain figure", pOut, CPoint(900, 50), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanInsertFigInCon(*doc, c.pCon, c.pt, size, nullptr), c.nExpected) << c.name;
    // The same place was accepted above with a full size, so the zero width alone causes the
    // refusal.
    EXPECT_EQ(CanInsertFigInCon(*doc, pIn, CPoint(500, 50), CSize(0, 40), nullptr), 0) << "no size";
    // With the junction given, its connectors' far ends are tested.
    EXPECT_EQ(CanInsertFigInCon(*doc, pIn, CPoint(500, 50), size, pJ), 1);
    // The box now covers the far end of pIn at pA. That end meets an ordinary figure, so giving
    // the junction does not help.
    EXPECT_EQ(CanInsertFigInCon(*doc, pIn, CPoint(100, 50), size, pJ), 0);
}

TEST_F(DocJunctionsTest, SplittingKeepsTheOuterSuppressFlagsAndTheSelectionInTheDropsStep)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(900, 0, 1000, 100);
    CConnector* pCon = NewCon(pA, pB);
    // Only the outer end 1 is suppressed, which lets the checks tell a flag that was kept from one
    // wrongly copied to the new ends at pF.
    pCon->m_bSuppressEnd1 = TRUE;
    doc->AddObjToSel(pCon, 2, FALSE);
    // The figure's creation needs a step of its own, already closed when the split runs, for the
    // split to join.
    UndoBeginStep(doc.get(), UDMAC_CREATEFIG);
    CFigure* pF = NewFig(450, 0, 550, 100);
    doc->UndoEndStep();

    EXPECT_EQ(SplitConAtFig(*doc, pF, pCon, CPoint(500, 50)), 1);
    const std::vector<CConnector*> cons = Connectors();
    ASSERT_EQ(cons.size(), 2u);
    // The order of the two halves in the list is left open; the half that starts at pA is taken as
    // the first.
    CConnector* pFirst = cons[0]->m_pFig1 == pA ? cons[0] : cons[1];
    CConnector* pSecond = pFirst == cons[0] ? cons[1] : cons[0];
    EXPECT_EQ(pFirst->m_pFig2, pF);
    EXPECT_TRUE(pFirst->m_bSuppressEnd1);
    EXPECT_FALSE(pFirst->m_bSuppressEnd2);
    EXPECT_EQ(pSecond->m_pFig1, pF);
    EXPECT_EQ(pSecond->m_pFig2, pB);
    EXPECT_FALSE(pSecond->m_bSuppressEnd1);
    EXPECT_TRUE(pFirst->IsSelected() && pSecond->IsSelected());

    // One undo takes back the split and the figure's creation together.
    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATEFIG);
    EXPECT_EQ(Connectors().size(), 1u);
    // The two figures left are pA and pB, so pF went together with the split.
    EXPECT_EQ(Count(false), 2);
}

TEST_F(DocJunctionsTest, MergingMovesBothEndsToTheFigureAndCutsTheJunction)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(900, 0, 1000, 100);
    CFigure* pJ = doc->CreateJunctionFig(500, 50, TRUE);
    CConnector* pIn = NewCon(pA, pJ, 0x2);
    CConnector* pOut = NewCon(pJ, pB, 0x2);
    // The ends at the junction hide their symbols. Once they meet a real figure the flags must be
    // cleared, or the symbols would stay hidden there.
    pIn->m_bSuppressEnd2 = pOut->m_bSuppressEnd1 = TRUE;
    CFigure* pF = NewFig(450, 0, 550, 100);
    // The refusal must leave the document usable for the real merge on the next line.
    EXPECT_EQ(MergeJunctionIntoFig(*doc, pF, pA), 0) << "not a junction";
    EXPECT_EQ(MergeJunctionIntoFig(*doc, pF, pJ), 1);
    EXPECT_FALSE(doc->m_pObjList->Contains(pJ));
    // The connectors are rebound and not replaced, so the pointers taken before the merge still
    // show the result.
    EXPECT_EQ(pIn->m_pFig2, pF);
    EXPECT_EQ(pOut->m_pFig1, pF);
    EXPECT_FALSE(pIn->m_bSuppressEnd2 || pOut->m_bSuppressEnd1);
    EXPECT_EQ(pF->GetConnectedCount(), 2);
}
} // namespace
