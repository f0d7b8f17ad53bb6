// The formatted-text reader: token grammar, the token walk, the reader step
// and its tables, the starting format of a text, positions and lines, and
// realising fonts on a display context.
#include "editor/text/rich_text.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// One row of the token grammar table: the input, the kind ReadRtfToken must return and the three
// values it must write. ch is 0 for a token that is not a character, and param is 0 when the word
// carries no number.
struct TokenCase
{
    const char* text;
    int kind;
    char ch;
    int param;
    int len;
};

// Both groups are closed, so whatever a test appends is read as body text. Font 0 is Arial and 1
// is Courier New; colour 0 is red and 1 is blue.
const char* kTables = "{\\fonttbl {\\f0 Arial;}{\\f1 Courier New;}}"
                      "{\\colortbl \\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
} // namespace

// Each row is read on its own from its start, so only the first token counts. A single space after
// a word belongs to the word's length: "\b1 " is 4, while "\b0" directly followed by "\i1" is 3.
// The backslash that starts the next word is left for the next read.
TEST(RtfTokens, EachFormOfTheGrammarReadsItsKindParameterAndLength)
{
    const TokenCase cases[] = {
        {"", RTF_END, 0, 0, 0},
        {"a", RTF_CHAR, 'a', 0, 1},
        {"{x", RTF_GROUP_OPEN, 0, 0, 1},
        {"}x", RTF_GROUP_CLOSE, 0, 0, 1},
        {"\\\\x", RTF_CHAR, '\\', 0, 2},
        {"\\{", RTF_CHAR, '{', 0, 2},
        {"\\}", RTF_CHAR, '}', 0, 2},
        {"\\line x", RTF_LINE, 0, 0, 6},
        {"\\softline", RTF_SOFTLINE, 0, 0, 9},
        {"\\b1 x", RTF_BOLD, 0, 1, 4},
        {"\\b", RTF_BOLD, 0, 0, 2},
        {"\\b0\\i1", RTF_BOLD, 0, 0, 3},
        {"\\fs24 ", RTF_FONTSIZE, 0, 24, 6},
        {"\\f-3 ", RTF_FONT, 0, -3, 5},
        {"\\cf2 ", RTF_COLOR, 0, 2, 5},
        {"\\red255", RTF_RED, 0, 255, 7},
        {"\\colortbl ", RTF_COLORTBL, 0, 0, 10},
        {"\\fonttbl ", RTF_FONTTBL, 0, 0, 9},
        {"\\nosupersub x", RTF_NOSUPERSUB, 0, 0, 12},
        {"\\vertalc ", RTF_VERTALC, 0, 0, 9},
        {"\\qr ", RTF_QR, 0, 0, 4},
        {"\\sect x", RTF_SECT, 0, 0, 6},
        // An unknown word; an upper-case letter ends the letters of a word.
        {"\\par x", RTF_UNKNOWN, 0, 0, 5},
        {"\\bX", RTF_BOLD, 0, 0, 2},
        // A backslash before another character is an empty word of length 1:
        // "\'e9" is not an escape in this dialect, the quote is read next.
        {"\\'e9", RTF_UNKNOWN, 0, 0, 1},
        {"\\", RTF_UNKNOWN, 0, 0, 1},
        {"\\12 x", RTF_UNKNOWN, 0, 12, 4},
    };
    for (const TokenCase& c : cases)
    {
        char ch = 0;
        // No row expects -99, so a parameter or length that the reader leaves unwritten fails the
        // row, also for the empty text and the unknown words.
        int param = -99, len = -99;
        EXPECT_EQ(ReadRtfToken(c.text, ch, param, len), c.kind) << c.text;
        EXPECT_EQ(ch, c.ch) << c.text;
        EXPECT_EQ(param, c.param) << c.text;
        EXPECT_EQ(len, c.len) << c.text;
    }
    // A null text and an offset past the end (5 in a text of 2 bytes) both read as the end of the
    // text, so callers need no check of their own for these two.
    char ch;
    int param, len;
    EXPECT_EQ(ReadRtfToken(nullptr, ch, param, len), RTF_END);
    EXPECT_EQ(ReadRtfTokenAt("ab", 5, ch), RTF_END);
    EXPECT_EQ(ReadRtfTokenAt("ab\\b1", 2, ch), RTF_BOLD);

    // A huge number does not overflow.
    ReadRtfToken("\\fs99999999999999999999 ", ch, param, len);
    // Only the sign is pinned, not the value the number is held to: a product that wrapped round
    // could come out negative or zero.
    EXPECT_GT(param, 0);

    // The lone backslash advances the pointer by 1 and gives no character, so the quote, the e and
    // the 9 are then read as three ordinary characters.
    const char* p = "\\'e9";
    std::string seen;
    while (ReadRtfTokenAdvance(p, ch, param, len) != RTF_END)
        if (ch) seen += ch;
    EXPECT_EQ(seen, "'e9");
}

