// Words, caret moves, insertion, deletion and finding in formatted texts.
#include "editor/text/font_entry.h"
#include "editor/text/rtf_writer.h"
#include "editor/text/text_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

TEST(TextEditWords, BoundariesStopInFrontOfWordsNotSpaces)
{
    // Positions: H0 i1 ' '2 t3 h4 e5 r6 e7 ,8 ' '9 SB10 n11 o12 LINE13 w14 end15
    const char* text = "Hi there, \\softline no\\line w";
    struct Case
    {
        int pos, boundary;
    } cases[] = {{0, 1},  {1, 0},  {2, 0},  {3, 1},  {4, 0},  {8, 1},  {9, 0},
                 {10, 0}, {11, 1}, {12, 0}, {13, 1}, {14, 1}, {15, 1}, {16, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsWordBoundary(text, c.pos), c.boundary) << "position " << c.pos;

    EXPECT_EQ(NextWordPos(text, 0), 3);
    EXPECT_EQ(NextWordPos(text, 3), 8);
    EXPECT_EQ(NextWordPos(text, 9), 11);
    EXPECT_EQ(NextWordPos(text, 15), 15);
    EXPECT_EQ(NextWordPos(text, -1), 15);
    EXPECT_EQ(PrevWordPos(text, 11), 8);
    EXPECT_EQ(PrevWordPos(text, 5), 3);
    EXPECT_EQ(PrevWordPos(text, 0), 0);
    EXPECT_EQ(PrevWordPos(text, 99), 0);

    int start = 0, end = 0;
    GetWordRange(text, 4, start, end, 1);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 8);
    GetWordRange(text, 0, start, end, 1);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2); // trailing space trimmed
    GetWordRange(text, 8, start, end, 1);
    EXPECT_EQ(start, 8);
    EXPECT_EQ(end, 9); // the comma, its space and soft break trimmed

    EXPECT_EQ(IsInsideWord(text, 4), 1);
    EXPECT_EQ(IsInsideWord(text, 3), 0);
    EXPECT_EQ(IsInsideWord(text, 0), 0);
    EXPECT_EQ(StartsWordAfterSpace(text, 3), 1);
    EXPECT_EQ(StartsWordAfterSpace(text, 11), 1); // across the soft break
    EXPECT_EQ(StartsWordAfterSpace(text, 4), 0);
    int pos = 6;
    EXPECT_EQ(BackToWrapPoint(text, pos), 1);
    EXPECT_EQ(pos, 3);
    pos = 1;
    EXPECT_EQ(BackToWrapPoint(text, pos), 0);
    EXPECT_EQ(pos, 1);
}

TEST(TextEditWords, CaretStepsOverSoftBreaks)
{
    // a0 b1 SB2 c3 d4 end5
    const char* text = "ab\\softline cd";
    EXPECT_EQ(NextCaretPos(text, 1), 3);
    EXPECT_EQ(NextCaretPos(text, 0), 1);
    EXPECT_EQ(NextCaretPos(text, 5), 5);
    EXPECT_EQ(PrevCaretPos(text, 3), 1);
    EXPECT_EQ(PrevCaretPos(text, 0), 0);
    // A word split by a soft break is still one word inside.
    EXPECT_EQ(IsInsideWord(text, 2), 1);
}

TEST(TextEditInsert, TypingGoesInFrontOfTheFormatWords)
{
    CString text = "ab\\b1 cd";
    ASSERT_TRUE(InsertCharAtChar(text, 2, 'x', 4095));
    EXPECT_EQ(text, CString("abx\\b1 cd")); // keeps the format of the b before it
    ASSERT_TRUE(InsertCharAtChar(text, 0, '{', 4095));
    EXPECT_EQ(text, CString("\\{abx\\b1 cd"));
    EXPECT_EQ(CountTextChars(text), 6);

    CString tables = "{\\fonttbl {\\f0 Arial;}}ab";
    ASSERT_TRUE(InsertTextAtChar(tables, 0, "Z", 0, 1));
    EXPECT_EQ(tables, CString("{\\fonttbl {\\f0 Arial;}}Zab"));

    CString full = "abc";
    EXPECT_FALSE(InsertCharAtChar(full, 1, 'x', 3));
    EXPECT_FALSE(InsertCharAtChar(full, 9, 'x', 0));
    EXPECT_FALSE(InsertTextAtChar(full, -1, "x", 0, 0));
    EXPECT_EQ(full, CString("abc"));

    CString span = "ab\\b1 cd\\b0 ef";
    ASSERT_TRUE(DeleteCharSpan(span, 1, 3));
    EXPECT_EQ(span, CString("ad\\b0 ef")); // words inside the span go with it
    EXPECT_FALSE(DeleteCharSpan(span, 3, 1));
}

