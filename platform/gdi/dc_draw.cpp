// Device context: lines, shapes, paths, fills and pixels. Shapes become device
// geometry (an outline through pixel centres for the pen, polygons for the
// brush); image surfaces are drawn pixel-exact without anti-aliasing through
// a span writer that applies the clip and the raster operation, vector
// surfaces through Cairo paths.
#include "platform/gdi/dc_impl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace gdi;

namespace gdi
{

// Appends points along an ellipse arc, both ends included. Angles are in radians; y is subtracted
// because device y grows downwards, so a positive sweep runs counterclockwise on screen. Existing
// points in out are kept, which lets a caller chain several arcs into one outline.
void AppendArc(std::vector<DPoint>& out, double cx, double cy, double rx, double ry, double a0,
               double sweep)
{
    double r = std::max(std::fabs(rx), std::fabs(ry));
    // One step covers about 1.5 pixels of arc measured on the larger radius. A full circle of
    // radius 10 is 62.8 long and gets 42 steps, hence 43 points. The clamp gives tiny arcs a
    // middle point and bounds the work for huge ones.
    int steps = (int)std::ceil(std::fabs(sweep) * std::max(r, 1.0) / 1.5);
    steps = std::clamp(steps, 2, 4096);
    for (int i = 0; i <= steps; ++i)
    {
        double a = a0 + sweep * i / steps;
        out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
}

namespace
{

// Cosmetic pen rhythms in pixels and geometric ones in pen widths.
const std::vector<int>& CosmeticPattern(UINT style)
{
    // Entries alternate between drawn and skipped pixels, starting with a drawn run. An empty list
    // means an unbroken line, which is also what styles not listed in the switch get.
    static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6},
        dashdotdot{9, 3, 3, 3, 3, 3}, alt{1, 1};
    switch (style)
    {
    case PS_DASH:
        return dash;
    case PS_DOT:
        return dot;
    case PS_DASHDOT:
        return dashdot;
    case PS_DASHDOTDOT:
        return dashdotdot;
    case PS_ALTERNATE:
        return alt;
    default:
        return solid;
    }
}

// Returns dash and gap lengths in device pixels. The built-in styles scale with the pen width, so
// a PS_DASH pen 4 wide gives 12 on and 4 off. User styles are scaled from their own lengths
// instead, with negative results raised to 0. An empty result means a solid line.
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

bool HatchBit(int hatch, int x, int y)
{
    // Masking with 7 repeats the hatch every 8 pixels and also works left of or above the origin:
    // -1 & 7 is 7, the last column of the previous cell.
    x &= 7, y &= 7;
    switch (hatch)
    {
    case HS_HORIZONTAL:
        return y == 3;
    case HS_VERTICAL:
        return x == 4;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return y == 3 || x == 4;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return false;
    }
}

// Colour of a brush at a device pixel; false where a hatch gap shows through.
struct BrushSampler
{
    // A borrowed pointer, as is pat below: the brush and its pattern must outlive the sampler.
    const BrushData* brush = nullptr;
    COLORREF text = 0, bk = 0xFFFFFF;
    bool opaque = true;
    POINT org{0, 0};
    // The brush colour as a pixel value, worked out once in Init and used for solid brushes as
    // well as hatch lines.
    uint32_t solid = 0;
    const uint32_t* pat = nullptr;
    int pw = 0, ph = 0, pstride = 0;
    bool patMono = false;

    // Copies the colours, background mode and origin from the state, so later changes to the state
    // don't reach this sampler. A pattern brush without a bitmap leaves pat null, and At then
    // reports no colour at any pixel.
    void Init(const BrushData* b, const DCState& st)
    {
        brush = b, text = st.textColor, bk = st.bkColor, opaque = st.bkMode == OPAQUE,
        org = st.brushOrg;
        solid = ToPixel(b->color);
        if ((b->style == BS_PATTERN) && b->pattern)
        {
            cairo_surface_flush(b->pattern->surface);
            pat = (const uint32_t*)cairo_image_surface_get_data(b->pattern->surface);
            pw = b->pattern->Width(), ph = b->pattern->Height();
            // Cairo gives the stride in bytes; dividing by 4 makes it count 32-bit pixels, the
            // unit in which pat is indexed.
            pstride = cairo_image_surface_get_stride(b->pattern->surface) / 4;
            patMono = b->pattern->mono;
        }
    }
    bool At(int x, int y, uint32_t& px) const
    {
        switch (brush->style)
        {
        case BS_SOLID:
            px = solid;
            return true;
        case BS_HATCHED:
            if (HatchBit(brush->hatch, x - org.x, y - org.y))
            {
                px = solid;
                return true;
            }
            // In TRANSPARENT mode the gaps between hatch lines leave the destination as it is; in
            // OPAQUE mode they take the background colour.
            if (!opaque) return false;
            px = ToPixel(bk);
            return true;
        case BS_PATTERN:
        {
            if (!pat) return false;
            // The remainder of a negative number is negative in C++, so the size is added and the
            // remainder taken again. With pw = 8, x - org.x = -1 gives -1, then 7, then 7: the
            // tile's last column.
            int u = ((x - org.x) % pw + pw) % pw, v = ((y - org.y) % ph + ph) % ph;
            uint32_t p = pat[v * pstride + u];
            // A monochrome pattern carries no colours of its own: zero pixels take the text colour
            // and the others the background colour. Coloured patterns keep their pixels, with
            // alpha forced to opaque.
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
};

// The order of the values matters. Where parts of a shape overlap in the mask the larger one wins,
// so the pen covers its gaps and both cover the brush. Zero must stay "nothing", because the mask
// starts out zeroed and is tested for non-zero.
enum : uint8_t
{
    kNone = 0,
    kBrush = 1,
    kGap = 2,
    kPen = 3
};

// Writes pixels of a shape onto the image: directly for R2_COPYPEN, through a
// coverage mask for the other modes so that every pixel of one shape is
// combined exactly once.
struct RasterSink
{
    CDC::Impl& d;
    // References the context's clip instead of copying it, so the clip must not change while the
    // sink is in use.
    const Region& clip;
    int rop;
    bool direct;
    uint32_t penPx = 0, gapPx = 0;
    BrushSampler brush;
    bool hasBrush = false;
    // The shape's bounds cut to the clip's bounding box. The clip itself may have holes or notches
    // inside this box, so it still has to be tested per pixel or span.
    CRect box;
    // One kind per pixel of box, row by row; it stays empty in direct mode.
    std::vector<uint8_t> mask;

    // Set penPx, gapPx and brush after construction and before drawing whatever uses them. The
    // mask is allocated for the visible part only, so a huge shape costs no more than the clip's
    // bounding box.
    RasterSink(CDC::Impl& dc, int r, CRect bounds) : d(dc), clip(dc.EffectiveClip()), rop(r)
    {
        direct = rop == R2_COPYPEN;
        box = bounds & clip.Bounds();
        if (!direct && !box.IsRectEmpty()) mask.assign((size_t)box.Width() * box.Height(), kNone);
    }

    // On a monochrome surface colours are reduced before they are combined with the destination.
    uint32_t Mono(uint32_t px) const { return d.mono ? ToPixel(ToMono(FromPixel(px))) : px; }

    // Turns a mask kind into the pixel to combine. False means the pixel must be left alone, as
    // for kNone or a transparent hatch gap.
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
        uint32_t* p = d.Row(y) + x;
        *p = Rop2(R2_COPYPEN, px, *p);
    }

    void Plot(int x, int y, uint8_t kind)
    {
        // This test must come first, since the mask index below is valid only inside the box.
        if (!box.PtInRect(CPoint(x, y))) return;
        if (direct)
        {
            if (clip.Contains(x, y)) Write(x, y, kind);
            return;
        }
        uint8_t& m = mask[(size_t)(y - box.top) * box.Width() + (x - box.left)];
        // Only records the pixel. A crossing point plotted twice stays one entry, so a mode such
        // as R2_XORPEN cannot undo itself there.
        m = std::max(m, kind);
    }

    // Handles the half-open run x0 up to but not including x1 of one row, and accepts runs
    // reaching outside the box. In direct mode the run is cut against the clip's spans for that
    // row; in mask mode the clip is left to Finish.
    void SpanRow(int y, int x0, int x1, uint8_t kind)
    {
        if (y < box.top || y >= box.bottom) return;
        x0 = std::max<int>(x0, box.left), x1 = std::min<int>(x1, box.right);
        if (x0 >= x1) return;
        if (!direct)
        {
            uint8_t* m = &mask[(size_t)(y - box.top) * box.Width()];
            for (int x = x0; x < x1; ++x)
                m[x - box.left] = std::max(m[x - box.left], kind);
            return;
        }
        const Band* b = clip.BandAt(y);
        if (!b) return;
        for (const Span& s : b->spans)
        {
            int a = std::max(x0, s.x0), e = std::min(x1, s.x1);
            if (a >= e) continue;
            uint32_t* row = d.Row(y);
            // A solid brush has the same colour along the whole run, so it is reduced for mono
            // once and filled in a block; hatches and patterns need a lookup per pixel.
            if (kind == kBrush && brush.brush->style == BS_SOLID)
            {
                uint32_t px = Mono(brush.solid);
                std::fill(row + a, row + e, px);
            }
            else
            {
                for (int x = a; x < e; ++x)
                    Write(x, y, kind);
            }
        }
    }

    // Combines the collected mask with the image through the raster operation, visiting only
    // pixels inside the clip. It has to run once, after the last part of the shape was added: a
    // second run would apply the operation again. In direct mode the pixels are already written
    // and nothing is left to do.
    void Finish()
    {
        if (direct || box.IsRectEmpty()) return;
        for (int y = box.top; y < box.bottom; ++y)
        {
            const Band* b = clip.BandAt(y);
            if (!b) continue;
            const uint8_t* m = &mask[(size_t)(y - box.top) * box.Width()];
            uint32_t* row = d.Row(y);
            for (const Span& s : b->spans)
            {
                int a = std::max<int>(box.left, s.x0), e = std::min<int>(box.right, s.x1);
                for (int x = a; x < e; ++x)
                {
                    uint8_t k = m[x - box.left];
                    uint32_t px;
                    if (k && ColorOf(k, x, y, px)) row[x] = Rop2(rop, px, row[x]);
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
    // Points at one of the static pattern tables, so copying or keeping the pointer needs no
    // ownership.
    const std::vector<int>* pattern;
    bool opaque;
    int64_t phase = 0; // pixels walked since the shape began
    // The pattern spelled out with one entry per pixel, built on the first lookup.
    std::vector<uint8_t> kinds;

    // Gives the kind of the p-th pixel since the shape began. PS_DASH {18, 6} expands to 24
    // entries: pixels 0 to 17 are pen and 18 to 23 are gap. Pixel 30 falls on entry 6 and is pen
    // again. Gaps become kGap when the background is opaque and kNone otherwise.
    uint8_t KindAt(int64_t p)
    {
        if (pattern->empty()) return kPen;
        if (kinds.empty())
        {
            for (size_t i = 0; i < pattern->size(); ++i)
                kinds.insert(kinds.end(), (*pattern)[i],
                             i % 2 == 0 ? kPen : (opaque ? kGap : kNone));
        }
        return kinds[(size_t)(p % (int64_t)kinds.size())];
    }

    // Each step's minor coordinate is computed directly (rounded to nearest,
    // as an incremental walk gives), so only the steps inside the sink's box
    // are visited, however long the line.
    void Draw(RasterSink& sink, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
    {
        int64_t dx = x1 - x0, dy = y1 - y0;
        bool xMajor = std::llabs(dx) >= std::llabs(dy);
        int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
        // A zero-length segment plots nothing and leaves the rhythm where it was.
        if (steps == 0) return;
        // The axis with the longer distance is the major one and advances one pixel per step; the
        // minor coordinate follows from it. 64-bit values keep the products below from
        // overflowing.
        int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
        int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
        int64_t sMajor = dMajor < 0 ? -1 : 1;
        // Steps whose major coordinate lies in the box.
        int64_t lo = xMajor ? sink.box.left : sink.box.top,
                hi = (xMajor ? sink.box.right : sink.box.bottom) - 1;
        // The last step is steps - 1, which leaves out the end pixel. The next segment starts
        // there, so a joint is plotted once.
        int64_t k0 = 0, k1 = steps - 1;
        if (sMajor > 0)
            k0 = std::max<int64_t>(k0, lo - major0), k1 = std::min<int64_t>(k1, hi - major0);
        else
            k0 = std::max<int64_t>(k0, major0 - hi), k1 = std::min<int64_t>(k1, major0 - lo);
        for (int64_t k = k0; k <= k1; ++k)
        {
            uint8_t kind = KindAt(phase + k);
            if (!kind) continue;
            // Rounds k * dMinor / steps to the nearest integer, halves upwards, without floating
            // point. From (0, 0) to (4, 2) the values of num for k = 0 to 3 are 4, 8, 12 and 16;
            // divided by 8 they give 0, 1, 1 and 2. The pixels are (0,0), (1,1), (2,1) and (3,2).
            int64_t num = 2 * k * dMinor + steps;
            // Integer division truncates towards zero, so negative numerators need this form to
            // round down like positive ones.
            int64_t q = num >= 0 ? num / (2 * steps) : -((-num + 2 * steps - 1) / (2 * steps));
            int64_t major = major0 + sMajor * k, minor = minor0 + q;
            int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
            if (y < sink.box.top || y >= sink.box.bottom || x < sink.box.left ||
                x >= sink.box.right)
                continue;
            sink.Plot((int)x, (int)y, kind);
        }
        // Advances by the full length, including steps outside the box, so the visible dashes
        // don't depend on how much of the line is clipped.
        phase += steps;
    }
};

int RoundPx(double v)
{
    // Adding 0.5 and taking the floor rounds halves upwards for negative values too: -2.5 becomes
    // -2. The clamp keeps the conversion to int within range.
    return (int)std::floor(std::clamp(v, -1e8, 1e8) + 0.5);
}

// Box around the outline and fill points, widened by margin on each side. Without any points l
// stays above r and an empty rectangle is returned. The extra 1 at the right and bottom is there
// because those edges are exclusive.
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
    // About a million pixels, well inside the roughly 8.4 million that 24.8 fixed point can hold.
    // Ordinary shapes stay below it and skip the clipping.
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

// Cuts the segment a-b to the rectangle in place; false means no part lies inside, and a and b are
// then unchanged. The segment is treated as a + u * (b - a), and the four edges narrow the range
// t0 to t1 of u.
bool ClipSegment(DPoint& a, DPoint& b, double l, double t, double r, double btm)
{
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.x - l, r - a.x, a.y - t, btm - a.y};
    for (int i = 0; i < 4; ++i)
    {
        // The segment runs parallel to this edge, so it lies wholly on one side of it; dividing by
        // p would fail here.
        if (p[i] == 0)
        {
            if (q[i] < 0) return false;
            continue;
        }
        double u = q[i] / p[i];
        // A negative p means the segment enters across this edge and raises the start; a positive
        // one means it leaves and lowers the end. For x from -10 to 30 with l = 0 and r = 20, t0
        // becomes 0.25 and t1 0.75, which leaves 0 to 20.
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1) return false;
    }
    // Both ends are computed before either is stored, because each formula needs the original a.
    DPoint na{a.x + t0 * dx, a.y + t0 * dy}, nb{a.x + t1 * dx, a.y + t1 * dy};
    a = na, b = nb;
    return true;
}

// Cuts outlines to rc segment by segment. The pieces come out as open subpaths, with the closing
// edge of a closed one added as an ordinary segment, so no line is drawn along the cutting
// rectangle.
std::vector<SubPath> ClipOutline(const std::vector<SubPath>& subs, const CRect& rc)
{
    std::vector<SubPath> out;
    double l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    for (const SubPath& s : subs)
    {
        size_t n = s.pts.size();
        // True while the previous segment reached its end point uncut, so the next one can extend
        // the same piece and keep the line join at that vertex.
        bool joined = false;
        // A closed subpath has one more edge than an open one, from the last point back to the
        // first; the modulo below wraps to it. Subpaths with no points run no iterations.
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

// Cuts the polygon against the four edges in turn, each pass working on the previous result.
// Unlike ClipOutline it returns one closed polygon that follows the rectangle where the shape was
// cut off, as a fill needs. The result is empty when nothing remains.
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
        // Called only for edges whose ends lie on different sides of the cutting line, so the
        // difference in the divisor is not zero.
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
            // Keeps inside points and adds the crossing wherever an edge changes sides. An edge
            // coming back in adds just the crossing here; its end point is added when the loop
            // reaches it.
            bool ia = inside(a), ib = inside(b);
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(cross(a, b));
        }
        cur.swap(next);
    }
    return cur;
}

// Adds the subpaths to the current Cairo path. Outline coordinates name pixels by whole numbers,
// whereas Cairo puts pixel centres at halves, so callers pass an offset of 0.5 to run the pen
// through the centres.
void PathToCairo(cairo_t* c, const std::vector<SubPath>& subs, double offset)
{
    for (const SubPath& s : subs)
    {
        if (s.pts.empty()) continue;
        cairo_move_to(c, s.pts[0].x + offset, s.pts[0].y + offset);
        for (size_t i = 1; i < s.pts.size(); ++i)
            cairo_line_to(c, s.pts[i].x + offset, s.pts[i].y + offset);
        if (s.closed) cairo_close_path(c);
    }
}

// Sets width, caps, joins and dashes, but not the miter limit, which callers set themselves. Scale
// converts user-style lengths to device pixels and has no effect on other pens.
void SetupPen(cairo_t* c, const PenData& pen, double width, double scale, bool cosmetic)
{
    cairo_set_line_width(c, width);
    if (cosmetic)
    {
        cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_MITER);
        // An empty pattern passes a count of 0, which switches dashing off in Cairo.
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
    // Wide pens that are not geometric are drawn solid whatever their dash style.
    std::vector<double> dashes =
        pen.geometric ? GeometricPattern(pen, width, scale) : std::vector<double>();
    // Cairo puts the context into an error state when all dash lengths are zero, so such a pattern
    // is drawn as a solid line.
    bool any = false;
    for (double v : dashes)
        any = any || v > 0;
    if (any)
        cairo_set_dash(c, dashes.data(), (int)dashes.size(), 0);
    else
        cairo_set_dash(c, nullptr, 0, 0);
}

} // namespace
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

// The width never falls below one pixel, so a pen of width 0 or one scaled down to nothing still
// draws. An extended cosmetic pen is one pixel wide under any mapping.
int CDC::Impl::PenDeviceWidth() const
{
    if (!st.pen || (!st.pen->geometric && st.pen->extended)) return 1;
    return std::max(1, LengthToDevice(st.pen->width));
}

// Decides between the pixel-walking line and a stroked Cairo path. Extended pens go by their
// declared type; simple pens by their device width, so the same pen can change sides when the
// mapping scale changes.
bool CDC::Impl::PenIsCosmetic() const
{
    if (!st.pen) return true;
    if (st.pen->extended) return !st.pen->geometric;
    return PenDeviceWidth() <= 1;
}

// Makes the brush the context's source. Hatches and patterns are first painted into a small tile
// that Cairo repeats: 8 by 8 for a hatch, the bitmap's size for a pattern.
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
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    BrushSampler s;
    s.Init(&brush, st);
    // The tile is sampled from its own corner; the brush origin is applied once, by the pattern
    // matrix below.
    s.org = {0, 0};
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    int stride = cairo_image_surface_get_stride(tile);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t px = 0;
            // Places the brush leaves open become fully transparent, so the drawing underneath
            // shows through.
            if (!s.At(x, y, px)) px = 0;
            ((uint32_t*)(data + (size_t)y * stride))[x] = px;
        }
    cairo_surface_mark_dirty(tile);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    // A pattern matrix maps drawing coordinates to tile coordinates, hence the minus signs: with
    // an origin of (3, 0), device x = 3 reads tile column 0.
    cairo_matrix_init_translate(&m, -st.brushOrg.x, -st.brushOrg.y);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(c, p);
    // The context holds a reference to the pattern and the pattern one to the tile, so both can be
    // released here.
    cairo_pattern_destroy(p);
    cairo_surface_destroy(tile);
}

// ---- rendering ----

bool CDC::Impl::Render(const Geometry& g, bool fill, bool stroke)
{
    if (pathOpen)
    {
        for (const SubPath& s : g.outline)
        {
            if (s.pts.empty()) continue;
            // An open subpath that starts exactly where the last open one ended continues it, so
            // successive LineTo calls form one figure with proper joins. After CloseFigure the
            // last subpath is closed and a new one begins.
            if (!path.empty() && !path.back().closed && !path.back().pts.empty() && !s.closed)
            {
                DPoint e = path.back().pts.back();
                if (e.x == s.pts[0].x && e.y == s.pts[0].y)
                {
                    // Skips the first point, which is already the last point of the stored
                    // subpath.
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
    // R2_NOP leaves the destination alone, so neither renderer needs to run.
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
    // The pen may be missing when only the fill is drawn.
    sink.penPx = ToPixel(st.pen ? st.pen->color : 0);
    sink.gapPx = ToPixel(st.bkColor);
    // The brush goes first: in direct mode later writes replace earlier ones, so the pen must
    // follow to end up on top. In mask mode the kinds decide this instead.
    if (fill)
    {
        sink.brush.Init(st.brush.get(), st);
        std::vector<std::pair<int, std::vector<Span>>> rows;
        ScanPolygonsInto(g.fill, g.winding, sink.box.top, sink.box.bottom, rows);
        for (auto& [y, spans] : rows)
            for (const Span& s : spans)
                sink.SpanRow(y, s.x0, s.x1, kBrush);
    }
    if (stroke && cosmetic)
    {
        // One object serves all subpaths of the shape, so the dash rhythm runs on across corners
        // and from one subpath to the next.
        StyledLine line(&CosmeticPattern(st.pen->style), st.bkMode == OPAQUE);
        for (const SubPath& s : g.outline)
        {
            size_t n = s.pts.size();
            if (n == 0) continue;
            // Compares rounded points, because a shape smaller than a pixel has distinct
            // coordinates but no line to walk. Closed, it becomes a single dot; open, it draws
            // nothing, in keeping with the omitted last pixel.
            bool moved = false;
            for (size_t i = 1; i < n; ++i)
                moved = moved || RoundPx(s.pts[i].x) != RoundPx(s.pts[0].x) ||
                        RoundPx(s.pts[i].y) != RoundPx(s.pts[0].y);
            if (!moved)
            {
                if (s.closed) sink.Plot(RoundPx(s.pts[0].x), RoundPx(s.pts[0].y), kPen);
                continue;
            }
            // Includes the closing edge for closed subpaths. Its omitted last pixel is the first
            // point, which the first edge already plotted.
            for (size_t i = 0; i + 1 < n + (s.closed ? 1 : 0); ++i)
            {
                const DPoint& a = s.pts[i];
                const DPoint& b = s.pts[(i + 1) % n];
                line.Draw(sink, RoundPx(a.x), RoundPx(a.y), RoundPx(b.x), RoundPx(b.y));
            }
        }
    }
    else if (stroke)
    {
        // Wide pens are stroked into a temporary coverage mask just the size of the visible box.
        // Its pixels then pass through the sink, so clip and raster operation apply as they do for
        // thin lines.
        CRect box = sink.box;
        cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, box.Width(), box.Height());
        cairo_t* c = cairo_create(m);
        cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
        // Moves the box's top left corner to the mask's origin; box.left and box.top are added
        // back when the runs are handed to SpanRow.
        cairo_translate(c, -box.left, -box.top);
        SetupPen(c, *st.pen, pw, std::fabs(ScaleX()), false);
        cairo_set_miter_limit(c, st.miterLimit);
        // The cutting rectangle is larger than the box by more than the pen width, so the caps at
        // cut ends fall outside the visible area.
        CRect far = box;
        far.InflateRect(pw + 16, pw + 16);
        PathToCairo(c, FarOutside(g.outline, {}, box) ? ClipOutline(g.outline, far) : g.outline,
                    0.5);
        cairo_stroke(c);
        cairo_destroy(c);
        cairo_surface_flush(m);
        const unsigned char* data = cairo_image_surface_get_data(m);
        int stride = cairo_image_surface_get_stride(m);
        for (int y = 0; y < box.Height(); ++y)
        {
            const unsigned char* row = data + (size_t)y * stride;
            int x = 0;
            while (x < box.Width())
            {
                // Collects each row's covered pixels into runs. Coverage from 128 up counts as
                // set, and a row that ends uncovered yields no final run.
                while (x < box.Width() && row[x] < 128)
                    ++x;
                int start = x;
                while (x < box.Width() && row[x] >= 128)
                    ++x;
                if (x > start) sink.SpanRow(box.top + y, box.left + start, box.left + x, kPen);
            }
        }
        cairo_surface_destroy(m);
    }
    // Fill and pen were gathered in one mask, so under a mode other than R2_COPYPEN a pixel
    // covered by both is combined once, as pen.
    sink.Finish();
    EndPixels();
    return true;
}

// Draws through Cairo paths inside a save and restore pair, which keeps the clip, source and pen
// settings from leaking into later drawing. A Cairo error is sticky, so the status at the end also
// reports a failure of an earlier call.
bool CDC::Impl::RenderVector(const Geometry& g, bool fill, bool stroke)
{
    cairo_t* c = cr;
    cairo_save(c);
    ApplyClipToCairo(c);
    CRect area = EffectiveClip().Bounds();
    area.InflateRect(PenDeviceWidth() + 16, PenDeviceWidth() + 16);
    // One flag covers fill and outline, so both parts are cut as soon as either reaches far out.
    bool far = FarOutside(g.outline, g.fill, area);
    if (fill)
    {
        // All polygons go into one path and one fill, so that the fill rule sees them together:
        // under the even-odd rule a polygon inside another becomes a hole.
        cairo_new_path(c);
        for (const auto& unclipped : g.fill)
        {
            const std::vector<DPoint>& poly = far ? ClipPolygon(unclipped, area) : unclipped;
            // Clipping can leave a polygon empty or degenerate, with no area to fill.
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

// Fills a region given in device coordinates with any brush and raster operation. The sink cuts it
// to the clip.
void CDC::Impl::FillRegionRaster(const Region& rgn, const BrushData& brush, int rop)
{
    CRect box = rgn.Bounds();
    if (box.IsRectEmpty()) return;
    BeginPixels();
    RasterSink sink(*this, rop, box);
    if (!sink.box.IsRectEmpty())
    {
        sink.brush.Init(&brush, st);
        // A band is a set of rows sharing the same spans, so its spans are replayed for each row
        // that falls inside the sink's box.
        for (const Band& b : rgn.Bands())
            for (int y = std::max<int>(b.top, sink.box.top);
                 y < std::min<int>(b.bottom, sink.box.bottom); ++y)
                for (const Span& s : b.spans)
                    sink.SpanRow(y, s.x0, s.x1, kBrush);
        sink.Finish();
    }
    EndPixels();
}

// ---- geometry builders ----

namespace
{

SubPath Sub(std::initializer_list<DPoint> pts, bool closed)
{
    SubPath s;
    s.pts = pts;
    s.closed = closed;
    return s;
}

std::vector<DPoint> Shifted(const std::vector<DPoint>& pts, double d)
{
    std::vector<DPoint> out(pts);
    for (auto& p : out)
        p.x += d, p.y += d;
    return out;
}

} // namespace

// The current position is kept in logical coordinates. In an open path the move also starts a new
// subpath in device coordinates, so later mapping changes don't shift points already recorded.
// Subpaths that never get a second point are dropped by EndPath.
CPoint CDC::MoveTo(int x, int y)
{
    Impl& d = *m_impl;
    CPoint old(d.st.curPos);
    d.st.curPos = {x, y};
    if (d.pathOpen)
    {
        POINT p = d.ToDevice(x, y);
        d.path.push_back(Sub({{(double)p.x, (double)p.y}}, false));
    }
    return old;
}

CPoint CDC::GetCurrentPosition() const
{
    return CPoint(m_impl->st.curPos);
}

// The position moves to the end point before rendering and stays there even if nothing can be
// drawn. Cosmetic pens leave out the end pixel, which the next LineTo then draws as its first.
BOOL CDC::LineTo(int x, int y)
{
    Impl& d = *m_impl;
    POINT a = d.ToDevice(d.st.curPos.x, d.st.curPos.y), b = d.ToDevice(x, y);
    d.st.curPos = {x, y};
    Geometry g;
    g.outline.push_back(Sub({{(double)a.x, (double)a.y}, {(double)b.x, (double)b.y}}, false));
    return d.Render(g, false, true);
}

BOOL CDC::Polyline(const POINT* pts, int count)
{
    Impl& d = *m_impl;
    // Fewer than two points make no line and count as success, even with a null pointer; a
    // negative count, or a null pointer with two or more points, fails.
    if (!pts || count < 2) return count >= 0 && count < 2 ? TRUE : FALSE;
    Geometry g;
    SubPath s;
    for (int i = 0; i < count; ++i)
    {
        POINT p = d.ToDevice(pts[i].x, pts[i].y);
        s.pts.push_back({(double)p.x, (double)p.y});
    }
    g.outline.push_back(std::move(s));
    return d.Render(g, false, true);
}

// Puts the current position in front of the points and draws them as one Polyline, so the first
// segment joins the rest. The position moves to the last point whether or not drawing succeeds.
BOOL CDC::PolylineTo(const POINT* pts, int count)
{
    if (!pts || count <= 0) return FALSE;
    std::vector<POINT> all;
    all.push_back(m_impl->st.curPos);
    all.insert(all.end(), pts, pts + count);
    BOOL ok = Polyline(all.data(), (int)all.size());
    m_impl->st.curPos = pts[count - 1];
    return ok;
}

BOOL CDC::PolyPolyline(const POINT* pts, const DWORD* counts, int polyCount)
{
    if (!pts || !counts || polyCount <= 0) return FALSE;
    Impl& d = *m_impl;
    Geometry g;
    const POINT* p = pts;
    for (int i = 0; i < polyCount; ++i)
    {
        SubPath s;
        // The pointer runs on through all lists, so a list too short to draw still consumes its
        // points and the following ones stay aligned.
        for (DWORD k = 0; k < counts[i]; ++k, ++p)
        {
            POINT q = d.ToDevice(p->x, p->y);
            s.pts.push_back({(double)q.x, (double)q.y});
        }
        if (s.pts.size() >= 2) g.outline.push_back(std::move(s));
    }
    return d.Render(g, false, true);
}

// Collects all polygons into one geometry, so the fill mode decides how overlaps are filled and
// the whole figure is rendered in one go. A negative count fails before anything is drawn;
// polygons with fewer than two points are skipped.
BOOL CDC::PolyPolygon(const POINT* pts, const INT* counts, int polyCount)
{
    if (!pts || !counts || polyCount <= 0) return FALSE;
    Impl& d = *m_impl;
    Geometry g;
    g.winding = d.st.polyFillMode == WINDING;
    const POINT* p = pts;
    for (int i = 0; i < polyCount; ++i)
    {
        if (counts[i] < 0) return FALSE;
        SubPath s;
        s.closed = true;
        for (int k = 0; k < counts[i]; ++k, ++p)
        {
            POINT q = d.ToDevice(p->x, p->y);
            s.pts.push_back({(double)q.x, (double)q.y});
        }
        if (s.pts.size() >= 2)
        {
            // The fill takes its copy first, because the next line moves the points away.
            g.fill.push_back(s.pts);
            g.outline.push_back(std::move(s));
        }
    }
    return d.Render(g, true, true);
}

BOOL CDC::Polygon(const POINT* pts, int count)
{
    if (count < 0 || (count > 0 && !pts)) return FALSE;
    if (count < 2) return TRUE;
    INT c = count;
    return PolyPolygon(pts, &c, 1);
}

// Device box of a bounding-rectangle shape, or false when it is empty.
static bool ShapeBox(CDC::Impl& d, int l, int t, int r, int b, CRect& box)
{
    box = d.RectToDevice(l, t, r, b);
    return box.Width() > 0 && box.Height() > 0;
}

BOOL CDC::Rectangle(int l, int t, int r, int b)
{
    Impl& d = *m_impl;
    CRect box;
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    Geometry g;
    // The right and bottom edges are exclusive, so the outline runs through the last pixels
    // inside. A device box from 10 to 90 gives an outline from 10 to 89.
    double L = box.left, T = box.top, R = box.right - 1, B = box.bottom - 1;
    bool pen = d.PenVisible();
    if (pen && d.st.pen->style == PS_INSIDEFRAME && d.PenDeviceWidth() > 1)
    {
        // An inside-frame pen is moved inwards by half its width so the stroke stays within the
        // box. A pen 5 wide moves the outline by 2 pixels.
        double h = (d.PenDeviceWidth() - 1) / 2.0;
        L += h, T += h, R -= h, B -= h;
    }
    g.outline.push_back(Sub({{L, T}, {R, T}, {R, B}, {L, B}}, true));
    // A path records only the outline, so the fill polygon isn't needed.
    if (d.pathOpen) return d.Render(g, false, false);
    // A one-pixel pen covers the border itself, so the fill starts one pixel further in: for a box
    // of 10 to 90 by 10 to 60 its corners are (11, 11) and (89, 59). Otherwise it starts at the
    // box's own corner.
    if (pen && d.PenIsCosmetic())
        g.fill.push_back({{L + 1, T + 1}, {R, T + 1}, {R, B}, {L + 1, B}});
    else
        g.fill.push_back({{(double)box.left, (double)box.top},
                          {(double)box.right - 1, (double)box.top},
                          {(double)box.right - 1, (double)box.bottom - 1},
                          {(double)box.left, (double)box.bottom - 1}});
    return d.Render(g, true, true);
}

// Ellipse-family outline inside a device box, through pixel centres.
struct EllipseBox
{
    double cx, cy, rx, ry;
};

// Computes centre and radii with the same exclusive edges and inside-frame inset as Rectangle. A
// box of 110 to 190 by 10 to 70 gives centre (149.5, 39.5) and radii 39.5 and 29.5. The radii stop
// at 0 when the pen is wider than the box.
static EllipseBox MakeEllipseBox(CDC::Impl& d, const CRect& box)
{
    double L = box.left, T = box.top, R = box.right - 1, B = box.bottom - 1;
    if (d.PenVisible() && d.st.pen->style == PS_INSIDEFRAME && d.PenDeviceWidth() > 1)
    {
        double h = (d.PenDeviceWidth() - 1) / 2.0;
        L += h, T += h, R -= h, B -= h;
    }
    return {(L + R) / 2, (T + B) / 2, std::max(0.0, (R - L) / 2), std::max(0.0, (B - T) / 2)};
}

// Uses one list of points both as a closed outline and as the fill polygon.
static void AddClosedShape(CDC::Impl& d, Geometry& g, std::vector<DPoint> pts)
{
    SubPath s;
    s.pts = pts;
    s.closed = true;
    g.outline.push_back(s);
    // With a pen the fill reaches the outline's pixel centres; without one it
    // stays a pixel short on the right and bottom.
    g.fill.push_back(d.PenVisible() ? Shifted(pts, 0.5) : pts);
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    Impl& d = *m_impl;
    CRect box;
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    EllipseBox e = MakeEllipseBox(d, box);
    std::vector<DPoint> pts;
    AppendArc(pts, e.cx, e.cy, e.rx, e.ry, 0, 2 * M_PI);
    // A full turn ends on its starting point. The duplicate is dropped because the closed outline
    // joins the ends itself.
    pts.pop_back();
    Geometry g;
    AddClosedShape(d, g, pts);
    return d.Render(g, true, true);
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h)
{
    Impl& d = *m_impl;
    CRect box;
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    EllipseBox e = MakeEllipseBox(d, box);
    double L = e.cx - e.rx, T = e.cy - e.ry, R = e.cx + e.rx, B = e.cy + e.ry;
    // The corner ellipse is given by its full width and height, hence the halves. Capping them at
    // the box's radii keeps corners from overlapping, and large values turn the shape into a plain
    // ellipse.
    double rx = std::min(e.rx, d.LengthToDevice(w) / 2.0),
           ry = std::min(e.ry, std::abs(d.HeightToDevice(h)) / 2.0);
    std::vector<DPoint> pts;
    // Four quarter turns counterclockwise: top right, top left, bottom left, bottom right. The
    // straight sides come from joining the end of one arc to the start of the next.
    AppendArc(pts, R - rx, T + ry, rx, ry, 0, M_PI / 2);
    AppendArc(pts, L + rx, T + ry, rx, ry, M_PI / 2, M_PI / 2);
    AppendArc(pts, L + rx, B - ry, rx, ry, M_PI, M_PI / 2);
    AppendArc(pts, R - rx, B - ry, rx, ry, 3 * M_PI / 2, M_PI / 2);
    Geometry g;
    AddClosedShape(d, g, pts);
    return d.Render(g, true, true);
}

enum class ArcKind
{
    Arc,
    Chord,
    Pie
};

// Shared by Arc, Chord, Pie and ArcTo. The two given points need not lie on the ellipse; they only
// set the directions in which the arc starts and ends. With outPts the points are handed back and
// nothing is drawn, and for an empty box outPts stays untouched.
static BOOL ArcShape(CDC& dc, CDC::Impl& d, ArcKind kind, int l, int t, int r, int b, int x1,
                     int y1, int x2, int y2, std::vector<DPoint>* outPts = nullptr)
{
    CRect box;
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    (void)dc;
    EllipseBox e = MakeEllipseBox(d, box);
    POINT s = d.ToDevice(x1, y1), f = d.ToDevice(x2, y2);
    // Keeps the divisions below defined when the ellipse is flattened to a line.
    double rx = std::max(e.rx, 1e-9), ry = std::max(e.ry, 1e-9);
    // Dividing by the radii turns the direction into the angle parameter AppendArc uses, which
    // differs from the geometric angle unless the ellipse is a circle. The minus sign turns device
    // y upwards.
    double a0 = std::atan2(-(s.y - e.cy) / ry, (s.x - e.cx) / rx);
    double a1 = std::atan2(-(f.y - e.cy) / ry, (f.x - e.cx) / rx);
    double sweep = a1 - a0;
    // Brings the sweep into the direction of the state's arc setting. Counterclockwise from 90 to
    // 0 degrees, -90 becomes 270. Equal start and end directions give 0, which becomes a full
    // turn.
    if (d.st.arcDirection == AD_COUNTERCLOCKWISE)
    {
        while (sweep <= 0)
            sweep += 2 * M_PI;
    }
    else
    {
        while (sweep >= 0)
            sweep -= 2 * M_PI;
    }
    std::vector<DPoint> pts;
    AppendArc(pts, e.cx, e.cy, e.rx, e.ry, a0, sweep);
    if (outPts)
    {
        *outPts = pts;
        return TRUE;
    }
    Geometry g;
    if (kind == ArcKind::Arc)
    {
        SubPath sp;
        sp.pts = pts;
        g.outline.push_back(sp);
        return d.Render(g, false, true);
    }
    // A pie passes through the centre; a chord is closed by the straight line between the arc's
    // ends.
    if (kind == ArcKind::Pie) pts.push_back({e.cx, e.cy});
    AddClosedShape(d, g, pts);
    return d.Render(g, true, true);
}

BOOL CDC::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return ArcShape(*this, *m_impl, ArcKind::Arc, l, t, r, b, x1, y1, x2, y2);
}

BOOL CDC::ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    Impl& d = *m_impl;
    std::vector<DPoint> pts;
    ArcShape(*this, d, ArcKind::Arc, l, t, r, b, x1, y1, x2, y2, &pts);
    // An empty box left no points, so no line is drawn and the position stays put.
    if (pts.empty()) return TRUE;
    POINT cur = d.ToDevice(d.st.curPos.x, d.st.curPos.y);
    // The current position becomes the first point, which draws the line leading to the arc's
    // start. It has to be read before the position is updated below.
    pts.insert(pts.begin(), DPoint{(double)cur.x, (double)cur.y});
    Geometry g;
    SubPath sp;
    sp.pts = pts;
    g.outline.push_back(sp);
    POINT end{RoundPx(pts.back().x), RoundPx(pts.back().y)};
    // The arc ends in device coordinates, so the rounded end is mapped back to logical ones for
    // the current position.
    d.st.curPos = d.ToLogical(end.x, end.y);
    return d.Render(g, false, true);
}

BOOL CDC::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return ArcShape(*this, *m_impl, ArcKind::Chord, l, t, r, b, x1, y1, x2, y2);
}

BOOL CDC::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    return ArcShape(*this, *m_impl, ArcKind::Pie, l, t, r, b, x1, y1, x2, y2);
}

// Splits the curve in half until each piece is nearly straight, and appends only the end of each
// piece. The caller must therefore push the starting point first.
static void FlattenBezier(std::vector<DPoint>& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3,
                          int depth = 0)
{
    // Adds up how far both control points lie from the middle of the chord. For x values 0, 10, 20
    // and 30 on one line that is 5 + 5 = 10. Each split halves it, so five levels bring it to
    // 0.3125, below the limit, and the curve yields 32 points.
    double dd = std::fabs(p1.x - (p0.x + p3.x) / 2) + std::fabs(p1.y - (p0.y + p3.y) / 2) +
                std::fabs(p2.x - (p0.x + p3.x) / 2) + std::fabs(p2.y - (p0.y + p3.y) / 2);
    // The depth limit bounds the recursion to 8192 points per curve, however large it is.
    if (depth > 12 || dd < 0.5)
    {
        out.push_back(p3);
        return;
    }
    DPoint a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    DPoint ab{(a.x + b.x) / 2, (a.y + b.y) / 2}, bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
    // The middle point lies on the curve and is shared by both halves; it is emitted once, as the
    // end of the first.
    DPoint m{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
    FlattenBezier(out, p0, a, ab, m, depth + 1);
    FlattenBezier(out, m, bc, c, p3, depth + 1);
}

// Count excludes the start and must be a positive multiple of 3: two control points and an end per
// curve. Each end point starts the next curve. On false nothing has been added to out.
static bool BezierPoints(CDC::Impl& d, POINT start, const POINT* pts, int count,
                         std::vector<DPoint>& out)
{
    if (!pts || count < 3 || count % 3 != 0) return false;
    POINT s = d.ToDevice(start.x, start.y);
    DPoint p0{(double)s.x, (double)s.y};
    out.push_back(p0);
    for (int i = 0; i + 2 < count; i += 3)
    {
        POINT a = d.ToDevice(pts[i].x, pts[i].y), b = d.ToDevice(pts[i + 1].x, pts[i + 1].y),
              c = d.ToDevice(pts[i + 2].x, pts[i + 2].y);
        DPoint p3{(double)c.x, (double)c.y};
        FlattenBezier(out, p0, {(double)a.x, (double)a.y}, {(double)b.x, (double)b.y}, p3);
        p0 = p3;
    }
    return true;
}

BOOL CDC::PolyBezier(const POINT* pts, int count)
{
    Impl& d = *m_impl;
    // A single point is a start without a curve: success, nothing drawn.
    if (count == 1 && pts) return TRUE;
    std::vector<DPoint> out;
    // The first point is the start, so the total must be one more than a multiple of 3; 7 points
    // make two curves.
    if (!pts || count < 1 || !BezierPoints(d, pts[0], pts + 1, count - 1, out)) return FALSE;
    Geometry g;
    SubPath s;
    s.pts = out;
    g.outline.push_back(s);
    return d.Render(g, false, true);
}

BOOL CDC::PolyBezierTo(const POINT* pts, int count)
{
    Impl& d = *m_impl;
    std::vector<DPoint> out;
    if (!BezierPoints(d, d.st.curPos, pts, count, out)) return FALSE;
    // Updated only after the points were built, since the curve starts from the old position.
    d.st.curPos = pts[count - 1];
    Geometry g;
    SubPath s;
    s.pts = out;
    g.outline.push_back(s);
    return d.Render(g, false, true);
}

// ---- paths ----

BOOL CDC::BeginPath()
{
    Impl& d = *m_impl;
    if (d.kind == Kind::None) return FALSE;
    d.path.clear();
    // From here until EndPath or AbortPath, Render records outlines instead of drawing them. An
    // earlier path is discarded.
    d.pathOpen = true;
    d.pathDone = false;
    POINT p = d.ToDevice(d.st.curPos.x, d.st.curPos.y);
    // Seeds the path with the current position, so a LineTo without a MoveTo before it extends
    // this subpath.
    d.path.push_back(Sub({{(double)p.x, (double)p.y}}, false));
    return TRUE;
}

BOOL CDC::EndPath()
{
    Impl& d = *m_impl;
    if (!d.pathOpen) return FALSE;
    d.pathOpen = false;
    d.pathDone = true;
    // Removes subpaths that consist of a bare move and have no line in them.
    d.path.erase(std::remove_if(d.path.begin(), d.path.end(),
                                [](const SubPath& s) { return s.pts.size() < 2; }),
                 d.path.end());
    return TRUE;
}

BOOL CDC::AbortPath()
{
    Impl& d = *m_impl;
    d.pathOpen = d.pathDone = false;
    d.path.clear();
    return TRUE;
}

BOOL CDC::CloseFigure()
{
    Impl& d = *m_impl;
    if (!d.pathOpen || d.path.empty()) return FALSE;
    // Marks the last subpath closed without moving the current position. A line drawn next starts
    // a subpath of its own.
    d.path.back().closed = true;
    return TRUE;
}

// Draws the finished path and uses it up, so a second call needs a new bracket. The points are
// already in device coordinates, while pen, brush and fill mode are those in force now.
static BOOL UsePath(CDC::Impl& d, bool fill, bool stroke)
{
    if (!d.pathDone) return d.Fail("no closed path bracket"), FALSE;
    Geometry g;
    g.outline = d.path;
    g.winding = d.st.polyFillMode == WINDING;
    if (fill)
    {
        for (SubPath& s : g.outline)
        {
            g.fill.push_back(s.pts);
            // Filling closes open figures, so StrokeAndFillPath also strokes their closing edges,
            // whereas StrokePath leaves them open.
            s.closed = true;
        }
    }
    // The geometry holds a copy, so the path can be cleared before rendering.
    d.path.clear();
    d.pathDone = false;
    return d.Render(g, fill, stroke);
}

BOOL CDC::StrokePath()
{
    return UsePath(*m_impl, false, true);
}
BOOL CDC::FillPath()
{
    return UsePath(*m_impl, true, false);
}
BOOL CDC::StrokeAndFillPath()
{
    return UsePath(*m_impl, true, true);
}

// Turns the finished path into a region under the current fill mode and combines it with the clip
// as mode says. The path is used up, whatever SelectClipRgn returns.
BOOL CDC::SelectClipPath(int mode)
{
    Impl& d = *m_impl;
    if (!d.pathDone) return FALSE;
    std::vector<std::vector<DPoint>> polys;
    for (const SubPath& s : d.path)
        polys.push_back(s.pts);
    Region r = Region::FromPolygons(polys, d.st.polyFillMode == WINDING);
    d.path.clear();
    d.pathDone = false;
    auto data = std::make_shared<RegionData>();
    data->rgn = r;
    CRgn rgn;
    rgn.m_hObject = AddObject(data);
    int res = SelectClipRgn(&rgn, mode);
    return res != ERROR;
}

// ---- fills ----

static std::shared_ptr<BrushData> BrushOf(HGDIOBJ h)
{
    return Lookup<BrushData>(h, OBJ_BRUSH);
}

// Fills a region in device coordinates; the public region and rectangle fills come here. A null
// brush or an empty region counts as success. Image surfaces accept any raster operation, vector
// surfaces only plain copying.
static BOOL FillDeviceRegion(CDC::Impl& d, const Region& rgn, const BrushData& brush, int rop)
{
    if (!d.CanDraw()) return FALSE;
    if (brush.style == BS_NULL || rgn.IsEmpty()) return TRUE;
    if (d.kind == Kind::Image)
    {
        d.FillRegionRaster(rgn, brush, rop);
        return TRUE;
    }
    if (rop != R2_COPYPEN) return d.Fail("vector surfaces draw with R2_COPYPEN only"), FALSE;
    cairo_t* c = d.cr;
    cairo_save(c);
    d.ApplyClipToCairo(c);
    cairo_new_path(c);
    // The rectangles go into one path with a single fill, so a pattern brush runs through them
    // without a break.
    for (const RECT& r : rgn.Rects())
        cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
    d.SetCairoBrush(c, brush);
    cairo_fill(c);
    cairo_restore(c);
    return TRUE;
}

// Uses the brush passed in and plain copying; the selected brush and the raster mode have no
// influence.
BOOL CDC::FillRect(const RECT* rc, HBRUSH brush)
{
    auto b = BrushOf(brush);
    if (!rc || !b) return FALSE;
    Impl& d = *m_impl;
    return FillDeviceRegion(d, Region(d.RectToDevice(rc->left, rc->top, rc->right, rc->bottom)), *b,
                            R2_COPYPEN);
}

void CDC::FillRect(const RECT* rc, CBrush* brush)
{
    if (brush) FillRect(rc, (HBRUSH)brush->m_hObject);
}

void CDC::FrameRect(const RECT* rc, CBrush* brush)
{
    auto b = brush ? BrushOf(brush->m_hObject) : nullptr;
    if (!rc || !b) return;
    Impl& d = *m_impl;
    CRect outer = d.RectToDevice(rc->left, rc->top, rc->right, rc->bottom);
    if (outer.IsRectEmpty()) return;
    // The frame is one logical unit thick, measured separately for each axis, and at least one
    // pixel however small the scale.
    int bx = std::max(1, d.LengthToDevice(1)), by = std::max(1, std::abs(d.HeightToDevice(1)));
    CRect inner(outer.left + bx, outer.top + by, outer.right - bx, outer.bottom - by);
    Region r = Region::Combine(Region(outer), Region(inner), Region::Op::Diff);
    FillDeviceRegion(d, r, *b, R2_COPYPEN);
}

void CDC::InvertRect(const RECT* rc)
{
    if (rc) PatBlt(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

void CDC::FillSolidRect(const RECT* rc, COLORREF c)
{
    if (!rc) return;
    // Done the way the class library did it: the background colour stays set.
    SetBkColor(c);
    ExtTextOut(0, 0, ETO_OPAQUE, rc, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, c);
}

void CDC::Draw3dRect(const RECT* rc, COLORREF topLeft, COLORREF bottomRight)
{
    if (rc)
        Draw3dRect(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, topLeft,
                   bottomRight);
}

// The top and left strips stop one unit short, so the top right and bottom left corners belong to
// the other colour. Each strip sets the background colour, which is bottomRight afterwards.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A size of -1 counts back from the far edge: with x = 10 and cx = 20 the strip reaches from
    // 30 to 29, the last column inside the rectangle.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

void CDC::DrawFocusRect(const RECT* rc)
{
    Impl& d = *m_impl;
    if (!rc) return;
    if (d.kind != Kind::Image)
    {
        d.Fail("focus rectangles are inverted pixels: image surfaces only");
        return;
    }
    CRect r = d.RectToDevice(rc->left, rc->top, rc->right, rc->bottom);
    if (r.IsRectEmpty()) return;
    const Region& clip = d.EffectiveClip();
    d.BeginPixels();
    auto inv = [&](int x, int y)
    {
        // Inverts every second pixel in a checkerboard fixed to device coordinates. Drawing the
        // same rectangle again inverts the same pixels and restores the picture.
        if (((x + y) & 1) == 0 && clip.Contains(x, y))
        {
            uint32_t* p = d.Row(y) + x;
            *p = Rop2(R2_NOT, 0, *p);
        }
    };
    for (int x = r.left; x < r.right; ++x)
    {
        inv(x, r.top);
        // In a rectangle one pixel high both edges are the same row; inverting it twice would
        // erase the dots.
        if (r.bottom - 1 > r.top) inv(x, r.bottom - 1);
    }
    // Leaves out the corners, which the horizontal edges have already inverted.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
    {
        inv(r.left, y);
        if (r.right - 1 > r.left) inv(r.right - 1, y);
    }
    d.EndPixels();
}

BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush)
{
    auto r = rgn ? Lookup<RegionData>(rgn->m_hObject, OBJ_REGION) : nullptr;
    auto b = brush ? BrushOf(brush->m_hObject) : nullptr;
    if (!r || !b) return FALSE;
    return FillDeviceRegion(*m_impl, r->rgn, *b, R2_COPYPEN);
}

// Unlike FillRgn, this uses the selected brush and the current raster mode.
BOOL CDC::PaintRgn(CRgn* rgn)
{
    auto r = rgn ? Lookup<RegionData>(rgn->m_hObject, OBJ_REGION) : nullptr;
    if (!r) return FALSE;
    return FillDeviceRegion(*m_impl, r->rgn, *m_impl->st.brush, m_impl->st.rop2);
}

BOOL CDC::FrameRgn(CRgn* rgn, CBrush* brush, int w, int h)
{
    auto r = rgn ? Lookup<RegionData>(rgn->m_hObject, OBJ_REGION) : nullptr;
    auto b = brush ? BrushOf(brush->m_hObject) : nullptr;
    if (!r || !b || w < 0 || h < 0) return FALSE;
    // The frame is the region less the region shrunk by w and h: pixels within
    // w (h) of a vertical (horizontal) edge of the region.
    Region inner = r->rgn;
    // Shifts by -w, 0 and w; a pixel survives only if it lies in all the shifted copies. The max
    // keeps the loop moving when w or h is 0, where a single pass with no shift is made. With both
    // 0 the frame is empty.
    for (int dx = -w; dx <= w; dx += std::max(1, w))
        for (int dy = -h; dy <= h; dy += std::max(1, h))
        {
            Region moved = r->rgn;
            moved.Offset(dx, dy);
            inner = Region::Combine(inner, moved, Region::Op::And);
        }
    return FillDeviceRegion(*m_impl, Region::Combine(r->rgn, inner, Region::Op::Diff), *b,
                            R2_COPYPEN);
}

BOOL CDC::InvertRgn(CRgn* rgn)
{
    auto r = rgn ? Lookup<RegionData>(rgn->m_hObject, OBJ_REGION) : nullptr;
    if (!r) return FALSE;
    BrushData black;
    black.color = 0;
    // R2_NOT depends on the destination alone, so the brush merely marks which pixels to invert.
    return FillDeviceRegion(*m_impl, r->rgn, black, R2_NOT);
}

BOOL CDC::PatBlt(int x, int y, int w, int h, DWORD rop)
{
    Impl& d = *m_impl;
    if (!d.CanDraw()) return FALSE;
    CRect r = d.RectToDevice(x, y, x + w, y + h);
    if (r.IsRectEmpty()) return TRUE;
    if (d.kind == Kind::Vector)
    {
        BrushData solid;
        if (rop == BLACKNESS || rop == WHITENESS)
            solid.color = rop == BLACKNESS ? 0 : 0xFFFFFF;
        else if (rop == PATCOPY)
            return FillDeviceRegion(d, Region(r), *d.st.brush, R2_COPYPEN);
        else
            return d.Fail("vector surfaces copy only"), FALSE;
        return FillDeviceRegion(d, Region(r), solid, R2_COPYPEN);
    }
    const Region& clip = d.EffectiveClip();
    Region area = Region::Combine(clip, Region(r), Region::Op::And);
    BrushSampler s;
    s.Init(d.st.brush.get(), d.st);
    // In a ternary raster code the high and low halves of the operation byte give the results with
    // the pattern bit set and clear. Equal halves mean the pattern doesn't matter: DSTINVERT is
    // 0x55 and needs no brush, PATCOPY is 0xF0 and does.
    bool usesPattern = (((rop >> 16) & 0xFF) >> 4) != (((rop >> 16) & 0xFF) & 0x0F);
    if (usesPattern && !d.BrushVisible()) return TRUE;
    d.BeginPixels();
    for (const Band& b : area.Bands())
        for (int yy = b.top; yy < b.bottom; ++yy)
        {
            uint32_t* row = d.Row(yy);
            for (const Span& sp : b.spans)
                for (int xx = sp.x0; xx < sp.x1; ++xx)
                {
                    uint32_t p = 0;
                    // Transparent hatch gaps leave the destination pixel as it is.
                    if (usesPattern && !s.At(xx, yy, p)) continue;
                    // The source operand is 0 because a pattern fill has no source bitmap.
                    uint32_t v = Rop3(rop, p, 0, row[xx]);
                    if (d.mono) v = ToPixel(ToMono(FromPixel(v)));
                    row[xx] = v;
                }
        }
    d.EndPixels();
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF c)
{
    Impl& d = *m_impl;
    if (!d.CanDraw()) return CLR_INVALID;
    POINT p = d.ToDevice(x, y);
    if (!d.EffectiveClip().Contains(p.x, p.y)) return CLR_INVALID;
    // The colour stored is also the one returned, so on a monochrome surface the caller may get
    // back a different colour than it passed in.
    COLORREF v = d.mono ? ToMono(c) : (c & 0xFFFFFF);
    if (d.kind == Kind::Vector)
    {
        cairo_save(d.cr);
        cairo_rectangle(d.cr, p.x, p.y, 1, 1);
        SetSourceColor(d.cr, v);
        cairo_fill(d.cr);
        cairo_restore(d.cr);
        return v;
    }
    d.BeginPixels();
    d.Row(p.y)[p.x] = ToPixel(v);
    d.EndPixels();
    return v;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    Impl& d = *m_impl;
    if (d.kind != Kind::Image) return CLR_INVALID;
    POINT p = d.ToDevice(x, y);
    if (!d.EffectiveClip().Contains(p.x, p.y)) return CLR_INVALID;
    // Cairo may still hold drawing back; the flush brings the pixel memory up to date before it is
    // read directly.
    cairo_surface_flush(d.surface);
    return FromPixel(d.Row(p.y)[p.x]);
}

// Finds the whole connected area first and paints it afterwards with the selected brush. Painting
// while searching would change the pixels that the match test reads.
BOOL CDC::ExtFloodFill(int x, int y, COLORREF c, UINT type)
{
    Impl& d = *m_impl;
    if (d.kind != Kind::Image) return d.Fail("flood fill needs an image surface"), FALSE;
    POINT p = d.ToDevice(x, y);
    const Region& clip = d.EffectiveClip();
    if (!clip.Contains(p.x, p.y) || !d.BrushVisible()) return FALSE;
    d.BeginPixels();
    uint32_t key = c & 0xFFFFFF;
    auto match = [&](int px, int py)
    {
        uint32_t v = FromPixel(d.Row(py)[px]);
        // FLOODFILLSURFACE spreads over pixels of colour c; otherwise the fill spreads over any
        // other colour and stops at c.
        return type == FLOODFILLSURFACE ? v == key : v != key;
    };
    if (!match(p.x, p.y)) return FALSE;
    CRect box = clip.Bounds();
    int w = box.Width();
    std::vector<uint8_t> seen((size_t)w * box.Height(), 0);
    auto idx = [&](int px, int py) { return (size_t)(py - box.top) * w + (px - box.left); };
    std::vector<POINT> stack{p};
    std::vector<std::pair<int, std::vector<Span>>> rows;
    Region filled;
    std::vector<std::vector<Span>> byRow(box.Height());
    while (!stack.empty())
    {
        POINT s = stack.back();
        stack.pop_back();
        // A pixel can be pushed more than once before it is handled; later copies are dropped
        // here.
        if (seen[idx(s.x, s.y)] || !match(s.x, s.y)) continue;
        int x0 = s.x, x1 = s.x;
        // Widens the seed to the full run of matching pixels in its row, staying inside the clip,
        // so a row segment is handled in one go.
        while (x0 - 1 >= box.left && !seen[idx(x0 - 1, s.y)] && clip.Contains(x0 - 1, s.y) &&
               match(x0 - 1, s.y))
            --x0;
        while (x1 + 1 < box.right && !seen[idx(x1 + 1, s.y)] && clip.Contains(x1 + 1, s.y) &&
               match(x1 + 1, s.y))
            ++x1;
        for (int xx = x0; xx <= x1; ++xx)
            seen[idx(xx, s.y)] = 1;
        byRow[s.y - box.top].push_back({x0, x1 + 1});
        // Only the pixels straight above and below the run are tried, so areas that touch just at
        // a corner are not connected.
        for (int ny : {s.y - 1, s.y + 1})
        {
            if (ny < box.top || ny >= box.bottom) continue;
            for (int xx = x0; xx <= x1; ++xx)
                if (!seen[idx(xx, ny)] && clip.Contains(xx, ny) && match(xx, ny))
                    stack.push_back({xx, ny});
        }
    }
    for (int r = 0; r < box.Height(); ++r)
    {
        auto& spans = byRow[r];
        if (spans.empty()) continue;
        // Runs of a row are found in no fixed order, so they are sorted from left to right and
        // touching ones joined before the row goes into the region.
        std::sort(spans.begin(), spans.end(),
                  [](const Span& a, const Span& b) { return a.x0 < b.x0; });
        std::vector<Span> merged;
        for (const Span& s : spans)
        {
            if (!merged.empty() && merged.back().x1 >= s.x0)
                merged.back().x1 = std::max(merged.back().x1, s.x1);
            else
                merged.push_back(s);
        }
        filled.AppendRow(box.top + r, std::move(merged));
    }
    d.FillRegionRaster(filled, *d.st.brush, R2_COPYPEN);
    return TRUE;
}
