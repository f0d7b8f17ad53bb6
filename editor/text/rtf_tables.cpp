// The tables of a formatted text: finding, writing and reading the colour
// and font tables, adding entries, merging tables, pruning unused entries and
// normalising a text's tables and words.
#include "editor/text/rtf_writer.h"

#include "editor/text/rtf_detail.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using rtf_detail::DeleteTokensBackwards;
using rtf_detail::IsFormatWordKind;
using rtf_detail::RenumberBodyWords;
using rtf_detail::Token;
using rtf_detail::Tokenize;

namespace
{
// Collapsing groups of words; -1 for words that do not collapse.
int WordGroup(int kind)
{
    // CollapseWordRuns uses these numbers as indexes into its lastInGroup array of 8, so a new
    // group needs a larger array there. The three horizontal alignment words share one group and
    // the three vertical ones another, because a later one replaces an earlier one: of "\ql\qr"
    // only "\qr" stays.
    switch (kind)
    {
    case RTF_BOLD:
        return 0;
    case RTF_ITALIC:
        return 1;
    case RTF_UNDERLINE:
        return 2;
    case RTF_FONT:
        return 3;
    case RTF_FONTSIZE:
        return 4;
    case RTF_COLOR:
        return 5;
    case RTF_QL:
    case RTF_QR:
    case RTF_QC:
        return 6;
    case RTF_VERTALT:
    case RTF_VERTALB:
    case RTF_VERTALC:
        return 7;
    // The sub, super and nosupersub words also land here although IsFormatWordKind accepts them,
    // so a later one in the same run does not push out an earlier one.
    default:
        return -1;
    }
}

// A backslash or brace in a face name would otherwise start a word or open or close a group inside
// the font table. The face "A{b" is written as "A\{b".
void AppendEscapedFace(CString& out, const char* face)
{
    for (const char* p = face; *p; ++p)
    {
        if (*p == '\\' || *p == '{' || *p == '}') out += '\\';
        out += *p;
    }
}

// An entry carries no number: its place in the list is the index that a \cf word uses, so the
// order of colors must be kept. One pure red entry gives "{\colortbl \red255\green0\blue0;}".
CString ColorTableText(int count, const COLORREF* colors)
{
    CString s("{\\colortbl ");
    for (int i = 0; i < count; ++i)
        s.AppendFormat("\\red%d\\green%d\\blue%d;", (int)GetRValue(colors[i]),
                       (int)GetGValue(colors[i]), (int)GetBValue(colors[i]));
    s += "}";
    return s;
}

// Unlike a colour, a font is a nested group that names its own number, here always its position:
// "{\fonttbl {\f0 Arial;}}". That nesting is why FindFontTableGroup has to count depth.
CString FontTableText(int count, const char (*names)[kRtfFaceSize])
{
    CString s("{\\fonttbl ");
    for (int i = 0; i < count; ++i)
    {
        s.AppendFormat("{\\f%d ", i);
        AppendEscapedFace(s, names[i]);
        s += ";}";
    }
    s += "}";
    return s;
}

// What a table group holds in front of its table word, as a group of its
// own, when any of it shows (only a damaged text has any): the table goes,
// what it showed stays. Empty when nothing of it shows.
CString ShownBeforeTableWord(const CString& group, int tableKind)
{
    // Depth 1 means directly inside the group's own opening brace. A table word in a deeper group
    // is passed over.
    int depth = 0;
    for (const Token& t : Tokenize(group))
    {
        if (t.kind == RTF_GROUP_OPEN)
            ++depth;
        else if (t.kind == RTF_GROUP_CLOSE)
            --depth;
        else if (t.kind == tableKind && depth == 1)
        {
            // Leaves out the group's opening brace at 0 and stops just before the table word. In
            // "{ab\colortbl ...}" the word is at 3, so this takes 2 bytes, "ab", and the result is
            // "{ab}". Since the depth is 1 here, the groups opened in that part are closed again
            // and the new pair of braces balances.
            const CString before = group.Mid(1, t.offset - 1);
            for (const Token& b : Tokenize(before))
                if (IsVisibleTokenKind(b.kind)) return "{" + before + "}";
            return CString();
        }
    }
    return CString();
}

// Rewrites one of the two tables at its place, or at the start of the text.
// A table group that the reader takes to end elsewhere than the group found
// (only a damaged text has one: a group nested in it, or groups deeper than
// the reader follows) would show bytes that were hidden: such a text keeps
// its table, and 0 tells the caller.
int ReplaceTableGroup(CString& text, bool font, const CString& table, int count)
{
    // The full copy makes the replacement all or nothing: the plain text is taken before and
    // after, and any difference between the two brings this copy back.
    const CString saved = text;
    CString shownBefore, shownAfter;
    StripRtfFormatting(text, shownBefore, 1);
    int start = 0, length = 0;
    const int found =
        font ? FindFontTableGroup(text, start, length) : FindColorTableGroup(text, start, length);
    CString shown;
    if (found)
    {
        shown = ShownBeforeTableWord(text.Mid(start, length), font ? RTF_FONTTBL : RTF_COLORTBL);
        // The old group goes before the insertion, so start is still the right place for the new
        // table and the table keeps its position in the text.
        text.Delete(start, length);
    }
    else
        start = 0;
    // With a count of 0 no table is written at all, not an empty one, so this is also how a table
    // is removed. A text that had no table then stays as it was.
    text.Insert(start, count > 0 ? shown + table : shown);
    StripRtfFormatting(text, shownAfter, 1);
    if (shownAfter != shownBefore)
    {
        text = saved;
        return 0;
    }
    return 1;
}
} // namespace

