/*
 * Draws shapes, lines, fills, regions and paths and checks the exact pixels they touch. Most tests
 * select pens, brushes and modes into the context of a fresh Canvas, 200 x 200 and white unless
 * told otherwise, draw, and then read single pixels or compare snapshots of the whole surface.
 * Selected objects and modes stay in force until replaced, so later steps within a test depend on
 * earlier ones. The vector surface test has no pixels to read and checks return values instead.
 */
#include "platform/gdi/tests/gdi_test_util.h"

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(Drawing, OnePixelRectangleCoversLeftTopButNotRightBottom)
{
    // Right and bottom are exclusive: the outline runs through x 29 and y 39. The loops test the
    // edges together with the pixels just outside them.
    Canvas c;
    c.dc.SelectStockObject(NULL_BRUSH);
    c.dc.Rectangle(10, 20, 30, 40);
    for (int x = 10; x < 30; ++x)
    {
        EXPECT_EQ(c.At(x, 20), kBlack) << x;
        EXPECT_EQ(c.At(x, 39), kBlack) << x;
        EXPECT_EQ(c.At(x, 40), kWhite) << x;
        EXPECT_EQ(c.At(x, 19), kWhite) << x;
    }
    for (int y = 20; y < 40; ++y)
    {
        EXPECT_EQ(c.At(10, y), kBlack);
        EXPECT_EQ(c.At(29, y), kBlack);
        EXPECT_EQ(c.At(30, y), kWhite);
        EXPECT_EQ(c.At(9, y), kWhite);
    }
    EXPECT_EQ(c.At(20, 30), kWhite);
}

TEST(Drawing, RectangleUnderAnisotropicMappingLandsOnMappedPixels)
{
    Canvas c;
    // The mode has to come first, since MM_TEXT ignores the extents set next.
    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1000, 1000);
    // One unit is 0.333 pixels: 30 gives 9.99 and lands on 10, 301 gives 100.233 and lands on 100.
    // Cutting off the fraction would start the shape at 9.
    c.dc.SetViewportExt(333, 333);
    CBrush red(RGB(255, 0, 0));
    c.dc.SelectObject(&red);
    c.dc.Rectangle(30, 30, 301, 301); // device 10,10 .. 100,100
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(99, 99), kBlack);
    EXPECT_EQ(c.At(100, 100), kWhite);
    EXPECT_EQ(c.At(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(c.At(98, 98), RGB(255, 0, 0));
}

TEST(Drawing, NullPenShapesAreOnePixelSmaller)
{
    Canvas c;
    c.dc.SelectStockObject(NULL_PEN);
    c.dc.SelectStockObject(BLACK_BRUSH);
    c.dc.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(18, 18), kBlack);
    EXPECT_EQ(c.At(19, 18), kWhite);
    EXPECT_EQ(c.At(18, 19), kWhite);
    // FillRect has no such rule: right and bottom are simply outside.
    CRect r(40, 10, 50, 20);
    CBrush b(kBlack);
    c.dc.FillRect(&r, &b);
    EXPECT_EQ(c.At(49, 19), kBlack);
    EXPECT_EQ(c.At(50, 19), kWhite);
}

TEST(Drawing, LineLeavesOutItsLastPixel)
{
    Canvas c;
    c.dc.MoveTo(10, 10);
    c.dc.LineTo(20, 10);
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(19, 10), kBlack);
    EXPECT_EQ(c.At(20, 10), kWhite);
    // The position still moves to the end point, so a following LineTo draws the pixel this one
    // left out.
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(20, 10));
    c.dc.MoveTo(50, 50);
    c.dc.LineTo(60, 55);
    EXPECT_EQ(c.At(50, 50), kBlack);
    EXPECT_EQ(c.At(60, 55), kWhite);
}

