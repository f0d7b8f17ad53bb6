/*
 * Checks which addresses the reader agrees to open, which ones it hands to the subscription
 * wizard, and how a feed: address becomes the web address it stands for. The decisions rest on the
 * text of the address and, for local pages, on the data and styles folders. The first test
 * therefore moves the data folder to a place of its own before it builds any local address.
 */
#include "feedreader/store/data_folder.h"
#include "feedreader/store/followed_address.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace
{
// Points the data folder at a folder of the test's own for its lifetime.
struct CScopedDataFolder
{
    // Members are initialised before the constructor body runs, so the path is ready when it is
    // passed on as the data folder.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("followed_" + std::to_string(getpid()));
    CScopedDataFolder() { SetStoreDataFolder(folder.c_str()); }
    // The setting is reset first, so that it never names a folder that is already gone.
    ~CScopedDataFolder()
    {
        SetStoreDataFolder("");
        std::filesystem::remove_all(folder);
    }
};
} // namespace

TEST(FollowedAddress, OnlyWebAddressesAndTheReadersOwnPagesAreFollowed)
{
    CScopedDataFolder data;
    // No such page is ever written, so an address is accepted for where it points and not because
    // the file exists.
    const std::string own = FileAddress((data.folder / "newspaper.htm").c_str()).GetString();
    const std::string style = FileAddress((GetStylesFolder() + "/x.htm").GetString()).GetString();
    // Blanks around an address are ignored and schemes match in any case, but a tab or line break
    // inside refuses it. Web views drop those characters, so "java", a tab and "script:" would run
    // as a script.
    const struct
    {
        std::string address;
        bool followed;
    } cases[] = {
        {"http://example.com/a", true},
        {"HTTPS://example.com/", true},
        {"  http://example.com/  ", true},
        {"about:blank", true},
        {"ABOUT:BLANK", true},
        {own, true},
        {own + "#item3", true},
        {style, true},
        {"javascript:alert(1)", false},
        {"  JavaScript:alert(1)", false},
        {"java\tscript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"vbscript:msgbox", false},
        {"file:///etc/passwd", false},
        {"file://localhost/etc/passwd", false},
        {"feed://example.com/rss", false},
        {"about:config", false},
        {"http://exa\nmple.com/", false},
        {"//example.com/", false},
        {"", false},
        // Out of the data folder by dot steps, spelt plainly or escaped.
        {FileAddress((data.folder / ".." / "x.htm").c_str()).GetString(), false},
        {"file://" + data.folder.string() + "/%2E%2E/x.htm", false},
        {"file://" + data.folder.string() + "/a%00.htm", false},
        {"file://" + data.folder.string() + "x/a.htm", false},
        {"file://" + data.folder.string(), false},
    };
    // The last rows guard the edge of the data folder: %2E%2E is ".." once decoded, a neighbour
    // whose name merely begins like the folder's is outside, and the folder itself is not a page.
    for (const auto& c : cases)
        EXPECT_EQ(c.followed, IsFollowableAddress(c.address.c_str())) << c.address;
    EXPECT_FALSE(IsFollowableAddress(nullptr));
    EXPECT_TRUE(IsWebAddress("http://a/"));
    EXPECT_FALSE(IsWebAddress("about:blank"));
    EXPECT_FALSE(IsWebAddress(own.c_str()));
}

TEST(FollowedAddress, TheRefusalNamesTheAddressShortAndOnOneLine)
{
    // The line break becomes a blank, so the text before and after it can be found as one piece.
    CString text = RefusedAddressMessage("javascript:alert(1)\nfetch('x')");
    EXPECT_NE(-1, text.Find("javascript:alert(1) fetch"));
    EXPECT_EQ(-1, text.Find('\n'));
    CString data = RefusedAddressMessage(("data:text/html," + std::string(5000, 'A')).c_str());
    // The limit applies to the whole message, not just to the address quoted in it.
    EXPECT_LT(data.GetLength(), 200);
}

TEST(FollowedAddress, TheWizardIsGivenOnlyWebAndFeedAddresses)
{
    const struct
    {
        std::string address;
        bool taken;
    } cases[] = {
        {"http://example.com/feed.xml", true},
        {" https://example.com/rss ", true},
        {"feed://example.com/rss.xml", true},
        {"FEED:http://example.com/rss.xml", true},
        {"feed:https://example.com/", true},
        {"feed:", false},
        {"feed:///etc/passwd", false},
        {"feed:javascript:alert(1)", false},
        {"javascript:alert(1)", false},
        {"data:text/xml,<rss/>", false},
        {"file:///etc/passwd", false},
        {"about:blank", false},
        {"", false},
        {"http://example.com/\nx", false},
        {"http://example.com/" + std::string(100 * 1024, 'a'), false},
    };
    // Only the first 60 characters are printed on failure, because of the very long last row.
    for (const auto& c : cases)
        EXPECT_EQ(IsSubscribableAddress(c.address.c_str()), c.taken) << c.address.substr(0, 60);
    EXPECT_FALSE(IsSubscribableAddress(nullptr));
}

TEST(FollowedAddress, AFeedAddressStandsForTheWebAddressItNames)
{
    const struct
    {
        const char* address;
        const char* web;
    } cases[] = {
        {"http://h/rss", "http://h/rss"},
        {" https://h/rss ", "https://h/rss"},
        {"feed://h/rss", "http://h/rss"},
        {"FEED://h:8080/rss", "http://h:8080/rss"},
        {"feed:https://h/rss", "https://h/rss"},
        {"feed:javascript:alert(1)", ""},
        {"feed:///etc/passwd", ""},
        {"feed:", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CString(c.web), WebAddressOfFeed(c.address)) << c.address;
}
