// Drag limits of reshape handles: for one handle of a built-in shape, the
// range of x and y that keeps every neighbouring text sector at its minimum
// size (or keeps a tab, an arrow head or a rounded corner within its part
// of the figure), and an optional lock onto a 45-degree diagonal. Runs on
// every mouse move of a handle drag, so everything lives in fixed local
// arrays.
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/kind_list.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/symbols/shape_parts.h"

#include <algorithm>
#include <cmath>

namespace
{
// ConstrainHandlePoint maps the symbol into the figure's rectangle, breaks it into parts and packs
// these with the minimum sector sizes into a LimitInput. LimitsForKind then picks the rule
// function for the shape kind, which fills a HandleLimits with a range for x and y and perhaps a
// diagonal lock, or returns false when the handle has no rule. The point is clamped first and put
// on the diagonal afterwards. Many rules share one idea: a boundary may come as close to its
// neighbour as the sector's minimum plus the margin its text box has now.
enum DiagonalLock
{
    LOCK_NONE,
    LOCK_TOP_LEFT,
    LOCK_TOP_RIGHT,
};

// A rule has to set both axes, since one left alone stays pinned to 0. A pinned axis is simply a
// range with equal ends.
struct HandleLimits
{
    float xLo = 0, xHi = 0, yLo = 0, yHi = 0;
    DiagonalLock lock = LOCK_NONE;

    void X(float lo, float hi) { xLo = lo, xHi = hi; }
    void Y(float lo, float hi) { yLo = lo, yHi = hi; }
    void PinX(float v) { xLo = xHi = v; }
    void PinY(float v) { yLo = yHi = v; }
};

// A limit to an int: 0.5 added, truncated toward zero (values far outside
// any figure, or not numbers at all, from damaged symbols are held first).
int LimitToInt(float v)
{
    // Written as a negated comparison so that a value that is not a number, which fails every
    // comparison, is caught here too.
    if (!(v > -1.0e9f)) return -1000000000;
    if (v > 1.0e9f) return 1000000000;
    // 12.4 gives 12 and 12.5 gives 13; below zero the truncation goes the other way, so -2.3
    // becomes -1.
    return (int)(v + 0.5f);
}

void ClampTo(LONG& v, float lo, float hi)
{
    // Both ends are rounded before comparing: a range of 10.5 to 20.4 admits 11 to 20.
    const int l = LimitToInt(lo), h = LimitToInt(hi);
    if (v < l)
        v = l;
    else if (v > h)
        v = h;
}

// What the rules read: the figure rectangle, the shape's parts, the mapped
// text boxes and the minimum sector sizes.
struct LimitInput
{
    // Edges, size and centre of the figure rectangle; r is half its shorter side and q a quarter.
    // For 200 by 80, r is 40 and q is 20.
    float L, T, R, B, W, H, cx, cy, r, q;
    // This and the pointers below are borrowed from ConstrainHandlePoint and hold for that one
    // call.
    const CShapePartSet* parts;
    // Raw records 32 bytes apart, each read by Box as starting with a CFloatRect.
    const BYTE* boxes;
    int nBoxes;
    const int* minW;
    const int* minH;

