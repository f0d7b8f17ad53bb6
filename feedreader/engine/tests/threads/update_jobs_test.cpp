/*
 * Runs the update, count and watch jobs on the process-wide job manager, with a loopback server
 * for the feeds and a test database for the results. An update started by a test fetches its
 * channels on a worker thread and reports to the status pane; messages for the plug-in window
 * arrive while the test pumps them. The end of a run shows as a pane text starting
 * "0:All/Selected", the end of the count job as a window message. The event loop and the manager
 * live for the whole suite, so each test empties both queues before its window, pane, server and
 * database go.
 */
#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/engine/update_news_bot.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/ui/messages/message_wait.h"
#include "platform/ui/tests/wx_test_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// One event loop stays active for the whole suite, made before any worker
// starts: workers wake the active loop when they post, so it must not be
// replaced while they run. Waits deliver messages through it.
std::unique_ptr<wxEventLoopBase> g_loop;
// Keeps g_loop the active loop for as long as it exists, so it must be destroyed before the loop.
std::unique_ptr<wxEventLoopActivator> g_activeLoop;

// Must run on the thread that owns the plug-in window, because it delivers that window's messages
// between two tests of the condition. The condition is tested once more at the deadline, so a late
// success still counts.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        PumpPendingMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps delivering messages for the given time, which lets a test show that something does not
// arrive. The extra second just keeps the timeout from ending the wait first.
void RunFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    WaitUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

// An RSS 2.0 document of n items whose GUIDs start with prefix.
std::string RssFeed(const std::string& title, int n, const std::string& prefix)
{
    // The GUIDs follow from the prefix and the index, for example a-0 and a-1 for prefix "a" and
    // two items. The same arguments give the same GUIDs, so a repeated fetch brings nothing new.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>" + title +
        "</title><link>http://127.0.0.1/</link><ttl>1</ttl>";
    for (int i = 0; i < n; i++)
        xml += "<item><title>" + prefix + " " + std::to_string(i) + "</title><guid>" + prefix +
               "-" + std::to_string(i) + "</guid><description>Text " + std::to_string(i) +
               "</description></item>";
    return xml + "</channel></rss>";
}

// The plug-in window of the tests: keeps every message (with its
// notification) and answers the selected channel.
class PlugInWindow : public CMessageWindow
{
public:
    // Filled by position in WindowProc, so the order of the members matters.
    struct Message
    {
        UINT msg;
        WPARAM wParam;
        CNewsNotification note;
        LPARAM lParam = 0;
    };
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // The question for the selected channel is answered but not recorded, so it never shows up
        // in the counts.
        if (uMsg == WM_NEWS_GET_SELECTED) return selected;
        Message m{uMsg, wParam, {}, lParam};
        if (uMsg == WM_NEWS_NOTIFY)
        {
            // The notification is taken when the message arrives, and the tests read it from note;
            // lParam keeps just the raw value.
            EXPECT_TRUE(TakeNotification(lParam, m.note));
        }
        messages.push_back(m);
        return 0;
    }
    // A wParam of 0 counts messages with any wParam, so messages whose wParam is really 0 cannot
    // be counted apart.
    int Count(UINT msg, WPARAM wParam = 0) const
    {
        return (int)std::count_if(messages.begin(), messages.end(),
                                  [&](const Message& m)
                                  { return m.msg == msg && (!wParam || m.wParam == wParam); });
    }
    // Points into the vector, which may move when another message is recorded: do not keep the
    // result across a wait.
    const Message* Find(UINT msg, WPARAM wParam) const
    {
        for (const Message& m : messages)
            if (m.msg == msg && m.wParam == wParam) return &m;
        return nullptr;
    }
    // Stays 0, no channel, unless a test picks one before its update.
    long selected = 0;
    std::vector<Message> messages;
};

