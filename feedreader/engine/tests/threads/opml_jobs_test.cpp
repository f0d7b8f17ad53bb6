/*
 * Runs the feed-list import, the timed list load and the timed discovery against a loopback HTTP
 * server and a test database, then checks the stored rows, the server's request log and the
 * caller's documents. The fixture's release flag is shared with the slow handlers, which poll it,
 * so a test can hold an answer back past a timeout and let it go later. Jobs that outlast their
 * caller's wait are part of what is tested, so a test must release or join them before it judges
 * the final state. The stop event is shared across tests, and SetUp clears it.
 */
#include "feedreader/engine/opml_jobs.h"
#include "feedreader/engine/job_threads.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/opml_document.h"
#include "feedreader/store/tests/feed_db_fixture.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The threads of this process now.
size_t ThreadCount()
{
    // Linux lists one entry per thread in this directory. The error_code overloads report a
    // failure instead of throwing; the loop then ends and the count so far is returned, which is 0
    // if the directory could not be opened.
    std::error_code ec;
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

// Tests the condition at least once, even with a timeout of 0, and once more after the deadline,
// so a condition that turns true during the last sleep still counts. It handles no window messages
// while it waits.
bool PollUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

// The title goes in unescaped, so it must hold no markup characters. The channel link is fixed,
// and the import test expects to find it again in the Link column.
std::string Rss(const std::string& title)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title><link>http://127.0.0.1:1/site</link><item><title>i</title></item>"
           "</channel></rss>";
}

// Records what the update pane is told.
struct RecordingPane : INewsStatusPane
{
    // Guards texts and nResets; a test takes it before it reads them.
    std::mutex lock;
    std::vector<std::string> texts;
    int nResets = 0;
    void SetStatusPane(int, const char* pszText) override
    {
        std::lock_guard<std::mutex> g(lock);
        // A null text is kept as an empty one, because a std::string must not be built from a null
        // pointer.
        texts.push_back(pszText ? pszText : "");
    }
    void ResetStatusPane(int) override
    {
        std::lock_guard<std::mutex> g(lock);
        ++nResets;
    }
};

class OpmlJobs : public storetest::FeedDbTest
{
protected:
    void SetUp() override
    {
        FeedDbTest::SetUp();
        // The event outlives a test, and the timed load test leaves it set, so it is cleared
        // before anything is fetched.
        GetStopDownloadEvent().Reset();
        for (const char* name : {"a", "b", "c", "feed"})
        {
            // The handler captures its own copy of the body: it runs on a server thread long after
            // this loop variable is gone.
            std::string body = Rss(std::string("Feed ") + name);
            server.Server().Get(std::string("/") + name,
                                [body](const httplib::Request&, httplib::Response& res)
                                { res.set_content(body, "application/rss+xml"); });
        }
        // Answers 304 whether or not the request was conditional, so an import gets no feed text
        // at all from this route.
        server.Server().Get("/same", [](const httplib::Request&, httplib::Response& res)
                            { res.status = 304; });
        server.Server().Get("/list.opml",
                            [](const httplib::Request&, httplib::Response& res)
                            {
                                res.set_content(
                                    "<opml><head><title>Listed</title></head><body>"
                                    "<outline text=\"x\" xmlUrl=\"http://127.0.0.1:1/x\"/>"
                                    "</body></opml>",
                                    "text/x-opml");
                            });
        // The handler gets the flag's address, not its value, so it sees the change a test makes
        // while the request is pending.
        std::atomic<bool>* pRelease = &release;
        server.Server().Get("/silent",
                            [pRelease](const httplib::Request&, httplib::Response& res)
                            {
                                // 150 rounds of 20 ms hold the answer for three seconds at most,
                                // so the handler ends even if the flag is not set.
                                for (int i = 0; i < 150 && !*pRelease; ++i)
                                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                // The list differs from what the caller's document holds, so a
                                // late write into that document would show.
                                res.set_content("<opml><head><title>Late</title></head><body>"
                                                "<outline text=\"late\" xmlUrl=\"http://x/\"/>"
                                                "</body></opml>",
                                                "text/x-opml");
                            });
        server.Start();
    }
    void TearDown() override
    {
        SetNewsStatusPane(nullptr);
        // Set before the server stops, so a handler still polling returns at its next test instead
        // of using up its three seconds.
        release = true;
        server.Stop();
        FeedDbTest::TearDown();
    }
    std::string Url(const std::string& path) { return server.Url(path); }
    COpmlEntry* Feed(COpmlDocument& doc, COpmlEntry* parent, const char* name, const char* path,
                     bool selected = true)
    {
        COpmlEntry* e = doc.AddEntry(parent, name, Url(path).c_str(), "", "", "http://site/");
        e->m_nSelected = selected;
        return e;
    }

