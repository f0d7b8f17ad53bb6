/*
 * Checks the colour arithmetic, the bitmap effects and the shadow drawing against values worked
 * out by hand. The colour tests call the functions on single values; the effect tests set a few
 * pixels in a small bitmap, run one effect and read them back. The shadow tests go from the parts,
 * the alpha table, bounds, bitmap layout and blur, to DrawShadow, which is drawn on an opaque
 * white target and read pixel by pixel. Bitmaps hold ARGB while tints and shadow colours are
 * COLORREF, with red and blue in swapped places. Drawing has to be finished before pixels are
 * read, so Graphics objects are scoped or flushed first.
 */
#include "editor/geometry/point_array.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>

using namespace Gdiplus;

namespace
{
ARGB PixelOf(Bitmap& bmp, int x, int y)
{
    Color c;
    bmp.GetPixel(x, y, &c);
    return c.GetValue();
}

void SetPixelOf(Bitmap& bmp, int x, int y, ARGB v)
{
    bmp.SetPixel(x, y, Color(v));
}

// Bitmaps keep premultiplied pixels, so a colour under partial alpha comes
// back within a step or two, and under alpha 0 as 0.
void ExpectArgbNear(ARGB expected, ARGB actual, int tolerance = 2)
{
    // Alpha must match exactly; the tolerance is for the colour channels alone, which lose
    // precision through premultiplying.
    EXPECT_EQ(expected >> 24, actual >> 24) << std::hex << expected << " " << actual;
    if ((expected >> 24) == 0) return;
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR((int)((expected >> shift) & 0xFF), (int)((actual >> shift) & 0xFF), tolerance)
            << std::hex << expected << " " << actual;
}

// A closed rectangle outline (five points).
void RectOutline(CPointArray& pts, int l, int t, int r, int b)
{
    // The fifth point repeats the first, which closes the outline.
    const POINT p[5] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    // Makes room for the points before SetPoints copies them in.
    pts.Allocate(5);
    pts.SetPoints(p, 5);
}

// The target is opaque white, so a pixel that still reads 0xFFFFFFFF was left alone by the drawing
// under test.
std::unique_ptr<Bitmap> WhiteTarget(int w, int h)
{
    auto bmp = std::make_unique<Bitmap>(w, h, PixelFormat32bppARGB);
    Graphics g(bmp.get());
    g.Clear(Color(0xFFFFFFFF));
    return bmp;
}

// Writes a PNG only when TT_RENDER_PNG_DIR is set, for looking at the result by eye; no
// expectation depends on it.
void SaveBitmap(Bitmap& bmp, const char* name)
{
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        cairo_surface_write_to_png(bmp.GetSurface(),
                                   (std::string(dir) + "/" + name + ".png").c_str());
}

// Length of the soft edge on the row: from the first pixel that is not
// white to the first that is as dark as the middle of the row.
int SoftEdgeLength(Bitmap& bmp, int y)
{
    const int w = (int)bmp.GetWidth();
    // The middle of the row stands for the full shadow, so the row has to pass through a part of
    // the shadow that the soft edge doesn't reach.
    const ARGB core = PixelOf(bmp, w / 2, y);
    int first = -1;
    for (int x = 0; x < w; ++x)
    {
        const ARGB p = PixelOf(bmp, x, y);
        if (first < 0 && p != 0xFFFFFFFF) first = x;
        if (first >= 0 && p == core) return x - first;
    }
    // A row left entirely white has no edge; -1 then falls outside the lengths the tests expect.
    return -1;
}
} // namespace

