/*
 * Builds small GIFs in memory with giflib and checks what the image library's loaders and savers
 * make of them. MakeGif writes pixels whose values follow from the row number, so a test can say
 * what a screen position must hold, and At reads that position back from a bottom-up bitmap. The
 * fixture starts and shuts down the library around each test, because the GIF format number is
 * resolved through that start-up. Failures are judged by a null or false result, mostly together
 * with the text of the library message.
 */
#include "platform/gdi/image/gif_codec.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Write callback for giflib. It reports the whole length as written, since giflib takes a smaller
// count for a write error.
int AppendBytes(GifFileType* gif, const GifByteType* buf, int len)
{
    // UserData is the first argument given to EGifOpen, here the address of MakeGif's output
    // vector.
    auto* out = static_cast<std::vector<BYTE>*>(gif->UserData);
    out->insert(out->end(), buf, buf + len);
    return len;
}

// The tests fill this by position, so the member order matters: {10, 20, 50, 50, 1, false} covers
// columns 10 to 59 and rows 20 to 69 with the pixel values 1 and 2.
struct Frame
{
    int left, top, width, height;
    BYTE fill;
    bool interlace;
};

// A GIF written with giflib directly: a 4-colour global map, background
// index 3, an optional graphic control extension per frame, and frames
// whose pixel in row r is fill + (r % 2) (interlaced frames written in the
// order their passes store).
std::vector<BYTE> MakeGif(int screenW, int screenH, const std::vector<Frame>& frames,
                          int transparent = -1)
{
    std::vector<BYTE> out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendBytes, &err);
    EXPECT_NE(gif, nullptr);
    // Version 89a is asked for because graphic control extensions do not exist in 87a.
    EGifSetGifVersion(gif, true);
    GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, colors);
    EXPECT_EQ(EGifPutScreenDesc(gif, screenW, screenH, 8, 3, map), GIF_OK);
    for (const Frame& f : frames)
    {
        if (transparent >= 0)
        {
            // Flag 1 says that the last byte is a transparent index; the two bytes between them
            // are the delay.
            const GifByteType gce[4] = {1, 0, 0, (GifByteType)transparent};
            EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce), GIF_OK);
        }
        EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr),
                  GIF_OK);
        std::vector<int> order;
        if (f.interlace)
        {
            // With 50 rows the four passes store rows 0, 8 .. 48, then 4, 12 .. 44, then 2, 6 ..
            // 46, then the odd rows: 7 + 6 + 12 + 25 = 50.
            const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int r = start[pass]; r < f.height; r += step[pass])
                    order.push_back(r);
        }
        else
            for (int r = 0; r < f.height; ++r)
                order.push_back(r);
        for (int r : order)
        {
            // r is the row's place in the picture, not in the file, so an interlaced and a plain
            // frame decode to the same pixels.
            std::vector<GifPixelType> row(f.width, (GifPixelType)(f.fill + r % 2));
            EXPECT_EQ(EGifPutLine(gif, row.data(), f.width), GIF_OK);
        }
    }
    // Closing writes the trailer byte, so out is complete only from here on.
    EGifCloseFile(gif, &err);
    // giflib took its own copy of the map for the screen, so this one still has to be freed here.
    GifFreeMapObject(map);
    return out;
}

// The pixel index at screen row y (top-down), column x.
BYTE At(FIBITMAP* dib, int x, int y)
{
    // Scanlines run bottom-up: row 20 of a 100-row image is scanline 100 - 1 - 20 = 79.
    return FreeImage_GetScanLine(dib, FreeImage_GetHeight(dib) - 1 - y)[x];
}

class GifCodecTest : public testing::Test
{
protected:
    void SetUp() override { ImageLibraryStartup(); }
    void TearDown() override { ImageLibraryShutdown(); }
};
} // namespace

