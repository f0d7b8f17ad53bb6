/*
 * Starts and ends the program: InitInstance loads the settings, prepares presets, clipboard
 * formats and diagnostics, creates the template and main frame through m_parts, and opens a first
 * document. A Launching value in the profile is 1 for the length of the start, so the next start
 * can tell that this one did not finish. The order matters, as the settings decide the splash and
 * the document, and the command line must lose its diagnostics switch before it serves as a path.
 */
#include "editor/shell/zarn_app.h"

#include "editor/model/diag_log.h"
#include "editor/model/fill_effect.h"
#include "editor/model/general_utils.h"
#include "editor/model/shadow_effect.h"
#include "editor/model/zarn_services.h"
#include "editor/model/zarn_settings.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/program_folders.h"
#include "editor/shell/settings_store.h"
#include "editor/shell/ui_mode.h"
#include "editor/text/font_entry.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/gdi/image_file.h"
#include "platform/registry/registry.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/msgbox_types.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

// 1 while OpenWithFlag is inside OpenDocumentFile, else 0.
int g_bOpening = 0;
UINT g_cfZarnDiagram = 0, g_cfZarnRtf = 0, g_cfRtf = 0, g_cfRtfNoObjs = 0;

namespace
{
const char kCompany[] = "Morvanta Software";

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

// Sets the opening flag around one open.
BOOL OpenWithFlag(IZarnAppParts& parts, const char* pszPath)
{
    g_bOpening = 1;
    BOOL ok = parts.OpenDocumentFile(pszPath);
    g_bOpening = 0;
    return ok;
}
} // namespace

// One shared instance, all zero until InitInstance fills it through InitDefaultLogFont.
LOGFONT& ZarnDefaultLogFont()
{
    static LOGFONT lf{};
    return lf;
}

void GetAppTitle(CString& strTitle)
{
    // Registers the strings itself, so the title can be asked for before InitInstance; call_once
    // makes repeated calls harmless.
    RegisterAppStrings();
    strTitle = LoadStringText(IDS_APP_TITLE);
    if (g_bDiagnostics) strTitle += " DIAGNOSTIC";
}

void ParseDiagnosticsSwitch(CString& strCommandLine)
{
    g_bDiagnostics = TakeDiagnosticsSwitch(strCommandLine) ? 1 : 0;
}

// Returns the marker's previous value, nonzero when the last start never reached
// ClearLaunchingMarker. Without a registry key, or when the write fails, it returns 0 and no
// incomplete start is reported.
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

