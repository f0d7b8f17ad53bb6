// Picture files and blocks: type detection, the WMF check with its log
// line, raster preparation on import, ARGB pictures, metafile conversions,
// picture sizes of honest and lying blocks, and picture figures entering a
// document's graphics store.
#include "editor/geometry/diag_trace.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/picture_figure.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/tests/picture_test_util.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/image/image_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr COLORREF kPictureWhite = RGB(255, 255, 255);
constexpr COLORREF kPictureBlack = RGB(0, 0, 0);

// The service hook filled in by the fixture is a plain function without a context argument, so the
// current document has to be reachable through this global. It is non-null just between SetUp and
// TearDown of one test.
CZarnDoc* g_pActive = nullptr;
CZarnDoc* ActiveDoc()
{
    return g_pActive;
}

// An active document (TranspBMPs on, TranspColor magenta) and the image
// library for each test.
class PictureTest : public testing::Test
{
protected:
    // A fatal assertion here skips the test body, but GoogleTest still runs TearDown, which
    // therefore has to cope with members that were not filled in yet.
    void SetUp() override
    {
        // Fixed metrics keep results independent of the machine that runs the tests.
        SetDisplayMetrics({1024, 768, 96, 96});
        ASSERT_TRUE(ImageLibraryStartup());
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(doc->DeleteContents());
        g_pActive = doc.get();
        // The current table is copied and one entry replaced, so the other services stay as they
        // were. The document and g_pActive are in place before the hook becomes reachable.
        CZarnServices s = ZarnServices();
        s.pfnActiveDoc = &ActiveDoc;
        services = std::make_unique<CScopedZarnServices>(s);
    }
    // Undoes SetUp in reverse. The services go first, so that the hook can no longer be reached
    // when the document it returns is destroyed.
    void TearDown() override
    {
        services.reset();
        g_pActive = nullptr;
        doc.reset();
        ImageLibraryShutdown();
        ResetDisplayMetrics();
    }
    std::unique_ptr<CZarnDoc> doc;
    std::unique_ptr<CScopedZarnServices> services;
};

