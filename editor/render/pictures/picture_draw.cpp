/*
 * Draws stored picture blocks into a rectangle along two parallel paths, one starting from a GDI
 * device context and one from a GDI+ graphics object. On both, a dispatcher picks a routine by
 * picture type, and a result of FALSE from that routine makes the dispatcher draw a crossed box.
 * Raster pictures pass through the shared decode cache and then one common image routine, except
 * the GDI DIB, which goes to DrawDibGdiPlus. A WMF is first converted to a temporary EMF, so only
 * EMF playing exists below that point. The picture blocks stay the caller's and are never freed
 * here.
 */
#include "editor/render/pictures/picture_draw.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/common/zarn_services.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/common/draw_context.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/render/imaging/metafile_helpers.h"
#include "editor/render/pictures/picture.h"
#include "editor/render/imaging/picture_cache.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/metafile/metafile.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Gdiplus;

namespace
{
// Picture handles travel as 32-bit values in hPicture. The cast goes through uintptr_t so the
// value is widened to pointer size before it becomes a handle.
HGLOBAL ToBlock(DWORD h)
{
    return reinterpret_cast<HGLOBAL>((uintptr_t)h);
}

// The enhanced metafile of an EMF block; NULL when its bytes do not make one.
HENHMETAFILE EmfBlockToHandle(HGLOBAL hEmf)
{
    if (!hEmf) return nullptr;
    const BYTE* p = (const BYTE*)GlobalLock(hEmf);
    if (!p) return nullptr;
    const size_t n = GlobalSize(hEmf);
    // The size parameter is a UINT, so a larger block is refused instead of being cut to its low
    // 32 bits. The metafile holds its own copy of the bytes, which lets the block be unlocked at
    // once; the caller deletes the handle.
    HENHMETAFILE h = n <= 0xFFFFFFFFu ? SetEnhMetaFileBits((UINT)n, p) : nullptr;
    GlobalUnlock(hEmf);
    return h;
}

void LogPlayFailure()
{
    // The player keeps no system error number; 0 stands for it.
    DiagLog("ERR: PlayEnhMetaFile() returned ext error %d\n", 0);
}

// The rectangle in device pixels of the DC, normalised.
CRect DeviceRect(CDC* pDC, const RECT& rc)
{
    CRect dev(rc);
    pDC->LPtoDP(&dev);
    // A mapping whose y axis points up gives a top greater than the bottom after LPtoDP. Callers
    // use Width() and Height() as bitmap sizes, so both must come out positive.
    dev.NormalizeRect();
    return dev;
}

// The rectangle's size in device pixels under the graphics object's
// transform.
bool DeviceSize(Graphics* pGraphics, const RECT& rc, int& w, int& h)
{
    const Matrix m = pGraphics->GetDeviceMatrix();
    double x0 = rc.left, y0 = rc.top, x1 = rc.right, y1 = rc.bottom;
    m.Apply(x0, y0);
    m.Apply(x1, y1);
    // The size is the distance between two opposite corners along the device axes, so a mirrored
    // transform gives the same result. At a scale of 2, the rectangle 10,10 to 60,40 maps to 20,20
    // to 120,80 and yields 100 x 60. A side that rounds to 0 makes the result false.
    w = (int)std::lround(std::fabs(x1 - x0));
    h = (int)std::lround(std::fabs(y1 - y0));
    return w > 0 && h > 0;
}

// A bitmap twice the size, within the image limits.
bool DoubleSize(int w, int h, int& w2, int& h2)
{
    w2 = 2 * w;
    h2 = 2 * h;
    if (w2 > kMaxImageSide || h2 > kMaxImageSide)
    {
        // The smaller of the two ratios is applied to both sides, which keeps the proportions
        // while bringing the longer side down to the limit. The lower bound of 1 keeps a very thin
        // picture from losing a side altogether. The pixel count is tested afterwards and can
        // still refuse the size.
        const double f = std::min((double)kMaxImageSide / w2, (double)kMaxImageSide / h2);
        w2 = std::max(1, (int)(w2 * f));
        h2 = std::max(1, (int)(h2 * f));
    }
    return (long long)w2 * h2 <= kMaxImagePixels;
}

// The ARGB picture as a bitmap, reduced toward the size to fit, the key
// colour transparent when asked; kept for the next repaint at that size.
std::shared_ptr<Bitmap> DecodedArgbPicture(HGLOBAL hPicture, BOOL bTransparent, COLORREF crTransp,
                                           int nFitWidth, int nFitHeight, BOOL bSmooth)
{
    PictureDecodeOptions options;
    options.bKey = bTransparent != FALSE;
    // Without a key the colour is set to 0, so a leftover crTransp does not end up in the options.
    // The options repeat the inputs of the decoder below, and the two have to stay in step.
    options.crKey = bTransparent ? crTransp : 0;
    options.nFitWidth = nFitWidth;
    options.nFitHeight = nFitHeight;
    options.bAverage = bSmooth != FALSE;
    return GetDecodedPicture(hPicture, PictureDecode::Argb, options,
                             [&]()
                             {
                                 return ArgbPictureToBitmap(hPicture,
                                                            bTransparent ? &crTransp : nullptr,
                                                            nFitWidth, nFitHeight, bSmooth);
                             });
}

// The picture of a type as an EMF block: the block itself for an EMF, a
// converted copy (owned by holder) for a WMF.
HGLOBAL EmfOfPicture(int nType, HGLOBAL h, HGLOBAL& hConverted)
{
    // Cleared first, so callers can test and free hConverted after either outcome. They free only
    // this one, because the returned handle may be the stored picture itself. TRUE leaves the
    // source block intact.
    hConverted = nullptr;
    if (nType == PICTURE_EMF) return h;
    hConverted = PlaceableWmfToEmf(h, TRUE);
    return hConverted;
}
} // namespace

void DrawCrossedBox(CDC* pDC, const RECT& rc)
{
    // Without a DC there is nothing to draw on, so the box is left out silently.
    if (!pDC) return;
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    const HGDIOBJ hOldPen = pDC->SelectObject(pen.GetSafeHandle());
    const HGDIOBJ hOldBrush = pDC->GetCurrentObject(OBJ_BRUSH);
    pDC->SelectStockObject(HOLLOW_BRUSH);
    pDC->Rectangle(&rc);
    pDC->MoveTo(rc.left, rc.top);
    // GDI leaves out the right and bottom edges of a rectangle, so its far corner lies at right -
    // 1, bottom - 1. For 0,0 to 10,10 the outline runs from 0 to 9 and the diagonal ends at 9,9.
    // LineTo omits its last point, which the outline already covers.
    pDC->LineTo(rc.right - 1, rc.bottom - 1);
    pDC->MoveTo(rc.right - 1, rc.top);
    pDC->LineTo(rc.left, rc.bottom - 1);
    // The old pen must go back in before the local pen is destroyed at the end of the function.
    pDC->SelectObject(hOldPen);
    pDC->SelectObject(hOldBrush);
}

void DrawCrossedBoxGdipWithPen(Graphics* pGraphics, Pen* pPen, const RECT& rc)
{
    if (!pGraphics || !pPen) return;
    const INT l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    // GDI+ draws the far edges at left + width and top + height, so the corners are used here
    // without the subtraction of 1 that the GDI version needs.
    pGraphics->DrawRectangle(pPen, l, t, r - l, b - t);
    pGraphics->DrawLine(pPen, l, t, r, b);
    pGraphics->DrawLine(pPen, r, t, l, b);
}

void DrawCrossedBoxGdip(Graphics* pGraphics, const RECT& rc)
{
    Pen pen(Color(255, 0, 0, 0), 1.0f);
    DrawCrossedBoxGdipWithPen(pGraphics, &pen, rc);
}

