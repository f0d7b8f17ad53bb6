/*
 * Set stores the flag under the event's own mutex, then wakes two groups: threads blocked in Wait
 * on that event, and threads sleeping in WaitForWakeChange on a shared counter. A loop watching
 * several sources must read GetWakeGeneration first, then check its sources, then pass that number
 * on, so that a Set in between ends the sleep at once. Reset leaves the counter alone.
 */
#include "platform/base/wait_event.h"

#include <chrono>

namespace
{
struct WakeState
{
    std::mutex mutex;
    std::condition_variable cv;
    uint64_t generation = 0;
};

WakeState& Wake()
{
    static WakeState* state = new WakeState; // lives until exit, usable from any thread at any time
    return *state;
}
} // namespace

CWaitEvent::CWaitEvent(bool bManualReset, bool bInitialState)
    : m_bSet(bInitialState), m_bManualReset(bManualReset)
{
}

void CWaitEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = true;
    }
    m_cv.notify_all();
    NotifyWakeWaiters();
}

void CWaitEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSet = false;
}

bool CWaitEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bSet;
}

bool CWaitEvent::Wait(DWORD dwMilliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [this] { return m_bSet; };
    bool bSet;
    if (dwMilliseconds == INFINITE)
    {
        m_cv.wait(lock, ready);
        bSet = true;
    }
    else
        bSet = m_cv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), ready);
    // Still under the lock, so of several threads woken by one Set on an auto-reset event, the
    // first takes the flag and the others find it clear and go on waiting.
    if (bSet && !m_bManualReset) m_bSet = false;
    return bSet;
}

uint64_t GetWakeGeneration()
{
    WakeState& w = Wake();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.generation;
}

void NotifyWakeWaiters()
{
    WakeState& w = Wake();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        ++w.generation;
    }
    w.cv.notify_all();
}

uint64_t WaitForWakeChange(uint64_t nSeen, DWORD dwMilliseconds)
{
    WakeState& w = Wake();
    std::unique_lock<std::mutex> lock(w.mutex);
    // Comparing for inequality, not order, keeps this right even when the counter wraps.
    auto changed = [&] { return w.generation != nSeen; };
    if (dwMilliseconds == INFINITE)
        w.cv.wait(lock, changed);
    else
        w.cv.wait_for(lock, std::chrono::milliseconds(dwMilliseconds), changed);
    return w.generation;
}
