/*
 * Walks primitive lists with a cursor. NextSymbolPrimitive checks that a whole primitive is there
 * and steps onto its operands; the caller must then move past them, either with
 * SkipSymbolPrimitive or with a distance or hit call that ends in it. The two SymbolOutline
 * functions run this loop over code mapped to a rectangle and work on integer points. The
 * CFigureSymbol queries at the end read the symbol's stored code and compare its float points.
 */
#include "editor/model/symbols/symbol_hit.h"

#include "editor/model/symbols/figure_symbol.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"
#include "editor/geometry/point_array.h"

#include <algorithm>
#include <climits>
#include <vector>

// SymbolPrimitiveDistance passes a POINT array to CPointArray as CPoints, which needs elements of
// the same size.
static_assert(sizeof(CPoint) == sizeof(POINT), "CPoint adds no members");

bool NextSymbolPrimitive(const BYTE*& p, const BYTE* pEnd, BYTE endOp, BYTE& op)
{
    if (!p || p >= pEnd || *p == endOp) return false;
    const int size = SymbolOperandSize(p, (int)(pEnd - p) - 1);
    // A size of 0 means the end opcode of the other kind of list, so a Fill end met in an Outline
    // walk stops it just as an unknown opcode (-1) does.
    if (size <= 0 || p + 1 + size > pEnd) return false;
    op = *p++;
    return true;
}

void SkipSymbolPrimitive(BYTE op, const BYTE*& p)
{
    if (op == SOP_POLYLINE || op == SOP_POLYGON)
    {
        p += 4 + 16 * std::max(ReadCode<int32_t>(p), 0);
        return;
    }
    // Apart from point lists, the size depends on the opcode alone, so a one-byte code with
    // nothing after it is enough to ask for it.
    const BYTE code[1] = {op};
    const int size = SymbolOperandSize(code, 0);
    if (size > 0) p += size;
}

void ReadPrimitiveRect(const BYTE* p, RECT& rc, bool bInclusive)
{
    CFloatRect r = ReadCode<CFloatRect>(p);
    if (bInclusive) r.m_fRight += 1.0f, r.m_fBottom += 1.0f;
    r.ToRect(rc);
}

POINT* ReadPrimitivePoints(const BYTE* p, int& n, std::vector<POINT>& buffer)
{
    // The clamp limits only what is copied. SkipSymbolPrimitive moves by the stored count, so the
    // cursor still lands on the next primitive after a list that was cut.
    n = std::min(std::max(ReadCode<int32_t>(p), 0), kSymbolPointCount);
    // Only as many as there are: end symbols are drawn for every connector
    // of a drag, many times a second.
    if (buffer.size() < (size_t)std::max(n, 1)) buffer.resize(std::max(n, 1));
    POINT* pts = buffer.data();
    for (int i = 0; i < n; ++i)
        ReadCode<CFloatPoint>(p + 4 + 16 * i).ToPoint(pts[i]);
    return pts;
}

namespace
{
// The four sides of a rectangle in the order top, right, bottom, left.
void RectSides(const RECT& rc, POINT (&side)[4][2])
{
    const POINT tl{rc.left, rc.top}, tr{rc.right, rc.top}, br{rc.right, rc.bottom},
        bl{rc.left, rc.bottom};
    const POINT sides[4][2] = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
    for (int i = 0; i < 4; ++i)
        side[i][0] = sides[i][0], side[i][1] = sides[i][1];
}

int SegmentDistance(POINT pt, POINT a, POINT b, POINT& nearest)
{
    nearest = NearestPointOnLine(pt.x, pt.y, a.x, a.y, b.x, b.y, true);
    // Measured to the integer point handed back, so the distance and the point agree.
    return CalcDistanceRounded(pt, nearest);
}
} // namespace

