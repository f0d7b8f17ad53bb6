/*
 * Checks loading, saving and packed-DIB conversion of image files, mostly by writing a file into a
 * temporary folder and reading it back. The helpers come in pairs: MakeQuadrants draws a picture
 * whose colours QuadrantColor predicts, and DibPixel reads a pixel of the resulting DIB for the
 * comparison. GreyTiff assembles TIFFs byte by byte, so that sample layouts the library refuses
 * can be produced at will. The row-by-row PNG writer is measured against the library's own PNG
 * save, both by chunk order and by pixels.
 */
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/image/png_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
struct Rgb
{
    int r, g, b;
};

// A 6 x 4 picture of four flat quadrants, easy to check after lossy saving.
Rgb QuadrantColor(int x, int y)
{
    static const Rgb c[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // The right half adds 1 and the lower half adds 2, so (5, 0) is green, (0, 3) is blue and (5,
    // 3) is white.
    return c[(x >= 3 ? 1 : 0) + (y >= 2 ? 2 : 0)];
}

FIBITMAP* MakeQuadrants()
{
    FIBITMAP* dib = FreeImage_Allocate(6, 4, 24);
    for (int y = 0; y < 4; ++y)
    {
        // library scanlines run bottom-up
        BYTE* row = FreeImage_GetScanLine(dib, 3 - y);
        for (int x = 0; x < 6; ++x)
        {
            Rgb c = QuadrantColor(x, y);
            // The FI_RGBA constants give the byte position of each channel in the library's
            // pixels, which depends on the platform's colour order.
            row[x * 3 + FI_RGBA_RED] = (BYTE)c.r;
            row[x * 3 + FI_RGBA_GREEN] = (BYTE)c.g;
            row[x * 3 + FI_RGBA_BLUE] = (BYTE)c.b;
        }
    }
    return dib;
}

DWORD U32(const BYTE* p)
{
    // Only the top byte needs the cast: a byte of 128 or more shifted left by 24 would not fit a
    // signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24);
}

// The colour of pixel (x, y) from the top of a 24-bit packed DIB with file header.
Rgb DibPixel(const BYTE* file, int x, int y)
{
    const BYTE* ih = file + 14;
    // Width and height sit at offsets 4 and 8 of the info header. The height is taken as positive,
    // which means rows are stored bottom-up.
    int w = (int)U32(ih + 4), h = (int)U32(ih + 8);
    // Rows are padded to four bytes: 6 pixels take 18 bytes, and (18 + 3) & ~3 gives 20.
    int stride = (w * 3 + 3) & ~3;
    // The field at offset 10 of the file header counts from the start of the file, so the headers
    // need not be added again.
    const BYTE* px = file + U32(file + 10) + (size_t)stride * (h - 1 - y) + x * 3;
    // DIB pixels are stored blue, green, red.
    return {px[2], px[1], px[0]};
}

// Gives each test a started library and an empty place for its files. Tests name files through
// Path, so nothing is written outside the folder that TearDown removes.
class ImageFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ImageLibraryStartup();
        // Process number and test name together keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() /
              ("imgfile_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        fs::remove_all(dir);
        ImageLibraryShutdown();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

// Bits per sample and the TIFF planar configuration: 1 keeps the samples of a pixel together, 2
// puts them in separate planes.
struct TiffPage
{
    unsigned bits, planar;
};

// A little-endian TIFF of grey 9 x 5 pages stored uncompressed, each page's
// directory followed by its pixels. The second page follows the first in the
// chain of pages, or hangs off the first as its sub-image.
std::vector<BYTE> GreyTiff(const std::vector<TiffPage>& pages, bool secondIsSubImage)
{
    const unsigned w = 9, h = 5;
    // Little-endian mark, the number 42, and the offset of the first directory, which follows this
    // 8-byte header directly.
    std::vector<BYTE> out = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // Appends the low n bytes of v, lowest first.
    auto put = [&out](unsigned v, int n)
    {
        for (int i = 0; i < n; ++i)
            out.push_back((BYTE)(v >> (8 * i)));
    };
    for (size_t i = 0; i < pages.size(); ++i)
    {
        // Only the first page can carry a sub-image, and only if there is a second page to point
        // at.
        const bool sub = i == 0 && secondIsSubImage && pages.size() > 1;
        const unsigned n = sub ? 11 : 10;
        // The pixels follow the directory: a 2-byte entry count, 12 bytes per entry and a 4-byte
        // link. For the first page with 10 entries that is 8 + 2 + 120 + 4 = 134.
        const unsigned data = (unsigned)out.size() + 2 + 12 * n + 4;
        // Rows are packed to whole bytes: 9 pixels of 1 bit take 2 bytes, so 5 rows take 10. With
        // 4 bits they take 5 bytes a row and 25 in all.
        const unsigned bytes = (w * pages[i].bits + 7) / 8 * h;
        const unsigned next = data + bytes;
        // Each entry is tag, type and value, in the ascending tag order TIFF asks for. The
        // sub-image link has the highest tag and so comes last, where a count of 10 leaves it out.
        const unsigned entries[11][3] = {{256, 3, w},
                                         {257, 3, h},
                                         {258, 3, pages[i].bits},
                                         {259, 3, 1},
                                         {262, 3, 1},
                                         {273, 4, data},
                                         {277, 3, 1},
                                         {278, 3, h},
                                         {279, 4, bytes},
                                         {284, 3, pages[i].planar},
                                         {330, 13, next}};
        put(n, 2);
        for (unsigned e = 0; e < n; ++e)
            put(entries[e][0], 2), put(entries[e][1], 2), put(1, 4), put(entries[e][2], 4);
        // The link to the next directory is zero on the last page. It is also zero when the second
        // page is a sub-image, so that page is reached through tag 330 alone.
        put(i + 1 < pages.size() && !sub ? next : 0, 4);
        out.insert(out.end(), bytes, 0x5A);
    }
    return out;
}
} // namespace

TEST_F(ImageFileTest, FilesOfEveryFormatLoadAsDibsWithTheirSizeAndColours)
{
    struct Case
    {
        const char* name;
        int format;
        // The largest difference allowed per colour channel. JPEG is lossy even at quality 100;
        // the others must return the exact colours.
        int tolerance;
    } cases[] = {
        {"q.png", FIF_PNG, 0},  {"q.jpg", FIF_JPEG, 40}, {"q.gif", kImageFormatGif, 0},
        {"q.tif", FIF_TIFF, 0}, {"q.bmp", FIF_BMP, 0},
    };
    FIBITMAP* src = MakeQuadrants();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            SaveImageFile(c.format, src, Path(c.name).c_str(), c.format == FIF_JPEG ? 100 : 0));
        if (c.format == kImageFormatGif)
        {
            FIBITMAP* gif = LoadImageFile(kImageFormatGif, Path(c.name).c_str());
            ASSERT_NE(gif, nullptr);
            EXPECT_EQ(FreeImage_GetBPP(gif), 8u); // written quantized to a palette
            FreeImage_Unload(gif);
        }
        HGLOBAL h = LoadImageAsPackedDib(c.format, Path(c.name).c_str(), 24, TRUE);
        ASSERT_NE(h, nullptr) << GetImageLibraryMessage().GetString();
        const BYTE* p = (const BYTE*)GlobalLock(h);
        EXPECT_EQ(p[0], 'B');
        EXPECT_EQ(p[1], 'M');
        // The size field of the file header must cover the whole global block, headers included.
        EXPECT_EQ(U32(p + 2), GlobalSize(h));
        EXPECT_EQ(U32(p + 10), 14u + 40u);
        EXPECT_EQ(U32(p + 14 + 4), 6u);
        EXPECT_EQ(U32(p + 14 + 8), 4u);
        // The bit count sits at offset 14 of the info header, which itself starts at 14.
        EXPECT_EQ(p[14 + 14], 24);
        // corners of each quadrant, away from JPEG's block edges
        for (int y : {0, 3})
            for (int x : {0, 5})
            {
                Rgb want = QuadrantColor(x, y), got = DibPixel(p, x, y);
                EXPECT_NEAR(got.r, want.r, c.tolerance) << x << "," << y;
                EXPECT_NEAR(got.g, want.g, c.tolerance) << x << "," << y;
                EXPECT_NEAR(got.b, want.b, c.tolerance) << x << "," << y;
            }
        GlobalUnlock(h);
        GlobalFree(h);
    }
    FreeImage_Unload(src);
}

