/*
 * Converts pictures held in global memory blocks between DIB, metafile and ARGB form, reads their
 * size from the block headers, and floods or cleans the background of raster pictures. A
 * conversion typically builds a bitmap or metafile handle from the source block, works on that,
 * and copies the result into a new block that the caller owns. The raster steps on a DIB give a
 * 24-bit DIB, which DibToArgbPicture can turn into straight ARGB pixels; ArgbPictureToBitmap
 * premultiplies those for drawing and can shrink them on the way. Nothing is remembered between
 * calls, so the order of the steps is up to the caller.
 */
#include "editor/render/pictures/picture.h"

#include "editor/render/common/dc_helpers.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "platform/gdi/image/byte_order.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_records.h"

#include <cairo.h>

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <vector>

using gdi::I16;
using gdi::Put16;
using gdi::Put32;
using gdi::U16;
using gdi::U32;

namespace
{
// A locked view of a block, unlocked when it goes.
class PictureLock
{
public:
    explicit PictureLock(HGLOBAL h) : m_h(h), m_p(h ? (BYTE*)GlobalLock(h) : nullptr)
    {
        // GlobalSize may report more than was asked for when the block was allocated, so Size() is
        // an upper bound for reads and not the exact length of the data. It stays 0 when the lock
        // failed, which makes the size checks of the callers fail too.
        m_n = m_p ? GlobalSize(h) : 0;
    }
    ~PictureLock()
    {
        if (m_p) GlobalUnlock(m_h);
    }
    // A copy would unlock the same block a second time. The lock does not own the block: freeing
    // it stays with whoever holds the handle.
    PictureLock(const PictureLock&) = delete;
    PictureLock& operator=(const PictureLock&) = delete;
    BYTE* Data() const { return m_p; }
    size_t Size() const { return m_n; }

private:
    HGLOBAL m_h;
    BYTE* m_p;
    size_t m_n = 0;
};

HGLOBAL NewBlock(const void* pData, size_t nBytes)
{
    // A movable block of 0 bytes is created in the discarded state and has no memory to lock, so
    // an empty request still gets one byte.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, nBytes ? nBytes : 1);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p)
    {
        GlobalFree(h);
        return nullptr;
    }
    if (nBytes && pData) std::memcpy(p, pData, nBytes);
    GlobalUnlock(h);
    return h;
}

// Width and height of an ARGB picture whose pixels fill its block; false
// for a header that lies about them.
bool ArgbPictureSize(const BYTE* p, size_t n, int& w, int& h)
{
    if (!p || n < 8) return false;
    const DWORD dw = U32(p), dh = U32(p + 4);
    if (dw == 0 || dh == 0 || dw > (DWORD)kMaxImageSide || dh > (DWORD)kMaxImageSide) return false;
    // The product is formed in 64 bits because two sides that each pass the test above can still
    // overflow 32 bits when multiplied.
    if ((long long)dw * dh > kMaxImagePixels) return false;
    // Dividing the block's size instead of multiplying the pixel count keeps the test free of
    // overflow. A 100 by 50 picture needs 5000 pixels, so the block must hold at least 8 + 20000
    // bytes.
    if ((n - 8) / 4 < (size_t)dw * dh) return false;
    w = (int)dw;
    h = (int)dh;
    return true;
}

// The screen as metafile reference device.
bool OpenScreenDC(CDC& dc)
{
    return dc.CreateDC("DISPLAY") != FALSE;
}

// The DIB as a bitmap selected into a screen-compatible memory DC, then a
// 24-bit DIB picture of it after fn ran on it.
template <typename Fn> HGLOBAL TransformDibBitmap(HGLOBAL hDib, Fn fn)
{
    HBITMAP hb = DibToBitmap(hDib);
    if (!hb) return nullptr;
    BITMAP bm{};
    HGLOBAL hOut = nullptr;
    CDC dc;
    if (GetObject(hb, sizeof(bm), &bm) && dc.CreateCompatibleDC(nullptr))
    {
        const HGDIOBJ hOld = dc.SelectObject(hb);
        const bool ok = hOld && fn(&dc, (int)bm.bmWidth, (int)bm.bmHeight);
        // The bitmap has to leave the DC before BitmapToDib runs, since GDI does not allow reading
        // the bits of a bitmap that is still selected into a DC.
        if (hOld) dc.SelectObject(hOld);
        dc.DeleteDC();
        if (ok) hOut = BitmapToDib(hb, 24, TRUE);
    }
    DeleteObject(hb);
    return hOut;
}
} // namespace

