/*
 * Checks the job manager's rules for queues, cancelling, completion, progress windows and
 * shutdown. A job is a TestData object run by a shared GateWorker; it blocks until the test opens
 * the gate with its number, so the test decides the order in which jobs end. Both write what
 * happens to them into a JobLog, down to the deletion of the data. Completions run on the UI
 * thread, so the tests keep the event loop running while they wait for one; after a shutdown they
 * poll without it.
 */
#include "feedreader/engine/thread_manager.h"
#include "feedreader/store/reader_services.h"
#include "platform/ui/messages/message_wait.h"
#include "platform/ui/tests/wx_test_loop.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// What happened to the jobs of a test, in order, from every thread.
struct JobLog
{
    // Add, Get and Has lock it around the vector they are given, so that vector must be a member
    // of this same log.
    std::mutex mutex;
    std::vector<int> started, done, deleted, sawCancel, sawAbandon;
    int doneOffUIThread = 0;

    void Add(std::vector<int>& v, int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        v.push_back(id);
    }
    // Returns a copy, which the caller can compare without the lock while jobs go on writing.
    std::vector<int> Get(const std::vector<int>& v)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return v;
    }
    bool Has(const std::vector<int>& v, int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(v.begin(), v.end(), id) != v.end();
    }
};

struct TestData : CThreadObjectData
{
    TestData(JobLog& log, int id) : m_log(log), m_id(id) {}
    // Records the moment the manager frees the data, so the log must outlive every job that uses
    // it.
    ~TestData() override { m_log.Add(m_log.deleted, m_id); }
    JobLog& m_log;
    int m_id;
};

// A job body that waits for its gate (or for its cancel or abandon flag,
// unless told to ignore them) and then reports its end.
class GateWorker : public CThreadObject
{
public:
    explicit GateWorker(JobLog& log) : m_log(log) {}

    // Whoever asks first makes the gate, so a test can open it before its job has started. The
    // event sits behind a pointer in a map, so the reference stays good while other gates are
    // added.
    CWaitEvent& Gate(int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto& g = m_gates[id];
        if (!g) g = std::make_unique<CWaitEvent>();
        return *g;
    }

    void Run(CThreadObjectData* pData) override
    {
        auto* data = static_cast<TestData*>(pData);
        m_log.Add(m_log.started, data->m_id);
        CWaitEvent& gate = Gate(data->m_id);
        // Between short waits for the gate the job looks at its flags. With m_bIgnoreFlags set,
        // opening the gate is the only way out.
        while (!gate.Wait(1))
            if (!m_bIgnoreFlags && data->ShouldStop()) break;
        // The flags are read after the loop, so a job that ignored a cancel and was ended by its
        // gate still records that it had been cancelled.
        if (data->IsCancelled()) m_log.Add(m_log.sawCancel, data->m_id);
        if (data->IsAbandoned()) m_log.Add(m_log.sawAbandon, data->m_id);
        if (m_onRun) m_onRun(data->m_id);
        // Reported for cancelled and abandoned jobs as well; it is the manager that must hold back
        // their completion, and the tests check that it does.
        NotifyDone(pData);
    }

    void Done(CThreadObjectData* pData) override
    {
        auto* data = static_cast<TestData*>(pData);
        if (!IsUIThread()) ++m_log.doneOffUIThread;
        m_log.Add(m_log.done, data->m_id);
        if (m_onDone) m_onDone(data->m_id);
    }

    // Atomic because a test changes it while job threads read it.
    std::atomic<bool> m_bIgnoreFlags{false};
    // Called on the job's thread before the end is reported. No lock guards the two hooks, so set
    // them before adding a job that could call them.
    std::function<void(int)> m_onRun;
    std::function<void(int)> m_onDone;

private:
    JobLog& m_log;
    std::mutex m_mutex;
    std::map<int, std::unique_ptr<CWaitEvent>> m_gates;
};

// Counts the progress windows alive, by text id.
struct ProgressLog
{
    std::mutex mutex;
    // Asking for an id that never had a window adds it with 0, so Live is usable for ids that must
    // have none.
    std::map<UINT, int> live;
    std::vector<std::pair<int, int>> scales;

    int Live(UINT id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return live[id];
    }
};

// The constructor counts up and the destructor down, so the count shows how long the manager holds
// on to the window.
struct FakeProgress : IJobProgressWindow
{
    FakeProgress(ProgressLog& log, UINT id) : m_log(log), m_id(id)
    {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        ++m_log.live[m_id];
    }
    ~FakeProgress() override
    {
        std::lock_guard<std::mutex> lock(m_log.mutex);
        --m_log.live[m_id];
    }
    ProgressLog& m_log;
    UINT m_id;
};

class ThreadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_mgr.CreateHiddenWindow()); }
    // Also runs after tests that shut the manager down themselves, so a second shutdown must do no
    // harm.
    void TearDown() override { m_mgr.Shutdown(); }

    void Add(const char* queue, int id, UINT textId = 0)
    {
        // The manager takes over the data and deletes it, whether the job runs, is dropped from
        // its queue or is refused.
        m_mgr.AddTask(queue, &m_worker, new TestData(m_log, id), textId);
    }

    bool WaitFor(const std::vector<int>& v, int id)
    {
        return RunEventLoopUntil([&] { return m_log.Has(v, id); });
    }

    // Members are destroyed in reverse order, the manager first. The logs and the worker must stay
    // declared before it, because jobs write to them until they end.
    JobLog m_log;
    GateWorker m_worker{m_log};
    ProgressLog m_progress; // outlives the manager's shutdown in TearDown
    CThreadManagerEx m_mgr;
};
} // namespace

TEST_F(ThreadManagerTest, JobsOfOneQueueRunOneAfterTheOtherAndCompleteOnTheUIThread)
{
    Add("UpdateNews", 1);
    Add("UpdateNews", 2);
    ASSERT_TRUE(WaitFor(m_log.started, 1));
    // Gives a second job that started too early time to appear in the log.
    RunEventLoopFor(30);
    EXPECT_EQ(m_log.Get(m_log.started), std::vector<int>{1})
        << "the second job waits for the first one's completion";

    m_worker.Gate(1).Set();
    ASSERT_TRUE(WaitFor(m_log.started, 2));
    // At the moment job 2 starts, job 1 must already be completed and deleted, not merely have
    // left its Run.
    EXPECT_EQ(m_log.Get(m_log.done), std::vector<int>{1});
    EXPECT_EQ(m_log.Get(m_log.deleted), std::vector<int>{1});
    m_worker.Gate(2).Set();
    ASSERT_TRUE(WaitFor(m_log.deleted, 2));
    EXPECT_EQ(m_log.Get(m_log.done), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_log.doneOffUIThread, 0);
}

TEST_F(ThreadManagerTest, QueuesRunSideBySideAndNamesAreCaseSensitive)
{
    Add("CTD", 1);
    Add("ctd", 2);
    Add("STD", 3);
    // No gate is open yet, so all three can start only if they are in three queues. If "ctd" were
    // the same queue as "CTD", job 2 would wait behind job 1 and the count would stay at 2.
    ASSERT_TRUE(RunEventLoopUntil([&] { return m_log.Get(m_log.started).size() == 3; }));
    for (int id : {1, 2, 3})
        m_worker.Gate(id).Set();
    ASSERT_TRUE(RunEventLoopUntil([&] { return m_log.Get(m_log.deleted).size() == 3; }));
    EXPECT_EQ(m_log.Get(m_log.done).size(), 3u);
}

TEST_F(ThreadManagerTest,
       RemoveTasksCancelsTheRunningJobDropsTheWaitingOnesAndLetsANewJobStartAtOnce)
{
    Add("HTTD", 1);
    Add("HTTD", 2);
    Add("HTTD", 3);
    ASSERT_TRUE(WaitFor(m_log.started, 1));
    // Set before the cancel; otherwise job 1 could see the flag and end before its overlap with
    // job 4 is tested.
    m_worker.m_bIgnoreFlags = true; // job 1 keeps running after it was cancelled

    m_mgr.RemoveTasks("HTTD");
    // Read without running the event loop, so the waiting jobs have to be gone when RemoveTasks
    // returns.
    EXPECT_EQ(m_log.Get(m_log.deleted), (std::vector<int>{2, 3}))
        << "waiting jobs are deleted at once";
    Add("HTTD", 4);
    ASSERT_TRUE(WaitFor(m_log.started, 4)) << "a new job starts while the cancelled one still runs";
    EXPECT_FALSE(m_log.Has(m_log.deleted, 1))
        << "the running job's data lives until its thread ends";

    m_worker.Gate(1).Set();
    ASSERT_TRUE(WaitFor(m_log.deleted, 1));
    EXPECT_TRUE(m_log.Has(m_log.sawCancel, 1));
    // A completion still on its way for job 1 would arrive during this time.
    RunEventLoopFor(30);
    EXPECT_TRUE(m_log.Get(m_log.done).empty()) << "no completion for cancelled or dropped jobs";
    EXPECT_EQ(m_log.Get(m_log.started), (std::vector<int>{1, 4})) << "nothing starts twice";

    m_worker.Gate(4).Set();
    ASSERT_TRUE(WaitFor(m_log.done, 4));
    EXPECT_EQ(m_log.Get(m_log.done), std::vector<int>{4});
}

