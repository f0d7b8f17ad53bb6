/*
 * Computes integer geometry on points and rectangles: fitting and clamping, distances and angles,
 * mapping from one rectangle to another, and editing point lists in the caller's own buffers.
 * Directions are measured from straight up and grow clockwise, with y increasing downward. Most
 * polygon functions first ask HasPolygonPoints, and the mapping of a list also closes it.
 * SimplifyPolygon builds on the distance, midpoint and vertex angle helpers. An integer search and
 * a global memory copy stand apart from the rest.
 */
#include "editor/geometry/geometry_helpers.h"

#include "editor/geometry/diag_trace.h"
#include "editor/geometry/float_geometry.h"
#include "editor/geometry/line_seg.h"
#include "editor/geometry/point_array.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Halves go up for positive values; below zero the cast cuts toward zero, so -2.7 gives -2.
// Callers that need symmetric results round a magnitude and apply the sign afterwards, as
// PointAtAngle does.
int RoundHalfUp(double v)
{
    return (int)(v + 0.5);
}
double Sq(double v)
{
    return v * v;
}
} // namespace

// A result of 0 means nothing to change: a zero aspect term or a side above 32767 leaves the
// outputs alone, and a size that already fits is written back as it was.
int FitSizeToAspect(int w, int h, int cx, int cy, int& wOut, int& hOut, int bInside)
{
    if (cx == 0 || cy == 0) return 0;
    // f is the width that matches height h. For 400 x 100 and aspect 2:1 it is 200, so fitting
    // inside keeps the height and gives 200 x 100, while fitting around keeps the width and gives
    // 400 x 200. The products are widened so they cannot overflow int.
    const long long f = (long long)h * cx / cy;
    long long nw, nh;
    if ((bInside && w < f) || (!bInside && w >= f))
        nw = w, nh = (long long)w * cy / cx;
    else
        nh = h, nw = f;
    if (nw > 0x7fff || nh > 0x7fff) return 0;
    wOut = (int)nw;
    hOut = (int)nh;
    return (nw != w || nh != h) ? 1 : 0;
}

int ShrinkRectToAspect(RECT& rc, int cx, int cy)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int nw = w, nh = h;
    if (!FitSizeToAspect(w, h, cx, cy, nw, nh, TRUE)) return 0;
    // The lost width is split evenly: 0 to 400 shrunk to 200 becomes 100 to 300. The right side is
    // computed from the left that was just moved, so the order matters, and std::min keeps it from
    // growing.
    rc.left += (w - nw) / 2;
    rc.top += (h - nh) / 2;
    rc.right = std::min(rc.right, rc.left + nw);
    rc.bottom = std::min(rc.bottom, rc.top + nh);
    return 1;
}

int ExpandRectToAspect(RECT& rc, int cx, int cy)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int nw = w, nh = h;
    if (!FitSizeToAspect(w, h, cx, cy, nw, nh, FALSE)) return 0;
    // Mirror of the shrinking case: a height from 0 to 100 grown to 200 becomes -50 to 150.
    rc.left -= (nw - w) / 2;
    rc.top -= (nh - h) / 2;
    rc.right = std::max(rc.right, rc.left + nw);
    rc.bottom = std::max(rc.bottom, rc.top + nh);
    return 1;
}

// Each axis is ordered on its own, so the results may be corners that were not passed in: (5, 1)
// and (2, 8) become (2, 1) and (5, 8).
void OrderCorners(int& x1, int& y1, int& x2, int& y2)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
}

void OrderRectCorners(RECT& rc)
{
    OrderCorners(rc.left, rc.top, rc.right, rc.bottom);
}

void SetOrderedRect(RECT& rc, int x1, int y1, int x2, int y2)
{
    rc = RECT{x1, y1, x2, y2};
    OrderRectCorners(rc);
}

// Right and bottom are allowed results here. If the rectangle is inverted, left and top win
// because std::max is applied last.
void ClampPointToRect(POINT& pt, const RECT& rc)
{
    pt.x = std::max(rc.left, std::min(pt.x, rc.right));
    pt.y = std::max(rc.top, std::min(pt.y, rc.bottom));
}

