#include "feedreader/engine/update_news_bot.h"

#include "feedreader/engine/news_feed_store.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/news_database.h"
#include "platform/net/http_client.h"
#include "platform/net/net_event.h"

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
        if (!data->m_ids.empty() && !data->ShouldStop())
        {
            // Channels on one server share a connection through the run.
            CHttpKeptConnections keptConnections;
            if (data->m_bAutomatic) db->SetLastUpdate(0);
            for (int32_t id : data->m_ids)
            {
                if (GetStopDownloadEvent().IsSet() || data->ShouldStop()) break;
                CChannelRecord channel;
                if (!db->LoadChannel(id, channel)) continue;
                if (HasNewsStatusPane())
                    SetNewsStatusPaneText(1, ReaderText(IdsUpdatingChannel, "Updating Channel: ") +
                                                 channel.m_strTitle + "...");

                CNewsFeed feed;
                CString headers = channel.GetConditionalHeaders();
                int status = 0;
                long count = 0;
                if (feed.Fetch(channel.m_strUrl, headers, channel.m_strLoginName,
                               channel.m_strPassword, 0, &status))
                {
                    feed.m_channel.m_nChannelID = id;
                    if (StoreNewsFeed(feed, 0, &count, false, false, CNewsDataBase::TypeChannel))
                        forget(id);
                    if (count > 0 && channel.m_bNotify)
                    {
                        CString text = channel.m_strTitle + "\r\n\r\n" +
                                       FormatCount(ReaderText(IdsNewMessagesReceived,
                                                              "%ld new messages received"),
                                                   count);
                        PostNotification(NOTIFY_CHANNEL, id, text);
                    }
                    else
                        total += count;
                }
                else
                {
                    forget(id);
                    attempts.emplace_back(id, CNewsDataBase::Now());
                    if (status == 410)
                    {
                        db->SetChannelFlagEx(id, CNewsDataBase::FlagGone, true);
                        db->MarkCountDirty(id);
                        data->m_bGone = true;
                    }
                }
                if (HasNewsStatusPane()) ResetNewsStatusPane(0);
                if (count > 0)
                    if (HWND hWnd = GetPlugInWindow())
                        if (SendMessage(hWnd, WM_NEWS_GET_SELECTED, 0, 0) == (LRESULT)id)
                            PostMessage(hWnd, WM_NEWS_REFRESH_VIEW, 0, 0);
            }
        }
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
    if (HasNewsStatusPane())
    {
        CString text = ReaderText(IdsChannelsUpdated,
                                  "All/Selected channels have been updated. Total new items:");
        text.AppendFormat("%ld", data->m_nTotal);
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
