// The channel, folder and group property sheets (run under xvfb-run), driven
// through the tree's opener over a real feed database: what each page shows,
// what Apply and OK write, and what is refused.
#include "feedreader/store/stored_password.h"
#include "feedreader/views/sheets/channel_sheets.h"
#include "feedreader/views/sheets/sheet_openers.h"
#include "sheet_test_fixture.h"

#include <algorithm>
#include <fstream>
#include <gtk/gtk.h>
#include <iterator>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>

namespace
{
using sheettest::SheetTest;

// Control numbers as Text, Click, Type and FindWindow take them. A page makes its controls when it
// is first shown, so a test has to activate the page before it uses them. The login fields are on
// page 2 of the channel sheet but on page 1 of the group sheet.
enum
{
    Title = 135,
    Alert = 448,
    UpdateOn = 173,
    UpdateMins = 175,
    AuthorTtl = 184,
    PurgeOn = 178,
    PurgeDays = 180,
    UserName = 443,
    Password = 445,
    FeedState = 510
};

// Holds one channel with known settings. A test puts its steps in m_script and then calls Edit,
// which blocks in the modal run while the script drives the sheet; what the script saw is kept in
// locals and checked afterwards.
class ChannelSheetTest : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        m_channel = AddChannel(1, "Harbour");
        // Updates every 45 minutes, purges after 10 days, the alert and the
        // gone mark set, no author's interval.
        ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET UpdateMins=45,PurgeDays=10,"
                                     "FlagEx=3,TTL=0,IsHardPurge=0 WHERE ChannelID=%ld",
                                     m_channel));
    }
    // Columns are joined by a bar and the row ends in a newline, so the untouched channel reads
    // "Harbour|45|10|0|3\n". The 3 is the alert, 1, plus the gone mark, 2.
    std::string Row()
    {
        return Rows("SELECT Title,UpdateMins,PurgeDays,IsHardPurge,FlagEx FROM tblChannelsV11 "
                    "WHERE ChannelID=" +
                    std::to_string(m_channel));
    }
    bool Edit(CString& title)
    {
        return EditEntryProperties(ChannelSheet::Channel, m_channel, title);
    }
    long m_channel = 0;
};

// Clearing the box discards the interval: the field goes from 45 to 0 and still shows 0 when the
// box is set again. The flags go from 3 to 2, as the alert's click takes away 1 and the gone mark
// stays.
TEST_F(ChannelSheetTest, ClearingTheUpdateBoxShowsZeroAndOkStoresItWithTheGoneMarkKept)
{
    std::vector<std::string> seen;
    m_script = [&](CPropertySheetImpl& sheet)
    {
        ASSERT_TRUE(sheet.SetActivePage(1));
        seen.push_back(Text(sheet, AuthorTtl));
        seen.push_back(Text(sheet, UpdateMins));
        Click(sheet, UpdateOn);
        seen.push_back(Text(sheet, UpdateMins));
        seen.push_back(sheet.FindWindow(UpdateMins)->IsEnabled() ? "enabled" : "disabled");
        Click(sheet, UpdateOn);
        seen.push_back(Text(sheet, UpdateMins) +
                       (sheet.FindWindow(UpdateMins)->IsEnabled() ? " enabled" : " disabled"));
        // The third click leaves the box cleared, so the row gets 0 minutes.
        Click(sheet, UpdateOn);
        Click(sheet, Alert);
        EXPECT_TRUE(sheet.IsApplyEnabled());
        sheet.PressOk();
        // OK ends the modal state at once, while the script is still running.
        EXPECT_FALSE(sheet.IsModal());
    };
    CString title;
    EXPECT_FALSE(Edit(title)); // the title was not written: nothing to relabel
    EXPECT_EQ(seen, (std::vector<std::string>{"n/a", "45", "0", "disabled", "0 enabled"}));
    EXPECT_EQ(Row(), "Harbour|0|10|0|2\n");
    EXPECT_EQ(m_beeps, 0);
}

