/*
 * Takes the mapped outline of a shape, a packed list of drawing primitives, picks out its frame,
 * point runs and divider lines, and works out text sector rectangles from them. GetKindLayout says
 * which primitives a kind must begin with, TakeParts walks the list against that and adds dividers
 * derived from the text boxes, and the public functions pass the result on by role, as a set or as
 * a sector rectangle. No part is handed out unless the whole walk fits the layout. Point runs are
 * pointers into the list, so they last only as long as the list stays unchanged.
 */
#include "editor/model/symbols/shape_parts.h"

#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/symbol_code.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace
{
BOOL g_bDropAnchors = 0;
} // namespace

BOOL GetDropAnchors()
{
    return g_bDropAnchors;
}

void SetDropAnchors(BOOL bOn)
{
    g_bDropAnchors = bOn;
}

namespace
{
// What an argument a3..a6 of GetShapeParts receives.
enum PartRole : BYTE
{
    ROLE_NONE,
    ROLE_IN,    // the caller's mapped text boxes
    ROLE_FRAME, // the first Rect (or the Ellipse)
    ROLE_INNER, // the second Rect
    ROLE_PTS,   // the first Polyline's points
    ROLE_PTS2,  // the second Polyline's points
    ROLE_LINES, // the Lines (and derived segments after them)
};

enum DerivedSeg : BYTE
{
    DERIVE_NONE,
    DERIVE_MIDDLE,        // 105: between text boxes 0 and 1
    DERIVE_NAMEWIDTH,     // vertical at the right end of the name area
    DERIVE_NAMEDIV_WIDTH, // name divider, then the name width
    DERIVE_CENTRE,        // vertical between the two name boxes
    DERIVE_NAMEDIV_CENTRE,
    DERIVE_TAB_A,
    DERIVE_TAB_B,
};

// The primitives a kind's Outline list begins with: up to two shapes (Rect,
// Ellipse or Polyline of a fixed count), then a run of Lines.
struct ShapeLayout
{
    // 0 here or in op2 means that there is no such shape, and TakeParts then skips that step.
    BYTE op1 = 0;
    int n1 = 0; // point count of a Polyline
    BYTE op2 = 0;
    int n2 = 0;
    int nLines = 0;
    DerivedSeg derived = DERIVE_NONE;
    // Entry 0 belongs to a3 and entry 3 to a6. The role also fixes the type the caller's pointer
    // must have, since GetShapePartsWithin casts it from void* without a check.
    PartRole roles[4] = {ROLE_NONE, ROLE_NONE, ROLE_NONE, ROLE_NONE};
};

bool IsAnyOf(int k, std::initializer_list<int> ks)
{
    return std::find(ks.begin(), ks.end(), k) != ks.end();
}

ShapeLayout Make(BYTE op1, int n1, BYTE op2, int n2, int nLines,
                 std::initializer_list<PartRole> roles, DerivedSeg derived = DERIVE_NONE)
{
    ShapeLayout l;
    l.op1 = op1, l.n1 = n1, l.op2 = op2, l.n2 = n2, l.nLines = nLines, l.derived = derived;
    int i = 0;
    for (PartRole r : roles)
        l.roles[i++] = r;
    return l;
}

// The layout of a kind; false for a kind without one.
bool GetKindLayout(int kind, ShapeLayout& l)
{
    constexpr BYTE R = SOP_RECT, P = SOP_POLYLINE, E = SOP_ELLIPSE;
    const std::initializer_list<PartRole> rectLines = {ROLE_FRAME, ROLE_LINES};
    const std::initializer_list<PartRole> ptsLines = {ROLE_PTS, ROLE_LINES};
    const std::initializer_list<PartRole> inRectSeg = {ROLE_IN, ROLE_FRAME, ROLE_LINES};
    const std::initializer_list<PartRole> inPtsSeg = {ROLE_IN, ROLE_PTS, ROLE_LINES};
    int rows = 0, cols = 0;
    GetShapeKindGrid(kind, rows, cols);

    // Where kinds run in a series the line count comes from the number: kind 3 has 3 Lines, kind
    // 45 has 45 - 42 = 3, and a 3 by 4 partition has 3 + 4 - 2 = 5. A kind with a derived divider
    // needs ROLE_IN among its roles, or GetShapePartsWithin finds no text boxes for it and fails.
    // The point counts must match the outline data exactly, as the walker rejects a Polyline of
    // another length.
    if (kind >= 1 && kind <= 5)
        l = Make(R, 0, 0, 0, kind, rectLines);
    else if (kind == 73)
        l = Make(R, 0, 0, 0, 1, rectLines);
    else if (kind >= 43 && kind <= 49)
        l = Make(R, 0, 0, 0, kind - 42, rectLines);
    else if (rows > 0 && cols > 0)
        l = Make(R, 0, 0, 0, rows + cols - 2, rectLines);
    else if (kind == 52)
        l = Make(R, 0, 0, 0, 2, rectLines);
    else if (kind >= 134 && kind <= 137)
        l = Make(R, 0, 0, 0, kind == 134 ? 3 : kind == 135 ? 4 : 2, rectLines);
    else if (kind == 19)
        l = Make(R, 0, R, 0, 0, {ROLE_FRAME, ROLE_INNER});
    else if (kind == 20)
        l = Make(R, 0, R, 0, 4, {ROLE_FRAME, ROLE_INNER, ROLE_LINES});
    else if (kind == 105)
        l = Make(R, 0, 0, 0, 0, inRectSeg, DERIVE_MIDDLE);
    else if (IsAnyOf(kind, {86, 87, 88, 89, 94, 95, 96, 97, 119, 122}))
        l = Make(R, 0, 0, 0, 1, inRectSeg, DERIVE_NAMEWIDTH);
    else if (IsAnyOf(kind, {120, 123, 126, 127, 128, 129}))
        l = Make(R, 0, 0, 0, 0, inRectSeg, DERIVE_NAMEDIV_WIDTH);
    else if (kind >= 90 && kind <= 93)
        l = Make(R, 0, 0, 0, 2, inRectSeg, DERIVE_NAMEWIDTH);
    else if (kind == 98 || kind == 100)
        l = Make(R, 0, 0, 0, 1, inRectSeg, DERIVE_CENTRE);
    else if (kind == 130)
        l = Make(R, 0, 0, 0, 0, inRectSeg, DERIVE_NAMEDIV_CENTRE);
    else if (kind == 99)
        l = Make(R, 0, 0, 0, 2, inRectSeg, DERIVE_CENTRE);
    else if (kind == 6)
        l = Make(P, 6, P, 3, 0, {ROLE_PTS, ROLE_PTS2});
    else if (kind == 53)
        l = Make(P, 9, P, 3, 0, {ROLE_PTS, ROLE_PTS2});
    else if (kind == 7 || kind == 72)
        l = Make(P, 7, 0, 0, 1, ptsLines);
    else if (kind == 8 || kind == 9)
        l = Make(P, 7, 0, 0, 2, ptsLines);
    else if (kind == 10)
        l = Make(P, 7, 0, 0, 3, ptsLines);
    else if (IsAnyOf(kind, {55, 57, 78, 79}))
        l = Make(P, 7, 0, 0, 1, inPtsSeg, DERIVE_TAB_A);
    else if (kind == 54 || kind == 56)
        l = Make(P, 7, 0, 0, 1, inPtsSeg, DERIVE_TAB_B);
    else if (kind == 75 || kind == 76)
        l = Make(P, 7, 0, 0, 2, inPtsSeg, DERIVE_TAB_A);
    else if (kind == 77)
        l = Make(P, 7, 0, 0, 3, inPtsSeg, DERIVE_TAB_A);
    else if (kind == 59 || kind == 131)
        l = Make(P, 7, P, 3, 1, {ROLE_PTS, ROLE_PTS2, ROLE_LINES});
    else if (IsAnyOf(kind, {11, 13, 27, 31}))
        l = Make(P, 7, 0, 0, 0, {ROLE_PTS});
    else if (IsAnyOf(kind, {12, 14, 16, 17, 29, 33, 37, 39}))
        l = Make(P, 8, 0, 0, 0, {ROLE_PTS});
    else if (IsAnyOf(kind, {15, 18, 35, 41}))
        l = Make(P, 11, 0, 0, 0, {ROLE_PTS});
    else if (kind == 61)
        l = Make(P, 13, 0, 0, 0, {ROLE_PTS});
    else if (IsAnyOf(kind, {50, 51, 63, 64}))
        l = Make(P, 9, 0, 0, 1, ptsLines);
    else if (kind == 21)
        l = Make(P, 4, 0, 0, 1, ptsLines);
    else if (kind == 60)
        l = Make(E, 0, 0, 0, 1, rectLines);
    else if (IsAnyOf(kind, {22, 25, 62, 84, 101, 102, 103, 104, 125, 132, 133, 144, 145, 146}))
        l = Make(P, 69, 0, 0, 0, {ROLE_PTS});
    else if (IsAnyOf(kind, {23, 58, 74, 85}))
        l = Make(P, 69, 0, 0, 1, ptsLines);
    else if (kind == 24)
        l = Make(P, 69, 0, 0, 2, ptsLines);
    else if (kind >= 141 && kind <= 143)
        l = Make(P, 69, 0, 0, kind - 140, ptsLines);
    else if (kind == 124)
        l = Make(R, 0, P, 4, 0, {ROLE_NONE, ROLE_FRAME, ROLE_PTS});
    else if (kind >= 138 && kind <= 140)
        l = Make(R, 0, P, 4, kind - 137, {ROLE_NONE, ROLE_FRAME, ROLE_PTS, ROLE_LINES});
    else
        return false;
    return true;
}

// Bytes that may be read from p: up to the end of the mapping buffer when
// p lies in it; a list elsewhere is the caller's to bound.
long long AvailableFrom(const BYTE* p)
{
    const BYTE* buf = GetSymbolMapBuffer();
    const BYTE* end = buf + CFigureSymbol::kCodeSize;
    // Comparing pointers into different arrays with < has no specified result in C++, while
    // std::less gives a total order, and p may lie outside the buffer.
    std::less<const BYTE*> before;
    if (!before(p, buf) && before(p, end)) return end - p;
    return LLONG_MAX / 2;
}

// Walks a list primitive by primitive, checking each against the layout.
class COutlineWalker
{
public:
    COutlineWalker(const BYTE* p, long long nAvail) : m_p(p), m_nAvail(nAvail) {}