// The status bar's update pane, called from the workers.
class StatusPane : public INewsStatusPane
{
public:
    // Text and state are joined, as in "1:Updating Channel: Alpha...". A null text becomes "~", so
    // it can be told from an empty one.
    void SetStatusPane(int nState, const char* pszText) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts.push_back(std::to_string(nState) + ":" + (pszText ? pszText : "~"));
    }
    // Takes no lock itself, since SetStatusPane does and the mutex cannot be locked twice by one
    // thread.
    void ResetStatusPane(int nState) override { SetStatusPane(nState, "idle"); }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }
    // Counts the runs that wrote a closing tally. rfind from position 0 is a test of the start of
    // the text, so the rest, with its totals, may differ.
    int Finished()
    {
        auto texts = Texts();
        return (int)std::count_if(texts.begin(), texts.end(),
                                  [](const std::string& t)
                                  { return t.rfind("0:All/Selected", 0) == 0; });
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

// A job that only reports its completion: queued behind the others, it
// shows that they have all ended.
class Sentinel : public CThreadObject
{
public:
    void Run(CThreadObjectData* pData) override { NotifyDone(pData); }
    void Done(CThreadObjectData*) override { done = true; }
    // No lock is needed: Done runs on the UI thread, which is also the one that tests the flag in
    // DrainQueue.
    bool done = false;
};

// Jobs of one queue run one after the other, so the completion of this last one proves that those
// queued before it have ended. It pumps messages, since completions are delivered that way.
void DrainQueue(const char* queue)
{
    Sentinel sentinel;
    CThreadManagerEx::MakeInstance()->AddTask(queue, &sentinel, new CThreadObjectData);
    EXPECT_TRUE(WaitUntil([&] { return sentinel.done; }, 30000)) << queue;
}

class UpdateJobsTest : public storetest::FeedDbTest
{
protected:
    static void SetUpTestSuite()
    {
        g_loop.reset(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
        g_activeLoop = std::make_unique<wxEventLoopActivator>(g_loop.get());
        // Comes after the loop is active, because workers wake the active loop as soon as the
        // first job posts something.
        ASSERT_TRUE(CThreadManagerEx::MakeInstance()->CreateHiddenWindow());
    }
    static void TearDownTestSuite()
    {
        // The worker threads must be finished before the loop they wake is taken away, so the
        // steps of SetUpTestSuite are undone in reverse.
        CThreadManagerEx::MakeInstance()->Shutdown();
        g_activeLoop.reset();
        g_loop.reset();
    }

    void SetUp() override
    {
        FeedDbTest::SetUp();
        GetStopDownloadEvent().Reset();
        // The path says what to serve: /feed/alpha/3 gives three items and the ETag "alpha-3". A
        // request that brings this ETag back gets a 304, so a second round over the same channels
        // finds nothing new.
        m_server.Server().Get(R"(/feed/(\w+)/(\d+))",
                              [this](const httplib::Request& req, httplib::Response& res)
                              {
                                  std::string name = req.matches[1];
                                  std::string etag =
                                      "\"" + name + "-" + std::string(req.matches[2]) + "\"";
                                  if (req.get_header_value("If-None-Match") == etag)
                                  {
                                      res.status = 304;
                                      return;
                                  }
                                  res.set_header("ETag", etag);
                                  res.set_header("Last-Modified", "Thu, 01 Jan 2004 00:00:00 GMT");
                                  res.set_content(RssFeed(name, std::stoi(req.matches[2]), name),
                                                  "application/rss+xml");
                              });
        m_server.Server().Get(
            "/stop",
            [](const httplib::Request&, httplib::Response& res)
            {
                // Sets the stop in the middle of a transfer, so the run has a channel behind it,
                // one in hand and perhaps more to come. The 503 makes this channel a failed one as
                // well.
                GetStopDownloadEvent()
                    .Set(); // the "Stop Update" command while this channel downloads
                res.status = 503;
            });
        m_server.Server().Get("/gone", [](const httplib::Request&, httplib::Response& res)
                              { res.status = 410; });
        m_server.Server().Get("/unchanged", [](const httplib::Request&, httplib::Response& res)
                              { res.status = 304; });
        m_server.Start();
        ASSERT_TRUE(m_window.Create());
        SetPlugInWindow(m_window);
        SetNewsStatusPane(&m_pane);
        ClearDirty();
    }
    void TearDown() override
    {
        // Every update, then every count job it started, ends before the database goes.
        DrainQueue("UpdateNews");
        DrainQueue("UpdateBot");
        // Unregistered after the queues are empty, because running jobs still report to the pane
        // and the window.
        SetNewsStatusPane(nullptr);
        SetPlugInWindow(nullptr);
        m_server.Stop();
        FeedDbTest::TearDown();
    }

    // With notify set, a channel announces its new items by itself; without it they go into the
    // summary of the run.
    int32_t Channel(const char* title, const std::string& path, bool notify = false)
    {
        int32_t id = (int32_t)AddChannel(1, title, m_server.Url(path).c_str());
        if (notify) m_db->SetChannelFlagEx(id, CNewsDataBase::FlagNotify, true);
        return id;
    }
    // Runs an update through the job manager and waits for its completion.
    void Update(const std::vector<int32_t>& ids, bool automatic = false)
    {
        // Read before the start: a quick run could otherwise finish first and the wait would miss
        // it. If the wait times out, the ASSERT leaves this helper alone and the test body goes
        // on.
        int before = m_pane.Finished();
        m_bot.Start(ids, automatic);
        ASSERT_TRUE(WaitUntil([&] { return m_pane.Finished() > before; }));
    }
    // The messages are counted from the start of the test, so a second count job needs n = 2.
    bool WaitForCounts(int n)
    {
        return WaitUntil([&] { return m_window.Count(WM_NEWS_COUNTS_DONE) >= n; });
    }
    // Begins with a space, so it can be appended directly to a SELECT list.
    std::string Where(long id)
    {
        return " FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(id);
    }

    CLoopbackServer m_server;
    PlugInWindow m_window;
    StatusPane m_pane;
    CUpdateBot m_counter;
    CUpdateNewsBot m_bot;
};

TEST_F(UpdateJobsTest, NewItemsAreAnnouncedPerChannelOrInTheRunSummaryAndStartTheCountJob)
{
    int32_t a = Channel("Alpha", "/feed/alpha/3", true);
    int32_t b = Channel("Beta", "/feed/beta/2");
    // Beta gets new items and is selected, so one reload of the view is expected; Alpha's items
    // must not cause another.
    m_window.selected = b;
    Update({a, b});

    const auto* perChannel = m_window.Find(WM_NEWS_NOTIFY, NOTIFY_CHANNEL);
    ASSERT_NE(perChannel, nullptr);
    EXPECT_EQ(m_window.Count(WM_NEWS_NOTIFY, NOTIFY_CHANNEL), 1);
    EXPECT_EQ(perChannel->note.m_nChannelID, a);
    EXPECT_STREQ(perChannel->note.m_strText, "Alpha\r\n\r\n3 new messages received");

    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(WM_NEWS_NOTIFY, NOTIFY_RUN_SUMMARY) == 1; }));
    const auto* summary = m_window.Find(WM_NEWS_NOTIFY, NOTIFY_RUN_SUMMARY);
    EXPECT_EQ(summary->note.m_nChannelID, 0);
    // Five items came in, but Alpha's three were announced on their own, so the summary and the
    // tally in the pane both say 2.
    EXPECT_STREQ(summary->note.m_strText, "You have received 2 new messages");
    auto texts = m_pane.Texts();
    EXPECT_EQ(texts.front(), "1:Updating Channel: Alpha...");
    EXPECT_EQ(texts.back(), "0:All/Selected channels have been updated. Total new items:2");
    EXPECT_TRUE(WaitForCounts(1)) << "the count job ran";
    EXPECT_EQ(m_window.Count(WM_NEWS_REFRESH_VIEW), 1)
        << "only the selected channel's list reloads";
    EXPECT_EQ(m_window.Count(WM_NEWS_AUTOUPDATE_DONE), 0);
    // The new items have been counted and the dirty mark is gone, which is the work of the count
    // job awaited above.
    EXPECT_EQ(Rows("SELECT TotalCount,NewCount,IsCountDirty" + Where(a)), "3|3|0\n");
    EXPECT_EQ(Rows("SELECT TotalCount,NewCount,IsCountDirty" + Where(b)), "2|2|0\n");
}

