/*
 * Checks what one drawing pass puts on the canvas: which objects are let through, in what order,
 * and what the pass leaves behind. The fixture tests build a small document, draw it and read
 * single pixels back, some of them through both GDI and GDI+. A pass keeps its progress in the
 * objects themselves, as flags on figures and connectors and a count in each group, and starts by
 * clearing it; a nested pass therefore needs the flags saved before and restored after. The stop
 * identifier and the file preview state are set outside the drawing context, so a test that sets
 * them must also end them. The remaining tests check the context's own values and the crop marks
 * of a poster page.
 */
#include "editor/render/tests/draw_test_doc.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/diagram/figure_draw.h"

#include <gtest/gtest.h>

namespace
{
// Pixels are compared for the exact colour, so the two fills differ from each other, from the
// white page and from black lines.
constexpr COLORREF kObjectBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

class DrawObjectsTest : public CDrawDocFixture
{
};
} // namespace

TEST_F(DrawObjectsTest, FiltersChooseWhichFiguresAreDrawn)
{
    CFigure* pA = AddFig(10, 10, 60, 60, symBox, kObjectBlue);
    CFigure* pB = AddFig(100, 10, 150, 60, symBox, kGreen);
    struct Case
    {
        int nFilter;
        bool bSelectA, bMarkB;
        bool bDrawnA, bDrawnB;
    } cases[] = {
        {DRAWFILTER_ALL, false, false, true, true},
        {DRAWFILTER_SELECTED, false, false, false, false},
        {DRAWFILTER_SELECTED, true, false, true, false},
        {DRAWFILTER_MARKED, false, true, false, true},
        {DRAWFILTER_EDITTEXT, false, false, true, true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.nFilter);
        // All cases share one document, so selection and mark are cleared first; otherwise the
        // selection of one row would still count in the next.
        doc->ClearSelection(FALSE);
        pB->ClearMark();
        if (k.bSelectA) doc->AddFigToSel(pA, 2, FALSE);
        if (k.bMarkB) pB->SetMark();
        Canvas c;
        CDrawContext ctx = Context(DRAWTARGET_BITMAP);
        ctx.m_nFilter = k.nFilter;
        Draw(c, ctx);
        EXPECT_EQ(c.At(35, 35) == kObjectBlue, k.bDrawnA);
        EXPECT_EQ(c.At(125, 35) == kGreen, k.bDrawnB);
        // The two checks above read only the figures' centres. When neither is drawn, the whole
        // canvas must be blank, which also catches a stray border.
        if (!k.bDrawnA && !k.bDrawnB)
        {
            EXPECT_EQ(InkIn(c, RECT{0, 0, 200, 200}), 0);
        }
    }
}

TEST_F(DrawObjectsTest, DoNotPrintShowsOnScreenAndInSamplesAndInTheFilePreviewOnly)
{
    CFigure* pFig = AddFig(10, 10, 60, 60, symBox, kObjectBlue);
    pFig->m_attribs.m_dwBehavior[0] |= BF1_NO_PRINT;
    struct Case
    {
        int nTarget;
        bool bPreview;
        bool bDrawn;
    } cases[] = {
        {DRAWTARGET_VIEW, false, true},     {DRAWTARGET_SAMPLE, false, true},
        {DRAWTARGET_PRINTER, false, false}, {DRAWTARGET_METAFILE, false, false},
        {DRAWTARGET_BITMAP, false, false},  {DRAWTARGET_BITMAP, true, true},
    };
    for (const Case& k : cases)
    {
        // The bitmap target appears twice in the table; the last digit of the trace is 1 for the
        // preview row and 0 for the other.
        SCOPED_TRACE(k.nTarget * 10 + k.bPreview);
        for (bool bGdip : {false, true})
        {
            Canvas c;
            // Held by pointer so that only preview rows create one, and declared outside the if so
            // that it lives until Draw has returned.
            std::unique_ptr<CFilePreviewDrawing> preview;
            if (k.bPreview) preview = std::make_unique<CFilePreviewDrawing>();
            Draw(c, Context(k.nTarget), bGdip);
            EXPECT_EQ(c.At(35, 35) == kObjectBlue, k.bDrawn);
        }
    }
    // Each preview object has been destroyed by now, and the state must have ended with it.
    EXPECT_FALSE(IsDrawingFilePreview());
}

