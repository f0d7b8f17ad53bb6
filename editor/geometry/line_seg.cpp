/*
 * Works out nearest points, hit tests, axis snapping and crossings for segments with integer ends.
 * The calculations hang together in layers: the two axis-line tests find where a segment meets a
 * horizontal or vertical line, and the rectangle, segment and polyline crossings are built on
 * them. Axis-parallel input is split off before a slope is used, because a vertical segment has
 * none that can be divided out. Crossing results come back through reference parameters, which
 * mostly hold a result only when the return value reports a hit. The functions keep no state
 * between calls.
 */
#include "editor/geometry/line_seg.h"

#include "editor/geometry/geometry_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
int RoundSegHalfUp(double v)
{
    return (int)(v + 0.5);
}
// Takes the two limits in either order and counts both as inside, so callers can pass the ends of
// a segment without sorting them.
bool InRange(int v, int a, int b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}
} // namespace

// The 0 for a vertical segment avoids a division by zero but looks the same as a horizontal one.
// IntersectSegments therefore handles axis-parallel segments before it asks for a slope.
double CLineSeg::GetSlope() const
{
    if (IsVertical() || IsHorizontal()) return 0.0;
    return (double)(m_nY2 - m_nY1) / (m_nX2 - m_nX1);
}

// For an axis-parallel segment the box is the segment itself, so the test is exact. For a sloped
// one it tells only that the point is in the box, and the caller must already know that it is on
// the line.
bool CLineSeg::BoxContains(int x, int y) const
{
    return InRange(x, m_nX1, m_nX2) && InRange(y, m_nY1, m_nY2);
}

CPoint CLineSeg::NearestPoint(int x, int y, bool bClamp) const
{
    return NearestPointOnLine(x, y, m_nX1, m_nY1, m_nX2, m_nY2, bClamp);
}

double CLineSeg::GetAngle() const
{
    return CalcSegmentAngle(m_nX1, m_nY1, m_nX2, m_nY2);
}

CPoint NearestPointOnLine(int x, int y, int x1, int y1, int x2, int y2, bool bClamp)
{
    CPoint r;
    // The axis cases come first since the sloped formula divides by x2 - x1. A segment of zero
    // length also lands here, and clamping then brings the result back to its single point.
    if (x1 == x2)
        r = CPoint(x1, y);
    else if (y1 == y2)
        r = CPoint(x, y1);
    else
    {
        const double m = (double)(y2 - y1) / (x2 - x1);
        const double b = y1 - x1 * m;
        // Intersects y = m * x + b with the perpendicular through the point. For (4, 7) and the
        // line (0, 0)-(10, 5), m is 0.5 and b is 0, so xf = (4 + 3.5) / 1.25 = 6 and the foot is
        // (6, 3).
        const double xf = (x + m * (y - b)) / (1.0 + m * m);
        r = CPoint(RoundSegHalfUp(xf), RoundSegHalfUp(m * xf + b));
    }
    // Clamping x and y separately is enough: a foot beyond an end of a sloped line passes that end
    // in both coordinates, so both are pulled back to the same end.
    if (bClamp)
    {
        r.x = std::clamp((int)r.x, std::min(x1, x2), std::max(x1, x2));
        r.y = std::clamp((int)r.y, std::min(y1, y2), std::max(y1, y2));
    }
    // Runs after the clamp and also without it. When both ends are within one unit, the first one
    // wins.
    if (std::abs(r.x - x1) <= 1 && std::abs(r.y - y1) <= 1)
        r = CPoint(x1, y1);
    else if (std::abs(r.x - x2) <= 1 && std::abs(r.y - y2) <= 1)
        r = CPoint(x2, y2);
    return r;
}

// The distance is measured to the rounded point, which may also have been moved onto an end, and
// not to the exact foot.
int CalcDistanceToSegment(POINT pt, const CLineSeg& seg)
{
    return CalcDistanceRounded(pt, seg.NearestPoint(pt.x, pt.y, true));
}

