/*
 * Exercises GDI+ drawing on in-memory bitmaps: gradients, shapes, pens, transforms, clipping,
 * pixel access, image drawing and file encoding. The usual path is to make a Bitmap, draw on it
 * through a Graphics and read pixels back with the small helpers at the top. Crisp shapes are
 * checked by exact values or pixel counts, while gradients and lossy files get a tolerance.
 * Refused arguments are checked by the status they return, next to the working calls of the same
 * kind. The encoder test also needs the image library to be started first and shut down last.
 */
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/gdi/image/image_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace Gdiplus;
namespace fs = std::filesystem;

namespace
{
// A failed read is recorded as a test failure but does not stop the test; the caller then goes on
// with a default Color.
Color PixelAt(Bitmap& bmp, int x, int y)
{
    Color c;
    EXPECT_EQ(bmp.GetPixel(x, y, &c), Ok);
    return c;
}

// Compares each channel on its own with an inclusive tolerance and leaves alpha out, so tests that
// care about alpha compare GetValue() instead. The byte differences are computed as int and can be
// negative before abs.
bool IsColor(const Color& c, BYTE r, BYTE g, BYTE b, int tol = 0)
{
    return std::abs(c.GetR() - r) <= tol && std::abs(c.GetG() - g) <= tol &&
           std::abs(c.GetB() - b) <= tol;
}

// Counts exact matches of the whole ARGB value. A blended edge pixel does not count, so a correct
// total also shows that edges are hard.
int CountPixels(Bitmap& bmp, ARGB value)
{
    int n = 0;
    for (UINT y = 0; y < bmp.GetHeight(); ++y)
        for (UINT x = 0; x < bmp.GetWidth(); ++x)
            n += PixelAt(bmp, (int)x, (int)y).GetValue() == value;
    return n;
}

const ARGB kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;
} // namespace

TEST(GdiplusGradient, BellBlendAt45DegreesPutsTheBluestPixelMidDiagonal)
{
    Bitmap bmp(101, 101);
    Graphics g(&bmp);
    // The final TRUE makes the angle scale with the rectangle; on this square the gradient runs
    // along the main diagonal.
    LinearGradientBrush brush(RectF(0, 0, 101, 101), Color(255, 0, 0), Color(0, 0, 255), 45.0f,
                              TRUE);
    // Focus 0.5 with scale 1 reaches the full end colour half way and falls back to the start
    // colour at the far end.
    ASSERT_EQ(brush.SetBlendBellShape(0.5f, 1.0f), Ok);
    ASSERT_EQ(g.FillRectangle(&brush, 0, 0, 101, 101), Ok);
    // the middle of the bluest stretch of the diagonal
    int bestBlue = -1, first = -1, last = -1;
    // Several pixels can share the highest value because channels are whole numbers. first and
    // last enclose that run, and its middle is compared rather than the first hit.
    for (int i = 0; i < 101; ++i)
    {
        Color c = PixelAt(bmp, i, i);
        int blue = c.GetB() - c.GetR();
        if (blue > bestBlue)
            bestBlue = blue, first = last = i;
        else if (blue == bestBlue)
            last = i;
    }
    EXPECT_NEAR((first + last) / 2.0, 50, 1);
    // A long plateau would also be centred on 50, so its length is limited to prove that there is
    // a real peak.
    EXPECT_LT(last - first, 20);
    EXPECT_TRUE(IsColor(PixelAt(bmp, 25, 25), 128, 0, 128, 40)); // half way up the bell
    EXPECT_GT(bestBlue, 240);
    // both ends of the diagonal keep the start colour
    EXPECT_TRUE(IsColor(PixelAt(bmp, 0, 0), 255, 0, 0, 6));
    EXPECT_TRUE(IsColor(PixelAt(bmp, 100, 100), 255, 0, 0, 6));
    // the other diagonal is one isoline: the same colour all along
    EXPECT_TRUE(IsColor(PixelAt(bmp, 100, 0), PixelAt(bmp, 0, 100).GetR(), 0,
                        PixelAt(bmp, 0, 100).GetB(), 3));
}