// XOR and NOT drawing restore the picture bit for bit when drawn twice and
// change only the shape's pixels when drawn once.
TEST(Drawing, XorAndNotDrawnTwiceRestoreEveryPixel)
{
    for (int rop : {R2_XORPEN, R2_NOT, R2_NOTXORPEN})
    {
        Canvas c;
        // A painted picture underneath.
        for (int i = 0; i < 200; i += 10)
        {
            CBrush b(RGB(i, 255 - i, (i * 7) & 0xFF));
            CRect r(i, 0, i + 10, 200);
            c.dc.FillRect(&r, &b);
        }
        std::vector<uint32_t> before = c.Pixels();
        // Where this colour lands, R2_XORPEN flips a single bit of blue and R2_NOTXORPEN the other
        // 23 colour bits; R2_NOT ignores it. Done twice, each gives back the old value.
        CPen dot(PS_DOT, 1, RGB(0, 0, 0x40));
        c.dc.SelectObject(&dot);
        c.dc.SelectStockObject(NULL_BRUSH);
        c.dc.SetROP2(rop);
        c.dc.Rectangle(15, 25, 130, 170);
        std::vector<uint32_t> once = c.Pixels();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
            {
                // The right and bottom edges lie at 129 and 169, one less than the call's 130 and
                // 170. Pixels on the outline are not compared, as they need not all change.
                bool onOutline = (x == 15 || x == 129)
                                     ? (y >= 25 && y < 170)
                                     : ((y == 25 || y == 169) && x >= 15 && x < 130);
                if (!onOutline)
                {
                    ASSERT_EQ(once[y * 200 + x], before[y * 200 + x])
                        << rop << " " << x << "," << y;
                }
            }
        // Without this, a call that drew nothing would pass the restore check below.
        EXPECT_NE(once, before);
        c.dc.Rectangle(15, 25, 130, 170);
        EXPECT_EQ(c.Pixels(), before) << rop;
    }
}

TEST(Drawing, XorFilledShapesAndCurvesRestoreToo)
{
    Canvas c;
    std::vector<uint32_t> before = c.Pixels();
    CBrush hatch(HS_DIAGCROSS, RGB(0, 128, 255));
    CPen wide(PS_SOLID, 7, RGB(200, 20, 20));
    c.dc.SelectObject(&hatch);
    c.dc.SelectObject(&wide);
    c.dc.SetROP2(R2_XORPEN);
    // Both passes must issue the same calls, so that a pixel meets the same values twice. XOR does
    // not depend on order, so overlaps of outline and fill cancel as well.
    auto draw = [&]
    {
        c.dc.Ellipse(10, 10, 120, 90);
        POINT tri[] = {{30, 150}, {190, 110}, {100, 195}};
        c.dc.Polygon(tri, 3);
        c.dc.Pie(100, 10, 190, 100, 190, 50, 100, 10);
    };
    draw();
    EXPECT_NE(c.Pixels(), before);
    draw();
    EXPECT_EQ(c.Pixels(), before);
}

TEST(Drawing, GeometricWidePenFlatCapsAndMiterJoin)
{
    Canvas c;
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    // This width and the cap and join styles need PS_GEOMETRIC; a cosmetic pen is one pixel wide.
    CPen pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 10, &lb);
    c.dc.SelectObject(&pen);
    POINT pts[] = {{40, 50}, {150, 50}, {150, 160}};
    c.dc.Polyline(pts, 3);
    // The flat start cap ends at x = 40: nothing before it.
    EXPECT_EQ(c.At(40, 50), kBlack);
    EXPECT_EQ(c.At(39, 50), kWhite);
    EXPECT_EQ(c.At(38, 46), kWhite);
    // The line is 10 pixels thick around y = 50.
    int thick = 0;
    for (int y = 30; y < 70; ++y)
        thick += c.At(90, y) == kBlack;
    EXPECT_EQ(thick, 10);
    // The miter fills the outer corner square; a round or bevel join would not.
    EXPECT_EQ(c.At(154, 46), kBlack);
    // The first segment ends at x = 150 and the second starts at y = 50, so with flat caps the
    // join alone paints this corner.
    EXPECT_EQ(c.At(154, 45), kBlack);
    EXPECT_EQ(c.At(155, 45), kWhite);
    // The flat end cap stops at y = 160, which like a line's last pixel is out.
    EXPECT_EQ(c.At(150, 159), kBlack);
    EXPECT_EQ(c.At(150, 160), kWhite);

    // With a bevel join the outer corner is cut.
    Canvas b;
    CPen bevel(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 10, &lb);
    b.dc.SelectObject(&bevel);
    b.dc.Polyline(pts, 3);
    // The bevel cuts from (150, 45) to (155, 50), where x - y is 105. This pixel has 108 and lies
    // outside; the next has 104 and lies inside.
    EXPECT_EQ(b.At(154, 46), kWhite);
    EXPECT_EQ(b.At(152, 48), kBlack);
}

