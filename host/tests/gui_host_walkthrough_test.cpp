// The reader as a new user meets it, in one scripted walk through the host
// (run under xvfb-run) against feeds served from 127.0.0.1: a feed is
// subscribed by its address through the wizard, the others come from an
// outline list on the same server, all are updated, an item is read in the
// reading pane and as a newspaper, and items are marked, flagged and
// deleted. A picture is kept after each step, beside the test's output;
// afterwards the store is sound and holds every item the server served,
// each once.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/filter_rule.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The feeds the server serves, one of each format, by path; each item's
// link is the server's path after the host part.
struct CServedFeed
{
    const char* path;
    const char* type;
    const char* title;
    const char* body; // with $ where the server's address goes
    std::vector<const char*> items;
};

const std::vector<CServedFeed>& ServedFeeds()
{
    static const std::vector<CServedFeed> feeds = {
        {"/rss2.xml",
         "application/rss+xml",
         "Harbour News",
         "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Harbour News</title>"
         "<link>$/</link><description>News of the harbour</description>"
         "<item><title>Lamps along the quay</title><link>$/lamps</link><guid>$/lamps</guid>"
         "<description>The lamps along the quay were lit at dusk.</description></item>"
         "<item><title>Nets mended</title><link>$/nets</link><guid>$/nets</guid>"
         "<description>The nets were mended on the slipway.</description></item>"
         "</channel></rss>",
         {"/lamps", "/nets"}},
        {"/rss1.rdf",
         "application/rdf+xml",
         "Tide Tables",
         "<?xml version=\"1.0\"?><rdf:RDF "
         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
         "xmlns=\"http://purl.org/rss/1.0/\"><channel rdf:about=\"$/tides\"><title>Tide "
         "Tables</title><link>$/tides</link><description>Tides</description><items><rdf:Seq>"
         "<rdf:li resource=\"$/high\"/><rdf:li resource=\"$/low\"/></rdf:Seq></items></channel>"
         "<item rdf:about=\"$/high\"><title>High water at six</title><link>$/high</link>"
         "<description>High water is at six.</description></item>"
         "<item rdf:about=\"$/low\"><title>Low water at noon</title><link>$/low</link>"
         "<description>Low water is at noon.</description></item></rdf:RDF>",
         {"/high", "/low"}},
        {"/atom03.xml",
         "application/atom+xml",
         "Ferry Notices",
         "<?xml version=\"1.0\"?><feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\">"
         "<title>Ferry Notices</title><link rel=\"alternate\" type=\"text/html\" href=\"$/ferry\"/>"
         "<modified>2026-12-15T10:00:00Z</modified>"
         "<entry><title>Ferry leaves at nine</title>"
         "<link rel=\"alternate\" type=\"text/html\" href=\"$/nine\"/><id>$/nine</id>"
         "<issued>2026-12-15T09:00:00Z</issued><modified>2026-12-15T09:00:00Z</modified>"
         "<summary>The ferry leaves at nine.</summary></entry>"
         "<entry><title>Ferry returns at five</title>"
         "<link rel=\"alternate\" type=\"text/html\" href=\"$/five\"/><id>$/five</id>"
         "<issued>2026-12-15T08:00:00Z</issued><modified>2026-12-15T08:00:00Z</modified>"
         "<summary>The ferry returns at five.</summary></entry></feed>",
         {"/nine", "/five"}},
        {"/atom10.xml",
         "application/atom+xml",
         "Pier Works",
         "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\">"
         "<title>Pier Works</title><link href=\"$/pier\"/><id>$/pier</id>"
         "<updated>2026-12-15T10:00:00Z</updated>"
         "<entry><title>Pier closed on Monday</title><link href=\"$/monday\"/><id>$/monday</id>"
         "<updated>2026-12-15T09:30:00Z</updated><summary>The pier is closed on "
         "Monday.</summary></entry>"
         "<entry><title>New railings</title><link href=\"$/railings\"/><id>$/railings</id>"
         "<updated>2026-12-15T09:10:00Z</updated><summary>New railings along the "
         "pier.</summary></entry></feed>",
         {"/monday", "/railings"}},
    };
    return feeds;
}

} // namespace

