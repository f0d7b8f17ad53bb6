// The files a web page tab's menu makes: mail pages, desktop shortcuts and
// start pages, with the registry's folders in a folder of the test's own and
// the questions answered by the test.
#include "feedreader/views/page_actions.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages/msgbox_types.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// Binary mode leaves line ends as they are, so the tests can compare "\r\n" exactly. A file that
// cannot be opened gives an empty string, which then shows up as a failed comparison.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PageActionsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-pages-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // This comes before any Put, so the keys the tests write belong to a registry below their
        // own folder and not to the user's.
        ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);
        std::filesystem::create_directories(m_dir / "Desktop");
    }
    void TearDown() override
    {
        // The registry is let go while its folder still exists; only then is the folder deleted.
        RegUnloadAll(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The ASSERT macros return only from this function, so after a failure here the calling test
    // still goes on.
    static void Put(const char* key, const char* name, const std::string& value)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                 nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        // The size counts the closing zero, as REG_SZ data includes it: a text of 4 bytes is
        // stored as 5.
        ASSERT_EQ(
            RegSetValueEx(h, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1),
            ERROR_SUCCESS);
        RegCloseKey(h);
    }
    std::filesystem::path m_dir;
};

constexpr const char* kShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Vorazavu\\Shell Folders";

TEST(PageActionTexts, BaseIconAndFileNamesAreCutFromTheAddressAndTitle)
{
    struct Case
    {
        const char* address;
        const char* base;
        // The icon is sought at the root of the host, not beside the page: "/p/q?x" is dropped as
        // a whole.
        const char* icon;
    } cases[] = {
        {"http://h/p/q?x", "http://h/p/", "http://h/favicon.ico"},
        {"http://h/p/q?x/y", "http://h/p/", "http://h/favicon.ico"},
        {"http://h", "http://", "http://h/favicon.ico"},
        {"about:blank", "about:blank/", "about:blank/favicon.ico"},
        {"h/p", "h/", "h/favicon.ico"},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(MailBaseAddress(c.address).GetString(), c.base) << c.address;
        EXPECT_STREQ(ShortcutIconAddress(c.address).GetString(), c.icon) << c.address;
    }
    EXPECT_STREQ(ShortcutFileName("a?b:c").GetString(), "a-b-c");
    EXPECT_STREQ(ShortcutFileName("News at www.x.org?").GetString(), "News at www-x-org-");
    // The limit counts bytes, and a longer name is cut and not refused.
    EXPECT_EQ(ShortcutFileName(std::string(100, 'x').c_str()).GetLength(), 64);
    // A character across the 64-byte cut is left out whole.
    std::string wide = std::string(63, 'x') + "\xC3\xA9";
    // The last character takes bytes 64 and 65. A cut at 64 would keep its first byte alone, so 63
    // bytes remain.
    EXPECT_EQ(ShortcutFileName(wide.c_str()).GetLength(), 63);
    // The ampersand must not be replaced after the other characters, or "&lt;" would become
    // "&amp;lt;".
    EXPECT_STREQ(HtmlEscape("<a href=\"x\">&'").GetString(),
                 "&lt;a href=&quot;x&quot;&gt;&amp;&#39;");
}

