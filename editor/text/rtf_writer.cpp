#include "editor/text/rtf_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
bool IsControlWord(const char* text, int offset, int kind)
{
    return text[offset] == '\\' && kind != RTF_CHAR;
}

// A token of a text as it was read, with the destination the reader was in
// after it.
using Token = CRtfToken;

std::vector<Token> Tokenize(const char* text)
{
    std::vector<Token> out;
    WalkRtfTokens(text, [&](const Token& t) {
        out.push_back(t);
        return true;
    });
    return out;
}

bool InsertBounded(CString& text, int offset, const char* words, int maxLength)
{
    const int n = (int)std::strlen(words);
    if (offset < 0 || offset > text.GetLength())
        return false;
    if (maxLength > 0 && text.GetLength() + n > maxLength)
        return false;
    text.Insert(offset, words);
    return true;
}

bool IsFormatWordKind(int kind)
{
    switch (kind)
    {
    case RTF_BOLD:
    case RTF_ITALIC:
    case RTF_UNDERLINE:
    case RTF_FONT:
    case RTF_FONTSIZE:
    case RTF_COLOR:
    case RTF_SUB:
    case RTF_SUPER:
    case RTF_NOSUPERSUB:
    case RTF_QL:
    case RTF_QR:
    case RTF_QC:
    case RTF_VERTALT:
    case RTF_VERTALB:
    case RTF_VERTALC: return true;
    default: return false;
    }
}

bool IsAlignKind(int kind)
{
    return kind >= RTF_QL && kind <= RTF_VERTALC;
}

// Collapsing groups of words; -1 for words that do not collapse.
int WordGroup(int kind)
{
    switch (kind)
    {
    case RTF_BOLD: return 0;
    case RTF_ITALIC: return 1;
    case RTF_UNDERLINE: return 2;
    case RTF_FONT: return 3;
    case RTF_FONTSIZE: return 4;
    case RTF_COLOR: return 5;
    case RTF_QL:
    case RTF_QR:
    case RTF_QC: return 6;
    case RTF_VERTALT:
    case RTF_VERTALB:
    case RTF_VERTALC: return 7;
    default: return -1;
    }
}

// Deletes the tokens at the offsets (ascending), from the back so that the
// earlier offsets stay valid.
void DeleteTokensBackwards(CString& text, const std::vector<int>& offsets)
{
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
        DeleteTokenAt(text, *it);
}

void AppendEscapedFace(CString& out, const char* face)
{
    for (const char* p = face; *p; ++p)
    {
        if (*p == '\\' || *p == '{' || *p == '}')
            out += '\\';
        out += *p;
    }
}

CString ColorTableText(int count, const COLORREF* colors)
{
    CString s("{\\colortbl ");
    for (int i = 0; i < count; ++i)
        s.AppendFormat("\\red%d\\green%d\\blue%d;", (int)GetRValue(colors[i]),
                       (int)GetGValue(colors[i]), (int)GetBValue(colors[i]));
    s += "}";
    return s;
}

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

// Rewrites one of the two tables at its place, or at the start of the text.
int ReplaceTableGroup(CString& text, bool font, const CString& table, int count)
{
    int start = 0, length = 0;
    const int found = font ? FindFontTableGroup(text, start, length)
                           : FindColorTableGroup(text, start, length);
    if (found)
        text.Delete(start, length);
    else
        start = 0;
    if (count > 0)
        text.Insert(start, table);
    return 1;
}
} // namespace

// ---------------------------------------------------------------------------
// Format words

void CRtfState::WriteFormatChanges(CString& out, CString& text, const CTextFormat* base, int all)
{
    out.Empty();
    if (all || m_nBoldCur != m_nBoldPrev)
        out += m_nBoldCur ? "\\b1" : "\\b0";
    if (all || m_nItalicCur != m_nItalicPrev)
        out += m_nItalicCur ? "\\i1" : "\\i0";
    if (all || m_nUnderlineCur != m_nUnderlinePrev)
        out += m_nUnderlineCur ? "\\ul1" : "\\ul0";
    if (all || m_nSubCur != m_nSubPrev || m_nSuperCur != m_nSuperPrev)
    {
        if (!m_nSubCur && !m_nSuperCur)
            out += "\\nosupersub";
        else if (m_nSubCur && (all || !m_nSubPrev))
            out += "\\sub";
        else if (m_nSuperCur && (all || !m_nSuperPrev))
            out += "\\super";
    }
    const COLORREF baseColor = base ? base->m_crColor : kRtfNoColor;
    const char* baseFace = base ? base->m_lf.lfFaceName : "";
    if ((all || m_crColorCur != m_crColorPrev) && m_crColorCur != kRtfNoColor)
    {
        const int idx = FindOrAddRtfColor(text, m_crColorCur, baseColor);
        if (idx >= 0)
            out.AppendFormat("\\cf%d", idx);
    }
    if ((all || std::strcmp(m_szFaceCur, m_szFacePrev) != 0) && m_szFaceCur[0])
    {
        const int idx = FindOrAddRtfFont(text, m_szFaceCur, baseFace);
        if (idx >= 0)
            out.AppendFormat("\\f%d", idx);
    }
    if ((all || m_nSizeCur != m_nSizePrev) && m_nSizeCur > 0)
        out.AppendFormat("\\fs%d", m_nSizeCur * 2);
    if (!out.IsEmpty())
        out += " ";
}

