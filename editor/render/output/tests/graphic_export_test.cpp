// Graphic export: which objects a filter takes, the plan of a bitmap export
// (options asked, stored back, JPEG at 24 bits, GIF transparency without
// anti-aliasing), the files of each kind read back, and failures that leave
// an old file as it was.
#include "editor/render/tests/draw_test_doc.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/common/screen_units.h"
#include "editor/model/symbols/shape_emblem.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/output/export_render.h"
#include "editor/render/output/graphic_export.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "editor/render/tests/picture_test_util.h"
#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr COLORREF kRed = RGB(230, 20, 20);
constexpr COLORREF kBlue = RGB(30, 140, 200);

class CFakeExportDialogs : public CFakeDialogs
{
public:
    int AskExportOptions(CExportOptions& options) override
    {
        asked.push_back(options);
        if (answer == IDOK) change(options);
        return answer;
    }
    int answer = 0;
    std::function<void(CExportOptions&)> change = [](CExportOptions&) {};
    std::vector<CExportOptions> asked;
};

std::vector<BYTE> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

class GraphicExportTest : public CDrawDocFixture
{
protected:
    void SetUp() override
    {
        CDrawDocFixture::SetUp();
        SetDisplayMetrics({1024, 768, 96, 96});
        ASSERT_TRUE(ImageLibraryStartup());
        services = std::make_unique<CScopedZarnServices>(ServicesWith(&shell, nullptr, &dialogs));
        saved = ZarnSettings();
        dir = fs::temp_directory_path() / ("export_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
        pRed = AddFig(256, 256, 768, 768, symBox, kRed);
        pBlue = AddFig(1280, 256, 1792, 768, symBox, kBlue);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);
        fs::remove_all(dir, ec);
        ZarnSettings() = saved;
        services.reset();
        ImageLibraryShutdown();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    CFakeShell shell;
    CFakeExportDialogs dialogs;
    std::unique_ptr<CScopedZarnServices> services;
    CZarnSettings saved;
    fs::path dir;
    CFigure* pRed = nullptr;
    CFigure* pBlue = nullptr;
};

// A 24-bit DIB of an image file with a pixel reader.
struct LoadedImage
{
    LoadedImage(int nFormat, const std::string& path)
    {
        h = LoadImageAsDib(nFormat, path.c_str(), &bTransparent, &crTransparent);
        if (h) bmp.reset(Gdiplus::Bitmap::FromPackedDib(GlobalLock(h), GlobalSize(h)));
    }
    ~LoadedImage()
    {
        bmp.reset();
        if (h) GlobalUnlock(h), GlobalFree(h);
    }
    COLORREF At(int x, int y) const
    {
        Gdiplus::Color c;
        bmp->GetPixel(x, y, &c);
        return RGB(c.GetR(), c.GetG(), c.GetB());
    }
    int Count(const std::function<bool(COLORREF)>& pred) const
    {
        int n = 0;
        for (UINT y = 0; y < bmp->GetHeight(); ++y)
            for (UINT x = 0; x < bmp->GetWidth(); ++x)
                n += pred(At(x, y));
        return n;
    }
    HGLOBAL h = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> bmp;
    BOOL bTransparent = FALSE;
    COLORREF crTransparent = 0;
};

bool Near(COLORREF a, COLORREF b, int tol)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tol &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tol &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tol;
}

