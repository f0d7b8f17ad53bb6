// Connector lines: dash walking, pens, round ends and flow symbols of one
// piece; the chain drawing's label gaps, end pull-back, label breaks, hops
// and junction dots, read back from the pixels of a canvas.
#include "editor/render/tests/draw_test_doc.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/render/diagram/connector_draw.h"
#include "editor/render/diagram/connector_line.h"
#include "editor/render/diagram/draw_objects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr COLORREF kRed = RGB(255, 0, 0);

bool Ink(Canvas& c, int x, int y)
{
    return c.At(x, y) != kWhite;
}

// Lengths of the alternating ink and white runs met from..to along a row
// (bRow) or column; the first run is ink.
std::vector<int> Runs(Canvas& c, bool bRow, int fixed, int from, int to)
{
    std::vector<int> runs;
    bool ink = true;
    int n = 0;
    for (int i = from; i < to; ++i)
    {
        const bool here = bRow ? Ink(c, i, fixed) : Ink(c, fixed, i);
        if (here == ink)
            ++n;
        else
        {
            runs.push_back(n);
            ink = here;
            n = 1;
        }
    }
    runs.push_back(n);
    return runs;
}

// The first and last inked columns of a row, -1 when none.
int FirstInk(Canvas& c, int y)
{
    for (int x = 0; x < 200; ++x)
        if (Ink(c, x, y)) return x;
    return -1;
}

int LastInk(Canvas& c, int y)
{
    for (int x = 199; x >= 0; --x)
        if (Ink(c, x, y)) return x;
    return -1;
}

CConAttribs LineAttribs(int nStyle, int nWidth)
{
    CConAttribs a;
    a.m_nPenStyle = nStyle;
    a.m_nLineWidth = nWidth;
    a.m_crColor = kBlack;
    a.m_nFIType = -1;
    return a;
}

void DrawPiece(Canvas& c, const std::vector<CPoint>& pts, const CConAttribs& a,
               BOOL bStartCap = FALSE, BOOL bEndCap = FALSE, BOOL bFirstFigure = FALSE,
               const CDrawContext* pCtx = nullptr)
{
    CDrawContext ctx;
    ctx.m_nTarget = DRAWTARGET_BITMAP;
    ctx.m_rcClip.SetRect(0, 0, 200, 200);
    CPointArray arr;
    ASSERT_TRUE(arr.InitWithCapacity((int)pts.size()));
    arr.SetPoints(pts.data(), (int)pts.size());
    DrawConnectorLine(nullptr, &c.dc, pCtx ? pCtx : &ctx, a, arr, bStartCap, bEndCap, bFirstFigure,
                      0, nullptr, 0, nullptr, 0);
}

class ConnectorDrawTest : public CDrawDocFixture
{
protected:
    // An end symbol without primitives: nothing drawn, but its LineTo
    // share pulls the line back.
    int AddBareEnd(int nLineTo)
    {
        CEndSymbol* p = doc->GetEndSymbols()->NewSymbol();
        EXPECT_NE(p, nullptr);
        p->m_nLineTo = nLineTo;
        return doc->GetEndSymbols()->GetCount() - 1;
    }
    CConnector* FreeCon(CPoint p1, CPoint p2, int nWidth = 3)
    {
        CConnector* pCon = AddCon(nullptr, nullptr);
        pCon->m_ptEnd1 = p1, pCon->m_ptEnd2 = p2;
        pCon->m_attribs.m_nLineWidth = nWidth;
        pCon->m_attribs.m_crColor = kBlack;
        pCon->m_attribs.m_nFIType = -1;
        return pCon;
    }
    void DrawPath(Canvas& c, const CWaypointPath& path, const CConAttribs& a)
    {
        CDrawContext ctx = Context(DRAWTARGET_BITMAP);
        DrawConnectorPath(nullptr, &c.dc, &ctx, path, a, *doc, FALSE, FALSE, 0,
                          doc->GetFigMarginLeft());
    }
};
} // namespace

