// The headline list's commands on a real window system (run under
// xvfb-run) over a real feed database: marking, deleting, restoring and
// moving headlines, the context menus' enabled entries, keys and icon
// clicks, section commands, the column chooser, drops on the list and the
// mail page.
#include "feedreader/engine/update_bot.h"
#include "feedreader/panes/tests/headline_pane_fixture.h"
#include "feedreader/plugin/xml_data_list.h"
#include "platform/ui/desktop/shell_open.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtk/gtk.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <fstream>
#include <sstream>

using namespace headlinetest;

namespace
{

// The tests call the pane's handlers directly, then check the result in three places: the item's
// columns in the database through ItemLong, the rows and labels the pane holds, and the messages
// recorded by m_plugin and m_parent. SetUp makes a fresh pane for each test, but no channel is
// shown until the test asks for one.
class CommandsTest : public HeadlinePaneTest
{
protected:
    void SetUp() override
    {
        HeadlinePaneTest::SetUp();
        MakePane();
    }
    void TearDown() override
    {
        // The count jobs end before the database goes.
        PumpFor(100);
        HeadlinePaneTest::TearDown();
    }

    // Returns -999 when the value can't be read, which keeps a missing item apart from a column
    // that holds 0. The delete test relies on this to show that an item is gone.
    long ItemLong(long item, const char* column)
    {
        CString value;
        if (!m_db->GetItemValue(item, column, value)) return -999;
        return atol(value);
    }
    // A section gets its rows when it is expanded, so all of them are opened here; otherwise Row()
    // could miss a headline that lies in a closed section.
    void ShowRecycled()
    {
        m_pane->ShowChannel(CNewsDataBase::RecycleChannelId, false, CNewsDataBase::TypeRecycle);
        for (const ItemPtr& section : m_pane->m_roots)
            m_pane->Expand(section);
    }
    // SelectItem with true adds to the selection, so the old one has to be cleared first. Each
    // title must belong to a row that already exists.
    void SelectOnly(std::initializer_list<const char*> titles)
    {
        m_pane->ClearSelection(nullptr);
        for (const char* title : titles)
            m_pane->SelectItem(Row(title), true);
    }
    // Builds the menu without opening it. The result is false for a disabled entry, for an entry
    // that isn't in the menu and for no menu at all, so a false result doesn't tell these apart.
    bool MenuEnabled(bool section, UINT command)
    {
        std::unique_ptr<wxMenu> menu(m_pane->BuildContextMenu(section));
        int id = SRMLMenuItemId(command);
        return menu && menu->FindItem(id) && menu->IsEnabled(id);
    }
    // Commands from 0x7FFF upwards have their menu id lowered by 0x4000, so 0x8005 is looked up as
    // 0x4005; smaller ones keep their number. This must match the ids BuildContextMenu gives its
    // entries, or FindItem finds nothing.
    static int SRMLMenuItemId(UINT command)
    {
        return command >= 0x7FFF ? (int)command - 0x4000 : (int)command;
    }

    CUpdateBot m_bot;
};

} // namespace