TEST(TextEditFind, MatchesVisibleCharactersOnly)
{
    int pos = 0, end = 0;
    // A soft break between the two letters does not stop a match.
    ASSERT_TRUE(FindInFormattedText("xa\\softline by", "ab", 1, 0, 0, pos, end));
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(end, 4);
    // Format words are not text; case folds without match case.
    ASSERT_TRUE(FindInFormattedText("one T\\b1 w\\b0 O", "two", 0, 0, 0, pos, end));
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(end, 7);
    EXPECT_FALSE(FindInFormattedText("one T\\b1 w\\b0 O", "two", 1, 0, 0, pos, end));
    // A partial match resumes after its first character.
    ASSERT_TRUE(FindInFormattedText("aab", "ab", 1, 0, 0, pos, end));
    EXPECT_EQ(pos, 1);
    // Whole words only.
    ASSERT_TRUE(FindInFormattedText("cart car", "car", 1, 1, 0, pos, end));
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(end, 8);
    EXPECT_FALSE(FindInFormattedText("cart", "car", 1, 1, 0, pos, end));
    // Start positions outside the text and empty input fail.
    EXPECT_FALSE(FindInFormattedText("abc", "b", 1, 0, 4, pos, end));
    EXPECT_FALSE(FindInFormattedText("", "b", 1, 0, 0, pos, end));
    EXPECT_FALSE(FindInFormattedText("abc", nullptr, 1, 0, 0, pos, end));
    EXPECT_FALSE(FindInFormattedText("abc", "b", 1, 0, 2, pos, end));
}

namespace
{
// The whole-word search as it was first written: every word's range from the
// text, then a plain search from the word's start that has to land on it.
// Slow on long texts, but plainly right, so it is the reference here.
int WholeWordReference(const char* text, const char* needle, int matchCase, int start, int& pos,
                       int& end)
{
    if (!needle || !*needle || !text || !*text) return 0;
    const int count = CountTextChars(text);
    if (start < 0 || start > count) return 0;
    char ch = 0;
    auto skipHardBreaks = [&](int p)
    {
        while (p < count && GetRtfCharAt(text, p, ch) == RTF_LINE)
            ++p;
        return p;
    };
    int p = start;
    if (!IsWordBoundary(text, p, count)) p = NextWordPos(text, p, count);
    for (p = skipHardBreaks(p); p < count; p = skipHardBreaks(NextWordPos(text, p, count)))
    {
        int ws = 0, we = 0, fp = 0, fe = 0;
        GetWordRange(text, p, ws, we, 1, count);
        if (FindInFormattedText(text, needle, matchCase, 0, ws, fp, fe) && fp == ws && fe == we)
        {
            pos = fp, end = fe;
            return 1;
        }
    }
    return 0;
}
} // namespace

TEST(TextEditFind, WholeWordsFindWhatTheWordByWordSearchFinds)
{
    const char* texts[] = {
        "cart car Car CAR car.",
        "car,car;car-car  car   ",
        "a car\\softline car \\softline car\\line car\\line\\line car",
        "ca\\b1 r\\b0  c\\i1 ar\\i0 ,\\ul1 car\\ul0",
        "{\\fonttbl\\f0 car;}{\\colortbl\\red1\\green2\\blue3;}\\f0 car \\cf1 car",
        "caf\xc3\xa9 car\xc3\xa9 \xc3\xa9 car \xc3\xa9"
        "car",
        "x1car car1 1 car 12 1",
        "\\{car\\} [car] (car) car\\\\car",
        "car\\softline car\\softline\\softline car",
        "   ",
        "car",
    };
    const char* needles[] = {"car",      "Car",         "ca",   "ar", "car car", "1", "12",
                             "\xc3\xa9", "caf\xc3\xa9", "car.", ",",  "r r",     " "};
    for (const char* text : texts)
    {
        const int count = CountTextChars(text);
        for (const char* needle : needles)
            for (int matchCase = 0; matchCase < 2; ++matchCase)
                for (int start = -1; start <= count + 1; ++start)
                {
                    int pos = -7, end = -7, refPos = -7, refEnd = -7;
                    const int found =
                        FindInFormattedText(text, needle, matchCase, 1, start, pos, end);
                    const int want =
                        WholeWordReference(text, needle, matchCase, start, refPos, refEnd);
                    ASSERT_EQ(found, want)
                        << text << " / " << needle << " case " << matchCase << " from " << start;
                    EXPECT_EQ(pos, refPos) << text << " / " << needle << " from " << start;
                    EXPECT_EQ(end, refEnd) << text << " / " << needle << " from " << start;
                }
    }
}

