// Free helpers of the feed store: id lists as the database writes them,
// values read from database texts, and the text shortening that gives an
// untitled item its title (also used for the reader's labels), and the
// escaping of words put into a web address.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>
#include <vector>

// The text when shorter than nLimit bytes, else its first nLimit - 1 bytes
// (never splitting a UTF-8 character) followed by "..".
CString TruncateWithDots(const char* pszText, int nLimit);
// Cuts the text at its first line feed.
void CutAtNewline(CString& text);
// Copies the text without markup tags, stopping after nHard characters or at
// the first blank or full stop after nSoft characters; "..." is appended when
// text was left over.
CString StripTagsAndTruncate(const char* pszText, int nSoft, int nHard);

// Keeps A-Z, a-z and 0-9; every other byte becomes %XX (upper-case hex).
void UrlEscape(CString& text);
// The words of a search put into an engine's address, in place: letters
// A-Z, a-z and digits stay, every other byte becomes "%" and its two
// upper-case hexadecimal digits (a tab "%09", a byte 0xE9 "%E9").
void EncodeQueryText(CString& text);
// The text as XML character data or an attribute value: & < > " ' become
// references, control characters other than tab, CR and LF (which XML does
// not allow) are dropped.
CString XmlEscape(const CString& text);

// Id lists as the database writes them: "3,5,8".
CString JoinIds(const std::vector<int32_t>& ids);
std::vector<int32_t> SplitIds(const char* pszText);
bool ContainsId(const std::vector<int32_t>& ids, int32_t id);

// Values read from database texts; an absent text reads as 0, false or "".
long AtolOrZero(const char* psz);
int AtoiOrZero(const char* psz);
bool IsNonZero(const char* psz);
const char* TextOrEmpty(const char* psz);
