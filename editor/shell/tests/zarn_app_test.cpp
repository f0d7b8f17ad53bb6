// Start-up and exit of the application object with fake windows: the first
// start, the next ones, the diagnostics switch and the Launching marker.
#include "editor/model/diag_log.h"
#include "editor/model/zarn_services.h"
#include "editor/shell/program_folders.h"
#include "editor/shell/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/zarn_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Keeps the message boxes; everything else does nothing.
class CFakeShell : public IZarnShell
{
public:
    int EnterUIMode(int, int) override { return 0; }
    BOOL PromptForTemplate(CString&) override { return FALSE; }
    void HideSplash() override {}
    int MessageBox(const char* pszText, UINT) override
    {
        messages.push_back(pszText);
        return IDOK;
    }
    CDocItem* CreateServerItem(CZarnDoc*) override { return nullptr; }
    void SetStylePickerDocument(UINT, CZarnDoc*) override {}
    void UpdatePrinter() override {}
    HGLOBAL GetDevMode() override { return nullptr; }
    HGLOBAL GetDevNames() override { return nullptr; }
    BOOL GetPaperSize(int, int&, int&) override { return FALSE; }

    std::vector<std::string> messages;
};

// Takes the place of the real windows and records what the application object asks for. Calls that
// build or show the main window go into steps in the order they arrive, and opened files are kept
// apart. Setting frameResult to FALSE makes a start fail at the main frame.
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
        return frameResult;
    }
    BOOL OpenDocumentFile(const char* pszPath) override
    {
        opened.push_back(pszPath);
        // g_bOpening is sampled during the call, because its value after InitInstance would not
        // tell whether it was set while the file was opening.
        openingSeen = g_bOpening != 0;
        return TRUE;
    }
    void ShowMainWindow() override { steps.push_back("show"); }
    CString GetMostRecentFile() override { return recent; }
    void ShowSplash() override { ++splashes; }

    std::vector<std::string> steps;
    std::vector<std::string> opened;
    bool openingSeen = false;
    BOOL frameResult = TRUE;
    int splashes = 0;
    CString recent;
};

class ZarnAppTest : public testing::Test
{
protected:
    // Both settings are program-wide and would otherwise carry diagnostics and a log folder into
    // the next test.
    void TearDown() override
    {
        g_bDiagnostics = 0;
        SetDiagLogFolder(nullptr);
    }
    int Launching()
    {
        CRegKey k;
        // 99 is neither of the marker's values, so a key that cannot be opened is not mistaken for
        // 0 or 1.
        DWORD v = 99;
        if (k.Open(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\System", KEY_READ) ==
            ERROR_SUCCESS)
            k.QueryDWORDValue("Launching", v);
        return (int)v;
    }

    // Declared first, so the registry already points at the temporary folder when the other
    // members are built, and goes back only after they are gone.
    CTempRegistry reg;
    CSettingsGuard settings;
    CFakeShell shell;
    CScopedZarnServices services{Services(&shell)};
    // Static because it is called while the fixture's members are still being initialised.
    static CZarnServices Services(IZarnShell* p)
    {
        CZarnServices s;
        s.pShell = p;
        return s;
    }
};
} // namespace

TEST_F(ZarnAppTest, AFirstStartWritesTheDefaultsShowsTheSplashAndOpensTheSample)
{
    std::filesystem::path samples = std::string(GetSamplesFolder());
    // True only if the folder was created here. Together with hadSample it limits the clean-up to
    // what this test added.
    const bool made = std::filesystem::create_directories(samples);
    const std::filesystem::path sample = samples / "InitialSample.zrd";
    const bool hadSample = std::filesystem::exists(sample);
    // Any content will do, as the fake OpenDocumentFile only records the path.
    if (!hadSample) std::ofstream(sample) << "x";
    const auto cwd = std::filesystem::current_path();

    CFakeParts parts;
    CZarnApp app(parts);
    ASSERT_TRUE(app.InitInstance(""));
    // Puts the working directory back in case start-up moved it.
    std::filesystem::current_path(cwd);
    if (!hadSample) std::filesystem::remove(sample);
    if (made) std::filesystem::remove(samples);

    EXPECT_EQ(parts.splashes, 1);
    EXPECT_EQ(parts.opened, std::vector<std::string>{sample.string()});
    EXPECT_TRUE(parts.openingSeen);
    EXPECT_EQ(parts.steps, (std::vector<std::string>{"template", "frame", "show"}));
    EXPECT_EQ(Launching(), 0);
    EXPECT_EQ(app.ExitInstance(), 0);

    // Drops the registry from memory, so the second start sees only what the first one wrote to
    // disk.
    reg.Reload();
    CFakeParts next;
    CZarnApp again(next);
    ZarnSettings().AutoOpen = 1;
    next.recent = "/nowhere/gone.zrd";
    ASSERT_TRUE(again.InitInstance(""));
    EXPECT_EQ(next.splashes, 0);
    EXPECT_EQ(ZarnSettings().First, 0);
    EXPECT_TRUE(next.opened.empty()) << "a recent file that is gone is not opened";
    again.ExitInstance();
}

