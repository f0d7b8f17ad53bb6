/*
 * Draws the small emblems inside figures, such as a fork, an actor or a component sign, either
 * through GDI+ or through a GDI device context. A figure's symbol is first turned into an emblem
 * type and rectangle, and the type and rectangle into a target-independent list of strokes. One of
 * two renderers then replays that list, so the shape of an emblem is defined once for both
 * targets. Rounded boxes share their geometry in the same way and can also be drawn on their own.
 * Missing targets, unknown types and empty rectangles lead to nothing being drawn.
 */
#include "editor/render/symbols/emblem_draw.h"

#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/shape_emblem.h"
#include "editor/render/symbols/symbol_draw.h"

#include <algorithm>

namespace
{
// One emblem as strokes: polylines, ellipses, rectangles and rounded boxes,
// each given by its points or rectangle (right and bottom exclusive, the
// way GDI takes them).
struct EmblemShape
{
    enum Kind
    {
        LINES,
        ELLIPSE,
        BOX,
        ROUNDED_BOX,
    } kind = LINES;
    // Six points are enough for the longest polylines below, the component's outline and the
    // artifact's page. Further points would be dropped without notice.
    POINT pts[6] = {};
    int n = 0;
    RECT rc = {};
    int radius = 0;
};

// Collects the strokes of one emblem in drawing order, in a fixed array without allocation.
class CEmblemStrokes
{
public:
    // The largest emblems below use five shapes. Shapes beyond the limit are silently left out, so
    // a richer emblem needs this raised.
    static constexpr int kMax = 12;

