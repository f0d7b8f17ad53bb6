#include "feedreader/feeds/feed_discovery.h"

#include "feedreader/feeds/feed_utils.h"
#include "feedreader/feeds/html_page.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/feeds/opml_document.h"
#include "platform/net/http_client.h"
#include "platform/net/net_event.h"

#include <cstring>
#include <string_view>
#include <strings.h>

namespace
{
bool IsWebAddress(const char* pszUrl)
{
    return pszUrl &&
           (strncasecmp(pszUrl, "http://", 7) == 0 || strncasecmp(pszUrl, "https://", 8) == 0);
}
} // namespace

bool CFeedDiscovery::Discover(COpmlDocument& doc, const char* pszUrl, int nDepth)
{
    return DiscoverAt(doc, pszUrl, nDepth, true);
}

bool CFeedDiscovery::DiscoverInText(COpmlDocument& doc, const char* pszText, size_t nLength,
                                    const char* pszUrl, int nDepth)
{
    return DiscoverText(doc, pszText, nLength, pszUrl, nDepth, true);
}

bool CFeedDiscovery::DiscoverAt(COpmlDocument& doc, const char* pszUrl, int nDepth, bool bTop)
{
    if (!IsWebAddress(pszUrl) || GetStopDownloadEvent().IsSet()) return false;
    CHttpClient http;
    if (!http.OpenUrl(pszUrl) || !http.GetBody()) return false;
    return DiscoverText(doc, http.GetBody(), http.GetBodyLength(), pszUrl, nDepth, bTop);
}

bool CFeedDiscovery::DiscoverText(COpmlDocument& doc, const char* pszText, size_t nLength,
                                  const char* pszUrl, int nDepth, bool bTop)
{
    if (!pszText) return false;
    std::string_view text(pszText, nLength);
    if (text.find("<?xml") != std::string_view::npos)
    {
        if (text.find("<rss") != std::string_view::npos ||
            text.find("<rdf:RDF") != std::string_view::npos ||
            text.find("<feed") != std::string_view::npos)
        {
            CNewsFeed feed;
            if (feed.Parse(pszText, nLength, pszUrl))
                doc.AddChild(feed.m_channel.m_strTitle, pszUrl);
            return true;
        }
        if (text.find("<opml") != std::string_view::npos)
        {
            // The outline replaces the tree only when it is the address the
            // user typed; one found below a page joins what was found before.
            doc.LoadText(pszText, nLength, bTop ? nullptr : &doc.CurrentRoot());
            return true;
        }
    }

    CHtmlPage page;
    if (!ReadHtmlPage(pszText, nLength, page)) return false;
    for (const CPageLink& link : page.m_links)
    {
        CString kind = FeedLinkKind(link);
        if (kind.IsEmpty()) continue;
        CString href = link.m_strHref;
        CString resolved;
        if (ResolveUrl(pszUrl, href, resolved)) href = resolved;
        if (kind == "news")
        {
            if (!page.m_strTitle.IsEmpty()) doc.CurrentRoot().m_strName = page.m_strTitle;
            doc.AddChild(link.m_strTitle, href);
        }
        else
        {
            COpmlEntry* folder = doc.AddEntry(&doc.CurrentRoot(), kind, "", "", "", "");
            doc.LoadUrl(href, folder);
        }
    }

    if (nDepth > 0)
    {
        for (const CString& anchor : page.m_anchors)
        {
            if (GetStopDownloadEvent().IsSet()) break;
            if (!IsFeedLikeAnchor(anchor)) continue;
            CString resolved;
            if (!ResolveUrl(pszUrl, anchor, resolved)) continue;
            if (doc.Find(resolved, COpmlDocument::FindFeeds, COpmlDocument::FieldFeedUrl)) continue;
            DiscoverAt(doc, resolved, nDepth - 1, false);
        }
    }
    return true;
}