// Compares the point with the infinite line along the segment's shorter direction: by y for flat
// lines, by x for steep ones. Swapping the ends therefore does not change the side. For (0,
// 0)-(10, 5) and the point (4, 1), the line is at y = 2 there, and 1 < 2 gives 1.
int SideOfLine(POINT pt, const CLineSeg& s)
{
    const int dx = s.m_nX2 - s.m_nX1, dy = s.m_nY2 - s.m_nY1;
    double own, line;
    if (dy == 0)
        own = pt.y, line = s.m_nY1;
    else if (dx == 0)
        own = pt.x, line = s.m_nX1;
    else if (std::abs(dx) >= std::abs(dy))
        own = pt.y, line = s.m_nY1 + (double)(pt.x - s.m_nX1) * dy / dx;
    else
        own = pt.x, line = s.m_nX1 + (double)(pt.y - s.m_nY1) * dx / dy;
    if (own == line) return 0;
    return own < line ? 1 : 2;
}

// Measures the gap along the shorter direction, not perpendicular to the segment, and it must be
// strictly below the tolerance, so a tolerance of 0 matches nothing. Along the longer direction
// the point must lie between the ends; the tolerance does not reach past them. pNearest may be
// null and is written only on a hit.
bool IsPointNearSegment(int px, int py, int x1, int y1, int x2, int y2, int tolerance,
                        POINT* pNearest)
{
    const int dx = x2 - x1, dy = y2 - y1;
    CPoint nearest;
    if (std::abs(dx) < std::abs(dy))
    {
        if (!InRange(py, y1, y2)) return false;
        // A drift of less than 1 in 512 is treated as exactly vertical at x1. With dy = 600, dx =
        // 1 gives 512 < 600 and takes the simple branch, while dx = 2 gives 1024 and is handled as
        // sloped.
        if (dx != 0 && (long long)std::abs(dx) * 512 >= std::abs(dy))
        {
            const double xl = x1 + (double)(py - y1) * dx / dy;
            if (std::fabs(px - xl) >= tolerance) return false;
            nearest = NearestPointOnLine(px, py, x1, y1, x2, y2, true);
        }
        else
        {
            if (std::abs(px - x1) >= tolerance) return false;
            nearest = CPoint(x1, py);
            // This branch bypasses NearestPointOnLine, so it does its own snapping to the ends,
            // here within two units along the segment.
            if (std::abs(py - y1) <= 2)
                nearest = CPoint(x1, y1);
            else if (std::abs(py - y2) <= 2)
                nearest = CPoint(x2, y2);
        }
    }
    else
    {
        if (!InRange(px, x1, x2)) return false;
        if (dy != 0 && (long long)std::abs(dy) * 512 >= std::abs(dx))
        {
            const double yl = y1 + (double)(px - x1) * dy / dx;
            if (std::fabs(py - yl) >= tolerance) return false;
            nearest = NearestPointOnLine(px, py, x1, y1, x2, y2, true);
        }
        else
        {
            if (std::abs(py - y1) >= tolerance) return false;
            nearest = CPoint(px, y1);
            if (std::abs(px - x1) <= 2)
                nearest = CPoint(x1, y1);
            else if (std::abs(px - x2) <= 2)
                nearest = CPoint(x2, y2);
        }
    }
    if (pNearest) *pNearest = nearest;
    return true;
}

// With tolerance 0 the point must be strictly between the ends, so the ends themselves do not
// match; with a positive tolerance they do. A negative tolerance matches nothing.
bool IsPointOnSegment(POINT start, POINT pt, POINT end, int tolerance)
{
    if (tolerance < 0) return false;
    if (tolerance == 0) return IsPointBetweenOnLine(start, pt, end);
    if (start.x == end.x && start.y <= end.y && pt.y >= start.y && pt.y <= end.y)
        return std::abs(pt.x - start.x) <= tolerance;
    if (start.y == end.y && start.x <= end.x && pt.x >= start.x && pt.x <= end.x)
        return std::abs(pt.y - start.y) <= tolerance;
    const CPoint n = NearestPointOnLine(pt.x, pt.y, start.x, start.y, end.x, end.y, true);
    // Tolerance 1 accepts the eight neighbouring points, including diagonal ones at a distance of
    // about 1.41 that the plain distance test would refuse.
    const bool near = tolerance == 1 ? (std::abs(n.x - pt.x) <= 1 && std::abs(n.y - pt.y) < 2)
                                     : CalcDistance(n, pt) <= tolerance;
    if (!near) return false;
    // Refuses points past an end that are still close to it. For (0, 0)-(30, 40) with tolerance 5,
    // the point (33, 44) is 5 from the end and passes the test above, but it is 55 from the start
    // while the length is 50.
    const double len = CalcDistance(start, end);
    return CalcDistance(pt, start) <= len && CalcDistance(pt, end) <= len;
}

