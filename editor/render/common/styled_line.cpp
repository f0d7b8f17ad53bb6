/*
 * Draws polylines in the numbered pen styles, through GDI+ when a graphics object is given and
 * through GDI otherwise. GDI+ receives the rhythm as the pen's dash pattern. On a DC, solid and
 * thin lines go to the pen in one call, while the rest are walked segment by segment: the pattern
 * is set once per line, the walker finds where each step ends, and its callback strokes the
 * dashes. The pattern object carries the current step and the unused distance from one segment to
 * the next, so the segments must be walked in order with the same object.
 */
#include "editor/render/common/styled_line.h"

#include "platform/gdi/gdiplus/gdiplus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The six entries match the arrays in CDashPattern and DrawConnectorLineGdip, so a longer rhythm
// needs all three enlarged.
struct PenSteps
{
    int count;
    int steps[6];
};

// The row number is the style number, so rows must keep their places. Steps alternate dash and
// gap, and patterned rows have an even count so that wrapping round lands on a dash again. Style 1
// at width 3 gives dashes of 36 and gaps of 12.
const PenSteps kPenSteps[kPenStyleCount] = {
    {1, {1}},
    {2, {12, 4}},
    {2, {2, 2}},
    {4, {2, 4, 6, 4}},
    {6, {2, 2, 2, 2, 6, 2}},
    {1, {0}},
    {2, {1, 2}},
    {2, {1, 4}},
    {2, {2, 6}},
    {2, {2, 12}},
    {4, {2, 2, 2, 10}},
    {4, {2, 2, 2, 5}},
    {2, {4, 4}},
    {2, {8, 8}},
    {2, {4, 2}},
    {2, {10, 5}},
    {2, {8, 2}},
    {2, {15, 3}},
    {2, {18, 6}},
    {2, {24, 3}},
    {6, {1, 2, 3, 2, 1, 2}},
    {6, {2, 2, 2, 2, 12, 2}},
    {4, {2, 2, 8, 2}},
    {4, {2, 2, 12, 2}},
};

// A triangle with its first point repeated, four points, is the shortest closed list; three points
// that go out and back stay an open line.
bool IsClosed(const POINT* pts, int n)
{
    return n > 3 && pts[0].x == pts[n - 1].x && pts[0].y == pts[n - 1].y;
}
} // namespace

// The pointer leads into the static table and must not be freed; it is left unset when 0 is
// returned.
int GetPenStyleSteps(int nStyle, const int** ppSteps)
{
    if (nStyle < 0 || nStyle >= kPenStyleCount) return 0;
    *ppSteps = kPenSteps[nStyle].steps;
    return kPenSteps[nStyle].count;
}

// A refused style leaves the pattern as it was. Success rewinds it, so calling this between
// segments would restart the rhythm at the corner.
bool CDashPattern::Set(int nStyle, int nWidth)
{
    const int* steps = nullptr;
    const int n = GetPenStyleSteps(nStyle, &steps);
    if (n == 0) return false;
    m_nCount = n;
    for (int i = 0; i < n; ++i)
        m_lengths[i] = steps[i] * nWidth;
    m_nIndex = 0;
    m_nCarry = -1;
    return true;
}

int CDashPattern::Next()
{
    if (++m_nIndex >= m_nCount) m_nIndex = 0;
    return m_nIndex;
}

// With steps of 12 and 6, bFinish and a 20-unit segment, fn is called at 12 (dash), 18 (gap) and
// 20 (the dash begun at 18). The carry is then 30 - 20 = 10, so the next segment opens with the
// remaining 10 units of that dash.
void WalkSegmentPattern(Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pContext,
                        int x1, int y1, int x2, int y2, void* pUser, CDashPattern& pattern,
                        bool bCentreFirst, bool bFinish, SegmentPatternFn fn)
{
    if (!fn || pattern.m_nCount <= 0) return;
    // A step of no length would never leave its position.
    auto step = [&] { return std::max(pattern.m_lengths[pattern.m_nIndex], 1); };
    long long a = pattern.m_nCarry;
    if (a < 0) a = bFinish ? step() : bCentreFirst ? step() / 2 : 0;
    pattern.m_ptSegEnd = CPoint(x2, y2);
    pattern.m_ptSegStart = pattern.m_ptCurrent = CPoint(x1, y1);

    const int dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int dMajor = xMajor ? dx : dy;
    long long total = std::abs(dMajor);
    long long k = 4096;
    // For a slanted segment k is the major axis's share of the length in 4096ths, which makes
    // distances run along the line itself. For (0, 0) to (300, 400) k is 3277 and total 499; the
    // position at distance 100 is (60, 80).
    if (dx != 0 && dy != 0)
    {
        const double theta = std::atan((double)dy / dx);
        k = std::llabs(std::llround(4096.0 * (xMajor ? std::cos(theta) : std::sin(theta))));
        k = std::max(k, 1LL);
        total = total * 4096 / k;
    }
    auto positionAt = [&](long long w)
    {
        // A segment of no length has nothing to divide by; the carry passes through it unchanged.
        if (dMajor == 0) return CPoint(x1, y1);
        const long long along = std::min(w * k / 4096, (long long)std::abs(dMajor));
        const int major = (int)(dMajor < 0 ? -along : along);
        if (xMajor) return CPoint(x1 + major, y1 + (int)((long long)dy * major / dx));
        return CPoint(x1 + (int)((long long)dx * major / dy), y1 + major);
    };

    long long lastCall = -1;
    while (a <= total)
    {
        const CPoint pos = positionAt(a);
        fn(pos, pGraphics, pDC, pContext, pUser, pattern, 0);
        lastCall = a;
        pattern.Next();
        pattern.m_ptCurrent = pos;
        // Next has already moved on, so this adds the length of the step that begins here.
        a += step();
    }
    // Skipped when a step ended exactly on the end point, which would otherwise be reported twice.
    if (bFinish && lastCall != total)
        fn(CPoint(x2, y2), pGraphics, pDC, pContext, pUser, pattern, 0);
    // The loop ends with a beyond total, so the carry is at least 1 and a negative one marks a
    // pattern not yet walked.
    pattern.m_nCarry = (int)(a - total);
}

