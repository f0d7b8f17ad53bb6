// Writing formatted texts: the format words (changes, alignment, the format
// prefix, deleting, removing and renumbering words) and the helpers that the
// table and conversion files share.
#include "editor/text/rtf_writer.h"

#include "editor/text/rtf_detail.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rtf_detail
{
bool IsControlWord(const char* text, int offset, int kind)
{
    // The backslash alone does not decide, because an escaped character such as a brace starts
    // with one too.
    return text[offset] == '\\' && kind != RTF_CHAR;
}

std::vector<Token> Tokenize(const char* text)
{
    // The offsets in the tokens belong to the text as passed in. After an edit they are out of
    // date, so callers collect offsets first and delete from the back, or tokenize again.
    std::vector<Token> out;
    WalkRtfTokens(text,
                  [&](const Token& t)
                  {
                      out.push_back(t);
                      // Returning true keeps the walk going to the end of the text.
                      return true;
                  });
    return out;
}

bool InsertBounded(CString& text, int offset, const char* words, int maxLength)
{
    const int n = (int)std::strlen(words);
    // An offset equal to the length is allowed and appends. On false the text is unchanged.
    if (offset < 0 || offset > text.GetLength()) return false;
    if (maxLength > 0 && text.GetLength() + n > maxLength) return false;
    text.Insert(offset, words);
    return true;
}

bool IsFormatWordKind(int kind)
{
    // CollapseWordRuns and RemoveRedundantWords delete only words that pass this test or are
    // unknown, apart from a last soft line break, so a kind added here becomes open to removal
    // there.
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
    case RTF_VERTALC:
        return true;
    default:
        return false;
    }
}

void DeleteTokensBackwards(CString& text, const std::vector<int>& offsets)
{
    // The offsets must be ascending and free of duplicates. Going from the back keeps the earlier
    // ones valid: deleting at 10 does not move what is at 3.
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it)
        DeleteTokenAt(text, *it);
}
} // namespace rtf_detail

using rtf_detail::DeleteTokensBackwards;
using rtf_detail::InsertBounded;
using rtf_detail::IsControlWord;
using rtf_detail::Token;
using rtf_detail::Tokenize;

// ---------------------------------------------------------------------------
// Format words

void CRtfState::WriteFormatChanges(CString& out, CString& text, const CTextFormat* base, int all)
{
    // Only out receives the words, but text can change as well, since a new colour or face is
    // added to its tables.
    out.Empty();
    if (all || m_nBoldCur != m_nBoldPrev) out += m_nBoldCur ? "\\b1" : "\\b0";
    if (all || m_nItalicCur != m_nItalicPrev) out += m_nItalicCur ? "\\i1" : "\\i0";
    if (all || m_nUnderlineCur != m_nUnderlinePrev) out += m_nUnderlineCur ? "\\ul1" : "\\ul0";
    if (all || m_nSubCur != m_nSubPrev || m_nSuperCur != m_nSuperPrev)
    {
        // One word ends both subscript and superscript, so it is written when neither is on any
        // more.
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
        // Without an entry in the table there is no number to write, so the change of colour is
        // left out. The font below is handled the same way.
        if (idx >= 0) out.AppendFormat("\\cf%d", idx);
    }
    if ((all || std::strcmp(m_szFaceCur, m_szFacePrev) != 0) && m_szFaceCur[0])
    {
        const int idx = FindOrAddRtfFont(text, m_szFaceCur, baseFace);
        if (idx >= 0) out.AppendFormat("\\f%d", idx);
    }
    // The word counts in half points, so a size of 12 is written as \fs24.
    if ((all || m_nSizeCur != m_nSizePrev) && m_nSizeCur > 0)
        out.AppendFormat("\\fs%d", m_nSizeCur * 2);
    // The space ends the last word. Without it a following "2" would turn "\b1" into "\b12". When
    // nothing changed, out stays empty.
    if (!out.IsEmpty()) out += " ";
}

int SetTextAlignment(CString& text, WORD align, int maxLength)
{
    // The old alignment words go first, so that they do not compete with the new ones. When an
    // insertion then fails, they are already gone, so a caller must not take 0 to mean an
    // unchanged text; WriteFormatPrefix empties its output in that case.
    RemoveTextAlignment(text, 1, 1);
    static const struct
    {
        WORD bit;
        const char* word;
    } kOrder[] = {{0x04, "\\ql "},      {0x01, "\\qr "},      {0x02, "\\qc "},
                  {0x40, "\\vertalt "}, {0x10, "\\vertalb "}, {0x20, "\\vertalc "}};
    for (const auto& o : kOrder)
    {
        if (!(align & o.bit)) continue;
        // Looked up again for each word, because the previous insertion moved the first character.
        // A negative result counts as the start of the text.
        const int at = std::max(0, CharIndexToOffset(text, 0, 1));
        if (!InsertBounded(text, at, o.word, maxLength)) return 0;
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
        if ((h && horizontal) || (v && vertical)) offsets.push_back(t.offset);
    }
    DeleteTokensBackwards(text, offsets);
    return offsets.empty() ? 0 : 1;
}

