#include "platform/ui/toolkit/drag_image.h"

#include <algorithm>
#include <cairo.h>
#include <gtk/gtk.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/settings.h>

namespace
{
constexpr int kMaxTextWidth = 300;
constexpr int kPad = 3;
// Where the pointer stands in the picture: left of it and above it, so that
// the picture hides neither the pointer nor the row under it.
constexpr int kHotX = -12;
constexpr int kHotY = -4;

// The bitmap as a Cairo image surface (premultiplied ARGB), with the
// pointer's place as its device offset.
cairo_surface_t* ToSurface(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    const int w = image.GetWidth(), h = image.GetHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int y = 0; y < h; ++y)
    {
        auto* row = reinterpret_cast<uint32_t*>(rows + (size_t)y * stride);
        for (int x = 0; x < w; ++x)
        {
            const size_t at = (size_t)y * w + x;
            unsigned a = alpha ? alpha[at] : 255;
            if (!alpha && image.HasMask() && rgb[at * 3] == image.GetMaskRed() &&
                rgb[at * 3 + 1] == image.GetMaskGreen() && rgb[at * 3 + 2] == image.GetMaskBlue())
                a = 0;
            const unsigned r = rgb[at * 3] * a / 255, g = rgb[at * 3 + 1] * a / 255,
                           b = rgb[at * 3 + 2] * a / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_surface_set_device_offset(surface, -kHotX, -kHotY);
    return surface;
}

// Puts the picture on the drag once the drop source has begun it: the drop
// source sets its own icon right after the drag begins, before its loop
// runs the main loop's sources.
struct PendingImage
{
    wxDropSource* source = nullptr;
    cairo_surface_t* surface = nullptr;
    guint idle = 0;
};

gboolean SetImageWhenBegun(gpointer data)
{
    auto* pending = static_cast<PendingImage*>(data);
    GdkDragContext* context = pending->source->m_dragContext;
    if (!context) return G_SOURCE_CONTINUE;
    gtk_drag_set_icon_surface(context, pending->surface);
    pending->idle = 0;
    return G_SOURCE_REMOVE;
}
} // namespace

wxBitmap MakeDragLabelImage(const wxBitmap& icon, const wxString& text, const wxFont& font)
{
    wxMemoryDC measure;
    measure.SetFont(font);
    wxString shown = text;
    shown.Replace("\n", " ");
    shown.Replace("\r", " ");
    if (measure.GetTextExtent(shown).x > kMaxTextWidth)
    {
        // The longest start of the text that fits with the ellipsis, found
        // by halving: a long title costs a few measurements, not one a
        // letter.
        const wxString ellipsis = wxString::FromUTF8("\xe2\x80\xa6");
        size_t fits = 0, over = shown.length();
        while (over - fits > 1)
        {
            const size_t mid = (fits + over) / 2;
            if (measure.GetTextExtent(shown.Left(mid) + ellipsis).x <= kMaxTextWidth)
                fits = mid;
            else
                over = mid;
        }
        shown = shown.Left(fits) + ellipsis;
    }
    const wxSize extent = measure.GetTextExtent(shown.empty() ? wxString(" ") : shown);
    const int iconW = icon.IsOk() ? icon.GetWidth() + kPad : 0;
    const int height = std::max(extent.y, icon.IsOk() ? icon.GetHeight() : 0) + 2 * kPad;
    const int width = kPad + iconW + extent.x + kPad;
    wxBitmap image(width, height, 24);
    {
        wxMemoryDC dc(image);
        dc.SetFont(font);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(0, 0, width, height);
        if (icon.IsOk()) dc.DrawBitmap(icon, kPad, (height - icon.GetHeight()) / 2, true);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        dc.DrawText(shown, kPad + iconW, (height - extent.y) / 2);
    }
    return image;
}

wxDragResult DoDragDropWithImage(wxDropSource& source, const wxBitmap& image, int flags)
{
    PendingImage pending;
    pending.source = &source;
    // The context is set by the drag's beginning; one left from an earlier
    // drag of the source is not this drag's.
    source.m_dragContext = nullptr;
    pending.surface = image.IsOk() ? ToSurface(image) : nullptr;
    if (pending.surface)
        pending.idle = g_idle_add_full(G_PRIORITY_HIGH, SetImageWhenBegun, &pending, nullptr);
    wxDragResult result = source.DoDragDrop(flags);
    // A drag that never began leaves the source waiting: it must not run
    // after this frame has gone.
    if (pending.idle) g_source_remove(pending.idle);
    if (pending.surface) cairo_surface_destroy(pending.surface);
    return result;
}