BOOL GetGraphicSize(int nType, HGLOBAL hPicture, int& nWidth, int& nHeight)
{
    // DIBs are measured by their own helper, which takes the handle itself, so they branch off
    // before the block is locked here.
    if (nType == PICTURE_DIB) return GetDibSizeUnits(hPicture, nWidth, nHeight);
    PictureLock block(hPicture);
    const BYTE* p = block.Data();
    if (!p) return FALSE;
    switch (nType)
    {
    case PICTURE_WMF:
    {
        if (block.Size() < kPlaceableHeaderSize || U32(p) != kPlaceableKey) return FALSE;
        const int inch = U16(p + 14);
        if (inch == 0) return FALSE;
        // The bounds are in metafile units with inch units to the inch, so the result is in 1/256
        // inch, cut to a whole number. Bounds 0 to 2880 at 1440 units per inch give 2880 * 256 /
        // 1440 = 512, which is two inches.
        nWidth = (I16(p + 10) - I16(p + 6)) * 256 / inch;
        nHeight = (I16(p + 12) - I16(p + 8)) * 256 / inch;
        return TRUE;
    }
    case PICTURE_EMF:
    {
        // 44 bytes are just enough to reach the end of the signature at offset 40, the last field
        // read here. The rest of the metafile is not checked.
        if (block.Size() < 44 || U32(p) != 1 || U32(p + 40) != 0x464D4520) return FALSE;
        const LONG fl = (LONG)U32(p + 24), ft = (LONG)U32(p + 28);
        const LONG fr = (LONG)U32(p + 32), fb = (LONG)U32(p + 36);
        // The frame rectangle of an EMF is in 1/100 mm, and 2540 of those make an inch: a frame
        // 5080 wide gives 512. MulDiv rounds to the nearest unit and keeps the product in 64 bits.
        nWidth = MulDiv((int)((long long)fr - fl), 256, 2540);
        nHeight = MulDiv((int)((long long)fb - ft), 256, 2540);
        return TRUE;
    }
    case PICTURE_ARGB:
        return ArgbPictureSize(p, block.Size(), nWidth, nHeight) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

HGLOBAL PackedDibToFileDib(HGLOBAL hPacked)
{
    PictureLock block(hPacked);
    DibParts parts;
    // A block that already starts with a file header is refused, as a second one in front of it
    // would make the pixel offset below wrong.
    if (!block.Data() || !CheckPackedDib(block.Data(), block.Size(), parts) || parts.bFileHeader)
        return nullptr;
    const size_t total = 14 + block.Size();
    // The file header stores the file's size in 32 bits, so a larger total could not be written.
    if (total > 0xFFFFFFFFu) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, total);
    if (!h) return nullptr;
    BYTE* p = (BYTE*)GlobalLock(h);
    if (!p)
    {
        GlobalFree(h);
        return nullptr;
    }
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, (DWORD)total);
    Put32(p + 6, 0);
    // The offset counts from the start of the file to the pixels: with 40 header bytes in the
    // packed DIB it is 54.
    Put32(p + 10, (DWORD)(14 + parts.nHeaderBytes));
    std::memcpy(p + 14, block.Data(), block.Size());
    GlobalUnlock(h);
    return h;
}

HGLOBAL EmfHandleToGlobal(HENHMETAFILE hEmf)
{
    // The first call, without a buffer, only asks for the size; the second must deliver exactly
    // that many bytes. The metafile handle stays open and remains the caller's to delete.
    const UINT n = hEmf ? GetEnhMetaFileBits(hEmf, 0, nullptr) : 0;
    if (!n) return nullptr;
    std::vector<BYTE> bytes(n);
    if (GetEnhMetaFileBits(hEmf, n, bytes.data()) != n) return nullptr;
    return NewBlock(bytes.data(), n);
}

