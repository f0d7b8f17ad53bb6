// The channel tree's commands that need a sheet, a wizard or the network:
// greying without them, rename in place and the OPML import from a file
// whose feeds are served from 127.0.0.1.
#include "feedreader/panes/tests/gui_channel_pane_fixture.h"

namespace
{
using namespace channeltest;

// Builds the pane with two services set to null and checks which menu items are greyed. The
// services are replaced before MakePane so that the pane starts out with the reduced set.
TEST_F(ChannelPaneTest, CommandsWithoutTheirSheetOrWizardAreGreyed)
{
    long group = AddGroup(1, "Radio");
    long channel = AddChannel(group, "Jazz");
    CPaneServices bare = MakeServices();
    bare.newChannelWizard = nullptr;
    bare.editProperties = nullptr;
    m_services.reset();
    m_services.emplace(bare);
    MakePane();
    struct Case
    {
        long id;
        int item;
        bool enabled;
    };
    for (const Case& c :
         {Case{group, 32802, false}, Case{group, 32812, false}, Case{group, 32793, true},
          Case{group, 32803, true}, Case{channel, 32788, false}, Case{channel, 32785, true}})
    {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.item));
        // The selection comes first because the context menu is built for the selected entry.
        Select(c.id);
        std::unique_ptr<wxMenu> menu(m_pane->BuildContextMenu());
        // The item must exist before its state is read: wxMenu::IsEnabled answers false for an
        // unknown id, so a missing item would pass as a greyed one.
        ASSERT_TRUE(menu && menu->FindItem(ChannelMenuId(c.item)));
        EXPECT_EQ(menu->IsEnabled(ChannelMenuId(c.item)), c.enabled);
    }
}

// Regression: after Channel Properties OK the label lost its counts.
TEST_F(ChannelPaneTest, PropertiesOkKeepsTheCountsInTheLabel)
{
    long group = AddGroup(1, "Music");
    long radio = AddChannel(group, "Radio");
    AddItem(radio, "one");
    // One of the two items carries the flag, which gives the 1 of 2 in the "(1/2)" expected below.
    AddItem(radio, "two", true);
    ASSERT_TRUE(m_db->RecountChannel(radio));
    CPaneServices services = MakeServices();
    // Stands in for the sheet closed with OK: it stores the new title and hands it back through
    // the reference. It gives the same title to whichever entry is edited, so both labels should
    // read alike.
    services.editProperties = [this](ChannelSheet, long id, CString& title)
    {
        title = "Radio 2";
        return m_db->SetChannelTitle(id, title);
    };
    m_services.reset();
    m_services.emplace(services);
    // Both levels are listed as expanded before the pane is built, so the tree opens with the
    // channel's row in reach.
    m_options->m_strExpandedGroups.Format("1,%ld", group);
    MakePane();
    for (auto [id, command] : {std::pair{radio, 32788}, std::pair{group, 32812}})
    {
        Select(id);
        m_pane->OnCommand(command);
    }
    EXPECT_EQ(Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(radio))), "Radio 2 (1/2)");
    EXPECT_EQ(Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(group))), "Radio 2 (1/2)");
}