// Regression: titles and addresses went into the mail pages unescaped.
TEST_F(PageActionsTest, MailPagesEscapeTitlesAndAddresses)
{
    std::string path = (m_dir / "mail.htm").string();
    // Every write in this test goes to the same path, so each comparison also shows that the
    // previous content was replaced.
    ASSERT_TRUE(WriteMailLink(path.c_str(), "<b>T&T</b>", "http://h/?a=\"x\"&b=<y>"));
    EXPECT_EQ(ReadFile(path), "<html><body><a href=\"http://h/?a=&quot;x&quot;&amp;b=&lt;y&gt;\">"
                              "&lt;b&gt;T&amp;T&lt;/b&gt;</a></body></html>");
    ASSERT_TRUE(WriteMailLinks(path.c_str(), {{"One", "http://h/1"}, {"Two & two", "http://h/2"}}));
    EXPECT_EQ(ReadFile(path), "<html><body><a href=\"http://h/1\">One</a><br><br>"
                              "<a href=\"http://h/2\">Two &amp; two</a><br><br></body></html>");
    // An empty list is no failure: it still gives a complete page.
    ASSERT_TRUE(WriteMailLinks(path.c_str(), {}));
    EXPECT_EQ(ReadFile(path), "<html><body></body></html>");
    // A page: the BASE line, then its source; "about:blank" only the line.
    ASSERT_TRUE(WriteMailPage(path.c_str(), "http://h/p/q?x=\"1\"", "<p>page</p>"));
    // The quotes of the address are gone because its query is cut off before the BASE line is
    // made. The page source follows unescaped, since it is markup already.
    EXPECT_EQ(ReadFile(path), "<BASE HREF=\"http://h/p/\">\r\n<p>page</p>");
    // The blank page is recognised in any mix of cases, while the line keeps the spelling it was
    // given.
    ASSERT_TRUE(WriteMailPage(path.c_str(), "About:Blank", "<p>page</p>"));
    EXPECT_EQ(ReadFile(path), "<BASE HREF=\"About:Blank/\">\r\n");
    // The temporary page file is fresh and named "~hx...htm".
    CString temp = MakeTempPageFile();
    std::filesystem::path made(temp.GetString());
    EXPECT_EQ(made.extension(), ".htm");
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(made.filename().string().rfind("~hx", 0), 0u);
    // Only a name is handed out; creating the file is left to whoever asked for it.
    EXPECT_FALSE(std::filesystem::exists(made));
}

TEST_F(PageActionsTest, ShortcutsGetAFurtherUrlForATakenNameAndRefuseControlCharacters)
{
    const std::string desktop = (m_dir / "Desktop").string();
    CString first = CreateInternetShortcut(desktop.c_str(), "a?b:c", "http://h/p/q?x");
    CString second = CreateInternetShortcut(desktop.c_str(), "a?b:c", "http://h/p/q?x");
    EXPECT_EQ(std::filesystem::path(first.GetString()).filename(), "a-b-c.url");
    // A taken name gets a second ".url", so the first shortcut is not overwritten.
    EXPECT_EQ(std::filesystem::path(second.GetString()).filename(), "a-b-c.url.url");
    // The URL line keeps the query, which the icon address drops, and the last line has no line
    // end.
    EXPECT_EQ(ReadFile(first.GetString()), "[InternetShortcut]\r\nURL=http://h/p/q?x\r\n"
                                           "IconIndex=1\r\nIconFile=http://h/favicon.ico");
    // Regression: a line break in the address added lines to the file.
    for (const char* address : {"http://h/\r\nIconFile=evil", "http://h/\nx", "http://h/\x01"})
        EXPECT_TRUE(CreateInternetShortcut(desktop.c_str(), "evil", address).IsEmpty());
    // A refused address must not leave a partly written or empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "Desktop" / "evil.url"));
    // A title cannot lead out of the folder.
    CString up = CreateInternetShortcut(desktop.c_str(), "../../up", "http://h/");
    EXPECT_EQ(std::filesystem::path(up.GetString()).parent_path(), m_dir / "Desktop");
    // A folder that does not exist is reported in the same way as a refused address, by an empty
    // path.
    EXPECT_TRUE(CreateInternetShortcut((m_dir / "missing").c_str(), "t", "http://h/").IsEmpty());

    // The command: the dialog's edited texts, into the registry's desktop.
    Put(kShellFolders, "Desktop", desktop);
    CPageActionServices services;
    // This takes the dialog's place: it edits both texts through the references, and true stands
    // for confirming them.
    services.editShortcut = [](CString& title, CString& address)
    {
        title = "Edited";
        address += "#top";
        return true;
    };
    {
        // The block ends this replacement before the callback is changed and installed again
        // below.
        CScopedPageActionServices scoped(services);
        CString made = CreateShortcutCommand("Title", "http://h/");
        EXPECT_EQ(std::filesystem::path(made.GetString()).filename(), "Edited.url");
        EXPECT_NE(ReadFile(made.GetString()).find("URL=http://h/#top\r\n"), std::string::npos);
    }
    // False stands for a cancelled dialog, and the command then gives an empty path.
    services.editShortcut = [](CString&, CString&) { return false; };
    CScopedPageActionServices cancelled(services);
    EXPECT_TRUE(CreateShortcutCommand("Cancelled", "http://h/").IsEmpty());
}