// A rectangle wholly outside collapses onto the nearest edge: 50 to 60 clipped to 0 to 40 becomes
// 40 to 40.
void ClampRectToRect(RECT& rc, const RECT& b)
{
    auto clip = [](LONG& v, LONG lo, LONG hi) { v = std::max(lo, std::min(v, hi)); };
    clip(rc.left, b.left, b.right);
    clip(rc.right, b.left, b.right);
    clip(rc.top, b.top, b.bottom);
    clip(rc.bottom, b.top, b.bottom);
}

void MoveRectInsideRect(RECT& rc, const RECT& b)
{
    // The right side is pulled in before the left, so an oversized rectangle ends flush left and
    // is then cut. With bounds 0 to 100, 50 to 170 moves to -20 to 100, then to 0 to 120, and is
    // clipped to 0 to 100. The vertical axis works the same way.
    if (rc.right > b.right) OffsetRect(&rc, b.right - rc.right, 0);
    if (rc.left < b.left) OffsetRect(&rc, b.left - rc.left, 0);
    if (rc.bottom > b.bottom) OffsetRect(&rc, 0, b.bottom - rc.bottom);
    if (rc.top < b.top) OffsetRect(&rc, 0, b.top - rc.top);
    ClampRectToRect(rc, b);
}

// One side sticking out is enough; touching the limits still counts as inside.
bool IsRectOutsideBounds(const RECT& rc, POINT ptMin, POINT ptMax)
{
    return rc.left < ptMin.x || rc.top < ptMin.y || rc.right > ptMax.x || rc.bottom > ptMax.y;
}

// dx and dy come in as a proposed shift and leave as the corrected one. An axis that already fits
// keeps its value, and 0 means neither had to change.
int CalcShiftIntoBounds(const RECT& rc, int& dx, int& dy, const RECT& b)
{
    RECT m = rc;
    OffsetRect(&m, dx, dy);
    if (m.left >= b.left && m.right <= b.right && m.top >= b.top && m.bottom <= b.bottom) return 0;
    // The new shift is measured from the unmoved rc, so it replaces the proposal and is not added
    // to it. A left of 10 with dx -25 would reach -15; for a bound of 0, dx becomes -10. Left and
    // top take precedence when the rectangle is too large.
    if (m.left < b.left)
        dx = b.left - rc.left;
    else if (m.right > b.right)
        dx = b.right - rc.right;
    if (m.top < b.top)
        dy = b.top - rc.top;
    else if (m.bottom > b.bottom)
        dy = b.bottom - rc.bottom;
    return 1;
}

void ClampInt(int& v, int lo, int hi)
{
    v = std::max(lo, std::min(v, hi));
}
void ClampDouble(double& v, double lo, double hi)
{
    v = std::max(lo, std::min(v, hi));
}
void ClampFloat(float& v, float lo, float hi)
{
    v = std::max(lo, std::min(v, hi));
}

// Mind the argument order: top, left, bottom, right. Each margin is rounded separately, so 2.5 on
// both sides turns 0 to 10 into 3 to 7. When the margins would cross, rc is left as it was; a
// zero-size result is accepted.
int DeflateRectByMargins(RECT& rc, double top, double left, double bottom, double right)
{
    if (rc.left > rc.right || rc.top > rc.bottom) return 0;
    RECT r{rc.left + RoundHalfUp(left), rc.top + RoundHalfUp(top), rc.right - RoundHalfUp(right),
           rc.bottom - RoundHalfUp(bottom)};
    if (r.left > r.right || r.top > r.bottom) return 0;
    rc = r;
    return 1;
}

void UnionRectSkipEmpty(RECT& rc, const RECT& other)
{
    // Only the rectangle of four zeros stands for "none". A zero-area one elsewhere, such as a
    // single point, still extends the union.
    auto allZero = [](const RECT& r)
    { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; };
    if (allZero(other)) return;
    if (allZero(rc))
    {
        rc = other;
        return;
    }
    rc.left = std::min(rc.left, other.left);
    rc.top = std::min(rc.top, other.top);
    rc.right = std::max(rc.right, other.right);
    rc.bottom = std::max(rc.bottom, other.bottom);
}

