/*
 * Keeps a list of points in a buffer of fixed capacity that is either allocated here or lent by
 * the caller, and answers geometric questions about it as a polyline or polygon. A buffer must be
 * attached or allocated before points can be stored; editing calls refuse what does not fit
 * instead of growing it. Only the first m_nCount entries are in use, and edits check their
 * arguments before they move points. Distance and hit queries walk the edges in order and leave
 * the work on each edge to the segment functions.
 */
#include "editor/geometry/point_array.h"

#include "editor/geometry/geometry_helpers.h"
#include "editor/geometry/line_seg.h"

#include <algorithm>
#include <cstring>
#include <new>

// The buffer stays the caller's: it is not deleted here and must outlive its use by the array. It
// must not be the array's own allocated buffer, which is freed first. The capacity is set before
// the count because it limits it: count 12 with capacity 10 becomes 10.
void CPointArray::Attach(CPoint* buffer, int count, int capacity)
{
    Free();
    m_pPoints = buffer;
    m_nCapacity = std::max(0, capacity);
    m_nCount = std::clamp(count, 0, m_nCapacity);
    m_bOwned = FALSE;
}

// Earlier points are dropped, and the new array starts with a count of 0. A size of 0 or less, or
// a failed allocation, gives FALSE and leaves no buffer.
BOOL CPointArray::Allocate(int n)
{
    Free();
    m_nCapacity = std::max(0, n);
    m_pPoints = n > 0 ? new (std::nothrow) CPoint[n] : nullptr;
    m_bOwned = m_pPoints != nullptr;
    if (!m_pPoints) m_nCapacity = 0;
    return m_bOwned;
}

// Deletes only an owned buffer; a lent one is merely let go.
void CPointArray::Free()
{
    if (m_bOwned) delete[] m_pPoints;
    m_pPoints = nullptr;
    m_nCount = 0;
    m_bOwned = FALSE;
}

// The index is checked against the points in use, not the capacity. The pointer becomes stale once
// the buffer is replaced or freed.
CPoint* CPointArray::GetAt(int i)
{
    return (m_pPoints && i >= 0 && i < m_nCount) ? &m_pPoints[i] : nullptr;
}

const CPoint* CPointArray::GetAt(int i) const
{
    return (m_pPoints && i >= 0 && i < m_nCount) ? &m_pPoints[i] : nullptr;
}

CPoint CPointArray::GetLastPoint() const
{
    return m_pPoints && m_nCount > 0 ? m_pPoints[m_nCount - 1] : CPoint();
}

CPoint CPointArray::GetPrevLastPoint() const
{
    return m_pPoints && m_nCount > 1 ? m_pPoints[m_nCount - 2] : CPoint();
}

BOOL CPointArray::AddPoint(POINT pt)
{
    if (!m_pPoints || IsFull()) return FALSE;
    m_pPoints[m_nCount++] = pt;
    return TRUE;
}

// Checks everything before writing, so a refused call keeps the old points. With n = 0 the list is
// emptied and pts may be null.
BOOL CPointArray::SetPoints(const POINT* pts, int n)
{
    if (!m_pPoints || n < 0 || n > m_nCapacity || (n > 0 && !pts)) return FALSE;
    for (int i = 0; i < n; ++i)
        m_pPoints[i] = pts[i];
    m_nCount = n;
    return TRUE;
}

// A positive delta opens a gap at index, a negative one removes that many points from there. With
// 5 points, delta 2 and index 1 move points 1..4 to 3..6 and the count becomes 7. The gap keeps
// its old contents, already counted, until the caller fills it.
BOOL CPointArray::ShiftPoints(int delta, int index)
{
    if (!m_pPoints || index < 0 || index > m_nCount) return FALSE;
    if (delta > 0)
    {
        if ((long long)m_nCount + delta > m_nCapacity) return FALSE;
        std::memmove(m_pPoints + index + delta, m_pPoints + index,
                     sizeof(CPoint) * (m_nCount - index));
        m_nCount += delta;
    }
    else if (delta < 0)
    {
        const int n = -delta;
        if (index + n > m_nCount) return FALSE;
        std::memmove(m_pPoints + index, m_pPoints + index + n,
                     sizeof(CPoint) * (m_nCount - index - n));
        m_nCount -= n;
    }
    return TRUE;
}

