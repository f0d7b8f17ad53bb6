/*
 * Checks the device-context helpers by drawing on small canvases and comparing single pixels,
 * whole pictures or DC settings with what is expected. The bitmap tests paint their sources
 * through a memory DC with MakeBitmap and read the results back with DcBitmapPixel. Both helpers
 * deselect the bitmap before returning, so it can be selected into another DC by the function
 * under test. Bitmaps received as handles belong to the test and are deleted by it, unless the
 * function was asked to delete its source.
 */
#include "editor/render/common/dc_helpers.h"
#include "editor/resources/bitmap_resources.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/ui/resources/sys_colors.h"
#include "editor/render/tests/render_test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A canvas whose every pixel differs from its neighbours, so that any
// change shows.
void PaintGradient(Canvas& c, int w, int h)
{
    // Red grows by 7 per column and green by 11 per row, modulo 256, so neighbours in a row differ
    // in red and neighbours in a column in green: (1, 0) is (7, 0, 0) and (0, 1) is (0, 11, 0).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.dc.SetPixel(x, y, RGB(x * 7 % 256, y * 11 % 256, (x * y) % 256));
}

// A colour bitmap of the display filled by the painter through a memory DC.
HBITMAP MakeBitmap(int w, int h, const std::function<void(CDC&)>& paint)
{
    // The bitmap is made compatible with the display because a new memory DC holds a monochrome
    // bitmap, and one compatible with that would have no colours.
    CDC display;
    display.CreateDC("DISPLAY");
    HBITMAP hb = CreateCompatibleBitmap(display.GetSafeHdc(), w, h);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject((HGDIOBJ)hb);
    paint(mem);
    // A bitmap can be selected into only one DC at a time, so it is released here before the
    // caller, who now owns it, passes it on.
    mem.SelectObject(old);
    return hb;
}

// The bitmap must not be selected into another DC at the time of the call, or selecting it here
// fails.
COLORREF DcBitmapPixel(HBITMAP hb, int x, int y)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject((HGDIOBJ)hb);
    const COLORREF c = mem.GetPixel(x, y);
    mem.SelectObject(old);
    return c;
}

constexpr COLORREF kDcMagenta = RGB(255, 0, 255);
constexpr COLORREF kDcBlue = RGB(0, 0, 255);
constexpr COLORREF kDcRed = RGB(255, 0, 0);
} // namespace

// XOR with the same value twice gives the old pixel back, which holds only if both passes touch
// exactly the same pixels; the gradient makes a stray dot visible.
TEST(XorOutlines, DrawingTwiceRestoresEveryPixelAndTheDCState)
{
    Canvas c(60, 40);
    PaintGradient(c, 60, 40);
    const auto before = c.Pixels();
    const int rop = c.dc.GetROP2();
    const HGDIOBJ pen = c.dc.GetCurrentObject(OBJ_PEN);

    DrawDottedXorRect(5, 6, 50, 30, &c.dc);
    const auto once = c.Pixels();
    const int changed = CountDiffering(before, once);
    // The outline is 2 x (45 + 24) = 138 pixels long, so more than a third of it has to change.
    EXPECT_GT(changed, 50) << "the outline shows";
    // The pixels are indexed row by row, 60 to a row; this is column 20 of row 20, well inside the
    // outline.
    EXPECT_EQ(before[20 * 60 + 20], once[20 * 60 + 20]) << "the inside is untouched";
    DrawDottedXorRect(5, 6, 50, 30, &c.dc);
    EXPECT_EQ(before, c.Pixels());

    DrawXorRect(&c.dc, RECT{3, 3, 40, 20}, RGB(128, 128, 128), kWhite, PS_DOT);
    DrawXorLine(&c.dc, POINT{0, 39}, POINT{59, 0}, RGB(128, 128, 128), kWhite, PS_SOLID);
    EXPECT_NE(before, c.Pixels());
    DrawXorLine(&c.dc, POINT{0, 39}, POINT{59, 0}, RGB(128, 128, 128), kWhite, PS_SOLID);
    DrawXorRect(&c.dc, RECT{3, 3, 40, 20}, RGB(128, 128, 128), kWhite, PS_DOT);
    EXPECT_EQ(before, c.Pixels());
    EXPECT_EQ(rop, c.dc.GetROP2());
    EXPECT_EQ(pen, c.dc.GetCurrentObject(OBJ_PEN));
}

