/*
 * Creates a GTK web view tied to the opener, then wraps it as the panel's child.
 */
#include "feedreader/views/web/related_browser.h"

#include <webkit2/webkit2.h>
#include <wx/nativewin.h>

wxWindow* MakeRelatedBrowser(wxWindow* pPanel, WebKitWebView* pOpener)
{
    if (!pPanel || !pOpener) return nullptr;
    // "related-view" is construct-only: it must be passed here and cannot be set afterwards.
    GtkWidget* related =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", pOpener, nullptr));
    if (!related) return nullptr;
    gtk_widget_show(related);
    auto* window = new wxNativeWindow(pPanel, wxID_ANY, related);
    // Fits the panel's size at this moment only.
    window->SetSize(pPanel->GetClientSize());
    return window;
}