TEST(TextEditFind, WholeWordsOnALongTextFindEveryWordInOrder)
{
    // A Replace All walks the matches from the end of the last; on a long
    // text it must find the same words in the same order as word by word.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += i % 7 == 0 ? "car\\b1 s\\b0  " : i % 5 == 0 ? "car \\softline " : "car, cart ";
    std::vector<std::pair<int, int>> found, want;
    for (int from = 0, pos = 0, end = 0;
         FindInFormattedText(text.c_str(), "car", 1, 1, from, pos, end); from = end)
        found.emplace_back(pos, end);
    for (int from = 0, pos = 0, end = 0; WholeWordReference(text.c_str(), "car", 1, from, pos, end);
         from = end)
        want.emplace_back(pos, end);
    EXPECT_EQ(found, want);
    EXPECT_EQ(found.size(), 300u - 43u); // every word "car" but the "cars"
}

TEST(TextEditFormat, TheCommonFormatOfARange)
{
    CTextFormat base;
    InitDefaultLogFont(&base.m_lf);
    base.m_lf.lfHeight = -10;
    base.m_crColor = RGB(0, 0, 0);
    // a0 b1 c2 d3 e4 f5
    const char* text = "{\\colortbl \\red255\\green0\\blue0;}ab\\b1 cd\\cf0 e\\b0 f";
    int b, i, u, sub, sup, size;
    COLORREF color;
    WORD align;
    CString face;
    ASSERT_TRUE(
        GetRangeFormatState(text, 2, 4, &base, b, i, u, sub, sup, color, align, size, face));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(color, RGB(0, 0, 0));
    EXPECT_EQ(size, 10);
    EXPECT_EQ(face, CString("Arial"));
    ASSERT_TRUE(
        GetRangeFormatState(text, 2, 5, &base, b, i, u, sub, sup, color, align, size, face));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(color, kRtfNoColor); // the colour changes inside
    ASSERT_TRUE(
        GetRangeFormatState(text, 1, 3, &base, b, i, u, sub, sup, color, align, size, face));
    EXPECT_EQ(b, 0); // bold starts inside
    // An empty range: the format of the character before it.
    ASSERT_TRUE(
        GetRangeFormatState(text, 5, 5, &base, b, i, u, sub, sup, color, align, size, face));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(color, RGB(255, 0, 0));
    EXPECT_FALSE(
        GetRangeFormatState(text, 2, 9, &base, b, i, u, sub, sup, color, align, size, face));
}

namespace
{
CTextFormat BlackArial()
{
    CTextFormat base;
    InitDefaultLogFont(&base.m_lf);
    base.m_lf.lfHeight = -10;
    base.m_crColor = RGB(0, 0, 0);
    return base;
}

// The visible characters of a text.
CString Visible(const char* text)
{
    CString out;
    StripRtfFormatting(text, out, 0);
    return out;
}

// The format at a character: bold and colour.
void FormatAt(const char* text, int pos, const CTextFormat& base, int& bold, COLORREF& color)
{
    CRtfState s;
    ASSERT_TRUE(GetFormatAtCharPos(text, pos, &base, &s, 0));
    bold = s.m_nBoldPrev;
    color = s.m_crColorPrev;
}
} // namespace

