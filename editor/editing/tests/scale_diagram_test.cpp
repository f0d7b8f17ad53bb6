// Scaling the diagram or the selection: by a percentage about the top left
// corner, into the page keeping the aspect ratio, with junction sizes,
// border widths, pins and free connector ends; as one undo step, or with
// the styles and then without undo; and the limits the smallest text sets.
#include "editor/model/styles/con_style.h"
#include "editor/model/layout/doc_scale.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/labels/staple.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "platform/gdi/dc/gdi_types.h"
#include "undo_test_fixture.h"

#include <gtest/gtest.h>

namespace
{
// Scales figures, connectors, staples and styles and checks the resulting geometry and undo state.
// Several tests go through ScaleByPercent or ScaleToRect. Others work a layer lower: they call
// MarkObjsToScale to choose the objects, then ScaleObjectGeometry or GetMinScaleSize, and mark
// again after a figure is deleted. The last test scales bare attribute sets and needs no document.
constexpr int kSymbolLbl = 1; // the fixed label symbol, one text box

class ScaleDiagramTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->DeleteContents());
    }
    // Sets the attributes directly and leaves nothing to undo, which the tests that later expect
    // CanUndo to be false rely on.
    CFigure* Box(int l, int t, int r, int b, int nBorder = 1)
    {
        CFigure* pFig = AddFig(l, t, r, b);
        pFig->m_attribs.m_nSymbol = kSymbolLbl;
        pFig->m_attribs.m_nBorderWidth = nBorder;
        return pFig;
    }
    void ScaleAll(int nPercent, BOOL bStyles = FALSE)
    {
        // The ratio is nPercent over a base of 100, so 50 halves the sizes. bStyles scales the
        // style tables as well, at the cost of the undo history.
        ScaleByPercent(*doc, nPercent, 100, FALSE, TRUE, TRUE, TRUE, TRUE, bStyles, FALSE);
    }
};

TEST_F(ScaleDiagramTest, TwoHundredPercentKeepsTheTopLeftCornerAndIsOneUndoStep)
{
    CFigure* pFig = Box(100, 100, 300, 200);
    ScaleAll(200);
    // The width of 200 becomes 400 and the height of 100 becomes 200, both measured from the fixed
    // corner at (100, 100).
    EXPECT_EQ(CRect(100, 100, 500, 300), pFig->m_rcBounds);
    EXPECT_EQ(UDMAC_SCALE, doc->GetLastUndoStep(nullptr));
    ASSERT_EQ(UDMAC_SCALE, Undo(doc.get()));
    EXPECT_EQ(CRect(100, 100, 300, 200), pFig->m_rcBounds);
}

TEST_F(ScaleDiagramTest, OneHundredPercentChangesNothingAndRecordsNothing)
{
    CFigure* pFig = Box(100, 100, 300, 200);
    doc->SetModifiedFlag(FALSE);
    ScaleAll(100);
    EXPECT_EQ(CRect(100, 100, 300, 200), pFig->m_rcBounds);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ScaleDiagramTest, PercentagesOutsideTheDialogsLimitsChangeNothing)
{
    CFigure* pFig = Box(100, 100, 300, 200);
    int nMin = 0, nMax = 0, nBase = 0;
    // The limits depend on the document's contents, so they are read after the figure is added,
    // not written in as numbers.
    GetScaleLimits(*doc, nMin, nMax, nBase, FALSE);
    ASSERT_EQ(nBase, 100);
    doc->SetModifiedFlag(FALSE);
    // One step below the range, one above it, and the largest int, which would overflow if
    // multiplied by a coordinate before being checked.
    for (const int nPercent : {nMin - 1, nMax + 1, 0x7FFFFFFF})
    {
        ScaleAll(nPercent);
        EXPECT_EQ(CRect(100, 100, 300, 200), pFig->m_rcBounds) << nPercent;
    }
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsModified());
    // Over a base of 200 this is the same ratio as nMax + 1 over 100. With nMax at 300, for
    // example, 602 / 200 equals 301 / 100.
    ScaleByPercent(*doc, 2 * nMax + 2, 200, FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE);
    EXPECT_EQ(CRect(100, 100, 300, 200), pFig->m_rcBounds) << "the limits follow the base";

    ScaleAll(nMax);
    // The largest allowed percentage must still enlarge the figure, yet keep it within the
    // workspace.
    EXPECT_LE(pFig->m_rcBounds.right, doc->m_rectWorkspace.right);
    EXPECT_GT(pFig->m_rcBounds.right, 300);
}

