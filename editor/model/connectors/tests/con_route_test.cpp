// Orthogonal routing: the candidates in their order, the scores of crossed
// connectors and figures, the page border and the detour clearances.
#include "editor/model/attributes/con_attribs.h"
#include "editor/model/connectors/con_fragment.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/connectors/doc_con_route.h"
#include "editor/model/tests/test_objects.h"
#include "editor/model/common/zarn_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The fixture fixes the conditions that routing depends on: no grid rounding and no page border,
// so the expected points follow from the figures and connectors a test adds.
class ConRouteTest : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
        // ZarnSettings() hands out the shared settings object itself. The copy has to be taken
        // before ShowPage is changed, or TearDown would put the changed value back and later tests
        // would run with it.
        saved = ZarnSettings();
        ZarnSettings().ShowPage = 0;
    }
    void TearDown() override { ZarnSettings() = saved; }

    // A figure of side 20 centred on the point.
    CFigure* FigAt(int x, int y) { return AddFig(x - 10, y - 10, x + 10, y + 10); }
    // A free connector between two points.
    CConnector* LineAt(CPoint a, CPoint b)
    {
        // With no figure at either end the connector's place comes from the two end points, so a
        // test can lay it exactly where a route should cross or overlap it.
        CConnector* pCon = AddCon(nullptr, nullptr);
        pCon->m_ptEnd1 = a;
        pCon->m_ptEnd2 = b;
        return pCon;
    }
    static std::vector<CPoint> Points(const CWaypointPath& path)
    {
        std::vector<CPoint> pts;
        for (int i = 0; i < path.GetCount(); ++i)
            pts.push_back(path.GetEntry(i)->pt);
        return pts;
    }
    // Routes between two figures. The two zero points stand in for a missing figure's position and
    // have no effect here as long as both figures are given. The score stays in the fixture's
    // best, where a test can read it after the call.
    CWaypointPath Route(CFigure* pA, CFigure* pB, int* pResult = nullptr)
    {
        CWaypointPath path;
        const int n =
            RouteOrthogonal(*doc, pA, pB, &path, &attribs, FALSE, CPoint(0, 0), CPoint(0, 0), best);
        if (pResult) *pResult = n;
        return path;
    }

    CZarnSettings saved;
    CConAttribs attribs;
    CBestRoute best;
};

// Level centres need no corner. For the offset (400, 300) the L that leaves vertically is tried
// first, with its corner at (0, 300), even though the span is wider than high.
TEST_F(ConRouteTest, LevelCentresGoStraightAndADiagonalTakesTheFirstFreeL)
{
    CFigure* pA = FigAt(0, 0);
    CFigure* pB = FigAt(-400, 0);
    int nResult = 0;
    CWaypointPath path = Route(pA, pB, &nResult);
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(Points(path), (std::vector<CPoint>{{0, 0}, {-400, 0}}));
    EXPECT_EQ(path.GetFirstFigure(), pA);
    EXPECT_EQ(path.GetLastFigure(), pB);
    // An id of -1 at both ends means that the route runs to the figures themselves and not to one
    // of their connection points.
    EXPECT_EQ(path.GetFirstConPtId(), -1);
    EXPECT_EQ(path.GetLastConPtId(), -1);

    CFigure* pC = FigAt(400, 300);
    path = Route(pA, pC);
    EXPECT_EQ(Points(path), (std::vector<CPoint>{{0, 0}, {0, 300}, {400, 300}}));
    // The corner belongs to no figure; the figures hang on the first and last waypoints.
    EXPECT_EQ(path.GetEntry(1)->pFig, nullptr);

    // A figure on that corner: the other L.
    FigAt(0, 300);
    path = Route(pA, pC);
    EXPECT_EQ(Points(path), (std::vector<CPoint>{{0, 0}, {400, 0}, {400, 300}}));
    EXPECT_EQ(best.nBestScore, ROUTE_PERFECT);

    // A missing path or missing attributes make the call return 0, the value for no route, instead
    // of failing.
    EXPECT_EQ(RouteOrthogonal(*doc, pA, pC, nullptr, &attribs, FALSE, {}, {}, best), 0);
    EXPECT_EQ(RouteOrthogonal(*doc, pA, pC, &path, nullptr, FALSE, {}, {}, best), 0);
}

