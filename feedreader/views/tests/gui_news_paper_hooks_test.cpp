// The web view's hooks on its page (run under xvfb-run): right-button
// gestures drawn with pointer events sent to the browser widget, and the
// page's window.external.AddFavorite reaching the host's shell UI object.
#include "feedreader/plugin/shell_helper.h"
#include "feedreader/plugin/tests/fake_dispatch.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/views/reader_bars.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "web_test_util.h"

#include <cairo.h>
#include <filesystem>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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

// Anchors filling bands of the page, 40 pixels high from the top: an RSS
// and an OPML alternate, an alternate of another type and a plain link.
const char* kLinksPage =
    "<html><head><title>links</title><style>body{margin:0} a{display:block;height:40px}"
    "</style></head><body>"
    "<a id='rss' rel='alternate' type='application/rss+xml' href='/feed.xml'>RSS</a>"
    "<a id='opml' rel='Alternate' type='application/opml+xml' href='/list.opml'><b>OPML</b></a>"
    "<a id='atom' rel='alternate' type='application/atom+xml' href='/a.html'>Atom</a>"
    "</body></html>";

// A click on the text (top band) or on the link (second band) opens a
// window two seconds later, named after what was clicked.
const char* kPopupsPage =
    "<html><head><title>popups</title><style>body{margin:0} p,a{display:block;height:40px;"
    "margin:0}</style></head><body><p id='text'>text</p><a id='link' href='#here'>link</a>"
    "<script>document.addEventListener('click', function (e) {"
    "  var what = e.target.id;"
    "  setTimeout(function () { window.open('/opened.html?' + what); }, 2000);"
    "});</script></body></html>";

// Three positioned boxes: "ad" moves at 0.5 s and again at 2 s, one
// without an id moves every 100 ms, "slow" moves at 0.5 s and at 3.5 s.
const char* kFloatingPage =
    "<html><head><title>floating</title><style>body{margin:0} div{position:absolute;top:20px;"
    "width:120px;height:80px;font:20px sans-serif}</style></head><body>"
    "<div id='ad' style='left:10px;background:rgb(255,0,0)'>AD</div>"
    "<div style='left:200px;background:rgb(0,0,255)'>no id</div>"
    "<div id='slow' style='left:390px;background:rgb(0,160,0)'>slow</div>"
    "<script>"
    "var boxes = document.getElementsByTagName('div');"
    "function nudge(box) { box.style.top = (parseInt(box.style.top || '20') + 2) + 'px'; }"
    "setTimeout(function () { nudge(boxes[0]); nudge(boxes[2]); }, 500);"
    "setTimeout(function () { nudge(boxes[0]); }, 2000);"
    "setTimeout(function () { nudge(boxes[2]); }, 3500);"
    "var n = 0, timer = setInterval(function () { nudge(boxes[1]); if (++n == 40) "
    "clearInterval(timer); }, 100);"
    "</script></body></html>";

// The page as the browser draws it, written to a PNG file (kept where
// TT_PAGE_HOOKS_PNG_DIR names, for a person to look at); null on failure.
cairo_surface_t* Snapshot(CNewsPaper& view, const std::filesystem::path& png)
{
    struct CShot
    {
        bool bDone = false;
        cairo_surface_t* pSurface = nullptr;
    };
    // Left behind when the wait runs out, since the answer may still come.
    auto* shot = new CShot;
    webkit_web_view_get_snapshot(
        WEBKIT_WEB_VIEW(view.GetBrowser()->GetNativeBackend()), WEBKIT_SNAPSHOT_REGION_VISIBLE,
        WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data)
        {
            auto* s = static_cast<CShot*>(data);
            s->pSurface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            s->bDone = true;
        },
        shot);
    if (!PumpUntil([shot] { return shot->bDone; }, 20000)) return nullptr;
    cairo_surface_t* surface = shot->pSurface;
    delete shot;
    if (!surface) return nullptr;
    std::filesystem::path file = png;
    if (const char* keep = getenv("TT_PAGE_HOOKS_PNG_DIR")) file = keep / png.filename();
    cairo_surface_write_to_png(surface, file.c_str());
    return surface;
}

