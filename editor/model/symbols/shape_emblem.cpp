/*
 * Places a square emblem inside a figure rectangle, or a corner icon for figures that show no
 * emblem. A table of kind lists becomes a lookup array at compile time; the emblem placement reads
 * a text box, maps the symbol, derives its parts and picks a formula by kind. The corner icon asks
 * for the emblem first and gives way when there is one. Both work on pointers into the thread's
 * work buffer, so nothing may map a symbol between MapToRect and the last use of the parts.
 */
#include "editor/model/symbols/shape_emblem.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/kind_list.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/shape_parts.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{
struct EmblemRow
{
    const char* kinds;
    int type;
};

constexpr EmblemRow kEmblemRows[] = {
    {"54, 55, 75, 76, 77, 78", EMBLEM_FORK},
    {"62, 132", EMBLEM_STAR},
    {"81, 89, 93, 97, 129", EMBLEM_CONTROL},
    {"85", EMBLEM_STATES},
    {"56, 57, 79", EMBLEM_TRIANGLE},
    {"80, 86, 90, 94, 126", EMBLEM_ACTOR},
    {"84", EMBLEM_SUBACTIVITY},
    {"82, 87, 91, 95, 127", EMBLEM_BOUNDARY},
    {"83, 88, 92, 96, 128", EMBLEM_ENTITY},
    {"118, 119, 120", EMBLEM_COMPONENT},
    {"121, 122, 123", EMBLEM_ARTIFACT},
    {"125, 133, 145", EMBLEM_RAKE},
};

constexpr std::array<int, kMaxShapeKind + 1> BuildEmblemTypes()
{
    std::array<int, kMaxShapeKind + 1> t{};
    // The zeros of the fresh array would read as EMBLEM_FORK, so each entry is set to none first.
    for (int& v : t)
        v = EMBLEM_NONE;
    // A listed kind above kMaxShapeKind breaks the build, since the array is evaluated at compile
    // time; a kind in two rows would take the later one.
    for (const EmblemRow& row : kEmblemRows)
        ForEachListedKind(row.kinds, [&](int k) { t[k] = row.type; });
    return t;
}

constexpr std::array<int, kMaxShapeKind + 1> kEmblemTypes = BuildEmblemTypes();

int Rnd(float v)
{
    // The cast cuts toward zero: 7.5 gives 8, but -1.7 gives -1.
    return (int)(v + 0.5f);
}

int Height(const RECT& r)
{
    return r.bottom - r.top;
}

int Width(const RECT& r)
{
    return r.right - r.left;
}

// A square of side s placed by its top and right side.
void SquareFromTopRight(RECT& out, int top, int right, int s)
{
    out = RECT{right - s, top, right, top + s};
}

// A square of side s placed by its bottom-right corner.
void SquareFromBottomRight(RECT& out, int right, int bottom, int s)
{
    out = RECT{right - s, bottom - s, right, bottom};
}

// The x of the last segment (the tab, name-width or centre segment that the
// parts derive after the Lines).
float LastSegmentX(const CShapePartSet& parts)
{
    // Needs at least one segment; GetShapeEmblem checks this for the kinds that get here.
    return parts.seg[parts.nSegs - 1].m_start.m_fX;
}
} // namespace

int GetShapeEmblemType(int kind)
{
    return kind >= 0 && kind <= kMaxShapeKind ? kEmblemTypes[kind] : EMBLEM_NONE;
}

