/*
 * Turns GDI+ brushes into Cairo patterns and keeps the settings of a pen. Setters only store
 * values; Cairo comes in when CreatePattern builds a new pattern from the stored colours, geometry
 * and blend. Both gradient brushes share GradientBlend, which maps a position along the gradient
 * to a mixing factor, and InterpolateColor, which turns that factor into a colour. The linear
 * brush samples the two into colour stops, the path brush into the corner colours of a mesh. A pen
 * holds either a plain colour or its own clone of a brush, next to its join, cap and dash
 * settings.
 */
#include "platform/gdi/gdiplus/gdiplus_brush.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace Gdiplus
{
namespace
{
// Splits the packed 0xAARRGGBB value into the 0 to 1 channels Cairo takes: 0x80FF0000 gives red 1,
// green and blue 0, alpha 128/255, about 0.5. Alpha stays separate from the colour channels;
// nothing is premultiplied here.
void AddStop(cairo_pattern_t* p, double offset, ARGB c)
{
    cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xFF) / 255.0,
                                      ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                      (c >> 24) / 255.0);
}

// Colour stops from 'from' (t = 0) to 'to' (t = 1): two stops for a plain
// gradient, else samples dense enough that the straight pieces Cairo draws
// between them follow the blend curve and the gamma curve.
void AddStops(cairo_pattern_t* p, ARGB from, ARGB to, const GradientBlend& blend, bool gamma)
{
    // Without a blend or gamma the factor equals t, so the straight ramp Cairo draws between two
    // stops is already exact.
    if (blend.Empty() && !gamma)
    {
        AddStop(p, 0, from);
        AddStop(p, 1, to);
        return;
    }
    // Even steps of 1/64 follow the curves, and the blend's own positions are added so that its
    // corners fall on a stop instead of being cut off between two samples.
    std::vector<double> ts;
    for (int k = 0; k <= 64; ++k)
        ts.push_back(k / 64.0);
    for (REAL pos : blend.positions)
        ts.push_back(std::clamp((double)pos, 0.0, 1.0));
    std::sort(ts.begin(), ts.end());
    // unique compares neighbours only, so the list must be sorted first. The tolerance drops blend
    // positions that coincide with an even step, such as 0.5 with 32/64.
    ts.erase(std::unique(ts.begin(), ts.end(),
                         [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
             ts.end());
    for (double t : ts)
        AddStop(p, t, InterpolateColor(from, to, blend.FactorAt(t), gamma));
}

// Cairo has one reflecting mode for both directions, so the three flip modes share it. Plain
// tiling and unlisted values repeat.
cairo_extend_t ExtendOf(WrapMode mode)
{
    switch (mode)
    {
    case WrapModeClamp:
        return CAIRO_EXTEND_PAD;
    case WrapModeTileFlipX:
    case WrapModeTileFlipY:
    case WrapModeTileFlipXY:
        return CAIRO_EXTEND_REFLECT;
    default:
        return CAIRO_EXTEND_REPEAT;
    }
}

// An S-shaped rise from 0 (u = 0) to 1 (u = 1) following the normal
// distribution's integral.
double SigmaRise(double u)
{
    // erf(2.5) is just under 1, so the curve is rescaled by its own end values to start at exactly
    // 0 and end at exactly 1. By symmetry u = 0.5 gives 0.5.
    const double k = 2.5;
    double lo = std::erf(-k), hi = std::erf(k);
    return (std::erf(k * (2 * u - 1)) - lo) / (hi - lo);
}
} // namespace

// Mixes two packed colours channel by channel; f = 0 gives 'from', f = 1 gives 'to', and values
// outside that range are clamped. Halfway from black to white each colour channel is 127.5,
// rounded to 128; with gamma it is 0.5 to the power 1/2.2, about 0.73, which gives 186.
ARGB InterpolateColor(ARGB from, ARGB to, double f, bool bGamma)
{
    f = std::clamp(f, 0.0, 1.0);
    ARGB out = 0;
    // Walks blue, green, red and alpha, at shifts 0, 8, 16 and 24. Alpha is coverage, not light,
    // so it is mixed linearly even with gamma on.
    for (int shift = 0; shift <= 24; shift += 8)
    {
        double a = ((from >> shift) & 0xFF) / 255.0, b = ((to >> shift) & 0xFF) / 255.0, v;
        if (bGamma && shift != 24)
            v = std::pow((1 - f) * std::pow(a, 2.2) + f * std::pow(b, 2.2), 1 / 2.2);
        else
            v = a + (b - a) * f;
        out |= (ARGB)std::lround(std::clamp(v, 0.0, 1.0) * 255) << shift;
    }
    return out;
}

// Accepts a curve only if its positions run from exactly 0 to exactly 1 without going back; equal
// neighbours are allowed. All checks come before the two assignments, so a refused call leaves the
// earlier blend in place. Factors are not limited here; InterpolateColor clamps them.
Status GradientBlend::Set(const REAL* f, const REAL* p, INT count)
{
    if (!f || !p || count < 2 || p[0] != 0.0f || p[count - 1] != 1.0f) return InvalidParameter;
    for (INT i = 1; i < count; ++i)
        if (p[i] < p[i - 1]) return InvalidParameter;
    factors.assign(f, f + count);
    positions.assign(p, p + count);
    return Ok;
}

// Samples a bell curve that rises from 0 to 'scale' at 'focus' and falls back to 0, in 32 steps a
// side. With focus 0.5, step 16 of the rise lies at position 0.25 with half of 'scale'. The
// callers make sure that focus lies in 0 to 1.
void GradientBlend::SetBell(REAL focus, REAL scale)
{
    Clear();
    const int n = 32;
    if (focus > 0)
        for (int i = 0; i <= n; ++i)
        {
            positions.push_back((REAL)(focus * i / n));
            factors.push_back((REAL)(scale * SigmaRise((double)i / n)));
        }
    // The rising half already stored the peak, so the fall starts at step 1 and the two halves
    // give 65 points. With focus 0 there is no rise, and step 0 must supply the peak itself.
    if (focus < 1)
        for (int i = (focus > 0 ? 1 : 0); i <= n; ++i)
        {
            positions.push_back((REAL)(focus + (1 - focus) * i / n));
            factors.push_back((REAL)(scale * SigmaRise(1 - (double)i / n)));
        }
    // Rounding could leave the last position slightly off 1; the ends are pinned to the same exact
    // values that Set demands.
    positions.front() = 0, positions.back() = 1;
}

// Focus 0.25 and scale 0.8 give factors 0, 0.8, 0 at positions 0, 0.25, 1. A focus at either end
// leaves out the zero point on that side, so that the peak itself becomes the first or last entry
// and no position is doubled.
void GradientBlend::SetTriangular(REAL focus, REAL scale)
{
    Clear();
    if (focus > 0) positions.push_back(0), factors.push_back(0);
    positions.push_back(focus), factors.push_back(scale);
    if (focus < 1) positions.push_back(1), factors.push_back(0);
}

// Finds the first position at or after t and interpolates from the entry before it. With factors
// 0, 0.8, 0 at 0, 0.25, 1, t = 0.625 is halfway through the second piece and gives 0.4. An empty
// blend returns t unchanged, and t beyond either end gets that end's factor. At a doubled position
// the first entry's factor is used.
double GradientBlend::FactorAt(double t) const
{
    if (factors.empty()) return t;
    if (t <= positions.front()) return factors.front();
    for (size_t i = 1; i < positions.size(); ++i)
        if (t <= positions[i])
        {
            double span = positions[i] - positions[i - 1];
            double u = span > 0 ? (t - positions[i - 1]) / span : 1;
            return factors[i - 1] + (factors[i] - factors[i - 1]) * u;
        }
    return factors.back();
}

Status SolidBrush::GetColor(Color* color) const
{
    if (!color) return SetStatus(InvalidParameter);
    *color = m_color;
    return SetStatus(Ok);
}

Status SolidBrush::SetColor(const Color& color)
{
    m_color = color;
    return SetStatus(Ok);
}

// Returns a new pattern whose reference belongs to the caller, who must release it with
// cairo_pattern_destroy. The pattern keeps its own colour values, so a later SetColor does not
// affect it.
cairo_pattern_t* SolidBrush::CreatePattern() const
{
    ARGB c = m_color.GetValue();
    return cairo_pattern_create_rgba(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                     (c & 0xFF) / 255.0, (c >> 24) / 255.0);
}

LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1,
                                         const Color& c2)
    : Brush(BrushTypeLinearGradient), m_colors{c1.GetValue(), c2.GetValue()}, m_start(p1), m_end(p2)
{
    // The two points are themselves the ends of the gradient line. The rectangle is only the box
    // around them and may be flat: a horizontal line gives a height of 0.
    m_rect = RectF(std::min(p1.X, p2.X), std::min(p1.Y, p2.Y), std::fabs(p2.X - p1.X),
                   std::fabs(p2.Y - p1.Y));
}

LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1,
                                         const Color& c2)
    : LinearGradientBrush(PointF((REAL)p1.X, (REAL)p1.Y), PointF((REAL)p2.X, (REAL)p2.Y), c1, c2)
{
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                                         REAL angle, BOOL isAngleScalable)
    : Brush(BrushTypeLinearGradient), m_rect(rect), m_colors{c1.GetValue(), c2.GetValue()}
{
    InitAngle(rect, angle, isAngleScalable);
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2,
                                         REAL angle, BOOL isAngleScalable)
    : LinearGradientBrush(RectF((REAL)rect.X, (REAL)rect.Y, (REAL)rect.Width, (REAL)rect.Height),
                          c1, c2, angle, isAngleScalable)
{
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient), m_rect(rect), m_colors{c1.GetValue(), c2.GetValue()}
{
    // Indexed by the mode's number; a value outside 0 to 3 falls back to 0 degrees. The angle is
    // passed as scalable, so the two diagonal modes run from corner to corner even when the
    // rectangle is not square.
    static const REAL angles[4] = {0, 90, 45, 135};
    InitAngle(rect, angles[(mode >= 0 && mode < 4) ? mode : 0], TRUE);
}

LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF((REAL)rect.X, (REAL)rect.Y, (REAL)rect.Width, (REAL)rect.Height),
                          c1, c2, mode)
{
}

