/*
 * Draws rubber-band lines and frames, loads and recolours bitmap resources, and blits bitmaps with
 * a transparent colour. The line drawers let a DCStateKeeper restore the DC and select a stock pen
 * before their own pen is destroyed. DrawTransparentBitmap is the core of the bitmap half:
 * OverBackground wraps it to make altered copies, and MakeDisabledBitmap chains those copies.
 * Bitmaps returned here are the caller's to delete, and a bDeleteSource argument removes the
 * source even when the result is null.
 */
#include "editor/render/common/dc_helpers.h"

#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/resources/bitmap_resources.h"
#include "platform/gdi/metafile/metafile.h"
#include "platform/gdi/metafile/metafile_dc.h"
#include "platform/ui/resources/sys_colors.h"

#include <cstring>
#include <vector>

namespace
{
// Keeps the DC's pen, brush, raster operation and background mode and puts
// them back when it goes.
class DCStateKeeper
{
public:
    // Stores handles without owning them, so the DC and its former pen and brush must outlive the
    // keeper. The current position is not kept, so line drawing leaves it moved.
    explicit DCStateKeeper(CDC* pDC)
        : m_pDC(pDC), m_hPen(pDC->GetCurrentObject(OBJ_PEN)),
          m_hBrush(pDC->GetCurrentObject(OBJ_BRUSH)), m_nRop(pDC->GetROP2()),
          m_nBkMode(pDC->GetBkMode())
    {
    }
    ~DCStateKeeper()
    {
        m_pDC->SelectObject(m_hPen);
        m_pDC->SelectObject(m_hBrush);
        m_pDC->SetROP2(m_nRop);
        m_pDC->SetBkMode(m_nBkMode);
    }
    DCStateKeeper(const DCStateKeeper&) = delete;
    DCStateKeeper& operator=(const DCStateKeeper&) = delete;

private:
    CDC* m_pDC;
    HGDIOBJ m_hPen;
    HGDIOBJ m_hBrush;
    int m_nRop;
    int m_nBkMode;
};

// A null handle or a failed query gives 0 x 0, which the callers below treat as having no usable
// bitmap.
SIZE BitmapSize(HBITMAP h)
{
    BITMAP bm{};
    if (!h || !GetObject(h, sizeof bm, &bm)) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// A memory DC on the display with a bitmap selected, the DC's own bitmap
// put back before the DC is deleted (the selected bitmap is not deleted).
class MemoryDC
{
public:
    explicit MemoryDC(HBITMAP hBitmap)
    {
        m_bOk = m_dc.CreateCompatibleDC(nullptr) && hBitmap;
        if (m_bOk) m_hOld = m_dc.SelectObject((HGDIOBJ)hBitmap);
        // A bitmap can be selected into only one memory DC at a time, so this fails for one that
        // is in use elsewhere. m_hOld then stays null and the destructor has nothing to put back.
        m_bOk = m_bOk && m_hOld != nullptr;
    }
    ~MemoryDC()
    {
        if (m_hOld) m_dc.SelectObject(m_hOld);
        m_dc.DeleteDC();
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    bool IsOk() const { return m_bOk; }
    CDC* operator->() { return &m_dc; }
    CDC* Get() { return &m_dc; }

private:
    CDC m_dc;
    HGDIOBJ m_hOld = nullptr;
    bool m_bOk = false;
};

// A display-compatible colour bitmap, or a monochrome one.
HBITMAP NewBitmap(int w, int h, bool bMono)
{
    if (bMono) return CreateBitmap(w, h, 1, 1, nullptr);
    // The display DC is needed because a fresh memory DC holds a monochrome bitmap, and a bitmap
    // compatible with that would be monochrome too.
    CDC display;
    if (!display.CreateDC("DISPLAY")) return nullptr;
    HBITMAP hb = CreateCompatibleBitmap(display.GetSafeHdc(), w, h);
    display.DeleteDC();
    return hb;
}

// A new colour bitmap of the source's size filled with the colour, with the
// source drawn over it transparently (or only its key pixels).
HBITMAP OverBackground(HBITMAP hSource, COLORREF crKey, COLORREF crBackground, BOOL bInverted,
                       BOOL bDeleteSource)
{
    const SIZE sz = BitmapSize(hSource);
    HBITMAP hNew = nullptr;
    if (sz.cx > 0 && sz.cy > 0) hNew = NewBitmap(sz.cx, sz.cy, false);
    bool ok = hNew != nullptr;
    if (ok)
    {
        // The inner scope ends the MemoryDC, and with it the selection of hNew, before the bitmap
        // is returned or deleted.
        MemoryDC dc(hNew);
        ok = dc.IsOk();
        if (ok)
        {
            dc->FillSolidRect(0, 0, sz.cx, sz.cy, crBackground);
            ok = DrawTransparentBitmap(dc.Get(), hSource, 0, 0, crKey, bInverted);
        }
    }
    if (!ok && hNew) DeleteObject(hNew), hNew = nullptr;
    if (bDeleteSource && hSource) DeleteObject(hSource);
    return hNew;
}
} // namespace

void DrawDottedRect(CDC* pDC, const RECT& rc, int nKind)
{
    if (!pDC) return;
    // nKind is either a code or a colour: 0 gives light grey, 1 and 2 give black, and another
    // value is used as a COLORREF, so 255 draws in red.
    COLORREF color = nKind == 0 ? RGB(192, 192, 192) : nKind == 1 || nKind == 2 ? 0 : nKind;
    DCStateKeeper keep(pDC);
    CPen pen(PS_DOT, 1, color);
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetBkMode(TRANSPARENT);
    // R2_NOT inverts the pixels under the pen whatever its colour, so drawing the same rectangle
    // again removes it.
    if (nKind == 2) pDC->SetROP2(R2_NOT);
    pDC->Rectangle(&rc);
    // The pen was declared after the keeper and is therefore destroyed first. It must be out of
    // the DC by then, since GDI does not delete a pen that is still selected.
    pDC->SelectStockObject(BLACK_PEN);
}

void DrawDottedXorRect(int x1, int y1, int x2, int y2, CDC* pDC)
{
    if (!pDC) return;
    DCStateKeeper keep(pDC);
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    pDC->SelectObject(&pen);
    // The background mode stays as the caller set it, unlike in the other XOR helpers, so in
    // opaque mode the gaps between the dots take the background colour.
    pDC->SetROP2(R2_XORPEN);
    // LineTo leaves out its end point, so each corner belongs to one side only. Under XOR a corner
    // drawn twice would cancel itself.
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y1);
    pDC->LineTo(x2, y2);
    pDC->LineTo(x1, y2);
    pDC->LineTo(x1, y1);
    pDC->SelectStockObject(BLACK_PEN);
}

void DrawXorLine(CDC* pDC, POINT p1, POINT p2, COLORREF a, COLORREF b, int nPenStyle)
{
    if (!pDC) return;
    DCStateKeeper keep(pDC);
    // XOR with a ^ b turns a into b and b back into a. For white and red the pen is 0xFFFF00, and
    // 0xFFFFFF ^ 0xFFFF00 gives 0x0000FF, which is red. Other colours change as well, but a second
    // identical call restores them.
    CPen pen(nPenStyle, 1, (a ^ b) & 0xFFFFFF);
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_XORPEN);
    pDC->SetBkMode(TRANSPARENT);
    pDC->MoveTo(p1);
    pDC->LineTo(p2);
    pDC->SelectStockObject(BLACK_PEN);
}