// Compares a full walk with a table of tokens, then checks that a visitor can stop the walk and
// that a text without tokens never calls it.
TEST(RtfTokenWalk, ReadsEscapesGroupsTablesBytesAndABrokenTail)
{
    // A font table with an escaped brace in the face, an escaped backslash,
    // the two bytes of a UTF-8 character, a group in the body, an unknown
    // word, then an unclosed group ending in a lone backslash.
    const char* text = "{\\fonttbl {\\f0 A\\{;}}x\\\\\xC3\xA9{\\b1 y}\\line \\'e9\\softline{\\b\\";
    // The columns are offset, length, kind, parameter, character and destination; the parameter
    // comes before the character here, the other way round than in TokenCase. The destination is
    // the one in force after the token: the brace at 19 closes a font entry and already shows the
    // font table, and the one at 20 already shows the body. Each offset is the previous offset
    // plus the previous length, for example 33 + 6 = 39 after the hard break.
    const CRtfToken expected[] = {
        {0, 1, RTF_GROUP_OPEN, 0, 0, RTF_DEST_GROUP},
        {1, 9, RTF_FONTTBL, 0, 0, RTF_DEST_FONTTBL},
        {10, 1, RTF_GROUP_OPEN, 0, 0, RTF_DEST_GROUP},
        {11, 4, RTF_FONT, 0, 0, RTF_DEST_FONTENTRY},
        {15, 1, RTF_CHAR, 0, 'A', RTF_DEST_FONTENTRY},
        {16, 2, RTF_CHAR, 0, '{', RTF_DEST_FONTENTRY},
        {18, 1, RTF_CHAR, 0, ';', RTF_DEST_FONTENTRY},
        {19, 1, RTF_GROUP_CLOSE, 0, 0, RTF_DEST_FONTTBL},
        {20, 1, RTF_GROUP_CLOSE, 0, 0, RTF_DEST_BODY},
        {21, 1, RTF_CHAR, 0, 'x', RTF_DEST_BODY},
        {22, 2, RTF_CHAR, 0, '\\', RTF_DEST_BODY},
        {24, 1, RTF_CHAR, 0, '\xC3', RTF_DEST_BODY},
        {25, 1, RTF_CHAR, 0, '\xA9', RTF_DEST_BODY},
        {26, 1, RTF_GROUP_OPEN, 0, 0, RTF_DEST_GROUP},
        {27, 4, RTF_BOLD, 1, 0, RTF_DEST_GROUP},
        {31, 1, RTF_CHAR, 0, 'y', RTF_DEST_GROUP},
        {32, 1, RTF_GROUP_CLOSE, 0, 0, RTF_DEST_BODY},
        {33, 6, RTF_LINE, 0, 0, RTF_DEST_BODY},
        {39, 1, RTF_UNKNOWN, 0, 0, RTF_DEST_BODY},
        {40, 1, RTF_CHAR, 0, '\'', RTF_DEST_BODY},
        {41, 1, RTF_CHAR, 0, 'e', RTF_DEST_BODY},
        {42, 1, RTF_CHAR, 0, '9', RTF_DEST_BODY},
        {43, 9, RTF_SOFTLINE, 0, 0, RTF_DEST_BODY},
        {52, 1, RTF_GROUP_OPEN, 0, 0, RTF_DEST_GROUP},
        {53, 2, RTF_BOLD, 0, 0, RTF_DEST_GROUP},
        {55, 1, RTF_UNKNOWN, 0, 0, RTF_DEST_GROUP},
    };
    const int count = (int)(sizeof(expected) / sizeof(expected[0]));
    int i = 0, visible = 0;
    const int end = WalkRtfTokens(text,
                                  [&](const CRtfToken& t)
                                  {
                                      // Surplus tokens are not compared, as that would read past
                                      // the table, but they are still counted, so the check after
                                      // the walk fails for too many tokens as well as for too few.
                                      if (i < count)
                                      {
                                          const CRtfToken& e = expected[i];
                                          EXPECT_EQ(e.offset, t.offset) << "token " << i;
                                          EXPECT_EQ(e.len, t.len) << "token " << i;
                                          EXPECT_EQ(e.kind, t.kind) << "token " << i;
                                          EXPECT_EQ(e.param, t.param) << "token " << i;
                                          EXPECT_EQ(e.ch, t.ch) << "token " << i;
                                          EXPECT_EQ(e.dest, t.dest) << "token " << i;
                                      }
                                      visible += t.IsVisible() ? 1 : 0;
                                      ++i;
                                      return true;
                                  });
    EXPECT_EQ(count, i);
    // A walk that is not stopped answers the offset behind the last token, here 55 + 1 = 56, the
    // whole length, although the last group is never closed.
    EXPECT_EQ((int)std::strlen(text), end);
    // x, the backslash, the two bytes, both breaks and the three characters
    // after the unknown word; the group's "y" is not shown.
    EXPECT_EQ(9, visible);
    // The walk's own test for visibility and the position count must agree, since offsets and
    // positions are converted on the assumption that they mean the same tokens.
    EXPECT_EQ(visible, CountTextChars(text));

    // A visitor that answers false stops on its token: the walk answers that
    // token's offset.
    int visits = 0;
    // The hard break is the 18th token and starts at offset 33. The stopping token has been
    // visited, so it is in the count of visits, but its 6 bytes are not in the answer.
    EXPECT_EQ(33, WalkRtfTokens(text,
                                [&](const CRtfToken& t)
                                {
                                    ++visits;
                                    return t.kind != RTF_LINE;
                                }));
    EXPECT_EQ(18, visits);
    // The visitor fails the test if it is called at all, so the 0 has to come from a walk without
    // a single visit.
    EXPECT_EQ(0, WalkRtfTokens(nullptr,
                               [](const CRtfToken&)
                               {
                                   ADD_FAILURE() << "a null text has no tokens";
                                   return true;
                               }));
    EXPECT_EQ(0, WalkRtfTokens("",
                               [](const CRtfToken&)
                               {
                                   ADD_FAILURE() << "an empty text has no tokens";
                                   return true;
                               }));
}

