#include "feedreader/feeds/feed_discovery.h"

#include "feedreader/feeds/feed_utils.h"
#include "feedreader/feeds/html_page.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/feeds/opml_document.h"
#include "platform/net/http_client.h"
#include "platform/net/net_event.h"

#include <algorithm>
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

// The address of a link as a page gives it, trimmed and resolved against the
// page; empty unless it is an http or https address of a sane length.
CString FeedAddress(const char* pszPage, const CString& href)
{
    CString trimmed = href;
    trimmed.Trim();
    if (trimmed.IsEmpty() || (size_t)trimmed.GetLength() > CFeedDiscovery::kMaxAddressLength)
        return CString();
    CString resolved;
    if (!ResolveUrl(pszPage, trimmed, resolved)) resolved = trimmed;
    if (!IsWebAddress(resolved) || (size_t)resolved.GetLength() > CFeedDiscovery::kMaxAddressLength)
        return CString();
    for (const char* p = resolved; *p; p++)
        if ((unsigned char)*p <= 0x20) return CString();
    return resolved;
}

// Whether the text holds an element of that name (not merely a longer name
// that starts the same, such as "<feedback").
bool HoldsElement(std::string_view text, const char* pszOpen)
{
    const size_t length = strlen(pszOpen);
    for (size_t at = text.find(pszOpen); at != std::string_view::npos;
         at = text.find(pszOpen, at + 1))
    {
        if (at + length >= text.size()) return false;
        const char next = text[at + length];
        if (next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\r' ||
            next == '\n')
            return true;
    }
    return false;
}
} // namespace

bool CFeedDiscovery::CWalk::MayFetch(const char* pszUrl)
{
    if ((pStop && pStop->load()) || GetStopDownloadEvent().IsSet()) return false;
    if (nRequests >= kMaxRequests) return false;
    if (!fetched.insert(pszUrl ? pszUrl : "").second) return false;
    nRequests++;
    return true;
}

bool CFeedDiscovery::Discover(COpmlDocument& doc, const char* pszUrl, int nDepth,
                              const std::atomic<bool>* pStop)
{
    CWalk walk{doc, pStop, {}, 0};
    return DiscoverAt(walk, pszUrl, nDepth, true);
}

bool CFeedDiscovery::DiscoverInText(COpmlDocument& doc, const char* pszText, size_t nLength,
                                    const char* pszUrl, int nDepth)
{
    CWalk walk{doc, nullptr, {}, 0};
    if (pszUrl) walk.fetched.insert(pszUrl);
    return DiscoverText(walk, pszText, nLength, pszUrl, nDepth, true);
}

bool CFeedDiscovery::DiscoverAt(CWalk& walk, const char* pszUrl, int nDepth, bool bTop)
{
    if (!IsWebAddress(pszUrl) || !walk.MayFetch(pszUrl)) return false;
    CHttpClient http;
    if (!http.OpenUrl(pszUrl) || !http.GetBody()) return false;
    return DiscoverText(walk, http.GetBody(), http.GetBodyLength(), pszUrl, nDepth, bTop);
}

bool CFeedDiscovery::DiscoverText(CWalk& walk, const char* pszText, size_t nLength,
                                  const char* pszUrl, int nDepth, bool bTop)
{
    if (!pszText) return false;
    COpmlDocument& doc = walk.doc;
    nDepth = std::min(nDepth, kMaxDepth);
    std::string_view text(pszText, nLength);
    if (text.find("<?xml") != std::string_view::npos)
    {
        if (HoldsElement(text, "<rss") || HoldsElement(text, "<rdf:RDF") ||
            HoldsElement(text, "<feed"))
        {
            CNewsFeed feed;
            if (feed.Parse(pszText, nLength, pszUrl))
                doc.AddChild(feed.m_channel.m_strTitle, pszUrl);
            return true;
        }
        if (HoldsElement(text, "<opml"))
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
        CString href = FeedAddress(pszUrl, link.m_strHref);
        if (href.IsEmpty()) continue;
        if (kind == "news")
        {
            if (doc.Find(href, COpmlDocument::FindFeeds, COpmlDocument::FieldFeedUrl)) continue;
            if (!page.m_strTitle.IsEmpty()) doc.CurrentRoot().m_strName = page.m_strTitle;
            doc.AddChild(link.m_strTitle, href);
        }
        else if (walk.MayFetch(href))
        {
            COpmlEntry* folder = doc.AddEntry(&doc.CurrentRoot(), kind, "", "", "", "");
            doc.LoadUrl(href, folder);
        }
    }

    if (nDepth > 0)
    {
        for (const CString& anchor : page.m_anchors)
        {
            if ((walk.pStop && walk.pStop->load()) || GetStopDownloadEvent().IsSet()) break;
            if (walk.nRequests >= kMaxRequests) break;
            if (!IsFeedLikeAnchor(anchor)) continue;
            CString resolved = FeedAddress(pszUrl, anchor);
            if (resolved.IsEmpty()) continue;
            if (doc.Find(resolved, COpmlDocument::FindFeeds, COpmlDocument::FieldFeedUrl)) continue;
            DiscoverAt(walk, resolved, nDepth - 1, false);
        }
    }
    return true;
}
