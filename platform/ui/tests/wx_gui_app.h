// Test support for tests that open windows (run under xvfb-run): the wx GUI
// application is started once per test program and cleaned up at its end.
// A failed toolkit assertion fails the running test: the toolkit's own
// handler would open a modal dialog that nobody answers on the virtual
// display, and the test program would hang until its time runs out.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/string.h>

class WxGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        wxSetAssertHandler(&FailOnAssert);
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char arg0[] = "gui_test";
        char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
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
