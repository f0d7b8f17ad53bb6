/*
 * Draws, fills or skips one primitive of a symbol's code at a time, on GDI or GDI+. Small readers
 * decode the operands at the cursor without moving it; the switch on the operation then picks the
 * platform call, and SkipSymbolPrimitive at the end of each drawer moves the cursor on. The GDI+
 * drawers can first compare the primitive's bounds with a band and leave out what lies clear of
 * it. Arcs, chords and pies given by two points pass through GetArcAngles, which turns them into
 * the start angle and sweep GDI+ expects.
 */
#include "editor/render/symbols/symbol_draw.h"

#include "editor/geometry/float_geometry.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/symbols/symbol_hit.h"
#include "editor/render/common/styled_line.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double kDegreesPerRadian = 180.0 / kPi;

// The rectangle of a primitive with its right and bottom edge taken in.
RECT InclusiveRect(const BYTE* p)
{
    RECT rc;
    ReadPrimitiveRect(p, rc, true);
    return rc;
}

// A stored point takes 16 bytes, so the second point of a line is at p + 16. After the 32 bytes of
// a rectangle, further points follow at p + 32 and p + 48.
POINT ReadPoint(const BYTE* p)
{
    POINT pt;
    ReadCode<CFloatPoint>(p).ToPoint(pt);
    return pt;
}

// The round-rectangle corner as a circle: the smaller of the two sizes.
int CircularCorner(const BYTE* p)
{
    // The corner size follows the rectangle; a stored 12 by 8 gives 8, used for both width and
    // height of the corner ellipse.
    const POINT c = ReadPoint(p + 32);
    return std::min(c.x, c.y);
}

// The code holds the centre and then the radius. The added 1 makes up for the right and bottom
// edge that GDI's Ellipse leaves out: centre (50, 50) with radius 10 gives 40, 40, 61, 61, which
// reaches pixel 60.
RECT CircleRect(const BYTE* p)
{
    const CFloatPoint c = ReadCode<CFloatPoint>(p);
    const float r = ReadCode<CFloatLength>(p + 16).m_fValue;
    CFloatRect f(c.m_fX - r, c.m_fY - r, c.m_fX + r + 1.0f, c.m_fY + r + 1.0f);
    RECT rc;
    f.ToRect(rc);
    return rc;
}

// The first point is repeated at the end so that an open polyline through the five points draws
// all four sides.
void ClosedRectPoints(const RECT& rc, POINT (&pts)[5])
{
    pts[0] = {rc.left, rc.top};
    pts[1] = {rc.right, rc.top};
    pts[2] = {rc.right, rc.bottom};
    pts[3] = {rc.left, rc.bottom};
    pts[4] = pts[0];
}

