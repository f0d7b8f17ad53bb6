// The reader end to end in the stand-in host (run under xvfb-run): a store
// whose channel points at an RSS feed served from 127.0.0.1 is updated, the
// host starts the plug-in, the user selects the channel and its first
// headline, and the reading pane shows the item's text. A picture of the
// host's window is kept beside the test's output.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "feedreader/views/tests/icon_file_bytes.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <mutex>

namespace
{
namespace fs = std::filesystem;

const char* kFeed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
                    "<title>Harbour News</title><link>http://127.0.0.1/</link>"
                    "<description>News of the harbour</description>"
                    "<item><title>Lamps along the quay</title><link>http://127.0.0.1/lamps</link>"
                    // Longer than the list's preview, so that the item's own
                    // page is shown rather than its link.
                    "<description>The lamps along the quay were lit at dusk. The harbour master "
                    "walked the length of the pier twice, counting the boats that had come in "
                    "with the tide, and wrote their names into the book that lies on the desk "
                    "of the little office by the gate. Two trawlers were still out beyond the "
                    "light; their crews are expected before morning.</description></item>"
                    "</channel></rss>";

TEST_F(HostReaderTest, TheHomeTabShowsTheUpdatedChannelsFirstHeadlineInTheReadingPane)
{
    CLoopbackServer server;
    server.Server().Get("/feed.xml", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content(kFeed, "application/rss+xml"); });
    server.Start();

    // The store in the plug-in's data folder, with the channel updated.
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed feed;
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/feed.xml").c_str(), 10000));
        long nNew = 0;
        ASSERT_GT(StoreNewsFeed(feed, 1, &nNew, false, false, 0), 0);
        EXPECT_EQ(nNew, 1);
    }

    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    const fs::path shot = m_dir / "home_tab.png";
    // The tree opens its top group (its button), selects the new channel (the
    // third row, below the default one), then the list's first headline (below
    // its "Today" section).
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--click", "Channel", "16", "9",
                       "--click", "Channel", "90", "45", "--click", "Headline", "200", "47",
                       "--page-text", "--screenshot", shot.string()}),
              0)
        << LogText("run.log");
    std::string log = LogText("run.log");
    EXPECT_NE(log.find("The lamps along the quay were lit at dusk."), std::string::npos) << log;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;

    // The picture stays with the test's output.
    ASSERT_TRUE(fs::exists(shot));
    std::error_code ec;
    fs::copy_file(shot, fs::path(TT_SHOT_FOLDER) / "host_home_tab.png",
                  fs::copy_options::overwrite_existing, ec);
    std::printf("screenshot: %s/host_home_tab.png\n", TT_SHOT_FOLDER);
}
// Selecting a channel puts its title in the status bar (read back as the
// tip of the bar's title pane); a link of the item in the reading pane,
// dragged onto another channel of the tree, is offered to the plug-in,
// which opens it in a tab of its own.
TEST_F(HostReaderTest, AChannelsTitleShowsInTheStatusBarAndALinkDraggedOntoTheTreeOpensInATab)
{
    CLoopbackServer server;
    const std::string link = server.Url("/dropped.html");
    std::string feed = kFeed;
    // The item's text starts with a link set large, where the pointer
    // takes it.
    feed.replace(feed.find("<description>The lamps"), 13,
                 "<description><![CDATA[<p style=\"font-size:32px\"><a href=\"" + link +
                     "\">The dropped page of the quay</a></p>]]>");
    server.Server().Get("/feed.xml", [feed](const httplib::Request&, httplib::Response& res)
                        { res.set_content(feed, "application/rss+xml"); });
    server.Server().Get("/dropped.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><head><title>Dropped</title></head>"
                                            "<body>Dropped</body></html>",
                                            "text/html");
                        });
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed parsed;
        ASSERT_TRUE(FetchFeedWithTimeout(parsed, server.Url("/feed.xml").c_str(), 10000));
        ASSERT_GT(StoreNewsFeed(parsed, 1, nullptr, false, false, 0), 0);
    }
    const char* shots[] = {"host_status_title.png", "host_link_dropped.png"};
    {
        // The top group opens; its second channel (the feed's) is selected
        // and the bar's title pane read; the headline shows in the reading
        // pane, whose link is dragged onto the first channel.
        std::ofstream script(m_dir / "drop.txt");
        script << "pause 1500\nclick Channel 16 9\nclick Channel 90 45\npause 1000\n"
               << "tip statusbar 600 10\n"
               << "snap " << (m_dir / shots[0]).string() << "\n"
               << "click Headline 200 47\npause 3000\n"
               << "drag wxWebView 200 120 Channel 90 27\npause 5000\n"
               << "snap " << (m_dir / shots[1]).string() << "\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "drop.txt").string()}),
              0)
        << LogText("run.log");
    const std::vector<std::string> log = ReadLog("run.log");
    EXPECT_TRUE(InOrder(log, {"tip statusbar: Harbour News"})) << LogText("run.log");
    const auto requests = server.Requests();
    EXPECT_EQ(1, std::count_if(requests.begin(), requests.end(),
                               [](const httplib::Request& r) { return r.path == "/dropped.html"; }))
        << LogText("run.log");
    EXPECT_TRUE(
        InOrder(log, {"drag wxWebView to Channel", "list news_window_list: [Home] [Dropped]"}))
        << LogText("run.log");
    for (const char* shot : shots)
    {
        ASSERT_TRUE(fs::exists(m_dir / shot)) << shot;
        std::error_code ec;
        fs::copy_file(m_dir / shot, fs::path(TT_SHOT_FOLDER) / shot,
                      fs::copy_options::overwrite_existing, ec);
    }
}