BOOL CZarnApp::InitInstance(const char* pszCommandLine)
{
    RegisterAppStrings();
    m_bImageLibraryStarted = ImageLibraryStartup() != FALSE;

    // The profile is the registry once the program's key exists; the very
    // first start reads the defaults and then writes them all.
    const CString appKey = CAppProfile::AppKeyPath(kCompany, m_profile.GetAppName());
    HKEY hKey = nullptr;
    // The key is opened just to learn whether it exists, and closed again at once.
    const bool bKeyExists =
        RegOpenKeyEx(HKEY_CURRENT_USER, appKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS;
    if (bKeyExists)
    {
        RegCloseKey(hKey);
        m_profile.SetRegistryKey(kCompany);
    }
    CfgLoadAll(m_profile);
    CZarnSettings& cfg = ZarnSettings();
    const BOOL bFirstRun = cfg.First != 0;
    if (!bKeyExists)
    {
        m_profile.SetRegistryKey(kCompany);
        CfgSaveAll(m_profile);
    }

    m_bLastStartIncomplete = SetLaunchingMarker() ? TRUE : FALSE;
    // Keeps OpenStartDocument from reopening the most recent file, which may be what stopped the
    // last start. A path on the command line is still opened.
    if (m_bLastStartIncomplete) cfg.AutoOpen = 0;

    g_fillPresets.BuildDefaults();
    g_shadowPresets.BuildDefaults();
    SetUIModeDirect(cfg.SelectMode);
    if (!cfg.NoSplash && bFirstRun) m_parts.ShowSplash();
    InitDefaultLogFont(&ZarnDefaultLogFont());

    g_cfZarnDiagram = RegisterClipboardFormat("Topolux Diagram");
    g_cfZarnRtf = RegisterClipboardFormat("ZARN ZRTF");
    g_cfRtf = RegisterClipboardFormat("Rich Text Format");
    g_cfRtfNoObjs = RegisterClipboardFormat("Rich Text Format Without Objects");

    // The pictures of the Align and Center on Page menu items; the program
    // runs without them when they are missing.
    m_strMissingBitmaps.Empty();
    for (UINT id : {300u, 301u, 302u, 303u, 304u, 305u, 316u, 317u, 318u})
    {
        const BYTE* pDib = nullptr;
        size_t nBytes = 0;
        if (!FindBitmapResource(id, &pDib, &nBytes))
        {
            char num[16];
            std::snprintf(num, sizeof num, "%s%u", m_strMissingBitmaps.IsEmpty() ? "" : " ", id);
            m_strMissingBitmaps += num;
        }
    }
    if (!m_strMissingBitmaps.IsEmpty())
        std::fprintf(stderr, "Program bitmaps missing: %s\n", (const char*)m_strMissingBitmaps);

    m_strCommandLine = pszCommandLine ? pszCommandLine : "";
    ParseDiagnosticsSwitch(m_strCommandLine);
    // Must follow ParseDiagnosticsSwitch, which sets the flag to 0 when the switch is absent and
    // would undo this.
    if (m_parts.IsShiftDown()) g_bDiagnostics = 1;
    InitDiagnostics();
    DiagLog("INIT  Step 1: InitDiagnostics()\n");

    // Returning here or after the frame leaves the marker at 1, so the next start counts this one
    // as incomplete.
    if (!m_parts.CreateDocTemplate()) return FALSE;
    DiagLog("INIT  Step 3: Alloc CMainFrame and load frame\n");
    if (!m_parts.CreateMainFrame()) return FALSE;

    OpenStartDocument(bFirstRun);
    if (m_bLastStartIncomplete)
    {
        m_parts.HideSplash();
        FormatMessageBoxId(MB_ICONINFORMATION, IDS_LAST_START_INCOMPLETE);
    }
    m_parts.ShowMainWindow();
    // Cleared after the document is open and the window shown, so a crash while loading a diagram
    // is noticed next time.
    ClearLaunchingMarker();
    return TRUE;
}

// Tries the first-run sample, then the command line, then the most recent file, and opens at most
// one. A first run ends in its own branch even when the sample is missing or its folder cannot be
// entered.
void CZarnApp::OpenStartDocument(BOOL bFirstRun)
{
    if (bFirstRun)
    {
        const CString samples = GetSamplesFolder();
        if (chdir(samples) != 0) return;
        const CString sample = samples + "InitialSample.zrd";
        if (FileExists(sample)) OpenWithFlag(m_parts, sample);
        return;
    }
    if (!m_strCommandLine.IsEmpty())
    {
        m_parts.HideSplash();
        OpenWithFlag(m_parts, m_strCommandLine);
        return;
    }
    if (ZarnSettings().AutoOpen)
    {
        const CString recent = m_parts.GetMostRecentFile();
        if (!recent.IsEmpty() && FileExists(recent)) OpenWithFlag(m_parts, recent);
    }
}

int CZarnApp::ExitInstance()
{
    m_parts.HideSplash();
    if (m_bImageLibraryStarted)
    {
        ImageLibraryShutdown();
        // Reset so that a second call does not shut the library down twice.
        m_bImageLibraryStarted = false;
    }
    // A ScreenHeight of 0 skips the save; ScreenHeightInches replaces such a value the first time
    // it is called.
    if (ZarnSettings().ScreenHeight != 0.0f && m_profile.HasRegistryKey()) CfgSaveAll(m_profile);
    DiagLog("STAT  ExitInstance()\n");
    return 0;
}
