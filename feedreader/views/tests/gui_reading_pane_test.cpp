// The reading pane on a real window system (run under xvfb-run): its
// layout, the header's bars and engine box, the title link's search and
// the messages its commands send to the home tab.
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "feedreader/views/reading_pane.h"
#include "web_test_util.h"

#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>

namespace
{
class ReadingPaneTest : public BarTest
{
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        m_frame->SetSize(700, 500);
        m_home.Create("home tab");
        // A frame sizes its only child to itself: the pane goes into a holder.
        auto* holder = new wxPanel(m_frame);
        ASSERT_NE(m_pane.CreatePane(HandleFromWxWindow(holder), RECT{0, 0, 500, 300}), nullptr);
        m_pane.m_hWndNotify = m_home.GetHwnd();
    }
    wxWindow* Panel() { return WxWindowFromHandle(m_pane.GetHwnd()); }
    // Presses the tool bar button of a command.
    static void Press(CQVToolbarBase& bar, int nCommand)
    {
        wxRect rc = bar.GetButtonRect(bar.CommandToIndex(nCommand));
        ASSERT_FALSE(rc.IsEmpty()) << nCommand;
        bar.Press(rc.x + rc.width / 2, rc.y + rc.height / 2);
    }
    std::vector<int> Commands(const CQVToolbarBase& bar)
    {
        std::vector<int> out;
        for (const CToolbarButton& b : bar.GetButtons())
            out.push_back(b.nCommand);
        return out;
    }

    CScopedPlugInWindow m_plugin;
    CRecordingWindow m_home;
    CReadingPane m_pane;
};

