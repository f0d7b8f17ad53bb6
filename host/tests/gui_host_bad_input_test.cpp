// What goes wrong on the way, met in the running host (under xvfb-run)
// against a server of the test's own on 127.0.0.1: feeds that answer 500,
// stall or run to 50 MB, a login refused for a wrong password, an address
// that is no feed, a page whose feed link points at a local file, and an
// outline list of 10,000 feeds. Each is answered with a message or passed
// over, the window keeps painting, and what the store held before stays.
// A page's announced feed is subscribed through the status bar on the way.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Lets a stalled handler go when the test ends, before the server stops.
struct CRelease
{
    std::atomic<bool> released{false};
    ~CRelease() { released = true; }
};

std::set<std::string> Links(CNewsDataBase& db)
{
    std::set<std::string> links;
    for (const std::string& link : Column(db, "SELECT Link FROM tblItemsV11"))
        links.insert(link);
    return links;
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
} // namespace

// Update All over five stored channels, of which only one answers as it
// did: one answers 500, one stalls, one sends 50 MB, and one refuses the
// stored password and then the one typed at the prompt, which is then
// cancelled. The good channel gets its new item, the others keep theirs,
// and the pictures taken while the stalled feed is waited for show the
// window painted.
TEST_F(HostReaderTest, FeedsThatFailKeepTheirItemsWhileTheOthersUpdate)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    std::atomic<bool> failing{false};
    CRelease release;
    auto serve = [&](const char* path, const std::string& title, std::vector<std::string> names,
                     std::function<bool(httplib::Response&)> failure)
    {
        const std::string body = Rss(title, address, names);
        server.Server().Get(
            path,
            [&failing, body, failure](const httplib::Request&, httplib::Response& res)
            {
                if (failing && failure(res)) return;
                res.set_content(body, "application/rss+xml");
            });
    };
    // The good feed has one more item once the others fail.
    const std::string harbourNow = Rss("Harbour", address, {"quay", "nets", "late"});
    serve("/harbour.xml", "Harbour", {"quay", "nets"},
          [harbourNow](httplib::Response& res)
          {
              res.set_content(harbourNow, "application/rss+xml");
              return true;
          });
    serve("/broken.xml", "Broken", {"mast", "sail"},
          [](httplib::Response& res)
          {
              res.status = 500;
              res.set_content("<html><body>Internal Server Error</body></html>", "text/html");
              return true;
          });
    serve("/stalled.xml", "Stalled", {"anchor", "chain"},
          [&release](httplib::Response&)
          {
              for (int i = 0; i < 300 && !release.released; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              return false;
          });
    // 50 MB of items, sent as fast as the client reads.
    serve("/huge.xml", "Huge", {"keel", "hull"},
          [address](httplib::Response& res)
          {
              constexpr size_t kSize = 50u * 1024 * 1024;
              res.set_content_provider(
                  kSize, "application/rss+xml",
                  [address](size_t offset, size_t length, httplib::DataSink& sink)
                  {
                      std::string chunk;
                      if (offset == 0)
                          chunk = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
                                  "<title>Huge</title>";
                      while (chunk.size() < std::min<size_t>(length, 65536))
                          chunk += "<item><title>Huge filler</title><link>" + address +
                                   "/filler</link></item>";
                      chunk.resize(std::min(chunk.size(), length));
                      return sink.write(chunk.data(), chunk.size());
                  });
              return true;
          });
    // "harbour:s3cret"
    const std::string locked = Rss("Locked", address, {"members"});
    server.Server().Get("/locked.xml",
                        [locked](const httplib::Request& req, httplib::Response& res)
                        {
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

    std::set<std::string> before;
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        for (const char* path : {"/harbour.xml", "/broken.xml", "/stalled.xml", "/huge.xml"})
        {
            CNewsFeed feed;
            ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url(path).c_str(), 10000)) << path;
            ASSERT_GT(StoreNewsFeed(feed, 1, nullptr, false, false, 0), 0) << path;
        }
        CNewsFeed feed;
        ASSERT_TRUE(feed.Fetch(server.Url("/locked.xml").c_str(), nullptr, "harbour", "s3cret", 0,
                               nullptr));
        const long channel = StoreNewsFeed(feed, 1, nullptr, false, false, 0);
        ASSERT_GT(channel, 0);
        // The password the server has since changed.
        ASSERT_TRUE(db.SetChannelLogin(channel, "harbour", "0ldpassw0rd"));
        before = Links(db);
        ASSERT_EQ(before.size(), 9u);
    }
    failing = true;

    const std::vector<std::string> shots = {"bad_login_refused.png", "bad_login_again.png",
                                            "bad_updating.png", "bad_updated.png"};
    auto shot = [&](size_t i) { return (m_dir / shots[i]).string(); };
    {
        // The stored password is refused: the prompt comes with the stored
        // name in place, only another wrong password is typed, and the
        // second prompt is cancelled.
        std::ofstream script(m_dir / "update.txt");
        script << "pause 1500\n"
               << "when \"Login\" 1 1000 snap " << shot(0) << "\n"
               << "when \"Login\" 1 1500 keys 0 tab\n"
               << "when \"Login\" 1 2000 type \"guessed\"\n"
               << "when \"Login\" 1 2500 keys 0 return\n"
               << "when \"Login\" 2 1000 snap " << shot(1) << "\n"
               << "when \"Login\" 2 1500 keys 0 escape\n"
               << "click Channel 16 9\n"
               << "send 273 32818\npause 3000\n"
               << "snap " << shot(2) << "\npause 12000\n"
               << "click Channel 90 45\npause 1500\n"
               << "snap " << shot(3) << "\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "update.txt").string()}),
              0)
        << LogText("run.log");
    for (const std::string& name : shots)
        KeepShots({name.c_str()});
    const std::string log = LogText("run.log");
    EXPECT_NE(log.find("dialog Login 2"), std::string::npos) << log;

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    std::set<std::string> expected = before;
    expected.insert(address + "/late");
    EXPECT_EQ(Links(db), expected) << log;
    // The typed password went to the server with the stored name the prompt
    // offered, and no password is in the file in clear.
    int typed = 0;
    for (const httplib::Request& r : server.Requests())
        typed += r.path == "/locked.xml" &&
                 r.get_header_value("Authorization") == "Basic aGFyYm91cjpndWVzc2Vk";
    EXPECT_EQ(typed, 1) << log;
    const std::string bytes =
        FileText(GetStoreDataFolder().GetString() + std::string("/newsfeed.db"));
    ASSERT_FALSE(bytes.empty());
    for (const char* secret : {"s3cret", "0ldpassw0rd", "guessed"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

// The status bar offers the feed a page announces, and the wizard
// subscribes it; a page whose feed link points at a local file, an address
// that answers 500 and an outline list of 10,000 feeds follow. The first
// two leave the wizard's message and subscribe nothing; the list is shown
// whole, and the channel subscribed first keeps its items through all.
TEST_F(HostReaderTest, APagesFeedIsSubscribedFromTheStatusBarAndBadAddressesAreRefused)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    const std::string harbour = Rss("Harbour", address, {"quay", "nets"});
    server.Server().Get("/harbour.xml", [harbour](const httplib::Request&, httplib::Response& res)
                        { res.set_content(harbour, "application/rss+xml"); });
    server.Server().Get("/broken.xml",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.status = 500;
                            res.set_content("<html><body>Internal Server Error</body></html>",
                                            "text/html");
                        });
    auto page = [](const std::string& title, const std::string& href)
    {
        return "<html><head><title>" + title +
               "</title><link rel=\"alternate\" type=\"application/rss+xml\" "
               "title=\"News\" href=\"" +
               href + "\"></head><body><h1>" + title + "</h1></body></html>";
    };
    const std::string harbourPage = page("The harbour", "/harbour.xml");
    const std::string filePage = page("A local feed", "file:///etc/hostname");
    server.Server().Get("/harbour.html",
                        [harbourPage](const httplib::Request&, httplib::Response& res)
                        { res.set_content(harbourPage, "text/html"); });
    server.Server().Get("/local.html", [filePage](const httplib::Request&, httplib::Response& res)
                        { res.set_content(filePage, "text/html"); });
    constexpr int kOutlines = 10000;
    std::string many = "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>Every "
                       "quay</title></head><body>";
    for (int i = 0; i < kOutlines; ++i)
        many += "<outline text=\"Quay " + std::to_string(i) + "\" xmlUrl=\"" + address + "/quay/" +
                std::to_string(i) + ".xml\"/>";
    many += "</body></opml>";
    server.Server().Get("/many.opml", [many](const httplib::Request&, httplib::Response& res)
                        { res.set_content(many, "text/x-opml"); });
    server.Start();

    const std::vector<std::string> shots = {"bad_page_with_feed.png",  "bad_page_wizard.png",
                                            "bad_page_subscribed.png", "bad_local_link.png",
                                            "bad_wizard_500.png",      "bad_outline_10000.png",
                                            "bad_after_all.png"};
    auto shot = [&](size_t i) { return (m_dir / shots[i]).string(); };
    {
        std::ofstream script(m_dir / "pages.txt");
        // The page opens in a tab; the status bar's region pane (its right
        // end) says a feed was found and, clicked, opens the wizard on the
        // page's address; Auto Discovery finds the one feed.
        script << "pause 1500\n"
               << "send 3024 \"" << address << "/harbour.html\" 0\n"
               << "wait \"list news_window_list: [Home] [The harbour]\" 20000\npause 1500\n"
               << "snap " << shot(0) << "\n"
               << "when \"New Channel\" 1 1000 click \"Auto Discovery\" 5 5\n"
               << "when \"New Channel\" 1 1500 snap " << shot(1) << "\n"
               << "when \"New Channel\" 1 2000 click WizardNext 10 10\n"
               << "when \"New Channel\" 1 5000 click WizardNext 10 10\n"
               << "when \"New Channel\" 1 6000 click WizardFinish 10 10\n"
               << "when \"Subscribe News\" 1 300 snap " << shot(2) << "\n"
               << "when \"Subscribe News\" 1 800 keys 0 return\n"
               << "click statusbar -60 10\npause 1500\n"
               // The local file is no address to fetch; the wizard is
               // pictured with its message and cancelled.
               << "send 3024 \"" << address << "/local.html\" 0\n"
               << "wait \"list news_window_list: [Home] [The harbour] [A local feed]\" 20000\n"
               << "pause 1500\n"
               << "when \"New Channel\" 2 1000 click \"Auto Discovery\" 5 5\n"
               << "when \"New Channel\" 2 1500 click WizardNext 10 10\n"
               << "when \"New Channel\" 2 4500 shot " << shot(3) << " 0\n"
               << "click statusbar -60 10\npause 1500\n"
               // An address that answers 500.
               << "when \"New Channel\" 3 1000 click WizardNext 10 10\n"
               << "when \"New Channel\" 3 4000 shot " << shot(4) << " 0\n"
               << "send 2040 1 \"" << address
               << "/broken.xml\"\npause 1000\n"
               // The list of 10,000 feeds is read and shown whole; the
               // wizard is pictured on it and cancelled.
               << "when \"New Channel\" 4 1000 click WizardNext 10 10\n"
               << "when \"New Channel\" 4 8000 shot " << shot(5) << " 0\n"
               << "send 2040 2 \"" << address << "/many.opml\"\npause 1000\n"
               << "snap " << shot(6) << "\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "pages.txt").string()}),
              0)
        << LogText("run.log");
    for (const std::string& name : shots)
        KeepShots({name.c_str()});
    const std::string log = LogText("run.log");
    EXPECT_NE(log.find("dialog New Channel 4"), std::string::npos) << log;

    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(
        Column(
            db,
            ("SELECT Title FROM tblChannelsV11 WHERE Url = '" + address + "/harbour.xml'").c_str()),
        std::vector<std::string>{"Harbour"})
        << log;
    EXPECT_EQ(Column(db, "SELECT COUNT(*) FROM tblChannelsV11 WHERE Url LIKE 'file:%' OR Url "
                         "LIKE '%/broken.xml' OR Url LIKE '%/local.html'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(
        Column(db,
               ("SELECT COUNT(*) FROM tblItemsV11 WHERE Link LIKE '" + address + "/%'").c_str()),
        std::vector<std::string>{"2"});
}
