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

const char* kFeed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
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
    {"&Window", "&Close", nullptr},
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
    std::string feed = kFeed;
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
            script << "shot " << (m_dir / button.shot).string() << " 2500\n"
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
            if (step.dialog && *step.dialog) script << "shot " << shot << " 2500\n";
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