    CLoopbackServer server;
    std::atomic<bool> release{false};
};
} // namespace

// "A" is stored under the feed's own title, "Feed a", while the 304 leaves "Unchanged" with the
// outline's title and link. "B" is not ticked and must leave neither a row nor a status text.
TEST_F(OpmlJobs, ImportStoresTheSelectedFeedsAndReturnsTheLastChannel)
{
    RecordingPane pane;
    SetNewsStatusPane(&pane);
    COpmlDocument doc;
    doc.Root().m_nSelected = 1;
    Feed(doc, &doc.Root(), "A", "/a");
    Feed(doc, &doc.Root(), "B", "/b", false);
    Feed(doc, &doc.Root(), "Unchanged", "/same"); // a 304: stored from the outline's own texts

    long id = ImportOpmlFeeds(doc, 1, false, false);
    EXPECT_EQ(Rows("SELECT ChannelID FROM tblChannelsV11 WHERE Title='Unchanged'"),
              std::to_string(id) + "\n");
    // The Url condition limits the result to feeds of the loopback server, so other rows of the
    // table cannot disturb the comparison.
    EXPECT_EQ(
        Rows("SELECT GroupID,Title,Link FROM tblChannelsV11 WHERE Url LIKE 'http://127.0.0.1:%' "
             "ORDER BY ChannelID"),
        "1|Feed a|http://127.0.0.1:1/site\n1|Unchanged|http://site/\n");
    std::lock_guard<std::mutex> g(pane.lock);
    // Two texts for three outlines: the unticked one is not announced.
    ASSERT_EQ(2u, pane.texts.size());
    EXPECT_EQ("Adding Channel: A...", pane.texts[0]);
    EXPECT_GE(pane.nResets, 3);
}

// Regression: an outline whose feed answered 404 vanished from an import
// without a word.
TEST_F(OpmlJobs, AnImportNamesEveryFeedItCouldNotFetch)
{
    server.Server().Get("/missing",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Server().Get("/page", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content("<html><body>a page</body></html>", "text/html"); });
    COpmlDocument doc;
    doc.Root().m_nSelected = 1;
    Feed(doc, &doc.Root(), "A", "/a");
    Feed(doc, &doc.Root(), "Missing", "/missing");
    Feed(doc, &doc.Root(), "Page", "/page");
    Feed(doc, &doc.Root(), "Unchanged", "/same");
    Feed(doc, &doc.Root(), "Unticked", "/missing", false);
    // Collects a line for each feed that could not be fetched, in the order of the outlines. A 304
    // is a success, and an unticked outline is not tried, so five outlines give two lines here.
    std::vector<CString> failed;
    EXPECT_GT(ImportOpmlFeeds(doc, 1, false, false, 30000, &failed), 0);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_STREQ(failed[0], "Missing <" + CString(Url("/missing").c_str()) + ">: HTTP 404");
    // The server answered this one with 200; it fails because the content is a web page.
    EXPECT_STREQ(failed[1], "Page <" + CString(Url("/page").c_str()) + ">: not a news feed");
    EXPECT_EQ(Number("SELECT count(*) FROM tblChannelsV11 WHERE Title IN ('Missing','Page')"), 0);
    // Without a name the address stands alone, without its angle brackets, and status 0 reads as
    // "no answer".
    EXPECT_STREQ(ImportFailureText("", "http://127.0.0.1:1/x", 0),
                 "http://127.0.0.1:1/x: no answer");
}

