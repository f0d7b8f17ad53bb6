#include "feedreader/engine/thread_manager.h"

#include "platform/base/singleton_holder.h"

#include "platform/ui/messages/message_wait.h"

#include <atomic>
#include <iterator>
#include <list>
#include <mutex>
#include <stdexcept>
#include <system_error>

// Where a job thread reports its end: the manager's window while it exists.
struct CThreadManagerEx::Link
{
    std::atomic<HWND> hwnd{nullptr};
};

struct CThreadManagerEx::JobRecord
{
    CThreadObject* pWorker = nullptr;              // not owned
    std::unique_ptr<CThreadObjectData> pData;      // owned
    std::unique_ptr<IJobProgressWindow> pProgress; // owned, only while running
    UINT nProgressTextId = 0;
    std::thread thread;
    bool bStarted = false;
    DWORD dwThreadId = 0;
    CWaitEvent ended{true, false};    // set as the thread's last step
    std::string strQueue;             // kept for a set-aside record
    std::shared_ptr<void> moduleHold; // the library's lock, until the thread is joined
    // Guards the hand-over of a thread that shutdown gave up waiting for:
    // from then on the thread frees its own data as it ends.
    std::mutex endLock;
    bool bGivenUp = false;

    void Join()
    {
        if (thread.joinable()) thread.join();
        moduleHold.reset();
    }
};

// The threads that a shutdown gave up waiting for, kept until they have
// ended and been joined; the last of them are waited for when the program
// ends (they were all told to stop).
struct CThreadManagerEx::LateJobs
{
    ~LateJobs() { JoinAll(); }

    void Keep(JobPtr job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
    }
    size_t JoinEnded()
    {
        std::list<JobPtr> ended;
        size_t left = 0;
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto it = jobs.begin(); it != jobs.end();)
            {
                auto next = std::next(it);
                if ((*it)->ended.IsSet())
                    ended.splice(ended.end(), jobs, it);
                else
                    ++left;
                it = next;
            }
        }
        for (JobPtr& job : ended)
            job->Join();
        return left;
    }
    void JoinAll()
    {
        std::list<JobPtr> all;
        {
            std::lock_guard<std::mutex> lock(mutex);
            all.swap(jobs);
        }
        for (JobPtr& job : all)
            job->Join();
    }

    std::mutex mutex;
    std::list<JobPtr> jobs;
};

CThreadManagerEx::LateJobs& CThreadManagerEx::Late()
{
    static LateJobs late;
    return late;
}

size_t CThreadManagerEx::JoinEndedJobs()
{
    return Late().JoinEnded();
}

void CThreadManagerEx::JoinLateJobs()
{
    Late().JoinAll();
}

namespace
{
std::atomic<DWORD> g_nextThreadId{0};

// The job thread's own state: whether it runs a job, and whether its body
// has reported its end.
thread_local bool t_bInJob = false;
thread_local bool t_bNotified = false;

// The process's manager: made on first use, destroyed at exit; a use after
// that raises "Dead Reference Detected" once, then makes a fresh manager.
using CThreadManagerHolder = CSingletonHolderT<CThreadManagerEx, HolderKind::Strict>;
} // namespace

CThreadManagerEx::CThreadManagerEx() : m_link(std::make_shared<Link>()) {}

CThreadManagerEx::~CThreadManagerEx()
{
    Shutdown();
}

CThreadManagerEx* CThreadManagerEx::MakeInstance()
{
    return CThreadManagerHolder::Instance();
}

bool CThreadManagerEx::CreateHiddenWindow()
{
    CGuard guard(*this);
    if (m_bShutdown) return false;
    HWND h = Create("ThreadManager");
    m_link->hwnd.store(h);
    return h != nullptr;
}

void CThreadManagerEx::ReleaseJob(JobRecord& job)
{
    job.pData.reset();
    job.pProgress.reset();
}

void CThreadManagerEx::AddTask(const char* pszQueue, CThreadObject* pWorker,
                               CThreadObjectData* pData, UINT nProgressTextId)
{
    auto job = std::make_shared<JobRecord>();
    job->pWorker = pWorker;
    job->pData.reset(pData);
    job->nProgressTextId = nProgressTextId;
    CGuard guard(*this);
    if (m_bShutdown || !pWorker) return; // the record, and with it the data, goes now
    std::string name = pszQueue ? pszQueue : "";
    m_queues[name].push_back(std::move(job));
    StartQueue(name.c_str());
}

void CThreadManagerEx::StartQueue(const char* pszQueue)
{
    CGuard guard(*this);
    if (m_bShutdown) return;
    auto it = m_queues.find(pszQueue ? pszQueue : "");
    if (it == m_queues.end() || it->second.empty()) return;
    JobPtr head = it->second.front();
    if (head->bStarted) return;
    DWORD id = ++g_nextThreadId;
    // The lock is taken before the thread exists and given back once it has
    // been joined, so no code of the library runs on it without the lock.
    auto holdModule = GetReaderServices().m_fnHoldModule;
    head->moduleHold = holdModule ? holdModule() : nullptr;
    try
    {
        head->thread = std::thread(&CThreadManagerEx::ThreadProc, head, m_link, id);
    }
    catch (const std::system_error&)
    {
        head->moduleHold.reset();
        return; // stays queued; the next AddTask or set-aside completion tries again
    }
    head->dwThreadId = id;
    head->bStarted = true;
    if (head->nProgressTextId)
    {
        // The reader's panes make the window (the reader services' factory).
        auto makeWindow = GetReaderServices().m_fnMakeProgressWindow;
        if (makeWindow) head->pProgress = makeWindow(head->nProgressTextId, 60, 1);
    }
}

