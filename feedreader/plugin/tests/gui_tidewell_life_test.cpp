// The plug-in object's life on a real window system (run under xvfb-run):
// start-up, the first activation, the timers of the automatic update and
// purge, the maintenance jobs, the notifications, the window's commands and
// shutdown, with a fake host, fake parts and a feed database in a folder of
// the test's own. Each test needs a process of its own, as CTest runs them:
// the plug-in's shutdown ends the process's job manager for good, so jobs of
// a later test in the same process would never run.
#include "plugin_test_util.h"
#include "tidewell_life_fixture.h"

namespace
{

TEST_F(TidewellLifeTest, StartUpAndShutdownRunTheirStepsInOrder)
{
    PrepareDatabase(true, true);
    Start();
    EXPECT_EQ(GetPlugInWindow(), m_hWnd);
    EXPECT_TRUE(InOrder(m_log, {"buildTabImages", "createHomeTab top 23", "installUIHandler",
                                "addHomeTab", "createHiddenBrowser"}));
    EXPECT_TRUE(InOrder(m_host.m_log, {"RegisterDispatch", "RegisterStatus", "GetConfigManager",
                                       "GetValue Tab Pos", "GetValue Web EnableFloatingKiller"}));
    // The search engines: the five built-in ones, the first the default.
    EXPECT_EQ(CSearchEngineList::Instance().m_engines.size(), 5u);
    EXPECT_EQ(CSearchEngineList::Instance().m_strDefault, CString("Moreover"));
    EXPECT_FALSE(GetShutdownEvent().IsSet());
    EXPECT_FALSE(GetStopDownloadEvent().IsSet());
    // No upgrade pending: both timers run; the first activation loads the tree.
    EXPECT_EQ(Timer(TIMER_AUTO_UPDATE), 30000u);
    EXPECT_EQ(Timer(TIMER_AUTO_PURGE), 60000u);
    Activate();
    EXPECT_TRUE(PumpUntil([&] { return Contains(m_log, "loadTreeOnce"); }));

    size_t mark = Mark(), hostMark = m_host.m_log.size();
    Stop();
    EXPECT_TRUE(InOrder(Since(mark),
                        {"saveTreeState", "destroyHiddenBrowser", "stopSiteIcons", "destroyBars"}));
    EXPECT_TRUE(InOrder(HostSince(hostMark), {"RevokeDispatch", "UnregisterStatus 77"}));
    EXPECT_EQ(Timer(TIMER_AUTO_UPDATE), 0u);
    EXPECT_EQ(GetPlugInWindow(), nullptr);
    EXPECT_TRUE(GetShutdownEvent().IsSet());
    EXPECT_TRUE(GetStopDownloadEvent().IsSet());
}

TEST_F(TidewellLifeTest, ADatabaseThatNeedsAnUpgradeStartsTheTimersOnlyAfterTheUpgradeJob)
{
    Start(); // a new database still lacks its deleted-items channel
    ASSERT_NE(CNewsDataBase::Instance(), nullptr);
    ASSERT_TRUE(CNewsDataBase::Instance()->NeedsUpgrade());
    EXPECT_EQ(Timer(TIMER_AUTO_UPDATE), 0u);
    EXPECT_EQ(Timer(TIMER_AUTO_PURGE), 0u);
    Activate();
    ASSERT_TRUE(PumpUntil([&] { return Contains(m_log, "loadTreeOnce"); }));
    EXPECT_FALSE(CNewsDataBase::Instance()->NeedsUpgrade());
    EXPECT_EQ(Timer(TIMER_AUTO_UPDATE), 30000u);
    EXPECT_EQ(Timer(TIMER_AUTO_PURGE), 60000u);
    // A second activation loads nothing again.
    size_t mark = Mark();
    Activate();
    PumpFor(50);
    EXPECT_FALSE(Contains(Since(mark), "loadTreeOnce"));
}

TEST_F(TidewellLifeTest, TheUpdateTimerStartsNothingWithoutAutomaticUpdateOrNetwork)
{
    PrepareDatabase(true, true);
    Start();
    struct Case
    {
        bool bUpdate, bReachable, bStarts;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bUpdate) + std::to_string(c.bReachable));
        SetSettings([&](CSystemSettings& s) { s.m_bUpdateEnabled = c.bUpdate; });
        m_bReachable = c.bReachable;
        SendMessage(m_hWnd, WM_TIMER, TIMER_AUTO_UPDATE, 0);
        if (!c.bStarts)
            EXPECT_EQ(Timer(TIMER_AUTO_UPDATE), 30000u);
        else
        {
            // The run's end (2043) starts the timer again with a minute.
            EXPECT_EQ(Timer(TIMER_AUTO_UPDATE), 0u);
            EXPECT_TRUE(PumpUntil([&] { return Timer(TIMER_AUTO_UPDATE) == 60000u; }));
        }
    }
}