TEST_F(GraphicExportTest, NothingSelectedExportsAllASelectionOnlyItself)
{
    CRect all, sel;
    CSize size;
    ASSERT_TRUE(GetExportBounds(*doc, 0, all, &size, FALSE));
    // Both boxes, the right and bottom grown by 2 for the pen.
    EXPECT_TRUE(all.left <= 256 && all.top <= 256 && all.right >= 1794 && all.bottom >= 770);
    EXPECT_LE(all.Width(), 1538 + 4);
    EXPECT_EQ(size, CSize(MulDiv(all.Width(), 2540, 256), MulDiv(all.Height(), 2540, 256)));
    CRect moved;
    ASSERT_TRUE(GetExportBounds(*doc, 0, moved, nullptr, TRUE));
    EXPECT_EQ(moved, CRect(0, 0, all.Width(), all.Height()));
    EXPECT_FALSE(GetExportBounds(*doc, 1, sel, nullptr, FALSE)) << "nothing selected";

    doc->AddFigToSel(pRed, 1, FALSE);
    ASSERT_TRUE(GetExportBounds(*doc, 1, sel, nullptr, FALSE));
    ASSERT_TRUE(GetExportBounds(*doc, 0, all, nullptr, FALSE));
    EXPECT_TRUE(sel.left <= 256 && sel.right >= 770 && sel.right < 1280);

    const std::string whole = Path("whole.png"), part = Path("part.png");
    ASSERT_TRUE(ExportGraphicAs(*doc, 0, EXPORT_PNG, whole.c_str(), 0, 0, 0, 0, TRUE));
    ASSERT_TRUE(ExportGraphicAs(*doc, 1, EXPORT_PNG, part.c_str(), 0, 0, 0, 0, TRUE));
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(dialogs.asked[1].nWidth, UnitsToPixels(sel.Width()));
    const LoadedImage a(13, whole), b(13, part);
    ASSERT_TRUE(a.bmp && b.bmp);
    EXPECT_EQ((int)a.bmp->GetWidth(), UnitsToPixels(all.Width()));
    auto red = [](COLORREF c) { return Near(c, kRed, 4); };
    auto blue = [](COLORREF c) { return Near(c, kBlue, 4); };
    EXPECT_GT(a.Count(red), 1000);
    EXPECT_GT(a.Count(blue), 1000);
    EXPECT_GT(b.Count(red), 1000);
    EXPECT_EQ(b.Count(blue), 0);
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(GraphicExportTest, TheBitmapPlanFollowsTheOptionsAndTheType)
{
    const CRect rc(0, 0, 512, 256);
    ZarnSettings().ExpAntialias = 1;
    ZarnSettings().HtmlQuality = 70;
    CBitmapExportPlan plan;

    // With a size the caller's values hold, but JPEG renders at 24 bits.
    ASSERT_EQ(PlanBitmapExport(rc, EXPORT_JPEG, 300, 200, 60, 8, TRUE, plan), 1);
    EXPECT_EQ(plan.nBitCount, 24);
    EXPECT_EQ(plan.nQuality, 60);
    EXPECT_TRUE(plan.bAntialias);
    ASSERT_EQ(PlanBitmapExport(rc, EXPORT_GIF, 300, 200, 0, 8, TRUE, plan), 1);
    EXPECT_EQ(plan.nBitCount, 8);
    EXPECT_FALSE(plan.bAntialias) << "GIF is not anti-aliased";
    EXPECT_TRUE(dialogs.asked.empty());

    // Without a size the dialog starts from the settings.
    ASSERT_EQ(PlanBitmapExport(rc, EXPORT_JPEG, 0, 0, 0, 8, TRUE, plan), 1);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    const CExportOptions& o = dialogs.asked[0];
    EXPECT_EQ(o.nWidth, UnitsToPixels(512));
    EXPECT_EQ(o.nHeight, UnitsToPixels(256));
    EXPECT_EQ(o.nQuality, 70);
    EXPECT_TRUE(o.bOfferQuality && o.bOfferAntialias && o.bAntialias);
    EXPECT_FALSE(o.bOfferTransparent);
    EXPECT_EQ(plan.nBitCount, 24);
    EXPECT_EQ(plan.nQuality, 70);

    // No dialog to answer: the picture goes out at the stored scale.
    ZarnSettings().ExpPct = 50;
    ASSERT_EQ(PlanBitmapExport(rc, EXPORT_PNG, 0, 0, 0, 0, TRUE, plan), 1);
    EXPECT_EQ(plan.nWidth, UnitsToPixels(512) / 2);
    EXPECT_EQ(plan.nHeight, UnitsToPixels(256) / 2);
    ZarnSettings().ExpPct = 100;

    // GIF with Transparent: magenta ground, no anti-aliasing, setting kept.
    dialogs.answer = IDOK;
    dialogs.change = [](CExportOptions& opt)
    {
        opt.bTransparent = TRUE;
        opt.nScale = 50;
    };
    ASSERT_EQ(PlanBitmapExport(rc, EXPORT_GIF, 0, 0, 0, 0, TRUE, plan), 1);
    EXPECT_TRUE(dialogs.asked.back().bOfferTransparent);
    EXPECT_FALSE(dialogs.asked.back().bOfferAntialias);
    EXPECT_TRUE(plan.bTransparent);
    EXPECT_FALSE(plan.bAntialias);
    EXPECT_EQ(plan.crBackground, 0xFF00FFu);
    EXPECT_EQ(ZarnSettings().ExpTransp, 1);
    EXPECT_EQ(ZarnSettings().ExpPct, 50);

    // JPEG quality and anti-aliasing go back into the settings.
    dialogs.change = [](CExportOptions& opt)
    {
        opt.nQuality = 40;
        opt.bAntialias = FALSE;
    };
    ASSERT_EQ(PlanBitmapExport(rc, EXPORT_JPEG, 0, 0, 0, 0, TRUE, plan), 1);
    EXPECT_EQ(ZarnSettings().HtmlQuality, 40);
    EXPECT_EQ(ZarnSettings().ExpAntialias, 0);
    EXPECT_FALSE(plan.bAntialias);

    // Cancel: nothing to do and nothing stored; no size: failure.
    const CZarnSettings before = ZarnSettings();
    dialogs.answer = IDCANCEL;
    EXPECT_EQ(PlanBitmapExport(rc, EXPORT_PNG, 0, 0, 0, 0, TRUE, plan), 0);
    EXPECT_EQ(ZarnSettings().ExpPct, before.ExpPct);
    dialogs.answer = IDOK;
    dialogs.change = [](CExportOptions& opt) { opt.nWidth = 0; };
    EXPECT_EQ(PlanBitmapExport(rc, EXPORT_PNG, 0, 0, 0, 0, TRUE, plan), -1);
}

TEST_F(GraphicExportTest, CancellingTheOptionsWritesNothingAndReportsNoError)
{
    dialogs.answer = IDCANCEL;
    const std::string path = Path("cancelled.bmp");
    EXPECT_TRUE(ExportGraphicAs(*doc, 0, EXPORT_BMP, path.c_str(), 0, 0, 0, 0, TRUE));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(fs::is_empty(dir)) << "no temporary left behind";
}

TEST_F(GraphicExportTest, RasterFilesOfEachTypeReadBack)
{
    dialogs.answer = IDOK;
    dialogs.change = [](CExportOptions& opt) { opt.bTransparent = TRUE; };
    struct Case
    {
        int type;
        int format;
        const char* name;
    } cases[] = {{EXPORT_BMP, 0, "a.bmp"},
                 {EXPORT_JPEG, 2, "a.jpg"},
                 {EXPORT_PNG, 13, "a.png"},
                 {EXPORT_TIFF, 18, "a.tif"},
                 {EXPORT_GIF, kImageFormatGif, "a.gif"}};
    CRect all;
    ASSERT_TRUE(GetExportBounds(*doc, 0, all, nullptr, TRUE));
    for (const Case& c : cases)
    {
        const std::string path = Path(c.name);
        ASSERT_TRUE(ExportGraphicAs(*doc, 0, c.type, path.c_str(), 0, 0, 0, 0, TRUE)) << c.name;
        const LoadedImage img(c.format, path);
        ASSERT_TRUE(img.bmp) << c.name;
        EXPECT_EQ((int)img.bmp->GetWidth(), UnitsToPixels(all.Width())) << c.name;
        EXPECT_GT(img.Count([](COLORREF p) { return Near(p, kBlue, 12); }), 1000) << c.name;
        // The gap between the boxes.
        const COLORREF gap = img.At(img.bmp->GetWidth() / 2, img.bmp->GetHeight() / 2);
        if (c.type == EXPORT_GIF)
        {
            // Transparent on magenta: the gap is the transparent colour and
            // no edge pixel is a blend with magenta.
            EXPECT_TRUE(img.bTransparent);
            EXPECT_EQ(img.crTransparent, 0xFF00FFu);
            EXPECT_EQ(gap, 0xFF00FFu) << std::hex << gap;
            EXPECT_EQ(img.Count(
                          [](COLORREF p) {
                              return GetRValue(p) > 60 && GetBValue(p) > 60 && GetGValue(p) < 40 &&
                                     p != 0xFF00FFu;
                          }),
                      0);
        }
        else
            EXPECT_TRUE(Near(gap, RGB(255, 255, 255), 8)) << c.name;
        if (const char* out = std::getenv("TT_RENDER_PNG_DIR"))
            fs::copy_file(path, fs::path(out) / (std::string("export_") + c.name),
                          fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(GraphicExportTest, AJpegAskedAtEightBitsKeepsItsColours)
{
    const std::string path = Path("eight.jpg");
    ASSERT_TRUE(ExportGraphicAs(*doc, 0, EXPORT_JPEG, path.c_str(), 300, 100, 100, 8, FALSE));
    const LoadedImage img(2, path);
    ASSERT_TRUE(img.bmp);
    EXPECT_EQ(img.bmp->GetWidth(), 300u);
    // The middle of the blue box: a palette of 256 would shift it.
    EXPECT_TRUE(Near(img.At(245, 50), kBlue, 6)) << std::hex << img.At(245, 50);
}

TEST_F(GraphicExportTest, PngIsWrittenThroughTheEncoderOfItsMimeType)
{
    CLSID png{}, again{};
    const int index = GetEncoderClsid("image/png", png);
    EXPECT_GE(index, 0);
    EXPECT_EQ(GetEncoderClsid("image/png", again), index);
    EXPECT_EQ(GetEncoderClsid("image/PNG", again), -1) << "the MIME type must match exactly";
    EXPECT_EQ(GetEncoderClsid("image/x-zrd", again), -1);
    EXPECT_STREQ(GetExportMimeType(EXPORT_PNG), "image/png");
    EXPECT_EQ(GetExportMimeType(EXPORT_TIFF), nullptr);

    HGLOBAL hDib = RenderToDib(*doc, 0, CRect(256, 256, 1794, 770), 24, 50, 150, kWhite, TRUE);
    ASSERT_NE(hDib, nullptr);
    const std::string path = Path("direct.png");
    EXPECT_TRUE(SaveDibWithEncoder(EXPORT_PNG, hDib, path.c_str()));
    EXPECT_FALSE(SaveDibWithEncoder(EXPORT_TIFF, hDib, Path("no.tif").c_str()));
    GlobalFree(hDib);
    const std::vector<BYTE> bytes = ReadFile(path);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
}

TEST_F(GraphicExportTest, AnAntialiasedRenderIsDrawnInBandsAndMatchesThePlainOne)
{
    EXPECT_EQ(SupersampleBandRows(4000, 4), 262);
    EXPECT_EQ(SupersampleBandRows(1000000, 4), 1);
    const CRect rc(256, 256, 1794, 770);
    HBITMAP plain = RenderToBitmap(*doc, 0, rc, 24, 120, 360, kWhite, FALSE);
    HBITMAP smooth = RenderToBitmap(*doc, 0, rc, 24, 120, 360, kWhite, TRUE);
    ASSERT_TRUE(plain && smooth);
    cairo_surface_t* a = GetBitmapSurface(plain);
    cairo_surface_t* b = GetBitmapSurface(smooth);
    ASSERT_EQ(cairo_image_surface_get_width(b), 360);
    ASSERT_EQ(cairo_image_surface_get_height(b), 120);
    // The boxes' inner colours agree; only the edges differ.
    auto at = [](cairo_surface_t* s, int x, int y)
    {
        cairo_surface_flush(s);
        const uint32_t v = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(s) + (size_t)y * cairo_image_surface_get_stride(s))[x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    };
    EXPECT_TRUE(Near(at(b, 60, 60), kRed, 2));
    EXPECT_TRUE(Near(at(b, 300, 60), kBlue, 2));
    EXPECT_EQ(at(a, 60, 60), at(b, 60, 60));
    int grey = 0;
    for (int x = 0; x < 360; ++x)
        grey += at(b, x, 60) != at(a, x, 60);
    EXPECT_GT(grey, 0) << "edges are smoothed";
    // Only around the four box sides the row crosses: each border a pixel
    // wide, softened on both sides by the reduction.
    EXPECT_LE(grey, 16);
    DeleteObject(plain);
    DeleteObject(smooth);
}

// A border thinner than a pixel is drawn one pixel wide on screen. The
// anti-aliased export draws it one output pixel wide on whole output pixels
// and reduces it with the bicubic filter, which keeps most of its colour in
// that pixel and hands the rest to its two neighbours: wherever the border
// falls, its darkest pixel keeps over four fifths of the screen's strength
// (a plain average of a line between two output pixels gave a quarter:
// #C3CCDD for #1E3C78), and across the line no less ink than on screen.
TEST_F(GraphicExportTest, AnAntialiasedExportDrawsAHairlineBorderAsStrongAsTheScreen)
{
    const COLORREF kBorder = RGB(0x1E, 0x3C, 0x78);
    for (CFigure* pFig : {pRed, pBlue})
    {
        pFig->m_attribs.m_fill.m_crFillColorSolid = kWhite;
        pFig->m_attribs.m_nBorderWidth = 1;
        pFig->m_attribs.m_crBorderColor = kBorder;
    }
    // Darkness of a channel: how far it is from the white background.
    auto dark = [](int c) { return 255 - c; };
    const int nScreenDark =
        dark(GetRValue(kBorder)) + dark(GetGValue(kBorder)) + dark(GetBValue(kBorder));
    // Several placements of the picture, so that the borders fall at every
    // phase of the enlarged render's pixels.
    for (int nShift : {0, 3, 5, 7, 10})
        for (BOOL bAntialias : {FALSE, TRUE})
        {
            const CRect rc(200 + nShift, 200, 1850 + nShift, 830);
            HBITMAP bmp = RenderToBitmap(*doc, 0, rc, 24, 120, 320, kWhite, bAntialias);
            ASSERT_NE(bmp, nullptr);
            cairo_surface_t* s = GetBitmapSurface(bmp);
            cairo_surface_flush(s);
            // The middle row, where the boxes' left and right borders cross it.
            std::vector<int> row;
            for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
            {
                const uint32_t v = reinterpret_cast<const uint32_t*>(
                    cairo_image_surface_get_data(s) +
                    (size_t)60 * cairo_image_surface_get_stride(s))[x];
                row.push_back(dark((v >> 16) & 0xFF) + dark((v >> 8) & 0xFF) + dark(v & 0xFF));
            }
            DeleteObject(bmp);
            // Each border: the darkest pixel of a run of inked pixels, and
            // the ink of that pixel and its two neighbours.
            int nBorders = 0;
            for (size_t x = 1; x + 1 < row.size(); ++x)
            {
                if (row[x] == 0 || row[x] < row[x - 1] || row[x] < row[x + 1] ||
                    (row[x] == row[x - 1] && x >= 2 && row[x - 2] < row[x]))
                    continue;
                ++nBorders;
                const char* what = bAntialias ? "anti-aliased" : "plain";
                EXPECT_GE(5 * row[x], 4 * nScreenDark)
                    << what << " shift " << nShift << " at " << x;
                EXPECT_GE(row[x - 1] + row[x] + row[x + 1], nScreenDark)
                    << what << " shift " << nShift << " at " << x;
            }
            EXPECT_EQ(nBorders, 4) << nShift << (bAntialias ? " anti-aliased" : " plain");
        }
}

TEST_F(GraphicExportTest, AWmfHasAPlaceableHeaderOfAbout256UnitsPerInchFromTheOrigin)
{
    CRect all;
    ASSERT_TRUE(GetExportBounds(*doc, 0, all, nullptr, TRUE));
    const std::string path = Path("a.wmf");
    ASSERT_TRUE(ExportGraphicAs(*doc, 0, EXPORT_WMF, path.c_str(), 0, 0, 0, 0, TRUE));
    const std::vector<BYTE> bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), (size_t)kPlaceableHeaderSize);
    EXPECT_EQ(gdi::U32(&bytes[0]), kPlaceableKey);
    EXPECT_EQ((short)gdi::U16(&bytes[6]), 0);
    EXPECT_EQ((short)gdi::U16(&bytes[8]), 0);
    EXPECT_EQ((short)gdi::U16(&bytes[10]), all.right);
    EXPECT_EQ((short)gdi::U16(&bytes[12]), all.bottom);
    EXPECT_NEAR(gdi::U16(&bytes[14]), 256, 1);
    WORD sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= gdi::U16(&bytes[i * 2]);
    EXPECT_EQ(gdi::U16(&bytes[20]), sum);
}

TEST_F(GraphicExportTest, FailedExportsReportFailureAndLeaveTheOldFile)
{
    // A folder that cannot take a file: EMF and WMF fail.
    const std::string locked = geteuid() == 0 ? "/proc/self/locked" : Path("locked");
    if (geteuid() != 0)
    {
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }
    EXPECT_FALSE(ExportEmfPlus(*doc, 0, (locked + "/a.emf").c_str()));
    EXPECT_FALSE(ExportGraphicAs(*doc, 0, EXPORT_WMF, (locked + "/a.wmf").c_str(), 0, 0, 0, 0, 1));
    EXPECT_FALSE(ExportEmfPlus(*doc, 1, Path("nothing.emf").c_str())) << "nothing selected";

    // An old file stays byte for byte when the render cannot be made.
    const std::string old = Path("old.png");
    {
        std::ofstream(old, std::ios::binary) << "old picture bytes";
    }
    EXPECT_FALSE(ExportGraphicAs(*doc, 0, EXPORT_PNG, old.c_str(), 40000, 40000, 0, 24, TRUE));
    ASSERT_EQ(shell.messages.size(), 1u);
    EXPECT_EQ(shell.messages[0].rfind("Your diagram may be too large to export.", 0), 0u);
    const std::vector<BYTE> bytes = ReadFile(old);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old picture bytes");

    // Sizes the image writers cannot take are refused before any rendering.
    const struct
    {
        int type, w, h;
    } tooLarge[] = {{EXPORT_BMP, 40000, 10},
                    {EXPORT_JPEG, 10, 70000},
                    {EXPORT_GIF, 20000, 20000},
                    {EXPORT_PNG, 30000, 30000}};
    for (const auto& t : tooLarge)
    {
        SCOPED_TRACE(t.type);
        shell.messages.clear();
        const int bits = t.type == EXPORT_PNG ? 8 : 24;
        EXPECT_FALSE(ExportGraphicAs(*doc, 0, t.type, old.c_str(), t.w, t.h, 0, bits, TRUE));
        ASSERT_EQ(shell.messages.size(), 1u);
        EXPECT_EQ(shell.messages[0].rfind("Your diagram may be too large to export.", 0), 0u);
        EXPECT_EQ(ReadFile(old), bytes);
    }

    // A temporary is named as the saves name theirs, after this process.
    const CString temp = MakeTempPathBeside(old.c_str());
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_EQ(fs::path(temp.GetString())
                  .filename()
                  .string()
                  .rfind(".old.png~" + std::to_string(getpid()) + ".", 0),
              0u);
    fs::remove(temp.GetString());

    // A good export replaces it whole and keeps its permissions.
    fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ExportEmfPlus(*doc, 0, old.c_str()));
    EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()),
              geteuid() == 0 ? 1 : 2)
        << "no temporary left behind";
}
} // namespace

