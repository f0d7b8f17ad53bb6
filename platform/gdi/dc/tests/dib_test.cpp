/*
 * Passes bitmaps through the drawing layer and checks the pixels, rows and colour tables that come
 * back. MakeDib lays a header, an empty colour table and zeroed rows in one buffer, and the tests
 * work out the same offsets to fill and compare the rows. Creation and GetDIBits are tried as a
 * round trip, drawing calls by reading pixels back. Headers the layer does not take must yield
 * null or zero. The blit tests copy from memory contexts and use no DIB buffers.
 */
#include "platform/gdi/tests/gdi_test_util.h"

#include <cstring>

// A packed DIB: header, colour table and rows in one buffer.
struct PackedDib
{
    // Info() and Bits() hand out pointers into this buffer, so a resize can leave earlier ones
    // dangling; fetch them again afterwards.
    std::vector<BYTE> bytes;
    BITMAPINFO* Info() { return (BITMAPINFO*)bytes.data(); }
    BYTE* Bits(size_t offset) { return bytes.data() + offset; }
};

// A negative h asks for top-down rows: the header keeps the sign, while the buffer is sized by the
// absolute value. The zero fill leaves biCompression at BI_RGB.
static PackedDib MakeDib(int w, int h, int bpp, int colors)
{
    PackedDib d;
    size_t stride = DibRowBytes(w, bpp);
    size_t off = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    d.bytes.assign(off + stride * std::abs(h), 0);
    BITMAPINFOHEADER& bh = d.Info()->bmiHeader;
    bh.biSize = sizeof(BITMAPINFOHEADER);
    bh.biWidth = w;
    bh.biHeight = h;
    bh.biPlanes = 1;
    bh.biBitCount = (WORD)bpp;
    // Zero stands for a full table of 2^bpp entries: at eight bits 256 colours are stored as 0,
    // but 16 as 16.
    bh.biClrUsed = colors == (1 << bpp) ? 0 : colors;
    return d;
}