// Both L routes are blocked here, so the router has to fall back on three-leg routes whose middle
// leg is moved step by step away from the centre of the span.
TEST_F(ConRouteTest, ZRoutesStepOutFromHalfWayInTurnsUntilTheyLeaveTheSpan)
{
    doc->m_nSnapX = doc->m_nSnapY = 0; // steps of 16
    CFigure* pA = FigAt(0, 0);
    CFigure* pB = FigAt(320, 160);
    FigAt(0, 160);            // blocks the first L
    FigAt(320, 0);            // and the second
    // The obstacle covers y 60 to 90 between the two ends, so the middle legs at 80 and 64 both
    // run through it. A leg at 96 would pass below its edge too, so the expected 112 also pins the
    // order of the steps: offsets 0, -16, then +32.
    AddFig(100, 60, 200, 90); // the middles at y 80 (m) and 64 (m - s)
    CWaypointPath path = Route(pA, pB);
    // Wider than high: horizontal middles first, m = 80, s = 16: 80, 64, 112.
    EXPECT_EQ(Points(path), (std::vector<CPoint>{{0, 0}, {0, 112}, {320, 112}, {320, 160}}));
}

TEST_F(ConRouteTest, TheFewestProblemsWinAndTheEarliestAmongEquals)
{
    CFigure* pA = FigAt(0, 0);
    CFigure* pB = FigAt(400, 0);
    AddFig(190, -50, 210, 50); // in the way of the straight line
    // Builds a candidate by hand. The first waypoint carries pA and the last pB, because scoring
    // gets no other word of which figures the route joins; inner waypoints carry none.
    auto cand = [&](std::initializer_list<CPoint> pts)
    {
        CWaypointPath p;
        int i = 0;
        for (CPoint pt : pts)
        {
            p.AddPoint(pt, i == 0 ? pA : i == (int)pts.size() - 1 ? pB : nullptr, -1, nullptr);
            ++i;
        }
        return p;
    };
    // Clears what an earlier search left in best, so that the first candidate below has no rival.
    ResetBestRoute(best);
    const CWaypointPath first = cand({{0, 0}, {400, 0}});
    // The result tells what became of the candidate: 2 when it is the new best although it has
    // problems, 1 when the best so far stays. The page border test shows the 0 of a route without
    // problems.
    EXPECT_EQ(EvaluateRoute(*doc, &first, &attribs, FALSE, best), 2);
    EXPECT_EQ(best.nBestScore, ROUTE_CROSSES_FIGURES);
    // This detour at y 20 still runs through the obstacle, which spans y -50 to 50, so it ends up
    // in the same class as the straight line.
    const CWaypointPath second = cand({{0, 0}, {0, 20}, {400, 20}, {400, 0}});
    EXPECT_EQ(EvaluateRoute(*doc, &second, &attribs, FALSE, best), 1) << "equal: the first stays";
    EXPECT_EQ(best.nLastScore, ROUTE_CROSSES_FIGURES);

    // Two connectors crossed: 89, better than a figure crossed.
    LineAt(CPoint(100, -100), CPoint(100, -60));
    // Both connectors span y -100 to -60, so the detour at y -80 passes above the obstacle's top
    // edge at -50 but cuts each of them once.
    LineAt(CPoint(300, -100), CPoint(300, -60));
    const CWaypointPath over = cand({{0, 0}, {0, -80}, {400, -80}, {400, 0}});
    EXPECT_EQ(EvaluateRoute(*doc, &over, &attribs, FALSE, best), 2);
    EXPECT_EQ(best.nBestScore, 89);
    CWaypointPath taken;
    // Taking the best route returns its score and copies its waypoints out, which shows that the
    // third candidate replaced the first one.
    EXPECT_EQ(TakeBestRoute(best, taken), 89);
    EXPECT_EQ(Points(taken), Points(over));

    // The classes: overlap 20, figures and overlap 10, a waypoint inside an
    // end figure 5.
    LineAt(CPoint(50, 60), CPoint(350, 60));
    int c = 0, o = 0, f = 0;
    // The leg at y 60 clears the obstacle's lower edge at 50 and lies on the new connector from x
    // 50 to 350: one overlap and no figure, class 2.
    EXPECT_EQ(
        ScoreRoute(*doc, cand({{0, 0}, {0, 60}, {400, 60}, {400, 0}}), attribs, FALSE, c, o, f), 2);
    EXPECT_EQ(o, 1);
    EXPECT_EQ(
        ScoreRoute(*doc, cand({{0, 0}, {0, 20}, {400, 20}, {400, 0}}), attribs, FALSE, c, o, f), 3);
    // The waypoint (5, 0) lies inside pA, which reaches from -10 to 10. The leg at y 60 overlaps
    // the connector as well, but the waypoint inside an end figure decides the class.
    EXPECT_EQ(ScoreRoute(*doc, cand({{0, 0}, {5, 0}, {5, 60}, {400, 60}, {400, 0}}), attribs, FALSE,
                         c, o, f),
              4);
    ResetBestRoute(best);
    // The leg at y 60 overlaps the connector from x 50 to 200, and the drop at x 200 goes through
    // the obstacle, so both problems meet in one route.
    const CWaypointPath both = cand({{0, 0}, {0, 60}, {200, 60}, {200, -40}, {400, -40}, {400, 0}});
    EvaluateRoute(*doc, &both, &attribs, FALSE, best);
    EXPECT_EQ(best.nLastScore, ROUTE_CROSSES_AND_OVERLAPS);
    // A best route that was never filled gives 0, so a caller can tell that there is nothing to
    // take.
    EXPECT_EQ(TakeBestRoute(CBestRoute(), taken), 0);
}

