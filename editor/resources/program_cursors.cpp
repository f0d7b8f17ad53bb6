// The program's 25 resource cursors, drawn in black on a clear 32 by 32
// ground with a one-pixel white halo so that they show on any background.
// Pointer cursors have their hot spot at the pointer's tip; cross, I-beam,
// hand and move cursors at their centre; the zoom cursor at the lens centre.
#include "editor/resources/picture_canvas.h"
#include "editor/resources/program_pictures.h"

namespace
{
constexpr COLORREF kCursorBlack = RGB(0, 0, 0);
constexpr COLORREF kCursorWhite = RGB(255, 255, 255);

// The white halo: every clear pixel next to a drawn one becomes white.
void AddHalo(CPictureCanvas& c)
{
    // Every test below reads this snapshot, so a pixel's result depends on the finished drawing
    // alone and not on halo pixels set earlier in the pass.
    CPictureCanvas before = c;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            // Drawn pixels keep their colour, white fills included; the halo goes only onto clear
            // ground.
            if (before.AlphaAt(x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds come first so that edge pixels look up no neighbour off the
                    // canvas. The alpha test has to go with the colour test: the clear ground is
                    // filled with RGB(0, 0, 0), the same value as the ink, and would otherwise
                    // count as black.
                    near = nx >= 0 && ny >= 0 && nx < c.Width() && ny < c.Height() &&
                           before.AlphaAt(nx, ny) && before.At(nx, ny) == kCursorBlack;
                }
            if (near) c.Set(x, y, kCursorWhite);
        }
}

// The arms stop at 12 and start again at 18, which keeps the hot spot at (15, 15) open. The halo
// takes 13 and 17, so a clear 3 by 3 square from 14 to 16 remains.
void Cross(CPictureCanvas& c)
{
    c.Line(15, 4, 15, 12, kCursorBlack);
    c.Line(15, 18, 15, 26, kCursorBlack);
    c.Line(4, 15, 12, 15, kCursorBlack);
    c.Line(18, 15, 26, 15, kCursorBlack);
}

void IBeam(CPictureCanvas& c)
{
    // The stem covers rows 7 to 23, and the serifs at rows 6 and 24 skip column 15, so each end
    // forks around the stem.
    c.Line(15, 7, 15, 23, kCursorBlack);
    c.Line(12, 6, 14, 6, kCursorBlack);
    c.Line(16, 6, 18, 6, kCursorBlack);
    c.Line(12, 24, 14, 24, kCursorBlack);
    c.Line(16, 24, 18, 24, kCursorBlack);
}

void MoveArrows(CPictureCanvas& c)
{
    c.Line(15, 3, 15, 27, kCursorBlack);
    c.Line(3, 15, 27, 15, kCursorBlack);
    c.FillPolygon({{11, 7}, {15, 2}, {20, 7}}, kCursorBlack);
    c.FillPolygon({{11, 24}, {15, 29}, {20, 24}}, kCursorBlack);
    c.FillPolygon({{7, 11}, {2, 15}, {7, 20}}, kCursorBlack);
    c.FillPolygon({{24, 11}, {29, 15}, {24, 20}}, kCursorBlack);
}

void Plus(CPictureCanvas& c, int x, int y)
{
    // Right and bottom are exclusive, so each bar is seven pixels long and two thick: for x = 25
    // it covers columns 22 to 28.
    c.FillRect(x - 3, y - 1, x + 4, y + 1, kCursorBlack);
    c.FillRect(x - 1, y - 3, x + 1, y + 4, kCursorBlack);
}

void Hand(CPictureCanvas& c, bool closed)
{
    const int top = closed ? 12 : 6;
    for (int f = 0; f < 4; ++f)
    {
        const int l = 9 + f * 4;
        // The outer fingers start two rows lower: open tops are at 8, 6, 6, 8 and closed ones at
        // 14, 12, 12, 14. Fill precedes frame because both cover the same rectangle.
        c.FillRect(l, top + (f == 0 || f == 3 ? 2 : 0), l + 4, 18, kCursorWhite);
        c.FrameRect(l, top + (f == 0 || f == 3 ? 2 : 0), l + 4, 18, kCursorBlack);
    }
    // The palm is drawn after the fingers and covers their last two rows, 16 and 17, so they end
    // at its top edge.
    c.FillRect(8, 16, 26, 26, kCursorWhite);
    c.FrameRect(8, 16, 26, 26, kCursorBlack);
    if (!closed)
    {
        c.FillPolygon({{8, 18}, {3, 13}, {5, 11}, {9, 15}}, kCursorWhite);
        c.Polyline({{8, 18}, {3, 13}, {5, 11}, {9, 15}}, kCursorBlack);
    }
}
} // namespace

