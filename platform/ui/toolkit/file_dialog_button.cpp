/*
 * Reaches through a wxFileDialog to the GTK widget behind it, for the OK button's text and the
 * shown file type. Two lookup helpers check the widget's kind and give null when it does not fit,
 * which the public functions turn into FALSE, an empty text or -1. Button texts are translated
 * between "&" and GTK's "_" mnemonics. The current filter's index is computed in one place, for
 * direct queries and change notices alike.
 */
#include "platform/ui/toolkit/file_dialog_button.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include <string>

namespace
{
GtkButton* AcceptButton(wxFileDialog* pDialog)
{
    GtkWidget* pWidget = pDialog ? pDialog->GetHandle() : nullptr;
    if (!pWidget || !GTK_IS_DIALOG(pWidget)) return nullptr;
    // Found by its response code, so a changed label does not matter.
    GtkWidget* pButton =
        gtk_dialog_get_widget_for_response(GTK_DIALOG(pWidget), GTK_RESPONSE_ACCEPT);
    return pButton && GTK_IS_BUTTON(pButton) ? GTK_BUTTON(pButton) : nullptr;
}

GtkFileChooser* Chooser(wxFileDialog* pDialog)
{
    GtkWidget* pWidget = pDialog ? pDialog->GetHandle() : nullptr;
    return pWidget && GTK_IS_FILE_CHOOSER(pWidget) ? GTK_FILE_CHOOSER(pWidget) : nullptr;
}

int ShownFilter(GtkFileChooser* pChooser)
{
    GtkFileFilter* pShown = gtk_file_chooser_get_filter(pChooser);
    GSList* pFilters = gtk_file_chooser_list_filters(pChooser);
    // The index is -1 when no filter is set or the shown one is not in the list.
    const int nIndex = pShown ? g_slist_index(pFilters, pShown) : -1;
    // Only the list cells are ours to free; the filters belong to the chooser.
    g_slist_free(pFilters);
    return nIndex;
}

void FilterNotified(GObject* pObject, GParamSpec*, gpointer pData)
{
    const int nIndex = ShownFilter(GTK_FILE_CHOOSER(pObject));
    // A change to no listed filter is not reported.
    if (nIndex >= 0) (*static_cast<std::function<void(int)>*>(pData))(nIndex);
}

// GLib calls this when the handler is disconnected or the chooser destroyed, which ends the life
// of the copied function.
void FreeFilterHandler(gpointer pData, GClosure*)
{
    delete static_cast<std::function<void(int)>*>(pData);
}
} // namespace

BOOL SetFileDialogOkText(wxFileDialog* pDialog, const char* pszText)
{
    GtkButton* pButton = AcceptButton(pDialog);
    if (!pButton || !pszText) return FALSE;
    // "&" marks the mnemonic; "&&" is a plain "&" ("_" doubles in GTK).
    std::string label;
    // "&Save a_b && c" becomes "_Save a__b & c". Looking at p[1] is fine on the last character,
    // where it reads the terminating zero.
    for (const char* p = pszText; *p; ++p)
    {
        if (*p == '&' && p[1] == '&')
            label += '&', ++p;
        else if (*p == '&')
            label += '_';
        else if (*p == '_')
            label += "__";
        else
            label += *p;
    }
    gtk_button_set_label(pButton, label.c_str());
    // Without this GTK would show the underscores as they are.
    gtk_button_set_use_underline(pButton, TRUE);
    return TRUE;
}

CString GetFileDialogOkText(wxFileDialog* pDialog)
{
    GtkButton* pButton = AcceptButton(pDialog);
    const char* pszLabel = pButton ? gtk_button_get_label(pButton) : nullptr;
    if (!pszLabel) return CString();
    std::string text;
    // The way back: "_Save a__b & c" gives "&Save a_b && c".
    for (const char* p = pszLabel; *p; ++p)
    {
        if (*p == '_' && p[1] == '_')
            text += '_', ++p;
        else if (*p == '_')
            text += '&';
        else if (*p == '&')
            text += "&&";
        else
            text += *p;
    }
    return CString(text.c_str());
}

int GetFileDialogShownFilter(wxFileDialog* pDialog)
{
    GtkFileChooser* pChooser = Chooser(pDialog);
    return pChooser ? ShownFilter(pChooser) : -1;
}

BOOL OnFileDialogFilterChange(wxFileDialog* pDialog, std::function<void(int)> fn)
{
    GtkFileChooser* pChooser = Chooser(pDialog);
    // An empty function is refused here, since calling it later would throw.
    if (!pChooser || !fn) return FALSE;
    // The handler gets its own heap copy, so the caller's function may go. A second call adds a
    // handler and does not replace the first.
    g_signal_connect_data(pChooser, "notify::filter", G_CALLBACK(FilterNotified),
                          new std::function<void(int)>(std::move(fn)), FreeFilterHandler,
                          GConnectFlags(0));
    return TRUE;
}