// The gradient line runs along the angle (clockwise from the x axis) from the
// corner of the rectangle that projects first onto it to the corner that
// projects last, so that those two corners get the two colours exactly.
// With a scalable angle this happens in the unit square that is then
// stretched onto the rectangle, so that 45 degrees follows the diagonal.
void LinearGradientBrush::InitAngle(const RectF& rect, REAL angle, BOOL scalable)
{
    // An empty rectangle has no corners to project and could not be divided by when scaling. The
    // line still gets a length of 1, so that its start and end differ.
    if (rect.Width <= 0 || rect.Height <= 0)
    {
        SetStatus(InvalidParameter);
        m_start = PointF(rect.X, rect.Y);
        m_end = PointF(rect.X + 1, rect.Y);
        return;
    }
    m_bUnitSpace = scalable != FALSE;
    double x = m_bUnitSpace ? 0 : rect.X, y = m_bUnitSpace ? 0 : rect.Y;
    double w = m_bUnitSpace ? 1 : rect.Width, h = m_bUnitSpace ? 1 : rect.Height;
    double th = angle * M_PI / 180.0, dx = std::cos(th), dy = std::sin(th);
    double cx[4] = {x, x + w, x, x + w}, cy[4] = {y, y, y + h, y + h};
    // The dot product with the direction (dx, dy) tells how far along the line a corner lies. The
    // margin of 1e-12 keeps rounding from deciding ties: at 90 degrees the cosine is not quite 0,
    // yet both top corners count as equal and the lower index stays.
    int lo = 0, hi = 0;
    for (int i = 1; i < 4; ++i)
    {
        double p = cx[i] * dx + cy[i] * dy;
        if (p < cx[lo] * dx + cy[lo] * dy - 1e-12) lo = i;
        if (p > cx[hi] * dx + cy[hi] * dy + 1e-12) hi = i;
    }
    // The end is the last corner's projection onto the line, not always the corner itself. A 200 x
    // 100 rectangle at the origin with a fixed angle of 45 degrees has the length 212.1 and ends
    // at (150, 150); with a scalable angle the line ends at (1, 1) of the unit square, which is
    // the far corner.
    double len = (cx[hi] - cx[lo]) * dx + (cy[hi] - cy[lo]) * dy;
    m_start = PointF((REAL)cx[lo], (REAL)cy[lo]);
    m_end = PointF((REAL)(cx[lo] + dx * len), (REAL)(cy[lo] + dy * len));
}

