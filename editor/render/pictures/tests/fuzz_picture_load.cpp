// Hands arbitrary bytes to the picture readers as a picture file (BMP, WMF
// and EMF, through type detection and the whole import) and as picture
// blocks of every type (sizes, conversions, the WMF window rectangle, the
// drawing and the outline tracer). Nothing may read outside the bytes (the address sanitizer shows
// it), and every block a reader makes is freed again: the number of live
// blocks is the same after each input as before it.
#include "editor/render/pictures/hot_zone_trace.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/pictures/picture_draw.h"
#include "platform/gdi/dc/display.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile.h"

#include <cairo.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// One file per process, rewritten for each input and extension.
const std::string& Scratch()
{
    static const std::string path = []
    {
        char tmpl[] = "/tmp/fuzz_picture_XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd >= 0) close(fd), unlink(tmpl);
        return std::string(tmpl);
    }();
    return path;
}

void ReadAsFile(const uint8_t* data, size_t size, const char* ext)
{
    const std::string path = Scratch() + ext;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int type = 0, w = 0, h = 0;
    BOOL own = FALSE;
    if (HGLOBAL pic =
            LoadGraphicFromFile(path.c_str(), type, w, h, RGB(255, 255, 255), TRUE, TRUE, &own))
        GlobalFree(pic);
    std::remove(path.c_str());
}

void DrawBlock(int type, HGLOBAL h)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 24, 24);
    CDC dc;
    dc.AttachSurface(s);
    DrawGraphic(&dc, type, (DWORD)(uintptr_t)h, RECT{0, 0, 24, 24}, TRUE, RGB(255, 0, 255),
                RGB(200, 0, 0), 0);
    {
        Gdiplus::Graphics g(dc.GetSafeHdc());
        DrawGraphicGdip(&g, type, (DWORD)(uintptr_t)h, RECT{0, 0, 24, 24}, FALSE, 0, 0x030201,
                        PICTURE_EMF_BITMAP);
    }
    dc.DeleteDC();
    cairo_surface_destroy(s);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1 << 16)) return 0;
    static const bool started = []
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        return ImageLibraryStartup() != FALSE;
    }();
    if (!started) return 0;
    const size_t before = GlobalBlockCount();

    for (const char* ext : {".bmp", ".wmf", ".emf"})
        ReadAsFile(data, size, ext);

    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return 0;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    for (int type : {1, 2, 3, 9, 4})
    {
        int w = 0, hgt = 0;
        const BOOL sized = GetGraphicSize(type, h, w, hgt);
        // Only pictures of a sensible size are drawn: the drawing scales.
        if (sized && w > 0 && hgt > 0 && (type != 9 || (long long)w * hgt <= 4096))
            DrawBlock(type, h);
        // The tracer reads only inside the picture and makes at most 2048
        // points; large raster pictures are left out to keep inputs quick.
        if (sized && (type == 2 || type == 3 || (long long)w * hgt <= 65536))
        {
            int n = 0;
            GetHotZoneFromZGR(h, type, n, HotZoneTraceBuffer());
            if (n < 0 || n > kTracePointLimit) std::abort();
        }
    }
    if (HGLOBAL file = PackedDibToFileDib(h)) GlobalFree(file);
    if (HGLOBAL emf = PlaceableWmfToEmf(h, TRUE)) GlobalFree(emf);
    if (HGLOBAL wmf = EmfToPlaceableWmf(h, TRUE)) GlobalFree(wmf);
    if (HGLOBAL argb = DibToArgbPicture(h, TRUE, RGB(255, 0, 255))) GlobalFree(argb);
    if (HMETAFILE mf = SetMetaFileBitsEx((UINT)size, data))
    {
        short l = 0, t = 0, r = 0, b = 0;
        GetWmfWindowRect(mf, l, t, r, b);
        DeleteMetaFile(mf);
    }
    GlobalFree(h);
    if (GlobalBlockCount() != before) std::abort(); // a reader kept a block
    return 0;
}
