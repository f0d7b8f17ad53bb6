/*
 * Checks where a dragged label may dock: in slots around a figure, beside a connector's line, or
 * at a connector's end next to a figure. The tests build a small document, probe it with points
 * and compare the owner, rectangle and position code handed back. They then staple a label into
 * the place just found and probe the same point again, since a taken place must stop being
 * offered. The order of steps matters, because later probes reuse the staples, settings and output
 * variables left by earlier ones.
 */
#include "editor/model/labels/doc_label_targets.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

namespace
{
// Puts the program settings back as they were.
struct SettingsKeeper
{
    // Copied while the fixture is being built, before the test body runs, so it holds the values
    // from before the test's own changes.
    CZarnSettings saved = ZarnSettings();
    ~SettingsKeeper() { ZarnSettings() = saved; }
};

class LabelTargetTest : public CFakeDocFixture
{
protected:
    CFigure* AddLabel(int l, int t, int r, int b)
    {
        CFigure* pLabel = AddFig(l, t, r, b);
        pLabel->m_bLabel = TRUE;
        return pLabel;
    }
    CConnector* Line(CPoint a, CPoint b)
    {
        // The connector is made without figures and its ends are set by hand, so a test knows the
        // exact line it measures against.
        auto* pCon = new CConnector(CConAttribs(), -1, doc.get());
        doc->AddConWithNewId(pCon);
        pCon->m_ptEnd1 = a;
        pCon->m_ptEnd2 = b;
        return pCon;
    }
    // As a fixture member it restores the settings even when a failed ASSERT leaves the test body
    // early.
    SettingsKeeper keep;
};
} // namespace

TEST_F(LabelTargetTest, FigureLabelZonesSplitEachSideIntoThreeSlots)
{
    // 300 x 100 figure; a 60 x 20 label at margin 16: inner box 84..216
    // high, outer box 64..236.
    CFigure* pFig = AddFig(100, 100, 400, 200);
    // Positions run clockwise from the top left: 1 to 3 above, 4 to 6 down the right, then 9 at
    // the lower left and 10 to 12 up the left. Zero means no slot. For example, (430, 150) lies
    // right of 400 + 16 = 416 and level with the figure's middle, which gives 5.
    const struct
    {
        CPoint pt;
        int pos;
    } cases[] = {
        {{250, 70}, 2},  {{120, 70}, 1},  {{390, 70}, 3},  {{250, 230}, 8}, {{120, 230}, 9},
        {{430, 105}, 4}, {{430, 150}, 5}, {{430, 195}, 6}, {{70, 150}, 11}, {{70, 105}, 12},
        {{70, 195}, 10}, {{190, 70}, 0}, // between two slots above
        {{80, 70}, 0},                   // the corner beside the figure
        {{250, 90}, 0},                  // inside the margin
        {{250, 50}, 0},                  // beyond the label's height
        {{430, 125}, 0},                 // between two slots at the side
    };
    for (const auto& c : cases)
    {
        // Starting from -1 shows that a miss writes 0 and does not leave the variable alone.
        int nPos = -1;
        EXPECT_EQ(GetFigLabelZone(*pFig, c.pt, CSize(60, 20), 16, nPos), c.pos != 0)
            << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(nPos, c.pos) << c.pt.x << "," << c.pt.y;
    }
}

