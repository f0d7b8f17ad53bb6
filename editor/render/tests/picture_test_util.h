// Pictures made for the picture tests: 24-bit bitmap files painted by a
// function, placeable WMFs written record by record, EMFs recorded through
// the metafile DC, ARGB picture blocks, and temporary files to hold them.
#pragma once

#include "platform/base/global_memory.h"
#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"
#include "platform/gdi/metafile/metafile_records.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

struct TempPicturePath
{
    explicit TempPicturePath(const char* ext)
    {
        char tmpl[] = "/tmp/picture_test_XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd >= 0) close(fd), unlink(tmpl);
        path = std::string(tmpl) + ext;
    }
    ~TempPicturePath() { std::remove(path.c_str()); }
    void Write(const std::vector<BYTE>& bytes) const
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string path;
};

inline HGLOBAL PictureBlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

inline std::vector<BYTE> PictureBytesOf(HGLOBAL h)
{
    std::vector<BYTE> out(GlobalSize(h));
    if (const void* p = GlobalLock(h))
    {
        std::memcpy(out.data(), p, out.size());
        GlobalUnlock(h);
    }
    return out;
}

// A 24-bit bitmap file (file header, bottom-up rows) painted pixel by pixel.
inline std::vector<BYTE> MakeBmpFile(int w, int h, const std::function<COLORREF(int, int)>& at)
{
    const size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
    std::vector<BYTE> v(54 + stride * h);
    v[0] = 'B';
    v[1] = 'M';
    gdi::Put32(&v[2], (DWORD)v.size());
    gdi::Put32(&v[10], 54);
    gdi::Put32(&v[14], 40);
    gdi::Put32(&v[18], (DWORD)w);
    gdi::Put32(&v[22], (DWORD)h);
    gdi::Put16(&v[26], 1);
    gdi::Put16(&v[28], 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const COLORREF c = at(x, y);
            BYTE* p = &v[54 + stride * (h - 1 - y) + 3 * x];
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    return v;
}

// A placeable WMF: the header with the box and units per inch, then a
// standard metafile of the records given as (function, parameters).
struct WmfRecord
{
    WORD fn;
    std::vector<short> params;
};
inline std::vector<BYTE> MakePlaceableWmf(short l, short t, short r, short b, WORD inch,
                                          const std::vector<WmfRecord>& records)
{
    std::vector<BYTE> v(kPlaceableHeaderSize + kWmfHeaderSize);
    auto put = [&](WORD fn, const std::vector<short>& params)
    {
        const size_t at = v.size();
        v.resize(at + 6 + params.size() * 2);
        gdi::Put32(&v[at], (DWORD)(3 + params.size()));
        gdi::Put16(&v[at + 4], fn);
        for (size_t i = 0; i < params.size(); ++i)
            gdi::Put16(&v[at + 6 + i * 2], (WORD)params[i]);
    };
    for (const WmfRecord& rec : records)
        put(rec.fn, rec.params);
    put(0x0000, {});
    gdi::Put32(&v[0], kPlaceableKey);
    gdi::Put16(&v[6], (WORD)l);
    gdi::Put16(&v[8], (WORD)t);
    gdi::Put16(&v[10], (WORD)r);
    gdi::Put16(&v[12], (WORD)b);
    gdi::Put16(&v[14], inch);
    SetPlaceableChecksum(v.data());
    BYTE* m = &v[kPlaceableHeaderSize];
    gdi::Put16(m, 1);
    gdi::Put16(m + 2, 9);
    gdi::Put16(m + 4, 0x0300);
    gdi::Put32(m + 6, (DWORD)((v.size() - kPlaceableHeaderSize) / 2));
    gdi::Put16(m + 10, 2);  // objects
    gdi::Put32(m + 12, 16); // largest record, in words
    return v;
}

// A WMF of 100 x 100 logical units at 96 per inch: a black 10-unit frame
// line across the middle, drawn with the window set to the box.
inline std::vector<BYTE> MakeLineWmf()
{
    return MakePlaceableWmf(0, 0, 100, 100, 96,
                            {{0x020B, {0, 0}},           // SetWindowOrg
                             {0x020C, {100, 100}},       // SetWindowExt
                             {0x02FA, {0, 10, 0, 0, 0}}, // CreatePenIndirect, 10 wide, black
                             {0x012D, {0}},              // SelectObject
                             {0x0214, {50, 0}},          // MoveTo (y, x)
                             {0x0213, {50, 100}}});      // LineTo (y, x)
}

// The bytes of a black-and-white EMF of 100 x 100 pixels: white ground, a
// thick black vertical line through the middle.
inline std::vector<BYTE> MakeLineArtEmf()
{
    CMetaFileDC mdc;
    RECT frame{0, 0, MulDiv(100, 2540, 96), MulDiv(100, 2540, 96)};
    if (!mdc.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return {};
    CBrush white(RGB(255, 255, 255));
    CRect all(0, 0, 100, 100);
    mdc.FillRect(&all, &white);
    CPen pen(PS_SOLID, 20, RGB(0, 0, 0));
    CPen* old = mdc.SelectObject(&pen);
    mdc.MoveTo(50, 10);
    mdc.LineTo(50, 90);
    mdc.SelectObject(old);
    HENHMETAFILE h = mdc.CloseEnhanced();
    std::vector<BYTE> out(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, (UINT)out.size(), out.data());
    DeleteEnhMetaFile(h);
    return out;
}

// An ARGB picture block of w x h pixels from a function giving each pixel's
// ARGB value (alpha in the top byte).
inline HGLOBAL MakeArgbPicture(int w, int h, const std::function<DWORD(int, int)>& at)
{
    std::vector<BYTE> v(8 + (size_t)w * h * 4);
    gdi::Put32(&v[0], (DWORD)w);
    gdi::Put32(&v[4], (DWORD)h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            gdi::Put32(&v[8 + ((size_t)y * w + x) * 4], at(x, y));
    return PictureBlockOf(v);
}

// The ARGB value of pixel (x, y) of an ARGB picture block.
inline DWORD ArgbPixel(HGLOBAL h, int x, int y)
{
    const std::vector<BYTE> v = PictureBytesOf(h);
    const DWORD w = gdi::U32(&v[0]);
    return gdi::U32(&v[8 + ((size_t)y * w + x) * 4]);
}
