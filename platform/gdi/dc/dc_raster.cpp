// The software rasteriser of image surfaces and the render paths of the
// device context. On an image, shapes are drawn pixel-exact without
// anti-aliasing: fills as spans of the scanned polygons, one-pixel pens as
// styled lines, wider pens through a coverage mask, all written through a
// sink that applies the clip and the raster operation once per pixel. Vector
// surfaces get Cairo paths, cut first where they reach far outside.
#include "platform/gdi/dc/dc_raster.h"
#include "platform/gdi/dc/line_cells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

using namespace gdi;

namespace gdi
{

namespace
{

// Geometric pen rhythms in pen widths.
std::vector<double> GeometricPattern(const PenData& pen, double width, double scale)
{
    switch (pen.style)
    {
    case PS_DASH:
        return {3 * width, width};
    case PS_DOT:
        return {width, width};
    case PS_DASHDOT:
        return {3 * width, width, width, width};
    case PS_DASHDOTDOT:
        return {3 * width, width, width, width, width, width};
    case PS_USERSTYLE:
    {
        std::vector<double> v;
        for (DWORD e : pen.userStyle)
            v.push_back(std::max(0.0, e * scale));
        return v;
    }
    default:
        return {};
    }
}

enum : uint8_t
{
    kNone = 0,
    kBrush = 1,
    kGap = 2,
    kPen = 3
};

// Where the run of bytes k that starts at m[x] ends (at most at e), eight
// bytes compared at a time.
int RunEnd(const uint8_t* m, int x, int e, uint8_t k)
{
    const uint64_t all = 0x0101010101010101ull * k;
    for (; x + 8 <= e; x += 8)
    {
        uint64_t v;
        std::memcpy(&v, m + x, 8);
        if ((v ^= all) != 0)
            return x + (std::endian::native == std::endian::little ? std::countr_zero(v)
                                                                   : std::countl_zero(v)) /
                           8;
    }
    while (x < e && m[x] == k)
        ++x;
    return x;
}

// The coverage mask of the shape being drawn, kept from shape to shape so
// that its memory is not asked for again for every shape (one shape is
// drawn at a time on a thread).
std::vector<uint8_t>& MaskScratch()
{
    static thread_local std::vector<uint8_t> mask;
    return mask;
}

// Writes pixels of a shape onto the image: directly for R2_COPYPEN, through a
// coverage mask for the other modes so that every pixel of one shape is
// combined exactly once.
struct RasterSink
{
    CDC::Impl& d;
    const Region& clip;
    int rop;
    bool direct;
    uint32_t penPx = 0, gapPx = 0;
    // The pixels that R2_COPYPEN stores for the pen and the gaps.
    uint32_t penOut = 0, gapOut = 0;
    BrushSampler brush;
    bool hasBrush = false;
    CRect box;
    std::vector<uint8_t>& mask = MaskScratch();
    // The image's pixels, and the clip band last looked up (rows of one
    // shape mostly fall in the same band).
    unsigned char* data = nullptr;
    size_t stride = 0;
    const Band* band = nullptr;

    RasterSink(CDC::Impl& dc, int r, CRect bounds) : d(dc), clip(dc.EffectiveClip()), rop(r)
    {
        direct = rop == R2_COPYPEN;
        box = bounds & clip.Bounds();
        if (!direct && !box.IsRectEmpty()) mask.assign((size_t)box.Width() * box.Height(), kNone);
        data = cairo_image_surface_get_data(d.surface.get());
        stride = (size_t)cairo_image_surface_get_stride(d.surface.get());
        clipIsBox = clip.Bands().size() == 1 && clip.Bands()[0].spans.size() == 1;
    }

    // A clip of one rectangle holds every pixel of the box.
    bool clipIsBox = false;

    uint32_t* Row(int y) const { return (uint32_t*)(data + (size_t)y * stride); }

    const Band* BandFor(int y)
    {
        if (band && y >= band->top && y < band->bottom) return band;
        const Band* b = clip.BandAt(y);
        if (b) band = b;
        return b;
    }

    bool ClipContains(int x, int y)
    {
        const Band* b = BandFor(y);
        if (!b) return false;
        for (const Span& s : b->spans)
        {
            if (x < s.x0) return false;
            if (x < s.x1) return true;
        }
        return false;
    }

    uint32_t Mono(uint32_t px) const { return d.mono ? ToPixel(ToMono(FromPixel(px))) : px; }

