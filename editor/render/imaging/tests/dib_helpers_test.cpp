/*
 * Builds small DIBs byte by byte, passes them through the DIB helpers and compares sizes, pixels
 * and refusals with values worked out by hand. The builders return file bytes in a vector, BlockOf
 * copies such bytes into a global memory block for the helpers that take a handle, and BytesOf
 * copies a block back out for checking. Tests whose sizes depend on the screen call
 * SetDisplayMetrics first, because that state is shared, and the GIF and JPEG tests work between
 * ImageLibraryStartup and ImageLibraryShutdown. A test releases the blocks and bitmaps it
 * receives, while files on disk go away with their TempPath.
 */
#include "editor/model/common/screen_units.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/pictures/picture.h"
#include "platform/gdi/image/image_file.h"
#include "editor/render/tests/render_test_util.h"
#include "editor/render/tests/rle_bitmaps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Read as DIB bytes this is FF 00 FF, the same in blue-green-red order as in red-green-blue.
constexpr COLORREF kDibMagenta = RGB(255, 0, 255);

// The block is a copy, so the vector may change or go away afterwards; the caller owns the handle
// and ends it with GlobalFree.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// Copies as many bytes as GlobalSize reports, so the byte-for-byte comparisons below count on that
// being the size asked for. The handle stays with the caller.
std::vector<BYTE> BytesOf(HGLOBAL h)
{
    const BYTE* p = (const BYTE*)GlobalLock(h);
    std::vector<BYTE> v(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return v;
}

// Offsets count from the start of the file header, so a field of the info header lies 14 bytes
// further than in its own structure. Copying the bytes avoids an unaligned store, and the caller
// must keep the offset plus 4 inside the vector.
void Put32(std::vector<BYTE>& v, size_t at, DWORD x)
{
    std::memcpy(v.data() + at, &x, 4);
}
void Put16(std::vector<BYTE>& v, size_t at, WORD x)
{
    std::memcpy(v.data() + at, &x, 2);
}

// A 24-bit DIB with file header, every pixel the colour, at the resolution.
std::vector<BYTE> SolidDib(int w, int h, COLORREF c, LONG ppm)
{
    // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = DibRowBytes(w, 24);
    // Filling with zeros also sets the fields not written below, among them compression (BI_RGB),
    // image size and colour table length, which the damage table later overwrites one by one.
    std::vector<BYTE> v(14 + 40 + stride * h, 0);
    v[0] = 'B', v[1] = 'M';
    Put32(v, 2, (DWORD)v.size());
    // The pixel bits follow the 14-byte file header and the 40-byte info header directly, as
    // 24-bit pixels need no colour table.
    Put32(v, 10, 54);
    Put32(v, 14, 40);
    Put32(v, 18, (DWORD)w);
    // A positive height means the rows are stored bottom up, so the first row in memory is the
    // lowest of the picture.
    Put32(v, 22, (DWORD)h);
    Put16(v, 26, 1);
    Put16(v, 28, 24);
    // The same pixels per metre go into both directions; 0 states no resolution, which makes the
    // size fall back to the screen's.
    Put32(v, 38, (DWORD)ppm);
    Put32(v, 42, (DWORD)ppm);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            BYTE* p = v.data() + 54 + stride * y + 3 * x;
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    return v;
}

// The bitmap is selected out again before returning, since one still selected into a DC can't be
// deleted or selected into another; the caller keeps ownership.
COLORREF DibBitmapPixel(HBITMAP hb, int x, int y)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject((HGDIOBJ)hb);
    const COLORREF c = mem.GetPixel(x, y);
    mem.SelectObject(old);
    return c;
}

