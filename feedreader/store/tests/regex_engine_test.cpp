#include "feedreader/store/regex_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct FindCase
{
    const char* pattern;
    const char* text;
    int offset; // -1: no match
};

const FindCase kFindCases[] = {
    {"", "anything", 0},
    {"", "", 0},
    {"ab*c", "ac", 0},
    {"ab*c", "xxabbbc", 2},
    {"ab+c", "ac", -1},
    {"ab+c", "abbc", 0},
    {"colou?r", "my color", 3},
    {"colou?r", "my colour", 3},
    {"x(a|b)+y", "xabay", 0},
    {"x(a|b)+y", "--xy xabay", 5},
    {"x(a|b)+y", "xacy", -1},
    {"cat|dog", "hotdog", 3},
    {"a|", "xyz", 0}, // an empty alternative matches the empty string
    {"[]-]", "a]", 1},
    {"[]-]", "a-", 1},
    {"[]-]", "abc", -1},
    {"[^0-9]", "7", -1},
    {"[^0-9]", "7x", 1},
    {"[a-c-]+z", "--b-z", 0},
    {"^abc", "abcabc", 0},
    {"^abc", "xabc", -1},
    {"abc$", "abcabc", 3},
    {"abc$", "abcx", -1},
    {"^b", "a\nb", -1}, // ^ is the start of the text, not of a line
    {"a$", "a\nb", -1},
    {"\\.", "abc", -1},
    {"\\.", "a.c", 1},
    {"a.c", "abc", 0},
    {"a.*c", "xabbbcz", 1},
    {"(ab)*c", "ababc", 0},
    {"(ab)*c", "abac", 3},
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)", "-abcdefghi", 1},
    {"\xE9t\xE9", "caf\xE9t\xE9", 3},   // a literal above 127 found beyond offset 0
    {"[\xE0-\xEF]+", "abc\xE9\xE8", 3}, // a class holding bytes above 127
    {"[^\xE9]", "\xE9\xE9x", 2},
    {".*needle", "haystack with a needle", 0},
    {"x+needle", "haystack with a needle", -1}, // required literal present, no match
    {"a*b", "nothing here", -1},
};

TEST(RegexEngine, FindsTheLeftmostMatch)
{
    for (const FindCase& c : kFindCases)
    {
        CRegexEngine engine;
        ASSERT_TRUE(engine.Compile(c.pattern)) << c.pattern;
        EXPECT_EQ(engine.Find(c.text), c.offset) << "'" << c.pattern << "' in '" << c.text << "'";
    }
}

TEST(RegexEngine, RefusesInvalidPatterns)
{
    const char* refused[] = {
        "(a*)*",
        "a**",
        "*a",
        "+",
        "?",
        "a+*",
        "a?+",
        "[z-a]",
        "a\\",
        "[abc",
        "(ab",
        "ab)",
        "()*",
        "(|a)+",
        "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", // a tenth group
    };
    for (const char* pattern : refused)
    {
        CRegexEngine engine;
        EXPECT_FALSE(engine.Compile(pattern)) << pattern;
        EXPECT_FALSE(engine.IsCompiled());
        EXPECT_EQ(engine.Find("a"), -1) << pattern; // a refused pattern matches nothing
        EXPECT_EQ(engine.Find(""), -1) << pattern;
    }
    CRegexEngine none;
    EXPECT_FALSE(none.Compile(nullptr));
    EXPECT_EQ(none.Find("abc"), -1);
}

TEST(RegexEngine, RecompileReplacesTheProgramAndAbsentTextMatchesNothing)
{
    CRegexEngine engine;
    ASSERT_TRUE(engine.Compile("b"));
    EXPECT_EQ(engine.Find(nullptr), -1);
    EXPECT_EQ(engine.Find("abc"), 1);
    EXPECT_FALSE(engine.Compile("(")); // a failed compile forgets the earlier program
    EXPECT_EQ(engine.Find("abc"), -1);
}

TEST(RegexEngine, OverlongPatternIsRefused)
{
    CRegexEngine engine;
    EXPECT_TRUE(engine.Compile(std::string(20000, 'a').c_str()));
    EXPECT_FALSE(engine.Compile(std::string(40000, 'a').c_str())); // beyond the 16-bit links
}

TEST(RegexEngine, HugeTextsAndHopelessPatternsEndWithoutCrashing)
{
    // A loop that recurses a few levels per character: the search gives up
    // on starting points too deep to follow instead of exhausting the stack.
    std::string text = std::string(200000, 'a') + "c";
    CRegexEngine deep;
    ASSERT_TRUE(deep.Compile("(a|b)*c"));
    int found = deep.Find(text.c_str());
    EXPECT_TRUE(found == -1 || (found >= 0 && found < (int)text.size()));
    EXPECT_EQ(deep.Find("ababc"), 0); // the engine stays usable

    CRegexEngine simple; // single-character repetitions count their run without recursing
    ASSERT_TRUE(simple.Compile("a*c$"));
    EXPECT_EQ(simple.Find(text.c_str()), 0);

    // Exponential backtracking ends within the search's step budget.
    std::string hopeless = std::string(40, 'a') + "-b";
    CRegexEngine exponential;
    ASSERT_TRUE(exponential.Compile("(a|aa)*(a|aa)*(a|aa)*b"));
    found = exponential.Find(hopeless.c_str());
    EXPECT_TRUE(found == -1 || found == 41);
}
} // namespace
