// Reshape handles of the built-in shape kinds: where each handle lies in a
// figure rectangle, and what the view, the text fitting and the figure
// resizing ask of it (sizing axis, outline change, anchor, grid snap), as
// per-kind tables; which handle a growing text sector pushes.
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/kind_list.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/shape_parts.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace
{
// One value per handle: the first handles' own values, then one value for
// every later handle.
struct PerHandle
{
    int8_t first[4] = {0, 0, 0, 0};
    int8_t nFirst = 0;
    int8_t rest = 0;

    constexpr int At(int h) const { return h < nFirst ? first[h] : rest; }
};

constexpr PerHandle All(int v)
{
    PerHandle p;
    p.rest = (int8_t)v;
    return p;
}

// Handles 0, 1, ... take the listed values, the others rest.
constexpr PerHandle Firsts(std::initializer_list<int> values, int rest)
{
    PerHandle p;
    for (int v : values)
        p.first[p.nFirst++] = (int8_t)v;
    p.rest = (int8_t)rest;
    return p;
}

struct KindValues
{
    const char* kinds;
    PerHandle v;
};

// Sizing axis: 0 none, 1 heights of stacked sectors, 2 widths of sectors
// side by side. The partition grids are computed (GetHandleSizingAxis).
constexpr KindValues kAxisRows[] = {
    {"0-5, 24, 52, 60, 73, 105", All(1)},
    {"21, 23, 43-49, 61, 62, 84, 101-104, 125, 136-143", All(2)},
    {"8, 58, 74, 85", Firsts({0}, 1)},
    {"76", Firsts({0, 1, 2}, 1)},
    {"10, 77", Firsts({0, 1}, 2)},
    {"54-57, 78, 79", Firsts({0, 2}, 0)},
    {"9, 75", Firsts({0}, 2)},
    {"90-93, 99", Firsts({1, 1, 2}, 1)},
    {"86-89, 94-98, 100, 119, 120, 122, 123, 126-130", Firsts({1, 2}, 1)},
    {"134, 135", Firsts({2}, 1)},
};

// Moving the handle changes the figure's outline.
constexpr KindValues kOutlineRows[] = {
    {"6, 7, 11-18, 22, 25, 27, 29, 31, 33, 35, 37, 39, 41, 50, 51, 53-57, 59, 61-64, 72, 78, 79, "
     "84, 101-104, 125, 131-133, 144-146",
     All(1)},
    {"8-10, 23, 24, 58, 74-77, 85, 141-143", Firsts({1}, 0)},
};

// Anchor codes (keypad order): the side or corner whose distance a handle
// keeps while the figure is resized. Kind 122 is placed like its family
// (119, 120, 123), so it anchors like them.
constexpr KindValues kAnchorRows[] = {
    {"7-10, 19, 20, 22, 23, 25, 53, 72, 124, 132, 133, 138-146", Firsts({1}, 0)},
    {"55, 57, 78, 79", Firsts({1, 1}, 0)},
    {"75, 76", Firsts({1, 0, 1}, 0)},
    {"77", Firsts({1, 0, 0, 1}, 0)},
    {"11, 12, 15, 17, 18, 27, 29, 35, 39, 41", All(1)},
    {"24, 58, 74, 85", Firsts({1, 2}, 0)},
    {"54, 56", Firsts({1, 6}, 0)},
    {"1-5, 51", Firsts({2}, 0)},
    {"86-89, 94-98, 100, 119, 120, 122, 123, 126-130", Firsts({2, 3}, 0)},
    {"90-93, 99", Firsts({2, 0, 3}, 0)},
    {"6, 59, 131", Firsts({3}, 0)},
    {"13, 14, 31, 33", All(3)},
    {"64, 136, 137", Firsts({4}, 0)},
    {"73, 105, 134, 135", Firsts({4, 2}, 0)},
    {"21", All(4)},
    {"63", Firsts({6}, 0)},
    {"16, 37", All(7)},
    {"50", Firsts({8}, 0)},
};

// The handle's point snaps to the view's grid while it is dragged.
constexpr KindValues kSnapRows[] = {
    {"0-5, 7-10, 21, 43-52, 63-73, 105, 147-162", All(1)},
    {"23, 24, 58, 74, 85, 134-143", Firsts({0}, 1)},
    {"86-89, 94-98, 100, 119, 120, 122, 123, 126-130", Firsts({1, 0}, 1)},
    {"75-79, 90-93, 99", Firsts({1, 1, 0}, 1)},
};

// Where a handle lies, read from the kind's parts.
enum PosRule : int8_t
{
    POS_NONE,
    POS_MID_SEG,    // mid of segment (handle + arg)
    POS_P,          // point arg of the first Polyline
    POS_Q,          // point arg of the second Polyline
    POS_INNER_TL,   // top-left corner of the inner Rect
    POS_LINE_START, // first point of the first Line
    POS_CORNER,     // (P16.x, P0.y): the end of the first corner arc
    POS_SIDE,       // (P0.x, the figure's middle height)
    POS_NAME_TAB,   // (P0.x, P3.y) of the name tab
};

struct PosSpec
{
    PosRule rule = POS_NONE;
    int8_t arg = 0;
};

struct KindPositions
{
    const char* kinds;
    PosSpec h0;
    PosSpec others;
};

// Kind 122 ("[artifact r2]") has the layout of 119 and is placed like it.
constexpr KindPositions kPositionRows[] = {
    {"1-5, 73, 43-49, 52, 65-71, 147-162", {POS_MID_SEG, 0}, {POS_MID_SEG, 0}},
    {"134-137", {POS_MID_SEG, 0}, {POS_MID_SEG, 1}},
    {"105", {POS_MID_SEG, 0}, {}},
    {"86-100, 119, 120, 122, 123, 126-130", {POS_MID_SEG, 0}, {POS_MID_SEG, 0}},
    {"7-10, 72, 75-77, 54-57, 78, 79", {POS_P, 2}, {POS_MID_SEG, 0}},
    {"6", {POS_Q, 1}, {}},
    {"53", {POS_Q, 0}, {}},
    {"59, 131", {POS_Q, 1}, {}},
    {"11-14, 27, 29, 31, 33, 61", {POS_P, 1}, {}},
    {"15, 35", {POS_P, 2}, {}},
    {"16, 17, 37, 39", {POS_P, 5}, {}},
    {"18, 41", {POS_P, 8}, {}},
    {"19, 20", {POS_INNER_TL, 0}, {}},
    {"21, 60", {POS_MID_SEG, 0}, {}},
    {"50, 51, 63, 64", {POS_LINE_START, 0}, {}},
    {"22, 25, 132, 133, 144-146", {POS_CORNER, 0}, {}},
    {"23, 58, 74, 85", {POS_CORNER, 0}, {POS_MID_SEG, -1}},
    {"24, 141-143", {POS_CORNER, 0}, {POS_MID_SEG, -1}},
    {"62, 84, 101-104, 125", {POS_SIDE, 0}, {}},
    {"124", {POS_NAME_TAB, 0}, {}},
    {"138-140", {POS_NAME_TAB, 0}, {POS_MID_SEG, -1}},
};

struct KindHandleProps
{
    PerHandle axis, outline, anchor, snap;
    PosSpec pos0, posOthers;
};

constexpr std::array<KindHandleProps, kMaxShapeKind + 1> BuildHandleProps()
{
    std::array<KindHandleProps, kMaxShapeKind + 1> t{};
    auto apply = [&t](const auto& rows, PerHandle KindHandleProps::*field)
    {
        for (const KindValues& row : rows)
            ForEachListedKind(row.kinds, [&](int k) { t[k].*field = row.v; });
    };
    apply(kAxisRows, &KindHandleProps::axis);
    apply(kOutlineRows, &KindHandleProps::outline);
    apply(kAnchorRows, &KindHandleProps::anchor);
    apply(kSnapRows, &KindHandleProps::snap);
    for (const KindPositions& row : kPositionRows)
        ForEachListedKind(row.kinds,
                          [&](int k)
                          {
                              t[k].pos0 = row.h0;
                              t[k].posOthers = row.others;
                          });
    return t;
}

constexpr std::array<KindHandleProps, kMaxShapeKind + 1> kHandleProps = BuildHandleProps();

// The properties of the symbol's kind when h is one of its handles.
const KindHandleProps* PropsFor(const CFigureSymbol& sym, int h)
{
    const int kind = sym.m_nShapeKind;
    if (kind <= 0 || kind > kMaxShapeKind || h < 0 || h >= sym.GetReshapeHandleCount())
        return nullptr;
    return &kHandleProps[kind];
}

// (1 - size / (size + d)) * (centre - handle) + 0.5, truncated: the delta
// that keeps a qualifier part at its size while the whole figure grows by d.
int QualifierDelta(int size, int d, int centre, int handle)
{
    const double grown = (double)size + d;
    if (grown <= 0.0) return 0;
    return (int)((1.0 - size / grown) * (centre - handle) + 0.5);
}
} // namespace