int SetTextAlignment(CString& text, WORD align, int maxLength)
{
    RemoveTextAlignment(text, 1, 1);
    static const struct
    {
        WORD bit;
        const char* word;
    } kOrder[] = {{0x04, "\\ql "},      {0x01, "\\qr "},      {0x02, "\\qc "},
                  {0x40, "\\vertalt "}, {0x10, "\\vertalb "}, {0x20, "\\vertalc "}};
    for (const auto& o : kOrder)
    {
        if (!(align & o.bit))
            continue;
        const int at = std::max(0, CharIndexToOffset(text, 0, 1));
        if (!InsertBounded(text, at, o.word, maxLength))
            return 0;
    }
    return 1;
}

int RemoveTextAlignment(CString& text, int horizontal, int vertical)
{
    std::vector<int> offsets;
    for (const Token& t : Tokenize(text))
    {
        const bool h = t.kind == RTF_QL || t.kind == RTF_QR || t.kind == RTF_QC;
        const bool v = t.kind == RTF_VERTALT || t.kind == RTF_VERTALB || t.kind == RTF_VERTALC;
        if ((h && horizontal) || (v && vertical))
            offsets.push_back(t.offset);
    }
    DeleteTokensBackwards(text, offsets);
    return offsets.empty() ? 0 : 1;
}

int WriteFormatPrefix(CString& out, WORD align, const CTextFormat* format, COLORREF color,
                      int maxLength)
{
    out.Empty();
    if (!format)
        return 0;
    if (!SetTextAlignment(out, align, maxLength))
    {
        out.Empty();
        return 0;
    }
    const LOGFONT& lf = format->m_lf;
    out += lf.lfWeight >= FW_BOLD ? "\\b1" : "\\b0";
    out += lf.lfItalic ? "\\i1" : "\\i0";
    out += lf.lfUnderline ? "\\ul1" : "\\ul0";
    out.AppendFormat("\\fs%d", std::abs((int)lf.lfHeight) * 2);
    char face[kRtfFaceSize];
    std::memcpy(face, lf.lfFaceName, kRtfFaceSize);
    face[kRtfFaceSize - 1] = 0;
    out.AppendFormat("\\f0 %s;", face);
    out.AppendFormat("\\red%d\\green%d\\blue%d", (int)GetRValue(color), (int)GetGValue(color),
                     (int)GetBValue(color));
    if (maxLength > 0 && out.GetLength() > maxLength)
    {
        out.Empty();
        return 0;
    }
    return 1;
}

void CTextFormat::ToRtfPrefix(CString& out) const
{
    WriteFormatPrefix(out, m_wAlign, this, m_crColor, 1024);
}

int DeleteTokenAt(CString& text, int offset)
{
    const char* s = text;
    const int length = text.GetLength();
    if (offset < 0 || offset >= length)
        return 0;
    char ch;
    int param, len;
    const int kind = ReadRtfToken(s + offset, ch, param, len);
    if (kind == RTF_END)
        return 0;
    int count = len;
    if (IsControlWord(s, offset, kind) && s[offset + len - 1] == ' ' && offset > 0 &&
        s[offset - 1] != ' ' && offset + len < length)
    {
        // Find the word in front: the nearest backslash that is not escaped.
        int b = offset - 1;
        while (b >= 0 && s[b] != '\\')
            --b;
        if (b >= 0)
        {
            int run = 0;
            while (b - 1 - run >= 0 && s[b - 1 - run] == '\\')
                ++run;
            if (run % 2 == 0)
            {
                char pch;
                int pparam, plen;
                const int pkind = ReadRtfToken(s + b, pch, pparam, plen);
                if (IsControlWord(s, b, pkind) && b + plen == offset)
                    count = len - 1;
            }
        }
    }
    text.Delete(offset, count);
    return count;
}

