/*
 * Draws small icons in code: a painter runs against a graphics context over a cleared image, and a
 * shared helper fills and outlines its paths.
 */
#include "feedreader/panes/pane_icons.h"

#include <memory>
#include <wx/image.h>

wxBitmap DrawPaneIcon(const std::function<void(wxGraphicsContext&)>& paint)
{
    wxImage image(PaneIconSize, PaneIconSize);
    // InitAlpha makes every pixel opaque, so the loop has to clear them before anything is drawn.
    image.InitAlpha();
    for (int y = 0; y < PaneIconSize; ++y)
        for (int x = 0; x < PaneIconSize; ++x)
            image.SetAlpha(x, y, 0);
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (gc && paint)
    {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        paint(*gc);
        gc.reset(); // writes the drawing back into the image
    }
    return wxBitmap(image);
}

void FillIconPath(wxGraphicsContext& gc, wxGraphicsPath& path, const wxColour& fill,
                  const wxColour& line)
{
    gc.SetBrush(gc.CreateBrush(wxBrush(fill)));
    gc.SetPen(line.IsOk() ? gc.CreatePen(wxGraphicsPenInfo(line, 1.0)) : wxGraphicsPen());
    gc.DrawPath(path);
}
