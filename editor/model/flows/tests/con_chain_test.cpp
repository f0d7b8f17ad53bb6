// Connector chains through junctions, the shaped part of a chain that
// belongs to one connector, label positions along it, the smart-growth rule
// and the small object helpers labels and pins rely on.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/connector_path.h"
#include "editor/model/objects/figure.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/labels/staple.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ChainFixture : public CFakeDocFixture
{
protected:
    CFigure* AddJunction(int x, int y) { return AddFig(x - 5, y - 5, x + 5, y + 5, SYM_JUNCTION); }
    // A to a junction at (500, 0), on to B below it: an L-shaped chain.
    void MakeLChain(DWORD w1)
    {
        pA = AddFig(-50, -50, 50, 50);
        pJ = AddJunction(500, 0);
        pB = AddFig(450, 450, 550, 550);
        pC1 = AddCon(pA, pJ, w1);
        pC2 = AddCon(pJ, pB, w1);
    }
    static double DistanceToPolyline(const CPointArray& a, CPoint p)
    {
        CPoint q = a.NearestPoint(p.x, p.y, nullptr);
        return CalcDistance(p, q);
    }
    CFigure *pA = nullptr, *pJ = nullptr, *pB = nullptr;
    CConnector *pC1 = nullptr, *pC2 = nullptr;
};

using ConChainTest = ChainFixture;
using SmartGrowthTest = ChainFixture;
using DiagramObjectLinksTest = ChainFixture;
} // namespace

TEST_F(ConChainTest, ChainPathRunsThroughPassThroughJunctionsWhateverTheEndNumbers)
{
    MakeLChain(0);
    CFigure* pJ2 = AddJunction(500, 800);
    CFigure* pD = AddFig(900, 750, 1000, 850);
    // B is no junction: the chain stops there. Build a second chain whose
    // middle connector runs the wrong way round.
    CConnector* pE1 = AddCon(pB, pJ2);
    CConnector* pE2 = AddCon(pD, pJ2); // end 2 at the junction, like pE1's

    for (CConnector* pFrom : {pC1, pC2})
    {
        CWaypointPath path;
        EXPECT_EQ(doc->GetConChainPath(path, pFrom), 1);
        ASSERT_EQ(path.GetCount(), 3);
        EXPECT_EQ(path.GetEntry(0)->pFig, pA);
        EXPECT_EQ(path.GetEntry(1)->pFig, pJ);
        EXPECT_EQ(path.GetEntry(2)->pFig, pB);
        EXPECT_EQ(path.FindConnectorSegment(pC1), 0);
        EXPECT_EQ(path.FindConnectorSegment(pC2), 1);
        EXPECT_EQ(path.GetEntry(1)->pt, CPoint(500, 0));
    }
    CWaypointPath path;
    doc->GetConChainPath(path, pE2);
    ASSERT_EQ(path.GetCount(), 3);
    EXPECT_EQ(path.GetEntry(0)->pFig, pD);
    EXPECT_EQ(path.GetEntry(1)->pFig, pJ2);
    EXPECT_EQ(path.GetEntry(2)->pFig, pB);
    EXPECT_EQ(path.GetEntry(2)->pCon, pE1);

    // Same-end check: the two connectors meet the junction with end 2.
    EXPECT_EQ(doc->GetConBeyondJunction(2, pE1), pE2);
    EXPECT_EQ(doc->GetConBeyondJunction(2, pE1, TRUE), nullptr);
    EXPECT_EQ(doc->GetConBeyondJunction(1, pE1), nullptr);

    // A lost link of the junction is found in the object list and repaired.
    pJ->m_pAttachedCon2 = nullptr;
    EXPECT_EQ(doc->GetConBeyondJunction(2, pC1), pC2);
    EXPECT_TRUE(pJ->m_pAttachedCon1 == pC2 || pJ->m_pAttachedCon2 == pC2);

    // A lone connector is its own chain; steps limit the walk back.
    CWaypointPath lone;
    EXPECT_EQ(doc->GetConChainPath(lone, pE1), 1);
    CWaypointPath limited;
    EXPECT_EQ(doc->BuildConChainPath(limited, pC2, nullptr, nullptr, TRUE, -1), 0);
    EXPECT_EQ(limited.GetCount(), 2);
    EXPECT_EQ(limited.GetEntry(0)->pFig, pJ);
}

TEST_F(ConChainTest, ChainEndsReportTheirSuppressFlags)
{
    MakeLChain(0);
    pC1->m_bSuppressEnd1 = TRUE;
    pC2->m_bSuppressEnd2 = FALSE;
    CWaypointPath path;
    BOOL s1 = FALSE, s2 = TRUE;
    doc->BuildConChainPath(path, pC2, &s1, &s2, FALSE, -1);
    EXPECT_TRUE(s1);
    EXPECT_FALSE(s2);
}