// Find, the News Watch editor and the login a feed server asks for show in
// the host; each is pictured from the screen, then closed with Cancel.
TEST_F(HostReaderTest, FindTheWatchEditorAndALoginShowInTheHost)
{
    CLoopbackServer server;
    server.Server().Get("/locked.xml",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.status = 401;
                            res.set_header("WWW-Authenticate", "Basic realm=\"news\"");
                        });
    server.Server().Get("/feed.xml", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content(kFeed, "application/rss+xml"); });
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        ASSERT_GT(db.AddChannel(1, "Locked", server.Url("/locked.xml").c_str(),
                                CNewsDataBase::TypeChannel, false, true),
                  0);
    }
    // A channel with a headline, for the list's context menu.
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        CNewsFeed feed;
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/feed.xml").c_str(), 10000));
        ASSERT_GT(StoreNewsFeed(feed, 1, nullptr, false, false, 0), 0);
    }
    const char* shots[] = {"host_find.png", "host_watch_editor.png", "host_login.png",
                           "host_headline_menu.png"};
    {
        std::ofstream script(m_dir / "dialogs.txt");
        // Each dialog is pictured a moment after it comes up, however long
        // a busy machine takes to show it.
        script << "dialog-shot " << (m_dir / shots[0]).string() << " 400\nsend 273 107\n"
               << "dialog-shot " << (m_dir / shots[1]).string() << " 400\nsend 273 209\n"
               << "dialog-shot " << (m_dir / shots[2]).string() << " 1500\nsend 273 32818\n"
               << "pause 4500\n"
               // The tree opens its top group, selects the feed's channel
               // (below the locked one), then the list's first headline is
               // right-clicked.
               << "click Channel 16 9\nclick Channel 90 63\n"
               << "shot " << (m_dir / shots[3]).string() << " 1500\n"
               << "right-click Headline 200 47\npause 2000\n";
    }
    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "dialogs.txt").string()}),
              0)
        << LogText("run.log");
    std::string log = LogText("run.log");
    for (const char* title :
         {"shot closes Find", "shot closes News Watch Editor", "shot closes Login"})
        EXPECT_NE(log.find(title), std::string::npos) << title << "\n" << log;
    for (const char* shot : shots)
    {
        ASSERT_TRUE(fs::exists(m_dir / shot)) << shot;
        std::error_code ec;
        fs::copy_file(m_dir / shot, fs::path(TT_SHOT_FOLDER) / shot,
                      fs::copy_options::overwrite_existing, ec);
    }
}

