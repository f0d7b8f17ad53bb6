// Pictures drawn into rectangles through GDI and GDI+: undrawable pictures
// as the crossed box, tints of metafiles and ARGB pictures, and picture
// figures of every type in a document, kept as reference pictures in
// tests/data (TT_UPDATE_RENDER_REFERENCES writes them anew; look at them
// before keeping them).
#include "editor/render/tests/draw_test_doc.h"
#include "editor/model/common/diag_log.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/pictures/picture_draw.h"
#include "editor/render/tests/picture_test_util.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using DrawFn = int (*)(Canvas&, int, HGLOBAL, const RECT&, COLORREF, BYTE);

int ByGdi(Canvas& c, int type, HGLOBAL h, const RECT& rc, COLORREF tint, BYTE options)
{
    return DrawGraphic(&c.dc, type, (DWORD)(uintptr_t)h, rc, FALSE, 0, tint, options);
}

int ByGdip(Canvas& c, int type, HGLOBAL h, const RECT& rc, COLORREF tint, BYTE options)
{
    Gdiplus::Graphics g(c.dc.GetSafeHdc());
    return DrawGraphicGdip(&g, type, (DWORD)(uintptr_t)h, rc, FALSE, 0, tint, options);
}

const struct
{
    const char* name;
    DrawFn draw;
    BYTE options;
} kWays[] = {
    {"GDI", ByGdi, 0},
    {"GDI through a bitmap", ByGdi, PICTURE_EMF_BITMAP},
    {"GDI+", ByGdip, 0},
    {"GDI+ through a bitmap", ByGdip, PICTURE_EMF_BITMAP},
};

bool IsRedOnWhite(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60;
}

// White, give or take the rounding of the tint arithmetic.
bool IsNearWhite(COLORREF c)
{
    return GetRValue(c) >= 245 && GetGValue(c) >= 245 && GetBValue(c) >= 245;
}
} // namespace

TEST(PictureDraw, UndrawablePicturesShowTheCrossedBoxAndAnswerZero)
{
    const std::vector<BYTE> emf = MakeLineArtEmf();
    ASSERT_FALSE(emf.empty());
    // The header plays, the record after it lies about its size.
    std::vector<BYTE> damagedEmf = emf;
    gdi::Put32(&damagedEmf[gdi::U32(&emf[4]) + 4], 6);
    std::vector<BYTE> badWmf = MakeLineWmf();
    std::fill(badWmf.begin() + kPlaceableHeaderSize, badWmf.end(), 0xEE);
    std::vector<BYTE> lyingArgb(16);
    gdi::Put32(&lyingArgb[0], 100);
    gdi::Put32(&lyingArgb[4], 100);
    const struct
    {
        const char* name;
        int type;
        const std::vector<BYTE>* bytes;
    } cases[] = {
        {"type 4", 4, &emf},
        {"EMF that fails to play", PICTURE_EMF, &damagedEmf},
        {"WMF that does not convert", PICTURE_WMF, &badWmf},
        {"ARGB picture short of its pixels", PICTURE_ARGB, &lyingArgb},
        {"DIB that is an EMF", PICTURE_DIB, &emf},
    };
    for (const auto& c : cases)
        for (const auto& way : kWays)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            HGLOBAL h = PictureBlockOf(*c.bytes);
            Canvas canvas(60, 60);
            const RECT rc{10, 10, 50, 50};
            EXPECT_EQ(way.draw(canvas, c.type, h, rc, kPictureNoColor, way.options), 0);
            for (auto [x, y] : {std::pair{10, 10}, {30, 10}, {20, 20}, {10, 30}})
                EXPECT_EQ(canvas.At(x, y), kBlack) << x << "," << y;
            // The rising diagonal: GDI ends it a pixel short.
            EXPECT_TRUE(canvas.At(39, 20) == kBlack || canvas.At(40, 20) == kBlack);
            EXPECT_EQ(canvas.At(30, 20), kWhite);
            GlobalFree(h);
        }
}