Status LinearGradientBrush::SetLinearColors(const Color& c1, const Color& c2)
{
    m_colors[0] = c1.GetValue(), m_colors[1] = c2.GetValue();
    return SetStatus(Ok);
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const
{
    if (!colors) return SetStatus(InvalidParameter);
    colors[0] = Color(m_colors[0]), colors[1] = Color(m_colors[1]);
    return SetStatus(Ok);
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const
{
    if (!rect) return SetStatus(InvalidParameter);
    *rect = m_rect;
    return SetStatus(Ok);
}

Status LinearGradientBrush::SetGammaCorrection(BOOL use)
{
    m_bGamma = use;
    return SetStatus(Ok);
}

Status LinearGradientBrush::SetBlend(const REAL* factors, const REAL* positions, INT count)
{
    return SetStatus(m_blend.Set(factors, positions, count));
}

Status LinearGradientBrush::GetBlend(REAL* factors, REAL* positions, INT count) const
{
    if (!factors || !positions || count < GetBlendCount()) return SetStatus(InvalidParameter);
    // With no curve stored, the answer is a single entry, factor 1 at position 1.
    if (m_blend.Empty())
    {
        factors[0] = 1, positions[0] = 1;
        return SetStatus(Ok);
    }
    std::copy(m_blend.factors.begin(), m_blend.factors.end(), factors);
    std::copy(m_blend.positions.begin(), m_blend.positions.end(), positions);
    return SetStatus(Ok);
}

Status LinearGradientBrush::SetBlendBellShape(REAL focus, REAL scale)
{
    // SetBell trusts its arguments, so the range is checked here; a focus outside 0 to 1 would
    // produce positions outside the gradient.
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) return SetStatus(InvalidParameter);
    m_blend.SetBell(focus, scale);
    return SetStatus(Ok);
}

Status LinearGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale)
{
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) return SetStatus(InvalidParameter);
    m_blend.SetTriangular(focus, scale);
    return SetStatus(Ok);
}

Status LinearGradientBrush::SetWrapMode(WrapMode mode)
{
    if (mode == WrapModeClamp)
        return SetStatus(InvalidParameter); // a linear gradient always repeats
    m_wrap = mode;
    return SetStatus(Ok);
}

// Builds a new pattern on each call, owned by the caller. The colour stops run along the stored
// line, which lies either in user space or in the unit square, depending on how InitAngle set it
// up.
cairo_pattern_t* LinearGradientBrush::CreatePattern() const
{
    cairo_pattern_t* p = cairo_pattern_create_linear(m_start.X, m_start.Y, m_end.X, m_end.Y);
    AddStops(p, m_colors[0], m_colors[1], m_blend, m_bGamma != FALSE);
    cairo_pattern_set_extend(p, ExtendOf(m_wrap));
    if (m_bUnitSpace)
    {
        // A Cairo pattern matrix maps from user space to pattern space, the reverse of stretching
        // the square onto the rectangle. The translation, added last, applies first: with a
        // rectangle at (10, 20) of size 200 x 100, the point (110, 70) becomes (100, 50) and then
        // (0.5, 0.5).
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, 1.0 / m_rect.Width, 1.0 / m_rect.Height);
        cairo_matrix_translate(&m, -m_rect.X, -m_rect.Y);
        cairo_pattern_set_matrix(p, &m);
    }
    return p;
}