// Tools > Tidewell Options in the host's menu bar runs the plug-in's menu
// command, which opens the options dialog on its General page; the dialog
// is pictured from the screen, then closed with Cancel.
TEST_F(HostReaderTest, ToolsTidewellOptionsOpensTheOptionsDialog)
{
    const char* shot = "host_options.png";
    std::ofstream(m_dir / "options.txt")
        << "pause 1500\nshot " << (m_dir / shot).string() << " 2000\n"
        << "menu \"&Tools\" \"&Tidewell Options...\"\n";
    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "options.txt").string()}),
              0)
        << LogText("run.log");
    const std::vector<std::string> log = ReadLog("run.log");
    EXPECT_TRUE(InOrder(
        log, {"menu &Tools > &Tidewell Options...", "ExecuteMenuCommand news_browser_options",
              "shot ", "shot closes Tidewell Options", "ExecuteMenuCommand done 0x00000000"}))
        << LogText("run.log");
    ASSERT_TRUE(fs::exists(m_dir / shot));
    std::error_code ec;
    fs::copy_file(m_dir / shot, fs::path(TT_SHOT_FOLDER) / shot,
                  fs::copy_options::overwrite_existing, ec);
}

// The property sheets of a channel, a folder and a group, each opened from
// the tree's context menu (its last entry), and the New Channel wizard show
// in the host; each is pictured from the screen, then closed with Cancel.
TEST_F(HostReaderTest, ThePropertySheetsAndTheNewChannelWizardShowInTheHost)
{
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        ASSERT_GT(db.AddChannel(1, "Harbour", "http://127.0.0.1:9/feed.xml",
                                CNewsDataBase::TypeChannel, false, true),
                  0);
        ASSERT_GT(db.AddFolder(1, "Clippings"), 0);
    }
    const char* shots[] = {"host_group_properties.png", "host_channel_properties.png",
                           "host_folder_properties.png", "host_new_channel.png"};
    {
        // The top group's children: the first run's channel, Harbour, then
        // the folder, one row each below the group's row.
        std::ofstream script(m_dir / "sheets.txt");
        // Each sheet is chosen from the menu once the menu is open and
        // pictured a moment after it comes up, however long a busy machine
        // takes for either.
        script << "pause 1500\nclick Channel 16 9 15000\n";
        const std::pair<int, int> rows[] = {{60, 9}, {90, 45}, {90, 63}};
        for (int i = 0; i < 3; ++i)
            script << "dialog-shot " << (m_dir / shots[i]).string() << " 400\n"
                   << "popup \"Properties\"\nright-click Channel " << rows[i].first << " "
                   << rows[i].second << " 0\nwait \"popup ended\" 15000\n";
        script << "dialog-shot " << (m_dir / shots[3]).string() << " 400\nsend 273 103\n";
    }
    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "sheets.txt").string()}),
              0)
        << LogText("run.log");
    std::string log = LogText("run.log");
    for (const char* title : {"shot closes Group Properties", "shot closes Channel Properties",
                              "shot closes Folder Properties", "shot closes New Channel"})
        EXPECT_NE(log.find(title), std::string::npos) << title << "\n" << log;
    for (const char* shot : shots)
    {
        ASSERT_TRUE(fs::exists(m_dir / shot)) << shot;
        std::error_code ec;
        fs::copy_file(m_dir / shot, fs::path(TT_SHOT_FOLDER) / shot,
                      fs::copy_options::overwrite_existing, ec);
    }
}

