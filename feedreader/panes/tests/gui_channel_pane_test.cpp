// The channel tree on a real window system (run under xvfb-run) over a real
// feed database in a temporary folder: loading and labels, counts, marking
// on leaving, reloads after the delete job, the dialogs driven inside their
// own modal loops, the group menu's update against a loopback server, the
// check-box tree, and a picture of the pane to look at.
#include "feedreader/panes/tests/gui_channel_pane_fixture.h"
#include "feedreader/views/tests/icon_file_bytes.h"

#include <string>
#include <wx/stattext.h>

namespace
{
using namespace channeltest;

// The plain database has two top rows, with the first one selected. Dump() compares the whole
// tree, so an extra row, a missing count or a changed selection fails as well.
TEST_F(ChannelPaneTest, AnEmptyDatabaseShowsZeroCountsAndPickersShowPlainGroups)
{
    MakePane();
    EXPECT_EQ(Dump(), "News Feeds (0/0) *\nDeleted News (0/0)\n");
    EXPECT_NE(std::find(m_parent.log.begin(), m_parent.log.end(), "2031"), m_parent.log.end());

    long group = AddGroup(1, "Radio");
    AddChannel(group, "Jazz");
    // The reload shows that a pane already loaded takes in the new rows. The pane is then dropped
    // so that the next one starts in picker mode from its first load.
    m_pane->Reload(0);
    m_pane.reset();

    // Picker mode: stored titles, no counts, no Deleted News, no menu;
    // groups-only leaves the channel out.
    MakePane(true, false);
    EXPECT_EQ(Dump(), "News Feeds\n  Radio\n    Jazz\n");
    // An item is selected first, so the null menu comes from the picker mode and not from a
    // missing selection.
    Select(group);
    EXPECT_EQ(m_pane->BuildContextMenu(), nullptr);
    m_pane.reset();
    MakePane(true, true);
    EXPECT_EQ(Dump(), "News Feeds\n  Radio\n");
}

// The first title ends in parentheses of its own, so a relabel must replace the count part alone:
// "Radio (FM) (3/10)" has to come out the same again, neither cut to "Radio (3/10)" nor given a
// second count.
TEST_F(ChannelPaneTest, TitlesKeepTheirParenthesesAndAnyBytesAfterARelabel)
{
    long radio = AddChannel(1, "Radio (FM)");
    // The third argument marks an item as read. Items 0 to 2 are unread and 3 to 9 are read, which
    // gives the 3/10 in the label.
    for (int i = 0; i < 10; i++)
        AddItem(radio, ("n" + std::to_string(i)).c_str(), i >= 3);
    ASSERT_TRUE(m_db->RecountChannel(radio));
    std::string longTitle(3000, 'x');
    // The tail holds two bytes that are not valid UTF-8 and a control character, behind a text far
    // longer than a usual title, so both the conversion and the length of the label are tried.
    longTitle += "\xff\xfe(\x01)";
    long odd = AddChannel(1, longTitle.c_str());
    MakePane();
    EXPECT_EQ(Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(radio))), "Radio (FM) (3/10)");

    m_pane->RefreshChannelCounts(radio);
    m_pane->RefreshChannelCounts(odd);
    EXPECT_EQ(Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(radio))), "Radio (FM) (3/10)");
    // The group's label adds up its channels: 3/10 from the radio channel and 0/0 from the odd
    // one. The compared part is 17 characters long.
    EXPECT_EQ(Dump().substr(0, 17), "News Feeds (3/10)");
    std::string shown = Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(odd)));
    EXPECT_EQ(shown.substr(0, 3000), std::string(3000, 'x'));
    // The control character is shown as a space, so the last nine characters are "( )", a space
    // and "(0/0)". The stored title in the node keeps its bytes unchanged, as the next check
    // shows.
    EXPECT_EQ(shown.substr(shown.size() - 9), "( ) (0/0)");
    EXPECT_EQ(m_pane->GetNode(m_pane->FindItem(odd))->m_strTitle.GetString(), longTitle);
}

// A holds one unread item and B one read item. Leaving A must give two messages in a fixed order,
// first for the channel just marked and then for the new selection.
TEST_F(ChannelPaneTest, LeavingAChannelWithUnreadItemsMarksItReadBeforeTheNextSelection)
{
    m_options->m_bAutoMarkChannel = true;
    long a = AddChannel(1, "A");
    long b = AddChannel(1, "B");
    AddItem(a, "a1");
    AddItem(b, "b1", true);
    ASSERT_TRUE(m_db->RecountChannel(a));
    ASSERT_TRUE(m_db->RecountChannel(b));
    MakePane();
    Select(a);
    // Selecting A logged a message of its own. The log is emptied so that it holds just what
    // leaving A causes.
    m_parent.log.clear();
    Select(b);
    EXPECT_EQ(m_parent.log,
              (std::vector<std::string>{"2024 " + std::to_string(a), "2024 " + std::to_string(b)}));
    // No messages are pumped between the selection and this query, so the marking is stored by the
    // time SelectItem() returns.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM tblItemsV11 WHERE IsRead=0"), 0);

    m_parent.log.clear();
    Select(a); // B has nothing unread: nothing extra
    EXPECT_EQ(m_parent.log, (std::vector<std::string>{"2024 " + std::to_string(a)}));
}