    void SetPen(uint32_t pen, uint32_t gap)
    {
        penPx = pen, gapPx = gap;
        penOut = Rop2(R2_COPYPEN, Mono(penPx), 0);
        gapOut = Rop2(R2_COPYPEN, Mono(gapPx), 0);
    }

    bool ColorOf(uint8_t kind, int x, int y, uint32_t& px) const
    {
        switch (kind)
        {
        case kPen:
            px = penPx;
            break;
        case kGap:
            px = gapPx;
            break;
        case kBrush:
            if (!brush.At(x, y, px)) return false;
            break;
        default:
            return false;
        }
        px = Mono(px);
        return true;
    }

    void Write(int x, int y, uint8_t kind)
    {
        uint32_t px;
        if (!ColorOf(kind, x, y, px)) return;
        uint32_t* p = Row(y) + x;
        *p = Rop2(R2_COPYPEN, px, *p);
    }

    void Plot(int x, int y, uint8_t kind)
    {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
        PlotInBox(x, y, kind);
    }

    // Plot for a pixel known to lie in the box.
    void PlotInBox(int x, int y, uint8_t kind)
    {
        if (direct)
        {
            if (clipIsBox && (kind == kPen || kind == kGap))
                Row(y)[x] = kind == kPen ? penOut : gapOut;
            else if (ClipContains(x, y))
                Write(x, y, kind);
            return;
        }
        uint8_t& m = mask[(size_t)(y - box.top) * box.Width() + (x - box.left)];
        m = std::max(m, kind);
    }

    // Pixels a..e of one row in one kind, written straight onto the image:
    // a single colour for pens, gaps and solid brushes, the hatch row's two
    // colours for hatched brushes, pixel by pixel for the rest.
    void WriteRun(uint32_t* row, int y, int a, int e, uint8_t kind)
    {
        const BrushData* b = brush.brush;
        if (kind == kPen || kind == kGap)
        {
            FillPixels(row + a, e - a, kind == kPen ? penOut : gapOut);
            return;
        }
        if (kind == kBrush && b->style == BS_SOLID)
        {
            FillPixels(row + a, e - a, Rop2(R2_COPYPEN, Mono(brush.solid), 0));
            return;
        }
        if (kind == kBrush && b->style == BS_HATCHED)
        {
            const unsigned bits = brush.hatchRows[(y - brush.org.y) & 7];
            const uint32_t fg = Rop2(R2_COPYPEN, Mono(brush.solid), 0),
                           bg = Rop2(R2_COPYPEN, Mono(ToPixel(brush.bk)), 0);
            if (brush.opaque)
            {
                uint32_t cell[8];
                for (int i = 0; i < 8; ++i)
                    cell[i] = (bits >> i) & 1 ? fg : bg;
                for (int x = a; x < e; ++x)
                    row[x] = cell[(x - brush.org.x) & 7];
                return;
            }
            // Transparent: only the hatch lines, each column class of the
            // eight stepped through on its own. Bit i of the row turned by
            // the span's start marks the class of pixel a + i.
            const unsigned turn = (unsigned)(a - brush.org.x) & 7;
            for (unsigned m = ((bits >> turn) | (bits << (8 - turn))) & 0xFF; m; m &= m - 1)
                for (int x = a + std::countr_zero(m); x < e; x += 8)
                    row[x] = fg;
            return;
        }
        for (int x = a; x < e; ++x)
            Write(x, y, kind);
    }

    void SpanRow(int y, int x0, int x1, uint8_t kind)
    {
        if (y < box.top || y >= box.bottom) return;
        x0 = std::max<int>(x0, box.left), x1 = std::min<int>(x1, box.right);
        if (x0 >= x1) return;
        if (!direct)
        {
            uint8_t* m = mask.data() + (size_t)(y - box.top) * box.Width() + (x0 - box.left);
            const int n = x1 - x0;
            if (kind == kPen) // the highest kind covers whatever was there
                std::memset(m, kPen, n);
            else
                for (int x = 0; x < n; ++x)
                    m[x] = m[x] < kind ? kind : m[x];
            return;
        }
        // A clip of one rectangle holds the whole box.
        if (clipIsBox)
        {
            if (y + 1 < box.bottom) PrefetchRun(Row(y + 1) + x0, x1 - x0);
            WriteRun(Row(y), y, x0, x1, kind);
            return;
        }
        const Band* b = BandFor(y);
        if (!b) return;
        uint32_t* row = Row(y);
        for (const Span& s : b->spans)
        {
            int a = std::max(x0, s.x0), e = std::min(x1, s.x1);
            if (a >= e) continue;
            WriteRun(row, y, a, e, kind);
        }
    }