TEST_F(ChannelSheetTest, AnAuthorsIntervalIsShownAndNegativeNumbersAreStoredAsTyped)
{
    // With TTL at 0 the field reads "n/a", as the test before shows; with 90 it shows the number.
    ASSERT_TRUE(
        m_db->ExecFormat("UPDATE tblChannelsV11 SET TTL=90 WHERE ChannelID=%ld", m_channel));
    std::string ttl;
    m_script = [&](CPropertySheetImpl& sheet)
    {
        sheet.SetActivePage(1);
        ttl = Text(sheet, AuthorTtl);
        // The blanks around the number are dropped: " -5 " is stored as -5.
        Type(sheet, UpdateMins, " -5 ");
        Type(sheet, PurgeDays, "-1");
        sheet.PressOk();
    };
    CString title;
    Edit(title);
    EXPECT_EQ(ttl, "90");
    EXPECT_EQ(Row(), "Harbour|-5|-1|0|3\n");
}

TEST_F(ChannelSheetTest, ApplyThenCancelKeepsTheAppliedValuesAndPagesNeverShownWriteNothing)
{
    m_script = [&](CPropertySheetImpl& sheet)
    {
        // Both kinds of quote must reach the row unchanged.
        Type(sheet, Title, "Quay 'North' \"News\"");
        EXPECT_TRUE(sheet.IsApplyEnabled());
        EXPECT_TRUE(sheet.PressApply());
        // A successful apply takes the page out of the sheet's changed set, which is what enables
        // Apply.
        EXPECT_FALSE(sheet.IsApplyEnabled());
        Type(sheet, Title, "Not applied");
        sheet.PressCancel();
    };
    CString title;
    // True in spite of Cancel, with the title that was applied and not the one typed after it.
    ASSERT_TRUE(Edit(title));
    EXPECT_EQ(std::string(title), "Quay 'North' \"News\"");
    EXPECT_EQ(Row(), "Quay 'North' \"News\"|45|10|0|3\n");
    // OK after a change on General only: Advanced and Security, never shown,
    // write nothing (no login row appears).
    m_script = [&](CPropertySheetImpl& sheet)
    {
        // An empty title is accepted and stored, and still counts as written.
        Type(sheet, Title, "");
        sheet.PressOk();
    };
    ASSERT_TRUE(Edit(title));
    EXPECT_EQ(std::string(title), "");
    EXPECT_EQ(Row(), "|45|10|0|3\n");
    EXPECT_EQ(
        Number("SELECT COUNT(*) FROM tblChannelInfo WHERE ChannelID=" + std::to_string(m_channel)),
        0);
}

// Regression: a channel whose feed failed looked like a healthy one in its
// sheet. The General page says what its last update found, by the marks
// the update left; a healthy channel's page has no such line.
TEST_F(ChannelSheetTest, TheGeneralPageSaysWhetherTheChannelsFeedFailedOrIsGone)
{
    // The value 6 is failed, 4, plus gone, 2, and the page then speaks of the gone feed, so that
    // mark goes before the failure.
    const struct
    {
        int flags;
        const char* says; // a part of the line; null for no line
    } cases[] = {
        {0, nullptr},
        {1, nullptr}, // the alert alone is no failure
        {4, "last update of this channel failed"},
        {2, "this feed is gone (HTTP 410)"},
        {6, "this feed is gone (HTTP 410)"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET FlagEx=%d WHERE ChannelID=%ld",
                                     c.flags, m_channel));
        bool shown = false;
        std::string line;
        m_script = [&](CPropertySheetImpl& sheet)
        {
            // The control exists even for a healthy channel, where it is merely hidden; hence the
            // test asks IsShown as well as its text.
            wxWindow* state = sheet.FindWindow(FeedState);
            ASSERT_NE(state, nullptr);
            shown = state->IsShown();
            line = Text(sheet, FeedState);
            sheet.PressCancel();
        };
        CString title;
        Edit(title);
        EXPECT_EQ(shown, c.says != nullptr) << c.flags;
        if (c.says)
        {
            // The line may be broken anywhere to fit the page, so breaks become blanks before the
            // part is searched for.
            std::replace(line.begin(), line.end(), '\n', ' ');
            EXPECT_NE(line.find(c.says), std::string::npos) << c.flags << ": " << line;
        }
        EXPECT_EQ(Row(), "Harbour|45|10|0|" + std::to_string(c.flags) + "\n")
            << "the sheet changes no mark";
    }
}

