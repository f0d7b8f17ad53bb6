// Test support for tests that open windows (run under xvfb-run): the wx GUI
// application is started once per test program and cleaned up at its end.
// A failed toolkit assertion fails the running test: the toolkit's own
// handler would open a modal dialog that nobody answers on the virtual
// display, and the test program would hang until its time runs out.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/string.h>

// How long a window test program waits for the display to take its
// connection, and how long it pauses between attempts.
constexpr std::chrono::seconds kWxDisplayWait{60};
constexpr std::chrono::milliseconds kWxDisplayRetryPause{500};

// Starts the toolkit on the display. A virtual display on a loaded machine
// sometimes refuses the first connection, so a failed start is tried again
// until the wait is over. A program that never gets a display ends here
// with a message saying so: its tests could only fail, and the toolkit
// would end it with a fatal error (a trap) at its first window.
inline void StartWxGuiOrExit(const char* program)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        std::fprintf(stderr,
                     "%s: DISPLAY is not set; window tests run on a display (under xvfb-run)\n",
                     program);
        std::fflush(stderr);
        std::_Exit(2);
    }
    const auto start = std::chrono::steady_clock::now();
    int attempts = 0;
    for (;;)
    {
        ++attempts;
        // A failed start deletes the application object; each attempt
        // starts from a new one.
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char arg0[] = "gui_test";
        char* argv[] = {arg0, nullptr};
        {
            // The toolkit's own complaint about the display goes nowhere:
            // the message below says what happened.
            wxLogNull quiet;
            if (wxEntryStart(argc, argv)) return;
        }
        if (std::chrono::steady_clock::now() - start >= kWxDisplayWait) break;
        std::this_thread::sleep_for(kWxDisplayRetryPause);
    }
    std::fprintf(stderr,
                 "%s: the display \"%s\" took no connection in %d attempts over %lld seconds; "
                 "the window tests cannot run\n",
                 program, display, attempts, (long long)kWxDisplayWait.count());
    std::fflush(stderr);
    std::_Exit(2);
}

class WxGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        wxSetAssertHandler(&FailOnAssert);
        StartWxGuiOrExit(program_invocation_short_name);
        // The toolkit's log messages go to the error output: its default
        // target shows them in a modal dialog at the program's end, which
        // nobody closes in a test run.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override { wxEntryCleanup(); }

private:
    static void FailOnAssert(const wxString& file, int line, const wxString& func,
                             const wxString& cond, const wxString& msg)
    {
        ADD_FAILURE_AT(file.utf8_str().data(), line)
            << "toolkit assertion failed in " << func.utf8_str().data() << ": "
            << cond.utf8_str().data() << (msg.empty() ? "" : " (") << msg.utf8_str().data()
            << (msg.empty() ? "" : ")");
    }
};

inline const testing::Environment* const g_wxGuiEnvironment =
    testing::AddGlobalTestEnvironment(new WxGuiEnvironment);