// White where x + y is even, black elsewhere, and red at (1, 2), which would otherwise be black.
// The red pixel shows whether a colour survives a conversion and whether the rows keep their
// order. The caller deletes the bitmap.
HBITMAP Checker(int w, int h)
{
    CDC display;
    display.CreateDC("DISPLAY");
    // Made compatible with the display and not with the memory DC, whose initial bitmap is
    // monochrome and would lose the red pixel.
    HBITMAP hb = CreateCompatibleBitmap(display.GetSafeHdc(), w, h);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject((HGDIOBJ)hb);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mem.SetPixel(x, y, (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
    mem.SetPixel(1, 2, RGB(255, 0, 0));
    mem.SelectObject(old);
    return hb;
}

// Supplies a temporary path with an extension and removes whatever the test wrote there when it
// goes out of scope.
struct TempPath
{
    explicit TempPath(const char* ext)
    {
        char tmpl[] = "/tmp/dib_helpers_XXXXXX";
        // mkstemp is used for its unique name alone: the file it creates has no extension, so it
        // is closed and unlinked before the extension is appended.
        const int fd = mkstemp(tmpl);
        if (fd >= 0) close(fd), unlink(tmpl);
        path = std::string(tmpl) + ext;
    }
    ~TempPath() { std::remove(path.c_str()); }
    std::string path;
};
} // namespace

TEST(DibHelpers, BitmapToDibSizesAndRoundTrips)
{
    // Fixes the screen resolution first, because BitmapToDib writes it into the header it makes.
    SetDisplayMetrics({1024, 768, 96, 96});
    HBITMAP hb = Checker(10, 10);
    HGLOBAL plain = BitmapToDib(hb, 24, FALSE);
    HGLOBAL withHeader = BitmapToDib(hb, 24, TRUE);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, withHeader);
    // Ten 24-bit pixels are 30 bytes, padded to 32, and ten such rows follow the 40-byte header:
    // 360 bytes in all.
    EXPECT_EQ(40u + 10 * 32, GlobalSize(plain)) << "rows padded to 32 bytes";
    EXPECT_EQ(14u + 40 + 10 * 32, GlobalSize(withHeader));
    DibParts parts;
    const auto bytes = BytesOf(withHeader);
    ASSERT_TRUE(CheckPackedDib(bytes.data(), bytes.size(), parts));
    // Reading one byte is enough, since 54 fits into the lowest byte of the little-endian offset.
    EXPECT_EQ(54u, bytes[10]) << "bits offset";
    // 768 pixels over 9 inches.
    EXPECT_EQ((LONG)(768 / 9.0 * 39.37007874015747433), parts.nXPelsPerMeter);
    EXPECT_EQ(parts.nXPelsPerMeter, parts.nYPelsPerMeter);

    for (int bits : {1, 4, 8, 16, 24, 32})
    {
        // The parity test varies the layout along with the depth: 1 bit goes without a file
        // header, the other depths with one, and DibToBitmap has to take both.
        HGLOBAL dib = BitmapToDib(hb, bits, bits % 2 == 0);
        ASSERT_NE(nullptr, dib) << bits;
        HBITMAP back = DibToBitmap(dib);
        ASSERT_NE(nullptr, back) << bits;
        EXPECT_EQ(RGB(255, 255, 255), DibBitmapPixel(back, 0, 0)) << bits;
        EXPECT_EQ(RGB(0, 0, 0), DibBitmapPixel(back, 1, 0)) << bits;
        // A 1-bit DIB has just two colours, taken up by black and white here, so red is expected
        // from 4 bits upward.
        if (bits >= 4)
        {
            EXPECT_EQ(RGB(255, 0, 0), DibBitmapPixel(back, 1, 2)) << bits;
        }
        DeleteObject(back);
        GlobalFree(dib);
    }
    // A depth that no DIB format has gives no block, so there is nothing to free.
    EXPECT_EQ(nullptr, BitmapToDib(hb, 7, FALSE));
    GlobalFree(plain);
    GlobalFree(withHeader);
    DeleteObject(hb);
}

