/*
 * Exercises the general helpers for texts, message boxes, files, opening documents, registry
 * values and wide strings. Tests that touch the disk work in a TempFolder, which is deleted when
 * the test leaves its scope. Calls that would reach the desktop end in fakes that record their
 * arguments, so the tests compare what would have been shown or started. Fakes are installed in
 * program-wide places and have to be taken out again before they go out of scope.
 */
#include "editor/model/common/general_utils.h"
#include "editor/model/tests/fake_services.h"
#include "platform/base/string_table.h"
#include "platform/ui/desktop/shell_open.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Owns a new folder for the length of one test; the destructor removes it with its contents, even
// when an ASSERT ends the test early.
class TempFolder
{
public:
    TempFolder()
    {
        char tmpl[] = "/tmp/zarn_utils_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string File(const char* name) const { return (fs::path(path) / name).string(); }
    std::string path;
};

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps the bytes as given, and the temporary stream closes the file before the
    // function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Stands in for the desktop: it records each request and starts nothing. An empty program makes
// FindProgramFor answer FALSE, which lets a test choose between the two ways of opening an
// address.
class CFakeOpener : public IShellOpener
{
public:
    BOOL FindProgramFor(const char* pszFile, CString& strProgram) override
    {
        asked.push_back(pszFile);
        // Existence is noted during the call, because the caller deletes its probe file before the
        // test could look.
        askedFileExisted = fs::exists(pszFile);
        strProgram = program;
        return !program.IsEmpty();
    }
    BOOL RunProgram(const char* pszProgram, const char* pszArgument) override
    {
        runs.push_back(std::string(pszProgram) + " " + pszArgument);
        return TRUE;
    }
    BOOL OpenWithDesktop(const char* pszTarget) override
    {
        desktop.push_back(pszTarget);
        return TRUE;
    }
    CString program;
    std::vector<std::string> asked, runs, desktop;
    bool askedFileExisted = false;
};
} // namespace

TEST(GeneralUtilsTest, ResourceTexts)
{
    RegisterString(61001, "Hello");
    // 300 characters are more than the 256-byte buffer below can hold.
    RegisterString(61002, CString('y', 300));
    CString str = "old";
    EXPECT_STREQ(LoadResString(str, 61001), "Hello");
    EXPECT_STREQ(str, "Hello");
    EXPECT_EQ(LoadResString(str, 61999), nullptr);
    // A failed load also clears the string, so the earlier "Hello" cannot be taken for the result.
    EXPECT_TRUE(str.IsEmpty());

    char buf[256];
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(LoadResText(buf, 61002), buf);
    // The cut leaves 255 characters and the closing NUL; the buffer was filled with 'x' so that a
    // missing NUL would show.
    EXPECT_EQ(std::strlen(buf), 255u);
    EXPECT_EQ(LoadResText(buf, 61999), nullptr);
    EXPECT_STREQ(buf, "");
}

TEST(GeneralUtilsTest, MessageBoxTextIsCutNotOverflowed)
{
    CFakeShell shell;
    // The optional lets the services be removed in the middle of the test, for the last check.
    // They are declared after the shell they refer to and so are destroyed before it.
    std::optional<CScopedZarnServices> services(std::in_place, ServicesWith(&shell));
    CString longPath = "/" + CString('p', 600);
    EXPECT_EQ(FormatMessageBox(MB_OK | MB_ICONERROR, "Cannot open %s.", longPath.GetString()),
              IDOK);
    ASSERT_EQ(shell.messages.size(), 1u);
    // The full message would be 613 bytes: 12 before the path, 600 and one for the path, less
    // nothing but the final period added.
    EXPECT_EQ(shell.messages[0].size(), 255u);
    EXPECT_EQ(shell.messages[0].substr(0, 14), "Cannot open /p");
    EXPECT_EQ(shell.messageTypes[0], (UINT)(MB_OK | MB_ICONERROR));
    EXPECT_EQ(shell.splashHides, 1);

    // A cut never leaves half a character behind.
    CString umlauts;
    for (int i = 0; i < 200; ++i)
        umlauts += "\xC3\xBC";
    FormatMessageBox(MB_OK, "xy%s", umlauts.GetString());
    // 2 + 126 * 2 = 254; byte 255 would be the first half of the next character and is dropped.
    EXPECT_EQ(shell.messages[1].size(), 254u) << "xy plus 126 whole two-byte characters";

    RegisterString(61003, "%d figures in %s");
    FormatMessageBoxId(MB_YESNO, 61003, 3, "net.zrd");
    EXPECT_EQ(shell.messages[2], "3 figures in net.zrd");

    services.reset();
    // Without services there is no shell to ask, and the answer is 0 instead of a button.
    EXPECT_EQ(FormatMessageBox(MB_OK, "nobody sees this"), 0);
}