// Overwrites from index on rather than inserting. With 6 points, copying 3 to index 2 keeps the
// count at 6, and copying them to index 5 raises it to 8. An index above the count is refused, so
// no unset entries arise in between.
BOOL CPointArray::CopyPointsAt(int index, const CPointArray& src)
{
    if (!m_pPoints || index < 0 || index > m_nCount ||
        (long long)index + src.m_nCount >= m_nCapacity)
        return FALSE;
    if (src.m_nCount > 0)
        std::memmove(m_pPoints + index, src.m_pPoints, sizeof(CPoint) * src.m_nCount);
    m_nCount = std::max(m_nCount, index + src.m_nCount);
    return TRUE;
}

// Repeats the first corner as fifth point, since ContainsPoint accepts only a closed polygon.
BOOL CPointArray::SetRectOutline(const RECT& rc)
{
    const CPoint pts[5] = {{rc.left, rc.top},
                           {rc.right, rc.top},
                           {rc.right, rc.bottom},
                           {rc.left, rc.bottom},
                           {rc.left, rc.top}};
    return SetPoints(pts, 5);
}

BOOL CPointArray::SetTwoRectOutline(const RECT& a, const RECT& b)
{
    RemoveAll();
    auto tl = [](const RECT& r) { return CPoint(r.left, r.top); };
    auto tr = [](const RECT& r) { return CPoint(r.right, r.top); };
    auto br = [](const RECT& r) { return CPoint(r.right, r.bottom); };
    auto bl = [](const RECT& r) { return CPoint(r.left, r.bottom); };
    // Rectangles sharing both vertical sides become one rectangle spanning both, including a gap
    // between them: 0..10 and 20..30 give 0..30.
    if (a.left == b.left && a.right == b.right)
    {
        const int top = std::min(a.top, b.top), bottom = std::max(a.bottom, b.bottom);
        const CPoint pts[5] = {
            {a.left, top}, {a.right, top}, {a.right, bottom}, {a.left, bottom}, {a.left, top}};
        return SetPoints(pts, 5);
    }
    if (a.top == b.top && a.bottom == b.bottom)
    {
        const int left = std::min(a.left, b.left), right = std::max(a.right, b.right);
        const CPoint pts[5] = {
            {left, a.top}, {left, a.bottom}, {right, a.bottom}, {right, a.top}, {left, a.top}};
        return SetPoints(pts, 5);
    }
    // One rectangle strictly up and to the left of the other.
    const RECT* up = nullptr;
    const RECT* low = nullptr;
    if (a.left < b.left && a.top < b.top)
        up = &a, low = &b;
    else if (b.left < a.left && b.top < a.top)
        up = &b, low = &a;
    if (up)
    {
        // Joins the outer corners with slanted edges. For 0..10 and 20..30 on both axes the
        // outline is (0, 0), (10, 0), (30, 20), (30, 30), (20, 30), (0, 10) and back to (0, 0).
        const CPoint pts[7] = {tl(*up), tr(*up), tr(*low), br(*low), bl(*low), bl(*up), tl(*up)};
        return SetPoints(pts, 7);
    }
    // One rectangle strictly up and to the right of the other.
    if (a.left > b.left && a.top < b.top)
        up = &a, low = &b;
    else if (b.left > a.left && b.top < a.top)
        up = &b, low = &a;
    if (up)
    {
        const CPoint pts[7] = {tl(*low), tl(*up), tr(*up), br(*up), br(*low), bl(*low), tl(*low)};
        return SetPoints(pts, 7);
    }
    // Reached when the left sides or the tops are equal without a full match above, so neither
    // rectangle is strictly diagonal to the other.
    return FALSE;
}

BOOL CPointArray::HasVertex(POINT pt) const
{
    for (int i = 0; m_pPoints && i < m_nCount; ++i)
        if (m_pPoints[i] == pt) return TRUE;
    return FALSE;
}

// An open polygon contains nothing. Vertices are checked separately, so they count as inside
// whatever the winding test gives for them.
BOOL CPointArray::ContainsPoint(POINT pt) const
{
    if (!m_pPoints || !IsPolygonClosed(m_nCount, m_pPoints)) return FALSE;
    return HasVertex(pt) || PtInPolygonWinding(m_nCount, m_pPoints, pt);
}

// Stops at the first edge within the tolerance, which need not be the closest one; pNearest
// belongs to that edge.
BOOL IsPointNearPolyline(const POINT* pts, int count, int x, int y, int tolerance, POINT* pNearest)
{
    for (int i = 0; pts && i + 1 < count; ++i)
        if (IsPointNearSegment(x, y, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, tolerance,
                               pNearest))
            return TRUE;
    return FALSE;
}

