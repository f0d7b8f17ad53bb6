// The reader's life cycle inside the stand-in host, read from the host's
// call log: the plug-in object is the reader's own, its panes, tab strip
// and hidden browser are fakes that write into the log (life_plugin.cpp),
// its feed database lives in a data folder of the test's own, and the host
// drives it with a script of host calls and window messages.
#include "feedreader/store/news_database.h"
#include "feedreader/store/system_settings.h"
#include "feedreader/store/tests/schedule_settings.h"
#include "host_run.h"
#include "platform/net/tests/loopback_server.h"

#include <algorithm>

namespace
{

namespace fs = std::filesystem;

// The window messages the script sends, by number.
constexpr int kTimerMessage = 0x0113;
constexpr int kCommandMessage = 0x0111;

// The host with the life-cycle plug-in registered, its data folder, its
// temporary folder and the network switch of the fake parts.
class HostLifeTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        fs::create_directories(m_dir / "data");
        fs::create_directories(m_dir / "tmp");
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        setenv("TMPDIR", (m_dir / "tmp").c_str(), 1);
        unsetenv("TT_LIFE_OFFLINE");
        const char* clsid = "{0F0F0F0F-0000-4000-8000-0000000000A9}";
        CRegKey plugins;
        ASSERT_EQ(plugins.Create(HKEY_CLASSES_ROOT, "Software\\Halvore Vorazavu\\PlugIns"),
                  ERROR_SUCCESS);
        ASSERT_EQ(plugins.SetStringValue(clsid, "Reader"), ERROR_SUCCESS);
        CRegKey server;
        ASSERT_EQ(server.Create(HKEY_CLASSES_ROOT,
                                (std::string("CLSID\\") + clsid + "\\InprocServer32").c_str()),
                  ERROR_SUCCESS);
        ASSERT_EQ(server.SetStringValue(nullptr, TT_LIFE_PLUGIN), ERROR_SUCCESS);
        plugins.Close();
        server.Close();
        ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        unsetenv("TT_LIFE_OFFLINE");
        unsetenv("XDG_DATA_HOME");
        unsetenv("TMPDIR");
        HostTest::TearDown();
    }

    // A database that needs no upgrade, whose channels reach nothing
    // outside, with the settings row as asked.
    void PrepareDatabase(bool bUpdate, bool bPurge, int nNotifyMode,
                         const std::string& strChannelUrl = "http://127.0.0.1:9/feed")
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(db.Upgrade());
        ASSERT_TRUE(db.ExecFormat("UPDATE tblChannelsV11 SET Url='%s',LastUpdate=0",
                                  strChannelUrl.c_str()));
        ASSERT_TRUE(SaveScheduleSettings(db, bUpdate, bPurge, nNotifyMode));
    }

    // Runs the host hidden with the script's steps and answers its log.
    std::vector<std::string> RunScript(const std::vector<std::string>& steps,
                                       std::vector<std::string> options = {})
    {
        {
            std::ofstream script(m_dir / "script.txt");
            for (const std::string& step : steps)
                script << step << "\n";
        }
        options.insert(options.begin(), {"--hidden", "--script", (m_dir / "script.txt").string(),
                                         "--call-log", (m_dir / "run.log").string()});
        EXPECT_EQ(RunHost(options), 0);
        return ReadLog("run.log");
    }

    static std::string Text(const std::vector<std::string>& log)
    {
        std::string all;
        for (const std::string& l : log)
            all += l + "\n";
        return all;
    }

    // The lines after the script step (exactly as written), up to the next
    // step or the end of the script.
    static std::vector<std::string> After(const std::vector<std::string>& log,
                                          const std::string& step)
    {
        std::vector<std::string> lines;
        auto it = std::find(log.begin(), log.end(), "script: " + step);
        if (it == log.end()) return {"step not run: " + step};
        for (++it; it != log.end() && it->rfind("script: ", 0) != 0 &&
                   it->rfind("ShutdownPlugIn", 0) != 0;
             ++it)
            lines.push_back(*it);
        return lines;
    }

    static size_t CountPrefix(const std::vector<std::string>& log, const std::string& prefix)
    {
        size_t n = 0;
        for (const std::string& l : log)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

std::string Send(int msg, unsigned long wParam, const std::string& lParam = "0")
{
    return "send " + std::to_string(msg) + " " + std::to_string(wParam) + " " + lParam;
}

const std::string kLogTimers = Send(0x8001, 0);

// The timers the plug-in window ran at the step kLogTimers.
std::string TimersAtProbe(const std::vector<std::string>& log)
{
    auto it = std::find(log.begin(), log.end(), "script: " + kLogTimers);
    return it != log.end() && it + 1 != log.end() ? *(it + 1) : "no probe";
}

// The whole life in the host: the construction and start-up steps in their
// order with the parts' hooks between the host's registrations, the first
// activation loading the tree once with both timers running, and shutdown
// saving the tree, leaving the host, and ending the hidden browser before
// the plug-in window.
TEST_F(HostLifeTest, TheWholeLifeRunsInTheOrderOfItsSteps)
{
    PrepareDatabase(true, true, 1);
    std::vector<std::string> log = RunScript({"wait \"part loadTreeOnce\" 10000", "activate"});
    EXPECT_TRUE(InOrder(log, {"dlopen ",
                              "SetSite 0x00000000",
                              "CreateEmbeddedWindow 0x00000000",
                              "SetLanguage en 0x00000000",
                              "InitializePlugIn",
                              "part buildTabImages",
                              "part createHomeTab top 23",
                              "part installUIHandler",
                              "part addHomeTab",
                              "RegisterDispatch",
                              "RegisterStatus 1",
                              "GetConfigManager",
                              "FindConnectionPoint",
                              "GetValue Tab Pos",
                              "GetValue Web EnableFloatingKiller",
                              "part createHiddenBrowser",
                              "InitializePlugIn done 0x00000000",
                              "OnEmbeddedActivate 0x00000000",
                              "part loadTreeOnce, timers 30000 60000",
                              "script: activate",
                              "OnEmbeddedActivate 0x00000000",
                              "ShutdownPlugIn",
                              "part saveTreeState",
                              "RevokeDispatch",
                              "UnregisterStatus 1",
                              "part destroyHiddenBrowser",
                              "part stopSiteIcons",
                              "part destroyBars",
                              "ShutdownPlugIn done 0x00000000",
                              "Release",
                              "dlclose"}))
        << Text(log);
    // The tree loads once, and the hidden browser goes once.
    EXPECT_EQ(CountPrefix(log, "part loadTreeOnce"), 1u) << Text(log);
    EXPECT_EQ(CountPrefix(log, "part destroyHiddenBrowser"), 1u) << Text(log);
    EXPECT_EQ(Text(log).find("error:"), std::string::npos) << Text(log);
    // The newspaper page's files were copied to the temporary folder.
    EXPECT_TRUE(fs::exists(m_dir / "tmp" / "news.gif"));
    EXPECT_TRUE(fs::exists(m_dir / "tmp" / "newspaper.css"));
}

// A new database still lacks its deleted-items channel: start-up sets no
// timer; the first activation queues the upgrade, whose 2045 starts both
// timers and then loads the tree.
TEST_F(HostLifeTest, ADatabaseThatNeedsAnUpgradeGetsItsTimersFromTheUpgradeJob)
{
    std::vector<std::string> log =
        RunScript({kLogTimers, "activate", "wait \"part loadTreeOnce\" 10000"}, {"--no-activate"});
    EXPECT_EQ(TimersAtProbe(log), "timers 0 0") << Text(log);
    EXPECT_TRUE(InOrder(log, {"script: activate", "OnEmbeddedActivate 0x00000000",
                              "part loadTreeOnce, timers 30000 60000"}))
        << Text(log);
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_FALSE(db.NeedsUpgrade());
}

// Timer 3 starts the update only with automatic update on and the network
// reachable; otherwise it keeps running and nothing starts.
TEST_F(HostLifeTest, TheUpdateTimerStartsNothingWithoutAutomaticUpdateOrNetwork)
{
    struct Case
    {
        bool bUpdate, bOnline;
        const char* timers;
    } cases[] = {{false, true, "timers 30000 60000"},
                 {true, false, "timers 30000 60000"},
                 {true, true, "timers 0 60000"}};
    const std::string fire = Send(kTimerMessage, 3);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bUpdate) + std::to_string(c.bOnline));
        fs::remove_all(m_dir / "data");
        PrepareDatabase(c.bUpdate, true, 1);
        if (c.bOnline)
            unsetenv("TT_LIFE_OFFLINE");
        else
            setenv("TT_LIFE_OFFLINE", "1", 1);
        std::vector<std::string> log = RunScript({fire, kLogTimers}, {"--no-activate"});
        EXPECT_EQ(TimersAtProbe(log), c.timers) << Text(log);
    }
}

