/*
 * Builds and queries a vector path held in two parallel arrays, one point and one type byte per
 * index. Segments that extend a figure go through ContinueFigure, where m_bNewFigure decides
 * between a start point and a joining line; closed shapes write their own start point and finish
 * in CloseFigure. Arcs and ellipses are turned into cubic segments by ArcBeziers. Flatten converts
 * the stored segments to polygons, and GetBounds measures those. Operations that return a Status
 * also record it through SetStatus.
 */
#include "platform/gdi/gdiplus/gdiplus_path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Gdiplus
{
// A point at parameter t lies at (rx cos t, ry sin t), so its geometric angle th satisfies tan th
// = ry sin t / (rx cos t), which atan2 solves for t in the right quadrant. With rx = 2, ry = 1 and
// 45 degrees, t is atan2(2, 1) scaled equally, about 63.4 degrees.
double EllipseParamAngle(double rx, double ry, double degrees)
{
    double th = degrees * M_PI / 180.0;
    double t = std::atan2(rx * std::sin(th), ry * std::cos(th));
    // keep whole turns of the geometric angle
    double turns = std::round((th - std::atan2(std::sin(th), std::cos(th))) / (2 * M_PI));
    // atan2 folds its result into one turn, so the lost turns are added back. On a circle, 190
    // degrees folds to -170 and turns = 1 restores 190; without this an arc from 170 to 190 would
    // sweep backwards.
    return t + turns * 2 * M_PI;
}

Status GraphicsPath::Reset()
{
    m_pts.clear();
    m_types.clear();
    m_bNewFigure = true;
    m_fillMode = FillModeAlternate;
    return SetStatus(Ok);
}

Status GraphicsPath::SetFillMode(FillMode mode)
{
    // A rejected mode leaves the current one in place.
    if (mode != FillModeAlternate && mode != FillModeWinding) return SetStatus(InvalidParameter);
    m_fillMode = mode;
    return SetStatus(Ok);
}

Status GraphicsPath::StartFigure()
{
    // The previous figure gets no close flag, so it stays open; the next segment begins with a
    // start point.
    m_bNewFigure = true;
    return SetStatus(Ok);
}

Status GraphicsPath::CloseFigure()
{
    // Only an open figure is flagged, so a second call, or one after StartFigure, changes no type
    // byte.
    if (!m_types.empty() && !m_bNewFigure) m_types.back() |= PathPointTypeCloseSubpath;
    m_bNewFigure = true;
    return SetStatus(Ok);
}

// A figure ends at the last point or just before a start point. For types 0, 1, 1, 0, 1 the flag
// lands on indexes 2 and 4.
Status GraphicsPath::CloseAllFigures()
{
    for (size_t i = 0; i < m_types.size(); ++i)
        if (i + 1 == m_types.size() ||
            (m_types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart)
            m_types[i] |= PathPointTypeCloseSubpath;
    m_bNewFigure = true;
    return SetStatus(Ok);
}

// Pushes to both arrays together, since readers use one index for the point and its type.
void GraphicsPath::AddPoint(REAL x, REAL y, BYTE type)
{
    m_pts.emplace_back(x, y);
    m_types.push_back(type);
}

// The comparison with the last point is exact, so a start that differs by a rounding error still
// adds a tiny joining line.
void GraphicsPath::ContinueFigure(REAL x, REAL y)
{
    if (m_bNewFigure || m_pts.empty())
    {
        AddPoint(x, y, PathPointTypeStart);
        m_bNewFigure = false;
    }
    else if (m_pts.back().X != x || m_pts.back().Y != y)
        AddPoint(x, y, PathPointTypeLine);
}

Status GraphicsPath::AddLine(REAL x1, REAL y1, REAL x2, REAL y2)
{
    ContinueFigure(x1, y1);
    // Added even when it equals the start, so a zero-length line still has a segment.
    AddPoint(x2, y2, PathPointTypeLine);
    return SetStatus(Ok);
}

Status GraphicsPath::AddLines(const PointF* pts, INT count)
{
    if (!pts || count <= 0) return SetStatus(InvalidParameter);
    // With count 1 this is the only point offered, and it may be skipped as a duplicate of the
    // last one.
    ContinueFigure(pts[0].X, pts[0].Y);
    for (INT i = 1; i < count; ++i)
        AddPoint(pts[i].X, pts[i].Y, PathPointTypeLine);
    return SetStatus(Ok);
}

Status GraphicsPath::AddLines(const Point* pts, INT count)
{
    if (!pts || count <= 0) return SetStatus(InvalidParameter);
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back((REAL)pts[i].X, (REAL)pts[i].Y);
    return AddLines(f.data(), count);
}

void GraphicsPath::ArcBeziers(double cx, double cy, double rx, double ry, double t0, double t1,
                              bool continueFigure)
{
    double delta = t1 - t0;
    // One segment covers at most a quarter turn. The small slack keeps rounding from adding a
    // segment at exact quarters: a full turn gives 4, while 100 degrees gives 2 of 50 each.
    int n = std::max(1, (int)std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9));
    double d = delta / n;
    // Control handle length relative to the radius, about 0.5523 for a quarter turn. It takes the
    // sign of d, so negative sweeps place their handles the other way.
    double k = 4.0 / 3.0 * std::tan(d / 4);
    double a = t0;
    double x0 = cx + rx * std::cos(a), y0 = cy + ry * std::sin(a);
    if (continueFigure)
        ContinueFigure((REAL)x0, (REAL)y0);
    else
    {
        // Starts a figure even if another is open, which then simply ends unclosed.
        AddPoint((REAL)x0, (REAL)y0, PathPointTypeStart);
        m_bNewFigure = false;
    }
    for (int i = 0; i < n; ++i)
    {
        // The last segment ends at t1 itself, so repeated addition of d cannot shift the end
        // point.
        double b = (i + 1 == n) ? t1 : a + d;
        double x3 = cx + rx * std::cos(b), y3 = cy + ry * std::sin(b);
        // Both control points lie on the tangent (-rx sin, ry cos): forwards from the segment's
        // start here, backwards from its end in the next call.
        AddPoint((REAL)(x0 - k * rx * std::sin(a)), (REAL)(y0 + k * ry * std::cos(a)),
                 PathPointTypeBezier);
        AddPoint((REAL)(x3 + k * rx * std::sin(b)), (REAL)(y3 - k * ry * std::cos(b)),
                 PathPointTypeBezier);
        AddPoint((REAL)x3, (REAL)y3, PathPointTypeBezier);
        a = b, x0 = x3, y0 = y3;
    }
}

Status GraphicsPath::AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle)
{
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
    double t0 = EllipseParamAngle(rx, ry, startAngle), t1;
    // Sweeps of a full turn or more are cut to exactly one turn in their direction; 450 degrees
    // draws the same arc as 360.
    if (sweepAngle >= 360)
        t1 = t0 + 2 * M_PI;
    else if (sweepAngle <= -360)
        t1 = t0 - 2 * M_PI;
    else
    {
        // The end angle is converted as a whole because equal geometric sweeps are unequal
        // parametric sweeps when rx and ry differ.
        t1 = EllipseParamAngle(rx, ry, startAngle + sweepAngle);
        if (sweepAngle == 0) t1 = t0;
    }
    // A zero sweep has no curve, but its point still starts or extends the figure.
    if (t1 == t0)
    {
        ContinueFigure((REAL)(cx + rx * std::cos(t0)), (REAL)(cy + ry * std::sin(t0)));
        return SetStatus(Ok);
    }
    ArcBeziers(cx, cy, rx, ry, t0, t1, true);
    return SetStatus(Ok);
}

