// Icon and bitmap files made byte by byte for tests that serve a site's
// icon: a 16 by 16 icon file of one 32-bit picture and a 4 by 4 bitmap file
// with a core header and 16 colours, each in one colour (0xRRGGBB).
#pragma once

#include <string>

// A 16 by 16 icon file of one 32-bit picture in one colour (0xRRGGBB),
// with its all-clear mask.
inline std::string SolidIconFile(unsigned rgb)
{
    std::string b;
    auto put = [&b](unsigned v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            b += (char)((v >> (8 * i)) & 0xFF);
    };
    const unsigned pixels = 16 * 16 * 4, mask = 16 * 4;
    put(0, 2), put(1, 2), put(1, 2);
    put(16, 1), put(16, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2);
    put(40 + pixels + mask, 4), put(22, 4);
    put(40, 4), put(16, 4), put(32, 4), put(1, 2), put(32, 2);
    put(0, 4), put(pixels + mask, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    for (int i = 0; i < 256; ++i)
        put(0xFF000000u | rgb, 4);
    b.append(mask, '\0');
    return b;
}

// A 4 by 4 bitmap file with a core header and 16 colours, in one colour.
inline std::string SolidCoreBitmap(unsigned rgb)
{
    std::string b;
    auto put = [&b](unsigned v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            b += (char)((v >> (8 * i)) & 0xFF);
    };
    const unsigned bits = 14 + 12 + 16 * 3;
    b += "BM";
    put(bits + 16, 4), put(0, 4), put(bits, 4);
    put(12, 4), put(4, 2), put(4, 2), put(1, 2), put(4, 2);
    for (int i = 0; i < 16; ++i)
        put(i == 1 ? rgb : 0x808080, 3);
    for (int row = 0; row < 4; ++row)
        put(0x1111, 4);
    return b;
}
