// The program's pictures and cursors: every id that start-up, the toolbars
// and the pickers load is there with the size its user expects, the toolbar
// strip has a distinct picture in each of its 102 cells, and each cursor's
// hot spot lies on its drawing. Setting TT_RENDER_PNG_DIR writes them as
// PNG files, enlarged, to look at.
#include "editor/resources/bitmap_resources.h"

#include <cairo.h>
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A decoded picture of either depth in one common form, so that the tests compare pixels without
// caring how the resource stores them. The vector holds width * height values with alpha in the
// top byte.
struct Dib
{
    int width = 0, height = 0, bits = 0;
    std::vector<uint32_t> argb; // top-down

    // There is no bounds check: an x at or past the width would read from a following row, so
    // callers keep within the size.
    uint32_t At(int x, int y) const { return argb[(size_t)y * width + x]; }
};

// Reads a packed 24- or 32-bit DIB as the loaders read it.
bool ReadDib(const BYTE* p, size_t n, Dib& out)
{
    if (n < 40) return false;
    int32_t size, w, h;
    uint16_t planes, bits;
    uint32_t compression;
    // The fields are copied out with memcpy because p need not be aligned for a 4-byte read.
    std::memcpy(&size, p, 4);
    std::memcpy(&w, p + 4, 4);
    std::memcpy(&h, p + 8, 4);
    std::memcpy(&planes, p + 12, 2);
    std::memcpy(&bits, p + 14, 2);
    std::memcpy(&compression, p + 16, 4);
    // A negative height would mean rows stored top-down. Such pictures are refused, so the row
    // flip below holds for whatever gets through.
    if (size != 40 || w <= 0 || h <= 0 || planes != 1 || compression != 0) return false;
    if (bits != 24 && bits != 32) return false;
    // Stored rows are padded to a multiple of 4 bytes: 13 pixels of 24 bits take 39 bytes and
    // occupy 40.
    const size_t stride = ((size_t)w * bits / 8 + 3) & ~(size_t)3;
    // Checked before the first pixel is read, so the loops below stay within the n bytes.
    if (n < 40 + stride * h) return false;
    out.width = w, out.height = h, out.bits = bits;
    out.argb.resize((size_t)w * h);
    for (int y = 0; y < h; ++y)
    {
        // The last stored row is the top of the picture: with h = 32, y = 0 reads stored row 31.
        const BYTE* row = p + 40 + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x)
        {
            const BYTE* px = row + (size_t)x * bits / 8;
            // A 24-bit picture carries no alpha and counts as opaque throughout.
            const uint32_t a = bits == 32 ? px[3] : 255;
            out.argb[(size_t)y * w + x] = a << 24 | px[2] << 16 | px[1] << 8 | px[0];
        }
    }
    return true;
}

// False both for an id that is not found and for data that ReadDib refuses, so a failed test has
// to look at which of the two it was.
bool FindBitmap(UINT id, Dib& out)
{
    const BYTE* p = nullptr;
    size_t n = 0;
    return FindBitmapResource(id, &p, &n) && ReadDib(p, n, out);
}

void Snapshot(const Dib& d, const char* name, int scale)
{
    // Without the variable nothing is drawn or written, so an ordinary test run leaves no files
    // behind.
    const char* dir = std::getenv("TT_RENDER_PNG_DIR");
    if (!dir) return;
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, d.width * scale, d.height * scale);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Cairo chooses the length of a row in bytes, so rows are stepped by its stride and not by
    // width * 4.
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < d.height * scale; ++y)
        for (int x = 0; x < d.width * scale; ++x)
        {
            // Integer division repeats each source pixel in both directions: at scale 4, x = 4 to
            // 7 all read source column 1.
            const uint32_t v = d.At(x / scale, y / scale);
            const uint32_t a = v >> 24;
            // Clear pixels over a pale checker, so that the halo shows.
            const uint32_t ground = ((x / 4 + y / 4) % 2) ? 0xC0E0C0 : 0x80A080;
            uint32_t mixed = 0;
            // Blue, green and red are mixed one by one at shifts 0, 8 and 16. With alpha 128, a
            // channel of 255 over a ground of 128 gives (255 * 128 + 128 * 127) / 255 = 191.
            for (int sh = 0; sh < 24; sh += 8)
            {
                const uint32_t fg = (v >> sh) & 0xFF, bg = (ground >> sh) & 0xFF;
                mixed |= ((fg * a + bg * (255 - a)) / 255) << sh;
            }
            ((uint32_t*)(data + (size_t)y * stride))[x] = mixed;
        }
    // Cairo has to be told that the pixels were changed behind its back before it uses the surface
    // again.
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, (std::string(dir) + "/" + name + ".png").c_str());
    cairo_surface_destroy(s);
}
// Pictures side by side, `cols` to a row, each in a cell of the largest
// size with a 2-pixel gap, on white: a sheet to look at.
Dib Sheet(const std::vector<Dib>& all, int cols)
{
    int w = 0, h = 0;
    for (const Dib& d : all)
        w = std::max(w, d.width), h = std::max(h, d.height);
    Dib out;
    // Rounded up, so that a last row that is not full still gets its space: 12 pictures at 11 to a
    // row need 2 rows.
    const int rowsCount = ((int)all.size() + cols - 1) / cols;
    out.width = cols * (w + 2), out.height = rowsCount * (h + 2);
    out.argb.assign((size_t)out.width * out.height, 0xFFFFFFFF);
    // Picture i goes to row i / cols and column i % cols; at 11 columns, number 12 lands in row 1,
    // column 1. Alpha is copied unmixed, so Snapshot still shows its checker through clear pixels.
    for (size_t i = 0; i < all.size(); ++i)
        for (int y = 0; y < all[i].height; ++y)
            for (int x = 0; x < all[i].width; ++x)
                out.argb[(size_t)((int)i / cols * (h + 2) + y) * out.width +
                         (int)i % cols * (w + 2) + x] = all[i].At(x, y);
    return out;
}
} // namespace

