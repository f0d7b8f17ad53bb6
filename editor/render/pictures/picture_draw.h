// Drawing a picture block (1 DIB, 2 placeable WMF, 3 EMF, 9 ARGB pixels)
// into a rectangle, through GDI (DrawGraphic) or GDI+ (DrawGraphicGdip):
// raster pictures with key-colour transparency, a tint and smooth scaling,
// metafiles played (tinted toward a colour) directly or through a bitmap of
// twice the size. Whatever cannot be drawn shows as a crossed box: the
// rectangle and its diagonals in black, and the call answers 0.
#pragma once

#include "platform/base/global_memory.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

// Option bits of the picture drawing (the drawing context's quality byte).
enum : BYTE
{
    PICTURE_SMOOTH = 1,     // raster pictures scaled smoothly
    PICTURE_EMF_BITMAP = 2, // metafiles drawn through a bitmap of twice the size
};

// The no-colour value: no tint, no background.
constexpr COLORREF kPictureNoColor = 0x030201;

// The picture in the rectangle (logical units of the DC). bTransparent and
// crTransp leave the raster picture's pixels of that colour out; crTint
// (not kPictureNoColor) tints ARGB pictures and metafiles. Nonzero when
// drawn; otherwise the crossed box is drawn and 0 returned.
int DrawGraphic(CDC* pDC, int nType, DWORD hPicture, const RECT& rc, BOOL bTransparent,
                COLORREF crTransp, COLORREF crTint, BYTE nOptions);
// The same through GDI+ in the graphics object's world units; crBack (not
// kPictureNoColor) tints toward the background colour.
int DrawGraphicGdip(Gdiplus::Graphics* pGraphics, int nType, DWORD hPicture, const RECT& rc,
                    BOOL bTransparent, COLORREF crTransp, COLORREF crBack, BYTE nOptions);

// The rectangle and both diagonals, 1-pixel black pen, no fill.
void DrawCrossedBox(CDC* pDC, const RECT& rc);
void DrawCrossedBoxGdip(Gdiplus::Graphics* pGraphics, const RECT& rc);
void DrawCrossedBoxGdipWithPen(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc);

// Draws the image into the rectangle (page unit pixels): with key
// transparency the key colour's pixels are left out, with a real tint
// colour the picture is tinted; both on a 32-bit ARGB copy. Smooth: high
// quality bicubic, else low quality. The graphics object's state is kept.
BOOL DrawImageWithOptions(Gdiplus::Graphics* pGraphics, Gdiplus::Image* pImage, const RECT& rc,
                          BOOL bTint, COLORREF crTint, BOOL bKeyTransparent, COLORREF crKey,
                          BOOL bSmooth);

// The single steps of DrawGraphic (FALSE when not drawn).
BOOL DrawDibPicture(CDC* pDC, HGLOBAL hDib, const RECT& rc, BOOL bTransparent, COLORREF crTransp,
                    BOOL bSmooth);
BOOL DrawArgbPicture(CDC* pDC, HGLOBAL hPicture, const RECT& rc, BOOL bTransparent,
                     COLORREF crTransp, COLORREF crTint, BOOL bSmooth);
// Plays the EMF block, the DC's state kept; a failed playing is logged.
BOOL PlayEmfInRect(CDC* pDC, HGLOBAL hEmf, const RECT& rc, COLORREF crTint);
// Plays the EMF into a transparent bitmap of twice the rectangle's size,
// then draws that into the rectangle.
BOOL PlayEmfAntialiased(CDC* pDC, HGLOBAL hEmf, const RECT& rc, COLORREF crTint);

// The single steps of DrawGraphicGdip (FALSE when not drawn).
BOOL DrawDibGdip(Gdiplus::Graphics* pGraphics, HGLOBAL hDib, const RECT& rc, BOOL bTransparent,
                 COLORREF crTransp, COLORREF crBack, BOOL bSmooth);
BOOL DrawArgbImageGdip(Gdiplus::Graphics* pGraphics, HGLOBAL hPicture, const RECT& rc,
                       BOOL bTransparent, COLORREF crTransp, COLORREF crBack, BOOL bSmooth);
BOOL DrawEmfGdip(Gdiplus::Graphics* pGraphics, HGLOBAL hEmf, const RECT& rc, COLORREF crBack);
BOOL PlayEmfGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Metafile* pMetafile, const RECT& rc,
                 COLORREF crBack);
BOOL DrawEmfViaBitmapGdip(Gdiplus::Graphics* pGraphics, HGLOBAL hEmf, const RECT& rc,
                          COLORREF crBack);