bool IsPointBetweenOnLine(POINT start, POINT pt, POINT end)
{
    auto strictlyBetween = [](int v, int a, int b) { return (a < v && v < b) || (b < v && v < a); };
    if (pt.x == start.x && pt.x == end.x) return strictlyBetween(pt.y, start.y, end.y);
    if (pt.y == start.y && pt.y == end.y) return strictlyBetween(pt.x, start.x, end.x);
    if (!(start.x < pt.x && pt.x < end.x && start.y < pt.y && pt.y < end.y)) return false;
    const double s1 = (double)(pt.y - start.y) / (pt.x - start.x);
    const double s2 = (double)(end.y - start.y) / (end.x - start.x);
    // Equal ratios of integers round to the same double, as 1 / 3 and 2 / 6 do, so the exact
    // comparison does not lose points that lie on the line.
    return s1 == s2;
}

// The result is written even when the return value is 0, so the caller must look at the return
// value before using it. Equal offsets count as horizontal.
int SnapSegmentToAxis(int x1, int y1, int x2, int y2, POINT& result, int tolerance)
{
    const long long dx = std::llabs((long long)x2 - x1), dy = std::llabs((long long)y2 - y1);
    if (dx == 0 || dy == 0)
    {
        result = CPoint(x2, y2);
        return 1;
    }
    if (dx < dy)
    {
        result = CPoint(x1, y2);
        // Without a tolerance a ratio above 20 is enough; with one, the offset must be below it or
        // the ratio above 80. For dx = 4 and dy = 100, tolerance 0 snaps since 80 < 100, but
        // tolerance 3 does not, as 4 is not below 3 and 320 is not below 100.
        return tolerance ? (dx < tolerance || dx * 80 < dy) : dx * 20 < dy;
    }
    result = CPoint(x2, y1);
    return tolerance ? (dy < tolerance || dy * 80 < dx) : dy * 20 < dx;
}

// Reads pt.y and writes pt.x only on success. The limits must be given as xmin <= xmax.
bool IntersectSegmentWithHLine(int x1, int y1, int x2, int y2, int xmin, int xmax, POINT& pt)
{
    const int y = pt.y;
    if (!InRange(y, y1, y2) || std::max(x1, x2) < xmin || std::min(x1, x2) > xmax) return false;
    // A segment lying on the line has many common points; the leftmost one within the limits is
    // taken. This also keeps a zero divisor from the formula below.
    if (y1 == y2)
    {
        pt.x = std::max(xmin, std::min(x1, x2));
        return true;
    }
    // The product is formed in 64 bits, and the offset from the first end is cut towards zero, so
    // the order of the ends can matter by one unit. At y = 1, (0, 0)-(10, 3) gives 3, while (10,
    // 3)-(0, 0) gives 10 - 6 = 4.
    const int x = (int)(x1 + (long long)(y - y1) * (x2 - x1) / (y2 - y1));
    if (x < xmin || x > xmax) return false;
    pt.x = x;
    return true;
}

// The same method with the axes exchanged: pt.x is read, pt.y is written on success, and a segment
// on the line gives its topmost common point.
bool IntersectSegmentWithVLine(int x1, int y1, int x2, int y2, int ymin, int ymax, POINT& pt)
{
    const int x = pt.x;
    if (!InRange(x, x1, x2) || std::max(y1, y2) < ymin || std::min(y1, y2) > ymax) return false;
    if (x1 == x2)
    {
        pt.y = std::max(ymin, std::min(y1, y2));
        return true;
    }
    const int y = (int)(y1 + (long long)(x - x1) * (y2 - y1) / (x2 - x1));
    if (y < ymin || y > ymax) return false;
    pt.y = y;
    return true;
}