// A repair or a watch run reloads the tree without naming an item: the
// selection stays, or goes to the first item when its own is gone, so the
// commands on the selection still have one.
TEST_F(ChannelPaneTest, AReloadWithoutAnItemToSelectKeepsTheSelectionOrSelectsTheFirstItem)
{
    long group = AddGroup(1, "Radio");
    long jazz = AddChannel(group, "Jazz");
    MakePane();
    m_pane->GetTree()->Expand(m_pane->FindItem(group));
    Select(jazz);
    m_pane->Reload(0);
    EXPECT_EQ(Dump(),
              "News Feeds (0/0) +\n  Radio (0/0) +\n    Jazz (0/0) *\nDeleted News (0/0)\n");

    // The row is deleted behind the pane's back, so the tree still holds Jazz, selected, until the
    // reload finds it gone.
    ASSERT_TRUE(
        m_db->Exec(("DELETE FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(jazz)).c_str()));
    m_pane->Reload(0);
    // Radio has lost its last child and no longer shows as expanded. The selection lands on the
    // first item, whose id is 1.
    EXPECT_EQ(Dump(), "News Feeds (0/0) + *\n  Radio (0/0)\nDeleted News (0/0)\n");
    long id = 0;
    bool isGroup = false;
    int typeEx = 0;
    ASSERT_TRUE(m_pane->GetSelectedInfo(id, isGroup, typeEx));
    EXPECT_EQ(id, 1);
}

// Two deletes run through the job queue, first a channel and then a whole group. After each one
// the tree must have reloaded, kept the other groups open and selected the parent of what was
// deleted.
TEST_F(ChannelPaneTest, DeleteJobsReloadKeepingExpandedGroupsAndSelectTheParent)
{
    long g1 = AddGroup(1, "G1"), g2 = AddGroup(1, "G2"), g3 = AddGroup(1, "G3");
    long c1 = AddChannel(g1, "c1");
    AddChannel(g1, "c1b");
    AddChannel(g2, "c2");
    AddChannel(g3, "c3");
    MakePane();
    for (long g : {g1, g2, g3})
        m_pane->GetTree()->Expand(m_pane->FindItem(g));

    // A reload between queueing and running does not lose the parent: the
    // delete waits behind a job that holds the queue until the reload is done.
    CWaitEvent release;
    // The blocker lives in this function, so the test must not return before its Run() has ended.
    // The wait for G1's selection covers that, as the delete runs behind it in the same queue.
    CBlockingJob blocker(release);
    CThreadManagerEx::MakeInstance()->AddTask("CTD", &blocker, new CThreadObjectData);
    Select(c1);
    m_pane->OnCommand(32797);
    m_pane->Reload(0);
    // The channel is still there after the reload, which shows that the delete has not run yet.
    // Only then is the queue released.
    EXPECT_TRUE(m_pane->FindItem(c1).IsOk());
    release.Set();
    ASSERT_TRUE(PumpUntil([&] { return m_pane->GetTree()->IsSelected(m_pane->FindItem(g1)); }));
    // The compared part is 32 characters: the caption "Delete Channel", the separator that the
    // fixture's message box adds, and the first 16 characters of the text.
    EXPECT_EQ(m_boxes.at(0).substr(0, 32), "Delete Channel: Deleting a chann");
    EXPECT_EQ(Dump(), "News Feeds (0/0) +\n"
                      "  G1 (0/0) + *\n"
                      "    c1b (0/0)\n"
                      "  G2 (0/0) +\n"
                      "    c2 (0/0)\n"
                      "  G3 (0/0) +\n"
                      "    c3 (0/0)\n"
                      "Deleted News (0/0)\n");

    Select(g2);
    m_boxAnswer = IDNO;
    m_pane->OnCommand(32795);
    // Nothing announces a delete that was not queued, so messages are pumped for a while. A job
    // started in spite of the No would have time to remove the group.
    PumpFor(200);
    EXPECT_TRUE(m_pane->FindItem(g2).IsOk());
    m_boxAnswer = IDYES;
    m_pane->OnCommand(32795);
    // The parent of G2 is the top group with id 1, so the selection moves there. G2 takes its
    // channel c2 along, while G1 and G3 stay open.
    ASSERT_TRUE(PumpUntil([&] { return m_pane->GetTree()->IsSelected(m_pane->FindItem(1)); }));
    EXPECT_EQ(Dump(), "News Feeds (0/0) + *\n"
                      "  G1 (0/0) +\n"
                      "    c1b (0/0)\n"
                      "  G3 (0/0) +\n"
                      "    c3 (0/0)\n"
                      "Deleted News (0/0)\n");
}

TEST_F(ChannelPaneTest, PurgeDialogDefaultsAndDaysThatAreNoNumberBeep)
{
    struct Case
    {
        const char* days;
        int button;
        int result;
        bool automatic;
        long nDays;
        int beeps;
    };
    // Blanks around the number and a minus sign are accepted: " -7 " gives -7. "12abc" is refused
    // as a whole, so the days stay at the default 30 and do not become 12. Its row still expects
    // automatic to be true, because the button's choice is taken before the days are checked.
    const Case cases[] = {
        {nullptr, IDC_QUICK_PURGE, IDOK, false, 30, 0},
        {nullptr, IDC_AUTO_PURGE, IDOK, true, 30, 0},
        {" -7 ", IDC_QUICK_PURGE, IDOK, false, -7, 0},
        {"abc", IDC_QUICK_PURGE, IDCANCEL, false, 30, 1},
        {"12abc", IDC_AUTO_PURGE, IDCANCEL, true, 30, 1},
    };
    {
        // The days box has its text before it, on its line.
        CDlgPurge dlg(m_frame);
        // A label counts as standing before the box when its right edge is left of the box and
        // their vertical ranges overlap. Comparing positions and not creation order catches a
        // label that was laid out on another line.
        const wxRect days = dlg.FindWindow(IDC_PURGE_DAYS)->GetRect();
        std::string before;
        for (wxWindow* child : dlg.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child);
                text && text->GetRect().GetRight() < days.GetLeft() &&
                text->GetRect().GetBottom() > days.GetTop() &&
                text->GetRect().GetTop() < days.GetBottom())
                before = text->GetLabel().utf8_string();
        EXPECT_EQ(before, "Delete news items older than");
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.days ? c.days : "(as opened)");
        // The beeps add up over the whole fixture, so each case starts again from zero.
        m_beeps = 0;
        bool stayedOpen = false;
        m_script = [&](wxDialog& dlg)
        {
            if (c.days)
                static_cast<wxTextCtrl*>(dlg.FindWindow(IDC_PURGE_DAYS))->ChangeValue(c.days);
            Click(dlg, c.button);
            stayedOpen = dlg.IsModal();
            // A refused dialog is still in its modal loop and has to be cancelled here, or
            // RunPaneDialog() would not return. This is why a refusal appears as IDCANCEL in the
            // table.
            if (stayedOpen) Click(dlg, IDCANCEL);
        };
        // A new dialog for each case brings back the default of 30 days, so a value typed in one
        // case cannot reach the next.
        CDlgPurge dlg(m_frame);
        EXPECT_EQ(RunPaneDialog(dlg), c.result);
        EXPECT_EQ(stayedOpen, c.result == IDCANCEL);
        EXPECT_EQ(dlg.m_bAutomatic, c.automatic);
        EXPECT_EQ(dlg.m_nPermanently, 1);
        EXPECT_EQ(dlg.m_nDays, c.nDays);
        EXPECT_EQ(m_beeps, c.beeps);
    }
}

// The tree is G1 with Sub below it, and G2 with c. Moving G1 into Sub would make a group its own
// ancestor and cut both off from the top group, so the dialog must refuse it and stay open.
TEST_F(ChannelPaneTest, MovingAGroupIntoItsOwnSubGroupIsRefusedAndAChannelMoves)
{
    long g1 = AddGroup(1, "G1"), g2 = AddGroup(1, "G2");
    long sub = AddGroup(g1, "Sub");
    long c = AddChannel(g2, "c");
    MakePane();
    Select(g1);
    const std::string before = Dump();

    // One entry is added for each run of the script. Comparing with a single true shows both that
    // the dialog opened once and that OK left it open.
    std::vector<bool> open;
    m_script = [&](wxDialog& dlg)
    {
        auto& group = static_cast<CDlgGroup&>(dlg);
        EXPECT_TRUE(dlg.FindWindow(IDC_MOVE_TEXT)->IsShown());
        EXPECT_FALSE(dlg.FindWindow(IDC_MERGE_TEXT)->IsShown());
        // The dialog has a channel tree of its own. The target is chosen there, while the pane's
        // selection stays on the entry to be moved.
        group.m_tree.GetTree()->SelectItem(group.m_tree.FindItem(sub));
        Click(dlg, IDOK);
        open.push_back(dlg.IsModal());
        Click(dlg, IDCANCEL);
    };
    m_pane->OnCommand(32794);
    EXPECT_EQ(open, std::vector<bool>{true});
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(ParentOf(g1), 1);
    // The whole tree is compared, selection included, so a refused move must not even reload it
    // into another state.
    EXPECT_EQ(Dump(), before);

    // Merge into its own sub-group: the same refusal.
    m_script = [&](wxDialog& dlg)
    {
        auto& group = static_cast<CDlgGroup&>(dlg);
        EXPECT_TRUE(dlg.FindWindow(IDC_MERGE_TEXT)->IsShown());
        group.m_tree.GetTree()->SelectItem(group.m_tree.FindItem(sub));
        Click(dlg, IDOK);
        // The dialog is cancelled only when it is still open. If the merge were accepted, the
        // script would end normally and the checks after it would fail.
        if (dlg.IsModal()) Click(dlg, IDCANCEL);
    };
    m_pane->OnCommand(32816);
    // The count includes the beep of the refused move, so the second refusal brings it to 2.
    EXPECT_EQ(m_beeps, 2);
    EXPECT_EQ(ParentOf(sub), g1);

    Select(c);
    m_script = [&](wxDialog& dlg)
    {
        auto& group = static_cast<CDlgGroup&>(dlg);
        group.m_tree.GetTree()->SelectItem(group.m_tree.FindItem(sub));
        Click(dlg, IDOK);
    };
    m_pane->OnCommand(32786);
    EXPECT_EQ(ParentOf(c), sub);
    // After a move the selection goes to the group that received the entry, not to the entry
    // itself.
    EXPECT_TRUE(m_pane->GetTree()->IsSelected(m_pane->FindItem(sub)));
    (void)g2;
}

// The texts of a dialog's labels, joined by "|".
std::string Labels(wxDialog& dlg)
{
    std::string out;
    // Only direct children that are static texts are taken, in the order in which they were added.
    // GetLabel() keeps the "&" of the shortcut letter, so the expected texts contain it.
    for (wxWindow* child : dlg.GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            out += (out.empty() ? "" : "|") + Utf8(label->GetLabel());
    return out;
}

// The two commands build on each other. The group is created from a selected channel and lands in
// that channel's group. It is selected afterwards, so the folder created next goes below the new
// group and not below G1.
TEST_F(ChannelPaneTest, NewGroupAndFolderGoBelowTheChosenGroup)
{
    long g1 = AddGroup(1, "G1");
    long c = AddChannel(g1, "c");
    MakePane();
    Select(c);
    m_script = [&](wxDialog& dlg)
    {
        auto& picker = static_cast<CDlgNewGroup&>(dlg);
        EXPECT_EQ(picker.m_tree.GetSelectedGroupId(), g1); // starts on the channel's group
        EXPECT_EQ(Labels(dlg), "Group &name:|&Create in:") << "each field says what it is for";
        static_cast<wxTextCtrl*>(dlg.FindWindow(IDC_TITLE))->ChangeValue("Talk (AM)");
        Click(dlg, IDOK);
    };
    m_pane->OnCommand(32803);
    // The command hands back no id, so the new row is looked up by its title. The parentheses in
    // "Talk (AM)" also show that the title is stored as typed.
    long group = Number("SELECT ChannelID FROM tblChannelsV11 WHERE Title='Talk (AM)'");
    EXPECT_EQ(ParentOf(group), g1);
    EXPECT_TRUE(m_pane->GetTree()->IsSelected(m_pane->FindItem(group)));

    m_script = [&](wxDialog& dlg)
    {
        EXPECT_EQ(Labels(dlg), "Folder &name:|&Create in:");
        static_cast<wxTextCtrl*>(dlg.FindWindow(IDC_TITLE))->ChangeValue("Saved");
        Click(dlg, IDOK);
    };
    m_pane->OnCommand(32838);
    long folder = Number("SELECT ChannelID FROM tblChannelsV11 WHERE Title='Saved'");
    EXPECT_EQ(ParentOf(folder), group);
    // A folder is a row of the same table as channels and groups, told apart here by TypeEx 1.
    EXPECT_EQ(Number("SELECT TypeEx FROM tblChannelsV11 WHERE Title='Saved'"), 1);
}

// The script first tries a group, which must bring up a message box and leave the dialog open, and
// then a channel, which closes it. One box in total shows that the channel was accepted without a
// message.
TEST_F(ChannelPaneTest, FolderPickerRefusesGroupsAndGivesThePathOfAChannel)
{
    long g1 = AddGroup(1, "G1");
    long c = AddChannel(g1, "c");
    MakePane();
    m_script = [&](wxDialog& dlg)
    {
        auto& picker = static_cast<CDlgFolder&>(dlg);
        picker.m_tree.GetTree()->SelectItem(picker.m_tree.FindItem(g1));
        Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsModal());
        picker.m_tree.GetTree()->SelectItem(picker.m_tree.FindItem(c));
        Click(dlg, IDOK);
    };
    CDlgFolder dlg(m_frame);
    EXPECT_EQ(RunPaneDialog(dlg), IDOK);
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(dlg.m_nChosenItem, c);
    // The path joins the titles from the top group down to the channel with backslashes and
    // carries no counts.
    EXPECT_EQ(std::string(dlg.m_strChosenPath.GetString()), "News Feeds\\G1\\c");
}

TEST_F(ChannelPaneTest, MenusGreyResynchronizeAndTheUpdateOfAGoneFeed)
{
    long plain = AddGroup(1, "Plain");
    long service = m_db->AddGroup(1, "Service", CNewsDataBase::TypeService, true);
    long gone = AddChannel(plain, "Gone");
    ASSERT_TRUE(m_db->SetChannelFlagEx(gone, CNewsDataBase::FlagGone, true));
    long live = AddChannel(plain, "Live");
    MakePane();
    struct Case
    {
        long id;
        int item;
        bool enabled;
    };
    // Each pair shows one menu item greyed for one entry and enabled for another, so an item that
    // is greyed everywhere fails too. The last row has no pair: it checks that the item with id
    // -1, which is no database row made here, also gets a menu.
    for (const Case& c : {Case{plain, 32889, false}, Case{service, 32889, true},
                          Case{gone, 32784, false}, Case{live, 32784, true}, Case{-1, 32811, true}})
    {
        SCOPED_TRACE(c.id);
        Select(c.id);
        // The caller owns the menu that BuildContextMenu() returns, so the pointer deletes it at
        // the end of each round.
        std::unique_ptr<wxMenu> menu(m_pane->BuildContextMenu());
        ASSERT_TRUE(menu && menu->FindItem(ChannelMenuId(c.item)));
        EXPECT_EQ(menu->IsEnabled(ChannelMenuId(c.item)), c.enabled);
    }
}

// Three feeds lie in two groups on one server. The requests that the server has seen tell which of
// them were updated, without looking into the jobs themselves.
TEST_F(ChannelPaneTest, TheGroupMenuUpdatesOnlyThatGroupsFeeds)
{
    CLoopbackServer server;
    // The pattern catches the file name, which becomes both the title and the guid. "/a.xml"
    // therefore answers with a feed titled "a" that holds one item.
    server.Server().Get(
        R"(/(\w+)\.xml)",
        [](const httplib::Request& req, httplib::Response& res)
        {
            res.set_content("<rss version=\"2.0\"><channel><title>" + std::string(req.matches[1]) +
                                "</title><item><title>x</title><guid>" +
                                std::string(req.matches[1]) + "</guid></item></channel></rss>",
                            "application/rss+xml");
        });
    server.Start();
    // The event is shared beyond this test, so it is reset before any download starts in case
    // something earlier left it set.
    GetStopDownloadEvent().Reset();
    long g1 = AddGroup(1, "G1"), g2 = AddGroup(1, "G2");
    AddChannel(g1, "a", server.Url("/a.xml").c_str());
    AddChannel(g1, "b", server.Url("/b.xml").c_str());
    AddChannel(g2, "c", server.Url("/c.xml").c_str());
    MakePane();
    Select(g1);
    m_pane->OnCommand(32813);
    // The plug-in window's count message is the sign that the update has got through, so the
    // requests are read after it.
    ASSERT_TRUE(PumpUntil([&] { return m_plugin.counts > 0; }));
    std::vector<std::string> paths;
    // The tree also asked the site for its icon.
    for (const httplib::Request& req : server.Requests())
        if (req.path != "/favicon.ico") paths.push_back(req.path);
    // The feeds may be fetched in either order, so the paths are sorted before they are compared.
    // The absence of "/c.xml" is the point of the test.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/a.xml", "/b.xml"}));
    server.Stop();
}

// Icons belong to a site, not to a feed: a and b have different paths on one server and must share
// one image, fetched once. The channel named other points to a different port, from which no icon
// comes.
TEST_F(ChannelPaneTest, ASitesIconReachesTheTreeWhenItArrivesAndTheNextLoadAtOnce)
{
    CLoopbackServer server;
    server.Server().Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content(SolidIconFile(0xD02020), "image/x-icon"); });
    server.Start();
    GetStopDownloadEvent().Reset();
    long a = AddChannel(1, "a", server.Url("/a.xml").c_str());
    long b = AddChannel(1, "b", server.Url("/news/b.rss?x=1").c_str());
    long other = AddChannel(1, "other", "http://127.0.0.1:9/c.xml");
    MakePane();
    // The lambda reads m_pane when it is called, so it also works for the second pane made below.
    auto image = [this](long id) { return m_pane->GetTree()->GetItemImage(m_pane->FindItem(id)); };
    // Both channels of the site take the one new image after the fixed ones.
    ASSERT_TRUE(PumpUntil([&] { return image(a) == ChannelTreeImageCount; }, 10000));
    EXPECT_EQ(ChannelTreeImageCount, image(b));
    EXPECT_EQ(ImageChannel, image(other));
    // Indexes start at 0, so the first added image has the index ChannelTreeImageCount and the
    // list then holds one more than that. A second copy for channel b would make it two more.
    EXPECT_EQ(ChannelTreeImageCount + 1, m_pane->GetTree()->GetImageList()->GetImageCount());
    // The icon is found under the site's root address, although neither channel has that address.
    EXPECT_EQ(ChannelTreeImageCount,
              m_pane->GetSiteIconList().FindIconIndex(server.Url("/").c_str()));
    wxBitmap icon = m_pane->GetTree()->GetImageList()->GetBitmap(ChannelTreeImageCount);
    // The served icon has the single colour 0xD02020, so a red value of 0xD0 at an inner pixel
    // shows that this picture arrived and not a default one.
    EXPECT_EQ(0xD0, icon.ConvertToImage().GetRed(8, 8));

    // A new pane gets the icon from the cache while it loads.
    m_pane.reset();
    MakePane();
    EXPECT_EQ(ChannelTreeImageCount, image(a));
    EXPECT_EQ(ChannelTreeImageCount, image(b));
    // The count covers both channels and both panes. One request in total means that the second
    // channel and the second pane were served without asking the site again.
    size_t asked = 0;
    for (const httplib::Request& req : server.Requests())
        asked += req.path == "/favicon.ico";
    EXPECT_EQ(1u, asked);
    server.Stop();
}

