#include "feedreader/views/news_paper.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/feed_utils.h"
#include "feedreader/plugin/host_options.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/views/news_status_bar.h"
#include "feedreader/views/news_toolbar.h"
#include "feedreader/views/page_hook_messages.h"
#include "feedreader/views/reader_bars.h"
#include "feedreader/views/related_browser.h"
#include "feedreader/views/shell_services.h"
#include "feedreader/views/view_strings.h"

#include <cstring>
#include <strings.h>
#include <webkit2/webkit2.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/utils.h>
#include <wx/webview.h>

namespace
{
// Reads, in a script world of its own that the page's scripts cannot reach,
// what the feed check needs of a loaded page: the text of its body (an XML
// document, which has none, as its markup) and its link elements.
constexpr const char* kPageScript = R"JS((function () {
  var d = document, body = '', links = [];
  if (d.body) body = d.body.innerText || '';
  else if (d.documentElement)
    body = '<?xml version="1.0"?>' + new XMLSerializer().serializeToString(d);
  var found = d.getElementsByTagName('link');
  for (var i = 0; i < found.length; i++) {
    var e = found[i];
    links.push({rel: e.getAttribute('rel') || '', type: e.getAttribute('type') || '',
                href: e.getAttribute('href') ? e.href : '', title: e.getAttribute('title') || ''});
  }
  return {body: body, links: links};
})())JS";
constexpr const char* kScriptWorld = "tidewell-views";

// The page's external object: window.external.AddFavorite(url, title) hands
// both, as texts, to the view's message handler; nothing comes back.
constexpr const char* kExternalHandler = "tidewellExternal";
constexpr const char* kExternalScript = R"JS((function () {
  var h = window.webkit && window.webkit.messageHandlers &&
          window.webkit.messageHandlers.tidewellExternal;
  if (!h) return;
  var external = {
    AddFavorite: function (url, title) {
      try {
        h.postMessage([String(url), title === undefined || title === null ? '' : String(title)]);
      } catch (e) {}
    }
  };
  try {
    Object.defineProperty(window, 'external', {value: external, configurable: true});
  } catch (e) {}
})())JS";
// Longer texts from a page are not taken.
constexpr size_t kMaxExternalText = 8192;

// Moving elements followed at once by one view.
constexpr size_t kMaxMoveClocks = 10000;

bool IsFileAddress(const char* pszAddress)
{
    return pszAddress && strncasecmp(pszAddress, "file:", 5) == 0;
}

bool IsBlankAddress(const CString& address)
{
    return address.IsEmpty() || address.CompareNoCase("about:blank") == 0;
}

// A loaded page as the feed check reads it.
class CLoadedPage final : public IFeedPage
{
public:
    bool HasDocument() const override { return m_bHasDocument; }
    CString GetBodyText() const override { return m_strBody; }
    std::vector<CPageLink> GetLinkElements() const override { return m_links; }

    bool m_bHasDocument = false;
    CString m_strBody;
    std::vector<CPageLink> m_links;
};

CString StringProperty(JSCValue* object, const char* name)
{
    JSCValue* value = jsc_value_object_get_property(object, name);
    CString text;
    if (value && jsc_value_is_string(value))
    {
        char* s = jsc_value_to_string(value);
        text = s;
        g_free(s);
    }
    if (value) g_object_unref(value);
    return text;
}

void ReadPage(JSCValue* result, CLoadedPage& page)
{
    if (!result || !jsc_value_is_object(result)) return;
    page.m_bHasDocument = true;
    page.m_strBody = StringProperty(result, "body");
    JSCValue* links = jsc_value_object_get_property(result, "links");
    if (!links) return;
    if (jsc_value_is_array(links))
    {
        JSCValue* length = jsc_value_object_get_property(links, "length");
        int n = length ? jsc_value_to_int32(length) : 0;
        if (length) g_object_unref(length);
        for (int i = 0; i < n; ++i)
        {
            JSCValue* e = jsc_value_object_get_property_at_index(links, (guint)i);
            if (!e) continue;
            if (jsc_value_is_object(e))
                page.m_links.push_back({StringProperty(e, "rel"), StringProperty(e, "type"),
                                        StringProperty(e, "href"), StringProperty(e, "title")});
            g_object_unref(e);
        }
    }
    g_object_unref(links);
}
// The page whose new window is asked of the plug-in window (3024).
CNewsPaper* s_pOpenerView = nullptr;
} // namespace

