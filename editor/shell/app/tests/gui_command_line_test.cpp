// The program started with a diagram on its command line, in a real window
// system (run under xvfb-run): the application object opens the file at its
// stored zoom; the zoom commands reach the view through the main window's
// menu and tool bar; the view scrolls by its scroll bar. After each step
// what the screen shows is read back and compared with a fresh drawing of
// the view's area and of its ruler, the zoom box and zoom pane are read, and
// the view is seen to stop painting once the change is shown; saved, the
// diagram reopens at the zoom and place it was left at. The main
// window's screenshots are written as PNG files when TT_RENDER_PNG_DIR names
// a folder.
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/bars/ruler_bar.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/tests/shown_pixels.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <wx/combobox.h>
#include <wx/docview.h>
#include <wx/imagpng.h>
#include <wx/statusbr.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace
{
// The scroll bars stay beside the view, as the program's start asks of the
// toolkit (its overlay bars would draw over the view and repaint it while
// they fade). Set before the toolkit starts.
const bool g_bBarsBeside = setenv("GTK_OVERLAY_SCROLLING", "0", 1) == 0;

COLORREF SurfacePixel(cairo_surface_t* pSurface, int x, int y)
{
    const uint32_t p = ((const uint32_t*)(cairo_image_surface_get_data(pSurface) +
                                          (size_t)y * cairo_image_surface_get_stride(pSurface)))[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

COLORREF ImagePixel(const wxImage& image, int x, int y)
{
    return RGB(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The pixels of the screen image in a rectangle (given in the image's
// coordinates) that differ from a surface of that rectangle's size.
int CountDifferences(const wxImage& shot, const wxPoint& at, cairo_surface_t* pSurface)
{
    cairo_surface_flush(pSurface);
    const int w = cairo_image_surface_get_width(pSurface);
    const int h = cairo_image_surface_get_height(pSurface);
    int nDiffer = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int sx = at.x + x, sy = at.y + y;
            if (sx < 0 || sy < 0 || sx >= shot.GetWidth() || sy >= shot.GetHeight() ||
                ImagePixel(shot, sx, sy) != SurfacePixel(pSurface, x, y))
                ++nDiffer;
        }
    return nDiffer;
}

// The horizontal ruler as its bar draws it at the view's current settings.
cairo_surface_t* DrawHorzRuler(CZarnView* pView, const wxSize& size)
{
    cairo_surface_t* pSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    CDC dc;
    if (dc.AttachSurface(pSurface))
    {
        pView->GetHorzRuler().DrawHorizontal(&dc, CRect(0, 0, size.x, size.y));
        dc.Flush();
    }
    return pSurface;
}

// A copy of a test diagram that only this program opens (an open diagram
// locks its file), removed when the program ends.
const char* PrivateCopy(const char* pszName)
{
    struct CCopy
    {
        std::string dir, path;
        explicit CCopy(const char* name)
        {
            char tmpl[] = "/tmp/shell_cmdline_XXXXXX";
            dir = mkdtemp(tmpl);
            path = dir + "/" + name;
            std::filesystem::copy_file(std::string(TT_TEST_DATA) + "/" + name, path);
        }
        ~CCopy()
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const CCopy copy(pszName);
    return copy.path.c_str();
}

// One step's picture: the main window as the screen shows it, once it
// shows a fresh drawing of the view's whole area and the horizontal ruler
// as its bar draws it (a busy machine may take many seconds).
struct CShot
{
    wxImage image;
    wxRect view, ruler, zoomBox;
};

// Whether two shots differ somewhere in a rectangle.
bool Differs(const CShot& a, const CShot& b, const wxRect& rc)
{
    for (int y = rc.y; y < rc.y + rc.height; ++y)
        for (int x = rc.x; x < rc.x + rc.width; ++x)
            if (ImagePixel(a.image, x, y) != ImagePixel(b.image, x, y)) return true;
    return false;
}

class CommandLineTest : public testing::Test
{
protected:
    CShot Shot(const char* pszName)
    {
        wxWindow* pClient = m_pView->GetViewWindow();
        wxWindow* pOuter = m_pView->GetFrameWindow();
        wxComboBox* pBox = m_pFrame->GetStdToolBar()->GetComboBox(ID_ZOOM_COMBO);
        CShot shot;
        int nView = -1, nRuler = -1;
        const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
        while ((nView != 0 || nRuler != 0) && wxGetLocalTimeMillis() < deadline)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
            // Where the parts are now (a new window may still be laid out).
            const wxPoint origin = m_pFrame->GetScreenPosition();
            shot.view =
                wxRect(pClient->ClientToScreen(wxPoint(0, 0)) - origin, pClient->GetClientSize());
            shot.ruler = wxRect(pOuter->ClientToScreen(wxPoint(kRulerStrip, 0)) - origin,
                                wxSize(pOuter->GetClientSize().x - kRulerStrip, kRulerStrip));
            shot.zoomBox = wxRect(pBox->GetScreenPosition() - origin, pBox->GetSize());
            shot.image = ReadShownPixels(m_pFrame);
            CBitmap expected;
            cairo_surface_t* pExpected =
                m_pView->RenderAreaToBitmap(CRect(0, 0, shot.view.width, shot.view.height),
                                            expected)
                    ? GetBitmapSurface((HBITMAP)expected.GetSafeHandle())
                    : nullptr;
            nView =
                pExpected ? CountDifferences(shot.image, shot.view.GetPosition(), pExpected) : -1;
            cairo_surface_t* pRuler = DrawHorzRuler(m_pView, shot.ruler.GetSize());
            nRuler = CountDifferences(shot.image, shot.ruler.GetPosition(), pRuler);
            cairo_surface_destroy(pRuler);
        }
        EXPECT_EQ(nView, 0) << pszName << ": the screen does not show the view's drawing";
        EXPECT_EQ(nRuler, 0) << pszName << ": the screen does not show the view's ruler";
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        {
            if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
            shot.image.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
        }
        return shot;
    }
    // Once a change is shown the view stops painting: within ten seconds a
    // whole second passes without a paint of it.
    void ExpectPaintingStops(const char* pszName)
    {
        int nPaints = 0;
        auto count = [&](wxPaintEvent& event)
        {
            ++nPaints;
            event.Skip();
        };
        wxWindow* pClient = m_pView->GetViewWindow();
        pClient->Bind(wxEVT_PAINT, count);
        bool bQuiet = false;
        const wxLongLong deadline = wxGetLocalTimeMillis() + 10000;
        while (!bQuiet && wxGetLocalTimeMillis() < deadline)
        {
            nPaints = 0;
            const wxLongLong end = wxGetLocalTimeMillis() + 1000;
            while (wxGetLocalTimeMillis() < end)
            {
                wxTheApp->Yield(true);
                wxTheApp->ProcessIdle();
                wxMilliSleep(10);
            }
            bQuiet = nPaints == 0;
        }
        pClient->Unbind(wxEVT_PAINT, count);
        EXPECT_TRUE(bQuiet) << pszName << ": the view keeps painting with nothing changed";
    }
    // The zoom pane and the zoom box, once the main window's idle pass ran.
    void ExpectZoomShown(const char* pszText)
    {
        wxTheApp->ProcessIdle();
        EXPECT_EQ(m_pFrame->GetStatusBar()->GetStatusText(STATUS_PANE_ZOOM), pszText);
        EXPECT_EQ(m_pFrame->GetStdToolBar()->GetComboBox(ID_ZOOM_COMBO)->GetValue(), pszText);
    }
    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        event.SetEventObject(m_pFrame);
        m_pFrame->ProcessWindowEvent(event);
    }

    CMainFrame* m_pFrame = nullptr;
    CZarnView* m_pView = nullptr;
};

} // namespace

TEST_F(CommandLineTest, ADiagramGivenOnTheCommandLineOpensAtItsZoomZoomsInAndOutAndScrolls)
{
    ASSERT_TRUE(g_bBarsBeside);
    CTempRegistry reg;
    CSettingsGuard settings;
    {
        // Not the first start (that one opens the sample), no welcome window.
        CRegKey k;
        ASSERT_EQ(k.Create(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\System"),
                  ERROR_SUCCESS);
        ASSERT_EQ(k.SetDWORDValue("First", 0), ERROR_SUCCESS);
        CRegKey p;
        ASSERT_EQ(p.Create(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\Preferences"),
                  ERROR_SUCCESS);
        ASSERT_EQ(p.SetDWORDValue("NoSplash", 1), ERROR_SUCCESS);
    }
    CMessageShell shell;
    CZarnServices services = ZarnServices();
    services.pShell = &shell;
    // As the program does: a saved diagram keeps the view's place.
    services.pfnActiveViewPlace = GetActiveViewPlace;
    CScopedZarnServices scoped(services);
    const auto cwd = std::filesystem::current_path();

    CZarnWindowParts parts;
    CWxZarnDesktop desktop;
    CZarnApp app(parts, desktop);
    const char* pszPath = PrivateCopy("poster_at_150.zrd");
    ASSERT_TRUE(app.InitInstance(pszPath));
    std::filesystem::current_path(cwd);
    m_pFrame = parts.GetMainFrame();
    ASSERT_NE(m_pFrame, nullptr);
    wxTheApp->ProcessIdle();
    m_pView = m_pFrame->GetActiveView();
    ASSERT_NE(m_pView, nullptr);
    EXPECT_TRUE(shell.m_texts.empty());
    EXPECT_EQ(m_pView->GetDocument()->GetPosterCols(), 2);
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), 150.0f);
    ExpectZoomShown(" 150%");
    const CShot opened = Shot("command_line_open");
    ExpectPaintingStops("opened");
    const double dInch150 = m_pView->GetHorzRuler().GetScale();

    // Zoom In from the View menu: the figures and the ruler's inches grow.
    Command(ID_ZOOM_IN);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 225.0f, 0.1f);
    ExpectZoomShown(" 225%");
    const CShot zoomedIn = Shot("command_line_zoomed_in");
    EXPECT_NEAR(m_pView->GetHorzRuler().GetScale() / dInch150, 1.5, 0.01);
    for (const wxRect& rc : {opened.view, opened.ruler, opened.zoomBox})
        EXPECT_TRUE(Differs(opened, zoomedIn, rc));
    ExpectPaintingStops("zoomed in");

    // Zoom Out from the menu, then the tool bar's Zoom Out button.
    Command(ID_ZOOM_OUT);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 150.0f, 0.1f);
    CZarnToolBar* pBar = m_pFrame->GetStdToolBar();
    wxCommandEvent press(wxEVT_TOOL, WxIdOfCommand(ID_ZOOM_OUT_BUTTON));
    press.SetEventObject(pBar);
    pBar->HandleWindowEvent(press);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 100.0f, 0.1f);
    ExpectZoomShown(" 100%");
    const CShot zoomedOut = Shot("command_line_zoomed_out");
    EXPECT_NEAR(m_pView->GetHorzRuler().GetScale() / dInch150, 2.0 / 3.0, 0.01);
    for (const wxRect& rc : {opened.view, opened.ruler, opened.zoomBox})
        EXPECT_TRUE(Differs(zoomedIn, zoomedOut, rc));
    ExpectPaintingStops("zoomed out");

    // A page down on each scroll bar moves the view and the ruler's zero.
    const CPoint before = m_pView->GetDeviceScrollPosition();
    const double dZero = m_pView->GetHorzRuler().GetOrigin();
    for (int orient : {wxVERTICAL, wxHORIZONTAL})
    {
        wxScrollWinEvent page(wxEVT_SCROLLWIN_PAGEDOWN, 0, orient);
        page.SetEventObject(m_pView->GetViewWindow());
        m_pView->GetViewWindow()->HandleWindowEvent(page);
    }
    const CPoint after = m_pView->GetDeviceScrollPosition();
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);
    const CShot scrolled = Shot("command_line_scrolled");
    EXPECT_NEAR(m_pView->GetHorzRuler().GetOrigin() - dZero, after.x - before.x, 1.0);
    for (const wxRect& rc : {opened.view, opened.ruler})
        EXPECT_TRUE(Differs(zoomedOut, scrolled, rc));
    ExpectPaintingStops("scrolled");

    // Zoomed in again and saved, the diagram reopens where it was left.
    Command(ID_ZOOM_IN);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 150.0f, 0.1f);
    const CPoint anchor = m_pView->GetAnchorPoint(ZANCHOR_STORED);
    EXPECT_NE(anchor, CPoint(128, 64));
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(shell.m_texts.empty());
    m_pFrame->GetDocumentManager()->CloseDocuments();
    wxTheApp->ProcessIdle();
    ASSERT_TRUE(m_pFrame->GetDocumentManager()->GetDocumentsVector().empty());
    ASSERT_TRUE(m_pFrame->OpenDiagram(pszPath));
    wxTheApp->ProcessIdle();
    m_pView = m_pFrame->GetActiveView();
    ASSERT_NE(m_pView, nullptr);
    Shot("command_line_reopened");
    EXPECT_NEAR(m_pView->GetZoomPercent(), 150.0f, 0.1f);
    EXPECT_NEAR(m_pView->GetAnchorPoint(ZANCHOR_STORED).x, anchor.x, 1);
    EXPECT_NEAR(m_pView->GetAnchorPoint(ZANCHOR_STORED).y, anchor.y, 1);
    ExpectZoomShown(" 150%");

    for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
        pDoc->Modify(false);
    m_pFrame->Close(true);
    wxTheApp->ProcessIdle();
    wxTheApp->ProcessIdle();
    SetActiveZarnView(nullptr);
    app.ExitInstance();
}

