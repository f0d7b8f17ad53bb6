/*
 * Shortens, escapes and converts the texts the feed store reads and writes, working on bytes
 * throughout. The two shortening functions share Utf8Length, so that a cut falls between
 * characters. JoinIds and SplitIds are each other's inverse, and the small readers turn a null
 * text into a usable value. No function here keeps state between calls.
 */
#include "feedreader/store/store_text.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
// Length of the UTF-8 sequence that starts with byte c (1 for anything else).
int Utf8Length(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8) return 4;
    // Bytes from 0xF8 up fail the test above and arrive here, where they count as single bytes, as
    // stray continuation bytes do at the end.
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// The end of the character that contains byte pos: a cut there splits none.
int CharBoundaryAfter(const char* text, int len, int pos)
{
    // Steps back over continuation bytes (10xxxxxx) to the byte that starts the character. For the
    // bytes 61 C3 A9 and pos 2, start becomes 1 and the end is 3, so the whole character is kept;
    // pos 1 is already a boundary and is returned as it is.
    int start = pos;
    while (start > 0 && ((unsigned char)text[start] & 0xC0) == 0x80)
        --start;
    if (start == pos) return pos;
    int end = start + Utf8Length((unsigned char)text[start]);
    // The last character may be cut short in the text itself, so the end is held to the text's
    // length.
    return end > len ? len : end;
}
} // namespace

CString TruncateWithDots(const char* pszText, int nLimit)
{
    CString text(pszText);
    // A text of exactly nLimit bytes is shortened too: with a limit of 5, "abcde" becomes
    // "abcd..".
    if (text.GetLength() < nLimit) return text;
    int keep = nLimit - 1 < 0 ? 0 : nLimit - 1;
    keep = CharBoundaryAfter(text, text.GetLength(), keep);
    return text.Left(keep) + "..";
}

void CutAtNewline(CString& text)
{
    int pos = text.Find('\n');
    if (pos >= 0) text.Truncate(pos);
}

CString StripTagsAndTruncate(const char* pszText, int nSoft, int nHard)
{
    CString out;
    if (!pszText) return out;
    const char* p = pszText;
    int copied = 0;
    while (*p)
    {
        if (*p == '<')
        {
            const char* close = strchr(p, '>');
            // A tag that is never closed swallows the rest; p then stands on the terminator and no
            // dots are added.
            p = close ? close + 1 : p + strlen(p);
            continue;
        }
        // Tags are skipped before this test, so a text with nothing but tags left after the limit
        // ends without dots.
        if (copied >= nHard) break;
        if (copied >= nSoft && (*p == ' ' || *p == '.')) break;
        // A UTF-8 character is copied whole and counts once.
        int n = Utf8Length((unsigned char)*p);
        // The test of *p keeps a sequence broken off by the end of the text from reading past the
        // terminator.
        for (int i = 0; i < n && *p; ++i)
            out += *p++;
        ++copied;
    }
    if (*p) out += "...";
    return out;
}

CString JoinIds(const std::vector<int32_t>& ids)
{
    CString out;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (i) out += ',';
        out.AppendFormat("%ld", (long)ids[i]);
    }
    return out;
}

std::vector<int32_t> SplitIds(const char* pszText)
{
    std::vector<int32_t> ids;
    if (!pszText) return ids;
    const char* p = pszText;
    while (*p)
    {
        size_t n = strcspn(p, ",");
        // Empty pieces are passed over, so "3,,5," gives 3 and 5; a piece that is no number gives
        // 0.
        if (n > 0) ids.push_back((int32_t)atol(std::string(p, n).c_str()));
        p += n;
        if (*p) ++p;
    }
    return ids;
}

bool ContainsId(const std::vector<int32_t>& ids, int32_t id)
{
    for (int32_t v : ids)
        if (v == id) return true;
    return false;
}

long AtolOrZero(const char* psz)
{
    return psz ? atol(psz) : 0;
}
int AtoiOrZero(const char* psz)
{
    return psz ? atoi(psz) : 0;
}
bool IsNonZero(const char* psz)
{
    return psz && atol(psz) != 0;
}
const char* TextOrEmpty(const char* psz)
{
    return psz ? psz : "";
}

void UrlEscape(CString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7F as
        // well. The percent sign is escaped like other bytes, so a second pass would turn "%20"
        // into "%2520".
        unsigned char c = (unsigned char)text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += (char)c;
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    text = out;
}

void EncodeQueryText(CString& text)
{
    // The same rule as the store's escaping: two hexadecimal digits of the
    // unsigned byte, whatever its value.
    UrlEscape(text);
}

CString XmlEscape(const CString& text)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        char c = text.GetAt(i);
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            // The cast keeps UTF-8 bytes, negative where char is signed, from being dropped as
            // control characters.
            if ((unsigned char)c < 0x20 && c != '\t' && c != '\r' && c != '\n') break;
            out.AppendChar(c);
        }
    }
    return out;
}
