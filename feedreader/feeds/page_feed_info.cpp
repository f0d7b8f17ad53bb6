/*
 * Decides whether a browser page is itself a feed or outline document, judged by markers in its
 * body text, or announces one in a link element.
 */
#include "feedreader/feeds/page_feed_info.h"

bool CPageFeedInfo::Detect(const IFeedPage& page)
{
    if (!page.HasDocument()) return false;
    CString body = page.GetBodyText();
    if (body.Find("<?xml") >= 0)
    {
        const char* kind = nullptr;
        if (body.Find("<rss") >= 0)
            kind = "rss";
        else if (body.Find("<rdf:RDF") >= 0)
            kind = "rdf";
        else if (body.Find("<feed") >= 0)
            kind = "atom";
        else if (body.Find("<opml") >= 0)
            kind = "opml";
        // An XML page of another kind ends the search here; its link elements are not looked at.
        if (!kind) return false;
        m_strKind = kind;
        m_bIsFeed = true;
        return true;
    }
    for (const CPageLink& link : page.GetLinkElements())
    {
        CString kind = FeedLinkKind(link);
        if (kind.IsEmpty()) continue;
        m_strKind = kind == "news" ? "news" : "opml";
        m_strFeedUrl = link.m_strHref;
        m_bIsFeed = false;
        return true;
    }
    return false;
}