TEST_F(LabelTargetTest, FigureLabelTargetsSkipTakenPositionsAndCoveredSides)
{
    ZarnSettings().SnapToFigLblPrimarySlotOnly = 0;
    CFigure* pFig = AddFig(100, 100, 400, 200);
    const CSize size(60, 20);
    CFigure* pOwner = nullptr;
    CRect rc;
    int nPos = 0;

    ASSERT_TRUE(FindFigLabelTarget(*doc, size, 16, CPoint(250, 70), pOwner, rc, nPos));
    EXPECT_EQ(pOwner, pFig);
    EXPECT_EQ(nPos, 2);
    CRect expected;
    doc->CalcFigLabelRectSpaced(pFig, size, 2, expected);
    EXPECT_EQ(rc, expected);

    // A label at 5 already: no second one there, but 4 is still free.
    CStaple* pStaple = AddStaple();
    // The label's left middle (416, 150) is tied to the figure's right middle (400, 150) with an
    // offset of 16, which is exactly position 5. Positions along a side are 0 to 255, so 127 is
    // the middle.
    pStaple->SetFigLabel(pFig, 255, 127, AddLabel(416, 140, 476, 160), 0, 127, 16, 0);
    EXPECT_FALSE(FindFigLabelTarget(*doc, size, 16, CPoint(430, 150), pOwner, rc, nPos));
    // The earlier hit left pFig here, so this shows that a failed search clears the owner.
    EXPECT_EQ(pOwner, nullptr);
    EXPECT_TRUE(FindFigLabelTarget(*doc, size, 16, CPoint(430, 105), pOwner, rc, nPos));
    EXPECT_EQ(nPos, 4);

    // Only the primary position when the setting asks for it.
    ZarnSettings().SnapToFigLblPrimarySlotOnly = 1;
    // The setting is program-wide, but the primary position belongs to the document. Slot 2,
    // accepted above, is now refused although it is still free.
    doc->m_nFigLblPrimarySector = 8;
    EXPECT_FALSE(FindFigLabelTarget(*doc, size, 16, CPoint(250, 70), pOwner, rc, nPos));
    EXPECT_TRUE(FindFigLabelTarget(*doc, size, 16, CPoint(250, 230), pOwner, rc, nPos));
    EXPECT_EQ(nPos, 8);

    // A figure in front covering the owner's lower side hides the zone.
    AddFig(200, 190, 300, 215);
    // The point is not covered itself, as the new figure ends at 215. What counts is that it lies
    // over the owner's lower edge at 200. Its own zone below starts at 215 + 16 = 231, so the
    // point at 230 just misses that too.
    EXPECT_FALSE(FindFigLabelTarget(*doc, size, 16, CPoint(250, 230), pOwner, rc, nPos));
}

TEST_F(LabelTargetTest, LateralZonesLieOnEitherSideAlongTheLine)
{
    CConnector* pCon = Line(CPoint(100, 100), CPoint(300, 100));
    const CSize size(60, 20);
    int nSigned = 0;
    CRect rc;
    WORD wAlign = 0;
    CPoint ptBeside;

    ASSERT_TRUE(LatLabelZoneTest(*pCon, size, 16, 0, CPoint(200, 80), FALSE, -1, nSigned, rc,
                                 wAlign, ptBeside));
    const int nAbove = nSigned;
    EXPECT_TRUE(rc.PtInRect(CPoint(200, 80)));
    CRect expected;
    WORD wExpected = 0;
    CPoint ptExpected;
    // The expected placement uses the signed distance the zone test returned, so both routes must
    // agree on the rectangle and the point beside the line.
    pCon->PlaceLatLabelNear(CPoint(200, 80), expected, wExpected, ptExpected, size, nAbove, 0);
    EXPECT_EQ(rc, expected);
    EXPECT_EQ(ptBeside, ptExpected);

    ASSERT_TRUE(LatLabelZoneTest(*pCon, size, 16, 0, CPoint(200, 122), FALSE, -1, nSigned, rc,
                                 wAlign, ptBeside));
    // The points are 20 above and 22 below the line, yet the distances differ only in sign: the
    // result is the label's offset, not the point's own distance.
    EXPECT_EQ(nSigned, -nAbove);
    EXPECT_GT(rc.top, 100);

    // Too far from the line, or beyond the maximum distance.
    EXPECT_FALSE(LatLabelZoneTest(*pCon, size, 16, 0, CPoint(200, 10), FALSE, -1, nSigned, rc,
                                  wAlign, ptBeside));
    // The point is 20 from the line, over the limit of 10. The same point passed above with -1,
    // which sets no limit.
    EXPECT_FALSE(LatLabelZoneTest(*pCon, size, 16, 0, CPoint(200, 80), FALSE, 10, nSigned, rc,
                                  wAlign, ptBeside));

    // A connector that already has a label is no target.
    EXPECT_EQ(FindLatLabelTarget(*doc, size, 16, 0, CPoint(200, 80), FALSE, -1, nSigned, rc, wAlign,
                                 ptBeside),
              pCon);
    EXPECT_TRUE(CanOwnLabel(pCon));
    ASSERT_NE(doc->AddConLabelStaple(pCon, CPoint(150, 100), AddLabel(130, 90, 170, 110),
                                     CPoint(150, 100)),
              nullptr);
    EXPECT_FALSE(CanOwnLabel(pCon));
    EXPECT_EQ(FindLatLabelTarget(*doc, size, 16, 0, CPoint(200, 80), FALSE, -1, nSigned, rc, wAlign,
                                 ptBeside),
              nullptr);
}

