// The web view's hooks on its page (run under xvfb-run): right-button
// gestures drawn with pointer events sent to the browser widget, and the
// page's window.external.AddFavorite reaching the host's shell UI object.
#include "feedreader/plugin/shell_helper.h"
#include "feedreader/plugin/tests/fake_dispatch.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/views/reader_bars.h"
#include "platform/ui/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "web_test_util.h"

#include <gtk/gtk.h>

namespace
{
// Records in the page the right button's events that reach it.
const char* kButtonPage = "<html><head><title>buttons</title></head><body><script>var seen = [];"
                          "['mousedown', 'mouseup', 'contextmenu'].forEach(function (t) {"
                          "  document.addEventListener(t, function (e) {"
                          "    if (e.button === 2) seen.push(t);"
                          "    if (t === 'contextmenu') e.preventDefault();"
                          "  });"
                          "});</script>page</body></html>";

// The parent of the view: keeps the messages posted to it.
class CRecordingParent final : public CChildWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg >= WM_NEWS_CLOSE_CURRENT_TAB && uMsg <= WM_NEWS_NEXT_TAB)
            m_calls.push_back({uMsg, wParam, lParam, {}, 0});
        return CChildWindow::WindowProc(uMsg, wParam, lParam);
    }
    std::vector<CRecordingWindow::CCall> m_calls;
};

// A pointer event of the seat's pointer, sent to the widget as the window
// system would deliver it.
void Send(GtkWidget* widget, GdkEventType type, int x, int y, guint button, guint state)
{
    GdkEvent* event = gdk_event_new(type);
    GdkWindow* window = gtk_widget_get_window(widget);
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
    if (type == GDK_MOTION_NOTIFY)
    {
        event->motion.window = GDK_WINDOW(g_object_ref(window));
        event->motion.x = x;
        event->motion.y = y;
        event->motion.state = state;
        event->motion.time = GDK_CURRENT_TIME;
    }
    else
    {
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.x = x;
        event->button.y = y;
        event->button.button = button;
        event->button.state = state;
        event->button.time = GDK_CURRENT_TIME;
    }
    gdk_event_set_device(event, pointer);
    gtk_widget_event(widget, event);
    gdk_event_free(event);
}

// Presses the right button at the first point, drags through the others
// and releases it at the last.
void RightDrag(GtkWidget* widget, const std::vector<std::pair<int, int>>& points)
{
    auto [x, y] = points.front();
    Send(widget, GDK_BUTTON_PRESS, x, y, 3, 0);
    for (const auto& [px, py] : points)
    {
        Send(widget, GDK_MOTION_NOTIFY, px, py, 0, GDK_BUTTON3_MASK);
        x = px;
        y = py;
    }
    Send(widget, GDK_BUTTON_RELEASE, x, y, 3, GDK_BUTTON3_MASK);
}

class NewsPaperHooksTest : public BarTest
{
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        m_frame->SetSize(600, 400);
        ASSERT_NE(m_parent.CreateChild(HandleFromWxWindow(m_frame), RECT{0, 0, 590, 370}), nullptr);
    }
    void TearDown() override
    {
        m_parent.DestroyChild();
        BarTest::TearDown();
    }
    std::unique_ptr<CNewsPaper> MakeView()
    {
        auto view = std::make_unique<CNewsPaper>();
        EXPECT_NE(view->CreateView(m_parent.GetHwnd(), RECT{0, 0, 580, 360}), nullptr);
        EXPECT_TRUE(view->HasBrowser());
        return view;
    }
    static GtkWidget* Widget(CNewsPaper& view)
    {
        return GTK_WIDGET(view.GetBrowser()->GetNativeBackend());
    }
    // Everything posted to the parent and to the plug-in window so far.
    std::vector<CRecordingWindow::CCall> Posted() const
    {
        std::vector<CRecordingWindow::CCall> out = m_parent.m_calls;
        for (const auto& c : m_plugin.m_window.m_calls)
            if (c.uMsg >= WM_NEWS_CLOSE_CURRENT_TAB && c.uMsg <= WM_NEWS_NEXT_TAB) out.push_back(c);
        return out;
    }

    CScopedPlugInWindow m_plugin;
    CRecordingParent m_parent;
    CPageServer m_server{
        {{"/buttons.html", kButtonPage},
         {"/a.html", "<html><head><title>A</title></head><body>A</body></html>"},
         {"/b.html", "<html><head><title>B</title></head><body>B</body></html>"},
         {"/favorite.html", "<html><head><title>Fav</title></head><body><script>"
                            "window.external.AddFavorite('http://example.com/../x?y', "
                            "'../../etc/passwd');</script></body></html>"}}};
};

