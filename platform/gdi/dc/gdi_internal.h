// Inside the drawing layer: the data behind object handles, the handle table,
// colour and pixel helpers shared by the device-context sources. Not for use
// outside platform/gdi.
#pragma once

#include "platform/gdi/dc/cairo_holders.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/dc/region.h"

#include <cairo.h>
#include <cstring>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace gdi
{

struct ObjData
{
    explicit ObjData(DWORD t) : type(t) {}
    virtual ~ObjData() = default;
    DWORD type;
};

struct PenData : ObjData
{
    PenData() : ObjData(OBJ_PEN) {}
    UINT style = PS_SOLID; // PS_ style in the low bits
    UINT endCap = PS_ENDCAP_ROUND;
    UINT join = PS_JOIN_ROUND;
    bool geometric = false; // an ExtCreatePen geometric pen
    bool extended = false;  // made with ExtCreatePen
    int width = 0;          // logical units
    COLORREF color = 0;
    UINT brushStyle = BS_SOLID;
    ULONG_PTR hatch = 0;
    std::vector<DWORD> userStyle;
};

struct BitmapData;

struct BrushData : ObjData
{
    BrushData() : ObjData(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<BitmapData> pattern; // a private copy of the pattern bitmap
};

struct RealFont;

struct FontData : ObjData
{
    FontData() : ObjData(OBJ_FONT) {}
    LOGFONT lf{};
    // Realised fonts by device pixel height, device width and smoothing.
    std::map<std::tuple<int, int, bool>, std::shared_ptr<RealFont>> realized;
};

struct BitmapData : ObjData
{
    BitmapData() : ObjData(OBJ_BITMAP) {}
    ~BitmapData() override
    {
        if (surface) cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface = nullptr; // RGB24 or ARGB32 image surface
    int bitCount = 32;                  // nominal depth
    bool mono = false;                  // pixels are kept pure black or white
    std::vector<RGBQUAD> palette;       // colour table of the DIB it came from
    SIZE dimension{0, 0};
    std::vector<unsigned char> dibBits; // a DIB section's pixels, which the surface uses
    int Width() const { return cairo_image_surface_get_width(surface); }
    int Height() const { return cairo_image_surface_get_height(surface); }
};

struct RegionData : ObjData
{
    RegionData() : ObjData(OBJ_REGION) {}
    Region rgn;
};

HGDIOBJ AddObject(std::shared_ptr<ObjData> data);
std::shared_ptr<ObjData> LookupObject(HGDIOBJ h);
template <class T> std::shared_ptr<T> Lookup(HGDIOBJ h, DWORD type)
{
    auto d = LookupObject(h);
    if (!d || d->type != type) return nullptr;
    return std::static_pointer_cast<T>(d);
}
bool IsStockObject(HGDIOBJ h);

std::shared_ptr<BitmapData> NewBitmap(int width, int height, bool mono);
std::shared_ptr<BitmapData> CopyBitmap(const BitmapData& src);

// Colour conversions between COLORREF (0x00BBGGRR) and Cairo pixels (0xAARRGGBB).
inline uint32_t ToPixel(COLORREF c)
{
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF FromPixel(uint32_t p)
{
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
// Black or white, as a colour drawn on a monochrome bitmap.
inline COLORREF ToMono(COLORREF c)
{
    int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
    return lum >= 128 ? 0xFFFFFF : 0;
}
inline void SetSourceColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Applies a binary raster operation to the colour bits of one pixel.
inline uint32_t Rop2(int rop, uint32_t pen, uint32_t dst)
{
    uint32_t r;
    switch (rop)
    {
    case R2_BLACK:
        r = 0;
        break;
    case R2_NOTMERGEPEN:
        r = ~(pen | dst);
        break;
    case R2_MASKNOTPEN:
        r = ~pen & dst;
        break;
    case R2_NOTCOPYPEN:
        r = ~pen;
        break;
    case R2_MASKPENNOT:
        r = pen & ~dst;
        break;
    case R2_NOT:
        r = ~dst;
        break;
    case R2_XORPEN:
        r = pen ^ dst;
        break;
    case R2_NOTMASKPEN:
        r = ~(pen & dst);
        break;
    case R2_MASKPEN:
        r = pen & dst;
        break;
    case R2_NOTXORPEN:
        r = ~(pen ^ dst);
        break;
    case R2_NOP:
        r = dst;
        break;
    case R2_MERGENOTPEN:
        r = ~pen | dst;
        break;
    case R2_MERGEPEN:
        r = pen | dst;
        break;
    case R2_MERGEPENNOT:
        r = pen | ~dst;
        break;
    case R2_WHITE:
        r = 0xFFFFFF;
        break;
    case R2_COPYPEN:
    default:
        return 0xFF000000u | (pen & 0xFFFFFF);
    }
    return (dst & 0xFF000000u) | (r & 0xFFFFFF);
}

// Combines n pixels with one pen pixel value through the raster operation.
// The inverting operations of drag feedback flip colour bits only: each is
// an exclusive or with one value that keeps the alpha byte, done two pixels
// at a time.
inline void RopRun(int rop, uint32_t px, uint32_t* p, int n)
{
    uint32_t flip = 0;
    switch (rop)
    {
    case R2_NOT:
        flip = 0xFFFFFF;
        break;
    case R2_XORPEN:
        flip = px & 0xFFFFFF;
        break;
    case R2_NOTXORPEN:
        flip = ~px & 0xFFFFFF;
        break;
    default:
        for (int i = 0; i < n; ++i)
            p[i] = Rop2(rop, px, p[i]);
        return;
    }
    const uint64_t flip2 = (uint64_t)flip << 32 | flip;
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        v ^= flip2;
        std::memcpy(p + i, &v, 8);
    }
    if (i < n) p[i] ^= flip;
}

// Cosmetic pen rhythms in pixels.
inline const std::vector<int>& CosmeticPattern(UINT style)
{
    static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6},
        dashdotdot{9, 3, 3, 3, 3, 3}, alt{1, 1};
    switch (style)
    {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashdot;
    case PS_DASHDOTDOT:
        return dashdotdot;
    case PS_ALTERNATE:
        return alt;
    default:
        return solid;
    }
}

// Whether pixel (x, y) of a hatch's 8 x 8 cell is on a hatch line.
inline bool HatchBit(int hatch, int x, int y)
{
    x &= 7, y &= 7;
    switch (hatch)
    {
    case HS_HORIZONTAL:
        return y == 3;
    case HS_VERTICAL:
        return x == 4;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return y == 3 || x == 4;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return false;
    }
}

// Applies a ternary raster operation (its index byte) to pattern, source and
// destination colour bits.
inline uint32_t Rop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t idx = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k)
    {
        if (!(idx & (1u << k))) continue;
        uint32_t m = ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
        r |= m;
    }
    return (d & 0xFF000000u) | (r & 0xFFFFFF);
}

} // namespace gdi
