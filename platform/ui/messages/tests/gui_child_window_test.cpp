// Child windows that carry a handle, on a real window system (run under
// xvfb-run).
#include "platform/ui/messages/child_window.h"

#include "platform/ui/tests/wx_gui_app.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

namespace
{

class CRecordingChild : public CChildWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM) override
    {
        // Adding one makes a delivered message distinguishable from the 0 that an unreachable
        // window gives.
        if (uMsg == WM_USER) return (LRESULT)wParam + 1;
        if (uMsg == WM_DESTROY) ++m_nDestroyed;
        return 0;
    }
    int m_nDestroyed = 0;
};

TEST(ChildWindowTest, AChildIsMadeInsideAParentNamedByItsHandleAndAnswersMessages)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent", wxDefaultPosition, wxSize(300, 200));
    auto* page = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    HWND hPage = HandleFromWxWindow(page);
    EXPECT_EQ(WxWindowFromHandle(hPage), page);

    CRecordingChild child;
    // Right minus left and bottom minus top give the 100 by 50 size checked below.
    RECT rc{10, 20, 110, 70};
    HWND h = child.CreateChild(hPage, rc, "child");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(child.GetWxWindow()->GetParent(), page);
    EXPECT_EQ(child.GetWxWindow()->GetSize(), wxSize(100, 50));
    EXPECT_EQ(GetParent(h), hPage);
    EXPECT_EQ(WxWindowFromHandle(h), child.GetWxWindow());
    EXPECT_EQ(SendMessage(h, WM_USER, 41, 0), 42);
    // The panel's handle, which other modules understand, reaches the same
    // window; the page's own handle names no child window.
    EXPECT_EQ(SendChildMessage(HandleFromWxWindow(child.GetWxWindow()), WM_USER, 6, 0), 7);
    // The page is a live window, but no handler there marks the message record as handled, so the
    // result stays 0.
    EXPECT_EQ(SendChildMessage(hPage, WM_USER, 6, 0), 0);

    // Destroyed explicitly while the derived object is whole; from the base destructor, WM_DESTROY
    // would no longer reach this override and could not be counted.
    EXPECT_TRUE(child.DestroyChild());
    EXPECT_EQ(child.m_nDestroyed, 1);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(SendChildMessage(h, WM_USER, 6, 0), 0);
    frame->Destroy();
    // A frame's Destroy is deferred, and idle processing carries out the deletion.
    wxTheApp->ProcessIdle();
}

TEST(ChildWindowTest, HandlesOfWindowsThatAreGoneNameNothing)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "parent");
    auto* page = new wxPanel(frame, wxID_ANY);
    HWND hPage = HandleFromWxWindow(page);
    page->Destroy();
    EXPECT_EQ(WxWindowFromHandle(hPage), nullptr);
    CChildWindow child;
    EXPECT_EQ(child.CreateChild(hPage, RECT{0, 0, 0, 0}), nullptr);
    // This value is odd, so it passes the tag test, but the address left after clearing the low
    // bit matches no window in the live tree.
    EXPECT_EQ(WxWindowFromHandle((HWND)(uintptr_t)0x12345), nullptr);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace
