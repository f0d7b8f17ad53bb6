// Free helpers shared by the feed store and the reader's windows: telling a
// typed address from a search text, URL escaping and resolving, text
// shortening, id lists, numbers from database texts, the reader's folders and
// file paths, the connectivity test and the reader's user agent.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>
#include <functional>
#include <vector>

class CNewsFeed;

// Address or search text.
bool IsAddress(const char* pszText);
bool IsLocalPath(const char* pszText);
bool HasKnownScheme(const char* pszText);
CString HostOf(const char* pszAddress);
bool IsIpAddress(const char* pszHost);
bool HasKnownDomainSuffix(const char* pszHost);

// Keeps A-Z, a-z and 0-9; every other byte becomes %XX (upper-case hex).
void UrlEscape(CString& text);
// Combines base and relative (a leading "about:blank" of relative is
// dropped); false for a fragment-only relative, a result that is not http://
// or one longer than 259 characters.
bool ResolveUrl(const char* pszBase, const char* pszRelative, CString& out);

// The text when shorter than nLimit bytes, else its first nLimit - 1 bytes
// (never splitting a UTF-8 character) followed by "..".
CString TruncateWithDots(const char* pszText, int nLimit);
// Cuts the text at its first line feed.
void CutAtNewline(CString& text);
// Copies the text without markup tags, stopping after nHard characters or at
// the first blank or full stop after nSoft characters; "..." is appended when
// text was left over.
CString StripTagsAndTruncate(const char* pszText, int nSoft, int nHard);

// Id lists as the database writes them: "3,5,8".
CString JoinIds(const std::vector<int32_t>& ids);
std::vector<int32_t> SplitIds(const char* pszText);
bool ContainsId(const std::vector<int32_t>& ids, int32_t id);

// Values read from database texts; an absent text reads as 0, false or "".
long AtolOrZero(const char* psz);
int AtoiOrZero(const char* psz);
bool IsNonZero(const char* psz);
const char* TextOrEmpty(const char* psz);

// Folders and files. The module folder is the folder of the library (or
// program) this code is linked into, without a trailing separator.
CString GetModuleFolder();
CString GetStylesFolder();
CString GetStylesFile(const char* pszName);
// A file in the reader's data folder (GetStoreDataFolder).
CString DataFilePath(const char* pszName);
// The current language's folder comes from the source the plug-in installs;
// without one, or when the file is not readable there, the English file
// beside the module.
void SetLanguageFolderSource(std::function<CString()> source);
CString LanguageFilePath(const char* pszName);

// True when a network interface is connected, else when the reachability
// address (a setting) answers a TCP connection.
bool IsInternetReachable();
void SetReachabilityAddress(const char* pszUrl);
CString GetReachabilityAddress();

// The browser's user agent with " Halvore Vorazavu 1.5.3; " inserted after its
// third ";" (unchanged with fewer; empty for an empty agent).
CString GetUserAgent(const char* pszBrowserAgent);

// Clears "stopdownload", fetches address into feed on a worker thread (the
// channel's login, remember 1) and waits up to nTimeoutMs while delivering
// the UI thread's messages. The fetch's result when it ended in time, else
// false; a late result is dropped and never touches feed.
bool FetchFeedWithTimeout(CNewsFeed& feed, const char* pszAddress, unsigned nTimeoutMs = 30000);
