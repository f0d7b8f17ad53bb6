/*
 * Draws lines, figures, images and metafiles of the GDI+ subset onto a Cairo surface borrowed from
 * an Image or a device context. The shape calls build a GraphicsPath and pass it to StrokePathWith
 * or FillPathWith; those, like Clear and DrawImage, get a new Cairo context from Begin, so no
 * Cairo state carries over between calls. World transform, page unit and page scale are combined
 * into one matrix at the time of drawing, while clip paths are turned into device coordinates when
 * they are set. GetHDC lends the surface out for GDI drawing and must be paired with ReleaseHDC
 * before it can be lent again. Results are kept as a last status as well as returned.
 */
#include "platform/gdi/gdiplus/gdiplus_graphics.h"

#include "platform/gdi/dc/dc.h"
#include "platform/gdi/image/image_file.h"
#include "platform/gdi/dc/line_cells.h"
#include "platform/gdi/metafile/metafile.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gdiplus
{
using gdi::CairoPatternPtr;
using gdi::CairoPtr;
using gdi::CairoSurfacePtr;

namespace
{
// Replays the points into the current Cairo path under whatever matrix is set at that moment.
// Cairo stores the transformed points, so a caller may change the matrix afterwards without moving
// the path.
void EmitPath(cairo_t* cr, const GraphicsPath& path)
{
    const std::vector<PointF>& pts = path.Points();
    const std::vector<BYTE>& types = path.Types();
    for (size_t i = 0; i < pts.size(); ++i)
    {
        BYTE t = types[i] & PathPointTypePathTypeMask;
        if (t == PathPointTypeStart)
            cairo_move_to(cr, pts[i].X, pts[i].Y);
        else if (t == PathPointTypeBezier && i + 2 < pts.size())
        {
            // A curve takes three entries: two control points and the end point. The start is the
            // current point. A Bezier entry without two more points behind it falls through to a
            // plain line, so nothing is read past the end of the array.
            cairo_curve_to(cr, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X,
                           pts[i + 2].Y);
            i += 2;
        }
        else
            cairo_line_to(cr, pts[i].X, pts[i].Y);
        // After a curve i already stands on its end point, so the close flag is read from the last
        // point of the segment and not from its first control point.
        if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
    }
}

// Device units to surface units (1 on image surfaces, points per dot on
// vector surfaces); set by the Graphics while it draws.
thread_local double t_unitScale = 1;

// Sets m as the drawing matrix, moved by offset in device units and then scaled to surface units.
// The offset has to go in before the scale: at 600 dots per inch the unit scale is 0.12, so device
// position 100 with offset 0.5 lands at 100.5 * 0.12 = 12.06 points. It reads t_unitScale, so
// Begin of the same Graphics must have run first on this thread.
void SetCairoMatrix(cairo_t* cr, const Matrix& m, double offset)
{
    const double* e = m.Elements();
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, e[0], e[1], e[2], e[3], e[4] + offset, e[5] + offset);
    cairo_matrix_t unit;
    cairo_matrix_init_scale(&unit, t_unitScale, t_unitScale);
    cairo_matrix_multiply(&cm, &cm, &unit);
    cairo_set_matrix(cr, &cm);
}

// Only these two modes turn antialiasing on; the others, the default included, draw with hard
// pixel edges.
bool Smooth(SmoothingMode m)
{
    return m == SmoothingModeAntiAlias || m == SmoothingModeHighQuality;
}

// The shape a line cap adds at an open end P whose outward direction is
// (ox, oy), for a pen of width w.
void AddCapShape(cairo_t* cr, LineCap cap, double px, double py, double ox, double oy, double w)
{
    // (nx, ny) is the outward direction turned by a quarter, so it runs across the line. The plain
    // caps below use half the width h and match the line's edges; the anchors use the full w and
    // stand out on both sides. For w = 4 a square cap is 4 wide and reaches 2 past the end, while
    // a square anchor is 8 by 8 around the end point.
    const double h = w / 2, nx = -oy, ny = ox;
    switch (cap)
    {
    case LineCapSquare:
        cairo_move_to(cr, px + nx * h, py + ny * h);
        cairo_line_to(cr, px + nx * h + ox * h, py + ny * h + oy * h);
        cairo_line_to(cr, px - nx * h + ox * h, py - ny * h + oy * h);
        cairo_line_to(cr, px - nx * h, py - ny * h);
        cairo_close_path(cr);
        break;
    case LineCapRound:
        // Without a new subpath Cairo would join the previous current point to the start of the
        // arc with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, py, h, 0, 2 * M_PI);
        cairo_close_path(cr);
        break;
    case LineCapTriangle:
        cairo_move_to(cr, px + nx * h, py + ny * h);
        cairo_line_to(cr, px + ox * h, py + oy * h);
        cairo_line_to(cr, px - nx * h, py - ny * h);
        cairo_close_path(cr);
        break;
    case LineCapSquareAnchor:
        cairo_move_to(cr, px + (nx + ox) * w, py + (ny + oy) * w);
        cairo_line_to(cr, px + (ox - nx) * w, py + (oy - ny) * w);
        cairo_line_to(cr, px - (nx + ox) * w, py - (ny + oy) * w);
        cairo_line_to(cr, px + (nx - ox) * w, py + (ny - oy) * w);
        cairo_close_path(cr);
        break;
    case LineCapRoundAnchor:
        cairo_new_sub_path(cr);
        cairo_arc(cr, px, py, w, 0, 2 * M_PI);
        cairo_close_path(cr);
        break;
    case LineCapDiamondAnchor:
        cairo_move_to(cr, px + ox * w, py + oy * w);
        cairo_line_to(cr, px + nx * w, py + ny * w);
        cairo_line_to(cr, px - ox * w, py - oy * w);
        cairo_line_to(cr, px - nx * w, py - ny * w);
        cairo_close_path(cr);
        break;
    case LineCapArrowAnchor:
        // the tip at the end point, the base two widths back along the line
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px - ox * 2 * w + nx * w, py - oy * 2 * w + ny * w);
        cairo_line_to(cr, px - ox * 2 * w - nx * w, py - oy * 2 * w - ny * w);
        cairo_close_path(cr);
        break;
    // Flat and no-anchor caps, and values not listed, add nothing to the path.
    default:
        break;
    }
}