TEST_F(ScaleDiagramTest, ToPageCentresTheObjectsAtTheLargestSizeKeepingTheAspect)
{
    CFigure* pA = Box(0, 0, 50, 50);
    CFigure* pB = Box(50, 0, 100, 50);
    // Together the boxes measure 100 by 50. The width allows a factor of 10 and the height 20, so
    // 10 is used. The result is 1000 by 500, and the 500 left over in height is split into 250
    // above and 250 below.
    ScaleToRect(*doc, CRect(0, 0, 1000, 1000), FALSE, TRUE, TRUE, TRUE, TRUE, FALSE, FALSE);
    EXPECT_EQ(CRect(0, 250, 500, 750), pA->m_rcBounds);
    EXPECT_EQ(CRect(500, 250, 1000, 750), pB->m_rcBounds);
}

TEST_F(ScaleDiagramTest, AJunctionKeepsItsSizeAndABorderOfOneStaysOne)
{
    CFigure* pFig = Box(0, 0, 400, 400, 1);
    // The text keeps this figure from counting as a junction once a connector is attached to it.
    pFig->SetTexts("not a junction", "");
    CFigure* pJct = doc->CreateJunctionFig(200, 200, FALSE);
    ASSERT_TRUE(pJct);
    AddCon(pFig, pJct);
    ASSERT_TRUE(pJct->IsJunction());
    const CSize jctSize = pJct->m_rcBounds.Size();
    const CPoint jctCentre = pJct->GetCenter();
    ScaleAll(50);
    // Half of one would be 0.5, and the width must not drop to 0.
    EXPECT_EQ(1, pFig->m_attribs.m_nBorderWidth);
    EXPECT_EQ(jctSize, pJct->m_rcBounds.Size());
    // The centre moves like any other point while the size stays. Plain halving is right only
    // because the scaled area has its top left corner at the origin.
    EXPECT_EQ(CPoint(jctCentre.x / 2, jctCentre.y / 2), pJct->GetCenter());
}

TEST_F(ScaleDiagramTest, TheSmallestTextOfEightLimitsTheScaleToHalf)
{
    CFigure* pFig = Box(0, 0, 400, 200);
    pFig->m_attribs.m_font.m_lf.lfHeight = 8;
    pFig->SetTexts("eight", "");
    MarkObjsToScale(*doc, FALSE);
    const CRect rc = doc->GetObjSetRect(0, 0, 0, nullptr, FALSE);
    CSize size;
    GetMinScaleSize(*doc, size, rc);
    // Text of height 8 may shrink to 4, so the smallest width for the 400 wide figure is 200, and
    // 200 * 100 / 400 gives 50.
    EXPECT_EQ(50, size.cx * 100 / rc.Width());

    doc->DeleteFig(pFig, FALSE);
    // Marked again because the set of objects has changed. With no text left, a fixed smallest
    // size applies.
    MarkObjsToScale(*doc, FALSE);
    GetMinScaleSize(*doc, size, CRect(0, 0, 400, 200));
    EXPECT_EQ(CSize(64, 64), size) << "no text";
}

TEST_F(ScaleDiagramTest, ScalingTheStylesLeavesNothingToUndo)
{
    CFigAttribs a;
    a.m_nSymbol = kSymbolLbl;
    a.m_nBorderWidth = 1;
    ASSERT_EQ(1, AddNewFigStyle(*doc, &a, "Box", FALSE, TRUE, FALSE, "", "", 200, 100, "", "",
                                nullptr, FALSE, ""));
    CConAttribs c;
    c.m_nLineWidth = 4;
    ASSERT_EQ(1, AddNewConStyle(*doc, &c, "Line", FALSE, TRUE, "", "", FALSE, "", 1, FALSE, 0, 90));
    Box(0, 0, 100, 100);
    // This first scaling leaves the styles at 200 by 100 and gives the second one an undo step to
    // discard.
    ScaleAll(200);
    ASSERT_TRUE(doc->CanUndo());
    ScaleAll(50, TRUE);
    EXPECT_FALSE(doc->CanUndo());
    const CFigStyle* pStyle = doc->GetFigStyles()->GetFigStyle(0);
    // The second scaling halves the style once, from 200 by 100 to 100 by 50. The line width goes
    // from 4 to 2, while the border stays at its minimum of 1.
    EXPECT_EQ(100, pStyle->m_nWidth);
    EXPECT_EQ(50, pStyle->m_nHeight);
    EXPECT_EQ(1, pStyle->m_attribs.m_nBorderWidth);
    EXPECT_EQ(2, doc->GetConStyles()->GetConStyle(0)->m_attribs.m_nLineWidth);
}

