/*
 * Checks that GDI+ and GDI drawing meet on the same pixels: through a Graphics on a DC that lends
 * a DC back, through an enhanced metafile drawn as an image, and through bitmaps turned into an
 * HBITMAP and back. The tests draw at known coordinates and then read single pixels inside and
 * outside the shapes. The metafile test builds a Canvas before it records, since the Canvas
 * constructor sets the display metrics.
 */
#include "platform/gdi/gdiplus.h"
#include "platform/gdi/metafile_dc.h"

#include "gdi_test_util.h"

#include <gtest/gtest.h>

using namespace Gdiplus;

namespace
{
// Records a blue 100 by 100 square whose top left quarter is red, so a test can tell scaling and
// position apart. The caller owns the returned handle.
HENHMETAFILE RecordBlueSquare()
{
    CMetaFileDC mdc;
    // The frame is in hundredths of a millimetre: 100 pixels at 96 dpi round to 2646, which is why
    // the bounds are later compared with a tolerance.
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
    EXPECT_EQ(c.At(15, 15), RGB(0, 160, 0));
    // The fill covers x from 10 to 29, so 9 is the last column left of it.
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
    EXPECT_EQ(px.GetValue(), 0xFF000000u);
    bmp.GetPixel(20, 20, &px);
    EXPECT_EQ(px.GetValue(), 0xFFFFFFFFu);
    EXPECT_EQ(g.ReleaseHDC(hdc), InvalidParameter);
}

TEST(GdiplusOnDC, MetafileImagesPlayIntoTheDestinationWithAColourMatrix)
{
    Canvas forCaps(10, 10); // pins the display metrics
    HENHMETAFILE h = RecordBlueSquare();
    ASSERT_NE(h, nullptr);
    // TRUE hands the handle to the Metafile, so the test must not delete it as well.
    Metafile mf(h, TRUE);
    ASSERT_EQ(mf.GetLastStatus(), Ok);
    RectF bounds;
    Unit unit;
    mf.GetBounds(&bounds, &unit);
    EXPECT_NEAR(bounds.Width, 100, 0.5);

    Bitmap bmp(120, 120);
    Graphics g(&bmp);
    g.Clear(Color(255, 255, 255, 255));
    // The picture is halved: red covers 10 to 34 in both directions, and blue reaches 59.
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
    // The red quarter now ends at 85. Each matrix row spreads one source channel evenly: red gives
    // 0.3 * 255, about 77, and blue 0.11 * 255, about 28.
    ASSERT_EQ(g.DrawImage(&mf, RectF(60, 60, 50, 50), 0, 0, 100, 100, UnitPixel, &attr), Ok);
    bmp.GetPixel(65, 65, &px);
    EXPECT_NEAR(px.GetR(), 77, 2);
    EXPECT_EQ(px.GetR(), px.GetB());
    bmp.GetPixel(100, 100, &px);
    EXPECT_NEAR(px.GetR(), 28, 2);
}

TEST(GdiplusOnDC, BitmapsCrossToDeviceBitmapsAndBack)
{
    Bitmap argb(4, 2, PixelFormat32bppARGB);
    argb.SetPixel(0, 0, Color(255, 10, 20, 30));
    argb.SetPixel(1, 0, Color(0, 0, 0, 0)); // transparent: the background shows
    HBITMAP hbm = nullptr;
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
    Bitmap none((HBITMAP) nullptr, nullptr);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
}
