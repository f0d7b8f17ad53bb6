// Painting from a skin: a picture laid over a rectangle by a fill mode, the
// four borders of a rectangle, and the tab strip's three pictures (the
// strip, the active tab, the other tabs) loaded from the applied skin.
#pragma once

#include "feedreader/plugin/skin_settings.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;

// A skin colour as a wx colour; an invalid colour for -1.
wxColour SkinColour(long cr);

// Lays the bitmap over the rectangle from its top-left corner: 0 stretched
// over it; 1 tiled at its own size; 2 scaled to the width (proportions kept)
// and repeated downwards; 3 scaled to the height and repeated to the right.
// Nothing is drawn outside the rectangle. False, drawing nothing, for another
// mode or a bitmap that is not loaded.
bool FillWithBitmap(wxDC& dc, const wxRect& rc, const wxBitmap& bitmap, int nMode);
// The same over the rectangle's size placed at the device origin.
bool DrawSkinBitmap(wxDC& dc, const wxRect& rc, const wxBitmap& bitmap, int nMode);
// The four sides of the rectangle (right and bottom exclusive), each with a
// solid pen of its width and colour, in the order top, right, bottom, left; a
// side of width 0, or without a colour, is not drawn.
void DrawBorder(wxDC& dc, const wxRect& rc, const int nWidths[4], const long crColors[4]);

// The tab strip's pictures from the applied skin.
class CTabSkin
{
public:
    // Reloads the three pictures from the settings' paths: an empty path, or a
    // file that does not load, leaves no picture.
    void LoadBitmaps(const SkinSettings& settings);
    const wxBitmap& StripBitmap() const { return m_strip; }
    const wxBitmap& ActiveBitmap() const { return m_active; }
    const wxBitmap& NormalBitmap() const { return m_normal; }

private:
    wxBitmap m_strip;
    wxBitmap m_active;
    wxBitmap m_normal;
};