// Tells whether Cairo has a line cap of its own for this one. When it returns false, out is left
// as it was, so the caller must set a default beforehand. Triangle and the anchor shapes end up
// there and are built by AddCapShape.
bool CairoCap(LineCap cap, cairo_line_cap_t* out)
{
    switch (cap)
    {
    case LineCapFlat:
    case LineCapNoAnchor:
        *out = CAIRO_LINE_CAP_BUTT;
        return true;
    case LineCapSquare:
        *out = CAIRO_LINE_CAP_SQUARE;
        return true;
    case LineCapRound:
        *out = CAIRO_LINE_CAP_ROUND;
        return true;
    default:
        return false;
    }
}
} // namespace

// Takes its own reference on the image's surface, so the surface stays alive as long as this
// Graphics does. With no image or no surface m_surface stays null, and the drawing calls report an
// error instead of drawing.
Graphics::Graphics(Image* image) : m_pImage(image)
{
    if (!image || !image->GetSurface())
    {
        SetStatus(InvalidParameter);
        return;
    }
    m_surface.reset(cairo_surface_reference(image->GetSurface()));
}

// Draws onto the surface already selected in the device context, sharing it by reference. A null
// handle or a context without a surface leaves m_surface null and the status at InvalidParameter.
Graphics::Graphics(HDC hdc) : m_hdcTarget(hdc)
{
    CDC* dc = hdc ? CDC::FromHandle(hdc) : nullptr;
    cairo_surface_t* s = dc ? dc->GetSurface() : nullptr;
    if (!s)
    {
        SetStatus(InvalidParameter);
        return;
    }
    // Has to come before the first drawing here, so that what the device context still holds back
    // lands underneath and not on top later.
    dc->Flush();
    m_surface.reset(cairo_surface_reference(s));
    m_minLine = dc->GetMinLinePixels();
    if (dc->IsVectorSurface())
    {
        // A vector surface is measured in points, 72 to the inch, while coordinates here are in
        // the device's dots: 600 dots per inch give 72 / 600 = 0.12 points per dot. The lower
        // bound of 1 keeps the division defined.
        m_dpi = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
        m_unitScale = 72.0 / m_dpi;
    }
}

// Deletes a device context that was lent out and not given back; a handle that came from the
// caller is left alone. The surface reference itself is dropped after this body, by its smart
// pointer.
Graphics::~Graphics()
{
    if (m_bLent && m_pLentDC) delete m_pLentDC;
    if (m_surface) cairo_surface_flush(m_surface.get());
}

// Lends the surface out for GDI drawing. A Graphics made from an HDC hands back that same handle;
// one made from an image creates a temporary CDC, which it owns until ReleaseHDC. A second call
// before the release fails with ObjectBusy.
HDC Graphics::GetHDC()
{
    if (!m_surface || m_bLent)
    {
        SetStatus(m_surface ? ObjectBusy : WrongState);
        return nullptr;
    }
    // Finishes pending Cairo drawing so that GDI drawing starts from the current pixels.
    cairo_surface_flush(m_surface.get());
    m_bLent = true;
    if (m_hdcTarget) return m_hdcTarget;
    m_pLentDC = new CDC();
    if (!m_pLentDC->AttachSurface(m_surface.get()))
    {
        // Undoes the loan completely, so that a later GetHDC can try again.
        delete m_pLentDC;
        m_pLentDC = nullptr;
        m_bLent = false;
        SetStatus(GenericError);
        return nullptr;
    }
    SetStatus(Ok);
    return m_pLentDC->GetSafeHdc();
}

// Accepts only the handle that GetHDC gave out, whichever of the two kinds it was. With any other
// handle nothing changes and the loan goes on.
Status Graphics::ReleaseHDC(HDC hdc)
{
    if (!m_bLent || !hdc || (m_pLentDC ? m_pLentDC->GetSafeHdc() : m_hdcTarget) != hdc)
        return SetStatus(InvalidParameter);
    // Flush must come before the temporary CDC is destroyed, or drawing it still holds would have
    // nowhere to go.
    CDC::FromHandle(hdc)->Flush();
    if (m_pLentDC)
    {
        m_pLentDC->DeleteDC();
        delete m_pLentDC;
        m_pLentDC = nullptr;
    }
    m_bLent = false;
    // The pixels were changed outside this object's Cairo contexts, so Cairo has to drop anything
    // it cached about them.
    cairo_surface_mark_dirty(m_surface.get());
    return SetStatus(Ok);
}

Status Graphics::Flush()
{
    if (m_surface) cairo_surface_flush(m_surface.get());
    return SetStatus(Ok);
}

// Device units per page unit, counting 96 to the inch, times the page scale. With UnitMillimeter
// and a page scale of 2, 25.4 page units give 25.4 * (96 / 25.4) * 2 = 192. Units not listed, such
// as pixels, count one to one.
double Graphics::PageFactor() const
{
    double f = 1;
    switch (m_pageUnit)
    {
    case UnitPoint:
        f = 96.0 / 72.0;
        break;
    case UnitInch:
        f = 96.0;
        break;
    case UnitDocument:
        f = 96.0 / 300.0;
        break;
    case UnitMillimeter:
        f = 96.0 / 25.4;
        break;
    default:
        break;
    }
    return f * m_pageScale;
}