    void Line(int x1, int y1, int x2, int y2) { Lines({{x1, y1}, {x2, y2}}); }
    void Lines(std::initializer_list<POINT> pts)
    {
        EmblemShape* s = Add(EmblemShape::LINES);
        if (!s) return;
        for (POINT p : pts)
            if (s->n < 6) s->pts[s->n++] = p;
    }
    void Ellipse(int l, int t, int r, int b) { Shape(EmblemShape::ELLIPSE, l, t, r, b); }
    void Box(int l, int t, int r, int b) { Shape(EmblemShape::BOX, l, t, r, b); }
    void RoundedBox(int l, int t, int r, int b, int radius)
    {
        if (EmblemShape* s = Shape(EmblemShape::ROUNDED_BOX, l, t, r, b)) s->radius = radius;
    }
    int Count() const { return m_n; }
    // The index is not checked; it must be below Count().
    const EmblemShape& At(int i) const { return m_shapes[i]; }

private:
    // Returns null when the list is full, which the callers above have to test. The pointer leads
    // into the array itself, so what they write through it lands in the list.
    EmblemShape* Add(EmblemShape::Kind kind)
    {
        if (m_n == kMax) return nullptr;
        EmblemShape& s = m_shapes[m_n++];
        s = EmblemShape();
        s.kind = kind;
        return &s;
    }
    EmblemShape* Shape(EmblemShape::Kind kind, int l, int t, int r, int b)
    {
        EmblemShape* s = Add(kind);
        if (s) s->rc = RECT{l, t, r, b};
        return s;
    }
    EmblemShape m_shapes[kMax];
    int m_n = 0;
};

// The fork's bar and legs (types 0 and 12) below a stem drawn by the caller.
void ForkBarAndLegs(CEmblemStrokes& s, int cx, int cy, int a, int B)
{
    // The bar is drawn from the centre outwards. GDI leaves out the last pixel of a line, here the
    // bar's two ends, and the legs starting there fill them in. The legs run to B + 1 so that row
    // B is still drawn.
    s.Line(cx, cy, cx - a, cy);
    s.Line(cx, cy, cx + a, cy);
    s.Line(cx - a, cy, cx - a, B + 1);
    s.Line(cx + a, cy, cx + a, B + 1);
}

// The strokes of an emblem type in rectangle (L, T, R, B); false for a type
// without strokes.
bool BuildEmblem(const RECT& rc, int type, CEmblemStrokes& s)
{
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int w = R - L, h = B - T;
    const int cx = (L + R) / 2, cy = (T + B) / 2;
    switch (type)
    {
    case EMBLEM_FORK:
    case EMBLEM_RAKE:
    {
        // Half the bar's length: for w = 40 it is 20 - 8 = 12, leaving 8 free on either side.
        const int a = w / 2 - w / 5;
        // The fork's stem ends at the bar, while the rake's runs on to the bottom as a middle leg.
        s.Line(cx, T + 1, cx, type == EMBLEM_FORK ? cy : B + 1);
        ForkBarAndLegs(s, cx, cy, a, B);
        return true;
    }
    case EMBLEM_STAR:
        s.Line(cx, T + w / 5, cx, B - w / 5 + 1);
        // The diagonals run inwards, so the last pixel that GDI omits is the centre, which the
        // vertical line already covers.
        s.Line(L + w / 4, T + h / 4, cx, cy);
        s.Line(R - w / 4, T + h / 4, cx, cy);
        s.Line(R - w / 4, B - h / 4, cx, cy);
        s.Line(L + w / 4, B - h / 4, cx, cy);
        return true;
    case EMBLEM_CONTROL:
    {
        const int e = w / 8;
        s.Ellipse(L + e, T + e, R - e, B - e);
        // The two strokes of an arrowhead on top of the circle. For w = 96 the circle starts at T
        // + 12 and the barbs end at T + 3 and T + 21, 9 above and below the tip.
        s.Line(cx - w / 24, T + e, cx + e, T + w / 32);
        s.Line(cx - w / 24, T + e, cx + e, T + 2 * e - w / 32);
        return true;
    }
    case EMBLEM_STATES:
    {
        // Two circles a third of the width across, joined by a line over the middle third.
        // Starting w / 6 above cy centres them on it.
        const int g = w / 3, y = cy - w / 6;
        s.Ellipse(L, y, L + g, y + g);
        s.Ellipse(L + 2 * g, y, L + 3 * g, y + g);
        s.Line(L + g, cy, L + 2 * g, cy);
        return true;
    }
    case EMBLEM_TRIANGLE:
    {
        const int d = w / 7;
        s.Lines({{cx, T + d}, {L + d, B - d}, {R - d, B - d}, {cx, T + d}});
        return true;
    }
    case EMBLEM_ACTOR:
    {
        const int u = w * 39 / 128;
        // The head takes about four tenths of the height. For h = 100 the body runs from T + 41 to
        // B - 33, where the legs part.
        const int neck = T + h * 4 / 10 + 1, hip = B - h / 3;
        s.Ellipse(L + u, T, R - u + 1, neck);
        s.Line(cx, neck, cx, hip);
        s.Line(L + u, cy, R - u + 1, cy);
        s.Line(cx, hip, L + u, B);
        s.Line(cx, hip, R - u + 1, B);
        return true;
    }
    case EMBLEM_SUBACTIVITY:
    {
        // For 48 x 48, E = 14 and W = 18 are a box's height and width, f = 6 its distance from the
        // edge, and the radius is 4. One box sits at the lower left, the other at the upper right.
        const int E = std::min(w, h) * 7 / 24, f = w / 7, W = E * 129 / 100;
        const RECT b1 = {L, B - f - E, L + W, B - f};
        const RECT b2 = {R - W, T + f, R, T + f + E};
        const int radius = E * 29 / 100, k = E * 29 / 400;
        s.RoundedBox(b1.left, b1.top, b1.right, b1.bottom, radius);
        s.RoundedBox(b2.left, b2.top, b2.right, b2.bottom, radius);
        const int x1 = b1.right - k, y1 = b1.top + E / 4;
        const int x2 = b2.left + k, y2 = b2.bottom - E / 4;
        s.Line(x1, y1, x2, y2);
        // The barbs lean on the line's own slope. In the 48 x 48 case it runs from (17, 31) to
        // (31, 17), and the barbs end at (22, 19) and (29, 26).
        s.Line(x2, y2, x2 + 2 * (x1 - x2) / 3, y2 - (y2 - y1) / 6);
        s.Line(x2, y2, x2 - (x2 - x1) / 6, y2 + 2 * (y1 - y2) / 3);
        return true;
    }
    case EMBLEM_BOUNDARY:
    {
        // The circle is 65 percent of the width, flush with the right edge. For w = 48, c = 31 and
        // v = 8, and the upright at the left has the circle's height.
        const int c = w * 65 / 100, v = w * 8 / 48;
        s.Ellipse(R - c, T + v, R, B - v);
        s.Line(L, cy, R - c, cy);
        s.Line(L, T + v, L, B - v);
        return true;
    }
    case EMBLEM_ENTITY:
    {
        // The line beneath belongs to the sign on every target.
        const int e = w / 8;
        s.Ellipse(L + e, T + e, R - e, B - e);
        s.Line(L + e, B - e, R - e, B - e);
        return true;
    }
    case EMBLEM_COMPONENT:
    {
        int t = T, b = B;
        if (h > 0) t += h / 8, b -= h / 8;
        const int hh = b - t;
        const int W = hh / 5, V = hh - 2 * W;
        // The height left beside the two tabs is split into a gap above, between and below them,
        // the outer two equal. A remainder of 1 goes to the middle and one of 2 to the outer gaps:
        // V = 22 gives 7, 8, 7 and V = 20 gives 7, 6, 7.
        int U1 = V / 3, U2 = V / 3;
        if (V % 3 == 1) ++U2;
        if (V % 3 == 2) ++U1;
        int q = w * 4 / 10;
        if (q % 2 == 0) ++q;
        s.Box(L, t + U1, L + q + 1, t + U1 + W + 1);
        s.Box(L, t + U1 + W + U2, L + q + 1, t + U1 + U2 + 2 * W + 1);
        const int x = L + q / 2 + 1;
        // The body's outline starts at the top of the upper tab and ends at the bottom of the
        // lower one, so it does not cross the tabs. The line after it closes the stretch between
        // them.
        s.Lines({{x, t + U1}, {x, t}, {R, t}, {R, b}, {x, b}, {x, b - U1}});
        s.Line(x, t + U1 + W, x, t + U1 + W + U2);
        return true;
    }
    case EMBLEM_ARTIFACT:
    {
        const int l = L + w / 7, r = R - w / 7;
        const int Y = (r - l) * 4 / 9;
        // A page with its upper right corner cut off. For w = 42 the page is 30 wide and the cut
        // 30 * 4 / 9 = 13, and the two lines that follow draw the fold.
        s.Lines({{l, T}, {r - Y, T}, {r, T + Y}, {r, B}, {l, B}, {l, T}});
        s.Line(r - Y, T, r - Y, T + Y);
        s.Line(r - Y, T + Y, r, T + Y);
        return true;
    }
    default:
        return false;
    }
}

// The rounded box's geometry: the radius limited, the two end arcs'
// rectangles and the points their radials pass through.
struct RoundedBoxGeometry
{
    int r = 0;
    RECT left = {}, right = {};
    POINT leftStart = {}, leftEnd = {}, rightStart = {}, rightEnd = {};
};

RoundedBoxGeometry MakeRoundedBox(const RECT& rc, int radius)
{
    RoundedBoxGeometry g;
    const int L = rc.left, T = rc.top, R = rc.right, B = rc.bottom;
    const int w = R - L, h = B - T;
    // The inner max keeps the upper bound from falling below 0 for an inverted rectangle, since
    // std::clamp is undefined when its bounds are crossed.
    g.r = std::clamp(radius, 0, std::max(std::min(w, h) / 2, 0));
    // A radius of 0 tells the callers to draw a plain rectangle, and returning here also avoids
    // the division by it.
    if (g.r == 0) return g;
    const int half = h / 2;
    // The radius of the circles that form the bulging sides. For a height of 20 and r = 5 it is
    // 100 / 5 * 0.75 = 15, so the left circle spans L to L + 30 and is centred on cy.
    const int d = (int)((double)(half * half) / g.r * 0.75);
    const int cy = (T + B) / 2;
    g.left = RECT{L, cy - d, L + 2 * d, cy + d};
    g.right = RECT{R - 2 * d, cy - d, R, cy + d};
    // GDI draws arcs counterclockwise by default: the left one goes from top to bottom, the right
    // one from bottom to top. Swapping a start and an end would draw the rest of the circle
    // instead.
    g.leftStart = POINT{L + g.r, T};
    g.leftEnd = POINT{L + g.r, B};
    g.rightStart = POINT{R - g.r, B};
    g.rightEnd = POINT{R - g.r, T};
    return g;
}

// GDI+ rectangles and ellipses cover their right and bottom edge, GDI's do
// not: one unit less keeps both targets on the same pixels.
void DrawStrokesGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const CEmblemStrokes& s)
{
    for (int i = 0; i < s.Count(); ++i)
    {
        const EmblemShape& e = s.At(i);
        const RECT& rc = e.rc;
        switch (e.kind)
        {
        case EmblemShape::LINES:
            // Each segment is drawn separately; the condition also lets lists of no or one point
            // pass without drawing.
            for (int j = 0; j + 1 < e.n; ++j)
                pGraphics->DrawLine(pPen, (INT)e.pts[j].x, (INT)e.pts[j].y, (INT)e.pts[j + 1].x,
                                    (INT)e.pts[j + 1].y);
            break;
        case EmblemShape::ELLIPSE:
            pGraphics->DrawEllipse(pPen, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left - 1),
                                   (INT)(rc.bottom - rc.top - 1));
            break;
        case EmblemShape::BOX:
            pGraphics->DrawRectangle(pPen, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left - 1),
                                     (INT)(rc.bottom - rc.top - 1));
            break;
        case EmblemShape::ROUNDED_BOX:
            DrawRoundedBoxGdip(pGraphics, pPen, rc, e.radius);
            break;
        }
    }
}

