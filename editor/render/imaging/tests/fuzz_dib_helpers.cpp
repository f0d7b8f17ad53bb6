// Hands arbitrary bytes to the DIB helpers as a picture block from a file or
// the clipboard: the check, the expansion of run-length-encoded bits, the
// conversion to a bitmap and back, the sizes and the GDI+ drawing. Whatever the check accepts must
// convert without a read outside the block (the address sanitizer shows one), and a DIB made from
// the resulting bitmap must pass the check again.
#include "editor/render/imaging/dib_helpers.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h) return 0;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);

    DibParts parts;
    const BOOL ok = CheckPackedDib(data, size, parts);
    // A run-length-encoded block expands into one the check takes.
    HGLOBAL plain = ExpandRleDib(data, size);
    if (plain)
    {
        DibParts expanded;
        if (ok || !CheckPackedDib(GlobalLock(plain), GlobalSize(plain), expanded)) std::abort();
        GlobalUnlock(plain);
        GlobalFree(plain);
    }
    int w = 0, hgt = 0;
    GetDibPixelSize(h, w, hgt);
    GetDibSizeUnits(h, w, hgt);
    HBITMAP hb = DibToBitmap(h);
    if (hb && !ok && !plain) std::abort(); // a bitmap from a block the check refused
    if (hb)
    {
        HGLOBAL back = BitmapToDib(hb, 24, TRUE);
        if (!back) std::abort();
        DibParts again;
        if (!CheckPackedDib(GlobalLock(back), GlobalSize(back), again)) std::abort();
        GlobalUnlock(back);
        GlobalFree(back);
        DeleteObject(hb);
    }
    if (ok && (size_t)parts.nWidth * parts.nHeight <= 4096)
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 32, 32);
        CDC dc;
        dc.AttachSurface(s);
        DrawDibGdiPlus(&dc, h, RECT{0, 0, 32, 32}, TRUE, RGB(255, 0, 255), TRUE);
        dc.DeleteDC();
        cairo_surface_destroy(s);
    }
    GlobalFree(h);
    return 0;
}