HGLOBAL PlaceableWmfToEmf(HGLOBAL hWmf, BOOL bKeep)
{
    HENHMETAFILE hEmf = nullptr;
    {
        // The lock lives in this inner scope so that the source is unlocked again before
        // GlobalFree may release it at the end.
        PictureLock block(hWmf);
        const BYTE* p = block.Data();
        if (!p || block.Size() <= kPlaceableHeaderSize || U32(p) != kPlaceableKey) return nullptr;
        const int inch = U16(p + 14);
        if (inch == 0) return nullptr;
        METAFILEPICT mfp{};
        // With MM_ANISOTROPIC the extents are the picture's intended size in 1/100 mm. Bounds 1440
        // units wide at 1440 per inch become 2540, so the EMF keeps the physical size given in the
        // placeable header.
        mfp.mm = MM_ANISOTROPIC;
        mfp.xExt = MulDiv(I16(p + 10) - I16(p + 6), 2540, inch);
        mfp.yExt = MulDiv(I16(p + 12) - I16(p + 8), 2540, inch);
        CDC screen;
        if (!OpenScreenDC(screen)) return nullptr;
        // The placeable header is not part of the metafile proper, so the bits handed over start
        // behind it.
        hEmf = SetWinMetaFileBits((UINT)(block.Size() - kPlaceableHeaderSize),
                                  p + kPlaceableHeaderSize, screen.GetSafeHdc(), &mfp);
    }
    if (!hEmf) return nullptr;
    HGLOBAL hOut = EmfHandleToGlobal(hEmf);
    DeleteEnhMetaFile(hEmf);
    if (hOut && !bKeep) GlobalFree(hWmf);
    return hOut;
}

HGLOBAL EmfToPlaceableWmf(HGLOBAL hEmf, BOOL bKeep)
{
    if (!IsValidEmfBlock(hEmf)) return nullptr;
    CDC screen;
    // A device that reports no physical size gives nothing to scale the records by, so the
    // conversion stops before any metafile is created.
    if (!OpenScreenDC(screen) || screen.GetDeviceCaps(HORZSIZE) == 0 ||
        screen.GetDeviceCaps(VERTSIZE) == 0)
        return nullptr;
    HENHMETAFILE hEnh = nullptr;
    {
        PictureLock block(hEmf);
        if (block.Size() > 0xFFFFFFFFu) return nullptr;
        hEnh = SetEnhMetaFileBits((UINT)block.Size(), block.Data());
    }
    if (!hEnh) return nullptr;
    HGLOBAL hOut = nullptr;
    ENHMETAHEADER head{};
    const LONG frameWidth = GetEnhMetaFileHeader(hEnh, sizeof(head), &head)
                                ? head.rclFrame.right - head.rclFrame.left
                                : 0;
    // Without a device size or a frame width the size query is skipped and n stays 0. That skips
    // the block below as well, so MulDiv never divides by a zero frame width and the function
    // returns NULL after cleaning up.
    const UINT n = head.szlDevice.cx && head.szlDevice.cy && frameWidth
                       ? GetWinMetaFileBits(hEnh, 0, nullptr, MM_ANISOTROPIC, screen.GetSafeHdc())
                       : 0;
    std::vector<BYTE> bits(n);
    if (n && GetWinMetaFileBits(hEnh, n, bits.data(), MM_ANISOTROPIC, screen.GetSafeHdc()) == n)
    {
        // The bits are opened as a metafile only to find their window rectangle, which becomes the
        // bounds in the placeable header. The bytes written out are still the ones in the buffer.
        HMETAFILE hMF = SetMetaFileBitsEx(n, bits.data());
        short l = 0, t = 0, r = 0, b = 0;
        if (hMF && GetWmfWindowRect(hMF, l, t, r, b))
        {
            // Zero filling matters because the header bytes not written below, at offset 4 and
            // from 16 on up to the checksum, have to be 0.
            hOut = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPlaceableHeaderSize + n);
            BYTE* p = hOut ? (BYTE*)GlobalLock(hOut) : nullptr;
            if (p)
            {
                Put32(p, kPlaceableKey);
                Put16(p + 6, (WORD)l);
                Put16(p + 8, (WORD)t);
                Put16(p + 10, (WORD)r);
                Put16(p + 12, (WORD)b);
                // This is the number of window units per inch: a window 2000 units wide over a
                // frame of 5080 (two inches) gives 2000 * 2540 / 5080 = 1000. Only the width is
                // used, so one scale serves both axes.
                Put16(p + 14, (WORD)MulDiv(r - l, 2540, (int)frameWidth));
                // The checksum is computed over the header fields, so it has to come after all of
                // them are written.
                SetPlaceableChecksum(p);
                std::memcpy(p + kPlaceableHeaderSize, bits.data(), n);
                GlobalUnlock(hOut);
            }
            else if (hOut)
            {
                GlobalFree(hOut);
                hOut = nullptr;
            }
        }
        if (hMF) DeleteMetaFile(hMF);
    }
    DeleteEnhMetaFile(hEnh);
    if (hOut && !bKeep) GlobalFree(hEmf);
    return hOut;
}

