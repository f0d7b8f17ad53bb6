// Pixel-level effects of the GDI+ renderer: blurred and fast drop shadows
// under figures, tinting of pictures toward a colour, the grey-and-tint
// colour matrix, transparency derived from a picture drawn on white and on
// black, alpha and pixel-format conversions of 32-bit ARGB bitmaps, the
// world-to-device mappings of a graphics object, and the colour arithmetic
// these share.
//
// "Colour" is a COLORREF (red in the low byte; 0x030201 is no colour);
// "ARGB" is a GDI+ value with alpha in the top byte, then red, green, blue.
// Bitmap operations leave their input unchanged when a bitmap cannot be
// made, locked or drawn.
#pragma once

#include "platform/gdi/dc/gdi_types.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <memory>
#include <vector>

class CPointArray;

// ---- colour arithmetic ----

// Red, green and blue each eased from a to b: f = (1 - cos(pi * (v - low) /
// (high - low))) / 2, channel (1 - f) * a + f * b, truncated.
COLORREF BlendColorsEased(COLORREF a, COLORREF b, double v, double low, double high);
// Darkness x in 0..1 mapped through a colourful picture: white stays white,
// half darkness gives the tint, full darkness black.
COLORREF TintColorful(COLORREF tint, double x);
// Darkness x in 0..1 mapped through a black-and-white picture: white stays
// white, black becomes the tint.
COLORREF TintMonochrome(COLORREF tint, double x);
// Replaces the colour by its tinted value; the darkness is 1 - ((r + g + b)
// / 3) / 256. Every colour is mapped.
void TintColorValue(COLORREF& color, COLORREF tint, BOOL bColorful);

// What tinting a picture needs to know: the tint, whether the picture holds
// a colour that is neither near black nor near white, and the excluded
// colour, always the no-colour value (which matches no mapped colour).
struct TintState
{
    COLORREF crTint = 0;
    BOOL bColorful = FALSE;
    COLORREF crExcluded = 0x030201;
};
// Sets the state's colourful flag unless the colour is within 25 of black
// or of white in every channel.
void NoteColorfulColor(TintState& state, COLORREF color);

// False for white, black, the colour picker's first and last standard
// colours (0x040404, 0xFCFCFC) and the no-colour value; only real colours
// tint.
BOOL IsRealColor(COLORREF color);
// Equal, or red, green and blue each differing by at most the tolerance.
BOOL ColorsClose(COLORREF c1, COLORREF c2, int tolerance);
// The colour with red and blue exchanged; the top byte is dropped.
COLORREF SwapRedBlue(COLORREF color);
// Red, green and blue of the ARGB value each within the tolerance of the
// colour's.
BOOL IsColorNear(Gdiplus::ARGB argb, COLORREF color, int tolerance);
// (5 red + 9 green + 2 blue) / 16.
int GetGreyLevel(Gdiplus::ARGB argb);
// a for f = 0, b for f = 1, else each channel a + f * (b - a) + 0.5,
// truncated.
void LerpArgb(Gdiplus::ARGB a, Gdiplus::ARGB b, double f, Gdiplus::ARGB& out);
Gdiplus::ARGB SetColorAlpha(Gdiplus::ARGB argb, BYTE alpha);

// ---- operations on 32-bit ARGB bitmaps ----

// Every pixel whose red, green and blue are the colour's gets the alpha;
// false when the bitmap cannot be locked.
BOOL SetAlphaOfColor(Gdiplus::Bitmap* pBitmap, BYTE alpha, COLORREF color);
// Tints every pixel toward the tint, alpha kept; the picture counts as
// colourful when a pixel that is not fully transparent is near neither black
// nor white. Refused (false) unless the bitmap is 32-bit ARGB.
BOOL TintImage(Gdiplus::Bitmap* pBitmap, COLORREF tint);
// Gives the picture drawn on white (pWhite) the transparency shown by the
// same picture drawn on black: pixels white on white and black on black
// become transparent white, other differing pixels get alpha 255 minus the
// difference of their grey levels, equal pixels are kept. Nothing happens
// (false) when the sizes differ or a bitmap cannot be locked.
BOOL AlphaFromWhiteAndBlack(Gdiplus::Bitmap* pWhite, Gdiplus::Bitmap* pBlack);
// The pixel's alpha is 0 (false outside the bitmap).
BOOL IsPixelTransparent(Gdiplus::Bitmap* pBitmap, POINT pt);
BOOL IsPixelTransparentAt(Gdiplus::Bitmap* pBitmap, int x, int y);
// Replaces the bitmap by a drawing of it in the pixel format; 0 when it has
// the format already or was replaced, 1 on failure (the bitmap kept).
int EnsurePixelFormat(Gdiplus::Bitmap*& pBitmap, Gdiplus::PixelFormat format);
// Replaces the bitmap by a 32-bit ARGB copy drawn over the opaque colour; 0
// on success, 1 on failure (the bitmap kept).
int CompositeOverColor(Gdiplus::Bitmap*& pBitmap, COLORREF color);

// Image attributes drawing a picture grey (each channel a third of red +
// green + blue) plus the tint weighted by the pixel's alpha; none unless the
// tint is a real colour.
std::unique_ptr<Gdiplus::ImageAttributes> CreateGreyTintAttributes(COLORREF tint);

