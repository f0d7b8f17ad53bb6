/*
 * Edits and inspects CString values in place, with positions and lengths counted in bytes.
 * Single-character edits go through InsertStringAt and DeleteRange, which check the position first
 * and answer 0 with the string unchanged. The field functions rest on FindNthField, whose position
 * and length tell SetNthField what to cut out. The colon-suffix functions rest on HasNameSuffix,
 * while IncrementNameSuffix works on its own with a separator the caller picks.
 */
#include "editor/model/common/string_helpers.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

int DeleteRange(CString& s, int from, int to)
{
    const int len = s.GetLength();
    if (from < 0 || from > len || to < 0 || to > len || to < from) return 0;
    if (from < to) s = s.Left(from) + s.Mid(to);
    return 1;
}

int DeleteCharAt(CString& s, int pos)
{
    // At the end of the string pos + 1 exceeds the length, so the call answers 0.
    return DeleteRange(s, pos, pos + 1);
}

int InsertCharAt(CString& s, int pos, char ch)
{
    // A NUL ch makes an empty text: a valid position still answers 1, but nothing is inserted.
    const char text[2] = {ch, 0};
    return InsertStringAt(s, pos, text);
}

int InsertStringAt(CString& s, int pos, const char* text)
{
    if (pos < 0 || pos > s.GetLength()) return 0;
    s = s.Left(pos) + (text ? text : "") + s.Mid(pos);
    return 1;
}

bool ContainsChar(const CString& s, char ch)
{
    return s.Find(ch) >= 0;
}

int IsBlankString(const CString& s)
{
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] != ' ' && s[i] != '\t') return 0;
    return 1;
}

void ReplaceChar(CString& s, char from, char to)
{
    if (from != to) s.Replace(from, to);
}

void ReplaceAll(CString& s, const char* find, const char* replacement)
{
    if (!find || !*find || s.GetLength() < (int)std::strlen(find)) return;
    const std::string& w = s.str();
    const size_t n = std::strlen(find);
    // A string without the text stays as it is, without being copied.
    size_t at = w.find(find);
    if (at == std::string::npos) return;
    std::string r;
    size_t from = 0;
    for (; at != std::string::npos; from = at + n, at = w.find(find, from))
    {
        // from stands behind the last match in the source text, so matches do not overlap: "aa" to
        // "a" turns "aaa" into "aa".
        r.append(w, from, at - from);
        r += replacement ? replacement : "";
    }
    r.append(w, from, std::string::npos);
    s = CString(std::move(r));
}

int IsRepeatOf(const CString& s, const char* unit)
{
    const int n = unit ? (int)std::strlen(unit) : 0;
    if (n == 0) return s.IsEmpty() ? 1 : 0;
    if (s.GetLength() % n != 0) return 0;
    for (int i = 0; i < s.GetLength(); i += n)
        if (std::strncmp(s.GetString() + i, unit, n) != 0) return 0;
    return 1;
}

void BreakIntoChunks(CString& s, int width)
{
    // A width below 1 would keep the loop from advancing.
    if (width < 1) return;
    CString r;
    for (int i = 0; i < s.GetLength(); i += width)
    {
        // The joint goes in front of every piece but the first: "abcde" at width 2 becomes
        // "ab-\r\ncd-\r\ne".
        if (i > 0) r += "-\r\n";
        r += s.Mid(i, width);
    }
    s = r;
}

// When separators run out, pos is left at the start of the last field and len at 0: field 5 of
// "a;b" returns 1 with pos 2. An empty field at the very end also has len 0, but there the return
// value equals n.
int FindNthField(const CString& s, const char* sep, int n, int& pos, int& len)
{
    const int sepLen = sep ? (int)std::strlen(sep) : 0;
    const std::string& str = s.str();
    pos = 0;
    len = 0;
    int passed = 0;
    if (sepLen == 0) return 0;
    while (passed < n)
    {
        const size_t at = str.find(sep, pos, sepLen);
        if (at == std::string::npos) break;
        pos = (int)at + sepLen;
        ++passed;
    }
    if (passed == n && pos != (int)str.size())
    {
        const size_t next = str.find(sep, pos, sepLen);
        len = (int)((next == std::string::npos ? str.size() : next) - pos);
    }
    return passed;
}

void GetNthField(const CString& s, const char* sep, int n, CString& out)
{
    int pos, len;
    // A missing field and an empty one both leave out empty.
    if (FindNthField(s, sep, n, pos, len) == n && len > 0)
        out = s.Mid(pos, len);
    else
        out.Empty();
}

