// Walks over the host's tool bar and menus with the reader loaded (run
// under xvfb-run): every button of the reader's tool bar is pressed and
// every item of the menu bar chosen in turn, as a user would, over a store
// with a channel and its headlines. An item either runs its command (a
// dialog it opens is pictured and closed with Cancel, any other result is
// pictured) or is greyed and cannot be chosen. The pictures are kept beside
// the test's output.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/news_database.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const char* kWalkFeed =
    "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
    "<title>Harbour News</title><link>http://127.0.0.1/</link>"
    "<item><title>Lamps along the quay</title><link>http://127.0.0.1/lamps</link>"
    "<description>The lamps along the quay were lit at dusk.</description></item>"
    "<item><title>Ferry times</title><link>http://127.0.0.1/ferry</link>"
    "<description>The ferry leaves at nine.</description></item>"
    "</channel></rss>";

// One item of the menu bar: its menu and its text, the title of the dialog
// it opens (null when it opens none, empty when the host greys it), and
// whether it rebuilds the channel tree, which then has no selection until
// the channel is chosen again.
struct CMenuStep
{
    const char* menu;
    const char* item;
    const char* dialog;
    bool reloadsTree = false;
};

// In the order a walk takes them: what changes the list comes after what
// reads it, and Exit ends the walk.
const CMenuStep kMenuSteps[] = {
    {"&File", "&Hide", ""},
    {"&File", "New Group", "New Group"},
    {"&File", "New Channel", "New Channel"},
    {"&File", "New Folder", "New Folder"},
    {"&File", "&Import Channels", "New Channel"},
    {"&File", "&Export Channels", "GtkFileChooserDialog"},
    {"&File", "&Repair Database", nullptr, true},
    {"&Edit", "Select &All", nullptr},
    {"&Edit", "Mark News Items as Read", nullptr},
    {"&Edit", "Mark News Items as Unread", nullptr},
    {"&Edit", "Mark News Items as Important", nullptr},
    {"&Edit", "Mark News Items as Unimportant", nullptr},
    {"&Edit", "Mark News Items as Archived", nullptr},
    {"&Edit", "Mark News Items as Unarchived", nullptr},
    {"&Edit", "&Find", "Find"},
    {"&View", "&Lock Toolbars", ""},
    {"&View", "Customize...", "Customize"},
    {"&View", "Tab &Panel", ""},
    {"&View", "&Right", nullptr},
    {"&View", "&Bottom", nullptr},
    {"&View", "&Full View", nullptr},
    {"&View", "&Full View", nullptr},
    {"&View", "Auto &Preview", nullptr},
    {"&View", "Auto &Preview", nullptr},
    {"&View", "Auto &Navigate", nullptr},
    {"&View", "Auto &Navigate", nullptr},
    {"&View", "&Newspaper", nullptr},
    {"&View", "&Headlines", nullptr},
    {"&Tools", "&Browser Options...", ""},
    {"&Tools", "&Tidewell Options...", "Tidewell Options"},
    {"&Tools", "&Customize...", "News Watch Editor"},
    {"&Tools", "&Run", nullptr, true},
    {"&Skin", "Harbour", nullptr},
    {"&Skin", "Standard", nullptr},
    {"&Window", "Home", nullptr},
    // With the home tab in front there is nothing Close could close.
    {"&Window", "&Close", ""},
    {"&Window", "Close &All", nullptr},
    {"&Edit", "Delete News Items", nullptr},
    // The selected channel goes without a question.
    {"&Edit", "Delete News Group/Channel", nullptr},
};

// The reader's tool bar buttons that open a dialog, by a point on each, and
// the dialog's title.
const struct
{
    int x;
    const char* dialog;
    const char* shot;
} kDialogButtons[] = {{210, "New Channel", "host_button_subscribe.png"},
                      {380, "Find", "host_button_find.png"},
                      {425, "News Watch Editor", "host_button_watch.png"}};

std::string ShotName(size_t i)
{
    char name[32];
    std::snprintf(name, sizeof name, "host_menu_%02zu.png", i);
    return name;
}
} // namespace