// Connectors that share an end with the route touch it at that point. Counting them would mark
// down a route for starting where others start.
TEST_F(ConRouteTest, CrossingsAndOverlapsAtTheRoutesEndDoNotCount)
{
    // A connector ending on the route's start point, crossing and along it.
    LineAt(CPoint(0, 0), CPoint(0, -100));
    LineAt(CPoint(0, 0), CPoint(-100, 0));
    int c = 0, o = 0, f = 0;
    const CPoint start(0, 0);
    // The counters are added to and not reset by ScoreSegment. Here the start point is passed, so
    // the contacts at (0, 0) are left out and both counters stay at 0.
    ScoreSegment(*doc, CPoint(0, 0), CPoint(200, 0), nullptr, nullptr, FALSE, &start, c, o, f);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(o, 0);
    // Without the excluded point the same two connectors count: the vertical one as a crossing and
    // the level one, which merely touches the segment's start, as an overlap.
    ScoreSegment(*doc, CPoint(0, 0), CPoint(200, 0), nullptr, nullptr, FALSE, nullptr, c, o, f);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(o, 1);
    // Flagged objects are left out on request.
    c = o = 0;
    // Marks each object in the document as being dragged, so that the call with TRUE has no
    // connector left to count.
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
        doc->m_pObjList->GetNextObj(pos)->m_bDrag = TRUE;
    ScoreSegment(*doc, CPoint(0, 0), CPoint(200, 0), nullptr, nullptr, TRUE, nullptr, c, o, f);
    EXPECT_EQ(c + o, 0);
}

