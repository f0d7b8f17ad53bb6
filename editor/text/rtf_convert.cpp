// Converting formatted texts: plain text in and out, the document wrapping,
// format word tests, sizes, and pieces cut out of a text and pasted back.
#include "editor/text/rtf_writer.h"

#include "editor/text/rtf_detail.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using rtf_detail::InsertBounded;
using rtf_detail::IsControlWord;
using rtf_detail::IsFormatWordKind;
using rtf_detail::RenumberBodyWords;
using rtf_detail::Token;
using rtf_detail::Tokenize;

namespace
{
// This relies on the alignment kinds standing side by side in the enumeration, with no other kind
// between RTF_QL and RTF_VERTALC.
bool IsAlignKind(int kind)
{
    return kind >= RTF_QL && kind <= RTF_VERTALC;
}
} // namespace

// ---------------------------------------------------------------------------
// Conversions and sizes

int PlainTextToRtf(CString& text)
{
    // The result is built apart because s points into text, which must stay unchanged until the
    // loop is done. The return value is 1 when at least one character had to be dropped.
    CString out;
    out.Preallocate(text.GetLength() + 16);
    int removed = 0;
    const char* s = text;
    for (int i = 0; s[i]; ++i)
    {
        const char c = s[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '{')
            out += "\\{";
        else if (c == '}')
            out += "\\}";
        else if (c == '\r' && s[i + 1] == '\n')
        {
            // The space ends the word; without it "a\r\nb" would run together as "\lineb".
            out += "\\line ";
            ++i;
        }
        else if (!IsPrintableChar(c))
            removed = 1;
        else
            out += c;
    }
    text = out;
    return removed;
}

// Keeps characters and hard breaks, and drops soft breaks with the format words. The test is on
// the kind alone, with no look at the destination as in StripRtfFormatting.
void RtfToPlainText(CString& text)
{
    CString out;
    const char* p = text;
    char ch;
    int param, len, kind;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        if (kind == RTF_CHAR)
            out += ch;
        else if (kind == RTF_LINE)
            out += "\r\n";
    }
    text = out;
}

void StripRtfFormatting(const char* text, CString& out, int keepHardBreaks)
{
    // The output is cleared before the text is read, so text must not point into out.
    out.Empty();
    for (const Token& t : Tokenize(text))
    {
        // Characters of the font table are RTF_CHAR tokens too; the destination test keeps the
        // face names out of the result.
        if (t.dest != RTF_DEST_BODY) continue;
        if (t.kind == RTF_CHAR)
            out += t.ch;
        else if (t.kind == RTF_LINE && keepHardBreaks)
            out += "\\line ";
    }
}

void ToRtfDocument(CString& text, int withParagraphEnd)
{
    CString doc("{\\rtf1\\ansi\\deff0\\deftab720");
    // A text that begins with a digit, a minus sign or a space would run into
    // the last word; a space ends the word first.
    const char first = text.GetAt(0);
    // Without the space, "5 apples" would turn \deftab720 into \deftab7205.
    if (first && first != '\\' && first != '{' && first != '}') doc += " ";
    doc += text;
    if (withParagraphEnd) doc += "\\par ";
    doc += "}";
    text = doc;
}

// Anything besides characters, breaks and section breaks counts, so a text with a table group
// answers 1 even if its body is plain.
int HasFormatWords(const char* text)
{
    if (!text) return 0;
    const char* p = text;
    char ch;
    int param, len, kind;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
        if (kind != RTF_CHAR && kind != RTF_LINE && kind != RTF_SOFTLINE && kind != RTF_SECT)
            return 1;
    return 0;
}

int ScaleTextFontSizes(CString& text, int numerator, int denominator, int maxLength)
{
    // A zero denominator must stop here: MulDiv answers -1 for it, and the lower limit below would
    // turn that into size 2.
    if (numerator == 0 || denominator == 0 || numerator == denominator) return 0;
    return RenumberBodyWords(text, RTF_FONTSIZE, maxLength,
                             [&](int size)
                             {
                                 // Sizes in the words are half points. The result is at least 2,
                                 // one point, and odd values go down to a whole point: 18 at 1/2
                                 // gives 9, then 8.
                                 int n = MulDiv(size, numerator, denominator);
                                 if (n < 2) n = 2;
                                 if (n & 1) n -= 1;
                                 return n;
                             })
               ? 1
               : 0;
}

