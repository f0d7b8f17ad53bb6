/*
 * Checks where labels go around figures and beside connectors, first through the placement
 * functions and then through staples that follow a moved object. Expected rectangles are written
 * out as numbers, mostly for a gap of 16 and labels 20 high, with y growing downwards. The staple
 * tests run under a fake undo engine, which shows what was recorded and can refuse a record. Most
 * fixtures are aliases of one class that adds labels and loose connectors to a fake document; the
 * last test measures text under fixed display metrics.
 */
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/label_placement.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/model/tests/test_objects.h"
#include "editor/model/tests/fake_services.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Adds labels and unattached connectors to the fake document. Labels start with middle-centre
// text, an alignment that the staple tests expect from no placement, so a change of alignment
// shows.
class LabelFixture : public CFakeDocFixture
{
protected:
    // The fake engines are local variables of the tests, so the global pointer must not outlive
    // them.
    void TearDown() override { SetUndoEngine(nullptr); }

    CFigure* AddLabel(int l, int t, int r, int b)
    {
        CFigure* pLabel = AddFig(l, t, r, b);
        pLabel->m_bLabel = TRUE;
        pLabel->m_attribs.m_wTextFormat = TXT_ALIGN_MIDDLE | TXT_ALIGN_CENTRE;
        return pLabel;
    }
    // A connector with free ends at two points.
    CConnector* Line(CPoint a, CPoint b)
    {
        auto* pCon = new CConnector(CConAttribs(), -1, doc.get());
        doc->AddConWithNewId(pCon);
        // The ends are set directly. Tests that need a figure at an end fill in m_pFig1 or m_pFig2
        // themselves and clear it again.
        pCon->m_ptEnd1 = a;
        pCon->m_ptEnd2 = b;
        return pCon;
    }
};

using FigLabelTest = LabelFixture;
using FlowLabelTest = LabelFixture;
using LateralLabelTest = LabelFixture;
using LabelStapleTest = LabelFixture;
using LabelSizeTest = LabelFixture;

// The positions run clockwise from the top left: 1 to 3 above, 4 to 6 on the right going down, 7
// to 9 below going left, 10 to 12 on the left going up. Position 2 centres a width of 40 on x 150,
// giving 130..170, and its bottom is 100 - 16 = 84.
TEST_F(FigLabelTest, TwelvePositionsAroundTheOwnerAtTheGap)
{
    CFigure* pOwner = AddFig(100, 100, 200, 160); // centre (150, 130)
    const CSize size(40, 20);
    const struct
    {
        int pos;
        CRect expected;
    } cases[] = {
        {1, CRect(100, 64, 140, 84)},   {2, CRect(130, 64, 170, 84)},
        {3, CRect(160, 64, 200, 84)},   {4, CRect(216, 100, 256, 120)},
        {5, CRect(216, 120, 256, 140)}, {6, CRect(216, 140, 256, 160)},
        {7, CRect(160, 176, 200, 196)}, {8, CRect(130, 176, 170, 196)},
        {9, CRect(100, 176, 140, 196)}, {10, CRect(44, 140, 84, 160)},
        {11, CRect(44, 120, 84, 140)},  {12, CRect(44, 100, 84, 120)},
    };
    for (const auto& c : cases)
    {
        CRect rc;
        ASSERT_TRUE(doc->CalcFigLabelRect(pOwner, size, c.pos, rc, 16)) << c.pos;
        EXPECT_EQ(rc, c.expected) << "position " << c.pos;
    }
    // The odd values act as a marker: a refused call must leave the rectangle untouched.
    CRect rc(1, 2, 3, 4);
    EXPECT_FALSE(doc->CalcFigLabelRect(pOwner, size, 0, rc, 16));
    EXPECT_FALSE(doc->CalcFigLabelRect(pOwner, size, 13, rc, 16));
    EXPECT_FALSE(doc->CalcFigLabelRect(nullptr, size, 1, rc, 16));
    EXPECT_EQ(rc, CRect(1, 2, 3, 4));

    // The document's figure gap: its setting, else 16 (or the figure margin).
    doc->m_nLabelToFigSpacing = 30;
    ASSERT_TRUE(doc->CalcFigLabelRectSpaced(pOwner, size, 11, rc));
    // The owner's left side at 100 less the gap of 30.
    EXPECT_EQ(rc.right, 70);
    // With the spacing at 0 the left figure margin takes its place, but only while the margin mode
    // is on. After the mode is switched off the gap is 16 again, although the margin still holds
    // 9.
    doc->m_nLabelToFigSpacing = 0;
    doc->m_nFigMarginMode = 1;
    doc->m_nFigMarginLeft = 9;
    int nFigGap, nConGap;
    doc->GetLabelSpacing(nFigGap, nConGap);
    EXPECT_EQ(nFigGap, 9);
    EXPECT_EQ(nConGap, 9);
    doc->m_nFigMarginMode = 0;
    doc->m_nLabelToConSpacing = 24;
    doc->GetLabelSpacing(nFigGap, nConGap);
    EXPECT_EQ(nFigGap, 16);
    // The connector gap has its own setting, so it can be 24 while the figure gap is 16.
    EXPECT_EQ(nConGap, 24);
}