TEST_F(DrawObjectsTest, GroupHandlesAreDrawnOnceAfterTheLastMember)
{
    // The second member covers the group's top-left handle: the handles
    // must come after it to be seen.
    CFigure* pA = AddFig(10, 10, 100, 100, symBox, kGreen);
    CFigure* pB = AddFig(10, 10, 50, 50, symBox, kObjectBlue);
    CFigure* pC = AddFig(120, 120, 150, 150, symBox, kGreen);
    auto* pGroup = new CGroup;
    for (CFigure* p : {pA, pB, pC})
    {
        ASSERT_TRUE(pGroup->AddObject(p));
        doc->AddFigToSel(p, 2, FALSE);
    }
    ASSERT_TRUE(doc->AddGroupWithNewId(pGroup));
    for (bool bGdip : {false, true})
    {
        SCOPED_TRACE(bGdip);
        Canvas c;
        Draw(c, Context(DRAWTARGET_VIEW), bGdip);
        const COLORREF handle = ZarnSettings().HandleColor;
        EXPECT_EQ(c.At(10, 10), handle);
        EXPECT_EQ(c.At(12, 12), handle);
        EXPECT_EQ(c.At(149, 149), handle);
        // The bounds run from x = 10 to x = 150, so this handle sits around x = 80, where no
        // single member has a corner.
        EXPECT_EQ(c.At(79, 10), handle); // top middle of the group bounds
        // One count for each of the three members. The second pass expects 3 again and not 6, so
        // the count has to start over with every pass.
        EXPECT_EQ(pGroup->m_nDissolve, 3);
    }
}

TEST_F(DrawObjectsTest, AConnectorChainIsDrawnAndMarkedOncePerPass)
{
    CFigure* pA = AddFig(10, 90, 30, 110, symBox);
    CFigure* pB = AddFig(170, 90, 190, 110, symBox);
    CConnector* pCon = AddCon(pA, pB);
    Canvas c;
    Draw(c, Context(DRAWTARGET_BITMAP));
    EXPECT_TRUE(pCon->m_bDrawnInChain);
    EXPECT_EQ(c.At(100, 100), kBlack);

    // Outside the clip it is left out, unless its group is selected.
    CDrawContext ctx = Context(DRAWTARGET_BITMAP);
    ctx.m_rcClip.SetRect(0, 0, 5, 5);
    Canvas outside;
    Draw(outside, ctx);
    // The first pass left this flag TRUE, so FALSE shows that a pass resets it even for a
    // connector it does not draw.
    EXPECT_FALSE(pCon->m_bDrawnInChain);
    auto* pGroup = new CGroup;
    ASSERT_TRUE(pGroup->AddObject(pCon));
    ASSERT_TRUE(pGroup->AddObject(pA));
    ASSERT_TRUE(doc->AddGroupWithNewId(pGroup));
    pGroup->SetSelected();
    Canvas grouped;
    Draw(grouped, ctx);
    // This pixel lies outside the 5 by 5 clip and is inked all the same: m_rcClip chooses the
    // objects to draw, it does not cut off their pixels.
    EXPECT_EQ(grouped.At(100, 100), kBlack);
}

TEST_F(DrawObjectsTest, SavedDrawFlagsComeBackAfterANestedPass)
{
    CFigure* pA = AddFig(10, 90, 30, 110, symBox);
    CFigure* pB = AddFig(170, 90, 190, 110, symBox);
    CConnector* pCon = AddCon(pA, pB);
    auto* pGroup = new CGroup;
    ASSERT_TRUE(pGroup->AddObject(pA));
    ASSERT_TRUE(doc->AddGroupWithNewId(pGroup));
    // The flags are set by hand, standing for an outer pass that is interrupted halfway.
    pCon->m_bDrawnInChain = TRUE;
    pA->m_bShadowOutlineMade = TRUE;
    pGroup->m_nDissolve = 2;
    SaveDrawFlags(*doc);
    Canvas c;
    CDrawContext ctx = Context(DRAWTARGET_BITMAP);
    // Nothing lies inside this clip, so the nested pass clears the flags without setting them
    // again by drawing.
    ctx.m_rcClip.SetRect(0, 0, 5, 5);
    Draw(c, ctx); // clears every flag
    EXPECT_FALSE(pCon->m_bDrawnInChain);
    EXPECT_EQ(pGroup->m_nDissolve, 0);
    RestoreDrawFlags(*doc);
    EXPECT_TRUE(pCon->m_bDrawnInChain);
    EXPECT_TRUE(pA->m_bShadowOutlineMade);
    EXPECT_EQ(pGroup->m_nDissolve, 2);
}

TEST_F(DrawObjectsTest, TheStopIdentifierEndsThePassAfterThatFigure)
{
    CFigure* pA = AddFig(10, 10, 60, 60, symBox, kObjectBlue);
    AddFig(30, 30, 90, 90, symBox, kGreen);
    // The pass still draws the figure with this identifier and stops before the next one.
    SetDrawStopId(pA->GetId());
    Canvas c;
    Draw(c, Context(DRAWTARGET_BITMAP));
    // The stop identifier belongs to neither the document nor the context, so left in place it
    // would cut short the passes of later tests.
    SetDrawStopId(-1);
    // (50, 50) lies in both figures and would be green had the second been drawn; (80, 80) lies in
    // the second alone.
    EXPECT_EQ(c.At(50, 50), kObjectBlue);
    EXPECT_EQ(c.At(80, 80), kWhite);
}

