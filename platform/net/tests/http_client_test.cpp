/*
 * Exercises the HTTP client, the prompts, the handle list and the address helpers against servers
 * on the loopback interface. Most tests register handlers on the fixture's server, start it, run
 * one or more clients and then compare the client's result with the requests the server recorded.
 * Tests of time limits and cancellation use a stream that stalls on purpose, a raw server that
 * sends fixed pieces, or a socket that never accepts, and judge by elapsed time. The stop event,
 * the limits and the kept proxy login are process-wide, so the fixture puts them back before and
 * after each of its tests.
 */
#include "platform/net/http_client.h"
#include "platform/net/http_prompts.h"
#include "platform/net/internet_handle_list.h"
#include "platform/net/net_event.h"
#include "platform/net/net_utils.h"
#include "platform/net/tests/loopback_server.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time cannot upset the bounds; fractions
// of a millisecond are dropped.
long ElapsedMs(Clock::time_point start)
{
    return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
        .count();
}

// Answers the prompts as a test script says and counts the questions.
struct ScriptedPrompts : IHttpPrompts
{
    int nLogins = 0, nProxyLogins = 0;
    bool bLoginAnswer = false, bSave = false, bProxyAnswer = false;
    CString typedUser, typedPassword, seenUrl, prefillUser;

    bool AskLogin(const CString& url, CString& user, CString& password, bool& save) override
    {
        // The question is counted and its arguments recorded before the answer is chosen, so a
        // cancelled prompt can be checked as well. On Cancel the user and password are not
        // written.
        ++nLogins;
        seenUrl = url;
        prefillUser = user;
        if (!bLoginAnswer) return false;
        user = typedUser;
        password = typedPassword;
        save = bSave;
        return true;
    }
    bool AskProxyLogin(const CString&, CString& user, CString& password) override
    {
        ++nProxyLogins;
        // The login is filled in even when the answer is Cancel, so a caller that ignored the
        // result and used the values would show up in the counts of the proxy tests.
        user = "proxyuser";
        password = "proxypass";
        return bProxyAnswer;
    }
};

// Gives each test its own server and a known process-wide state. A test registers its handlers
// first, then calls Start, and may change limits or set the stop event without undoing it.
class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An event left set would make the next request end before anything is sent, and a kept
        // proxy login would be offered without a prompt, which would change the counts the proxy
        // tests expect.
        GetStopDownloadEvent().Reset();
        SetHttpLimits(HttpLimits());
        ForgetProxyLogin();
    }
    void TearDown() override
    {
        ForgetProxyLogin();
        // Set before the server is stopped, so that a handler still holding its stream leaves at
        // its next 25 ms check instead of staying for up to 5 seconds.
        release = true;
        server.Stop();
        GetStopDownloadEvent().Reset();
        SetHttpLimits(HttpLimits());
    }

    // Declared before the flags and therefore destroyed after them. That the flags outlive the
    // handlers rests on TearDown, which stops the server while the flags still exist.
    CLoopbackServer server;
    // Flags of the stalled stream; they outlive every handler.
    std::atomic<bool> release{false}, firstSent{false};
};

// "user:secret" in Base64, as a Basic Authorization header carries it.
const char* kUserSecret = "Basic dXNlcjpzZWNyZXQ=";

// Registers a page that answers 401 with a Basic challenge until the request carries the expected
// login. The counter is captured by reference, so no request to the page may still be running when
// the caller's counter goes away.
void AnswerWithAuth(httplib::Server& srv, std::atomic<int>& hits)
{
    srv.Get("/auth",
            [&hits](const httplib::Request& req, httplib::Response& res)
            {
                ++hits;
                if (req.get_header_value("Authorization") == "Basic dXNlcjpzZWNyZXQ=")
                    res.set_content("<rss/>", "text/xml");
                else
                {
                    res.status = 401;
                    res.set_header("WWW-Authenticate", "Basic realm=\"feeds\"");
                }
            });
}
} // namespace

TEST_F(HttpClientTest, A200AnswerReturnsBodyAndValidatorsAndTheServerSeesTheConditionalHeaders)
{
    server.Server().Get("/feed",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_header("Last-Modified", "Wed, 02 Oct 2002 13:00:00 GMT");
                            res.set_header("ETag", "\"abc\"");
                            res.set_content("<rss version=\"2.0\"/>", "text/xml");
                        });
    server.Server().Get("/plain", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content("x", "text/plain"); });
    server.Start();

    CHttpClient client;
    // The two conditional headers are sent as given. The server ignores them here and answers 200,
    // so the test sees both what arrived at the server and what came back.
    ASSERT_TRUE(client.Request(
        server.Url("/feed").c_str(),
        "If-Modified-Since: Tue, 01 Oct 2002 10:00:00 GMT\r\nIf-None-Match: \"old\"\r\n"));
    EXPECT_EQ(200, client.GetStatus());
    EXPECT_STREQ("<rss version=\"2.0\"/>", client.GetBody());
    EXPECT_EQ(CString("Wed, 02 Oct 2002 13:00:00 GMT"), client.GetLastModified());
    EXPECT_EQ(CString("\"abc\""), client.GetEntityTag());

    auto reqs = server.Requests();
    ASSERT_EQ(1u, reqs.size());
    EXPECT_EQ("GET", reqs[0].method);
    EXPECT_EQ("Tue, 01 Oct 2002 10:00:00 GMT", reqs[0].get_header_value("If-Modified-Since"));
    EXPECT_EQ("\"old\"", reqs[0].get_header_value("If-None-Match"));
    EXPECT_EQ(CHttpClient::kUserAgent, reqs[0].get_header_value("User-Agent"));
    // The caller passed no Cache-Control line, so this value is one the client adds by itself.
    EXPECT_EQ("no-cache", reqs[0].get_header_value("Cache-Control"));

    // The next answer has no validators: both come back empty.
    ASSERT_TRUE(client.Request(server.Url("/plain").c_str()));
    EXPECT_TRUE(client.GetLastModified().IsEmpty());
    EXPECT_TRUE(client.GetEntityTag().IsEmpty());
    EXPECT_STREQ("x", client.GetBody());
}

