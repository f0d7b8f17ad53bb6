// Jogs: where a drawn connector line hops over connectors painted before
// it, and the ordered, spaced jog list.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/connector_jogs.h"
#include "editor/model/connectors/connector_path.h"
#include "editor/model/objects/figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// A jog as the tests compare it: the crossing point and the index of the line's segment that it
// lies on.
struct Jog
{
    CPoint pt;
    int nSegment;
    bool operator==(const Jog& o) const { return pt == o.pt && nSegment == o.nSegment; }
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Jog. Without it a failed comparison would show raw bytes.
void PrintTo(const Jog& j, std::ostream* os)
{
    *os << "(" << j.pt.x << "," << j.pt.y << ")@" << j.nSegment;
}

// The fixture draws connectors by hand and asks the document for the jogs of a line that is not
// itself an object in the document.
class JogFixture : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_bConnectorJogs = TRUE;
        // The spacing is two radii and one gap, 2 * 18 + 6 = 42, so that the arcs of two
        // neighbouring jogs do not run into each other.
        doc->m_nConnectorJogRadius = 18; // minimum gap (18 + 1) / 3 = 6, spacing 42
    }
    // A connector painted before the line, both ends free, no end symbols.
    CConnector* AddDrawn(CPoint p1, CPoint p2, DWORD w1 = 0)
    {
        // The word w1 is the connector's first behaviour word; the tests use it to switch
        // crossovers off.
        CConnector* pCon = AddCon(nullptr, nullptr, w1);
        pCon->m_ptEnd1 = p1, pCon->m_ptEnd2 = p2;
        pCon->m_bSuppressEnd1 = pCon->m_bSuppressEnd2 = TRUE;
        // A line hops only over connectors that carry this mark. Without it the connector would be
        // passed over, as one of the cases below shows.
        pCon->m_bDrawnInChain = TRUE;
        return pCon;
    }
    // Wraps the call that fills two parallel arrays, points and segment indices, and joins them
    // into one list that can be compared as a whole.
    std::vector<Jog> Find(const std::vector<CPoint>& line, int nStartTrim = 0, int nEndTrim = 0,
                          int nCurveMode = 0, int nMax = 32)
    {
        POINT jogs[64];
        int segs[64];
        // The count starts at -1, so the call has to set it. If it did not, the loop below would
        // run zero times and the list would be empty.
        int n = -1;
        doc->FindConnectorJogs(line.data(), (int)line.size(), jogs, n, segs, nMax,
                               (doc->m_nConnectorJogRadius + 1) / 3, nStartTrim, nEndTrim,
                               nCurveMode);
        std::vector<Jog> out;
        for (int i = 0; i < n; ++i)
            out.push_back({CPoint(jogs[i]), segs[i]});
        return out;
    }
    const std::vector<CPoint> kLine = {CPoint(0, 0), CPoint(1000, 0)};
};

using ConnectorJogsTest = JogFixture;
} // namespace

TEST_F(ConnectorJogsTest, CrossingsComeInOrderAlongTheLineWhateverTheListOrder)
{
    // The connectors are added out of order on purpose, so that the list order cannot pass for the
    // order along the line.
    for (int x : {700, 200, 500})
        AddDrawn(CPoint(x, -100), CPoint(x, 100));
    EXPECT_EQ(Find(kLine),
              (std::vector<Jog>{{CPoint(200, 0), 0}, {CPoint(500, 0), 0}, {CPoint(700, 0), 0}}));
    // Drawn backwards, the order follows the line.
    EXPECT_EQ(Find({CPoint(1000, 0), CPoint(0, 0)}),
              (std::vector<Jog>{{CPoint(700, 0), 0}, {CPoint(500, 0), 0}, {CPoint(200, 0), 0}}));
}

TEST_F(ConnectorJogsTest, OfTwoCloseCrossingsTheLaterConnectorKeepsItsJog)
{
    // The crossings at 541 and 500 are 41 apart, one less than the spacing of 42, so there is room
    // for one jog. The one at 458 is exactly 42 from 500 and fits; 541 still loses to 500.
    AddDrawn(CPoint(541, -100), CPoint(541, 100));
    AddDrawn(CPoint(500, -100), CPoint(500, 100)); // later in the list
    EXPECT_EQ(Find(kLine), (std::vector<Jog>{{CPoint(500, 0), 0}}));
    AddDrawn(CPoint(458, -100), CPoint(458, 100)); // 42 away: both jog
    EXPECT_EQ(Find(kLine), (std::vector<Jog>{{CPoint(458, 0), 0}, {CPoint(500, 0), 0}}));
}

