/*
 * Fetches feeds from a loopback HTTP server and checks what ends up in the CNewsFeed record and in
 * the status output. The server offers one path per situation: a feed with validators, one behind
 * a login, a page that is no feed, an oversized body and an answer that stalls until released. The
 * stop event, the HTTP limits and the login prompts are set through global functions, so the
 * fixture puts the first two back before a test and removes the prompts after it.
 */
#include "feedreader/store/feed_utils.h"
#include "feedreader/store/news_feed.h"
#include "platform/net/http_client.h"
#include "platform/net/http_prompts.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"

#include <gtest/gtest.h>

namespace
{
const char* kFeed = "<rss version=\"2.0\"><channel><title>Loopback</title>"
                    "<item><title>One</title></item></channel></rss>";

class NewsFeedFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetStopDownloadEvent().Reset();
        SetHttpLimits(HttpLimits());
        server.Server().Get("/feed", [](const httplib::Request& req, httplib::Response& res) {
            // Either validator is enough for a 304, which carries no body; a request with neither
            // gets the feed along with both validators.
            if (req.get_header_value("If-None-Match") == "\"v2\"" ||
                req.get_header_value("If-Modified-Since") == "Thu, 01 Jan 2004 00:00:00 GMT")
            {
                res.status = 304;
                return;
            }
            res.set_header("ETag", "\"v2\"");
            res.set_header("Last-Modified", "Thu, 01 Jan 2004 00:00:00 GMT");
            res.set_content(kFeed, "application/rss+xml");
        });
        server.Server().Get("/private", [](const httplib::Request& req, httplib::Response& res) {
            // Any other request, including one without credentials, gets a 401 with a Basic
            // challenge.
            if (req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=")
            {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
                return;
            }
            res.set_content(kFeed, "application/rss+xml");
        });
        server.Server().Get("/html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>not a feed</body></html>", "text/html");
        });
        server.Server().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            std::string body = "<rss><channel><title>";
            body.append(20 * 1024 * 1024, 'x');
            body += "</title></channel></rss>";
            res.set_content(body, "application/rss+xml");
        });
        // The handler runs on a server thread and polls this flag, which is why it is atomic. It
        // gives up after 100 waits of 20 ms, about 2 seconds, so a test that never releases it
        // still ends.
        std::atomic<bool>* pRelease = &release;
        server.Server().Get("/stalled", [pRelease](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 100 && !*pRelease; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            res.set_content(kFeed, "application/rss+xml");
        });
        server.Start();
    }
    void TearDown() override
    {
        SetHttpPrompts(nullptr);
        // Set before Stop, so a handler still stalling leaves its loop at the next poll.
        release = true;
        server.Stop();
    }

    CLoopbackServer server;
    std::atomic<bool> release{false};
};

// Plays a user who types the login that /private accepts and ticks the box to save it; nAsked
// counts the prompts.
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
}  // namespace

TEST_F(NewsFeedFetch, a_download_sets_validators_and_parses_and_a_304_leaves_the_record_at_its_defaults)
{
    CNewsFeed feed;
    int status = -1;
    ASSERT_TRUE(feed.Fetch(server.Url("/feed").c_str(), nullptr, nullptr, nullptr, 0, &status));
    // A successful fetch does not write the status, so it still holds the -1 set above.
    EXPECT_EQ(-1, status);
    EXPECT_EQ(CString("Loopback"), feed.m_channel.m_strTitle);
    EXPECT_EQ(1u, feed.m_items.size());
    EXPECT_EQ(CString("\"v2\""), feed.m_channel.m_httpInfo.Get("ET"));
    EXPECT_EQ(CString("Thu, 01 Jan 2004 00:00:00 GMT"), feed.m_channel.m_httpInfo.Get("LM"));
    EXPECT_EQ(CString(server.Url("/feed").c_str()), feed.m_channel.m_strUrl);

    // The conditional request the store builds from those validators.
    CNewsFeed again;
    // The validator is passed as a complete header line. Fetch returns false for a 304 too, as
    // there is nothing to parse; the status is what tells "unchanged" from a failure.
    EXPECT_FALSE(again.Fetch(server.Url("/feed").c_str(), "If-None-Match: \"v2\"", nullptr, nullptr, 0, &status));
    EXPECT_EQ(304, status);
    EXPECT_TRUE(again.m_channel.m_strTitle.IsEmpty());
    EXPECT_TRUE(again.m_channel.m_strUrl.IsEmpty());
    EXPECT_TRUE(again.m_items.empty());
    EXPECT_FALSE(again.m_bParsed);
    auto reqs = server.Requests();
    ASSERT_EQ(2u, reqs.size());
    EXPECT_EQ("\"v2\"", reqs[1].get_header_value("If-None-Match"));
}

