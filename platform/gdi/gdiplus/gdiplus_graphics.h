// Graphics of the GDI+ subset: draws paths, shapes and images with pens and
// brushes onto a Bitmap's Cairo surface. It keeps its own world transform,
// page unit and scale, clip (in device pixels) and quality modes, and a stack
// of saved states. Coordinates name pixel centres, so a one-pixel line at
// y = 5 covers exactly row 5, and an image drawn 1:1 at whole coordinates
// copies its pixels unchanged. Smoothing modes AntiAlias and HighQuality
// anti-alias; the others draw aliased.
#pragma once

#include "platform/gdi/dc/cairo_holders.h"
#include "platform/gdi/gdiplus/gdiplus_brush.h"
#include "platform/gdi/gdiplus/gdiplus_image.h"
#include "platform/gdi/gdiplus/gdiplus_path.h"
#include "platform/gdi/gdiplus/gdiplus_types.h"

#include <vector>

// Draws shapes, paths and images onto one Cairo surface while keeping the settings that shape each
// call. The inline overloads taking INT, Point, PointF, Rect or RectF only convert or unpack their
// arguments and forward, so a shape's real work sits in its out-of-line overload. The state set
// between calls (world matrix, page unit and scale, clip, quality modes) lives in members, and
// Begin turns it into a Cairo context for drawing. Outcomes come back as a Status, with the last
// recorded one kept for GetLastStatus. GdiplusStartup and GdiplusShutdown, declared at the end,
// bracket use of the library.
typedef struct _cairo cairo_t;
// Repeats the handle typedef of the Windows headers, which C++ allows as long as both name the
// same type; this header then needs no GDI header of its own.
typedef struct HDC__* HDC;
// Only a pointer to CDC is held here, so the forward declaration is enough; code that uses or
// destroys the lent DC needs the full class.
class CDC;

namespace Gdiplus
{
class Graphics
{
public:
    explicit Graphics(Image* image);
    // The object comes from new, so the caller must delete it. Plain new throws rather than
    // returning null, so a non-null result does not show that the image was usable.
    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    // Draws on the surface of a device context, in its device units (pixels
    // on images, dots on vector surfaces); the DC's own mapping and clip do
    // not apply.
    explicit Graphics(HDC hdc);
    // The caller owns the result and must delete it, as with FromImage.
    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    ~Graphics();
    // Not copyable: the lent DC is a raw pointer with a flag beside it, and two copies would both
    // believe they had lent the same one.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Reading does not reset the value, and a later call that records Ok hides an earlier failure,
    // so look at it straight after the call in question.
    Status GetLastStatus() const { return m_lastStatus; }
    Status Flush();
    // A device context drawing onto the same surface, for GDI calls between
    // GDI+ calls; ReleaseHDC hands it back. One at a time.
    HDC GetHDC();
    Status ReleaseHDC(HDC hdc);

    Status SetPageUnit(Unit unit);
    Unit GetPageUnit() const { return m_pageUnit; }
    Status SetPageScale(REAL scale);
    REAL GetPageScale() const { return m_pageScale; }
    // A constant, not read from the image or the DC: an inch counts as 96 dots, so 72 points come
    // to 96 dots.
    REAL GetDpiX() const { return 96.0f; }
    REAL GetDpiY() const { return 96.0f; }
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }
    Status SetCompositingQuality(CompositingQuality quality);
    CompositingQuality GetCompositingQuality() const { return m_compositing; }

    GraphicsState Save();
    Status Restore(GraphicsState state);