// Each case changes one thing about a single crossing at (500, 0) or puts
// the crossing somewhere else; whether a jog is left is the answer.
TEST_F(ConnectorJogsTest, CrossingsThatGetNoJog)
{
    // One case: a change to the document or the connector, and whether the crossing keeps its jog
    // afterwards. The start trim cases sit on the limit 6 + 18 + 6 = 30: a line from 471 leaves 29
    // before the crossing and gets none, one from 470 leaves 30 and gets its jog. The corner at
    // 510 is 10 away, less than the radius of 18.
    struct Case
    {
        const char* what;
        std::function<void(CZarnDoc&, CConnector&)> change;
        bool bJog;
        // Left empty, the line is the fixture's level line from 0 to 1000.
        std::vector<CPoint> line;
        int nStartTrim = 0, nCurveMode = 0;
    } cases[] = {
        {"plain crossing", [](CZarnDoc&, CConnector&) {}, true, {}},
        {"not painted before",
         [](CZarnDoc&, CConnector& c) { c.m_bDrawnInChain = FALSE; },
         false,
         {}},
        {"crossed one has no crossovers",
         [](CZarnDoc&, CConnector& c) { c.m_attribs.m_dwBehavior[0] |= BC1_NO_CROSSOVERS; },
         false,
         {}},
        {"jogs off", [](CZarnDoc& d, CConnector&) { d.m_bConnectorJogs = FALSE; }, false, {}},
        {"on a visible arrowhead",
         [](CZarnDoc&, CConnector& c)
         {
             // The connector now ends at y 10, and an arrowhead 30 long reaches back to y -20, so
             // it covers the crossing at y 0.
             c.m_ptEnd2 = CPoint(500, 10);
             // AddDrawn has suppressed the end symbols, so the arrowhead has to be made visible
             // again before it can hold off the jog.
             c.m_bSuppressEnd2 = FALSE, c.m_attribs.m_nEnd2 = 1, c.m_attribs.m_nEnd2Length = 30;
         },
         false,
         {}},
        {"on a suppressed arrowhead",
         [](CZarnDoc&, CConnector& c)
         { c.m_ptEnd2 = CPoint(500, 10), c.m_attribs.m_nEnd2 = 1, c.m_attribs.m_nEnd2Length = 30; },
         true,
         {}},
        {"overlap along the line",
         [](CZarnDoc&, CConnector& c) { c.m_ptEnd1 = CPoint(400, 0), c.m_ptEnd2 = CPoint(600, 0); },
         false,
         {}},
        {"within start trim + R + b of the start",
         [](CZarnDoc&, CConnector&) {},
         false,
         {CPoint(471, 0), CPoint(1000, 0)},
         6},
        {"just beyond it",
         [](CZarnDoc&, CConnector&) {},
         true,
         {CPoint(470, 0), CPoint(1000, 0)},
         6},
        {"within R of an inner corner",
         [](CZarnDoc&, CConnector&) {},
         false,
         {CPoint(0, 0), CPoint(510, 0), CPoint(510, 500)}},
        {"beside an inner corner of a shaped line",
         [](CZarnDoc&, CConnector&) {},
         true,
         {CPoint(0, 0), CPoint(510, 0), CPoint(510, 500)},
         0,
         -1},
    };
    for (const Case& c : cases)
    {
        // Removes the connector of the case before, which would otherwise cross the line at the
        // same place. The jog switch is set again because one case leaves it off.
        ASSERT_TRUE(doc->DeleteContents());
        doc->m_bConnectorJogs = TRUE;
        CConnector* pCon = AddDrawn(CPoint(500, -100), CPoint(500, 100));
        // The change comes after the connector has its normal setup, so it overrides exactly what
        // the case is about.
        c.change(*doc, *pCon);
        auto jogs = Find(c.line.empty() ? kLine : c.line, c.nStartTrim, 0, c.nCurveMode);
        EXPECT_EQ(jogs.size(), c.bJog ? 1u : 0u) << c.what;
    }
}

