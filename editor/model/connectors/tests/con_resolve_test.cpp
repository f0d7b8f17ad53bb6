// Where a connector end attaches: the attach keys, figure centres, clicked
// points, connection points, connector ends, the grid, and the distance to
// a polyline.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/doc_con_resolve.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

namespace
{
struct CResolved
{
    CPoint pt;
    CFigure* pFig = nullptr;
    int nId = -1;
    CConnector* pCon = nullptr;
};

class ConResolveTest : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
        // A box of 200 x 100 with its centre at (200, 150).
        pBox = AddFig(100, 100, 300, 200);
    }
    CResolved Resolve(int x, int y, CAttachKeys keys, int nTol = 4, const POINT* pPrev = nullptr)
    {
        CResolved r;
        ResolveConnectorEnd(*doc, x, y, r.pt, FALSE, FALSE, -1, &r.pFig, &r.nId, &r.pCon, nTol,
                            pPrev, keys);
        return r;
    }
    static CAttachKeys Centers(bool bShift = false, bool bCtrl = false)
    {
        return AttachKeysFor(1, bShift, bCtrl);
    }
    static CAttachKeys ClickPoint(bool bShift = false, bool bCtrl = false)
    {
        return AttachKeysFor(3, bShift, bCtrl);
    }

    CFigure* pBox = nullptr;
};

TEST(AttachKeysTest, ModeShiftAndCtrlGiveClickPointAndSuppression)
{
    struct Case
    {
        int nMode;
        bool bShift, bCtrl;
        BOOL bClickPoint, bSuppressed;
    };
    const Case cases[] = {
        {0, false, false, FALSE, TRUE}, {1, false, false, FALSE, FALSE},
        {1, true, false, TRUE, FALSE},  {3, false, false, TRUE, FALSE},
        {3, true, false, FALSE, FALSE}, {3, false, true, TRUE, TRUE},
        {2, true, false, TRUE, FALSE}, // a stored 2 reads as Centers
    };
    for (const Case& c : cases)
    {
        const CAttachKeys keys = AttachKeysFor(c.nMode, c.bShift, c.bCtrl);
        EXPECT_EQ(keys.bClickPoint, c.bClickPoint) << c.nMode << c.bShift << c.bCtrl;
        EXPECT_EQ(keys.bSuppressed, c.bSuppressed) << c.nMode << c.bShift << c.bCtrl;
    }
}

TEST_F(ConResolveTest, CentersAttachToTheCentreShiftAtTheClickAndCtrlLeavesTheEndFree)
{
    CResolved r = Resolve(150, 120, Centers());
    EXPECT_EQ(r.pFig, pBox);
    EXPECT_EQ(r.nId, -1);
    EXPECT_EQ(r.pt, CPoint(200, 150));

    r = Resolve(150, 120, Centers(true));
    EXPECT_EQ(r.pFig, pBox);
    EXPECT_EQ(r.nId, -2);
    EXPECT_EQ(r.pt, CPoint(150, 120));

    r = Resolve(150, 120, Centers(false, true));
    EXPECT_EQ(r.pFig, nullptr);
    EXPECT_EQ(r.nId, -1);
    EXPECT_EQ(r.pt, CPoint(150, 120));

    // Ctrl does not stop the click-point lookup.
    r = Resolve(150, 120, ClickPoint(false, true));
    EXPECT_EQ(r.pFig, pBox);
    EXPECT_EQ(r.nId, -2);

    r = Resolve(500, 500, Centers());
    EXPECT_EQ(r.pFig, nullptr);
    EXPECT_EQ(r.pt, CPoint(500, 500));
}

TEST_F(ConResolveTest, AClickPointSnapsToTheCentreTheSidesAndThePreviousPointsAxis)
{
    // Within the tolerance square of the centre: exactly the centre, as a
    // free point on the figure.
    CResolved r = Resolve(201, 149, ClickPoint());
    EXPECT_EQ(r.nId, -2);
    EXPECT_EQ(r.pt, CPoint(200, 150));

    // 2 units from the left side with tolerance 4: on the side.
    r = Resolve(102, 130, ClickPoint());
    EXPECT_EQ(r.pFig, pBox);
    EXPECT_EQ(r.nId, -2);
    EXPECT_EQ(r.pt, CPoint(100, 130));
    // The right and bottom sides are their last inner units.
    r = Resolve(297, 197, ClickPoint());
    EXPECT_EQ(r.pt, CPoint(299, 199));
    // Centre lines only within the tolerance (strictly).
    EXPECT_EQ(Resolve(203, 120, ClickPoint()).pt, CPoint(200, 120));
    EXPECT_EQ(Resolve(204, 120, ClickPoint()).pt, CPoint(204, 120));

    // A previous point nearly level keeps the end level with it, after the
    // other snaps.
    const POINT prev = {-400, 131};
    r = Resolve(250, 128, ClickPoint(), 4, &prev);
    EXPECT_EQ(r.pt, CPoint(250, 131));

    // Ends pulled onto the middle line of the longer side.
    pBox->m_attribs.m_dwBehavior[1] |= 0x4;
    EXPECT_EQ(Resolve(250, 120, ClickPoint()).pt, CPoint(250, 150));
}