TEST_F(CommandsTest, CtrlRMarksOnlyTheSelectedUnreadHeadlinesAndChangesNoCountOtherwise)
{
    m_pane->ShowChannel(m_alpha, false, 0);
    WaitForCounts();
    // Taken only after the counts have settled, because a count job finishing later would change a
    // label and make the two dumps differ for no reason.
    const std::string before = Dump();

    // Nothing selected: no row changes, nothing is written.
    m_pane->ClearSelection(nullptr);
    m_pane->HandleKey('R', true, false);
    EXPECT_EQ(Dump(), before);
    // R without Ctrl is no command.
    SelectOnly({"a-today-unread"});
    m_pane->HandleKey('R', false, false);
    EXPECT_EQ(ItemLong(m_ids["a-today-unread"], "IsRead"), 0);

    // A read headline marked read again changes no count.
    SelectOnly({"a-today-read", "a-today-unread"});
    // The section starts at "Today (1/2)". Only the row that really changes may lower the unread
    // number, so marking both rows gives 1 - 1 = 0, and the repeated command below leaves it at 0.
    m_pane->HandleKey('R', true, false);
    EXPECT_EQ(ItemLong(m_ids["a-today-unread"], "IsRead"), 1);
    EXPECT_EQ(m_pane->m_roots[0]->cells[0].text, "Today (0/2)");
    m_pane->OnItemCommand(CHeadlinePaneEx::CmdRead);
    EXPECT_EQ(m_pane->m_roots[0]->cells[0].text, "Today (0/2)");

    // Both rows are read by now, so both change and the unread number goes from 0 to 2.
    m_pane->OnItemCommand(CHeadlinePaneEx::CmdUnread);
    EXPECT_EQ(m_pane->m_roots[0]->cells[0].text, "Today (2/2)");
    EXPECT_EQ(ItemLong(m_ids["a-today-read"], "IsRead"), 0);

    // The other marks go to their columns in one write.
    struct
    {
        UINT command;
        const char* column;
        long value;
    } marks[] = {{CHeadlinePaneEx::CmdImportant, "Importance", 1},
                 {CHeadlinePaneEx::CmdUnimportant, "Importance", 0},
                 {CHeadlinePaneEx::CmdArchived, "IsArchived", 1},
                 {CHeadlinePaneEx::CmdUnarchived, "IsArchived", 0},
                 {CHeadlinePaneEx::CmdSetFlag, "Flag", 1},
                 {CHeadlinePaneEx::CmdClearFlag, "Flag", 0}};
    for (const auto& mark : marks)
    {
        // Both headlines are still selected from above, so each command must reach both. Every
        // column is set first and cleared next, which means the clearing commands have a 1 to
        // remove.
        m_pane->OnItemCommand(mark.command);
        EXPECT_EQ(ItemLong(m_ids["a-today-read"], mark.column), mark.value) << mark.command;
        EXPECT_EQ(ItemLong(m_ids["a-today-unread"], mark.column), mark.value) << mark.command;
    }
}

TEST_F(CommandsTest, UndeleteIsOfferedOnlyInDeletedNewsAndDeletingDestroysOnlyItsItems)
{
    using P = CHeadlinePaneEx;
    m_pane->ShowChannel(CNewsDataBase::RecycleChannelId, false, CNewsDataBase::TypeRecycle);
    EXPECT_TRUE(MenuEnabled(false, P::CmdUndelete));
    // The latest news entry is enabled while another view is shown and disabled once the latest
    // news is the current view, as checked further down.
    EXPECT_TRUE(MenuEnabled(true, P::CmdLatestNews));
    m_pane->ShowChannel(m_group, true, 0);
    EXPECT_FALSE(MenuEnabled(false, P::CmdUndelete));
    m_pane->ShowChannel(m_alpha, false, 0);
    EXPECT_FALSE(MenuEnabled(false, P::CmdUndelete));

    // After "Deleted News" was shown, a search result of another channel is
    // moved there, not destroyed.
    m_pane->ShowChannel(CNewsDataBase::RecycleChannelId, false, CNewsDataBase::TypeRecycle);
    m_pane->ShowFindResults("a-week", 1, 0);
    EXPECT_FALSE(MenuEnabled(false, P::CmdUndelete));
    SelectOnly({"a-week"});
    // 0x2E is the Delete key. The row leaves the search result, but the item stays in the database
    // under the recycle channel, where ItemLong still finds it.
    m_pane->HandleKey(0x2E, false, false);
    EXPECT_FALSE(Row("a-week"));
    EXPECT_EQ(ItemLong(m_ids["a-week"], "ChannelID"), CNewsDataBase::RecycleChannelId);
    m_pane->ShowLatestNews(0);
    EXPECT_FALSE(MenuEnabled(true, P::CmdLatestNews));

    // In "Deleted News" it can be restored; deleted there it is gone.
    ShowRecycled();
    ASSERT_TRUE(Row("a-week"));
    SelectOnly({"a-week"});
    // Restoring has to bring back the channel the item was in before it was deleted, here alpha.
    m_pane->OnItemCommand(P::CmdUndelete);
    EXPECT_EQ(ItemLong(m_ids["a-week"], "ChannelID"), m_alpha);
    m_pane->ShowChannel(m_alpha, false, 0);
    // "This Week" is the second section and has no rows until it is expanded, so "a-week" could
    // not be selected without this.
    m_pane->Expand(m_pane->m_roots[1]);
    SelectOnly({"a-week"});
    m_pane->OnItemCommand(P::CmdDelete);
    ShowRecycled();
    SelectOnly({"a-week"});
    // The same command as before, but now given inside the recycle channel: the first delete moved
    // the item, this one removes its record, and ItemLong returns -999.
    m_pane->OnItemCommand(P::CmdDelete);
    EXPECT_EQ(ItemLong(m_ids["a-week"], "ChannelID"), -999);
}