bool GetShapeEmblem(const CFigureSymbol* pSym, const RECT& R, RECT& out, int& type, int m, int n)
{
    type = EMBLEM_NONE;
    if (!pSym) return false;
    out = R;
    const int k = pSym->m_nShapeKind;
    const int kindType = GetShapeEmblemType(k);
    if (kindType == EMBLEM_NONE) return false;
    type = kindType;
    if (pSym->GetTextBoxCount() < 1) return false;

    // The text boxes first: each look-up maps the symbol again.
    RECT T0, T1;
    const bool usesT1 = IsListedKind("54, 56, 85", k);
    // Only one of T0 and T1 is filled, so a branch below must read the one its kind selects here.
    if (!pSym->GetTextBoxRect(usesT1 ? 1 : 0, R, usesT1 ? T1 : T0)) return false;
    BYTE* outline = nullptr;
    BYTE* textBoxes = nullptr;
    pSym->MapToRect(R, nullptr, &outline, nullptr, &textBoxes);
    if (!outline || !textBoxes) return false;
    CShapePartSet parts;
    if (!GetShapePartSet(k, outline, textBoxes, parts)) return false;
    auto P = [&](int i) { return GetShapePoint(parts.pts, i); };
    const bool needsParts = IsListedKind("54-57, 75-79, 86-97, 119, 120, 122, 123, 126-129", k);
    // The remaining kinds are placed from their text box and the figure rectangle alone, so they
    // pass without a matching layout.
    if (needsParts && (!parts.bLayout || parts.nSegs < 1)) return false;
    if (IsListedKind("54-57, 75-79", k) && !parts.pts) return false;

    int g = 0, s = 0;
    if (k == 54 || k == 56)
    {
        // The text's left inset serves as the right margin. With R from 0 to 200, T1.left 5, the
        // segment at 150 and m and n 0, g is 5 and s is 45; if points 3 and 4 lie 30 apart, s
        // drops to 30 and the square spans 165 to 195.
        g = std::max((int)(T1.left - R.left), m);
        s = std::max((int)(R.right - Rnd(LastSegmentX(parts)) - g), n);
        s = std::min(s, Rnd(P(4).m_fY - P(3).m_fY));
        SquareFromTopRight(out, T1.top, R.right - g, s);
    }
    else if (IsListedKind("55, 57, 75-79", k))
    {
        const float xA = LastSegmentX(parts);
        // Here point 1, not the figure's side, is the right border. Kinds 75 and 76 keep the bare
        // inset even below m, and 78 and 79 ignore the minimum size n.
        g = k == 75 || k == 76 ? (int)(T0.left - R.left) : std::max((int)(T0.left - R.left), m);
        s = Rnd(P(1).m_fX - xA) - g;
        if (IsListedKind("75-77", k)) s = std::max(s, n);
        s = std::min(s, Height(T0));
        SquareFromTopRight(out, T0.top, Rnd(P(1).m_fX) - g, s);
    }
    else if (IsListedKind("80-83, 118, 121", k))
    {
        const bool narrow = Width(R) < Height(R);
        // The inset is taken along the shorter side. In a 200 by 100 figure whose text box spans 8
        // to 92 in height, d is 8 and s is 24, under the cap of 42.
        const int d = narrow ? (int)(R.right - T0.right) : (int)(R.bottom - T0.bottom);
        g = std::max(d, m);
        s = std::min(std::max(3 * d, n), narrow ? Width(T0) / 2 : Height(T0) / 2);
        SquareFromTopRight(out, R.top + g, R.right - g, s);
    }
    else if (k == 84)
    {
        g = std::max((int)(T0.top - R.top), m);
        s = std::max(2 * g, n);
        SquareFromBottomRight(out, T0.right, T0.bottom, s);
    }
    else if (k == 85)
    {
        g = std::max((int)(R.bottom - T1.bottom), m);
        // The cap is the smaller of a third of the text width and the full text height: 90 by 20
        // allows min(90, 60) / 3 = 20. It is applied last and may undercut n.
        s = std::min(std::max(2 * g, n), std::min(Width(T1), 3 * Height(T1)) / 3);
        SquareFromBottomRight(out, T1.right, T1.bottom, s);
    }
    else if (IsListedKind("86-97, 119, 120, 122, 123, 126-129", k))
    {
        const float xN = LastSegmentX(parts);
        g = std::max((int)(T0.left - R.left), m);
        // Rounding the difference or the coordinate matters at halves: with R.right 100 and xN
        // 60.5 the first form gives 40, the second 39 before g is taken off.
        if (k >= 90 && k <= 93)
            s = std::max(Rnd((float)R.right - xN) - g, n);
        else
            s = std::max((int)(R.right - Rnd(xN) - g), n);
        const bool figCap = IsListedKind("120, 123, 126-129", k) && n != 0;
        s = std::min(s, figCap ? Height(R) : Height(T0));
        SquareFromTopRight(out, T0.top, R.right - g, s);
    }
    else if (IsListedKind("62, 125, 132, 133, 145", k))
    {
        g = std::max((int)(T0.top - R.top), m);
        // The square is inset by a quarter of t: g of 9 gives t 12, hence a side of 12 and an
        // inset of 3 when n is 0.
        const int t = g * 4 / 3;
        s = std::max(t, n);
        SquareFromTopRight(out, T0.top + t / 4, T0.right - t / 4, s);
    }
    else
        return false;
    ClampRectToRect(out, R);
    return true;
}