    // Takes one shape if its opcode, and for a Polyline its point count, are what the layout
    // expects. On a mismatch or too few bytes it returns false and the position stays where it
    // was. The caller must pass the output that fits the opcode: ppPts for a Polyline, pRect for a
    // Rect or Ellipse.
    bool Shape(BYTE op, int n, CFloatRect* pRect, const BYTE** ppPts)
    {
        if (m_nAvail < 1 || *m_p != op) return false;
        if (op == SOP_POLYLINE)
        {
            if (m_nAvail < 5 || ReadCode<int32_t>(m_p + 1) != n) return false;
            // One opcode byte, a four-byte count and 16 bytes per point, so 7 points take 5 + 112
            // = 117 bytes.
            const long long size = 5 + 16LL * n;
            if (m_nAvail < size) return false;
            *ppPts = m_p + 5;
            Advance(size);
            return true;
        }
        if (m_nAvail < 33) return false;
        *pRect = ReadCode<CFloatRect>(m_p + 1);
        Advance(33);
        return true;
    }

    bool Lines(int k, CFloatSegment* out)
    {
        for (int i = 0; i < k; ++i)
        {
            // A Line is an opcode byte and two 16-byte points, 33 bytes in all. Only the end
            // points are stored, so the other fields of out[i] keep what they had. A failure
            // partway leaves the earlier segments filled.
            if (m_nAvail < 33 || *m_p != SOP_LINE) return false;
            out[i].m_start = ReadCode<CFloatPoint>(m_p + 1);
            out[i].m_end = ReadCode<CFloatPoint>(m_p + 17);
            Advance(33);
        }
        return true;
    }

private:
    void Advance(long long n) { m_p += n, m_nAvail -= n; }
    const BYTE* m_p;
    long long m_nAvail;
};

// Text box i of the mapped boxes at tb; false without them or past the buffer.
bool ReadTextBox(const BYTE* tb, int i, CFloatRect& out)
{
    // Box i ends at byte 32 * (i + 1), so box 1 needs 64 readable bytes. On failure out is left
    // alone, and GetSectorRect relies on that for its defaults.
    if (!tb || AvailableFrom(tb) < 32LL * (i + 1)) return false;
    out = ReadCode<CFloatRect>(tb + 32 * i);
    return true;
}

void SetSegCoords(CFloatSegment& s, float x1, float y1, float x2, float y2)
{
    s.m_start.m_fX = x1, s.m_start.m_fY = y1;
    s.m_end.m_fX = x2, s.m_end.m_fY = y2;
}

// Everything a layout can hand out.
struct ShapePartsOut
{
    CFloatRect frame;
    CFloatRect inner;
    const BYTE* pts = nullptr;
    const BYTE* pts2 = nullptr;
    CFloatSegment seg[kMaxShapeSegments];
    int nLines = 0;
    int nDerived = 0;
};

// Walks the layout and computes the derived segments (into out.seg after
// the Lines, coordinates only, so that the seg array's modes stay as the
// caller set them).
bool TakeParts(const ShapeLayout& l, const BYTE* outline, const BYTE* tb, ShapePartsOut& o,
               long long nAvail = -1)
{
    // A negative nAvail means that the caller gave no size, and the limit is then measured from
    // the mapping buffer.
    COutlineWalker w(outline, nAvail < 0 ? AvailableFrom(outline) : nAvail);
    int nRects = 0;
    // Rects (and the Ellipse) fill the frame, then the inner rectangle;
    // Polylines the first, then the second point position.
    auto shape = [&](BYTE op, int n)
    {
        if (op == SOP_POLYLINE) return w.Shape(op, n, nullptr, o.pts ? &o.pts2 : &o.pts);
        return w.Shape(op, n, nRects++ == 0 ? &o.frame : &o.inner, nullptr);
    };
    if (l.op1 && !shape(l.op1, l.n1)) return false;
    if (l.op2 && !shape(l.op2, l.n2)) return false;
    // The count is checked before the walk, as Lines writes to the fixed array without knowing its
    // size.
    if (l.nLines > kMaxShapeSegments || !w.Lines(l.nLines, o.seg)) return false;
    o.nLines = l.nLines;
    if (l.derived == DERIVE_NONE) return true;

    CFloatRect t0, t1;
    const CFloatRect& F = o.frame;
    const bool needT1 = l.derived == DERIVE_MIDDLE || l.derived == DERIVE_CENTRE ||
                        l.derived == DERIVE_NAMEDIV_CENTRE || l.derived == DERIVE_TAB_B;
    // A kind with a derived divider can't be resolved without its text boxes, so the whole call
    // fails rather than hand out only the Lines.
    if (!ReadTextBox(tb, 0, t0) || (needT1 && !ReadTextBox(tb, 1, t1))) return false;
    CFloatSegment* d = o.seg + o.nLines;
    // Runs from the frame top down to the start of segment 0, so segment 0 must already hold the
    // name divider, whether read from the list or derived.
    auto vertical = [&](CFloatSegment& s, float x)
    { SetSegCoords(s, x, F.m_fTop, x, o.seg[0].m_start.m_fY); };
    auto nameDivider = [&](CFloatSegment& s)
    {
        // The gap above the first text box is repeated below it. With the frame top at 10 and the
        // box from 14 to 30 the divider lands at 30 + 4 = 34.
        const float y = t0.m_fBottom + (t0.m_fTop - F.m_fTop);
        SetSegCoords(s, F.m_fLeft, y, F.m_fRight, y);
    };
    // The same mirroring sideways: with the frame's left side at 0 and the box from 5 to 60 the
    // line stands at x = 65.
    const float nameWidthX = t0.m_fRight + (t0.m_fLeft - F.m_fLeft);
    const float centreX = (t0.m_fLeft + t1.m_fRight) * 0.5f;
    switch (l.derived)
    {
    case DERIVE_MIDDLE:
    {
        const float y = (t0.m_fBottom + t1.m_fTop) * 0.5f;
        SetSegCoords(d[0], F.m_fLeft, y, F.m_fRight, y);
        o.nDerived = 1;
        break;
    }
    case DERIVE_NAMEWIDTH:
        vertical(d[0], nameWidthX);
        o.nDerived = 1;
        break;
    case DERIVE_NAMEDIV_WIDTH:
        // The divider must come first. These kinds have no Lines, so d[0] is segment 0, whose y
        // the vertical line takes as its lower end.
        nameDivider(d[0]);
        vertical(d[1], nameWidthX);
        o.nDerived = 2;
        break;
    case DERIVE_CENTRE:
        vertical(d[0], centreX);
        o.nDerived = 1;
        break;
    case DERIVE_NAMEDIV_CENTRE:
        nameDivider(d[0]);
        vertical(d[1], centreX);
        o.nDerived = 2;
        break;
    case DERIVE_TAB_A:
    {
        // A Polyline kind has no frame rectangle, so the left margin of the text box is measured
        // from point 0 and repeated at its right. The line runs between the heights of points 0
        // and 2.
        const CFloatPoint p0 = GetShapePoint(o.pts, 0), p2 = GetShapePoint(o.pts, 2);
        const float x = t0.m_fRight + (t0.m_fLeft - p0.m_fX);
        SetSegCoords(d[0], x, p0.m_fY, x, p2.m_fY);
        o.nDerived = 1;
        break;
    }
    case DERIVE_TAB_B:
    {
        // The same rule with text box 1 and the heights of points 3 and 4, so the line stands
        // beside box 1 instead of box 0.
        const CFloatPoint p0 = GetShapePoint(o.pts, 0), p3 = GetShapePoint(o.pts, 3),
                          p4 = GetShapePoint(o.pts, 4);
        const float x = t1.m_fRight + (t1.m_fLeft - p0.m_fX);
        SetSegCoords(d[0], x, p3.m_fY, x, p4.m_fY);
        o.nDerived = 1;
        break;
    }
    default:
        break;
    }
    return true;
}

// The layout's first argument that takes text boxes, NULL for none.
const BYTE* TextBoxesArg(const ShapeLayout& l, void* const args[4])
{
    for (int i = 0; i < 4; ++i)
        if (l.roles[i] == ROLE_IN) return static_cast<const BYTE*>(args[i]);
    return nullptr;
}
} // namespace

