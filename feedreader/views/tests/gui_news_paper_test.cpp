// The web view over a real browser (run under xvfb-run) with pages from a
// server on 127.0.0.1: script policy by mode, files kept from pages, the
// reports to the plug-in window, the history menu and the new-tab rule.
#include "feedreader/plugin/host_options.h"
#include "feedreader/store/data_folder.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "web_test_util.h"

#include <filesystem>
#include <fstream>
#include <gtk/gtk.h>
#include <wx/menu.h>

namespace
{
// The script replaces the paragraph while the page loads, so the body text alone tells whether
// page scripts ran: "rewritten" if they did, "unchanged" if not.
const char* kRewritingPage = "<html><head><title>Rewrite</title></head><body><p>unchanged</p>"
                             "<script>document.body.innerHTML = '<p>rewritten</p>';</script>"
                             "</body></html>";

// The title goes in as it stands, without escaping, and serves as the body text too, so it must be
// plain text without markup.
std::string TitledPage(const char* title)
{
    return std::string("<html><head><title>") + title + "</title></head><body>" + title +
           "</body></html>";
}

// Each test gets its own recording plug-in window and page server. The views are locals of the
// test bodies, so they are gone before the inherited TearDown runs and before these members are
// destroyed.
class NewsPaperTest : public BarTest
{
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        m_frame->SetSize(600, 400);
    }
    // A view filling the frame.
    std::unique_ptr<CNewsPaper> MakeView(bool bReadingPane)
    {
        auto view = std::make_unique<CNewsPaper>();
        // Set before CreateView, so that the mode is already in place when the browser is made.
        view->m_bReadingPaneMode = bReadingPane;
        // EXPECT and not ASSERT, since a fatal assertion needs a void function; after a failure
        // the view is still returned and the test goes on.
        EXPECT_NE(view->CreateView(HandleFromWxWindow(m_frame), RECT{0, 0, 580, 360}), nullptr);
        EXPECT_TRUE(view->HasBrowser());
        return view;
    }

    CScopedPlugInWindow m_plugin;
    // The feed page's link names /rss.xml, which has no entry here: the test using it checks only
    // the address found, not the feed.
    CPageServer m_server{{{"/rewrite.html", kRewritingPage},
                          {"/a.html", TitledPage("A")},
                          {"/b.html", TitledPage("B")},
                          {"/c.html", TitledPage("C")},
                          {"/feed.html", "<html><head><link rel=\"alternate\" "
                                         "type=\"application/rss+xml\" href=\"/rss.xml\">"
                                         "</head><body>news</body></html>"}}};
};

TEST_F(NewsPaperTest, PagesTakeDroppedAddressesAndTextsForThePlugInOnly)
{
    for (bool bReadingPane : {true, false})
    {
        auto view = MakeView(bReadingPane);
        GtkWidget* web = GTK_WIDGET(view->GetBrowser()->GetNativeBackend());
        GtkTargetList* targets = gtk_drag_dest_get_target_list(web);
        // The list belongs to the widget and is not released here; null would mean that the widget
        // takes no drops.
        ASSERT_NE(targets, nullptr);
        guint info = 0;
        EXPECT_TRUE(gtk_target_list_find(targets, gdk_atom_intern("text/uri-list", FALSE), &info));
        EXPECT_TRUE(gtk_target_list_find(targets, gdk_atom_intern("UTF8_STRING", FALSE), &info));
        // Nothing else the browser would take itself (HTML, pictures).
        EXPECT_FALSE(gtk_target_list_find(targets, gdk_atom_intern("text/html", FALSE), &info));
    }
}

TEST_F(NewsPaperTest, TheReadingPaneRunsNoPageScriptAndATabViewDoes)
{
    std::string url = m_server.Url("/rewrite.html");
    auto pane = MakeView(true);
    pane->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*pane, url));
    // RunScript gets its answer in the reading pane as well, so the policy stops the scripts in
    // the page's markup but not those the host runs.
    EXPECT_EQ(RunScript(*pane, "document.body.innerText.trim()"), "unchanged");

    auto tab = MakeView(false);
    tab->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*tab, url));
    EXPECT_EQ(RunScript(*tab, "document.body.innerText.trim()"), "rewritten");
}

TEST_F(NewsPaperTest, AFilePageReadsNoOtherFileAndPagesReachFilesOnlyThroughTheOwner)
{
    std::string secret = (m_dir / "secret.txt").string();
    // The unnamed stream is closed at the end of the statement, so the file is complete before a
    // page can ask for it. It lies beside local.html, where the page's relative "secret.txt"
    // points.
    std::ofstream(secret) << "secret";
    std::string local = (m_dir / "local.html").string();
    std::ofstream(local) << "<html><body><script>"
                            "fetch('secret.txt').then(r => r.text())"
                            ".then(t => document.title = 'read ' + t)"
                            ".catch(() => document.title = 'refused');"
                            "</script></body></html>";
    auto tab = MakeView(false);
    std::string localUrl = "file://" + local;
    tab->Navigate(localUrl.c_str());
    ASSERT_TRUE(WaitForPage(*tab, localUrl));
    // The fetch ends some time after the page has loaded. The title is empty until then and
    // becomes "read secret" or "refused", so waiting for any title avoids comparing too early.
    ASSERT_TRUE(PumpUntil([&] { return RunScript(*tab, "document.title") != ""; }));
    EXPECT_EQ(RunScript(*tab, "document.title"), "refused");

    // A page's link to a file goes nowhere.
    std::string url = m_server.Url("/a.html");
    tab->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*tab, url));
    // The closing 'sent' gives the script a plain text as its result, whatever becomes of the
    // navigation it starts.
    RunScript(*tab, ("location.href = 'file://" + secret + "'; 'sent'").c_str());
    // The condition is never true, so events are handled for the full 500 ms. A link that goes
    // nowhere gives no event to wait for, and checking at once would pass before the navigation
    // was even tried.
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(std::string(tab->GetLocationURL()), url);
}

