// Reading a Windows bitmap file into plain pixels, without the toolkit: the
// bytes come from web sites, so every header value is checked against the
// file before a pixel is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A bitmap file's pixels: rows from the top, each pixel 0x00RRGGBB.
struct BitmapFilePixels
{
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint32_t> pixels;
};

// Decodes a bitmap file: an optional "BM" file header, then a 40-byte info
// header or a 12-byte core header (any other size fails), the colour table
// (3-byte entries of a core file, 4-byte ones otherwise) and uncompressed
// pixels of 1, 4, 8, 16, 24 or 32 bits, read from the offset the file header
// gives, else right after the colour table. Missing values are filled in:
// the image size from the row size and the height, the number of colours as
// 2, 16 or 256 for 1, 4 and 8 bits. False when a value does not fit the
// file, the format is not one of these, or a side exceeds 256 pixels (no
// site icon is larger).
bool ReadBitmapFile(const uint8_t* pData, size_t nBytes, BitmapFilePixels& out);
