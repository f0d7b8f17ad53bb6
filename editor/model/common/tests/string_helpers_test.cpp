/*
 * Pins down the exact results of the helpers for string editing, separated fields, line breaks and
 * numbered names, and of the functions that read bitmap headers. Larger sets of cases stand in
 * tables, and a failure prints the input of its case. The string helpers change their argument in
 * place, so the tests compare the text afterwards and, where one is given, the return value. The
 * bitmap cases write raw header bytes and check that colour count, palette size and start of the
 * pixels agree.
 */
#include "editor/model/common/dib_header.h"
#include "editor/model/common/string_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(StringHelpers, EditingAtPositions)
{
    // The end of the range is exclusive: 1 to 3 of "abcdef" removes "bc". An empty range succeeds
    // and changes nothing, while a reversed, negative or overlong one returns 0 and leaves the
    // text alone.
    struct
    {
        const char* s;
        int from, to, ret;
        const char* result;
    } del[] = {{"abcdef", 1, 3, 1, "adef"}, {"abc", 2, 2, 1, "abc"},  {"abc", 0, 3, 1, ""},
               {"abc", 2, 1, 0, "abc"},     {"abc", -1, 1, 0, "abc"}, {"abc", 1, 4, 0, "abc"}};
    for (auto& c : del)
    {
        CString s(c.s);
        EXPECT_EQ(c.ret, DeleteRange(s, c.from, c.to)) << c.s << " " << c.from << ".." << c.to;
        EXPECT_STREQ(c.result, s);
    }
    CString s("ac");
    EXPECT_EQ(1, InsertCharAt(s, 1, 'b'));
    // Position 3 is the length of "abc", so this appends; 6 lies past the end of "abcde" and is
    // refused.
    EXPECT_EQ(1, InsertStringAt(s, 3, "de"));
    EXPECT_EQ(0, InsertStringAt(s, 6, "x"));
    EXPECT_STREQ("abcde", s);
    EXPECT_EQ(1, DeleteCharAt(s, 0));
    EXPECT_STREQ("bcde", s);
    EXPECT_TRUE(ContainsChar(s, 'd'));
    EXPECT_EQ(1, IsBlankString(CString(" \t ")));
    EXPECT_EQ(1, IsBlankString(CString()));
    EXPECT_EQ(0, IsBlankString(CString(" x")));

    CString r("aaa");
    // The search runs from the left and does not look at replaced text again, so "aaa" gives "ba",
    // and turning "." into ".." comes to an end.
    ReplaceAll(r, "aa", "b");
    EXPECT_STREQ("ba", r);
    r = "a.b.c";
    ReplaceAll(r, ".", "..");
    EXPECT_STREQ("a..b..c", r);
    r = "ab";
    ReplaceAll(r, "abc", "x");
    EXPECT_STREQ("ab", r);
    ReplaceChar(r, 'a', 'z');
    EXPECT_STREQ("zb", r);

    EXPECT_EQ(1, IsRepeatOf(CString("\\sect \\sect "), "\\sect "));
    EXPECT_EQ(1, IsRepeatOf(CString(), "\\sect "));
    EXPECT_EQ(0, IsRepeatOf(CString("\\sect x"), "\\sect "));

    CString chunks("abcdefg");
    BreakIntoChunks(chunks, 3);
    EXPECT_STREQ("abc-\r\ndef-\r\ng", chunks);
}

TEST(StringHelpers, FieldsBySeparator)
{
    const CString three("one|two|three");
    // The last value counts the separators passed: asking for field 3 of three passes 2 and yields
    // an empty field.
    struct
    {
        int n;
        const char* field;
        int passed;
    } cases[] = {{0, "one", 0}, {1, "two", 1}, {2, "three", 2}, {3, "", 2}};
    for (auto& c : cases)
    {
        // The old content proves that a missing field clears the output.
        CString out("stale");
        GetNthField(three, "|", c.n, out);
        EXPECT_STREQ(c.field, out) << c.n;
        int pos, len;
        EXPECT_EQ(c.passed, FindNthField(three, "|", c.n, pos, len)) << c.n;
    }
    CString s("a\\sect b\\sect c");
    CString out;
    GetNthField(s, "\\sect ", 1, out);
    EXPECT_STREQ("b", out);

    // Missing fields are created by adding separators, and index -1 replaces the whole text. With
    // a maximum of 8, "a|" and "|c" leave room for four characters, so "abcdefgh" becomes "abcd".
    struct
    {
        const char* start;
        int n;
        const char* text;
        int max, ret;
        const char* result;
    } set[] = {
        {"alone", 2, "new", 100, 1, "alone||new"},
        {"a|b|c", 1, "middle", 100, 1, "a|middle|c"},
        {"a|b|c", 0, "", 100, 1, "|b|c"},
        {"a|b|c", -1, "whole", 100, 1, "whole"},
        {"a|b|c", -1, "whole", 3, 0, "a|b|c"},
        // Regression: a field that would pass the maximum used to be emptied;
        // now the new text is cut to fit and the rest is kept.
        {"a|b|c", 1, "abcdefgh", 8, 1, "a|abcd|c"},
        {"a|b|c", 4, "xyz", 8, 1, "a|b|c||x"},
        {"abcdefgh|b", 1, "x", 8, 0, "abcdefgh|b"}, // already too long: unchanged
    };
    for (auto& c : set)
    {
        CString t(c.start);
        EXPECT_EQ(c.ret, SetNthField(t, "|", c.n, c.text, c.max)) << c.start << " field " << c.n;
        EXPECT_STREQ(c.result, t) << c.start << " field " << c.n;
        EXPECT_LE(t.GetLength(), std::max(c.max, (int)std::strlen(c.start)));
    }
    // A cut never splits a UTF-8 character.
    CString u("x|y");
    // Three bytes remain after "x|", enough for one two-byte character and half of the next, so
    // only the first is kept.
    SetNthField(u, "|", 1, "\xC3\xA9\xC3\xA9", 5);
    EXPECT_STREQ("x|\xC3\xA9", u);
}

