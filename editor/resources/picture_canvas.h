// A small pixel canvas on which the program's pictures (toolbar strip, menu
// pictures, picker faces, splash, cursors, icon) are drawn when first asked
// for: filled and outlined rectangles, lines, ellipses, polygons and a
// 5 by 7 letter face, with an alpha value per pixel. It packs its pixels as
// a DIB: 24 bits for bitmaps, 32 bits with alpha for cursors and icons.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <vector>

class CPictureCanvas
{
public:
    // A canvas of the size, every pixel the colour (opaque unless bClear).
    CPictureCanvas(int width, int height, COLORREF fill, bool bClear = false);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

    // Sets one pixel (opaque); points outside the canvas are ignored.
    void Set(int x, int y, COLORREF c);
    COLORREF At(int x, int y) const;
    BYTE AlphaAt(int x, int y) const;

    void FillRect(int l, int t, int r, int b, COLORREF c);       // r, b exclusive
    void FrameRect(int l, int t, int r, int b, COLORREF c);      // r, b exclusive
    void Line(int x1, int y1, int x2, int y2, COLORREF c);       // both ends drawn
    void Ellipse(int l, int t, int r, int b, COLORREF c);        // outline, r, b exclusive
    void FillEllipse(int l, int t, int r, int b, COLORREF c);    // r, b exclusive
    void FillPolygon(const std::vector<POINT>& pts, COLORREF c); // even-odd rule
    void Polyline(const std::vector<POINT>& pts, COLORREF c);
    // Text in the 5 by 7 letter face, one column between letters, scaled by
    // a whole factor; letters the face lacks are left blank.
    void Text(int x, int y, const char* text, COLORREF c, int scale = 1);
    // The width the text takes at the scale.
    static int TextWidth(const char* text, int scale = 1);
    // A white arrow pointer with a black border whose tip is at (x, y).
    void Pointer(int x, int y);

    // A bottom-up 24-bit packed DIB (alpha dropped).
    std::vector<BYTE> ToDib24() const;
    // A bottom-up 32-bit packed DIB of premultiplied-free BGRA pixels with
    // their alpha values.
    std::vector<BYTE> ToDib32() const;

private:
    int m_nWidth, m_nHeight;
    std::vector<COLORREF> m_pixels; // RGB, top-down
    std::vector<BYTE> m_alpha;
};