TEST_F(HostReaderTest, ANewUserSubscribesImportsUpdatesReadsAndMarksTheirNews)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    for (const CServedFeed& feed : ServedFeeds())
    {
        const std::string body = WithAddress(feed.body, address);
        const std::string type = feed.type;
        server.Server().Get(feed.path, [body, type](const httplib::Request&, httplib::Response& res)
                            { res.set_content(body, type); });
    }
    // The items' own pages.
    server.Server().Get(R"(/([a-z]+))",
                        [](const httplib::Request& req, httplib::Response& res)
                        {
                            res.set_content("<html><head><title>" + req.path.substr(1) +
                                                "</title></head><body>" + req.path +
                                                "</body></html>",
                                            "text/html");
                        });
    // The outline list of the three other feeds.
    std::string outline = "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>Harbour "
                          "directory</title></head><body>";
    for (size_t i = 1; i < ServedFeeds().size(); ++i)
        outline += std::string("<outline text=\"") + ServedFeeds()[i].title + "\" xmlUrl=\"" +
                   address + ServedFeeds()[i].path + "\"/>";
    outline += "</body></opml>";
    server.Server().Get("/list.opml", [outline](const httplib::Request&, httplib::Response& res)
                        { res.set_content(outline, "text/x-opml"); });
    server.Start();

    std::vector<std::string> shots;
    std::ofstream script(m_dir / "walk.txt");
    auto snap = [&](const std::string& name)
    {
        shots.push_back("walkthrough_" + name + ".png");
        return (m_dir / shots.back()).string();
    };
    // Subscribe by address: the wizard opens on its address page with the
    // address, fetches the feed on Next, then takes the group and finishes;
    // the message that says so is answered.
    script << "pause 1500\n"
           << "later 2000 snap " << snap("address") << "\n"
           << "later 2500 click WizardNext 10 10\n"
           << "later 5000 snap " << snap("group") << "\n"
           << "later 5500 click WizardNext 10 10\n"
           << "later 6500 snap " << snap("finish") << "\n"
           << "later 7000 click WizardFinish 10 10\n"
           << "later 8500 snap " << snap("subscribed") << "\n"
           << "when \"Subscribe News\" 1 500 keys 0 return\n"
           << "send 2040 1 \"" << address
           << "/rss2.xml\"\n"
           // Import the outline list from the server: its outlines are
           // listed, all ticked, and subscribed.
           << "later 2000 click WizardNext 10 10\n"
           << "later 4500 snap " << snap("outline") << "\n"
           << "later 5000 click OutlineTree 41 12\n"
           << "later 6000 snap " << snap("outline_ticked") << "\n"
           << "later 6500 click WizardNext 10 10\n"
           << "later 7500 click WizardNext 10 10\n"
           << "later 8500 click WizardFinish 10 10\n"
           << "send 2040 2 \"" << address << "/list.opml\"\n"
           << "pause 2000\n"
           // Update all from the tool bar; the tree shows the counts.
           << "click toolbar 280 10\npause 5000\n"
           << "snap " << snap("updated")
           << "\n"
           // Read: the first channel of the list, its first headline in the
           // reading pane, then the channel as a newspaper.
           << "click Channel 90 45\npause 1000\nclick Headline 200 47\npause 2500\n"
           << "snap " << snap("reading_pane") << "\n"
           << "menu \"&View\" \"&Newspaper\"\npause 4000\n"
           << "snap " << snap("newspaper") << "\n"
           << "menu \"&View\" \"&Headlines\"\npause 1500\n"
           // Mark the headline read and important, then delete it.
           << "click Headline 200 47\npause 800\n"
           << "menu \"&Edit\" \"Mark News Items as Read\"\npause 500\n"
           << "menu \"&Edit\" \"Mark News Items as Important\"\npause 1000\n"
           << "snap " << snap("marked") << "\n"
           << "menu \"&Edit\" \"Delete News Items\"\npause 1500\n"
           << "snap " << snap("deleted") << "\n";
    script.close();

    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "walk.txt").string()}),
              0)
        << LogText("run.log");
    const std::string log = LogText("run.log");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    for (const std::string& shot : shots)
        KeepShots({shot.c_str()});

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // Every feed was subscribed once.
    std::multiset<std::string> titles;
    for (const std::string& title :
         Column(db, "SELECT Title FROM tblChannelsV11 WHERE Url LIKE 'http://127.0.0.1:%'"))
        titles.insert(title);
    EXPECT_EQ(titles, (std::multiset<std::string>{"Harbour News", "Tide Tables", "Ferry Notices",
                                                  "Pier Works"}));
    // Every item the server served is stored once, the deleted one too.
    std::map<std::string, int> stored;
    for (const std::string& link : Column(db, "SELECT Link FROM tblItemsV11"))
        ++stored[link];
    std::map<std::string, int> served;
    for (const CServedFeed& feed : ServedFeeds())
        for (const char* item : feed.items)
            served[address + item] = 1;
    EXPECT_EQ(stored, served) << log;
    // The headline read first was marked read and important, then moved to
    // Deleted News, which keeps the channel it came from.
    EXPECT_EQ(Column(db, ("SELECT IsRead || ',' || Importance || ',' || (ChannelID = " +
                          std::to_string(CNewsDataBase::RecycleChannelId) +
                          ") FROM tblItemsV11 WHERE Title = 'High water at six'")
                             .c_str()),
              std::vector<std::string>{"1,1,1"})
        << log;
}