// Uses the same pen colour rule as DrawXorLine; the null brush keeps the interior untouched.
void DrawXorRect(CDC* pDC, const RECT& rc, COLORREF a, COLORREF b, int nPenStyle)
{
    if (!pDC) return;
    DCStateKeeper keep(pDC);
    CPen pen(nPenStyle, 1, (a ^ b) & 0xFFFFFF);
    pDC->SelectObject(&pen);
    pDC->SelectStockObject(NULL_BRUSH);
    pDC->SetROP2(R2_XORPEN);
    pDC->SetBkMode(TRANSPARENT);
    pDC->Rectangle(&rc);
    pDC->SelectStockObject(BLACK_PEN);
}

void Draw3dFrame(CDC* pDC, const RECT& rc, int nType, COLORREF color)
{
    if (!pDC) return;
    COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    // A frame colour equal to the highlight or the shadow would hide one side of the edge, so the
    // clashing tone is replaced by a darker one.
    if (color == hi)
        hi = RGB(192, 192, 192), sh = RGB(0, 0, 0);
    else if (color == sh)
        sh = RGB(0, 0, 0);
    COLORREF topLeft = color, bottomRight = color;
    // Type 1 looks raised and type 2 sunken; another type draws all four sides in the given
    // colour.
    if (nType == 1)
        topLeft = hi, bottomRight = sh;
    else if (nType == 2)
        topLeft = sh, bottomRight = hi;
    DCStateKeeper keep(pDC);
    {
        CPen pen(PS_SOLID, 1, topLeft);
        pDC->SelectObject(&pen);
        // End points are left out, so the two pens share the border without overlap. For a 10 x 10
        // rectangle at 0, 0 the top covers x 0 to 8 and the left y 1 to 8, while the second pen
        // takes the whole bottom row and y 0 to 8 on the right.
        pDC->MoveTo(rc.left, rc.top);
        pDC->LineTo(rc.right - 1, rc.top);
        pDC->MoveTo(rc.left, rc.top + 1);
        pDC->LineTo(rc.left, rc.bottom - 1);
        pDC->SelectStockObject(BLACK_PEN);
    }
    {
        CPen pen(PS_SOLID, 1, bottomRight);
        pDC->SelectObject(&pen);
        pDC->MoveTo(rc.left, rc.bottom - 1);
        pDC->LineTo(rc.right, rc.bottom - 1);
        pDC->MoveTo(rc.right - 1, rc.top);
        pDC->LineTo(rc.right - 1, rc.bottom - 1);
        pDC->SelectStockObject(BLACK_PEN);
    }
}

