// The New Channel wizard (run under xvfb-run): its buttons, the target group
// page, the finish page's duplication choice with the store step after it,
// the wait of a source page that runs out or is cancelled, and the
// resynchronisation of an online-service group whose list does not come in
// time.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/views/sheets/new_channel_wizard.h"
#include "feedreader/views/sheets/sheet_openers.h"
#include "platform/net/tests/loopback_server.h"
#include "sheet_test_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <wx/statbmp.h>
#include <wx/timer.h>

namespace
{
using sheettest::SheetTest;

// The title matters to the first test: it stores the channel under another title, so the stored
// title and the fetched one can be told apart.
const char* const kFeed =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Tide Tables</title>"
    "<link>http://127.0.0.1/</link><description>Times of the tides</description>"
    "<item><title>Spring tide</title><link>http://127.0.0.1/spring</link></item>"
    "</channel></rss>";

// A source page of a template the wizard does not hold, using the wait as
// the address page does: Next fetches its address.
constexpr int kTestSourceTemplate = 990;

class CTestSourcePage : public CPageFeedSource
{
public:
    CTestSourcePage() : CPageFeedSource(kTestSourceTemplate) {}
    std::string m_address;
    // The default is shorter than the 4 seconds /slow.xml can hold a request, so a fetch of that
    // address runs out. The Cancel test raises it to 20000 so that its wait cannot end that way.
    int m_nTimeoutMs = 1000;
    // The highest bar position seen while waiting. It is kept here because the bar is hidden again
    // once the wait has failed, when the test makes its checks.
    int m_nMaxPosition = 0;
    int OnSetActive() override { return ShowReady(); }
    int OnWizardNext() override
    {
        // The same limit goes to the wait and to the download inside it, so both give up at about
        // the same time. IDD_FEED_GROUP is the page to go to when the function returns true.
        return RunFetch(
            m_nTimeoutMs,
            [this]
            {
                // The download goes into a local feed and is copied to the wizard only on success.
                // After a failed wait the wizard's own feed is therefore still unparsed, which the
                // time-out test checks.
                CNewsFeed feed;
                if (!FetchFeedWithTimeout(feed, m_address.c_str(), m_nTimeoutMs)) return false;
                m_pSheet->m_feed = feed;
                m_pSheet->m_nSource = CSheetNewChannel::SourceFeed;
                return true;
            },
            IDD_FEED_GROUP);
    }
    void OnTimer(int nId) override
    {
        // The base handler runs first, so the position read below includes whatever this tick did
        // to the bar.
        CPageFeedSource::OnTimer(nId);
        m_nMaxPosition = std::max(m_nMaxPosition, Progress().GetPosition());
    }

protected:
    void CreateControls() override
    {
        CreateFetchControls(7, 160, 300, "The newsfeed could not be found.");
    }
};

class CTestWizard : public CSheetNewChannel
{
public:
    CTestWizard() : CSheetNewChannel("New Channel", 0, nullptr)
    {
        // The page is a member of the wizard, so the two live equally long and the pointer set
        // here stays valid. OnWizardNext writes its result through that pointer, so it must be set
        // before the wizard runs.
        AddPage(m_source);
        m_source.m_pSheet = this;
    }
    CTestSourcePage m_source;
};

// Serves the same feed at two addresses: /tides.xml answers at once, while /slow.xml holds the
// request until m_release is set or its own limit is reached.
class WizardTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        m_server.Server().Get("/tides.xml", [](const httplib::Request&, httplib::Response& res)
                              { res.set_content(kFeed, "application/rss+xml"); });
        m_server.Server().Get("/slow.xml",
                              [this](const httplib::Request&, httplib::Response& res)
                              {
                                  // Looks at the flag every 100 ms for at most 40 turns, which is
                                  // about 4 seconds. Time-outs of 1000 ms therefore run out first,
                                  // and setting the flag ends the request within about one turn.
                                  for (int i = 0; i < 40 && !m_release; ++i)
                                      std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                  res.set_content(kFeed, "application/rss+xml");
                              });
        m_server.Start();
    }
    void TearDown() override
    {
        // Set before Stop, so that a handler still in its loop answers soon instead of sleeping
        // through the rest of its 4 seconds.
        m_release = true;
        m_server.Stop();
        SheetTest::TearDown();
    }
    static unsigned Buttons(CPropertySheetImpl& sheet)
    {
        // Events are pumped for a moment first, so that button changes made by pending events are
        // in the value returned.
        PumpFor(50);
        return sheet.GetWizardButtons();
    }

    CLoopbackServer m_server;
    // Atomic because the test sets it while the server's handler reads it on another thread. The
    // handler reaches it through the fixture, so TearDown stops the server before the fixture goes
    // away.
    std::atomic<bool> m_release{false};
};