TEST(GeneralUtilsTest, StripMenuText)
{
    // A single ampersand marks the access key and goes, a pair stands for one real ampersand, and
    // a tab ends the text. In "&&&Both" the first two give "&" and the third is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"&Open...\tCtrl+O", "Open..."},
        {"Save &As", "Save As"},
        {"Fish && Chips", "Fish & Chips"},
        {"&&&Both", "&Both"},
        {"Trailing&", "Trailing"},
        {"\tonly", ""},
        {"", ""},
    };
    for (auto [in, out] : cases)
    {
        CString str = in;
        StripMenuText(str);
        EXPECT_STREQ(str, out) << in;
    }
    // A null buffer must be accepted without a crash.
    StripMenuTextBuf(nullptr);
}

TEST(GeneralUtilsTest, FoldersAndWholeFileReads)
{
    TempFolder tmp;
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    EXPECT_TRUE(DirectoryExists(tmp.path.c_str()));
    EXPECT_TRUE(DirectoryExists((tmp.path + "/").c_str()));
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    // Asking about a folder must not change the current directory.
    EXPECT_STREQ(before, after);
    EXPECT_FALSE(DirectoryExists(tmp.File("none").c_str()));
    EXPECT_FALSE(DirectoryExists(nullptr));
    // The explicit length 7 keeps the text behind the embedded NUL, which a plain literal would
    // lose.
    WriteFile(tmp.File("a.txt"), std::string("ab\0cd\r\n", 7));
    EXPECT_FALSE(DirectoryExists(tmp.File("a.txt").c_str()));

    // The odd starting value shows that the call really sets the length.
    DWORD len = 99;
    HGLOBAL h = LoadFileToGlobal(tmp.File("a.txt").c_str(), len);
    ASSERT_TRUE(h);
    EXPECT_EQ(len, 7u);
    EXPECT_EQ(std::memcmp(GlobalLock(h), "ab\0cd\r\n", 7), 0);
    GlobalUnlock(h);

    HGLOBAL tail = GlobalCopyFrom(h, 3, TRUE);
    ASSERT_TRUE(tail);
    // Copying from offset 3 of 7 bytes leaves 4.
    EXPECT_EQ(GlobalSize(tail), 4u);
    EXPECT_EQ(std::memcmp(GlobalLock(tail), "cd\r\n", 4), 0);
    GlobalUnlock(tail);
    EXPECT_EQ(GlobalCopyFrom(tail, 4, FALSE), nullptr) << "offset at the end";
    GlobalFree(tail);

    WriteFile(tmp.File("empty"), "");
    EXPECT_EQ(LoadFileToGlobal(tmp.File("empty").c_str(), len), nullptr);
    // An empty file gives no block, and the length is reset from the earlier 7.
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(LoadFileToGlobal(tmp.File("missing").c_str(), len), nullptr);
}

TEST(GeneralUtilsTest, ReplacingRenameAndCopy)
{
    TempFolder tmp;
    std::string src = tmp.File("src.zrd"), dst = tmp.File("dst.zrd");
    WriteFile(dst, "old target");

    // The target has to survive a failed copy, so the source must prove readable before the target
    // is replaced.
    EXPECT_FALSE(CopyFileReplacing(tmp.File("missing").c_str(), dst.c_str()));
    EXPECT_EQ(ReadFile(dst), "old target") << "a missing source leaves the target untouched";
    EXPECT_FALSE(RenameFileReplacing(tmp.File("missing").c_str(), dst.c_str()));
    EXPECT_EQ(ReadFile(dst), "old target");

    WriteFile(src, "new contents");
    EXPECT_TRUE(CopyFileReplacing(src.c_str(), dst.c_str()));
    EXPECT_EQ(ReadFile(dst), "new contents");
    EXPECT_EQ(ReadFile(src), "new contents");

    // Copying or renaming a file onto itself keeps it.
    EXPECT_TRUE(CopyFileReplacing(src.c_str(), src.c_str()));
    EXPECT_EQ(ReadFile(src), "new contents");
    EXPECT_TRUE(RenameFileReplacing(src.c_str(), src.c_str()));
    EXPECT_EQ(ReadFile(src), "new contents");

    WriteFile(src, "renamed");
    EXPECT_TRUE(RenameFileReplacing(src.c_str(), dst.c_str()));
    EXPECT_FALSE(fs::exists(src));
    EXPECT_EQ(ReadFile(dst), "renamed");
    // Counts the entries of the folder: dst.zrd alone may remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path), fs::directory_iterator()), 1)
        << "no temporary left";
}

