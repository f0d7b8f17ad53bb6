/*
 * Loads, converts and saves images through FreeImage and keeps its last message as text. Every
 * load first maps the system format number to a library identifier, then refuses unsupported
 * formats, then reads the header alone where the format allows it to test the size, and only then
 * decodes the pixels. A packed DIB comes in by being checked field by field and rebuilt as a BMP
 * file in memory, so it ends in the same loader; it goes out as bytes laid down by hand. One mutex
 * guards the start count, the message and the GIF identifier.
 */
#include "platform/gdi/image/image_file.h"

#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/image/gif_codec.h"
#include "platform/gdi/image/tiff_planes.h"

#include <cstring>
#include <mutex>
#include <string>

namespace
{
// Not recursive: code that holds it must not reach SetMessage, SetGifPluginFormat or another
// function here that locks it.
std::mutex g_mutex;
int g_nStarts = 0;
std::string g_strMessage;
FREE_IMAGE_FORMAT g_fifGif = FIF_UNKNOWN;

void SetMessage(const std::string& s)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_strMessage = s;
}

// The callback given to the library. Each message replaces the one before, prefixed with the
// format's name when the library passes a known format, and a null text counts as empty.
void OnLibraryMessage(FREE_IMAGE_FORMAT fif, const char* msg)
{
    std::string s;
    const char* fmt = fif != FIF_UNKNOWN ? FreeImage_GetFormatFromFIF(fif) : nullptr;
    if (fmt) s = std::string(fmt) + ": ";
    s += msg ? msg : "";
    SetMessage(s);
}

using gdi::Put32;
using gdi::U16;
using gdi::U32;

// Both sides are tested before they are multiplied, so the product stays at or below 32768 * 32768
// and cannot overflow. 32768 x 4096 is exactly the 134217728 pixels allowed; 32768 x 4097 is
// refused.
bool SizeAllowed(long long w, long long h)
{
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

const char kTiffPlanesMessage[] =
    "TIFF: samples in separate planes of fewer than 8 bits are not supported";

// Repeats the size test on the decoded image, which is the only size test for formats that cannot
// be read without their pixels. It does not unload a refused image; the caller does.
bool CheckLoaded(FIBITMAP* dib)
{
    if (!dib) return false;
    if (!SizeAllowed(FreeImage_GetWidth(dib), FreeImage_GetHeight(dib)))
    {
        SetMessage("image too large");
        return false;
    }
    return true;
}
} // namespace

BOOL ImageLibraryStartup()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the step from 0 to 1 starts the library. Later calls raise the count, and each needs
    // its own shutdown.
    if (g_nStarts++ == 0)
    {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(OnLibraryMessage);
        // GIF files are read and written by the program's own plug-in; the
        // library forgets it when it stops, so it joins at every start.
        g_fifGif = FreeImage_RegisterLocalPlugin(InitGifPlugin);
    }
    return TRUE;
}

void ImageLibraryShutdown()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The test for a positive count makes a surplus shutdown harmless: the count cannot go below
    // zero and spoil the next start.
    if (g_nStarts > 0 && --g_nStarts == 0)
    {
        FreeImage_DeInitialise();
        // The identifier belonged to the plug-in table just torn down; until the next start GIF
        // maps to FIF_GIF again.
        g_fifGif = FIF_UNKNOWN;
    }
}

CString GetImageLibraryMessage()
{
    // The CString is built while the lock is held, so a message arriving from another thread
    // cannot change the text during the conversion.
    std::lock_guard<std::mutex> lock(g_mutex);
    return CString(g_strMessage);
}

void ClearImageLibraryMessage()
{
    SetMessage("");
}

void SetGifPluginFormat(FREE_IMAGE_FORMAT fif)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_fifGif = fif;
}

FREE_IMAGE_FORMAT ImageFormatToLibrary(int nFormat)
{
    if (nFormat == kImageFormatGif)
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_fifGif != FIF_UNKNOWN) return g_fifGif;
        return FIF_GIF;
    }
    return (FREE_IMAGE_FORMAT)nFormat;
}