void LargestRectOutside(const RECT& o, const RECT& in, RECT& out)
{
    // Each band spans the full length of o and is clipped to it, so an inner rectangle lying
    // beyond o cannot push a band outside.
    const RECT bands[4] = {
        {o.left, o.top, o.right, std::min(in.top, o.bottom)},    // above
        {o.left, std::max(in.bottom, o.top), o.right, o.bottom}, // below
        {std::max(in.right, o.left), o.top, o.right, o.bottom},  // right
        {o.left, o.top, std::min(in.left, o.right), o.bottom},   // left
    };
    long long bestArea = 0;
    // o itself is returned when no band has any area. The strict comparison below keeps the
    // earlier band on a tie: with o 0,0,100,100 and in 20,40,60,70 the areas are 4000, 3000, 4000
    // and 2000, so the band above wins.
    out = o;
    for (const RECT& b : bands)
    {
        const long long w = b.right - b.left, h = b.bottom - b.top;
        const long long area = (w > 0 && h > 0) ? w * h : 0;
        if (area > bestArea) bestArea = area, out = b;
    }
}

// Solves the ellipse equation for the half width on the line y. For a 200 x 100 rectangle and y 30
// from the centre it is sqrt((1 - 900 / 2500) * 10000) = 80. Lines on or beyond the top and bottom
// give 0, unless the height is zero.
double EllipseHalfWidthAt(const RECT& rc, double y)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int cy = MidValue(rc.top, rc.bottom);
    if (y == cy || h == 0) return w / 2;
    if (y <= rc.top || y >= rc.bottom || w == 0) return 0;
    const double dy = std::fabs(y - cy);
    const double v = (1.0 - Sq(dy) / Sq(h / 2.0)) * Sq(w / 2.0);
    // The centre is a whole number, so with an odd height dy can exceed half the height near the
    // bottom: 0 to 5 has centre 2, and y 4.9 makes v negative. The test keeps that out of the
    // square root.
    return v > 0 ? std::sqrt(v) : 0.0;
}

CPoint NearestPointOnRectOutline(POINT pt, const RECT& rc)
{
    CPoint outline[5];
    CPointArray a;
    a.Attach(outline, 0, 5);
    a.SetRectOutline(rc);
    return a.NearestPoint(pt.x, pt.y, nullptr);
}

// Equal distances keep the corner listed first, so the centre of the rectangle gives the top-left
// one.
CPoint NearestRectCorner(const RECT& rc, POINT pt)
{
    const CPoint corners[4] = {
        {rc.left, rc.top}, {rc.left, rc.bottom}, {rc.right, rc.bottom}, {rc.right, rc.top}};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (CalcDistance(pt, corners[i]) < CalcDistance(pt, corners[best])) best = i;
    return corners[best];
}

// Sides are numbered 1 top, 2 right, 3 bottom, 4 left. A corner belongs to two sides: bClockwise
// picks the one that starts there when walking clockwise, otherwise the one that ends there. The
// corners must be tested before the edges for this choice to take effect.
int GetRectSideOfPoint(POINT pt, const RECT& rc, int bClockwise)
{
    const CPoint p(pt);
    if (p == CPoint(rc.left, rc.top)) return bClockwise ? 1 : 4;
    if (p == CPoint(rc.right, rc.top)) return bClockwise ? 2 : 1;
    if (p == CPoint(rc.right, rc.bottom)) return bClockwise ? 3 : 2;
    if (p == CPoint(rc.left, rc.bottom)) return bClockwise ? 4 : 3;
    if (p.x == rc.right && p.y < rc.bottom) return 2;
    if (p.y == rc.bottom && p.x > rc.left) return 3;
    if (p.x == rc.left && p.y > rc.top) return 4;
    if (p.y == rc.top && p.x < rc.right) return 1;
    return 0;
}

CPoint MidPointOfCoords(int x1, int y1, int x2, int y2)
{
    return CPoint(MidValue(x1, x2), MidValue(y1, y2));
}
CPoint MidPointOfPoints(POINT a, POINT b)
{
    return MidPointOfCoords(a.x, a.y, b.x, b.y);
}

double CalcDistance(int x1, int y1, int x2, int y2)
{
    // Converting to double before subtracting keeps far-apart coordinates from overflowing int.
    return std::sqrt(Sq((double)x2 - x1) + Sq((double)y2 - y1));
}
double CalcDistance(POINT a, POINT b)
{
    return CalcDistance(a.x, a.y, b.x, b.y);
}
int CalcDistanceRounded(int x1, int y1, int x2, int y2)
{
    return RoundHalfUp(CalcDistance(x1, y1, x2, y2));
}
int CalcDistanceRounded(POINT a, POINT b)
{
    return CalcDistanceRounded(a.x, a.y, b.x, b.y);
}