// The view's side of its browser: the wx control, the WebKit view under it
// and the signals the view takes from WebKit itself. wx's own handlers of
// "decide-policy" and "create" are disconnected, since the view decides
// every navigation and new window itself.
class CNewsPaper::CBrowserLink
{
public:
    CBrowserLink(CNewsPaper* pView, wxWebView* pBrowser)
        : m_pView(pView), m_pBrowser(pBrowser),
          m_pWebKit(WEBKIT_WEB_VIEW(pBrowser->GetNativeBackend())), m_pCancel(g_cancellable_new())
    {
        // Held so that the handlers can be disconnected even after the
        // window system has destroyed the widget.
        g_object_ref(m_pWebKit);
        for (const char* signal : {"decide-policy", "create"})
            g_signal_handlers_disconnect_matched(
                m_pWebKit, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                g_signal_lookup(signal, WEBKIT_TYPE_WEB_VIEW), 0, nullptr, nullptr, pBrowser);
        g_signal_connect(m_pWebKit, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
        g_signal_connect(m_pWebKit, "create", G_CALLBACK(OnCreate), this);
        g_signal_connect(m_pWebKit, "mouse-target-changed", G_CALLBACK(OnMouseTarget), this);
        g_signal_connect(m_pWebKit, "notify::estimated-load-progress", G_CALLBACK(OnProgress),
                         this);
        g_signal_connect(m_pWebKit, "notify::title", G_CALLBACK(OnTitle), this);
        g_signal_connect(m_pWebKit, "load-changed", G_CALLBACK(OnLoadChanged), this);
        g_signal_connect(m_pWebKit, "button-press-event", G_CALLBACK(OnButtonPress), this);
        g_signal_connect(m_pWebKit, "motion-notify-event", G_CALLBACK(OnMotion), this);
        g_signal_connect(m_pWebKit, "button-release-event", G_CALLBACK(OnButtonRelease), this);
        // Drops on a page are not the page's: the browser takes none itself
        // (a dropped file or address would otherwise be loaded). A dropped
        // text or address goes to the plug-in window, as a drop on it.
        gtk_drag_dest_unset(GTK_WIDGET(m_pWebKit));
        gtk_drag_dest_set(GTK_WIDGET(m_pWebKit), GtkDestDefaults(0), nullptr, 0,
                          GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_LINK));
        gtk_drag_dest_add_uri_targets(GTK_WIDGET(m_pWebKit));
        gtk_drag_dest_add_text_targets(GTK_WIDGET(m_pWebKit));
        g_signal_connect(m_pWebKit, "drag-motion", G_CALLBACK(OnDragMotion), this);
        g_signal_connect(m_pWebKit, "drag-leave", G_CALLBACK(OnDragLeave), this);
        g_signal_connect(m_pWebKit, "drag-drop", G_CALLBACK(OnDragDrop), this);
        g_signal_connect(m_pWebKit, "drag-data-received", G_CALLBACK(OnDragData), this);
        // The page's external object.
        WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(m_pWebKit);
        if (content &&
            webkit_user_content_manager_register_script_message_handler(content, kExternalHandler))
        {
            m_pContent = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content));
            g_signal_connect(content, "script-message-received::tidewellExternal",
                             G_CALLBACK(OnExternalMessage), this);
            WebKitUserScript* script = webkit_user_script_new(
                kExternalScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, script);
            webkit_user_script_unref(script);
        }
        // The page hooks, with a handler only their own world can reach.
        if (content && webkit_user_content_manager_register_script_message_handler_with_reply(
                           content, kPageHooksHandler, kScriptWorld))
        {
            if (!m_pContent) m_pContent = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content));
            m_bHooks = true;
            g_signal_connect(content, "script-message-with-reply-received::tidewellHooks",
                             G_CALLBACK(OnHookMessage), this);
            WebKitUserScript* script = webkit_user_script_new_for_world(
                kPageHooksScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorld, nullptr, nullptr);
            webkit_user_content_manager_add_script(content, script);
            webkit_user_script_unref(script);
        }
    }
    ~CBrowserLink()
    {
        g_cancellable_cancel(m_pCancel);
        g_object_unref(m_pCancel);
        g_signal_handlers_disconnect_by_data(m_pWebKit, this);
        g_object_unref(m_pWebKit);
        if (m_pHeldPress) gdk_event_free(m_pHeldPress);
        if (m_pContent)
        {
            g_signal_handlers_disconnect_by_data(m_pContent, this);
            webkit_user_content_manager_unregister_script_message_handler(m_pContent,
                                                                          kExternalHandler);
            if (m_bHooks)
                webkit_user_content_manager_unregister_script_message_handler_in_world(
                    m_pContent, kPageHooksHandler, kScriptWorld);
            g_object_unref(m_pContent);
        }
    }

    void Configure(bool bReadingPane)
    {
        WebKitSettings* settings = webkit_web_view_get_settings(m_pWebKit);
        CString agent = GetUserAgent(webkit_settings_get_user_agent(settings));
        if (!agent.IsEmpty()) webkit_settings_set_user_agent(settings, agent);
        webkit_settings_set_auto_load_images(settings, TRUE);
        webkit_settings_set_enable_media(settings, TRUE);
        // Feed content runs none of its own script; the view's own scripts
        // (evaluated through the browser's interface) still run.
        webkit_settings_set_enable_javascript_markup(settings, bReadingPane ? FALSE : TRUE);
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        // Every new window a page asks for reaches the view, which decides.
        webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    }

    wxWebView* Browser() const { return m_pBrowser; }
    WebKitWebView* WebKit() const { return m_pWebKit; }

