/*
 * Cuts a path into the pieces outside a set of rectangles and keeps them end to end in one buffer,
 * each piece being a start and a count into it. Init has to come first, since it allocates the
 * buffer that a split fills. Append adds to the last piece alone, so the pieces follow one another
 * without gaps. ReplacePolyline keeps that layout by moving the later starts, and GetPolyline
 * hands out a view into the buffer, not a copy.
 */
#include "editor/geometry/polyline_set.h"

#include "editor/geometry/line_seg.h"

#include <algorithm>
#include <climits>

BOOL CPolylineSet::Init(int maxPolylines, int capacity)
{
    m_nMax = std::clamp(maxPolylines, 0, kMaxPolylines);
    m_nPolylines = 0;
    return m_points.Allocate(capacity);
}

void CPolylineSet::Clear()
{
    m_nPolylines = 0;
    m_points.Free();
}

BOOL CPolylineSet::GetPolyline(int index, CPointArray& out)
{
    if (index < 0 || index >= m_nPolylines || !m_points.HasBuffer()) return FALSE;
    // An array that only views points (a polyline handed out before) is not
    // limited by that earlier polyline's length.
    const int limit = out.OwnsBuffer() ? out.GetCapacity() : INT_MAX;
    const int n = std::min(m_nCount[index], limit);
    out.Attach(m_points.GetData() + m_nStart[index], n, n);
    return TRUE;
}

BOOL CPolylineSet::ReplacePolyline(int index, const CPointArray& src)
{
    if (index < 0 || index >= m_nPolylines || !m_points.HasBuffer()) return FALSE;
    const int delta = src.GetCount() - m_nCount[index];
    const int tail = m_nStart[index] + m_nCount[index];
    if ((long long)m_points.GetCount() + delta > m_points.GetCapacity()) return FALSE;
    // Growing opens the gap behind the piece; shrinking takes out its last points. With start 4, 5
    // points and a source of 3, delta is -2 and tail is 9, so the gap closes at 7.
    if (delta != 0 && !m_points.ShiftPoints(delta, delta > 0 ? tail : tail + delta)) return FALSE;
    CPoint* dst = m_points.GetData() + m_nStart[index];
    const CPoint* s = src.GetData();
    for (int i = 0; i < src.GetCount(); ++i)
        dst[i] = s[i];
    m_nCount[index] = src.GetCount();
    for (int k = index + 1; k < m_nPolylines; ++k)
        m_nStart[k] += delta;
    return TRUE;
}

BOOL CPolylineSet::StartPiece()
{
    if (m_nPolylines >= m_nMax) return FALSE;
    m_nStart[m_nPolylines] = m_points.GetCount();
    m_nCount[m_nPolylines] = 0;
    ++m_nPolylines;
    return TRUE;
}

BOOL CPolylineSet::Append(POINT pt)
{
    if (m_nPolylines == 0 || !m_points.AddPoint(pt)) return FALSE;
    ++m_nCount[m_nPolylines - 1];
    return TRUE;
}

int CPolylineSet::SplitAtRects(const CPointArray& path, const RECT* rects, int n)
{
    m_points.RemoveAll();
    m_nPolylines = 0;
    const int count = path.GetCount();
    if (count == 0) return 0;
    const CPoint* pts = path.GetData();
    bool prevOutside = !FindRectContainingPoint(pts[0], rects, n);
    if (prevOutside && (!StartPiece() || !Append(pts[0]))) return m_nPolylines;
    for (int i = 1; i < count; ++i)
    {
        const CPoint prev = pts[i - 1], pt = pts[i];
        if (prevOutside)
        {
            CPoint entry;
            // A segment can cross a rectangle with both ends outside. The piece then ends at the
            // entry point, and because pt is outside, a new piece starts below.
            if (!FindNearestRectCrossing(prev, pt, rects, n, entry))
            {
                if (!Append(pt)) break;
                continue;
            }
            if (!Append(entry)) break;
        }
        if (FindRectContainingPoint(pt, rects, n))
        {
            prevOutside = false;
            continue;
        }
        // The path leaves a rectangle: a new piece from the exit point.
        prevOutside = true;
        CPoint exit;
        if (!StartPiece()) break;
        // Searching backwards from pt finds the exit nearest to it. An exit equal to pt is skipped
        // so that the piece does not begin with the same point twice.
        if (FindNearestRectCrossing(pt, prev, rects, n, exit) && exit != pt && !Append(exit)) break;
        if (!Append(pt)) break;
    }
    return m_nPolylines;
}
