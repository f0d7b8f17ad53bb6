#include "platform/ui/messages/message_wait.h"

#include "platform/ui/messages/window_messages.h"

#include <algorithm>
#include <chrono>
#include <wx/app.h>

void PumpPendingMessages()
{
    if (!IsUIThread() || !wxAppConsole::GetInstance()) return;
    // Yield runs the toolkit's queue, the timers and the posted events; when a
    // yield is already in progress further up the stack, posted events are
    // still delivered directly.
    if (!wxAppConsole::GetInstance()->Yield(true))
        wxAppConsole::GetInstance()->ProcessPendingEvents();
}

static bool AnySet(CWaitEvent* const* pHandles, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (pHandles[i] && pHandles[i]->Wait(0)) return true;
    return false;
}

bool WaitWithMessageLoop(CWaitEvent* const* pHandles, int nCount, DWORD dwMilliseconds)
{
    using Clock = std::chrono::steady_clock;
    const bool ui = IsUIThread();
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(dwMilliseconds == INFINITE ? 0 : dwMilliseconds);
    for (;;)
    {
        uint64_t seen = GetWakeGeneration();
        if (AnySet(pHandles, nCount)) return true;
        if (ui)
        {
            PumpPendingMessages();
            if (AnySet(pHandles, nCount)) return true;
        }
        DWORD slice = ui ? 20 : 1000; // toolkit events do not advance the wake-up generation
        if (dwMilliseconds != INFINITE)
        {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count();
            if (left <= 0) return false;
            slice = (DWORD)std::min<long long>(slice, left);
        }
        WaitForWakeChange(seen, slice);
    }
}