TEST_F(OpmlJobs, MakeFoldersTurnsSelectedFoldersIntoGroups)
{
    // Both rounds write to the same database, so they use different feeds and root names: "Feed a"
    // can only come from the round without folders and "Feed b" from the one with them.
    for (bool makeFolders : {false, true})
    {
        COpmlDocument doc;
        doc.Root().m_strName = makeFolders ? "Top" : "Flat";
        doc.Root().m_nSelected = 1;
        COpmlEntry* folder = doc.AddEntry(&doc.Root(), "Tech", "", "", "", "");
        folder->m_nSelected = 1;
        Feed(doc, folder, "A", makeFolders ? "/b" : "/a");
        // Left unticked while the feed below it is ticked, so it is the folder's own mark that
        // keeps the feed out.
        COpmlEntry* skipped = doc.AddEntry(&doc.Root(), "Skipped", "", "", "", "");
        Feed(doc, skipped, "C", "/c");
        EXPECT_GT(ImportOpmlFeeds(doc, 1, makeFolders, false), 0);
    }
    // Without folders the feed lands in the given group; with them the root
    // and the folder become groups, and an unselected folder brings nothing.
    EXPECT_EQ(
        Rows("SELECT g.Title,c.Title FROM tblChannelsV11 c, tblChannelsV11 g WHERE "
             "g.ChannelID=c.GroupID AND c.Url LIKE 'http://127.0.0.1:%' ORDER BY c.ChannelID"),
        "News Feeds|Feed a\nTech|Feed b\n");
    // Groups are rows of the channel table too, so joining the table with itself gives the parent:
    // "Tech" must hang below the root's group "Top", not directly below the given group.
    EXPECT_EQ(
        Rows("SELECT p.Title FROM tblChannelsV11 t, tblChannelsV11 p WHERE t.Title='Tech' AND "
             "p.ChannelID=t.GroupID"),
        "Top\n");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM tblChannelsV11 WHERE Title IN ('Skipped','Feed c')"), 0);
}

// A list too long for the wizard's wait: the wait ends with the channel
// stored so far while the import goes on with its own copy of the list (the
// caller's is gone by then); "Stop Update" ends it before the next entry.
TEST_F(OpmlJobs, AnImportThatOutlastsItsWaitGoesOnUntilStopped)
{
    const std::string gated = Rss("Feed gate");
    std::atomic<bool>* pRelease = &release;
    // Holds its answer for up to 500 rounds of 20 ms, ten seconds, which is far longer than the
    // 1500 ms the import is given to wait.
    server.Server().Get("/gate",
                        [gated, pRelease](const httplib::Request&, httplib::Response& res)
                        {
                            for (int i = 0; i < 500 && !*pRelease; ++i)
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            res.set_content(gated, "application/rss+xml");
                        });
    for (bool stop : {false, true})
    {
        SCOPED_TRACE(stop ? "stopped" : "left to finish");
        // The first round stored the same feeds; without this the second round would count them as
        // its own.
        m_db->Exec("DELETE FROM tblChannelsV11 WHERE Url LIKE 'http://127.0.0.1:%'");
        // The round before left the flag set, and the gate would then answer at once.
        release = false;
        long id = 0;
        {
            // The document dies at the end of this block while the import still waits at the gate,
            // so the import must not use it any more.
            COpmlDocument doc;
            doc.Root().m_nSelected = 1;
            Feed(doc, &doc.Root(), "A", "/a");
            Feed(doc, &doc.Root(), "Gate", "/gate");
            Feed(doc, &doc.Root(), "B", "/b");
            Feed(doc, &doc.Root(), "C", "/c");
            // "A" is stored, then the gate blocks the import, so the wait runs out and the id
            // returned is that of "Feed a".
            id = ImportOpmlFeeds(doc, 1, false, false, 1500);
        }
        EXPECT_EQ(Rows("SELECT ChannelID FROM tblChannelsV11 WHERE Title='Feed a'"),
                  std::to_string(id) + "\n");
        // The stop must be set before the gate opens. The other way round the import could go on
        // to "B" before it saw the stop.
        if (stop) GetStopDownloadEvent().Set();
        release = true;
        // Waits for the import's thread, so the counts below are final and do not race with it.
        JoinJobThreads();
        // "Feed gate" is left out of the count: the test does not settle whether a feed in
        // transfer at the moment of the stop is stored.
        EXPECT_EQ(Number("SELECT COUNT(*) FROM tblChannelsV11 WHERE Title IN ('Feed b','Feed c')"),
                  stop ? 0 : 2);
        GetStopDownloadEvent().Reset();
    }
}