TEST(StringHelpers, RichTextLineBreaks)
{
    CString s("a\\b{c}\r\nd");
    PlainToRtfText(s);
    EXPECT_STREQ("a\\\\b\\{c\\}\\line d", s);
    // A space before the soft break goes with it, but the break is also recognised without one.
    CString soft("one \\softline two\\softline three");
    SoftToHardLineBreaks(soft);
    EXPECT_STREQ("one\\line two\\line three", soft);
}

TEST(StringHelpers, SeriesNames)
{
    // Only digits after the separator, or a text of digits alone, count as a number; "Box9"
    // therefore gets a new suffix. A number too large stops at the highest signed 64-bit value.
    struct
    {
        const char* in;
        char sep;
        const char* out;
    } inc[] = {{"Box", ' ', "Box 1"},
               {"Box 1", ' ', "Box 2"},
               {"12", ' ', "13"},
               {"", ' ', "1"},
               {"Box9", ' ', "Box9 1"},
               {"Box ", ' ', "Box  1"},
               {"Item 99", ' ', "Item 100"},
               {"99999999999999999999", ' ', "9223372036854775807"}}; // too large to count on
    for (auto& c : inc)
    {
        CString s(c.in);
        IncrementNameSuffix(s, c.sep);
        EXPECT_STREQ(c.out, s) << "'" << c.in << "'";
    }

    // The suffix is split off at the last colon and must be digits to the end; otherwise the
    // number is 0 and the base is the whole name.
    struct
    {
        const char* name;
        int has, number;
        const char* base;
    } suffix[] = {{"Name:3", 1, 3, "Name"}, {"Name:", 0, 0, "Name:"}, {"Name:3a", 0, 0, "Name:3a"},
                  {"a:b:12", 1, 12, "a:b"}, {":", 0, 0, ":"},         {"Plain", 0, 0, "Plain"}};
    for (auto& c : suffix)
    {
        EXPECT_EQ(c.has, HasNameSuffix(CString(c.name), nullptr)) << c.name;
        EXPECT_EQ(c.number, GetNameSuffixNumber(CString(c.name))) << c.name;
        CString base;
        GetNameBase(CString(c.name), base);
        EXPECT_STREQ(c.base, base) << c.name;
    }
    CString s("Name:3");
    // Number 0 removes the suffix together with its colon.
    SetNameSuffixNumber(s, 0);
    EXPECT_STREQ("Name", s);
    SetNameSuffixNumber(s, 7);
    EXPECT_STREQ("Name:7", s);
}

// The distance of the pixel bits from the header, without forming a pointer
// past the test's small buffers.
size_t Offset(const BYTE* header, const BYTE* bits)
{
    return (uintptr_t)bits - (uintptr_t)header;
}

TEST(DibHeader, PaletteSizesAndBits)
{
    BYTE info[40] = {};
    auto put32 = [](BYTE* p, size_t at, DWORD v) { std::memcpy(p + at, &v, 4); };
    auto put16 = [](BYTE* p, size_t at, WORD v) { std::memcpy(p + at, &v, 2); };
    put32(info, 0, 40);
    // A used count of 0 means the full table for the bit depth, and 24 bits has none. Entries take
    // four bytes: 16 used colours make 64 bytes, so the pixels start at 104.
    struct
    {
        WORD bits;
        DWORD used;
        WORD colours, palette;
    } cases[] = {{8, 0, 256, 1024}, {24, 0, 0, 0}, {1, 0, 2, 8}, {8, 16, 16, 64}, {4, 0, 16, 64}};
    for (auto& c : cases)
    {
        put16(info, 14, c.bits);
        put32(info, 32, c.used);
        EXPECT_EQ(c.colours, DibNumColors(info)) << c.bits;
        EXPECT_EQ(c.palette, DibPaletteSize(info)) << c.bits;
        EXPECT_EQ(40u + c.palette, Offset(info, DibFindBits(info))) << c.bits;
    }
    // The 12-byte core header has its bit count at offset 10 and three-byte palette entries: 16
    // colours take 48 bytes.
    BYTE core[12] = {};
    put32(core, 0, 12);
    put16(core, 10, 4);
    EXPECT_EQ(16, DibNumColors(core));
    EXPECT_EQ(48, DibPaletteSize(core));
    EXPECT_EQ(12u + 48, Offset(core, DibFindBits(core)));
}
} // namespace
