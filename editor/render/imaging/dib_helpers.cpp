/*
 * Converts bitmaps between packed DIB bytes in memory blocks, screen bitmaps and image files, and
 * measures and draws them. CheckDib tests a block's sizes and offsets and splits it into DibParts,
 * whose pointers lead into the caller's own bytes, so the block must stay locked while the parts
 * are in use. Run-length-encoded data is refused by the public check and reaches a screen bitmap
 * only after ExpandRleDib has rewritten it as a plain DIB. Functions that return an HGLOBAL or
 * HBITMAP hand over a new object for the caller to free.
 */
#include "editor/render/imaging/dib_helpers.h"

#include "editor/model/common/screen_units.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/imaging/picture_cache.h"
#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/dc/dib_rle.h"
#include "platform/gdi/gdiplus/gdiplus.h"
#include "platform/gdi/image/image_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using gdi::I32;
using gdi::Put16;
using gdi::Put32;
using gdi::U16;
using gdi::U32;

namespace
{
// Logical units per pixel-per-metre: 256 units an inch, 0.0254 m an inch.
constexpr double kUnitsPerMetre = 10078.740157480315;

// The block locked for reading while the holder lives.
class BlockLock
{
public:
    // A null handle and a failed lock both leave Data() null and Size() 0, so callers need only
    // test Data().
    explicit BlockLock(HGLOBAL h) : m_h(h), m_p(h ? (const BYTE*)GlobalLock(h) : nullptr)
    {
        // GlobalSize may exceed the size asked for at allocation, so the checks on a block treat
        // this as an upper bound, not as the exact length of the DIB.
        m_n = m_p ? GlobalSize(h) : 0;
    }
    ~BlockLock()
    {
        if (m_p) GlobalUnlock(m_h);
    }
    // A copy would unlock the same block a second time.
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    const BYTE* Data() const { return m_p; }
    size_t Size() const { return m_n; }

private:
    HGLOBAL m_h;
    const BYTE* m_p;
    size_t m_n = 0;
};

// A bare DIB can't be mistaken for a file: it begins with its header size, at most 124 here, while
// "BM" read as a little-endian word is 19778.
bool HasFileHeader(const BYTE* p, size_t n)
{
    return n >= 14 && p[0] == 'B' && p[1] == 'M';
}

// The screen's pixels per metre from its height and the ScreenHeight setting.
LONG ScreenPelsPerMeter()
{
    const double inches = ZarnSettings().ScreenHeight;
    // Written as a negated test so that a NaN is caught as well as zero and negatives. The 0
    // returned is stored as an unknown resolution, which makes GetDibSizeUnits fall back to
    // PixelsToUnits.
    if (!(inches > 0)) return 0;
    // For example 1080 rows on a height of 12 inches are 90 per inch, which gives 3543 per metre.
    return (LONG)(GetDisplayMetrics().height / inches * 39.37007874015747433);
}
} // namespace

