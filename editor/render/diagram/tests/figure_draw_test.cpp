/*
 * Checks the helpers for handles, connection points and printed shadows on a bare canvas, and
 * whole documents drawn through the fixture's Draw. In the document tests the context's target
 * decides much of what shows: handles and connection points appear for the view only, shadows are
 * lightened for the printer, and a metafile gets its shadow as a picture. Sample points are worked
 * out from the figure's rectangle and the shadow's offset, so moving either means choosing the
 * points anew.
 */
#include "editor/render/tests/draw_test_doc.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/diagram/conpt_draw.h"
#include "editor/render/diagram/figure_draw.h"

#include <gtest/gtest.h>

namespace
{
class FigureDrawTest : public CDrawDocFixture
{
};

// A canvas whose DC maps nUnits logical units onto one pixel.
void ScaleCanvas(Canvas& c, int nUnits)
{
    // The extents can be set freely only in this mode, so it comes first. With nUnits 4, logical
    // 200 lands on pixel 50.
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(nUnits, nUnits);
    c.dc.SetViewportExt(1, 1);
}

// Ink inside box i of the three-compartment class at (20, 20)-(180, 180).
RECT ClassBox(int i)
{
    // The gaps between the ranges skip the lines between compartments: a line across a box would
    // count as 140 pixels of ink and hide a missing text. The index must be 0 to 2.
    const int tops[3] = {24, 75, 130}, bottoms[3] = {63, 118, 175};
    return RECT{30, tops[i], 170, bottoms[i]};
}
} // namespace

TEST(FigureDraw, PrintedShadowsUnder224AreLighterAndHalfwayToWhite)
{
    struct Case
    {
        BOOL bPrinting;
        int nOpacity;
        COLORREF cr;
        int nOpacityOut;
        COLORREF crOut;
    } cases[] = {
        {TRUE, 200, RGB(0, 0, 0), 133, RGB(127, 127, 127)},
        {TRUE, 153, RGB(100, 0, 255), 102, RGB(177, 127, 255)},
        {TRUE, 224, RGB(0, 0, 0), 224, RGB(0, 0, 0)},
        {FALSE, 200, RGB(0, 0, 0), 200, RGB(0, 0, 0)},
    };
    for (const Case& k : cases)
    {
        COLORREF cr = k.cr;
        int nOpacity = k.nOpacity;
        // Changes both values in place, hence the copies. Opacity drops to two thirds (200 to 133)
        // and each channel goes halfway to 255 (100 to 177); 224 is the first opacity left alone.
        GetPrintedShadowLook(k.bPrinting, cr, nOpacity);
        EXPECT_EQ(nOpacity, k.nOpacityOut) << k.nOpacity;
        EXPECT_EQ(cr, k.crOut) << k.nOpacity;
    }
}

TEST(FigureDraw, ARefusedHandleIsLightenedThreeFifthsTowardWhite)
{
    // Each channel moves three fifths of its distance to 255: 100 + 155 * 3 / 5 = 193.
    EXPECT_EQ(LightenHandleColor(RGB(255, 0, 0)), RGB(255, 153, 153));
    EXPECT_EQ(LightenHandleColor(RGB(0, 100, 200)), RGB(153, 193, 233));

    Canvas c;
    CBrush brush(ZarnSettings().HandleColor);
    c.dc.SelectObject(&brush);
    DrawHandle(&c.dc, 7, 20, 20, FALSE);
    DrawHandle(&c.dc, 7, 60, 20, TRUE);
    EXPECT_EQ(c.At(20, 20), ZarnSettings().HandleColor);
    EXPECT_EQ(c.At(60, 20), LightenHandleColor(ZarnSettings().HandleColor));
    EXPECT_EQ(c.At(17, 17), ZarnSettings().HandleColor); // a 7-pixel square centred on 20
    // The square covers 17 to 23, so 16 is the first pixel outside it.
    EXPECT_EQ(c.At(16, 20), kWhite);
    // The brush is destroyed before the canvas, so the DC has to let go of it here.
    c.dc.SelectStockObject(WHITE_BRUSH);
}

TEST(FigureDraw, DiamondsUnderThreePixelsAreNotDrawn)
{
    for (int nSize : {8, 40})
    {
        Canvas c;
        ScaleCanvas(c, 4);
        DrawConPtDiamond(&c.dc, nSize, 200, 200);
        DrawReshapeHandle(&c.dc, nSize, 600, 200);
        // At four units to a pixel, 8 makes 2 pixels and is skipped, while 40 makes 10 and is
        // drawn.
        const bool bDrawn = nSize / 4 >= 3;
        EXPECT_EQ(c.At(50, 50) == ZarnSettings().ConPtColor, bDrawn) << nSize;
        EXPECT_EQ(c.At(150, 50) == ZarnSettings().ReshapeHandleColor, bDrawn) << nSize;
    }
}