private:
    struct CPageRequest
    {
        CBrowserLink* pLink;
        CString strAddress;
    };

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data)
    {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        auto* self = static_cast<CBrowserLink*>(data);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* target = webkit_uri_request_get_uri(request);
        WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
        // A file address only when the owner asked for it (or the history
        // goes back to it): never from a page's link, form or script.
        if (IsFileAddress(target) && kind != WEBKIT_NAVIGATION_TYPE_BACK_FORWARD &&
            kind != WEBKIT_NAVIGATION_TYPE_RELOAD && self->m_pView->m_strOwnAddress != target)
        {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        CNavigationRequest r;
        r.strTarget = target ? target : "";
        const char* method = webkit_uri_request_get_http_method(request);
        r.bPost = method && strcasecmp(method, "POST") == 0;
        r.bAltDown = (webkit_navigation_action_get_modifiers(action) & GDK_MOD1_MASK) != 0;
        // Only a navigation that a left click caused counts as a click.
        r.bLeftDown = webkit_navigation_action_get_mouse_button(action) == 1;
        ENavigation what = self->m_pView->OnBeforeNavigate(r);
        if (what == ENavigation::Proceed) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
        // The new window is a new tab's browser, loaded with the page's
        // request; a window the pop-up decision refuses is never made.
        bool ctrl = (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) != 0;
        if (self->m_pView->ShouldSuppressPopup(ctrl)) return nullptr;
        return static_cast<GtkWidget*>(
            self->m_pView->OnNewWindow(address && *address ? address : "about:blank"));
    }

    static void OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        const char* link = webkit_hit_test_result_context_is_link(hit)
                               ? webkit_hit_test_result_get_link_uri(hit)
                               : nullptr;
        self->m_pView->OnStatusTextChange(link ? link : "");
    }

    static void OnProgress(GObject*, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        double part = webkit_web_view_get_estimated_load_progress(self->m_pWebKit);
        self->m_pView->OnProgressChange((long)(part * 1000 + 0.5), 1000);
    }

    static void OnTitle(GObject*, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        const char* title = webkit_web_view_get_title(self->m_pWebKit);
        self->m_pView->OnTitleChange(title ? title : "");
    }

    static void OnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        if (event == WEBKIT_LOAD_COMMITTED)
        {
            self->m_pView->m_bPageRead = false;
            self->m_pView->m_moveClocks.clear();
            self->m_pView->OnNavigateComplete();
            self->m_pView->OnCommandStateChange(2, webkit_web_view_can_go_back(web));
            self->m_pView->OnCommandStateChange(1, webkit_web_view_can_go_forward(web));
        }
        else if (event == WEBKIT_LOAD_FINISHED)
        {
            const char* uri = webkit_web_view_get_uri(web);
            // The reply comes back through this library's code even when the
            // view is gone (as a cancelled read), so the library stays
            // loaded until it has come.
            auto* request = new CPageRequest{self, uri ? uri : ""};
            TidewellModule().Lock();
            webkit_web_view_evaluate_javascript(web, kPageScript, -1, kScriptWorld, nullptr,
                                                self->m_pCancel, OnPageRead, request);
        }
    }

    static void OnPageRead(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<CPageRequest> request(static_cast<CPageRequest*>(data));
        TidewellModule().Unlock();
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        // A cancelled read belongs to a view that is gone.
        if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        {
            g_error_free(error);
            return;
        }
        CLoadedPage page;
        ReadPage(value, page);
        if (value) g_object_unref(value);
        if (error) g_error_free(error);
        request->pLink->m_pView->OnDocumentComplete(request->strAddress, page);
    }

    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        // The press handed on after a right click that drew no gesture.
        if (self->m_bReplaying) return FALSE;
        if (event->type == GDK_BUTTON_PRESS && event->button == 1)
            self->m_pView->OnLeftButtonDown();
        else if (event->type == GDK_BUTTON_PRESS && event->button != 3)
            self->m_pView->OnOtherButtonDown();
        // Mouse activation: the owner selects the view's tab.
        ::SendMessage(GetParent(self->m_pView->GetHwnd()), WM_NEWS_SELECT_VIEW,
                      (WPARAM)self->m_pView->GetHwnd(), 0);
        if (event->button != 3) return FALSE;
        // The page shows its context menu on a right press, and the menu
        // would take the pointer: the press is held back until the release
        // shows whether the drag was a gesture. Further presses of the held
        // button (a double click) are the gesture's too.
        if (event->type == GDK_BUTTON_PRESS && !self->m_pHeldPress)
        {
            self->m_pHeldPress = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
            self->m_pView->OnRightButtonDown((int)event->x, (int)event->y);
        }
        return self->m_pHeldPress ? TRUE : FALSE;
    }

    static void OnExternalMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        JSCValue* args = webkit_javascript_result_get_js_value(result);
        if (!args || !jsc_value_is_array(args)) return;
        JSCValue* url = jsc_value_object_get_property_at_index(args, 0);
        JSCValue* title = jsc_value_object_get_property_at_index(args, 1);
        if (url && title && jsc_value_is_string(url) && jsc_value_is_string(title))
        {
            char* u = jsc_value_to_string(url);
            char* t = jsc_value_to_string(title);
            self->m_pView->OnExternalAddFavorite(u, t);
            g_free(u);
            g_free(t);
        }
        if (url) g_object_unref(url);
        if (title) g_object_unref(title);
    }

    // A message of the page hooks; its answer goes back to the hook.
    static gboolean OnHookMessage(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        if (!message) return FALSE;
        bool answer = self->OnHook(message);
        JSCValue* value = jsc_value_new_boolean(jsc_value_get_context(message), answer);
        webkit_script_message_reply_return_value(reply, value);
        g_object_unref(value);
        return TRUE;
    }

    bool OnHook(JSCValue* message)
    {
        CPageHookMessage m = ReadPageHookMessage(message);
        switch (m.kind)
        {
        case CPageHookMessage::Link:
            m_pView->OnLeftPressOnLink(m.strHref, m.strRel, m.strType);
            return true;
        case CPageHookMessage::Unload:
            if (HWND view = m_pView->GetHwnd(); ::IsWindow(view))
                ::SendMessage(view, WM_NEWS_PAGE_UNLOADED, 0, 0);
            return true;
        case CPageHookMessage::Watch:
            return WebFlags().bEnableFloatingKiller;
        case CPageHookMessage::Move:
            return m_pView->OnPageElementMoved(m.strKey, m.strId, m.bHidden);
        default:
            return false;
        }
    }

    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        // Only a drag with the right button alone draws.
        const guint buttons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
        if (self->m_pHeldPress && (event->state & buttons) == GDK_BUTTON3_MASK)
            self->m_pView->OnRightDrag((int)event->x, (int)event->y);
        // The page still sees the pointer move.
        return FALSE;
    }

    // A drag over the page may end as a link or a copy of a text; the
    // browser's own handling of drags is not reached.
    static gboolean OnDragMotion(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                                 gpointer)
    {
        g_signal_stop_emission_by_name(widget, "drag-motion");
        GdkDragAction offered = gdk_drag_context_get_actions(context);
        GdkDragAction action = (offered & GDK_ACTION_LINK)   ? GDK_ACTION_LINK
                               : (offered & GDK_ACTION_COPY) ? GDK_ACTION_COPY
                                                             : GdkDragAction(0);
        if (gtk_drag_dest_find_target(widget, context, nullptr) == GDK_NONE)
            action = GdkDragAction(0);
        gdk_drag_status(context, action, time);
        return TRUE;
    }

    static void OnDragLeave(GtkWidget* widget, GdkDragContext*, guint, gpointer)
    {
        g_signal_stop_emission_by_name(widget, "drag-leave");
    }

    static gboolean OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                               gpointer)
    {
        g_signal_stop_emission_by_name(widget, "drag-drop");
        GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
        if (target == GDK_NONE)
            gtk_drag_finish(context, FALSE, FALSE, time);
        else
            gtk_drag_get_data(widget, context, target, time);
        return TRUE;
    }

    static void OnDragData(GtkWidget* widget, GdkDragContext* context, gint, gint,
                           GtkSelectionData* selection, guint, guint time, gpointer data)
    {
        g_signal_stop_emission_by_name(widget, "drag-data-received");
        auto* self = static_cast<CBrowserLink*>(data);
        CString text;
        if (gchar** uris = gtk_selection_data_get_uris(selection))
        {
            if (uris[0]) text = uris[0];
            g_strfreev(uris);
        }
        else if (guchar* plain = gtk_selection_data_get_text(selection))
        {
            text = reinterpret_cast<const char*>(plain);
            g_free(plain);
        }
        bool taken = false;
        if (HWND plugin = self->m_pView->PlugInWindow(); plugin && !text.IsEmpty())
            taken =
                ::SendMessage(plugin, WM_TIDEWELL_DROPPED_TEXT, 0, (LPARAM)text.GetString()) != 0;
        gtk_drag_finish(context, taken, FALSE, time);
    }

    static gboolean OnButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<CBrowserLink*>(data);
        if (self->m_bReplaying || event->button != 3 || !self->m_pHeldPress) return FALSE;
        GdkEvent* press = self->m_pHeldPress;
        self->m_pHeldPress = nullptr;
        if (self->m_pView->OnRightButtonUp())
        {
            gdk_event_free(press);
            return TRUE;
        }
        // No gesture: the page gets its press now and then this release, so
        // it shows its context menu as after a plain right click.
        self->m_bReplaying = true;
        gtk_widget_event(widget, press);
        self->m_bReplaying = false;
        gdk_event_free(press);
        return FALSE;
    }

    CNewsPaper* m_pView;
    wxWebView* m_pBrowser;
    WebKitWebView* m_pWebKit;
    GCancellable* m_pCancel;
    // The right press held back while a gesture may be drawn.
    GdkEvent* m_pHeldPress = nullptr;
    bool m_bReplaying = false;
    WebKitUserContentManager* m_pContent = nullptr;
    bool m_bHooks = false;
};

