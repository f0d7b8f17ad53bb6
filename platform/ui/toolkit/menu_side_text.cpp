#include "platform/ui/toolkit/menu_side_text.h"

#include <wx/accel.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <gtk/gtk.h>

#include <memory>

namespace
{
// Room between an item's text and its side text, as between a text and its
// key.
constexpr int kSideGap = 24;

// The width of a text in the label's font.
int TextWidth(GtkWidget* label, const char* text)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(label, text);
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    return width;
}

// Draws the side text at the far end of the item's label, dimmed as the
// toolkit dims keys, after the label has drawn itself.
gboolean DrawSideText(GtkWidget* label, cairo_t* cr, gpointer data)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(label, static_cast<const char*>(data));
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    GtkAllocation room;
    gtk_widget_get_allocation(label, &room);
    const bool bRtl = gtk_widget_get_direction(label) == GTK_TEXT_DIR_RTL;
    GtkStyleContext* style = gtk_widget_get_style_context(label);
    GdkRGBA colour;
    gtk_style_context_get_color(style, gtk_style_context_get_state(style), &colour);
    cairo_save(cr);
    cairo_set_source_rgba(cr, colour.red, colour.green, colour.blue, colour.alpha * 0.55);
    cairo_move_to(cr, bRtl ? 0 : room.width - width, (room.height - height) / 2);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
    return FALSE;
}

void FreeSideText(gpointer data, GClosure*)
{
    g_free(data);
}
} // namespace

void AppendMenuItemWithSideText(wxMenu* pMenu, wxMenuItem* pItem)
{
    const wxString label = pItem->GetItemLabel();
    const wxString side = label.AfterFirst('\t');
    bool bKey = side.empty();
    if (!bKey)
    {
        wxLogNull quiet;
        bKey = std::unique_ptr<wxAcceleratorEntry>(wxAcceleratorEntry::Create(label)) != nullptr;
    }
    if (bKey)
    {
        pMenu->Append(pItem);
        return;
    }
    {
        // The toolkit reads the key again as it makes the item, then keeps
        // only the text before the tab.
        wxLogNull quiet;
        pMenu->Append(pItem);
    }
    // The item's label stays the toolkit's, which sets its text again when
    // the menu is put in its bar: the side text is drawn over the label's
    // far end, and the label asks for the room it needs there.
    GtkWidget* item = pItem->GetMenuItem();
    GtkWidget* text = item && GTK_IS_BIN(item) ? gtk_bin_get_child(GTK_BIN(item)) : nullptr;
    if (!text || !GTK_IS_LABEL(text)) return;
    const wxCharBuffer utf8 = side.utf8_str();
    gtk_widget_set_size_request(text,
                                TextWidth(text, wxMenuItem::GetLabelText(label).utf8_str().data()) +
                                    kSideGap + TextWidth(text, utf8.data()),
                                -1);
    g_signal_connect_data(text, "draw", G_CALLBACK(DrawSideText), g_strdup(utf8.data()),
                          FreeSideText, G_CONNECT_AFTER);
}