void FillRectWithPattern(CDC* pDC, const RECT& rc)
{
    if (!pDC) return;
    HBITMAP hPattern = LoadBitmapResource(IDB_BUTTON_PATTERN);
    if (!hPattern) return;
    {
        CBrush brush;
        if (brush.Attach(CreatePatternBrush(hPattern)))
        {
            const int oldMode = pDC->SetBkMode(TRANSPARENT);
            pDC->FillRect(&rc, &brush);
            pDC->SetBkMode(oldMode);
        }
    }
    // The brush has left its scope by now, so the bitmap is deleted after the brush made from it.
    DeleteObject(hPattern);
}

HBITMAP LoadBitmapResource(UINT nId)
{
    const BYTE* pDib = nullptr;
    size_t nBytes = 0;
    if (!FindBitmapResource(nId, &pDib, &nBytes)) return nullptr;
    DibParts parts;
    if (!CheckPackedDib(pDib, nBytes, parts)) return nullptr;
    if (parts.nBitCount != 1) return DibBytesToBitmap(pDib, nBytes);
    // A two-colour resource is a monochrome bitmap: white palette entries
    // are set bits, drawn later in the background colour.
    const int w = parts.nWidth, h = parts.nHeight;
    // nHeaderBytes includes the palette, so the palette is found by stepping back from its end: 48
    // bytes with two entries of 4 put it at 40.
    const BYTE* pal = pDib + parts.nHeaderBytes - parts.nColors * parts.nColorEntry;
    auto isWhite = [&](int i)
    {
        if (i >= parts.nColors) return false;
        const BYTE* e = pal + (size_t)i * parts.nColorEntry;
        // White means an average of at least 128 over the three channels: grey 192 sums to 576 and
        // passes 384, grey 127 sums to 381 and does not.
        return e[0] + e[1] + e[2] >= 3 * 128;
    };
    const bool white0 = isWhite(0), white1 = isWhite(1);
    // DIB rows are padded to 4 bytes, CreateBitmap rows to 2. A width of 10 needs 4 bytes in the
    // source and 2 in the target.
    const size_t srcStride = DibRowBytes(w, 1), dstStride = ((w + 15) / 16) * 2;
    std::vector<BYTE> bits(dstStride * h, 0);
    for (int y = 0; y < h; ++y)
    {
        // Rows of a bottom-up DIB are read in reverse: with a height of 16, target row 0 comes
        // from source row 15.
        const BYTE* src = parts.pBits + srcStride * (parts.bTopDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x)
        {
            // The leftmost pixel is the highest bit, so x = 10 reads byte 1 shifted right by 5.
            const bool one = (src[x / 8] >> (7 - x % 8)) & 1;
            if (one ? white1 : white0) bits[dstStride * y + x / 8] |= (BYTE)(0x80 >> (x % 8));
        }
    }
    return CreateBitmap(w, h, 1, 1, bits.data());
}

