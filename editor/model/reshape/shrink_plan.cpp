// Shrink plans: per shape kind, the steps by which a figure may shrink while
// each text sector keeps the room its text needs (the sector's slack), or,
// for the partition grids, while no band becomes negative. Also the figure's
// smallest size that follows from a plan and its rounded corners.
#include "editor/model/reshape/shrink_plan.h"

#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/kind_list.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/shape_parts.h"
#include "editor/model/symbols/symbol_code.h"

#include <algorithm>
#include <climits>

// Turns a figure's geometry and text room into an ordered list of shrink steps per axis, then
// subtracts those steps from the rectangle to get a minimum size. Init sets the moving sides, and
// BuildShrinkPlan reads them, measures each sector's slack and lets KindSteps add steps for the
// shape kind. Handle positions are filled in last. GetMinSizeFromPlan then raises the shrunk size
// to what rounded corners need. The sides must therefore be set before the plan is built, since
// building resets the step counts but not the sides.
void CShrinkPlan::Init()
{
    nRows = nCols = 0;
    nVertSide = 1;
    nHorzSide = 3;
}

// Steps are kept in the order they are added, starting with the moving side. A step past kMaxSteps
// is dropped silently. The handle position starts at 0 and is filled in by BuildShrinkPlan.
void CShrinkPlan::AddRow(int nHandle, int nAmount, int nMode)
{
    if (nRows >= kMaxSteps) return;
    aRows[nRows++] = CShrinkStep{nAmount, nHandle, 0, nMode};
}

void CShrinkPlan::AddCol(int nHandle, int nAmount, int nMode)
{
    if (nCols >= kMaxSteps) return;
    aCols[nCols++] = CShrinkStep{nAmount, nHandle, 0, nMode};
}

// The count is clamped before the copy, so a bad count in the source cannot run past either array.
// Entries beyond the new count keep their old contents and must not be read.
void CShrinkPlan::CopyRows(const CShrinkPlan& o)
{
    nRows = std::clamp(o.nRows, 0, kMaxSteps);
    nVertSide = o.nVertSide;
    std::copy(o.aRows, o.aRows + nRows, aRows);
}

void CShrinkPlan::CopyCols(const CShrinkPlan& o)
{
    nCols = std::clamp(o.nCols, 0, kMaxSteps);
    nHorzSide = o.nHorzSide;
    std::copy(o.aCols, o.aCols + nCols, aCols);
}

void CShrinkPlan::CopyFrom(const CShrinkPlan& o)
{
    CopyRows(o);
    CopyCols(o);
}

// Takes every step's amount off its axis. A negative amount enlarges the result: width 200 with
// column steps 30 and -10 gives 180. The sums run in 64 bits and are clamped to int only at the
// end.
CSize CShrinkPlan::GetShrunkSize(const RECT& rc) const
{
    long long w = (long long)rc.right - rc.left, h = (long long)rc.bottom - rc.top;
    for (int i = 0; i < std::clamp(nCols, 0, kMaxSteps); ++i)
        w -= aCols[i].nAmount;
    for (int i = 0; i < std::clamp(nRows, 0, kMaxSteps); ++i)
        h -= aRows[i].nAmount;
    auto fit = [](long long v)
    { return (int)std::clamp(v, (long long)INT_MIN, (long long)INT_MAX); };
    return CSize(fit(w), fit(h));
}

namespace
{
// Adds a half and cuts toward zero, so 2.5 gives 3 while -2.7 gives -2.
int Round(double v)
{
    return (int)(v + 0.5);
}

// What the kind rules work from. The plan is held by reference, so steps added through Row and Col
// land directly in the caller's plan.
struct CPlanInput
{
    CPlanInput(CShrinkPlan& p, bool b, bool r) : plan(p), bBottom(b), bRight(r) {}