TEST_F(ImageFileTest, BitmapWithCoreHeaderLoads)
{
    // 2 x 2, 24 bits, 12-byte core header; bottom row first.
    const BYTE file[] = {'B', 'M', 42, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 2, 0, 1,
                         0, 24, 0,
                         // bottom row: blue, white
                         255, 0, 0, 255, 255, 255, 0, 0,
                         // top row: red, green
                         0, 0, 255, 0, 255, 0, 0, 0};
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(Path("core.bmp"), std::ios::binary).write((const char*)file, sizeof file);
    HGLOBAL h = LoadImageAsPackedDib(FIF_BMP, Path("core.bmp").c_str(), 24, TRUE);
    ASSERT_NE(h, nullptr) << GetImageLibraryMessage().GetString();
    const BYTE* p = (const BYTE*)GlobalLock(h);
    EXPECT_EQ(U32(p + 14), 40u); // handed on with an info header
    Rgb tl = DibPixel(p, 0, 0), tr = DibPixel(p, 1, 0), bl = DibPixel(p, 0, 1),
        br = DibPixel(p, 1, 1);
    EXPECT_EQ(tl.r, 255);
    EXPECT_EQ(tl.b, 0);
    EXPECT_EQ(tr.g, 255);
    EXPECT_EQ(tr.r, 0);
    EXPECT_EQ(bl.b, 255);
    EXPECT_EQ(bl.r, 0);
    // 765 is 3 x 255, so only white passes.
    EXPECT_EQ(br.r + br.g + br.b, 765);
    GlobalUnlock(h);
    GlobalFree(h);

    // The same DIB straight from memory, without file header.
    FIBITMAP* dib = PackedDibToFreeImage(file + 14, sizeof file - 14);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(dib), 2u);
    FreeImage_Unload(dib);
}

