// Line segments in model units: the segment record, nearest points, the hit
// tests of connectors and polylines, snapping a segment onto an axis and the
// crossings of segments with lines, rectangles, other segments and polylines.
#pragma once

#include "platform/base/geometry.h"

struct CLineSeg
{
    int m_nX1 = 0, m_nY1 = 0, m_nX2 = 0, m_nY2 = 0;

    CLineSeg() = default;
    CLineSeg(int x1, int y1, int x2, int y2) : m_nX1(x1), m_nY1(y1), m_nX2(x2), m_nY2(y2) {}
    CLineSeg(POINT a, POINT b) : m_nX1(a.x), m_nY1(a.y), m_nX2(b.x), m_nY2(b.y) {}

    CPoint Start() const { return CPoint(m_nX1, m_nY1); }
    CPoint End() const { return CPoint(m_nX2, m_nY2); }
    // dy / dx; 0 for vertical and horizontal segments.
    double GetSlope() const;
    bool IsVertical() const { return m_nX1 == m_nX2; }
    bool IsHorizontal() const { return m_nY1 == m_nY2; }
    double GetYIntercept(double slope) const { return m_nY1 - m_nX1 * slope; }
    // Inside the segment's bounding box, borders included.
    bool BoxContains(int x, int y) const;
    CPoint NearestPoint(int x, int y, bool bClamp) const;
    double GetAngle() const;
};

// The foot of the perpendicular, rounded half up; clamped to the segment's
// box on request; a result within one unit of an end becomes that end.
CPoint NearestPointOnLine(int x, int y, int x1, int y1, int x2, int y2, bool bClamp);
int CalcDistanceToSegment(POINT pt, const CLineSeg& seg);
// 0 on the line, else 1 or 2 for the two sides (1 above or left).
int SideOfLine(POINT pt, const CLineSeg& seg);
bool IsPointNearSegment(int px, int py, int x1, int y1, int x2, int y2, int tolerance,
                        POINT* pNearest);
bool IsPointOnSegment(POINT start, POINT pt, POINT end, int tolerance);
bool IsPointBetweenOnLine(POINT start, POINT pt, POINT end);
// Moves the second point onto the vertical (more vertical segment) or the
// horizontal through the first; returns whether the segment is close enough
// to that axis for the snap to apply (tolerance 0: none given).
int SnapSegmentToAxis(int x1, int y1, int x2, int y2, POINT& result, int tolerance);
// With pt.y given, the x where the segment crosses it within xmin..xmax.
bool IntersectSegmentWithHLine(int x1, int y1, int x2, int y2, int xmin, int xmax, POINT& pt);
// With pt.x given, the y where the segment crosses it within ymin..ymax.
bool IntersectSegmentWithVLine(int x1, int y1, int x2, int y2, int ymin, int ymax, POINT& pt);
int IntersectSegmentWithRect(const CLineSeg& seg, const RECT& rc, POINT& out);
int SegmentCrossesRect(int x1, int y1, int x2, int y2, POINT& out, const RECT& rc);
bool SegmentBoxTouchesRect(int x1, int y1, int x2, int y2, const RECT& rc);
const RECT* FindRectContainingPoint(POINT pt, const RECT* rects, int n);
const RECT* FindNearestRectCrossing(POINT p1, POINT p2, const RECT* rects, int n, POINT& out);
bool IntersectSegments(const CLineSeg& s1, const CLineSeg& s2, POINT& out);
// s1 taken as its whole vertical or horizontal line: 1 with the crossing of
// s2, 2 when s2 lies on that line (p1, p2 its ends), 0 otherwise.
int IntersectAxisSegments(const CLineSeg& s1, const CLineSeg& s2, POINT& p1, POINT& p2);
void IntersectPolylineWithAxisSegment(const POINT* pts, int count, const CLineSeg& seg, POINT* out,
                                      int& outCount, int maxOut);
int IntersectSegmentWithPolyline(const CLineSeg& seg, POINT& out, const POINT* pts, int count,
                                 int bUseStart, int* pSegIndex, int* pNextIndex);