// Tests the four sides in the order top, bottom, left, right. The rectangle must be ordered, as
// its sides serve as lower and upper limits. A segment wholly inside crosses no side and gives 0.
int IntersectSegmentWithRect(const CLineSeg& s, const RECT& rc, POINT& out)
{
    CPoint found[4];
    int n = 0;
    CPoint p;
    // One point serves all four tests, so the coordinate that a test reads must be set just before
    // it; the other one may hold an earlier result.
    p.y = rc.top;
    if (IntersectSegmentWithHLine(s.m_nX1, s.m_nY1, s.m_nX2, s.m_nY2, rc.left, rc.right, p))
        found[n++] = p;
    p.y = rc.bottom;
    if (IntersectSegmentWithHLine(s.m_nX1, s.m_nY1, s.m_nX2, s.m_nY2, rc.left, rc.right, p))
        found[n++] = p;
    p.x = rc.left;
    if (IntersectSegmentWithVLine(s.m_nX1, s.m_nY1, s.m_nX2, s.m_nY2, rc.top, rc.bottom, p))
        found[n++] = p;
    p.x = rc.right;
    if (IntersectSegmentWithVLine(s.m_nX1, s.m_nY1, s.m_nX2, s.m_nY2, rc.top, rc.bottom, p))
        found[n++] = p;
    if (n == 0) return 0;
    out = found[0];
    if (n > 1)
    {
        const CPoint a = s.Start(), b = s.End();
        // Chooses between the first two hits: the one nearer the start, unless the first is an end
        // of the segment, which gives way to the second. For a rectangle 0..100 and (-50,
        // 50)-(150, 50) the hits are (0, 50) and (100, 50), and the first is kept.
        if (found[0] == a || found[0] == b || CalcDistance(a, found[0]) > CalcDistance(a, found[1]))
            out = found[1];
    }
    return 1;
}

int SegmentCrossesRect(int x1, int y1, int x2, int y2, POINT& out, const RECT& rc)
{
    return IntersectSegmentWithRect(CLineSeg(x1, y1, x2, y2), rc, out);
}

// A cheap rejection test. False proves that the segment misses the rectangle, but true does not
// prove a hit: (-4, 8)-(2, 14) passes the corner of a rectangle 0..10 without touching it and
// still gives true.
bool SegmentBoxTouchesRect(int x1, int y1, int x2, int y2, const RECT& rc)
{
    if ((x1 < rc.left && x2 < rc.left) || (x1 > rc.right && x2 > rc.right)) return false;
    return !(y1 < rc.top && y2 < rc.top) && !(y1 > rc.bottom && y2 > rc.bottom);
}

// The first match in array order wins where rectangles overlap. PtInRect leaves out the right and
// bottom sides. The result points into the caller's array.
const RECT* FindRectContainingPoint(POINT pt, const RECT* rects, int n)
{
    for (int i = 0; rects && i < n; ++i)
        if (PtInRect(&rects[i], pt)) return &rects[i];
    return nullptr;
}

// Nearest means nearest to p1, and at equal distances the earlier rectangle stays. A rectangle
// that encloses both points has no side crossed and is passed over.
const RECT* FindNearestRectCrossing(POINT p1, POINT p2, const RECT* rects, int n, POINT& out)
{
    const RECT* best = nullptr;
    double bestDist = 0;
    for (int i = 0; rects && i < n; ++i)
    {
        CPoint c;
        if (!SegmentCrossesRect(p1.x, p1.y, p2.x, p2.y, c, rects[i])) continue;
        const double d = CalcDistance(p1, c);
        if (!best || d < bestDist) best = &rects[i], bestDist = d, out = c;
    }
    return best;
}

