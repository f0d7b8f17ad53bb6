// Lines with the program's pen styles. Styles 0 to 5 are the platform's
// solid, dash, dot, dash-dot, dash-dot-dot and null pens, 6 to 23 the
// program's own rhythms. A wide patterned line is not left to the pen: it is
// walked segment by segment with the style's steps scaled by the line width
// and every dash is stroked on its own, so dashes keep their proportions at
// any width and carry on around corners. The same walker places symbols
// along a line at a fixed spacing.
#pragma once

#include "platform/base/geometry.h"
#include "platform/gdi/dc/dc.h"

namespace Gdiplus
{
class Graphics;
}
class CDrawContext;

constexpr int kPenStyleCount = 24;
constexpr int kPenStyleNull = 5;

// The walking state of a dash rhythm: step lengths (even steps are dashes,
// odd ones gaps), the current step, the distance carried into the next
// segment (-1 before the first) and the points of the segment being walked.
struct CDashPattern
{
    int m_lengths[6] = {};
    int m_nCount = 0;
    int m_nIndex = 0;
    int m_nCarry = -1;
    CPoint m_ptCurrent;
    CPoint m_ptSegStart;
    CPoint m_ptSegEnd;

    CDashPattern() = default;
    // The style's steps, each multiplied by the width; false for a style
    // outside 0..23.
    bool Set(int nStyle, int nWidth);
    // The next step (back to the first after the last); returns its index.
    int Next();
};

// The steps of a style in units of the line width; 0 steps outside 0..23.
int GetPenStyleSteps(int nStyle, const int** ppSteps);

// Called at each step position of a walk with the step's index in the pattern.
using SegmentPatternFn = void (*)(POINT pos, Gdiplus::Graphics* pGraphics, CDC* pDC,
                                  const CDrawContext* pContext, void* pUser, CDashPattern& pattern,
                                  int nFlag);

// Walks one segment with the pattern, calling fn at the end of every step
// that ends on it; the pattern carries on into the next segment. bCentreFirst
// starts the first segment half a step in, bFinish a whole step in and also
// calls fn at the segment's end.
void WalkSegmentPattern(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pContext,
                        int x1, int y1, int x2, int y2, void* pUser, CDashPattern& pattern,
                        bool bCentreFirst, bool bFinish, SegmentPatternFn fn);
// The dash callback: on a DC (no graphics object), at even steps, a line
// from where the step began to pos with the DC's current pen.
void StrokeDash(POINT pos, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pContext,
                void* pUser, CDashPattern& pattern, int nFlag);

// A polyline with a pen style, colour and width; with a graphics object
// through it, else on the DC. A closed list (more than 3 points, last equal
// to the first) is drawn as a polygon through the graphics object.
void DrawStyledPolyline(Gdiplus::Graphics* pGraphics, CDC* pDC, const POINT* pts, int n, int nStyle,
                        COLORREF cr, int nWidth);
// The graphics-object form: an opaque pen with rounded joins and, for a
// patterned style, the style's steps as its dash pattern with flat caps.
void DrawConnectorLineGdip(Gdiplus::Graphics* pGraphics, const POINT* pts, int n, int nStyle,
                           COLORREF cr, int nWidth);