// The purge job: one that works starts the count job and refreshes the
// view; one that fails does neither. Either way its 2044 sets timer 4 to an
// hour.
TEST_F(HostLifeTest, AFailedPurgeSendsNoCountJobAndNoRefreshButRestartsItsTimer)
{
    const std::string fire = Send(kTimerMessage, 4);
    for (bool bBroken : {false, true})
    {
        SCOPED_TRACE(bBroken ? "broken" : "working");
        fs::remove_all(m_dir / "data");
        PrepareDatabase(false, true, 1);
        if (bBroken)
        {
            // The channel table loses every column but its number.
            CNewsDataBase db;
            ASSERT_TRUE(db.Open());
            ASSERT_TRUE(db.ExecFormat("ALTER TABLE tblChannelsV11 RENAME TO tblChannelsKept"));
            ASSERT_TRUE(db.ExecFormat(
                "CREATE VIEW tblChannelsV11 AS SELECT ChannelID FROM tblChannelsKept"));
        }
        std::vector<std::string> log =
            RunScript({fire, "pause 1500", kLogTimers}, {"--no-activate"});
        EXPECT_EQ(TimersAtProbe(log), "timers 30000 3600000") << Text(log);
        std::vector<std::string> during = After(log, "pause 1500");
        EXPECT_EQ(CountPrefix(during, "part refreshView"), bBroken ? 0u : 1u) << Text(log);
        EXPECT_EQ(CountPrefix(during, "part refreshCounts"), bBroken ? 0u : 1u) << Text(log);
    }
}