// The first request fills the client, and the second, on the same object, is answered 304. Request
// then returns false although nothing failed, so a caller has to look at the status to tell an
// unchanged feed from an error.
TEST_F(HttpClientTest, A304AnswerLeavesValidatorsAndBodyUntouched)
{
    server.Server().Get("/feed",
                        [](const httplib::Request& req, httplib::Response& res)
                        {
                            if (req.get_header_value("If-None-Match") == "\"v1\"")
                            {
                                res.status = 304;
                                return;
                            }
                            res.set_header("ETag", "\"v1\"");
                            res.set_header("Last-Modified", "Mon, 01 Jan 2024 00:00:00 GMT");
                            res.set_content("first body", "text/xml");
                        });
    server.Start();

    CHttpClient client;
    ASSERT_TRUE(client.Request(server.Url("/feed").c_str()));
    // The header line has no CR LF at its end here, unlike in the test before; the server still
    // has to recognise the value for the 304 to come.
    EXPECT_FALSE(client.Request(server.Url("/feed").c_str(), "If-None-Match: \"v1\""));
    EXPECT_EQ(304, client.GetStatus());
    EXPECT_EQ(CString("\"v1\""), client.GetEntityTag());
    EXPECT_EQ(CString("Mon, 01 Jan 2024 00:00:00 GMT"), client.GetLastModified());
    EXPECT_STREQ("first body", client.GetBody());
}

// Within CHttpKeptConnections a thread's requests to one server, 304 answers
// among them, go out on one connection, closed when the object ends; a
// server that closes after each answer gets a new one each time. Outside
// it every request connects anew.
TEST_F(HttpClientTest, RequestsWithinKeptConnectionsShareOneConnectionAndOthersDoNot)
{
    server.Server().Get("/feed",
                        [](const httplib::Request& req, httplib::Response& res)
                        {
                            if (!req.get_header_value("If-None-Match").empty())
                            {
                                res.status = 304;
                                return;
                            }
                            res.set_content("<rss/>", "text/xml");
                        });
    server.Server().Get("/once",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_header("Connection", "close");
                            res.set_content("<rss/>", "text/xml");
                        });
    server.Start();
    // Lists the client-side port of each recorded request from the given index on. Two requests
    // with the same port came over the same connection, so comparing ports shows reuse without
    // looking inside the client.
    auto ports = [&](size_t from)
    {
        std::vector<int> out;
        auto reqs = server.Requests();
        for (size_t i = from; i < reqs.size(); i++)
            out.push_back(reqs[i].remote_port);
        return out;
    };
    auto fetch = [&](const char* path, const char* headers = nullptr)
    {
        // A new client for each fetch, so any sharing comes from the thread's CHttpKeptConnections
        // object and not from the client. The result of Request is ignored because it is false for
        // a 304; the status is enough.
        CHttpClient client;
        client.Request(server.Url(path).c_str(), headers);
        return client.GetStatus();
    };

    EXPECT_EQ(fetch("/feed"), 200);
    EXPECT_EQ(fetch("/feed"), 200);
    // The indexes follow the order of the fetches: 0 and 1 are made outside any keeping object, 2
    // to 4 are the shared ones, 5 and 6 go to the closing page, and 7 belongs to the second
    // object.
    std::vector<int> apart = ports(0);
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_NE(apart[0], apart[1]);

    int kept = 0;
    {
        CHttpKeptConnections keep;
        EXPECT_EQ(fetch("/feed"), 200);
        // A 304 stands between two full answers, to show that an answer without a body leaves the
        // connection usable for the next request.
        EXPECT_EQ(fetch("/feed", "If-None-Match: \"v1\""), 304);
        EXPECT_EQ(fetch("/feed"), 200);
        std::vector<int> shared = ports(2);
        ASSERT_EQ(shared.size(), 3u);
        EXPECT_EQ(shared[1], shared[0]);
        EXPECT_EQ(shared[2], shared[0]);
        kept = shared[0];

        EXPECT_EQ(fetch("/once"), 200);
        EXPECT_EQ(fetch("/once"), 200);
        // Only these two are compared with each other. The first may still go out on the kept
        // connection, but the server closes it after answering, so the second needs another.
        std::vector<int> closing = ports(5);
        ASSERT_EQ(closing.size(), 2u);
        EXPECT_NE(closing[0], closing[1]);
    }
    {
        // A second object on the same thread starts with no connection taken over from the first,
        // so its request must come from a different port.
        CHttpKeptConnections keep;
        EXPECT_EQ(fetch("/feed"), 200);
        ASSERT_EQ(ports(7).size(), 1u);
        EXPECT_NE(ports(7)[0], kept) << "the connection outlived its object";
    }
}

