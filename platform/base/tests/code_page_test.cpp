// Code page conversions: UTF-8 directly, other code pages through iconv, with
// the Win32 length rules and replacement of what cannot be converted.
#include "platform/base/code_page.h"

#include <gtest/gtest.h>

TEST(CodePage, Utf8AndTheSystemCodePageDecodeToUtf16WithSurrogatePairs)
{
    // CP_ACP must give the same result as CP_UTF8 here. The four characters take one, two, three
    // and four bytes, and the last one lies above U+FFFF, so the expected string has five units,
    // not four.
    for (UINT cp : {(UINT)CP_ACP, (UINT)CP_UTF8})
        EXPECT_EQ(CodePageToUtf16(cp, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
                  std::u16string(u"A\u00e9\u20ac\U0001F600"))
            << cp;
    EXPECT_EQ(Utf16ToCodePage(CP_UTF8, u"A\u00e9\u20ac\U0001F600"),
              "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToCodePage(CP_UTF8, std::u16string(1, (char16_t)0xD800) + u"x"), "\xEF\xBF\xBDx")
        << "a lone surrogate is written as U+FFFD";
}

TEST(CodePage, LengthsFollowTheTerminatorAndSizeQueryRules)
{
    char16_t buf[8];
    // A length of -1 takes in the terminator, so "ab" counts as 3, and a null buffer of size 0
    // asks for that count without writing.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", -1, buf, 8), 3);
    EXPECT_EQ(buf[2], u'\0');
    // An explicit length converts just those bytes and adds no terminator, hence 2.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "ab", 2, buf, 8), 2);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, buf, 2), 0) << "too small";
    // A zero length and a null source both answer 0, the same value as a buffer that is too small.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, buf, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, buf, 8), 0);
    char out[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, out, 8, nullptr, nullptr), 3);
    EXPECT_STREQ(out, "\xC3\xA9");
    // The letter's two bytes would fit, but -1 also asks for the terminator, so three are needed.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00e9", -1, out, 2, nullptr, nullptr), 0);
}

TEST(CodePage, InvalidBytesBecomeReplacementCharactersUnlessStrict)
{
    struct Case
    {
        // The first case is split into two literals because "b" is a hex digit and would otherwise
        // be read as part of the \xFF escape.
        const char* bytes;
        // Each rejected byte gives its own U+FFFD, so the cut E2 82 yields two.
        std::u16string wide;
    } cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xE2\x82", u"\uFFFD\uFFFD"},                     // cut at the end
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CodePageToUtf16(CP_UTF8, c.bytes), c.wide) << c.bytes;
        char16_t buf[16];
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes, -1, buf, 16), 0)
            << c.bytes;
    }
    // A Shift-JIS lead byte cut off by the end.
    EXPECT_EQ(CodePageToUtf16(932, "a\x82"), u"a\uFFFD");
    EXPECT_EQ(CodePageToUtf16(932, "\x82\xA0"), u"\u3042");
    // A bad pair at the very end that the Korean decoder takes whole before
    // it reports it: one replacement, and no read past the end.
    EXPECT_EQ(CodePageToUtf16(949, "a\xA2\xE8"), u"a\uFFFD");
    // The comparison starts at the ninth unit: the last ampersand, then a single U+FFFD for both
    // A2 and E8.
    EXPECT_EQ(CodePageToUtf16(949, "!;;&\xA6!;\xAD&\xA2\xE8").substr(8), u"&\uFFFD");
}

TEST(CodePage, OtherCodePagesGoThroughTheirIconvNames)
{
    struct Case
    {
        UINT cp;
        const char* bytes;
        std::u16string wide;
    } cases[] = {
        {1252, "\x80\xE9", u"\u20ac\u00e9"}, {28591, "\xE9", u"\u00e9"},
        {28605, "\xA4", u"\u20ac"},          {20866, "\xC1", u"\u0430"},
        {1251, "\xC0", u"\u0410"},           {1200, "A\0", u"A"},
        {936, "\xC4\xE3", u"\u4f60"},        {950, "\xA4\x40", u"\u4e00"},
    };
    for (const Case& c : cases)
    {
        // The 1200 case holds a zero byte, so its length of 2 is given; built from the pointer
        // alone, the string would end after "A".
        std::string bytes = c.cp == 1200 ? std::string(c.bytes, 2) : std::string(c.bytes);
        EXPECT_EQ(CodePageToUtf16(c.cp, bytes), c.wide) << c.cp;
        EXPECT_EQ(Utf16ToCodePage(c.cp, c.wide), bytes) << c.cp;
    }
    EXPECT_EQ(CodePageIconvName(28592), "ISO-8859-2");
    EXPECT_EQ(CodePageIconvName(1253), "CP1253");
}

TEST(CodePage, UnmappableCharactersBecomeTheDefaultAndUnknownCodePagesFail)
{
    BOOL used = FALSE;
    char out[16];
    int n = WideCharToMultiByte(1252, 0, u"a\u4e00b", 3, out, 16, nullptr, &used);
    // With an explicit length the output has no terminator, so the string is built from the
    // returned count.
    EXPECT_EQ(std::string(out, n), "a?b");
    EXPECT_TRUE(used);
    // The caller's "#" takes the place of the usual "?".
    n = WideCharToMultiByte(1252, 0, u"\u4e00", 1, out, 16, "#", &used);
    EXPECT_EQ(std::string(out, n), "#");

    EXPECT_FALSE(IsValidCodePage(99999));
    EXPECT_TRUE(IsValidCodePage(1252));
    char16_t buf[8];
    EXPECT_EQ(MultiByteToWideChar(99999, 0, "a", -1, buf, 8), 0);
    EXPECT_EQ(WideCharToMultiByte(99999, 0, u"a", -1, out, 8, nullptr, nullptr), 0);
}