// World units per device pixel on each axis, measured over 100 device
// pixels; a factor below 1 becomes 1. False without a graphics object.
BOOL GetWorldUnitsPerPixel(Gdiplus::Graphics* pGraphics, double& xFactor, double& yFactor);
// Resets the transform so that a world point p lands on target origin +
// (p - source origin) * (target size / source size), page unit pixels.
// 0 when set, 2 without a graphics object, 1 for a source of zero width or
// height (transform left alone).
int SetGraphicsRectMapping(Gdiplus::Graphics* pGraphics, const RECT& rcSource,
                           const RECT& rcTarget);
int SetGraphicsMapping(Gdiplus::Graphics* pGraphics, POINT ptSourceOrg, SIZE szSource,
                       POINT ptTargetOrg, SIZE szTarget);

// ---- shadows ----

// The program-wide shadow alpha curve (256 entries, 0..255): flat near 0 so
// that the blurred edge fades softly. Built once before any drawing; the
// table returned never changes.
const int* BuildShadowAlphaTable();

// Most points a shadow outline may have.
constexpr int kMaxShadowOutlinePoints = 5000;

// The rectangle a shadow covers: the outline's bounds moved by the offsets
// and grown by the radius (negative counts as 0; scale code -1 takes 3/2 of
// it, as the blurred shadow is drawn). False, nothing computed, for an
// outline of 2 or fewer or more than 5000 points.
BOOL GetShadowBounds(RECT& rcOut, const CPointArray* pOutline, int nBlurRadius, int nOffsetX,
                     int nOffsetY, int nScaleCode);

// The reduced bitmap a blurred shadow of an outline with bounds of the size
// is computed in: its width and height and the blur width in its pixels
// (radius / 2 limited to 3..20, lowered to fit the bitmap). False for a
// radius of 0 or less or an empty size.
BOOL GetShadowBitmapLayout(int nWidth, int nHeight, int nBlurRadius, int& nBitmapWidth,
                           int& nBitmapHeight, int& nBlurWidth);

// Draws the shadow of the outline polygon under the graphics object's
// transform, offset by (x, y): blurred over the radius, or, for radius 0 or
// the fast flag, one translated fill (DrawFastShadow). With the composite
// flag the blurred shadow is laid over the composite colour first (for
// targets without transparency). Returns 0 when drawn, 1 when there is
// nothing to draw (an empty outline, opacity 0), 2 for missing arguments or
// an outline of 2 or fewer or more than 5000 points, 3 when the bitmap
// cannot be made. nReserved is always 0 and nScaleCode always -1.
// With a cache, a blurred bitmap made before for the same outline shape,
// size and look is drawn again instead of being made anew. With pOnly (the
// rectangle of a band, in the outline's units, that takes in the pixels
// wanted with room for rounding), a blurred shadow whose rectangle misses it
// is neither made nor drawn; the graphics object's quality and
// interpolation are set as when it is drawn, so what follows draws the same.
class CShadowBitmapCache;
int DrawShadow(Gdiplus::Graphics* pGraphics, const CPointArray* pOutline, int nBlurRadius,
               COLORREF color, int nOpacity, BOOL bFast, int nOffsetX, int nOffsetY,
               int nReserved = 0, int nScaleCode = -1, BOOL bComposite = FALSE,
               COLORREF crComposite = RGB(255, 255, 255), CShadowBitmapCache* pCache = nullptr,
               const RECT* pOnly = nullptr);

// Blurred shadow bitmaps kept by everything they are made from (the outline
// mapped into the bitmap, its size, the blur, colour, opacity and composite
// colour), so that figures of one shape, size and shadow look share one. A
// drawing context owns one for its passes. At most kMaxBitmaps bitmaps of
// kMaxPixels pixels in all are kept; the least recently used go first.
class CShadowBitmapCache
{
public:
    static constexpr size_t kMaxBitmaps = 64;
    static constexpr long long kMaxPixels = 4LL * 1024 * 1024;

    // The bitmap kept for the key, or null.
    Gdiplus::Bitmap* Find(const std::vector<int>& key);
    // Keeps the bitmap for the key unless it is larger than a quarter of
    // the pixels kept in all.
    void Keep(std::vector<int> key, std::unique_ptr<Gdiplus::Bitmap> bitmap);

private:
    struct Entry
    {
        std::vector<int> key;
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        long long pixels = 0;
        unsigned long long lastUse = 0;
    };
    std::vector<Entry> m_entries;
    long long m_nPixels = 0;
    unsigned long long m_nClock = 0;
};
// The outline filled (winding) with the colour at the opacity, translated by
// the offsets; the graphics state is kept. 0 when drawn, 1 for opacity 0,
// 2 for missing arguments.
int DrawFastShadow(Gdiplus::Graphics* pGraphics, const CPointArray* pOutline, COLORREF color,
                   int nOpacity, int nOffsetX, int nOffsetY);
// Box-blurs the bitmap's alpha over a window of 2 * radius + 1 pixels
// horizontally, then vertically (pixels outside counting as 0, the radius
// limited to a quarter of the side), scales it by opacity / 255, shapes it
// through the shadow alpha table and gives every pixel the colour. Opacity
// 0 leaves every pixel transparent. False when the bitmap cannot be locked.
BOOL BlurShadowAlpha(Gdiplus::Bitmap* pBitmap, int nRadius, int nOpacity, COLORREF color);