TEST(ConnectorLine, StyleOneAtWidthThreeDashes36AndGaps12CarriedRoundCorners)
{
    Canvas c;
    DrawPiece(c, {CPoint(10, 20), CPoint(190, 20)}, LineAttribs(1, 3));
    std::vector<int> runs = Runs(c, true, 20, 10, 154);
    ASSERT_EQ(runs.size(), 6u);
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_NEAR(runs[i], i % 2 ? 12 : 36, 1) << i;

    // 30 units on the first leg: the dash goes on 6 units round the corner.
    Canvas turn;
    DrawPiece(turn, {CPoint(10, 50), CPoint(40, 50), CPoint(40, 190)}, LineAttribs(1, 3));
    EXPECT_TRUE(Ink(turn, 40, 53));
    runs = Runs(turn, false, 40, 58, 152);
    ASSERT_GE(runs.size(), 4u);
    EXPECT_EQ(runs[0], 0); // the gap begins right after the corner's dash
    EXPECT_NEAR(runs[1], 11, 1);
    EXPECT_NEAR(runs[2], 36, 1);
    EXPECT_NEAR(runs[3], 12, 1);
}

// On a 1:2 slope a dash of 36 spans 32 along y: measured along the line.
TEST(ConnectorLine, DashesOnASlopeAreMeasuredAlongTheLine)
{
    Canvas c;
    DrawPiece(c, {CPoint(20, 10), CPoint(80, 130)}, LineAttribs(1, 3));
    auto at = [](double dy) { return CPoint((int)(20 + dy / 2), (int)(10 + dy)); };
    EXPECT_TRUE(Ink(c, at(20).x, at(20).y));
    EXPECT_FALSE(Ink(c, at(34.5).x, at(34.5).y)); // past 32.2: in the gap
    EXPECT_TRUE(Ink(c, at(45.5).x, at(45.5).y));  // past 32.2 + 10.7: the next dash
}

// Width 1 leaves the rhythm to the platform's dashed pen, not the walker:
// no gap of the walker's 4 units at width 1 appears.
TEST(ConnectorLine, WidthOneUsesTheDashedPenNotTheWalker)
{
    Canvas c;
    DrawPiece(c, {CPoint(10, 20), CPoint(190, 20)}, LineAttribs(1, 1));
    int inked = 0;
    for (int y : {19, 20})
    {
        std::vector<int> runs = Runs(c, true, y, 10, 190);
        for (size_t i = 0; i < runs.size(); ++i)
        {
            if (i % 2 == 0) inked += runs[i];
            if (i % 2 == 1 && i + 1 < runs.size())
            {
                EXPECT_NE(runs[i], 4) << y;
            }
        }
    }
    EXPECT_GT(inked, 90);
}

TEST(ConnectorLine, WideSlantedEndsAtFiguresGetRoundCaps)
{
    struct Case
    {
        int nWidth;
        bool bSlanted, bCap, bRound;
    } cases[] = {
        {6, true, true, true},   {5, true, true, false}, {6, false, true, false},
        {6, true, false, false}, {12, true, true, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.nWidth << k.bSlanted << k.bCap);
        Canvas c;
        const CPoint end = k.bSlanted ? CPoint(160, 110) : CPoint(160, 60);
        DrawPiece(c, {CPoint(60, 60), end}, LineAttribs(0, k.nWidth), k.bCap, k.bCap);
        // 1.6 units behind each end, along the line.
        const CPoint before = k.bSlanted ? CPoint(58, 59) : CPoint(58, 60);
        const CPoint after = k.bSlanted ? CPoint(161, 110) : CPoint(161, 60);
        EXPECT_EQ(Ink(c, before.x, before.y), k.bRound);
        EXPECT_EQ(Ink(c, after.x, after.y), k.bRound);
        EXPECT_TRUE(Ink(c, 110, k.bSlanted ? 85 : 60));
    }
}

// The first flow symbol sits half a spacing in after a figure that is no
// junction, at the line's start otherwise.
TEST(ConnectorLine, FlowSymbolsStartHalfASpacingInAfterAFigure)
{
    const int nRect = GetBuiltInOutlineTable().FindByName("FI_RECTANGLE");
    ASSERT_GE(nRect, 0);
    for (BOOL bFirstFigure : {TRUE, FALSE})
    {
        SCOPED_TRACE(bFirstFigure);
        CConAttribs a = LineAttribs(kPenStyleNull, 1);
        a.m_nFIType = nRect;
        a.m_nFISize = 10;
        a.m_nFISpacing = 40;
        a.m_nFIBdrWidth = 1;
        a.m_crFIBdrClr = a.m_crFIFillClr = kBlack;
        Canvas c;
        DrawPiece(c, {CPoint(20, 100), CPoint(190, 100)}, a, FALSE, FALSE, bFirstFigure);
        const int first = bFirstFigure ? 40 : 20;
        for (int x = first; x < 190; x += 40)
            EXPECT_TRUE(Ink(c, x, 100)) << x;
        for (int x = first + 20; x < 190; x += 40)
            EXPECT_FALSE(Ink(c, x, 100)) << x;
        EXPECT_EQ(FirstInk(c, 100), first - 5);
    }
}