    void Finish()
    {
        if (direct || box.IsRectEmpty()) return;
        // Pens, gaps and solid brushes have one pixel value each: their runs
        // are combined in one go; the other brushes pixel by pixel.
        const uint32_t pen = Mono(penPx), gap = Mono(gapPx);
        const bool solidBrush = brush.brush && brush.brush->style == BS_SOLID;
        const uint32_t solid = solidBrush ? Mono(brush.solid) : 0;
        const int w = box.Width();
        for (int y = box.top; y < box.bottom; ++y)
        {
            const Band* b = BandFor(y);
            if (!b) continue;
            const uint8_t* m = &mask[(size_t)(y - box.top) * w];
            uint32_t* row = Row(y);
            for (const Span& s : b->spans)
            {
                const int a = std::max<int>(box.left, s.x0) - box.left,
                          e = std::min<int>(box.right, s.x1) - box.left;
                for (int x = RunEnd(m, a, e, kNone); x < e;)
                {
                    const uint8_t k = m[x];
                    const int r = RunEnd(m, x + 1, e, k);
                    uint32_t* p = row + box.left + x;
                    if (k == kPen)
                        RopRun(rop, pen, p, r - x);
                    else if (k == kGap)
                        RopRun(rop, gap, p, r - x);
                    else if (k == kBrush && solidBrush)
                        RopRun(rop, solid, p, r - x);
                    else if (k != kNone)
                        for (int i = x; i < r; ++i)
                            if (uint32_t px; ColorOf(k, box.left + i, y, px))
                                row[box.left + i] = Rop2(rop, px, row[box.left + i]);
                    x = RunEnd(m, r, e, kNone);
                }
            }
        }
    }
};

// One-pixel line from (x0, y0) to (x1, y1), its last pixel left out, with the
// pen's rhythm carried on from segment to segment.
struct StyledLine
{
    StyledLine(const std::vector<int>* p, bool o) : pattern(p), opaque(o) {}
    const std::vector<int>* pattern;
    bool opaque;
    // Pixels walked since the shape began, less whole periods of the rhythm
    // once it is known.
    int64_t phase = 0;
    std::vector<uint8_t> kinds;

    // The kind of each pixel of one period of the rhythm.
    void BuildKinds()
    {
        if (!kinds.empty() || pattern->empty()) return;
        for (size_t i = 0; i < pattern->size(); ++i)
            kinds.insert(kinds.end(), (*pattern)[i], i % 2 == 0 ? kPen : (opaque ? kGap : kNone));
    }

