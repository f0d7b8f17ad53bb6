// The application object with fake windows and a fake desktop: the first
// start, the next ones, the diagnostics switch, the Launching marker, the
// welcome window's key rule, Esc and Ctrl+Z, the idle pass and hovering;
// the start's pictures drawn on a thread beside it.
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/resources/bitmap_resources.h"
#include "editor/shell/common/program_folders.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Stands in for the documents and windows. The steps go into one list and the opened paths into
// another, so the steps alone do not show at what point a file was opened.
class CFakeParts : public IZarnAppParts
{
public:
    BOOL CreateDocTemplate() override
    {
        steps.push_back("template");
        return TRUE;
    }
    BOOL CreateMainFrame() override
    {
        steps.push_back("frame");
        // With FALSE here InitInstance returns before it clears the Launching marker, which is how
        // a test leaves a start incomplete.
        return frameResult;
    }
    BOOL OpenDocumentFile(const char* pszPath) override
    {
        opened.push_back(pszPath);
        // Sampled during the call, because OpenWithFlag sets the flag back to 0 as soon as this
        // returns; a test looking afterwards would find 0 in either case.
        openingSeen = g_bOpening != 0;
        return TRUE;
    }
    void ShowMainWindow() override { steps.push_back("show"); }
    CString GetMostRecentFile() override { return recent; }

    std::vector<std::string> steps;
    std::vector<std::string> opened;
    bool openingSeen = false;
    BOOL frameResult = TRUE;
    CString recent;
};

// Counts itself in and out through a reference to the desktop's counter, so the desktop has to
// outlive the application object that owns the splash.
class CFakeSplash : public ISplashWindow
{
public:
    explicit CFakeSplash(int& live) : m_live(live) { ++m_live; }
    ~CFakeSplash() override { --m_live; }
    // A fixed, made-up handle. The key rule test builds the same value to address a press to the
    // welcome window.
    HWND GetHandle() const override { return reinterpret_cast<HWND>(0x5150); }
    void MakeTopmost() override { topmost = true; }
    bool topmost = false;

private:
    int& m_live;
};

// A desktop whose clock, keys, focus and mouse the test sets.
class CFakeDesktop : public IZarnDesktop
{
public:
    DWORD GetTickCount() override { return now; }
    // Answers for Shift, Ctrl and Alt; any other key reads as up.
    bool IsKeyDown(int nVirtKey) override
    {
        return (nVirtKey == VK_SHIFT && shift) || (nVirtKey == VK_CONTROL && ctrl) ||
               (nVirtKey == VK_MENU && alt);
    }
    bool HasMouseCapture() override { return capture; }
    bool IsMouseOverWindow(HWND hWnd, bool& bInClient) override
    {
        // Filled in even when the handle does not match; OnIdle looks at it only after a true
        // result.
        bInClient = mouseInClient;
        return hWnd == underMouse;
    }
    bool IsFocusInWindow(HWND hWnd) override { return hWnd == focusIn; }
    void Beep() override { ++beeps; }
    std::unique_ptr<ISplashWindow> CreateSplash(UINT nBitmapId) override
    {
        splashBitmap = nBitmapId;
        // Counts the windows made, while liveSplashes counts those not yet destroyed. The first
        // shows whether a start made one, the second whether exit let it go.
        ++splashes;
        return std::make_unique<CFakeSplash>(liveSplashes);
    }
    // The handle is the id itself, so a test can tell which standard cursor landed in a slot.
    HCURSOR LoadStandardCursor(UINT nIdc) override { return reinterpret_cast<HCURSOR>(nIdc); }
    HCURSOR LoadResourceCursor(UINT nId) override
    {
        // Of the 25 resource cursors start-up asks for, only 102 loads. The other 24 must end up
        // in the list of missing ones.
        return nId == 102 ? reinterpret_cast<HCURSOR>(0x102) : nullptr;
    }
    void DestroyCursor(HCURSOR) override { ++cursorsDestroyed; }

    DWORD now = 100000;
    bool shift = false, ctrl = false, alt = false, capture = false, mouseInClient = false;
    HWND underMouse = nullptr, focusIn = nullptr;
    int beeps = 0, splashes = 0, liveSplashes = 0, cursorsDestroyed = 0;
    UINT splashBitmap = 0;
};

