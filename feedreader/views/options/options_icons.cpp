/*
 * Paints the page list's icons at run time from vector shapes, so no image files are needed.
 * LoadOptionIcon picks a painter by number, prepares a transparent image and passes the painter a
 * scale. The painters lay out their shapes on a 32 by 32 grid and multiply the coordinates by that
 * scale, so one drawing serves other sizes. They share no state: each sets the pens and brushes it
 * uses.
 */
#include "feedreader/views/options/options_icons.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <wx/app.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace
{
using Glyph = std::function<void(wxGraphicsContext&, double)>;

// Rounds the scaled width but keeps at least one pixel, so thin lines survive small sizes: width 1
// at scale 0.25 rounds to 0 and is raised to 1.
wxPen Outline(const wxColour& colour, double s, double width = 1.0)
{
    return wxPen(colour, std::max(1, (int)std::lround(width * s)));
}

// A sheet of paper with three ticked lines.
void CheckList(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.SetPen(Outline(wxColour(70, 70, 90), s));
    gc.DrawRectangle(6 * s, 3 * s, 20 * s, 26 * s);
    for (int row = 0; row < 3; ++row)
    {
        // The rows lie at 9, 16 and 23 on the grid, inside the sheet that spans 3 to 29.
        const double y = (9 + row * 7) * s;
        gc.SetPen(Outline(wxColour(40, 150, 60), s, 2));
        wxGraphicsPath tick = gc.CreatePath();
        tick.MoveToPoint(9 * s, y);
        tick.AddLineToPoint(11 * s, y + 2.5 * s);
        tick.AddLineToPoint(14.5 * s, y - 2.5 * s);
        gc.StrokePath(tick);
        gc.SetPen(Outline(wxColour(90, 90, 110), s, 1.5));
        gc.StrokeLine(16.5 * s, y, 23.5 * s, y);
    }
}

// A palette with four paint spots and a large "A".
void Palette(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(wxBrush(wxColour(225, 190, 140)));
    gc.SetPen(Outline(wxColour(120, 90, 50), s));
    gc.DrawEllipse(2 * s, 6 * s, 28 * s, 22 * s);
    const wxColour spots[] = {wxColour(210, 40, 40), wxColour(40, 110, 210), wxColour(40, 160, 70),
                              wxColour(240, 200, 30)};
    const double at[][2] = {{6, 11}, {12, 8}, {19, 8}, {24, 12}};
    gc.SetPen(*wxTRANSPARENT_PEN);
    for (int i = 0; i < 4; ++i)
    {
        gc.SetBrush(wxBrush(spots[i]));
        gc.DrawEllipse(at[i][0] * s, at[i][1] * s, 4.5 * s, 4.5 * s);
    }
    gc.SetFont(
        wxFont(wxFontInfo(wxSize(0, (int)std::lround(15 * s))).Family(wxFONTFAMILY_SWISS).Bold()),
        wxColour(30, 30, 60));
    // The width of the letter depends on the font found, so it is measured in order to centre the
    // letter on 16.
    double w = 0, h = 0;
    gc.GetTextExtent("A", &w, &h);
    gc.DrawText("A", 16 * s - w / 2, 15 * s);
}

// A clock face with its hands and a circling arrow round it.
void Clock(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.SetPen(Outline(wxColour(50, 70, 110), s, 2));
    gc.DrawEllipse(7 * s, 7 * s, 18 * s, 18 * s);
    gc.SetPen(Outline(wxColour(30, 30, 30), s, 1.6));
    gc.StrokeLine(16 * s, 16 * s, 16 * s, 10 * s);
    gc.StrokeLine(16 * s, 16 * s, 20.5 * s, 18 * s);
    gc.SetPen(Outline(wxColour(40, 120, 200), s, 2.4));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath arc = gc.CreatePath();
    // Runs clockwise from the top (-90 degrees) to 162 degrees, a sweep of 252 degrees that ends
    // at the left, a little below the centre.
    arc.AddArc(16 * s, 16 * s, 13.5 * s, -M_PI / 2, M_PI * 0.9, true);
    gc.StrokePath(arc);
    gc.SetBrush(wxBrush(wxColour(40, 120, 200)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    // The end point of the arc, about (3.2, 20.2). The head points up from there, the way a
    // clockwise arc is moving on the left side.
    const double hx = 16 + 13.5 * std::cos(M_PI * 0.9), hy = 16 + 13.5 * std::sin(M_PI * 0.9);
    wxGraphicsPath head = gc.CreatePath();
    head.MoveToPoint((hx - 4) * s, hy * s);
    head.AddLineToPoint((hx + 4) * s, hy * s);
    head.AddLineToPoint(hx * s, (hy - 5) * s);
    head.CloseSubpath();
    gc.FillPath(head);
}

// A page with lines under a magnifying glass.
void SearchGlass(wxGraphicsContext& gc, double s)
{
    gc.SetBrush(*wxWHITE_BRUSH);
    gc.SetPen(Outline(wxColour(90, 90, 110), s));
    gc.DrawRectangle(3 * s, 2 * s, 18 * s, 24 * s);
    gc.SetPen(Outline(wxColour(150, 150, 170), s));
    for (int row = 0; row < 5; ++row)
        gc.StrokeLine(6 * s, (7 + row * 4) * s, 18 * s, (7 + row * 4) * s);
    // The handle starts at 20, inside the lens, and is drawn first so that the lens covers its
    // end.
    gc.SetPen(Outline(wxColour(90, 70, 50), s, 4));
    gc.StrokeLine(20 * s, 20 * s, 29 * s, 29 * s);
    // An alpha of 200 lets the lines of the page show faintly through the lens.
    gc.SetBrush(wxBrush(wxColour(200, 230, 255, 200)));
    gc.SetPen(Outline(wxColour(60, 90, 140), s, 2.5));
    gc.DrawEllipse(10 * s, 10 * s, 13 * s, 13 * s);
}
} // namespace

wxBitmap LoadOptionIcon(int nId, int nSize)
{
    Glyph glyph;
    switch (nId)
    {
    case 301:
        glyph = CheckList;
        break;
    case 313:
        glyph = Palette;
        break;
    case 302:
        glyph = Clock;
        break;
    case 563:
        glyph = SearchGlass;
        break;
    default:
        return wxBitmap();
    }
    // Without an application object or with a size of zero or less, the result is an invalid
    // bitmap, as for an unknown number.
    if (!wxTheApp || nSize <= 0) return wxBitmap();
    wxImage image(nSize, nSize);
    image.InitAlpha();
    // InitAlpha makes the image opaque; cleared to 0, the black pixels around the drawing do not
    // show.
    std::memset(image.GetAlpha(), 0, (size_t)nSize * nSize);
    {
        // The context writes its drawing back to the image when it is destroyed, so this block
        // must end before the bitmap is made.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc)
        {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            // The scale is 1.0 for 32 pixels and 0.5 for 16.
            glyph(*gc, nSize / 32.0);
        }
    }
    return wxBitmap(image);
}
