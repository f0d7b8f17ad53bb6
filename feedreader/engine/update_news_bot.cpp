#include "feedreader/engine/update_news_bot.h"

#include "feedreader/engine/news_feed_store.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/channel_record.h"
#include "feedreader/store/code_page_string.h"
#include "feedreader/store/news_database.h"
#include "platform/net/http_client.h"
#include "platform/net/net_event.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

CUpdateNewsBot& UpdateNewsJob()
{
    static auto* job = new CUpdateNewsBot;
    return *job;
}

void CUpdateNewsBot::Start(const std::vector<int32_t>& ids, bool bAutomatic)
{
    GetStopDownloadEvent().Reset();
    auto* data = new CUpdateNewsThreadData;
    data->m_ids = ids;
    data->m_bAutomatic = bAutomatic;
    CThreadManagerEx::MakeInstance()->AddTask("UpdateNews", this, data);
}

namespace
{
// Downloaded channels wait a short while in memory and then go into the
// store together, in one transaction: one commit (one disk sync) for
// several channels instead of one each, while no transaction is held open
// across a download. A batch is written once it holds kBatchChannels
// channels or kBatchItems items, before the next download when its first
// channel has waited kBatchMs, and at the end of the run.
constexpr size_t kBatchChannels = 16;
constexpr size_t kBatchItems = 2000;
constexpr auto kBatchMs = std::chrono::milliseconds(100);

// One channel's download, kept until its batch is written: a parsed feed,
// or the failure with its HTTP status and the time of the attempt.
struct Download
{
    int32_t id = 0;
    CString title;
    bool notify = false;
    bool wasFailed = false; // the channel carried the failure mark before
    bool fetched = false;
    int status = 0;
    long attempted = 0;
    CNewsFeed feed;
};

// A download that failed for another reason than an unchanged feed (304) or
// a gone one (410, which has a mark of its own).
bool Failed(const Download& d)
{
    return !d.fetched && d.status != 304 && d.status != 410;
}
} // namespace

