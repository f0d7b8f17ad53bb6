#include "feedreader/feeds/news_feed.h"

#include "platform/base/large_buffers.h"
#include "platform/net/http_client.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <strings.h>

namespace
{
bool NameIs(const pugi::xml_node& node, const char* name)
{
    // Names whose first letters differ are told apart without the full
    // comparison; every name asked for starts with an ASCII letter.
    const char* own = node.name();
    return (tolower((unsigned char)*own) == tolower((unsigned char)*name)) &&
           strcasecmp(own, name) == 0;
}

bool NameIsAny(const pugi::xml_node& node, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (NameIs(node, name)) return true;
    return false;
}

pugi::xml_node FirstChildNamed(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && NameIs(child, name)) return child;
    return pugi::xml_node();
}

const char* AttributeNoCase(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_attribute attr : node.attributes())
        if (strcasecmp(attr.name(), name) == 0) return attr.value();
    return "";
}

// The element's text: its text and CDATA children joined. An element that
// holds markup (inline XHTML content) gives that markup as written.
CString ElementText(const pugi::xml_node& node)
{
    // The common case, one text or CDATA child and nothing else, is copied
    // once.
    pugi::xml_node first = node.first_child();
    if (first && !first.next_sibling() &&
        (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return CString(first.value());
    bool bElements = false;
    std::string text;
    for (pugi::xml_node child : node.children())
    {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
        else if (child.type() == pugi::node_element)
            bElements = true;
    }
    if (!bElements) return CString(std::move(text));
    std::ostringstream out;
    for (pugi::xml_node child : node.children())
        child.print(out, "", pugi::format_raw, pugi::encoding_utf8);
    return CString(out.str());
}

// RSS dates are meant to be RFC 822, but "dc:date" is W3C in practice; a
// date that one reader cannot read is tried with the other, and 0 stays when
// neither can.
FEEDTIME RssDate(const pugi::xml_node& node)
{
    CString text = ElementText(node);
    FEEDTIME t = 0;
    if (!ParseRfc822Date(t, text) && !ParseW3cDate(t, text)) t = 0;
    return t;
}

FEEDTIME AtomDate(const pugi::xml_node& node)
{
    FEEDTIME t = 0;
    ParseW3cDate(t, ElementText(node));
    return t;
}

bool IsElement(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element;
}

void ReadRssItem(const pugi::xml_node& item, CItemRecord& rec)
{
    for (pugi::xml_node el : item.children())
    {
        if (!IsElement(el)) continue;
        if (NameIs(el, "title"))
            rec.m_strTitle = ElementText(el);
        else if (NameIsAny(el, {"subject", "dc:subject"}))
            rec.m_strSubject = ElementText(el);
        else if (NameIs(el, "description"))
            rec.m_strSummary = ElementText(el);
        else if (NameIsAny(el, {"content", "content:encoded"}))
            rec.m_strContent = ElementText(el);
        else if (NameIs(el, "dc:creator"))
            rec.m_strAuthorName = ElementText(el);
        else if (NameIs(el, "link"))
            rec.m_strLink = ElementText(el);
        else if (NameIsAny(el, {"pubDate", "dc:date"}))
            rec.m_tIssued = RssDate(el);
        else if (NameIs(el, "comments"))
            rec.m_strComments = ElementText(el);
        else if (NameIs(el, "enclosure"))
        {
            rec.m_strEnclosureUrl = AttributeNoCase(el, "url");
            rec.m_strEnclosureType = AttributeNoCase(el, "type");
        }
        else if (NameIs(el, "guid"))
            rec.m_strGUID = ElementText(el);
    }
}

// Atom 1.0: a link without rel is the alternate one; the first wins.
void ReadAtom10Link(const pugi::xml_node& el, CString& link)
{
    const char* rel = AttributeNoCase(el, "rel");
    if (link.IsEmpty() && (!*rel || strcasecmp(rel, "alternate") == 0))
        link = AttributeNoCase(el, "href");
}

// Atom 1.0 text constructs as HTML: "html" is escaped markup (the element's
// text), "xhtml" is the markup inside one div, and "text" (the default) is
// plain text, whose markup characters are escaped.
CString Atom10Html(const pugi::xml_node& el)
{
    const char* type = AttributeNoCase(el, "type");
    if (strcasecmp(type, "html") == 0) return ElementText(el);
    if (strcasecmp(type, "xhtml") == 0)
    {
        pugi::xml_node div;
        for (pugi::xml_node child : el.children())
            if (IsElement(child))
            {
                div = child;
                break;
            }
        if (!div) return ElementText(el);
        std::ostringstream out;
        for (pugi::xml_node child : div.children())
            child.print(out, "", pugi::format_raw, pugi::encoding_utf8);
        return CString(out.str());
    }
    CString text = ElementText(el);
    std::string html;
    html.reserve(text.GetLength());
    for (char c : text.str())
    {
        if (c == '&')
            html += "&amp;";
        else if (c == '<')
            html += "&lt;";
        else if (c == '>')
            html += "&gt;";
        else
            html += c;
    }
    return CString(std::move(html));
}

void ReadAtom10Entry(const pugi::xml_node& entry, CItemRecord& rec)
{
    for (pugi::xml_node el : entry.children())
    {
        if (!IsElement(el)) continue;
        if (NameIs(el, "title"))
            rec.m_strTitle = ElementText(el);
        else if (NameIs(el, "summary"))
            rec.m_strSummary = Atom10Html(el);
        else if (NameIs(el, "content"))
            rec.m_strContent = Atom10Html(el);
        else if (NameIs(el, "author"))
        {
            for (pugi::xml_node a : el.children())
            {
                if (!IsElement(a)) continue;
                if (NameIs(a, "name"))
                    rec.m_strAuthorName = ElementText(a);
                else if (NameIs(a, "email"))
                    rec.m_strAuthorEmail = ElementText(a);
            }
        }
        else if (NameIs(el, "link"))
            ReadAtom10Link(el, rec.m_strLink);
        else if (NameIs(el, "published"))
            rec.m_tIssued = AtomDate(el);
        else if (NameIs(el, "updated"))
            rec.m_tModified = AtomDate(el);
        else if (NameIs(el, "id"))
            rec.m_strGUID = ElementText(el);
    }
}

void ReadAtomEntry(const pugi::xml_node& entry, CItemRecord& rec)
{
    for (pugi::xml_node el : entry.children())
    {
        if (!IsElement(el)) continue;
        if (NameIs(el, "title"))
            rec.m_strTitle = ElementText(el);
        else if (NameIs(el, "summary"))
            rec.m_strSummary = ElementText(el);
        else if (NameIs(el, "content"))
            rec.m_strContent = ElementText(el);
        else if (NameIs(el, "author"))
        {
            for (pugi::xml_node a : el.children())
            {
                if (!IsElement(a)) continue;
                if (NameIs(a, "name"))
                    rec.m_strAuthorName = ElementText(a);
                else if (NameIs(a, "url"))
                    rec.m_strAuthorUrl = ElementText(a);
                else if (NameIs(a, "email"))
                    rec.m_strAuthorEmail = ElementText(a);
            }
        }
        else if (NameIs(el, "link"))
        {
            if (strcasecmp(AttributeNoCase(el, "rel"), "alternate") == 0)
                rec.m_strLink = AttributeNoCase(el, "href");
        }
        else if (NameIs(el, "created"))
            rec.m_tCreated = AtomDate(el);
        else if (NameIs(el, "issued"))
            rec.m_tIssued = AtomDate(el);
        else if (NameIs(el, "modified"))
            rec.m_tModified = AtomDate(el);
        else if (NameIs(el, "id"))
            rec.m_strGUID = ElementText(el);
    }
}

// The number of elements named name from first on among its siblings, so
// that the items can be given their room at once.
size_t CountNamed(pugi::xml_node first, const char* name)
{
    size_t n = 0;
    for (pugi::xml_node el = first; el; el = el.next_sibling())
        if (IsElement(el) && NameIs(el, name)) ++n;
    return n;
}

// Room for n more items at once. The records of a large feed fill several
// megabytes front to back right away, so that memory is asked for in large
// pages.
void ReserveItems(std::vector<CItemRecord>& items, size_t n)
{
    items.reserve(items.size() + n);
    AdviseLargeBuffer(items.data(), items.capacity() * sizeof(CItemRecord));
}

// One pass over the children of a channel (or, for RSS 1.0, of the document
// element after its channel).
void ReadRssChildren(pugi::xml_node first, CChannelRecord& ch, std::vector<CItemRecord>& items)
{
    for (pugi::xml_node el = first; el; el = el.next_sibling())
    {
        if (!IsElement(el)) continue;
        if (NameIs(el, "title"))
            ch.m_strTitle = ElementText(el);
        else if (NameIs(el, "description"))
            ch.m_strSummary = ElementText(el);
        else if (NameIs(el, "link"))
            ch.m_strLink = ElementText(el);
        else if (NameIsAny(el, {"language", "dc:language"}))
            ch.m_strLanguage = ElementText(el);
        else if (NameIsAny(el, {"category", "dc:subject"}))
            ch.m_strCategory = ElementText(el);
        else if (NameIsAny(el, {"copyright", "dc:rights"}))
            ch.m_strCopyright = ElementText(el);
        else if (NameIs(el, "ttl"))
            ch.m_nTTL = atol(ElementText(el));
        else if (NameIsAny(el, {"pubDate", "dc:date"}))
            ch.m_tIssued = RssDate(el);
        else if (NameIs(el, "lastBuildDate"))
            ch.m_tModified = RssDate(el);
        else if (NameIs(el, "image"))
        {
            for (pugi::xml_node im : el.children())
            {
                if (!IsElement(im)) continue;
                if (NameIs(im, "title"))
                    ch.m_strImageTitle = ElementText(im);
                else if (NameIs(im, "url"))
                    ch.m_strImageUrl = ElementText(im);
                else if (NameIs(im, "link"))
                    ch.m_strImageLink = ElementText(im);
                else if (NameIs(im, "width"))
                    ch.m_strImageWidth = ElementText(im);
                else if (NameIs(im, "height"))
                    ch.m_strImageHeight = ElementText(im);
            }
        }
        else if (NameIs(el, "item"))
            ReadRssItem(el, items.emplace_back());
    }
}

bool ParseRss(const pugi::xml_node& root, CNewsFeed& feed)
{
    feed.m_channel.m_strFormatName = root.name();
    pugi::xml_node channel = FirstChildNamed(root, "channel");
    if (!channel) return false;
    // RSS 1.0 keeps its items and image beside the channel, not inside it.
    const bool bRdf = NameIs(root, "rdf:RDF");
    ReserveItems(feed.m_items, CountNamed(channel.first_child(), "item") +
                                   (bRdf ? CountNamed(channel.next_sibling(), "item") : 0));
    ReadRssChildren(channel.first_child(), feed.m_channel, feed.m_items);
    if (bRdf) ReadRssChildren(channel.next_sibling(), feed.m_channel, feed.m_items);
    feed.m_bParsed = true;
    return true;
}

// Atom 1.0 (its namespace on the document element) names some elements
// differently from 0.3 and reads links, dates and texts by its own rules.
bool ParseAtom10(const pugi::xml_node& root, CNewsFeed& feed)
{
    CChannelRecord& ch = feed.m_channel;
    ch.m_strFormatName = "atom";
    ReserveItems(feed.m_items, CountNamed(root.first_child(), "entry"));
    for (pugi::xml_node el : root.children())
    {
        if (!IsElement(el)) continue;
        if (NameIs(el, "title"))
            ch.m_strTitle = ElementText(el);
        else if (NameIs(el, "subtitle"))
            ch.m_strSummary = Atom10Html(el);
        else if (NameIs(el, "link"))
            ReadAtom10Link(el, ch.m_strLink);
        else if (NameIs(el, "updated"))
            ch.m_tModified = AtomDate(el);
        else if (NameIs(el, "id"))
            ch.m_strGUID = ElementText(el);
        else if (NameIs(el, "entry"))
            ReadAtom10Entry(el, feed.m_items.emplace_back());
    }
    feed.m_bParsed = true;
    return true;
}

bool ParseAtom(const pugi::xml_node& root, CNewsFeed& feed)
{
    if (strcmp(root.attribute("xmlns").value(), "http://www.w3.org/2005/Atom") == 0)
        return ParseAtom10(root, feed);
    CChannelRecord& ch = feed.m_channel;
    ch.m_strFormatName = "atom";
    ReserveItems(feed.m_items, CountNamed(root.first_child(), "entry"));
    for (pugi::xml_node el : root.children())
    {
        if (!IsElement(el)) continue;
        if (NameIs(el, "title"))
            ch.m_strTitle = ElementText(el);
        else if (NameIs(el, "tagline"))
            ch.m_strSummary = ElementText(el);
        else if (NameIs(el, "link"))
        {
            if (strcasecmp(AttributeNoCase(el, "rel"), "alternate") == 0)
                ch.m_strLink = AttributeNoCase(el, "href");
        }
        else if (NameIs(el, "modified"))
            ch.m_tModified = AtomDate(el);
        else if (NameIs(el, "id"))
            ch.m_strGUID = ElementText(el);
        else if (NameIs(el, "entry"))
            ReadAtomEntry(el, feed.m_items.emplace_back());
    }
    feed.m_bParsed = true;
    return true;
}

// The length of a numeric character reference at p ("&#...;") that names no
// character: NUL, a UTF-16 surrogate or a value past U+10FFFF; 0 for any
// other text.
size_t BadReferenceLength(const char* p, const char* end)
{
    if (end - p < 4 || p[1] != '#') return 0;
    const char* q = p + 2;
    const bool bHex = *q == 'x';
    if (bHex) ++q;
    const char* digits = q;
    unsigned long value = 0;
    for (; q < end; ++q)
    {
        int d;
        if (*q >= '0' && *q <= '9')
            d = *q - '0';
        else if (bHex && *q >= 'a' && *q <= 'f')
            d = *q - 'a' + 10;
        else if (bHex && *q >= 'A' && *q <= 'F')
            d = *q - 'A' + 10;
        else
            break;
        value = std::min<unsigned long>(value * (bHex ? 16 : 10) + d, 0x110000);
    }
    if (q == digits || q == end || *q != ';') return 0;
    bool bBad = value == 0 || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF;
    return bBad ? (size_t)(q + 1 - p) : 0;
}

// The document with every reference that names no character replaced by
// one to U+FFFD, so that no text is cut at a NUL or carries invalid UTF-8.
// CDATA sections and comments are copied as they are. False (and out left
// empty) when the document holds no such reference.
bool ReplaceBadReferences(const char* text, size_t n, std::string& out)
{
    const char* end = text + n;
    const char* copied = text;
    const char* p = text;
    while (p < end)
    {
        const char* amp = (const char*)memchr(p, '&', end - p);
        if (!amp) break;
        // A CDATA section or comment that begins before the reference is
        // skipped whole; each '<' is looked at once.
        const char* skipTo = nullptr;
        for (const char* lt = p; (lt = (const char*)memchr(lt, '<', amp - lt)); ++lt)
        {
            const char* close = nullptr;
            if (end - lt >= 9 && memcmp(lt, "<![CDATA[", 9) == 0)
                close = "]]>";
            else if (end - lt >= 4 && memcmp(lt, "<!--", 4) == 0)
                close = "-->";
            if (!close) continue;
            size_t at = std::string_view(lt, end - lt).find(close, 4);
            skipTo = at == std::string_view::npos ? end : lt + at + 3;
            break;
        }
        if (skipTo)
        {
            p = skipTo;
            continue;
        }
        if (size_t len = BadReferenceLength(amp, end))
        {
            if (out.empty()) out.reserve(n + 16);
            out.append(copied, amp - copied);
            out += "&#xFFFD;";
            copied = amp + len;
        }
        p = amp + 1;
    }
    if (copied == text) return false;
    out.append(copied, end - copied);
    return true;
}

bool ParseDocument(CNewsFeed& feed, const char* pszText, size_t nLength, std::string* pOwned,
                   const char* pszUrl);

bool HasUnicodeBom(const char* p, size_t n)
{
    const unsigned char* u = (const unsigned char*)p;
    return (n >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) ||
           (n >= 4 && u[0] == 0 && u[1] == 0 && u[2] == 0xFE && u[3] == 0xFF);
}
} // namespace

void CNewsFeed::Reset()
{
    auto httpInfo = m_channel.m_httpInfo;
    auto dataInfo = m_channel.m_dataInfo;
    m_channel.SetDefaults();
    m_channel.m_httpInfo = httpInfo;
    m_channel.m_dataInfo = dataInfo;
    m_items.clear();
    m_bParsed = false;
}

bool CNewsFeed::Fetch(const char* pszUrl, const char* pszHeaders, const char* pszUser,
                      const char* pszPassword, int nRemember, int* pStatus,
                      const std::atomic<bool>* pCancel)
{
    Reset();
    CHttpClient client;
    client.SetCancelFlag(pCancel);
    if (pszUser && *pszUser && pszPassword && *pszPassword)
        client.SetCredentials(pszUser, pszPassword, nRemember);
    if (!client.Request(pszUrl, pszHeaders, nullptr, "GET"))
    {
        if (pStatus) *pStatus = client.GetStatus();
        return false;
    }
    m_channel.m_httpInfo.Set("LM", client.GetLastModified());
    m_channel.m_httpInfo.Set("ET", client.GetEntityTag());
    if (client.HasCredentials() && client.GetRemember())
    {
        m_channel.m_strLoginName = client.GetUserName();
        m_channel.m_strPassword = client.GetPassword();
    }
    // The downloaded text is the parser's own to work in.
    std::string body = client.TakeBody();
    return ParseDocument(*this, body.data(), body.size(), &body, pszUrl);
}

bool CNewsFeed::Parse(const char* pszText, const char* pszUrl)
{
    return Parse(pszText, pszText ? strlen(pszText) : 0, pszUrl);
}

bool CNewsFeed::Parse(const char* pszText, size_t nLength, const char* pszUrl)
{
    return ParseDocument(*this, pszText, nLength, nullptr, pszUrl);
}

namespace
{
// Parse's body. When pOwned is given, the text is that string's and the
// reader may work in it instead of in a copy.
bool ParseDocument(CNewsFeed& feed, const char* pszText, size_t nLength, std::string* pOwned,
                   const char* pszUrl)
{
    feed.m_channel.m_strUrl = pszUrl;
    if (!pszText || nLength == 0) return false;

    // Texts are kept as the bytes they arrived in, with the declared
    // encoding beside them; only UTF-16 and UTF-32 documents (with a byte
    // order mark) are turned into UTF-8.
    bool bUnicode = HasUnicodeBom(pszText, nLength);
    std::string mended;
    if (!bUnicode && ReplaceBadReferences(pszText, nLength, mended))
    {
        pszText = mended.data();
        nLength = mended.size();
        pOwned = &mended;
    }
    pugi::xml_document doc;
    const unsigned options = pugi::parse_default | pugi::parse_declaration;
    const pugi::xml_encoding encoding = bUnicode ? pugi::encoding_auto : pugi::encoding_utf8;
    pugi::xml_parse_result result =
        pOwned ? doc.load_buffer_inplace(pOwned->data(), nLength, options, encoding)
               : doc.load_buffer(pszText, nLength, options, encoding);
    if (!result) return false;

    CString charset = "UTF-8";
    pugi::xml_node decl = doc.first_child();
    if (!bUnicode && decl.type() == pugi::node_declaration)
    {
        CString declared = decl.attribute("encoding").value();
        declared.Trim();
        if (!declared.IsEmpty()) charset = declared.MakeLower();
    }
    feed.m_channel.m_strCharset = charset;

    pugi::xml_node root = doc.document_element();
    if (NameIs(root, "rss") || NameIs(root, "rdf:RDF")) return ParseRss(root, feed);
    if (NameIs(root, "feed")) return ParseAtom(root, feed);
    return false;
}
} // namespace