TEST_F(WizardTest, TheIntroOffersNextOnlyAndFinishWithoutDuplicationUpdatesTheSubscribedChannel)
{
    const std::string url = m_server.Url("/tides.xml");
    CNewsFeed first;
    ASSERT_TRUE(FetchFeedWithTimeout(first, url.c_str(), 10000));
    // Renamed before storing: the result of the first run must carry this title, which shows that
    // it comes from the stored channel and not from the new download.
    first.m_channel.m_strTitle = "Tides as first stored";
    // The channel is stored in group 1, while the first run below chooses the group "Sea". The
    // rows at the end still show it in group 1, so updating a subscribed channel does not move it.
    const long existing = StoreNewsFeed(first, 1, nullptr, false, false, 0);
    ASSERT_GT(existing, 0);
    const long group = AddGroup(1, "Sea");

    // One whole pass through the wizard. The script refers to the local wizard, which is valid
    // because DoModal runs the script before it returns; the result is stored only after the
    // dialog has closed.
    auto run = [&](bool duplicate, unsigned& introButtons, unsigned& finishButtons)
    {
        CSheetNewChannel wizard("New Channel", 0, nullptr);
        // Source and feed are filled in here as a source page would leave them, so the script can
        // jump from the intro straight to the group page.
        wizard.m_nSource = CSheetNewChannel::SourceFeed;
        // The second run starts on no group and leaves none selected.
        wizard.m_group.m_nInitialGroup = duplicate ? 0 : group;
        EXPECT_TRUE(FetchFeedWithTimeout(wizard.m_feed, url.c_str(), 10000));
        m_script = [&](CPropertySheetImpl& sheet)
        {
            introButtons = Buttons(sheet);
            // The intro page shows its picture beside the question.
            auto* picture = dynamic_cast<wxStaticBitmap*>(sheet.FindWindow(164));
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetBitmap().GetSize(), wxSize(48, 48));
            sheet.SetActivePage(sheet.FindTemplate(IDD_FEED_GROUP));
            // The tree starts on the group the wizard was given; with
            // nothing selected the channel goes to the root group.
            CChannelTreeCtrl* tree = wizard.m_group.m_tree.GetTree();
            ASSERT_NE(tree, nullptr);
            long shown = 0;
            bool isGroup = false;
            int typeEx = 0;
            if (duplicate)
            {
                tree->UnselectAll();
                EXPECT_FALSE(wizard.m_group.m_tree.GetSelectedInfo(shown, isGroup, typeEx))
                    << shown;
            }
            else
            {
                wizard.m_group.m_tree.GetSelectedInfo(shown, isGroup, typeEx);
                EXPECT_EQ(shown, group);
            }
            sheet.PressNext();
            // With nothing selected, Next has to settle on group 1 by itself; otherwise it takes
            // the group that the tree started on.
            EXPECT_EQ(wizard.m_group.m_nGroupId, duplicate ? 1 : group);
            EXPECT_EQ(sheet.GetActiveIndex(), sheet.FindTemplate(IDD_FEED_FINISH));
            finishButtons = Buttons(sheet);
            // Ticked, the store step adds a second channel for the same address; left alone, it
            // updates the one that exists.
            if (duplicate) dynamic_cast<wxCheckBox*>(sheet.FindWindow(449))->SetValue(true);
            sheet.PressFinish();
        };
        EXPECT_EQ(wizard.DoModal(nullptr), 1);
        return StoreNewChannelResult(wizard);
    };

    unsigned intro = 0, finish = 0;
    NewChannelResult updated = run(false, intro, finish);
    EXPECT_EQ(intro, (unsigned)PSWIZB_NEXT);
    EXPECT_EQ(finish, (unsigned)(PSWIZB_BACK | PSWIZB_FINISH));
    EXPECT_TRUE(updated.bOk && updated.bHeldFeed);
    EXPECT_EQ(updated.nWay, 1);
    EXPECT_EQ(updated.nNewId, existing);
    EXPECT_EQ(std::string(updated.strFeedTitle), "Tides as first stored");

    NewChannelResult added = run(true, intro, finish);
    EXPECT_GT(added.nNewId, existing);
    // Both rows have the same address and group. With ids 1 and 2, for example, the text would be
    // "1|1" and "2|1" on separate lines.
    EXPECT_EQ(Rows("SELECT ChannelID,GroupID FROM tblChannelsV11 WHERE Url='" + url +
                   "' ORDER BY ChannelID"),
              std::to_string(existing) + "|1\n" + std::to_string(added.nNewId) + "|1\n");
}

