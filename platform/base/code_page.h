// Code page conversions between byte strings and UTF-16, shaped like the two
// Win32 calls the code was written against. Our system code page (CP_ACP and
// CP_OEMCP) is UTF-8. UTF-8 is converted here directly; every other code page
// goes through iconv under the name it has there ("CP1252", "ISO-8859-1",
// "KOI8-R", ...). Wide text is UTF-16 in char16_t units.
//
// Lengths follow the Win32 rules: a source length of -1 means the text is
// zero-terminated and the terminator is converted (and counted) too; a
// destination size of 0 asks for the size needed. The result is the number of
// units written (or needed), 0 on failure: an unknown code page, a
// destination too small, or (with MB_ERR_INVALID_CHARS) an invalid sequence.
// Without that flag an invalid byte sequence becomes U+FFFD; a character the
// target code page cannot hold becomes the default character ("?").
#pragma once

#include "platform/base/win_types.h"

#include <string>

#ifndef CP_ACP
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF7 65000
#define CP_UTF8 65001
#endif
#ifndef MB_ERR_INVALID_CHARS
#define MB_ERR_INVALID_CHARS 0x00000008
#endif

int MultiByteToWideChar(UINT codePage, DWORD dwFlags, const char* lpMultiByteStr, int cbMultiByte,
                        char16_t* lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT codePage, DWORD dwFlags, const char16_t* lpWideCharStr,
                        int cchWideChar, char* lpMultiByteStr, int cbMultiByte,
                        const char* lpDefaultChar, BOOL* lpUsedDefaultChar);

// The iconv name of a code page ("CP<number>" for one without a name of its
// own); the system code page and UTF-8 are "UTF-8".
std::string CodePageIconvName(UINT codePage);
// Appends one code point to out as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// Whether text in this code page can be converted on this system.
bool IsValidCodePage(UINT codePage);

// Convenience forms over the two calls above (no terminators inside).
std::u16string CodePageToUtf16(UINT codePage, const std::string& text);
std::string Utf16ToCodePage(UINT codePage, const std::u16string& text);