CNewsPaper::CNewsPaper() = default;

CNewsPaper::~CNewsPaper()
{
    m_pLink.reset();
    DestroyChild();
}

HWND CNewsPaper::CreateView(HWND hWndParent, const RECT& rc, bool bClientEdge)
{
    if (GetHwnd()) return GetHwnd();
    HWND hWnd = CreateChild(hWndParent, rc, nullptr, bClientEdge);
    wxWindow* panel = GetWxWindow();
    if (!hWnd || !panel) return hWnd;
    // A view made for a page's new window gets a browser related to its.
    CNewsPaper* opener = s_pOpenerView;
    s_pOpenerView = nullptr;
    if (!m_bBrowserAfterPaint)
    {
        MakeBrowser(opener, true);
        return hWnd;
    }
    // Until its browser is made the view shows what a blank page shows.
    m_bBrowserPending = true;
    panel->SetBackgroundColour(*wxWHITE);
    std::weak_ptr<bool> alive = m_pAlive;
    panel->Bind(wxEVT_PAINT,
                [this, panel, alive](wxPaintEvent& ev)
                {
                    wxPaintDC dc(panel);
                    ev.Skip();
                    if (!alive.lock() || !m_bBrowserPending || m_bBrowserQueued) return;
                    // After this paint has reached the screen.
                    m_bBrowserQueued = true;
                    wxTheApp->CallAfter(
                        [this, alive]
                        {
                            if (alive.lock()) MakeBrowser(nullptr, false);
                        });
                });
    return hWnd;
}