// The purge uses the dialog's default of 30 days. Of three unread items, "new" is too young and
// "kept" is spared by its last argument, so only "old" with its 40 days goes and the label falls
// from 3/3 to 2/2.
TEST_F(ChannelPaneTest, PurgeJobsRefreshTheCountsAndMarkingArchivedSendsOnlyTheSelection)
{
    long a = AddChannel(1, "A");
    AddItem(a, "new");
    AddItem(a, "old", false, 40);
    AddItem(a, "kept", false, 40, true);
    ASSERT_TRUE(m_db->RecountChannel(a));
    MakePane();
    Select(a);
    EXPECT_EQ(Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(a))), "A (3/3)");
    m_parent.log.clear();
    m_script = [](wxDialog& dlg) { Click(dlg, IDC_QUICK_PURGE); };
    m_pane->OnCommand(32811);
    ASSERT_TRUE(PumpUntil([&] { return !m_parent.log.empty(); }));
    // After the purge the pane sends 2024 without a node, which the log writes as 0. Marking the
    // channel archived further down sends the node itself.
    EXPECT_EQ(m_parent.log, std::vector<std::string>{"2024 0"});
    EXPECT_EQ(Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(a))), "A (2/2)");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM tblItemsV11 WHERE Title='old'"), 0);

    // Archived marks change no counts: 2024 for the item, no count job.
    m_parent.log.clear();
    // The purge may already have raised this counter, so the check compares with the value from
    // just before the command and not with zero.
    int counts = m_plugin.counts;
    m_pane->OnCommand(32863);
    PumpFor(300);
    EXPECT_EQ(m_parent.log, std::vector<std::string>{"2024 " + std::to_string(a)});
    EXPECT_EQ(m_plugin.counts, counts);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM tblItemsV11 WHERE IsArchived=0"), 0);
}