// A feed behind a login: Update All asks for it, the user types it and keeps
// the password; the feed's item arrives, and the store holds the password
// only protected.
TEST_F(HostReaderTest, ALoginTheServerAsksForIsAnsweredAndItsPasswordKeptProtected)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    const std::string locked = WithAddress(
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Locked Quay</title>"
        "<link>$/</link><description>Members only</description>"
        "<item><title>Members meet at eight</title><link>$/members</link>"
        "<description>The members meet at eight.</description></item></channel></rss>",
        address);
    server.Server().Get("/locked.xml",
                        [locked](const httplib::Request& req, httplib::Response& res)
                        {
                            // "harbour:s3cret"
                            if (req.get_header_value("Authorization") ==
                                "Basic aGFyYm91cjpzM2NyZXQ=")
                            {
                                res.set_content(locked, "application/rss+xml");
                                return;
                            }
                            res.status = 401;
                            res.set_header("WWW-Authenticate", "Basic realm=\"quay\"");
                        });
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        ASSERT_GT(db.AddChannel(1, "Locked Quay", (address + "/locked.xml").c_str(),
                                CNewsDataBase::TypeChannel, false, true),
                  0);
    }
    const char* shots[] = {"walkthrough_login.png", "walkthrough_login_typed.png",
                           "walkthrough_logged_in.png"};
    {
        // The user name field has the focus; the box below the password
        // keeps it. The steps follow the login's coming up, however late
        // the update reaches the feed.
        std::ofstream script(m_dir / "login.txt");
        script << "pause 1500\n"
               << "when \"Login\" 1 1000 snap " << (m_dir / shots[0]).string() << "\n"
               << "when \"Login\" 1 1500 type \"harbour\"\n"
               << "when \"Login\" 1 2000 keys 0 tab\n"
               << "when \"Login\" 1 2500 type \"s3cret\"\n"
               << "when \"Login\" 1 3000 keys 0 tab space\n"
               << "when \"Login\" 1 3500 snap " << (m_dir / shots[1]).string() << "\n"
               << "when \"Login\" 1 4000 keys 0 return\n"
               << "send 273 32818\npause 8000\n"
               << "click Channel 16 9\nclick Channel 90 45\npause 1500\n"
               << "snap " << (m_dir / shots[2]).string() << "\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "login.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1], shots[2]});

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(Column(db, "SELECT Title FROM tblItemsV11"),
              std::vector<std::string>{"Members meet at eight"})
        << LogText("run.log");
    EXPECT_EQ(Column(db, "SELECT LoginName FROM tblChannelInfo WHERE LoginName <> ''"),
              std::vector<std::string>{"harbour"});
    const std::string dbFile = GetStoreDataFolder().GetString() + std::string("/newsfeed.db");
    std::ifstream in(dbFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
}