TEST_F(ChannelSheetTest, ALongTitleIsStoredWhole)
{
    // As long as the edit takes.
    std::string longTitle(60000, 'x');
    // The quote would end a string literal if the title were pasted into the statement as it is;
    // the whole text must come back as data.
    longTitle += "'; DROP TABLE tblChannelsV11; --";
    m_script = [&](CPropertySheetImpl& sheet)
    {
        Type(sheet, Title, longTitle.c_str());
        sheet.PressOk();
    };
    CString title;
    ASSERT_TRUE(Edit(title));
    const std::string stored =
        Rows("SELECT Title FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(m_channel));
    // One more than the title's length, for the newline that Rows puts after the row.
    EXPECT_EQ(stored.size(), longTitle.size() + 1);
    // Compared inside EXPECT_TRUE so that a failure prints the last 40 characters instead of two
    // texts of 60000.
    EXPECT_TRUE(stored == longTitle + "\n") << stored.substr(stored.size() - 40);
}

// Regression: "abc" in the minutes beeped, stored 0 and closed the sheet,
// silently ending the channel's automatic update.
TEST_F(ChannelSheetTest, MinutesThatAreNoNumberKeepTheSheetOpenOnTheFieldAndWriteNothing)
{
    bool stayed = false;
    long focused = 0;
    m_script = [&](CPropertySheetImpl& sheet)
    {
        sheet.SetActivePage(1);
        Click(sheet, Alert);
        Type(sheet, UpdateMins, "abc");
        // Leaves the page with the bad number before OK, so that the sheet has to come back to it
        // by itself; the active index of 1 below proves that it did.
        sheet.SetActivePage(0);
        sheet.PressOk();
        stayed = sheet.IsModal();
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // Lets pending events run, so that the focus has settled before it is read.
        PumpFor(100);
        // Another window on the display may hold the keyboard; the sheet's
        // own focus widget is what it gives the keyboard when it is active.
        wxWindow* field = sheet.FindWindow(UpdateMins);
        GtkWidget* own = gtk_window_get_focus(GTK_WINDOW(sheet.GetHandle()));
        if (wxWindow* focus = wxWindow::FindFocus())
            focused = focus->GetId();
        else if (field && own && own == field->GetHandle())
            focused = UpdateMins;
        EXPECT_EQ(Text(sheet, UpdateMins), "abc");
        // The alert's click is held back together with the bad number: the flags are still 3. The
        // second OK, with 15, writes both and gives 2.
        EXPECT_EQ(Row(), "Harbour|45|10|0|3\n");
        Type(sheet, UpdateMins, "15");
        sheet.PressOk();
    };
    CString title;
    Edit(title);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(focused, UpdateMins);
    // One beep, from the refused OK; the accepted one is silent.
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(Row(), "Harbour|15|10|0|2\n");
}

// Regression: a refused write closed the sheet on OK without a word, and the
// tree showed a title the database did not hold.
TEST_F(ChannelSheetTest, AWriteTheDatabaseRefusesIsReportedAndTheSheetStaysOpen)
{
    // Makes any update of a channel row fail inside the database, with a text that the message has
    // to pass on.
    ASSERT_TRUE(m_db->Exec("CREATE TRIGGER refuse BEFORE UPDATE ON tblChannelsV11 "
                           "BEGIN SELECT RAISE(ABORT, 'read-only copy'); END"));
    bool stayed = false;
    m_script = [&](CPropertySheetImpl& sheet)
    {
        Type(sheet, Title, "Renamed");
        sheet.PressOk();
        stayed = sheet.IsModal();
        // The page stays in the changed set after a refused write, so the user can try again.
        EXPECT_TRUE(sheet.IsApplyEnabled());
        sheet.PressCancel();
    };
    CString title;
    // False, so the tree keeps the old title, which is the one the row still holds.
    EXPECT_FALSE(Edit(title));
    EXPECT_TRUE(stayed);
    ASSERT_EQ(m_boxes.size(), 1u);
    // A recorded box is its caption, a colon and its text; the caption is that of the sheet.
    EXPECT_NE(m_boxes[0].find("Channel Properties: The changes could not be saved"),
              std::string::npos)
        << m_boxes[0];
    EXPECT_NE(m_boxes[0].find("read-only copy"), std::string::npos) << m_boxes[0];
    EXPECT_EQ(Row(), "Harbour|45|10|0|3\n");
}

TEST_F(ChannelSheetTest, TheSecurityPageMasksThePasswordAndStoresItProtected)
{
    long style = 0;
    m_script = [&](CPropertySheetImpl& sheet)
    {
        sheet.SetActivePage(2);
        style = sheet.FindWindow(Password)->GetWindowStyle();
        Type(sheet, UserName, "skipper");
        Type(sheet, Password, "tide-table-7");
        sheet.PressOk();
    };
    CString title;
    Edit(title);
    EXPECT_TRUE(style & wxTE_PASSWORD);
    CChannelRecord record;
    ASSERT_TRUE(m_db->LoadChannel(m_channel, record));
    // LoadChannel gives the password back in plain text, so this checks the way there and back.
    EXPECT_EQ(std::string(record.m_strLoginName), "skipper");
    EXPECT_EQ(std::string(record.m_strPassword), "tide-table-7");
}

// Ports holds A and Inner, and Inner holds B. The login given to B must be overwritten from above,
// while the one of Outside, beside the group, shows that a change stops at the group's border.
class GroupSheetTest : public SheetTest
{
protected:
    // Group g holds channel a and group s, which holds channel b with a pair
    // of its own.
    void SetUp() override
    {
        SheetTest::SetUp();
        m_group = AddGroup(1, "Ports");
        m_a = AddChannel(m_group, "A");
        m_sub = AddGroup(m_group, "Inner");
        m_b = AddChannel(m_sub, "B");
        m_outside = AddChannel(1, "Outside");
        ASSERT_TRUE(m_db->SetChannelLogin(m_b, "own", "own-secret"));
        ASSERT_TRUE(m_db->SetChannelLogin(m_outside, "other", "other-secret"));
    }
    // Joined by a colon, so ":" stands for an entry without user and password.
    std::string Login(long id)
    {
        CChannelRecord record;
        EXPECT_TRUE(m_db->LoadChannel(id, record));
        return std::string(record.m_strLoginName) + ":" + std::string(record.m_strPassword);
    }
    void SetLogin(const char* user, const char* password)
    {
        m_script = [&, user, password](CPropertySheetImpl& sheet)
        {
            // Page 1 is Security here, as a group has no Advanced page between it and General.
            sheet.SetActivePage(1);
            Type(sheet, UserName, user);
            Type(sheet, Password, password);
            sheet.PressOk();
        };
        CString title;
        EditEntryProperties(ChannelSheet::Group, m_group, title);
    }
    // The database file as raw bytes, to look for text that must not stand in it as typed.
    std::string FileBytes()
    {
        std::ifstream in(DbPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    long m_group = 0, m_a = 0, m_sub = 0, m_b = 0, m_outside = 0;
};

TEST_F(GroupSheetTest, AGroupPasswordReplacesThePairOfEverythingBelowAndAnEmptyPairClearsThem)
{
    SetLogin("crew", "anchor-9431");
    // The group itself, both channels and the inner group take the new pair, so B loses its own.
    for (long id : {m_group, m_a, m_sub, m_b})
        EXPECT_EQ(Login(id), "crew:anchor-9431") << id;
    EXPECT_EQ(Login(m_outside), "other:other-secret");
    // The database is closed before its file is read, so that nothing is still waiting to be
    // written, and opened again because the opener needs one for the second half.
    m_db.reset();
    EXPECT_EQ(FileBytes().find("anchor-9431"), std::string::npos);
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());

    // An empty pair is a change like any other: it clears the logins below instead of being passed
    // over.
    SetLogin("", "");
    for (long id : {m_group, m_a, m_sub, m_b})
        EXPECT_EQ(Login(id), ":") << id;
    EXPECT_TRUE(m_boxes.empty());
}

// Regression: the group's login reported success whatever the rows below did.
TEST_F(GroupSheetTest, ALoginARowBelowRefusesChangesNoRowAndIsReported)
{
    // Refuses just the row of B, two levels down, which exists because SetUp stored a login for
    // it. The write of the group's tree thus fails part of the way.
    ASSERT_TRUE(m_db->ExecFormat("CREATE TRIGGER refuse BEFORE UPDATE ON tblChannelInfo "
                                 "WHEN OLD.ChannelID=%ld BEGIN SELECT RAISE(ABORT, 'no'); END",
                                 m_b));
    EXPECT_FALSE(m_db->SetTreeLogin(m_group, "crew", "anchor"));
    // A has no login although its own row was not refused: the change is made for the whole tree
    // or not at all.
    EXPECT_EQ(Login(m_a), ":");
    bool stayed = false;
    m_script = [&](CPropertySheetImpl& sheet)
    {
        sheet.SetActivePage(1);
        Type(sheet, Password, "anchor");
        sheet.PressOk();
        stayed = sheet.IsModal();
    };
    CString title;
    EditEntryProperties(ChannelSheet::Group, m_group, title);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Login(m_group), ":");
    EXPECT_EQ(Login(m_b), "own:own-secret");
}

TEST_F(GroupSheetTest, GeneralStoresTitleAndDescriptionAndAFolderSheetHasNoSecurityPage)
{
    int groupPages = 0, folderPages = 0;
    m_script = [&](CPropertySheetImpl& sheet)
    {
        groupPages = sheet.GetPageCount();
        Type(sheet, Title, "");
        Type(sheet, 171, "");
        sheet.PressOk();
    };
    CString title;
    ASSERT_TRUE(EditEntryProperties(ChannelSheet::Group, m_group, title));
    // Two empty columns, joined by the bar.
    EXPECT_EQ(
        Rows("SELECT Title,Summary FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(m_group)),
        "|\n");
    // OK without opening Security wrote no login.
    EXPECT_EQ(Login(m_b), "own:own-secret");

    long folder = m_db->AddFolder(1, "Clippings");
    m_script = [&](CPropertySheetImpl& sheet)
    {
        folderPages = sheet.GetPageCount();
        // Just the description is typed, yet the opener answers true with "Clippings": General
        // writes the title along with the description.
        Type(sheet, 171, "Kept for later");
        sheet.PressOk();
    };
    ASSERT_TRUE(EditEntryProperties(ChannelSheet::Folder, folder, title));
    EXPECT_EQ(std::string(title), "Clippings");
    EXPECT_EQ(groupPages, 2);
    EXPECT_EQ(folderPages, 1);
    EXPECT_EQ(
        Rows("SELECT Title,Summary FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(folder)),
        "Clippings|Kept for later\n");
}
} // namespace

namespace
{
// Adds nothing to the fixture; it gives the tests of the frame a suite name of their own.
class SheetFrameTest : public SheetTest
{
};

// A sheet centres itself when first shown: over its owner while the owner is
// on the screen, else on the screen.
TEST_F(SheetFrameTest, ASheetIsCentredOverAVisibleOwnerElseOnTheScreen)
{
    // Placed off the screen's centre, so that the two expected places differ: 40 + 450 and 60 +
    // 350 put the owner's centre near 490, 410.
    wxFrame* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(40, 60), wxSize(900, 700));
    struct Case
    {
        const char* name;
        bool bOwner;
        bool bShown;
    };
    // The hidden owner is still passed to DoModal, and the sheet must treat it as if there were
    // none.
    for (const Case& c : {Case{"shown owner", true, true}, Case{"hidden owner", true, false},
                          Case{"no owner", false, false}})
    {
        SCOPED_TRACE(c.name);
        owner->Show(c.bShown);
        // Gives the display time to show or hide the owner before the sheet looks at it.
        PumpFor(100);
        wxPoint centre, expected;
        m_script = [&](CPropertySheetImpl& sheet)
        {
            PumpFor(100);
            const wxRect rc = sheet.GetScreenRect();
            centre = wxPoint(rc.x + rc.width / 2, rc.y + rc.height / 2);
            // The owner's place is read back rather than computed, as a window manager may have
            // moved it.
            const wxRect area =
                c.bShown ? owner->GetScreenRect() : wxRect(wxPoint(0, 0), wxGetDisplaySize());
            expected = wxPoint(area.x + area.width / 2, area.y + area.height / 2);
        };
        // Run directly and not through the opener, which would take the active window as the
        // owner.
        CSheetFolder sheet("Folder Properties", 0, nullptr);
        sheet.DoModal(c.bOwner ? owner : nullptr);
        // Two pixels of room, as halving odd sizes rounds down on both sides of the comparison:
        // 701 / 2 gives 350.
        EXPECT_NEAR(centre.x, expected.x, 2);
        EXPECT_NEAR(centre.y, expected.y, 2);
    }
    // Destroy merely marks a top-level window for deletion; the events pumped after it let that
    // happen before the test ends.
    owner->Destroy();
    PumpFor(50);
}
} // namespace