namespace
{
// Ink of a that has no ink within two pixels in b.
int InkMissing(Canvas& a, Canvas& b, int w, int h)
{
    int n = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
        {
            if (Near(a.At(x, y), kWhite, 60)) continue;
            bool near = false;
            for (int dy = -2; dy <= 2 && !near; ++dy)
                for (int dx = -2; dx <= 2 && !near; ++dx)
                    near = !Near(b.At(x + dx, y + dy), kWhite, 60);
            n += !near;
        }
    return n;
}

TEST_F(GraphicExportTest, MetafileExportsPlayBackAsTheDrawingWithTheEntityUnderline)
{
    const int symEntity = Add(CDrawSymbolBuilder("class entity")
                                  .Fill(PutBoxRect)
                                  .Outline(PutBoxRect)
                                  .Box(100, 100, 1948, 1900)
                                  .BoxHotZone()
                                  .Build());
    const CFigureSymbol* pSym = doc->GetFigSymbols()->GetSymbol(symEntity);
    ASSERT_NE(pSym, nullptr);
    ASSERT_EQ(GetShapeEmblemType(pSym->m_nShapeKind), EMBLEM_ENTITY);
    CFigure* pEntity = AddFig(256, 1024, 1280, 1536, symEntity);
    doc->AddFigToSel(pEntity, 1, FALSE);
    CRect rc;
    ASSERT_TRUE(GetExportBounds(*doc, 1, rc, nullptr, FALSE));
    const int w = rc.Width() * 3 / 8, h = rc.Height() * 3 / 8;

    Canvas direct(w, h);
    HBITMAP hDirect = RenderToCompatibleBitmap(*doc, 1, rc, h, w, kWhite);
    ASSERT_NE(hDirect, nullptr);
    {
        CDC src;
        src.CreateCompatibleDC(nullptr);
        CBitmap* pOld = src.SelectObject(CBitmap::FromHandle(hDirect));
        direct.dc.BitBlt(0, 0, w, h, &src, 0, 0, SRCCOPY);
        src.SelectObject(pOld);
    }
    DeleteObject(hDirect);

    const std::string wmf = Path("entity.wmf"), emf = Path("entity.emf");
    ASSERT_TRUE(ExportGraphicAs(*doc, 1, EXPORT_WMF, wmf.c_str(), 0, 0, 0, 0, TRUE));
    ASSERT_TRUE(ExportGraphicAs(*doc, 1, EXPORT_EMF, emf.c_str(), 0, 0, 0, 0, TRUE));
    const RECT all{0, 0, w, h};

    Canvas fromWmf(w, h);
    {
        HGLOBAL hFile = PictureBlockOf(ReadFile(wmf));
        ASSERT_TRUE(IsPlaceableWmfBlock(hFile));
        HGLOBAL hBits = StripPlaceableHeader(hFile, TRUE);
        ASSERT_NE(hBits, nullptr);
        HMETAFILE hMF = WmfBlockToHandle(hBits);
        GlobalFree(hBits);
        ASSERT_NE(hMF, nullptr);
        EXPECT_TRUE(PlayMetaFile(fromWmf.dc.GetSafeHdc(), hMF, &all));
        DeleteMetaFile(hMF);
    }
    Canvas fromEmf(w, h);
    {
        const std::vector<BYTE> bytes = ReadFile(emf);
        HENHMETAFILE hEmf = SetEnhMetaFileBits((UINT)bytes.size(), bytes.data());
        ASSERT_NE(hEmf, nullptr);
        EXPECT_TRUE(PlayEnhMetaFile(fromEmf.dc.GetSafeHdc(), hEmf, &all));
        DeleteEnhMetaFile(hEmf);
    }
    SaveSnapshot(direct, "export_entity_direct");
    SaveSnapshot(fromWmf, "export_entity_wmf");
    SaveSnapshot(fromEmf, "export_entity_emf");
    const int ink = InkIn(direct, all);
    ASSERT_GT(ink, 200);
    EXPECT_LT(InkMissing(direct, fromWmf, w, h), ink / 50) << "the WMF lost lines";
    EXPECT_LT(InkMissing(direct, fromEmf, w, h), ink / 50) << "the EMF lost lines";
    EXPECT_LT(InkMissing(fromWmf, direct, w, h), ink / 50);
}
} // namespace

