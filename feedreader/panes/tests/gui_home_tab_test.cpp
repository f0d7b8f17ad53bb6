// The home tab on a real window system (run under xvfb-run) over a real
// feed database in a temporary folder: the splitters' grips and the saved
// positions, the full reading pane, and quick channel switches in the
// newspaper layout with slowed page jobs.
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/panes/home_tab.h"
#include "feedreader/panes/hot_splitter.h"
#include "feedreader/plugin/program_folders.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/views/drag_tab.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/panes/tests/gui_pane_test_util.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "platform/ui/desktop/web_page_text.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/treectrl.h>
#include <wx/webview.h>

#include <glib.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace
{
class HomeTabTest : public storetest::FeedDbTest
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
        // The first-run channel's site is on the internet; the tree would
        // fetch its icon.
        ASSERT_TRUE(m_db->Exec("UPDATE tblChannelsV11 SET Url='http://127.0.0.1:9/feed.xml' "
                               "WHERE ChannelID=2"));
        m_options = std::make_unique<CNewsOptions>();
        m_options->Load();
        ASSERT_TRUE(m_plugin.Create());
        SetPlugInWindow(m_plugin);
        m_frame = new wxFrame(nullptr, wxID_ANY, "home", wxDefaultPosition, wxSize(900, 600));
        m_frame->Show();
    }
    void TearDown() override
    {
        PumpFor(50);
        CThreadManagerEx::MakeInstance()->RemoveTasks("HTTD");
        m_tab.reset();
        m_frame->Destroy();
        PumpFor(20);
        SetPlugInWindow(nullptr);
        m_options.reset();
        FeedDbTest::TearDown();
    }

    void MakeTab()
    {
        m_tab = std::make_unique<CHomeTab>();
        ASSERT_NE(m_tab->CreateTab(HandleFromWxWindow(m_frame), RECT{}), nullptr);
        m_tab->GetChannelPane().LoadOnce();
        PumpFor(100);
    }

    // The reading pane's text, read by a script in a world of the test's
    // own (the page's script settings and policy do not apply there).
    std::string PageText()
    {
        CNewsPaper* view = m_tab->GetReadingPane().GetView();
        if (!view || !view->GetBrowser()) return std::string();
        CPageTextRequest request(*view->GetBrowser(), "test");
        if (!PumpUntil([&request] { return request.IsDone(); }, 5000)) return std::string();
        return request.GetText();
    }

    std::unique_ptr<CNewsOptions> m_options;
    CMessageWindow m_plugin;
    wxFrame* m_frame = nullptr;
    std::unique_ptr<CHomeTab> m_tab;
};