TEST_F(UpdateJobsTest, A304OnlyMovesLastUpdate)
{
    int32_t c = Channel("Same", "/unchanged");
    // An old value, so that a new LastUpdate can be told from one that was left alone.
    m_db->ExecFormat("UPDATE tblChannelsV11 SET LastUpdate=100 WHERE ChannelID=%ld", c);
    const std::string columns = "SELECT Title,Format,Link,TTL,FlagEx,TotalCount,IsCountDirty";
    // A snapshot of what a 304 must not touch; it is compared with the same query after the run.
    std::string before = Rows(columns + Where(c));
    Update({c});
    EXPECT_GE(Number("SELECT LastUpdate" + Where(c)), m_now);
    EXPECT_EQ(Rows(columns + Where(c)), before);
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(c)), 0);
    EXPECT_EQ(m_pane.Texts().back(),
              "0:All/Selected channels have been updated. Total new items:0");
    // Gives a stray notification or count job time to show before the test claims that there was
    // none.
    RunFor(100);
    EXPECT_EQ(m_window.Count(WM_NEWS_NOTIFY), 0);
    EXPECT_EQ(m_window.Count(WM_NEWS_COUNTS_DONE), 0) << "nothing new: no count job";
}

TEST_F(UpdateJobsTest, A410MarksTheChannelGoneAndStillStartsTheCountJob)
{
    int32_t g = Channel("Gone", "/gone");
    Update({g});
    // Masks out the other flags of the channel, which are not tested here.
    EXPECT_EQ(Number("SELECT FlagEx" + Where(g)) & CNewsDataBase::FlagGone,
              CNewsDataBase::FlagGone);
    ASSERT_TRUE(WaitForCounts(1));
    EXPECT_EQ(Number("SELECT IsCountDirty" + Where(g)), 0);
    EXPECT_EQ(m_window.Count(WM_NEWS_NOTIFY), 0);
}