TEST(RtfPositions, OnlyVisibleBodyTokensOccupyPositions)
{
    EXPECT_EQ(CountTextChars("a\\{b"), 3);    // escaped brace: one character
    EXPECT_EQ(CountTextChars("a\\par b"), 2); // unknown word: no position
    // Both kinds of break take one position each: a, break, b, break, c makes 5.
    EXPECT_EQ(CountTextChars("a\\line b\\softline c"), 5);
    // The group never closes, so the reader never gets back to the body and nothing after the
    // brace has a position.
    EXPECT_EQ(CountTextChars("{abc"), 0);        // body inside an unclosed group
    EXPECT_EQ(CountTextChars("{\\*other}x"), 1); // other groups are never shown
    EXPECT_EQ(CountTextChars(std::string(std::string(kTables) + "\\b1 xy").c_str()), 2);
    EXPECT_EQ(CountTextChars(nullptr), 0);
    // An empty text has no lines at all, not one empty line; otherwise the count is the breaks
    // plus one.
    EXPECT_EQ(CountTextLines(""), 0);
    EXPECT_EQ(CountTextLines("a"), 1);
    EXPECT_EQ(CountTextLines("a\\line b\\softline c"), 3);
}

// The group takes bytes 0 to 22, "\b1 " starts at 23, a and b are at 27 and 28, "\b0 " starts at
// 29 and c is at 33, which makes 34 bytes and 3 positions.
TEST(RtfPositions, OffsetsAndPositionsConvertBothWays)
{
    const std::string text = std::string("{\\fonttbl {\\f0 Arial;}}") + "\\b1 ab\\b0 c";
    const int groups = 23;
    ASSERT_EQ(GetLeadingGroupsLength(text.c_str()), groups);
    // The last argument chooses the side of the format words in front of a character. With 1 the
    // offset lies before them (23 for position 0, 29 for position 2), with 0 it is the character
    // itself (27 and 33). An insertion at the first offset therefore stays outside the words that
    // follow.
    EXPECT_EQ(CharIndexToOffset(text.c_str(), 0, 1), groups);
    EXPECT_EQ(CharIndexToOffset(text.c_str(), 0, 0), groups + 4);
    EXPECT_EQ(CharIndexToOffset(text.c_str(), 2, 0), groups + 10);
    EXPECT_EQ(CharIndexToOffset(text.c_str(), 2, 1), groups + 6);
    // The position just behind the last character is valid and gives the text's length, so a caret
    // can stand at the end; one further, or a negative one, gives -1.
    EXPECT_EQ(CharIndexToOffset(text.c_str(), 3, 0), (int)text.size());
    EXPECT_EQ(CharIndexToOffset(text.c_str(), 4, 0), -1);
    EXPECT_EQ(CharIndexToOffset(text.c_str(), -1, 0), -1);

    // An offset in front of the leading groups counts as position 0, whereas one in the middle of
    // a body word has no position and gives -1.
    EXPECT_EQ(OffsetToCharIndex(text.c_str(), 0), 0);
    EXPECT_EQ(OffsetToCharIndex(text.c_str(), groups + 5), 1);
    EXPECT_EQ(OffsetToCharIndex(text.c_str(), groups + 7), -1); // inside "\b0 "
    EXPECT_EQ(OffsetToCharIndex(text.c_str(), (int)text.size()), 3);

    char ch = 0;
    EXPECT_EQ(GetRtfCharAt(text.c_str(), 1, ch), RTF_CHAR);
    EXPECT_EQ(ch, 'b');
    EXPECT_EQ(GetRtfCharAt(text.c_str(), 9, ch), RTF_END);

    EXPECT_EQ(GetLeadingGroupsLength("abc"), 0);
    // The escaped brace does not close the second group, so the groups take 3 + 5 = 8 bytes. A
    // group left open gives -1, which callers must tell apart from the 0 of a text without groups.
    EXPECT_EQ(GetLeadingGroupsLength("{a}{b\\}}c"), 8);
    EXPECT_EQ(GetLeadingGroupsLength("{a}{b"), -1);
}

