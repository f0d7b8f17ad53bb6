// Web pages in the running host (under xvfb-run) against a server of the
// test's own on 127.0.0.1: a feed link clicked in a page opens the New
// Channel wizard and leaves the page where it is, a page's script reaches
// the reader through its external object, the tab menu's page commands work
// on a fresh home, and feeds are fetched through a proxy that asks for a
// login.
#include "feedreader/store/news_database.h"
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The ".url" files in a folder (not below it), with their texts.
std::vector<std::string> UrlFiles(const fs::path& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".url")
        {
            std::ifstream in(e.path());
            out.push_back(e.path().filename().string() + ": " +
                          std::string(std::istreambuf_iterator<char>(in), {}));
        }
    return out;
}

// The lines of the call log that list the tabs.
std::vector<std::string> TabLists(const std::string& log)
{
    std::vector<std::string> lists;
    size_t at = 0;
    for (size_t end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
    {
        std::string line = log.substr(at, end - at);
        if (line.rfind("list news_window_list:", 0) == 0 &&
            (lists.empty() || lists.back() != line.substr(23)))
            lists.push_back(line.substr(23));
    }
    return lists;
}

TEST_F(HostReaderTest, AFeedLinkClickedInAPageOpensTheWizardAndThePageStaysWithItsHistory)
{
    CLoopbackServer server;
    // Each page is one link as large as the window.
    auto page = [](const char* title, const char* link)
    {
        return std::string("<html><head><title>") + title +
               "</title><style>body{margin:0} a{display:block;height:3000px}</style></head>"
               "<body>" +
               link + "</body></html>";
    };
    const std::string start = page("Start", "<a href=\"/harbour.html\">The harbour</a>");
    const std::string harbour =
        page("The harbour",
             "<a rel=\"alternate\" type=\"application/rss+xml\" href=\"/harbour.xml\">News</a>");
    server.Server().Get("/start.html", [start](const httplib::Request&, httplib::Response& res)
                        { res.set_content(start, "text/html"); });
    server.Server().Get("/harbour.html", [harbour](const httplib::Request&, httplib::Response& res)
                        { res.set_content(harbour, "text/html"); });
    std::mutex mutex;
    int wizardFetches = 0, pageFetches = 0;
    server.Server().Get(
        "/harbour.xml",
        [&](const httplib::Request& req, httplib::Response& res)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The web engine names itself; the wizard's
                // client does not.
                const std::string agent = req.get_header_value("User-Agent");
                ++(agent.find("AppleWebKit") != std::string::npos ? pageFetches : wizardFetches);
            }
            res.set_content("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>"
                            "Harbour</title><link>http://127.0.0.1/</link><description>d"
                            "</description><item><title>Tide</title></item></channel></rss>",
                            "application/rss+xml");
        });
    server.Start();
    const std::string feed = server.Url("/harbour.xml");

    const char* shots[] = {"feed_link_wizard.png", "feed_link_cancelled.png",
                           "feed_link_finished.png", "feed_link_back.png"};
    auto shot = [&](int i) { return (m_dir / shots[i]).string(); };
    {
        // Start, then the harbour page by its link; its feed link is clicked
        // twice: the wizard is cancelled, then finished. Back then goes to
        // Start, as before the clicks.
        std::ofstream script(m_dir / "feedlink.txt");
        script << "pause 1500\n"
               << "send 3024 \"" << server.Url("/start.html") << "\" 0\n"
               << "wait \"list news_window_list: [Home] [Start]\" 20000\npause 1000\n"
               << "click Tidewell 200 200\n"
               << "wait \"list news_window_list: [Home] [The harbour]\" 20000\npause 1500\n"
               << "when \"New Channel\" 1 1500 shot " << shot(0) << " 0\n"
               << "click Tidewell 200 200\npause 3000\n"
               << "snap " << shot(1) << "\n"
               << "when \"New Channel\" 2 1500 click WizardNext 10 10\n"
               << "when \"New Channel\" 2 4500 click WizardNext 10 10\n"
               << "when \"New Channel\" 2 6000 click WizardFinish 10 10\n"
               << "when \"Subscribe News\" 1 500 keys 0 return\n"
               << "click Tidewell 200 200\npause 3000\n"
               << "snap " << shot(2) << "\n"
               << "send 273 564\n"
               << "wait \"list news_window_list: [Home] [Start]\" 10000\npause 1000\n"
               << "snap " << shot(3) << "\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "feedlink.txt").string()}),
              0)
        << LogText("run.log");
    for (const char* name : shots)
        KeepShots({name});
    const std::string log = LogText("run.log");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    EXPECT_NE(log.find("dialog New Channel 2"), std::string::npos) << log;
    // The tab showed the harbour page until Back went to Start, and never
    // the feed (titles shown while a page loads may come between).
    // A page's tab shows its address until the page's title has come; on a
    // slow load that comes between the titles, and is left out here.
    const std::vector<std::string> all = TabLists(log);
    std::vector<std::string> lists;
    for (const std::string& list : all)
        if (list.find("[http") == std::string::npos && (lists.empty() || lists.back() != list))
            lists.push_back(list);
    ASSERT_GE(lists.size(), 3u) << log;
    EXPECT_EQ(
        std::vector<std::string>(lists.end() - 3, lists.end()),
        (std::vector<std::string>{"[Home] [Start]", "[Home] [The harbour]", "[Home] [Start]"}))
        << log;
    for (const std::string& list : all)
        EXPECT_EQ(list.find("harbour.xml"), std::string::npos) << list;
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(pageFetches, 0) << "the page never went to the feed";
        EXPECT_GE(wizardFetches, 1);
    }
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(
        Column(db, ("SELECT COUNT(*) FROM tblChannelsV11 WHERE Url = '" + feed + "'").c_str()),
        std::vector<std::string>{"1"});
}