// At a junction on the line, a connector whose continuation runs along the
// line only meets it; one whose continuation goes on across crosses it.
TEST_F(ConnectorJogsTest, AConnectorEndingOnAJunctionCrossesOnlyWhenItsChainGoesAcross)
{
    // The same incoming connector is tested with two continuations, so what differs in the result
    // comes from the outgoing side alone.
    for (bool bAcross : {false, true})
    {
        ASSERT_TRUE(doc->DeleteContents());
        doc->m_bConnectorJogs = TRUE;
        // The junction is centred on (500, 0), in the middle of the tested line, so both
        // connectors meet the line there.
        CFigure* pJ = AddFig(495, -5, 505, 5, SYM_JUNCTION);
        CConnector* pIn = AddCon(AddFig(450, -350, 550, -250), pJ);
        // The continuation leads either to a figure centred on (500, 300), on the far side of the
        // line, or to one centred on (800, 0), along the line. In the first case the two
        // connectors meeting at the junction make one jog together, not two.
        CConnector* pOn =
            AddCon(pJ, bAcross ? AddFig(450, 250, 550, 350) : AddFig(750, -50, 850, 50));
        for (CConnector* p : {pIn, pOn})
            p->m_bDrawnInChain = TRUE, p->m_bSuppressEnd1 = p->m_bSuppressEnd2 = TRUE;
        // The test means something only if the incoming connector really ends on the line, so this
        // is checked before the jogs are counted.
        ASSERT_EQ(pIn->m_ptEnd2, CPoint(500, 0));
        EXPECT_EQ(Find(kLine).size(), bAcross ? 1u : 0u) << bAcross;
    }
}

TEST_F(ConnectorJogsTest, MoreCrossingsThanTheListHoldsKeepTheFirstOnes)
{
    std::vector<CPoint> line = {CPoint(0, 0), CPoint(5000, 0)};
    // The crossings lie at 100, 200 and so on up to 4000. They are 100 apart, well over the
    // spacing, so the limit of the list alone holds their number down.
    for (int i = 0; i < 40; ++i)
        AddDrawn(CPoint(100 + 100 * i, -100), CPoint(100 + 100 * i, 100));
    auto jogs = Find(line);
    ASSERT_EQ(jogs.size(), 32u);
    for (size_t i = 1; i < jogs.size(); ++i)
        EXPECT_LT(jogs[i - 1].pt.x, jogs[i].pt.x);
    // The limit is the caller's: with room for 3 the same line gives 3 jogs.
    EXPECT_EQ(Find(line, 0, 0, 0, 3).size(), 3u);
}