TEST_F(TidewellLifeTest, ThePurgeJobRestartsItsTimerAnHourLaterAndRefreshesOnlyWhenItPurged)
{
    PrepareDatabase(true, true);
    Start();
    // A purge that works: counts are recomputed and the view refreshed.
    size_t mark = Mark();
    SendMessage(m_hWnd, WM_TIMER, TIMER_AUTO_PURGE, 0);
    EXPECT_EQ(Timer(TIMER_AUTO_PURGE), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Timer(TIMER_AUTO_PURGE) == 3600000u; }));
    EXPECT_TRUE(PumpUntil([&] { return Contains(Since(mark), "refreshCounts 10"); }));
    EXPECT_TRUE(Contains(Since(mark), "refreshView"));

    // A purge that fails (its walk over the channels cannot run): no count
    // job and no refresh, but the timer still restarts an hour later.
    ASSERT_TRUE(CNewsDataBase::Instance()->ExecFormat("DROP TABLE tblChannelsV11"));
    SetTimer(m_hWnd, TIMER_AUTO_PURGE, 60000);
    mark = Mark();
    // Automatic purge on is read from the settings row, which is still there.
    SendMessage(m_hWnd, WM_TIMER, TIMER_AUTO_PURGE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Timer(TIMER_AUTO_PURGE) == 3600000u; }));
    PumpFor(100);
    EXPECT_FALSE(Contains(Since(mark), "refreshView"));
    EXPECT_FALSE(Contains(Since(mark), "refreshCounts 10"));
}

TEST_F(TidewellLifeTest, RepairRecountsAndReloadsTheTree)
{
    PrepareDatabase(true, true);
    Start();
    size_t mark = Mark();
    SendMessage(m_hWnd, WM_COMMAND, 406, 0);
    EXPECT_TRUE(PumpUntil([&] { return Contains(Since(mark), "reloadTree 0"); }));
}

TEST_F(TidewellLifeTest, NotificationsFollowTheModeAndTheKind)
{
    struct Case
    {
        int nMode;
        WPARAM nKind;
        std::vector<std::string> shown;
    } cases[] = {
        {0, NOTIFY_RUN_SUMMARY, {}},
        {0, NOTIFY_CHANNEL, {"ShowNotice NewsAlarm 'Two new' '12' 30000"}},
        {1, NOTIFY_RUN_SUMMARY, {"ShowNotice NewsAlert 'Two new' '12' 30000"}},
        {2, NOTIFY_RUN_SUMMARY, {"Blink 500 5000", "BlinkWithText 500 5000 'Two new'"}},
        {2, NOTIFY_CHANNEL, {"ShowNotice NewsAlarm 'Two new' '12' 30000"}},
        {7, NOTIFY_RUN_SUMMARY, {}},
    };
    PrepareDatabase(false, false);
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nMode) + " " + std::to_string(c.nKind));
        SetSettings([&](CSystemSettings& s) { s.m_nNotifyMode = c.nMode; });
        size_t mark = m_host.m_log.size();
        ASSERT_TRUE(PostNotification(c.nKind, 12, "Two new"));
        PumpFor(50);
        std::vector<std::string> shown;
        for (const std::string& line : HostSince(mark))
            if (line.rfind("ShowNotice", 0) == 0 || line.rfind("Blink", 0) == 0)
                shown.push_back(line);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(TidewellLifeTest, NotificationsNeedTheHostsInterfaceAndAWaitingRecord)
{
    PrepareDatabase(false, false, 1);
    m_host.m_bNotifications = false;
    Start();
    size_t mark = m_host.m_log.size();
    ASSERT_TRUE(PostNotification(NOTIFY_CHANNEL, 3, "text"));
    PumpFor(50);
    EXPECT_EQ(HostSince(mark), std::vector<std::string>{});
    m_host.m_bNotifications = true;
    // An address that names no waiting record is ignored.
    SendMessage(m_hWnd, WM_NEWS_NOTIFY, NOTIFY_CHANNEL, 12345);
    EXPECT_EQ(HostSince(mark), std::vector<std::string>{});
}

