// What the panes' window tests share: pumping the UI thread's messages and
// events until a condition holds, and reading a window's pixels back from
// the screen.
#pragma once

#include "platform/ui/messages/message_wait.h"
#include "platform/ui/tests/shown_pixels.h"

#include <chrono>
#include <functional>
#include <thread>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/window.h>

inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        PumpPendingMessages();
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

inline void PumpFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

// The window's pixels as shown on the screen, once it has painted.
inline wxImage CaptureWindow(wxWindow* window)
{
    window->Refresh();
    window->Update();
    PumpFor(200);
    return ReadShownPixels(window);
}