TEST(TextEditRanges, DeletingKeepsTheFormatOfWhatFollows)
{
    CTextFormat base = BlackArial();
    // A bold run that starts inside the range goes on after it.
    CString text = "ab\\b1 cd\\b0 e";
    ASSERT_TRUE(DeleteCharRange(text, 1, 3, &base));
    EXPECT_EQ(text, CString("a\\b1 d\\b0 e"));
    // Nothing to put back when the format does not change.
    CString plain = "abcde";
    ASSERT_TRUE(DeleteCharRange(plain, 1, 3, &base));
    EXPECT_EQ(plain, CString("ade"));
    // Deleting to the end puts nothing back.
    CString tail = "ab\\b1 cd";
    ASSERT_TRUE(DeleteCharRange(tail, 1, 4, &base));
    EXPECT_EQ(Visible(tail), CString("a"));
    EXPECT_FALSE(DeleteCharRange(tail, 0, 5, &base));
}

TEST(TextEditRanges, ReplacingARangeThatHoldsAColourWord)
{
    CTextFormat base = BlackArial();
    CString text = "{\\colortbl \\red255\\green0\\blue0;}ab\\cf0 cde";
    ASSERT_TRUE(ReplaceCharRange(text, 1, 4, &base, "X"));
    EXPECT_EQ(Visible(text), CString("aXe"));
    int bold = 0;
    COLORREF color = 0;
    FormatAt(text, 2, base, bold, color);
    EXPECT_EQ(color, RGB(255, 0, 0)); // e stays red
    FormatAt(text, 1, base, bold, color);
    EXPECT_EQ(color, RGB(0, 0, 0)); // X takes the format before the range

    CString simple = "abcd";
    ASSERT_TRUE(ReplaceCharRange(simple, 1, 3, &base, "{x}"));
    EXPECT_EQ(simple, CString("a\\{x\\}d"));
    ASSERT_TRUE(ReplaceCharRange(simple, 0, 1, &base, nullptr));
    EXPECT_EQ(Visible(simple), CString("{x}d"));
    EXPECT_FALSE(ReplaceCharRange(simple, 2, 1, &base, "y"));
    CString full(std::string(4090, 'a').c_str());
    EXPECT_FALSE(ReplaceCharRange(full, 0, 1, &base, "0123456789"));
    EXPECT_EQ(full.GetLength(), 4090);
}

