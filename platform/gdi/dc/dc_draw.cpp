// Device context: lines, shapes, paths, fills and pixels. Shapes become device
// geometry (an outline through pixel centres for the pen, polygons for the
// brush), which the render calls of dc_raster.cpp draw: pixel-exact on image
// surfaces, through Cairo paths on vector surfaces.
#include "platform/gdi/dc/dc_raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace gdi;

namespace gdi
{

namespace
{

// The cosines and sines of the angles of one flattened arc. Shapes of the
// same size and sweep share them, so each is computed once: the values are
// the very ones the angles give, whichever shape asks first.
struct ArcTable
{
    double a0 = 0, sweep = 0;
    // A fresh entry has 0 steps, and AppendArc asks for at least 2, so an unused entry can't be
    // mistaken for a match.
    int steps = 0;
    std::vector<double> cs; // cos, sin of angle i, for i = 0..steps
};

// Arcs of at most this many steps are kept (4 KB each at most).
constexpr int kKeptArcSteps = 256;

// Returns a reference into the table of the calling thread. It holds only until a later call
// replaces that entry, so read the values before asking for another arc.
const std::vector<double>& ArcAngles(double a0, double sweep, int steps)
{
    // A table per thread of 256 sets of two arcs, found by a hash of the arc;
    // a new arc replaces the one of its set used less recently.
    static thread_local ArcTable tables[256][2];
    // Index, per set, of the entry to be replaced next. A hit on entry w stores 1 - w, and a miss
    // fills the entry named here and then flips the index.
    static thread_local uint8_t older[256];
    uint64_t ba, bs;
    // Angles are hashed and compared by their bits, not by value, so a match means exactly the
    // same inputs and therefore the same cosines and sines.
    std::memcpy(&ba, &a0, 8);
    std::memcpy(&bs, &sweep, 8);
    uint64_t h = (ba * 0x9E3779B97F4A7C15ull) ^ (bs * 0xC2B2AE3D27D4EB4Full) ^ (uint64_t)steps;
    size_t set = (h ^ (h >> 29) ^ (h >> 47)) & 255;
    auto same = [&](const ArcTable& t)
    {
        uint64_t ta, ts;
        std::memcpy(&ta, &t.a0, 8);
        std::memcpy(&ts, &t.sweep, 8);
        return t.steps == steps && ta == ba && ts == bs;
    };
    for (int w = 0; w < 2; ++w)
        if (same(tables[set][w]))
        {
            older[set] = (uint8_t)(1 - w);
            return tables[set][w].cs;
        }
    ArcTable& t = tables[set][older[set]];
    older[set] = (uint8_t)(1 - older[set]);
    {
        t.a0 = a0, t.sweep = sweep, t.steps = steps;
        // Both ends of the arc are stored, hence steps + 1 pairs: 256 steps take 514 doubles.
        t.cs.resize(2 * ((size_t)steps + 1));
        for (int i = 0; i <= steps; ++i)
        {
            // Keep this expression the same as the one in AppendArc, or arcs on either side of the
            // kept size would be sampled differently.
            double a = a0 + sweep * i / steps;
            t.cs[2 * (size_t)i] = std::cos(a);
            t.cs[2 * (size_t)i + 1] = std::sin(a);
        }
    }
    return t.cs;
}

} // namespace

// Appends steps + 1 points, both ends included, after whatever out already holds. Angles are in
// radians, and a negative sweep runs the other way round.
void AppendArc(std::vector<DPoint>& out, double cx, double cy, double rx, double ry, double a0,
               double sweep)
{
    double r = std::max(std::fabs(rx), std::fabs(ry));
    // One step covers about 1.5 pixels of the arc, measured with the larger radius. A full circle
    // of radius 10 has a length of 62.8, which gives 42 steps. Radii below 1 count as 1, and the
    // clamp keeps even a tiny arc at two steps.
    int steps = (int)std::ceil(std::fabs(sweep) * std::max(r, 1.0) / 1.5);
    steps = std::clamp(steps, 2, 4096);
    // Long arcs are computed directly and never enter the table. For full circles the border lies
    // between radius 61 (256 steps) and radius 62 (260 steps).
    if (steps > kKeptArcSteps)
    {
        for (int i = 0; i <= steps; ++i)
        {
            double a = a0 + sweep * i / steps;
            // Device y grows downwards, so the sine is subtracted: growing angles run
            // counterclockwise on the screen.
            out.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
        }
        return;
    }
    const std::vector<double>& cs = ArcAngles(a0, sweep, steps);
    // Room grows at least twofold, so that the arcs of one outline appended
    // in turn (a rounded rectangle's four) move the points only now and then.
    const size_t need = out.size() + (size_t)steps + 1;
    if (out.capacity() < need) out.reserve(std::max(need, 2 * out.capacity()));
    for (int i = 0; i <= steps; ++i)
        out.push_back({cx + rx * cs[2 * (size_t)i], cy - ry * cs[2 * (size_t)i + 1]});
}

} // namespace gdi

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