// Keying and tinting work on one lazily made copy, because the image passed in may be a cached
// bitmap that later repaints share. A failed step does not stop the drawing: the image is then
// drawn without it. Only the status of the final DrawImage decides the result.
BOOL DrawImageWithOptions(Graphics* pGraphics, Image* pImage, const RECT& rc, BOOL bTint,
                          COLORREF crTint, BOOL bKeyTransparent, COLORREF crKey, BOOL bSmooth)
{
    if (!pGraphics || !pImage) return FALSE;
    const bool bWantTint = bTint && IsRealColor(crTint);
    Image* pDraw = pImage;
    std::unique_ptr<Bitmap> pCopy;
    auto argbCopy = [&]() -> Bitmap*
    {
        if (pCopy) return pCopy.get();
        // Only a bitmap can be cloned to ARGB. For another kind of image both the key and the tint
        // are skipped and the image is drawn as it is.
        if (pImage->GetType() != ImageTypeBitmap) return nullptr;
        const INT w = (INT)pImage->GetWidth(), h = (INT)pImage->GetHeight();
        pCopy.reset(static_cast<Bitmap*>(pImage)->Clone(Rect(0, 0, w, h), PixelFormat32bppARGB));
        if (pCopy && pCopy->GetLastStatus() != Ok) pCopy.reset();
        return pCopy.get();
    };
    if (bWantTint || bKeyTransparent)
    {
        bool bTintOk = bWantTint;
        if (bKeyTransparent)
        {
            // Keying comes before tinting because it compares pixels with crKey; a tint applied
            // first would change the colours and the key would no longer match.
            Bitmap* p = argbCopy();
            if (p && SetAlphaOfColor(p, 0, crKey))
                pDraw = p;
            else
            {
                // When keying fails the copy is dropped and the tint is given up too, so the
                // untouched original is drawn.
                pCopy.reset();
                bTintOk = false;
            }
        }
        if (bTintOk)
        {
            // After a successful keying this returns the same copy, so the tint adds to the
            // transparency already set. Otherwise the copy is made here.
            Bitmap* p = argbCopy();
            if (p && TintImage(p, crTint)) pDraw = p;
        }
    }
    // The graphics object belongs to the caller, so both settings changed for this draw are read
    // first and put back afterwards, even when DrawImage fails.
    const InterpolationMode oldMode = pGraphics->GetInterpolationMode();
    const Unit oldUnit = pGraphics->GetPageUnit();
    pGraphics->SetInterpolationMode(bSmooth ? InterpolationModeHighQualityBicubic
                                            : InterpolationModeLowQuality);
    pGraphics->SetPageUnit(UnitPixel);
    const Status s = pGraphics->DrawImage(pDraw, (INT)rc.left, (INT)rc.top,
                                          (INT)(rc.right - rc.left), (INT)(rc.bottom - rc.top));
    pGraphics->SetPageUnit(oldUnit);
    pGraphics->SetInterpolationMode(oldMode);
    return s == Ok;
}

BOOL DrawDibPicture(CDC* pDC, HGLOBAL hDib, const RECT& rc, BOOL bTransparent, COLORREF crTransp,
                    BOOL bSmooth)
{
    return DrawDibGdiPlus(pDC, hDib, rc, bTransparent, crTransp, bSmooth);
}

BOOL DrawArgbPicture(CDC* pDC, HGLOBAL hPicture, const RECT& rc, BOOL bTransparent,
                     COLORREF crTransp, COLORREF crTint, BOOL bSmooth)
{
    if (!pDC) return FALSE;
    // The key colour is made transparent while the bitmap is made: one pass
    // over the pixels instead of a copy and another pass. Scaled far down,
    // the picture is first reduced to about its size on the device.
    const CRect dev = DeviceRect(pDC, rc);
    const std::shared_ptr<Bitmap> pBitmap =
        DecodedArgbPicture(hPicture, bTransparent, crTransp, dev.Width(), dev.Height(), bSmooth);
    if (!pBitmap) return FALSE;
    // The rectangle was already converted to device pixels, and DrawImageWithOptions draws in
    // pixel units, so the DC's mapping is not applied a second time.
    Graphics g(pDC->GetSafeHdc());
    if (g.GetLastStatus() != Ok) return FALSE;
    // The key was applied during decoding, hence FALSE and 0 here. The tint is not part of the
    // cached bitmap and is applied to a copy at each draw.
    return DrawImageWithOptions(&g, pBitmap.get(), dev, crTint != kPictureNoColor, crTint, FALSE, 0,
                                bSmooth);
}