TEST(RtfPositions, LinesKnowTheirOffsetsAndPositions)
{
    const char* text = "{\\colortbl \\red1\\green2\\blue3;}ab\\line \\b1 cd\\softline e";
    EXPECT_EQ(CountTextLines(text), 3);
    EXPECT_EQ(GetLineStartOffset(text, 0, 1), 0);
    EXPECT_EQ(GetLineStartOffset(text, 0, 0), 31);
    EXPECT_EQ(GetLineStartOffset(text, 1, 0), 39);
    EXPECT_EQ(GetLineStartOffset(text, 3, 0), -1);
    EXPECT_EQ(GetLineStartOffset(text, -1, 0), -1);

    int start = 0, end = 0;
    ASSERT_TRUE(GetLineOffsets(text, 1, start, end));
    EXPECT_EQ(start, 39);
    EXPECT_EQ(end, 45);
    ASSERT_TRUE(GetLineOffsets(text, 2, start, end));
    EXPECT_EQ(end, (int)std::strlen(text));
    EXPECT_FALSE(GetLineOffsets(text, 3, start, end));

    EXPECT_EQ(LineToCharPos(text, 0), 0);
    EXPECT_EQ(LineToCharPos(text, 1), 3);
    EXPECT_EQ(LineToCharPos(text, 2), 6);
    EXPECT_EQ(GetLineEndCharPos(text, 0), 2);
    EXPECT_EQ(GetLineEndCharPos(text, 1), 5);
    EXPECT_EQ(GetLineEndCharPos(text, 2), 7);
    EXPECT_EQ(GetLineEndCharPos(text, 3), -1);
    EXPECT_EQ(CharPosToLine(text, 2), 0);
    EXPECT_EQ(CharPosToLine(text, 3), 1);
    EXPECT_EQ(CharPosToLine(text, 7), 2);
    EXPECT_EQ(CharPosToLine(text, 8), 0);

    int first = 0, last = 0;
    ASSERT_TRUE(GetLineCharRange(text, 1, first, last));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 5);
    ASSERT_TRUE(GetLineCharRange(text, 2, first, last));
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 7);
}

// Three lines are long however short they are, and one line becomes long at 32 characters. Two
// lines of 10 and 19 take only 30 positions and are long already, while a single line of 31 is
// not, so a limit on positions alone would not reproduce this.
TEST(RtfPositions, LongTextsByLinesAndLength)
{
    const std::string ten(10, 'x');
    EXPECT_FALSE(IsLongText((ten + "\\line " + ten).c_str()));
    EXPECT_TRUE(IsLongText((ten + "\\line " + std::string(19, 'y')).c_str()));
    EXPECT_TRUE(IsLongText("a\\line b\\line c"));
    EXPECT_FALSE(IsLongText(std::string(31, 'z').c_str()));
    EXPECT_TRUE(IsLongText(std::string(32, 'z').c_str()));
    EXPECT_FALSE(IsLongText(""));
    EXPECT_FALSE(IsLongText(nullptr));
}