Status GraphicsPath::AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                               REAL y4)
{
    ContinueFigure(x1, y1);
    AddPoint(x2, y2, PathPointTypeBezier);
    AddPoint(x3, y3, PathPointTypeBezier);
    AddPoint(x4, y4, PathPointTypeBezier);
    return SetStatus(Ok);
}

Status GraphicsPath::AddBeziers(const PointF* pts, INT count)
{
    // Valid counts are one start plus groups of three, such as 4, 7 or 10. A count of 5 is refused
    // before any point is added.
    if (!pts || count < 4 || (count - 1) % 3 != 0) return SetStatus(InvalidParameter);
    ContinueFigure(pts[0].X, pts[0].Y);
    for (INT i = 1; i < count; ++i)
        AddPoint(pts[i].X, pts[i].Y, PathPointTypeBezier);
    return SetStatus(Ok);
}

Status GraphicsPath::AddBeziers(const Point* pts, INT count)
{
    if (!pts || count <= 0) return SetStatus(InvalidParameter);
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back((REAL)pts[i].X, (REAL)pts[i].Y);
    // The float overload checks that the count fits whole segments.
    return AddBeziers(f.data(), count);
}

Status GraphicsPath::AddEllipse(REAL x, REAL y, REAL w, REAL h)
{
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    double rx = w / 2.0, ry = h / 2.0;
    // A full turn makes four segments, hence 13 points beginning at the rightmost one.
    ArcBeziers(x + rx, y + ry, rx, ry, 0, 2 * M_PI, false);
    return CloseFigure();
}

