// The web page tabs of a plug-in window (run under xvfb-run): views opened
// in front or behind, their tab texts and titles, the commands of the tab
// menu on a page from 127.0.0.1, and views going with their tabs.
#include "feedreader/plugin/host_options.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/views/web_tabs.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/desktop/shell_open.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "web_test_util.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <wx/panel.h>

namespace
{
// The plug-in window: its tab messages go to the web page tabs' entry, and
// what it would hand the host (3023, commands) is kept.
class CTestPlugInWindow final : public CChildWindow
{
public:
    // The parts are looked up anew for each message, so one that comes while no tab handler is
    // installed is answered with 0. Message 3023 is kept here and never reaches the tabs.
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (uMsg == 3023)
        {
            // wParam points to the sender's text; the copy stays readable after the sender has
            // freed its buffer.
            m_hosted.push_back((const char*)wParam);
            return 0;
        }
        const CTidewellParts& parts = TidewellParts();
        return parts.tabMessage ? parts.tabMessage(uMsg, wParam, lParam) : 0;
    }
    std::vector<std::string> m_hosted;
};

// The mail client: keeps what it was given to attach.
class CMailRecorder final : public IShellOpener
{
public:
    BOOL FindProgramFor(const char*, CString&) override { return FALSE; }
    BOOL RunProgram(const char*, const char*) override { return FALSE; }
    BOOL OpenWithDesktop(const char*) override { return FALSE; }
    BOOL ComposeMail(const char* pszSubject, const char*, const char* pszAttachment,
                     const char*) override
    {
        // The attachment is read during the call, so the checks made later do not depend on the
        // file still being there.
        std::ifstream in(pszAttachment, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Subject and attachment are joined by a bar. A null subject counts as empty, so such an
        // entry begins with the bar.
        m_mails.push_back(std::string(pszSubject ? pszSubject : "") + "|" + text.str());
        return TRUE;
    }
    std::vector<std::string> m_mails;
};

// Each test gets a real window with a tab strip whose tab 0 is a plain panel, so the first web
// page tab has index 1. The window, the container, the parts and the flags are reached through
// globals, which is why SetUp and TearDown must mirror each other.
class WebTabsTest : public BarTest
{
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        m_frame->SetSize(700, 400);
        m_previousWindow = GetPlugInWindow();
        // A copy of the shared flags, since the tests change them in place; TearDown writes it
        // back.
        m_flags = WebFlags();
        ASSERT_NE(m_window.CreateChild(HandleFromWxWindow(m_frame), RECT{0, 0, 680, 380}), nullptr);
        SetPlugInWindow(m_window.GetHwnd());
        // The strip is a child of the plug-in window, so that window has to be created first.
        m_container.CreateTabStrip(m_window.GetWxWindow(), nullptr);
        SetPlugInTabContainer(&m_container);
        m_home = new wxPanel(m_window.GetWxWindow());
        m_container.AddTab(-1, "Home", HandleFromWxWindow(m_home), true, 4, 0);
        CTidewellParts parts;
        InstallTabContainerParts(parts);
        InstallWebTabParts(parts);
        m_parts.emplace(std::move(parts));
    }
    void TearDown() override
    {
        // Goes first, while the container and the parts it works with are still in place; the
        // strip and its parent window follow last.
        DestroyWebTabs();
        m_parts.reset();
        SetPlugInTabContainer(nullptr);
        m_container.DestroyTabStrip();
        m_window.DestroyChild();
        SetPlugInWindow(m_previousWindow);
        WebFlags() = m_flags;
        BarTest::TearDown();
    }
    // The text is passed as a bare pointer, valid only for the length of the call. The tests
    // expect 1 as the answer when a tab was opened.
    LRESULT Send(UINT uMsg, const std::string& text, LPARAM lParam)
    {
        return SendMessage(m_window.GetHwnd(), uMsg, (WPARAM)text.c_str(), lParam);
    }

    CTestPlugInWindow m_window;
    CTabContainer m_container;
    wxPanel* m_home = nullptr;
    // Optional, so that TearDown can take the parts out before the container is destroyed, not
    // only when the fixture ends.
    std::optional<CScopedTidewellParts> m_parts;
    HWND m_previousWindow = nullptr;
    CWebFlags m_flags;
    // The title mixes quotes with an encoded ampersand, so the checks can tell decoded text from
    // text escaped again for a mail.
    CPageServer m_server{{{"/a.html", "<html><head><title>A \"&amp;\" B</title></head>"
                                      "<body>A</body></html>"}}};
};

// The rows build on each other: every row adds a tab, and a tab opened behind leaves the current
// one of the row before. For 3024 the option decides (off stays at 0, on goes to 3); for 3039 the
// activation value does: 1 comes to the front, while 5 stays behind although the option is on.
TEST_F(WebTabsTest, AboutBlankMakesATabWithoutNavigatingInFrontOrBehindAsAsked)
{
    WebFlags().bActiveNewWindow = false;
    struct Case
    {
        UINT msg;
        const char* address;
        LPARAM activation;
        bool activeOption;
        int current; // after the call
        // Without auto resize a text of 9 characters fits: "NewsPaper" stays whole, the 11 of
        // "about:blank" become 7 and two dots.
        const char* text;
    } cases[] = {
        {3024, "about:blank", 0, false, 0, "about:b.."},
        {3039, "about:blank", 1, false, 2, "about:b.."},
        {3024, "ABOUT:BLANK", 0, true, 3, "ABOUT:B.."},
        {3039, "about:blank", 5, true, 3, "about:b.."},
        {3039, "", 1, false, 5, "NewsPaper"},
    };
    // The home tab is already there.
    int count = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.msg) + " " + c.address);
        WebFlags().bActiveNewWindow = c.activeOption;
        EXPECT_EQ(Send(c.msg, c.address, c.activation), 1);
        ++count;
        ASSERT_EQ(m_container.GetTabCount(), count);
        EXPECT_EQ(m_container.GetCurrentTab(), c.current);
        EXPECT_STREQ(m_container.GetTabText(count - 1).GetString(), c.text);
        CNewsPaper* view = WebTabView(count - 1);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->HasBrowser());
        // The condition never holds, so this runs the event loop for the full 100 ms and gives an
        // unwanted load time to start.
        PumpUntil([] { return false; }, 100);
        // Nothing was loaded.
        EXPECT_STREQ(view->GetLocationURL().GetString(), "");
    }
    EXPECT_EQ(WebTabView(0), nullptr);
    // A view goes with its tab; the home tab stays.
    const CTidewellParts& parts = TidewellParts();
    parts.removeTab(1);
    EXPECT_EQ(m_container.GetTabCount(), count - 1);
    // TearDown calls this again, so it must also work when no web page tab is left.
    DestroyWebTabs();
    EXPECT_EQ(m_container.GetTabCount(), 1);
    EXPECT_EQ(WebTabView(1), nullptr);
}

TEST_F(WebTabsTest, TabTextsAreShortenedWithAndWithoutAutoResize)
{
    // 77 characters in all. Auto resize keeps 49 of an address and 149 of a title before the dots;
    // without it both are cut to 7.
    const std::string address = "http://127.0.0.1/" + std::string(60, 'p');
    const std::string title(200, 't');
    struct Case
    {
        bool autoResize;
        bool retitle;
        std::string expected;
    } cases[] = {
        {false, false, "http://.."},
        {true, false, address.substr(0, 49) + ".."},
        {false, true, "ttttttt.."},
        {true, true, title.substr(0, 149) + ".."},
    };
    for (const Case& c : cases)
    {
        // Set before the tab is opened, because the address is shortened as the tab gets its text.
        m_container.SetAutoResize(c.autoResize);
        ASSERT_EQ(Send(3039, address, 2), 1);
        int tab = m_container.GetTabCount() - 1;
        if (c.retitle)
        {
            CNewsPaper* view = WebTabView(tab);
            ASSERT_NE(view, nullptr);
            // The tab is picked by the view's window handle in lParam, not by its index.
            Send(3025, title, (LPARAM)view->GetHwnd());
        }
        EXPECT_EQ(std::string(m_container.GetTabText(tab).GetString()), c.expected);
    }
    // A title for a window no tab shows changes nothing.
    Send(3025, "stray", (LPARAM)m_window.GetHwnd());
}