void CNewsPaper::MakeBrowser(CNewsPaper* opener, bool bShow)
{
    m_bBrowserPending = false;
    wxWindow* panel = GetWxWindow();
    if (m_pLink || !panel) return;
    std::unique_ptr<wxWebView> made(wxWebView::New(wxWebViewBackendWebKit));
    // Made after the first paint, a browser is made hidden (shown a moment, it
    // fades scroll bars in) until the view has a page other than a blank one.
    if (made && !bShow) made->Hide();
    if (!made ||
        !made->Create(panel, wxID_ANY, wxEmptyString, wxPoint(0, 0), panel->GetClientSize()) ||
        !made->GetNativeBackend())
        return;
    wxWebView* browser = made.release();
    if (opener && opener->m_pLink && RelateBrowser(browser, opener->m_pLink->WebKit()))
        m_pNewWindowBrowser = browser->GetNativeBackend();
    m_pLink = std::make_unique<CBrowserLink>(this, browser);
    m_pLink->Configure(m_bReadingPaneMode);
    panel->Bind(wxEVT_SIZE,
                [panel, browser](wxSizeEvent& ev)
                {
                    browser->SetSize(panel->GetClientSize());
                    ev.Skip();
                });
    if (!m_strPendingAddress.IsEmpty())
    {
        CString address = m_strPendingAddress;
        m_strPendingAddress.Empty();
        Navigate(address);
    }
}

void CNewsPaper::ShowBrowser()
{
    if (m_pLink && !m_pLink->Browser()->IsShown()) m_pLink->Browser()->Show();
}

bool CNewsPaper::HasBrowser() const
{
    return m_pLink != nullptr || m_bBrowserPending;
}

