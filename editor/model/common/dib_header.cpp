#include "editor/model/common/dib_header.h"

#include <cstring>

namespace
{
template <typename T> T ReadAt(const void* p, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(p) + offset, sizeof v);
    return v;
}

// Info headers (40 bytes and the later, longer versions) keep the bit count
// at byte 14 and the colours used at byte 32; a core header keeps its bit
// count at byte 10.
bool IsInfoHeader(const void* h)
{
    return ReadAt<DWORD>(h, 0) >= 40;
}
} // namespace

WORD DibNumColors(const void* header)
{
    if (!header) return 0;
    WORD bits;
    if (IsInfoHeader(header))
    {
        const DWORD used = ReadAt<DWORD>(header, 32);
        if (used != 0) return (WORD)used;
        bits = ReadAt<WORD>(header, 14);
    }
    else
        bits = ReadAt<WORD>(header, 10);
    switch (bits)
    {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

WORD DibPaletteSize(const void* header)
{
    if (!header) return 0;
    return (WORD)(DibNumColors(header) * (IsInfoHeader(header) ? 4 : 3));
}

const BYTE* DibFindBits(const void* header)
{
    if (!header) return nullptr;
    return static_cast<const BYTE*>(header) + ReadAt<DWORD>(header, 0) + DibPaletteSize(header);
}