void CThreadManagerEx::ThreadProc(JobPtr job, std::shared_ptr<Link> link, DWORD dwThreadId)
{
    t_bInJob = true;
    t_bNotified = false;
    // The data pointer stays valid until this thread has ended or has posted
    // its completion: nobody else releases a started job's data before that.
    CThreadObjectData* pData = job->pData.get();
    job->pWorker->Run(pData);
    // The completion is posted only once the body has returned, so that it
    // never runs (and frees the data) while the body is still using it.
    if (t_bNotified && !(pData && pData->IsAbandoned()))
    {
        HWND h = link->hwnd.load();
        if (h) ::PostMessage(h, WM_TASK_DONE, 0, (LPARAM)dwThreadId);
    }
    t_bInJob = false;
    std::lock_guard<std::mutex> lock(job->endLock);
    // Nobody waits for a thread that shutdown gave up on: it frees its data.
    if (job->bGivenUp) job->pData.reset();
    job->ended.Set();
}

void CThreadManagerEx::NotifyDone(CThreadObjectData* pData)
{
    if (!t_bInJob) return;
    if (pData && pData->IsAbandoned()) return;
    t_bNotified = true;
}

void CThreadManagerEx::RemoveTasks(const char* pszQueue)
{
    CGuard guard(*this);
    auto it = m_queues.find(pszQueue ? pszQueue : "");
    if (it == m_queues.end() || it->second.empty()) return;
    std::deque<JobPtr> jobs;
    jobs.swap(it->second);
    JobPtr head = jobs.front();
    if (head->bStarted)
    {
        if (head->pData) head->pData->SetCancelled();
        head->strQueue = it->first;
        m_setAside.push_back(head);
    }
    for (JobPtr& job : jobs)
        if (!job->bStarted) ReleaseJob(*job);
}

void CThreadManagerEx::OnTaskDone(WPARAM, LPARAM lParam)
{
    DWORD id = (DWORD)lParam;
    if (id == 0) return;
    CGuard guard(*this);
    for (size_t i = 0; i < m_setAside.size(); ++i)
    {
        if (m_setAside[i]->dwThreadId != id) continue;
        JobPtr job = m_setAside[i];
        m_setAside.erase(m_setAside.begin() + i);
        job->Join();
        ReleaseJob(*job);
        StartQueue(job->strQueue.c_str());
        return;
    }
    for (auto& [name, queue] : m_queues)
    {
        if (queue.empty() || !queue.front()->bStarted || queue.front()->dwThreadId != id) continue;
        // The job leaves its queue before its completion runs, so that the
        // completion may empty or refill the queue.
        JobPtr job = queue.front();
        queue.pop_front();
        std::string queueName = name;
        job->Join();
        job->pWorker->Done(job->pData.get());
        ReleaseJob(*job);
        StartQueue(queueName.c_str());
        return;
    }
}

LRESULT CThreadManagerEx::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_TASK_DONE) OnTaskDone(wParam, lParam);
    return 0;
}

void CThreadManagerEx::Shutdown(DWORD dwWaitPerThread)
{
    std::vector<JobPtr> running;
    {
        CGuard guard(*this);
        if (m_bShutdown) return;
        m_bShutdown = true;
        m_link->hwnd.store(nullptr);
        for (auto& entry : m_queues)
            if (!entry.second.empty() && entry.second.front()->bStarted)
                running.push_back(entry.second.front());
        for (JobPtr& job : m_setAside)
            if (job->bStarted) running.push_back(job);
        for (JobPtr& job : running)
            if (job->pData) job->pData->SetAbandoned();
    }
    DestroyWindow();

    for (JobPtr& job : running)
    {
        CWaitEvent* handles[] = {&job->ended};
        WaitWithMessageLoop(handles, 1, dwWaitPerThread);
        {
            std::lock_guard<std::mutex> lock(job->endLock);
            // A thread still running keeps its data (and the library's lock)
            // until it ends; it is joined later.
            if (!job->ended.IsSet()) job->bGivenUp = true;
        }
        if (job->bGivenUp)
            Late().Keep(job);
        else
            job->Join();
    }

    CGuard guard(*this);
    auto release = [](JobRecord& job)
    {
        job.pProgress.reset();
        if (!job.bGivenUp) job.pData.reset();
    };
    for (auto& entry : m_queues)
    {
        for (JobPtr& job : entry.second)
            release(*job);
        entry.second.clear();
    }
    for (JobPtr& job : m_setAside)
        release(*job);
    m_setAside.clear();
}

bool CThreadManagerEx::StopAllAndRestart(DWORD dwWaitPerThread)
{
    Shutdown(dwWaitPerThread);
    // Every worker was told to stop: none may outlive what it uses.
    JoinLateJobs();
    {
        CGuard guard(*this);
        m_bShutdown = false;
    }
    return CreateHiddenWindow();
}
