/*
 * Exercises the small helpers the store uses on text, addresses, id lists, database values and
 * file paths. Most of them are plain functions checked against tables of input and expected
 * output. The folder test is the exception: it changes the data folder and the source of the
 * language folder, which outlive the test, and so resets both before it ends.
 */
#include "feedreader/store/data_folder.h"
#include "feedreader/store/feed_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

TEST(FeedUtils, addresses_and_search_texts_are_told_apart)
{
    struct Case
    {
        const char* text;
        bool address;
    } cases[] = {
        {"www.x", true},          {"  WWW.example", true},  {"c:\\temp", true},     {"/usr", true},
        {"\\\\server\\share", true}, {"a.de", true},        {"shop.com/path", true}, {"1.2.3.4:8080", true},
        {"10.0.0.1", true},       {"x.co", true},           {"http://x", true},     {"MAILTO:me", true},
        {"svn://host/repo", true}, {"x.info:81/a", true},   {"cn:x", false},        {"CN:www.x", false},
        {"hello world", false},   {"news:comp", false},     {"x.x", false},         {"a.", false},
        {"plain", false},         {"1.2.3:80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.address, IsAddress(c.text)) << c.text;

    // What follows the colon is dropped when it is a port number or nothing at all, but "a.b:x"
    // has no number there and stays whole.
    EXPECT_EQ(CString("a.b"), HostOf("http://a.b:8080/x"));
    EXPECT_EQ(CString("a.b:x"), HostOf("a.b:x"));
    EXPECT_EQ(CString("a.b"), HostOf("a.b:"));
    EXPECT_FALSE(HasKnownScheme("noscheme"));
}

TEST(FeedUtils, url_escape_keeps_only_letters_and_digits)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {{"a b&c", "a%20b%26c"}, {"\n", "%0A"}, {"Az09", "Az09"}, {"\xC3\xA9", "%C3%A9"}, {"", ""}};
    for (const Case& c : cases)
    {
        // UrlEscape changes the string in place. A blank becomes %20 and not a plus sign, and a
        // two-byte character becomes two escapes.
        CString text(c.in);
        UrlEscape(text);
        EXPECT_EQ(CString(c.out), text) << c.in;
    }
}

TEST(FeedUtils, resolve_url_combines_only_into_http_addresses)
{
    CString out = "unchanged";
    // A leading "about:blank" in any case is taken off before the rest is resolved against the
    // base: "d.rss" lands beside c.html, while "/feed.xml" starts from the root of the host.
    EXPECT_TRUE(ResolveUrl("http://a/b/c.html", "about:blankd.rss", out));
    EXPECT_EQ(CString("http://a/b/d.rss"), out);
    EXPECT_TRUE(ResolveUrl("http://a/b/c.html", "ABOUT:BLANK/feed.xml", out));
    EXPECT_EQ(CString("http://a/feed.xml"), out);

    // The output is reset so that the check at the end proves that none of the failing calls wrote
    // to it. The path of 300 characters is refused, not shortened.
    out = "unchanged";
    EXPECT_FALSE(ResolveUrl("http://a/b/c.html", "#top", out));
    EXPECT_FALSE(ResolveUrl("http://a/b/c.html", "ftp://x/y", out));
    EXPECT_FALSE(ResolveUrl(nullptr, "x", out));
    EXPECT_FALSE(ResolveUrl("http://a/", nullptr, out));
    EXPECT_FALSE(ResolveUrl("http://a/", ("/" + std::string(300, 'x')).c_str(), out));
    EXPECT_EQ(CString("unchanged"), out);
}

TEST(FeedUtils, text_shortening)
{
    // A text is left alone only when it is shorter than the limit. Ten characters with a limit of
    // 10 keep nine and gain two dots, so the result can be one longer than the limit.
    EXPECT_EQ(CString("0123456789"), TruncateWithDots("0123456789", 11));
    EXPECT_EQ(CString("012345678.."), TruncateWithDots("0123456789", 10));
    // A two-byte character at the cut is kept whole.
    EXPECT_EQ(CString("ab\xC3\xA9.."), TruncateWithDots("ab\xC3\xA9xyz", 4));

    CString label = "Label\nTooltip";
    CutAtNewline(label);
    EXPECT_EQ(CString("Label"), label);

    struct Case
    {
        const char* in;
        // The soft limit is where the search for a good place to stop begins, and the hard limit
        // ends it. The dots come on top: "abcde..." has eight characters for a hard limit of 5.
        int soft, hard;
        const char* out;
    } cases[] = {
        {"<b>Hello</b> world", 48, 64, "Hello world"},
        {"abcdef ghi", 3, 64, "abcdef..."},       // stops at the blank after the soft limit
        {"abc.def", 2, 64, "abc..."},             // or at a full stop
        {"abcdefgh", 2, 5, "abcde..."},           // hard limit
        {"abc<unclosed tag", 48, 64, "abc"},      // a tag without end swallows the rest
        {"12345", 2, 5, "12345"},                 // nothing left over: no dots
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.out), StripTagsAndTruncate(c.in, c.soft, c.hard)) << c.in;
}