// Export Channels writes the outline list where the user names it in the
// save dialog; it lists every subscribed feed by its address.
TEST_F(HostReaderTest, ExportChannelsWritesEveryFeedToTheFileTheUserNames)
{
    const std::vector<std::string> feeds = {"http://127.0.0.1:9/tides.xml",
                                            "http://127.0.0.1:9/ferries.xml"};
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        for (const std::string& url : feeds)
            ASSERT_GT(db.AddChannel(1, url.substr(url.rfind('/') + 1).c_str(), url.c_str(),
                                    CNewsDataBase::TypeChannel, false, true),
                      0);
    }
    // The name field of the dialog has the name without its extension
    // selected: the typed path takes its place.
    const fs::path exported = m_dir / "exported";
    const char* shots[] = {"walkthrough_export_dialog.png"};
    std::ofstream(m_dir / "export.txt") << "pause 1500\n"
                                        << "later 2500 type \"" << exported.string() << "\"\n"
                                        << "later 3500 snap " << (m_dir / shots[0]).string() << "\n"
                                        << "later 4000 keys 0 return\n"
                                        << "menu \"&File\" \"&Export Channels\"\npause 1500\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "export.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0]});
    std::ifstream in(exported.string() + ".opml");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(text.empty()) << LogText("run.log");
    for (const std::string& url : feeds)
        EXPECT_NE(text.find("xmlUrl=\"" + url + "\""), std::string::npos) << text;
}

// An item in Deleted News goes back to its channel with Undelete from the
// headline's menu.
TEST_F(HostReaderTest, UndeleteBringsAnItemBackFromDeletedNews)
{
    CLoopbackServer server;
    const std::string body = WithAddress(ServedFeeds()[0].body, server.Url(""));
    server.Server().Get("/rss2.xml", [body](const httplib::Request&, httplib::Response& res)
                        { res.set_content(body, "application/rss+xml"); });
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed feed;
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/rss2.xml").c_str(), 10000));
        const long channel = StoreNewsFeed(feed, 1, nullptr, false, false, 0);
        ASSERT_GT(channel, 0);
        CSqliteRS rs;
        ASSERT_TRUE(db.Query(rs, "SELECT ItemID FROM tblItemsV11 WHERE Title = 'Nets mended'"));
        ASSERT_FALSE(rs.IsEOF());
        ASSERT_TRUE(db.DeleteItem(channel, rs.GetLong("ItemID"), false, true));
    }
    const char* shots[] = {"walkthrough_undelete_menu.png", "walkthrough_undeleted.png"};
    // The tree starts folded: Deleted News is its second row. The menu's
    // Undelete is the third enabled item from its end.
    std::ofstream(m_dir / "undelete.txt")
        << "pause 1500\nclick Channel 90 27\npause 1000\nclick Headline 200 47\npause 500\n"
        << "later 1500 snap " << (m_dir / shots[0]).string() << "\n"
        << "later 2000 keys 0 up up up return\n"
        << "right-click Headline 200 47\npause 2500\n"
        << "snap " << (m_dir / shots[1]).string() << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "undelete.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1]});
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, ("SELECT Title FROM tblItemsV11 WHERE ChannelID = " +
                          std::to_string(CNewsDataBase::RecycleChannelId))
                             .c_str()),
              std::vector<std::string>{})
        << LogText("run.log");
    EXPECT_EQ(Column(db, "SELECT COUNT(*) FROM tblItemsV11"), std::vector<std::string>{"2"});
}