TEST(ConnectorLine, NullStyleDrawsNoLineButItsFlowSymbols)
{
    Canvas c;
    DrawPiece(c, {CPoint(20, 100), CPoint(190, 100)}, LineAttribs(kPenStyleNull, 3));
    EXPECT_EQ(InkIn(c, RECT{0, 0, 200, 200}), 0);
}

TEST(JunctionDot, IsThreeTimesTheLineWidthWithin13And33)
{
    for (auto [nWidth, nSize] : {std::pair{1, 13}, {5, 15}, {8, 24}, {11, 33}, {20, 33}})
    {
        SCOPED_TRACE(nWidth);
        EXPECT_EQ(GetJunctionDotSize(LineAttribs(0, nWidth)), nSize);
        CConAttribs a = LineAttribs(0, nWidth);
        a.m_crColor = kRed;
        Canvas c;
        DrawJunctionDot(&c.dc, 100, 100, a);
        int n = 0;
        for (int x = 50; x < 150; ++x)
            n += c.At(x, 100) == kRed;
        EXPECT_NEAR(n, nSize, 1);
        Canvas g;
        {
            Gdiplus::Graphics gr(g.dc.GetSafeHdc());
            DrawJunctionDotGdip(&gr, 100, 100, a);
        }
        EXPECT_EQ(g.At(100, 100), kRed);
        EXPECT_EQ(g.At(100 + nSize / 2 + 2, 100), kWhite);
    }
}

// The line stops End2Length * LineTo / 100 before the end point.
TEST_F(ConnectorDrawTest, TheLineIsPulledBackUnderItsEndSymbolByLineTo)
{
    struct Case
    {
        int nLineTo, nLength, nLastInk;
    } cases[] = {{100, 40, 139}, {50, 40, 159}, {0, 40, 179}, {100, 1, 179}, {100, 0, 179}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.nLineTo << " " << k.nLength);
        CConnector* pCon = FreeCon(CPoint(20, 100), CPoint(180, 100));
        pCon->m_attribs.m_nEnd2 = AddBareEnd(k.nLineTo);
        pCon->m_attribs.m_nEnd2Length = k.nLength;
        CWaypointPath path;
        path.AddPoint(pCon->m_ptEnd1, nullptr, -1, nullptr);
        path.AddPoint(pCon->m_ptEnd2, nullptr, -1, pCon);
        Canvas c;
        DrawPath(c, path, pCon->m_attribs);
        EXPECT_EQ(LastInk(c, 100), k.nLastInk);
        EXPECT_EQ(FirstInk(c, 100), 20);
        EXPECT_TRUE(pCon->m_bDrawnInChain);
    }
}

// From a label the line starts the label gap (12) away, unless its first
// segment is not longer than the gap.
TEST_F(ConnectorDrawTest, ALineFromALabelStartsTheLabelGapAway)
{
    CFigure* pLabel = AddFig(0, 90, 20, 110, symBox);
    pLabel->m_bLabel = TRUE;
    CConnector* pCon = FreeCon(CPoint(20, 100), CPoint(180, 100));
    for (auto [x1, nFirst] : {std::pair{20, 32}, {170, 170}})
    {
        SCOPED_TRACE(x1);
        CWaypointPath path;
        path.AddPoint(CPoint(x1, 100), pLabel, -1, nullptr);
        path.AddPoint(CPoint(180, 100), nullptr, -1, pCon);
        path.AddPoint(CPoint(180, 180), nullptr, -1, pCon);
        Canvas c;
        DrawPath(c, path, pCon->m_attribs);
        EXPECT_EQ(FirstInk(c, 100), nFirst);
        EXPECT_EQ(path.GetEntry(0)->pt, CPoint(x1, 100)); // the path is left as it was
    }
}