TEST(DibHelpers, SizesInUnitsComeFromTheResolutionOrTheScreen)
{
    SetDisplayMetrics({1024, 768, 96, 96});
    // 11811 pixels per metre divided by 39.37 inches per metre is 300 dpi. At 256 units to the
    // inch, 300 pixels become 256 units and 150 become 128.
    HGLOBAL dpi300 = BlockOf(SolidDib(300, 150, 0, 11811));
    int w = 0, h = 0;
    ASSERT_TRUE(GetDibSizeUnits(dpi300, w, h));
    EXPECT_EQ(256, w) << "300 pixels at 300 dpi are one inch";
    EXPECT_EQ(128, h);
    ASSERT_TRUE(GetDibPixelSize(dpi300, w, h));
    EXPECT_EQ(300, w);
    EXPECT_EQ(150, h);

    // With a resolution of 0 the screen decides: 768 pixels count as 9 inches, so 300 pixels are
    // 3.515625 inches, or 900 units.
    HGLOBAL screen = BlockOf(SolidDib(300, 96, 0, 0));
    ASSERT_TRUE(GetDibSizeUnits(screen, w, h));
    EXPECT_EQ(PixelsToUnits(300), w);
    EXPECT_EQ(900, w) << "300 * 9 / 768 * 256";

    // Without the file header neither size is answered.
    auto bare = SolidDib(4, 4, 0, 11811);
    // Dropping the first 14 bytes leaves a DIB that starts at its info header, the form the
    // clipboard uses.
    bare.erase(bare.begin(), bare.begin() + 14);
    HGLOBAL noHeader = BlockOf(bare);
    EXPECT_FALSE(GetDibSizeUnits(noHeader, w, h));
    EXPECT_FALSE(GetDibPixelSize(noHeader, w, h));
    HBITMAP hb = DibToBitmap(noHeader);
    EXPECT_NE(nullptr, hb) << "a bare DIB still converts";
    DeleteObject(hb);
    for (HGLOBAL g : {dpi300, screen, noHeader})
        GlobalFree(g);
}

TEST(DibHelpers, DamagedHeadersFailCleanly)
{
    // Five pixels make a 16-byte row, so the intact file is 54 + 48 = 102 bytes; the damaged
    // values are chosen against these numbers.
    const auto good = SolidDib(5, 3, RGB(1, 2, 3), 0);
    DibParts parts;
    // The undamaged file has to pass first, otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(CheckPackedDib(good.data(), good.size(), parts));
    // One damaged field per entry. A height of 4 needs 64 bytes of rows where 48 exist, a header
    // of 124 bytes exceeds the 88 left after the file header, and a height of 0x7FFFFFFF times the
    // 16-byte stride no longer fits into 32 bits.
    const struct
    {
        const char* what;
        size_t at;
        int bytes;
        DWORD value;
    } damage[] = {
        {"file size beyond the block", 2, 4, 0x10000},
        {"bits offset beyond the block", 10, 4, 5000},
        {"bits offset inside the header", 10, 4, 20},
        {"unknown header size", 14, 4, 20},
        {"header larger than the block", 14, 4, 124},
        {"zero width", 18, 4, 0},
        {"negative width", 18, 4, 0xFFFFFFFF},
        {"rows beyond the block", 22, 4, 4},
        {"huge height", 22, 4, 0x7FFFFFFF},
        {"two planes", 26, 2, 2},
        {"bit count 7", 28, 2, 7},
        {"run-length compression", 30, 4, BI_RLE8},
        {"bit fields at 24 bits", 30, 4, BI_BITFIELDS},
        {"image size beyond the block", 34, 4, 1000},
        {"colour table too long", 46, 4, 257},
    };
    for (const auto& d : damage)
    {
        // Each entry starts from a fresh copy, so a refusal can be due to that one field alone.
        auto bad = good;
        if (d.bytes == 4)
            Put32(bad, d.at, d.value);
        else
            Put16(bad, d.at, (WORD)d.value);
        EXPECT_FALSE(CheckPackedDib(bad.data(), bad.size(), parts)) << d.what;
        HGLOBAL h = BlockOf(bad);
        EXPECT_EQ(nullptr, DibToBitmap(h)) << d.what;
        // The start value of -1 shows that a refused block leaves the output width as it was.
        int w = -1, hh = -1;
        EXPECT_FALSE(GetDibSizeUnits(h, w, hh)) << d.what;
        EXPECT_EQ(-1, w) << d.what;
        GlobalFree(h);
    }
    // Cut short anywhere, the block is refused.
    for (size_t n = 0; n < good.size(); n += 7)
        EXPECT_FALSE(CheckPackedDib(good.data(), n, parts)) << n;
    EXPECT_EQ(nullptr, DibToBitmap(nullptr));
}