// The entries start in the opposite state wherever a change is expected: Tech is marked gone and
// must be cleared, while Old and feed two start unmarked and must be marked. Feed one is listed
// and must stay unmarked.
TEST_F(ChannelPaneTest, ResynchronizeMarksWhatTheServiceNoLongerListsAndClearsWhatItLists)
{
    long service = m_db->AddGroup(1, "Service", CNewsDataBase::TypeService, true);
    long listed = AddGroup(service, "Tech");
    long dropped = AddGroup(service, "Old");
    long feed1 = AddChannel(listed, "one"), feed2 = AddChannel(listed, "two");
    ASSERT_TRUE(m_db->SetChannelFlagEx(listed, CNewsDataBase::FlagGone, true));
    // The feeds are tied to the service's list by the FeedID in their DataInfo. The list below
    // holds f1 but not f2, so feed two counts as dropped although its group is still listed.
    for (auto [id, feedId] : {std::pair<long, const char*>{feed1, "f1"}, {feed2, "f2"}})
    {
        CInfoMap info;
        info.Set("FeedID", feedId);
        SqlColumnList columns;
        columns.AddText("DataInfo", info.ToXml());
        ASSERT_TRUE(m_db->WriteChannelInfo(id, columns));
    }
    // A wrong stored count shows the recount: the counter counts again only
    // the channels marked dirty.
    ASSERT_TRUE(m_db->ExecFormat(
        "UPDATE tblChannelsV11 SET TotalCount=99,IsCountDirty=0 WHERE ChannelID=%ld", feed2));
    auto list = std::make_shared<COpmlDocument>();
    // The list spells the group "TECH" while the database has "Tech". The group is still expected
    // to count as listed, so the names are matched without regard to case.
    COpmlEntry* tech = list->AddEntry(&list->Root(), "TECH", nullptr, nullptr, nullptr, nullptr);
    list->AddEntry(tech, "one", "http://127.0.0.1/one", "f1", nullptr, nullptr);
    CPaneServices services = MakeServices();
    // This wizard captures local variables by reference, so it may be installed only while they
    // live. The scoped object below is declared after them and therefore ends first.
    services.newChannelWizard = [&](const NewChannelRequest& request)
    {
        EXPECT_EQ(request.nPage, 6);
        EXPECT_EQ(request.nServiceId, service);
        NewChannelResult result;
        result.bOk = true;
        result.nWay = 3;
        result.pServiceList = list;
        return result;
    };
    CScopedPaneServices scoped(services);
    MakePane();
    Select(service);
    m_pane->OnCommand(32889);
    // FlagEx can hold several flags, so the lambda masks out the bit with value 2. Its result is 0
    // or 2, not 0 or 1.
    auto gone = [&](long id) {
        return Number("SELECT FlagEx FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(id)) &
               2;
    };
    EXPECT_EQ(gone(listed), 0);
    EXPECT_EQ(gone(dropped), 2);
    EXPECT_EQ(gone(feed1), 0);
    EXPECT_EQ(gone(feed2), 2);
    // The counter runs on its own thread and clears the mark once it has
    // counted, so the mark is seen through the count it brought.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            // Feed two has no items, so a real recount turns the planted 99 into 0. Both
            // conditions are awaited together because either one alone could be seen before the
            // job is finished.
            return Number("SELECT TotalCount FROM tblChannelsV11 WHERE ChannelID=" +
                          std::to_string(feed2)) == 0 &&
                   Dirty(feed2) == 0;
        }));
}

