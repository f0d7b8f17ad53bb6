// Words, caret moves, insertion, deletion and finding in a formatted text.
#include "editor/text/text_edit.h"

#include "editor/text/rich_text.h"
#include "editor/text/rtf_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One visible token of the body: its kind, character and byte span.
struct CVisibleToken
{
    int kind;
    char ch;
    int offset;
    int len;
};

// The visible tokens of the text in order, read once so that word and caret
// questions do not rescan the text for every position they look at.
std::vector<CVisibleToken> CollectVisible(const char* text)
{
    std::vector<CVisibleToken> out;
    WalkRtfTokens(text,
                  [&](const CRtfToken& t)
                  {
                      // Only visible tokens are stored, so an index into the list is the same
                      // number as a visible-token position.
                      if (t.IsVisible()) out.push_back({t.kind, t.ch, t.offset, t.len});
                      return true;
                  });
    return out;
}

// Gives access by position to the token list. A position outside the list reads as RTF_END with
// character 0, so callers can look at pos - 1 or pos - 2 without a range check of their own.
struct CTokens
{
    explicit CTokens(const char* text) : v(CollectVisible(text)) {}
    int Count() const { return (int)v.size(); }
    int Kind(int pos) const { return pos >= 0 && pos < Count() ? v[pos].kind : RTF_END; }
    char Ch(int pos) const { return pos >= 0 && pos < Count() ? v[pos].ch : 0; }
    bool IsChar(int pos) const { return Kind(pos) == RTF_CHAR; }
    bool IsSpace(int pos) const { return IsChar(pos) && Ch(pos) == ' '; }
    std::vector<CVisibleToken> v;
};

// In "ab  cd" the boundaries are 0, 4 and 6: spaces stay with the word before them, and the next
// word starts at its first character. Both ends of the text count as boundaries, so the two scans
// below have a place to stop.
int Boundary(const CTokens& t, int pos, int count)
{
    if (pos == 0 || pos == count) return 1;
    if (pos < 0 || pos > count) return 0;
    int k = t.Kind(pos), kp = t.Kind(pos - 1);
    // Anything but a character or a soft break on either side, such as a hard break, separates
    // words. Soft breaks are left to the tests below because wrapping may fall inside a word.
    if ((k != RTF_CHAR && k != RTF_SOFTLINE) || (kp != RTF_CHAR && kp != RTF_SOFTLINE)) return 1;
    if (k != RTF_CHAR || t.Ch(pos) == ' ') return 0;
    if (kp == RTF_CHAR)
    {
        char cp = t.Ch(pos - 1);
        // After a space a word starts; otherwise the position is a boundary where letters and
        // digits meet other characters. "a,b" therefore splits at 1 and at 2.
        return cp == ' ' || (IsAlnumChar((BYTE)cp) != 0) != (IsAlnumChar((BYTE)t.Ch(pos)) != 0);
    }
    return t.IsSpace(pos - 2); // a soft break preceded by a space
}

// The result lies after pos unless pos is outside the text, in which case it is count. In "ab  cd"
// position 0 leads to 4.
int NextBoundary(const CTokens& t, int pos, int count)
{
    if (pos < 0 || pos >= count) return count;
    int p = pos + 1;
    while (p < count && !Boundary(t, p, count))
        ++p;
    return p;
}

// Mirror of NextBoundary: the result lies before pos, and 0 answers for a pos outside the text. In
// "ab  cd" position 6 leads to 4.
int PrevBoundary(const CTokens& t, int pos, int count)
{
    if (pos <= 0 || pos > count) return 0;
    int p = pos - 1;
    while (p > 0 && !Boundary(t, p, count))
        --p;
    return p;
}

// Stricter than Boundary: only a space in front counts, however many soft breaks lie between. A
// character at the text start or after a hard break answers 0, because the backward walk then ends
// on something that is no space.
int StartsAfterSpace(const CTokens& t, int pos)
{
    if (!t.IsChar(pos) || t.Ch(pos) == ' ') return 0;
    int q = pos - 1;
    while (q >= 0 && t.Kind(q) == RTF_SOFTLINE)
        --q;
    return t.IsSpace(q) ? 1 : 0;
}

