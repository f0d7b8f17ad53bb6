// Up to 100 polylines kept one after another in one point array, with the
// start and point count of each; used to cut a connector path into the
// pieces that lie outside a set of rectangles.
#pragma once

#include "editor/geometry/point_array.h"

class CPolylineSet
{
public:
    static constexpr int kMaxPolylines = 100;

    CPolylineSet() = default;

    // The maximum is limited to 0..100; allocates room for capacity points.
    BOOL Init(int maxPolylines, int capacity);
    void Clear();

    int GetPolylineCount() const { return m_nPolylines; }
    int GetMaxPolylines() const { return m_nMax; }
    const CPointArray& GetPoints() const { return m_points; }
    // Points out at the polyline's points (not owned), its count limited to
    // the capacity of a buffer out owns; out can be reused for every piece.
    BOOL GetPolyline(int index, CPointArray& out);
    BOOL ReplacePolyline(int index, const CPointArray& src);
    // Cuts the path into the pieces outside all rectangles and returns their
    // number. The split ends early when the set has no room for another
    // piece or point.
    int SplitAtRects(const CPointArray& path, const RECT* rects, int n);

private:
    BOOL StartPiece();
    BOOL Append(POINT pt);

    CPointArray m_points;
    int m_nPolylines = 0;
    int m_nStart[kMaxPolylines] = {};
    int m_nCount[kMaxPolylines] = {};
    int m_nMax = kMaxPolylines;
};