// Approximates the distance without a square root as the longer leg times the secant of the angle,
// taken from a table in steps of 1/16 of the leg ratio and scaled by 256. Legs 40 and 30 give k =
// (20 + 480) / 40 = 12, entry 320, and 40 * 320 / 256 = 50.
int CalcDistanceFast(int x1, int y1, int x2, int y2)
{
    static const std::array<int, 17> kSecant = []
    {
        std::array<int, 17> t{};
        for (int k = 0; k <= 16; ++k)
            t[k] = (int)(256.0 / std::cos(std::atan(k / 16.0)) + 0.5);
        return t;
    }();
    const long long ax = std::llabs((long long)x2 - x1), ay = std::llabs((long long)y2 - y1);
    const long long big = std::max(ax, ay), small = std::min(ax, ay);
    // This also covers two equal points, where big is 0 and the division below would fail.
    if (small == 0) return (int)big;
    const long long k = (big / 2 + 16 * small) / big;
    return (int)(big * kSecant[std::min<long long>(k, 16)] / 256);
}

// A vertical line gives 0 just like a horizontal one, so callers that must tell them apart need
// HaveSameX.
double CalcSlope(POINT a, POINT b)
{
    if (b.x == a.x) return 0.0;
    return (double)(b.y - a.y) / (b.x - a.x);
}

bool HaveSameX(POINT a, POINT b)
{
    return a.x == b.x;
}
bool HaveSameY(POINT a, POINT b)
{
    return a.y == b.y;
}
// An exact diagonal counts as horizontal here, while CalcAxisRatio and IsVerticalish treat it as
// not horizontal.
bool IsMoreHorizontal(POINT a, POINT b)
{
    return std::abs(b.x - a.x) >= std::abs(b.y - a.y);
}
bool IsMoreVertical(POINT a, POINT b)
{
    return std::abs(b.x - a.x) < std::abs(b.y - a.y);
}

double CalcAxisRatio(POINT a, POINT b, bool& bMoreHorizontal)
{
    const double dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    bMoreHorizontal = dy < dx;
    // 0 marks an axis-parallel or empty segment; otherwise the ratio is at least 1.
    if (dx == 0 || dy == 0) return 0.0;
    return std::max(dx, dy) / std::min(dx, dy);
}

bool IsHorizontalish(POINT a, POINT b, double ratio)
{
    // Exactly level points must be accepted here, because CalcAxisRatio reports 0 for them and the
    // comparison below would normally reject them. Legs 100 and 20 give 5 and pass only for a
    // ratio below 5. Two equal points pass both this test and IsVerticalish.
    if (a.y == b.y) return true;
    bool bHorz;
    const double r = CalcAxisRatio(a, b, bHorz);
    return std::abs(b.y - a.y) < std::abs(b.x - a.x) && r > ratio;
}

bool IsVerticalish(POINT a, POINT b, double ratio)
{
    if (a.x == b.x) return true;
    bool bHorz;
    const double r = CalcAxisRatio(a, b, bHorz);
    return std::abs(b.y - a.y) >= std::abs(b.x - a.x) && r > ratio;
}

// The distance counts from the first point and is not limited by the second, so the result may lie
// past it. From (0, 0) toward (30, 40), distance 10 gives f = 0.2 and (6, 8). Axis-parallel lines
// avoid rounding, and two equal points return the start.
CPoint PointAtDistanceAlongLine(int distance, int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2) return CPoint(x1, y1);
    if (x1 == x2) return CPoint(x1, y2 > y1 ? y1 + distance : y1 - distance);
    if (y1 == y2) return CPoint(x2 > x1 ? x1 + distance : x1 - distance, y1);
    const double f = distance / CalcDistance(x1, y1, x2, y2);
    return CPoint(x1 + RoundHalfUp(f * (x2 - x1)), y1 + RoundHalfUp(f * (y2 - y1)));
}

// Goes one n-th of the way from a to b, truncating; n 0 returns a instead of dividing.
CPoint PointAtFraction(POINT a, POINT b, int n)
{
    if (n == 0) return CPoint(a);
    return CPoint(a.x + (b.x - a.x) / n, a.y + (b.y - a.y) / n);
}