TEST_F(LabelTargetTest, FlowLabelTargetsTakeTheFreeSideAtAFigure)
{
    CFigure* pA = AddFig(100, 100, 200, 200);
    CFigure* pB = AddFig(400, 100, 500, 200);
    CConnector* pCon = AddCon(pA, pB);
    const CSize size(60, 20);
    CRect rc1, rc2;
    int nCode1 = 0, nCode2 = 0;
    // The two rectangles computed here serve both as probe points and as expected results for the
    // searches below.
    ASSERT_TRUE(doc->CalcFlowLabelRects(pCon, pB, size, 16, 16, rc1, rc2, nCode1, nCode2));

    CFigure* pFig = nullptr;
    CConnector* pFound = nullptr;
    CRect rc;
    int nSide = 0, nCode = -1;
    ASSERT_TRUE(FindFlowLabelTarget(*doc, size, 16, 16, rc2.CenterPoint(), nullptr, pFig, pFound,
                                    rc, nSide, nCode));
    EXPECT_EQ(pFig, pB);
    EXPECT_EQ(pFound, pCon);
    EXPECT_EQ(nSide, 2);
    EXPECT_EQ(rc, rc2);
    EXPECT_EQ(nCode, nCode2);

    // Side 2 taken: the point there finds nothing more.
    CStaple* pStaple = AddStaple();
    // The label fills rc2 exactly and is recorded for side 2 at pB, so only side 1 remains free
    // there.
    pStaple->SetFlowLabel(pB, AddLabel(rc2.left, rc2.top, rc2.right, rc2.bottom), pCon, 2);
    EXPECT_FALSE(FindFlowLabelTarget(*doc, size, 16, 16, rc2.CenterPoint(), nullptr, pFig, pFound,
                                     rc, nSide, nCode));
    EXPECT_TRUE(FindFlowLabelTarget(*doc, size, 16, 16, rc1.CenterPoint(), nullptr, pFig, pFound,
                                    rc, nSide, nCode));
    EXPECT_EQ(nSide, 1);
    // A filter far away leaves every connector out.
    const RECT far = {2000, 2000, 2100, 2100};
    // The same point was a hit in the previous call, so the filter alone causes the miss. A null
    // filter, as passed before, restricts nothing.
    EXPECT_FALSE(FindFlowLabelTarget(*doc, size, 16, 16, rc1.CenterPoint(), &far, pFig, pFound, rc,
                                     nSide, nCode));
}

TEST_F(LabelTargetTest, AFlowLabelIsCarriedOnlyWhenItsConnectorAndBothFiguresMove)
{
    CFigure* pA = AddFig(100, 100, 200, 200);
    CFigure* pB = AddFig(400, 100, 500, 200);
    CConnector* pCon = AddCon(pA, pB);
    CFigure* pLabel = AddLabel(330, 120, 390, 140);
    AddStaple()->SetFlowLabel(pB, pLabel, pCon, 1);

    // The label itself is not put in the move set; it is carried because of what it is attached
    // to. With pA still missing the answer is no, although the connector and the figure at the
    // label's end are both moving.
    doc->m_pMoveSet->AddTail(pCon);
    doc->m_pMoveSet->AddTail(pB);
    EXPECT_FALSE(IsFlowLabelCarried(*doc, pLabel));
    doc->m_pMoveSet->AddTail(pA);
    EXPECT_TRUE(IsFlowLabelCarried(*doc, pLabel));
    EXPECT_FALSE(IsFlowLabelCarried(*doc, pA));
    doc->m_pMoveSet->RemoveAll();
}