// A drawing of figures with texts, a shadow, a gradient and connectors.
class RowExportTest : public GraphicExportTest
{
protected:
    void SetUp() override
    {
        GraphicExportTest::SetUp();
        CFigure* pText = AddFig(300, 900, 1700, 1500, symRounded, RGB(200, 230, 255));
        pText->m_attribs.m_bShadow = TRUE;
        pText->m_attribs.m_font.m_lf.lfHeight = -14;
        pText->SetTexts("Banded\\line export of\\line several lines", "");
        CFigure* pFade = AddFig(1900, 500, 2400, 1450, symClass, kBlue);
        pFade->m_attribs.m_fill.m_nFillType = FILL_LINEAR;
        pFade->m_attribs.m_fill.m_crFillColorFrom = kWhite;
        pFade->m_attribs.m_fill.m_nFillGradientIntensity = 100;
        pFade->SetTexts("Name|attr|op()", "");
        AddCon(pRed, pText);
        AddCon(pBlue, pFade);
        ASSERT_TRUE(GetExportBounds(*doc, 0, rc, nullptr, FALSE));
        ZarnSettings().BitmapBackgroundColor = RGB(250, 250, 240);
    }
    // How many rows of a plain render nHeight rows high, drawn in bands of
    // nBandRows rows on nWorkers workers, differ from the whole picture's;
    // -1 when a render fails or hands over another number of rows.
    int BandRowsUnlikeWhole(int nHeight, int nBandRows, int nWorkers)
    {
        const COLORREF back = ZarnSettings().BitmapBackgroundColor;
        const size_t nRowBytes = (size_t)DibRowBytes(w, 24);
        HGLOBAL hDib = RenderToDib(*doc, 0, rc, 24, nHeight, w, back, FALSE);
        if (!hDib) return -1;
        DibParts parts;
        int y = 0, nWrong = 0;
        const bool ok = CheckPackedDib(GlobalLock(hDib), GlobalSize(hDib), parts) &&
                        RenderRows(
                            *doc, 0, rc, nHeight, w, back, FALSE,
                            [&](const BYTE* pRow)
                            {
                                if (y >= nHeight) return FALSE;
                                const BYTE* pWhole =
                                    parts.pBits + (size_t)(nHeight - 1 - y++) * nRowBytes;
                                nWrong += std::memcmp(pRow, pWhole, (size_t)w * 3) != 0;
                                return TRUE;
                            },
                            nBandRows, nWorkers);
        GlobalUnlock(hDib);
        GlobalFree(hDib);
        return ok && y == nHeight ? nWrong : -1;
    }
    CRect rc;
    const int w = 231, h = 127;
};