TEST_F(TidewellLifeTest, TheNotificationCallbacksCycleTheIconsAndShowTheLatestNews)
{
    PrepareDatabase(false, false);
    Start();
    CComPtr<IHalvoreNotificationCallBack> callback;
    ASSERT_EQ(callback.QueryFrom(m_plugin, IID_IHalvoreNotificationCallBack), S_OK);
    HICON icons[4] = {};
    for (HICON& icon : icons)
        ASSERT_EQ(callback->GetNotifyIcon(&icon), S_OK);
    // The three frames in turn, then the first again; the index is the
    // process's, so the cycle may start at any frame.
    EXPECT_NE(icons[0], nullptr);
    EXPECT_NE(icons[0], icons[1]);
    EXPECT_NE(icons[1], icons[2]);
    EXPECT_NE(icons[0], icons[2]);
    EXPECT_EQ(icons[3], icons[0]);

    size_t mark = m_host.m_log.size(), partsMark = Mark();
    EXPECT_EQ(callback->OnNotifyClicked(), S_OK);
    CComBSTR empty("");
    EXPECT_EQ(callback->OnNotifyLinkClicked(empty), S_OK);
    CComBSTR seven("7");
    EXPECT_EQ(callback->OnNotifyLinkClicked(seven), S_OK);
    EXPECT_EQ(HostSince(mark),
              (std::vector<std::string>{"ActivatePlugIn", "ActivatePlugIn", "ActivatePlugIn"}));
    EXPECT_EQ(Since(partsMark), (std::vector<std::string>{"showLatestNews 0", "showLatestNews 7"}));
}

TEST_F(TidewellLifeTest, CommandsAndTabMessagesKeepTheHomeTabAndTheInactivePageQuiet)
{
    PrepareDatabase(false, false);
    Start();
    size_t mark = Mark(), hostMark = m_host.m_log.size();
    // 125: high word 0 a folder, 1 a group, anything else nothing.
    SendMessage(m_hWnd, WM_COMMAND, 125, 0);
    SendMessage(m_hWnd, WM_COMMAND, 125 | (1 << 16), 0);
    SendMessage(m_hWnd, WM_COMMAND, 125 | (2 << 16), 0);
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"newFolder", "newGroup"}));

    // Closing the home tab through its context menu closes nothing.
    mark = Mark();
    m_object->SetContextTab(0);
    SendMessage(m_hWnd, WM_COMMAND, 32814, 0);
    EXPECT_EQ(Since(mark), std::vector<std::string>{});

    // The previous tab of the first is the last; the next of the last the first.
    SendMessage(m_hWnd, WM_NEWS_PREVIOUS_TAB, 0, 0);
    EXPECT_EQ(m_nCurrent, 2);
    SendMessage(m_hWnd, WM_NEWS_NEXT_TAB, 0, 0);
    EXPECT_EQ(m_nCurrent, 0);

    // Status text reaches the host only while the page is active.
    SendMessage(m_hWnd, WM_NEWS_HOST_STATUS, 0, (LPARAM) "Loading");
    EXPECT_EQ(HostSince(hostMark), std::vector<std::string>{});
    Activate();
    SendMessage(m_hWnd, WM_NEWS_HOST_STATUS, 0, (LPARAM) "");
    EXPECT_EQ(HostSince(hostMark),
              std::vector<std::string>{"SetStatusText 'Enter Keyword Here to Search News' 0"});

    // "Close All Others" keeps the home tab and the context tab.
    m_tabs = {"home", "a", "b", "c"};
    m_object->SetContextTab(2);
    mark = Mark();
    SendMessage(m_hWnd, WM_COMMAND, 32831, 0);
    EXPECT_EQ(m_tabs, (std::vector<std::string>{"home", "b"}));
    EXPECT_EQ(m_object->GetContextTab(), 1);
}

TEST_F(TidewellLifeTest, ASecondStartUpLeavesTheNewDatabaseRegistered)
{
    PrepareDatabase(false, false);
    Start();
    ASSERT_NE(CNewsDataBase::Instance(), nullptr);
    ASSERT_EQ(m_plugin->InitializePlugIn(), S_OK);
    // The old objects went before the new ones were made, so the new ones
    // are the registered ones.
    EXPECT_NE(CNewsDataBase::Instance(), nullptr);
    EXPECT_NE(CUpdateBot::Instance(), nullptr);
    EXPECT_NE(CFilterManager::Instance(), nullptr);
}

TEST_F(TidewellLifeTest, GestureMessagesCloseTabsOnlyWhileThePageIsActiveAndNeverTheHomeTab)
{
    PrepareDatabase(false, false);
    Start();
    m_tabs = {"home", "a", "b", "c"};
    m_nCurrent = 2;
    // The page is not active: the close gestures do nothing.
    SendMessage(m_hWnd, WM_NEWS_CLOSE_CURRENT_TAB, 0, 0);
    SendMessage(m_hWnd, WM_NEWS_CLOSE_ALL_TABS, 0, 0);
    EXPECT_EQ(m_tabs, (std::vector<std::string>{"home", "a", "b", "c"}));

    Activate();
    SendMessage(m_hWnd, WM_NEWS_CLOSE_CURRENT_TAB, 0, 0);
    EXPECT_EQ(m_tabs, (std::vector<std::string>{"home", "a", "c"}));
    m_nCurrent = 0;
    SendMessage(m_hWnd, WM_NEWS_CLOSE_CURRENT_TAB, 0, 0);
    EXPECT_EQ(m_tabs, (std::vector<std::string>{"home", "a", "c"}));
    m_nCurrent = 2;
    size_t mark = Mark();
    SendMessage(m_hWnd, WM_NEWS_CLOSE_ALL_TABS, 0, 0);
    EXPECT_EQ(m_tabs, std::vector<std::string>{"home"});
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"removeTab a", "removeTab c", "selectTab 0"}));
}