CPoint PointAtAngle(int x, int y, double angle, int distance)
{
    if (angle == 0.0 || angle == kAngleFull) return CPoint(x, y - distance);
    if (angle == kAngleDown) return CPoint(x, y + distance);
    if (angle == kAngleRight) return CPoint(x + distance, y);
    if (angle == kAngleLeft) return CPoint(x - distance, y);
    double a = std::fmod(angle, kAngleFull);
    if (a < 0) a += kAngleFull;
    // The limit of 3 is needed because a can equal a full turn, for example after a tiny negative
    // remainder had kAngleFull added and rounded up.
    const int quadrant = std::min(3, (int)(a / kAngleRight));
    const double off = a - quadrant * kAngleRight;
    // Angles are reduced to an offset from the quadrant's starting axis, c along that axis and s
    // toward the next one. For a distance of 0 or more both are rounded as positive numbers, so
    // all four quadrants round alike.
    const int c = RoundHalfUp(distance * std::cos(off)), s = RoundHalfUp(distance * std::sin(off));
    switch (quadrant)
    {
    case 0:
        return CPoint(x + s, y - c); // up, turning right
    case 1:
        return CPoint(x + c, y + s); // right, turning down
    case 2:
        return CPoint(x - s, y + c); // down, turning left
    default:
        return CPoint(x - c, y - s); // left, turning up
    }
}

// Returns directions in the convention PointAtAngle reads. t is the tilt from the horizontal: (0,
// 0) to (10, -10) gives half of kAngleRight. Two equal points report kAngleDown.
double CalcSegmentAngle(int x1, int y1, int x2, int y2)
{
    if (x1 == x2) return y2 < y1 ? 0.0 : kAngleDown;
    if (y1 == y2) return x1 < x2 ? kAngleRight : kAngleLeft;
    const double t = std::atan((double)std::abs(y2 - y1) / std::abs(x2 - x1));
    const bool up = y2 < y1;
    if (x2 > x1) return up ? kAngleRight - t : kAngleRight + t;
    return up ? kAngleLeft + t : kAngleLeft - t;
}

// Uses the law of cosines; a straight run gives half a turn and a spike that returns on itself
// gives 0. A vertex equal to a neighbour counts as straight, which lets SimplifyPolygon drop
// repeated points.
double CalcVertexAngle(POINT p1, POINT v, POINT p3)
{
    if (CPoint(p3) == p1) return 0.0;
    if (CPoint(v) == p1 || CPoint(v) == p3) return kAngleDown;
    const double a = CalcDistance(v, p1), b = CalcDistance(v, p3), c = CalcDistance(p1, p3);
    if (a == 0 || b == 0 || c == 0) return 0.0;
    double cosv = (a * a + b * b - c * c) / (2 * a * b);
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    cosv = std::max(-1.0, std::min(1.0, cosv));
    return std::acos(cosv);
}

// Measures how much longer the two short sides are than the longest, relative to it. Sorting makes
// the order of the points irrelevant; sides 3, 4 and 5 give 2 / 5 = 0.4, and points on one line
// give 0.
double CalcCollinearity(POINT p1, POINT p2, POINT p3)
{
    double s[3] = {CalcDistance(p1, p2), CalcDistance(p2, p3), CalcDistance(p1, p3)};
    std::sort(s, s + 3);
    if (s[2] == 0) return 0.0;
    return std::fabs(s[2] - (s[0] + s[1])) / s[2];
}

bool ArePointsCollinear(POINT p1, POINT p2, POINT p3)
{
    // Over a base of 100, a middle point 4 off the line gives about 0.0032 and passes, while 6 off
    // gives about 0.0072 and does not.
    return CalcCollinearity(p1, p2, p3) < 0.005;
}

