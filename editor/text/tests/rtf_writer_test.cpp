// Writing and tidying formatted texts: words, tables, normalising, the plain
// and document conversions, and pieces cut out and pasted back.
#include "editor/text/rtf_writer.h"

#include "editor/text/font_entry.h"
#include "editor/text/text_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
CTextFormat ArialTen()
{
    CTextFormat f;
    f.SetFields(0, 0, 0, 0, 0, RGB(0, 0, 0), 10, "Arial", 0x22);
    return f;
}

const char* kTwoTables = "{\\fonttbl {\\f0 Arial;}{\\f1 Courier New;}}"
                         "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}";
} // namespace

TEST(RtfWords, DeleteTokenKeepsTheSpaceThatDelimitsTheWordInFront)
{
    struct
    {
        const char* text;
        int offset;
        int deleted;
        const char* result;
    } cases[] = {
        {"\\b1\\i1 more", 3, 3, "\\b1 more"}, // "\b1" keeps a delimiter
        {"\\b1 \\i1 more", 4, 4, "\\b1 more"},
        {"\\f\\cf2f", 2, 3, "\\f f"}, // "\\cf2" alone ended "\\f" before "f"
        {"\\b1\\i1,x", 3, 2, "\\b1 ,x"},
        {"\\i1 more", 0, 4, "more"},
        {"x\\i1 more", 1, 4, "xmore"},   // a character in front needs none
        {"\\b1\\i1 ", 3, 4, "\\b1"},     // nothing follows
        {"a\\\\\\i1 b", 3, 4, "a\\\\b"}, // the backslash in front is escaped
        {"ab", 1, 1, "a"},
        {"ab", 2, 0, "ab"},
    };
    for (const auto& c : cases)
    {
        CString t(c.text);
        EXPECT_EQ(DeleteTokenAt(t, c.offset), c.deleted) << c.text;
        EXPECT_STREQ(t, c.result) << c.text;
    }
}

TEST(RtfWords, RemovingWordsByKindAndThePrefixFontWithItsFace)
{
    CString prefix;
    CTextFormat f = ArialTen();
    WriteFormatPrefix(prefix, 0x24, &f, RGB(1, 2, 3), 1024);
    EXPECT_STREQ(prefix, "\\vertalc \\ql \\b0\\i0\\ul0\\fs20\\f0 Arial;\\red1\\green2\\blue3");

    int colorRemoved = 0, fontRemoved = 0;
    const int inlineFont[] = {RTF_FONT_INLINE};
    EXPECT_TRUE(RemoveFormatWordsAll(prefix, colorRemoved, fontRemoved, inlineFont, 1));
    EXPECT_TRUE(fontRemoved);
    EXPECT_STREQ(prefix, "\\vertalc \\ql \\b0\\i0\\ul0\\fs20\\red1\\green2\\blue3");

    // Only body words between the offsets; the end follows the deletions.
    CString t = CString(kTwoTables) + "\\b1 a\\cf1 b\\b0 c\\cf0 d";
    const int start = CharIndexToOffset(t, 1, 1);
    const int end = CharIndexToOffset(t, 3, 1);
    const int kinds[] = {RTF_BOLD, RTF_COLOR, -1};
    EXPECT_TRUE(RemoveFormatWords(t, start, end, colorRemoved, fontRemoved, kinds, 3));
    EXPECT_TRUE(colorRemoved);
    EXPECT_FALSE(fontRemoved);
    EXPECT_STREQ(t, (std::string(kTwoTables) + "\\b1 abc\\cf0 d").c_str());

    // Dropping soft breaks, as the copy command does.
    CString soft("one \\softline two");
    const int softKind[] = {RTF_SOFTLINE};
    RemoveFormatWordsAll(soft, colorRemoved, fontRemoved, softKind, 1);
    EXPECT_STREQ(soft, "one two");
}

