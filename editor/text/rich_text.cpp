/*
 * Splits formatted text into tokens and answers questions about a whole text from them: alignment,
 * closing format, first font name, last table colour. ReadRtfToken does the splitting, and the
 * scans call it through ReadRtfTokenAdvance until it answers RTF_END; each other token is at least
 * one byte long, so they finish. Most scans keep a few local variables, while GetTextFinalFormat
 * runs the tokens through a CRtfState. CTextFormat::InitFromText combines the results into a
 * starting format. The character width helpers at the end stand apart and use a table per thread.
 */
#include "editor/text/rich_text.h"

#include "editor/text/font_entry.h"
#include "editor/text/rtf_detail.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/gdi_objects.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using rtf_detail::CopyFace;

namespace
{
struct WordEntry
{
    const char* letters;
    int kind;
};

const WordEntry kWords[] = {
    {"line", RTF_LINE},
    {"softline", RTF_SOFTLINE},
    {"b", RTF_BOLD},
    {"i", RTF_ITALIC},
    {"ul", RTF_UNDERLINE},
    {"f", RTF_FONT},
    {"fs", RTF_FONTSIZE},
    {"sect", RTF_SECT},
    {"cf", RTF_COLOR},
    {"red", RTF_RED},
    {"green", RTF_GREEN},
    {"blue", RTF_BLUE},
    {"colortbl", RTF_COLORTBL},
    {"fonttbl", RTF_FONTTBL},
    {"sub", RTF_SUB},
    {"super", RTF_SUPER},
    {"nosupersub", RTF_NOSUPERSUB},
    {"ql", RTF_QL},
    {"qr", RTF_QR},
    {"qc", RTF_QC},
    {"vertalt", RTF_VERTALT},
    {"vertalb", RTF_VERTALB},
    {"vertalc", RTF_VERTALC},
};

// The letters are not terminated, so the length is compared as well as the bytes. That also keeps
// "f" from matching the start of "fs", and makes the order of the table irrelevant.
int LookupWord(const char* letters, int n)
{
    for (const WordEntry& w : kWords)
        if ((int)std::strlen(w.letters) == n && std::memcmp(w.letters, letters, n) == 0)
            return w.kind;
    return RTF_UNKNOWN;
}

// The decimal value of a run of digits and minus signs: an optional leading
// sign, then the digits up to the next non-digit. Kept far from overflow.
int RunValue(const char* run, int n)
{
    // A minus sign counts only in front: "-12" gives -12, "12-3" gives 12 and "--5" gives 0. The
    // reader still consumes the whole run.
    int i = 0;
    bool negative = false;
    if (i < n && run[i] == '-')
    {
        negative = true;
        ++i;
    }
    long long v = 0;
    // Digits stop counting once the value reaches 1000000000, so it stays below ten times that and
    // fits 64 bits before the final cap.
    for (; i < n && run[i] >= '0' && run[i] <= '9'; ++i)
        if (v < 1000000000LL) v = v * 10 + (run[i] - '0');
    if (v > 1000000000LL) v = 1000000000LL;
    return (int)(negative ? -v : v);
}

// The width table of the calling thread's text measuring.
thread_local ABC t_charWidths[256];
} // namespace

void rtf_detail::CopyFace(char* dst, const char* src)
{
    if (!src) src = "";
    const size_t n = strnlen(src, kRtfFaceSize - 1);
    // memmove lets source and destination overlap. Bytes after the terminator keep their old
    // contents.
    std::memmove(dst, src, n);
    dst[n] = 0;
}

int ReadRtfToken(const char* text, char& ch, int& param, int& len)
{
    ch = 0;
    param = 0;
    len = 0;
    if (!text || !*text) return RTF_END;
    const char c = text[0];
    if (c != '\\')
    {
        len = 1;
        if (c == '{') return RTF_GROUP_OPEN;
        if (c == '}') return RTF_GROUP_CLOSE;
        ch = c;
        return RTF_CHAR;
    }
    const char next = text[1];
    // An escaped backslash or brace is text, so it comes back as RTF_CHAR and never opens or
    // closes a group.
    if (next == '\\' || next == '{' || next == '}')
    {
        ch = next;
        len = 2;
        return RTF_CHAR;
    }
    // Control words are lower case only. In "\fs24 x" the letters end after "fs", the parameter is
    // 24 and the length is 6 with the space, so the next token is "x".
    int i = 1;
    while (text[i] >= 'a' && text[i] <= 'z')
        ++i;
    const int letters = i - 1;
    const int runStart = i;
    while ((text[i] >= '0' && text[i] <= '9') || text[i] == '-')
        ++i;
    param = RunValue(text + runStart, i - runStart);
    // Just one space belongs to the word; a second one is read as a character of the text.
    if (text[i] == ' ') ++i;
    len = i;
    // A backslash without letters still has a length of at least 1. In "\~" it is an unknown token
    // by itself, and "~" is read next as a character.
    if (letters == 0) return RTF_UNKNOWN;
    return LookupWord(text + 1, letters);
}