// Scoring also looks at where the waypoints lie on the page, and the page area it uses is that of
// the whole poster.
TEST_F(ConRouteTest, AWaypointNearThePageBorderScoresAtMostFifty)
{
    ZarnSettings().ShowPage = 1;
    const CRect page = GetPageArea(*doc);
    // The inside route reaches 50 to the right of the centre, so the page has to be wider than 100
    // to hold it.
    ASSERT_GT(page.Width(), 100);
    CWaypointPath inside, nearBorder;
    inside.AddPoint(page.CenterPoint(), nullptr, -1, nullptr);
    inside.AddPoint(page.CenterPoint() + CSize(50, 0), nullptr, -1, nullptr);
    nearBorder.AddPoint(page.CenterPoint(), nullptr, -1, nullptr);
    // This point is still on the page, 10 inside its left edge. Being close to the border is
    // enough to get the off-page score.
    nearBorder.AddPoint(CPoint(page.left + 10, page.CenterPoint().y), nullptr, -1, nullptr);
    ResetBestRoute(best);
    EXPECT_EQ(EvaluateRoute(*doc, &nearBorder, &attribs, FALSE, best), 2);
    EXPECT_EQ(best.nLastScore, ROUTE_OFF_PAGE);
    // The clean route gives 0 although a worse one is already held as best.
    EXPECT_EQ(EvaluateRoute(*doc, &inside, &attribs, FALSE, best), 0);

    // The grid takes rows before columns: 2 by 3 makes the area three pages wide and two high,
    // starting at the first page's corner.
    doc->SetPosterGrid(2, 3);
    const CRect one = doc->GetPageRect(0);
    const CRect all = GetPageArea(*doc);
    EXPECT_EQ(all.TopLeft(), one.TopLeft());
    EXPECT_EQ(all.Width(), 3 * one.Width());
    EXPECT_EQ(all.Height(), 2 * one.Height());
}

// The second argument picks the side of the figure. The odd sides 1 and 3 use its width of 150,
// the even sides 0 and 2 its height of 70.
TEST_F(ConRouteTest, ClearanceIsTheFiguresSizeOr128ForAFreeEndRoundedToTheGrid)
{
    CFigure* pFig = AddFig(0, 0, 150, 70);
    EXPECT_EQ(GetRouteClearance(*doc, nullptr, 1), 128);
    EXPECT_EQ(GetRouteClearance(*doc, pFig, 1), 150);
    EXPECT_EQ(GetRouteClearance(*doc, pFig, 3), 150);
    EXPECT_EQ(GetRouteClearance(*doc, pFig, 0), 70);
    doc->m_bAlignToGrid = TRUE;
    doc->m_nSnapX = 64;
    doc->m_nSnapY = 32;
    // The snap distance follows the side as well: 150 becomes 2 * 64 = 128 on the x grid, and 70
    // becomes 2 * 32 = 64 on the y grid.
    EXPECT_EQ(GetRouteClearance(*doc, pFig, 1), 128);
    EXPECT_EQ(GetRouteClearance(*doc, pFig, 2), 64);

    // A free end: its detour line runs 128 beyond the point. The straight
    // line is blocked; then come the horizontal detours, the upper line
    // above the start by its height 20 (still blocked), then the lower one
    // below the free end.
    doc->m_bAlignToGrid = FALSE;
    // The obstacle spans y 900 to 1100 around the level line at 1000. The lower detour runs at
    // 1000 + 128 = 1128, which is 28 below the obstacle.
    CFigure* pA = FigAt(1000, 1000);
    AddFig(1100, 900, 1200, 1100); // blocks the straight line
    CWaypointPath path;
    // With no second figure the point (1400, 1000) is the route's end. The first point can stay
    // empty because pA gives the start.
    RouteOrthogonal(*doc, pA, nullptr, &path, &attribs, FALSE, CPoint(), CPoint(1400, 1000), best);
    EXPECT_EQ(Points(path),
              (std::vector<CPoint>{{1000, 1000}, {1000, 1128}, {1400, 1128}, {1400, 1000}}));
    EXPECT_EQ(path.GetLastFigure(), nullptr);
}
} // namespace