TEST(PictureDraw, BlackAndWhiteEmfTintedRedDrawsRedLinesOnWhite)
{
    HGLOBAL emf = PictureBlockOf(MakeLineArtEmf());
    HGLOBAL wmf = EmfToPlaceableWmf(emf, TRUE);
    ASSERT_NE(wmf, nullptr);
    for (const auto& way : kWays)
        for (auto [type, h] : {std::pair{PICTURE_EMF, emf}, {PICTURE_WMF, wmf}})
        {
            SCOPED_TRACE(std::string(way.name) + (type == PICTURE_EMF ? " EMF" : " WMF"));
            Canvas canvas(100, 100, RGB(128, 128, 128));
            EXPECT_EQ(way.draw(canvas, type, h, RECT{0, 0, 100, 100}, RGB(255, 0, 0), way.options),
                      1);
            EXPECT_TRUE(IsRedOnWhite(canvas.At(50, 50))) << std::hex << canvas.At(50, 50);
            EXPECT_TRUE(IsNearWhite(canvas.At(15, 50))) << std::hex << canvas.At(15, 50);
            // No tint: the line stays black.
            Canvas plain(100, 100);
            EXPECT_EQ(way.draw(plain, type, h, RECT{0, 0, 100, 100}, kPictureNoColor, way.options),
                      1);
            EXPECT_EQ(plain.At(50, 50), kBlack);
        }
    GlobalFree(wmf);
    GlobalFree(emf);
}

TEST(PictureDraw, ArgbPicturesKeepTheirAlphaAndTakeOnlyARealTint)
{
    // Left column opaque blue, right column fully transparent.
    HGLOBAL pic = MakeArgbPicture(2, 2, [](int x, int) { return x ? 0x00FF0000u : 0xFF0000FFu; });
    for (const auto& way : kWays)
    {
        SCOPED_TRACE(way.name);
        Canvas canvas(40, 20);
        EXPECT_EQ(
            way.draw(canvas, PICTURE_ARGB, pic, RECT{0, 0, 40, 20}, kPictureNoColor, way.options),
            1);
        EXPECT_EQ(canvas.At(5, 10), RGB(0, 0, 255));
        EXPECT_EQ(canvas.At(35, 10), kWhite);
        Canvas tinted(40, 20);
        EXPECT_EQ(
            way.draw(tinted, PICTURE_ARGB, pic, RECT{0, 0, 40, 20}, RGB(0, 160, 0), way.options),
            1);
        EXPECT_NE(tinted.At(5, 10), RGB(0, 0, 255));
        EXPECT_EQ(tinted.At(35, 10), kWhite);
    }
    GlobalFree(pic);
}

// Reduced to a size to fit, each pixel is the mean of the premultiplied
// pixels it covers (or, sampled, the middle one), the key colour's ones
// transparent; a picture less than twice the size along an axis keeps that
// axis.
TEST(PictureDraw, ArgbPicturesReducedToFitAverageThePixelsTheyCover)
{
    // Columns in threes: opaque red, opaque white, fully transparent; the
    // bottom two rows are opaque green (the key colour in the second case).
    HGLOBAL pic = MakeArgbPicture(
        6, 4,
        [](int x, int y)
        {
            if (y >= 2) return 0xFF00FF00u;
            return x % 3 == 0 ? 0xFFFF0000u : x % 3 == 1 ? 0xFFFFFFFFu : 0x00000000u;
        });
    const COLORREF green = RGB(0, 255, 0);
    const struct
    {
        const COLORREF* pKey;
        int nFitW, nFitH;
        BOOL bAverage;
        int w, h;
        uint32_t top, bottom; // premultiplied, of the first column
    } cases[] = {
        {nullptr, 4, 3, TRUE, 6, 4, 0xFFFF0000u, 0xFF00FF00u},  // less than twice: as it is
        {nullptr, 2, 2, TRUE, 2, 2, 0xAAAA5555u, 0xFF00FF00u},  // three columns to one
        {&green, 2, 1, TRUE, 2, 1, 0x55552B2Bu, 0x55552B2Bu},   // and four rows to one
        {nullptr, 0, 0, TRUE, 6, 4, 0xFFFF0000u, 0xFF00FF00u},  // no size: as it is
        {nullptr, 2, 2, FALSE, 2, 2, 0xFFFFFFFFu, 0xFF00FF00u}, // sampled: the middle ones
        {&green, 2, 1, FALSE, 2, 1, 0x00000000u, 0x00000000u},  // middle row is keyed green
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nFitW << " x " << c.nFitH << " " << c.bAverage);
        std::unique_ptr<Gdiplus::Bitmap> p =
            ArgbPictureToBitmap(pic, c.pKey, c.nFitW, c.nFitH, c.bAverage);
        ASSERT_TRUE(p);
        EXPECT_EQ((int)p->GetWidth(), c.w);
        EXPECT_EQ((int)p->GetHeight(), c.h);
        cairo_surface_t* s = p->GetSurface();
        cairo_surface_flush(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        EXPECT_EQ(*(const uint32_t*)d, c.top);
        EXPECT_EQ(*(const uint32_t*)(d + (size_t)stride * (c.h - 1)), c.bottom);
    }
    GlobalFree(pic);
}

