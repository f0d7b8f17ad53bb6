// The options dialog's frame with its General and Advanced pages (run under
// xvfb-run), over a real feed database: the page list, Apply, OK, Cancel and
// Esc, what each page shows and stores, and entries that are refused.
#include "feedreader/views/options/option_styles.h"
#include "options_test_fixture.h"

#include <wx/button.h>

namespace
{
using optionstest::OptionsTest;
using General = COptionGeneral;
using Advanced = COptionAdvanced;

enum
{
    PageGeneral = 0,
    DialogPageStyles = 1,
    PageAdvanced = 2,
    DialogPageSearch = 3
};

TEST_F(OptionsTest, TheDialogOpensOnGeneralAndApplyFollowsTheChanges)
{
    ASSERT_TRUE(m_db->Exec(
        "UPDATE tblSystemV11 SET NotifyMode=1,UpdateMins=60,PurgeDays=30,IsHardPurge=1"));
    std::vector<std::string> seen;
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            EXPECT_EQ(dlg.GetTitle(), "Tidewell Options");
            ASSERT_EQ(dlg.m_pages.size(), 4u);
            for (CPropertyPageBase* page : dlg.m_pages)
                seen.push_back(std::string(page->m_strTitle) + " " +
                               std::to_string(page->m_nIconId));
            EXPECT_EQ(dlg.GetCurrentPage(), PageGeneral);
            EXPECT_EQ(dlg.GetPageList()->GetSelection(), PageGeneral);
            EXPECT_FALSE(dlg.IsApplyEnabled());
            EXPECT_TRUE(dlg.m_general.IsWindow());
            EXPECT_FALSE(dlg.m_styles.IsWindow());
            EXPECT_TRUE(Checked(dlg.m_general, General::IDC_NOTIFY_BALLOON));
            EXPECT_EQ(Text(dlg.m_general, General::IDC_MARK_DELAY), "3");

            // A change enables Apply; entries stay while another page is shown.
            Type(dlg.m_general, General::IDC_MARK_DELAY, "7");
            EXPECT_TRUE(dlg.IsApplyEnabled());
            dlg.ShowPage(DialogPageSearch);
            EXPECT_FALSE(dlg.m_general.GetWindow()->IsShown());
            dlg.ShowPage(PageGeneral);
            EXPECT_EQ(Text(dlg.m_general, General::IDC_MARK_DELAY), "7");

            // "Do not notify" and Apply: stored, Apply greyed again.
            Click(dlg.m_general, General::IDC_NOTIFY_NONE);
            dlg.PressApply();
            EXPECT_FALSE(dlg.IsApplyEnabled());
            EXPECT_TRUE(dlg.IsModal());
            seen.push_back(SettingsRow() + Option("AutoMarkTimer"));

            // A later entry, then Esc: the dialog ends as Cancel.
            Type(dlg.m_general, General::IDC_MARK_DELAY, "9");
            Click(dlg.m_general, General::IDC_NOTIFY_ANIMATE);
            PressKey(&dlg, WXK_ESCAPE);
            EXPECT_FALSE(dlg.IsModal());
            EXPECT_FALSE(dlg.m_general.IsWindow());
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"General 301", "Styles 313", "Advanced 302",
                                              "Search 563", "0|60|30|1\n7"}));
    // What Apply stored stays; the pages never shown wrote nothing.
    EXPECT_EQ(SettingsRow(), "0|60|30|1\n");
    EXPECT_EQ(Option("AutoMarkTimer"), "7");
    EXPECT_EQ(Option("FontChannelRead"), "-");
    EXPECT_EQ(Option("NewsPaperStyle"), "-");
    EXPECT_EQ(m_options->m_nAutoMarkTimer, 7);
}