int RemoveFormatWords(CString& text, int start, int end, int& colorRemoved, int& fontRemoved,
                      const int* kinds, int kindCount)
{
    colorRemoved = 0;
    fontRemoved = 0;
    if (start < 0)
        start = 0;
    const bool inlineFont = kindCount > 0 && kinds[0] == RTF_FONT_INLINE;
    auto listed = [&](int kind) {
        for (int i = 0; i < kindCount && i < 15; ++i)
            if (kinds[i] == kind && kind >= 0)
                return true;
        return false;
    };
    CRtfState state;
    state.Start(nullptr);
    state.m_nOptions |= kRtfOptNoTables;
    int removed = 0;
    int offset = 0;
    char ch;
    int param, len, pending;
    for (;;)
    {
        if (end >= 0 && offset >= end)
            break;
        const char* s = text;
        const int kind = ReadRtfToken(s + offset, ch, param, len);
        if (kind == RTF_END)
            break;
        state.ProcessToken(kind, ch, param, pending);
        if (offset < start || state.m_nDest != RTF_DEST_BODY)
        {
            offset += len;
            continue;
        }
        int deleted = 0;
        if (inlineFont && kind == RTF_FONT)
        {
            const char* semi = std::strchr(s + offset + len, ';');
            if (semi)
            {
                deleted = (int)(semi - (s + offset)) + 1;
                text.Delete(offset, deleted);
                len = deleted;
            }
        }
        if (!deleted && listed(kind))
            deleted = DeleteTokenAt(text, offset);
        if (deleted)
        {
            removed = 1;
            if (kind == RTF_COLOR)
                colorRemoved = 1;
            if (kind == RTF_FONT)
                fontRemoved = 1;
            if (end >= 0)
                end -= deleted;
            offset += len - deleted;
        }
        else
            offset += len;
    }
    return removed;
}

int RemoveFormatWordsAll(CString& text, int& colorRemoved, int& fontRemoved, const int* kinds,
                         int kindCount)
{
    return RemoveFormatWords(text, 0, -1, colorRemoved, fontRemoved, kinds, kindCount);
}

int RenumberFormatWord(CString& text, int offset, int number, int maxLength)
{
    const char* s = text;
    if (offset < 0 || offset >= text.GetLength())
        return -1;
    char ch;
    int param, len;
    const int kind = ReadRtfToken(s + offset, ch, param, len);
    if (kind != RTF_FONT && kind != RTF_FONTSIZE && kind != RTF_COLOR)
        return -1;
    int digits = offset + 1;
    while (s[digits] >= 'a' && s[digits] <= 'z')
        ++digits;
    int digitsEnd = digits;
    while ((s[digitsEnd] >= '0' && s[digitsEnd] <= '9') || s[digitsEnd] == '-')
        ++digitsEnd;
    CString num;
    num.Format("%d", number);
    const int oldDigits = digitsEnd - digits;
    if (maxLength > 0 && text.GetLength() - oldDigits + num.GetLength() > maxLength)
        return -1;
    text.Delete(digits, oldDigits);
    text.Insert(digits, num);
    return len - oldDigits + num.GetLength();
}

// ---------------------------------------------------------------------------
// Tables

int FindColorTableGroup(const char* text, int& start, int& length)
{
    start = length = 0;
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
    int groupStart = -1;
    size_t groupDepth = 0;
    for (const Token& t : Tokenize(text))
    {
        if (t.kind == RTF_GROUP_OPEN)
            opens.push_back(t.offset);
        else if (t.kind == RTF_GROUP_CLOSE && !opens.empty())
        {
            if (groupStart >= 0 && opens.size() == groupDepth)
            {
                start = groupStart;
                length = t.offset + t.len - groupStart;
                return 1;
            }
            opens.pop_back();
        }
        else if (t.kind == RTF_FONTTBL && groupStart < 0 && opens.size() == 1)
        {
            groupStart = opens.back();
            groupDepth = opens.size();
        }
    }
    return 0;
}

