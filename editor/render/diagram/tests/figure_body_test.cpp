/*
 * Paints single figures onto a small canvas through GDI and through GDI+ and checks the pixels of
 * fills, icons, text rows, borders, picture placeholders and text box frames. Each test takes a
 * record from Params, changes the fields it is about and hands it to Paint once per back end, with
 * a fresh canvas each time so that no ink carries over. Pixels are then read singly, counted, or
 * measured with Extent. Where the back ends are meant to differ, as with gradients, the test
 * branches on the flag that chose the back end.
 */
#include "editor/render/tests/draw_test_doc.h"
#include "editor/render/diagram/figure_body.h"
#include "editor/render/diagram/figure_draw.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class FigureBodyTest : public CDrawDocFixture
{
protected:
    // The record PaintFigure would fill for a figure of the symbol.
    CFigDrawParams Params(int nSymbol)
    {
        CFigDrawParams p;
        p.m_pSymbol = doc->GetFigSymbols()->GetSymbol(nSymbol);
        p.m_fill.m_nFillType = FILL_FLAT;
        p.m_fill.m_crFillColorSolid = kWhite;
        p.m_pIconSize = &doc->m_nIconWidth;
        return p;
    }
    // Both back ends draw on the same DC. The Graphics object lives only inside its branch, so it
    // is gone before the caller reads pixels.
    void Paint(Canvas& c, const RECT& rc, const CFigDrawParams& p, bool bGdip)
    {
        if (bGdip)
        {
            Gdiplus::Graphics g(c.dc.GetSafeHdc());
            RenderFigureGdip(&g, rc, &p);
        }
        else
            DrawFigureBody(nullptr, &c.dc, rc, &p);
    }
};

// The bounding box of the pixels of one colour.
RECT Extent(Canvas& c, COLORREF cr, const RECT& within)
{
    // Starts inside out, so the first match sets all four sides. With no match it stays that way:
    // for {100, 22, 178, 100} the width comes out as -78 and the size check fails.
    RECT r = {within.right, within.bottom, within.left, within.top};
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (c.At(x, y) == cr)
            {
                r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                // Right and bottom are one past the last match, so right - left is the width in
                // pixels.
                r.right = std::max<LONG>(r.right, x + 1),
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}
} // namespace

TEST_F(FigureBodyTest, GdiPaintsAGradientFlatAndGdipShowsIt)
{
    CFigDrawParams p = Params(symBox);
    p.m_fill.m_nFillType = FILL_LINEAR;
    p.m_fill.m_crFillColorFrom = RGB(255, 0, 0);
    p.m_fill.m_crFillColorSolid = RGB(0, 0, 255);
    p.m_fill.m_nFillLinearGradientAngle = 0;
    p.m_fill.m_nFillGradientIntensity = 100;
    for (bool bGdip : {false, true})
    {
        Canvas c;
        Paint(c, RECT{20, 20, 180, 180}, p, bGdip);
        SaveSnapshot(c, bGdip ? "gradient_gdip" : "gradient_gdi");
        const COLORREF left = c.At(30, 100), right = c.At(170, 100);
        if (bGdip)
        {
            EXPECT_NE(left, right);
            // Red falls from left to right because at angle 0 the gradient starts at the left
            // edge.
            EXPECT_GT(GetRValue(left), GetRValue(right));
        }
        else
        {
            EXPECT_EQ(left, RGB(0, 0, 255));
            EXPECT_EQ(right, RGB(0, 0, 255));
        }
    }
}

TEST_F(FigureBodyTest, IconsOfScale100AreTwiceTheIconSize)
{
    CFigureSymbol* pIcon = doc->GetFigSymbols()->GetSymbol(symIcon);
    for (int nScale : {50, 100})
        for (bool bGdip : {false, true})
        {
            // The trace number holds both loop values: 501 is scale 50 through GDI+, 1000 is scale
            // 100 through GDI.
            SCOPED_TRACE(nScale * 10 + bGdip);
            pIcon->m_nDisplayScale = nScale;
            CFigDrawParams p = Params(symBox);
            p.m_pIconSymbol = pIcon;
            p.m_crBorder = RGB(0, 0, 128);
            Canvas c;
            Paint(c, RECT{20, 20, 180, 180}, p, bGdip);
            // The icon's outline is drawn in the border colour at the top
            // right corner, inside the figure's margin.
            const RECT ink = Extent(c, RGB(0, 0, 128), RECT{100, 22, 178, 100});
            // Scale 50 gives the icon width itself, 100 gives twice that. The area scanned starts
            // two pixels inside the figure to keep out its own border, which has the same colour;
            // it is 78 pixels each way, so a larger icon would be cut off.
            const int nExpected = doc->m_nIconWidth * nScale / 50;
            EXPECT_NEAR(ink.right - ink.left, nExpected, 2);
            EXPECT_NEAR(ink.bottom - ink.top, nExpected, 2);
        }
}

TEST_F(FigureBodyTest, HideTextBitFourHidesTheThirdBoxOnly)
{
    CFigDrawParams p = Params(symStacked);
    LOGFONT lf;
    InitDefaultLogFont(&lf);
    lf.lfHeight = -14;
    p.m_pLogFont = &lf;
    p.m_pText = "one\\sect two\\sect three\\sect four";
    // A bit mask by box index: 4 is 1 << 2, so box 2, counted from 0, loses its text.
    p.m_nHideText = 4;
    for (bool bGdip : {false, true})
    {
        Canvas c;
        Paint(c, RECT{20, 20, 180, 180}, p, bGdip);
        SaveSnapshot(c, bGdip ? "hide_text_gdip" : "hide_text_gdi");
        // Four rows of 40 pixels from y = 20.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(InkIn(c, RECT{26, 24 + 40 * i, 174, 56 + 40 * i}) > 10, i != 2) << i;
    }
}