TEST_F(CommandsTest, MoveAsksForAFolderUnlessHeadlinesWereDroppedOnTheTree)
{
    long folder = m_db->AddFolder(m_group, "Keep");
    m_pane->ShowChannel(m_alpha, false, 0);
    int asked = 0;
    // Replaces the folder dialog. It fills in a target and still returns false, as if cancelled,
    // so the move must depend on the return value and not on the target having been set.
    m_pane->m_pickFolder = [&](long& target)
    {
        ++asked;
        target = folder;
        return false;
    };
    SelectOnly({"a-today-read"});
    m_pane->OnItemCommand(CHeadlinePaneEx::CmdMove);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Row("a-today-read"));
    EXPECT_EQ(ItemLong(m_ids["a-today-read"], "ChannelID"), m_alpha);

    // A drop lists one shown headline and one that is not a row here.
    CXmlDataList list;
    list.FromXml(CString("<data source=\"headline\"><headline><ItemID>") +
                 std::to_string(m_ids["a-today-unread"]).c_str() +
                 "</ItemID></headline><headline><ItemID>" +
                 std::to_string(m_ids["b-today"]).c_str() + "</ItemID></headline></data>");
    // The folder travels in the first parameter and a pointer to the list in the second.
    // SendMessage returns only after the message has been handled, so the local list outlives its
    // use.
    EXPECT_EQ(::SendMessage(m_pane->GetHwnd(), WM_HEADLINES_DROPPED, folder, (LPARAM)&list), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Row("a-today-unread"));
    EXPECT_EQ(ItemLong(m_ids["a-today-unread"], "ChannelID"), folder);
    EXPECT_EQ(ItemLong(m_ids["b-today"], "ChannelID"), m_beta);
    // The unread headline left, so "Today (1/2)" loses one from both numbers. "b-today" is in the
    // dropped list but has no row in this view, so it stays in beta.
    EXPECT_EQ(m_pane->m_roots[0]->cells[0].text, "Today (0/1)");
}