// ---------------------------------------------------------------------------
// Tables

int FindColorTableGroup(const char* text, int& start, int& length)
{
    // Both outputs are 0 unless a complete group is found; a table whose closing brace is missing
    // counts as not found.
    start = length = 0;
    // Offsets of the braces still open. The innermost one at the moment the table word appears is
    // the start of the table's group.
    std::vector<int> opens;
    bool found = false;
    int groupStart = -1;
    for (const Token& t : Tokenize(text))
    {
        if (!found)
        {
            if (t.kind == RTF_GROUP_OPEN)
                opens.push_back(t.offset);
            else if (t.kind == RTF_GROUP_CLOSE && !opens.empty())
                opens.pop_back();
            else if (t.kind == RTF_COLORTBL && !opens.empty())
            {
                found = true;
                groupStart = opens.back();
            }
            continue;
        }
        // The first closing brace after the table word ends the group, without counting nesting,
        // since colour entries hold no groups of their own. The length includes that brace.
        if (t.kind == RTF_GROUP_CLOSE)
        {
            start = groupStart;
            length = t.offset + t.len - groupStart;
            return 1;
        }
    }
    return 0;
}

int FindFontTableGroup(const char* text, int& start, int& length)
{
    start = length = 0;
    std::vector<int> opens;
    // Offset 0 is a valid start, as a text may begin with its font table, so -1 stands for "not
    // seen yet".
    int groupStart = -1;
    size_t groupDepth = 0;
    for (const Token& t : Tokenize(text))
    {
        if (t.kind == RTF_GROUP_OPEN)
            opens.push_back(t.offset);
        else if (t.kind == RTF_GROUP_CLOSE && !opens.empty())
        {
            // Tested before the pop, while the group being closed is still counted. In "{\fonttbl
            // {\f0 Arial;}}" the first closing brace comes at size 2 and only ends the entry; the
            // second comes at size 1, equal to groupDepth, and ends the table.
            if (groupStart >= 0 && opens.size() == groupDepth)
            {
                start = groupStart;
                length = t.offset + t.len - groupStart;
                return 1;
            }
            // Entry groups must be popped too, or the size would not come back to groupDepth at
            // the table's own brace.
            opens.pop_back();
        }
        else if (t.kind == RTF_FONTTBL && groupStart < 0 && opens.size() == 1)
        {
            // Only a table word directly in an outermost group is accepted, and only the first
            // such word, so groupDepth is 1 from here on.
            groupStart = opens.back();
            groupDepth = opens.size();
        }
    }
    return 0;
}