TEST_F(HostReaderTest, EveryToolBarButtonAndMenuItemOfTheHostRunsItsCommandOrIsGreyed)
{
    CLoopbackServer server;
    // The items' links lead to the server, which answers each with a page.
    std::string feed = kWalkFeed;
    for (size_t at = 0; (at = feed.find("http://127.0.0.1/", at)) != std::string::npos;)
        feed.replace(at, 17, server.Url("/"));
    server.Server().Get("/feed.xml", [feed](const httplib::Request&, httplib::Response& res)
                        { res.set_content(feed, "application/rss+xml"); });
    server.Server().Get(
        R"(/(lamps|ferry))", [](const httplib::Request& req, httplib::Response& res)
        { res.set_content("<html><body>" + req.path + "</body></html>", "text/html"); });
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed feed;
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/feed.xml").c_str(), 10000));
        ASSERT_GT(StoreNewsFeed(feed, 1, nullptr, false, false, 0), 0);
    }
    {
        // The feed's channel and its first headline are selected first.
        std::ofstream script(m_dir / "walk.txt");
        script << "pause 1500\nclick Channel 16 9\nclick Channel 90 45\npause 800\n"
               << "click Headline 200 47\npause 1000\n";
        for (const auto& button : kDialogButtons)
            script << "dialog-shot " << (m_dir / button.shot).string() << " 400\n"
                   << "click toolbar " << button.x << " 10\n";
        // Update fetches the feed again; a page opens in a tab, and Home
        // brings the home tab back to the front (Back and Forward stay
        // greyed there).
        script << "click toolbar 280 10\npause 2500\n"
               << "invoke Navigate \"" << server.Url("/lamps") << "\"\npause 3000\n"
               << "snap " << (m_dir / "host_button_page.png").string() << "\n"
               << "click toolbar 125 10\npause 1000\n"
               << "snap " << (m_dir / "host_button_home.png").string() << "\n";
        for (size_t i = 0; i < std::size(kMenuSteps); ++i)
        {
            const CMenuStep& step = kMenuSteps[i];
            const std::string shot = (m_dir / ShotName(i)).string();
            if (step.dialog && *step.dialog) script << "dialog-shot " << shot << " 400\n";
            script << "menu \"" << step.menu << "\" \"" << step.item << "\"\n";
            if (!step.dialog) script << "pause 1200\nsnap " << shot << "\n";
            if (step.reloadsTree) script << "pause 1500\nclick Channel 90 45\npause 800\n";
        }
        script << "menu \"&File\" \"E&xit\"\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "walk.txt").string()}),
              0)
        << LogText("run.log");
    const std::vector<std::string> log = ReadLog("run.log");
    for (const auto& button : kDialogButtons)
        EXPECT_TRUE(InOrder(log, {"click toolbar " + std::to_string(button.x),
                                  std::string("shot closes ") + button.dialog}))
            << button.dialog << "\n"
            << LogText("run.log");
    const auto requests = server.Requests();
    EXPECT_EQ(1, std::count_if(requests.begin(), requests.end(),
                               [](const httplib::Request& r) { return r.path == "/feed.xml"; }) -
                     1)
        << "Update fetches the feed";
    KeepShots({"host_button_subscribe.png", "host_button_find.png", "host_button_watch.png",
               "host_button_page.png", "host_button_home.png"});

    // The log in blocks, one for each menu step: from its script line to
    // the next step's.
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& line : log)
    {
        if (line.rfind("script: menu ", 0) == 0) blocks.emplace_back();
        if (!blocks.empty()) blocks.back().push_back(line);
    }
    ASSERT_EQ(blocks.size(), std::size(kMenuSteps) + 1) << LogText("run.log");
    for (size_t i = 0; i < std::size(kMenuSteps); ++i)
    {
        const CMenuStep& step = kMenuSteps[i];
        SCOPED_TRACE(std::string(step.menu) + " > " + step.item);
        const std::string chosen = std::string("menu ") + step.menu + " > " + step.item;
        if (step.dialog && !*step.dialog)
        {
            EXPECT_TRUE(InOrder(blocks[i], {chosen + " is greyed"})) << LogText("run.log");
            continue;
        }
        std::vector<std::string> expected = {chosen};
        if (step.dialog) expected.push_back(std::string("shot closes ") + step.dialog);
        // The host's own items (Skin) run no command of the plug-in.
        if (std::string(step.menu) != "&Skin")
            expected.push_back("ExecuteMenuCommand done 0x00000000");
        EXPECT_TRUE(InOrder(blocks[i], expected)) << LogText("run.log");
        KeepShots({ShotName(i).c_str()});
    }
    EXPECT_TRUE(InOrder(blocks.back(), {"menu &File > E&xit"})) << LogText("run.log");

    // The channel went with the last step.
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    CSqliteRS rs;
    ASSERT_TRUE(db.Query(rs, "SELECT COUNT(*) FROM tblChannelsV11 WHERE Title = 'Harbour News'"));
    EXPECT_STREQ(rs.GetAt(0), "0");
}