// Whether a band (nullptr: none) misses the primitive's rectangle grown by
// nGrow on every side; false for a primitive of no known rectangle.
bool MissesBand(BYTE op, const BYTE* p, const RECT* pBand, int nGrow)
{
    // False means "draw it", so a missing band, an unknown operation or a list without points
    // leads to drawing rather than to a lost primitive.
    if (!pBand) return false;
    RECT rc;
    switch (op)
    {
    case SOP_RECT:
    case SOP_ELLIPSE:
    case SOP_ROUNDRECT:
    case SOP_ARC:
    case SOP_CHORD:
    case SOP_PIE:
        rc = InclusiveRect(p);
        break;
    case SOP_CIRCLE:
        rc = CircleRect(p);
        break;
    case SOP_LINE:
    case SOP_POLYLINE:
    case SOP_POLYGON:
    {
        int n = 2;
        std::vector<POINT> buffer;
        const POINT line[2] = {ReadPoint(p), ReadPoint(p + 16)};
        const POINT* pts = op == SOP_LINE ? line : ReadPrimitivePoints(p, n, buffer);
        if (!pts || n < 1) return false;
        // The box starts at the first point, not at zero, so that the origin does not widen it.
        rc = {pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        for (int i = 1; i < n; ++i)
        {
            rc.left = std::min(rc.left, pts[i].x);
            rc.right = std::max(rc.right, pts[i].x);
            rc.top = std::min(rc.top, pts[i].y);
            rc.bottom = std::max(rc.bottom, pts[i].y);
        }
        break;
    }
    default:
        return false;
    }
    // Min and max allow for rectangles stored with swapped edges. The comparisons are strict, so
    // touching counts as a hit: with nGrow 6 and a band starting at 100, a right edge at 93 misses
    // (99 < 100) and one at 94 does not.
    return std::max(rc.left, rc.right) + nGrow < pBand->left ||
           pBand->right < std::min(rc.left, rc.right) - nGrow ||
           std::max(rc.top, rc.bottom) + nGrow < pBand->top ||
           pBand->bottom < std::min(rc.top, rc.bottom) - nGrow;
}

// A fill without outline covers one device pixel less on the right and
// bottom than an outlined ellipse; grow it so both cover the same area.
void EllipseWithFillAdjustment(CDC* pDC, RECT rc)
{
    // The rectangle is a copy, so growing it does not reach the caller. Growth depends on what is
    // selected in the DC at this moment, so the caller must select its pen and brush before
    // drawing.
    CBrush* pBrush = pDC->GetCurrentBrush();
    CPen* pPen = pDC->GetCurrentPen();
    const bool filled = pBrush && pBrush->GetSafeHandle() != GetStockObject(NULL_BRUSH);
    const bool noPen = !pPen || pPen->GetSafeHandle() == GetStockObject(NULL_PEN);
    if (filled && noPen)
    {
        // Two device points one pixel apart are mapped to logical units, and their distance is the
        // size of a pixel: at two units per pixel a right edge of 61 becomes 63. The absolute
        // value serves flipped axes, and the minimum of 1 keeps the growth when a pixel is smaller
        // than a unit and the distance rounds to 0.
        POINT px[2] = {{0, 0}, {1, 1}};
        pDC->DPtoLP(px, 2);
        rc.right += std::max(1, (int)std::abs(px[1].x - px[0].x));
        rc.bottom += std::max(1, (int)std::abs(px[1].y - px[0].y));
    }
    pDC->Ellipse(&rc);
}

std::vector<Gdiplus::Point> ToGdipPoints(const POINT* pts, int n)
{
    std::vector<Gdiplus::Point> out(n);
    for (int i = 0; i < n; ++i)
        out[i] = Gdiplus::Point(pts[i].x, pts[i].y);
    return out;
}

// ew and eh are the full width and height of the corner ellipse, not its radii. The figure runs
// clockwise from the top edge, and GDI+ joins consecutive pieces with a straight line where they
// do not meet. With x 0, w 100 and ew 20 the top line ends at 80, the corner arc begins at 90, and
// the joining line covers the stretch between. The order of the pieces therefore matters.
void AddRoundRectFigure(Gdiplus::GraphicsPath& path, int x, int y, int w, int h, int ew, int eh)
{
    path.AddLine(x + ew / 2, y, x + w - ew, y);
    path.AddArc(x + w - ew, y, ew, eh, 270.0f, 90.0f);
    path.AddLine(x + w, y + eh / 2, x + w, y + h - eh);
    path.AddArc(x + w - ew, y + h - eh, ew, eh, 0.0f, 90.0f);
    path.AddLine(x + w - ew, y + h, x + ew / 2, y + h);
    path.AddArc(x, y + h - eh, ew, eh, 90.0f, 90.0f);
    path.AddLine(x, y + h - eh, x, y + eh / 2);
    path.AddArc(x, y, ew, eh, 180.0f, 90.0f);
    path.CloseFigure();
}

// The clockwise angle from the x axis of a point seen from the integer
// centre of a rectangle, in 0..360.
float AngleFromCentre(const RECT& rc, POINT pt)
{
    int cx, cy;
    GetRectCenterXY(rc, cx, cy);
    // The subtraction moves the zero direction by a quarter turn to the x axis. A result below
    // zero is wrapped: 30 - 90 = -60 becomes 300.
    double deg = CalcSegmentAngle(cx, cy, pt.x, pt.y) * kDegreesPerRadian - 90.0;
    if (deg < 0) deg += 360.0;
    return (float)deg;
}
} // namespace