int WriteColorTable(CString& text, int count, const COLORREF* colors)
{
    // Keeps the count within the fixed capacity of the table arrays. Entries past it are left out,
    // and a negative count acts as 0, which removes the table.
    count = std::clamp(count, 0, kRtfMaxTableEntries);
    return ReplaceTableGroup(text, false, ColorTableText(count, colors), count);
}

int WriteFontTable(CString& text, int count, const char (*names)[kRtfFaceSize])
{
    count = std::clamp(count, 0, kRtfMaxTableEntries);
    return ReplaceTableGroup(text, true, FontTableText(count, names), count);
}

void ReadRtfTables(const char* text, CRtfState& state)
{
    // The state is started afresh without a base format, so whatever it held before the call does
    // not mix with the text's tables. A null text leaves it in this starting state.
    state.Start(nullptr);
    if (!text) return;
    bool colorSeen = false, fontSeen = false;
    const char* p = text;
    char ch;
    int param, len, kind, pending;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        state.ProcessToken(kind, ch, param, pending);
        colorSeen = colorSeen || kind == RTF_COLORTBL;
        fontSeen = fontSeen || kind == RTF_FONTTBL;
        // Reading stops at the first body token, so the cost does not grow with the length of the
        // body. A closing brace alone does not stop it until both table words have passed, because
        // the other table may still follow.
        if (state.m_nDest == RTF_DEST_BODY && (kind != RTF_GROUP_CLOSE || (colorSeen && fontSeen)))
            break;
    }
}

int FindOrAddRtfColor(CString& text, COLORREF color, COLORREF defaultColor)
{
    CRtfState state;
    ReadRtfTables(text, state);
    // The count is taken before the default is added, so that adding either colour makes the table
    // be written.
    const int before = state.m_nColorCount;
    // Only an empty table gets the default, in front of the wanted colour, so that it takes the
    // first index.
    if (state.m_nColorCount == 0 && defaultColor != kRtfNoColor) state.AddColor(defaultColor);
    const int idx = state.AddColor(color);
    // The text is touched only when the table grew. A refused write gives -1, because the new
    // index would have no entry in the text. After a successful write the text's length can
    // differ, so offsets taken earlier must be worked out again.
    if (state.m_nColorCount != before &&
        !WriteColorTable(text, state.m_nColorCount, state.m_aColors))
        return -1;
    return idx;
}

int FindOrAddRtfFont(CString& text, const char* face, const char* defaultFace)
{
    if (!face) return -1;
    CRtfState state;
    ReadRtfTables(text, state);
    const int before = state.m_nFontCount;
    // Works as in FindOrAddRtfColor; an empty default face counts as none, which is what
    // WriteFormatChanges passes when it has no base.
    if (state.m_nFontCount == 0 && defaultFace && *defaultFace) state.AddFontName(defaultFace);
    const int idx = state.AddFontName(face);
    if (state.m_nFontCount != before &&
        !WriteFontTable(text, state.m_nFontCount, state.m_aFontNames))
        return -1;
    return idx;
}