TEST(XorOutlines, XorRectDrawsColourAXorB)
{
    Canvas c(40, 40);
    // The pen colour is 128 XOR 255 = 127 in each channel, and on the white canvas 255 XOR 127
    // gives 128.
    DrawXorRect(&c.dc, RECT{5, 5, 30, 30}, RGB(128, 128, 128), kWhite, PS_SOLID);
    EXPECT_EQ(RGB(128, 128, 128), c.At(5, 10)) << "white xor (grey xor white) is grey";
    EXPECT_EQ(kWhite, c.At(10, 10)) << "the null brush leaves the inside";
}

TEST(DottedRect, KindsPickTheColourAndLeaveTheGaps)
{
    // Kind 2 inverts the blue canvas to yellow. The last kind is the red COLORREF itself, 255 as a
    // number, and so clear of the special values 0 to 2.
    const struct
    {
        int kind;
        COLORREF expected;
    } cases[] = {
        {0, RGB(192, 192, 192)}, {1, kBlack}, {2, RGB(255, 255, 0)}, {(int)kDcRed, kDcRed}};
    for (const auto& k : cases)
    {
        Canvas c(40, 20, kDcBlue);
        const int bk = c.dc.GetBkMode();
        DrawDottedRect(&c.dc, RECT{2, 2, 30, 15}, k.kind);
        int dots = 0, gaps = 0;
        // Columns 2 to 28 of the top side are 27 pixels. The dots and gaps must add up to 27, so a
        // pixel of a third colour, such as a gap filled with the background colour, fails the
        // test.
        for (int x = 2; x < 29; ++x)
        {
            const COLORREF p = c.At(x, 2);
            dots += p == k.expected;
            gaps += p == kDcBlue;
        }
        EXPECT_GT(dots, 5) << k.kind;
        EXPECT_GT(gaps, 5) << k.kind;
        EXPECT_EQ(dots + gaps, 27) << k.kind;
        EXPECT_EQ(bk, c.dc.GetBkMode());
    }
}

TEST(Frames, ThreeDFrameSidesAndColours)
{
    // Raised in the highlight colour: light grey and black.
    Canvas c(20, 20, kDcBlue);
    // The rectangle's right and bottom edges are exclusive, so the frame's last column is 11 and
    // its last row 9. The dark sides own the corners they share with the light ones: the top side
    // ends at column 10 and the left side at row 8.
    Draw3dFrame(&c.dc, RECT{2, 3, 12, 10}, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(RGB(192, 192, 192), c.At(2, 3));
    EXPECT_EQ(RGB(192, 192, 192), c.At(10, 3));
    EXPECT_EQ(kBlack, c.At(11, 3)) << "the right side starts at the top";
    EXPECT_EQ(RGB(192, 192, 192), c.At(2, 8));
    EXPECT_EQ(kBlack, c.At(2, 9)) << "the bottom side starts at the left";
    EXPECT_EQ(kBlack, c.At(11, 9));
    EXPECT_EQ(kBlack, c.At(11, 4));
    EXPECT_EQ(kDcBlue, c.At(5, 5));

    // Sunken in another colour: shadow above and left, highlight below.
    Canvas s(20, 20, kDcBlue);
    // The red passed here must not show up, since a sunken frame takes its sides from the system
    // colours unless the colour equals one of them.
    Draw3dFrame(&s.dc, RECT{2, 3, 12, 10}, 2, kDcRed);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), s.At(4, 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), s.At(4, 9));
    // Any other type: all sides in the colour.
    Canvas f(20, 20, kDcBlue);
    Draw3dFrame(&f.dc, RECT{2, 3, 12, 10}, 3, kDcRed);
    EXPECT_EQ(kDcRed, f.At(4, 3));
    EXPECT_EQ(kDcRed, f.At(11, 5));
}