// Find lists the headlines whose texts hold the words: the first one found
// is the only headline with them, and reading it opens its page.
TEST_F(HostReaderTest, FindListsTheHeadlinesWithTheWordsAndTheFirstOneReads)
{
    CLoopbackServer server;
    const std::string body = WithAddress(ServedFeeds()[0].body, server.Url(""));
    server.Server().Get("/rss2.xml", [body](const httplib::Request&, httplib::Response& res)
                        { res.set_content(body, "application/rss+xml"); });
    server.Server().Get(
        R"(/([a-z]+))", [](const httplib::Request& req, httplib::Response& res)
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
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/rss2.xml").c_str(), 10000));
        ASSERT_GT(StoreNewsFeed(feed, 1, nullptr, false, false, 0), 0);
    }
    const char* shots[] = {"walkthrough_find.png", "walkthrough_found.png"};
    std::ofstream(m_dir / "find.txt") << "pause 1500\n"
                                      << "later 1500 type \"slipway\"\n"
                                      << "later 2000 snap " << (m_dir / shots[0]).string() << "\n"
                                      << "later 2500 keys 0 return\n"
                                      << "click toolbar 380 10\npause 2000\n"
                                      << "click Headline 200 47\npause 2500\n"
                                      << "snap " << (m_dir / shots[1]).string() << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "find.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1]});
    std::vector<std::string> pages;
    for (const httplib::Request& r : server.Requests())
        if (r.path != "/rss2.xml" && r.path != "/favicon.ico") pages.push_back(r.path);
    EXPECT_EQ(pages, std::vector<std::string>{"/nets"}) << LogText("run.log");
}