TEST_F(ChannelPaneTest, AddressTextsOpenTheAddressPageAndOtherTextsTheSearch)
{
    MakePane();
    m_pane->NewChannelFromText("HTTPS://example.org/feed");
    m_pane->NewChannelFromText("jazz radio");
    m_pane->ImportOpml();
    EXPECT_EQ(m_wizard,
              (std::vector<std::string>{"1 HTTPS://example.org/feed", "5 jazz radio", "2 "}));
    EXPECT_TRUE(m_pane->ExportOpml());
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/out.opml"));
}

// What New Channel does with the wizard's answer: a stored feed is named in
// the "subscribed" message (with the title as stored, so an address already
// subscribed names that channel) and selected; outlines are only selected; a
// store that gave no channel, a wizard that held no feed, or Cancel, show and
// select nothing.
TEST_F(ChannelPaneTest, AFinishedWizardNamesTheStoredChannelAndSelectsIt)
{
    // The channel exists before the wizard answers, so the cases need no real subscription. They
    // differ only in what the wizard reports.
    const long stored = AddChannel(1, "Tides as first stored");
    const std::string message =
        "Subscribe News: The following news channel has been successfully subscribed:\n\n"
        "Tides as first stored";
    struct Case
    {
        bool bOk;
        int nWay;
        bool bHeldFeed;
        long nNewId;
        long nAnswer;
        bool bMessage;
        bool bSelected;
    };
    // Ways 1 and 4 with a held feed and an id give both message and selection, and way 2 selects
    // without a message. When the wizard finished but nNewId is 0, NewChannel() answers 1. It
    // answers 0 after Cancel, and for way 1 without a held feed even though an id came with it.
    const Case cases[] = {
        {true, 1, true, stored, stored, true, true},   {true, 4, true, stored, stored, true, true},
        {true, 1, true, 0, 1, false, false},           {true, 1, false, stored, 0, false, false},
        {true, 2, false, stored, stored, false, true}, {true, 5, false, 0, 1, false, false},
        {false, 1, true, stored, 0, false, false},
    };
    MakePane();
    for (const Case& c : cases)
    {
        SCOPED_TRACE("way " + std::to_string(c.nWay) + " id " + std::to_string(c.nNewId) +
                     (c.bOk ? "" : " cancelled"));
        CPaneServices services = MakeServices();
        services.newChannelWizard = [&](const NewChannelRequest&)
        {
            NewChannelResult result;
            result.bOk = c.bOk;
            result.nWay = c.nWay;
            result.bHeldFeed = c.bHeldFeed;
            result.nNewId = c.nNewId;
            result.strFeedTitle = "Tides as first stored";
            return result;
        };
        CScopedPaneServices scoped(services);
        // The selection returns to the top group before each case. Otherwise the channel selected
        // by an earlier case would pass for one selected by this case.
        Select(1);
        m_boxes.clear();
        EXPECT_EQ(m_pane->NewChannel(0, nullptr), c.nAnswer);
        EXPECT_EQ(m_boxes,
                  c.bMessage ? std::vector<std::string>{message} : std::vector<std::string>{});
        EXPECT_EQ(m_pane->GetTree()->IsSelected(m_pane->FindItem(stored)), c.bSelected);
    }
}

// The plug-in reaches the pane through a table of functions. The test follows one round through
// it: load, reload with an item to select, save the state, and disconnect.
TEST_F(ChannelPaneTest, ThePlugInsTreeEntriesReachThePane)
{
    long g1 = AddGroup(1, "G1");
    // An empty table is put in place for this test, so the entries called below are those that
    // InstallChannelPaneParts() fills in.
    CScopedTidewellParts scoped{CTidewellParts{}};
    // MakePane() is not used because it loads the tree itself. Here the load has to come from the
    // plug-in's entry.
    m_pane = std::make_unique<CChannelPane>();
    ASSERT_TRUE(m_pane->Create(m_frame, m_parent));
    m_pane->InitTree();
    InstallChannelPaneParts(m_pane.get());
    TidewellParts().loadTreeOnce();
    EXPECT_TRUE(m_pane->IsLoaded());
    // The channel is added after the load, so it can show up in the tree only through the reload
    // entry.
    AddChannel(g1, "late");
    TidewellParts().reloadTree((int)g1);
    EXPECT_EQ(Dump(), "News Feeds (0/0) +\n  G1 (0/0) *\n    late (0/0)\nDeleted News (0/0)\n");
    m_pane->GetTree()->Expand(m_pane->FindItem(g1));
    TidewellParts().saveTreeState();
    // Saving writes to two places: the selected entry becomes the startup channel in the database,
    // and the ids of the open groups go into the options as a list separated by commas.
    EXPECT_EQ(m_db->GetStartupChannel(), g1);
    EXPECT_EQ(std::string(m_options->m_strExpandedGroups.GetString()), "1," + std::to_string(g1));
    InstallChannelPaneParts(nullptr);
    // Installing a null pane empties the entries, so a caller can test an entry before calling it.
    EXPECT_FALSE(TidewellParts().loadTreeOnce);
}