TEST_F(WebTabsTest, TheTabMenusCommandsActOnThePageOfTheContextTab)
{
    const std::string url = m_server.Url("/a.html");
    ASSERT_EQ(Send(3039, url, 1), 1);
    CNewsPaper* view = WebTabView(1);
    ASSERT_NE(view, nullptr);
    // The title and the page's source used below exist only once the page has loaded.
    ASSERT_TRUE(WaitForPage(*view, url));
    const CTidewellParts& parts = TidewellParts();
    EXPECT_STREQ(parts.tabPageText(1, 0).GetString(), "A \"&\" B");
    EXPECT_STREQ(parts.tabPageText(1, 1).GetString(), url.c_str());
    EXPECT_STREQ(parts.tabPageText(0, 0).GetString(), "");
    EXPECT_TRUE(parts.tabShowsAddress(url.c_str()));
    EXPECT_FALSE(parts.tabShowsAddress("http://127.0.0.1/other"));

    // Open in Web Browser hands the address to the host.
    parts.webPageCommand(32773, 1);
    EXPECT_EQ(m_window.m_hosted, std::vector<std::string>{url});
    // The mails: this link, all links (from any tab), this page.
    CMailRecorder mail;
    IShellOpener* previous = SetShellOpener(&mail);
    parts.webPageCommand(32879, 1);
    parts.webPageCommand(32880, 0);
    parts.webPageCommand(32878, 1);
    // Put back before the first assertion that can leave the test, as the recorder is a local
    // object.
    SetShellOpener(previous);
    ASSERT_EQ(mail.m_mails.size(), 3u);
    // The decoded title A "&" B is escaped again for the link's HTML.
    const std::string link = "<a href=\"" + url + "\">A &quot;&amp;&quot; B</a>";
    EXPECT_EQ(mail.m_mails[0], "A \"&\" B|<html><body>" + link + "</body></html>");
    // The list has no subject and ends each link with two breaks; the home tab adds nothing to it.
    EXPECT_EQ(mail.m_mails[1], "|<html><body>" + link + "<br><br></body></html>");
    // Searching backwards from position 0 makes this a test of the beginning only.
    EXPECT_EQ(mail.m_mails[2].rfind("A \"&\" B|<BASE HREF=\"" + m_server.Url("/") + "\">\r\n", 0),
              0u)
        << mail.m_mails[2];
    EXPECT_NE(mail.m_mails[2].find("<body>A</body>"), std::string::npos);

    // A click in the page (3047) brings its tab forward.
    m_container.ActivateTab(0);
    SendMessage(m_window.GetHwnd(), 3047, (WPARAM)view->GetHwnd(), 0);
    EXPECT_EQ(m_container.GetCurrentTab(), 1);
}
TEST_F(WebTabsTest, APagesNewWindowIsTheNewTabsBrowserAndGetsThePagesRequestWithItsForm)
{
    CLoopbackServer server;
    // The form's blank target makes its submission open a new window with a POST request.
    server.Server().Get("/opener.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><body><form method=\"post\" action=\"/posted\" "
                                            "target=\"_blank\"><input name=\"q\" "
                                            "value=\"harbour lights\"></form></body></html>",
                                            "text/html");
                        });
    // Each page shows how it was asked for.
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<html><body>" + req.method + " " + req.body + "</body></html>",
                        "text/html");
    };
    server.Server().Get("/popup.html", echo);
    server.Server().Post("/posted", echo);
    server.Start();
    WebFlags().bEnablePopupKiller = false;
    WebFlags().bActiveNewWindow = false;
    const std::string opener = server.Url("/opener.html");
    ASSERT_EQ(Send(3039, opener, 1), 1);
    CNewsPaper* view = WebTabView(1);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitForPage(*view, opener));

    struct Case
    {
        const char* script;
        const char* path;
        const char* shown;
    } cases[] = {
        {"window.w = window.open('/popup.html'); 'sent'", "/popup.html", "GET "},
        {"document.forms[0].submit(); 'sent'", "/posted", "POST q=harbour+lights"},
    };
    // Home and the opener. The count is also the index the next new tab will get.
    int tabs = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RunScript(*view, c.script), "sent");
        ASSERT_TRUE(PumpUntil([&] { return m_container.GetTabCount() == tabs + 1; }, 10000));
        CNewsPaper* opened = WebTabView(tabs++);
        ASSERT_NE(opened, nullptr);
        // The tab shows the page the request asked for, fetched once, as
        // the page sent it.
        const std::string target = server.Url(c.path);
        ASSERT_TRUE(WaitForPage(*opened, target));
        // A tab that fetched the address a second time by itself would make this 2.
        int hits = 0;
        for (const httplib::Request& r : server.Requests())
            hits += r.path == c.path;
        EXPECT_EQ(hits, 1);
        EXPECT_EQ(RunScript(*opened, "document.body.textContent"), c.shown);
    }
    // The page holds the new tab as its window.
    EXPECT_EQ(RunScript(*view, "window.w && !window.w.closed ? window.w.location.href : 'none'"),
              server.Url("/popup.html"));
    // The opener stays in front and loads nothing else.
    EXPECT_EQ(m_container.GetCurrentTab(), 1);
    EXPECT_EQ(std::string(view->GetLocationURL()), opener);
}
} // namespace
