// The welcome window on a display (xvfb): exactly its bitmap's size, centred
// on the screen, the bitmap painted over the button face with its
// 192,192,192 corners showing the face. Read back from the screen.
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <X11/Xlib.h>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <string>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/imagpng.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace
{
COLORREF Pixel(const wxImage& image, int x, int y)
{
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Where a top-level window stands among the screen's windows, bottom first
// (the server's own order, with no window manager between); -1 when it is
// not there.
int StackPlace(wxWindow* pWindow)
{
    GdkWindow* gdk = gtk_widget_get_window(pWindow->GetHandle());
    if (!gdk) return -1;
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    const Window xid = GDK_WINDOW_XID(gdk);
    XSync(display, False);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return -1;
    int place = -1;
    for (unsigned i = 0; i < count; ++i)
        if (children[i] == xid) place = (int)i;
    if (children) XFree(children);
    return place;
}
} // namespace

TEST(SplashWindow, IsItsBitmapsSizeCentredOnTheScreenWithTheFaceShowingThroughItsClearColour)
{
    wxImage picture;
    ASSERT_TRUE(LoadResourceImage(IDB_SPLASH, picture));
    ASSERT_EQ(Pixel(picture, 0, 0), RGB(192, 192, 192)) << "the corner is the clear colour";
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF frame = Pixel(picture, 0, 120);
    const COLORREF inside = Pixel(picture, 200, 80);

    CWxZarnDesktop desktop;
    std::unique_ptr<ISplashWindow> pSplash = desktop.CreateSplash(IDB_SPLASH);
    ASSERT_NE(pSplash, nullptr);
    CSplashWnd* pWnd = static_cast<CSplashWindowHolder*>(pSplash.get())->GetWindow();
    ASSERT_NE(pWnd, nullptr);
    EXPECT_NE(pSplash->GetHandle(), nullptr);
    EXPECT_TRUE(pWnd->IsShown());

    // What the screen shows, read back once the window system has painted.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxSize size = picture.GetSize();
    const wxPoint at(screen.x + (screen.width - size.x) / 2,
                     screen.y + (screen.height - size.y) / 2);
    wxImage shot;
    wxBitmap bitmap;
    const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
    while (wxGetLocalTimeMillis() < deadline)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(20);
        bitmap = wxBitmap(size.x, size.y, 24);
        {
            wxMemoryDC mem(bitmap);
            wxScreenDC dc;
            mem.Blit(0, 0, size.x, size.y, &dc, at.x, at.y);
        }
        shot = bitmap.ConvertToImage();
        if (Pixel(shot, 0, 0) == face && Pixel(shot, 200, 80) == inside) break;
    }
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        bitmap.SaveFile(std::string(dir) + "/splash_screenshot.png", wxBITMAP_TYPE_PNG);
    }

    EXPECT_EQ(pWnd->GetScreenRect(), wxRect(at, size));
    EXPECT_EQ(Pixel(shot, 0, 0), face);
    EXPECT_EQ(Pixel(shot, size.x - 1, size.y - 1), face);
    EXPECT_EQ(Pixel(shot, 0, 120), frame);
    EXPECT_EQ(Pixel(shot, 200, 80), inside);

    pSplash.reset();
    wxTheApp->Yield(true);
}

// A window shown after the welcome window (the main frame, at start) covers
// it when it comes up; the welcome window is above it again as soon as the
// program is next idle, not only at its periodic check a moment later.
TEST(SplashWindow, ComesBackAboveAWindowShownAfterItOnceTheProgramIsIdle)
{
    CWxZarnDesktop desktop;
    std::unique_ptr<ISplashWindow> pSplash = desktop.CreateSplash(IDB_SPLASH);
    ASSERT_NE(pSplash, nullptr);
    CSplashWnd* pWnd = static_cast<CSplashWindowHolder*>(pSplash.get())->GetWindow();
    ASSERT_NE(pWnd, nullptr);
    pSplash->MakeTopmost();
    auto* pFrame = new wxFrame(nullptr, wxID_ANY, "Main", wxPoint(0, 0), wxSize(900, 700));
    pFrame->Show();
    ASSERT_GE(StackPlace(pWnd), 0);
    ASSERT_GE(StackPlace(pFrame), 0);
    EXPECT_LT(StackPlace(pWnd), StackPlace(pFrame)) << "the frame came up above it";

    // The events queued so far, without any timer's.
    wxTheApp->ProcessPendingEvents();
    EXPECT_GT(StackPlace(pWnd), StackPlace(pFrame));
    EXPECT_TRUE(pWnd->IsShown());

    pFrame->Destroy();
    pSplash.reset();
    wxTheApp->Yield(true);
}
