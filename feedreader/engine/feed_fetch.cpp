#include "feedreader/engine/feed_fetch.h"

#include "feedreader/engine/job_threads.h"
#include "feedreader/feeds/news_feed.h"
#include "platform/base/wait_event.h"
#include "platform/net/net_event.h"
#include "platform/ui/messages/message_wait.h"

#include <atomic>
#include <memory>
#include <string>

bool FetchFeedWithTimeout(CNewsFeed& feed, const char* pszAddress, unsigned nTimeoutMs)
{
    GetStopDownloadEvent().Reset();
    // The worker owns its copy of everything it reads and writes, so that a
    // caller that stopped waiting is never touched.
    struct Job
    {
        CNewsFeed feed;
        std::string address;
        bool bResult = false;
        CWaitEvent done{true, false};
        std::atomic<bool> cancel{false};
    };
    auto job = std::make_shared<Job>();
    job->feed = feed;
    job->address = pszAddress ? pszAddress : "";
    StartJobThread(
        [job]
        {
            CString user = job->feed.m_channel.m_strLoginName;
            CString password = job->feed.m_channel.m_strPassword;
            job->bResult = job->feed.Fetch(job->address.c_str(), nullptr, user, password, 1,
                                           nullptr, &job->cancel);
            job->done.Set();
        },
        [job] { job->cancel = true; });

    CWaitEvent* handles[] = {&job->done};
    if (!WaitWithMessageLoop(handles, 1, nTimeoutMs))
    {
        // The worker's download ends at its next check and lets go of the
        // connection, instead of holding it until the server gives up.
        job->cancel = true;
        return false;
    }
    feed = job->feed;
    return job->bResult;
}
