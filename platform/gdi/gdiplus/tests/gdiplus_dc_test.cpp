/*
 * Draws through GDI+ onto device contexts, bitmaps and a PDF page, then reads single pixels back
 * to see that GDI and GDI+ agree on place and colour. Handles cross in both directions: a DC goes
 * into a Graphics and is lent out again, a recorded metafile handle becomes a Metafile, and an
 * HBITMAP is made from a Bitmap or turned into one. Both metafile tests use the same recorded
 * picture, whose red corner reveals orientation as well as scale. Block scopes matter here,
 * because drawing objects have to be gone before their target is read by other means.
 */
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/gdi/metafile/metafile_dc.h"

#include "platform/gdi/tests/gdi_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace Gdiplus;

namespace
{
// Records a blue 100 x 100 square with a red top-left quarter and returns the closed metafile
// handle. The caller owns it; the tests pass it on with TRUE, so the Metafile deletes it.
HENHMETAFILE RecordBlueSquare()
{
    CMetaFileDC mdc;
    // The frame is given in hundredths of a millimetre: 100 pixels at 96 per inch are 100 * 2540 /
    // 96, rounded to 2646.
    RECT frame{0, 0, MulDiv(100, 2540, 96), MulDiv(100, 2540, 96)};
    mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr);
    CBrush blue(RGB(0, 0, 255));
    CRect all(0, 0, 100, 100);
    mdc.FillRect(&all, &blue);
    CBrush red(RGB(255, 0, 0));
    CRect corner(0, 0, 50, 50);
    mdc.FillRect(&corner, &red);
    return mdc.CloseEnhanced();
}
} // namespace

TEST(GdiplusOnDC, GraphicsDrawsOnTheDCSurfaceAndLendsADC)
{
    Canvas c(60, 40);
    {
        // The Graphics lives in its own block so that it is destroyed before the canvas pixels are
        // read.
        Graphics g(c.dc.GetSafeHdc());
        ASSERT_EQ(g.GetLastStatus(), Ok);
        SolidBrush green(Color(255, 0, 160, 0));
        g.FillRectangle(&green, 10, 10, 20, 10);
        HDC hdc = g.GetHDC();
        ASSERT_NE(hdc, nullptr);
        EXPECT_EQ(g.GetHDC(), nullptr); // one at a time
        CDC::FromHandle(hdc)->SetPixel(50, 30, RGB(7, 8, 9));
        EXPECT_EQ(g.ReleaseHDC(hdc), Ok);
    }
    // The rectangle covers x 10 to 29 and y 10 to 19, so (15, 15) is inside and (9, 15) is the
    // first column to its left.
    EXPECT_EQ(c.At(15, 15), RGB(0, 160, 0));
    EXPECT_EQ(c.At(9, 15), RGB(255, 255, 255));
    EXPECT_EQ(c.At(50, 30), RGB(7, 8, 9));

    // GDI drawing between GDI+ calls on a bitmap lands in the bitmap
    Bitmap bmp(40, 40);
    Graphics g(&bmp);
    g.Clear(Color(255, 255, 255, 255));
    HDC hdc = g.GetHDC();
    ASSERT_NE(hdc, nullptr);
    CBrush black(RGB(0, 0, 0));
    CRect r(5, 5, 15, 15);
    CDC::FromHandle(hdc)->FillRect(&r, &black);
    ASSERT_EQ(g.ReleaseHDC(hdc), Ok);
    Color px;
    bmp.GetPixel(10, 10, &px);
    // The alpha byte is compared too: pixels painted by GDI have to come back opaque, not just
    // black.
    EXPECT_EQ(px.GetValue(), 0xFF000000u);
    bmp.GetPixel(20, 20, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFFFFFFu);
    // The handle was already given back above, so a second release is refused.
    EXPECT_EQ(g.ReleaseHDC(hdc), InvalidParameter);
}

