// Job threads that are still running when the program ends: they are asked
// to stop and joined while the network layer's handle list they may still
// use is alive.
#include "feedreader/engine/job_threads.h"
#include "platform/net/internet_handle_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// Runs in a child process: a job uses the handle list, the program ends while
// the job runs, and the job, told to stop, uses the list once more.
[[noreturn]] void EndWhileAJobUsesTheHandleList()
{
    static std::atomic<bool> started{false};
    static std::atomic<bool> stop{false};
    StartJobThread(
        []
        {
            CInternetHandleList::Instance().GetCount();
            started = true;
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            CInternetHandleList::Instance().GetCount();
        },
        [] { stop = true; });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::exit(0);
}

TEST(JobThreadsDeathTest, AJobStoppedAtProgramEndStillFindsTheHandleList)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndWhileAJobUsesTheHandleList(), testing::ExitedWithCode(0), "");
}
} // namespace