// Regression: a channel whose feed failed looked like a healthy one, and the
// status said that all channels had been updated.
TEST_F(UpdateJobsTest, AFailingChannelIsMarkedUntilItsFeedWorksAgain)
{
    // Changed by the test between runs and read on the server's thread. The value 1 is no HTTP
    // status but asks the route for a web page with status 200.
    std::atomic<int> answer{404};
    m_server.Server().Get(
        "/flaky",
        [&answer](const httplib::Request&, httplib::Response& res)
        {
            // 1: a web page where the feed was
            res.status = answer == 1 ? 200 : answer.load();
            if (answer == 200)
                res.set_content(RssFeed("Flaky", 1, "flaky"), "application/rss+xml");
            else if (answer == 1)
                res.set_content("<html><body>Not a feed</body></html>", "text/html");
        });
    int32_t flaky = Channel("Flaky", "/flaky");
    int32_t fine = Channel("Fine", "/feed/fine/2");
    int32_t same = Channel("Same", "/unchanged");
    // A folder is in the run when Update All collects every entry: it has no
    // feed to fetch and is no failure.
    int32_t folder = (int32_t)m_db->AddFolder(1, "Kept");
    auto failed = [&](int32_t id)
    { return (Number("SELECT FlagEx" + Where(id)) & CNewsDataBase::FlagFailed) != 0; };
    auto countMessages = [&](int32_t id)
    {
        return std::count_if(m_window.messages.begin(), m_window.messages.end(),
                             [id](const PlugInWindow::Message& m)
                             { return m.msg == WM_NEWS_CHANNEL_COUNTS && m.lParam == id; });
    };
    // Three ways to fail: a client error, a server error, and a good answer that is not a feed.
    for (int status : {404, 500, 1})
    {
        answer = status;
        Update({flaky, fine, same, folder});
        EXPECT_TRUE(failed(flaky)) << status;
        EXPECT_FALSE(failed(folder));
        EXPECT_FALSE(failed(fine));
        EXPECT_FALSE(failed(same)) << "an unchanged feed is not a failure";
        // "Fine" brings its two items in the first round and answers 304 afterwards, so the total
        // is 2 and then 0. One failure is reported although the folder was not fetched either.
        EXPECT_EQ(m_pane.Texts().back(), "0:All/Selected channels have been updated. Total new "
                                         "items:" +
                                             std::string(status == 404 ? "2" : "0") +
                                             " (1 could not be updated)")
            << status;
    }
    // Looks for the channel's own id in lParam, since the other channels send the same message.
    EXPECT_GE(countMessages(flaky), 1) << "the tree hears of the mark at once";
    answer = 200;
    Update({flaky});
    // One good fetch takes the mark off, and the tally no longer mentions a failure.
    EXPECT_FALSE(failed(flaky));
    EXPECT_EQ(m_pane.Texts().back(),
              "0:All/Selected channels have been updated. Total new items:1");
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(flaky)),
              1)
        << "what was stored is kept through the failures";
}