// The diagnostics log switched on in a folder of its own while it lives.
class LogCapture
{
public:
    // Takes over three pieces of global state: the trace sink, the diagnostics switch and the log
    // folder. The old sink and switch are remembered before they are changed, and InitDiagnostics
    // runs once the switch and the folder are set.
    LogCapture()
    {
        char tmpl[] = "/tmp/picture-log-XXXXXX";
        // mkdtemp writes the chosen name into its argument, hence a writable array and not a
        // string literal.
        if (mkdtemp(tmpl)) m_dir = tmpl;
        m_previousSink = SetDiagTraceSink(nullptr);
        m_previousOn = g_bDiagnostics;
        g_bDiagnostics = 1;
        SetDiagLogFolder(m_dir.c_str());
        InitDiagnostics();
    }
    ~LogCapture()
    {
        g_bDiagnostics = m_previousOn;
        SetDiagLogFolder(nullptr);
        SetDiagTraceSink(m_previousSink);
        fs::remove_all(m_dir);
    }
    // Reads the whole log anew on each call, so a test can look again after each step. Earlier
    // lines are still in it, so a search text must be specific to its step.
    std::string Text() const
    {
        std::ifstream in(m_dir / "Diags.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    fs::path m_dir;
    DiagTraceSink m_previousSink = nullptr;
    int m_previousOn = 0;
};

BYTE AlphaOf(DWORD argb)
{
    return (BYTE)(argb >> 24);
}
// An ARGB value holds red above blue, a COLORREF the reverse, so the channels are taken apart and
// rebuilt: 0xFF0A141E gives RGB(10, 20, 30), which is 0x001E140A.
COLORREF RgbOf(DWORD argb)
{
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}
} // namespace

// The junk bytes show which types rest on the extension alone: JPEG, PNG, TIF, GIF and PCX are
// accepted with them. BMP, WMF and EMF also need matching content, and the extension is compared
// without regard to case.
TEST_F(PictureTest, FileTypesFollowTheExtensionAndTheFirstBytes)
{
    const std::vector<BYTE> bmp = MakeBmpFile(4, 4, [](int, int) { return kPictureWhite; });
    std::vector<BYTE> notBmp = bmp;
    // Breaks the "BM" mark at the start of the file and leaves the rest intact.
    notBmp[0] = 'X';
    const std::vector<BYTE> wmf = MakeLineWmf();
    const std::vector<BYTE> emf = MakeLineArtEmf();
    const std::vector<BYTE> junk(200, 0x41);
    const struct
    {
        const char* ext;
        const std::vector<BYTE>* bytes;
        int type;
    } cases[] = {
        {".jpeg", &junk, 4}, {".JPG", &junk, 4},   {".jpe", &junk, 4},  {".png", &junk, 5},
        {".tif", &junk, 6},  {".gif", &junk, 7},   {".Pcx", &junk, 8},  {".bmp", &bmp, 1},
        {".DIB", &bmp, 1},   {".bmp", &notBmp, 0}, {".wmf", &wmf, 2},   {".wmf", &emf, 0},
        {".emf", &emf, 3},   {".emf", &junk, 0},   {".tiff", &junk, 0}, {"", &junk, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ext);
        TempPicturePath file(c.ext);
        file.Write(*c.bytes);
        EXPECT_EQ(DetectGraphicType(file.path.c_str()), c.type);
    }
    EXPECT_EQ(DetectGraphicType(""), 0);
    // A missing file has no type, even with an extension that would otherwise be enough.
    EXPECT_EQ(DetectGraphicType("/nonexistent/picture.png"), 0);
    // A file too short for the EMF header is no EMF.
    TempPicturePath shortEmf(".emf");
    // 60 bytes still contain the signature at offset 40, so it is the length that must cause the
    // refusal.
    shortEmf.Write(std::vector<BYTE>(emf.begin(), emf.begin() + 60));
    EXPECT_EQ(DetectGraphicType(shortEmf.path.c_str()), 0);
}

TEST_F(PictureTest, OpenFilterIndicesAndExtensionsAgree)
{
    const CString filter = BuildPictureOpenFilter();
    EXPECT_EQ(0,
              strncmp(filter, "All Graphics|*.WMF;*.EMF;*.BMP;*.DIB;*.JPG;*.PNG;*.GIF;*.PCX|", 60));
    EXPECT_EQ(filter.Right(21), "All Files (*.*)|*.*||");
    // Indexed by picture type. Slot 0 stays empty because the types start at 1.
    const char* ext[9] = {"", "BMP", "WMF", "EMF", "JPG", "PNG", "TIF", "GIF", "PCX"};
    for (int type = 1; type <= 8; ++type)
    {
        // A round trip from type to filter index and back, which holds whatever order the filter
        // lists the types in. The two functions must be changed together with the filter string.
        int index = 0;
        EXPECT_EQ(GetPictureTypeExtension(type, &index), ext[type]);
        EXPECT_EQ(FilterIndexToPictureType(index), type) << type;
    }
    int index = 0;
    // An unknown type falls back to index 1, the "All Graphics" entry, which in turn stands for no
    // single type in the loop below.
    EXPECT_EQ(GetPictureTypeExtension(12, &index), "");
    EXPECT_EQ(index, 1);
    for (int i : {0, 1, 10, 11, -3})
        EXPECT_EQ(FilterIndexToPictureType(i), 0) << i;
}

TEST_F(PictureTest, WmfWithViewportRecordsIsRefusedAndTheLogShowsTheSixCounts)
{
    LogCapture log;
    TempPicturePath refused(".wmf");
    // The records are a window extent (0x020C), a viewport extent (0x020E) and a line (0x0213).
    // The log line counts the window extent in its second place and the viewport extent in its
    // fourth; the line is not counted.
    refused.Write(MakePlaceableWmf(0, 0, 100, 100, 96,
                                   {{0x020C, {100, 100}}, {0x020E, {50, 50}}, {0x0213, {5, 5}}}));
    EXPECT_EQ(LoadValidateZarnAPMFromFile(refused.path.c_str()), nullptr);
    EXPECT_NE(log.Text().find("ERR!  LoadValidateZarnAPMFromFile failed 0 1 0 1 0 0\n"),
              std::string::npos)
        << log.Text();

    // Without a window extent the file is refused as well.
    TempPicturePath noExtent(".wmf");
    // Here a window origin (0x020B) replaces the extent and shows up in the first place of the log
    // line.
    noExtent.Write(MakePlaceableWmf(0, 0, 100, 100, 96, {{0x020B, {3, 4}}, {0x0213, {5, 5}}}));
    EXPECT_EQ(LoadValidateZarnAPMFromFile(noExtent.path.c_str()), nullptr);
    EXPECT_NE(log.Text().find("failed 1 0 0 0 0 0\n"), std::string::npos);

    // Baseline for the ownership checks: once the test has freed what it was given, the number of
    // global blocks must be back at this value, so the loaders may not leave intermediate blocks
    // behind.
    const size_t before = GlobalBlockCount();
    TempPicturePath good(".wmf");
    good.Write(MakeLineWmf());
    HGLOBAL h = LoadValidateZarnAPMFromFile(good.path.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_NE(log.Text().find("WMF Handle"), std::string::npos);
    // The block is the file byte for byte, with its placeable header still in front.
    EXPECT_EQ(PictureBytesOf(h), MakeLineWmf());
    GlobalFree(h);
    EXPECT_EQ(GlobalBlockCount(), before);

    // Imported, the WMF becomes an EMF of the placeable box's size.
    int type = 0, w = 0, hgt = 0;
    HGLOBAL emf =
        LoadGraphicFromFile(good.path.c_str(), type, w, hgt, kPictureWhite, TRUE, TRUE, nullptr);
    ASSERT_NE(emf, nullptr);
    EXPECT_EQ(type, PICTURE_EMF);
    // Sizes are counted in 256 units per inch. A box of 100 units at 96 per inch gives 25600 / 96
    // = 266 in integer arithmetic, and the tolerance of 1 absorbs rounding in the conversion.
    EXPECT_NEAR(w, 100 * 256 / 96, 1);
    EXPECT_NEAR(hgt, 100 * 256 / 96, 1);
    GlobalFree(emf);

    // A refused WMF reports its file type so the caller can name it.
    EXPECT_EQ(LoadGraphicFromFile(refused.path.c_str(), type, w, hgt, kPictureWhite, 0, 0, nullptr),
              nullptr);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST_F(PictureTest, WhiteBitmapBackgroundBecomesTransparentOnlyWhereItTouchesTheBorder)
{
    // White 20 x 20, a black square ring from 5 to 14 enclosing white.
    auto paint = [](int x, int y)
    {
        const bool ring =
            (x == 5 || x == 14 || y == 5 || y == 14) && x >= 5 && x <= 14 && y >= 5 && y <= 14;
        return ring ? kPictureBlack : kPictureWhite;
    };
    TempPicturePath file(".bmp");
    file.Write(MakeBmpFile(20, 20, paint));
    // The size is the file's, taken before the conversion.
    HGLOBAL original = PictureBlockOf(MakeBmpFile(20, 20, paint));
    int fileW = 0, fileH = 0;
    ASSERT_TRUE(GetGraphicSize(PICTURE_DIB, original, fileW, fileH));
    GlobalFree(original);
    // The load call is the same in both rounds and is not given the document. The setting reaches
    // it through the active document service, which is why the fixture installs that hook.
    for (BOOL bTranspBMPs : {TRUE, FALSE})
    {
        SCOPED_TRACE(bTranspBMPs);
        doc->m_bTranspBMPs = bTranspBMPs;
        int type = 0, w = 0, h = 0;
        // Starts as the opposite of the expected answer, so the check fails if the call leaves it
        // untouched.
        BOOL own = TRUE;
        HGLOBAL pic =
            LoadGraphicFromFile(file.path.c_str(), type, w, h, kPictureWhite, FALSE, TRUE, &own);
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(type, PICTURE_ARGB);
        EXPECT_FALSE(own);
        EXPECT_EQ(w, fileW);
        EXPECT_EQ(h, fileH);
        // (10, 10) lies inside the ring and has no path of white pixels to the border, so it must
        // stay opaque under both settings.
        EXPECT_EQ(ArgbPixel(pic, 10, 10), 0xFFFFFFFFu) << "enclosed white stays opaque white";
        EXPECT_EQ(ArgbPixel(pic, 5, 9), 0xFF000000u);
        // Four points outside the ring. With the setting on they become transparent, with it off
        // they stay opaque.
        for (auto [x, y] : {std::pair{0, 0}, {19, 19}, {3, 10}, {19, 0}})
            EXPECT_EQ(AlphaOf(ArgbPixel(pic, x, y)), bTranspBMPs ? 0 : 255) << x << "," << y;
        GlobalFree(pic);
    }
}

TEST_F(PictureTest, GifKeepsExactlyItsOwnTransparentPixelsTransparent)
{
    // 12 x 12: white with a near-white border column, a black pixel and a
    // 4 x 4 block of the transparent index 3 (green) at (4, 4).
    FIBITMAP* img = FreeImage_Allocate(12, 12, 8);
    ASSERT_NE(img, nullptr);
    RGBQUAD* pal = FreeImage_GetPalette(img);
    const BYTE colours[4][3] = {{255, 255, 255}, {0, 0, 0}, {240, 240, 240}, {0, 255, 0}};
    for (int i = 0; i < 4; ++i)
        pal[i].rgbRed = colours[i][0], pal[i].rgbGreen = colours[i][1],
        pal[i].rgbBlue = colours[i][2];
    // Serves both to paint the image and, after loading, to tell what each pixel should be, so
    // changing the pattern here changes the expectations with it.
    auto index = [](int x, int y) -> BYTE
    {
        if (x >= 4 && x < 8 && y >= 4 && y < 8) return 3;
        // The value 240 is near enough to white to tempt the background cleaning, and the column
        // touches the border. It has to come back as exactly 240.
        if (x == 0) return 2;
        return x == 9 && y == 2 ? 1 : 0;
    };
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            BYTE v = index(x, y);
            // FreeImage counts rows from the bottom, the test from the top: y = 0 is written to
            // row 11.
            FreeImage_SetPixelIndex(img, x, 11 - y, &v);
        }
    // One alpha value per palette index, so index 3 becomes the transparent one.
    BYTE table[4] = {255, 255, 255, 0};
    FreeImage_SetTransparencyTable(img, table, 4);
    TempPicturePath file(".gif");
    ASSERT_TRUE(FreeImage_Save(ImageFormatToLibrary(kImageFormatGif), img, file.path.c_str(), 0));
    FreeImage_Unload(img);

    int type = 0, w = 0, h = 0;
    BOOL own = FALSE;
    // Background cleaning and border transparency asked for: the GIF's own
    // transparency overrides both.
    HGLOBAL pic =
        LoadGraphicFromFile(file.path.c_str(), type, w, h, kPictureWhite, TRUE, TRUE, &own);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(type, PICTURE_ARGB);
    EXPECT_TRUE(own);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
        {
            const DWORD px = ArgbPixel(pic, x, y);
            const bool transparent = index(x, y) == 3;
            EXPECT_EQ(AlphaOf(px), transparent ? 0 : 255) << x << "," << y;
            if (!transparent)
            {
                const BYTE* c = colours[index(x, y)];
                // Exact equality is possible because GIF stores palette images without loss and
                // the four colours come from the palette.
                EXPECT_EQ(RgbOf(px), RGB(c[0], c[1], c[2])) << x << "," << y;
            }
        }
    GlobalFree(pic);
}

TEST_F(PictureTest, SizesComeFromHeadersAndLyingHeadersGiveNone)
{
    const std::vector<BYTE> emf = MakeLineArtEmf();
    std::vector<BYTE> wmfInch0 = MakeLineWmf();
    // Bytes 14 and 15 of the placeable header hold the units per inch. Zero would make the size a
    // division by zero, so the block has to be refused.
    wmfInch0[14] = wmfInch0[15] = 0;
    std::vector<BYTE> badSignature = emf;
    // Offset 40 is the first byte of the EMF signature.
    badSignature[40] = 'X';
    // An ARGB block is two 32-bit numbers, width and height, followed by 4 bytes per pixel. This
    // one has 8 + 48 = 56 bytes where 4 x 4 pixels need 72.
    std::vector<BYTE> argbShort(8 + 4 * 4 * 3);
    gdi::Put32(&argbShort[0], 4);
    gdi::Put32(&argbShort[4], 4); // 16 pixels announced, 12 present
    std::vector<BYTE> argbHuge(8);
    // 0x10000 x 0x10000 is 2^32 pixels, which wraps to 0 in 32 bits. A size check done in 32 bits
    // would find this 8-byte block long enough.
    gdi::Put32(&argbHuge[0], 0x10000);
    gdi::Put32(&argbHuge[4], 0x10000);
    const struct
    {
        const char* name;
        int type;
        std::vector<BYTE> bytes;
        BOOL ok;
        int w, h;
    } cases[] = {
        {"WMF box / units per inch", 2, MakePlaceableWmf(-10, 0, 182, 96, 96, {}), TRUE, 512, 256},
        {"WMF of 0 units per inch", 2, wmfInch0, FALSE, 0, 0},
        {"EMF frame", 3, emf, TRUE, MulDiv(MulDiv(100, 2540, 96), 256, 2540),
         MulDiv(MulDiv(100, 2540, 96), 256, 2540)},
        {"EMF without signature", 3, badSignature, FALSE, 0, 0},
        {"EMF cut inside its header", 3, std::vector<BYTE>(emf.begin(), emf.begin() + 30), FALSE, 0,
         0},
        {"ARGB short of its pixels", 9, argbShort, FALSE, 0, 0},
        {"ARGB beyond the image limits", 9, argbHuge, FALSE, 0, 0},
        {"type 4", 4, emf, FALSE, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HGLOBAL h = PictureBlockOf(c.bytes);
        // The sizes are compared just for accepted blocks; what a refused block leaves in them is
        // not laid down here.
        int w = -1, hgt = -1;
        EXPECT_EQ(GetGraphicSize(c.type, h, w, hgt), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(hgt, c.h);
        }
        GlobalFree(h);
    }
    // An ARGB picture reports its pixel counts unscaled, unlike the metafiles above, and does so
    // even when it is fully transparent.
    HGLOBAL argb = MakeArgbPicture(7, 3, [](int, int) { return 0u; });
    int w = 0, h = 0;
    EXPECT_TRUE(GetGraphicSize(PICTURE_ARGB, argb, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 3);
    GlobalFree(argb);
}

TEST_F(PictureTest, ArgbPicturesKeepAlphaThroughBitmaps)
{
    // Alpha rises with x in steps of 60 from 0 to 240 and red with y in steps of 50, so swapped
    // axes or channels would show.
    HGLOBAL pic = MakeArgbPicture(
        5, 4, [](int x, int y) { return (DWORD)((x * 60) << 24 | (y * 50) << 16 | 0x8040); });
    std::unique_ptr<Gdiplus::Bitmap> bitmap = ArgbPictureToBitmap(pic);
    ASSERT_NE(bitmap, nullptr);
    HGLOBAL back = BitmapToArgbPicture(bitmap.get());
    ASSERT_NE(back, nullptr);
    // Fully transparent pixels keep no colour worth comparing.
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_NEAR((double)ArgbPixel(back, x, y), (double)ArgbPixel(pic, x, y), 0x030303)
                << x << "," << y;
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(AlphaOf(ArgbPixel(back, 0, y)), 0);
    GlobalFree(back);
    GlobalFree(pic);

    // A DIB becomes ARGB with the key colour's pixels made transparent.
    HGLOBAL dib = PictureBlockOf(
        MakeBmpFile(3, 2, [](int x, int) { return x == 1 ? kPictureKeyColor : RGB(10, 20, 30); }));
    HGLOBAL argb = DibToArgbPicture(dib, TRUE, kPictureKeyColor);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(ArgbPixel(argb, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(AlphaOf(ArgbPixel(argb, 1, 1)), 0);
    GlobalFree(argb);
    GlobalFree(dib);
}

TEST_F(PictureTest, MetafilesConvertBothWaysAndFreeTheSourceOnlyWithoutKeep)
{
    HGLOBAL emf = PictureBlockOf(MakeLineArtEmf());
    HGLOBAL wmf = EmfToPlaceableWmf(emf, TRUE);
    ASSERT_NE(wmf, nullptr);
    // A freed block reports size 0 here, so a nonzero size shows that the handle is still alive.
    EXPECT_NE(GlobalSize(emf), 0u) << "kept";
    int ew = 0, eh = 0, ww = 0, wh = 0;
    ASSERT_TRUE(GetGraphicSize(PICTURE_EMF, emf, ew, eh));
    ASSERT_TRUE(GetGraphicSize(PICTURE_WMF, wmf, ww, wh));
    // Both formats round their sizes to their own units, so the results may differ by a little.
    EXPECT_NEAR(ww, ew, 2);
    EXPECT_NEAR(wh, eh, 2);
    // Copied now because the conversion below frees the WMF block.
    const std::vector<BYTE> wmfBytes = PictureBytesOf(wmf);
    WORD sum = 0;
    // The placeable header ends with a checksum, the XOR of its first ten 16-bit words, stored in
    // the eleventh at byte 20.
    for (int i = 0; i < 10; ++i)
        sum ^= gdi::U16(&wmfBytes[2 * i]);
    EXPECT_EQ(gdi::U16(&wmfBytes[20]), sum);

    const size_t before = GlobalBlockCount();
    HGLOBAL back = PlaceableWmfToEmf(wmf, FALSE);
    ASSERT_NE(back, nullptr);
    // One block freed and one made leave the count unchanged. The test must not free wmf itself
    // after this.
    EXPECT_EQ(GlobalBlockCount(), before) << "the WMF was freed, the EMF made";
    int bw = 0, bh = 0;
    ASSERT_TRUE(GetGraphicSize(PICTURE_EMF, back, bw, bh));
    EXPECT_NEAR(bw, ew, 2);
    EXPECT_NEAR(bh, eh, 2);
    GlobalFree(back);

    // Damaged input: nothing made, the source kept.
    HGLOBAL junk = PictureBlockOf(std::vector<BYTE>(40, 0x11));
    EXPECT_EQ(PlaceableWmfToEmf(junk, FALSE), nullptr);
    EXPECT_EQ(EmfToPlaceableWmf(junk, FALSE), nullptr);
    EXPECT_NE(GlobalSize(junk), 0u);
    GlobalFree(junk);
    GlobalFree(emf);
}

TEST_F(PictureTest, PackedDibGetsAFileHeaderPointingPastItsPalette)
{
    // An 8-bit 2 x 2 DIB with a full palette.
    std::vector<BYTE> packed(40 + 256 * 4 + 8);
    gdi::Put32(&packed[0], 40);
    gdi::Put32(&packed[4], 2);
    gdi::Put32(&packed[8], 2);
    gdi::Put16(&packed[12], 1);
    gdi::Put16(&packed[14], 8);
    HGLOBAL h = PictureBlockOf(packed);
    HGLOBAL file = PackedDibToFileDib(h);
    ASSERT_NE(file, nullptr);
    const std::vector<BYTE> bytes = PictureBytesOf(file);
    EXPECT_EQ(bytes.size(), 14 + packed.size());
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(gdi::U32(&bytes[2]), bytes.size());
    // The pixel offset skips the 14-byte file header, the info header and the palette, which makes
    // 1078.
    EXPECT_EQ(gdi::U32(&bytes[10]), 14u + 40 + 1024);
    GlobalFree(file);
    // Rows missing: refused.
    HGLOBAL cut = PictureBlockOf(std::vector<BYTE>(packed.begin(), packed.end() - 6));
    EXPECT_EQ(PackedDibToFileDib(cut), nullptr);
    GlobalFree(cut);
    GlobalFree(h);
}

TEST_F(PictureTest, BorderFloodAndBackgroundCleaningWorkOnCopies)
{
    // A white frame with a light grey pixel in it, a black bar enclosing white.
    HGLOBAL dib = PictureBlockOf(MakeBmpFile(9, 5,
                                             [](int x, int y)
                                             {
                                                 if (x == 4) return kPictureBlack;
                                                 // At most 25 away from white in a channel, so a
                                                 // tolerance of 30 turns it white. Without the
                                                 // cleaning the flood would go round it and leave an
                                                 // opaque speck.
                                                 if (x == 2 && y == 2) return RGB(230, 240, 250);
                                                 return kPictureWhite;
                                             }));
    const std::vector<BYTE> original = PictureBytesOf(dib);
    HGLOBAL cleaned = CleanDibBackground(dib, kPictureWhite, 30);
    ASSERT_NE(cleaned, nullptr);
    HGLOBAL flooded = FloodDibBorder(cleaned, kPictureWhite, kPictureKeyColor);
    ASSERT_NE(flooded, nullptr);
    // Checked after both steps: each returns a new block and leaves its input alone, so four
    // blocks are freed at the end.
    EXPECT_EQ(PictureBytesOf(dib), original);
    HGLOBAL argb = DibToArgbPicture(flooded, TRUE, kPictureKeyColor);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(AlphaOf(ArgbPixel(argb, 2, 2)), 0) << "cleaned to white, then flooded";
    // The bar in column 4 cuts the white in two halves. This corner lies in the right one, so the
    // flood has to start from more than one place on the border.
    EXPECT_EQ(AlphaOf(ArgbPixel(argb, 8, 4)), 0);
    EXPECT_EQ(ArgbPixel(argb, 4, 1), 0xFF000000u);
    for (HGLOBAL h : {dib, cleaned, flooded, argb})
        GlobalFree(h);
}

TEST_F(PictureTest, BorderFloodOfA24BitDibGivesTheBytesOfTheBitmapRoute)
{
    // Odd width (padded rows); white touching the border through a 4-way
    // path, an enclosed white hole and a white pixel joined to the border
    // white only at a corner, which both stay white.
    const char* rows[] = {
        "WWWWWWW", //
        "WKKKKKW", //
        "WKWKKKW", //
        "WKKKWKK", //
        "WWKKKWK", //
        "KKKKKKW",
    };
    auto at = [&](int x, int y) { return rows[y][x] == 'W' ? kPictureWhite : RGB(0, 0, 0); };
    std::vector<BYTE> bottomUp = MakeBmpFile(7, 6, at);
    // The same picture stored top-down: rows reversed, height negative.
    std::vector<BYTE> topDown = bottomUp;
    // 7 pixels of 3 bytes are 21 bytes, padded to 24. The rows start at byte 54, after the 14-byte
    // and 40-byte headers, as 24 bits need no palette.
    const size_t stride = 24;
    for (int r = 0; r < 6; ++r)
        std::memcpy(&topDown[54 + stride * r], &bottomUp[54 + stride * (5 - r)], stride);
    // Bytes 22 to 25 of the file hold the height; a negative one marks the rows as stored from the
    // top.
    gdi::Put32(&topDown[22], (DWORD)-6);
    for (const std::vector<BYTE>* bytes : {&bottomUp, &topDown})
        for (COLORREF color : {kPictureWhite, RGB(0, 0, 0)})
        {
            SCOPED_TRACE(bytes == &topDown ? "top-down" : "bottom-up");
            HGLOBAL dib = PictureBlockOf(*bytes);
            HGLOBAL flooded = FloodDibBorder(dib, color, kPictureKeyColor);
            ASSERT_NE(flooded, nullptr);
            // The bitmap route, as every other DIB takes it.
            HBITMAP hb = DibToBitmap(dib);
            ASSERT_NE(hb, nullptr);
            {
                // The scope ends the DC, and the old bitmap is selected back first, because GDI
                // neither reads out nor deletes a bitmap properly while it is selected into a DC.
                CDC dc;
                ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
                const HGDIOBJ hOld = dc.SelectObject(hb);
                FloodBitmapBorder(&dc, 7, 6, color, kPictureKeyColor);
                dc.SelectObject(hOld);
            }
            HGLOBAL expected = BitmapToDib(hb, 24, TRUE);
            DeleteObject(hb);
            ASSERT_NE(expected, nullptr);
            // Whole blocks are compared, headers and row padding included, so changes to one route
            // must be matched in the other.
            EXPECT_EQ(PictureBytesOf(flooded), PictureBytesOf(expected));
            if (color == kPictureWhite)
            {
                // Spot checks of what the flood took and left.
                const std::vector<BYTE> out = PictureBytesOf(flooded);
                auto px = [&](int x, int y)
                {
                    // Rows are read from the bottom for both sources, so a top-down input must
                    // also give a bottom-up result. The bytes of a pixel are blue, green, red.
                    const BYTE* p = &out[54 + stride * (5 - y) + 3 * x];
                    return RGB(p[2], p[1], p[0]);
                };
                EXPECT_EQ(px(0, 4), kPictureKeyColor);
                EXPECT_EQ(px(2, 2), kPictureWhite) << "enclosed";
                EXPECT_EQ(px(4, 3), kPictureWhite) << "enclosed";
                // The pixel at (5, 4) meets the flooded corner (6, 5) only diagonally. A flood
                // that also spread over corners would recolour it, and from there the hole at (4,
                // 3).
                EXPECT_EQ(px(5, 4), kPictureWhite) << "joined only at a corner";
                EXPECT_EQ(px(6, 5), kPictureKeyColor);
            }
            for (HGLOBAL h : {dib, flooded, expected})
                GlobalFree(h);
        }
}

TEST_F(PictureTest, PictureFiguresShareEqualPicturesInTheStore)
{
    // Each call makes a separate block with the same bytes, so sharing has to come from comparing
    // contents, not handles.
    auto make = [] { return MakeArgbPicture(4, 4, [](int x, int) { return 0xFF000000u | x; }); };
    HGLOBAL first = make();
    ASSERT_TRUE(AddGraphicFigure(*doc, 30, (DWORD)(uintptr_t)first, PICTURE_ARGB, CPoint(10, 20),
                                 400, 300));
    HGLOBAL second = make();
    ASSERT_TRUE(AddGraphicFigure(*doc, 7, (DWORD)(uintptr_t)second, PICTURE_ARGB, CPoint(500, 20),
                                 400, 300));
    CGraphicList* store = doc->GetGraphicList();
    ASSERT_EQ(store->GetCount(), 1);
    // The store keeps the first block and counts two users. The blocks now belong to the store,
    // which is why the test frees neither.
    EXPECT_EQ(store->GetAt(0)->m_hData, first);
    EXPECT_EQ(store->GetAt(0)->m_nUseCount, 2);
    EXPECT_EQ(GlobalSize(second), 0u) << "the equal second block was freed";
    int n = 0;
    for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
    {
        auto* pFig = static_cast<CFigure*>(doc->m_pObjList->GetNextObj(pos));
        ++n;
        EXPECT_EQ(pFig->GetGraphicHandle(), (DWORD)(uintptr_t)first);
        EXPECT_EQ(pFig->m_attribs.m_nPictureType, PICTURE_ARGB);
        EXPECT_EQ(pFig->m_attribs.m_fill.m_nFillType, FILL_TRANSPARENT);
        EXPECT_EQ(pFig->m_nStyle, -1);
        DWORD flags[2] = {0, 0};
        // The expected bits come from the helper itself and not from constants. Further bits may
        // be set in the figure; the comparison just requires that these are present.
        SetPictureFigFlags(flags);
        EXPECT_EQ(pFig->m_attribs.m_dwBehavior[0] & flags[0], flags[0]);
    }
    // Guards the loop above, whose checks would pass unnoticed on an empty list.
    EXPECT_EQ(n, 2);
}

TEST_F(PictureTest, FloodImageBorderRecoloursOnlyTheRegionsTouchingTheBorder)
{
    // White 10 x 10 with a black ring from 2 to 7 enclosing white.
    auto* p = new Gdiplus::Bitmap(10, 10, Gdiplus::PixelFormat32bppRGB);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
        {
            const bool ring =
                (x == 2 || x == 7 || y == 2 || y == 7) && x >= 2 && x <= 7 && y >= 2 && y <= 7;
            p->SetPixel(x, y, ring ? Gdiplus::Color(0, 0, 0) : Gdiplus::Color(255, 255, 255));
        }
    // Kept for its address alone. The function replaces the caller's pointer, and the old bitmap
    // must not be used or deleted by the caller afterwards.
    Gdiplus::Bitmap* before = p;
    ASSERT_TRUE(FloodImageBorder(p, kPictureWhite, kPictureKeyColor));
    EXPECT_NE(p, before) << "replaced";
    EXPECT_EQ(p->GetPixelFormat(), Gdiplus::PixelFormat32bppARGB);
    // Captures the pointer by reference, so it reads the replacement image.
    auto at = [&](int x, int y)
    {
        Gdiplus::Color c;
        p->GetPixel(x, y, &c);
        return RGB(c.GetR(), c.GetG(), c.GetB());
    };
    EXPECT_EQ(at(0, 0), kPictureKeyColor);
    EXPECT_EQ(at(9, 5), kPictureKeyColor);
    EXPECT_EQ(at(2, 4), kPictureBlack);
    EXPECT_EQ(at(4, 4), kPictureWhite);
    delete p;
}
