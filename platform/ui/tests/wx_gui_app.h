// Test support for tests that open windows (run under xvfb-run): the wx GUI
// application is started once per test program and cleaned up at its end.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

class WxGuiEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        wxApp::SetInstance(new wxApp);
        int argc = 1;
        char arg0[] = "gui_test";
        char* argv[] = {arg0, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
    }
    void TearDown() override { wxEntryCleanup(); }
};

inline const testing::Environment* const g_wxGuiEnvironment =
    testing::AddGlobalTestEnvironment(new WxGuiEnvironment);