TEST_F(NewsPaperHooksTest, GesturesPostTheirTabMessagesAndThePageGetsNoRightButton)
{
    auto view = MakeView();
    std::string url = m_server.Url("/buttons.html");
    view->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*view, url));
    HWND hView = view->GetHwnd();
    HWND plugin = m_plugin.m_window.GetHwnd();
    HWND parent = m_parent.GetHwnd();
    const struct
    {
        const char* name;
        std::vector<std::pair<int, int>> points;
        UINT uMsg;
        HWND to;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"DR",
         {{100, 100}, {100, 130}, {130, 130}},
         WM_NEWS_CLOSE_CURRENT_TAB,
         parent,
         0,
         (LPARAM)hView},
        {"RLR",
         {{100, 100}, {130, 100}, {100, 101}, {130, 102}},
         WM_NEWS_CLOSE_ALL_TABS,
         plugin,
         (WPARAM)hView,
         0},
        {"UL", {{100, 100}, {100, 70}, {60, 70}}, WM_NEWS_PREVIOUS_TAB, plugin, 0, 0},
        // Small moves add up until they pass 8 pixels.
        {"UR",
         {{100, 100}, {100, 95}, {100, 90}, {110, 90}, {115, 90}},
         WM_NEWS_NEXT_TAB,
         plugin,
         0,
         0},
    };
    for (const auto& c : cases)
    {
        m_parent.m_calls.clear();
        m_plugin.m_window.m_calls.clear();
        RightDrag(Widget(*view), c.points);
        ASSERT_TRUE(PumpUntil([&] { return !Posted().empty(); })) << c.name;
        std::vector<CRecordingWindow::CCall> posted = Posted();
        ASSERT_EQ(posted.size(), 1u) << c.name;
        EXPECT_EQ(posted[0].uMsg, c.uMsg) << c.name;
        EXPECT_EQ(posted[0].wParam, c.wParam) << c.name;
        EXPECT_EQ(posted[0].lParam, c.lParam) << c.name;
        const auto& target = c.to == parent ? m_parent.m_calls : m_plugin.m_window.m_calls;
        EXPECT_FALSE(target.empty()) << c.name << " went to the wrong window";
    }
    // A gesture's press and release are the view's: the page saw neither.
    EXPECT_EQ(RunScript(*view, "seen.join(' ')"), "");
}

TEST_F(NewsPaperHooksTest, ARightClickOrAnUnknownGestureReachesThePageAfterTheRelease)
{
    auto view = MakeView();
    std::string url = m_server.Url("/buttons.html");
    view->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*view, url));
    for (const auto& points : std::vector<std::vector<std::pair<int, int>>>{
             {{200, 200}},                                     // a click
             {{200, 200}, {204, 203}},                         // a move of 5 pixels
             {{200, 200}, {170, 200}, {200, 201}, {170, 202}}, // "LRL"
         })
    {
        RunScript(*view, "seen = []; 'cleared'");
        Send(Widget(*view), GDK_BUTTON_PRESS, points.front().first, points.front().second, 3, 0);
        PumpUntil([] { return false; }, 200);
        // Held back while the button is down.
        EXPECT_EQ(RunScript(*view, "seen.join(' ')"), "");
        for (const auto& [x, y] : points)
            Send(Widget(*view), GDK_MOTION_NOTIFY, x, y, 0, GDK_BUTTON3_MASK);
        Send(Widget(*view), GDK_BUTTON_RELEASE, points.back().first, points.back().second, 3,
             GDK_BUTTON3_MASK);
        EXPECT_TRUE(PumpUntil([&] { return RunScript(*view, "seen.join(' ')") != ""; }));
        EXPECT_EQ(RunScript(*view, "seen.join(' ')"), "mousedown contextmenu mouseup")
            << points.size();
    }
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(NewsPaperHooksTest, TheLeftGestureGoesBackInTheActiveView)
{
    auto view = MakeView();
    view->SetActive(true);
    std::string a = m_server.Url("/a.html"), b = m_server.Url("/b.html");
    view->Navigate(a.c_str());
    ASSERT_TRUE(WaitForPage(*view, a));
    view->Navigate(b.c_str());
    ASSERT_TRUE(WaitForPage(*view, b));
    ASSERT_TRUE(view->m_bCanGoBack);
    RightDrag(Widget(*view), {{300, 100}, {250, 100}});
    EXPECT_TRUE(WaitForPage(*view, a));
}

