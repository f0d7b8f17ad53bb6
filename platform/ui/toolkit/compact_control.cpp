#include "platform/ui/toolkit/compact_control.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace
{
// The widgets that take the compact sizes carry this name; the style is
// installed once for the whole screen and matches them and their parts.
constexpr const char* kCompactName = "tt-compact-control";

void InstallCompactStyle(GdkScreen* pScreen)
{
    static bool bInstalled = false;
    if (bInstalled || !pScreen) return;
    bInstalled = true;
    GtkCssProvider* pProvider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(pProvider,
                                    "#tt-compact-control, #tt-compact-control * {"
                                    " min-height: 0; padding-top: 0; padding-bottom: 0;"
                                    " margin-top: 0; margin-bottom: 0; }",
                                    -1, nullptr);
    gtk_style_context_add_provider_for_screen(pScreen, GTK_STYLE_PROVIDER(pProvider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(pProvider);
}

void DropCellMargins(GtkWidget* pWidget, gpointer)
{
    // A drop-down's text is drawn by cell renderers with a margin of their own.
    if (GTK_IS_CELL_LAYOUT(pWidget))
    {
        GList* pCells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(pWidget));
        for (GList* p = pCells; p; p = p->next)
            g_object_set(p->data, "ypad", 0, nullptr);
        g_list_free(pCells);
    }
    if (GTK_IS_CONTAINER(pWidget))
        gtk_container_forall(GTK_CONTAINER(pWidget), DropCellMargins, nullptr);
}
} // namespace

void CompactControlHeight(wxWindow& control)
{
    GtkWidget* pWidget = control.GetHandle();
    if (!pWidget) return;
    InstallCompactStyle(gtk_widget_get_screen(pWidget));
    gtk_widget_set_name(pWidget, kCompactName);
    DropCellMargins(pWidget, nullptr);
    gtk_widget_queue_resize(pWidget);
    control.InvalidateBestSize();
}