TEST_F(ConChainTest, ShapedPartsJoinUpAndKeepTheConnectorsEnds)
{
    for (DWORD w1 : {(DWORD)BC1_CURVED, (DWORD)BC1_SMOOTHED, (DWORD)BC1_ROUNDED})
    {
        SCOPED_TRACE(w1);
        doc.reset(CZarnDoc::CreateObject());
        doc->m_nCornerRadius = 60;
        MakeLChain(w1);
        CPointArray part;
        ASSERT_TRUE(doc->GetConPathPart(pC1, part));
        const CPoint first1 = *part.GetAt(0), last1 = part.GetLastPoint();
        ASSERT_TRUE(doc->GetConPathPart(pC2, part));
        const CPoint first2 = *part.GetAt(0), last2 = part.GetLastPoint();
        EXPECT_EQ(first1, pC1->m_ptEnd1);
        EXPECT_EQ(last2, pC2->m_ptEnd2);
        EXPECT_LE(CalcDistance(last1, first2), 2.0);
        // Curving and rounding cut the corner at the junction off;
        // smoothing passes close to it.
        if (w1 == BC1_SMOOTHED)
            EXPECT_LT(CalcDistance(last1, CPoint(500, 0)), 10.0);
        else
            EXPECT_GT(CalcDistance(last1, CPoint(500, 0)), 10.0);
    }
}

TEST_F(ConChainTest, AReversedConnectorsPartRunsFromItsOwnEndOne)
{
    MakeLChain(BC1_CURVED);
    CPointArray part;
    ASSERT_TRUE(doc->GetConPathPart(pC2, part));
    const CPoint start = *part.GetAt(0);
    pC2->SwapEnds();
    ASSERT_TRUE(doc->GetConPathPart(pC2, part));
    EXPECT_EQ(*part.GetAt(0), pC2->m_ptEnd1);
    EXPECT_LE(CalcDistance(part.GetLastPoint(), start), 2.0);
}

TEST_F(ConChainTest, LabelPositionsOnCurvedConnectorsFollowTheCurve)
{
    MakeLChain(BC1_CURVED);
    CFigure* pLabel = AddFig(0, 0, 40, 20);
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pC1, pC1->GetMidPoint(), pLabel, 127, 127);
    CPointArray part;
    ASSERT_TRUE(doc->GetConPathPart(pC1, part));
    const double partLen = part.GetLength();

    for (int pos : {0, 40, 128, 200, 240, 255})
    {
        SCOPED_TRACE(pos);
        const CPoint on = pStaple->PointAtConPos(pos);
        doc->GetConPathPart(pC1, part);
        EXPECT_LE(DistanceToPolyline(part, on), 1.5);
        EXPECT_NEAR(pStaple->PosOnConnector(on), pos, 3);
    }
    // Near the junction the label sits on the curve, below the straight line,
    // and the straight-line ratio of that point would place it elsewhere.
    const CPoint nearEnd = pStaple->PointAtConPos(240);
    EXPECT_GT(nearEnd.y, 10);
    EXPECT_LT(nearEnd.x, 500);
    EXPECT_GT(std::abs(RatioAlongSegment255(nearEnd, pC1->m_ptEnd1, pC1->m_ptEnd2) - 240), 3);
    // A point off the curve counts at its nearest point on it.
    doc->GetConPathPart(pC1, part);
    const CPoint mid = part.PointAtDistance(partLen / 2, nullptr, nullptr);
    EXPECT_NEAR(pStaple->PosOnConnector(CPoint(mid.x, mid.y - 30)), 128, 3);

    // The same connector straight: positions along the end points' line.
    pC1->m_attribs.m_dwBehavior[0] = 0;
    pC2->m_attribs.m_dwBehavior[0] = 0;
    EXPECT_EQ(pStaple->PointAtConPos(255), pC1->m_ptEnd2);
    EXPECT_EQ(pStaple->PosOnConnector(CPoint(275, -40)), 128);
    EXPECT_EQ(pStaple->PointAtConPos(128).y, 0);
}