Status GraphicsPath::AddPolygon(const PointF* pts, INT count)
{
    if (!pts || count < 3) return SetStatus(InvalidParameter);
    AddPoint(pts[0].X, pts[0].Y, PathPointTypeStart);
    for (INT i = 1; i < count; ++i)
        AddPoint(pts[i].X, pts[i].Y, PathPointTypeLine);
    // CloseFigure ignores a path with no open figure, so the flag must be cleared first or the
    // last vertex would not be marked closed.
    m_bNewFigure = false;
    return CloseFigure();
}

Status GraphicsPath::AddPolygon(const Point* pts, INT count)
{
    if (!pts || count < 3) return SetStatus(InvalidParameter);
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back((REAL)pts[i].X, (REAL)pts[i].Y);
    return AddPolygon(f.data(), count);
}

Status GraphicsPath::AddRectangle(const RectF& r)
{
    if (r.Width <= 0 || r.Height <= 0) return SetStatus(Ok); // an empty rectangle adds nothing
    PointF p[4] = {
        {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}};
    return AddPolygon(p, 4);
}

Status GraphicsPath::AddPie(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle)
{
    if (w <= 0 || h <= 0) return SetStatus(InvalidParameter);
    m_bNewFigure = true;
    AddPoint(x + w / 2, y + h / 2, PathPointTypeStart);
    // With the centre as an open figure, AddArc joins it to the arc's start by a line; CloseFigure
    // then supplies the other radius.
    m_bNewFigure = false;
    if (std::fabs(sweepAngle) >= 360)
    {
        // a full pie is the ellipse alone
        m_pts.pop_back();
        m_types.pop_back();
        m_bNewFigure = true;
        return AddEllipse(x, y, w, h);
    }
    AddArc(x, y, w, h, startAngle, sweepAngle);
    return CloseFigure();
}

Status GraphicsPath::AddPath(const GraphicsPath* path, BOOL connect)
{
    if (!path) return SetStatus(InvalidParameter);
    for (size_t i = 0; i < path->m_pts.size(); ++i)
    {
        BYTE t = path->m_types[i];
        // Only the first appended point can be retyped, and only when there is an open figure to
        // join. Its start type becomes a line while the flag bits above the mask are kept.
        if (i == 0 && connect && !m_bNewFigure && !m_pts.empty())
            t = (BYTE)((t & ~PathPointTypePathTypeMask) | PathPointTypeLine);
        m_pts.push_back(path->m_pts[i]);
        m_types.push_back(t);
    }
    // The open or closed state comes from the appended path, so later segments continue its last
    // figure if that was open. An empty path leaves the state alone.
    if (!path->m_pts.empty()) m_bNewFigure = path->m_bNewFigure;
    return SetStatus(Ok);
}

Status GraphicsPath::GetPathPoints(PointF* pts, INT count) const
{
    // A null buffer gives the same status as one that is too short; nothing is copied in either
    // case.
    if (!pts || count < (INT)m_pts.size()) return SetStatus(InsufficientBuffer);
    std::copy(m_pts.begin(), m_pts.end(), pts);
    return SetStatus(Ok);
}