TEST_F(TidewellLifeTest, TheHostsShellObjectServesTheViewsWhileThePlugInWindowExists)
{
    PrepareDatabase(false, false);
    Start();
    {
        CComPtr<IShellUIHelper> shell = GetShellUIHelper();
        ASSERT_TRUE(shell);
        CComBSTR url("http://example.com/");
        VARIANT title;
        title.vt = VT_BSTR;
        title.bstrVal = SysAllocStringUtf8("Example");
        size_t mark = m_host.m_log.size();
        EXPECT_EQ(shell->AddFavorite(url, &title), S_OK);
        VariantClear(&title);
        EXPECT_EQ(std::vector<std::string>(m_host.m_log.begin() + mark, m_host.m_log.end()),
                  std::vector<std::string>{"AddFavorite http://example.com/ Example"});
    }
    Stop();
    EXPECT_FALSE(GetShellUIHelper());
}

TEST_F(TidewellLifeTest, ShutdownStopsAHangingUpdateAndWaitsForItsWorker)
{
    // A server that accepts the connection and never answers.
    CRawLoopbackServer silent("", {{"", 20000}}, false);
    PrepareDatabase(true, false);
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        ASSERT_TRUE(
            db.ExecFormat("UPDATE tblChannelsV11 SET Url='%s',LastUpdate=0", silent.Url().c_str()));
    }
    Start();
    // A job that watches for the "shutdown" event and notes whether
    // "stopdownload" was set before it.
    struct CProbe : CThreadObject
    {
        std::atomic<int> seen{0}; // 1 stopdownload first, 2 shutdown alone
        void Run(CThreadObjectData* pData) override
        {
            GetShutdownEvent().Wait(20000);
            seen = GetStopDownloadEvent().IsSet() ? 1 : 2;
            NotifyDone(pData);
        }
    } probe;
    CThreadManagerEx::MakeInstance()->AddTask("Probe", &probe, new CThreadObjectData);
    SendMessage(m_hWnd, WM_TIMER, TIMER_AUTO_UPDATE, 0);
    ASSERT_EQ(Timer(TIMER_AUTO_UPDATE), 0u) << "the update started";
    PumpFor(300);
    auto started = std::chrono::steady_clock::now();
    Stop();
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(probe.seen.load(), 1);
    EXPECT_TRUE(GetStopDownloadEvent().IsSet());
    EXPECT_EQ(CInternetHandleList::Instance().GetCount(), 0u);
    // The silent server would keep the update for 20 s; the stop ends it first.
    EXPECT_LT(waited, std::chrono::seconds(15));
}

