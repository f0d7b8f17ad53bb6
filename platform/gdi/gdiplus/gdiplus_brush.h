// Brushes and pens of the GDI+ subset. A brush becomes a Cairo source
// pattern when something is filled: a solid colour, a linear gradient (with
// blends and gamma correction turned into colour stops) or a path gradient
// over a figure (a Cairo mesh of rings from the outline to the centre point).
// A pen carries a colour or brush, a width in world units, joins, dashes and
// caps.
#pragma once

#include "platform/gdi/gdiplus/gdiplus_path.h"
#include "platform/gdi/gdiplus/gdiplus_types.h"

#include <vector>

typedef struct _cairo_pattern cairo_pattern_t;

namespace Gdiplus
{
class Brush
{
public:
    virtual ~Brush() = default;
    virtual Brush* Clone() const = 0;
    BrushType GetType() const { return m_type; }
    Status GetLastStatus() const { return m_lastStatus; }
    // A new Cairo pattern in world coordinates; the caller destroys it.
    virtual cairo_pattern_t* CreatePattern() const = 0;

protected:
    explicit Brush(BrushType type) : m_type(type) {}
    Status SetStatus(Status s) const { return m_lastStatus = s; }
    BrushType m_type;
    mutable Status m_lastStatus = Ok;
};

class SolidBrush : public Brush
{
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}
    Brush* Clone() const override { return new SolidBrush(*this); }
    Status GetColor(Color* color) const;
    Status SetColor(const Color& color);
    cairo_pattern_t* CreatePattern() const override;

private:
    Color m_color;
};

// Factors (0 = first colour, 1 = second) at positions along a gradient.
class GradientBlend
{
public:
    void Clear() { factors.clear(), positions.clear(); }
    bool Empty() const { return factors.empty(); }
    Status Set(const REAL* f, const REAL* p, INT count);
    void SetBell(REAL focus, REAL scale);
    void SetTriangular(REAL focus, REAL scale);
    double FactorAt(double t) const;

    std::vector<REAL> factors;
    std::vector<REAL> positions;
};

// The colour between two colours at blend factor f, interpolated in linear
// light (gamma 2.2) when bGamma is set.
ARGB InterpolateColor(ARGB from, ARGB to, double f, bool bGamma);

class LinearGradientBrush : public Brush
{
public:
    LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2);
    LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2);
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2, REAL angle,
                        BOOL isAngleScalable = FALSE);
    LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2, REAL angle,
                        BOOL isAngleScalable = FALSE);
    LinearGradientBrush(const RectF& rect, const Color& c1, const Color& c2,
                        LinearGradientMode mode);
    LinearGradientBrush(const Rect& rect, const Color& c1, const Color& c2,
                        LinearGradientMode mode);
    Brush* Clone() const override { return new LinearGradientBrush(*this); }

    Status SetLinearColors(const Color& c1, const Color& c2);
    Status GetLinearColors(Color* colors) const;
    Status GetRectangle(RectF* rect) const;
    Status SetGammaCorrection(BOOL use);
    BOOL GetGammaCorrection() const { return m_bGamma; }
    Status SetBlend(const REAL* factors, const REAL* positions, INT count);
    INT GetBlendCount() const { return m_blend.Empty() ? 1 : (INT)m_blend.factors.size(); }
    Status GetBlend(REAL* factors, REAL* positions, INT count) const;
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f);
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);
    Status SetWrapMode(WrapMode mode);
    WrapMode GetWrapMode() const { return m_wrap; }
    cairo_pattern_t* CreatePattern() const override;

private:
    void InitAngle(const RectF& rect, REAL angle, BOOL scalable);

    RectF m_rect;
    ARGB m_colors[2];
    // The gradient runs from m_start (t = 0) to m_end (t = 1) in m_space:
    // world coordinates, or the unit square mapped onto m_rect when the angle
    // scales with the rectangle.
    PointF m_start, m_end;
    bool m_bUnitSpace = false;
    BOOL m_bGamma = FALSE;
    GradientBlend m_blend;
    WrapMode m_wrap = WrapModeTile;
};

