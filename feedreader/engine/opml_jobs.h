// Outline work the user waits for in the new-channel wizard: loading an OPML
// address, discovering the feeds behind an address, and subscribing the
// selected entries of an outline. Each runs on a worker thread of its own
// while the UI thread keeps delivering its messages. The worker owns copies
// of everything it reads and writes: when the wait ends first, the caller's
// document is left as it was and a late result is dropped.
#pragma once

#include "platform/base/cstring.h"

#include <atomic>
#include <functional>
#include <vector>

class COpmlDocument;
struct COpmlEntry;

// Clears "stopdownload" and loads the document's source address into it
// (COpmlDocument::LoadUrl). The load's result when it ended in time, else
// false with the document unchanged.
bool LoadOpmlWithTimeout(COpmlDocument& doc, unsigned nTimeoutMs = 30000);

// Runs CFeedDiscovery::Discover on the document; when it ends in time the
// document receives what was found, else the discovery is stopped (its
// transfer too) and waited for, so no worker runs once the call returns.
// Nothing is returned: the caller looks at the document.
void DiscoverWithTimeout(COpmlDocument& doc, const char* pszUrl, int nDepth,
                         unsigned nTimeoutMs = 60000);

// Fetches and stores every selected feed of the document below the group,
// optionally recreating its folders as groups; in service mode the feeds go
// into a new service group. The id of the last channel stored by the time
// the wait ended, 0 when none; pFailed receives the feeds that could not be
// fetched (ImportFailureText), in outline order.
long ImportOpmlFeeds(const COpmlDocument& doc, long nGroupId, bool bMakeFolders,
                     bool bAllowDuplicateChannel, unsigned nTimeoutMs = 30000,
                     std::vector<CString>* pFailed = nullptr);

// Imports one entry (a folder with its children) into the group; result
// receives the id of each channel stored. The login goes only to feeds on
// the login host (the outline's own host): a feed elsewhere gets none.
// onFailed hears of each feed that could not be fetched.
void ImportOpmlEntry(const COpmlEntry& entry, long nGroupId, bool bMakeFolders,
                     std::atomic<long>& result, bool bAllowDuplicateChannel, bool bSetGroupOnUpdate,
                     const char* pszUser, const char* pszPassword, int nTypeEx,
                     const char* pszLoginHost = nullptr,
                     const std::function<void(const CString&)>& onFailed = {});

// How a feed that could not be subscribed is named to the user: its name, its
// address and why: the HTTP status, no answer (0), or not a feed (-1 or a
// success status).
CString ImportFailureText(const char* pszName, const char* pszUrl, int nStatus);
