// The reader's web module: a view's browser (the toolkit's web view, the
// WebKit view under it and the signals the view takes from WebKit itself),
// loaded by the plug-in the first time a view makes its browser. wx's own
// handlers of "decide-policy" and "create" are disconnected, since the view
// decides every navigation and new window itself.
#include "feedreader/feeds/page_feed_info.h"
#include "feedreader/views/browser_link.h"
#include "feedreader/views/web/page_hook_messages.h"
#include "feedreader/views/web/related_browser.h"

#include <cstring>
#include <memory>
#include <strings.h>
#include <webkit2/webkit2.h>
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

// The page's external object: window.external.AddFavorite(url, title)
// hands both, as texts, to the view's message handler, and nothing comes
// back; the reader's automation methods Subscribe(url), Subscribe2(url,
// type), Execute(xml) and Navigate(url) hand the method's name and its
// arguments to a handler that answers, so each returns a promise of the
// method's result (1 when the wizard stored a channel, 0 otherwise).
constexpr const char* kExternalHandler = "tidewellExternal";
constexpr const char* kAutomationHandler = "tidewellAutomation";
constexpr const char* kExternalScript = R"JS((function () {
  var handlers = window.webkit && window.webkit.messageHandlers;
  var h = handlers && handlers.tidewellExternal;
  var a = handlers && handlers.tidewellAutomation;
  if (!h) return;
  function text(v) { return v === undefined || v === null ? '' : String(v); }
  function call(method, x, y) {
    try { return a.postMessage([method, text(x), text(y)]); } catch (e) {}
    return Promise.resolve(0);
  }
  var external = {
    AddFavorite: function (url, title) {
      try { h.postMessage(['AddFavorite', text(url), text(title)]); } catch (e) {}
    },
    Subscribe: function (url) { return call('Subscribe', url); },
    Subscribe2: function (url, type) { return call('Subscribe2', url, type); },
    Execute: function (xml) { return call('Execute', xml); },
    Navigate: function (url) { return call('Navigate', url); }
  };
  try {
    Object.defineProperty(window, 'external', {value: external, configurable: true});
  } catch (e) {}
})())JS";
bool IsFileAddress(const char* pszAddress)
{
    return pszAddress && strncasecmp(pszAddress, "file:", 5) == 0;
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
} // namespace