TEST(Dib, TwentyFourBitRoundTripsThroughASurface)
{
    // Thirteen pixels take 39 bytes, padded to 40. The spare byte is zero in both buffers, and the
    // memcmp over stride * h compares it too.
    const int w = 13, h = 7;
    PackedDib in = MakeDib(w, h, 24, 0);
    size_t off = sizeof(BITMAPINFOHEADER), stride = DibRowBytes(w, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            BYTE* p = in.Bits(off) + y * stride + x * 3;
            // Blue follows x, green y and red their product, so swapped channels or flipped rows
            // would show. The largest values are 228, 222 and 217, so no byte wraps.
            p[0] = (BYTE)(x * 19), p[1] = (BYTE)(y * 37), p[2] = (BYTE)(x * y * 3 + 1);
        }
    CDC screen;
    screen.CreateIC("DISPLAY");
    HBITMAP bm = CreateDIBitmap(screen, &in.Info()->bmiHeader, CBM_INIT, in.Bits(off), in.Info(),
                                DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    PackedDib out = MakeDib(w, h, 24, 0);
    EXPECT_EQ(GetDIBits(screen, bm, 0, h, out.Bits(off), out.Info(), DIB_RGB_COLORS), h);
    EXPECT_EQ(std::memcmp(in.Bits(off), out.Bits(off), stride * h), 0);

    // Bottom-up rows: the DIB's first row is the picture's bottom row.
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap wrap;
    wrap.Attach(bm);
    mem.SelectObject(&wrap);
    BYTE* first = in.Bits(off);
    EXPECT_EQ(mem.GetPixel(0, h - 1), RGB(first[2], first[1], first[0]));
}

TEST(Dib, EightBitPaletteRoundTripsUnchanged)
{
    const int w = 9, h = 5, colors = 16;
    // With 16 entries the rows start 64 bytes past the header. The pixel formula below takes the
    // remainder by 16 to stay inside the table: x 8, y 4 gives 20, stored as 4.
    PackedDib in = MakeDib(w, -h, 8, colors);
    for (int i = 0; i < colors; ++i)
        in.Info()->bmiColors[i] = {(BYTE)(i * 16), (BYTE)(255 - i * 9), (BYTE)(i * 3 + 7), 0};
    size_t off = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD), stride = DibRowBytes(w, 8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            in.Bits(off)[y * stride + x] = (BYTE)((x + y * 3) % colors);
    CDC screen;
    screen.CreateIC("DISPLAY");
    HBITMAP bm = CreateDIBitmap(screen, &in.Info()->bmiHeader, CBM_INIT, in.Bits(off), in.Info(),
                                DIB_RGB_COLORS);
    ASSERT_NE(bm, nullptr);
    // Leaves room for 256 entries, as an eight-bit read may fill a full table. The rows therefore
    // start 1024 bytes past the header, not at off.
    PackedDib out = MakeDib(w, -h, 8, 256);
    ASSERT_EQ(GetDIBits(screen, bm, 0, h, out.Bits(sizeof(BITMAPINFOHEADER) + 256 * 4), out.Info(),
                        DIB_RGB_COLORS),
              h);
    EXPECT_EQ(out.Info()->bmiHeader.biClrUsed, (DWORD)colors);
    EXPECT_EQ(std::memcmp(out.Info()->bmiColors, in.Info()->bmiColors, colors * sizeof(RGBQUAD)),
              0);
    EXPECT_EQ(std::memcmp(in.Bits(off), out.Bits(sizeof(BITMAPINFOHEADER) + 256 * 4), stride * h),
              0);
    DeleteObject(bm);
}

TEST(Dib, CoreHeaderFourBitDibReads)
{
    // A core header is 12 bytes, with three-byte table entries and no count of colours used, so
    // all 16 must be present: the rows start at 12 + 48 = 60.
    std::vector<BYTE> buf(sizeof(BITMAPCOREHEADER) + 16 * 3 + DibRowBytes(4, 4) * 2, 0);
    auto* ch = (BITMAPCOREHEADER*)buf.data();
    *ch = {sizeof(BITMAPCOREHEADER), 4, 2, 1, 4};
    auto* pal = (RGBTRIPLE*)(buf.data() + sizeof(BITMAPCOREHEADER));
    pal[1] = {0, 0, 255}; // red
    pal[2] = {255, 0, 0}; // blue
    BYTE* bits = buf.data() + sizeof(BITMAPCOREHEADER) + 16 * 3;
    bits[0] = 0x12; // bottom row: red, blue, then black
    bits[4] = 0x21; // top row: blue, red
    Canvas c(10, 10);
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 4, 2, 0, 0, 0, 2, bits, (BITMAPINFO*)buf.data(),
                                     DIB_RGB_COLORS),
              2);
    EXPECT_EQ(c.At(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(c.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(c.At(2, 0), RGB(0, 0, 0));
    EXPECT_EQ(c.At(5, 5), RGB(255, 255, 255));

    // StretchDIBits doubles it.
    EXPECT_EQ(c.dc.StretchDIBits(0, 4, 8, 4, 0, 0, 4, 2, bits, (BITMAPINFO*)buf.data(),
                                 DIB_RGB_COLORS, SRCCOPY),
              2);
    // The call returned the 2 source rows, not the 4 drawn. The bottom source row now covers y 6
    // and 7.
    EXPECT_EQ(c.At(0, 7), RGB(255, 0, 0));
    EXPECT_EQ(c.At(1, 6), RGB(255, 0, 0));
    EXPECT_EQ(c.At(2, 7), RGB(0, 0, 255));
}

TEST(Dib, BadHeadersAreRefused)
{
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 7, BI_RGB, 0, 0, 0, 0, 0};
    BYTE bits[64] = {};
    Canvas c(10, 10);
    EXPECT_EQ(c.dc.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
    // The depth is valid now, but the run-length stream comes with an image size of zero, so
    // nothing bounds it.
    bi.bmiHeader.biBitCount = 8;
    bi.bmiHeader.biCompression = BI_RLE8;
    EXPECT_EQ(c.dc.StretchDIBits(0, 0, 4, 4, 0, 0, 4, 4, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
    // A size of 20 matches neither the 12-byte core header nor the 40-byte info header.
    bi.bmiHeader = {20, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateDIBitmap(nullptr, &bi.bmiHeader, CBM_INIT, bits, &bi, DIB_RGB_COLORS), nullptr);
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), -4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateDIBitmap(nullptr, &bi.bmiHeader, CBM_INIT, bits, &bi, DIB_RGB_COLORS), nullptr);
}

// A table of 16-bit palette indices takes less room than colours; the layer
// reads no palette indices, so both header kinds refuse them rather than
// read the smaller table as colours (past the block).
TEST(Dib, PaletteIndexTablesAreRefusedForBothHeaderKinds)
{
    // 4 x 2, 4 bits, a 12-byte core header, 16 two-byte indices, the rows
    std::vector<BYTE> core = FromHex("0c0000000400020001000400c7ec11365b80a5caef14395e83a8cdf2"
                                     "173c6186abd0f51a3f6489aed3f81d42678cb1d6fb20456a");
    ASSERT_EQ(core.size(), 12u + 16 * 2 + 2 * 4);
    PackedDib info = MakeDib(4, 2, 4, 16);
    // Leaves 40 + 32 + 8 = 80 bytes. Header and table read as colours would need 104 here, and 12
    // + 48 = 60 in the 52-byte core block.
    info.bytes.resize(sizeof(BITMAPINFOHEADER) + 16 * 2 + 2 * 4);
    for (std::vector<BYTE>* dib : {&core, &info.bytes})
    {
        const BITMAPINFO* bmi = (const BITMAPINFO*)dib->data();
        const BYTE* bits = dib->data() + dib->size() - 8;
        Canvas c(10, 10);
        EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 0, 4, 2, 0, 0, 0, 2, bits, bmi, DIB_PAL_COLORS), 0);
        EXPECT_EQ(c.dc.StretchDIBits(0, 0, 8, 4, 0, 0, 4, 2, bits, bmi, DIB_PAL_COLORS, SRCCOPY),
                  0);
        EXPECT_EQ(CreateDIBitmap(c.dc, &bmi->bmiHeader, CBM_INIT, bits, bmi, DIB_PAL_COLORS),
                  nullptr);
        EXPECT_EQ(c.At(1, 1), RGB(255, 255, 255));
    }
}