// A paint pass's list of candidates answers what the walk over the object
// list answers: lines of several segments near and far from the crossed
// connectors, some of those slanted, without crossovers or with arrowheads,
// and connectors drawn only after the list was made.
TEST_F(ConnectorJogsTest, APaintPassListFindsTheJogsTheListWalkFinds)
{
    // The seed is fixed, so a scene that fails can be run again.
    unsigned seed = 7;
    auto next = [&seed](int n)
    {
        // Unsigned arithmetic wraps around by definition. The upper half of the state is used
        // because the low bits of such a generator repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 16) % (unsigned)n);
    };
    std::vector<CConnector*> cons;
    for (int i = 0; i < 300; ++i)
    {
        const CPoint a(next(3000), next(3000));
        // Mostly level or upright connectors, up to 400 long in either direction, so that many of
        // them cross the lines at right angles.
        CPoint b =
            next(2) ? CPoint(a.x + next(800) - 400, a.y) : CPoint(a.x, a.y + next(800) - 400);
        // About one in five gets a second end anywhere in the area, which makes it slanted and
        // often long.
        if (next(5) == 0) b = CPoint(next(3000), next(3000));
        CConnector* p = AddDrawn(a, b, next(10) == 0 ? (DWORD)BC1_NO_CROSSOVERS : 0u);
        if (next(4) == 0)
            p->m_bSuppressEnd2 = FALSE, p->m_attribs.m_nEnd2 = 1, p->m_attribs.m_nEnd2Length = 30;
        // Half of the connectors start out as not yet painted. They are marked later, after the
        // list has been made.
        p->m_bDrawnInChain = (i % 2) == 0;
        cons.push_back(p);
    }
    std::vector<std::vector<CPoint>> lines;
    for (int i = 0; i < 80; ++i)
    {
        std::vector<CPoint> line = {CPoint(next(3000), next(3000))};
        for (int k = 0; k < 3; ++k)
        {
            const CPoint last = line.back();
            // The segments go level, upright, level, starting from the last point, so a line has
            // two inner corners.
            line.push_back(k % 2 ? CPoint(last.x, next(3000)) : CPoint(next(3000), last.y));
        }
        lines.push_back(line);
    }
    // Each line through the list walk, or through the pass's list.
    auto findAll = [&](const CJogCandidates* pList)
    {
        std::vector<std::vector<Jog>> out;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            if (!pList)
            {
                // The curve mode runs through -1, 0 and 1 with the index of the line, by the same
                // formula in both branches, so that like is compared with like.
                out.push_back(Find(lines[i], 6, 6, (int)(i % 3) - 1));
                continue;
            }
            POINT jogs[64];
            int segs[64];
            int n = -1;
            pList->FindConnectorJogs(lines[i].data(), (int)lines[i].size(), jogs, n, segs, 32,
                                     (doc->m_nConnectorJogRadius + 1) / 3, 6, 6, (int)(i % 3) - 1);
            std::vector<Jog> found;
            for (int k = 0; k < n; ++k)
                found.push_back({CPoint(jogs[k]), segs[k]});
            out.push_back(found);
        }
        return out;
    };
    auto count = [](const std::vector<std::vector<Jog>>& all)
    {
        size_t n = 0;
        for (const auto& jogs : all)
            n += jogs.size();
        return n;
    };

    // The order matters: the list is made while half of the connectors are unmarked, and it is
    // asked again after they are marked. It matches the second walk only if it reads the mark when
    // asked and not when it is built.
    const auto walkedHalf = findAll(nullptr);
    const CJogCandidates list(*doc);
    EXPECT_EQ(findAll(&list), walkedHalf);
    for (CConnector* p : cons)
        p->m_bDrawnInChain = TRUE;
    const auto walkedAll = findAll(nullptr);
    EXPECT_EQ(findAll(&list), walkedAll);
    // Equal results would prove little if they were empty. The scene has to give more than 20
    // jogs, and marking the other half has to add some.
    EXPECT_GT(count(walkedHalf), 20u);
    EXPECT_GT(count(walkedAll), count(walkedHalf));
}

// The result 1 does not promise a new entry: a jog that touches another is dropped and still gives
// 1. The result 0 stands for a repeated point or a full list.
TEST(InsertJogPoint, KeepsOrderRefusesRepeatsAndDropsTouchingJogs)
{
    POINT jogs[3];
    int segs[3];
    int n = 0;
    // The start of the segment, from which the order along it is measured: 100 is put before 300
    // although it comes later.
    const POINT p0{0, 0};
    EXPECT_EQ(InsertJogPoint({300, 0}, 0, p0, jogs, segs, n, 42, 3), 1);
    EXPECT_EQ(InsertJogPoint({100, 0}, 0, p0, jogs, segs, n, 42, 3), 1);
    EXPECT_EQ(InsertJogPoint({100, 0}, 0, p0, jogs, segs, n, 42, 3), 0); // already there
    // The point at 130 is 30 from the jog at 100, less than the spacing of 42, so the count stays
    // at 2 and the earlier entry is kept.
    EXPECT_EQ(InsertJogPoint({130, 0}, 0, p0, jogs, segs, n, 42, 3), 1); // touches 100: dropped
    ASSERT_EQ(n, 2);
    EXPECT_EQ(jogs[0].x, 100);
    EXPECT_EQ(jogs[1].x, 300);
    // A jog of the next segment may lie near one of this segment.
    EXPECT_EQ(InsertJogPoint({300, 10}, 1, {300, 0}, jogs, segs, n, 42, 3), 1);
    // The jog at (300, 10) is 10 from (300, 0) but on segment 1, so the spacing does not apply.
    // The list now has its 3 entries, and (200, 0) is refused for lack of room, although it is 100
    // from both neighbours.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(segs[2], 1);
    EXPECT_EQ(InsertJogPoint({200, 0}, 0, p0, jogs, segs, n, 42, 3), 0); // full
}
