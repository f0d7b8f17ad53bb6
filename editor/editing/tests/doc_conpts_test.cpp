// Connection points on figures and in the document: where new, moved and
// dragged points go, what deleting or dropping them does to the connector
// ends at them, the numbering before a save, and each change as one undo
// step; and the waypoint path's questions that need the document.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/connectors/doc_conpts.h"
#include "editor/model/connectors/doc_waypoints.h"

#include <vector>

namespace
{
class DocConPtsTest : public CUndoDocFixture<>
{
protected:
    CFigure* Fig(int nId) { return static_cast<CFigure*>(doc->m_pObjList->FindById(nId)); }
    CConnector* Con(int nId) { return static_cast<CConnector*>(doc->m_pObjList->FindById(nId)); }
    CPoint PosOf(CFigure* pFig, int nId)
    {
        CPoint pt;
        EXPECT_EQ(GetConPtPos(*pFig, pt, nId), 1) << nId;
        return pt;
    }
};
} // namespace

TEST_F(DocConPtsTest, AddedPointsStayInsideTheBoundsEachAsOneStep)
{
    CFigure* pFig = AddFig(100, 100, 300, 200);
    const int nFig = pFig->GetId();
    struct
    {
        CPoint at;
        int nResult;
        CPoint stored; // where the point shows on the figure
    } cases[] = {
        {{200, 150}, 1, {200, 150}},
        {{300, 150}, 1, {299, 150}}, // on the right side: one unit inside
        {{300, 200}, 1, {299, 199}}, // the corner moves up as well
        {{100, 200}, 1, {100, 199}}, // the bottom side
        {{99, 150}, 0, {}},          // one outside the left side
        {{200, 99}, 0, {}},
    };
    int nSteps = doc->m_nUndoSteps;
    for (auto& c : cases)
    {
        int nId = -1;
        EXPECT_EQ(AddConPt(*doc, pFig, c.at.x, c.at.y, &nId, 0), c.nResult) << c.at.x;
        nSteps += c.nResult;
        EXPECT_EQ(doc->m_nUndoSteps, nSteps) << "a refusal records no step";
        if (c.nResult)
        {
            EXPECT_EQ(PosOf(pFig, nId), c.stored) << c.at.x;
        }
    }
    EXPECT_TRUE(pFig->m_conPts.HasOwnList());
    EXPECT_EQ(GetConPtCount(*pFig), 4);
    ASSERT_EQ(Undo(doc.get()), UDMAC_ADDCONPT);
    pFig = Fig(nFig);
    EXPECT_EQ(GetConPtCount(*pFig), 3);

    // A taken place answers its point and adds nothing.
    int nId = -1;
    EXPECT_EQ(AddConPt(*doc, pFig, 200, 150, &nId, 0), 1);
    EXPECT_EQ(nId, 1);
    EXPECT_EQ(GetConPtCount(*pFig), 3);
    EXPECT_EQ(AddConPtAtPoint(*doc, pFig, 200, 150, &nId, 1, 1), 1) << "unless added anyway";
    EXPECT_GT(nId, 3);
    EXPECT_EQ(GetConPtCount(*pFig), 4);

    // A full list refuses, without a step.
    CFigure* pFull = AddFig(0, 300, 100, 400);
    for (int i = 0; i < CConPtList::kMaxPoints; ++i)
        pFull->m_conPts.AddConPt(CFloatPoint((float)i, 0), "", 0, -1);
    EXPECT_EQ(IsConPtListFull(*pFull), 1);
    nSteps = doc->m_nUndoSteps;
    EXPECT_EQ(AddConPt(*doc, pFull, 50, 350, &nId, 0), 0);
    EXPECT_EQ(doc->m_nUndoSteps, nSteps);
}