TEST_F(GifCodecTest, DetectedGifsGoToThePluginWhichHoldsFormat25)
{
    FREE_IMAGE_FORMAT fif = ImageFormatToLibrary(kImageFormatGif);
    EXPECT_NE(fif, FIF_GIF);
    EXPECT_STREQ(FreeImage_GetFormatFromFIF(fif), "GIF");
    EXPECT_STREQ(FreeImage_GetFIFMimeType(fif), "image/gif");
    EXPECT_TRUE(FreeImage_FIFSupportsExportBPP(fif, 8));
    EXPECT_FALSE(FreeImage_FIFSupportsExportBPP(fif, 24));
    // A frame placed in a larger screen: only this plug-in answers with the
    // whole screen, so detection went to it.
    std::vector<BYTE> bytes = MakeGif(100, 100, {{10, 20, 50, 50, 1, false}});
    FIBITMAP* dib = LoadImageMemory(-1, bytes.data(), bytes.size());
    ASSERT_NE(dib, nullptr) << GetImageLibraryMessage().GetString();
    EXPECT_EQ(FreeImage_GetWidth(dib), 100u);
    EXPECT_EQ(FreeImage_GetHeight(dib), 100u);
    FreeImage_Unload(dib);
}

TEST_F(GifCodecTest, FirstFrameLandsAtItsPlaceOnTheBackground)
{
    // The cases share the checks below, so neither interlacing nor a second frame may change the
    // loaded picture.
    const struct
    {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"one frame", {{10, 20, 50, 50, 1, false}}},
        {"interlaced", {{10, 20, 50, 50, 1, true}}},
        {"animated: the second frame is not loaded",
         {{10, 20, 50, 50, 1, false}, {0, 0, 100, 100, 0, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = MakeGif(100, 100, c.frames);
        FIBITMAP* dib = LoadImageMemory(kImageFormatGif, bytes.data(), bytes.size());
        ASSERT_NE(dib, nullptr) << GetImageLibraryMessage().GetString();
        ASSERT_EQ(FreeImage_GetBPP(dib), 8u);
        // The checks step one pixel over each edge of the frame, where background index 3 must
        // show.
        EXPECT_EQ(At(dib, 9, 20), 3) << "left of the frame: background";
        EXPECT_EQ(At(dib, 10, 19), 3) << "above the frame: background";
        EXPECT_EQ(At(dib, 10, 20), 1);
        // Screen row 21 is frame row 1, an odd one, so it holds 1 + 1 = 2.
        EXPECT_EQ(At(dib, 59, 21), 2);
        EXPECT_EQ(At(dib, 59, 69), 2);
        EXPECT_EQ(At(dib, 60, 69), 3);
        EXPECT_EQ(At(dib, 59, 70), 3);
        EXPECT_EQ(FreeImage_GetPalette(dib)[1].rgbRed, 255);
        // MakeGif wrote no graphic control extension here, so nothing is transparent.
        EXPECT_EQ(FreeImage_GetTransparencyCount(dib), 0u);
        FreeImage_Unload(dib);
    }
}

TEST_F(GifCodecTest, TransparentIndexGivesATableEndingInZero)
{
    std::vector<BYTE> bytes = MakeGif(8, 8, {{0, 0, 8, 8, 0, false}}, 5);
    FIBITMAP* dib = LoadImageMemory(kImageFormatGif, bytes.data(), bytes.size());
    ASSERT_NE(dib, nullptr);
    // The table runs up to the transparent index itself: index 5 gives 5 + 1 = 6 entries, although
    // the colour map has only 4.
    ASSERT_EQ(FreeImage_GetTransparencyCount(dib), 6u);
    const BYTE* table = FreeImage_GetTransparencyTable(dib);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(table[i], 255);
    EXPECT_EQ(table[5], 0);
    FreeImage_Unload(dib);
}

TEST_F(GifCodecTest, BadFilesGiveNoImageAndAMessage)
{
    std::vector<BYTE> good = MakeGif(100, 100, {{10, 20, 50, 50, 1, false}});
    std::vector<BYTE> truncated(good.begin(), good.begin() + good.size() / 2);
    // The frame reaches past the screen's right edge.
    std::vector<BYTE> outside = MakeGif(100, 100, {{10, 20, 50, 50, 1, false}});
    // Bytes 6 and 7 hold the screen width, low byte first. The frame needs 10 + 50 = 60 columns,
    // so 40 is too few.
    outside[6] = 40; // screen width 40
    // A 1 x 1 screen without a colour map, followed at once by the trailer byte 0x3B.
    std::vector<BYTE> noImage = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
    const struct
    {
        const char* name;
        const std::vector<BYTE>* bytes;
        // Null where only the missing image is checked, not the wording.
        const char* message;
    } cases[] = {
        {"truncated", &truncated, "io error or invalid gif format"},
        {"frame outside the screen", &outside, "invalid gif dimensions"},
        {"no image", &noImage, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadImageMemory(kImageFormatGif, c.bytes->data(), c.bytes->size()), nullptr);
        if (c.message)
        {
            EXPECT_NE(std::string(GetImageLibraryMessage().GetString()).find(c.message),
                      std::string::npos)
                << GetImageLibraryMessage().GetString();
        }
    }
}

TEST_F(GifCodecTest, SavesEightBitImagesAs89aAndLoadsThemBackEqual)
{
    const FREE_IMAGE_FORMAT fif = ImageFormatToLibrary(kImageFormatGif);
    // Seven columns leave a padding byte in each 8-byte scanline, which the comparison after
    // loading has to leave out.
    FIBITMAP* src = FreeImage_Allocate(7, 5, 8);
    RGBQUAD* pal = FreeImage_GetPalette(src);
    for (int i = 0; i < 256; ++i)
        pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = (BYTE)(255 - i);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            FreeImage_GetScanLine(src, y)[x] = (BYTE)(x * 10 + y);
    // The closing zero makes index 2 the transparent colour. The saver expects the last entry to
    // be the transparent one, as the refused case with 255 at the end shows.
    BYTE table[3] = {255, 255, 0};
    FreeImage_SetTransparencyTable(src, table, 3);

    FIMEMORY* mem = FreeImage_OpenMemory();
    ASSERT_TRUE(FreeImage_SaveToMemory(fif, src, mem));
    BYTE* data = nullptr;
    DWORD size = 0;
    // data points into the stream's own buffer, so the stream stays open until the image has been
    // loaded from it.
    FreeImage_AcquireMemory(mem, &data, &size);
    ASSERT_GE(size, 6u);
    EXPECT_EQ(std::memcmp(data, "GIF89a", 6), 0);
    FIBITMAP* back = LoadImageMemory(kImageFormatGif, data, size);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(back), 7u);
    EXPECT_EQ(FreeImage_GetHeight(back), 5u);
    EXPECT_EQ(FreeImage_GetTransparencyCount(back), 3u);
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(std::memcmp(FreeImage_GetScanLine(back, y), FreeImage_GetScanLine(src, y), 7), 0);
    EXPECT_EQ(std::memcmp(FreeImage_GetPalette(back), pal, 256 * sizeof(RGBQUAD)), 0);
    FreeImage_Unload(back);
    FreeImage_CloseMemory(mem);

    const struct
    {
        const char* name;
        int bpp;
        BYTE last;
        const char* message;
    } bad[] = {
        {"24 bits", 24, 0, "Only 8 bit images are supported"},
        {"last table entry opaque", 8, 255, "invalid transparent color in dib"},
    };
    for (const auto& c : bad)
    {
        SCOPED_TRACE(c.name);
        FIBITMAP* img = FreeImage_Allocate(4, 4, c.bpp);
        if (c.bpp == 8)
        {
            BYTE t[2] = {255, c.last};
            FreeImage_SetTransparencyTable(img, t, 2);
        }
        FIMEMORY* m = FreeImage_OpenMemory();
        // A message left by an earlier case must not satisfy the check of this one.
        ClearImageLibraryMessage();
        EXPECT_FALSE(FreeImage_SaveToMemory(fif, img, m));
        EXPECT_NE(std::string(GetImageLibraryMessage().GetString()).find(c.message),
                  std::string::npos)
            << GetImageLibraryMessage().GetString();
        FreeImage_CloseMemory(m);
        FreeImage_Unload(img);
    }
    FreeImage_Unload(src);
}