// The user's choices outlast the host: the reading pane is put at the
// right, and the automatic update and purge are switched on in the options
// with an interval and an age typed into their boxes; after a restart all
// three are there. In the second run one channel's items older than a
// month are purged and the other channel is unsubscribed.
TEST_F(HostReaderTest, OptionsOutlastARestartThenAChannelIsPurgedAndUnsubscribed)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    const std::string harbour = WithAddress(ServedFeeds()[0].body, address);
    const std::string pier = WithAddress(ServedFeeds()[3].body, address);
    server.Server().Get("/rss2.xml", [harbour](const httplib::Request&, httplib::Response& res)
                        { res.set_content(harbour, "application/rss+xml"); });
    server.Server().Get("/atom10.xml", [pier](const httplib::Request&, httplib::Response& res)
                        { res.set_content(pier, "application/atom+xml"); });
    server.Start();
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        for (const char* path : {"/rss2.xml", "/atom10.xml"})
        {
            CNewsFeed feed;
            ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url(path).c_str(), 10000));
            ASSERT_GT(StoreNewsFeed(feed, 1, nullptr, false, false, 0), 0);
        }
        // One item of each channel arrived two months ago.
        ASSERT_TRUE(db.Exec(("UPDATE tblItemsV11 SET Received = Received - 5184000 WHERE Link IN "
                             "('" +
                             address + "/nets', '" + address + "/railings')")
                                .c_str()));
        // The automatic update and purge start switched off.
        ASSERT_TRUE(db.Exec("UPDATE tblSystemV11 SET UpdateMins = 0, PurgeDays = 0"));
    }
    const std::vector<std::string> shots = {
        "walkthrough_pane_right.png",  "walkthrough_options_typed.png",
        "walkthrough_restarted.png",   "walkthrough_options_kept.png",
        "walkthrough_purge.png",       "walkthrough_purged.png",
        "walkthrough_unsubscribed.png"};
    auto shot = [&](size_t i) { return (m_dir / shots[i]).string(); };
    // The options open on General; the page list's keys reach Advanced. A
    // click on a switch ticks it and enables its box, which the Tab key
    // enters with its 0 selected, so the typed number replaces it.
    const std::string advanced = "when \"Tidewell Options\" 1 1000 click OptionsPageList 40 8\n"
                                 "when \"Tidewell Options\" 1 1500 keys 0 down down\n";
    std::ofstream(m_dir / "options.txt")
        << "pause 1500\n"
        << "menu \"&View\" \"&Right\"\npause 1000\n"
        << "click Channel 16 9\nclick Channel 90 45\npause 1000\n"
        << "snap " << shot(0) << "\n"
        << advanced
        << "when \"Tidewell Options\" 1 3000 click \"Check for news update every \" 6 6\n"
        << "when \"Tidewell Options\" 1 4000 keys 0 tab\n"
        << "when \"Tidewell Options\" 1 4500 type \"45\"\n"
        << "when \"Tidewell Options\" 1 5500 click \"Delete news items that are older than \" 6 6\n"
        << "when \"Tidewell Options\" 1 6500 keys 0 tab\n"
        << "when \"Tidewell Options\" 1 7000 type \"12\"\n"
        << "when \"Tidewell Options\" 1 8000 snap " << shot(1) << "\n"
        << "when \"Tidewell Options\" 1 8500 click \"&OK\" 10 10\n"
        << "menu \"&Tools\" \"&Tidewell Options...\"\npause 1000\n";
    // The tree comes back unfolded as it was left. After the restart the
    // options' Advanced page is pictured and cancelled; the first channel
    // is purged of what is older than the purge dialog's 30 days, and the
    // second one deleted.
    std::ofstream(m_dir / "restart.txt")
        << "pause 1500\n"
        << "click Channel 90 45\npause 1000\n"
        << "snap " << shot(2) << "\n"
        << advanced << "when \"Tidewell Options\" 1 3000 shot " << shot(3) << " 0\n"
        << "menu \"&Tools\" \"&Tidewell Options...\"\npause 1000\n"
        << "when \"Purge\" 1 1000 snap " << shot(4) << "\n"
        << "when \"Purge\" 1 1500 click \"Quick Purge\" 5 5\n"
        << "later 1500 keys 0 up up up up return\n"
        << "right-click Channel 90 45\npause 3000\n"
        << "snap " << shot(5) << "\n"
        << "click Channel 90 63\npause 1000\n"
        << "menu \"&Edit\" \"Delete News Group/Channel\"\npause 3000\n"
        << "snap " << shot(6) << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run1.log").string(), "--script",
                       (m_dir / "options.txt").string()}),
              0)
        << LogText("run1.log");
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run2.log").string(), "--script",
                       (m_dir / "restart.txt").string()}),
              0)
        << LogText("run2.log");
    for (const std::string& name : shots)
        KeepShots({name.c_str()});
    const std::string log = LogText("run1.log") + LogText("run2.log");

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    CNewsOptions options;
    options.Load();
    EXPECT_EQ(options.m_nReadingPane, 1) << log;
    // What was typed on the Advanced page, with both switches on.
    EXPECT_EQ(Column(db, "SELECT UpdateMins || ',' || PurgeDays FROM tblSystemV11"),
              std::vector<std::string>{"45,12"})
        << log;
    // The harbour's old item was purged; the pier's channel went with its
    // items.
    EXPECT_EQ(Column(db, "SELECT Title FROM tblChannelsV11 WHERE Url LIKE 'http://127.0.0.1:%'"),
              std::vector<std::string>{"Harbour News"})
        << log;
    EXPECT_EQ(Column(db, "SELECT Link FROM tblItemsV11"),
              std::vector<std::string>{address + "/lamps"})
        << log;
}

