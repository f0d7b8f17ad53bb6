/*
 * Both directions first build the whole result in a temporary string and then hand it to one copy
 * routine, so asking for the size and copying follow the same path. The UTF-8 pages are decoded
 * and encoded by hand; the others pass through an iconv descriptor opened for that one call, with
 * UTF-32LE on the Unicode side. Code points are the middle form, and surrogate pairs are split and
 * joined only in AppendUtf16 and NextCodePoint. No state is kept between calls, and a failed
 * conversion leaves the destination buffer unwritten.
 */
#include "platform/base/code_page.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace
{
// Chooses between the hand-written path and iconv. The UTF-16 and UTF-32 page numbers are not in
// it, so they go through iconv like the legacy pages.
bool IsUtf8Page(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_UTF8;
}

// Expects a checked code point, at most 0x10FFFF and no surrogate; both decoders see to that
// before they call. U+1F600 less 0x10000 is 0xF600, whose upper ten bits give 0xD83D and lower ten
// bits 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c >= 0x10000)
    {
        c -= 0x10000;
        out += (char16_t)(0xD800 + (c >> 10));
        out += (char16_t)(0xDC00 + (c & 0x3FF));
    }
    else
        out += (char16_t)c;
}

// Decodes UTF-8; each byte that does not start a well-formed sequence (an
// overlong form, a surrogate, a value above U+10FFFF, a cut sequence) gives
// one U+FFFD, or fails the whole conversion when bStrict.
bool DecodeUtf8(const unsigned char* s, size_t n, bool bStrict, std::u16string& out)
{
    size_t i = 0;
    while (i < n)
    {
        unsigned char b = s[i];
        if (b < 0x80)
        {
            out += (char16_t)b;
            ++i;
            continue;
        }
        // min is the smallest value that needs a sequence of this length, so C0 80, which decodes
        // to 0, is caught as overlong. A stray continuation byte or a lead byte from 0xF8 up
        // matches no branch and leaves extra at 0.
        int extra = 0;
        char32_t c = 0, min = 0;
        if ((b & 0xE0) == 0xC0)
            extra = 1, c = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0)
            extra = 2, c = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0)
            extra = 3, c = b & 0x07, min = 0x10000;
        bool ok = extra > 0;
        for (int k = 1; ok && k <= extra; ++k)
        {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80)
                ok = false;
            else
                c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
        if (!ok)
        {
            if (bStrict) return false;
            out += (char16_t)0xFFFD;
            // Only one byte is given up, so the bytes after it get a fresh start: E2 82 41 yields
            // two U+FFFD and then the letter A.
            ++i;
            continue;
        }
        AppendUtf16(out, c);
        i += extra + 1;
    }
    return true;
}

// Reads one code point from UTF-16 at p (a lone surrogate reads as U+FFFD).
char32_t NextCodePoint(const char16_t* p, size_t n, size_t& i)
{
    // The caller must keep i below n. A valid pair moves i on by two units, anything else by one,
    // so the unit after a lone high surrogate is still read on its own.
    char32_t c = p[i++];
    if (c >= 0xD800 && c <= 0xDBFF && i < n && p[i] >= 0xDC00 && p[i] <= 0xDFFF)
        return 0x10000 + ((c - 0xD800) << 10) + (p[i++] - 0xDC00);
    if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
    return c;
}