// Pixels of exactly the colour in the rectangle of the picture.
int CountColour(cairo_surface_t* surface, int x0, int y0, int x1, int y1, uint32_t rgb)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int n = 0;
    for (int y = y0; y < std::min(y1, cairo_image_surface_get_height(surface)); ++y)
        for (int x = x0; x < std::min(x1, cairo_image_surface_get_width(surface)); ++x)
            if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) == rgb) ++n;
    return n;
}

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
        WebFlags() = m_savedFlags;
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

    // A left click at (x, y) of the page, as the window system delivers it.
    static void LeftClick(CNewsPaper& view, int x, int y, guint state = 0)
    {
        Send(Widget(view), GDK_BUTTON_PRESS, x, y, 1, state);
        Send(Widget(view), GDK_BUTTON_RELEASE, x, y, 1, state | GDK_BUTTON1_MASK);
    }
    std::unique_ptr<CNewsPaper> LoadedView(const char* path)
    {
        auto view = MakeView();
        std::string url = m_server.Url(path);
        view->Navigate(url.c_str());
        EXPECT_TRUE(WaitForPage(*view, url));
        return view;
    }
    static void Wait(int ms)
    {
        PumpUntil([] { return false; }, ms);
    }

    CScopedPlugInWindow m_plugin;
    CRecordingParent m_parent;
    CWebFlags m_savedFlags = WebFlags();
    CPageServer m_server{
        {{"/buttons.html", kButtonPage},
         {"/links.html", kLinksPage},
         {"/feed.xml", "<rss version=\"2.0\"><channel><title>f</title></channel></rss>"},
         {"/popups.html", kPopupsPage},
         {"/floating.html", kFloatingPage},
         {"/unload.html",
          "<html><body>bye<script>window.onunload = function () {"
          "navigator.sendBeacon('/unloaded', 'bye'); }; window.addEventListener('pagehide', "
          "function () { navigator.sendBeacon('/pagehide', 'bye'); });"
          "</script></body></html>"},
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

namespace
{
TEST_F(NewsPaperHooksTest, AClickedFeedLinkGoesToThePlugInWhichMayTakeItOverInsteadOfTheNavigation)
{
    m_plugin.m_window.m_answers[WM_NEWS_NEW_CHANNEL] = 1;
    auto view = LoadedView("/links.html");
    const std::string page = m_server.Url("/links.html"), feed = m_server.Url("/feed.xml");

    // The page can neither see the hooks' handler nor fake a press.
    EXPECT_EQ(RunScript(*view, "typeof window.webkit.messageHandlers.tidewellHooks"), "undefined");
    RunScript(*view, "document.getElementById('rss').dispatchEvent(new MouseEvent('mousedown', "
                     "{bubbles: true})); 'sent'");
    Wait(300);
    EXPECT_TRUE(m_plugin.Calls(WM_NEWS_NEW_CHANNEL).empty());

    // RSS: 2040 with 1; the plug-in took it, the page stays.
    LeftClick(*view, 20, 20);
    ASSERT_TRUE(PumpUntil([&] { return !m_plugin.Calls(WM_NEWS_NEW_CHANNEL).empty(); }));
    auto offered = m_plugin.Calls(WM_NEWS_NEW_CHANNEL);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].wParam, 1u);
    EXPECT_EQ(offered[0].text, feed);
    Wait(1000);
    EXPECT_EQ(std::string(view->GetLocationURL()), page);
    EXPECT_TRUE(view->IsHandledFeedLink(feed.c_str()));
    EXPECT_FALSE(view->IsHandledFeedLink(page.c_str()));

    // OPML, with an element inside the anchor: 2040 with 2.
    m_plugin.m_window.m_calls.clear();
    LeftClick(*view, 20, 60);
    ASSERT_TRUE(PumpUntil([&] { return !m_plugin.Calls(WM_NEWS_NEW_CHANNEL).empty(); }));
    EXPECT_EQ(m_plugin.Calls(WM_NEWS_NEW_CHANNEL)[0].wParam, 2u);
    EXPECT_EQ(m_plugin.Calls(WM_NEWS_NEW_CHANNEL)[0].text, m_server.Url("/list.opml"));
    Wait(500);
    EXPECT_EQ(std::string(view->GetLocationURL()), page);

    // Another type: nothing offered, the link is followed, nothing handled.
    m_plugin.m_window.m_calls.clear();
    LeftClick(*view, 20, 100);
    EXPECT_TRUE(WaitForPage(*view, m_server.Url("/a.html")));
    EXPECT_TRUE(m_plugin.Calls(WM_NEWS_NEW_CHANNEL).empty());
    EXPECT_FALSE(view->m_bFeedLinkHandled);
    EXPECT_FALSE(view->IsHandledFeedLink(m_server.Url("/a.html").c_str()));
    EXPECT_FALSE(view->IsHandledFeedLink(feed.c_str()));
}

TEST_F(NewsPaperHooksTest, AWindowOpenedLateIsRefusedAfterAClickOnTextAndAllowedAfterOneOnALink)
{
    WebFlags().bEnablePopupKiller = true;
    auto view = LoadedView("/popups.html");
    auto opened = [&] { return m_plugin.Calls(WM_NEWS_OPEN_NEW_TAB); };

    // Without a press: refused while the page reported progress, allowed
    // while it never did; a closing view refuses even then.
    RunScript(*view, "window.open('/opened.html?loaded'); 'sent'");
    Wait(300);
    EXPECT_TRUE(opened().empty());
    const int progress = view->m_nProgressPercent;
    view->m_nProgressPercent = -1;
    view->m_bClosing = true;
    RunScript(*view, "window.open('/opened.html?closing'); 'sent'");
    Wait(300);
    EXPECT_TRUE(opened().empty());
    view->m_bClosing = false;
    RunScript(*view, "window.open('/opened.html?unreported'); 'sent'");
    ASSERT_TRUE(PumpUntil([&] { return !opened().empty(); }));
    EXPECT_EQ(opened()[0].text, m_server.Url("/opened.html?unreported"));
    view->m_nProgressPercent = progress;

    // Two seconds after a click: on the text refused, on a link allowed.
    m_plugin.m_window.m_calls.clear();
    LeftClick(*view, 20, 20);
    Wait(3000);
    EXPECT_TRUE(opened().empty());
    LeftClick(*view, 20, 60);
    ASSERT_TRUE(PumpUntil([&] { return !opened().empty(); }, 5000));
    EXPECT_EQ(opened()[0].text, m_server.Url("/opened.html?link"));
}

TEST_F(NewsPaperHooksTest, AnElementWithAnIdStillMovingAfterOneToTwoSecondsIsHiddenAndEmptied)
{
    WebFlags().bEnableFloatingKiller = true;
    auto view = LoadedView("/floating.html");
    auto visibility = [&](const char* box)
    {
        return RunScript(*view, (std::string("var b = document.querySelectorAll('div')[") + box +
                                 "]; getComputedStyle(b).visibility + ' ' + b.innerHTML")
                                    .c_str());
    };
    cairo_surface_t* before = Snapshot(*view, m_dir / "floating_before.png");
    ASSERT_NE(before, nullptr);
    EXPECT_GT(CountColour(before, 10, 20, 130, 100, 0xFF0000), 1000);
    cairo_surface_destroy(before);

    ASSERT_TRUE(PumpUntil([&] { return visibility("0") == "hidden "; }, 5000));
    Wait(3000);
    EXPECT_EQ(visibility("0"), "hidden ");
    EXPECT_EQ(visibility("1"), "visible no id");
    EXPECT_EQ(visibility("2"), "visible slow");
    cairo_surface_t* after = Snapshot(*view, m_dir / "floating_after.png");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(CountColour(after, 0, 0, 190, 200, 0xFF0000), 0);
    // The box without an id went down by 80 pixels and stays.
    EXPECT_GT(CountColour(after, 200, 100, 320, 180, 0x0000FF), 1000);
    EXPECT_GT(CountColour(after, 390, 20, 510, 100, 0x00A000), 1000);
    cairo_surface_destroy(after);
}

TEST_F(NewsPaperHooksTest, ThePageGoingAwayUsesUpThePressesAndItsOwnUnloadScriptsStillRun)
{
    auto view = LoadedView("/unload.html");
    // Left for another page: the page's own pagehide handler runs (the
    // browser keeps the page for Back, so it gets no unload event).
    view->m_bLeftDown = view->m_bRightDown = true;
    std::string a = m_server.Url("/a.html");
    view->Navigate(a.c_str());
    ASSERT_TRUE(WaitForPage(*view, a));
    EXPECT_TRUE(PumpUntil([&] { return !view->m_bLeftDown && !view->m_bRightDown; }));
    EXPECT_TRUE(PumpUntil([&] { return m_server.Hits("/pagehide") == 1; }));
    // Reloaded: its unload handler runs as well.
    std::string page = m_server.Url("/unload.html");
    view->Navigate(page.c_str());
    ASSERT_TRUE(WaitForPage(*view, page));
    view->m_bLeftDown = view->m_bRightDown = true;
    view->Reload(0);
    EXPECT_TRUE(PumpUntil([&] { return m_server.Hits("/unloaded") == 1; }));
    // The two handlers' requests may reach the server in either order.
    EXPECT_TRUE(PumpUntil([&] { return m_server.Hits("/pagehide") == 2; }));
    EXPECT_TRUE(PumpUntil([&] { return !view->m_bLeftDown && !view->m_bRightDown; }));
}
} // namespace