// The tree's counts follow each channel as it is stored, not only the end of
// the run.
TEST_F(UpdateJobsTest, EachStoredChannelTellsTheTreeAtOnce)
{
    int32_t a = Channel("A", "/feed/a/2");
    int32_t b = Channel("B", "/unchanged");
    int32_t c = Channel("C", "/feed/c/1");
    Update({a, b, c});
    std::vector<long> told;
    // Keeps the order of arrival. B answered 304 and stored nothing, so a and c are expected, in
    // the order of the run.
    for (const PlugInWindow::Message& m : m_window.messages)
        if (m.msg == WM_NEWS_CHANNEL_COUNTS) told.push_back((long)m.lParam);
    EXPECT_EQ(told, (std::vector<long>{a, c}));
}

TEST_F(UpdateJobsTest, AnAutomaticRunTakesOnlyDueChannels)
{
    // With an interval of 0 the run finds no channel due.
    m_db->Exec("UPDATE tblChannelsV11 SET UpdateMins=0");
    m_db->Exec("UPDATE tblSystemV11 SET LastUpdate=100");
    // Written by hand, so the last text shows whether the empty run wrote a tally of its own.
    m_pane.SetStatusPane(0, "the last run's tally");
    // Started directly, because Update waits for a new closing tally and this run writes none.
    m_bot.Start({}, true);
    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(WM_NEWS_AUTOUPDATE_DONE) == 1; }));
    EXPECT_EQ(Number("SELECT LastUpdate FROM tblSystemV11"), 100)
        << "no due channel changes nothing";
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_EQ(m_pane.Texts().back(), "0:the last run's tally")
        << "a run that fetched nothing keeps the tally of the one that did";

    int32_t due = Channel("Due", "/feed/due/1");
    int32_t notDue = Channel("Fresh", "/feed/fresh/1");
    // Last updated an hour ago with an interval of ten minutes, so this channel is due; the next
    // one was updated just now and is not.
    m_db->ExecFormat(
        "UPDATE tblChannelsV11 SET UpdateMins=10,TTL=0,LastUpdate=%ld WHERE ChannelID=%ld",
        m_now - 3600, due);
    m_db->ExecFormat(
        "UPDATE tblChannelsV11 SET UpdateMins=10,TTL=0,LastUpdate=%ld WHERE ChannelID=%ld", m_now,
        notDue);
    // The id handed over is that of the channel that is not due, so the single request for the
    // other one shows that the run chose for itself.
    Update({notDue}, true); // the automatic run ignores the ids it is given
    // The second such message of this test; the empty run sent the first.
    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(WM_NEWS_AUTOUPDATE_DONE) == 2; }));
    EXPECT_GE(Number("SELECT LastUpdate FROM tblSystemV11"), m_now);
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/feed/due/1");
}

TEST_F(UpdateJobsTest, ASecondUpdateWaitsForTheRunningOneAndKeepsItsOwnList)
{
    int32_t a = Channel("First", "/feed/first/1");
    int32_t b = Channel("Second", "/feed/second/1");
    m_bot.Start({a}, false);
    // Started without waiting for the first run, so two lists exist at the same time and neither
    // may replace the other.
    m_bot.Start({b}, false);
    ASSERT_TRUE(WaitUntil([&] { return m_pane.Finished() == 2; }));
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/feed/first/1");
    EXPECT_EQ(requests[1].path, "/feed/second/1");
    // Picks out the texts with state 1, one for each channel fetched, and leaves out the tallies
    // between them.
    std::vector<std::string> busy;
    for (const std::string& t : m_pane.Texts())
        if (t.rfind("1:", 0) == 0) busy.push_back(t);
    EXPECT_EQ(busy, (std::vector<std::string>{"1:Updating Channel: First...",
                                              "1:Updating Channel: Second..."}));
}