BOOL CFigureSymbol::GetCornerIconRect(const RECT& R, SIZE size, int m, RECT& out, int minMargin,
                                      int minSize) const
{
    int type = EMBLEM_NONE;
    // This call may write to out even when it fails, so out is set afresh below.
    if (GetShapeEmblem(this, R, out, type, minMargin, minSize)) return FALSE;
    int w = size.cx, h = size.cy;
    if (minMargin > 0) m = std::max(m, minMargin);
    if (minSize > 0) w = std::max(w, minSize), h = std::max(h, minSize);
    out = RECT{R.right - m - w, R.top + m, R.right - m, R.top + m + h};

    const int k = m_nShapeKind;
    const bool package = IsListedKind("7-10, 72", k);
    const bool active = IsListedKind("134-137", k);
    const bool rounded = IsListedKind("22-25, 58, 74, 141-143", k);
    const bool action = k == 144 || k == 146;
    if (package || active || rounded || action)
    {
        BYTE* outline = nullptr;
        BYTE* textBoxes = nullptr;
        MapToRect(R, nullptr, &outline, nullptr, &textBoxes);
        CShapePartSet parts;
        // FALSE is also the answer for these kinds when the outline does not fit their layout,
        // though no emblem is shown.
        if (!GetShapePartSet(k, outline, textBoxes, parts) || !parts.bLayout) return FALSE;
        if (package)
        {
            // The icon hangs from point 3 instead of the figure's top-right corner.
            const CFloatPoint p3 = GetShapePoint(parts.pts, 3);
            const int right = (int)p3.m_fX - m, top = (int)p3.m_fY + m;
            out = RECT{right - w, top, right, top + h};
        }
        else if (active)
        {
            const int right = (int)parts.seg[1].m_start.m_fX - m;
            out = RECT{right - w, R.top + m, right, R.top + m + h};
        }
        else
        {
            // The midpoint of points 0 and 16 gives the corner's inset from the left and top,
            // which is then applied at the right. An inset of 12 with m of 4 puts the icon's right
            // side 12 inside the figure.
            const CFloatPoint a = GetShapePoint(parts.pts, 0), b = GetShapePoint(parts.pts, 16);
            const int cx = MidValue((int)a.m_fX, (int)b.m_fX);
            const int cy = MidValue((int)a.m_fY, (int)b.m_fY);
            const int ox = std::abs(cx - (int)R.left), oy = std::abs(cy - (int)R.top);
            const int right = R.right - std::max(ox, m);
            if (rounded)
            {
                // Rounded kinds get the icon at the bottom right; 144 and 146 keep it at the top.
                const int bottom = R.bottom - std::max(oy, m);
                out = RECT{right - w, bottom - h, right, bottom};
            }
            else
            {
                const int top = R.top + std::max(oy, m);
                out = RECT{right - w, top, right, top + h};
            }
        }
    }
    ClampRectToRect(out, R);
    return TRUE;
}
