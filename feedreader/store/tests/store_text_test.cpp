#include "feedreader/store/store_text.h"

#include <gtest/gtest.h>

TEST(StoreText, TextShortening)
{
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
        int soft, hard;
        const char* out;
    } cases[] = {
        {"<b>Hello</b> world", 48, 64, "Hello world"},
        {"abcdef ghi", 3, 64, "abcdef..."},  // stops at the blank after the soft limit
        {"abc.def", 2, 64, "abc..."},        // or at a full stop
        {"abcdefgh", 2, 5, "abcde..."},      // hard limit
        {"abc<unclosed tag", 48, 64, "abc"}, // a tag without end swallows the rest
        {"12345", 2, 5, "12345"},            // nothing left over: no dots
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.out), StripTagsAndTruncate(c.in, c.soft, c.hard)) << c.in;
}

TEST(StoreText, IdListsAndDatabaseNumbers)
{
    EXPECT_EQ(CString(""), JoinIds({}));
    EXPECT_EQ(CString("3,-1,12"), JoinIds({3, -1, 12}));
    EXPECT_EQ((std::vector<int32_t>{3, 5}), SplitIds("3,,5"));
    EXPECT_EQ((std::vector<int32_t>{7, 8}), SplitIds(" 7, 8,"));
    EXPECT_TRUE(SplitIds("").empty());
    EXPECT_TRUE(ContainsId({1, 2, 3}, 2));
    EXPECT_FALSE(ContainsId({1, 2, 3}, 4));

    EXPECT_EQ(0, AtolOrZero(nullptr));
    EXPECT_EQ(42, AtoiOrZero("42"));
    EXPECT_FALSE(IsNonZero(nullptr));
    EXPECT_FALSE(IsNonZero("0"));
    EXPECT_TRUE(IsNonZero("-3"));
    EXPECT_STREQ("", TextOrEmpty(nullptr));
}

// Regression: the query escape once printed bytes below 0x10 as "% A" and
// high bytes as "%FFFFFFE9"; every byte now gives exactly two digits.
TEST(StoreText, QueryTextKeepsLettersAndDigitsAndEscapesEveryOtherByteInTwoDigits)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc XYZ 09", "abc%20XYZ%2009"}, {"a\tb", "a%09b"},          {"\x01", "%01"},
        {"caf\xC3\xA9", "caf%C3%A9"},     {"a&b=c%", "a%26b%3Dc%25"}, {"", ""},
    };
    for (const Case& c : cases)
    {
        CString text(c.in);
        EncodeQueryText(text);
        EXPECT_EQ(CString(c.out), text) << c.in;
    }
}