TEST(ShadowAlphaTable, FollowsItsBaseCurveThenRisesLinearlyToFullAlpha)
{
    const int* t = BuildShadowAlphaTable();
    // Both calls return the same address: the table is shared, and callers don't own it.
    EXPECT_EQ(t, BuildShadowAlphaTable());
    const struct
    {
        // From index 51 the values climb in a straight line from 24 to 255. Index 153 is halfway,
        // 24 + 102 * 231 / 204 = 139.5, cut to 139.
        int i, v;
    } cases[] = {{0, 0},   {2, 1},     {13, 4},    {38, 16},  {50, 24},
                 {51, 24}, {153, 139}, {254, 253}, {255, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(c.v, t[c.i]) << c.i;
    // The table must not fall anywhere, or a denser spot of the blurred shadow would come out
    // lighter than a thinner one.
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(t[i], t[i - 1]) << i;
}

TEST(ColorArithmetic, TintsMapDarknessThroughTheTint)
{
    const COLORREF tint = RGB(200, 40, 10);
    COLORREF c = RGB(0, 0, 0);
    // The colour is changed in place, so each case sets it again; the last argument says whether
    // the picture is colourful.
    TintColorValue(c, tint, FALSE);
    EXPECT_EQ(tint, c) << "black in a black-and-white picture becomes the tint";
    c = RGB(0, 0, 0);
    TintColorValue(c, tint, TRUE);
    EXPECT_EQ(RGB(0, 0, 0), c) << "black in a colourful picture stays black";
    // Half darkness (mean 128) in a colourful picture gives the tint itself.
    c = RGB(128, 128, 128);
    TintColorValue(c, tint, TRUE);
    EXPECT_EQ(tint, c);
    // White comes out (almost) white either way: its darkness is 1/256.
    for (BOOL colourful : {FALSE, TRUE})
    {
        c = RGB(255, 255, 255);
        TintColorValue(c, tint, colourful);
        EXPECT_TRUE(ColorsClose(c, RGB(255, 255, 255), 1)) << std::hex << c;
    }
    // The last three arguments are a position and the two ends of its range: at 2 the result is
    // the first colour, at 6 the second.
    EXPECT_EQ(RGB(10, 20, 30), BlendColorsEased(RGB(10, 20, 30), RGB(250, 0, 90), 2, 2, 6));
    EXPECT_EQ(RGB(250, 0, 90), BlendColorsEased(RGB(10, 20, 30), RGB(250, 0, 90), 6, 2, 6));
    // Position 4 is halfway between 2 and 6, so each channel is the mean: (10 + 250) / 2 = 130,
    // (20 + 0) / 2 = 10 and (30 + 90) / 2 = 60.
    EXPECT_TRUE(ColorsClose(RGB(130, 10, 60),
                            BlendColorsEased(RGB(10, 20, 30), RGB(250, 0, 90), 4, 2, 6), 1));
}

TEST(ColorArithmetic, RealAndCloseColoursAndGreyLevels)
{
    // The pairs sit right at the limits: 0x040404 is not real but 0x040405 is, and 0xFCFCFC is not
    // but 0xFCFCFD is. Real does not mean tinted, as the plain grey 0x808080 counts too.
    const struct
    {
        COLORREF c;
        BOOL real;
    } reals[] = {{0xFFFFFF, FALSE}, {0, FALSE},        {0x040404, FALSE},
                 {0xFCFCFC, FALSE}, {0x030201, FALSE}, {0xFCFCFD, TRUE},
                 {0x040405, TRUE},  {0x808080, TRUE},  {0xFF00FF, TRUE}};
    for (const auto& r : reals)
        EXPECT_EQ(r.real, IsRealColor(r.c)) << std::hex << r.c;

    EXPECT_TRUE(ColorsClose(0x101010, 0, 25));
    // The tolerance is inclusive and applies per channel: 0x19 is 25 and passes, while 0x1A in one
    // channel is 26 and fails.
    EXPECT_TRUE(ColorsClose(0x191919, 0, 25));
    EXPECT_FALSE(ColorsClose(0x1A0000, 0, 25));
    EXPECT_FALSE(ColorsClose(0x000001, 0, 0));
    // The first argument is ARGB and the second a COLORREF, so red sits in different bytes of the
    // two; a plain comparison of the numbers would mix up red and blue.
    EXPECT_TRUE(IsColorNear(0x00191919, RGB(0, 0, 0), 25)) << "alpha plays no part";
    EXPECT_FALSE(IsColorNear(0xFF1A0000, RGB(0, 0, 0), 25)) << "ARGB red is compared with red";
    EXPECT_TRUE(IsColorNear(0xFF1A0000, RGB(0x1A, 0, 0), 0));
    // The top byte is dropped, so an ARGB value with any alpha turns into a clean COLORREF.
    EXPECT_EQ(0x0000FF, SwapRedBlue(0x12FF0000));

    TintState st;
    // Both greys lie exactly 25 from an end, 0x19 from black and 0xE6 from white, and still count
    // as black and white. 0x1A1A1A is 26 away and sets the flag, although it has no hue.
    NoteColorfulColor(st, 0x191919);
    NoteColorfulColor(st, 0xE6E6E6);
    EXPECT_FALSE(st.bColorful);
    NoteColorfulColor(st, 0x1A1A1A);
    EXPECT_TRUE(st.bColorful);

    EXPECT_EQ(255, GetGreyLevel(0xFFFFFFFF));
    // The weights 5, 9 and 2 for red, green and blue add up to 16, hence the shift by 4: (80 + 288
    // + 128) >> 4 = 31. Alpha is ignored.
    EXPECT_EQ((5 * 16 + 9 * 32 + 2 * 64) >> 4, GetGreyLevel(0x00102040));

    ARGB out = 0;
    // Alpha is interpolated like any other channel and the colours aren't weighted by it: halfway
    // from 0 to 0xFF is 127.5, rounded to 0x80, and 0x80, 0x40, 0x20 are halved.
    LerpArgb(0x00000000, 0xFF804020, 0.5, out);
    EXPECT_EQ(0x80402010u, out);
    LerpArgb(0x11223344, 0xFF804020, 0, out);
    EXPECT_EQ(0x11223344u, out);
    EXPECT_EQ(0x7F123456u, SetColorAlpha(0xFF123456, 0x7F));
}

TEST(ImageEffects, TintImageNeedsArgbAndTellsColourfulFromMonochrome)
{
    // A bitmap without an alpha channel is refused instead of being converted.
    Bitmap rgb(2, 1, PixelFormat24bppRGB);
    EXPECT_FALSE(TintImage(&rgb, RGB(255, 0, 0)));

    // Black and white only: black becomes the tint. A transparent coloured
    // pixel does not make the picture colourful, but is tinted too.
    Bitmap mono(3, 1, PixelFormat32bppARGB);
    SetPixelOf(mono, 0, 0, 0xFF000000);
    SetPixelOf(mono, 1, 0, 0xFFFFFFFF);
    SetPixelOf(mono, 2, 0, 0x0000FF00);
    ASSERT_TRUE(TintImage(&mono, RGB(0, 0, 200)));
    // The tint's blue of 200 is 0xC8, and black takes it over in full because no visible pixel was
    // colourful.
    EXPECT_EQ(0xFF0000C8u, PixelOf(mono, 0, 0));
    EXPECT_EQ(0x00u, PixelOf(mono, 2, 0) >> 24);

    // One opaque coloured pixel: black stays black.
    Bitmap colourful(2, 1, PixelFormat32bppARGB);
    SetPixelOf(colourful, 0, 0, 0xFF000000);
    // Grey 0x80 is far enough from black and white to make the whole picture colourful, even at
    // alpha 0x80.
    SetPixelOf(colourful, 1, 0, 0x80808080);
    ASSERT_TRUE(TintImage(&colourful, RGB(0, 0, 200)));
    EXPECT_EQ(0xFF000000u, PixelOf(colourful, 0, 0));
    // A mean of 128 is half darkness, which maps to the tint itself, and the pixel keeps its
    // alpha.
    ExpectArgbNear(0x800000C8u, PixelOf(colourful, 1, 0));
}

// The same picture is rendered once on white and once on black; the difference between the two
// tells how much ground shows through a pixel.
TEST(ImageEffects, AlphaFromWhiteAndBlackMakesTheBackgroundTransparent)
{
    Bitmap onWhite(3, 1, PixelFormat32bppARGB), onBlack(3, 1, PixelFormat32bppARGB);
    // Background, a solid red picture pixel, a half-transparent grey one.
    SetPixelOf(onWhite, 0, 0, 0xFFFFFFFF), SetPixelOf(onBlack, 0, 0, 0xFF000000);
    SetPixelOf(onWhite, 1, 0, 0xFFFF0000), SetPixelOf(onBlack, 1, 0, 0xFFFF0000);
    SetPixelOf(onWhite, 2, 0, 0xFFC0C0C0), SetPixelOf(onBlack, 2, 0, 0xFF404040);
    // Alpha is 255 less the difference of the two renders: the background gives 255 - 255 = 0,
    // solid red 255 - 0, and the grey 255 - (0xC0 - 0x40) = 127. The result goes into the first
    // bitmap.
    ASSERT_TRUE(AlphaFromWhiteAndBlack(&onWhite, &onBlack));
    ExpectArgbNear(0x00FFFFFFu, PixelOf(onWhite, 0, 0));
    EXPECT_EQ(0xFFFF0000u, PixelOf(onWhite, 1, 0));
    // The colour stays that of the render on white; only the alpha is new.
    ExpectArgbNear(0x7FC0C0C0u, PixelOf(onWhite, 2, 0));
    EXPECT_TRUE(IsPixelTransparentAt(&onWhite, 0, 0));
    EXPECT_FALSE(IsPixelTransparent(&onWhite, POINT{1, 0}));
    // The bitmap is 3 pixels wide, so x = 3 lies outside, which counts as not transparent.
    EXPECT_FALSE(IsPixelTransparentAt(&onWhite, 3, 0));

    Bitmap other(2, 1, PixelFormat32bppARGB);
    // The bitmaps are compared pixel by pixel, so a pair of different sizes is refused.
    EXPECT_FALSE(AlphaFromWhiteAndBlack(&onWhite, &other));
}

TEST(ImageEffects, KeyAlphaFormatsAndCompositing)
{
    // Lives on the heap because EnsurePixelFormat and CompositeOverColor take the pointer by
    // reference and may put another bitmap in its place; the test deletes whichever one it holds
    // at the end.
    Bitmap* bmp = new Bitmap(2, 1, PixelFormat32bppARGB);
    SetPixelOf(*bmp, 0, 0, 0xFFFF00FF);
    SetPixelOf(*bmp, 1, 0, 0xFF00FF00);
    ASSERT_TRUE(SetAlphaOfColor(bmp, 0, RGB(255, 0, 255)));
    EXPECT_EQ(0u, PixelOf(*bmp, 0, 0) >> 24);
    EXPECT_EQ(0xFF00FF00u, PixelOf(*bmp, 1, 0));

    Bitmap* old = bmp;
    EXPECT_EQ(0, EnsurePixelFormat(bmp, PixelFormat32bppARGB));
    EXPECT_EQ(old, bmp) << "a bitmap in the format is kept";
    // This call changes the format, so the pointer in old must not be used from here on.
    EXPECT_EQ(0, EnsurePixelFormat(bmp, PixelFormat24bppRGB));
    EXPECT_EQ(PixelFormat24bppRGB, bmp->GetPixelFormat());
    EXPECT_EQ(0xFF00FF00u, PixelOf(*bmp, 1, 0));
    delete bmp;

    bmp = new Bitmap(1, 1, PixelFormat32bppARGB);
    SetPixelOf(*bmp, 0, 0, 0x80FF0000);
    // Half-transparent red over white: red stays 255, and green and blue become 255 * (1 - 128 /
    // 255) = 127. The result is opaque but keeps the ARGB format.
    ASSERT_EQ(0, CompositeOverColor(bmp, RGB(255, 255, 255)));
    EXPECT_EQ(PixelFormat32bppARGB, bmp->GetPixelFormat());
    const ARGB p = PixelOf(*bmp, 0, 0);
    EXPECT_EQ(0xFFFF0000u, p & 0xFFFF0000u);
    EXPECT_NEAR(127, (int)((p >> 8) & 0xFF), 2);
    delete bmp;
    Bitmap* none = nullptr;
    EXPECT_EQ(1, CompositeOverColor(none, 0));
}

TEST(ImageEffects, GreyTintAttributesGreyThePictureAndAddTheTintByAlpha)
{
    // 0xFCFCFC, one of the values IsRealColor turns down, gives no attributes, so callers must
    // expect a null pointer.
    EXPECT_EQ(nullptr, CreateGreyTintAttributes(0xFCFCFC));
    auto attr = CreateGreyTintAttributes(RGB(128, 0, 64));
    ASSERT_NE(nullptr, attr);
    // Red 90, green 30, blue 0: grey 0.33 * 120 = 39.6; tint by alpha 1.
    const ARGB out = attr->Apply(0xFF5A1E00);
    // The tint's 128 counts as 128 / 256 of full strength, so it adds 127.5 to the grey, and 64
    // adds 63.75 to blue. Green gets nothing added and shows the bare grey.
    EXPECT_NEAR(39.6 + 127.5, (int)((out >> 16) & 0xFF), 1.5);
    EXPECT_NEAR(39.6, (int)((out >> 8) & 0xFF), 1.5);
    EXPECT_NEAR(39.6 + 63.75, (int)(out & 0xFF), 1.5);
    EXPECT_EQ(0xFFu, out >> 24);
}

TEST(ImageEffects, MappingsPlaceSourceRectanglesOnTargets)
{
    // A result of 0 is success, 2 stands for a missing Graphics and 1 for a rectangle that can't
    // be mapped.
    EXPECT_EQ(2, SetGraphicsRectMapping(nullptr, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}));
    Bitmap bmp(50, 50);
    Graphics g(&bmp);
    // 200 x 400 units go onto 20 x 40 pixels, a scale of 0.1: the point (200, 400) lands at (10 +
    // 100 * 0.1, 20 + 200 * 0.1) = (20, 40).
    ASSERT_EQ(0, SetGraphicsRectMapping(&g, RECT{100, 200, 300, 600}, RECT{10, 20, 30, 60}));
    PointF pts[2] = {PointF(100, 200), PointF(200, 400)};
    g.TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, pts, 2);
    EXPECT_NEAR(10, pts[0].X, 1e-3);
    EXPECT_NEAR(20, pts[0].Y, 1e-3);
    EXPECT_NEAR(20, pts[1].X, 1e-3);
    EXPECT_NEAR(40, pts[1].Y, 1e-3);
    // The source has no width, so no scale can be formed. The mapping set before stays in force,
    // as the factor of 10 read below shows.
    EXPECT_EQ(1, SetGraphicsRectMapping(&g, RECT{5, 5, 5, 9}, RECT{0, 0, 10, 10}));

    double fx = 0, fy = 0;
    ASSERT_TRUE(GetWorldUnitsPerPixel(&g, fx, fy));
    EXPECT_NEAR(10, fx, 1e-3);
    EXPECT_NEAR(10, fy, 1e-3);
    g.ResetTransform();
    // At four pixels per unit the true factor would be 0.25.
    g.ScaleTransform(4, 4);
    ASSERT_TRUE(GetWorldUnitsPerPixel(&g, fx, fy));
    EXPECT_EQ(1.0, fx) << "a factor below 1 counts as 1";
}