// A page's script reaches the reader through its external object: web and
// feed addresses go to the wizard or a new tab, anything else opens nothing.
TEST_F(HostReaderTest, APagesScriptSubscribesAndOpensOnlyWebAddressesThroughTheExternalObject)
{
    CLoopbackServer server;
    const std::string address = server.Url("");
    // Each call's answer is noted; the title shows them once the feed's
    // own Subscribe has answered.
    std::string script = "<script>var x = window.external, seen = [];"
                         "function note(name) { return function (r) { seen.push(r); }; }"
                         "x.Subscribe('javascript:alert(1)').then(note('js'));"
                         "x.Subscribe2(' data:text/xml,<rss/>', 'rss').then(note('data'));"
                         "x.Navigate('file:///etc/hostname').then(note('file'));"
                         "x.Navigate('javascript:document.title=1').then(note('navjs'));";
    script += "x.Subscribe('" + address + "/' + 'a'.repeat(100 * 1024)).then(note('long'));";
    script += "x.Subscribe('').then(note('empty'));";
    script += "x.Navigate('" + address + "/second.html').then(note('nav'));";
    script += "setTimeout(function () { x.Subscribe('" + address + "/harbour.xml').then(";
    script += "function (r) { document.title = 'Stored ' + r + ', ' + seen.filter(function (v) {";
    script += "return v === 0; }).length + ' of ' + seen.length + ' answered 0'; }); }, 1500);";
    script += "</script>";
    server.Server().Get("/auto.html",
                        [script](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><head><title>Automation</title></head><body>" +
                                                script + "</body></html>",
                                            "text/html");
                        });
    server.Server().Get(
        "/second.html", [](const httplib::Request&, httplib::Response& res)
        { res.set_content("<html><head><title>Second</title></head></html>", "text/html"); });
    server.Server().Get("/harbour.xml",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content(
                                "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>"
                                "Harbour</title><link>http://127.0.0.1/</link><description>d"
                                "</description><item><title>Tide</title></item></channel></rss>",
                                "application/rss+xml");
                        });
    server.Start();
    const std::string shot = (m_dir / "page_script_wizard.png").string();
    {
        // The wizard opens at its address page with the feed's address:
        // Next, Next, Finish and the message's OK subscribe.
        std::ofstream steps(m_dir / "auto.txt");
        steps << "pause 1500\n"
              << "when \"New Channel\" 1 1500 snap " << shot << "\n"
              << "when \"New Channel\" 1 2000 click WizardNext 10 10\n"
              << "when \"New Channel\" 1 4500 click WizardNext 10 10\n"
              << "when \"New Channel\" 1 6000 click WizardFinish 10 10\n"
              << "when \"Subscribe News\" 1 500 keys 0 return\n"
              << "send 3024 \"" << server.Url("/auto.html") << "\" 0\n"
              << "wait \"dialog New Channel 1\" 20000\npause 9000\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "auto.txt").string()}),
              0)
        << LogText("run.log");
    KeepShots({"page_script_wizard.png"});
    const std::string log = LogText("run.log");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
    EXPECT_EQ(log.find("dialog New Channel 2"), std::string::npos) << log;
    // The refused addresses are named in the status; only the web page
    // opened a tab.
    for (const char* refused : {"javascript:alert(1)", "data:text/xml", "file:///etc/hostname",
                                "javascript:document.title=1"})
        EXPECT_NE(log.find(std::string("Not opened: only web (http and https) addresses are "
                                       "followed from feeds and pages: ") +
                           refused),
                  std::string::npos)
            << refused << "\n"
            << log;
    EXPECT_EQ(TabLists(log).back(), "[Home] [Stored 1, 7 of 7 answered 0] [Second]") << log;
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_EQ(Column(db, "SELECT Url FROM tblChannelsV11 WHERE Url LIKE '%harbour.xml'"),
              std::vector<std::string>{server.Url("/harbour.xml")});
    EXPECT_EQ(Column(db, "SELECT COUNT(*) FROM tblChannelsV11 WHERE Url NOT LIKE 'http%'"),
              std::vector<std::string>{"0"});
}

