// Reads a window's pixels back as the screen shows them, for window tests
// that check what was painted (header, scroll bars and children included).
// The caller lets the window paint first. Programs that use it link GTK 3 and
// run alone (tt_tests SCREEN): another window on the display could cover it.
#pragma once

#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <wx/image.h>
#include <wx/window.h>

inline wxImage ReadShownPixels(wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    wxSize size = window->GetSize();
    GdkPixbuf* pixbuf = gdk ? gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y) : nullptr;
    if (!pixbuf) return wxImage();
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* data = gdk_pixbuf_get_pixels(pixbuf);
    wxImage image(size.x, size.y);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const guchar* p = data + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    g_object_unref(pixbuf);
    return image;
}
