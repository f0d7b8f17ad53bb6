/*
 * Turns the objects a filter takes into a graphic file: metafiles are written from an enhanced
 * metafile, bitmaps from a render whose size, depth and background are planned first.
 * ExportGraphicAs chooses the path by type; the bitmap path measures the bounds, fills a plan,
 * asking the user when no size was given, then renders and saves. Finished output goes through
 * WriteViaTempFile, so that the writers here only see a temporary name. The plan must be complete
 * before rendering, because the transparent ground colour is drawn into the pixels and picked out
 * again when saving.
 */
#include "editor/render/output/graphic_export.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/common/screen_units.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/output/export_render.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "platform/base/string_table.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/image/png_rows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Red and blue are both 255, so the value is the same colour in either byte order.
constexpr COLORREF kTransparentGround = 0xFF00FF;

struct ExportTypeInfo
{
    const char* ext;
    int nFilterIndex;
};

// The type is a 1-based position in the table, so the rows must stay in the order of the type
// values: type 1 gives the BMP row with filter index 3. Types outside 1 to 7 give nullptr, and the
// callers supply their own fallback.
const ExportTypeInfo* TypeInfo(int nType)
{
    static const ExportTypeInfo kTypes[] = {
        {"BMP", 3}, {"WMF", 1}, {"EMF", 2}, {"JPG", 4}, {"PNG", 5}, {"TIF", 6}, {"GIF", 7},
    };
    return nType >= 1 && nType <= 7 ? &kTypes[nType - 1] : nullptr;
}

bool OffersAntialias(int nType)
{
    return nType == EXPORT_BMP || nType == EXPORT_JPEG || nType == EXPORT_PNG ||
           nType == EXPORT_TIFF || nType == 8;
}

// UTF-8 text as wide characters (one per code point).
std::wstring WidePath(const char* psz)
{
    std::wstring out;
    const auto* p = reinterpret_cast<const unsigned char*>(psz ? psz : "");
    while (*p)
    {
        unsigned c = *p++;
        // The lead byte tells how many continuation bytes follow, and the mask strips its length
        // bits. For C3 A9, extra is 1, C3 & 1F leaves 3, and (3 << 6) | 29 gives E9.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= 0x3F >> extra;
        // A sequence cut short ends here without reading past the text, since the closing zero is
        // no continuation byte.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra)
            c = (c << 6) | (*p++ & 0x3F);
        out += (wchar_t)c;
    }
    return out;
}

// Shows the export's message of the string id with the warning icon.
void Warn(UINT nId)
{
    // The strings must be in the table before the message is looked up by its id; repeated calls
    // cost nothing.
    RegisterExportStrings();
    FormatMessageBoxId(MB_ICONWARNING | MB_OK, nId);
}

// The image library's save of a DIB picture at a temporary name.
BOOL SaveDibReplacing(int nType, HGLOBAL hDib, const char* pszPath, int nFlags, BOOL bMagenta)
{
    return WriteViaTempFile(pszPath,
                            [&](const char* temp)
                            {
                                // PNG goes through the GDI+ encoder, the other types through the
                                // image library. 24-bit PNG exports do not come this way, as
                                // ExportBitmap sends them to ExportPngByRows.
                                if (nType == EXPORT_PNG)
                                    return SaveDibWithEncoder(nType, hDib, temp);
                                return SaveDibAsImage(ExportTypeToImageFormat(nType), hDib, temp,
                                                      nFlags, bMagenta);
                            });
}

BOOL ExportWmf(CZarnDoc& doc, int nFilter, const char* pszPath)
{
    CRect rc;
    CSize size;
    // The bounds are moved to the origin because here they only describe the picture to the
    // placeable file's writer; RenderToEmf works out its own from the filter.
    if (!GetExportBounds(doc, nFilter, rc, &size, TRUE)) return FALSE;
    HENHMETAFILE hEmf = RenderToEmf(doc, nFilter);
    if (!hEmf) return FALSE;
    HMETAFILE hWmf = EmfToWmfHandle(hEmf);
    // The enhanced metafile is released before the conversion is checked, so neither outcome leaks
    // it.
    DeleteEnhMetaFile(hEmf);
    if (!hWmf) return FALSE;
    const BOOL ok = WriteViaTempFile(pszPath, [&](const char* temp)
                                     { return WritePlaceableWmf(hWmf, temp, rc, size); });
    DeleteMetaFile(hWmf);
    return ok;
}

