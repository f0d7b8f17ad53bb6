// Drawing an end symbol (arrow head, ball, diamond ...) at a connector end:
// a working copy of the symbol is mapped onto the square of twice the end
// size centred on the end point, turned toward the line, and its Fill and
// Outline primitives are drawn in one of four modes. The inverting mode
// draws only the outline with a pen that inverts the pixels under it, so
// drawing the same end twice erases it (drag feedback).
#pragma once

#include "platform/gdi/dc/dc.h"

namespace Gdiplus
{
class Graphics;
}
class CEndSymbol;

enum : int
{
    ENDDRAW_OUTLINE = 0,
    ENDDRAW_FILL = 1,
    ENDDRAW_INVERT = 2,
    ENDDRAW_FILL_OUTLINE = 3,
};

struct CEndDrawArgs
{
    CDC* pDC = nullptr;
    Gdiplus::Graphics* pGraphics = nullptr;
    const CEndSymbol* pSymbol = nullptr;
    POINT ptEnd = {0, 0};
    // The neighbour point on the line: the symbol turns to the direction
    // from it to the end point.
    POINT ptDirection = {0, 0};
    int nSize = 0;
    int nBorderWidth = 1;
    COLORREF crBorder = 0;
    COLORREF crFill = 0;
    int nMode = ENDDRAW_FILL_OUTLINE;
    BOOL bAntiAlias = FALSE;
};

// Nothing without a DC, a symbol, primitives or a size above 0. The DC's
// pen, brush, raster operation and fill mode are put back.
void DrawEndSymbol(const CEndDrawArgs& args);
// The same through GDI+; the inverting mode draws a plain outline there.
void DrawEndSymbolGdip(const CEndDrawArgs& args);