namespace
{
// A feed of two items, "TITLE at dawn" and "TITLE at dusk", whose links
// lead to the server.
std::string TwoItemFeed(const std::string& title, const std::string& address)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title><link>" + address + "/</link><item><title>" + title + " at dawn</title><link>" +
           address + "/dawn</link><description>Early.</description>" + "</item><item><title>" +
           title + " at dusk</title><link>" + address +
           "/dusk</link><description>Late.</description></item></channel></rss>";
}

// Points in the windows the walk right-clicks: the rows of the tree once
// its top group is open (groups first, then channels, then Deleted News)
// and of the headline list (its section row, then one row a headline).
struct CPoint2
{
    const char* window;
    int x, y;
};
const CPoint2 kBoats{"Channel", 90, 27}, kHarbour{"Channel", 90, 63}, kPier{"Channel", 90, 81},
    kClippings{"Channel", 90, 99}, kDeleted{"Channel", 90, 117}, kSection{"Headline", 200, 26},
    kDawn{"Headline", 200, 47}, kDusk{"Headline", 200, 74}, kUpdateArrow{"toolbar", 336, 10},
    kPageTab{"Tidewell", 150, 12};

// One choice from a context menu: where the menu opens (the row is clicked
// first, as a user selects before the right click), the item's path, and
// what shows that it ran: a line of the call log that must follow the
// choice (a dialog it opened and the walk closed, the host's check marks
// asked for after it), or nothing here when the store shows it afterwards.
// A greyed item is one whose rule greys it in that place.
struct CPopupStep
{
    CPoint2 at;
    const char* path;
    const char* effect = nullptr;
    bool greyed = false;
    // Script lines taken after the choice.
    const char* after = "";
};

// The command has switched the view when its popup ends.
const char* const kStates = "menu-states\n";

// Items of the menu bar chosen while a group is selected: each runs its
// command (its dialog comes up and is closed). The marks end as the
// group's own marks left its headlines.
const struct
{
    const char* menu;
    const char* item;
    bool dialog;
} kGroupMenuBar[] = {{"&File", "New Group", true},
                     {"&File", "New Channel", true},
                     {"&File", "New Folder", true},
                     {"&Edit", "Select &All", false},
                     {"&Edit", "Mark News Items as Unread", false},
                     {"&Edit", "Mark News Items as Read", false},
                     {"&Edit", "Mark News Items as Unarchived", false},
                     {"&Edit", "Mark News Items as Archived", false},
                     {"&Edit", "Mark News Items as Unimportant", false},
                     {"&Edit", "Mark News Items as Important", false},
                     {"&Edit", "&Find", true},
                     {"&View", "&Newspaper", false},
                     {"&View", "&Headlines", false}};
const char* const kDialog = "dialog"; // a modal dialog, closed with Cancel

