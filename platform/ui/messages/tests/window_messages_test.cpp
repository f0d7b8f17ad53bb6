/*
 * Checks how window messages travel between threads, using a window that records what reaches it.
 * Workers post or send while the UI thread runs the event loop, and the recorded counts, values
 * and order are then compared. The tests also cover what becomes of queued messages, blocked
 * senders and handles when a window is destroyed, how timers stop, and whether a wait keeps
 * delivering messages. Steps that need delivery must run the loop, because queued work is not
 * handled while the UI thread merely blocks.
 */
#include "platform/ui/messages/message_wait.h"
#include "platform/ui/tests/wx_test_loop.h"
#include "platform/ui/messages/window_messages.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr UINT WM_PING = WM_USER + 1;
constexpr UINT WM_ASK = WM_USER + 2;
constexpr UINT WM_SELF_DESTROY = WM_USER + 3;

// Records what it receives and on which thread.
class RecordingWindow : public CMessageWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // The mutex is recursive because WM_SELF_DESTROY calls DestroyWindow, which re-enters this
        // method with WM_DESTROY on the same thread; a plain mutex would deadlock.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!IsUIThread()) ++m_offThread;
        switch (uMsg)
        {
        case WM_PING:
            m_pings.push_back({wParam, lParam});
            return 0;
        case WM_ASK:
            return (LRESULT)wParam * 2;
        case WM_TIMER:
            m_timerIds.push_back(wParam);
            // The default of -1 never equals a size, so the timer is killed only in a test that
            // sets a count.
            if ((int)m_timerIds.size() == m_killAfter) KillTimer(wParam);
            return 0;
        case WM_SELF_DESTROY:
            DestroyWindow();
            return 0;
        case WM_DESTROY:
            ++m_destroyed;
            return 0;
        }
        return 0;
    }

    // Takes the lock because a worker thread polls this count while the UI thread appends to the
    // vector.
    size_t Pings()
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_pings.size();
    }

    std::recursive_mutex m_mutex;
    std::vector<std::pair<WPARAM, LPARAM>> m_pings;
    std::vector<WPARAM> m_timerIds;
    int m_killAfter = -1;
    int m_offThread = 0;
    int m_destroyed = 0;
};
} // namespace

TEST(WindowMessages, PostsFromManyThreadsArriveOnTheUIThreadInEachSendersOrder)
{
    RecordingWindow wnd;
    HWND h = wnd.Create("test");
    ASSERT_TRUE(IsWindow(h));
    constexpr int kThreads = 4, kPerThread = 200;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back(
            [h, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                    EXPECT_TRUE(PostMessage(h, WM_PING, (WPARAM)t, (LPARAM)i));
            });
    for (auto& s : senders)
        s.join();
    ASSERT_TRUE(RunEventLoopUntil([&] { return wnd.Pings() == kThreads * kPerThread; }));
    std::vector<LPARAM> last(kThreads, -1);
    for (auto [t, i] : wnd.m_pings)
    {
        // Starting from -1, each sender's first value must be 0 and every later one its
        // predecessor plus one, so a lost, repeated or reordered post fails here.
        EXPECT_EQ(i, last[t] + 1) << "sender " << t;
        last[t] = i;
    }
    EXPECT_EQ(wnd.m_offThread, 0);
}

TEST(WindowMessages, SendFromAWorkerWaitsForTheAnswerAndAStaleHandleAnswersZero)
{
    RecordingWindow wnd;
    HWND h = wnd.Create();
    EXPECT_EQ(SendMessage(h, WM_ASK, 21, 0), 42); // UI thread: direct call

    std::atomic<LRESULT> answer{-1};
    std::thread worker([&] { answer = SendMessage(h, WM_ASK, 50, 0); });
    // The loop has to run before the join: the worker is blocked until the UI thread answers, so
    // joining first would leave both waiting.
    ASSERT_TRUE(RunEventLoopUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 100);

    // A send still queued when the window goes away releases the sender with 0.
    answer = -1;
    std::atomic<bool> started{false};
    std::thread blocked(
        [&]
        {
            started = true;
            answer = SendMessage(h, WM_ASK, 7, 0);
        });
    while (!started)
        std::this_thread::yield();
    // Gives the worker time to queue its send. The loop is not run meanwhile, so the send cannot
    // be answered normally, and the join below can finish only because destroying the window
    // releases it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wnd.DestroyWindow();
    blocked.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(SendMessage(h, WM_ASK, 1, 0), 0);
}