TEST_F(CommandsTest, KeysAndIconClicksActOnTheirHeadline)
{
    m_pane->ShowChannel(m_alpha, false, 0);
    ItemPtr row = Row("a-today-unread");
    m_pane->SetFocusItem(row, false);
    // Showing the channel and setting the focus send messages of their own; both recorders are
    // emptied so that the checks below see only what the keys cause.
    m_plugin.Take();
    m_parent.Take();
    m_pane->HandleKey(ListTree::VK_RETURN, false, false);
    EXPECT_EQ(m_plugin.Take(3024), "3024 http://127.0.0.1/a-today-unread 0\n");
    m_pane->HandleKey(0x09, false, false);
    EXPECT_EQ(m_parent.Take(2037), "2037 0\n");

    // Builds the hit by hand, so no pixel positions are needed. HitInfo wants the column's current
    // place in the header, not its id, hence the lookup. onImage is set because these clicks are
    // meant for the icon.
    auto click = [&](int columnId)
    {
        ListTree::HitInfo info;
        info.item = row;
        info.column = m_pane->GetColumnPosition(columnId);
        info.onImage = true;
        m_pane->OnItemClick(row, info);
    };
    const long id = m_ids["a-today-unread"];
    click(ColumnRead);
    EXPECT_EQ(ItemLong(id, "IsRead"), 1);
    EXPECT_EQ(row->cells[m_pane->GetColumnPosition(ColumnRead)].image, HeadlineRead);
    click(ColumnArchived);
    EXPECT_EQ(ItemLong(id, "IsArchived"), 1);
    click(ColumnFlag);
    EXPECT_EQ(ItemLong(id, "Flag"), 1);
    // A second click on the same icon takes the flag back, so the column goes from 0 to 1 and to 0
    // again.
    click(ColumnFlag);
    EXPECT_EQ(ItemLong(id, "Flag"), 0);
    click(ColumnImportance);
    EXPECT_EQ(ItemLong(id, "Importance"), 0);
    // The clicks above may have left messages behind; without this they would mix with the two
    // lines expected from the delete, whose order is checked as well.
    m_plugin.Take();
    click(ColumnDelete);
    EXPECT_FALSE(Row("a-today-unread"));
    EXPECT_EQ(ItemLong(id, "ChannelID"), CNewsDataBase::RecycleChannelId);
    EXPECT_EQ(m_plugin.Take(3035), "3035 " + std::to_string(m_alpha) + "\n3035 -1\n");
}

// Regression: deleting an unread headline left its section's unread count.
TEST_F(CommandsTest, DeletingAnUnreadHeadlineLowersItsSectionsUnreadCount)
{
    m_pane->ShowChannel(m_alpha, false, 0);
    WaitForCounts();
    ItemPtr today = m_pane->m_roots[0];
    ASSERT_EQ(today->cells[0].text, "Today (1/2)");
    // Removing the unread row lowers both numbers, (1/2) to (0/1). The second row is already read,
    // so only the total falls, to (0/0).
    ASSERT_TRUE(m_pane->RemoveHeadline(Row("a-today-unread"), true));
    EXPECT_EQ(today->cells[0].text, "Today (0/1)");
    ASSERT_TRUE(m_pane->RemoveHeadline(Row("a-today-read"), true));
    EXPECT_EQ(today->cells[0].text, "Today (0/0)");
}

TEST_F(CommandsTest, MarkingASectionWritesItsRangeAndUpdatesOnlyFilledRows)
{
    m_pane->ShowChannel(m_alpha, false, 0);
    WaitForCounts();
    // "This Month" was never expanded: the database changes and a count
    // job brings the label up to date.
    ItemPtr month = m_pane->m_roots[2];
    m_pane->SetFocusItem(month, false);
    // The command acts on the section that has the focus. The item in the neighbouring "This Week"
    // must stay unread, which shows that the write keeps to the section's own dates.
    m_pane->OnSectionCommand(CHeadlinePaneEx::CmdSectionRead);
    EXPECT_EQ(ItemLong(m_ids["a-month"], "IsRead"), 1);
    EXPECT_EQ(ItemLong(m_ids["a-week"], "IsRead"), 0);
    // The label is corrected by a background job, so the test has to wait for it here. For the
    // filled section below the new label is expected at once.
    EXPECT_TRUE(PumpUntil([&] { return month->cells[0].text.find("(0/1)") != std::string::npos; }));

    // "Today" is filled: its rows change with the database.
    m_pane->SetFocusItem(m_pane->m_roots[0], false);
    ::SendMessage(m_pane->GetHwnd(), WM_COMMAND, CHeadlinePaneEx::CmdSectionUnread, 0);
    EXPECT_EQ(ItemLong(m_ids["a-today-read"], "IsRead"), 0);
    EXPECT_EQ(m_pane->m_roots[0]->cells[0].text, "Today (2/2)");
    // The dump puts a star after an unread title, so this checks the row itself as well as the
    // database.
    EXPECT_NE(Dump().find("a-today-read *"), std::string::npos);
}