int CRtfState::MergeTablesFrom(const CRtfState& src, int colorMap[kRtfMaxTableEntries],
                               int fontMap[kRtfMaxTableEntries], const CTextFormat* base)
{
    // The base colour and face go in before the source's entries, so in empty tables they come
    // first.
    if (base)
    {
        if (base->m_crColor != kRtfNoColor) AddColor(base->m_crColor);
        if (base->m_lf.lfFaceName[0]) AddFontName(base->m_lf.lfFaceName);
    }
    // Starts as the identity, so an index that the source tables do not define maps to itself. If
    // source colour 0 is then placed at 2, colorMap[0] becomes 2.
    for (int i = 0; i < kRtfMaxTableEntries; ++i)
        colorMap[i] = fontMap[i] = i;
    bool ok = true;
    for (int i = 0; i < src.m_nColorCount; ++i)
    {
        const int idx = AddColor(src.m_aColors[i]);
        // A colour that finds no place keeps its identity mapping and the remaining colours are
        // still merged; the result is 0 in the end. A font that finds no place stops the merge at
        // once, with the later fonts still mapped to themselves.
        if (idx < 0)
            ok = false;
        else
            colorMap[i] = idx;
    }
    for (int i = 0; i < src.m_nFontCount; ++i)
    {
        const int idx = AddFontName(src.m_aFontNames[i]);
        if (idx < 0) return 0;
        fontMap[i] = idx;
    }
    return ok ? 1 : 0;
}

