/*
 * Draws the pictures as vector glyphs on a grid of 16 by 16 units, where s is the number of pixels
 * per unit. DrawGlyph turns one glyph into pixels that are either solid or magenta, DrawStrip
 * joins several in list order, and CutStrip splits a strip into bitmaps with the magenta made
 * transparent. LoadBarStrip and LoadBarIcon choose the glyphs by resource number. A glyph's place
 * in its list is its image index, so reordering a list changes the picture found at that index.
 * The three loading functions need a running wxApp and give an empty result without one.
 */
#include "feedreader/views/bar_images.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <wx/app.h>
#include <wx/graphics.h>
#include <wx/icon.h>
#include <wx/log.h>

namespace
{
using Glyph = std::function<void(wxGraphicsContext&, double)>;

const wxColour kMagenta(255, 0, 255);

// Takes corners in grid units and scales them by s. The path is closed here, so callers list each
// corner once and do not repeat the first.
wxGraphicsPath Polygon(wxGraphicsContext& gc, double s, std::initializer_list<wxPoint2DDouble> pts)
{
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& p : pts)
    {
        if (first)
            path.MoveToPoint(p.m_x * s, p.m_y * s);
        else
            path.AddLineToPoint(p.m_x * s, p.m_y * s);
        first = false;
    }
    path.CloseSubpath();
    return path;
}

// The outline is a darker shade of the fill. Its width follows the scale but never drops below one
// pixel: s = 1.5 rounds to 2, while s = 0.4 would round to 0 and is raised to 1. The brush and pen
// stay set in gc afterwards, so drawing that follows must choose its own.
void Fill(wxGraphicsContext& gc, const wxGraphicsPath& path, const wxColour& fill, double s)
{
    gc.SetBrush(wxBrush(fill));
    gc.SetPen(wxPen(fill.ChangeLightness(60), std::max(1, (int)std::lround(s))));
    gc.DrawPath(path);
}

// Left or right arrow: a shaft and a head, pointing left when bLeft.
void Arrow(wxGraphicsContext& gc, double s, bool bLeft, const wxColour& colour)
{
    // One set of corners serves both directions by mirroring about the middle of the grid: the tip
    // at 1.5 moves to 14.5 when the arrow points right.
    auto x = [bLeft](double v) { return bLeft ? v : 16 - v; };
    Fill(gc,
         Polygon(gc, s,
                 {{x(1.5), 8},
                  {x(7.5), 2},
                  {x(7.5), 5.5},
                  {x(14.5), 5.5},
                  {x(14.5), 10.5},
                  {x(7.5), 10.5},
                  {x(7.5), 14}}),
         colour, s);
}

void UpDownArrow(wxGraphicsContext& gc, double s, bool bUp, const wxColour& colour)
{
    // The vertical counterpart of the mirroring in Arrow. Y grows downwards, so the tip at 1.5 is
    // near the top, and 16 - 1.5 = 14.5 puts it near the bottom.
    auto y = [bUp](double v) { return bUp ? v : 16 - v; };
    Fill(gc,
         Polygon(gc, s,
                 {{8, y(1.5)},
                  {14, y(7.5)},
                  {10.5, y(7.5)},
                  {10.5, y(14.5)},
                  {5.5, y(14.5)},
                  {5.5, y(7.5)},
                  {2, y(7.5)}}),
         colour, s);
}

// Painted from back to front: the roof's base at 8.5 overlaps the top of the walls at 8, and the
// door goes over the walls last.
void House(wxGraphicsContext& gc, double s)
{
    Fill(gc, Polygon(gc, s, {{3, 8}, {3, 14.5}, {13, 14.5}, {13, 8}}), wxColour(240, 220, 170), s);
    Fill(gc, Polygon(gc, s, {{8, 1.5}, {15, 8.5}, {1, 8.5}}), wxColour(200, 60, 40), s);
    Fill(gc, Polygon(gc, s, {{6.5, 10}, {9.5, 10}, {9.5, 14.5}, {6.5, 14.5}}),
         wxColour(120, 80, 40), s);
}