TEST_F(UpdateJobsTest, StopDownloadEndsTheRunBeforeTheNextChannelAndTheCompletionStillRuns)
{
    int32_t a = Channel("Fresh", "/feed/fresh/2");
    int32_t s = Channel("Stopper", "/stop");
    int32_t b = Channel("Never", "/feed/never/1");
    // "Fresh" stores two items, "Stopper" sets the stop and fails, "Never" is not requested. That
    // makes two requests, two new items and one failure, and the closing tally is still written.
    Update({a, s, b});
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/stop");
    EXPECT_EQ(m_pane.Texts().back(), "0:All/Selected channels have been updated. Total new "
                                     "items:2 (1 could not be updated)");
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(b)), 0);
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(a)), 2);
}

// Failed channels get their LastUpdate together at the end of the run: also
// when "stopdownload" ends it early, and not for the channels it never tried.
TEST_F(UpdateJobsTest, FailedChannelsGetTheirLastUpdateAlsoWhenTheRunIsStopped)
{
    int32_t same = Channel("Same", "/unchanged");
    int32_t gone = Channel("Gone", "/gone");
    int32_t fresh = Channel("Fresh", "/feed/fresh/1");
    int32_t stopper = Channel("Stopper", "/stop");
    int32_t never = Channel("Never", "/unchanged");
    // The old value marks the channels the run has not reached: it must survive for "Never" alone.
    m_db->Exec("UPDATE tblChannelsV11 SET LastUpdate=100");
    // "Same" is listed twice, so a channel that comes up again within one run is covered too.
    Update({same, gone, fresh, same, stopper, never});
    for (int32_t id : {same, gone, fresh, stopper})
        EXPECT_GE(Number("SELECT LastUpdate" + Where(id)), m_now) << id;
    EXPECT_EQ(Number("SELECT LastUpdate" + Where(never)), 100);
    EXPECT_EQ(Number("SELECT FlagEx" + Where(gone)) & CNewsDataBase::FlagGone,
              CNewsDataBase::FlagGone);
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(fresh)),
              1);
}

// A run of more channels than the store writes together in one go: every
// channel gets its items, counts and LastUpdate, the announcements and the
// selected channel's reload come as for a single channel, and the channels
// answering 304 between them change nothing else.
TEST_F(UpdateJobsTest, ARunOfManyChannelsStoresAndAnnouncesEveryOne)
{
    std::vector<int32_t> ids;
    std::vector<long> expected;
    long summary = 0;
    int announced = 0;
    for (int i = 0; i < 40; i++)
    {
        const std::string n = std::to_string(i);
        // Channels 3, 13, 23 and 33 answer 304; 0, 7, 14, 21, 28 and 35 announce themselves. The
        // two sets must not overlap, because a channel without new items sends no announcement and
        // the expected number would be too high.
        const bool unchanged = i % 10 == 3;
        const bool notify = i % 7 == 0;
        const long items = unchanged ? 0 : i % 3 + 1;
        // The path carries the number of items, so channel 4 asks for /feed/c4/2, since 4 % 3 + 1
        // is 2.
        ids.push_back(Channel(
            ("C" + n).c_str(),
            unchanged ? "/unchanged" : "/feed/c" + n + "/" + std::to_string(items), notify));
        expected.push_back(items);
        if (notify)
            announced++;
        else
            summary += items;
    }
    m_db->Exec("UPDATE tblChannelsV11 SET LastUpdate=100");
    // This channel must have new items, or no reload would come: 32 is not among the unchanged
    // ones and brings three.
    m_window.selected = ids[32];
    Update(ids);
    ASSERT_TRUE(WaitForCounts(1)) << "the count job ran";
    for (size_t i = 0; i < ids.size(); i++)
    {
        // All items are new in this run, so both counts are the same number.
        const std::string n = std::to_string(expected[i]);
        EXPECT_EQ(
            Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(ids[i])),
            expected[i])
            << i;
        EXPECT_EQ(Rows("SELECT TotalCount,NewCount,IsCountDirty" + Where(ids[i])),
                  n + "|" + n + "|0\n")
            << i;
        EXPECT_GE(Number("SELECT LastUpdate" + Where(ids[i])), m_now) << i;
    }
    // One notification for each channel that announces itself, however the writes were grouped.
    EXPECT_EQ(m_window.Count(WM_NEWS_NOTIFY, NOTIFY_CHANNEL), announced);
    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(WM_NEWS_NOTIFY, NOTIFY_RUN_SUMMARY) == 1; }));
    EXPECT_STREQ(m_window.Find(WM_NEWS_NOTIFY, NOTIFY_RUN_SUMMARY)->note.m_strText,
                 ("You have received " + std::to_string(summary) + " new messages").c_str());
    EXPECT_EQ(m_window.Count(WM_NEWS_REFRESH_VIEW), 1);
}

