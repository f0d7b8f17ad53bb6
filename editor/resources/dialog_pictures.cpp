#include "editor/resources/dialog_pictures.h"

#include "editor/resources/bitmap_resources.h"
#include "editor/resources/picture_canvas.h"

#include <cmath>

namespace
{
constexpr COLORREF K = RGB(0, 0, 0);
constexpr COLORREF D = RGB(128, 128, 128);
constexpr COLORREF W = RGB(255, 255, 255);
constexpr COLORREF Face = RGB(192, 192, 192);
constexpr COLORREF Navy = RGB(0, 0, 128);
constexpr COLORREF Red = RGB(200, 30, 30);
} // namespace

// The Branch Labels page's decision symbol, 96 by 64 in the same colours:
// a diamond whose four corners the page's edits surround.
std::vector<BYTE> DecisionPicture()
{
    CPictureCanvas c(96, 64, Face);
    c.FillPolygon({{50, 6}, {92, 34}, {50, 62}, {8, 34}}, D);
    c.FillPolygon({{48, 3}, {89, 31}, {48, 59}, {7, 31}}, W);
    c.Line(48, 3, 89, 31, K);
    c.Line(89, 31, 48, 59, K);
    c.Line(48, 59, 7, 31, K);
    c.Line(7, 31, 48, 3, K);
    for (int y = 25; y <= 37; y += 4)
        c.Line(34, y, 62, y, D);
    return c.ToDib24();
}

// The Customize sheet's Toolbars page: a small main window with its bars,
// none marked (0), or the standard toolbar (1), the property bar (2) or the
// style bar (3) framed in red, 180 by 110.
std::vector<BYTE> ToolbarsPicture(int which)
{
    CPictureCanvas c(180, 110, Face);
    c.FrameRect(0, 0, 180, 110, D);
    c.FillRect(1, 1, 179, 11, Navy);
    c.FillRect(4, 4, 10, 8, W);
    for (int x = 6; x < 90; x += 18)
        c.FillRect(x, 14, x + 12, 17, D);
    // The bars: standard toolbar, property bar, style bar, and the page.
    const RECT bars[3] = {{2, 20, 110, 31}, {2, 32, 150, 43}, {2, 45, 40, 108}};
    for (int b = 0; b < 2; ++b)
    {
        const RECT& r = bars[b];
        c.FrameRect(r.left, r.top, r.right, r.bottom, W);
        for (int x = r.left + 3; x + 8 < r.right; x += 10)
        {
            c.FillRect(x, r.top + 2, x + 8, r.bottom - 2, b == 0 ? RGB(140, 180, 255) : W);
            c.FrameRect(x, r.top + 2, x + 8, r.bottom - 2, D);
        }
    }
    const RECT& s = bars[2];
    c.FrameRect(s.left, s.top, s.right, s.bottom, W);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col)
        {
            const int l = s.left + 3 + col * 17, t = s.top + 3 + row * 12;
            c.FillRect(l, t, l + 15, t + 10, row < 2 ? RGB(255, 255, 210) : RGB(220, 235, 255));
            c.FrameRect(l, t, l + 15, t + 10, D);
        }
    c.FillRect(42, 45, 178, 108, W);
    c.FrameRect(42, 45, 178, 108, D);
    c.FillRect(70, 60, 100, 78, RGB(255, 255, 210));
    c.FrameRect(70, 60, 100, 78, K);
    c.FillRect(130, 80, 160, 98, RGB(220, 235, 255));
    c.FrameRect(130, 80, 160, 98, K);
    c.Line(100, 69, 130, 89, K);
    if (which >= 1 && which <= 3)
    {
        const RECT& r = bars[which - 1];
        c.FrameRect(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1, Red);
        c.FrameRect(r.left - 2, r.top - 2, r.right + 2, r.bottom + 2, Red);
    }
    return c.ToDib24();
}

namespace
{
// A corner of a line five pixels thick, turning from across to down, with
// its join: 0 round, 1 bevel, 2 miter.
void Corner(CPictureCanvas& c, int join)
{
    const int x0 = 4, y0 = 4, x1 = 22, y1 = 17, h = 2;
    c.FillRect(x0, y0, x1 - h, y0 + 2 * h + 1, K);
    c.FillRect(x1 - h, y0 + 2 * h + 1, x1 + h + 1, y1, K);
    if (join == 2)
        c.FillRect(x1 - h, y0, x1 + h + 1, y0 + 2 * h + 1, K);
    else if (join == 1)
        c.FillPolygon({{x1 - h, y0}, {x1 + h + 1, y0 + 2 * h + 1}, {x1 - h, y0 + 2 * h + 1}}, K);
    else
        c.FillEllipse(x1 - h - 2, y0, x1 + h + 1, y0 + 2 * h + 3, K);
    // The line's path, in white, shows where the corner lies.
    c.Line(x0, y0 + h, x1, y0 + h, W);
    c.Line(x1, y0 + h, x1, y1 - 1, W);
}
} // namespace

std::vector<BYTE> ConnectorPagePicture(UINT nId)
{
    if (nId == IDB_CON_ORTHOGONAL || nId == IDB_CON_JUNCTION_DOT)
    {
        CPictureCanvas c(48, 32, Face);
        if (nId == IDB_CON_ORTHOGONAL)
        {
            // Two figures joined by a connector that turns at a right angle.
            c.FillRect(2, 20, 14, 31, W);
            c.FrameRect(2, 20, 14, 31, K);
            c.FillRect(34, 2, 47, 11, W);
            c.FrameRect(34, 2, 47, 11, K);
            c.Line(14, 25, 40, 25, K);
            c.Line(40, 25, 40, 11, K);
        }
        else
        {
            // Three connectors meeting, with the dot at their junction.
            c.Line(3, 14, 45, 14, K);
            c.Line(24, 14, 24, 30, K);
            c.FillEllipse(20, 10, 29, 19, K);
        }
        return c.ToDib24();
    }
    CPictureCanvas c(32, 20, Face);
    switch (nId)
    {
    case IDB_CORNER_ROUND:
    case IDB_CORNER_BEVEL:
    case IDB_CORNER_MITER:
        Corner(c, (int)(nId - IDB_CORNER_ROUND));
        break;
    case IDB_CURVE_STRAIGHT:
        c.Line(3, 16, 28, 3, K);
        break;
    case IDB_CURVE_ROUNDED:
        c.Line(3, 16, 20, 16, K);
        for (int i = 0; i <= 8; ++i)
        {
            const double a = i * 3.14159265 / 16;
            c.Set(20 + (int)std::lround(7 * std::sin(a)), 9 + (int)std::lround(7 * std::cos(a)), K);
        }
        c.Line(27, 9, 27, 3, K);
        break;
    case IDB_CURVE_CURVED:
    case IDB_CURVE_SMOOTHED:
    {
        std::vector<POINT> pts;
        for (int i = 0; i <= 25; ++i)
        {
            const double t = i / 25.0;
            const double s = nId == IDB_CURVE_CURVED ? t * t : t * t * (3 - 2 * t);
            pts.push_back({3 + (LONG)std::lround(25 * t), (LONG)std::lround(16 - 13 * s)});
        }
        c.Polyline(pts, K);
        break;
    }
    default:
        return {};
    }
    return c.ToDib24();
}
