// A buffer of integer points with a count and a fixed capacity: polylines,
// outlines and hot-zone polygons. It either owns its buffer or wraps one of
// the caller's (Attach); it never writes past its capacity.
#pragma once

#include "platform/base/geometry.h"

#include <climits>

class CPointArray
{
public:
    CPointArray() = default;
    ~CPointArray() { Free(); }
    CPointArray(const CPointArray&) = delete;
    CPointArray& operator=(const CPointArray&) = delete;

    // Wraps a caller's buffer without owning it.
    void Attach(CPoint* buffer, int count, int capacity);
    BOOL InitWithCapacity(int n) { return Allocate(n); }
    // Frees, then allocates n points; owned when the allocation succeeded.
    BOOL Allocate(int n);
    void Free();

    BOOL HasBuffer() const { return m_pPoints != nullptr; }
    BOOL OwnsBuffer() const { return m_bOwned; }
    BOOL HasSegments() const { return m_pPoints != nullptr && m_nCount > 1; }
    BOOL IsFull() const { return m_nCount == m_nCapacity; }
    void RemoveAll() { m_nCount = 0; }
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    CPoint* GetData() { return m_pPoints; }
    const CPoint* GetData() const { return m_pPoints; }
    // The address of point i, NULL outside the points.
    CPoint* GetAt(int i);
    const CPoint* GetAt(int i) const;
    CPoint GetLastPoint() const;
    CPoint GetPrevLastPoint() const;

    BOOL AddPoint(POINT pt);
    BOOL SetPoints(const POINT* pts, int n);
    // Opens (delta > 0) or closes (delta < 0) a gap of |delta| points at index.
    BOOL ShiftPoints(int delta, int index);
    BOOL CopyPointsAt(int index, const CPointArray& src);
    BOOL SetRectOutline(const RECT& rc);
    // The closed outline swept between two rectangles; empty when their
    // arrangement has none.
    BOOL SetTwoRectOutline(const RECT& a, const RECT& b);

    BOOL HasVertex(POINT pt) const;
    // Needs a closed polygon: a vertex, or inside with the winding rule.
    BOOL ContainsPoint(POINT pt) const;
    BOOL IsPointNear(int x, int y, int tolerance, POINT* pNearest) const;
    void MapBetweenRects(const RECT& src, const RECT& dst);
    int GetBoundingRect(RECT& out) const;
    double GetLength(int count = -1) const;
    CPoint PointAtDistance(double distance, int* pSegment, int* pNext) const;
    // The nearest point on the polyline; the index is the segment's, plus 1
    // when the nearest point is the segment's end.
    CPoint NearestPoint(int x, int y, int* pSegment) const;
    int DistanceTo(int x, int y) const;

private:
    CPoint* m_pPoints = nullptr;
    int m_nCount = 0;
    int m_nCapacity = INT_MAX;
    BOOL m_bOwned = FALSE;
};

BOOL IsPointNearPolyline(const POINT* pts, int count, int x, int y, int tolerance, POINT* pNearest);