// World to device: the world transform first, then the page factor. The append order matters,
// because the world translation is in page units and must be scaled too: with UnitInch and a
// translation of 1, world x = 2 becomes (2 + 1) * 96 = 288.
Matrix Graphics::GetDeviceMatrix() const
{
    Matrix d = m_world;
    d.Scale((REAL)PageFactor(), (REAL)PageFactor(), MatrixOrderAppend);
    return d;
}

Status Graphics::SetPageUnit(Unit unit)
{
    // UnitWorld is refused along with out-of-range values; it names the space before the page
    // transform and cannot be a page unit.
    if (unit < UnitWorld || unit > UnitMillimeter || unit == UnitWorld)
        return SetStatus(InvalidParameter);
    m_pageUnit = unit;
    return SetStatus(Ok);
}

Status Graphics::SetPageScale(REAL scale)
{
    // Written as a negated comparison so that NaN is refused as well as zero and negative values.
    // The upper bound also shuts out infinity.
    if (!(scale > 0) || scale > 1e9f) return SetStatus(InvalidParameter);
    m_pageScale = scale;
    return SetStatus(Ok);
}

Status Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias)
        return SetStatus(InvalidParameter);
    m_smoothing = mode;
    return SetStatus(Ok);
}

Status Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic)
        return SetStatus(InvalidParameter);
    m_interpolation = mode;
    return SetStatus(Ok);
}

Status Graphics::SetCompositingQuality(CompositingQuality quality)
{
    if (quality < CompositingQualityDefault || quality > CompositingQualityAssumeLinear)
        return SetStatus(InvalidParameter);
    m_compositing = quality;
    return SetStatus(Ok);
}

// Pushes a copy of the transform, page settings, quality modes and clip, and returns its id. Ids
// come from a counter that only goes up, so the id of a state already dropped does not come to
// mean another one.
GraphicsState Graphics::Save()
{
    SavedState s{m_nextState++, m_world,         m_pageUnit,    m_pageScale,
                 m_smoothing,   m_interpolation, m_compositing, m_clip};
    m_saved.push_back(s);
    SetStatus(Ok);
    return s.id;
}

// Goes back to the state with this id and drops it together with the states saved after it. With
// 1, 2 and 3 saved, Restore(2) leaves only 1, and a later Restore(3) fails. An unknown id changes
// nothing but the status.
Status Graphics::Restore(GraphicsState state)
{
    for (size_t i = m_saved.size(); i-- > 0;)
        if (m_saved[i].id == state)
        {
            const SavedState& s = m_saved[i];
            m_world = s.world, m_pageUnit = s.pageUnit, m_pageScale = s.pageScale;
            m_smoothing = s.smoothing, m_interpolation = s.interpolation,
            m_compositing = s.compositing;
            m_clip = s.clip;
            // Must come after the copies above, because s refers to an element that this removes.
            m_saved.resize(i);
            return SetStatus(Ok);
        }
    return SetStatus(InvalidParameter);
}

Status Graphics::ResetTransform()
{
    m_world.Reset();
    return SetStatus(Ok);
}

Status Graphics::SetTransform(const Matrix* matrix)
{
    if (!matrix) return SetStatus(InvalidParameter);
    m_world = *matrix;
    return SetStatus(Ok);
}

Status Graphics::GetTransform(Matrix* matrix) const
{
    if (!matrix) return InvalidParameter;
    *matrix = m_world;
    return Ok;
}

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order)
{
    return SetStatus(m_world.Multiply(matrix, order));
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order)
{
    return SetStatus(m_world.Translate(dx, dy, order));
}

Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order)
{
    return SetStatus(m_world.Scale(sx, sy, order));
}

Status Graphics::RotateTransform(REAL angle, MatrixOrder order)
{
    return SetStatus(m_world.Rotate(angle, order));
}

// Converts points in place between world, page and device space by going through device space:
// source to device, then the inverse of destination to device. With UnitInch, page scale 1 and no
// world transform, page x = 2 becomes device 192, and device 96 becomes page 1.
Status Graphics::TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, PointF* pts,
                                 INT count)
{
    if (!pts || count < 0) return SetStatus(InvalidParameter);
    auto toDevice = [this](CoordinateSpace s)
    {
        Matrix m;
        if (s == CoordinateSpaceWorld)
            m = GetDeviceMatrix();
        else if (s == CoordinateSpacePage)
            m.Scale((REAL)PageFactor(), (REAL)PageFactor());
        // Device space itself falls through both tests and keeps the identity matrix.
        return m;
    };
    Matrix fromDest = toDevice(destSpace);
    // A collapsed transform, such as a scale of zero, has no way back from device space, so the
    // points are left untouched and the call fails.
    if (fromDest.Invert() != Ok) return SetStatus(InvalidParameter);
    Matrix t;
    t.SetProduct(toDevice(srcSpace), fromDest);
    return SetStatus(t.TransformPoints(pts, count));
}

// Works on a float copy and rounds to the nearest integer, halves away from zero. The caller's
// points are written only on success, so a failure leaves them as they were.
Status Graphics::TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, Point* pts,
                                 INT count)
{
    if (!pts || count < 0) return SetStatus(InvalidParameter);
    std::vector<PointF> f;
    for (INT i = 0; i < count; ++i)
        f.emplace_back((REAL)pts[i].X, (REAL)pts[i].Y);
    Status s = TransformPoints(destSpace, srcSpace, f.data(), count);
    if (s == Ok)
        for (INT i = 0; i < count; ++i)
            pts[i] = Point((INT)std::lround(f[i].X), (INT)std::lround(f[i].Y));
    return s;
}