// The word at a position: a boundary that does not end its line starts the
// word that follows it, any other position belongs to the word before.
// lineEnd is the position of the break that ends pos's line (the count on
// the last line). Trailing spaces and soft breaks go with trimTrailing.
void WordRange(const CTokens& t, int pos, int lineEnd, int& start, int& end, int trimTrailing,
               int count)
{
    // In "ab cd" position 3 gives 3..5, position 1 gives 0..3 (0..2 when trimmed), and position 5,
    // the end of the line, gives the preceding word 3..5.
    if (Boundary(t, pos, count) && pos != lineEnd)
    {
        end = NextBoundary(t, pos, count);
        start = PrevBoundary(t, end, count);
    }
    else
    {
        start = PrevBoundary(t, pos, count);
        end = NextBoundary(t, start, count);
    }
    // The test against start keeps a word made up only of spaces from shrinking past its own
    // beginning; it becomes an empty range there.
    if (trimTrailing)
        while (end > start && (t.Kind(end - 1) == RTF_SOFTLINE || t.IsSpace(end - 1)))
            --end;
}

// Whether the needle's characters follow one another from the character at
// from on (format words and breaks between them are skipped) and end before
// limit; end gets the position after the last one.
bool MatchesAt(const CTokens& t, const char* needle, int n, int matchCase, int from, int limit,
               int& end)
{
    auto fold = [&](char c) { return !matchCase && c >= 'a' && c <= 'z' ? (char)(c - 32) : c; };
    // The needle must not be empty: n is at least 1 here, which FindInFormattedText checks before
    // it calls. Starting on a character keeps a match from beginning on a break.
    if (!t.IsChar(from)) return false;
    int matched = 0;
    for (int p = from; p < limit; ++p)
    {
        if (!t.IsChar(p)) continue;
        if (fold(t.Ch(p)) != fold(needle[matched])) return false;
        if (++matched == n)
        {
            end = p + 1;
            return true;
        }
    }
    return false;
}

// Escapes a character that the dialect reserves.
CString CharToRtf(char ch)
{
    CString s;
    if (ch == '\\' || ch == '{' || ch == '}') s.AppendChar('\\');
    s.AppendChar(ch);
    return s;
}

// Callers pass the result of CharIndexToOffset straight in, so a negative offset for an invalid
// position is turned into 0 here. The length is tested before the insertion, which leaves a
// refused text untouched: with a maximum of 4095, a text of 4090 bytes takes 5 more but not 6. A
// maxLen of 0 sets no limit, and a null string counts as an insertion of nothing.
int InsertAtOffset(CString& text, int offset, const char* str, int maxLen)
{
    if (offset < 0 || offset > text.GetLength()) return 0;
    int n = str ? (int)strlen(str) : 0;
    if (maxLen > 0 && text.GetLength() + n > maxLen) return 0;
    if (n > 0) text.Insert(offset, str);
    return 1;
}

// The bytes from the offset in front of the words that precede start to the
// offset of end's token.
int SpanOffsets(const char* text, int start, int end, int& from, int& to)
{
    // The two modes differ on purpose: the span takes in the format words in front of start as
    // well as those directly in front of end's token. Whoever deletes it must restore any format
    // the following text still needs.
    from = CharIndexToOffset(text, start, 1);
    to = CharIndexToOffset(text, end, 0);
    return from >= 0 && to >= 0 && from <= to;
}
} // namespace

