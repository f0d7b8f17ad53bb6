// The news status bar and its toggles on a real window system (run under
// xvfb-run): the status pane from the user-interface thread and from
// workers, the progress bar, the region, the pane clicks and their menus,
// the skin's strip, and the toggles' clicks written to the host.
#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/blocked_address_list.h"
#include "feedreader/plugin/host_options.h"
#include "feedreader/views/news_status_bar.h"
#include "platform/net/net_event.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "views_test_util.h"

#include <thread>
#include <wx/image.h>
#include <wx/menu.h>

namespace
{
// Fixture for the tests below: a recording window stands in as the plug-in window, and each test
// makes its own bar with MakeBar. The plug-in window, the stop event and the web flags outlive a
// single test, so SetUp and TearDown put them into a known state.
class StatusBarTest : public BarTest
{
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        m_plugin.Create("plug-in");
        SetPlugInWindow(m_plugin.GetHwnd());
        GetStopDownloadEvent().Reset();
        m_savedFlags = WebFlags();
    }
    void TearDown() override
    {
        // The bar goes first, while the plug-in window is still set and before the base class
        // tears down.
        m_bar.reset();
        SetPlugInWindow(nullptr);
        WebFlags() = m_savedFlags;
        BarTest::TearDown();
    }
    // Returns void because ASSERT_NE needs that in a helper. The menu hook is set here, before any
    // click, so that no real popup waits for a user.
    void MakeBar(int nWidth = 800)
    {
        m_frame->SetClientSize(nWidth, 24);
        m_bar = std::make_unique<CNewsStatusBar>();
        ASSERT_NE(m_bar->Create(HandleFromWxWindow(m_frame)), nullptr);
        m_bar->GetWindow()->SetSize(nWidth, 24);
        // Menus answer what the test chooses and keep their items' labels.
        m_bar->m_fnTrackMenu = [this](wxWindow*, wxMenu& menu)
        {
            // One entry per menu opened, so the size of m_menus counts the menus a test has
            // caused; an empty m_menus means that a click offered none.
            m_menus.emplace_back();
            for (wxMenuItem* item : menu.GetMenuItems())
                m_menus.back().push_back(item->GetItemLabelText().utf8_string());
            return m_nChoice;
        };
    }
    // A point inside the pane of that index.
    wxPoint In(int nIndex) const
    {
        return m_bar->GetPaneRect(nIndex).GetPosition() + wxPoint(5, 5);
    }
    CString StatusText() const { return m_bar->FindPane(kPaneStatus)->strText; }
    HICON StatusIcon() const { return m_bar->FindPane(kPaneStatus)->hIcon; }

    CRecordingWindow m_plugin;
    std::unique_ptr<CNewsStatusBar> m_bar;
    std::vector<std::vector<std::string>> m_menus;
    // The item id that the next menu answers with; 0 stands for a menu closed without a choice.
    int m_nChoice = 0;
    CWebFlags m_savedFlags;
};

TEST_F(StatusBarTest, TheStatusPaneShowsTheBusyAndIdleIconsAndKeepsTextWhenNoneIsGiven)
{
    MakeBar();
    EXPECT_EQ(m_bar->FindPane(kPaneRegion)->strText, "News Region");
    m_bar->SetStatusPane(0, "Updating");
    // A null text changes the state and the icon but leaves "Updating" in the pane.
    m_bar->SetStatusPane(1, nullptr);
    EXPECT_EQ(StatusIcon(), m_bar->Icon(CNewsStatusBar::BusyIcon));
    EXPECT_EQ(StatusText(), "Updating");
    EXPECT_EQ(m_bar->GetBusyState(), 1);
    m_bar->ResetStatusPane(0, 230);
    EXPECT_EQ(StatusIcon(), m_bar->Icon(CNewsStatusBar::IdleIcon));
    EXPECT_EQ(StatusText(), "Done");
    // Another state keeps the icon.
    m_bar->SetStatusPane(7, "x");
    EXPECT_EQ(StatusIcon(), m_bar->Icon(CNewsStatusBar::IdleIcon));
}