// A channel dragged with the pointer from one group onto another moves
// there.
TEST_F(HostReaderTest, AChannelDraggedOntoAnotherGroupMovesThere)
{
    long ferries = 0;
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        ferries = db.AddChannel(1, "Ferries", nullptr, CNewsDataBase::TypeChannel, true, true);
        ASSERT_GT(ferries, 0);
        ASSERT_GT(db.AddChannel(1, "Harbour News", "http://127.0.0.1:9/harbour.xml",
                                CNewsDataBase::TypeChannel, false, true),
                  0);
    }
    const char* shots[] = {"walkthrough_drag_before.png", "walkthrough_dragged.png"};
    std::ofstream(m_dir / "drag.txt") << "pause 1500\nclick Channel 16 9\npause 1000\n"
                                      << "snap " << (m_dir / shots[0]).string() << "\n"
                                      << "drag Channel 90 63 Channel 70 27\npause 2000\n"
                                      << "snap " << (m_dir / shots[1]).string() << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "drag.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0], shots[1]});
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, "SELECT GroupID FROM tblChannelsV11 WHERE Title = 'Harbour News'"),
              std::vector<std::string>{std::to_string(ferries)})
        << LogText("run.log");
}

// A watch rule acts on the next update: the new item whose title has the
// rule's word goes into the rule's folder, the other new one stays in its
// channel.
TEST_F(HostReaderTest, AWatchRuleMovesTheMatchingItemOfTheNextUpdateIntoItsFolder)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    std::atomic<bool> later{false};
    const std::string first = WithAddress(
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Harbour News</title>"
        "<link>$/</link><item><title>Lamps along the quay</title><link>$/lamps</link></item>",
        address);
    const std::string added =
        WithAddress("<item><title>Ferry leaves at nine</title><link>$/ferry</link></item>"
                    "<item><title>Nets mended</title><link>$/nets</link></item>",
                    address);
    server.Server().Get("/rss2.xml",
                        [&later, first, added](const httplib::Request&, httplib::Response& res) {
                            res.set_content(first + (later ? added : "") + "</channel></rss>",
                                            "application/rss+xml");
                        });
    server.Start();
    long folder = 0, channel = 0;
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed feed;
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/rss2.xml").c_str(), 10000));
        channel = StoreNewsFeed(feed, 1, nullptr, false, false, 0);
        ASSERT_GT(channel, 0);
        folder = db.AddChannel(1, "Kept", nullptr, CNewsDataBase::TypeRoot, false, true);
        ASSERT_GT(folder, 0);
        CFilterRule rule;
        rule.m_strName = "Ferries";
        rule.m_strPattern = "ferry";
        rule.m_nField = CFilterRule::FieldTitle;
        rule.m_nExpression = CFilterRule::ExpressionNatural;
        rule.m_nAction = CFilterRule::ActionMove;
        rule.m_nActionData = folder;
        ASSERT_TRUE(rule.Save());
    }
    later = true;
    const char* shots[] = {"walkthrough_watch_moved.png"};
    std::ofstream(m_dir / "watch.txt") << "pause 1500\nclick Channel 16 9\n"
                                       << "send 273 32818\npause 5000\n"
                                       << "click Channel 90 63\npause 1500\n"
                                       << "snap " << (m_dir / shots[0]).string() << "\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "watch.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({shots[0]});
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(
        Column(
            db,
            ("SELECT Title FROM tblItemsV11 WHERE ChannelID = " + std::to_string(folder)).c_str()),
        std::vector<std::string>{"Ferry leaves at nine"})
        << LogText("run.log");
    EXPECT_EQ(
        Column(db, ("SELECT COUNT(*) FROM tblItemsV11 WHERE ChannelID = " + std::to_string(channel))
                       .c_str()),
        std::vector<std::string>{"2"});
}
