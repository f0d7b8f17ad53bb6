// The program's sample diagram exported in every graphic type and read
// back: raster files through the image library, EMF and WMF through our
// metafile player. With TT_RENDER_PNG_DIR set, each comes out as a PNG to
// look at.
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/output/export_render.h"
#include "editor/render/output/graphic_export.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Binary mode keeps each byte as it is, which the metafiles need. A file that cannot be opened
// gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies the bytes into a movable global block, which has to be locked to get an address. The
// caller owns the handle.
HGLOBAL Block(const std::string& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// A white w x h picture that a drawing function paints; counts its ink and
// keeps it as a PNG when asked.
struct Picture
{
    Picture(int w, int h) : w(w), h(h)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        dc.AttachSurface(surface);
        const CRect all(0, 0, w, h);
        CBrush white(RGB(255, 255, 255));
        dc.FillRect(&all, &white);
    }
    ~Picture()
    {
        // The DC draws on the surface, so it has to go before the surface is destroyed.
        dc.DeleteDC();
        cairo_surface_destroy(surface);
    }
    // A pixel is ink when at least one of its channels is below 200. Light grey (220, 220, 220)
    // does not count, but yellow (255, 255, 0) does because of its blue.
    int Ink()
    {
        // Cairo may hold back drawing; the flush completes it before the pixels are read straight
        // from memory.
        cairo_surface_flush(surface);
        const unsigned char* d = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                // Rows are stepped by the stride in bytes, which may be more than w * 4. Each
                // RGB24 pixel is one 32-bit value whose top byte is unused, so only the lower
                // three are tested.
                const uint32_t v = reinterpret_cast<const uint32_t*>(d + (size_t)y * stride)[x];
                n += ((v >> 16) & 0xFF) < 200 || ((v >> 8) & 0xFF) < 200 || (v & 0xFF) < 200;
            }
        return n;
    }
    // Does nothing unless the environment variable is set, so normal runs write no pictures.
    void Keep(const char* name)
    {
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(surface, (std::string(dir) + "/" + name).c_str());
    }
    int w, h;
    cairo_surface_t* surface;
    CDC dc;
};

// Each test gets the sample freshly read, with the image library started and the settings
// remembered. The process id in the folder name keeps test programs running at the same time
// apart.
class SampleExportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        ASSERT_TRUE(ImageLibraryStartup());
        saved = ZarnSettings();
        dir = fs::temp_directory_path() / ("sample_export_" + std::to_string(getpid()));
        fs::create_directories(dir);
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_TRUE(doc->DeleteContents());
        CMemArchive ar(ReadText(TT_EDITOR_SAMPLE));
        SerializeZarnDoc(*doc, ar);
        // Guards against a sample that was not found or read: an empty document would make the
        // later failures hard to understand.
        ASSERT_GT(doc->GetObjCount(), 3);
    }
    void TearDown() override
    {
        // The document is released first, while the image library and the settings it was used
        // with are still in place.
        doc.reset();
        fs::remove_all(dir);
        ZarnSettings() = saved;
        ImageLibraryShutdown();
    }
    std::string Path(const char* name) const { return (dir / name).string(); }

    CZarnSettings saved;
    fs::path dir;
    std::unique_ptr<CZarnDoc> doc;
};