TEST_F(ZarnAppTest, TheCommandLineIsOnePathAfterTheDiagnosticsSwitch)
{
    char tmpl[] = "/tmp/shell_log_XXXXXX";
    std::string logDir = mkdtemp(tmpl);
    // Set before the start, so that Diags.log is written to this test's own folder.
    SetDiagLogFolder(logDir.c_str());
    {
        // Not the first start: that one opens the sample instead.
        CRegKey k;
        ASSERT_EQ(k.Create(HKEY_CURRENT_USER, "Software\\Morvanta Software\\Topolux\\System"),
                  ERROR_SUCCESS);
        ASSERT_EQ(k.SetDWORDValue("First", 0), ERROR_SUCCESS);
    }
    {
        CFakeParts parts;
        CZarnApp app(parts);
        // Only the switch and the blank after it are removed. The rest is one path, and the blank
        // inside "my plan.zrd" does not split it.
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
    // npos is the largest size_t, so a missing step 3 would still pass the order check below. Each
    // position is therefore checked by itself first.
    EXPECT_NE(step1, std::string::npos);
    EXPECT_NE(step3, std::string::npos);
    EXPECT_LT(step1, step3);
    // The search begins at step 3, so a save logged earlier does not count.
    EXPECT_NE(s.find("STAT  CfgSaveAll()", step3), std::string::npos) << "exit saves";
    std::filesystem::remove_all(logDir);

    CFakeParts plain;
    CZarnApp app(plain);
    // An absolute path starts with a slash as the switch does, and must not be taken for one.
    ASSERT_TRUE(app.InitInstance("/my-diagrams/x.zrd"));
    // The first start in this test had diagnostics on, so 0 also shows that the setting does not
    // carry over.
    EXPECT_EQ(g_bDiagnostics, 0);
    CString title;
    GetAppTitle(title);
    EXPECT_EQ(title, CString("Topolux"));
    EXPECT_EQ(plain.opened, std::vector<std::string>{"/my-diagrams/x.zrd"});
    app.ExitInstance();
}

TEST_F(ZarnAppTest, AStartLeftIncompleteTurnsAutoOpenOffAndSays827)
{
    {
        CFakeParts parts;
        // The start breaks off at the main frame, and the marker stays in the registry for the
        // next start to find.
        parts.frameResult = FALSE;
        CZarnApp app(parts);
        EXPECT_FALSE(app.InitInstance(""));
        EXPECT_EQ(Launching(), 1) << "a failed start leaves the marker";
    }
    CFakeParts parts;
    // This path exists, so the empty opened list cannot be put down to a missing file.
    parts.recent = "/tmp";
    CZarnApp app(parts);
    ASSERT_TRUE(app.InitInstance(""));
    EXPECT_TRUE(app.m_bLastStartIncomplete);
    EXPECT_EQ(ZarnSettings().AutoOpen, 0);
    ASSERT_EQ(shell.messages.size(), 1u);
    // rfind with position 0 tries only the very start, which makes this a check of how the message
    // begins.
    EXPECT_EQ(shell.messages[0].rfind("The program did not complete its last attempt", 0), 0u);
    EXPECT_TRUE(parts.opened.empty());
    // A start that completes clears the marker, even after a failed one.
    EXPECT_EQ(Launching(), 0);
    app.ExitInstance();
}