    Status ResetTransform();
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    // Prepend applies the new matrix to points before the existing one; append applies it after.
    // With a translation by 10 already set, scaling by 2 takes x = 1 to 1 * 2 + 10 = 12 when
    // prepended, but to (1 + 10) * 2 = 22 when appended.
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
    // Rewrites the caller's array in place; copy the points first if the old values are still
    // needed.
    Status TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, PointF* pts,
                           INT count);
    Status TransformPoints(CoordinateSpace destSpace, CoordinateSpace srcSpace, Point* pts,
                           INT count);

    Status Clear(const Color& color);

    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
    // SetClip replaces the clip by default, so the mode must be passed here. A clip spanning x 0
    // to 10 intersected with 5 to 15 leaves 5 to 10.
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
    Status ResetClip();
    // Asks whether the clip leaves nothing to draw on, which differs from no clip having been set.
    BOOL IsClipEmpty() const;

    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    // The casts pick the REAL overload; without them the four INTs would match this same overload
    // and it would call itself forever. REAL is a float, so whole numbers above 16777216 may be
    // rounded.
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2)
    {
        return DrawLine(pen, (REAL)x1, (REAL)y1, (REAL)x2, (REAL)y2);
    }
    Status DrawLine(const Pen* pen, const PointF& a, const PointF& b)
    {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    // Takes two hops: the INT members select the INT overload, which then casts to REAL.
    Status DrawLine(const Pen* pen, const Point& a, const Point& b)
    {
        return DrawLine(pen, a.X, a.Y, b.X, b.Y);
    }
    Status DrawLines(const Pen* pen, const PointF* pts, INT count);
    Status DrawLines(const Pen* pen, const Point* pts, INT count);
    // Joins the last point back to the first, where DrawLines leaves the figure open.
    Status DrawPolygon(const Pen* pen, const PointF* pts, INT count);
    Status DrawPolygon(const Pen* pen, const Point* pts, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    // Calls mixing INT and REAL arguments, such as (0, 0, 1.5f, 2), are ambiguous between this and
    // the REAL overload and do not compile; cast them to one type.
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h)
    {
        return DrawRectangle(pen, (REAL)x, (REAL)y, (REAL)w, (REAL)h);
    }
    Status DrawRectangle(const Pen* pen, const RectF& r)
    {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawRectangle(const Pen* pen, const Rect& r)
    {
        return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
    Status DrawEllipse(const Pen* pen, INT x, INT y, INT w, INT h)
    {
        return DrawEllipse(pen, (REAL)x, (REAL)y, (REAL)w, (REAL)h);
    }
    Status DrawEllipse(const Pen* pen, const RectF& r)
    {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    Status DrawEllipse(const Pen* pen, const Rect& r)
    {
        return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height);
    }
    // Angles are in degrees, clockwise from the positive x axis: start 0 and sweep 90 run from the
    // right of the ellipse to its bottom.
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle,
                   REAL sweepAngle);
    // Only the box is converted; the angles stay REAL throughout, so fractions of a degree
    // survive.
    Status DrawArc(const Pen* pen, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle)
    {
        return DrawArc(pen, (REAL)x, (REAL)y, (REAL)w, (REAL)h, startAngle, sweepAngle);
    }
    Status DrawArc(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle)
    {
        return DrawArc(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL startAngle,
                   REAL sweepAngle);
    Status DrawPie(const Pen* pen, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle)
    {
        return DrawPie(pen, (REAL)x, (REAL)y, (REAL)w, (REAL)h, startAngle, sweepAngle);
    }
    Status DrawPie(const Pen* pen, const RectF& r, REAL startAngle, REAL sweepAngle)
    {
        return DrawPie(pen, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status DrawBezier(const Pen* pen, const PointF& a, const PointF& b, const PointF& c,
                      const PointF& d);
    // Curves share their end points, so count must be one more than a multiple of three: 7 points
    // give two curves, with the fourth point ending one and starting the next.
    Status DrawBeziers(const Pen* pen, const PointF* pts, INT count);
    Status DrawBeziers(const Pen* pen, const Point* pts, INT count);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);

    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h)
    {
        return FillRectangle(brush, (REAL)x, (REAL)y, (REAL)w, (REAL)h);
    }
    Status FillRectangle(const Brush* brush, const RectF& r)
    {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillRectangle(const Brush* brush, const Rect& r)
    {
        return FillRectangle(brush, r.X, r.Y, r.Width, r.Height);
    }
    // The default mode fills by even-odd crossings, so areas the outline encloses twice stay
    // empty, like the centre of a five-pointed star drawn in one stroke.
    Status FillPolygon(const Brush* brush, const PointF* pts, INT count,
                       FillMode mode = FillModeAlternate);
    Status FillPolygon(const Brush* brush, const Point* pts, INT count,
                       FillMode mode = FillModeAlternate);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
    Status FillEllipse(const Brush* brush, INT x, INT y, INT w, INT h)
    {
        return FillEllipse(brush, (REAL)x, (REAL)y, (REAL)w, (REAL)h);
    }
    Status FillEllipse(const Brush* brush, const RectF& r)
    {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillEllipse(const Brush* brush, const Rect& r)
    {
        return FillEllipse(brush, r.X, r.Y, r.Width, r.Height);
    }
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL startAngle,
                   REAL sweepAngle);
    Status FillPie(const Brush* brush, INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle)
    {
        return FillPie(brush, (REAL)x, (REAL)y, (REAL)w, (REAL)h, startAngle, sweepAngle);
    }
    Status FillPie(const Brush* brush, const RectF& r, REAL startAngle, REAL sweepAngle)
    {
        return FillPie(brush, r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status FillPath(const Brush* brush, const GraphicsPath* path);

    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y) { return DrawImage(image, (REAL)x, (REAL)y); }
    Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
    Status DrawImage(Image* image, INT x, INT y, INT w, INT h)
    {
        return DrawImage(image, (REAL)x, (REAL)y, (REAL)w, (REAL)h);
    }
    Status DrawImage(Image* image, const RectF& dest)
    {
        return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
    }
    Status DrawImage(Image* image, const Rect& dest)
    {
        return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height);
    }
    // The source rectangle is measured in srcUnit, apart from the page unit that governs dest.
    // Null attributes mean no colour adjustment.
    Status DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw, REAL srch,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr);
    Status DrawImage(Image* image, const Rect& dest, INT srcx, INT srcy, INT srcw, INT srch,
                     Unit srcUnit, const ImageAttributes* attributes = nullptr);

    // The world-to-device matrix (world, then page unit and scale).
    Matrix GetDeviceMatrix() const;

private:
    // Because the path is already in device pixels, changing the world or page transform later
    // does not move a clip set earlier.
    struct ClipItem
    {
        GraphicsPath path; // in device pixels
    };
    // Mirrors the settings members of Graphics; a new setting must be added here too, or Save and
    // Restore cannot carry it. The target, the lent DC and the last status are not part of it.
    struct SavedState
    {
        // Stored with the entry so that a state below the top of the stack can be found. Restoring
        // an outer state also discards those saved after it: with 1, 2 and 3 saved, restoring 1
        // drops 2 and 3.
        GraphicsState id;
        Matrix world;
        Unit pageUnit;
        REAL pageScale;
        SmoothingMode smoothing;
        InterpolationMode interpolation;
        CompositingQuality compositing;
        // A list of its own, so adding to or clearing m_clip after a save leaves the saved one as
        // it was.
        std::vector<ClipItem> clip;
    };

    // Stores and returns in one step, so a method can end with "return SetStatus(...)". It is not
    // const, so const methods such as GetTransform cannot call it and report through their return
    // value.
    Status SetStatus(Status s) { return m_lastStatus = s; }
    // A Cairo context on the target with the clip applied and the device
    // matrix set; NULL when the target is gone.
    gdi::CairoPtr Begin();
    // The path is a reference while the public calls take pointers, so a null path has to be dealt
    // with before calling this or StrokePathWith; the brush or pen can still be null on entry.
    Status FillPathWith(const Brush* brush, const GraphicsPath& path);
    Status StrokePathWith(const Pen* pen, const GraphicsPath& path);
    double PageFactor() const;

    // Writing "class Metafile" in the parameter names the type without needing its definition
    // here.
    Status DrawMetafile(class Metafile* mf, const RectF& dest, const ImageAttributes* attributes);

    // A raw pointer, which does not keep the image alive.
    Image* m_pImage = nullptr;
    gdi::CairoSurfacePtr m_surface;
    double m_unitScale = 1; // device units to surface units
    int m_dpi = 96;
    HDC m_hdcTarget = nullptr; // the DC this Graphics was made on
    CDC* m_pLentDC = nullptr;  // the DC GetHDC lent out
    // Tracks the one-at-a-time rule of GetHDC and ReleaseHDC.
    bool m_bLent = false;
    Matrix m_world;
    Unit m_pageUnit = UnitDisplay;
    REAL m_pageScale = 1.0f;
    SmoothingMode m_smoothing = SmoothingModeDefault;
    // At the initial 1.0, a pen 0.25 units wide under a scale of 2 would cover half a pixel but is
    // stroked one pixel wide.
    double m_minLine = 1.0; // the fewest device pixels a line is stroked wide
    InterpolationMode m_interpolation = InterpolationModeDefault;
    CompositingQuality m_compositing = CompositingQualityDefault;
    std::vector<ClipItem> m_clip;
    std::vector<SavedState> m_saved;
    // Starts at 1, which keeps the first id distinct from a zero-initialised GraphicsState.
    GraphicsState m_nextState = 1;
    Status m_lastStatus = Ok;
};

// Start-up and shut-down of the drawing library (they start the image
// library the encoders and file loading use).
struct GdiplusStartupInput
{
    // The defaults make a default-constructed input ready to pass to GdiplusStartup.
    UINT GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput
{
    // Both hooks start null, so test them before calling.
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};
// Writes through token the value that GdiplusShutdown later takes; call it before using other GDI+
// objects.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                      GdiplusStartupOutput* output);
// Destroy Graphics, images and other GDI+ objects first, including those whose destructors would
// otherwise run at the end of the same scope, after this call.
void GdiplusShutdown(ULONG_PTR token);
} // namespace Gdiplus
