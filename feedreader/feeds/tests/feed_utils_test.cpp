/*
 * Checks the text helpers of the feed code with small tables of inputs and expected results:
 * telling addresses from search words, cutting out a host, escaping, resolving links and extending
 * a user agent. No network or file is involved, and the tests share no state. Table rows report
 * their input on failure, so a new case is one more row.
 */
#include "feedreader/feeds/feed_utils.h"

#include <gtest/gtest.h>

TEST(FeedUtils, AddressesAndSearchTextsAreToldApart)
{
    struct Case
    {
        const char* text;
        bool address;
    } cases[] = {
        {"www.x", true},
        {"  WWW.example", true},
        {"c:\\temp", true},
        {"/usr", true},
        {"\\\\server\\share", true},
        {"a.de", true},
        {"shop.com/path", true},
        {"1.2.3.4:8080", true},
        {"10.0.0.1", true},
        {"x.co", true},
        {"http://x", true},
        {"MAILTO:me", true},
        {"svn://host/repo", true},
        {"x.info:81/a", true},
        {"cn:x", false},
        {"CN:www.x", false},
        {"hello world", false},
        {"news:comp", false},
        {"x.x", false},
        {"a.", false},
        {"plain", false},
        {"1.2.3:80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.address, IsAddress(c.text)) << c.text;

    // A port is cut off when it is a number or empty, so "a.b:8080" and "a.b:" both give "a.b".
    // With "a.b:x" the tail is no port and the text stays whole.
    EXPECT_EQ(CString("a.b"), HostOf("http://a.b:8080/x"));
    EXPECT_EQ(CString("a.b:x"), HostOf("a.b:x"));
    EXPECT_EQ(CString("a.b"), HostOf("a.b:"));
    EXPECT_FALSE(HasKnownScheme("noscheme"));
}

TEST(FeedUtils, UrlEscapeKeepsOnlyLettersAndDigits)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b&c", "a%20b%26c"}, {"\n", "%0A"}, {"Az09", "Az09"}, {"\xC3\xA9", "%C3%A9"}, {"", ""}};
    // Escaping works in place and byte by byte: the two UTF-8 bytes of an e-acute become two
    // escapes, "%C3%A9".
    for (const Case& c : cases)
    {
        CString text(c.in);
        UrlEscape(text);
        EXPECT_EQ(CString(c.out), text) << c.in;
    }
}

TEST(FeedUtils, ResolveUrlCombinesOnlyIntoHttpAddresses)
{
    CString out = "unchanged";
    // A leading "about:blank", in any case, is dropped before resolving. What is left, "d.rss",
    // then replaces c.html in the folder /b/, while "/feed.xml" starts again at the root.
    EXPECT_TRUE(ResolveUrl("http://a/b/c.html", "about:blankd.rss", out));
    EXPECT_EQ(CString("http://a/b/d.rss"), out);
    EXPECT_TRUE(ResolveUrl("http://a/b/c.html", "ABOUT:BLANK/feed.xml", out));
    EXPECT_EQ(CString("http://a/feed.xml"), out);
    // Relative links on https pages resolve as on http ones.
    EXPECT_TRUE(ResolveUrl("https://a/b/c.html", "d.rss", out));
    EXPECT_EQ(CString("https://a/b/d.rss"), out);
    EXPECT_TRUE(ResolveUrl("HTTPS://a/b/c.html", "/feed.xml", out));
    EXPECT_EQ(CString("https://a/feed.xml"), out);
    EXPECT_TRUE(ResolveUrl("http://a/b/c.html", "https://x/y.rss", out));
    EXPECT_EQ(CString("https://x/y.rss"), out);

    // The five refused calls share one output, and the single check after them proves that none of
    // them wrote to it. Callers can keep an earlier value there across a failure.
    out = "unchanged";
    EXPECT_FALSE(ResolveUrl("http://a/b/c.html", "#top", out));
    EXPECT_FALSE(ResolveUrl("http://a/b/c.html", "ftp://x/y", out));
    EXPECT_FALSE(ResolveUrl(nullptr, "x", out));
    EXPECT_FALSE(ResolveUrl("http://a/", nullptr, out));
    EXPECT_FALSE(ResolveUrl("http://a/", ("/" + std::string(300, 'x')).c_str(), out));
    EXPECT_EQ(CString("unchanged"), out);
}

TEST(FeedUtils, UserAgentGetsTheReaderAfterTheThirdSemicolon)
{
    EXPECT_EQ(CString("Mozilla/5.0 (X11; Linux x86_64; rv:1; Halvore Vorazavu 1.5.3;  ) Gecko"),
              GetUserAgent("Mozilla/5.0 (X11; Linux x86_64; rv:1; ) Gecko"));
    // With fewer than three semicolons the agent comes back as it was, and a null pointer gives an
    // empty text.
    EXPECT_EQ(CString("Agent (a; b)"), GetUserAgent("Agent (a; b)"));
    EXPECT_EQ(CString(""), GetUserAgent(nullptr));
}
