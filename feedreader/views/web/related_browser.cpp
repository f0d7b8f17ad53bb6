#include "feedreader/views/web/related_browser.h"

#include <webkit2/webkit2.h>
#include <wx/gtk/webview_webkit.h>
#include <wx/webview.h>

namespace
{
// The control keeps its browser in a private member; the standard way to
// name it from here is a member pointer taken in an explicit instantiation,
// where access is not checked.
WebKitWebView* wxWebViewWebKit::*BrowserMember();
template <WebKitWebView* wxWebViewWebKit::*pMember> struct CBrowserMemberOf
{
    friend WebKitWebView* wxWebViewWebKit::*BrowserMember() { return pMember; }
};
template struct CBrowserMemberOf<&wxWebViewWebKit::m_web_view>;

} // namespace

bool RelateBrowser(wxWebView* pBrowser, WebKitWebView* pOpener)
{
    auto* made = WEBKIT_WEB_VIEW(pBrowser->GetNativeBackend());
    GtkWidget* holder = made ? gtk_widget_get_parent(GTK_WIDGET(made)) : nullptr;
    if (!pOpener || !holder || !GTK_IS_CONTAINER(holder)) return false;
    GtkWidget* related =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", pOpener, nullptr));
    if (!related) return false;
    // The toolkit's handlers on the made browser carry the control as data.
    g_signal_handlers_disconnect_by_data(made, pBrowser);
    gtk_widget_destroy(GTK_WIDGET(made));
    gtk_container_add(GTK_CONTAINER(holder), related);
    gtk_widget_show(related);
    static_cast<wxWebViewWebKit*>(pBrowser)->*BrowserMember() = WEBKIT_WEB_VIEW(related);
    return true;
}
