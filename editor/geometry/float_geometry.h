// Float geometry inside a figure: points and rectangles in a 2048 by 2048 box
// whose coordinates carry an anchor mode per axis (0 stretches with the box,
// 1 keeps its distance to the left or top side, 2 to the right or bottom side,
// measured in units of the figure's smaller side), the mapping of box points
// into a figure's rectangle with an optional rotation about the box centre,
// and the small centre and midpoint helpers the geometry code shares.
#pragma once

#include "platform/base/geometry.h"

#include <cstdint>

enum
{
    ANCHOR_STRETCH = 0,
    ANCHOR_NEAR = 1, // left for x, top for y
    ANCHOR_FAR = 2,  // right for x, bottom for y
};

// The quarter, half and three-quarter turns, matched exactly by the box mapping.
constexpr double kHalfPi = 1.570795;
constexpr double kPi = 3.14159;

struct CFloatCoord
{
    float m_fValue = 0.0f;
    int32_t m_nMode = 0;

    CFloatCoord() = default;
    CFloatCoord(float value, int32_t mode) : m_fValue(value), m_nMode(mode) {}
    bool IsEqual(const CFloatCoord& o) const
    {
        return m_fValue == o.m_fValue && m_nMode == o.m_nMode;
    }
};

// Laid out as 16 bytes (x, y, x mode, y mode): compiled symbols store it so.
struct CFloatPoint
{
    float m_fX = 0.0f;
    float m_fY = 0.0f;
    int32_t m_nModeX = 0;
    int32_t m_nModeY = 0;

    CFloatPoint() = default;
    CFloatPoint(float x, float y, int32_t modeX = 0, int32_t modeY = 0)
        : m_fX(x), m_fY(y), m_nModeX(modeX), m_nModeY(modeY)
    {
    }

    void InitFromPoint(POINT pt);
    // Box units of a point relative to a rectangle (0 at its left or top,
    // 2048 at its right or bottom), clamped to the box; modes 0.
    void FromPointInRect(POINT pt, const RECT& rc);
    void SetX(const CFloatCoord& c) { m_fX = c.m_fValue, m_nModeX = c.m_nMode; }
    void SetY(const CFloatCoord& c) { m_fY = c.m_fValue, m_nModeY = c.m_nMode; }
    bool IsEqual(const CFloatPoint& o) const;
    // Each coordinate plus 0.5, truncated toward zero.
    void ToPoint(POINT& out) const;
    void ClampTo2048();
    // Anchored coordinates to plain box coordinates for a figure of this size;
    // the modes become 0 unless bKeepModes.
    void ApplyAnchorForSize(SIZE size, bool bKeepModes);
    void ApplyAnchorForSize(const RECT& rc, bool bKeepModes);
    // Plain box coordinates to anchored ones; a new mode of -1 keeps the old.
    void ApplyAnchorInverse(SIZE size, int newModeX, int newModeY);
    void ApplyAnchorInverse(const RECT& rc, int newModeX, int newModeY);
};

// Laid out as 32 bytes: the four sides, then their four modes.
struct CFloatRect
{
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;
    int32_t m_nModeLeft = 0;
    int32_t m_nModeTop = 0;
    int32_t m_nModeRight = 0;
    int32_t m_nModeBottom = 0;

    CFloatRect() = default;
    explicit CFloatRect(const RECT& rc) { InitFromRect(rc); }
    CFloatRect(float l, float t, float r, float b)
        : m_fLeft(l), m_fTop(t), m_fRight(r), m_fBottom(b)
    {
    }

    void InitFromRect(const RECT& rc);
    CFloatPoint GetTopLeft() const { return CFloatPoint(m_fLeft, m_fTop, m_nModeLeft, m_nModeTop); }
    CFloatPoint GetBottomRight() const
    {
        return CFloatPoint(m_fRight, m_fBottom, m_nModeRight, m_nModeBottom);
    }
    void SetTopLeft(const CFloatPoint& p);
    void SetBottomRight(const CFloatPoint& p);
    void SetCorners(const CFloatPoint& tl, const CFloatPoint& br)
    {
        SetTopLeft(tl), SetBottomRight(br);
    }
    float Width() const { return m_fRight - m_fLeft; }
    float Height() const { return m_fBottom - m_fTop; }
    bool IsEqual(const CFloatRect& o) const;
    void ToRect(RECT& out) const;
    void ClampTo2048();
    void ApplyAnchorForRect(const RECT& rc, bool bKeepModes);
    void ApplyAnchorInverse(const RECT& rc, int modeLeft, int modeTop, int modeRight,
                            int modeBottom);
};

static_assert(sizeof(CFloatPoint) == 16 && sizeof(CFloatRect) == 32, "stored layout");

struct CFloatSegment
{
    CFloatPoint m_start;
    CFloatPoint m_end;

    CFloatPoint GetMidPoint() const;
};

// Rotates a box point about (1024, 1024) by the angle (clockwise on the page
// for a positive angle), then places it into a width x height area from the
// origin according to its anchor modes, which become 0.
void MapBoxPointToSize(const CFloatPoint& in, CFloatPoint& out, int width, int height,
                       double angle);
// MapBoxPointToSize into the rectangle's size, then moved to its top-left.
void RotatePointInRect(const CFloatPoint& in, CFloatPoint& out, const RECT& rc, double angle);
// The box coordinates of a point inside a figure rectangle: 1 when inside,
// else 0 with the output at the box centre (1024, 1024).
int PointToBoxCoords(float& x, float& y, POINT pt, const RECT& rc);

// a + (b - a) / 2 with integer division (truncating toward zero).
inline int MidValue(int a, int b)
{
    return a + (b - a) / 2;
}
inline float MidFloat(float a, float b)
{
    return a + (b - a) * 0.5f;
}
void GetRectCenterXY(const RECT& rc, int& x, int& y);
void GetRectCenter(const RECT& rc, POINT& pt);
void GetFloatRectCenterXY(const CFloatRect& rc, float& x, float& y);
void GetFloatRectCenter(const CFloatRect& rc, CFloatPoint& pt);
// A width x height rectangle centred on (x, y); an odd size puts the extra
// unit on the right or bottom.
void MakeCenteredRect(int x, int y, int width, int height, RECT& out);
