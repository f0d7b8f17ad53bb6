/*
 * Runs feed discovery over HTTP against a loopback server and compares the entries it puts in the
 * document. SetUp registers the feeds, outlines and pages and then starts the server; a test calls
 * Discover with an address and a depth, prints the tree with Dump and, through Fetches, counts the
 * requests for a path. The counts run on over a whole test, so they cover earlier Discover calls
 * in it too. The last test sends a search instead and answers it from a POST handler.
 */
#include "feedreader/feeds/feed_discovery.h"
#include "feedreader/feeds/opml_document.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/tests/store_test_util.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

namespace
{
std::string Rss(const std::string& title)
{
    // The title goes in unescaped, so it must be plain text without markup.
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
           "</title><item><title>i</title></item></channel></rss>";
}

const char* kList = "<?xml version=\"1.0\"?><opml version=\"1.0\"><head><title>List</title></head>"
                    "<body><outline text=\"A\" xmlUrl=\"http://127.0.0.1:1/a\"/>"
                    "<outline text=\"B\" xmlUrl=\"http://127.0.0.1:1/b\"/></body></opml>";

std::string Dump(const COpmlEntry& e, int depth = 0)
{
    std::string out = std::string(depth * 2, ' ') + e.m_strName.GetString();
    if (!e.m_strFeedUrl.IsEmpty()) out += std::string(" <") + e.m_strFeedUrl.GetString() + ">";
    out += "\n";
    for (const COpmlEntry& child : e.m_children)
        out += Dump(child, depth + 1);
    return out;
}

class FeedDiscovery : public storetest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The stop event is shared between tests, so one left signalled earlier could cut off the
        // downloads here.
        GetStopDownloadEvent().Reset();
        Serve("/rss", Rss("Loopback News"), "application/rss+xml");
        Serve("/news.rss", Rss("News"), "application/rss+xml");
        Serve("/archive.xml", Rss("Archive"), "text/xml");
        Serve("/list.opml", kList, "text/x-opml");
        Serve("/blogroll.xml", kList, "text/xml");
        Serve("/two.html",
              "<html><head><title>Two Feeds</title>"
              "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"First\" href=\"/rss\">"
              "<link rel=\"alternate\" type=\"application/rss+xml\" title=\"Second\" "
              "href=\"/news.rss\"></head><body>x</body></html>",
              "text/html");
        Serve("/atom.html",
              "<html><head><title>Atom</title><link rel=\"alternate\" "
              "type=\"application/atom+xml\" href=\"/rss\"></head></html>",
              "text/html");
        Serve("/anchors.html",
              "<html><head><title>Anchors</title></head><body><a href=\"news.rss\">n</a>"
              "<a href=\"archive.xml\">a</a><a href=\"news.rss\">again</a>"
              "<a href=\"other.html\">o</a></body></html>",
              "text/html");
        Serve("/nested.html",
              "<html><head><title>Nested</title><link rel=\"alternate\" "
              "type=\"application/rss+xml\" title=\"First\" href=\"/rss\"></head>"
              "<body><a href=\"blogroll.xml\">roll</a></body></html>",
              "text/html");
        Serve("/subs.html",
              "<html><head><link rel=\"subscriptions\" type=\"text/x-opml\" href=\"/list.opml\">"
              "</head></html>",
              "text/html");
        server.Start();
    }
    void TearDown() override
    {
        server.Stop();
        TempFolderTest::TearDown();
    }
    void Serve(const char* path, std::string body, const char* type)
    {
        // The handler runs later, when a request comes in, so it holds its own copy of the body.
        // The type is kept as a pointer and has to be a string that outlives the server, such as a
        // literal.
        server.Server().Get(path, [body, type](const httplib::Request&, httplib::Response& res)
                            { res.set_content(body, type); });
    }
    int Fetches(const std::string& path)
    {
        int n = 0;
        for (const httplib::Request& r : server.Requests())
            n += r.path == path;
        return n;
    }
    std::string Url(const char* path) { return server.Url(path); }

    CLoopbackServer server;
    // Read by the POST handler of the search test at each request; once true, the answer holds no
    // result element.
    bool m_bBrokenAnswer = false;
};
} // namespace