// Two bent arrows chasing each other round a circle.
void Circling(wxGraphicsContext& gc, double s, const wxColour& colour)
{
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(wxPen(colour, std::max(2, (int)std::lround(2.2 * s))));
    for (int half = 0; half < 2; ++half)
    {
        // Angles are in radians. The first arc runs from 0.3 to about 2.64 and the second from
        // about 3.44 to 5.78, half a turn later; the gaps between them leave room for the
        // arrowheads.
        double a0 = half * M_PI + 0.3, a1 = half * M_PI + M_PI - 0.5;
        wxGraphicsPath arc = gc.CreatePath();
        arc.AddArc(8 * s, 8 * s, 5.2 * s, a0, a1, true);
        gc.StrokePath(arc);
        // (hx, hy) is the end of the arc, (tx, ty) the direction of travel there and (nx, ny) the
        // direction away from the centre. The head's tip lies 3 units ahead and its base reaches
        // 2.6 units to either side. For the first arc the end is near (3.4, 10.5) and the tip near
        // (2.0, 7.9).
        double hx = 8 + 5.2 * std::cos(a1), hy = 8 + 5.2 * std::sin(a1);
        double tx = -std::sin(a1), ty = std::cos(a1);
        double nx = std::cos(a1), ny = std::sin(a1);
        Fill(gc,
             Polygon(gc, s,
                     {{hx + 3 * tx, hy + 3 * ty},
                      {hx + 2.6 * nx, hy + 2.6 * ny},
                      {hx - 2.6 * nx, hy - 2.6 * ny}}),
             colour, s);
    }
}

void Magnifier(wxGraphicsContext& gc, double s)
{
    // The handle is drawn first so that the lens and its rim cover the inner end of it.
    gc.SetPen(wxPen(wxColour(90, 70, 50), std::max(2, (int)std::lround(2.6 * s))));
    gc.StrokeLine(9.5 * s, 9.5 * s, 14.5 * s, 14.5 * s);
    gc.SetBrush(wxBrush(wxColour(200, 230, 255)));
    gc.SetPen(wxPen(wxColour(60, 90, 140), std::max(1, (int)std::lround(1.6 * s))));
    gc.DrawEllipse(1.5 * s, 1.5 * s, 9 * s, 9 * s);
}

// An orange tile with the two arcs and the dot of a news feed, and a plus.
void FeedPlus(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(wxBrush(wxColour(240, 130, 30)));
    gc.SetPen(wxPen(wxColour(180, 80, 10), 1));
    gc.DrawRoundedRectangle(0.5 * s, 2.5 * s, 12 * s, 12 * s, 2.5 * s);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawEllipse(2.5 * s, 10 * s, 2.6 * s, 2.6 * s);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(wxPen(*wxWHITE, std::max(1, (int)std::lround(1.5 * s))));
    // With y growing downwards, -M_PI / 2 points straight up and 0 to the right, so each arc is
    // the upper right quarter of a circle. The larger one runs from (3.5, 4) to (11, 11.5), inside
    // the tile.
    for (double r : {4.5, 7.5})
    {
        wxGraphicsPath arc = gc.CreatePath();
        arc.AddArc(3.5 * s, 11.5 * s, r * s, -M_PI / 2, 0, true);
        gc.StrokePath(arc);
    }
    // Drawn last because it lies across the tile's upper right corner.
    Fill(gc,
         Polygon(gc, s,
                 {{11, 0.5},
                  {13, 0.5},
                  {13, 3},
                  {15.5, 3},
                  {15.5, 5},
                  {13, 5},
                  {13, 7.5},
                  {11, 7.5},
                  {11, 5},
                  {8.5, 5},
                  {8.5, 3},
                  {11, 3}}),
         wxColour(40, 150, 60), s);
}

