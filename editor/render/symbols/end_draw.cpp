/*
 * Draws a connector's end symbol by running its fill list and then its outline list, so the
 * outline lies over the fill. Both entry points check the arguments, map a local copy of the
 * symbol onto the end and walk the lists of that copy, handing each primitive to the shared
 * drawers of symbol_draw. The GDI version works through pen, brush, fill mode and raster operation
 * of the DC and puts them back at the end; the GDI+ version restores the smoothing mode.
 */
#include "editor/render/symbols/end_draw.h"

#include "editor/model/symbols/end_symbol.h"
#include "editor/model/symbols/symbol_hit.h"
#include "editor/render/symbols/symbol_draw.h"

namespace
{
// One of the two lists is enough; a pass whose list is missing ends in WalkList without drawing.
bool CanDraw(const CEndDrawArgs& a)
{
    return a.pSymbol && a.nSize > 0 && (a.pSymbol->GetFill() || a.pSymbol->GetOutline());
}

// The working copy placed on the end: the square of twice the size around
// the end point, the box centre on the end point, the symbol's back turned
// toward the direction point.
void PlaceOnEnd(const CEndDrawArgs& a, CEndSymbol& sym)
{
    sym = *a.pSymbol;
    // With the end point (100, 50) and size 6 this is 94, 44, 106, 56, a square of side 12.
    const RECT square = {a.ptEnd.x - a.nSize, a.ptEnd.y - a.nSize, a.ptEnd.x + a.nSize,
                         a.ptEnd.y + a.nSize};
    sym.Transform(square, a.ptEnd, a.ptDirection);
}

// The list must belong to the same sym, since its end is worked out from that object's code. fn
// has to move the cursor past the operands, or the next round would read an operand as an
// operation.
template <class Fn> void WalkList(const CEndSymbol& sym, const BYTE* pList, BYTE endOp, Fn fn)
{
    if (!pList) return;
    const BYTE* pEnd = sym.GetCode() + sym.GetCodeLength();
    const BYTE* p = pList;
    BYTE op;
    while (NextSymbolPrimitive(p, pEnd, endOp, op))
        fn(op, p);
}
} // namespace

void DrawEndSymbol(const CEndDrawArgs& a)
{
    if (!a.pDC || !CanDraw(a)) return;
    CEndSymbol sym;
    PlaceOnEnd(a, sym);
    CDC* pDC = a.pDC;

    CBrush fill(a.crFill);
    CPen border;
    // These go back into the DC before fill and border are destroyed, because GDI does not delete
    // an object that is still selected.
    const HGDIOBJ hOldPen = pDC->GetCurrentObject(OBJ_PEN);
    const HGDIOBJ hOldBrush = pDC->GetCurrentObject(OBJ_BRUSH);
    pDC->SelectObject(&fill);
    // Keeps the fill pass free of borders, and makes the ellipse drawer grow its shape by a pixel.
    pDC->SelectStockObject(NULL_PEN);
    const int oldFillMode = pDC->GetPolyFillMode();
    const int oldRop = pDC->GetROP2();

    if (a.nMode == ENDDRAW_FILL || a.nMode == ENDDRAW_FILL_OUTLINE)
    {
        pDC->SetPolyFillMode(WINDING);
        WalkList(sym, sym.GetFill(), SOP_ENDFILL,
                 [&](BYTE op, const BYTE*& p)
                 { DrawSymbolPrimitive(op, p, pDC, PS_SOLID, a.crBorder, 0, FALSE); });
    }
    if (a.nMode != ENDDRAW_FILL)
    {
        // With width 0 or a failed creation the null pen stays selected and the outline is
        // invisible.
        if (a.nBorderWidth > 0 && border.CreatePen(PS_SOLID, a.nBorderWidth, a.crBorder))
            pDC->SelectObject(&border);
        pDC->SelectStockObject(HOLLOW_BRUSH);
        // Without an inverting raster operation the outline is left out
        // rather than drawn as a mark that cannot be erased.
        const bool drawOutline = a.nMode != ENDDRAW_INVERT || pDC->SetROP2(R2_NOT) != 0;
        if (drawOutline)
            WalkList(
                sym, sym.GetOutline(), SOP_ENDOUTLINE,
                [&](BYTE op, const BYTE*& p)
                { DrawSymbolPrimitive(op, p, pDC, PS_SOLID, a.crBorder, a.nBorderWidth, FALSE); });
    }

    pDC->SetROP2(oldRop);
    pDC->SetPolyFillMode(oldFillMode);
    pDC->SelectObject(hOldPen);
    pDC->SelectObject(hOldBrush);
}

void DrawEndSymbolGdip(const CEndDrawArgs& a)
{
    if (!a.pGraphics || !CanDraw(a)) return;
    CEndSymbol sym;
    PlaceOnEnd(a, sym);
    Gdiplus::Graphics* g = a.pGraphics;
    const Gdiplus::SmoothingMode oldSmoothing = g->GetSmoothingMode();
    g->SetSmoothingMode(a.bAntiAlias ? Gdiplus::SmoothingModeAntiAlias
                                     : Gdiplus::SmoothingModeHighSpeed);
    if (a.nMode == ENDDRAW_FILL || a.nMode == ENDDRAW_FILL_OUTLINE)
    {
        Gdiplus::SolidBrush brush(
            Gdiplus::Color(GetRValue(a.crFill), GetGValue(a.crFill), GetBValue(a.crFill)));
        WalkList(sym, sym.GetFill(), SOP_ENDFILL,
                 [&](BYTE op, const BYTE*& p)
                 { FillSymbolPrimitivePlus(op, p, g, &brush, FALSE); });
    }
    // Width 0 is kept out because GDI+ would still draw such a pen one pixel wide.
    if (a.nMode != ENDDRAW_FILL && a.nBorderWidth > 0)
    {
        Gdiplus::Pen pen(
            Gdiplus::Color(GetRValue(a.crBorder), GetGValue(a.crBorder), GetBValue(a.crBorder)),
            (Gdiplus::REAL)a.nBorderWidth);
        WalkList(sym, sym.GetOutline(), SOP_ENDOUTLINE,
                 [&](BYTE op, const BYTE*& p) {
                     DrawSymbolPrimitivePlus(op, p, g, &pen, PS_SOLID, a.crBorder, a.nBorderWidth,
                                             FALSE);
                 });
    }
    g->SetSmoothingMode(oldSmoothing);
}