BOOL PlayEmfInRect(CDC* pDC, HGLOBAL hEmf, const RECT& rc, COLORREF crTint)
{
    if (!pDC) return FALSE;
    HENHMETAFILE h = EmfBlockToHandle(hEmf);
    if (!h) return FALSE;
    // Metafile records can change the DC's pens, brushes, mapping and clipping. The save and
    // restore pair keeps those changes from reaching whatever is drawn next.
    const int nSaved = pDC->SaveDC();
    const BOOL bPlayed = PlayEmfTinted(pDC->GetSafeHdc(), h, rc, crTint);
    pDC->RestoreDC(nSaved);
    DeleteEnhMetaFile(h);
    // A metafile that did not play shows as a crossed box, not as nothing.
    if (!bPlayed) LogPlayFailure();
    return bPlayed;
}

// Supersampling: a device rectangle of 50 x 40 is played into a 100 x 80 bitmap, and the scaled
// draw at the end blends about four samples into each pixel. An empty rectangle or a bitmap over
// the limits gives FALSE, with no attempt at playing directly.
BOOL PlayEmfAntialiased(CDC* pDC, HGLOBAL hEmf, const RECT& rc, COLORREF crTint)
{
    if (!pDC) return FALSE;
    const CRect dev = DeviceRect(pDC, rc);
    int w2 = 0, h2 = 0;
    if (dev.Width() <= 0 || dev.Height() <= 0 || !DoubleSize(dev.Width(), dev.Height(), w2, h2))
        return FALSE;
    Bitmap bitmap(w2, h2, PixelFormat32bppARGB);
    if (bitmap.GetLastStatus() != Ok) return FALSE;
    BOOL bPlayed = FALSE;
    {
        Graphics g(&bitmap);
        // The bitmap starts fully transparent, so places the metafile does not paint let the
        // existing background show through.
        g.Clear(Color(0, 0, 0, 0));
        HDC hdc = g.GetHDC();
        if (!hdc)
        {
            // A message box belongs to the user interface, so a worker thread only writes to the
            // log.
            if (IsDrawingOnWorkerThread())
                DiagLog("ERR: EMF rendering failure due to null hdc\n");
            else if (IZarnShell* pShell = GetZarnShell())
                pShell->MessageBox("EMF rendering failure due to null hdc", MB_OK);
            return FALSE;
        }
        const RECT whole{0, 0, w2, h2};
        bPlayed = PlayEmfInRect(CDC::FromHandle(hdc), hEmf, whole, crTint);
        // The graphics object cannot be used while its DC is held. The DC is released and the
        // inner scope closed before the bitmap serves as the source of the final draw.
        g.ReleaseHDC(hdc);
    }
    if (!bPlayed) return FALSE;
    Graphics target(pDC->GetSafeHdc());
    if (target.GetLastStatus() != Ok) return FALSE;
    target.SetInterpolationMode(InterpolationModeHighQualityBilinear);
    target.SetPageUnit(UnitPixel);
    return target.DrawImage(&bitmap, dev.left, dev.top, dev.Width(), dev.Height()) == Ok;
}

// Returns 0 without drawing a box only when pDC is null; an unknown type, a failed decode and a
// failed playing all reach the box at the end.
int DrawGraphic(CDC* pDC, int nType, DWORD hPicture, const RECT& rc, BOOL bTransparent,
                COLORREF crTransp, COLORREF crTint, BYTE nOptions)
{
    if (!pDC) return 0;
    HGLOBAL h = ToBlock(hPicture);
    const BOOL bSmooth = (nOptions & PICTURE_SMOOTH) != 0;
    BOOL bDrawn = FALSE;
    switch (nType)
    {
    case PICTURE_DIB:
        // crTint is not passed on for a DIB, whereas the GDI+ counterpart does tint one.
        bDrawn = DrawDibPicture(pDC, h, rc, bTransparent, crTransp, bSmooth);
        break;
    case PICTURE_WMF:
    case PICTURE_EMF:
    {
        HGLOBAL hConverted = nullptr;
        HGLOBAL hEmf = EmfOfPicture(nType, h, hConverted);
        if (hEmf)
            bDrawn = (nOptions & PICTURE_EMF_BITMAP) ? PlayEmfAntialiased(pDC, hEmf, rc, crTint)
                                                     : PlayEmfInRect(pDC, hEmf, rc, crTint);
        // Set only for a WMF. The converted copy lives for this one draw, so the conversion is
        // called again at each repaint.
        if (hConverted) GlobalFree(hConverted);
        break;
    }
    case PICTURE_ARGB:
        bDrawn = DrawArgbPicture(pDC, h, rc, bTransparent, crTransp, crTint, bSmooth);
        break;
    default:
        break;
    }
    if (bDrawn) return 1;
    DrawCrossedBox(pDC, rc);
    return 0;
}