// A format word that only the next character ends ("\\b1," or "\\sub\\\\")
// keeps an end of its own when that character is replaced or a line break
// moves away from behind it: the text that comes after is not read into
// the word.
TEST(TextEditRanges, AFormatWordKeepsItsEndWhenWhatEndedItGoes)
{
    CTextFormat base = BlackArial();
    const struct
    {
        const char* text;
        int start, end;
        const char* with; // nullptr: deleted
        const char* visible;
    } cases[] = {
        {"x\\b1,y", 1, 2, "12", "x12y"},
        {"x\\b1\\\\y", 1, 2, "12", "x12y"},
        {"x\\b1\\{y", 1, 2, "z", "xzy"},
        {"x\\b1,2", 1, 2, nullptr, "x2"},
        {"a\\line\\b1 ,y", 2, 3, "12", "a12y"},
        {"x\\b1\\~y", 1, 2, "ab", "xaby"}, // a backslash that "~" ended
        // A word ended by a space is left as it was.
        {"x\\b1 ,y", 1, 2, "ab", "xaby"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        CString text = c.text;
        ASSERT_TRUE(ReplaceCharRange(text, c.start, c.end, &base, c.with));
        EXPECT_EQ(Visible(text), CString(c.visible)) << text.GetString();
        int bold = 0;
        COLORREF color = 0;
        FormatAt(text, Visible(text).GetLength(), base, bold, color);
        EXPECT_EQ(bold, 1) << text.GetString(); // what follows the word stays bold
    }

    // A hard break at a line's end moves ahead of the words before it.
    for (const char* text : {"ab\\b1\\line 2", "ab\\sub\\line cd", "ab\\b1 \\line 2"})
    {
        SCOPED_TRACE(text);
        CString moved = text;
        ASSERT_TRUE(MoveLineBreakBeforeWords(moved, 2));
        EXPECT_EQ(Visible(moved), Visible(text)) << moved.GetString();
    }
}

TEST(TextEditRanges, ApplyingAFormatToARange)
{
    CTextFormat base = BlackArial();
    CRtfState bold;
    bold.Start(&base);
    bold.m_nBoldPrev = 1;
    bold.m_bBoldChanged = 1;
    CString text = "abcde";
    ASSERT_TRUE(ApplyFormatToRange(text, 1, 4, &base, bold, 4095, 0));
    EXPECT_EQ(text, CString("a\\b1 bcd\\b0 e"));

    // Red over part of the bold run: a colour table appears, both ends are set.
    CRtfState red;
    red.Start(&base);
    red.m_crColorPrev = RGB(255, 0, 0);
    red.m_bColorChanged = 1;
    ASSERT_TRUE(ApplyFormatToRange(text, 2, 3, &base, red, 4095, 0));
    EXPECT_EQ(Visible(text), CString("abcde"));
    for (int pos = 0; pos < 5; ++pos)
    {
        int b = 0;
        COLORREF c = 0;
        FormatAt(text, pos, base, b, c);
        EXPECT_EQ(b, pos >= 1 && pos <= 3 ? 1 : 0) << pos << " in " << text.GetString();
        EXPECT_EQ(c, pos == 2 ? RGB(255, 0, 0) : RGB(0, 0, 0)) << pos << " in " << text.GetString();
    }

    // Bold off over the whole text removes the bold words inside.
    CRtfState notBold;
    notBold.Start(&base);
    notBold.m_nBoldPrev = 0;
    notBold.m_bBoldChanged = 1;
    ASSERT_TRUE(ApplyFormatToRange(text, 0, 5, &base, notBold, 4095, 0));
    EXPECT_EQ(text.Find("\\b1"), -1) << text.GetString();
    EXPECT_EQ(text.Find("\\b0"), -1) << text.GetString();

    // Too long: the text stays as it was.
    CString small = "abcde";
    EXPECT_FALSE(ApplyFormatToRange(small, 1, 4, &base, bold, 8, 0));
    EXPECT_EQ(small, CString("abcde"));
}

TEST(TextEditRanges, SubscriptSizeAndFaceOnARange)
{
    CTextFormat base = BlackArial();
    CRtfState req;
    req.Start(&base);
    req.m_nSubPrev = 1, req.m_bSubChanged = 1;
    req.m_nSizePrev = 20, req.m_bSizeChanged = 1;
    std::strcpy(req.m_szFacePrev, "Courier New");
    req.m_bFaceChanged = 1;
    CString text = "a\\super x\\nosupersub bcde";
    ASSERT_TRUE(ApplyFormatToRange(text, 2, 4, &base, req, 4095, 0));
    EXPECT_EQ(Visible(text), CString("axbcde"));
    struct Want
    {
        int pos, sub, super, size;
        const char* face;
    } wants[] = {{1, 0, 1, 10, "Arial"},
                 {2, 1, 0, 20, "Courier New"},
                 {3, 1, 0, 20, "Courier New"},
                 {4, 0, 0, 10, "Arial"},
                 {5, 0, 0, 10, "Arial"}};
    for (const Want& w : wants)
    {
        CRtfState s;
        ASSERT_TRUE(GetFormatAtCharPos(text, w.pos, &base, &s, 0));
        EXPECT_EQ(s.m_nSubPrev, w.sub) << w.pos << " in " << text.GetString();
        EXPECT_EQ(s.m_nSuperPrev, w.super) << w.pos << " in " << text.GetString();
        EXPECT_EQ(s.m_nSizePrev, w.size) << w.pos << " in " << text.GetString();
        EXPECT_STREQ(s.m_szFacePrev, w.face) << w.pos << " in " << text.GetString();
    }
}

TEST(TextEditFind, WithoutMatchCaseOnlyLettersFold)
{
    int pos = 0, end = 0;
    EXPECT_TRUE(FindInFormattedText("xABCx", "abc", 0, 0, 0, pos, end));
    EXPECT_FALSE(FindInFormattedText("a\\{b", "[", 0, 0, 0, pos, end));
    EXPECT_FALSE(FindInFormattedText("a@b", "`", 0, 0, 0, pos, end));
    EXPECT_TRUE(FindInFormattedText("a[b", "[", 0, 0, 0, pos, end));
}
