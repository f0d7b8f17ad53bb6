// The program's colour pictures, drawn on a CPictureCanvas the first time
// they are asked for: the toolbar strip, the Align and Center on Page menu
// pictures, the picker faces, the welcome picture and the program icon.
// Backgrounds are the light grey that the toolbar loaders map to the
// button face.
#include "editor/resources/program_pictures.h"

#include "editor/resources/bitmap_resources.h"
#include "editor/resources/dialog_pictures.h"
#include "editor/resources/picture_canvas.h"

#include <cmath>

namespace
{
constexpr COLORREF kPicBlack = RGB(0, 0, 0);
constexpr COLORREF kPicDark = RGB(128, 128, 128);
constexpr COLORREF kPicWhite = RGB(255, 255, 255);
constexpr COLORREF kPicFace = RGB(192, 192, 192);
constexpr COLORREF Blue = RGB(0, 70, 200);
constexpr COLORREF kPicNavy = RGB(0, 0, 128);
constexpr COLORREF kPicRed = RGB(200, 30, 30);
constexpr COLORREF Green = RGB(0, 140, 60);
constexpr COLORREF Yellow = RGB(250, 220, 60);
constexpr COLORREF Paper = RGB(255, 255, 240);

// Every drawing below is in a 20 by 20 cell whose top-left corner is (x, y).
struct Cell
{
    CPictureCanvas& c;
    int x, y;

    void Fill(int l, int t, int r, int b, COLORREF col)
    {
        c.FillRect(x + l, y + t, x + r, y + b, col);
    }
    void Frame(int l, int t, int r, int b, COLORREF col)
    {
        c.FrameRect(x + l, y + t, x + r, y + b, col);
    }
    void Box(int l, int t, int r, int b, COLORREF fill, COLORREF border = kPicBlack)
    {
        Fill(l, t, r, b, fill);
        Frame(l, t, r, b, border);
    }
    void Line(int x1, int y1, int x2, int y2, COLORREF col)
    {
        c.Line(x + x1, y + y1, x + x2, y + y2, col);
    }
    void Oval(int l, int t, int r, int b, COLORREF col)
    {
        c.Ellipse(x + l, y + t, x + r, y + b, col);
    }
    void Disc(int l, int t, int r, int b, COLORREF col)
    {
        c.FillEllipse(x + l, y + t, x + r, y + b, col);
    }
    void Poly(std::vector<POINT> pts, COLORREF col)
    {
        for (POINT& p : pts)
            p.x += x, p.y += y;
        c.FillPolygon(pts, col);
    }
    void Text(int tx, int ty, const char* s, COLORREF col) { c.Text(x + tx, y + ty, s, col); }
    // Text centred across the cell at row ty.
    void Centred(int ty, const char* s, COLORREF col)
    {
        Text((20 - CPictureCanvas::TextWidth(s)) / 2, ty, s, col);
    }