TEST_F(NewsFeedFetch, credentials_are_copied_to_the_channel_only_when_remembered)
{
    CNewsFeed stored;
    // The fifth argument decides whether the credentials are remembered: with 0 they serve for the
    // request alone, with 1 they are also copied to the channel.
    ASSERT_TRUE(stored.Fetch(server.Url("/private").c_str(), nullptr, "user", "secret", 0, nullptr));
    EXPECT_TRUE(stored.m_channel.m_strLoginName.IsEmpty());

    CNewsFeed remembered;
    ASSERT_TRUE(remembered.Fetch(server.Url("/private").c_str(), nullptr, "user", "secret", 1, nullptr));
    EXPECT_EQ(CString("user"), remembered.m_channel.m_strLoginName);
    EXPECT_EQ(CString("secret"), remembered.m_channel.m_strPassword);

    // Typed in the login prompt with "Save my password": kept as well.
    TypedLogin prompts;
    SetHttpPrompts(&prompts);
    CNewsFeed typed;
    // No credentials are passed, so the 401 leads to the prompt. The remember argument is 0 here,
    // yet the login is kept because the prompt set bSave.
    ASSERT_TRUE(typed.Fetch(server.Url("/private").c_str(), nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(1, prompts.nAsked);
    EXPECT_EQ(CString("user"), typed.m_channel.m_strLoginName);
}

TEST_F(NewsFeedFetch, failures_report_their_status_and_an_unreadable_body_leaves_it_unwritten)
{
    int status = -1;
    CNewsFeed feed;
    EXPECT_FALSE(feed.Fetch(server.Url("/missing").c_str(), nullptr, nullptr, nullptr, 0, &status));
    EXPECT_EQ(404, status);

    status = -1;
    EXPECT_FALSE(feed.Fetch(server.Url("/html").c_str(), nullptr, nullptr, nullptr, 0, &status));
    // The page arrived but does not parse as a feed, so the call fails with the status untouched.
    // Callers have to set it beforehand to recognise this case.
    EXPECT_EQ(-1, status);

    // A 20 MB body is refused under the default cap.
    status = -1;
    EXPECT_FALSE(feed.Fetch(server.Url("/huge").c_str(), nullptr, nullptr, nullptr, 0, &status));
    // Unlike the unreadable page, a body over the cap does report the status the server sent.
    EXPECT_EQ(200, status);
    EXPECT_TRUE(feed.m_channel.m_strTitle.IsEmpty());

    // The address is taken while the server runs. After Stop nothing answers there, and a status
    // of 0 stands for no HTTP answer at all.
    std::string url = server.Url("/feed");
    server.Stop();
    status = -1;
    EXPECT_FALSE(feed.Fetch(url.c_str(), nullptr, nullptr, nullptr, 0, &status));
    EXPECT_EQ(0, status);
}

TEST_F(NewsFeedFetch, fetch_with_time_out_returns_the_result_in_time_and_drops_a_late_one)
{
    // A set stop event from an earlier run does not stop this fetch.
    GetStopDownloadEvent().Set();
    CNewsFeed feed;
    // FetchFeedWithTimeout is given no login, so the one /private needs has to come from the
    // record itself.
    feed.m_channel.m_strLoginName = "user";
    feed.m_channel.m_strPassword = "secret";
    ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/private").c_str()));
    EXPECT_EQ(CString("Loopback"), feed.m_channel.m_strTitle);
    EXPECT_EQ(CString("user"), feed.m_channel.m_strLoginName);

    CNewsFeed late;
    late.m_channel.m_strTitle = "kept";
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchFeedWithTimeout(late, server.Url("/stalled").c_str(), 300));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The limit is 300 ms and the handler can stall for about 2000, so a bound of 1500 leaves room
    // for a slow machine and still proves that the call did not wait for the answer.
    EXPECT_LT(ms, 1500);
    // Lets the late answer through while the record still exists, so a stray write to it would
    // show in the title.
    release = true;
    // The worker finishes on its own copy; the caller's record stays as it was.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(CString("kept"), late.m_channel.m_strTitle);
}
