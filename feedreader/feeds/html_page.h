// What feed discovery and the feed indicator read of an HTML page: its
// title, its link elements and the addresses of its anchors, in document
// order. The page is parsed with libxml2's forgiving HTML parser, which
// reaches no network and loads no external entity.
#pragma once

#include "platform/base/cstring.h"

#include <cstddef>
#include <vector>

// One link element; an attribute the element lacks reads as empty.
struct CPageLink
{
    CString m_strRel;
    CString m_strType;
    CString m_strHref;
    CString m_strTitle;

    bool IsComplete() const
    {
        return !m_strRel.IsEmpty() && !m_strType.IsEmpty() && !m_strHref.IsEmpty();
    }
};

struct CHtmlPage
{
    CString m_strTitle;
    std::vector<CPageLink> m_links;
    std::vector<CString> m_anchors; // href of each "a" element that has one
};

// False when the text cannot be parsed as HTML at all.
bool ReadHtmlPage(const char* pszText, size_t nLength, CHtmlPage& page);

// The kind of a link element: "news" for an announced RSS feed (rel
// "alternate", type "application/rss+xml"), "subscriptions" or "blogroll"
// for an announced outline (type "text/x-opml"), else empty. Case is ignored.
CString FeedLinkKind(const CPageLink& link);

// Whether an anchor's address looks like a feed: the lower-cased path part
// (no query or fragment) ends in ".xml" or ".rss" or contains "rss".
bool IsFeedLikeAnchor(const char* pszHref);