TEST(FigureDraw, AListPointIsMarkedAtItsPlaceInTheRectangleWithTheOffset)
{
    CConPtList list;
    const int nId = list.Add(CFloatPoint(2048, 1024), "", 0, 0, -1);
    Canvas c;
    DrawConPtListPoint(&c.dc, list, nId, CRect(10, 10, 50, 30), 0, 5, 3);
    // x 2048 is the right edge, 50, and y 1024 the middle, 20; the offset of 5 and 3 moves the
    // mark to (55, 23).
    EXPECT_EQ(c.At(55, 23), ZarnSettings().ConPtColor);
    EXPECT_EQ(c.At(50, 20), kWhite) << "not at the place without the offset";
    DrawConPtListPoint(&c.dc, list, nId + 1, CRect(100, 10, 140, 30), 0, 0, 0);
    EXPECT_EQ(c.At(140, 20), kWhite) << "an id the list lacks draws nothing";
}

TEST_F(FigureDrawTest, SelectedFiguresShowHandlesOnScreenOnly)
{
    CFigure* pFig = AddFig(40, 40, 120, 120, symBox);
    doc->AddFigToSel(pFig, 2, FALSE);
    for (int nTarget : {DRAWTARGET_VIEW, DRAWTARGET_BITMAP, DRAWTARGET_SAMPLE})
    {
        Canvas c;
        Draw(c, Context(nTarget));
        const bool bHandles = nTarget == DRAWTARGET_VIEW;
        // Two corners and the middles of two sides; 119 is the last pixel inside the edge at 120.
        for (POINT pt : {POINT{40, 40}, POINT{119, 119}, POINT{80, 40}, POINT{40, 80}})
            EXPECT_EQ(c.At(pt.x, pt.y) == ZarnSettings().HandleColor, bHandles) << nTarget;
    }
}

TEST_F(FigureDrawTest, TheSectionUnderInPlaceEditingIsLeftOut)
{
    CFigure* pFig = AddFig(20, 20, 180, 180, symClass);
    pFig->m_attribs.m_font.m_lf.lfHeight = -14;
    pFig->SetTexts("Name\\sect field\\sect method", "");
    // The pass with -1 leaves nothing out and so shows that box 1 has ink to lose.
    for (int nEdit : {-1, 1})
    {
        Canvas c;
        CDrawContext ctx = Context(DRAWTARGET_BITMAP);
        ctx.m_nFilter = DRAWFILTER_EDITTEXT;
        ctx.m_pEditFig = pFig;
        ctx.m_nEditSection = nEdit;
        Draw(c, ctx);
        SaveSnapshot(c, nEdit < 0 ? "edit_none" : "edit_section1");
        EXPECT_GT(InkIn(c, ClassBox(0)), 20);
        EXPECT_EQ(InkIn(c, ClassBox(1)) > 20, nEdit != 1);
        EXPECT_GT(InkIn(c, ClassBox(2)), 20);
    }
    // Leaving a section out of the drawing must not change the text the figure stores.
    EXPECT_EQ(pFig->m_strText, "Name\\sect field\\sect method");
}

TEST_F(FigureDrawTest, ALabelOnTheFixedLabelSymbolShowsItsTextAndFill)
{
    // Symbol 1 is the fixed "lbl": one text box and no primitives.
    CFigure* pLabel = AddFig(20, 60, 180, 140, 1, RGB(255, 230, 150));
    pLabel->m_bLabel = TRUE;
    pLabel->m_attribs.m_font.m_lf.lfHeight = -14;
    pLabel->SetTexts("label", "");
    for (bool bGdip : {false, true})
    {
        Canvas c;
        Draw(c, Context(DRAWTARGET_BITMAP), bGdip);
        SaveSnapshot(c, bGdip ? "label_gdip" : "label_gdi");
        int nText = 0;
        for (int y = 60; y < 140; ++y)
            for (int x = 20; x < 180; ++x)
                nText += c.At(x, y) != kWhite && c.At(x, y) != RGB(255, 230, 150);
        // What is neither canvas nor fill is counted as text, blended edge pixels included.
        EXPECT_GT(nText, 20) << bGdip;
        EXPECT_EQ(c.At(25, 65), RGB(255, 230, 150)) << bGdip;
    }
}

TEST_F(FigureDrawTest, ConnectionPointsShowOnScreenForFiguresThatTakeConnectors)
{
    CFigure* pFig = AddFig(40, 40, 120, 120, symBox);
    // Halfway down the left edge, which is pixel (40, 80). The figure is not selected, so no
    // handle can cover that place.
    ASSERT_GE(pFig->m_conPts.AddConPt(CFloatPoint(0, 1024), "left", 0, -1), 0);
    for (int nTarget : {DRAWTARGET_VIEW, DRAWTARGET_BITMAP})
    {
        Canvas c;
        Draw(c, Context(nTarget));
        EXPECT_EQ(c.At(40, 80) == ZarnSettings().ConPtColor, nTarget == DRAWTARGET_VIEW);
    }
}

