// Writing the drawing (every object or only the selected ones) as a
// picture file: a placeable WMF, an EMF, or a BMP, JPEG, PNG, TIFF or GIF
// rendered at a pixel size with optional anti-aliasing. The export types,
// their extensions, filter indices and MIME types; the encoder savers; and
// ExportGraphicAs, which asks the options of bitmap exports through the
// dialogs service. Files are written under a temporary name in the target
// folder and renamed over the target, so a failed export leaves any old
// file as it was.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/global_memory.h"
#include "platform/base/win_types.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <vector>

class CZarnDoc;

enum : int
{
    EXPORT_BMP = 1,
    EXPORT_WMF = 2,
    EXPORT_EMF = 3,
    EXPORT_JPEG = 4,
    EXPORT_PNG = 5,
    EXPORT_TIFF = 6,
    EXPORT_GIF = 7,
};

// Message strings of the export.
enum : UINT
{
    IDS_EXPORT_OVERWRITE = 524,
    IDS_EXPORT_FAILED = 536,
    IDS_EXPORT_TITLE = 537,
    IDS_EXPORT_TOO_LARGE = 683,
};
void RegisterExportStrings();

// The image library's format of a type (1 BMP 0, 4 JPEG 2, 5 PNG 13, 7 GIF
// 25, 8 PCX 10, others TIFF 18).
int ExportTypeToImageFormat(int nType);
// "BMP", "WMF", "EMF", "JPG", "PNG", "TIF", "GIF"; "EMF" for other values.
CString GetExportTypeExtension(int nType);
// The filter index of a type in BuildExportFilter and back.
int ExportTypeToFilterIndex(int nType);
int FilterIndexToExportType(int nIndex);
CString BuildExportFilter();
// "image/bmp", "image/jpeg", "image/png", "image/gif"; NULL for the others.
const char* GetExportMimeType(int nType);

// The index of the encoder with exactly that MIME type and its identifier;
// -1 when there is none.
int GetEncoderClsid(const char* pszMimeType, CLSID& clsid);
// Save a bitmap or a DIB picture through the encoder of the type's MIME type.
BOOL SaveBitmapWithEncoder(int nType, HBITMAP hBitmap, const char* pszPath);
BOOL SaveDibWithEncoder(int nType, HGLOBAL hDib, const char* pszPath);

// Writes the bytes under a temporary name in the path's folder and renames
// that over the path; FALSE, the temporary removed and the path untouched,
// when anything fails.
BOOL WriteFileReplacing(const char* pszPath, const std::vector<BYTE>& bytes);
// The same for a writer that writes a whole file at a path it is given.
template <class Writer> BOOL WriteViaTempFile(const char* pszPath, Writer write);
BOOL ReplaceFileWith(const char* pszTemp, const char* pszPath);
// A new hidden file beside the path, ".NAME~PID.XXXXXX" as the saves name
// their temporaries, so that one a killed export left is removed by the
// next save or export of the path (RemoveStaleTemporaries); empty on failure.
CString MakeTempPathBeside(const char* pszPath);

// What a bitmap export renders and saves.
struct CBitmapExportPlan
{
    int nWidth = 0;
    int nHeight = 0;
    int nBitCount = 24;
    int nQuality = 100;
    BOOL bAntialias = FALSE;
    BOOL bTransparent = FALSE; // GIF: magenta ground saved as transparent
    COLORREF crBackground = RGB(255, 255, 255);
};
// The plan of a bitmap export of the bounds. Without a size the options are
// asked (through the dialogs service) and stored back into the settings on
// OK; with a size the caller's quality and bit count hold, and bAllowed
// allows anti-aliasing. 1 go on, 0 cancelled, -1 no usable size.
int PlanBitmapExport(const CRect& rcBounds, int nType, int nWidth, int nHeight, int nQuality,
                     int nBitCount, BOOL bAllowed, CBitmapExportPlan& plan);

// Records the objects of the filter as an EMF file; FALSE when the
// metafile or the file cannot be made.
BOOL ExportEmfPlus(CZarnDoc& doc, int nFilter, const char* pszPath);
// The export of one type; nonzero on success, also when the user cancels
// the options dialog (nothing is written then). Without a size (0, 0) the
// options of a bitmap export are asked; with a size (Save HTML) the caller
// gives quality and bit depth.
BOOL ExportGraphicAs(CZarnDoc& doc, int nFilter, int nType, const char* pszPath, int nWidth,
                     int nHeight, int nQuality, int nBitCount, BOOL bTransparencyAllowed);

template <class Writer> BOOL WriteViaTempFile(const char* pszPath, Writer write)
{
    const CString temp = MakeTempPathBeside(pszPath);
    if (temp.IsEmpty()) return FALSE;
    if (!write(temp.GetString()))
    {
        ReplaceFileWith(temp.GetString(), nullptr);
        return FALSE;
    }
    return ReplaceFileWith(temp.GetString(), pszPath);
}
