// A loopback feed server for the download tests: /feed answers 304 to its
// own validators, /private wants user "user" with password "secret", /html
// is no feed, /huge is over the body cap, /stalled answers only after
// release is set (or two seconds), and /doc answers with whatever SetDoc set.
#pragma once

#include "platform/net/http_client.h"
#include "platform/net/http_prompts.h"
#include "platform/net/net_event.h"
#include "platform/net/tests/loopback_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace feedstest
{
// A small but complete RSS document, served by /feed, /private and /stalled. Its channel title
// "Loopback" and its one item "One" give a test something to look for when it checks that this
// body arrived and was parsed.
inline const char* kFeed = "<rss version=\"2.0\"><channel><title>Loopback</title>"
                           "<item><title>One</title></item></channel></rss>";

// The handlers run on the server's threads and hold pointers to members of this fixture, so the
// server has to be stopped in TearDown, while release, docMutex and doc still exist. State shared
// between a test and a handler is therefore either atomic or read and written under docMutex.
class NewsFeedFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stop event and the limits outlive a single test, so both are put back first. A stop
        // event left set by an earlier test would end this test's downloads too.
        GetStopDownloadEvent().Reset();
        SetHttpLimits(HttpLimits());
        server.Server().Get("/feed",
                            [](const httplib::Request& req, httplib::Response& res)
                            {
                                // Either validator alone is enough for a 304, which then goes out
                                // without a body. A request carrying neither falls through to the
                                // full feed and receives both values to send next time.
                                if (req.get_header_value("If-None-Match") == "\"v2\"" ||
                                    req.get_header_value("If-Modified-Since") ==
                                        "Thu, 01 Jan 2004 00:00:00 GMT")
                                {
                                    res.status = 304;
                                    return;
                                }
                                res.set_header("ETag", "\"v2\"");
                                res.set_header("Last-Modified", "Thu, 01 Jan 2004 00:00:00 GMT");
                                res.set_content(kFeed, "application/rss+xml");
                            });
        server.Server().Get("/private",
                            [](const httplib::Request& req, httplib::Response& res)
                            {
                                // The header is compared as a whole string. A request without it
                                // yields an empty value, so it gets the same 401 and Basic
                                // challenge as one with a wrong password.
                                if (req.get_header_value("Authorization") !=
                                    "Basic dXNlcjpzZWNyZXQ=")
                                {
                                    res.status = 401;
                                    res.set_header("WWW-Authenticate", "Basic realm=\"r\"");
                                    return;
                                }
                                res.set_content(kFeed, "application/rss+xml");
                            });
        server.Server().Get(
            "/html", [](const httplib::Request&, httplib::Response& res)
            { res.set_content("<html><body>not a feed</body></html>", "text/html"); });
        server.Server().Get("/huge",
                            [](const httplib::Request&, httplib::Response& res)
                            {
                                std::string body = "<rss><channel><title>";
                                // The filler is 20,971,520 bytes inside a well-formed title, so
                                // the size of the body is the one thing a download can object to.
                                body.append(20 * 1024 * 1024, 'x');
                                body += "</title></channel></rss>";
                                res.set_content(body, "application/rss+xml");
                            });
        std::atomic<bool>* pRelease = &release;
        server.Server().Get("/stalled",
                            [pRelease](const httplib::Request&, httplib::Response& res)
                            {
                                // At most 100 rounds of 20 ms make the two seconds. The flag is
                                // read before each sleep, so the answer follows within about 20 ms
                                // of release being set.
                                for (int i = 0; i < 100 && !*pRelease; ++i)
                                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                res.set_content(kFeed, "application/rss+xml");
                            });
        server.Server().Get("/doc",
                            [this](const httplib::Request&, httplib::Response& res)
                            {
                                std::lock_guard<std::mutex> lock(docMutex);
                                res.set_content(doc, "application/xml");
                            });
        // Started last, so that no request can meet a route table that is still being filled.
        server.Start();
    }
    void SetDoc(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(docMutex);
        doc = text;
    }
    void TearDown() override
    {
        SetHttpPrompts(nullptr);
        // Set before Stop, because a /stalled handler that is still waiting would otherwise sleep
        // out the rest of its two seconds during the shutdown.
        release = true;
        server.Stop();
    }

    CLoopbackServer server;
    std::atomic<bool> release{false};
    std::mutex docMutex;
    std::string doc;
};
} // namespace feedstest