    CShrinkPlan& plan;
    bool bBottom; // the bottom side moves
    bool bRight;  // the right side moves
    // Per sector, box size less needed size. It is negative when the text needs more than the box
    // has, and zero for a sector the symbol lacks.
    CSize slack[CFigureSymbol::kMaxTextBoxes];
    CShapePartSet parts;
    // Must be true before parts is used; the rules test it through needParts.
    bool bParts = false;
    RECT rc = {0, 0, 0, 0};

    int sx(int i) const { return slack[i].cx; }
    int sy(int i) const { return slack[i].cy; }
    // Handle -1 stands for the moving outer side; other numbers are the symbol's own handles,
    // resolved later by GetHandlePoint.
    void Row(int h, int a, int m = 1) { plan.AddRow(h, a, m); }
    void Col(int h, int a, int m = 1) { plan.AddCol(h, a, m); }
    CFloatPoint P(int k) const { return GetShapePoint(parts.pts, k); }
    float LineY(int i) const { return parts.seg[i].m_start.m_fY; }
};

// The partition grids: one step per band from the moving side.
void GridSteps(CPlanInput& in, int r, int c)
{
    // The segments hold the r - 1 row dividers first and the c - 1 column dividers after them, and
    // a divider's handle number is its segment index. Column handles therefore start at r - 1.
    const CFloatRect& F = in.parts.frame;
    auto y = [&](int i) { return (double)in.parts.seg[i].m_start.m_fY; };
    auto x = [&](int j) { return (double)in.parts.seg[r - 1 + j].m_start.m_fX; };
    // A single row has no divider, so y(0) would not be a row divider here; the whole frame height
    // is the one band.
    if (r == 1)
        in.Row(-1, Round(F.Height()));
    else if (!in.bBottom)
    {
        // Each band is given whole, so the steps add up to the frame height apart from rounding.
        // With r = 3, frame 0 to 150 and dividers at 40 and 100, the steps are -1: 40, 0: 60, 1:
        // 50.
        in.Row(-1, Round(y(0) - F.m_fTop));
        for (int i = 1; i <= r - 2; ++i)
            in.Row(i - 1, Round(y(i) - y(i - 1)));
        in.Row(r - 2, Round(F.m_fBottom - y(r - 2)));
    }
    else
    {
        // The same bands walked from the bottom. The example above becomes -1: 50, 1: 60, 0: 40.
        in.Row(-1, Round(F.m_fBottom - y(r - 2)));
        for (int i = r - 2; i >= 1; --i)
            in.Row(i, Round(y(i) - y(i - 1)));
        in.Row(0, Round(y(0) - F.m_fTop));
    }
    if (c == 1)
        in.Col(-1, Round(F.Width()));
    else if (!in.bRight)
    {
        in.Col(-1, Round(x(0) - F.m_fLeft));
        for (int j = 1; j <= c - 2; ++j)
            in.Col(r - 1 + j - 1, Round(x(j) - x(j - 1)));
        in.Col(r - 1 + c - 2, Round(F.m_fRight - x(c - 2)));
    }
    else
    {
        in.Col(-1, Round(F.m_fRight - x(c - 2)));
        for (int j = c - 2; j >= 1; --j)
            in.Col(r - 1 + j, Round(x(j) - x(j - 1)));
        in.Col(r - 1, Round(x(0) - F.m_fLeft));
    }
}

// Stacked compartments: n sectors, the dividers' handles shifted by hOff.
void StackSteps(CPlanInput& in, int n, int hOff)
{
    // All compartments share one width, so the sector with the least horizontal slack limits the
    // column step.
    int m = in.sx(0);
    for (int i = 1; i < n; ++i)
        m = std::min(m, in.sx(i));
    in.Col(-1, m);
    if (n == 1)
    {
        in.Row(-1, in.sy(0));
        return;
    }
    // Sector 0 comes last whichever side moves, and with mode 2. For n = 4 and hOff = 0 the
    // handles run -1, 2, 1, 0 for sectors 3, 2, 1, 0 from the bottom, and -1, 1, 2, 0 for sectors
    // 1, 2, 3, 0 from the top.
    if (in.bBottom)
    {
        in.Row(-1, in.sy(n - 1));
        for (int i = n - 2; i >= 1; --i)
            in.Row(i + hOff, in.sy(i));
    }
    else
    {
        in.Row(-1, in.sy(1));
        for (int i = 2; i <= n - 1; ++i)
            in.Row(i - 1 + hOff, in.sy(i));
    }
    in.Row(hOff, in.sy(0), 2);
}

// The packages with two columns beside each other under the tab.
void PackageColumnSteps(CPlanInput& in, int kind)
{
    // The width that can go before sector 0 is affected. For example, w = 30, a = 50, b = 40 and
    // s0 = 35 give 30 at the moving side, 20 through tab, then 15 at the column divider.
    int w = Round(in.P(3).m_fX - in.P(2).m_fX);
    const bool wide = kind == 10 || kind == 77;
    int a, b;
    // In the wide kinds sectors 1 and 2 are stacked in the left column and sector 3 fills the
    // right one, so the left column's slack is the smaller of two. Below, a belongs to the column
    // at the moving side and b to the other.
    if (wide)
    {
        const int right = in.sx(3), left = std::min(in.sx(1), in.sx(2));
        a = in.bRight ? right : left;
        b = in.bRight ? left : right;
    }
    else
    {
        a = in.bRight ? in.sx(2) : in.sx(1);
        b = in.bRight ? in.sx(1) : in.sx(2);
    }
    const int hd = wide ? 2 : 1;
    const int ht = kind == 75 ? 2 : kind == 77 ? 3 : 0;
    // Kinds with a second tab handle get an empty mode 0 step on handle 0 before the real one on
    // ht.
    auto tab = [&](int x)
    {
        if (ht == 0)
            in.Col(0, x, 2);
        else
        {
            in.Col(0, 0, 0);
            in.Col(ht, x, 2);
        }
    };
    int s0 = in.sx(0);
    if (w >= 1)
    {
        int t = std::min(a, w);
        in.Col(-1, t);
        a -= t, w -= t;
        if (w >= 1)
        {
            t = std::min(b, w);
            in.Col(hd, t);
            b -= t, w -= t;
        }
    }
    // Sector 0 has to give way only once the run between points 2 and 3 is used up. From here on
    // each amount is also charged against its slack s0.
    if (w == 0 && s0 > 0)
    {
        if (a > 0)
        {
            const int o = std::min(s0, a);
            tab(o);
            // When the column was the limit, sector 0 keeps the remainder for the other column;
            // otherwise its slack is spent.
            s0 = o == a ? s0 - a : 0;
        }
        if (s0 > 0 && b > 0)
        {
            const int o = std::min(s0, b);
            tab(0);
            in.Col(hd, o);
        }
    }
    if (!wide)
    {
        in.Row(-1, std::min(in.sy(1), in.sy(2)));
    }
    else
    {
        const int r = in.sy(3);
        const int near = in.bBottom ? in.sy(2) : in.sy(1);
        const int other = in.bBottom ? in.sy(1) : in.sy(2);
        // Sector 3 stands beside both stacked sectors, so together they may give no more than its
        // slack. With r = 50, near = 20 and other = 40, the side gives 20 and the divider 30.
        const int o = std::min(r, near);
        in.Row(-1, o);
        if (o == near && r - near > 0) in.Row(1, std::min(other, r - near));
    }
    in.Row(0, in.sy(0), 2);
}

// The steps of the kind's rule; false when the part geometry it needs
// cannot be taken (the steps added so far stay).
bool KindSteps(CPlanInput& in, const CFigureSymbol& sym, int kind)
{
    // Checks run from the grids through the number ranges to single kinds, and the first match
    // returns. Some rules add column steps before they test the part geometry, which is why a
    // false result can leave a partial plan.
    auto min2 = [](int a, int b) { return std::min(a, b); };
    auto needParts = [&]() { return in.bParts; };
    int r = 0, c = 0;
    GetShapeKindGrid(kind, r, c);
    if (r > 0 && c > 0)
    {
        // A grid of one cell has no dividers and gets no steps, so its plan leaves the size as it
        // is.
        if (r + c < 3) return true;
        if (!needParts()) return false;
        GridSteps(in, r, c);
        return true;
    }
    if (kind >= 1 && kind <= 5) return StackSteps(in, kind + 1, 0), true;
    if (kind >= 134 && kind <= 136)
        return StackSteps(in, kind == 134 ? 2 : kind == 135 ? 3 : 1, 1), true;
    // Kinds 43 to 49 are 2 to 8 columns side by side. Height is shared, so the least vertical
    // slack counts, while each column gives its own width. Divider i lies between sectors i and i
    // + 1.
    if (kind >= 43 && kind <= 49)
    {
        const int n = kind - 41;
        int m = in.sy(0);
        for (int i = 1; i < n; ++i)
            m = std::min(m, in.sy(i));
        in.Row(-1, m);
        if (!in.bRight)
        {
            in.Col(-1, in.sx(0));
            for (int i = 1; i <= n - 1; ++i)
                in.Col(i - 1, in.sx(i));
        }
        else
        {
            in.Col(-1, in.sx(n - 1));
            for (int i = n - 2; i >= 0; --i)
                in.Col(i, in.sx(i));
        }
        return true;
    }
    if (IsListedKind("0, 6, 11-20, 22, 25, 27, 29, 31, 33, 35, 37, 39, 41, 53, 59-62, 84, "
                     "101-104, 125, 131-133, 145, 146",
                     kind))
    {
        in.Col(-1, in.sx(0));
        in.Row(-1, in.sy(0));
        return true;
    }
    switch (kind)
    {
    case 21:
        in.Col(-1, in.sx(1));
        in.Col(0, in.sx(0), 2);
        in.Row(-1, min2(in.sy(0), in.sy(1)));
        return true;
    case 23:
        in.Col(-1, in.bRight ? in.sx(1) : in.sx(0));
        in.Col(1, in.bRight ? in.sx(0) : in.sx(1));
        in.Row(-1, min2(in.sy(0), in.sy(1)));
        return true;
    // Sector 0 is on top, with handle 1 beneath it and handle 2 between sectors 1 and 2. The
    // moving side decides which of the lower two gives first.
    case 24:
        in.Col(-1, std::min({in.sx(0), in.sx(1), in.sx(2)}));
        in.Row(-1, in.bBottom ? in.sy(2) : in.sy(1));
        in.Row(2, in.bBottom ? in.sy(1) : in.sy(2));
        in.Row(1, in.sy(0), 2);
        return true;
    case 52:
        if (!needParts()) return false;
        in.Col(-1, min2(in.sx(0), in.sx(1)));
        in.Row(-1, in.bBottom ? in.sy(1) : in.sy(0));
        in.Row(0, 0);
        in.Row(1, in.bBottom ? in.sy(0) : in.sy(1));
        return true;
    case 58:
    case 85:
        in.Col(-1, min2(in.sx(0), in.sx(1)));
        in.Row(-1, in.sy(1));
        in.Row(1, in.sy(0), 2);
        return true;
    case 74:
        if (!needParts() || in.parts.nLines < 1) return false;
        in.Col(-1, in.sx(0));
        // No second sector's slack is asked for here: everything below the first line is given.
        // GetCornerMinSize still sets a floor for this kind.
        in.Row(-1, in.rc.bottom - Round(in.LineY(0)));
        in.Row(1, in.sy(0));
        return true;
    default:
        break;
    }
    if (IsListedKind("86-89, 105", kind))
    {
        in.Col(-1, min2(in.sx(0), in.sx(1)));
        in.Row(-1, in.sy(1));
        in.Row(0, in.sy(0), 2);
        return true;
    }
    if (IsListedKind("90-93", kind))
    {
        in.Col(-1, std::min({in.sx(0), in.sx(1), in.sx(2)}));
        in.Row(-1, in.bBottom ? in.sy(2) : in.sy(1));
        in.Row(1, in.bBottom ? in.sy(1) : in.sy(2));
        in.Row(0, in.sy(0), 2);
        return true;
    }
    if (IsListedKind("73, 94-97, 119, 120, 122, 123, 126-129, 100, 130", kind))
    {
        // These two kinds have a second sector beside sector 0, so both limit the last row step
        // and each has its own column step.
        const bool hash = kind == 100 || kind == 130;
        if (hash)
        {
            in.Col(-1, in.sx(1));
            in.Col(1, in.sx(0), 2);
        }
        else
            in.Col(-1, in.sx(0));
        if (!needParts() || in.parts.nSegs < 1) return false;
        in.Row(-1, Round(in.parts.frame.m_fBottom - in.LineY(0)));
        in.Row(0, hash ? min2(in.sy(0), in.sy(1)) : in.sy(0), 2);
        return true;
    }
    if (kind == 98)
    {
        const int m = min2(in.sx(1), in.sx(2));
        in.Col(-1, m);
        // Sector 2 spans the width of sectors 0 and 1. If sector 1 runs out first, sector 0 may
        // give what sector 2 has left: slacks 15, 10, 30 give 10, then min(20, 15) = 15.
        if (m == in.sx(1)) in.Col(1, min2(in.sx(2) - in.sx(1), in.sx(0)));
        in.Row(-1, in.sy(2));
        in.Row(0, min2(in.sy(0), in.sy(1)), 2);
        return true;
    }
    if (kind == 99)
    {
        const int t = std::min({in.sx(1), in.sx(2), in.sx(3)});
        in.Col(-1, t);
        // Sector 0 may go on giving only while sectors 2 and 3, which span it, both have slack
        // left. Slacks 12, 10, 30, 18 give 10, then min(20, 12, 8) = 8.
        if (t == in.sx(1) && t < in.sx(2) && t < in.sx(3))
            in.Col(2, std::min({in.sx(2) - t, in.sx(0), in.sx(3) - t}));
        in.Row(-1, in.bBottom ? in.sy(3) : in.sy(2));
        in.Row(1, in.bBottom ? in.sy(2) : in.sy(3));
        in.Row(0, min2(in.sy(0), in.sy(1)), 2);
        return true;
    }
    if (kind == 124 || (kind >= 138 && kind <= 140))
    {
        if (!needParts() || !in.parts.pts) return false;
        const CFloatRect& F = in.parts.frame;
        in.Col(-1, Round(F.m_fRight - in.P(0).m_fX));
        in.Col(0, in.sx(0), 2);
        if (kind == 124)
        {
            in.Row(-1, Round(F.m_fBottom - in.P(3).m_fY));
            in.Row(0, in.sy(0), 2);
            return true;
        }
        // Kinds 138 to 140 have one to three lines under the top part. Line i has handle i, as
        // handle 0 belongs to the top part, and y is numbered from 1 to match.
        const int m = kind - 137;
        if (in.parts.nLines < m) return false;
        auto y = [&](int i) { return (double)in.LineY(i - 1); }; // L1 .. Lm
        const double T = in.P(3).m_fY, B = F.m_fBottom;
        if (in.bBottom)
        {
            // With T = 30, lines at 70 and 120 and B = 200, the steps are -1: 80, 2: 50, 1: 40,
            // and then sector 0's own slack.
            in.Row(-1, Round(B - y(m)));
            for (int i = m; i >= 2; --i)
                in.Row(i, Round(y(i) - y(i - 1)));
            in.Row(1, Round(y(1) - T));
            in.Row(0, in.sy(0), 2);
        }
        else
        {
            in.Row(-1, Round(y(1) - T));
            for (int i = 1; i <= m - 1; ++i)
                in.Row(i, Round(y(i + 1) - y(i)));
            in.Row(m, Round(B - y(m)));
            in.Row(-1, in.sy(0), 2);
        }
        return true;
    }
    if (kind >= 141 && kind <= 143)
    {
        if (!needParts() || !in.parts.pts) return false;
        const int m = kind - 140;
        if (in.parts.nLines < m) return false;
        // The corner's height is held back at both ends. In a rectangle from 0 to 100 with d = 12
        // and one line at 40, the bands give 48 below and 28 above, leaving 24, twice d.
        const int d = Round(in.P(0).m_fY) - in.rc.top;
        auto y = [&](int i) { return (double)in.LineY(i - 1); };
        in.Col(-1, in.sx(0));
        const RECT& R = in.rc;
        if (!in.bBottom)
        {
            in.Row(-1, Round(y(1)) - d - R.top);
            for (int i = 1; i <= m - 1; ++i)
                in.Row(i, Round(y(i + 1) - y(i)));
            in.Row(m, R.bottom - d - Round(y(m)));
        }
        else
        {
            in.Row(-1, R.bottom - d - Round(y(m)));
            for (int i = m; i >= 2; --i)
                in.Row(i, Round(y(i) - y(i - 1)));
            in.Row(1, Round(y(1)) - d - R.top);
        }
        return true;
    }
    // The kinds below read the outline Polyline.
    const bool poly = IsListedKind("7-10, 50, 51, 54-57, 63, 64, 72, 75-79", kind);
    // Every rule below that calls P depends on this test; without the points there is nothing to
    // read.
    if (poly && (!needParts() || !in.parts.pts)) return false;
    switch (kind)
    {
    case 7:
    case 54:
    case 56:
    {
        const int w = Round(in.P(3).m_fX - in.P(2).m_fX);
        // The side gives at most the run between points 2 and 3; what sector 1 could still give is
        // then limited by sector 0. Slack 50 with a run of 30 and sector 0 slack 12 gives 30, then
        // 12.
        const int m = min2(in.sx(1), w);
        in.Col(-1, m);
        if (m < in.sx(1)) in.Col(0, min2(in.sx(1) - m, in.sx(0)), 2);
        in.Row(-1, in.sy(1));
        in.Row(0, in.sy(0), 2);
        return true;
    }
    case 55:
    case 57:
    {
        const float d = in.P(3).m_fX - in.P(2).m_fX;
        if (d < (float)in.sx(1))
        {
            const int amount = min2(in.sx(1) - Round(d), in.sx(0));
            in.Col(-1, Round(d));
            // Two handles bound the tab. The one picked by the moving side gets an empty mode 0
            // step, and the other carries the amount.
            in.Col(in.bRight ? 0 : 1, 0, 0);
            in.Col(in.bRight ? 1 : 0, amount, 2);
        }
        else
            in.Col(-1, in.sx(1));
        in.Row(-1, in.sy(1));
        in.Row(0, in.sy(0), 2);
        return true;
    }
    case 8:
    case 76:
    {
        // Sectors 1 and 2 are stacked and share their width, so the tighter one sets how much the
        // columns may give.
        const int s = min2(in.sx(1), in.sx(2));
        const float d = in.P(3).m_fX - in.P(2).m_fX;
        if (d < (float)s)
        {
            in.Col(-1, Round(d));
            if (kind == 76) in.Col(2, 0, 0);
            in.Col(0, min2(s - Round(d), in.sx(0)), 2);
        }
        else
            in.Col(-1, s);
        in.Row(-1, in.bBottom ? in.sy(2) : in.sy(1));
        in.Row(1, in.bBottom ? in.sy(1) : in.sy(2));
        in.Row(0, in.sy(0), 2);
        return true;
    }
    case 9:
    case 75:
    case 10:
    case 77:
        PackageColumnSteps(in, kind);
        return true;
    case 72:
    case 78:
    case 79:
    {
        const float d = in.P(3).m_fX - in.P(2).m_fX;
        if (d > 0) in.Col(-1, Round(d));
        // Sector 0 is the only text here, so the run beside it is given whole, and its own step is
        // limited by the distance between points 0 and 2 as well as by its slack.
        const int cAmount = min2(in.sx(0), Round(in.P(2).m_fX - in.P(0).m_fX));
        if (kind == 72)
            in.Col(0, cAmount, 2);
        else
        {
            in.Col(in.bRight ? 0 : 1, 0, 0);
            in.Col(in.bRight ? 1 : 0, cAmount, 2);
        }
        const float tab = in.P(4).m_fY - in.P(3).m_fY;
        if (tab > 0) in.Row(-1, Round(tab));
        in.Row(0, in.sy(0), 2);
        return true;
    }
    case 50:
        // The side gives at most twice the distance between the two points. Slack 50 with points
        // 18 apart gives 36. Kinds 51, 63 and 64 apply the same limit with the sectors or axes
        // exchanged.
        in.Col(-1, min2(in.sx(0), 2 * Round(in.P(6).m_fX - in.P(7).m_fX)));
        in.Row(-1, in.sy(0));
        in.Row(0, in.sy(1), 2);
        return true;
    case 51:
        in.Col(-1, min2(2 * Round(in.P(3).m_fX - in.P(2).m_fX), in.sx(1)));
        in.Row(-1, in.sy(1));
        in.Row(0, in.sy(0), 2);
        return true;
    case 63:
        in.Row(-1, min2(in.sy(0), 2 * Round(in.P(2).m_fY - in.P(1).m_fY)));
        in.Col(-1, in.sx(0));
        in.Col(0, in.sx(1), 2);
        return true;
    case 64:
        in.Row(-1, min2(in.sy(1), 2 * Round(in.P(1).m_fY - in.P(2).m_fY)));
        in.Col(-1, in.sx(1));
        in.Col(0, in.sx(0), 2);
        return true;
    default:
        break;
    }
    // Kinds without a sector rule: one undivided text area when the symbol
    // has exactly one frame.
    if (sym.GetFrameCount() == 1)
    {
        in.Col(-1, in.sx(0));
        in.Row(-1, in.sy(0));
    }
    // With no frame or several, no step is added, so the shrunk size equals the current rectangle.
    return true;
}
} // namespace