TEST(Shadows, BoundsAndTheReducedBitmap)
{
    CPointArray pts;
    RectOutline(pts, 100, 50, 300, 150);
    RECT rc{};
    // The shadow reaches 3/2 of its radius beyond the outline, 60 for a radius of 40, and the
    // offsets 5 and 7 shift the rectangle as a whole.
    ASSERT_TRUE(GetShadowBounds(rc, &pts, 40, 5, 7, -1));
    EXPECT_EQ(100 + 5 - 60, rc.left);
    EXPECT_EQ(150 + 7 + 60, rc.bottom);
    // A negative radius counts as 0, so the bounds are those of the outline.
    ASSERT_TRUE(GetShadowBounds(rc, &pts, -3, 0, 0, 0));
    EXPECT_EQ(100, rc.left);
    CPointArray two;
    two.Allocate(2);
    two.SetPoints(pts.GetData(), 2);
    // Two points enclose no area and are refused.
    EXPECT_FALSE(GetShadowBounds(rc, &two, 4, 0, 0, -1));

    // Blur width: radius / 2 within 3..20, lowered to fit the bitmap.
    const struct
    {
        // t and o are the bitmap's width and height. Under radius 40 the bitmap is 140 x 90 with a
        // margin of 20 on each side, which leaves 100 x 50 for the 200 x 100 outline. Radius 4
        // would give a blur of 2 and is raised to 3.
        int w, h, radius, t, o, blur;
    } cases[] = {{200, 100, 40, 140, 90, 20},
                 {200, 100, 4, 156, 81, 3},
                 {200, 100, 100, 80, 60, 14},
                 {10, 10, 40, 45, 45, 10},
                 {4, 30, 1, 18, 96, 3}};
    for (const auto& c : cases)
    {
        int t = 0, o = 0, blur = 0;
        ASSERT_TRUE(GetShadowBitmapLayout(c.w, c.h, c.radius, t, o, blur)) << c.radius;
        EXPECT_EQ(c.t, t) << c.radius;
        EXPECT_EQ(c.o, o) << c.radius;
        EXPECT_EQ(c.blur, blur) << c.radius;
    }
    int t, o, blur;
    EXPECT_FALSE(GetShadowBitmapLayout(25600, 25600, 1, t, o, blur)) << "too large a bitmap";
}

