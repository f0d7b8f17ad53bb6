// The software rasteriser behind the device context's drawing on image
// surfaces: the colour of a brush at a device pixel (solid, hatched or
// pattern, with the brush origin) and the rounding of device coordinates to
// pixels. The pixel sink, styled lines and the render calls of CDC::Impl are
// in dc_raster.cpp. Internal to platform/gdi.
#pragma once

#include "platform/gdi/dc_impl.h"

#include <algorithm>
#include <cstdint>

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

} // namespace gdi