class CWebKitBrowserLink final : public IBrowserLink
{
public:
    // pBrowser is the toolkit's web view over pWebKit, or nullptr when
    // pWindow wraps pWebKit as a native child window.
    CWebKitBrowserLink(IBrowserEvents* pView, wxWindow* pWindow, wxWebView* pBrowser,
                       WebKitWebView* pWebKit)
        : m_pView(pView), m_pBrowser(pBrowser), m_pWindow(pWindow), m_pWebKit(pWebKit),
          m_pCancel(g_cancellable_new())
    {
        // Held so that the handlers can be disconnected even after the
        // window system has destroyed the widget.
        g_object_ref(m_pWebKit);
        if (pBrowser)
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
            if (webkit_user_content_manager_register_script_message_handler_with_reply(
                    content, kAutomationHandler, nullptr))
            {
                m_bAutomation = true;
                g_signal_connect(content, "script-message-with-reply-received::tidewellAutomation",
                                 G_CALLBACK(OnAutomationMessage), this);
            }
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
    ~CWebKitBrowserLink() override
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
            if (m_bAutomation)
                webkit_user_content_manager_unregister_script_message_handler(m_pContent,
                                                                              kAutomationHandler);
            if (m_bHooks)
                webkit_user_content_manager_unregister_script_message_handler_in_world(
                    m_pContent, kPageHooksHandler, kScriptWorld);
            g_object_unref(m_pContent);
        }
    }

    void Configure(bool bReadingPane) override
    {
        WebKitSettings* settings = webkit_web_view_get_settings(m_pWebKit);
        CString agent = m_pView->UserAgent(webkit_settings_get_user_agent(settings));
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

    wxWebView* Browser() const override { return m_pBrowser; }
    wxWindow* Window() const override { return m_pWindow; }
    void* Engine() const override { return m_pWebKit; }
    CString Title() const override
    {
        const char* title = webkit_web_view_get_title(m_pWebKit);
        return title ? title : "";
    }
    CString PageSource() override
    {
        WebKitWebResource* resource = webkit_web_view_get_main_resource(m_pWebKit);
        if (!resource) return CString();
        // The engine hands the data over asynchronously; the events run
        // until it has, at most five seconds.
        struct CRead
        {
            bool bDone = false;
            CString text;
        };
        auto read = std::make_shared<CRead>();
        auto* held = new std::shared_ptr<CRead>(read);
        webkit_web_resource_get_data(
            resource, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data)
            {
                std::unique_ptr<std::shared_ptr<CRead>> r(
                    static_cast<std::shared_ptr<CRead>*>(data));
                gsize length = 0;
                guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source),
                                                                    result, &length, nullptr);
                if (bytes) (*r)->text = CString(std::string((const char*)bytes, length).c_str());
                g_free(bytes);
                (*r)->bDone = true;
            },
            held);
        const gint64 until = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
        while (!read->bDone && g_get_monotonic_time() < until)
            g_main_context_iteration(nullptr, TRUE);
        return read->text;
    }

    void LoadAddress(const char* pszAddress) override
    {
        webkit_web_view_load_uri(m_pWebKit, pszAddress);
    }
    void LoadHtml(const char* pszHtml, const char* pszBaseAddress) override
    {
        webkit_web_view_load_html(m_pWebKit, pszHtml, pszBaseAddress);
    }
    CString Address() const override
    {
        const char* uri = webkit_web_view_get_uri(m_pWebKit);
        return uri ? uri : "";
    }
    bool CanGoBack() const override { return webkit_web_view_can_go_back(m_pWebKit); }
    bool CanGoForward() const override { return webkit_web_view_can_go_forward(m_pWebKit); }
    void GoTo(int nOffset) override
    {
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(m_pWebKit);
        if (WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, nOffset))
            webkit_web_view_go_to_back_forward_list_item(m_pWebKit, item);
    }
    bool HistoryTitle(int nOffset, CString& title) const override
    {
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(m_pWebKit);
        WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, nOffset);
        if (!item) return false;
        const char* text = webkit_back_forward_list_item_get_title(item);
        // An untitled page shows its address.
        if (!text || !*text) text = webkit_back_forward_list_item_get_uri(item);
        title = text ? text : "";
        return true;
    }
    void Reload(bool bBypassCache) override
    {
        if (bBypassCache)
            webkit_web_view_reload_bypass_cache(m_pWebKit);
        else
            webkit_web_view_reload(m_pWebKit);
    }
    void Stop() override { webkit_web_view_stop_loading(m_pWebKit); }
    bool IsLoading() const override { return webkit_web_view_is_loading(m_pWebKit); }

