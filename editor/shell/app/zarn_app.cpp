/*
 * Carries the program from start to exit, reaching windows and desktop through two interfaces.
 * InitInstance loads the settings, sets the Launching marker, shows the welcome window, loads the
 * cursors, makes the main frame, opens a first document and clears the marker; one still set at
 * the next start means the last broke off. While the program runs, PreTranslateMessage sees key
 * and button presses and OnIdle refreshes the cursor and ends hovering. ExitInstance saves the
 * settings and releases what the start took. Cursors and hover state are globals, so the free
 * functions work without the application object.
 */
#include "editor/shell/app/zarn_app.h"

#include "editor/shell/common/help_book.h"
#include "editor/shell/view/zarn_view.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/attributes/fill_effect.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/attributes/shadow_effect.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/render/imaging/image_effects.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/common/program_folders.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/text/font_entry.h"
#include "editor/text/text_layout.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/gdi/gdiplus/gdiplus_graphics.h"
#include "platform/gdi/image/image_file.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages/child_window.h"
#include "platform/ui/desktop/clipboard.h"
#include "platform/ui/messages/msgbox_types.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <unistd.h>
#include <wx/window.h>

int g_bOpening = 0;
// Zero until InitInstance registers the formats, so they must not be used before that.
UINT g_cfZarnDiagram = 0, g_cfZarnRtf = 0, g_cfRtf = 0, g_cfRtfNoObjs = 0;

namespace
{
// Part of the registry path of the settings: with another text here the program would not find
// those already stored and would start as if for the first time.
const char kCompany[] = "Morvanta Software";
CZarnApp* g_pApp = nullptr;

// The cursors in the order start-up loads them: resource 2120, the five
// standard ones, then the other 24 resources.
constexpr std::array<UINT, 30> kCursorIds = {
    2120, IDC_ARROW, IDC_SIZENS, IDC_SIZEWE, IDC_SIZENESW, IDC_SIZENWSE, 121,  102,  107,  106,
    108,  122,       2127,       2118,       2115,         104,          111,  103,  109,  105,
    2126, 110,       130,        2117,       2119,         2121,         2122, 2123, 2125, 2124};
// Runs parallel to kCursorIds: slot i holds the cursor of id i, or null when it is not loaded.
std::array<HCURSOR, kCursorIds.size()> g_cursors{};

// Decides both how a cursor is loaded and whether it may be destroyed, so loading and release must
// go by this same test.
bool IsStandardCursorId(UINT id)
{
    return id == IDC_ARROW || id == IDC_SIZENS || id == IDC_SIZEWE || id == IDC_SIZENESW ||
           id == IDC_SIZENWSE;
}

// The pictures of the Align and Center on Page menu items.
constexpr std::array<UINT, 9> kMenuPictureIds = {300, 301, 302, 303, 304, 305, 316, 317, 318};

// The hover window and whether it hovers only over its client area.
HWND g_hHoverWnd = nullptr;
BOOL g_bHoverClientOnly = FALSE;

// Guarded to run once, because GetAppTitle may need the strings before InitInstance has registered
// them.
void RegisterAppStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings(
                           {{IDS_APP_TITLE, "Topolux"},
                            {IDS_LAST_START_INCOMPLETE,
                             "The program did not complete its last attempt to start.\nIf the "
                             "problem persists, or if a certain diagram cannot be loaded and "
                             "displayed,\nplease report the problem."}});
                   });
}

} // namespace

// The result is held back in a variable so that the flag is down again before the caller goes on.
BOOL OpenWithFlag(IZarnAppParts& parts, const char* pszPath)
{
    g_bOpening = 1;
    BOOL ok = parts.OpenDocumentFile(pszPath);
    g_bOpening = 0;
    return ok;
}

// All zero until InitInstance fills it in. The reference is to the one shared copy, so a change
// through it reaches all its users.
LOGFONT& ZarnDefaultLogFont()
{
    static LOGFONT lf{};
    return lf;
}

// Looks at the diagnostics flag on each call, so a title asked for before the command line is
// parsed lacks the suffix.
void GetAppTitle(CString& strTitle)
{
    RegisterAppStrings();
    strTitle = LoadStringText(IDS_APP_TITLE);
    if (g_bDiagnostics) strTitle += " DIAGNOSTIC";
}

// Takes the switch out of the string, which leaves the path for OpenStartDocument. The flag is
// assigned either way, so no switch means off, even if it was on.
void ParseDiagnosticsSwitch(CString& strCommandLine)
{
    g_bDiagnostics = TakeDiagnosticsSwitch(strCommandLine) ? 1 : 0;
}