TEST_F(FeedDiscovery, FeedsOutlinesAndPageLinksBecomeEntries)
{
    COpmlDocument rss;
    ASSERT_TRUE(CFeedDiscovery::Discover(rss, Url("/rss").c_str(), 0));
    // The root has no name when the address is itself a feed, hence the empty first line.
    EXPECT_EQ("\n  Loopback News <" + Url("/rss") + ">\n", Dump(rss.CurrentRoot()));

    COpmlDocument opml;
    opml.AddChild("earlier", "http://127.0.0.1:1/e");
    ASSERT_TRUE(CFeedDiscovery::Discover(opml, Url("/list.opml").c_str(), 0));
    // The entry added as earlier is gone: an outline at the starting address replaces what the
    // document held.
    EXPECT_EQ("List\n  A <http://127.0.0.1:1/a>\n  B <http://127.0.0.1:1/b>\n",
              Dump(opml.CurrentRoot()));

    COpmlDocument two;
    ASSERT_TRUE(CFeedDiscovery::Discover(two, Url("/two.html").c_str(), 0));
    EXPECT_EQ("Two Feeds\n  First <" + Url("/rss") + ">\n  Second <" + Url("/news.rss") + ">\n",
              Dump(two.CurrentRoot()));

    COpmlDocument atom;
    ASSERT_TRUE(CFeedDiscovery::Discover(atom, Url("/atom.html").c_str(), 1));
    // True says that the page was read, not that it offered something: the Atom link is not taken
    // up and the result is empty.
    EXPECT_TRUE(atom.IsEmpty());

    COpmlDocument subs;
    ASSERT_TRUE(CFeedDiscovery::Discover(subs, Url("/subs.html").c_str(), 0));
    // A subscriptions link is followed even at depth 0; the depth limits the anchors.
    EXPECT_EQ("List\n  A <http://127.0.0.1:1/a>\n  B <http://127.0.0.1:1/b>\n",
              Dump(subs.CurrentRoot()));

    COpmlDocument none;
    EXPECT_FALSE(CFeedDiscovery::Discover(none, Url("/missing").c_str(), 1) && !none.IsEmpty());
    EXPECT_FALSE(CFeedDiscovery::Discover(none, "file:///etc/passwd", 1));
    EXPECT_FALSE(CFeedDiscovery::Discover(none, "http://127.0.0.1:1/closed", 1));
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(FeedDiscovery, AnchorsAreFollowedOnceAtDepthOneAndIgnoredAtDepthZero)
{
    COpmlDocument flat;
    ASSERT_TRUE(CFeedDiscovery::Discover(flat, Url("/anchors.html").c_str(), 0));
    EXPECT_TRUE(flat.IsEmpty());
    EXPECT_EQ(0, Fetches("/news.rss") + Fetches("/archive.xml"));

    COpmlDocument deep;
    ASSERT_TRUE(CFeedDiscovery::Discover(deep, Url("/anchors.html").c_str(), 1));
    // Entries found through anchors leave the root unnamed here, although the page has a title.
    // The address linked twice gives one entry.
    EXPECT_EQ("\n  News <" + Url("/news.rss") + ">\n  Archive <" + Url("/archive.xml") + ">\n",
              Dump(deep.CurrentRoot()));
    EXPECT_EQ(1, Fetches("/news.rss"));
    EXPECT_EQ(1, Fetches("/archive.xml"));
    EXPECT_EQ(0, Fetches("/other.html"));
}

// Regression: an outline found below a page used to reset the document and
// lose the feeds found before it.
TEST_F(FeedDiscovery, ANestedOutlineKeepsTheEntriesFoundBeforeIt)
{
    COpmlDocument doc;
    ASSERT_TRUE(CFeedDiscovery::Discover(doc, Url("/nested.html").c_str(), 1));
    // First comes from the link element, A and B from the outline behind the anchor, and they join
    // it below the same root. The outline's title replaces Nested as the root's name.
    EXPECT_EQ("List\n  First <" + Url("/rss") +
                  ">\n  A <http://127.0.0.1:1/a>\n  B <http://127.0.0.1:1/b>\n",
              Dump(doc.CurrentRoot()));
}

TEST_F(FeedDiscovery, RequestsAreBoundedAndRepeatedAddressesFetchedOnce)
{
    std::string same = "<html><body>";
    for (int i = 0; i < 3000; i++)
        same += "<a href=\"news.rss\">n</a>";
    Serve("/same.html", same + "</body></html>", "text/html");
    // The rss in the page's own path makes its anchor worth following, so with depth 3 it would be
    // fetched again if visited addresses were not remembered.
    Serve("/selfrss.html", "<html><body><a href=\"/selfrss.html\">me</a></body></html>",
          "text/html");
    std::string many = "<html><body>";
    for (int i = 0; i < 200; i++)
        many += "<a href=\"/n" + std::to_string(i) + ".rss\">n</a>";
    Serve("/many.html", many + "</body></html>", "text/html");

    COpmlDocument doc;
    ASSERT_TRUE(CFeedDiscovery::Discover(doc, Url("/same.html").c_str(), 1));
    EXPECT_EQ(1, Fetches("/news.rss"));
    EXPECT_EQ("\n  News <" + Url("/news.rss") + ">\n", Dump(doc.CurrentRoot()));

    COpmlDocument self;
    CFeedDiscovery::Discover(self, Url("/selfrss.html").c_str(), 3);
    EXPECT_EQ(1, Fetches("/selfrss.html"));

    COpmlDocument wide;
    CFeedDiscovery::Discover(wide, Url("/many.html").c_str(), 1);
    int requests = 0;
    // The digit test leaves out /news.rss, which the first part of this test requested. Index 2 is
    // valid once the path starts with /n, since a string may be read at its own length and gives a
    // null character there.
    for (const httplib::Request& r : server.Requests())
        requests += (r.path.rfind("/n", 0) == 0 && isdigit((unsigned char)r.path[2])) ||
                    r.path == "/many.html";
    // The page itself counts towards the limit; without one there would be 201 requests.
    EXPECT_EQ(CFeedDiscovery::kMaxRequests, requests);
}

TEST_F(FeedDiscovery, LinkElementsKeepOnlyDistinctResolvedWebAddresses)
{
    // The slash makes the path one character longer than the limit, even before the host is put in
    // front.
    const std::string longPath = "/" + std::string(CFeedDiscovery::kMaxAddressLength, 'a');
    Serve("/hostile.html",
          "<html><head><title>Hostile</title>"
          "<link rel=alternate type=application/rss+xml title=js href=\"javascript:alert(1)\">"
          "<link rel=alternate type=application/rss+xml title=file href=\"file:///etc/passwd\">"
          "<link rel=alternate type=application/rss+xml title=data href=\"data:text/xml,x\">"
          "<link rel=alternate type=application/rss+xml title=long href=\"" +
              longPath +
              "\">"
              "<link rel=alternate type=application/rss+xml title=padded href=\"  /rss \">"
              "<link rel=alternate type=application/rss+xml title=again href=\"/rss\">"
              "<link rel=subscriptions type=text/x-opml href=\"file:///etc/passwd\">"
              "</head></html>",
          "text/html");
    COpmlDocument doc;
    ASSERT_TRUE(CFeedDiscovery::Discover(doc, Url("/hostile.html").c_str(), 0));
    // Spaces around an address are cut off, so padded and again name the same one, and the first
    // title is kept. The other schemes and the overlong address are dropped, and the file outline
    // is not followed.
    EXPECT_EQ("Hostile\n  padded <" + Url("/rss") + ">\n", Dump(doc.CurrentRoot()));
}

// One address spelt with a fragment, escapes of plain characters or other
// letter case is one feed and one request.
TEST_F(FeedDiscovery, SpellingsOfOneAddressAreFoundAndFetchedOnce)
{
    // %72%73 is rs, so the escaped link is /rss again. %3F must stay as it is: decoded, it would
    // be a question mark that starts a query, so that link is an address of its own. In the
    // anchors %77 is w, which makes all three the same address.
    Serve("/spellings.html",
          "<html><head><title>Spellings</title>"
          "<link rel=alternate type=application/rss+xml title=plain href=\"/rss\">"
          "<link rel=alternate type=application/rss+xml title=fragment href=\"/rss#top\">"
          "<link rel=alternate type=application/rss+xml title=escaped href=\"/%72%73s\">"
          "<link rel=alternate type=application/rss+xml title=upper href=\"/RSS\">"
          "<link rel=alternate type=application/rss+xml title=other href=\"/rss%3F\">"
          "</head><body><a href=\"news.rss\">n</a><a href=\"news.rss#more\">m</a>"
          "<a href=\"ne%77s.rss\">e</a></body></html>",
          "text/html");
    COpmlDocument doc;
    ASSERT_TRUE(CFeedDiscovery::Discover(doc, Url("/spellings.html").c_str(), 1));
    EXPECT_EQ("Spellings\n  plain <" + Url("/rss") + ">\n  other <" + Url("/rss%3F") +
                  ">\n  News <" + Url("/news.rss") + ">\n",
              Dump(doc.CurrentRoot()));
    EXPECT_EQ(1, Fetches("/news.rss"));
}

// A document that merely mentions "<feed" is no feed.
TEST_F(FeedDiscovery, AnXmlDocumentIsAFeedOnlyByItsElements)
{
    COpmlDocument doc;
    // The feedback element starts with the same letters as feed. The text is an array, not a
    // pointer, so that sizeof gives its length, less the closing null.
    const char text[] = "<?xml version=\"1.0\"?><html><head><title>T</title>"
                        "<link rel=alternate type=application/rss+xml title=F href=\"/rss\">"
                        "</head><body><feedback/></body></html>";
    // Nothing is served at /p; the address is there for /rss to be resolved against.
    ASSERT_TRUE(CFeedDiscovery::DiscoverInText(doc, text, sizeof text - 1, Url("/p").c_str(), 0));
    EXPECT_EQ("T\n  F <" + Url("/rss") + ">\n", Dump(doc.CurrentRoot()));
}

TEST_F(FeedDiscovery, SearchPostsTheFilledTemplateAndReadsTheFeedInfos)
{
    namespace fs = std::filesystem;
    fs::path styles = GetStylesFolder().GetString();
    fs::path shipped = fs::path(TT_TEST_DATA) / "../../../resources/styles/findfeeds.xml";
    fs::path copy = styles / "findfeeds.xml";
    // True when the folder was not there before, so the cleanup removes the folder just when the
    // test made it.
    bool madeFolder = fs::create_directories(styles);
    fs::copy_file(shipped, copy, fs::copy_options::overwrite_existing);
    {
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS,
                  key.Create(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Tidewell"));
        // The port is known once the server runs, so the search host is put together and written
        // to the registry here.
        std::string host = "127.0.0.1:" + std::to_string(server.Port());
        ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue("FeedSearchHost", host.c_str()));
        ASSERT_EQ(ERROR_SUCCESS, key.SetStringValue("FeedSearchNamespace", "urn:test"));
    }
    std::string answer =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"s\"><soap:Body>"
        "<SearchForFeedsResponse><SearchForFeedsResult>"
        "<FeedInfo><Title>One &amp; Two</Title><XmlUrl>http://127.0.0.1:1/one</XmlUrl></FeedInfo>"
        "<FeedInfo><XmlUrl>http://127.0.0.1:1/untitled</XmlUrl></FeedInfo>"
        "</SearchForFeedsResult></SearchForFeedsResponse></soap:Body></soap:Envelope>";
    bool* pBroken = &m_bBrokenAnswer;
    std::string body;
    std::string* pBody = &body;
    server.Server().Post(
        "/services/FindFeeds.asmx",
        [answer, pBroken, pBody](const httplib::Request& req, httplib::Response& res)
        {
            *pBody = req.body; // the pre-routing record holds no body yet
            res.set_content(*pBroken ? "<soap:Envelope/>" : answer, "text/xml");
        });

    COpmlDocument doc;
    // The mode makes LoadUrl take its text as words to search for, not as an address.
    doc.m_nMode = COpmlDocument::ModeSearch;
    bool found = doc.LoadUrl("fish & <chips>");
    std::string action, type;
    for (const httplib::Request& r : server.Requests())
        if (r.method == "POST")
        {
            action = r.get_header_value("SOAPAction");
            type = r.get_header_value("Content-Type");
        }
    // Cleaned up before the checks, because a failing ASSERT leaves the function at once.
    fs::remove(copy);
    if (madeFolder) fs::remove(styles);

    ASSERT_TRUE(found);
    // The untitled result has an empty name: two spaces of indent and the one before the bracket
    // make three. The keyword stands plain in the root's name but has to be escaped in the
    // request.
    EXPECT_EQ("Search for news channel: fish & <chips>\n  One & Two <http://127.0.0.1:1/one>\n"
              "   <http://127.0.0.1:1/untitled>\n",
              Dump(doc.CurrentRoot()));
    EXPECT_NE(std::string::npos, body.find("<keyword>fish &amp; &lt;chips&gt;</keyword>")) << body;
    EXPECT_EQ("\"urn:test/SearchForFeeds\"", action);
    EXPECT_EQ("text/xml; charset=utf-8", type);

    // An answer without the result element is a failed search.
    m_bBrokenAnswer = true;
    EXPECT_FALSE(doc.Search("fish"));
    EXPECT_TRUE(doc.IsEmpty());
}