TEST_F(DocConPtsTest, DeletingAPointLeavesItsConnectorsOnTheFigureUntilUndone)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    int nUsed = -1, nFree = -1;
    ASSERT_EQ(AddConPt(*doc, pA, 99, 50, &nUsed, 0), 1);
    ASSERT_EQ(AddConPt(*doc, pA, 0, 50, &nFree, 0), 1);
    CConnector* pCon = AddCon(pA, pB);
    pCon->m_nConPtId1 = nUsed;
    CConnector* pOther = AddCon(pB, pA);
    pOther->m_nConPtId2 = nUsed;
    const int nA = pA->GetId(), nCon = pCon->GetId(), nOther = pOther->GetId();
    EXPECT_EQ(CountConnectionsAtConPt(*doc, pA, nUsed), 2);
    EXPECT_EQ(CountConnectionsAtConPt(*doc, pA, nFree), 0);
    EXPECT_EQ(CountConnectionsAtConPt(*doc, pA, -1), 0);
    // A connector with both ends at the point counts twice (the document
    // makes no such connector itself).
    CFigure* pSaved = pCon->m_pFig2;
    pCon->m_pFig2 = pA;
    pCon->m_nConPtId2 = nUsed;
    EXPECT_EQ(CountConnectionsAtConPt(*doc, pA, nUsed), 3);
    pCon->m_pFig2 = pSaved;
    pCon->m_nConPtId2 = -1;

    EXPECT_EQ(DeleteConPt(*doc, pA, nUsed), 1);
    EXPECT_EQ(HasConPt(*pA, nUsed), 0);
    EXPECT_EQ(pCon->m_pFig1, pA);
    EXPECT_EQ(pCon->m_nConPtId1, -1);
    EXPECT_EQ(pOther->m_pFig2, pA);
    EXPECT_EQ(pOther->m_nConPtId2, -1);
    EXPECT_EQ(DeleteConPt(*doc, pA, nUsed), 0) << "gone already";

    ASSERT_EQ(Undo(doc.get()), UDMAC_DELCONPT);
    EXPECT_EQ(HasConPt(*Fig(nA), nUsed), 1);
    EXPECT_EQ(Con(nCon)->m_nConPtId1, nUsed);
    EXPECT_EQ(Con(nOther)->m_nConPtId2, nUsed);
}

TEST_F(DocConPtsTest, APointMadeForConnectorsGoesWithTheLastAndComesBackWithItsUndo)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    int nMade = -1, nOwn = -1;
    ASSERT_EQ(AddConPtAtPoint(*doc, pA, 99, 20, &nMade, 1, 1), 1);
    ASSERT_EQ(AddConPtAtPoint(*doc, pA, 99, 80, &nOwn, 0, 1), 1);
    CConnector* pCon = AddCon(pA, pB);
    pCon->m_nConPtId1 = nMade;
    const int nA = pA->GetId(), nCon = pCon->GetId();
    EXPECT_EQ(RemoveConPtIfUnused(*doc, pA, nMade), 0) << "still in use";
    EXPECT_EQ(RemoveConPtIfUnused(*doc, pA, nOwn), 0) << "the user's own point stays";

    UndoBeginStep(doc.get(), UDMAC_CUTOBJS);
    EXPECT_EQ(doc->CutCon(pCon, FALSE, FALSE, -1), 1);
    doc->UndoEndStep();
    EXPECT_EQ(HasConPt(*pA, nMade), 0);
    EXPECT_EQ(HasConPt(*pA, nOwn), 1);

    // Undoing the cut brings the connector back at its point.
    ASSERT_EQ(Undo(doc.get()), UDMAC_CUTOBJS);
    ASSERT_NE(Con(nCon), nullptr);
    EXPECT_EQ(Con(nCon)->m_nConPtId1, nMade);
    EXPECT_EQ(HasConPt(*Fig(nA), nMade), 1);

    // Unused flagged points go without a step.
    pA = Fig(nA);
    doc->CutCon(Con(nCon), TRUE, FALSE, -1);
    const int nSteps = doc->m_nUndoSteps;
    RemoveUnusedConPts(*doc);
    EXPECT_EQ(HasConPt(*pA, nMade), 0);
    EXPECT_EQ(HasConPt(*pA, nOwn), 1);
    EXPECT_EQ(doc->m_nUndoSteps, nSteps);
}

TEST_F(DocConPtsTest, BeforeASaveEndsFollowTheirPointsToTheirNewNumbers)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    pA->m_conPts.AddConPt(CFloatPoint(0, 0), "", 0, 3);
    pA->m_conPts.AddConPt(CFloatPoint(2048, 0), "", 0, 7);
    struct
    {
        int nBefore, nAfter;
    } cases[] = {{7, 2}, {3, 1}, {9, -1}, {0, -1}, {-1, -1}, {-2, -2}};
    std::vector<CConnector*> cons;
    for (auto& c : cases)
    {
        cons.push_back(AddCon(pA, pB));
        cons.back()->m_nConPtId1 = c.nBefore;
        cons.back()->m_nConPtId2 = 5; // B has no points at all
    }
    doc->NormalizeConPtIds();
    for (size_t i = 0; i < cons.size(); ++i)
    {
        EXPECT_EQ(cons[i]->m_nConPtId1, cases[i].nAfter) << cases[i].nBefore;
        EXPECT_EQ(cons[i]->m_nConPtId2, -1);
    }
    CConPtList* pList = GetConPtList(*pA, TRUE);
    EXPECT_EQ(pList->GetIdAt(0), 1);
    EXPECT_EQ(pList->GetIdAt(1), 2);
}