// The three cases end alike for different reasons: an empty 200 has nothing to read, 410 sends a
// page that Request does not keep, and the last path has no handler, so the server itself answers
// 404. OpenUrl, by contrast, keeps the page of an error status.
TEST_F(HttpClientTest, AnswersThatCarryNoBodyReturnFalseWithTheirStatus)
{
    server.Server().Get("/empty",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
    server.Server().Get("/gone",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.status = 410;
                            res.set_content("gone page", "text/html");
                        });
    server.Start();

    struct Case
    {
        const char* path;
        int status;
    } cases[] = {{"/empty", 200}, {"/gone", 410}, {"/missing", 404}};
    for (const Case& c : cases)
    {
        CHttpClient client;
        EXPECT_FALSE(client.Request(server.Url(c.path).c_str())) << c.path;
        EXPECT_EQ(c.status, client.GetStatus()) << c.path;
        EXPECT_EQ(nullptr, client.GetBody()) << c.path;
    }
}

TEST_F(HttpClientTest, StoredCredentialsAnswerTheFirst401AndASecond401AsksTheUser)
{
    std::atomic<int> hits{0};
    AnswerWithAuth(server.Server(), hits);
    server.Start();

    // Right stored pair: answered silently.
    ScriptedPrompts prompts;
    CHttpClient good;
    good.SetPrompts(&prompts);
    good.SetCredentials("user", "secret", 0);
    EXPECT_TRUE(good.Request(server.Url("/auth").c_str()));
    EXPECT_EQ(200, good.GetStatus());
    EXPECT_EQ(0, prompts.nLogins);
    auto reqs = server.Requests();
    // Two requests for one call: the first goes out without the stored login, and only the 401
    // makes the client send it. A stored login is thus not given to a server that has not asked
    // for one.
    ASSERT_EQ(2u, reqs.size());
    EXPECT_FALSE(reqs[0].has_header("Authorization"));
    EXPECT_EQ(kUserSecret, reqs[1].get_header_value("Authorization"));

    // Wrong stored pair: the second 401 shows the prompt, which is cancelled.
    CHttpClient bad;
    bad.SetPrompts(&prompts);
    bad.SetCredentials("user", "wrong", 0);
    EXPECT_FALSE(bad.Request(server.Url("/auth").c_str()));
    EXPECT_EQ(401, bad.GetStatus());
    // The prompts object is shared with the client above, which asked nothing, so this single
    // question belongs to the second client. The dialog is pre-filled with the user name that was
    // just refused.
    EXPECT_EQ(1, prompts.nLogins);
    EXPECT_EQ(CString("user"), prompts.prefillUser);
}

TEST_F(HttpClientTest, ATypedLoginWithSaveCheckedIsKeptForTheCaller)
{
    std::atomic<int> hits{0};
    AnswerWithAuth(server.Server(), hits);
    server.Start();

    ScriptedPrompts prompts;
    prompts.bLoginAnswer = true;
    prompts.bSave = true;
    prompts.typedUser = "user";
    prompts.typedPassword = "secret";
    CHttpClient client;
    client.SetPrompts(&prompts);
    // No login was stored beforehand, so already the first 401 leads to the prompt. The typed pair
    // then has to be readable from the client, with the state of the save box as the remember
    // value, so that the caller can store it.
    EXPECT_TRUE(client.Request(server.Url("/auth").c_str()));
    EXPECT_EQ(1, prompts.nLogins);
    EXPECT_TRUE(client.HasCredentials());
    EXPECT_EQ(1, client.GetRemember());
    EXPECT_EQ(CString("user"), client.GetUserName());
    EXPECT_EQ(CString("secret"), client.GetPassword());

    // Without any prompts installed a 401 is a cancelled login.
    CHttpClient lone;
    EXPECT_FALSE(lone.Request(server.Url("/auth").c_str()));
    EXPECT_EQ(401, lone.GetStatus());
}

// Calls the login question directly, without a server or any prompts. With stored credentials and
// a first attempt it succeeds silently, and names of 300 and 200 characters both come back with
// 127.
TEST_F(HttpClientTest, OverlongCredentialsAreCutTo127Characters)
{
    CHttpClient client;
    CString longName('u', 300), longPass('p', 200);
    client.SetCredentials(longName, longPass, 0);
    CString user, password;
    ASSERT_TRUE(client.AskCredentials(true, "http://127.0.0.1/", user, password));
    EXPECT_EQ(127, user.GetLength());
    EXPECT_EQ(127, password.GetLength());
}