// An iconv descriptor that closes itself.
class CIconv
{
public:
    CIconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~CIconv()
    {
        if (Valid()) iconv_close(m_cd);
    }
    // A copy would close the same descriptor a second time.
    CIconv(const CIconv&) = delete;
    CIconv& operator=(const CIconv&) = delete;
    // iconv_open reports failure as (iconv_t)-1, not as a null pointer.
    bool Valid() const { return m_cd != (iconv_t)-1; }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Converts bytes of another code page to code points through iconv.
bool DecodeIconv(UINT codePage, const char* s, size_t n, bool bStrict, std::u16string& out)
{
    std::string name = CodePageIconvName(codePage);
    CIconv cd("UTF-32LE", name.c_str());
    if (!cd.Valid()) return false;
    // Room for 2 * (n + 8) code points of four bytes, so 72 bytes for one input byte. A result
    // that needs more is still complete, since the loop goes on after E2BIG with an emptied
    // buffer.
    std::vector<char> buf(4 * (n + 8) * 2);
    char* in = const_cast<char*>(s);
    size_t inLeft = n;
    auto flush = [&](char* end)
    {
        for (char* p = buf.data(); p + 4 <= end; p += 4)
        {
            // Joined by hand in little-endian order to match UTF-32LE, whatever the byte order of
            // the machine.
            char32_t c = (unsigned char)p[0] | ((unsigned char)p[1] << 8) |
                         ((unsigned char)p[2] << 16) | ((char32_t)(unsigned char)p[3] << 24);
            // Keeps to what AppendUtf16 expects, even if the decoder lets such a value through.
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
            AppendUtf16(out, c);
        }
    };
    while (true)
    {
        char* o = buf.data();
        size_t oLeft = buf.size();
        if (inLeft == 0)
        {
            // Input consumed: write out what a stateful decoder still holds.
            iconv(cd.Get(), nullptr, nullptr, &o, &oLeft);
            flush(o);
            break;
        }
        size_t r = iconv(cd.Get(), &in, &inLeft, &o, &oLeft);
        // Saved at once, because flush appends to a string and an allocation there may change
        // errno.
        int err = errno;
        flush(o);
        if (r != (size_t)-1 || err == E2BIG) continue;
        if (bStrict) return false;
        out += (char16_t)0xFFFD;
        if (err != EILSEQ) break; // a sequence cut off by the end
        // Skip the byte the bad sequence starts at. Some decoders report a
        // bad sequence only after taking all of it, up to the input's end:
        // then nothing is left to skip.
        if (inLeft > 0)
        {
            ++in;
            --inLeft;
        }
        // Puts the decoder back into its initial state before it reads on past the bad byte.
        iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    return true;
}

// Encodes code points into another code page through iconv, one at a time so
// that a character the code page lacks becomes the default character.
bool EncodeIconv(UINT codePage, const char16_t* s, size_t n, const char* defaultChar,
                 BOOL* usedDefault, std::string& out)
{
    std::string name = CodePageIconvName(codePage);
    // Naming the byte order matches the four bytes built below and avoids the need for a byte
    // order mark.
    CIconv cd(name.c_str(), "UTF-32LE");
    if (!cd.Valid()) return false;
    const char* fallback = defaultChar ? defaultChar : "?";
    for (size_t i = 0; i < n;)
    {
        char32_t c = NextCodePoint(s, n, i);
        char in[4] = {(char)(c & 0xFF), (char)((c >> 8) & 0xFF), (char)((c >> 16) & 0xFF),
                      (char)((c >> 24) & 0xFF)};
        char buf[32];
        char* ip = in;
        size_t il = 4;
        char* op = buf;
        size_t ol = sizeof buf;
        if (iconv(cd.Get(), &ip, &il, &op, &ol) == (size_t)-1)
        {
            iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
            // The fallback goes in as raw bytes, without conversion into the target page.
            out += fallback;
            if (usedDefault) *usedDefault = TRUE;
            continue;
        }
        out.append(buf, op - buf);
    }
    // A stateful encoding such as ISO-2022-JP may have to end with a shift back to its initial
    // state, which this last call writes.
    char buf[32];
    char* op = buf;
    size_t ol = sizeof buf;
    if (iconv(cd.Get(), nullptr, nullptr, &op, &ol) != (size_t)-1) out.append(buf, op - buf);
    return true;
}

// Applies the size rules for both directions. A result of five units with room for four gives 0
// and writes nothing, rather than cut text, and no terminator is added beyond one already in
// result.
template <class T> int CopyOut(const std::basic_string<T>& result, T* dst, int cchDst)
{
    if (result.size() > (size_t)0x7FFFFFFF) return 0;
    int needed = (int)result.size();
    if (cchDst == 0 || !dst) return needed;
    if (cchDst < needed) return 0;
    std::memcpy(dst, result.data(), result.size() * sizeof(T));
    return needed;
}
} // namespace

// The value is not checked here, so surrogates and numbers above 0x10FFFF are the caller's
// concern. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += (char)c;
    else if (c < 0x800)
    {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
    else
    {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
}

std::string CodePageIconvName(UINT codePage)
{
    if (IsUtf8Page(codePage)) return "UTF-8";
    switch (codePage)
    {
    case CP_UTF7:
        return "UTF-7";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 12000:
        return "UTF-32LE";
    case 12001:
        return "UTF-32BE";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 10000:
        return "MACINTOSH";
    case 20932:
    case 51932:
        return "EUC-JP";
    case 51936:
        return "EUC-CN";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 50220:
    case 50221:
    case 50222:
        return "ISO-2022-JP";
    case 50225:
        return "ISO-2022-KR";
    case 52936:
        return "HZ";
    case 28603:
        return "ISO-8859-13";
    case 28605:
        return "ISO-8859-15";
    default:
        break;
    }
    // The part number is the distance from 28590, so 28592 gives "ISO-8859-2". Parts 13 and 15 are
    // named in the switch above.
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    // 1252 becomes "CP1252". A number iconv does not know also gets a name, and is then refused
    // when the descriptor is opened.
    return "CP" + std::to_string(codePage);
}

bool IsValidCodePage(UINT codePage)
{
    if (IsUtf8Page(codePage)) return true;
    // Tries the decoding direction only.
    CIconv cd("UTF-32LE", CodePageIconvName(codePage).c_str());
    return cd.Valid();
}

int MultiByteToWideChar(UINT codePage, DWORD dwFlags, const char* lpMultiByteStr, int cbMultiByte,
                        char16_t* lpWideCharStr, int cchWideChar)
{
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0) return 0;
    // With -1 the terminator is part of the source: "abc" counts as 4 bytes.
    size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : (size_t)cbMultiByte;
    bool bStrict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    std::u16string result;
    bool ok = IsUtf8Page(codePage)
                  ? DecodeUtf8((const unsigned char*)lpMultiByteStr, n, bStrict, result)
                  : DecodeIconv(codePage, lpMultiByteStr, n, bStrict, result);
    if (!ok) return 0;
    return CopyOut(result, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT codePage, DWORD /*dwFlags*/, const char16_t* lpWideCharStr,
                        int cchWideChar, char* lpMultiByteStr, int cbMultiByte,
                        const char* lpDefaultChar, BOOL* lpUsedDefaultChar)
{
    // Cleared before the checks, so a refused call also leaves it FALSE. Only the iconv path can
    // set it; the UTF-8 path turns a lone surrogate into U+FFFD without reporting it.
    if (lpUsedDefaultChar) *lpUsedDefaultChar = FALSE;
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0) return 0;
    size_t n = 0;
    if (cchWideChar == -1)
    {
        while (lpWideCharStr[n])
            ++n;
        ++n;
    }
    else
        n = (size_t)cchWideChar;
    std::string result;
    if (IsUtf8Page(codePage))
    {
        for (size_t i = 0; i < n;)
            AppendUtf8(result, NextCodePoint(lpWideCharStr, n, i));
    }
    else if (!EncodeIconv(codePage, lpWideCharStr, n, lpDefaultChar, lpUsedDefaultChar, result))
        return 0;
    return CopyOut(result, lpMultiByteStr, cbMultiByte);
}

// Converts twice, once for the size and once into a string of that size. A failed first pass gives
// 0 and so an empty string; invalid bytes do not cause that, as the strict flag is not passed.
std::u16string CodePageToUtf16(UINT codePage, const std::string& text)
{
    if (text.empty()) return {};
    int n = MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), nullptr, 0);
    std::u16string out(n, u'\0');
    if (n) MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), out.data(), n);
    return out;
}

// Works in two passes like its counterpart. No default character is passed, so the iconv path puts
// "?" for what the page lacks.
std::string Utf16ToCodePage(UINT codePage, const std::u16string& text)
{
    if (text.empty()) return {};
    int n = WideCharToMultiByte(codePage, 0, text.data(), (int)text.size(), nullptr, 0, nullptr,
                                nullptr);
    std::string out(n, '\0');
    if (n)
        WideCharToMultiByte(codePage, 0, text.data(), (int)text.size(), out.data(), n, nullptr,
                            nullptr);
    return out;
}
