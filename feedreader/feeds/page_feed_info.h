// The feed state of the page the browser view shows: whether the page is
// itself a feed or outline, or announces one in a link element. The view
// hands the page over through IFeedPage, so that this code needs no browser.
#pragma once

#include "feedreader/feeds/html_page.h"
#include "platform/base/cstring.h"

#include <vector>

// The parts of a loaded page that Detect reads.
class IFeedPage
{
public:
    virtual ~IFeedPage() = default;
    // False when the page has no document yet.
    virtual bool HasDocument() const = 0;
    // The text of the document's body.
    virtual CString GetBodyText() const = 0;
    // Every link element in document order.
    virtual std::vector<CPageLink> GetLinkElements() const = 0;
};

class CPageFeedInfo
{
public:
    // Kind "rss", "rdf", "atom" or "opml" with is-feed set when the page is
    // such a document; "news" or "opml" with the announced address when it
    // announces one (the first link element that does). False for neither.
    bool Detect(const IFeedPage& page);

    CString m_strKind;
    CString m_strFeedUrl;
    bool m_bIsFeed = false;
};
