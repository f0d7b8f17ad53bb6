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

// An icon file of one picture: the directory names it w by h (0 for 256)
// and holds the picture's bytes as they are (a bitmap without its file
// header, or a PNG file).
inline std::string IconFileOfPicture(const std::string& picture, unsigned w = 16, unsigned h = 16)
{
    std::string b;
    auto put = [&b](unsigned v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            b += (char)((v >> (8 * i)) & 0xFF);
    };
    put(0, 2), put(1, 2), put(1, 2);
    put(w & 0xFF, 1), put(h & 0xFF, 1), put(0, 1), put(0, 1), put(1, 2), put(32, 2);
    put((unsigned)picture.size(), 4), put(22, 4);
    return b + picture;
}

// The start of a PNG file whose header declares w by h pixels, followed by
// filler bytes.
inline std::string PngHeader(unsigned w, unsigned h, size_t nFiller = 64)
{
    std::string b("\x89PNG\r\n\x1a\n", 8);
    auto big = [&b](unsigned v)
    {
        for (int i = 3; i >= 0; --i)
            b += (char)((v >> (8 * i)) & 0xFF);
    };
    big(13);
    b += "IHDR";
    big(w), big(h);
    b += std::string("\x08\x06\0\0\0", 5);
    big(0);
    return b + std::string(nFiller, '\0');
}

// A bitmap info header (40 bytes) of an icon's picture: w by h pixels (h
// counting the mask's rows too) of the given bits, without pixels.
inline std::string IconDibHeader(int w, int h, unsigned bits)
{
    std::string b;
    auto put = [&b](unsigned v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            b += (char)((v >> (8 * i)) & 0xFF);
    };
    put(40, 4), put((unsigned)w, 4), put((unsigned)h, 4), put(1, 2), put(bits, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    return b;
}