TEST(Shadows, BlurredEdgeWidensWithTheRadius)
{
    CPointArray pts;
    RectOutline(pts, 100, 60, 300, 160);
    auto wide = WhiteTarget(400, 220);
    auto narrow = WhiteTarget(400, 220);
    {
        // The Graphics objects end with this block, so the drawing is complete before the bitmaps
        // are saved and measured.
        Graphics g(wide.get());
        ASSERT_EQ(0, DrawShadow(&g, &pts, 40, RGB(0, 0, 80), 255, FALSE, 0, 0));
        Graphics g2(narrow.get());
        ASSERT_EQ(0, DrawShadow(&g2, &pts, 4, RGB(0, 0, 80), 255, FALSE, 0, 0));
    }
    SaveBitmap(*wide, "shadow_radius_40");
    SaveBitmap(*narrow, "shadow_radius_4");
    // The bitmap ramps over 2 * 20 and 2 * 3 of its pixels, stretched by
    // (200 + 3 * radius) / bitmap width: 320 / 140 and 212 / 156.
    EXPECT_NEAR(40 * 320.0 / 140, SoftEdgeLength(*wide, 110), 6);
    // The expected edge is about 91 pixels for the wide shadow and about 8 for this one, so the
    // tolerances of 6 and 3 can't confuse the two.
    EXPECT_NEAR(6 * 212.0 / 156, SoftEdgeLength(*narrow, 110), 3);
    EXPECT_EQ(0xFF000050u, PixelOf(*wide, 200, 110)) << "the core is the shadow colour";
    // The outline starts at x = 100 and the shadow reaches 60 further, to x = 40, so column 39 is
    // the first beyond it.
    EXPECT_EQ(0xFFFFFFFFu, PixelOf(*wide, 39, 110)) << "nothing beyond 3/2 of the radius";
}