TEST_F(DocConPtsTest, MovedAndDraggedPointsKeepToTheirFigure)
{
    CFigure* pFig = AddFig(100, 100, 300, 200);
    const int nFig = pFig->GetId();
    int nId = -1;
    ASSERT_EQ(AddConPt(*doc, pFig, 150, 150, &nId, 0), 1);
    int nSteps = doc->m_nUndoSteps;
    EXPECT_EQ(MoveConPt(*doc, pFig, nId, 301, 150), 0) << "beyond the grown bounds";
    EXPECT_EQ(MoveConPt(*doc, pFig, 99, 200, 150), 0) << "no such point";
    EXPECT_EQ(doc->m_nUndoSteps, nSteps);
    // The place is measured on the bounds grown by one, so the grown far
    // corner shows on the figure's last unit.
    EXPECT_EQ(MoveConPt(*doc, pFig, nId, 300, 200), 1);
    EXPECT_EQ(PosOf(pFig, nId), CPoint(299, 199));
    EXPECT_EQ(MoveConPt(*doc, pFig, nId, 250, 125), 1);
    EXPECT_EQ(PosOf(pFig, nId), CPoint(249, 125));
    EXPECT_EQ(Undo(doc.get()), UDMAC_MOVECONPT);
    pFig = Fig(nFig);
    EXPECT_EQ(PosOf(pFig, nId), CPoint(299, 199));

    // Dragging: the point's place plus the offset, on the grid inside the
    // bounds, then onto the long middle line when the figure asks.
    doc->m_bAlignToGrid = TRUE;
    doc->m_nSnapX = doc->m_nSnapY = 20;
    CPoint pt;
    EXPECT_EQ(CalcDraggedConPtPos(*doc, pFig, nId, -67, -48, pt), 1);
    EXPECT_EQ(pt, CPoint(240, 160)) << "(232, 151) on the grid";
    pFig->m_attribs.m_dwBehavior[1] |= 0x4;
    EXPECT_EQ(CalcDraggedConPtPos(*doc, pFig, nId, -67, -48, pt), 1);
    EXPECT_EQ(pt, CPoint(240, 150)) << "wider than tall: along the horizontal middle";
    doc->m_bAlignToGrid = FALSE;
    pt = CPoint(113, 187);
    SnapConPtPoint(*doc, pt, pFig);
    EXPECT_EQ(pt, CPoint(113, 150));
    CFigure* pTall = AddFig(0, 0, 50, 200);
    pTall->m_attribs.m_dwBehavior[1] |= 0x4;
    pt = CPoint(7, 9);
    SnapConPtPoint(*doc, pt, pTall);
    EXPECT_EQ(pt, CPoint(25, 9));
    EXPECT_EQ(CalcDraggedConPtPos(*doc, nullptr, nId, 0, 0, pt), 0);
    EXPECT_EQ(CalcDraggedConPtPos(*doc, pTall, 1, 0, 0, pt), 0) << "a figure without points";
}

TEST_F(DocConPtsTest, FigureQueriesFindPointsWithinTheTolerance)
{
    CFigure* pFig = AddFig(0, 0, 200, 100);
    pFig->m_conPts.AddConPt(CFloatPoint(1024, 1024), "", 0, -1);   // (100, 50)
    pFig->m_conPts.AddConPt(CFloatPoint(2048, 1024), "", 0, -1);   // (200, 50)
    pFig->m_conPts.AddConPt(CFloatPoint(512, 0, 1, 0), "", 0, -1); // 25 from the left
    struct
    {
        CPoint at;
        int nTol, bNearest, nId;
    } cases[] = {
        {{97, 50}, 7, 0, 1},   // 3 units left
        {{104, 50}, 7, 0, -1}, // 4 units right
        {{100, 53}, 7, 0, 1},  {{100, 46}, 7, 0, -1},
        {{160, 50}, 7, 1, -1}, // nearest mode only for figures without centre connect
    };
    for (auto& c : cases)
        EXPECT_EQ(FindConPtAt(*pFig, c.at, c.nTol, c.bNearest), c.nId) << c.at.x << "," << c.at.y;
    pFig->m_attribs.m_dwBehavior[0] |= BF1_NO_CENTER_CONNECT;
    EXPECT_EQ(FindConPtAt(*pFig, CPoint(160, 50), 7, 1), 2);
    pFig->m_attribs.m_dwBehavior[0] |= 0x8000000; // attached at the outline
    EXPECT_EQ(FindConPtAt(*pFig, CPoint(160, 50), 7, 1), -1);

    CRect extent;
    EXPECT_EQ(GetConPtExtent(*pFig, extent), 3);
    EXPECT_EQ(extent, CRect(25, 0, 200, 50));
    EXPECT_EQ(HasConPtAtPos(*pFig, 2048, 1024), 1);
    EXPECT_EQ(HasConPtAtPos(*pFig, 512, 0), 0) << "an anchored point is not at a plain place";

    // An anchor of 1 keeps its distance from the left side as the figure
    // widens; a plain point keeps its share of the width.
    pFig->m_rcBounds.right = 400;
    EXPECT_EQ(PosOf(pFig, 3), CPoint(25, 0));
    EXPECT_EQ(PosOf(pFig, 2), CPoint(400, 50));
    EXPECT_EQ(MoveConPtBy(*pFig, 1, 1000, 0), 1);
    EXPECT_EQ(PosOf(pFig, 2), CPoint(399, 50)) << "kept inside the bounds";
    EXPECT_EQ(MoveConPtBy(*pFig, 3, 1, 1), 0);

    // A figure that takes no connections shows no points.
    pFig->m_attribs.m_dwBehavior[0] |= BF1_NO_CONNECT;
    EXPECT_EQ(GetConPtList(*pFig, FALSE), nullptr);
    EXPECT_EQ(FindConPtAt(*pFig, CPoint(100, 50), 7, 0), -1);
    EXPECT_EQ(GetConPtCount(*pFig), 0);
    EXPECT_EQ(GetConPtExtent(*pFig, extent), 0);
    EXPECT_EQ(extent, pFig->m_rcBounds);
}

