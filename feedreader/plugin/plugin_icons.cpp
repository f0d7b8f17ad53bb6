/*
 * Draws the plug-in's icons in code and returns them as icon handles, looked up either by a
 * resource name or by a number. Both lookups turn down a size of zero or less and a process
 * without an application object, then pick a drawing and pass its bitmap to IconHandleFromBitmap.
 * The drawings start from a fully transparent bitmap and are laid out on a 16-unit grid, scaled by
 * s to the size asked for. A name or number that is not listed gives null.
 */
#include "feedreader/plugin/plugin_icons.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstring>
#include <memory>

namespace
{
// A tile of the colour with a white wave across it; nLift raises the wave
// by that many sixteenths of the size.
wxBitmap DrawWaveTile(int nSize, const wxColour& tile, int nLift)
{
    wxImage image(nSize, nSize);
    image.InitAlpha();
    // InitAlpha makes the image opaque, so the alpha is cleared pixel by pixel; without this the
    // corners outside the rounded tile would show as solid.
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
            image.SetAlpha(x, y, 0);
    wxBitmap bitmap(image);
    {
        // The inner block ends the drawing before the bitmap is returned: the graphics context
        // goes first, then the DC, which lets go of the bitmap.
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (!gc) return bitmap;
        const double s = nSize / 16.0;
        gc->SetBrush(wxBrush(tile));
        gc->SetPen(wxPen(tile.ChangeLightness(70), 1));
        // The half-pixel inset keeps the one-pixel outline whole, as its outer edge then falls on
        // 0 and nSize.
        gc->DrawRoundedRectangle(0.5, 0.5, nSize - 1.0, nSize - 1.0, 3 * s);
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        // The width is rounded to whole pixels and is at least 1: size 16 gives 2, size 32 gives
        // 3, and size 4 would give 0 without the lower limit.
        gc->SetPen(wxPen(*wxWHITE, std::max(1, (int)(1.6 * s + 0.5))));
        for (int row = 0; row < 2; ++row)
        {
            // At size 16 a lift of 0 puts the two waves at y 10 and 14, and a lift of 2 puts them
            // at 8 and 12.
            double y = (10 - nLift + row * 4) * s;
            wxGraphicsPath path = gc->CreatePath();
            path.MoveToPoint(2.5 * s, y);
            // The first curve bends above the line and the second below it. They meet at x 8 with
            // the same slope, so the wave has no corner there.
            path.AddCurveToPoint(5 * s, y - 3 * s, 6 * s, y - 3 * s, 8 * s, y);
            path.AddCurveToPoint(10 * s, y + 3 * s, 11 * s, y + 3 * s, 13.5 * s, y);
            gc->StrokePath(path);
        }
    }
    return bitmap;
}
// An empty transparent picture of the size.
wxBitmap ClearBitmap(int nSize)
{
    wxImage image(nSize, nSize);
    image.InitAlpha();
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
            image.SetAlpha(x, y, 0);
    return wxBitmap(image);
}

// The menus' pictures, drawn on a 16-unit grid: a sheet of paper (with a
// plus for "add new"), an arrow into or out of a tray, a magnifier and an
// eye.
enum class EMenuPicture
{
    AddNew,
    New,
    Import,
    Export,
    Find,
    Watch
};

// The pen and brush stay set on the context between shapes, so each helper and each case sets its
// own before it draws.
void PaintMenuPicture(wxGraphicsContext* gc, int nSize, EMenuPicture picture)
{
    const double s = nSize / 16.0;
    const wxColour ink(40, 70, 120), paper(250, 250, 245), accent(38, 150, 60);
    const wxColour blue(38, 110, 190);
    auto sheet = [&]
    {
        gc->SetPen(wxPen(ink, 1));
        gc->SetBrush(wxBrush(paper));
        wxGraphicsPath path = gc->CreatePath();
        path.MoveToPoint(3.5 * s, 1.5 * s);
        path.AddLineToPoint(10 * s, 1.5 * s);
        path.AddLineToPoint(12.5 * s, 4 * s);
        path.AddLineToPoint(12.5 * s, 14.5 * s);
        path.AddLineToPoint(3.5 * s, 14.5 * s);
        path.CloseSubpath();
        gc->DrawPath(path);
    };
    auto arrow = [&](bool bDown, const wxColour& colour)
    {
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(colour));
        wxGraphicsPath path = gc->CreatePath();
        // Down, the tip is at 10, the head's base at 6 and the shaft's end at 1; up, they are at
        // 1, 5 and 10. The head is four units long either way, and the tip or shaft end stops just
        // above the tray's rim at 10.5.
        double tip = bDown ? 10 * s : 1 * s, base = bDown ? 6 * s : 5 * s;
        double end = bDown ? 1 * s : 10 * s;
        path.MoveToPoint(8 * s, tip);
        path.AddLineToPoint(3.5 * s, base);
        path.AddLineToPoint(6.5 * s, base);
        path.AddLineToPoint(6.5 * s, end);
        path.AddLineToPoint(9.5 * s, end);
        path.AddLineToPoint(9.5 * s, base);
        path.AddLineToPoint(12.5 * s, base);
        path.CloseSubpath();
        gc->DrawPath(path);
        // The tray below.
        gc->SetPen(wxPen(ink, std::max(1, (int)(1.5 * s))));
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        wxGraphicsPath tray = gc->CreatePath();
        tray.MoveToPoint(1.5 * s, 10.5 * s);
        tray.AddLineToPoint(1.5 * s, 14.5 * s);
        tray.AddLineToPoint(14.5 * s, 14.5 * s);
        tray.AddLineToPoint(14.5 * s, 10.5 * s);
        gc->StrokePath(tray);
    };
    switch (picture)
    {
    case EMenuPicture::AddNew:
    case EMenuPicture::New:
        sheet();
        if (picture == EMenuPicture::AddNew)
        {
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(accent));
            // The two bars cross at (12, 11), over the sheet's lower right part, and the wide one
            // reaches the grid's right edge at 16.
            gc->DrawRectangle(8 * s, 9.5 * s, 8 * s, 3 * s);
            gc->DrawRectangle(10.5 * s, 7 * s, 3 * s, 8 * s);
        }
        break;
    case EMenuPicture::Import:
        arrow(true, accent);
        break;
    case EMenuPicture::Export:
        arrow(false, blue);
        break;
    case EMenuPicture::Find:
        gc->SetPen(wxPen(ink, std::max(1, (int)(2 * s))));
        gc->SetBrush(wxBrush(wxColour(200, 225, 250)));
        gc->DrawEllipse(1.5 * s, 1.5 * s, 9 * s, 9 * s);
        gc->SetPen(wxPen(ink, std::max(2, (int)(3 * s))));
        // The lens has its centre at (6, 6) and a radius of 4.5, so its rim crosses the diagonal
        // near 9.2 and the handle starts just outside that.
        gc->StrokeLine(9.5 * s, 9.5 * s, 14.5 * s, 14.5 * s);
        break;
    case EMenuPicture::Watch:
    {
        gc->SetPen(wxPen(ink, std::max(1, (int)(1.2 * s))));
        gc->SetBrush(wxBrush(paper));
        wxGraphicsPath eye = gc->CreatePath();
        eye.MoveToPoint(1 * s, 8 * s);
        // A quadratic curve goes only halfway to its control point, so the lids reach y 4.25 and
        // 11.75, which leaves room for the iris from 5 to 11.
        eye.AddQuadCurveToPoint(8 * s, 0.5 * s, 15 * s, 8 * s);
        eye.AddQuadCurveToPoint(8 * s, 15.5 * s, 1 * s, 8 * s);
        eye.CloseSubpath();
        gc->DrawPath(eye);
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(wxBrush(blue));
        gc->DrawEllipse(5 * s, 5 * s, 6 * s, 6 * s);
        gc->SetBrush(wxBrush(ink));
        gc->DrawEllipse(6.75 * s, 6.75 * s, 2.5 * s, 2.5 * s);
        break;
    }
    }
}