TEST(GdiplusGradient, GammaCorrectionBrightensTheMidpoint)
{
    struct Case
    {
        BOOL gamma;
        // Without gamma the middle is 255 / 2, about 128. With gamma the colours are mixed in
        // linear light and converted back: 0.5 to the power 1/2.2 is about 0.73, and 0.73 * 255 is
        // about 186.
        int midRed;
    } cases[] = {{FALSE, 128}, {TRUE, 186}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.gamma);
        Bitmap bmp(201, 3);
        Graphics g(&bmp);
        LinearGradientBrush brush(RectF(0, 0, 201, 3), Color(255, 0, 0), Color(0, 0, 255), 0.0f,
                                  FALSE);
        brush.SetGammaCorrection(c.gamma);
        g.FillRectangle(&brush, 0, 0, 201, 3);
        // Pixel 100 of 201 is the exact middle column, so neither colour is favoured.
        Color mid = PixelAt(bmp, 100, 1);
        EXPECT_NEAR(mid.GetR(), c.midRed, 4);
        EXPECT_NEAR(mid.GetB(), c.midRed, 4); // symmetric for red to blue
        EXPECT_TRUE(IsColor(PixelAt(bmp, 0, 1), 255, 0, 0, 3));
        EXPECT_GT(PixelAt(bmp, 200, 1).GetB(), 245);
    }
}

TEST(GdiplusGradient, CustomBlendMovesTheColourMidpoint)
{
    Bitmap bmp(101, 1);
    Graphics g(&bmp);
    LinearGradientBrush brush(RectF(0, 0, 101, 1), Color(0, 0, 0), Color(255, 255, 255), 0.0f);
    // Half of the colour change happens in the first fifth. Pixel 20 therefore has factor 0.5, or
    // 128. Pixel 60 is half way from 0.2 to 1, so its factor is 0.75, or 191.
    REAL factors[] = {0, 0.5f, 1}, positions[] = {0, 0.2f, 1};
    ASSERT_EQ(brush.SetBlend(factors, positions, 3), Ok);
    g.FillRectangle(&brush, 0, 0, 101, 1);
    EXPECT_NEAR(PixelAt(bmp, 20, 0).GetR(), 128, 6);
    EXPECT_NEAR(PixelAt(bmp, 60, 0).GetR(), 191, 6);
    // positions must start at 0 and end at 1
    REAL bad[] = {0.1f, 0.5f, 1};
    EXPECT_EQ(brush.SetBlend(factors, bad, 3), InvalidParameter);
    // The focus is a position along the gradient, so 1.5 lies outside its range of 0 to 1.
    EXPECT_EQ(brush.SetBlendBellShape(1.5f), InvalidParameter);
}

TEST(GdiplusGradient, PathGradientHasItsCentreColourAtAnOffCentrePoint)
{
    Bitmap bmp(120, 80);
    Graphics g(&bmp);
    g.Clear(Color(kWhite));
    GraphicsPath path;
    path.AddEllipse(0.0f, 0.0f, 120.0f, 80.0f);
    PathGradientBrush brush(&path);
    PointF centre;
    // Read before any centre is set, so this is the default derived from the path: the middle of
    // the 120 x 80 ellipse.
    brush.GetCenterPoint(&centre);
    EXPECT_NEAR(centre.X, 60, 0.5);
    EXPECT_NEAR(centre.Y, 40, 0.5);
    brush.SetCenterColor(Color(0, 128, 0));
    Color surround(0, 0, 255);
    // The count is passed by pointer because the call both reads it and can write it; a single
    // colour serves the whole outline.
    INT n = 1;
    ASSERT_EQ(brush.SetSurroundColors(&surround, &n), Ok);
    ASSERT_EQ(brush.SetCenterPoint(PointF(35, 30)), Ok);
    g.FillPath(&brush, &path);

    EXPECT_TRUE(IsColor(PixelAt(bmp, 35, 30), 0, 128, 0, 8));
    // the geometric centre is already on the way to the outline colour
    Color mid = PixelAt(bmp, 60, 40);
    // Seen from the centre point (35, 30), the pixel (60, 40) is about a third of the way to the
    // outline. A linear blend gives blue near 83 there, while an ignored SetCenterPoint would give
    // 0.
    EXPECT_GT(mid.GetB(), 40);
    // near the outline the surround colour, outside the ellipse nothing
    EXPECT_TRUE(IsColor(PixelAt(bmp, 117, 40), 0, 0, 255, 40));
    // Both points are in corners of the bitmap that the ellipse does not reach, so the cleared
    // white has to survive.
    EXPECT_EQ(PixelAt(bmp, 2, 2).GetValue(), kWhite);
    EXPECT_EQ(PixelAt(bmp, 117, 77).GetValue(), kWhite);
}

