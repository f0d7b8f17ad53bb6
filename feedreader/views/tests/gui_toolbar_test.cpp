// The tool bar base and the news tool bar on a real window system (run
// under xvfb-run): the layout kept in the registry, the buttons each label
// mode gives, the tips, the strips, and what a press sends.
#include "feedreader/views/news_toolbar.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "views_test_util.h"

#include <wx/image.h>
#include <wx/menu.h>

namespace
{
// The fixture keeps the bar and the window it reports to side by side, so a test can compare the
// button list with the messages the bar sends.
class ToolbarTest : public BarTest
{
protected:
    // A news tool bar inside the frame, its notifications to the recorder.
    void MakeBar(LONG nLabelMode = 2)
    {
        m_notify.Create("notify");
        m_bar.Create(HandleFromWxWindow(m_frame), m_notify.GetHwnd(), "toolbar");
        // The mode is only stored here. It shows in the buttons once a test calls
        // SetDefaultButtons, which builds the list.
        m_bar.m_nLabelMode = nLabelMode;
    }

    // Gives the command of each button in bar order. Separators come out as 0, so the list also
    // shows where the groups are divided.
    std::vector<int> Commands() const
    {
        std::vector<int> out;
        for (const CToolbarButton& b : m_bar.GetButtons())
            out.push_back(b.nCommand);
        return out;
    }

    // Declared before the bar, so it is destroyed after it and the bar's notification window
    // outlives the bar.
    CRecordingWindow m_notify;
    CNewsToolBar m_bar;
};

TEST_F(ToolbarTest, AMissingKeyKeepsTheDefaultLayoutAndAnEmptyKeyGivesNoButtons)
{
    MakeBar();
    m_bar.LoadLayout();
    m_bar.SetDefaultButtons();
    EXPECT_EQ(Commands(), (std::vector<int>{564, 565, 102, 0, 103, 105, 0, 107, 209}));

    CRegKey key;
    // Creating the key and writing no value makes a layout that exists but is empty. That differs
    // from a missing key: the first gives an empty bar, the second the default one.
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kNewsToolbarKey), ERROR_SUCCESS);
    key.Close();
    m_bar.LoadLayout();
    m_bar.SetDefaultButtons();
    EXPECT_TRUE(m_bar.GetButtons().empty());
}

TEST_F(ToolbarTest, SavingWritesButtonValuesInOrderAndLoadingSkipsRowsOutsideTheTable)
{
    MakeBar();
    EXPECT_TRUE(m_bar.SaveLayout());
    {
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kNewsToolbarKey, KEY_READ), ERROR_SUCCESS);
        for (DWORD i = 0; i < 9; ++i)
        {
            char name[20];
            // RegEnumValue overwrites both lengths with what it found, so they are set again on
            // each pass. Otherwise a short name would shrink the buffer for the next one.
            DWORD length = sizeof name, type = 0, value = 0, size = sizeof value;
            ASSERT_EQ(RegEnumValue(key, i, name, &length, nullptr, &type, (BYTE*)&value, &size),
                      ERROR_SUCCESS);
            EXPECT_EQ(std::string(name), "Button" + std::to_string(i + 1));
            EXPECT_EQ(type, (DWORD)REG_DWORD);
            // What is stored is the row number from the layout table, not the command. Names count
            // from 1 while the index counts from 0, so Button1 holds entry 0.
            EXPECT_EQ((int)value, g_NewsToolbarDefaultLayout[i]);
        }
    }

    // Rows 8 and -1 are skipped; the others keep their places.
    m_bar.m_order = {7, 8, 1, -1, 3};
    // This save has five entries where the first had nine. The load below must return just these
    // five, so nothing of the longer layout may stay behind in the key.
    m_bar.SaveLayout();
    // Emptied first, so that what is compared afterwards can only have come from the registry.
    m_bar.m_order.clear();
    m_bar.LoadLayout();
    // The load keeps rows 8 and -1 as they were stored. They drop out only when SetDefaultButtons
    // turns rows into buttons: 7, 1 and 3 give 209, 564 and 102.
    EXPECT_EQ(m_bar.m_order, (std::vector<int>{7, 8, 1, -1, 3}));
    m_bar.SetDefaultButtons();
    EXPECT_EQ(Commands(), (std::vector<int>{209, 564, 102}));
}

TEST_F(ToolbarTest, LayoutValuesOfAnotherTypeAreSkippedAndOneTooLargeEndsTheRead)
{
    MakeBar();
    {
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kNewsToolbarKey), ERROR_SUCCESS);
        key.SetDWORDValue("Button1", 6);
        // A string is skipped even when its text is a number, and reading goes on with the next
        // value.
        key.SetStringValue("Button2", "3");
        // Values added by hand come in the order they were added.
        key.SetDWORDValue("Button0", 4);
        // The 23 characters and their terminating null fill all 24 bytes, far more than the 4 of a
        // DWORD.
        const char big[24] = "twenty-four bytes long.";
        key.SetBinaryValue("Button3", big, sizeof big);
        key.SetDWORDValue("Button4", 5);
    }
    m_bar.LoadLayout();
    // Button1 gives 6, Button2 is skipped, Button0 gives 4 and the oversized Button3 stops the
    // read, so the 5 in Button4 is never reached. The order is that of the values, not of their
    // names.
    EXPECT_EQ(m_bar.m_order, (std::vector<int>{6, 4}));
}

