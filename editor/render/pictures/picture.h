// Pictures in their block formats (1 DIB with file header, 2 placeable WMF,
// 3 EMF, 9 ARGB pixels behind their width and height): their size in model
// units, picture files and clipboard data turned into picture blocks, the
// conversions between the formats, and the raster steps that prepare a DIB
// (border flooding, background cleaning, transparent colour replacement).
// Every block from a file or the clipboard is outside input: readers check
// it against its size, free what they made on failure and return NULL.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <memory>

enum : int
{
    PICTURE_DIB = 1,
    PICTURE_WMF = 2,
    PICTURE_EMF = 3,
    PICTURE_ARGB = 9,
};

// The colour that stands for transparent pixels while a raster picture is
// prepared.
constexpr COLORREF kPictureKeyColor = 0xFF00FF;

// The picture's size: model units (1/256 inch) for types 1 to 3, pixels for
// type 9. FALSE for other types, a block that cannot be locked or one whose
// header does not fit it.
BOOL GetGraphicSize(int nType, HGLOBAL hPicture, int& nWidth, int& nHeight);

// The picture file type of a path (1 BMP, 2 WMF, 3 EMF, 4 JPEG, 5 PNG,
// 6 TIFF, 7 GIF, 8 PCX) from its extension and, for the first three, its
// first bytes; 0 when it is no picture file.
int DetectGraphicType(const char* pszPath);
// The image library's format number of a picture file type; -1 for types
// not read through it.
int PictureFileTypeToImageFormat(int nFileType);

// The Insert Graphic open filter, its indices as picture file types and the
// default extension of a type.
CString BuildPictureOpenFilter();
int FilterIndexToPictureType(int nIndex);
CString GetPictureTypeExtension(int nFileType, int* pFilterIndex = nullptr);

// Reads a picture file into a picture block: DIBs and image-library files
// become ARGB pictures (9), WMF files EMF pictures (3). nType receives the
// file type first and the picture type once read. NULL on failure.
HGLOBAL LoadGraphicFromFile(const char* pszPath, int& nType, int& nWidth, int& nHeight,
                            COLORREF crBackground, BOOL bCleanBackground, BOOL bTranspEdges,
                            BOOL* pbOwnTransparency);
// The placeable WMF file when it has a window extent and no viewport
// records; NULL otherwise (refusals are logged with the record counts).
HGLOBAL LoadValidateZarnAPMFromFile(const char* pszPath);
// The EMF file when it starts with a valid EMF header; NULL otherwise.
HGLOBAL LoadEmfFromFile(const char* pszPath);

// A picture from the open clipboard: CF_DIB as a DIB picture (1), the
// enhanced metafile format as an EMF picture (3). NULL for other formats or
// data that does not check out.
HGLOBAL GetGraphicFromClipboard(UINT nFormat, int& nType, int& nWidth, int& nHeight);
// A DIB picture (file header in front) from a packed DIB; NULL when the DIB
// does not check out.
HGLOBAL PackedDibToFileDib(HGLOBAL hPacked);
// A new block with the metafile's bytes; NULL on failure.
HGLOBAL EmfHandleToGlobal(HENHMETAFILE hEmf);

// Metafile conversions; without bKeep the source block is freed on success.
HGLOBAL EmfToPlaceableWmf(HGLOBAL hEmf, BOOL bKeep);
HGLOBAL PlaceableWmfToEmf(HGLOBAL hWmf, BOOL bKeep);

// Conversions between DIB pictures, 32-bit ARGB bitmaps and ARGB pictures.
// With bKeyTransparent (or a key colour given) the key colour's pixels get
// alpha 0.
HGLOBAL DibToArgbPicture(HGLOBAL hDib, BOOL bKeyTransparent, COLORREF crKey);
HGLOBAL BitmapToArgbPicture(Gdiplus::Bitmap* pBitmap);
// Given a size to fit (both above 0), a picture at least twice that size
// along an axis comes back reduced along it by the whole factor that size
// allows, so that a stretch onto that size reads few pixels per pixel it
// draws: with bAverage each pixel is the mean of the pixels it covers (for
// smooth scaling), else the middle one of them (as a plain stretch samples).
std::unique_ptr<Gdiplus::Bitmap> ArgbPictureToBitmap(HGLOBAL hPicture,
                                                     const COLORREF* pKey = nullptr,
                                                     int nFitWidth = 0, int nFitHeight = 0,
                                                     BOOL bAverage = TRUE);

// Raster preparation of a DIB picture; each returns a new 24-bit DIB
// picture (file header in front) or NULL and leaves its input alone.
// Regions of the colour that touch the border take the new colour.
HGLOBAL FloodDibBorder(HGLOBAL hDib, COLORREF crColor, COLORREF crNew);
// Pixels within the tolerance of the colour (each channel) become it.
HGLOBAL CleanDibBackground(HGLOBAL hDib, COLORREF crColor, int nTolerance);
// The image colour's pixels become the key colour.
HGLOBAL DibReplaceTransparentColor(HGLOBAL hDib, COLORREF crImage, COLORREF crKey);

// The same steps on a bitmap selected into a memory DC of that size.
void FloodBitmapBorder(CDC* pDC, int nWidth, int nHeight, COLORREF crColor, COLORREF crNew);

// The bitmap's regions of the colour touching its border take the new
// colour; the bitmap is replaced by a 32-bit ARGB one. FALSE, bitmap kept,
// when a step fails.
BOOL FloodImageBorder(Gdiplus::Bitmap*& pBitmap, COLORREF crColor, COLORREF crNew);