TEST_F(DocConPtsTest, ResizeHandlesMoveOwnPointsAsTheFlagsSay)
{
    CFigure* pFig = AddFig(0, 0, 100, 100);
    pFig->m_conPts.AddConPt(CFloatPoint(0, 0), "", 0, -1);
    struct
    {
        DWORD w1, w2;
        std::vector<int> handles; // handles 1 to 9 that move the points
    } cases[] = {
        {0, 0, {}},
        {BF1_RESIZE_MOVES_CONPTS, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {BF1_RESIZE_MOVES_CONPTS, BF2_HCENTER_STATIONARY, {2, 5, 8}},
        {BF1_RESIZE_MOVES_CONPTS, BF2_VCENTER_STATIONARY, {4, 5, 6}},
    };
    for (auto& c : cases)
    {
        pFig->m_attribs.m_dwBehavior[0] = c.w1;
        pFig->m_attribs.m_dwBehavior[1] = c.w2;
        std::vector<int> moving;
        for (int h = 1; h <= 9; ++h)
            if (ResizeHandleUsesConPts(*pFig, h)) moving.push_back(h);
        EXPECT_EQ(moving, c.handles) << c.w2;
    }
}

TEST_F(DocConPtsTest, PathsMeetTheirFiguresAndLoopBackToThem)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    pA->m_conPts.AddConPt(CFloatPoint(2048, 0), "", 0, -1);
    CConnector* pCon = AddCon(pA, pB);
    CWaypointPath path;
    path.AddXY(7, 7, pA, 1, nullptr);
    path.AddXY(200, 50, nullptr, -1, pCon);
    path.AddXY(310, 20, pB, -2, nullptr);
    path.AddXY(350, 50, pB, -1, nullptr);
    struct
    {
        int nIndex;
        CPoint at;
    } cases[] = {{0, {100, 0}},  {1, {200, 50}}, {2, {310, 20}},
                 {3, {350, 50}}, {-1, {7, 7}},   {4, {7, 7}}};
    for (auto& c : cases)
        EXPECT_EQ(GetAttachPoint(path, c.nIndex), c.at) << c.nIndex;
    EXPECT_EQ(GetTopZIndex(path, *doc), doc->m_pObjList->IndexOf(pCon));

    EXPECT_EQ(IsLoop(path, *doc), 0);
    CWaypointPath single;
    single.AddXY(0, 0, pA, -1, nullptr);
    single.AddXY(50, 0, pA, -1, nullptr);
    EXPECT_EQ(IsLoop(single, *doc), 0) << "one segment from a figure to itself";
    single.SetEntry(2, 200, 200, nullptr, -1, nullptr);
    single.AddXY(50, 0, pA, -1, nullptr);
    EXPECT_EQ(IsLoop(single, *doc), 1);
    // A pin of the first figure closes the loop too.
    path.RemoveAt(3);
    CStaple* pPin = AddStaple();
    pPin->m_nStapleType = STAPLE_PIN;
    pPin->m_pFig1 = pB;
    pPin->m_pFig2 = pA;
    EXPECT_EQ(IsLoop(path, *doc), 1);
    pPin->m_pFig1 = pA;
    pPin->m_pFig2 = pB;
    EXPECT_EQ(IsLoop(path, *doc), 0) << "the pin belongs the other way round";
}
