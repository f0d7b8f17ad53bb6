// Style samples and icons drawn onto real canvases.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"
#include "editor/render/output/style_samples.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/tests/draw_test_doc.h"
#include "editor/render/tests/picture_test_util.h"

#include <gtest/gtest.h>

namespace
{
// Checks the style sample and icon drawing by rendering onto small in-memory canvases and reading
// the pixels back. The two Add helpers put a named style into the fixture's document and hand back
// its index, which the tests pass to the drawing functions or use to fetch the style and change it
// further. Results are judged by comparing whole pixel buffers, by searching for a colour, or by
// finding ink in a row or rectangle. Where a test expects two drawings to match or to be blank, it
// also draws a case that must differ, so a function that draws nothing cannot pass.
class StyleSamplesTest : public CDrawDocFixture
{
protected:
    // The returned index relies on a new style being appended at the end of the table. A failed
    // add is only recorded by EXPECT_EQ and does not stop the helper, so the index would then
    // belong to whichever style is last.
    int AddConStyle(const char* name, COLORREF cr, const char* category = "")
    {
        CConAttribs at;
        at.m_crColor = cr;
        at.m_nLineWidth = 3;
        EXPECT_EQ(
            doc->GetConStyles()->AddNamedStyle(&at, name, 1, 1, "", category, 0, "", 1, 0, 0, 0),
            1);
        return doc->GetConStyles()->GetCount() - 1;
    }
    int AddFigStyle(const char* name, int nSymbol, COLORREF crFill, BOOL bLabel = FALSE)
    {
        CFigAttribs at;
        at.m_nSymbol = nSymbol;
        at.m_fill.m_nFillType = FILL_FLAT;
        at.m_fill.m_crFillColorSolid = crFill;
        EXPECT_EQ(doc->GetFigStyles()->AddNamedStyle(&at, name, 1, 1, bLabel, "", "", 128, 96, "",
                                                     "", nullptr, 0, ""),
                  1);
        return doc->GetFigStyles()->GetCount() - 1;
    }
    // The rightmost column with ink on the row, -1 when none.
    static int LastInk(Canvas& c, int y, int w)
    {
        // Scanning from the right lets the first pixel that is not white be the answer.
        for (int x = w - 1; x >= 0; --x)
            if (c.At(x, y) != kWhite) return x;
        return -1;
    }
    static bool HasColor(Canvas& c, COLORREF cr)
    {
        // A COLORREF keeps red in its low byte, while the canvas pixels keep blue there, so the
        // channels are reordered before comparing. RGB(255, 0, 0) is 0x0000FF as a COLORREF and is
        // looked for as 0xFF0000. The match is exact, so a blended edge pixel does not count.
        for (uint32_t p : c.Pixels())
            if (p == (uint32_t)((GetRValue(cr) << 16) | (GetGValue(cr) << 8) | GetBValue(cr)))
                return true;
        return false;
    }
};

TEST_F(StyleSamplesTest, AConnectorStyleOutsideTheTableOrPastIndex1000DrawsNothing)
{
    AddConStyle("Plain", RGB(0, 0, 0));
    const std::vector<uint32_t> blank = Canvas(60, 30).Pixels();
    for (int n : {1001, -1, 5})
    {
        SCOPED_TRACE(n);
        Canvas c(60, 30);
        DrawConStyleSample(&c.dc, n, doc.get(), CRect(0, 0, 60, 30), FALSE, FALSE, FALSE);
        EXPECT_EQ(c.Pixels(), blank);
    }
    // Index 0 must leave ink on the same size of canvas, which shows that the blank results above
    // come from the index and not from the other arguments.
    Canvas c(60, 30);
    DrawConStyleSample(&c.dc, 0, doc.get(), CRect(0, 0, 60, 30), FALSE, FALSE, FALSE);
    EXPECT_NE(c.Pixels(), blank);
}

TEST_F(StyleSamplesTest, AMessageStyleWithoutFragmentsIsSampledAsItsRightPartner)
{
    // Both pairs follow the same naming, the base name plus " Right", but the second partner sits
    // in another category. Left styles are red and partners blue, so the colour found tells which
    // style was drawn: SEND must stay red because its partner's category differs.
    const int nLeft = AddConStyle("Message CALL", RGB(255, 0, 0), "Message");
    AddConStyle("Message CALL Right", RGB(0, 0, 255), "Message");
    const int nOther = AddConStyle("Message SEND", RGB(255, 0, 0), "Message");
    AddConStyle("Message SEND Right", RGB(0, 0, 255), "Other");
    struct Case
    {
        int nStyle;
        BOOL bNoPairing;
        COLORREF crSeen;
    } cases[] = {{nLeft, FALSE, RGB(0, 0, 255)},
                 {nLeft, TRUE, RGB(255, 0, 0)},
                 {nOther, FALSE, RGB(255, 0, 0)}};
    for (const Case& k : cases)
    {
        // The trace number joins both inputs, the style index in the tens and the flag in the
        // units, so two cases with the same style stay distinguishable.
        SCOPED_TRACE(k.nStyle * 10 + k.bNoPairing);
        Canvas c(80, 30);
        DrawConStyleSample(&c.dc, k.nStyle, doc.get(), CRect(0, 0, 80, 30), FALSE, FALSE,
                           k.bNoPairing);
        EXPECT_TRUE(HasColor(c, k.crSeen));
    }
    // The partner's label text is put back.
    EXPECT_TRUE(doc->GetConStyles()->GetConStyle(nLeft + 1)->m_strAutoLabelText.IsEmpty());
}

TEST_F(StyleSamplesTest, AnEndSymbolLineStopsItsLineToShareOfTheSymbolBeforeTheEnd)
{
    CEndSymbol* p = doc->GetEndSymbols()->NewSymbol();
    ASSERT_NE(p, nullptr);
    // 30 by 40: the size is the smaller of 22/32 of 30 and 26/32 of 40, 20.
    for (auto [nLineTo, nStop] : {std::pair{50, 10}, {0, 0}, {100, 20}})
    {
        SCOPED_TRACE(nLineTo);
        p->m_nLineTo = nLineTo;
        Canvas c(30, 40);
        EXPECT_EQ(DrawEndSymbolInRect(nullptr, &c.dc, CRect(0, 0, 30, 40), TRUE, p, FALSE, FALSE),
                  20);
        // Row 20 is the middle of the 40 pixel height and column 29 is the last one. The three
        // passes therefore expect the last ink at columns 19, 29 and 9.
        EXPECT_EQ(LastInk(c, 20, 30), 29 - nStop);
    }
}

// The label sample limits the font to 30 model units: a larger font draws
// exactly as a font of 30.
TEST_F(StyleSamplesTest, ALabelSampleNeverShowsAFontAbove30Units)
{
    CFigAttribs at;
    at.m_nSymbol = symBox;
    at.m_nPenStyle = 5;
    CFigSampleArgs args;
    args.pszText = "Label";
    args.nMaxFontHeight = kLabelSampleMaxFontHeight;
    args.nModelWidth = 200;
    args.nModelHeight = 60;
    args.bLabelMode = TRUE;
    args.bTextOnly = TRUE;
    // The lambda captures by reference and changes the shared attributes, but each call draws on
    // its own canvas, so the results differ only through the font height.
    auto draw = [&](int nHeight)
    {
        at.m_font.m_lf.lfHeight = nHeight;
        Canvas c(200, 60);
        DrawFigStyleSample(&c.dc, at, doc.get(), CRect(0, 0, 200, 60), args);
        return c.Pixels();
    };
    const std::vector<uint32_t> at30 = draw(-30);
    EXPECT_EQ(draw(-120), at30);
    // A smaller font must still look different, otherwise a sample that forced every font to one
    // size would pass the check above.
    EXPECT_NE(draw(-20), at30);
    EXPECT_NE(CountDiffering(at30, Canvas(200, 60).Pixels()), 0);

    // The style sample takes its text from the style and draws it in black
    // unless asked for colour.
    const int n = AddFigStyle("Note", symBox, RGB(255, 255, 255), TRUE);
    CFigStyle* pStyle = doc->GetFigStyles()->GetFigStyle(n);
    pStyle->m_attribs.m_crTextColor = RGB(255, 0, 0);
    pStyle->m_attribs.m_font.m_lf.lfHeight = -200;
    for (BOOL bInColor : {FALSE, TRUE})
    {
        Canvas c(120, 40);
        DrawLabelStyleSample(&c.dc, CRect(0, 0, 120, 40), n, doc.get(), bInColor);
        EXPECT_NE(CountDiffering(c.Pixels(), Canvas(120, 40).Pixels()), 0);
        bool bRed = false;
        // Red minus blue is 0 for white, black and any grey, and 255 for pure red. Requiring more
        // than 80 accepts partly blended red edges without needing a fully red pixel.
        for (uint32_t px : c.Pixels())
            bRed |= (int)((px >> 16) & 0xFF) - (int)(px & 0xFF) > 80;
        EXPECT_EQ(bRed, !!bInColor);
    }
}

// A shadow at opacity 0 casts nothing, also in a sample, even with a blur.
TEST_F(StyleSamplesTest, ASampleShadowAtOpacity0DrawsAsNoShadow)
{
    CShadowEffect shadow;
    shadow.m_nShadowEffectType = 1;
    shadow.m_nShadowX = shadow.m_nShadowY = 20;
    shadow.m_nShadowBlurRadius = 12;
    shadow.m_crShadowColor = RGB(0, 0, 0);
    CFigAttribs at;
    at.m_nSymbol = symBox;
    at.m_fill.m_nFillType = FILL_FLAT;
    at.m_fill.m_crFillColorSolid = RGB(200, 220, 255);
    // The outline is in canvas pixels, one pixel inside the 100 by 60 area, and repeats its first
    // point to close the box. The args hold only a pointer to it, so the array must outlive every
    // draw call.
    const POINT outline[5] = {{1, 1}, {98, 1}, {98, 58}, {1, 58}, {1, 1}};
    CFigSampleArgs args;
    args.nModelWidth = 300;
    args.nModelHeight = 180;
    args.nOutline = 5;
    args.pOutline = outline;
    // The shadow settings live in the document, so they are stored again before each drawing.
    // args.bShadow stays TRUE throughout, leaving the figure's own attribute and the opacity as
    // the only differences.
    auto draw = [&](int nOpacity, BOOL bShadowAttr)
    {
        shadow.m_nShadowOpacity = nOpacity;
        doc->SetShadowSettings(&shadow);
        at.m_bShadow = bShadowAttr;
        args.bShadow = TRUE;
        Canvas c(100, 60);
        DrawFigStyleSample(&c.dc, at, doc.get(), CRect(0, 0, 100, 60), args);
        return c.Pixels();
    };
    // The reference switches the shadow off through the attribute while the opacity is full, so
    // matching it at opacity 0 means that both ways of having no shadow give identical pixels.
    const std::vector<uint32_t> none = draw(255, FALSE);
    EXPECT_EQ(draw(0, TRUE), none);
    EXPECT_NE(draw(255, TRUE), none);
}

// A style with a picture is previewed once per size through its cache; a
// style without one is drawn directly every time; no document draws nothing.
TEST_F(StyleSamplesTest, APreviewOfAPictureStyleIsCachedPerSize)
{
    const int n = AddFigStyle("Photo", symBox, RGB(255, 255, 255));
    CFigStyle* pStyle = doc->GetFigStyles()->GetFigStyle(n);
    // The left half is opaque red and the right half opaque blue.
    HGLOBAL h = MakeArgbPicture(8, 8, [](int x, int) { return x < 4 ? 0xFFFF0000 : 0xFF0000FF; });
    DWORD hPicture = (DWORD)(uintptr_t)h;
    ASSERT_TRUE(doc->RegisterGraphic(PICTURE_ARGB, hPicture));
    pStyle->m_attribs.m_nPictureType = PICTURE_ARGB;
    pStyle->m_attribs.m_hPicture = hPicture;
    Canvas blank(40, 40);
    DrawFigStylePreview(*pStyle, nullptr, &blank.dc, CRect(0, 0, 40, 40), TRUE, 0);
    EXPECT_EQ(blank.Pixels(), Canvas(40, 40).Pixels());

    Canvas direct(40, 40), cached(40, 40), again(40, 40);
    DrawFigStylePreview(*pStyle, doc.get(), &direct.dc, CRect(0, 0, 40, 40), FALSE, 0);
    // Neither the call without a document nor the one with caching off may leave an image behind,
    // so the entry found later must come from the cached call.
    EXPECT_EQ(pStyle->m_imageCache.FindBySize(40, 40), nullptr);
    DrawFigStylePreview(*pStyle, doc.get(), &cached.dc, CRect(0, 0, 40, 40), TRUE, 0);
    Gdiplus::Image* pImage = pStyle->m_imageCache.FindBySize(40, 40);
    ASSERT_NE(pImage, nullptr);
    DrawFigStylePreview(*pStyle, doc.get(), &again.dc, CRect(0, 0, 40, 40), TRUE, 0);
    // The same pointer shows that the second preview reused the stored image instead of replacing
    // it.
    EXPECT_EQ(pStyle->m_imageCache.FindBySize(40, 40), pImage);
    EXPECT_EQ(again.Pixels(), cached.Pixels());
    // The cached image shows what the direct drawing shows, up to rounding
    // of the alpha.
    EXPECT_LT(CountDiffering(direct.Pixels(), cached.Pixels()), 40 * 40 / 10);
    // Two blank canvases would also agree, so the preview must contain real ink. The comparison
    // above tolerates fewer than 160 of the 1600 pixels differing.
    EXPECT_GT(InkIn(cached, CRect(0, 0, 40, 40)), 100);
    // The style drops its reference before the graphic is unregistered, so it never names a handle
    // the document no longer has registered.
    pStyle->m_attribs.m_nPictureType = 0;
    pStyle->m_attribs.m_hPicture = 0;
    doc->UnregisterGraphic(PICTURE_ARGB, hPicture);
}

// Samples of every kind side by side, saved to look at.
TEST_F(StyleSamplesTest, SamplesAndIconsDrawInTheirRectangles)
{
    // The default symbols must be added before the lookup by name, since the arrow style below
    // stores the index found.
    doc->GetEndSymbols()->AddDefaultEndSymbols();
    const int nBlock = doc->GetEndSymbols()->FindByName("block");
    ASSERT_GT(nBlock, 0);
    const int nCon = AddConStyle("Arrow", RGB(0, 0, 160));
    doc->GetConStyles()->GetConStyle(nCon)->m_attribs.m_nEnd2 = nBlock;
    doc->GetConStyles()->GetConStyle(nCon)->m_attribs.m_nEnd2Length = 18;
    const int nCurved = AddConStyle("Curved", RGB(0, 120, 0));
    doc->GetConStyles()->GetConStyle(nCurved)->m_attribs.m_dwBehavior[0] |= BC1_CURVED;
    const int nFig = AddFigStyle("Rounded", symRounded, RGB(255, 230, 160));
    doc->GetFigStyles()->GetFigStyle(nFig)->m_attribs.m_crBorderColor = RGB(160, 80, 0);
    const int nLabel = AddFigStyle("Caption", symBox, RGB(255, 255, 255), TRUE);
    doc->GetFigStyles()->GetFigStyle(nLabel)->m_strDefaultText = "Caption";

    // All samples share this canvas in separate rectangles, because ink spilling from one into
    // another would satisfy the wrong check.
    Canvas c(240, 160);
    DrawFigStyleIcon(&c.dc, nFig, doc.get(), CRect(10, 10, 70, 50), TRUE, FALSE, FALSE);
    EXPECT_GT(InkIn(c, CRect(10, 10, 70, 50)), 200);
    DrawLabelStyleSample(&c.dc, CRect(80, 10, 160, 40), nLabel, doc.get(), TRUE);
    EXPECT_GT(InkIn(c, CRect(80, 10, 160, 40)), 10);
    DrawConStyleSample(&c.dc, nCon, doc.get(), CRect(170, 10, 230, 40), FALSE, FALSE, FALSE);
    EXPECT_GT(InkIn(c, CRect(170, 10, 230, 40)), 20);
    DrawConStyleSample(&c.dc, nCurved, doc.get(), CRect(170, 50, 230, 80), TRUE, FALSE, FALSE);
    EXPECT_GT(InkIn(c, CRect(170, 50, 230, 80)), 20);
    DrawEndSymbolInRect(nullptr, &c.dc, CRect(10, 60, 40, 90), TRUE,
                        doc->GetEndSymbols()->GetSymbol(nBlock), FALSE, FALSE);
    EXPECT_GT(InkIn(c, CRect(10, 60, 40, 90)), 20);
    // The four icons form a two by two grid: i = 3 lands at x = 50 + 46 and y = 60 + 21. The order
    // of the bits array must follow the image indices.
    for (int i = 0; i < 4; ++i)
    {
        const DWORD bits[4] = {0, BC1_ROUNDED, BC1_CURVED, BC1_SMOOTHED};
        EXPECT_EQ(ConCurveImageIndex(bits[i]), i);
        EXPECT_TRUE(DrawConCurveIcon(&c.dc, CRect(50 + 46 * (i % 2), 60 + 21 * (i / 2), 0, 0),
                                     bits[i], 0, FALSE));
    }
    EXPECT_TRUE(DrawCommandImage(&c.dc, CRect(150, 100, 0, 0), 48, FALSE));
    EXPECT_TRUE(DrawCommandImage(&c.dc, CRect(175, 100, 0, 0), 48, TRUE));
    EXPECT_FALSE(DrawCommandImage(&c.dc, CRect(200, 100, 0, 0), -1, FALSE));
    DrawCrossedBoxBlack(&c.dc, CRect(10, 110, 60, 150));
    // The box spans 10 to 60 by 110 to 150, so its diagonals cross at (35, 130). At x = 20 they
    // pass near y = 118 and y = 142, which leaves (20, 130) white between them.
    EXPECT_EQ(c.At(10, 110), kBlack);
    EXPECT_EQ(c.At(35, 130), kBlack);
    EXPECT_EQ(c.At(20, 130), kWhite);
    SaveSnapshot(c, "style_samples");
}
} // namespace
