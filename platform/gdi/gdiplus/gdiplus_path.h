// GraphicsPath of the GDI+ subset: figures of lines and cubic Bézier
// segments kept as points with type bytes (start, line, Bézier, with a flag
// on the last point of a closed figure). Arcs and ellipses become Béziers
// when added. Lines and arcs continue the open figure; ellipses, polygons
// and rectangles are figures of their own.
#pragma once

#include "platform/gdi/gdiplus/gdiplus_types.h"

#include <vector>

namespace Gdiplus
{
enum PathPointType
{
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeCloseSubpath = 0x80,
};

class GraphicsPath
{
public:
    explicit GraphicsPath(FillMode fillMode = FillModeAlternate) : m_fillMode(fillMode) {}
    GraphicsPath* Clone() const { return new GraphicsPath(*this); }

    Status Reset();
    FillMode GetFillMode() const { return m_fillMode; }
    Status SetFillMode(FillMode mode);
    Status StartFigure();
    Status CloseFigure();
    Status CloseAllFigures();

    Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
    Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
    Status AddLine(INT x1, INT y1, INT x2, INT y2)
    {
        return AddLine((REAL)x1, (REAL)y1, (REAL)x2, (REAL)y2);
    }
    Status AddLines(const PointF* pts, INT count);
    Status AddLines(const Point* pts, INT count);
    Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status AddArc(const RectF& r, REAL startAngle, REAL sweepAngle)
    {
        return AddArc(r.X, r.Y, r.Width, r.Height, startAngle, sweepAngle);
    }
    Status AddArc(INT x, INT y, INT w, INT h, REAL startAngle, REAL sweepAngle)
    {
        return AddArc((REAL)x, (REAL)y, (REAL)w, (REAL)h, startAngle, sweepAngle);
    }
    Status AddBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    Status AddBezier(const PointF& a, const PointF& b, const PointF& c, const PointF& d)
    {
        return AddBezier(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
    }
    // A start point and groups of three points (two control points, end).
    Status AddBeziers(const PointF* pts, INT count);
    Status AddBeziers(const Point* pts, INT count);
    Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
    Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
    Status AddEllipse(INT x, INT y, INT w, INT h)
    {
        return AddEllipse((REAL)x, (REAL)y, (REAL)w, (REAL)h);
    }
    Status AddPolygon(const PointF* pts, INT count);
    Status AddPolygon(const Point* pts, INT count);
    Status AddRectangle(const RectF& r);
    Status AddRectangle(const Rect& r)
    {
        return AddRectangle(RectF((REAL)r.X, (REAL)r.Y, (REAL)r.Width, (REAL)r.Height));
    }
    Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL startAngle, REAL sweepAngle);
    Status AddPath(const GraphicsPath* path, BOOL connect);

    INT GetPointCount() const { return (INT)m_pts.size(); }
    Status GetPathPoints(PointF* pts, INT count) const;
    Status GetPathTypes(BYTE* types, INT count) const;
    Status GetLastPoint(PointF* pt) const;
    Status GetBounds(RectF* bounds, const Matrix* matrix = nullptr) const;
    Status Transform(const Matrix* matrix);
    Status GetLastStatus() const { return m_lastStatus; }

    // The figures flattened to polygons (Béziers cut into short lines), each
    // with its closed flag; nSourceIndex gives, per output point, the index of
    // the path point it was derived from.
    struct Polygon
    {
        std::vector<PointF> pts;
        std::vector<int> sourceIndex;
        bool closed = false;
    };
    std::vector<Polygon> Flatten(double tolerance = 0.25) const;

    const std::vector<PointF>& Points() const { return m_pts; }
    const std::vector<BYTE>& Types() const { return m_types; }

private:
    void AddPoint(REAL x, REAL y, BYTE type);
    // Appends the first point of a new segment: a start point when no figure
    // is open, else a line from the figure's last point (skipped when equal).
    void ContinueFigure(REAL x, REAL y);
    void ArcBeziers(double cx, double cy, double rx, double ry, double t0, double t1,
                    bool continueFigure);
    Status SetStatus(Status s) const { return m_lastStatus = s; }

    std::vector<PointF> m_pts;
    std::vector<BYTE> m_types;
    FillMode m_fillMode;
    bool m_bNewFigure = true;
    mutable Status m_lastStatus = Ok;
};

// The parametric angle (radians) of the point of an ellipse with half axes
// rx, ry that lies at the geometric angle (degrees, clockwise from the x axis).
double EllipseParamAngle(double rx, double ry, double degrees);
} // namespace Gdiplus