wxBitmap DrawMenuPicture(int nSize, EMenuPicture picture)
{
    wxBitmap bitmap = ClearBitmap(nSize);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        // Without a graphics context the picture stays blank, and the caller still gets a valid
        // bitmap of the size.
        if (gc) PaintMenuPicture(gc.get(), nSize, picture);
    }
    return bitmap;
}
} // namespace

HICON LoadTidewellNamedIcon(const char* pszName, int nSize)
{
    if (!pszName || nSize <= 0 || !wxTheApp) return nullptr;
    static const struct
    {
        const char* name;
        EMenuPicture picture;
    } kIcons[] = {
        {"\"IDI_ADDNEW\"", EMenuPicture::AddNew}, {"\"IDI_NEW\"", EMenuPicture::New},
        {"\"IDI_IMPORT\"", EMenuPicture::Import}, {"\"IDI_EXPORT\"", EMenuPicture::Export},
        {"\"IDI_FIND\"", EMenuPicture::Find},     {"\"IDI_WATCH\"", EMenuPicture::Watch}};
    // The quote marks are part of the names and the comparison is exact, so IDI_NEW without quotes
    // finds nothing.
    for (const auto& icon : kIcons)
        if (std::strcmp(icon.name, pszName) == 0)
            return IconHandleFromBitmap(DrawMenuPicture(nSize, icon.picture));
    return nullptr;
}

HICON LoadTidewellIcon(UINT nId, int nSize)
{
    // Bitmaps need the window system, which a program without an
    // application object has not started.
    if (nSize <= 0 || !wxTheApp) return nullptr;
    switch (nId)
    {
    case 126:
        return IconHandleFromBitmap(DrawWaveTile(nSize, wxColour(38, 110, 190), 1));
    // The three orange tiles grow lighter as their waves rise, with lifts of 0, 1 and 2. Number
    // 168 is not among them and gives null.
    case 167:
        return IconHandleFromBitmap(DrawWaveTile(nSize, wxColour(230, 126, 34), 0));
    case 169:
        return IconHandleFromBitmap(DrawWaveTile(nSize, wxColour(240, 150, 40), 1));
    case 170:
        return IconHandleFromBitmap(DrawWaveTile(nSize, wxColour(250, 175, 50), 2));
    default:
        return nullptr;
    }
}