    // Each step's minor coordinate is the nearest one (rounded as an
    // incremental walk gives): floor((2 k dMinor + steps) / (2 steps)), kept
    // as a quotient and remainder that advance step by step. Only the steps
    // inside the sink's box are visited, however long the line.
    void Draw(RasterSink& sink, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
    {
        int64_t dx = x1 - x0, dy = y1 - y0;
        bool xMajor = std::llabs(dx) >= std::llabs(dy);
        int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
        if (steps == 0) return;
        if (steps == 1)
        {
            // One step (the flattened points of a curve are mostly a step
            // apart): its first pixel alone.
            DrawFirstPixel(sink, x0, y0);
            Advance(1);
            return;
        }
        int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
        int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
        int64_t sMajor = dMajor < 0 ? -1 : 1;
        // Steps whose major coordinate lies in the box.
        int64_t lo = xMajor ? sink.box.left : sink.box.top,
                hi = (xMajor ? sink.box.right : sink.box.bottom) - 1;
        int64_t k0 = 0, k1 = steps - 1;
        if (sMajor > 0)
            k0 = std::max<int64_t>(k0, lo - major0), k1 = std::min<int64_t>(k1, hi - major0);
        else
            k0 = std::max<int64_t>(k0, major0 - hi), k1 = std::min<int64_t>(k1, major0 - lo);
        if (k0 <= k1)
        {
            BuildKinds();
            const size_t period = kinds.size();
            // The phase is kept below the period, so that a line starting
            // inside the box (k0 = 0) needs no division to find its place
            // in the rhythm or its first minor coordinate.
            const int64_t at = phase + k0;
            size_t idx = period == 0            ? 0
                         : at < (int64_t)period ? (size_t)at
                                                : (size_t)(at % (int64_t)period);
            const int64_t den = 2 * steps, inc = 2 * dMinor;
            int64_t q = 0, rem = steps; // 0 <= rem < den
            if (k0 != 0)
            {
                int64_t num = 2 * k0 * dMinor + steps;
                q = num >= 0 ? num / den : -((-num + den - 1) / den);
                rem = num - q * den;
            }
            // The major coordinate of every step visited lies in the box;
            // the minor one is checked.
            const int64_t mLo = xMajor ? sink.box.top : sink.box.left,
                          mHi = xMajor ? sink.box.bottom : sink.box.right;
            auto walk = [&](auto styled, auto&& put)
            {
                constexpr bool kStyled = decltype(styled)::value;
                for (int64_t k = k0; k <= k1; ++k)
                {
                    uint8_t kind = kStyled ? kinds[idx] : (uint8_t)kPen;
                    if (kind)
                    {
                        int64_t major = major0 + sMajor * k, minor = minor0 + q;
                        if (minor >= mLo && minor < mHi)
                        {
                            if (xMajor)
                                put((int)major, (int)minor, kind);
                            else
                                put((int)minor, (int)major, kind);
                        }
                    }
                    if (kStyled && ++idx == period) idx = 0;
                    rem += inc;
                    if (rem >= den)
                        rem -= den, ++q;
                    else if (rem < 0)
                        rem += den, --q;
                }
            };
            // A line holds only pen and gap pixels: with a clip of one
            // rectangle and R2_COPYPEN they are stored as they are, the
            // pixel's place in the image advanced with each step.
            // Both ends in the box put every pixel between them there too,
            // and no step's minor coordinate needs a check.
            const CRect& bx = sink.box;
            const bool inside = x0 >= bx.left && x0 < bx.right && y0 >= bx.top && y0 < bx.bottom &&
                                x1 >= bx.left && x1 < bx.right && y1 >= bx.top && y1 < bx.bottom;
            auto walkStore = [&](auto styled, auto unchecked)
            {
                constexpr bool kStyled = decltype(styled)::value;
                constexpr bool kUnchecked = decltype(unchecked)::value;
                const int64_t rowPx = (int64_t)(sink.stride / 4);
                const int64_t stepMajor = xMajor ? sMajor : sMajor * rowPx,
                              stepMinor = xMajor ? rowPx : 1;
                uint32_t* const image = (uint32_t*)sink.data;
                int64_t minor = minor0 + q, major = major0 + sMajor * k0;
                int64_t at = xMajor ? minor * rowPx + major : major * rowPx + minor;
                for (int64_t k = k0; k <= k1; ++k)
                {
                    uint8_t kind = kStyled ? kinds[idx] : (uint8_t)kPen;
                    if (kind && (kUnchecked || (minor >= mLo && minor < mHi)))
                        image[at] = kind == kPen ? sink.penOut : sink.gapOut;
                    if (kStyled && ++idx == period) idx = 0;
                    at += stepMajor;
                    rem += inc;
                    if (rem >= den)
                        rem -= den, ++minor, at += stepMinor;
                    else if (rem < 0)
                        rem += den, --minor, at -= stepMinor;
                }
            };
            auto plot = [&sink](int x, int y, uint8_t kind) { sink.PlotInBox(x, y, kind); };
            const bool fast = sink.direct && sink.clipIsBox;
            if (period && fast && inside)
                walkStore(std::true_type(), std::true_type());
            else if (period && fast)
                walkStore(std::true_type(), std::false_type());
            else if (period)
                walk(std::true_type(), plot);
            else if (fast && inside)
                walkStore(std::false_type(), std::true_type());
            else if (fast)
                walkStore(std::false_type(), std::false_type());
            else
                walk(std::false_type(), plot);
        }
        Advance(steps);
    }

    void Advance(int64_t steps)
    {
        phase += steps;
        const int64_t period = (int64_t)kinds.size();
        if (period && phase >= period) phase = phase < 2 * period ? phase - period : phase % period;
    }

    // The pixel at (x, y) in the kind the rhythm gives it now, if in the box.
    void DrawFirstPixel(RasterSink& sink, int64_t x, int64_t y)
    {
        const CRect& b = sink.box;
        if (x < b.left || x >= b.right || y < b.top || y >= b.bottom) return;
        uint8_t kind = kPen;
        if (!pattern->empty())
        {
            BuildKinds();
            const int64_t period = (int64_t)kinds.size();
            kind = kinds[(size_t)(phase < period ? phase : phase % period)];
        }
        if (!kind) return;
        if (sink.direct && sink.clipIsBox)
            sink.Row((int)y)[x] = kind == kPen ? sink.penOut : sink.gapOut;
        else
            sink.PlotInBox((int)x, (int)y, kind);
    }
};

CRect GeometryBounds(const Geometry& g, int margin)
{
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    auto add = [&](const DPoint& p)
    { l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y); };
    for (const auto& s : g.outline)
        for (const auto& p : s.pts)
            add(p);
    for (const auto& poly : g.fill)
        for (const auto& p : poly)
            add(p);
    if (l > r) return CRect();
    auto clampi = [](double v) { return (int)std::clamp(v, -1e8, 1e8); };
    return CRect(clampi(std::floor(l)) - margin, clampi(std::floor(t)) - margin,
                 clampi(std::ceil(r)) + margin + 1, clampi(std::ceil(b)) + margin + 1);
}

// Cairo keeps coordinates in 24.8 fixed point; geometry reaching far outside
// the area drawn is cut to a rectangle around it first.
bool FarOutside(const std::vector<SubPath>& subs, const std::vector<std::vector<DPoint>>& fills,
                const CRect& r)
{
    const double limit = 1 << 20;
    auto far = [&](const DPoint& p)
    {
        return p.x < r.left - limit || p.x > r.right + limit || p.y < r.top - limit ||
               p.y > r.bottom + limit;
    };
    for (const auto& s : subs)
        for (const auto& p : s.pts)
            if (far(p)) return true;
    for (const auto& poly : fills)
        for (const auto& p : poly)
            if (far(p)) return true;
    return false;
}

bool ClipSegment(DPoint& a, DPoint& b, double l, double t, double r, double btm)
{
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - l, r - a.x, a.y - t, btm - a.y};
    for (int i = 0; i < 4; ++i)
    {
        if (p[i] == 0)
        {
            if (q[i] < 0) return false;
            continue;
        }
        double u = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1) return false;
    }
    DPoint na{a.x + t0 * dx, a.y + t0 * dy}, nb{a.x + t1 * dx, a.y + t1 * dy};
    a = na, b = nb;
    return true;
}