// The page itself answers 407, so no real proxy is needed. The counts of prompts and of requests
// together show that a request is sent again only after the user agreed.
TEST_F(HttpClientTest, A407ShowsTheProxyPromptAndResendsOnlyWhenAsked)
{
    std::atomic<int> hits{0};
    server.Server().Get("/proxy",
                        [&hits](const httplib::Request&, httplib::Response& res)
                        {
                            ++hits;
                            res.status = 407;
                            res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
                        });
    server.Start();

    ScriptedPrompts prompts;
    CHttpClient refused;
    refused.SetPrompts(&prompts);
    EXPECT_FALSE(refused.Request(server.Url("/proxy").c_str()));
    EXPECT_EQ(407, refused.GetStatus());
    EXPECT_EQ(1, prompts.nProxyLogins);
    // The prompt filled in a login but answered Cancel, so there is no second send. The login must
    // not be kept either: the next client would offer it unasked, and the total below would be 5
    // instead of 4.
    EXPECT_EQ(1, hits.load());

    // Retry answered twice, then refused: three sends in all.
    struct TwoRetries : ScriptedPrompts
    {
        bool AskProxyLogin(const CString& url, CString& user, CString& password) override
        {
            // Evaluated before the base class counts the question: the counter reads 0, 1 and 2 in
            // the three calls, which gives yes, yes and Cancel.
            bProxyAnswer = nProxyLogins < 2;
            return ScriptedPrompts::AskProxyLogin(url, user, password);
        }
    } retries;
    CHttpClient client;
    client.SetPrompts(&retries);
    EXPECT_FALSE(client.Request(server.Url("/proxy").c_str()));
    EXPECT_EQ(3, retries.nProxyLogins);
    // The counter runs on from the first client: 1 send there, then 3 here, the first one and one
    // for each of the two agreed retries.
    EXPECT_EQ(4, hits.load());
}

TEST_F(HttpClientTest, TheTypedProxyLoginIsKeptForTheNextExchangesUntilTheProxyRefusesIt)
{
    // The loopback server is the proxy: every request goes through it.
    std::mutex mutex;
    std::string wanted = "Basic cHJveHl1c2VyOnByb3h5cGFzcw=="; // proxyuser:proxypass
    std::vector<std::string> seen;
    server.Server().Get(".*",
                        [&](const httplib::Request& req, httplib::Response& res)
                        {
                            // The handler runs on the server's threads while the test changes the
                            // wanted value and reads the list, so both sides take the mutex.
                            std::lock_guard<std::mutex> lock(mutex);
                            // A request that goes through a proxy names the full address in its
                            // request line, so the recorded target starts with the whole URL and
                            // not just the path.
                            seen.push_back(req.target + " " +
                                           req.get_header_value("Proxy-Authorization"));
                            if (req.get_header_value("Proxy-Authorization") == wanted)
                                res.set_content("<rss/>", "text/xml");
                            else
                            {
                                res.status = 407;
                                res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
                            }
                        });
    server.Start();
    // Either variable could exempt the loopback host, and the requests would then bypass the proxy
    // under test. Both are set to a value that exempts every host when the test is done with the
    // proxy.
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    setenv("http_proxy", server.Url("").c_str(), 1);
    const std::string feed = server.Url("/feed.xml");

    ScriptedPrompts prompts;
    prompts.bProxyAnswer = true;
    CHttpClient first;
    first.SetPrompts(&prompts);
    // The proxy refuses the request without a login, the prompt supplies one and the request is
    // sent again. The client has to keep that login outside itself, because the next request uses
    // a new client.
    EXPECT_TRUE(first.Request(feed.c_str()));
    EXPECT_EQ(1, prompts.nProxyLogins);
    CHttpClient next;
    next.SetPrompts(&prompts);
    EXPECT_TRUE(next.Request(feed.c_str()));
    EXPECT_EQ(1, prompts.nProxyLogins) << "the kept login is offered without asking";

    // The proxy's password changed: the kept login is refused once, the
    // user is asked, and Cancel ends the exchange with the proxy's status.
    {
        std::lock_guard<std::mutex> lock(mutex);
        // No login the test can offer matches this value, so from here on each request is answered
        // with 407. Clearing the list leaves only the requests of the third client for the checks
        // at the end.
        wanted = "Basic other";
        seen.clear();
    }
    prompts.bProxyAnswer = false;
    CHttpClient refused;
    refused.SetPrompts(&prompts);
    EXPECT_FALSE(refused.Request(feed.c_str()));
    EXPECT_EQ(407, refused.GetStatus());
    // One question from the first client and one from this one. The prompt must come only after
    // the kept login has been refused, not instead of trying it.
    EXPECT_EQ(2, prompts.nProxyLogins);
    unsetenv("http_proxy");
    setenv("no_proxy", "*", 1);
    setenv("NO_PROXY", "*", 1);
    std::lock_guard<std::mutex> lock(mutex);
    // The kept login went to the proxy once (libcurl may ask without it
    // first), and nothing after the user's Cancel.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), feed + " Basic cHJveHl1c2VyOnByb3h5cGFzcw==");
    // The last request carried the kept login and no other entry equals it, so it was neither
    // tried twice nor sent again after the Cancel.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), seen.back()), 1);
}

TEST_F(HttpClientTest, AServerThatNeverAnswersIsGivenUpAfterTheTimeOut)
{
    // A listening socket that never accepts: the connection completes in the
    // kernel, the request is sent, and no answer ever comes.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at zero, so the kernel picks a free one; getsockname reads it back for the
    // address below.
    ASSERT_EQ(0, bind(fd, (sockaddr*)&addr, sizeof addr));
    ASSERT_EQ(0, listen(fd, 4));
    socklen_t len = sizeof addr;
    getsockname(fd, (sockaddr*)&addr, &len);
    std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    HttpLimits limits;
    // Far below the default of 5000 ms, so ending within the upper bound of 3000 ms shows that the
    // limits set here were used. The lower bound of 350 ms leaves some room for timer rounding.
    limits.nReceiveMs = limits.nSendMs = 400;
    SetHttpLimits(limits);
    CHttpClient client;
    auto start = Clock::now();
    EXPECT_FALSE(client.Request(url.c_str()));
    long ms = ElapsedMs(start);
    EXPECT_GE(ms, 350);
    EXPECT_LT(ms, 3000);
    // Status 0 means that no answer came, and the empty list shows that a transfer that timed out
    // has taken its handle off again.
    EXPECT_EQ(0, client.GetStatus());
    EXPECT_EQ(0u, CInternetHandleList::Instance().GetCount());
    close(fd);
}

