// The reader's own upkeep: the automatic update and purge timers, the
// maintenance jobs (purge, upgrade, repair) that run on the job manager's
// workers with this object as their worker, and the news notifications
// shown through the host.
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/thread_object.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/engine/update_news_bot.h"
#include "feedreader/feeds/feed_utils.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/plugin_icons.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/system_settings.h"

#include <atomic>
#include <cstdlib>

namespace
{
// The queue and progress text of each kind of maintenance job.
struct JobKind
{
    const char* pszQueue;
    UINT nProgressText;
};
constexpr JobKind kJobKinds[4] = {
    {nullptr, 0}, {"AutoPurge", 0}, {"AutoUpgrade", 502}, {"AutoRepair", 502}};

// The notification icon shown next (0 to 2), for every plug-in object.
std::atomic<int> g_nNotifyIcon{0};
} // namespace

// ---- timers ----------------------------------------------------------------------------------

void CTidewell::OnAutoUpdateTimer()
{
    CSystemSettings settings;
    settings.Load();
    if (!settings.m_bUpdateEnabled) return;
    const CTidewellParts& parts = TidewellParts();
    bool bReachable =
        parts.isInternetReachable ? parts.isInternetReachable() : IsInternetReachable();
    if (!bReachable) return;
    m_window.KillTimer(TIMER_AUTO_UPDATE);
    UpdateNewsJob().Start({}, true);
}

void CTidewell::QueueAutoPurge()
{
    CSystemSettings settings;
    settings.Load();
    if (!settings.m_bPurgeEnabled) return;
    m_window.KillTimer(TIMER_AUTO_PURGE);
    QueueMaintenanceJob(1);
}

// ---- maintenance jobs ----------------------------------------------------------------------

void CTidewell::QueueAutoUpgrade()
{
    QueueMaintenanceJob(2);
}

void CTidewell::QueueAutoRepair()
{
    QueueMaintenanceJob(3);
}

void CTidewell::QueueMaintenanceJob(WORD nKind)
{
    const JobKind& kind = kJobKinds[nKind];
    // The job carries the window it reports to and runs on a worker that
    // outlives every plug-in object, so a job still running when this object
    // is destroyed touches nothing of it.
    static auto* worker = new CDataJob<CTidewellThreadData>(&CTidewell::RunMaintenanceJob, nullptr);
    CThreadManagerEx::MakeInstance()->AddTask(kind.pszQueue, worker,
                                              new CTidewellThreadData(nKind, m_window.GetHwnd()),
                                              kind.nProgressText);
}

void CTidewell::RunMaintenanceJob(CTidewellThreadData& data)
{
    HWND hWnd = data.m_hWnd;
    CNewsDataBase* db = CNewsDataBase::Instance();
    if (!data.ShouldStop() && db)
    {
        switch (data.m_nKind)
        {
        case 1:
            if (db->AutoPurge())
            {
                if (CUpdateBot* counts = CUpdateBot::Instance()) counts->Start();
                PostMessage(hWnd, WM_NEWS_REFRESH_VIEW, 0, 0);
            }
            PostMessage(hWnd, WM_NEWS_PURGE_DONE, 0, 0);
            break;
        case 2:
            db->Upgrade();
            PostMessage(hWnd, WM_NEWS_UPGRADE_DONE, 0, 0);
            break;
        case 3:
            if (db->RecountAll()) PostMessage(hWnd, WM_NEWS_FILTER_DONE, 0, 0);
            break;
        default:
            break;
        }
    }
}

// ---- notifications ----------------------------------------------------------------------------

void CTidewell::ShowNotification(WPARAM nKind, LPARAM lRecord)
{
    // The record is taken in every case, so that none is left waiting.
    CNewsNotification record;
    if (!TakeNotification(lRecord, record)) return;
    CComPtr<IHostNotification> host;
    if (!m_site.Site() || FAILED(host.QueryFrom(m_site.Site(), IID_IHostNotification))) return;
    CSystemSettings settings;
    settings.Load();
    int nMode = settings.m_nNotifyMode;
    if (nKind == NOTIFY_CHANNEL) nMode = 1;
    CComBSTR title(nKind == NOTIFY_CHANNEL ? "NewsAlarm" : "NewsAlert");
    CComBSTR text(record.m_strText.GetString());
    CString count;
    count.Format("%ld", record.m_nChannelID);
    CComBSTR countText(count.GetString());
    if (nMode == 1)
        host->ShowNotice(PlugInDispatch(), title, text, countText, 30000);
    else if (nMode == 2)
    {
        host->Blink(PlugInDispatch(), 500, 5000);
        host->BlinkWithText(PlugInDispatch(), 500, 5000, text);
    }
}

HRESULT CTidewell::GetNotifyIcon(HICON* phIcon)
{
    if (!phIcon) return E_POINTER;
    int i = g_nNotifyIcon.load();
    *phIcon = m_hNotifyIcons[i];
    g_nNotifyIcon.store(i >= 2 ? 0 : i + 1);
    return S_OK;
}

HRESULT CTidewell::OnNotifyClicked()
{
    BringPlugInForward();
    return S_OK;
}

HRESULT CTidewell::OnNotifyLinkClicked(BSTR bstrCount)
{
    BringPlugInForward();
    long nChannel = std::strtol(Utf8FromBstr(bstrCount).GetString(), nullptr, 10);
    if (TidewellParts().showLatestNews) TidewellParts().showLatestNews(nChannel);
    return S_OK;
}

HRESULT CTidewell::GetPlugInIcons(HICON* phSmall, HICON* phLarge)
{
    if (!phSmall || !phLarge) return E_POINTER;
    *phSmall = LoadTidewellIcon(126, 16);
    *phLarge = LoadTidewellIcon(126, 32);
    return S_OK;
}