const CPopupStep kPopupSteps[] = {
    // Harbour's two headlines: each mark lands on a row of its own.
    {kSection, "Mark Section as Unread"},
    {kDawn, "Mark > Mark as Read"},
    {kDawn, "Mark > Mark as Archived"},
    {kDawn, "Mark > Mark as Important"},
    {kDawn, "Set Flag"},
    {kDawn, "Undelete", nullptr, true},
    {kDusk, "Mark > Mark as Unread"},
    {kDusk, "Mark > Mark as Unarchived"},
    {kDusk, "Mark > Mark as Unimportant"},
    {kDusk, "Clear Flag"},
    {kDusk, "Move", kDialog},
    {kDusk, "View Newspaper", "SetMenuState news_newspaper 8", false, kStates},
    {kHarbour, "View Headlines", "SetMenuState news_headlines 8", false, kStates},
    {kSection, "View Section Newspaper", "SetMenuState news_newspaper 8", false, kStates},
    {kHarbour, "View Headlines", "SetMenuState news_headlines 8", false, kStates},
    {kHarbour, "Update", nullptr, false, "pause 1500\n"},
    // Harbour's dusk goes to Deleted News, is marked there and comes back.
    {kDusk, "Delete"},
    {kDeleted, "Purge", kDialog},
    {kDeleted, "Mark > Mark All as Read", nullptr, false, "pause 1500\n"},
    {kDawn, "Undelete"},
    {kSection, "Show Latest News"},
    // The latest news are shown now: the section's menu greys its way there.
    {kSection, "Show Latest News", nullptr, true},
    // Pier, a channel.
    {kPier, "Mark > Mark All as Unread"},
    {kPier, "Mark > Mark All as Unarchived"},
    {kPier, "Move", kDialog},
    {kPier, "Purge Channel", kDialog},
    {kPier, "Delete Channel", kDialog},
    {kPier, "Properties", kDialog},
    {kPier, "View Newspaper", "SetMenuState news_newspaper 8", false, kStates},
    {kPier, "View Headlines", "SetMenuState news_headlines 8", false, kStates},
    {kPier, "Rename", nullptr, false,
     "pause 800\ntype \"Pier Lights\"\nkeys 0 return\npause 800\n"},
    {kUpdateArrow, "Update Selected"},
    // Clippings, a folder.
    {kClippings, "Properties", kDialog},
    {kClippings, "Delete Folder", kDialog},
    {kClippings, "Rename", nullptr, false,
     "pause 800\ntype \"Cuttings\"\nkeys 0 return\npause 800\n"},
    // Boats, a group, and the section of its channel.
    {kBoats, "Update All"},
    {kSection, "Mark Section as Read"},
    {kBoats, "Mark > Mark All as Archived"},
    {kBoats, "Re-Synchronize", nullptr, true},
    {kBoats, "New Channel", kDialog},
    {kBoats, "New Group", kDialog},
    {kBoats, "New Folder", kDialog},
    {kBoats, "Move", kDialog},
    {kBoats, "Merge", kDialog},
    {kBoats, "Purge Group", kDialog},
    {kBoats, "Delete Group", kDialog},
    {kBoats, "Properties", kDialog},
    {kBoats, "View Newspaper", "SetMenuState news_newspaper 8", false, kStates},
    {kBoats, "View Headlines", "SetMenuState news_headlines 8", false, kStates},
    {kBoats, "Rename", nullptr, false,
     "pause 800\ntype \"Boats and Tugs\"\nkeys 0 return\npause 800\n"},
    // The menu bar's items follow this step.
    {kUpdateArrow, "Update All"},
    // A page of Harbour's dawn in a tab of the reader, closed from its
    // tab's menu; then in the host.
    {kHarbour, "View Headlines"},
    {kDawn, "Open in New Window", "list news_window_list: [Home] ["},
    // The reading pane's Tab button opens the headline it shows in a tab
    // again; the tool bar's Home brings the home tab back.
    {kPageTab, "Close", "=list news_window_list: [Home]", false,
     "click Header -63 10\npause 1500\nclick toolbar 125 10\npause 800\n"},
    {kDawn, "Open in Web Browser", "web page "},
};
// The tool bar's Update All, with the group selected.
const size_t kGroupMenuBarAfter = std::size(kPopupSteps) - 5;
} // namespace

