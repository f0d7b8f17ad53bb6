/*
 * Converts line breaks of formatted texts by walking them as tokens, so an escaped backslash is
 * never taken for the start of a break word. The two break conversions share RewriteTokens, which
 * copies what the callback declines, while the plain text is gathered through a CRtfState that
 * tells body text from other destinations. Each result is built apart and assigned to the string
 * at the end, since the token pointers refer to the old text.
 */
#include "editor/text/rtf_writer.h"
#include "editor/model/common/string_helpers.h"
#include "editor/model/common/text_content.h"

namespace
{
// Rebuilds a text token by token; the callback appends the replacement of a
// token to out and returns true, or returns false to keep the token as it is.
template <typename F> void RewriteTokens(CString& s, F&& replace)
{
    CString out;
    out.Preallocate(s.GetLength() + 16);
    const char* text = s;
    int offset = 0;
    char ch;
    int param, len;
    for (;;)
    {
        const int kind = ReadRtfToken(text + offset, ch, param, len);
        if (kind == RTF_END) break;
        if (!replace(out, kind, text + offset, len)) out.Append(text + offset, len);
        offset += len;
    }
    s = out;
}

constexpr int kSoftLen = 9; // "\softline"
constexpr int kLineLen = 5; // "\line"
} // namespace

void SoftToHardLineBreaks(CString& s)
{
    bool lastWasSpace = false;
    RewriteTokens(s,
                  [&](CString& out, int kind, const char* token, int len)
                  {
                      const bool wasSpace = lastWasSpace;
                      lastWasSpace = kind == RTF_CHAR && len == 1 && token[0] == ' ';
                      if (kind != RTF_SOFTLINE) return false;
                      // The space before was already copied to out as a token of its own, so it is
                      // taken back here: "a \softline" gives "a\line".
                      if (wasSpace) out.Truncate(out.GetLength() - 1);
                      out += "\\line";
                      // Bytes of the token behind the word itself are carried over.
                      out.Append(token + kSoftLen, len - kSoftLen);
                      return true;
                  });
}

void RtfToPlainKeepLines(CString& s)
{
    // Built from the tokens so that a typed "\line" stays text.
    CString out;
    CRtfState state;
    state.Start(nullptr);
    state.m_nOptions |= kRtfOptNoTables;
    const char* p = s;
    char ch;
    int param, len, kind, pending;
    while ((kind = ReadRtfTokenAdvance(p, ch, param, len)) != RTF_END)
    {
        state.ProcessToken(kind, ch, param, pending);
        // The state must see each token before this test, because a token can change the
        // destination.
        if (state.m_nDest != RTF_DEST_BODY) continue;
        if (kind == RTF_CHAR)
            out += ch;
        else if (kind == RTF_LINE)
            out += "\r\n";
    }
    s = out;
}

bool HasTextContent(const char* pszText)
{
    CString plain = pszText ? pszText : "";
    RtfToPlainKeepLines(plain);
    // A text made of nothing but a hard break counts as content, since the break yields CR LF.
    return !plain.IsEmpty();
}

int HardToSoftLineBreaks(CString& s)
{
    RewriteTokens(s,
                  [](CString& out, int kind, const char* token, int len)
                  {
                      if (kind != RTF_LINE) return false;
                      out += " \\softline";
                      out.Append(token + kLineLen, len - kLineLen);
                      return true;
                  });
    const int kinds[] = {RTF_LINE};
    int colorRemoved = 0, fontRemoved = 0;
    return RemoveFormatWordsAll(s, colorRemoved, fontRemoved, kinds, 1);
}
