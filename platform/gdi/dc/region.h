// A pixel region in device coordinates, kept as horizontal bands of
// non-overlapping spans (right and bottom exclusive). Regions clip drawing,
// answer hit tests and combine with AND, OR, XOR and DIFF. Polygons are
// scan-converted with pixel-centre sampling under the ALTERNATE or WINDING rule,
// the same rule the filled shapes use, so a region and a filled polygon of the
// same points cover the same pixels.
#pragma once

#include "platform/base/geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gdi
{

struct Span
{
    int x0, x1;
};

struct Band
{
    int top, bottom;
    std::vector<Span> spans;
};

struct DPoint
{
    double x, y;
};

class Region
{
public:
    Region() = default;
    explicit Region(const RECT& r);

    static Region FromPolygons(const std::vector<std::vector<DPoint>>& polys, bool winding);

    bool IsEmpty() const { return m_bands.empty(); }
    CRect Bounds() const { return m_bounds; }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    bool Contains(int x, int y) const;
    bool IntersectsRect(const RECT& r) const;
    void Offset(int dx, int dy);
    std::vector<RECT> Rects() const;
    const std::vector<Band>& Bands() const { return m_bands; }
    // The band containing row y, or nullptr.
    const Band* BandAt(int y) const;

    enum class Op
    {
        And,
        Or,
        Xor,
        Diff
    };
    static Region Combine(const Region& a, const Region& b, Op op);

    bool operator==(const Region& o) const;

    // Builds a region row by row: rows must come in increasing y.
    void AppendRow(int y, std::vector<Span>&& spans);

private:
    void Finish();
    std::vector<Band> m_bands;
    CRect m_bounds;
};

// Combines two sorted span lists of one row.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                               Region::Op op);

// Scan-converts polygons (closed implicitly) into rows of spans for each
// non-empty pixel row between yMin and yMax (exclusive).
void ScanPolygonsInto(const std::vector<std::vector<DPoint>>& polys, bool winding, int yMin,
                      int yMax, std::vector<std::pair<int, std::vector<Span>>>& rows);

// The working lists of one scan, kept by a caller that scans often so that
// their memory is reused from call to call.
struct ScanScratch
{
    struct Edge
    {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> xs;
    std::vector<Span> spans;
    std::vector<Edge> merge; // room for merging runs of edges
};

// Sorts edges by their top. The edges of an outline arrive in a few runs of
// rising or falling tops (an ellipse has three), which are merged; edges in
// many runs are sorted outright. Edges of one top may end in any order.
void SortEdgesByTop(ScanScratch::Edge* edges, size_t n, std::vector<ScanScratch::Edge>& merge);

// Pixel column of the first pixel centre at or right of v (the ceiling of
// v - 0.5) for v within +-1e9, where a truncating conversion is exact.
inline int FirstCentreAtOrAfter(double v)
{
    double w = v - 0.5;
    int i = (int)w;
    return i + ((double)i < w);
}

// The same rows handed to emit(y, spans) one at a time, top to bottom, in one
// span list that is reused from row to row (nothing is kept); the lists live
// in sc.
template <class Emit>
void ScanPolygonsEach(const std::vector<std::vector<DPoint>>& polys, bool winding, int yMin,
                      int yMax, ScanScratch& sc, Emit&& emit)
{
    using Edge = ScanScratch::Edge;
    // The edge list only grows, so that its elements are stored without a
    // capacity check each; ne of them are in use.
    std::vector<Edge>& buf = sc.edges;
    size_t need = 0;
    for (const auto& poly : polys)
        if (poly.size() >= 3) need += poly.size();
    if (buf.size() < need) buf.resize(need);
    Edge* edges = buf.data();
    size_t ne = 0;
    double lo = 1e300, hi = -1e300;
    for (const auto& poly : polys)
    {
        size_t n = poly.size();
        if (n < 3) continue;
        // A coordinate that is infinite or not a number draws nothing: x - x
        // is zero exactly for finite x.
        for (const DPoint& p : poly)
            if (!(p.x - p.x + (p.y - p.y) == 0)) return;
        for (size_t i = 0; i < n; ++i)
        {
            DPoint p = poly[i], q = poly[i + 1 == n ? 0 : i + 1];
            if (p.y == q.y) continue;
            if (p.y < q.y)
            {
                edges[ne++] = {p.x, p.y, q.x, q.y, 1};
                lo = std::min(lo, p.y), hi = std::max(hi, q.y);
            }
            else
            {
                edges[ne++] = {q.x, q.y, p.x, p.y, -1};
                lo = std::min(lo, q.y), hi = std::max(hi, p.y);
            }
        }
    }
    if (ne == 0) return;
    // Rows whose centre lies in [lo, hi).
    int first = (int)std::max<double>(yMin, std::ceil(lo - 0.5));
    int last = (int)std::min<double>(yMax, std::ceil(hi - 0.5));
    if (first >= last) return;
    SortEdgesByTop(edges, ne, sc.merge);
    std::vector<const Edge*>& active = sc.active;
    active.clear();
    // The lowest end of the active edges: no edge leaves before a row whose
    // centre reaches it.
    double minEnd = 1e300;
    size_t next = 0;
    std::vector<std::pair<double, int>>& xs = sc.xs;
    std::vector<Span>& spans = sc.spans;
    for (int y = first; y < last; ++y)
    {
        double yc = y + 0.5;
        while (next < ne && edges[next].y0 <= yc)
        {
            minEnd = std::min(minEnd, edges[next].y1);
            active.push_back(&edges[next++]);
        }
        // Edges ending at this row's centre leave; the order of the rest
        // does not matter, as their crossings are sorted below.
        if (minEnd <= yc)
        {
            size_t kept = 0;
            minEnd = 1e300;
            for (const Edge* e : active)
                if (e->y1 > yc) active[kept++] = e, minEnd = std::min(minEnd, e->y1);
            active.resize(kept);
        }
        const size_t keep = active.size();
        if (keep < 2) continue;
        if (keep == 2)
        {
            // Two crossings, in order (the second first only when strictly
            // left of it), always bound an inside stretch under either rule.
            const Edge* e0 = active[0];
            const Edge* e1 = active[1];
            double x0 = e0->x0 + (yc - e0->y0) * (e0->x1 - e0->x0) / (e0->y1 - e0->y0);
            double x1 = e1->x0 + (yc - e1->y0) * (e1->x1 - e1->x0) / (e1->y1 - e1->y0);
            if (x1 < x0) std::swap(x0, x1);
            double xa = std::max(x0, -1e9), xb = std::min(x1, 1e9);
            int p0 = FirstCentreAtOrAfter(xa);
            int p1 = FirstCentreAtOrAfter(xb);
            if (p1 <= p0) continue;
            spans.clear();
            spans.push_back({p0, p1});
            emit(y, (const std::vector<Span>&)spans);
            continue;
        }
        xs.clear();
        for (const Edge* e : active)
        {
            double x = e->x0 + (yc - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0);
            xs.push_back({x, e->dir});
        }
        // Mostly two or four crossings: sorted by insertion. Crossings at the
        // same x enclose no pixel, so their order changes no span.
        for (size_t i = 1; i < xs.size(); ++i)
        {
            std::pair<double, int> v = xs[i];
            size_t j = i;
            for (; j > 0 && v.first < xs[j - 1].first; --j)
                xs[j] = xs[j - 1];
            xs[j] = v;
        }
        spans.clear();
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i)
        {
            wind += winding ? xs[i].second : 1;
            bool inside = winding ? wind != 0 : (wind & 1) != 0;
            if (!inside) continue;
            // Pixels whose centre x + 0.5 lies in [xa, xb).
            double xa = std::max(xs[i].first, -1e9), xb = std::min(xs[i + 1].first, 1e9);
            int p0 = FirstCentreAtOrAfter(xa);
            int p1 = FirstCentreAtOrAfter(xb);
            if (p1 <= p0) continue;
            if (!spans.empty() && spans.back().x1 >= p0)
                spans.back().x1 = std::max(spans.back().x1, p1);
            else
                spans.push_back({p0, p1});
        }
        if (!spans.empty()) emit(y, (const std::vector<Span>&)spans);
    }
}

// The same with lists of its own.
template <class Emit>
void ScanPolygonsEach(const std::vector<std::vector<DPoint>>& polys, bool winding, int yMin,
                      int yMax, Emit&& emit)
{
    ScanScratch sc;
    ScanPolygonsEach(polys, winding, yMin, yMax, sc, std::forward<Emit>(emit));
}

} // namespace gdi