TEST_F(FigLabelTest, AnchorsAndOffsetsKeepTheLabelWhereItIs)
{
    CPoint ptLabel, ptOwner;
    GetAnchorsForPosition(4, ptLabel, ptOwner);
    EXPECT_EQ(ptOwner, CPoint(255, 0));
    EXPECT_EQ(ptLabel, CPoint(0, 0));
    // A position of 0 ties the two centres instead of two facing points.
    GetAnchorsForPosition(0, ptLabel, ptOwner);
    EXPECT_EQ(ptOwner, CPoint(127, 127));
    EXPECT_EQ(ptLabel, CPoint(127, 127));

    CFigure* pOwner = AddFig(100, 100, 200, 160);
    CFigure* pLabel = AddLabel(230, 90, 270, 110);
    CSize offset;
    // The owner's right-top is (200, 100) and the label's left-top (230, 90), hence the offset
    // (30, -10).
    ASSERT_TRUE(CalcFigLabelAnchors(pLabel, pOwner, 4, ptOwner, ptLabel, offset));
    EXPECT_EQ(offset, CSize(30, -10)); // label's left-top minus owner's right-top
    // A label cannot be its own owner, and a missing figure is refused.
    EXPECT_FALSE(CalcFigLabelAnchors(pLabel, pLabel, 4, ptOwner, ptLabel, offset));
    EXPECT_FALSE(CalcFigLabelAnchors(nullptr, pOwner, 4, ptOwner, ptLabel, offset));
}

TEST(LabelAlignmentTest, PositionsAndCodesSetBothGroupsAndTheGrowthBits)
{
    const WORD T = TXT_ALIGN_TOP, M = TXT_ALIGN_MIDDLE, B = TXT_ALIGN_BOTTOM;
    const WORD L = TXT_ALIGN_LEFT, C = TXT_ALIGN_CENTRE, R = TXT_ALIGN_RIGHT;
    // Text is aligned towards the owner: position 2 lies above it, so its text is at the bottom
    // centre. Entries 0 and 13 lie outside the twelve positions and give middle-centre.
    const WORD byPosition[14] = {M | C, B | L, B | C, B | R, T | L, M | L, B | L,
                                 T | R, T | C, T | L, B | R, M | R, T | R, M | C};
    for (int pos = 0; pos <= 13; ++pos)
    {
        CFigAttribs a;
        // Starts from another alignment and from set growth bits, so that the middle-centre
        // expected for 0 and 13 has to be written, not just left over.
        a.m_wTextFormat = T | R;
        a.m_dwBehavior[0] = BF1_GROW_LEFT | BF1_GROW_DOWN;
        a.SetTextAlignForPosition(pos);
        EXPECT_EQ(a.m_wTextFormat, byPosition[pos]) << "position " << pos;
    }

    // A code is three times the column plus the row, with columns left, centre, right and rows
    // top, middle, bottom. Code 5 is 3 + 2, centre and bottom.
    const WORD byCode[9] = {T | L, M | L, B | L, T | C, M | C, B | C, T | R, M | R, B | R};
    for (int code = 0; code <= 8; ++code)
    {
        CFigAttribs a;
        a.SetTextAlignForCode(code);
        EXPECT_EQ(a.m_wTextFormat, byCode[code]) << "code " << code;
    }

    // Bottom-right text grows up and to the left; an unknown code keeps the
    // alignment and only lets the growth bits follow it.
    CFigAttribs a;
    a.SetTextAlignForCode(8);
    EXPECT_EQ(a.m_dwBehavior[0] & (BF1_GROW_H_GROUP | BF1_GROW_V_GROUP),
              DWORD(BF1_GROW_LEFT | BF1_GROW_UP));
    // The growth bits are cleared first, so their return after the unknown code 9 can only come
    // from the alignment that was kept.
    a.m_dwBehavior[0] &= ~(BF1_GROW_H_GROUP | BF1_GROW_V_GROUP);
    a.SetTextAlignForCode(9);
    EXPECT_EQ(a.m_wTextFormat, B | R);
    EXPECT_EQ(a.m_dwBehavior[0] & (BF1_GROW_H_GROUP | BF1_GROW_V_GROUP),
              DWORD(BF1_GROW_LEFT | BF1_GROW_UP));
}

