// Bitmap files of 6 x 4 pixels in eight and four bits per pixel, each as a
// run-length-encoded stream (runs, a padded literal, a delta and line ends)
// and as the plain rows it stands for.
#pragma once

#include "platform/gdi/dc/gdi_types.h"

#include <cstring>
#include <vector>

inline std::vector<BYTE> RleBmpFile(int bpp, DWORD compression, const std::vector<BYTE>& bits,
                                    int w = 6, int h = 4)
{
    const int colors = 1 << bpp;
    const size_t head = 14 + 40 + (size_t)colors * 4;
    std::vector<BYTE> v(head + bits.size(), 0);
    auto put32 = [&](size_t at, DWORD x) { std::memcpy(v.data() + at, &x, 4); };
    v[0] = 'B', v[1] = 'M';
    put32(2, (DWORD)v.size());
    put32(10, (DWORD)head);
    const BITMAPINFOHEADER bh{40, w, h, 1, (WORD)bpp, compression, (DWORD)bits.size(), 0, 0, 0, 0};
    std::memcpy(v.data() + 14, &bh, sizeof bh);
    for (int i = 0; i < colors; ++i)
    {
        BYTE* q = v.data() + 54 + i * 4;
        q[0] = (BYTE)(i * 37), q[1] = (BYTE)(255 - i * 23), q[2] = (BYTE)(i * 61 + 9);
    }
    std::memcpy(v.data() + head, bits.data(), bits.size());
    return v;
}

// Rows bottom first: 1 1 1 5 6 7 / 0 0 0 0 0 0 / 0 0 2 2 0 0 / 3 3 3 3 3 4.
inline std::vector<BYTE> Rle8Stream()
{
    return {3, 1, 0, 3, 5, 6, 7, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 0, 5, 3, 1, 4, 0, 1};
}
inline std::vector<BYTE> Plain8Rows()
{
    return {1, 1, 1, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
            0, 0, 2, 2, 0, 0, 0, 0, 3, 3, 3, 3, 3, 4, 0, 0};
}
// The same pixels in nibbles.
inline std::vector<BYTE> Rle4Stream()
{
    return {3, 0x11, 0, 3, 0x56, 0x70, 0, 0, 0, 2, 2, 1, 2, 0x22, 0, 0, 5, 0x33, 1, 0x40, 0, 1};
}
inline std::vector<BYTE> Plain4Rows()
{
    return {0x11, 0x15, 0x67, 0, 0, 0, 0, 0, 0x00, 0x22, 0x00, 0, 0x33, 0x33, 0x34, 0};
}