TEST(GdiplusGradient, PathGradientBellBlendPeaksAtItsFocus)
{
    Bitmap bmp(101, 101);
    Graphics g(&bmp);
    GraphicsPath path;
    path.AddEllipse(0.0f, 0.0f, 101.0f, 101.0f);
    PathGradientBrush brush(&path);
    brush.SetCenterColor(Color(255, 255, 255));
    Color black(0, 0, 0);
    INT n = 1;
    brush.SetSurroundColors(&black, &n);
    brush.SetCenterPoint(PointF(50, 50));
    // focus 0.5: brightest half way between the outline and the centre
    brush.SetBlendBellShape(0.5f, 1.0f);
    g.FillEllipse(&brush, 0, 0, 101, 101);
    int brightest = 0, value = -1;
    // Walks from the centre to the right edge. The outline is at x = 101, so half way is about 75;
    // on ties the first pixel is kept.
    for (int x = 50; x < 100; ++x)
        if (PixelAt(bmp, x, 50).GetR() > value) value = PixelAt(bmp, x, 50).GetR(), brightest = x;
    EXPECT_NEAR(brightest, 75, 3);
    // With the peak half way, the blend falls back to the surround colour at the centre itself, so
    // the centre is dark although its colour is white.
    EXPECT_LT(PixelAt(bmp, 50, 50).GetR(), 40);
}

TEST(GdiplusShapes, AliasedFillsAndOnePixelLinesCoverExactPixels)
{
    Bitmap bmp(20, 20);
    Graphics g(&bmp);
    g.Clear(Color(kWhite));
    SolidBrush black{Color(kBlack)};
    // Right and bottom edges are exclusive: x runs from 2 to 6 and y from 3 to 6, which makes 5 *
    // 4 = 20 pixels.
    g.FillRectangle(&black, 2, 3, 5, 4);
    EXPECT_EQ(CountPixels(bmp, kBlack), 20);
    EXPECT_EQ(PixelAt(bmp, 2, 3).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 6, 6).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 7, 6).GetValue(), kWhite);

    g.Clear(Color(kWhite));
    Pen pen{Color(kBlack), 1.0f};
    // Unlike a fill, a line includes both end points, so ten pixels from x = 1 to x = 10 are
    // black. The neighbours on all sides must stay white.
    g.DrawLine(&pen, 1, 5, 10, 5);
    for (int x = 1; x <= 10; ++x)
        EXPECT_EQ(PixelAt(bmp, x, 5).GetValue(), kBlack) << x;
    EXPECT_EQ(PixelAt(bmp, 0, 5).GetValue(), kWhite);
    EXPECT_EQ(PixelAt(bmp, 11, 5).GetValue(), kWhite);
    EXPECT_EQ(PixelAt(bmp, 5, 4).GetValue(), kWhite);
    EXPECT_EQ(PixelAt(bmp, 5, 6).GetValue(), kWhite);

    // a rectangle outline of width w+1 by h+1 pixels
    g.Clear(Color(kWhite));
    g.DrawRectangle(&pen, 2, 2, 10, 6);
    // Two rows of 11 for top and bottom, plus two sides of 5 that leave out the corners already
    // counted.
    EXPECT_EQ(CountPixels(bmp, kBlack), 2 * 11 + 2 * 5);
    EXPECT_EQ(PixelAt(bmp, 12, 8).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 7, 5).GetValue(), kWhite);
}

