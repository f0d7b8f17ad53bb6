/*
 * Colour arithmetic and pixel work on 32-bit bitmaps, and the drawing of blurred drop shadows. The
 * pixel operations lock a whole bitmap through ArgbLock, change straight-alpha pixels in place and
 * write them back when the lock goes. DrawShadow fits the outline into a small bitmap sized by
 * GetShadowBitmapLayout, fills it opaque, lets BlurShadowAlpha turn the fill into soft alpha, and
 * stretches the result over the destination with DrawShadowStretched. A CShadowBitmapCache passed
 * by the caller keeps finished bitmaps between calls, so an outline of the same shape and look
 * skips the fill and the blur.
 */
#include "editor/render/imaging/image_effects.h"

#include "editor/geometry/point_array.h"
#include "platform/gdi/image/image_file.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

using namespace Gdiplus;

namespace
{
// Counts as no colour at all: IsRealColor refuses it, and so CreateGreyTintAttributes returns null
// for it.
constexpr COLORREF kNoColor = 0x030201;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// Pixels a shadow bitmap may hold, so that a huge outline under a tiny
// radius is refused instead of asking for gigabytes.
constexpr long long kMaxShadowPixels = 16LL * 1024 * 1024;

int ClampByte(int v)
{
    return std::clamp(v, 0, 255);
}

// The two layouts hold red and blue at opposite ends, so a plain cast would swap them: 0xFF112233
// becomes the COLORREF 0x00332211. The alpha is dropped.
COLORREF ArgbToColor(ARGB p)
{
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The alpha byte of the result is 0, so callers can compare it with a pixel masked to 24 bits or
// OR an alpha into it.
ARGB ColorToRgb(COLORREF c)
{
    return ((ARGB)GetRValue(c) << 16) | ((ARGB)GetGValue(c) << 8) | GetBValue(c);
}

// The whole bitmap locked as straight-alpha 32-bit ARGB rows; unlocked (and
// written back when asked) when it goes.
class ArgbLock
{
public:
    // A null or empty bitmap, or a failed LockBits, leaves the object unlocked; callers must ask
    // IsLocked before they touch a row.
    ArgbLock(Bitmap* pBitmap, UINT mode) : m_pBitmap(pBitmap)
    {
        if (!pBitmap || pBitmap->GetWidth() == 0 || pBitmap->GetHeight() == 0) return;
        Rect all(0, 0, (INT)pBitmap->GetWidth(), (INT)pBitmap->GetHeight());
        m_bLocked = pBitmap->LockBits(&all, mode, PixelFormat32bppARGB, &m_data) == Ok;
    }
    ~ArgbLock()
    {
        if (m_bLocked) m_pBitmap->UnlockBits(&m_data);
    }
    // A copy would unlock the same bits a second time.
    ArgbLock(const ArgbLock&) = delete;
    ArgbLock& operator=(const ArgbLock&) = delete;

    bool IsLocked() const { return m_bLocked; }
    int Width() const { return (int)m_data.Width; }
    int Height() const { return (int)m_data.Height; }
    // Valid only while locked and for y from 0 to Height() - 1; nothing is checked here. The
    // offset is worked out in signed arithmetic, so a bitmap with a negative stride is walked
    // correctly too.
    ARGB* Row(int y) const
    {
        return reinterpret_cast<ARGB*>(static_cast<BYTE*>(m_data.Scan0) +
                                       (ptrdiff_t)m_data.Stride * y);
    }

private:
    Bitmap* m_pBitmap;
    BitmapData m_data{};
    bool m_bLocked = false;
};

// The outline's bounding rectangle (any number of points from 1).
RECT OutlineBounds(const CPointArray& outline)
{
    // Reads the first point unasked, so the outline must have passed IsShadowOutline. Right and
    // bottom are the greatest coordinates themselves, not one beyond, so a single point gives a
    // rectangle of size 0.
    const CPoint* p = outline.GetData();
    RECT r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (int i = 1; i < outline.GetCount(); ++i)
    {
        r.left = std::min(r.left, p[i].x), r.right = std::max(r.right, p[i].x);
        r.top = std::min(r.top, p[i].y), r.bottom = std::max(r.bottom, p[i].y);
    }
    return r;
}

// The gate in front of OutlineBounds: at least three points, with data, and no more than the
// limit.
bool IsShadowOutline(const CPointArray* pOutline)
{
    return pOutline && pOutline->GetData() && pOutline->GetCount() > 2 &&
           pOutline->GetCount() <= kMaxShadowOutlinePoints;
}

// One box-blur pass along lines of n values: out[i] is the mean over the
// window [i - r, i + r], values outside the line counting as 0, divided by
// the divisor. Values are read and written with a stride.
template <typename In, typename Out, typename Write>
void BoxBlurLine(const In* in, ptrdiff_t inStride, int n, int r, int divisor, Out* out,
                 ptrdiff_t outStride, Write write)
{
    // The running sum starts as the window of the first value, cut off at the end of a short line.
    // In and out must not overlap, because values behind the current position are read again when
    // they leave the window.
    long long sum = 0;
    for (int i = 0; i <= r && i < n; ++i)
        sum += in[i * inStride];
    for (int x = 0; x < n; ++x)
    {
        // Sliding the window by one adds the value that enters and takes away the one that leaves,
        // so the cost does not grow with the radius. With r = 1 and divisor 3, the values 0, 255,
        // 255, 0 give 85, 170, 170, 85.
        if (x > 0)
        {
            if (x + r < n) sum += in[(x + r) * inStride];
            if (x - r - 1 >= 0) sum -= in[(x - r - 1) * inStride];
        }
        write(out[x * outStride], sum == 0 ? 0 : (int)(sum / divisor));
    }
}
} // namespace

// ---- colour arithmetic ----

COLORREF BlendColorsEased(COLORREF a, COLORREF b, double v, double low, double high)
{
    // f runs along half a cosine wave, from 0 at low (pure a) to 1 at high (pure b). Values
    // outside the range are not clamped but follow the wave back, which TintColorful relies on.
    // High must differ from low, or this divides by zero.
    const double f = (1.0 - std::cos(M_PI * (v - low) / (high - low))) / 2.0;
    auto mix = [f](int ca, int cb) { return ClampByte((int)((1.0 - f) * ca + f * cb)); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

// White at x = 0, the tint at 0.5, black at 1. Both halves use the cosine's symmetry: in the
// first, x lies below the range 0.5 to 1, and at x = 0 the wave is at its far end, white; in the
// second, x lies above 0 to 0.5, and at x = 1 the wave has come back to black.
COLORREF TintColorful(COLORREF tint, double x)
{
    if (x <= 0.5) return BlendColorsEased(tint, kWhite, x, 0.5, 1.0);
    return BlendColorsEased(kBlack, tint, x, 0.0, 0.5);
}

// White at x = 0 up to the full tint at x = 1, so black source pixels take on the tint itself and
// nothing gets darker than that.
COLORREF TintMonochrome(COLORREF tint, double x)
{
    return BlendColorsEased(kWhite, tint, x, 0.0, 1.0);
}

void TintColorValue(COLORREF& color, COLORREF tint, BOOL bColorful)
{
    // x is the darkness of the colour. Black gives 1, a mean of 128 gives 0.5, which TintColorful
    // turns into exactly the tint, and white gives 1/256, not quite 0.
    const int mean = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
    const double x = 1.0 - mean / 256.0;
    color = bColorful ? TintColorful(tint, x) : TintMonochrome(tint, x);
}

// Only ever sets the flag, so the colours of a picture can be passed one after another and a
// single colourful one decides for all of them.
void NoteColorfulColor(TintState& state, COLORREF color)
{
    if (!ColorsClose(color, kBlack, 25) && !ColorsClose(color, kWhite, 25)) state.bColorful = TRUE;
}

// Besides pure black and white, exactly 0x040404 and 0xFCFCFC are refused; neighbours such as
// 0x050505 count as real. The top byte is ignored.
BOOL IsRealColor(COLORREF color)
{
    color &= 0xFFFFFF;
    return color != kWhite && color != kBlack && color != 0x040404 && color != 0xFCFCFC &&
           color != kNoColor;
}

// The tolerance holds for each channel by itself, not for their sum: at 25, the colour (25, 25,
// 25) is close to black while (26, 0, 0) is not.
BOOL ColorsClose(COLORREF c1, COLORREF c2, int tolerance)
{
    if (c1 == c2) return TRUE;
    return std::abs(GetRValue(c1) - GetRValue(c2)) <= tolerance &&
           std::abs(GetGValue(c1) - GetGValue(c2)) <= tolerance &&
           std::abs(GetBValue(c1) - GetBValue(c2)) <= tolerance;
}

COLORREF SwapRedBlue(COLORREF color)
{
    return RGB(GetBValue(color), GetGValue(color), GetRValue(color));
}

// The pixel's alpha plays no part, so callers that care about invisible pixels must test it
// themselves, as TintImage does.
BOOL IsColorNear(ARGB argb, COLORREF color, int tolerance)
{
    return ColorsClose(ArgbToColor(argb), color & 0xFFFFFF, tolerance);
}

int GetGreyLevel(ARGB argb)
{
    const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    // The weights add up to 16 and the shift divides by 16, so white gives exactly 255 and the
    // result never leaves 0 to 255.
    return (5 * r + 9 * g + 2 * b) >> 4;
}

void LerpArgb(ARGB a, ARGB b, double f, ARGB& out)
{
    // The ends are returned bit for bit, without going through the arithmetic.
    if (f == 0.0)
    {
        out = a;
        return;
    }
    if (f == 1.0)
    {
        out = b;
        return;
    }
    ARGB r = 0;
    // All four channels are mixed alike, alpha included, and rounded by the added 0.5: from 10 to
    // 20 at 0.25 gives 13. An f outside 0 to 1 extrapolates, and the clamp keeps a channel from
    // spilling into its neighbour.
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        r |= (ARGB)ClampByte((int)(ca + f * (cb - ca) + 0.5)) << shift;
    }
    out = r;
}

ARGB SetColorAlpha(ARGB argb, BYTE alpha)
{
    return (argb & 0x00FFFFFF) | ((ARGB)alpha << 24);
}

// ---- operations on 32-bit ARGB bitmaps ----

BOOL SetAlphaOfColor(Bitmap* pBitmap, BYTE alpha, COLORREF color)
{
    ArgbLock lock(pBitmap, ImageLockModeRead | ImageLockModeWrite);
    if (!lock.IsLocked()) return FALSE;
    // Pixels are matched by colour alone, whatever their alpha. The result is TRUE even when no
    // pixel matched.
    const ARGB key = ColorToRgb(color);
    for (int y = 0; y < lock.Height(); ++y)
    {
        ARGB* row = lock.Row(y);
        for (int x = 0; x < lock.Width(); ++x)
            if ((row[x] & 0xFFFFFF) == key) row[x] = SetColorAlpha(row[x], alpha);
    }
    return TRUE;
}

BOOL TintImage(Bitmap* pBitmap, COLORREF tint)
{
    if (!pBitmap || pBitmap->GetPixelFormat() != PixelFormat32bppARGB) return FALSE;
    ArgbLock lock(pBitmap, ImageLockModeRead | ImageLockModeWrite);
    if (!lock.IsLocked()) return FALSE;
    // The first pass only decides between the two tints and stops at the first colourful pixel.
    // Fully transparent pixels have no vote, since their stored colour cannot be seen.
    BOOL bColorful = FALSE;
    for (int y = 0; y < lock.Height() && !bColorful; ++y)
    {
        const ARGB* row = lock.Row(y);
        for (int x = 0; x < lock.Width() && !bColorful; ++x)
            bColorful = (row[x] >> 24) != 0 && !IsColorNear(row[x], kBlack, 25) &&
                        !IsColorNear(row[x], kWhite, 25);
    }
    // The second pass recolours every pixel, transparent ones too, and leaves each alpha as it
    // was.
    for (int y = 0; y < lock.Height(); ++y)
    {
        ARGB* row = lock.Row(y);
        for (int x = 0; x < lock.Width(); ++x)
        {
            COLORREF c = ArgbToColor(row[x]);
            TintColorValue(c, tint, bColorful);
            row[x] = (row[x] & 0xFF000000) | ColorToRgb(c);
        }
    }
    return TRUE;
}

// Takes the same picture drawn once over white and once over black and recovers its alpha from the
// difference; the result is left in pWhite, and pBlack is only read. The sizes must match, because
// both are walked with one pair of indexes.
BOOL AlphaFromWhiteAndBlack(Bitmap* pWhite, Bitmap* pBlack)
{
    if (!pWhite || !pBlack || pWhite->GetWidth() != pBlack->GetWidth() ||
        pWhite->GetHeight() != pBlack->GetHeight())
        return FALSE;
    ArgbLock black(pBlack, ImageLockModeRead);
    if (!black.IsLocked()) return FALSE;
    ArgbLock white(pWhite, ImageLockModeRead | ImageLockModeWrite);
    if (!white.IsLocked()) return FALSE;
    for (int y = 0; y < white.Height(); ++y)
    {
        ARGB* w = white.Row(y);
        const ARGB* k = black.Row(y);
        for (int x = 0; x < white.Width(); ++x)
        {
            // A pixel that looks the same over both backgrounds hides them completely, so it stays
            // as it is.
            if (w[x] == k[x]) continue;
            // Pure background in both, so fully transparent. Otherwise the more the background
            // shows through, the further the greys lie apart: grey 128 over white and 0 over black
            // gives alpha 255 - 128 = 127. The colour stays that of the white version.
            if (w[x] == 0xFFFFFFFF && k[x] == 0xFF000000)
                w[x] = 0x00FFFFFF;
            else
                w[x] = SetColorAlpha(
                    w[x], (BYTE)ClampByte(255 - (GetGreyLevel(w[x]) - GetGreyLevel(k[x]))));
        }
    }
    return TRUE;
}

BOOL IsPixelTransparent(Bitmap* pBitmap, POINT pt)
{
    return IsPixelTransparentAt(pBitmap, pt.x, pt.y);
}

BOOL IsPixelTransparentAt(Bitmap* pBitmap, int x, int y)
{
    // A point outside the bitmap, like a pixel that cannot be read, counts as not transparent.
    if (!pBitmap || x < 0 || y < 0 || x >= (int)pBitmap->GetWidth() ||
        y >= (int)pBitmap->GetHeight())
        return FALSE;
    Color c;
    if (pBitmap->GetPixel(x, y, &c) != Ok) return FALSE;
    return c.GetA() == 0;
}

namespace
{
// A new bitmap of the source's size in the format, optionally filled with
// an opaque colour, with the source drawn over it at (0, 0); null on failure.
Bitmap* RedrawBitmap(Bitmap* pSource, PixelFormat format, const COLORREF* pBackground)
{
    const INT w = (INT)pSource->GetWidth(), h = (INT)pSource->GetHeight();
    if (w <= 0 || h <= 0) return nullptr;
    // The smart pointer frees the new bitmap on each early return; only a complete drawing is
    // released to the caller, who then owns it.
    std::unique_ptr<Bitmap> pNew(new (std::nothrow) Bitmap(w, h, format));
    if (!pNew || pNew->GetLastStatus() != Ok) return nullptr;
    Graphics g(pNew.get());
    if (g.GetLastStatus() != Ok) return nullptr;
    if (pBackground)
    {
        Color c;
        c.SetFromCOLORREF(*pBackground);
        if (g.Clear(c) != Ok) return nullptr;
    }
    if (g.DrawImage(pSource, 0, 0, w, h) != Ok) return nullptr;
    g.Flush();
    return pNew.release();
}
} // namespace

// Returns 0 when the bitmap has the format afterwards, else 1. A conversion deletes the old bitmap
// and puts a new one in its place, so it must come from new and no other pointer to it may be used
// afterwards. On failure the old bitmap is still there, untouched.
int EnsurePixelFormat(Bitmap*& pBitmap, PixelFormat format)
{
    if (!pBitmap) return 1;
    if (pBitmap->GetPixelFormat() == format) return 0;
    Bitmap* pNew = RedrawBitmap(pBitmap, format, nullptr);
    if (!pNew) return 1;
    delete pBitmap;
    pBitmap = pNew;
    return 0;
}

// Replaces the bitmap under the same ownership rules as EnsurePixelFormat, but always redraws,
// even when the format already fits, because the background has to go under the picture.
int CompositeOverColor(Bitmap*& pBitmap, COLORREF color)
{
    if (!pBitmap) return 1;
    Bitmap* pNew = RedrawBitmap(pBitmap, PixelFormat32bppARGB, &color);
    if (!pNew) return 1;
    delete pBitmap;
    pBitmap = pNew;
    return 0;
}

std::unique_ptr<ImageAttributes> CreateGreyTintAttributes(COLORREF tint)
{
    if (!IsRealColor(tint)) return nullptr;
    ColorMatrix m{};
    // Rows are input channels and columns output channels, so each output colour starts as 0.33 *
    // (r + g + b), a grey.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m.m[row][col] = 0.33f;
    // Row 3 is the alpha input: the tint is added in proportion to the pixel's alpha, so
    // transparent pixels gain nothing. A tint red of 128 adds 0.5 to the red of an opaque pixel.
    m.m[3][0] = GetRValue(tint) / 256.0f;
    m.m[3][1] = GetGValue(tint) / 256.0f;
    m.m[3][2] = GetBValue(tint) / 256.0f;
    m.m[3][3] = 1.0f;
    m.m[4][4] = 1.0f;
    auto pAttr = std::make_unique<ImageAttributes>();
    if (pAttr->SetColorMatrix(&m) != Ok) return nullptr;
    return pAttr;
}

BOOL GetWorldUnitsPerPixel(Graphics* pGraphics, double& xFactor, double& yFactor)
{
    // Set before anything can fail, so the factors are usable even after FALSE.
    xFactor = yFactor = 1.0;
    if (!pGraphics) return FALSE;
    // Two device points 100 pixels apart are taken back to world units, and a hundredth of their
    // distance is the size of one pixel. At a scale of 0.5 they lie 200 units apart, giving 2; at
    // a scale of 4 the result would be 0.25 and is raised to 1.
    PointF pts[2] = {PointF(0, 0), PointF(100, 100)};
    if (pGraphics->TransformPoints(CoordinateSpaceWorld, CoordinateSpaceDevice, pts, 2) != Ok)
        return FALSE;
    xFactor = std::max(1.0, 0.01 * std::fabs((double)pts[1].X - pts[0].X));
    yFactor = std::max(1.0, 0.01 * std::fabs((double)pts[1].Y - pts[0].Y));
    return TRUE;
}

int SetGraphicsRectMapping(Graphics* pGraphics, const RECT& rcSource, const RECT& rcTarget)
{
    return SetGraphicsMapping(pGraphics, POINT{rcSource.left, rcSource.top},
                              SIZE{rcSource.right - rcSource.left, rcSource.bottom - rcSource.top},
                              POINT{rcTarget.left, rcTarget.top},
                              SIZE{rcTarget.right - rcTarget.left, rcTarget.bottom - rcTarget.top});
}

// Returns 0 when set, 1 for a source without width or height, which would divide by zero, and 2
// without a graphics object. Negative extents are accepted and mirror the axis.
int SetGraphicsMapping(Graphics* pGraphics, POINT ptSourceOrg, SIZE szSource, POINT ptTargetOrg,
                       SIZE szTarget)
{
    if (!pGraphics) return 2;
    if (szSource.cx == 0 || szSource.cy == 0) return 1;
    const double sx = (double)szTarget.cx / szSource.cx;
    const double sy = (double)szTarget.cy / szSource.cy;
    // Replaces the world transformation that was there; a caller that needs it must save it first.
    pGraphics->ResetTransform();
    pGraphics->ScaleTransform((REAL)sx, (REAL)sy);
    // Appended, so the shift happens after the scaling and is in target units. A source of 100 to
    // 300 onto 10 to 110 gives scale 0.5 and shift 10 - 50 = -40, which takes 100 to 10 and 300 to
    // 110.
    pGraphics->TranslateTransform((REAL)(ptTargetOrg.x - ptSourceOrg.x * sx),
                                  (REAL)(ptTargetOrg.y - ptSourceOrg.y * sy), MatrixOrderAppend);
    pGraphics->SetPageUnit(UnitPixel);
    return 0;
}

// ---- shadows ----

const int* BuildShadowAlphaTable()
{
    // Built on the first call and kept for the life of the program; callers share the pointer and
    // must not free it. It maps a blurred mean to the alpha drawn, pressing low values down so
    // that the rim fades out gently: 50 becomes 24.
    static const struct Table
    {
        int v[256];
        Table()
        {
            static const int base[51] = {0,  0,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,
                                         4,  4,  5,  5,  5,  6,  6,  6,  7,  7,  8,  8,  9,
                                         9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 16,
                                         16, 17, 18, 18, 19, 19, 20, 21, 21, 22, 23, 24};
            for (int i = 0; i < 51; ++i)
                v[i] = base[i];
            // A straight line that takes over where the base values end, at 24, and climbs towards
            // 255: 153 becomes 24 + 115 = 139.
            for (int i = 51; i < 255; ++i)
                v[i] = ClampByte(24 + (255 - 24) * (i - 51) / 204);
            v[255] = 255;
        }
    } table;
    return table.v;
}

BOOL GetShadowBounds(RECT& rcOut, const CPointArray* pOutline, int nBlurRadius, int nOffsetX,
                     int nOffsetY, int nScaleCode)
{
    if (!IsShadowOutline(pOutline)) return FALSE;
    int r = std::max(0, nBlurRadius);
    // Scale code -1 grows the bounds by 1.5 times the radius, the reach DrawShadow really paints
    // to: a radius of 10 gives 15. Any other code grows them by the plain radius.
    if (nScaleCode == -1) r = r * 3 / 2;
    RECT rc = OutlineBounds(*pOutline);
    rcOut = RECT{rc.left + nOffsetX - r, rc.top + nOffsetY - r, rc.right + nOffsetX + r,
                 rc.bottom + nOffsetY + r};
    return TRUE;
}

BOOL GetShadowBitmapLayout(int nWidth, int nHeight, int nBlurRadius, int& nBitmapWidth,
                           int& nBitmapHeight, int& nBlurWidth)
{
    // The caller's three results are left unset on FALSE. The radius is the divisor below, so it
    // must be above 0.
    if (nBlurRadius <= 0 || nWidth <= 0 || nHeight <= 0) return FALSE;
    const long long r = nBlurRadius;
    // The radius is shown by 3 to 20 bitmap pixels however large it is, so a wide blur gets a
    // coarser bitmap instead of a bigger one. An outline of 200 x 100 with radius 10 gives h = 5
    // and, grown by the radius on each side, a bitmap of 110 x 60.
    int h = std::clamp(nBlurRadius / 2, 3, 20);
    const long long t = h * (nWidth + 2 * r) / r;
    const long long o = h * (nHeight + 2 * r) / r;
    // The sides are checked before their product, and all of it in 64 bits, so huge outlines
    // cannot overflow their way past the limit.
    if (t > kMaxImageSide || o > kMaxImageSide || t * o > kMaxShadowPixels) return FALSE;
    nBitmapWidth = (int)t;
    nBitmapHeight = (int)o;
    // A quarter of each side at most, so that the margins on both sides leave room for the shape
    // between them. As each side is at least 6 pixels, the width is never below 1.
    nBlurWidth = std::min({h, (nBitmapWidth - 2) / 4, (nBitmapHeight - 2) / 4});
    return TRUE;
}

// One hard-edged polygon, drawn straight onto the target without a bitmap. Returns 0 when done, 1
// when the opacity makes it invisible, 2 for missing input.
int DrawFastShadow(Graphics* pGraphics, const CPointArray* pOutline, COLORREF color, int nOpacity,
                   int nOffsetX, int nOffsetY)
{
    if (!pGraphics || !pOutline || !pOutline->GetData() || pOutline->GetCount() < 1) return 2;
    nOpacity = ClampByte(nOpacity);
    if (nOpacity == 0) return 1;
    const GraphicsState state = pGraphics->Save();
    SolidBrush brush(Color((BYTE)nOpacity, GetRValue(color), GetGValue(color), GetBValue(color)));
    std::vector<Point> pts;
    pts.reserve((size_t)pOutline->GetCount());
    for (int i = 0; i < pOutline->GetCount(); ++i)
        pts.emplace_back(pOutline->GetData()[i].x, pOutline->GetData()[i].y);
    // Prepended, so the offset counts in the outline's own units, before the caller's
    // transformation. The saved state takes it off again below.
    pGraphics->TranslateTransform((REAL)nOffsetX, (REAL)nOffsetY, MatrixOrderPrepend);
    pGraphics->FillPolygon(&brush, pts.data(), (INT)pts.size(), FillModeWinding);
    pGraphics->Restore(state);
    return 0;
}

namespace
{
// The Catmull-Rom cubic, the bicubic of high-quality stretching: 1 at 0, 0
// at the other whole numbers, nothing beyond 2.
double Bicubic(double x)
{
    x = std::fabs(x);
    // Between 1 and 2 the curve dips below zero, -0.0625 at 1.5 for instance, which keeps edges
    // crisp but lets results overshoot; DrawShadowStretched clamps for that reason.
    if (x < 1) return (1.5 * x - 2.5) * x * x + 1;
    if (x < 2) return ((-0.5 * x + 2.5) * x - 4) * x + 2;
    return 0;
}

// The taps of one axis of a stretch of nSrc pixels onto the device span
// [from, to) whose first device pixel is nFirst: for each of the nOut device
// pixels, the first source pixel and nTaps weights (summing to 1; source
// pixels beyond the edges count as the edge pixel), and the part of the
// device pixel the span covers. A shrinking stretch widens the cubic to the
// source pixels one device pixel holds, so that every source pixel counts.
struct StretchAxis
{
    // The same for every device pixel, so the weights lie in one flat array, those of pixel i
    // starting at i * nTaps.
    int nTaps = 0;
    std::vector<int> first;
    std::vector<float> weights, cover;

    bool Make(int nSrc, double from, double to, int nFirst, int nOut)
    {
        // Device pixels per source pixel. Stretching 110 onto 230 keeps the cubic at its own
        // width, with a reach of 2 and 5 taps; shrinking to a half doubles the reach to 4 and
        // needs 9 taps.
        const double scale = (to - from) / nSrc;
        const double widen = std::min(1.0, scale);
        const double reach = 2 / widen;
        nTaps = (int)std::ceil(2 * reach) + 1;
        // Refuses a shrink of more than about 63 times before any memory is asked for.
        if (nTaps > 256) return false;
        first.resize((size_t)nOut);
        weights.assign((size_t)nOut * nTaps, 0.0f);
        cover.resize((size_t)nOut);
        std::vector<double> w((size_t)nTaps);
        for (int i = 0; i < nOut; ++i)
        {
            const double x = nFirst + i;
            // 1 inside the span, a fraction at its ends: a span that starts at 3.25 covers 0.75 of
            // pixel 3.
            cover[(size_t)i] = (float)std::max(0.0, std::min(x + 1, to) - std::max(x, from));
            // The device pixel's centre in source pixels (source pixel k
            // has its centre at k + 0.5).
            const double u = (x + 0.5 - from) / scale;
            // The first source pixel whose centre is within reach. At scale 2 from 0, device pixel
            // 3 has u = 1.75, so the taps start at ceil(-0.75) = 0.
            const int k0 = (int)std::ceil(u - 0.5 - reach);
            double sum = 0;
            for (int t = 0; t < nTaps; ++t)
                sum += w[(size_t)t] = Bicubic((k0 + t + 0.5 - u) * widen);
            // The taps start at the first source pixel, those before it
            // folded onto it (and those after the last onto the last).
            const int start = std::clamp(k0, 0, std::max(0, nSrc - nTaps));
            first[(size_t)i] = start;
            float* out = &weights[(size_t)i * nTaps];
            for (int t = 0; t < nTaps; ++t)
            {
                const int k = std::clamp(k0 + t, 0, nSrc - 1) - start;
                // Dividing by the sum makes the weights add up to 1, so flat areas keep their
                // level. The weights are added, not assigned, because several taps may fold onto
                // one edge pixel.
                if (k >= 0 && k < nTaps && sum != 0) out[k] += (float)(w[(size_t)t] / sum);
            }
        }
        return true;
    }
};

// The shadow bitmap drawn stretched onto the destination rectangle as a
// picture of device pixels, made here in two passes of the bicubic (rows,
// then columns): a general stretch samples the whole two-dimensional kernel
// at every pixel, many times the work for what is only a blurred shape.
// False, with nothing drawn, when the transformation turns or mirrors the
// rectangle or the picture would be too large; the caller then draws the
// stretch itself.
bool DrawShadowStretched(Graphics* pGraphics, Bitmap* pShadow, const RectF& dest)
{
    // The rows are read below as 32-bit premultiplied pixels, so any other surface format is left
    // to the caller's stretch.
    cairo_surface_t* src = pShadow->GetSurface();
    if (!src || cairo_image_surface_get_format(src) != CAIRO_FORMAT_ARGB32) return false;
    PointF corners[3] = {
        {dest.X, dest.Y}, {dest.X + dest.Width, dest.Y}, {dest.X, dest.Y + dest.Height}};
    if (pGraphics->TransformPoints(CoordinateSpaceDevice, CoordinateSpaceWorld, corners, 3) != Ok)
        return false;
    const double x0 = corners[0].X, y0 = corners[0].Y, x1 = corners[1].X, y1 = corners[2].Y;
    // The two passes work only on an upright rectangle, so a turned, mirrored or empty one is
    // refused. Written as !(x1 > x0), the test also catches values that are not numbers.
    if (corners[1].Y != corners[0].Y || corners[2].X != corners[0].X || !(x1 > x0) || !(y1 > y0) ||
        x1 - x0 > kMaxImageSide || y1 - y0 > kMaxImageSide)
        return false;
    // Rounded outwards, so that device pixels the rectangle covers only in part are included: 10.3
    // to 20.6 becomes 11 pixels from 10.
    const int left = (int)std::floor(x0), top = (int)std::floor(y0);
    const int w = (int)std::ceil(x1) - left, h = (int)std::ceil(y1) - top;
    if ((long long)w * h > kMaxShadowPixels) return false;
    const int sw = cairo_image_surface_get_width(src), sh = cairo_image_surface_get_height(src);
    StretchAxis ax, ay;
    if (sw <= 0 || sh <= 0 || !ax.Make(sw, x0, x1, left, w) || !ay.Make(sh, y0, y1, top, h))
        return false;
    Bitmap picture(w, h, PixelFormat32bppARGB);
    cairo_surface_t* out = picture.GetSurface();
    if (picture.GetLastStatus() != Ok || !out) return false;
    // Cairo requires a flush before the pixels are reached directly; the mark_dirty below is its
    // counterpart after writing.
    cairo_surface_flush(src);
    cairo_surface_flush(out);
    const BYTE* pSrc = cairo_image_surface_get_data(src);
    const int srcStride = cairo_image_surface_get_stride(src);
    BYTE* pOut = cairo_image_surface_get_data(out);
    const int outStride = cairo_image_surface_get_stride(out);
    // The source's premultiplied channels as numbers, four to a pixel.
    std::vector<float> source((size_t)sw * sh * 4);
    for (int y = 0; y < sh; ++y)
    {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(pSrc + (size_t)y * srcStride);
        float* o = &source[(size_t)y * sw * 4];
        for (int x = 0; x < sw; ++x, o += 4)
            for (int c = 0; c < 4; ++c)
                o[c] = (float)((row[x] >> (8 * c)) & 0xFF);
    }
    // Rows first: each source row stretched across the device columns.
    std::vector<float> rows((size_t)sh * w * 4, 0.0f);
    for (int y = 0; y < sh; ++y)
    {
        const float* row = &source[(size_t)y * sw * 4];
        float* o = &rows[(size_t)y * w * 4];
        for (int x = 0; x < w; ++x, o += 4)
        {
            const float* wt = &ax.weights[(size_t)x * ax.nTaps];
            const float* p = row + (size_t)ax.first[(size_t)x] * 4;
            // When the source is narrower than the taps, the weights beyond its last pixel are 0,
            // and stopping here keeps the loop from reading past the row. The column pass does the
            // same with ay.
            const int n = std::min(ax.nTaps, sw - ax.first[(size_t)x]);
            // In locals: stores through o may alias what the loop reads.
            float c0 = 0, c1 = 0, c2 = 0, c3 = 0;
            for (int t = 0; t < n; ++t)
            {
                const float k = wt[t];
                c0 += k * p[t * 4];
                c1 += k * p[t * 4 + 1];
                c2 += k * p[t * 4 + 2];
                c3 += k * p[t * 4 + 3];
            }
            o[0] = c0, o[1] = c1, o[2] = c2, o[3] = c3;
        }
    }
    // Then columns, each device pixel scaled by the part of it the
    // rectangle covers, rounded and kept a valid premultiplied colour (the
    // cubic overshoots near sharp edges).
    std::vector<float> sum((size_t)w * 4);
    for (int y = 0; y < h; ++y)
    {
        const float* wt = &ay.weights[(size_t)y * ay.nTaps];
        const int n = std::min(ay.nTaps, sh - ay.first[(size_t)y]);
        const float* r = &rows[(size_t)ay.first[(size_t)y] * w * 4];
        const size_t step = (size_t)w * 4;
        // Columns are summed a whole row at a time, with the four channels as neighbouring values.
        for (size_t i = 0; i < step; ++i)
        {
            float v = 0;
            for (int t = 0; t < n; ++t)
                v += wt[t] * r[(size_t)t * step + i];
            sum[i] = v;
        }
        uint32_t* o = reinterpret_cast<uint32_t*>(pOut + (size_t)y * outStride);
        for (int x = 0; x < w; ++x)
        {
            // The shares of both axes multiply, so a corner pixel covered 0.5 across and 0.5 down
            // gets a quarter of the colour.
            const float cover = ax.cover[(size_t)x] * ay.cover[(size_t)y];
            const float* c = &sum[(size_t)x * 4];
            // Rounded to the nearest, halves up: the values are kept at or
            // above 0 first.
            auto level = [cover](float v, int most)
            { return (uint32_t)std::min(most, (int)(std::max(0.0f, v * cover) + 0.5f)); };
            // Alpha comes first because it is the ceiling for the other channels: in a
            // premultiplied pixel no colour may exceed its alpha.
            const uint32_t a = level(c[3], 255);
            o[x] = (a << 24) | (level(c[2], (int)a) << 16) | (level(c[1], (int)a) << 8) |
                   level(c[0], (int)a);
        }
    }
    cairo_surface_mark_dirty(out);
    // The picture goes on whole device pixels: no stretch, no filter.
    const GraphicsState state = pGraphics->Save();
    // Left and top are device pixels already, so the caller's transformation must not act on them
    // again; Restore brings it back.
    pGraphics->ResetTransform();
    pGraphics->SetPageUnit(UnitPixel);
    pGraphics->SetPageScale(1);
    const Status status = pGraphics->DrawImage(&picture, (REAL)left, (REAL)top);
    pGraphics->Restore(state);
    return status == Ok;
}
} // namespace

int DrawShadow(Graphics* pGraphics, const CPointArray* pOutline, int nBlurRadius, COLORREF color,
               int nOpacity, BOOL bFast, int nOffsetX, int nOffsetY, int /*nReserved*/,
               int /*nScaleCode*/, BOOL bComposite, COLORREF crComposite,
               CShadowBitmapCache* pCache, const RECT* pOnly)
{
    // Returns 0 when drawn or when wholly outside pOnly, 1 when there is nothing to see, 2 for bad
    // input and 3 when the shadow is too large or its bitmap cannot be made.
    if (!pGraphics || !IsShadowOutline(pOutline)) return 2;
    nOpacity = ClampByte(nOpacity);
    int radius = std::max(0, nBlurRadius);
    // A shadow of opacity 0 is invisible; the blur would also divide by it.
    if (nOpacity == 0) return 1;
    if (radius == 0 || bFast)
        return DrawFastShadow(pGraphics, pOutline, color, nOpacity, nOffsetX, nOffsetY);

    const RECT rcBounds = OutlineBounds(*pOutline);
    const int w = rcBounds.right - rcBounds.left, h = rcBounds.bottom - rcBounds.top;
    if (w <= 0 || h <= 0) return 1;
    int t, o, blur;
    if (!GetShadowBitmapLayout(w, h, radius, t, o, blur)) return 3;
    // Where the bitmap goes: the outline's bounds offset and grown by 1.5
    // times the radius.
    const int reach = radius * 3 / 2;
    // In the example of a 200 x 100 outline with radius 10, the 110 x 60 bitmap is stretched onto
    // 230 x 130 units.
    const RECT rcDest{rcBounds.left + nOffsetX - reach, rcBounds.top + nOffsetY - reach,
                      rcBounds.right + nOffsetX + reach, rcBounds.bottom + nOffsetY + reach};
    if (pOnly && (rcDest.right <= pOnly->left || pOnly->right <= rcDest.left ||
                  rcDest.bottom <= pOnly->top || pOnly->bottom <= rcDest.top))
    {
        // The quality settings are made even though nothing is drawn, so the graphics object is
        // left in the same state whether or not the shadow was in view.
        pGraphics->SetCompositingQuality(CompositingQualityHighQuality);
        pGraphics->SetInterpolationMode(InterpolationModeHighQualityBicubic);
        return 0;
    }

    std::vector<Point> pts;
    pts.reserve((size_t)pOutline->GetCount());
    // The shape keeps a margin of the blur width on each side, so the blur can spread outwards
    // without being cut off at the bitmap's edge.
    const RECT rcMapped{blur, blur, t - blur, o - blur};
    {
        CPointArray mapped;
        // The mapping works on a copy; the caller's outline is not changed.
        if (!mapped.Allocate(pOutline->GetCount()) ||
            !mapped.SetPoints(pOutline->GetData(), pOutline->GetCount()))
            return 3;
        mapped.MapBetweenRects(rcBounds, rcMapped);
        for (int i = 0; i < mapped.GetCount(); ++i)
            pts.emplace_back(mapped.GetData()[i].x, mapped.GetData()[i].y);
    }
    // Everything the bitmap is made from.
    std::vector<int> key;
    if (pCache)
    {
        // Position and offset are left out and the points are the mapped ones, so a shadow that
        // has only moved finds its bitmap again. Anything new that alters the bitmap must be added
        // here, or a stale one would be drawn.
        const int look[] = {t, o, blur, (int)color, nOpacity, bComposite ? (int)crComposite : -1};
        key.assign(std::begin(look), std::end(look));
        for (const Point& pt : pts)
            key.push_back(pt.X), key.push_back(pt.Y);
    }
    // A bitmap found here still belongs to the cache; pOwned stays empty, which later tells a hit
    // from a new bitmap.
    Bitmap* pShadow = pCache ? pCache->Find(key) : nullptr;
    std::unique_ptr<Bitmap> pOwned;
    if (!pShadow)
    {
        pOwned.reset(new (std::nothrow) Bitmap(t, o, PixelFormat32bppARGB));
        if (!pOwned || pOwned->GetLastStatus() != Ok) return 3;
        {
            // The inner block ends the Graphics object before BlurShadowAlpha locks the same
            // bitmap. The fill is fully opaque; the opacity comes in with the blur.
            Graphics g(pOwned.get());
            SolidBrush brush(Color(255, GetRValue(color), GetGValue(color), GetBValue(color)));
            if (g.FillPolygon(&brush, pts.data(), (INT)pts.size(), FillModeWinding) != Ok) return 3;
            g.Flush();
        }
        if (!BlurShadowAlpha(pOwned.get(), blur, nOpacity, color)) return 3;
        // CompositeOverColor may delete the bitmap and put another in its place, so ownership is
        // given up around the call and taken back from whatever pointer it leaves.
        Bitmap* pBitmap = pOwned.release();
        if (bComposite) CompositeOverColor(pBitmap, crComposite);
        pOwned.reset(pBitmap);
        pShadow = pOwned.get();
    }

    pGraphics->SetCompositingQuality(CompositingQualityHighQuality);
    pGraphics->SetInterpolationMode(InterpolationModeHighQualityBicubic);
    const RectF dest((REAL)rcDest.left, (REAL)rcDest.top, (REAL)(w + 2 * reach),
                     (REAL)(h + 2 * reach));
    if (!DrawShadowStretched(pGraphics, pShadow, dest)) pGraphics->DrawImage(pShadow, dest);
    // Must come after the drawing: Keep may drop the bitmap at once when it is too large, and
    // pShadow would then point to freed memory.
    if (pCache && pOwned) pCache->Keep(std::move(key), std::move(pOwned));
    return 0;
}

// Compares whole keys and stamps the hit as the latest used. The pointer stays good until a later
// Keep throws the entry out.
Bitmap* CShadowBitmapCache::Find(const std::vector<int>& key)
{
    for (Entry& e : m_entries)
        if (e.key == key)
        {
            e.lastUse = ++m_nClock;
            return e.bitmap.get();
        }
    return nullptr;
}

// Does not look for an equal key, so callers should have tried Find first. A bitmap of more than a
// quarter of the pixel budget is not kept, so that one cannot push out nearly all the others.
void CShadowBitmapCache::Keep(std::vector<int> key, std::unique_ptr<Bitmap> bitmap)
{
    if (!bitmap) return;
    const long long pixels = (long long)bitmap->GetWidth() * bitmap->GetHeight();
    if (pixels > kMaxPixels / 4) return;
    // Throws out the least recently used entries until both the count and the pixel total have
    // room. The loop must end, since an empty cache has a total of 0 and the new bitmap fits the
    // budget.
    while (!m_entries.empty() &&
           (m_entries.size() >= kMaxBitmaps || m_nPixels + pixels > kMaxPixels))
    {
        auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        // Taken off before the erase, which destroys the entry it is read from.
        m_nPixels -= oldest->pixels;
        m_entries.erase(oldest);
    }
    m_nPixels += pixels;
    m_entries.push_back(Entry{std::move(key), std::move(bitmap), pixels, ++m_nClock});
}

BOOL BlurShadowAlpha(Bitmap* pBitmap, int nRadius, int nOpacity, COLORREF color)
{
    ArgbLock lock(pBitmap, ImageLockModeRead | ImageLockModeWrite);
    if (!lock.IsLocked()) return FALSE;
    const int w = lock.Width(), h = lock.Height();
    // The same quarter limit as in GetShadowBitmapLayout, for callers that bring their own radius;
    // a bitmap too small for it gets 0 and is not blurred along that axis.
    const int rx = std::max(0, std::min(nRadius, (w - 2) / 4));
    const int ry = std::max(0, std::min(nRadius, (h - 2) / 4));
    const int a = ClampByte(nOpacity);
    const ARGB rgb = ColorToRgb(color);
    const int* table = BuildShadowAlphaTable();
    // Opacity 0 would divide by zero below, so the bitmap is simply made transparent, keeping the
    // shadow colour in its pixels.
    if (a == 0)
    {
        for (int y = 0; y < h; ++y)
            std::fill(lock.Row(y), lock.Row(y) + w, rgb);
        return TRUE;
    }
    std::vector<BYTE> buffer;
    try
    {
        buffer.resize((size_t)w * h);
    }
    catch (const std::bad_alloc&)
    {
        return FALSE;
    }
    std::vector<int> alphas((size_t)w);
    // The row pass reads only the alphas and writes its means to the buffer, so the column pass
    // can write into the bitmap without disturbing its own input.
    for (int y = 0; y < h; ++y)
    {
        const ARGB* row = lock.Row(y);
        for (int x = 0; x < w; ++x)
            alphas[x] = (int)(row[x] >> 24);
        BoxBlurLine(alphas.data(), 1, w, rx, 2 * rx + 1, buffer.data() + (size_t)y * w, 1,
                    [](BYTE& out, int v) { out = (BYTE)v; });
    }
    // The vertical divisor folds the opacity in: the mean scaled by a / 255.
    const int divisor = std::max(1, (2 * ry + 1) * 255 / a);
    // With ry = 5 and opacity 128 the divisor is 2805 / 128 = 21. A fully covered window of 11 *
    // 255 then gives 133, which the table turns into alpha 116.
    for (int x = 0; x < w; ++x)
    {
        ARGB* column = lock.Row(0) + x;
        // Counted in pixels, not bytes, and taken from two real rows, so it follows the bitmap's
        // own stride. A bitmap of one row has no second one and gets 0, which is never multiplied
        // by more than 0.
        const ptrdiff_t stride = lock.Row(1 < h ? 1 : 0) - lock.Row(0);
        // Each pixel is written whole, so afterwards the entire bitmap has the one colour and only
        // the alpha forms the shape. The clamp keeps the table index in range when the
        // rounded-down divisor lifts a mean above 255.
        BoxBlurLine(buffer.data() + x, w, h, ry, divisor, column, stride,
                    [table, rgb](ARGB& out, int v)
                    { out = ((ARGB)table[ClampByte(v)] << 24) | rgb; });
    }
    return TRUE;
}