BOOL CPointArray::IsPointNear(int x, int y, int tolerance, POINT* pNearest) const
{
    return IsPointNearPolyline(m_pPoints, m_nCount, x, y, tolerance, pNearest);
}

// Works in place on whole units, so mapping to a smaller rectangle and back need not restore the
// points.
void CPointArray::MapBetweenRects(const RECT& src, const RECT& dst)
{
    for (int i = 0; m_pPoints && i < m_nCount; ++i)
        MapPointBetweenRects(m_pPoints[i], src, dst);
}

int CPointArray::GetBoundingRect(RECT& out) const
{
    return GetPointsBoundingRect(m_nCount, m_pPoints, out);
}

// count is a number of leading points, not of edges: 3 adds up two edges. A negative or too large
// value means the whole polyline.
double CPointArray::GetLength(int count) const
{
    const int n = (count < 0 || count > m_nCount) ? m_nCount : count;
    double sum = 0;
    for (int i = 0; m_pPoints && i + 1 < n; ++i)
        sum += CalcDistance(m_pPoints[i], m_pPoints[i + 1]);
    return sum;
}

// Walks the edges and adds up their lengths until the distance is reached. For (0, 0), (30, 0),
// (30, 40) and distance 50, the first edge uses 30, the second is half used, and the result is
// (30, 20) with segment 1 and next 2.
CPoint CPointArray::PointAtDistance(double distance, int* pSegment, int* pNext) const
{
    auto report = [&](int seg, int next)
    {
        if (pSegment) *pSegment = seg;
        if (pNext) *pNext = next;
    };
    if (!m_pPoints || m_nCount == 0)
    {
        report(-1, -1);
        return CPoint(0, 0);
    }
    if (m_nCount == 1 || distance <= 0)
    {
        report(-1, m_nCount > 1 ? 1 : -1);
        return m_pPoints[0];
    }
    double sum = 0;
    for (int i = 0; i + 1 < m_nCount; ++i)
    {
        const CPoint a = m_pPoints[i], b = m_pPoints[i + 1];
        const double len = CalcDistance(a, b);
        if (sum + len == distance)
        {
            // A stop exactly on a vertex names the vertex after it as next, or -1 at the last
            // point.
            report(i, i + 2 < m_nCount ? i + 2 : -1);
            return b;
        }
        if (sum + len > distance)
        {
            // The sum is still below the distance here, so an edge that passes it has a length
            // above 0 and the division is valid.
            const double f = (distance - sum) / len;
            report(i, i + 1);
            return CPoint(a.x + (int)(f * (b.x - a.x) + 0.5), a.y + (int)(f * (b.y - a.y) + 0.5));
        }
        sum += len;
    }
    // A distance beyond the end gives the last point, with its own index as segment and no next.
    report(m_nCount - 1, -1);
    return m_pPoints[m_nCount - 1];
}

// The segment index is -1 for an empty array and 0 for a single point.
CPoint CPointArray::NearestPoint(int x, int y, int* pSegment) const
{
    if (pSegment) *pSegment = -1;
    if (!m_pPoints || m_nCount == 0) return CPoint(0, 0);
    if (m_nCount == 1)
    {
        if (pSegment) *pSegment = 0;
        return m_pPoints[0];
    }
    double best = 999999999;
    CPoint result = m_pPoints[0];
    for (int i = 0; i + 1 < m_nCount; ++i)
    {
        const CPoint a = m_pPoints[i], b = m_pPoints[i + 1];
        const CPoint p = NearestPointOnLine(x, y, a.x, a.y, b.x, b.y, true);
        const double d = CalcDistance(x, y, p.x, p.y);
        if (d < best)
        {
            best = d;
            result = p;
            // A nearest point on the far end is reported as the next index, so the last vertex
            // gives m_nCount - 1, which starts no edge. At equal distances the earlier edge stays.
            if (pSegment) *pSegment = p == b ? i + 1 : i;
            if (d == 0) break;
        }
    }
    return result;
}

// An empty array is measured to (0, 0), as NearestPoint returns that for it.
int CPointArray::DistanceTo(int x, int y) const
{
    const CPoint p = NearestPoint(x, y, nullptr);
    return CalcDistanceRounded(x, y, p.x, p.y);
}