TEST(WindowMessages, DestroyDropsQueuedMessagesAndRetiresTheHandle)
{
    RecordingWindow wnd;
    HWND h = wnd.Create();
    EXPECT_TRUE(PostMessage(h, WM_PING, 1, 1));
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_destroyed, 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(PostMessage(h, WM_PING, 2, 2));
    // Running the loop gives the first ping a chance to arrive if destruction had left it queued.
    RunEventLoopFor(30);
    EXPECT_EQ(wnd.Pings(), 0u);

    HWND again = wnd.Create();
    EXPECT_NE(again, h) << "handles are never reused";
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_FALSE(wnd.DestroyWindow());
}

TEST(WindowMessages, AWindowMayDestroyItselfWhileHandlingAMessage)
{
    RecordingWindow wnd;
    HWND h = wnd.Create();
    PostMessage(h, WM_SELF_DESTROY, 0, 0);
    PostMessage(h, WM_PING, 0, 0); // queued behind the destroy: dropped
    ASSERT_TRUE(RunEventLoopUntil([&] { return !IsWindow(h); }));
    RunEventLoopFor(20);
    EXPECT_EQ(wnd.m_destroyed, 1);
    EXPECT_EQ(wnd.Pings(), 0u);
}

TEST(WindowMessages, TimersTickByNumberUntilKilledEvenFromTheirOwnTick)
{
    RecordingWindow wnd;
    HWND h = wnd.Create();
    wnd.m_killAfter = 3;
    // Timer number 0 and a null window are both refused with 0, which is why a successful call can
    // return the timer's own number.
    EXPECT_EQ(SetTimer(h, 0, 5), 0u);
    EXPECT_EQ(SetTimer((HWND) nullptr, 9, 5), 0u);
    EXPECT_EQ(SetTimer(h, 9, 5), 9u);
    ASSERT_TRUE(RunEventLoopUntil([&] { return wnd.m_timerIds.size() >= 3; }));
    // At a 5 ms period, 40 ms leaves room for several more ticks, so exactly three entries show
    // that the kill from inside the third tick held.
    RunEventLoopFor(40);
    EXPECT_EQ(wnd.m_timerIds, (std::vector<WPARAM>{9, 9, 9}));
    EXPECT_FALSE(KillTimer(h, 9));

    UINT_PTR fromWorker = 1;
    std::thread([&] { fromWorker = SetTimer(h, 4, 5); }).join();
    EXPECT_EQ(fromWorker, 0u) << "timers belong to the UI thread";
}

TEST(WindowMessages, WaitWithMessageLoopDeliversMessagesWhileWaiting)
{
    RecordingWindow wnd;
    HWND h = wnd.Create();
    CWaitEvent done;
    CWaitEvent* handles[] = {&done};
    std::thread worker(
        [&]
        {
            PostMessage(h, WM_PING, 0, 0);
            // The event is set only once the message was handled: the wait must
            // be delivering messages for this to finish.
            while (wnd.Pings() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            done.Set();
        });
    // The worker sets the event only after seeing the ping handled, so a wait that merely blocked
    // would run into the 10 second limit and return false.
    EXPECT_TRUE(WaitWithMessageLoop(handles, 1, 10000));
    worker.join();
    EXPECT_EQ(wnd.Pings(), 1u);

    CWaitEvent never;
    CWaitEvent* none[] = {&never};
    PostMessage(h, WM_PING, 1, 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitWithMessageLoop(none, 1, 50));
    // The bound is slightly below the 50 ms time-out to leave some tolerance in the timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    // The count includes the ping from the first wait; the second shows that messages are
    // delivered even when the wait times out.
    EXPECT_EQ(wnd.Pings(), 2u);
}