TEST(DibHelpers, GifWithMagentaAtTheFirstPaletteEntryIsTransparent)
{
    // The library must be started before images are saved or loaded, and the shutdown at the end
    // of the test pairs with this call.
    ASSERT_TRUE(ImageLibraryStartup());
    // Magenta and a little white: the quantiser's palette starts with magenta.
    auto bytes = SolidDib(16, 16, kDibMagenta, 0);
    // Whitens the first four pixels of the first stored row, the bottom one, so the pixel at (10,
    // 10) read later is still magenta.
    for (int x = 0; x < 4; ++x)
        std::memset(bytes.data() + 54 + 3 * x, 0xFF, 3);
    HGLOBAL dib = BlockOf(bytes);
    TempPath gif(".gif");

    ASSERT_TRUE(SaveDibAsImage(kImageFormatGif, dib, gif.path.c_str(), 0, TRUE))
        << (const char*)GetImageLibraryMessage();
    FIBITMAP* loaded = LoadImageFile(kImageFormatGif, gif.path.c_str());
    ASSERT_NE(nullptr, loaded);
    // Starts at a value other than the expected 0, so that an index left unwritten can't pass for
    // the first palette entry.
    BYTE index = 255;
    ASSERT_TRUE(FreeImage_GetPixelIndex(loaded, 10, 10, &index));
    const RGBQUAD* pal = FreeImage_GetPalette(loaded);
    EXPECT_EQ(RGB(255, 0, 255), RGB(pal[index].rgbRed, pal[index].rgbGreen, pal[index].rgbBlue));
    EXPECT_EQ(0, index) << "the case this test is about: magenta first in the palette";
    EXPECT_TRUE(FreeImage_IsTransparent(loaded));
    // The transparency table may be shorter than the palette, so the index is checked against its
    // length before the table is read; an entry of 0 there means fully transparent.
    ASSERT_GT((int)FreeImage_GetTransparencyCount(loaded), (int)index);
    EXPECT_EQ(0, FreeImage_GetTransparencyTable(loaded)[index]);
    FreeImage_Unload(loaded);

    BOOL transparent = FALSE;
    COLORREF key = 0;
    // The GIF's palette is gone after loading: the block is a 24-bit DIB with a file header, and
    // the transparency is reported through the output parameters.
    HGLOBAL back = LoadImageAsDib(kImageFormatGif, gif.path.c_str(), &transparent, &key);
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(transparent);
    DibParts parts;
    const auto loadedBytes = BytesOf(back);
    ASSERT_TRUE(CheckPackedDib(loadedBytes.data(), loadedBytes.size(), parts));
    EXPECT_TRUE(parts.bFileHeader);
    EXPECT_EQ(24, parts.nBitCount);
    EXPECT_EQ(16, parts.nWidth);
    GlobalFree(back);

    // Without the flag the GIF has no transparency.
    TempPath plain(".gif");
    // Saves the same block again, so the flag is the only difference between the two files.
    ASSERT_TRUE(SaveDibAsImage(kImageFormatGif, dib, plain.path.c_str(), 0, FALSE));
    loaded = LoadImageFile(kImageFormatGif, plain.path.c_str());
    ASSERT_NE(nullptr, loaded);
    EXPECT_FALSE(FreeImage_IsTransparent(loaded));
    FreeImage_Unload(loaded);
    GlobalFree(dib);
    ImageLibraryShutdown();
}

TEST(DibHelpers, JpegIsWrittenAtTwentyFourBitsAndReadBack)
{
    ASSERT_TRUE(ImageLibraryStartup());
    HGLOBAL dib = BlockOf(SolidDib(8, 8, RGB(200, 100, 50), 0));
    TempPath jpg(".jpg");
    ASSERT_TRUE(SaveDibAsImage(2, dib, jpg.path.c_str(), 0, FALSE));
    // Starts as TRUE so that the expected FALSE has to be written by the call.
    BOOL transparent = TRUE;
    HGLOBAL back = LoadImageAsDib(2, jpg.path.c_str(), &transparent, nullptr);
    ASSERT_NE(nullptr, back);
    EXPECT_FALSE(transparent);
    HBITMAP hb = DibToBitmap(back);
    // JPEG is lossy, so each channel may be off by up to 8; the sampled pixel lies in the middle
    // of the plain picture.
    EXPECT_TRUE(ColorsClose(RGB(200, 100, 50), DibBitmapPixel(hb, 4, 4), 8));
    DeleteObject(hb);
    GlobalFree(back);
    GlobalFree(dib);
    // A file that can't be opened gives a null handle, and both output pointers may be null.
    EXPECT_EQ(nullptr, LoadImageAsDib(2, "/nonexistent/x.jpg", nullptr, nullptr));
    ImageLibraryShutdown();
}