TEST_F(ConResolveTest, ConnectionPointsAttachUnlessSwitchedOffAndWithoutCentreTheNearestWins)
{
    pBox->m_conPts.AddConPt(CFloatPoint(0, 1024), "", 0, -1);    // (100, 150)
    pBox->m_conPts.AddConPt(CFloatPoint(2048, 1024), "", 0, -1); // (300, 150)

    CResolved r = Resolve(101, 151, Centers());
    EXPECT_EQ(r.nId, 1);
    EXPECT_EQ(r.pt, CPoint(100, 150));

    // Off: the points are not hit and the end goes to the centre.
    doc->m_bEnableConPts = FALSE;
    r = Resolve(101, 151, Centers());
    EXPECT_EQ(r.pFig, pBox);
    EXPECT_EQ(r.nId, -1);
    EXPECT_EQ(r.pt, CPoint(200, 150));
    doc->m_bEnableConPts = TRUE;

    // Without a standard centre connection: the nearest point, the first of
    // equally near ones.
    pBox->m_attribs.m_dwBehavior[0] |= BF1_NO_CENTER_CONNECT;
    r = Resolve(150, 170, Centers());
    EXPECT_EQ(r.nId, 1);
    EXPECT_EQ(r.pt, CPoint(100, 150));
    r = Resolve(200, 150, Centers());
    EXPECT_EQ(r.nId, 1) << "(100,150) and (300,150) are both 100 away; the first wins";
    pBox->m_conPts.AddConPt(CFloatPoint(1024, 0), "", 0, -1); // (200, 100)
    r = Resolve(200, 120, Centers());
    EXPECT_EQ(r.nId, 3);
}

TEST_F(ConResolveTest, AConnectorEndOnAConnectionPointAttachesToItsFigure)
{
    pBox->m_conPts.AddConPt(CFloatPoint(2048, 1024), "", 0, -1); // (300, 150)
    CConnector* pCon = AddCon(pBox, nullptr, 0, 1, CPoint(300, 150));
    pCon->m_ptEnd2 = CPoint(600, 150);
    pCon->m_ptEnd1 = CPoint(300, 150);

    CResolved r = Resolve(303, 151, Centers());
    EXPECT_EQ(r.pFig, pBox);
    EXPECT_EQ(r.nId, 1);
    EXPECT_EQ(r.pCon, nullptr);
    EXPECT_EQ(r.pt, CPoint(300, 150));

    // Along the line: the connector and the point on it.
    r = Resolve(450, 151, Centers());
    EXPECT_EQ(r.pCon, pCon);
    EXPECT_EQ(r.pFig, nullptr);
    EXPECT_EQ(r.pt.y, 150);

    // Not wanted: a free end.
    r = CResolved();
    ResolveConnectorEnd(*doc, 450, 152, r.pt, FALSE, TRUE, -1, &r.pFig, &r.nId, &r.pCon, 4, nullptr,
                        Centers());
    EXPECT_EQ(r.pCon, nullptr);
    EXPECT_EQ(r.pt, CPoint(450, 152));
}

TEST_F(ConResolveTest, GridSnappingOntoAFigureAttachesToItAndOffOneKeepsTheEndFree)
{
    doc->m_bAlignToGrid = TRUE;
    doc->m_nSnapX = doc->m_nSnapY = 64;
    // (90, 130) is left of the box; the grid moves it to (64, 128): still free.
    CResolved r = Resolve(90, 130, Centers());
    EXPECT_EQ(r.pFig, nullptr);
    EXPECT_EQ(r.pt, CPoint(64, 128));

    // (360, 380) is off the small box; the grid moves it into it.
    CFigure* pSmall = AddFig(370, 370, 400, 400);
    r = Resolve(360, 380, Centers()); // snaps to (384, 384), inside pSmall
    EXPECT_EQ(r.pFig, pSmall);
    EXPECT_EQ(r.nId, -1);
    EXPECT_EQ(r.pt, CPoint(385, 385));

    // A figure without centre connection: its nearest connection point.
    pSmall->m_attribs.m_dwBehavior[0] |= BF1_NO_CENTER_CONNECT;
    pSmall->m_conPts.AddConPt(CFloatPoint(0, 0), "", 0, -1);       // (370, 370)
    pSmall->m_conPts.AddConPt(CFloatPoint(2048, 1024), "", 0, -1); // (400, 385)
    r = Resolve(360, 380, Centers());
    EXPECT_EQ(r.pFig, pSmall);
    EXPECT_EQ(r.nId, 2);
    EXPECT_EQ(r.pt, CPoint(400, 385));
}

TEST(DistanceToPolylineTest, MeasuresToTheNearestSegmentAndNeedsFourPoints)
{
    const POINT square[5] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    POINT nearest = {-1, -1};
    EXPECT_DOUBLE_EQ(DistanceToPolyline(5, square, POINT{50, 90}, &nearest), 10.0);
    EXPECT_EQ(CPoint(nearest), CPoint(50, 100));
    EXPECT_DOUBLE_EQ(DistanceToPolyline(5, square, POINT{130, 140}, &nearest), 50.0);
    EXPECT_EQ(CPoint(nearest), CPoint(100, 100));
    EXPECT_DOUBLE_EQ(DistanceToPolyline(3, square, POINT{50, 90}, &nearest), 2147483647.0);
    EXPECT_DOUBLE_EQ(DistanceToPolyline(5, nullptr, POINT{50, 90}, &nearest), 2147483647.0);
}
} // namespace