TEST_F(HostReaderTest, NewChannelSubscribesAFeedByItsAddressAndTheFeedsOfALocalOutline)
{
    CLoopbackServer server;
    for (const char* name : {"tides", "ferries", "tugs"})
    {
        std::string title = std::string("Harbour ") + name;
        server.Server().Get(std::string("/") + name + ".xml",
                            [title](const httplib::Request&, httplib::Response& res)
                            {
                                std::string feed = kFeed;
                                feed.replace(feed.find("Harbour News"), 12, title);
                                res.set_content(feed, "application/rss+xml");
                            });
    }
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
    }
    const fs::path outline = m_dir / "harbour.opml";
    std::ofstream(outline) << "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>"
                              "Harbour directory</title></head><body><outline text=\"Boats\">"
                              "<outline text=\"Ferries\" xmlUrl=\""
                           << server.Url("/ferries.xml") << "\"/><outline text=\"Tugs\" xmlUrl=\""
                           << server.Url("/tugs.xml") << "\"/></outline></body></opml>";

    const char* shots[] = {"wizard_intro.png",   "wizard_address.png",    "wizard_group.png",
                           "wizard_finish.png",  "wizard_subscribed.png", "wizard_directory.png",
                           "wizard_outline.png", "wizard_ticked.png"};
    auto shot = [&](int i) { return (m_dir / shots[i]).string(); };
    {
        // The tool bar's Subscribe opens the wizard at its first page; the
        // address is typed into the address page, then Next, Next, Finish
        // and the message's OK. Then the directory page, opened with a local
        // file's path, lists its outlines; the top box ticks them all.
        std::ofstream script(m_dir / "subscribe.txt");
        script << "pause 1500\n"
               << "later 1500 snap " << shot(0) << "\n"
               << "later 2000 click WizardNext 10 10\n"
               << "later 3000 type \"" << server.Url("/tides.xml") << "\"\n"
               << "later 5500 snap " << shot(1) << "\n"
               << "later 6000 click WizardNext 10 10\n"
               << "later 8000 snap " << shot(2) << "\n"
               << "later 8500 click WizardNext 10 10\n"
               << "later 9500 snap " << shot(3) << "\n"
               << "later 10000 click WizardFinish 10 10\n"
               << "later 11500 snap " << shot(4)
               << "\n"
               // The message comes up when the channel is stored, however
               // long a busy machine takes; answered earlier, it would wait
               // for ever.
               << "when \"Subscribe News\" 1 500 keys 0 return\n"
               << "send 273 103\n"
               << "later 1500 snap " << shot(5) << "\n"
               << "later 2000 click WizardNext 10 10\n"
               << "later 3500 snap " << shot(6) << "\n"
               << "later 4000 click OutlineTree 41 12\n"
               << "later 5000 snap " << shot(7) << "\n"
               << "later 5500 click WizardNext 10 10\n"
               << "later 6500 click WizardNext 10 10\n"
               << "later 7500 click WizardFinish 10 10\n"
               << "send 2040 2 \"" << outline.string() << "\"\n"
               << "pause 1000\n";
    }
    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "subscribe.txt").string()}),
              0)
        << LogText("run.log");
    std::string log = LogText("run.log");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    for (const char* picture : shots)
    {
        EXPECT_TRUE(fs::exists(m_dir / picture)) << picture;
        std::error_code ec;
        fs::copy_file(m_dir / picture, fs::path(TT_SHOT_FOLDER) / picture,
                      fs::copy_options::overwrite_existing, ec);
    }

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    std::string stored;
    CSqliteRS rs;
    ASSERT_TRUE(db.Query(rs, "SELECT Title FROM tblChannelsV11 WHERE Url LIKE 'http://127.0.0.1:%' "
                             "ORDER BY ChannelID"));
    for (; !rs.IsEOF(); rs.Next())
        stored += std::string(rs.GetAt(0) ? rs.GetAt(0) : "") + "\n";
    EXPECT_EQ(stored, "Harbour tides\nHarbour ferries\nHarbour tugs\n") << log;
}