// Every item of the reader's context menus, in a walk with a channel and
// then a group selected: each menu is listed as it opens, and each item is
// chosen: an enabled one does what it says (its dialog comes up, the check
// marks or the store change), a greyed one is greyed by its rule there.
TEST_F(HostReaderTest, EveryContextMenuItemRunsItsCommandOrIsGreyedByItsRule)
{
    CLoopbackServer server;
    for (const char* name : {"harbour", "pier", "ferries"})
    {
        std::string title = name;
        title[0] = (char)(title[0] - 'a' + 'A');
        const std::string body = TwoItemFeed(title, server.Url(""));
        server.Server().Get(std::string("/") + name + ".xml",
                            [body](const httplib::Request&, httplib::Response& res)
                            { res.set_content(body, "application/rss+xml"); });
    }
    server.Server().Get(
        R"(/(dawn|dusk))", [](const httplib::Request& req, httplib::Response& res)
        { res.set_content("<html><body>" + req.path + "</body></html>", "text/html"); });
    server.Start();
    long boats = 0, harbour = 0, pier = 0, ferries = 0, clippings = 0;
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        boats = db.AddGroup(1, "Boats", CNewsDataBase::TypeChannel, false);
        ASSERT_GT(boats, 0);
        for (auto [name, group, id] : {std::tuple<const char*, long, long*>{"harbour", 1, &harbour},
                                       {"pier", 1, &pier},
                                       {"ferries", boats, &ferries}})
        {
            CNewsFeed feed;
            ASSERT_TRUE(FetchFeedWithTimeout(
                feed, server.Url(std::string("/") + name + ".xml").c_str(), 10000));
            *id = StoreNewsFeed(feed, group, nullptr, false, false, 0);
            ASSERT_GT(*id, 0);
        }
        // Harbour's dusk and all of Pier start read, archived, important and
        // flagged, so that the commands that clear those show.
        ASSERT_TRUE(db.Exec(("UPDATE tblItemsV11 SET IsRead = 1, IsArchived = 1, Importance = 1, "
                             "Flag = 1 WHERE Title = 'Harbour at dusk' OR ChannelID = " +
                             std::to_string(pier))
                                .c_str()));
        // Every item arrived at the same moment, so the list of all the
        // feeds (the walk begins there) shows them in the order they were
        // stored: Harbour's dawn, then its dusk, at the top. A second
        // ticking between two feeds' stores would put the later feed's
        // items above them, newest first.
        ASSERT_TRUE(
            db.Exec("UPDATE tblItemsV11 SET Received = (SELECT MIN(Received) FROM tblItemsV11)"));
        for (long id : {harbour, pier})
            ASSERT_TRUE(db.RecountChannel(id));
        clippings = db.AddFolder(1, "Clippings");
        ASSERT_GT(clippings, 0);
    }
    {
        std::ofstream script(m_dir / "popups.txt");
        script << "pause 1500\nclick Channel 16 9\npause 800\n";
        for (size_t i = 0; i < std::size(kPopupSteps); ++i)
        {
            const CPopupStep& step = kPopupSteps[i];
            const std::string shot = (m_dir / ("popup_" + std::to_string(i) + ".png")).string();
            // The row is selected first (the click's release and what it
            // brought have run when the step ends); a button's menu opens
            // on a left click.
            const bool button = std::string(step.at.window) == "toolbar";
            if (!button && std::string(step.at.window) != "Tidewell")
                script << "click " << step.at.window << " " << step.at.x << " " << step.at.y
                       << " 15000\n";
            if (step.effect == kDialog) script << "dialog-shot " << shot << " 400\n";
            // A menu with a greyed item is pictured while it is open.
            if (step.greyed) script << "later 600 snap " << shot << "\n";
            script << "popup \"" << step.path << "\"\n"
                   << (button ? "click " : "right-click ") << step.at.window << " " << step.at.x
                   << " " << step.at.y << " 0\nwait \"popup ended\" 15000\n";
            // A line the command writes when it is done may come a moment
            // after the choice: it is waited for, before the script lines
            // after the choice when it is a whole line, after them when
            // they write it.
            const bool logged = step.effect && step.effect != kDialog;
            if (logged && *step.effect == '=')
                script << "wait \"" << step.effect + 1 << "\" 15000\n";
            script << step.after;
            if (logged && *step.effect != '=') script << "wait \"" << step.effect << "\" 15000\n";
            if (i == kGroupMenuBarAfter)
                for (const auto& bar : kGroupMenuBar)
                    script << (bar.dialog ? "dialog-shot " + (m_dir / "bar.png").string() + " 400\n"
                                          : std::string())
                           << "menu \"" << bar.menu << "\" \"" << bar.item << "\"\npause 500\n";
        }
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "popups.txt").string()}),
              0)
        << LogText("run.log");
    const std::vector<std::string> log = ReadLog("run.log");
    std::vector<std::vector<std::string>> blocks;
    for (const std::string& line : log)
    {
        if (line.rfind("script: popup ", 0) == 0) blocks.emplace_back();
        if (!blocks.empty()) blocks.back().push_back(line);
    }
    ASSERT_EQ(blocks.size(), std::size(kPopupSteps)) << LogText("run.log");
    for (size_t i = 0; i < std::size(kPopupSteps); ++i)
        if (kPopupSteps[i].greyed || kPopupSteps[i].effect == kDialog)
            KeepShots({("popup_" + std::to_string(i) + ".png").c_str()});
    for (size_t i = 0; i < std::size(kPopupSteps); ++i)
    {
        const CPopupStep& step = kPopupSteps[i];
        SCOPED_TRACE(std::to_string(i) + ": " + step.path);
        std::vector<std::string> expected = {"popup item " + std::string(step.path) +
                                             (step.greyed ? " greyed" : "")};
        expected.push_back(step.greyed ? "popup " + std::string(step.path) + " is greyed"
                                       : "popup choose " + std::string(step.path));
        if (step.effect == kDialog)
            expected.push_back("shot closes ");
        else if (step.effect && *step.effect != '=')
            expected.push_back(step.effect);
        EXPECT_TRUE(InOrder(blocks[i], expected)) << LogText("run.log");
        // An effect after '=' is a whole line, and any line after it that
        // begins as it does comes from the script lines after the choice.
        if (step.effect && *step.effect == '=')
        {
            auto at = std::find(blocks[i].begin(), blocks[i].end(), step.effect + 1);
            ASSERT_NE(at, blocks[i].end()) << LogText("run.log");
            if (*step.after)
            {
                EXPECT_TRUE(InOrder(std::vector<std::string>(at + 1, blocks[i].end()),
                                    {std::string(step.effect + 1) + " ["}))
                    << LogText("run.log");
            }
        }
    }

    // The menu bar with the group selected, after the tool bar's Update All.
    const std::vector<std::string>& groupBlock = blocks[kGroupMenuBarAfter];
    for (const auto& bar : kGroupMenuBar)
    {
        const std::string chosen = std::string("menu ") + bar.menu + " > " + bar.item;
        std::vector<std::string> expected = {chosen};
        if (bar.dialog) expected.push_back("shot closes ");
        expected.push_back("ExecuteMenuCommand done 0x00000000");
        EXPECT_TRUE(InOrder(groupBlock, expected)) << chosen << "\n" << LogText("run.log");
    }

    // What the store shows of the commands without a dialog.
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    auto values = [&](const std::string& sql) { return Column(db, sql.c_str()); };
    const std::string item = "SELECT ChannelID || ' ' || IsRead || IsArchived || Importance || "
                             "Flag FROM tblItemsV11 WHERE Title = ";
    EXPECT_EQ(values(item + "'Harbour at dawn'"),
              std::vector<std::string>{std::to_string(harbour) + " 1111"})
        << LogText("run.log");
    // Unarchived, unimportant, unflagged; deleted, marked read in Deleted
    // News and brought back.
    EXPECT_EQ(values(item + "'Harbour at dusk'"),
              std::vector<std::string>{std::to_string(harbour) + " 1000"})
        << LogText("run.log");
    EXPECT_EQ(values("SELECT DISTINCT IsRead || IsArchived FROM tblItemsV11 WHERE ChannelID = " +
                     std::to_string(pier)),
              std::vector<std::string>{"00"})
        << LogText("run.log");
    EXPECT_EQ(values("SELECT DISTINCT IsRead || IsArchived FROM tblItemsV11 WHERE ChannelID = " +
                     std::to_string(ferries)),
              std::vector<std::string>{"11"})
        << LogText("run.log");
    // Renamed; the deletes and moves that were cancelled left them where
    // they were.
    EXPECT_EQ(values("SELECT Title || ' ' || GroupID FROM tblChannelsV11 WHERE ChannelID IN (" +
                     std::to_string(pier) + ", " + std::to_string(boats) + ", " +
                     std::to_string(clippings) + ") ORDER BY ChannelID"),
              (std::vector<std::string>{"Boats and Tugs 1", "Pier Lights 1", "Cuttings 1"}))
        << LogText("run.log");
    // Each feed was fetched for the store, then by each update that took
    // it in: the channel's, the group's, the tool bar's two.
    const auto requests = server.Requests();
    auto fetches = [&](const char* path)
    {
        return std::count_if(requests.begin(), requests.end(),
                             [path](const httplib::Request& r) { return r.path == path; });
    };
    EXPECT_GE(fetches("/harbour.xml"), 3);
    EXPECT_GE(fetches("/pier.xml"), 3);
    EXPECT_GE(fetches("/ferries.xml"), 3);
}