// The rows handed over one by one are those of the whole picture's DIB,
// with and without anti-aliasing.
TEST_F(RowExportTest, TheRowsHandedOverAreThoseOfTheWholePicture)
{
    const COLORREF back = ZarnSettings().BitmapBackgroundColor;
    const size_t nRowBytes = (size_t)DibRowBytes(w, 24);
    for (BOOL bAntialias : {FALSE, TRUE})
    {
        HGLOBAL hDib = RenderToDib(*doc, 0, rc, 24, h, w, back, bAntialias);
        ASSERT_NE(hDib, nullptr);
        DibParts parts;
        ASSERT_TRUE(CheckPackedDib(GlobalLock(hDib), GlobalSize(hDib), parts));
        int y = 0, nWrong = 0;
        EXPECT_TRUE(RenderRows(*doc, 0, rc, h, w, back, bAntialias,
                               [&](const BYTE* pRow)
                               {
                                   const BYTE* pWhole =
                                       parts.pBits + (size_t)(h - 1 - y++) * nRowBytes;
                                   nWrong += std::memcmp(pRow, pWhole, (size_t)w * 3) != 0;
                                   return TRUE;
                               }));
        EXPECT_EQ(y, h);
        EXPECT_EQ(nWrong, 0) << "anti-aliased " << bAntialias;
        GlobalUnlock(hDib);
        GlobalFree(hDib);

        int nRows = 0;
        EXPECT_FALSE(RenderRows(*doc, 0, rc, h, w, back, bAntialias,
                                [&](const BYTE*) { return ++nRows < 5 ? TRUE : FALSE; }))
            << "a sink that refuses stops the render";
        EXPECT_EQ(nRows, 5);
    }
}