// The bars come through the parts: the tool bar with the host's two options
// (labels below the images and small icons when the host has neither), the
// status bar with the host's configuration manager; a change of the options
// rebuilds the tool bar, asks the host to lay out its bars again and shows
// the five web flags in their order.
TEST_F(TidewellLifeTest, TheBarsAreMadeThroughThePartsAndRestyledWhenTheHostsOptionsChange)
{
    PrepareDatabase(false, false);
    Start();
    CComPtr<IToolBar> toolbar;
    CComPtr<IStatusBar> status;
    ASSERT_EQ(toolbar.QueryFrom(m_plugin, IID_IToolBar), S_OK);
    ASSERT_EQ(status.QueryFrom(m_plugin, IID_IStatusBar), S_OK);
    // Without the bars' parts nothing is made, and nothing is claimed.
    EXPECT_EQ(toolbar->CreatePlugInToolBar(0), E_NOTIMPL);
    EXPECT_EQ(status->CreatePlugInStatusBar(HandleFromWxWindow(m_frame)), E_NOTIMPL);
    HWND none = nullptr;
    EXPECT_EQ(toolbar->GetPlugInToolBar(&none), E_FAIL);

    CTidewellParts parts = MakeParts();
    auto log = [this](std::string s) { m_log.push_back(std::move(s)); };
    wxWindow* toolWindow = new wxWindow(m_frame, wxID_ANY);
    wxWindow* statusWindow = new wxWindow(m_frame, wxID_ANY);
    IConfigManager* givenConfig = nullptr;
    parts.createToolBar = [=, this](HWND hWnd, LONG nMode, bool bLarge)
    {
        log("createToolBar " + std::to_string(nMode) + " " + std::to_string(bLarge) +
            (hWnd == m_hWnd ? " in the plug-in window" : ""));
        return HandleFromWxWindow(toolWindow);
    };
    parts.createStatusBar = [=, &givenConfig](HWND, IConfigManager* pConfig)
    {
        givenConfig = pConfig;
        log("createStatusBar");
        return HandleFromWxWindow(statusWindow);
    };
    parts.rebuildToolBar = [=](LONG nMode, bool bLarge)
    { log("rebuildToolBar " + std::to_string(nMode) + " " + std::to_string(bLarge)); };
    parts.isToolBarVisible = [] { return true; };
    parts.showWebFlag = [=](int nPane, bool bOn)
    { log("showWebFlag " + std::to_string(nPane) + " " + std::to_string(bOn)); };
    m_parts.reset();
    m_parts.emplace(parts);

    size_t mark = Mark();
    EXPECT_EQ(toolbar->CreatePlugInToolBar(0), S_OK);
    EXPECT_EQ(status->CreatePlugInStatusBar(HandleFromWxWindow(m_frame)), S_OK);
    HWND bar = nullptr;
    EXPECT_EQ(toolbar->GetPlugInToolBar(&bar), S_OK);
    EXPECT_EQ(bar, HandleFromWxWindow(toolWindow));
    EXPECT_EQ(status->GetPlugInStatusBar(&bar), S_OK);
    EXPECT_EQ(bar, HandleFromWxWindow(statusWindow));
    EXPECT_NE(givenConfig, nullptr);
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"createToolBar 2 0 in the plug-in window",
                                                     "createStatusBar"}));

    mark = Mark();
    size_t hostMark = m_host.m_log.size();
    m_host.m_config.m_values["Toolbar IconSize"] = 1;
    m_host.m_config.m_values["Web UseContentFilter"] = 1;
    m_object->OnConfigChanged();
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"rebuildToolBar 2 1", "showWebFlag 574 0",
                                                     "showWebFlag 317 1", "showWebFlag 320 1",
                                                     "showWebFlag 319 0", "showWebFlag 318 1"}));
    EXPECT_TRUE(Contains(HostSince(hostMark), "RecalcBarLayout"));

    // A new language relabels the tool bar's buttons and the home tab.
    std::string homeText;
    parts.setHomeTabText = [&homeText](const char* pszText) { homeText = pszText; };
    m_parts.reset();
    m_parts.emplace(parts);
    CComPtr<ISRMLLanguage> language;
    ASSERT_EQ(language.QueryFrom(m_plugin, IID_ISRMLLanguage), S_OK);
    mark = Mark();
    EXPECT_EQ(language->OnLanguageChanged(), S_OK);
    EXPECT_EQ(Since(mark), (std::vector<std::string>{"rebuildToolBar 2 1"}));
    CString home;
    CSRMLDocument::Instance()->GetString(home, 102);
    EXPECT_FALSE(homeText.empty());
    EXPECT_EQ(homeText,
              std::string(home.Left(home.Find('\n') < 0 ? home.GetLength() : home.Find('\n'))));

    // A bar whose window went is no longer answered.
    toolWindow->Destroy();
    EXPECT_EQ(toolbar->GetPlugInToolBar(&bar), E_FAIL);
}

// Message 3040: an address no tab shows is counted as a blocked window; one
// a tab shows goes to the tabs as 3024.
TEST_F(TidewellLifeTest, ABlockedWindowIsCountedUnlessATabShowsIt)
{
    PrepareDatabase(false, false);
    Start();
    CTidewellParts parts = MakeParts();
    auto log = [this](std::string s) { m_log.push_back(std::move(s)); };
    parts.tabShowsAddress = [](const char* pszAddress)
    { return std::string(pszAddress) == "http://shown.example.com/"; };
    parts.tabMessage = [=](UINT uMsg, WPARAM wParam, LPARAM)
    {
        log("tabMessage " + std::to_string(uMsg) + " " + reinterpret_cast<const char*>(wParam));
        return (LRESULT)0;
    };
    parts.showAdvertCount = [=](long n) { log("showAdvertCount " + std::to_string(n)); };
    m_parts.reset();
    m_parts.emplace(parts);

    long before = CBlockedAddressList::Instance().GetCount();
    size_t mark = Mark();
    SendMessage(m_hWnd, WM_NEWS_BLOCKED_WINDOW, (WPARAM) "http://ads.example.com/", 0);
    SendMessage(m_hWnd, WM_NEWS_BLOCKED_WINDOW, (WPARAM) "http://shown.example.com/", 0);
    EXPECT_EQ(Since(mark),
              (std::vector<std::string>{"showAdvertCount " + std::to_string(before + 1),
                                        "tabMessage 3024 http://shown.example.com/"}));
    EXPECT_EQ(CBlockedAddressList::Instance().GetNewest(1)[0], "http://ads.example.com/");
}