// Returns the previous position in logical units. While a path is open, the move also starts a new
// sub-path there.
CPoint CDC::MoveTo(int x, int y)
{
    Impl& d = *m_impl;
    CPoint old(d.st.curPos);
    d.st.curPos = {x, y};
    if (d.pathOpen)
    {
        // Path points are stored in device units, so a later change of the mapping doesn't move
        // what is already in the path.
        POINT p = d.ToDevice(x, y);
        d.path.push_back(Sub({{(double)p.x, (double)p.y}}, false));
    }
    return old;
}

CPoint CDC::GetCurrentPosition() const
{
    return CPoint(m_impl->st.curPos);
}

// The current position is kept in logical units and mapped at each use. It moves to the new point
// before rendering, so it has moved even when Render fails.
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
    // A count of 0 or 1 succeeds without drawing, even with a null pointer. A negative count, or
    // null with two or more points, fails.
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

// Puts the current position in front of the points and leaves the rest to Polyline, so a single
// point is enough for a line.
BOOL CDC::PolylineTo(const POINT* pts, int count)
{
    if (!pts || count <= 0) return FALSE;
    std::vector<POINT> all;
    all.push_back(m_impl->st.curPos);
    all.insert(all.end(), pts, pts + count);
    BOOL ok = Polyline(all.data(), (int)all.size());
    // Polyline neither reads nor sets the position, so it is set here, whether or not the drawing
    // succeeded.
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
        for (DWORD k = 0; k < counts[i]; ++k, ++p)
        {
            POINT q = d.ToDevice(p->x, p->y);
            s.pts.push_back({(double)q.x, (double)q.y});
        }
        // A polyline of fewer than two points is left out, but the loop has still stepped p over
        // its points, so the next one starts at the right place.
        if (s.pts.size() >= 2) g.outline.push_back(std::move(s));
    }
    return d.Render(g, false, true);
}