// A plain render drawn in bands of a few rows, each band drawing only the
// objects that can reach it, hands over the rows of the whole picture: text,
// a gradient, connectors and a blurred shadow cast well below its figure,
// into bands the figure itself does not reach.
TEST_F(RowExportTest, PlainRowsDrawnInBandsAreThoseOfTheWholePicture)
{
    ASSERT_TRUE(doc->m_pShadow);
    doc->m_pShadow->m_nShadowX = 90;
    doc->m_pShadow->m_nShadowY = 700;
    doc->m_pShadow->m_nShadowBlurRadius = 60;
    AddFig(2000, 100, 2200, 250, symRounded, kRed)->m_attribs.m_bShadow = TRUE;
    // Path gradients filled through a polygon and a rounded rectangle,
    // standing in many bands: each band fills only what can reach it.
    for (int nSymbol : {symSubsystem, symRounded})
    {
        CFillEffect& fill =
            AddFig(2500, 200 + 700 * (nSymbol == symRounded), 2900, 1300, nSymbol, kBlue)
                ->m_attribs.m_fill;
        fill.m_nFillType = FILL_PATH;
        fill.m_crFillColorFrom = kWhite;
        fill.m_nFillGradientIntensity = 100;
    }
    ASSERT_TRUE(GetExportBounds(*doc, 0, rc, nullptr, FALSE));
    for (int nBandRows : {1, 6, 13, 50})
        EXPECT_EQ(BandRowsUnlikeWhole(h, nBandRows, 0), 0) << nBandRows << " rows a band";
}

