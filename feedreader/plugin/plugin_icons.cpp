#include "feedreader/plugin/plugin_icons.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <memory>

namespace
{
// A tile of the colour with a white wave across it; nLift raises the wave
// by that many sixteenths of the size.
wxBitmap DrawWaveTile(int nSize, const wxColour& tile, int nLift)
{
    wxImage image(nSize, nSize);
    image.InitAlpha();
    for (int y = 0; y < nSize; ++y)
        for (int x = 0; x < nSize; ++x)
            image.SetAlpha(x, y, 0);
    wxBitmap bitmap(image);
    {
        wxMemoryDC dc(bitmap);
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (!gc) return bitmap;
        const double s = nSize / 16.0;
        gc->SetBrush(wxBrush(tile));
        gc->SetPen(wxPen(tile.ChangeLightness(70), 1));
        gc->DrawRoundedRectangle(0.5, 0.5, nSize - 1.0, nSize - 1.0, 3 * s);
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        gc->SetPen(wxPen(*wxWHITE, std::max(1, (int)(1.6 * s + 0.5))));
        for (int row = 0; row < 2; ++row)
        {
            double y = (10 - nLift + row * 4) * s;
            wxGraphicsPath path = gc->CreatePath();
            path.MoveToPoint(2.5 * s, y);
            path.AddCurveToPoint(5 * s, y - 3 * s, 6 * s, y - 3 * s, 8 * s, y);
            path.AddCurveToPoint(10 * s, y + 3 * s, 11 * s, y + 3 * s, 13.5 * s, y);
            gc->StrokePath(path);
        }
    }
    return bitmap;
}
} // namespace

HICON LoadTidewellIcon(UINT nId, int nSize)
{
    // Bitmaps need the window system, which a program without an
    // application object has not started.
    if (nSize <= 0 || !wxTheApp) return nullptr;
    switch (nId)
    {
    case 126:
        return IconHandleFromBitmap(DrawWaveTile(nSize, wxColour(38, 110, 190), 1));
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
