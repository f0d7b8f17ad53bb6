// The plug-in library's lock and the job threads, without a window (the
// program is also run under ThreadSanitizer): a job thread that ignores its
// stop signal past shutdown's wait keeps the library loaded until it has
// ended and been joined.
#include "feedreader/engine/thread_manager.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/store/reader_services.h"
#include "platform/base/wait_event.h"
#include "platform/ui/tests/wx_test_loop.h"

#include <gtest/gtest.h>

namespace
{
// A job that hears no stop signal: it ends when the test lets it.
class DeafJob : public CThreadObject
{
public:
    void Run(CThreadObjectData* pData) override
    {
        started.Set();
        release.Wait(INFINITE);
        NotifyDone(pData);
    }
    CWaitEvent started;
    CWaitEvent release;
};

TEST(TidewellModuleLock, AJobThatIgnoresItsStopKeepsTheLibraryLoadedUntilItHasEnded)
{
    // What the plug-in's start-up installs.
    CReaderServices services = GetReaderServices();
    services.m_fnHoldModule = HoldTidewellModule;
    CScopedReaderServices scoped(services);
    ASSERT_EQ(TidewellCanUnloadNow(), S_OK);

    // The worker object outlives the test, as the plug-in's workers outlive
    // a shutdown that gave up on their jobs.
    static auto* deaf = new DeafJob;
    CThreadManagerEx jobs;
    ASSERT_TRUE(jobs.CreateHiddenWindow());
    jobs.AddTask("AutoPurge", deaf, new CThreadObjectData);
    ASSERT_TRUE(deaf->started.Wait(5000));
    EXPECT_EQ(TidewellCanUnloadNow(), S_FALSE);

    jobs.Shutdown(50);
    EXPECT_EQ(TidewellCanUnloadNow(), S_FALSE)
        << "the library stays while the job shutdown gave up on still runs";
    deaf->release.Set();
    EXPECT_TRUE(RunEventLoopUntil([] { return TidewellCanUnloadNow() == S_OK; }, 5000))
        << "and may go once that job has ended";
}
} // namespace
