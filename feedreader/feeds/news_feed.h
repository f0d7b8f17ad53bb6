// One downloaded feed in memory: the channel record and the items of the
// document. Fetch downloads a feed with a conditional GET; Parse reads RSS
// 0.9x and 2.0, RSS 1.0 (RDF) and Atom 0.3 into the records. XML is read with
// pugixml, which loads no DTD or external entity and expands only the
// predefined entities and character references, so a hostile document can
// neither reach the disk or network nor blow up memory. Storing a feed is
// the engine's step (feedreader/engine/news_feed_store.h).
#pragma once

#include "feedreader/feeds/feed_dates.h"
#include "feedreader/store/feed_records.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class CNewsFeed
{
public:
    CNewsFeed() = default;

    // Channel record back to its defaults (HttpInfo and DataInfo are kept),
    // no items, not parsed.
    void Reset();

    // Downloads url (extra header lines may be null) and parses it. On a
    // failed download the HTTP status goes to *pStatus (0 when no answer
    // came) and false is returned; an unreadable document returns false
    // without writing *pStatus. Setting *pCancel (when given) from another
    // thread ends the download at its next check, as a failure.
    bool Fetch(const char* pszUrl, const char* pszHeaders, const char* pszUser,
               const char* pszPassword, int nRemember, int* pStatus,
               const std::atomic<bool>* pCancel = nullptr);

    // Reads a feed document; false when it is not well-formed XML, not a
    // feed, or RSS without a channel.
    bool Parse(const char* pszText, const char* pszUrl);
    bool Parse(const char* pszText, size_t nLength, const char* pszUrl);

    CChannelRecord m_channel;
    std::vector<CItemRecord> m_items;
    bool m_bParsed = false;
};

// An XML document made ready for reading as UTF-8: a UTF-16 or UTF-32 one
// (with a byte order mark) turned into UTF-8, and every numeric reference
// that names no character (NUL, a surrogate, past U+10FFFF) replaced by one
// to U+FFFD, so that no text is cut short or carries invalid UTF-8. False
// (out left empty) when the document needs no change.
bool MendXmlDocument(const char* pszText, size_t nLength, std::string& out);