// Uses the pen and brush currently selected in the DC. Unlike the GDI+ outlines, GDI's Ellipse and
// Rectangle also fill their inside with that brush.
void DrawStrokesGdi(CDC* pDC, const CEmblemStrokes& s)
{
    for (int i = 0; i < s.Count(); ++i)
    {
        const EmblemShape& e = s.At(i);
        switch (e.kind)
        {
        case EmblemShape::LINES:
            if (e.n < 2) break;
            pDC->MoveTo(e.pts[0]);
            for (int j = 1; j < e.n; ++j)
                pDC->LineTo(e.pts[j]);
            break;
        case EmblemShape::ELLIPSE:
            pDC->Ellipse(&e.rc);
            break;
        case EmblemShape::BOX:
            pDC->Rectangle(&e.rc);
            break;
        case EmblemShape::ROUNDED_BOX:
            DrawRoundedBox(pDC, e.rc, e.radius);
            break;
        }
    }
}

// The emblem rectangle a figure shows, or false when it shows none.
bool PlaceEmblem(const RECT& rcFigure, const CFigureSymbol* pSym, int nMinMargin, int nMinSize,
                 RECT& rc, int& type)
{
    if (!GetShapeEmblem(pSym, rcFigure, rc, type, nMinMargin, nMinSize)) return false;
    // The emblem is doubled in both directions with its upper right corner held in place: {100, 0,
    // 110, 10} becomes {90, 0, 110, 20}. A caller that sets a minimum size gets the rectangle
    // unchanged.
    if (pSym->HasBracketName() && nMinSize == 0)
    {
        const int w = rc.right - rc.left, h = rc.bottom - rc.top;
        rc.left -= w;
        rc.bottom += h;
    }
    return type != EMBLEM_NONE && rc.left < rc.right && rc.top < rc.bottom;
}
} // namespace