// Raster files are read back at the size they were saved with, while both metafiles are played
// into pictures of one common size so that their ink can be compared.
TEST_F(SampleExportTest, TheSampleInEverySevenTypesReadsBack)
{
    CRect rc;
    ASSERT_TRUE(GetExportBounds(*doc, 0, rc, nullptr, TRUE));
    // At 3/8, 256 units become 96 pixels. Multiplying before dividing keeps the precision: 100
    // units give 300 / 8 = 37, rounded down.
    const int w = rc.Width() * 3 / 8, h = rc.Height() * 3 / 8;
    struct Raster
    {
        // type chooses what ExportGraphicAs writes and format tells LoadImageAsDib what to read.
        // The two numberings are separate, so a new row needs both.
        int type, format;
        const char* name;
    } rasters[] = {{EXPORT_PNG, 13, "sample.png"},
                   {EXPORT_BMP, 0, "sample.bmp"},
                   {EXPORT_JPEG, 2, "sample.jpg"},
                   {EXPORT_TIFF, 18, "sample.tif"},
                   {EXPORT_GIF, kImageFormatGif, "sample.gif"}};
    for (const Raster& r : rasters)
    {
        const std::string path = Path(r.name);
        ASSERT_TRUE(ExportGraphicAs(*doc, 0, r.type, path.c_str(), 0, 0, 0, 0, TRUE)) << r.name;
        HGLOBAL hDib = LoadImageAsDib(r.format, path.c_str(), nullptr, nullptr);
        ASSERT_NE(hDib, nullptr) << r.name;
        HBITMAP hBitmap = DibToBitmap(hDib);
        // Freed before the bitmap is checked, so a failed conversion does not leave the block
        // behind.
        GlobalFree(hDib);
        ASSERT_NE(hBitmap, nullptr);
        // The surface is taken from the bitmap and not destroyed here, so the bitmap may be
        // deleted only after the paint is done.
        cairo_surface_t* s = GetBitmapSurface(hBitmap);
        Picture pic(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(pic.surface);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_mark_dirty(pic.surface);
        DeleteObject(hBitmap);
        // The original extension stays in the name, as in readback_sample.jpg.png, so the five
        // results do not overwrite each other.
        pic.Keep((std::string("readback_") + r.name + ".png").c_str());
        const int ink = pic.Ink();
        EXPECT_GT(ink, 500) << r.name;
    }

    const std::string emfPath = Path("sample.emf"), wmfPath = Path("sample.wmf");
    ASSERT_TRUE(ExportGraphicAs(*doc, 0, EXPORT_EMF, emfPath.c_str(), 0, 0, 0, 0, TRUE));
    ASSERT_TRUE(ExportGraphicAs(*doc, 0, EXPORT_WMF, wmfPath.c_str(), 0, 0, 0, 0, TRUE));
    const RECT all{0, 0, w, h};
    Picture emf(w, h), wmf(w, h);
    {
        const std::string bytes = ReadText(emfPath);
        HENHMETAFILE hEmf =
            SetEnhMetaFileBits((UINT)bytes.size(), reinterpret_cast<const BYTE*>(bytes.data()));
        ASSERT_NE(hEmf, nullptr);
        EXPECT_TRUE(PlayEnhMetaFile(emf.dc.GetSafeHdc(), hEmf, &all));
        DeleteEnhMetaFile(hEmf);
    }
    {
        HGLOBAL hFile = Block(ReadText(wmfPath));
        // A placeable header comes before the actual metafile data in a WMF file and is not part
        // of what a metafile handle is made from, so it is removed first.
        HGLOBAL hBits = StripPlaceableHeader(hFile, TRUE);
        ASSERT_NE(hBits, nullptr);
        HMETAFILE hMF = WmfBlockToHandle(hBits);
        GlobalFree(hBits);
        ASSERT_NE(hMF, nullptr);
        EXPECT_TRUE(PlayMetaFile(wmf.dc.GetSafeHdc(), hMF, &all));
        DeleteMetaFile(hMF);
    }
    emf.Keep("readback_sample.emf.png");
    wmf.Keep("readback_sample.wmf.png");
    // The metafiles draw about as much as the bitmap at this size.
    EXPECT_GT(emf.Ink(), 500);
    EXPECT_GT(wmf.Ink(), 500);
    // The allowed difference is a quarter of the EMF's ink: for 8000 pixels the WMF must have
    // between 6000 and 10000.
    EXPECT_NEAR(emf.Ink(), wmf.Ink(), emf.Ink() / 4);
}
} // namespace
