/*
 * Runs the application object inside wxWidgets and answers its desktop questions from the toolkit.
 * OnInit makes the window parts, fills the shared services record, installs the dialogs and only
 * then builds and starts CZarnApp, because start-up may already call on them. While it runs,
 * FilterEvent turns presses into CAppInput for PreTranslateMessage, and ProcessIdle feeds OnIdle.
 * OnExit, or a failed start, runs ExitInstance first and then withdraws the dialogs and the shell
 * link, which point into this object.
 */
#include "editor/shell/app/zarn_wx_app.h"

#include "editor/shell/app/desktop_integration.h"

#include "editor/editing/undo_engine.h"
#include "editor/model/common/zarn_services.h"
#include "editor/render/imaging/dib_helpers.h"
#include "editor/render/pictures/hot_zone_trace.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/print/printer_device.h"
#include "editor/shell/app/splash_wnd.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/messages/child_window.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

const char kNoEditorWindowsMessage[] =
    "topolux: this build has no main window or diagram view yet, so the editor cannot start.";

// The cast keeps only the low bits, so the count can wrap; with a 32-bit DWORD that happens about
// every 49.7 days. Elapsed time should be taken by unsigned subtraction, not by comparing two
// ticks.
DWORD CWxZarnDesktop::GetTickCount()
{
    using namespace std::chrono;
    return (DWORD)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Only the three modifier keys are looked up; any other code, VK_ESCAPE included, reports false.
bool CWxZarnDesktop::IsKeyDown(int nVirtKey)
{
    switch (nVirtKey)
    {
    case VK_SHIFT:
        return wxGetKeyState(WXK_SHIFT);
    case VK_CONTROL:
        return wxGetKeyState(WXK_CONTROL);
    case VK_MENU:
        return wxGetKeyState(WXK_ALT);
    default:
        return false;
    }
}

bool CWxZarnDesktop::HasMouseCapture()
{
    return wxWindow::GetCapture() != nullptr;
}

bool CWxZarnDesktop::IsMouseOverWindow(HWND hWnd, bool& bInClient)
{
    bInClient = false;
    wxWindow* pWindow = WxWindowFromHandle(hWnd);
    if (!pWindow) return false;
    const wxPoint pos = wxGetMousePosition();
    // The toolkit finds the innermost window at the point, so a child lying under the mouse makes
    // its parent answer false.
    if (wxFindWindowAtPoint(pos) != pWindow) return false;
    bInClient = pWindow->GetClientRect().Contains(pWindow->ScreenToClient(pos));
    return true;
}

bool CWxZarnDesktop::IsFocusInWindow(HWND hWnd)
{
    wxWindow* pWindow = WxWindowFromHandle(hWnd);
    wxWindow* pFocus = wxWindow::FindFocus();
    // Only one parent level is checked; focus in a grandchild does not count.
    return pWindow && pFocus && (pFocus == pWindow || pFocus->GetParent() == pWindow);
}

void CWxZarnDesktop::Beep()
{
    wxBell();
}

std::unique_ptr<ISplashWindow> CWxZarnDesktop::CreateSplash(UINT nBitmapId)
{
    auto* pWnd = new CSplashWnd(nBitmapId);
    if (!pWnd->Create())
    {
        delete pWnd;
        std::fprintf(stderr,
                     "The welcome window (bitmap %u) could not be made; start-up goes on.\n",
                     nBitmapId);
        return nullptr;
    }
    // Update paints the window at once, since the event loop may not run again until start-up is
    // over.
    pWnd->Show();
    pWnd->Update();
    return std::make_unique<CSplashWindowHolder>(pWnd);
}

void CWxZarnDesktop::UpdateMainWindow()
{
    if (wxTheApp && wxTheApp->GetTopWindow()) wxTheApp->GetTopWindow()->Update();
}

HCURSOR CWxZarnDesktop::LoadStandardCursor(UINT nIdc)
{
    return ::LoadStandardCursor(nIdc);
}

HCURSOR CWxZarnDesktop::LoadResourceCursor(UINT nId)
{
    const BYTE* pDib = nullptr;
    size_t nBytes = 0;
    POINT hot{0, 0};
    if (!FindCursorResource(nId, &pDib, &nBytes, &hot)) return nullptr;
    // A 32-bit picture whose alpha says where the cursor is clear.
    DibParts parts;
    // CheckPackedDib fills parts, so the bit count is tested only after it succeeds.
    if (!CheckPackedDib(pDib, nBytes, parts) || parts.nBitCount != 32) return nullptr;
    const int w = parts.nWidth, h = parts.nHeight;
    // The pixels are left uncleared because the loop writes each one. SetAlpha without arguments
    // must come first, as it allocates the channel the per-pixel calls write to.
    wxImage image(w, h, false);
    image.SetAlpha();
    for (int y = 0; y < h; ++y)
    {
        // Image rows run from the top, while a bottom-up DIB stores the last row first: with h =
        // 32, y = 0 reads stored row 31. Rows of four-byte pixels need no padding, so the stride
        // is exactly w * 4.
        const BYTE* row = parts.pBits + (size_t)w * 4 * (parts.bTopDown ? y : h - 1 - y);
        for (int x = 0; x < w; ++x)
        {
            const BYTE* p = row + 4 * x;
            // The DIB stores blue, green, red, alpha; SetRGB takes red first.
            image.SetRGB(x, y, p[2], p[1], p[0]);
            image.SetAlpha(x, y, p[3]);
        }
    }
    return CursorHandleFromImage(image, hot.x, hot.y);
}

void CWxZarnDesktop::DestroyCursor(HCURSOR hCursor)
{
    ::DestroyCursor(hCursor);
}

bool AppInputFromEvent(const wxEvent& event, CAppInput& input)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_KEY_DOWN)
    {
        const auto& key = static_cast<const wxKeyEvent&>(event);
        input.kind = CAppInput::KeyDown;
        const int code = key.GetKeyCode();
        // Lower-case letters become the upper-case codes that virtual keys use, so 'a' (97) gives
        // 65. Other codes pass through as the toolkit reports them.
        input.nVirtKey = code == WXK_ESCAPE             ? VK_ESCAPE
                         : (code >= 'a' && code <= 'z') ? code - 32
                                                        : code;
        input.bCtrl = key.ControlDown();
    }
    else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
             type == wxEVT_MENU_OPEN)
    {
        // A menu opening is a press on the menu bar: the toolkit handles that
        // press itself and sends the program no mouse event for it.
        input.kind = CAppInput::ButtonDown;
        input.nVirtKey = 0;
        input.bCtrl = false;
    }
    else
        return false;
    // The cast gives null when the event's source is not a window, as can happen for a menu.
    input.hWnd = HandleFromWxWindow(wxDynamicCast(event.GetEventObject(), wxWindow));
    return true;
}