TEST(Drawing, CosmeticDashRhythmIsEighteenOnSixOff)
{
    Canvas c;
    CPen dash(PS_DASH, 1, kBlack);
    c.dc.SelectObject(&dash);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.MoveTo(0, 10);
    c.dc.LineTo(100, 10);
    std::string run;
    for (int x = 0; x < 48; ++x)
        run += c.At(x, 10) == kBlack ? '#' : '.';
    EXPECT_EQ(run, "##################......##################......");

    // Opaque background paints the gaps in the background colour.
    c.dc.SetBkMode(OPAQUE);
    c.dc.SetBkColor(RGB(0, 255, 0));
    // The dots are three pixels on and three off: 0 is black, 3 falls in a gap and 6 is black
    // again.
    CPen dot(PS_DOT, 0, kBlack);
    c.dc.SelectObject(&dot);
    c.dc.MoveTo(0, 20);
    c.dc.LineTo(12, 20);
    EXPECT_EQ(c.At(0, 20), kBlack);
    EXPECT_EQ(c.At(3, 20), RGB(0, 255, 0));
    EXPECT_EQ(c.At(6, 20), kBlack);
}

// A geometric dashed pen dashes at every width, one unit wide too: three
// widths drawn, one left out, whether the line is drawn directly or stroked
// as a path.
TEST(Drawing, GeometricDashedPensDashAtEveryWidth)
{
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    for (int w : {1, 2, 3})
        for (bool bPath : {false, true})
        {
            Canvas c;
            // Flat caps matter: square or round ones would lengthen a dash by half the width at
            // both ends and close the gap, which is one width long.
            CPen pen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, w, &lb);
            c.dc.SelectObject(&pen);
            c.dc.SetBkMode(TRANSPARENT);
            // Inside the path bracket MoveTo and LineTo are recorded and draw nothing; StrokePath
            // then draws the line with the selected pen.
            if (bPath) c.dc.BeginPath();
            c.dc.MoveTo(0, 20);
            c.dc.LineTo(100, 20);
            if (bPath)
            {
                c.dc.EndPath();
                c.dc.StrokePath();
            }
            std::string run, want;
            for (int x = 0; x < 8 * w; ++x)
            {
                run += c.At(x, 20) == kBlack ? '#' : '.';
                // For width 2 the period is 8: x 0 to 5 drawn, 6 and 7 left out. The loop covers
                // two periods.
                want += x % (4 * w) < 3 * w ? '#' : '.';
            }
            EXPECT_EQ(run, want) << "width " << w << (bPath ? ", path" : "");
        }
}

TEST(Drawing, ClipRectanglesAndPolygonRegions)
{
    Canvas c;
    c.dc.IntersectClipRect(20, 20, 60, 60);
    CRect box;
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(20, 20, 60, 60));
    CBrush black(kBlack);
    CRect all(0, 0, 200, 200);
    c.dc.FillRect(&all, &black);
    EXPECT_EQ(c.At(20, 20), kBlack);
    EXPECT_EQ(c.At(59, 59), kBlack);
    EXPECT_EQ(c.At(60, 59), kWhite);
    EXPECT_EQ(c.At(19, 30), kWhite);

    // A star whose centre is outside under ALTERNATE and inside under WINDING.
    POINT star[] = {{100, 10}, {130, 190}, {10, 70}, {190, 70}, {70, 190}};
    CRgn alt, wind;
    alt.CreatePolygonRgn(star, 5, ALTERNATE);
    wind.CreatePolygonRgn(star, 5, WINDING);
    // The star winds twice round its centre. Two is even, so ALTERNATE leaves the centre out; it
    // is not zero, so WINDING takes it in. The tip at (100, 30) is wound once.
    EXPECT_FALSE(alt.PtInRegion(100, 100));
    EXPECT_TRUE(wind.PtInRegion(100, 100));
    EXPECT_TRUE(alt.PtInRegion(100, 30));
    EXPECT_FALSE(alt.PtInRegion(5, 5));

    // Replaces the clip from 20 to 60 rather than narrowing it; otherwise the fill could not reach
    // (100, 100).
    c.dc.SelectClipRgn(&wind);
    EXPECT_EQ(c.dc.GetClipBox(&box), COMPLEXREGION);
    CBrush red(RGB(255, 0, 0));
    c.dc.FillRect(&all, &red);
    EXPECT_EQ(c.At(100, 100), RGB(255, 0, 0));
    EXPECT_EQ(c.At(195, 195), kWhite);
    c.dc.SelectClipRgn(nullptr);
    EXPECT_EQ(c.dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 200, 200));

    // A polygon filled with the same points covers the same pixels as the region.
    Canvas p;
    p.dc.SelectStockObject(NULL_PEN);
    p.dc.SelectStockObject(BLACK_BRUSH);
    // The mode must match the region's, or the centre would differ. The null pen keeps an outline
    // from adding pixels the region lacks.
    p.dc.SetPolyFillMode(WINDING);
    p.dc.Polygon(star, 5);
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 200; x += 3)
            ASSERT_EQ(p.At(x, y) == kBlack, (bool)wind.PtInRegion(x, y)) << x << "," << y;
}