TEST_F(ToolbarTest, EachLabelModeLabelsItsButtons)
{
    struct Case
    {
        LONG mode;
        std::vector<std::string> labels;
        bool list;
    };
    // Entries 3 and 6 are the separators and stay blank in each mode. Mode 1 differs from mode 2
    // in its text only at Forward, which loses its label, and in using the list style.
    const Case cases[] = {
        {0, {"", "", "", "", "", "", "", "", ""}, true},
        {1, {"Back", "", "Home", "", "Subscribe", "Update", "", "Find", "Watch"}, true},
        {2, {"Back", "Forward", "Home", "", "Subscribe", "Update", "", "Find", "Watch"}, false},
    };
    MakeBar();
    for (const Case& c : cases)
    {
        m_bar.m_nLabelMode = c.mode;
        // Each call replaces the whole list, so the bar can go through the modes without being
        // created again.
        m_bar.SetDefaultButtons();
        std::vector<std::string> labels;
        for (const CToolbarButton& b : m_bar.GetButtons())
            labels.push_back(b.strText.GetString());
        EXPECT_EQ(labels, c.labels) << "mode " << c.mode;
        EXPECT_EQ(m_bar.IsListStyle(), c.list) << "mode " << c.mode;
    }
}

TEST_F(ToolbarTest, ButtonsMadeAgainKeepTheirCommandsGreyedState)
{
    // Back (564) and Watch (209) greyed, then the buttons made again as a
    // new label mode or a skin's images make them.
    MakeBar(2);
    m_bar.SetDefaultButtons();
    ASSERT_TRUE(m_bar.EnableButton(564, false));
    ASSERT_TRUE(m_bar.EnableButton(209, false));
    for (LONG mode : {0, 1, 2})
    {
        m_bar.m_nLabelMode = mode;
        m_bar.SetDefaultButtons();
        EXPECT_FALSE(m_bar.IsButtonEnabled(564)) << "mode " << mode;
        EXPECT_FALSE(m_bar.IsButtonEnabled(209)) << "mode " << mode;
        // Home was never greyed. It shows that the state is carried over for each command and not
        // for the bar as a whole.
        EXPECT_TRUE(m_bar.IsButtonEnabled(102)) << "mode " << mode;
    }
    // The latest state is the one carried over: a button enabled again must not fall back to grey
    // at the next rebuild.
    ASSERT_TRUE(m_bar.EnableButton(564, true));
    m_bar.SetDefaultButtons();
    EXPECT_TRUE(m_bar.IsButtonEnabled(564));
}

TEST_F(ToolbarTest, TipsAreTheTextAfterTheFirstLineFeed)
{
    EXPECT_EQ(GetToolbarTip(102), "");
    EXPECT_EQ(GetToolbarTip(209), "News Watch");
    EXPECT_EQ(GetToolbarTip(0), "");
    EXPECT_EQ(GetToolbarTip(4242), "");
    RegisterString(4243, ("Label\n" + std::string(100, 't')).c_str());
    // The tip has 100 characters after the line feed and is cut to 79.
    EXPECT_EQ(GetToolbarTip(4243).GetLength(), 79);
}

TEST_F(ToolbarTest, BothStripFilesAreNeededAndTheSizeChoosesTheStrip)
{
    MakeBar();
    m_bar.SetDefaultButtons();
    EXPECT_EQ(m_bar.GetImageSize(), 16);
    EXPECT_EQ(m_bar.GetImageCount(), 8u);

    // A skin strip of three 24-pixel images, named only as the large strip:
    // the resources stay.
    wxImage strip(72, 24);
    strip.SetRGB(wxRect(0, 0, 72, 24), 255, 0, 255);
    // Only the middle of the three images gets a colour of its own; the first and the last stay
    // magenta.
    strip.SetRGB(wxRect(24, 0, 24, 24), 10, 20, 30);
    std::string file = (m_dir / "large.png").string();
    wxInitAllImageHandlers();
    ASSERT_TRUE(strip.SaveFile(file, wxBITMAP_TYPE_PNG));
    m_bar.m_bLargeIcons = true;
    m_bar.m_strLargeStripFile = file.c_str();
    m_bar.SetDefaultButtons();
    // The large size applies at once, but with one strip file named the eight built-in images are
    // still in use.
    EXPECT_EQ(m_bar.GetImageSize(), 24);
    EXPECT_EQ(m_bar.GetImageCount(), 8u);

    m_bar.m_strSmallStripFile = file.c_str();
    m_bar.SetDefaultButtons();
    // With both names set the file is used: 72 pixels of width at 24 per image make 3. Both names
    // point to the same file, so only the large size fits its images.
    ASSERT_EQ(m_bar.GetImageCount(), 3u);
    // Magenta is transparent, the other colours stay.
    wxImage first = m_bar.GetImage(0)->ConvertToImage();
    wxImage second = m_bar.GetImage(1)->ConvertToImage();
    EXPECT_TRUE(first.IsTransparent(5, 5));
    EXPECT_FALSE(second.IsTransparent(5, 5));
    EXPECT_EQ(second.GetRed(5, 5), 10);
}

