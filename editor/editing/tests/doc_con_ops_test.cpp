// Flipping the selected connectors, changing an end symbol and adding a
// self-referencing loop, with the real undo engine.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/connectors/doc_con_ops.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/tests/fake_fig_tables.h"

#include <vector>

namespace
{
// Runs connector operations against a real document and checks both the model and the undo history
// after each. Figures and connectors come from the fixture and NewCon; an operation then works on
// the selection, on one connector or on one figure. The loop tests go from the computed waypoint
// path to the connectors made from the same zone and size. Calls that change nothing or are
// refused must leave nothing to undo, so the tests look at the history as well as the fields.
class DocConOpsTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        CFakeSymbol junction;
        junction.bFill = junction.bOutline = junction.bOpaque = false;
        tables.symbols[0] = junction;
        ASSERT_TRUE(doc->DeleteContents()); // the built-in tables
    }
    CConnector* NewCon(CFigure* pA, CFigure* pB)
    {
        CConAttribs attribs;
        // Both ends start with symbol 0, a known value that the end symbol test relies on when it
        // sets another symbol and when it expects end 1 to be untouched.
        attribs.m_nEnd1 = attribs.m_nEnd2 = 0;
        return doc->CreateConnector(pA, pB, -1, -1, pA->GetCenter(), pB->GetCenter(), attribs, -1);
    }
    static std::vector<CPoint> Points(const CWaypointPath& path)
    {
        std::vector<CPoint> pts;
        for (int i = 0; i < path.GetCount(); ++i)
            pts.push_back(path.GetEntry(i)->pt);
        return pts;
    }

    CFakeFigTables tables;
};

TEST_F(DocConOpsTest, FlipTurnsTheSelectedConnectorAndItsLabelInOneStep)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(500, 0, 600, 100);
    CConnector* pCon = NewCon(pA, pB);
    CFigure* pLabel = NewFig(250, 20, 350, 40);
    pLabel->m_bLabel = TRUE;
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pCon, CPoint(100, 50), pLabel, 128, 128);
    // The label starts at one extreme of its position range, so a flip must carry it to the other:
    // 0 becomes 255, and the undo brings back 0.
    pStaple->m_nConPos = 0;
    doc->AddObjToSel(pCon, 2, FALSE);

    EXPECT_EQ(FlipSelection(*doc), 1);
    EXPECT_EQ(pCon->m_pFig1, pB);
    EXPECT_EQ(pStaple->m_nConPos, 255);
    EXPECT_EQ(Undo(doc.get()), UDMAC_FLIP);
    EXPECT_EQ(pCon->m_pFig1, pA);
    EXPECT_EQ(pStaple->m_nConPos, 0);
}

TEST_F(DocConOpsTest, ChangingAnEndSymbolIsOneStepAndTheSameSymbolAgainRecordsNothing)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(500, 0, 600, 100);
    CConnector* pCon = NewCon(pA, pB);
    const int nBlock = doc->GetEndSymbols()->FindByName("block");
    // Index 0 is the symbol the connector already has, so the test needs a different one for the
    // first change to count.
    ASSERT_GT(nBlock, 0);
    ChangeConEndSymbol(*doc, pCon, 2, nBlock);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, nBlock);
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_SETCONENDSYMBOL);
    // Emptying the history here lets the CanUndo check below speak only for the calls that follow.
    doc->ClearUndo();

    // The result 1 means the index was accepted, not that the symbol changed.
    EXPECT_EQ(doc->SetConEndSymbol(pCon, 2, nBlock), 1);
    ChangeConEndSymbol(*doc, pCon, 2, nBlock);
    // The ends are numbered 1 and 2; an end 3 must be ignored without a step.
    ChangeConEndSymbol(*doc, pCon, 3, 0);
    EXPECT_FALSE(doc->CanUndo()) << "nothing recorded";
    EXPECT_EQ(doc->SetConEndSymbol(pCon, 1, 10000), 0) << "an index outside the table";
    EXPECT_EQ(pCon->m_attribs.m_nEnd1, 0);
}

TEST_F(DocConOpsTest, SelfReferenceLoopsStartInsideTheFigureByTheirInsetAndMirrorByZone)
{
    CFigure* pF = NewFig(0, 0, 200, 100);
    CWaypointPath path;
    ASSERT_TRUE(BuildSelfRefPath(pF, 2, 64, path));
    // h = 64 * 6 / 13 = 29; the limit 100 * 8 / 20 = 40 does not apply.
    EXPECT_EQ(path.GetEntry(0)->pt, CPoint(100, 29));
    EXPECT_EQ(path.GetCount(), 8);
    EXPECT_EQ(path.GetEntry(0)->nConPtId, -2);
    EXPECT_EQ(path.GetEntry(7)->nConPtId, -2);
    // With integer division the offsets are 5120 / 104 = 49 and 4608 / 104 = 44, so the second
    // waypoint is (51, -15), outside the figure above its top side.
    EXPECT_EQ(path.GetEntry(1)->pt, CPoint(100 - 64 * 80 / 104, 29 - 64 * 72 / 104));

    // Zone 8: the waypoints of zone 1 mirrored through the start, reversed.
    ASSERT_TRUE(BuildSelfRefPath(pF, 1, 64, path));
    const std::vector<CPoint> zone1 = Points(path);
    ASSERT_TRUE(BuildSelfRefPath(pF, 8, 64, path));
    const std::vector<CPoint> zone8 = Points(path);
    ASSERT_EQ(zone1.size(), zone8.size());
    // Zone 8 runs in the opposite order, so its counterpart to the first point of zone 1 is its
    // last point.
    const CPoint s1 = zone1.front(), s8 = zone8.back();
    EXPECT_EQ(s8, CPoint(200 - 29, 100 - 29));
    for (size_t i = 0; i < zone1.size(); ++i)
    {
        // Pairs the points from opposite ends: with eight points, i = 1 meets zone8[6].
        const CPoint p8 = zone8[zone8.size() - 1 - i];
        EXPECT_EQ(p8.x - s8.x, -(zone1[i].x - s1.x)) << i;
        EXPECT_EQ(p8.y - s8.y, -(zone1[i].y - s1.y)) << i;
    }
    EXPECT_FALSE(BuildSelfRefPath(pF, 0, 64, path));
    EXPECT_FALSE(BuildSelfRefPath(pF, 2, 0, path));
}

TEST_F(DocConOpsTest, ASelfReferenceIsOneStepAndOneThatCannotBePlacedLeavesNone)
{
    CFigure* pF = NewFig(0, 0, 200, 100);
    ASSERT_NE(AddSelfRefCon(*doc, pF, 2, 64), 0);
    const std::vector<CConnector*> cons = Connectors();
    // The path's eight waypoints bound seven segments, and each segment becomes a connector.
    ASSERT_EQ(cons.size(), 7u);
    EXPECT_EQ(cons.front()->m_pFig1, pF);
    EXPECT_EQ(cons.back()->m_pFig2, pF);
    EXPECT_EQ(cons.front()->m_nConPtId1, cons.back()->m_nConPtId2) << "one connection point";
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_ADDSELFREF);

    // A second loop at the same place finds the point taken.
    EXPECT_EQ(AddSelfRefCon(*doc, pF, 2, 64), 0);
    // The first loop could be undone before the refused call, so this expects the whole history to
    // be empty afterwards, while the first loop's seven connectors stay.
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(Connectors().size(), 7u);
}
} // namespace