// Members are built in the order they are declared and destroyed in reverse. The services hold a
// pointer to the shell, so the shell must stay declared above them.
class ZarnAppTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // The switch and the log folder are process-wide. Left set, they would put DIAGNOSTIC into
        // the next test's title and point the log at a folder that has been removed.
        g_bDiagnostics = 0;
        SetDiagLogFolder(nullptr);
    }
    // Reads the marker straight from the registry, not through the application's profile. A key
    // that cannot be opened gives 99, which cannot be mistaken for a cleared (0) or a set (1)
    // marker.
    int Launching()
    {
        CRegKey k;
        DWORD v = 99;
        if (k.Open(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\System", KEY_READ) ==
            ERROR_SUCCESS)
            k.QueryDWORDValue("Launching", v);
        return (int)v;
    }

    CTempRegistry reg;
    CSettingsGuard settings;
    CFakeShell shell;
    CFakeDesktop desktop;
    CScopedZarnServices services{Services(&shell)};
    static CZarnServices Services(IZarnShell* p)
    {
        CZarnServices s;
        s.pShell = p;
        return s;
    }
};
} // namespace

// Two starts in a row. The first finds no settings key, so it takes the defaults, shows the
// welcome window and opens the sample; the second finds the key the first one wrote and does
// neither.
TEST_F(ZarnAppTest, AFirstStartWritesTheDefaultsShowsTheSplashAndOpensTheSample)
{
    std::filesystem::path samples = std::string(GetSamplesFolder());
    // This result and hadSample remember what was there before, so the clean-up removes only what
    // the test itself made.
    const bool made = std::filesystem::create_directories(samples);
    const std::filesystem::path sample = samples / "InitialSample.zrd";
    const bool hadSample = std::filesystem::exists(sample);
    // One byte is enough: the application only asks whether the file exists, and the fake parts
    // record the path without reading it.
    if (!hadSample) std::ofstream(sample) << "x";
    const auto cwd = std::filesystem::current_path();

    CFakeParts parts;
    CZarnApp app(parts, desktop);
    ASSERT_TRUE(app.InitInstance(""));
    // The first start changed into the samples folder. Going back comes before the removal, since
    // a process left in a deleted directory can no longer ask for its current path, which later
    // tests do.
    std::filesystem::current_path(cwd);
    if (!hadSample) std::filesystem::remove(sample);
    if (made) std::filesystem::remove(samples);

    EXPECT_EQ(desktop.splashes, 1);
    EXPECT_EQ(desktop.splashBitmap, 321u);
    EXPECT_TRUE(app.IsSplashShown());
    EXPECT_EQ(parts.opened, std::vector<std::string>{sample.string()});
    EXPECT_TRUE(parts.openingSeen);
    EXPECT_EQ(parts.steps, (std::vector<std::string>{"template", "frame", "show"}));
    // The start set the marker to 1 on its way and back to 0 once the main window was shown.
    EXPECT_EQ(Launching(), 0);
    EXPECT_EQ(app.ExitInstance(), 0);

    EXPECT_EQ(desktop.liveSplashes, 0) << "exit hides the welcome window";

    reg.Reload();
    CFakeParts next;
    CFakeDesktop nextDesktop;
    CZarnApp again(next, nextDesktop);
    ZarnSettings().AutoOpen = 1;
    next.recent = "/nowhere/gone.zrd";
    ASSERT_TRUE(again.InitInstance(""));
    // ShowSplash returns early when the run is not the first, whatever the NoSplash setting says.
    EXPECT_EQ(nextDesktop.splashes, 0);
    EXPECT_EQ(ZarnSettings().First, 0);
    EXPECT_TRUE(next.opened.empty()) << "a recent file that is gone is not opened";
    again.ExitInstance();
}