BOOL CDC::PolyPolygon(const POINT* pts, const INT* counts, int polyCount)
{
    if (!pts || !counts || polyCount <= 0) return FALSE;
    Impl& d = *m_impl;
    Geometry g;
    g.winding = d.st.polyFillMode == WINDING;
    const POINT* p = pts;
    for (int i = 0; i < polyCount; ++i)
    {
        // Rendering happens once, after the last polygon, so a negative count anywhere in the list
        // means that nothing is drawn.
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
            // The fill takes a copy of the points first, because the move into the outline leaves
            // s.pts without them.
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
    // An empty box is a success that draws nothing. The other box shapes treat it the same way.
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    Geometry g;
    // The right and bottom edges of the box are exclusive, so the outline runs through the last
    // pixels inside: a box from 10 to 20 gives L = 10 and R = 19.
    double L = box.left, T = box.top, R = box.right - 1, B = box.bottom - 1;
    bool pen = d.PenVisible();
    // A wide inside-frame pen is moved in by half its width, so that its outer edge stays in the
    // box. With width 5, h is 2: the centre line moves from 10 to 12 and the pen covers pixels 10
    // to 14.
    if (pen && d.st.pen->style == PS_INSIDEFRAME && d.PenDeviceWidth() > 1)
    {
        double h = (d.PenDeviceWidth() - 1) / 2.0;
        L += h, T += h, R -= h, B -= h;
    }
    g.outline.push_back(Sub({{L, T}, {R, T}, {R, B}, {L, B}}, true));
    if (d.pathOpen) return d.Render(g, false, false);
    // A cosmetic pen leaves its own pixels out of the fill. For a box from 10 to 20 the fill spans
    // 11 to 19, and columns 10 and 19 belong to the outline. This matters when the pen's raster
    // mode would mix with a brush below it.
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

// Centre and radii are measured between the outermost pixel centres: a box from 10 to 20 gives cx
// = 14.5 and rx = 4.5.
static EllipseBox MakeEllipseBox(CDC::Impl& d, const CRect& box)
{
    double L = box.left, T = box.top, R = box.right - 1, B = box.bottom - 1;
    if (d.PenVisible() && d.st.pen->style == PS_INSIDEFRAME && d.PenDeviceWidth() > 1)
    {
        double h = (d.PenDeviceWidth() - 1) / 2.0;
        L += h, T += h, R -= h, B -= h;
    }
    // A pen wider than the box would turn the radii negative, so they stop at 0. The centre is
    // unaffected, as both sides move in by the same amount.
    return {(L + R) / 2, (T + B) / 2, std::max(0.0, (R - L) / 2), std::max(0.0, (B - T) / 2)};
}

// Adds one polygon as both fill and closed outline. The points come by value, so callers that are
// done with them can move them in.
static void AddClosedShape(CDC::Impl& d, Geometry& g, std::vector<DPoint> pts)
{
    // With a pen the fill reaches the outline's pixel centres; without one it
    // stays a pixel short on the right and bottom.
    g.fill.push_back(d.PenVisible() ? Shifted(pts, 0.5) : pts);
    SubPath s;
    s.pts = std::move(pts);
    s.closed = true;
    g.outline.push_back(std::move(s));
}

BOOL CDC::Ellipse(int l, int t, int r, int b)
{
    Impl& d = *m_impl;
    CRect box;
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    EllipseBox e = MakeEllipseBox(d, box);
    std::vector<DPoint> pts;
    AppendArc(pts, e.cx, e.cy, e.rx, e.ry, 0, 2 * M_PI);
    // The full turn ends where it began. The duplicate point is dropped, since the closed flag
    // joins the last point to the first.
    pts.pop_back();
    Geometry g;
    AddClosedShape(d, g, std::move(pts));
    return d.Render(g, true, true);
}

BOOL CDC::RoundRect(int l, int t, int r, int b, int w, int h)
{
    Impl& d = *m_impl;
    CRect box;
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    EllipseBox e = MakeEllipseBox(d, box);
    // The outline box is rebuilt from the ellipse, so any inset for an inside-frame pen applies to
    // the straight sides too.
    double L = e.cx - e.rx, T = e.cy - e.ry, R = e.cx + e.rx, B = e.cy + e.ry;
    // The corner sizes w and h are full diameters, hence the halves. They are capped at the radii
    // of the whole box: in a box 100 pixels wide, w = 20 gives 10 at a scale of 1, while w = 200
    // gives 49.5 and no straight part is left.
    double rx = std::min(e.rx, d.LengthToDevice(w) / 2.0),
           ry = std::min(e.ry, std::abs(d.HeightToDevice(h)) / 2.0);
    std::vector<DPoint> pts;
    // Four quarter turns follow one another counterclockwise: top right, top left, bottom left,
    // bottom right. The straight sides are just the joins between the end of one arc and the start
    // of the next, so this order must be kept.
    AppendArc(pts, R - rx, T + ry, rx, ry, 0, M_PI / 2);
    AppendArc(pts, L + rx, T + ry, rx, ry, M_PI / 2, M_PI / 2);
    AppendArc(pts, L + rx, B - ry, rx, ry, M_PI, M_PI / 2);
    AppendArc(pts, R - rx, B - ry, rx, ry, 3 * M_PI / 2, M_PI / 2);
    Geometry g;
    AddClosedShape(d, g, std::move(pts));
    return d.Render(g, true, true);
}

// Arc is an open line and isn't filled. Chord closes the arc with a straight line, Pie by way of
// the centre.
enum class ArcKind
{
    Arc,
    Chord,
    Pie
};

// Common body of Arc, ArcTo, Chord and Pie. Given outPts, it hands over the points and draws
// nothing. An empty box returns TRUE and leaves outPts as it was, so the caller has to test
// whether points arrived.
static BOOL ArcShape(CDC& dc, CDC::Impl& d, ArcKind kind, int l, int t, int r, int b, int x1,
                     int y1, int x2, int y2, std::vector<DPoint>* outPts = nullptr)
{
    CRect box;
    if (!ShapeBox(d, l, t, r, b, box)) return TRUE;
    (void)dc;
    EllipseBox e = MakeEllipseBox(d, box);
    POINT s = d.ToDevice(x1, y1), f = d.ToDevice(x2, y2);
    // A box one pixel wide or high has a radius of 0. The tiny minimum keeps the divisions below
    // finite, while the arc itself is still built with the real radii.
    double rx = std::max(e.rx, 1e-9), ry = std::max(e.ry, 1e-9);
    // The two given points only set directions and needn't lie on the ellipse. Dividing by the
    // radii turns the ellipse into a unit circle: with centre (50, 50), radii 40 and 20 and the
    // point (90, 30), both quotients are 1 and the angle is 45 degrees.
    double a0 = std::atan2(-(s.y - e.cy) / ry, (s.x - e.cx) / rx);
    double a1 = std::atan2(-(f.y - e.cy) / ry, (f.x - e.cx) / rx);
    double sweep = a1 - a0;
    if (d.st.arcDirection == AD_COUNTERCLOCKWISE)
    {
        // Brings the sweep above 0 and up to a full turn. From 90 to 0 degrees the difference is
        // -90, which becomes 270. Equal angles give a whole ellipse, not an empty arc.
        while (sweep <= 0)
            sweep += 2 * M_PI;
    }
    else
    {
        // Clockwise sweeps are negative, down to a full turn, and equal angles again give the
        // whole ellipse.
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
    // With the centre as the last point, closing the figure draws both radii.
    if (kind == ArcKind::Pie) pts.push_back({e.cx, e.cy});
    AddClosedShape(d, g, std::move(pts));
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
    // No points means that the box was empty: nothing is drawn and the current position stays.
    if (pts.empty()) return TRUE;
    POINT cur = d.ToDevice(d.st.curPos.x, d.st.curPos.y);
    // The current position becomes the first point, which draws the joining line to the start of
    // the arc.
    pts.insert(pts.begin(), DPoint{(double)cur.x, (double)cur.y});
    Geometry g;
    SubPath sp;
    sp.pts = pts;
    g.outline.push_back(sp);
    // The new position is the real end of the arc, not the given point (x2, y2). It is rounded to
    // a pixel and mapped back, since the position is kept in logical units.
    POINT end{RoundPx(pts.back().x), RoundPx(pts.back().y)};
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

// Halves the curve until each piece is nearly flat and appends only the end of each piece. The
// caller must have put p0 into out already.
static void FlattenBezier(std::vector<DPoint>& out, DPoint p0, DPoint p1, DPoint p2, DPoint p3,
                          int depth = 0)
{
    // Sums how far both control points lie from the middle of the chord. Straight curves are split
    // too: from 0 to 30 with controls at 10 and 20 the sum is 10, each split halves it, and after
    // five it is 0.3125 and the recursion stops.
    double dd = std::fabs(p1.x - (p0.x + p3.x) / 2) + std::fabs(p1.y - (p0.y + p3.y) / 2) +
                std::fabs(p2.x - (p0.x + p3.x) / 2) + std::fabs(p2.y - (p0.y + p3.y) / 2);
    // The depth limit ends the recursion at level 13, so one curve gives at most 8192 pieces.
    if (depth > 12 || dd < 0.5)
    {
        out.push_back(p3);
        return;
    }
    DPoint a{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2}, b{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2},
        c{(p2.x + p3.x) / 2, (p2.y + p3.y) / 2};
    DPoint ab{(a.x + b.x) / 2, (a.y + b.y) / 2}, bc{(b.x + c.x) / 2, (b.y + c.y) / 2};
    DPoint m{(ab.x + bc.x) / 2, (ab.y + bc.y) / 2};
    // The first half must come before the second to keep the points in order. It also appends m,
    // the point from which the second half starts.
    FlattenBezier(out, p0, a, ab, m, depth + 1);
    FlattenBezier(out, m, bc, c, p3, depth + 1);
}

static bool BezierPoints(CDC::Impl& d, POINT start, const POINT* pts, int count,
                         std::vector<DPoint>& out)
{
    // Each curve takes three points, two controls and an end, so other counts fail before anything
    // is appended.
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
        // The end of one curve is the start of the next, and it is already in out.
        p0 = p3;
    }
    return true;
}

BOOL CDC::PolyBezier(const POINT* pts, int count)
{
    Impl& d = *m_impl;
    if (count == 1 && pts) return TRUE;
    std::vector<DPoint> out;
    // The first point is the start and the rest come in threes, so 4, 7 or 10 points are valid.
    // The earlier tests come first so that pts[0] is read only when there is one.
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
    // The old position is the start of the first curve, so it is replaced only after the points
    // are built. A bad count leaves it unchanged.
    if (!BezierPoints(d, d.st.curPos, pts, count, out)) return FALSE;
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
    // An earlier path is discarded here, finished or not.
    d.path.clear();
    d.pathOpen = true;
    d.pathDone = false;
    POINT p = d.ToDevice(d.st.curPos.x, d.st.curPos.y);
    // The path starts with a sub-path at the current position. If it never gets a second point,
    // EndPath removes it.
    d.path.push_back(Sub({{(double)p.x, (double)p.y}}, false));
    return TRUE;
}

BOOL CDC::EndPath()
{
    Impl& d = *m_impl;
    if (!d.pathOpen) return FALSE;
    d.pathOpen = false;
    d.pathDone = true;
    // Lone points left by BeginPath and MoveTo draw nothing and are dropped. The path may end up
    // empty, and that still counts as finished.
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
    // Only the latest sub-path is closed; earlier ones keep their state.
    d.path.back().closed = true;
    return TRUE;
}

// Draws the finished path and uses it up: a second call needs a new bracket.
static BOOL UsePath(CDC::Impl& d, bool fill, bool stroke)
{
    if (!d.pathDone) return d.Fail("no closed path bracket"), FALSE;
    Geometry g;
    g.outline = d.path;
    g.winding = d.st.polyFillMode == WINDING;
    if (fill)
    {
        // Filling closes every sub-path, so with a stroke as well the closing edges are drawn too.
        // A stroke alone leaves open figures open.
        for (SubPath& s : g.outline)
        {
            g.fill.push_back(s.pts);
            s.closed = true;
        }
    }
    // The geometry holds its own copy, so the path can be cleared first. It is gone even if Render
    // then fails.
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

BOOL CDC::SelectClipPath(int mode)
{
    Impl& d = *m_impl;
    if (!d.pathDone) return FALSE;
    std::vector<std::vector<DPoint>> polys;
    // Sub-paths become polygons whether or not they were closed, and the fill mode decides how
    // overlaps count.
    for (const SubPath& s : d.path)
        polys.push_back(s.pts);
    Region r = Region::FromPolygons(polys, d.st.polyFillMode == WINDING);
    // The path is used up here, even if selecting the clip fails afterwards.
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

// Common end of the region fills, with the region in device units. A null brush or an empty region
// succeeds without painting, but only if the context can draw at all.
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
    cairo_t* c = d.cr.get();
    cairo_save(c);
    d.ApplyClipToCairo(c);
    // Cairo doesn't save the current path with the rest of its state, so leftovers must be cleared
    // or they would be filled as well.
    cairo_new_path(c);
    for (const RECT& r : rgn.Rects())
        cairo_rectangle(c, r.left, r.top, r.right - r.left, r.bottom - r.top);
    d.SetCairoBrush(c, brush);
    cairo_fill(c);
    cairo_restore(c);
    return TRUE;
}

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
    // The frame is one logical unit thick but at least one pixel, so it doesn't vanish when the
    // mapping scales down. Heights keep their sign under the mapping, hence the absolute value.
    int bx = std::max(1, d.LengthToDevice(1)), by = std::max(1, std::abs(d.HeightToDevice(1)));
    CRect inner(outer.left + bx, outer.top + by, outer.right - bx, outer.bottom - by);
    Region r = Region::Combine(Region(outer), Region(inner), Region::Op::Diff);
    FillDeviceRegion(d, r, *b, R2_COPYPEN);
}

void CDC::InvertRect(const RECT* rc)
{
    // DSTINVERT isn't among the codes PatBlt accepts on a vector surface, so inverting works on
    // images only.
    if (rc) PatBlt(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

void CDC::FillSolidRect(const RECT* rc, COLORREF c)
{
    if (!rc) return;
    // Done the way the class library did it: the background colour stays set.
    SetBkColor(c);
    // An opaque text call without text paints the rectangle in the background colour, which is why
    // that colour has to be set first.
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

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The top and left strips stop one short, leaving the top right and bottom left corners to the
    // second colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // A width of -1 runs back from the edge: with x = 10 and cx = 20 the strip lies between 30 and
    // 29, the last column inside the box.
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
        // Every other pixel is inverted, chosen by its device position, so drawing the same
        // rectangle again restores the picture. The clip test also keeps the row access within the
        // surface.
        if (((x + y) & 1) == 0 && clip.Contains(x, y))
        {
            uint32_t* p = d.Row(y) + x;
            *p = Rop2(R2_NOT, 0, *p);
        }
    };
    for (int x = r.left; x < r.right; ++x)
    {
        inv(x, r.top);
        // Each pixel may be inverted only once, or it would change back. In a rectangle one pixel
        // high, top and bottom are the same row, so the second call is skipped.
        if (r.bottom - 1 > r.top) inv(x, r.bottom - 1);
    }
    // The corners were done with the rows above, so the columns leave them out.
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
    {
        inv(r.left, y);
        if (r.right - 1 > r.left) inv(r.right - 1, y);
    }
    d.EndPixels();
}

// The region is used in device units as it is; unlike in FillRect, no mapping is applied.
BOOL CDC::FillRgn(CRgn* rgn, CBrush* brush)
{
    auto r = rgn ? Lookup<RegionData>(rgn->m_hObject, OBJ_REGION) : nullptr;
    auto b = brush ? BrushOf(brush->m_hObject) : nullptr;
    if (!r || !b) return FALSE;
    return FillDeviceRegion(*m_impl, r->rgn, *b, R2_COPYPEN);
}

BOOL CDC::PaintRgn(CRgn* rgn)
{
    auto r = rgn ? Lookup<RegionData>(rgn->m_hObject, OBJ_REGION) : nullptr;
    if (!r) return FALSE;
    // Unlike FillRgn, this uses the selected brush and the current raster mode, so on a vector
    // surface modes other than R2_COPYPEN fail.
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
    // The offsets are -w, 0 and w; the step of at least 1 ends the loop when w is 0. For columns 0
    // to 9 and w = 2, the shifted copies have columns 2 to 7 in common, so the frame is 0, 1, 8
    // and 9.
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
    // R2_NOT depends only on the pixel already there, so the brush colour has no effect on the
    // result.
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
        // Only codes that ignore the existing picture can be expressed here: plain black, plain
        // white or the current brush.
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
    // The upper four bits of the code's index hold the results where the pattern bit is 1, the
    // lower four those where it is 0. Equal halves mean the pattern doesn't matter: DSTINVERT has
    // 55 (hex) and needs no brush, PATCOPY has F0 and does.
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
                    // Where the brush gives no colour, the pixel keeps its old value.
                    if (usesPattern && !s.At(xx, yy, p)) continue;
                    uint32_t v = Rop3(rop, p, 0, row[xx]);
                    // The result is reduced to the colours of a monochrome surface after the
                    // raster operation, so that no other value is stored.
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
    // The effective clip includes the surface bounds, so this test also keeps the pixel access
    // below inside the image.
    if (!d.EffectiveClip().Contains(p.x, p.y)) return CLR_INVALID;
    // The caller gets back the colour really set, which on a monochrome surface can differ from
    // the one asked for.
    COLORREF v = d.mono ? ToMono(c) : (c & 0xFFFFFF);
    if (d.kind == Kind::Vector)
    {
        cairo_save(d.cr.get());
        cairo_rectangle(d.cr.get(), p.x, p.y, 1, 1);
        SetSourceColor(d.cr.get(), v);
        cairo_fill(d.cr.get());
        cairo_restore(d.cr.get());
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
    // Cairo may still hold back drawing, so it is flushed before the pixel memory is read.
    cairo_surface_flush(d.surface.get());
    return FromPixel(d.Row(p.y)[p.x]);
}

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
        // FLOODFILLSURFACE spreads over pixels of the colour c; otherwise the fill spreads until
        // it meets c as a border.
        return type == FLOODFILLSURFACE ? v == key : v != key;
    };
    if (!match(p.x, p.y)) return FALSE;
    CRect box = clip.Bounds();
    int w = box.Width();
    // One mark per pixel of the clip's bounding box, so time and memory follow the size of the
    // clip.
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
        // A pixel can be pushed more than once before its turn comes, so it is checked again here.
        if (seen[idx(s.x, s.y)] || !match(s.x, s.y)) continue;
        int x0 = s.x, x1 = s.x;
        while (x0 - 1 >= box.left && !seen[idx(x0 - 1, s.y)] && clip.Contains(x0 - 1, s.y) &&
               match(x0 - 1, s.y))
            --x0;
        while (x1 + 1 < box.right && !seen[idx(x1 + 1, s.y)] && clip.Contains(x1 + 1, s.y) &&
               match(x1 + 1, s.y))
            ++x1;
        for (int xx = x0; xx <= x1; ++xx)
            seen[idx(xx, s.y)] = 1;
        // Spans exclude their right end: a run over pixels 5 to 8 is stored as 5 to 9.
        byRow[s.y - box.top].push_back({x0, x1 + 1});
        // Only the rows directly above and below are searched, so the fill doesn't pass through
        // diagonal gaps.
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
        // Runs of a row are found in whatever order the search reaches them, so they are sorted
        // and joined before the row goes into the region.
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
    // Painting waits until the search is over, because the matching reads the old colours and
    // painted pixels could change its result.
    d.FillRegionRaster(filled, *d.st.brush, R2_COPYPEN);
    return TRUE;
}