TEST(GeneralUtilsTest, OpeningWebAddressesAndFiles)
{
    CFakeOpener opener;
    // The fake is a local object, so the previous opener is kept and put back at the end.
    IShellOpener* pOld = SetShellOpener(&opener);

    CString program;
    // The fake has no program yet, so the search fails, but the probe file must have existed while
    // it was asked.
    EXPECT_FALSE(FindHtmViewer(nullptr, program));
    ASSERT_EQ(opener.asked.size(), 1u);
    EXPECT_EQ(fs::path(opener.asked[0]).filename(), "tmp83987.htm");
    EXPECT_TRUE(opener.askedFileExisted);
    EXPECT_FALSE(fs::exists(opener.asked[0])) << "the probe file is removed again";

    EXPECT_TRUE(ShellOpenUrl("https://example.org/a b?x=1;rm"));
    // With no program found the address goes to the desktop as one unchanged argument, blank and
    // semicolon included.
    EXPECT_EQ(opener.desktop, (std::vector<std::string>{"https://example.org/a b?x=1;rm"}));

    opener.program = "/usr/bin/browser";
    EXPECT_TRUE(ShellOpenUrl("https://example.org/"));
    // Once a program is known, it is run with the address and the desktop is not used.
    EXPECT_EQ(opener.runs, (std::vector<std::string>{"/usr/bin/browser https://example.org/"}));

    EXPECT_TRUE(ShellOpenFile("/home/u/report.pdf"));
    // Files go to the desktop even though a program is set.
    EXPECT_EQ(opener.desktop.back(), "/home/u/report.pdf");
    EXPECT_FALSE(ShellOpenFile(""));
    // What begins like an option reaches no program.
    const size_t nRuns = opener.runs.size(), nDesktop = opener.desktop.size();
    EXPECT_FALSE(ShellOpenUrl("--version:\\\\x"));
    EXPECT_FALSE(ShellOpenFile("-rf"));
    EXPECT_EQ(opener.runs.size(), nRuns);
    EXPECT_EQ(opener.desktop.size(), nDesktop);
    SetShellOpener(pOld);
}

TEST(GeneralUtilsTest, RegistryHelpers)
{
    TempFolder tmp;
    // Points the registry at the temporary folder, so the key below starts out missing.
    setenv("TT_REGISTRY_DIR", tmp.path.c_str(), 1);
    const char* key = "Software\\Zarn Utils Test\\Sub";
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key));
    char buf[32] = "unchanged";
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, key, "Name", buf, sizeof buf));

    // Writing a value creates the key along with it.
    EXPECT_TRUE(RegWriteString(HKEY_CURRENT_USER, key, "Name", "Topolux"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(RegReadValue(HKEY_CURRENT_USER, key, "Name", buf, sizeof buf));
    EXPECT_STREQ(buf, "Topolux");
    // "Topolux" needs 8 bytes with its NUL; a buffer of 4 must fail rather than receive a cut
    // value.
    char small[4];
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, key, "Name", small, sizeof small))
        << "too small a buffer";
    EXPECT_FALSE(RegReadValue(HKEY_CURRENT_USER, key, "Other", buf, sizeof buf));
}

TEST(GeneralUtilsTest, PlatformCodesAndWideStrings)
{
    EXPECT_EQ(GetWindowsPlatform(), 0x40);
    EXPECT_NE(HasV4Shell(), 0);
    EXPECT_EQ(IsV4Shell(), 1);

    // Sequences of one to four bytes, then 0xFF, which cannot occur in UTF-8. The four-byte
    // character becomes the surrogate pair D83D DE00, and the stray byte is passed on as the unit
    // 0xFF.
    const char* text = "A\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\xFFz";
    uint16_t wide[32];
    StringToWide(text, wide);
    const uint16_t expected[] = {'A', 0xFC, 0x20AC, 0xD83D, 0xDE00, 0xFF, 'z', 0};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(wide[i], expected[i]) << i;
    StringToWide(nullptr, wide);
    EXPECT_EQ(wide[0], 0);
}