void DrawShapeEmblem(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, CDC* pDC,
                     const RECT& rcFigure, const CFigureSymbol* pSym, int nMinMargin, int nMinSize)
{
    // A DC is required even when the drawing then goes to GDI+; callers without one use the
    // function below.
    if (!pDC || !pSym) return;
    RECT rc;
    int type = EMBLEM_NONE;
    if (PlaceEmblem(rcFigure, pSym, nMinMargin, nMinSize, rc, type))
        DrawEmblemLines(pGraphics, pPen, pDC, rc, type);
}

void DrawShapeEmblemGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rcFigure,
                         const CFigureSymbol* pSym, int nMinMargin, int nMinSize)
{
    if (!pGraphics || !pPen || !pSym) return;
    RECT rc;
    int type = EMBLEM_NONE;
    if (PlaceEmblem(rcFigure, pSym, nMinMargin, nMinSize, rc, type))
        DrawEmblemLinesGdip(pGraphics, pPen, rc, type);
}

void DrawEmblemLines(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, CDC* pDC, const RECT& rc,
                     int type)
{
    // GDI+ takes precedence over the DC. If its pen is missing, nothing is drawn; there is no
    // falling back to the DC.
    if (pGraphics)
    {
        DrawEmblemLinesGdip(pGraphics, pPen, rc, type);
        return;
    }
    CEmblemStrokes s;
    if (pDC && BuildEmblem(rc, type, s)) DrawStrokesGdi(pDC, s);
}

void DrawEmblemLinesGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc, int type)
{
    CEmblemStrokes s;
    // The strokes are built after the target checks and drawn just for known types, so an unknown
    // one leaves the target untouched.
    if (pGraphics && pPen && BuildEmblem(rc, type, s)) DrawStrokesGdip(pGraphics, pPen, s);
}

void DrawRoundedBox(CDC* pDC, const RECT& rc, int radius)
{
    if (!pDC) return;
    const RoundedBoxGeometry g = MakeRoundedBox(rc, radius);
    if (g.r == 0)
    {
        pDC->Rectangle(&rc);
        return;
    }
    // The arcs stand for the whole left and right sides with their corners, so straight lines are
    // needed just along the top and bottom, between the points where the arcs end.
    pDC->Arc(&g.left, g.leftStart, g.leftEnd);
    pDC->Arc(&g.right, g.rightStart, g.rightEnd);
    pDC->MoveTo(rc.left + g.r, rc.top);
    pDC->LineTo(rc.right - g.r, rc.top);
    pDC->MoveTo(rc.left + g.r, rc.bottom);
    pDC->LineTo(rc.right - g.r, rc.bottom);
}

void DrawRoundedBoxGdip(Gdiplus::Graphics* pGraphics, Gdiplus::Pen* pPen, const RECT& rc,
                        int radius)
{
    if (!pGraphics || !pPen) return;
    const RoundedBoxGeometry g = MakeRoundedBox(rc, radius);
    if (g.r == 0)
    {
        pGraphics->DrawRectangle(pPen, (INT)rc.left, (INT)rc.top, (INT)(rc.right - rc.left - 1),
                                 (INT)(rc.bottom - rc.top - 1));
        return;
    }
    DrawArcGdip(pGraphics, pPen, g.left, g.leftStart, g.leftEnd);
    DrawArcGdip(pGraphics, pPen, g.right, g.rightStart, g.rightEnd);
    pGraphics->DrawLine(pPen, (INT)(rc.left + g.r), (INT)rc.top, (INT)(rc.right - g.r),
                        (INT)rc.top);
    pGraphics->DrawLine(pPen, (INT)(rc.left + g.r), (INT)rc.bottom, (INT)(rc.right - g.r),
                        (INT)rc.bottom);
}
