/*
 * Converts text between code pages, UTF-16 and UTF-8, with UTF-16 as the middle step. ToWide
 * decodes into m_wide, ToUtf8 encodes into m_multi, and the other conversions chain these two or
 * use ToWide alone before encoding to a code page. Since each conversion starts from empty
 * buffers, a step that needs the previous result has to copy or move it out first.
 */
#include "feedreader/store/code_page_string.h"

#include "feedreader/store/charset_map.h"
#include "feedreader/store/entity_map.h"
#include "platform/base/code_page.h"

#include <cstring>

namespace
{
// The longest entity name looked up; a longer run is not a reference.
constexpr size_t kMaxEntityName = 127;

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Leaves out 0, which would end the text early, and the surrogate range, whose values are not
// characters on their own.
bool IsCodePoint(long long v)
{
    return v > 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
}
} // namespace

void CCodePageString::Free()
{
    m_wide = std::u16string();
    m_multi = std::string();
}

// Makes one pass from left to right and does not scan its own output again, so a character
// produced by a reference cannot start another one.
std::u16string CCodePageString::DecodeEntities(const std::u16string& text)
{
    const CEntityMap* map = CEntityMap::Instance();
    if (!map) return text;
    std::u16string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        if (text[i] != u'&')
        {
            out += text[i++];
            continue;
        }
        size_t j = i + 1;
        while (j < n && text[j] != u';' && text[j] != u'&' && !IsBlank(text[j]) &&
               j - (i + 1) < kMaxEntityName)
            ++j;
        // The text ended before a semicolon, so the rest is copied as it stands.
        if (j >= n)
        {
            out.append(text, i, std::u16string::npos);
            break;
        }
        if (text[j] == u';')
        {
            std::u16string name = text.substr(i + 1, j - i - 1);
            long long value = map->GetValueWide(name.c_str());
            if (IsCodePoint(value))
            {
                if (value >= 0x10000)
                {
                    // Splits a character above U+FFFF into a surrogate pair: 0x1F600 less 0x10000
                    // is 0xF600, which gives 0xD83D and 0xDE00.
                    value -= 0x10000;
                    out += (char16_t)(0xD800 + (value >> 10));
                    out += (char16_t)(0xDC00 + (value & 0x3FF));
                }
                else
                    out += (char16_t)value;
            }
            else
                out.append(text, i, j + 1 - i);
            i = j + 1;
        }
        else if (text[j] == u'&' || IsBlank(text[j]))
        {
            // The stopping character is copied too, so that this '&' does
            // not start a new reference.
            out.append(text, i, j + 1 - i);
            i = j + 1;
        }
        else
        {
            // The name grew past the longest one looked up: not a reference.
            out.append(text, i, j - i);
            // The character at j has not been copied yet, so the scan resumes on it.
            i = j;
        }
    }
    return out;
}

const char16_t* CCodePageString::ToWide(int codePage, const char* text, int* pLen,
                                        bool bDecodeEntities)
{
    Free();
    if (codePage == 1200) codePage = CP_UTF8;
    // The sign is tested before the cast, which would turn a negative number into a large positive
    // one.
    if (codePage < 0 || !IsValidCodePage((UINT)codePage)) codePage = CP_ACP;
    if (text && *text)
    {
        size_t len = std::strlen(text);
        // The conversion call takes an int length; a text too long for one gives an empty result.
        if (len < 0x7FFFFFFF)
        {
            // The first call only measures and the second fills the buffer. The length leaves out
            // the terminator, so n does too.
            int n = MultiByteToWideChar((UINT)codePage, 0, text, (int)len, nullptr, 0);
            m_wide.assign((size_t)n, u'\0');
            if (n) MultiByteToWideChar((UINT)codePage, 0, text, (int)len, m_wide.data(), n);
        }
    }
    // A zero inside the decoded text ends it, as it ends the C text.
    size_t nul = m_wide.find(u'\0');
    // Must come before the length is reported, so that pLen and the returned C text agree.
    if (nul != std::u16string::npos) m_wide.resize(nul);
    if (bDecodeEntities) m_wide = DecodeEntities(m_wide);
    if (pLen) *pLen = (int)m_wide.size();
    return m_wide.c_str();
}

const char* CCodePageString::ToUtf8(const char16_t* text, int* pLen)
{
    // The input may be this object's own UTF-16 result: take it before the
    // buffers are dropped.
    std::u16string wide = text ? std::u16string(text) : std::u16string();
    Free();
    if (!wide.empty())
    {
        int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr,
                                    nullptr);
        m_multi.assign((size_t)n, '\0');
        if (n)
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), (int)wide.size(), m_multi.data(), n,
                                nullptr, nullptr);
    }
    // Counts the terminator, unlike ToWide, so an empty text reports 1.
    if (pLen) *pLen = (int)m_multi.size() + 1;
    return m_multi.c_str();
}

const char* CCodePageString::ToUtf8FromCodePage(int codePage, const char* text, int* pLen)
{
    ToWide(codePage, text, nullptr, false);
    // Passes this object's own buffer, which works because ToUtf8 copies its input before freeing.
    return ToUtf8(m_wide.c_str(), pLen);
}

const char* CCodePageString::ToUtf8FromCharset(const char* charset, const char* text, int* pLen)
{
    const CCharsetMap* map = CCharsetMap::Instance();
    int codePage = map ? map->GetCodePage(charset) : 1252;
    return ToUtf8FromCodePage(codePage, text, pLen);
}

const char* CCodePageString::FromUtf8ToCodePage(int codePage, const char* text)
{
    // UTF-8 pages and pages this system cannot convert keep every byte.
    if (codePage == 1200 || codePage == CP_UTF8 || codePage <= CP_OEMCP ||
        !IsValidCodePage((UINT)codePage))
    {
        // Copied before Free, since the text may be this object's own earlier result.
        std::string same = text ? text : "";
        Free();
        m_multi = std::move(same);
        return m_multi.c_str();
    }
    ToWide(CP_UTF8, text, nullptr, false);
    // Moved out so that Free cannot drop it; afterwards only m_multi holds a result.
    std::u16string wide = std::move(m_wide);
    Free();
    m_multi = Utf16ToCodePage((UINT)codePage, wide);
    return m_multi.c_str();
}