std::vector<SubPath> ClipOutline(const std::vector<SubPath>& subs, const CRect& rc)
{
    std::vector<SubPath> out;
    double l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    for (const SubPath& s : subs)
    {
        size_t n = s.pts.size();
        bool joined = false;
        for (size_t i = 0; i + 1 < n + (s.closed ? 1 : 0); ++i)
        {
            DPoint a = s.pts[i], e = s.pts[(i + 1) % n];
            DPoint ca = a, ce = e;
            if (!ClipSegment(ca, ce, l, t, r, b))
            {
                joined = false;
                continue;
            }
            if (!joined || ca.x != a.x || ca.y != a.y)
            {
                out.push_back(SubPath{{ca}, false});
            }
            out.back().pts.push_back(ce);
            joined = ce.x == e.x && ce.y == e.y;
        }
    }
    return out;
}

std::vector<DPoint> ClipPolygon(const std::vector<DPoint>& poly, const CRect& rc)
{
    std::vector<DPoint> cur = poly;
    for (int edge = 0; edge < 4 && !cur.empty(); ++edge)
    {
        auto inside = [&](const DPoint& p)
        {
            switch (edge)
            {
            case 0:
                return p.x >= rc.left;
            case 1:
                return p.x <= rc.right;
            case 2:
                return p.y >= rc.top;
            default:
                return p.y <= rc.bottom;
            }
        };
        auto cross = [&](const DPoint& a, const DPoint& b)
        {
            double u;
            switch (edge)
            {
            case 0:
                u = (rc.left - a.x) / (b.x - a.x);
                break;
            case 1:
                u = (rc.right - a.x) / (b.x - a.x);
                break;
            case 2:
                u = (rc.top - a.y) / (b.y - a.y);
                break;
            default:
                u = (rc.bottom - a.y) / (b.y - a.y);
                break;
            }
            return DPoint{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y)};
        };
        std::vector<DPoint> next;
        for (size_t i = 0; i < cur.size(); ++i)
        {
            const DPoint& a = cur[i];
            const DPoint& b = cur[(i + 1) % cur.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(cross(a, b));
        }
        cur.swap(next);
    }
    return cur;
}

// The subpaths as a Cairo path, each point moved by offset and then by
// (-left, -top): the sums Cairo's own transform of a translation by
// (-left, -top) would give, bit for bit, without its work per point.
void PathToCairo(cairo_t* c, const std::vector<SubPath>& subs, double offset, double left = 0,
                 double top = 0)
{
    for (const SubPath& s : subs)
    {
        if (s.pts.empty()) continue;
        cairo_move_to(c, (s.pts[0].x + offset) - left, (s.pts[0].y + offset) - top);
        for (size_t i = 1; i < s.pts.size(); ++i)
            cairo_line_to(c, (s.pts[i].x + offset) - left, (s.pts[i].y + offset) - top);
        if (s.closed) cairo_close_path(c);
    }
}