BOOL PlayEmfGdip(Graphics* pGraphics, Metafile* pMetafile, const RECT& rc, COLORREF crBack)
{
    if (!pGraphics || !pMetafile) return FALSE;
    std::unique_ptr<ImageAttributes> pAttributes = CreateGreyTintAttributes(crBack);
    RectF bounds;
    Unit unit = UnitPixel;
    pMetafile->GetBounds(&bounds, &unit);
    // The whole bounds of the metafile are mapped onto the rectangle, so the picture is stretched
    // to fit whatever its own proportions are. The bounds need not start at 0,0, which is why X
    // and Y are passed as well.
    const RectF dest((REAL)rc.left, (REAL)rc.top, (REAL)(rc.right - rc.left),
                     (REAL)(rc.bottom - rc.top));
    return pGraphics->DrawImage(pMetafile, dest, bounds.X, bounds.Y, bounds.Width, bounds.Height,
                                UnitPixel, pAttributes.get()) == Ok;
}

BOOL DrawEmfGdip(Graphics* pGraphics, HGLOBAL hEmf, const RECT& rc, COLORREF crBack)
{
    // The block is checked before its bytes are handed to the metafile constructor.
    if (!pGraphics || !IsValidEmfBlock(hEmf)) return FALSE;
    std::unique_ptr<Metafile> pMetafile;
    {
        const BYTE* p = (const BYTE*)GlobalLock(hEmf);
        if (!p) return FALSE;
        pMetafile = std::make_unique<Metafile>(p, GlobalSize(hEmf));
        GlobalUnlock(hEmf);
    }
    if (pMetafile->GetLastStatus() != Ok) return FALSE;
    // Saves the caller's transform, clipping and modes as one state, so that nothing the playing
    // changes remains afterwards.
    const GraphicsState state = pGraphics->Save();
    const BOOL bPlayed = PlayEmfGdip(pGraphics, pMetafile.get(), rc, crBack);
    pGraphics->Restore(state);
    // A metafile that did not play shows as a crossed box, not as nothing.
    if (!bPlayed) LogPlayFailure();
    return bPlayed;
}

BOOL DrawEmfViaBitmapGdip(Graphics* pGraphics, HGLOBAL hEmf, const RECT& rc, COLORREF crBack)
{
    if (!pGraphics) return FALSE;
    int w = 0, h = 0, w2 = 0, h2 = 0;
    // The bitmap is sized from device pixels, so the zoom counts: a 100 x 50 rectangle at a scale
    // of 2 covers 200 x 100 pixels and gets a 400 x 200 bitmap.
    if (!DeviceSize(pGraphics, rc, w, h) || !DoubleSize(w, h, w2, h2)) return FALSE;
    Bitmap bitmap(w2, h2, PixelFormat32bppARGB);
    if (bitmap.GetLastStatus() != Ok) return FALSE;
    {
        Graphics g(&bitmap);
        g.Clear(Color(0, 0, 0, 0));
        // The tint is applied while playing into the bitmap, so the final draw only scales.
        if (!DrawEmfGdip(&g, hEmf, RECT{0, 0, w2, h2}, crBack)) return FALSE;
    }
    const InterpolationMode oldMode = pGraphics->GetInterpolationMode();
    pGraphics->SetInterpolationMode(InterpolationModeHighQualityBilinear);
    // Unlike PlayEmfAntialiased, this draws to rc itself and leaves the transform of pGraphics to
    // place it.
    const Status s = pGraphics->DrawImage(&bitmap, (INT)rc.left, (INT)rc.top,
                                          (INT)(rc.right - rc.left), (INT)(rc.bottom - rc.top));
    pGraphics->SetInterpolationMode(oldMode);
    return s == Ok;
}