namespace
{
// The edges map exactly, without rounding. A source with no extent never reaches scale, which
// would divide by zero; a value off such a source stays as it is. Values outside the source range
// are extrapolated, not clamped.
template <typename T, typename Scale>
void MapCoord(T& v, int srcLo, int srcHi, int dstLo, int dstHi, Scale scale)
{
    if (v == srcLo)
        v = (T)dstLo;
    else if (v == srcHi)
        v = (T)dstHi;
    else if (srcHi != srcLo)
        v = scale(v, srcLo, srcHi, dstLo, dstHi);
}

// The offset is cut toward zero, so 5 in 0 to 10 mapped to 0 to 25 gives 125 / 10 = 12, where
// ScaleRound gives 13.
int ScaleTrunc(int v, int sLo, int sHi, int dLo, int dHi)
{
    return (int)(dLo + (long long)(dHi - dLo) * (v - sLo) / (sHi - sLo));
}
int ScaleRound(int v, int sLo, int sHi, int dLo, int dHi)
{
    return dLo + RoundHalfUp((double)(dHi - dLo) * (v - sLo) / (sHi - sLo));
}
float ScaleFloat(float v, int sLo, int sHi, int dLo, int dHi)
{
    return (float)(dLo + (double)(dHi - dLo) * (v - sLo) / (sHi - sLo));
}
} // namespace

void MapPointBetweenRects(POINT& pt, const RECT& s, const RECT& d)
{
    MapCoord(pt.x, s.left, s.right, d.left, d.right, ScaleTrunc);
    MapCoord(pt.y, s.top, s.bottom, d.top, d.bottom, ScaleTrunc);
}

void MapPointBetweenRectsRounded(POINT& pt, const RECT& s, const RECT& d)
{
    MapCoord(pt.x, s.left, s.right, d.left, d.right, ScaleRound);
    MapCoord(pt.y, s.top, s.bottom, d.top, d.bottom, ScaleRound);
}

void MapFloatPointBetweenRects(float& x, float& y, const RECT& s, const RECT& d)
{
    MapCoord(x, s.left, s.right, d.left, d.right, ScaleFloat);
    MapCoord(y, s.top, s.bottom, d.top, d.bottom, ScaleFloat);
}

// Treats the rectangle as two consecutive points, which depends on RECT storing left, top, right,
// bottom in that order. The corners are not reordered, so a mirrored target yields an inverted
// rectangle.
void MapRectBetweenRects(RECT& rc, const RECT& s, const RECT& d)
{
    MapPointBetweenRects(reinterpret_cast<POINT*>(&rc)[0], s, d);
    MapPointBetweenRects(reinterpret_cast<POINT*>(&rc)[1], s, d);
}

void MapRectBetweenRectsRounded(RECT& rc, const RECT& s, const RECT& d)
{
    MapPointBetweenRectsRounded(reinterpret_cast<POINT*>(&rc)[0], s, d);
    MapPointBetweenRectsRounded(reinterpret_cast<POINT*>(&rc)[1], s, d);
}

// Checks everything before changing a point. An open list gains its closing point first, so count
// can grow by one and the buffer needs a spare slot.
int MapPointsBetweenRects(int& count, int capacity, POINT* pts, const RECT* src, const RECT* dst)
{
    if (!HasPolygonPoints(count, pts) || !src || !dst) return 0;
    if (src->right == src->left || src->bottom == src->top) return 0;
    if (!ClosePolygon(count, pts, capacity)) return 0;
    for (int i = 0; i < count; ++i)
        MapPointBetweenRects(pts[i], *src, *dst);
    return 1;
}

// Four is a triangle plus the repeated first point.
bool HasPolygonPoints(int count, const POINT* pts)
{
    return count >= 4 && pts;
}

bool IsPolygonClosed(int count, const POINT* pts)
{
    return HasPolygonPoints(count, pts) && pts[0].x == pts[count - 1].x &&
           pts[0].y == pts[count - 1].y;
}

// A list that is already closed succeeds even when the buffer is full.
int ClosePolygon(int& count, POINT* pts, int capacity)
{
    if (!HasPolygonPoints(count, pts)) return 0;
    if (IsPolygonClosed(count, pts)) return 1;
    if (count >= capacity) return 0;
    pts[count] = pts[0];
    ++count;
    return 1;
}

int GetPointsBoundingRect(int count, const POINT* pts, RECT& out)
{
    if (!HasPolygonPoints(count, pts)) return 0;
    RECT r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < count; ++i)
    {
        r.left = std::min(r.left, pts[i].x), r.right = std::max(r.right, pts[i].x);
        r.top = std::min(r.top, pts[i].y), r.bottom = std::max(r.bottom, pts[i].y);
    }
    out = r;
    return 1;
}

