/*
 * Draws small pictures into a colour buffer with an alpha buffer beside it, and turns the result
 * into packed DIBs. The shape methods all end in Set, which clips to the canvas and marks the
 * pixel opaque, so shapes may run over the edges and later ones cover earlier ones. Rectangles and
 * ellipses take a box whose right and bottom edges are excluded, while lines include both end
 * points. ToDib24 and ToDib32 only read the buffers, so drawing can go on after them.
 */
#include "editor/resources/picture_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The 5 by 7 letter face: seven rows per letter, bit 4 the leftmost column.
struct Glyph
{
    char ch;
    // In 'L', 0x10 lights only the left column and the last row, 0x1F, lights all five.
    BYTE rows[7];
};

// Only the characters listed can be drawn, and upper and lower case are separate entries; a text
// with a new letter needs its glyph added here.
const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'<', {0x00, 0x03, 0x0C, 0x10, 0x0C, 0x03, 0x00}},
    {'>', {0x00, 0x18, 0x06, 0x01, 0x06, 0x18, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
};

const Glyph* FindGlyph(char ch)
{
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

void PutDibDword(std::vector<BYTE>& v, size_t at, DWORD x)
{
    std::memcpy(v.data() + at, &x, 4);
}
void PutDibWord(std::vector<BYTE>& v, size_t at, WORD x)
{
    std::memcpy(v.data() + at, &x, 2);
}

// Makes the header with zeroed image bytes behind it. The zero fill also leaves the compression
// field at BI_RGB, and the positive height means that rows are stored bottom up.
std::vector<BYTE> DibHeader(int w, int h, int bits, size_t imageBytes)
{
    std::vector<BYTE> dib(40 + imageBytes, 0);
    PutDibDword(dib, 0, 40);
    PutDibDword(dib, 4, (DWORD)w);
    PutDibDword(dib, 8, (DWORD)h);
    PutDibWord(dib, 12, 1);
    PutDibWord(dib, 14, (WORD)bits);
    PutDibDword(dib, 20, (DWORD)imageBytes);
    return dib;
}
} // namespace

// With bClear the pixels still hold the fill colour but have alpha 0, so ToDib32 shows them clear
// while ToDib24, which has no alpha, shows the fill.
CPictureCanvas::CPictureCanvas(int width, int height, COLORREF fill, bool bClear)
    : m_nWidth(width), m_nHeight(height), m_pixels((size_t)width * height, fill),
      m_alpha((size_t)width * height, bClear ? 0 : 255)
{
}

void CPictureCanvas::Set(int x, int y, COLORREF c)
{
    // This is the one bounds check behind all the drawing methods; without it a shape crossing an
    // edge would write outside the buffers.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    m_pixels[(size_t)y * m_nWidth + x] = c;
    m_alpha[(size_t)y * m_nWidth + x] = 255;
}

// Reads without a bounds check, as AlphaAt does, so x and y must lie on the canvas.
COLORREF CPictureCanvas::At(int x, int y) const
{
    return m_pixels[(size_t)y * m_nWidth + x];
}

BYTE CPictureCanvas::AlphaAt(int x, int y) const
{
    return m_alpha[(size_t)y * m_nWidth + x];
}

void CPictureCanvas::FillRect(int l, int t, int r, int b, COLORREF c)
{
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            Set(x, y, c);
}

// Line draws its last point too, so the far sides are at r - 1 and b - 1: a frame of 0, 0, 180,
// 110 uses column 179 and row 109. The box must be at least one pixel each way.
void CPictureCanvas::FrameRect(int l, int t, int r, int b, COLORREF c)
{
    Line(l, t, r - 1, t, c);
    Line(l, b - 1, r - 1, b - 1, c);
    Line(l, t, l, b - 1, c);
    Line(r - 1, t, r - 1, b - 1, c);
}

// Bresenham's line in whole numbers, for any direction; equal end points give one pixel. From (0,
// 0) to (2, 1) it sets (0, 0), (1, 1) and (2, 1).
void CPictureCanvas::Line(int x1, int y1, int x2, int y2, COLORREF c)
{
    // dy is kept negative, so err can hold the sum of both axes' errors and the two tests below
    // work for steep and flat lines alike.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;)
    {
        Set(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        // Both tests must use the error from before the step; a diagonal step passes both and
        // moves x and y together.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

void CPictureCanvas::Ellipse(int l, int t, int r, int b, COLORREF c)
{
    // The boundary pixels of the filled ellipse: inside, with a 4-neighbour outside.
    const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    // The neighbours just outside the box always fail this test, being half a pixel beyond the
    // radius, so the outline closes at the box edges too.
    auto inside = [&](int x, int y)
    {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
            if (inside(x, y) &&
                (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1)))
                Set(x, y, c);
}

void CPictureCanvas::FillEllipse(int l, int t, int r, int b, COLORREF c)
{
    // The centre is that of the pixel positions, the radii half the box size: from l = 20 to r =
    // 29 the centre is 24 and the radius 4.5, so columns 20 to 28 are filled evenly. An empty box
    // never enters the loops, so there is no division by zero.
    const double cx = (l + r - 1) / 2.0, cy = (t + b - 1) / 2.0;
    const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x)
        {
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0) Set(x, y, c);
        }
}

// Fills by the even-odd rule: a pixel is inside when a ray to its right crosses the edges an odd
// number of times. It tests every canvas pixel against every edge, so the cost grows with the
// canvas, not the shape.
void CPictureCanvas::FillPolygon(const std::vector<POINT>& pts, COLORREF c)
{
    if (pts.size() < 3) return;
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x)
        {
            // Testing at pixel centres keeps the ray off the whole-number corners, so no corner is
            // counted twice. A square from 0 to 2 fills pixels 0 and 1.
            const double px = x + 0.5, py = y + 0.5;
            bool in = false;
            // j starts at the last point, which closes the polygon without repeating the first
            // one.
            for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            {
                const double xi = pts[i].x, yi = pts[i].y, xj = pts[j].x, yj = pts[j].y;
                // The first test holds only if the edge's ends lie on different sides of the ray,
                // which also rules out level edges and so a zero divisor.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
            }
            if (in) Set(x, y, c);
        }
}

// The path is left open; a caller wanting it closed repeats the first point at the end. Fewer than
// two points draw nothing.
void CPictureCanvas::Polyline(const std::vector<POINT>& pts, COLORREF c)
{
    for (size_t i = 1; i < pts.size(); ++i)
        Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, c);
}

