// Decoded pictures kept between repaints: a repaint from the kept bitmap
// draws the same pixels as a fresh decode, a picture changed in place is
// decoded again, and kept bitmaps go with their block or past the limit.
#include "editor/render/pictures/picture.h"
#include "editor/render/imaging/picture_cache.h"
#include "editor/render/pictures/picture_draw.h"
#include "editor/render/tests/picture_test_util.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
COLORREF Pattern(int x, int y)
{
    return RGB(x * 4 & 0xFF, y * 5 & 0xFF, (x ^ y) * 7 & 0xFF);
}

// A figure's picture of the type painted with the pattern; the magenta
// square in it is the transparent colour when asked.
HGLOBAL MakePicture(int type, int w, int h)
{
    auto at = [](int x, int y)
    { return x >= 8 && x < 16 && y >= 8 && y < 16 ? kPictureKeyColor : Pattern(x, y); };
    if (type == PICTURE_DIB) return PictureBlockOf(MakeBmpFile(w, h, at));
    return MakeArgbPicture(w, h,
                           [&](int x, int y)
                           {
                               const COLORREF c = at(x, y);
                               return 0xFF000000u | (DWORD)GetRValue(c) << 16 |
                                      (DWORD)GetGValue(c) << 8 | GetBValue(c);
                           });
}

struct Way
{
    const char* name;
    bool gdip;
    int type;
    BOOL transparent;
    BYTE options;
};

const Way kWays[] = {
    {"GDI DIB", false, PICTURE_DIB, FALSE, 0},
    {"GDI DIB transparent smooth", false, PICTURE_DIB, TRUE, PICTURE_SMOOTH},
    {"GDI+ DIB", true, PICTURE_DIB, FALSE, 0},
    {"GDI+ DIB transparent smooth", true, PICTURE_DIB, TRUE, PICTURE_SMOOTH},
    {"GDI ARGB", false, PICTURE_ARGB, FALSE, 0},
    {"GDI ARGB transparent smooth", false, PICTURE_ARGB, TRUE, PICTURE_SMOOTH},
    {"GDI+ ARGB smooth", true, PICTURE_ARGB, FALSE, PICTURE_SMOOTH},
};

// The picture drawn, scaled, onto a grey canvas; the canvas's pixels.
std::vector<uint32_t> Draw(const Way& way, HGLOBAL h, const RECT& rc = RECT{5, 7, 95, 62})
{
    Canvas c(100, 70, RGB(128, 128, 128));
    int drawn = 0;
    if (way.gdip)
    {
        Gdiplus::Graphics g(c.dc.GetSafeHdc());
        drawn = DrawGraphicGdip(&g, way.type, (DWORD)(uintptr_t)h, rc, way.transparent,
                                kPictureKeyColor, kPictureNoColor, way.options);
    }
    else
        drawn = DrawGraphic(&c.dc, way.type, (DWORD)(uintptr_t)h, rc, way.transparent,
                            kPictureKeyColor, kPictureNoColor, way.options);
    EXPECT_EQ(drawn, 1);
    return c.Pixels();
}

// Pixel (x, y) of a 100-wide canvas.
uint32_t At(const std::vector<uint32_t>& px, int x, int y)
{
    return px[(size_t)y * 100 + x];
}
} // namespace

TEST(PictureCache, RepaintsFromTheKeptBitmapMatchAFreshDecodeAndFollowAChange)
{
    for (const Way& way : kWays)
    {
        SCOPED_TRACE(way.name);
        ClearPictureCache();
        HGLOBAL h = MakePicture(way.type, 40, 30);
        const std::vector<uint32_t> first = Draw(way, h);
        EXPECT_EQ(GetPictureCacheStats().nDecodes, 1u);
        // Drawn twice: the second comes from the kept bitmap, pixel for
        // pixel as the first.
        EXPECT_EQ(Draw(way, h), first);
        EXPECT_EQ(GetPictureCacheStats().nHits, 1u);
        EXPECT_EQ(GetPictureCacheStats().nDecodes, 1u);
        // Where the key colour's square lies: left out or drawn.
        EXPECT_EQ(At(first, 5 + 12 * 90 / 40, 7 + 12 * 55 / 30),
                  way.transparent ? 0x808080u : 0xFF00FFu);

        // The block changed in place: decoded again, and drawn as a fresh
        // decode of the changed picture draws it.
        {
            BYTE* p = (BYTE*)GlobalLock(h);
            const size_t n = GlobalSize(h);
            for (size_t i = n - n / 3; i < n; ++i)
                p[i] = 0x20;
            GlobalUnlock(h);
        }
        const std::vector<uint32_t> changed = Draw(way, h);
        EXPECT_EQ(GetPictureCacheStats().nDecodes, 2u);
        EXPECT_NE(changed, first);
        ClearPictureCache();
        EXPECT_EQ(Draw(way, h), changed);

        // The picture goes: its bitmap goes with it.
        EXPECT_EQ(GetPictureCacheStats().nEntries, 1u);
        GlobalFree(h);
        EXPECT_EQ(GetPictureCacheStats().nEntries, 0u);
        EXPECT_EQ(GetPictureCacheStats().nBytes, 0u);
    }
}

TEST(PictureCache, KeepsEachSizeAndKeyApartAndStaysWithinItsLimit)
{
    ClearPictureCache();
    const Way& dib = kWays[0];
    const Way& argb = kWays[4];
    HGLOBAL hDib = MakePicture(PICTURE_DIB, 40, 30);
    HGLOBAL hArgb = MakePicture(PICTURE_ARGB, 400, 300);
    // An ARGB picture reduced for the size it is drawn at keeps one bitmap
    // per size; each drawn again matches its first drawing.
    const std::vector<uint32_t> small = Draw(argb, hArgb, RECT{0, 0, 40, 30});
    const std::vector<uint32_t> large = Draw(argb, hArgb, RECT{0, 0, 100, 70});
    EXPECT_EQ(GetPictureCacheStats().nDecodes, 2u);
    EXPECT_EQ(Draw(argb, hArgb, RECT{0, 0, 40, 30}), small);
    EXPECT_EQ(Draw(argb, hArgb, RECT{0, 0, 100, 70}), large);
    EXPECT_EQ(GetPictureCacheStats().nHits, 2u);
    // Transparent or not are two decodings of one DIB.
    Draw(dib, hDib);
    Draw(kWays[1], hDib);
    EXPECT_EQ(GetPictureCacheStats().nEntries, 4u);

    // Past the limit, the least recently drawn go first; one bitmap larger
    // than the whole limit is drawn right but not kept.
    const size_t previous = SetPictureCacheLimit(2 * 40 * 30 * 4);
    EXPECT_EQ(GetPictureCacheStats().nEntries, 2u);
    EXPECT_LE(GetPictureCacheStats().nBytes, (size_t)2 * 40 * 30 * 4);
    const size_t decodes = GetPictureCacheStats().nDecodes;
    Draw(kWays[1], hDib);
    EXPECT_EQ(GetPictureCacheStats().nDecodes, decodes); // still kept
    EXPECT_EQ(Draw(argb, hArgb, RECT{0, 0, 100, 70}), large);
    EXPECT_EQ(GetPictureCacheStats().nDecodes, decodes + 1);
    EXPECT_EQ(GetPictureCacheStats().nEntries, 2u);
    SetPictureCacheLimit(previous);

    GlobalFree(hArgb);
    GlobalFree(hDib);
    EXPECT_EQ(GetPictureCacheStats().nEntries, 0u);
}