TEST(ProgramPictures, EveryPictureTheProgramLoadsIsThereWithItsSize)
{
    struct Expected
    {
        UINT id;
        int width, height;
    };
    const Expected table[] = {
        {IDB_TOOLBAR, kToolbarCellSize * kToolbarCellCount, kToolbarCellSize},
        {IDR_MAINFRAME, 32, 32},
        {300, 16, 16},
        {301, 16, 16},
        {302, 16, 16},
        {303, 16, 16},
        {304, 16, 16},
        {305, 16, 16},
        {316, 16, 16},
        {317, 16, 16},
        {318, 16, 16},
        {IDB_SPLASH, 400, 240},
        {347, 20, 20},
        {348, 20, 20},
        {349, 20, 20},
        {350, 20, 20},
        {351, 20, 20},
        {352, 20, 20},
        {353, 20, 20},
        {354, 20, 20},
        {IDB_CHECK_STATES, 64, 13},
        {380, 20, 20},
        {381, 20, 20},
        {382, 20, 20},
        {383, 20, 20},
        {IDB_CON_LABEL_KIND, 32, 24},
        {IDB_FIG_LABEL_KIND, 32, 24},
        {IDB_FLOW_LABEL_KIND, 32, 24},
        {IDB_ROUNDED_CORNERS, 48, 32},
        {IDB_JOGS, 48, 32},
        {IDB_JUNCTION_DOTS, 48, 32},
        {IDB_CONPT_MARKS, 48, 32},
        {IDB_CON_ORTHOGONAL, 48, 32},
        {IDB_CON_JUNCTION_DOT, 48, 32},
        {IDB_CORNER_ROUND, 32, 20},
        {IDB_CORNER_BEVEL, 32, 20},
        {IDB_CORNER_MITER, 32, 20},
        {IDB_CURVE_STRAIGHT, 32, 20},
        {IDB_CURVE_CURVED, 32, 20},
        {IDB_CURVE_SMOOTHED, 32, 20},
        {IDB_CURVE_ROUNDED, 32, 20},
        {IDB_DECISION_CORNERS, 96, 64},
        {IDB_TOOLBARS_ALL, 180, 110},
        {IDB_TOOLBARS_STANDARD, 180, 110},
        {IDB_TOOLBARS_PROPERTY_BAR, 180, 110},
        {IDB_TOOLBARS_STYLE_BAR, 180, 110},
    };
    std::vector<Dib> small;
    for (const Expected& e : table)
    {
        SCOPED_TRACE(e.id);
        Dib d;
        // Fatal for this test, since the colour check below reads the first pixel of d. The size
        // checks after it let the loop go on to the other ids.
        ASSERT_TRUE(FindBitmap(e.id, d));
        EXPECT_EQ(d.width, e.width);
        EXPECT_EQ(d.height, e.height);
        // Something is drawn: not every pixel has the first pixel's colour.
        bool varied = false;
        for (uint32_t v : d.argb)
            varied = varied || v != d.argb[0];
        EXPECT_TRUE(varied);
        // Wide pictures get a file each, because a Sheet cell is as large as its largest picture
        // and one of them would stretch all the cells.
        if (e.width > 90)
            Snapshot(d, ("bitmap_" + std::to_string(e.id)).c_str(), 2);
        else
            small.push_back(d);
    }
    // With the sizes of the table, 39 pictures come here, the widest 64 and the tallest 32: 4 rows
    // of 66 by 34 pixel cells.
    Snapshot(Sheet(small, 11), "bitmaps_small", 5);
    EXPECT_FALSE(FindBitmapResource(9999, nullptr, nullptr));
}