TEST_F(UpdateJobsTest, EndToEndThreeChannelsThenA304Round)
{
    int32_t a = Channel("A", "/feed/a/4");
    int32_t b = Channel("B", "/feed/b/2", true);
    int32_t c = Channel("C", "/feed/c/5");
    // Eleven items arrive, but B announces its two by itself, so the tally below says 9.
    Update({a, b, c});
    ASSERT_TRUE(WaitForCounts(1));
    for (auto [id, n, name] :
         {std::tuple{a, 4L, "a"}, std::tuple{b, 2L, "b"}, std::tuple{c, 5L, "c"}})
    {
        EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id)),
                  n);
        // As many different GUIDs as rows, so no item was stored twice.
        EXPECT_EQ(Number("SELECT count(DISTINCT GUID) FROM tblItemsV11 WHERE ChannelID=" +
                         std::to_string(id)),
                  n);
        // Five columns but six fields: the Format text is "rss|utf-8" and contains a bar itself.
        EXPECT_EQ(Rows("SELECT TotalCount,NewCount,IsCountDirty,Format,TTL" + Where(id)),
                  std::to_string(n) + "|" + std::to_string(n) + "|0|rss|utf-8|1\n");
        std::string etag = "\"" + std::string(name) + "-" + std::to_string(n) + "\"";
        // The ETag and the date are stored as the server sent them; the second round has to send
        // them back.
        EXPECT_EQ(Rows("SELECT HttpInfo FROM tblChannelInfo WHERE ChannelID=" + std::to_string(id)),
                  "<Info>\n<ET>" + etag +
                      "</ET>\n<LM>Thu, 01 Jan 2004 00:00:00 GMT</LM>\n</Info>\n\n");
    }
    EXPECT_EQ(m_pane.Texts().back(),
              "0:All/Selected channels have been updated. Total new items:9");

    long items = Number("SELECT count(*) FROM tblItemsV11");
    // The requests of the first round are skipped below, as they had no stored values to send.
    size_t firstRound = m_server.Requests().size();
    Update({a, b, c});
    // The same total as before: the 304 answers neither added nor removed an item.
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11"), items);
    EXPECT_EQ(m_pane.Texts().back(),
              "0:All/Selected channels have been updated. Total new items:0");
    auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), firstRound + 3);
    for (size_t i = firstRound; i < requests.size(); i++)
    {
        // The server compares just the ETag, so the date is checked here as well; a wrong one
        // would not change its answer.
        EXPECT_FALSE(requests[i].get_header_value("If-None-Match").empty()) << requests[i].path;
        EXPECT_EQ(requests[i].get_header_value("If-Modified-Since"),
                  "Thu, 01 Jan 2004 00:00:00 GMT");
    }
}
} // namespace

namespace
{
TEST_F(UpdateJobsTest, TheWatchJobRunsOnItsQueueAndTellsThePlugInWindow)
{
    long a = AddChannel(1, "Watched");
    long spam = AddItem(a, "spam offer");
    long kept = AddItem(a, "real news");
    // Matches "spam" in the title, so "spam offer" is caught and "real news" is not.
    CFilterRule rule;
    rule.m_strPattern = "spam";
    rule.m_nField = CFilterRule::FieldTitle;
    rule.m_nExpression = CFilterRule::ExpressionNatural;
    rule.m_nAction = CFilterRule::ActionDelete;
    // The rule has to be in the database before the filter manager is initialized and its job
    // runs.
    ASSERT_TRUE(rule.Save());
    CFilterManager filters;
    filters.Initialize();
    // The job works on its own queue, so a true result does not mean the items have been handled;
    // the rows are read after the done message.
    EXPECT_TRUE(filters.Execute());
    ASSERT_TRUE(WaitUntil([&] { return m_window.Count(WM_NEWS_FILTER_DONE) == 1; }));
    // The delete action moves the item into the recycle channel and keeps its row.
    EXPECT_EQ(ChannelOf(spam), CNewsDataBase::RecycleChannelId);
    EXPECT_EQ(ChannelOf(kept), a);
}
} // namespace