// Nothing is committed while the tokens are read, so the changes of the whole text are still
// pending when the loop ends. The current values are then those of the last word of each kind.
TEST(RtfState, ReaderStepCollectsTablesAndFollowsFormatWords)
{
    CRtfState s;
    s.Start(nullptr);
    const std::string text = std::string(kTables) + "\\b1 a\\b a\\cf1 \\f1 \\fs21 x\\cf7 y";
    const char* p = text.c_str();
    char ch;
    int param, len, kind, pending, redundant;
    bool sawBoldOff = false;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        s.ProcessToken(kind, ch, param, pending, &redundant);
        if (kind == RTF_BOLD && param == 0)
            sawBoldOff = s.m_nBoldCur == 0; // "\b" without a number switches bold off
    }
    EXPECT_TRUE(sawBoldOff);
    ASSERT_EQ(s.m_nFontCount, 2);
    EXPECT_STREQ(s.m_aFontNames[1], "Courier New");
    ASSERT_EQ(s.m_nColorCount, 2);
    EXPECT_EQ(s.m_aColors[0], RGB(255, 0, 0));
    EXPECT_EQ(s.m_aColors[1], RGB(0, 0, 255));
    EXPECT_STREQ(s.m_szFaceCur, "Courier New");
    // Sizes are written in half points and halved with the fraction dropped: "\fs21" gives 21 / 2
    // = 10.
    EXPECT_EQ(s.m_nSizeCur, 10);
    // An index outside the table falls back to entry 0.
    EXPECT_EQ(s.m_crColorCur, RGB(255, 0, 0));
    EXPECT_TRUE(s.HasPendingChanges());
    EXPECT_TRUE(s.HasFormatChanged());
    s.CommitFormat();
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_FALSE(s.HasFormatChanged());

    // A word that sets the value already current is redundant.
    s.ProcessToken(RTF_FONTSIZE, 0, 20, pending, &redundant);
    // 20 / 2 = 10 is the size "\fs21" has already set, so the word changes nothing and leaves
    // nothing pending. This is what lets superfluous words be recognised.
    EXPECT_EQ(redundant, 1);
    EXPECT_EQ(pending, 0);
    s.ProcessToken(RTF_SUB, 0, 0, pending, &redundant);
    EXPECT_EQ(redundant, 0);
    EXPECT_EQ(pending, 1);
    s.ProcessToken(RTF_SUPER, 0, 0, pending, &redundant);
    // Subscript and superscript exclude each other: the later word switches the earlier one off.
    EXPECT_EQ(s.m_nSubCur, 0);
    EXPECT_EQ(s.m_nSuperCur, 1);
}

// Feeds 26 fonts and 25 colours into tables of 20. Entries beyond the limit are dropped and those
// before it keep their numbers, so colour 19 is still the one with red 19.
TEST(RtfState, TablesStopAtTwentyEntriesAndFacesAtThirtyOneCharacters)
{
    std::string text = "{\\fonttbl ";
    for (int i = 0; i < 25; ++i)
        text += "{\\f" + std::to_string(i) + " Face" + std::to_string(i) + ";}";
    text += "{\\f25 " + std::string(60, 'L') + ";}}{\\colortbl ";
    for (int i = 0; i < 25; ++i)
        text += "\\red" + std::to_string(i) + "\\green0\\blue0;";
    text += "}x";
    CRtfState s;
    s.Start(nullptr);
    const char* p = text.c_str();
    char ch;
    int param, len, kind, pending;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
        s.ProcessToken(kind, ch, param, pending);
    EXPECT_EQ(s.m_nFontCount, 20);
    EXPECT_EQ(s.m_nColorCount, 20);
    EXPECT_EQ(s.m_aColors[19], RGB(19, 0, 0));
    EXPECT_EQ(s.AddColor(RGB(1, 2, 3)), -1);
    // A colour that is already in the table is found even when the table is full; only a new one
    // gets -1.
    EXPECT_EQ(s.AddColor(RGB(5, 0, 0)), 5);
    // Removing an entry moves the later ones down by one, so the old entry 1 is now 0. Words that
    // refer to the table by number have to be renumbered along with it.
    s.RemoveColorAt(0);
    EXPECT_EQ(s.m_nColorCount, 19);
    EXPECT_EQ(s.m_aColors[0], RGB(1, 0, 0));
    s.RemoveFontAt(40); // outside: nothing
    EXPECT_EQ(s.m_nFontCount, 20);

    // A face longer than 31 characters is cut and stays terminated.
    CRtfState t;
    t.Start(nullptr);
    const std::string longFace = "{\\fonttbl {\\f0 " + std::string(60, 'L') + ";}}\\f0 x";
    p = longFace.c_str();
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
        t.ProcessToken(kind, ch, param, pending);
    ASSERT_EQ(t.m_nFontCount, 1);
    EXPECT_EQ(std::strlen(t.m_aFontNames[0]), 31u);
    EXPECT_EQ(std::strlen(t.m_szFaceCur), 31u);
    char name[kRtfFaceSize];
    // The output buffer must hold kRtfFaceSize characters: up to 31 of the face and the
    // terminator.
    EXPECT_EQ(GetFirstFontName(longFace.c_str(), name), 1);
    EXPECT_EQ(std::strlen(name), 31u);
}

