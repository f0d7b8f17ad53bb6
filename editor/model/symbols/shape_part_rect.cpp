// The selectable part of a shape (its tab or name compartment) in a figure
// rectangle, read from the shape kind's parts.
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_parts.h"

#include <algorithm>
#include <initializer_list>

namespace
{
bool IsKindOf(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool Finish(const CFloatRect& r, RECT& out)
{
    if (!(r.m_fRight > r.m_fLeft) || !(r.m_fBottom > r.m_fTop)) return false;
    r.ToRect(out);
    return true;
}
} // namespace

bool CFigureSymbol::GetPartRect(const RECT& rcFigure, RECT& out) const
{
    const int kind = m_nShapeKind;
    const bool nameTab = kind == 124 || (kind >= 138 && kind <= 140);
    const bool packageTab = IsKindOf(kind, {7, 8, 9, 10, 72});
    const bool subsystemTab = IsKindOf(kind, {54, 55, 56, 57, 75, 76, 77, 78, 79});
    const bool rowBox = (kind >= 1 && kind <= 5) || kind == 73;
    if (!nameTab && !packageTab && !subsystemTab && !rowBox) return false;

    BYTE* outline = nullptr;
    MapToRect(rcFigure, nullptr, &outline, nullptr, nullptr);
    if (!outline) return false;
    CFloatRect frame;
    CFloatSegment lines[kMaxShapeSegments];
    const BYTE* pts = nullptr;
    if (nameTab)
    {
        // Frame, then the tab's Polyline from its right edge round to its
        // bottom edge.
        if (!GetShapeParts(kind, outline, nullptr, &frame, &pts, lines) || !pts) return false;
        const CFloatPoint p0 = GetShapePoint(pts, 0), p3 = GetShapePoint(pts, 3);
        return Finish(CFloatRect(frame.m_fLeft, frame.m_fTop, p0.m_fX, p3.m_fY), out);
    }
    if (packageTab)
    {
        // The outline Polyline starts with the tab: across its top, then down.
        if (!GetShapeParts(kind, outline, &pts, lines) || !pts) return false;
        const CFloatPoint p0 = GetShapePoint(pts, 0), p1 = GetShapePoint(pts, 1),
                          p2 = GetShapePoint(pts, 2);
        return Finish(
            CFloatRect(std::min(p0.m_fX, p1.m_fX), p0.m_fY, std::max(p0.m_fX, p1.m_fX), p2.m_fY),
            out);
    }
    if (subsystemTab)
    {
        // Text sector 0 is the tab.
        CFloatRect r;
        return GetSectorRect(0, rcFigure, r) && Finish(r, out);
    }
    // Row box: the compartment above the first divider.
    if (!GetShapeParts(kind, outline, &frame, lines)) return false;
    return Finish(CFloatRect(frame.m_fLeft, frame.m_fTop, frame.m_fRight, lines[0].m_start.m_fY),
                  out);
}