TEST_F(FigureBodyTest, AnInvisibleBorderOnTheHotZoneKeepsTheFillOnly)
{
    // Symbol coordinates run from 0 to 2048 across the figure's rectangle, so this closed square
    // is its edge. Fill, outline and hot zone share it, which puts the outline exactly on the hot
    // zone.
    const CFloatPoint zone[5] = {{0, 0}, {2048, 0}, {2048, 2048}, {0, 2048}, {0, 0}};
    CFigureSymbol sym =
        CDrawSymbolBuilder("zone")
            .Fill([&](CSymbolCodeWriter& w) { w.PutPoints(SOP_POLYGON, 5, zone); })
            .Outline([&](CSymbolCodeWriter& w) { w.PutPoints(SOP_POLYLINE, 5, zone); })
            .Build();
    ASSERT_TRUE(sym.m_hotZone.SetPoints(5, zone));
    // Params finds symbols by number, so the symbol has to be in the document first.
    const int nSym = Add(sym);
    for (int nPenStyle : {0, 1})
        for (bool bGdip : {false, true})
        {
            SCOPED_TRACE(nPenStyle * 10 + bGdip);
            CFigDrawParams p = Params(nSym);
            p.m_fill.m_crFillColorSolid = RGB(200, 230, 200);
            p.m_crBorder = kInvisibleBorderColor;
            p.m_nPenStyle = nPenStyle;
            p.m_nBorderWidth = 3;
            Canvas c(200, 200, RGB(0, 0, 0));
            Paint(c, RECT{20, 20, 180, 180}, p, bGdip);
            EXPECT_EQ(c.At(100, 100), RGB(200, 230, 200));
            // A dashed border is drawn in its colour, a solid one is not.
            int nBorder = 0;
            // Row 21 lies one pixel inside the top edge, under a border 3 pixels wide. Dashes
            // leave gaps, so more than 20 of the 160 pixels is enough.
            for (int x = 20; x < 180; ++x)
                nBorder += c.At(x, 21) == kInvisibleBorderColor;
            EXPECT_EQ(nBorder > 20, nPenStyle != 0);
        }
}

TEST_F(FigureBodyTest, PicturesShowTheCrossedBoxAndBracketsInOutlineModes)
{
    CFigDrawParams p = Params(symBox);
    p.m_nPictureType = 1;
    p.m_hPicture = 0x1234;
    p.m_crBorder = RGB(0, 0, 0);
    // The limit for a small figure: the last case is 30 pixels each way, the others 160.
    p.m_nSmallWidth = p.m_nSmallHeight = 40;
    struct Case
    {
        int nMode;
        RECT rc;
        bool bDiagonal, bBracket;
    } cases[] = {
        {FIGDRAW_ALL, {20, 20, 180, 180}, true, true},
        {FIGDRAW_OUTLINE, {20, 20, 180, 180}, false, true},
        {FIGDRAW_OUTLINE, {20, 20, 50, 50}, false, false}, // small: no placeholder
    };
    for (const Case& k : cases)
        for (bool bGdip : {false, true})
        {
            SCOPED_TRACE(k.nMode * 10 + bGdip);
            p.m_nMode = k.nMode;
            Canvas c;
            Paint(c, k.rc, p, bGdip);
            // One value serves for x and y because each rectangle is a square with left equal to
            // top: 100 for the large ones, 35 for the small one.
            const int cx = (k.rc.left + k.rc.right) / 2;
            EXPECT_EQ(c.At(cx, cx) != kWhite, k.bDiagonal);
            EXPECT_EQ(c.At(k.rc.left, k.rc.top) != kWhite, k.bBracket);
        }
}

TEST_F(FigureBodyTest, TextBoxFramesAreBlackForTheActiveBoxAndGreyForTheOthers)
{
    CFigDrawParams p = Params(symStacked);
    p.m_bShowTextBoxes = 1;
    p.m_nActiveTextBox = 1;
    p.m_crBorder = RGB(255, 255, 255); // keeps the outline out of the count
    for (bool bGdip : {false, true})
    {
        Canvas c;
        Paint(c, RECT{20, 20, 180, 180}, p, bGdip);
        SaveSnapshot(c, bGdip ? "frames_gdip" : "frames_gdi");
        // Row i's frame runs along the left side near x = 24 from y = 20 + 40 i.
        auto count = [&](int i, COLORREF cr)
        {
            int n = 0;
            // Four pixels are left out at each end of the row so that the neighbouring boxes'
            // frames do not count.
            for (int y = 24 + 40 * i; y < 56 + 40 * i; ++y)
                for (int x = 22; x <= 26; ++x)
                    n += c.At(x, y) == cr;
            return n;
        };
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(count(i, kBlack) > 5, i == 1) << i << " " << bGdip;
            EXPECT_EQ(count(i, RGB(0xC0, 0xC0, 0xC0)) > 5, i != 1) << i << " " << bGdip;
        }
    }
}

// Regression: the fill and outline drawn as one primitive took the Outline
// list's open Polyline, which GDI does not fill.
TEST_F(FigureBodyTest, AFillPolygonMatchingAnOutlinePolylineIsFilledThroughGdi)
{
    CFigDrawParams p = Params(symSubsystem);
    p.m_fill.m_crFillColorSolid = RGB(255, 200, 120);
    for (bool bGdip : {false, true})
    {
        Canvas c;
        Paint(c, RECT{20, 20, 180, 180}, p, bGdip);
        EXPECT_EQ(c.At(100, 120), RGB(255, 200, 120)) << bGdip;
        // Above the figure's top edge at 20: the fill must not spill out of the rectangle.
        EXPECT_EQ(c.At(100, 10), kWhite) << bGdip;
    }
}