TEST_F(WizardTest, AWaitThatRunsOutShowsThePagesErrorAndGivesBackBackAndNext)
{
    CTestWizard wizard;
    wizard.m_source.m_address = m_server.Url("/slow.xml");
    wizard.SetStartPage(wizard.FindTemplate(kTestSourceTemplate));
    // Both start on values the checks below do not accept, so a reading that was never taken fails
    // the test instead of passing by chance.
    unsigned during = 99, after = 0;
    std::vector<bool> shown;
    int ticks = 0;
    wxTimer ticker;
    // The buttons as the page's wait shows them.
    ticker.Bind(wxEVT_TIMER,
                [&](wxTimerEvent&)
                {
                    // The tenth tick of 50 ms comes about 500 ms into the wait, halfway through
                    // the page's 1000 ms, well away from both ends.
                    if (++ticks == 10) during = wizard.GetWizardButtons();
                });
    m_script = [&](CPropertySheetImpl& sheet)
    {
        EXPECT_EQ(Buttons(sheet), (unsigned)(PSWIZB_BACK | PSWIZB_NEXT));
        // Started after the buttons were read and stopped as soon as PressNext returns, so the
        // ticks counted are those handled inside the wait.
        ticker.Start(50);
        const int page = sheet.GetActiveIndex();
        sheet.PressNext();
        ticker.Stop();
        EXPECT_EQ(sheet.GetActiveIndex(), page);
        after = Buttons(sheet);
        for (int id : {IDC_FETCH_ERROR, IDC_FETCH_CONNECTING, IDC_FETCH_PROGRESS})
            shown.push_back(sheet.FindWindow(id)->IsShown());
    };
    wizard.DoModal(nullptr);
    EXPECT_EQ(during, 0u);
    EXPECT_EQ(after, (unsigned)(PSWIZB_BACK | PSWIZB_NEXT));
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));
    // About 20 ticks fit into the wait of 1000 ms. Asking for more than 5 leaves room for a slow
    // machine and still shows that events were handled meanwhile.
    EXPECT_GT(ticks, 5);
    EXPECT_GT(wizard.m_source.m_nMaxPosition, 0);
    EXPECT_FALSE(wizard.m_feed.m_bParsed);
}

// Cancel stays usable while a source page waits: the wizard ends with 0 as
// soon as the wait is over, here a fetch that succeeds after the Cancel.
TEST_F(WizardTest, CancelDuringAWaitEndsTheWizardOnceTheWaitIsOver)
{
    CTestWizard wizard;
    wizard.m_source.m_address = m_server.Url("/slow.xml");
    wizard.m_source.m_nTimeoutMs = 20000;
    wizard.SetStartPage(wizard.FindTemplate(kTestSourceTemplate));
    wxTimer canceller;
    canceller.Bind(wxEVT_TIMER,
                   [&](wxTimerEvent&)
                   {
                       wxWindow* cancel = wizard.FindWindow(IDC_SHEET_CANCEL);
                       ASSERT_NE(cancel, nullptr);
                       EXPECT_TRUE(cancel->IsEnabled());
                       // An event sent by hand reaches the handler even if the button is disabled,
                       // so the enabled state is checked separately above.
                       wxCommandEvent press(wxEVT_BUTTON, IDC_SHEET_CANCEL);
                       press.SetEventObject(cancel);
                       cancel->GetEventHandler()->ProcessEvent(press);
                       // Released only after the press, so the fetch succeeds when Cancel has
                       // already been taken. The result must still be 0 and not a move to the
                       // group page.
                       m_release = true;
                   });
    m_script = [&](CPropertySheetImpl& sheet)
    {
        Buttons(sheet);
        // PressNext does not return until the wait is over, so the press has to come from a timer
        // started beforehand. It fires once, 300 ms into the wait.
        canceller.StartOnce(300);
        sheet.PressNext();
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(wizard.DoModal(nullptr), 0);
    // Well before the page's own time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10000));
}

// Regression: the service's list was loaded on the user-interface thread with
// no time-out, freezing the window as long as the server kept it waiting.
TEST_F(WizardTest, ResynchronisingFromASlowServiceKeepsTheWindowAliveAndEndsAtTheTimeOut)
{
    CServiceGroupSource source;
    source.m_strTitle = "Service";
    source.m_strUrl = m_server.Url("/slow.xml").c_str();
    source.m_strFeedUrl = "http://127.0.0.1/feed?id=[fid]";
    source.m_strFeedID = "id";
    const long service = m_db->AddServiceGroup(1, source, true);
    ASSERT_GT(service, 0);
    // A channel already in the service's group. A list that failed to load must not be taken for
    // an empty one, which would mark this channel as gone.
    const long channel = AddChannel(service, "Listed");

    int ticks = 0;
    wxTimer ticker;
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    ticker.Start(50);
    NewChannelRequest request;
    request.nPage = 6;
    request.nGroupId = service;
    request.nServiceId = service;
    const auto start = std::chrono::steady_clock::now();
    // The second argument is the time-out in milliseconds. The server would answer after about 4
    // seconds, so the limit of 3500 ms below tells an end by time-out from an end by the late
    // answer.
    NewChannelResult result = RunNewChannelWizard(request, 1000);
    const auto waited = std::chrono::steady_clock::now() - start;
    ticker.Stop();
    m_release = true;

    EXPECT_FALSE(result.bOk);
    EXPECT_EQ(result.pServiceList, nullptr);
    EXPECT_GT(ticks, 5);
    EXPECT_LT(waited, std::chrono::milliseconds(3500));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("could not be loaded"), std::string::npos) << m_boxes[0];
    CChannelRecord record;
    ASSERT_TRUE(m_db->LoadChannel(channel, record));
    EXPECT_FALSE(record.m_bGone);
}
} // namespace