namespace
{
// A fragment is a straight piece centred on a point. The result 0 means that there is none, and
// then both ends are set to the point itself, so the caller gets defined values either way.
TEST(FragmentEndsTest, EndTwoPointsAlongTheAngleAndOddAnglesBecomeNinety)
{
    CConStyle style;
    CPoint e1, e2;
    EXPECT_EQ(GetFragmentEnds(style, 100, 100, e1, e2), 0) << "no fragment creation";
    EXPECT_EQ(e1, CPoint(100, 100));
    EXPECT_EQ(e2, CPoint(100, 100));
    style.m_bFragmentCreation = TRUE;
    EXPECT_EQ(GetFragmentEnds(style, 100, 100, e1, e2), 0) << "no length";
    // An odd length shows how the halves are split: 101 / 2 = 50 goes to the first end and the
    // remaining 51 to the second, which lies in the direction of the angle.
    style.m_nFragmentLength = 101;
    struct Case
    {
        int nAngle;
        CPoint end1, end2;
    };
    const Case cases[] = {
        {0, {100, 150}, {100, 49}},   // up
        {90, {50, 100}, {151, 100}},  // right
        {180, {100, 50}, {100, 151}}, // down
        {270, {150, 100}, {49, 100}}, // left
    };
    for (const Case& c : cases)
    {
        style.m_nFragmentAngle = c.nAngle;
        EXPECT_EQ(GetFragmentEnds(style, 100, 100, e1, e2), 1);
        EXPECT_EQ(e1, c.end1) << c.nAngle;
        EXPECT_EQ(e2, c.end2) << c.nAngle;
    }
    // The corrected angle is written back into the style, so a caller sees its style changed after
    // the call.
    style.m_nFragmentAngle = 45;
    GetFragmentEnds(style, 100, 100, e1, e2);
    EXPECT_EQ(style.m_nFragmentAngle, 90);
    EXPECT_EQ(e2, CPoint(151, 100));
}
} // namespace

// While a connector is drawn, the points up to nFixed are settled and the rest is a rubber part
// that is worked out afresh from the cursor.
TEST_F(ConRouteTest, TheRubberPointFollowsTheCursorButNotOnTheStartFigureOrNearAFreePoint)
{
    CFigure* pA = FigAt(0, 0);
    CFigure* pB = FigAt(400, 0);
    CWaypointPath src, out;
    src.AddPoint(CPoint(0, 0), pA, -1, nullptr);
    // Runs one cursor move. The result goes into the shared out, which the next call overwrites,
    // so a path that is needed later has to be copied.
    auto track =
        [&](const CWaypointPath& from, CPoint pt, int nFixed, CFigure* pFig, BOOL bAlt = FALSE)
    {
        TrackConnectorPoint(*doc, from, out, nFixed == 1, pt, nFixed, 10, attribs, FALSE, 4, pFig,
                            -1, nullptr, bAlt, best);
        return Points(out);
    };
    EXPECT_EQ(track(src, CPoint(5, 5), 1, pA), (std::vector<CPoint>{{0, 0}}))
        << "still on the start figure";
    EXPECT_EQ(track(src, CPoint(400, 0), 1, pB), (std::vector<CPoint>{{0, 0}, {400, 0}}));
    // This path holds one fixed point and one rubber point. The calls below pass it with nFixed 1,
    // so its second point has to be replaced or dropped, not kept as a further waypoint.
    const CWaypointPath withRubber = out;
    EXPECT_EQ(track(withRubber, CPoint(3, 3), 1, pA), (std::vector<CPoint>{{0, 0}}))
        << "back on the start figure drops the rubber point";
    EXPECT_EQ(track(withRubber, CPoint(300, 50), 1, nullptr),
              (std::vector<CPoint>{{0, 0}, {300, 50}}));

    // From a free last point: nothing within the minimum step.
    CWaypointPath free;
    free.AddPoint(CPoint(0, 0), nullptr, -1, nullptr);
    free.AddPoint(CPoint(100, 0), nullptr, -1, nullptr);
    // Both points are fixed here. The cursor is 6 and 5 away from the last one, too little for a
    // new point. In the orthogonal case after it the level leg is stretched from x 100 to 150, so
    // (100, 0) gives way to the corner (150, 0).
    EXPECT_EQ(track(free, CPoint(106, 5), 2, nullptr), (std::vector<CPoint>{{0, 0}, {100, 0}}));
    // Orthogonal later legs turn at the last fixed point.
    EXPECT_EQ(track(free, CPoint(150, 200), 2, nullptr, TRUE),
              (std::vector<CPoint>{{0, 0}, {150, 0}, {150, 200}}));
    // An orthogonal first leg is routed.
    EXPECT_EQ(track(withRubber, CPoint(400, 300), 1, nullptr, TRUE),
              (std::vector<CPoint>{{0, 0}, {0, 300}, {400, 300}}));
}