// Splits into three cases: both segments axis-parallel, one of them, or none. A segment of zero
// length counts as vertical as well as horizontal and so goes through the axis cases.
bool IntersectSegments(const CLineSeg& s1, const CLineSeg& s2, POINT& out)
{
    const bool ax1 = s1.IsVertical() || s1.IsHorizontal();
    const bool ax2 = s2.IsVertical() || s2.IsHorizontal();
    if (ax1 && ax2)
    {
        const bool v1 = s1.IsVertical(), v2 = s2.IsVertical();
        if (v1 && v2)
        {
            if (s1.m_nX1 != s2.m_nX1 ||
                std::max(s1.m_nY1, s1.m_nY2) < std::min(s2.m_nY1, s2.m_nY2) ||
                std::min(s1.m_nY1, s1.m_nY2) > std::max(s2.m_nY1, s2.m_nY2))
                return false;
        }
        else if (!v1 && !v2)
        {
            if (s1.m_nY1 != s2.m_nY1 ||
                std::max(s1.m_nX1, s1.m_nX2) < std::min(s2.m_nX1, s2.m_nX2) ||
                std::min(s1.m_nX1, s1.m_nX2) > std::max(s2.m_nX1, s2.m_nX2))
                return false;
        }
        else
        {
            const CLineSeg& v = v1 ? s1 : s2;
            const CLineSeg& h = v1 ? s2 : s1;
            if (!InRange(v.m_nX1, h.m_nX1, h.m_nX2) || !InRange(h.m_nY1, v.m_nY1, v.m_nY2))
                return false;
            out = CPoint(v.m_nX1, h.m_nY1);
            return true;
        }
        // Collinear and overlapping: s1's start when inside s2, else s2's
        // end nearer to it.
        const CPoint a = s1.Start();
        if (s2.BoxContains(a.x, a.y))
            out = a;
        else
            out = CalcDistance(a, s2.Start()) <= CalcDistance(a, s2.End()) ? s2.Start() : s2.End();
        return true;
    }
    if (ax1 || ax2)
    {
        const CLineSeg& axis = ax1 ? s1 : s2;
        const CLineSeg& sloped = ax1 ? s2 : s1;
        CPoint p;
        bool ok;
        if (axis.IsVertical())
        {
            p.x = axis.m_nX1;
            ok = IntersectSegmentWithVLine(sloped.m_nX1, sloped.m_nY1, sloped.m_nX2, sloped.m_nY2,
                                           std::min(axis.m_nY1, axis.m_nY2),
                                           std::max(axis.m_nY1, axis.m_nY2), p);
        }
        else
        {
            p.y = axis.m_nY1;
            ok = IntersectSegmentWithHLine(sloped.m_nX1, sloped.m_nY1, sloped.m_nX2, sloped.m_nY2,
                                           std::min(axis.m_nX1, axis.m_nX2),
                                           std::max(axis.m_nX1, axis.m_nX2), p);
        }
        if (ok) out = p;
        return ok;
    }
    const double m1 = s1.GetSlope(), m2 = s2.GetSlope();
    // Equal slopes end the search, also for two sloped segments on the same line.
    if (m1 == m2) return false;
    const double b1 = s1.GetYIntercept(m1), b2 = s2.GetYIntercept(m2);
    const double xf = (b2 - b1) / (m1 - m2);
    // Nearly parallel lines can meet far outside the range of int, where the cast would be
    // undefined. The negated comparison also turns away a value that is not a number.
    if (!(std::fabs(xf) < 2e9)) return false;
    const int x = (int)xf;
    // y is computed from the x already cut to an integer, so the result follows s1. For (0, 0)-(9,
    // 9) and (0, 9)-(9, 0), xf = 4.5 becomes 4 and the crossing is (4, 4).
    const double yf = b1 + m1 * x;
    if (!(std::fabs(yf) < 2e9)) return false;
    const int y = (int)yf;
    // The formula crosses infinite lines, so the point must still be within both segments.
    if (!s1.BoxContains(x, y) || !s2.BoxContains(x, y)) return false;
    out = CPoint(x, y);
    return true;
}

// p2 is written only when 2 is returned. A sloped s1 gives 0.
int IntersectAxisSegments(const CLineSeg& s1, const CLineSeg& s2, POINT& p1, POINT& p2)
{
    if (s1.IsVertical())
    {
        const int x = s1.m_nX1;
        if (s2.IsVertical())
        {
            if (s2.m_nX1 != x) return 0;
            p1 = s2.Start(), p2 = s2.End();
            return 2;
        }
        if (s2.IsHorizontal())
        {
            if (!InRange(x, s2.m_nX1, s2.m_nX2)) return 0;
            p1 = CPoint(x, s2.m_nY1);
            return 1;
        }
        // The limits passed are those of s2 itself, so only its reach in x decides, and s1 acts as
        // an endless line.
        CPoint p(x, 0);
        if (!IntersectSegmentWithVLine(s2.m_nX1, s2.m_nY1, s2.m_nX2, s2.m_nY2,
                                       std::min(s2.m_nY1, s2.m_nY2), std::max(s2.m_nY1, s2.m_nY2),
                                       p))
            return 0;
        p1 = p;
        return 1;
    }
    if (s1.IsHorizontal())
    {
        const int y = s1.m_nY1;
        if (s2.IsHorizontal())
        {
            if (s2.m_nY1 != y) return 0;
            p1 = s2.Start(), p2 = s2.End();
            return 2;
        }
        if (s2.IsVertical())
        {
            if (!InRange(y, s2.m_nY1, s2.m_nY2)) return 0;
            p1 = CPoint(s2.m_nX1, y);
            return 1;
        }
        CPoint p(0, y);
        if (!IntersectSegmentWithHLine(s2.m_nX1, s2.m_nY1, s2.m_nX2, s2.m_nY2,
                                       std::min(s2.m_nX1, s2.m_nX2), std::max(s2.m_nX1, s2.m_nX2),
                                       p))
            return 0;
        p1 = p;
        return 1;
    }
    return 0;
}