// Eight openings leave the depth at 5, and eight closings end at 0 and not at 5 - 8 = -3, with the
// body as destination again. Unbalanced braces therefore cannot carry the depth out of its range.
TEST(RtfState, DeepGroupsAreIgnoredBeyondFiveLevels)
{
    CRtfState s;
    s.Start(nullptr);
    int pending;
    for (int i = 0; i < 8; ++i)
        s.ProcessToken(RTF_GROUP_OPEN, 0, 0, pending);
    EXPECT_EQ(s.m_nDepth, 5);
    for (int i = 0; i < 8; ++i)
        s.ProcessToken(RTF_GROUP_CLOSE, 0, 0, pending);
    EXPECT_EQ(s.m_nDepth, 0);
    EXPECT_EQ(s.m_nDest, RTF_DEST_BODY);
}

TEST(RtfState, ApplyToLogFontWritesChangedAttributesAndScriptsAtSixTenths)
{
    CTextFormat base;
    base.SetFields(0, 0, 0, 0, 0, RGB(0, 0, 0), 15, "Arial", 0x22);
    CRtfState s;
    s.Start(&base);
    EXPECT_EQ(s.m_nSizeCur, 15);
    int pending;
    s.ProcessToken(RTF_SUB, 0, 0, pending);
    s.ProcessToken(RTF_BOLD, 0, 1, pending);
    LOGFONT lf = base.m_lf;
    // Answers 1 when the font description changed and takes over the pending changes, so the
    // second call has nothing left to do and answers 0.
    EXPECT_EQ(s.ApplyToLogFont(&lf), 1);
    EXPECT_EQ(lf.lfHeight, -9); // 15 * 6 / 10
    EXPECT_EQ(lf.lfWeight, 700);
    // Records that the font description now carries the script's reduced height, apart from the
    // script the text asks for.
    EXPECT_EQ(s.m_nSubRealized, 1);
    EXPECT_FALSE(s.HasPendingChanges());
    EXPECT_EQ(s.ApplyToLogFont(&lf), 0);
    EXPECT_EQ(s.ApplyToLogFont(nullptr), 0);

    s.ProcessToken(RTF_FONTSIZE, 0, 17, pending); // 8 points, still subscript
    // The script is applied again to the new point size, not to the height of -9 left by the first
    // call, although no new script word was read.
    s.ApplyToLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -4); // 8 * 6 / 10 = 4.8, toward zero
}

TEST(RtfState, CopySwapCompareAndSetFields)
{
    CRtfState a, b;
    a.Start(nullptr);
    b.Start(nullptr);
    // A field of -1 is left as it is, so italic stays 0. The values go into the previous format
    // only; the current one keeps what Start gave it, which the swap below makes visible.
    a.SetFormatFields(1, -1, 1, 1, -1, RGB(1, 2, 3), 12, "Arial", 0x41);
    EXPECT_EQ(a.m_nBoldPrev, 1);
    EXPECT_EQ(a.m_nItalicPrev, 0);
    EXPECT_EQ(a.m_nSubRealized, 1);
    EXPECT_EQ(a.m_nSubPrev, 1);
    EXPECT_EQ(a.m_wAlignPrev, 0x41);
    EXPECT_FALSE(a.IsSameFormat(b));
    b.CopyFormat(a);
    EXPECT_TRUE(a.IsSameFormat(b));
    a.SwapCurPrevFormat();
    EXPECT_EQ(a.m_nBoldCur, 1);
    EXPECT_EQ(a.m_nBoldPrev, 0);
    EXPECT_STREQ(a.m_szFaceCur, "Arial");
    EXPECT_EQ(a.m_szFacePrev[0], 0);
}