int WriteFormatPrefix(CString& out, WORD align, const CTextFormat* format, COLORREF color,
                      int maxLength)
{
    out.Empty();
    if (!format) return 0;
    // Alignment comes first, while out is still empty. Later failures also empty out, so a result
    // of 0 goes with an empty prefix.
    if (!SetTextAlignment(out, align, maxLength))
    {
        out.Empty();
        return 0;
    }
    const LOGFONT& lf = format->m_lf;
    out += lf.lfWeight >= FW_BOLD ? "\\b1" : "\\b0";
    out += lf.lfItalic ? "\\i1" : "\\i0";
    out += lf.lfUnderline ? "\\ul1" : "\\ul0";
    // lfHeight can be negative, so its absolute value is used: -12 gives \fs24.
    out.AppendFormat("\\fs%d", std::abs((int)lf.lfHeight) * 2);
    char face[kRtfFaceSize];
    std::memcpy(face, lf.lfFaceName, kRtfFaceSize);
    // A name that fills the whole array may have no end of its own.
    face[kRtfFaceSize - 1] = 0;
    // The face stands in the word itself, ended by a semicolon, so the prefix needs no font table.
    // RemoveFormatWords takes this form out when its list starts with RTF_FONT_INLINE.
    out.AppendFormat("\\f0 %s;", face);
    out.AppendFormat("\\red%d\\green%d\\blue%d", (int)GetRValue(color), (int)GetGValue(color),
                     (int)GetBValue(color));
    // A prefix that is too long is dropped as a whole, since cutting it could split a word.
    if (maxLength > 0 && out.GetLength() > maxLength)
    {
        out.Empty();
        return 0;
    }
    return 1;
}

void CTextFormat::ToRtfPrefix(CString& out) const
{
    // The result is not passed on; a prefix longer than 1024 leaves out empty.
    WriteFormatPrefix(out, m_wAlign, this, m_crColor, 1024);
}

int DeleteTokenAt(CString& text, int offset)
{
    const char* s = text;
    const int length = text.GetLength();
    if (offset < 0 || offset >= length) return 0;
    char ch;
    int param, len;
    const int kind = ReadRtfToken(s + offset, ch, param, len);
    if (kind == RTF_END) return 0;
    int count = len;
    // A word in front that only this token ends keeps one byte of it as a
    // space of its own, so that what follows is not read into that word.
    if (IsControlWord(s, offset, kind) && len > 1 && offset + len < length &&
        EndsInOpenControlWord(s, offset))
        count = len - 1;
    text.Delete(offset, count);
    // In "\b\i1x", removing all of "\i1" would leave "\bx". Two of its three bytes go and the
    // third becomes a space, giving "\b x". The return value is then 2, and callers advance by the
    // difference to the token's length.
    if (count < len) text.SetAt(offset, ' ');
    return count;
}

int RemoveFormatWords(CString& text, int start, int end, int& colorRemoved, int& fontRemoved,
                      const int* kinds, int kindCount)
{
    colorRemoved = 0;
    fontRemoved = 0;
    if (start < 0) start = 0;
    const bool inlineFont = kindCount > 0 && kinds[0] == RTF_FONT_INLINE;
    auto listed = [&](int kind)
    {
        // Only the first 15 kinds of the list are looked at, and a negative kind does not match.
        for (int i = 0; i < kindCount && i < 15; ++i)
            if (kinds[i] == kind && kind >= 0) return true;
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
        // A negative end means up to the end of the text.
        if (end >= 0 && offset >= end) break;
        const char* s = text;
        const int kind = ReadRtfToken(s + offset, ch, param, len);
        if (kind == RTF_END) break;
        state.ProcessToken(kind, ch, param, pending);
        // Tokens before start still go through the state, because only that tells whether start
        // lies in the body or inside a table.
        if (offset < start || state.m_nDest != RTF_DEST_BODY)
        {
            offset += len;
            continue;
        }
        int deleted = 0;
        if (inlineFont && kind == RTF_FONT)
        {
            // Removes the word, the face and the semicolon together: "\f0 Arial;" is 10 bytes.
            // Without a semicolon the word is treated like the others and goes only if its kind is
            // listed.
            const char* semi = std::strchr(s + offset + len, ';');
            if (semi)
            {
                deleted = (int)(semi - (s + offset)) + 1;
                text.Delete(offset, deleted);
                len = deleted;
            }
        }
        if (!deleted && listed(kind)) deleted = DeleteTokenAt(text, offset);
        if (deleted)
        {
            removed = 1;
            if (kind == RTF_COLOR) colorRemoved = 1;
            if (kind == RTF_FONT) fontRemoved = 1;
            // The range shrinks with the text: with end at 20, deleting 5 bytes moves it to 15, so
            // tokens behind the range are not touched.
            if (end >= 0) end -= deleted;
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
    if (offset < 0 || offset >= text.GetLength()) return -1;
    char ch;
    int param, len;
    const int kind = ReadRtfToken(s + offset, ch, param, len);
    if (kind != RTF_FONT && kind != RTF_FONTSIZE && kind != RTF_COLOR) return -1;
    int digits = offset + 1;
    while (s[digits] >= 'a' && s[digits] <= 'z')
        ++digits;
    int digitsEnd = digits;
    // A word without a number gives an empty span here, and the new number is simply inserted.
    while ((s[digitsEnd] >= '0' && s[digitsEnd] <= '9') || s[digitsEnd] == '-')
        ++digitsEnd;
    CString num;
    num.Format("%d", number);
    const int oldDigits = digitsEnd - digits;
    // Checked before the edit, so -1 leaves the text unchanged.
    if (maxLength > 0 && text.GetLength() - oldDigits + num.GetLength() > maxLength) return -1;
    text.Delete(digits, oldDigits);
    text.Insert(digits, num);
    // The token's new length, for a caller that walks on from offset: a "\cf9" of 4 bytes
    // renumbered to 12 gives 4 - 1 + 2 = 5.
    return len - oldDigits + num.GetLength();
}