TEST_F(CommandsTest, MarkingSearchResultsReadMarksOnlyTheFoundHeadlines)
{
    // The tree last showed the channel; the search finds one of its items.
    m_pane->ShowChannel(m_alpha, false, 0);
    m_pane->ShowFindResults("a-week", 1, 0);
    // A search view has a single section. Marking it must not fall back on a date range of the
    // channel shown before, which would also reach the other unread items of alpha.
    m_pane->SetFocusItem(m_pane->m_roots[0], false);
    m_pane->OnSectionCommand(CHeadlinePaneEx::CmdSectionRead);
    EXPECT_EQ(ItemLong(m_ids["a-week"], "IsRead"), 1);
    for (const char* other : {"a-today-unread", "a-month", "a-old"})
        EXPECT_EQ(ItemLong(m_ids[other], "IsRead"), 0) << other;
}

TEST_F(CommandsTest, HidingEveryColumnButOneAndShowingThemAgainRestoresTableOrder)
{
    m_pane->ShowChannel(m_alpha, false, 0);
    auto ids = [&]
    {
        std::vector<int> out;
        for (int i = 0; i < m_pane->GetHeaderItemCount(); ++i)
            out.push_back(m_pane->GetHeaderItemId(i));
        return out;
    };
    const std::vector<int> before = ids();
    CColumnHeader::ColumnDef* table = HeadlineColumns();
    // The column table is shared and outlives this test, so the visible flags are written back by
    // a destructor, which also runs if a check leaves the test early. The flags are copied in
    // before the first column is toggled.
    struct Restore
    {
        bool visible[HeadlineColumnCount];
        ~Restore()
        {
            for (int i = 0; i < HeadlineColumnCount; ++i)
                HeadlineColumns()[i].visible = visible[i];
        }
    } restore;
    for (int i = 0; i < HeadlineColumnCount; ++i)
        restore.visible[i] = table[i].visible;

    std::vector<int> shown;
    for (int i = 0; i < HeadlineColumnCount; ++i)
        if (table[i].visible && table[i].id != ColumnReceived) shown.push_back(i);
    // ToggleColumn takes the position in the table, not the column's id, which is why "shown"
    // holds positions.
    for (int i : shown)
        m_pane->ToggleColumn(i);
    EXPECT_EQ(ids(), std::vector<int>{ColumnReceived});
    std::unique_ptr<wxMenu> menu(m_pane->BuildColumnMenu());
    EXPECT_TRUE(menu->IsChecked(6));
    EXPECT_FALSE(menu->IsChecked(1));
    // Showing them in reverse order proves that each column goes to its place in the table. If
    // columns were merely appended, hiding 0, 1 and 3 would bring them back as 3, 1, 0 behind the
    // one that stayed.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        m_pane->ToggleColumn(*it);
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(Row("a-today-read"));
}

