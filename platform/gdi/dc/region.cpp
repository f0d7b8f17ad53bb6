/*
 * Builds, queries and combines pixel regions held as bands from top to bottom, each with its spans
 * from left to right. A polygon passes through ScanPolygonsInto, which collects its rows, and
 * FromPolygons, which feeds them to AppendRow to be joined into bands. Combine sweeps two regions
 * by y and leaves each strip to CombineSpans, which sweeps by x in the same way. Both join
 * touching pieces that match, and equality, Complexity and the searches lean on that tidy form.
 * The cached bounds must follow every change of the bands, mostly through Finish.
 */
#include "platform/gdi/dc/region.h"
#include "platform/gdi/dc/gdi_types.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace gdi
{

// The result ends up in edges; merge is only working room and must be separate storage, since
// std::merge may not write over its input.
void SortEdgesByTop(ScanScratch::Edge* edges, size_t n, std::vector<ScanScratch::Edge>& merge)
{
    using Edge = ScanScratch::Edge;
    auto byTop = [](const Edge& a, const Edge& b) { return a.y0 < b.y0; };
    if (n <= 16)
    {
        for (size_t i = 1; i < n; ++i)
        {
            const Edge v = edges[i];
            size_t j = i;
            // The strict comparison stops at an equal top, so equal edges keep their order and the
            // shifting ends early on sorted input.
            for (; j > 0 && v.y0 < edges[j - 1].y0; --j)
                edges[j] = edges[j - 1];
            edges[j] = v;
        }
        return;
    }
    // The starts of the runs, falling ones turned round, and n at the end.
    constexpr size_t kMaxRuns = 8;
    // One slot more than the runs, because the end of the last run is read from the entry after
    // it.
    size_t starts[kMaxRuns + 1];
    size_t runs = 0;
    for (size_t i = 0; i < n;)
    {
        // Edges remain after eight runs. The reversals so far only reordered edges within the
        // array, so sorting it afresh loses nothing.
        if (runs == kMaxRuns)
        {
            std::sort(edges, edges + n, byTop);
            return;
        }
        starts[runs++] = i;
        size_t j = i + 1;
        // A strict drop starts a falling run, which may then contain equal tops. Tops 5, 3, 3, 1,
        // 4 give the run 5, 3, 3, 1, turned into 1, 3, 3, 5, and then the run 4.
        if (j < n && edges[j].y0 < edges[i].y0)
        {
            while (j < n && edges[j].y0 <= edges[j - 1].y0)
                ++j;
            std::reverse(edges + i, edges + j);
        }
        else
            while (j < n && edges[j].y0 >= edges[j - 1].y0)
                ++j;
        i = j;
    }
    starts[runs] = n;
    if (merge.size() < n) merge.resize(n);
    // Neighbouring runs merged pairwise until one is left.
    while (runs > 1)
    {
        size_t kept = 0;
        // Three runs become two, then one: the odd run at the end is carried over unmerged. Starts
        // are rewritten in place, which works because kept does not pass r.
        for (size_t r = 0; r < runs; r += 2)
        {
            const size_t a = starts[r];
            if (r + 1 < runs)
            {
                const size_t b = starts[r + 1], c = starts[r + 2];
                std::merge(edges + a, edges + b, edges + b, edges + c, merge.data() + a, byTop);
                std::copy(merge.data() + a, merge.data() + c, edges + a);
            }
            starts[kept++] = a;
        }
        starts[kept] = n;
        runs = kept;
    }
}

// An empty or inverted rectangle leaves the region without bands, so no band or span of zero size
// gets in.
Region::Region(const RECT& r)
{
    if (r.right > r.left && r.bottom > r.top)
    {
        m_bands.push_back({r.top, r.bottom, {{r.left, r.right}}});
        m_bounds = CRect(r);
    }
}

int Region::Complexity() const
{
    if (m_bands.empty()) return NULLREGION;
    if (m_bands.size() == 1 && m_bands[0].spans.size() == 1) return SIMPLEREGION;
    return COMPLEXREGION;
}

const Band* Region::BandAt(int y) const
{
    // Finds the first band whose exclusive bottom lies below y. With bands 0 to 10 and 20 to 30, y
    // = 10 finds the second, whose top then shows that y falls in the gap.
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                               [](int v, const Band& b) { return v < b.bottom; });
    if (it == m_bands.end() || y < it->top) return nullptr;
    return &*it;
}

bool Region::Contains(int x, int y) const
{
    const Band* b = BandAt(y);
    if (!b) return false;
    for (const Span& s : b->spans)
    {
        // Spans rise in x, so a point left of this one lies in a gap and no later span can hold
        // it.
        if (x < s.x0) return false;
        if (x < s.x1) return true;
    }
    return false;
}

bool Region::IntersectsRect(const RECT& r) const
{
    Region other(r);
    return !Combine(*this, other, Op::And).IsEmpty();
}

void Region::Offset(int dx, int dy)
{
    for (Band& b : m_bands)
    {
        b.top += dy, b.bottom += dy;
        for (Span& s : b.spans)
            s.x0 += dx, s.x1 += dx;
    }
    // An empty region keeps its zero bounds instead of gaining a position.
    if (!m_bands.empty()) m_bounds.OffsetRect(dx, dy);
}

std::vector<RECT> Region::Rects() const
{
    std::vector<RECT> out;
    for (const Band& b : m_bands)
        for (const Span& s : b.spans)
            out.push_back({s.x0, b.top, s.x1, b.bottom});
    return out;
}

