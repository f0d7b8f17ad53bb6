// The application object's start-up and exit: the profile, the settings,
// the Launching marker that brackets every start, the fill and shadow
// presets, the UI mode, the default font, the clipboard formats, the
// program bitmaps, the diagnostics switch, and then what the windows above
// install through IZarnAppParts (the document template, the main frame, the
// splash window, opening a document, showing the main window). Exit saves
// the settings.
#pragma once

#include "editor/shell/app_profile.h"
#include "platform/base/cstring.h"
#include "platform/gdi/gdi_types.h"

// What the document template, the main frame and the splash window give the
// start-up; each FALSE or nothing until installed.
class IZarnAppParts
{
public:
    virtual ~IZarnAppParts() = default;
    virtual BOOL CreateDocTemplate() = 0;
    virtual BOOL CreateMainFrame() = 0;
    // Opens a diagram file in a new window; FALSE when it failed (the
    // document code has reported why).
    virtual BOOL OpenDocumentFile(const char* pszPath) = 0;
    virtual void ShowMainWindow() = 0;
    // The first entry of the recent-file list ("" when empty).
    virtual CString GetMostRecentFile() { return CString(); }
    virtual bool IsShiftDown() { return false; }
    virtual void ShowSplash() {}
    virtual void HideSplash() {}
};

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

class CZarnApp
{
public:
    explicit CZarnApp(IZarnAppParts& parts) : m_parts(parts) {}

    // The start-up; FALSE when the program is to stop at once.
    BOOL InitInstance(const char* pszCommandLine);
    // Saves the settings when they were loaded and ends the image library.
    int ExitInstance();

    // The "Launching" marker of section "System".
    int SetLaunchingMarker();
    BOOL ClearLaunchingMarker();

    CAppProfile m_profile;
    // The previous start did not complete.
    BOOL m_bLastStartIncomplete = FALSE;
    // The command line after the diagnostics switch was taken out.
    CString m_strCommandLine;
    // The program bitmaps that could not be found.
    CString m_strMissingBitmaps;

private:
    void OpenStartDocument(BOOL bFirstRun);

    IZarnAppParts& m_parts;
    bool m_bImageLibraryStarted = false;
};