// Returns the packed pixels and sets hotSpot. An unknown id gives an empty vector with hotSpot
// left at (1, 1), so callers must test the vector.
std::vector<BYTE> DrawProgramCursor(UINT nId, POINT& hotSpot)
{
    CPictureCanvas c(32, 32, RGB(0, 0, 0), true);
    const POINT tip = {1, 1}, centre = {15, 15};
    // The pointer cases rely on this default; those centred elsewhere replace it.
    hotSpot = tip;
    switch (nId)
    {
    case 2120:
        MoveArrows(c);
        hotSpot = centre;
        break; // move
    case 2119:
        MoveArrows(c);
        Plus(c, 25, 25);
        hotSpot = centre;
        break; // move a duplicate
    case 121:
        c.Pointer(1, 1);
        c.FrameRect(16, 18, 27, 27, kCursorBlack);
        break; // over an object
    case 102:
        c.Pointer(1, 1);
        c.FillPolygon({{20, 16}, {25, 21}, {20, 26}, {15, 21}}, kCursorBlack);
        break;
    case 106:
        IBeam(c);
        hotSpot = centre;
        break; // edit a text box
    case 107:
        IBeam(c);
        c.Text(19, 17, "A", kCursorBlack);
        hotSpot = centre;
        break; // label
    case 122:
        IBeam(c);
        c.Line(18, 26, 30, 26, kCursorBlack);
        hotSpot = centre;
        break; // connector label slot
    case 2127:
        IBeam(c);
        c.Line(18, 26, 29, 26, kCursorBlack);
        c.FillPolygon({{27, 23}, {31, 26}, {27, 29}}, kCursorBlack);
        hotSpot = centre;
        break;
    case 2118:
        IBeam(c);
        c.FrameRect(19, 19, 30, 28, kCursorBlack);
        hotSpot = centre;
        break; // figure label slot
    case 108:
        c.Pointer(1, 1);
        c.Ellipse(16, 16, 27, 27, kCursorBlack);
        c.FillRect(20, 20, 23, 23, kCursorBlack);
        break;
    case 2115:
        c.Pointer(1, 1);
        c.Line(15, 26, 29, 18, kCursorBlack);
        c.FillRect(13, 24, 17, 28, kCursorBlack);
        break;
    case 104:
        Cross(c);
        c.FrameRect(19, 19, 29, 27, kCursorBlack);
        hotSpot = centre;
        break; // figure tool
    case 111:
        Cross(c);
        hotSpot = centre;
        break; // size a new figure
    case 103:
        Cross(c);
        c.Line(19, 28, 29, 19, kCursorBlack);
        c.FillPolygon({{25, 18}, {30, 18}, {30, 23}}, kCursorBlack);
        hotSpot = centre;
        break;
    case 109:
        Cross(c);
        c.FillEllipse(13, 13, 18, 18, kCursorBlack);
        hotSpot = centre;
        break;
    case 105:
        c.Pointer(1, 1);
        c.FillEllipse(17, 17, 24, 24, kCursorBlack);
        break; // adjust a connection point
    case 2126:
        Cross(c);
        c.Ellipse(9, 9, 22, 22, kCursorBlack);
        hotSpot = centre;
        break; // over a target
    case 110:
        Cross(c);
        c.Line(19, 25, 23, 21, kCursorBlack);
        c.Line(25, 27, 29, 23, kCursorBlack);
        hotSpot = centre;
        break;
    case 130: // zoom: a lens with a handle
        // The white fill makes the lens opaque and must come before the rings. It spans 3 to 19,
        // hence the hot spot at 11.
        c.FillEllipse(3, 3, 20, 20, kCursorWhite);
        c.Ellipse(3, 3, 20, 20, kCursorBlack);
        c.Ellipse(4, 4, 19, 19, kCursorBlack);
        for (int i = 0; i < 3; ++i)
            c.Line(17 + i, 18, 27 + i, 28, kCursorBlack);
        hotSpot = {11, 11};
        break;
    case 2117:
        Cross(c);
        c.Line(18, 28, 29, 18, kCursorBlack);
        hotSpot = centre;
        break; // draw a connector
    case 2121:
        Hand(c, false);
        hotSpot = centre;
        break; // open hand
    case 2122:
        Hand(c, true);
        hotSpot = centre;
        break; // closed hand
    case 2123:
        c.Pointer(1, 1);
        c.FillRect(15, 19, 29, 29, kCursorWhite);
        c.FrameRect(15, 19, 29, 29, kCursorBlack);
        break;
    case 2125:
        c.Pointer(1, 1);
        c.FillRect(15, 19, 29, 29, kCursorWhite);
        c.FrameRect(15, 19, 29, 29, kCursorBlack);
        // The plus goes last, since the white fill would erase it.
        Plus(c, 22, 24);
        break;
    case 2124: // no target: a circle struck through
        c.Pointer(1, 1);
        c.Ellipse(15, 15, 30, 30, kCursorBlack);
        c.Ellipse(16, 16, 29, 29, kCursorBlack);
        // Two neighbouring diagonals make the stroke thicker.
        c.Line(18, 27, 27, 18, kCursorBlack);
        c.Line(19, 27, 27, 19, kCursorBlack);
        break;
    default:
        return {};
    }
    // The halo must follow all drawing, as ink added later would get no white edge. The 32-bit
    // form keeps the alpha that leaves the ground clear.
    AddHalo(c);
    return c.ToDib32();
}
