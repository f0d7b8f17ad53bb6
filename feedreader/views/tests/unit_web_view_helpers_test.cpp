// The shell services and web view helpers that need no window: file names
// from titles, the registry reads of the shell folder and host option keys,
// the byte buffer and the mouse gesture recogniser.
#include "feedreader/views/shell_services.h"
#include "feedreader/views/web_view_helpers.h"
#include "platform/registry/registry.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace
{
TEST(ShellServicesTest, SanitizeFileNameTurnsEveryReservedCharacterIntoADash)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a.b?c", "a-b-c"},
        {"News from www.example.com?", "News from www-example-com-"},
        {"\"q\":/*?|<>\\.", "-q----------"},
        {"plain title", "plain title"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        std::string text = c.in;
        SanitizeFileName(text.data());
        EXPECT_EQ(text, c.out) << c.in;
    }
    SanitizeFileName(nullptr);
}

class ShellRegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-shell-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegUnloadAll(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    static void Put(const char* key, const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY h = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                 nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(h, name, 0, type, (const BYTE*)data, size), ERROR_SUCCESS);
        RegCloseKey(h);
    }
    std::filesystem::path m_dir;
};

constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Vorazavu\\Shell Folders";

TEST_F(ShellRegistryTest, OnlyStringValuesEndedByTheirZeroAreRead)
{
    Put(kShellFoldersKey, "Desktop", REG_SZ, "/home/u/Desktop", 16);
    Put(kShellFoldersKey, "Favorites", REG_EXPAND_SZ, "/home/u/Fav", 12);
    const DWORD number = 7;
    Put(kShellFoldersKey, "Number", REG_DWORD, &number, sizeof number);
    Put(kShellFoldersKey, "Unended", REG_SZ, "abc", 3);
    Put("Software\\Halvore Vorazavu\\Options", "Web StartPagesFolder", REG_SZ, "/s", 3);

    char buffer[260];
    DWORD size = sizeof buffer;
    ASSERT_TRUE(ReadShellFolder("Desktop", buffer, &size));
    EXPECT_STREQ(buffer, "/home/u/Desktop");
    EXPECT_EQ(size, 16u);
    size = sizeof buffer;
    EXPECT_TRUE(ReadShellFolder("Favorites", buffer, &size));
    size = sizeof buffer;
    ASSERT_TRUE(ReadHostOption("Web StartPagesFolder", buffer, &size));
    EXPECT_STREQ(buffer, "/s");
    for (const char* refused : {"Number", "Unended", "Missing"})
    {
        size = sizeof buffer;
        EXPECT_FALSE(ReadShellFolder(refused, buffer, &size)) << refused;
        EXPECT_EQ(size, sizeof buffer) << refused;
    }
    // Too small a buffer is a failure, not a cut text.
    size = 4;
    EXPECT_FALSE(ReadShellFolder("Desktop", buffer, &size));
    // The host option is not read from the shell folder key, nor the reverse.
    size = sizeof buffer;
    EXPECT_FALSE(ReadHostOption("Desktop", buffer, &size));
}

TEST(ShellServicesTest, ABufferHoldsOneByteMoreThanAskedAndNothingForZero)
{
    CBuffer empty(0);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0u);
    CBuffer buffer(10);
    ASSERT_NE(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 10u);
    buffer.GetData()[10] = 0; // the extra byte is there
    buffer.Resize(0);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0u);
}

TEST(MouseGestureTest, LettersFollowTheDominantAxisWithoutRepeatsAndKeepTheLastThree)
{
    CMouseGesture g;
    g.Begin(100, 100);
    g.AddPoint(120, 100); // right
    g.AddPoint(140, 102); // right again: no new letter
    g.AddPoint(141, 130); // down
    EXPECT_EQ(std::string(g.GetGesture(true)), "RD");
    EXPECT_EQ(std::string(g.GetGesture(false)), "");
    g.AddPoint(141, 160); // down again after consuming
    EXPECT_EQ(std::string(g.GetGesture(false)), "D");

    // Small moves add up; equal sizes give no letter.
    g.Begin(0, 0);
    for (int x = 3; x <= 9; x += 3)
        g.AddPoint(x, 0);
    EXPECT_EQ(std::string(g.GetGesture(false)), "R");
    g.Begin(0, 0);
    g.AddPoint(20, 20);
    EXPECT_EQ(std::string(g.GetGesture(false)), "");

    // Four directions keep only the last three.
    g.Begin(0, 0);
    g.AddPoint(0, 20); // D
    g.AddPoint(0, 0);  // U
    g.AddPoint(20, 0); // R
    g.AddPoint(0, 0);  // L
    EXPECT_EQ(std::string(g.GetGesture(false)), "URL");
}
} // namespace
