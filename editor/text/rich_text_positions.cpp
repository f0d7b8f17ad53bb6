// Positions and lines of a formatted text: counting visible tokens,
// converting character positions to byte offsets and back, and finding the
// lines' offsets and positions. Every pass is the one token walk.
#include "editor/text/rich_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

// ---------------------------------------------------------------------------
// Positions and lines

namespace
{
// The reader's walk: the kind, the token's offset and length, and whether it
// is a visible body token; returning false stops the walk. Returns the offset
// reached.
template <typename F> int WalkTokens(const char* text, F&& f)
{
    // Passing the token on as four plain values lets the callers below name just the ones they
    // use.
    return WalkRtfTokens(text, [&](const CRtfToken& t)
                         { return f(t.kind, t.offset, t.len, t.IsVisible()); });
}
} // namespace

// The count is also the highest position CharIndexToOffset accepts: positions run from 0 up to and
// including it, the last one standing for the end of the text. Hard and soft breaks take one
// position, as a character does.
int CountTextChars(const char* text)
{
    int n = 0;
    WalkTokens(text,
               [&](int, int, int, bool visible)
               {
                   n += visible ? 1 : 0;
                   return true;
               });
    return n;
}

// With beforeWords 0 the result is the visible token's own offset, past any format words in front
// of it; otherwise it is the end of the previous visible token, in front of those words. In "ab\b1
// c" position 2 gives 6 or, with beforeWords, 2. A null text, a negative position or one past the
// end gives -1.
int CharIndexToOffset(const char* text, int pos, int beforeWords)
{
    if (!text || pos < 0) return -1;
    // Position 0 has no previous token, so its place before the words is just after the leading
    // table groups. An unclosed group answers -1, which counts as 0 here.
    int lastEnd = std::max(0, GetLeadingGroupsLength(text));
    int count = 0, result = -1;
    const int end = WalkTokens(text,
                               [&](int, int offset, int len, bool visible)
                               {
                                   if (!visible) return true;
                                   if (count == pos)
                                   {
                                       result = beforeWords ? std::min(lastEnd, offset) : offset;
                                       return false;
                                   }
                                   ++count;
                                   lastEnd = offset + len;
                                   return true;
                               });
    if (result >= 0) return result;
    // The position just past the last visible token is valid: it is the end of that token, or the
    // end of the walk when trailing format words are to be included.
    if (count == pos) return beforeWords ? std::min(lastEnd, end) : end;
    return -1;
}

// An offset maps to a position when a visible token starts there, or when it is 0 or the text's
// length. In "ab\b1 c" offset 6 gives 2 and offset 7 gives 3, while offset 2, where a format word
// starts, gives -1.
int OffsetToCharIndex(const char* text, int offset)
{
    if (offset == 0) return 0;
    if (!text || offset < 0) return -1;
    const int length = (int)std::strlen(text);
    if (offset > length) return -1;
    int count = 0, result = -1;
    WalkTokens(text,
               [&](int, int at, int, bool visible)
               {
                   // Offsets rise along the walk, so once a token starts beyond the offset no
                   // later one can match.
                   if (at > offset) return false;
                   if (at == offset && visible)
                   {
                       result = count;
                       return false;
                   }
                   count += visible ? 1 : 0;
                   return true;
               });
    if (result >= 0) return result;
    return offset == length ? count : -1;
}

int GetRtfCharAt(const char* text, int pos, char& ch)
{
    ch = 0;
    // Zero for beforeWords makes the offset that of the character itself; with 1 the read could
    // hit a format word instead.
    const int offset = CharIndexToOffset(text, pos, 0);
    if (offset < 0) return RTF_END;
    return ReadRtfTokenAt(text, offset, ch);
}

int CountTextLines(const char* text)
{
    // An empty text has no lines, but any other has at least one, even if it holds nothing but
    // format words. "a\line " has two, the second empty.
    if (!text || !*text) return 0;
    int breaks = 0;
    WalkTokens(text,
               [&](int kind, int, int, bool visible)
               {
                   if (visible && (kind == RTF_LINE || kind == RTF_SOFTLINE)) ++breaks;
                   return true;
               });
    return breaks + 1;
}

// Measures the run of groups at the very start, where the tables stand: "{a{b}}c" gives 6. No
// group there gives 0, and a group still open at the end of the text gives -1, so callers must
// handle a negative length.
int GetLeadingGroupsLength(const char* text)
{
    if (!text || text[0] != '{') return 0;
    int offset = 0;
    while (text[offset] == '{')
    {
        int depth = 0;
        char ch;
        int param, len;
        // The first token read is the opening brace, which lifts the depth to 1, so the test has
        // to come after the body.
        do
        {
            const int kind = ReadRtfToken(text + offset, ch, param, len);
            if (kind == RTF_END) return -1;
            if (kind == RTF_GROUP_OPEN)
                ++depth;
            else if (kind == RTF_GROUP_CLOSE)
                --depth;
            offset += len;
        } while (depth > 0);
    }
    return offset;
}

