// CCodePageString: code page to UTF-16 and UTF-8, with character references
// replaced through the entity map while converting.
#include "feedreader/store/charset_map.h"
#include "feedreader/store/code_page_string.h"
#include "feedreader/store/entity_map.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
std::string CodePageData(const char* name)
{
    return std::string(TT_TEST_DATA) + "/" + name;
}
std::string CodePageShipped(const char* name)
{
    return std::string(TT_TEST_DATA) + "/../../../resources/styles/" + name;
}
// Copies the result at once, because the returned pointer belongs to the converter and lasts only
// until its next conversion. The length starts at -1 so that a call that never sets it fails the
// check, which expects UTF-16 units without the terminator.
std::u16string Wide(CCodePageString& s, int cp, const char* text, bool decode)
{
    int len = -1;
    const char16_t* w = s.ToWide(cp, text, &len, decode);
    std::u16string out(w);
    EXPECT_EQ(len, (int)out.size()) << text;
    return out;
}
} // namespace

TEST(CodePageString, ReferencesTheMapKnowsAreReplacedAndEverythingElseStaysAsWritten)
{
    // The map is never handed to the converter. Being alive is enough, since it registers itself
    // as the process-wide instance.
    CEntityMap map;
    ASSERT_TRUE(map.LoadFile(CodePageShipped("entities.xml").c_str()));
    std::string longName = "&" + std::string(200, 'a') + ";";
    // Input is UTF-8 and the expected text UTF-16, so U+1F600 (decimal 128512) counts as two
    // units. D800 is half of a surrogate pair and 0x110000 lies one past the last code point, so
    // both references stay as written.
    struct Case
    {
        std::string text;
        std::u16string expected;
    } cases[] = {
        {"&amp;", u"&"},
        {"a&lt;b&gt;c", u"a<b>c"},
        {"&#65;&#x41;&#X41;", u"AAA"},
        {"&#128512;", u"\U0001F600"}, // above U+FFFF: the whole character
        {"&#x1F600;", u"\U0001F600"},
        {"&#0;", u"&#0;"},
        {"&&amp;", u"&&amp;"}, // the second '&' ends the first and is copied
        {"& x", u"& x"},
        {"a &amp b", u"a &amp b"},
        {"&unknown;", u"&unknown;"},
        {"&AMP;", u"&AMP;"},
        {"&;", u"&;"},
        {"tail &amp", u"tail &amp"},
        {"&#xD800;", u"&#xD800;"}, // not a character
        {"&#99999999999;", u"&#99999999999;"},
        {"&#x110000;", u"&#x110000;"},
        {longName, std::u16string(u"&") + std::u16string(200, u'a') + u";"},
        {"\xC3\xA9&eacute;", u"\u00e9\u00e9"},
    };
    CCodePageString s;
    for (const Case& c : cases)
        EXPECT_EQ(Wide(s, 65001, c.text.c_str(), true), c.expected) << c.text;
    EXPECT_EQ(Wide(s, 65001, "&amp;", false), u"&amp;") << "decoding only when asked";
}

TEST(CodePageString, WithoutAnEntityMapDecodingIsThePlainConversion)
{
    // With no map alive even "&#65;" stays as it is, although CEntityMap itself reads numeric
    // references without any loaded names.
    ASSERT_EQ(CEntityMap::Instance(), nullptr);
    CCodePageString s;
    EXPECT_EQ(Wide(s, 65001, "&amp;&#65;", true), u"&amp;&#65;");
}

TEST(CodePageString, CodePage1200IsReadAsUtf8AndZeroIsTheSystemCodePage)
{
    CCodePageString s;
    EXPECT_EQ(Wide(s, 1200, "\xC3\xA9t\xC3\xA9", false), u"\u00e9t\u00e9");
    // This line and the one for 99999 expect two UTF-8 bytes to become one character, so they hold
    // only where the system code page is UTF-8.
    EXPECT_EQ(Wide(s, 0, "\xC3\xA9", false), u"\u00e9");
    EXPECT_EQ(Wide(s, 1252, "\x80", false), u"\u20ac");
    EXPECT_EQ(Wide(s, 99999, "\xC3\xA9", false), u"\u00e9")
        << "a code page the system cannot convert reads as the system code page";
    EXPECT_EQ(Wide(s, 65001, nullptr, false), u"");
    EXPECT_EQ(Wide(s, 65001, "", true), u"");
}

TEST(CodePageString, Utf8LengthsCountTheTerminatorAndResultsLiveUntilTheNextConversion)
{
    CCodePageString s;
    int len = 0;
    const char16_t* wide = s.ToWide(1252, "caf\xE9", &len, false);
    // ToWide counts four units without the terminator, while ToUtf8 below counts it: five bytes
    // for the same word plus the zero make 6.
    EXPECT_EQ(len, 4);
    // The object's own UTF-16 result may be converted further.
    const char* utf8 = s.ToUtf8(wide, &len);
    EXPECT_STREQ(utf8, "caf\xC3\xA9");
    EXPECT_EQ(len, 6);
    EXPECT_STREQ(s.ToUtf8FromCodePage(20866, "\xC1", &len), "\xD0\xB0");
    EXPECT_EQ(len, 3);
    EXPECT_STREQ(s.ToUtf8(u"", &len), "");
    EXPECT_EQ(len, 1);
}

TEST(CodePageString, CharsetNamesPickTheCodePageFromTheMap)
{
    CCodePageString s;
    int len = 0;
    ASSERT_EQ(CCharsetMap::Instance(), nullptr);
    // The name says utf-8, but without a map it has no effect: byte 0x80 is the euro sign in
    // Windows-1252, which takes three UTF-8 bytes, four with the terminator.
    EXPECT_STREQ(s.ToUtf8FromCharset("utf-8", "\x80", &len), "\xE2\x82\xAC")
        << "without a map the text is Windows-1252";
    EXPECT_EQ(len, 4);

    CCharsetMap map;
    ASSERT_TRUE(map.LoadFile(CodePageData("ccmap_edge_cases.xml").c_str()));
    // The length pointer may be null when the caller does not need the length.
    EXPECT_STREQ(s.ToUtf8FromCharset("ISO-8859-1", "\xE9", nullptr), "\xC3\xA9");
    EXPECT_STREQ(s.ToUtf8FromCharset("UTF-8", "\xC3\xA9", nullptr), "\xC3\xA9");
    EXPECT_STREQ(s.CharsetToUtf8("x-unknown", "\xC3\xA9"), "\xC3\xA9")
        << "a name the map does not hold is the system code page (UTF-8)";
}
