#include "platform/gdi/tests/gdi_test_util.h"

#include <cstring>

static LOGFONT Face(const char* name, int height)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, name, LF_FACESIZE - 1);
    return lf;
}

TEST(Text, ArialMetricsAtCharacterHeightSixteen)
{
    Canvas c;
    LOGFONT lf = Face("Arial", -16);
    CFont font;
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 16);
    EXPECT_GE(tm.tmHeight, 17);
    EXPECT_LE(tm.tmHeight, 19);
    EXPECT_GT(tm.tmAveCharWidth, 5);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(c.dc.GetTextFace(), CString("Arial"));

    ABC abc;
    ASSERT_TRUE(c.dc.GetCharABCWidths('W', 'W', &abc));
    EXPECT_EQ(abc.abcA + (int)abc.abcB + abc.abcC, c.dc.GetTextExtent("W", 1).cx);
    int widths[256];
    ASSERT_TRUE(c.dc.GetCharWidth(0, 255, widths));
    EXPECT_EQ(widths['W'], c.dc.GetTextExtent("W", 1).cx);
    EXPECT_EQ(c.dc.GetTextExtent("WiW", 3).cx, 2 * widths['W'] + widths['i']);
    EXPECT_EQ(c.dc.GetTextExtent("W", 1).cy, tm.tmHeight);
    // 0x80 is the euro sign in Windows-1252; it has a real glyph.
    EXPECT_GT(widths[0x80], 0);

    // A positive height is the cell height.
    LOGFONT cell = Face("Arial", 20);
    CFont cf;
    cf.CreateFontIndirect(&cell);
    c.dc.SelectObject(&cf);
    c.dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, 20);
}

TEST(Text, UnknownFaceFallsBackToSansAndSaysSo)
{
    Canvas c;
    LOGFONT lf = Face("No Such Face Anywhere", -14);
    CFont font;
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    CString face = c.dc.GetTextFace();
    EXPECT_NE(face, CString("No Such Face Anywhere"));
    EXPECT_FALSE(face.IsEmpty());
    TEXTMETRIC tm;
    EXPECT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_GT(tm.tmHeight, 14);
}

// Draws one string with explicit advances and finds each glyph's left ink.
TEST(Text, ExtTextOutPlacesGlyphsAtGivenAdvances)
{
    Canvas c(400, 60);
    LOGFONT lf = Face("Arial", -20);
    CFont font;
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    INT dx[] = {60, 60, 60};
    ASSERT_TRUE(c.dc.ExtTextOut(10, 10, 0, nullptr, "lll", 3, dx));
    std::vector<int> starts;
    bool inInk = false;
    for (int x = 0; x < 400; ++x)
    {
        bool ink = false;
        for (int y = 10; y < 40; ++y)
            ink = ink || GetRValue(c.At(x, y)) < 128;
        if (ink && !inInk) starts.push_back(x);
        inInk = ink;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1] - starts[0], 60);
    EXPECT_EQ(starts[2] - starts[1], 60);
}