TEST_F(HostReaderTest, OnAFreshHomeThePageCommandsWriteTheirShortcuts)
{
    CLoopbackServer server;
    server.Server().Get("/quay.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><head><title>The quay</title></head><body>"
                                            "<h1>The quay</h1></body></html>",
                                            "text/html");
                        });
    server.Start();
    const std::string page = server.Url("/quay.html");
    // A home where the desktop has written nothing yet.
    const fs::path home = m_dir / "home";
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    {
        // Each command is chosen from the page tab's menu; its dialog (the
        // shortcut's, the favourite's, the start pages' question) is
        // answered with Return.
        std::ofstream script(m_dir / "pages.txt");
        script << "pause 1500\n"
               << "send 3024 \"" << page << "\" 0\n"
               << "wait \"list news_window_list: [Home] [The quay]\" 20000\npause 1000\n"
               << "when \"Create Shortcut\" 1 800 keys 0 return\n"
               << "popup \"Create Shortcut\"\nright-click Tidewell 150 12\npause 2500\n"
               << "when \"Add Favorite\" 1 800 keys 0 return\n"
               << "popup \"Add to Favorites\"\nright-click Tidewell 150 12\npause 2500\n"
               << "when \"Halvore Vorazavu\" 1 800 keys 0 return\n"
               << "popup \"Add to Start Pages\"\nright-click Tidewell 150 12\npause 2500\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "pages.txt").string()}),
              0)
        << LogText("run.log");
    const std::string log = LogText("run.log");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;

    const fs::path favorites = home / ".local" / "share" / "topolux-tidewell" / "Favorites";
    EXPECT_EQ(UrlFiles(home / "Desktop"),
              std::vector<std::string>{"The quay.url: [InternetShortcut]\r\nURL=" + page +
                                       "\r\nIconIndex=1\r\nIconFile=" + server.Url("/favicon.ico")})
        << log;
    EXPECT_EQ(UrlFiles(favorites),
              std::vector<std::string>{"The quay.url: [InternetShortcut]\nURL=" + page + "\n"})
        << log;
    ASSERT_EQ(UrlFiles(favorites / "Start Pages").size(), 1u) << log;
    EXPECT_NE(UrlFiles(favorites / "Start Pages")[0].find("URL=" + page + "\r\n"),
              std::string::npos);
}
// The update goes through a proxy on 127.0.0.1 that wants a login: the
// login dialog asks once, the typed login fetches the feed, and the next
// update asks nothing.
TEST_F(HostReaderTest, AProxyLoginIsAskedOnceAndKeptForTheNextUpdate)
{
    CLoopbackServer proxy;
    std::mutex mutex;
    std::vector<std::string> seen;
    proxy.Server().Get(".*",
                       [&](const httplib::Request& req, httplib::Response& res)
                       {
                           const std::string login = req.get_header_value("Proxy-Authorization");
                           {
                               std::lock_guard<std::mutex> lock(mutex);
                               seen.push_back(req.target + " " + login);
                           }
                           if (login != "Basic cGlsb3Q6czNjcmV0") // pilot:s3cret
                           {
                               res.status = 407;
                               res.set_header("Proxy-Authenticate", "Basic realm=\"harbour\"");
                               return;
                           }
                           res.set_content(
                               "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>"
                               "Harbour</title><link>http://127.0.0.1/</link><description>d"
                               "</description><item><title>Tide</title><guid>tide</guid></item>"
                               "</channel></rss>",
                               "application/rss+xml");
                       });
    proxy.Start();
    const std::string feed = proxy.Url("/harbour.xml");
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        ASSERT_GT(
            db.AddChannel(1, "Harbour", feed.c_str(), CNewsDataBase::TypeChannel, false, true), 0);
    }
    const std::string shot = (m_dir / "proxy_login.png").string();
    {
        // Update All twice; the login is typed into the first dialog.
        std::ofstream script(m_dir / "proxy.txt");
        script << "pause 1500\n"
               << "when \"Login\" 1 1000 type \"pilot\"\n"
               << "when \"Login\" 1 1500 keys 0 tab\n"
               << "when \"Login\" 1 2000 type \"s3cret\"\n"
               << "when \"Login\" 1 2500 snap " << shot << "\n"
               << "when \"Login\" 1 3000 keys 0 return\n"
               << "send 273 32818\npause 9000\n"
               << "send 273 32818\npause 6000\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("http_proxy", proxy.Url("").c_str(), 1);
    const int run = RunHost(
        {"--call-log", (m_dir / "run.log").string(), "--script", (m_dir / "proxy.txt").string()});
    unsetenv("http_proxy");
    setenv("no_proxy", "*", 1);
    ASSERT_EQ(run, 0) << LogText("run.log");
    KeepShots({"proxy_login.png"});
    const std::string log = LogText("run.log");
    EXPECT_NE(log.find("dialog Login 1"), std::string::npos) << log;
    EXPECT_EQ(log.find("dialog Login 2"), std::string::npos) << log;
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_GE(std::count(seen.begin(), seen.end(), feed + " Basic cGlsb3Q6czNjcmV0"), 2);
    }
    CNewsDataBase db;
    ASSERT_TRUE(db.Open());
    EXPECT_NE(Column(db, "SELECT COUNT(*) FROM tblItemsV11 WHERE Title = 'Tide'"),
              std::vector<std::string>{"0"});
}

