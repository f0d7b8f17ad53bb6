// Hands arbitrary bytes as a packed DIB (with or without its "BM" file
// header) to every entry point that reads DIBs: the image-library and
// picture readers take the whole block; the device-context calls take a
// header and separate bits, so the block goes to them, with either colour
// use, only where it holds what their callers must provide (the header, the
// masks, the colour table for that use and every row). A read outside the
// block shows under the address sanitizer.
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
DWORD Get32(const BYTE* p)
{
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}
WORD Get16(const BYTE* p)
{
    return (WORD)(p[0] | p[1] << 8);
}

// What a caller hands over: the bytes in front of the bits for the colour
// use, and the bytes of all rows; false for compressed or unreadable headers.
bool CallerLayout(const std::vector<BYTE>& dib, UINT usage, size_t& head, size_t& bits, int& rows)
{
    if (dib.size() < 12) return false;
    const BYTE* p = dib.data();
    const size_t hdr = Get32(p);
    long long w, h;
    unsigned bpp;
    size_t colors, entry;
    if (hdr == 12)
    {
        w = Get16(p + 4), h = Get16(p + 6), bpp = Get16(p + 10);
        colors = bpp <= 8 ? (size_t)1 << bpp : 0;
        entry = usage == DIB_PAL_COLORS ? 2 : 3;
        head = 12;
    }
    else if (hdr >= 40 && hdr <= 1024 && hdr <= dib.size())
    {
        w = (int32_t)Get32(p + 4), h = (int32_t)Get32(p + 8), bpp = Get16(p + 14);
        const DWORD compression = Get32(p + 16), used = Get32(p + 32);
        if (compression != BI_RGB && compression != BI_BITFIELDS) return false;
        colors = used ? used : (bpp <= 8 ? (size_t)1 << bpp : 0);
        entry = usage == DIB_PAL_COLORS ? 2 : 4;
        head = hdr + (compression == BI_BITFIELDS && hdr < 52 ? 12 : 0);
    }
    else
        return false;
    if (w <= 0 || h == 0 || w > 4096 || std::llabs(h) > 4096 || bpp == 0 || bpp > 32 ||
        colors > 4096)
        return false;
    head += colors * entry;
    rows = (int)std::llabs(h);
    bits = ((size_t)w * bpp + 31) / 32 * 4 * (size_t)rows;
    return head + bits <= dib.size();
}

struct ImageDC
{
    ImageDC() : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30))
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

void DeviceCalls(const std::vector<BYTE>& dib, UINT usage)
{
    size_t head = 0, nBits = 0;
    int rows = 0;
    if (!CallerLayout(dib, usage, head, nBits, rows)) return;
    // the header and table, and the rows, each in a block of exactly its size
    const std::vector<BYTE> info(dib.begin(), dib.begin() + (ptrdiff_t)head);
    const std::vector<BYTE> bits(dib.begin() + (ptrdiff_t)head,
                                 dib.begin() + (ptrdiff_t)(head + nBits));
    const BITMAPINFO* bmi = (const BITMAPINFO*)info.data();
    const int width =
        (int)(int32_t)(Get32(info.data()) == 12 ? Get16(info.data() + 4) : Get32(info.data() + 4));
    ImageDC t;
    t.dc.SetDIBitsToDevice(1, 1, (DWORD)width, (DWORD)rows, 0, 0, 0, (UINT)rows, bits.data(), bmi,
                           usage);
    t.dc.SetDIBitsToDevice(0, 0, 20, 20, 1, 1, (UINT)rows / 2, (UINT)(rows - rows / 2), bits.data(),
                           bmi, usage);
    t.dc.StretchDIBits(0, 0, 35, 25, 0, 0, width, rows, bits.data(), bmi, usage, SRCCOPY);
    t.dc.StretchDIBits(30, 20, -25, -15, 1, 0, width - 1, rows, bits.data(), bmi, usage, SRCINVERT);
    if (HBITMAP hb = CreateDIBitmap(t.dc, &bmi->bmiHeader, CBM_INIT, bits.data(), bmi, usage))
    {
        SetDIBits(t.dc, hb, 0, (UINT)rows, bits.data(), bmi, usage);
        BITMAPINFO out{};
        out.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        GetDIBits(t.dc, hb, 0, 0, nullptr, &out, DIB_RGB_COLORS);
        DeleteObject(hb);
    }
    if (usage == DIB_RGB_COLORS)
    {
        void* sectionBits = nullptr;
        if (HBITMAP hb = CreateDIBSection(t.dc, bmi, usage, &sectionBits, nullptr, 0))
            DeleteObject(hb);
        Gdiplus::Bitmap* b = Gdiplus::Bitmap::FromBITMAPINFO(info.data(), bits.data());
        delete b;
    }
    for (bool emf : {true, false})
    {
        CMetaFileDC mdc;
        RECT frame{0, 0, 1000, 800};
        if (!(emf ? mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr) : mdc.Create())) continue;
        mdc.StretchDIBits(0, 0, 30, 20, 0, 0, width, rows, bits.data(), bmi, usage, SRCCOPY);
        mdc.SetDIBitsToDevice(2, 2, (DWORD)width, (DWORD)rows, 0, 0, 0, (UINT)rows, bits.data(),
                              bmi, usage);
        std::vector<BYTE> recorded = mdc.CloseBytes();
        const RECT rc{0, 0, 40, 30};
        if (emf)
            PlayEmfBytes(&t.dc, recorded.data(), recorded.size(), rc);
        else
            PlayWmfBytes(&t.dc, recorded.data(), recorded.size(), &rc);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = (SetDisplayMetrics({1024, 768, 96, 96}), ImageLibraryStartup());
    (void)started;
    const std::vector<BYTE> whole(data, data + size);

    if (FIBITMAP* fi = PackedDibToFreeImage(whole.data(), whole.size()))
    {
        std::vector<BYTE> again = FreeImageToDibBytes(fi, FALSE);
        FreeImage_Unload(fi);
        if (FIBITMAP* back = PackedDibToFreeImage(again.data(), again.size()))
            FreeImage_Unload(back);
    }
    delete Gdiplus::Bitmap::FromPackedDib(whole.data(), whole.size());

    // The device-context calls take the DIB without its file header.
    const bool fileHeader = size >= 14 && data[0] == 'B' && data[1] == 'M';
    const std::vector<BYTE> packed(whole.begin() + (fileHeader ? 14 : 0), whole.end());
    DeviceCalls(packed, DIB_RGB_COLORS);
    DeviceCalls(packed, DIB_PAL_COLORS);
    return 0;
}