int SymbolPrimitiveDistance(POINT pt, BYTE op, const BYTE*& p, POINT& nearest)
{
    int result = INT_MAX;
    switch (op)
    {
    case SOP_RECT:
    {
        RECT rc;
        ReadPrimitiveRect(p, rc, false);
        POINT side[4][2];
        RectSides(rc, side);
        for (auto& s : side)
        {
            POINT n;
            const int d = SegmentDistance(pt, s[0], s[1], n);
            // Strictly smaller, so the earlier side wins a tie: for a square from 0,0 to 10,10 and
            // pt 5,5 every side is 5 away and the top answers 5,0.
            if (d < result) result = d, nearest = n;
        }
        break;
    }
    case SOP_POLYLINE:
    {
        int n = 0;
        std::vector<POINT> buffer;
        POINT* pts = ReadPrimitivePoints(p, n, buffer);
        // An empty list keeps INT_MAX and leaves nearest unset, but still reaches the skip below.
        if (n < 1) break;
        CPointArray arr;
        arr.Attach(reinterpret_cast<CPoint*>(pts), n, n);
        nearest = arr.NearestPoint(pt.x, pt.y, nullptr);
        result = CalcDistanceRounded(pt, nearest);
        break;
    }
    case SOP_LINE:
    {
        POINT a, b;
        ReadCode<CFloatPoint>(p).ToPoint(a);
        ReadCode<CFloatPoint>(p + 16).ToPoint(b);
        result = SegmentDistance(pt, a, b, nearest);
        break;
    }
    default:
        break;
    }
    // Needed for the kinds that are not measured too: if the cursor stayed on the operands, the
    // caller's loop would read them as opcodes.
    SkipSymbolPrimitive(op, p);
    return result;
}

bool SymbolPrimitiveHitTest(POINT pt, BYTE op, const BYTE*& p, int nTol)
{
    bool hit = false;
    switch (op)
    {
    case SOP_RECT:
    {
        RECT rc;
        ReadPrimitiveRect(p, rc, false);
        POINT side[4][2];
        RectSides(rc, side);
        for (auto& s : side)
            hit = hit ||
                  IsPointNearSegment(pt.x, pt.y, s[0].x, s[0].y, s[1].x, s[1].y, nTol, nullptr);
        break;
    }
    case SOP_POLYLINE:
    {
        int n = 0;
        std::vector<POINT> buffer;
        POINT* pts = ReadPrimitivePoints(p, n, buffer);
        hit = IsPointNearPolyline(pts, n, pt.x, pt.y, nTol, nullptr);
        break;
    }
    case SOP_LINE:
    {
        POINT a, b;
        ReadCode<CFloatPoint>(p).ToPoint(a);
        ReadCode<CFloatPoint>(p + 16).ToPoint(b);
        hit = IsPointNearSegment(pt.x, pt.y, a.x, a.y, b.x, b.y, nTol, nullptr);
        break;
    }
    default:
        break;
    }
    SkipSymbolPrimitive(op, p);
    return hit;
}

bool SymbolOutlineHitTest(const CFigureSymbol& sym, const RECT& rc, POINT pt, int nTol)
{
    if (!sym.HasOutline()) return false;
    BYTE* pOutline = nullptr;
    const BYTE* pBase = sym.MapToRect(rc, nullptr, &pOutline, nullptr, nullptr);
    // The end is counted from the mapped code, because the cursor walks that and not the symbol's
    // stored bytes.
    const BYTE* pEnd = pBase + sym.GetCodeLength();
    const BYTE* p = pOutline;
    BYTE op;
    while (NextSymbolPrimitive(p, pEnd, SOP_ENDOUTLINE, op))
        if (SymbolPrimitiveHitTest(pt, op, p, nTol)) return true;
    return false;
}

bool SymbolOutlineNearestPoint(const CFigureSymbol& sym, const RECT& rc, POINT& pt)
{
    if (!sym.HasOutline()) return false;
    BYTE* pOutline = nullptr;
    const BYTE* pBase = sym.MapToRect(rc, nullptr, &pOutline, nullptr, nullptr);
    const BYTE* pEnd = pBase + sym.GetCodeLength();
    const BYTE* p = pOutline;
    BYTE op;
    int best = INT_MAX;
    // The best point is kept apart from pt until the walk ends, since each primitive must be
    // measured from the point the caller gave.
    POINT bestPt = pt;
    while (NextSymbolPrimitive(p, pEnd, SOP_ENDOUTLINE, op))
    {
        POINT n;
        const int d = SymbolPrimitiveDistance(pt, op, p, n);
        // n is read only after a smaller distance, so a primitive that answers INT_MAX, and leaves
        // n unset, is never used.
        if (d < best) best = d, bestPt = n;
    }
    if (best == INT_MAX) return false;
    pt = bestPt;
    return true;
}

// --- Queries on a symbol's own lists ---

namespace
{
// Both pointers stand on the point count. The counts are compared first, so the loop stays inside
// both lists once the caller has checked that each list fits its code.
bool SamePoints(const BYTE* a, const BYTE* b)
{
    const int n = ReadCode<int32_t>(a);
    if (n != ReadCode<int32_t>(b)) return false;
    for (int i = 0; i < n; ++i)
        if (!ReadCode<CFloatPoint>(a + 4 + 16 * i).IsEqual(ReadCode<CFloatPoint>(b + 4 + 16 * i)))
            return false;
    return true;
}
} // namespace