TEST(GdiplusOnDC, MetafileImagesPlayIntoTheDestinationWithAColourMatrix)
{
    Canvas forCaps(10, 10); // pins the display metrics
    HENHMETAFILE h = RecordBlueSquare();
    ASSERT_NE(h, nullptr);
    Metafile mf(h, TRUE);
    ASSERT_EQ(mf.GetLastStatus(), Ok);
    RectF bounds;
    Unit unit;
    mf.GetBounds(&bounds, &unit);
    // 2646 hundredths of a millimetre turn back into about 100.006 pixels, hence a tolerance
    // instead of equality.
    EXPECT_NEAR(bounds.Width, 100, 0.5);

    Bitmap bmp(120, 120);
    Graphics g(&bmp);
    g.Clear(Color(255, 255, 255, 255));
    // The 100 unit picture is halved into 10..60, which puts the red quarter at 10..35. So (15,
    // 15) is red, (50, 50) blue and (70, 70) outside.
    ASSERT_EQ(g.DrawImage(&mf, 10, 10, 50, 50), Ok);
    Color px;
    bmp.GetPixel(15, 15, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFF0000u);
    bmp.GetPixel(50, 50, &px);
    EXPECT_EQ(px.GetValue(), 0xFF0000FFu);
    bmp.GetPixel(70, 70, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFFFFFFu);

    // the same drawn through a grey matrix
    ColorMatrix grey = {{{0.3f, 0.3f, 0.3f, 0, 0},
                         {0.59f, 0.59f, 0.59f, 0, 0},
                         {0.11f, 0.11f, 0.11f, 0, 0},
                         {0, 0, 0, 1, 0},
                         {0, 0, 0, 0, 1}}};
    ImageAttributes attr;
    attr.SetColorMatrix(&grey);
    // The destination is now 60..110 with red up to 85. Each matrix row spreads one source channel
    // over all three outputs: red gives 0.3 * 255 = 76.5 and blue gives 0.11 * 255 = 28.
    ASSERT_EQ(g.DrawImage(&mf, RectF(60, 60, 50, 50), 0, 0, 100, 100, UnitPixel, &attr), Ok);
    bmp.GetPixel(65, 65, &px);
    EXPECT_NEAR(px.GetR(), 77, 2);
    EXPECT_EQ(px.GetR(), px.GetB());
    bmp.GetPixel(100, 100, &px);
    EXPECT_NEAR(px.GetR(), 28, 2);
}

TEST(GdiplusOnDC, ARotatedMetafileImagePlaysTurnedIntoItsPlace)
{
    Canvas forCaps(10, 10);
    HENHMETAFILE h = RecordBlueSquare();
    ASSERT_NE(h, nullptr);
    Metafile mf(h, TRUE);
    Bitmap bmp(120, 120);
    Graphics g(&bmp);
    g.Clear(Color(255, 255, 255, 255));
    // A quarter turn about (110, 10): (x, y) lands on (110 - y, 10 + x).
    g.TranslateTransform(110, 10);
    // Transforms are prepended by default, so a point is rotated first and then moved, which is
    // what the mapping above assumes.
    g.RotateTransform(90);
    ASSERT_EQ(g.DrawImage(&mf, 0, 0, 50, 50), Ok);
    Color px;
    // The centre of this pixel, (85.5, 35.5), maps back to (25.5, 24.5) in the 50 x 50 picture.
    // That is just past the red quarter, which ends at x = 25, so blue is expected.
    bmp.GetPixel(85, 35, &px);
    EXPECT_EQ(px.GetValue(), 0xFF0000FFu) << "the square's middle";
    bmp.GetPixel(105, 15, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFF0000u) << "its frame's first corner, turned";
    bmp.GetPixel(30, 30, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFFFFFFu) << "nothing where it stands unturned";
}

