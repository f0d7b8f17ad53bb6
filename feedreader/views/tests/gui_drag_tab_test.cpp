// The plug-in window's tab strip on a real window system (run under
// xvfb-run): pages laid out under the strip, tabs added, removed, dropped on
// each other, clicked and wheeled, the balanced widths, skinned painting,
// the skin's picture fills, and the Create Shortcut dialog.
#include "feedreader/plugin/skin_paint.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/views/bar_images.h"
#include "feedreader/views/drag_tab.h"
#include "feedreader/views/news_toolbar.h"
#include "feedreader/views/reader_bars.h"
#include "feedreader/views/shortcut_dialog.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "views_test_util.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace
{
wxColour PixelAt(const wxBitmap& bitmap, int x, int y)
{
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class TabStripTest : public BarTest
{
protected:
    void SetUp() override
    {
        BarTest::SetUp();
        m_window = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 160));
        m_strip = new CDragTab(m_window, &m_container, &m_skin);
        m_container.CreateTabStrip(m_window, m_strip);
        m_container.m_tabHooks.tooltipText = [this](int nTab)
        { return nTab < (int)m_titles.size() ? m_titles[(size_t)nTab] : CString(); };
        m_container.m_tabHooks.afterActivate = [this](int nTab)
        { m_log.push_back("active " + std::to_string(nTab)); };
    }
    void TearDown() override
    {
        SkinSettings::Instance().Reset();
        m_container.DestroyTabStrip();
        BarTest::TearDown();
    }
    // A page window in the plug-in window with a tab.
    HWND AddPage(const char* pszTitle, bool bSelect = false)
    {
        auto* page = new wxPanel(m_window, wxID_ANY, wxPoint(0, 0), wxSize(40, 40));
        page->SetName(pszTitle);
        HWND h = HandleFromWxWindow(page);
        m_container.AddTab(m_container.GetTabCount() - 1, pszTitle, h, bSelect, 0,
                           (LPARAM)(m_container.GetTabCount() + 1));
        return h;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_strip->GetItemCount(); ++i)
            out.push_back(m_strip->Item(i)->strText.GetString());
        return out;
    }
    std::vector<std::string> PageNames() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_container.GetTabCount(); ++i)
            out.push_back(WxWindowFromHandle(m_container.GetPage(i))->GetName().utf8_string());
        return out;
    }
    void Mouse(wxEventType type, int nTab, int nWheel = 0)
    {
        wxMouseEvent ev(type);
        wxRect rc = m_strip->GetItemRect(nTab);
        ev.SetPosition(rc.GetPosition() + wxPoint(rc.width / 2, rc.height / 2));
        ev.m_wheelRotation = nWheel;
        ev.m_wheelDelta = 120;
        ev.SetEventObject(m_strip);
        m_strip->GetEventHandler()->ProcessEvent(ev);
    }

    wxPanel* m_window = nullptr;
    CDragTab* m_strip = nullptr;
    CTabContainer m_container;
    CTabSkin m_skin;
    std::vector<CString> m_titles;
    std::vector<std::string> m_log;
};

TEST_F(TabStripTest, PagesLieUnderTheStripAtTheTopOrAboveItAtTheBottom)
{
    HWND home = AddPage("Home");
    wxWindow* page = WxWindowFromHandle(home);
    EXPECT_EQ(m_container.GetCurrentTab(), 0);
    EXPECT_EQ(m_strip->GetRect(), wxRect(0, 0, 300, 25));
    EXPECT_EQ(page->GetRect(), wxRect(0, 23, 300, 137));

    m_container.SetTabPosition(false);
    EXPECT_TRUE(m_strip->IsBottom());
    EXPECT_EQ(m_strip->GetRect(), wxRect(0, 135, 300, 25));
    EXPECT_EQ(page->GetRect(), wxRect(0, 0, 300, 135));

    m_container.ShowTabStrip(false);
    EXPECT_FALSE(m_strip->IsShown());
    EXPECT_EQ(page->GetRect(), wxRect(0, 0, 300, 160));
    m_container.ShowTabStrip(true);
    m_container.SetTabPosition(true);
    EXPECT_TRUE(m_strip->IsShown());
    EXPECT_EQ(page->GetRect(), wxRect(0, 23, 300, 137));

    m_container.SetPushLike(true);
    EXPECT_TRUE(m_strip->IsButtons());
}