FIBITMAP* LoadImageFile(int nFormat, const char* pszPath, int nFlags)
{
    ClearImageLibraryMessage();
    if (!pszPath || !*pszPath)
    {
        SetMessage("no file name");
        return nullptr;
    }
    // Detection looks at the file's content first; the file name's extension is tried only when
    // the content tells nothing. A format the caller names is not second-guessed.
    FREE_IMAGE_FORMAT fif =
        nFormat < 0 ? FreeImage_GetFileType(pszPath, 0) : ImageFormatToLibrary(nFormat);
    if (fif == FIF_UNKNOWN && nFormat < 0) fif = FreeImage_GetFIFFromFilename(pszPath);
    // Detection can answer with the library's own GIF identifier, which is exchanged here for the
    // registered plug-in's. Without a plug-in the value stays FIF_GIF.
    if (fif == FIF_GIF) fif = ImageFormatToLibrary(kImageFormatGif);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif))
    {
        SetMessage(std::string("unknown or unreadable image format: ") + pszPath);
        return nullptr;
    }
    // Asked before the library opens the file, so that such a TIFF is refused with a clear reason.
    if (fif == FIF_TIFF && !TiffFilePlanesSupported(pszPath))
    {
        SetMessage(kTiffPlanesMessage);
        return nullptr;
    }
    if (FreeImage_FIFSupportsNoPixels(fif))
    {
        // A header-only load gives the width and height without decoding pixels, so an oversized
        // image is turned away before its memory is allocated.
        FIBITMAP* head = FreeImage_Load(fif, pszPath, nFlags | FIF_LOAD_NOPIXELS);
        if (!head)
        {
            // The general text is used only when the library gave no reason of its own. This works
            // because the message was cleared on entry.
            if (GetImageLibraryMessage().IsEmpty())
                SetMessage(std::string("cannot read image file: ") + pszPath);
            return nullptr;
        }
        bool ok = SizeAllowed(FreeImage_GetWidth(head), FreeImage_GetHeight(head));
        FreeImage_Unload(head);
        if (!ok)
        {
            SetMessage("image too large");
            return nullptr;
        }
    }
    FIBITMAP* dib = FreeImage_Load(fif, pszPath, nFlags);
    if (!dib)
    {
        if (GetImageLibraryMessage().IsEmpty())
            SetMessage(std::string("cannot read image file: ") + pszPath);
        return nullptr;
    }
    if (!CheckLoaded(dib))
    {
        FreeImage_Unload(dib);
        return nullptr;
    }
    return dib;
}

FIBITMAP* LoadImageMemory(int nFormat, const void* pData, size_t nBytes, int nFlags)
{
    ClearImageLibraryMessage();
    // The upper bound also keeps the cast of the length to DWORD exact.
    if (!pData || nBytes == 0 || nBytes > 0x7FFFFFFF)
    {
        SetMessage("no image data");
        return nullptr;
    }
    // The stream reads straight from the caller's bytes, which must stay in place until
    // FreeImage_CloseMemory.
    FIMEMORY* mem = FreeImage_OpenMemory((BYTE*)pData, (DWORD)nBytes);
    if (!mem) return nullptr;
    FREE_IMAGE_FORMAT fif =
        nFormat < 0 ? FreeImage_GetFileTypeFromMemory(mem, 0) : ImageFormatToLibrary(nFormat);
    if (fif == FIF_GIF) fif = ImageFormatToLibrary(kImageFormatGif);
    FIBITMAP* dib = nullptr;
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif))
        SetMessage("unknown or unreadable image format");
    else if (fif == FIF_TIFF && !TiffPlanesSupported(pData, nBytes))
        SetMessage(kTiffPlanesMessage);
    else
    {
        bool ok = true;
        if (FreeImage_FIFSupportsNoPixels(fif))
        {
            FIBITMAP* head = FreeImage_LoadFromMemory(fif, mem, nFlags | FIF_LOAD_NOPIXELS);
            // A header that cannot be read also clears ok, so the full load is skipped and the
            // general message below applies if the library reported nothing.
            ok = head && SizeAllowed(FreeImage_GetWidth(head), FreeImage_GetHeight(head));
            if (head && !ok) SetMessage("image too large");
            if (head) FreeImage_Unload(head);
            // The header pass moved the stream's position; without going back to the start the
            // full load would begin in the middle of the data.
            FreeImage_SeekMemory(mem, 0, SEEK_SET);
        }
        if (ok) dib = FreeImage_LoadFromMemory(fif, mem, nFlags);
        if (dib && !CheckLoaded(dib))
        {
            FreeImage_Unload(dib);
            dib = nullptr;
        }
        if (!dib && GetImageLibraryMessage().IsEmpty()) SetMessage("cannot read image data");
    }
    FreeImage_CloseMemory(mem);
    return dib;
}

