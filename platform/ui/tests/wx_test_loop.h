// Test support for code that needs the wx event loop: wx is initialised once
// per test program (a console application, so no display is needed) with one
// event loop, and RunEventLoopUntil drives that loop until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

class WxTestEnvironment : public ::testing::Environment
{
public:
    // One event loop, made and made active before any other thread starts
    // and kept for the whole program, as the application's main loop is:
    // workers wake it from their threads, so it must not come and go.
    void SetUp() override
    {
        m_init = std::make_unique<wxInitializer>();
        ASSERT_TRUE(m_init->IsOk());
        m_loop.reset(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
        wxEventLoopBase::SetActive(m_loop.get());
    }
    void TearDown() override
    {
        wxEventLoopBase::SetActive(nullptr);
        m_loop.reset();
        m_init.reset();
    }

private:
    std::unique_ptr<wxInitializer> m_init;
    std::unique_ptr<wxEventLoopBase> m_loop;
};

inline ::testing::Environment* const g_wxTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);

// Drives the program's event loop until done() is true or timeoutMs pass:
// it waits for and dispatches events (wake-ups, timers), delivers the posted
// events and runs the idle handling, as the loop's own run does. Returns done().
inline bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < deadline)
    {
        loop->DispatchTimeout(5);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        loop->ProcessIdle();
    }
    return done();
}

// Runs the event loop for a fixed time, delivering whatever arrives.
inline void RunEventLoopFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    RunEventLoopUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}