TEST(Shadows, RadiusZeroIsOneTranslatedFillAtTheOpacity)
{
    CPointArray pts;
    RectOutline(pts, 10, 10, 30, 20);
    auto target = WhiteTarget(60, 40);
    {
        Graphics g(target.get());
        // Offsets of 5 and 8 move the outline to x 15 to 35 and y 18 to 28; the samples are one
        // point inside that and two outside.
        ASSERT_EQ(0, DrawShadow(&g, &pts, 0, RGB(0, 0, 0), 128, FALSE, 5, 8));
    }
    const ARGB half = PixelOf(*target, 20, 23);
    // Black at 128 of 255 over white leaves 255 - 128 = 127.
    EXPECT_NEAR(127, (int)(half & 0xFF), 1);
    // This point is inside the original outline but outside the moved one.
    EXPECT_EQ(0xFFFFFFFFu, PixelOf(*target, 12, 12)) << "the fill is moved by the offsets";
    EXPECT_EQ(0xFFFFFFFFu, PixelOf(*target, 20, 29));
    // The same through the fast flag whatever the radius.
    auto fast = WhiteTarget(60, 40);
    {
        Graphics g(fast.get());
        ASSERT_EQ(0, DrawShadow(&g, &pts, 40, RGB(0, 0, 0), 128, TRUE, 5, 8));
    }
    EXPECT_EQ(half, PixelOf(*fast, 20, 23));
}