    CFloatPoint P(int k) const { return GetShapePoint(parts->pts, k); }
    CFloatPoint Q(int k) const { return GetShapePoint(parts->pts2, k); }
    const CFloatSegment& Ln(int j) const { return parts->seg[j]; }
    float LnY(int j) const { return parts->seg[j].m_start.m_fY; }
    float LnX(int j) const { return parts->seg[j].m_start.m_fX; }
    CFloatPoint Mid(int j) const { return parts->seg[j].GetMidPoint(); }
    const CFloatRect& F() const { return parts->frame; }
    // The index is not checked; NeededBoxes makes sure beforehand that the boxes a rule reads
    // exist.
    CFloatRect Box(int i) const { return ReadCode<CFloatRect>(boxes + 32 * i); }
    float w(int i) const { return Box(i).Width(); }
    float h(int i) const { return Box(i).Height(); }
    // Sector i's minimum plus the margin its text box keeps today between
    // the boundaries a and b.
    float NeedY(int i, float a, float b) const { return (float)minH[i] + ((b - a) - h(i)); }
    // With boundaries at 100 and 160, a box 50 wide and a minimum of 20, the margin is 10 and the
    // need is 30.
    float NeedX(int i, float a, float b) const { return (float)minW[i] + ((b - a) - w(i)); }
};

// The box count a kind's rule needs: -1 any, 0 the kind has no rule.
int NeededBoxes(int k)
{
    int rows = 0, cols = 0;
    GetShapeKindGrid(k, rows, cols);
    if (rows > 0 && cols > 0) return -1;
    // Stacked or side-by-side sectors, one more than there are dividers: kind 3 needs 4 boxes
    // here, and kind 43 needs 2 in the next line.
    if (k >= 1 && k <= 5) return k + 1;
    if (k >= 43 && k <= 49) return k - 41;
    if (IsListedKind("73, 72, 78, 79, 124, 138-140, 11-20, 6, 53, 59, 22, 132, 133, 144, 145, "
                     "62, 84, 101, 102, 125, 74, 94-97, 119, 122, 120, 123, 126-129, 136, 137",
                     k))
        return 1;
    if (IsListedKind("105, 52, 134, 7, 54-57, 21, 60, 50, 51, 63, 64, 23, 58, 85, 86-89, 100, 130",
                     k))
        return 2;
    if (IsListedKind("135, 8, 76, 9, 75, 24, 90-93, 98", k)) return 3;
    if (IsListedKind("10, 77, 99", k)) return 4;
    // The rules for these kinds read no text box, so the count does not matter. A kind listed
    // nowhere returns 0 and is refused.
    if (IsListedKind("141-143, 27, 29, 31, 33, 35, 41, 37, 39, 131, 61, 25, 146, 103, 104", k))
        return -1;
    return 0;
}

// Name-width or centre segment of the stereotyped kinds: the last segment.
void StereotypedSegment(const LimitInput& in, int k, HandleLimits& lim)
{
    const CFloatRect& F = in.F();
    const float s = in.Ln(in.parts->nSegs - 1).m_start.m_fX;
    const float y0 = in.LnY(0);
    // The handle sits halfway between the frame's top and the first divider and moves sideways
    // only.
    lim.PinY((y0 + F.m_fTop) / 2);
    // In these kinds the segment parts two boxes, box 1 on its left and box 0 on its right, and
    // both keep their need.
    if (IsListedKind("98, 99, 100, 130", k))
    {
        lim.X(F.m_fLeft + in.NeedX(1, F.m_fLeft, s), F.m_fRight - in.NeedX(0, s, F.m_fRight));
        return;
    }
    // The margin between box 0 and the segment. With the frame from 0 to 200, s at 80, a box 70
    // wide and a minimum of 30, the margin is 10 and the range is 40 to 195.
    const float gap = (s - F.m_fLeft) - in.w(0);
    lim.X(F.m_fLeft + (float)in.minW[0] + gap, F.m_fRight - gap / 2);
}

// Tab segment A of the subsystems and models: at x s, pinned halfway down the tab.
void TabSegmentA(const LimitInput& in, HandleLimits& lim)
{
    const float s = in.Ln(in.parts->nSegs - 1).m_start.m_fX;
    const float gap = (s - in.L) - in.w(0);
    // The left limit keeps the text of box 0 with its present margin; the right one stops half
    // that margin short of the tab's end.
    lim.X(in.L + (float)in.minW[0] + gap, in.Ln(0).m_end.m_fX - gap / 2);
    lim.PinY((in.P(0).m_fY + in.P(2).m_fY) / 2);
}

// The package tab corner (handle 0 of packages, subsystems and models):
// the lower limits keep the tab's text box.
void TabCorner(const LimitInput& in, HandleLimits& lim, float yHi)
{
    const CFloatSegment& L0 = in.Ln(0);
    lim.X(in.L + (float)in.minW[0] + ((L0.m_end.m_fX - in.L) - in.w(0)), in.R);
    // With the top at 0, the tab line at 24, a box 20 high and a minimum of 14, the tab keeps at
    // least 18. How low it may go depends on what lies below, so the caller supplies yHi.
    lim.Y(in.T + (float)in.minH[0] + ((L0.m_start.m_fY - in.T) - in.h(0)), yHi);
}

bool PackageLimits(const LimitInput& in, int k, int h, HandleLimits& lim)
{
    // The first line is the tab's lower edge and, in several kinds, also the top of the sectors
    // below.
    const float L0y = in.LnY(0);
    if (h == 0)
    {
        if (IsListedKind("7, 54-57", k))
            TabCorner(in, lim, in.B - in.NeedY(1, L0y, in.B));
        else if (IsListedKind("72, 78, 79", k))
            TabCorner(in, lim, in.B);
        else if (k == 8 || k == 76)
            TabCorner(in, lim, in.LnY(1) - in.NeedY(1, L0y, in.LnY(1)));
        else if (k == 9 || k == 75)
        {
            const float a = k == 9 ? L0y : in.Ln(1).m_start.m_fY;
            const float b = k == 9 ? in.B : in.Ln(1).m_end.m_fY;
            // Two sectors lie side by side below the tab, so the one that needs more height sets
            // the limit.
            TabCorner(in, lim, in.B - std::max(in.NeedY(1, a, b), in.NeedY(2, a, b)));
        }
        else if (k == 10 || k == 77)
        {
            const float top1 = k == 10 ? L0y : in.P(2).m_fY;
            float hi = in.LnY(1) - in.NeedY(1, top1, in.LnY(1));
            // In kind 10 sector 3 stands beside the stacked pair, so the tab must leave room for
            // it as well as for sector 1; the tighter limit counts.
            if (k == 10)
                hi = std::min(hi, in.B - in.NeedY(3, in.Ln(2).m_start.m_fY, in.Ln(2).m_end.m_fY));
            TabCorner(in, lim, hi);
        }
        else
            return false;
        return true;
    }
    // The tab segments.
    if ((h == 1 && IsListedKind("55, 57, 78, 79", k)) || (h == 2 && (k == 75 || k == 76)) ||
        (h == 3 && k == 77))
    {
        TabSegmentA(in, lim);
        return true;
    }
    if (h == 1 && (k == 54 || k == 56))
    {
        const float gap = (in.Ln(0).m_end.m_fX - in.L) - in.w(0);
        lim.X(in.L + (float)in.minW[1] + gap, in.R - gap / 2);
        lim.PinY((in.P(3).m_fY + in.P(4).m_fY) / 2);
        return true;
    }
    // The dividers below the tab.
    if (h == 1 && (k == 8 || k == 76))
    {
        lim.PinX(in.Mid(1).m_fX);
        // With L0y at 30, the divider at 60 and the bottom at 100, boxes 24 and 30 high and
        // minimums of 12, the needs are 18 and 22, so the divider may move from 48 to 78.
        lim.Y(L0y + in.NeedY(1, L0y, in.LnY(1)), in.B - in.NeedY(2, in.LnY(1), in.B));
        return true;
    }
    if (h == 1 && (k == 9 || k == 75))
    {
        const float x = in.LnX(1);
        lim.X(in.L + in.NeedX(1, in.L, x), in.R - in.NeedX(2, x, in.R));
        lim.PinY(in.Mid(1).m_fY);
        return true;
    }
    if (h == 1 && (k == 10 || k == 77))
    {
        const float top1 = k == 10 ? L0y : in.P(2).m_fY;
        lim.PinX(in.Mid(1).m_fX);
        lim.Y(top1 + in.NeedY(1, top1, in.LnY(1)), in.B - in.NeedY(2, in.LnY(1), in.B));
        return true;
    }
    if (h == 2 && (k == 10 || k == 77))
    {
        const float x = in.LnX(2);
        // Sectors 1 and 2 both lie left of this divider, so the wider need holds it off the left
        // edge; sector 3 holds it off the right.
        lim.X(in.L + std::max(in.NeedX(1, in.L, x), in.NeedX(2, in.L, x)),
              in.R - in.NeedX(3, x, in.R));
        lim.PinY(in.Mid(2).m_fY);
        return true;
    }
    return false;
}

bool CompartmentLimits(const LimitInput& in, int k, int h, HandleLimits& lim)
{
    const CFloatRect& F = in.F();
    const int nL = in.parts->nLines;
    int rows = 0, cols = 0;
    GetShapeKindGrid(k, rows, cols);
    if (rows > 0 && cols > 0)
    {
        // In a grid the first rows - 1 handles move row lines and the rest move column lines. With
        // 3 rows and 2 columns, handles 0 and 1 are rows and handle 2 is the column. Lines stop at
        // their neighbours or at the frame; text sizes play no part.
        if (h < rows - 1)
        {
            lim.PinX(in.Mid(h).m_fX);
            lim.Y(h == 0 ? F.m_fTop : in.LnY(h - 1), h == rows - 2 ? F.m_fBottom : in.LnY(h + 1));
        }
        else
        {
            const int first = rows - 1;
            lim.X(h == first ? F.m_fLeft : in.LnX(h - 1), h == nL - 1 ? F.m_fRight : in.LnX(h + 1));
            lim.PinY(in.Mid(h).m_fY);
        }
        return true;
    }
    if (k >= 1 && k <= 5)
    {
        // Handle h is the divider between sectors h and h + 1. Its neighbours are the adjacent
        // dividers, or the frame's edge for the first and last.
        const float a = h == 0 ? F.m_fTop : in.LnY(h - 1);
        const float y = in.LnY(h);
        const float b = h == nL - 1 ? F.m_fBottom : in.LnY(h + 1);
        lim.PinX(in.Mid(h).m_fX);
        lim.Y(a + in.NeedY(h, a, y), b - in.NeedY(h + 1, y, b));
        return true;
    }
    if (k >= 43 && k <= 49)
    {
        // The same rule turned on its side, with sectors next to each other.
        const float a = h == 0 ? F.m_fLeft : in.LnX(h - 1);
        const float x = in.LnX(h);
        const float b = h == nL - 1 ? F.m_fRight : in.LnX(h + 1);
        lim.X(a + in.NeedX(h, a, x), b - in.NeedX(h + 1, x, b));
        lim.PinY(in.Mid(h).m_fY);
        return true;
    }
    if (k == 73)
    {
        lim.PinX(in.Mid(0).m_fX);
        // The one text sector lies above the line, so the line may go right down to the frame's
        // bottom.
        lim.Y(F.m_fTop + in.NeedY(0, F.m_fTop, in.LnY(0)), F.m_fBottom);
        return true;
    }
    if (k == 105)
    {
        const float y0 = in.LnY(0);
        lim.PinX((F.m_fLeft + F.m_fRight) / 2);
        lim.Y(F.m_fTop + in.NeedY(0, F.m_fTop, y0), F.m_fBottom - in.NeedY(1, y0, F.m_fBottom));
        return true;
    }
    if (k == 52)
    {
        lim.PinX(in.Mid(h).m_fX);
        // The two lines move separately but stay at least 1 apart: with the lower line at 60, the
        // upper one stops at 59.
        if (h == 0)
            lim.Y(F.m_fTop + in.NeedY(0, F.m_fTop, in.LnY(0)), in.LnY(1) - 1);
        else
            lim.Y(in.LnY(0) + 1, F.m_fBottom - in.NeedY(1, in.LnY(1), F.m_fBottom));
        return true;
    }
    if (k >= 134 && k <= 137)
    {
        if (h == 0)
        {
            const float bars = in.LnX(1) - in.LnX(0);
            // Starts far below any real need so that the first box replaces it.
            float m = -1.0e30f;
            for (int i = 0; i < in.nBoxes; ++i)
                m = std::max(m, (bars - in.w(i)) + (float)in.minW[i]);
            if (in.nBoxes == 0) m = 0;
            lim.X(F.m_fLeft, F.m_fLeft + (in.W - m) / 2);
            lim.PinY(in.Mid(0).m_fY);
            return true;
        }
        // Kinds 136 and 137 have the side bar handle alone.
        if (k != 134 && k != 135) return false;
        // Handle i moves divider L(i+1); the dividers are Lines 2 and up.
        const int j = h + 1;
        const float a = j > 2 ? in.LnY(j - 1) : F.m_fTop;
        const float y = in.LnY(j);
        const float b = j + 1 < nL ? in.LnY(j + 1) : F.m_fBottom;
        lim.PinX(in.Mid(j).m_fX);
        lim.Y(a + in.NeedY(h - 1, a, y), b - in.NeedY(h, y, b));
        return true;
    }
    if (k >= 141 && k <= 143)
    {
        // Line positions are rounded the same way ClampTo rounds limits, so the corner is measured
        // against whole coordinates.
        auto roundedY = [&](int j) { return (float)LimitToInt(in.LnY(j)); };
        if (h == 0)
        {
            const float d = std::min(roundedY(0) - in.T, in.B - roundedY(nL - 1));
            const float c = std::min(in.q, d);
            lim.X(in.L, in.L + c);
            lim.Y(in.T, in.T + c);
            lim.lock = LOCK_TOP_LEFT;
            return true;
        }
        // Handle 0 is the corner, so handle h moves line h - 1.
        const int j = h - 1;
        lim.PinX(in.Mid(j).m_fX);
        // The first line stays below the end of the corner at P(0), and the last keeps the same
        // distance from the bottom.
        lim.Y(j == 0 ? in.P(0).m_fY : in.LnY(j - 1),
              j == nL - 1 ? in.B - (in.P(0).m_fY - in.T) : in.LnY(j + 1));
        return true;
    }
    return false;
}

bool FrameTabLimits(const LimitInput& in, int k, int h, HandleLimits& lim)
{
    if (k != 124 && !(k >= 138 && k <= 140)) return false;
    if (h == 0)
    {
        // The tab keeps the minimum of box 0 plus its present margins, and in the kinds with lines
        // it may not drop past the first one.
        lim.X(in.L + (float)in.minW[0] + ((in.P(0).m_fX - in.L) - in.w(0)), in.R);
        lim.Y(in.T + (float)in.minH[0] + ((in.P(3).m_fY - in.T) - in.h(0)),
              k == 124 ? in.B : in.LnY(0));
        return true;
    }
    if (k == 124) return false;
    const int j = h - 1;
    const int nL = in.parts->nLines;
    lim.PinX(in.Mid(j).m_fX);
    // The first line stops at the tab's lower edge and the others at their neighbours; these
    // limits take no text size into account.
    lim.Y(j == 0 ? in.P(3).m_fY : in.LnY(j - 1), j == nL - 1 ? in.B : in.LnY(j + 1));
    return true;
}

bool ArrowAndSpecialLimits(const LimitInput& in, int k, HandleLimits& lim)
{
    auto P = [&](int i) { return in.P(i); };
    const float mw = (float)in.minW[0], mh = (float)in.minH[0];
    const float L = in.L, T = in.T, R = in.R, B = in.B, W = in.W, H = in.H;
    switch (k)
    {
    case 11:
    case 12:
    case 13:
    case 14:
    {
        // The edge moves in from both sides at once, so the free height is halved. With height
        // 100, a shaft 50 high, a box 44 high and a minimum of 14, the need is 20 and y may go 40
        // down from the top.
        const float yHi = T + (H - (mh + ((P(5).m_fY - P(1).m_fY) - in.h(0)))) / 2;
        // Kinds 11 and 12 keep the text room at the right edge, 13 and 14 at the left.
        if (k <= 12)
            lim.X(L, R - (mw + ((P(0).m_fX - P(1).m_fX) - in.w(0))));
        else
            lim.X(L + mw + ((P(1).m_fX - P(0).m_fX) - in.w(0)), R);
        lim.Y(T, yHi);
        return true;
    }
    case 15:
        // Both axes are mirrored here. A width of 100, 60 between P(2) and P(3), a box 50 wide and
        // a minimum of 20 give a need of 30 and a reach of 35.
        lim.X(L, L + (W - (mw + ((P(3).m_fX - P(2).m_fX) - in.w(0)))) / 2);
        lim.Y(T, T + (H - (mh + ((P(8).m_fY - P(2).m_fY) - in.h(0)))) / 2);
        return true;
    case 16:
    case 17:
        lim.X(L, L + (W - (mw + ((P(2).m_fX - P(5).m_fX) - in.w(0)))) / 2);
        // Across the figure the limit is mirrored, but along it the text room lies on one side:
        // from the top in kind 16, from the bottom in kind 17.
        if (k == 16)
            lim.Y(T + mh + ((P(2).m_fY - P(3).m_fY) - in.h(0)), B);
        else
            lim.Y(T, B - (mh + ((P(3).m_fY - P(2).m_fY) - in.h(0))));
        return true;
    case 18:
        lim.X(L, L + (W - (mw + ((P(2).m_fX - P(8).m_fX) - in.w(0)))) / 2);
        lim.Y(T, T + (H - (mh + ((P(3).m_fY - P(2).m_fY) - in.h(0)))) / 2);
        return true;
    case 27:
    case 29:
    case 31:
    case 33:
        // These kinds and the two groups after them have no text in their limits; the handle is
        // held by the figure's edges and centre lines alone.
        lim.X(L, R);
        lim.Y(T, in.cy);
        return true;
    case 35:
    case 41:
        lim.X(L, in.cx);
        lim.Y(T, in.cy);
        return true;
    case 37:
    case 39:
        lim.X(L, in.cx);
        lim.Y(T, B);
        return true;
    case 19:
    case 20:
    {
        const CFloatRect& G = in.parts->inner;
        // The inner rectangle shrinks from both sides as the handle moves in, hence the halving on
        // each axis. The lock then takes the smaller of the two offsets.
        lim.X(L, L + (W - (mw + (G.Width() - in.w(0)))) / 2);
        lim.Y(T, T + (H - (mh + (G.Height() - in.h(0)))) / 2);
        lim.lock = LOCK_TOP_LEFT;
        return true;
    }
    case 21:
    {
        const float x = in.LnX(0);
        lim.X(L + in.NeedX(0, L, x), R - in.NeedX(1, x, R));
        lim.PinY(in.Mid(0).m_fY);
        return true;
    }
    case 6:
    {
        const CFloatRect t0 = in.Box(0);
        // The smaller of the box's right and top margins. With the right edge at 200, the top at
        // 0, a box ending at 190 and starting at 8, d is 8, so x may run from 184 to 200 and y
        // from 0 to 16.
        const float d = std::min(R - t0.m_fRight, t0.m_fTop - T);
        lim.X(R - 2 * d, R);
        lim.Y(T, T + 2 * d);
        lim.lock = LOCK_TOP_RIGHT;
        return true;
    }
    case 53:
        // The smaller of two reaches: a third of the way to the far point, or as far as the box
        // can shrink to its minimum. With P(0) at 0, P(5) at 90, P(1) at 10, a box 60 wide and a
        // minimum of 45, these are 30 and 25, so 25 holds.
        lim.X(P(0).m_fX, std::min(P(0).m_fX + (P(5).m_fX - P(0).m_fX) * 0.33333334f,
                                  P(1).m_fX + (in.w(0) - mw)));
        lim.Y(P(2).m_fY, std::min(P(2).m_fY + (P(7).m_fY - P(2).m_fY) * 0.33333334f,
                                  P(1).m_fY + (in.h(0) - mh)));
        lim.lock = LOCK_TOP_LEFT;
        return true;
    case 59:
        // Measured in from the right, so the larger of the two values is the tighter limit.
        lim.X(std::max(P(2).m_fX - (P(2).m_fX - P(0).m_fX) * 0.32258067f,
                       in.Q(1).m_fX - (in.w(0) - mw)),
              P(2).m_fX);
        lim.Y(P(1).m_fY, std::min(P(1).m_fY + (P(5).m_fY - P(1).m_fY) * 0.32258067f,
                                  in.Q(1).m_fY + (in.h(0) - mh)));
        lim.lock = LOCK_TOP_RIGHT;
        return true;
    case 131:
        // The same fraction as in kind 59, without a text term, because no box is read.
        lim.X(P(2).m_fX - (P(2).m_fX - P(0).m_fX) * 0.32258067f, P(2).m_fX);
        lim.Y(P(1).m_fY, P(1).m_fY + (P(5).m_fY - P(1).m_fY) * 0.32258067f);
        lim.lock = LOCK_TOP_RIGHT;
        return true;
    case 61:
        // Stops 1 short of P(0), so the handle cannot reach that point.
        lim.X(P(0).m_fX + 1, P(2).m_fX);
        lim.PinY(P(1).m_fY);
        return true;
    case 60:
    {
        const CFloatRect& E = in.F();
        const float y = in.LnY(0);
        const float kk = E.Height() * 0.5f * 0.29289323f;
        lim.PinX((E.m_fLeft + E.m_fRight) / 2);
        // The line keeps at least kk from the frame's top and bottom, or more where the text needs
        // it. A frame 100 high gives a kk of about 14.6.
        lim.Y(E.m_fTop + std::max(kk, in.NeedY(0, T, y)),
              E.m_fBottom - std::max(kk, in.NeedY(1, y, B)));
        return true;
    }
    case 50:
    case 51:
    {
        if (k == 50)
            lim.X(P(7).m_fX, (P(6).m_fX + P(3).m_fX - ((P(1).m_fX - P(0).m_fX) - in.w(0)) -
                              (float)in.minW[1]) /
                                 2);
        else
            lim.X(P(6).m_fX,
                  (P(1).m_fX + P(0).m_fX - ((P(3).m_fX - P(6).m_fX) - in.w(1)) - mw) / 2);
        // Vertically, sector 0 claims its need down from P(0) and sector 1 claims its own up from
        // P(5).
        lim.Y(P(0).m_fY + mh + ((P(7).m_fY - P(0).m_fY) - in.h(0)),
              P(5).m_fY - ((P(5).m_fY - P(6).m_fY) - in.h(1)) - (float)in.minH[1]);
        return true;
    }
    case 63:
    case 64:
    {
        // Horizontally, sector 0 claims its need from P(0) and sector 1 claims its own back from
        // P(3).
        lim.X(P(0).m_fX + mw + ((P(1).m_fX - P(0).m_fX) - in.w(0)),
              P(3).m_fX - ((P(3).m_fX - P(2).m_fX) - in.w(1)) - (float)in.minW[1]);
        if (k == 63)
            lim.Y(P(0).m_fY, (P(6).m_fY + P(1).m_fY - ((P(4).m_fY - P(3).m_fY) - in.h(1)) -
                              (float)in.minH[1]) /
                                 2);
        else
            lim.Y(P(2).m_fY,
                  (P(5).m_fY + P(2).m_fY - ((P(7).m_fY - P(0).m_fY) - in.h(0)) - mh) / 2);
        return true;
    }
    default:
        // Lets LimitsForKind go on to the compartment rules.
        return false;
    }
}

bool RoundedLimits(const LimitInput& in, int k, int h, HandleLimits& lim)
{
    const float L = in.L, T = in.T, R = in.R, B = in.B, W = in.W, H = in.H, r = in.r;
    if (IsListedKind("22, 132, 133, 144, 145", k))
    {
        // A corner takes at most half the shorter side, and less where the text box leaves little
        // margin. For 200 by 80 with a box of 180 by 70, r is 40, but x may go 30 in and y 15; the
        // lock then brings both to 15 at most.
        lim.X(L, L + std::min(r, 1.5f * (W - in.w(0))));
        lim.Y(T, T + std::min(r, 1.5f * (H - in.h(0))));
        lim.lock = LOCK_TOP_LEFT;
        return true;
    }
    if (k == 25 || k == 146)
    {
        lim.X(L, L + in.q);
        lim.Y(T, T + in.q);
        lim.lock = LOCK_TOP_LEFT;
        return true;
    }
    if (IsListedKind("62, 84, 101-104, 125", k))
    {
        lim.X(L, L + r);
        lim.PinY(in.cy);
        return true;
    }
    const CFloatRect t0 = in.Box(0);
    if (k == 23)
    {
        const float x = in.LnX(0);
        if (h == 0)
        {
            // The corner may not pass the divider, measured from whichever side is nearer. With
            // the figure from 0 to 200, a divider at 60 gives 60, and one at 150 gives the
            // mirrored distance, 50.
            const float m = in.cx >= x ? x : L + (R - x);
            lim.X(L, std::min(L + std::min(3 * (t0.m_fLeft - L), r), m));
            lim.Y(T, T + std::min(1.5f * (H - in.h(0)), r));
            lim.lock = LOCK_TOP_LEFT;
        }
        else
        {
            const float p16 = in.P(16).m_fX;
            // The divider keeps clear of the corner's end at P(16) on the left and of its mirror
            // image on the right, besides the text needs of both sectors.
            lim.X(std::max(p16, L + in.NeedX(0, L, x)),
                  std::min(R - (p16 - L), R - in.NeedX(1, x, R)));
            lim.PinY(in.LnY(0));
        }
        return true;
    }
    if (k == 24)
    {
        const float y0 = in.LnY(0), y1 = in.LnY(1);
        if (h == 0)
        {
            // The corner is drawn at top and bottom alike, so it must fit the lower of the first
            // and last compartments.
            const float d = std::min(y0 - T, B - y1);
            lim.X(L, L + std::min({3 * (t0.m_fLeft - L), r, d}));
            lim.Y(T, T + std::min({3 * (t0.m_fTop - T), r, d}));
            lim.lock = LOCK_TOP_LEFT;
        }
        else if (h == 1)
        {
            lim.PinX(in.cx);
            lim.Y(T + in.NeedY(0, T, y0), y1 - in.NeedY(1, y0, y1));
        }
        else
        {
            lim.PinX(in.cx);
            lim.Y(y0 + in.NeedY(1, y0, y1),
                  std::min(B - in.NeedY(2, y1, B), B - (in.P(0).m_fY - T)));
        }
        return true;
    }
    if (IsListedKind("58, 74, 85", k))
    {
        const float y0 = in.LnY(0);
        if (h == 0)
        {
            float xHi = L + 3 * (t0.m_fLeft - L);
            if (k != 74) xHi = std::min(xHi, L + r);
            // The distance to the divider from the nearer of top and bottom, as kind 23 does it
            // sideways.
            const float m = in.cy >= y0 ? y0 : T + (B - y0);
            lim.X(L, xHi);
            lim.Y(T, std::min({T + std::min(1.5f * (H - in.h(0)), r), m, T + r}));
            lim.lock = LOCK_TOP_LEFT;
        }
        else
        {
            // Kind 74 has a single box, above the line, so no text need holds the line off the
            // bottom.
            const float bottom = k == 74 ? B : B - in.NeedY(1, y0, B);
            lim.PinX(in.LnX(0));
            lim.Y(std::max(T + in.NeedY(0, T, y0), in.P(0).m_fY),
                  std::min(bottom, B - (in.P(0).m_fY - T)));
        }
        return true;
    }
    return false;
}

bool StereotypedLimits(const LimitInput& in, int k, int h, HandleLimits& lim)
{
    const CFloatRect& F = in.F();
    const float top = F.m_fTop;
    // The segment handle comes after the divider handles: number 1 in kinds with one divider,
    // number 2 in those with two.
    const bool nameSeg =
        (h == 1 && IsListedKind("86-89, 94-97, 119, 120, 122, 123, 126-129, 98, 100, 130", k)) ||
        (h == 2 && IsListedKind("90-93, 99", k));
    if (nameSeg)
    {
        StereotypedSegment(in, k, lim);
        return true;
    }
    const float y0 = in.LnY(0);
    if (h == 0)
    {
        if (IsListedKind("86-93", k))
        {
            // The sector below the first divider ends at the frame's bottom in kinds 86 to 89 and
            // at the second divider in 90 to 93.
            const float b = k <= 89 ? F.m_fBottom : in.LnY(1);
            lim.PinX(in.Mid(0).m_fX);
            lim.Y(top + in.NeedY(0, top, y0), b - in.NeedY(1, y0, b));
        }
        else if (IsListedKind("94-97, 119, 122", k))
        {
            lim.PinX(in.Mid(0).m_fX);
            lim.Y(top + in.NeedY(0, top, y0), F.m_fBottom);
        }
        else if (IsListedKind("120, 123, 126-129", k))
        {
            lim.PinX((F.m_fLeft + F.m_fRight) / 2);
            lim.Y(top + in.NeedY(0, top, y0), F.m_fBottom);
        }
        else if (IsListedKind("98-100, 130", k))
        {
            // Boxes 0 and 1 lie side by side above the divider, so the taller need sets its upper
            // limit.
            const float lo = top + std::max(in.NeedY(0, top, y0), in.NeedY(1, top, y0));
            // Kinds 100 and 130 have no text below the divider; 98 and 99 keep room for sector 2,
            // which ends at the bottom or at the second divider.
            float hi = F.m_fBottom;
            if (k == 98) hi = F.m_fBottom - in.NeedY(2, y0, F.m_fBottom);
            if (k == 99) hi = in.LnY(1) - in.NeedY(2, y0, in.LnY(1));
            lim.PinX(k == 130 ? (F.m_fLeft + F.m_fRight) / 2 : in.Mid(0).m_fX);
            lim.Y(lo, hi);
        }
        else
            return false;
        return true;
    }
    if (h == 1 && IsListedKind("90-93", k))
    {
        const float y1 = in.LnY(1);
        lim.PinX(in.Mid(1).m_fX);
        lim.Y(y0 + in.NeedY(1, y0, y1), F.m_fBottom - in.NeedY(2, y1, F.m_fBottom));
        return true;
    }
    if (h == 1 && k == 99)
    {
        const float y1 = in.LnY(1);
        lim.PinX(in.Mid(1).m_fX);
        // The sector numbers are one higher than in kinds 90 to 93, because two boxes already lie
        // above the first divider.
        lim.Y(y0 + in.NeedY(2, y0, y1), F.m_fBottom - in.NeedY(3, y1, F.m_fBottom));
        return true;
    }
    return false;
}

bool LimitsForKind(const LimitInput& in, int k, int h, HandleLimits& lim)
{
    // For the listed groups the rule function has the last word, including a false for a handle it
    // does not know.
    if (IsListedKind("7-10, 54-57, 72, 75-79", k)) return PackageLimits(in, k, h, lim);
    if (IsListedKind("86-100, 119, 120, 122, 123, 126-130", k))
        return StereotypedLimits(in, k, h, lim);
    if (IsListedKind("22-25, 58, 62, 74, 84, 85, 101-104, 125, 132, 133, 144-146", k))
        return RoundedLimits(in, k, h, lim);
    if (IsListedKind("124, 138-140", k)) return FrameTabLimits(in, k, h, lim);
    // The special shapes are asked for handle 0 alone; other handles, and kinds they do not know,
    // go on to the compartment rules.
    if (h == 0 && ArrowAndSpecialLimits(in, k, lim)) return true;
    return CompartmentLimits(in, k, h, lim);
}
} // namespace

