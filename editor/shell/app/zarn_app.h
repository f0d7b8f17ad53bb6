// The application object's start-up, message filter, idle work and exit:
// the profile, the settings, the Launching marker that brackets every
// start, the fill and shadow presets, the UI mode, the welcome window, the
// default font, the clipboard formats, the program bitmaps and cursors, the
// diagnostics switch, and then what the windows above install through
// IZarnAppParts (the document template, the main frame, opening a
// document, showing the main window). What it asks of the desktop (keys,
// focus, capture, the time, a beep, the welcome window) goes through
// IZarnDesktop, which the running program fills over the toolkit and tests
// fake. Exit saves the settings.
#pragma once

#include "editor/shell/common/app_profile.h"
#include "platform/base/cstring.h"
#include "platform/gdi/dc/gdi_types.h"
#include "platform/ui/resources/cursor_handle.h"
#include "platform/ui/messages/window_messages.h"

#include <memory>
#include <wx/event.h>

// What the document template and the main frame give the start-up.
class IZarnAppParts
{
public:
    virtual ~IZarnAppParts() = default;
    // The profile the settings were loaded from, given before the document
    // template is made: the windows read and store their own settings
    // (placement, toolbar layouts, toggles) through it.
    virtual void SetProfile(CAppProfile* /*pProfile*/) {}
    virtual BOOL CreateDocTemplate() = 0;
    virtual BOOL CreateMainFrame() = 0;
    // Opens a diagram file in a new window; FALSE when it failed (the
    // document code has reported why).
    virtual BOOL OpenDocumentFile(const char* pszPath) = 0;
    virtual void ShowMainWindow() = 0;
    // The first entry of the recent-file list ("" when empty).
    virtual CString GetMostRecentFile() { return CString(); }
    // Runs the About dialog modally; FALSE when there is none to run.
    virtual BOOL RunAboutDialog() { return FALSE; }
};

// Opens a file as a start or a hand-over from a later start does: the
// program-wide opening flag is set around it.
BOOL OpenWithFlag(IZarnAppParts& parts, const char* pszPath);

// The welcome window while it is shown.
class ISplashWindow
{
public:
    virtual ~ISplashWindow() = default;
    virtual HWND GetHandle() const = 0;
    // Keeps it above every other window until it goes.
    virtual void MakeTopmost() = 0;
};

// Virtual-key codes the application object asks about.
constexpr int VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B;

class IZarnDesktop
{
public:
    virtual ~IZarnDesktop() = default;
    // Milliseconds on a clock that only goes forward.
    virtual DWORD GetTickCount() = 0;
    virtual bool IsKeyDown(int nVirtKey) = 0;
    // Some window has the mouse capture.
    virtual bool HasMouseCapture() = 0;
    // The window is the one under the mouse (false also when the position is
    // not known); bInClient tells whether the mouse lies in its client area.
    virtual bool IsMouseOverWindow(HWND hWnd, bool& bInClient) = 0;
    // The keyboard focus is the window or a direct child of it.
    virtual bool IsFocusInWindow(HWND hWnd) = 0;
    virtual void Beep() = 0;
    // Creates and shows the welcome window with the bitmap resource; NULL
    // when it cannot be shown.
    virtual std::unique_ptr<ISplashWindow> CreateSplash(UINT nBitmapId) = 0;
    // Repaints the main window at once (after the welcome window went).
    virtual void UpdateMainWindow() {}
    // The shared standard cursor (IDC_ARROW, ...) and a program cursor
    // resource (owned by the caller); NULL when there is none.
    virtual HCURSOR LoadStandardCursor(UINT nIdc) = 0;
    virtual HCURSOR LoadResourceCursor(UINT nId) = 0;
    virtual void DestroyCursor(HCURSOR hCursor) = 0;
};

// One key or mouse-button press as the message filter sees it.
struct CAppInput
{
    enum Kind
    {
        KeyDown,
        ButtonDown,
    } kind = KeyDown;
    int nVirtKey = 0;
    bool bCtrl = false;
    HWND hWnd = nullptr; // the window it is addressed to
};

