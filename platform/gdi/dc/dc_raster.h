// The software rasteriser behind the device context's drawing on image
// surfaces: the colour of a brush at a device pixel (solid, hatched or
// pattern, with the brush origin), the rounding of device coordinates to
// pixels, and the loops over runs of pixels and coverage bytes. The pixel
// sink, styled lines and the render calls of CDC::Impl are in dc_raster.cpp.
// Internal to platform/gdi.
#pragma once

#include "platform/gdi/dc/dc_impl.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace gdi
{

// Colour of a brush at a device pixel; false where a hatch gap shows through.
struct BrushSampler
{
    const BrushData* brush = nullptr;
    COLORREF text = 0, bk = 0xFFFFFF;
    bool opaque = true;
    POINT org{0, 0};
    uint32_t solid = 0;
    const uint32_t* pat = nullptr;
    int pw = 0, ph = 0, pstride = 0;
    bool patMono = false;
    // For a hatched brush, the hatch lines of each row of its 8 x 8 cell: bit
    // x of hatchRows[y].
    uint8_t hatchRows[8] = {};

    void Init(const BrushData* b, const DCState& st);
    bool At(int x, int y, uint32_t& px) const;
};

// A device coordinate rounded to the nearest pixel (halves up), kept within
// a range that fits an int: the floor of v + 0.5, taken by a truncating
// conversion that is exact in that range.
inline int RoundPx(double v)
{
    double w = std::clamp(v, -1e8, 1e8) + 0.5;
    int i = (int)w;
    return i - ((double)i > w);
}

// Sets n pixels to one value, four at a time in one 16-byte store where it
// can, the last four overlapping the ones before: the store loop of every
// solid span.
inline void FillPixels(uint32_t* p, int n, uint32_t v)
{
    if (n < 4)
    {
        for (; n > 0; --n)
            *p++ = v;
        return;
    }
    const uint32_t four[4] = {v, v, v, v};
    uint32_t* last = p + (n - 4);
    for (; p < last; p += 4)
        std::memcpy(p, four, 16);
    std::memcpy(last, four, 16);
}

// Asks for the cache lines of n pixels from p ahead of their writing: a shape
// is drawn row by row, and the row below a run is mostly written next, so
// that its lines are fetched while this row is stored.
inline void PrefetchRun(const uint32_t* p, int n)
{
    const char* a = (const char*)p;
    const char* e = (const char*)(p + n);
    for (; a < e; a += 64)
        __builtin_prefetch(a, 1);
    __builtin_prefetch(e - 1, 1);
}

// The first byte at or after x (before w) of the class asked for, the
// others passed eight at a time: one whose top bit is set (a coverage of at
// least 128) when `set`, one whose top bit is clear otherwise. w when none.
template <bool set> int SkipCoverage(const unsigned char* row, int x, int w)
{
    constexpr uint64_t tops = 0x8080808080808080ull;
    for (; x + 8 <= w; x += 8)
    {
        uint64_t word;
        std::memcpy(&word, row + x, 8);
        const uint64_t hit = (set ? word : ~word) & tops;
        if (hit)
        {
            if constexpr (std::endian::native == std::endian::little)
                return x + std::countr_zero(hit) / 8;
            else
                return x + std::countl_zero(hit) / 8;
        }
    }
    for (; x < w; ++x)
        if ((row[x] >= 128) == set) return x;
    return w;
}

} // namespace gdi