void SetupPen(cairo_t* c, const PenData& pen, double width, double scale, bool cosmetic)
{
    cairo_set_line_width(c, width);
    if (cosmetic)
    {
        cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_MITER);
        const std::vector<int>& pat = CosmeticPattern(pen.style);
        std::vector<double> dashes(pat.begin(), pat.end());
        cairo_set_dash(c, dashes.data(), (int)dashes.size(), 0);
        return;
    }
    UINT cap = pen.endCap, join = pen.join;
    cairo_set_line_cap(c, cap == PS_ENDCAP_FLAT     ? CAIRO_LINE_CAP_BUTT
                          : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                    : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(c, join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                           : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                   : CAIRO_LINE_JOIN_ROUND);
    std::vector<double> dashes =
        pen.geometric ? GeometricPattern(pen, width, scale) : std::vector<double>();
    bool any = false;
    for (double v : dashes)
        any = any || v > 0;
    if (any)
        cairo_set_dash(c, dashes.data(), (int)dashes.size(), 0);
    else
        cairo_set_dash(c, nullptr, 0, 0);
}

} // namespace

void BrushSampler::Init(const BrushData* b, const DCState& st)
{
    brush = b, text = st.textColor, bk = st.bkColor, opaque = st.bkMode == OPAQUE,
    org = st.brushOrg;
    solid = ToPixel(b->color);
    if (b->style == BS_HATCHED)
        for (int y = 0; y < 8; ++y)
        {
            hatchRows[y] = 0;
            for (int x = 0; x < 8; ++x)
                hatchRows[y] |= (uint8_t)(HatchBit(b->hatch, x, y) << x);
        }
    if ((b->style == BS_PATTERN) && b->pattern)
    {
        cairo_surface_flush(b->pattern->surface);
        pat = (const uint32_t*)cairo_image_surface_get_data(b->pattern->surface);
        pw = b->pattern->Width(), ph = b->pattern->Height();
        pstride = cairo_image_surface_get_stride(b->pattern->surface) / 4;
        patMono = b->pattern->mono;
    }
}

bool BrushSampler::At(int x, int y, uint32_t& px) const
{
    switch (brush->style)
    {
    case BS_SOLID:
        px = solid;
        return true;
    case BS_HATCHED:
        if ((hatchRows[(y - org.y) & 7] >> ((x - org.x) & 7)) & 1)
        {
            px = solid;
            return true;
        }
        if (!opaque) return false;
        px = ToPixel(bk);
        return true;
    case BS_PATTERN:
    {
        if (!pat) return false;
        int u = ((x - org.x) % pw + pw) % pw, v = ((y - org.y) % ph + ph) % ph;
        uint32_t p = pat[v * pstride + u];
        if (patMono)
            px = ToPixel((p & 0xFFFFFF) ? bk : text);
        else
            px = p | 0xFF000000u;
        return true;
    }
    default:
        return false;
    }
}

} // namespace gdi

// ---- pen and brush queries ----

bool CDC::Impl::PenVisible() const
{
    return st.pen && st.pen->style != PS_NULL;
}

bool CDC::Impl::BrushVisible() const
{
    return st.brush && st.brush->style != BS_NULL &&
           !(st.brush->style == BS_PATTERN && !st.brush->pattern);
}

int CDC::Impl::PenDeviceWidth() const
{
    if (!st.pen || (!st.pen->geometric && st.pen->extended)) return minLinePixels;
    return std::max(minLinePixels, LengthToDevice(st.pen->width));
}

bool CDC::Impl::PenIsCosmetic() const
{
    if (!st.pen) return true;
    if (st.pen->extended) return !st.pen->geometric;
    return PenDeviceWidth() <= 1;
}