// Notifications by mode and kind: mode 0 shows a run's summary nowhere but
// a channel's alarm as a notice; mode 2 blinks, then blinks with the text.
// A record address that names no waiting record, or a host without the
// notification interface, shows nothing.
TEST_F(HostLifeTest, NotificationsFollowTheModeTheKindAndTheHostsInterface)
{
    const std::string summary = Send(0x8002, 3048), alarm = Send(0x8002, 3049);
    const std::string stray = Send(3031, 3049, "12345");
    struct Case
    {
        int nMode;
        bool bHostInterface;
        std::vector<std::string> summaryShows, alarmShows;
    } cases[] = {
        {0, true, {}, {"ShowNotice NewsAlarm 'Two new' '12' 30000"}},
        {1,
         true,
         {"ShowNotice NewsAlert 'Two new' '12' 30000"},
         {"ShowNotice NewsAlarm 'Two new' '12' 30000"}},
        {2,
         true,
         {"Blink 500 5000", "BlinkWithText 500 5000 'Two new'"},
         {"ShowNotice NewsAlarm 'Two new' '12' 30000"}},
        {1, false, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nMode) + (c.bHostInterface ? "" : " without interface"));
        fs::remove_all(m_dir / "data");
        PrepareDatabase(false, false, c.nMode);
        std::vector<std::string> options{"--no-activate"};
        if (!c.bHostInterface) options.push_back("--no-notifications");
        // Each record's message 3031 is handled during the pause after it.
        std::vector<std::string> log =
            RunScript({summary, "pause 300", alarm, "pause 301", stray, "pause 302"}, options);
        auto shown = [&](const std::string& step)
        {
            std::vector<std::string> lines;
            for (const std::string& l : After(log, step))
                if (l.rfind("ShowNotice", 0) == 0 || l.rfind("Blink", 0) == 0) lines.push_back(l);
            return lines;
        };
        EXPECT_EQ(After(log, summary),
                  (std::vector<std::string>{"notification kept", "sent 32770 answered 0"}))
            << Text(log);
        EXPECT_EQ(shown("pause 300"), c.summaryShows) << Text(log);
        EXPECT_EQ(shown("pause 301"), c.alarmShows) << Text(log);
        EXPECT_EQ(After(log, stray), std::vector<std::string>{"sent 3031 answered 0"}) << Text(log);
        EXPECT_EQ(After(log, "pause 302"), std::vector<std::string>{}) << Text(log);
    }
}