// Finds the smallest size, in points, that text is shown in, starting from the base size. Without
// a base it starts at 1, which no size can go below.
int GetSmallestTextSize(const char* text, const CTextFormat* base)
{
    int result = base ? std::abs((int)base->m_lf.lfHeight) : 0;
    if (result < 1) result = 1;
    int proposal = 0;
    for (const Token& t : Tokenize(text))
    {
        if (t.dest != RTF_DEST_BODY) continue;
        if (t.kind == RTF_FONTSIZE)
        {
            const int p = std::max(1, t.param / 2);
            // A size waits here until a character or hard break uses it, and a later size word
            // replaces it. With base 12, "\fs16 \fs20 a" gives 10, because nothing is written in
            // size 8.
            proposal = p < result ? p : 0;
        }
        else if ((t.kind == RTF_CHAR || t.kind == RTF_LINE) && proposal)
        {
            result = proposal;
            proposal = 0;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// Pieces

int ExtractFormattedRange(const char* text, CString& out, const CTextFormat* base, int start,
                          int end)
{
    // The piece is put together from the tables, the words for the format at start, and the source
    // between the two positions. A negative end means up to the end of the text. Failures return 0
    // with out empty.
    out.Empty();
    if (!text || !base) return 0;
    const int count = CountTextChars(text);
    if (start < 0 || start > count || (end >= 0 && (end < start || end > count))) return 0;
    CRtfState state;
    // Scanning from position 0 up to and including the words at start leaves the opening format as
    // previous and the format at start as current, and the difference is what gets written.
    if (!ScanFormatRange(text, 0, start, base, &state, 1)) return 0;
    CString source(text);
    CString words;
    state.WriteFormatChanges(words, source, base, 1);
    int colorStart = 0, colorLen = 0, fontStart = 0, fontLen = 0;
    // The groups are looked up after WriteFormatChanges, which is handed source as well, so that
    // these offsets fit the text as it then stands.
    if (!FindColorTableGroup(source, colorStart, colorLen) ||
        !FindFontTableGroup(source, fontStart, fontLen))
        return 0;
    // The two groups are taken to stand next to each other, in either order: a color table at 0
    // with length 20 and a font table at 20 with length 30 end at 50.
    const int tablesEnd = std::min(colorStart, fontStart) + colorLen + fontLen;
    // The words in front of the first character are left out, since the written words already
    // carry their effect; those after the last character are left out too.
    const int from = CharIndexToOffset(source, start, 0);
    int to = end >= 0 ? CharIndexToOffset(source, end, 1) : source.GetLength();
    if (from < 0 || to < 0 || tablesEnd > source.GetLength()) return 0;
    // For an empty range with format words at that position, to lies before them and from behind
    // them; raising it keeps the length from going negative.
    to = std::max(to, from);
    out = source.Left(tablesEnd);
    out += words;
    out += source.Mid(from, to - from);
    NormalizeTextTables(out, base, kRtfMaxTextLength, 1);
    return 1;
}

int InsertTextFragment(CString& text, const CTextFormat* base, const char* fragment, int pos,
                       int maxLength)
{
    if (!fragment || !*fragment) return 1;
    if (!base || pos < 0 || pos > CountTextChars(text)) return 0;
    // The text is edited in several steps below, so failures after the first edit go through fail,
    // which puts this copy back.
    const CString saved = text;
    auto fail = [&]()
    {
        text = saved;
        return 0;
    };

    CRtfState at;
    // The scan runs before the words at the position are removed; afterwards the format they set
    // could no longer be read.
    if (!GetFormatAtCharPos(text, pos, base, &at, 0)) return 0;

    // The character format words between the previous character and the
    // position go; the format at the position is written again after the
    // fragment. Alignment words, section breaks and the like stay.
    const int before = CharIndexToOffset(text, pos, 1);
    const int atOffset = CharIndexToOffset(text, pos, 0);
    if (before < 0 || atOffset < 0) return fail();
    int keptLength = 0;
    if (atOffset > before)
    {
        CString kept;
        bool endsInBareWord = false;
        const CString between = text.Mid(before, atOffset - before);
        for (const Token& t : Tokenize(between))
        {
            if (IsFormatWordKind(t.kind) && !IsAlignKind(t.kind)) continue;
            kept += between.Mid(t.offset, t.len);
            // A last kept word without its closing space would swallow the start of the fragment:
            // "\qc" before "abc" would read as "\qcabc".
            endsInBareWord =
                IsControlWord(between, t.offset, t.kind) && between[t.offset + t.len - 1] != ' ';
        }
        if (endsInBareWord) kept += ' ';
        text.Delete(before, atOffset - before);
        text.Insert(before, kept);
        keptLength = kept.GetLength();
    }

    const int groups = GetLeadingGroupsLength(fragment);
    if (groups < 0) return fail();
    CRtfState tables, fragTables;
    ReadRtfTables(text, tables);
    ReadRtfTables(fragment, fragTables);
    int colorMap[kRtfMaxTableEntries], fontMap[kRtfMaxTableEntries];
    // Merging gives the fragment's entries their places in the text's tables; the two maps lead
    // from the fragment's numbers to the new ones.
    if (!tables.MergeTablesFrom(fragTables, colorMap, fontMap, base)) return fail();
    if (!WriteColorTable(text, tables.m_nColorCount, tables.m_aColors) ||
        !WriteFontTable(text, tables.m_nFontCount, tables.m_aFontNames))
        return fail();

    // The fragment's own table groups are left behind, as their entries are now in the text's
    // tables.
    CString body(fragment + groups);
    {
        int offset = 0;
        char ch;
        int param, len;
        for (;;)
        {
            const int kind = ReadRtfToken((const char*)body + offset, ch, param, len);
            if (kind == RTF_END) break;
            if ((kind == RTF_COLOR || kind == RTF_FONT) && param >= 0 &&
                param < kRtfMaxTableEntries)
            {
                const int mapped = kind == RTF_COLOR ? colorMap[param] : fontMap[param];
                if (mapped != param)
                {
                    const int n = RenumberFormatWord(body, offset, mapped, 0);
                    // A new number can change the word's length, as from \cf9 to \cf10; stepping
                    // by the new length lands exactly on the next token.
                    if (n > 0) len = n;
                }
            }
            offset += len;
        }
    }

    // GetFormatAtCharPos left the wanted format in the previous values; swapping back makes it the
    // current one, as WriteFormatChanges gets it in ExtractFormattedRange.
    at.SwapCurPrevFormat();
    CString words;
    at.WriteFormatChanges(words, text, base, 1);
    body += words;

    // The offset is looked up again because writing the tables can move the body. It points in
    // front of the kept words, so their length is added to insert behind them.
    int insertAt = CharIndexToOffset(text, pos, 1);
    if (insertAt >= 0) insertAt += keptLength;
    if (insertAt < 0 || !InsertBounded(text, insertAt, body, maxLength)) return fail();
    NormalizeTextTables(text, base, maxLength, 0);
    return 1;
}