TEST_F(ThreadManagerTest, ACancelledJobStopsAtItsNextTestOfTheFlag)
{
    // The gate of this job is never opened, so the cancel flag is what ends it.
    Add("UpdateBot", 1);
    ASSERT_TRUE(WaitFor(m_log.started, 1));
    m_mgr.RemoveTasks("UpdateBot");
    ASSERT_TRUE(WaitFor(m_log.deleted, 1));
    EXPECT_TRUE(m_log.Has(m_log.sawCancel, 1));
    EXPECT_TRUE(m_log.Get(m_log.done).empty());

    m_mgr.RemoveTasks("UpdateBot");   // empty queue
    m_mgr.RemoveTasks("NoSuchQueue"); // unknown queue
    Add("UpdateBot", 2);
    m_worker.Gate(2).Set();
    ASSERT_TRUE(WaitFor(m_log.done, 2));
}

TEST_F(ThreadManagerTest, ACompletionMayEmptyAndRefillItsOwnQueue)
{
    m_worker.m_onDone = [&](int id)
    {
        if (id == 1)
        {
            // Runs inside job 1's completion: job 2 is dropped and job 10 queued while the manager
            // is still dealing with job 1. It must then go on with the queue as it is now, so the
            // completions are 1 and 10.
            m_mgr.RemoveTasks("STD");
            Add("STD", 10);
            m_worker.Gate(10).Set();
        }
    };
    Add("STD", 1);
    Add("STD", 2);
    m_worker.Gate(1).Set();
    ASSERT_TRUE(WaitFor(m_log.done, 10));
    EXPECT_EQ(m_log.Get(m_log.done), (std::vector<int>{1, 10}));
    EXPECT_FALSE(m_log.Has(m_log.started, 2));
    EXPECT_TRUE(m_log.Has(m_log.deleted, 2));
}

TEST_F(ThreadManagerTest, AProgressWindowLivesOnlyWhileItsJobRuns)
{
    ProgressLog& progress = m_progress;
    CReaderServices services;
    services.m_fnMakeProgressWindow = [&](UINT id, int scale,
                                          int delay) -> std::unique_ptr<IJobProgressWindow>
    {
        {
            // The lock ends with this block, because the FakeProgress constructor takes the same
            // mutex and would otherwise block forever.
            std::lock_guard<std::mutex> lock(progress.mutex);
            progress.scales.push_back({scale, delay});
        }
        return std::make_unique<FakeProgress>(progress, id);
    };
    CScopedReaderServices scoped(services);
    Add("CTD", 1, 307);
    Add("CTD", 2, 308);
    Add("STD", 3, 0);
    ASSERT_TRUE(WaitFor(m_log.started, 1));
    ASSERT_TRUE(WaitFor(m_log.started, 3));
    EXPECT_EQ(progress.Live(307), 1);
    EXPECT_EQ(progress.Live(308), 0) << "not before its job starts";
    EXPECT_EQ(progress.Live(0), 0) << "no window without a text";

    m_worker.Gate(1).Set();
    ASSERT_TRUE(WaitFor(m_log.started, 2));
    EXPECT_EQ(progress.Live(307), 0);
    EXPECT_EQ(progress.Live(308), 1);

    // Job 2 has to survive its cancel, so that its window can be seen before and after its thread
    // ends.
    m_worker.m_bIgnoreFlags = true;
    m_mgr.RemoveTasks("CTD");
    EXPECT_EQ(progress.Live(308), 1) << "a set-aside job keeps its window until it ends";
    m_worker.Gate(2).Set();
    ASSERT_TRUE(WaitFor(m_log.deleted, 2));
    EXPECT_EQ(progress.Live(308), 0);

    Add("CTD", 4, 307);
    ASSERT_TRUE(WaitFor(m_log.started, 4));
    EXPECT_EQ(progress.Live(307), 1);
    // Job 4's gate stays closed, so it must heed its flags again for the shutdown to end it.
    m_worker.m_bIgnoreFlags = false;
    m_mgr.Shutdown();
    EXPECT_EQ(progress.Live(307), 0) << "shutdown closes the windows";
    // Held until the test ends, so Live, which takes the same mutex, must not be called after this
    // point.
    std::lock_guard<std::mutex> lock(progress.mutex);
    for (auto [scale, delay] : progress.scales)
    {
        EXPECT_EQ(scale, 60);
        EXPECT_EQ(delay, 1);
    }
}