// The host's calls into the notification callback: four icons in turn (the
// three frames, then the first again); a click brings the page forward; a
// link with an empty count asks for the latest news of channel 0.
TEST_F(HostLifeTest, TheNotificationCallbacksCycleTheIconsAndAskForTheLatestNews)
{
    PrepareDatabase(false, false, 1);
    std::vector<std::string> log = RunScript({"notify-icon", "notify-icon", "notify-icon",
                                              "notify-icon", "notify-click", "notify-link \"\""},
                                             {"--no-activate"});
    std::vector<std::string> icons;
    for (const std::string& l : log)
        if (l.rfind("GetNotifyIcon", 0) == 0) icons.push_back(l);
    EXPECT_EQ(icons, (std::vector<std::string>{
                         "GetNotifyIcon 0x00000000 icon 1", "GetNotifyIcon 0x00000000 icon 2",
                         "GetNotifyIcon 0x00000000 icon 3", "GetNotifyIcon 0x00000000 icon 1"}))
        << Text(log);
    EXPECT_TRUE(
        InOrder(After(log, "notify-click"), {"ActivatePlugIn", "OnNotifyClicked 0x00000000"}))
        << Text(log);
    EXPECT_TRUE(InOrder(After(log, "notify-link \"\""), {"ActivatePlugIn", "part showLatestNews 0",
                                                         "OnNotifyLinkClicked 0x00000000"}))
        << Text(log);
}

// Commands and messages that must do nothing: 125 with high word 2 (0 and 1
// make a folder and a group), 32814 with the home tab as the context tab,
// and 3038 while the page is inactive (once active, an empty text shows
// text 598).
TEST_F(HostLifeTest, CommandsAndMessagesThatMustDoNothingMakeNoCall)
{
    PrepareDatabase(false, false, 1);
    const std::string folder = Send(kCommandMessage, 125),
                      group = Send(kCommandMessage, 125 | 1 << 16),
                      other = Send(kCommandMessage, 125 | 2 << 16);
    const std::string homeContext = Send(0x8004, 0), closeHome = Send(kCommandMessage, 32814);
    const std::string pageContext = Send(0x8004, 1);
    const std::string inactiveStatus = Send(3038, 0, "\"Loading\""),
                      activeStatus = Send(3038, 0, "\"\"");
    std::vector<std::string> log =
        RunScript({folder, group, other, homeContext, closeHome, inactiveStatus, "activate",
                   activeStatus, pageContext, closeHome},
                  {"--no-activate"});
    EXPECT_EQ(After(log, folder),
              (std::vector<std::string>{"part newFolder", "sent 273 answered 0"}))
        << Text(log);
    EXPECT_EQ(After(log, group), (std::vector<std::string>{"part newGroup", "sent 273 answered 0"}))
        << Text(log);
    EXPECT_EQ(After(log, other), std::vector<std::string>{"sent 273 answered 0"}) << Text(log);
    EXPECT_EQ(After(log, inactiveStatus), std::vector<std::string>{"sent 3038 answered 0"})
        << Text(log);
    EXPECT_EQ(After(log, activeStatus),
              (std::vector<std::string>{"SetStatusText 'Enter Keyword Here to Search News' 0",
                                        "sent 3038 answered 0"}))
        << Text(log);
    // Only the second 32814, on a page's tab, closes a tab.
    EXPECT_EQ(CountPrefix(log, "part removeTab"), 1u) << Text(log);
    EXPECT_TRUE(
        InOrder(log, {"script: " + pageContext, "script: " + closeHome, "part removeTab page1"}))
        << Text(log);
}

// A second start-up replaces every owned object: the new database, filter
// manager and count job are the registered ones, and the purge job works
// on the new database.
TEST_F(HostLifeTest, ASecondStartUpLeavesTheNewObjectsRegistered)
{
    PrepareDatabase(false, true, 1);
    const std::string registered = Send(0x8005, 0), fire = Send(kTimerMessage, 4);
    std::vector<std::string> log = RunScript(
        {"initialize", registered, fire, "wait \"part refreshView\" 10000"}, {"--no-activate"});
    EXPECT_TRUE(
        InOrder(After(log, "initialize"), {"InitializePlugIn", "part buildTabImages",
                                           "RegisterDispatch", "InitializePlugIn done 0x00000000"}))
        << Text(log);
    EXPECT_EQ(
        After(log, registered),
        (std::vector<std::string>{"registered: database filters counts", "sent 32773 answered 0"}))
        << Text(log);
    EXPECT_EQ(CountPrefix(After(log, "wait \"part refreshView\" 10000"), "error:"), 0u)
        << Text(log);
    EXPECT_EQ(Text(log).find("error:"), std::string::npos) << Text(log);
}