bool CFigureSymbol::GetHandlePointF(int h, CFloatPoint& pt, const RECT& rc) const
{
    pt = CFloatPoint((float)rc.left, (float)rc.top);
    const KindHandleProps* props = PropsFor(*this, h);
    if (!props || !HasOutline()) return false;
    const PosSpec spec = h == 0 ? props->pos0 : props->posOthers;
    if (spec.rule == POS_NONE) return false;
    BYTE* outline = nullptr;
    BYTE* textBoxes = nullptr;
    MapToRect(rc, nullptr, &outline, nullptr, &textBoxes);
    CShapePartSet parts;
    if (!GetShapePartSet(m_nShapeKind, outline, textBoxes, parts) || !parts.bLayout) return false;
    auto point = [](const BYTE* pts, int k, CFloatPoint& out)
    {
        if (!pts) return false;
        const CFloatPoint p = GetShapePoint(pts, k);
        out = CFloatPoint(p.m_fX, p.m_fY);
        return true;
    };
    switch (spec.rule)
    {
    case POS_MID_SEG:
    {
        const int i = h + spec.arg;
        if (i < 0 || i >= parts.nSegs) return false;
        pt = parts.seg[i].GetMidPoint();
        return true;
    }
    case POS_P:
        return point(parts.pts, spec.arg, pt);
    case POS_Q:
        return point(parts.pts2, spec.arg, pt);
    case POS_INNER_TL:
        pt = CFloatPoint(parts.inner.m_fLeft, parts.inner.m_fTop);
        return true;
    case POS_LINE_START:
        if (parts.nLines < 1) return false;
        pt = CFloatPoint(parts.seg[0].m_start.m_fX, parts.seg[0].m_start.m_fY);
        return true;
    case POS_CORNER:
    case POS_NAME_TAB:
    {
        CFloatPoint a, b;
        const bool corner = spec.rule == POS_CORNER;
        if (!point(parts.pts, corner ? 16 : 0, a) || !point(parts.pts, corner ? 0 : 3, b))
            return false;
        pt = CFloatPoint(a.m_fX, b.m_fY);
        return true;
    }
    case POS_SIDE:
    {
        CFloatPoint a;
        if (!point(parts.pts, 0, a)) return false;
        pt = CFloatPoint(a.m_fX, (float)((rc.top + rc.bottom) / 2));
        return true;
    }
    default:
        return false;
    }
}