private:
    struct CPageRequest
    {
        CWebKitBrowserLink* pLink;
        CString strAddress;
    };

    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data)
    {
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* target = webkit_uri_request_get_uri(request);
        WebKitNavigationType kind = webkit_navigation_action_get_navigation_type(action);
        // A file address only when the owner asked for it (or the history
        // goes back to it): never from a page's link, form or script.
        if (IsFileAddress(target) && kind != WEBKIT_NAVIGATION_TYPE_BACK_FORWARD &&
            kind != WEBKIT_NAVIGATION_TYPE_RELOAD && self->m_pView->OwnAddress() != target)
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
        ENavigation what = self->m_pView->BeforeNavigate(r);
        if (what == ENavigation::Proceed) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* address = request ? webkit_uri_request_get_uri(request) : nullptr;
        // The new window is a new tab's browser, loaded with the page's
        // request; a window the pop-up decision refuses is never made.
        bool ctrl = (webkit_navigation_action_get_modifiers(action) & GDK_CONTROL_MASK) != 0;
        return static_cast<GtkWidget*>(
            self->m_pView->NewWindow(address && *address ? address : "about:blank", ctrl));
    }

    static void OnMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        const char* link = webkit_hit_test_result_context_is_link(hit)
                               ? webkit_hit_test_result_get_link_uri(hit)
                               : nullptr;
        self->m_pView->StatusText(link ? link : "");
    }

    static void OnProgress(GObject*, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        double part = webkit_web_view_get_estimated_load_progress(self->m_pWebKit);
        self->m_pView->Progress((long)(part * 1000 + 0.5), 1000);
    }

    static void OnTitle(GObject*, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        const char* title = webkit_web_view_get_title(self->m_pWebKit);
        self->m_pView->Title(title ? title : "");
    }

    static void OnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        if (event == WEBKIT_LOAD_COMMITTED)
        {
            self->m_pView->Committed(webkit_web_view_can_go_back(web),
                                     webkit_web_view_can_go_forward(web));
        }
        else if (event == WEBKIT_LOAD_FINISHED)
        {
            const char* uri = webkit_web_view_get_uri(web);
            // The reply comes back through this module's code, which stays
            // loaded, even when the view is gone (as a cancelled read).
            auto* request = new CPageRequest{self, uri ? uri : ""};
            webkit_web_view_evaluate_javascript(web, kPageScript, -1, kScriptWorld, nullptr,
                                                self->m_pCancel, OnPageRead, request);
        }
    }

    static void OnPageRead(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<CPageRequest> request(static_cast<CPageRequest*>(data));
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
        request->pLink->m_pView->DocumentComplete(request->strAddress, page);
    }

    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        // The press handed on after a right click that drew no gesture.
        if (self->m_bReplaying) return FALSE;
        if (event->type == GDK_BUTTON_PRESS && event->button == 1)
            self->m_pView->LeftButtonDown();
        else if (event->type == GDK_BUTTON_PRESS && event->button != 3)
            self->m_pView->OtherButtonDown();
        // Mouse activation: the owner selects the view's tab.
        self->m_pView->Activated();
        if (event->button != 3) return FALSE;
        // The page shows its context menu on a right press, and the menu
        // would take the pointer: the press is held back until the release
        // shows whether the drag was a gesture. Further presses of the held
        // button (a double click) are the gesture's too.
        if (event->type == GDK_BUTTON_PRESS && !self->m_pHeldPress)
        {
            self->m_pHeldPress = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
            self->m_pView->RightButtonDown((int)event->x, (int)event->y);
        }
        return self->m_pHeldPress ? TRUE : FALSE;
    }

    static void OnExternalMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        JSCValue* args = webkit_javascript_result_get_js_value(result);
        if (!args || !jsc_value_is_array(args)) return;
        // The method's name and two texts; anything else is no call.
        JSCValue* values[3] = {};
        bool texts = true;
        for (guint i = 0; i < 3; ++i)
        {
            values[i] = jsc_value_object_get_property_at_index(args, i);
            texts = texts && values[i] && jsc_value_is_string(values[i]);
        }
        if (texts)
        {
            char* method = jsc_value_to_string(values[0]);
            char* first = jsc_value_to_string(values[1]);
            char* second = jsc_value_to_string(values[2]);
            if (strcmp(method, "AddFavorite") == 0)
                self->m_pView->ExternalAddFavorite(first, second);
            g_free(method);
            g_free(first);
            g_free(second);
        }
        for (JSCValue* value : values)
            if (value) g_object_unref(value);
    }

    // An automation call of the page: [method, text, text]. The answer goes
    // back when the call has run (a modal wizard may come first), 0 for a
    // call that is no such message; a reply the view never gave (it went
    // first) answers 0 as it is let go.
    static gboolean OnAutomationMessage(WebKitUserContentManager*, JSCValue* message,
                                        WebKitScriptMessageReply* reply, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        if (!message) return FALSE;
        struct CReply
        {
            WebKitScriptMessageReply* pReply;
            JSCContext* pContext;
            bool bAnswered = false;
            void Answer(long n)
            {
                if (bAnswered) return;
                bAnswered = true;
                JSCValue* value = jsc_value_new_number(pContext, (double)n);
                webkit_script_message_reply_return_value(pReply, value);
                g_object_unref(value);
            }
            ~CReply()
            {
                Answer(0);
                webkit_script_message_reply_unref(pReply);
                g_object_unref(pContext);
            }
        };
        auto held = std::make_shared<CReply>();
        held->pReply = webkit_script_message_reply_ref(reply);
        held->pContext = JSC_CONTEXT(g_object_ref(jsc_value_get_context(message)));
        CString texts[3];
        bool ok = jsc_value_is_array(message);
        for (guint i = 0; ok && i < 3; ++i)
        {
            JSCValue* value = jsc_value_object_get_property_at_index(message, i);
            ok = value && jsc_value_is_string(value);
            if (ok)
            {
                char* s = jsc_value_to_string(value);
                texts[i] = s;
                g_free(s);
            }
            if (value) g_object_unref(value);
        }
        if (ok)
            self->m_pView->ExternalCall(texts[0], texts[1], texts[2],
                                        [held](long n) { held->Answer(n); });
        return TRUE;
    }

    // A message of the page hooks; its answer goes back to the hook.
    static gboolean OnHookMessage(WebKitUserContentManager*, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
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
            m_pView->LeftPressOnLink(m.strHref, m.strRel, m.strType);
            return true;
        case CPageHookMessage::Unload:
            m_pView->PageUnloaded();
            return true;
        case CPageHookMessage::Watch:
            return m_pView->WatchMovingElements();
        case CPageHookMessage::Move:
            return m_pView->ElementMoved(m.strKey, m.strId, m.bHidden);
        default:
            return false;
        }
    }

    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        // Only a drag with the right button alone draws.
        const guint buttons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
        if (self->m_pHeldPress && (event->state & buttons) == GDK_BUTTON3_MASK)
            self->m_pView->RightDrag((int)event->x, (int)event->y);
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
        auto* self = static_cast<CWebKitBrowserLink*>(data);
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
        bool taken = !text.IsEmpty() && self->m_pView->DroppedText(text);
        gtk_drag_finish(context, taken, FALSE, time);
    }

    static gboolean OnButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer data)
    {
        auto* self = static_cast<CWebKitBrowserLink*>(data);
        if (self->m_bReplaying || event->button != 3 || !self->m_pHeldPress) return FALSE;
        GdkEvent* press = self->m_pHeldPress;
        self->m_pHeldPress = nullptr;
        if (self->m_pView->RightButtonUp())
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

    IBrowserEvents* m_pView;
    wxWebView* m_pBrowser;
    wxWindow* m_pWindow;
    WebKitWebView* m_pWebKit;
    GCancellable* m_pCancel;
    // The right press held back while a gesture may be drawn.
    GdkEvent* m_pHeldPress = nullptr;
    bool m_bReplaying = false;
    WebKitUserContentManager* m_pContent = nullptr;
    bool m_bHooks = false;
    bool m_bAutomation = false;
};