// A large picture scaled far down looks as it did drawn from every one of
// its pixels: a soft disc of 600 x 600 onto 50 x 40, by GDI and GDI+,
// smoothly and plainly.
TEST(PictureDraw, ArgbPicturesScaledFarDownLookAsFromEveryPixel)
{
    constexpr int kSide = 600;
    HGLOBAL pic = MakeArgbPicture(kSide, kSide,
                                  [](int x, int y)
                                  {
                                      const long long dx = x - kSide / 2, dy = y - kSide / 2;
                                      const long long d2 = dx * dx + dy * dy,
                                                      r2 = kSide * kSide / 4;
                                      const DWORD a = d2 >= r2 ? 0 : (DWORD)(255 - d2 * 255 / r2);
                                      return a << 24 | 0x2060C0u;
                                  });
    const RECT rc{5, 5, 55, 45};
    for (const BYTE smooth : {(BYTE)PICTURE_SMOOTH, (BYTE)0})
    {
        // The reference: the whole picture handed to the stretch.
        Canvas ref(60, 50);
        {
            std::unique_ptr<Gdiplus::Bitmap> p = ArgbPictureToBitmap(pic);
            ASSERT_TRUE(p);
            Gdiplus::Graphics g(ref.dc.GetSafeHdc());
            g.SetInterpolationMode(smooth ? Gdiplus::InterpolationModeHighQualityBicubic
                                          : Gdiplus::InterpolationModeLowQuality);
            g.DrawImage(p.get(), 5, 5, 50, 40);
        }
        for (const auto& way : kWays)
        {
            if (way.options) continue;
            SCOPED_TRACE(testing::Message() << way.name << (smooth ? ", smooth" : ", plain"));
            Canvas canvas(60, 50);
            EXPECT_EQ(way.draw(canvas, PICTURE_ARGB, pic, rc, kPictureNoColor, smooth), 1);
            int nWorst = 0;
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 60; ++x)
                {
                    const COLORREF a = canvas.At(x, y), b = ref.At(x, y);
                    nWorst = std::max({nWorst, std::abs((int)GetRValue(a) - (int)GetRValue(b)),
                                       std::abs((int)GetGValue(a) - (int)GetGValue(b)),
                                       std::abs((int)GetBValue(a) - (int)GetBValue(b))});
                }
            EXPECT_LE(nWorst, 12);
        }
    }
    GlobalFree(pic);
}

TEST(PictureDraw, DamagedEmfIsLoggedWhenItFailsToPlay)
{
    char tmpl[] = "/tmp/picture-draw-log-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const int previous = g_bDiagnostics;
    g_bDiagnostics = 1;
    SetDiagLogFolder(tmpl);
    InitDiagnostics();
    std::vector<BYTE> bytes = MakeLineArtEmf();
    gdi::Put32(&bytes[gdi::U32(&bytes[4]) + 4], 6);
    HGLOBAL h = PictureBlockOf(bytes);
    Canvas canvas(60, 60);
    EXPECT_EQ(ByGdi(canvas, PICTURE_EMF, h, RECT{10, 10, 50, 50}, kPictureNoColor, 0), 0);
    EXPECT_EQ(ByGdip(canvas, PICTURE_EMF, h, RECT{10, 10, 50, 50}, kPictureNoColor, 0), 0);
    GlobalFree(h);
    std::FILE* f = std::fopen((std::string(tmpl) + "/Diags.log").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string log(4096, '\0');
    log.resize(std::fread(log.data(), 1, log.size(), f));
    std::fclose(f);
    g_bDiagnostics = previous;
    SetDiagLogFolder(nullptr);
    std::filesystem::remove_all(tmpl);
    size_t n = 0;
    for (size_t at = 0;
         (at = log.find("ERR: PlayEnhMetaFile() returned ext error", at)) != std::string::npos;
         ++at)
        ++n;
    EXPECT_EQ(n, 2u) << log;
}

namespace
{
class PictureFigureTest : public CDrawDocFixture
{
protected:
    CFigure* PictureFig(int l, int t, int r, int b, int type, HGLOBAL h)
    {
        CFigure* pFig = AddFig(l, t, r, b, symBox);
        pFig->m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
        pFig->m_attribs.m_nPictureType = type;
        pFig->m_attribs.m_hPicture = (DWORD)(uintptr_t)h;
        m_blocks.push_back(h);
        return pFig;
    }
    void TearDown() override
    {
        doc.reset();
        for (HGLOBAL h : m_blocks)
            GlobalFree(h);
    }
    std::vector<HGLOBAL> m_blocks;
};

constexpr int kPictureW = 400, kPictureH = 220;

// Pixels differing from the reference's by more than 48 in a channel.
int CountFar(Canvas& c, cairo_surface_t* ref)
{
    cairo_surface_flush(ref);
    const unsigned char* d = cairo_image_surface_get_data(ref);
    const int stride = cairo_image_surface_get_stride(ref);
    int n = 0;
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x)
        {
            const uint32_t p = ((const uint32_t*)(d + (size_t)y * stride))[x];
            const COLORREF a = c.At(x, y);
            n += std::abs((int)GetRValue(a) - (int)((p >> 16) & 0xFF)) > 48 ||
                 std::abs((int)GetGValue(a) - (int)((p >> 8) & 0xFF)) > 48 ||
                 std::abs((int)GetBValue(a) - (int)(p & 0xFF)) > 48;
        }
    return n;
}
} // namespace