// What follows the switch is one path, blanks included: "/d /plans/my plan.zrd" opens "/plans/my
// plan.zrd". The file need not exist, because a path from the command line is handed on without a
// check.
TEST_F(ZarnAppTest, TheCommandLineIsOnePathAfterTheDiagnosticsSwitch)
{
    // An array and not a pointer to a literal, since mkdtemp writes the final name over the X
    // characters.
    char tmpl[] = "/tmp/shell_log_XXXXXX";
    std::string logDir = mkdtemp(tmpl);
    SetDiagLogFolder(logDir.c_str());
    {
        // Not the first start: that one opens the sample instead.
        CRegKey k;
        // The key's presence alone makes InitInstance read the settings from the registry instead
        // of the defaults; First = 0 then makes it a later start.
        ASSERT_EQ(k.Create(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\System"),
                  ERROR_SUCCESS);
        ASSERT_EQ(k.SetDWORDValue("First", 0), ERROR_SUCCESS);
    }
    {
        CFakeParts parts;
        CZarnApp app(parts, desktop);
        ASSERT_TRUE(app.InitInstance("/d /plans/my plan.zrd"));
        CString title;
        GetAppTitle(title);
        EXPECT_EQ(title, CString("Topolux DIAGNOSTIC"));
        EXPECT_EQ(parts.opened, std::vector<std::string>{"/plans/my plan.zrd"});
        app.ExitInstance();
    }
    std::ifstream log(logDir + "/Diags.log");
    std::stringstream text;
    text << log.rdbuf();
    const std::string s = text.str();
    const size_t step1 = s.find("INIT  Step 1: InitDiagnostics()");
    const size_t step3 = s.find("INIT  Step 3: Alloc CMainFrame and load frame");
    EXPECT_NE(step1, std::string::npos);
    EXPECT_NE(step3, std::string::npos);
    EXPECT_LT(step1, step3);
    // The search begins at step 3, so only a save logged after the frame was made counts.
    EXPECT_NE(s.find("STAT  CfgSaveAll()", step3), std::string::npos) << "exit saves";
    std::filesystem::remove_all(logDir);

    CFakeParts plain;
    CZarnApp app(plain, desktop);
    // The path begins with a slash and contains "-d", yet must not be taken for the switch. The
    // parse also assigns 0, so the diagnostics state of the start before does not carry over.
    ASSERT_TRUE(app.InitInstance("/my-diagrams/x.zrd"));
    EXPECT_EQ(g_bDiagnostics, 0);
    CString title;
    GetAppTitle(title);
    EXPECT_EQ(title, CString("Topolux"));
    EXPECT_EQ(plain.opened, std::vector<std::string>{"/my-diagrams/x.zrd"});
    app.ExitInstance();
}

// The first start fails at the frame and leaves the marker at 1. The second reads that 1, turns
// AutoOpen off, shows the message and, having finished, clears the marker.
TEST_F(ZarnAppTest, AStartLeftIncompleteTurnsAutoOpenOffAndSays827)
{
    {
        CFakeParts parts;
        parts.frameResult = FALSE;
        // Scoped to this block so that it is destroyed before the second application object is
        // built, and ExitInstance is not called on it, as after a start that broke off.
        CZarnApp app(parts, desktop);
        EXPECT_FALSE(app.InitInstance(""));
        EXPECT_EQ(Launching(), 1) << "a failed start leaves the marker";
    }
    CFakeParts parts;
    // A recent path is on offer, so an empty list of opened files shows that the start passed it
    // over.
    parts.recent = "/tmp";
    CZarnApp app(parts, desktop);
    ASSERT_TRUE(app.InitInstance(""));
    EXPECT_TRUE(app.m_bLastStartIncomplete);
    EXPECT_EQ(ZarnSettings().AutoOpen, 0);
    ASSERT_EQ(shell.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the very beginning: 0 means the
    // message starts with this text, anything else that it does not.
    EXPECT_EQ(shell.messages[0].rfind("The program did not complete its last attempt", 0), 0u);
    EXPECT_TRUE(parts.opened.empty());
    EXPECT_EQ(Launching(), 0);
    app.ExitInstance();
}

namespace
{
// Keeps the directory the test started in.
class CCwdGuard
{
public:
    // Runs on each way out of the test, including the early return of a failed ASSERT, and so
    // undoes the change into the samples folder.
    ~CCwdGuard() { std::filesystem::current_path(m_cwd); }

private:
    // Taken when the guard is built, so the guard must be declared before InitInstance is called.
    std::filesystem::path m_cwd = std::filesystem::current_path();
};

// The active view and document as the message filter and idle pass see them.
class CFakeWindows : public IShellWindows
{
public:
    bool GetMainWindowRect(RECT& rc) override
    {
        rc = RECT{0, 0, 800, 600};
        // The message filter acts on Esc and Ctrl+Z only when there is a main window, so this has
        // to be true for those cases to test anything.
        return true;
    }
    HWND GetActiveViewWindow() override { return view; }
    CZarnDoc* GetActiveDocument() override { return doc; }
    void RefreshViewCursor() override { ++cursorRefreshes; }

    HWND view = nullptr;
    CZarnDoc* doc = nullptr;
    int cursorRefreshes = 0;
};

// Records the messages a window receives.
class CRecordingWindow : public CMessageWindow
{
public:
    LRESULT WindowProc(UINT uMsg, WPARAM, LPARAM) override
    {
        received.push_back(uMsg);
        return 0;
    }
    std::vector<UINT> received;
};
} // namespace

// The limit is 1000 ms from m_dwSplashTick. At 500 a press beeps and the window stays; at 1500 it
// goes without a beep.
TEST_F(ZarnAppTest, TheWelcomeWindowBeepsAtEarlyPressesAndGoesAtLaterOnes)
{
    CCwdGuard cwd;
    CFakeParts parts;
    CZarnApp app(parts, desktop);
    ASSERT_TRUE(app.InitInstance(""));
    ASSERT_TRUE(app.IsSplashShown());
    const DWORD shown = app.m_dwSplashTick;

    desktop.now = shown + 500;
    EXPECT_FALSE(app.PreTranslateMessage({CAppInput::KeyDown, 'A', false, nullptr}));
    EXPECT_EQ(desktop.beeps, 1);
    EXPECT_TRUE(app.IsSplashShown());

    // A later press hides it; one addressed to the welcome window itself is
    // consumed, any other goes on.
    desktop.now = shown + 1500;
    const HWND hSplash = reinterpret_cast<HWND>(0x5150);
    EXPECT_TRUE(app.PreTranslateMessage({CAppInput::ButtonDown, 0, false, hSplash}));
    EXPECT_FALSE(app.IsSplashShown());
    EXPECT_EQ(desktop.beeps, 1);
    // The same handle no longer matters: with the welcome window gone its branch is skipped, and a
    // plain 'A' matches none of the other rules.
    EXPECT_FALSE(app.PreTranslateMessage({CAppInput::KeyDown, 'A', false, hSplash}));
    app.ExitInstance();

    reg.Reload();
    CFakeDesktop later;
    CZarnApp second(parts, later);
    ASSERT_TRUE(second.InitInstance(""));
    later.now += 1500;
    EXPECT_FALSE(second.PreTranslateMessage({CAppInput::KeyDown, 'A', false, hSplash}));
    EXPECT_EQ(later.splashes, 0) << "only the first run shows it";
    second.ExitInstance();
}

// InitInstance is not called here, so there is no welcome window in the way and the filter goes
// straight to its key rules.
TEST_F(ZarnAppTest, EscOutsideTheViewLeavesTheModeAndCtrlZWithNothingToUndoBeeps)
{
    // A new document has nothing to undo, which is the condition for the beep.
    CZarnDoc doc;
    const HWND hView = reinterpret_cast<HWND>(0x7000), hBar = reinterpret_cast<HWND>(0x7100);
    // modeAfter 2 is the figure mode each case starts in, so it means the key left the mode alone;
    // 0 means Esc ended it.
    struct Case
    {
        const char* what;
        CAppInput input;
        HWND view, focus;
        int modeAfter, beeps;
    };
    const Case cases[] = {
        {"Esc in the style bar", {CAppInput::KeyDown, VK_ESCAPE, false, hBar}, hView, hBar, 0, 0},
        {"Esc with no focus",
         {CAppInput::KeyDown, VK_ESCAPE, false, nullptr},
         hView,
         nullptr,
         0,
         0},
        {"Esc in the view", {CAppInput::KeyDown, VK_ESCAPE, false, hView}, hView, hView, 2, 0},
        {"Esc without a view", {CAppInput::KeyDown, VK_ESCAPE, false, hBar}, nullptr, hBar, 2, 0},
        {"Ctrl+Z, empty undo", {CAppInput::KeyDown, 'Z', true, hView}, hView, hView, 2, 1},
        {"Z alone", {CAppInput::KeyDown, 'Z', false, hView}, hView, hView, 2, 0},
    };
    CFakeParts parts;
    for (const Case& c : cases)
    {
        CFakeWindows windows;
        windows.view = c.view;
        windows.doc = &doc;
        // Declared after the windows it installs, so it is destroyed first and the installed
        // pointer does not outlive them.
        CScopedShellWindows installed(&windows);
        CFakeDesktop desk;
        desk.focusIn = c.focus;
        CZarnApp app(parts, desk);
        // Set again for each case, because the mode is global and a case with Esc may have changed
        // it.
        SetUIModeDirect(UIMODE_CREATE_FIGURE);
        // Even the keys the filter acts on are passed along, so the window with the focus still
        // gets them.
        EXPECT_FALSE(app.PreTranslateMessage(c.input)) << c.what;
        EXPECT_EQ(GetUIMode(), c.modeAfter) << c.what;
        EXPECT_EQ(desk.beeps, c.beeps) << c.what;
    }
    // Leaves the global mode as the tests after this one expect it.
    SetUIModeDirect(UIMODE_SELECT);
}

TEST_F(ZarnAppTest, IdleRefreshesTheCursorOnKeyChangesAndEndsHoveringOffTheWindow)
{
    CFakeWindows windows;
    CScopedShellWindows installed(&windows);
    CFakeParts parts;
    CZarnApp app(parts, desktop);

    // Ctrl goes down during the capture. OnIdle returns before it notes the key state, so the
    // change is still pending and causes the one refresh after the capture ends.
    desktop.capture = true;
    desktop.ctrl = true;
    EXPECT_FALSE(app.OnIdle(TRUE)) << "nothing while the mouse is captured";
    EXPECT_EQ(windows.cursorRefreshes, 0);
    desktop.capture = false;
    EXPECT_TRUE(app.OnIdle(TRUE));
    EXPECT_TRUE(app.OnIdle(TRUE));
    EXPECT_EQ(windows.cursorRefreshes, 1) << "once per change of Ctrl or Alt";
    desktop.alt = true;
    app.OnIdle(FALSE);
    EXPECT_EQ(windows.cursorRefreshes, 2);

    CRecordingWindow a, b;
    // Both need real handles: the hover messages arrive through SendMessage only for a handle
    // IsWindow accepts.
    a.Create();
    b.Create();
    EXPECT_TRUE(SetHoverWindow(a, FALSE));
    EXPECT_FALSE(SetHoverWindow(a, FALSE)) << "already the hover window";
    // Moving the hover sends the leave to the old window and then the enter to the new one.
    EXPECT_TRUE(SetHoverWindow(b, TRUE));
    EXPECT_EQ(a.received, (std::vector<UINT>{WM_HOVER_ENTER, WM_HOVER_LEAVE}));
    EXPECT_EQ(b.received, std::vector<UINT>{WM_HOVER_ENTER});

    // Over the window but outside its client area ends a client-only hover.
    desktop.underMouse = b;
    desktop.mouseInClient = true;
    // FALSE although the base result is TRUE: as long as the hover lasts, its own answer replaces
    // the one passed in.
    EXPECT_FALSE(app.OnIdle(TRUE)) << "still hovering";
    EXPECT_EQ(GetHoverWindow(), (HWND)b);
    desktop.mouseInClient = false;
    EXPECT_TRUE(app.OnIdle(TRUE));
    EXPECT_EQ(GetHoverWindow(), nullptr);
    EXPECT_EQ(b.received, (std::vector<UINT>{WM_HOVER_ENTER, WM_HOVER_LEAVE}));

    // Without the client-only flag the frame of the window counts too.
    SetHoverWindow(a, FALSE);
    // mouseInClient is still false from above, so it is the missing client-only flag that keeps
    // this hover alive.
    desktop.underMouse = a;
    EXPECT_FALSE(app.OnIdle(TRUE));
    // Ends the hover before the two local windows go, so the global does not keep the handle of a
    // destroyed one.
    desktop.underMouse = nullptr;
    app.OnIdle(TRUE);
    EXPECT_EQ(GetHoverWindow(), nullptr);
}

TEST_F(ZarnAppTest, StartUpLoadsTheCursorsNamesTheMissingOnesAndExitDestroysTheOwnedOnes)
{
    CCwdGuard cwd;
    CFakeParts parts;
    CZarnApp app(parts, desktop);
    ASSERT_TRUE(app.InitInstance(""));
    EXPECT_EQ(GetZarnCursor(102), reinterpret_cast<HCURSOR>(0x102));
    EXPECT_EQ(GetZarnCursor(IDC_SIZENS), reinterpret_cast<HCURSOR>(IDC_SIZENS));
    EXPECT_EQ(GetZarnCursor(2120), nullptr);
    // The ids stand in loading order: 2120, then 121 after the five standard ones, then 107, as
    // 102 did load. The final 1 is the start of 106.
    EXPECT_EQ(app.m_strMissingCursors.Left(14), CString("2120 121 107 1"));
    EXPECT_EQ(app.m_strMissingCursors.Right(9), CString("2125 2124"));
    app.ExitInstance();
    // Only 102 counts: the five standard cursors are skipped and the slots of the 24 missing ones
    // are null.
    EXPECT_EQ(desktop.cursorsDestroyed, 1) << "the standard cursors stay";
    EXPECT_EQ(GetZarnCursor(102), nullptr);
}

// The services hold the folder function and not its result, so a shared folder changed after the
// start is still the one the look-up finds.
TEST_F(ZarnAppTest, TheSymbolLibrariesAreFoundInTheProgramsSymbolsFolderWhileItRuns)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const fs::path shared =
        fs::temp_directory_path() / ("zarn_app_symbols_" + std::to_string(getpid()));
    fs::create_directories(shared / "Symbols");
    std::ofstream(shared / "Symbols" / "Boxes.ZRF") << "ZARN\nVersion 5.07\n";
    std::ofstream(shared / "Symbols" / "Arrows.ZRE") << "ZARN\nVersion 5.07\n";

    CFakeParts parts;
    CZarnApp app(parts, desktop);
    ASSERT_TRUE(app.InitInstance(""));
    const CString savedShared = ZarnSharedFolder();
    ZarnSharedFolder() = shared.string().c_str();
    EXPECT_EQ(GetLibrarySymbolsFolder(), GetSymbolsFolder());
    CFigSymbolCategoryList figures;
    figures.ScanFolder(TRUE, "ZRF");
    EXPECT_NE(figures.FindCategory("Boxes"), nullptr);
    // Arrows has the other extension, ZRE, so a scan for ZRF must leave it out.
    EXPECT_EQ(figures.FindCategory("Arrows"), nullptr);
    // Put back before the exit, as the shared folder is a global other tests read.
    ZarnSharedFolder() = savedShared;
    app.ExitInstance();
    EXPECT_EQ(GetLibrarySymbolsFolder(), CString()) << "gone with the program";
    fs::remove_all(shared);
}

TEST(StartPicturesTest, PicturesDrawnBesideTheStartAreTheOnesItsLookUpsFind)
{
    // The start's own look-ups run while the second thread draws the same
    // pictures: each is drawn once, and both find it whole.
    std::thread beside(DrawStartPictures);
    const BYTE* pToolbar = nullptr;
    size_t nToolbar = 0;
    const bool bToolbar = FindBitmapResource(IDB_TOOLBAR, &pToolbar, &nToolbar);
    const BYTE* pCursor = nullptr;
    size_t nCursor = 0;
    POINT hot{};
    const bool bCursor = FindCursorResource(102, &pCursor, &nCursor, &hot);
    // Joined before the first ASSERT. A failed ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the whole process; that is why the results wait in two
    // bools.
    beside.join();
    ASSERT_TRUE(bToolbar);
    ASSERT_TRUE(bCursor);
    const BYTE* pAgain = nullptr;
    size_t nAgain = 0;
    ASSERT_TRUE(FindBitmapResource(IDB_TOOLBAR, &pAgain, &nAgain));
    // The same address, not merely the same content, shows that the picture was kept and not drawn
    // a second time.
    EXPECT_EQ(pAgain, pToolbar);
    EXPECT_EQ(nAgain, nToolbar);
    // The first and last of the menu pictures, and the outer ends of the two ranges of button
    // faces that DrawStartPictures walks through.
    for (UINT id : {300u, 318u, IDB_FACE_FILL, IDB_FACE_WIDTH_DISABLED})
        EXPECT_TRUE(FindBitmapResource(id, nullptr, nullptr)) << id;
    ASSERT_TRUE(FindCursorResource(102, &pAgain, &nAgain, &hot));
    EXPECT_EQ(pAgain, pCursor);
}
