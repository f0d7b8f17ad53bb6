/*
 * Turns the corner points of a connector into the polyline to draw. ShapeConnectorPath picks one
 * of three bends by the behavior flags: repeated corner cutting, the same after pushing the
 * corners outward, or small arcs at the corners; it measures the result with a null output before
 * filling a fixed buffer. InsertJogPoint gathers crossings sorted along their segment, the order
 * in which InsertLineHops needs them when it puts half circles from CircleTable into the line.
 */
#include "editor/model/connectors/connector_path.h"

#include "editor/model/attributes/behavior_flags.h"
#include "editor/geometry/geometry_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

static_assert(sizeof(CPoint) == sizeof(POINT), "point buffers are shared between CPoint and POINT");

namespace
{
// The smoothing work array holds a whole chain path (a waypoint path has
// at most 51 points).
constexpr int kSmoothWorkMax = 51;

// Entries run round a circle of radius 500 about (500, 500) in steps of 5.625 degrees: 0 is the
// left point, 16 the top, 32 the right, 48 the bottom. Only one quarter is computed; the rest
// mirrors it.
const std::array<POINT, 64>& CircleTable()
{
    static const std::array<POINT, 64> table = []
    {
        std::array<POINT, 64> t{};
        const double step = 5.625 * 3.14159 / 180.0;
        for (int k = 0; k <= 16; ++k)
        {
            const int x = (int)std::ceil(500.0 - 500.0 * std::cos(k * step) - 1e-9);
            const int y = (int)std::ceil(500.0 - 500.0 * std::sin(k * step) - 1e-9);
            t[k] = POINT{x, y};
            t[32 - k] = POINT{1000 - x, y};
            t[(32 + k) & 63] = POINT{1000 - x, 1000 - y};
            if (k > 0) t[64 - k] = POINT{x, 1000 - y};
        }
        return t;
    }();
    return table;
}

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

int SubdividePolyline(int n, const POINT* pIn, POINT* pOut, int a, int nLevels, int* pIndex1,
                      int* pIndex2)
{
    if (nLevels < 2 || n < 0 || (n > 0 && !pIn)) return 0;
    if (n < 3)
    {
        if (pOut) std::copy(pIn, pIn + n, pOut);
        return n;
    }
    int s = 1 << nLevels;
    // An inner point becomes 2^nLevels points and the two ends stay single: 4 points at 2 levels
    // give 2 * 4 + 2 = 10.
    const int size = (n - 2) * s + 2;
    if (!pOut) return size;
    const int last = size - 1;
    auto mapIndex = [&](int* p, int extra)
    {
        if (!p || *p == 0) return;
        // An inner vertex becomes a run of s points, and the two indices receive its middle pair:
        // with n = 4 and s = 4, vertex 1 maps to 2 and 3, vertex 2 to 6 and 7. This must run
        // before the loop below halves s, which the lambda sees by reference.
        const int j = *p;
        *p = j >= n - 1 ? last : (2 * j - 1) * s / 2 + extra;
    };
    mapIndex(pIndex1, 0);
    mapIndex(pIndex2, 1);

    pOut[0] = pIn[0];
    // Vertices are placed s slots apart, leaving gaps for the passes to fill. pIn and pOut must
    // not overlap, or points not yet read would be overwritten.
    for (int j = 1; j < n; ++j)
        pOut[1 + (j - 1) * s] = pIn[j];
    while (s > 1)
    {
        const int half = s / 2;
        POINT prev = pOut[0];
        for (int p = 1; p < last; p += s)
        {
            const POINT self = pOut[p];
            const POINT next = pOut[p + s];
            pOut[p] = PointAtFraction(self, prev, a);
            pOut[p + half] = PointAtFraction(self, next, a);
            // pOut[p] is already overwritten here, so the next vertex needs the position saved
            // from before this pass.
            prev = self;
        }
        s = half;
    }
    return size;
}

int CurvePath(int n, const POINT* pIn, POINT* pOut, int nLevels, int* pIndex1, int* pIndex2)
{
    return SubdividePolyline(n, pIn, pOut, 4, nLevels, pIndex1, pIndex2);
}

void PreparePathForSmoothing(int n, const POINT* pIn, POINT* pOut, int a)
{
    // With a = 1 the factor a / (a - 1) would divide by zero; pOut then stays unwritten.
    if (n <= 0 || !pIn || !pOut || a == 1) return;
    pOut[0] = pIn[0];
    pOut[n - 1] = pIn[n - 1];
    for (int i = 1; i + 1 < n; ++i)
    {
        const POINT self = pIn[i];
        POINT next = pIn[i + 1];
        if (i + 2 < n)
        {
            const CPoint m = MidPointOfPoints(pIn[i], pIn[i + 2]);
            // Estimates where the following vertex will be pushed, measured from the midpoint of
            // its neighbours, because its final place is not computed yet.
            next = CPoint(m.x + (next.x - m.x) * a / (a - 1), m.y + (next.y - m.y) * a / (a - 1));
        }
        const CPoint m2 = MidPointOfPoints(pOut[i - 1], next);
        // Pushes the vertex away from the midpoint by a / (a - 1), to make up for the corner
        // cutting that follows. For (0, 0), (30, 30), (60, 0) and a = 4, the midpoint is (30, 0)
        // and the vertex moves to (30, 40).
        pOut[i] =
            CPoint(m2.x + (self.x - m2.x) * a / (a - 1), m2.y + (self.y - m2.y) * a / (a - 1));
    }
}

int SmoothPath(int n, const POINT* pIn, POINT* pOut, int nLevels, int* pIndex1, int* pIndex2)
{
    if (n > kSmoothWorkMax) return -1;
    if (n < 3) return SubdividePolyline(n, pIn, pOut, 4, nLevels, pIndex1, pIndex2);
    if (!pOut) return SubdividePolyline(n, pIn, nullptr, 4, nLevels);
    POINT work[kSmoothWorkMax];
    PreparePathForSmoothing(n, pIn, work, 4);
    return SubdividePolyline(n, work, pOut, 4, nLevels, pIndex1, pIndex2);
}

int RoundPath(int n, const POINT* pIn, POINT* pOut, int nRadius, int* pIndexList, int nIndexCount)
{
    if (n < 0 || (n > 0 && !pIn)) return 0;
    if (n < 3)
    {
        if (pOut) std::copy(pIn, pIn + n, pOut);
        return n;
    }
    int count = 0;
    auto put = [&](POINT pt)
    {
        if (pOut) pOut[count] = pt;
        ++count;
    };
    put(pIn[0]);
    for (int i = 1; i + 1 < n; ++i)
    {
        const POINT v = pIn[i], prev = pIn[i - 1], next = pIn[i + 1];
        // Half of each adjoining segment is the limit, so that the arcs at its two ends do not
        // overlap: radius 20 between distances 30 and 100 gives 15. Below 5 the corner stays
        // sharp.
        const int r = std::min({nRadius, CalcDistanceFast(v.x, v.y, prev.x, prev.y) / 2,
                                CalcDistanceFast(v.x, v.y, next.x, next.y) / 2});
        if (r < 5)
        {
            put(v);
            continue;
        }
        const CPoint ptA = PointAtDistanceAlongLine(r, v.x, v.y, prev.x, prev.y);
        const CPoint ptB = PointAtDistanceAlongLine(r, v.x, v.y, next.x, next.y);
        const POINT quad[4] = {ptA, MidPointOfPoints(v, ptA), MidPointOfPoints(v, ptB), ptB};
        if (pOut)
        {
            SubdividePolyline(4, quad, pOut + count, 3, 2);
            for (int k = 0; pIndexList && k < nIndexCount; ++k)
                if (pIndexList[k] > i) pIndexList[k] += 9;
        }
        count += 10;
    }
    put(pIn[n - 1]);
    return count;
}

BOOL ReserveOwnedPoints(CPointArray& points, int n)
{
    if (!points.OwnsBuffer() || points.GetCapacity() < n) return points.Allocate(n);
    points.RemoveAll();
    return TRUE;
}

int ShapeConnectorPath(DWORD w1, DWORD /*w2*/, const POINT* pts, int n, int /*nCapacity*/,
                       int /*nReserved*/, CPointArray& result, int nRadius, BOOL bFewLevels,
                       int* pVertexPos, int* pLabelPos, int* pIndexList, int nIndexCount)
{
    if (!ReserveOwnedPoints(result, kShapedPathMax)) return -1;
    if (!pts || n <= 0) return -1;
    const int levels = bFewLevels ? 2 : 4;
    int size;
    if (w1 & BC1_CURVED)
        size = CurvePath(n, pts, nullptr, levels);
    else if (w1 & BC1_SMOOTHED)
        size = SmoothPath(n, pts, nullptr, levels);
    else if (w1 & BC1_ROUNDED)
        size = RoundPath(n, pts, nullptr, nRadius);
    else
        return -1;
    // The size is checked before any point is written, because shaped is a fixed array that a
    // longer path would overrun.
    if (size < 0 || size > kShapedPathMax) return -1;

    CPoint shaped[kShapedPathMax];
    int count;
    if (w1 & (BC1_CURVED | BC1_SMOOTHED))
        count = (w1 & BC1_CURVED) ? CurvePath(n, pts, shaped, levels, pVertexPos, pLabelPos)
                                  : SmoothPath(n, pts, shaped, levels, pVertexPos, pLabelPos);
    else
    {
        // RoundPath takes a single index list, so the separate indices are packed into one and
        // must be unpacked in the same order.
        std::vector<int> indices;
        if (pVertexPos) indices.push_back(*pVertexPos);
        if (pLabelPos) indices.push_back(*pLabelPos);
        for (int k = 0; pIndexList && k < nIndexCount; ++k)
            indices.push_back(pIndexList[k]);
        count = RoundPath(n, pts, shaped, nRadius, indices.data(), (int)indices.size());
        size_t k = 0;
        if (pVertexPos) *pVertexPos = indices[k++];
        if (pLabelPos) *pLabelPos = indices[k++];
        for (int j = 0; pIndexList && j < nIndexCount; ++j)
            pIndexList[j] = indices[k++];
    }
    result.SetPoints(shaped, count);
    return count;
}

POINT GetHopCircleEntry(int i)
{
    return CircleTable()[i & 63];
}

int MakeHopArc(POINT* pOut, POINT h1, POINT h2, POINT j, int nRadius)
{
    int n, c;
    bool increasing;
    if (h1.y == h2.y)
    {
        // Both directions pass through entry 16, the top, so a horizontal line hops upward
        // whichever way it runs. A vertical line likewise hops to the right, through entry 32.
        increasing = h2.x > h1.x;
        n = increasing ? 0 : 32;
        c = increasing ? 32 : 0;
    }
    else if (h1.x == h2.x)
    {
        increasing = h2.y > h1.y;
        n = increasing ? 16 : 48;
        c = increasing ? 48 : 16;
    }
    else
    {
        // The factor is 32 / pi and turns the angle into table steps: 45 degrees gives 8. From it
        // o becomes the entry where h1 lies on the circle, and the walk covers the 32 entries that
        // follow in the chosen direction.
        const int h = (int)std::lround(std::fabs(std::atan(CalcSlope(h1, h2))) * 10.18592496156405);
        int o;
        if (h2.x >= h1.x)
            o = (h1.x < h2.x && h2.y < h1.y) ? 64 - h : h;
        else
            o = (h1.y < h2.y) ? 32 - h : h + 32;
        const bool moreHorizontal = std::abs(h2.x - h1.x) >= std::abs(h2.y - h1.y);
        increasing = moreHorizontal ? h2.x > h1.x : h2.y > h1.y;
        n = increasing ? o + 1 : o - 1;
        c = increasing ? n + 31 : n - 31;
        n &= 63;
        c &= 63;
    }
    const auto& table = CircleTable();
    int count = 0;
    for (int i = n;; i = (i + (increasing ? 1 : -1)) & 63)
    {
        const POINT t = table[i];
        const POINT pt{nRadius * (t.x - 500) / 500 + j.x, nRadius * (t.y - 500) / 500 + j.y};
        if (pOut) pOut[count] = pt;
        ++count;
        if (i == c || count == kHopArcMax) break;
    }
    return count;
}

int InsertLineHops(const POINT* pPiece, int m, CPointArray& result, const POINT* pCrossings,
                   int nCrossings, const int* pSegments, int nRadius)
{
    if (!ReserveOwnedPoints(result, kHopPathMax)) return 0;
    if (!pPiece || m < 2 || !pCrossings || !pSegments || nCrossings <= 0 || nRadius <= 1 ||
        nRadius > 128 || m + 32 * nCrossings > kHopPathMax)
        return 0;
    CPoint* const hops = result.GetData();
    int count = 0;
    auto append = [&](POINT pt)
    {
        if (count < kHopPathMax) hops[count++] = pt;
    };
    const double r = nRadius;
    auto appendHop = [&](POINT h1, POINT h2, POINT j)
    {
        append(h1);
        POINT arc[kHopArcMax];
        const int nArc = MakeHopArc(arc, h1, h2, j, nRadius);
        for (int k = 0; k < nArc; ++k)
            if (!SamePoint(arc[k], h2) && !SamePoint(arc[k], hops[count - 1])) append(arc[k]);
        append(h2);
    };

    for (int s = 0; s + 1 < m;)
    {
        append(pPiece[s]);
        int next = s + 1;
        for (int c = 0; c < nCrossings; ++c)
        {
            if (pSegments[c] != s) continue;
            const POINT j = pCrossings[c];
            const POINT a = pPiece[s], b = pPiece[s + 1];
            if (CalcDistance(j, a) > r && CalcDistance(j, b) > r)
            {
                appendHop(PointAtDistanceAlongLine(nRadius, j.x, j.y, a.x, a.y),
                          PointAtDistanceAlongLine(nRadius, j.x, j.y, b.x, b.y), j);
                continue;
            }
            // Near a corner: the hop replaces the points around the crossing
            // when the line runs nearly straight through it.
            int near = 0;
            // Counts the points at the end of the output that lie inside the hop circle; they are
            // dropped if the hop is made. If all of them do, the line starts inside the circle and
            // gets no hop here.
            while (near < count && CalcDistance(hops[count - 1 - near], j) <= r)
                ++near;
            if (near == count) continue;
            int k = s + 1;
            while (k < m && CalcDistance(pPiece[k], j) < r)
                ++k;
            if (k >= m) continue;
            const POINT back = hops[count - 1 - near];
            const CPoint h1 = PointAtDistanceAlongLine(nRadius, j.x, j.y, back.x, back.y);
            const CPoint h2 = PointAtDistanceAlongLine(nRadius, j.x, j.y, pPiece[k].x, pPiece[k].y);
            // The limit is 150 degrees in radians; a sharper bend gets no hop.
            if (CalcVertexAngle(h1, j, h2) <= 2.6179916666666667) continue;
            count -= near;
            appendHop(h1, h2, j);
            // Goes on with the first vertex outside the circle; crossings left on the segments
            // passed over get no hop.
            next = k;
            break;
        }
        s = next;
    }
    append(pPiece[m - 1]);
    // The points were written in place: the copy onto itself sets the count.
    result.SetPoints(hops, count);
    return count;
}

int InsertJogPoint(POINT X, int i, POINT P0, POINT* pJogs, int* pSegments, int& nCount,
                   int nMinDist, int nMax)
{
    if (!pJogs || !pSegments || nCount >= nMax) return 0;
    for (int k = 0; k < nCount; ++k)
        if (pJogs[k].x == X.x && pJogs[k].y == X.y) return 0;
    int nAt = nCount++;
    pJogs[nAt] = X;
    pSegments[nAt] = i;
    // Only the last entry is compared, so the crossings of one segment have to be added in one run
    // to be sorted and spaced among themselves.
    if (nAt == 0 || pSegments[nAt - 1] != i) return 1;
    // Two jogs of one segment nearer than the distance would touch.
    for (int k = nAt - 1; k >= 0 && pSegments[k] == i; --k)
        if (CalcDistance(pJogs[k], X) < nMinDist)
        {
            // The point is dropped by taking the count back, yet the result is still 1; 0 is
            // returned for missing arrays, a full list or an exact duplicate.
            --nCount;
            return 1;
        }
    // Back past the jogs of the segment that lie farther along it.
    const double d = CalcDistance(P0, X);
    // With jogs at 10 and 40 from P0 and a new one at 25, the one at 40 moves up a slot and the
    // new one takes its place.
    for (; nAt > 0 && pSegments[nAt - 1] == i && CalcDistance(P0, pJogs[nAt - 1]) > d; --nAt)
    {
        pJogs[nAt] = pJogs[nAt - 1];
        pSegments[nAt] = pSegments[nAt - 1];
    }
    pJogs[nAt] = X;
    pSegments[nAt] = i;
    return 1;
}