CZarnWxApp::CZarnWxApp(ZarnAppPartsFactory makeParts, CZarnDialogSeams dialogs)
    : m_makeParts(std::move(makeParts)), m_dialogs(dialogs)
{
}

// Works on a copy of the services record and installs it at the end. Removal clears an entry only
// while it still holds what this object put there, so a replacement set by someone else survives.
void CZarnWxApp::InstallDialogs(bool bInstall)
{
    CZarnServices services = ZarnServices();
    if (bInstall)
    {
        // A null seam leaves the entry already in the record alone.
        if (m_dialogs.pDialogs) services.pDialogs = m_dialogs.pDialogs;
        if (m_dialogs.pLoadWarnings) services.pLoadWarnings = m_dialogs.pLoadWarnings;
        if (m_dialogs.pStyleDialogs) SetStyleDialogs(m_dialogs.pStyleDialogs);
        SetStyleBarHooks(&m_styleBar);
        // Picture styles get hot zones that follow their pictures.
        SetPictureOutlineTracer(TraceStylePicture);
    }
    else
    {
        if (services.pDialogs == m_dialogs.pDialogs) services.pDialogs = nullptr;
        if (services.pLoadWarnings == m_dialogs.pLoadWarnings) services.pLoadWarnings = nullptr;
        if (m_dialogs.pStyleDialogs && &StyleDialogs() == m_dialogs.pStyleDialogs)
            SetStyleDialogs(nullptr);
        if (&StyleBarHooks() == &m_styleBar) SetStyleBarHooks(nullptr);
        if (GetPictureOutlineTracer() == TraceStylePicture) SetPictureOutlineTracer(nullptr);
    }
    InstallZarnServices(services);
}