wxWebView* CNewsPaper::GetBrowser() const
{
    // Whoever asks for the browser gets it at once, made (and shown) now if
    // it was still to be made after the first paint.
    if (m_bBrowserPending) const_cast<CNewsPaper*>(this)->MakeBrowser(nullptr, true);
    return m_pLink ? m_pLink->Browser() : nullptr;
}

void CNewsPaper::Navigate(const char* pszAddress)
{
    if (!pszAddress) return;
    // Blanks around an address (as pasted or stored) are not part of it.
    CString address(pszAddress);
    address.Trim();
    const bool bBlank = address.IsEmpty() || address.CompareNoCase("about:blank") == 0;
    // The region shows at once what a blank page's arrival leaves there.
    if (CNewsStatusBar* bar = bBlank && m_bActive ? ReaderStatusBar() : nullptr)
        bar->SetRegion(0, "about:blank");
    if (m_bBrowserPending)
    {
        // A blank page waits for the browser made after the first paint.
        if (bBlank)
        {
            m_strPendingAddress = address;
            return;
        }
        MakeBrowser(nullptr, true);
    }
    if (!m_pLink) return;
    if (!bBlank) ShowBrowser();
    m_strOwnAddress = address;
    webkit_web_view_load_uri(m_pLink->WebKit(), address);
}

void CNewsPaper::ShowHtml(const char* pszHtml, const char* pszBaseAddress)
{
    if (!pszHtml) return;
    if (m_bBrowserPending) MakeBrowser(nullptr, true);
    if (!m_pLink) return;
    ShowBrowser();
    m_strOwnAddress = pszBaseAddress ? pszBaseAddress : "";
    webkit_web_view_load_html(m_pLink->WebKit(), pszHtml, pszBaseAddress);
}

CString CNewsPaper::GetLocationURL() const
{
    if (!m_pLink) return m_strPendingAddress;
    const char* uri = webkit_web_view_get_uri(m_pLink->WebKit());
    return uri ? uri : "";
}

HWND CNewsPaper::PlugInWindow() const
{
    HWND hWnd = GetPlugInWindow();
    return ::IsWindow(hWnd) ? hWnd : nullptr;
}

void CNewsPaper::SetActive(bool bActive)
{
    m_bActive = bActive;
    if (!bActive) return;
    // The history may have moved while the view was not shown.
    if (m_pLink)
    {
        m_bCanGoBack = webkit_web_view_can_go_back(m_pLink->WebKit());
        m_bCanGoForward = webkit_web_view_can_go_forward(m_pLink->WebKit());
    }
    CString address = GetLocationURL();
    if (CNewsStatusBar* bar = ReaderStatusBar())
    {
        bar->SetProgress((int)m_nPageProgress, (int)m_nPageProgressMax);
        bar->SetRegion(m_nPageState, m_nPageState == 2 ? m_discovery.m_strFeedUrl : address);
        ReportAddress(address);
    }
    if (CNewsToolBar* bar = ReaderToolBar(); bar && bar->IsWindow())
    {
        bar->EnableButton(ID_NEWS_FORWARD, m_bCanGoForward);
        bar->EnableButton(ID_NEWS_BACK, m_bCanGoBack);
    }
    // A tab's page takes the keyboard; the reading pane leaves it where it is.
    if (!m_bReadingPaneMode) FocusBrowser();
}

void CNewsPaper::ReportAddress(const CString& address)
{
    HWND plugin = PlugInWindow();
    if (m_bReadingPaneMode)
    {
        if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM) "");
        return;
    }
    if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM)address.GetString());
    ShowHostName();
}

void CNewsPaper::ShowHostName()
{
    if (!m_bActive) return;
    CString address = GetLocationURL();
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
    if (!uri) return;
    const char* host = g_uri_get_host(uri);
    CNewsStatusBar* bar = ReaderStatusBar();
    if (bar && bar->IsCreated()) bar->SetHostText(host ? host : "");
    g_uri_unref(uri);
}

bool CNewsPaper::CanGoBack() const
{
    return m_pLink && webkit_web_view_can_go_back(m_pLink->WebKit());
}

bool CNewsPaper::CanGoForward() const
{
    return m_pLink && webkit_web_view_can_go_forward(m_pLink->WebKit());
}

void CNewsPaper::GoBack(int nCount)
{
    if (!CanGoBack() || nCount < 1) return;
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(m_pLink->WebKit());
    if (WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, -nCount))
        webkit_web_view_go_to_back_forward_list_item(m_pLink->WebKit(), item);
}

void CNewsPaper::GoForward(int nCount)
{
    if (!CanGoForward() || nCount < 1) return;
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(m_pLink->WebKit());
    if (WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, nCount))
        webkit_web_view_go_to_back_forward_list_item(m_pLink->WebKit(), item);
}