BOOL LoadMappedBitmap(CBitmap& bitmap, UINT nId, UINT /*nFlags*/, const COLORMAP* pMap, int nCount)
{
    const BYTE* pDib = nullptr;
    size_t nBytes = 0;
    if (!FindBitmapResource(nId, &pDib, &nBytes)) return FALSE;
    DibParts parts;
    if (!CheckPackedDib(pDib, nBytes, parts)) return FALSE;
    // The colours are changed in a copy; the resource bytes are read-only.
    std::vector<BYTE> dib(pDib, pDib + nBytes);
    // DIB colours are stored as blue, green, red. The first matching entry wins and ends the
    // search, so a replaced colour is not mapped a second time.
    auto map = [&](BYTE* bgr)
    {
        const COLORREF c = RGB(bgr[2], bgr[1], bgr[0]);
        for (int i = 0; pMap && i < nCount; ++i)
            if ((pMap[i].from & 0xFFFFFF) == c)
            {
                bgr[0] = GetBValue(pMap[i].to), bgr[1] = GetGValue(pMap[i].to),
                bgr[2] = GetRValue(pMap[i].to);
                return;
            }
    };
    const size_t palAt = parts.nHeaderBytes - parts.nColors * parts.nColorEntry;
    // Up to 8 bits the pixels are palette indexes, so changing the entries recolours the whole
    // image. Pixels of 24 bits and plain 32 bits are mapped one by one; other formats, such as 16
    // bits, load with their colours unchanged.
    if (parts.nBitCount <= 8)
        for (int i = 0; i < parts.nColors; ++i)
            map(dib.data() + palAt + (size_t)i * parts.nColorEntry);
    else if (parts.nBitCount == 24 || (parts.nBitCount == 32 && !parts.bBitFields))
    {
        const size_t bpp = parts.nBitCount / 8, stride = DibRowBytes(parts.nWidth, parts.nBitCount);
        BYTE* bits = dib.data() + (parts.pBits - pDib);
        for (int y = 0; y < parts.nHeight; ++y)
            for (int x = 0; x < parts.nWidth; ++x)
                map(bits + stride * y + bpp * x);
    }
    HBITMAP hb = DibBytesToBitmap(dib.data(), dib.size());
    if (!hb) return FALSE;
    // The former bitmap goes only after the new one exists, so the failures above leave the
    // caller's bitmap as it was.
    bitmap.DeleteObject();
    return bitmap.Attach(hb);
}