bool CFigureSymbol::GetHandlePoint(int h, POINT& pt, const RECT& rc) const
{
    CFloatPoint f;
    if (!GetHandlePointF(h, f, rc)) return false;
    f.ToPoint(pt);
    return true;
}

int CFigureSymbol::GetHandleSizingAxis(int h) const
{
    const KindHandleProps* props = PropsFor(*this, h);
    if (!props) return 0;
    int rows = 0, cols = 0;
    GetShapeKindGrid(m_nShapeKind, rows, cols);
    if (rows > 0 && cols > 0) return h < rows - 1 ? 1 : 2;
    return props->axis.At(h);
}

bool CFigureSymbol::HandleChangesOutline(int h) const
{
    const KindHandleProps* props = PropsFor(*this, h);
    return props && props->outline.At(h) != 0;
}

int CFigureSymbol::GetHandleAnchor(int h) const
{
    const KindHandleProps* props = PropsFor(*this, h);
    return props ? props->anchor.At(h) : 0;
}

bool CFigureSymbol::HandleSnapsToGrid(int h) const
{
    const KindHandleProps* props = PropsFor(*this, h);
    return props && props->snap.At(h) != 0;
}

bool CFigureSymbol::IsPartialSector(int nSector, const RECT& rc, bool bHorizontal) const
{
    if (!HasReshapeHandles()) return false;
    const int k = m_nShapeKind;
    POINT h0, h1;
    auto has0 = [&]() { return GetHandlePoint(0, h0, rc); };
    if (bHorizontal)
    {
        if (IsListedKind("7-10, 54-57, 72, 75-79, 124, 138-140", k))
            return nSector == 0 && has0() && h0.x < rc.right - 1;
        if (k == 50) return nSector == 0 || (nSector == 1 && has0() && rc.left + 1 < h0.x);
        if (k == 51) return nSector == 1 || (nSector == 0 && has0() && rc.left + 1 < h0.x);
        return false;
    }
    if (k == 63) return nSector == 0 || (nSector == 1 && has0() && rc.top + 1 < h0.y);
    if (k == 64) return nSector == 1 || (nSector == 0 && has0() && rc.top + 1 < h0.y);
    if (k == 124) return nSector == 0 && has0() && h0.y < rc.bottom - 1;
    if (IsListedKind("138-140", k))
        return nSector == 0 && has0() && GetHandlePoint(1, h1, rc) && h0.y < h1.y;
    return false;
}