TEST_F(HomeTabTest, TheDistributorsNewsHomeReplacesTheBuiltInPageUnlessItHasNoLink)
{
    const std::filesystem::path host = m_folder + "/host";
    std::filesystem::create_directories(host / "OEM");
    SetHostExeFolder(host.c_str());
    struct Restore
    {
        ~Restore() { SetHostExeFolder(""); }
    } restore;
    const struct
    {
        const char* config;
        const char* home;
    } cases[] = {
        {R"(<oem><branding><newshome link="http://127.0.0.1:9/news.html"/></branding></oem>)",
         "http://127.0.0.1:9/news.html"},
        {"<oem><newshome/></oem>", "about:blank"},
        {R"(<config><newshome link="http://127.0.0.1:9/x"/></config>)", "about:blank"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(host / "OEM" / "config.xml") << c.config;
        MakeTab();
        EXPECT_EQ(std::string(c.home), m_tab->m_homePage.GetString()) << c.config;
        m_tab.reset();
    }
}

TEST_F(HomeTabTest, AGripCollapsesItsPaneOnceAndThePositionBeforeTheCollapseIsSaved)
{
    MakeTab();
    CHotSplitter* outer = m_tab->GetOuterSplitter();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetSplitterPos(), 150);
    // The grips sit on the bar, grip 1 above the middle.
    wxRect grip1 = outer->GetGripRect(1);
    ASSERT_FALSE(grip1.IsEmpty());
    EXPECT_EQ(outer->GripAt(wxPoint(outer->GetBarRect().x + 2, grip1.y + 2)), 1);
    EXPECT_EQ(outer->GripAt(wxPoint(outer->GetBarRect().x + 2, outer->GetGripRect(2).y + 2)), 2);
    EXPECT_EQ(outer->GripAt(wxPoint(outer->GetBarRect().x + 2, 2)), 0);

    outer->OnGripClick(1);
    EXPECT_EQ(outer->GetSplitterPos(), 0);
    EXPECT_FALSE(m_tab->GetChannelPane().GetTree()->IsShown());
    outer->OnGripClick(1); // the same grip again does nothing
    EXPECT_EQ(outer->GetSplitterPos(), 0);
    EXPECT_EQ(outer->GetCollapse(), 1);
    outer->OnGripClick(2); // the other grip restores
    EXPECT_EQ(outer->GetSplitterPos(), 150);
    EXPECT_EQ(outer->GetCollapse(), 0);
    EXPECT_TRUE(m_tab->GetChannelPane().GetTree()->IsShown());

    // The second pane collapses to the far end; saving keeps 150, not the end.
    outer->OnGripClick(2);
    EXPECT_EQ(outer->GetSplitterPos(), outer->Extent() - CHotSplitter::kBarWidth);
    m_tab->SaveLayout();
    EXPECT_EQ(m_options->m_nVertPos, 150);
    outer->OnGripClick(1);
    EXPECT_EQ(outer->GetSplitterPos(), 150);

    // A larger window keeps the tree at its width in pixels.
    m_frame->SetSize(1100, 700);
    PumpFor(100);
    EXPECT_EQ(outer->GetSplitterPos(), 150);
}

TEST_F(HomeTabTest, FullReadingPaneTwiceCollapsesTreeAndListThenRestoresBoth)
{
    MakeTab();
    CHotSplitter* outer = m_tab->GetOuterSplitter();
    CHotSplitter* inner = m_tab->GetInnerSplitter();
    ASSERT_NE(inner, nullptr);
    const int innerPos = inner->GetSplitterPos();
    ASSERT_GT(innerPos, 0);
    ::SendMessage(m_tab->GetHwnd(), WM_HOME_FULL_READING_PANE, 0, 0);
    EXPECT_EQ(outer->GetSplitterPos(), 0);
    EXPECT_EQ(inner->GetSplitterPos(), 0);
    EXPECT_TRUE(m_tab->GetReadingPane().GetWxWindow()->IsShown());
    ::SendMessage(m_tab->GetHwnd(), WM_HOME_FULL_READING_PANE, 0, 0);
    EXPECT_EQ(outer->GetSplitterPos(), 150);
    EXPECT_EQ(inner->GetSplitterPos(), innerPos);
    // Saved after a collapse: the positions from before it.
    ::SendMessage(m_tab->GetHwnd(), WM_HOME_FULL_READING_PANE, 0, 0);
    m_tab->SaveLayout();
    EXPECT_EQ(m_options->m_nVertPos, 150);
    EXPECT_EQ(m_options->m_nHoriPos, innerPos);
}