TEST(DibHelpers, DrawDibGdiPlusStretchesAndLeavesOutTheKeyColour)
{
    auto bytes = SolidDib(2, 1, RGB(255, 0, 0), 0);
    // Bytes 57 to 59 are the second pixel, at 54 + 3 * 1, in blue, green, red order.
    bytes[57] = 0xFF, bytes[58] = 0, bytes[59] = 0xFF;
    HGLOBAL dib = BlockOf(bytes); // red, then magenta
    // The blue ground differs from both source colours, so a pixel that wasn't drawn can be told
    // from one that was.
    Canvas c(60, 30, RGB(0, 0, 255));
    c.dc.SetMapMode(MM_ANISOTROPIC);
    // A window of 100 on a viewport of 50 halves lengths: the 80 x 40 rectangle covers 40 x 20
    // device pixels, with red at x 0 to 19 and the magenta half at 20 to 39.
    c.dc.SetWindowExt(100, 100);
    c.dc.SetViewportExt(50, 50);
    ASSERT_TRUE(DrawDibGdiPlus(&c.dc, dib, RECT{0, 0, 80, 40}, TRUE, kDibMagenta, FALSE));
    SaveSnapshot(c, "dib_gdiplus");
    // The samples keep away from the seam at x = 20, where stretching may mix the two colours.
    EXPECT_EQ(RGB(255, 0, 0), c.At(5, 10));
    EXPECT_EQ(RGB(0, 0, 255), c.At(35, 10)) << "magenta left out";
    EXPECT_EQ(RGB(0, 0, 255), c.At(45, 10)) << "the rectangle is mapped to 40 x 20";
    EXPECT_EQ(RGB(0, 0, 255), c.At(5, 25));
    EXPECT_FALSE(DrawDibGdiPlus(&c.dc, nullptr, RECT{0, 0, 8, 8}, FALSE, 0, FALSE));
    GlobalFree(dib);
}