namespace
{
// CheckPackedDib, optionally also taking run-length-encoded 8 and 4 bit
// DIBs (bottom-up only); their bits then are the stream, the image size
// long, or the rest of the block when the header gives none.
BOOL CheckDib(const void* pData, size_t nBytes, DibParts& out, bool bAllowRle, DWORD* pCompression)
{
    // Cleared first, but a later refusal can leave it partly filled: read it only after TRUE.
    out = DibParts();
    const BYTE* p = static_cast<const BYTE*>(pData);
    if (!p) return FALSE;
    size_t n = nBytes;
    DWORD offBits = 0;
    if (HasFileHeader(p, n))
    {
        const DWORD fileSize = U32(p + 2);
        offBits = U32(p + 10);
        if (fileSize > nBytes) return FALSE;
        out.bFileHeader = TRUE;
        // From here p and n leave out the file header, while offBits still counts from the start
        // of the block; hence the 14s further down.
        p += 14, n -= 14;
    }
    if (n < 12) return FALSE;
    const DWORD hdr = U32(p);
    long long w, h;
    int planes, bpp;
    DWORD compression = BI_RGB, clrUsed = 0, sizeImage = 0;
    if (hdr == 12)
    {
        // The 12-byte header has unsigned 16-bit sizes, so it can't be top-down, and its colour
        // entries are three bytes long. It has no compression or colour count, so those keep their
        // defaults.
        w = U16(p + 4), h = U16(p + 6), planes = U16(p + 8), bpp = U16(p + 10);
        out.nColorEntry = 3;
    }
    else if (hdr >= 40 && hdr <= 124 && n >= hdr)
    {
        // The header is at least 40 bytes and lies wholly in the block, so each field read here,
        // up to byte 35, is there.
        w = I32(p + 4), h = I32(p + 8), planes = U16(p + 12), bpp = U16(p + 14);
        compression = U32(p + 16), sizeImage = U32(p + 20);
        out.nXPelsPerMeter = I32(p + 24), out.nYPelsPerMeter = I32(p + 28);
        clrUsed = U32(p + 32);
    }
    else
        return FALSE;
    out.bTopDown = h < 0;
    // h is 64 bits wide, so even the lowest 32-bit height can be negated.
    if (h < 0) h = -h;
    // The sides are limited before the product is formed, which keeps w * h and the later row
    // sizes from overflowing.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels)
        return FALSE;
    if (planes != 1) return FALSE;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return FALSE;
    if (compression == BI_BITFIELDS)
    {
        if (bpp != 16 && bpp != 32) return FALSE;
        out.bBitFields = TRUE;
    }
    else if (compression == BI_RLE8 || compression == BI_RLE4)
    {
        if (!bAllowRle || bpp != (compression == BI_RLE8 ? 8 : 4) || out.bTopDown) return FALSE;
    }
    else if (compression != BI_RGB)
        return FALSE;
    if (pCompression) *pCompression = compression;
    // A colour table as long as the bit count allows, or the colours used; a
    // true-colour DIB may carry an optional table of up to 256 entries.
    const long long maxColors = bpp <= 8 ? (1LL << bpp) : 256;
    // The cap also keeps the table size below small, whatever count the header claims.
    if (clrUsed > (DWORD)maxColors) return FALSE;
    // Without a count, a paletted image has a full table: 8 bits after a 12-byte header make 12 +
    // 256 * 3 = 780 header bytes.
    out.nColors = (int)(clrUsed ? clrUsed : (bpp <= 8 ? maxColors : 0));
    // Headers shorter than 52 bytes are followed by the three bit masks.
    const size_t masks = (hdr >= 40 && hdr < 52 && out.bBitFields) ? 12 : 0;
    out.nHeaderBytes = hdr + masks + (size_t)out.nColors * out.nColorEntry;
    if (out.nHeaderBytes > n) return FALSE;
    size_t bitsAt = out.nHeaderBytes;
    if (out.bFileHeader && offBits != 0)
    {
        // The bits may start later than the colour table's end, but not inside the headers. An
        // offset of 54 in a file with a 40-byte header puts them at 40 from p.
        if (offBits < 14 + out.nHeaderBytes || offBits > nBytes) return FALSE;
        bitsAt = offBits - 14;
    }
    if (bitsAt > n) return FALSE;
    if (compression == BI_RLE8 || compression == BI_RLE4)
        out.nBitsBytes = sizeImage ? sizeImage : n - bitsAt;
    else
        out.nBitsBytes = (size_t)DibRowBytes((LONG)w, bpp) * (size_t)h;
    // The subtraction can't wrap, as bitsAt was just held to n. For plain DIBs the length comes
    // from the row size and height; the header's own figure is only required to fit as well.
    if (out.nBitsBytes > n - bitsAt) return FALSE;
    if (sizeImage != 0 && sizeImage > n - bitsAt) return FALSE;
    out.pInfo = p;
    out.pBits = p + bitsAt;
    out.nWidth = (int)w, out.nHeight = (int)h, out.nBitCount = bpp;
    return TRUE;
}
} // namespace

BOOL CheckPackedDib(const void* pData, size_t nBytes, DibParts& out)
{
    // With run lengths refused, nBitsBytes is the row size times the height for every DIB accepted
    // here, so callers can index rows directly.
    return CheckDib(pData, nBytes, out, false, nullptr);
}