void CFigureSymbol::BuildShrinkPlan(CShrinkPlan& plan, const RECT& rc, int nSizes,
                                    const CSize* pSizes) const
{
    CPlanInput in(plan, plan.nVertSide == 2, plan.nHorzSide == 4);
    in.rc = rc;
    BYTE* outline = nullptr;
    BYTE* boxes = nullptr;
    MapToRect(rc, nullptr, &outline, nullptr, &boxes);
    const int nBoxes = std::min(m_nTextBoxCount, (int)kMaxTextBoxes);
    for (int i = 0; i < kMaxTextBoxes; ++i)
    {
        // Even a sector without text keeps 32 by 16. Sizes passed in can only raise this, and
        // sectors past nSizes fall back to it.
        CSize need(32, 16);
        if (pSizes && i < std::min(nSizes, (int)kMaxTextBoxes))
            need = CSize(std::max(32, (int)pSizes[i].cx), std::max(16, (int)pSizes[i].cy));
        // A sector the symbol lacks has no room to give.
        in.slack[i] = CSize(0, 0);
        if (i < nBoxes && boxes)
        {
            const CFloatRect r = ReadCode<CFloatRect>(boxes + 32 * i);
            // A box 40 wide whose text needs 60 yields -20, which makes the plan ask for a larger
            // figure.
            in.slack[i] = CSize(Round(r.Width()) - need.cx, Round(r.Height()) - need.cy);
        }
    }
    in.bParts = GetShapePartSet(m_nShapeKind, outline, boxes, in.parts) && in.parts.bLayout;
    // Only the counts are cleared; the sides were already read into the input above.
    plan.nRows = plan.nCols = 0;
    // After a failed rule the steps already added stay in the plan, with their handle positions
    // still 0.
    if (!KindSteps(in, *this, m_nShapeKind)) return;
    auto fill = [&](CShrinkStep* steps, int n, bool bRow)
    {
        for (int i = 0; i < n; ++i)
        {
            // The outer side has no handle of its own, so its position stays 0. Rows take the
            // handle's y and columns its x; a handle that cannot be found also gives 0.
            if (steps[i].nHandle == -1) continue;
            POINT p;
            steps[i].nHandlePos = GetHandlePoint(steps[i].nHandle, p, rc) ? (bRow ? p.y : p.x) : 0;
        }
    };
    fill(plan.aRows, plan.nRows, true);
    fill(plan.aCols, plan.nCols, false);
}

