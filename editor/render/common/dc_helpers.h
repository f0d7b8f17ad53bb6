// Device-context helpers shared by the view, toolbars, palettes and the
// figure drawing: dotted and XOR outlines (drawn twice they erase
// themselves), 3-D frames, the pressed-button pattern, transparent and
// masked bitmap blits, embossed "disabled" images, bitmap resources with
// their colours mapped, and copies of a DC's mapping. Each function creates
// and deletes the drawing objects it uses and leaves the DC's pen, brush,
// raster operation and background mode as it found them.
#pragma once

#include "platform/gdi/dc/dc.h"

// A dotted one-pixel rectangle outline: kind 0 light grey 0xC0C0C0, 1 black,
// 2 inverting the pixels (R2_NOT), any other value the colour itself. The
// gaps between the dots are left alone.
void DrawDottedRect(CDC* pDC, const RECT& rc, int nKind);

// A dotted one-pixel outline in R2_XORPEN from (x1, y1) clockwise back to
// it; drawing it again with the same corners erases it.
void DrawDottedXorRect(int x1, int y1, int x2, int y2, CDC* pDC);
// A one-pixel line or rectangle outline in the pen style, coloured a XOR b,
// drawn with R2_XORPEN over a transparent background.
void DrawXorLine(CDC* pDC, POINT p1, POINT p2, COLORREF a, COLORREF b, int nPenStyle);
void DrawXorRect(CDC* pDC, const RECT& rc, COLORREF a, COLORREF b, int nPenStyle);

// A one-pixel frame: type 1 raised (top and left in the button highlight
// colour, bottom and right in the button shadow colour), 2 sunken (the
// reverse), other types all four sides in the colour. A colour equal to the
// highlight draws light grey and black sides; one equal to the shadow draws
// black for the shadow.
void Draw3dFrame(CDC* pDC, const RECT& rc, int nType, COLORREF color);
// Fills the rectangle with the pressed-button pattern (bitmap resource 364)
// in the DC's text and background colours.
void FillRectWithPattern(CDC* pDC, const RECT& rc);

// One colour of a bitmap resource and the colour that replaces it.
struct COLORMAP
{
    COLORREF from;
    COLORREF to;
};
// A bitmap resource as a device-dependent bitmap; a two-colour resource
// becomes a monochrome bitmap. NULL for an unknown number.
HBITMAP LoadBitmapResource(UINT nId);
// A colour bitmap of the resource with the map's colours replaced, attached
// to the bitmap object; FALSE for an unknown number.
BOOL LoadMappedBitmap(CBitmap& bitmap, UINT nId, UINT nFlags, const COLORMAP* pMap, int nCount);
// The resource with black, dark grey, light grey and white replaced by the
// system's button text, shadow, face and highlight colours.
BOOL LoadSysColorBitmap(CBitmap& bitmap, UINT nId);

// Draws the bitmap at (x, y) letting the background show through the pixels
// of the key colour; inverted, draws only the key-coloured pixels. Raster
// operations over five memory DCs, no per-pixel loop; the bitmap is left as
// it was. FALSE when a DC or bitmap cannot be made.
BOOL DrawTransparentBitmap(CDC* pDC, HBITMAP hBitmap, int x, int y, COLORREF crKey, BOOL bInverted);
// New bitmaps of the source's size, filled with the background colour:
// with the source drawn over it transparently (key colour), or with only the
// source's key-coloured pixels. The source is deleted when asked, also on
// failure; NULL on failure.
HBITMAP ReplaceTransparentColor(HBITMAP hBitmap, COLORREF crKey, COLORREF crBackground,
                                BOOL bDeleteSource);
HBITMAP ExtractColorMask(HBITMAP hBitmap, COLORREF crKey, COLORREF crBackground,
                         BOOL bDeleteSource);
// The embossed "disabled" look of a toolbar image whose background is a and
// whose transparent colour is b: the shape in the button highlight colour
// one pixel down and right, under it in the button shadow colour, on the
// button face colour. NULL on failure.
HBITMAP MakeDisabledBitmap(HBITMAP hBitmap, COLORREF a, COLORREF b, BOOL bDeleteSource);
// A new bitmap of the part inside the rectangle; NULL for a rectangle that
// starts at a negative coordinate, is empty or reaches beyond the bitmap.
HBITMAP CopyBitmapRect(HBITMAP hBitmap, const RECT& rc, BOOL bDeleteSource);

// Copies the map mode and the viewport and window origins and extents.
void CopyDCMapping(CDC* pTarget, const CDC* pSource);
// Plays a recorded 100 x 100 rectangle (recorded once, kept for the life of
// the program) into (0, 0, 100, 100) of the DC, its state saved and
// restored; the play result, FALSE when nothing could be recorded.
BOOL TestPlayEnhMetaFile(CDC* pDC);
