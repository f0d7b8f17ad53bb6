// The window helpers on a real window system (run under xvfb-run): finding
// a window by its class below a page window, and keeping a popup position
// on a monitor.
#include "feedreader/views/shell_services.h"
#include "feedreader/views/web_view_helpers.h"
#include "platform/ui/tests/wx_gui_app.h"
#include "views_test_util.h"

#include <wx/display.h>
#include <wx/panel.h>

namespace
{
class WindowHelpersTest : public BarTest
{
};

// The names given to the panels serve as their classes, compared without regard to case, and the
// wx class name matches too. The start window is tested before its children: all four panels are a
// wxPanel, yet the page is returned.
TEST_F(WindowHelpersTest, FindChildWindowByClassFindsTheBrowserWindowTwoLevelsBelowAPage)
{
    auto* page = new wxPanel(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Page");
    auto* host = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Host");
    new wxPanel(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Toolbar");
    auto* browser = new wxPanel(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "Browser");
    EXPECT_EQ(FindChildWindowByClass(page, "browser"), browser);
    EXPECT_EQ(FindChildWindowByClass(page, "PAGE"), page);
    EXPECT_EQ(FindChildWindowByClass(page, "wxPanel"), page);
    EXPECT_EQ(FindChildWindowByClass(page, "Missing"), nullptr);
    // A null start window is allowed and finds nothing.
    EXPECT_EQ(FindChildWindowByClass(nullptr, "Page"), nullptr);
}

TEST_F(WindowHelpersTest, APopupPositionOffEveryMonitorIsMovedIntoTheNearestWorkArea)
{
    ASSERT_GT(wxDisplay::GetCount(), 0u);
    wxRect screen = wxDisplay(0u).GetGeometry();
    wxRect work = wxDisplay(0u).GetClientArea();
    // Half way down the first monitor, so that only the x position can be off the screen.
    const int y = screen.y + screen.height / 2;
    EXPECT_EQ(ClampToWorkArea(screen.x + 10, y), screen.x + 10);
    EXPECT_EQ(ClampToWorkArea(screen.x - 500, y), work.GetLeft());
    // GetRight is the last column inside: with a work area from 0 and 1280 wide, 1779 comes back
    // as 1279.
    EXPECT_EQ(ClampToWorkArea(screen.GetRight() + 500, y), work.GetRight());
}
} // namespace