TEST_F(ConnectorDrawTest, AConnectorLabelInterruptsTheLine)
{
    CFigure* pA = AddFig(0, 80, 20, 120, symBox);
    CFigure* pB = AddFig(180, 80, 200, 120, symBox);
    CConnector* pCon = AddCon(pA, pB);
    pCon->m_attribs.m_nLineWidth = 3;
    CFigure* pLabel = AddFig(85, 90, 115, 110, symBox);
    pLabel->m_bLabel = TRUE;
    ASSERT_NE(doc->AddConLabelStaple(pCon, CPoint(100, 100), pLabel, CPoint(100, 100)), nullptr);
    ASSERT_EQ(pCon->GetConLabel(), pLabel);
    for (int nWidth : {3, 20})
    {
        SCOPED_TRACE(nWidth);
        pCon->m_attribs.m_nLineWidth = nWidth;
        CWaypointPath path;
        doc->BuildConChainPath(path, pCon, nullptr, nullptr, FALSE, -1);
        Canvas c;
        DrawPath(c, path, pCon->m_attribs);
        EXPECT_TRUE(Ink(c, 50, 100));
        EXPECT_TRUE(Ink(c, 150, 100));
        // Lines of width 20 or more do not break for their labels.
        EXPECT_EQ(Ink(c, 100, 100), nWidth >= 20);
        EXPECT_EQ(Ink(c, 87, 100), nWidth >= 20);
    }
}

// A chain that ends at a junction of three connectors gets a dot there when
// JunctionDots is on and that end has no symbol; a junction the line passes
// through gets none.
TEST_F(ConnectorDrawTest, BranchingJunctionsGetDotsAndPassThroughJunctionsNone)
{
    for (bool bBranch : {true, false})
    {
        for (BOOL bDots : {TRUE, FALSE})
        {
            SCOPED_TRACE(testing::Message() << bBranch << bDots);
            SetUp(); // a fresh document
            const int symJunction = Add(CDrawSymbolBuilder("junction").Build());
            doc->m_bJunctionDots = bDots;
            CFigure* pJ = AddFig(98, 98, 103, 103, symJunction);
            AddCon(AddFig(0, 80, 20, 120, symBox), pJ);
            AddCon(pJ, AddFig(180, 80, 200, 120, symBox));
            if (bBranch) AddCon(pJ, AddFig(80, 0, 120, 20, symBox));
            ASSERT_TRUE(pJ->IsJunction());
            ASSERT_EQ(pJ->IsPassThroughJunction(), !bBranch);
            Canvas c;
            Draw(c, Context(DRAWTARGET_BITMAP));
            // Below the crossing only a dot inks (the third line goes up).
            EXPECT_EQ(Ink(c, 100, 105), bBranch && bDots);
        }
    }
}

namespace
{
// Any ink in the 3 x 3 pixels around (x, y).
bool InkNear(Canvas& c, int x, int y)
{
    return InkIn(c, RECT{x - 1, y - 1, x + 2, y + 2}) > 0;
}
} // namespace

// A later horizontal line hops over an earlier vertical one: a half circle
// of radius R bulging up; none for R 1 or above 128, with jogs off, or for
// a line that takes no crossovers.
TEST_F(ConnectorDrawTest, ALaterLineHopsOverAnEarlierOneWithRadiusR)
{
    struct Case
    {
        int R;
        BOOL bJogs;
        DWORD dwBehavior;
        bool bHop;
    } cases[] = {{18, TRUE, 0, true},   {30, TRUE, 0, true},
                 {1, TRUE, 0, false},   {129, TRUE, 0, false},
                 {18, FALSE, 0, false}, {18, TRUE, BC1_NO_CROSSOVERS, false}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << k.R << k.bJogs << k.dwBehavior);
        SetUp(); // a fresh document
        doc->m_bConnectorJogs = k.bJogs;
        doc->m_nConnectorJogRadius = k.R;
        AddCon(AddFig(90, 0, 110, 20, symBox), AddFig(90, 180, 110, 200, symBox));
        CConnector* pH = AddCon(AddFig(0, 90, 20, 110, symBox), AddFig(180, 90, 200, 110, symBox));
        pH->m_attribs.m_dwBehavior[0] = k.dwBehavior;
        Canvas c;
        Draw(c, Context(DRAWTARGET_BITMAP));
        // Where a hop of radius R (18 when none is expected) would run.
        const int r = k.bHop ? k.R : 18;
        const int d = (int)std::lround(r / std::sqrt(2.0));
        EXPECT_EQ(InkNear(c, 100 - d, 100 - d), k.bHop);
        EXPECT_EQ(InkNear(c, 100 + d, 100 - d), k.bHop);
        EXPECT_EQ(Ink(c, 100 - r / 2, 100), !k.bHop); // the line is lifted
        EXPECT_TRUE(Ink(c, 100, 100 - r - 10));       // the crossed line stays whole
    }
}

