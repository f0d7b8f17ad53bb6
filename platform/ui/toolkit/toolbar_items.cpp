/*
 * Reads each item's place from the live GTK widgets, relative to the box around them. Every check
 * on the toolbar as a whole comes before the first rectangle is added, so a false return leaves
 * the caller's vector empty.
 */
#include "platform/ui/toolkit/toolbar_items.h"

#include "platform/base/geometry.h"

#include <gtk/gtk.h>
#include <wx/toolbar.h>

bool GetToolbarItemRects(wxToolBar& bar, std::vector<RECT>& rects)
{
    rects.clear();
    // The window's widget is a box holding the toolkit's toolbar; the
    // window's client coordinates are those of the box.
    GtkWidget* pWidget = bar.GetHandle();
    GtkWidget* pInner =
        pWidget && GTK_IS_BIN(pWidget) ? gtk_bin_get_child(GTK_BIN(pWidget)) : pWidget;
    if (!pWidget || !pInner || !GTK_IS_TOOLBAR(pInner) || !gtk_widget_get_realized(pInner))
        return false;
    GtkToolbar* pToolbar = GTK_TOOLBAR(pInner);
    const int nItems = gtk_toolbar_get_n_items(pToolbar);
    // The index is the only link between tools and items, so unequal counts would pair tools with
    // wrong rectangles.
    if (nItems != (int)bar.GetToolsCount()) return false;
    rects.reserve((size_t)nItems);
    for (int i = 0; i < nItems; ++i)
    {
        GtkWidget* pItem = GTK_WIDGET(gtk_toolbar_get_nth_item(pToolbar, i));
        RECT rc{0, 0, 0, 0};
        int x = 0, y = 0;
        if (pItem && gtk_widget_get_mapped(pItem) && gtk_widget_get_child_visible(pItem) &&
            gtk_widget_translate_coordinates(pItem, pWidget, 0, 0, &x, &y))
        {
            rc.left = x;
            rc.top = y;
            // An item at x 40 and 24 wide gets left 40, right 64.
            rc.right = x + gtk_widget_get_allocated_width(pItem);
            rc.bottom = y + gtk_widget_get_allocated_height(pItem);
        }
        // A hidden item adds its zero rectangle too, so later indexes do not shift.
        rects.push_back(rc);
    }
    return true;
}
