// Free helpers of fetching and reading feeds: telling a typed address from a
// search text, URL escaping and resolving, the connectivity test and the
// reader's user agent.
#pragma once

#include "feedreader/store/store_text.h"
#include "platform/base/cstring.h"

// Address or search text.
bool IsAddress(const char* pszText);
bool IsLocalPath(const char* pszText);
bool HasKnownScheme(const char* pszText);
CString HostOf(const char* pszAddress);
bool IsIpAddress(const char* pszHost);
bool HasKnownDomainSuffix(const char* pszHost);

// UrlEscape lives in the store's text helpers (store_text.h).
// Combines base and relative (a leading "about:blank" of relative is
// dropped); false for a fragment-only relative, a result that is not http://
// or one longer than 259 characters.
bool ResolveUrl(const char* pszBase, const char* pszRelative, CString& out);

// True when a network interface is connected, else when the reachability
// address (a setting) answers a TCP connection.
bool IsInternetReachable();
void SetReachabilityAddress(const char* pszUrl);
CString GetReachabilityAddress();

// The browser's user agent with " Halvore Vorazavu 1.5.3; " inserted after its
// third ";" (unchanged with fewer; empty for an empty agent).
CString GetUserAgent(const char* pszBrowserAgent);