// Regression: every row of the tree showed its label as a tip, drawn over the
// rows below the pointer. Only a label the tree cuts off shows itself whole.
TEST_F(ChannelPaneTest, OnlyALabelTheTreeCutsOffShowsItselfAsATip)
{
    const long quay = AddChannel(1, "Quay");
    const long account = AddChannel(1, "The harbour master's account of every boat that came "
                                       "in with the evening tide");
    // The top group is opened through the options before the load, so both channels are visible
    // rows. The long title is much wider than the 320 pixel window, and "Quay" fits easily.
    m_options->m_strExpandedGroups = "1";
    MakePane();
    wxTreeCtrl* tree = m_pane->GetTree();
    for (auto [id, shown] : {std::pair{quay, false}, {account, true}})
    {
        // The event is sent by hand, so the test needs no mouse and no waiting. A vetoed event
        // means that no tip is shown, and an allowed one must carry the full label.
        wxTreeEvent event(wxEVT_TREE_ITEM_GETTOOLTIP, tree, m_pane->FindItem(id));
        tree->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(event.IsAllowed(), shown) << id;
        if (shown)
        {
            EXPECT_EQ(event.GetLabel(), tree->GetItemText(m_pane->FindItem(id)));
        }
    }
}

// One tree holds the different kinds of entries at once, so the saved picture shows them side by
// side. The automatic checks cover only the two text colours that can be found by exact pixel
// values.
TEST_F(ChannelPaneTest, ThePaneDrawsGroupsFoldersUnreadChannelsAndGoneFeeds)
{
    long news = AddGroup(1, "News");
    long world = AddGroup(news, "World");
    long service = m_db->AddGroup(1, "Online Service", CNewsDataBase::TypeService, true);
    long daily = AddChannel(news, "Daily Paper");
    long weekly = AddChannel(news, "Weekly (Digest)");
    long gone = AddChannel(world, "Closed Feed");
    long radio = AddChannel(world, "Radio (FM)");
    long saved = m_db->AddFolder(news, "Saved Items");
    long failing = AddChannel(world, "Failing Feed");
    AddChannel(service, "Service Feed");
    ASSERT_TRUE(m_db->SetChannelFlagEx(gone, CNewsDataBase::FlagGone, true));
    ASSERT_TRUE(m_db->SetChannelFlagEx(failing, CNewsDataBase::FlagFailed, true));
    // The third argument marks an item as read. Daily Paper gets two unread of four, the weekly
    // channel none of three, and the gone feed two unread of two, so grey is tested on a feed that
    // would otherwise be drawn as unread.
    for (int i = 0; i < 4; i++)
        AddItem(daily, ("d" + std::to_string(i)).c_str(), i > 1);
    for (int i = 0; i < 3; i++)
        AddItem(weekly, ("w" + std::to_string(i)).c_str(), true);
    for (int i = 0; i < 2; i++)
        AddItem(gone, ("g" + std::to_string(i)).c_str());
    AddItem(radio, "r0");
    AddItem(saved, "s0", true);
    for (long id : {daily, weekly, gone, radio, saved})
        ASSERT_TRUE(m_db->RecountChannel(id));
    // The list is read while the pane loads, so it has to be set before MakePane(). An entry in a
    // closed group would have no rectangle on the screen to look at.
    m_options->m_strExpandedGroups.Format("1,%ld,%ld,%ld", news, world, service);
    MakePane();
    // The selection goes to a channel that is neither gone nor failing, because selected rows are
    // drawn in other colours.
    Select(weekly);
    m_pane->GetTree()->SetFocus();

    // The gone feed's text is grey, the unread channel's is drawn in the
    // window text colour with the bold font (wider than the regular one).
    // The screen is read again until the window system has painted it: a
    // busy machine can take seconds.
    // The channel whose last update failed is drawn red.
    wxRect rc, rcFailing;
    // The last argument asks for the rectangle of the label alone, so the pixels of the icon
    // cannot be taken for text.
    ASSERT_TRUE(m_pane->GetTree()->GetBoundingRect(m_pane->FindItem(gone), rc, true));
    ASSERT_TRUE(m_pane->GetTree()->GetBoundingRect(m_pane->FindItem(failing), rcFailing, true));
    auto hasInk = [](const wxImage& shot, const wxRect& in, COLORREF ink)
    {
        // A single pixel of the exact colour is enough. Smoothed edges of letters have mixed
        // colours and do not match, but the inner parts of the strokes do.
        for (int y = in.y; y < in.GetBottom(); ++y)
            for (int x = in.x; x < in.GetRight(); ++x)
                if (shot.GetRed(x, y) == GetRValue(ink) && shot.GetGreen(x, y) == GetGValue(ink) &&
                    shot.GetBlue(x, y) == GetBValue(ink))
                    return true;
        return false;
    };
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), red = RGB(192, 0, 0);
    wxImage shot;
    bool greyInk = false, redInk = false;
    for (int attempt = 0; attempt < 100 && !(greyInk && redInk); ++attempt)
    {
        shot = CaptureWindow(m_pane->GetTree());
        ASSERT_TRUE(shot.IsOk());
        greyInk = hasInk(shot, rc, grey);
        redInk = hasInk(shot, rcFailing, red);
    }
    wxInitAllImageHandlers();
    // The picture is saved before the colour checks, so it is there to look at when they fail.
    shot.SaveFile("channel_pane.png", wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(greyInk);
    EXPECT_TRUE(redInk);
    // This looks at the last picture taken. Once grey has been found in it, the row was painted,
    // so missing red means more than an empty window.
    EXPECT_FALSE(hasInk(shot, rc, red)) << "a gone feed stays grey";
}

TEST_F(ChannelPaneTest, TheTabKeyReachesTheTreeAndTellsTheParent)
{
    MakePane();
    m_frame->Raise();
    m_pane->GetTree()->SetFocus();
    // The simulated key goes to whichever window has the focus, so the test waits until the tree
    // really has it.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == m_pane->GetTree(); }, 3000));
    // The log is emptied after the focus has arrived, so a 2037 found below comes from the key
    // press.
    m_parent.log.clear();
    // A real key press: without asking for every key the window system
    // moves the focus on Tab and the tree never sees it.
    wxUIActionSimulator keys;
    keys.Char(WXK_TAB);
    EXPECT_TRUE(PumpUntil(
        [&] {
            return std::find(m_parent.log.begin(), m_parent.log.end(), "2037") !=
                   m_parent.log.end();
        },
        3000));
}

