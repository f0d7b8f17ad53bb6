// Shared helpers of the web view tests: a web server on 127.0.0.1 serving
// fixed pages, a recorder standing in for the plug-in window, and waits for
// a view to finish its page.
#pragma once

#include "feedreader/engine/reader_link.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/views/news_paper.h"
#include "platform/net/tests/loopback_server.h"
#include "views_test_util.h"

#include <map>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

// A page server: each path answers its HTML text.
class CPageServer
{
public:
    explicit CPageServer(const std::map<std::string, std::string>& pages)
    {
        for (const auto& [path, body] : pages)
            m_server.Server().Get(path, [body](const httplib::Request&, httplib::Response& res)
                                  { res.set_content(body, "text/html; charset=utf-8"); });
        m_server.Start();
    }
    std::string Url(const std::string& path) const { return m_server.Url(path); }
    // The requests of a path received so far (any method).
    int Hits(const std::string& path)
    {
        int n = 0;
        for (const httplib::Request& r : m_server.Requests())
            if (r.path == path) ++n;
        return n;
    }

private:
    CLoopbackServer m_server;
};

// Stands in for the plug-in window: keeps each message with the text it
// carries (in wParam for 3024, 3025 and 3039, in lParam for 3038 and 2040)
// and answers what m_answers holds for it (else 0).
class CPlugInRecorder : public CRecordingWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        CCall call{uMsg, wParam, lParam, {}, 0};
        const char* text = uMsg == WM_NEWS_ADDRESS_TEXT || uMsg == WM_NEWS_NEW_CHANNEL
                               ? (const char*)lParam
                           : uMsg == WM_NEWS_OPEN_NEW_TAB || uMsg == WM_NEWS_TAB_TITLE ||
                                   uMsg == WM_NEWS_OPEN_ACTIVE_TAB
                               ? (const char*)wParam
                               : nullptr;
        if (text) call.text = text;
        m_calls.push_back(call);
        auto answer = m_answers.find(uMsg);
        return answer == m_answers.end() ? 0 : answer->second;
    }
    std::map<UINT, LRESULT> m_answers;
};

// Registers a recorder as the plug-in window for the test's lifetime.
class CScopedPlugInWindow
{
public:
    CScopedPlugInWindow()
    {
        m_previous = GetPlugInWindow();
        m_window.Create("plug-in");
        SetPlugInWindow(m_window.GetHwnd());
    }
    ~CScopedPlugInWindow() { SetPlugInWindow(m_previous); }
    // The calls of one message, in order.
    std::vector<CRecordingWindow::CCall> Calls(UINT uMsg) const
    {
        std::vector<CRecordingWindow::CCall> out;
        for (const auto& c : m_window.m_calls)
            if (c.uMsg == uMsg) out.push_back(c);
        return out;
    }
    CPlugInRecorder m_window;

private:
    HWND m_previous = nullptr;
};

// Waits until the view has loaded the address and its page has been read.
inline bool WaitForPage(CNewsPaper& view, const std::string& address, int timeoutMs = 30000)
{
    return PumpUntil(
        [&]
        {
            return !view.IsBusy() && std::string(view.GetLocationURL()) == address &&
                   view.m_nPageProgress == 1000 && view.m_bPageRead;
        },
        timeoutMs);
}

// The result of a script run in the page (the browser's own script world).
inline std::string RunScript(CNewsPaper& view, const char* script)
{
    wxString out;
    if (view.GetBrowser())
        return view.GetBrowser()->RunScript(script, &out) ? out.utf8_string() : "(failed)";
    // A page's new window has no toolkit web view: its WebKit view runs the
    // script.
    auto* engine = static_cast<WebKitWebView*>(view.GetNewWindowBrowser());
    if (!engine) return "(failed)";
    struct CResult
    {
        bool bDone = false;
        std::string text = "(failed)";
    };
    // Left behind when the wait runs out, since the answer may still come.
    auto* result = new CResult;
    webkit_web_view_evaluate_javascript(
        engine, script, -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data)
        {
            auto* r = static_cast<CResult*>(data);
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(source), res, nullptr))
            {
                char* text = jsc_value_to_string(value);
                r->text = text ? text : "";
                g_free(text);
                g_object_unref(value);
            }
            r->bDone = true;
        },
        result);
    if (!PumpUntil([result] { return result->bDone; }, 10000)) return "(failed)";
    std::string text = result->text;
    delete result;
    return text;
}