    void Page(int l = 4, int t = 2, int r = 16, int b = 18)
    {
        Box(l, t, r, b, kPicWhite);
        Line(r - 4, t, r - 1, t + 3, kPicBlack);
        Fill(r - 3, t, r, t + 3, kPicFace);
        Line(r - 4, t, r - 4, t + 3, kPicBlack);
        Line(r - 4, t + 3, r - 1, t + 3, kPicBlack);
    }
    void TextLines(int l, int t, int r, int n, int step = 3)
    {
        for (int i = 0; i < n; ++i)
            Line(l, t + i * step, r, t + i * step, kPicDark);
    }
    void Magnifier(int ox = 0, int oy = 0)
    {
        Disc(2 + ox, 2 + oy, 13 + ox, 13 + oy, RGB(220, 240, 255));
        Oval(2 + ox, 2 + oy, 13 + ox, 13 + oy, kPicBlack);
        Line(11 + ox, 11 + oy, 16 + ox, 16 + oy, kPicBlack);
        Line(12 + ox, 11 + oy, 17 + ox, 16 + oy, kPicBlack);
    }
    void ArrowRight(int t, COLORREF col)
    {
        Fill(3, t + 3, 11, t + 6, col);
        Poly({{11, t}, {17, t + 4}, {11, t + 9}}, col);
    }
    void ArrowLeft(int t, COLORREF col)
    {
        Fill(9, t + 3, 17, t + 6, col);
        Poly({{9, t}, {3, t + 4}, {9, t + 9}}, col);
    }
    void ArrowUp(int l, COLORREF col)
    {
        Fill(l + 3, 9, l + 6, 17, col);
        Poly({{l, 9}, {l + 4, 3}, {l + 9, 9}}, col);
    }
    void ArrowDown(int l, COLORREF col)
    {
        Fill(l + 3, 3, l + 6, 11, col);
        Poly({{l, 11}, {l + 4, 17}, {l + 9, 11}}, col);
    }
    // Text lines aligned left (0), centred (1) or right (2).
    void TextAlign(int how)
    {
        const int widths[4] = {14, 10, 14, 8};
        for (int i = 0; i < 4; ++i)
        {
            const int w = widths[i];
            const int l = how == 0 ? 3 : how == 1 ? 10 - w / 2 : 17 - w;
            Fill(l, 4 + i * 4, l + w, 6 + i * 4, kPicBlack);
        }
    }
    // Text placed at the top (0), middle (1) or bottom (2) of a frame.
    void TextVAlign(int how)
    {
        Frame(2, 2, 18, 18, kPicDark);
        const int t = how == 0 ? 4 : how == 1 ? 8 : 12;
        Fill(5, t, 15, t + 2, kPicBlack);
        Fill(7, t + 3, 13, t + 5, kPicBlack);
    }
    // Boxes lined up on a bar: 0 left, 1 centre, 2 right, 3 top, 4 middle, 5 bottom.
    void ObjectAlign(int how)
    {
        const bool vertical = how < 3;
        const int at = how % 3;
        if (vertical)
        {
            const int bar = at == 0 ? 2 : at == 1 ? 10 : 17;
            const int l1 = at == 0 ? 3 : at == 1 ? 4 : 6, r1 = l1 + 11;
            const int l2 = at == 0 ? 3 : at == 1 ? 7 : 11, r2 = l2 + 6;
            Box(l1 - (at == 2 ? 1 : 0), 3, r1 - (at == 2 ? 1 : 0), 8, RGB(140, 180, 255));
            Box(l2 - (at == 2 ? 1 : 0), 11, r2 - (at == 2 ? 1 : 0), 16, RGB(255, 200, 120));
            Line(bar, 1, bar, 18, kPicRed);
        }
        else
        {
            const int bar = at == 0 ? 2 : at == 1 ? 10 : 17;
            const int t1 = at == 0 ? 3 : at == 1 ? 4 : 6, b1 = t1 + 11;
            const int t2 = at == 0 ? 3 : at == 1 ? 7 : 11, b2 = t2 + 6;
            Box(3, t1 - (at == 2 ? 1 : 0), 8, b1 - (at == 2 ? 1 : 0), RGB(140, 180, 255));
            Box(11, t2 - (at == 2 ? 1 : 0), 16, b2 - (at == 2 ? 1 : 0), RGB(255, 200, 120));
            Line(1, bar, 18, bar, kPicRed);
        }
    }
    void Hand(bool closed)
    {
        Fill(5, closed ? 8 : 5, 15, 16, kPicWhite);
        Frame(5, closed ? 8 : 5, 15, 16, kPicBlack);
        if (!closed)
            for (int f = 0; f < 4; ++f)
                Line(6 + f * 2, 2 + (f % 2), 6 + f * 2, 6, kPicBlack);
    }
    void Layers(bool frontOnTop, bool oneStep)
    {
        if (frontOnTop)
        {
            Box(2, 2, 12, 12, RGB(200, 200, 200), kPicDark);
            Box(7, 7, 17, 17, RGB(140, 180, 255));
        }
        else
        {
            Box(7, 7, 17, 17, RGB(140, 180, 255));
            Box(2, 2, 12, 12, RGB(200, 200, 200), kPicDark);
        }
        if (oneStep) Text(13, 1, "1", kPicRed);
    }
};

// Draws the strip's cell at its table position.
void DrawToolbarCell(Cell& g, int pos)
{
    switch (pos)
    {
    case 0:
        g.Page();
        break; // New Diagram
    case 1:    // Open Diagram: a folder
        g.Box(2, 6, 17, 16, Yellow);
        g.Box(2, 4, 8, 6, Yellow);
        break;
    case 2: // Save Diagram: a disk
        g.Box(3, 3, 17, 17, kPicNavy);
        g.Fill(6, 4, 14, 9, kPicWhite);
        g.Fill(7, 12, 13, 17, kPicDark);
        break;
    case 3: // Cut: scissors
        g.Line(6, 2, 12, 12, kPicBlack);
        g.Line(13, 2, 7, 12, kPicBlack);
        g.Oval(3, 11, 9, 17, kPicBlack);
        g.Oval(10, 11, 16, 17, kPicBlack);
        break;
    case 4: // Copy: two pages
        g.Page(2, 2, 12, 14);
        g.Page(7, 6, 17, 18);
        break;
    case 5: // Paste: clipboard with a page
        g.Box(3, 3, 14, 17, RGB(180, 130, 70));
        g.Fill(6, 2, 11, 5, kPicDark);
        g.Page(9, 8, 18, 18);
        break;
    case 6: // Print
        g.Box(5, 2, 15, 8, kPicWhite);
        g.Box(2, 8, 18, 15, kPicDark);
        g.Box(5, 13, 15, 18, kPicWhite);
        break;
    case 7:
        g.Centred(6, "?", Blue);
        break; // Help
    case 8:
        g.c.Pointer(g.x + 5, g.y + 1);
        break; // Select Mode
    case 9:    // Seltext Mode: pointer and a letter
        g.c.Pointer(g.x + 2, g.y + 1);
        g.Text(13, 11, "A", Blue);
        break;
    case 10:
        g.Text(4, 6, "A", kPicBlack);
        g.Line(12, 4, 12, 16, kPicBlack);
        break; // Text Mode
    case 11:
        g.Magnifier();
        break; // Zoom Mode
    case 12:
        g.Magnifier();
        g.Line(5, 7, 9, 7, kPicBlack);
        g.Line(7, 5, 7, 9, kPicBlack);
        break; // Zoom In
    case 13:
        g.Magnifier();
        g.Line(5, 7, 9, 7, kPicBlack);
        break; // Zoom Out
    case 14:
    case 15: // Visible Grid on, off
        for (int i = 3; i <= 17; i += 4)
        {
            g.Line(i, 2, i, 17, kPicDark);
            g.Line(2, i, 17, i, kPicDark);
        }
        if (pos == 15)
            g.Line(2, 17, 17, 2, kPicRed);
        else
            g.Frame(2, 2, 18, 18, kPicBlack);
        break;
    case 16: // Rulers
        g.Box(1, 1, 19, 6, Yellow);
        g.Box(1, 1, 6, 19, Yellow);
        for (int i = 8; i < 19; i += 3)
        {
            g.Line(i, 1, i, 3, kPicBlack);
            g.Line(1, i, 3, i, kPicBlack);
        }
        break;
    case 17:
    case 18:
    case 19:
        g.TextAlign(pos - 17);
        break; // Left, Center, Right Align
    case 20:
    case 21:
    case 22:
        g.TextVAlign(pos - 20);
        break; // Top, Middle, Bottom Align
    case 23:   // Hyperlink Figure: two chain links
        g.Oval(2, 7, 11, 13, Blue);
        g.Oval(9, 7, 18, 13, Blue);
        break;
    case 24:
        g.ArrowUp(5, Green);
        g.Fill(3, 17, 17, 19, kPicBlack);
        break; // Parent
    case 25:
        g.Text(7, 6, "B", kPicBlack);
        g.Text(8, 6, "B", kPicBlack);
        break; // Bold
    case 26:
        g.Text(7, 6, "I", kPicBlack);
        break; // Italic
    case 27:
        g.Text(7, 3, "A", kPicBlack);
        g.Fill(3, 14, 17, 18, kPicRed);
        break; // Text Color
    case 28:
        g.Frame(3, 3, 17, 13, kPicRed);
        g.Frame(4, 4, 16, 12, kPicRed);
        g.Fill(3, 15, 17, 18, kPicRed);
        break;
    case 29: // Fill Color: a bucket over a colour bar
        g.Poly({{4, 6}, {10, 2}, {16, 8}, {10, 13}}, kPicWhite);
        g.Line(4, 6, 10, 2, kPicBlack);
        g.Line(10, 2, 16, 8, kPicBlack);
        g.Line(16, 8, 10, 13, kPicBlack);
        g.Line(10, 13, 4, 6, kPicBlack);
        g.Fill(3, 15, 17, 18, Yellow);
        break;
    case 30:
        g.Line(3, 11, 17, 3, kPicBlack);
        g.Fill(3, 15, 17, 18, Blue);
        break; // Connector Color
    case 31:
        g.Fill(6, 6, 18, 18, kPicDark);
        g.Box(2, 2, 14, 14, kPicWhite);
        break; // Drop Shadow
    case 32:   // Auto Orthogonal: a right-angled line
        g.Line(3, 4, 10, 4, kPicBlack);
        g.Line(10, 4, 10, 15, kPicBlack);
        g.Line(10, 15, 17, 15, kPicBlack);
        break;
    case 33:
        g.Text(7, 4, "U", kPicBlack);
        g.Fill(5, 14, 15, 15, kPicBlack);
        break; // Underline
    case 34:
        g.Text(7, 6, "A", kPicBlack);
        g.Line(3, 16, 17, 16, kPicDark);
        break; // Unrotate Text
    case 35:   // Rotate Text Bottom-to-top
        g.Fill(9, 4, 11, 16, kPicBlack);
        g.Poly({{6, 7}, {10, 2}, {14, 7}}, kPicBlack);
        break;
    case 36: // Rotate Text Top-to-bottom
        g.Fill(9, 4, 11, 16, kPicBlack);
        g.Poly({{6, 13}, {10, 18}, {14, 13}}, kPicBlack);
        break;
    case 37:
        g.ArrowLeft(5, Green);
        break; // Back
    case 38:
        g.ArrowRight(5, Green);
        break; // Forward
    case 39:   // Save All: two disks
        g.Box(1, 1, 12, 12, kPicNavy);
        g.Fill(3, 2, 10, 6, kPicWhite);
        g.Box(7, 7, 18, 18, kPicNavy);
        g.Fill(9, 8, 16, 12, kPicWhite);
        break;
    case 40:
        g.Magnifier(1, 1);
        g.Fill(5, 5, 10, 10, Yellow);
        g.Oval(3, 3, 14, 14, kPicBlack);
        break; // Find
    case 41:
        g.Frame(2, 2, 18, 18, kPicBlack);
        g.Box(4, 4, 9, 9, Blue, Blue);
        g.Box(11, 11, 16, 16, Blue, Blue);
        break;
    case 42:
        g.Frame(2, 2, 18, 18, kPicDark);
        g.Frame(4, 4, 9, 9, kPicDark);
        g.Frame(11, 11, 16, 16, kPicDark);
        break;
    case 43:
    case 44: // Snap to Grid on, off: dots with a magnet
        for (int i = 3; i <= 17; i += 4)
            for (int j = 3; j <= 17; j += 4)
                g.Fill(i, j, i + 1, j + 1, kPicBlack);
        g.Fill(7, 6, 13, 13, pos == 43 ? kPicRed : kPicDark);
        g.Fill(9, 6, 11, 11, kPicFace);
        if (pos == 44) g.Line(2, 18, 18, 2, kPicRed);
        break;
    case 45:
        g.Text(7, 6, "O", kPicBlack);
        g.Fill(5, 13, 8, 14, kPicBlack);
        g.Fill(12, 13, 15, 14, kPicBlack);
        break; // Insert Symbol
    case 46:
        g.Text(2, 8, "x", kPicBlack);
        g.Text(9, 2, "2", Blue);
        break; // Superscript
    case 47:
        g.Text(2, 4, "x", kPicBlack);
        g.Text(9, 11, "2", Blue);
        break; // Subscript
    case 48:   // Insert Graphic: a framed landscape
        g.Box(2, 3, 18, 17, RGB(200, 230, 255));
        g.Poly({{3, 16}, {8, 9}, {12, 14}, {14, 11}, {17, 16}}, Green);
        g.Disc(12, 5, 16, 9, Yellow);
        break;
    case 49:
        g.Text(4, 6, "<", kPicBlack);
        g.Text(8, 6, "<", kPicBlack);
        break; // Left Guillemet
    case 50:
        g.Text(4, 6, ">", kPicBlack);
        g.Text(8, 6, ">", kPicBlack);
        break; // Right Guillemet
    case 51:
        g.Text(2, 2, "a", kPicBlack);
        g.Text(11, 11, "b", Blue);
        g.Line(8, 8, 12, 8, kPicRed);
        break; // Replace
    case 52:   // Line Width
        g.Fill(3, 3, 17, 4, kPicBlack);
        g.Fill(3, 7, 17, 9, kPicBlack);
        g.Fill(3, 12, 17, 16, kPicBlack);
        break;
    case 53: // Line Pattern
        for (int i = 3; i < 17; i += 3)
            g.Fill(i, 4, i + 2, 6, kPicBlack);
        for (int i = 3; i < 17; i += 5)
            g.Fill(i, 9, i + 3, 11, kPicBlack);
        g.Fill(3, 14, 17, 16, kPicBlack);
        break;
    case 54: // Connection Point Tool: a box with a marked point
        g.Box(3, 6, 17, 17, kPicWhite);
        g.Line(7, 3, 13, 9, kPicRed);
        g.Line(13, 3, 7, 9, kPicRed);
        break;
    case 55:
        g.Frame(1, 5, 19, 15, kPicBlack);
        g.ArrowLeft(5, Blue);
        g.ArrowRight(5, Blue);
        break; // Page Width
    case 56:
        g.Page(5, 2, 15, 18);
        g.Frame(3, 1, 17, 19, Blue);
        break; // Whole Page
    case 57:
        g.Box(4, 2, 16, 18, kPicNavy);
        g.Text(6, 6, "U", kPicWhite);
        break; // UML Guide
    case 58:
    case 59: // Collapse, Expand Style Bar
        g.Box(2, 2, 18, 18, kPicWhite);
        g.Fill(3, 3, 7, 17, RGB(140, 180, 255));
        if (pos == 58)
            g.Poly({{14, 6}, {10, 10}, {14, 14}}, kPicBlack);
        else
            g.Poly({{10, 6}, {14, 10}, {10, 14}}, kPicBlack);
        break;
    case 60:
        g.Centred(6, "%", kPicBlack);
        break; // Zoom Percent
    case 61:
        g.Text(3, 6, "F", kPicBlack);
        g.Text(10, 6, "a", Blue);
        break; // Font Family
    case 62:
        g.Text(2, 6, "A", kPicBlack);
        g.Text(10, 8, "a", kPicBlack);
        break; // Font Size
    case 63:   // Change Curvature
        for (int i = 0; i < 14; ++i)
            g.Line(3 + i, 16 - (i * (14 - i)) / 4, 4 + i, 16 - ((i + 1) * (13 - i)) / 4, kPicBlack);
        break;
    case 64: // Horizontal Text Alignment: centred lines between two side bars
        g.TextAlign(1);
        g.Line(1, 2, 1, 17, Blue);
        g.Line(18, 2, 18, 17, Blue);
        break;
    case 65: // Vertical Text Alignment: the middle text between two top and bottom bars
        g.TextVAlign(1);
        g.Line(1, 0, 18, 0, Blue);
        g.Line(1, 19, 18, 19, Blue);
        break;
    case 66:
        g.Text(3, 6, "A", kPicBlack);
        g.Poly({{12, 4}, {17, 8}, {12, 12}}, Blue);
        break; // Rotate Text
    case 67:   // Undo: a curved arrow back
        g.Oval(4, 5, 16, 17, Blue);
        g.Fill(4, 11, 16, 17, kPicFace);
        g.Poly({{1, 10}, {5, 5}, {9, 10}}, Blue);
        break;
    case 68:
        g.Line(4, 4, 15, 15, kPicRed);
        g.Line(5, 4, 16, 15, kPicRed);
        g.Line(15, 4, 4, 15, kPicRed);
        g.Line(16, 4, 5, 15, kPicRed);
        break;
    case 69:
        g.Frame(1, 1, 19, 19, kPicDark);
        g.Box(3, 3, 10, 10, kPicWhite);
        g.Box(10, 10, 17, 17, kPicWhite);
        break; // Group
    case 70:
        g.Box(2, 2, 9, 9, kPicWhite);
        g.Box(11, 11, 18, 18, kPicWhite);
        break; // Ungroup
    case 71:
        g.Frame(1, 1, 19, 19, Green);
        g.Box(3, 3, 10, 10, kPicWhite);
        g.Box(10, 10, 17, 17, kPicWhite);
        break; // Regroup
    case 72:   // Ungroup All
        g.Box(1, 1, 7, 7, kPicWhite);
        g.Box(12, 1, 18, 7, kPicWhite);
        g.Box(1, 12, 7, 18, kPicWhite);
        g.Box(12, 12, 18, 18, kPicWhite);
        break;
    case 73:
        g.Box(2, 4, 9, 15, kPicWhite);
        g.Box(11, 4, 18, 15, kPicWhite);
        g.Line(2, 17, 18, 17, kPicRed);
        break; // Same Size
    case 74:
        g.Box(2, 4, 18, 16, RGB(255, 255, 200));
        g.Text(7, 6, "F", kPicBlack);
        break; // Figure Styles
    case 75:
        g.Text(4, 6, "L", kPicBlack);
        g.Line(3, 15, 17, 15, kPicDark);
        break; // Label Styles
    case 76:
        g.Line(2, 10, 16, 10, kPicBlack);
        g.Poly({{13, 6}, {18, 10}, {13, 14}}, kPicBlack);
        break; // Connector Styles
    case 77:
        g.Box(3, 3, 8, 8, kPicWhite);
        g.Box(12, 10, 17, 15, kPicWhite);
        g.Frame(1, 1, 19, 19, Blue);
        break; // Zoom All Objects
    case 78:
        g.Box(7, 7, 13, 13, Blue, kPicBlack);
        g.Frame(2, 2, 18, 18, Blue);
        break; // Zoom Selected
    case 79:
        g.Box(2, 2, 12, 12, kPicWhite);
        g.Box(7, 7, 17, 17, kPicWhite);
        g.Text(10, 9, "+", Green);
        break; // Duplicate
    case 80:
        g.Page();
        g.Frame(6, 6, 14, 15, Blue);
        break; // Page Setup
    case 81:
        g.Page();
        g.Magnifier(3, 3);
        break; // Print Preview
    case 82:
        g.Layers(true, false);
        break; // Front
    case 83:
        g.Layers(false, false);
        break; // Back
    case 84:
        g.Layers(true, true);
        break; // Front One
    case 85:
        g.Layers(false, true);
        break; // Back One
    case 86:   // Delete Junctions: a junction dot crossed out
        g.Line(2, 10, 18, 10, kPicBlack);
        g.Line(10, 10, 10, 18, kPicBlack);
        g.Disc(7, 7, 14, 14, kPicBlack);
        g.Line(3, 3, 17, 17, kPicRed);
        break;
    case 87:
        g.ArrowRight(1, Blue);
        g.ArrowLeft(10, kPicRed);
        break; // Flip Connector
    case 88:
        g.Box(2, 2, 10, 10, kPicWhite);
        g.Text(11, 11, "A", Blue);
        g.Line(8, 12, 11, 9, kPicRed);
        break;
    case 89:
        g.Box(1, 1, 13, 13, kPicWhite);
        g.Fill(1, 1, 13, 4, kPicNavy);
        g.Box(7, 7, 19, 19, kPicWhite);
        g.Fill(7, 7, 19, 10, kPicNavy);
        break;
    case 90:
        g.Box(2, 4, 18, 16, kPicWhite);
        g.Text(5, 6, "T", kPicBlack);
        g.Line(12, 6, 12, 14, kPicBlack);
        break; // Edit Text
    case 91:
        g.Page();
        g.Text(5, 8, "<", Blue);
        g.Text(9, 8, ">", Blue);
        break; // Save HTML
    case 92:   // Attach Mode Freeform/None: a line ending anywhere on a box
        g.Box(8, 6, 18, 16, kPicWhite);
        g.Line(1, 2, 11, 9, kPicBlack);
        break;
    case 93:
        g.Box(8, 6, 18, 16, kPicWhite);
        g.Line(1, 2, 13, 11, kPicBlack);
        g.Disc(11, 9, 15, 13, kPicRed);
        break;
    case 94:
        g.Box(8, 6, 18, 16, kPicWhite);
        g.Line(1, 2, 8, 9, kPicBlack);
        g.Disc(6, 7, 10, 11, kPicRed);
        break;
    case 95:
        g.Box(2, 5, 18, 15, kPicWhite);
        g.Text(4, 7, "Ab", kPicBlack);
        break; // Size to Text
    case 96:
    case 97:
    case 98:
    case 99:
    case 100:
    case 101:
        g.ObjectAlign(pos - 96);
        break;
    default:
        break;
    }
}

std::vector<BYTE> ToolbarStrip()
{
    CPictureCanvas c(kToolbarCellSize * kToolbarCellCount, kToolbarCellSize, kPicFace);
    for (int pos = 0; pos < kToolbarCellCount; ++pos)
    {
        Cell g{c, pos * kToolbarCellSize, 0};
        DrawToolbarCell(g, pos);
    }
    return c.ToDib24();
}

// The Align menu pictures (0-5) and the Center on Page ones (6 across,
// 7 down, 8 both), 16 by 16.
std::vector<BYTE> MenuPicture(int which)
{
    CPictureCanvas c(16, 16, kPicFace);
    if (which < 6)
    {
        // The toolbar drawing, shrunk to the menu size by dropping every fifth row and column.
        CPictureCanvas big(20, 20, kPicFace);
        Cell g{big, 0, 0};
        g.ObjectAlign(which);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                c.Set(x, y, big.At(x * 5 / 4, y * 5 / 4));
        return c.ToDib24();
    }
    c.FrameRect(1, 1, 15, 15, kPicDark);
    c.FillRect(5, 5, 11, 11, RGB(140, 180, 255));
    c.FrameRect(5, 5, 11, 11, kPicBlack);
    if (which != 7)
    {
        c.Line(2, 8, 4, 8, kPicRed);
        c.Line(11, 8, 13, 8, kPicRed);
    }
    if (which != 6)
    {
        c.Line(8, 2, 8, 4, kPicRed);
        c.Line(8, 11, 8, 13, kPicRed);
    }
    return c.ToDib24();
}

// A picker face: 20 by 20, the picture in the top 15 rows (the picker draws
// its colour bar below); grey when disabled.
std::vector<BYTE> PickerFace(int which, bool disabled)
{
    CPictureCanvas c(20, 20, kPicFace);
    const COLORREF ink = disabled ? kPicDark : kPicBlack;
    Cell g{c, 0, 0};
    switch (which)
    {
    case 0: // fill colour: a bucket
        g.Poly({{4, 6}, {10, 1}, {16, 7}, {10, 12}}, disabled ? kPicFace : kPicWhite);
        g.Line(4, 6, 10, 1, ink);
        g.Line(10, 1, 16, 7, ink);
        g.Line(16, 7, 10, 12, ink);
        g.Line(10, 12, 4, 6, ink);
        g.Line(16, 7, 17, 11, ink);
        break;
    case 1: // border colour: a double frame
        g.Frame(3, 2, 17, 13, ink);
        g.Frame(5, 4, 15, 11, ink);
        break;
    case 2: // connector colour: a line with an arrow head
        g.Line(3, 12, 14, 3, ink);
        g.Poly({{11, 2}, {17, 1}, {15, 7}}, ink);
        break;
    case 3:
        g.Text(7, 3, "A", ink);
        break; // text colour
    case 4:    // line pattern
        for (int i = 2; i < 18; i += 4)
            g.Fill(i, 4, i + 2, 6, ink);
        g.Fill(2, 9, 18, 11, ink);
        break;
    default: // line width
        g.Fill(2, 2, 18, 3, ink);
        g.Fill(2, 6, 18, 8, ink);
        g.Fill(2, 11, 18, 14, ink);
        break;
    }
    return c.ToDib24();
}

// The welcome picture: the program's name over a small diagram.
std::vector<BYTE> SplashPicture()
{
    CPictureCanvas c(400, 240, RGB(245, 248, 255));
    c.FillRect(0, 0, 400, 56, RGB(30, 60, 130));
    const char* name = "TOPOLUX";
    c.Text((400 - CPictureCanvas::TextWidth(name, 4)) / 2, 14, name, kPicWhite, 4);
    // Three boxes joined by lines.
    auto box = [&](int l, int t, COLORREF fill)
    {
        c.FillRect(l, t, l + 90, t + 50, fill);
        c.FrameRect(l, t, l + 90, t + 50, RGB(30, 60, 130));
    };
    box(30, 90, RGB(255, 255, 210));
    box(155, 150, RGB(220, 235, 255));
    box(280, 90, RGB(230, 255, 230));
    c.Line(120, 115, 155, 175, kPicBlack);
    c.Line(245, 175, 280, 115, kPicBlack);
    c.Line(120, 110, 280, 110, kPicBlack);
    c.FillPolygon({{270, 104}, {280, 110}, {270, 116}}, kPicBlack);
    const char* words = "DIAGRAM EDITOR";
    c.Text((400 - CPictureCanvas::TextWidth(words, 2)) / 2, 214, words, RGB(30, 60, 130), 2);
    c.FrameRect(0, 0, 400, 240, RGB(30, 60, 130));
    // Rounded corners: what lies outside them is the transparent colour
    // 192,192,192, where the window shows the button face.
    const COLORREF clear = RGB(192, 192, 192);
    for (int i = 0; i < 6; ++i)
    {
        const int n = 6 - i * i / 6 - (i > 0 ? 1 : 0);
        for (int x = 0; x < n; ++x)
        {
            c.Set(x, i, clear);
            c.Set(399 - x, i, clear);
            c.Set(x, 239 - i, clear);
            c.Set(399 - x, 239 - i, clear);
        }
    }
    return c.ToDib24();
}

// The style bar's banner, 402 by 125: the program's name beside three
// joined boxes on magenta, which the bar shows as its button face.
std::vector<BYTE> StyleBarBanner()
{
    const COLORREF clear = RGB(255, 0, 255);
    const COLORREF ink = RGB(30, 60, 130);
    CPictureCanvas c(402, 125, clear);
    auto box = [&](int l, int t, COLORREF fill)
    {
        c.FillRect(l, t, l + 60, t + 34, fill);
        c.FrameRect(l, t, l + 60, t + 34, ink);
        c.FrameRect(l + 1, t + 1, l + 59, t + 33, ink);
    };
    box(12, 14, RGB(255, 255, 210));
    box(12, 78, RGB(230, 255, 230));
    box(112, 46, RGB(220, 235, 255));
    for (int k = 0; k < 3; ++k)
    {
        c.Line(72, 31 + k, 112, 62 + k, ink);
        c.Line(72, 94 + k, 112, 66 + k, ink);
    }
    const char* name = "TOPOLUX";
    c.Text(192, 30, name, ink, 5);
    const char* words = "DIAGRAMS";
    c.Text(196 + (CPictureCanvas::TextWidth(name, 5) - CPictureCanvas::TextWidth(words, 3)) / 2, 82,
           words, RGB(90, 110, 160), 3);
    return c.ToDib24();
}

// The connector shapes, each a line from the bottom left to the top right
// of a 45 by 20 cell: straight, rounded (a right angle with a round
// corner), curved (an arc) and smoothed (an S bend).
std::vector<BYTE> ConnectorCurves()
{
    CPictureCanvas c(4 * 45, 20, kPicFace);
    // Straight.
    c.Line(4, 16, 40, 3, kPicBlack);
    // Rounded: along the bottom, a quarter circle, up the right side.
    c.Line(4, 16, 30, 16, kPicBlack);
    for (int i = 0; i <= 8; ++i)
    {
        const double a = i * 3.14159265 / 16;
        c.Set(45 + 30 + (int)std::lround(7 * std::sin(a)), 9 + (int)std::lround(7 * std::cos(a)),
              kPicBlack);
    }
    c.Line(45 + 37, 9, 45 + 37, 3, kPicBlack);
    c.Line(45 + 4, 16, 45 + 30, 16, kPicBlack);
    // Curved: one arc bowing down and right.
    std::vector<POINT> arc, bend;
    for (int i = 0; i <= 36; ++i)
    {
        const double t = i / 36.0;
        const double x = 4 + 36 * t, y = 16 - 13 * t * t;
        arc.push_back({90 + (LONG)std::lround(x), (LONG)std::lround(y)});
        const double s = t * t * (3 - 2 * t);
        bend.push_back({135 + (LONG)std::lround(x), (LONG)std::lround(16 - 13 * s)});
    }
    c.Polyline(arc, kPicBlack);
    c.Polyline(bend, kPicBlack);
    return c.ToDib24();
}

// The check list's four check boxes, 13 pixels apart on a strip 64 wide: a
// sunken square frame, a tick in the checked ones, grey for the disabled
// ones.
std::vector<BYTE> CheckStates()
{
    CPictureCanvas c(64, 13, kPicWhite);
    for (int i = 0; i < 4; ++i)
    {
        const int x = i * 13;
        const bool bDisabled = i >= 2, bChecked = i % 2 == 1;
        const COLORREF ink = bDisabled ? kPicDark : kPicBlack;
        c.FrameRect(x, 0, x + 13, 13, kPicDark);
        c.FrameRect(x + 1, 1, x + 12, 12, bDisabled ? kPicFace : kPicBlack);
        if (bDisabled) c.FillRect(x + 2, 2, x + 11, 11, kPicFace);
        if (!bChecked) continue;
        // A tick, three pixels thick.
        for (int k = 0; k < 3; ++k)
        {
            c.Line(x + 3, 5 + k, x + 5, 7 + k, ink);
            c.Line(x + 5, 7 + k, x + 9, 3 + k, ink);
        }
    }
    return c.ToDib24();
}

// The Set Hyperlink picture: a page with a folded corner on the button
// face, and two chain links across its lower right corner.
std::vector<BYTE> HyperlinkPicture()
{
    CPictureCanvas c(40, 40, kPicFace);
    c.FillRect(6, 3, 27, 34, kPicWhite);
    c.FillPolygon({{20, 3}, {27, 10}, {20, 10}}, kPicFace);
    c.Line(6, 3, 20, 3, kPicBlack);
    c.Line(20, 3, 27, 10, kPicBlack);
    c.Line(27, 10, 27, 33, kPicBlack);
    c.Line(6, 33, 27, 33, kPicBlack);
    c.Line(6, 3, 6, 33, kPicBlack);
    c.Line(20, 3, 20, 10, kPicBlack);
    c.Line(20, 10, 27, 10, kPicBlack);
    for (int y = 14; y <= 26; y += 4)
        c.Line(10, y, 22, y, kPicDark);
    // Two links, each a ring drawn twice for weight, the second through the first.
    for (int k = 0; k < 2; ++k)
    {
        c.Ellipse(14 + k, 23 + k, 30 - k, 33 - k, kPicBlack);
        c.Ellipse(24 + k, 27 + k, 39 - k, 37 - k, kPicDark);
    }
    c.Line(25, 28, 29, 28, kPicBlack);
    return c.ToDib24();
}

// The program icon: three joined boxes on a clear ground, 32 by 32.
std::vector<BYTE> ProgramIcon()
{
    CPictureCanvas c(32, 32, RGB(0, 0, 0), true);
    c.FillRect(1, 3, 31, 29, RGB(30, 60, 130));
    c.FillRect(4, 6, 14, 13, RGB(255, 255, 210));
    c.FillRect(18, 6, 28, 13, RGB(230, 255, 230));
    c.FillRect(11, 19, 21, 26, RGB(220, 235, 255));
    c.Line(14, 9, 18, 9, kPicWhite);
    c.Line(9, 13, 13, 19, kPicWhite);
    c.Line(23, 13, 19, 19, kPicWhite);
    return c.ToDib32();
}

// The small pictures of the Diagram Properties pages, in black, greys and
// white on the button face (shown in the system's button colours): a
// connector's label on the line (0), a figure's label under it (1), a flow's
// label over the band of figures (2).
std::vector<BYTE> LabelKindPicture(int which)
{
    CPictureCanvas c(32, 24, kPicFace);
    Cell g{c, 0, 0};
    switch (which)
    {
    case 0:
        g.Line(1, 15, 28, 15, kPicBlack);
        g.Poly({{26, 11}, {31, 15}, {26, 19}}, kPicBlack);
        g.Box(9, 9, 21, 21, kPicWhite);
        g.Text(13, 11, "A", kPicBlack);
        break;
    case 1:
        g.Box(7, 1, 25, 12, kPicWhite);
        g.Line(9, 12, 25, 12, kPicDark);
        g.Line(25, 3, 25, 12, kPicDark);
        g.Text(13, 15, "A", kPicBlack);
        break;
    default:
        g.Fill(0, 15, 32, 19, kPicDark);
        g.Box(3, 12, 11, 22, kPicWhite);
        g.Box(20, 12, 28, 22, kPicWhite);
        g.Text(13, 2, "A", kPicBlack);
        break;
    }
    return c.ToDib24();
}

// The Connectors page's pictures, 48 by 32 in the same colours: a rounded
// corner (0), a jog where one connector hops over another (1), a junction
// dot where three meet (2), dots where connectors attach to a figure's
// connection points (3).
std::vector<BYTE> ConnectorOptionPicture(int which)
{
    CPictureCanvas c(48, 32, kPicFace);
    Cell g{c, 0, 0};
    switch (which)
    {
    case 0:
        g.Box(2, 20, 13, 30, kPicWhite);
        g.Box(34, 2, 46, 10, kPicWhite);
        g.Line(13, 25, 33, 25, kPicBlack);
        for (int i = 0; i <= 12; ++i)
        {
            const double a = i * 3.14159265 / 24;
            c.Set(33 + (int)std::lround(7 * std::sin(a)), 18 + (int)std::lround(7 * std::cos(a)),
                  kPicBlack);
        }
        g.Line(40, 18, 40, 10, kPicBlack);
        break;
    case 1:
        g.Line(24, 2, 24, 30, kPicBlack);
        g.Line(2, 17, 18, 17, kPicBlack);
        g.Line(30, 17, 46, 17, kPicBlack);
        for (int i = 0; i <= 16; ++i)
        {
            const double a = i * 3.14159265 / 16;
            c.Set(24 - (int)std::lround(6 * std::cos(a)), 17 - (int)std::lround(6 * std::sin(a)),
                  kPicBlack);
        }
        break;
    case 2:
        g.Line(3, 14, 45, 14, kPicBlack);
        g.Line(24, 14, 24, 30, kPicBlack);
        g.Disc(20, 10, 29, 19, kPicBlack);
        break;
    default:
        g.Box(16, 8, 34, 26, kPicWhite);
        g.Line(2, 17, 16, 17, kPicBlack);
        g.Line(25, 1, 25, 8, kPicBlack);
        g.Line(34, 17, 46, 17, kPicBlack);
        g.Disc(14, 15, 19, 20, kPicBlack);
        g.Disc(23, 6, 28, 11, kPicBlack);
        g.Disc(32, 15, 37, 20, kPicBlack);
        break;
    }
    return c.ToDib24();
}

} // namespace