int IsAlnumChar(int ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// Each of these public functions reads the whole text into tokens for one answer. Code that asks
// about many positions should build one CTokens and use the helpers above, as the whole-word
// search does.
int IsWordBoundary(const char* text, int pos, int count)
{
    CTokens t(text);
    return Boundary(t, pos, count < 0 ? t.Count() : count);
}

int NextWordPos(const char* text, int pos, int count)
{
    CTokens t(text);
    return NextBoundary(t, pos, count < 0 ? t.Count() : count);
}

int PrevWordPos(const char* text, int pos, int count)
{
    CTokens t(text);
    return PrevBoundary(t, pos, count < 0 ? t.Count() : count);
}

int NextCaretPos(const char* text, int pos, int count)
{
    CTokens t(text);
    if (count < 0) count = t.Count();
    if (pos < 0 || pos >= count) return count;
    int p = pos + 1;
    // A soft break gives the caret no stop of its own. With a, b, soft break, c at positions 0 to
    // 3, the caret goes from 1 straight to 3, and PrevCaretPos takes it from 3 back to 1.
    while (p < count && t.Kind(p) == RTF_SOFTLINE)
        ++p;
    return p;
}

int PrevCaretPos(const char* text, int pos)
{
    CTokens t(text);
    int p = pos - 1;
    while (p > 0 && t.Kind(p) == RTF_SOFTLINE)
        --p;
    // At position 0 the step back has made p -1, so the result is clamped to the text start.
    return p > 0 ? p : 0;
}

void GetWordRange(const char* text, int pos, int& start, int& end, int trimTrailing, int count)
{
    CTokens t(text);
    if (count < 0) count = t.Count();
    WordRange(t, pos, GetLineEndCharPos(text, CharPosToLine(text, pos)), start, end, trimTrailing,
              count);
}

int IsInsideWord(const char* text, int pos, int count)
{
    CTokens t(text);
    if (count < 0) count = t.Count();
    if (pos <= 0 || pos >= count) return 0;
    // Soft breaks are skipped in both directions, so a word split by wrapping still counts as one
    // word on either side of the break. A hard break stops the walk and is no character, which
    // makes the answer 0.
    int a = pos;
    while (a < count && t.Kind(a) == RTF_SOFTLINE)
        ++a;
    int b = pos - 1;
    while (b >= 0 && t.Kind(b) == RTF_SOFTLINE)
        --b;
    if (a >= count || b < 0 || !t.IsChar(a) || !t.IsChar(b)) return 0;
    return IsAlnumChar((BYTE)t.Ch(a)) && IsAlnumChar((BYTE)t.Ch(b)) ? 1 : 0;
}

int StartsWordAfterSpace(const char* text, int pos)
{
    CTokens t(text);
    return StartsAfterSpace(t, pos);
}

int BackToWrapPoint(const char* text, int& pos)
{
    CTokens t(text);
    // In "aa bb cc" a pos of 7 moves back to 6 and a pos of 5 to 3, while a pos of 2 finds nothing
    // and stays as it is.
    for (int p = pos; p >= 0; --p)
        if (StartsAfterSpace(t, p))
        {
            pos = p;
            return 1;
        }
    return 0;
}

int InsertCharAtChar(CString& text, int pos, char ch, int maxLen)
{
    // The character goes in front of any format words at pos, so it takes the format of the text
    // before it. An escaped character costs two bytes of maxLen.
    return InsertAtOffset(text, CharIndexToOffset(text, pos, 1), CharToRtf(ch), maxLen);
}

// The string goes in as it is, without escaping, so it may carry format words. Plain text has to
// go through CharToRtf first, as ReplaceCharRange does.
int InsertTextAtChar(CString& text, int pos, const char* str, int maxLen, int beforeWords)
{
    return InsertAtOffset(text, CharIndexToOffset(text, pos, beforeWords), str, maxLen);
}

// Format words inside the span and at its edges go with the characters. The following text can
// change its look through this; DeleteCharRange is the variant that puts the format back.
int DeleteCharSpan(CString& text, int start, int end)
{
    int from = 0, to = 0;
    if (!SpanOffsets(text, start, end, from, to)) return 0;
    text.Delete(from, to - from);
    return 1;
}

int DeleteCharRange(CString& text, int start, int end, const CTextFormat* base)
{
    CRtfState state;
    // The scan has to come before the deletion, since the words it reads are among the bytes that
    // go.
    if (!ScanFormatRange(text, start, end, base, &state, 1)) return 0;
    if (!DeleteCharSpan(text, start, end)) return 0;
    // When the deletion reached the end of the text, no character follows that would need its
    // format restored.
    if (!state.HasFormatChanged() || start == CountTextChars(text)) return 1;
    CString words;
    state.WriteFormatChanges(words, text, base, 0);
    if (words.IsEmpty()) return 1;
    return InsertTextAtChar(text, start, words, 0, 1);
}

int ReplaceCharRange(CString& text, int start, int end, const CTextFormat* base, const char* str)
{
    int count = CountTextChars(text);
    if (start < 0 || end < start || end > count) return 0;
    CString plain;
    // Escaping comes first so that the length limit is checked against the bytes really stored. A
    // null string leaves plain empty and the call only deletes.
    for (const char* p = str; p && *p; ++p)
        plain += CharToRtf(*p);
    CRtfState state;
    if (!ScanFormatRange(text, start, end, base, &state, 0)) return 0;
    // The deletion happens before the insertion can fail on the length limit, so a copy is kept to
    // undo a half-done replacement.
    CString saved = text;
    int ok = 0;
    // Here the range carries format changes that reach past it. DeleteCharRange writes them back
    // at start, and the new text is then inserted ahead of those words, in the format in force
    // before the range.
    if (state.HasPendingChanges())
    {
        ok = DeleteCharRange(text, start, end, base) &&
             (plain.IsEmpty() || InsertTextAtChar(text, start, plain, kRtfMaxTextLength, 1));
    }
    else
    {
        // The modes are the reverse of those in SpanOffsets: the words in front of the first
        // character and those in front of the end both survive. The new text thus takes the format
        // of the first replaced character.
        int from = CharIndexToOffset(text, start, 0), to = CharIndexToOffset(text, end, 1);
        if (from >= 0 && to >= from)
        {
            // The new text goes after the format words before the range; a
            // word that the first replaced character ended gets a space.
            if (EndsInOpenControlWord(text, from)) plain.Insert(0, ' ');
            text.Delete(from, to - from);
            ok = InsertAtOffset(text, from, plain, kRtfMaxTextLength);
        }
    }
    if (!ok) text = saved;
    return ok;
}

namespace
{
// Index of a colour or face in the text's table, pruning the table once when
// it is full and words of its kind were removed; -1 when it cannot be had.
int TableIndex(CString& text, bool bColor, COLORREF color, const char* face,
               const CTextFormat* base, int removed, int maxLen, bool bMayPrune)
{
    auto find = [&]()
    {
        return bColor ? FindOrAddRtfColor(text, color, base ? base->m_crColor : kRtfNoColor)
                      : FindOrAddRtfFont(text, face, base ? base->m_lf.lfFaceName : "");
    };
    int idx = find();
    // Pruning is tried only after words of this kind were removed, because only then can an entry
    // have become unused. The second lookup is final, so a table that is still full gives -1.
    if (idx < 0 && removed && bMayPrune)
    {
        if (bColor)
            PruneColorTable(text, maxLen > 0 ? maxLen : kRtfMaxTextLength, 1);
        else
            PruneFontTable(text, maxLen > 0 ? maxLen : kRtfMaxTextLength, 1);
        idx = find();
    }
    return idx;
}
} // namespace

int ApplyFormatToRange(CString& text, int start, int end, const CTextFormat* base,
                       const CRtfState& req, int maxLen, int keepExisting)
{
    CRtfState s;
    // Scanned before anything changes: the Prev fields hold the format ahead of the range and the
    // Cur fields the format at its end. The Cur values are needed for the closing words, by which
    // time the words inside the range may be gone.
    if (!ScanFormatRange(text, start, end, base, &s, 1)) return 0;
    int startOff = CharIndexToOffset(text, start, 1), endOff = CharIndexToOffset(text, end, 0);
    if (startOff < 0 || endOff < startOff) return 0;
    const CString saved = text;
    auto fail = [&]()
    {
        text = saved;
        return 0;
    };

    int colorRemoved = 0, fontRemoved = 0;
    if (!keepExisting)
    {
        // The single attributes and the three script words take at most 9 entries, which leaves 7
        // for the alignment kinds. A new kind must fit within the 16.
        int kinds[16];
        int n = 0;
        if (req.m_bBoldChanged) kinds[n++] = RTF_BOLD;
        if (req.m_bItalicChanged) kinds[n++] = RTF_ITALIC;
        if (req.m_bUnderlineChanged) kinds[n++] = RTF_UNDERLINE;
        if (req.m_bColorChanged) kinds[n++] = RTF_COLOR;
        if (req.m_bFaceChanged) kinds[n++] = RTF_FONT;
        if (req.m_bSizeChanged) kinds[n++] = RTF_FONTSIZE;
        // One word, \nosupersub, ends both scripts, so a request for either clears all three
        // kinds.
        if (req.m_bSubChanged || req.m_bSuperChanged)
            kinds[n++] = RTF_SUB, kinds[n++] = RTF_SUPER, kinds[n++] = RTF_NOSUPERSUB;
        if (req.m_bAlignChanged)
            for (int k = RTF_QL; k <= RTF_VERTALC; ++k)
                kinds[n++] = k;
        if (n > 0) RemoveFormatWords(text, startOff, endOff, colorRemoved, fontRemoved, kinds, n);
    }

    // Words at the start: from the format in force before the range to the
    // requested one.
    CString words;
    // A word is written only where the wanted state differs from the one in force: asking for bold
    // after bold text adds nothing.
    auto flag = [&](int changed, int want, int have, const char* on, const char* off)
    {
        if (changed && (want != 0) != (have != 0)) words += want ? on : off;
    };
    flag(req.m_bBoldChanged, req.m_nBoldPrev, s.m_nBoldPrev, "\\b1", "\\b0");
    flag(req.m_bItalicChanged, req.m_nItalicPrev, s.m_nItalicPrev, "\\i1", "\\i0");
    flag(req.m_bUnderlineChanged, req.m_nUnderlinePrev, s.m_nUnderlinePrev, "\\ul1", "\\ul0");
    // h and g follow the subscript and superscript state as words are added. Suppose the text
    // before is superscript and the request is subscript on, superscript off: \sub is written and
    // g becomes 0, so the second test adds nothing. With g left at 1, a \nosupersub would follow
    // and cancel the \sub.
    int h = s.m_nSubPrev ? 1 : 0, g = s.m_nSuperPrev ? 1 : 0;
    if (req.m_bSubChanged && (req.m_nSubPrev != 0) != (h != 0))
    {
        words += req.m_nSubPrev ? "\\sub" : "\\nosupersub";
        h = req.m_nSubPrev ? 1 : 0;
        g = 0;
    }
    if (req.m_bSuperChanged && (req.m_nSuperPrev != 0) != (g != 0))
    {
        words += req.m_nSuperPrev ? "\\super" : "\\nosupersub";
        g = req.m_nSuperPrev ? 1 : 0;
        h = 0;
    }
    // The \fs word counts in half points, so size 12 is written as \fs24.
    if (req.m_bSizeChanged && req.m_nSizePrev > 0 && req.m_nSizePrev != s.m_nSizePrev)
        words.AppendFormat("\\fs%d", req.m_nSizePrev * 2);
    if (req.m_bColorChanged && req.m_crColorPrev != s.m_crColorPrev)
    {
        int idx =
            TableIndex(text, true, req.m_crColorPrev, nullptr, base, colorRemoved, maxLen, true);
        if (idx < 0) return fail();
        words.AppendFormat("\\cf%d", idx);
    }
    if (req.m_bFaceChanged && strcmp(req.m_szFacePrev, s.m_szFacePrev) != 0)
    {
        int idx = TableIndex(text, false, 0, req.m_szFacePrev, base, fontRemoved, maxLen, true);
        if (idx < 0) return fail();
        words.AppendFormat("\\f%d", idx);
    }
    if (!words.IsEmpty())
    {
        // The space ends the last control word; without it, text starting with a digit would be
        // read as part of its number.
        words += " ";
        // The position is turned into an offset again instead of reusing startOff, because removed
        // words and new table entries shift the bytes. Character positions are not affected, since
        // neither is a visible token.
        if (!InsertTextAtChar(text, start, words, maxLen, 1)) return fail();
    }

    // Words after the range: back to the format the text had there.
    words.Empty();
    // The roles are swapped against the opening words: the wanted state is now the one the text
    // had after the range, and the one in force is the request. Bold set in front of plain text
    // closes with \b0.
    flag(req.m_bBoldChanged, s.m_nBoldCur, req.m_nBoldPrev, "\\b1", "\\b0");
    flag(req.m_bItalicChanged, s.m_nItalicCur, req.m_nItalicPrev, "\\i1", "\\i0");
    flag(req.m_bUnderlineChanged, s.m_nUnderlineCur, req.m_nUnderlinePrev, "\\ul1", "\\ul0");
    if (req.m_bSubChanged || req.m_bSuperChanged)
    {
        // h and g still hold the script state the opening words left. If that is subscript and the
        // following text was superscript, \super alone makes the switch.
        if (s.m_nSubCur)
        {
            if (h != 1) words += "\\sub";
        }
        else if (s.m_nSuperCur)
        {
            if (g != 1) words += "\\super";
        }
        else if (h || g)
            words += "\\nosupersub";
    }
    if (req.m_bSizeChanged && s.m_nSizeCur > 0 && req.m_nSizePrev != s.m_nSizeCur)
        words.AppendFormat("\\fs%d", s.m_nSizeCur * 2);
    if (req.m_bColorChanged && req.m_crColorPrev != s.m_crColorCur && s.m_crColorCur != kRtfNoColor)
    {
        int idx = TableIndex(text, true, s.m_crColorCur, nullptr, base, 0, maxLen, false);
        if (idx >= 0) words.AppendFormat("\\cf%d", idx);
    }
    if (req.m_bFaceChanged && strcmp(req.m_szFacePrev, s.m_szFaceCur) != 0 && s.m_szFaceCur[0])
    {
        int idx = TableIndex(text, false, 0, s.m_szFaceCur, base, 0, maxLen, false);
        if (idx >= 0) words.AppendFormat("\\f%d", idx);
    }
    if (!words.IsEmpty())
    {
        words += " ";
        // The closing words go ahead of any words already in front of end, so those still take
        // effect last for the text that follows.
        if (!InsertTextAtChar(text, end, words, maxLen, 1)) return fail();
    }

    int limit = maxLen > 0 ? maxLen : kRtfMaxTextLength;
    // Pruning waits until both sets of words are in the text, so that the tables are judged
    // against the words finally in use.
    if (colorRemoved) PruneColorTable(text, limit, 1);
    if (fontRemoved) PruneFontTable(text, limit, 1);
    return 1;
}

int FindInFormattedText(const char* text, const char* needle, int matchCase, int wholeWords,
                        int start, int& foundPos, int& foundEnd)
{
    if (!needle || !text || !*text) return 0;
    CTokens t(text);
    int count = t.Count();
    if (start < 0 || start > count) return 0;
    int n = (int)strlen(needle);
    if (n == 0) return 0;
    if (wholeWords)
    {
        // The end of every position's line, read once from the back, so that
        // each word costs only its own length: the search stays linear in the
        // text however many words it has.
        std::vector<int> lineEnd((size_t)count + 1, count);
        // Filled backwards, with the extra entry at count serving as the end of the last line. For
        // a, b, hard break, c the entries are 2, 2, 2, 4 and 4.
        for (int i = count - 1; i >= 0; --i)
            lineEnd[(size_t)i] =
                t.Kind(i) == RTF_LINE || t.Kind(i) == RTF_SOFTLINE ? i : lineEnd[(size_t)i + 1];
        int p = start;
        // A start inside a word moves on to the next one, so a word begun before start is not
        // reported: in "cat dog" a start of 1 goes on to 4.
        if (!Boundary(t, p, count)) p = NextBoundary(t, p, count);
        while (p < count && t.Kind(p) == RTF_LINE)
            ++p;
        while (p < count)
        {
            int ws = 0, we = 0, fe = 0;
            WordRange(t, p, lineEnd[(size_t)p], ws, we, 1, count);
            // A word matches when the needle starts at its first character
            // and ends exactly at its end.
            if (MatchesAt(t, needle, n, matchCase, ws, we, fe) && fe == we)
            {
                foundPos = ws, foundEnd = fe;
                return 1;
            }
            p = NextBoundary(t, p, count);
            while (p < count && t.Kind(p) == RTF_LINE)
                ++p;
        }
        return 0;
    }
    // Without case only the letters a-z and A-Z fold; other bytes (brackets,
    // digits, parts of multi-byte characters) must match exactly.
    auto fold = [&](char c) { return !matchCase && c >= 'a' && c <= 'z' ? (char)(c - 32) : c; };
    int matched = 0, matchStart = -1;
    for (int p = start; p < count; ++p)
    {
        // Breaks are passed over without ending a partial match, so a needle can be found across
        // lines. The reported range then spans more positions than the needle has characters.
        if (t.Kind(p) != RTF_CHAR) continue;
        if (fold(t.Ch(p)) == fold(needle[matched]))
        {
            if (matched == 0) matchStart = p;
            if (++matched == n)
            {
                foundPos = matchStart;
                foundEnd = p + 1;
                return 1;
            }
        }
        else if (matched > 0)
        {
            // Going back matters for repeated beginnings: "aab" in "aaab" fails at position 2,
            // resumes at 1 and is found at 1..4. Carrying on from position 2 would miss it.
            p = matchStart; // resumes at the character after the match start
            matched = 0;
        }
    }
    return 0;
}

int GetRangeFormatState(const char* text, int start, int end, const CTextFormat* base, int& bold,
                        int& italic, int& underline, int& subscript, int& superscript,
                        COLORREF& color, WORD& align, int& size, CString& face)
{
    CRtfState s;
    if (start == end)
    {
        if (!GetFormatAtCharPos(text, start, base, &s, 1)) return 0;
        bold = s.m_nBoldPrev, italic = s.m_nItalicPrev, underline = s.m_nUnderlinePrev;
        subscript = s.m_nSubPrev, superscript = s.m_nSuperPrev;
        color = s.m_crColorPrev, align = s.m_wAlignPrev, size = s.m_nSizePrev;
        face = s.m_szFacePrev;
        return 1;
    }
    // The output arguments are not written when the scan fails, so a caller must check the result
    // before using them.
    if (!ScanFormatRange(text, start, end, base, &s, 0)) return 0;
    // A flag that changes inside the range counts as off, even if it is on at both ends.
    auto throughout = [](int changed, int prev, int cur)
    { return !changed && prev && cur ? 1 : 0; };
    bold = throughout(s.m_bBoldChanged, s.m_nBoldPrev, s.m_nBoldCur);
    italic = throughout(s.m_bItalicChanged, s.m_nItalicPrev, s.m_nItalicCur);
    underline = throughout(s.m_bUnderlineChanged, s.m_nUnderlinePrev, s.m_nUnderlineCur);
    subscript = throughout(s.m_bSubChanged, s.m_nSubPrev, s.m_nSubCur);
    superscript = throughout(s.m_bSuperChanged, s.m_nSuperPrev, s.m_nSuperCur);
    color = s.m_bColorChanged ? kRtfNoColor : s.m_crColorPrev;
    size = s.m_bSizeChanged ? 0 : s.m_nSizePrev;
    align = s.m_bAlignChanged ? 0 : s.m_wAlignPrev;
    face = s.m_bFaceChanged ? "" : s.m_szFacePrev;
    return 1;
}

int MoveLineBreakBeforeWords(CString& text, int pos)
{
    const int at = CharIndexToOffset(text, pos, 0);
    const int words = CharIndexToOffset(text, pos, 1);
    char ch = 0;
    // Equal offsets mean that no format words stand in front of the token, so there is nothing to
    // move the break ahead of.
    if (words < 0 || at <= words || ReadRtfTokenAt(text, at, ch) != RTF_LINE) return 0;
    int param = 0, len = 0;
    ReadRtfToken((const char*)text + at, ch, param, len);
    // The new text is pieced together from this copy: the part before the words, the break, the
    // words, then the rest. text itself stays unchanged until the end, so the offsets at and words
    // remain valid throughout.
    const std::string s = text.GetString();
    std::string moved = s.substr(0, (size_t)words) + s.substr((size_t)at, (size_t)len);
    // The break's own bytes have just been appended, so the string is not empty and back() may be
    // called.
    if (moved.back() != ' ') moved += ' ';
    moved += s.substr((size_t)words, (size_t)(at - words));
    // The words now end where the break ended them.
    if (EndsInOpenControlWord(text, at)) moved += ' ';
    moved += s.substr((size_t)(at + len));
    text = moved.c_str();
    return 1;
}