// Null stands both for an id that is not in the table and for a cursor that did not load;
// m_strMissingCursors names the latter.
HCURSOR GetZarnCursor(UINT nId)
{
    for (size_t i = 0; i < kCursorIds.size(); ++i)
        if (kCursorIds[i] == nId) return g_cursors[i];
    return nullptr;
}

// Looks the pictures up only for the effect: the first look-up draws a picture and later ones find
// it ready. It can run on a second thread beside InitInstance, whose own look-ups then get the
// same pictures.
void DrawStartPictures()
{
    // The cursors are drawn together at the first look-up of one.
    FindCursorResource(kCursorIds[0], nullptr, nullptr, nullptr);
    for (UINT id : kMenuPictureIds)
        FindBitmapResource(id, nullptr, nullptr);
    FindBitmapResource(IDB_TOOLBAR, nullptr, nullptr);
    FindBitmapResource(IDB_BUTTON_PATTERN, nullptr, nullptr);
    // This loop and the next include both ends and count on the ids between them being
    // consecutive.
    for (UINT id = IDB_FACE_FILL; id <= IDB_FACE_TEXT_DISABLED; ++id)
        FindBitmapResource(id, nullptr, nullptr);
    for (UINT id = IDB_FACE_PATTERN; id <= IDB_FACE_WIDTH_DISABLED; ++id)
        FindBitmapResource(id, nullptr, nullptr);
}

wxDEFINE_EVENT(EVT_HOVER_MESSAGE, wxCommandEvent);

namespace
{
// A message window gets the message; a wx window the event, which does not
// go on to its parents.
void SendHoverMessage(HWND hWnd, UINT uMsg)
{
    // Message windows are tried first. A handle that belongs to neither kind, such as that of a
    // window already gone, is passed over without a word.
    if (IsWindow(hWnd))
        SendMessage(hWnd, uMsg, 0, 0);
    else if (wxWindow* pWindow = WxWindowFromHandle(hWnd))
    {
        wxCommandEvent event(EVT_HOVER_MESSAGE, pWindow->GetId());
        event.SetInt((int)uMsg);
        event.SetEventObject(pWindow);
        event.StopPropagation();
        pWindow->GetEventHandler()->ProcessEvent(event);
    }
}
} // namespace

BOOL SetHoverWindow(HWND hWnd, BOOL bClientOnly)
{
    // The same window again is no change: no messages are sent, and the client-only flag keeps the
    // value of the first call.
    if (hWnd == g_hHoverWnd) return FALSE;
    const HWND hOld = g_hHoverWnd;
    // Both globals are updated before any message goes out, so a handler that asks for the hover
    // window already sees the new one. A null handle just ends the hover.
    g_hHoverWnd = hWnd;
    g_bHoverClientOnly = bClientOnly;
    if (hOld) SendHoverMessage(hOld, WM_HOVER_LEAVE);
    if (hWnd) SendHoverMessage(hWnd, WM_HOVER_ENTER);
    return TRUE;
}

HWND GetHoverWindow()
{
    return g_hHoverWnd;
}

CZarnApp* ZarnApp()
{
    return g_pApp;
}

CZarnApp::CZarnApp(IZarnAppParts& parts, IZarnDesktop& desktop) : m_parts(parts), m_desktop(desktop)
{
    // The first object alive becomes the one ZarnApp() returns; another built beside it does not
    // take its place.
    if (!g_pApp) g_pApp = this;
}

CZarnApp::~CZarnApp()
{
    // Only the registered object clears the pointer, so the end of a second one leaves the first
    // reachable.
    if (g_pApp == this) g_pApp = nullptr;
}

// Sets the marker to 1 and returns what it was before: 0 after a completed start, 1 after one that
// broke off. Without the registry key, or when the write fails, it returns 0, so neither is
// reported as an incomplete start.
int CZarnApp::SetLaunchingMarker()
{
    if (!m_profile.HasRegistryKey()) return 0;
    int previous = (int)m_profile.GetProfileInt("System", "Launching", 0);
    return m_profile.WriteProfileInt("System", "Launching", 1) ? previous : 0;
}

BOOL CZarnApp::ClearLaunchingMarker()
{
    return m_profile.WriteProfileInt("System", "Launching", 0);
}