TEST_F(NewsPaperHooksTest, TheStatusBarShowsTheGestureWhileItIsDrawnAndNothingAfter)
{
    CTidewellParts parts;
    InstallBarParts(parts);
    ASSERT_NE(parts.createStatusBar(HandleFromWxWindow(m_frame), nullptr), nullptr);
    CNewsStatusBar* bar = ReaderStatusBar();
    ASSERT_NE(bar, nullptr);
    auto status = [bar] { return std::string(bar->FindPane(kPaneStatus)->strText); };
    auto view = MakeView();
    std::string url = m_server.Url("/buttons.html");
    view->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*view, url));
    const struct
    {
        std::vector<std::pair<int, int>> points;
        const char* hint;
    } cases[] = {
        {{{100, 100}, {100, 130}, {130, 130}}, "Gesture [DR] -> Close Window"},
        {{{100, 100}, {130, 100}}, "Gesture [R] -> Go forward"},
        {{{200, 200}, {170, 200}, {200, 201}, {170, 202}}, "Gesture [LRL] -> Unknown"},
    };
    GtkWidget* web = Widget(*view);
    for (const auto& c : cases)
    {
        Send(web, GDK_BUTTON_PRESS, c.points.front().first, c.points.front().second, 3, 0);
        for (const auto& [x, y] : c.points)
            Send(web, GDK_MOTION_NOTIFY, x, y, 0, GDK_BUTTON3_MASK);
        EXPECT_EQ(status(), c.hint);
        Send(web, GDK_BUTTON_RELEASE, c.points.back().first, c.points.back().second, 3,
             GDK_BUTTON3_MASK);
        EXPECT_EQ(status(), "");
    }
    parts.destroyBars();
}

// Stands in for the host's shell UI object: keeps what it was asked.
class CRecordingShell final : public CFakeDispatchBase<IShellUIHelper>
{
public:
    HRESULT QueryInterface(REFIID, void** ppv) override
    {
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT AddFavorite(BSTR url, VARIANT* pTitle) override
    {
        m_calls.push_back(std::string(Utf8FromBstr(url).GetString()) + " | " +
                          (pTitle && pTitle->vt == VT_BSTR
                               ? std::string(Utf8FromBstr(pTitle->bstrVal).GetString())
                               : std::string("(no title)")));
        return S_FALSE;
    }
    std::vector<std::string> m_calls;
};

// Installs a shell object for its lifetime, then restores the one before.
class CScopedShell
{
public:
    explicit CScopedShell(IShellUIHelper* pShell) : m_previous(GetShellUIHelper())
    {
        SetShellUIHelper(pShell);
    }
    ~CScopedShell() { SetShellUIHelper(m_previous); }

private:
    CComPtr<IShellUIHelper> m_previous;
};

TEST_F(NewsPaperHooksTest, APageCallingExternalAddFavoriteReachesTheHostsShellObject)
{
    CRecordingShell shell;
    CScopedShell installed(&shell);
    auto view = MakeView();
    std::string url = m_server.Url("/favorite.html");
    view->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*view, url));
    ASSERT_TRUE(PumpUntil([&] { return !shell.m_calls.empty(); }));
    EXPECT_EQ(shell.m_calls[0], "http://example.com/../x?y | ../../etc/passwd");
    // Any value is made a text; a missing title is empty; calls that fail
    // in the host are the page's no concern.
    RunScript(*view, "window.external.AddFavorite(42); 'sent'");
    ASSERT_TRUE(PumpUntil([&] { return shell.m_calls.size() == 2; }));
    EXPECT_EQ(shell.m_calls[1], "42 | ");
    EXPECT_EQ(RunScript(*view, "typeof window.external.AddFavorite"), "function");

    // Without a host object the call does nothing.
    SetShellUIHelper(nullptr);
    RunScript(*view, "window.external.AddFavorite('http://example.com/', 't'); 'sent'");
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(shell.m_calls.size(), 2u);
}
} // namespace