TEST_F(TabStripTest, RemovingTabsKeepsTheRightPageCurrent)
{
    // Removing the current tab at 0 selects the new first tab.
    HWND a = AddPage("a");
    AddPage("b");
    AddPage("c");
    m_container.RemoveTab(0);
    EXPECT_EQ(WxWindowFromHandle(a), nullptr);
    EXPECT_EQ(m_container.GetCurrentTab(), 0);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(WxWindowFromHandle(m_container.GetPage(0))->IsShown());

    // Removing a tab left of the current one keeps the same page current,
    // and the strip's selection with it.
    HWND d = AddPage("d", true);
    ASSERT_EQ(m_container.GetCurrentTab(), 2);
    m_container.RemoveTab(0);
    EXPECT_EQ(m_container.GetCurrentTab(), 1);
    EXPECT_EQ(m_container.GetPage(m_container.GetCurrentTab()), d);
    EXPECT_EQ(m_strip->GetCurSel(), 1);
    // The current tab in the middle goes: the one before it is selected.
    AddPage("e");
    m_container.ActivateTab(1);
    m_container.RemoveTab(1);
    EXPECT_EQ(m_container.GetCurrentTab(), 0);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"c", "e"}));

    // Removing the only tab leaves none.
    m_container.RemoveTab(1);
    m_container.RemoveTab(0);
    EXPECT_EQ(m_container.GetTabCount(), 0);
    EXPECT_EQ(m_container.GetCurrentTab(), -1);
    EXPECT_EQ(m_strip->GetItemCount(), 0);
    m_container.RemoveTab(0); // out of range: nothing
}

TEST_F(TabStripTest, DroppingATabMovesItAndItsPageAClickSelectsAndTheWheelWraps)
{
    for (const char* name : {"t0", "t1", "t2", "t3"})
        AddPage(name);
    ASSERT_EQ(m_container.GetCurrentTab(), 0);

    // Tab 1 dropped on tab 3: the old tab 3 is at 2, the dragged tab at 3.
    wxRect target = m_strip->GetItemRect(3);
    EXPECT_EQ(m_strip->DropTab(1, target.GetPosition() + wxPoint(5, 5)), wxDragMove);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"t0", "t2", "t3", "t1"}));
    EXPECT_EQ(PageNames(), Texts());
    EXPECT_EQ(m_container.GetCurrentTab(), 3);
    EXPECT_EQ(m_strip->GetCurSel(), 3);
    // Back to the left: tab 3 on tab 0.
    EXPECT_EQ(m_strip->DropTab(3, m_strip->GetItemRect(0).GetPosition() + wxPoint(5, 5)),
              wxDragMove);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"t1", "t0", "t2", "t3"}));
    EXPECT_EQ(PageNames(), Texts());
    EXPECT_EQ(m_container.GetCurrentTab(), 0);
    // On itself or beside every tab: nothing moves.
    EXPECT_EQ(m_strip->DropTab(2, m_strip->GetItemRect(2).GetPosition()), wxDragNone);
    EXPECT_EQ(m_strip->DropTab(2, wxPoint(10, 24)), wxDragNone);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"t1", "t0", "t2", "t3"}));

    // A press and release without moving selects the tab.
    Mouse(wxEVT_LEFT_DOWN, 2);
    Mouse(wxEVT_LEFT_UP, 2);
    EXPECT_EQ(m_container.GetCurrentTab(), 2);
    EXPECT_TRUE(WxWindowFromHandle(m_container.GetPage(2))->IsShown());
    EXPECT_FALSE(WxWindowFromHandle(m_container.GetPage(0))->IsShown());

    // The wheel forward on the last tab selects the first; back from the
    // first selects the last.
    m_container.ActivateTab(3);
    Mouse(wxEVT_MOUSEWHEEL, 3, 120);
    EXPECT_EQ(m_container.GetCurrentTab(), 0);
    Mouse(wxEVT_MOUSEWHEEL, 0, -120);
    EXPECT_EQ(m_container.GetCurrentTab(), 3);

    // Double and right clicks go to the owner's hooks with the tab.
    // The tab's tip is gone while its menu is open, not drawn over the menu,
    // and comes back when the pointer moves over the tab again.
    std::vector<int> closed, menus;
    bool tipWithMenu = true;
    m_container.m_tabHooks.closeTabAt = [&](int n) { closed.push_back(n); };
    m_container.m_tabHooks.showTabMenu = [&](int n)
    {
        menus.push_back(n);
        tipWithMenu = m_strip->GetToolTip() != nullptr;
    };
    Mouse(wxEVT_LEFT_DCLICK, 1);
    Mouse(wxEVT_MOTION, 2);
    ASSERT_NE(m_strip->GetToolTip(), nullptr);
    Mouse(wxEVT_RIGHT_UP, 2);
    EXPECT_EQ(closed, std::vector<int>{1});
    EXPECT_EQ(menus, std::vector<int>{2});
    EXPECT_FALSE(tipWithMenu);
    Mouse(wxEVT_MOTION, 2);
    EXPECT_NE(m_strip->GetToolTip(), nullptr);
}

