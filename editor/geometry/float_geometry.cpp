/*
 * Converts points and rectangles between integer coordinates and the 2048 box, and resolves anchor
 * modes against a figure's size. CFloatRect does its anchor work by splitting into two corner
 * points, running the CFloatPoint code on each and storing both back. ApplyAnchorForSize and
 * ApplyAnchorInverse are opposites, up to rounding and the box limits. MapBoxPointToSize evaluates
 * the anchor modes itself, so it takes points that have not been resolved yet.
 */
#include "editor/geometry/float_geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kInv2048 = 0.00048828125;

// Both tests are negated so that NaN fails the first one and becomes 0 instead of passing through.
float Clamp2048(float v)
{
    if (!(v >= 0.0f)) return 0.0f;
    if (!(v <= 2048.0f)) return 2048.0f;
    return v;
}

// The cast drops the fraction toward zero, so 2.5 gives 3 but -1.7 gives -1.
int RoundHalfUpTrunc(float v)
{
    return (int)(v + 0.5);
}
} // namespace

void CFloatPoint::InitFromPoint(POINT pt)
{
    m_fX = (float)pt.x;
    m_fY = (float)pt.y;
    m_nModeX = m_nModeY = 0;
}

void CFloatPoint::FromPointInRect(POINT pt, const RECT& rc)
{
    // The edge tests come first so that both edges map exactly and a point on a zero-width side
    // never divides. For a side from 10 to 50, v 30 gives 20 * 2048 / 40 = 1024.
    auto toBox = [](int v, int lo, int hi)
    {
        if (v == lo) return 0.0f;
        if (v == hi) return 2048.0f;
        return Clamp2048((float)((v - lo) * 2048.0 / (hi - lo)));
    };
    m_fX = toBox(pt.x, rc.left, rc.right);
    m_fY = toBox(pt.y, rc.top, rc.bottom);
    m_nModeX = m_nModeY = 0;
}

bool CFloatPoint::IsEqual(const CFloatPoint& o) const
{
    return m_fX == o.m_fX && m_fY == o.m_fY && m_nModeX == o.m_nModeX && m_nModeY == o.m_nModeY;
}

void CFloatPoint::ToPoint(POINT& out) const
{
    out.x = RoundHalfUpTrunc(m_fX);
    out.y = RoundHalfUpTrunc(m_fY);
}

void CFloatPoint::ClampTo2048()
{
    m_fX = Clamp2048(m_fX);
    m_fY = Clamp2048(m_fY);
}

// Only the longer axis is scaled, because the smaller side already is the anchor's unit. At 200 x
// 100 the factor is 0.5: x 1024 becomes 512 when near and 1536 when far. With bKeepModes the
// values are converted but still carry their anchor, so resolving or mapping them again would
// scale them twice.
void CFloatPoint::ApplyAnchorForSize(SIZE size, bool bKeepModes)
{
    const double w = size.cx, h = size.cy;
    if (m_nModeX == ANCHOR_NEAR || m_nModeX == ANCHOR_FAR)
    {
        if (h < w)
        {
            const double d = h / w;
            if (m_nModeX == ANCHOR_NEAR)
                m_fX = (float)(d * m_fX);
            else
                m_fX = (float)(2048.0 - d * (2048.0 - m_fX));
        }
        if (!bKeepModes) m_nModeX = ANCHOR_STRETCH;
    }
    if (m_nModeY == ANCHOR_NEAR || m_nModeY == ANCHOR_FAR)
    {
        if (w < h)
        {
            const float e = (float)(w / h);
            if (m_nModeY == ANCHOR_NEAR)
                m_fY = m_fY * e;
            else
                m_fY = 2048.0f - (2048.0f - m_fY) * e;
        }
        if (!bKeepModes) m_nModeY = ANCHOR_STRETCH;
    }
    ClampTo2048();
}

void CFloatPoint::ApplyAnchorForSize(const RECT& rc, bool bKeepModes)
{
    ApplyAnchorForSize(SIZE{rc.right - rc.left, rc.bottom - rc.top}, bKeepModes);
}

