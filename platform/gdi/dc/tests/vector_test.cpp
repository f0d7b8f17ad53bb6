/*
 * Draws one sample picture three times, onto a raster canvas, a PDF page and an SVG file, and
 * checks that the vector files render like the raster. The raster canvas is the reference.
 * External programs, pdftoppm and rsvg-convert, turn the two files into PNG images, and a handful
 * of pixels of each image is compared with the canvas within a colour tolerance. Size and
 * resolution are the same throughout (200 by 150 at 72 dpi), so a point equals a pixel and
 * coordinates can be compared directly.
 */
#include "platform/gdi/tests/gdi_test_util.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// One drawing for every surface: shapes, a wide pen, a hatch, text.
static void SampleDrawing(CDC& dc)
{
    CRect all(0, 0, 200, 150);
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&all, &white);
    CBrush red(RGB(220, 0, 0));
    CPen blue(PS_SOLID, 1, RGB(0, 0, 200));
    dc.SelectObject(&red);
    dc.SelectObject(&blue);
    dc.Rectangle(10, 10, 90, 60);
    CBrush hatch(HS_CROSS, RGB(0, 128, 0));
    dc.SelectObject(&hatch);
    dc.Ellipse(110, 10, 190, 70);
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    CPen wide(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 8, &lb);
    dc.SelectObject(&wide);
    POINT pts[] = {{20, 130}, {100, 80}, {180, 130}};
    dc.Polyline(pts, 3);
    dc.SelectStockObject(BLACK_PEN);
    LOGFONT lf{};
    lf.lfHeight = -14;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(20, 20, "Vector", 6);
    // A small bitmap copied and stretched in.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateBitmap(4, 2, 1, 32, nullptr);
    mem.SelectObject(&bm);
    CRect left(0, 0, 2, 2), right(2, 0, 4, 2);
    CBrush orange(RGB(255, 128, 0)), purple(RGB(128, 0, 128));
    mem.FillRect(&left, &orange);
    mem.FillRect(&right, &purple);
    // The 4 by 2 source grows tenfold both ways. Its orange half lands on x 120 to 139 and its
    // purple half on x 140 to 159, so the sample points (125, 110) and (155, 110) test one half
    // each.
    dc.StretchBlt(120, 100, 40, 20, &mem, 0, 0, 4, 2, SRCCOPY);
    // Far off the page: nothing to draw, nothing allocated for it.
    dc.StretchBlt(-30000, -30000, 29000, 29000, &mem, 0, 0, 4, 2, SRCCOPY);
}

// The process id in the name keeps test runs in parallel processes from overwriting each other's
// files.
static std::string TempPath(const char* name)
{
    return (fs::temp_directory_path() /
            (std::string("gdi_test_") + std::to_string(getpid()) + name))
        .string();
}

// Loads a PNG and compares a few sample points with the raster drawing.
static void ExpectSameGeometry(const std::string& png, Canvas& raster)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << png;
    ASSERT_EQ(cairo_image_surface_get_width(s), 200);
    ASSERT_EQ(cairo_image_surface_get_height(s), 150);
    cairo_surface_flush(s);
    // Cairo packs red in bits 16 to 23, while a COLORREF has red in its lowest byte, so the
    // channels are taken apart and repacked before comparing.
    auto at = [&](int x, int y)
    {
        const unsigned char* d = cairo_image_surface_get_data(s);
        uint32_t p = ((const uint32_t*)(d + (size_t)y * cairo_image_surface_get_stride(s)))[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    };
    struct Pt
    {
        int x, y;
    } samples[] = {{50, 40},  {5, 5},     {100, 100}, {100, 120}, {60, 55},
                   {150, 40}, {195, 140}, {125, 110}, {155, 110}};
    for (const Pt& p : samples)
    {
        COLORREF a = at(p.x, p.y), b = raster.At(p.x, p.y);
        // The differences of the three channels are added up. Small rendering differences pass,
        // but the red fill against white gives 35 + 255 + 255 = 545 and fails.
        int diff = std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
                   std::abs(GetBValue(a) - GetBValue(b));
        EXPECT_LT(diff, 60) << png << " at " << p.x << "," << p.y;
    }
    cairo_surface_destroy(s);
}

TEST(Vector, PdfAndSvgRenderWithTheRasterGeometry)
{
    Canvas raster(200, 150);
    SampleDrawing(raster.dc);
    if (const char* dir = std::getenv("TT_GDI_SAMPLES"))
        raster.Save(std::string(dir) + "/sample_raster.png");

    std::string pdf = TempPath(".pdf"), svg = TempPath(".svg");
    {
        // The block ends the context's life before pdftoppm opens the file.
        CDC dc;
        ASSERT_TRUE(dc.CreatePdfFile(pdf.c_str(), 200, 150, 72));
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 200);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        SampleDrawing(dc);
        EXPECT_EQ(dc.EndPage(), 1);
    }
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateSvgFile(svg.c_str(), 200, 150, 72));
        SampleDrawing(dc);
    }
    // The base name has no extension because pdftoppm appends .png itself, and -singlefile keeps
    // it from adding a page number.
    std::string base = TempPath("_pdf");
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + base + "'").c_str()),
              0);
    ExpectSameGeometry(base + ".png", raster);
    std::string svgPng = TempPath("_svg.png");
    ASSERT_EQ(std::system(("rsvg-convert -d 72 -p 72 -o '" + svgPng + "' '" + svg + "'").c_str()),
              0);
    ExpectSameGeometry(svgPng, raster);
    if (const char* dir = std::getenv("TT_GDI_SAMPLES"))
    {
        fs::copy_file(base + ".png", std::string(dir) + "/sample_pdf.png",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(svgPng, std::string(dir) + "/sample_svg.png",
                      fs::copy_options::overwrite_existing);
    }
    for (const std::string& f : {pdf, svg, base + ".png", svgPng})
        fs::remove(f);
}
