// The headline list's image strip, drawn in code: sort arrows, the header
// icons, the cell states (important, enclosure, read and unread, flag,
// archived, delete) and the two leaf icons. Unused places stay empty.
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/pane_icons.h"

#include <wx/imaglist.h>

#include <functional>
#include <map>

namespace
{
// With y growing downwards, a down arrow has its flat side at y 6 and its tip at y 10, and an up
// arrow swaps the two. The flat side runs from x 4 to x 12 in both cases.
void Arrow(wxGraphicsContext& gc, bool down)
{
    wxGraphicsPath p = gc.CreatePath();
    double top = down ? 6 : 10, tip = down ? 10 : 6;
    p.MoveToPoint(4, top);
    p.AddLineToPoint(12, top);
    p.AddLineToPoint(8, tip);
    p.CloseSubpath();
    FillIconPath(gc, p, wxColour(90, 90, 90), wxNullColour);
}

void Exclamation(wxGraphicsContext& gc, const wxColour& colour)
{
    gc.SetBrush(gc.CreateBrush(wxBrush(colour)));
    // A null pen draws no outline, so the bar and the dot keep exactly the sizes given here.
    gc.SetPen(wxGraphicsPen());
    gc.DrawRoundedRectangle(6.5, 2, 3, 8.5, 1.2);
    gc.DrawEllipse(6.5, 11.5, 3, 3);
}

void Clip(wxGraphicsContext& gc, const wxColour& colour)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour, 1.4)));
    gc.SetBrush(wxGraphicsBrush());
    wxGraphicsPath p = gc.CreatePath();
    p.MoveToPoint(10, 5);
    p.AddLineToPoint(10, 11.5);
    // The arcs run clockwise: this one starts at (10, 11.5), where the line above ended, and goes
    // round the bottom to (6, 11.5). The second goes over the top from (6, 3.5) to (9, 3.5), so
    // the whole clip is one unbroken line.
    p.AddArc(8, 11.5, 2, 0, M_PI, true);
    p.AddLineToPoint(6, 3.5);
    p.AddArc(7.5, 3.5, 1.5, M_PI, 0, true);
    p.AddLineToPoint(9, 10.5);
    gc.StrokePath(p);
}

// A closed envelope (unread) or an open one (read).
void Envelope(wxGraphicsContext& gc, bool open, const wxColour& body, const wxColour& line)
{
    wxGraphicsPath p = gc.CreatePath();
    p.AddRectangle(2.5, 5.5, 11, 8);
    FillIconPath(gc, p, body, line);
    // The pen is set again so that the flap lines do not depend on what FillIconPath left in the
    // context.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(line, 1.0)));
    wxGraphicsPath flap = gc.CreatePath();
    if (open)
    {
        flap.MoveToPoint(2.5, 5.5);
        flap.AddLineToPoint(8, 1.5);
        flap.AddLineToPoint(13.5, 5.5);
        gc.StrokePath(flap);
        // A new path drops the raised flap that was just stroked; adding to the old one would
        // stroke those lines a second time.
        flap = gc.CreatePath();
    }
    flap.MoveToPoint(2.5, 5.5);
    flap.AddLineToPoint(8, 10);
    flap.AddLineToPoint(13.5, 5.5);
    gc.StrokePath(flap);
}

void Flag(wxGraphicsContext& gc, const wxColour& fill, const wxColour& line)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(80, 80, 80), 1.2)));
    gc.StrokeLine(4, 2, 4, 14.5);
    wxGraphicsPath p = gc.CreatePath();
    p.MoveToPoint(4.5, 2.5);
    p.AddLineToPoint(13, 5);
    p.AddLineToPoint(4.5, 8.5);
    p.CloseSubpath();
    FillIconPath(gc, p, fill, line);
}

void Box(wxGraphicsContext& gc, bool filled)
{
    const wxColour line = filled ? wxColour(120, 80, 30) : wxColour(165, 165, 165);
    wxGraphicsPath p = gc.CreatePath();
    p.AddRectangle(2.5, 6.5, 11, 7);
    FillIconPath(gc, p, filled ? wxColour(215, 170, 100) : wxColour(250, 250, 250), line);
    // The lid is one unit wider than the body on either side, and its lower edge at y 6.5 lies on
    // the body's upper edge. It is drawn second so that it covers that edge.
    wxGraphicsPath lid = gc.CreatePath();
    lid.AddRectangle(1.5, 3.5, 13, 3);
    FillIconPath(gc, lid, filled ? wxColour(190, 140, 70) : wxColour(235, 235, 235), line);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(line, 1.0)));
    gc.StrokeLine(6, 9, 10, 9);
}

