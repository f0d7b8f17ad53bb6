// Items whose links are not web pages, selected in the home tab's headline
// list with Auto Navigate on after a web page was shown in the reading pane
// (run under xvfb-run): nothing of their link runs or loads, and the
// plug-in's status says why. A server on 127.0.0.1 serves the page and
// counts the calls of a beacon that only the links' script would call.
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/home_tab.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include <atomic>
#include <string>
#include <vector>

namespace
{
// The plug-in window's side: the status texts it is sent.
class StatusWindow : public CMessageWindow
{
public:
    // Keeps a copy of each status text as a std::string, so the test can read it after the
    // sender's buffer is gone. A message without a text is skipped, and every message is answered
    // with 0.
    LRESULT WindowProc(UINT uMsg, WPARAM, LPARAM lParam) override
    {
        if (uMsg == WM_PLUGIN_STATUS_TEXT && lParam) statuses.push_back((const char*)lParam);
        return 0;
    }
    std::vector<std::string> statuses;
};

// Each test gets a feed database, a local server, a plug-in window that records statuses, and a
// frame. The test makes the tab itself, after it has stored its items.
class ItemLinksTest : public storetest::FeedDbTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(CThreadManagerEx::MakeInstance()->CreateHiddenWindow());
    }
    static void TearDownTestSuite() { CThreadManagerEx::MakeInstance()->Shutdown(); }

    void SetUp() override
    {
        FeedDbTest::SetUp();
        // Channel 2 gets a loopback address, so that nothing here asks its real site for anything.
        ASSERT_TRUE(m_db->Exec("UPDATE tblChannelsV11 SET Url='http://127.0.0.1:9/feed.xml' "
                               "WHERE ChannelID=2"));
        m_server.Server().Get("/beacon",
                              [this](const httplib::Request&, httplib::Response& res)
                              {
                                  // Runs on a thread of the server, while the test reads the count
                                  // on its own; hence the atomic.
                                  ++m_beacons;
                                  res.set_content("", "text/plain");
                              });
        m_server.Server().Get("/page",
                              [](const httplib::Request&, httplib::Response& res)
                              {
                                  res.set_content("<html><head><title>shown</title></head>"
                                                  "<body>a web page</body></html>",
                                                  "text/html");
                              });
        m_server.Start();
        m_options = std::make_unique<CNewsOptions>();
        m_options->Load();
        // With this option off, selecting an item would not open its link, and the checks for
        // "nothing loaded" would pass without testing anything.
        ASSERT_TRUE(m_options->m_bAutoNavigate);
        ASSERT_TRUE(m_plugin.Create());
        SetPlugInWindow(m_plugin);
        m_frame = new wxFrame(nullptr, wxID_ANY, "links", wxDefaultPosition, wxSize(900, 600));
        m_frame->Show();
    }
    // The tab goes before the frame that holds its window. Destroy() only queues the frame's
    // deletion, so events are pumped once more to carry it out. The server's handlers use this
    // fixture, so it is stopped here, before the members go.
    void TearDown() override
    {
        PumpFor(50);
        CThreadManagerEx::MakeInstance()->RemoveTasks("HTTD");
        m_tab.reset();
        m_frame->Destroy();
        PumpFor(20);
        SetPlugInWindow(nullptr);
        m_options.reset();
        m_server.Stop();
        FeedDbTest::TearDown();
    }

    long AddLinked(const char* title, const std::string& link)
    {
        long id = AddItem(2, title);
        // The script links contain single quotes, which would end an SQL literal early, so the
        // link goes through SqlQuote. EXPECT is used because ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(m_db->ExecFormat("UPDATE tblItemsV11 SET Summary='A few words.',Link=%s "
                                     "WHERE ItemID=%ld",
                                     SqlQuote(link.c_str()), id));
        return id;
    }

    // Selects the item's row in the home tab's headline list, as a click does.
    bool Select(long id)
    {
        // Looks only at the children of the root rows and skips those without a headline. False
        // means the item is not listed (yet), so a caller can repeat the call while the list
        // fills.
        CHeadlinePaneEx& pane = m_tab->GetHeadlinePane();
        for (const ListTree::ItemPtr& root : pane.m_roots)
            for (const ListTree::ItemPtr& row : root->children)
                if (HeadlineItemEx* item = CHeadlinePaneEx::HeadlineOf(row);
                    item && item->m_nItemId == id)
                {
                    pane.SetFocusItem(row, true);
                    return true;
                }
        return false;
    }

    std::unique_ptr<CNewsOptions> m_options;
    StatusWindow m_plugin;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CHomeTab> m_tab;
    CLoopbackServer m_server;
    std::atomic<int> m_beacons{0};
};