TEST(Shadows, RefusedOutlinesAndInvisibleShadowsDrawNothing)
{
    auto target = WhiteTarget(60, 40);
    Graphics g(target.get());
    CPointArray big;
    big.Allocate(5001);
    // The points spread over a 20 x 20 area, so the outline has proper bounds and it is the number
    // of points that gets it refused.
    for (int i = 0; i < 5001; ++i)
        big.AddPoint(POINT{10 + i % 20, 10 + (i / 20) % 20});
    EXPECT_EQ(2, DrawShadow(&g, &big, 8, 0, 255, FALSE, 0, 0));
    EXPECT_EQ(2, DrawShadow(nullptr, &big, 8, 0, 255, FALSE, 0, 0));
    CPointArray pts;
    RectOutline(pts, 10, 10, 30, 20);
    EXPECT_EQ(2, DrawShadow(&g, nullptr, 8, 0, 255, FALSE, 0, 0));
    // A flat outline has an empty bounding rectangle.
    CPointArray flat;
    const POINT line[3] = {{10, 10}, {30, 10}, {10, 10}};
    flat.Allocate(3);
    flat.SetPoints(line, 3);
    // The result tells two cases apart: 2 is for arguments that are refused, 1 for valid ones that
    // leave nothing to draw.
    EXPECT_EQ(1, DrawShadow(&g, &flat, 8, 0, 255, FALSE, 0, 0));
    // Opacity 0 (as style samples may ask): nothing, with or without blur.
    EXPECT_EQ(1, DrawShadow(&g, &pts, 8, 0, 0, FALSE, 0, 0));
    EXPECT_EQ(1, DrawShadow(&g, &pts, 0, 0, -5, FALSE, 0, 0));
    // g is still alive here, so pending drawing is flushed before the pixels are compared.
    g.Flush();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(0xFFFFFFFFu, PixelOf(*target, x, y)) << x << "," << y;
}