bool Region::operator==(const Region& o) const
{
    if (m_bands.size() != o.m_bands.size()) return false;
    for (size_t i = 0; i < m_bands.size(); ++i)
    {
        const Band &a = m_bands[i], &b = o.m_bands[i];
        if (a.top != b.top || a.bottom != b.bottom || a.spans.size() != b.spans.size())
            return false;
        for (size_t k = 0; k < a.spans.size(); ++k)
            if (a.spans[k].x0 != b.spans[k].x0 || a.spans[k].x1 != b.spans[k].x1) return false;
    }
    return true;
}

static bool SameSpans(const std::vector<Span>& a, const std::vector<Span>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x0 != b[i].x0 || a[i].x1 != b[i].x1) return false;
    return true;
}

void Region::AppendRow(int y, std::vector<Span>&& spans)
{
    if (spans.empty()) return;
    // Rows 5 and 6 with the same spans become one band from 5 to 7. A skipped or empty row leaves
    // bottom short of y, so the next row opens a new band.
    if (!m_bands.empty() && m_bands.back().bottom == y && SameSpans(m_bands.back().spans, spans))
        m_bands.back().bottom = y + 1;
    else
        m_bands.push_back({y, y + 1, std::move(spans)});
    Finish();
}

void Region::Finish()
{
    if (m_bands.empty())
    {
        m_bounds = CRect();
        return;
    }
    int l = INT_MAX, r = INT_MIN;
    for (const Band& b : m_bands)
    {
        // Needs each band to have a span, and the spans to be in order; AppendRow and Combine drop
        // empty lists for this reason.
        l = std::min(l, b.spans.front().x0);
        r = std::max(r, b.spans.back().x1);
    }
    m_bounds = CRect(l, m_bands.front().top, r, m_bands.back().bottom);
}

std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                               Region::Op op)
{
    // All span ends become cuts. Between two neighbouring cuts membership cannot change, so
    // testing the left one settles the whole piece. {0, 10} Diff {4, 6} has cuts 0, 4, 6, 10 and
    // yields {0, 4} and {6, 10}.
    std::vector<int> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (const Span& s : a)
        xs.push_back(s.x0), xs.push_back(s.x1);
    for (const Span& s : b)
        xs.push_back(s.x0), xs.push_back(s.x1);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
    {
        int x = xs[i];
        while (ia < a.size() && a[ia].x1 <= x)
            ++ia;
        while (ib < b.size() && b[ib].x1 <= x)
            ++ib;
        bool inA = ia < a.size() && a[ia].x0 <= x;
        bool inB = ib < b.size() && b[ib].x0 <= x;
        bool in = false;
        switch (op)
        {
        case Region::Op::And:
            in = inA && inB;
            break;
        case Region::Op::Or:
            in = inA || inB;
            break;
        case Region::Op::Xor:
            in = inA != inB;
            break;
        case Region::Op::Diff:
            in = inA && !inB;
            break;
        }
        if (!in) continue;
        // Joins pieces split only by a cut: {0, 5} Or {5, 9} gives the single span {0, 9}.
        if (!out.empty() && out.back().x1 == x)
            out.back().x1 = xs[i + 1];
        else
            out.push_back({x, xs[i + 1]});
    }
    return out;
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    std::vector<int> ys;
    for (const Band& bd : a.m_bands)
        ys.push_back(bd.top), ys.push_back(bd.bottom);
    for (const Band& bd : b.m_bands)
        ys.push_back(bd.top), ys.push_back(bd.bottom);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    // Stands in for a region with no band in the strip, so that the references below bind to a
    // list without copying one.
    static const std::vector<Span> none;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i)
    {
        int y0 = ys[i], y1 = ys[i + 1];
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= y0)
            ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= y0)
            ++ib;
        const std::vector<Span>& sa =
            (ia < a.m_bands.size() && a.m_bands[ia].top <= y0) ? a.m_bands[ia].spans : none;
        const std::vector<Span>& sb =
            (ib < b.m_bands.size() && b.m_bands[ib].top <= y0) ? b.m_bands[ib].spans : none;
        std::vector<Span> spans = CombineSpans(sa, sb, op);
        // The strip is left out, and the gap in y keeps the bands on either side from being
        // joined.
        if (spans.empty()) continue;
        if (!out.m_bands.empty() && out.m_bands.back().bottom == y0 &&
            SameSpans(out.m_bands.back().spans, spans))
            out.m_bands.back().bottom = y1;
        else
            out.m_bands.push_back({y0, y1, std::move(spans)});
    }
    out.Finish();
    return out;
}

// Each row's spans are copied, because the scanner reuses its one list for the next row.
void ScanPolygonsInto(const std::vector<std::vector<DPoint>>& polys, bool winding, int yMin,
                      int yMax, std::vector<std::pair<int, std::vector<Span>>>& rows)
{
    ScanPolygonsEach(polys, winding, yMin, yMax,
                     [&rows](int y, const std::vector<Span>& spans)
                     { rows.emplace_back(y, spans); });
}

Region Region::FromPolygons(const std::vector<std::vector<DPoint>>& polys, bool winding)
{
    std::vector<std::pair<int, std::vector<Span>>> rows;
    // Regions live in device space, which GDI limits to 27-bit coordinates;
    // rows beyond +-65536 are never drawn and are left out.
    ScanPolygonsInto(polys, winding, -65536, 65536, rows);
    Region r;
    // The scan delivers rows in increasing y, as AppendRow requires, and the lists can be moved
    // since rows is discarded afterwards.
    for (auto& row : rows)
        r.AppendRow(row.first, std::move(row.second));
    return r;
}

} // namespace gdi
