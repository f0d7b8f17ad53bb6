// Packed DIBs, the form pictures are stored in and carried on the clipboard:
// checking one against its block before anything reads it, turning it into a
// device-dependent bitmap and back, its size in pixels and logical units,
// drawing it through GDI+, and writing and reading image files through the
// image library. A DIB from a file or the clipboard is outside input: every
// field of its headers is checked against the block, and a DIB that does not
// fit fails cleanly (NULL or 0) without reading past the block.
#pragma once

#include "platform/base/global_memory.h"
#include "platform/gdi/dc/dc.h"

#include <cstddef>

// Where the parts of a checked packed DIB lie.
struct DibParts
{
    BOOL bFileHeader = FALSE;    // starts with the 14-byte "BM" file header
    const BYTE* pInfo = nullptr; // the info (or core) header
    size_t nHeaderBytes = 0;     // from pInfo: header, bit masks and colour table
    int nColors = 0;             // colour table entries
    int nColorEntry = 4;         // bytes per entry (3 after a core header)
    const BYTE* pBits = nullptr; // the first pixel row
    size_t nBitsBytes = 0;       // rows * row bytes
    int nWidth = 0;
    int nHeight = 0; // rows (positive)
    BOOL bTopDown = FALSE;
    int nBitCount = 0;
    BOOL bBitFields = FALSE;
    LONG nXPelsPerMeter = 0;
    LONG nYPelsPerMeter = 0;
};

// Checks a packed DIB of nBytes (with or without file header): header size
// 12 or 40 to 124, width and height within the image limits, one plane, bit
// count 1, 4, 8, 16, 24 or 32, no compression (or bit fields at 16 and 32
// bits), a colour table no longer than the bit count allows, the file
// header's size and bits offset, the image size and every pixel row inside
// the block. Compressed (run-length) DIBs are refused: ExpandRleDib turns
// them into plain ones first.
BOOL CheckPackedDib(const void* pData, size_t nBytes, DibParts& out);
// The plain packed DIB (with a file header when the source has one) of a
// run-length-encoded one of 8 or 4 bits: its stream, the header's image size
// long or else the rest of the block, is decoded without reading past it or
// writing past the image. NULL for any other block, and for a bitmap of more
// than kRleFreePixels pixels that declares more pixels than its stream could
// paint in runs (kRlePixelsPerByte for each byte), refused before anything
// is decoded.
constexpr long long kRleFreePixels = 4LL * 1024 * 1024;
constexpr long long kRlePixelsPerByte = 128;
HGLOBAL ExpandRleDib(const void* pData, size_t nBytes);

// A device-dependent bitmap of the DIB (a leading file header is skipped);
// NULL when the DIB does not check out or the bitmap cannot be made. A
// run-length-encoded DIB is expanded first.
HBITMAP DibToBitmap(HGLOBAL hDib);
HBITMAP DibBytesToBitmap(const void* pData, size_t nBytes);
// A new packed DIB of the bitmap at the bit count (1, 4, 8, 16, 24 or 32),
// both pixels-per-metre fields those of the screen, with the file header
// when asked; NULL on failure.
HGLOBAL BitmapToDib(HBITMAP hBitmap, int nBitCount, BOOL bFileHeader);

// The copy BitmapToDib(DibToBitmap(hDib), 24, TRUE) makes of a plain 24-bit
// DIB, made straight from its rows: bottom-up with file header, both
// pixels-per-metre fields those of the screen. NULL for any other DIB.
HGLOBAL Dib24ToScreenDib(HGLOBAL hDib);

// The DIB's size in logical units: from its pixels-per-metre fields when
// both are set, else from screen pixels. Needs the "BM" file header; FALSE
// without it or for a DIB that does not check out.
BOOL GetDibSizeUnits(HGLOBAL hDib, int& nWidth, int& nHeight);
// The DIB's width and height in pixels; needs the "BM" file header.
BOOL GetDibPixelSize(HGLOBAL hDib, int& nWidth, int& nHeight);

// Draws the DIB through GDI+ into the rectangle (logical units of the DC),
// pixels of the transparent colour left out when asked, smoothed when
// scaled if asked. FALSE when the DIB does not convert or GDI+ cannot draw
// on the DC.
BOOL DrawDibGdiPlus(CDC* pDC, HGLOBAL hDib, const RECT& rc, BOOL bTransparent,
                    COLORREF crTransparent, BOOL bSmooth);

// Writes the DIB as an image file of the format (the image library's
// numbers: 2 JPEG, 25 GIF, ...). GIF is reduced to 256 colours; with
// bMagentaTransparent the palette entries of magenta (0xFF00FF) become
// transparent. FALSE on failure, with the reason in the image library's
// message.
BOOL SaveDibAsImage(int nFormat, HGLOBAL hDib, const char* pszPath, int nFlags,
                    BOOL bMagentaTransparent);
// Loads an image file as a 24-bit packed DIB with file header, at the
// screen's resolution; reports a transparency table that is not empty with
// the palette colour one below its length. NULL on failure.
HGLOBAL LoadImageAsDib(int nFormat, const char* pszPath, BOOL* pbTransparent,
                       COLORREF* pTransparentColor);