void CDC::Impl::SetCairoBrush(cairo_t* c, const BrushData& brush) const
{
    if (brush.style == BS_SOLID)
    {
        SetSourceColor(c, mono ? ToMono(brush.color) : brush.color);
        return;
    }
    int w = 8, h = 8;
    if (brush.style == BS_PATTERN && brush.pattern)
        w = brush.pattern->Width(), h = brush.pattern->Height();
    CairoSurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    BrushSampler s;
    s.Init(&brush, st);
    s.org = {0, 0};
    cairo_surface_flush(tile.get());
    unsigned char* data = cairo_image_surface_get_data(tile.get());
    int stride = cairo_image_surface_get_stride(tile.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t px = 0;
            if (!s.At(x, y, px)) px = 0;
            ((uint32_t*)(data + (size_t)y * stride))[x] = px;
        }
    cairo_surface_mark_dirty(tile.get());
    CairoPatternPtr p(cairo_pattern_create_for_surface(tile.get()));
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p.get(), CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, -st.brushOrg.x, -st.brushOrg.y);
    cairo_pattern_set_matrix(p.get(), &m);
    cairo_set_source(c, p.get());
}

// ---- rendering ----

bool CDC::Impl::Render(const Geometry& g, bool fill, bool stroke)
{
    if (pathOpen)
    {
        for (const SubPath& s : g.outline)
        {
            if (s.pts.empty()) continue;
            if (!path.empty() && !path.back().closed && !path.back().pts.empty() && !s.closed)
            {
                DPoint e = path.back().pts.back();
                if (e.x == s.pts[0].x && e.y == s.pts[0].y)
                {
                    path.back().pts.insert(path.back().pts.end(), s.pts.begin() + 1, s.pts.end());
                    continue;
                }
            }
            path.push_back(s);
        }
        return true;
    }
    if (!CanDraw()) return false;
    fill = fill && BrushVisible() && !g.fill.empty();
    stroke = stroke && PenVisible() && !g.outline.empty();
    if (!fill && !stroke) return true;
    if (st.rop2 == R2_NOP) return true;
    return kind == Kind::Image ? RenderRaster(g, fill, stroke) : RenderVector(g, fill, stroke);
}

bool CDC::Impl::RenderRaster(const Geometry& g, bool fill, bool stroke)
{
    int pw = stroke ? PenDeviceWidth() : 0;
    bool cosmetic = PenIsCosmetic();
    CRect bounds = GeometryBounds(g, pw + 2);
    if (bounds.IsRectEmpty()) return true;
    BeginPixels();
    RasterSink sink(*this, st.rop2, bounds);
    if (sink.box.IsRectEmpty()) return true;
    sink.SetPen(ToPixel(st.pen ? st.pen->color : 0), ToPixel(st.bkColor));
    if (fill)
    {
        sink.brush.Init(st.brush.get(), st);
        // The scan's lists are kept from shape to shape (nothing in the scan
        // draws, so one set per thread serves).
        static thread_local ScanScratch scratch;
        if (sink.direct && sink.clipIsBox && sink.brush.brush->style == BS_SOLID)
        {
            // Rows come within the box; a solid brush in a one-rectangle
            // clip fills its spans directly, in one pixel value.
            const uint32_t px = Rop2(R2_COPYPEN, sink.Mono(sink.brush.solid), 0);
            const int left = sink.box.left, right = sink.box.right, bottom = sink.box.bottom;
            const size_t stridePx = sink.stride / 4;
            ScanPolygonsEach(
                g.fill, g.winding, sink.box.top, sink.box.bottom, scratch,
                [&sink, px, left, right, bottom, stridePx](int y, const std::vector<Span>& spans)
                {
                    uint32_t* row = sink.Row(y);
                    for (const Span& s : spans)
                    {
                        int a = std::max<int>(s.x0, left), e = std::min<int>(s.x1, right);
                        if (a >= e) continue;
                        if (y + 1 < bottom) PrefetchRun(row + stridePx + a, e - a);
                        FillPixels(row + a, e - a, px);
                    }
                });
        }
        else
            ScanPolygonsEach(g.fill, g.winding, sink.box.top, sink.box.bottom, scratch,
                             [&sink](int y, const std::vector<Span>& spans)
                             {
                                 for (const Span& s : spans)
                                     sink.SpanRow(y, s.x0, s.x1, kBrush);
                             });
    }
    if (stroke && cosmetic)
    {
        StyledLine line(&CosmeticPattern(st.pen->style), st.bkMode == OPAQUE);
        // The points of one subpath, rounded to pixels (kept from call to
        // call).
        static thread_local std::vector<POINT> px;
        for (const SubPath& s : g.outline)
        {
            size_t n = s.pts.size();
            if (n == 0) continue;
            px.clear();
            for (const DPoint& p : s.pts)
                px.push_back({RoundPx(p.x), RoundPx(p.y)});
            bool moved = false;
            for (size_t i = 1; i < n && !moved; ++i)
                moved = px[i].x != px[0].x || px[i].y != px[0].y;
            if (!moved)
            {
                if (s.closed) sink.Plot(px[0].x, px[0].y, kPen);
                continue;
            }
            for (size_t i = 0; i + 1 < n + (s.closed ? 1 : 0); ++i)
            {
                const POINT& a = px[i];
                const POINT& b = px[(i + 1) % n];
                line.Draw(sink, a.x, a.y, b.x, b.y);
            }
        }
    }
    else if (stroke)
    {
        CRect box = sink.box;
        CairoSurfacePtr m(cairo_image_surface_create(CAIRO_FORMAT_A8, box.Width(), box.Height()));
        CairoPtr c(cairo_create(m.get()));
        cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_NONE);
        SetupPen(c.get(), *st.pen, pw, std::fabs(ScaleX()), false);
        // Without antialiasing Cairo strokes a dashed line less than two
        // pixels wide as solid unless its joins are mitred; at that width a
        // join's shape changes no more than its corner pixel.
        if (pw < 2 && cairo_get_dash_count(c.get()) > 0)
            cairo_set_line_join(c.get(), CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(c.get(), st.miterLimit);
        CRect far = box;
        far.InflateRect(pw + 16, pw + 16);
        std::vector<SubPath> cells;
        const auto& o = SnapPathsToCells(surface.get(), pw, g.outline, cells) ? cells : g.outline;
        PathToCairo(c.get(), FarOutside(o, {}, box) ? ClipOutline(o, far) : o, 0.5, box.left,
                    box.top);
        cairo_stroke(c.get());
        c.reset();
        cairo_surface_flush(m.get());
        const unsigned char* data = cairo_image_surface_get_data(m.get());
        int stride = cairo_image_surface_get_stride(m.get());
        const int w = box.Width();
        for (int y = 0; y < box.Height(); ++y)
        {
            const unsigned char* row = data + (size_t)y * stride;
            for (int x = SkipCoverage<true>(row, 0, w); x < w;)
            {
                const int start = x;
                x = SkipCoverage<false>(row, x, w);
                sink.SpanRow(box.top + y, box.left + start, box.left + x, kPen);
                x = SkipCoverage<true>(row, x, w);
            }
        }
    }
    sink.Finish();
    EndPixels();
    return true;
}