int GetLineStartOffset(const char* text, int line, int fromStart)
{
    if (!text || line < 0) return -1;
    if (line == 0) return fromStart ? 0 : std::max(0, GetLeadingGroupsLength(text));
    int breaks = 0, result = -1;
    WalkTokens(text,
               [&](int kind, int offset, int len, bool visible)
               {
                   if (visible && (kind == RTF_LINE || kind == RTF_SOFTLINE) && ++breaks == line)
                   {
                       result = offset + len;
                       return false;
                   }
                   return true;
               });
    return result;
}

int GetLineOffsets(const char* text, int line, int& start, int& end)
{
    start = GetLineStartOffset(text, line, 1);
    if (start < 0)
    {
        end = -1;
        return 0;
    }
    end = -1;
    // This walk begins at the line's start, so its offsets and its stop value are relative, and
    // start is added back to both.
    const int stop = WalkTokens(text + start,
                                [&](int kind, int offset, int, bool visible)
                                {
                                    if (visible && (kind == RTF_LINE || kind == RTF_SOFTLINE))
                                    {
                                        end = start + offset;
                                        return false;
                                    }
                                    return true;
                                });
    // No break was met, so this is the last line and it ends where the walk ended.
    if (end < 0) end = start + stop;
    return 1;
}

namespace
{
// The visible tokens of a text with their offsets, in one pass.
struct VisibleToken
{
    int offset;
    int kind;
};

// The index of an entry in out is the character position of that token.
void CollectVisible(const char* text, std::vector<VisibleToken>& out)
{
    out.clear();
    WalkTokens(text,
               [&](int kind, int offset, int, bool visible)
               {
                   if (visible) out.push_back({offset, kind});
                   return true;
               });
}
} // namespace

int GetLineCharRange(const char* text, int line, int& first, int& last)
{
    int start = 0, end = 0;
    if (!GetLineOffsets(text, line, start, end)) return 0;
    std::vector<VisibleToken> tokens;
    CollectVisible(text, tokens);
    const int count = (int)tokens.size();
    // An empty last line has no token at or after its start, so first stays at the end position.
    first = count;
    for (int i = 0; i < count; ++i)
        if (tokens[i].offset >= start)
        {
            first = i;
            break;
        }
    last = count;
    if (end < (int)std::strlen(text))
    {
        last = 0;
        // The break itself starts at end, so the last token not beyond end is that break.
        for (int i = 0; i < count && tokens[i].offset <= end; ++i)
            last = i;
    }
    return 1;
}

int LineToCharPos(const char* text, int line)
{
    const int start = GetLineStartOffset(text, line, 0);
    if (start < 0) return -1;
    int count = 0, result = -1;
    WalkTokens(text,
               [&](int, int offset, int, bool visible)
               {
                   if (!visible) return true;
                   if (offset >= start)
                   {
                       result = count;
                       return false;
                   }
                   ++count;
                   return true;
               });
    return result >= 0 ? result : count;
}

int GetLineEndCharPos(const char* text, int line)
{
    if (!text || line < 0) return -1;
    const int lines = std::max(1, CountTextLines(text));
    if (line >= lines) return -1;
    if (line == lines - 1) return CountTextChars(text);
    // The break takes one position, so a line ends one before the next line's start.
    return LineToCharPos(text, line + 1) - 1;
}

int CharPosToLine(const char* text, int pos)
{
    if (!text || pos < 0) return 0;
    int count = 0, breaks = 0;
    bool reached = false;
    WalkTokens(text,
               [&](int kind, int, int, bool visible)
               {
                   if (!visible) return true;
                   // The test comes before the break is counted, so a break's own position belongs
                   // to the line it ends.
                   if (count == pos)
                   {
                       reached = true;
                       return false;
                   }
                   ++count;
                   if (kind == RTF_LINE || kind == RTF_SOFTLINE) ++breaks;
                   return true;
               });
    if (!reached && count != pos) return 0;
    return breaks;
}

// Three or more lines are long whatever they hold; a single line is long from 32 characters, and
// two lines are when either has at least 19.
bool IsLongText(const char* text)
{
    if (!text || !*text) return false;
    std::vector<int> lineChars(1, 0);
    WalkTokens(text,
               [&](int kind, int, int, bool visible)
               {
                   if (!visible) return true;
                   if (kind == RTF_LINE || kind == RTF_SOFTLINE)
                       lineChars.push_back(0);
                   else
                       ++lineChars.back();
                   // The third line settles the answer, so the rest of the text need not be read.
                   return lineChars.size() < 3;
               });
    if (lineChars.size() >= 3) return true;
    if (lineChars.size() == 1) return lineChars[0] >= 32;
    return lineChars[0] >= 19 || lineChars[1] >= 19;
}