TEST_F(TabStripTest, BalancedTabsShareTheStripAndShortenTheirTextsWhileTooltipsKeepTheTitle)
{
    m_container.SetAutoResize(true);
    m_titles = {"A rather long page title that cannot fit"};
    AddPage(m_titles[0]);
    // One tab is as wide as with two.
    EXPECT_EQ(m_strip->GetItemWidth(), 75);
    std::string shown = m_strip->Item(0)->strText.GetString();
    EXPECT_LT(shown.size(), std::string(m_titles[0]).size());
    EXPECT_TRUE(shown.find("...") != std::string::npos ||
                shown.find("\xE2\x80\xA6") != std::string::npos)
        << shown; // an ellipsis at the end
    EXPECT_EQ(std::string(m_container.GetTooltipText(0)), std::string(m_titles[0]));
    for (int i = 1; i < 10; ++i)
        AddPage("t");
    EXPECT_EQ(m_strip->GetItemWidth(), 29);
    EXPECT_EQ(m_strip->GetItemRect(9).GetRight(), 2 + 10 * 29 - 1);
    // Without a title from the owner the tooltip is the tab's own text.
    EXPECT_EQ(std::string(m_container.GetTooltipText(3)), "t");
    m_container.SetAutoResize(false);
    EXPECT_EQ(m_strip->GetItemWidth(), 90);
}