TEST_F(HostReaderTest, ASecondRegistrationAddsNothingAndAShrunkFrameDrawsNoEmptyRectangle)
{
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--register"}), 0);
    // One entry, so one page of the plug-in. The frame keeps the width its
    // menu bar needs, with the reader's menus merged in.
    std::ofstream(m_dir / "resize.script") << "pause 1500\nresize 320 150\npause 800\n"
                                              "resize 1000 700\npause 800\n";
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "resize.script").string()},
                      "stderr.txt"),
              0)
        << LogText("run.log");
    std::vector<std::string> log = ReadLog("run.log");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("dlopen ", 0) == 0; }),
              1)
        << LogText("run.log");
    EXPECT_TRUE(InOrder(log, {"frame 320x150", "frame 1000x700"})) << LogText("run.log");
    std::string errors = LogText("stderr.txt");
    EXPECT_EQ(errors.find("Invalid rectangle"), std::string::npos) << errors;
}
// A page that sends a form to a new window: the new tab is the page's window
// and receives the form's data, as the screenshot shows.
TEST_F(HostReaderTest, AFormSentToANewWindowArrivesWithItsDataInANewTab)
{
    CLoopbackServer server;
    server.Server().Get("/form.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content(
                                "<html><body onload=\"document.forms[0].submit()\"><form "
                                "method=\"post\" action=\"/posted\" target=\"_blank\"><input "
                                "name=\"q\" value=\"harbour lights\"></form></body></html>",
                                "text/html");
                        });
    std::mutex mutex;
    std::string posted;
    server.Server().Post("/posted",
                         [&](const httplib::Request& req, httplib::Response& res)
                         {
                             std::lock_guard<std::mutex> lock(mutex);
                             posted += req.body + "\n";
                             res.set_content("<html><head><title>Posted</title></head><body>"
                                             "<h1>Posted: " +
                                                 req.body + "</h1></body></html>",
                                             "text/html");
                         });
    server.Start();
    {
        // Windows that pages open by themselves are let through.
        CRegKey key;
        ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Host Options"),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetDWORDValue("Web EnablePopupKiller", 0), ERROR_SUCCESS);
        ASSERT_EQ(key.Flush(), ERROR_SUCCESS);
    }
    // The pause leaves a loaded machine time to start the web engine for
    // the first page and load both.
    const char* shot = "host_form_new_window.png";
    std::ofstream(m_dir / "form.txt")
        << "pause 1500\ninvoke Navigate \"" << server.Url("/form.html") << "\"\npause 15000\n"
        << "snap " << (m_dir / shot).string() << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "form.txt").string()}),
              0)
        << LogText("run.log");
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(posted, "q=harbour+lights\n") << LogText("run.log");
    }
    ASSERT_TRUE(fs::exists(m_dir / shot));
    std::error_code ec;
    fs::copy_file(m_dir / shot, fs::path(TT_SHOT_FOLDER) / shot,
                  fs::copy_options::overwrite_existing, ec);
}
// Channels of two sites on 127.0.0.1, one serving an icon file and the other
// a bitmap as its favicon.ico: the channel tree shows each site's icon when
// it has arrived, and the headline list of the top group shows them beside
// the headlines. The icons are kept in the data folder's Icons folder.
TEST_F(HostReaderTest, TheTreeAndTheHeadlineListShowTheSitesIcons)
{
    CLoopbackServer red, blue;
    red.Server().Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res)
                     { res.set_content(SolidIconFile(0xD02020), "image/x-icon"); });
    blue.Server().Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res)
                      { res.set_content(SolidCoreBitmap(0x2040D0), "image/bmp"); });
    for (CLoopbackServer* server : {&red, &blue})
    {
        std::string title = server == &red ? "Red Harbour" : "Blue Harbour";
        server->Server().Get("/feed.xml",
                             [title](const httplib::Request&, httplib::Response& res)
                             {
                                 std::string feed = kFeed;
                                 feed.replace(feed.find("Harbour News"), 12, title);
                                 res.set_content(feed, "application/rss+xml");
                             });
        server->Start();
    }
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        for (CLoopbackServer* server : {&red, &blue})
        {
            CNewsFeed feed;
            ASSERT_TRUE(FetchFeedWithTimeout(feed, server->Url("/feed.xml").c_str(), 10000));
            ASSERT_GT(StoreNewsFeed(feed, 1, nullptr, false, false, 0), 0);
        }
    }
    const char* shots[] = {"host_site_icons_tree.png", "host_site_icons_headlines.png"};
    {
        // The top group opens, the icons arrive; then the group's row is
        // selected and its headlines listed with their sites' icons.
        std::ofstream script(m_dir / "icons.txt");
        script << "pause 1500\nclick Channel 16 9\npause 1500\n"
               << "snap " << (m_dir / shots[0]).string() << "\n"
               << "click Channel 60 9\npause 1500\n"
               << "snap " << (m_dir / shots[1]).string() << "\n";
    }
    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "icons.txt").string()}),
              0)
        << LogText("run.log");

    // One request per site, and both icons kept.
    for (CLoopbackServer* server : {&red, &blue})
    {
        const auto requests = server->Requests();
        EXPECT_EQ(1, std::count_if(requests.begin(), requests.end(),
                                   [](const httplib::Request& r)
                                   { return r.path == "/favicon.ico"; }));
    }
    const fs::path icons = fs::path(GetStoreDataFolder().GetString()) / "Icons";
    for (CLoopbackServer* server : {&red, &blue})
        EXPECT_TRUE(fs::exists(
            icons / ("http___127.0.0.1_" + std::to_string(server->Port()) + "_favicon.ico")))
            << server->Port();
    for (const char* shot : shots)
    {
        ASSERT_TRUE(fs::exists(m_dir / shot)) << shot;
        std::error_code ec;
        fs::copy_file(m_dir / shot, fs::path(TT_SHOT_FOLDER) / shot,
                      fs::copy_options::overwrite_existing, ec);
        std::printf("screenshot: %s/%s\n", TT_SHOT_FOLDER, shot);
    }
}
} // namespace