TEST_F(CommandLineTest, ADiagramStoredAtOneHundredPercentOpensZoomedToThePageWidth)
{
    CTempRegistry reg;
    CSettingsGuard settings;
    {
        CRegKey k;
        ASSERT_EQ(k.Create(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\System"),
                  ERROR_SUCCESS);
        ASSERT_EQ(k.SetDWORDValue("First", 0), ERROR_SUCCESS);
        CRegKey p;
        ASSERT_EQ(p.Create(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\Preferences"),
                  ERROR_SUCCESS);
        ASSERT_EQ(p.SetDWORDValue("NoSplash", 1), ERROR_SUCCESS);
    }
    CMessageShell shell;
    CZarnServices services = ZarnServices();
    services.pShell = &shell;
    CScopedZarnServices scoped(services);
    const auto cwd = std::filesystem::current_path();
    // The sample keeps no zoom: it asks for the page width.
    char tmpl[] = "/tmp/shell_pagewidth_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/InitialSample.zrd";
    std::filesystem::copy_file(TT_EDITOR_SAMPLE, path);

    CZarnWindowParts parts;
    CWxZarnDesktop desktop;
    CZarnApp app(parts, desktop);
    ASSERT_TRUE(app.InitInstance(path.c_str()));
    std::filesystem::current_path(cwd);
    m_pFrame = parts.GetMainFrame();
    ASSERT_NE(m_pFrame, nullptr);
    const wxLongLong deadline = wxGetLocalTimeMillis() + 20000;
    float fPageWidth = 0.0f;
    while (wxGetLocalTimeMillis() < deadline)
    {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle();
        m_pView = m_pFrame->GetActiveView();
        fPageWidth = m_pView ? m_pView->GetPageWidthPercent() : 0.0f;
        if (fPageWidth > 0.0f && m_pView->GetZoomPercent() == fPageWidth) break;
        wxMilliSleep(20);
    }
    ASSERT_NE(m_pView, nullptr);
    EXPECT_GT(m_pView->GetClientSize().cx, 0);
    EXPECT_GT(fPageWidth, 0.0f);
    EXPECT_NE(fPageWidth, 100.0f);
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), fPageWidth) << "the page fills the view's width";
    EXPECT_FALSE(PageWidthPending());
    Shot("command_line_page_width");

    for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
        pDoc->Modify(false);
    m_pFrame->Close(true);
    wxTheApp->ProcessIdle();
    wxTheApp->ProcessIdle();
    SetActiveZarnView(nullptr);
    app.ExitInstance();
    std::filesystem::remove_all(dir);
}
