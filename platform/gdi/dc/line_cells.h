// Where the thinnest lines of a picture drawn enlarged, to be reduced
// afterwards, are placed: on whole cells of the enlargement. A cell is the
// block of device pixels that becomes one pixel of the reduced picture, so a
// horizontal or vertical line drawn one cell wide on whole cells comes out of
// the reduction in one pixel at full strength, as a one-pixel line on screen
// covers whole pixels, instead of being shared by two pale ones. The cells
// travel with the surface drawn on, so that a DC and a Graphics on it both
// find them; they apply to lines drawn at the DC's fewest line pixels
// (CDC::SetMinLinePixels), which is then the cell size.
#pragma once

#include <cairo.h>
#include <cmath>
#include <cstddef>
#include <vector>

namespace gdi
{

struct LineCells
{
    int size = 0;                    // cells are size x size device pixels; 1 or less: no cells
    double originX = 0, originY = 0; // a cell corner, in device pixels

    bool On() const { return size > 1; }
    // The centre of the cell that holds a coordinate; both in device units
    // whose integer positions are pixel centres.
    double SnapX(double v) const { return Snap(v, originX); }
    double SnapY(double v) const { return Snap(v, originY); }

private:
    double Snap(double v, double origin) const
    {
        const double cell = std::floor((v + 0.5 - origin) / size);
        return origin + cell * size + (size - 1) / 2.0;
    }
};

// The key of the cells in a surface's user data.
inline const cairo_user_data_key_t kLineCellsKey{};

// Sets or (size 1 or less) removes the cells of the surface's thinnest
// lines.
inline void SetLineCells(cairo_surface_t* pSurface, const LineCells& cells)
{
    if (!pSurface) return;
    if (!cells.On())
    {
        cairo_surface_set_user_data(pSurface, &kLineCellsKey, nullptr, nullptr);
        return;
    }
    auto* pCopy = new LineCells(cells);
    if (cairo_surface_set_user_data(pSurface, &kLineCellsKey, pCopy,
                                    [](void* p)
                                    { delete static_cast<LineCells*>(p); }) != CAIRO_STATUS_SUCCESS)
        delete pCopy;
}

// The surface's cells; none for a surface without them.
inline LineCells GetLineCells(cairo_surface_t* pSurface)
{
    const auto* pCells =
        pSurface
            ? static_cast<const LineCells*>(cairo_surface_get_user_data(pSurface, &kLineCellsKey))
            : nullptr;
    return pCells ? *pCells : LineCells();
}

// Moves the horizontal and vertical runs of a polyline onto cell centres:
// both ends of a vertical run take the centre of the cell column that holds
// them, both ends of a horizontal run that of the cell row. Slanted runs keep
// their ends but where a straight run moved them. x and y give a point's
// coordinates as references.
template <class Point, class X, class Y>
void SnapRunsToCells(std::vector<Point>& pts, bool bClosed, const LineCells& cells, X x, Y y)
{
    const size_t n = pts.size();
    if (!cells.On() || n < 2) return;
    constexpr double kStraight = 1e-6;
    std::vector<unsigned char> snap(n, 0); // bit 1: x, bit 2: y
    const size_t nRuns = bClosed ? n : n - 1;
    for (size_t i = 0; i < nRuns; ++i)
    {
        const size_t j = (i + 1) % n;
        const double dx = std::fabs((double)x(pts[j]) - (double)x(pts[i]));
        const double dy = std::fabs((double)y(pts[j]) - (double)y(pts[i]));
        const unsigned char bit = dx < kStraight && dy >= kStraight   ? 1
                                  : dy < kStraight && dx >= kStraight ? 2
                                                                      : 0;
        snap[i] |= bit;
        snap[j] |= bit;
    }
    for (size_t i = 0; i < n; ++i)
    {
        if (snap[i] & 1) x(pts[i]) = cells.SnapX(x(pts[i]));
        if (snap[i] & 2) y(pts[i]) = cells.SnapY(y(pts[i]));
    }
}

// The sub-paths (each with pts of x and y, and closed) of a line pw pixels
// wide on the surface, moved onto its cells into out; false, and out left
// alone, when the surface has no cells of that size.
template <class SubPaths>
bool SnapPathsToCells(cairo_surface_t* pSurface, int pw, const SubPaths& in, SubPaths& out)
{
    const LineCells cells = GetLineCells(pSurface);
    if (!cells.On() || cells.size != pw) return false;
    out = in;
    for (auto& s : out)
        SnapRunsToCells(
            s.pts, s.closed, cells, [](auto& p) -> auto& { return p.x; },
            [](auto& p) -> auto& { return p.y; });
    return true;
}

} // namespace gdi