// A curved connector is crossed where it is drawn, not where its straight
// legs run.
TEST_F(ConnectorDrawTest, ACurvedConnectorIsHoppedWhereItsCurveIsDrawn)
{
    const int symJunction = Add(CDrawSymbolBuilder("junction").Build());
    doc->m_bConnectorJogs = TRUE;
    doc->m_nConnectorJogRadius = 12;
    CFigure* pJ = AddFig(198, 108, 203, 113, symJunction);
    CConnector* pC1 = AddCon(AddFig(0, 10, 20, 30, symBox), pJ);
    CConnector* pC2 = AddCon(pJ, AddFig(0, 190, 20, 210, symBox));
    for (CConnector* p : {pC1, pC2})
        p->m_attribs.m_dwBehavior[0] = BC1_CURVED;
    ASSERT_TRUE(pJ->IsPassThroughJunction());
    CConnector* pH = AddCon(AddFig(40, 90, 60, 110, symBox), AddFig(220, 90, 240, 110, symBox));
    ASSERT_EQ(pH->m_ptEnd1.y, 100);

    // Where the drawn curve meets y = 60, well left of the straight leg at 180.
    CPointArray part;
    int xCurve = -1;
    for (CConnector* p : {pC1, pC2})
    {
        ASSERT_TRUE(doc->GetConPathPart(p, part));
        for (int i = 0; i + 1 < part.GetCount() && xCurve < 0; ++i)
        {
            const CPoint a = *part.GetAt(i), b = *part.GetAt(i + 1);
            if ((a.y - 100) * (b.y - 100) <= 0 && a.y != b.y)
                xCurve = a.x + (b.x - a.x) * (100 - a.y) / (b.y - a.y);
        }
    }
    // The straight leg crosses y = 100 at x = 189.
    ASSERT_GT(xCurve, 0);
    ASSERT_LT(xCurve, 189 - 30);

    Canvas c(240, 220);
    Draw(c, Context(DRAWTARGET_BITMAP, 240, 220));
    SaveSnapshot(c, "connector_curved_hop");
    EXPECT_TRUE(InkNear(c, xCurve, 100 - 12)); // the top of the hop
    EXPECT_FALSE(Ink(c, xCurve - 8, 100));     // the line lifted over the curve
    EXPECT_TRUE(Ink(c, 189, 100));             // no hop where the straight leg would be
    EXPECT_FALSE(InkNear(c, 189, 100 - 12));
}

// As drag feedback the line is drawn with XOR in the colour XOR the page
// colour: visible on the page, and gone again when drawn a second time.
TEST_F(ConnectorDrawTest, AnInvertedLineDrawnTwicePutsThePictureBack)
{
    CConnector* pCon = FreeCon(CPoint(20, 100), CPoint(180, 60), 4);
    pCon->m_attribs.m_crColor = RGB(200, 30, 30);
    CWaypointPath path;
    path.AddPoint(pCon->m_ptEnd1, nullptr, -1, nullptr);
    path.AddPoint(CPoint(100, 150), nullptr, -1, pCon);
    path.AddPoint(pCon->m_ptEnd2, nullptr, -1, pCon);
    for (int nStyle : {0, 13})
    {
        SCOPED_TRACE(nStyle);
        pCon->m_attribs.m_nPenStyle = nStyle;
        Canvas c;
        CBrush brush(RGB(40, 120, 200));
        const CRect block(60, 80, 140, 160);
        c.dc.FillRect(&block, &brush);
        const std::vector<uint32_t> before = c.Pixels();
        CInvertedDrawing inverted;
        DrawPath(c, path, pCon->m_attribs);
        EXPECT_GT(CountDiffering(before, c.Pixels()), 100);
        EXPECT_EQ(c.At(20, 100), RGB(200, 30, 30) ^ RGB(255, 255, 255) ^ kWhite);
        DrawPath(c, path, pCon->m_attribs);
        EXPECT_EQ(CountDiffering(before, c.Pixels()), 0);
    }
}

