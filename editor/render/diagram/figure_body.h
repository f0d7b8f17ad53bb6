// Painting a figure's body from a filled CFigDrawParams: the fill and the
// outline from the symbol's primitive lists (or the figure's own outline
// polygon), the shape emblem, the icon symbol (by a nested call with a copy
// of the record), the texts in the symbol's text boxes, a picture in place
// of the symbol and, on request, dotted frames of the text boxes.
// DrawFigureBody paints through GDI, RenderFigureGdip through GDI+. Also the
// corner-bracket and dotted-rectangle helpers of GDI+.
#pragma once

#include "editor/render/common/draw_context.h"
#include "editor/render/pictures/picture_draw.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/gdiplus/gdiplus.h"

// The GDI body drawing. pGraphics only picks GDI+ primitive drawing for
// single steps and the anti-alias mode; NULL in the plain GDI call.
void DrawFigureBody(Gdiplus::Graphics* pGraphics, CDC* pDC, const RECT& rc,
                    const CFigDrawParams* pParams);
// The same steps through GDI+ (no pixel alignment, no combined first
// primitive, gradient fills drawn).
void RenderFigureGdip(Gdiplus::Graphics* pGraphics, const RECT& rc, const CFigDrawParams* pParams);

// Corner brackets (DrawCornerBrackets) as GDI+ lines with the pen.
void DrawCornerBracketsGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                            int nDivisor);
// The GDI corner brackets in the inverting mode on the graphics object's
// device context.
void DrawCornerBracketsXorGdip(Gdiplus::Graphics* pGraphics, const RECT& rc, int nDivisor);

// The dotted rectangle (kind 0 light grey, 1 black, 2 inverting) on the
// graphics object's device context.
void DrawDottedRectGdip(Gdiplus::Graphics* pGraphics, const RECT& rc, int nKind);

// The device context of a graphics object for GDI calls between GDI+ calls,
// handed back when it goes. A context without a mapping of its own (a
// bitmap's) takes the graphics object's scale and offset as its mapping, so
// that both take the same logical coordinates.
class CGraphicsDC
{
public:
    explicit CGraphicsDC(Gdiplus::Graphics* pGraphics);
    ~CGraphicsDC();
    CGraphicsDC(const CGraphicsDC&) = delete;
    CGraphicsDC& operator=(const CGraphicsDC&) = delete;
    CDC* Get() const { return m_pDC; }

private:
    Gdiplus::Graphics* m_pGraphics;
    HDC m_hDC = nullptr;
    CDC* m_pDC = nullptr;
    int m_nSaved = 0;
};

// Sets the graphics object's transform to the DC's mapping (window and
// viewport origins and extents), so that it draws in the DC's logical units.
void SetGraphicsToDCMapping(Gdiplus::Graphics* pGraphics, const CDC* pDC);