TEST_F(ReadingPaneTest, TheHeaderTakesTheTopAndTheViewTheRestTwoPixelsWiderEachSide)
{
    Panel()->SetClientSize(500, 300);
    PumpPendingMessages();
    m_pane.LayOut();
    wxWindow* header = WxWindowFromHandle(m_pane.m_header.GetHwnd());
    wxWindow* view = WxWindowFromHandle(m_pane.GetView()->GetHwnd());
    ASSERT_TRUE(header && view);
    EXPECT_EQ(header->GetRect(), wxRect(0, 0, 500, 21));
    EXPECT_EQ(view->GetRect(), wxRect(-2, 21, 504, 279));
    EXPECT_TRUE(m_pane.GetView()->m_bReadingPaneMode);
    // No title yet: no link, not even a blank underlined one.
    EXPECT_FALSE(m_pane.m_header.m_pTitleLink->IsShown());

    // The header: tool bar at the left, the window bar in the last 74 pixels,
    // the title link between them from y 3.
    wxWindow* toolbar = m_pane.m_header.m_toolbar.GetWindow();
    wxWindow* winbar = m_pane.m_header.m_winbar.GetWindow();
    EXPECT_EQ(toolbar->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(winbar->GetRect(), wxRect(426, 0, 74, 21));
    wxRect link = m_pane.m_header.m_pTitleLink->GetRect();
    EXPECT_EQ(link.x, toolbar->GetRect().GetRight() + 1);
    EXPECT_EQ(link.y, 3);
    EXPECT_EQ(link.GetRight() + 1, 426);
    EXPECT_EQ(Commands(m_pane.m_header.m_toolbar),
              (std::vector<int>{564, 565, 0, 818, 819, 0, 810, 811, 0, 809}));
    EXPECT_EQ(Commands(m_pane.m_header.m_winbar), (std::vector<int>{830, 829, 813}));
    for (const CToolbarButton& b : m_pane.m_header.m_toolbar.GetButtons())
        EXPECT_TRUE(b.strText.IsEmpty()) << b.nCommand;
}

TEST_F(ReadingPaneTest, EachCommandReachesTheHomeTabOnce)
{
    const std::pair<int, UINT> cases[] = {
        {818, WM_NEWS_PREVIOUS_ITEM}, {819, WM_NEWS_NEXT_ITEM},       {809, WM_NEWS_SEARCH},
        {813, WM_NEWS_RESIZE_PANE},   {829, WM_NEWS_ITEM_IN_BROWSER}, {830, WM_NEWS_OPEN_NEW_TAB}};
    for (auto [command, message] : cases)
    {
        m_home.m_calls.clear();
        CReadingPaneHeader& header = m_pane.m_header;
        bool onToolbar = header.m_toolbar.CommandToIndex(command) >= 0;
        Press(onToolbar ? (CQVToolbarBase&)header.m_toolbar : header.m_winbar, command);
        ASSERT_EQ(m_home.m_calls.size(), 1u) << command;
        EXPECT_EQ(m_home.m_calls[0].uMsg, message) << command;
        EXPECT_EQ(m_home.m_calls[0].wParam, 0u) << command;
    }
    // Nothing went to the plug-in window.
    EXPECT_TRUE(m_plugin.m_window.m_calls.empty());
}

TEST_F(ReadingPaneTest, SearchModeShowsTheEngineBoxAndItsChoiceReachesTheHomeTab)
{
    CReadingPaneHeader& header = m_pane.m_header;
    header.FillEngines({"One", "Two", "Three"});
    CReadingPaneToolbar& bar = header.m_toolbar;
    EXPECT_EQ(Commands(bar),
              (std::vector<int>{564, 565, 0, 818, 819, 0, 810, 811, 0, 809, 812, 831}));
    wxChoice* box = bar.GetEngineBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsShown());
    wxRect place = bar.GetButtonRect(bar.CommandToIndex(812));
    EXPECT_EQ(place.width, 80);
    EXPECT_EQ(box->GetPosition().x, place.x);
    EXPECT_EQ(box->GetSize().x, 80);
    // The box fits the bar's slot: the toolkit draws it no taller than the
    // height it was given, so no part of it is cut off at the bottom. The
    // theme's sizes are worked out when the window is next drawn.
    int least = 0;
    for (int i = 0; i < 50; ++i)
    {
        PumpPendingMessages();
        gtk_widget_get_preferred_height(box->GetHandle(), &least, nullptr);
        if (least <= box->GetSize().y) break;
        wxMilliSleep(20);
    }
    EXPECT_LE(least, box->GetSize().y);
    EXPECT_LE(box->GetPosition().y + box->GetSize().y, bar.GetWindow()->GetSize().y);
    EXPECT_EQ(box->GetCount(), 3u);
    EXPECT_EQ(box->GetSelection(), 0);

    box->SetSelection(2);
    wxCommandEvent choice(wxEVT_CHOICE, box->GetId());
    choice.SetEventObject(box);
    choice.SetInt(2);
    box->GetEventHandler()->ProcessEvent(choice);
    ASSERT_EQ(m_home.m_calls.size(), 1u);
    EXPECT_EQ(m_home.m_calls[0].uMsg, WM_NEWS_ENGINE_CHANGED);
    EXPECT_EQ(m_home.m_calls[0].wParam, 2u);

    // View Headlines is there in search mode only.
    m_home.m_calls.clear();
    Press(bar, 831);
    ASSERT_EQ(m_home.m_calls.size(), 1u);
    EXPECT_EQ(m_home.m_calls[0].uMsg, WM_NEWS_VIEW_HEADLINES);
    header.ResetToolbar();
    EXPECT_EQ(Commands(bar), (std::vector<int>{564, 565, 0, 818, 819, 0, 810, 811, 0, 809}));
    EXPECT_FALSE(box->IsShown());
}