TEST(GdiplusShapes, FillModesDecideTheInsideOfAStar)
{
    // The points are listed so that each edge skips a neighbour and the outline crosses itself. It
    // winds twice around the middle and once around each tip.
    const PointF star[5] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    struct Case
    {
        FillMode mode;
        ARGB centre;
    } cases[] = {{FillModeAlternate, kWhite}, {FillModeWinding, kBlack}};
    for (const Case& c : cases)
    {
        Bitmap bmp(100, 100);
        Graphics g(&bmp);
        g.Clear(Color(kWhite));
        SolidBrush black{Color(kBlack)};
        g.FillPolygon(&black, star, 5, c.mode);
        EXPECT_EQ(PixelAt(bmp, 50, 50).GetValue(), c.centre);
        EXPECT_EQ(PixelAt(bmp, 50, 20).GetValue(), kBlack); // a point of the star
    }
}

TEST(GdiplusShapes, PenWidthJoinDashAndCaps)
{
    Bitmap bmp(100, 60);
    Graphics g(&bmp);
    g.Clear(Color(kWhite));
    Pen wide(Color(kBlack), 10.0f);
    wide.SetLineJoin(LineJoinMiter);
    PointF corner[3] = {{20, 50}, {20, 20}, {60, 20}};
    g.DrawLines(&wide, corner, 3);
    // A width of 10 reaches 5 to each side, so the outer corner is at (15, 15).
    EXPECT_EQ(PixelAt(bmp, 16, 16).GetValue(), kBlack); // the miter fills the outer corner
    EXPECT_EQ(PixelAt(bmp, 20, 52).GetValue(), kWhite); // flat cap: nothing past the end
    wide.SetLineJoin(LineJoinBevel);
    g.Clear(Color(kWhite));
    g.DrawLines(&wide, corner, 3);
    // The bevel cuts straight from (15, 20) to (20, 15), which leaves (16, 16) outside the stroke.
    EXPECT_EQ(PixelAt(bmp, 16, 16).GetValue(), kWhite);

    // a square cap and a round cap on the two ends of one line
    g.Clear(Color(kWhite));
    wide.SetStartCap(LineCapSquare);
    wide.SetEndCap(LineCapRound);
    g.DrawLine(&wide, 20.0f, 40.0f, 60.0f, 40.0f);
    EXPECT_EQ(PixelAt(bmp, 16, 36).GetValue(), kBlack); // square corner beyond the start
    // The round cap has radius 5 around (60, 40). This pixel is about 5.7 away and stays white,
    // whereas a square cap would have covered it.
    EXPECT_EQ(PixelAt(bmp, 64, 36).GetValue(), kWhite); // rounded away at the end
    EXPECT_EQ(PixelAt(bmp, 64, 40).GetValue(), kBlack);

    // dashes of 3 and 1 widths: on for 6 pixels, off for 2, at width 2
    g.Clear(Color(kWhite));
    Pen dash(Color(kBlack), 2.0f);
    dash.SetDashStyle(DashStyleDash);
    // The stroke spans y 9.5 to 11.5, so row 10 lies fully inside it and can be sampled without
    // edge effects.
    g.DrawLine(&dash, 0.0f, 10.5f, 80.0f, 10.5f);
    std::string rhythm;
    for (int x = 0; x < 16; ++x)
        rhythm += PixelAt(bmp, x, 10).GetValue() == kBlack ? '#' : '.';
    // Sixteen pixels are two full periods of 8, which shows that the pattern repeats as well as
    // how it starts.
    EXPECT_EQ(rhythm, "######..######..");
}