std::vector<BYTE> DrawProgramPicture(UINT nId)
{
    if (nId == IDB_TOOLBAR) return ToolbarStrip();
    if (nId >= IDB_ALIGN_LEFT && nId <= IDB_ALIGN_BOTTOM) return MenuPicture(nId - IDB_ALIGN_LEFT);
    if (nId >= IDB_CENTER_ACROSS && nId <= IDB_CENTER_BOTH)
        return MenuPicture(6 + (int)(nId - IDB_CENTER_ACROSS));
    if (nId == IDB_SPLASH) return SplashPicture();
    if (nId == IDB_STYLE_BAR_BANNER) return StyleBarBanner();
    if (nId >= IDB_FACE_FILL && nId <= IDB_FACE_TEXT) return PickerFace(nId - IDB_FACE_FILL, false);
    if (nId >= IDB_FACE_FILL_DISABLED && nId <= IDB_FACE_TEXT_DISABLED)
        return PickerFace(nId - IDB_FACE_FILL_DISABLED, true);
    if (nId == IDB_FACE_PATTERN || nId == IDB_FACE_PATTERN_DISABLED)
        return PickerFace(4, nId == IDB_FACE_PATTERN_DISABLED);
    if (nId == IDB_FACE_WIDTH || nId == IDB_FACE_WIDTH_DISABLED)
        return PickerFace(5, nId == IDB_FACE_WIDTH_DISABLED);
    if (nId == IDR_MAINFRAME) return ProgramIcon();
    if (nId == IDB_CONNECTOR_CURVES) return ConnectorCurves();
    if (nId == IDB_CHECK_STATES) return CheckStates();
    if (nId == IDB_HYPERLINK) return HyperlinkPicture();
    if (nId >= IDB_CON_LABEL_KIND && nId <= IDB_FLOW_LABEL_KIND)
        return LabelKindPicture((int)(nId - IDB_CON_LABEL_KIND));
    if (nId >= IDB_ROUNDED_CORNERS && nId <= IDB_CONPT_MARKS)
        return ConnectorOptionPicture((int)(nId - IDB_ROUNDED_CORNERS));
    if (nId == IDB_DECISION_CORNERS) return DecisionPicture();
    if (nId >= IDB_CON_ORTHOGONAL && nId <= IDB_CURVE_ROUNDED) return ConnectorPagePicture(nId);
    if (nId >= IDB_TOOLBARS_ALL && nId <= IDB_TOOLBARS_STYLE_BAR)
        return ToolbarsPicture((int)(nId - IDB_TOOLBARS_ALL));
    return {};
}