// Hover messages: the mouse entered or left a hover-aware window.
constexpr UINT WM_HOVER_ENTER = WM_USER + 200;
constexpr UINT WM_HOVER_LEAVE = WM_USER + 201;
// How a hover message reaches a plain wx window (a handle of
// HandleFromWxWindow): an event of this type processed by the window alone,
// its int the message.
wxDECLARE_EVENT(EVT_HOVER_MESSAGE, wxCommandEvent);
constexpr UINT IDD_ABOUTBOX = 209;

// String ids of start-up.
constexpr UINT IDS_APP_TITLE = 0xE000;
constexpr UINT IDS_LAST_START_INCOMPLETE = 827;

// Nonzero while a document opens through one of the program's open paths.
extern int g_bOpening;
// The program-wide default font record.
LOGFONT& ZarnDefaultLogFont();
// The clipboard formats: "Topolux Diagram", "ZARN ZRTF", "Rich Text Format",
// "Rich Text Format Without Objects".
extern UINT g_cfZarnDiagram, g_cfZarnRtf, g_cfRtf, g_cfRtfNoObjs;

// "Topolux", with " DIAGNOSTIC" appended when diagnostics are on.
void GetAppTitle(CString& strTitle);
// Takes the diagnostics switch out of the command line and sets the
// diagnostics flag by it.
void ParseDiagnosticsSwitch(CString& strCommandLine);

// Makes hWnd the hover window (NULL ends hovering): the previous one gets
// WM_HOVER_LEAVE, the new one WM_HOVER_ENTER (a wx window's handle gets
// them as EVT_HOVER_MESSAGE). FALSE when it already is.
BOOL SetHoverWindow(HWND hWnd, BOOL bClientOnly);
HWND GetHoverWindow();

class CZarnApp
{
public:
    CZarnApp(IZarnAppParts& parts, IZarnDesktop& desktop);
    ~CZarnApp();

    // The start-up; FALSE when the program is to stop at once.
    BOOL InitInstance(const char* pszCommandLine);
    // Saves the settings when they were loaded and ends the image library.
    int ExitInstance();
    // TRUE when the press is consumed.
    BOOL PreTranslateMessage(const CAppInput& input);
    // bBaseResult: what the toolkit's own idle work asked for. TRUE for more
    // idle time.
    BOOL OnIdle(BOOL bBaseResult);
    // Command 57664 "&About...".
    void OnAppAbout();

    // The "Launching" marker of section "System".
    int SetLaunchingMarker();
    BOOL ClearLaunchingMarker();

    // The welcome window: shown on the first run only, until a key or mouse
    // press more than a second after it appeared.
    void ShowSplash();
    void HideSplash();
    bool IsSplashShown() const { return m_pSplash != nullptr; }
    // When the welcome window appeared (GetTickCount).
    DWORD m_dwSplashTick = 0;

    CAppProfile m_profile;
    // The previous start did not complete.
    BOOL m_bLastStartIncomplete = FALSE;
    // The command line after the diagnostics switch was taken out.
    CString m_strCommandLine;
    // The program bitmaps that could not be found.
    CString m_strMissingBitmaps;

    // The program cursors that could not be found.
    CString m_strMissingCursors;

private:
    void OpenStartDocument(BOOL bFirstRun);

    IZarnAppParts& m_parts;
    IZarnDesktop& m_desktop;
    std::unique_ptr<ISplashWindow> m_pSplash;
    bool m_bImageLibraryStarted = false;
    ULONG_PTR m_gdiplusToken = 0;
    BOOL m_bFirstRun = FALSE;
    bool m_bCtrlSeen = false, m_bAltSeen = false;
};

// The application object of the running program (NULL when none).
CZarnApp* ZarnApp();

// The program's cursors by resource id, or by IDC_ARROW and the four sizing
// ids for the standard ones; NULL before start-up or when the cursor could
// not be loaded.
HCURSOR GetZarnCursor(UINT nId);

// Draws the pictures the start looks up (the cursors, the menus' pictures,
// the toolbars' strip and faces), each of which is otherwise drawn at its
// first look-up on the way to the first window. Safe on any thread: the
// program runs it on a thread beside its start, and a look-up that comes
// first waits for the picture being drawn.
void DrawStartPictures();