// Appends from outCount on, so the caller must set it beforehand. Three points or fewer add
// nothing. Because the segment acts as a whole line, hits may lie beyond its ends, and a vertex on
// the line can be added once for each edge that meets there.
void IntersectPolylineWithAxisSegment(const POINT* pts, int count, const CLineSeg& seg, POINT* out,
                                      int& outCount, int maxOut)
{
    if (!pts || !out || count <= 3) return;
    for (int i = 0; i + 1 < count && outCount < maxOut; ++i)
    {
        CPoint a, b;
        const int n = IntersectAxisSegments(seg, CLineSeg(pts[i], pts[i + 1]), a, b);
        if (n >= 1) out[outCount++] = a;
        if (n == 2 && outCount < maxOut) out[outCount++] = b;
    }
}

// Collects at most four crossings, reports the one nearest a reference end of the segment and
// returns how many were collected. A vertex shared by two edges may count twice. With 0 the
// outputs are untouched.
int IntersectSegmentWithPolyline(const CLineSeg& seg, POINT& out, const POINT* pts, int count,
                                 int bUseStart, int* pSegIndex, int* pNextIndex)
{
    if (!pts || count < 2) return 0;
    CPoint found[4];
    int index[4];
    int n = 0, lastExamined = count - 1;
    for (int i = 0; i + 1 < count; ++i)
    {
        CPoint p;
        if (!IntersectSegments(seg, CLineSeg(pts[i], pts[i + 1]), p)) continue;
        found[n] = p, index[n] = i;
        if (++n == 4)
        {
            lastExamined = i + 1;
            break;
        }
    }
    if (n == 0) return 0;
    CPoint ref = seg.Start();
    if (n > 1 && !bUseStart)
    {
        RECT box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
        // Only the points reached before the search stopped enter the box. The end farther from
        // its centre becomes the reference, so the crossing chosen is the one met first when
        // coming from outside; equal distances keep the start.
        for (int i = 1; i <= lastExamined; ++i)
        {
            box.left = std::min(box.left, pts[i].x), box.right = std::max(box.right, pts[i].x);
            box.top = std::min(box.top, pts[i].y), box.bottom = std::max(box.bottom, pts[i].y);
        }
        const CPoint centre = MidPointOfCoords(box.left, box.top, box.right, box.bottom);
        if (CalcDistance(seg.End(), centre) > CalcDistance(seg.Start(), centre)) ref = seg.End();
    }
    int best = 0;
    for (int k = 1; k < n; ++k)
        if (CalcDistance(ref, found[k]) < CalcDistance(ref, found[best])) best = k;
    out = found[best];
    const int i = index[best];
    if (pSegIndex)
    {
        int first = i;
        // A hit on a vertex steps back to the vertex before it, and below to the one after it, so
        // the two indices enclose the hit. A hit on pts[2] of 5 points gives 1 and 3, and one
        // inside edge 1 gives 1 and 2. Both wrap around at the ends of the array.
        if (found[best] == pts[i]) first = i - 1 < 0 ? count - 1 : i - 1;
        *pSegIndex = first;
    }
    if (pNextIndex)
    {
        int next = i + 1;
        if (found[best] == pts[i + 1]) next = i + 2 == count ? 0 : i + 2;
        *pNextIndex = next;
    }
    return n;
}
