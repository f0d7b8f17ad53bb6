// Small samples of figure, label and connector styles and of end symbols,
// drawn into a rectangle of a device context for pickers, galleries, the
// style bar and style lists, with the ordinary figure and connector drawing
// in a mapping that fits the style's model size into the rectangle.
#pragma once

#include "platform/gdi/dc/dc.h"
#include "editor/resources/bitmap_resources.h"
#include "platform/gdi/gdiplus/gdiplus.h"

class CZarnDoc;
class CFigStyle;
class CConStyle;
class CEndSymbol;
struct CFigAttribs;
struct CConAttribs;

// Every option of the core figure sample after the rectangle.
struct CFigSampleArgs
{
    const char* pszText = nullptr;
    const char* pszInits = nullptr;
    int nMaxFontHeight = 0; // 0: the font as it is
    int nModelWidth = 0;    // below 1: the rectangle's size in model units
    int nModelHeight = 0;
    BOOL bLimitAspect = FALSE;
    BOOL bLabelMode = FALSE;
    BOOL bTextOnly = FALSE;
    BOOL bShowTextBoxes = FALSE;
    int nActiveTextBox = -1;
    int nOutline = 0;
    const POINT* pOutline = nullptr; // in the rectangle's device pixels
    BOOL bOutlineOnly = FALSE;
    BOOL bShadow = FALSE;
};

void DrawFigStyleSample(CDC* pDC, const CFigAttribs& attribs, CZarnDoc* pDoc, const RECT& rc,
                        const CFigSampleArgs& args);
void DrawFigStyleSampleGdip(Gdiplus::Graphics* pGraphics, const CFigAttribs& attribs,
                            CZarnDoc* pDoc, const RECT& rc, const CFigSampleArgs& args);

// A figure style at its display scale with its own outline.
void DrawFigStyleSampleInRect(const CFigStyle& style, CDC* pDC, CZarnDoc* pDoc, const RECT& rc,
                              BOOL bLimitAspect, BOOL bOutlineOnly, BOOL bShadow);
void DrawFigStyleSampleInRectGdip(const CFigStyle& style, Gdiplus::Graphics* pGraphics,
                                  CZarnDoc* pDoc, const RECT& rc, BOOL bLimitAspect,
                                  BOOL bOutlineOnly, BOOL bShadow);
// Style index n of the document's figure-style table.
void DrawFigStyleIcon(CDC* pDC, int nStyle, CZarnDoc* pDoc, const RECT& rc, BOOL bLimitAspect,
                      BOOL bOutlineOnly, BOOL bShadow);

// A label style's sample text in its font, never above 30 model units high.
constexpr int kLabelSampleMaxFontHeight = 30;
void DrawLabelStyleSample(CDC* pDC, const RECT& rc, int nStyle, CZarnDoc* pDoc, BOOL bInColor);

void DrawConStyleSample(CDC* pDC, int nStyle, CZarnDoc* pDoc, const RECT& rc, BOOL bButtonLook,
                        BOOL bSystemFace, BOOL bNoPairing);
void DrawConnectorSampleLine(CDC* pDC, const CConAttribs& attribs, CZarnDoc* pDoc, const RECT& rc,
                             BOOL bOutlineOnly1, BOOL bOutlineOnly2, int nAngle,
                             BOOL bSuppressEnds);
// Colour mode 0: white ends on dark; 1: black ends on white.
void DrawConnectorSampleGdip(const RECT& rc, const CConStyle& style, CZarnDoc* pDoc,
                             Gdiplus::Graphics* pGraphics, Gdiplus::Brush* pBrush, int nColorMode);
void DrawConnectorSamplePath(Gdiplus::Graphics* pGraphics, const CConAttribs& attribs,
                             CZarnDoc* pDoc, POINT ptStart, POINT ptEnd, BOOL bOutlineOnly1,
                             BOOL bOutlineOnly2);

// An end symbol at the end of a short line across the rectangle's middle;
// returns the end symbol's size in pixels (0 when nothing was drawn).
int DrawEndSymbolInRect(Gdiplus::Graphics* pGraphics, CDC* pDC, const RECT& rc, BOOL bPointRight,
                        const CEndSymbol* pSymbol, BOOL bOutlineOnly, BOOL bAntiAlias);

// Fixed images cut out of the program's bitmap strips.
constexpr UINT IDB_CON_CURVES = IDB_CONNECTOR_CURVES;
constexpr int kConCurveImageWidth = 45;
constexpr int kConCurveImageHeight = 20;
BOOL DrawIconBitmap(CDC* pDC, const RECT& rc, HBITMAP hBitmap, BOOL bMapped);
BOOL DrawStripImage(CDC* pDC, const RECT& rc, HBITMAP hStrip, SIZE sizeImage, int nIndex,
                    BOOL bMapped);
BOOL DrawBitmapStripImage(CDC* pDC, const RECT& rc, UINT nBitmapId, SIZE sizeImage, int nIndex,
                          BOOL bMapped);
// Image 0 straight, 1 rounded (bit 16), 2 curved (bit 2), 3 smoothed (bit 8).
int ConCurveImageIndex(DWORD dwBehaviorLow);
BOOL DrawConCurveIcon(CDC* pDC, const RECT& rc, DWORD dwBehaviorLow, DWORD dwBehaviorHigh,
                      BOOL bMapped);
// A command's picture from the toolbar strip by its image index (-1: none).
BOOL DrawCommandImage(CDC* pDC, const RECT& rc, int nImageIndex, BOOL bGrey);

// The picture placeholder: a rectangle with both diagonals in a one-pixel
// black pen over nothing.
void DrawCrossedBoxBlack(CDC* pDC, const RECT& rc);

// A figure style's preview: with display quality on, the cache allowed and
// a picture in the style, an image with alpha made from two renderings (on
// white and on black) is kept in the style's picture cache and reused at
// the same size; otherwise the sample is drawn directly.
void DrawFigStylePreview(CFigStyle& style, CZarnDoc* pDoc, CDC* pTarget, const RECT& rc,
                         BOOL bCacheAllowed, int nCacheKey);