TEST_F(ImageFileTest, PackedDibRoundTripKeepsPaletteAndBits)
{
    FIBITMAP* pal = FreeImage_Allocate(5, 3, 8);
    RGBQUAD* q = FreeImage_GetPalette(pal);
    for (int i = 0; i < 256; ++i)
        q[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            FreeImage_GetScanLine(pal, y)[x] = (BYTE)(y * 5 + x);
    for (BOOL header : {FALSE, TRUE})
    {
        std::vector<BYTE> bytes = FreeImageToDibBytes(pal, header);
        // 256 palette entries of 4 bytes make 1024, and a row of 5 pixels is padded to 8. That
        // gives 1088 bytes without the file header and 1102 with it.
        ASSERT_EQ(bytes.size(), (header ? 14u : 0u) + 40 + 1024 + 8 * 3);
        // The same call takes both forms, with and without the file header.
        FIBITMAP* back = PackedDibToFreeImage(bytes.data(), bytes.size());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(FreeImage_GetBPP(back), 8u);
        EXPECT_EQ(std::memcmp(FreeImage_GetPalette(back), q, 1024), 0);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(std::memcmp(FreeImage_GetScanLine(back, y), FreeImage_GetScanLine(pal, y), 5),
                      0);
        FreeImage_Unload(back);
    }
    FreeImage_Unload(pal);
}

TEST_F(ImageFileTest, DamagedDataFailsWithAMessage)
{
    FIBITMAP* src = MakeQuadrants();
    // Without a file header the info header starts at offset 0: its size is at 0, the width at 4
    // and the bit count at 14. The damage below relies on these places.
    std::vector<BYTE> good = FreeImageToDibBytes(src, FALSE);
    FreeImage_Unload(src);

    struct Case
    {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated bits", std::vector<BYTE>(good.begin(), good.end() - 5)});
    std::vector<BYTE> huge = good;
    // Such a width would overflow a row size worked out in 32 bits.
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0x7F; // width 2^31 - 1
    cases.push_back({"huge width", huge});
    std::vector<BYTE> badHeader = good;
    // 13 is neither the 12-byte core header nor an info header of 40 bytes or more.
    badHeader[0] = 13;
    cases.push_back({"header size", badHeader});
    std::vector<BYTE> badBpp = good;
    badBpp[14] = 7;
    cases.push_back({"bit count", badBpp});
    // Ten bytes are too few even for the shortest header, which has 12.
    cases.push_back({"too short", std::vector<BYTE>(good.begin(), good.begin() + 10)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PackedDibToFreeImage(c.bytes.data(), c.bytes.size()), nullptr);
        EXPECT_FALSE(GetImageLibraryMessage().IsEmpty());
    }

    // A correct PNG signature with no chunks behind it, so the failure comes from reading the file
    // and not from recognising its format.
    std::ofstream(Path("junk.png"), std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
    EXPECT_EQ(LoadImageAsPackedDib(FIF_PNG, Path("junk.png").c_str(), 24, TRUE), nullptr);
    EXPECT_FALSE(GetImageLibraryMessage().IsEmpty());
    EXPECT_EQ(LoadImageAsPackedDib(FIF_PNG, Path("missing.png").c_str(), 24, TRUE), nullptr);
    EXPECT_EQ(LoadImageAsPackedDib(-1, Path("junk.png").c_str(), 24, TRUE), nullptr);
}

// The image library aborts the program on samples of fewer than 8 bits kept
// in separate planes; such files are refused with a message wherever the
// library would read them, and every other layout still loads.
TEST_F(ImageFileTest, TiffsWithNarrowSeparatePlanesAreRefusedAndOthersLoad)
{
    const TiffPage good{8, 1}, narrowSeparate{1, 2};
    struct Case
    {
        const char* what;
        std::vector<TiffPage> pages;
        bool subImage, loads;
    };
    // The second page in the last case is passed over because the first page has no EXIF
    // directory, which is what would make the planes check go on to it.
    const Case cases[] = {
        {"8 bits, one plane", {good}, false, true},
        {"8 bits, separate planes", {{8, 2}}, false, true},
        {"1 bit, one plane", {{1, 1}}, false, true},
        {"1 bit, separate planes", {narrowSeparate}, false, false},
        {"4 bits, separate planes", {{4, 2}}, false, false},
        {"sub-image with 1-bit separate planes", {good, narrowSeparate}, true, false},
        {"second page, never read", {good, narrowSeparate}, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<BYTE> bytes = GreyTiff(c.pages, c.subImage);
        std::ofstream(Path("t.tif"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
        // Four ways in: from memory and from a file, each with the format named and with -1, where
        // it is detected. The refusal has to hold on all of them.
        FIBITMAP* loaded[] = {LoadImageMemory(FIF_TIFF, bytes.data(), bytes.size()),
                              LoadImageMemory(-1, bytes.data(), bytes.size()),
                              LoadImageFile(FIF_TIFF, Path("t.tif").c_str()),
                              LoadImageFile(-1, Path("t.tif").c_str())};
        for (FIBITMAP* dib : loaded)
        {
            EXPECT_EQ(dib != nullptr, c.loads);
            if (!dib) continue;
            EXPECT_EQ(FreeImage_GetWidth(dib), 9u);
            FreeImage_Unload(dib);
        }
        if (c.loads) continue;
        EXPECT_NE(std::string((const char*)GetImageLibraryMessage()).find("separate planes"),
                  std::string::npos);
    }
}

TEST_F(ImageFileTest, GifNumberFollowsTheRegisteredPlugin)
{
    // The start-up registered the program's own GIF plug-in.
    const FREE_IMAGE_FORMAT registered = ImageFormatToLibrary(kImageFormatGif);
    EXPECT_NE(registered, FIF_GIF);
    EXPECT_NE(registered, FIF_UNKNOWN);
    EXPECT_EQ(ImageFormatToLibrary(FIF_PNG), FIF_PNG);
    // 40 merely has to differ from the registered number, to show that the value is passed
    // through.
    SetGifPluginFormat((FREE_IMAGE_FORMAT)40);
    EXPECT_EQ(ImageFormatToLibrary(kImageFormatGif), (FREE_IMAGE_FORMAT)40);
    // With no plug-in registered the number falls back to the library's built-in GIF format.
    SetGifPluginFormat(FIF_UNKNOWN);
    EXPECT_EQ(ImageFormatToLibrary(kImageFormatGif), FIF_GIF);
    // The setting outlives this test's body, so the number from start-up is put back.
    SetGifPluginFormat(registered);
}

TEST_F(ImageFileTest, PaletteTransparencyReportsTheLastTableEntrysColour)
{
    FIBITMAP* pal = FreeImage_Allocate(4, 4, 8);
    RGBQUAD* q = FreeImage_GetPalette(pal);
    q[0] = RGBQUAD{0, 0, 0, 0};
    q[1] = RGBQUAD{10, 20, 30, 0}; // blue 10, green 20, red 30
    // Entry 1 is fully transparent and is the last one, so its colour is the one to be reported.
    BYTE table[2] = {255, 0};
    FreeImage_SetTransparencyTable(pal, table, 2);
    ASSERT_TRUE(SaveImageFile(FIF_PNG, pal, Path("t.png").c_str()));
    FreeImage_Unload(pal);
    BOOL transparent = FALSE;
    COLORREF colour = 0;
    HGLOBAL h =
        LoadImageAsPackedDib(FIF_PNG, Path("t.png").c_str(), 0, TRUE, &transparent, &colour);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(transparent);
    // The palette entry was filled as blue 10, green 20, red 30, while RGB takes red first.
    EXPECT_EQ(colour, RGB(30, 20, 10));
    GlobalFree(h);
}

// The row writer's file holds the pixels it was given, as the library reads
// them back, in the chunks the library's PNG save writes: noise and smooth
// ramps pack differently, and an odd width makes rows that are not a
// multiple of four bytes.
TEST_F(ImageFileTest, APngWrittenRowByRowHoldsTheLibrarysChunksAndTheSamePixels)
{
    // 53 pixels take 159 bytes, one short of a multiple of four.
    const int w = 53, h = 41;
    FIBITMAP* dib = FreeImage_Allocate(w, h, 24);
    ASSERT_NE(dib, nullptr);
    // A fixed seed makes the noise the same on every run.
    unsigned seed = 7;
    for (int y = 0; y < h; ++y)
    {
        BYTE* row = FreeImage_GetScanLine(dib, h - 1 - y);
        for (int x = 0; x < w * 3; ++x)
        {
            seed = seed * 1103515245u + 12345u;
            // Noise in the top half, smooth ramps below.
            row[x] = y < h / 2 ? (BYTE)(seed >> 16) : (BYTE)(x + y * 3);
        }
    }
    ASSERT_TRUE(SaveImageFile(13, dib, Path("whole.png").c_str()));

    CPngRowWriter png;
    ASSERT_TRUE(png.Open(Path("rows.png").c_str(), w, h));
    // The writer takes rows from the top, so the bottom-up scanlines are passed in reverse.
    for (int y = 0; y < h; ++y)
        ASSERT_TRUE(png.WriteRow(FreeImage_GetScanLine(dib, h - 1 - y)));
    EXPECT_FALSE(png.WriteRow(FreeImage_GetScanLine(dib, 0))) << "past the last row";
    EXPECT_TRUE(png.Close());

    // The chunk types in file order, runs of one type counted once (the
    // number of IDAT chunks follows the packed size).
    auto chunks = [](const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        const std::string b(std::istreambuf_iterator<char>(in), {});
        std::string names;
        // Starts behind the 8-byte PNG signature and needs 8 bytes for a chunk's length and type.
        for (size_t at = 8; at + 8 <= b.size();)
        {
            const size_t n = (size_t)(BYTE)b[at] << 24 | (size_t)(BYTE)b[at + 1] << 16 |
                             (size_t)(BYTE)b[at + 2] << 8 | (BYTE)b[at + 3];
            const std::string type = b.substr(at + 4, 4);
            // Each name is stored with a space behind it, so the last one starts 5 characters
            // before the end. The size test keeps that subtraction from going below zero while
            // names is empty.
            if (names.size() < 4 || names.compare(names.size() - 5, 4, type) != 0)
                names += type + " ";
            // Besides its n data bytes a chunk has 4 bytes each for length, type and checksum.
            at += 12 + n;
        }
        return names;
    };
    EXPECT_EQ(chunks(Path("rows.png")), "IHDR pHYs IDAT IEND ");
    EXPECT_EQ(chunks(Path("rows.png")), chunks(Path("whole.png")));

    FIBITMAP* back = LoadImageFile(13, Path("rows.png").c_str());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(FreeImage_GetBPP(back), 24u);
    ASSERT_EQ((int)FreeImage_GetWidth(back), w);
    ASSERT_EQ((int)FreeImage_GetHeight(back), h);
    // 2835 dots per metre is 72 dots per inch, rounded: 72 / 0.0254 = 2834.6.
    EXPECT_EQ(FreeImage_GetDotsPerMeterX(back), 2835u);
    for (int y = 0; y < h; ++y)
        EXPECT_EQ(std::memcmp(FreeImage_GetScanLine(back, y), FreeImage_GetScanLine(dib, y),
                              (size_t)w * 3),
                  0)
            << "row " << y;
    FreeImage_Unload(back);
    FreeImage_Unload(dib);
}

TEST_F(ImageFileTest, APngRowWriterRefusesAMissingRowABadSizeAndAFolderItCannotWrite)
{
    // One row of 3 pixels at 3 bytes each.
    const BYTE row[9] = {};
    CPngRowWriter png;
    ASSERT_TRUE(png.Open(Path("short.png").c_str(), 3, 2));
    EXPECT_TRUE(png.WriteRow(row));
    // One of two rows was written. Close reports that and still ends the file, so the next
    // WriteRow fails too.
    EXPECT_FALSE(png.Close()) << "a row is missing";
    EXPECT_FALSE(png.WriteRow(row)) << "closed";
    EXPECT_FALSE(png.Open(Path("empty.png").c_str(), 0, 2));
    EXPECT_FALSE(png.Open((Path("no such folder") + "/a.png").c_str(), 3, 2));
    // The Open before this one failed, so there is no file to finish.
    EXPECT_FALSE(png.Close());
}