// Makes the context that drawing calls start from: clipped, with antialiasing chosen by the
// smoothing mode and the world-to-device matrix set. It returns null without a surface, so callers
// must check m_surface first.
CairoPtr Graphics::Begin()
{
    if (!m_surface) return nullptr;
    // The scale is shared by the thread and not held per Graphics, so it is set anew each time;
    // another Graphics may have drawn in between.
    t_unitScale = m_unitScale;
    CairoPtr cr(cairo_create(m_surface.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    // Clip paths are already in device coordinates, so they go in under an identity matrix and
    // without the half-pixel shift. Antialiasing is off meanwhile, which keeps clip edges on whole
    // pixels whatever the smoothing mode.
    SetCairoMatrix(cr.get(), Matrix(), 0);
    for (const ClipItem& c : m_clip)
    {
        EmitPath(cr.get(), c.path);
        cairo_set_fill_rule(cr.get(), c.path.GetFillMode() == FillModeWinding
                                          ? CAIRO_FILL_RULE_WINDING
                                          : CAIRO_FILL_RULE_EVEN_ODD);
        // Each call narrows the clip to its overlap with the earlier ones and also empties the
        // current path, so the next item starts afresh.
        cairo_clip(cr.get());
    }
    cairo_set_antialias(cr.get(),
                        Smooth(m_smoothing) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    // The half-pixel shift puts whole coordinates on pixel centres: device position 10 becomes
    // 10.5, the middle of pixel 10. Without it a one-pixel line would straddle two pixel rows.
    SetCairoMatrix(cr.get(), GetDeviceMatrix(), 0.5);
    return cr;
}

Status Graphics::Clear(const Color& color)
{
    if (!m_surface) return SetStatus(InvalidParameter);
    CairoPtr cr = Begin();
    ARGB c = color.GetValue();
    // Replaces the pixels, alpha included. With the normal operator a transparent colour would
    // leave the old picture in place. The clip set by Begin still limits the area.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr.get(), ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    cairo_paint(cr.get());
    return SetStatus(Ok);
}

// Only Replace and Intersect are handled; other modes return NotImplemented and leave the clip as
// it was. Intersecting works by appending an item, since Begin applies the whole list in turn.
Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode)
{
    if (!path) return SetStatus(InvalidParameter);
    if (mode != CombineModeReplace && mode != CombineModeIntersect)
        return SetStatus(NotImplemented);
    ClipItem item{*path};
    Matrix d = GetDeviceMatrix();
    // The copy is moved to device coordinates now, so later changes to the transform or page unit
    // do not move the clip, and the caller's path is not altered.
    item.path.Transform(&d);
    if (mode == CombineModeReplace) m_clip.clear();
    m_clip.push_back(item);
    return SetStatus(Ok);
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode)
{
    GraphicsPath p;
    if (rect.Width > 0 && rect.Height > 0)
        p.AddRectangle(rect);
    else
    {
        // an empty rectangle clips everything away
        PointF none[3] = {{rect.X, rect.Y}, {rect.X, rect.Y}, {rect.X, rect.Y}};
        // Three equal points enclose no area. Negative widths and heights come this way too.
        p.AddPolygon(none, 3);
    }
    return SetClip(&p, mode);
}

Status Graphics::SetClip(const Rect& rect, CombineMode mode)
{
    return SetClip(RectF((REAL)rect.X, (REAL)rect.Y, (REAL)rect.Width, (REAL)rect.Height), mode);
}

Status Graphics::ResetClip()
{
    m_clip.clear();
    return SetStatus(Ok);
}

// With no clip items the clip is unbounded, which is not empty. Otherwise the clip is built by
// Begin and measured, so paths that do not overlap, or that lie wholly outside the surface, count
// as empty.
BOOL Graphics::IsClipEmpty() const
{
    if (!m_surface || m_clip.empty()) return FALSE;
    CairoPtr cr = const_cast<Graphics*>(this)->Begin();
    double x1, y1, x2, y2;
    // Extents are reported in user space, so the identity matrix makes them plain surface units
    // whatever the transform is.
    cairo_identity_matrix(cr.get());
    cairo_clip_extents(cr.get(), &x1, &y1, &x2, &y2);
    return (x2 <= x1 || y2 <= y1) ? TRUE : FALSE;
}

// Common end of the Fill calls. Missing brush and missing surface are reported as errors, but a
// transform that cannot be inverted is a success that paints nothing. Open figures need no closing
// here, because Cairo closes them for a fill.
Status Graphics::FillPathWith(const Brush* brush, const GraphicsPath& path)
{
    if (!brush) return SetStatus(InvalidParameter);
    if (!m_surface) return SetStatus(WrongState);
    if (!GetDeviceMatrix().IsInvertible())
        return SetStatus(Ok); // a collapsed transformation paints nothing
    CairoPtr cr = Begin();
    EmitPath(cr.get(), path);
    cairo_set_fill_rule(cr.get(), path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING
                                                                        : CAIRO_FILL_RULE_EVEN_ODD);
    CairoPatternPtr pat(brush->CreatePattern());
    // Cairo fixes the pattern to the matrix in force at this call. The brush gives its pattern in
    // world coordinates, so the source must be set while the world matrix is still on.
    cairo_set_source(cr.get(), pat.get());
    cairo_fill(cr.get());
    return SetStatus(Ok);
}

// Common end of the Draw calls. Wide pens are stroked in world space, so the transform stretches
// the line as well; a pen that would come out thinner than m_minLine is stroked in device space at
// that minimum width. Caps that Cairo cannot set on the stroke are filled as shapes in a second
// pass.
Status Graphics::StrokePathWith(const Pen* pen, const GraphicsPath& path)
{
    if (!pen) return SetStatus(InvalidParameter);
    if (!m_surface) return SetStatus(WrongState);
    Matrix d = GetDeviceMatrix();
    if (!d.IsInvertible() || path.GetPointCount() == 0) return SetStatus(Ok);
    const double* e = d.Elements();
    // The square root of the determinant is the mean scale of the transform. Scaling by 2 and 8
    // gives sqrt(16) = 4, so a pen 0.2 wide measures 0.8 pixels and is a hairline when m_minLine
    // is 1.
    const double scale = std::sqrt(std::fabs(e[0] * e[3] - e[1] * e[2]));
    const double w = std::fabs(pen->GetWidth());
    const bool hairline = w * scale < m_minLine;

    CairoPtr cr = Begin();
    CairoPatternPtr pat;
    if (pen->GetBrush())
        pat.reset(pen->GetBrush()->CreatePattern());
    else
    {
        Color c;
        pen->GetColor(&c);
        SolidBrush b(c);
        pat.reset(b.CreatePattern());
    }
    // Set before a hairline switches to device space, so that a gradient stays in world
    // coordinates.
    cairo_set_source(cr.get(), pat.get());

    switch (pen->GetLineJoin())
    {
    case LineJoinBevel:
        cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_BEVEL);
        break;
    case LineJoinRound:
        cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
        break;
    default:
        cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr.get(), pen->GetMiterLimit());
        break;
    }

    // Lengths in the space the stroke is made in: world units, or device
    // pixels for a hairline that is drawn one pixel wide.
    const double strokeWidth = hairline ? m_minLine : w;
    std::vector<double> dashes = pen->DashLengths();
    const bool dashed = !dashes.empty();
    if (dashed)
    {
        // Dash lengths come in pen widths and Cairo wants lengths in the space of the stroke: a
        // dash of 3 and a gap of 1 at width 2 become 6 and 2. For a hairline the widened pen
        // counts, so that the dashes do not shrink to nothing.
        for (double& dl : dashes)
            dl *= strokeWidth;
        cairo_set_dash(cr.get(), dashes.data(), (int)dashes.size(),
                       pen->GetDashOffset() * strokeWidth);
        cairo_set_line_cap(cr.get(), pen->GetDashCap() == DashCapRound ? CAIRO_LINE_CAP_ROUND
                                                                       : CAIRO_LINE_CAP_BUTT);
    }
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    // One Cairo setting serves both ends, so it is usable only when the caps are equal and Cairo
    // knows the shape. For unequal caps CairoCap is not called and cap stays at butt.
    const bool simpleCaps =
        pen->GetStartCap() == pen->GetEndCap() && CairoCap(pen->GetStartCap(), &cap);
    // An aliased hairline covers both of its end pixels, as the pixel grid
    // rules draw it: half a pixel more at each flat end.
    if (w * scale <= 1.0 && !Smooth(m_smoothing) && cap == CAIRO_LINE_CAP_BUTT)
        cap = CAIRO_LINE_CAP_SQUARE;
    // A dashed line keeps the cap set above, which Cairo puts on every dash. With mixed or special
    // caps the stroke ends flat and the shapes are added afterwards.
    if (!dashed) cairo_set_line_cap(cr.get(), simpleCaps ? cap : CAIRO_LINE_CAP_BUTT);

    // Cells are looked up for hairlines only, and used only when their size matches the width the
    // line will be drawn with; other lines go through EmitPath unchanged.
    const gdi::LineCells cells = hairline ? gdi::GetLineCells(m_surface.get()) : gdi::LineCells();
    if (cells.On() && cells.size == (int)m_minLine)
    {
        // Straight runs of the thinnest lines lie on whole cells: the path
        // goes in in device pixels, moved there.
        for (GraphicsPath::Polygon& poly : path.Flatten())
        {
            for (PointF& p : poly.pts)
            {
                // Both coordinates are copied first, because the new Y still needs the old X.
                const double x = p.X, y = p.Y;
                p.X = (REAL)(e[0] * x + e[2] * y + e[4]);
                p.Y = (REAL)(e[1] * x + e[3] * y + e[5]);
            }
            gdi::SnapRunsToCells(
                poly.pts, poly.closed, cells, [](PointF& p) -> REAL& { return p.X; },
                [](PointF& p) -> REAL& { return p.Y; });
            // The points are now in device pixels, so the world matrix must not be applied to them
            // a second time; only the half-pixel shift remains.
            SetCairoMatrix(cr.get(), Matrix(), 0.5);
            if (poly.pts.empty()) continue;
            cairo_move_to(cr.get(), poly.pts[0].X, poly.pts[0].Y);
            for (size_t i = 1; i < poly.pts.size(); ++i)
                cairo_line_to(cr.get(), poly.pts[i].X, poly.pts[i].Y);
            if (poly.closed) cairo_close_path(cr.get());
        }
    }
    else
        EmitPath(cr.get(), path);
    // The path is already fixed, so this matrix affects just the pen and the dashes, which Cairo
    // measures when it strokes. Leaving the world matrix on would scale the minimum width again.
    if (hairline) SetCairoMatrix(cr.get(), Matrix(), 0);
    cairo_set_line_width(cr.get(), strokeWidth);
    cairo_stroke(cr.get());

    // Caps cairo has no single setting for are filled as shapes at the open
    // ends of the figures.
    if (!simpleCaps || dashed)
    {
        // Cap shapes are laid out in world coordinates, so the world matrix goes back on after a
        // hairline. The stroke has emptied the path, so the fill below covers only the caps.
        SetCairoMatrix(cr.get(), d, 0.5);
        // One device pixel expressed in world units: at a scale of 4 that is 0.25. The lower bound
        // avoids dividing by zero.
        const double capWidth = hairline ? 1.0 / std::max(scale, 1e-9) : w;
        for (const GraphicsPath::Polygon& poly : path.Flatten())
        {
            // Closed figures have no ends, and a single point gives no direction.
            if (poly.closed || poly.pts.size() < 2) continue;
            // Finds the unit vector that points out of the line at one end, skipping points that
            // coincide with it. For (0,0), (0,0), (3,4) the start gives (-3, -4) / 5 = (-0.6,
            // -0.8). It returns false when all points coincide, and then no cap is drawn.
            auto outward = [&](size_t end, int step, double& ox, double& oy)
            {
                const PointF p = poly.pts[end];
                // Walking backwards past index 0 wraps k round to a huge value, which fails the
                // size test and ends the loop.
                for (size_t k = end + step; k < poly.pts.size(); k += step)
                {
                    double dx = p.X - poly.pts[k].X, dy = p.Y - poly.pts[k].Y,
                           len = std::hypot(dx, dy);
                    if (len > 1e-9)
                    {
                        ox = dx / len, oy = dy / len;
                        return true;
                    }
                }
                return false;
            };
            double ox, oy;
            if (outward(0, 1, ox, oy))
                AddCapShape(cr.get(), pen->GetStartCap(), poly.pts.front().X, poly.pts.front().Y,
                            ox, oy, capWidth);
            if (outward(poly.pts.size() - 1, -1, ox, oy))
                AddCapShape(cr.get(), pen->GetEndCap(), poly.pts.back().X, poly.pts.back().Y, ox,
                            oy, capWidth);
        }
        cairo_set_fill_rule(cr.get(), CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr.get());
    }
    return SetStatus(Ok);
}

Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    GraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* pts, INT count)
{
    if (!pts || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(pts, count);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawLines(const Pen* pen, const Point* pts, INT count)
{
    if (!pts || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(pts, count);
    return StrokePathWith(pen, p);
}

// The same points as DrawLines, but with the figure closed, so the last point is joined to the
// first and no end caps are drawn. Two points are enough here, whereas a fill needs three.
Status Graphics::DrawPolygon(const Pen* pen, const PointF* pts, INT count)
{
    if (!pts || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(pts, count);
    p.CloseFigure();
    return StrokePathWith(pen, p);
}

Status Graphics::DrawPolygon(const Pen* pen, const Point* pts, INT count)
{
    if (!pts || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(pts, count);
    p.CloseFigure();
    return StrokePathWith(pen, p);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, w, h));
    return StrokePathWith(pen, p);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h)
{
    GraphicsPath p;
    // A size of zero or less leaves the path empty. The call still goes on, so that a missing pen
    // or surface is reported; otherwise it succeeds without drawing. Arcs, pies and filled
    // ellipses do the same.
    if (w > 0 && h > 0) p.AddEllipse(x, y, w, h);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle,
                         REAL sweepAngle)
{
    GraphicsPath p;
    if (w > 0 && h > 0) p.AddArc(x, y, w, h, startAngle, sweepAngle);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle,
                         REAL sweepAngle)
{
    GraphicsPath p;
    if (w > 0 && h > 0) p.AddPie(x, y, w, h, startAngle, sweepAngle);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& a, const PointF& b, const PointF& c,
                            const PointF& d)
{
    GraphicsPath p;
    p.AddBezier(a, b, c, d);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawBeziers(const Pen* pen, const PointF* pts, INT count)
{
    GraphicsPath p;
    // AddBeziers judges the points and the count, so there is no separate check here.
    if (p.AddBeziers(pts, count) != Ok) return SetStatus(InvalidParameter);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawBeziers(const Pen* pen, const Point* pts, INT count)
{
    GraphicsPath p;
    if (p.AddBeziers(pts, count) != Ok) return SetStatus(InvalidParameter);
    return StrokePathWith(pen, p);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path)
{
    if (!path) return SetStatus(InvalidParameter);
    return StrokePathWith(pen, *path);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
{
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, w, h));
    return FillPathWith(brush, p);
}

Status Graphics::FillPolygon(const Brush* brush, const PointF* pts, INT count, FillMode mode)
{
    if (!pts || count < 0) return SetStatus(InvalidParameter);
    GraphicsPath p(mode);
    // Fewer than three points enclose nothing: the path stays empty and the call succeeds,
    // provided brush and surface are valid.
    if (count >= 3) p.AddPolygon(pts, count);
    return FillPathWith(brush, p);
}

Status Graphics::FillPolygon(const Brush* brush, const Point* pts, INT count, FillMode mode)
{
    if (!pts || count < 0) return SetStatus(InvalidParameter);
    GraphicsPath p(mode);
    if (count >= 3) p.AddPolygon(pts, count);
    return FillPathWith(brush, p);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h)
{
    GraphicsPath p;
    if (w > 0 && h > 0) p.AddEllipse(x, y, w, h);
    return FillPathWith(brush, p);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL startAngle,
                         REAL sweepAngle)
{
    GraphicsPath p;
    if (w > 0 && h > 0) p.AddPie(x, y, w, h, startAngle, sweepAngle);
    return FillPathWith(brush, p);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path)
{
    if (!path) return SetStatus(InvalidParameter);
    return FillPathWith(brush, *path);
}

// Draws at the image's own size, one image pixel to one world unit, so the transform and page unit
// still scale it.
Status Graphics::DrawImage(Image* image, REAL x, REAL y)
{
    if (!image) return SetStatus(InvalidParameter);
    return DrawImage(image, x, y, (REAL)image->GetWidth(), (REAL)image->GetHeight());
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h)
{
    if (!image) return SetStatus(InvalidParameter);
    return DrawImage(image, RectF(x, y, w, h), 0, 0, (REAL)image->GetWidth(),
                     (REAL)image->GetHeight(), UnitPixel, nullptr);
}

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcw, INT srch,
                           Unit srcUnit, const ImageAttributes* attributes)
{
    return DrawImage(image, RectF((REAL)dest.X, (REAL)dest.Y, (REAL)dest.Width, (REAL)dest.Height),
                     (REAL)srcx, (REAL)srcy, (REAL)srcw, (REAL)srch, srcUnit, attributes);
}

// The source rectangle is copied out (through the colour matrix when there
// is one) and drawn stretched onto the destination rectangle, sampled by the
// interpolation mode, edges clamped so that no outside pixel bleeds in.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw,
                           REAL srch, Unit srcUnit, const ImageAttributes* attributes)
{
    // Comes first because a metafile is played and not sampled: the source rectangle and unit are
    // ignored for it.
    if (image && image->GetType() == ImageTypeMetafile)
        return DrawMetafile(static_cast<Metafile*>(image), dest, attributes);
    if (!image || !image->GetSurface()) return SetStatus(InvalidParameter);
    if (!m_surface) return SetStatus(WrongState);
    if (srcUnit != UnitPixel) return SetStatus(NotImplemented);
    // Widens the source to whole pixels: srcx = 1.5 and srcw = 2 give sx = 1 and sw = ceil(3.5) -
    // 1 = 3. The fraction left over, 0.5, is put back by the pattern matrix below.
    const int sx = (int)std::floor(srcx), sy = (int)std::floor(srcy);
    const int sw = (int)std::ceil(srcx + srcw) - sx, sh = (int)std::ceil(srcy + srch) - sy;
    const int iw = (int)image->GetWidth(), ih = (int)image->GetHeight();
    // The widened rectangle must lie wholly inside the image; it is refused rather than cropped.
    if (srcw <= 0 || srch <= 0 || sx < 0 || sy < 0 || sx + sw > iw || sy + sh > ih)
        return SetStatus(InvalidParameter);
    // Also protects the divisions by the destination size below. Negative sizes are let through
    // and mirror the image.
    if (dest.Width == 0 || dest.Height == 0 || !GetDeviceMatrix().IsInvertible())
        return SetStatus(Ok);

    cairo_surface_t* src = image->GetSurface();
    cairo_surface_flush(src);
    // The part of the image drawn, on its own so that the stretch pads at
    // its edges. The whole image is drawn from itself, not from a copy,
    // unless colours change or it is drawn onto itself.
    const bool bRecolour = attributes && attributes->HasColorMatrix();
    CairoSurfacePtr part;
    if (bRecolour || sx != 0 || sy != 0 || sw != iw || sh != ih || src == m_surface.get())
    {
        part.reset(cairo_image_surface_create(cairo_image_surface_get_format(src), sw, sh));
        if (cairo_surface_status(part.get()) != CAIRO_STATUS_SUCCESS) return SetStatus(OutOfMemory);
        CairoPtr c(cairo_create(part.get()));
        // Copies the pixels with their alpha as they are instead of blending them onto the new
        // surface.
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(c.get(), src, -sx, -sy);
        cairo_paint(c.get());
    }
    if (bRecolour)
    {
        // the matrix works on straight colours and may change alpha
        CairoSurfacePtr argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh));
        // Reads the cut-out part back as packed rows of sw pixels with straight colours, whereas
        // the target surface has its own stride and holds premultiplied ones.
        Bitmap straight(part.get());
        std::vector<BYTE> px = straight.GetArgbPixels();
        cairo_surface_flush(argb.get());
        BYTE* data = cairo_image_surface_get_data(argb.get());
        const int stride = cairo_image_surface_get_stride(argb.get());
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
            {
                ARGB c;
                std::memcpy(&c, px.data() + ((size_t)y * sw + x) * 4, 4);
                c = attributes->Apply(c);
                uint32_t a = c >> 24;
                // Multiplies a channel by alpha with rounding, as Cairo's ARGB32 format stores it:
                // 200 at alpha 128 gives (25600 + 127) / 255 = 100.
                auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
                uint32_t p = (a << 24) | (mul((c >> 16) & 0xFF) << 16) |
                             (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
                ((uint32_t*)(data + (size_t)stride * y))[x] = p;
            }
        // Cairo must be told about pixels written straight into its memory before the surface is
        // used as a source.
        cairo_surface_mark_dirty(argb.get());
        part = std::move(argb);
    }

    CairoPtr cr = Begin();
    // Begin's half-pixel shift is taken out again. It suits lines, but an image has to fit pixel
    // edges, or an unscaled one would be blurred over its neighbours.
    SetCairoMatrix(cr.get(), GetDeviceMatrix(), 0);
    CairoPatternPtr pat(cairo_pattern_create_for_surface(part ? part.get() : src));
    cairo_matrix_t pm;
    // The pattern matrix leads from world to image, and the call made last acts first: subtract
    // the destination corner, scale, add the leftover fraction. With dest.X = 10, Width = 100,
    // srcw = 50 and a fraction of 0.5, world x = 60 samples at 50 * 0.5 + 0.5 = 25.5.
    cairo_matrix_init_translate(&pm, srcx - sx, srcy - sy);
    cairo_matrix_scale(&pm, srcw / dest.Width, srch / dest.Height);
    cairo_matrix_translate(&pm, -dest.X, -dest.Y);
    cairo_pattern_set_matrix(pat.get(), &pm);
    cairo_pattern_set_extend(pat.get(), CAIRO_EXTEND_PAD);
    // Bilinear serves the default and low quality modes; the bicubic and high quality modes share
    // Cairo's best filter.
    cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
    if (m_interpolation == InterpolationModeNearestNeighbor)
        filter = CAIRO_FILTER_NEAREST;
    else if (m_interpolation == InterpolationModeHighQuality ||
             m_interpolation == InterpolationModeBicubic ||
             m_interpolation == InterpolationModeHighQualityBicubic ||
             m_interpolation == InterpolationModeHighQualityBilinear)
        filter = CAIRO_FILTER_BEST;
    cairo_pattern_set_filter(pat.get(), filter);
    cairo_set_source(cr.get(), pat.get());
    // Image edges are smoothed whatever the smoothing mode, so a destination at fractional
    // coordinates gets soft borders.
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_DEFAULT);
    cairo_rectangle(cr.get(), dest.X, dest.Y, dest.Width, dest.Height);
    cairo_fill(cr.get());
    return SetStatus(Ok);
}