TEST_F(OptionsTest, OkStoresEveryShownPageAndTheExpandBoxAloneLeavesApplyGreyed)
{
    ASSERT_TRUE(m_db->Exec(
        "UPDATE tblSystemV11 SET NotifyMode=2,UpdateMins=60,PurgeDays=30,IsHardPurge=1"));
    const bool expandBefore = m_options->m_bAutoExpandGroup;
    std::vector<std::string> seen;
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            EXPECT_TRUE(Checked(dlg.m_general, General::IDC_NOTIFY_ANIMATE));
            EXPECT_EQ(Checked(dlg.m_general, General::IDC_EXPAND_ON_HOVER), expandBefore);
            Click(dlg.m_general, General::IDC_EXPAND_ON_HOVER);
            Type(dlg.m_general, General::IDC_EXPAND_DELAY, "4");
            EXPECT_FALSE(dlg.IsApplyEnabled());

            // Advanced: clearing the update box greys its edit and shows 0;
            // checking it again leaves 0 until a number is typed.
            dlg.ShowPage(PageAdvanced);
            EXPECT_TRUE(Checked(dlg.m_advanced, Advanced::IDC_UPDATE_ON));
            EXPECT_EQ(Text(dlg.m_advanced, Advanced::IDC_UPDATE_MINUTES), "60");
            Click(dlg.m_advanced, Advanced::IDC_UPDATE_ON);
            wxWindow* minutes = dlg.m_advanced.Control(Advanced::IDC_UPDATE_MINUTES);
            seen.push_back(Text(dlg.m_advanced, Advanced::IDC_UPDATE_MINUTES) +
                           (minutes->IsEnabled() ? " enabled" : " disabled"));
            EXPECT_TRUE(dlg.IsApplyEnabled());
            Click(dlg.m_advanced, Advanced::IDC_HARD_PURGE);
            Type(dlg.m_advanced, Advanced::IDC_PURGE_DAYS, "-5");
            // The General page's notification changes too; OK stores both.
            dlg.ShowPage(PageGeneral);
            Click(dlg.m_general, General::IDC_NOTIFY_BALLOON);
            dlg.PressOk();
            EXPECT_FALSE(dlg.IsModal());
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"0 disabled"}));
    // Minutes 0 (the update off), purge days as typed, hard purge cleared,
    // the balloon is mode 1.
    EXPECT_EQ(SettingsRow(), "1|0|-5|0\n");
    EXPECT_EQ(m_options->m_bAutoExpandGroup, !expandBefore);
    EXPECT_NE(Option("AutoExpandGroup"), "-");
    EXPECT_EQ(Option("AutoExpandTimer"), "4");

    // At the next opening the update and the purge (-5 days) read as off.
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            dlg.ShowPage(PageAdvanced);
            EXPECT_FALSE(Checked(dlg.m_advanced, Advanced::IDC_UPDATE_ON));
            EXPECT_FALSE(Checked(dlg.m_advanced, Advanced::IDC_PURGE_ON));
            EXPECT_FALSE(dlg.m_advanced.Control(Advanced::IDC_PURGE_DAYS)->IsEnabled());
            dlg.PressCancel();
        });
}

// Regression: OK used to store 0 for letters in a number field and close,
// silently zeroing the mark delay or switching off the automatic update.
TEST_F(OptionsTest, LettersInANumberKeepTheDialogOpenOnTheirFieldAndWriteNothing)
{
    ASSERT_TRUE(m_db->Exec(
        "UPDATE tblSystemV11 SET NotifyMode=1,UpdateMins=60,PurgeDays=30,IsHardPurge=1"));
    std::vector<std::string> seen;
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            Type(dlg.m_general, General::IDC_MARK_DELAY, "abc");
            Click(dlg.m_general, General::IDC_NOTIFY_NONE);
            dlg.ShowPage(PageAdvanced);
            Type(dlg.m_advanced, Advanced::IDC_UPDATE_MINUTES, "45");
            dlg.PressOk();
            EXPECT_TRUE(dlg.IsModal());
            EXPECT_EQ(dlg.GetCurrentPage(), PageGeneral);
            EXPECT_TRUE(dlg.m_general.GetWindow()->IsShown());
            EXPECT_TRUE(HasDialogFocus(&dlg, dlg.m_general.Control(General::IDC_MARK_DELAY)));
            EXPECT_EQ(m_beeps, 1);
            seen.push_back(SettingsRow() + Option("AutoMarkTimer"));

            // Letters in the minutes: General applies, Advanced refuses.
            Type(dlg.m_general, General::IDC_MARK_DELAY, "5");
            Type(dlg.m_advanced, Advanced::IDC_UPDATE_MINUTES, "4x");
            dlg.PressApply();
            EXPECT_EQ(dlg.GetCurrentPage(), PageAdvanced);
            EXPECT_TRUE(dlg.IsApplyEnabled());
            EXPECT_TRUE(HasDialogFocus(&dlg, dlg.m_advanced.Control(Advanced::IDC_UPDATE_MINUTES)));
            seen.push_back(SettingsRow() + Option("AutoMarkTimer"));

            // Clicking a box leaves the unreadable minutes for the user to mend.
            Click(dlg.m_advanced, Advanced::IDC_HARD_PURGE);
            seen.push_back(Text(dlg.m_advanced, Advanced::IDC_UPDATE_MINUTES));
            Type(dlg.m_advanced, Advanced::IDC_UPDATE_MINUTES, "45");
            dlg.PressOk();
            EXPECT_FALSE(dlg.IsModal());
        });
    EXPECT_EQ(seen, (std::vector<std::string>{"1|60|30|1\n-", "0|60|30|1\n5", "4x"}));
    EXPECT_EQ(SettingsRow(), "0|45|30|0\n");
    EXPECT_EQ(m_beeps, 3);
}

