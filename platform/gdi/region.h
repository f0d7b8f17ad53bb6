// A pixel region in device coordinates, kept as horizontal bands of
// non-overlapping spans (right and bottom exclusive). Regions clip drawing,
// answer hit tests and combine with AND, OR, XOR and DIFF. Polygons are
// scan-converted with pixel-centre sampling under the ALTERNATE or WINDING rule,
// the same rule the filled shapes use, so a region and a filled polygon of the
// same points cover the same pixels.
#pragma once

#include "platform/base/geometry.h"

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

} // namespace gdi