// The new modes are stored first because they choose the formula; the coordinates are read as
// plain box units whatever the old modes were. At 200 x 100 a near x of 512 becomes 1024, while
// 1536 would need 3072 and stops at 2048, so that point cannot be converted back.
void CFloatPoint::ApplyAnchorInverse(SIZE size, int newModeX, int newModeY)
{
    if (newModeX != -1) m_nModeX = newModeX;
    if (newModeY != -1) m_nModeY = newModeY;
    const double w = size.cx, h = size.cy;
    if ((m_nModeX == ANCHOR_NEAR || m_nModeX == ANCHOR_FAR) && h < w)
    {
        const double f = w / h;
        if (m_nModeX == ANCHOR_NEAR)
            m_fX = (float)std::min(f * m_fX, 2048.0);
        else
            m_fX = (float)std::max(2048.0 - f * (2048.0 - m_fX), 0.0);
    }
    if ((m_nModeY == ANCHOR_NEAR || m_nModeY == ANCHOR_FAR) && w < h)
    {
        const double g = h / w;
        if (m_nModeY == ANCHOR_NEAR)
            m_fY = (float)std::min(g * m_fY, 2048.0);
        else
            m_fY = (float)std::max(2048.0 - g * (2048.0 - m_fY), 0.0);
    }
    ClampTo2048();
}

void CFloatPoint::ApplyAnchorInverse(const RECT& rc, int newModeX, int newModeY)
{
    ApplyAnchorInverse(SIZE{rc.right - rc.left, rc.bottom - rc.top}, newModeX, newModeY);
}

void CFloatRect::InitFromRect(const RECT& rc)
{
    m_fLeft = (float)rc.left;
    m_fTop = (float)rc.top;
    m_fRight = (float)rc.right;
    m_fBottom = (float)rc.bottom;
    m_nModeLeft = m_nModeTop = m_nModeRight = m_nModeBottom = 0;
}

void CFloatRect::SetTopLeft(const CFloatPoint& p)
{
    m_fLeft = p.m_fX, m_fTop = p.m_fY;
    m_nModeLeft = p.m_nModeX, m_nModeTop = p.m_nModeY;
}

void CFloatRect::SetBottomRight(const CFloatPoint& p)
{
    m_fRight = p.m_fX, m_fBottom = p.m_fY;
    m_nModeRight = p.m_nModeX, m_nModeBottom = p.m_nModeY;
}

bool CFloatRect::IsEqual(const CFloatRect& o) const
{
    return m_fLeft == o.m_fLeft && m_fTop == o.m_fTop && m_fRight == o.m_fRight &&
           m_fBottom == o.m_fBottom && m_nModeLeft == o.m_nModeLeft && m_nModeTop == o.m_nModeTop &&
           m_nModeRight == o.m_nModeRight && m_nModeBottom == o.m_nModeBottom;
}

void CFloatRect::ToRect(RECT& out) const
{
    out.left = RoundHalfUpTrunc(m_fLeft);
    out.top = RoundHalfUpTrunc(m_fTop);
    out.right = RoundHalfUpTrunc(m_fRight);
    out.bottom = RoundHalfUpTrunc(m_fBottom);
}

void CFloatRect::ClampTo2048()
{
    m_fLeft = Clamp2048(m_fLeft);
    m_fTop = Clamp2048(m_fTop);
    m_fRight = Clamp2048(m_fRight);
    m_fBottom = Clamp2048(m_fBottom);
}

// Each side follows its own mode. In a 200 x 100 figure a near left of 512 goes to 256 and a far
// right of 1536 to 1792, so the space between them takes up the extra width.
void CFloatRect::ApplyAnchorForRect(const RECT& rc, bool bKeepModes)
{
    CFloatPoint tl = GetTopLeft(), br = GetBottomRight();
    tl.ApplyAnchorForSize(rc, bKeepModes);
    br.ApplyAnchorForSize(rc, bKeepModes);
    SetCorners(tl, br);
}

void CFloatRect::ApplyAnchorInverse(const RECT& rc, int modeLeft, int modeTop, int modeRight,
                                    int modeBottom)
{
    CFloatPoint tl = GetTopLeft(), br = GetBottomRight();
    tl.ApplyAnchorInverse(rc, modeLeft, modeTop);
    br.ApplyAnchorInverse(rc, modeRight, modeBottom);
    SetCorners(tl, br);
}

// The result gets stretch modes whatever the ends carry, since only the raw values are averaged.
CFloatPoint CFloatSegment::GetMidPoint() const
{
    return CFloatPoint(m_start.m_fX + (m_end.m_fX - m_start.m_fX) / 2,
                       m_start.m_fY + (m_end.m_fY - m_start.m_fY) / 2);
}

