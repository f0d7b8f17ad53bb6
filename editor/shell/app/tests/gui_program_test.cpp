// The program on a display (xvfb): its event filter turns toolkit presses
// into the application object's key and button presses, and without its
// windows it says so and fails.
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <wx/frame.h>

TEST(ProgramEventFilter, TurnsKeyAndButtonPressesIntoTheApplicationsInput)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "x");
    CAppInput in;
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'z';
    key.SetControlDown(true);
    key.SetEventObject(frame);
    ASSERT_TRUE(AppInputFromEvent(key, in));
    EXPECT_EQ(in.kind, CAppInput::KeyDown);
    EXPECT_EQ(in.nVirtKey, 'Z');
    EXPECT_TRUE(in.bCtrl);
    EXPECT_EQ(in.hWnd, HandleFromWxWindow(frame));

    key.m_keyCode = WXK_ESCAPE;
    key.SetControlDown(false);
    ASSERT_TRUE(AppInputFromEvent(key, in));
    EXPECT_EQ(in.nVirtKey, VK_ESCAPE);
    EXPECT_FALSE(in.bCtrl);

    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_MIDDLE_DOWN})
    {
        wxMouseEvent press(type);
        ASSERT_TRUE(AppInputFromEvent(press, in));
        EXPECT_EQ(in.kind, CAppInput::ButtonDown);
    }
    wxMenuEvent menuOpen(wxEVT_MENU_OPEN);
    ASSERT_TRUE(AppInputFromEvent(menuOpen, in)) << "a press on the menu bar";
    EXPECT_EQ(in.kind, CAppInput::ButtonDown);
    EXPECT_EQ(in.hWnd, nullptr);
    wxMouseEvent release(wxEVT_LEFT_UP);
    EXPECT_FALSE(AppInputFromEvent(release, in));
    frame->Destroy();
}