class PathGradientBrush : public Brush
{
public:
    explicit PathGradientBrush(const GraphicsPath* path);
    PathGradientBrush(const PointF* pts, INT count, WrapMode wrap = WrapModeClamp);
    PathGradientBrush(const Point* pts, INT count, WrapMode wrap = WrapModeClamp);
    Brush* Clone() const override { return new PathGradientBrush(*this); }

    Status SetCenterColor(const Color& color);
    Status GetCenterColor(Color* color) const;
    // count in: the colours given; out: the colours taken. More colours than
    // path points is an error; the last colour repeats over the rest.
    Status SetSurroundColors(const Color* colors, INT* count);
    Status GetSurroundColors(Color* colors, INT* count) const;
    INT GetSurroundColorCount() const { return (INT)m_surround.size(); }
    INT GetPointCount() const { return (INT)m_path.GetPointCount(); }
    Status SetCenterPoint(const PointF& pt);
    Status SetCenterPoint(const Point& pt)
    {
        return SetCenterPoint(PointF((REAL)pt.X, (REAL)pt.Y));
    }
    Status GetCenterPoint(PointF* pt) const;
    Status SetGammaCorrection(BOOL use);
    BOOL GetGammaCorrection() const { return m_bGamma; }
    // Positions run from the outline (0) to the centre (1).
    Status SetBlend(const REAL* factors, const REAL* positions, INT count);
    INT GetBlendCount() const { return m_blend.Empty() ? 1 : (INT)m_blend.factors.size(); }
    Status SetBlendBellShape(REAL focus, REAL scale = 1.0f);
    Status SetBlendTriangularShape(REAL focus, REAL scale = 1.0f);
    Status SetWrapMode(WrapMode mode);
    WrapMode GetWrapMode() const { return m_wrap; }
    cairo_pattern_t* CreatePattern() const override;

private:
    void InitCenter();

    GraphicsPath m_path;
    ARGB m_center = 0xFF000000;
    std::vector<ARGB> m_surround{0xFFFFFFFF};
    PointF m_centerPoint;
    BOOL m_bGamma = FALSE;
    GradientBlend m_blend;
    WrapMode m_wrap = WrapModeClamp;
};

class Pen
{
public:
    Pen(const Color& color, REAL width = 1.0f);
    Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();
    Pen* Clone() const { return new Pen(*this); }

    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    Status SetBrush(const Brush* brush);
    const Brush* GetBrush() const { return m_pBrush; }
    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return m_join; }
    Status SetMiterLimit(REAL limit);
    REAL GetMiterLimit() const { return m_miterLimit; }
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return m_dashStyle; }
    // Dash and gap lengths in multiples of the pen width.
    Status SetDashPattern(const REAL* pattern, INT count);
    INT GetDashPatternCount() const { return (INT)m_dashes.size(); }
    Status GetDashPattern(REAL* pattern, INT count) const;
    Status SetDashOffset(REAL offset);
    REAL GetDashOffset() const { return m_dashOffset; }
    Status SetDashCap(DashCap cap);
    DashCap GetDashCap() const { return m_dashCap; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    Status SetLineCap(LineCap startCap, LineCap endCap, DashCap dashCap);
    LineCap GetStartCap() const { return m_startCap; }
    LineCap GetEndCap() const { return m_endCap; }
    Status GetLastStatus() const { return m_lastStatus; }

    // The dash lengths in pen widths for the current style (empty: solid).
    std::vector<double> DashLengths() const;

private:
    Status SetStatus(Status s) const { return m_lastStatus = s; }
    Color m_color;
    Brush* m_pBrush = nullptr; // owned copy when the pen paints with a brush
    REAL m_width;
    LineJoin m_join = LineJoinMiter;
    REAL m_miterLimit = 10.0f;
    DashStyle m_dashStyle = DashStyleSolid;
    std::vector<REAL> m_dashes;
    REAL m_dashOffset = 0;
    DashCap m_dashCap = DashCapFlat;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    mutable Status m_lastStatus = Ok;
};
} // namespace Gdiplus