TEST(Patterns, PressedButtonPatternUsesTheTextAndBackgroundColours)
{
    Canvas c(20, 20, kDcBlue);
    c.dc.SetTextColor(kDcRed);
    c.dc.SetBkColor(kWhite);
    FillRectWithPattern(&c.dc, RECT{0, 0, 16, 16});
    // Sideways neighbours differ and diagonal ones agree, which is a checkerboard; which colour
    // comes first is left open.
    EXPECT_NE(c.At(0, 0), c.At(1, 0));
    EXPECT_EQ(c.At(0, 0), c.At(1, 1));
    for (int x = 0; x < 2; ++x)
        EXPECT_TRUE(c.At(x, 0) == kDcRed || c.At(x, 0) == kWhite);
    // Column 17 lies beyond the filled 16, so the canvas colour must remain.
    EXPECT_EQ(kDcBlue, c.At(17, 5));

    CBitmap mapped;
    // Black and white are mapped to two other colours, so an unmapped pixel would match neither of
    // the accepted pairs below.
    const COLORMAP map[] = {{kBlack, kDcRed}, {kWhite, kDcBlue}};
    ASSERT_TRUE(LoadMappedBitmap(mapped, IDB_BUTTON_PATTERN, 0, map, 2));
    const COLORREF a = DcBitmapPixel(mapped, 0, 0), b = DcBitmapPixel(mapped, 1, 0);
    EXPECT_TRUE((a == kDcRed && b == kDcBlue) || (a == kDcBlue && b == kDcRed));
    CBitmap none;
    EXPECT_FALSE(LoadSysColorBitmap(none, 1));
}

TEST(TransparentBitmaps, KeyPixelsLetTheBackgroundThrough)
{
    // A 6 x 6 red square with a magenta left half.
    HBITMAP hb = MakeBitmap(6, 6,
                            [](CDC& dc)
                            {
                                dc.FillSolidRect(0, 0, 6, 6, kDcRed);
                                dc.FillSolidRect(0, 0, 3, 6, kDcMagenta);
                            });
    Canvas c(20, 20, kDcBlue);
    // Drawn at (4, 5), the magenta half covers columns 4 to 6 and the red half 7 to 9. The pixels
    // read at columns 5, 8 and 11 are thus a key pixel, an image pixel and one outside the bitmap.
    ASSERT_TRUE(DrawTransparentBitmap(&c.dc, hb, 4, 5, kDcMagenta, FALSE));
    EXPECT_EQ(kDcBlue, c.At(5, 7));
    EXPECT_EQ(kDcRed, c.At(8, 7));
    EXPECT_EQ(kDcBlue, c.At(11, 7));
    Canvas inv(20, 20, kDcBlue);
    ASSERT_TRUE(DrawTransparentBitmap(&inv.dc, hb, 4, 5, kDcMagenta, TRUE));
    EXPECT_EQ(kDcMagenta, inv.At(5, 7));
    EXPECT_EQ(kDcBlue, inv.At(8, 7));
    EXPECT_EQ(kDcMagenta, DcBitmapPixel(hb, 0, 0)) << "the bitmap is left as it was";
    EXPECT_EQ(kDcRed, DcBitmapPixel(hb, 5, 5));

    // The source is kept in both calls because the second still needs it; the two results and the
    // source are deleted at the end.
    HBITMAP replaced = ReplaceTransparentColor(hb, kDcMagenta, kWhite, FALSE);
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(kWhite, DcBitmapPixel(replaced, 1, 1));
    EXPECT_EQ(kDcRed, DcBitmapPixel(replaced, 4, 1));
    HBITMAP mask = ExtractColorMask(hb, kDcMagenta, kWhite, FALSE);
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(kDcMagenta, DcBitmapPixel(mask, 1, 1));
    EXPECT_EQ(kWhite, DcBitmapPixel(mask, 4, 1));
    DeleteObject(replaced);
    DeleteObject(mask);
    DeleteObject(hb);
}