// A worker that hears neither "stopdownload" nor "shutdown": the window's
// end waits for it 10 s, then goes on without it; the library stays loaded
// until that worker has ended.
TEST_F(TidewellLifeTest, ShutdownWaitsAtMostTenSecondsForAWorkerThatHearsNothing)
{
    PrepareDatabase(false, false);
    Start();
    struct CDeaf : CThreadObject
    {
        std::atomic<bool> running{false};
        CWaitEvent release;
        void Run(CThreadObjectData* pData) override
        {
            running = true;
            release.Wait(25000);
            NotifyDone(pData);
        }
    };
    // It outlives the test: its worker still sleeps when the test ends.
    auto* deaf = new CDeaf;
    CThreadManagerEx::MakeInstance()->AddTask("Deaf", deaf, new CThreadObjectData);
    ASSERT_TRUE(PumpUntil([&] { return deaf->running.load(); }));
    auto started = std::chrono::steady_clock::now();
    Stop();
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(9500));
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_EQ(TidewellCanUnloadNow(), S_FALSE) << "the worker still runs the library's code";
    deaf->release.Set();
    EXPECT_TRUE(PumpUntil([] { return TidewellCanUnloadNow() == S_OK; }));
}

} // namespace

namespace
{
TEST(TidewellIconTest, ThePlugInAndNotificationIconsAreDrawnAtTheirSizes)
{
    CComPtr<IPlugInObject> plugin;
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(TidewellGetClassObject(CLSID_Tidewell, IID_IClassFactory, (void**)&factory), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPlugInObject, (void**)&plugin), S_OK);
    HICON small = nullptr, large = nullptr;
    ASSERT_EQ(plugin->GetPlugInIcons(&small, &large), S_OK);
    struct Case
    {
        HICON icon;
        int size;
    } cases[] = {{small, 16},
                 {large, 32},
                 {LoadTidewellIcon(167, 16), 16},
                 {LoadTidewellIcon(169, 16), 16},
                 {LoadTidewellIcon(170, 16), 16}};
    for (const Case& c : cases)
    {
        const wxIcon* icon = WxIconFromHandle(c.icon);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->GetWidth(), c.size);
        EXPECT_EQ(icon->GetHeight(), c.size);
        wxImage image = wxBitmap(*icon).ConvertToImage();
        // The corners stay clear, the tile covers the middle.
        ASSERT_TRUE(image.HasAlpha());
        EXPECT_EQ(image.GetAlpha(0, 0), 0);
        EXPECT_EQ(image.GetAlpha(c.size / 2, 2), 255);
        DestroyIcon(c.icon);
    }
    EXPECT_EQ(LoadTidewellIcon(999, 16), nullptr);
}
TEST_F(TidewellLifeTest, TextsByNumberComeFromTheLanguageTheHostSetsBeforeStartUp)
{
    PrepareDatabase(false, false);
    // A host folder with an English and a French language file.
    CTempFolder host;
    const std::string head = "<srml><define><item id=\"IDS_ROOT\" value=\"104\"/>"
                             "<item id=\"IDS_RECEIVED\" value=\"113\"/></define><string>";
    host.Write("language/en/tidewell.srml",
               head + "<item id=\"IDS_ROOT\" value=\"News Feeds\"/>"
                      "<item id=\"IDS_RECEIVED\" value=\"Received\"/></string></srml>");
    host.Write("language/fr/tidewell.srml",
               head + "<item id=\"IDS_ROOT\" value=\"Flux d'actualit\xC3\xA9s\"/>"
                      "<item id=\"IDS_RECEIVED\" value=\"Re\xC3\xA7u\"/></string></srml>");
    CScopedHostFolder folder(host.Path());
    CScopedReaderServices services(GetReaderServices());

    // The host's order: site, window, language, start-up.
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(TidewellGetClassObject(CLSID_Tidewell, IID_IClassFactory, (void**)&factory), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPlugInObject, (void**)&m_plugin), S_OK);
    m_object = static_cast<CTidewell*>(m_plugin.p);
    CComPtr<IObjectWithSite> site;
    ASSERT_EQ(site.QueryFrom(m_plugin, IID_IObjectWithSite), S_OK);
    site->SetSite(static_cast<IHalvoreHost*>(&m_host));
    RECT rc{0, 0, 600, 400};
    ASSERT_EQ(m_object->CreateEmbeddedWindow(HandleFromWxWindow(m_frame), &rc), S_OK);
    CComPtr<ISRMLLanguage> language;
    ASSERT_EQ(language.QueryFrom(m_plugin, IID_ISRMLLanguage), S_OK);
    CComBSTR fr("fr");
    ASSERT_EQ(language->SetLanguage(fr, FALSE), S_OK);
    ASSERT_EQ(m_plugin->InitializePlugIn(), S_OK);

    EXPECT_STREQ(CNewsDataBase::GetString(104).GetString(), "Flux d'actualit\xC3\xA9s");
    EXPECT_STREQ(CNewsDataBase::GetString(113).GetString(), "Re\xC3\xA7u");
    // A text the file does not hold keeps the built-in one.
    EXPECT_STREQ(CNewsDataBase::GetString(815).GetString(), "Deleted News");

    // The host switches back to English: the same lookups follow.
    CComBSTR en("en");
    ASSERT_EQ(language->SetLanguage(en, TRUE), S_OK);
    EXPECT_STREQ(CNewsDataBase::GetString(113).GetString(), "Received");
    language.Release();
    Stop();
    CSRMLDocument::Instance()->InitParser();
}
TEST_F(TidewellLifeTest, ButtonsWhosePartsAreMissingAreGreyedUntilThePartsArrive)
{
    PrepareDatabase(false, false);
    CTidewellParts parts = MakeParts();
    std::map<int, bool> enabled;
    parts.enableToolButton = [&enabled](int nCommand, bool bEnable)
    { enabled[nCommand] = bEnable; };
    parts.pageCommand = [](UINT, int) {};
    parts.pageCommandEnabled = [](UINT nCommand, int) { return nCommand == 564; };
    m_parts.reset();
    m_parts.emplace(parts);
    Start();
    m_object->UpdateToolBarStates();
    // No wizard, find or watch editor yet; the home tab, the update and the
    // back history are there.
    EXPECT_EQ(enabled, (std::map<int, bool>{{102, true},
                                            {103, false},
                                            {105, false},
                                            {107, false},
                                            {209, false},
                                            {564, true},
                                            {565, false}}));
    size_t from = Mark();
    SendMessage(m_hWnd, WM_COMMAND, 103, 0);
    SendMessage(m_hWnd, WM_COMMAND, 565, 0);
    EXPECT_TRUE(Since(from).empty());

    // The parts arrive: the same buttons are enabled.
    parts.newChannel = [](int, const char*) { return 0L; };
    parts.updateChannels = [](bool) {};
    parts.showFindResults = [] {};
    parts.showFilterEditor = [] { return false; };
    CScopedTidewellParts arrived(parts);
    m_object->UpdateToolBarStates();
    for (int id : {103, 105, 107, 209})
        EXPECT_TRUE(enabled[id]) << id;
}

