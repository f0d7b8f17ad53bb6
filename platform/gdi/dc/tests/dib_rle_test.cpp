// Run-length-encoded DIB bits: the decoder against the rows they stand for,
// streams that break their bounds, and the device-context calls that draw
// them.
#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/gdi/dc/dib_rle.h"

#include <cstring>

namespace
{
std::vector<BYTE> Expand(const std::vector<BYTE>& stream, DWORD compression, int bpp, int w, int h)
{
    std::vector<BYTE> rows;
    EXPECT_TRUE(ExpandRleBits(stream.data(), stream.size(), compression, bpp, w, h, rows));
    return rows;
}
} // namespace

TEST(DibRle, EightAndFourBitStreamsGiveTheirPlainRows)
{
    // 5 x 3, rows bottom first. Eight bits: a run and a padded literal, a
    // delta then a run, a run to the row's end, end of bitmap.
    const std::vector<BYTE> rle8 = {2, 1, 0, 3, 5, 2, 3, 0, 0, 0, 0, 2,
                                    2, 0, 2, 4, 0, 0, 5, 7, 0, 1, 9, 9};
    const std::vector<BYTE> rows8 = {1, 1, 5, 2, 3, 0, 0, 0, 0, 0, 4, 4,
                                     0, 0, 0, 0, 7, 7, 7, 7, 7, 0, 0, 0};
    EXPECT_EQ(Expand(rle8, BI_RLE8, 8, 5, 3), rows8);
    // Four bits: an alternating run, a literal of three, a delta and a run.
    const std::vector<BYTE> rle4 = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0,
                                    0, 0,    2, 1, 0, 3, 0x66, 0,    1};
    const std::vector<BYTE> rows4 = {0x12, 0x12, 0x10, 0, 0x34, 0x50, 0, 0, 0x06, 0x66, 0, 0};
    EXPECT_EQ(Expand(rle4, BI_RLE4, 4, 5, 3), rows4);
    std::vector<BYTE> rows;
    EXPECT_FALSE(ExpandRleBits(rle8.data(), rle8.size(), BI_RLE8, 4, 5, 3, rows));
    EXPECT_FALSE(ExpandRleBits(rle8.data(), rle8.size(), BI_RGB, 8, 5, 3, rows));
    EXPECT_FALSE(ExpandRleBits(rle8.data(), rle8.size(), BI_RLE8, 8, 0, 3, rows));
}

TEST(DibRle, BrokenStreamsKeepWhatLiesInsideTheBitmap)
{
    const struct
    {
        const char* what;
        std::vector<BYTE> stream;
        std::vector<BYTE> rows; // 4 x 3, eight bits
    } cases[] = {
        {"a run past the row's end", {6, 9, 0, 0, 1, 3}, {9, 9, 9, 9, 3, 0, 0, 0, 0, 0, 0, 0}},
        {"a literal past the row's end",
         {0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 1, 8},
         {1, 2, 3, 4, 8, 0, 0, 0, 0, 0, 0, 0}},
        {"a delta past the image",
         {4, 1, 0, 0, 4, 2, 0, 2, 0, 5, 4, 3},
         {1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}},
        {"line ends past the image", {0, 0, 0, 0, 0, 0, 0, 0, 4, 6}, std::vector<BYTE>(12, 0)},
        {"a stream ending inside a code", {4, 1, 0, 0, 4}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a delta cut short", {2, 1, 0, 2, 1}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a literal longer than the stream",
         {1, 5, 0, 9, 1, 2},
         {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        // The stream in a block of its own size: a read past it shows under
        // the address sanitizer.
        std::unique_ptr<BYTE[]> block(new BYTE[c.stream.size()]);
        std::memcpy(block.get(), c.stream.data(), c.stream.size());
        std::vector<BYTE> rows;
        EXPECT_TRUE(ExpandRleBits(block.get(), c.stream.size(), BI_RLE8, 8, 4, 3, rows)) << c.what;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST(DibRle, DeviceContextsDrawTheStreamNoFurtherThanItsImageSize)
{
    // 4 x 2, eight bits, palette 0 white, 1 red, 2 blue.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 3 * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER bh{sizeof(BITMAPINFOHEADER), 4, 2, 1, 8, BI_RLE8, 0, 0, 0, 3, 0};
    const RGBQUAD pal[3] = {{255, 255, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
    const std::vector<BYTE> stream = {4, 1, 0, 0, 4, 2, 0, 1};
    bh.biSizeImage = 4; // only the bottom row
    std::memcpy(info.data(), &bh, sizeof bh);
    std::memcpy(info.data() + sizeof bh, pal, sizeof pal);
    const BITMAPINFO* bmi = (const BITMAPINFO*)info.data();
    Canvas c(10, 10, RGB(0, 255, 0));
    EXPECT_EQ(
        c.dc.StretchDIBits(0, 0, 8, 4, 0, 0, 4, 2, stream.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(c.At(1, 3), RGB(255, 0, 0)) << "the bottom row";
    EXPECT_EQ(c.At(1, 0), RGB(255, 255, 255)) << "the top row lies past the image size";
    ((BITMAPINFO*)info.data())->bmiHeader.biSizeImage = (DWORD)stream.size();
    EXPECT_EQ(c.dc.SetDIBitsToDevice(0, 5, 4, 2, 0, 0, 0, 2, stream.data(), bmi, DIB_RGB_COLORS),
              2);
    EXPECT_EQ(c.At(0, 5), RGB(0, 0, 255));
    EXPECT_EQ(c.At(3, 6), RGB(255, 0, 0));
    // Without an image size, or top-down, the stream is refused.
    ((BITMAPINFO*)info.data())->bmiHeader.biSizeImage = 0;
    EXPECT_EQ(
        c.dc.StretchDIBits(0, 0, 4, 2, 0, 0, 4, 2, stream.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 0);
    ((BITMAPINFO*)info.data())->bmiHeader.biSizeImage = (DWORD)stream.size();
    ((BITMAPINFO*)info.data())->bmiHeader.biHeight = -2;
    EXPECT_EQ(
        c.dc.StretchDIBits(0, 0, 4, 2, 0, 0, 4, 2, stream.data(), bmi, DIB_RGB_COLORS, SRCCOPY), 0);
}