void DrawSymbolPrimitive(BYTE op, const BYTE*& p, CDC* pDC, int nPenStyle, COLORREF cr, int nWidth,
                         BOOL bSkip)
{
    // A primitive that is not drawn still falls through to the skip at the end. The cases leave by
    // break for the same reason: a return here would leave the cursor on the operands and derail
    // the caller's walk.
    if (!bSkip && pDC && nPenStyle != kPenStyleNull)
    {
        const bool styled = nPenStyle != PS_SOLID;
        switch (op)
        {
        case SOP_RECT:
        {
            const RECT rc = InclusiveRect(p);
            if (styled)
            {
                // The styled path strokes the four sides only; the DC's brush is not used for it,
                // unlike in Rectangle below.
                POINT pts[5];
                ClosedRectPoints(rc, pts);
                DrawStyledPolyline(nullptr, pDC, pts, 5, nPenStyle, cr, nWidth);
            }
            else
                pDC->Rectangle(&rc);
            break;
        }
        case SOP_POLYLINE:
        case SOP_POLYGON:
        {
            int n = 0;
            std::vector<POINT> buffer;
            const POINT* pts = ReadPrimitivePoints(p, n, buffer);
            // A polygon is tested before the style, so it takes the DC's pen and brush even when a
            // pattern is asked for.
            if (op == SOP_POLYGON)
                pDC->Polygon(pts, n);
            else if (styled)
                DrawStyledPolyline(nullptr, pDC, pts, n, nPenStyle, cr, nWidth);
            else
                pDC->Polyline(pts, n);
            break;
        }
        case SOP_ELLIPSE:
            EllipseWithFillAdjustment(pDC, InclusiveRect(p));
            break;
        case SOP_ROUNDRECT:
        {
            const RECT rc = InclusiveRect(p);
            const int c = CircularCorner(p);
            pDC->RoundRect(rc.left, rc.top, rc.right, rc.bottom, c, c);
            break;
        }
        case SOP_ARC:
        case SOP_CHORD:
        case SOP_PIE:
        {
            const RECT rc = InclusiveRect(p);
            // GDI uses these points as directions from the centre of the rectangle, so they need
            // not lie on the curve.
            const POINT a = ReadPoint(p + 32), b = ReadPoint(p + 48);
            if (op == SOP_ARC)
                pDC->Arc(&rc, a, b);
            else if (op == SOP_CHORD)
                pDC->Chord(&rc, a, b);
            else
                pDC->Pie(&rc, a, b);
            break;
        }
        case SOP_LINE:
        {
            const POINT pts[2] = {ReadPoint(p), ReadPoint(p + 16)};
            if (styled)
                DrawStyledPolyline(nullptr, pDC, pts, 2, nPenStyle, cr, nWidth);
            else
            {
                // This moves the DC's current position, and LineTo leaves out the last pixel of
                // the line.
                pDC->MoveTo(pts[0]);
                pDC->LineTo(pts[1]);
            }
            break;
        }
        case SOP_CIRCLE:
            EllipseWithFillAdjustment(pDC, CircleRect(p));
            break;
        default:
            break;
        }
    }
    SkipSymbolPrimitive(op, p);
}