TEST(GdiplusShapes, ArcsAndPiesFollowClockwiseDegrees)
{
    Bitmap bmp(101, 101);
    Graphics g(&bmp);
    g.Clear(Color(kWhite));
    SolidBrush black{Color(kBlack)};
    // the quarter from 0 degrees (right) to 90 degrees (down)
    g.FillPie(&black, 0, 0, 100, 100, 0.0f, 90.0f);
    EXPECT_EQ(PixelAt(bmp, 75, 75).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 25, 75).GetValue(), kWhite);
    EXPECT_EQ(PixelAt(bmp, 75, 25).GetValue(), kWhite);

    g.Clear(Color(kWhite));
    Pen pen{Color(kBlack), 1.0f};
    // The third argument pair is start and sweep, not start and end: from 180 degrees the arc
    // covers 90 more and stops at the top.
    g.DrawArc(&pen, 0, 0, 100, 100, 180.0f, 90.0f); // left to top
    EXPECT_EQ(PixelAt(bmp, 0, 50).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 50, 0).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 100, 50).GetValue(), kWhite);
}

TEST(GdiplusTransform, OrdersStatesAndPointConversion)
{
    Bitmap bmp(50, 50);
    Graphics g(&bmp);
    g.SetPageUnit(UnitPixel);
    g.TranslateTransform(10, 0);
    g.ScaleTransform(2, 2); // prepend: scale first, then translate
    PointF p(5, 5);
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
    // Scaling comes first: 5 * 2 + 10 = 20. y is scaled but not moved, giving 10.
    EXPECT_FLOAT_EQ(p.X, 20);
    EXPECT_FLOAT_EQ(p.Y, 10);
    g.TransformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, &p, 1);
    // The way back goes through an inverted matrix, so a small rounding error is allowed.
    EXPECT_NEAR(p.X, 5, 1e-5);

    // The returned value identifies this saved state; everything changed up to the matching
    // Restore is undone.
    GraphicsState s = g.Save();
    g.ResetTransform();
    g.TranslateTransform(10, 0);
    g.ScaleTransform(2, 2, MatrixOrderAppend); // translate first, then scale
    p = PointF(5, 5);
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
    // With append the move comes first: (5 + 10) * 2 = 30. The difference from 20 above is what
    // tells the two orders apart.
    EXPECT_FLOAT_EQ(p.X, 30);
    EXPECT_EQ(g.Restore(s), Ok);
    p = PointF(5, 5);
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1);
    EXPECT_FLOAT_EQ(p.X, 20);
    EXPECT_EQ(g.Restore(s), InvalidParameter); // a state restores once

    // drawing goes through the transformation
    g.Clear(Color(kWhite));
    SolidBrush black{Color(kBlack)};
    g.FillRectangle(&black, 0, 0, 5, 5); // device 10..20 x 0..10
    EXPECT_EQ(PixelAt(bmp, 10, 0).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 19, 9).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 20, 9).GetValue(), kWhite);
    EXPECT_EQ(PixelAt(bmp, 9, 0).GetValue(), kWhite);
}

TEST(GdiplusTransform, ClipLimitsDrawingAndRestoreBringsItBack)
{
    Bitmap bmp(40, 40);
    Graphics g(&bmp);
    g.Clear(Color(kWhite));
    SolidBrush black{Color(kBlack)};
    GraphicsState s = g.Save();
    g.SetClip(Rect(5, 5, 10, 10));
    g.IntersectClip(Rect(10, 0, 40, 40));
    g.FillRectangle(&black, 0, 0, 40, 40);
    // The first clip covers 5..15 in both directions and the second starts at x = 10. Their
    // overlap is 5 wide and 10 high.
    EXPECT_EQ(CountPixels(bmp, kBlack), 5 * 10);
    EXPECT_EQ(PixelAt(bmp, 10, 5).GetValue(), kBlack);
    EXPECT_EQ(PixelAt(bmp, 9, 5).GetValue(), kWhite);
    g.Restore(s);
    g.FillRectangle(&black, 30, 30, 5, 5);
    // The second square lies outside the earlier clip, so its 25 pixels appear only if Restore
    // removed that clip.
    EXPECT_EQ(CountPixels(bmp, kBlack), 5 * 10 + 25);
    // This combine mode is reported as unsupported through the status, so callers have to check
    // it.
    EXPECT_EQ(g.SetClip(Rect(0, 0, 5, 5), CombineModeXor), NotImplemented);
}