TEST_F(ScaleDiagramTest, APinToAnUnselectedFigureHasItsOffsetsScaled)
{
    CFigure* pOwner = Box(0, 0, 200, 200);
    CFigure* pPin = Box(190, 90, 210, 110);
    Box(500, 500, 600, 600); // not selected
    CStaple* pStaple = AddStaple();
    pStaple->SetPin(pOwner, 2048, 1024, pPin, 1024, 1024, 40, 20);
    pStaple->m_nStapleType = STAPLE_PIN;
    doc->AddFigToSel(pPin, 1, FALSE);
    MarkObjsToScale(*doc, TRUE);
    // The case needs a marked pin on an unmarked owner, so both marks are checked before anything
    // is scaled.
    ASSERT_FALSE(pOwner->IsCascadeMarked());
    ASSERT_TRUE(pPin->IsCascadeMarked());
    // The width doubles and the height triples, so the offsets 40 and 20 become 80 and 60.
    ScaleObjectGeometry(*doc, CRect(0, 0, 100, 100), CRect(0, 0, 200, 300));
    EXPECT_EQ(80, pStaple->m_nOffsetX);
    EXPECT_EQ(60, pStaple->m_nOffsetY);
}

TEST_F(ScaleDiagramTest, AFreeConnectorEndFollowsBothRatiosOfANonProportionalResize)
{
    CFigure* pFig = Box(0, 0, 20, 20);
    CConnector* pCon = AddCon(pFig, pFig);
    // Passing no figure detaches end 2 and leaves it free at (50, 80). Only x changes below, since
    // the height ratio is 1.
    pCon->AttachEnd(2, nullptr, -2, CPoint(50, 80));
    MarkObjsToScale(*doc, FALSE);
    ScaleObjectGeometry(*doc, CRect(0, 0, 100, 100), CRect(0, 0, 200, 100));
    EXPECT_EQ(CPoint(100, 80), pCon->GetEndPoint(2)) << "x by the width ratio, y by the height's";
}

TEST_F(ScaleDiagramTest, ARefusedUndoRecordLeavesTheFigureAsItIs)
{
    CFigure* pFig = Box(100, 100, 300, 200);
    CFakeUndoEngine refusing;
    // A log result of 0 stands for an engine that cannot record the change. ScaleFigure must then
    // give up before it touches the bounds.
    refusing.logResult = 0;
    IUndoEngine* pOld = SetUndoEngine(&refusing);
    EXPECT_EQ(0, ScaleFigure(*doc, pFig, CRect(100, 100, 300, 200), CRect(100, 100, 500, 300),
                             pFig->GetCenter()));
    // The engine is a local object, so the old one must be back before the test returns. The check
    // above is an EXPECT, which lets this line run even when it fails.
    SetUndoEngine(pOld);
    EXPECT_EQ(CRect(100, 100, 300, 200), pFig->m_rcBounds);
}

TEST(ScaleSizes, WidthsStayAtLeastOneAndTheMasksFlagWhatChanged)
{
    CConAttribs c;
    c.m_nLineWidth = 1;
    c.m_nEndBorderWidth = 3;
    c.m_nEnd1Length = 100;
    CConPropMask mask;
    // At a quarter, 0.25 and 0.75 are both held at 1, and 100 becomes 25.
    ScaleConAttribs(c, 1, 4, &mask);
    EXPECT_EQ(1, c.m_nLineWidth);
    EXPECT_EQ(1, c.m_nEndBorderWidth);
    EXPECT_EQ(25, c.m_nEnd1Length);
    // A flag marks an attribute the scaling covers, not one whose value differs: the line width is
    // still 1 and is flagged all the same.
    EXPECT_TRUE(mask.m_bLineWidth && mask.m_bEnd1Length && mask.m_bFISpacing);
    EXPECT_FALSE(mask.m_bColor);

    CFigAttribs a;
    a.m_nBorderWidth = 3;
    CFigPropMask figMask;
    ScaleBorderWidth(a, 1, 2, FALSE, &figMask);
    EXPECT_EQ(3, a.m_nBorderWidth) << "without the borders choice";
    ScaleBorderWidth(a, 1, 2, TRUE, &figMask);
    EXPECT_EQ(2, a.m_nBorderWidth) << "1.5 rounds away from zero";
    EXPECT_TRUE(figMask.m_bBorderWidth);
    LOGFONT lf{};
    lf.lfHeight = -15;
    ScaleLogFontHeight(lf, 2, 3, &figMask);
    // -15 * 2 / 3 is -10. The sign must survive, because a negative lfHeight asks for a character
    // height and not a cell height.
    EXPECT_EQ(-10, lf.lfHeight);
    EXPECT_TRUE(figMask.m_bFont);
}
} // namespace