TEST(ProgramPictures, EachToolbarCellHasAPictureOfItsOwn)
{
    Dib strip;
    ASSERT_TRUE(FindBitmap(IDB_TOOLBAR, strip));
    // A narrower strip would make cell() read pixels of the wrong row, so the test stops here on a
    // mismatch.
    ASSERT_EQ(strip.width, kToolbarCellSize * kToolbarCellCount);
    // Copies one cell row by row into a vector, so that two cells compare pixel for pixel with a
    // plain !=.
    auto cell = [&](int pos)
    {
        std::vector<uint32_t> v;
        for (int y = 0; y < kToolbarCellSize; ++y)
            for (int x = 0; x < kToolbarCellSize; ++x)
                v.push_back(strip.At(pos * kToolbarCellSize + x, y));
        return v;
    };
    // The top left pixel of the strip is taken as the background of all cells.
    const uint32_t face = strip.At(0, 0);
    for (int i = 0; i < kToolbarCellCount; ++i)
    {
        const std::vector<uint32_t> a = cell(i);
        // Counts the pixels that differ from the background; at least nine are needed for a cell
        // to count as drawn.
        int ink = 0;
        for (uint32_t v : a)
            ink += v != face;
        EXPECT_GT(ink, 8) << "cell " << i;
        // Comparing with earlier cells only takes each pair once: 102 cells give 5151 comparisons.
        for (int j = 0; j < i; ++j)
            EXPECT_NE(a, cell(j)) << "cells " << j << " and " << i;
    }
    // Looked at as six rows of 17 cells.
    Dib rows;
    rows.width = 17 * 22, rows.height = 6 * 22;
    rows.argb.assign((size_t)rows.width * rows.height, 0xFFFFFFFF);
    // Each cell has a slot of 22 by 22 pixels: cell 20 is in row 1, column 3, and starts at x =
    // 66, y = 22.
    for (int i = 0; i < kToolbarCellCount; ++i)
        for (int y = 0; y < kToolbarCellSize; ++y)
            for (int x = 0; x < kToolbarCellSize; ++x)
                rows.argb[(size_t)((i / 17) * 22 + y) * rows.width + (i % 17) * 22 + x] =
                    strip.At(i * kToolbarCellSize + x, y);
    Snapshot(rows, "toolbar_strip", 4);
}

TEST(ProgramPictures, EveryCursorIsThereWithItsHotSpotOnTheDrawing)
{
    std::vector<Dib> sheet;
    for (UINT id : kResourceCursorIds)
    {
        SCOPED_TRACE(id);
        const BYTE* p = nullptr;
        size_t n = 0;
        // Starts outside the picture, so a lookup that succeeds without setting the hot spot fails
        // the box check below.
        POINT hot{-1, -1};
        ASSERT_TRUE(FindCursorResource(id, &p, &n, &hot));
        Dib d;
        ASSERT_TRUE(ReadDib(p, n, d));
        // The depth matters here: ReadDib makes a 24-bit picture opaque throughout, and the box of
        // drawn pixels would then say nothing.
        EXPECT_EQ(d.bits, 32);
        EXPECT_EQ(d.width, 32);
        EXPECT_EQ(d.height, 32);
        // The hot spot lies within the box of the drawn (opaque) pixels.
        int l = 32, t = 32, r = -1, b = -1;
        // The box starts inside out, so a cursor without a drawn pixel keeps l = 32 and r = -1 and
        // no hot spot can pass. Any alpha above zero counts as drawn.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (d.At(x, y) >> 24)
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        EXPECT_TRUE(hot.x >= l && hot.x <= r && hot.y >= t && hot.y <= b)
            << hot.x << "," << hot.y << " outside " << l << "," << t << "-" << r << "," << b;
        // Clear ground somewhere: a cursor is not a filled square.
        EXPECT_EQ(d.At(31, 0) >> 24, 0u);
        // The hot spot marked in red on the sheet.
        d.argb[(size_t)hot.y * 32 + hot.x] = 0xFFFF0000;
        sheet.push_back(d);
    }
    Snapshot(Sheet(sheet, 9), "cursors", 4);
    EXPECT_FALSE(FindCursorResource(101, nullptr, nullptr, nullptr));
}