// Returns a new block with the same headers and colours but plain rows. Anything that isn't a
// valid run-length DIB gives null, so it can be tried on any data CheckPackedDib has refused.
HGLOBAL ExpandRleDib(const void* pData, size_t nBytes)
{
    DibParts parts;
    DWORD compression = BI_RGB;
    if (!CheckDib(pData, nBytes, parts, true, &compression) ||
        (compression != BI_RLE8 && compression != BI_RLE4))
        return nullptr;
    // A few bytes of runs may declare a bitmap of any size: beyond a small
    // picture, no more pixels are made than the runs could paint.
    const long long nPixels = (long long)parts.nWidth * parts.nHeight;
    if (nPixels > kRleFreePixels && nPixels > kRlePixelsPerByte * (long long)parts.nBitsBytes)
        return nullptr;
    std::vector<BYTE> rows;
    if (!ExpandRleBits(parts.pBits, parts.nBitsBytes, compression, parts.nBitCount, parts.nWidth,
                       parts.nHeight, rows))
        return nullptr;
    const size_t lead = parts.bFileHeader ? 14 : 0;
    const size_t total = lead + parts.nHeaderBytes + rows.size();
    if (total > 0xFFFFFFFFu) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, total);
    BYTE* out = h ? (BYTE*)GlobalLock(h) : nullptr;
    if (!out)
    {
        if (h) GlobalFree(h);
        return nullptr;
    }
    if (lead)
    {
        out[0] = 'B', out[1] = 'M';
        Put32(out + 2, (DWORD)total);
        Put32(out + 6, 0);
        // The rows follow the colour table directly; a gap in the source isn't carried over.
        Put32(out + 10, (DWORD)(lead + parts.nHeaderBytes));
    }
    std::memcpy(out + lead, parts.pInfo, parts.nHeaderBytes);
    // These two fields must be patched after the copy, which brings in the old compression and
    // image size. They exist because run-length data is accepted only with a header of 40 bytes or
    // more.
    Put32(out + lead + 16, BI_RGB);
    Put32(out + lead + 20, (DWORD)rows.size());
    std::memcpy(out + lead + parts.nHeaderBytes, rows.data(), rows.size());
    GlobalUnlock(h);
    return h;
}

HBITMAP DibBytesToBitmap(const void* pData, size_t nBytes)
{
    DibParts parts;
    if (!CheckPackedDib(pData, nBytes, parts))
    {
        // A run-length-encoded DIB is drawn from its plain form.
        HGLOBAL hPlain = ExpandRleDib(pData, nBytes);
        if (!hPlain) return nullptr;
        // This calls back into DibBytesToBitmap, but one level deep at most: the new block is
        // marked BI_RGB, which ExpandRleDib refuses.
        HBITMAP hb = DibToBitmap(hPlain);
        GlobalFree(hPlain);
        return hb;
    }
    // The headers are copied to aligned memory; a file header leaves them at
    // an odd word.
    std::vector<DWORD> info((parts.nHeaderBytes + 3) / 4 + 1, 0);
    std::memcpy(info.data(), parts.pInfo, parts.nHeaderBytes);
    CDC display;
    if (!display.CreateDC("DISPLAY")) return nullptr;
    const BITMAPINFO* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    // CreateDIBitmap makes a bitmap compatible with the display DC, so its depth is the screen's
    // and not necessarily the DIB's.
    HBITMAP hb = CreateDIBitmap(display.GetSafeHdc(), &bmi->bmiHeader, CBM_INIT, parts.pBits, bmi,
                                DIB_RGB_COLORS);
    display.DeleteDC();
    return hb;
}

HBITMAP DibToBitmap(HGLOBAL hDib)
{
    // The lock has to last through the conversion, which reads the pixels straight from the block.
    BlockLock block(hDib);
    if (!block.Data()) return nullptr;
    return DibBytesToBitmap(block.Data(), block.Size());
}