// Regression: Add to Start Pages asked its question and wrote its file, but
// no start page opened at the next start.
TEST_F(HostReaderTest, TheStartPagesOpenInTabsAtTheNextStart)
{
    CLoopbackServer server;
    server.Server().Get("/quay.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><head><title>The quay</title></head><body>"
                                            "<h1>The quay</h1></body></html>",
                                            "text/html");
                        });
    server.Start();
    const fs::path favorites = m_dir / "favorites";
    fs::create_directories(favorites / "Start Pages");
    std::ofstream(favorites / "Start Pages" / "The quay.url")
        << "[InternetShortcut]\r\nURL=" << server.Url("/quay.html") << "\r\n";
    std::ofstream(favorites / "Start Pages" / "Script.url")
        << "[InternetShortcut]\r\nURL=javascript:alert(1)\r\n";
    {
        CRegKey key;
        ASSERT_EQ(
            key.Create(HKEY_CURRENT_USER,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Vorazavu\\Shell Folders"),
            ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue("Favorites", favorites.c_str()), ERROR_SUCCESS);
        ASSERT_EQ(key.Flush(), ERROR_SUCCESS);
    }
    std::ofstream(m_dir / "start.txt")
        << "pause 1500\nwait \"list news_window_list: [Home] [The quay]\" 20000\n";
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "start.txt").string()}),
              0)
        << LogText("run.log");
    const std::vector<std::string> lists = TabLists(LogText("run.log"));
    ASSERT_FALSE(lists.empty()) << LogText("run.log");
    EXPECT_EQ(lists.back(), "[Home] [The quay]")
        << "one tab, for the page; the script address opens none";
}
} // namespace
