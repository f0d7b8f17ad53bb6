/*
 * Finds the native accept button of a file dialog and converts its label between "&" and GTK's "_"
 * mnemonics. The setter and the getter apply opposite mappings, so a text that is set reads back
 * the same.
 */
#include "platform/ui/file_dialog_button.h"

#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include <string>

namespace
{
GtkButton* AcceptButton(wxFileDialog* pDialog)
{
    GtkWidget* pWidget = pDialog ? pDialog->GetHandle() : nullptr;
    // Without a GtkDialog handle there is no button to look up; the setter then returns FALSE and
    // the getter an empty string.
    if (!pWidget || !GTK_IS_DIALOG(pWidget)) return nullptr;
    GtkWidget* pButton =
        gtk_dialog_get_widget_for_response(GTK_DIALOG(pWidget), GTK_RESPONSE_ACCEPT);
    return pButton && GTK_IS_BUTTON(pButton) ? GTK_BUTTON(pButton) : nullptr;
}
} // namespace

BOOL SetFileDialogOkText(wxFileDialog* pDialog, const char* pszText)
{
    GtkButton* pButton = AcceptButton(pDialog);
    if (!pButton || !pszText) return FALSE;
    // "&" marks the mnemonic; "&&" is a plain "&" ("_" doubles in GTK).
    std::string label;
    // For example, "&Save_as" becomes "_Save__as".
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
    // Without this GTK would show the underscores literally instead of marking the mnemonic.
    gtk_button_set_use_underline(pButton, TRUE);
    return TRUE;
}

CString GetFileDialogOkText(wxFileDialog* pDialog)
{
    GtkButton* pButton = AcceptButton(pDialog);
    const char* pszLabel = pButton ? gtk_button_get_label(pButton) : nullptr;
    if (!pszLabel) return CString();
    std::string text;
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