namespace
{
// A crisp black shadow (no blur) 10 units to the right and down.
void SetCrispShadow(CZarnDoc& doc, int nOpacity)
{
    doc.m_pShadow->m_nShadowEffectType = 1;
    doc.m_pShadow->m_crShadowColor = RGB(0, 0, 0);
    doc.m_pShadow->m_nShadowX = doc.m_pShadow->m_nShadowY = 10;
    // Without blur the shadow has a hard edge, so a single pixel inside it shows its full
    // strength.
    doc.m_pShadow->m_nShadowBlurRadius = 0;
    doc.m_pShadow->m_nShadowOpacity = nOpacity;
}
} // namespace

TEST_F(FigureDrawTest, ShadowsFallOnlyBehindOpaqueFigures)
{
    SetCrispShadow(*doc, 255);
    CFigure* pOpaque = AddFig(20, 20, 80, 80, symBox, RGB(255, 255, 0));
    CFigure* pClear = AddFig(110, 20, 170, 80, symBox);
    pClear->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
    // Both figures ask for a shadow, so the fill type alone makes the difference.
    for (CFigure* p : {pOpaque, pClear})
        p->m_attribs.m_bShadow = TRUE;
    for (bool bGdip : {false, true})
    {
        Canvas c;
        Draw(c, Context(DRAWTARGET_BITMAP), bGdip);
        SaveSnapshot(c, bGdip ? "shadow_opaque_gdip" : "shadow_opaque_gdi");
        // The shadow covers 30 to 90 and the figure 20 to 80, so 85 shows shadow alone. For the
        // clear figure the matching place is (175, 85).
        EXPECT_EQ(c.At(85, 85), kBlack);
        EXPECT_EQ(c.At(50, 50), RGB(255, 255, 0));
        EXPECT_EQ(c.At(175, 85), kWhite);
        EXPECT_TRUE(pClear->m_attribs.m_bShadow); // the attribute is put back
    }
}

TEST_F(FigureDrawTest, PrintedShadowsAreLighter)
{
    struct Case
    {
        int nTarget, nOpacity, nExpected;
    } cases[] = {
        {DRAWTARGET_BITMAP, 200, 55},   // 255 - 200
        {DRAWTARGET_PRINTER, 200, 188}, // 133 of a grey 127
        {DRAWTARGET_PRINTER, 224, 31},  // unchanged
    };
    CFigure* pFig = AddFig(20, 20, 80, 80, symBox, RGB(255, 255, 0));
    pFig->m_attribs.m_bShadow = TRUE;
    for (const Case& k : cases)
    {
        SetCrispShadow(*doc, k.nOpacity);
        Canvas c;
        Draw(c, Context(k.nTarget), true);
        // In the lightened case white keeps 122 of 255 parts and the grey 127 adds 133 of 255
        // parts, 122 + 66 = 188. The shadow is grey, so the red channel is enough.
        EXPECT_NEAR(GetRValue(c.At(85, 85)), k.nExpected, 3) << k.nTarget << " " << k.nOpacity;
    }
}

TEST_F(FigureDrawTest, AMetafileTakesTheShadowAsAPictureOfWhatLiesBehind)
{
    doc->m_pShadow->m_nShadowEffectType = 1;
    doc->m_pShadow->m_crShadowColor = RGB(0, 0, 0);
    doc->m_pShadow->m_nShadowX = doc->m_pShadow->m_nShadowY = 12;
    doc->m_pShadow->m_nShadowBlurRadius = 8;
    doc->m_pShadow->m_nShadowOpacity = 160;
    AddFig(60, 60, 180, 180, symBox, RGB(0, 0, 255));
    CFigure* pFig = AddFig(20, 20, 100, 100, symBox, RGB(255, 255, 0));
    pFig->m_attribs.m_bShadow = TRUE;
    Canvas direct, raster;
    Draw(direct, Context(DRAWTARGET_BITMAP), true);
    Draw(raster, Context(DRAWTARGET_METAFILE), true);
    SaveSnapshot(raster, "shadow_metafile");
    EXPECT_EQ(GetDrawStopId(), -1);
    // The picture holds the blue figure darkened under the shadow and is
    // overdrawn by the figure itself.
    for (POINT pt : {POINT{105, 105}, POINT{50, 50}, POINT{150, 150}, POINT{10, 150}})
    {
        // The points are, in turn, shadow over blue, the yellow figure, blue beyond the shadow,
        // and bare canvas.
        const COLORREF a = direct.At(pt.x, pt.y), b = raster.At(pt.x, pt.y);
        EXPECT_NEAR(GetRValue(a), GetRValue(b), 24) << pt.x << "," << pt.y;
        EXPECT_NEAR(GetGValue(a), GetGValue(b), 24) << pt.x << "," << pt.y;
        EXPECT_NEAR(GetBValue(a), GetBValue(b), 24) << pt.x << "," << pt.y;
    }
    // The two canvases would also agree if neither had a shadow. Plain blue is 255, so a value
    // under 200 shows that the shadow is there.
    EXPECT_LT(GetBValue(raster.At(105, 105)), 200);
    EXPECT_EQ(raster.At(50, 50), RGB(255, 255, 0));
}
