#include "feedreader/engine/opml_jobs.h"

#include "feedreader/engine/job_threads.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/feed_discovery.h"
#include "feedreader/feeds/feed_utils.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/feeds/opml_document.h"
#include "feedreader/store/news_database.h"
#include "platform/base/wait_event.h"
#include "platform/net/net_event.h"
#include "platform/ui/messages/message_wait.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>

namespace
{
constexpr UINT IdsAddingChannel = 229;

// Whether a feed address is on the login host: an http or https address
// whose host is that host (its port may differ).
bool IsLoginHost(const char* pszFeedUrl, const char* pszLoginHost)
{
    if (!pszFeedUrl || !pszLoginHost || !*pszLoginHost) return false;
    if (strncasecmp(pszFeedUrl, "http://", 7) != 0 && strncasecmp(pszFeedUrl, "https://", 8) != 0)
        return false;
    CString host = HostOf(pszFeedUrl);
    return host.Find('@') < 0 && host.CompareNoCase(pszLoginHost) == 0;
}

// Runs work on a job thread that shares the job with the caller, and waits
// for it while delivering the UI thread's messages. True when the work ended
// in time.
template <class Job> bool RunAndWait(const std::shared_ptr<Job>& job, unsigned nTimeoutMs)
{
    StartJobThread(
        [job]
        {
            try
            {
                job->Run();
            }
            catch (...)
            {
                // A failed worker ends quietly; the caller sees no result.
            }
            job->done.Set();
        },
        [job] { job->Stop(); });
    CWaitEvent* handles[] = {&job->done};
    return WaitWithMessageLoop(handles, 1, nTimeoutMs);
}

struct LoadJob
{
    COpmlDocument doc;
    bool bResult = false;
    CWaitEvent done{true, false};
    void Run() { bResult = doc.LoadUrl(doc.m_strSourceUrl); }
    void Stop() {}
};

struct DiscoverJob
{
    COpmlDocument doc;
    std::string url;
    int nDepth = 0;
    std::atomic<bool> stop{false};
    CWaitEvent done{true, false};
    void Run() { CFeedDiscovery::Discover(doc, url.c_str(), nDepth, &stop); }
    void Stop() { stop = true; }
};

struct ImportJob
{
    COpmlDocument doc;
    long nGroupId = 0;
    bool bMakeFolders = false;
    bool bAllowDuplicate = false;
    std::atomic<long> result{0};
    CWaitEvent done{true, false};
    // The feeds that could not be fetched, in outline order.
    std::mutex failedLock;
    std::vector<CString> failed;
    std::function<void(const CString&)> onFailed = [this](const CString& text)
    {
        std::lock_guard<std::mutex> lock(failedLock);
        failed.push_back(text);
    };

    void Stop() {}
    void Run()
    {
        CString user = doc.m_strUserName, password = doc.m_strPassword;
        const CString loginHost = HostOf(doc.m_strSourceUrl);
        if (doc.m_nMode != COpmlDocument::ModeService)
        {
            ImportOpmlEntry(doc.Root(), nGroupId, bMakeFolders, result, bAllowDuplicate, false,
                            user, password, CNewsDataBase::TypeChannel, loginHost, onFailed);
            return;
        }
        CNewsDataBase* db = CNewsDataBase::Instance();
        if (!db) return;
        CServiceGroupSource source;
        source.m_strTitle = doc.CurrentRoot().m_strName;
        source.m_strUrl = doc.m_strSourceUrl;
        source.m_strFeedID = doc.m_strIdAttribute;
        source.m_strFeedUrl = doc.m_strUrlTemplate;
        source.m_strLoginName = user;
        source.m_strPassword = password;
        long service = db->AddServiceGroup(nGroupId, source, false);
        if (service <= 0) return;
        for (const COpmlEntry& child : doc.Root().m_children)
        {
            if (GetStopDownloadEvent().IsSet()) return;
            ImportOpmlEntry(child, service, bMakeFolders, result, bAllowDuplicate, true, user,
                            password, CNewsDataBase::TypeService, loginHost, onFailed);
        }
    }
};
} // namespace

bool LoadOpmlWithTimeout(COpmlDocument& doc, unsigned nTimeoutMs)
{
    GetStopDownloadEvent().Reset();
    auto job = std::make_shared<LoadJob>();
    job->doc = doc;
    if (!RunAndWait(job, nTimeoutMs)) return false;
    doc = job->doc;
    return job->bResult;
}

void DiscoverWithTimeout(COpmlDocument& doc, const char* pszUrl, int nDepth, unsigned nTimeoutMs)
{
    auto job = std::make_shared<DiscoverJob>();
    job->doc = doc;
    job->url = pszUrl ? pszUrl : "";
    job->nDepth = nDepth;
    if (RunAndWait(job, nTimeoutMs))
    {
        doc = job->doc;
        return;
    }
    // The worker ends its transfer and its work at the stop; it is waited
    // for, so that none outlives the call.
    job->stop = true;
    CWaitEvent* handles[] = {&job->done};
    while (!WaitWithMessageLoop(handles, 1, 1000))
        job->stop = true;
}