TEST_F(ConChainTest, ALabelOnACurvedConnectorMovesWhenItsChainNeighbourMoves)
{
    MakeLChain(BC1_CURVED);
    CFigure* pLabel = AddFig(0, 0, 40, 20);
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pC1, pC1->GetMidPoint(), pLabel, 127, 127);
    pStaple->m_nConPos = 200;
    pStaple->ClearSnapshots();
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_FALSE(pStaple->ConnectorMoved());

    // B moves sideways: pC1's end points stay, but the curve through the
    // junction changes, and with it the label's place.
    const CPoint before = pStaple->GetConPosPoint();
    pB->m_rcBounds.OffsetRect(-400, 0);
    pC2->Recalc();
    pC1->Recalc();
    EXPECT_EQ(pC1->m_ptEnd2, CPoint(500, 0));
    EXPECT_TRUE(pStaple->ConnectorMoved());
    EXPECT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_NE(pStaple->GetConPosPoint(), before);
    EXPECT_NEAR(pLabel->GetCenter().x, pStaple->GetConPosPoint().x, 1);
    EXPECT_NEAR(pLabel->GetCenter().y, pStaple->GetConPosPoint().y, 1);
    EXPECT_FALSE(pStaple->ConnectorMoved());

    // Straight connectors only follow their own end points.
    pC1->m_attribs.m_dwBehavior[0] = pC2->m_attribs.m_dwBehavior[0] = 0;
    pStaple->SnapshotConnector();
    pB->m_rcBounds.OffsetRect(400, 0);
    pC2->Recalc();
    EXPECT_FALSE(pStaple->ConnectorMoved());
}