TEST_F(OpmlJobs, ServiceModeMovesAnAlreadySubscribedFeedIntoTheServiceGroup)
{
    std::string existing = Url("/feed?id=42");
    long old = AddChannel(1, "Old", existing.c_str());
    COpmlDocument doc;
    doc.m_nMode = COpmlDocument::ModeService;
    doc.m_strIdAttribute = "id";
    // The outline's id replaces [fid]: id 42 gives /feed?id=42, the very address already
    // subscribed, so the import must reuse that row and return its id.
    doc.m_strUrlTemplate = Url("/feed?id=[fid]").c_str();
    doc.m_strSourceUrl = Url("/list").c_str();
    ASSERT_TRUE(doc.LoadText("<opml><head><title>Service</title></head><body>"
                             "<outline text=\"S\" xmlUrl=\"x\" id=\"42\"/></body></opml>"));
    doc.Root().m_nSelected = 1;
    // The entry was made by LoadText, not by the Feed helper, so it has to be ticked here.
    doc.Root().m_children[0].m_nSelected = 1;

    EXPECT_EQ(old, ImportOpmlFeeds(doc, 1, false, false));
    // The group takes its name from the list's title and is marked as a service group by its
    // TypeEx.
    EXPECT_EQ(Rows("SELECT g.Title,g.TypeEx,g.IsGroup FROM tblChannelsV11 c, "
                   "tblChannelsV11 g WHERE c.ChannelID=" +
                   std::to_string(old) + " AND g.ChannelID=c.GroupID"),
              "Service|2|1\n");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM tblChannelsV11 WHERE Url='" + existing + "'"), 1);
    CChannelRecord rec;
    ASSERT_TRUE(m_db->LoadChannel(old, rec));
    // The outline's id and its own xmlUrl are kept with the channel, although the address in use
    // came from the template.
    EXPECT_EQ(CString("42"), rec.m_dataInfo.Get("FeedID"));
    EXPECT_EQ(CString("x"), rec.m_dataInfo.Get("FeedUrl"));
}

TEST_F(OpmlJobs, LoadWithTimeOutReturnsInTimeAndLeavesTheDocumentAloneAfterwards)
{
    GetStopDownloadEvent().Set(); // an earlier stop does not stop this load
    COpmlDocument doc;
    doc.m_strSourceUrl = Url("/list.opml").c_str();
    ASSERT_TRUE(LoadOpmlWithTimeout(doc));
    EXPECT_EQ(CString("Listed"), doc.CurrentRoot().m_strName);

    COpmlDocument late;
    late.m_strSourceUrl = Url("/silent").c_str();
    // Marks the document: if the late list were written into it, this child would be replaced or
    // joined by "late".
    late.AddChild("kept", "http://127.0.0.1:1/kept");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(LoadOpmlWithTimeout(late, 300));
    // The route can stay silent for three seconds, so returning within 1.5 shows that the 300 ms
    // limit ended the call and not the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    release = true;
    // The worker finishes on its own copy; the caller's document stays as it was.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(1u, late.Root().m_children.size());
    EXPECT_EQ(CString("kept"), late.Root().m_children[0].m_strName);

    COpmlDocument found;
    // The address is itself a feed, so discovery gives one entry, named after the feed's title.
    DiscoverWithTimeout(found, Url("/a").c_str(), 0);
    ASSERT_EQ(1u, found.CurrentRoot().m_children.size());
    EXPECT_EQ(CString("Feed a"), found.CurrentRoot().m_children[0].m_strName);
}

