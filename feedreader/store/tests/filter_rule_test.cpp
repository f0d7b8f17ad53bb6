/*
 * Checks watch rules in three steps: turning a natural expression into a regular expression,
 * matching a rule against an item in memory, and finding the rule's scope and saving it in a
 * database. For matching, the tests fill in the pattern and options first, then call Prepare, then
 * Matches. Scope and saving need the group and channel tables, so those tests run on the database
 * fixture, which gives each of them a fresh file.
 */
#include "feedreader/store/filter_rule.h"
#include "filter_db_fixture.h"

#include <gtest/gtest.h>

namespace
{
using storetest::FilterDbTest;
// One expression and the regular expression it must become, compared letter by letter, so a change
// in grouping shows up even when the result would match the same texts.
struct TranslateCase
{
    const char* pattern;
    bool wholeWord;
    const char* expected; // nullptr: the expression does not parse
};

TEST(FilterExpression, TranslatesNaturalExpressions)
{
    // A regular expression has no AND, so both orders are written out: "a and b" becomes
    // a.*b|b.*a. Operators are taken from left to right without precedence, and an operand that is
    // already a combination gets a (?:) group, because a bare | would otherwise split the whole
    // expression. Whole word puts \< and \> around each word, not around the expression.
    const TranslateCase cases[] = {
        {"apple AND (pie OR tart)", true,
         "\\<apple\\>.*(\\<pie\\>|\\<tart\\>)|(\\<pie\\>|\\<tart\\>).*\\<apple\\>"},
        {"a and b", false, "a.*b|b.*a"},
        {"a&b", false, "a.*b|b.*a"},
        {"a or b|c", false, "(?:a|b)|c"},
        // Regression: a reduced operand is grouped, so this keeps meaning "(a OR b) AND c".
        {"a OR b AND c", false, "(?:a|b).*c|c.*(?:a|b)"},
        {"(a OR b) AND c", false, "(a|b).*c|c.*(a|b)"},
        {"\"this AND that\"", false, "this AND that"},
        {"  \"big red\"  ", false, "big red"},
        {"1+1 OR 3.5", false, "1\\+1|3\\.5"},
        {"x(y)", false, nullptr},
        {"a AND ", false, nullptr},
        {"a & & b", false, nullptr},
        {"()", false, nullptr},
        {"(a)(b)", false, nullptr},
        {"", false, nullptr},
    };
    for (const TranslateCase& c : cases)
    {
        // The preset text shows that a failed translation leaves the caller's string alone.
        CString out = "untouched";
        CFilterExpression expression;
        bool ok = expression.Translate(c.pattern, c.wholeWord, out);
        if (c.expected)
        {
            EXPECT_TRUE(ok) << c.pattern;
            EXPECT_STREQ(out, c.expected) << c.pattern;
        }
        else
        {
            EXPECT_FALSE(ok) << c.pattern;
            EXPECT_STREQ(out, "untouched") << c.pattern;
        }
    }
}

// One rule, one item and whether they match. The field and match columns hold flags that can be
// combined with |. The type has nothing to do with the flag CFilterRule::MatchCase.
struct MatchCase
{
    const char* name;
    const char* pattern;
    long field, match, expression;
    const char* title;
    const char* summary;
    const char* link;
    bool hit;
};

TEST(FilterRule, MatchesItemsByFieldMatchAndExpression)
{
    const long N = CFilterRule::ExpressionNatural, R = CFilterRule::ExpressionRegular;
    const long T = CFilterRule::FieldTitle, S = CFilterRule::FieldSummary,
               L = CFilterRule::FieldLink;
    // A match value of 0 means that the pattern may stand anywhere in the field and that case is
    // ignored.
    const long Exact = CFilterRule::MatchExact, Word = CFilterRule::MatchWholeWord,
               Case = CFilterRule::MatchCase;
    // Exact depends on the kind of expression: a natural one is compared as plain text, so "a.c"
    // does not hit "abc", while a regular one must cover the whole field. Folding has to work on
    // characters and not on bytes, since the capital and small accented e differ in their second
    // UTF-8 byte. In a text that is not UTF-8 the plain letters still fold, so "caf" finds "CAF"
    // before the same odd byte.
    const MatchCase cases[] = {
        {"title & summary, found in summary", "storm", T | S, 0, N, "calm", "a storm came", "",
         true},
        {"link only ignores the title", "news", L, 0, N, "news", "news", "http://127.0.0.1/a",
         false},
        {"link only finds the link", "news", L, 0, N, "", "", "http://127.0.0.1/news/1", true},
        {"AND in either order", "a AND b", T, 0, N, "xx b yy a", "", "", true},
        {"AND needs both", "a AND b", T, 0, N, "xx b yy", "", "", false},
        {"OR finds either", "cat OR dog", T, 0, N, "hot dog", "", "", true},
        {"whole word misses inside a word", "art", T, Word, N, "party", "", "", false},
        {"whole word hits the word", "art", T, Word, N, "the art of it", "", "", true},
        {"no case: NEWS hits news", "NEWS", T, 0, N, "good news", "", "", true},
        {"case: NEWS misses news", "NEWS", T, Case, N, "good news", "", "", false},
        {"regex no case", "NEW+S", T, 0, R, "good newws", "", "", true},
        {"plus is literal", "1+1", T, 0, N, "11 is not it", "", "", false},
        {"plus found literally", "1+1", T, 0, N, "1+1=2", "", "", true},
        {"dot is literal", "3.5", T, 0, N, "3x5", "", "", false},
        {"quoted phrase is one word", "\"this AND that\"", T, 0, N, "say this AND that", "", "",
         true},
        {"quoted phrase is not an AND", "\"this AND that\"", T, 0, N, "that and this", "", "",
         false},
        {"regex exact must match whole", "ab+", T, Exact, R, "xabb", "", "", false},
        {"regex exact whole field", "ab+", T, Exact, R, "abbb", "", "", true},
        {"regex anywhere", "ab+", T, 0, R, "xabb", "", "", true},
        {"natural exact compares texts", "Breaking", T, Exact, N, "Breaking news", "", "", false},
        {"natural exact ignores case", "BREAKING NEWS", T, Exact, N, "Breaking News", "", "", true},
        {"natural exact with case", "BREAKING NEWS", T, Exact | Case, N, "Breaking News", "", "",
         false},
        {"natural exact is not a pattern", "a.c", T, Exact, N, "abc", "", "", false},
        {"OR then AND keeps its grouping", "a OR b AND c", T, 0, N, "only a here", "", "", false},
        {"OR then AND hits with both", "a OR b AND c", T, 0, N, "c then b", "", "", true},
        {"broken regex misses", "(", T, 0, R, "(", "", "", false},
        {"no field tests nothing", "x", 0, 0, N, "x", "x", "x", false},
        // Regression: accented capitals did not fold without Match Case.
        {"no case folds accented capitals", "GEN\xc3\x88VE", T, 0, N, "Gen\xc3\xa8ve", "", "",
         true},
        {"no case folds the text's capitals", "z\xc3\xbcrich", T, Word, N, "Z\xc3\x9cRICH news", "",
         "", true},
        {"no case folds Cyrillic in a regex", "\xd0\x9c\xd0\x98\xd0\xa0\\W", T, 0, R,
         "\xd0\xbc\xd0\xb8\xd1\x80!", "", "", true},
        {"case keeps accented capitals apart", "GEN\xc3\x88VE", T, Case, N, "Gen\xc3\xa8ve", "", "",
         false},
        {"exact without case folds them too", "GEN\xc3\x88VE", T, Exact, N, "Gen\xc3\xa8ve", "", "",
         true},
        {"bytes that are not UTF-8 stay as they are", "caf\xe9", T, 0, N, "CAF\xe9", "", "", true},
    };
    for (const MatchCase& c : cases)
    {
        CFilterRule rule;
        rule.m_strPattern = c.pattern;
        rule.m_nField = c.field;
        rule.m_nMatch = c.match;
        rule.m_nExpression = c.expression;
        rule.m_nAction = 2;
        rule.m_nActionData = 77;
        // Comes after the pattern, match and expression are set. A pattern that is no valid
        // regular expression, such as "(", shows up only as a rule that never matches.
        rule.Prepare();
        CItemRecord item;
        item.m_strTitle = c.title;
        item.m_strSummary = c.summary;
        item.m_strLink = c.link;
        // Both outputs start at -1 and must hold the rule's values after a miss as well, so a
        // caller has to go by the return value and not by whether they were filled.
        int action = -1;
        long data = -1;
        EXPECT_EQ(rule.Matches(item, action, data), c.hit) << c.name;
        EXPECT_EQ(action, 2) << c.name;
        EXPECT_EQ(data, 77) << c.name;
    }
}

TEST_F(FilterDbTest, ScopeCoversEveryChannelAGroupAndItsSubgroupsOrOneChannel)
{
    // The channel "deep" lies two levels below the root, in Sub inside Group, so a hit for the
    // scope Group shows that subgroups are searched too.
    long group = AddGroup(1, "Group");
    long sub = AddGroup(group, "Sub");
    long inSub = AddChannel(sub, "deep");
    long outside = AddChannel(1, "outside");
    // The scope field holds a group id or a channel id. Both 0 and the root group 1 cover
    // everything, while 9999 names neither a group nor a channel and matches nothing.
    struct
    {
        long scope;
        long channel;
        bool hit;
    } cases[] = {{0, outside, true},      {1, outside, true},   {group, inSub, true},
                 {group, outside, false}, {inSub, inSub, true}, {inSub, outside, false},
                 {9999, outside, false}};
    for (const auto& c : cases)
    {
        CFilterRule rule;
        rule.m_nChannelID = c.scope;
        rule.m_strPattern = "x";
        rule.m_nField = CFilterRule::FieldTitle;
        rule.m_nExpression = CFilterRule::ExpressionNatural;
        rule.Prepare();
        int action;
        long data;
        EXPECT_EQ(rule.Matches(Item(c.channel, "x"), action, data), c.hit)
            << c.scope << " " << c.channel;
    }
}

TEST_F(FilterDbTest, SaveInsertsThenUpdatesAndSetColumnChangesOneNumber)
{
    CFilterRule rule;
    // The apostrophe would end an SQL string early if the name were not quoted on saving.
    rule.m_strName = "it's";
    rule.m_strPattern = "";
    rule.m_nField = 3;
    ASSERT_TRUE(rule.Save());
    // The columns not set above show the defaults: scope 0 and active 1. The empty pattern is
    // stored as empty text, since Rows would print NULL as "~".
    EXPECT_EQ(
        Rows("SELECT ChannelID,Name,Pattern,Field,Match,Expression,Action,ActionData,IsActive FROM "
             "tblFiltersV11"),
        "0|it's||3|0|0|0|0|1\n");
    // With the id of the row set, the next Save updates it. The single line read back below shows
    // that no second row was added.
    rule.m_nFilterID = m_db->LastInsertId();
    rule.m_strPattern = "storm";
    ASSERT_TRUE(rule.Save());
    ASSERT_TRUE(rule.SetColumn("IsActive", 0));
    EXPECT_EQ(Rows("SELECT Pattern,IsActive FROM tblFiltersV11"), "storm|0\n");
    // A column name cannot be quoted like a value, so anything but a plain column name is refused
    // before it can become part of the statement.
    EXPECT_FALSE(rule.SetColumn("IsActive=1;--", 0));
    CFilterRule unsaved;
    // A rule that was never saved has no row to change.
    EXPECT_FALSE(unsaved.SetColumn("IsActive", 1));
}
} // namespace
