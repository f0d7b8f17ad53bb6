// Plays arbitrary bytes as an EMF and as a WMF (placeable or not, fitted
// into a rectangle or at its own coordinates) onto a DC over an image
// surface, and enumerates them with a callback that rewrites every colour
// record before playing it, as tinting does. A read past a record or a
// block shows under the address sanitizer.
#include "platform/gdi/metafile/metafile.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
struct ImageDC
{
    ImageDC() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 48))
    {
        dc.AttachSurface(surface);
    }
    ~ImageDC()
    {
        dc.DeleteDC();
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    CDC dc;
};

int RecolourEmf(HDC dc, HANDLETABLE* table, const ENHMETARECORD* rec, int n, LPARAM)
{
    // the colour fields of SETPIXELV, SETTEXTCOLOR, SETBKCOLOR, CREATEPEN and
    // CREATEBRUSHINDIRECT; the copy is the record's own size
    size_t at = 0;
    switch (rec->iType)
    {
    case 15:
    case 39:
        at = 16;
        break;
    case 24:
    case 25:
        at = 8;
        break;
    case 38:
        at = 24;
        break;
    }
    if (at && rec->nSize >= at + 4)
    {
        const COLORREF red = 0x0000FF;
        std::memcpy((BYTE*)rec + at, &red, 4);
    }
    PlayEnhMetaFileRecord(dc, table, rec, (UINT)n);
    return 1;
}

int PlayWmfRecord(HDC dc, HANDLETABLE* table, METARECORD* rec, int n, LPARAM)
{
    PlayMetaFileRecord(dc, table, rec, (UINT)n);
    return 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pinned = (SetDisplayMetrics({1024, 768, 96, 96}), true);
    (void)pinned;
    // an exact copy, so that a read past the end is seen
    std::vector<BYTE> bytes(data, data + size);
    const RECT rc{2, 3, 60, 45};
    {
        ImageDC t;
        PlayEmfBytes(&t.dc, bytes.data(), bytes.size(), rc);
    }
    {
        ImageDC t;
        PlayWmfBytes(&t.dc, bytes.data(), bytes.size(), &rc);
    }
    {
        ImageDC t;
        PlayWmfBytes(&t.dc, bytes.data(), bytes.size(), nullptr);
    }
    if (HENHMETAFILE h = SetEnhMetaFileBits((UINT)size, bytes.data()))
    {
        ImageDC t;
        EnumEnhMetaFile(t.dc, h, RecolourEmf, nullptr, &rc);
        DeleteEnhMetaFile(h);
    }
    if (HMETAFILE h = SetMetaFileBitsEx((UINT)size, bytes.data()))
    {
        ImageDC t;
        EnumMetaFile(t.dc, h, PlayWmfRecord, 0, &rc);
        DeleteMetaFile(h);
    }
    return 0;
}