TEST(GdiplusBitmap, LockBitsReadsAndWritesInEveryFormat)
{
    Bitmap bmp(4, 3, PixelFormat32bppARGB);
    bmp.SetPixel(1, 1, Color(128, 255, 0, 0));
    bmp.SetPixel(2, 2, Color(255, 0, 0, 255));
    // straight alpha survives the premultiplied store within rounding
    Color half = PixelAt(bmp, 1, 1);
    EXPECT_EQ(half.GetA(), 128);
    EXPECT_EQ(half.GetR(), 255);

    BitmapData data;
    Rect r(1, 1, 2, 2);
    // The locked part is 2 x 2, so Scan0 points at bitmap pixel (1, 1) and a row is 2 * 4 = 8
    // bytes.
    ASSERT_EQ(bmp.LockBits(&r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data),
              Ok);
    EXPECT_EQ(data.Width, 2u);
    EXPECT_EQ(data.Stride, 8);
    const uint32_t* px = (const uint32_t*)data.Scan0;
    EXPECT_EQ(px[0], 0x80FF0000u);
    // Rows are reached through Stride in bytes, hence the cast to BYTE before adding; row1[0] is
    // bitmap pixel (1, 2) and row1[1] is (2, 2).
    uint32_t* row1 = (uint32_t*)((BYTE*)data.Scan0 + data.Stride);
    EXPECT_EQ(row1[1], 0xFF0000FFu);
    row1[0] = 0xFF00FF00u;
    // One lock at a time. The same data variable is passed in, and the UnlockBits that follows
    // still needs it, so the refused call must leave it as it was.
    EXPECT_EQ(bmp.LockBits(&r, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
    ASSERT_EQ(bmp.UnlockBits(&data), Ok);
    // The value written through the locked pointer is checked after UnlockBits, the point at which
    // it has to be in the bitmap.
    EXPECT_EQ(PixelAt(bmp, 1, 2).GetValue(), 0xFF00FF00u);

    // 24-bit view: three bytes per pixel, blue first, rows padded to 4
    ASSERT_EQ(bmp.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    EXPECT_EQ(data.Stride, 12);
    // Skips two rows and two pixels of 3 bytes to reach (2, 2), the blue pixel set at the start,
    // so byte 0 is 255 and byte 2, red, is 0.
    const BYTE* b = (const BYTE*)data.Scan0 + 2 * data.Stride + 2 * 3;
    EXPECT_EQ(b[0], 255);
    EXPECT_EQ(b[2], 0);
    bmp.UnlockBits(&data);

    // 24-bit bitmaps are opaque
    Bitmap rgb(2, 2, PixelFormat24bppRGB);
    rgb.SetPixel(0, 0, Color(0, 10, 20, 30));
    // The alpha of 0 passed to SetPixel is dropped, as the format has no place for it. Untouched
    // pixels read as opaque black.
    EXPECT_EQ(PixelAt(rgb, 0, 0).GetValue(), Color(255, 10, 20, 30).GetValue());
    EXPECT_EQ(PixelAt(rgb, 1, 1).GetValue(), kBlack);

    // Columns 3 and 4 of a bitmap 4 wide: partly outside is refused as a whole instead of being
    // cut down.
    Rect outside(3, 0, 2, 1);
    EXPECT_EQ(bmp.LockBits(&outside, ImageLockModeRead, PixelFormat32bppARGB, &data),
              InvalidParameter);
    EXPECT_EQ(bmp.GetPixel(4, 0, &half), InvalidParameter);
    Bitmap huge(100000, 10);
    // Just the failure is checked, not which status reports it.
    EXPECT_NE(huge.GetLastStatus(), Ok);
}

TEST(GdiplusBitmap, DrawImageScalesCopiesAndAppliesAColourMatrix)
{
    Bitmap src(2, 2, PixelFormat32bppARGB);
    src.SetPixel(0, 0, Color(255, 255, 0, 0));
    src.SetPixel(1, 0, Color(255, 0, 255, 0));
    src.SetPixel(0, 1, Color(255, 0, 0, 255));
    src.SetPixel(1, 1, Color(0, 0, 0, 0));

    Bitmap dst(8, 8);
    Graphics g(&dst);
    g.Clear(Color(kWhite));
    // Nearest neighbour turns each source pixel into a hard 4 x 4 block, so exact colours can be
    // compared. A smoothing filter would mix them.
    g.SetInterpolationMode(InterpolationModeNearestNeighbor);
    g.DrawImage(&src, 0, 0, 8, 8);
    EXPECT_EQ(PixelAt(dst, 1, 1).GetValue(), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(dst, 6, 1).GetValue(), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(dst, 1, 6).GetValue(), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(dst, 6, 6).GetValue(), kWhite); // transparent source pixel

    // a 1:1 copy at whole coordinates is exact with the default filter too
    Bitmap exact(2, 2);
    Graphics ge(&exact);
    ge.DrawImage(&src, 0, 0);
    EXPECT_EQ(PixelAt(exact, 1, 0).GetValue(), 0xFF00FF00u);

    // a grey matrix and half alpha on the source's top row only
    ColorMatrix m = {{{0.3f, 0.3f, 0.3f, 0, 0},
                      {0.59f, 0.59f, 0.59f, 0, 0},
                      {0.11f, 0.11f, 0.11f, 0, 0},
                      {0, 0, 0, 0.5f, 0},
                      {0, 0, 0, 0, 1}}};
    ImageAttributes attr;
    ASSERT_EQ(attr.SetColorMatrix(&m), Ok);
    g.Clear(Color(kBlack));
    // The source rectangle takes in the top row alone, and the destination covers just the upper
    // half of the bitmap.
    g.DrawImage(&src, Rect(0, 0, 8, 4), 0, 0, 2, 1, UnitPixel, &attr);
    Color red = PixelAt(dst, 1, 1), green = PixelAt(dst, 6, 1);
    EXPECT_TRUE(IsColor(red, 38, 38, 38, 2)); // 0.3 * 255 at half alpha over black
    // Green follows the same sum: 0.59 * 255 * 0.5 is about 75.
    EXPECT_TRUE(IsColor(green, 75, 75, 75, 2));
    EXPECT_EQ(PixelAt(dst, 1, 5).GetValue(), kBlack); // below the destination rectangle
    // Starting at (1, 1), a 2 x 2 part would reach to 3 in an image of side 2.
    EXPECT_EQ(g.DrawImage(&src, Rect(0, 0, 4, 4), 1, 1, 2, 2, UnitPixel), InvalidParameter);
}

TEST(GdiplusBitmap, EncodersWriteFilesThatLoadBack)
{
    ImageLibraryStartup();
    UINT num = 0, size = 0;
    ASSERT_EQ(GetImageEncodersSize(&num, &size), Ok);
    // The size is in bytes and can exceed num * sizeof(ImageCodecInfo), because the strings that
    // the entries point to are stored in the same buffer.
    std::vector<BYTE> buf(size);
    ImageCodecInfo* codecs = (ImageCodecInfo*)buf.data();
    ASSERT_EQ(GetImageEncoders(num, size, codecs), Ok);
    // Returns a pointer into buf, or null when no encoder has the type, so buf has to outlive the
    // results.
    auto clsidOf = [&](const wchar_t* mime) -> const CLSID*
    {
        for (UINT i = 0; i < num; ++i)
            if (std::wcscmp(codecs[i].MimeType, mime) == 0) return &codecs[i].Clsid;
        return nullptr;
    };
    for (const wchar_t* mime :
         {L"image/png", L"image/jpeg", L"image/bmp", L"image/tiff", L"image/gif"})
        EXPECT_NE(clsidOf(mime), nullptr);
    EXPECT_EQ(clsidOf(L"image/x-nothing"), nullptr);

    fs::path dir = fs::temp_directory_path() / ("gdiplus_enc_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Bitmap bmp(30, 20);
    Graphics g(&bmp);
    // The right half keeps alpha 0, which is what the alpha check on the reloaded file looks at.
    g.Clear(Color(0, 0, 0, 0));
    SolidBrush red(Color(255, 200, 0, 0));
    g.FillRectangle(&red, 0, 0, 15, 20);

    struct Case
    {
        const wchar_t* mime;
        const wchar_t* name;
        int tol;
        bool alpha;
    } cases[] = {{L"image/png", L"a.png", 0, true}, {L"image/jpeg", L"a.jpg", 16, false}};
    for (const Case& c : cases)
    {
        std::wstring path = (dir / c.name).wstring();
        ASSERT_EQ(bmp.Save(path.c_str(), clsidOf(c.mime)), Ok);
        // Declared inside the loop, so the loaded image is gone before the directory is removed.
        Bitmap back(path.c_str());
        ASSERT_EQ(back.GetLastStatus(), Ok);
        EXPECT_EQ(back.GetWidth(), 30u);
        EXPECT_EQ(back.GetHeight(), 20u);
        EXPECT_TRUE(IsColor(PixelAt(back, 3, 10), 200, 0, 0, c.tol));
        if (c.alpha)
        {
            EXPECT_EQ(PixelAt(back, 25, 10).GetA(), 0);
        }
    }
    CLSID unknown{};
    EXPECT_EQ(bmp.Save((dir / L"x.bin").wstring().c_str(), &unknown), UnknownImageFormat);
    Bitmap missing((dir / L"none.png").wstring().c_str());
    EXPECT_EQ(missing.GetLastStatus(), FileNotFound);
    fs::remove_all(dir);
    // Balances the startup at the top of the test.
    ImageLibraryShutdown();
}

TEST(GdiplusBitmap, FromPackedDibKeepsColoursAndRejectsDamage)
{
    // 2 x 2 at 24 bits, bottom row first: blue, white / red, green on top
    const BYTE dib[] = {40, 0,  0,   0, 2, 0,   0,   0,   2, 0, 0, 0, 1,   0, 24,  0, 0, 0, 0,
                        0,  16, 0,   0, 0, 0,   0,   0,   0, 0, 0, 0, 0,   0, 0,   0, 0, 0, 0,
                        0,  0,  255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    // The array is a 40 byte header plus two rows of 8 bytes, 6 for pixels and 2 for padding: 56
    // in all. The factory hands over ownership, hence the unique_ptr.
    std::unique_ptr<Bitmap> bmp(Bitmap::FromPackedDib(dib, sizeof dib));
    ASSERT_EQ(bmp->GetLastStatus(), Ok);
    EXPECT_EQ(bmp->GetPixelFormat(), PixelFormat24bppRGB);
    EXPECT_EQ(PixelAt(*bmp, 0, 0).GetValue(), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*bmp, 1, 0).GetValue(), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*bmp, 0, 1).GetValue(), 0xFF0000FFu);
    // Header and pixels are given separately here. The pixels begin at 40 because a 24-bit DIB
    // like this one has no colour table.
    std::unique_ptr<Bitmap> split(Bitmap::FromBITMAPINFO(dib, dib + 40));
    EXPECT_EQ(PixelAt(*split, 1, 1).GetValue(), kWhite);
    // Four bytes short means that the last row is incomplete. The factory still returns an object,
    // and the failure shows in its status and its zero width.
    std::unique_ptr<Bitmap> cut(Bitmap::FromPackedDib(dib, sizeof dib - 4));
    EXPECT_NE(cut->GetLastStatus(), Ok);
    EXPECT_EQ(cut->GetWidth(), 0u);
}
