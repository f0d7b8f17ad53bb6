// Image files through the FreeImage library: starting and stopping the
// library with its messages captured, the one place where the system's image
// format numbers become the library's (GIF, number 25, belongs to whichever
// GIF plug-in registered last), bounded loading, and conversion between the
// library's images and packed DIBs, with or without the 14-byte "BM" file
// header in front, as pictures and the clipboard keep them.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/gdi/dc/gdi_types.h"

// The library's header declares the DIB structures itself unless it is told
// they exist; the drawing layer's have the same layout. Include the library
// through this header so that both can be used in one file.
#ifndef _WINDOWS_
#define _WINDOWS_
#define TT_FREEIMAGE_WINDOWS_GUARD
#endif
#include <FreeImage.h>
#ifdef TT_FREEIMAGE_WINDOWS_GUARD
#undef _WINDOWS_
#undef TT_FREEIMAGE_WINDOWS_GUARD
#endif

#include <cstddef>
#include <vector>

// The system's format number for GIF files.
constexpr int kImageFormatGif = 25;

// Largest image the loaders accept: a side of 32768 pixels and 128 million
// pixels in all, so that a damaged header cannot ask for unbounded memory.
constexpr int kMaxImageSide = 32768;
constexpr long long kMaxImagePixels = 128LL * 1024 * 1024;

// Starts the library once (later calls only count) and routes its output
// messages to GetImageLibraryMessage. Shutdown stops it after the last start.
BOOL ImageLibraryStartup();
void ImageLibraryShutdown();

// The last message the library or these helpers reported ("" when none).
CString GetImageLibraryMessage();
void ClearImageLibraryMessage();

// The GIF plug-in tells its identifier here after registering itself with
// FreeImage_RegisterLocalPlugin; FIF_UNKNOWN forgets it.
void SetGifPluginFormat(FREE_IMAGE_FORMAT fif);
// The library's identifier for a system format number: 25 goes to the
// registered GIF plug-in (the library's own GIF reader while none is),
// every other number is the library's own.
FREE_IMAGE_FORMAT ImageFormatToLibrary(int nFormat);

// Loads a file with the library, refusing images beyond the size limits.
// nFormat is a system format number; a negative one detects the format from
// the file. NULL on failure, with the reason in GetImageLibraryMessage.
FIBITMAP* LoadImageFile(int nFormat, const char* pszPath, int nFlags = 0);
// The same from bytes in memory.
FIBITMAP* LoadImageMemory(int nFormat, const void* pData, size_t nBytes, int nFlags = 0);

// A new movable block holding the image as a packed DIB: info header,
// colour table and bottom-up rows padded to 4 bytes, preceded by the file
// header ("BM", total size, two zero words, offset of the bits) when asked.
HGLOBAL FreeImageToPackedDib(FIBITMAP* dib, BOOL bFileHeader);
// The same into a byte vector; empty on failure.
std::vector<BYTE> FreeImageToDibBytes(FIBITMAP* dib, BOOL bFileHeader);

// A library image made from a packed DIB (an optional "BM" file header is
// skipped). BITMAPINFOHEADER and BITMAPCOREHEADER DIBs of 1, 4, 8, 16, 24
// and 32 bits are read; every size field is checked against nBytes.
FIBITMAP* PackedDibToFreeImage(const void* pData, size_t nBytes);
FIBITMAP* PackedDibBlockToFreeImage(HGLOBAL hDib);

// Loads an image file as a packed DIB. nBitCount 24 converts to 24 bits,
// 0 keeps the file's depth. pbTransparent and pTransparentColor (optional)
// report a transparency table that is not empty, with the palette colour at
// the index one below the table's length.
HGLOBAL LoadImageAsPackedDib(int nFormat, const char* pszPath, int nBitCount, BOOL bFileHeader,
                             BOOL* pbTransparent = nullptr, COLORREF* pTransparentColor = nullptr);

// Saves a library image in a system format, converting the depth where the
// format needs it (JPEG 24 bits; GIF 8 bits through Wu colour quantizing).
BOOL SaveImageFile(int nFormat, FIBITMAP* dib, const char* pszPath, int nFlags = 0);
// Saves a packed DIB block (with or without file header).
BOOL SavePackedDibAsImage(int nFormat, HGLOBAL hDib, const char* pszPath, int nFlags = 0);