// ---- drag and drop ----------------------------------------------------------------------------

class ChannelDropTest : public ChannelPaneTest
{
protected:
    // The tree is G1 with c1, and G2 with the sub-group G2a and the channel c2. The pane is not
    // made here because some tests change options or add rows before the load.
    void SetUp() override
    {
        ChannelPaneTest::SetUp();
        m_g1 = AddGroup(1, "G1");
        m_c1 = AddChannel(m_g1, "c1");
        m_g2 = AddGroup(1, "G2");
        m_g2a = AddGroup(m_g2, "G2a");
        m_c2 = AddChannel(m_g2, "c2");
        // Center() needs a rectangle for each entry, so the top group, G1 and G2 are opened by the
        // load. G2a is empty and needs no opening.
        m_options->m_strExpandedGroups.Format("1,%ld,%ld", m_g1, m_g2);
    }
    wxPoint Center(long id)
    {
        wxRect rc;
        EXPECT_TRUE(m_pane->GetTree()->GetBoundingRect(m_pane->FindItem(id), rc, true)) << id;
        return wxPoint(rc.x + rc.width / 2, rc.y + rc.height / 2);
    }
    // Drags the entry inside the tree: script runs while the drag is on.
    void DragFromTree(long id, const std::function<void()>& script)
    {
        // This stands in for the real drag loop of the window system. The script runs inside
        // BeginDrag(), while the pane still knows which entry is being dragged, as DragOver() and
        // Drop() need for their decisions.
        m_pane->m_runDrag = [&](const CString& text)
        {
            // The dragged text is kept before the script runs, so a script can pass it on to
            // Drop() as a real target would.
            m_dragged = text.GetString();
            script();
            return true;
        };
        m_pane->BeginDrag(m_pane->FindItem(id));
        // The function holds references to this call's arguments, so it is removed before they
        // end.
        m_pane->m_runDrag = nullptr;
    }
    long m_g1 = 0, m_c1 = 0, m_g2 = 0, m_g2a = 0, m_c2 = 0;
    std::string m_dragged;
};