std::vector<BYTE> FreeImageToDibBytes(FIBITMAP* dib, BOOL bFileHeader)
{
    std::vector<BYTE> out;
    // An empty vector is the failure signal. Images loaded without pixels and types other than
    // FIT_BITMAP, such as floating-point ones, have no DIB form here.
    if (!dib || !FreeImage_HasPixels(dib) || FreeImage_GetImageType(dib) != FIT_BITMAP) return out;
    FIBITMAP* conv = nullptr;
    unsigned bpp = FreeImage_GetBPP(dib);
    // 16-bit images carry colour masks; they travel as 24-bit DIBs.
    if (bpp == 16)
    {
        conv = FreeImage_ConvertTo24Bits(dib);
        if (!conv) return out;
        // From here all sizes and rows come from the converted copy; conv remembers it so that it
        // is freed at the end, while the caller's image is left alone.
        dib = conv;
        bpp = 24;
    }
    const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
    const unsigned nColors = bpp <= 8 ? FreeImage_GetColorsUsed(dib) : 0;
    // Rounds a row up to whole 32-bit units. Five pixels at 24 bits are 120 bits: (120 + 31) / 32
    // = 4 units, so 16 bytes for 15 bytes of pixels.
    const size_t stride = ((size_t)w * bpp + 31) / 32 * 4;
    const size_t head = bFileHeader ? 14 : 0;
    const size_t offBits = head + 40 + nColors * 4;
    // Zero filling also supplies the row padding, the reserved words and the high bytes of the two
    // 16-bit fields that are set below through their low byte alone.
    out.assign(offBits + stride * h, 0);
    BYTE* p = out.data();
    if (bFileHeader)
    {
        p[0] = 'B';
        p[1] = 'M';
        Put32(p + 2, (DWORD)out.size());
        Put32(p + 10, (DWORD)offBits);
    }
    const BITMAPINFOHEADER* ih = FreeImage_GetInfoHeader(dib);
    BYTE* q = p + head;
    Put32(q, 40);
    Put32(q + 4, w);
    Put32(q + 8, h);
    q[12] = 1;
    q[14] = (BYTE)bpp;
    Put32(q + 16, 0);
    Put32(q + 20, (DWORD)(stride * h));
    Put32(q + 24, (DWORD)ih->biXPelsPerMeter);
    Put32(q + 28, (DWORD)ih->biYPelsPerMeter);
    Put32(q + 32, nColors);
    Put32(q + 36, 0);
    if (nColors) std::memcpy(q + 40, FreeImage_GetPalette(dib), nColors * 4);
    for (unsigned y = 0; y < h; ++y)
        std::memcpy(p + offBits + stride * y, FreeImage_GetScanLine(dib, (int)y),
                    FreeImage_GetLine(dib));
    if (conv) FreeImage_Unload(conv);
    return out;
}

