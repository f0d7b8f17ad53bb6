// Waitable events: a flag that threads set, reset and wait on with a time-out,
// manual-reset (stays set until reset) or auto-reset (a successful wait clears
// it). Every change also advances one process-wide wake-up generation, so a
// loop that watches several events and other wake-up sources (posted window
// messages) sleeps on a single condition instead of polling each one.
#pragma once

#include "platform/base/win_types.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu
#endif

class CWaitEvent
{
public:
    explicit CWaitEvent(bool bManualReset = true, bool bInitialState = false);
    CWaitEvent(const CWaitEvent&) = delete;
    CWaitEvent& operator=(const CWaitEvent&) = delete;

    void Set();
    void Reset();
    // True when set; never consumes an auto-reset event.
    bool IsSet() const;
    // Waits until the event is set or dwMilliseconds pass (INFINITE: no limit).
    // True when it was set; an auto-reset event is cleared by this wait.
    bool Wait(DWORD dwMilliseconds);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSet;
    bool m_bManualReset;
};

// The process-wide wake-up generation: advanced by every CWaitEvent::Set and
// by NotifyWakeWaiters.
uint64_t GetWakeGeneration();
void NotifyWakeWaiters();
// Sleeps until the generation differs from nSeen or dwMilliseconds pass;
// returns the generation then current.
uint64_t WaitForWakeChange(uint64_t nSeen, DWORD dwMilliseconds);