namespace
{
// Sends one chunk, then holds the transfer open until released.
void ServeStalledStream(httplib::Server& srv, std::atomic<bool>& release,
                        std::atomic<bool>& firstSent)
{
    // Copied into the handlers as pointers, because these run long after this function has
    // returned. Only the flags themselves have to stay alive.
    std::atomic<bool>* pRelease = &release;
    std::atomic<bool>* pFirstSent = &firstSent;
    srv.Get("/slow",
            [pRelease, pFirstSent](const httplib::Request&, httplib::Response& res)
            {
                // A type the server does not compress: what was sent arrives.
                res.set_chunked_content_provider(
                    "application/rss+xml",
                    [pRelease, pFirstSent](size_t offset, httplib::DataSink& sink)
                    {
                        // The offset is the number of body bytes sent so far. It is 0 on the first
                        // call, which sends 5 bytes; the next call sees 5 and goes into the hold.
                        if (offset == 0)
                        {
                            sink.write("<rss>", 5);
                            *pFirstSent = true;
                            return true;
                        }
                        // Holds for at most 200 steps of 25 ms, 5 seconds in all, so a test that
                        // fails to release the stream still ends. This is longer than the 2000 ms
                        // the tests allow, so the end of the hold cannot pass for a quick stop.
                        for (int i = 0; i < 200 && !*pRelease; ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(25));
                        sink.done();
                        return true;
                    });
            });
}
} // namespace

TEST_F(HttpClientTest, StopdownloadSetMidTransferEndsItAtOnceKeepingWhatArrived)
{
    ServeStalledStream(server.Server(), release, firstSent);
    server.Start();

    HttpLimits limits;
    // Raised well above the test's time bound, so that neither limit can be what ends the
    // transfer.
    limits.nReceiveMs = limits.nSendMs = 20000;
    SetHttpLimits(limits);
    std::thread stopper(
        [&]
        {
            while (!firstSent)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The flag says only that the server has written the chunk. The extra 200 ms give the
            // client time to read it, as the body is compared below.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            GetStopDownloadEvent().Set();
        });
    CHttpClient client;
    auto start = Clock::now();
    bool bResult = client.Request(server.Url("/slow").c_str());
    long ms = ElapsedMs(start);
    stopper.join();
    release = true;
    // Being stopped by the event counts as success here because some bytes had arrived, so a true
    // result does not prove that the body is complete.
    EXPECT_TRUE(bResult);
    EXPECT_STREQ("<rss>", client.GetBody());
    EXPECT_LT(ms, 2000);

    // With the event still set, nothing is even sent.
    CHttpClient after;
    EXPECT_FALSE(after.Request(server.Url("/slow").c_str()));
    EXPECT_EQ(0, after.GetStatus());
}

// Each case promises 10,000 bytes and delivers fewer, and each is ended by something else: the
// early close, the limit on silence, or the limit on the whole transfer. The time bounds tell
// which of them acted. Afterwards the client must hold no partial body and must have let go of the
// connection.
TEST_F(HttpClientTest, ABodyCutShortStalledOrTrickledPastTheTotalLimitFailsAndLetsGo)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                             "Content-Length: 10000\r\n\r\n";
    std::vector<CRawLoopbackServer::Piece> trickle;
    // The pieces would take 30 seconds in all. The pause of 1000 ms between them stays below the
    // receive limit of 1500 ms, so that limit never acts, and only the total of 2500 ms can end
    // the transfer.
    for (int i = 0; i < 30; i++)
        trickle.push_back({"x", 1000});
    struct
    {
        const char* what;
        std::vector<CRawLoopbackServer::Piece> pieces;
        bool bCloseAtEnd;
        long minMs, maxMs;
    } cases[] = {
        {"150 of 10,000 bytes, then closed", {{std::string(150, 'a'), 0}}, true, 0, 1500},
        {"20 bytes, then silence", {{std::string(20, 'a'), 0}}, false, 1400, 3500},
        {"a byte a second", trickle, false, 2400, 4500},
    };
    HttpLimits limits;
    // The bounds in the table follow from these values: silence ends after about 1500 ms, within
    // 1400 to 3500, and the trickle after about 2500 ms, within 2400 to 4500. The closed
    // connection must fail before 1500 ms, without waiting for a limit.
    limits.nReceiveMs = limits.nSendMs = limits.nOpenUrlReceiveMs = 1500;
    limits.nTotalMs = 2500;
    SetHttpLimits(limits);
    for (auto& c : cases)
    {
        CRawLoopbackServer raw(head, c.pieces, c.bCloseAtEnd);
        CHttpClient client;
        auto start = Clock::now();
        EXPECT_FALSE(client.Request(raw.Url().c_str())) << c.what;
        long ms = ElapsedMs(start);
        EXPECT_GE(ms, c.minMs) << c.what;
        EXPECT_LT(ms, c.maxMs) << c.what;
        EXPECT_EQ(nullptr, client.GetBody()) << c.what;
        // Where the server closes by itself its closing proves nothing, so the check is made only
        // for the other two cases.
        if (!c.bCloseAtEnd)
        {
            // The server may notice the close a little after Request returns, so it is polled for
            // up to a second; the time it then reports must lie within 500 ms of the end of the
            // request.
            while (!raw.ClosedAt() && ElapsedMs(start) < ms + 1000)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(raw.ClosedAt().has_value()) << c.what << ": the connection is kept";
            EXPECT_LT(*raw.ClosedAt() - start, std::chrono::milliseconds(ms + 500)) << c.what;
        }
        CHttpClient page;
        // The raw server is a temporary, which lives until the end of the full expression and thus
        // through the whole call. A fresh one is needed because OpenUrl has to meet the same
        // pieces from the start.
        EXPECT_FALSE(page.OpenUrl(CRawLoopbackServer(head, c.pieces, c.bCloseAtEnd).Url().c_str()))
            << c.what << " (OpenUrl)";
    }
}