TEST_F(StatusBarTest, WorkersTextsArriveThroughTheQueueAndAreDroppedWithTheBar)
{
    MakeBar();
    std::thread worker([] { SetNewsStatusPaneText(1, "Updating Channel: One..."); });
    worker.join();
    // The worker did not wait: its text shows once the loop runs.
    EXPECT_EQ(m_bar->GetBusyState(), 1);
    EXPECT_TRUE(PumpUntil([&] { return StatusText() == "Updating Channel: One..."; }));
    EXPECT_EQ(StatusIcon(), m_bar->Icon(CNewsStatusBar::BusyIcon));

    std::thread late([] { ResetNewsStatusPane(0); });
    late.join();
    // The worker's reset is still queued when the bar goes. The pump below then has to cope with a
    // text whose bar no longer exists.
    m_bar.reset();
    EXPECT_FALSE(HasNewsStatusPane());
    PumpPendingMessages();
    SetNewsStatusPaneText(1, "nobody hears this");
}

TEST_F(StatusBarTest, ProgressShowsAPercentageOrHides)
{
    MakeBar();
    struct Case
    {
        int position, maximum;
        bool shown;
        int value;
    };
    // The cases run in order on one bar, so a value can carry over: 50 of 200 gives 25, and 200 of
    // 200 hides the bar but leaves 25. After 10 of 20 gives 50, neither -1 nor a maximum of 0
    // changes it; the zero maximum still shows the bar and must not be divided by.
    const Case cases[] = {
        {50, 200, true, 25}, {200, 200, false, 25}, {10, 20, true, 50},
        {-1, 7, false, 50},  {5, 0, true, 50},
    };
    for (const Case& c : cases)
    {
        m_bar->SetProgress(c.position, c.maximum);
        EXPECT_EQ(m_bar->IsProgressShown(), c.shown) << c.position << "/" << c.maximum;
        EXPECT_EQ(m_bar->GetProgressPosition(), c.value) << c.position << "/" << c.maximum;
    }
}

TEST_F(StatusBarTest, ANarrowBarKeepsAHundredPixelStatusPane)
{
    MakeBar(400);
    // The status pane takes the width the others leave. At 900 pixels it gets 405, so the others
    // use 495; at 400 that would leave less than nothing, and the minimum of 100 applies. Pane 5
    // then starts at 475, beyond the window's right edge.
    EXPECT_EQ(m_bar->GetPaneRect(0).width, 100);
    EXPECT_EQ(m_bar->GetPaneRect(5).x, 100 + 180 + 30 + 45 + 120);
    m_bar->GetWindow()->SetSize(900, 24);
    EXPECT_EQ(m_bar->GetPaneRect(0).width, 405);
}

TEST_F(StatusBarTest, TheStopMenuIsOfferedOnlyWhileBusyAndSetsTheStopEvent)
{
    MakeBar();
    m_nChoice = 1;
    // The bar is idle, so no menu opens even though the hook would answer with a choice.
    m_bar->OnLButtonDown(In(0));
    EXPECT_TRUE(m_menus.empty());
    EXPECT_FALSE(GetStopDownloadEvent().IsSet());

    m_bar->SetStatusPane(1, "Updating");
    m_nChoice = 0;
    m_bar->OnLButtonDown(In(0));
    ASSERT_EQ(m_menus.size(), 1u);
    EXPECT_EQ(m_menus[0], (std::vector<std::string>{"Stop Update"}));
    EXPECT_FALSE(GetStopDownloadEvent().IsSet());
    m_nChoice = SRMLMenuItemId(kStopUpdateCommand);
    m_bar->OnLButtonDown(In(0));
    EXPECT_TRUE(GetStopDownloadEvent().IsSet());

    // The language document's stop menu, its first submenu.
    GetStopDownloadEvent().Reset();
    CScopedBarMenus restore;
    ASSERT_TRUE(LoadBarMenus(m_dir));
    // The bar is still busy and m_nChoice is unchanged, so the loaded menu's item must answer to
    // the same id as the built-in one. This is the third menu, hence index 2.
    m_bar->OnLButtonDown(In(0));
    ASSERT_EQ(m_menus.size(), 3u);
    EXPECT_EQ(m_menus[2], (std::vector<std::string>{"Stop now"}));
    EXPECT_TRUE(GetStopDownloadEvent().IsSet());
}