PathGradientBrush::PathGradientBrush(const GraphicsPath* path) : Brush(BrushTypePathGradient)
{
    if (path)
        m_path = *path;
    else
        SetStatus(InvalidParameter);
    // Also runs after a bad argument; an outline without points leaves the centre point as it was.
    InitCenter();
}

PathGradientBrush::PathGradientBrush(const PointF* pts, INT count, WrapMode wrap)
    : Brush(BrushTypePathGradient), m_wrap(wrap)
{
    if (!pts || count < 2)
        SetStatus(InvalidParameter);
    else
        m_path.AddPolygon(pts, count);
    InitCenter();
}

PathGradientBrush::PathGradientBrush(const Point* pts, INT count, WrapMode wrap)
    : Brush(BrushTypePathGradient), m_wrap(wrap)
{
    if (!pts || count < 2)
        SetStatus(InvalidParameter);
    else
        m_path.AddPolygon(pts, count);
    InitCenter();
}

// The centre point starts at the centroid of the outline's points.
void PathGradientBrush::InitCenter()
{
    // A plain mean of the flattened points, not the centroid of the area, so curves that flatten
    // into many points pull the centre towards them. For a closed square of side 10 at the origin
    // the mean is (5, 5); counting the repeated first corner would shift it to (4, 4).
    double sx = 0, sy = 0;
    size_t n = 0;
    for (const GraphicsPath::Polygon& poly : m_path.Flatten())
    {
        size_t count = poly.pts.size();
        if (poly.closed && count > 1 && poly.pts.front().X == poly.pts.back().X &&
            poly.pts.front().Y == poly.pts.back().Y)
            --count; // the closing point repeats the first
        for (size_t i = 0; i < count; ++i)
            sx += poly.pts[i].X, sy += poly.pts[i].Y, ++n;
    }
    if (n) m_centerPoint = PointF((REAL)(sx / n), (REAL)(sy / n));
}

Status PathGradientBrush::SetCenterColor(const Color& color)
{
    m_center = color.GetValue();
    return SetStatus(Ok);
}

Status PathGradientBrush::GetCenterColor(Color* color) const
{
    if (!color) return SetStatus(InvalidParameter);
    *color = Color(m_center);
    return SetStatus(Ok);
}

// Takes at most one colour per path point, though one is accepted even for an empty path. Fewer
// are fine, as CreatePattern reuses the last colour for the remaining points. The old list is
// cleared only after the checks, and since zero colours are refused, it is never left empty here.
Status PathGradientBrush::SetSurroundColors(const Color* colors, INT* count)
{
    if (!colors || !count || *count <= 0 || *count > std::max(1, m_path.GetPointCount()))
        return SetStatus(InvalidParameter);
    m_surround.clear();
    for (INT i = 0; i < *count; ++i)
        m_surround.push_back(colors[i].GetValue());
    return SetStatus(Ok);
}

// On entry 'count' is the room in 'colors'; on success it becomes the number of colours written.
// When the room is too small nothing is written.
Status PathGradientBrush::GetSurroundColors(Color* colors, INT* count) const
{
    if (!colors || !count || *count < (INT)m_surround.size()) return SetStatus(InvalidParameter);
    for (size_t i = 0; i < m_surround.size(); ++i)
        colors[i] = Color(m_surround[i]);
    *count = (INT)m_surround.size();
    return SetStatus(Ok);
}

Status PathGradientBrush::SetCenterPoint(const PointF& pt)
{
    m_centerPoint = pt;
    return SetStatus(Ok);
}

