// The rulers of the diagram view: a CRulerBar is the record of one ruler
// (scale in pixels per major unit, zero offset, tick divisions, font) with
// the operations that draw it through an off-screen bitmap. DrawRulerTicks
// draws up to five levels of ticks (inches, halves, quarters, eighths; or
// centimetres and millimetres) with the labels that fit, and
// FormatRulerNumber makes a label, as a fraction where one matches.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/gdi/dc/gdi_objects.h"

class CDC;

// Length of a level-0 tick in pixels, and the width of the view's ruler strips.
constexpr int kRulerMajorTick = 8;
constexpr int kRulerStrip = 22;

class CRulerBar
{
public:
    // "Arial", height 12, Swiss family. FALSE when no font could be made
    // (the ruler then draws with the DC's font).
    BOOL CreateFont();
    // Level count 1..5 (clamped) and the divisor of each level; divisor[k]
    // is how many level-k intervals one level-(k-1) interval holds (values
    // below 1 are taken as 1; divisor[0] plays no part).
    void SetDivisions(int nLevels, int d0, int d1, int d2, int d3, int d4);
    void SetInchTicks() { SetDivisions(4, 0, 2, 2, 2, 0); }
    void SetMetricTicks() { SetDivisions(2, 0, 10, 0, 0, 0); }
    void SetScale(double dScale) { m_dScale = dScale; }
    // Pixel distance from the ruler's zero point to its start.
    void SetOrigin(double dZeroOffset) { m_dZeroOffset = dZeroOffset; }
    double GetScale() const { return m_dScale; }
    double GetOrigin() const { return m_dZeroOffset; }
    int GetLevelCount() const { return m_nLevels; }
    const int* GetDivisors() const { return m_nDivisors; }

    // Draws the ruler into the rectangle through a bitmap of its size; the
    // orientation follows the rectangle (wider than high: horizontal).
    // FALSE when the bitmap could not be made (nothing drawn).
    BOOL DrawHorizontal(CDC* pDC, const RECT& rc);
    BOOL DrawVertical(CDC* pDC, const RECT& rc) { return DrawHorizontal(pDC, rc); }

private:
    CFont m_font;
    int m_nDivisors[5] = {0, 2, 2, 2, 2};
    int m_nLevels = 4;
    double m_dScale = 40.0;
    double m_dZeroOffset = 0.0;
};

// Ticks and labels of a ruler into rc (see CRulerBar). pFont may be null.
void DrawRulerTicks(CDC* pDC, const RECT& rc, CFont* pFont, double dScale, double dZeroOffset,
                    int nMajorTick, int nLevels, const int* pDivisors, BOOL bFractions,
                    BOOL bFullLabels);

// The label of a tick value at a level (the absolute value is used).
CString FormatRulerNumber(double dValue, int nLevel, BOOL bFractions, BOOL bFullLabels);