TEST_F(StatusBarTest, TheRegionClickNeedsANewsRegionAndOtherKindsAreOnlyStored)
{
    MakeBar();
    m_plugin.m_bTextInL = true;
    m_bar->SetRegion(0, "http://example.com/");
    m_bar->OnLButtonDown(In(5));
    EXPECT_TRUE(m_plugin.m_calls.empty());
    EXPECT_EQ(m_bar->FindPane(kPaneRegion)->strText, "Internet Region");
    EXPECT_EQ(m_bar->FindPane(kPaneRegion)->hIcon, m_bar->Icon(CNewsStatusBar::InternetIcon));

    m_bar->SetRegion(2, "http://example.com/feed.xml");
    m_bar->OnLButtonDown(In(5));
    ASSERT_EQ(m_plugin.m_calls.size(), 1u);
    EXPECT_EQ(m_plugin.m_calls[0].uMsg, WM_NEWS_OPEN_FOUND_FEED);
    EXPECT_EQ(m_plugin.m_calls[0].text, "http://example.com/feed.xml");

    // Kind 5 is kept for the getters, but the pane goes on showing what kind 2 gave it, and a
    // click sends nothing: the call count stays at 1.
    m_bar->SetRegion(5, "elsewhere");
    EXPECT_EQ(m_bar->GetRegionKind(), 5);
    EXPECT_EQ(m_bar->GetRegionText(), "elsewhere");
    EXPECT_EQ(m_bar->FindPane(kPaneRegion)->strText, "News Region");
    EXPECT_EQ(m_bar->FindPane(kPaneRegion)->hIcon, m_bar->Icon(CNewsStatusBar::NewsIcon));
    m_bar->OnLButtonDown(In(5));
    EXPECT_EQ(m_plugin.m_calls.size(), 1u);
}

// The list is the process's and only grows: this is the one test that fills it.
TEST_F(StatusBarTest, TheAdvertMenuListsTheNineNewestAddressesCutAndOpensTheFullOne)
{
    MakeBar();
    m_bar->OnLButtonDown(In(3));
    EXPECT_TRUE(m_menus.empty());
    std::string longAddress = "http://ads.example.com/" + std::string(200, 'a');
    for (int i = 1; i <= 10; ++i)
        CBlockedAddressList::Instance().Add(
            ("http://ads.example.com/" + std::to_string(i)).c_str());
    // Added last, so it heads the menu. It has 223 characters, and its label is cut to 149 plus
    // two dots, 151 in all.
    CBlockedAddressList::Instance().Add(longAddress.c_str());
    m_bar->SetAdvertCount(CBlockedAddressList::Instance().GetCount());
    EXPECT_EQ(m_bar->FindPane(kPaneAdverts)->strText, "11        ");

    m_plugin.m_bTextInW = true;
    // Item ids count from 1 in menu order, so this picks the long address; the message must carry
    // it uncut.
    m_nChoice = 1;
    m_bar->OnLButtonDown(In(3));
    ASSERT_EQ(m_menus.size(), 1u);
    ASSERT_EQ(m_menus[0].size(), 9u);
    EXPECT_EQ(m_menus[0][0].size(), 151u);
    EXPECT_EQ(m_menus[0][0].substr(149), "..");
    EXPECT_EQ(m_menus[0][1], "http://ads.example.com/10");
    // Of the 11 addresses the long one is first, then 10 down to 3; 1 and 2 no longer fit.
    EXPECT_EQ(m_menus[0][8], "http://ads.example.com/3");
    ASSERT_EQ(m_plugin.m_calls.size(), 1u);
    EXPECT_EQ(m_plugin.m_calls[0].uMsg, WM_NEWS_OPEN_NEW_TAB);
    EXPECT_EQ(m_plugin.m_calls[0].text, longAddress);
}

// Writes a strip of n 16-pixel images, image i filled with grey level 10 i.
std::string WriteStrip(const std::filesystem::path& dir, int n)
{
    wxImage strip(16 * n, 16);
    for (int i = 0; i < n; ++i)
        strip.SetRGB(wxRect(16 * i, 0, 16, 16), 10 * i, 10 * i, 10 * i);
    std::string file = (dir / ("strip" + std::to_string(n) + ".png")).string();
    // SaveFile can write a PNG only once its handler is registered. PNG is lossless, so the grey
    // levels can be compared exactly later.
    wxInitAllImageHandlers();
    EXPECT_TRUE(strip.SaveFile(file, wxBITMAP_TYPE_PNG));
    return file;
}