// Tells whether the Fill is one primitive with the same geometry as the first one of the Outline.
// The Outline may go on after it, for example with divider Lines; the Fill may not.
bool CFigureSymbol::FillMatchesOutline() const
{
    if (!HasFill() || !HasOutline()) return false;
    const BYTE* pEnd = m_code.Data() + m_nCodeLength;
    const BYTE* f = m_code.Data() + m_nFill;
    const BYTE* o = m_code.Data() + m_nOutline;
    BYTE fop, oop;
    if (!NextSymbolPrimitive(f, pEnd, SOP_ENDFILL, fop) ||
        !NextSymbolPrimitive(o, pEnd, SOP_ENDOUTLINE, oop))
        return false;
    // The opcodes must be equal, except that a filled Polygon pairs with an open Polyline, whose
    // operands have the same layout.
    if (fop != oop && !(fop == SOP_POLYGON && oop == SOP_POLYLINE)) return false;
    bool same = false;
    switch (fop)
    {
    case SOP_RECT:
    case SOP_ELLIPSE:
        same = ReadCode<CFloatRect>(f).IsEqual(ReadCode<CFloatRect>(o));
        break;
    case SOP_POLYGON:
        same = SamePoints(f, o);
        break;
    case SOP_CIRCLE:
    {
        // The radius follows the 16 bytes of the centre; both its value and its anchor mode must
        // agree, or the two circles could part when the figure is resized.
        const CFloatLength rf = ReadCode<CFloatLength>(f + 16), ro = ReadCode<CFloatLength>(o + 16);
        same = ReadCode<CFloatPoint>(f).IsEqual(ReadCode<CFloatPoint>(o)) &&
               rf.m_fValue == ro.m_fValue && rf.m_nMode == ro.m_nMode;
        break;
    }
    // Equal opcodes are not enough here: round rectangles, arcs and the other kinds without a case
    // answer false even when their operands are the same.
    default:
        return false;
    }
    if (!same) return false;
    SkipSymbolPrimitive(fop, f);
    return f < pEnd && *f == SOP_ENDFILL;
}

// True when the walk reaches the Outline's end opcode having met no curved or filled primitive. A
// list holding just the end opcode therefore answers true, and code that runs out before one
// answers false.
bool CFigureSymbol::IsOutlineLinesOnly() const
{
    if (!HasOutline()) return false;
    const BYTE* pEnd = m_code.Data() + m_nCodeLength;
    for (const BYTE* p = m_code.Data() + m_nOutline; p < pEnd;)
    {
        switch (*p)
        {
        case SOP_ENDOUTLINE:
            return true;
        case SOP_RECT:
        case SOP_LINE:
        case SOP_POLYLINE:
        {
            BYTE op;
            if (!NextSymbolPrimitive(p, pEnd, SOP_ENDOUTLINE, op)) return false;
            SkipSymbolPrimitive(op, p);
            break;
        }
        case SOP_POLYGON:
        case SOP_ELLIPSE:
        case SOP_ROUNDRECT:
        case SOP_ARC:
        case SOP_CHORD:
        case SOP_PIE:
        case SOP_CIRCLE:
            return false;
        default:
            // A byte that is no opcode of this switch is stepped over singly, unlike in
            // NextSymbolPrimitive, which stops there.
            ++p;
            break;
        }
    }
    return false;
}

// Tells whether the hot zone repeats the Outline's first primitive, a Polyline, point for point
// and in the same order. Only primitive 0 can match, and later primitives of the Outline are not
// looked at.
bool CFigureSymbol::IsOutlineHotZone(int nPrimitive) const
{
    if (nPrimitive != 0 || !HasOutline() || !m_hotZone.HasPoints()) return false;
    const BYTE* pEnd = m_code.Data() + m_nCodeLength;
    const BYTE* p = m_code.Data() + m_nOutline;
    BYTE op;
    if (!NextSymbolPrimitive(p, pEnd, SOP_ENDOUTLINE, op) || op != SOP_POLYLINE) return false;
    // GetPoints is given no buffer size, so the buffer has room for the largest zone.
    std::vector<CFloatPoint> zone(CHotZone::kMaxPoints);
    int n = 0;
    if (!m_hotZone.GetPoints(n, zone.data()) || n != ReadCode<int32_t>(p)) return false;
    for (int i = 0; i < n; ++i)
        if (!ReadCode<CFloatPoint>(p + 4 + 16 * i).IsEqual(zone[i])) return false;
    return true;
}