void Cross(wxGraphicsContext& gc)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(200, 40, 40), 2.0)));
    gc.StrokeLine(4, 4, 12, 12);
    gc.StrokeLine(12, 4, 4, 12);
}

// A page with lines: the leaf icons of a channel's headlines.
void Page(wxGraphicsContext& gc, const wxColour& fold)
{
    wxGraphicsPath p = gc.CreatePath();
    p.MoveToPoint(3.5, 1.5);
    p.AddLineToPoint(10, 1.5);
    p.AddLineToPoint(12.5, 4);
    p.AddLineToPoint(12.5, 14.5);
    p.AddLineToPoint(3.5, 14.5);
    p.CloseSubpath();
    FillIconPath(gc, p, *wxWHITE, wxColour(120, 120, 130));
    // The passed colour goes to the four text lines, not to the outline, and is the one thing that
    // differs between the odd and the even leaf icon.
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(fold, 1.0)));
    for (double y : {5.5, 8.0, 10.5, 13.0})
        gc.StrokeLine(5, y, 11, y);
}
} // namespace

wxImageList* CreateHeadlineImages()
{
    // Some of the painters below capture these colours by reference. That holds because the map is
    // local and its painters are run before this function returns.
    const wxColour blue(60, 110, 200), grey(150, 150, 150);
    std::map<int, std::function<void(wxGraphicsContext&)>> paint = {
        {HeadlineSortDown, [](wxGraphicsContext& gc) { Arrow(gc, true); }},
        {HeadlineSortUp, [](wxGraphicsContext& gc) { Arrow(gc, false); }},
        {HeadlineHeaderImportance,
         [](wxGraphicsContext& gc) { Exclamation(gc, wxColour(90, 90, 90)); }},
        {HeadlineHeaderEnclosure, [](wxGraphicsContext& gc) { Clip(gc, wxColour(90, 90, 90)); }},
        {HeadlineImportant, [](wxGraphicsContext& gc) { Exclamation(gc, wxColour(210, 30, 30)); }},
        {HeadlineEnclosure, [](wxGraphicsContext& gc) { Clip(gc, wxColour(40, 40, 40)); }},
        {HeadlineUnread, [&](wxGraphicsContext& gc)
         { Envelope(gc, false, wxColour(255, 225, 120), wxColour(150, 110, 20)); }},
        {HeadlineHeaderRead, [&](wxGraphicsContext& gc)
         { Envelope(gc, false, wxColour(235, 235, 235), wxColour(90, 90, 90)); }},
        {HeadlineRead,
         [&](wxGraphicsContext& gc) { Envelope(gc, true, wxColour(245, 245, 245), grey); }},
        {HeadlineFlagOff, [&](wxGraphicsContext& gc) { Flag(gc, wxColour(245, 245, 245), grey); }},
        {HeadlineFlagOn,
         [](wxGraphicsContext& gc) { Flag(gc, wxColour(225, 40, 40), wxColour(150, 20, 20)); }},
        {HeadlineArchived, [](wxGraphicsContext& gc) { Box(gc, true); }},
        {HeadlineNotArchived, [](wxGraphicsContext& gc) { Box(gc, false); }},
        {HeadlineLeafOdd, [&](wxGraphicsContext& gc) { Page(gc, blue); }},
        {HeadlineLeafEven, [&](wxGraphicsContext& gc) { Page(gc, wxColour(120, 160, 225)); }},
        {HeadlineDelete, [](wxGraphicsContext& gc) { Cross(gc); }},
    };
    auto* images = new wxImageList(PaneIconSize, PaneIconSize, true, HeadlineImageCount);
    // Add appends, so an image's place in the list is the number of calls before it. An index
    // without a painter must therefore still add a bitmap: leaving it out would move every later
    // image down by one, and the Headline constants would pick the wrong icons.
    for (int i = 0; i < HeadlineImageCount; ++i)
    {
        auto it = paint.find(i);
        images->Add(DrawPaneIcon(it == paint.end() ? nullptr : it->second));
    }
    return images;
}