TEST_F(ToolbarTest, APressSendsTheCommandAndADropDownArrowSendsItsNotification)
{
    MakeBar(2);
    m_bar.SetDefaultButtons();
    // Home (button 2), the body of Update (button 5) and its arrow.
    wxRect home = m_bar.GetButtonRect(2);
    wxRect update = m_bar.GetButtonRect(5);
    wxRect separator = m_bar.GetButtonRect(3);
    m_bar.Press(home.x + 4, home.y + 4);
    m_bar.Press(update.x + 4, update.y + 4);
    // Two pixels in from the right edge lies on the arrow, while the press before it, 4 pixels
    // from the left, lies on the body.
    m_bar.Press(update.GetRight() - 2, update.y + 4);
    m_bar.Press(separator.x + 2, separator.y + 2);
    // Four presses give three calls, because the separator sends nothing.
    ASSERT_EQ(m_notify.m_calls.size(), 3u);
    EXPECT_EQ(m_notify.m_calls[0].uMsg, WM_COMMAND);
    EXPECT_EQ(m_notify.m_calls[0].wParam, 102u);
    EXPECT_EQ(m_notify.m_calls[1].wParam, 105u);
    EXPECT_EQ(m_notify.m_calls[2].uMsg, WM_NOTIFY);
    EXPECT_EQ(m_notify.m_calls[2].nItem, 105);

    // A disabled button sends nothing.
    EXPECT_TRUE(m_bar.EnableButton(102, false));
    m_bar.Press(home.x + 4, home.y + 4);
    EXPECT_EQ(m_notify.m_calls.size(), 3u);
}
TEST_F(ToolbarTest, UpdatesArrowOffersBothUpdatesAndSendsTheChosenCommand)
{
    MakeBar(1);
    m_bar.SetDefaultButtons();
    std::vector<std::string> labels;
    wxPoint at;
    // Stands in for the tracking of the popup menu, so no user is needed. It notes the labels and
    // the position, then answers with the id of the item at position 1, the second one.
    m_bar.m_fnTrackMenu = [&](wxWindow*, wxMenu& menu, const wxPoint& pt)
    {
        for (wxMenuItem* item : menu.GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        at = pt;
        return menu.FindItemByPosition(1)->GetId();
    };
    EXPECT_TRUE(m_bar.ShowUpdateMenu());
    EXPECT_EQ(labels, (std::vector<std::string>{"Update Selected", "Update All"}));
    // The menu opens at the left edge of the Update button, not at its arrow.
    EXPECT_EQ(at.x, m_bar.GetButtonRect(5).x);
    ASSERT_EQ(m_notify.m_calls.size(), 1u);
    EXPECT_EQ(m_notify.m_calls[0].uMsg, WM_COMMAND);
    EXPECT_EQ(m_notify.m_calls[0].wParam, 32818u);

    // A layout without Update offers nothing.
    m_bar.m_order = {1, 2};
    m_bar.SetDefaultButtons();
    // Rows 1 and 2 are Back and Forward, so there is no Update button to open a menu for, and the
    // result is false.
    EXPECT_FALSE(m_bar.ShowUpdateMenu());
}

TEST_F(ToolbarTest, TheLanguageDocumentsUpdateMenuSendsTheCommandOfTheChosenItem)
{
    CScopedBarMenus restore;
    ASSERT_TRUE(LoadBarMenus(m_dir));
    MakeBar(1);
    m_bar.SetDefaultButtons();
    std::vector<std::string> labels;
    m_bar.m_fnTrackMenu = [&](wxWindow*, wxMenu& menu, const wxPoint&)
    {
        for (wxMenuItem* item : menu.GetMenuItems())
            labels.push_back(item->GetItemLabelText().utf8_string());
        return menu.FindItemByPosition(1)->GetId();
    };
    EXPECT_TRUE(m_bar.ShowUpdateMenu());
    // The labels differ from those of the built-in menu, yet the second item still sends 32818:
    // the wording can change without changing the command.
    EXPECT_EQ(labels, (std::vector<std::string>{"Selected ones", "All of them"}));
    ASSERT_EQ(m_notify.m_calls.size(), 1u);
    EXPECT_EQ(m_notify.m_calls[0].uMsg, WM_COMMAND);
    EXPECT_EQ(m_notify.m_calls[0].wParam, 32818u);
}
} // namespace