void StrokeDash(POINT pos, Gdiplus::Graphics* pGraphics, CDC* pDC, const CDrawContext* pContext,
                void*, CDashPattern& pattern, int)
{
    if (!pDC || pGraphics || (pattern.m_nIndex & 1) != 0) return;
    // A step that ends where it began, as on a segment of no length, strokes nothing.
    if (pos.x == pattern.m_ptCurrent.x && pos.y == pattern.m_ptCurrent.y) return;
    if (pContext) pDC->BeginPath();
    pDC->MoveTo(pattern.m_ptCurrent);
    pDC->LineTo(pos);
    if (pContext && pDC->EndPath()) pDC->StrokePath();
}

void DrawConnectorLineGdip(Gdiplus::Graphics* pGraphics, const POINT* pts, int n, int nStyle,
                           COLORREF cr, int nWidth)
{
    if (!pGraphics || !pts || n < 2 || nStyle == kPenStyleNull) return;
    Gdiplus::Pen pen(Gdiplus::Color(GetRValue(cr), GetGValue(cr), GetBValue(cr)),
                     (Gdiplus::REAL)nWidth);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    const int* steps = nullptr;
    // GDI+ measures dashes in pen widths, so the steps are passed unscaled. Style 0 and numbers
    // outside the table yield no steps and leave the pen solid.
    const int nSteps = nStyle != 0 ? GetPenStyleSteps(nStyle, &steps) : 0;
    if (nSteps > 0)
    {
        Gdiplus::REAL dashes[6];
        for (int i = 0; i < nSteps; ++i)
            dashes[i] = (Gdiplus::REAL)steps[i];
        pen.SetDashPattern(dashes, nSteps);
        pen.SetDashCap(Gdiplus::DashCapFlat);
    }
    std::vector<Gdiplus::Point> gp(n);
    for (int i = 0; i < n; ++i)
        gp[i] = Gdiplus::Point(pts[i].x, pts[i].y);
    // A polygon gives the closing corner a rounded join where an open line would show two flat
    // ends.
    if (IsClosed(pts, n))
        pGraphics->DrawPolygon(&pen, gp.data(), n);
    else
        pGraphics->DrawLines(&pen, gp.data(), n);
}

void DrawStyledPolyline(Gdiplus::Graphics* pGraphics, CDC* pDC, const POINT* pts, int n, int nStyle,
                        COLORREF cr, int nWidth)
{
    if ((!pDC && !pGraphics) || !pts || n < 2 || nStyle == kPenStyleNull) return;
    if (pGraphics)
    {
        DrawConnectorLineGdip(pGraphics, pts, n, nStyle, cr, nWidth);
        return;
    }
    LOGBRUSH lb = {BS_SOLID, cr, 0};
    // Style 1 goes to the pen at width 1 but is walked at width 2, in dashes of 24 and gaps of 8;
    // style 6 is walked from width 1 on.
    const bool plain = nStyle == 0 || nWidth == 0 || (nWidth < 2 && nStyle < kPenStyleNull);
    CDashPattern pattern;
    if (!plain && !pattern.Set(nStyle, nWidth)) return;
    // The platform's own rhythms exist only for styles 1 to 4; the program's
    // styles drawn with the plain pen (width 0) come out solid.
    const int kind = plain && nStyle < kPenStyleNull ? nStyle : (int)PS_SOLID;
    CPen pen(PS_GEOMETRIC | kind | PS_ENDCAP_FLAT, nWidth, &lb);
    CPen* pOldPen = pDC->SelectObject(&pen);
    if (plain)
    {
        const int oldBk = pDC->SetBkMode(TRANSPARENT);
        pDC->Polyline(pts, n);
        pDC->SetBkMode(oldBk);
    }
    else
    {
        for (int i = 0; i + 1 < n; ++i)
            WalkSegmentPattern(nullptr, pDC, nullptr, pts[i].x, pts[i].y, pts[i + 1].x,
                               pts[i + 1].y, nullptr, pattern, false, true, StrokeDash);
    }
    // The pen must be out of the DC before its destructor deletes it.
    pDC->SelectObject(pOldPen);
}