BOOL LoadSysColorBitmap(CBitmap& bitmap, UINT nId)
{
    // Matches are exact: a grey of 192 becomes the button face, while a grey of 191 stays as it
    // is.
    const COLORMAP map[] = {{RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
                            {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
                            {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
                            {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}};
    return LoadMappedBitmap(bitmap, nId, 0, map, 4);
}

BOOL DrawTransparentBitmap(CDC* pDC, HBITMAP hBitmap, int x, int y, COLORREF crKey, BOOL bInverted)
{
    if (!pDC || !hBitmap) return FALSE;
    const SIZE px = BitmapSize(hBitmap);
    if (px.cx <= 0 || px.cy <= 0) return FALSE;
    MemoryDC image(hBitmap);
    if (!image.IsOk()) return FALSE;
    // The blits below take logical units, so the pixel size is converted under the target's
    // mapping mode.
    image->SetMapMode(pDC->GetMapMode());
    POINT size{px.cx, px.cy};
    image->DPtoLP(&size);
    const int w = size.x, h = size.y;

    // Declared outside the block with the memory DCs, so each bitmap is deleted only after its DC
    // has let go of it.
    struct Owned
    {
        HBITMAP h = nullptr;
        ~Owned()
        {
            if (h) DeleteObject(h);
        }
    } mask, inverse, work, backup;
    mask.h = NewBitmap(px.cx, px.cy, true);
    inverse.h = NewBitmap(px.cx, px.cy, true);
    work.h = NewBitmap(px.cx, px.cy, false);
    backup.h = NewBitmap(px.cx, px.cy, false);
    if (!mask.h || !inverse.h || !work.h || !backup.h) return FALSE;
    {
        MemoryDC dcMask(mask.h), dcInverse(inverse.h), dcWork(work.h), dcBackup(backup.h);
        if (!dcMask.IsOk() || !dcInverse.IsOk() || !dcWork.IsOk() || !dcBackup.IsOk()) return FALSE;

        // The AND further down alters the source bitmap itself; this copy is what the last blit
        // restores it from.
        dcBackup->BitBlt(0, 0, w, h, image.Get(), 0, 0, SRCCOPY);
        // Key-coloured pixels become white in the mask.
        const COLORREF oldBk = image->SetBkColor(crKey);
        dcMask->BitBlt(0, 0, w, h, image.Get(), 0, 0, SRCCOPY);
        // Must come before the ANDs: a monochrome source blitted to a colour DC shows its set bits
        // in that DC's background colour, and the masking needs white there.
        image->SetBkColor(oldBk);
        dcInverse->BitBlt(0, 0, w, h, dcMask.Get(), 0, 0, NOTSRCCOPY);

        dcWork->BitBlt(0, 0, w, h, pDC, x, y, SRCCOPY);
        // pPicture is white where the bitmap should appear, pHole where the target shows through.
        // Normally a key pixel keeps the target (target AND white, OR black), and any other pixel
        // takes the image (black OR image). bInverted swaps the masks, so only key pixels are
        // drawn.
        CDC* pPicture = bInverted ? dcMask.Get() : dcInverse.Get();
        CDC* pHole = bInverted ? dcInverse.Get() : dcMask.Get();
        dcWork->BitBlt(0, 0, w, h, pHole, 0, 0, SRCAND);
        image->BitBlt(0, 0, w, h, pPicture, 0, 0, SRCAND);
        dcWork->BitBlt(0, 0, w, h, image.Get(), 0, 0, SRCPAINT);
        // The picture is combined off screen and reaches the target in one blit.
        pDC->BitBlt(x, y, w, h, dcWork.Get(), 0, 0, SRCCOPY);

        image->BitBlt(0, 0, w, h, dcBackup.Get(), 0, 0, SRCCOPY);
    }
    return TRUE;
}

HBITMAP ReplaceTransparentColor(HBITMAP hBitmap, COLORREF crKey, COLORREF crBackground,
                                BOOL bDeleteSource)
{
    // Key pixels are skipped in the drawing, so the background fill remains there.
    return OverBackground(hBitmap, crKey, crBackground, FALSE, bDeleteSource);
}

HBITMAP ExtractColorMask(HBITMAP hBitmap, COLORREF crKey, COLORREF crBackground, BOOL bDeleteSource)
{
    // The inverted drawing copies only the key pixels; the others end up in crBackground.
    return OverBackground(hBitmap, crKey, crBackground, TRUE, bDeleteSource);
}

HBITMAP MakeDisabledBitmap(HBITMAP hBitmap, COLORREF a, COLORREF b, BOOL bDeleteSource)
{
    const SIZE sz = BitmapSize(hBitmap);
    // b is the source's empty colour and a the working one. After this step a marks the empty
    // area, so source pixels that already had colour a count as empty too.
    HBITMAP hFlat = ReplaceTransparentColor(hBitmap, b, a, FALSE);
    HBITMAP hLight = nullptr, hDark = nullptr, hResult = nullptr;
    if (hFlat)
    {
        // Both copies keep a in the empty area and turn the rest into one flat colour, giving a
        // light and a dark silhouette.
        hLight = ExtractColorMask(hFlat, a, GetSysColor(COLOR_BTNHIGHLIGHT), FALSE);
        hDark = ExtractColorMask(hFlat, a, GetSysColor(COLOR_BTNSHADOW), FALSE);
    }
    if (hLight && hDark) hResult = NewBitmap(sz.cx, sz.cy, false);
    if (hResult)
    {
        MemoryDC dc(hResult);
        bool ok = dc.IsOk();
        if (ok)
        {
            dc->FillSolidRect(0, 0, sz.cx, sz.cy, GetSysColor(COLOR_BTNFACE));
            // The light silhouette goes one pixel right and down, then the dark one covers most of
            // it, leaving a bright edge that looks engraved.
            ok = DrawTransparentBitmap(dc.Get(), hLight, 1, 1, a, FALSE) &&
                 DrawTransparentBitmap(dc.Get(), hDark, 0, 0, a, FALSE);
        }
        if (!ok) DeleteObject(hResult), hResult = nullptr;
    }
    for (HBITMAP h : {hFlat, hLight, hDark})
        if (h) DeleteObject(h);
    if (bDeleteSource && hBitmap) DeleteObject(hBitmap);
    return hResult;
}

HBITMAP CopyBitmapRect(HBITMAP hBitmap, const RECT& rc, BOOL bDeleteSource)
{
    const SIZE sz = BitmapSize(hBitmap);
    HBITMAP hNew = nullptr;
    // The rectangle must be non-empty and lie wholly inside the bitmap; it is not clipped, and one
    // that sticks out gives null.
    if (rc.left >= 0 && rc.top >= 0 && rc.right > rc.left && rc.bottom > rc.top &&
        rc.right <= sz.cx && rc.bottom <= sz.cy)
    {
        hNew = NewBitmap(rc.right - rc.left, rc.bottom - rc.top, false);
        if (hNew)
        {
            MemoryDC src(hBitmap), dst(hNew);
            if (!src.IsOk() || !dst.IsOk() ||
                !dst->BitBlt(0, 0, rc.right - rc.left, rc.bottom - rc.top, src.Get(), rc.left,
                             rc.top, SRCCOPY))
                DeleteObject(hNew), hNew = nullptr;
        }
    }
    if (bDeleteSource && hBitmap) DeleteObject(hBitmap);
    return hNew;
}

void CopyDCMapping(CDC* pTarget, const CDC* pSource)
{
    if (!pTarget || !pSource) return;
    // The mode goes first because setting it can reset the extents. The window extent precedes the
    // viewport extent, as isotropic mode adjusts the viewport to the window.
    pTarget->SetMapMode(pSource->GetMapMode());
    pTarget->SetWindowExt(pSource->GetWindowExt());
    pTarget->SetViewportExt(pSource->GetViewportExt());
    pTarget->SetWindowOrg(pSource->GetWindowOrg());
    pTarget->SetViewportOrg(pSource->GetViewportOrg());
}

BOOL TestPlayEnhMetaFile(CDC* pDC)
{
    if (!pDC) return FALSE;
    // Recorded on the first call with a DC and kept for the rest of the process. A failed
    // recording is remembered as well, so later calls return FALSE without trying again.
    static HENHMETAFILE s_hTest = []() -> HENHMETAFILE
    {
        // The frame (in 0.01 mm) is the 100 x 100 pixel window of the display.
        const DisplayMetrics dm = GetDisplayMetrics();
        // At 96 dpi, 100 pixels give 100 * 2540 / 96, rounded to 2646.
        const RECT frame{0, 0, MulDiv(100, 2540, dm.dpiX), MulDiv(100, 2540, dm.dpiY)};
        CMetaFileDC rec;
        if (!rec.CreateEnhanced(nullptr, nullptr, &frame, nullptr)) return nullptr;
        rec.Rectangle(0, 0, 100, 100);
        return rec.CloseEnhanced();
    }();
    if (!s_hTest) return FALSE;
    const int saved = pDC->SaveDC();
    const RECT rc{0, 0, 100, 100};
    const BOOL ok = PlayEnhMetaFile(pDC->GetSafeHdc(), s_hTest, &rc);
    pDC->RestoreDC(saved);
    return ok;
}
