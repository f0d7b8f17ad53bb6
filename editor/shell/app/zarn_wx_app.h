// The running program around the application object: the desktop queries of
// IZarnDesktop over the toolkit (keys, focus, capture, the mouse, a beep,
// the welcome window, cursors) and the toolkit application whose start runs
// CZarnApp::InitInstance, whose event filter is CZarnApp::PreTranslateMessage,
// whose idle pass ends in CZarnApp::OnIdle and whose end runs ExitInstance.
// The windows above the shell (document template, main frame) come from the
// parts factory the program gives it.
#pragma once

#include "editor/shell/app/zarn_app.h"
#include "editor/shell/app/zarn_shell.h"
#include "editor/shell/view/zarn_view_styles.h"

#include <functional>
#include <memory>
#include <wx/app.h>

class CWxZarnDesktop : public IZarnDesktop
{
public:
    DWORD GetTickCount() override;
    bool IsKeyDown(int nVirtKey) override;
    bool HasMouseCapture() override;
    bool IsMouseOverWindow(HWND hWnd, bool& bInClient) override;
    bool IsFocusInWindow(HWND hWnd) override;
    void Beep() override;
    std::unique_ptr<ISplashWindow> CreateSplash(UINT nBitmapId) override;
    void UpdateMainWindow() override;
    HCURSOR LoadStandardCursor(UINT nIdc) override;
    HCURSOR LoadResourceCursor(UINT nId) override;
    void DestroyCursor(HCURSOR hCursor) override;
};

// Makes the editor's windows; nullptr when this build has none.
using ZarnAppPartsFactory = std::function<std::unique_ptr<IZarnAppParts>()>;

class IZarnDialogs;
class ILoadWarningUI;
// The dialogs the program gives the document, the file reader and the style
// and scale commands while it runs (owned by the program; a NULL member:
// none).
struct CZarnDialogSeams
{
    IZarnDialogs* pDialogs = nullptr;
    ILoadWarningUI* pLoadWarnings = nullptr;
    IStyleDialogs* pStyleDialogs = nullptr;
};

// The key or button press a toolkit event is, for the message filter; false
// for any other event.
bool AppInputFromEvent(const wxEvent& event, CAppInput& input);

// The toolkit calls the application's FilterEvent before any handler sees an
// event: that is where the message filter runs.
class CZarnWxApp : public wxApp
{
public:
    explicit CZarnWxApp(ZarnAppPartsFactory makeParts, CZarnDialogSeams dialogs = {});
    ~CZarnWxApp() override;

    bool OnInit() override;
    int OnExit() override;
    bool ProcessIdle() override;
    int FilterEvent(wxEvent& event) override;

    CZarnApp* GetZarnApp() const { return m_pApp.get(); }
    // The program proper (not a test) registers its document types for the
    // user and takes the files later starts hand over.
    void EnableDesktopIntegration() { m_bDesktop = true; }

private:
    // Puts the program's dialogs into the services record, or takes them out.
    void InstallDialogs(bool bInstall);

    ZarnAppPartsFactory m_makeParts;
    CZarnDialogSeams m_dialogs;
    CWxZarnDesktop m_desktop;
    // What the document asks of the shell, installed while the program runs.
    CZarnShellLink m_shell;
    // The toolbar style pickers hear of style changes.
    CShellStyleBarHooks m_styleBar;
    std::unique_ptr<IZarnAppParts> m_pParts;
    std::unique_ptr<CZarnApp> m_pApp;
    bool m_bDesktop = false;
};

// The message the program gives when it has no windows to start.
extern const char kNoEditorWindowsMessage[];