Status GraphicsPath::GetPathTypes(BYTE* types, INT count) const
{
    if (!types || count < (INT)m_types.size()) return SetStatus(InsufficientBuffer);
    std::copy(m_types.begin(), m_types.end(), types);
    return SetStatus(Ok);
}

Status GraphicsPath::GetLastPoint(PointF* pt) const
{
    if (!pt || m_pts.empty()) return SetStatus(InvalidParameter);
    *pt = m_pts.back();
    return SetStatus(Ok);
}

// Measures flattened curves, so control points lying off the curve do not enlarge the box. The
// matrix is applied to each flattened point, giving an upright box around the transformed shape.
Status GraphicsPath::GetBounds(RectF* bounds, const Matrix* matrix) const
{
    if (!bounds) return SetStatus(InvalidParameter);
    if (m_pts.empty())
    {
        *bounds = RectF();
        return SetStatus(Ok);
    }
    // Reversed extremes let the first point set all four sides.
    double l = DBL_MAX, t = DBL_MAX, r = -DBL_MAX, b = -DBL_MAX;
    for (const Polygon& poly : Flatten())
        for (const PointF& p : poly.pts)
        {
            double x = p.X, y = p.Y;
            if (matrix) matrix->Apply(x, y);
            l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        }
    *bounds = RectF((REAL)l, (REAL)t, (REAL)(r - l), (REAL)(b - t));
    return SetStatus(Ok);
}

Status GraphicsPath::Transform(const Matrix* matrix)
{
    // A null matrix counts as no transformation and reports Ok.
    if (!matrix) return SetStatus(Ok);
    matrix->TransformPoints(m_pts.data(), (INT)m_pts.size());
    return SetStatus(Ok);
}

std::vector<GraphicsPath::Polygon> GraphicsPath::Flatten(double tolerance) const
{
    std::vector<Polygon> out;
    for (size_t i = 0; i < m_pts.size(); ++i)
    {
        BYTE type = m_types[i] & PathPointTypePathTypeMask;
        // The first point opens a polygon whatever its type, so out.back() is valid in the
        // branches below.
        if (type == PathPointTypeStart || out.empty())
        {
            out.emplace_back();
            out.back().pts.push_back(m_pts[i]);
            out.back().sourceIndex.push_back((int)i);
        }
        else if (type == PathPointTypeBezier && i + 2 < m_pts.size())
        {
            const PointF p0 = out.back().pts.back(), p1 = m_pts[i], p2 = m_pts[i + 1],
                         p3 = m_pts[i + 2];
            double len = std::hypot(p1.X - p0.X, p1.Y - p0.Y) +
                         std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                         std::hypot(p3.X - p2.X, p3.Y - p2.Y);
            // The control polygon's length, never shorter than the curve, sets the step count.
            // Length 100 at tolerance 0.25 gives sqrt(400) = 20 lines. The tolerance floor
            // prevents division by zero, and the clamp bounds the work per curve.
            int n = std::clamp((int)std::ceil(std::sqrt(len / std::max(tolerance, 0.01))), 2, 200);
            // Starts at 1 because p0 is already the polygon's last point.
            for (int s = 1; s <= n; ++s)
            {
                double t = (double)s / n, u = 1 - t;
                double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                out.back().pts.emplace_back((REAL)(a * p0.X + b * p1.X + c * p2.X + d * p3.X),
                                            (REAL)(a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y));
                // Inner samples map to the first control point and the final one to the segment's
                // end point, keeping one index per output point.
                out.back().sourceIndex.push_back((int)(s == n ? i + 2 : i));
            }
            // Moves to the segment's end point, which carries any close flag; the loop increment
            // then passes it.
            i += 2;
            if (m_types[i] & PathPointTypeCloseSubpath) out.back().closed = true;
            continue;
        }
        else
        {
            out.back().pts.push_back(m_pts[i]);
            out.back().sourceIndex.push_back((int)i);
        }
        if (m_types[i] & PathPointTypeCloseSubpath) out.back().closed = true;
    }
    return out;
}
} // namespace Gdiplus
