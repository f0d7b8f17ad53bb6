#include "platform/net/net_event.h"

#include <chrono>

void CManualEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = true;
    }
    m_cv.notify_all();
}

void CManualEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSignalled = false;
}

bool CManualEvent::Wait(unsigned nMilliseconds) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (nMilliseconds == 0)
        return m_bSignalled;
    return m_cv.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [this] { return m_bSignalled; });
}

CManualEvent& GetStopDownloadEvent()
{
    static CManualEvent event;
    return event;
}