// A 24-bit PNG export written row by row as the render hands them over, so
// that no copy of the picture's pixels is made for the encoder (and an
// anti-aliased picture is never held whole). The file is the one the
// encoder writes from the whole picture.
BOOL ExportPngByRows(CZarnDoc& doc, int nFilter, const CRect& rc, const CBitmapExportPlan& plan,
                     const char* pszPath)
{
    // Starts true so that a file that cannot be opened does not bring up the message about size:
    // only a render that was tried and failed clears it.
    bool bRendered = true;
    const BOOL ok = WriteViaTempFile(pszPath,
                                     [&](const char* temp)
                                     {
                                         CPngRowWriter png;
                                         if (!png.Open(temp, plan.nWidth, plan.nHeight))
                                             return FALSE;
                                         bool bWritten = true;
                                         // RenderRows also answers FALSE when the sink stops it,
                                         // so a failed row write is told apart by bWritten and
                                         // counts as rendered. The sink may run on other threads,
                                         // but one call at a time, so png and bWritten need no
                                         // lock.
                                         bRendered =
                                             RenderRows(doc, nFilter, rc, plan.nHeight, plan.nWidth,
                                                        plan.crBackground, plan.bAntialias,
                                                        [&](const BYTE* pRow)
                                                        {
                                                            bWritten = png.WriteRow(pRow) != FALSE;
                                                            return bWritten ? TRUE : FALSE;
                                                        }) ||
                                             !bWritten;
                                         return png.Close();
                                     });
    if (!bRendered) Warn(IDS_EXPORT_TOO_LARGE);
    return ok;
}

// The bitmap export: the render the plan asks for, then the save.
BOOL ExportBitmap(CZarnDoc& doc, int nFilter, int nType, const char* pszPath, int nWidth,
                  int nHeight, int nQuality, int nBitCount, BOOL bAllowed)
{
    CRect rc;
    // The bounds keep their place in the drawing, since the same rectangle tells the render which
    // part to draw.
    if (!GetExportBounds(doc, nFilter, rc, nullptr, FALSE)) return FALSE;
    CBitmapExportPlan plan;
    const int nPlan =
        PlanBitmapExport(rc, nType, nWidth, nHeight, nQuality, nBitCount, bAllowed, plan);
    // A cancelled dialog (0) is reported as success, so the caller has no failure to show; a plan
    // without a usable size (-1) is FALSE.
    if (nPlan <= 0) return nPlan == 0;
    // Must come before the size limits below, which concern the writers that take a whole picture.
    if (nType == EXPORT_PNG && plan.nBitCount == 24)
        return ExportPngByRows(doc, nFilter, rc, plan, pszPath);
    // The image writers take no picture beyond the image limits: a size they
    // would refuse is refused before anything is rendered.
    if (plan.nWidth > kMaxImageSide || plan.nHeight > kMaxImageSide ||
        (long long)plan.nWidth * plan.nHeight > kMaxImagePixels)
    {
        Warn(IDS_EXPORT_TOO_LARGE);
        return FALSE;
    }
    HGLOBAL hDib = RenderToDib(doc, nFilter, rc, plan.nBitCount, plan.nHeight, plan.nWidth,
                               plan.crBackground, plan.bAntialias);
    if (!hDib)
    {
        Warn(IDS_EXPORT_TOO_LARGE);
        return FALSE;
    }
    // The flags argument carries the quality for JPEG; the other types pass 100.
    const int nFlags = nType == EXPORT_JPEG ? plan.nQuality : 100;
    const BOOL ok = SaveDibReplacing(nType, hDib, pszPath, nFlags, plan.bTransparent);
    GlobalFree(hDib);
    return ok;
}
} // namespace

void RegisterExportStrings()
{
    // Registers the strings a single time even if several threads export at once.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings(
                           {{IDS_EXPORT_OVERWRITE, "Overwrite \"%s\"?"},
                            {IDS_EXPORT_FAILED, "Export failed."},
                            {IDS_EXPORT_TITLE, "Export Graphic"},
                            {IDS_EXPORT_TOO_LARGE,
                             "Your diagram may be too large to export. Try using a smaller scale "
                             "when exporting.  You can also try switching your display to 256 "
                             "colors."}});
                   });
}