namespace
{
// Prunes the colour table (font false) or the font table (font true).
int PruneTable(CString& text, int keepFirst, bool font)
{
    int groupStart = 0, groupLength = 0;
    if (!(font ? FindFontTableGroup(text, groupStart, groupLength)
               : FindColorTableGroup(text, groupStart, groupLength)))
        return 0;
    const int wordKind = font ? RTF_FONT : RTF_COLOR;
    const int tableKind = font ? RTF_FONTTBL : RTF_COLORTBL;
    CRtfState state;
    state.Start(nullptr);
    bool tableSeen = false;
    bool used[kRtfMaxTableEntries] = {};
    {
        const char* p = text;
        char ch;
        int param, len, kind, pending;
        while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
        {
            state.ProcessToken(kind, ch, param, pending);
            tableSeen = tableSeen || kind == tableKind;
            if (state.m_nDest != RTF_DEST_BODY) continue;
            // The table has to come before the first visible character of the body; otherwise the
            // text is left alone.
            if (IsVisibleTokenKind(kind) && !tableSeen) return 0;
            const int count = font ? state.m_nFontCount : state.m_nColorCount;
            // The count is read again for each token because it grows while the table is being
            // read. A word whose number has no entry marks nothing.
            if (kind == wordKind && param >= 0 && param < count) used[param] = true;
        }
    }
    if (!tableSeen) return 0;
    const int count = font ? state.m_nFontCount : state.m_nColorCount;
    bool anyUsed = false;
    for (int i = 0; i < count; ++i)
        anyUsed = anyUsed || used[i];
    // The first entry is kept only along with others in use. When no word uses the table, next
    // ends at 0 and the whole group is removed.
    if (keepFirst && anyUsed) used[0] = true;
    int newIndex[kRtfMaxTableEntries];
    int next = 0;
    bool removed = false, moved = false;
    COLORREF colors[kRtfMaxTableEntries];
    char names[kRtfMaxTableEntries][kRtfFaceSize];
    for (int i = 0; i < count; ++i)
    {
        if (!used[i])
        {
            removed = true;
            newIndex[i] = -1;
            continue;
        }
        // Kept entries close up in their old order. With entries 0 and 2 of three in use, newIndex
        // is 0, -1, 1, so \cf2 turns into \cf1.
        if (next != i) moved = true;
        newIndex[i] = next;
        if (font)
            std::memcpy(names[next], state.m_aFontNames[i], kRtfFaceSize);
        else
            colors[next] = state.m_aColors[i];
        ++next;
    }
    if (!removed) return 0;
    // The table is written before any body word changes, so a refusal here leaves the text as it
    // was.
    if (!(font ? WriteFontTable(text, next, names) : WriteColorTable(text, next, colors))) return 0;
    // When only entries at the end were dropped, the kept ones have their old numbers and the
    // words need no change.
    if (moved)
        RenumberBodyWords(text, wordKind, 0,
                          [&](int i) { return i >= 0 && i < count ? newIndex[i] : -1; });
    return 1;
}

// Merges equal entries of one table, renumbering the words; 1 when any.
int MergeDuplicateEntries(CString& text, bool font)
{
    int groupStart = 0, groupLength = 0;
    if (!(font ? FindFontTableGroup(text, groupStart, groupLength)
               : FindColorTableGroup(text, groupStart, groupLength)))
        return 0;
    CRtfState state;
    ReadRtfTables(text, state);
    const int count = font ? state.m_nFontCount : state.m_nColorCount;
    int map[kRtfMaxTableEntries];
    COLORREF colors[kRtfMaxTableEntries];
    char names[kRtfMaxTableEntries][kRtfFaceSize];
    int next = 0;
    bool dup = false;
    for (int i = 0; i < count; ++i)
    {
        int same = -1;
        // Takes the new index of the first equal entry, not its old one, since entries before it
        // may have closed up already. The colours red, blue, red, green give the map 0, 1, 0, 2
        // and three entries. Faces are compared with case, so "Arial" and "arial" stay apart.
        for (int j = 0; j < i && same < 0; ++j)
            if (font ? std::strcmp(state.m_aFontNames[i], state.m_aFontNames[j]) == 0
                     : state.m_aColors[i] == state.m_aColors[j])
                same = map[j];
        if (same >= 0)
        {
            map[i] = same;
            dup = true;
            continue;
        }
        map[i] = next;
        if (font)
            std::memcpy(names[next], state.m_aFontNames[i], kRtfFaceSize);
        else
            colors[next] = state.m_aColors[i];
        ++next;
    }
    if (!dup) return 0;
    // Here the words are renumbered before the table is written, so a refused write has to bring
    // the words back as well.
    const CString saved = text;
    const int wordKind = font ? RTF_FONT : RTF_COLOR;
    RenumberBodyWords(text, wordKind, 0, [&](int i) { return i >= 0 && i < count ? map[i] : -1; });
    if (!(font ? WriteFontTable(text, next, names) : WriteColorTable(text, next, colors)))
    {
        text = saved;
        return 0;
    }
    return 1;
}

// Within a run of words (no character or hard break between) only the last
// word of each group stays; unknown words go; the words after the last
// character go.
void CollapseWordRuns(CString& text, const CTextFormat* base)
{
    std::vector<Token> tokens = Tokenize(text);
    (void)base;
    // Offsets into the text as it was tokenized. Nothing is deleted until the list is complete, or
    // the later offsets would be wrong.
    std::vector<int> doomed;
    int lastInGroup[8];
    std::fill(std::begin(lastInGroup), std::end(lastInGroup), -1);
    std::vector<int> runWords;
    for (const Token& t : tokens)
    {
        if (t.dest != RTF_DEST_BODY) continue;
        // A character or hard break uses the format built up so far, so the words before it count
        // and a new run begins. Other tokens, such as a soft line break, do not end a run.
        if (t.kind == RTF_CHAR || t.kind == RTF_LINE)
        {
            std::fill(std::begin(lastInGroup), std::end(lastInGroup), -1);
            runWords.clear();
            continue;
        }
        if (t.kind == RTF_UNKNOWN)
        {
            doomed.push_back(t.offset);
            continue;
        }
        if (!IsFormatWordKind(t.kind)) continue;
        runWords.push_back(t.offset);
        const int g = WordGroup(t.kind);
        if (g >= 0)
        {
            // The earlier word of the group has no character between it and this one, so it has no
            // effect: in "\b1\b0x" the "\b1" goes.
            if (lastInGroup[g] >= 0) doomed.push_back(lastInGroup[g]);
            lastInGroup[g] = t.offset;
        }
    }
    // Words still listed here have no character after them, including those that belong to no
    // group.
    doomed.insert(doomed.end(), runWords.begin(), runWords.end());
    std::sort(doomed.begin(), doomed.end());
    // A word can be listed twice, once as replaced and once as trailing: in "x\b1\b0" that is
    // "\b1". Deleting at the same offset twice would take the token behind it as well.
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    DeleteTokensBackwards(text, doomed);
}

void RemoveRedundantWords(CString& text, const CTextFormat* base, int keepStartWords)
{
    CRtfState state;
    state.Start(base);
    bool visibleSeen = false;
    int offset = 0;
    char ch;
    int param, len, pending, redundant;
    for (;;)
    {
        // The pointer is taken from the text again on each round, because a deletion can change
        // the buffer.
        const int kind = ReadRtfToken((const char*)text + offset, ch, param, len);
        if (kind == RTF_END) break;
        state.ProcessToken(kind, ch, param, pending, &redundant);
        if (state.m_nDest == RTF_DEST_BODY && IsVisibleTokenKind(kind)) visibleSeen = true;
        // With keepStartWords, redundant words in front of the first visible character stay, so
        // the text keeps its explicit starting format.
        if (redundant && IsFormatWordKind(kind) && (visibleSeen || !keepStartWords))
        {
            const int deleted = DeleteTokenAt(text, offset);
            // DeleteTokenAt may leave one byte of the word as a space. For a word of 4 bytes with
            // 3 deleted this steps over that space; when all 4 went, offset already points at the
            // next token.
            offset += len - deleted;
            continue;
        }
        offset += len;
    }
    std::vector<Token> tokens = Tokenize(text);
    if (!tokens.empty())
    {
        const Token& last = tokens.back();
        if (last.kind == RTF_SOFTLINE || last.kind == RTF_FONTSIZE)
            DeleteTokenAt(text, last.offset);
    }
}
} // namespace