void CUpdateNewsBot::Run(CThreadObjectData* pData)
{
    auto* data = dynamic_cast<CUpdateNewsThreadData*>(pData);
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (data && db)
    {
        if (data->m_bAutomatic)
        {
            data->m_ids.clear();
            db->GetDueChannels(data->m_ids);
        }
        long total = 0;
        // Failed channels get their new LastUpdate (the time of the attempt)
        // together after the run, in one transaction, instead of one disk
        // sync each. A later successful store of the same channel wrote a
        // later LastUpdate, so it drops that channel's entry.
        std::vector<std::pair<int32_t, long>> attempts;
        auto forget = [&attempts](int32_t id)
        { std::erase_if(attempts, [id](const auto& a) { return a.first == id; }); };
        std::vector<Download> batch;
        size_t batchItems = 0;
        std::chrono::steady_clock::time_point batchStart;
        // Writes the batch, its channels in the order they were downloaded.
        // The messages to the window go out after the commit, when the items
        // can be read, and never while the store's lock is held.
        auto storeBatch = [&]
        {
            if (batch.empty()) return;
            std::vector<long> counts(batch.size(), -1); // -1: not stored
            {
                // Should the outer transaction not begin, each store runs
                // in a transaction of its own.
                CSqliteTransaction transaction(*db);
                for (size_t i = 0; i < batch.size(); i++)
                {
                    Download& d = batch[i];
                    if (d.fetched)
                    {
                        d.feed.m_channel.m_nChannelID = d.id;
                        long count = 0;
                        if (StoreNewsFeed(d.feed, 0, &count, false, false,
                                          CNewsDataBase::TypeChannel))
                            counts[i] = count;
                    }
                    else if (d.status == 410)
                    {
                        db->SetChannelFlagEx(d.id, CNewsDataBase::FlagGone, true);
                        db->MarkCountDirty(d.id);
                    }
                    // A channel that cannot be fetched carries a mark that
                    // the tree shows, until a download succeeds again (a 304
                    // answer tells that the feed is still there).
                    const bool failed = Failed(d);
                    if (failed != d.wasFailed)
                        db->SetChannelFlagEx(d.id, CNewsDataBase::FlagFailed, failed);
                }
                // A failed commit keeps none of the batch's stores.
                if (transaction.IsActive() && !transaction.Commit())
                    std::fill(counts.begin(), counts.end(), -1);
            }
            HWND hWnd = GetPlugInWindow();
            for (size_t i = 0; i < batch.size(); i++)
            {
                const Download& d = batch[i];
                // The tree shows each channel's counts and mark as soon as
                // they are stored, not only when the run ends.
                if (hWnd && (counts[i] > 0 || Failed(d) != d.wasFailed))
                    PostMessage(hWnd, WM_NEWS_CHANNEL_COUNTS, 0, (LPARAM)d.id);
                if (!d.fetched)
                {
                    forget(d.id);
                    attempts.emplace_back(d.id, d.attempted);
                    if (d.status == 410) data->m_bGone = true;
                    if (Failed(d)) data->m_nFailed++;
                    continue;
                }
                if (counts[i] < 0) continue;
                forget(d.id);
                if (counts[i] > 0 && d.notify)
                {
                    CString text =
                        d.title + "\r\n\r\n" +
                        FormatCount(ReaderText(IdsNewMessagesReceived, "%ld new messages received"),
                                    counts[i]);
                    PostNotification(NOTIFY_CHANNEL, d.id, text);
                }
                else
                    total += counts[i];
                if (counts[i] > 0 && hWnd &&
                    SendMessage(hWnd, WM_NEWS_GET_SELECTED, 0, 0) == (LRESULT)d.id)
                    PostMessage(hWnd, WM_NEWS_REFRESH_VIEW, 0, 0);
            }
            batch.clear();
            batchItems = 0;
        };
        if (!data->m_ids.empty() && !data->ShouldStop())
        {
            // Channels on one server share a connection through the run.
            CHttpKeptConnections keptConnections;
            if (data->m_bAutomatic) db->SetLastUpdate(0);
            batch.reserve(kBatchChannels);
            for (int32_t id : data->m_ids)
            {
                if (GetStopDownloadEvent().IsSet() || data->ShouldStop()) break;
                if (!batch.empty() && std::chrono::steady_clock::now() - batchStart >= kBatchMs)
                    storeBatch();
                CChannelRecord channel;
                // A folder (or any row without a feed address) has nothing to
                // fetch: it is passed over, neither updated nor a failure.
                if (!db->LoadChannel(id, channel) || channel.m_strUrl.IsEmpty()) continue;
                // The status bar and the alert show the title in UTF-8; the
                // record holds it in its feed's code page.
                CCodePageString convert;
                const CString title = convert.ToUtf8FromCodePage(
                    FormatCodePage(channel.GetFormat()), channel.m_strTitle, nullptr);
                if (HasNewsStatusPane())
                    SetNewsStatusPaneText(1, ReaderText(IdsUpdatingChannel, "Updating Channel: ") +
                                                 title + "...");

                if (batch.empty()) batchStart = std::chrono::steady_clock::now();
                Download& d = batch.emplace_back();
                d.id = id;
                d.title = title;
                d.notify = channel.m_bNotify;
                d.wasFailed = channel.m_bFailed;
                CString headers = channel.GetConditionalHeaders();
                d.fetched = d.feed.Fetch(channel.m_strUrl, headers, channel.m_strLoginName,
                                         channel.m_strPassword, 0, &d.status);
                if (!d.fetched) d.attempted = CNewsDataBase::Now();
                batchItems += d.feed.m_items.size();
                if (HasNewsStatusPane()) ResetNewsStatusPane(0);
                if (batch.size() >= kBatchChannels || batchItems >= kBatchItems) storeBatch();
            }
        }
        storeBatch();
        db->SetLastUpdates(attempts);
        data->m_nTotal = total;
    }
    NotifyDone(pData);
}

void CUpdateNewsBot::Done(CThreadObjectData* pData)
{
    auto* data = dynamic_cast<CUpdateNewsThreadData*>(pData);
    if (!data) return;
    HWND hWnd = GetPlugInWindow();
    if (data->m_bAutomatic && hWnd) PostMessage(hWnd, WM_NEWS_AUTOUPDATE_DONE, 0, 0);
    // An automatic run that found no channel due did nothing: the status
    // keeps the tally of the run that did.
    if (HasNewsStatusPane() && !(data->m_bAutomatic && data->m_ids.empty()))
    {
        CString text = ReaderText(IdsChannelsUpdated,
                                  "All/Selected channels have been updated. Total new items:");
        text.AppendFormat("%ld", data->m_nTotal);
        if (data->m_nFailed > 0)
            text += FormatCount(ReaderText(IdsChannelsFailed, " (%ld could not be updated)"),
                                data->m_nFailed);
        SetNewsStatusPaneText(0, text);
    }
    if (data->m_nTotal > 0 || data->m_bGone)
        if (CUpdateBot* bot = CUpdateBot::Instance()) bot->Start();
    if (data->m_nTotal > 0 && hWnd)
        PostNotification(
            NOTIFY_RUN_SUMMARY, 0,
            FormatCount(ReaderText(IdsYouHaveReceived, "You have received %ld new messages"),
                        data->m_nTotal));
}