bool CDC::Impl::RenderVector(const Geometry& g, bool fill, bool stroke)
{
    cairo_t* c = cr.get();
    cairo_save(c);
    ApplyClipToCairo(c);
    CRect area = EffectiveClip().Bounds();
    area.InflateRect(PenDeviceWidth() + 16, PenDeviceWidth() + 16);
    bool far = FarOutside(g.outline, g.fill, area);
    if (fill)
    {
        cairo_new_path(c);
        for (const auto& unclipped : g.fill)
        {
            const std::vector<DPoint>& poly = far ? ClipPolygon(unclipped, area) : unclipped;
            if (poly.size() < 3) continue;
            cairo_move_to(c, poly[0].x, poly[0].y);
            for (size_t i = 1; i < poly.size(); ++i)
                cairo_line_to(c, poly[i].x, poly[i].y);
            cairo_close_path(c);
        }
        cairo_set_fill_rule(c, g.winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        SetCairoBrush(c, *st.brush);
        cairo_fill(c);
    }
    if (stroke)
    {
        cairo_new_path(c);
        bool cosmetic = PenIsCosmetic();
        int pw = PenDeviceWidth();
        SetupPen(c, *st.pen, cosmetic ? 1.0 : pw, std::fabs(ScaleX()), cosmetic);
        cairo_set_miter_limit(c, st.miterLimit);
        PathToCairo(c, far ? ClipOutline(g.outline, area) : g.outline, 0.5);
        SetSourceColor(c, st.pen->color);
        cairo_stroke(c);
    }
    cairo_restore(c);
    return cairo_status(c) == CAIRO_STATUS_SUCCESS;
}

void CDC::Impl::FillRegionRaster(const Region& rgn, const BrushData& brush, int rop)
{
    CRect box = rgn.Bounds();
    if (box.IsRectEmpty()) return;
    BeginPixels();
    RasterSink sink(*this, rop, box);
    if (!sink.box.IsRectEmpty())
    {
        sink.brush.Init(&brush, st);
        for (const Band& b : rgn.Bands())
            for (int y = std::max<int>(b.top, sink.box.top);
                 y < std::min<int>(b.bottom, sink.box.bottom); ++y)
                for (const Span& s : b.spans)
                    sink.SpanRow(y, s.x0, s.x1, kBrush);
        sink.Finish();
    }
    EndPixels();
}
