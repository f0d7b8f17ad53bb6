#include "feedreader/engine/feed_fetch.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/feeds/tests/feed_server_fixture.h"
#include "platform/net/net_event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
using feedstest::NewsFeedFetch;
} // namespace

TEST_F(NewsFeedFetch, FetchWithTimeOutReturnsTheResultInTimeAndDropsALateOne)
{
    // A set stop event from an earlier run does not stop this fetch.
    GetStopDownloadEvent().Set();
    CNewsFeed feed;
    feed.m_channel.m_strLoginName = "user";
    feed.m_channel.m_strPassword = "secret";
    ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/private").c_str()));
    EXPECT_EQ(CString("Loopback"), feed.m_channel.m_strTitle);
    EXPECT_EQ(CString("user"), feed.m_channel.m_strLoginName);

    CNewsFeed late;
    late.m_channel.m_strTitle = "kept";
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchFeedWithTimeout(late, server.Url("/stalled").c_str(), 300));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
    EXPECT_LT(ms, 1500);
    release = true;
    // The worker finishes on its own copy; the caller's record stays as it was.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(CString("kept"), late.m_channel.m_strTitle);
}

TEST_F(NewsFeedFetch, ACallerThatStopsWaitingStopsItsWorkersDownload)
{
    // Headers and 20 bytes of the body, then silence: only the idle limit of
    // five seconds would end the transfer on its own.
    CRawLoopbackServer raw("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n",
                           {{std::string(20, 'a'), 0}}, false);
    CNewsFeed feed;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchFeedWithTimeout(feed, raw.Url().c_str(), 300));
    while (!raw.ClosedAt() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(raw.ClosedAt().has_value());
    EXPECT_LT(*raw.ClosedAt() - start, std::chrono::milliseconds(1500));
    EXPECT_FALSE(GetStopDownloadEvent().IsSet()) << "other downloads go on";
}