TEST(Text, AlignmentOpaqueBackgroundAndDrawText)
{
    Canvas c(300, 100);
    LOGFONT lf = Face("Arial", -16);
    CFont font;
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    TEXTMETRIC tm;
    c.dc.GetTextMetrics(&tm);
    CSize ext = c.dc.GetTextExtent("Hello", 5);

    c.dc.SetBkColor(RGB(0, 255, 0));
    c.dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    c.dc.TextOut(200, 50, "Hello", 5);
    // The opaque cell spans the extent to the left of x and the ascent above y.
    EXPECT_EQ(c.At(200 - ext.cx, 50 - tm.tmAscent), RGB(0, 255, 0));
    EXPECT_EQ(c.At(199, 50 + tm.tmDescent - 1), RGB(0, 255, 0));
    EXPECT_EQ(c.At(201, 50), RGB(255, 255, 255));
    EXPECT_EQ(c.At(200 - ext.cx - 1, 50), RGB(255, 255, 255));

    CRect r(0, 0, 100, 0);
    int h = c.dc.DrawText("one two three four five six", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h % tm.tmHeight, 0);
    EXPECT_GE(h, 2 * tm.tmHeight);
    EXPECT_LE(r.Width(), 100);
    CRect one(0, 0, 300, 100);
    EXPECT_EQ(c.dc.DrawText("&File", -1, &one, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(one.Width(), c.dc.GetTextExtent("File", 4).cx);
}

TEST(Text, DisplayContextMeasuresAndEnumeratesFamilies)
{
    SetDisplayMetrics({1024, 768, 96, 96});
    CDC ic;
    ic.CreateIC("DISPLAY");
    LOGFONT lf = Face("Courier New", -13);
    CFont font;
    font.CreateFontIndirect(&lf);
    ic.SelectObject(&font);
    EXPECT_EQ(ic.GetTextExtent("iiii", 4).cx, ic.GetTextExtent("WWWW", 4).cx);
    EXPECT_FALSE(ic.TextOut(0, 0, "x", 1));
    std::vector<std::string> names;
    ic.EnumFontFamilies(
        nullptr,
        [](const LOGFONT* lf, const TEXTMETRIC*, DWORD type, LPARAM p)
        {
            EXPECT_EQ(type, (DWORD)TRUETYPE_FONTTYPE);
            ((std::vector<std::string>*)p)->push_back(lf->lfFaceName);
            return 1;
        },
        (LPARAM)&names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Sans"), names.end());
}

TEST(Text, MeasuresComeBackInLogicalUnits)
{
    Canvas c(400, 100);
    LOGFONT lf = Face("Arial", -16);
    CFont font;
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    TEXTMETRIC plain;
    c.dc.GetTextMetrics(&plain);
    CSize plainExt = c.dc.GetTextExtent("Metrics", 7);
    // Two logical units per pixel: the font is half as tall on the device,
    // and its metrics in logical units are about the same.
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(2, 2);
    c.dc.SetViewportExt(1, 1);
    TEXTMETRIC half;
    c.dc.GetTextMetrics(&half);
    EXPECT_NEAR(half.tmHeight, plain.tmHeight, 2);
    EXPECT_NEAR(c.dc.GetTextExtent("Metrics", 7).cx, plainExt.cx, 4);
    // TA_UPDATECP moves the current position past the text.
    c.dc.SetMapMode(MM_TEXT);
    c.dc.SetTextAlign(TA_UPDATECP);
    c.dc.MoveTo(10, 10);
    c.dc.TextOut(0, 0, "Metrics", 7);
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(10 + plainExt.cx, 10));
}

TEST(Text, UnsmoothedFontsAndMonochromeTargetsDrawOnlyWholePixels)
{
    // A font asking for no smoothing draws in the text colour only.
    Canvas c(120, 40);
    LOGFONT lf = Face("Arial", -20);
    lf.lfQuality = NONANTIALIASED_QUALITY;
    CFont font;
    font.CreateFontIndirect(&lf);
    c.dc.SelectObject(&font);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(5, 5, "Sharp", 5);
    int ink = 0;
    for (uint32_t p : c.Pixels())
    {
        ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << std::hex << p;
        ink += p == 0;
    }
    EXPECT_GT(ink, 50);

    // On a monochrome bitmap any font stays black and white.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap mask;
    mask.CreateBitmap(120, 40, 1, 1, nullptr);
    mem.SelectObject(&mask);
    CRect all(0, 0, 120, 40);
    mem.FillRect(&all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    LOGFONT smooth = Face("Arial", -20);
    CFont sf;
    sf.CreateFontIndirect(&smooth);
    mem.SelectObject(&sf);
    mem.TextOut(5, 5, "Mask", 4);
    int black = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
        {
            COLORREF v = mem.GetPixel(x, y);
            ASSERT_TRUE(v == 0 || v == 0xFFFFFF) << x << "," << y;
            black += v == 0;
        }
    EXPECT_GT(black, 50);
}

// Equal font requests share one realised font; a request that differs in any
// field that changes the glyphs must get its own. Each pair draws the first
// font, then the second, then the first again from new font objects.
TEST(Text, FontsThatDifferInOneFieldAreNotSharedBetweenFontObjects)
{
    struct Case
    {
        const char* what;
        LOGFONT first, second;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change)
    {
        Case k{what, Face("Arial", -16), Face("Arial", -16)};
        change(k.second);
        cases.push_back(k);
    };
    add("height", [](LOGFONT& lf) { lf.lfHeight = -17; });
    add("width", [](LOGFONT& lf) { lf.lfWidth = 12; });
    add("weight", [](LOGFONT& lf) { lf.lfWeight = FW_BOLD; });
    add("italic", [](LOGFONT& lf) { lf.lfItalic = 1; });
    add("underline", [](LOGFONT& lf) { lf.lfUnderline = 1; });
    add("strike-out", [](LOGFONT& lf) { lf.lfStrikeOut = 1; });
    add("escapement", [](LOGFONT& lf) { lf.lfEscapement = 300; });
    add("character set", [](LOGFONT& lf) { lf.lfCharSet = RUSSIAN_CHARSET; });
    add("smoothing", [](LOGFONT& lf) { lf.lfQuality = NONANTIALIASED_QUALITY; });
    add("face", [](LOGFONT& lf) { std::strcpy(lf.lfFaceName, "Courier New"); });
    Case family{"family without a face", Face("", -16), Face("", -16)};
    family.first.lfPitchAndFamily = FF_SWISS;
    family.second.lfPitchAndFamily = FF_MODERN;
    cases.push_back(family);

    auto draw = [](const LOGFONT& lf)
    {
        Canvas c(160, 60);
        CFont font;
        font.CreateFontIndirect(&lf);
        c.dc.SelectObject(&font);
        c.dc.SetBkMode(TRANSPARENT);
        c.dc.TextOut(10, 30, "Wig\xC0\xE6", 5);
        c.dc.SelectStockObject(SYSTEM_FONT);
        return c.Pixels();
    };
    for (const Case& k : cases)
    {
        std::vector<uint32_t> first = draw(k.first);
        EXPECT_TRUE(draw(k.second) != first) << k.what;
        EXPECT_TRUE(draw(k.first) == first) << k.what;
    }
}

// Character widths are kept with the realised font for the scale they were
// asked at. The font is realised by its device height, so a change of the x
// scale alone keeps the font; asked again, in the same or another device
// context, the widths must be those of the new x scale: the advance of each
// character matches the extent of that character alone.
TEST(Text, CharacterWidthsFollowEveryChangeOfTheXScale)
{
    Canvas a(100, 100), b(100, 100);
    LOGFONT lf = Face("Arial", -16);
    CFont font;
    font.CreateFontIndirect(&lf);
    a.dc.SelectObject(&font);
    b.dc.SelectObject(&font);
    a.dc.SetMapMode(MM_ANISOTROPIC);
    b.dc.SetMapMode(MM_ANISOTROPIC);
    b.dc.SetWindowExt(8, 1);
    b.dc.SetViewportExt(3, 1);
    struct Step
    {
        CDC* dc;
        int window, viewport; // x extents; 0 leaves the mapping as it is
    };
    const Step steps[] = {{&a.dc, 1, 1}, {&b.dc, 0, 0}, {&a.dc, 8, 3},
                          {&b.dc, 0, 0}, {&a.dc, 3, 8}, {&a.dc, 1, 1}};
    for (const Step& s : steps)
    {
        if (s.window)
        {
            s.dc->SetWindowExt(s.window, 1);
            s.dc->SetViewportExt(s.viewport, 1);
        }
        ABC abc[256];
        ASSERT_TRUE(s.dc->GetCharABCWidths(0, 255, abc));
        ABC one;
        ASSERT_TRUE(s.dc->GetCharABCWidths('W', 'W', &one));
        EXPECT_EQ(one.abcA + (int)one.abcB + one.abcC,
                  abc['W'].abcA + (int)abc['W'].abcB + abc['W'].abcC);
        for (int ch : {(int)'W', (int)'i', (int)'m', (int)'1', (int)' ', 0xC0, 0xE6})
        {
            const char text[1] = {(char)ch};
            EXPECT_EQ(abc[ch].abcA + (int)abc[ch].abcB + abc[ch].abcC,
                      s.dc->GetTextExtent(text, 1).cx)
                << "character " << ch << " at " << s.window << ":" << s.viewport;
        }
    }
}

// One font object selected where it maps to different device sizes keeps a
// realised font for each size: a very wide font at one height must not be
// taken for a narrow one a pixel shorter.
TEST(Text, AFontObjectAtTwoDeviceSizesRealisesEachOnItsOwn)
{
    LOGFONT lf = Face("Arial", -40);
    lf.lfWidth = 8192;
    CFont shared;
    shared.CreateFontIndirect(&lf);
    TEXTMETRIC tm;
    {
        Canvas full(50, 50); // 40 pixels high, 8192 wide
        full.dc.SelectObject(&shared);
        ASSERT_TRUE(full.dc.GetTextMetrics(&tm));
        full.dc.SelectStockObject(SYSTEM_FONT);
    }
    // 39 pixels high, 4096 wide.
    auto smaller = [](Canvas& c)
    {
        c.dc.SetMapMode(MM_ANISOTROPIC);
        c.dc.SetWindowExt(2, 40);
        c.dc.SetViewportExt(1, 39);
    };
    Canvas second(50, 50), fresh(50, 50);
    smaller(second);
    smaller(fresh);
    second.dc.SelectObject(&shared);
    CFont own;
    own.CreateFontIndirect(&lf);
    fresh.dc.SelectObject(&own);
    TEXTMETRIC got, want;
    ASSERT_TRUE(second.dc.GetTextMetrics(&got));
    ASSERT_TRUE(fresh.dc.GetTextMetrics(&want));
    EXPECT_EQ(got.tmAveCharWidth, want.tmAveCharWidth);
    EXPECT_EQ(got.tmHeight, want.tmHeight);
    EXPECT_EQ(second.dc.GetTextExtent("Wide", 4).cx, fresh.dc.GetTextExtent("Wide", 4).cx);
    second.dc.SelectStockObject(SYSTEM_FONT);
    fresh.dc.SelectStockObject(SYSTEM_FONT);
}