HGLOBAL BitmapToArgbPicture(Gdiplus::Bitmap* pBitmap)
{
    if (!pBitmap) return nullptr;
    const UINT w = pBitmap->GetWidth(), h = pBitmap->GetHeight();
    if (w == 0 || h == 0) return nullptr;
    Gdiplus::Rect rc(0, 0, (INT)w, (INT)h);
    Gdiplus::BitmapData data{};
    // Asking for 32-bit ARGB makes GDI+ convert other pixel formats during the lock, with straight
    // alpha, which is how a picture block stores its pixels.
    if (pBitmap->LockBits(&rc, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return nullptr;
    const size_t row = (size_t)w * 4;
    HGLOBAL hOut = GlobalAlloc(GMEM_MOVEABLE, 8 + row * h);
    BYTE* p = hOut ? (BYTE*)GlobalLock(hOut) : nullptr;
    if (p)
    {
        Put32(p, w);
        Put32(p + 4, h);
        for (UINT y = 0; y < h; ++y)
            std::memcpy(p + 8 + row * y, (const BYTE*)data.Scan0 + (ptrdiff_t)data.Stride * y, row);
        GlobalUnlock(hOut);
    }
    else if (hOut)
    {
        GlobalFree(hOut);
        hOut = nullptr;
    }
    pBitmap->UnlockBits(&data);
    return hOut;
}

namespace
{
// The premultiplied pixel of a picture pixel; the key colour's pixels (when
// key is a colour) are transparent.
inline uint32_t Premultiplied(DWORD c, DWORD key)
{
    // The colour is compared without its alpha byte. A key of 0xFFFFFFFF can never equal a 24-bit
    // value, so it means that there is no key.
    const DWORD a = (c & 0xFFFFFF) == key ? 0 : c >> 24;
    if (a == 255) return c;
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives (25600 + 127) / 255 = 100. At
    // alpha 0 each channel becomes 0, as a premultiplied pixel requires.
    auto mul = [a](DWORD v) { return (v * a + 127) / 255; };
    return a << 24 | mul((c >> 16) & 0xFF) << 16 | mul((c >> 8) & 0xFF) << 8 | mul(c & 0xFF);
}

// Where output pixel i of n starts in a row (or column) of w source pixels:
// starts[i] .. starts[i + 1], n + 1 entries.
std::vector<int> SpanStarts(int w, int n)
{
    std::vector<int> starts(n + 1);
    for (int i = 0; i <= n; ++i)
        starts[i] = (int)((long long)i * w / n);
    return starts;
}

// The source pixels averaged into a w2 x h2 surface: each output pixel takes
// the mean of the premultiplied pixels of its span of columns and rows.
void ReducePixels(const BYTE* src, int w, int h, DWORD key, BYTE* dest, int stride, int w2, int h2)
{
    const std::vector<int> xs = SpanStarts(w, w2), ys = SpanStarts(h, h2);
    std::vector<int> column(w); // the output column of each source column
    for (int i = 0; i < w2; ++i)
        for (int x = xs[i]; x < xs[i + 1]; ++x)
            column[x] = i;
    // One output row's running totals, four per pixel in the order alpha, red, green, blue. They
    // are 64 bits wide because 32 bits overflow after about 16.8 million pixels of value 255.
    std::vector<uint64_t> sums((size_t)w2 * 4);
    for (int j = 0; j < h2; ++j)
    {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = ys[j]; y < ys[j + 1]; ++y)
        {
            const BYTE* row = src + (size_t)y * w * 4;
            for (int x = 0; x < w; ++x)
            {
                // Averaging after premultiplying keeps the hidden colour of transparent pixels out
                // of the result. One opaque red and one transparent pixel give alpha 128 and red
                // 128, which is pure red at half cover.
                const uint32_t p = Premultiplied(U32(row + 4 * (size_t)x), key);
                uint64_t* s = &sums[(size_t)column[x] * 4];
                s[0] += p >> 24, s[1] += (p >> 16) & 0xFF, s[2] += (p >> 8) & 0xFF,
                    s[3] += p & 0xFF;
            }
        }
        uint32_t* out = (uint32_t*)(dest + (ptrdiff_t)stride * j);
        const uint64_t rows = (uint64_t)(ys[j + 1] - ys[j]);
        for (int i = 0; i < w2; ++i)
        {
            const uint64_t n = rows * (uint64_t)(xs[i + 1] - xs[i]);
            const uint64_t* s = &sums[(size_t)i * 4];
            // Adding half of n before dividing rounds to the nearest value. n is the number of
            // source pixels under this output pixel and is above 0 while the output is no larger
            // than the source.
            auto mean = [n](uint64_t v) { return (uint32_t)((v + n / 2) / n); };
            out[i] = mean(s[0]) << 24 | mean(s[1]) << 16 | mean(s[2]) << 8 | mean(s[3]);
        }
    }
}

// The middle source pixel of each output pixel's span of columns and rows.
void SamplePixels(const BYTE* src, int w, int h, DWORD key, BYTE* dest, int stride, int w2, int h2)
{
    const std::vector<int> xs = SpanStarts(w, w2), ys = SpanStarts(h, h2);
    for (int j = 0; j < h2; ++j)
    {
        // For a span from 3 up to 6 the middle is (3 + 6) / 2 = 4, the second of its three pixels.
        // The result stays below the span's end, so the read stays inside the source.
        const BYTE* row = src + (size_t)((ys[j] + ys[j + 1]) / 2) * w * 4;
        uint32_t* out = (uint32_t*)(dest + (ptrdiff_t)stride * j);
        for (int i = 0; i < w2; ++i)
            out[i] = Premultiplied(U32(row + 4 * (size_t)((xs[i] + xs[i + 1]) / 2)), key);
    }
}
} // namespace

std::unique_ptr<Gdiplus::Bitmap> ArgbPictureToBitmap(HGLOBAL hPicture, const COLORREF* pKey,
                                                     int nFitWidth, int nFitHeight, BOOL bAverage)
{
    PictureLock block(hPicture);
    int w = 0, h = 0;
    if (!ArgbPictureSize(block.Data(), block.Size(), w, h)) return nullptr;
    int w2 = w, h2 = h;
    if (nFitWidth > 0 && nFitHeight > 0)
    {
        // The integer factor is applied to each axis alone and never brings it below the size to
        // fit. A width of 1000 for a fit of 300 has factor 3 and becomes 333; a width of 500 has
        // factor 1 and is kept.
        if (w / nFitWidth >= 2) w2 = w / (w / nFitWidth);
        if (h / nFitHeight >= 2) h2 = h / (h / nFitHeight);
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w2, h2);
    // cairo returns a surface in an error state and not a null pointer, so failure shows only in
    // its status. That surface may be destroyed like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // A COLORREF keeps red in its lowest byte while the picture's pixels keep blue there, so the
    // key is put together in pixel order before comparing.
    const DWORD key =
        pKey ? (DWORD)GetRValue(*pKey) << 16 | (DWORD)GetGValue(*pKey) << 8 | GetBValue(*pKey)
             : 0xFFFFFFFFu;
    BYTE* dest = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const BYTE* src = block.Data() + 8;
    if ((w2 != w || h2 != h) && bAverage)
        ReducePixels(src, w, h, key, dest, stride, w2, h2);
    else if (w2 != w || h2 != h)
        SamplePixels(src, w, h, key, dest, stride, w2, h2);
    else
    {
        // The pixels go straight into a premultiplied surface in one pass,
        // the key colour's pixels made transparent on the way.
        for (int y = 0; y < h; ++y)
        {
            uint32_t* row = (uint32_t*)(dest + (ptrdiff_t)stride * y);
            for (int x = 0; x < w; ++x, src += 4)
                row[x] = Premultiplied(U32(src), key);
        }
    }
    // cairo has to be told when the pixels were written directly, or it may go on using what it
    // had cached for the surface.
    cairo_surface_mark_dirty(surface);
    auto pBitmap = std::make_unique<Gdiplus::Bitmap>(surface);
    cairo_surface_destroy(surface);
    if (pBitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return pBitmap;
}

HGLOBAL DibToArgbPicture(HGLOBAL hDib, BOOL bKeyTransparent, COLORREF crKey)
{
    HBITMAP hb = DibToBitmap(hDib);
    if (!hb) return nullptr;
    HGLOBAL hOut = nullptr;
    {
        Gdiplus::Bitmap source(hb, nullptr);
        const UINT w = source.GetWidth(), h = source.GetHeight();
        if (source.GetLastStatus() == Gdiplus::Ok && w && h)
        {
            Gdiplus::Bitmap argb((INT)w, (INT)h, Gdiplus::PixelFormat32bppARGB);
            bool drawn = false;
            if (argb.GetLastStatus() == Gdiplus::Ok)
            {
                Gdiplus::Graphics g(&argb);
                // With pixels as the page unit the width and height passed to DrawImage are
                // pixels, so the copy covers the target one to one.
                g.SetPageUnit(Gdiplus::UnitPixel);
                drawn = g.DrawImage(&source, 0, 0, (INT)w, (INT)h) == Gdiplus::Ok;
            }
            // The key colour gets alpha 0 only after drawing, on the ARGB copy. If that step fails
            // there is no result, so a picture with its key colour still opaque is not returned.
            if (drawn && (!bKeyTransparent || SetAlphaOfColor(&argb, 0, crKey)))
                hOut = BitmapToArgbPicture(&argb);
        }
    }
    DeleteObject(hb);
    return hOut;
}

void FloodBitmapBorder(CDC* pDC, int nWidth, int nHeight, COLORREF crColor, COLORREF crNew)
{
    if (!pDC || nWidth <= 0 || nHeight <= 0) return;
    crColor &= 0xFFFFFF;
    crNew &= 0xFFFFFF;
    // Flooding with the colour itself changes nothing but would flood the
    // whole region again from every border pixel.
    if (crColor == crNew) return;
    CBrush brush(crNew);
    CBrush* pOld = pDC->SelectObject(&brush);
    auto seed = [&](int x, int y)
    {
        // Testing the pixel first skips those that an earlier fill already recoloured, so a region
        // touching the border at many places is flooded once.
        if ((pDC->GetPixel(x, y) & 0xFFFFFF) == crColor)
            pDC->ExtFloodFill(x, y, crColor, FLOODFILLSURFACE);
    };
    for (int x = 0; x < nWidth; ++x)
        seed(x, 0);
    for (int x = 0; x < nWidth; ++x)
        seed(x, nHeight - 1);
    // The two rows above already covered the corners, so the columns run from 1 to nHeight - 2.
    for (int y = 1; y < nHeight - 1; ++y)
    {
        seed(0, y);
        seed(nWidth - 1, y);
    }
    // The brush is destroyed on return and must not be selected in the DC at that time.
    pDC->SelectObject(pOld);
}

namespace
{
// The 4-connected regions of the colour that touch the border of a
// bottom-up 24-bit DIB's rows take the new colour, in place.
void FloodDib24Border(BYTE* bits, int w, int h, COLORREF crColor, COLORREF crNew)
{
    crColor &= 0xFFFFFF;
    crNew &= 0xFFFFFF;
    // Equal colours must stop here: painting would leave a pixel matching, and the fill below,
    // which relies on painted pixels no longer matching, would not end.
    if (crColor == crNew || w <= 0 || h <= 0) return;
    const size_t stride = (size_t)DibRowBytes(w, 24);
    const BYTE r = GetRValue(crColor), g = GetGValue(crColor), b = GetBValue(crColor);
    auto px = [&](int x, int y) { return bits + stride * y + 3 * (size_t)x; };
    auto isColor = [&](int x, int y)
    {
        const BYTE* p = px(x, y);
        return p[0] == b && p[1] == g && p[2] == r;
    };
    auto paint = [&](int x, int y)
    {
        BYTE* p = px(x, y);
        p[0] = GetBValue(crNew), p[1] = GetGValue(crNew), p[2] = GetRValue(crNew);
    };
    // Scanline fill: a painted pixel no longer has the colour, so it is
    // never taken twice.
    std::vector<POINT> stack;
    auto fill = [&](int sx, int sy)
    {
        stack.push_back({sx, sy});
        while (!stack.empty())
        {
            const POINT s = stack.back();
            stack.pop_back();
            // A waiting seed may have been painted meanwhile as part of another run, so the colour
            // is tested again when it is taken.
            if (!isColor(s.x, s.y)) continue;
            int x0 = s.x, x1 = s.x;
            while (x0 > 0 && isColor(x0 - 1, s.y))
                --x0;
            while (x1 + 1 < w && isColor(x1 + 1, s.y))
                ++x1;
            for (int x = x0; x <= x1; ++x)
                paint(x, s.y);
            for (int ny : {s.y - 1, s.y + 1})
            {
                if (ny < 0 || ny >= h) continue;
                // Only the first pixel of each matching stretch in the neighbouring row is pushed.
                // If x 2 to 4 and 7 to 8 match, the seeds are 2 and 7, and each grows to its full
                // run when taken, also beyond x0 and x1. Looking straight up and down only keeps
                // diagonal neighbours apart.
                for (int x = x0; x <= x1; ++x)
                    if (isColor(x, ny) && (x == x0 || !isColor(x - 1, ny)))
                        stack.push_back({x, ny});
            }
        }
    };
    for (int x = 0; x < w; ++x)
    {
        fill(x, 0);
        fill(x, h - 1);
    }
    for (int y = 1; y < h - 1; ++y)
    {
        fill(0, y);
        fill(w - 1, y);
    }
}
} // namespace

HGLOBAL FloodDibBorder(HGLOBAL hDib, COLORREF crColor, COLORREF crNew)
{
    // A plain 24-bit DIB (as a pasted bitmap comes) is flooded in a copy of
    // its rows; any other goes through a bitmap.
    if (HGLOBAL hOut = Dib24ToScreenDib(hDib))
    {
        PictureLock block(hOut);
        DibParts parts;
        if (CheckPackedDib(block.Data(), block.Size(), parts))
        {
            // The offset of the pixels within the block is applied to the writable pointer, so the
            // fill changes the new copy and not hDib.
            FloodDib24Border(block.Data() + (parts.pBits - block.Data()), parts.nWidth,
                             parts.nHeight, crColor, crNew);
            return hOut;
        }
        GlobalFree(hOut);
    }
    return TransformDibBitmap(hDib,
                              [&](CDC* pDC, int w, int h)
                              {
                                  FloodBitmapBorder(pDC, w, h, crColor, crNew);
                                  return true;
                              });
}

HGLOBAL CleanDibBackground(HGLOBAL hDib, COLORREF crColor, int nTolerance)
{
    int w = 0, h = 0;
    if (!GetDibPixelSize(hDib, w, h) || w <= 0 || h <= 0) return nullptr;
    // The function does nothing to the bitmap; the round trip serves only to get a separate 24-bit
    // copy, whatever depth the source has.
    HGLOBAL hOut = TransformDibBitmap(hDib, [](CDC*, int, int) { return true; });
    if (!hOut) return nullptr;
    // The copy is a 24-bit DIB with file header: walk its rows in place.
    PictureLock block(hOut);
    DibParts parts;
    if (!CheckPackedDib(block.Data(), block.Size(), parts) || parts.nBitCount != 24)
    {
        GlobalFree(hOut);
        return nullptr;
    }
    const BYTE r = GetRValue(crColor), g = GetGValue(crColor), b = GetBValue(crColor);
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and the next row starts
    // at 16.
    const size_t stride = ((size_t)parts.nWidth * 3 + 3) & ~(size_t)3;
    BYTE* bits = block.Data() + (parts.pBits - block.Data());
    for (int y = 0; y < parts.nHeight; ++y)
    {
        BYTE* px = bits + stride * y;
        for (int x = 0; x < parts.nWidth; ++x, px += 3)
        {
            const COLORREF c = RGB(px[2], px[1], px[0]);
            // Pixels that already have the colour are skipped before the tolerance test, as
            // writing them would change nothing.
            if (c != (crColor & 0xFFFFFF) && ColorsClose(c, crColor, nTolerance))
            {
                px[0] = b;
                px[1] = g;
                px[2] = r;
            }
        }
    }
    return hOut;
}

HGLOBAL DibReplaceTransparentColor(HGLOBAL hDib, COLORREF crImage, COLORREF crKey)
{
    HBITMAP hb = DibToBitmap(hDib);
    if (!hb) return nullptr;
    HBITMAP hNew = ReplaceTransparentColor(hb, crImage, crKey, TRUE);
    if (!hNew) return nullptr;
    HGLOBAL hOut = BitmapToDib(hNew, 24, TRUE);
    DeleteObject(hNew);
    return hOut;
}

BOOL FloodImageBorder(Gdiplus::Bitmap*& pBitmap, COLORREF crColor, COLORREF crNew)
{
    if (!pBitmap) return FALSE;
    HBITMAP hb = nullptr;
    // Transparent areas are blended onto crColor, so those connected to the border count as that
    // colour and are flooded together with the opaque pixels that have it.
    if (pBitmap->GetHBITMAP(
            Gdiplus::Color(GetRValue(crColor), GetGValue(crColor), GetBValue(crColor)), &hb) !=
            Gdiplus::Ok ||
        !hb)
        return FALSE;
    BITMAP bm{};
    CDC dc;
    bool ok = GetObject(hb, sizeof(bm), &bm) && dc.CreateCompatibleDC(nullptr);
    if (ok)
    {
        const HGDIOBJ hOld = dc.SelectObject(hb);
        ok = hOld != nullptr;
        if (ok)
        {
            FloodBitmapBorder(&dc, (int)bm.bmWidth, (int)bm.bmHeight, crColor, crNew);
            dc.SelectObject(hOld);
        }
        dc.DeleteDC();
    }
    Gdiplus::Bitmap* pNew = ok ? new Gdiplus::Bitmap(hb, nullptr) : nullptr;
    DeleteObject(hb);
    if (!pNew) return FALSE;
    if (pNew->GetLastStatus() != Gdiplus::Ok ||
        EnsurePixelFormat(pNew, Gdiplus::PixelFormat32bppARGB) != 0)
    {
        delete pNew;
        return FALSE;
    }
    // The old bitmap is deleted only once its replacement is complete, so on each failure above
    // the caller keeps a usable one. pBitmap must therefore come from new, and other copies of the
    // pointer are invalid after success.
    delete pBitmap;
    pBitmap = pNew;
    return TRUE;
}