TEST_F(PictureFigureTest, PictureFiguresOfEveryTypeDrawLikeTheirKeptPictures)
{
    // A DIB of stripes, an ARGB disc fading out toward its edge over a
    // grey band, a WMF and an EMF of line art, and the EMF tinted red by
    // its figure's fill.
    AddFig(0, 90, 400, 130, symBox, RGB(200, 200, 200));
    HGLOBAL dib = PictureBlockOf(MakeBmpFile(
        40, 40,
        [](int x, int y) { return (x / 8 + y / 8) % 2 ? RGB(30, 90, 200) : RGB(250, 220, 40); }));
    PictureFig(10, 10, 80, 80, PICTURE_DIB, dib);
    HGLOBAL argb = MakeArgbPicture(60, 60,
                                   [](int x, int y)
                                   {
                                       const int dx = x - 30, dy = y - 30;
                                       const int d2 = dx * dx + dy * dy;
                                       if (d2 > 900) return 0u;
                                       const DWORD a = 255 - (DWORD)(d2 * 255 / 900);
                                       return a << 24 | 0xC02060u;
                                   });
    PictureFig(90, 60, 170, 140, PICTURE_ARGB, argb);
    HGLOBAL wmf = PictureBlockOf(MakeLineWmf());
    PictureFig(180, 10, 250, 80, PICTURE_WMF, wmf);
    HGLOBAL emf = PictureBlockOf(MakeLineArtEmf());
    PictureFig(260, 10, 330, 80, PICTURE_EMF, emf);
    HGLOBAL tinted = PictureBlockOf(MakeLineArtEmf());
    CFigure* pTinted = PictureFig(260, 140, 330, 210, PICTURE_EMF, tinted);
    pTinted->m_attribs.m_fill.m_nFillType = FILL_FLAT;
    pTinted->m_attribs.m_fill.m_crFillColorSolid = RGB(220, 0, 0);
    HGLOBAL stretched = PictureBlockOf(MakeLineArtEmf());
    PictureFig(10, 140, 240, 210, PICTURE_EMF, stretched);

    for (bool bGdip : {false, true})
    {
        SCOPED_TRACE(bGdip);
        Canvas c(kPictureW, kPictureH);
        CDrawContext ctx = Context(DRAWTARGET_BITMAP, kPictureW, kPictureH);
        ctx.m_nQuality = 0;
        Draw(c, ctx, bGdip);
        // Each picture where its figure is.
        EXPECT_EQ(c.At(12, 12), RGB(250, 220, 40));
        EXPECT_EQ(c.At(130, 100), RGB(0xC0, 0x20, 0x60)) << "the disc's opaque centre";
        EXPECT_EQ(c.At(91, 128), RGB(200, 200, 200)) << "its transparent corner";
        EXPECT_EQ(c.At(215, 45), kBlack) << "the WMF's line";
        EXPECT_EQ(c.At(295, 45), kBlack) << "the EMF's line";
        EXPECT_TRUE(IsRedOnWhite(c.At(295, 175))) << std::hex << c.At(295, 175);
        EXPECT_TRUE(IsNearWhite(c.At(270, 175)));
        const std::string name = bGdip ? "picture_figures_gdip" : "picture_figures_gdi";
        SaveSnapshot(c, name.c_str());
        const std::string path = std::string(TT_TEST_DATA) + "/" + name + ".png";
        if (std::getenv("TT_UPDATE_RENDER_REFERENCES"))
        {
            c.Save(path);
            continue;
        }
        cairo_surface_t* ref = cairo_image_surface_create_from_png(path.c_str());
        ASSERT_EQ(cairo_surface_status(ref), CAIRO_STATUS_SUCCESS) << path;
        EXPECT_LE(CountFar(c, ref), kPictureW * kPictureH / 200);
        cairo_surface_destroy(ref);
    }
}