int ReadRtfTokenAt(const char* text, int offset, char& ch)
{
    // The offset is checked against the length first, because reading past the terminator would
    // leave the string. This measures the whole text on each call.
    ch = 0;
    if (!text || offset < 0 || offset >= (int)std::strlen(text)) return RTF_END;
    int param = 0, len = 0;
    return ReadRtfToken(text + offset, ch, param, len);
}

int ReadRtfTokenAdvance(const char*& pos, char& ch, int& param, int& len)
{
    const int kind = ReadRtfToken(pos, ch, param, len);
    if (kind != RTF_END) pos += len;
    return kind;
}

bool EndsInOpenControlWord(const char* text, int offset)
{
    if (!text || offset <= 0 || text[offset - 1] == ' ') return false;
    // The token in front starts at the nearest backslash before the offset,
    // unless that backslash is the second of an escaped pair.
    int b = offset - 1;
    while (b >= 0 && text[b] != '\\')
        --b;
    if (b < 0) return false;
    // Counts the backslashes directly before b. An odd count means b is itself escaped: in two
    // backslashes followed by "b" the count is 1, so the "b" is plain text. With three the count
    // is 2 and a real word starts at b.
    int run = 0;
    while (b - 1 - run >= 0 && text[b - 1 - run] == '\\')
        ++run;
    if (run % 2) return false;
    // An escaped backslash or brace is a character; a lone backslash (one
    // that no letter, digit or space follows) is ended like a word.
    char ch = 0;
    int param = 0, len = 0;
    const int kind = ReadRtfToken(text + b, ch, param, len);
    // The token must end exactly at the offset. For "\b1,x" offset 3 answers true, but offset 4
    // answers false because the comma already ended the word.
    return kind != RTF_END && kind != RTF_CHAR && b + len == offset;
}

bool IsVisibleTokenKind(int kind)
{
    return kind == RTF_CHAR || kind == RTF_LINE || kind == RTF_SOFTLINE;
}

int PointSizeToUnits(int n)
{
    // The shift is done on 32 bits, so the high byte falls out and the sign
    // of a negative height is kept by the wrap-around.
    const int32_t shifted = (int32_t)((uint32_t)n << 8);
    // Division drops the fraction toward zero: 12 becomes 3072 / 72 = 42, and -12 becomes -42.
    return shifted / 72;
}

int IsPrintableChar(int ch)
{
    // The cast makes characters above 127 count as printable where char is signed; -23 is tested
    // as 233.
    return (unsigned char)ch >= 32 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// CTextFormat

CTextFormat::CTextFormat()
{
    // Reset touches only the height of the LOGFONT, so the weight, face and other fields must be
    // cleared here once. A later Reset leaves them as they are.
    std::memset(&m_lf, 0, sizeof(m_lf));
    Reset();
}

void CTextFormat::Reset()
{
    m_crColor = kRtfNoColor;
    m_lf.lfHeight = 0;
    m_wAlign = 0;
    m_bSubscript = 0;
    m_bSuperscript = 0;
    m_bColorLock = 0;
}

void CTextFormat::SetFields(int bold, int italic, int underline, int subscript, int superscript,
                            COLORREF color, int size, const char* face, int alignment)
{
    if (bold != -1) m_lf.lfWeight = bold ? FW_BOLD : 0;
    if (italic != -1) m_lf.lfItalic = italic ? 1 : 0;
    if (underline != -1) m_lf.lfUnderline = underline ? 1 : 0;
    if (subscript != -1) m_bSubscript = subscript ? 1 : 0;
    if (superscript != -1) m_bSuperscript = superscript ? 1 : 0;
    if (color != kRtfNoColor) m_crColor = color;
    // The size is stored with its sign turned, so 12 becomes a height of -12, which GDI takes as
    // character height rather than cell height.
    if (size != 0) m_lf.lfHeight = -size;
    if (face) CopyFace(m_lf.lfFaceName, face);
    if (alignment != 0) m_wAlign = (WORD)alignment;
}

void CTextFormat::InitFromText(const char* text)
{
    if (!text || !*text) return;
    GetTextAlignment(text, m_wAlign);
    // Passes this object as both the starting format and the result, so attributes set before the
    // call serve as defaults for the scan.
    GetTextFinalFormat(text, *this);
    COLORREF c = 0;
    if (GetTextTableColor(text, c)) m_crColor = c;
}

int ReadTextAlignment(const char* text, WORD& align)
{
    align = 0;
    if (!text) return 0;
    // One flag for each direction makes the first word win: after "\ql" a later "\qr" is ignored,
    // while a later "\vertalc" still counts.
    bool horz = false, vert = false;
    const char* p = text;
    char ch;
    int param, len, kind;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        WORD h = 0, v = 0;
        switch (kind)
        {
        case RTF_QL:
            h = 4;
            break;
        case RTF_QR:
            h = 1;
            break;
        case RTF_QC:
            h = 2;
            break;
        case RTF_VERTALT:
            v = 0x40;
            break;
        case RTF_VERTALB:
            v = 0x10;
            break;
        case RTF_VERTALC:
            v = 0x20;
            break;
        default:
            break;
        }
        if (h && !horz)
        {
            align = (WORD)((align & ~kRtfAlignHorzMask) | h);
            horz = true;
        }
        if (v && !vert)
        {
            align = (WORD)((align & ~kRtfAlignVertMask) | v);
            vert = true;
        }
    }
    return (horz || vert) ? 1 : 0;
}

