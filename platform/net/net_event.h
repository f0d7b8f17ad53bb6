// Manual-reset events shared by the network code and its callers. The
// process-wide "stopdownload" event lives here: any thread may set it, and
// every network step tests it with a zero wait and stops quietly when set.
#pragma once

#include <condition_variable>
#include <mutex>

class CManualEvent
{
public:
    explicit CManualEvent(bool bSignalled = false) : m_bSignalled(bSignalled) {}
    CManualEvent(const CManualEvent&) = delete;
    CManualEvent& operator=(const CManualEvent&) = delete;

    void Set();
    void Reset();
    // True when signalled; a zero time-out only tests the state.
    bool Wait(unsigned nMilliseconds = 0) const;
    bool IsSet() const { return Wait(0); }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_bSignalled;
};

// The process-wide "stopdownload" event (made non-signalled on first use).
CManualEvent& GetStopDownloadEvent();