// Without a band height the bands end, within the rows they may have, where
// no drawing is cut: here between rows of shadowed figures, which the bands
// on both sides of an edge would otherwise both draw. With a height the
// bands have it.
TEST_F(RowExportTest, BandsEndBetweenTheDrawingsTheyWouldCut)
{
    std::vector<CFigure*> grid;
    for (int i = 0; i < 24; ++i)
    {
        const int x = 200 + (i % 3) * 900, y = 1700 + (i / 3) * 700;
        grid.push_back(AddFig(x, y, x + 400, y + 400, symRounded, kWhite));
        grid.back()->m_attribs.m_bShadow = TRUE;
    }
    ASSERT_TRUE(GetExportBounds(*doc, 0, rc, nullptr, FALSE));
    const int nHeight = MulDiv(w, rc.Height(), rc.Width());
    const double rowsPerUnit = (double)nHeight / rc.Height();
    const int nPitch = (int)(700 * rowsPerUnit), nMax = 3 * nPitch;
    const std::vector<int> starts = PlainBandStarts(*doc, 0, rc, nHeight, w, 0, nMax);
    ASSERT_GE(starts.size(), 4u);
    EXPECT_EQ(starts.front(), 0);
    EXPECT_EQ(starts.back(), nHeight);
    for (size_t i = 1; i < starts.size(); ++i)
    {
        const int rows = starts[i] - starts[i - 1];
        EXPECT_LE(rows, nMax);
        if (i + 1 < starts.size())
        {
            EXPECT_GE(rows, nMax * 2 / 3);
        }
    }
    for (size_t i = 1; i + 1 < starts.size(); ++i)
        for (CFigure* pFig : grid)
        {
            CRect r;
            pFig->GetDrawRect(r, 2, 1);
            const double top = (r.top - rc.top) * rowsPerUnit;
            const double bottom = (r.bottom - rc.top) * rowsPerUnit;
            EXPECT_TRUE(starts[i] <= top || bottom <= starts[i])
                << "the edge at row " << starts[i] << " cuts rows " << top << " to " << bottom;
        }
    std::vector<int> even;
    for (int y = 0; y < nHeight; y += 7)
        even.push_back(y);
    even.push_back(nHeight);
    EXPECT_EQ(PlainBandStarts(*doc, 0, rc, nHeight, w, 7, nMax), even);
}