TEST(RtfWords, FormatPrefixDescribesTheFormatItWasWrittenFrom)
{
    CTextFormat f;
    f.SetFields(1, 1, 0, 0, 0, RGB(10, 20, 30), 14, "Courier New", 0x11);
    CString prefix;
    f.ToRtfPrefix(prefix);
    CTextFormat g;
    g.SetFields(0, 0, 1, 0, 0, RGB(0, 0, 0), 8, "Arial", 0x44);
    g.InitFromText(prefix);
    EXPECT_EQ(g.m_wAlign, 0x11);
    EXPECT_EQ(g.m_lf.lfWeight, 700);
    EXPECT_EQ(g.m_lf.lfItalic, 1);
    EXPECT_EQ(g.m_lf.lfUnderline, 0);
    EXPECT_EQ(g.m_lf.lfHeight, -14);
    EXPECT_STREQ(g.m_lf.lfFaceName, "Courier New");
    EXPECT_EQ(g.m_crColor, RGB(10, 20, 30));

    // Too long for the maximum: refused, nothing written.
    CString small;
    EXPECT_EQ(WriteFormatPrefix(small, 0x22, &f, 0, 20), 0);
    EXPECT_TRUE(small.IsEmpty());
}

TEST(RtfWords, AlignmentWordsAreReplacedAfterTheTablesAndRefusedPastTheMaximum)
{
    CString t = CString(kTwoTables) + "\\qr x\\qc y\\vertalb z";
    EXPECT_TRUE(SetTextAlignment(t, 0x24, 4095));
    EXPECT_STREQ(t, (std::string(kTwoTables) + "\\vertalc \\ql xyz").c_str());
    WORD a = 0;
    EXPECT_TRUE(ReadTextAlignment(t, a));
    EXPECT_EQ(a, 0x24);

    CString plain("abc");
    const CString before = plain;
    EXPECT_EQ(SetTextAlignment(plain, 0x24, 7), 0); // "\ql " fits, "\vertalc " does not
    EXPECT_LE(plain.GetLength(), 7);
    EXPECT_EQ(RemoveTextAlignment(plain, 1, 0), 1);
    EXPECT_STREQ(plain, before);
    EXPECT_EQ(RemoveTextAlignment(plain, 1, 1), 0);
}

TEST(RtfWords, RenumberingAndScalingSizeWords)
{
    CString t("\\fs20 a\\f1 b\\cf3 c");
    EXPECT_EQ(RenumberFormatWord(t, 0, 144, 4095), 7);
    EXPECT_STREQ(t, "\\fs144 a\\f1 b\\cf3 c");
    EXPECT_EQ(RenumberFormatWord(t, 8, 2, 4095), 4);
    EXPECT_EQ(RenumberFormatWord(t, 7, 2, 4095), -1); // a character
    const CString kept = t;
    EXPECT_EQ(RenumberFormatWord(t, 13, 12345, t.GetLength() + 2), -1);
    EXPECT_STREQ(t, kept);

    CString s("\\fs20 a\\fs4 b\\fs31 c");
    EXPECT_TRUE(ScaleTextFontSizes(s, 1, 3, 4095));
    EXPECT_STREQ(s, "\\fs6 a\\fs2 b\\fs10 c");
    EXPECT_FALSE(ScaleTextFontSizes(s, 2, 2, 4095));
    EXPECT_FALSE(ScaleTextFontSizes(s, 0, 2, 4095));
    EXPECT_STREQ(s, "\\fs6 a\\fs2 b\\fs10 c");

    CTextFormat base = ArialTen();
    EXPECT_EQ(GetSmallestTextSize("\\fs12 a\\fs40 b", &base), 6);
    EXPECT_EQ(GetSmallestTextSize("a\\fs12 ", &base), 10);       // nothing drawn small
    EXPECT_EQ(GetSmallestTextSize("\\fs6 \\fs30 a", &base), 10); // overridden before use
    EXPECT_EQ(GetSmallestTextSize("\\fs0 \\line ", &base), 1);
}