TEST(TransparentBitmaps, DisabledImageIsEmbossedOnTheButtonFace)
{
    // A black dot on a grey (a) background with a magenta (b) corner.
    const COLORREF grey = RGB(192, 192, 192);
    HBITMAP hb = MakeBitmap(8, 8,
                            [&](CDC& dc)
                            {
                                dc.FillSolidRect(0, 0, 8, 8, grey);
                                dc.FillSolidRect(0, 0, 2, 2, kDcMagenta);
                                dc.FillSolidRect(3, 3, 2, 2, kBlack);
                            });
    // Counted while the source exists, then reduced by one because the call deletes it. Once the
    // result is deleted too, the count must be back at this number, so a leaked intermediate
    // object shows as a surplus.
    const size_t objects = GdiObjectCount() - 1; // without the source, deleted below
    HBITMAP dis = MakeDisabledBitmap(hb, grey, kDcMagenta, TRUE);
    ASSERT_NE(nullptr, dis);
    // The dot covers 3 to 4 in both directions and its highlight copy 4 to 5, so (3, 3) is reached
    // by the shadow alone and (5, 5) by the highlight alone. The corners check that the magenta
    // and the grey both turn into the button face.
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), DcBitmapPixel(dis, 3, 3));
    EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), DcBitmapPixel(dis, 5, 5));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), DcBitmapPixel(dis, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), DcBitmapPixel(dis, 7, 7));
    DeleteObject(dis);
    EXPECT_EQ(objects, GdiObjectCount()) << "every intermediate bitmap is deleted";
}

TEST(TransparentBitmaps, CopyBitmapRectRefusesRectanglesOutsideTheSource)
{
    HBITMAP hb = MakeBitmap(10, 8,
                            [](CDC& dc)
                            {
                                dc.FillSolidRect(0, 0, 10, 8, kDcBlue);
                                dc.FillSolidRect(6, 4, 1, 1, kDcRed);
                            });
    // In turn: a negative left edge, a right edge beyond the width of 10, a bottom edge beyond the
    // height of 8, no width, and a right edge left of the left one.
    const RECT refused[] = {{-1, 0, 5, 5}, {0, 0, 11, 5}, {0, 0, 5, 9}, {3, 3, 3, 6}, {4, 4, 2, 6}};
    for (const RECT& r : refused)
        EXPECT_EQ(nullptr, CopyBitmapRect(hb, r, FALSE)) << r.left << "," << r.right;
    // Touching the right and bottom edges exactly is still allowed. The red pixel at (6, 4) moves
    // to (6 - 5, 4 - 3) = (1, 1).
    HBITMAP part = CopyBitmapRect(hb, RECT{5, 3, 10, 8}, FALSE);
    ASSERT_NE(nullptr, part);
    EXPECT_EQ(kDcRed, DcBitmapPixel(part, 1, 1));
    EXPECT_EQ(kDcBlue, DcBitmapPixel(part, 0, 0));
    DeleteObject(part);
    DeleteObject(hb);
}

TEST(DCMapping, CopiesModeOriginsAndExtents)
{
    Canvas a(10, 10), b(10, 10);
    // The mode comes first because GDI ignores extents set in a fixed mode such as MM_TEXT. The
    // eight numbers that follow all differ, so a swapped origin, extent or axis would be noticed.
    a.dc.SetMapMode(MM_ANISOTROPIC);
    a.dc.SetWindowExt(200, 300);
    a.dc.SetViewportExt(20, 30);
    a.dc.SetWindowOrg(7, 8);
    a.dc.SetViewportOrg(1, 2);
    CopyDCMapping(&b.dc, &a.dc);
    EXPECT_EQ(MM_ANISOTROPIC, b.dc.GetMapMode());
    EXPECT_EQ(CSize(200, 300), b.dc.GetWindowExt());
    EXPECT_EQ(CSize(20, 30), b.dc.GetViewportExt());
    EXPECT_EQ(CPoint(7, 8), b.dc.GetWindowOrg());
    EXPECT_EQ(CPoint(1, 2), b.dc.GetViewportOrg());
}

TEST(DCMapping, TestMetafilePlaysItsRectangleAndKeepsTheState)
{
    Canvas c(120, 120);
    c.dc.SetMapMode(MM_ANISOTROPIC);
    // Equal extents make one unit one pixel, so the 100 x 100 rectangle fits the canvas and row 50
    // crosses its upright sides.
    c.dc.SetWindowExt(10, 10);
    c.dc.SetViewportExt(10, 10);
    ASSERT_TRUE(TestPlayEnhMetaFile(&c.dc));
    // Still the mode set above, so playing the metafile has not left a mode of its own behind.
    EXPECT_EQ(MM_ANISOTROPIC, c.dc.GetMapMode());
    SaveSnapshot(c, "test_metafile");
    int ink = 0;
    for (int x = 0; x < 120; ++x)
        ink += c.At(x, 50) != kWhite;
    EXPECT_GE(ink, 1) << "the rectangle's sides are drawn";
}