long ImportOpmlFeeds(const COpmlDocument& doc, long nGroupId, bool bMakeFolders,
                     bool bAllowDuplicateChannel, unsigned nTimeoutMs,
                     std::vector<CString>* pFailed)
{
    GetStopDownloadEvent().Reset();
    auto job = std::make_shared<ImportJob>();
    job->doc = doc;
    job->nGroupId = nGroupId;
    job->bMakeFolders = bMakeFolders;
    job->bAllowDuplicate = bAllowDuplicateChannel;
    RunAndWait(job, nTimeoutMs);
    ResetNewsStatusPane(0);
    if (pFailed)
    {
        std::lock_guard<std::mutex> lock(job->failedLock);
        *pFailed = job->failed;
    }
    return job->result.load();
}

CString ImportFailureText(const char* pszName, const char* pszUrl, int nStatus)
{
    CString text(pszName && *pszName ? pszName : pszUrl);
    if (pszUrl && *pszUrl && CString(pszUrl) != text) text += CString(" <") + pszUrl + ">";
    if (nStatus == 0)
        text += ": no answer";
    else if (nStatus < 0 || (nStatus >= 200 && nStatus < 300))
        text += ": not a news feed";
    else
        text.AppendFormat(": HTTP %d", nStatus);
    return text;
}

void ImportOpmlEntry(const COpmlEntry& entry, long nGroupId, bool bMakeFolders,
                     std::atomic<long>& result, bool bAllowDuplicateChannel, bool bSetGroupOnUpdate,
                     const char* pszUser, const char* pszPassword, int nTypeEx,
                     const char* pszLoginHost, const std::function<void(const CString&)>& onFailed)
{
    if (!entry.m_nSelected) return;
    if (entry.IsFolder() && !entry.m_children.empty())
    {
        long group = nGroupId;
        if (bMakeFolders)
        {
            CNewsDataBase* db = CNewsDataBase::Instance();
            group =
                db ? db->AddGroup(nGroupId, entry.m_strName, CNewsDataBase::TypeChannel, false) : 0;
            if (group <= 0) return;
        }
        for (const COpmlEntry& child : entry.m_children)
        {
            if (GetStopDownloadEvent().IsSet()) return;
            ImportOpmlEntry(child, group, bMakeFolders, result, bAllowDuplicateChannel,
                            bSetGroupOnUpdate, pszUser, pszPassword, nTypeEx, pszLoginHost,
                            onFailed);
        }
        return;
    }
    // An empty folder has nothing to fetch.
    if (entry.IsFolder()) return;

    SetNewsStatusPaneText(1, ReaderText(IdsAddingChannel, "Adding Channel: ") + entry.m_strName +
                                 "...");
    // A login given for the outline is no login for other hosts.
    if (!IsLoginHost(entry.m_strFeedUrl, pszLoginHost)) pszUser = pszPassword = nullptr;
    CNewsFeed feed;
    feed.m_channel.m_dataInfo.Set("FeedID", entry.m_strServiceId);
    feed.m_channel.m_dataInfo.Set("FeedUrl", entry.m_strOutlineUrl);
    // A body that is no feed leaves the status as it is: -1 tells it apart
    // from no answer (0).
    int status = -1;
    if (feed.Fetch(entry.m_strFeedUrl, nullptr, pszUser, pszPassword, 1, &status))
    {
        long id = StoreNewsFeed(feed, nGroupId, nullptr, bAllowDuplicateChannel, bSetGroupOnUpdate,
                                nTypeEx);
        if (id > 0) result = id;
    }
    else if (status == 304)
    {
        CChannelRecord& ch = feed.m_channel;
        ch.m_strTitle = entry.m_strName;
        ch.m_strUrl = entry.m_strFeedUrl;
        ch.m_strLink = entry.m_strSiteUrl;
        if (pszUser && *pszUser) ch.m_strLoginName = pszUser;
        if (pszPassword && *pszPassword) ch.m_strPassword = pszPassword;
        feed.m_bParsed = true;
        long id = StoreNewsFeed(feed, nGroupId, nullptr, bAllowDuplicateChannel, bSetGroupOnUpdate,
                                nTypeEx);
        if (id > 0) result = id;
    }
    // A feed that could not be had is named to the user, not dropped in
    // silence (a stop asked for by the user is no failure).
    else if (onFailed && !GetStopDownloadEvent().IsSet())
        onFailed(ImportFailureText(entry.m_strName, entry.m_strFeedUrl, status));
    ResetNewsStatusPane(0);
}
