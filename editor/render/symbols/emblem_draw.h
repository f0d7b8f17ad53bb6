// Drawing shape emblems (the fork, star, stick figure, component and
// artifact icons... of shape_emblem.h) with GDI or GDI+. Each emblem is
// described once as strokes in its rectangle and played on either target,
// so the screen, metafiles and pictures show the same lines. GDI draws with
// the DC's selected pen and brush (the figure drawing selects the border
// pen and the hollow brush); GDI+ with the given pen.
#pragma once

#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

class CFigureSymbol;

// Places and draws the symbol's emblem in the figure rectangle (nothing
// without a DC or symbol, or when the kind has none); with a graphics
// object through GDI+. A bracketed symbol drawn with minimum size 0 shows
// the emblem grown by its own width to the left and its height downward.
void DrawShapeEmblem(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, CDC* pDC,
                     const RECT& rcFigure, const CFigureSymbol* pSym, int nMinMargin, int nMinSize);
void DrawShapeEmblemGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rcFigure,
                         const CFigureSymbol* pSym, int nMinMargin, int nMinSize);

// One emblem of the given type in its rectangle; types 0-4 and 6-12.
void DrawEmblemLines(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, CDC* pDC, const RECT& rc,
                     int type);
void DrawEmblemLinesGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                         int type);

// A box with half-round ends of the given radius (limited to half the
// smaller side; 0 draws a plain rectangle).
void DrawRoundedBox(CDC* pDC, const RECT& rc, int radius);
void DrawRoundedBoxGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                        int radius);