TEST_F(ChannelDropTest, EntriesMoveIntoOtherGroupsAndCtrlMergesGroupsOnly)
{
    MakePane();
    // The effects are what the pointer shows while dragging, not what the drop does. A channel
    // over another group with Ctrl shows a copy, yet the drop further down moves it, because only
    // groups can be merged.
    struct
    {
        long dragged;
        long over;
        bool ctrl;
        wxDragResult effect;
    } cases[] = {
        {m_c1, m_g1, false, wxDragNone},  // the group that holds it
        {m_c1, m_g2, false, wxDragMove},  // another group
        {m_c1, m_g2, true, wxDragCopy},   // with Ctrl
        {m_c1, m_c2, false, wxDragNone},  // a channel
        {m_g2, m_g2a, false, wxDragNone}, // its own sub-group
        {m_g2, m_g1, true, wxDragCopy},   // an unrelated group
        {m_g2, m_g2, false, wxDragNone},  // itself
    };
    for (const auto& c : cases)
        DragFromTree(c.dragged,
                     [&]
                     {
                         EXPECT_EQ(m_pane->DragOver(c.ctrl, Center(c.over), wxDragMove), c.effect)
                             << c.dragged << " over " << c.over;
                     });
    // The text of the last case is left over, so it names G2 and has IsGroup 1. The line ends are
    // part of the format being compared.
    EXPECT_EQ(m_dragged, "<data source=\"channel\"><channel>\r\n<ChannelID>" +
                             std::to_string(m_g2) +
                             "</ChannelID>\r\n<IsGroup>1</IsGroup>\r\n</channel>\r\n</data>");
    EXPECT_FALSE(m_pane->GetDragItem().IsOk());

    // Refused drops change nothing, and say so with a beep (a channel on a
    // channel or folder, which holds no entries, among them).
    const int beeps = m_beeps;
    DragFromTree(m_c1, [&] { m_pane->Drop(m_dragged.c_str(), false, Center(m_g1)); });
    DragFromTree(m_g2, [&] { m_pane->Drop(m_dragged.c_str(), false, Center(m_g2a)); });
    DragFromTree(m_c1, [&] { m_pane->Drop(m_dragged.c_str(), false, Center(m_c2)); });
    EXPECT_EQ(ParentOf(m_c1), m_g1);
    EXPECT_EQ(ParentOf(m_g2), 1);
    EXPECT_EQ(m_beeps, beeps + 3);
    // A channel dropped with Ctrl moves; a group dropped with Ctrl merges.
    DragFromTree(m_c1, [&] { m_pane->Drop(m_dragged.c_str(), true, Center(m_g2)); });
    EXPECT_EQ(ParentOf(m_c1), m_g2);
    long c3 = AddChannel(m_g1, "c3");
    // The channel was added to the database alone, so the pane is reloaded before G1 is dragged.
    m_pane->Reload(m_g1);
    DragFromTree(m_g1, [&] { m_pane->Drop(m_dragged.c_str(), true, Center(m_g2a)); });
    // The merge moves the contents of G1 into G2a and then removes G1 itself, so its row is gone
    // while c3 has a new parent.
    EXPECT_EQ(Number("SELECT count(*) FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(m_g1)),
              0);
    EXPECT_EQ(ParentOf(c3), m_g2a);
}

TEST_F(ChannelDropTest, HeadlinesDropOnAnotherChannelOrFolderAndOtherTextGoesToThePlugIn)
{
    long folder = m_db->AddFolder(m_g1, "Saved");
    MakePane();
    // The headlines on show belong to the selected channel, so dropping them on c1 would put them
    // back where they are. That target is refused like a group.
    Select(m_c1);
    m_parent.log.clear();
    struct
    {
        long over;
        wxDragResult effect;
    } cases[] = {{m_c1, wxDragNone}, {m_g1, wxDragNone}, {m_c2, wxDragMove}, {folder, wxDragMove}};
    for (const auto& c : cases)
        EXPECT_EQ(m_pane->DragOver(false, Center(c.over), wxDragMove), c.effect) << c.over;
    // The list has two headlines, the second one empty. Both are counted, which gives the 2 at the
    // end of the expected log line.
    const char* headlines = "<data source=\"HEADLINE\"><headline><ChannelID>5</ChannelID>"
                            "<ItemID>6</ItemID></headline><headline/></data>";
    // A channel list from elsewhere dropped on a channel moves nothing into it.
    std::string channels = "<data source=\"channel\"><channel><ChannelID>" + std::to_string(m_c1) +
                           "</ChannelID><IsGroup>0</IsGroup></channel></data>";
    // Four texts dropped on three targets make twelve drops. One alone reaches the parent, the
    // headlines on c2. The two lists with an unsuitable source or target change nothing, and "not
    // xml" reaches the plug-in window three times.
    for (const char* text :
         {headlines, "not xml", "<data source=\"elsewhere\"><headline/></data>", channels.c_str()})
    {
        m_pane->Drop(text, false, Center(m_c2));
        m_pane->Drop(text, false, Center(m_c1));
        m_pane->Drop(text, false, Center(m_g1));
    }
    EXPECT_EQ(m_parent.log, std::vector<std::string>{"3036 " + std::to_string(m_c2) + " 2"});
    EXPECT_EQ(ParentOf(m_c1), m_g1);
    // A text that is none of the panes' lists (a link from a page) is handed
    // to the plug-in window, wherever it lands.
    EXPECT_EQ(m_plugin.dropped, std::vector<std::string>(3, "not xml"));
}

TEST_F(ChannelDropTest, AClosedGroupOpensAfterTheHoverPauseUnlessTheDragMovesOn)
{
    m_options->m_bAutoExpandGroup = true;
    m_options->m_nAutoExpandTimer = 1;
    MakePane();
    CChannelTreeCtrl* tree = m_pane->GetTree();
    wxTreeItemId g2 = m_pane->FindItem(m_g2);
    // SetUp() has the group opened by the load, so it is closed before the hover begins.
    tree->Collapse(g2);
    m_pane->DragOver(false, Center(m_g2), wxDragMove);
    PumpFor(500);
    // With the timer set to 1 the group must still be closed after the first 500 and open within
    // the following 3000. This catches both an opening without a pause and one that never comes.
    EXPECT_FALSE(tree->IsExpanded(g2));
    EXPECT_TRUE(PumpUntil([&] { return tree->IsExpanded(g2); }, 3000));

    tree->Collapse(g2);
    PumpFor(200);
    m_pane->DragOver(false, Center(m_g2), wxDragMove);
    PumpFor(400);
    // The drag moves to another entry before the pause is over, which must call off the opening.
    // The wait after it is longer than the whole pause, so a timer left running would show.
    m_pane->DragOver(false, Center(m_c1), wxDragMove);
    PumpFor(1500);
    EXPECT_FALSE(tree->IsExpanded(g2));
}

TEST(ChannelItemColours, FollowTheFlagsTheSelectionAndTheFocus)
{
    // The value 0xFF000000 is CLR_DEFAULT, which stands for no colour chosen by the user. The red
    // and blue differ from the fixed red of a failed channel, so the rows can tell the two apart.
    const COLORREF def = 0xFF000000, red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    struct Case
    {
        int flags, unread;
        bool selected, focused, drop;
        COLORREF read, unreadColour;
        int text, back; // system colour indexes, or -1 for the custom colour
        COLORREF custom;
    };
    // The order of precedence can be read from the rows. Flag 2 makes the text grey even when
    // selected, and wins over flag 4 when both are set, as in the row with 6. Selection comes
    // before the red of flag 4. A custom colour is used for the text of an unselected row, but for
    // the background of a row selected with the focus, so unread blue turns from text into
    // background.
    const Case cases[] = {
        {0, 0, false, false, false, def, def, COLOR_WINDOWTEXT, COLOR_WINDOW, 0},
        {0, 0, true, true, false, def, def, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT, 0},
        {0, 0, true, false, false, def, def, COLOR_BTNTEXT, COLOR_BTNFACE, 0},
        {2, 5, true, true, false, def, def, COLOR_GRAYTEXT, COLOR_HIGHLIGHT, 0},
        {2, 5, true, false, false, red, blue, COLOR_GRAYTEXT, COLOR_BTNFACE, 0},
        {2, 0, false, false, false, def, def, COLOR_GRAYTEXT, COLOR_WINDOW, 0},
        {0, 3, false, false, false, red, blue, -1, COLOR_WINDOW, blue},
        {0, 0, false, false, false, red, blue, -1, COLOR_WINDOW, red},
        {0, 3, true, true, false, red, blue, COLOR_HIGHLIGHTTEXT, -1, blue},
        {0, 0, false, false, true, def, def, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT, 0},
        // A channel whose last update failed: red text unless selected or gone.
        {4, 0, false, false, false, def, def, -1, COLOR_WINDOW, RGB(192, 0, 0)},
        {4, 3, false, false, false, red, blue, -1, COLOR_WINDOW, RGB(192, 0, 0)},
        {4, 0, true, true, false, def, def, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT, 0},
        {6, 0, false, false, false, def, def, COLOR_GRAYTEXT, COLOR_WINDOW, 0},
    };
    for (const Case& c : cases)
    {
        ChannelItemColours got = ChannelItemColoursFor(c.flags, c.unread, c.selected, c.focused,
                                                       c.drop, c.read, c.unreadColour);
        // A failure prints the index of the row in the table, worked out from the address of c.
        // This needs the loop to take c by reference.
        EXPECT_EQ(got.text, c.text < 0 ? c.custom : GetSysColor(c.text)) << &c - cases;
        EXPECT_EQ(got.back, c.back < 0 ? c.custom : GetSysColor(c.back)) << &c - cases;
    }
}

// Setting a check mark changes one item alone. The message then copies the state of the item it
// names to everything below it, at any depth, as c2 inside sub shows.
TEST(CheckTree, CheckingAGroupThenMessage2034ChecksEverythingBelowIt)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "check", wxDefaultPosition, wxSize(200, 200));
    auto* tree = new CCheckTreeCtrl(frame, 146);
    tree->InitTree();
    wxTreeItemId group = tree->AppendItem(tree->GetRootItem(), "group", ImageGroupClosed);
    wxTreeItemId c1 = tree->AppendItem(group, "c1");
    wxTreeItemId sub = tree->AppendItem(group, "sub");
    wxTreeItemId c2 = tree->AppendItem(sub, "c2");
    wxTreeItemId other = tree->AppendItem(tree->GetRootItem(), "other");
    // The items start unchecked, so the marks found below the group later can have come only from
    // the message.
    for (wxTreeItemId i : {group, c1, sub, c2, other})
        tree->SetChecked(i, false);
    tree->SetChecked(group, true);
    ::SendMessage(tree->GetMessageHandle(), WM_CHECK_TREE_APPLY, (WPARAM)group.GetID(), 0);
    EXPECT_TRUE(tree->IsChecked(c1) && tree->IsChecked(sub) && tree->IsChecked(c2));
    EXPECT_FALSE(tree->IsChecked(other));
    tree->SetChecked(sub, false);
    ::SendMessage(tree->GetMessageHandle(), WM_CHECK_TREE_APPLY, (WPARAM)sub.GetID(), 0);
    // Clearing works downwards in the same way but not upwards or sideways: c2 follows sub, while
    // its neighbour c1 keeps its mark.
    EXPECT_FALSE(tree->IsChecked(c2));
    EXPECT_TRUE(tree->IsChecked(c1));
    // The frame owns the tree as its child window, so destroying the frame is enough and the tree
    // is not deleted separately.
    frame->Destroy();
    PumpPendingMessages();
}
} // namespace