namespace
{
// The longest prefix of text of at most maxBytes that does not split a
// UTF-8 sequence.
int FitUtf8(const char* text, int maxBytes)
{
    int n = (int)std::strlen(text);
    if (n <= maxBytes) return n;
    n = maxBytes;
    // text[n] is the first byte cut off; while it is a continuation byte, the cut moves back to
    // the lead byte. "a\xC3\xBC" at 2 bytes therefore keeps just "a".
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80)
        --n;
    return n;
}
} // namespace

int SetNthField(CString& s, const char* sep, int n, const char* text, int maxLength)
{
    if (!text) text = "";
    if (n == -1)
    {
        if ((int)std::strlen(text) > maxLength) return 0;
        s = text;
        return 1;
    }
    if (n < 0 || !sep || !*sep) return 0;
    int pos, len;
    const int passed = FindNthField(s, sep, n, pos, len);
    CString prefix;
    for (int i = passed; i < n; ++i)
        prefix += sep;
    // A missing field is appended: for field 4 of "a;b" one separator was passed, so the prefix is
    // ";;;" and the text goes to position 3. With a maximum of 10 the room below is 10 - 3 - 3 = 4
    // bytes.
    if (passed < n) pos = s.GetLength(), len = 0;
    // Check the room before changing anything: the rest of the string and
    // the missing separators stay, the new text is cut to what is left.
    const int room = maxLength - (s.GetLength() - len) - prefix.GetLength();
    if (room < 0) return 0;
    const int take = FitUtf8(text, room);
    DeleteRange(s, pos, pos + len);
    InsertStringAt(s, pos, prefix + CString(text, take));
    return 1;
}

void PlainToRtfText(CString& s)
{
    // Backslashes must be doubled first, or those written by the later replacements would be
    // doubled too.
    ReplaceAll(s, "\\", "\\\\");
    ReplaceAll(s, "\r\n", "\\line ");
    ReplaceAll(s, "{", "\\{");
    ReplaceAll(s, "}", "\\}");
}

namespace
{
// The number after a run of digits; a number too large to count on stays.
long NextNumber(const char* digits)
{
    const long v = std::strtol(digits, nullptr, 10);
    return v < LONG_MAX ? v + 1 : v;
}
} // namespace

void IncrementNameSuffix(CString& s, char sep)
{
    if (s.IsEmpty())
    {
        s = "1";
        return;
    }
    const int len = s.GetLength();
    int digits = 0;
    while (digits < len && std::isdigit((unsigned char)s[len - 1 - digits]))
        ++digits;
    if (digits == len)
    {
        // A name of digits alone is counted up without a separator: "9" gives "10", and leading
        // zeros are lost, "007" giving "8".
        s.Format("%ld", NextNumber(s));
        return;
    }
    CString base = s, number;
    // With a space as separator "Box 2" becomes "Box 3", but "Box2" becomes "Box2 1" because its
    // digits do not follow the separator.
    if (digits > 0 && s[len - digits - 1] == sep)
    {
        base = s.Left(len - digits);
        number.Format("%ld", NextNumber(s.Mid(len - digits)));
    }
    else
    {
        base += sep;
        number = "1";
    }
    s = base + number;
}

int HasNameSuffix(const CString& s, int* pColon)
{
    if (s.GetLength() <= 1) return 0;
    const int colon = s.ReverseFind(':');
    // At least one digit must follow the last colon, while the part before it may be empty, as in
    // ":5".
    if (colon < 0 || colon == s.GetLength() - 1) return 0;
    for (int i = colon + 1; i < s.GetLength(); ++i)
        if (!std::isdigit((unsigned char)s[i])) return 0;
    if (pColon) *pColon = colon;
    return 1;
}

int GetNameSuffixNumber(const CString& s)
{
    int colon;
    if (!HasNameSuffix(s, &colon)) return 0;
    const long v = std::strtol(s.Mid(colon + 1), nullptr, 10);
    // strtol stops at LONG_MAX for a longer run of digits, and the result is then held to INT_MAX.
    return (int)std::min<long>(v, INT_MAX);
}

void GetNameBase(const CString& s, CString& base)
{
    int colon;
    base = HasNameSuffix(s, &colon) ? s.Left(colon) : s;
}

void SetNameSuffixNumber(CString& s, int number)
{
    // An equal number keeps the spelling as it is, so "Name:03" set to 3 is not rewritten.
    if (GetNameSuffixNumber(s) == number) return;
    CString base;
    GetNameBase(s, base);
    if (number == 0)
        s = base;
    else
        s.Format("%s:%d", base.GetString(), number);
}