TEST(GdiplusOnDC, BitmapsCrossToDeviceBitmapsAndBack)
{
    Bitmap argb(4, 2, PixelFormat32bppARGB);
    argb.SetPixel(0, 0, Color(255, 10, 20, 30));
    argb.SetPixel(1, 0, Color(0, 0, 0, 0)); // transparent: the background shows
    HBITMAP hbm = nullptr;
    // The background colour replaces whatever is transparent, since the result is compared as
    // opaque pixels. The new HBITMAP belongs to the caller, who deletes it below.
    ASSERT_EQ(argb.GetHBITMAP(Color(255, 200, 100, 50), &hbm), Ok);
    ASSERT_NE(hbm, nullptr);
    Bitmap back(hbm, nullptr);
    ASSERT_EQ(back.GetLastStatus(), Ok);
    EXPECT_EQ(back.GetWidth(), 4u);
    Color px;
    back.GetPixel(0, 0, &px);
    EXPECT_EQ(px.GetValue(), Color(255, 10, 20, 30).GetValue());
    back.GetPixel(1, 0, &px);
    EXPECT_EQ(px.GetValue(), Color(255, 200, 100, 50).GetValue());
    ::DeleteObject(hbm);
    // A constructor has no return value, so the refusal of a null handle shows up in the status.
    Bitmap none((HBITMAP) nullptr, nullptr);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}