Status PathGradientBrush::GetCenterPoint(PointF* pt) const
{
    if (!pt) return SetStatus(InvalidParameter);
    *pt = m_centerPoint;
    return SetStatus(Ok);
}

Status PathGradientBrush::SetGammaCorrection(BOOL use)
{
    m_bGamma = use;
    return SetStatus(Ok);
}

Status PathGradientBrush::SetBlend(const REAL* factors, const REAL* positions, INT count)
{
    return SetStatus(m_blend.Set(factors, positions, count));
}

Status PathGradientBrush::SetBlendBellShape(REAL focus, REAL scale)
{
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) return SetStatus(InvalidParameter);
    m_blend.SetBell(focus, scale);
    return SetStatus(Ok);
}

Status PathGradientBrush::SetBlendTriangularShape(REAL focus, REAL scale)
{
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) return SetStatus(InvalidParameter);
    m_blend.SetTriangular(focus, scale);
    return SetStatus(Ok);
}

Status PathGradientBrush::SetWrapMode(WrapMode mode)
{
    // Only the outline's inside is painted; tiling the gradient beyond it
    // is not offered.
    if (mode != WrapModeClamp) return SetStatus(NotImplemented);
    m_wrap = mode;
    return SetStatus(Ok);
}

// The area inside the outline as a Cairo mesh: for every outline edge a fan
// of patches between rings that shrink from the outline (s = 0) to the
// centre point (s = 1); each ring's colour is the blend between the outline
// point's surround colour and the centre colour.
cairo_pattern_t* PathGradientBrush::CreatePattern() const
{
    cairo_pattern_t* p = cairo_pattern_create_mesh();
    std::vector<double> rings;
    // A mesh patch already blends linearly between its corners, so a plain gradient needs one ring
    // from outline to centre. A blend or gamma curve is approximated by 24 rings plus one at each
    // blend position.
    const int nRings = (m_blend.Empty() && !m_bGamma) ? 1 : 24;
    for (int k = 0; k <= nRings; ++k)
        rings.push_back((double)k / nRings);
    for (REAL pos : m_blend.positions)
        rings.push_back(std::clamp((double)pos, 0.0, 1.0));
    std::sort(rings.begin(), rings.end());
    rings.erase(std::unique(rings.begin(), rings.end(),
                            [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
                rings.end());

    const double cx = m_centerPoint.X, cy = m_centerPoint.Y;
    // Picks the colour for a path point. A negative index must be raised to 0 before the cast, or
    // it would turn into a huge unsigned number and select the last colour. With two colours,
    // point 5 gets the second. The list must not be empty, because of the subtraction.
    auto surroundOf = [&](int source)
    { return m_surround[std::min((size_t)std::max(source, 0), m_surround.size() - 1)]; };
    auto setCorner = [&](int corner, ARGB c)
    {
        cairo_mesh_pattern_set_corner_color_rgba(p, corner, ((c >> 16) & 0xFF) / 255.0,
                                                 ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                                 (c >> 24) / 255.0);
    };
    for (const GraphicsPath::Polygon& poly : m_path.Flatten(0.5))
    {
        size_t n = poly.pts.size();
        if (n < 2) continue;
        for (size_t i = 0; i < n; ++i)
        {
            // The last point joins up with the first, so open figures are filled as if closed.
            // Where a closed outline repeats its first point, that joining edge has no length and
            // is skipped below.
            size_t j = (i + 1) % n;
            const PointF a = poly.pts[i], b = poly.pts[j];
            if (a.X == b.X && a.Y == b.Y) continue;
            ARGB ca = surroundOf(poly.sourceIndex[i]), cb = surroundOf(poly.sourceIndex[j]);
            for (size_t k = 0; k + 1 < rings.size(); ++k)
            {
                double s0 = rings[k], s1 = rings[k + 1];
                double f0 = m_blend.FactorAt(s0), f1 = m_blend.FactorAt(s1);
                // Cairo numbers the corners in drawing order: outer a, outer b, inner b, inner a;
                // ending the patch closes the fourth side. Each point moves towards the centre by
                // its ring value: with the centre at (0, 0), a = (10, 0) and s0 = 0.25 it lies at
                // (7.5, 0). On the last ring both inner corners meet in the centre, which makes
                // the patch a triangle.
                cairo_mesh_pattern_begin_patch(p);
                cairo_mesh_pattern_move_to(p, cx + (a.X - cx) * (1 - s0),
                                           cy + (a.Y - cy) * (1 - s0));
                cairo_mesh_pattern_line_to(p, cx + (b.X - cx) * (1 - s0),
                                           cy + (b.Y - cy) * (1 - s0));
                cairo_mesh_pattern_line_to(p, cx + (b.X - cx) * (1 - s1),
                                           cy + (b.Y - cy) * (1 - s1));
                cairo_mesh_pattern_line_to(p, cx + (a.X - cx) * (1 - s1),
                                           cy + (a.Y - cy) * (1 - s1));
                // Factor 0 is the surround colour and 1 the centre colour. Neighbouring edges
                // compute the same colour at the point they share, so no seam shows between their
                // fans. Corner colours have to be set while the patch is open.
                setCorner(0, InterpolateColor(ca, m_center, f0, m_bGamma));
                setCorner(1, InterpolateColor(cb, m_center, f0, m_bGamma));
                setCorner(2, InterpolateColor(cb, m_center, f1, m_bGamma));
                setCorner(3, InterpolateColor(ca, m_center, f1, m_bGamma));
                cairo_mesh_pattern_end_patch(p);
            }
        }
    }
    return p;
}

Pen::Pen(const Color& color, REAL width) : m_color(color), m_width(width) {}

// The pen owns a clone, so the caller may change or destroy its brush afterwards.
Pen::Pen(const Brush* brush, REAL width) : m_width(width)
{
    if (brush)
        m_pBrush = brush->Clone();
    else
        SetStatus(InvalidParameter);
}

// The brush is cloned rather than shared, because each pen deletes its own.
Pen::Pen(const Pen& o)
    : m_color(o.m_color), m_pBrush(o.m_pBrush ? o.m_pBrush->Clone() : nullptr), m_width(o.m_width),
      m_join(o.m_join), m_miterLimit(o.m_miterLimit), m_dashStyle(o.m_dashStyle),
      m_dashes(o.m_dashes), m_dashOffset(o.m_dashOffset), m_dashCap(o.m_dashCap),
      m_startCap(o.m_startCap), m_endCap(o.m_endCap)
{
}

Pen& Pen::operator=(const Pen& o)
{
    if (this != &o)
    {
        // The clone is made before this pen changes, so a failure in Clone leaves it intact. After
        // the swap the temporary holds the old brush and deletes it on leaving the block.
        Pen copy(o);
        std::swap(m_pBrush, copy.m_pBrush);
        m_color = o.m_color, m_width = o.m_width, m_join = o.m_join, m_miterLimit = o.m_miterLimit;
        m_dashStyle = o.m_dashStyle, m_dashes = o.m_dashes, m_dashOffset = o.m_dashOffset,
        m_dashCap = o.m_dashCap;
        m_startCap = o.m_startCap, m_endCap = o.m_endCap;
    }
    return *this;
}

Pen::~Pen()
{
    delete m_pBrush;
}

Status Pen::SetColor(const Color& color)
{
    // A brush takes the place of the plain colour, so it has to go for the new colour to count.
    // GetColor likewise fails as long as a brush is set.
    delete m_pBrush;
    m_pBrush = nullptr;
    m_color = color;
    return SetStatus(Ok);
}

Status Pen::GetColor(Color* color) const
{
    if (!color || m_pBrush) return SetStatus(InvalidParameter);
    *color = m_color;
    return SetStatus(Ok);
}

Status Pen::SetBrush(const Brush* brush)
{
    if (!brush) return SetStatus(InvalidParameter);
    // Cloning comes before the delete, so that passing in the pen's own current brush still works.
    Brush* copy = brush->Clone();
    delete m_pBrush;
    m_pBrush = copy;
    return SetStatus(Ok);
}

Status Pen::SetWidth(REAL width)
{
    m_width = width;
    return SetStatus(Ok);
}

Status Pen::SetLineJoin(LineJoin join)
{
    if (join < LineJoinMiter || join > LineJoinMiterClipped) return SetStatus(InvalidParameter);
    m_join = join;
    return SetStatus(Ok);
}

Status Pen::SetMiterLimit(REAL limit)
{
    // Smaller limits are raised to 1 without an error: 0.5 is stored as 1.
    m_miterLimit = std::max(1.0f, limit);
    return SetStatus(Ok);
}

Status Pen::SetDashStyle(DashStyle style)
{
    if (style < DashStyleSolid || style > DashStyleCustom) return SetStatus(InvalidParameter);
    m_dashStyle = style;
    return SetStatus(Ok);
}

// Every length must be above zero, and all are checked before the old pattern is replaced. Success
// also switches the pen to the custom style, so no call to SetDashStyle is needed; choosing a
// preset style later keeps the stored lengths.
Status Pen::SetDashPattern(const REAL* pattern, INT count)
{
    if (!pattern || count <= 0) return SetStatus(InvalidParameter);
    for (INT i = 0; i < count; ++i)
        if (pattern[i] <= 0) return SetStatus(InvalidParameter);
    m_dashes.assign(pattern, pattern + count);
    m_dashStyle = DashStyleCustom;
    return SetStatus(Ok);
}

// Returns the stored custom lengths only; those of the preset styles come from DashLengths.
Status Pen::GetDashPattern(REAL* pattern, INT count) const
{
    if (!pattern || count < (INT)m_dashes.size()) return SetStatus(InvalidParameter);
    std::copy(m_dashes.begin(), m_dashes.end(), pattern);
    return SetStatus(Ok);
}

Status Pen::SetDashOffset(REAL offset)
{
    m_dashOffset = offset;
    return SetStatus(Ok);
}

Status Pen::SetDashCap(DashCap cap)
{
    if (cap != DashCapFlat && cap != DashCapRound && cap != DashCapTriangle)
        return SetStatus(InvalidParameter);
    m_dashCap = cap;
    return SetStatus(Ok);
}

// Valid caps form two separate ranges of the enumeration, the plain shapes and the anchors; values
// between or beyond them are refused. The test depends on the order of the enumerators.
static bool ValidCap(LineCap cap)
{
    return (cap >= LineCapFlat && cap <= LineCapTriangle) ||
           (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor);
}

Status Pen::SetStartCap(LineCap cap)
{
    if (!ValidCap(cap)) return SetStatus(InvalidParameter);
    m_startCap = cap;
    return SetStatus(Ok);
}

Status Pen::SetEndCap(LineCap cap)
{
    if (!ValidCap(cap)) return SetStatus(InvalidParameter);
    m_endCap = cap;
    return SetStatus(Ok);
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap)
{
    // Both line caps are checked before either is stored, so a bad end cap does not leave a
    // changed start cap behind.
    if (!ValidCap(startCap) || !ValidCap(endCap)) return SetStatus(InvalidParameter);
    m_startCap = startCap, m_endCap = endCap;
    return SetDashCap(dashCap);
}

// Gives alternating dash and gap lengths, starting with a dash: {3, 1, 1, 1} is a dash of 3, a gap
// of 1, a dot of 1 and a gap of 1, repeating every 6 units. A solid pen gives an empty list.
std::vector<double> Pen::DashLengths() const
{
    switch (m_dashStyle)
    {
    case DashStyleDash:
        return {3, 1};
    case DashStyleDot:
        return {1, 1};
    case DashStyleDashDot:
        return {3, 1, 1, 1};
    case DashStyleDashDotDot:
        return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom:
        return std::vector<double>(m_dashes.begin(), m_dashes.end());
    default:
        return {};
    }
}
} // namespace Gdiplus