// Reads a bitmap back as a bottom-up, uncompressed DIB at the screen's resolution, with a file
// header if asked. The bitmap must not be selected into a DC, as GetDIBits requires.
HGLOBAL BitmapToDib(HBITMAP hBitmap, int nBitCount, BOOL bFileHeader)
{
    if (nBitCount != 1 && nBitCount != 4 && nBitCount != 8 && nBitCount != 16 && nBitCount != 24 &&
        nBitCount != 32)
        return nullptr;
    BITMAP bm{};
    if (!hBitmap || !GetObject(hBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    const LONG ppm = ScreenPelsPerMeter();
    // Room for a full table of four-byte entries: 8 bytes at 1 bit, 1024 at 8 bits, none above
    // that.
    const size_t palette = nBitCount <= 8 ? ((size_t)1 << nBitCount) * 4 : 0;
    const size_t bits = (size_t)DibRowBytes(bm.bmWidth, nBitCount) * (size_t)bm.bmHeight;
    const size_t lead = bFileHeader ? 14 : 0;
    const size_t total = lead + 40 + palette + bits;
    if (total > kGlobalMaxBlock) return nullptr;
    // The info header and colour table are filled in aligned memory first.
    std::vector<DWORD> info((40 + palette) / 4, 0);
    BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    BITMAPINFOHEADER& bh = bmi->bmiHeader;
    bh.biSize = 40;
    bh.biWidth = bm.bmWidth;
    // A positive height asks GetDIBits for bottom-up rows.
    bh.biHeight = bm.bmHeight;
    bh.biPlanes = bm.bmPlanes ? bm.bmPlanes : 1;
    bh.biBitCount = (WORD)nBitCount;
    bh.biCompression = BI_RGB;
    bh.biXPelsPerMeter = ppm;
    bh.biYPelsPerMeter = ppm;
    std::vector<BYTE> pixels(bits);
    CDC display;
    if (!display.CreateDC("DISPLAY")) return nullptr;
    // Besides the pixels, this fills in the colour table behind the header and may rewrite header
    // fields, so the resolution and counts are set again afterwards.
    const int rows = GetDIBits(display.GetSafeHdc(), hBitmap, 0, (UINT)bm.bmHeight, pixels.data(),
                               bmi, DIB_RGB_COLORS);
    display.DeleteDC();
    if (rows != bm.bmHeight) return nullptr;
    // GetDIBits may fill in the image size; the block says what it holds.
    bh.biSizeImage = 0;
    bh.biXPelsPerMeter = ppm;
    bh.biYPelsPerMeter = ppm;
    // Zero means a full colour table, which is what was allotted.
    bh.biClrUsed = 0;
    bh.biClrImportant = 0;

    HGLOBAL hDib = GlobalAlloc(GMEM_MOVEABLE, total);
    if (!hDib) return nullptr;
    BYTE* out = static_cast<BYTE*>(GlobalLock(hDib));
    if (!out)
    {
        GlobalFree(hDib);
        return nullptr;
    }
    if (bFileHeader)
    {
        Put16(out, 0x4D42);
        Put32(out + 2, (DWORD)total);
        Put16(out + 6, 0);
        Put16(out + 8, 0);
        // 14 + 40 bytes of headers, then the colours: 1078 for 8 bits.
        Put32(out + 10, (DWORD)(54 + palette));
    }
    std::memcpy(out + lead, info.data(), 40 + palette);
    std::memcpy(out + lead + 40 + palette, pixels.data(), bits);
    GlobalUnlock(hDib);
    return hDib;
}

// Rewrites a 24-bit DIB as a file-headed, bottom-up one that carries the screen's resolution. A
// longer header or an optional colour table in the source is dropped, so the bits always start at
// byte 54.
HGLOBAL Dib24ToScreenDib(HGLOBAL hDib)
{
    BlockLock block(hDib);
    DibParts parts;
    if (!block.Data() || !CheckPackedDib(block.Data(), block.Size(), parts) ||
        parts.nBitCount != 24 || parts.bBitFields)
        return nullptr;
    const int w = parts.nWidth, h = parts.nHeight;
    const size_t stride = (size_t)DibRowBytes(w, 24);
    const size_t total = 54 + stride * (size_t)h;
    if (total > kGlobalMaxBlock) return nullptr;
    HGLOBAL hOut = GlobalAlloc(GMEM_MOVEABLE, total);
    BYTE* out = hOut ? static_cast<BYTE*>(GlobalLock(hOut)) : nullptr;
    if (!out)
    {
        if (hOut) GlobalFree(hOut);
        return nullptr;
    }
    const LONG ppm = ScreenPelsPerMeter();
    // The fields not written below rely on this: zero stands for BI_RGB, no stated image size and
    // no colours.
    std::memset(out, 0, 54);
    Put16(out, 0x4D42);
    Put32(out + 2, (DWORD)total);
    Put32(out + 10, 54);
    Put32(out + 14, 40);
    Put32(out + 18, (DWORD)w);
    Put32(out + 22, (DWORD)h);
    Put16(out + 26, 1);
    Put16(out + 28, 24);
    Put32(out + 38, (DWORD)ppm);
    Put32(out + 42, (DWORD)ppm);
    // Rows bottom-up; the padding at each row's end is zero.
    const size_t rowBytes = (size_t)w * 3;
    for (int r = 0; r < h; ++r)
    {
        // A top-down source is flipped: with three rows, output row 0 takes source row 2.
        const int from = parts.bTopDown ? h - 1 - r : r;
        BYTE* row = out + 54 + stride * r;
        std::memcpy(row, parts.pBits + stride * from, rowBytes);
        // Five pixels take 15 bytes of a 16-byte row, leaving one to clear.
        std::memset(row + rowBytes, 0, stride - rowBytes);
    }
    GlobalUnlock(hOut);
    return hOut;
}

// Only blocks with a file header are measured; a bare packed DIB gives FALSE, and the outputs are
// then left as they were.
BOOL GetDibPixelSize(HGLOBAL hDib, int& nWidth, int& nHeight)
{
    BlockLock block(hDib);
    if (!block.Data() || !HasFileHeader(block.Data(), block.Size())) return FALSE;
    DibParts parts;
    if (!CheckPackedDib(block.Data(), block.Size(), parts)) return FALSE;
    nWidth = parts.nWidth;
    nHeight = parts.nHeight;
    return TRUE;
}

BOOL GetDibSizeUnits(HGLOBAL hDib, int& nWidth, int& nHeight)
{
    BlockLock block(hDib);
    if (!block.Data() || !HasFileHeader(block.Data(), block.Size())) return FALSE;
    DibParts parts;
    if (!CheckPackedDib(block.Data(), block.Size(), parts)) return FALSE;
    // Both resolutions must be positive, or neither is used.
    if (parts.nXPelsPerMeter > 0 && parts.nYPelsPerMeter > 0)
    {
        // The result is cut, not rounded: 96 pixels at 3780 per metre come to 255.97 and give 255.
        nWidth = (int)((double)parts.nWidth / parts.nXPelsPerMeter * kUnitsPerMetre);
        nHeight = (int)((double)parts.nHeight / parts.nYPelsPerMeter * kUnitsPerMetre);
    }
    else
    {
        nWidth = PixelsToUnits(parts.nWidth);
        nHeight = PixelsToUnits(parts.nHeight);
    }
    return TRUE;
}

BOOL DrawDibGdiPlus(CDC* pDC, HGLOBAL hDib, const RECT& rc, BOOL bTransparent,
                    COLORREF crTransparent, BOOL bSmooth)
{
    if (!pDC) return FALSE;
    // The decoded bitmap (key colour made transparent) is kept: repaints
    // only scale it.
    PictureDecodeOptions options;
    options.bKey = bTransparent != FALSE;
    // Zeroed when unused, so that calls differing only in an ignored colour ask for the same
    // decoded picture.
    options.crKey = bTransparent ? crTransparent : 0;
    // Captures by reference, so it may run only during this call.
    auto decode = [&]() -> std::unique_ptr<Gdiplus::Bitmap>
    {
        std::unique_ptr<Gdiplus::Bitmap> pBitmap;
        {
            BlockLock block(hDib);
            DibParts parts;
            if (!block.Data() || !CheckPackedDib(block.Data(), block.Size(), parts)) return nullptr;
            pBitmap.reset(Gdiplus::Bitmap::FromPackedDib(block.Data(), block.Size()));
        }
        if (!pBitmap || pBitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
        if (bTransparent)
        {
            // Ownership is given up for the call and p taken back whatever the result, so the
            // bitmap is freed on the failure path too.
            Gdiplus::Bitmap* p = pBitmap.release();
            const int kept = EnsurePixelFormat(p, Gdiplus::PixelFormat32bppARGB);
            pBitmap.reset(p);
            // The key colour is given alpha 0, which needs the ARGB format set just before.
            if (kept != 0 || !SetAlphaOfColor(pBitmap.get(), 0, crTransparent)) return nullptr;
        }
        return pBitmap;
    };
    const std::shared_ptr<Gdiplus::Bitmap> pBitmap =
        GetDecodedPicture(hDib, PictureDecode::PackedDib, options, decode);
    if (!pBitmap) return FALSE;
    CRect dev(rc);
    // Mapped to device pixels here, with the page unit set to pixels below to match. A mapping
    // whose y axis points up swaps top and bottom, which NormalizeRect undoes.
    pDC->LPtoDP(&dev);
    dev.NormalizeRect();
    Gdiplus::Graphics g(pDC->GetSafeHdc());
    if (g.GetLastStatus() != Gdiplus::Ok) return FALSE;
    g.SetInterpolationMode(bSmooth ? Gdiplus::InterpolationModeHighQualityBicubic
                                   : Gdiplus::InterpolationModeNearestNeighbor);
    g.SetPageUnit(Gdiplus::UnitPixel);
    return g.DrawImage(pBitmap.get(), dev.left, dev.top, dev.Width(), dev.Height()) == Gdiplus::Ok;
}

BOOL SaveDibAsImage(int nFormat, HGLOBAL hDib, const char* pszPath, int nFlags,
                    BOOL bMagentaTransparent)
{
    FIBITMAP* dib = nullptr;
    {
        BlockLock block(hDib);
        DibParts parts;
        if (!block.Data() || !CheckPackedDib(block.Data(), block.Size(), parts)) return FALSE;
        dib = PackedDibToFreeImage(block.Data(), block.Size());
    }
    if (!dib) return FALSE;
    // The argument is converted from the old bitmap before the body unloads it. A failed
    // conversion leaves dib null, which the final unload tests for.
    auto replace = [&dib](FIBITMAP* next)
    {
        FreeImage_Unload(dib);
        dib = next;
        return next != nullptr;
    };
    bool ok = true;
    if (nFormat == kImageFormatGif)
    {
        // A GIF needs a palette, and the quantizer is given 24-bit pixels, so other depths are
        // converted first.
        ok = (FreeImage_GetBPP(dib) == 24 || replace(FreeImage_ConvertTo24Bits(dib))) &&
             replace(FreeImage_ColorQuantize(dib, FIQ_WUQUANT));
        if (ok && bMagentaTransparent)
        {
            // Every palette entry of magenta becomes transparent, the first
            // entry included.
            const RGBQUAD* pal = FreeImage_GetPalette(dib);
            const unsigned nColors = FreeImage_GetColorsUsed(dib);
            BYTE table[256];
            int last = -1;
            for (unsigned i = 0; i < 256; ++i)
            {
                const bool magenta =
                    pal && i < nColors &&
                    RGB(pal[i].rgbRed, pal[i].rgbGreen, pal[i].rgbBlue) == RGB(255, 0, 255);
                table[i] = magenta ? 0 : 255;
                // The table is passed only as far as the last magenta entry: with magenta at 0 and
                // 5, six entries are set.
                if (magenta) last = (int)i;
            }
            if (last >= 0)
            {
                FreeImage_SetTransparent(dib, TRUE);
                FreeImage_SetTransparencyTable(dib, table, last + 1);
            }
        }
    }
    else if (nFormat == 2 && FreeImage_GetBPP(dib) != 24)
        ok = replace(FreeImage_ConvertTo24Bits(dib));
    if (ok) ok = SaveImageFile(nFormat, dib, pszPath, nFlags);
    if (dib) FreeImage_Unload(dib);
    return ok ? TRUE : FALSE;
}

HGLOBAL LoadImageAsDib(int nFormat, const char* pszPath, BOOL* pbTransparent,
                       COLORREF* pTransparentColor)
{
    // Cleared before loading, so a failed load doesn't leave the caller's old value behind.
    if (pbTransparent) *pbTransparent = FALSE;
    HGLOBAL hLoaded =
        LoadImageAsPackedDib(nFormat, pszPath, 0, FALSE, pbTransparent, pTransparentColor);
    if (!hLoaded) return nullptr;
    // Through a screen bitmap, so the DIB carries the screen's resolution.
    HBITMAP hb = DibToBitmap(hLoaded);
    GlobalFree(hLoaded);
    if (!hb) return nullptr;
    // The file header is asked for because GetDibPixelSize and GetDibSizeUnits refuse a block
    // without one.
    HGLOBAL hDib = BitmapToDib(hb, 24, TRUE);
    DeleteObject(hb);
    return hDib;
}