TEST(GdiplusOnDC, AMonochromeDeviceBitmapBecomesBlackAndWhite)
{
    // Rows are padded to 16 bits; set bits are white, clear bits black.
    const BYTE bits[] = {0xA0, 0x00, 0x50, 0x00};
    // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, and with a width of 4 the top row
    // reads white, black, white, black. The low four bits and the second byte are padding.
    HBITMAP hbm = ::CreateBitmap(4, 2, 1, 1, bits);
    ASSERT_NE(hbm, nullptr);
    Bitmap bmp(hbm, nullptr);
    ASSERT_EQ(bmp.GetLastStatus(), Ok);
    const ARGB white = Color(255, 255, 255, 255).GetValue(), black = Color(255, 0, 0, 0).GetValue();
    const ARGB expected[2][4] = {{white, black, white, black}, {black, white, black, white}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
        {
            Color px;
            ASSERT_EQ(bmp.GetPixel(x, y, &px), Ok);
            EXPECT_EQ(px.GetValue(), expected[y][x]) << x << "," << y;
        }
    ::DeleteObject(hbm);
}

// The other roads to a monochrome device bitmap: one made compatible with a
// memory DC that still holds its default 1 x 1 monochrome bitmap, drawn on
// while selected into that DC with colours set for text and background, and
// a two-colour DIB made into a bitmap on that DC. The copy is black and white
// either way: the DC's colours apply to blits, not to the bitmap's pixels.
TEST(GdiplusOnDC, MonochromeBitmapsOfAMemoryDCBecomeBlackAndWhite)
{
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    // This has to happen before another bitmap is selected, because the result takes its depth
    // from the DC's current 1-bit bitmap.
    HBITMAP drawn = ::CreateCompatibleBitmap(mem.GetSafeHdc(), 4, 2);
    ASSERT_NE(drawn, nullptr);
    BITMAP info{};
    ASSERT_TRUE(CBitmap::FromHandle(drawn)->GetBitmap(&info));
    EXPECT_EQ(info.bmBitsPixel, 1);
    CBitmap* old = mem.SelectObject(CBitmap::FromHandle(drawn));
    mem.SetTextColor(RGB(255, 0, 0));
    mem.SetBkColor(RGB(0, 0, 255));
    CBrush white(RGB(255, 255, 255));
    CRect left(0, 0, 2, 2);
    // Just the left two columns are painted; the expected table below has the untouched right half
    // black.
    mem.FillRect(&left, &white);

    struct
    {
        // The header followed directly by its two colours has the memory layout of a BITMAPINFO,
        // which is what the cast in the CreateDIBitmap call relies on.
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } dib{};
    dib.h.biSize = sizeof(BITMAPINFOHEADER);
    dib.h.biWidth = 4, dib.h.biHeight = 2, dib.h.biPlanes = 1, dib.h.biBitCount = 1;
    // Entry 0 stays black from the value initialisation, so a clear bit is black and a set bit
    // white.
    dib.colors[1] = {255, 255, 255, 0};
    // DIB rows are padded to 4 bytes. 0xA0 comes second and is therefore the top row: white,
    // black, white, black.
    const BYTE bits[8] = {0x50, 0, 0, 0, 0xA0, 0, 0, 0}; // bottom row first
    HBITMAP fromDib = ::CreateDIBitmap(mem.GetSafeHdc(), &dib.h, CBM_INIT, bits,
                                       (const BITMAPINFO*)&dib, DIB_RGB_COLORS);
    ASSERT_NE(fromDib, nullptr);

    const ARGB w = Color(255, 255, 255, 255).GetValue(), k = Color(255, 0, 0, 0).GetValue();
    struct
    {
        HBITMAP hbm;
        ARGB expected[2][4];
    } cases[] = {{drawn, {{w, w, k, k}, {w, w, k, k}}}, {fromDib, {{w, k, w, k}, {k, w, k, w}}}};
    for (const auto& c : cases)
    {
        // The drawn bitmap is still selected into the DC at this point, so the conversion is
        // tested in that state.
        Bitmap bmp(c.hbm, nullptr);
        ASSERT_EQ(bmp.GetLastStatus(), Ok);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
            {
                Color px;
                ASSERT_EQ(bmp.GetPixel(x, y, &px), Ok);
                EXPECT_EQ(px.GetValue(), c.expected[y][x]) << x << "," << y;
            }
    }
    // A bitmap must not be deleted while a DC holds it, so the old one goes back in first.
    mem.SelectObject(old);
    ::DeleteObject(drawn);
    ::DeleteObject(fromDib);
}

TEST(GdiplusOnDC, VectorSurfacesTakeDeviceDots)
{
    Canvas pinned(4, 4);
    // The process id keeps test processes running side by side from overwriting each other's
    // files.
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("gdiplus_vec_" + std::to_string(getpid()) + ".pdf"))
                                .string();
    // Without the extension, because pdftoppm appends ".png" to the name it is given.
    const std::string png = pdf.substr(0, pdf.size() - 4);
    {
        // Leaving this block destroys the brushes, the Graphics and then the DC, so the drawing
        // objects are gone before pdftoppm opens the file.
        CDC dc;
        // The page is 200 x 150 dots at 144 per inch. Rasterising at the same 144 makes one dot
        // one pixel, so the coordinates below can be used unchanged.
        ASSERT_TRUE(dc.CreatePdfFile(pdf.c_str(), 200, 150, 144));
        Graphics g(dc.GetSafeHdc());
        ASSERT_EQ(g.GetLastStatus(), Ok);
        SolidBrush green(Color(255, 0, 160, 0));
        g.FillRectangle(&green, 100, 20, 80, 60);
        LinearGradientBrush grad(RectF(20, 90, 160, 40), Color(255, 255, 0, 0),
                                 Color(255, 0, 0, 255), 0.0f);
        g.FillRectangle(&grad, 20, 90, 160, 40);
    }
    ASSERT_EQ(std::system(("pdftoppm -r 144 -png -singlefile '" + pdf + "' '" + png + "'").c_str()),
              0);
    cairo_surface_t* s = cairo_image_surface_create_from_png((png + ".png").c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 200);
    cairo_surface_flush(s);
    auto at = [&](int x, int y)
    {
        const unsigned char* d = cairo_image_surface_get_data(s);
        // Cairo stores a pixel as a native 32-bit value with red in bits 16 to 23, while RGB()
        // puts red in the low byte, so the channels are taken apart and reassembled.
        uint32_t p = ((const uint32_t*)(d + (size_t)y * cairo_image_surface_get_stride(s)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    EXPECT_EQ(at(140, 50), RGB(0, 160, 0));
    EXPECT_EQ(at(90, 50), RGB(255, 255, 255));
    // x = 25 is 5/160 into the gradient, leaving red near 247; x = 175 mirrors that for blue. The
    // bound of 230 leaves room for rasteriser differences.
    EXPECT_GT(GetRValue(at(25, 110)), 230);
    EXPECT_GT(GetBValue(at(175, 110)), 230);
    cairo_surface_destroy(s);
    std::filesystem::remove(pdf);
    std::filesystem::remove(png + ".png");
}