TEST(Drawing, PixelsFloodFillAndPaths)
{
    Canvas c;
    EXPECT_EQ(c.dc.SetPixel(5, 5, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetPixel(5, 5), RGB(1, 2, 3));
    EXPECT_EQ(c.dc.GetPixel(500, 5), CLR_INVALID);

    c.dc.SelectStockObject(NULL_BRUSH);
    c.dc.Rectangle(20, 20, 80, 80);
    CBrush blue(RGB(0, 0, 255));
    c.dc.SelectObject(&blue);
    // Spreads over whatever is not black, so the closed rectangle has to be drawn first. The
    // surface mode below instead spreads over blue and stops at other colours.
    EXPECT_TRUE(c.dc.ExtFloodFill(50, 50, kBlack, FLOODFILLBORDER));
    EXPECT_EQ(c.At(50, 50), RGB(0, 0, 255));
    EXPECT_EQ(c.At(21, 21), RGB(0, 0, 255));
    EXPECT_EQ(c.At(20, 20), kBlack);
    EXPECT_EQ(c.At(10, 10), kWhite);
    CBrush green(RGB(0, 255, 0));
    c.dc.SelectObject(&green);
    EXPECT_TRUE(c.dc.ExtFloodFill(50, 50, RGB(0, 0, 255), FLOODFILLSURFACE));
    EXPECT_EQ(c.At(60, 60), RGB(0, 255, 0));
    // The start pixel is green by now and no longer matches blue, so the fill fails.
    EXPECT_FALSE(c.dc.ExtFloodFill(50, 50, RGB(0, 0, 255), FLOODFILLSURFACE));

    // A closed path filled and stroked.
    c.dc.BeginPath();
    c.dc.MoveTo(100, 100);
    c.dc.LineTo(180, 100);
    c.dc.LineTo(180, 180);
    // Adds the slanted side from (180, 180) back to (100, 100), so the inside is where x exceeds
    // y.
    c.dc.CloseFigure();
    c.dc.EndPath();
    CBrush red(RGB(255, 0, 0));
    c.dc.SelectObject(&red);
    EXPECT_TRUE(c.dc.StrokeAndFillPath());
    EXPECT_EQ(c.At(170, 120), RGB(255, 0, 0));
    EXPECT_EQ(c.At(110, 170), kWhite);
    EXPECT_EQ(c.At(140, 100), kBlack);
    EXPECT_FALSE(c.dc.StrokePath()); // the path is used up
}

TEST(Drawing, DegenerateShapesAndHugeCoordinatesDrawNothingOrClipped)
{
    Canvas c;
    std::vector<uint32_t> before = c.Pixels();
    // Empty shapes succeed without drawing, whereas a null array with a non-zero count fails. The
    // comparison after these calls covers them all.
    EXPECT_TRUE(c.dc.Rectangle(50, 50, 50, 80));
    EXPECT_TRUE(c.dc.Ellipse(10, 10, 10, 10));
    EXPECT_TRUE(c.dc.Polygon(nullptr, 0));
    EXPECT_FALSE(c.dc.Polygon(nullptr, 3));
    EXPECT_TRUE(c.dc.Polyline(nullptr, 0));
    c.dc.MoveTo(30, 30);
    EXPECT_TRUE(c.dc.LineTo(30, 30));
    EXPECT_FALSE(c.dc.PolyBezier(nullptr, 2));
    EXPECT_EQ(c.Pixels(), before);

    c.dc.SetMapMode(MM_ANISOTROPIC);
    c.dc.SetWindowExt(1, 1);
    c.dc.SetViewportExt(1000, 1000);
    // Scaled by 1000 the corners reach 32,767,000 pixels, which fits an int but not cairo's 24.8
    // fixed-point coordinates, whose range ends near 8.4 million.
    EXPECT_TRUE(c.dc.Rectangle(-32767, -32767, 32767, 32767));
    EXPECT_TRUE(c.dc.Ellipse(-32767, -32767, 32767, 32767));
    c.dc.MoveTo(-32767, -32767);
    EXPECT_TRUE(c.dc.LineTo(32767, 32767));
    POINT pts[] = {{-32767, 0}, {32767, 0}, {0, 32767}};
    EXPECT_TRUE(c.dc.Polygon(pts, 3));

    // Lines far longer than the surface still draw the part that shows.
    Canvas l;
    l.dc.SetMapMode(MM_ANISOTROPIC);
    l.dc.SetWindowExt(1, 1);
    l.dc.SetViewportExt(1000, 1000);
    l.dc.MoveTo(-32767, 0);
    l.dc.LineTo(32767, 0);
    l.dc.MoveTo(-32767, -32767);
    l.dc.LineTo(32767, 32767);
    EXPECT_EQ(l.At(100, 0), kBlack);
    // The line must stay on the exact diagonal: cutting it to the surface may not change its
    // slope.
    EXPECT_EQ(l.At(57, 57), kBlack);
    EXPECT_EQ(l.At(57, 58), kWhite);
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    CPen wide(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 6, &lb);
    // Back to one unit per pixel, or the 6-unit pen would be 6000 pixels wide.
    l.dc.SetMapMode(MM_TEXT);
    l.dc.SelectObject(&wide);
    l.dc.MoveTo(-30000000, 100);
    l.dc.LineTo(30000000, 100);
    EXPECT_EQ(l.At(150, 101), kBlack);
    EXPECT_EQ(l.At(150, 110), kWhite);
}

TEST(Drawing, VectorSurfacesRefuseRasterOperations)
{
    // A recording surface stores drawing commands instead of pixels, so calls that need the
    // picture below are refused: GetPixel, flood fill and operations that mix with the
    // destination.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    CDC dc;
    ASSERT_TRUE(dc.AttachSurface(rec, 72, 200, 200));
    EXPECT_TRUE(dc.IsVectorSurface());
    // Zero reports the refusal, and the mode stays R2_COPYPEN.
    EXPECT_EQ(dc.SetROP2(R2_XORPEN), 0);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.SetROP2(R2_COPYPEN), R2_COPYPEN);
    EXPECT_FALSE(dc.PatBlt(0, 0, 10, 10, DSTINVERT));
    EXPECT_TRUE(dc.PatBlt(0, 0, 10, 10, PATCOPY));
    EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
    EXPECT_FALSE(dc.ExtFloodFill(1, 1, 0, FLOODFILLSURFACE));
    dc.DeleteDC();
    // Releases the reference the test got at creation, after the context is done with the surface.
    cairo_surface_destroy(rec);
}