int WriteColorTable(CString& text, int count, const COLORREF* colors)
{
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
    state.Start(nullptr);
    if (!text)
        return;
    bool colorSeen = false, fontSeen = false;
    const char* p = text;
    char ch;
    int param, len, kind, pending;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        state.ProcessToken(kind, ch, param, pending);
        colorSeen = colorSeen || kind == RTF_COLORTBL;
        fontSeen = fontSeen || kind == RTF_FONTTBL;
        if (state.m_nDest == RTF_DEST_BODY &&
            (kind != RTF_GROUP_CLOSE || (colorSeen && fontSeen)))
            break;
    }
}

int FindOrAddRtfColor(CString& text, COLORREF color, COLORREF defaultColor)
{
    CRtfState state;
    ReadRtfTables(text, state);
    const int before = state.m_nColorCount;
    if (state.m_nColorCount == 0 && defaultColor != kRtfNoColor)
        state.AddColor(defaultColor);
    const int idx = state.AddColor(color);
    if (state.m_nColorCount != before)
        WriteColorTable(text, state.m_nColorCount, state.m_aColors);
    return idx;
}

int FindOrAddRtfFont(CString& text, const char* face, const char* defaultFace)
{
    if (!face)
        return -1;
    CRtfState state;
    ReadRtfTables(text, state);
    const int before = state.m_nFontCount;
    if (state.m_nFontCount == 0 && defaultFace && *defaultFace)
        state.AddFontName(defaultFace);
    const int idx = state.AddFontName(face);
    if (state.m_nFontCount != before)
        WriteFontTable(text, state.m_nFontCount, state.m_aFontNames);
    return idx;
}

int CRtfState::MergeTablesFrom(const CRtfState& src, int colorMap[kRtfMaxTableEntries],
                               int fontMap[kRtfMaxTableEntries], const CTextFormat* base)
{
    if (base)
    {
        if (base->m_crColor != kRtfNoColor)
            AddColor(base->m_crColor);
        if (base->m_lf.lfFaceName[0])
            AddFontName(base->m_lf.lfFaceName);
    }
    for (int i = 0; i < kRtfMaxTableEntries; ++i)
        colorMap[i] = fontMap[i] = i;
    bool ok = true;
    for (int i = 0; i < src.m_nColorCount; ++i)
    {
        const int idx = AddColor(src.m_aColors[i]);
        if (idx < 0)
            ok = false;
        else
            colorMap[i] = idx;
    }
    for (int i = 0; i < src.m_nFontCount; ++i)
    {
        const int idx = AddFontName(src.m_aFontNames[i]);
        if (idx < 0)
            return 0;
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
            if (state.m_nDest != RTF_DEST_BODY)
                continue;
            if (IsVisibleTokenKind(kind) && !tableSeen)
                return 0;
            const int count = font ? state.m_nFontCount : state.m_nColorCount;
            if (kind == wordKind && param >= 0 && param < count)
                used[param] = true;
        }
    }
    if (!tableSeen)
        return 0;
    const int count = font ? state.m_nFontCount : state.m_nColorCount;
    bool anyUsed = false;
    for (int i = 0; i < count; ++i)
        anyUsed = anyUsed || used[i];
    if (keepFirst && anyUsed)
        used[0] = true;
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
        if (next != i)
            moved = true;
        newIndex[i] = next;
        if (font)
            std::memcpy(names[next], state.m_aFontNames[i], kRtfFaceSize);
        else
            colors[next] = state.m_aColors[i];
        ++next;
    }
    if (!removed)
        return 0;
    if (font)
        WriteFontTable(text, next, names);
    else
        WriteColorTable(text, next, colors);
    if (moved)
    {
        CRtfState reader;
        reader.Start(nullptr);
        int offset = 0;
        char ch;
        int param, len, pending;
        for (;;)
        {
            const int kind = ReadRtfToken((const char*)text + offset, ch, param, len);
            if (kind == RTF_END)
                break;
            reader.ProcessToken(kind, ch, param, pending);
            if (reader.m_nDest == RTF_DEST_BODY && kind == wordKind && param >= 0 &&
                param < count && newIndex[param] >= 0 && newIndex[param] != param)
            {
                const int n = RenumberFormatWord(text, offset, newIndex[param], 0);
                if (n > 0)
                    len = n;
            }
            offset += len;
        }
    }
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
    if (!dup)
        return 0;
    const int wordKind = font ? RTF_FONT : RTF_COLOR;
    CRtfState reader;
    reader.Start(nullptr);
    reader.m_nOptions |= kRtfOptNoTables;
    int offset = 0;
    char ch;
    int param, len, pending;
    for (;;)
    {
        const int kind = ReadRtfToken((const char*)text + offset, ch, param, len);
        if (kind == RTF_END)
            break;
        reader.ProcessToken(kind, ch, param, pending);
        if (reader.m_nDest == RTF_DEST_BODY && kind == wordKind && param >= 0 && param < count &&
            map[param] != param)
        {
            const int n = RenumberFormatWord(text, offset, map[param], 0);
            if (n > 0)
                len = n;
        }
        offset += len;
    }
    if (font)
        WriteFontTable(text, next, names);
    else
        WriteColorTable(text, next, colors);
    return 1;
}