namespace
{
void FollowPanelSize(wxWindow* pPanel, wxWindow* pBrowser)
{
    pPanel->Bind(wxEVT_SIZE,
                 [pPanel, pBrowser](wxSizeEvent& ev)
                 {
                     pBrowser->SetSize(pPanel->GetClientSize());
                     ev.Skip();
                 });
}
} // namespace

extern "C" __attribute__((visibility("default"))) IBrowserLink*
tidewell_make_browser_link(IBrowserEvents* pEvents, wxWindow* pPanel, IBrowserLink* pOpener,
                           bool* pRelated)
{
    *pRelated = false;
    // A page's new window: a WebKit view related to the page's, wrapped as a
    // native child window of the panel.
    if (pOpener)
        if (wxWindow* window =
                MakeRelatedBrowser(pPanel, static_cast<WebKitWebView*>(pOpener->Engine())))
        {
            *pRelated = true;
            FollowPanelSize(pPanel, window);
            return new CWebKitBrowserLink(
                pEvents, window, nullptr,
                WEBKIT_WEB_VIEW(static_cast<GtkWidget*>(window->GetHandle())));
        }
    std::unique_ptr<wxWebView> made(wxWebView::New(wxWebViewBackendWebKit));
    if (!made ||
        !made->Create(pPanel, wxID_ANY, wxEmptyString, wxPoint(0, 0), pPanel->GetClientSize()) ||
        !made->GetNativeBackend())
        return nullptr;
    wxWebView* browser = made.release();
    FollowPanelSize(pPanel, browser);
    return new CWebKitBrowserLink(pEvents, browser, browser,
                                  WEBKIT_WEB_VIEW(browser->GetNativeBackend()));
}