TEST(DrawContext, HandleSizeIs36UnitsWithinThreeToHandleSizePixels)
{
    struct Case
    {
        double dUnitsPerPixel;
        int nExpected;
    } cases[] = {
        {8.0, 36},   // 36 units lie between 24 and 56
        {2.0, 14},   // zoomed in: 7 pixels
        {20.0, 60},  // zoomed out: 3 pixels
        {2.667, 19}, // 18.669 rounds to 19
    };
    // The 7 is the upper limit in pixels, so the result lies between 3 and 7 times the units per
    // pixel: 6 to 14 at 2.0, where 36 is cut to 14.
    for (const Case& k : cases)
        EXPECT_EQ(CalcViewHandleSize(k.dUnitsPerPixel, 7), k.nExpected) << k.dUnitsPerPixel;
}

TEST(DrawContext, ResetEmptiesTheContext)
{
    CDrawContext ctx;
    // Each field gets a value other than its default, so one that Reset passed over would show.
    // The page goes back to 1, not 0.
    ctx.m_nTarget = DRAWTARGET_PRINTER;
    ctx.m_nPage = 4;
    ctx.m_nEditSection = 2;
    ctx.m_rcClip.SetRect(1, 2, 3, 4);
    ctx.Reset();
    EXPECT_EQ(ctx.m_nTarget, DRAWTARGET_VIEW);
    EXPECT_EQ(ctx.m_nPage, 1);
    EXPECT_EQ(ctx.m_nEditSection, -1);
    EXPECT_TRUE(ctx.m_rcClip.IsRectEmpty());
}

// Printer, metafile and bitmap all count as output. A sample is neither screen nor output; only
// the last test answers TRUE for it.
TEST(DrawContext, KindTestsAnswerByTarget)
{
    struct Case
    {
        int nTarget;
        BOOL bScreen, bPrinting, bOutput, bMetafile, bScreenOrSample;
    } cases[] = {
        {DRAWTARGET_VIEW, 1, 0, 0, 0, 1},     {DRAWTARGET_PRINTER, 0, 1, 1, 0, 0},
        {DRAWTARGET_METAFILE, 0, 0, 1, 1, 0}, {DRAWTARGET_BITMAP, 0, 0, 1, 0, 0},
        {DRAWTARGET_SAMPLE, 0, 0, 0, 0, 1},
    };
    CDrawContext ctx;
    for (const Case& k : cases)
    {
        ctx.m_nTarget = k.nTarget;
        EXPECT_EQ(ctx.IsScreen(), k.bScreen) << k.nTarget;
        EXPECT_EQ(ctx.IsPrinting(), k.bPrinting) << k.nTarget;
        EXPECT_EQ(ctx.IsOutput(), k.bOutput) << k.nTarget;
        EXPECT_EQ(ctx.IsMetafile(), k.bMetafile) << k.nTarget;
        EXPECT_EQ(ctx.IsScreenOrSample(), k.bScreenOrSample) << k.nTarget;
    }
}

TEST_F(DrawObjectsTest, CropMarksStandAtTheCornersOfThePagesTile)
{
    doc->m_nPosterCols = 2;
    doc->m_nPosterRows = 2;
    doc->m_rectPage.SetRect(0, 0, 200, 150);
    doc->m_rectPrintable = doc->m_rectPage;
    Canvas c(420, 320);
    {
        // The Graphics object is destroyed at the end of this block, before any pixel is read, so
        // that its drawing has reached the canvas.
        Gdiplus::Graphics g(c.dc.GetSafeHdc());
        DrawCropMarks(&g, *doc, 4); // column 1, row 1: the tile from (201, 151), 196 by 146
    }
    // The four corners of the tile, and points 60 units along some of its sides, which the marks
    // must still cover.
    for (POINT pt : {POINT{201, 151}, POINT{201, 151 + 60}, POINT{201 + 60, 151}, POINT{397, 151},
                     POINT{397, 297}, POINT{201, 297}, POINT{397 - 60, 297}})
        EXPECT_EQ(c.At(pt.x, pt.y), kBlack) << pt.x << "," << pt.y;
    // The middles of the sides stay empty. (201, 225) is 74 from the upper corner and 72 from the
    // lower one, so the upright marks must be shorter than 72.
    EXPECT_EQ(c.At(300, 151), kWhite);
    EXPECT_EQ(c.At(201, 225), kWhite);
    EXPECT_EQ(c.At(1, 1), kWhite); // page 1 has no marks drawn
}
