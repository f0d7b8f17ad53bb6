// Drawing the primitives of a mapped figure or end symbol: one primitive at
// a time, read at a cursor that each call moves past the primitive's
// operands (also when it draws nothing). The GDI drawer outlines and fills
// with the DC's current pen and brush; the GDI+ drawers outline with a pen
// or fill with a brush. Rectangles take in their right and bottom edge the
// way the platform's shapes leave them out, and round-rectangle corners are
// always circles of the smaller corner size. Also the GDI+ shapes that have
// no direct call: round-rectangle paths and arcs, chords and pies given by
// their start and end points the way GDI takes them.
#pragma once

#include "editor/model/symbols/symbol_code.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

// GDI: nothing drawn with bSkip or pen style 5. A patterned style (not 0)
// draws Rect, Polyline and Line primitives through DrawStyledPolyline with
// the colour and width.
void DrawSymbolPrimitive(BYTE op, const BYTE*& p, CDC* pDC, int nPenStyle, COLORREF cr, int nWidth,
                         BOOL bSkip);
// GDI+ outline with the pen (a patterned style draws Rect, Polyline and
// Line primitives with a pen of the colour and width instead).
// With pOnly (as for FillSymbolPrimitivePlus) a primitive whose stroke
// cannot reach it is not drawn.
void DrawSymbolPrimitivePlus(BYTE op, const BYTE*& p, Gdiplus::Graphics* pGraphics,
                             Gdiplus::Pen* pPen, int nPenStyle, COLORREF cr, int nWidth, BOOL bSkip,
                             const RECT* pOnly = nullptr);
// GDI+ fill of a closed primitive; only advances without graphics or brush.
// With pOnly (a band of a banded render in the graphics object's world
// units, with room for rounding) a primitive whose rectangle misses it is
// not filled either: its fill touches none of the band's pixels.
void FillSymbolPrimitivePlus(BYTE op, const BYTE*& p, Gdiplus::Graphics* pGraphics,
                             Gdiplus::Brush* pBrush, BOOL bSkip, const RECT* pOnly = nullptr);

Gdiplus::Status DrawRoundRectPath(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, int x, int y,
                                  int w, int h, int ew, int eh);
Gdiplus::Status FillRoundRectPath(Gdiplus::Graphics* pGraphics, Gdiplus::Brush* pBrush, int x,
                                  int y, int w, int h, int ew, int eh);
// GDI's counter-clockwise arc from the start point to the end point as
// GDI+'s clockwise one from the end point: its start angle and sweep, both
// in degrees clockwise from the x axis.
void GetArcAngles(const RECT& rc, POINT ptStart, POINT ptEnd, float& fStart, float& fSweep);
// These answer InvalidParameter (2) for missing arguments.
Gdiplus::Status DrawArcGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                            POINT ptStart, POINT ptEnd);
Gdiplus::Status DrawPieGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                            POINT ptStart, POINT ptEnd);
Gdiplus::Status FillPieGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Brush* pBrush, const RECT& rc,
                            POINT ptStart, POINT ptEnd);
