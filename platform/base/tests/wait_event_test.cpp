/*
 * Checks that events hold or consume their signal according to their reset kind, wake a waiter on
 * another thread and time out when nobody sets them.
 */
#include "platform/base/wait_event.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(WaitEvent, ManualResetStaysSetAutoResetIsConsumedByOneWait)
{
    CWaitEvent manual(true, false), autoReset(false, false);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    autoReset.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    // Asking IsSet does not use up the signal, so the next wait still succeeds.
    EXPECT_TRUE(autoReset.IsSet());
    EXPECT_TRUE(autoReset.Wait(0));
    EXPECT_FALSE(autoReset.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.IsSet());
}

TEST(WaitEvent, WaiterWakesWhenAnotherThreadSetsAndGenerationAdvances)
{
    CWaitEvent ev;
    // Read before the thread starts, so its Set must move the generation past this value.
    uint64_t before = GetWakeGeneration();
    std::thread t(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ev.Set();
        });
    EXPECT_TRUE(ev.Wait(INFINITE));
    t.join();
    EXPECT_NE(WaitForWakeChange(before, 0), before);
}

TEST(WaitEvent, TimedWaitGivesUpWhenNothingHappens)
{
    CWaitEvent ev;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(ev.Wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}