// The owner's own page in a folder whose name has a blank (the data folder
// "Halvore Vorazavu", where the newspaper page is written) loads.
TEST_F(NewsPaperTest, TheOwnersFilePageInAFolderWithABlankLoads)
{
    std::filesystem::create_directories(m_dir / "Halvore Vorazavu");
    const std::string page = (m_dir / "Halvore Vorazavu" / "newspaper.htm").string();
    std::ofstream(page) << "<html><body>newspaper</body></html>";
    auto tab = MakeView(false);
    const std::string address = FileAddress(page.c_str()).GetString();
    tab->Navigate(address.c_str());
    ASSERT_TRUE(WaitForPage(*tab, address)) << tab->GetLocationURL().GetString();
    EXPECT_EQ(RunScript(*tab, "document.body.innerText.trim()"), "newspaper");
}

TEST_F(NewsPaperTest, OnlyAnActiveViewReportsAndTheReadingPaneSendsOnlyEmptyAddresses)
{
    std::string url = m_server.Url("/feed.html");
    auto quiet = MakeView(false);
    quiet->Navigate(url.c_str());
    ASSERT_TRUE(WaitForPage(*quiet, url));
    // SetActive was not called on this view, and its whole page load must leave no message of any
    // kind at the plug-in window.
    EXPECT_TRUE(m_plugin.m_window.m_calls.empty());
    // The page state is kept all the same: it offers a feed.
    EXPECT_EQ(quiet->m_nPageState, 2);
    // The page gives only "/rss.xml"; what is kept is the full address, resolved against the
    // page's own.
    EXPECT_EQ(std::string(quiet->m_discovery.m_strFeedUrl), m_server.Url("/rss.xml"));
    quiet.reset();

    auto tab = MakeView(false);
    tab->SetActive(true);
    std::string a = m_server.Url("/a.html");
    tab->Navigate(a.c_str());
    ASSERT_TRUE(WaitForPage(*tab, a));
    // The title can arrive after the page counts as loaded, so it is waited for. The last report
    // is then compared, as earlier ones may have been sent during the load.
    ASSERT_TRUE(PumpUntil([&] { return !m_plugin.Calls(WM_NEWS_TAB_TITLE).empty(); }));
    auto titles = m_plugin.Calls(WM_NEWS_TAB_TITLE);
    EXPECT_EQ(titles.back().text, "A");
    // The report carries the window of its view, which lets the receiver tell the tabs apart.
    EXPECT_EQ((HWND)titles.back().lParam, tab->GetHwnd());
    auto addresses = m_plugin.Calls(WM_NEWS_ADDRESS_TEXT);
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.back().text, a);
    EXPECT_EQ(tab->m_nPageState, 0);
    // The tab goes before the list is cleared, so whatever is recorded from here on comes from the
    // reading pane.
    tab.reset();
    m_plugin.m_window.m_calls.clear();

    auto pane = MakeView(true);
    pane->SetActive(true);
    EXPECT_FALSE(pane->HasFocus());
    pane->Navigate(a.c_str());
    ASSERT_TRUE(WaitForPage(*pane, a));
    auto paneAddresses = m_plugin.Calls(WM_NEWS_ADDRESS_TEXT);
    // Without this check the loop below would also pass if no address had been sent at all.
    ASSERT_FALSE(paneAddresses.empty());
    for (const auto& call : paneAddresses)
        EXPECT_EQ(call.text, "");
    EXPECT_FALSE(pane->HasFocus());
}