// A metafile is played through a device context on the same surface, into
// the destination's device rectangle; rotated, sheared or with image
// attributes it is played into a bitmap first, which is then drawn through
// the transform and the attributes.
Status Graphics::DrawMetafile(Metafile* mf, const RectF& dest, const ImageAttributes* attributes)
{
    if (!m_surface) return SetStatus(WrongState);
    if (mf->Bytes().empty()) return SetStatus(InvalidParameter);
    Matrix d = GetDeviceMatrix();
    // Rotated or sheared, or through image attributes: the metafile is
    // played into a bitmap of its size on the device, which is then drawn
    // as a picture is.
    const double* e = d.Elements();
    // The two off-diagonal elements are zero for pure scaling and moving. A quarter turn counts as
    // turned too, although its result is again an upright rectangle.
    const bool bTurned = std::fabs(e[1]) > 1e-9 || std::fabs(e[2]) > 1e-9;
    if (bTurned || (attributes && attributes->HasColorMatrix()))
    {
        double x0 = dest.X, y0 = dest.Y, x1 = dest.X + dest.Width, y1 = dest.Y + dest.Height;
        d.Apply(x0, y0);
        d.Apply(x1, y1);
        int w = (int)std::lround(std::fabs(x1 - x0)), h = (int)std::lround(std::fabs(y1 - y0));
        if (bTurned)
        {
            // When turned, the distance between the mapped corners no longer gives the sides, so
            // each side is scaled by the length of its matrix row. A quarter turn with scale 2 and
            // width 100 gives hypot(0, 2) * 100 = 200.
            w = (int)std::lround(std::hypot(e[0], e[1]) * std::fabs(dest.Width));
            h = (int)std::lround(std::hypot(e[2], e[3]) * std::fabs(dest.Height));
            // Multiplied as double, since the product could overflow an int. The limit is
            // 67,108,864 pixels, or 256 MiB at four bytes each.
            if ((double)w * h > 64.0 * 1024 * 1024) return SetStatus(OutOfMemory);
        }
        if (w <= 0 || h <= 0) return SetStatus(Ok);
        Bitmap tmp(w, h, PixelFormat32bppARGB);
        if (tmp.GetLastStatus() != Ok) return SetStatus(tmp.GetLastStatus());
        {
            // The new Graphics has no rotation and gets no attributes, so its DrawImage comes back
            // here and takes the direct route below; the recursion is one level deep. The inner
            // scope ends it, and flushes the bitmap, before the bitmap is drawn.
            Graphics g(&tmp);
            Status s =
                g.DrawImage(mf, RectF(0, 0, (REAL)w, (REAL)h), 0, 0, 0, 0, UnitPixel, nullptr);
            if (s != Ok) return SetStatus(s);
        }
        return DrawImage(&tmp, dest, 0, 0, (REAL)w, (REAL)h, UnitPixel, attributes);
    }
    double x0 = dest.X, y0 = dest.Y, x1 = dest.X + dest.Width, y1 = dest.Y + dest.Height;
    d.Apply(x0, y0);
    d.Apply(x1, y1);
    CDC dc;
    cairo_surface_flush(m_surface.get());
    // The resolution is passed only for a vector surface, recognised by its unit scale; otherwise
    // the argument is 0.
    if (!dc.AttachSurface(m_surface.get(), m_unitScale != 1 ? m_dpi : 0))
        return SetStatus(GenericError);
    // the clip of this Graphics, as device rectangles' bounds
    for (const ClipItem& c : m_clip)
    {
        // Bounds are rounded outwards, so pixels that the clip touches only in part are kept.
        RectF b;
        c.path.GetBounds(&b);
        dc.IntersectClipRect((int)std::floor(b.X), (int)std::floor(b.Y),
                             (int)std::ceil(b.GetRight()), (int)std::ceil(b.GetBottom()));
    }
    // The corners are not sorted: under a negative scale right may be less than left, and the
    // rectangle is passed on that way.
    RECT rc{(LONG)std::lround(x0), (LONG)std::lround(y0), (LONG)std::lround(x1),
            (LONG)std::lround(y1)};
    MetafilePlayResult r = PlayEmfBytes(&dc, mf->Bytes().data(), mf->Bytes().size(), rc);
    // The device context must finish and let go of the surface before Cairo is told that the
    // pixels changed.
    dc.Flush();
    dc.DeleteDC();
    cairo_surface_mark_dirty(m_surface.get());
    return SetStatus(r.ok ? Ok : GenericError);
}

// Starts the image library and hands out a token. The output structure is optional and gets
// default values. On a null argument or a version other than 1 nothing is started and the token is
// not written.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output)
{
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    ImageLibraryStartup();
    *token = 1;
    if (output) *output = GdiplusStartupOutput();
    return Ok;
}

void GdiplusShutdown(ULONG_PTR token)
{
    // A token of zero is ignored, so a caller who set it to zero before a failed startup does not
    // shut down a library that was never started.
    if (token) ImageLibraryShutdown();
}
} // namespace Gdiplus