void DrawSymbolPrimitivePlus(BYTE op, const BYTE*& p, Gdiplus::Graphics* pGraphics,
                             Gdiplus::Pen* pPen, int nPenStyle, COLORREF cr, int nWidth, BOOL bSkip,
                             const RECT* pOnly)
{
    // A stroke stands out of its line by half the pen's width, a mitred
    // corner by up to five widths (the miter limit of 10 half-widths).
    const int nReach = 5 * std::max({nWidth, 1, pPen ? (int)std::ceil(pPen->GetWidth()) : 1}) + 1;
    // For a width of 3 the reach is 5 * 3 + 1 = 16, so with a band starting at 100 a primitive
    // ending at 83 is left out and one ending at 84 is drawn. The test reads the operands at p and
    // must come before the skip.
    if (!bSkip && pGraphics && nPenStyle != kPenStyleNull && !MissesBand(op, p, pOnly, nReach))
    {
        const bool styled = nPenStyle != PS_SOLID;
        switch (op)
        {
        case SOP_RECT:
        {
            const RECT rc = InclusiveRect(p);
            if (styled)
            {
                POINT pts[5];
                ClosedRectPoints(rc, pts);
                // The styled calls get colour and width instead of pPen, so they work with a null
                // pen; the solid branches have to check it.
                DrawConnectorLineGdip(pGraphics, pts, 5, nPenStyle, cr, nWidth);
            }
            else if (pPen)
                pGraphics->DrawRectangle(pPen, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                                         (INT)(rc.bottom - rc.top));
            break;
        }
        case SOP_POLYLINE:
        case SOP_POLYGON:
        {
            int n = 0;
            std::vector<POINT> buffer;
            const POINT* pts = ReadPrimitivePoints(p, n, buffer);
            if (op == SOP_POLYLINE && styled)
            {
                DrawConnectorLineGdip(pGraphics, pts, n, nPenStyle, cr, nWidth);
                break;
            }
            // Leaves the switch and not the function, so that the cursor still advances.
            if (!pPen || n < 2) break;
            auto gp = ToGdipPoints(pts, n);
            // A polyline that returns to its first point is drawn as a polygon, which gives that
            // corner a proper join instead of two line ends. It takes at least four points, a
            // triangle and its repeated start; an out-and-back line such as (0,0), (10,0), (0,0)
            // stays open.
            const bool closed = n > 3 && pts[0].x == pts[n - 1].x && pts[0].y == pts[n - 1].y;
            if (op == SOP_POLYGON || closed)
                pGraphics->DrawPolygon(pPen, gp.data(), n);
            else
                pGraphics->DrawLines(pPen, gp.data(), n);
            break;
        }
        case SOP_ELLIPSE:
        case SOP_CIRCLE:
            if (pPen)
            {
                const RECT rc = op == SOP_ELLIPSE ? InclusiveRect(p) : CircleRect(p);
                pGraphics->DrawEllipse(pPen, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                                       (INT)(rc.bottom - rc.top));
            }
            break;
        case SOP_ROUNDRECT:
        {
            const RECT rc = InclusiveRect(p);
            const int c = CircularCorner(p);
            // No pen check is needed here, since the helper returns InvalidParameter for a null
            // pen; the arc and pie helpers do the same.
            DrawRoundRectPath(pGraphics, pPen, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, c, c);
            break;
        }
        case SOP_ARC:
        case SOP_PIE:
        {
            const RECT rc = InclusiveRect(p);
            const POINT a = ReadPoint(p + 32), b = ReadPoint(p + 48);
            if (op == SOP_ARC)
                DrawArcGdip(pGraphics, pPen, rc, a, b);
            else
                DrawPieGdip(pGraphics, pPen, rc, a, b);
            break;
        }
        case SOP_CHORD:
        {
            if (!pPen) break;
            const RECT rc = InclusiveRect(p);
            float start, sweep;
            GetArcAngles(rc, ReadPoint(p + 32), ReadPoint(p + 48), start, sweep);
            Gdiplus::GraphicsPath path;
            path.AddArc((INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                        (INT)(rc.bottom - rc.top), start, sweep);
            // Closing the figure adds the straight line between the two ends of the arc, which
            // makes it a chord.
            path.CloseFigure();
            pGraphics->DrawPath(pPen, &path);
            break;
        }
        case SOP_LINE:
        {
            const POINT pts[2] = {ReadPoint(p), ReadPoint(p + 16)};
            if (styled)
                DrawConnectorLineGdip(pGraphics, pts, 2, nPenStyle, cr, nWidth);
            else if (pPen)
                pGraphics->DrawLine(pPen, (INT)pts[0].x, (INT)pts[0].y, (INT)pts[1].x,
                                    (INT)pts[1].y);
            break;
        }
        default:
            break;
        }
    }
    SkipSymbolPrimitive(op, p);
}

void FillSymbolPrimitivePlus(BYTE op, const BYTE*& p, Gdiplus::Graphics* pGraphics,
                             Gdiplus::Brush* pBrush, BOOL bSkip, const RECT* pOnly)
{
    // A fill does not stand out of its outline as a stroke does, so a margin of 1 replaces the
    // pen-based reach.
    if (!bSkip && pGraphics && pBrush && !MissesBand(op, p, pOnly, 1))
    {
        switch (op)
        {
        case SOP_RECT:
        {
            const RECT rc = InclusiveRect(p);
            pGraphics->FillRectangle(pBrush, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                                     (INT)(rc.bottom - rc.top));
            break;
        }
        case SOP_POLYGON:
        {
            int n = 0;
            std::vector<POINT> buffer;
            const POINT* pts = ReadPrimitivePoints(p, n, buffer);
            auto gp = ToGdipPoints(pts, n);
            // Fewer than three points enclose no area. The winding mode is passed explicitly
            // because GDI+ fills in alternate mode by default, which would leave holes where a
            // polygon overlaps itself.
            if (n >= 3) pGraphics->FillPolygon(pBrush, gp.data(), n, Gdiplus::FillModeWinding);
            break;
        }
        case SOP_ELLIPSE:
        case SOP_CIRCLE:
        {
            const RECT rc = op == SOP_ELLIPSE ? InclusiveRect(p) : CircleRect(p);
            pGraphics->FillEllipse(pBrush, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                                   (INT)(rc.bottom - rc.top));
            break;
        }
        case SOP_ROUNDRECT:
        {
            const RECT rc = InclusiveRect(p);
            const int c = CircularCorner(p);
            FillRoundRectPath(pGraphics, pBrush, rc.left, rc.top, rc.right - rc.left,
                              rc.bottom - rc.top, c, c);
            break;
        }
        case SOP_ARC:
        case SOP_CHORD:
        case SOP_PIE:
            FillPieGdip(pGraphics, pBrush, InclusiveRect(p), ReadPoint(p + 32), ReadPoint(p + 48));
            break;
        // Lines and polylines end up here too: they have no area to fill and are just stepped
        // over.
        default:
            break;
        }
    }
    SkipSymbolPrimitive(op, p);
}

Gdiplus::Status DrawRoundRectPath(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, int x, int y,
                                  int w, int h, int ew, int eh)
{
    if (!pGraphics || !pPen) return Gdiplus::InvalidParameter;
    Gdiplus::GraphicsPath path;
    AddRoundRectFigure(path, x, y, w, h, ew, eh);
    return pGraphics->DrawPath(pPen, &path);
}

// Builds its path with the same helper as DrawRoundRectPath, so fill and outline follow the same
// contour for equal arguments.
Gdiplus::Status FillRoundRectPath(Gdiplus::Graphics* pGraphics, Gdiplus::Brush* pBrush, int x,
                                  int y, int w, int h, int ew, int eh)
{
    if (!pGraphics || !pBrush) return Gdiplus::InvalidParameter;
    Gdiplus::GraphicsPath path;
    AddRoundRectFigure(path, x, y, w, h, ew, eh);
    return pGraphics->FillPath(pBrush, &path);
}

void GetArcAngles(const RECT& rc, POINT ptStart, POINT ptEnd, float& fStart, float& fSweep)
{
    // The end point supplies the start angle because the direction is reversed. With the start
    // point straight above the centre (270) and the end point to its right (0), the result is
    // start 0 and sweep 270, through bottom and left. With the two points swapped it is start 270
    // and 0 - 270 + 360 = 90, the upper right quarter.
    fStart = AngleFromCentre(rc, ptEnd);
    float sweep = AngleFromCentre(rc, ptStart) - fStart;
    if (sweep < 0) sweep += 360.0f;
    if (sweep > 360.0f) sweep -= 360.0f;
    fSweep = sweep;
}

// Strokes the open curve alone; DrawPieGdip takes the same angles and adds the two lines to the
// centre.
Gdiplus::Status DrawArcGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                            POINT ptStart, POINT ptEnd)
{
    if (!pGraphics || !pPen) return Gdiplus::InvalidParameter;
    float start, sweep;
    GetArcAngles(rc, ptStart, ptEnd, start, sweep);
    return pGraphics->DrawArc(pPen, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                              (INT)(rc.bottom - rc.top), start, sweep);
}

Gdiplus::Status DrawPieGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                            POINT ptStart, POINT ptEnd)
{
    if (!pGraphics || !pPen) return Gdiplus::InvalidParameter;
    float start, sweep;
    GetArcAngles(rc, ptStart, ptEnd, start, sweep);
    return pGraphics->DrawPie(pPen, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                              (INT)(rc.bottom - rc.top), start, sweep);
}

Gdiplus::Status FillPieGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Brush* pBrush, const RECT& rc,
                            POINT ptStart, POINT ptEnd)
{
    if (!pGraphics || !pBrush) return Gdiplus::InvalidParameter;
    float start, sweep;
    GetArcAngles(rc, ptStart, ptEnd, start, sweep);
    // GDI+ takes width and height where the rectangle holds edges, hence the differences.
    return pGraphics->FillPie(pBrush, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left),
                              (INT)(rc.bottom - rc.top), start, sweep);
}
