#include "feedreader/feeds/html_page.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <climits>
#include <cstring>
#include <memory>
#include <strings.h>

namespace
{
struct ParserFree
{
    void operator()(htmlParserCtxt* ctxt) const { htmlFreeParserCtxt(ctxt); }
};

// What the parser's events gather: the page is read as the parser walks it,
// without building its tree, so a page of many thousand elements costs
// neither a node per element nor a second walk.
struct CPageReader
{
    CHtmlPage& page;
    bool haveTitle = false;
    int titleDepth = 0; // open "title" elements while the first title is read
};

const char* AttrOf(const xmlChar** atts, const char* name)
{
    if (!atts) return nullptr;
    for (; atts[0]; atts += 2)
        if (strcasecmp(reinterpret_cast<const char*>(atts[0]), name) == 0)
            return atts[1] ? reinterpret_cast<const char*>(atts[1]) : "";
    return nullptr;
}

CString Attr(const xmlChar** atts, const char* name)
{
    const char* value = AttrOf(atts, name);
    return value ? CString(value) : CString();
}

bool Is(const xmlChar* element, const char* name)
{
    return element && strcasecmp(reinterpret_cast<const char*>(element), name) == 0;
}

void OnStart(void* ctx, const xmlChar* name, const xmlChar** atts)
{
    auto& reader = *static_cast<CPageReader*>(static_cast<htmlParserCtxt*>(ctx)->_private);
    if (Is(name, "title"))
    {
        if (!reader.haveTitle) ++reader.titleDepth;
    }
    else if (Is(name, "link"))
    {
        CPageLink link;
        link.m_strRel = Attr(atts, "rel");
        link.m_strType = Attr(atts, "type");
        link.m_strHref = Attr(atts, "href");
        link.m_strTitle = Attr(atts, "title");
        reader.page.m_links.push_back(std::move(link));
    }
    else if (Is(name, "a"))
    {
        CString href = Attr(atts, "href");
        if (!href.IsEmpty()) reader.page.m_anchors.push_back(std::move(href));
    }
}

void OnEnd(void* ctx, const xmlChar* name)
{
    auto& reader = *static_cast<CPageReader*>(static_cast<htmlParserCtxt*>(ctx)->_private);
    if (Is(name, "title") && reader.titleDepth > 0 && --reader.titleDepth == 0)
    {
        reader.page.m_strTitle.Trim();
        reader.haveTitle = true;
    }
}

void OnText(void* ctx, const xmlChar* text, int len)
{
    auto& reader = *static_cast<CPageReader*>(static_cast<htmlParserCtxt*>(ctx)->_private);
    if (reader.titleDepth > 0 && len > 0)
        reader.page.m_strTitle += CString(reinterpret_cast<const char*>(text), len);
}
} // namespace

bool ReadHtmlPage(const char* pszText, size_t nLength, CHtmlPage& page)
{
    page = CHtmlPage();
    if (!pszText || nLength > INT_MAX) return false;
    std::unique_ptr<htmlParserCtxt, ParserFree> ctxt(
        htmlCreateMemoryParserCtxt(pszText, (int)nLength));
    if (!ctxt || !ctxt->sax) return false;
    // Only the events the page needs; the rest of the handler stays empty,
    // so the parser builds no tree.
    htmlSAXHandler* sax = ctxt->sax;
    memset(sax, 0, sizeof(*sax));
    sax->initialized = 1;
    sax->startElement = OnStart;
    sax->endElement = OnEnd;
    sax->characters = OnText;
    sax->cdataBlock = OnText;
    CPageReader reader{page};
    ctxt->_private = &reader;
    // The text is read as UTF-8 whatever the page's own meta element says.
    xmlSwitchEncoding(ctxt.get(), XML_CHAR_ENCODING_UTF8);
    htmlCtxtUseOptions(ctxt.get(), HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                       HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC);
    htmlParseDocument(ctxt.get());
    // A title the page never closed is what was read of it.
    if (reader.titleDepth > 0) page.m_strTitle.Trim();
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