CZarnWxApp::~CZarnWxApp() = default;

bool CZarnWxApp::OnInit()
{
    m_pParts = m_makeParts ? m_makeParts() : nullptr;
    if (!m_pParts)
    {
        std::fprintf(stderr, "%s\n", kNoEditorWindowsMessage);
        return false;
    }
    // The command line after the program's name, one blank between words.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i].utf8_string();
    }
    // The editing layer's undo engine records every change of a document.
    InstallStandardUndoEngine();
    // The page model asks the printers through the printing code; the
    // document reaches the shell through its link.
    CZarnServices services = ZarnServices();
    // The record was copied from the current one, so entries not set here are kept.
    services.pfnPrinterPaper = GetPrinterPaperDimensions;
    services.pfnRealizePrinter = RealizeDocPrinter;
    services.pShell = &m_shell;
    // A saved diagram keeps the place its active view shows.
    services.pfnActiveViewPlace = GetActiveViewPlace;
    // New picture figures get the outline of their picture.
    services.pfnTracePicture = TracePictureOutline;
    // The view's tools learn of Alt from the program's own key state.
    services.pfnAltKeyDown = ViewAltKeyDown;
    InstallZarnServices(services);
    // The document's questions and the reader's warnings show dialogs.
    InstallDialogs(true);
    // The application object keeps references to the parts and the desktop, so both must outlive
    // it. Being assigned before InitInstance, m_pApp already receives filtered events and idle
    // passes during start-up.
    m_pApp = std::make_unique<CZarnApp>(*m_pParts, m_desktop);
    if (!m_pApp->InitInstance(commandLine.c_str()))
    {
        // wx does not call OnExit when OnInit returns false, so the clean-up is done here.
        m_pApp->ExitInstance();
        m_pApp.reset();
        InstallDialogs(false);
        // InstallDialogs has installed changed records since the local copy was made; reusing that
        // copy would overwrite them.
        services = ZarnServices();
        services.pShell = nullptr;
        InstallZarnServices(services);
        return false;
    }
    if (m_bDesktop)
    {
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        // The types are registered with this executable's path, so registration is skipped when
        // the link cannot be read.
        if (!ec) RegisterDocumentTypes(self.string());
        // A file handed over opens in a window of its own, as File Open does.
        ListenForHandedFiles(
            [this](const std::vector<std::string>& files)
            {
                for (const std::string& f : files)
                    if (m_pParts) OpenWithFlag(*m_pParts, f.c_str());
                // Runs once after all the files, and also when the list is empty.
                if (m_pParts) m_pParts->ShowMainWindow();
            });
    }
    return true;
}

int CZarnWxApp::OnExit()
{
    // Listening ends first because the callback uses this object and its parts, which are torn
    // down below.
    StopListening();
    int code = 0;
    if (m_pApp) code = m_pApp->ExitInstance();
    // The application object goes before the parts it refers to.
    m_pApp.reset();
    m_pParts.reset();
    InstallDialogs(false);
    // The link is a member of this object, so its pointer must not stay in the record; a shell
    // installed by others is left in place.
    if (ZarnServices().pShell == &m_shell)
    {
        CZarnServices services = ZarnServices();
        services.pShell = nullptr;
        InstallZarnServices(services);
    }
    wxApp::OnExit();
    return code;
}

bool CZarnWxApp::ProcessIdle()
{
    // The toolkit's idle work comes first, and its wish for more idle time becomes the base result
    // for OnIdle.
    const bool bMore = wxApp::ProcessIdle();
    return m_pApp ? m_pApp->OnIdle(bMore) != FALSE : bMore;
}

int CZarnWxApp::FilterEvent(wxEvent& event)
{
    CAppInput input;
    // A consumed press ends here and reaches no window handler; Event_Skip lets everything else
    // take its normal course.
    if (m_pApp && AppInputFromEvent(event, input) && m_pApp->PreTranslateMessage(input))
        return Event_Processed;
    return Event_Skip;
}