// The stalled stream is ended by the client's own flag. Unlike with the stop event, the request
// fails even if the first chunk had arrived, so a cancelled client does not pass off a partial
// body as a result.
TEST_F(HttpClientTest, ACancelFlagEndsTheTransferAndFailsIt)
{
    ServeStalledStream(server.Server(), release, firstSent);
    server.Start();
    HttpLimits limits;
    limits.nReceiveMs = limits.nSendMs = 20000;
    SetHttpLimits(limits);
    std::atomic<bool> cancel{false};
    std::thread canceller(
        [&]
        {
            while (!firstSent)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            cancel = true;
        });
    CHttpClient client;
    // The client keeps only the pointer, so the flag must stay alive as long as a transfer of this
    // client may run.
    client.SetCancelFlag(&cancel);
    auto start = Clock::now();
    EXPECT_FALSE(client.Request(server.Url("/slow").c_str()));
    canceller.join();
    release = true;
    EXPECT_LT(ElapsedMs(start), 2000);
    // The flag must act on this client alone, so the process-wide event has to be still unset.
    EXPECT_FALSE(GetStopDownloadEvent().IsSet()) << "other transfers go on";
}

TEST_F(HttpClientTest, CloseAllEndsABlockedTransferAndEachHandleIsClosedOnce)
{
    ServeStalledStream(server.Server(), release, firstSent);
    server.Start();

    HttpLimits limits;
    limits.nReceiveMs = limits.nSendMs = 20000;
    SetHttpLimits(limits);
    std::thread closer(
        [&]
        {
            // Waits for both signs: the stream has started and the transfer is listed. Calling
            // CloseAll on an empty list would end nothing, and the request would go on waiting.
            while (!firstSent || CInternetHandleList::Instance().GetCount() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            CInternetHandleList::Instance().CloseAll();
        });
    CHttpClient client;
    auto start = Clock::now();
    // The result is not checked, since only the prompt end matters here. It cannot come from the
    // receive limit, which is raised to 20 seconds above.
    client.Request(server.Url("/slow").c_str());
    long ms = ElapsedMs(start);
    closer.join();
    release = true;
    EXPECT_LT(ms, 2000);
    // CloseAll has already emptied the list, so the transfer's own removal finds nothing and must
    // not disturb it.
    EXPECT_EQ(0u, CInternetHandleList::Instance().GetCount());
}

TEST_F(HttpClientTest, ABodyOverTheCapIsRefused)
{
    // Twice the default cap of 10 MiB, so the first request is refused with the default limits.
    const std::string big(20 * 1024 * 1024, 'a');
    server.Server().Get("/big", [&big](const httplib::Request&, httplib::Response& res)
                        { res.set_content(big, "text/xml"); });
    server.Server().Get("/small", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content(std::string(2000, 'b'), "text/xml"); });
    server.Start();

    CHttpClient client;
    EXPECT_FALSE(client.Request(server.Url("/big").c_str()));
    // The status arrives before the body, so it stays readable although the body was refused; the
    // flag for an overlong body tells this failure from others.
    EXPECT_EQ(200, client.GetStatus());
    EXPECT_TRUE(client.IsBodyTooLarge());
    EXPECT_EQ(nullptr, client.GetBody());
    EXPECT_FALSE(client.OpenUrl(server.Url("/big").c_str()));

    HttpLimits limits;
    limits.nMaxBody = 1000;
    SetHttpLimits(limits);
    CHttpClient small;
    EXPECT_FALSE(small.Request(server.Url("/small").c_str()));
    limits.nMaxBody = 2000;
    // The limits are read when an exchange starts, so the same client follows the new cap with its
    // next request.
    SetHttpLimits(limits);
    // The cap is inclusive: 2000 bytes pass under a cap of 2000, while a cap of 1000 above and of
    // 1999 below refuse them.
    EXPECT_TRUE(small.Request(server.Url("/small").c_str()));
    EXPECT_EQ(2000u, small.GetBodyLength());
    // A client's own cap below the process-wide one wins.
    small.SetMaxBody(1999);
    EXPECT_FALSE(small.Request(server.Url("/small").c_str()));
    EXPECT_TRUE(small.IsBodyTooLarge());
}

