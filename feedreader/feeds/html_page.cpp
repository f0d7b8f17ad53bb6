#include "feedreader/feeds/html_page.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <memory>
#include <strings.h>

namespace
{
struct HtmlDocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

CString Attr(xmlNode* node, const char* name)
{
    CString value;
    if (xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)))
    {
        value = reinterpret_cast<const char*>(v);
        xmlFree(v);
    }
    return value;
}

CString TextOf(xmlNode* node)
{
    CString text;
    if (xmlChar* v = xmlNodeGetContent(node))
    {
        text = reinterpret_cast<const char*>(v);
        xmlFree(v);
    }
    text.Trim();
    return text;
}

bool IsElement(xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && node->name &&
           strcasecmp(reinterpret_cast<const char*>(node->name), name) == 0;
}
} // namespace

bool ReadHtmlPage(const char* pszText, size_t nLength, CHtmlPage& page)
{
    page = CHtmlPage();
    if (!pszText || nLength > INT_MAX) return false;
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    std::unique_ptr<xmlDoc, HtmlDocFree> doc(
        htmlReadMemory(pszText, (int)nLength, nullptr, "UTF-8", options));
    if (!doc) return false;

    // Document order without recursion, so that deep markup cannot exhaust the stack.
    bool haveTitle = false;
    xmlNode* node = doc->children;
    while (node)
    {
        if (IsElement(node, "title") && !haveTitle)
        {
            page.m_strTitle = TextOf(node);
            haveTitle = true;
        }
        else if (IsElement(node, "link"))
        {
            CPageLink link;
            link.m_strRel = Attr(node, "rel");
            link.m_strType = Attr(node, "type");
            link.m_strHref = Attr(node, "href");
            link.m_strTitle = Attr(node, "title");
            page.m_links.push_back(link);
        }
        else if (IsElement(node, "a"))
        {
            CString href = Attr(node, "href");
            if (!href.IsEmpty()) page.m_anchors.push_back(href);
        }

        if (node->children && node->type == XML_ELEMENT_NODE)
        {
            node = node->children;
            continue;
        }
        while (node && !node->next)
        {
            node = node->parent;
            if (node && node->type != XML_ELEMENT_NODE) node = nullptr;
        }
        if (node) node = node->next;
    }
    return true;
}

CString FeedLinkKind(const CPageLink& link)
{
    if (!link.IsComplete()) return CString();
    if (link.m_strRel.CompareNoCase("alternate") == 0 &&
        link.m_strType.CompareNoCase("application/rss+xml") == 0)
        return "news";
    if (link.m_strType.CompareNoCase("text/x-opml") == 0)
    {
        if (link.m_strRel.CompareNoCase("subscriptions") == 0) return "subscriptions";
        if (link.m_strRel.CompareNoCase("blogroll") == 0) return "blogroll";
    }
    return CString();
}

bool IsFeedLikeAnchor(const char* pszHref)
{
    if (!pszHref) return false;
    CString path = pszHref;
    int cut = path.FindOneOf("?#");
    if (cut >= 0) path = path.Left(cut);
    int scheme = path.Find("://");
    if (scheme >= 0)
    {
        int slash = path.Find('/', scheme + 3);
        path = slash >= 0 ? path.Mid(slash) : CString();
    }
    path.MakeLower();
    int n = path.GetLength();
    auto endsWith = [&](const char* s)
    {
        int k = (int)strlen(s);
        return n >= k && strcmp(path.GetString() + n - k, s) == 0;
    };
    return endsWith(".xml") || endsWith(".rss") || path.Find("rss") >= 0;
}