// Unlike a reading at one position, this takes the format in force at the end of the text: italic
// is switched on and later off, so it ends as 0, and "\fs40" gives 40 / 2 = 20 points, stored as
// height -20.
TEST(RtfFormat, TextFormatTakesAlignmentFinalFormatAndTableColour)
{
    CTextFormat f;
    EXPECT_EQ(f.m_crColor, kRtfNoColor);
    EXPECT_EQ(f.m_lf.lfHeight, 0);
    f.SetFields(0, 0, 0, 0, 0, RGB(0, 0, 0), 10, "Times New Roman", 0x22);
    const std::string text =
        std::string(kTables) + "\\qr \\vertalb \\ql \\b1 \\i1 a\\fs40 \\ul1 \\f1 b\\i0 c";
    f.InitFromText(text.c_str());
    EXPECT_EQ(f.m_wAlign, 0x11);
    EXPECT_EQ(f.m_lf.lfWeight, 700);
    EXPECT_EQ(f.m_lf.lfItalic, 0);
    EXPECT_EQ(f.m_lf.lfUnderline, 1);
    EXPECT_EQ(f.m_lf.lfHeight, -20);
    EXPECT_STREQ(f.m_lf.lfFaceName, "Arial"); // the first table name wins
    EXPECT_EQ(f.m_crColor, RGB(0, 0, 255));   // the last table colour

    WORD align = 0x24;
    // The alignment is both input and output. The high hex digit is the vertical part: "\vertalt"
    // turns 0x24 into 0x44 and keeps the low digit. Without an alignment word the answer is 0 and
    // the value stays.
    EXPECT_EQ(GetTextAlignment("\\vertalt x", align), 1);
    EXPECT_EQ(align, 0x44);
    EXPECT_EQ(GetTextAlignment("x", align), 0);
    EXPECT_EQ(align, 0x44);

    char name[kRtfFaceSize];
    // A further font word starts the name afresh, so "Ari" is discarded, and the semicolon
    // completes "Verdana".
    EXPECT_EQ(GetFirstFontName("\\f0 Ari\\f2 Verdana;rest", name), 1);
    EXPECT_STREQ(name, "Verdana");
    // Without the closing semicolon the answer is 0, yet the buffer holds what was read so far; a
    // caller has to go by the result, not by the buffer.
    EXPECT_EQ(GetFirstFontName("\\f0 Unfinished", name), 0);
    EXPECT_STREQ(name, "Unfinished");
    COLORREF c = 0;
    // The red word is absent and the red part comes out as 0.
    EXPECT_EQ(GetTextTableColor("\\green7\\blue9;", c), 1);
    EXPECT_EQ(c, RGB(0, 7, 9));
    EXPECT_EQ(GetTextTableColor("plain", c), 0);

    // A null face and zero size leave those fields.
    f.SetFields(-1, -1, -1, -1, -1, kRtfNoColor, 0, nullptr, 0);
    EXPECT_EQ(f.m_lf.lfHeight, -20);
    EXPECT_EQ(f.m_crColor, RGB(0, 0, 255));
}

// The characters are a 0, b 1, c 2, d 3 and e 4, with c and d bold. The format found at a position
// is read from the previous fields of the state.
TEST(RtfScan, FormatAtPositionsAndChangesInsideRanges)
{
    CTextFormat base;
    base.SetFields(0, 0, 0, 0, 0, RGB(0, 0, 0), 10, "Arial", 0x22);
    const char* text = "ab\\b1 cd\\b0 e";
    CRtfState s;
    ASSERT_TRUE(GetFormatAtCharPos(text, 2, &base, &s, 0));
    EXPECT_EQ(s.m_nBoldPrev, 1); // the character at 2 is bold
    ASSERT_TRUE(GetFormatAtCharPos(text, 2, &base, &s, 1));
    EXPECT_EQ(s.m_nBoldPrev, 0); // typing there continues the character before

    // The range covers a, b and c. The previous fields keep the format at its start, the current
    // ones that at its end, and the changed flag tells that bold is not uniform inside it.
    ASSERT_TRUE(ScanFormatRange(text, 0, 3, &base, &s, 0));
    EXPECT_EQ(s.m_nBoldPrev, 0);
    EXPECT_EQ(s.m_nBoldCur, 1);
    EXPECT_TRUE(s.m_bBoldChanged);

    // An end past the text, a negative start, a null text and a null base format are each refused,
    // whereas a start behind the end is accepted.
    EXPECT_FALSE(ScanRtfFormat(text, 0, 999, &base, &s));
    EXPECT_FALSE(ScanRtfFormat(text, -1, 2, &base, &s));
    EXPECT_FALSE(ScanRtfFormat(nullptr, 0, 0, &base, &s));
    EXPECT_FALSE(ScanRtfFormat(text, 0, 0, nullptr, &s));
    EXPECT_TRUE(ScanRtfFormat(text, 5, 2, &base, &s)); // start lowered to the end
}