int GetTextAlignment(const char* text, WORD& align)
{
    WORD found = 0;
    if (!ReadTextAlignment(text, found)) return 0;
    // Only a direction the text names is replaced. With 0x22 coming in and "\ql" found, the result
    // is 0x24: left, with the vertical centre kept.
    if (found & kRtfAlignHorzMask)
        align = (WORD)((align & ~kRtfAlignHorzMask) | (found & kRtfAlignHorzMask));
    if (found & kRtfAlignVertMask)
        align = (WORD)((align & ~kRtfAlignVertMask) | (found & kRtfAlignVertMask));
    return 1;
}

void GetTextFinalFormat(const char* text, CTextFormat& fmt)
{
    if (!text) return;
    // The scan starts from a copy, so the starting format stays apart from fmt, which receives the
    // result.
    CTextFormat start = fmt;
    CRtfState state;
    state.Start(&start);
    state.m_lfBase = fmt.m_lf;
    const char* p = text;
    char ch;
    int param, len, kind, pending;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
        state.ProcessToken(kind, ch, param, pending);
    state.ApplyToLogFont(&fmt.m_lf);
    char name[kRtfFaceSize];
    // Runs after ApplyToLogFont so that the font-table name has the last word on the face. An
    // unfinished or empty name leaves the face alone.
    if (GetFirstFontName(text, name) && name[0]) CopyFace(fmt.m_lf.lfFaceName, name);
}

int GetFirstFontName(const char* text, char name[kRtfFaceSize])
{
    name[0] = 0;
    if (!text) return 0;
    bool seen = false;
    int n = 0;
    const char* p = text;
    char ch;
    int param, len, kind;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        // Each font word starts the name afresh, so in "\f0\f1 Arial;" the name is "Arial". Other
        // control words and braces in between are skipped without ending it. When the text runs
        // out before ";", the result is 0 although name may hold a partial name.
        if (kind == RTF_FONT)
        {
            seen = true;
            n = 0;
            name[0] = 0;
            continue;
        }
        if (!seen || kind != RTF_CHAR) continue;
        if (ch == ';') return 1;
        name[n++] = ch;
        name[n] = 0;
        if (n == kRtfFaceSize - 1) return 1;
    }
    return 0;
}

int GetTextTableColor(const char* text, COLORREF& color)
{
    if (!text) return 0;
    int found = 0, r = 0, g = 0;
    const char* p = text;
    char ch;
    int param, len, kind;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        // Blue completes a colour: "\red255\green128\blue0" gives RGB(255, 128, 0). Red and green
        // then return to 0, so a following entry that omits one does not inherit it. Each part
        // keeps its low 8 bits, and color is untouched when no blue word occurs.
        if (kind == RTF_RED)
            r = param;
        else if (kind == RTF_GREEN)
            g = param;
        else if (kind == RTF_BLUE)
        {
            color = RGB(r & 0xFF, g & 0xFF, param & 0xFF);
            found = 1;
            r = g = 0;
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// Widths

ABC* GetCharWidthTable()
{
    return t_charWidths;
}

int LoadCharWidths(CDC* dc, UINT first, UINT last, ABC* table)
{
    // A reversed range is refused because the unsigned count below would wrap around. The table
    // must have room for last - first + 1 entries, with the entry for first at index 0.
    if (!dc || !table || last < first) return 0;
    if (dc->GetCharABCWidths(first, last, table)) return 1;
    const UINT n = last - first + 1;
    std::unique_ptr<int[]> widths(new int[n]);
    if (!dc->GetCharWidth(first, last, widths.get())) return 0;
    // The plain width becomes abcB with no side bearings, so the three parts still add up to the
    // advance. A negative width is raised to 0 because abcB is unsigned.
    for (UINT i = 0; i < n; ++i)
        table[i] = {0, (UINT)std::max(0, widths[i]), 0};
    return 1;
}
