// Feed discovery: the feeds behind an address the user typed. The address
// may serve a feed, an OPML outline, or an HTML page that announces feeds in
// link elements or links to feed files; what is found is added to an
// outline document. Only http and https addresses are fetched or kept, each
// distinct address at most once per discovery, anchors are followed one level
// deep at most, and one discovery makes a bounded number of requests.
#pragma once

#include <atomic>
#include <cstddef>
#include <set>
#include <string>

class CHttpClient;
class COpmlDocument;

class CFeedDiscovery
{
public:
    // The deepest level of anchors followed, and the most requests (pages,
    // feeds and outlines) one discovery makes.
    static constexpr int kMaxDepth = 1;
    static constexpr int kMaxRequests = 50;
    // Longer addresses are no feed addresses.
    static constexpr size_t kMaxAddressLength = 2048;

    // Adds the feeds found at the address to the document; at a depth above
    // 0 the page's feed-like anchors are followed with one level less. False
    // when the address cannot be opened or its page cannot be parsed. When
    // pStop is set the discovery makes no further request.
    static bool Discover(COpmlDocument& doc, const char* pszUrl, int nDepth,
                         const std::atomic<bool>* pStop = nullptr);

    // The same on a text already downloaded from the address.
    static bool DiscoverInText(COpmlDocument& doc, const char* pszText, size_t nLength,
                               const char* pszUrl, int nDepth);

private:
    // What one discovery has fetched and found so far. Addresses are
    // compared by their normalised form (no fragment, unreserved characters
    // unescaped, letter case ignored).
    struct CWalk
    {
        COpmlDocument& doc;
        const std::atomic<bool>* pStop;
        std::set<std::string> fetched;
        int nRequests = 0;
        // The document's feed addresses, gathered again when an outline was
        // loaded into it since.
        std::set<std::string> feeds;
        bool bFeedsStale = true;

        bool Stopped() const;
        // Counts a request to the address; false when it was made before,
        // the budget is spent or the discovery was stopped.
        bool MayFetch(const char* pszUrl);
        bool HasFeed(const char* pszUrl);
        void AddFeed(const char* pszUrl);
        // Fetches the address (as a page with OpenUrl, else as an outline
        // with the document's login); a stop ends the transfer. True when a
        // body arrived and the discovery was not stopped.
        bool Fetch(const char* pszUrl, CHttpClient& http, bool bOpenUrl);
    };
    static bool DiscoverAt(CWalk& walk, const char* pszUrl, int nDepth, bool bTop);
    static bool DiscoverText(CWalk& walk, const char* pszText, size_t nLength, const char* pszUrl,
                             int nDepth, bool bTop);
};