TEST_F(TabStripTest, ASkinnedStripPaintsItsColoursAndTheSystemLookComesBack)
{
    AddPage("one");
    AddPage("two");
    SkinSettings& skin = SkinSettings::Instance();
    skin.crTabBarBack = ParseSkinColor("#0000FF");     // red
    skin.activeTab.crBack = ParseSkinColor("#00FF00"); // green
    skin.normalTab.crBack = ParseSkinColor("#FF0000"); // blue
    skin.activeTab.nBorderWidth[0] = 2;
    skin.activeTab.crBorder[0] = ParseSkinColor("#FFFFFF");
    wxBitmap bitmap(300, 25);
    {
        wxMemoryDC dc(bitmap);
        m_strip->PaintStrip(dc);
    }
    wxRect active = m_strip->GetItemRect(0), normal = m_strip->GetItemRect(1);
    EXPECT_EQ(PixelAt(bitmap, 290, 3), wxColour(255, 0, 0));
    EXPECT_EQ(PixelAt(bitmap, active.x + 3, active.GetBottom() - 1), wxColour(0, 255, 0));
    EXPECT_EQ(PixelAt(bitmap, normal.GetRight() - 3, normal.GetBottom() - 1), wxColour(0, 0, 255));
    EXPECT_EQ(PixelAt(bitmap, active.x + 40, active.y), wxColour(255, 255, 255));

    // A drop marker outlines the target tab in its own colour.
    m_strip->ShowDropMarker(1);
    EXPECT_EQ(m_strip->GetDropMarker(), wxRect(normal).Deflate(3));
    {
        wxMemoryDC dc(bitmap);
        m_strip->PaintStrip(dc);
    }
    EXPECT_EQ(PixelAt(bitmap, normal.x + 3, normal.y + 10), wxColour(123, 164, 224));
    m_strip->ShowDropMarker(-1);

    skin.Reset();
    {
        wxMemoryDC dc(bitmap);
        m_strip->PaintStrip(dc);
    }
    EXPECT_EQ(PixelAt(bitmap, 290, 3), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

TEST(SkinPaintTest, PicturesFillByModeInsideTheRectangleAndBordersDrawBySide)
{
    // A 2 by 1 picture: red, then green.
    wxImage two(2, 1);
    two.SetRGB(0, 0, 255, 0, 0);
    two.SetRGB(1, 0, 0, 255, 0);
    const wxBitmap picture(two);
    const wxColour red(255, 0, 0), green(0, 255, 0), white(255, 255, 255);
    auto fill = [&](int mode, const wxRect& rc, bool* drawn)
    {
        wxBitmap out(12, 12);
        wxMemoryDC dc(out);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        *drawn = FillWithBitmap(dc, rc, picture, mode);
        dc.SelectObject(wxNullBitmap);
        return out;
    };
    bool drawn = false;
    wxBitmap tiled = fill(kSkinTile, wxRect(1, 1, 5, 3), &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(PixelAt(tiled, 1, 1), red);
    EXPECT_EQ(PixelAt(tiled, 2, 3), green);
    EXPECT_EQ(PixelAt(tiled, 5, 2), red);
    EXPECT_EQ(PixelAt(tiled, 6, 1), white); // nothing outside the rectangle
    EXPECT_EQ(PixelAt(tiled, 0, 0), white);

    wxBitmap stretched = fill(kSkinStretch, wxRect(0, 0, 10, 4), &drawn);
    EXPECT_EQ(PixelAt(stretched, 1, 3), red);
    EXPECT_EQ(PixelAt(stretched, 8, 0), green);
    EXPECT_EQ(PixelAt(stretched, 1, 5), white);

    // Scaled to the width (2 to 4: 2 rows high) and repeated downwards.
    wxBitmap byWidth = fill(2, wxRect(0, 0, 4, 7), &drawn);
    EXPECT_EQ(PixelAt(byWidth, 0, 6), red);
    EXPECT_EQ(PixelAt(byWidth, 3, 5), green);
    EXPECT_EQ(PixelAt(byWidth, 0, 8), white);
    // Scaled to the height (1 to 3: 6 wide) and repeated to the right.
    wxBitmap byHeight = fill(3, wxRect(0, 0, 11, 3), &drawn);
    EXPECT_EQ(PixelAt(byHeight, 7, 2), red);
    EXPECT_EQ(PixelAt(byHeight, 6, 0), red);
    EXPECT_EQ(PixelAt(byHeight, 10, 0), green);
    EXPECT_EQ(PixelAt(byHeight, 4, 1), green);

    fill(4, wxRect(0, 0, 10, 10), &drawn);
    EXPECT_FALSE(drawn);

    wxBitmap border(12, 12);
    {
        wxMemoryDC dc(border);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        const int widths[4] = {1, 0, 1, 3};
        const long colours[4] = {0x0000FF, 0x00FF00, kNoSkinColor, 0x00FF00};
        DrawBorder(dc, wxRect(2, 2, 8, 8), widths, colours);
    }
    EXPECT_EQ(PixelAt(border, 5, 2), red);    // top
    EXPECT_EQ(PixelAt(border, 10, 5), white); // right: width 0
    EXPECT_EQ(PixelAt(border, 5, 10), white); // bottom: no colour
    EXPECT_EQ(PixelAt(border, 2, 6), green);  // left, 3 wide
}

TEST_F(BarTest, ASkinWithOnlyOneToolBarStripLeavesTheBuiltInStrips)
{
    CTidewellParts parts;
    InstallBarParts(parts);
    ASSERT_NE(parts.createToolBar(HandleFromWxWindow(m_frame), 2, false), nullptr);
    CNewsToolBar* bar = ReaderToolBar();
    ASSERT_NE(bar, nullptr);
    wxImage strip(16 * 8, 16);
    strip.SetRGB(wxRect(0, 0, 16 * 8, 16), 10, 200, 30);
    const std::string file = (m_dir / "small.bmp").string();
    ASSERT_TRUE(strip.SaveFile(file, wxBITMAP_TYPE_BMP));

    SkinSettings& skin = SkinSettings::Instance();
    skin.strToolbarSmall = file.c_str();
    parts.applyBarSkins(true);
    const std::vector<wxBitmap> builtIn = CutStrip(LoadBarStrip(147), 16);
    ASSERT_NE(bar->GetImage(0), nullptr);
    EXPECT_EQ(PixelAt(*bar->GetImage(0), 8, 8), PixelAt(builtIn[0], 8, 8));

    skin.strToolbarLarge = file.c_str();
    parts.applyBarSkins(true);
    EXPECT_EQ(PixelAt(*bar->GetImage(0), 8, 8), wxColour(10, 200, 30));
    skin.Reset();
    parts.destroyBars();
}

TEST_F(BarTest, TheShortcutDialogShowsTheTitleAndAddressAndGivesThemBackAsEdited)
{
    CCreateShortcutDlg dialog;
    dialog.m_strDescription = "Harbour news";
    dialog.m_strAddress = "http://news.example.com/";
    wxDialog* window = dialog.CreateDialogWindow(m_frame);
    auto* description =
        wxDynamicCast(window->FindWindow(CCreateShortcutDlg::kDescriptionId), wxTextCtrl);
    auto* address = wxDynamicCast(window->FindWindow(CCreateShortcutDlg::kAddressId), wxTextCtrl);
    ASSERT_TRUE(description && address);
    EXPECT_EQ(description->GetValue(), "Harbour news");
    EXPECT_EQ(address->GetValue(), "http://news.example.com/");
    EXPECT_EQ(window->GetTitle(), "Create Shortcut");
    description->ChangeValue("Harbour");
    address->ChangeValue("http://example.com/harbour");

    int result = 0;
    window->CallAfter(
        [window]
        {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(window->FindWindow(wxID_OK));
            window->GetEventHandler()->ProcessEvent(ok);
        });
    result = window->ShowModal();
    window->Destroy();
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::string(dialog.m_strDescription), "Harbour");
    EXPECT_EQ(std::string(dialog.m_strAddress), "http://example.com/harbour");
}
} // namespace
