// Picture files and clipboard data turned into picture blocks.
#include "editor/model/common/diag_log.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "editor/render/pictures/picture.h"
#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_records.h"
#include "platform/ui/desktop/clipboard.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace
{
// A unique_ptr does not call its deleter on a null pointer, so a failed fopen needs no special
// handling.
struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Up to nMax first bytes of the file; false when it cannot be opened.
bool ReadHead(const char* pszPath, BYTE* pOut, size_t nMax, size_t& nRead)
{
    // On failure nRead is left as it was. A short file fills only the first nRead bytes of pOut,
    // so callers must compare the count before they look at a byte.
    FilePtr f(std::fopen(pszPath, "rb"));
    if (!f) return false;
    nRead = std::fread(pOut, 1, nMax, f.get());
    return true;
}

// The whole file in a new block; NULL when it cannot be read or is empty.
HGLOBAL ReadWholeFile(const char* pszPath)
{
    FilePtr f(std::fopen(pszPath, "rb"));
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return nullptr;
    // A failed ftell gives -1, which the test below rejects along with an empty file. The size
    // limit is checked before the block is allocated.
    const long n = std::ftell(f.get());
    if (n <= 0 || (unsigned long)n >= kGlobalMaxBlock || std::fseek(f.get(), 0, SEEK_SET) != 0)
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (size_t)n);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    // A short read counts as a failure, so a returned block is always filled to the end. The
    // caller owns it.
    const bool ok = p && std::fread(p, 1, (size_t)n, f.get()) == (size_t)n;
    if (p) GlobalUnlock(h);
    if (!ok)
    {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

bool IsValidEmfHeader(const BYTE* p, size_t n)
{
    // The length is tested first, and the && chain stops there for short data, so the reads up to
    // byte 43 stay inside the buffer.
    return n >= 88 && gdi::U32(p) == 1 && gdi::U32(p + 40) == 0x464D4520 && gdi::U32(p + 4) >= 88;
}

// Replaces the block by the result of a step; a failed step keeps it.
void ReplaceBlock(HGLOBAL& hBlock, HGLOBAL hNew)
{
    // hNew must be a different block from hBlock, since the old one is freed before the new one is
    // stored. Passing a step's result straight in makes that step optional: on NULL the picture
    // goes on unchanged.
    if (!hNew) return;
    GlobalFree(hBlock);
    hBlock = hNew;
}

// The active document wants white regions at the picture's border made
// transparent.
bool DocWantsTransparentEdges()
{
    CZarnDoc* pDoc = GetActiveDoc();
    // The mask drops the top byte of the COLORREF before comparing. The border fill writes
    // kPictureKeyColor, so a document keyed on another colour does not qualify.
    return pDoc && pDoc->m_bTranspBMPs && (pDoc->m_crTranspColor & 0xFFFFFF) == kPictureKeyColor;
}
} // namespace

// Answers a file type, which differs from the picture types: 1 to 3 agree with them, but 4 to 8
// name image formats that are imported as a DIB. 0 means unknown, unreadable or contents that do
// not match the extension.
int DetectGraphicType(const char* pszPath)
{
    if (!pszPath || !*pszPath) return 0;
    const char* dot = std::strrchr(pszPath, '.');
    const char* slash = std::strrchr(pszPath, '/');
    // A dot before the last slash belongs to a folder name: "/a.b/pic" has no extension and gives
    // 0.
    if (!dot || (slash && dot < slash)) return 0;
    const char* ext = dot + 1;
    auto is = [ext](const char* e) { return strcasecmp(ext, e) == 0; };
    BYTE head[100];
    size_t n = 0;
    if (!ReadHead(pszPath, head, sizeof(head), n)) return 0;
    if (is("BMP") || is("DIB")) return n >= 2 && head[0] == 'B' && head[1] == 'M' ? 1 : 0;
    if (is("WMF")) return n >= kPlaceableHeaderSize && gdi::U32(head) == kPlaceableKey ? 2 : 0;
    if (is("EMF")) return n == sizeof(head) && IsValidEmfHeader(head, n) ? 3 : 0;
    // From here on the extension alone decides, once the file has opened. The contents are judged
    // later, when LoadImageAsDib decodes them.
    if (is("JPG") || is("JPE") || is("JPEG")) return 4;
    if (is("PNG")) return 5;
    if (is("TIF")) return 6;
    if (is("GIF")) return 7;
    if (is("PCX")) return 8;
    return 0;
}

int PictureFileTypeToImageFormat(int nFileType)
{
    // The results are the format numbers that LoadImageAsDib takes. Types 1 to 3 have readers of
    // their own in LoadGraphicFromFile and give -1.
    switch (nFileType)
    {
    case 4:
        return 2;
    case 5:
        return 13;
    case 6:
        return 18;
    case 7:
        return 25;
    case 8:
        return 10;
    default:
        return -1;
    }
}

CString BuildPictureOpenFilter()
{
    // The order of the entries is fixed by two tables below: FilterIndexToPictureType and the
    // index column in GetPictureTypeExtension count them from 1. An entry added or moved here has
    // to be changed there as well.
    return CString("All Graphics|*.WMF;*.EMF;*.BMP;*.DIB;*.JPG;*.PNG;*.GIF;*.PCX|"
                   "WMF - Windows Metafiles|*.wmf|"
                   "EMF - Windows Enhanced Metafiles|*.emf|"
                   "BMP, DIB - Windows Bitmaps|*.BMP;*.DIB|"
                   "JPG - JPEG Bitmaps|*.JPG|"
                   "PNG - Portable Network Graphics|*.PNG|"
                   "TIF - TIFF Bitmaps|*.TIF|"
                   "GIF - Graphics Interchange Format Bitmaps|*.GIF|"
                   "PCX - PaintBrush Bitmaps|*.PCX|"
                   "All Files (*.*)|*.*|"
                   "|");
}

int FilterIndexToPictureType(int nIndex)
{
    // Indexed by the dialog's filter number: 4 is the BMP entry and gives type 1, while 5 is JPG
    // and gives 4. "All Graphics" is 1 and gives 0, meaning no particular type. "All Files" is 10,
    // past the end of the table, and also gives 0.
    static const int kTypes[] = {0, 0, 2, 3, 1, 4, 5, 6, 7, 8};
    return nIndex >= 0 && nIndex < (int)(sizeof(kTypes) / sizeof(kTypes[0])) ? kTypes[nIndex] : 0;
}

CString GetPictureTypeExtension(int nFileType, int* pFilterIndex)
{
    static const struct
    {
        const char* ext;
        int index;
    } kExt[] = {{"", 1},    {"BMP", 4}, {"WMF", 2}, {"EMF", 3}, {"JPG", 5},
                {"PNG", 6}, {"TIF", 7}, {"GIF", 8}, {"PCX", 9}};
    // The inverse of the filter table: type 1 gives "BMP" and index 4. A type outside 1 to 8 uses
    // row 0, an empty extension with the "All Graphics" filter.
    const int i = nFileType >= 1 && nFileType <= 8 ? nFileType : 0;
    if (pFilterIndex) *pFilterIndex = kExt[i].index;
    return CString(kExt[i].ext);
}

HGLOBAL LoadEmfFromFile(const char* pszPath)
{
    HGLOBAL h = pszPath ? ReadWholeFile(pszPath) : nullptr;
    if (!h) return nullptr;
    bool ok = false;
    if (const BYTE* p = (const BYTE*)GlobalLock(h))
    {
        // Only the header is checked; the records behind it are not looked at here.
        ok = IsValidEmfHeader(p, GlobalSize(h));
        GlobalUnlock(h);
    }
    if (!ok)
    {
        GlobalFree(h);
        return nullptr;
    }
    return h;
}

HGLOBAL LoadValidateZarnAPMFromFile(const char* pszPath)
{
    HGLOBAL h = pszPath ? ReadWholeFile(pszPath) : nullptr;
    if (!h) return nullptr;
    HMETAFILE hMF = nullptr;
    if (const BYTE* p = (const BYTE*)GlobalLock(h))
    {
        const size_t n = GlobalSize(h);
        // SetMetaFileBitsEx takes a plain metafile, so the placeable header is skipped. At least
        // one byte must follow it. The handle serves only for the check below, and the returned
        // block keeps its header.
        if (n > kPlaceableHeaderSize && gdi::U32(p) == kPlaceableKey)
            hMF = SetMetaFileBitsEx((UINT)(n - kPlaceableHeaderSize), p + kPlaceableHeaderSize);
        GlobalUnlock(h);
    }
    if (!hMF)
    {
        GlobalFree(h);
        return nullptr;
    }
    // The records are only counted: the callback plays nothing.
    WindowRecordCounts counts;
    CDC dc;
    const bool enumerated =
        dc.CreateCompatibleDC(nullptr) &&
        EnumMetaFile(dc.GetSafeHdc(), hMF, CountWindowRecordsProc, (LPARAM)&counts);
    DeleteMetaFile(hMF);
    if (!enumerated)
    {
        GlobalFree(h);
        return nullptr;
    }
    const int* c = counts.n;
    // The file is accepted only with at least one record counted in slot 1 and none in slots 2 to
    // 5. Slot 0 plays no part in the decision and is only logged.
    if (c[1] >= 1 && c[2] == 0 && c[3] == 0 && c[4] == 0 && c[5] == 0)
    {
        DiagLog("GMEM  WMF Handle %04X loaded from .WMF file\n", (unsigned)(uintptr_t)h);
        return h;
    }
    GlobalFree(h);
    DiagLog("ERR!  LoadValidateZarnAPMFromFile failed %d %d %d %d %d %d\n", c[0], c[1], c[2], c[3],
            c[4], c[5]);
    return nullptr;
}

// Imports in a fixed order: read by file type, measure, clean the background, bring transparent
// areas to kPictureKeyColor, then turn a DIB into ARGB with that key. The caller owns the returned
// block. nType first holds the file type and then the picture type, so it is meaningful as a
// picture type only when a block is returned.
HGLOBAL LoadGraphicFromFile(const char* pszPath, int& nType, int& nWidth, int& nHeight,
                            COLORREF crBackground, BOOL bCleanBackground, BOOL bTranspEdges,
                            BOOL* pbOwnTransparency)
{
    const int nFile = DetectGraphicType(pszPath);
    nType = nFile;
    if (pbOwnTransparency) *pbOwnTransparency = FALSE;
    BOOL bOwn = FALSE;
    COLORREF crOwn = 0;
    HGLOBAL h = nullptr;
    int nPicture = 0;
    switch (nFile)
    {
    case 1:
        h = ReadWholeFile(pszPath);
        if (h)
        {
            // A run-length-encoded bitmap is kept in its plain form, the one
            // every reader of stored pictures takes.
            // A bitmap that is neither plain nor expands is refused at once.
            HGLOBAL hPlain = nullptr;
            bool bPlain = false;
            if (const void* p = GlobalLock(h))
            {
                DibParts parts;
                bPlain = CheckPackedDib(p, GlobalSize(h), parts) != FALSE;
                if (!bPlain) hPlain = ExpandRleDib(p, GlobalSize(h));
                GlobalUnlock(h);
            }
            // A plain bitmap is kept, and an expanded one takes the place of the original. When
            // neither applies, h becomes NULL and the import ends after the switch.
            if (hPlain || !bPlain)
            {
                GlobalFree(h);
                h = hPlain;
            }
        }
        nPicture = PICTURE_DIB;
        break;
    case 2:
        if (HGLOBAL hWmf = LoadValidateZarnAPMFromFile(pszPath))
        {
            h = PlaceableWmfToEmf(hWmf, FALSE);
            // With FALSE a successful conversion takes over the WMF block, so it is freed here
            // only when the conversion fails.
            if (!h) GlobalFree(hWmf);
        }
        nPicture = PICTURE_EMF;
        bCleanBackground = FALSE;
        break;
    case 3:
        h = LoadEmfFromFile(pszPath);
        nPicture = PICTURE_EMF;
        bCleanBackground = FALSE;
        break;
    case 0:
        return nullptr;
    default:
        h = LoadImageAsDib(PictureFileTypeToImageFormat(nFile), pszPath, &bOwn, &crOwn);
        nPicture = PICTURE_DIB;
        break;
    }
    if (!h) return nullptr;
    nType = nPicture;
    if (!GetGraphicSize(nPicture, h, nWidth, nHeight))
    {
        GlobalFree(h);
        return nullptr;
    }
    // Transparency that came with the file overrides the caller's background colour and switches
    // off both guesses based on it, the cleaning and the border fill.
    if (bOwn)
    {
        if (pbOwnTransparency) *pbOwnTransparency = TRUE;
        crBackground = crOwn;
        bCleanBackground = bTranspEdges = FALSE;
    }
    if (bCleanBackground && bTranspEdges && nPicture == PICTURE_DIB)
        ReplaceBlock(h, CleanDibBackground(h, crBackground, 30));
    if (bOwn && nFile != 5)
    {
        // Other formats have their own transparent colour rewritten to the common key; a GIF, for
        // example, then matches it in the ARGB step below. A PNG (5) is left as it was loaded.
        ReplaceBlock(h, DibReplaceTransparentColor(h, crOwn, kPictureKeyColor));
        crBackground = kPictureKeyColor;
    }
    if (bTranspEdges && DocWantsTransparentEdges())
    {
        // A metafile has no pixels to fill, and the remaining step is for a DIB only, so it is
        // finished here.
        if (nPicture != PICTURE_DIB) return h;
        ReplaceBlock(h, FloodDibBorder(h, crBackground, kPictureKeyColor));
    }
    if (nPicture == PICTURE_DIB)
    {
        // This has to come last, because it makes transparent the pixels that the earlier steps
        // set to kPictureKeyColor. If the conversion fails, the picture is still returned as a
        // DIB.
        if (HGLOBAL hArgb = DibToArgbPicture(h, TRUE, kPictureKeyColor))
        {
            ReplaceBlock(h, hArgb);
            nType = PICTURE_ARGB;
        }
    }
    return h;
}

// The clipboard keeps its own data, so nothing obtained from it is freed; the result is a new
// block for the caller. A format other than these two gives NULL and leaves nType alone. Unlike a
// file import, a DIB stays a DIB here.
HGLOBAL GetGraphicFromClipboard(UINT nFormat, int& nType, int& nWidth, int& nHeight)
{
    HGLOBAL h = nullptr;
    if (nFormat == CF_DIB)
    {
        h = PackedDibToFileDib(GetClipboardData(CF_DIB));
        nType = PICTURE_DIB;
    }
    else if (nFormat == CF_ENHMETAFILE)
    {
        HENHMETAFILE hEmf = nullptr;
        if (HGLOBAL hData = GetClipboardData(CF_ENHMETAFILE))
        {
            if (const BYTE* p = (const BYTE*)GlobalLock(hData))
            {
                const size_t n = GlobalSize(hData);
                if (n <= 0xFFFFFFFFu) hEmf = SetEnhMetaFileBits((UINT)n, p);
                GlobalUnlock(hData);
            }
        }
        h = EmfHandleToGlobal(hEmf);
        // The handle was only a step between the clipboard's bytes and the new block, so it is
        // deleted whether or not the block was made.
        if (hEmf) DeleteEnhMetaFile(hEmf);
        nType = PICTURE_EMF;
    }
    if (!h) return nullptr;
    if (!GetGraphicSize(nType, h, nWidth, nHeight))
    {
        GlobalFree(h);
        return nullptr;
    }
    if (nType == PICTURE_DIB && DocWantsTransparentEdges())
        ReplaceBlock(h, FloodDibBorder(h, RGB(255, 255, 255), kPictureKeyColor));
    return h;
}
