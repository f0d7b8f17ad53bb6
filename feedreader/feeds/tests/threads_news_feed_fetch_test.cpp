/*
 * Fetches feeds from the fixture's loopback server and checks what CNewsFeed::Fetch leaves in the
 * record and in its status argument. The return value and the status are read together, since
 * false can mean an unchanged feed, an HTTP error, a broken transfer or a text that is no feed.
 * The last test compares a fetched document field by field with the same bytes given to Parse.
 */
#include "feedreader/feeds/news_feed.h"
#include "feed_server_fixture.h"
#include "platform/net/http_client.h"
#include "platform/net/http_prompts.h"
#include "platform/net/net_event.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
using feedstest::NewsFeedFetch;

// Plays a user who types the right login and chooses to save it, and counts how often it was
// asked. A proxy login is declined.
struct TypedLogin : IHttpPrompts
{
    int nAsked = 0;
    bool AskLogin(const CString&, CString& user, CString& password, bool& bSave) override
    {
        ++nAsked;
        user = "user";
        password = "secret";
        bSave = true;
        return true;
    }
    bool AskProxyLogin(const CString&, CString&, CString&) override { return false; }
};
} // namespace

TEST_F(NewsFeedFetch, ADownloadSetsValidatorsAndParsesAndA304LeavesTheRecordAtItsDefaults)
{
    CNewsFeed feed;
    // A start value that is no HTTP status, so finding it again afterwards shows that success
    // leaves the argument alone.
    int status = -1;
    ASSERT_TRUE(feed.Fetch(server.Url("/feed").c_str(), nullptr, nullptr, nullptr, 0, &status));
    EXPECT_EQ(-1, status);
    EXPECT_EQ(CString("Loopback"), feed.m_channel.m_strTitle);
    EXPECT_EQ(1u, feed.m_items.size());
    EXPECT_EQ(CString("\"v2\""), feed.m_channel.m_httpInfo.Get("ET"));
    EXPECT_EQ(CString("Thu, 01 Jan 2004 00:00:00 GMT"), feed.m_channel.m_httpInfo.Get("LM"));
    EXPECT_EQ(CString(server.Url("/feed").c_str()), feed.m_channel.m_strUrl);

    // The conditional request the store builds from those validators.
    CNewsFeed again;
    // An unchanged feed returns false just as an error does; the 304 in the status sets it apart.
    EXPECT_FALSE(again.Fetch(server.Url("/feed").c_str(), "If-None-Match: \"v2\"", nullptr, nullptr,
                             0, &status));
    EXPECT_EQ(304, status);
    EXPECT_TRUE(again.m_channel.m_strTitle.IsEmpty());
    EXPECT_TRUE(again.m_channel.m_strUrl.IsEmpty());
    EXPECT_TRUE(again.m_items.empty());
    EXPECT_FALSE(again.m_bParsed);
    auto reqs = server.Requests();
    ASSERT_EQ(2u, reqs.size());
    EXPECT_EQ("\"v2\"", reqs[1].get_header_value("If-None-Match"));
}