int CFigureSymbol::ChooseFitHandle(int s, int& dx, int& dy, const CFigure* pFig, BOOL& bGrow) const
{
    bGrow = FALSE;
    const int k = m_nShapeKind;
    // Sector s pushes the handle of the same number while s is below n.
    auto upTo = [&](int n) { return s >= 0 && s < n ? s : -1; };
    if (IsListedKind("1, 52, 60, 86-89, 94-98, 100, 105, 119, 120, 122, 123, 126-130", k))
    {
        dx = 0;
        return upTo(1);
    }
    if (IsListedKind("2, 90-93, 99", k))
    {
        dx = 0;
        return upTo(2);
    }
    if (k >= 3 && k <= 5)
    {
        dx = 0;
        return upTo(k);
    }
    if (IsListedKind("7, 9, 54-57, 72, 75, 78, 79, 124, 138-140", k)) return upTo(1);
    if (IsListedKind("8, 10, 76, 77", k))
    {
        if (s == 0) return 0;
        dx = 0;
        return s == 1 ? 1 : -1;
    }
    if (k == 24 || k == 135)
    {
        dx = 0;
        return s == 0 ? 1 : s == 1 ? 2 : -1;
    }
    if (k == 134)
    {
        dx = 0;
        return s == 0 ? 1 : -1;
    }
    if (k == 58 || k == 85)
    {
        if (s != 0) return -1;
        dx = 0;
        return 1;
    }
    if (k == 50 || k == 51 || k == 63 || k == 64)
    {
        const bool horizontal = k == 50 || k == 51;
        int& d = horizontal ? dx : dy;
        // The sector that is the qualifier part: it keeps its size.
        const int keep = k == 50 || k == 63 ? 0 : 1;
        if (s != 0 && s != 1)
        {
            d = 0;
            return -1;
        }
        if (s != keep)
        {
            d = -d;
            return 0;
        }
        if (!pFig) return -1;
        const CRect& B = pFig->GetBounds();
        POINT h0;
        if (!GetHandlePoint(0, h0, B)) return -1;
        const CPoint m = B.CenterPoint();
        d = horizontal ? QualifierDelta(B.Width(), d, m.x, h0.x)
                       : QualifierDelta(B.Height(), d, m.y, h0.y);
        bGrow = TRUE;
        return 0;
    }
    return -1;
}

bool CFigureSymbol::GetTextFitHandleMove(int nSector, const CFigure* pFig, int& dx, int& dy,
                                         int& nHandle, POINT& pt) const
{
    if (!pFig || nHandle < 0 || nSector < 0) return false;
    int cdx = dx, cdy = dy;
    BOOL bGrow = FALSE;
    nHandle = ChooseFitHandle(nSector, cdx, cdy, pFig, bGrow);
    if (nHandle < 0) return false;
    const CRect& B = pFig->GetBounds();
    POINT pos;
    if (!GetHandlePoint(nHandle, pos, B)) return false;
    const POINT target = {pos.x + cdx, pos.y + cdy};
    pt = target;
    if (bGrow) return true;
    int n = 0;
    CSize sizes[kMaxTextBoxes];
    pFig->GetSectorExtents(n, sizes);
    if (!ConstrainHandlePoint(nHandle, B, pt, n, sizes, -1)) return false;
    // What the handle cannot take the figure must still grow by.
    if (dx != 0) dx = target.x - pt.x;
    if (dy != 0) dy = target.y - pt.y;
    return true;
}