TEST(RatioAlongSegmentTest, MeasuresOnTheLongerAxisAndClamps)
{
    struct Case
    {
        POINT pt, a, b;
        int expected;
    } cases[] = {
        {{150, 0}, {100, 0}, {400, 0}, 43},    // 50 * 255 / 300 = 42.5
        {{250, 999}, {100, 0}, {400, 0}, 128}, // off the line: x alone counts
        {{100, 250}, {0, 400}, {10, 0}, 96},   // more vertical, running up
        {{-50, 0}, {0, 0}, {100, 0}, 0},       {{500, 0}, {0, 0}, {100, 0}, 255},
        {{7, 7}, {5, 5}, {5, 5}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RatioAlongSegment255(c.pt, c.a, c.b), c.expected) << c.pt.x << "," << c.pt.y;
    EXPECT_EQ(PointAtRatio255(255, POINT{10, 10}, POINT{-245, 520}), CPoint(-245, 520));
    EXPECT_EQ(PointAtRatio255(1, POINT{0, 0}, POINT{510, 0}), CPoint(2, 0));
}

TEST_F(SmartGrowthTest, CentreAttachedConnectorsKeepAGrowingFigureCentredOnThem)
{
    const int saved = ZarnSettings().SmartGrowth;
    struct Case
    {
        const char* name;
        bool bSmart;
        bool bVertical;  // the connector leaves downwards instead of sideways
        bool bOffCentre; // a second connector of that direction at a fixed point
        CRect expected;
    } cases[] = {
        {"horizontal", true, false, false, CRect(0, -50, 100, 150)},
        {"setting off", false, false, false, CRect(0, 0, 100, 200)},
        {"off-centre too", true, false, true, CRect(0, 0, 100, 200)},
        {"vertical", true, true, false, CRect(-50, 0, 150, 100)},
        {"vertical, off-centre too", true, true, true, CRect(0, 0, 200, 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doc.reset(CZarnDoc::CreateObject());
        ZarnSettings().SmartGrowth = c.bSmart;
        CFigure* pFig = AddFig(0, 0, 100, 100);
        pFig->m_attribs.m_dwBehavior[0] = BF1_GROW_RIGHT | BF1_GROW_DOWN;
        pFig->m_attribs.m_dwBehavior[1] = 0;
        CFigure* pOther = c.bVertical ? AddFig(0, 400, 100, 500) : AddFig(400, 0, 500, 100);
        CConnector* pCon = AddCon(pFig, pOther);
        EXPECT_TRUE(c.bVertical ? pCon->IsVertical() : pCon->IsHorizontal());
        if (c.bOffCentre)
        {
            CFigure* pThird = c.bVertical ? AddFig(60, 400, 100, 440) : AddFig(400, 60, 440, 100);
            auto* pSide = new CConnector(CConAttribs(), -1, doc.get());
            doc->AddConWithNewId(pSide);
            pSide->AttachEnd(1, pFig, -2, CPoint(80, 80), FALSE, TRUE);
            pSide->AttachEnd(2, pThird, -2, c.bVertical ? CPoint(80, 420) : CPoint(420, 80));
            ASSERT_TRUE(c.bVertical ? pSide->IsVertical() : pSide->IsHorizontal());
        }
        // Twice as tall for a sideways connector, twice as wide for one
        // leaving downwards.
        CRect rc = pFig->m_rcBounds;
        pFig->SnapBounds(rc, c.bVertical ? 100 : 200, c.bVertical ? 200 : 100, TRUE, 0, 0);
        EXPECT_EQ(rc, c.expected);
        // The figure's own flags are left as they were.
        EXPECT_EQ(pFig->m_attribs.m_dwBehavior[0], (DWORD)(BF1_GROW_RIGHT | BF1_GROW_DOWN));
    }
    ZarnSettings().SmartGrowth = saved;
}

TEST_F(DiagramObjectLinksTest, HitTestAtStyleFlagsAndConnectionPointsInsideTheShape)
{
    CFigure* pFig = AddFig(0, 0, 100, 100);
    CFigure* pOther = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pFig, pOther, BC1_ROUNDED);
    CStaple* pStaple = AddStaple();

    EXPECT_TRUE(pFig->HitTestAt(CPoint(50, 50)));
    EXPECT_FALSE(pFig->HitTestAt(CPoint(150, 50)));

    EXPECT_TRUE(pCon->TestStyleFlags(BC1_ROUNDED, 0));
    EXPECT_FALSE(pCon->TestStyleFlags(BC1_CURVED, 0));
    pFig->m_attribs.m_dwBehavior[1] = BF2_SNAP_WIDTH;
    EXPECT_TRUE(pFig->TestStyleFlags(0, BF2_SNAP_WIDTH));
    EXPECT_FALSE(pFig->TestStyleFlags(BF1_NO_PRINT, BF2_SNAP_HEIGHT));
    EXPECT_FALSE(pStaple->TestStyleFlags(0xFFFFFFFF, 0xFFFFFFFF));

    // A diamond outline: the centre point is inside, a corner point is not.
    EXPECT_TRUE(pFig->ConPtsInsideShape());
    const POINT diamond[5] = {
        {1024, 0}, {2048, 1024}, {1024, 2048}, {0, 1024}, {1024, 0}}; // 2048 box
    ASSERT_TRUE(pFig->SetHotZonePoints(5, diamond));
    pFig->m_conPts.AddConPt(CFloatPoint(1024, 1024), "middle", 0, -1);
    EXPECT_TRUE(pFig->ConPtsInsideShape());
    pFig->m_conPts.AddConPt(CFloatPoint(0, 0), "corner", 0, -1);
    EXPECT_FALSE(pFig->ConPtsInsideShape());
}

TEST_F(DiagramObjectLinksTest, MovingALabelAwayLeavesTheOldConnectorLinkedToItsOtherStaple)
{
    CFigure* pFig = AddFig(0, 0, 100, 100);
    CFigure* pOther = AddFig(300, 0, 400, 100);
    CFigure* pThird = AddFig(0, 300, 100, 400);
    CConnector* pCon = AddCon(pFig, pOther);
    CConnector* pCon2 = AddCon(pFig, pThird);
    CFigure* pLabel = AddFig(0, 0, 40, 20);
    CFigure* pFlowLabel = AddFig(0, 0, 40, 20);
    CStaple* pFlow = AddStaple();
    pFlow->SetFlowLabel(pFig, pFlowLabel, pCon, 1);
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 127, 127);
    EXPECT_EQ(pCon->m_pStaple, pStaple);

    ASSERT_TRUE(pStaple->MoveToConnector(pCon2, TRUE));
    EXPECT_EQ(pCon->m_pStaple, pFlow);
    EXPECT_EQ(pCon2->m_pStaple, pStaple);

    // With no staple left the link is cleared.
    pFlow->m_pCon = nullptr;
    EXPECT_EQ(pCon->FindOwnStaple(), nullptr);
    EXPECT_EQ(pCon->m_pStaple, nullptr);
}

TEST_F(DiagramObjectLinksTest, ResizingALateralLabelKeepsItBesideItsConnector)
{
    CFigure* pA = AddFig(0, 0, 50, 50);
    CFigure* pB = AddFig(300, 0, 350, 50);
    CConnector* pCon = AddCon(pA, pB);
    CFigure* pLabel = AddFig(100, 40, 200, 70);
    pLabel->m_bLabel = TRUE;
    pLabel->m_attribs.m_dwBehavior[1] = 0; // plain growth from the dragged sides
    CStaple* pStaple = AddStaple();
    pStaple->SetLatLabel(pCon, CPoint(150, 25), pLabel, 20, 0);
    pStaple->ClearSnapshots();
    pStaple->UpdatePosition(doc.get(), TRUE);
    const CRect placed = pLabel->m_rcBounds;

    // Dragging the bottom-right handle: the new size, placed by the staple.
    CRect rc;
    pLabel->CalcResizeRect(rc, 9, 40, 20, 0, 0, FALSE);
    EXPECT_EQ(rc.Size(), CSize(placed.Width() + 40, placed.Height() + 20));
    CRect expected;
    pStaple->CalcLatLabelRectForSize(rc.Width(), rc.Height(), expected);
    EXPECT_EQ(rc, expected);
    // Still beside the line, not over it.
    EXPECT_TRUE(rc.top >= pCon->m_ptEnd1.y || rc.bottom <= pCon->m_ptEnd1.y);
    EXPECT_EQ(pLabel->m_rcBounds, placed);
}