// Fails only when the text buffer, the document template or the main frame cannot be made; missing
// pictures and cursors are merely listed. The order of the steps matters, as noted at each.
BOOL CZarnApp::InitInstance(const char* pszCommandLine)
{
    RegisterAppStrings();
    m_bImageLibraryStarted = ImageLibraryStartup() != FALSE;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    if (Gdiplus::GdiplusStartup(&m_gdiplusToken, &gdiplusInput, nullptr) != Gdiplus::Ok)
        m_gdiplusToken = 0;
    BuildShadowAlphaTable();

    // The rich-text engine's shared buffers: the width table is fixed, the
    // position buffer is made with its first 256 entries now.
    if (GetSharedPositionCapacity() < 256)
    {
        DiagLog("Couldn't alloc common buffer\n");
        // This return comes before the marker is set, so the next start does not count it as an
        // incomplete one.
        return FALSE;
    }

    // The profile is the registry once the program's key exists; the very
    // first start reads the defaults and then writes them all.
    const CString appKey = CAppProfile::AppKeyPath(kCompany, m_profile.GetAppName());
    // Opened only to learn whether the key exists, and closed again at once. The answer has to be
    // known before the settings are saved, since saving creates the key.
    HKEY hKey = nullptr;
    const bool bKeyExists =
        RegOpenKeyEx(HKEY_CURRENT_USER, appKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS;
    if (bKeyExists)
    {
        RegCloseKey(hKey);
        m_profile.SetRegistryKey(kCompany);
    }
    CfgLoadAll(m_profile);
    CZarnSettings& cfg = ZarnSettings();
    // Read right after the load and kept: ShowSplash and OpenStartDocument both go by this value.
    const BOOL bFirstRun = cfg.First != 0;
    m_bFirstRun = bFirstRun;
    if (!bKeyExists)
    {
        // Only now, after the load, is the profile turned to the registry, so the load above saw
        // the defaults and the save below writes them there.
        m_profile.SetRegistryKey(kCompany);
        CfgSaveAll(m_profile);
    }

    // Has to follow SetRegistryKey, without which no marker is read or written. After an
    // incomplete start the recent file is not reopened, as it may be what stopped the last one.
    m_bLastStartIncomplete = SetLaunchingMarker() ? TRUE : FALSE;
    if (m_bLastStartIncomplete) cfg.AutoOpen = 0;

    g_fillPresets.BuildDefaults();
    g_shadowPresets.BuildDefaults();
    SetUIModeDirect(cfg.SelectMode);
    if (!cfg.NoSplash) ShowSplash();
    InitDefaultLogFont(&ZarnDefaultLogFont());

    g_cfZarnDiagram = RegisterClipboardFormat("Topolux Diagram");
    g_cfZarnRtf = RegisterClipboardFormat("ZARN ZRTF");
    g_cfRtf = RegisterClipboardFormat("Rich Text Format");
    g_cfRtfNoObjs = RegisterClipboardFormat("Rich Text Format Without Objects");

    // The pictures of the Align and Center on Page menu items; the program
    // runs without them when they are missing.
    m_strMissingBitmaps.Empty();
    for (UINT id : kMenuPictureIds)
    {
        const BYTE* pDib = nullptr;
        size_t nBytes = 0;
        if (!FindBitmapResource(id, &pDib, &nBytes))
        {
            char num[16];
            // The blank goes before each id but the first, giving "300 301". A blank, ten digits
            // and the closing zero are 12 characters, so 16 are enough.
            std::snprintf(num, sizeof num, "%s%u", m_strMissingBitmaps.IsEmpty() ? "" : " ", id);
            m_strMissingBitmaps += num;
        }
    }
    if (!m_strMissingBitmaps.IsEmpty())
        std::fprintf(stderr, "Program bitmaps missing: %s\n", (const char*)m_strMissingBitmaps);

    m_strCommandLine = pszCommandLine ? pszCommandLine : "";
    ParseDiagnosticsSwitch(m_strCommandLine);
    // Must come after the parse, which would set the flag back to 0. With it the flag is settled
    // before InitDiagnostics runs.
    if (m_desktop.IsKeyDown(VK_SHIFT)) g_bDiagnostics = 1;
    InitDiagnostics();
    DiagLog("INIT  Step 1: InitDiagnostics()\n");

    // The symbol galleries read their libraries from the program's Symbols
    // folder.
    CZarnServices services = ZarnServices();
    // Changes one field of a copy of the installed services, so the others, such as the shell,
    // stay as they are.
    services.pfnSymbolsFolder = GetSymbolsFolder;
    InstallZarnServices(services);

    // F1, the dialogs' help buttons and the Help menu open the program's
    // help book.
    InstallProgramHelp();

    m_parts.SetProfile(&m_profile);
    if (!m_parts.CreateDocTemplate()) return FALSE;

    // The cursors of the mouse tools; the program runs with the arrow in
    // place of one that cannot be loaded.
    m_strMissingCursors.Empty();
    for (size_t i = 0; i < kCursorIds.size(); ++i)
    {
        const UINT id = kCursorIds[i];
        // A slot may still be filled when an earlier start in this process ended without
        // ExitInstance; its cursor is released before the slot is overwritten.
        if (g_cursors[i] && !IsStandardCursorId(id)) m_desktop.DestroyCursor(g_cursors[i]);
        g_cursors[i] = IsStandardCursorId(id) ? m_desktop.LoadStandardCursor(id)
                                              : m_desktop.LoadResourceCursor(id);
        if (!g_cursors[i])
        {
            char num[16];
            std::snprintf(num, sizeof num, "%s%u", m_strMissingCursors.IsEmpty() ? "" : " ", id);
            m_strMissingCursors += num;
        }
    }
    if (!m_strMissingCursors.IsEmpty())
        std::fprintf(stderr, "Program cursors missing: %s\n", (const char*)m_strMissingCursors);

    GetBuiltInOutlineTable();
    DiagLog("INIT  Step 3: Alloc CMainFrame and load frame\n");
    // The marker is still 1 on this way out, which is what the next start reports.
    if (!m_parts.CreateMainFrame()) return FALSE;

    OpenStartDocument(bFirstRun);
    if (m_bLastStartIncomplete)
    {
        HideSplash();
        FormatMessageBoxId(MB_ICONINFORMATION, IDS_LAST_START_INCOMPLETE);
    }
    // The welcome window may be gone by now, hidden before the message above.
    if (m_pSplash) m_pSplash->MakeTopmost();
    m_parts.ShowMainWindow();
    // Cleared as the last step, so a start that breaks off while opening a document or showing the
    // window still counts as incomplete.
    ClearLaunchingMarker();
    return TRUE;
}

// Opens at most one document, by rank: the sample on a first run, then the command line, then the
// most recent file. A first run ends with the sample even when a path was given.
void CZarnApp::OpenStartDocument(BOOL bFirstRun)
{
    if (bFirstRun)
    {
        const CString samples = GetSamplesFolder();
        // The samples folder becomes the working directory; if that fails, nothing is opened. The
        // file name is appended as is, so the folder's name has to end with a separator.
        if (chdir(samples) != 0) return;
        const CString sample = samples + "InitialSample.zrd";
        if (FileExists(sample)) OpenWithFlag(m_parts, sample);
        return;
    }
    if (!m_strCommandLine.IsEmpty())
    {
        HideSplash();
        // Not checked for existence, unlike the sample and the recent file: a wrong path is left
        // to OpenDocumentFile.
        OpenWithFlag(m_parts, m_strCommandLine);
        return;
    }
    if (ZarnSettings().AutoOpen)
    {
        const CString recent = m_parts.GetMostRecentFile();
        if (!recent.IsEmpty() && FileExists(recent)) OpenWithFlag(m_parts, recent);
    }
}

// Each release also resets its flag, token or slot, so a second call does not release anything
// twice.
int CZarnApp::ExitInstance()
{
    HideSplash();
    CloseProgramHelp();
    if (m_bImageLibraryStarted)
    {
        ImageLibraryShutdown();
        m_bImageLibraryStarted = false;
    }
    if (m_gdiplusToken)
    {
        Gdiplus::GdiplusShutdown(m_gdiplusToken);
        m_gdiplusToken = 0;
    }
    // Nothing is written while ScreenHeight is zero or the profile is not in the registry.
    if (ZarnSettings().ScreenHeight != 0.0f && m_profile.HasRegistryKey()) CfgSaveAll(m_profile);
    FreeConnectorSampleCache();
    // The resource cursors go; the standard ones are the toolkit's.
    for (size_t i = 0; i < kCursorIds.size(); ++i)
    {
        if (g_cursors[i] && !IsStandardCursorId(kCursorIds[i]))
            m_desktop.DestroyCursor(g_cursors[i]);
        // Emptied so that GetZarnCursor returns null after the exit and a later start does not
        // destroy the same handle again.
        g_cursors[i] = nullptr;
    }
    // Withdrawn only if it is still the function installed at the start; one set by someone else
    // since then stays.
    if (ZarnServices().pfnSymbolsFolder == GetSymbolsFolder)
    {
        CZarnServices services = ZarnServices();
        services.pfnSymbolsFolder = nullptr;
        InstallZarnServices(services);
    }
    DiagLog("STAT  ExitInstance()\n");
    return 0;
}

void CZarnApp::ShowSplash()
{
    if (!m_bFirstRun || m_pSplash) return;
    // Taken before the window is made, so the time it takes to come up counts towards the second
    // in which presses only beep.
    m_dwSplashTick = m_desktop.GetTickCount();
    m_pSplash = m_desktop.CreateSplash(IDB_SPLASH);
}

void CZarnApp::HideSplash()
{
    // Callers need not check whether a welcome window is up; a second call does nothing.
    if (!m_pSplash) return;
    m_pSplash.reset();
    m_desktop.UpdateMainWindow();
}

// TRUE means the press is used up, which happens only to one aimed at the welcome window as it
// closes. Esc and Ctrl+Z are acted on here and still go on to their window.
BOOL CZarnApp::PreTranslateMessage(const CAppInput& input)
{
    if (m_pSplash)
    {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFF00 to
        // 0x00000300 it is 0x400, or 1024, and the window goes. At exactly 1000 a press still
        // beeps.
        if (m_desktop.GetTickCount() - m_dwSplashTick > 1000)
        {
            // Compared before HideSplash, which destroys the window whose handle is needed here.
            const bool bToSplash = input.hWnd && input.hWnd == m_pSplash->GetHandle();
            HideSplash();
            if (bToSplash) return TRUE;
        }
        else
            m_desktop.Beep();
    }
    // Button presses matter only to the welcome window; the rest is about keys.
    if (input.kind != CAppInput::KeyDown) return FALSE;
    IShellWindows& windows = ShellWindows();
    RECT rcMain;
    const bool bMainWindow = windows.GetMainWindowRect(rcMain);
    if (input.nVirtKey == VK_ESCAPE && bMainWindow)
    {
        const HWND hView = windows.GetActiveViewWindow();
        // With the focus inside the view, Esc is left to the view itself. Focus elsewhere, or
        // nowhere, ends the mode from here.
        if (hView && !m_desktop.IsFocusInWindow(hView)) CancelModeOrSelection();
    }
    if (input.nVirtKey == 'Z' && input.bCtrl && bMainWindow)
    {
        CZarnDoc* pDoc = windows.GetActiveDocument();
        // Only the beep for an empty undo list; the undo itself is not done here.
        if (pDoc && !pDoc->CanUndo()) m_desktop.Beep();
    }
    return FALSE;
}

BOOL CZarnApp::OnIdle(BOOL bBaseResult)
{
    // Returns before the key states are noted, so a change of Ctrl or Alt during a capture is
    // picked up by the first idle pass after it.
    if (m_desktop.HasMouseCapture()) return FALSE;
    if (m_pSplash) return bBaseResult;
    const bool bCtrl = m_desktop.IsKeyDown(VK_CONTROL), bAlt = m_desktop.IsKeyDown(VK_MENU);
    // Compared with the state of the last pass, so holding a key down refreshes the cursor once
    // and not on each pass.
    if (bCtrl != m_bCtrlSeen || bAlt != m_bAltSeen)
    {
        m_bCtrlSeen = bCtrl;
        m_bAltSeen = bAlt;
        ShellWindows().RefreshViewCursor();
    }
    if (g_hHoverWnd)
    {
        bool bInClient = false;
        // While the mouse stays over the window the hover goes on and the result is FALSE,
        // whatever the base class said. A client-only hover also needs the mouse inside the client
        // area.
        if (m_desktop.IsMouseOverWindow(g_hHoverWnd, bInClient) &&
            (!g_bHoverClientOnly || bInClient))
            return FALSE;
        // Also sends the window its leave message.
        SetHoverWindow(nullptr, FALSE);
    }
    return bBaseResult;
}

void CZarnApp::OnAppAbout()
{
    // With diagnostics on, the About command first dumps the objects of the active document, if
    // there is one.
    if (g_bDiagnostics)
        if (CZarnDoc* pDoc = ShellWindows().GetActiveDocument()) pDoc->DumpObjects();
    if (!m_parts.RunAboutDialog())
        std::fprintf(stderr, "The About dialog (%u) is not part of the program yet.\n",
                     IDD_ABOUTBOX);
}
