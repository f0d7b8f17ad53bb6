// Little-endian fields of file and record bytes (metafile records, DIB and
// image headers): reads and writes that need no alignment. Internal to
// platform/gdi.
#pragma once

#include "platform/base/win_types.h"

#include <cstring>

namespace gdi
{

inline WORD U16(const BYTE* p)
{
    return (WORD)(p[0] | (p[1] << 8));
}
inline short I16(const BYTE* p)
{
    return (short)U16(p);
}
inline DWORD U32(const BYTE* p)
{
    return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}
inline LONG I32(const BYTE* p)
{
    return (LONG)U32(p);
}
inline float F32(const BYTE* p)
{
    DWORD v = U32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
inline void Put16(BYTE* p, WORD v)
{
    p[0] = (BYTE)v, p[1] = (BYTE)(v >> 8);
}
inline void Put32(BYTE* p, DWORD v)
{
    Put16(p, (WORD)v), Put16(p + 2, (WORD)(v >> 16));
}

} // namespace gdi