TEST(RtfTables, FindingAddingAndRewritingTables)
{
    CString t("x");
    EXPECT_EQ(FindOrAddRtfColor(t, RGB(255, 0, 0), RGB(0, 0, 0)), 1);
    EXPECT_EQ(FindOrAddRtfFont(t, "Courier New", "Arial"), 1);
    EXPECT_EQ(FindOrAddRtfColor(t, RGB(0, 0, 0), RGB(0, 0, 0)), 0);
    EXPECT_STREQ(t, "{\\fonttbl {\\f0 Arial;}{\\f1 Courier New;}}"
                    "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}x");
    int start = 0, len = 0;
    ASSERT_TRUE(FindColorTableGroup(t, start, len));
    EXPECT_EQ(start, 41);
    EXPECT_EQ(len, (int)t.GetLength() - 42);
    ASSERT_TRUE(FindFontTableGroup(t, start, len));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(len, 41);
    EXPECT_FALSE(FindColorTableGroup("x\\colortbl y", start, len));

    // A full table takes no more and the word that needs it is left out.
    for (int i = 2; i < kRtfMaxTableEntries; ++i)
        ASSERT_EQ(FindOrAddRtfColor(t, RGB(i, i, i), 0), i);
    const CString full = t;
    EXPECT_EQ(FindOrAddRtfColor(t, RGB(1, 2, 3), 0), -1);
    EXPECT_STREQ(t, full);

    CRtfState s;
    s.Start(nullptr);
    s.m_crColorCur = RGB(1, 2, 3);
    s.m_nBoldCur = 1;
    CString words;
    s.WriteFormatChanges(words, t, nullptr, 0);
    EXPECT_STREQ(words, "\\b1 ");

    // Writing a count of 0 only deletes.
    EXPECT_TRUE(WriteColorTable(t, 0, nullptr));
    EXPECT_FALSE(FindColorTableGroup(t, start, len));
    EXPECT_EQ(CountTextChars(t), 1);
}

// A damaged table group that shows text in front of its table word keeps
// that text when the table is rewritten or removed; a group that shows
// nothing there goes whole, as a sound one does.
TEST(RtfTables, TextShownInFrontOfATableWordOutlivesTheTablesRewriting)
{
    const COLORREF red = RGB(255, 0, 0);
    const char names[1][kRtfFaceSize] = {"Arial"};
    const struct
    {
        const char* text;
        bool font;
        int count;
        const char* after;
    } cases[] = {
        {"{ab\\colortbl;\\red1\\green2\\blue3;}cd", false, 1,
         "{ab}{\\colortbl \\red255\\green0\\blue0;}cd"},
        {"{a{b}\\colortbl;}cd", false, 0, "{a{b}}cd"},
        {"{\\b \\colortbl;\\red1\\green2\\blue3;}cd", false, 1,
         "{\\colortbl \\red255\\green0\\blue0;}cd"},
        {"{ab\\fonttbl{\\f0 Times;}}cd", true, 1, "{ab}{\\fonttbl {\\f0 Arial;}}cd"},
    };
    for (const auto& c : cases)
    {
        CString t(c.text), before, after;
        StripRtfFormatting(t, before, 1);
        if (c.font)
            WriteFontTable(t, c.count, names);
        else
            WriteColorTable(t, c.count, &red);
        EXPECT_STREQ(t, c.after) << c.text;
        StripRtfFormatting(t, after, 1);
        EXPECT_STREQ(after, before) << c.text;
    }
}

// A table group that hides more than the group found for it (a group nested
// in it, or groups deeper than the reader follows) keeps its table: a
// rewrite would show what it hid. The edits that need the table fail and
// leave the text as it was.
TEST(RtfTables, ATableWhoseRewriteWouldShowHiddenBytesIsKept)
{
    const COLORREF red = RGB(255, 0, 0);
    CTextFormat base;
    InitDefaultLogFont(&base.m_lf);
    base.m_crColor = 0;
    for (const char* text :
         {"{\\colortbl;\\red1\\green2\\blue3;{x}hid;}cd", "{a{{{{{}}}}}b\\colortbl X}}}c"})
    {
        SCOPED_TRACE(text);
        CString t(text);
        EXPECT_FALSE(WriteColorTable(t, 1, &red));
        EXPECT_STREQ(t, text);
        EXPECT_EQ(FindOrAddRtfColor(t, red, 0), -1);
        EXPECT_STREQ(t, text);
        CRtfState req;
        req.Start(&base);
        req.m_crColorPrev = red, req.m_bColorChanged = 1;
        EXPECT_FALSE(ApplyFormatToRange(t, 0, 1, &base, req, 4095, 0));
        EXPECT_STREQ(t, text);
    }
}