bool CNewsPaper::FillHistoryMenu(wxMenu* pMenu, int nCommand) const
{
    if (!pMenu || !m_pLink) return false;
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(m_pLink->WebKit());
    int step = nCommand == ID_NEWS_BACK ? -1 : 1;
    int id = 0;
    while (WebKitBackForwardListItem* item =
               webkit_back_forward_list_get_nth_item(list, step * (id + 1)))
    {
        const char* title = webkit_back_forward_list_item_get_title(item);
        // An untitled page shows its address.
        if (!title || !*title) title = webkit_back_forward_list_item_get_uri(item);
        pMenu->Append(++id, wxString::FromUTF8(title ? title : ""));
    }
    return id > 0;
}

HWND CNewsPaper::FocusBrowser()
{
    wxWebView* browser = GetBrowser();
    if (!browser) return nullptr;
    ShowBrowser();
    browser->SetFocus();
    return HandleFromWxWindow(browser);
}

bool CNewsPaper::HasFocus() const
{
    wxWindow* panel = WxWindowFromHandle(GetHwnd());
    for (wxWindow* w = wxWindow::FindFocus(); w && panel; w = w->GetParent())
        if (w == panel) return true;
    return false;
}

void CNewsPaper::Reload(int nLevel)
{
    if (!m_pLink) return;
    if (nLevel == 3)
        webkit_web_view_reload_bypass_cache(m_pLink->WebKit());
    else
        webkit_web_view_reload(m_pLink->WebKit());
}

void CNewsPaper::Stop()
{
    if (m_pLink) webkit_web_view_stop_loading(m_pLink->WebKit());
}

bool CNewsPaper::IsBusy() const
{
    return m_pLink && webkit_web_view_is_loading(m_pLink->WebKit());
}

void CNewsPaper::OnProgressChange(long nProgress, long nMaximum)
{
    m_nProgressPercent = ProgressPercent(nProgress, nMaximum);
    m_nPageProgress = nProgress;
    m_nPageProgressMax = nMaximum;
    // A hidden browser loads only a blank page: no progress to show.
    if (!m_bActive || (m_pLink && !m_pLink->Browser()->IsShown())) return;
    if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetProgress((int)nProgress, (int)nMaximum);
}

void CNewsPaper::OnStatusTextChange(const char* pszText)
{
    if (!m_bActive) return;
    if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetStatusText(pszText ? pszText : "");
}

void CNewsPaper::OnTitleChange(const char* pszTitle)
{
    if (!m_bActive) return;
    if (HWND plugin = PlugInWindow())
        ::SendMessage(plugin, WM_NEWS_TAB_TITLE, (WPARAM)(pszTitle ? pszTitle : ""),
                      (LPARAM)GetHwnd());
}

void CNewsPaper::OnNavigateComplete()
{
    if (!m_bActive) return;
    CString address = GetLocationURL();
    if (IsBlankAddress(address)) return;
    ReportAddress(address);
}

void CNewsPaper::OnDocumentComplete(const char* pszAddress, const IFeedPage& page)
{
    CString address = pszAddress ? pszAddress : "";
    m_bPageRead = true;
    m_discovery = CPageFeedInfo();
    if (m_discovery.Detect(page))
        m_nPageState = 2;
    else
        m_nPageState = strncasecmp(address, "https://", 8) == 0 ? 1 : 0;
    if (!m_bActive) return;
    if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetRegion(m_nPageState, address);
    HWND plugin = PlugInWindow();
    if (m_bReadingPaneMode)
    {
        if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM) "");
    }
    else
    {
        if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM)address.GetString());
        ShowHostName();
    }
}

void CNewsPaper::OnCommandStateChange(int nCommand, bool bEnabled)
{
    if (nCommand != 1 && nCommand != 2) return;
    int button = nCommand == 2 ? ID_NEWS_BACK : ID_NEWS_FORWARD;
    // The reading pane is the home tab's web view: the tool bar's Back and
    // Forward follow its history as they follow an active page's.
    if (!m_bActive && !m_bReadingPaneMode) return;
    // The owner's buttons and the view's own state follow the history even
    // when the plug-in has no news tool bar.
    if (CNewsToolBar* bar = ReaderToolBar(); bar && bar->IsWindow())
        bar->EnableButton(button, bEnabled);
    ::SendMessage(GetParent(GetHwnd()), WM_NEWS_ENABLE_BUTTON, (WPARAM)button, bEnabled ? 1 : 0);
    (nCommand == 2 ? m_bCanGoBack : m_bCanGoForward) = bEnabled;
}