CSize CFigureSymbol::GetCornerMinSize(const RECT& rc) const
{
    if (!IsListedKind("22-25, 58, 74, 85, 132, 133, 141-143, 145, 146", m_nShapeKind))
        return CSize(0, 0);
    POINT p;
    if (!GetHandlePoint(0, p, rc)) return CSize(0, 0);
    // Handle 0's offset from the top left corner is taken two and a quarter times. Multiplying
    // first keeps the fraction until the final cut: an offset of 10 gives 90 / 4 = 22.
    return CSize((p.x - rc.left) * 9 / 4, (p.y - rc.top) * 9 / 4);
}

// The larger value wins on each axis separately: a plan result of 30 by 80 with a corner minimum
// of 45 by 45 gives 45 by 80.
CSize CFigureSymbol::GetMinSizeFromPlan(const RECT& rc, const CShrinkPlan& plan) const
{
    const CSize a = plan.GetShrunkSize(rc), b = GetCornerMinSize(rc);
    return CSize(std::max(a.cx, b.cx), std::max(a.cy, b.cy));
}

// Always plans with the sides Init selects, whatever side a caller is dragging.
CSize CFigureSymbol::GetMinFigureSize(const RECT& rc, int nSizes, const CSize* pSizes) const
{
    CShrinkPlan plan;
    plan.Init();
    BuildShrinkPlan(plan, rc, nSizes, pSizes);
    return GetMinSizeFromPlan(rc, plan);
}

// In KindSteps the listed kinds have at least two sectors stacked below sector 0. Kinds 1 and 134,
// with a single one below it, are left out.
bool CFigureSymbol::HasStackedSectors() const
{
    return IsListedKind("2-5, 8, 10, 24, 76, 77, 90-93, 99, 135", m_nShapeKind);
}

// Writes up to kMaxTextBoxes entries, so pSizes must have room for that many.
BOOL CFigure::GetSectorMinSizes(int& n, CSize* pSizes) const
{
    n = std::min(GetTextBoxCount(), (int)CFigureSymbol::kMaxTextBoxes);
    for (int i = 0; i < n; ++i)
    {
        CRect box;
        int w = 0, h = 0;
        if (GetTextBoxRect(box, i)) w = box.Width(), h = box.Height();
        // Each minimum is measured with the other dimension at its present value, so the width and
        // height are not tested together. A result of -1 becomes 0, which BuildShrinkPlan raises
        // to its own least size.
        const int minW = GetTextWidthAtHeight(i, h), minH = GetTextHeightAtWidth(i, w);
        pSizes[i] = CSize(minW == -1 ? 0 : minW, minH == -1 ? 0 : minH);
    }
    return TRUE;
}