void Eye(wxGraphicsContext& gc, double s)
{
    wxGraphicsPath lid = gc.CreatePath();
    lid.MoveToPoint(1 * s, 8 * s);
    // A quadratic curve goes only half way towards its control point, so the lid peaks at y = 4.5,
    // not 1, and the lower one reaches 11.5. The iris, from 5 to 11, fits between them.
    lid.AddQuadCurveToPoint(8 * s, 1 * s, 15 * s, 8 * s);
    lid.AddQuadCurveToPoint(8 * s, 15 * s, 1 * s, 8 * s);
    lid.CloseSubpath();
    Fill(gc, lid, *wxWHITE, s);
    gc.SetBrush(wxBrush(wxColour(40, 110, 190)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawEllipse(5 * s, 5 * s, 6 * s, 6 * s);
    gc.SetBrush(*wxBLACK_BRUSH);
    gc.DrawEllipse(6.8 * s, 6.8 * s, 2.4 * s, 2.4 * s);
}

void Dot(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(wxBrush(wxColour(160, 160, 160)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawEllipse(5 * s, 5 * s, 6 * s, 6 * s);
}

void Globe(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(wxBrush(wxColour(90, 160, 230)));
    gc.SetPen(wxPen(wxColour(30, 80, 150), 1));
    // The pens here are one pixel wide at every size, unlike those that grow with s.
    gc.DrawEllipse(1.5 * s, 1.5 * s, 13 * s, 13 * s);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(wxPen(wxColour(230, 245, 255), 1));
    gc.DrawEllipse(5 * s, 1.5 * s, 6 * s, 13 * s);
    gc.StrokeLine(1.5 * s, 8 * s, 14.5 * s, 8 * s);
    gc.StrokeLine(8 * s, 1.5 * s, 8 * s, 14.5 * s);
}

void Padlock(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(wxPen(wxColour(120, 120, 130), std::max(2, (int)std::lround(2 * s))));
    // The shackle is a whole rounded rectangle reaching down to 10.5. The body, painted next from
    // 7 downwards, hides its lower part and leaves an arch, so the order matters.
    gc.DrawRoundedRectangle(4.5 * s, 1.5 * s, 7 * s, 9 * s, 3 * s);
    Fill(gc, Polygon(gc, s, {{2.5, 7}, {13.5, 7}, {13.5, 15}, {2.5, 15}}), wxColour(230, 180, 40),
         s);
}

void Newspaper(wxGraphicsContext& gc, double s)
{
    Fill(gc, Polygon(gc, s, {{1.5, 2.5}, {14.5, 2.5}, {14.5, 13.5}, {1.5, 13.5}}), *wxWHITE, s);
    gc.SetPen(wxPen(wxColour(70, 70, 70), 1));
    gc.SetBrush(wxBrush(wxColour(70, 70, 70)));
    gc.DrawRectangle(3 * s, 4 * s, 10 * s, 2 * s);
    for (double y : {8.0, 10.0, 12.0})
        gc.StrokeLine(3 * s, y * s, 13 * s, y * s);
}

// A red disc with a white bar: something was stopped.
void Blocked(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(wxBrush(wxColour(210, 40, 40)));
    gc.SetPen(wxPen(wxColour(140, 20, 20), 1));
    gc.DrawEllipse(1.5 * s, 1.5 * s, 13 * s, 13 * s);
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(4 * s, 6.8 * s, 8 * s, 2.4 * s);
}

void Hourglass(wxGraphicsContext& gc, double s)
{
    // The two triangles meet at (8, 8); the bars are drawn afterwards to cover their outer edges.
    Fill(gc, Polygon(gc, s, {{3, 1.5}, {13, 1.5}, {8, 8}}), wxColour(250, 200, 80), s);
    Fill(gc, Polygon(gc, s, {{8, 8}, {13, 14.5}, {3, 14.5}}), wxColour(250, 200, 80), s);
    gc.SetPen(wxPen(wxColour(110, 70, 20), std::max(1, (int)std::lround(1.5 * s))));
    gc.StrokeLine(2 * s, 1.5 * s, 14 * s, 1.5 * s);
    gc.StrokeLine(2 * s, 14.5 * s, 14 * s, 14.5 * s);
}

// A fish hook under a warning triangle.
void Hook(wxGraphicsContext& gc, double s)
{
    Fill(gc, Polygon(gc, s, {{8, 1}, {15, 14.5}, {1, 14.5}}), wxColour(250, 210, 40), s);
    gc.SetPen(wxPen(*wxBLACK, std::max(1, (int)std::lround(1.6 * s))));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.StrokeLine(8 * s, 5 * s, 8 * s, 10 * s);
    wxGraphicsPath bend = gc.CreatePath();
    // Starts at (8, 10), where the straight shank ends, and passes through the lowest point (6.5,
    // 11.5) to (5, 10).
    bend.AddArc(6.5 * s, 10 * s, 1.5 * s, 0, M_PI, true);
    gc.StrokePath(bend);
}

// A small window frame; bFront draws it as the window in front.
void Window(wxGraphicsContext& gc, double s, double x, double y, double w, double h,
            const wxColour& title)
{
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.SetPen(wxPen(wxColour(60, 60, 80), 1));
    gc.DrawRectangle(x * s, y * s, w * s, h * s);
    // The title band is always 3 units high and is outlined with the pen chosen for the frame.
    gc.SetBrush(wxBrush(title));
    gc.DrawRectangle(x * s, y * s, w * s, 3 * s);
}

// x and y give the centre and r the reach to each side, so r = 3 makes a cross 6 units wide before
// the pen's thickness.
void Cross(wxGraphicsContext& gc, double s, double x, double y, double r)
{
    gc.SetPen(wxPen(wxColour(210, 30, 30), std::max(2, (int)std::lround(2 * s))));
    gc.StrokeLine((x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s);
    gc.StrokeLine((x - r) * s, (y + r) * s, (x + r) * s, (y - r) * s);
}

void PopupKiller(wxGraphicsContext& gc, double s)
{
    Window(gc, s, 1.5, 2.5, 11, 10, wxColour(70, 110, 190));
    Cross(gc, s, 11.5, 11.5, 3);
}

void FloatingKiller(wxGraphicsContext& gc, double s)
{
    Window(gc, s, 1.5, 1.5, 13, 13, wxColour(150, 150, 150));
    Fill(gc, Polygon(gc, s, {{4, 6}, {10, 6}, {10, 11}, {4, 11}}), wxColour(120, 200, 120), s);
    Cross(gc, s, 11.5, 11.5, 3);
}

void Funnel(wxGraphicsContext& gc, double s)
{
    Fill(gc, Polygon(gc, s, {{1.5, 2}, {14.5, 2}, {9.5, 8}, {9.5, 14.5}, {6.5, 12.5}, {6.5, 8}}),
         wxColour(90, 170, 90), s);
}

void NewWindowLink(wxGraphicsContext& gc, double s)
{
    Window(gc, s, 4.5, 1.5, 10, 9, wxColour(70, 110, 190));
    gc.SetPen(wxPen(wxColour(30, 120, 40), std::max(2, (int)std::lround(1.8 * s))));
    // The line ends at (8, 8), inside the arrowhead painted next, so no gap shows between them.
    gc.StrokeLine(1.5 * s, 14.5 * s, 8 * s, 8 * s);
    Fill(gc, Polygon(gc, s, {{9.5, 6.5}, {9.5, 11}, {5, 6.5}}), wxColour(30, 120, 40), s);
}

void FrontWindow(wxGraphicsContext& gc, double s)
{
    // The grey window goes first; the orange one then covers its lower right part and appears in
    // front.
    Window(gc, s, 1.5, 1.5, 9, 8, wxColour(160, 160, 160));
    Window(gc, s, 5.5, 5.5, 9, 9, wxColour(230, 120, 30));
}

// Draws the glyph on a transparent image, then sets every pixel: covered
// (alpha at least half) keeps its colour, the rest becomes magenta.
wxImage DrawGlyph(const Glyph& glyph, int nSize)
{
    wxImage image(nSize, nSize);
    image.InitAlpha();
    // InitAlpha leaves the image opaque, so the alpha is cleared to let undrawn pixels count as
    // background.
    memset(image.GetAlpha(), 0, (size_t)nSize * nSize);
    {
        // The context has to be destroyed before the pixels are read, because drawing may reach
        // the image only then; the inner block ensures that. If no context can be created the
        // alpha stays zero and the result is all magenta.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            // The scale keeps its fraction: 16 pixels give 1.0, 24 give 1.5 and 48 give 3.0.
            glyph(*gc, nSize / 16.0);
        }
    }
    wxImage out(nSize, nSize);
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
        {
            // Smoothed edges have to fall on one side, since the result has no alpha: 128 keeps
            // the pixel's colour and 127 turns it magenta. Blending with magenta instead would
            // leave a pink fringe that the exact colour match in CutStrip does not remove.
            if (image.GetAlpha(x, y) >= 128)
                out.SetRGB(x, y, image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            else
                out.SetRGB(x, y, 255, 0, 255);
        }
    return out;
}

wxImage DrawStrip(const std::vector<Glyph>& glyphs, int nSize)
{
    // Eight glyphs at 24 pixels make a strip of 192 by 24, with the glyph at index 3 starting at x
    // = 72.
    wxImage strip((int)glyphs.size() * nSize, nSize);
    for (size_t i = 0; i < glyphs.size(); ++i)
        strip.Paste(DrawGlyph(glyphs[i], nSize), (int)i * nSize, 0);
    return strip;
}

// The news tool bar's eight images: back, forward, (none), update, home,
// find, subscribe, watch.
std::vector<Glyph> NewsGlyphs()
{
    // The lambdas capture the colour by value because the returned list outlives this local. Dot
    // fills the unused third place so that the images after it keep their index.
    const wxColour green(50, 150, 70);
    return {
        [green](wxGraphicsContext& gc, double s) { Arrow(gc, s, true, green); },
        [green](wxGraphicsContext& gc, double s) { Arrow(gc, s, false, green); },
        Dot,
        [](wxGraphicsContext& gc, double s) { Circling(gc, s, wxColour(40, 120, 200)); },
        House,
        Magnifier,
        FeedPlus,
        Eye,
    };
}

// The panes' bars: back, forward, previous, next, stop, refresh, search,
// headlines, resize, browse, new tab.
std::vector<Glyph> PaneGlyphs()
{
    // The lambdas fix the direction or colour for glyph functions that take more than the two
    // arguments a Glyph passes.
    const wxColour green(50, 150, 70), blue(40, 120, 200);
    return {
        [green](wxGraphicsContext& gc, double s) { Arrow(gc, s, true, green); },
        [green](wxGraphicsContext& gc, double s) { Arrow(gc, s, false, green); },
        [blue](wxGraphicsContext& gc, double s) { UpDownArrow(gc, s, true, blue); },
        [blue](wxGraphicsContext& gc, double s) { UpDownArrow(gc, s, false, blue); },
        Blocked,
        [blue](wxGraphicsContext& gc, double s) { Circling(gc, s, blue); },
        Magnifier,
        Newspaper,
        [](wxGraphicsContext& gc, double s)
        { Window(gc, s, 1.5, 1.5, 13, 13, wxColour(70, 110, 190)); },
        Globe,
        FrontWindow,
    };
}

// A green plus, a red minus and a pencil, then an up and a down arrow: the
// search engines list tool bar's strip (bitmap 569), of which the bar shows
// the first three.
void PlusSign(wxGraphicsContext& gc, double s)
{
    Fill(gc,
         Polygon(gc, s,
                 {{6, 2},
                  {10, 2},
                  {10, 6},
                  {14, 6},
                  {14, 10},
                  {10, 10},
                  {10, 14},
                  {6, 14},
                  {6, 10},
                  {2, 10},
                  {2, 6},
                  {6, 6}}),
         wxColour(50, 160, 70), s);
}

void MinusSign(wxGraphicsContext& gc, double s)
{
    Fill(gc, Polygon(gc, s, {{2, 6}, {14, 6}, {14, 10}, {2, 10}}), wxColour(210, 50, 40), s);
}

void Pencil(wxGraphicsContext& gc, double s)
{
    Fill(gc, Polygon(gc, s, {{11, 1.5}, {14.5, 5}, {5.5, 14}, {2, 10.5}}), wxColour(240, 190, 60),
         s);
    // The point shares the edge from (2, 10.5) to (5.5, 14) with the shaft, so both must be moved
    // together.
    Fill(gc, Polygon(gc, s, {{2, 10.5}, {5.5, 14}, {1.5, 14.5}}), wxColour(90, 70, 50), s);
}

std::vector<Glyph> EngineGlyphs()
{
    const wxColour blue(40, 120, 200);
    return {
        PlusSign,
        MinusSign,
        Pencil,
        [blue](wxGraphicsContext& gc, double s) { UpDownArrow(gc, s, true, blue); },
        [blue](wxGraphicsContext& gc, double s) { UpDownArrow(gc, s, false, blue); },
    };
}

// An unknown number gives an empty function, which LoadBarIcon tests for before drawing. The idle
// icon, 126, is not in this list because LoadBarIcon handles it itself.
Glyph IconGlyph(UINT nId)
{
    switch (nId)
    {
    case 231:
        return Globe;
    case 216:
        return Padlock;
    case 288:
        return Newspaper;
    case 522:
        return Blocked;
    case 314:
        return Hourglass;
    case 594:
        return Hook;
    case 317:
        return PopupKiller;
    case 574:
        return FloatingKiller;
    case 318:
        return Funnel;
    case 319:
        return NewWindowLink;
    case 320:
        return FrontWindow;
    default:
        return nullptr;
    }
}

// The idle icon: the reader's wave tile in green.
void IdleWave(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(wxBrush(wxColour(60, 160, 90)));
    gc.SetPen(wxPen(wxColour(30, 100, 50), 1));
    gc.DrawRoundedRectangle(0.5 * s, 0.5 * s, 15 * s, 15 * s, 3 * s);
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    gc.SetPen(wxPen(*wxWHITE, std::max(1, (int)std::lround(1.6 * s))));
    wxGraphicsPath path = gc.CreatePath();
    // The two curves meet at (8, 9) with their control points in line, (6, 6) before and (10, 12)
    // after, so the wave passes from crest to trough without a kink.
    path.MoveToPoint(2.5 * s, 9 * s);
    path.AddCurveToPoint(5 * s, 6 * s, 6 * s, 6 * s, 8 * s, 9 * s);
    path.AddCurveToPoint(10 * s, 12 * s, 11 * s, 12 * s, 13.5 * s, 9 * s);
    gc.StrokePath(path);
}
} // namespace

// 133 and 147 share one glyph list and differ only in size, so an index means the same picture in
// both. An unlisted number gives an invalid image, to be checked with IsOk.
wxImage LoadBarStrip(UINT nId)
{
    if (!wxTheApp) return wxImage();
    switch (nId)
    {
    case 133:
        return DrawStrip(NewsGlyphs(), 24);
    case 147:
        return DrawStrip(NewsGlyphs(), 16);
    case 827:
        return DrawStrip(PaneGlyphs(), 16);
    case 569:
        return DrawStrip(EngineGlyphs(), 16);
    case 164:
        // The New Channel wizard's picture: the Subscribe button's image.
        return DrawGlyph(FeedPlus, 48);
    default:
        return wxImage();
    }
}

HICON LoadBarIcon(UINT nId, int nSize)
{
    if (nSize <= 0 || !wxTheApp) return nullptr;
    Glyph glyph = nId == 126 ? Glyph(IdleWave) : IconGlyph(nId);
    if (!glyph) return nullptr;
    // The glyph is a strip of exactly one image; CutStrip is used here for turning its magenta
    // transparent.
    std::vector<wxBitmap> one = CutStrip(DrawGlyph(glyph, nSize), nSize);
    return one.empty() ? nullptr : IconHandleFromBitmap(one[0]);
}

wxImage LoadPictureFile(const char* pszPath)
{
    if (!pszPath || !*pszPath || !wxTheApp) return wxImage();
    static std::once_flag handlers;
    // Registers the image formats on the first load only; call_once also makes other threads wait
    // until that is done.
    std::call_once(handlers, [] { wxInitAllImageHandlers(); });
    wxImage image;
    // Suppresses wxWidgets' log messages until the function returns, so an unreadable file is
    // reported only by the invalid image.
    wxLogNull quiet;
    if (!image.LoadFile(wxString::FromUTF8(pszPath))) return wxImage();
    return image;
}

std::vector<wxBitmap> CutStrip(const wxImage& strip, int nSize)
{
    std::vector<wxBitmap> images;
    // A size of zero must be turned away here, as the loop below would never advance. A strip
    // taller than nSize is accepted, but only its top rows are used.
    if (!strip.IsOk() || nSize <= 0 || strip.GetHeight() < nSize) return images;
    // Only whole images are cut: a strip 100 pixels wide at size 24 gives four, starting at 0, 24,
    // 48 and 72, and the last 4 pixels are dropped.
    for (int x = 0; x + nSize <= strip.GetWidth(); x += nSize)
    {
        wxImage part = strip.GetSubImage(wxRect(x, 0, nSize, nSize));
        // An image with alpha keeps its partly transparent pixels and only has its magenta ones
        // cleared; one without gets a mask colour. Both need the exact colour, so 254, 0, 255
        // stays visible.
        if (part.HasAlpha())
        {
            for (int y = 0; y < nSize; ++y)
                for (int px = 0; px < nSize; ++px)
                    if (part.GetRed(px, y) == 255 && part.GetGreen(px, y) == 0 &&
                        part.GetBlue(px, y) == 255)
                        part.SetAlpha(px, y, 0);
        }
        else
            part.SetMaskColour(255, 0, 255);
        images.emplace_back(part);
    }
    return images;
}
