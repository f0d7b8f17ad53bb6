// Run-length-encoded DIB bits (8 bits per pixel in byte runs, 4 bits per
// pixel in nibble runs) expanded into plain bottom-up DIB rows. The stream
// is outside input: the decoder reads no byte past the stream's end and
// writes no pixel outside the bitmap. Runs and literals that pass the end of
// a row lose the pixels beyond it; a delta or line end that leaves the image,
// or a stream that ends early, stops the decoding with the rows decoded so
// far kept. Pixels the stream never sets keep palette index 0.
#pragma once

#include "platform/base/win_types.h"

#include <cstddef>
#include <vector>

// Decodes nBytes of compression (BI_RLE8 with 8 bits per pixel, BI_RLE4
// with 4) into rows of DibRowBytes(width, bits) bytes, the first row the
// bottom one. False, with nothing written, for another compression, bit
// count or a size out of range.
bool ExpandRleBits(const BYTE* pSrc, size_t nBytes, DWORD compression, int nBitCount, int nWidth,
                   int nHeight, std::vector<BYTE>& rows);