// A second start-up while an update fetches 20 slow feeds: the update's
// worker is stopped and waited for before the database it writes to is
// replaced, the host ends cleanly, and the new database is whole.
TEST_F(HostLifeTest, ASecondStartUpDuringAnUpdateStopsTheUpdateBeforeReplacingTheDatabase)
{
    CLoopbackServer slow;
    std::atomic<int> asked{0};
    slow.Server().Get(R"(/feed/(\d+))",
                      [&asked](const httplib::Request& req, httplib::Response& res)
                      {
                          ++asked;
                          std::this_thread::sleep_for(std::chrono::milliseconds(400));
                          std::string items;
                          for (int i = 0; i < 20; ++i)
                              items += "<item><title>n" + std::to_string(i) + "</title><link>" +
                                       "http://127.0.0.1/" + req.matches[1].str() + "/" +
                                       std::to_string(i) + "</link></item>";
                          res.set_content("<rss version=\"2.0\"><channel><title>slow</title>" +
                                              items + "</channel></rss>",
                                          "application/rss+xml");
                      });
    slow.Start();
    PrepareDatabase(true, false, 1, slow.Url("/feed/0"));
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        for (int i = 1; i < 20; ++i)
            ASSERT_GT(db.AddChannel(1, ("slow " + std::to_string(i)).c_str(),
                                    slow.Url("/feed/" + std::to_string(i)).c_str(),
                                    CNewsDataBase::TypeChannel, false, true),
                      0);
    }
    std::vector<std::string> log =
        RunScript({"activate", Send(kTimerMessage, 3), "pause 1500", "initialize", "pause 500"},
                  {"--no-activate"});
    EXPECT_TRUE(InOrder(log, {"script: initialize", "InitializePlugIn done 0x00000000",
                              "ShutdownPlugIn done 0x00000000"}))
        << Text(log);
    EXPECT_EQ(Text(log).find("error:"), std::string::npos) << Text(log);
    // The update was under way and did not run to its end.
    EXPECT_GT(asked.load(), 0);
    EXPECT_LT(asked.load(), 20);
}

// Shutdown while an update hangs on a server that accepts and never
// answers, and a job hears nothing at all: "stopdownload" is set before
// "shutdown", the network handles close before the jobs are let go, and the
// deaf job's worker is waited for 10 s, no longer, while the server would
// keep the update for 30 s; the deaf job's lock keeps the library loaded.
TEST_F(HostLifeTest, ShutdownStopsAHangingUpdateInOrderAndWaitsTenSecondsForAWorker)
{
    CRawLoopbackServer silent("", {{"", 30000}}, false);
    PrepareDatabase(true, false, 1, silent.Url());
    std::vector<std::string> log = RunScript(
        {Send(0x8003, 0), Send(0x8006, 0), "wait \"probe running\" 5000",
         "wait \"deaf job running\" 5000", Send(kTimerMessage, 3), "pause 500", kLogTimers},
        {"--no-activate"});
    // The update started (its timer stopped) and was still running.
    EXPECT_EQ(TimersAtProbe(log), "timers 0 60000") << Text(log);
    EXPECT_TRUE(InOrder(log, {"ShutdownPlugIn", "probe heard shutdown, stopdownload set",
                              "probe saw its handle closed", "part stopSiteIcons",
                              "ShutdownPlugIn done 0x00000000", "DllCanUnloadNow S_FALSE"}))
        << Text(log);
    long ms = -1;
    for (const std::string& l : log)
        if (l.rfind("ShutdownPlugIn done", 0) == 0)
            ms = std::atol(l.substr(l.find(" in ") + 4).c_str());
    EXPECT_GE(ms, 9500) << Text(log);
    EXPECT_LT(ms, 15000) << Text(log);
}

} // namespace