TEST_F(PageActionsTest, StartPagesAreWrittenOnlyAfterYesAndUpdateTheirFile)
{
    const std::string favorites = (m_dir / "Favorites").string();
    std::filesystem::create_directories(favorites);
    Put(kShellFolders, "Favorites", favorites);
    int asked = 0, answer = IDNO;
    CPageActionServices services;
    // The answer is captured by reference, so the test can switch from No to Yes later without
    // installing the services again.
    services.ask = [&](const char* text, const char* caption, UINT type)
    {
        ++asked;
        EXPECT_NE(std::string(text).find("start pages"), std::string::npos);
        EXPECT_STREQ(caption, "Halvore Vorazavu");
        EXPECT_EQ(type, (UINT)(MB_ICONQUESTION | MB_YESNO));
        return answer;
    };
    CScopedPageActionServices scoped(services);
    // The test does not create this folder, so its existence tells whether a command has written
    // anything.
    const std::filesystem::path folder = m_dir / "Favorites" / "Start Pages";
    // No writes nothing, and neither does a blank page after Yes.
    EXPECT_TRUE(AddToStartPagesCommand("http://h/", "Page").IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder));
    answer = IDYES;
    EXPECT_TRUE(AddToStartPagesCommand("about:blank", "about:blank").IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder));
    // The blank page was asked about too, so it is not filtered out ahead of the question.
    EXPECT_EQ(asked, 2);

    CString made = AddToStartPagesCommand("http://h/1", "Page: one");
    // The first accepted page creates the folder, and the colon of the title becomes a dash as in
    // desktop shortcuts.
    EXPECT_EQ(std::filesystem::path(made.GetString()), folder / "Page- one.url");
    // Unlike a desktop shortcut, a start page has no icon lines.
    EXPECT_EQ(ReadFile(made.GetString()), "[InternetShortcut]\r\nURL=http://h/1\r\n");
    // The same name again: the file's URL is updated, nothing doubled.
    AddToStartPagesCommand("http://h/2", "Page: one");
    // Here a taken name means an update, where CreateInternetShortcut would have made a ".url.url"
    // file.
    EXPECT_EQ(ReadFile(made.GetString()), "[InternetShortcut]\r\nURL=http://h/2\r\n");
    // The host's own folder wins over the favourites.
    Put("Software\\Halvore Vorazavu\\Options", "Web StartPagesFolder", (m_dir / "Own").string());
    made = AddToStartPagesCommand("http://h/3", "Three");
    EXPECT_EQ(std::filesystem::path(made.GetString()), m_dir / "Own" / "Three.url");
}

// Regression: a page added to the start pages never opened at the next start.
TEST_F(PageActionsTest, TheStartPagesAreReadBackInNameOrderWithoutScriptAddresses)
{
    const std::string favorites = (m_dir / "Favorites").string();
    std::filesystem::create_directories(favorites);
    Put(kShellFolders, "Favorites", favorites);
    EXPECT_TRUE(ReadStartPages(StartPagesFolder()).empty()) << "no folder yet";
    const std::string folder = StartPagesFolder().GetString();
    EXPECT_EQ(std::filesystem::path(folder), m_dir / "Favorites" / "Start Pages");
    // "Two" is written before "One", so that the order read back can only come from the names and
    // not from the order of writing.
    ASSERT_FALSE(WriteStartPage(folder.c_str(), "Two", "http://127.0.0.1/two").IsEmpty());
    ASSERT_FALSE(WriteStartPage(folder.c_str(), "One", "http://127.0.0.1/one").IsEmpty());
    // Writing accepts a script address; it is the reading that must leave it out.
    ASSERT_FALSE(WriteStartPage(folder.c_str(), "Evil", "javascript:alert(1)").IsEmpty());
    // These two files each miss one condition: the first has the right extension but another
    // section, the second the right section but another extension.
    std::ofstream(folder + "/Other.url") << "[Other]\r\nURL=http://127.0.0.1/other\r\n";
    std::ofstream(folder + "/notes.txt") << "[InternetShortcut]\r\nURL=http://127.0.0.1/n\r\n";
    const std::vector<CString> pages = ReadStartPages(folder.c_str());
    // A wrong count ends the test here, because the lines below index the vector.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_STREQ(pages[0], "http://127.0.0.1/one");
    EXPECT_STREQ(pages[1], "http://127.0.0.1/two");
}
} // namespace