bool PtInPolygonWinding(int count, const POINT* pts, POINT pt)
{
    // Three points suffice here, since the modulo below supplies the closing edge. A repeated last
    // point adds an edge of no length, which never counts, so open and closed lists give the same
    // answer.
    if (!pts || count < 3) return false;
    // Nonzero winding number with half-open edges, so that the crossing of a
    // vertex is counted once.
    int winding = 0;
    for (int i = 0; i < count; ++i)
    {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % count];
        const long long cross =
            (long long)(b.x - a.x) * (pt.y - a.y) - (long long)(pt.x - a.x) * (b.y - a.y);
        if (a.y <= pt.y)
        {
            if (b.y > pt.y && cross > 0) ++winding;
        }
        else if (b.y <= pt.y && cross < 0)
            --winding;
    }
    return winding != 0;
}

// Inserts before index, which must name an existing point, so this cannot append. src must not
// overlap pts, because the tail is moved before src is copied.
int InsertPointsAt(POINT* pts, int& count, int capacity, const POINT* src, int n, int index)
{
    if (!pts || !src || n <= 0 || index < 0 || index >= count) return 0;
    int first = 0, last = n;
    // Points that would repeat their neighbour at either joint are dropped. Inserting A, X, B
    // between A and B adds only X; inserting A, B there leaves nothing and returns 0.
    if (index > 0 && src[0].x == pts[index - 1].x && src[0].y == pts[index - 1].y) first = 1;
    if (n > 1 && src[n - 1].x == pts[index].x && src[n - 1].y == pts[index].y) last = n - 1;
    const int k = last - first;
    if (k <= 0 || count + k > capacity) return 0;
    std::memmove(pts + index + k, pts + index, sizeof(POINT) * (count - index));
    std::memcpy(pts + index, src + first, sizeof(POINT) * k);
    count += k;
    return 1;
}

// Equal maxima give the first index.
int IndexOfMax(const int* values, int n)
{
    if (!values || n <= 0) return -1;
    return (int)(std::max_element(values, values + n) - values);
}

int IndexOfMax(const double* values, int n)
{
    if (!values || n <= 0) return -1;
    return (int)(std::max_element(values, values + n) - values);
}

namespace
{
void RemoveAt(POINT* pts, int& count, int i)
{
    std::memmove(pts + i, pts + i + 1, sizeof(POINT) * (count - i - 1));
    --count;
}
} // namespace

// Works in place and shortens count; the first and last points are never removed. The return value
// covers only the final straight-point removal, so the preprocessing may have changed points and
// count even when it is false.
bool SimplifyPolygon(int& count, POINT* pts, double degrees, int bPreprocess)
{
    if (!pts || count <= 3) return false;
    if (IsDiagTraceOn())
        for (int i = 0; i < count; ++i)
            DiagTrace("    pPts[%d] = CPoint(%d,%d)\n", i, (int)pts[i].x, (int)pts[i].y);
    const double limit = degrees * kDegreesToRadians;
    if (bPreprocess)
    {
        // Scaling by 100 lets the integer midpoints keep two decimals. The limits 500 and 1000
        // below therefore mean 5 and 10 original units, and the coordinates must leave room for
        // the factor.
        for (int i = 0; i < count; ++i)
            pts[i].x *= 100, pts[i].y *= 100;
        // Merge tiny segments that do not turn the outline.
        for (int pass = 0; pass < 3; ++pass)
            for (int i = 1; i < count - 2; ++i)
            {
                if (CalcDistance(pts[i], pts[i + 1]) >= 500) continue;
                // The segment is compared with the line joining its outer neighbours. With both
                // ends off that line on the same side it is part of a real bend and stays;
                // otherwise its ends merge into their midpoint. The loop bound keeps i + 2 within
                // the list.
                const CLineSeg line(pts[i - 1], pts[i + 2]);
                const int s1 = SideOfLine(pts[i], line), s2 = SideOfLine(pts[i + 1], line);
                if (s1 != 0 && s2 != 0 && s1 == s2) continue;
                pts[i] = MidPointOfPoints(pts[i], pts[i + 1]);
                RemoveAt(pts, count, i + 1);
            }
        // Smooth short zig-zags toward the middle of their neighbours.
        for (int pass = 0; pass < 3; ++pass)
        {
            // Holds the previous point as it was before smoothing, so a shift does not carry
            // straight into the next point's average.
            CPoint prevOld = pts[0];
            for (int i = 1; i < count - 2; ++i)
            {
                const CPoint p = prevOld, n = pts[i + 1], self = pts[i];
                prevOld = self;
                if (CalcDistance(self, p) > 1000 || CalcDistance(self, n) > 1000) continue;
                // Point 1 has no second neighbour on its left, so it skips the corner test.
                if (i != 1)
                {
                    const CPoint before = MidPointOfPoints(p, pts[i - 2]);
                    const CPoint after = MidPointOfPoints(n, pts[i + 2]);
                    // The limit is in radians, about 135 degrees; sharper corners are left in
                    // place.
                    if (CalcVertexAngle(before, self, after) < 2.3561925) continue;
                }
                // Moves the point halfway to the middle of its neighbours: heights 0, 8, 0 turn
                // the 8 into 4.
                pts[i] = MidPointOfPoints(self, MidPointOfPoints(p, n));
            }
        }
    }
    DiagTrace("<");
    bool removedAny = false;
    // Removing a point changes its neighbours' angles, so passes repeat until one removes nothing.
    // With 175 degrees, (50, 1) between (0, 0) and (100, 0) has an angle of about 177.7 and goes.
    // Larger values of degrees keep more points.
    for (bool removed = true; removed;)
    {
        removed = false;
        for (int i = 1; i < count - 1; ++i)
            if (CalcVertexAngle(pts[i - 1], pts[i], pts[i + 1]) > limit)
            {
                RemoveAt(pts, count, i);
                removed = removedAny = true;
            }
    }
    if (bPreprocess)
        for (int i = 0; i < count; ++i)
            pts[i].x /= 100, pts[i].y /= 100;
    return removedAny;
}

