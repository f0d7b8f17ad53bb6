// The frames and ties that show where a label would go, on real canvases.
#include "editor/model/labels/staple.h"
#include "editor/render/feedback/label_feedback.h"
#include "editor/render/tests/draw_test_doc.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

namespace
{
using LabelFeedbackTest = CDrawDocFixture;

int CountColour(Canvas& c, COLORREF cr)
{
    int n = 0;
    for (uint32_t p : c.Pixels())
        n += p == (((cr & 0xFF) << 16) | (cr & 0xFF00) | ((cr >> 16) & 0xFF));
    return n;
}
} // namespace

TEST_F(LabelFeedbackTest, FramesAreGreyOnAWhitePageAndInvertedDotsOnAColouredOne)
{
    const CRect rc(20, 20, 120, 60);
    const struct
    {
        COLORREF page;
        COLORREF frame; // what the frame's dots turn the page into
    } cases[] = {
        {RGB(255, 255, 255), RGB(128, 128, 128)},
        {RGB(255, 255, 0), RGB(0, 0, 255)},
    };
    for (const auto& k : cases)
    {
        Canvas c(160, 100, k.page);
        const auto before = c.Pixels();
        DrawLabelZoneFrame(&c.dc, rc, k.page);
        const int nDots = CountColour(c, k.frame);
        EXPECT_GT(nDots, 60) << std::hex << k.page;
        // Dotted: well under the frame's whole length of about 280 pixels.
        EXPECT_LT(nDots, 220) << std::hex << k.page;
        EXPECT_EQ(c.At(70, 40), k.page);
        SaveSnapshot(c, k.page == RGB(255, 255, 255) ? "label_frame_white" : "label_frame_yellow");
        DrawLabelZoneFrame(&c.dc, rc, k.page);
        EXPECT_EQ(c.Pixels(), before) << std::hex << k.page;
    }
}

TEST_F(LabelFeedbackTest, TiesRunFromTheLabelToWhatItWouldBelongTo)
{
    CFigure* pOwner = AddFig(100, 100, 200, 160, symBox);
    // Above the owner (position 2): from the label's bottom middle to the
    // owner's top middle.
    const CRect rcAbove(130, 64, 170, 84);
    CLabelTie tie;
    CalcFigLabelTie(tie, pOwner, rcAbove, 2);
    ASSERT_EQ(tie.nCount, 1);
    EXPECT_NEAR(tie.from[0].x, 150, 1);
    EXPECT_EQ(tie.from[0].y, 84);
    EXPECT_NEAR(tie.to[0].x, 150, 1);
    EXPECT_NEAR(tie.to[0].y, 100, 1);

    // A diamond owner's corner lies outside it: a second stroke reaches the
    // outline on the way to the centre.
    CFigure* pRound = AddFig(300, 100, 400, 200, symBox);
    const POINT diamond[] = {{1024, 0}, {2048, 1024}, {1024, 2048}, {0, 1024}};
    ASSERT_TRUE(pRound->SetHotZonePoints(4, diamond));
    CalcFigLabelTie(tie, pRound, CRect(300, 64, 340, 84), 1);
    ASSERT_EQ(tie.nCount, 2);
    EXPECT_EQ(tie.to[0], CPoint(300, 100));
    EXPECT_EQ(tie.from[1], CPoint(300, 100));
    EXPECT_NEAR(tie.to[1].x, 325, 2);
    EXPECT_NEAR(tie.to[1].y, 125, 2);

    // Lateral: from the point straight to the line.
    CConnector con(doc.get());
    con.m_ptEnd1 = CPoint(0, 300);
    con.m_ptEnd2 = CPoint(200, 300);
    CalcLatLabelTie(tie, &con, CPoint(80, 270));
    ASSERT_EQ(tie.nCount, 1);
    EXPECT_EQ(tie.to[0], CPoint(80, 300));

    // Flow: from the corner nearest the connector's end at the figure.
    con.m_pFig2 = pOwner;
    con.m_ptEnd2 = CPoint(100, 130);
    CalcFlowLabelTie(tie, pOwner, &con, CRect(40, 100, 84, 120));
    ASSERT_EQ(tie.nCount, 1);
    EXPECT_EQ(tie.from[0], CPoint(84, 120));
    EXPECT_EQ(tie.to[0], CPoint(100, 130));
    con.m_pFig2 = nullptr;

    Canvas c(420, 320);
    const auto before = c.Pixels();
    DrawFigLabelFrame(&c.dc, pOwner, rcAbove, 2, RGB(255, 255, 255));
    EXPECT_GT(CountColour(c, RGB(128, 128, 128)), 60);
    SaveSnapshot(c, "label_tie_above");
    DrawFigLabelFrame(&c.dc, pOwner, rcAbove, 2, RGB(255, 255, 255));
    EXPECT_EQ(c.Pixels(), before);
}