ENavigation CNewsPaper::OnBeforeNavigate(CNavigationRequest& r)
{
    r.bReadingPane = m_bReadingPaneMode;
    r.strCurrent = GetLocationURL();
    r.bFeedLinkHandled = m_bFeedLinkHandled;
    r.strLastFeedLink = m_strLastFeedLink;
    r.bAlwaysNewWindow = WebFlags().bAlwaysNewWindow;
    r.bLeftDown = r.bLeftDown && m_bLeftDown;
    r.dSecondsSinceLeftDown =
        m_bLeftDown
            ? std::chrono::duration<double>(std::chrono::steady_clock::now() - m_leftDownTime)
                  .count()
            : -1;
    r.bBusy = IsBusy();
    ENavigation what = DecideNavigation(r);
    if (what == ENavigation::OpenInNewTab)
    {
        // The click is used up: the page's own later navigations stay.
        m_bLeftDown = false;
        if (HWND plugin = PlugInWindow())
            ::SendMessage(plugin, WM_NEWS_OPEN_NEW_TAB, (WPARAM)r.strTarget.GetString(), 0);
    }
    return what;
}

bool CNewsPaper::ShouldSuppressPopup(bool bCtrlDown)
{
    auto now = std::chrono::steady_clock::now();
    CPopupContext c;
    c.bClosing = m_bClosing;
    c.bPopupKiller = WebFlags().bEnablePopupKiller;
    c.bCtrlDown = bCtrlDown || wxGetKeyState(WXK_CONTROL);
    c.dSinceLeftDown = std::chrono::duration<double>(now - m_leftDownTime).count();
    c.dSinceRightDown = std::chrono::duration<double>(now - m_rightDownTime).count();
    c.bLeftDown = m_bLeftDown;
    c.bRightDown = m_bRightDown;
    c.bLinkAtClick = m_bLinkAtClick;
    c.nProgressPercent = m_nProgressPercent;
    CPopupDecision decision = DecidePopup(c);
    if (decision.bClear) m_bLeftDown = m_bRightDown = false;
    return decision.bSuppress;
}

void* CNewsPaper::OnNewWindow(const char* pszAddress)
{
    HWND plugin = PlugInWindow();
    if (m_bClosing || !plugin || !pszAddress || !m_pLink) return nullptr;
    void* browser = nullptr;
    s_pOpenerView = this;
    LRESULT r = ::SendMessage(plugin, WM_NEWS_OPEN_NEW_TAB, (WPARAM)pszAddress, (LPARAM)&browser);
    s_pOpenerView = nullptr;
    return r ? browser : nullptr;
}

void CNewsPaper::OnLeftButtonDown()
{
    m_bFeedLinkHandled = false;
    m_leftDownTime = std::chrono::steady_clock::now();
    m_bRightDown = false;
    m_bLeftDown = true;
    m_bLinkAtClick = false;
}

void CNewsPaper::OnLeftPressOnLink(const char* pszHref, const char* pszRel, const char* pszType)
{
    m_bLinkAtClick = true;
    CheckFeedLink(pszHref, pszRel, pszType);
}

void CNewsPaper::OnOtherButtonDown()
{
    m_bRightDown = false;
}

bool CNewsPaper::OnPageElementMoved(const char* pszKey, const char* pszId, bool bAlreadyHidden)
{
    // Elements without an id are left alone.
    if (!WebFlags().bEnableFloatingKiller || !pszKey || !*pszKey || !pszId || !*pszId) return false;
    auto clock = m_moveClocks.find(pszKey);
    if (clock == m_moveClocks.end())
    {
        if (m_moveClocks.size() >= kMaxMoveClocks) return false;
        clock = m_moveClocks.emplace(pszKey, CMoveClock()).first;
    }
    double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return OnElementMoved(clock->second, now, bAlreadyHidden);
}

void CNewsPaper::OnExternalAddFavorite(const char* pszUrl, const char* pszTitle)
{
    // The host asks the user in a modal dialog, during which the page may
    // call again: one request at a time, the others are dropped.
    static bool s_bAsking = false;
    if (s_bAsking || !pszUrl || !*pszUrl || strlen(pszUrl) > kMaxExternalText || !pszTitle ||
        strlen(pszTitle) > kMaxExternalText)
        return;
    s_bAsking = true;
    AddToFavorites(pszUrl, pszTitle);
    s_bAsking = false;
}

LRESULT CNewsPaper::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_DESTROY:
        m_bLeftDown = false;
        m_bRightDown = false;
        m_leftDownTime = m_rightDownTime = {};
        m_bClosing = true;
        return 0;
    case WM_NEWS_PAGE_UNLOADED:
        // The page went away: a window its own unload script opens is not
        // one the user's last press asked for.
        m_bLeftDown = false;
        m_bRightDown = false;
        return 0;
    default:
        return CChildWindow::WindowProc(uMsg, wParam, lParam);
    }
}