namespace
{
// The text compressed in the gzip format.
std::string Gzip(const std::string& text)
{
    z_stream z{};
    // A window of 15 bits is the largest that zlib has, and the added 16 asks for a gzip header
    // and trailer instead of the zlib ones.
    EXPECT_EQ(Z_OK, deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY));
    // The text is compressed in one call, so the buffer must hold the worst case from the start;
    // it is cut to the real length afterwards.
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = (uInt)text.size();
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = (uInt)out.size();
    // Z_STREAM_END says that the whole input was packed and the trailer written; a buffer that was
    // too small would give another result.
    EXPECT_EQ(Z_STREAM_END, deflate(&z, Z_FINISH));
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}
} // namespace

// A server that compresses its answers, asked or not: the client asks for
// compressed answers, reads them decoded, and holds the body's size limit
// against what an answer unpacks to.
TEST_F(HttpClientTest, ACompressedAnswerIsReadDecodedWithinTheBodyLimit)
{
    const std::string feed = "<rss version=\"2.0\"><channel><title>Packed</title>" +
                             std::string(5000, ' ') + "</channel></rss>";
    const std::string packed = Gzip(feed);
    const std::string bomb = Gzip(std::string(64 * 1024 * 1024, 'a'));
    // Shows that the packed answer, 64 MiB of one letter, stays far below the cap of 1 MiB set
    // further down. A client that counted the bytes received would accept it, so the refusal
    // proves that unpacked bytes are counted.
    ASSERT_LT(bomb.size(), 200u * 1024);
    for (const auto& [path, body] :
         {std::pair<std::string, const std::string*>{"/feed", &packed}, {"/bomb", &bomb}})
    {
        // Before C++20 a lambda cannot capture a structured binding, hence the plain pointer. It
        // points to the packed strings of the test, which live through both requests.
        const std::string* content = body;
        server.Server().Get(path,
                            [content](const httplib::Request&, httplib::Response& res)
                            {
                                res.set_header("Content-Encoding", "gzip");
                                // The type is one the server does not compress by itself, so the
                                // packed bytes go out as they are and are not packed a second
                                // time.
                                res.set_content(*content, "application/octet-stream");
                            });
    }
    server.Start();

    CHttpClient client;
    ASSERT_TRUE(client.Request(server.Url("/feed").c_str()));
    EXPECT_EQ(feed, std::string(client.GetBody(), client.GetBodyLength()));
    ASSERT_FALSE(server.Requests().empty());
    EXPECT_NE(std::string::npos,
              server.Requests().back().get_header_value("Accept-Encoding").find("gzip"));

    client.SetMaxBody(1024 * 1024);
    EXPECT_FALSE(client.Request(server.Url("/bomb").c_str()));
    EXPECT_TRUE(client.IsBodyTooLarge());
    // The same client held the decoded feed a moment ago. A refused body leaves nothing readable,
    // whereas a 304 keeps the earlier body.
    EXPECT_EQ(nullptr, client.GetBody());
}

// Checks what leaves the client: the verb, the body, the caller's header lines and the default
// ones. It also checks what must not leave it, a login written into the address.
TEST_F(HttpClientTest, VerbBodyAndExtraHeadersReachTheServerButUrlCredentialsDoNot)
{
    server.Server().Post("/soap", [](const httplib::Request& req, httplib::Response& res)
                         { res.set_content("echo:" + req.body, "text/xml"); });
    server.Server().Get("/who", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content("ok", "text/plain"); });
    server.Start();

    CHttpClient client;
    ASSERT_TRUE(
        client.Request(server.Url("/soap").c_str(),
                       "Content-Type: text/xml\r\nSOAPAction: \"find\"\r\ncache-control: max-age=0",
                       "<q/>", "POST"));
    EXPECT_STREQ("echo:<q/>", client.GetBody());

    std::string withUser = "http://someone:pw@127.0.0.1:" + std::to_string(server.Port()) + "/who";
    ASSERT_TRUE(client.Request(withUser.c_str()));
    auto reqs = server.Requests();
    ASSERT_EQ(2u, reqs.size());
    EXPECT_EQ("POST", reqs[0].method);
    EXPECT_EQ("text/xml", reqs[0].get_header_value("Content-Type"));
    EXPECT_EQ("\"find\"", reqs[0].get_header_value("SOAPAction"));
    // The caller's line is in lower case and still replaces the client's own no-cache, so names
    // are matched without regard to case and the header is sent once. The next request, without
    // extra lines, gets the default again.
    EXPECT_EQ(1u, reqs[0].get_header_value_count("Cache-Control"));
    EXPECT_EQ("max-age=0", reqs[0].get_header_value("Cache-Control"));
    EXPECT_EQ("no-cache", reqs[1].get_header_value("Cache-Control"));
    EXPECT_FALSE(reqs[1].has_header("Authorization"));

    // Only http and https are fetched.
    EXPECT_FALSE(client.Request("file:///etc/passwd"));
    EXPECT_FALSE(client.OpenUrl("ftp://127.0.0.1/x"));
}

TEST_F(HttpClientTest, OpenUrlKeepsTheBodyOfAnyStatusAndFailsOnlyWhenNothingAnswers)
{
    server.Server().Get("/page",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.status = 404;
                            res.set_content("not here", "text/html");
                        });
    server.Start();

    CHttpClient client;
    // True although the status is 404, since the answer arrived whole; a caller of OpenUrl has to
    // test the status itself. Request returns false for such a page.
    EXPECT_TRUE(client.OpenUrl(server.Url("/page").c_str()));
    EXPECT_STREQ("not here", client.GetBody());
    server.Stop();
    CHttpClient closed;
    // The same address with nobody listening any more: here there is no answer at all, which is
    // what makes OpenUrl fail.
    EXPECT_FALSE(closed.OpenUrl(server.Url("/page").c_str()));
}