TEST_F(ItemLinksTest, ALinkThatIsNoWebPageRunsNothingInTheShownPageAndTheStatusSaysWhy)
{
    const std::string page = m_server.Url("/page");
    const std::string beacon = "fetch('" + m_server.Url("/beacon") + "')";
    const long web = AddLinked("web", page);
    // The file link begins with the test's folder but climbs out of it: with /tmp/a as the folder
    // it names /tmp/elsewhere.htm.
    const struct
    {
        const char* title;
        std::string link;
    } refused[] = {
        {"script", "javascript:" + beacon},
        {"data", "data:text/html,<script>" + beacon + "</script>"},
        {"file", "file://" + m_folder + "/../elsewhere.htm"},
    };
    std::vector<long> ids;
    for (const auto& r : refused)
        ids.push_back(AddLinked(r.title, r.link));

    m_tab = std::make_unique<CHomeTab>();
    ASSERT_NE(m_tab->CreateTab(HandleFromWxWindow(m_frame), RECT{}), nullptr);
    CHeadlinePaneEx& pane = m_tab->GetHeadlinePane();
    // Makes the pane take itself as online, whatever the network of the machine.
    pane.m_isConnected = [] { return true; };
    pane.ShowChannel(2, false, 0);
    ASSERT_TRUE(PumpUntil([&] { return Select(web); }));
    CNewsPaper* view = m_tab->GetReadingPane().GetView();
    ASSERT_NE(view, nullptr);
    // Waits until the page has loaded completely, so that a late step of this load is not taken
    // for the effect of a link selected below.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return !view->IsBusy() && std::string(view->GetLocationURL()) == page &&
                   view->m_nPageProgress == 1000 && view->m_bPageRead;
        },
        30000))
        << view->GetLocationURL().GetString();
    // The page is there: a script of its own reaches the beacon.
    ASSERT_TRUE(view->GetBrowser()->RunScript(beacon.c_str()));
    ASSERT_TRUE(PumpUntil([&] { return m_beacons > 0; }, 5000));
    m_beacons = 0;

    for (size_t n = 0; n < ids.size(); ++n)
    {
        m_plugin.statuses.clear();
        ASSERT_TRUE(Select(ids[n])) << refused[n].title;
        // The result is ignored on purpose: a passing run waits the full 1500 ms, giving a script
        // time to call, and a call ends the wait early.
        PumpUntil([&] { return m_beacons > 0; }, 1500);
        EXPECT_EQ(m_beacons, 0) << refused[n].title;
        EXPECT_EQ(std::string(view->GetLocationURL()), page) << refused[n].title;
        // Exactly one status per selection; ASSERT, because the next lines read element 0.
        ASSERT_EQ(m_plugin.statuses.size(), 1u) << refused[n].title;
        EXPECT_NE(m_plugin.statuses[0].find("Not opened"), std::string::npos);
        // The first 20 characters are enough to recognise the link, for the script one
        // "javascript:fetch('ht", and leave room for a status that shortens long links.
        EXPECT_NE(m_plugin.statuses[0].find(refused[n].link.substr(0, 20)), std::string::npos)
            << m_plugin.statuses[0];
    }
}
} // namespace