namespace
{
// A window of the reader that must still get its messages while the
// manager waits for its threads at shutdown.
struct CountingWindow : CMessageWindow
{
    std::atomic<int> received{0};
    LRESULT WindowProc(UINT uMsg, WPARAM, LPARAM) override
    {
        if (uMsg == WM_USER) ++received;
        return 0;
    }
};
} // namespace

TEST_F(ThreadManagerTest, ShutdownAbandonsRunningJobsAndDeliversMessagesWhileItWaits)
{
    // Declared in the test body, so it outlives the shutdown call below, during which the ending
    // jobs send to it.
    CountingWindow other;
    HWND h = other.Create();
    // The ending jobs send a query to a window and wait for its answer: they
    // can only end if the UI thread keeps handling messages while it waits.
    m_worker.m_onRun = [h](int) { SendMessage(h, WM_USER, 0, 0); };
    // Job 2 shares a queue with job 1 and is still waiting at shutdown, while job 3 runs in a
    // queue of its own.
    Add("UpdateNews", 1);
    Add("UpdateNews", 2);
    Add("AutoPurge", 3);
    ASSERT_TRUE(WaitFor(m_log.started, 1));
    ASSERT_TRUE(WaitFor(m_log.started, 3));

    // No gate was opened, so the running jobs leave through their abandon flag.
    m_mgr.Shutdown();
    EXPECT_TRUE(m_log.Has(m_log.sawAbandon, 1));
    EXPECT_TRUE(m_log.Has(m_log.sawAbandon, 3));
    // One message each from jobs 1 and 3; job 2 never ran and sent none.
    EXPECT_EQ(other.received.load(), 2)
        << "messages sent by the ending jobs were answered during the wait";
    auto deleted = m_log.Get(m_log.deleted);
    // The two running threads may end in either order, so the ids are sorted before they are
    // compared.
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(m_log.Has(m_log.started, 2));
    RunEventLoopFor(30);
    EXPECT_TRUE(m_log.Get(m_log.done).empty()) << "no completion runs during or after shutdown";

    Add("UpdateNews", 5);
    // Read straight after the call, so the refused job's data must be deleted within AddTask.
    EXPECT_TRUE(m_log.Has(m_log.deleted, 5)) << "a job added after shutdown is refused";
    EXPECT_FALSE(m_log.Has(m_log.started, 5));
}