TEST_F(TidewellLifeTest, ADroppedTextOpensAsOneAddressAndIsNeverRunAsScript)
{
    PrepareDatabase(false, false);
    CTidewellParts parts = MakeParts();
    std::vector<std::string> opened;
    parts.tabMessage = [&opened](UINT uMsg, WPARAM wParam, LPARAM)
    {
        if (uMsg == 3024) opened.push_back((const char*)wParam);
        return (LRESULT)0;
    };
    parts.openHeadlineLinks = [&opened](const char* pszList)
    { opened.push_back(std::string("links ") + pszList); };
    // The page of tab 1, the current one, took this feed link over.
    parts.currentTab = [] { return 1; };
    parts.tabHandledFeedLink = [](int nTab, const char* pszAddress)
    { return nTab == 1 && std::string(pszAddress) == "http://127.0.0.1/taken.xml"; };
    m_parts.reset();
    m_parts.emplace(parts);
    Start();
    const std::string headlines = "<data source=\"headline\"><headline/></data>";
    struct Case
    {
        std::string text;
        const char* opened; // null: refused
    } cases[] = {
        {"http://127.0.0.1/a\r\nhttp://127.0.0.1/b", "http://127.0.0.1/a"},
        {"  http://127.0.0.1/x  ", "http://127.0.0.1/x"},
        {"http://127.0.0.1/taken.xml", nullptr},
        {"http://127.0.0.1/taken.xml?again", "http://127.0.0.1/taken.xml?again"},
        {"  plain words  ", nullptr},
        {"data:text/html,<script>alert(1)</script>", nullptr},
        {"file:///etc/passwd", nullptr},
        {headlines, nullptr},
        {" JavaScript:alert(1)", nullptr},
        {"http://127.0.0.1/\x01x", nullptr},
        {"", nullptr},
        {std::string(70000, 'a'), nullptr},
        {std::string("\0\xff", 2), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 40));
        opened.clear();
        LRESULT taken = SendMessage(m_hWnd, WM_TIDEWELL_DROPPED_TEXT, 0, (LPARAM)c.text.c_str());
        if (c.text == headlines)
        {
            EXPECT_EQ(opened, std::vector<std::string>{"links " + headlines});
            continue;
        }
        EXPECT_EQ(taken, c.opened ? 1 : 0);
        EXPECT_EQ(opened,
                  c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    }
}