CFloatPoint GetShapePoint(const BYTE* pts, int k)
{
    // Nothing here checks k. It must be below the point count that the walk has confirmed for the
    // kind, for example 0 to 6 for a 7-point Polyline.
    return ReadCode<CFloatPoint>(pts + 16 * k);
}

bool GetShapeParts(int kind, const BYTE* outline, void* a3, void* a4, void* a5, void* a6)
{
    return GetShapePartsWithin(kind, outline, -1, a3, a4, a5, a6);
}

bool GetShapePartsWithin(int kind, const BYTE* outline, long long nAvail, void* a3, void* a4,
                         void* a5, void* a6)
{
    if (!outline) return false;
    ShapeLayout l;
    // A kind without a layout is not a failure: the result is true and the arguments stay as they
    // were. Callers have to preset their pointers and test them afterwards, as GetPartRect does
    // with pts.
    if (!GetKindLayout(kind, l)) return true;
    void* const args[4] = {a3, a4, a5, a6};
    // Parts are gathered in a local first, so a list that fails partway leaves the caller's
    // arguments untouched.
    ShapePartsOut o;
    if (!TakeParts(l, outline, TextBoxesArg(l, args), o, nAvail)) return false;
    for (int i = 0; i < 4; ++i)
    {
        void* a = args[i];
        if (!a) continue;
        switch (l.roles[i])
        {
        case ROLE_FRAME:
            *static_cast<CFloatRect*>(a) = o.frame;
            break;
        case ROLE_INNER:
            *static_cast<CFloatRect*>(a) = o.inner;
            break;
        case ROLE_PTS:
            *static_cast<const BYTE**>(a) = o.pts;
            break;
        case ROLE_PTS2:
            *static_cast<const BYTE**>(a) = o.pts2;
            break;
        case ROLE_LINES:
        {
            auto* seg = static_cast<CFloatSegment*>(a);
            // The caller's array needs room for nLines + nDerived entries, for example 0 + 2 for
            // kind 126. Lines are copied as whole segments, derived dividers by their coordinates
            // alone.
            std::copy(o.seg, o.seg + o.nLines, seg);
            for (int j = o.nLines; j < o.nLines + o.nDerived; ++j)
                SetSegCoords(seg[j], o.seg[j].m_start.m_fX, o.seg[j].m_start.m_fY,
                             o.seg[j].m_end.m_fX, o.seg[j].m_end.m_fY);
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// --- Sector rectangles ---

namespace
{
// The kinds whose every sector is the whole figure rectangle.
bool IsWholeRectSectorKind(int kind)
{
    return kind == 61 || IsGridShapeKind(kind) || IsAnyOf(kind, {62, 84, 101, 102, 103, 104, 125});
}

// The compartment of sector i from the parts of a kind that has a rule
// (HasSectorRule). R is the figure rectangle, t0 and t1 the mapped boxes.
bool SectorFromParts(int kind, int i, const ShapePartsOut& o, const CFloatRect& R,
                     const CFloatRect& t0, const CFloatRect& t1, CFloatRect& out)
{
    const CFloatRect& F = o.frame;
    const CFloatRect& G = o.inner;
    const CFloatSegment* L = o.seg;
    const int n = o.nLines;
    // Only the rules of Polyline kinds may call this, as pts is null for the others.
    auto P = [&](int k) { return GetShapePoint(o.pts, k); };
    auto set = [&](float l, float t, float r, float b)
    {
        out = CFloatRect(l, t, r, b);
        return true;
    };
    // The y (x) of divider j, clamped to the dividers there are.
    auto ly = [&](int j) { return n > 0 ? L[std::clamp(j, 0, n - 1)].m_start.m_fY : R.m_fTop; };
    auto lx = [&](int j) { return n > 0 ? L[std::clamp(j, 0, n - 1)].m_start.m_fX : R.m_fLeft; };
    // These three repeat the positions that TakeParts derives, so that a sector's edge falls on
    // the derived divider. They are worked out for each kind that gets here but mean something
    // only where both a frame and text boxes exist.
    const float s0 = t0.m_fRight + (t0.m_fLeft - F.m_fLeft);
    const float y0 = t0.m_fBottom + (t0.m_fTop - F.m_fTop);
    const float c = (t1.m_fRight + t0.m_fLeft) * 0.5f;

    // Sector i lies between dividers i - 1 and i, with the frame closing both ends. For kind 3,
    // with 3 dividers, sector 1 runs from divider 0 to divider 1 and sector 3 from divider 2 to
    // the frame bottom; an index past 3 gets that last compartment again.
    if (kind >= 2 && kind <= 5)
        return set(F.m_fLeft, i == 0 ? F.m_fTop : ly(i - 1), F.m_fRight,
                   i < n ? ly(i) : F.m_fBottom);
    if (kind >= 43 && kind <= 49)
        return set(i == 0 ? F.m_fLeft : lx(i - 1), F.m_fTop, i < n ? lx(i) : F.m_fRight,
                   F.m_fBottom);
    if (kind == 135)
    {
        // Lines 0 and 1 are the side bars, 2 and 3 the dividers.
        const int j = std::min(i, 2);
        return set(L[0].m_start.m_fX, j == 0 ? F.m_fTop : L[j + 1].m_start.m_fY, L[1].m_start.m_fX,
                   j == 2 ? F.m_fBottom : L[j + 2].m_start.m_fY);
    }
    if (kind == 24)
    {
        const int j = std::min(i, 2);
        // Points 0, 16, 34 and 50 of the 69-point outline give its left, top, right and bottom
        // edge; the rules for the other rounded kinds below use the same four.
        return set(P(0).m_fX, j == 0 ? P(16).m_fY : ly(j - 1), P(34).m_fX,
                   j == 2 ? P(50).m_fY : ly(j));
    }
    if (kind == 52)
        return i == 0 ? set(F.m_fLeft, F.m_fTop, F.m_fRight, ly(0))
                      : set(F.m_fLeft, ly(1), F.m_fRight, F.m_fBottom);

    // Rows by sector; sectors past the listed ones keep the figure rectangle.
    if (i == 0)
    {
        if (kind == 6) return set(P(0).m_fX, P(0).m_fY, P(2).m_fX, P(3).m_fY);
        if (IsAnyOf(kind, {72, 8, 9, 10, 54, 56}))
            return set(P(0).m_fX, P(0).m_fY, P(1).m_fX, P(2).m_fY);
        if (IsAnyOf(kind, {55, 57, 75, 76, 77, 78, 79}))
        {
            // The same x as the DERIVE_TAB_A line, so sector 0 ends at the divider inside the tab.
            const float sP = t0.m_fRight + (t0.m_fLeft - P(0).m_fX);
            return set(P(0).m_fX, P(0).m_fY, sP, P(2).m_fY);
        }
        if (IsAnyOf(kind, {11, 12, 27, 29})) return set(P(1).m_fX, P(0).m_fY, P(0).m_fX, P(6).m_fY);
        if (IsAnyOf(kind, {13, 14, 31, 33})) return set(P(0).m_fX, P(0).m_fY, P(1).m_fX, P(6).m_fY);
        if (kind == 15 || kind == 35) return set(P(2).m_fX, P(3).m_fY, P(3).m_fX, P(7).m_fY);
        if (kind == 16 || kind == 37) return set(P(4).m_fX, P(3).m_fY, P(3).m_fX, P(2).m_fY);
        if (kind == 17 || kind == 39) return set(P(5).m_fX, P(2).m_fY, P(2).m_fX, P(3).m_fY);
        if (kind == 18 || kind == 41) return set(P(8).m_fX, P(2).m_fY, P(2).m_fX, P(3).m_fY);
        if (kind == 19 || kind == 20) return set(G.m_fLeft, G.m_fTop, G.m_fRight, G.m_fBottom);
        if (kind == 21)
            return set(P(1).m_fX, L[0].m_start.m_fY, L[0].m_start.m_fX, L[0].m_end.m_fY);
        if (IsAnyOf(kind, {22, 25, 132, 133, 145, 146}))
            return set(P(0).m_fX, P(16).m_fY, P(34).m_fX, P(50).m_fY);
        if (kind == 23) return set(P(0).m_fX, P(16).m_fY, L[0].m_start.m_fX, P(50).m_fY);
        if (IsAnyOf(kind, {58, 74, 85})) return set(P(0).m_fX, P(16).m_fY, P(34).m_fX, ly(0));
        if (IsAnyOf(kind, {50, 51, 63, 64})) return set(P(0).m_fX, P(0).m_fY, P(1).m_fX, P(7).m_fY);
        if (kind == 53) return set(P(0).m_fX, P(0).m_fY, P(5).m_fX, P(7).m_fY);
        if (kind == 59 || kind == 131) return set(P(0).m_fX, P(0).m_fY, P(4).m_fX, P(5).m_fY);
        if ((kind >= 86 && kind <= 97) || kind == 119 || kind == 122)
            return set(F.m_fLeft, F.m_fTop, s0, ly(0));
        if (IsAnyOf(kind, {120, 123, 127, 128, 129})) return set(F.m_fLeft, F.m_fTop, s0, y0);
        if (kind == 126) return set(s0, F.m_fTop, F.m_fRight, y0);
        // For these kinds sector 0 is right of the centre line and sector 1, further down, is left
        // of it.
        if (kind >= 98 && kind <= 100) return set(c, F.m_fTop, F.m_fRight, ly(0));
        if (kind == 130) return set(F.m_fLeft, F.m_fTop, c, y0);
    }
    if (i == 1)
    {
        // Divider 1, not 0, splits the body of kind 8: sector 1 ends there and sector 2 starts
        // there.
        if (kind == 8) return set(P(0).m_fX, P(3).m_fY, P(3).m_fX, ly(1));
        if (kind == 9) return set(P(0).m_fX, P(2).m_fY, lx(1), P(5).m_fY);
        if (kind == 10) return set(lx(1), P(2).m_fY, L[1].m_end.m_fX, ly(1));
        if (kind == 54 || kind == 56)
        {
            const float sP1 = t1.m_fRight + (t1.m_fLeft - P(0).m_fX);
            return set(P(0).m_fX, P(3).m_fY, sP1, P(4).m_fY);
        }
        if (kind == 55 || kind == 57) return set(P(0).m_fX, P(3).m_fY, P(3).m_fX, P(4).m_fY);
        if (kind == 75) return set(P(0).m_fX, ly(1), lx(1), L[1].m_end.m_fY);
        if (kind == 76) return set(P(0).m_fX, P(3).m_fY, P(3).m_fX, ly(1));
        if (kind == 77) return set(R.m_fLeft, P(2).m_fY, L[1].m_end.m_fX, ly(1));
        if (kind == 21)
            return set(L[0].m_start.m_fX, L[0].m_start.m_fY, P(0).m_fX, L[0].m_end.m_fY);
        if (kind == 23) return set(L[0].m_start.m_fX, P(16).m_fY, P(34).m_fX, P(50).m_fY);
        if (kind == 58 || kind == 85) return set(P(0).m_fX, ly(0), P(34).m_fX, P(50).m_fY);
        if (kind == 50 || kind == 51) return set(P(6).m_fX, P(6).m_fY, P(3).m_fX, P(5).m_fY);
        if (kind == 63 || kind == 64) return set(P(2).m_fX, P(2).m_fY, P(3).m_fX, P(5).m_fY);
        if (kind >= 86 && kind <= 89) return set(F.m_fLeft, ly(0), F.m_fRight, F.m_fBottom);
        if (kind >= 90 && kind <= 93) return set(F.m_fLeft, ly(0), F.m_fRight, ly(1));
        if (kind >= 98 && kind <= 100) return set(F.m_fLeft, F.m_fTop, c, ly(0));
        if (kind == 130) return set(F.m_fLeft, y0, F.m_fRight, F.m_fBottom);
    }
    if (i == 2)
    {
        if (kind == 8) return set(P(0).m_fX, ly(1), P(3).m_fX, P(4).m_fY);
        if (kind == 9) return set(lx(1), P(2).m_fY, P(3).m_fX, P(5).m_fY);
        if (kind == 10) return set(lx(1), ly(1), L[1].m_end.m_fX, P(5).m_fY);
        if (kind == 75) return set(lx(1), ly(1), P(3).m_fX, L[1].m_end.m_fY);
        if (kind == 76) return set(P(0).m_fX, ly(1), P(3).m_fX, P(4).m_fY);
        if (kind == 77) return set(R.m_fLeft, ly(1), L[1].m_end.m_fX, P(5).m_fY);
        if (kind >= 90 && kind <= 93) return set(F.m_fLeft, ly(1), F.m_fRight, F.m_fBottom);
        if (kind == 99) return set(F.m_fLeft, ly(0), F.m_fRight, ly(1));
        if (kind == 98) return set(F.m_fLeft, ly(0), F.m_fRight, F.m_fBottom);
    }
    if (i == 3)
    {
        if (kind == 10 || kind == 77) return set(lx(2), ly(2), P(3).m_fX, L[2].m_end.m_fY);
        if (kind == 99) return set(F.m_fLeft, ly(1), F.m_fRight, F.m_fBottom);
    }
    // A sector past the rows of its kind: the figure rectangle.
    return set(R.m_fLeft, R.m_fTop, R.m_fRight, R.m_fBottom);
}

// Whether the kind has a compartment rule at all.
bool HasSectorRule(int kind)
{
    // A kind can have a layout and still no rule, such as 1, 7, 105 or 134, and GetSectorRect then
    // returns false. A kind accepted here but without a row for some index gives the figure
    // rectangle and true.
    if (IsWholeRectSectorKind(kind)) return true;
    if ((kind >= 2 && kind <= 6) || (kind >= 8 && kind <= 25) || (kind >= 43 && kind <= 59) ||
        (kind >= 63 && kind <= 64) || kind == 72 || (kind >= 74 && kind <= 79) ||
        (kind >= 85 && kind <= 100) || kind == 119 || kind == 120 || kind == 122 || kind == 123 ||
        (kind >= 126 && kind <= 133) || kind == 135 || kind == 145 || kind == 146)
        return true;
    // The bracketed arrows.
    return IsAnyOf(kind, {27, 29, 31, 33, 35, 37, 39, 41});
}
} // namespace

bool CFigureSymbol::GetSectorRect(int i, const RECT& rcFigure, CFloatRect& out) const
{
    if (i < 0 || i >= m_nTextBoxCount || m_nTextBoxCount == 0) return false;
    // When the figure has as many frames as text boxes, frame i is the sector, and the kind's rule
    // is used only if GetFrameRect fails.
    if (m_nFrameCount > 0 && m_nFrameCount == m_nTextBoxCount && i < m_nFrameCount)
    {
        RECT rc;
        if (GetFrameRect(i, rcFigure, rc))
        {
            out = CFloatRect(rc);
            return true;
        }
    }
    const CFloatRect R(rcFigure);
    // From here on a false result still leaves the figure rectangle in out, while the index check
    // above leaves out untouched.
    out = R;
    const int kind = m_nShapeKind;
    if (kind == 0) return false;
    BYTE* outline = nullptr;
    BYTE* textBoxes = nullptr;
    MapToRect(rcFigure, nullptr, &outline, nullptr, &textBoxes);
    if (!outline) return false;
    if (IsWholeRectSectorKind(kind)) return true;
    ShapeLayout l;
    if (!HasSectorRule(kind) || !GetKindLayout(kind, l)) return false;
    ShapePartsOut o;
    if (!TakeParts(l, outline, textBoxes, o)) return false;
    // Kinds without a derived divider pass the walk even without text boxes, and the figure
    // rectangle then stands in for the missing ones.
    CFloatRect t0 = R, t1 = R;
    ReadTextBox(textBoxes, 0, t0);
    ReadTextBox(textBoxes, 1, t1);
    CFloatRect r;
    if (!SectorFromParts(kind, i, o, R, t0, t1, r)) return false;
    out = r;
    return true;
}

bool GetShapePartSet(int kind, const BYTE* outline, const BYTE* textBoxes, CShapePartSet& out)
{
    // Cleared before the first check, so a false result never leaves parts from an earlier call.
    out = CShapePartSet();
    if (!outline) return false;
    ShapeLayout l;
    // As in GetShapePartsWithin this counts as success. bLayout is set only at the end, after a
    // full walk, so callers should test it before they use the parts.
    if (!GetKindLayout(kind, l)) return true;
    ShapePartsOut o;
    if (!TakeParts(l, outline, textBoxes, o)) return false;
    out.frame = o.frame;
    out.inner = o.inner;
    out.pts = o.pts;
    out.pts2 = o.pts2;
    // Copies the whole array, so out.seg needs at least kMaxShapeSegments entries; only the first
    // nSegs hold parts.
    std::copy(o.seg, o.seg + kMaxShapeSegments, out.seg);
    out.nLines = o.nLines;
    out.nSegs = o.nLines + o.nDerived;
    out.bLayout = true;
    return true;
}