TEST(FeedUtils, id_lists_and_database_numbers)
{
    EXPECT_EQ(CString(""), JoinIds({}));
    EXPECT_EQ(CString("3,-1,12"), JoinIds({3, -1, 12}));
    // Empty entries are skipped and not read as 0, so a doubled or trailing comma adds no id.
    EXPECT_EQ((std::vector<int32_t>{3, 5}), SplitIds("3,,5"));
    EXPECT_EQ((std::vector<int32_t>{7, 8}), SplitIds(" 7, 8,"));
    EXPECT_TRUE(SplitIds("").empty());
    EXPECT_TRUE(ContainsId({1, 2, 3}, 2));
    EXPECT_FALSE(ContainsId({1, 2, 3}, 4));

    EXPECT_EQ(0, AtolOrZero(nullptr));
    EXPECT_EQ(42, AtoiOrZero("42"));
    // A NULL column reaches these helpers as a null pointer and counts as zero or as empty text.
    EXPECT_FALSE(IsNonZero(nullptr));
    EXPECT_FALSE(IsNonZero("0"));
    EXPECT_TRUE(IsNonZero("-3"));
    EXPECT_STREQ("", TextOrEmpty(nullptr));
}

TEST(FeedUtils, folders_and_file_paths)
{
    CString module = GetModuleFolder();
    EXPECT_FALSE(module.IsEmpty());
    EXPECT_NE('/', module[module.GetLength() - 1]);
    EXPECT_EQ(module + "/styles/ccmap.xml", GetStylesFile("ccmap.xml"));

    auto temp = std::filesystem::temp_directory_path() / ("feedutils_" + std::to_string(getpid()));
    SetStoreDataFolder((temp.string() + "/data/").c_str());
    EXPECT_EQ(CString((temp.string() + "/data/newsfeed.db").c_str()), DataFilePath("newsfeed.db"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "data"));
    SetStoreDataFolder("");
    // The language folder wins only when it holds the file.
    std::filesystem::create_directories(temp / "lang");
    FILE* f = fopen((temp / "lang" / "page.htm").c_str(), "w");
    ASSERT_NE(nullptr, f);
    fclose(f);
    // The lambda holds its own copy of the path. It must be cleared before the test ends, or later
    // lookups would still ask for a folder that has been removed.
    SetLanguageFolderSource([temp] { return CString((temp / "lang").c_str()); });
    EXPECT_EQ(CString((temp / "lang" / "page.htm").c_str()), LanguageFilePath("page.htm"));
    EXPECT_EQ(module + "/language/en/other.htm", LanguageFilePath("other.htm"));
    SetLanguageFolderSource(nullptr);
    EXPECT_EQ(module + "/language/en/page.htm", LanguageFilePath("page.htm"));
    std::filesystem::remove_all(temp);
}

TEST(FeedUtils, user_agent_gets_the_reader_after_the_third_semicolon)
{
    // The inserted text brings its own semicolon and blank, and the blank already there follows,
    // hence the two blanks before the bracket. An agent with fewer than three semicolons comes
    // back unchanged.
    EXPECT_EQ(CString("Mozilla/5.0 (X11; Linux x86_64; rv:1; Halvore Vorazavu 1.5.3;  ) Gecko"),
              GetUserAgent("Mozilla/5.0 (X11; Linux x86_64; rv:1; ) Gecko"));
    EXPECT_EQ(CString("Agent (a; b)"), GetUserAgent("Agent (a; b)"));
    EXPECT_EQ(CString(""), GetUserAgent(nullptr));
}