TEST_F(HomeTabTest, QuickChannelSwitchesEndWithTheLastChannelsNewspaper)
{
    // A style sheet that shows the items' texts.
    const std::string style = m_folder + "/plain.xsl";
    std::ofstream(style) << "<xsl:stylesheet version=\"1.0\" "
                            "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                            "<xsl:template match=\"/\"><html><body><xsl:value-of select=\".\"/>"
                            "</body></html></xsl:template></xsl:stylesheet>";
    m_options->m_strNewsPaperStyle = style.c_str();
    m_options->m_nLayout = 1;
    std::vector<long> channels;
    for (int i = 0; i < 10; ++i)
    {
        std::string name = "ch" + std::to_string(i);
        long id = AddChannel(1, name.c_str());
        AddItem(id, (name + "-news").c_str());
        channels.push_back(id);
    }
    MakeTab();
    ASSERT_TRUE(m_tab->IsNewspaper());
    EXPECT_EQ(m_tab->GetReadingPane().GetWxWindow()->GetParent(), m_tab->GetOuterSplitter());
    // Earlier jobs take longer: the first ends a second after the last.
    std::atomic<int> started{0};
    m_tab->m_beforeCompose = [&started](int)
    {
        int k = started++;
        std::this_thread::sleep_for(std::chrono::milliseconds(150 * (10 - std::min(k, 9))));
    };
    CChannelTreeCtrl* tree = m_tab->GetChannelPane().GetTree();
    for (long id : channels)
    {
        wxTreeItemId item = m_tab->GetChannelPane().FindItem(id);
        ASSERT_TRUE(item.IsOk());
        tree->SelectItem(item);
        PumpFor(60);
    }
    EXPECT_EQ(m_tab->GetChannelPane().GetSelectedId(), channels.back());
    ASSERT_TRUE(PumpUntil([&] { return PageText().find("ch9-news") != std::string::npos; }))
        << PageText() << " at " << m_tab->GetReadingPane().GetView()->GetLocationURL().GetString();
    // Every slower, older job has ended by now; the page stays the last one.
    PumpUntil([&] { return started.load() >= 10; }, 3000);
    PumpFor(1800);
    std::string text = PageText();
    EXPECT_NE(text.find("ch9-news"), std::string::npos) << text;
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(text.find("ch" + std::to_string(i) + "-news"), std::string::npos) << text;
}
// Whether the web engine's library is mapped into this program.
bool WebEngineLoaded()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libwebkit2gtk") != std::string::npos) return true;
    return false;
}

// The home tab comes up without the web engine, whose hundred libraries
// would otherwise be loaded at the program's start; the first page its
// reading pane shows loads the engine and shows in it.
TEST_F(HomeTabTest, TheWebEngineIsLoadedWithTheReadingPanesFirstPage)
{
    if (WebEngineLoaded()) GTEST_SKIP() << "an earlier test of this program loaded the engine";
    const std::string page = m_folder + "/harbour.html";
    std::ofstream(page) << "<html><body>harbour-news</body></html>";
    MakeTab();
    PumpFor(300);
    EXPECT_FALSE(WebEngineLoaded());
    CNewsPaper* view = m_tab->GetReadingPane().GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->HasBrowser());

    m_tab->ShowPage(("file://" + page).c_str());
    EXPECT_TRUE(WebEngineLoaded());
    ASSERT_TRUE(PumpUntil([&] { return PageText().find("harbour-news") != std::string::npos; }))
        << PageText();
}