// The image library's format number for an export type. TIFF has no case of its own and takes the
// default, 18, as does any type not listed.
int ExportTypeToImageFormat(int nType)
{
    switch (nType)
    {
    case EXPORT_BMP:
        return 0;
    case EXPORT_JPEG:
        return 2;
    case EXPORT_PNG:
        return 13;
    case EXPORT_GIF:
        return 25;
    case 8:
        return 10;
    default:
        return 18;
    }
}

CString GetExportTypeExtension(int nType)
{
    const ExportTypeInfo* p = TypeInfo(nType);
    return CString(p ? p->ext : "EMF");
}

// The 1-based position of the type in BuildExportFilter's list. An unknown type gives 2, the EMF
// entry, matching the "EMF" fallback of GetExportTypeExtension.
int ExportTypeToFilterIndex(int nType)
{
    const ExportTypeInfo* p = TypeInfo(nType);
    return p ? p->nFilterIndex : 2;
}

// The way back from the file dialog's choice: index 3 gives BMP, whose filter index is 3 again. An
// index outside 1 to 7 falls back to BMP, not to EMF as in the other direction.
int FilterIndexToExportType(int nIndex)
{
    static const int kTypes[] = {EXPORT_WMF, EXPORT_EMF,  EXPORT_BMP, EXPORT_JPEG,
                                 EXPORT_PNG, EXPORT_TIFF, EXPORT_GIF};
    return nIndex >= 1 && nIndex <= 7 ? kTypes[nIndex - 1] : EXPORT_BMP;
}

// Description and pattern pairs, closed by an empty entry. Their order is what the filter indices
// count, so moving a pair means changing TypeInfo's table and FilterIndexToExportType too.
CString BuildExportFilter()
{
    return CString("WMF - Windows Metafile|*.wmf|"
                   "EMF - Windows Enhanced Metafile|*.emf|"
                   "BMP - Windows Bitmap|*.BMP|"
                   "JPG - JPEG Bitmap|*.JPG|"
                   "PNG - Portable Network Graphic|*.PNG|"
                   "TIF - TIFF Bitmap|*.TIF|"
                   "GIF - Graphics Interchange Format Bitmap|*.GIF|"
                   "|");
}

// Types without an entry, TIFF among them, give nullptr, which makes SaveBitmapWithEncoder fail
// before it touches the bitmap.
const char* GetExportMimeType(int nType)
{
    switch (nType)
    {
    case EXPORT_BMP:
        return "image/bmp";
    case EXPORT_JPEG:
        return "image/jpeg";
    case EXPORT_PNG:
        return "image/png";
    case EXPORT_GIF:
        return "image/gif";
    default:
        return nullptr;
    }
}

// Returns the encoder's index in the GDI+ list, or -1 with clsid left as it was.
int GetEncoderClsid(const char* pszMimeType, CLSID& clsid)
{
    UINT n = 0, size = 0;
    if (!pszMimeType || Gdiplus::GetImageEncodersSize(&n, &size) != Gdiplus::Ok || n == 0 ||
        size == 0)
        return -1;
    // The size is in bytes and exceeds n structures, because the strings they point to lie in the
    // same block; it must therefore live until the comparison is done.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size]);
    if (!buffer) return -1;
    auto* pInfo = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.get());
    if (Gdiplus::GetImageEncoders(n, size, pInfo) != Gdiplus::Ok) return -1;
    const std::wstring mime = WidePath(pszMimeType);
    for (UINT i = 0; i < n; ++i)
        if (pInfo[i].MimeType && mime == pInfo[i].MimeType)
        {
            clsid = pInfo[i].Clsid;
            return (int)i;
        }
    return -1;
}