TEST_F(OpmlJobs, DiscoveryThatTimesOutMakesNoFurtherRequest)
{
    std::atomic<bool>* pRelease = &release;
    server.Server().Get("/slow.html",
                        [pRelease](const httplib::Request&, httplib::Response& res)
                        {
                            for (int i = 0; i < 150 && !*pRelease; ++i)
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            res.set_content("<html><body><a href=\"/f1.rss\">1</a>"
                                            "<a href=\"/f2.rss\">2</a><a href=\"/f3.rss\">3</a>"
                                            "</body></html>",
                                            "text/html");
                        });
    // The server starts its worker pool after it reports running, and a
    // finished discovery's worker may still be ending: count the threads once
    // a whole discovery has run and the count has settled.
    COpmlDocument warm;
    DiscoverWithTimeout(warm, Url("/a").c_str(), 0);
    size_t threads = ThreadCount();
    // Takes a sample every 20 ms, for two seconds at most, and stops when two in a row agree; that
    // count is the baseline.
    for (int i = 0; i < 100; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const size_t now = ThreadCount();
        if (now == threads) break;
        threads = now;
    }
    COpmlDocument found;
    DiscoverWithTimeout(found, Url("/slow.html").c_str(), 1, 300);
    EXPECT_TRUE(found.IsEmpty());
    // No worker is left once the call returned: its transfer ended with the
    // stop, while the page would take three seconds more.
    EXPECT_TRUE(PollUntil([&] { return ThreadCount() <= threads; }, 500))
        << ThreadCount() << " threads, " << threads << " before";
    release = true;
    // The page now arrives at the stopped worker, which follows none of its links.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    // Counts the requests for linked feeds in the server's log; one link followed after the
    // timeout would make this more than 0.
    int feeds = 0;
    for (const httplib::Request& r : server.Requests())
        feeds += r.path.find(".rss") != std::string::npos;
    EXPECT_EQ(feeds, 0);
}

TEST_F(OpmlJobs, AnOutlinesLoginGoesOnlyToFeedsOnItsOwnHost)
{
    const std::string body = Rss("Private");
    server.Server().Get("/private",
                        [body](const httplib::Request& req, httplib::Response& res)
                        {
                            // Asks for a login with a 401 as long as none was sent, so a client
                            // that waits for the challenge gets its chance to send one.
                            if (req.get_header_value("Authorization").empty())
                            {
                                res.status = 401;
                                res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
                                return;
                            }
                            res.set_content(body, "application/rss+xml");
                        });
    COpmlDocument doc;
    // The list's address sets the host the login belongs to, here 127.0.0.1.
    doc.m_strSourceUrl = Url("/list.opml").c_str();
    doc.m_strUserName = "user";
    doc.m_strPassword = "secret";
    doc.Root().m_nSelected = 1;
    Feed(doc, &doc.Root(), "Own", "/private");
    // Both names lead to this machine, but they are different host names, so the login must not go
    // to this one.
    const std::string other = "http://localhost:" + std::to_string(server.Port()) + "/private";
    doc.AddEntry(&doc.Root(), "Other", other.c_str(), "", "", "")->m_nSelected = 1;
    ImportOpmlFeeds(doc, 1, false, false);

    std::map<std::string, int> logins;
    // Counts the requests that carried a login by their Host header. Reading a host that is not in
    // the map gives 0.
    for (const httplib::Request& r : server.Requests())
        if (!r.get_header_value("Authorization").empty()) logins[r.get_header_value("Host")]++;
    const std::string port = ":" + std::to_string(server.Port());
    EXPECT_GT(logins["127.0.0.1" + port], 0);
    EXPECT_EQ(logins["localhost" + port], 0);
}