TEST_F(ReadingPaneTest, TheTitleLinkSearchesForTheFirstKeywordEscaped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a|b|c", "a"},
        {"news & views", "news%20%26%20views"},
        {"|second|third", "second"},
        {"||x", "x"},
        {"|", nullptr},
        {"", nullptr},
    };
    for (auto [title, keyword] : cases)
    {
        m_plugin.m_window.m_calls.clear();
        m_pane.m_header.SetTitle(title);
        EXPECT_EQ(std::string(m_pane.m_header.GetTitle()), title);
        ::SendMessage(m_pane.m_header.GetHwnd(), WM_COMMAND, 2, 0);
        auto opened = m_plugin.Calls(WM_NEWS_OPEN_ACTIVE_TAB);
        if (!keyword)
        {
            EXPECT_TRUE(opened.empty()) << title;
            continue;
        }
        ASSERT_EQ(opened.size(), 1u) << title;
        EXPECT_EQ(opened[0].text, std::string("http://") + TT_KEYWORD_SEARCH_HOST +
                                      "/ps/results.asp?kw=" + keyword);
        EXPECT_EQ(opened[0].lParam, 1);
    }
    // Without a title the link is not shown: a blank label would still be
    // drawn underlined.
    EXPECT_FALSE(m_pane.m_header.m_pTitleLink->IsShown());
    m_pane.m_header.SetTitle("Harbour");
    EXPECT_TRUE(m_pane.m_header.m_pTitleLink->IsShown());
    // A long title with markup shows as its own text.
    std::string longTitle(2000, 'x');
    longTitle += "<b>&amp;";
    m_pane.m_header.SetTitle(longTitle.c_str());
    EXPECT_EQ(m_pane.m_header.m_pTitleLink->GetLabelText().utf8_string(), longTitle);
}

TEST_F(ReadingPaneTest, TheViewsHistoryStateEnablesTheBackAndForwardButtons)
{
    CReadingPaneToolbar& bar = m_pane.m_header.m_toolbar;
    // A new view has no history: both start greyed, as drawn first.
    EXPECT_FALSE(bar.IsButtonEnabled(564));
    EXPECT_FALSE(bar.IsButtonEnabled(565));
    ::SendMessage(m_pane.GetHwnd(), WM_NEWS_ENABLE_BUTTON, 564, 1);
    EXPECT_TRUE(bar.IsButtonEnabled(564));
    ::SendMessage(m_pane.GetHwnd(), WM_NEWS_ENABLE_BUTTON, 564, 0);
    EXPECT_FALSE(bar.IsButtonEnabled(564));
    // The active view's own history changes arrive the same way.
    m_pane.GetView()->SetActive(true);
    m_pane.GetView()->OnCommandStateChange(2, true);
    EXPECT_TRUE(bar.IsButtonEnabled(564));
    m_pane.GetView()->OnCommandStateChange(1, false);
    EXPECT_FALSE(bar.IsButtonEnabled(565));
}

// The view's browser, and with the first one the web engine, is made only
// when a page other than a blank one is shown or the browser is asked for,
// so that the program around it starts without loading the engine; a blank
// page asked for before is kept as the view's address.
TEST_F(ReadingPaneTest, TheBrowserIsMadeWithTheFirstPageThatIsNotBlank)
{
    CNewsPaper* view = m_pane.GetView();
    wxWindow* panel = WxWindowFromHandle(view->GetHwnd());
    ASSERT_NE(panel, nullptr);
    auto browser = [panel]() -> wxWindow*
    { return panel->GetChildren().empty() ? nullptr : panel->GetChildren().front(); };
    EXPECT_EQ(browser(), nullptr);
    EXPECT_TRUE(view->HasBrowser());
    view->Navigate("about:blank");
    EXPECT_EQ(view->GetLocationURL(), CString("about:blank"));
    // Painted and left alone, the view still has no browser.
    panel->Refresh();
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(browser(), nullptr);

    view->ShowHtml("<p>news</p>", "about:blank");
    ASSERT_NE(browser(), nullptr);
    EXPECT_TRUE(browser()->IsShown());

    CReadingPane other;
    ASSERT_NE(other.CreatePane(HandleFromWxWindow(m_frame), RECT{0, 0, 300, 200}), nullptr);
    wxWindow* otherPanel = WxWindowFromHandle(other.GetView()->GetHwnd());
    EXPECT_TRUE(otherPanel->GetChildren().empty());
    ASSERT_NE(other.GetView()->GetBrowser(), nullptr);
    ASSERT_FALSE(otherPanel->GetChildren().empty());
    EXPECT_TRUE(otherPanel->GetChildren().front()->IsShown());
}
} // namespace