TEST(Shadows, BlurAveragesAlphaOverTheWindowAndScalesByOpacity)
{
    // One opaque column in the middle of a 21-pixel row; radius 2 spreads it
    // over 5 pixels at a fifth each, and the table shapes the result.
    Bitmap bmp(21, 21, PixelFormat32bppARGB);
    for (int y = 0; y < 21; ++y)
        SetPixelOf(bmp, 10, y, 0xFF000000);
    // A radius of 2 makes a window of 2 * 2 + 1 = 5 pixels. Row 10 is far enough from the top and
    // bottom that the column looks unbroken to it.
    ASSERT_TRUE(BlurShadowAlpha(&bmp, 2, 255, RGB(255, 0, 0)));
    const int* table = BuildShadowAlphaTable();
    for (int x = 0; x < 21; ++x)
    {
        // Columns 8 to 12 have one opaque pixel of five in their window, a mean of 51, and the
        // table turns 51 into 24.
        const int expected = std::abs(x - 10) <= 2 ? table[255 / 5] : 0;
        ExpectArgbNear((ARGB)expected << 24 | 0xFF0000u, PixelOf(bmp, x, 10));
    }
    // An opaque last column is spread inward like any other.
    Bitmap edge(21, 21, PixelFormat32bppARGB);
    for (int y = 0; y < 21; ++y)
        SetPixelOf(edge, 20, y, 0xFF000000);
    ASSERT_TRUE(BlurShadowAlpha(&edge, 2, 255, 0));
    // The divisor stays 5 at the side: the window of the last column has only three pixels inside
    // the bitmap, one of them opaque, and still gives a fifth.
    ExpectArgbNear((ARGB)table[255 / 5] << 24, PixelOf(edge, 18, 10));
    ExpectArgbNear((ARGB)table[255 / 5] << 24, PixelOf(edge, 20, 10));

    // Full alpha scaled by opacity 102: 255 / ((2 * 2 + 1) * 255 / 102).
    Bitmap full(21, 21, PixelFormat32bppARGB);
    // The temporary Graphics is gone at the end of the statement, so the clear is complete before
    // the blur reads the pixels.
    Graphics(&full).Clear(Color(0xFF000000));
    ASSERT_TRUE(BlurShadowAlpha(&full, 2, 102, 0));
    // Whole-number division matters here: 5 * 255 / 102 is 12, not 12.5, so the table is read at
    // 1275 / 12 = 106 and not at 102.
    ExpectArgbNear((ARGB)table[5 * 255 / (5 * 255 / 102)] << 24, PixelOf(full, 10, 10));
    // Opacity 0 leaves every pixel transparent instead of dividing by it.
    ASSERT_TRUE(BlurShadowAlpha(&full, 2, 0, RGB(0, 0, 255)));
    // This blurs the bitmap left by the call above, so alpha must be brought down to 0 and not
    // merely stay there.
    ExpectArgbNear(0x000000FFu, PixelOf(full, 10, 10));
}

// A shadow taken from the cache must look exactly as one made anew: the same
// outline elsewhere reuses the bitmap, anything that changes the bitmap
// (colour, opacity, radius, shape within the same bounds, composite colour)
// must not.
TEST(Shadows, ShadowsFromTheCacheMatchShadowsMadeAnew)
{
    struct Case
    {
        const char* what;
        // Moves the outline without changing its size or shape, so the bitmap can be used again
        // elsewhere.
        POINT shift;
        int radius;
        COLORREF color;
        int opacity;
        // Draws a diamond that touches the sides of the same rectangle, so a cache that compared
        // bounds alone would return the wrong shape.
        bool diamond;
        BOOL composite;
        COLORREF under;
    };
    const Case cases[] = {
        {"the first shadow", {0, 0}, 12, RGB(0, 0, 120), 200, false, FALSE, 0},
        {"the same outline moved", {95, 37}, 12, RGB(0, 0, 120), 200, false, FALSE, 0},
        {"another colour", {0, 0}, 12, RGB(120, 0, 0), 200, false, FALSE, 0},
        {"another opacity", {0, 0}, 12, RGB(0, 0, 120), 90, false, FALSE, 0},
        {"another radius", {0, 0}, 20, RGB(0, 0, 120), 200, false, FALSE, 0},
        {"another shape in the same bounds", {0, 0}, 12, RGB(0, 0, 120), 200, true, FALSE, 0},
        {"over a colour", {0, 0}, 12, RGB(0, 0, 120), 200, false, TRUE, RGB(255, 255, 0)},
        {"over another colour", {0, 0}, 12, RGB(0, 0, 120), 200, false, TRUE, RGB(0, 255, 0)},
    };
    // The unshifted outline is 80 x 50 at (30, 30), and the target has room for the shadow at the
    // largest shift too.
    auto outline = [](const Case& c, CPointArray& pts)
    {
        const int l = 30 + c.shift.x, t = 30 + c.shift.y, r = l + 80, b = t + 50;
        if (!c.diamond) return RectOutline(pts, l, t, r, b);
        const POINT p[5] = {{(l + r) / 2, t},
                            {r, (t + b) / 2},
                            {(l + r) / 2, b},
                            {l, (t + b) / 2},
                            {(l + r) / 2, t}};
        pts.Allocate(5);
        pts.SetPoints(p, 5);
    };
    // One cache serves the whole test, so every case meets whatever the earlier ones left in it.
    CShadowBitmapCache cache;
    // The second round repeats the cases in the same order, now against a cache that has already
    // seen each of them.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            CPointArray pts;
            outline(c, pts);
            auto cached = WhiteTarget(240, 180);
            auto fresh = WhiteTarget(240, 180);
            {
                Graphics g(cached.get());
                // The two calls have the same arguments apart from the cache, so any difference
                // between the targets comes from it.
                ASSERT_EQ(0, DrawShadow(&g, &pts, c.radius, c.color, c.opacity, FALSE, 6, 4, 0, -1,
                                        c.composite, c.under, &cache));
                Graphics g2(fresh.get());
                ASSERT_EQ(0, DrawShadow(&g2, &pts, c.radius, c.color, c.opacity, FALSE, 6, 4, 0, -1,
                                        c.composite, c.under));
            }
            // Differing pixels are counted first and compared once, so a wrong shadow gives one
            // message per case instead of thousands.
            int differ = 0;
            for (int y = 0; y < 180; ++y)
                for (int x = 0; x < 240; ++x)
                    differ += PixelOf(*cached, x, y) != PixelOf(*fresh, x, y);
            EXPECT_EQ(0, differ) << c.what << ", round " << round;
        }
}