// The input is read completely before out is written, so both may be the same point. The turn
// happens in box units and the modes stay with their axes, so the anchors apply to the rotated x
// and y.
void MapBoxPointToSize(const CFloatPoint& in, CFloatPoint& out, int width, int height, double angle)
{
    double x = in.m_fX, y = in.m_fY;
    if (angle != 0.0)
    {
        const double dx = x - 1024.0, dy = y - 1024.0;
        // Exact matches swap or negate the offsets without sine and cosine rounding. With kHalfPi
        // the point (2048, 1024) has dx 1024 and dy 0 and lands on (1024, 2048), from right to
        // bottom. A three-quarter turn is matched only as -kHalfPi.
        if (angle == kPi)
            x = 1024.0 - dx, y = 1024.0 - dy;
        else if (angle == -kHalfPi)
            x = 1024.0 + dy, y = 1024.0 - dx;
        else if (angle == kHalfPi)
            x = 1024.0 - dy, y = 1024.0 + dx;
        else
        {
            const double r = std::sqrt(dx * dx + dy * dy);
            const double t = std::atan2(dy, dx) + angle;
            x = 1024.0 + r * std::cos(t);
            y = 1024.0 + r * std::sin(t);
        }
        // The rotated point is kept as a float, as the box stores it.
        x = (float)x;
        y = (float)y;
    }
    // For 200 x 100 and x 1024 the near, far and default cases give 50, 150 and 100. Nothing is
    // clamped, so a rotated corner can land outside the area.
    const double m = std::min(width, height);
    switch (in.m_nModeX)
    {
    case ANCHOR_NEAR:
        x = m * x * kInv2048;
        break;
    case ANCHOR_FAR:
        x = width - m * (2048.0 - x) * kInv2048;
        break;
    default:
        x = width * x * kInv2048;
        break;
    }
    switch (in.m_nModeY)
    {
    case ANCHOR_NEAR:
        y = m * y * kInv2048;
        break;
    case ANCHOR_FAR:
        y = height - m * (2048.0 - y) * kInv2048;
        break;
    default:
        y = height * y * kInv2048;
        break;
    }
    out = CFloatPoint((float)x, (float)y, 0, 0);
}

void RotatePointInRect(const CFloatPoint& in, CFloatPoint& out, const RECT& rc, double angle)
{
    MapBoxPointToSize(in, out, rc.right - rc.left, rc.bottom - rc.top, angle);
    out.m_fX += (float)rc.left;
    out.m_fY += (float)rc.top;
}

int PointToBoxCoords(float& x, float& y, POINT pt, const RECT& rc)
{
    x = y = 1024.0f;
    // Right and bottom edges count as outside here, unlike in FromPointInRect. Passing this test
    // also means both extents are positive, so the divisions below are defined.
    if (!(pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom)) return 0;
    x = pt.x == rc.left ? 0.0f
                        : Clamp2048((float)((pt.x - rc.left) * 2048.0 / (rc.right - rc.left)));
    y = pt.y == rc.top ? 0.0f : Clamp2048((float)((pt.y - rc.top) * 2048.0 / (rc.bottom - rc.top)));
    return 1;
}

void GetRectCenterXY(const RECT& rc, int& x, int& y)
{
    x = MidValue(rc.left, rc.right);
    y = MidValue(rc.top, rc.bottom);
}

// Binding pt.x to an int reference compiles only while LONG is int.
void GetRectCenter(const RECT& rc, POINT& pt)
{
    GetRectCenterXY(rc, pt.x, pt.y);
}

void GetFloatRectCenterXY(const CFloatRect& rc, float& x, float& y)
{
    x = MidFloat(rc.m_fLeft, rc.m_fRight);
    y = MidFloat(rc.m_fTop, rc.m_fBottom);
}

void GetFloatRectCenter(const CFloatRect& rc, CFloatPoint& pt)
{
    float x, y;
    GetFloatRectCenterXY(rc, x, y);
    pt = CFloatPoint(x, y, 0, 0);
}

// The far sides are built from the near ones, so the size stays exact: x 10 and width 5 give 8 to
// 13.
void MakeCenteredRect(int x, int y, int width, int height, RECT& out)
{
    out.left = x - width / 2;
    out.top = y - height / 2;
    out.right = out.left + width;
    out.bottom = out.top + height;
}