// The reader's menus in the host's menu bar (with their icons, check marks
// and the window list), a search from the address box opening a tab, and
// the automation interface called by DISPID; the menus, the tabs and the
// wizard are pictured from the screen.
TEST_F(HostReaderTest, TheReadersMenusSearchAndAutomationWorkInTheHost)
{
    CLoopbackServer server;
    server.Server().Get("/a.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><head><title>Quay &amp; \"Pier\"</title></head>"
                                            "<body>Quay</body></html>",
                                            "text/html");
                        });
    server.Start();
    std::string address = server.Url("/a.html");
    const std::string bare = address.substr(address.find("://") + 3);
    const char* shots[] = {"host_file_menu.png", "host_view_menu.png", "host_window_menu.png",
                           "host_wizard_opml.png"};
    {
        std::ofstream script(m_dir / "menus.txt");
        script << "pause 1500\n"
               << "shot " << (m_dir / shots[0]).string() << " 1000\nclick menubar 20 10\n"
               << "pause 1500\n"
               << "shot " << (m_dir / shots[1]).string() << " 1000\nclick menubar 110 10\n"
               << "pause 1500\n"
               // The address box: an address without its scheme opens as
               // itself in a tab in front.
               // The pauses leave a loaded machine time to load both pages
               // and report their titles before the window list is read.
               << "search \"" << bare << "\"\npause 5000\n"
               << "invoke Navigate \"" << address << "\"\npause 4000\n"
               << "menu \"&Window\" \"Home\"\n"
               << "shot " << (m_dir / shots[2]).string() << " 1000\nclick menubar 220 10\n"
               << "pause 1500\n"
               << "invoke Execute \"plain text\"\n"
               << "menu-command \"news_window_list_0\"\n"
               << "dialog-shot " << (m_dir / shots[3]).string() << " 1000\n"
               << "invoke Subscribe2 \"" << address << "\" \"OPML\"\n";
    }
    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "menus.txt").string()}),
              0)
        << LogText("run.log");
    const std::vector<std::string> log = ReadLog("run.log");
    EXPECT_TRUE(InOrder(
        log, {"GetMenuXml S_OK", "list news_window_list: [Home]", "SetMenuState news_headlines 8",
              "SearchNewsWith " + bare + " 0x00000000", "invoke Navigate dispid 4 0x00000000",
              "menu &Window > Home", "ExecuteMenuCommand news_window_list_1",
              "ExecuteMenuCommand done 0x00000000", "invoke Execute dispid 2 0x00000000 result 1",
              "ExecuteMenuCommand news_window_list_0 0x80004005", "shot closes",
              "invoke Subscribe2 dispid 3 0x00000000 result 0"}))
        << LogText("run.log");
    // The window list names both pages by their titles once they have
    // loaded, which may be before or after the Window menu is used.
    EXPECT_TRUE(InOrder(log, {"invoke Navigate dispid 4 0x00000000",
                              "list news_window_list: [Home] [Quay & \"Pier\"] [Quay & \"Pier\"]"}))
        << LogText("run.log");
    for (const char* shot : shots)
    {
        ASSERT_TRUE(fs::exists(m_dir / shot)) << shot;
        std::error_code ec;
        fs::copy_file(m_dir / shot, fs::path(TT_SHOT_FOLDER) / shot,
                      fs::copy_options::overwrite_existing, ec);
    }
}
