// Feed discovery: the feeds behind an address the user typed. The address
// may serve a feed, an OPML outline, or an HTML page that announces feeds in
// link elements or links to feed files; what is found is added to an
// outline document. Only http and https addresses are fetched.
#pragma once

#include <cstddef>

class COpmlDocument;

class CFeedDiscovery
{
public:
    // Adds the feeds found at the address to the document; at a depth above
    // 0 the page's feed-like anchors are followed with one level less. False
    // when the address cannot be opened or its page cannot be parsed.
    static bool Discover(COpmlDocument& doc, const char* pszUrl, int nDepth);

    // The same on a text already downloaded from the address.
    static bool DiscoverInText(COpmlDocument& doc, const char* pszText, size_t nLength,
                               const char* pszUrl, int nDepth);

private:
    static bool DiscoverAt(COpmlDocument& doc, const char* pszUrl, int nDepth, bool bTop);
    static bool DiscoverText(COpmlDocument& doc, const char* pszText, size_t nLength,
                             const char* pszUrl, int nDepth, bool bTop);
};