int PruneColorTable(CString& text, int maxLength, int keepFirst)
{
    (void)maxLength; // renumbering to lower indexes never grows the text
    return PruneTable(text, keepFirst, false);
}

int PruneFontTable(CString& text, int maxLength, int keepFirst)
{
    (void)maxLength;
    return PruneTable(text, keepFirst, true);
}

namespace
{
// A rewritten table can come out a little longer than a damaged one was; a
// step that would take the text past the maximum is undone. The step's
// result, or 0 when it was undone.
template <typename Step> int KeepWithinLength(CString& text, int maxLength, Step&& step)
{
    const CString before = text;
    const int result = step();
    // A text that was already too long may still be improved: with a maximum of 100, a step from
    // 120 to 110 stays, while one from 95 to 105 is undone. A maximum of 0 or less sets no limit.
    if (maxLength > 0 && text.GetLength() > maxLength && text.GetLength() > before.GetLength())
    {
        text = before;
        return 0;
    }
    return result;
}
} // namespace

int MergeDuplicateTableEntries(CString& text, int maxLength)
{
    // Each table is merged as a step of its own, so undoing the fonts does not lose the merged
    // colours.
    const int colors =
        KeepWithinLength(text, maxLength, [&] { return MergeDuplicateEntries(text, false); });
    const int fonts =
        KeepWithinLength(text, maxLength, [&] { return MergeDuplicateEntries(text, true); });
    return colors || fonts ? 1 : 0;
}

void NormalizeTextTables(CString& text, const CTextFormat* base, int maxLength, int keepStartWords)
{
    // keepStartWords also turns off keepFirst, so an unused first entry is kept only when the
    // starting words may be dropped.
    KeepWithinLength(text, maxLength,
                     [&] { return PruneColorTable(text, maxLength, keepStartWords ? 0 : 1); });
    KeepWithinLength(text, maxLength,
                     [&] { return PruneFontTable(text, maxLength, keepStartWords ? 0 : 1); });
    MergeDuplicateTableEntries(text, maxLength);
    // Collapsing has to come before the redundancy check. In "\b1x\b0\b1y" it removes "\b0", and
    // only then does the second "\b1" repeat the current state and can go. In the other order both
    // words would count as changes.
    CollapseWordRuns(text, base);
    RemoveRedundantWords(text, base, keepStartWords);
}