// The fixed work buffers are hard limits: a line cut by 50 labels into 51
// pieces keeps the first 50, and of 40 crossings on one piece the 32 met
// first (the crossed connectors are taken from the front of the drawing
// back) get hops; nothing is written past them.
TEST_F(ConnectorDrawTest, PiecesAndJogsBeyondTheirBuffersAreDropped)
{
    CWaypointPath path;
    path.AddPoint(CPoint(20, 30), nullptr, -1, nullptr);
    for (int k = 1; k < CWaypointPath::kMaxEntries; ++k)
    {
        const int x = 20 + 20 * k;
        CConnector* pCon = FreeCon(CPoint(x - 20, 30), CPoint(x, 30), 3);
        CFigure* pLabel = AddFig(x - 14, 26, x - 6, 34, symBox);
        pLabel->m_bLabel = TRUE;
        ASSERT_NE(doc->AddConLabelStaple(pCon, CPoint(x - 10, 30), pLabel, CPoint(x - 10, 30)),
                  nullptr);
        path.AddPoint(CPoint(x, 30), nullptr, -1, pCon);
    }
    ASSERT_EQ(path.GetCount(), 51);
    Canvas c(1100, 60);
    DrawPath(c, path, path.GetEntry(1)->pCon->m_attribs);
    EXPECT_TRUE(Ink(c, 22, 30));
    EXPECT_FALSE(Ink(c, 30, 30));   // under the first label
    EXPECT_TRUE(Ink(c, 1000, 30));  // the 50th piece
    EXPECT_FALSE(Ink(c, 1018, 30)); // the 51st is dropped

    SetUp(); // a fresh document
    doc->m_bConnectorJogs = TRUE;
    doc->m_nConnectorJogRadius = 9;
    for (int i = 0; i < 40; ++i)
        FreeCon(CPoint(60 + 25 * i, 40), CPoint(60 + 25 * i, 120), 1)->m_bDrawnInChain = TRUE;
    CConnector* pH = FreeCon(CPoint(20, 80), CPoint(1080, 80), 1);
    CWaypointPath line;
    line.AddPoint(pH->m_ptEnd1, nullptr, -1, nullptr);
    line.AddPoint(pH->m_ptEnd2, nullptr, -1, pH);
    Canvas j(1100, 160);
    DrawPath(j, line, pH->m_attribs);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Ink(j, 60 + 25 * i - 5, 80), i < 8) << i; // lifted over the last 32 added
}

// Drawn on its own as feedback, a chain hops over the connectors that stand
// below its figures and not over those above them.
TEST_F(ConnectorDrawTest, AChainDrawnAloneHopsOnlyOverTheConnectorsBelowItsFigures)
{
    doc->m_bConnectorJogs = TRUE;
    doc->m_nConnectorJogRadius = 18;
    const int symJunction = Add(CDrawSymbolBuilder("junction").Build());
    CConnector* pBelow = AddCon(AddFig(50, 0, 70, 20, symBox), AddFig(50, 180, 70, 200, symBox));
    CFigure* pA = AddFig(0, 90, 20, 110, symBox);
    CFigure* pJ = AddFig(98, 98, 103, 103, symJunction);
    AddCon(pA, pJ);
    CConnector* pLast = AddCon(pJ, AddFig(180, 90, 200, 110, symBox));
    CConnector* pAbove =
        AddCon(AddFig(130, 0, 150, 20, symBox), AddFig(130, 180, 150, 200, symBox));
    ASSERT_TRUE(pJ->IsPassThroughJunction());
    pAbove->m_bDrawnInChain = TRUE; // a stale flag from an earlier pass

    Canvas c;
    DrawConChain(*doc, &c.dc, pLast);
    const int d = (int)std::lround(18 / std::sqrt(2.0));
    EXPECT_TRUE(InkNear(c, 60 - d, 100 - d)) << "a hop over the connector below";
    EXPECT_FALSE(Ink(c, 60 - 9, 100));
    EXPECT_TRUE(Ink(c, 140 - 9, 100)) << "none over the one above";
    EXPECT_TRUE(Ink(c, 30, 100)) << "the whole chain is drawn";
    EXPECT_FALSE(Ink(c, 60, 40)) << "and nothing else";
    EXPECT_TRUE(pBelow->m_bDrawnInChain);
    EXPECT_FALSE(pAbove->m_bDrawnInChain);
}