// Every way an address reaches the tabs or the host's browser (Open in Web
// Browser 3023, a new tab 3024 and 3039) follows only web pages.
TEST_F(TidewellLifeTest, AnAddressThatIsNoWebPageOpensNoTabAndTheStatusSaysWhy)
{
    PrepareDatabase(false, false);
    CTidewellParts parts = MakeParts();
    std::vector<std::string> opened;
    parts.tabMessage = [&opened](UINT uMsg, WPARAM wParam, LPARAM)
    {
        if (uMsg == 3024 || uMsg == 3039) opened.push_back((const char*)wParam);
        return (LRESULT)0;
    };
    m_parts.reset();
    m_parts.emplace(parts);
    Start();
    Activate();
    for (UINT message : {3023u, 3024u, 3039u})
        for (const char* address :
             {"javascript:alert(1)", "data:text/html,x", "file:///etc/passwd"})
        {
            SCOPED_TRACE(std::to_string(message) + " " + address);
            opened.clear();
            size_t hostMark = m_host.m_log.size();
            SendMessage(m_hWnd, message, (WPARAM)address, 0);
            EXPECT_EQ(opened, std::vector<std::string>{});
            std::vector<std::string> host = HostSince(hostMark);
            ASSERT_EQ(host.size(), 1u);
            EXPECT_EQ(host[0].rfind("SetStatusText 'Not opened:", 0), 0u) << host[0];
            EXPECT_NE(host[0].find(address), std::string::npos) << host[0];
        }
    SendMessage(m_hWnd, 3039, (WPARAM) "http://127.0.0.1/page", 1);
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1/page"});
}

// A page's feed link (3037) opens the New Channel wizard only with a web or
// feed address.
TEST_F(TidewellLifeTest, APagesFeedLinkOpensTheWizardOnlyWithAWebOrFeedAddress)
{
    PrepareDatabase(false, false);
    CTidewellParts parts = MakeParts();
    std::vector<std::string> wizards;
    parts.newChannel = [&wizards](int nPage, const char* pszText)
    {
        wizards.push_back(std::to_string(nPage) + " " + (pszText ? pszText : "(none)"));
        return 0L;
    };
    m_parts.reset();
    m_parts.emplace(parts);
    Start();
    Activate();
    for (const char* address : {"javascript:alert(1)", "data:application/rss+xml,x"})
    {
        size_t hostMark = m_host.m_log.size();
        SendMessage(m_hWnd, 3037, 0, (LPARAM)address);
        std::vector<std::string> host = HostSince(hostMark);
        ASSERT_EQ(host.size(), 1u) << address;
        EXPECT_EQ(host[0].rfind("SetStatusText 'Not opened:", 0), 0u) << host[0];
    }
    EXPECT_EQ(wizards, std::vector<std::string>{});
    SendMessage(m_hWnd, 3037, 0, (LPARAM) "feed://127.0.0.1/rss");
    SendMessage(m_hWnd, 3037, 0, (LPARAM) "http://127.0.0.1/rss");
    EXPECT_EQ(wizards,
              (std::vector<std::string>{"1 feed://127.0.0.1/rss", "1 http://127.0.0.1/rss"}));
}
} // namespace

namespace
{
TEST_F(TidewellLifeTest, SubscribeOpensTheWizardAtThePageOfItsTypeAndTellsWhetherAChannelWasStored)
{
    PrepareDatabase(false, false);
    CTidewellParts parts = MakeParts();
    std::vector<std::string> opened;
    parts.newChannel = [&opened](int nPage, const char* pszText)
    {
        opened.push_back(std::to_string(nPage) + " " + (pszText ? pszText : "(none)"));
        return nPage == 2 ? 0L : 5L;
    };
    m_parts.reset();
    m_parts.emplace(parts);
    Start();
    LONG stored = -1;
    CComBSTR url("http://127.0.0.1/feed.xml");
    EXPECT_EQ(m_object->Subscribe(url, &stored), S_OK);
    EXPECT_EQ(stored, 1);
    std::vector<LONG> answers;
    for (const char* type : {"RSS", "opml", "", "atom"})
    {
        CComBSTR kind(type);
        stored = -1;
        EXPECT_EQ(m_object->Subscribe2(url, kind, &stored), S_OK);
        answers.push_back(stored);
    }
    EXPECT_EQ(answers, (std::vector<LONG>{1, 0, 1, 1}));
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "1 http://127.0.0.1/feed.xml", "1 http://127.0.0.1/feed.xml",
                          "2 http://127.0.0.1/feed.xml", "0 http://127.0.0.1/feed.xml",
                          "0 http://127.0.0.1/feed.xml"}));
}
} // namespace
