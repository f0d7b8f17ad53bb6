// Test support for code that needs the wx event loop: wx is initialised once
// per test program (a console application, so no display is needed) and
// RunEventLoopUntil runs a real event loop until a condition holds.
#pragma once

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

class WxTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_init = std::make_unique<wxInitializer>();
        ASSERT_TRUE(m_init->IsOk());
    }
    void TearDown() override { m_init.reset(); }

private:
    std::unique_ptr<wxInitializer> m_init;
};

inline ::testing::Environment* const g_wxTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);

// Runs an event loop until done() is true (checked every few milliseconds)
// or timeoutMs pass; returns done() at the end.
inline bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    if (done())
        return true;
    std::unique_ptr<wxEventLoopBase> loop(wxTheApp->GetTraits()->CreateEventLoop());
    wxEventLoopActivator activate(loop.get());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    struct Poll : wxTimer
    {
        std::function<void()> tick;
        void Notify() override { tick(); }
    } poll;
    poll.tick = [&] {
        if (done() || std::chrono::steady_clock::now() >= deadline)
        {
            poll.Stop();
            loop->ScheduleExit();
        }
    };
    poll.Start(2);
    loop->Run();
    return done();
}

// Runs an event loop for a fixed time, delivering whatever arrives.
inline void RunEventLoopFor(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    RunEventLoopUntil([&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}