TEST_F(HttpClientTest, OpenUrlFailsWithTheStatusWhenARedirectLeadsNowhere)
{
    // A port that was free a moment ago refuses the connection.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(fd, (sockaddr*)&addr, sizeof addr));
    socklen_t len = sizeof addr;
    getsockname(fd, (sockaddr*)&addr, &len);
    // The port was bound but never listened on, and is now free again, so a connection to it is
    // refused at once and no time limit has to run out.
    close(fd);
    std::string target = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/gone";
    server.Server().Get("/moved", [target](const httplib::Request&, httplib::Response& res)
                        { res.set_redirect(target, 302); });
    server.Start();
    CHttpClient client;
    EXPECT_FALSE(client.OpenUrl(server.Url("/moved").c_str()));
    // The client follows the redirect and gets no answer from its target, so the last status it
    // received, that of the redirect, is the one reported.
    EXPECT_EQ(302, client.GetStatus());
}

// The test's own thread plays the user interface and runs the posted tasks by hand, which lets it
// first answer a question and then leave one unanswered. No fixture is used, so the test resets
// the stop event itself at both ends.
TEST(UiThreadHttpPrompts, AWorkerQuestionIsAnsweredOnTheUiThread)
{
    GetStopDownloadEvent().Reset();
    ScriptedPrompts inner;
    inner.bLoginAnswer = true;
    inner.typedUser = "typed";
    inner.typedPassword = "pw";
    std::mutex queueMutex;
    std::deque<std::function<void()>> queue;
    std::thread::id uiThread = std::this_thread::get_id();
    CUiThreadHttpPrompts prompts(
        inner, [uiThread] { return std::this_thread::get_id() == uiThread; },
        [&](std::function<void()> task)
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            queue.push_back(std::move(task));
        });

    std::atomic<bool> bDone{false};
    bool bAnswer = false;
    CString user = "pre", password;
    bool bSave = false;
    std::thread worker(
        [&]
        {
            bAnswer = prompts.AskLogin("http://x/", user, password, bSave);
            // Set last, after the answer and the typed values have been written; the test reads
            // those only after joining the worker.
            bDone = true;
        });
    // The "UI thread" runs posted tasks until the worker has its answer.
    std::thread::id askedOn;
    while (!bDone)
    {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> lock(queueMutex);
            if (!queue.empty())
            {
                task = std::move(queue.front());
                queue.pop_front();
            }
        }
        // Run after the queue's mutex has been released, so that a task may take its time, or post
        // another, without blocking the threads that post.
        if (task) task();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_TRUE(bAnswer);
    EXPECT_EQ(CString("typed"), user);
    EXPECT_EQ(1, inner.nLogins);
    EXPECT_EQ(CString("pre"), inner.prefillUser);

    // A question nobody answers gives up with Cancel once stopdownload is set.
    std::thread stopper(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            GetStopDownloadEvent().Set();
        });
    CString u, p;
    // Nobody runs the queue while this thread is joined, so the posted question stays there and
    // only the stop event, set after 100 ms, can end the wait. The answer variable is still true
    // from the first half, so the false below is a new result.
    std::thread asker([&] { bAnswer = prompts.AskProxyLogin("http://x/", u, p); });
    asker.join();
    stopper.join();
    EXPECT_FALSE(bAnswer);
    GetStopDownloadEvent().Reset();
    // The late answer runs against the shared state only.
    for (auto& task : queue)
        task();
}

TEST(CombineUrl, ResolvesRelativeAddressesAgainstTheBase)
{
    struct Case
    {
        const char* base;
        const char* rel;
        const char* expected;
    } cases[] = {
        {"http://a/b/c.html", "d.rss", "http://a/b/d.rss"},
        {"http://a/b/c.html", "/x/y.xml", "http://a/x/y.xml"},
        {"http://a/b/c.html", "../e.xml", "http://a/e.xml"},
        {"http://a/b/c.html", "ftp://x/y", "ftp://x/y"},
        {"http://a:8080/b/", "?q=1", "http://a:8080/b/?q=1"},
    };
    for (const Case& c : cases)
    {
        CString out;
        ASSERT_TRUE(CombineUrl(c.base, c.rel, out)) << c.rel;
        EXPECT_EQ(CString(c.expected), out) << c.rel;
    }
    CString out;
    EXPECT_FALSE(CombineUrl(nullptr, "x", out));
    // The combined address has 309 characters, 9 for the base and 300 more, which exceeds the
    // default maximum of 259, so the call fails instead of cutting it.
    EXPECT_FALSE(CombineUrl("http://a/", ("/" + std::string(300, 'x')).c_str(), out));
}

TEST(DestinationReachable, AListeningLoopbackPortIsReachableAndAClosedOneIsNot)
{
    CLoopbackServer server;
    server.Start();
    EXPECT_TRUE(IsDestinationReachable(server.Url("/").c_str(), 2000));
    // Taken before the server stops, so that the second probe goes to the very port that was
    // reachable a moment ago.
    std::string url = server.Url("/");
    server.Stop();
    EXPECT_FALSE(IsDestinationReachable(url.c_str(), 2000));
    // An empty address is turned down before any connection is tried.
    EXPECT_FALSE(IsDestinationReachable("", 2000));
}
