// The images of the channel tree and of the check-box tree, drawn in code:
// a feed, closed and open groups, a folder, closed and open online groups,
// the deleted news bin; and the check boxes.
#include "feedreader/panes/channel_pane.h"
#include "feedreader/panes/check_tree_ctrl.h"
#include "feedreader/panes/pane_icons.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>

#include <functional>

namespace
{
// A folder; open ones show the front flap tilted.
void Folder(wxGraphicsContext& gc, bool open, const wxColour& body, const wxColour& front)
{
    const wxColour line(110, 80, 20);
    wxGraphicsPath back = gc.CreatePath();
    back.MoveToPoint(1.5, 3.5);
    back.AddLineToPoint(6.5, 3.5);
    back.AddLineToPoint(8, 5);
    back.AddLineToPoint(14.5, 5);
    back.AddLineToPoint(14.5, 13.5);
    back.AddLineToPoint(1.5, 13.5);
    back.CloseSubpath();
    // The back is painted before the flap, so the flap covers its lower part while the tab and
    // upper edge stay in view.
    FillIconPath(gc, back, body, line);
    wxGraphicsPath flap = gc.CreatePath();
    if (open)
    {
        // The open flap's top edge runs from 3.5 to 15.5 and its bottom edge from 1.5 to 13.5, a
        // slant of two units. It starts at 7.5 rather than 6.5, so more of the back shows.
        flap.MoveToPoint(3.5, 7.5);
        flap.AddLineToPoint(15.5, 7.5);
        flap.AddLineToPoint(13.5, 13.5);
        flap.AddLineToPoint(1.5, 13.5);
    }
    else
    {
        flap.MoveToPoint(1.5, 6.5);
        flap.AddLineToPoint(14.5, 6.5);
        flap.AddLineToPoint(14.5, 13.5);
        flap.AddLineToPoint(1.5, 13.5);
    }
    flap.CloseSubpath();
    FillIconPath(gc, flap, front, line);
}

// The feed sign: a dot and two arcs on an orange tile.
void Feed(wxGraphicsContext& gc, double x, double y, double s)
{
    // The measures are shares of s, so one drawing serves both the whole icon and the small mark
    // on a folder.
    wxGraphicsPath tile = gc.CreatePath();
    tile.AddRoundedRectangle(x, y, s, s, s / 5);
    FillIconPath(gc, tile, wxColour(240, 130, 30), wxColour(190, 90, 10));
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(*wxWHITE, s / 8)));
    gc.SetBrush(*wxTRANSPARENT_BRUSH);
    // Both arcs share a centre near the lower left corner. With x and y at 2 and s at 12, the
    // centre is (4.64, 11.36) and the radii are 5.04 and 8.4, so the outer arc ends at x 13.04,
    // inside the tile's edge at 14.
    for (double r : {s * 0.42, s * 0.7})
    {
        wxGraphicsPath arc = gc.CreatePath();
        arc.AddArc(x + s * 0.22, y + s * 0.78, r, -M_PI / 2, 0, true);
        gc.StrokePath(arc);
    }
    gc.SetBrush(gc.CreateBrush(wxBrush(*wxWHITE)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawEllipse(x + s * 0.14, y + s * 0.66, s * 0.18, s * 0.18);
}

void Bin(wxGraphicsContext& gc)
{
    const wxColour line(70, 70, 80);
    wxGraphicsPath body = gc.CreatePath();
    body.MoveToPoint(3.5, 4.5);
    body.AddLineToPoint(12.5, 4.5);
    body.AddLineToPoint(11.5, 14.5);
    body.AddLineToPoint(4.5, 14.5);
    body.CloseSubpath();
    FillIconPath(gc, body, wxColour(200, 205, 215), line);
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(line, 1.0)));
    gc.StrokeLine(2, 3.5, 14, 3.5);
    gc.StrokeLine(6.5, 1.5, 9.5, 1.5);
    // The ribs come after the body's fill, which would otherwise cover them.
    for (double x : {6.5, 8.0, 9.5})
        gc.StrokeLine(x, 6.5, x, 12.5);
}

void CheckBox(wxGraphicsContext& gc, bool checked)
{
    wxGraphicsPath box = gc.CreatePath();
    box.AddRectangle(2.5, 2.5, 11, 11);
    FillIconPath(gc, box, *wxWHITE, wxColour(90, 90, 90));
    if (!checked) return;
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(wxColour(20, 20, 20), 2.0)));
    wxGraphicsPath tick = gc.CreatePath();
    tick.MoveToPoint(4.5, 8);
    tick.AddLineToPoint(7, 10.5);
    tick.AddLineToPoint(11.5, 5);
    gc.StrokePath(tick);
}
} // namespace

// The list is made with new and handed to the caller. An image's number is its place in the order
// of the Add calls: 0 the feed, 1 and 2 the group closed and open, 3 the folder, 4 and 5 the
// online group closed and open, 6 the bin. A picture added in between shifts the numbers after it.
wxImageList* CreateChannelTreeImages()
{
    auto* images = new wxImageList(PaneIconSize, PaneIconSize, true, ChannelTreeImageCount);
    const wxColour yellow(250, 215, 110), paleYellow(255, 232, 150);
    const wxColour blue(140, 180, 235), paleBlue(175, 205, 245);
    images->Add(DrawPaneIcon([](wxGraphicsContext& gc) { Feed(gc, 2, 2, 12); }));
    images->Add(
        DrawPaneIcon([&](wxGraphicsContext& gc) { Folder(gc, false, yellow, paleYellow); }));
    images->Add(DrawPaneIcon([&](wxGraphicsContext& gc) { Folder(gc, true, yellow, paleYellow); }));
    images->Add(DrawPaneIcon(
        [&](wxGraphicsContext& gc)
        {
            Folder(gc, false, wxColour(235, 200, 120), wxColour(245, 220, 160));
            // Drawn after the folder, the sign lies over its lower right part, from (7, 8) to (14,
            // 15).
            Feed(gc, 7, 8, 7);
        }));
    images->Add(DrawPaneIcon([&](wxGraphicsContext& gc) { Folder(gc, false, blue, paleBlue); }));
    images->Add(DrawPaneIcon([&](wxGraphicsContext& gc) { Folder(gc, true, blue, paleBlue); }));
    images->Add(DrawPaneIcon([](wxGraphicsContext& gc) { Bin(gc); }));
    return images;
}

wxImageList* CreateCheckStateImages()
{
    auto* images = new wxImageList(PaneIconSize, PaneIconSize, true, 3);
    // The blank picture takes number 0, so the empty box is 1 and the ticked box 2.
    images->Add(DrawPaneIcon([](wxGraphicsContext&) {}));
    images->Add(DrawPaneIcon([](wxGraphicsContext& gc) { CheckBox(gc, false); }));
    images->Add(DrawPaneIcon([](wxGraphicsContext& gc) { CheckBox(gc, true); }));
    return images;
}