TEST(RtfTables, FaceNamesWithBracesAreEscapedInTheTable)
{
    CString t("x");
    char names[1][kRtfFaceSize] = {"Odd{Face}\\"};
    WriteFontTable(t, 1, names);
    CRtfState s;
    ReadRtfTables(t, s);
    ASSERT_EQ(s.m_nFontCount, 1);
    EXPECT_STREQ(s.m_aFontNames[0], "Odd{Face}\\");
    EXPECT_EQ(CountTextChars(t), 1);
}

TEST(RtfTables, MergingTablesMapsTheSourceIndexes)
{
    CRtfState dst, src;
    dst.Start(nullptr);
    src.Start(nullptr);
    dst.AddColor(RGB(9, 9, 9));
    src.AddColor(RGB(0, 0, 0));
    src.AddColor(RGB(9, 9, 9));
    src.AddFontName("Courier New");
    CTextFormat base = ArialTen();
    int cmap[kRtfMaxTableEntries], fmap[kRtfMaxTableEntries];
    ASSERT_TRUE(dst.MergeTablesFrom(src, cmap, fmap, &base));
    EXPECT_EQ(dst.m_nColorCount, 2);
    EXPECT_EQ(cmap[0], 1);
    EXPECT_EQ(cmap[1], 0);
    EXPECT_EQ(fmap[0], 1);
    EXPECT_EQ(cmap[5], 5);

    dst.AddColor(RGB(7, 7, 7));
    for (int i = 0; i < kRtfMaxTableEntries; ++i)
        src.AddColor(RGB(100, i, 0));
    EXPECT_FALSE(dst.MergeTablesFrom(src, cmap, fmap, &base));
    EXPECT_EQ(dst.m_nColorCount, kRtfMaxTableEntries);
}

TEST(RtfTables, PruningDropsUnusedEntriesAndRenumbersTheWords)
{
    CString t("{\\colortbl \\red1\\green0\\blue0;\\red2\\green0\\blue0;\\red3\\green0\\blue0;}"
              "a\\cf2 b");
    EXPECT_TRUE(PruneColorTable(t, 4095, 0));
    EXPECT_STREQ(t, "{\\colortbl \\red3\\green0\\blue0;}a\\cf0 b");
    EXPECT_FALSE(PruneColorTable(t, 4095, 0));

    CString k("{\\colortbl \\red1\\green0\\blue0;\\red2\\green0\\blue0;\\red3\\green0\\blue0;}"
              "a\\cf2 b");
    EXPECT_TRUE(PruneColorTable(k, 4095, 1)); // entry 0 kept
    EXPECT_STREQ(k, "{\\colortbl \\red1\\green0\\blue0;\\red3\\green0\\blue0;}a\\cf1 b");

    CString f(std::string(kTwoTables) + "a\\f1 b");
    EXPECT_TRUE(PruneFontTable(f, 4095, 0));
    EXPECT_STREQ(f, "{\\fonttbl {\\f0 Courier New;}}"
                    "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}a\\f0 b");

    // A table that only follows the first character is not a table.
    CString late("a{\\colortbl \\red1\\green0\\blue0;}");
    EXPECT_FALSE(PruneColorTable(late, 4095, 0));
}

TEST(RtfNormalize, EqualColoursMergeAndWordRunsCollapse)
{
    CTextFormat base = ArialTen();
    CString t("{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red255\\green0\\blue0;}"
              "a\\cf1 b\\cf2 c\\cf0 d");
    NormalizeTextTables(t, &base, 4095, 0);
    // The second red merged into the first; "\cf1" before c then changes
    // nothing and goes.
    EXPECT_STREQ(t, "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}a\\cf1 bc\\cf0 d");

    CString run("\\b1\\i1\\b0 x");
    NormalizeTextTables(run, &base, 4095, 1);
    EXPECT_STREQ(run, "\\i1\\b0 x");

    // Unknown words go, and so do the words after the last character.
    CString tail("a\\par b\\b1 \\i1 ");
    NormalizeTextTables(tail, &base, 4095, 0);
    EXPECT_STREQ(tail, "ab");

    // A redundant word goes; before the first character it stays on request.
    CString red("\\b0 a\\b0 b");
    NormalizeTextTables(red, &base, 4095, 1);
    EXPECT_STREQ(red, "\\b0 ab");
    NormalizeTextTables(red, &base, 4095, 0);
    EXPECT_STREQ(red, "ab");

    CString soft("ab\\softline ");
    NormalizeTextTables(soft, &base, 4095, 0);
    EXPECT_STREQ(soft, "ab");

    // Font entries outside a font table (a damaged text) are no table to
    // tidy: nothing is added and the text does not grow.
    CString damaged("{\\fo{\\f0 Arial;}{\\f0 Arial;}}x");
    const int damagedLength = damaged.GetLength();
    NormalizeTextTables(damaged, &base, damagedLength, 0);
    EXPECT_LE(damaged.GetLength(), damagedLength);
    EXPECT_EQ(std::string(damaged).find("fonttbl"), std::string::npos);
}