TEST(DibHelpers, RunLengthBitmapFilesDrawTheirPlainPixels)
{
    const struct
    {
        int bpp;
        DWORD compression;
        // The same picture twice: as run-length codes and as the uncompressed rows those codes
        // should expand to.
        std::vector<BYTE> stream, rows;
    } kinds[] = {{8, BI_RLE8, Rle8Stream(), Plain8Rows()},
                 {4, BI_RLE4, Rle4Stream(), Plain4Rows()}};
    for (const auto& k : kinds)
    {
        const std::vector<BYTE> rle = RleBmpFile(k.bpp, k.compression, k.stream);
        const std::vector<BYTE> plain = RleBmpFile(k.bpp, BI_RGB, k.rows);
        DibParts parts;
        // The check refuses run-length bits, so such a block has to go through ExpandRleDib before
        // code that relies on DibParts may use it.
        EXPECT_FALSE(CheckPackedDib(rle.data(), rle.size(), parts)) << "rows are not the stream";
        HGLOBAL hExpanded = ExpandRleDib(rle.data(), rle.size());
        ASSERT_NE(hExpanded, nullptr) << k.bpp;
        std::vector<BYTE> expanded = BytesOf(hExpanded);
        GlobalFree(hExpanded);
        EXPECT_EQ(expanded, plain) << k.bpp << " bits: the plain file, byte for byte";

        // Read from a file as a picture, the same picture as the plain file's.
        auto load = [](const std::vector<BYTE>& bytes, int& nType)
        {
            TempPath file(".bmp");
            FILE* f = std::fopen(file.path.c_str(), "wb");
            if (!f) return std::vector<BYTE>();
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            // Closing writes out the buffered bytes, which must happen before the loader opens the
            // file by name.
            std::fclose(f);
            int w = 0, h = 0;
            HGLOBAL hPicture = LoadGraphicFromFile(file.path.c_str(), nType, w, h,
                                                   RGB(255, 255, 255), FALSE, FALSE, nullptr);
            // An empty vector stands for a failed load; the caller asserts that the first result
            // isn't empty, so two failures can't compare as equal.
            std::vector<BYTE> picture = hPicture ? BytesOf(hPicture) : std::vector<BYTE>();
            if (hPicture) GlobalFree(hPicture);
            return picture;
        };
        int nRleType = 0, nPlainType = 0;
        const std::vector<BYTE> fromRle = load(rle, nRleType);
        ASSERT_FALSE(fromRle.empty()) << k.bpp;
        const std::vector<BYTE> fromPlain = load(plain, nPlainType);
        EXPECT_EQ(nRleType, nPlainType) << k.bpp;
        EXPECT_EQ(fromRle, fromPlain) << k.bpp;

        // Drawn straight from the run-length block, the plain file's pixels.
        HGLOBAL hPlain = BlockOf(plain), hRle = BlockOf(rle);
        HBITMAP b = DibToBitmap(hPlain), c = DibToBitmap(hRle);
        ASSERT_TRUE(b && c) << k.bpp;
        auto pixels = [](HBITMAP hb)
        {
            CDC mem;
            mem.CreateCompatibleDC(nullptr);
            const HGDIOBJ old = mem.SelectObject((HGDIOBJ)hb);
            std::vector<COLORREF> v;
            // The loops cover the sample pictures' 6 x 4 pixels.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    v.push_back(mem.GetPixel(x, y));
            mem.SelectObject(old);
            return v;
        };
        EXPECT_EQ(pixels(c), pixels(b)) << k.bpp;
        DeleteObject(b);
        DeleteObject(c);
        GlobalFree(hPlain);
        GlobalFree(hRle);
    }
    // A stream whose header promises more than the block holds is refused.
    std::vector<BYTE> rle = RleBmpFile(8, BI_RLE8, Rle8Stream());
    // Offset 34 is the image size field, which for run-length bits gives the length of the stream;
    // 4096 is more than the block has.
    Put32(rle, 34, 4096);
    EXPECT_EQ(ExpandRleDib(rle.data(), rle.size()), nullptr);
}

TEST(DibHelpers, ARunLengthBitmapDeclaringMorePixelsThanItsRunsCanPaintIsRefusedAtOnce)
{
    // One kilobyte of runs ending in the end-of-bitmap code.
    std::vector<BYTE> stream(1024, 0);
    // Each pair paints 255 pixels of palette index 7. The loop stops short of the last two bytes,
    // which gives 511 pairs and 130305 pixels.
    for (size_t i = 0; i + 4 <= stream.size(); i += 2)
        stream[i] = 255, stream[i + 1] = 7;
    stream[stream.size() - 2] = 0, stream[stream.size() - 1] = 1;
    const struct
    {
        // The runs paint 130305 pixels. 362 x 362 is 131044, hardly more, and 2048 x 2048 is about
        // 32 times as many, yet both expand; 10000 x 10000 is over 700 times as many and is
        // refused.
        int w, h;
        bool expands;
    } cases[] = {{10000, 10000, false}, {2048, 2048, true}, {362, 362, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        const std::vector<BYTE> rle = RleBmpFile(8, BI_RLE8, stream, c.w, c.h);
        HGLOBAL h = ExpandRleDib(rle.data(), rle.size());
        EXPECT_EQ(h != nullptr, c.expands);
        if (h) GlobalFree(h);
        // The sizes that expand are done here; the refused one is also loaded from a file, which
        // must give no picture either.
        if (c.expands) continue;
        TempPath file(".bmp");
        FILE* f = std::fopen(file.path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(rle.data(), 1, rle.size(), f);
        std::fclose(f);
        int nType = 0, w = 0, hgt = 0;
        EXPECT_EQ(LoadGraphicFromFile(file.path.c_str(), nType, w, hgt, RGB(255, 255, 255), TRUE,
                                      TRUE, nullptr),
                  nullptr);
    }
}
