/*
 * Queues recounts on the job manager; the window message goes out whenever the recount returns,
 * cancelled or not.
 */
#include "feedreader/engine/update_bot.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/store/news_database.h"

CUpdateBot::~CUpdateBot()
{
    UnregisterInstance();
}

void CUpdateBot::Start()
{
    CThreadManagerEx* manager = CThreadManagerEx::MakeInstance();
    manager->RemoveTasks("UpdateBot");
    // Fresh data for each job, because a cancelled flag is never cleared.
    manager->AddTask("UpdateBot", this, new CThreadObjectData);
}

void CUpdateBot::Run(CThreadObjectData* pData)
{
    if (CNewsDataBase* db = CNewsDataBase::Instance())
    {
        db->RecountDirty(pData ? &pData->CancelFlag() : nullptr);
        if (HWND hWnd = GetPlugInWindow()) PostMessage(hWnd, WM_NEWS_COUNTS_DONE, 0, 0);
    }
    // Also reached without a database, or the queue would stall.
    NotifyDone(pData);
}