BOOL DrawDibGdip(Graphics* pGraphics, HGLOBAL hDib, const RECT& rc, BOOL bTransparent,
                 COLORREF crTransp, COLORREF crBack, BOOL bSmooth)
{
    if (!pGraphics) return FALSE;
    // The decoded bitmap is kept: repaints only scale it.
    auto decode = [hDib]() -> std::unique_ptr<Bitmap>
    {
        HBITMAP hb = DibToBitmap(hDib);
        if (!hb) return nullptr;
        auto pBitmap = std::make_unique<Bitmap>(hb, nullptr);
        DeleteObject(hb);
        return pBitmap;
    };
    const std::shared_ptr<Bitmap> pBitmap =
        GetDecodedPicture(hDib, PictureDecode::DeviceBitmap, PictureDecodeOptions(), decode);
    if (!pBitmap) return FALSE;
    return DrawImageWithOptions(pGraphics, pBitmap.get(), rc, crBack != kPictureNoColor, crBack,
                                bTransparent, crTransp, bSmooth);
}

BOOL DrawArgbImageGdip(Graphics* pGraphics, HGLOBAL hPicture, const RECT& rc, BOOL bTransparent,
                       COLORREF crTransp, COLORREF crBack, BOOL bSmooth)
{
    if (!pGraphics) return FALSE;
    // Scaled far down, the picture is first reduced to about its size on the
    // device: the stretch then reads a few pixels for each it draws instead
    // of every pixel of the picture, and only those are converted.
    int w = 0, h = 0;
    // A rectangle without a measurable device size does not end the drawing here, as it does in
    // DrawEmfViaBitmapGdip. The decoder is simply given 0 x 0 as the size to fit.
    if (!DeviceSize(pGraphics, rc, w, h)) w = h = 0;
    const std::shared_ptr<Bitmap> pBitmap =
        DecodedArgbPicture(hPicture, bTransparent, crTransp, w, h, bSmooth);
    if (!pBitmap) return FALSE;
    return DrawImageWithOptions(pGraphics, pBitmap.get(), rc, crBack != kPictureNoColor, crBack,
                                FALSE, 0, bSmooth);
}

// Mirrors DrawGraphic, with rc in world units and crBack passed on for every picture type, DIB
// included.
int DrawGraphicGdip(Graphics* pGraphics, int nType, DWORD hPicture, const RECT& rc,
                    BOOL bTransparent, COLORREF crTransp, COLORREF crBack, BYTE nOptions)
{
    if (!pGraphics) return 0;
    HGLOBAL h = ToBlock(hPicture);
    const BOOL bSmooth = (nOptions & PICTURE_SMOOTH) != 0;
    BOOL bDrawn = FALSE;
    switch (nType)
    {
    case PICTURE_DIB:
        bDrawn = DrawDibGdip(pGraphics, h, rc, bTransparent, crTransp, crBack, bSmooth);
        break;
    case PICTURE_ARGB:
        bDrawn = DrawArgbImageGdip(pGraphics, h, rc, bTransparent, crTransp, crBack, bSmooth);
        break;
    case PICTURE_WMF:
    case PICTURE_EMF:
    {
        HGLOBAL hConverted = nullptr;
        HGLOBAL hEmf = EmfOfPicture(nType, h, hConverted);
        if (hEmf)
            bDrawn = (nOptions & PICTURE_EMF_BITMAP)
                         ? DrawEmfViaBitmapGdip(pGraphics, hEmf, rc, crBack)
                         : DrawEmfGdip(pGraphics, hEmf, rc, crBack);
        // Frees the EMF made from a WMF. For an EMF picture this is null, and the stored block
        // stays with its owner.
        if (hConverted) GlobalFree(hConverted);
        break;
    }
    default:
        break;
    }
    if (bDrawn) return 1;
    DrawCrossedBoxGdip(pGraphics, rc);
    return 0;
}