TEST_F(NewsPaperTest, TheHistoryMenuListsThePagesBehindNearestFirst)
{
    auto tab = MakeView(false);
    wxMenu empty;
    EXPECT_FALSE(tab->FillHistoryMenu(&empty, ID_NEWS_BACK));
    EXPECT_FALSE(tab->FillHistoryMenu(nullptr, ID_NEWS_BACK));
    tab->SetActive(true);
    for (const char* page : {"/a.html", "/b.html", "/c.html"})
    {
        std::string url = m_server.Url(page);
        tab->Navigate(url.c_str());
        // Each page is waited for before the next is asked for, so that all three get their own
        // history entry.
        ASSERT_TRUE(WaitForPage(*tab, url));
    }
    wxMenu back;
    ASSERT_TRUE(tab->FillHistoryMenu(&back, ID_NEWS_BACK));
    ASSERT_EQ(back.GetMenuItemCount(), 2u);
    EXPECT_EQ(back.FindItemByPosition(0)->GetItemLabelText(), "B");
    // The id is the number of steps from the current page: from C, B is 1 and A is 2. The page
    // shown is not listed, so three visits give two items.
    EXPECT_EQ(back.FindItemByPosition(0)->GetId(), 1);
    EXPECT_EQ(back.FindItemByPosition(1)->GetItemLabelText(), "A");
    EXPECT_EQ(back.FindItemByPosition(1)->GetId(), 2);
    wxMenu ahead;
    EXPECT_FALSE(tab->FillHistoryMenu(&ahead, ID_NEWS_FORWARD));

    // Two back at once lands on A, which then has two pages ahead.
    EXPECT_TRUE(tab->m_bCanGoBack);
    tab->GoBack(2);
    std::string a = m_server.Url("/a.html");
    ASSERT_TRUE(WaitForPage(*tab, a));
    wxMenu forward;
    ASSERT_TRUE(tab->FillHistoryMenu(&forward, ID_NEWS_FORWARD));
    EXPECT_EQ(forward.FindItemByPosition(0)->GetItemLabelText(), "B");
    EXPECT_EQ(forward.FindItemByPosition(1)->GetItemLabelText(), "C");
}

TEST_F(NewsPaperTest, AQuickClickOnALinkAsksThePlugInForANewTab)
{
    CWebFlags saved = WebFlags();
    WebFlags().bAlwaysNewWindow = true;
    auto tab = MakeView(false);
    std::string a = m_server.Url("/a.html");
    tab->Navigate(a.c_str());
    ASSERT_TRUE(WaitForPage(*tab, a));
    // The press is reported to the view directly and the navigation request built by hand, so the
    // test depends on neither the page's layout nor the timing of real events.
    tab->OnLeftButtonDown();
    CNavigationRequest click;
    click.strTarget = m_server.Url("/b.html");
    click.bLeftDown = true;
    EXPECT_EQ(tab->OnBeforeNavigate(click), ENavigation::OpenInNewTab);
    auto tabs = m_plugin.Calls(WM_NEWS_OPEN_NEW_TAB);
    ASSERT_EQ(tabs.size(), 1u);
    EXPECT_EQ(tabs[0].text, m_server.Url("/b.html"));
    // The click is used up: the page's next navigation stays.
    EXPECT_EQ(tab->OnBeforeNavigate(click), ENavigation::Proceed);
    WebFlags() = saved;
}
TEST_F(NewsPaperTest, APopupThePageOpensByItselfIsBlockedWithoutWindowOrRequest)
{
    CWebFlags saved = WebFlags();
    // This server keeps the requests it received, which lets the test tell a pop-up that was never
    // fetched from one fetched and then dropped.
    CLoopbackServer server;
    server.Server().Get("/popup.html", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content("<html><body>popup</body></html>", "text/html"); });
    server.Server().Get("/opener.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            // The page calls window.open while it loads, with no click before it,
                            // so the view sees a pop-up nobody asked for.
                            res.set_content("<html><body>opener<script>window.open('/popup.html', "
                                            "'_blank');</script></body></html>",
                                            "text/html");
                        });
    server.Start();
    const std::string opener = server.Url("/opener.html");
    const std::string popup = server.Url("/popup.html");
    auto requestsOf = [&](const std::string& path)
    {
        int n = 0;
        for (const httplib::Request& r : server.Requests())
            if (r.path == path) ++n;
        return n;
    };
    // The test's frame is already a top-level window, so the count is compared with this one and
    // not with zero.
    const size_t windowsBefore = wxTopLevelWindows.size();
    // Blocked: no window, no tab, nothing fetched.
    WebFlags().bEnablePopupKiller = true;
    auto tab = MakeView(false);
    tab->Navigate(opener.c_str());
    ASSERT_TRUE(WaitForPage(*tab, opener));
    PumpUntil([] { return false; }, 500);
    EXPECT_TRUE(m_plugin.Calls(WM_NEWS_OPEN_NEW_TAB).empty());
    EXPECT_EQ(requestsOf("/popup.html"), 0);
    EXPECT_EQ(wxTopLevelWindows.size(), windowsBefore);
    // With the blocker off the same page asks for a tab (the page does try).
    WebFlags().bEnablePopupKiller = false;
    auto second = MakeView(false);
    second->Navigate(opener.c_str());
    ASSERT_TRUE(WaitForPage(*second, opener));
    ASSERT_TRUE(PumpUntil([&] { return !m_plugin.Calls(WM_NEWS_OPEN_NEW_TAB).empty(); }, 5000));
    // The first view left no such message, as checked above, so the first entry belongs to the
    // second view.
    EXPECT_EQ(m_plugin.Calls(WM_NEWS_OPEN_NEW_TAB)[0].text, popup);
    // Even when allowed, the view only hands the address to the plug-in window and does not fetch
    // the page itself.
    EXPECT_EQ(requestsOf("/popup.html"), 0);
    WebFlags() = saved;
}
} // namespace