TEST_F(ChannelPaneTest, RenameEditsTheTitleInPlaceAndStoresItForTheNextStart)
{
    long group = AddGroup(1, "Music");
    long radio = AddChannel(group, "Radio");
    m_options->m_strExpandedGroups.Format("1,%ld", group);
    std::string status;
    CPaneServices services = MakeServices();
    services.statusTitle = [&status](const CString& title) { status = title.GetString(); };
    m_services.reset();
    m_services.emplace(services);
    MakePane();
    Select(radio);
    CChannelTreeCtrl* tree = m_pane->GetTree();
    m_pane->OnCommand(32785);
    wxTextCtrl* edit = tree->GetEditControl();
    ASSERT_NE(edit, nullptr);
    // The edit starts from the title without the counts.
    EXPECT_EQ(Utf8(edit->GetValue()), "Radio");
    // The box stands right of the icon: over it, it hid the icon and cut
    // the title's first letter.
    wxRect text;
    ASSERT_TRUE(tree->GetBoundingRect(m_pane->FindItem(radio), text, true));
    EXPECT_GE(edit->GetPosition().x, text.x);
    EXPECT_GE(edit->GetSize().x, text.width);
    edit->SetValue("Radio 2");
    // False accepts the typed text and true, used further down, discards it. The edit control may
    // be deleted only once events are handled, hence the wait of up to two seconds.
    tree->EndEditLabel(m_pane->FindItem(radio), false);
    PumpUntil([&] { return tree->GetEditControl() == nullptr; }, 2000);
    // The channel has no items, so the counts put back after the new title are zero.
    EXPECT_EQ(Utf8(tree->GetItemText(m_pane->FindItem(radio))), "Radio 2 (0/0)");
    EXPECT_EQ(status, "Radio 2") << "the status bar names the entry by its new title";

    // A cancelled edit keeps the title and the label.
    m_pane->OnCommand(32785);
    ASSERT_NE(tree->GetEditControl(), nullptr);
    tree->GetEditControl()->SetValue("Lost");
    tree->EndEditLabel(m_pane->FindItem(radio), true);
    PumpUntil([&] { return tree->GetEditControl() == nullptr; }, 2000);
    EXPECT_EQ(Utf8(tree->GetItemText(m_pane->FindItem(radio))), "Radio 2 (0/0)");

    // The next start reads the stored title.
    m_pane.reset();
    // A new pane on the same database shows that the title was stored and not merely changed in
    // the old tree.
    MakePane();
    EXPECT_EQ(Utf8(m_pane->GetTree()->GetItemText(m_pane->FindItem(radio))), "Radio 2 (0/0)");

    // Titles of any length and bytes are stored whole; an empty one is refused.
    const std::string quoted = "O'Brien \"live\"; DROP TABLE tblChannelsV11; --";
    const std::string longTitle(4000, 'x');
    struct Case
    {
        std::string title;
        bool stored;
    };
    for (const Case& c : {Case{quoted, true}, Case{longTitle, true}, Case{"", false}})
    {
        // Traces the length, as the title itself can be 4000 characters long.
        SCOPED_TRACE(c.title.size());
        // Read anew for each case, since the cases build on each other: the refused empty title
        // must leave the 4000 characters of the case before it.
        std::string before =
            Rows("SELECT Title FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(radio));
        int beeps = m_beeps;
        EXPECT_EQ(m_pane->RenameEntry(m_pane->FindItem(radio), c.title.c_str()), c.stored);
        std::string after =
            Rows("SELECT Title FROM tblChannelsV11 WHERE ChannelID=" + std::to_string(radio));
        // Rows ends each row with a line feed, so a stored title "A" reads back as "A\n".
        EXPECT_EQ(after, c.stored ? c.title + "\n" : before);
        // A refusal beeps exactly once and a stored title not at all.
        EXPECT_EQ(m_beeps, beeps + (c.stored ? 0 : 1));
    }
}

TEST_F(ChannelPaneTest, ImportOpmlFetchesAndStoresEveryFeedOfTheChosenFile)
{
    CLoopbackServer server;
    for (const char* name : {"a", "b", "c"})
    {
        std::string feed = std::string("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
                                       "<title>Feed ") +
                           name + "</title><link>http://127.0.0.1/" + name +
                           "</link><item><title>One</title><link>http://127.0.0.1/" + name +
                           "/1</link></item></channel></rss>";
        // The handler runs after this loop turn is over, so it keeps its own copy of the feed
        // text.
        server.Server().Get(std::string("/") + name + ".xml",
                            [feed](const httplib::Request&, httplib::Response& res)
                            { res.set_content(feed, "application/rss+xml"); });
    }
    server.Start();
    std::string opml = "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>Three</title>"
                       "</head><body>";
    for (const char* name : {"a", "b", "c"})
        opml += std::string("<outline text=\"") + name + "\" type=\"rss\" xmlUrl=\"" +
                server.Url(std::string("/") + name + ".xml") + "\"/>";
    // An outline whose feed is not there (the server answers 404).
    opml += "<outline text=\"Missing\" type=\"rss\" xmlUrl=\"" + server.Url("/missing.xml") +
            "\"/></body></opml>";
    const std::string path = m_folder + "/three.opml";
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the import opens it.
        std::ofstream(path) << opml;
    }
    std::ofstream(m_folder + "/broken.opml") << "<html>not an outline</html>";

    long group = AddGroup(1, "Imported");
    CPaneServices services = MakeServices();
    // The import has to work without the wizard.
    services.newChannelWizard = nullptr;
    std::string chosen = path;
    // The path is captured by reference, so assigning to chosen later switches the file without
    // building a new pane.
    services.chooseImportPath = [&chosen](wxWindow*, CString& strPath)
    {
        strPath = chosen.c_str();
        return true;
    };
    m_services.reset();
    m_services.emplace(services);
    MakePane();
    Select(group);
    // The stop event is reached through a global function and may still be set from an earlier
    // test, so it is cleared before the fetches.
    GetStopDownloadEvent().Reset();
    EXPECT_GT(m_pane->ImportOpml(), 0);
    // The stored titles come from the feeds: the outline says "a", the feed "Feed a". The failed
    // entry has no feed to read, so the message names it by its outline text.
    EXPECT_EQ(Rows("SELECT Title FROM tblChannelsV11 WHERE GroupID=" + std::to_string(group) +
                   " ORDER BY Title"),
              "Feed a\nFeed b\nFeed c\n");
    EXPECT_TRUE(m_pane->FindItem(Number("SELECT max(ChannelID) FROM tblChannelsV11")).IsOk());
    // Stops the test here when there is no message, because the next check reads the first
    // element.
    ASSERT_EQ(m_boxes.size(), 1u) << "the feed it could not fetch is named";
    EXPECT_EQ(m_boxes[0],
              "Subscribe News: These news channels could not be subscribed:\n\nMissing <" +
                  server.Url("/missing.xml") + ">: HTTP 404");

    // A file that is no outline says so and adds nothing.
    chosen = m_folder + "/broken.opml";
    // The second failure adds one more message box, and the group keeps the three channels of the
    // first import.
    EXPECT_EQ(m_pane->ImportOpml(), 0);
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(Number("SELECT count(*) FROM tblChannelsV11 WHERE GroupID=" + std::to_string(group)),
              3);
}
} // namespace