TEST_F(HomeTabTest, TheHomeTabIsTheFirstTabAndBackAndForwardActOnItsWebView)
{
    CScopedTidewellParts restore(TidewellParts());
    CTidewellParts withTabs = TidewellParts();
    InstallTabContainerParts(withTabs);
    InstallDragTabParts(withTabs);
    InstallTidewellParts(std::move(withTabs));
    TidewellParts().buildTabImages();
    // The plug-in window's container with its strip along the frame's top.
    CTabContainer container;
    container.CreateTabStrip(m_frame, TidewellParts().createTabControl(m_frame, &container));
    SetPlugInTabContainer(&container);
    m_tab = std::make_unique<CHomeTab>();
    wxSize size = m_frame->GetClientSize();
    RECT page = container.GetPageRect();
    EXPECT_EQ(page.top, 23);
    ASSERT_NE(m_tab->CreateTab(HandleFromWxWindow(m_frame), page), nullptr);
    InstallHomeTabParts(m_tab.get());
    const CTidewellParts& parts = TidewellParts();
    ASSERT_TRUE(parts.addHomeTab);
    parts.addHomeTab();
    PumpFor(100);

    // One tab, the home tab, in a strip above the tab.
    auto* strip = dynamic_cast<CDragTab*>(wxWindow::FindWindowByName("DragTab", m_frame));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(parts.tabCount(), 1);
    EXPECT_EQ(parts.currentTab(), 0);
    EXPECT_TRUE(parts.isHomeTab(0));
    EXPECT_EQ(std::string(container.GetTabText(0)), "Home");
    EXPECT_EQ(strip->Item(0)->nImage, 4);
    EXPECT_EQ(strip->GetRect(), wxRect(0, 0, size.x, 25));
    EXPECT_EQ(m_tab->GetWxWindow()->GetPosition().y, 23);
    parts.setHomeTabText("Accueil");
    EXPECT_EQ(std::string(container.GetTabText(0)), "Accueil");

    // Back and forward act on the home tab's web view, which has no history
    // yet: both are greyed, and a history menu has nothing to show.
    CNewsPaper* view = m_tab->GetReadingPane().GetView();
    ASSERT_TRUE(view && view->HasBrowser());
    EXPECT_FALSE(parts.pageCommandEnabled(564, 0));
    EXPECT_FALSE(parts.pageCommandEnabled(565, 0));
    EXPECT_FALSE(parts.showHistoryMenu(564));
    InstallHomeTabParts(nullptr);
    SetPlugInTabContainer(nullptr);
    container.DestroyTabStrip();
}
// The toolkit's critical messages, counted from the moment a test asks for
// them (its log writer can be set once in a process).
std::atomic<int> g_toolkitCriticals{0};

GLogWriterOutput CountCriticals(GLogLevelFlags level, const GLogField* fields, gsize n, gpointer)
{
    if (level & G_LOG_LEVEL_CRITICAL) ++g_toolkitCriticals;
    return g_log_writer_default(level, fields, n, nullptr);
}

void CountToolkitCriticals()
{
    static const bool installed = (g_log_set_writer_func(CountCriticals, nullptr, nullptr), true);
    (void)installed;
    g_toolkitCriticals = 0;
}

TEST(HotSplitterTest, APaneWithLessRoomThanAScrollBarIsHiddenUntilItHasRoom)
{
    CountToolkitCriticals();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "split", wxDefaultPosition, wxSize(700, 500));
    frame->Show();
    // A splitter as a window makes it before it is sized: the tree would get
    // what is left of a few pixels beside its 150.
    auto* holder = new wxPanel(frame, wxID_ANY);
    auto* splitter = new CHotSplitter(holder, true, "split");
    auto* tree = new wxTreeCtrl(splitter, wxID_ANY);
    tree->AddRoot("channels");
    auto* right = new wxPanel(splitter, wxID_ANY);
    splitter->SetSize(18, 18);
    splitter->SetPanes(tree, right);
    splitter->SetSplitterPos(150);
    EXPECT_FALSE(tree->IsShown());
    EXPECT_FALSE(right->IsShown());
    PumpFor(100);

    splitter->SetSize(600, 400);
    PumpFor(100);
    EXPECT_TRUE(tree->IsShown());
    EXPECT_TRUE(right->IsShown());
    EXPECT_EQ(tree->GetSize(), wxSize(150, 400));
    EXPECT_EQ(right->GetPosition().x, 150 + CHotSplitter::kBarWidth);
    // Dragged to a sliver, the tree goes and comes back as a pane does.
    splitter->SetSplitterPos(4);
    EXPECT_FALSE(tree->IsShown());
    splitter->SetSplitterPos(120);
    EXPECT_TRUE(tree->IsShown());
    PumpFor(100);
    EXPECT_EQ(g_toolkitCriticals.load(), 0);
    frame->Destroy();
    PumpFor(20);
}
} // namespace