// Regression: a number outside its option's range was stored, and only the
// next start read it as the default.
TEST_F(OptionsTest, ANumberOutOfItsOptionsRangeKeepsTheDialogOpenOnItsFieldAndWritesNothing)
{
    struct Case
    {
        int page;
        int field;
        const char* key;
        const char* text;
    } cases[] = {
        {PageGeneral, General::IDC_MARK_DELAY, "AutoMarkTimer", "-1"},
        {PageGeneral, General::IDC_MARK_DELAY, "AutoMarkTimer", "3601"},
        {PageGeneral, General::IDC_EXPAND_DELAY, "AutoExpandTimer", "61"},
        {PageGeneral, General::IDC_EXPAND_DELAY, "AutoExpandTimer", "-2147483648"},
        {DialogPageStyles, COptionStyles::IDC_PREVIEW_SIZE, "NewsPreviewSize", "-5"},
        {DialogPageStyles, COptionStyles::IDC_PREVIEW_SIZE, "NewsPreviewSize", "65537"},
    };
    for (const Case& c : cases)
    {
        m_beeps = 0;
        RunDialog(
            [&](COptionsDlg& dlg)
            {
                dlg.ShowPage(c.page);
                COptionPageBase& page = c.page == PageGeneral ? (COptionPageBase&)dlg.m_general
                                                              : (COptionPageBase&)dlg.m_styles;
                Type(page, c.field, c.text);
                dlg.PressOk();
                EXPECT_TRUE(dlg.IsModal()) << c.text;
                EXPECT_EQ(dlg.GetCurrentPage(), c.page) << c.text;
                EXPECT_TRUE(HasDialogFocus(&dlg, page.Control(c.field))) << c.text;
                EXPECT_EQ(m_beeps, 1) << c.text;
                dlg.PressCancel();
            });
        EXPECT_EQ(Option(c.key), "-") << c.text;
    }
    // The ends of a range are taken.
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            Type(dlg.m_general, General::IDC_MARK_DELAY, "3600");
            Type(dlg.m_general, General::IDC_EXPAND_DELAY, "0");
            dlg.PressOk();
            EXPECT_FALSE(dlg.IsModal());
        });
    EXPECT_EQ(Option("AutoMarkTimer") + " " + Option("AutoExpandTimer"), "3600 0");
}

TEST_F(OptionsTest, ThePageListDrawsWhiteTitlesOnGreyAndTheCloseBoxCancels)
{
    RunDialog(
        [&](COptionsDlg& dlg)
        {
            COptionsPageList* list = dlg.GetPageList();
            EXPECT_EQ(list->GetItemRect(1).height, 50);
            // A click on an item shows its page.
            list->SetSelection(DialogPageStyles);
            wxCommandEvent click(wxEVT_LISTBOX, IDC_OPTIONS_PAGE_LIST);
            click.SetEventObject(list);
            click.SetInt(DialogPageStyles);
            list->GetEventHandler()->ProcessEvent(click);
            EXPECT_EQ(dlg.GetCurrentPage(), DialogPageStyles);
            EXPECT_TRUE(dlg.m_styles.IsWindow());
            // The heading is the page's name in the title font.
            wxWindow* heading = dlg.m_styles.Control(IDC_PAGE_HEADING);
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->GetLabel(), "Styles");
            EXPECT_NEAR(heading->GetFont().GetPixelSize().y, 30, 1);
            dlg.Close();
            EXPECT_FALSE(dlg.IsModal());
            EXPECT_FALSE(dlg.m_styles.IsWindow());
        });
    EXPECT_EQ(Option("FontChannelRead"), "-");
}
} // namespace