// The shadow's bitmap is stretched onto the device in two passes of the
// bicubic: under scales that shrink, keep or enlarge it, at fractional
// device positions, it lands where the general stretch of the same bitmap
// puts it, within a level or two of its colour (a few where it is enlarged
// several times, whose filter blurs its steps a little more).
TEST(Shadows, StretchedShadowsMatchTheGeneralStretchOfTheirBitmap)
{
    CPointArray pts;
    RectOutline(pts, 40, 30, 240, 130);
    // The reach of 24 is the 3/2 of the radius by which DrawShadow extends the shadow beyond the
    // outline.
    const int radius = 16, reach = radius * 3 / 2;
    // The bitmap DrawShadow makes, from the steps it takes.
    int t = 0, o = 0, blur = 0;
    ASSERT_TRUE(GetShadowBitmapLayout(200, 100, radius, t, o, blur));
    Bitmap bitmap(t, o, PixelFormat32bppARGB);
    {
        CPointArray mapped;
        ASSERT_TRUE(mapped.Allocate(5) && mapped.SetPoints(pts.GetData(), 5));
        // The outline is fitted into the bitmap less a margin of blur pixels on each side, which
        // is the room the blur spreads into.
        mapped.MapBetweenRects(RECT{40, 30, 240, 130}, RECT{blur, blur, t - blur, o - blur});
        std::vector<Point> poly;
        for (int i = 0; i < 5; ++i)
            poly.emplace_back(mapped.GetData()[i].x, mapped.GetData()[i].y);
        Graphics g(&bitmap);
        // The fill is opaque, as the opacity of 160 is applied by the blur step afterwards.
        SolidBrush brush(Color(255, 0, 0, 90));
        ASSERT_EQ(Ok, g.FillPolygon(&brush, poly.data(), 5, FillModeWinding));
    }
    ASSERT_TRUE(BlurShadowAlpha(&bitmap, blur, 160, RGB(0, 0, 90)));
    // The outline's rectangle moved by the shadow offsets 5 and 3 and widened by the reach on each
    // side: 248 x 148 at (21, 9).
    const RectF dest(40 - reach + 5.0f, 30 - reach + 3.0f, 200.0f + 2 * reach, 100.0f + 2 * reach);
    const struct
    {
        float scale, dx, dy;
        // The largest difference allowed in a colour channel.
        int tolerance;
    } cases[] = {
        {0.33f, 3.3f, 1.7f, 2}, {0.7f, 0.25f, 0.5f, 2}, {1, 0, 0, 2}, {1.6f, 2.4f, 0.8f, 8}};
    for (const auto& c : cases)
    {
        auto fast = WhiteTarget(480, 300);
        auto general = WhiteTarget(480, 300);
        {
            Graphics g(fast.get());
            // GDI+ puts each new transform in front of the existing one, so points are scaled
            // first and then moved: dx and dy are device pixels whatever the scale.
            g.TranslateTransform(c.dx, c.dy);
            g.ScaleTransform(c.scale, c.scale);
            ASSERT_EQ(0, DrawShadow(&g, &pts, radius, RGB(0, 0, 90), 160, FALSE, 5, 3));
            Graphics g2(general.get());
            g2.TranslateTransform(c.dx, c.dy);
            g2.ScaleTransform(c.scale, c.scale);
            // Set on this Graphics alone; the other one is left to DrawShadow.
            g2.SetInterpolationMode(InterpolationModeHighQualityBicubic);
            ASSERT_EQ(Ok, g2.DrawImage(&bitmap, dest));
        }
        // Holds the largest difference of a single channel over the whole target, so one misplaced
        // edge pixel is enough to fail. Alpha is not compared.
        int worst = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 480; ++x)
            {
                const ARGB a = PixelOf(*fast, x, y), b = PixelOf(*general, x, y);
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(
                        worst, std::abs((int)((a >> shift) & 0xFF) - (int)((b >> shift) & 0xFF)));
            }
        EXPECT_LE(worst, c.tolerance) << "scale " << c.scale;
    }
}