// With consistency 0 a positive distance means the same side however the line is drawn; with 1,
// reversing the line turns the side over. On the 45 degree line a distance of 10 is 7.07 along
// each axis, so (250, 100) becomes (257, 93).
TEST_F(LateralLabelTest, PointBesideFollowsTheSideRules)
{
    const CPoint q(250, 100);
    const struct
    {
        CLineSeg seg;
        int s, c;
        CPoint expected;
    } cases[] = {
        // Horizontal: above with consistency 0 whatever the direction.
        {CLineSeg(100, 100, 400, 100), 16, 0, CPoint(250, 84)},
        {CLineSeg(400, 100, 100, 100), 16, 0, CPoint(250, 84)},
        {CLineSeg(400, 100, 100, 100), 16, 1, CPoint(250, 116)},
        {CLineSeg(100, 100, 400, 100), -16, 0, CPoint(250, 116)},
        // Vertical: right with consistency 0; bottom to top with 1 turns left.
        {CLineSeg(250, 0, 250, 200), 16, 0, CPoint(266, 100)},
        {CLineSeg(250, 200, 250, 0), 16, 0, CPoint(266, 100)},
        {CLineSeg(250, 200, 250, 0), 16, 1, CPoint(234, 100)},
        // 45 degrees down to the right: the side is up-right of the line.
        {CLineSeg(150, 0, 350, 200), 10, 0, CPoint(257, 93)},
        {CLineSeg(350, 200, 150, 0), 10, 0, CPoint(257, 93)},
        {CLineSeg(350, 200, 150, 0), 10, 1, CPoint(243, 107)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LateralPointBeside(c.seg, q, c.s, c.c), c.expected)
            << c.seg.m_nX1 << "," << c.seg.m_nY1 << " -> " << c.seg.m_nX2 << "," << c.seg.m_nY2
            << " s " << c.s << " c " << c.c;
}

// The code names the side of the line the label is on, clockwise from 1 at the lower right: 2
// below, 3 lower left, 4 left, 5 upper left, 6 above, 7 upper right, 8 right. Negating the
// distance moves it by four, as 6 and 2 show for a horizontal line. A distance of 0 counts as
// below here.
TEST_F(LateralLabelTest, SideCodesAndFacePoints)
{
    const struct
    {
        CLineSeg seg;
        int s, c, code;
    } cases[] = {
        {CLineSeg(0, 0, 100, 0), 16, 0, 6},   {CLineSeg(0, 0, 100, 0), -16, 0, 2},
        {CLineSeg(0, 0, 100, 0), 0, 0, 2},    {CLineSeg(100, 0, 0, 0), 16, 1, 2},
        {CLineSeg(0, 0, 0, 100), 16, 0, 8},   {CLineSeg(0, 0, 0, 100), -16, 0, 4},
        {CLineSeg(0, 100, 0, 0), 16, 1, 4},   {CLineSeg(0, 0, 100, 50), 16, 0, 7},
        {CLineSeg(0, 0, 100, 50), -16, 0, 3}, {CLineSeg(0, 50, 100, 0), 16, 0, 5},
        {CLineSeg(0, 50, 100, 0), -16, 0, 1}, {CLineSeg(100, 50, 0, 0), 16, 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LatLabelSideCode(c.seg, c.s, c.c), c.code)
            << c.seg.m_nX2 << "," << c.seg.m_nY2 << " s " << c.s;

    const CRect rc(10, 20, 70, 40);
    // A label at the lower left of the line faces it with its right-top corner; the one above a
    // horizontal line does so with the middle of its bottom side.
    EXPECT_EQ(LatLabelFacePoint(rc, CLineSeg(0, 0, 100, 50), -16, 0), CPoint(70, 20));
    EXPECT_EQ(LatLabelFacePoint(rc, CLineSeg(0, 0, 100, 0), 16, 0), CPoint(40, 40));

    // Beside a vertical connector drawn bottom to top with consistency 1 the
    // label lies left of the line and faces it with its right-middle point.
    CConnector* pCon = Line(CPoint(100, 200), CPoint(100, 0));
    CRect rcLabel;
    WORD wAlign;
    CPoint ptBeside;
    pCon->PlaceLatLabel(CPoint(100, 100), rcLabel, wAlign, ptBeside, CSize(60, 20), 16, 1);
    // The right side is 100 - 16 = 84 and the width of 60 takes the left side to 24. The height of
    // 20 is centred on y 100.
    EXPECT_EQ(rcLabel, CRect(24, 90, 84, 110));
    EXPECT_EQ(wAlign, TXT_ALIGN_RIGHT | TXT_ALIGN_MIDDLE);
    EXPECT_EQ(LatLabelFacePoint(rcLabel, CLineSeg(pCon->m_ptEnd1, pCon->m_ptEnd2), 16, 1),
              CPoint(84, 100));
}

// A label narrower than the connector is centred on the point, then pushed back so that it does
// not stick out past an end. Centred on x 110, a width of 60 would start at 80, so it is moved to
// start at 100 and its text becomes left-aligned.
TEST_F(LateralLabelTest, HorizontalishConnectorKeepsTheLabelWithinItsRange)
{
    CConnector* pCon = Line(CPoint(100, 100), CPoint(400, 100));
    const WORD B = TXT_ALIGN_BOTTOM, T = TXT_ALIGN_TOP;
    const WORD L = TXT_ALIGN_LEFT, C = TXT_ALIGN_CENTRE, R = TXT_ALIGN_RIGHT;
    const struct
    {
        CPoint o;
        int w;
        CRect expected;
        WORD align;
    } cases[] = {
        {CPoint(250, 84), 60, CRect(220, 64, 280, 84), WORD(B | C)},    // above, centred
        {CPoint(250, 116), 60, CRect(220, 116, 280, 136), WORD(T | C)}, // below
        {CPoint(110, 84), 60, CRect(100, 64, 160, 84), WORD(B | L)},    // starts at the left end
        {CPoint(390, 84), 60, CRect(340, 64, 400, 84), WORD(B | R)},    // ends at the right end
        // At least as wide as the connector: by the quarter the point is in.
        {CPoint(150, 84), 400, CRect(0, 64, 400, 84), WORD(B | R)},
        {CPoint(350, 84), 400, CRect(100, 64, 500, 84), WORD(B | L)},
        {CPoint(250, 84), 400, CRect(50, 64, 450, 84), WORD(B | C)},
    };
    for (const auto& c : cases)
    {
        CRect rc;
        WORD wAlign = 0;
        // This function takes the point beside the line, at y 84 or 116, while PlaceLatLabel below
        // is given the point on the line.
        CalcLatLabelRectAt(pCon, c.o, rc, wAlign, CSize(c.w, 20), 16, 0);
        EXPECT_EQ(rc, c.expected) << c.o.x << "," << c.o.y << " w " << c.w;
        EXPECT_EQ(wAlign, c.align) << c.o.x << "," << c.o.y << " w " << c.w;
    }

    // A positive distance with consistency 0 puts the label above the line
    // whichever way the connector runs; with consistency 1 reversing the
    // connector moves it below.
    CRect rc;
    WORD wAlign;
    CPoint ptBeside;
    pCon->PlaceLatLabel(CPoint(250, 100), rc, wAlign, ptBeside, CSize(60, 20), 16, 1);
    EXPECT_EQ(rc, CRect(220, 64, 280, 84));
    // Swapping the ends changes only the direction, so any difference in the result comes from the
    // consistency.
    std::swap(pCon->m_ptEnd1, pCon->m_ptEnd2);
    pCon->PlaceLatLabel(CPoint(250, 100), rc, wAlign, ptBeside, CSize(60, 20), 16, 0);
    EXPECT_EQ(rc, CRect(220, 64, 280, 84));
    pCon->PlaceLatLabel(CPoint(250, 100), rc, wAlign, ptBeside, CSize(60, 20), 16, 1);
    EXPECT_EQ(rc, CRect(220, 116, 280, 136));
    EXPECT_EQ(wAlign, T | C);
}

TEST_F(LateralLabelTest, TallLabelOnNearVerticalConnectorCentresOnItsMiddleEitherWay)
{
    // Steeper than 30 to 1 without being vertical: the label sits beside the
    // line like on a vertical one, not by a corner as on an oblique one.
    for (bool bReversed : {false, true})
    {
        // 200 down for 6 across is about 33 to 1.
        CPoint a(100, 0), b(106, 200);
        if (bReversed) std::swap(a, b);
        CConnector* pCon = Line(a, b);
        CRect rc;
        WORD wAlign;
        CPoint ptBeside;
        ASSERT_EQ(pCon->GetMidPoint(), CPoint(103, 100));
        pCon->PlaceLatLabel(pCon->GetMidPoint(), rc, wAlign, ptBeside, CSize(60, 300), 16, 0);
        // The distance is square to a slightly slanted line, so rounding may shift x by one. The
        // rectangle is then checked against the returned point and not against a fixed x.
        EXPECT_NEAR(ptBeside.x, 119, 1) << bReversed;
        // The label is 300 high and the connector only 200; it is still centred on y 100, which
        // gives -50..250.
        EXPECT_EQ(rc, CRect(ptBeside.x, -50, ptBeside.x + 60, 250)) << bReversed;
        EXPECT_EQ(wAlign, TXT_ALIGN_LEFT | TXT_ALIGN_MIDDLE) << bReversed;
    }
}

// On an oblique line one corner of the label touches the point beside the line, and the text is
// aligned into that corner. For a line going down to the right, a positive distance puts the label
// at the upper right, so its left-bottom corner is the one.
TEST_F(LateralLabelTest, ObliqueConnectorPutsALabelCornerOnThePoint)
{
    const struct
    {
        CPoint e1, e2;
        int s;
        bool bRightSide, bBottomSide;
        WORD align;
    } cases[] = {
        // Down to the right (positive slope).
        {CPoint(0, 0), CPoint(200, 100), 16, false, true, TXT_ALIGN_BOTTOM | TXT_ALIGN_LEFT},
        {CPoint(0, 0), CPoint(200, 100), -16, true, false, TXT_ALIGN_TOP | TXT_ALIGN_RIGHT},
        // Up to the right (negative slope).
        {CPoint(0, 100), CPoint(200, 0), 16, true, true, TXT_ALIGN_BOTTOM | TXT_ALIGN_RIGHT},
        {CPoint(0, 100), CPoint(200, 0), -16, false, false, TXT_ALIGN_TOP | TXT_ALIGN_LEFT},
    };
    for (const auto& c : cases)
    {
        CConnector* pCon = Line(c.e1, c.e2);
        CRect rc;
        WORD wAlign;
        CPoint o;
        pCon->PlaceLatLabel(CPoint(100, 50), rc, wAlign, o, CSize(60, 20), c.s, 0);
        EXPECT_EQ(rc.Size(), CSize(60, 20));
        EXPECT_EQ(c.bRightSide ? rc.right : rc.left, o.x) << c.e2.y << " " << c.s;
        EXPECT_EQ(c.bBottomSide ? rc.bottom : rc.top, o.y) << c.e2.y << " " << c.s;
        EXPECT_EQ(wAlign, c.align) << c.e2.y << " " << c.s;
        // The label lies on the side of the line the distance chose.
        CPoint centre((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        // Compares the label's centre with the point beside the line: both must fall on the same
        // side, which catches a label laid across the connector from the right corner.
        EXPECT_EQ(SideOfLine(centre, CLineSeg(c.e1, c.e2)), SideOfLine(o, CLineSeg(c.e1, c.e2)));
    }
}

// The connector crosses the figure's area, widened by the gap, and one rectangle goes on each side
// of the crossing. Entering at the top it crosses at (150, 84): the first label ends at 150 - 16 =
// 134 and the second starts at 166, both with their bottom at 84. Each code aligns the text into
// the corner nearest the crossing, so 8 is bottom-right and 2 bottom-left.
TEST_F(FlowLabelTest, StraightConnectorsGetRectanglesOnBothSides)
{
    CFigure* pFig = AddFig(100, 100, 200, 200); // area 84..216 with gap 16
    const CSize size(60, 20);
    const struct
    {
        CPoint far;
        CRect r1, r2;
        int c1, c2;
    } cases[] = {
        // Entering the top side: both sit above the area, bottom on the crossing.
        {CPoint(150, -200), CRect(74, 64, 134, 84), CRect(166, 64, 226, 84), 8, 2},
        // Entering the bottom side.
        {CPoint(150, 500), CRect(74, 216, 134, 236), CRect(166, 216, 226, 236), 6, 0},
        // From the right, horizontally: both start at the right side.
        {CPoint(400, 150), CRect(216, 114, 276, 134), CRect(216, 166, 276, 186), 2, 0},
        // From the left.
        {CPoint(-100, 150), CRect(24, 114, 84, 134), CRect(24, 166, 84, 186), 8, 6},
    };
    for (const auto& c : cases)
    {
        CConnector* pCon = Line(c.far, CPoint(150, 150));
        // The rectangles are wanted at the end where the figure is attached, here the second.
        pCon->m_pFig2 = pFig;
        CRect r1, r2;
        int c1 = -1, c2 = -1;
        ASSERT_TRUE(doc->CalcFlowLabelRects(pCon, pFig, size, 16, 16, r1, r2, c1, c2)) << c.far.x;
        EXPECT_EQ(r1, c.r1) << c.far.x << "," << c.far.y;
        EXPECT_EQ(r2, c.r2) << c.far.x << "," << c.far.y;
        EXPECT_EQ(c1, c.c1);
        EXPECT_EQ(c2, c.c2);
        pCon->m_pFig2 = nullptr;
    }
}

// Above the crossing there are only 26 units up to the corner, too few for a label 20 high and a
// gap of 16, so the first rectangle moves round to the top side.
TEST_F(FlowLabelTest, ObliqueConnectorNearACornerMovesPastIt)
{
    CFigure* pFig = AddFig(100, 100, 200, 200);
    // Leaves the area's right side going up, crossing at (216, 110), 26 below
    // the area's top-right corner.
    CConnector* pCon = Line(CPoint(150, 150), CPoint(400, 0));
    pCon->m_pFig1 = pFig;
    CRect r1, r2;
    int c1, c2;
    ASSERT_TRUE(doc->CalcFlowLabelRects(pCon, pFig, CSize(60, 20), 16, 16, r1, r2, c1, c2));
    // The gap is measured square to the connector: the corner (228, 84) lies about 16 from the
    // line, and so does the second rectangle's corner (216, 129).
    EXPECT_EQ(r1, CRect(168, 64, 228, 84)); // on the top side now
    EXPECT_EQ(c1, 8);
    EXPECT_EQ(r2, CRect(216, 129, 276, 149));
    EXPECT_EQ(c2, 0);

    // Further down the side the first rectangle stays at the side.
    pCon->m_ptEnd2 = CPoint(400, 100);
    ASSERT_TRUE(doc->CalcFlowLabelRects(pCon, pFig, CSize(60, 20), 16, 16, r1, r2, c1, c2));
    EXPECT_EQ(c1, 2);
    EXPECT_EQ(r1.left, 216);
    EXPECT_LT(r1.bottom, 140);
    pCon->m_pFig1 = nullptr;
}

TEST_F(FlowLabelTest, FallsBackToASquareAtTheEndAndFailsWithoutACrossing)
{
    CFigure* pFig = AddFig(100, 100, 200, 200);
    CRect r1, r2;
    int c1, c2;
    // Both ends inside the area: the crossing is looked for on a square of
    // side 2 x 16 + 1 around the end at the figure.
    CConnector* pCon = Line(CPoint(150, 120), CPoint(150, 150));
    pCon->m_pFig2 = pFig;
    ASSERT_TRUE(doc->CalcFlowLabelRects(pCon, pFig, CSize(60, 20), 16, 16, r1, r2, c1, c2));
    // The square reaches 16 above the end at (150, 150), so the crossing is at (150, 134). The
    // label's bottom is there and its right side 16 to the left.
    EXPECT_EQ(r1, CRect(74, 114, 134, 134));
    EXPECT_EQ(c1, 8);

    // With both ends on one point there is no line to cross the square, so the call fails.
    pCon->m_ptEnd1 = pCon->m_ptEnd2;
    EXPECT_FALSE(doc->CalcFlowLabelRects(pCon, pFig, CSize(60, 20), 16, 16, r1, r2, c1, c2));
    EXPECT_FALSE(doc->CalcFlowLabelRects(nullptr, pFig, CSize(60, 20), 16, 16, r1, r2, c1, c2));
    EXPECT_FALSE(doc->CalcFlowLabelRects(pCon, nullptr, CSize(60, 20), 16, 16, r1, r2, c1, c2));
    pCon->m_pFig2 = nullptr;

    // No flow labels at junctions.
    CFigure* pJct = AddFig(300, 300, 310, 310, SYM_JUNCTION);
    CFigure* pOther = AddFig(500, 300, 600, 400);
    CConnector* pJoined = AddCon(pOther, pJct);
    ASSERT_TRUE(pJct->IsJunction());
    EXPECT_FALSE(doc->CalcFlowLabelRects(pJoined, pJct, CSize(60, 20), 16, 16, r1, r2, c1, c2));

    // A figure with Behavior bit 0x4000000 has no gap around its area.
    pFig->m_attribs.m_dwBehavior[0] |= 0x4000000;
    CConnector* pTop = Line(CPoint(150, -200), CPoint(150, 150));
    pTop->m_pFig2 = pFig;
    ASSERT_TRUE(doc->CalcFlowLabelRects(pTop, pFig, CSize(60, 20), 16, 16, r1, r2, c1, c2));
    // The bottom is on the figure's own top side at 100; with the gap it would be 84, as in the
    // straight case.
    EXPECT_EQ(r1.bottom, 100);
    pTop->m_pFig2 = nullptr;
}

// Follows one staple through a moved connector, a reversed one and a resized label. Each update
// ends by taking snapshots, so every step starts from an unchanged state and the undo calls show
// just what that step recorded.
TEST_F(LabelStapleTest, LateralLabelFollowsItsConnectorAndTakesTheAlignment)
{
    CFakeUndoEngine undo;
    SetUndoEngine(&undo);
    CFigure* pA = AddFig(0, 0, 50, 50);
    CFigure* pB = AddFig(300, 0, 350, 50);
    CConnector* pCon = AddCon(pA, pB);
    ASSERT_EQ(pCon->m_ptEnd1.y, 25);
    ASSERT_EQ(pCon->m_ptEnd2.y, 25);
    CFigure* pLabel = AddLabel(0, 300, 60, 320);
    CStaple* pStaple = AddStaple();
    pStaple->SetLatLabel(pCon, pCon->GetMidPoint(), pLabel, 16, 0);
    // Tying takes the snapshots but does not place the label, so it stays at y 300 until the
    // connector moves.
    EXPECT_FALSE(pStaple->UpdatePosition(doc.get(), TRUE)); // nothing moved yet

    pB->m_rcBounds.OffsetRect(200, 0);
    // The staple compares the connector's ends, not the figures, so the ends have to be worked out
    // again first.
    pCon->Recalc();
    undo.calls.clear();
    ASSERT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    const CPoint at = pStaple->GetConPosPoint();
    // Centred on the connector position with a width of 60, and with its bottom 16 above the line.
    EXPECT_EQ(pLabel->m_rcBounds, CRect(at.x - 30, at.y - 16 - 20, at.x + 30, at.y - 16));
    EXPECT_EQ(pLabel->m_attribs.m_wTextFormat, TXT_ALIGN_BOTTOM | TXT_ALIGN_CENTRE);
    EXPECT_EQ(pLabel->m_attribs.m_dwBehavior[0] & BF1_GROW_V_GROUP, DWORD(BF1_GROW_UP));
    // The rectangle is recorded before the alignment.
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"log UDOC_FIGDIM", "log UDOC_FIGPROPS"}));
    EXPECT_FALSE(pStaple->UpdatePosition(doc.get(), TRUE));

    // The connector reversed: consistency 0 keeps the side, so only the
    // snapshot changes; consistency 1 moves the label below.
    pStaple->m_nLateralConsistency = 1;
    // Exchanged ends differ from the snapshot, which is enough for an update although the line
    // covers the same place.
    pCon->SwapEnds();
    undo.calls.clear();
    ASSERT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_GT(pLabel->m_rcBounds.top, pCon->m_ptEnd1.y);
    EXPECT_EQ(pLabel->m_attribs.m_wTextFormat, TXT_ALIGN_TOP | TXT_ALIGN_CENTRE);

    // A label the user resized keeps its alignment; the rectangle follows.
    pLabel->m_rcBounds.right += 40;
    pLabel->m_attribs.m_wTextFormat = TXT_ALIGN_MIDDLE | TXT_ALIGN_RIGHT;
    undo.calls.clear();
    // The width grew from 60 to 100 on the right only, so centring the label again still moves it
    // and records one change of rectangle. No attribute record may follow.
    ASSERT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_EQ(pLabel->m_rcBounds.Width(), 100);
    EXPECT_EQ(pLabel->m_attribs.m_wTextFormat, TXT_ALIGN_MIDDLE | TXT_ALIGN_RIGHT);
    EXPECT_EQ(undo.calls, (std::vector<std::string>{"log UDOC_FIGDIM"}));
}

// When the rectangle's record is refused, the update stops before the alignment is touched, so the
// label keeps both.
TEST_F(LabelStapleTest, RefusedRecordLeavesTheLabelInPlace)
{
    CFakeUndoEngine undo;
    SetUndoEngine(&undo);
    CFigure* pA = AddFig(0, 0, 50, 50);
    CFigure* pB = AddFig(300, 0, 350, 50);
    CConnector* pCon = AddCon(pA, pB);
    CFigure* pLabel = AddLabel(0, 300, 60, 320);
    CStaple* pStaple = AddStaple();
    pStaple->SetLatLabel(pCon, pCon->GetMidPoint(), pLabel, 16, 0);
    pB->m_rcBounds.OffsetRect(200, 0);
    pCon->Recalc();
    undo.logResult = 0;
    EXPECT_FALSE(pStaple->UpdatePosition(doc.get(), TRUE));
    EXPECT_EQ(pLabel->m_rcBounds, CRect(0, 300, 60, 320));
    EXPECT_EQ(pLabel->m_attribs.m_wTextFormat, TXT_ALIGN_MIDDLE | TXT_ALIGN_CENTRE);
}

// The connector enters the top of the figure at x 150, as in the first straight case, so the same
// two rectangles and corner codes are expected, now reached through the staple's side number.
TEST_F(LabelStapleTest, FlowLabelTakesItsSideAndTheSidesCode)
{
    CFakeUndoEngine undo;
    SetUndoEngine(&undo);
    CFigure* pFar = AddFig(100, -300, 200, -200);
    CFigure* pFig = AddFig(100, 100, 200, 200);
    CConnector* pCon = AddCon(pFar, pFig);
    ASSERT_EQ(pCon->m_ptEnd1, CPoint(150, -200));
    ASSERT_EQ(pCon->m_ptEnd2, CPoint(150, 100));
    const struct
    {
        int side;
        CRect expected;
        WORD align;
    } cases[] = {
        {1, CRect(74, 64, 134, 84), WORD(TXT_ALIGN_BOTTOM | TXT_ALIGN_RIGHT)},
        {2, CRect(166, 64, 226, 84), WORD(TXT_ALIGN_BOTTOM | TXT_ALIGN_LEFT)},
    };
    for (const auto& c : cases)
    {
        CFigure* pLabel = AddLabel(0, 400, 60, 420);
        CStaple* pStaple = AddStaple();
        pStaple->SetFlowLabel(pFig, pLabel, pCon, c.side);
        // Tying has just taken snapshots, which would make the update find nothing to do. Emptying
        // them forces the first placement.
        pStaple->ClearSnapshots();
        ASSERT_TRUE(pStaple->UpdatePosition(doc.get(), TRUE)) << c.side;
        EXPECT_EQ(pLabel->m_rcBounds, c.expected) << c.side;
        EXPECT_EQ(pLabel->m_attribs.m_wTextFormat, c.align) << c.side;
        EXPECT_FALSE(pStaple->UpdatePosition(doc.get(), TRUE));
    }

    // Moving the far figure sideways turns the connector; the labels follow.
    pFar->m_rcBounds.OffsetRect(300, 0);
    pCon->Recalc();
    // UpdatePosition returns 1 for each label it placed, so the sum counts the staples that moved.
    int moved = 0;
    for (POSITION pos = doc->m_pStapleList->GetHeadPosition(); pos;)
        moved += static_cast<CStaple*>(doc->m_pStapleList->GetNextObj(pos))
                     ->UpdatePosition(doc.get(), TRUE);
    EXPECT_EQ(moved, 2);
}

// The label goes to whichever side has its centre nearer to the given point. For (200, 140) the
// centre above is at y 74, 66 away, and the one below at 126, 14 away, so the offset comes back as
// -16.
TEST_F(LabelStapleTest, RePlacingALateralLabelPicksTheNearerSide)
{
    CConnector* pCon = Line(CPoint(100, 100), CPoint(400, 100));
    CFigure* pLabel = AddLabel(0, 0, 60, 20);
    CStaple* pStaple = AddStaple();
    pStaple->SetLatLabel(pCon, CPoint(250, 100), pLabel, 16, 0);

    CRect rc;
    CPoint ptOn;
    int nSigned;
    pStaple->CalcLatLabelRect(nullptr, CPoint(200, 140), rc, ptOn, nSigned);
    EXPECT_EQ(ptOn, CPoint(200, 100));
    EXPECT_EQ(nSigned, -16);
    EXPECT_EQ(rc, CRect(170, 116, 230, 136));
    pStaple->CalcLatLabelRect(nullptr, CPoint(200, 60), rc, ptOn, nSigned);
    EXPECT_EQ(nSigned, 16);

    // Keeping the offset ignores that the point is below the line: only the position changes, to
    // 75 of 300, which is 63.75 and rounds to 64.
    pStaple->RePlaceAtPoint(CPoint(175, 150), TRUE);
    EXPECT_EQ(pStaple->m_nLateralOffset, 16);
    EXPECT_EQ(pStaple->m_nConPos, 64);
    // Without keeping it, the side nearest to the point is stored as a negative offset, and the
    // rectangle then starts at 100 + 16 = 116.
    pStaple->RePlaceAtPoint(CPoint(175, 150), FALSE);
    EXPECT_EQ(pStaple->m_nLateralOffset, -16);
    pStaple->CalcLatLabelRectForSize(60, 20, rc);
    EXPECT_EQ(rc.top, 116);
}

// Label sizes come from a named style: the size of its default text if it has one, else the
// style's own size. The two styles differ in size, 300 x 40 and 90 x 30, so a result tells which
// one was used.
TEST_F(LabelSizeTest, StylesByNameGiveTheSizeOfTheirDefaultText)
{
    // Text is measured in device units, so the metrics are fixed to make the sizes independent of
    // the machine's screen.
    SetDisplayMetrics({1024, 768, 96, 96});
    ASSERT_TRUE(doc->DeleteContents());
    CFigStylesLibrary* pStyles = doc->GetFigStyles();
    ASSERT_NE(pStyles, nullptr);
    CFigAttribs attribs;
    InitDefaultLogFont(&attribs.m_font.m_lf);
    attribs.m_font.m_lf.lfHeight = -10;
    ASSERT_TRUE(pStyles->AddNamedStyle(&attribs, "flow", 1, 1, 1, "", "", 300, 40, "yes", "",
                                       nullptr, 0, ""));
    ASSERT_TRUE(
        pStyles->AddNamedStyle(&attribs, "auto", 1, 1, 1, "", "", 90, 30, "", "", nullptr, 0, ""));
    doc->m_strFlowLabelStyle = "flow";
    doc->m_strAutoLabelStyle = "auto";
    EXPECT_EQ(doc->GetFlowLabelStyleIndex(), pStyles->FindByName("flow"));
    EXPECT_EQ(doc->GetConLabelStyleIndex(), -1);

    CFigStyle* pFlow = pStyles->GetFigStyle(doc->GetFlowLabelStyleIndex());
    const CSize yes = doc->GetFlowLabelSize();
    EXPECT_EQ(yes, CalcLabelTextSize(pFlow, &doc->m_lineSpacing));
    EXPECT_GT(yes.cx, 0);
    EXPECT_GT(yes.cy, 0);
    EXPECT_LT(yes.cx, 300); // the text's size, not the style's

    // A longer text is measured anew; a second line adds a line's height.
    pFlow->m_strDefaultText = "yes, but not yet";
    const CSize longer = doc->GetFlowLabelSize();
    EXPECT_GT(longer.cx, yes.cx);
    EXPECT_EQ(longer.cy, yes.cy);
    // The doubled backslash puts a literal \line into the text, which is read as a line break.
    pFlow->m_strDefaultText = "yes\\line not yet";
    EXPECT_EQ(doc->GetFlowLabelSize().cy, 2 * yes.cy);

    // A style without default text gives its own size.
    EXPECT_EQ(doc->GetFigLabelSize(), CSize(90, 30));

    // A named style that is missing falls back to the current label style.
    doc->m_strFlowLabelStyle = "gone";
    // The current label style is set to the 90 x 30 one, so the fallback can be told from the
    // missing style's former 300 x 40.
    doc->SetCurLblStyle(doc->GetAutoLabelStyleIndex());
    EXPECT_EQ(doc->GetFlowLabelSize(), CSize(90, 30));
}
} // namespace