TEST(Blit, RasterOperationsAndMonochromeMasks)
{
    Canvas c(40, 10, RGB(0x55, 0xAA, 0xF0));
    CDC mem;
    mem.CreateCompatibleDC(&c.dc);
    CBitmap bm;
    bm.CreateCompatibleBitmap(&c.dc, 4, 4);
    mem.SelectObject(&bm);
    CRect r(0, 0, 4, 4);
    CBrush src(RGB(0x0F, 0x33, 0xFF));
    mem.FillRect(&r, &src);
    // These bits make the operations tell apart: AND gives 05 22 F0, OR 5F BB FF and XOR 5A 99 0F.
    COLORREF d = RGB(0x55, 0xAA, 0xF0), s = RGB(0x0F, 0x33, 0xFF);
    struct Case
    {
        DWORD rop;
        COLORREF expect;
    } cases[] = {{SRCCOPY, s},
                 {SRCAND, s & d},
                 {SRCPAINT, s | d},
                 {SRCINVERT, s ^ d},
                 {NOTSRCCOPY, ~s & 0xFFFFFF},
                 {DSTINVERT, ~d & 0xFFFFFF},
                 {BLACKNESS, 0},
                 {WHITENESS, 0xFFFFFF}};
    // Each case gets its own patch, because operations that read the destination need its first
    // colour. Eight steps of 5 use up the 40 pixels.
    int x = 0;
    for (const Case& k : cases)
    {
        ASSERT_TRUE(c.dc.BitBlt(x, 0, 4, 4, &mem, 0, 0, k.rop));
        EXPECT_EQ(c.At(x + 1, 1), k.expect) << std::hex << k.rop;
        x += 5;
    }

    // Colour to monochrome: the source's background colour becomes white.
    CDC maskDC;
    maskDC.CreateCompatibleDC(&c.dc);
    CBitmap mask;
    mask.CreateBitmap(4, 4, 1, 1, nullptr);
    maskDC.SelectObject(&mask);
    mem.SetPixel(2, 2, RGB(255, 0, 255));
    // The source context's background colour decides, not the mask's. Pixels are matched by colour
    // and not by brightness, so s at (1, 1) turns black.
    mem.SetBkColor(RGB(255, 0, 255));
    maskDC.BitBlt(0, 0, 4, 4, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(maskDC.GetPixel(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(maskDC.GetPixel(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(maskDC.GetDeviceCaps(BITSPIXEL), 1);

    // Transparent blit by key colour leaves the key pixels alone.
    Canvas t(10, 10);
    t.dc.TransparentBlt(0, 0, 4, 4, &mem, 0, 0, 4, 4, RGB(255, 0, 255));
    EXPECT_EQ(t.At(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(t.At(1, 1), s);
    // Stretching doubles pixels: source rows 1 and 2 become rows 4-5 and 6-7.
    t.dc.StretchBlt(0, 4, 8, 4, &mem, 0, 1, 4, 2, SRCCOPY);
    // Source column 2 likewise becomes x 4-5, so the magenta pixel fills (4, 6) to (5, 7).
    EXPECT_EQ(t.At(4, 5), s);
    EXPECT_EQ(t.At(4, 6), RGB(255, 0, 255));
    EXPECT_EQ(t.At(5, 7), RGB(255, 0, 255));
    EXPECT_EQ(t.At(3, 6), s);
}

TEST(Dib, TopDownDibSectionSharesItsBitsWithDrawing)
{
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(bits, nullptr);
    ((uint32_t*)bits)[8 + 3] = 0x00123456; // row 1, column 3: blue 0x56, green 0x34, red 0x12
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.Attach(h);
    mem.SelectObject(&bm);
    EXPECT_EQ(mem.GetPixel(3, 1), RGB(0x12, 0x34, 0x56));
    mem.SetPixel(0, 0, RGB(1, 2, 3));
    // Drawing may still be pending, so it is flushed before the memory is read directly.
    mem.Flush();
    // The top byte of a 32-bit BI_RGB pixel carries no colour and is masked out.
    EXPECT_EQ(((uint32_t*)bits)[0] & 0xFFFFFF, 0x010203u);
    bi.bmiHeader.biHeight = 4;
    EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(Blit, HalftoneStretchAveragesWhereColorOnColorPicksPixels)
{
    // A 1-pixel checkerboard shrunk to half its size.
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateBitmap(8, 8, 1, 32, nullptr);
    mem.SelectObject(&bm);
    // Every aligned 2 x 2 block holds two black and two white pixels, so averaging gives 127.5,
    // while picking gives pure black or white.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mem.SetPixel(x, y, (x + y) % 2 ? RGB(255, 255, 255) : RGB(0, 0, 0));
    Canvas c(20, 10);
    c.dc.SetStretchBltMode(COLORONCOLOR);
    c.dc.StretchBlt(0, 0, 4, 4, &mem, 0, 0, 8, 8, SRCCOPY);
    COLORREF picked = c.At(1, 1);
    EXPECT_TRUE(picked == RGB(0, 0, 0) || picked == RGB(255, 255, 255));
    c.dc.SetStretchBltMode(HALFTONE);
    c.dc.StretchBlt(10, 0, 4, 4, &mem, 0, 0, 8, 8, SRCCOPY);
    EXPECT_NEAR(GetRValue(c.At(11, 1)), 128, 12);
    EXPECT_NEAR(GetGValue(c.At(12, 2)), 128, 12);
    // Outside the destination nothing changed.
    EXPECT_EQ(c.At(14, 1), RGB(255, 255, 255));
    EXPECT_EQ(c.At(11, 4), RGB(255, 255, 255));
}