// Within a run of words (no character or hard break between) only the last
// word of each group stays; unknown words go; the words after the last
// character go.
void CollapseWordRuns(CString& text, const CTextFormat* base)
{
    std::vector<Token> tokens = Tokenize(text);
    (void)base;
    std::vector<int> doomed;
    int lastInGroup[8];
    std::fill(std::begin(lastInGroup), std::end(lastInGroup), -1);
    std::vector<int> runWords;
    for (const Token& t : tokens)
    {
        if (t.dest != RTF_DEST_BODY)
            continue;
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
        if (!IsFormatWordKind(t.kind))
            continue;
        runWords.push_back(t.offset);
        const int g = WordGroup(t.kind);
        if (g >= 0)
        {
            if (lastInGroup[g] >= 0)
                doomed.push_back(lastInGroup[g]);
            lastInGroup[g] = t.offset;
        }
    }
    doomed.insert(doomed.end(), runWords.begin(), runWords.end());
    std::sort(doomed.begin(), doomed.end());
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
        const int kind = ReadRtfToken((const char*)text + offset, ch, param, len);
        if (kind == RTF_END)
            break;
        state.ProcessToken(kind, ch, param, pending, &redundant);
        if (state.m_nDest == RTF_DEST_BODY && IsVisibleTokenKind(kind))
            visibleSeen = true;
        if (redundant && IsFormatWordKind(kind) && (visibleSeen || !keepStartWords))
        {
            const int deleted = DeleteTokenAt(text, offset);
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

void NormalizeTextTables(CString& text, const CTextFormat* base, int maxLength,
                         int keepStartWords)
{
    // A rewritten table can come out a little longer than a damaged one
    // was; a step that would take the text past the maximum is undone.
    auto bounded = [&](auto&& step) {
        const CString before = text;
        step();
        if (maxLength > 0 && text.GetLength() > maxLength && text.GetLength() > before.GetLength())
            text = before;
    };
    bounded([&] { PruneColorTable(text, maxLength, keepStartWords ? 0 : 1); });
    bounded([&] { PruneFontTable(text, maxLength, keepStartWords ? 0 : 1); });
    bounded([&] { MergeDuplicateEntries(text, false); });
    bounded([&] { MergeDuplicateEntries(text, true); });
    CollapseWordRuns(text, base);
    RemoveRedundantWords(text, base, keepStartWords);
}

// ---------------------------------------------------------------------------
// Conversions and sizes

int PlainTextToRtf(CString& text)
{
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
    out.Empty();
    for (const Token& t : Tokenize(text))
    {
        if (t.dest != RTF_DEST_BODY)
            continue;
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
    if (first && first != '\\' && first != '{' && first != '}')
        doc += " ";
    doc += text;
    if (withParagraphEnd)
        doc += "\\par ";
    doc += "}";
    text = doc;
}

int HasFormatWords(const char* text)
{
    if (!text)
        return 0;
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
    if (numerator == 0 || denominator == 0 || numerator == denominator)
        return 0;
    int changed = 0;
    CRtfState state;
    state.Start(nullptr);
    state.m_nOptions |= kRtfOptNoTables;
    int offset = 0;
    char ch;
    int param, len, pending;
    for (;;)
    {
        const int kind = ReadRtfToken((const char*)text + offset, ch, param, len);
        if (kind == RTF_END)
            break;
        state.ProcessToken(kind, ch, param, pending);
        if (kind == RTF_FONTSIZE && state.m_nDest == RTF_DEST_BODY)
        {
            int n = MulDiv(param, numerator, denominator);
            if (n < 2)
                n = 2;
            if (n & 1)
                n -= 1;
            if (n != param)
            {
                const int newLen = RenumberFormatWord(text, offset, n, maxLength);
                if (newLen > 0)
                {
                    len = newLen;
                    changed = 1;
                }
            }
        }
        offset += len;
    }
    return changed;
}

int GetSmallestTextSize(const char* text, const CTextFormat* base)
{
    int result = base ? std::abs((int)base->m_lf.lfHeight) : 0;
    if (result < 1)
        result = 1;
    int proposal = 0;
    for (const Token& t : Tokenize(text))
    {
        if (t.dest != RTF_DEST_BODY)
            continue;
        if (t.kind == RTF_FONTSIZE)
        {
            const int p = std::max(1, t.param / 2);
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
    out.Empty();
    if (!text || !base)
        return 0;
    const int count = CountTextChars(text);
    if (start < 0 || start > count || (end >= 0 && (end < start || end > count)))
        return 0;
    CRtfState state;
    if (!ScanFormatRange(text, 0, start, base, &state, 1))
        return 0;
    CString source(text);
    CString words;
    state.WriteFormatChanges(words, source, base, 1);
    int colorStart = 0, colorLen = 0, fontStart = 0, fontLen = 0;
    if (!FindColorTableGroup(source, colorStart, colorLen) ||
        !FindFontTableGroup(source, fontStart, fontLen))
        return 0;
    const int tablesEnd = std::min(colorStart, fontStart) + colorLen + fontLen;
    const int from = CharIndexToOffset(source, start, 0);
    int to = end >= 0 ? CharIndexToOffset(source, end, 1) : source.GetLength();
    if (from < 0 || to < 0 || tablesEnd > source.GetLength())
        return 0;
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
    if (!fragment || !*fragment)
        return 1;
    if (!base || pos < 0 || pos > CountTextChars(text))
        return 0;
    const CString saved = text;
    auto fail = [&]() {
        text = saved;
        return 0;
    };

    CRtfState at;
    if (!GetFormatAtCharPos(text, pos, base, &at, 0))
        return 0;

    // The character format words between the previous character and the
    // position go; the format at the position is written again after the
    // fragment. Alignment words, section breaks and the like stay.
    const int before = CharIndexToOffset(text, pos, 1);
    const int atOffset = CharIndexToOffset(text, pos, 0);
    if (before < 0 || atOffset < 0)
        return fail();
    int keptLength = 0;
    if (atOffset > before)
    {
        CString kept;
        bool endsInBareWord = false;
        const CString between = text.Mid(before, atOffset - before);
        for (const Token& t : Tokenize(between))
        {
            if (IsFormatWordKind(t.kind) && !IsAlignKind(t.kind))
                continue;
            kept += between.Mid(t.offset, t.len);
            endsInBareWord = IsControlWord(between, t.offset, t.kind) &&
                             between[t.offset + t.len - 1] != ' ';
        }
        if (endsInBareWord)
            kept += ' ';
        text.Delete(before, atOffset - before);
        text.Insert(before, kept);
        keptLength = kept.GetLength();
    }

    const int groups = GetLeadingGroupsLength(fragment);
    if (groups < 0)
        return fail();
    CRtfState tables, fragTables;
    ReadRtfTables(text, tables);
    ReadRtfTables(fragment, fragTables);
    int colorMap[kRtfMaxTableEntries], fontMap[kRtfMaxTableEntries];
    if (!tables.MergeTablesFrom(fragTables, colorMap, fontMap, base))
        return fail();
    WriteColorTable(text, tables.m_nColorCount, tables.m_aColors);
    WriteFontTable(text, tables.m_nFontCount, tables.m_aFontNames);

    CString body(fragment + groups);
    {
        int offset = 0;
        char ch;
        int param, len;
        for (;;)
        {
            const int kind = ReadRtfToken((const char*)body + offset, ch, param, len);
            if (kind == RTF_END)
                break;
            if ((kind == RTF_COLOR || kind == RTF_FONT) && param >= 0 &&
                param < kRtfMaxTableEntries)
            {
                const int mapped = kind == RTF_COLOR ? colorMap[param] : fontMap[param];
                if (mapped != param)
                {
                    const int n = RenumberFormatWord(body, offset, mapped, 0);
                    if (n > 0)
                        len = n;
                }
            }
            offset += len;
        }
    }

    at.SwapCurPrevFormat();
    CString words;
    at.WriteFormatChanges(words, text, base, 1);
    body += words;

    int insertAt = CharIndexToOffset(text, pos, 1);
    if (insertAt >= 0)
        insertAt += keptLength;
    if (insertAt < 0 || !InsertBounded(text, insertAt, body, maxLength))
        return fail();
    NormalizeTextTables(text, base, maxLength, 0);
    return 1;
}
