#include "editor/resources/bitmap_resources.h"

#include <cstring>
#include <vector>

namespace
{
void Put32(std::vector<BYTE>& v, size_t at, DWORD x)
{
    std::memcpy(v.data() + at, &x, 4);
}
void Put16(std::vector<BYTE>& v, size_t at, WORD x)
{
    std::memcpy(v.data() + at, &x, 2);
}

// A one-bit DIB of black (index 0) and white (index 1) from rows given top
// down, eight pixels per byte, highest bit leftmost.
std::vector<BYTE> MonoDib(int width, const std::vector<BYTE>& rowsTopDown)
{
    const int height = (int)rowsTopDown.size();
    const size_t stride = 4;
    std::vector<BYTE> dib(40 + 8 + stride * height, 0);
    Put32(dib, 0, 40);
    Put32(dib, 4, (DWORD)width);
    Put32(dib, 8, (DWORD)height);
    Put16(dib, 12, 1);
    Put16(dib, 14, 1);
    Put32(dib, 20, (DWORD)(stride * height));
    Put32(dib, 32, 2);
    // Colour table: black, then white.
    dib[44] = dib[45] = dib[46] = 255;
    for (int y = 0; y < height; ++y)
        dib[48 + stride * (height - 1 - y)] = rowsTopDown[y];
    return dib;
}

struct Resource
{
    UINT id;
    std::vector<BYTE> dib;
};

const std::vector<Resource>& Resources()
{
    static const std::vector<Resource> all = {
        {IDB_BUTTON_PATTERN, MonoDib(8, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55})},
    };
    return all;
}
} // namespace

BOOL FindBitmapResource(UINT nId, const BYTE** ppDib, size_t* pnBytes)
{
    for (const Resource& r : Resources())
        if (r.id == nId)
        {
            if (ppDib) *ppDib = r.dib.data();
            if (pnBytes) *pnBytes = r.dib.size();
            return TRUE;
        }
    return FALSE;
}