// Connectors that jog over the lines drawn before them: a band that leaves
// out a connector drawn before still has the connectors after it jog over
// it, as in the whole picture (diagonals crossing a grid of connectors).
TEST_F(RowExportTest, BandsJogOverConnectorsTheyLeaveOut)
{
    doc->m_bConnectorJogs = TRUE;
    std::vector<CFigure*> grid;
    for (int i = 0; i < 9; ++i)
    {
        const int x = 200 + (i % 3) * 900, y = 1700 + (i / 3) * 700;
        grid.push_back(AddFig(x, y, x + 400, y + 300, symBox, kWhite));
    }
    for (int i = 0; i < 9; ++i)
        if (i % 3 != 2) AddCon(grid[i], grid[i + 1]);
    AddCon(grid[0], grid[8]);
    AddCon(grid[2], grid[6]);
    AddCon(pRed, grid[7]);
    ASSERT_TRUE(GetExportBounds(*doc, 0, rc, nullptr, FALSE));
    for (int nBandRows : {2, 10, 45})
        EXPECT_EQ(BandRowsUnlikeWhole(h * 3, nBandRows, 1), 0) << nBandRows << " rows a band";
}

// The PNG export writes, row by row, the pixels the encoder saves from the
// whole picture, with and without anti-aliasing.
TEST_F(RowExportTest, APngExportHoldsThePixelsOfTheWholePicturesSave)
{
    for (BOOL bAntialias : {FALSE, TRUE})
    {
        const std::string banded = Path("banded.png"), whole = Path("whole.png");
        ASSERT_TRUE(
            ExportGraphicAs(*doc, 0, EXPORT_PNG, banded.c_str(), w, h, 100, 24, bAntialias));
        HGLOBAL hDib =
            RenderToDib(*doc, 0, rc, 24, h, w, ZarnSettings().BitmapBackgroundColor, bAntialias);
        ASSERT_NE(hDib, nullptr);
        ASSERT_TRUE(SaveDibWithEncoder(EXPORT_PNG, hDib, whole.c_str()));
        GlobalFree(hDib);
        // Read back as PNG (the system format number 13).
        FIBITMAP* a = LoadImageFile(13, banded.c_str());
        FIBITMAP* b = LoadImageFile(13, whole.c_str());
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(FreeImage_GetWidth(a), FreeImage_GetWidth(b));
        ASSERT_EQ(FreeImage_GetHeight(a), FreeImage_GetHeight(b));
        ASSERT_EQ(FreeImage_GetBPP(a), 24u);
        ASSERT_EQ(FreeImage_GetBPP(b), 24u);
        bool bSame = true;
        for (unsigned y = 0; y < FreeImage_GetHeight(a); ++y)
            bSame = bSame &&
                    std::memcmp(FreeImage_GetScanLine(a, (int)y), FreeImage_GetScanLine(b, (int)y),
                                (size_t)FreeImage_GetWidth(a) * 3) == 0;
        EXPECT_TRUE(bSame) << "anti-aliased " << bAntialias;
        FreeImage_Unload(a);
        FreeImage_Unload(b);
        if (const char* out = std::getenv("TT_RENDER_PNG_DIR"))
            fs::copy_file(banded,
                          fs::path(out) / (bAntialias ? "export_rows_aa.png" : "export_rows.png"),
                          fs::copy_options::overwrite_existing);
    }
}