TEST(RtfState, RealisesFontsOnADisplayContextAndGivesItsOwnFontBack)
{
    // Fixed metrics of 96 dots per inch keep the measured heights independent of the machine that
    // runs the test.
    SetDisplayMetrics({1024, 768, 96, 96});
    CDC ic;
    ASSERT_TRUE(ic.CreateIC("DISPLAY"));
    // Remembered so that the end of the test can show that the context gets its own font back.
    CFont* own = ic.GetCurrentFont();

    CTextFormat base;
    base.SetFields(0, 0, 0, 0, 0, RGB(0, 0, 0), 72, "Arial", 0x22);
    CRtfState s;
    s.Start(&base);
    s.AttachDC(&ic, &base);
    // The font is selected with 1 where no format word is pending, here and after the change of
    // zoom, and with 0 once size and bold have changed.
    s.SelectCurrentFont(1);
    TEXTMETRIC tm;
    ASSERT_TRUE(ic.GetTextMetrics(&tm));
    const int normalHeight = tm.tmHeight;
    EXPECT_GT(normalHeight, 200); // 72 points are 256 logical units of character height
    const ABC w = GetCharWidthTable()['W'];
    // The outer spacings of a glyph can be negative and abcB is unsigned. Without the cast the sum
    // would be unsigned, and a negative total would pass as a huge positive one.
    EXPECT_GT(w.abcA + (int)w.abcB + w.abcC, 0);

    int pending;
    s.ProcessToken(RTF_FONTSIZE, 0, 72, pending); // 36 points
    s.ProcessToken(RTF_BOLD, 0, 1, pending);
    ASSERT_TRUE(pending);
    s.SelectCurrentFont(0);
    ic.GetTextMetrics(&tm);
    // 36 points are half of 72; the bound of two thirds leaves room for rounding and for the
    // different metrics of the bold face.
    EXPECT_LT(tm.tmHeight, normalHeight * 2 / 3);
    EXPECT_EQ(tm.tmWeight, 700);
    EXPECT_FALSE(s.HasPendingChanges());

    // Zoomed: the height scales by viewport over window extent.
    s.m_sizeWindowExt = CSize(1, 2);
    // Height is scaled by the vertical extents, 1 / 2 here, while the horizontal ones stay equal.
    s.m_sizeViewportExt = CSize(1, 1);
    s.SelectCurrentFont(1);
    TEXTMETRIC half;
    ic.GetTextMetrics(&half);
    EXPECT_LT(half.tmHeight, tm.tmHeight * 2 / 3);

    // Puts the context's own font back and drops the pointer to the context, which the state only
    // borrows.
    s.End();
    EXPECT_EQ(ic.GetCurrentFont(), own);
    EXPECT_EQ(s.m_pDC, nullptr);
}

TEST(RtfUnits, PointSizesBecomeLogicalUnitsKeepingTheSign)
{
    // 72 points are 256 units, so 10 points are 10 * 256 / 72 = 35.6, cut toward zero to 35 with
    // the sign kept. A negative height asks for character height in a font description, so losing
    // the sign would change its meaning.
    EXPECT_EQ(PointSizeToUnits(-10), -35);
    EXPECT_EQ(PointSizeToUnits(72), 256);
    EXPECT_EQ(PointSizeToUnits(0), 0);
    EXPECT_EQ(IsPrintableChar(' '), 1);
    EXPECT_EQ(IsPrintableChar('\t'), 0);
    // Where char is signed this byte is negative, and it must still count as printable, or the
    // bytes of accented characters would be refused.
    EXPECT_EQ(IsPrintableChar((char)0xE9), 1);
}