TEST_F(CommandsTest, AHeadlineDroppedAboveItsStartOpensInFrontBelowBehindWithCtrlInTheBrowser)
{
    m_pane->ShowChannel(m_alpha, false, 0);
    ItemPtr row = Row("a-today-unread");
    SelectOnly({"a-today-unread"});
    CRect rect;
    ASSERT_TRUE(m_pane->GetItemRect(row, rect));
    const CPoint own((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // Without a drag from this list nothing may be dropped.
    EXPECT_EQ(m_pane->OnDragOver(CPoint(5, 200), false, wxDragMove), wxDragNone);

    // dy is the distance of the drop from the point where the drag began: negative is above it,
    // positive below. The last number in the expected text changes with it, and with Ctrl a
    // different message is sent.
    struct Case
    {
        int dy;
        bool ctrl;
        const char* expected;
    } cases[] = {{-40, false, "3039 http://127.0.0.1/a-today-unread 1\n"},
                 {+40, false, "3039 http://127.0.0.1/a-today-unread -1\n"},
                 {-40, true, "3023 http://127.0.0.1/a-today-unread 0\n"}};
    for (const Case& c : cases)
    {
        // Takes the place of the system's drag loop and runs inside DoDrag, so the pane regards
        // its own drag as under way. Only then can OnDragOver accept a place; the dragged row
        // itself is still refused.
        m_pane->m_runDrag = [&](const CString& text)
        {
            EXPECT_EQ(m_pane->OnDragOver(own, false, wxDragMove), wxDragNone);
            EXPECT_EQ(m_pane->OnDragOver(CPoint(own.x, own.y + 60), c.ctrl, wxDragMove),
                      c.ctrl ? wxDragCopy : wxDragMove);
            // The pointer doesn't move during the test, so its position now is also the one at
            // which the drag started, and dy can be measured from it.
            wxPoint start = wxGetMousePosition();
            m_pane->OnDrop(text, CPoint(start.x, start.y + c.dy), c.ctrl);
            return true;
        };
        m_plugin.Take();
        EXPECT_TRUE(m_pane->DoDrag(row));
        EXPECT_EQ(m_plugin.Take(c.ctrl ? 3023 : 3039), c.expected);
    }
    // A text that is not a headline list is ignored.
    m_pane->OnDrop("<data source=\"channel\"><channel><ChannelID>2</ChannelID></channel></data>",
                   CPoint(0, 0), false);
    m_pane->OnDrop("not a list", CPoint(0, 0), false);
    EXPECT_EQ(m_plugin.Take(3039) + m_plugin.Take(3023), "");
}

namespace
{
// Takes the mail instead of a mail client, with the attachment's text.
class MailOpener : public IShellOpener
{
public:
    BOOL FindProgramFor(const char*, CString&) override { return FALSE; }
    BOOL RunProgram(const char*, const char*) override { return FALSE; }
    BOOL OpenWithDesktop(const char*) override { return FALSE; }
    // The attachment is read during the call, because the pane may delete the file as soon as this
    // returns. A null attachment gives an empty page, and m_client decides whether the pane is
    // told that a mail client took the mail.
    BOOL ComposeMail(const char* subject, const char* body, const char* attachment,
                     const char* recipient) override
    {
        m_subject = subject ? subject : "(null)";
        m_hasBody = body != nullptr || recipient != nullptr;
        std::ifstream file(attachment ? attachment : "");
        std::stringstream text;
        text << file.rdbuf();
        m_page = text.str();
        m_path = attachment ? attachment : "";
        return m_client;
    }
    bool m_client = true;
    bool m_hasBody = false;
    std::string m_subject, m_page, m_path;
};

struct ScopedOpener
{
    // SetShellOpener hands back the opener it replaces, which the destructor installs again.
    explicit ScopedOpener(IShellOpener* opener) : previous(SetShellOpener(opener)) {}
    ~ScopedOpener() { SetShellOpener(previous); }
    IShellOpener* previous;
};
} // namespace

TEST_F(CommandsTest, MailingHeadlinesAttachesTheirLinksAsEscapedHtml)
{
    // The title and link of the first item need escaping. The link of the second is not a web
    // address and has a line break inside, so only its title may appear on the page.
    m_ids["markup"] =
        AddAt(m_alpha, "<b>&", Local(2026, 4, 1, 11), false, "http://127.0.0.1/x?a=1&b=\"2\"");
    m_ids["control"] =
        AddAt(m_alpha, "bad link", Local(2026, 4, 1, 10), false, "javascript:\nalert(1)");
    m_pane->ShowChannel(m_alpha, false, 0);
    MailOpener opener;
    // Declared after the opener, so it is destroyed first and the shell never keeps a pointer to a
    // dead object.
    ScopedOpener scoped(&opener);

    SelectOnly({"a-today-read"});
    m_pane->SendByEmail();
    EXPECT_EQ(opener.m_subject, "a-today-read");
    EXPECT_FALSE(opener.m_hasBody);
    EXPECT_EQ(opener.m_page, "<html><body><a href=\"http://127.0.0.1/a-today-read\">a-today-read"
                             "</a><br><br>\r\n</body></html>");
    // The prefix is found directly behind the last slash, so the file's name begins with it.
    EXPECT_EQ(opener.m_path.find("~hx"), opener.m_path.rfind('/') + 1);
    EXPECT_EQ(opener.m_path.substr(opener.m_path.size() - 4), ".htm");

    m_pane->ClearSelection(nullptr);
    // The rows are not selected from the top down, yet the subject below is the title of the
    // topmost one with " etc..." added: the order of the list counts, not that of the selection.
    m_pane->SelectItem(Row("a-today-unread"), true);
    m_pane->SelectItem(Row("a-today-read"), true);
    m_pane->SelectItem(Row("a-today-read")->prevSibling, true);
    m_pane->SelectItem(Row("a-today-read")->prevSibling->prevSibling, true);
    m_pane->SelectItem(m_pane->m_roots[0]->children.front(), true);
    opener.m_client = false;
    m_pane->SendByEmail();
    EXPECT_EQ(opener.m_subject, "<b>& etc...");
    EXPECT_NE(opener.m_page.find("<a href=\"http://127.0.0.1/x?a=1&amp;b=&quot;2&quot;\">&lt;b&gt;"
                                 "&amp;</a><br><br>\r\n"),
              std::string::npos);
    EXPECT_NE(opener.m_page.find("bad link<br><br>"), std::string::npos);
    EXPECT_EQ(opener.m_page.find("javascript"), std::string::npos);
    // Without a mail client the page is not kept.
    EXPECT_FALSE(std::ifstream(opener.m_path).good());
}

TEST_F(CommandsTest, TheContextMenuOpensAtTheClickAndIsPictured)
{
    m_pane->ShowChannel(CNewsDataBase::RecycleChannelId, false, CNewsDataBase::TypeRecycle);
    m_pane->ShowChannel(m_alpha, false, 0);
    ItemPtr row = Row("a-today-unread");
    CRect rect;
    ASSERT_TRUE(m_pane->GetItemRect(row, rect));
    // The section counts arrive from a background job; the list is compared
    // with itself after the menu, so it must have settled first.
    WaitForCounts();
    wxWindow* list = m_pane->GetWindow();
    // The hit passed to OnItemRClick carries no position, so the pointer is placed on the row
    // beforehand, and the events are pumped to let the move take effect.
    list->WarpPointer(rect.left + 200, (rect.top + rect.bottom) / 2);
    PumpFor(100);
    // While the menu runs its own loop, the screen is read and the menu
    // cancelled.
    bool saved = false;
    wxTimer timer;
    // OnItemRClick doesn't return until the menu closes, so the timer must be running before that
    // call. Its handler is then run by the menu's own loop.
    timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   GdkWindow* root = gdk_get_default_root_window();
                   // Returns null if the screen can't be read, in which case saved stays false and
                   // the test fails. A picture that is returned belongs to the caller and has to
                   // be released.
                   GdkPixbuf* shot = gdk_pixbuf_get_from_window(
                       root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
                   if (shot)
                   {
                       saved = gdk_pixbuf_save(shot, "headline_context_menu.png", "png", nullptr,
                                               nullptr);
                       g_object_unref(shot);
                   }
                   // An open GTK menu holds the grab, which is how it is found without a pointer
                   // to it. Cancelling it closes the menu with no entry chosen, so the list must
                   // look the same afterwards.
                   GtkWidget* grab = gtk_grab_get_current();
                   if (grab && GTK_IS_MENU_SHELL(grab)) gtk_menu_shell_cancel(GTK_MENU_SHELL(grab));
               });
    timer.StartOnce(600);
    const std::string before = Dump();
    ListTree::HitInfo info;
    info.item = row;
    m_pane->OnItemRClick(row, info);
    EXPECT_TRUE(saved);
    EXPECT_EQ(Dump(), before);
}