// Searches for an input whose fn value is target, expecting fn to rise with its input. The step
// doubles while the values stay on one side of the target; once they cross it, the search restarts
// from the middle. low and high are exclusive. A result of 3 leaves result unchanged.
int SeekIntInput(int& result, int target, int direction, int low, int high, int start,
                 const std::function<int(int)>& fn)
{
    auto inside = [&](int v) { return low < v && v < high; };
    long long input = start, step = 0, prevInput = start;
    int prevValue = 0, evals = 0;
    bool hit = false;
    while (!hit)
    {
        if (evals == 50) return 3;
        const int value = fn((int)input);
        ++evals;
        if (value == target) break;
        if (step == 0 || (value < target) == (prevValue < target))
        {
            step = step == 0 ? 1 : step * 2;
            prevInput = input, prevValue = value;
            input += value < target ? step : -step;
            if (!inside(input))
            {
                if (evals != 1) return 3;
                hit = true;
            }
            continue;
        }
        // Two neighbouring inputs enclose the target, so no exact match lies between them and the
        // closer one is returned with 2. For fn(v) = 10 * v, target 34 and start 1, the inputs
        // tried are 1, 2, 4, 3, 4; 30 is closer than 40, so result is 3.
        if (step == 1)
        {
            result = (int)(std::llabs((long long)value - target) <=
                                   std::llabs((long long)prevValue - target)
                               ? input
                               : prevInput);
            return 2;
        }
        input = (input + prevInput) / 2;
        step = 0;
    }
    // Moves to the end of the run of inputs that also give target, upward for 2 and downward for
    // other nonzero values. These calls of fn do not count toward the limit of 50.
    if (direction != 0)
    {
        const int dir = direction == 2 ? 1 : -1;
        for (;;)
        {
            long long good = 0;
            // Doubling offsets jump ahead, then the probe restarts from the last match. For
            // matches 5 to 12 going up from 5, the input moves to 9, 11 and 12, and stops when 13
            // fails.
            for (long long s = 1; s < (1LL << 40); s *= 2)
            {
                const long long cand = input + (long long)dir * s;
                if (!(cand > low && cand < high) || fn((int)cand) != target) break;
                good = s;
            }
            if (good == 0) break;
            input += dir * good;
        }
    }
    result = (int)input;
    return 1;
}

// The caller owns the returned handle and must free it or pass it on. Empty input and failures
// give nullptr.
HGLOBAL CopyToGlobalMemory(const void* data, size_t bytes)
{
    if (!data || bytes == 0) return nullptr;
    // A movable block is only a handle, so it has to be locked to get an address for the copy and
    // unlocked before it is handed out.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p)
    {
        GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, data, bytes);
    GlobalUnlock(h);
    return h;
}