TEST_F(StatusBarTest, ASkinStripNeedsTwelveImagesElseEveryIconComesFromTheResources)
{
    MakeBar();
    // The short strips come first, while the resource icons are still in use; after 12 has loaded,
    // a strip's icons could linger and hide a failure.
    for (int n : {10, 11, 12})
    {
        m_bar->m_skin.strIconStrip = WriteStrip(m_dir, n).c_str();
        m_bar->LoadSkinIcons();
        for (const StatusPane& pane : m_bar->ToggleBar().Panes())
            ASSERT_NE(pane.hIcon, nullptr) << n << " images, pane " << pane.nId;
        wxImage last = WxIconFromHandle(m_bar->ToggleBar().Panes()[4].hIcon)->ConvertToImage();
        // Image 11 of the strip is grey 110; the resource icon is not.
        EXPECT_EQ(last.GetRed(8, 8) == 110, n == 12) << n << " images";
        // The busy icon is image 5, grey 50. Strips of 10 and 11 contain that image too, yet must
        // not supply it: a strip is used whole or not at all.
        wxImage busy = WxIconFromHandle(m_bar->Icon(CNewsStatusBar::BusyIcon))->ConvertToImage();
        EXPECT_EQ(busy.GetRed(8, 8) == 50, n == 12) << n << " images";
    }
    // Loading replaces the icons, so the status pane must have been given the new idle icon as
    // well.
    EXPECT_EQ(StatusIcon(), m_bar->Icon(CNewsStatusBar::IdleIcon));
}

TEST_F(StatusBarTest, AToggleClickFlipsItsOptionWritesAllFiveThenClosesAndChangesTheTip)
{
    // The log below lists all five options, so their starting values must be known.
    WebFlags() = CWebFlags{};
    MakeBar();
    CLoggingConfig config;
    CStatusCtrlBar& toggles = m_bar->ToggleBar();
    toggles.SetConfigManager(&config);
    ASSERT_FALSE(toggles.GetPaneState(318));
    // Cells are 23 pixels apart: x is 51, five pixels into the third cell, which starts at 46.
    const wxPoint filter(2 * 23 + 5, 5);
    toggles.OnMouseMove(filter);
    EXPECT_EQ(toggles.GetTipText(), "Content Filter Disabled");
    toggles.OnClick(filter);
    EXPECT_TRUE(toggles.GetPaneState(318));
    EXPECT_TRUE(WebFlags().bUseContentFilter);
    EXPECT_EQ(config.m_log, (std::vector<std::string>{
                                "Web UseContentFilter VT_INT 1", "Web AlwaysNewWindow VT_INT 0",
                                "Web EnablePopupKiller VT_INT 1", "Web ActiveNewWindow VT_INT 1",
                                "Web EnableFloatingKiller VT_INT 0", "close 1"}));
    // The tip follows the click without another mouse move.
    EXPECT_EQ(toggles.GetTipText(), "Content Filter Enabled");

    // The gap after a cell and the space right of the last one belong to no
    // pane; a double click's second press is no click.
    config.m_log.clear();
    // x 66 lies in the gap before the next cell at 69; x 117 lies past the fifth cell, whose slot
    // ends at 115.
    toggles.OnClick(wxPoint(2 * 23 + 20, 5));
    toggles.OnClick(wxPoint(5 * 23 + 2, 5));
    EXPECT_TRUE(config.m_log.empty());
    wxWindow* window = toggles.GetWindow();
    wxMouseEvent down(wxEVT_LEFT_DOWN), twice(wxEVT_LEFT_DCLICK);
    // Both presses land on the second cell, at x 28. If the double click counted too, pane 574
    // would flip back to off and the log would hold twelve entries, not the six of one click: five
    // options and the close.
    for (wxMouseEvent* ev : {&down, &twice})
    {
        ev->SetPosition(wxPoint(23 + 5, 5));
        ev->SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(*ev);
    }
    EXPECT_TRUE(toggles.GetPaneState(574));
    EXPECT_EQ(config.m_log.size(), 6u);
    // The bar lives until TearDown but config ends with this test, so the pointer is taken back
    // here.
    toggles.SetConfigManager(nullptr);
}

TEST_F(StatusBarTest, SetPaneStateRepaintsThePane)
{
    MakeBar();
    CStatusCtrlBar& toggles = m_bar->ToggleBar();
    wxWindow* window = toggles.GetWindow();
    // The condition is never true, so this runs for the whole 200 ms and lets the first paints
    // pass before counting starts.
    PumpUntil([] { return false; }, 200);
    int paints = 0;
    window->Bind(wxEVT_PAINT,
                 [&](wxPaintEvent& ev)
                 {
                     ++paints;
                     // Passes the event on to the bar's own paint handler; without it this one
                     // would end the handling and the pane would not be drawn.
                     ev.Skip();
                 });
    toggles.SetPaneState(319, true);
    EXPECT_TRUE(PumpUntil([&] { return paints > 0; }, 2000));
    EXPECT_TRUE(toggles.GetPaneState(319));
}
} // namespace
