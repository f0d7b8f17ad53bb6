// The line break helpers of the string functions on formatted texts: plain
// text through formatted text and back, hard and soft line breaks.
#include "editor/model/common/string_helpers.h"
#include "editor/model/common/text_content.h"
#include "editor/text/rtf_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Two fonts and two colours, so that the conversion to plain text meets header groups whose names
// and numbers must not show up in the result.
const char* kTwoTables = "{\\fonttbl {\\f0 Arial;}{\\f1 Courier New;}}"
                         "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}";
} // namespace

TEST(RtfLineBreaks, PlainTextSurvivesTheWayThroughFormattedText)
{
    // The samples hold backslashes, braces and words that look like control words, which must come
    // back as typed, besides a byte above 127 and the empty text.
    const char* texts[] = {
        "plain",
        "two\r\nlines\r\n",
        "C:\\line\\{x}\\softline",
        "{\\b1 not a word}",
        "caf\xE9 \\'e9",
        "",
    };
    for (const char* plain : texts)
    {
        CString t(plain);
        EXPECT_EQ(PlainTextToRtf(t), 0) << plain;
        int breaks = 0;
        for (const char* p = plain; (p = std::strstr(p, "\r\n")); p += 2)
            ++breaks;
        // A CR LF pair counts as one character: "two\r\nlines\r\n" has 12 bytes and 2 pairs, so 10
        // is expected.
        EXPECT_EQ(CountTextChars(t), (int)std::strlen(plain) - breaks) << plain;
        RtfToPlainKeepLines(t);
        EXPECT_STREQ(t, plain);
    }
}

TEST(RtfLineBreaks, TextContentIsWhatRemainsBesidesControlWords)
{
    const struct
    {
        const char* pszText;
        bool bContent;
    } cases[] = {
        {"", false},
        {"\\b1 \\i1 \\sect \\cf2 ", false},
        {"\\b1 Router\\sect ", true},
        {"\\sect \\sect x", true},
        {"\\\\", true}, // an escaped backslash is text
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bContent, HasTextContent(c.pszText)) << c.pszText;
    EXPECT_FALSE(HasTextContent(nullptr));
}

TEST(RtfLineBreaks, PlainWithLinesAndHardToSoft)
{
    CString t(std::string(kTwoTables) + "\\b1 one\\line two\\softline three");
    RtfToPlainKeepLines(t);
    // The soft break vanishes without leaving even a space, which joins "two" and "three".
    EXPECT_STREQ(t, "one\r\ntwothree");

    // A typed "\line" is text and stays text.
    CString typed("C:\\\\line x\\line y");
    RtfToPlainKeepLines(typed);
    EXPECT_STREQ(typed, "C:\\line x\r\ny");

    CString h("one\\line two\\line three");
    // The result is 0 although both breaks are changed, so it is no count of replacements.
    EXPECT_EQ(HardToSoftLineBreaks(h), 0);
    EXPECT_STREQ(h, "one \\softline two \\softline three");
    CString esc("a\\\\line b");
    HardToSoftLineBreaks(esc);
    EXPECT_STREQ(esc, "a\\\\line b");

    // The space that the other direction put before each soft break is taken out again, so the
    // round trip restores the text.
    SoftToHardLineBreaks(h);
    EXPECT_STREQ(h, "one\\line two\\line three");
    CString escSoft("a\\\\softline b");
    SoftToHardLineBreaks(escSoft);
    EXPECT_STREQ(escSoft, "a\\\\softline b");
}