void CPictureCanvas::Text(int x, int y, const char* text, COLORREF c, int scale)
{
    // Each letter takes five columns and a blank one, times the scale.
    for (; *text; ++text, x += 6 * scale)
    {
        const Glyph* g = FindGlyph(*text);
        // A character with no glyph, such as a space, still moves x on and so leaves a gap of one
        // letter.
        if (!g) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g->rows[row] & (0x10 >> col))
                    FillRect(x + col * scale, y + row * scale, x + (col + 1) * scale,
                             y + (row + 1) * scale, c);
    }
}

int CPictureCanvas::TextWidth(const char* text, int scale)
{
    const int n = (int)std::strlen(text);
    // The gap after the last letter is left out: three letters at scale 2 are (18 - 1) * 2 = 34
    // pixels wide. Characters with no glyph count as well, matching Text.
    return n ? (6 * n - 1) * scale : 0;
}

void CPictureCanvas::Pointer(int x, int y)
{
    // The classic slanted arrow: a 7-pixel-wide head over a short tail.
    const std::vector<POINT> shape = {{x, y},          {x, y + 16},     {x + 4, y + 12},
                                      {x + 7, y + 18}, {x + 9, y + 17}, {x + 6, y + 11},
                                      {x + 11, y + 11}};
    // The white body goes first, so that the black border drawn after it stays whole; (x, y) is
    // the tip.
    FillPolygon(shape, RGB(255, 255, 255));
    std::vector<POINT> border = shape;
    border.push_back(shape.front());
    Polyline(border, RGB(0, 0, 0));
}

std::vector<BYTE> CPictureCanvas::ToDib24() const
{
    // Rows are rounded up to a multiple of four bytes, as DIBs require: 45 pixels take 135 bytes
    // and are stored in 136.
    const size_t stride = ((size_t)m_nWidth * 3 + 3) & ~(size_t)3;
    std::vector<BYTE> dib = DibHeader(m_nWidth, m_nHeight, 24, stride * m_nHeight);
    for (int y = 0; y < m_nHeight; ++y)
    {
        BYTE* row = dib.data() + 40 + stride * (m_nHeight - 1 - y);
        for (int x = 0; x < m_nWidth; ++x)
        {
            const COLORREF c = At(x, y);
            // A DIB pixel is stored blue, green, red, the reverse of the byte order in a COLORREF.
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    return dib;
}

std::vector<BYTE> CPictureCanvas::ToDib32() const
{
    // Four bytes per pixel always end on a four-byte boundary, so no padding is needed.
    const size_t stride = (size_t)m_nWidth * 4;
    std::vector<BYTE> dib = DibHeader(m_nWidth, m_nHeight, 32, stride * m_nHeight);
    for (int y = 0; y < m_nHeight; ++y)
    {
        BYTE* row = dib.data() + 40 + stride * (m_nHeight - 1 - y);
        for (int x = 0; x < m_nWidth; ++x)
        {
            const COLORREF c = At(x, y);
            row[4 * x] = GetBValue(c);
            row[4 * x + 1] = GetGValue(c);
            row[4 * x + 2] = GetRValue(c);
            // The colours are written as they are, not multiplied by alpha; alpha here is either 0
            // or 255.
            row[4 * x + 3] = AlphaAt(x, y);
        }
    }
    return dib;
}
