// CThreadManagerEx: the job manager. Jobs (a worker and its data) go into
// named first-in-first-out queues; each queue runs one job at a time, each on
// a new worker thread of its own, while different queues run side by side.
// When a job body has ended, the manager's hidden window receives message
// 2024 and runs the job's completion on the UI thread, then starts the next
// job of that queue. Emptying a queue cancels its running job, which finishes
// aside without its completion; shutdown abandons running jobs and waits for
// their threads while still delivering messages.
//
// A job record is shared with its thread and lives until the thread has
// ended, so emptying a queue never frees what a running thread still uses.
// Queues, the set-aside list and the records are changed only under the
// manager's re-entrant lock; completions run on the UI thread.
#pragma once

#include "feedreader/engine/thread_object.h"
#include "feedreader/store/critical_object.h"
#include "feedreader/store/reader_services.h"
#include "platform/base/cstring.h"
#include "platform/base/wait_event.h"
#include "platform/ui/messages/window_messages.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CThreadManagerEx : public CMessageWindow, public CCriticalObject
{
public:
    static constexpr UINT WM_TASK_DONE = 2024;
    static constexpr DWORD ShutdownWaitPerThread = 10000;

    CThreadManagerEx();
    ~CThreadManagerEx() override;

    // The process's manager, made on first use; the first use after it was
    // destroyed at exit throws std::logic_error("Dead Reference Detected"),
    // the next makes a fresh manager.
    static CThreadManagerEx* MakeInstance();

    // Creates the hidden window "ThreadManager" that receives the completions.
    bool CreateHiddenWindow();

    // Appends a job to the named queue (created on first use; names are case
    // sensitive) and starts the queue. The manager owns pData from now on.
    // After Shutdown the job is refused and its data deleted at once. With a
    // progress text id the job shows, while it runs, the progress window the
    // reader services make (feedreader/store/reader_services.h).
    void AddTask(const char* pszQueue, CThreadObject* pWorker, CThreadObjectData* pData,
                 UINT nProgressTextId = 0);
    // Starts the queue's head job when it is not running yet.
    void StartQueue(const char* pszQueue);
    // Empties the queue: the running job is cancelled and finishes aside, the
    // waiting ones are deleted; no completion runs. A job added afterwards
    // starts at once.
    void RemoveTasks(const char* pszQueue);
    // UI thread: the completion of the job whose thread has this id.
    void OnTaskDone(WPARAM wParam, LPARAM lParam);
    // UI thread: destroys the window, abandons the running jobs and waits for
    // each thread up to dwWaitPerThread ms while delivering messages, then
    // deletes every job's data. A thread that has not ended keeps its data
    // until it ends.
    void Shutdown(DWORD dwWaitPerThread = ShutdownWaitPerThread);
    // UI thread: stops every job as Shutdown does, then waits for each
    // thread until it has ended (those Shutdown gave up on too), and takes
    // jobs again with a new hidden window. For a start-up that replaces the
    // objects the jobs use. False when the window cannot be made again.
    bool StopAllAndRestart(DWORD dwWaitPerThread = ShutdownWaitPerThread);

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    // Reports the end of the calling job thread's body; see CThreadObject::NotifyDone.
    static void NotifyDone(CThreadObjectData* pData);

    // Joins the threads that a shutdown gave up waiting for and that have
    // ended since; answers how many are still running.
    static size_t JoinEndedJobs();
    // Waits for every thread that a shutdown gave up waiting for (they were
    // all told to stop). The program does this on its way out.
    static void JoinLateJobs();

private:
    struct JobRecord;
    using JobPtr = std::shared_ptr<JobRecord>;
    struct Link;
    struct LateJobs;
    static LateJobs& Late();

    static void ThreadProc(JobPtr job, std::shared_ptr<Link> link, DWORD dwThreadId);
    static void ReleaseJob(JobRecord& job);

    std::map<std::string, std::deque<JobPtr>> m_queues;
    std::vector<JobPtr> m_setAside;
    std::shared_ptr<Link> m_link;
    bool m_bShutdown = false;
};
