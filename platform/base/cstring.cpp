/*
 * Implements a byte string with int positions on top of the std::string m_str. Methods that
 * extract a part return a new object, while those that edit work in place and report a count, the
 * new length or the object itself. Positions and counts outside the text are mostly clipped or
 * answered with -1 or an empty result. Printf-style formatting all ends in AppendFormatV. Direct
 * writing goes through GetBuffer or GetBufferSetLength, and ReleaseBuffer then sets the final
 * length.
 */
#include "platform/base/cstring.h"
#include "platform/base/string_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
bool IsSpace(char c)
{
    // The cast matters: isspace is undefined for negative values, which a plain char above 0x7F
    // can be.
    return std::isspace((unsigned char)c) != 0;
}
bool InSet(char c, const char* set)
{
    // strchr would find the set's own terminator for a zero byte, so zero is ruled out first. A
    // null set matches nothing.
    return set && c && std::strchr(set, c) != nullptr;
}
} // namespace

int CString::Compare(const char* s) const
{
    // Null compares as empty text.
    return std::strcmp(m_str.c_str(), s ? s : "");
}

int CString::CompareNoCase(const char* s) const
{
    return ::strcasecmp(m_str.c_str(), s ? s : "");
}

CString CString::Left(int n) const
{
    // Has to come before the conversion to size_t, where a negative n would turn into a huge
    // count.
    if (n <= 0) return CString();
    return CString(m_str.substr(0, std::min<size_t>(n, m_str.size())));
}

CString CString::Mid(int first) const
{
    // The full length is always enough; the other overload clips it to what remains.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // A negative start moves to 0 without shortening count, so Mid(-2, 3) of "abcdef" is "abc".
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    int len = GetLength();
    if (first >= len) return CString();
    // Added as long long so that a very large count cannot overflow. Mid(4, 10) of "abcdef" has
    // its count cut to 2 and gives "ef".
    if ((long long)first + count > len) count = len - first;
    return CString(m_str.substr(first, count));
}

CString CString::Right(int n) const
{
    if (n <= 0) return CString();
    int len = GetLength();
    if (n >= len) return *this;
    return CString(m_str.substr(len - n));
}

CString CString::SpanIncluding(const char* set) const
{
    size_t i = 0;
    while (i < m_str.size() && InSet(m_str[i], set))
        ++i;
    return CString(m_str.substr(0, i));
}

// With a null set nothing stops the scan and the whole text comes back, while SpanIncluding
// returns an empty string.
CString CString::SpanExcluding(const char* set) const
{
    size_t i = 0;
    while (i < m_str.size() && !InSet(m_str[i], set))
        ++i;
    return CString(m_str.substr(0, i));
}

// The only state is the caller's start, and runs of delimiters yield no empty tokens. On "a,,b"
// from 0 the calls give "a" with start 2, "b" with start 4, then an empty string with start -1.
// The last token thus arrives before start turns -1.
CString CString::Tokenize(const char* delims, int& start) const
{
    if (start < 0 || start >= GetLength())
    {
        start = -1;
        return CString();
    }
    size_t i = start;
    while (i < m_str.size() && InSet(m_str[i], delims))
        ++i;
    if (i >= m_str.size())
    {
        start = -1;
        return CString();
    }
    size_t j = i;
    while (j < m_str.size() && !InSet(m_str[j], delims))
        ++j;
    start = (int)std::min(j + 1, m_str.size());
    return CString(m_str.substr(i, j - i));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength()) return -1;
    size_t p = m_str.find(ch, start);
    return p == std::string::npos ? -1 : (int)p;
}

int CString::Find(const char* sub, int start) const
{
    // Unlike the search for a character, a start equal to the length is accepted, so an empty sub
    // is found there.
    if (!sub || start < 0 || start > GetLength()) return -1;
    size_t p = m_str.find(sub, start);
    return p == std::string::npos ? -1 : (int)p;
}

int CString::ReverseFind(char ch) const
{
    size_t p = m_str.rfind(ch);
    return p == std::string::npos ? -1 : (int)p;
}

int CString::FindOneOf(const char* set) const
{
    if (!set) return -1;
    size_t p = m_str.find_first_of(set);
    return p == std::string::npos ? -1 : (int)p;
}

int CString::Replace(char oldCh, char newCh)
{
    int n = 0;
    for (char& c : m_str)
        if (c == oldCh)
        {
            c = newCh;
            ++n;
        }
    return n;
}