TEST_F(NewsFeedFetch, CredentialsAreCopiedToTheChannelOnlyWhenRemembered)
{
    CNewsFeed stored;
    // The login works, yet it is not kept: the fifth argument is 0 here and 1 in the next call.
    ASSERT_TRUE(
        stored.Fetch(server.Url("/private").c_str(), nullptr, "user", "secret", 0, nullptr));
    EXPECT_TRUE(stored.m_channel.m_strLoginName.IsEmpty());

    CNewsFeed remembered;
    ASSERT_TRUE(
        remembered.Fetch(server.Url("/private").c_str(), nullptr, "user", "secret", 1, nullptr));
    EXPECT_EQ(CString("user"), remembered.m_channel.m_strLoginName);
    EXPECT_EQ(CString("secret"), remembered.m_channel.m_strPassword);

    // Typed in the login prompt with "Save my password": kept as well.
    TypedLogin prompts;
    SetHttpPrompts(&prompts);
    CNewsFeed typed;
    // No login is passed, so the prompt has to supply one. The choice to save made there counts
    // although the fifth argument is 0.
    ASSERT_TRUE(typed.Fetch(server.Url("/private").c_str(), nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(1, prompts.nAsked);
    EXPECT_EQ(CString("user"), typed.m_channel.m_strLoginName);
}

TEST_F(NewsFeedFetch, FailuresReportTheirStatusAndAnUnreadableBodyLeavesItUnwritten)
{
    // Set back to -1 before each call. What it holds then tells the failures apart: 404 from the
    // server, -1 for a page that arrived but is no feed, 200 when the body ran into the cap, 0
    // when no answer came.
    int status = -1;
    CNewsFeed feed;
    EXPECT_FALSE(feed.Fetch(server.Url("/missing").c_str(), nullptr, nullptr, nullptr, 0, &status));
    EXPECT_EQ(404, status);

    status = -1;
    EXPECT_FALSE(feed.Fetch(server.Url("/html").c_str(), nullptr, nullptr, nullptr, 0, &status));
    EXPECT_EQ(-1, status);

    // A 20 MB body is refused under the default cap. The stall limits are
    // widened so that a slow (sanitizer-built or busy) machine still reaches
    // the cap rather than the no-progress time-out.
    status = -1;
    HttpLimits patient;
    patient.nConnectMs = patient.nSendMs = patient.nReceiveMs = 60000;
    SetHttpLimits(patient);
    EXPECT_FALSE(feed.Fetch(server.Url("/huge").c_str(), nullptr, nullptr, nullptr, 0, &status));
    // The limits would hold for later fetches too, so the defaults are put back before the checks.
    SetHttpLimits(HttpLimits());
    EXPECT_EQ(200, status);
    EXPECT_TRUE(feed.m_channel.m_strTitle.IsEmpty());

    std::string url = server.Url("/feed");
    server.Stop();
    status = -1;
    EXPECT_FALSE(feed.Fetch(url.c_str(), nullptr, nullptr, nullptr, 0, &status));
    EXPECT_EQ(0, status);
}

namespace
{
// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which the test below checks for.
std::string ReadData(const char* name)
{
    std::ifstream in(std::string(TT_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The fields of the records, one per line, for comparing two parses.
std::string Fields(const CNewsFeed& feed)
{
    // A difference shows just in the fields printed here, so a new record field has to be added to
    // be compared.
    const CChannelRecord& c = feed.m_channel;
    std::ostringstream out;
    out << c.m_strFormatName << '|' << c.m_strCharset << '|' << c.m_strTitle << '|'
        << c.m_strSummary << '|' << c.m_strLink << '|' << c.m_strGUID << '|' << c.m_tModified << '|'
        << c.m_strImageUrl << '\n';
    for (const CItemRecord& i : feed.m_items)
        out << i.m_strTitle << '|' << i.m_strLink << '|' << i.m_strSummary << '|' << i.m_strContent
            << '|' << i.m_strGUID << '|' << i.m_strAuthorName << '|' << i.m_strEnclosureUrl << '|'
            << i.m_tIssued << '|' << i.m_tModified << '\n';
    return out.str();
}
} // namespace

// Fetch reads the downloaded text in place; what it gives must be what
// Parse gives for the same text from memory, including documents whose bad
// references are mended first and UTF-16 ones that are converted.
TEST_F(NewsFeedFetch, ADownloadedDocumentReadsAsTheSameTextParsedFromMemory)
{
    const std::string utf16 = []
    {
        std::string text = "\xFF\xFE";
        // ASCII in little-endian UTF-16 is the character and a zero byte: W becomes 57 00, after
        // the mark FF FE.
        for (char c : std::string("<rss><channel><title>Wide</title><item><title>W1</title>"
                                  "</item></channel></rss>"))
            text += std::string{c, '\0'};
        return text;
    }();
    // In the CDATA section &#0; is plain text and not a reference, unlike the two before it.
    const std::pair<const char*, std::string> cases[] = {
        {"rss 2.0", ReadData("rss20_full_channel.xml")},
        {"rss 1.0", ReadData("rss10_items_after_channel.rdf")},
        {"atom 1.0", ReadData("atom10_links_dates_and_texts.xml")},
        {"bad references", "<rss><channel><title>A&#0;B</title><item><title>&#xD800;x"
                           "</title><description><![CDATA[&#0;]]></description></item>"
                           "</channel></rss>"},
        {"utf-16", utf16},
    };
    for (const auto& [what, text] : cases)
    {
        ASSERT_FALSE(text.empty()) << what;
        SetDoc(text);
        CNewsFeed fetched, parsed;
        const std::string url = server.Url("/doc");
        ASSERT_TRUE(fetched.Fetch(url.c_str(), nullptr, nullptr, nullptr, 0, nullptr)) << what;
        // Gets the same address as the fetch, so that a field worked out from it would agree.
        ASSERT_TRUE(parsed.Parse(text.data(), text.size(), url.c_str())) << what;
        // Two empty records would be equal as well, so the items are checked first.
        EXPECT_FALSE(fetched.m_items.empty()) << what;
        EXPECT_EQ(Fields(parsed), Fields(fetched)) << what;
    }
}
