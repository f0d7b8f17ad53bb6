/*
 * Turns a fill record into a GDI+ brush for a given rectangle. Flat fills become a solid brush,
 * while linear and path fills share the same colour preparation and then set up their own blend
 * curve. The caller owns the returned brush and must delete it while GDI+ is still running. A null
 * result means a type that paints nothing here or a failed allocation.
 */
#include "editor/model/attributes/fill_effect.h"

#include "editor/geometry/float_geometry.h"
#include "platform/gdi/gdiplus/gdiplus.h"

#include <algorithm>
#include <new>
#include <utility>

namespace
{
Gdiplus::Color Opaque(COLORREF c)
{
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

// The start colour pulled toward the end colour when the intensity is below
// 100 percent: each channel to + (from - to) x fraction, rounded half up.
Gdiplus::Color PullToward(const Gdiplus::Color& from, const Gdiplus::Color& to, double fraction)
{
    auto mix = [fraction](BYTE f, BYTE t)
    {
        // From 0 to 255 at fraction 0.5 this is 255 - 127.5 + 0.5 = 128. The clamp guards the cast
        // to BYTE.
        const int v = (int)(t + (f - t) * fraction + 0.5);
        return (BYTE)std::clamp(v, 0, 255);
    };
    return Gdiplus::Color(mix(from.GetA(), to.GetA()), mix(from.GetR(), to.GetR()),
                          mix(from.GetG(), to.GetG()), mix(from.GetB(), to.GetB()));
}
} // namespace

Gdiplus::Brush* CFillEffect::CreateBrush(const RECT& rc) const
{
    if (m_nFillType == FILL_FLAT)
        return new (std::nothrow) Gdiplus::SolidBrush(Opaque(m_crFillColorSolid));
    if (m_nFillType != FILL_LINEAR && m_nFillType != FILL_PATH) return nullptr;

    Gdiplus::Color from = Opaque(m_crFillColorFrom), to = Opaque(m_crFillColorSolid);
    // Negative intensity counts as 0, which makes both colours equal; 100 or more leaves the start
    // colour as it is.
    const double fraction = std::max(0, m_nFillGradientIntensity) / 100.0;
    if (fraction < 1) from = PullToward(from, to, fraction);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;

    if (m_nFillType == FILL_LINEAR)
    {
        if (m_nFillGradientBlend == FILL_BLEND_BELL && m_nFillLinearGradientAngle >= 180)
            std::swap(from, to);
        // The TRUE lets GDI+ scale the angle with the rectangle's proportions.
        auto* brush = new (std::nothrow)
            Gdiplus::LinearGradientBrush(Gdiplus::Rect(rc.left, rc.top, w, h), from, to,
                                         (Gdiplus::REAL)m_nFillLinearGradientAngle, TRUE);
        if (!brush) return nullptr;
        brush->SetGammaCorrection(m_bFillGammaCorrection);
        if (m_nFillGradientBlend == FILL_BLEND_BELL)
            brush->SetBlendBellShape((Gdiplus::REAL)(m_nFillLinearGradientCenter / 100.0), 1.0f);
        else if (m_nFillGradientBlend == FILL_BLEND_PLATFORM)
        {
            // A platform of 20 gives positions 0, 0.4, 0.6 and 1, so the middle fifth holds an
            // even mix of both colours. GDI+ requires the positions to start at 0 and end at 1.
            const Gdiplus::REAL p = (Gdiplus::REAL)(m_nFillPlatform / 100.0);
            const Gdiplus::REAL half = (1 - p) * 0.5f;
            const Gdiplus::REAL factors[4] = {0, 0.5f, 0.5f, 1};
            const Gdiplus::REAL positions[4] = {0, half, 1 - half, 1};
            brush->SetBlend(factors, positions, 4);
        }
        else if (m_nFillLinearGradientCenter != 50)
        {
            const Gdiplus::REAL factors[3] = {0, 0.5f, 1};
            const Gdiplus::REAL positions[3] = {
                0, (Gdiplus::REAL)(m_nFillLinearGradientCenter / 100.0), 1};
            brush->SetBlend(factors, positions, 3);
        }
        return brush;
    }

    // A path gradient over an ellipse a little more than the square root of
    // two larger than the rectangle, so that it covers the corners.
    const double s = m_nFillGradientSpread / 100.0 + 1;
    POINT centre;
    GetRectCenter(rc, centre);
    RECT ellipse;
    MakeCenteredRect(centre.x, centre.y, (int)(w * s * 1.415), (int)(h * s * 1.415), ellipse);
    Gdiplus::GraphicsPath path;
    path.AddEllipse((INT)ellipse.left, (INT)ellipse.top, (INT)(ellipse.right - ellipse.left),
                    (INT)(ellipse.bottom - ellipse.top));
    auto* brush = new (std::nothrow) Gdiplus::PathGradientBrush(&path);
    if (!brush) return nullptr;
    brush->SetCenterColor(from);
    INT one = 1;
    // GDI+ takes the count by pointer and writes to it, hence the variable. The single colour
    // applies to the whole edge.
    brush->SetSurroundColors(&to, &one);
    brush->SetGammaCorrection(m_bFillGammaCorrection);
    // Multiplying before the integer division keeps the percentage: width 200 at 25 gives 50,
    // while 25 / 100 alone would be 0.
    brush->SetCenterPoint(Gdiplus::Point(rc.left + w * m_nFillGradientCenterX / 100,
                                         rc.top + h * m_nFillGradientCenterY / 100));
    if (m_nFillGradientBlend == FILL_BLEND_BELL)
        brush->SetBlendBellShape(1.0f, 1.0f);
    else if (m_nFillGradientBlend == FILL_BLEND_PLATFORM)
    {
        // Positions run from the edge at 0 to the centre at 1. A platform of 20 reaches the centre
        // colour at 0.8 and holds it from there inward.
        const Gdiplus::REAL factors[3] = {0, 1, 1};
        const Gdiplus::REAL positions[3] = {0, (Gdiplus::REAL)(1 - m_nFillPlatform / 100.0), 1};
        brush->SetBlend(factors, positions, 3);
    }
    return brush;
}