int CString::Replace(const char* oldStr, const char* newStr)
{
    // An empty oldStr would match at the same place forever.
    if (!oldStr || !*oldStr) return 0;
    std::string with = newStr ? newStr : "";
    size_t oldLen = std::strlen(oldStr);
    std::string out;
    int n = 0;
    size_t pos = 0;
    for (;;)
    {
        size_t p = m_str.find(oldStr, pos);
        if (p == std::string::npos) break;
        out.append(m_str, pos, p - pos);
        out += with;
        // Goes on behind the match in the old text, so inserted text is not searched again:
        // replacing "aa" by "b" in "aaa" gives "ba". m_str stays unchanged until the loop ends.
        pos = p + oldLen;
        ++n;
    }
    if (n)
    {
        out.append(m_str, pos, std::string::npos);
        m_str.swap(out);
    }
    return n;
}

int CString::Remove(char ch)
{
    size_t before = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return (int)(before - m_str.size());
}

int CString::Insert(int index, char ch)
{
    // An index outside the text means its nearer end.
    index = std::clamp(index, 0, GetLength());
    m_str.insert(m_str.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    index = std::clamp(index, 0, GetLength());
    if (s) m_str.insert(index, s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0) index = 0;
    if (count > 0 && index < GetLength())
    {
        if ((long long)index + count > GetLength()) count = GetLength() - index;
        m_str.erase(index, count);
    }
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (char& c : m_str)
        c = (char)std::toupper((unsigned char)c);
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_str)
        c = (char)std::tolower((unsigned char)c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

CString& CString::Trim()
{
    // Cutting the right end first leaves fewer bytes to move when the left end is erased.
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char ch)
{
    return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(const char* set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_str.size() && IsSpace(m_str[i]))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char ch)
{
    size_t i = 0;
    while (i < m_str.size() && m_str[i] == ch)
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(const char* set)
{
    size_t i = 0;
    while (i < m_str.size() && InSet(m_str[i], set))
        ++i;
    m_str.erase(0, i);
    return *this;
}

CString& CString::TrimRight()
{
    // The test for empty comes first because back() needs at least one character.
    while (!m_str.empty() && IsSpace(m_str.back()))
        m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(char ch)
{
    while (!m_str.empty() && m_str.back() == ch)
        m_str.pop_back();
    return *this;
}

CString& CString::TrimRight(const char* set)
{
    while (!m_str.empty() && InSet(m_str.back(), set))
        m_str.pop_back();
    return *this;
}

void CString::FormatV(const char* fmt, va_list args)
{
    // The old text is gone before the arguments are read, so they must not point into this string.
    m_str.clear();
    AppendFormatV(fmt, args);
}

void CString::AppendFormatV(const char* fmt, va_list args)
{
    if (!fmt) return;
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    // An error or empty output leaves the text as it was.
    if (n <= 0) return;
    size_t old = m_str.size();
    // The extra byte takes the terminator vsnprintf writes. Appending "42" to "ab" grows the
    // string to 5 bytes, then cuts it to 4.
    m_str.resize(old + n + 1);
    std::vsnprintf(&m_str[old], n + 1, fmt, args);
    m_str.resize(old + n);
}

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    AppendFormatV(fmt, args);
    va_end(args);
}

BOOL CString::LoadString(UINT id)
{
    const char* text = LoadStringText(id);
    // An id without text leaves the string unchanged.
    if (!text) return FALSE;
    m_str = text;
    return TRUE;
}

char* CString::GetBuffer(int minLength)
{
    // Only ever grows, and the new bytes are zero. The length is now minLength, so ReleaseBuffer
    // is needed to cut it to the text actually written.
    if (minLength > GetLength()) m_str.resize(minLength);
    // Keep room for the terminator that callers may write at [minLength].
    m_str.reserve(m_str.size() + 1);
    return m_str.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_str.resize(length > 0 ? length : 0);
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means up to the first zero byte, or the whole string if there is none:
    // after GetBuffer(10) and writing "abc" with its terminator, 3 bytes remain.
    if (newLength < 0) newLength = (int)strnlen(m_str.c_str(), m_str.size());
    if (newLength <= GetLength()) m_str.resize(newLength);
}

int FormatBounded(char* buf, size_t n, const char* fmt, ...)
{
    if (!buf || n == 0) return 0;
    if (!fmt)
    {
        buf[0] = 0;
        return 0;
    }
    va_list args;
    va_start(args, fmt);
    int r = std::vsnprintf(buf, n, fmt, args);
    va_end(args);
    if (r < 0)
    {
        buf[0] = 0;
        return 0;
    }
    // vsnprintf returns the length the full text would have; this returns what was stored. "hello"
    // into 4 bytes leaves "hel" and gives 3.
    return (int)std::min<size_t>((size_t)r, n - 1);
}