TEST(RtfNormalize, MergingDuplicatesTouchesOnlyRepeatedEntriesAndTheWordsUsingThem)
{
    // A repeated red and a repeated face become the first of each; the
    // unused face stays, moved up, and the word runs stay as they are.
    CString t("{\\fonttbl {\\f0 Arial;}{\\f1 Courier New;}{\\f2 Arial;}{\\f3 Unused;}}"
              "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;"
              "\\red255\\green0\\blue0;}"
              "a\\f2\\cf2 b\\f3 \\f0 c\\cf1 d");
    EXPECT_EQ(MergeDuplicateTableEntries(t, 4095), 1);
    EXPECT_STREQ(t, "{\\fonttbl {\\f0 Arial;}{\\f1 Courier New;}{\\f2 Unused;}}"
                    "{\\colortbl \\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                    "a\\f0\\cf1 b\\f2 \\f0 c\\cf1 d");

    // Without repeats nothing changes, unused entries and runs included.
    const char* kPlain = "{\\colortbl \\red0\\green0\\blue0;\\red9\\green9\\blue9;}\\b1\\b0 x";
    CString plain(kPlain);
    EXPECT_EQ(MergeDuplicateTableEntries(plain, 4095), 0);
    EXPECT_STREQ(plain, kPlain);
    CString none("no tables\\b1 x");
    EXPECT_EQ(MergeDuplicateTableEntries(none, 4095), 0);
    EXPECT_STREQ(none, "no tables\\b1 x");
}

TEST(RtfConvert, PlainTextAndBack)
{
    CString t("a\\b{c}\r\nd\te");
    EXPECT_EQ(PlainTextToRtf(t), 1);
    EXPECT_STREQ(t, "a\\\\b\\{c\\}\\line de");
    EXPECT_EQ(CountTextChars(t), 9);
    EXPECT_FALSE(HasFormatWords(t));
    EXPECT_FALSE(HasFormatWords("x\\sect y\\softline z"));
    EXPECT_TRUE(HasFormatWords("x\\b1 y"));
    EXPECT_TRUE(HasFormatWords("x{y}"));
    EXPECT_FALSE(HasFormatWords(nullptr));

    CString back = t;
    RtfToPlainText(back);
    EXPECT_STREQ(back, "a\\b{c}\r\nde");

    CString plain;
    StripRtfFormatting((std::string(kTwoTables) + "\\b1 x\\line \\\\y\\softline z").c_str(), plain,
                       1);
    EXPECT_STREQ(plain, "x\\line \\yz");
    StripRtfFormatting("x\\line y", plain, 0);
    EXPECT_STREQ(plain, "xy");

    CString noTab("tab\tonly");
    EXPECT_EQ(PlainTextToRtf(noTab), 1);
    CString clean("clean");
    EXPECT_EQ(PlainTextToRtf(clean), 0);
}

TEST(RtfConvert, DocumentWrapping)
{
    CString t = kTwoTables;
    t += "x";
    ToRtfDocument(t, 1);
    EXPECT_STREQ(
        t, (std::string("{\\rtf1\\ansi\\deff0\\deftab720") + kTwoTables + "x\\par }").c_str());
    // A text beginning with a digit does not run into the last word.
    CString n("5 apples");
    ToRtfDocument(n, 0);
    EXPECT_STREQ(n, "{\\rtf1\\ansi\\deff0\\deftab720 5 apples}");
}

TEST(RtfPieces, ExtractedRangeCarriesItsFormatAndTables)
{
    CTextFormat base = ArialTen();
    const std::string text = std::string(kTwoTables) + "ab\\b1 cdef\\b0 gh";
    CString piece;
    ASSERT_TRUE(ExtractFormattedRange(text.c_str(), piece, &base, 3, 5));
    // The range lies inside the bold run and holds no word of its own.
    CString plain;
    StripRtfFormatting(piece, plain, 0);
    EXPECT_STREQ(plain, "de");
    const int body = GetLeadingGroupsLength(piece);
    ASSERT_GT(body, 0);
    EXPECT_EQ(std::string(piece).substr(body, 3), "\\b1");
    CTextFormat f = base;
    f.InitFromText(piece);
    EXPECT_EQ(f.m_lf.lfWeight, 700);

    EXPECT_FALSE(ExtractFormattedRange(text.c_str(), piece, &base, 5, 3));
    EXPECT_FALSE(ExtractFormattedRange(text.c_str(), piece, &base, 0, 99));
    EXPECT_FALSE(ExtractFormattedRange(text.c_str(), piece, nullptr, 0, 1));
    ASSERT_TRUE(ExtractFormattedRange(text.c_str(), piece, &base, 6, -1));
    StripRtfFormatting(piece, plain, 0);
    EXPECT_STREQ(plain, "gh");
}

TEST(RtfPieces, FragmentsPasteWithTheirColoursAndKeepTheFormatAfterThem)
{
    CTextFormat base = ArialTen();
    // The fragment's red is entry 1 of its table; the target has blue there.
    CString source(std::string(kTwoTables) + "\\cf1 RED\\cf0 ");
    CString fragment;
    ASSERT_TRUE(ExtractFormattedRange(source, fragment, &base, 0, 3));

    CString target("{\\colortbl \\red0\\green0\\blue0;\\red0\\green0\\blue255;}\\cf1 xy");
    ASSERT_TRUE(InsertTextFragment(target, &base, fragment, 1, 4095));
    CString plain;
    StripRtfFormatting(target, plain, 0);
    EXPECT_STREQ(plain, "xREDy");

    CRtfState s;
    ASSERT_TRUE(GetFormatAtCharPos(target, 2, &base, &s, 0));
    EXPECT_EQ(s.m_crColorPrev, RGB(255, 0, 0));
    ASSERT_TRUE(GetFormatAtCharPos(target, 4, &base, &s, 0));
    EXPECT_EQ(s.m_crColorPrev, RGB(0, 0, 255));
    ASSERT_TRUE(GetFormatAtCharPos(target, 0, &base, &s, 0));
    EXPECT_EQ(s.m_crColorPrev, RGB(0, 0, 255));

    // Refusals leave the text as it was: past the maximum, unbalanced
    // leading groups, a position outside the text.
    const CString before = target;
    EXPECT_FALSE(InsertTextFragment(target, &base, fragment, 1, target.GetLength() + 3));
    EXPECT_STREQ(target, before);
    EXPECT_FALSE(InsertTextFragment(target, &base, "{\\colortbl \\red1", 1, 4095));
    EXPECT_STREQ(target, before);
    EXPECT_FALSE(InsertTextFragment(target, &base, fragment, 99, 4095));
    EXPECT_FALSE(InsertTextFragment(target, nullptr, fragment, 0, 4095));
    EXPECT_TRUE(InsertTextFragment(target, &base, "", 0, 4095));
    EXPECT_STREQ(target, before);
}

TEST(RtfPieces, PastingAtTheStartKeepsAlignmentAndSections)
{
    CTextFormat base = ArialTen();
    base.m_wAlign = 0;
    CString target("\\qc \\b1 ab\\sect \\b0 cd");
    ASSERT_TRUE(InsertTextFragment(target, &base, "{\\fonttbl {\\f0 Arial;}}X", 0, 4095));
    WORD a = 0;
    EXPECT_TRUE(ReadTextAlignment(target, a));
    EXPECT_EQ(a, 0x02);
    CString plain;
    StripRtfFormatting(target, plain, 0);
    EXPECT_STREQ(plain, "Xabcd");
    EXPECT_NE(std::string(target).find("\\sect"), std::string::npos);

    ASSERT_TRUE(InsertTextFragment(target, &base, "Y", 3, 4095));
    EXPECT_NE(std::string(target).find("\\sect"), std::string::npos);
    StripRtfFormatting(target, plain, 0);
    EXPECT_STREQ(plain, "XabYcd");
}