TEST(Drawing, PatternBrushesTakeTextAndBackgroundColoursFromMonochromeBitmaps)
{
    Canvas c(40, 40);
    // A 2 x 2 checker: set bits are white (background colour), clear ones black (text colour).
    BYTE rows[] = {0x40, 0, 0x80, 0}; // rows padded to 16 bits
    CBitmap pattern;
    pattern.CreateBitmap(2, 2, 1, 1, rows);
    CBrush brush(&pattern);
    // Set after the brush was made, yet these colours apply, so the fill must look them up when it
    // draws.
    c.dc.SetTextColor(RGB(255, 0, 0));
    c.dc.SetBkColor(RGB(0, 0, 255));
    CRect r(0, 0, 4, 4);
    c.dc.FillRect(&r, &brush);
    EXPECT_EQ(c.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(0, 1), RGB(0, 0, 255));
    EXPECT_EQ(c.At(2, 2), RGB(255, 0, 0));
    // The brush origin shifts the pattern.
    c.dc.SetBrushOrg(1, 0);
    CRect r2(10, 0, 12, 1);
    c.dc.FillRect(&r2, &brush);
    // With the origin at 1, x 10 takes pattern column (10 - 1) mod 2 = 1, a set bit and so blue.
    // Unshifted it would be column 0, red.
    EXPECT_EQ(c.At(10, 0), RGB(0, 0, 255));
    // PatBlt with PATINVERT combines the pattern with the picture.
    CBrush white(RGB(255, 255, 255));
    c.dc.SelectObject(&white);
    c.dc.PatBlt(20, 20, 2, 2, PATINVERT);
    // White XOR white gives black; (22, 22) lies just outside the 2 x 2 area.
    EXPECT_EQ(c.At(20, 20), RGB(0, 0, 0));
    EXPECT_EQ(c.At(22, 22), RGB(255, 255, 255));
}
