#include "feedreader/feeds/feed_discovery.h"

#include "feedreader/feeds/feed_utils.h"
#include "feedreader/feeds/html_page.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/feeds/opml_document.h"
#include "platform/net/http_client.h"
#include "platform/net/net_event.h"

#include <algorithm>
#include <cctype>
#include <vector>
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

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An address as discovery compares it: without its fragment, the escapes
// of letters, digits and "-._~" written as the characters they stand for,
// in lower case (the outline compares addresses without regard to case), so
// that two spellings of one address count once.
std::string AddressKey(const char* pszUrl)
{
    std::string key;
    for (const char* p = pszUrl ? pszUrl : ""; *p && *p != '#'; ++p)
    {
        char c = *p;
        const int high = c == '%' ? HexDigit(p[1]) : -1;
        const int low = high >= 0 ? HexDigit(p[2]) : -1;
        if (low >= 0)
        {
            const char decoded = (char)(high * 16 + low);
            if (isalnum((unsigned char)decoded) || std::strchr("-._~", decoded))
            {
                c = decoded;
                p += 2;
            }
        }
        key += (char)tolower((unsigned char)c);
    }
    return key;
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

bool CFeedDiscovery::CWalk::Stopped() const
{
    return (pStop && pStop->load()) || GetStopDownloadEvent().IsSet();
}

bool CFeedDiscovery::CWalk::MayFetch(const char* pszUrl)
{
    if (Stopped()) return false;
    if (nRequests >= kMaxRequests) return false;
    if (!fetched.insert(AddressKey(pszUrl)).second) return false;
    nRequests++;
    return true;
}

bool CFeedDiscovery::CWalk::HasFeed(const char* pszUrl)
{
    // An outline loaded since the last look may have brought feeds: the
    // document's feeds are gathered again, once per outline.
    if (bFeedsStale)
    {
        feeds.clear();
        std::vector<const COpmlEntry*> open{&doc.CurrentRoot()};
        while (!open.empty())
        {
            const COpmlEntry* entry = open.back();
            open.pop_back();
            for (const COpmlEntry& child : entry->m_children)
                if (child.IsFolder())
                    open.push_back(&child);
                else
                    feeds.insert(AddressKey(child.m_strFeedUrl));
        }
        bFeedsStale = false;
    }
    return feeds.count(AddressKey(pszUrl)) != 0;
}

void CFeedDiscovery::CWalk::AddFeed(const char* pszUrl)
{
    feeds.insert(AddressKey(pszUrl));
}

bool CFeedDiscovery::CWalk::Fetch(const char* pszUrl, CHttpClient& http, bool bOpenUrl)
{
    // A stop ends the transfer in progress too.
    http.SetCancelFlag(pStop);
    if (bOpenUrl) return http.OpenUrl(pszUrl) && http.GetBody() && !Stopped();
    if (!doc.m_strUserName.IsEmpty() && !doc.m_strPassword.IsEmpty())
        http.SetCredentials(doc.m_strUserName, doc.m_strPassword, 0);
    return http.Request(pszUrl, nullptr, nullptr, "GET") && http.GetStatus() < 400 &&
           http.GetBody() && !Stopped();
}

bool CFeedDiscovery::Discover(COpmlDocument& doc, const char* pszUrl, int nDepth,
                              const std::atomic<bool>* pStop)
{
    CWalk walk{doc, pStop, {}, 0, {}, true};
    return DiscoverAt(walk, pszUrl, nDepth, true);
}

bool CFeedDiscovery::DiscoverInText(COpmlDocument& doc, const char* pszText, size_t nLength,
                                    const char* pszUrl, int nDepth)
{
    CWalk walk{doc, nullptr, {}, 0, {}, true};
    if (pszUrl) walk.fetched.insert(AddressKey(pszUrl));
    return DiscoverText(walk, pszText, nLength, pszUrl, nDepth, true);
}

bool CFeedDiscovery::DiscoverAt(CWalk& walk, const char* pszUrl, int nDepth, bool bTop)
{
    if (!IsWebAddress(pszUrl) || !walk.MayFetch(pszUrl)) return false;
    CHttpClient http;
    if (!walk.Fetch(pszUrl, http, true)) return false;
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
            walk.bFeedsStale = true;
            return true;
        }
    }

    CHtmlPage page;
    if (!ReadHtmlPage(pszText, nLength, page)) return false;
    // Each link costs a lookup in the sets of addresses seen, so a page of
    // many thousand links takes time in proportion to their number.
    for (const CPageLink& link : page.m_links)
    {
        if (walk.Stopped()) return true;
        CString kind = FeedLinkKind(link);
        if (kind.IsEmpty()) continue;
        CString href = FeedAddress(pszUrl, link.m_strHref);
        if (href.IsEmpty()) continue;
        if (kind == "news")
        {
            if (walk.HasFeed(href)) continue;
            if (!page.m_strTitle.IsEmpty()) doc.CurrentRoot().m_strName = page.m_strTitle;
            doc.AddChild(link.m_strTitle, href);
            walk.AddFeed(href);
        }
        else if (walk.MayFetch(href))
        {
            COpmlEntry* folder = doc.AddEntry(&doc.CurrentRoot(), kind, "", "", "", "");
            if (doc.m_nMode == COpmlDocument::ModeSearch)
                doc.LoadUrl(href, folder);
            else if (CHttpClient http; walk.Fetch(href, http, false))
                doc.LoadText(http.GetBody(), http.GetBodyLength(), folder);
            walk.bFeedsStale = true;
        }
    }

    if (nDepth > 0)
    {
        for (const CString& anchor : page.m_anchors)
        {
            if (walk.Stopped()) break;
            if (walk.nRequests >= kMaxRequests) break;
            if (!IsFeedLikeAnchor(anchor)) continue;
            CString resolved = FeedAddress(pszUrl, anchor);
            if (resolved.IsEmpty()) continue;
            if (walk.HasFeed(resolved)) continue;
            DiscoverAt(walk, resolved, nDepth - 1, false);
        }
    }
    return true;
}