// Returns null when the image has no DIB form or the block cannot be allocated. The caller owns
// the returned block and still owns dib.
HGLOBAL FreeImageToPackedDib(FIBITMAP* dib, BOOL bFileHeader)
{
    std::vector<BYTE> bytes = FreeImageToDibBytes(dib, bFileHeader);
    if (bytes.empty()) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

FIBITMAP* PackedDibToFreeImage(const void* pData, size_t nBytes)
{
    ClearImageLibraryMessage();
    const BYTE* p = (const BYTE*)pData;
    if (!p || nBytes < 16)
    {
        SetMessage("DIB too short");
        return nullptr;
    }
    // The two letters cannot be mistaken for an info header, since as the low bytes of a header
    // size they exceed the 124 accepted below.
    if (p[0] == 'B' && p[1] == 'M')
    {
        p += 14;
        nBytes -= 14;
    }
    // Tested again because the skip may leave as little as 2 bytes; 12 is the smallest header, and
    // its size field is read next.
    if (nBytes < 12)
    {
        SetMessage("DIB too short");
        return nullptr;
    }
    // Every field the bitmap reader will rely on is checked against the block
    // before the block is handed to it.
    const DWORD hdr = U32(p);
    long long w, h;
    unsigned bpp;
    DWORD compression = 0, clrUsed = 0;
    size_t entry = 4;
    // The old core header has unsigned 16-bit sizes, no compression or colour count, and colour
    // entries of 3 bytes instead of 4.
    if (hdr == 12)
    {
        w = U16(p + 4);
        h = U16(p + 6);
        bpp = U16(p + 10);
        entry = 3;
    }
    else if (hdr >= 40 && hdr <= 124 && nBytes >= hdr)
    {
        w = (int32_t)U32(p + 4);
        h = (int32_t)U32(p + 8);
        bpp = U16(p + 14);
        compression = U32(p + 16);
        clrUsed = U32(p + 32);
    }
    else
    {
        SetMessage("unknown DIB header");
        return nullptr;
    }
    // A negative height marks a top-down DIB. Only this working value is made positive; the header
    // passed on keeps its sign. In 64 bits even the lowest 32-bit value can be negated, and the
    // size test then refuses it.
    if (h < 0) h = -h;
    if (!SizeAllowed(w, h))
    {
        SetMessage("DIB size out of range");
        return nullptr;
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    {
        SetMessage("DIB bit count not supported");
        return nullptr;
    }
    // A colour count of zero means a full table for palette depths, such as 256 entries at 8 bits,
    // and no table above that.
    size_t nColors = clrUsed ? clrUsed : (bpp <= 8 ? ((size_t)1 << bpp) : 0);
    if (bpp <= 8 && nColors > ((size_t)1 << bpp))
    {
        SetMessage("DIB colour table too long");
        return nullptr;
    }
    if (nColors > 256) nColors = 0; // a colour-use hint on a true-colour DIB, not a table
    // With a 40-byte header the three colour masks follow it as separate DWORDs; longer headers
    // hold them inside.
    size_t masks = (hdr == 40 && compression == 3) ? 12 : 0;
    size_t offBits = hdr + masks + nColors * entry;
    // A 100 x 50 DIB at 24 bits has rows of 300 bytes, so 15000 bytes of pixels; with its 40-byte
    // header the block must hold at least 15040.
    size_t bits = ((size_t)w * bpp + 31) / 32 * 4 * (size_t)h;
    if (compression == 0 || compression == 3)
    {
        if (offBits + bits > nBytes)
        {
            SetMessage("DIB truncated");
            return nullptr;
        }
    }
    else if (compression == 1 || compression == 2)
    {
        // The length of run-length coded rows is not known before decoding, so only the start of
        // the bits can be checked.
        if (offBits > nBytes)
        {
            SetMessage("DIB truncated");
            return nullptr;
        }
    }
    else
    {
        SetMessage("DIB compression not supported");
        return nullptr;
    }
    std::vector<BYTE> file(14 + nBytes);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file.data() + 2, (DWORD)file.size());
    // The new file header is 14 bytes, so a 24-bit DIB without a table has its bits at 14 + 40 =
    // 54. The offset in a file header that was skipped is not consulted: the bits are taken to
    // follow the masks and table directly.
    Put32(file.data() + 10, (DWORD)(14 + offBits));
    std::memcpy(file.data() + 14, p, nBytes);
    return LoadImageMemory(FIF_BMP, file.data(), file.size());
}

FIBITMAP* PackedDibBlockToFreeImage(HGLOBAL hDib)
{
    const void* p = GlobalLock(hDib);
    if (!p)
    {
        SetMessage("no DIB block");
        return nullptr;
    }
    // The limit is the block's own size, not one claimed by the DIB header. The block stays the
    // caller's and is unlocked whether or not the conversion worked.
    FIBITMAP* dib = PackedDibToFreeImage(p, GlobalSize(hDib));
    GlobalUnlock(hDib);
    return dib;
}

HGLOBAL LoadImageAsPackedDib(int nFormat, const char* pszPath, int nBitCount, BOOL bFileHeader,
                             BOOL* pbTransparent, COLORREF* pTransparentColor)
{
    if (pbTransparent) *pbTransparent = FALSE;
    FIBITMAP* dib = LoadImageFile(nFormat, pszPath);
    if (!dib) return nullptr;
    // Read before any conversion to 24 bits, which would lose the palette and its transparency
    // table. Without transparency pTransparentColor is left untouched.
    if (FreeImage_IsTransparent(dib) && FreeImage_GetTransparencyCount(dib) > 0)
    {
        unsigned n = FreeImage_GetTransparencyCount(dib);
        RGBQUAD* pal = FreeImage_GetPalette(dib);
        if (pbTransparent) *pbTransparent = TRUE;
        if (pTransparentColor)
        {
            *pTransparentColor = 0;
            // A table of 4 entries selects palette entry 3. When there is no palette or the index
            // lies beyond it, the colour stays 0.
            if (pal && n - 1 < FreeImage_GetColorsUsed(dib))
                *pTransparentColor =
                    RGB(pal[n - 1].rgbRed, pal[n - 1].rgbGreen, pal[n - 1].rgbBlue);
        }
    }
    if (nBitCount == 24 && FreeImage_GetBPP(dib) != 24)
    {
        FIBITMAP* conv = FreeImage_ConvertTo24Bits(dib);
        // The source is released before the result is tested, so a failed conversion leaves
        // nothing behind.
        FreeImage_Unload(dib);
        dib = conv;
        if (!dib)
        {
            SetMessage("conversion to 24 bits failed");
            return nullptr;
        }
    }
    HGLOBAL h = FreeImageToPackedDib(dib, bFileHeader);
    FreeImage_Unload(dib);
    return h;
}

BOOL SaveImageFile(int nFormat, FIBITMAP* dib, const char* pszPath, int nFlags)
{
    ClearImageLibraryMessage();
    if (!dib || !pszPath || !*pszPath) return FALSE;
    FREE_IMAGE_FORMAT fif = ImageFormatToLibrary(nFormat);
    if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(fif))
    {
        SetMessage("image format cannot be written");
        return FALSE;
    }
    FIBITMAP* conv = nullptr;
    unsigned bpp = FreeImage_GetBPP(dib);
    if (!FreeImage_FIFSupportsExportBPP(fif, (int)bpp))
    {
        // 24 bits is preferred because it keeps the colours; a palette is built only for formats
        // that take 8 bits but not 24. A 32-bit image saved as JPEG thus becomes 24-bit.
        if (FreeImage_FIFSupportsExportBPP(fif, 24))
            conv = FreeImage_ConvertTo24Bits(dib);
        else if (FreeImage_FIFSupportsExportBPP(fif, 8))
        {
            // The quantizer is given a 24-bit image, so other depths pass through a temporary one,
            // freed here unless it is the caller's own.
            FIBITMAP* rgb = bpp == 24 ? dib : FreeImage_ConvertTo24Bits(dib);
            if (rgb) conv = FreeImage_ColorQuantize(rgb, FIQ_WUQUANT);
            if (rgb && rgb != dib) FreeImage_Unload(rgb);
        }
        if (!conv)
        {
            SetMessage("image depth cannot be written in this format");
            return FALSE;
        }
    }
    // The caller's image is written directly when its depth fits and is never freed here; only the
    // converted copy is.
    BOOL ok = FreeImage_Save(fif, conv ? conv : dib, pszPath, nFlags);
    if (conv) FreeImage_Unload(conv);
    if (!ok && GetImageLibraryMessage().IsEmpty())
        SetMessage(std::string("cannot write image file: ") + pszPath);
    return ok ? TRUE : FALSE;
}

BOOL SavePackedDibAsImage(int nFormat, HGLOBAL hDib, const char* pszPath, int nFlags)
{
    // When the block cannot be read, its reason remains in the message, because SaveImageFile,
    // which clears it, is not reached.
    FIBITMAP* dib = PackedDibBlockToFreeImage(hDib);
    if (!dib) return FALSE;
    BOOL ok = SaveImageFile(nFormat, dib, pszPath, nFlags);
    FreeImage_Unload(dib);
    return ok;
}