// Needs GDI+ to be started. The bitmap handle stays the caller's.
BOOL SaveBitmapWithEncoder(int nType, HBITMAP hBitmap, const char* pszPath)
{
    const char* pszMime = GetExportMimeType(nType);
    if (!pszMime || !hBitmap || !pszPath) return FALSE;
    std::unique_ptr<Gdiplus::Bitmap> pBitmap(Gdiplus::Bitmap::FromHBITMAP(hBitmap, nullptr));
    // GDI+ can return an object that failed to build, so its status is checked as well as the
    // pointer.
    if (!pBitmap || pBitmap->GetLastStatus() != Gdiplus::Ok) return FALSE;
    CLSID clsid;
    if (GetEncoderClsid(pszMime, clsid) < 0) return FALSE;
    const std::wstring path = WidePath(pszPath);
    return pBitmap->Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

BOOL SaveDibWithEncoder(int nType, HGLOBAL hDib, const char* pszPath)
{
    HBITMAP hBitmap = DibToBitmap(hDib);
    if (!hBitmap) return FALSE;
    const BOOL ok = SaveBitmapWithEncoder(nType, hBitmap, pszPath);
    DeleteObject(hBitmap);
    return ok;
}

// Creates an empty file in the target's own directory, so that the later rename stays on one file
// system. For /a/b.png and process 42 the pattern is /a/.b.png~42.XXXXXX. The caller must rename
// or remove the file; an empty result means none was made.
CString MakeTempPathBeside(const char* pszPath)
{
    if (!pszPath || !*pszPath) return CString();
    std::string path(pszPath);
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Named as the saves name theirs (".NAME~PID.XXXXXX"): one that a killed
    // export left is told from one being written and removed with theirs.
    std::string templ = dir + "." + name + "~" + std::to_string(getpid()) + ".XXXXXX";
    const int fd = mkstemp(templ.data());
    if (fd < 0) return CString();
    // The finished file gets the old file's permissions, else the usual ones.
    struct stat st;
    // mkstemp gives access to the owner alone, which the rename would otherwise pass on to the
    // finished file. The mask drops the file type bits from st_mode.
    if (stat(pszPath, &st) == 0)
        fchmod(fd, st.st_mode & 07777);
    else
    {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0644.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    // Only the descriptor is closed; the file stays and holds the name until the writer opens it
    // again.
    close(fd);
    return CString(templ.c_str());
}

// After the call the temporary file is gone either way: renamed over the target in one step, or
// removed when that fails, leaving an old target as it was.
BOOL ReplaceFileWith(const char* pszTemp, const char* pszPath)
{
    if (!pszTemp) return FALSE;
    if (pszPath && std::rename(pszTemp, pszPath) == 0) return TRUE;
    std::remove(pszTemp);
    return FALSE;
}

BOOL WriteFileReplacing(const char* pszPath, const std::vector<BYTE>& bytes)
{
    // Refusing empty data keeps a failed render from replacing a good file with an empty one.
    if (bytes.empty()) return FALSE;
    return WriteViaTempFile(pszPath,
                            [&](const char* temp)
                            {
                                std::FILE* f = std::fopen(temp, "wbe");
                                if (!f) return FALSE;
                                bool ok =
                                    std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() &&
                                    std::fflush(f) == 0;
                                // fclose comes first in the condition so that the file is closed
                                // even after a failed write; its own result counts because the
                                // last data may fail only then.
                                ok = std::fclose(f) == 0 && ok;
                                return ok ? TRUE : FALSE;
                            });
}

// Returns 1 with a filled plan, 0 when the user cancelled and -1 when the size comes to nothing.
// If either side is not positive the user is asked, and nQuality, nBitCount and bAllowed are
// ignored; otherwise the arguments are used and no setting is changed.
int PlanBitmapExport(const CRect& rcBounds, int nType, int nWidth, int nHeight, int nQuality,
                     int nBitCount, BOOL bAllowed, CBitmapExportPlan& plan)
{
    CZarnSettings& cfg = ZarnSettings();
    plan = CBitmapExportPlan();
    plan.crBackground = cfg.BitmapBackgroundColor;
    if (nWidth <= 0 || nHeight <= 0)
    {
        CExportOptions opt;
        // The size offered is the one at full scale; the stored percentage goes beside it for the
        // dialog to apply.
        opt.nWidth = UnitsToPixels(rcBounds.Width());
        opt.nHeight = UnitsToPixels(rcBounds.Height());
        opt.nScale = cfg.ExpPct;
        opt.nQuality = nType == EXPORT_JPEG ? cfg.HtmlQuality : 100;
        opt.bOfferQuality = nType == EXPORT_JPEG;
        opt.bOfferAntialias = OffersAntialias(nType);
        opt.bAntialias = opt.bOfferAntialias && cfg.ExpAntialias;
        opt.crBackground = cfg.BitmapBackgroundColor;
        opt.bOfferTransparent = nType == EXPORT_GIF;
        opt.bTransparent = opt.bOfferTransparent && cfg.ExpTransp;
        IZarnDialogs* pDialogs = GetZarnDialogs();
        // Without a dialog the answer is 0, distinct from both OK and Cancel.
        const int nAnswer = pDialogs ? pDialogs->AskExportOptions(opt) : 0;
        if (nAnswer == IDCANCEL) return 0;
        if (nAnswer != IDOK)
        {
            // No dialog asked: the drawing goes out at the stored scale, as
            // the dialog would have proposed it.
            opt.nWidth = (int)((long long)opt.nWidth * opt.nScale / 100);
            opt.nHeight = (int)((long long)opt.nHeight * opt.nScale / 100);
        }
        // Rounding down can leave nothing: 3 pixels at 25 percent give 0. The check stands before
        // the settings are stored, so a useless size is not remembered.
        if (opt.nWidth <= 0 || opt.nHeight <= 0) return -1;
        if (nAnswer == IDOK)
        {
            // Choices are remembered only after OK, and only for types that offer them: a BMP
            // export must not overwrite the GIF transparency or the JPEG quality.
            if (nType == EXPORT_GIF) cfg.ExpTransp = opt.bTransparent;
            cfg.ExpPct = opt.nScale;
            if (opt.bOfferAntialias) cfg.ExpAntialias = opt.bAntialias;
            if (nType == EXPORT_JPEG) cfg.HtmlQuality = opt.nQuality;
            cfg.BitmapBackgroundColor = opt.crBackground;
        }
        plan.nWidth = opt.nWidth;
        plan.nHeight = opt.nHeight;
        plan.nQuality = nType == EXPORT_JPEG ? opt.nQuality : 100;
        plan.bTransparent = nType == EXPORT_GIF && opt.bTransparent;
        plan.crBackground = opt.crBackground;
        // Reads the setting, which by now holds the dialog's answer if there was one, so it must
        // follow the storing above. Smoothing would blend edges with the transparent ground into
        // colours that no longer match it.
        plan.bAntialias = cfg.ExpAntialias && !plan.bTransparent && opt.bOfferAntialias;
    }
    else
    {
        plan.nWidth = nWidth;
        plan.nHeight = nHeight;
        plan.nBitCount = nBitCount > 0 ? nBitCount : 24;
        plan.nQuality = nQuality > 0 ? nQuality : 100;
        // On this path bAllowed switches anti-aliasing, and only for types that offer it.
        plan.bAntialias = bAllowed && OffersAntialias(nType);
    }
    if (nType == EXPORT_JPEG) plan.nBitCount = 24;
    // Done last so that it overrides the chosen background in the plan alone; the setting keeps
    // the user's colour.
    if (plan.bTransparent) plan.crBackground = kTransparentGround;
    return 1;
}

// The whole metafile is built in memory first, so a failed render leaves the target file
// untouched.
BOOL ExportEmfPlus(CZarnDoc& doc, int nFilter, const char* pszPath)
{
    // Our metafile layer records GDI records only: the drawing goes through
    // the GDI path, whose metafile target rasterises shadows.
    const std::vector<BYTE> bytes = RenderToEmfBytes(doc, nFilter);
    if (bytes.empty()) return FALSE;
    return WriteFileReplacing(pszPath, bytes);
}

// Size, quality, bit count and the last flag matter only to bitmaps. Any type other than the two
// metafiles takes the bitmap path, including type 8, which has no file filter entry.
BOOL ExportGraphicAs(CZarnDoc& doc, int nFilter, int nType, const char* pszPath, int nWidth,
                     int nHeight, int nQuality, int nBitCount, BOOL bTransparencyAllowed)
{
    if (!pszPath || !*pszPath) return FALSE;
    switch (nType)
    {
    case EXPORT_WMF:
        return ExportWmf(doc, nFilter, pszPath);
    case EXPORT_EMF:
        return ExportEmfPlus(doc, nFilter, pszPath);
    default:
        return ExportBitmap(doc, nFilter, nType, pszPath, nWidth, nHeight, nQuality, nBitCount,
                            bTransparencyAllowed);
    }
}