bool CFigureSymbol::ConstrainHandlePoint(int h, const RECT& rc, POINT& pt, int nSizes,
                                         const CSize* pSizes, int nSkip) const
{
    const int k = m_nShapeKind;
    // On any false return pt is left as it came in, since it is first changed by the clamping
    // below.
    if (h < 0 || h >= GetReshapeHandleCount() || !HasOutline()) return false;
    int minW[kMaxTextBoxes], minH[kMaxTextBoxes];
    // Each sector starts from the general minimum; the text sizes passed in can raise it but not
    // lower it.
    std::fill(minW, minW + kMaxTextBoxes, (int)kMinTextSectorSize.cx);
    std::fill(minH, minH + kMaxTextBoxes, (int)kMinTextSectorSize.cy);
    if (pSizes)
        for (int i = 0; i < std::min(nSizes, (int)kMaxTextBoxes); ++i)
        {
            // The skipped sector keeps the general minimum, so its text does not hold the handle
            // back; -1 skips none.
            if (i == nSkip) continue;
            minW[i] = std::max(minW[i], (int)pSizes[i].cx);
            minH[i] = std::max(minH[i], (int)pSizes[i].cy);
        }

    BYTE* outline = nullptr;
    BYTE* textBoxes = nullptr;
    // The rules work on the shape as it is now, placed in rc, because present margins enter the
    // limits.
    MapToRect(rc, nullptr, &outline, nullptr, &textBoxes);
    if (!outline) return false;
    CShapePartSet parts;
    if (!GetShapePartSet(k, outline, textBoxes, parts) || !parts.bLayout) return false;
    const int needed = NeededBoxes(k);
    // The count must match exactly, since the rules read boxes by number without checking.
    if (needed == 0 || (needed > 0 && (m_nTextBoxCount != needed || !textBoxes))) return false;

    LimitInput in;
    in.L = (float)rc.left, in.T = (float)rc.top, in.R = (float)rc.right, in.B = (float)rc.bottom;
    in.W = in.R - in.L, in.H = in.B - in.T;
    in.cx = (in.L + in.R) / 2, in.cy = (in.T + in.B) / 2;
    in.r = std::min(in.W, in.H) / 2, in.q = std::min(in.W, in.H) / 4;
    in.parts = &parts;
    in.boxes = textBoxes;
    in.nBoxes = textBoxes ? m_nTextBoxCount : 0;
    in.minW = minW;
    in.minH = minH;

    HandleLimits lim;
    if (!LimitsForKind(in, k, h, lim)) return false;

    ClampTo(pt.y, lim.yLo, lim.yHi);
    ClampTo(pt.x, lim.xLo, lim.xHi);
    const LONG dy = pt.y - rc.top;
    // The smaller offset from the corner wins, so the lock moves the point back towards the corner
    // and not further in. With the corner at 0, 0, a clamped point of 30, 12 becomes 12, 12.
    if (lim.lock == LOCK_TOP_LEFT)
    {
        const LONG dx = pt.x - rc.left;
        if (dy < dx)
            pt.x = rc.left + dy;
        else if (dy > dx)
            pt.y = rc.top + dx;
    }
    else if (lim.lock == LOCK_TOP_RIGHT)
    {
        // Measured inward from the right edge: with that edge at 200, a point of 170, 12 has
        // offsets 30 and 12 and becomes 188, 12.
        const LONG dx = rc.right - pt.x;
        if (dy < dx)
            pt.x = rc.right - dy;
        else if (dy > dx)
            pt.y = rc.top + dx;
    }
    return true;
}