TEST_F(ThreadManagerTest, ShutdownGivesUpOnAThreadAfterItsTimeOutButKeepsItsDataUntilItEnds)
{
    // With its flags ignored and its gate closed, the job cannot end within the 100 ms, so the
    // shutdown has to run into its timeout.
    m_worker.m_bIgnoreFlags = true;
    Add("AutoUpgrade", 1);
    ASSERT_TRUE(WaitFor(m_log.started, 1));
    auto start = std::chrono::steady_clock::now();
    m_mgr.Shutdown(100);
    auto waited = std::chrono::steady_clock::now() - start;
    // The bound lies a little below 100 ms to allow for coarse timers.
    EXPECT_GE(waited, std::chrono::milliseconds(95));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(m_log.Has(m_log.deleted, 1)) << "the data of a thread still running stays";

    m_worker.Gate(1).Set();
    // Polls without the event loop: once the manager has shut down, freeing the data must not
    // depend on messages being handled.
    for (int i = 0; i < 5000 && !m_log.Has(m_log.deleted, 1); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(m_log.Has(m_log.deleted, 1)) << "and goes when the thread ends";
    EXPECT_TRUE(m_log.Get(m_log.done).empty());
}

// The library stays loaded while any job thread runs its code: a thread
// holds the module from its start until it has been joined, also when
// shutdown gave up waiting for it; a job still waiting in its queue holds
// nothing.
TEST_F(ThreadManagerTest, AJobHoldsTheLibraryUntilItsThreadIsJoinedEvenAfterShutdownGaveUpOnIt)
{
    CThreadManagerEx::JoinLateJobs(); // none left by an earlier test
    // Shared with each hold, so the counter still exists when a late thread gives its hold back
    // after the test body has gone.
    auto holds = std::make_shared<std::atomic<int>>(0);
    CReaderServices services = GetReaderServices();
    services.m_fnHoldModule = [holds]
    {
        ++*holds;
        // The pointer is null, but a shared_ptr still calls its deleter when the last owner lets
        // go, so the counter falls exactly then.
        return std::shared_ptr<void>(nullptr, [holds](void*) { --*holds; });
    };
    CScopedReaderServices scoped(services);

    Add("UpdateBot", 1);
    m_worker.Gate(1).Set();
    ASSERT_TRUE(WaitFor(m_log.done, 1));
    EXPECT_EQ(holds->load(), 0) << "a completed job gives the library back";

    m_worker.m_bIgnoreFlags = true;
    Add("UpdateNews", 2);
    Add("UpdateNews", 3);
    ASSERT_TRUE(WaitFor(m_log.started, 2));
    EXPECT_EQ(holds->load(), 1) << "only the running job holds the library";
    m_mgr.Shutdown(50);
    EXPECT_EQ(holds->load(), 1) << "a thread that shutdown gave up on still holds it";
    // The result is the number of threads still not joined: 1 while job 2 blocks, 0 once it has
    // been joined.
    EXPECT_EQ(CThreadManagerEx::JoinEndedJobs(), 1u);
    EXPECT_EQ(holds->load(), 1);

    m_worker.Gate(2).Set();
    // The gate must be open first: job 2 ignores its flags, so nothing else would let its thread
    // end and the join would not return.
    CThreadManagerEx::JoinLateJobs();
    EXPECT_EQ(holds->load(), 0) << "and gives it back once it has been joined";
    EXPECT_EQ(CThreadManagerEx::JoinEndedJobs(), 0u);
    EXPECT_TRUE(m_log.Has(m_log.deleted, 2));
    EXPECT_FALSE(m_log.Has(m_log.started, 3));
}

TEST(ThreadManager, WorkersMayQueueJobsFromTheirOwnThreads)
{
    // The log and the worker are declared before the manager, so they are destroyed after it.
    JobLog log;
    GateWorker worker(log);
    CThreadManagerEx mgr;
    ASSERT_TRUE(mgr.CreateHiddenWindow());
    // A maintenance job restarts the count job from its worker thread.
    worker.m_onRun = [&](int id)
    {
        if (id == 1)
        {
            // Called from job 1's own thread, on a queue that has had no job yet, so the manager
            // must accept both calls from outside the UI thread.
            mgr.RemoveTasks("UpdateBot");
            mgr.AddTask("UpdateBot", &worker, new TestData(log, 2));
            worker.Gate(2).Set();
        }
    };
    mgr.AddTask("AutoPurge", &worker, new TestData(log, 1));
    worker.Gate(1).Set();
    ASSERT_TRUE(RunEventLoopUntil([&] { return log.Has(log.done, 1) && log.Has(log.done, 2); }));
    mgr.Shutdown();
    EXPECT_EQ(log.Get(log.deleted).size(), 2u);
}

// Compares addresses only; no window is made and no job is run on the shared manager.
TEST(ThreadManager, MakeInstanceGivesTheOneProcessWideManager)
{
    CThreadManagerEx* a = CThreadManagerEx::MakeInstance();
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(CThreadManagerEx::MakeInstance(), a);
}

TEST(ThreadManagerDeathTest,
     UsingTheManagerAfterItWasDestroyedAtExitRaisesDeadReferenceOnceThenMakesAFreshOne)
{
    // In this style the child process starts the test program afresh and runs just this test, so
    // threads of earlier tests cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Registered before the manager exists, so it runs after the
            // manager's own clean-up at exit.
            atexit(
                []
                {
                    try
                    {
                        CThreadManagerEx::MakeInstance();
                        // The exit code tells the outcomes apart: 1 no exception, 2 another text,
                        // 3 no fresh manager, 7 success. A plain exit(0) without the handler would
                        // give 0. The handler uses _exit because exit must not be called again
                        // while its handlers run.
                        _exit(1);
                    }
                    catch (const std::logic_error& e)
                    {
                        if (std::string(e.what()) != "Dead Reference Detected") _exit(2);
                    }
                    // Raised once: the next use makes a fresh manager.
                    _exit(CThreadManagerEx::MakeInstance() ? 7 : 3);
                });
            CThreadManagerEx::MakeInstance();
            exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}
