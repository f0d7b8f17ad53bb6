#include "feedreader/feeds/news_feed.h"

#include "platform/base/large_buffers.h"
#include "platform/net/http_client.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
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

// The element names the readers act on; each spelling has its own value.
enum class Tag
{
    Other,
    Author,
    Category,
    Comments,
    Content,
    ContentEncoded,
    Copyright,
    Created,
    DcCreator,
    DcDate,
    DcLanguage,
    DcRights,
    DcSubject,
    Description,
    Email,
    Enclosure,
    Entry,
    Guid,
    Height,
    Id,
    Image,
    Issued,
    Item,
    Language,
    LastBuildDate,
    Link,
    Modified,
    Name,
    PubDate,
    Published,
    Subject,
    Subtitle,
    Summary,
    Tagline,
    Title,
    Ttl,
    Updated,
    Url,
    Width,
};

// Which of the names an element has, ignoring the case of ASCII letters (as
// NameIs does in the C locale). The name is lower-cased once and then
// compared only with the names of its length, instead of once for every name
// a reader asks for.
Tag ElementTag(const pugi::xml_node& node)
{
    const char* own = node.name();
    char s[16];
    size_t n = 0;
    for (; own[n]; ++n)
    {
        if (n == sizeof(s)) return Tag::Other; // longer than any name asked for
        const char c = own[n];
        s[n] = c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    }
    auto is = [&](const char* name) { return memcmp(s, name, n) == 0; };
    switch (n)
    {
    case 2:
        if (is("id")) return Tag::Id;
        break;
    case 3:
        if (is("ttl")) return Tag::Ttl;
        if (is("url")) return Tag::Url;
        break;
    case 4:
        if (is("item")) return Tag::Item;
        if (is("link")) return Tag::Link;
        if (is("guid")) return Tag::Guid;
        if (is("name")) return Tag::Name;
        break;
    case 5:
        if (is("title")) return Tag::Title;
        if (is("entry")) return Tag::Entry;
        if (is("image")) return Tag::Image;
        if (is("width")) return Tag::Width;
        if (is("email")) return Tag::Email;
        break;
    case 6:
        if (is("author")) return Tag::Author;
        if (is("height")) return Tag::Height;
        if (is("issued")) return Tag::Issued;
        break;
    case 7:
        if (is("pubdate")) return Tag::PubDate;
        if (is("dc:date")) return Tag::DcDate;
        if (is("content")) return Tag::Content;
        if (is("summary")) return Tag::Summary;
        if (is("subject")) return Tag::Subject;
        if (is("updated")) return Tag::Updated;
        if (is("created")) return Tag::Created;
        if (is("tagline")) return Tag::Tagline;
        break;
    case 8:
        if (is("category")) return Tag::Category;
        if (is("comments")) return Tag::Comments;
        if (is("language")) return Tag::Language;
        if (is("modified")) return Tag::Modified;
        if (is("subtitle")) return Tag::Subtitle;
        break;
    case 9:
        if (is("enclosure")) return Tag::Enclosure;
        if (is("copyright")) return Tag::Copyright;
        if (is("dc:rights")) return Tag::DcRights;
        if (is("published")) return Tag::Published;
        break;
    case 10:
        if (is("dc:creator")) return Tag::DcCreator;
        if (is("dc:subject")) return Tag::DcSubject;
        break;
    case 11:
        if (is("description")) return Tag::Description;
        if (is("dc:language")) return Tag::DcLanguage;
        break;
    case 13:
        if (is("lastbuilddate")) return Tag::LastBuildDate;
        break;
    case 15:
        if (is("content:encoded")) return Tag::ContentEncoded;
        break;
    default:
        break;
    }
    return Tag::Other;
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

// The text of a date element: read in place when it is one text or CDATA
// child, as it nearly always is, else ElementText's, kept in copy.
const char* DateText(const pugi::xml_node& node, CString& copy)
{
    pugi::xml_node first = node.first_child();
    if (first && !first.next_sibling() &&
        (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    copy = ElementText(node);
    return copy;
}

// RSS dates are meant to be RFC 822, but "dc:date" is W3C in practice; a
// date that one reader cannot read is tried with the other, and 0 stays when
// neither can.
FEEDTIME RssDate(const pugi::xml_node& node)
{
    CString copy;
    const char* text = DateText(node, copy);
    FEEDTIME t = 0;
    if (!ParseRfc822Date(t, text) && !ParseW3cDate(t, text)) t = 0;
    return t;
}

FEEDTIME AtomDate(const pugi::xml_node& node)
{
    CString copy;
    FEEDTIME t = 0;
    ParseW3cDate(t, DateText(node, copy));
    return t;
}

bool IsElementNode(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element;
}

void ReadRssItem(const pugi::xml_node& item, CItemRecord& rec)
{
    for (pugi::xml_node el : item.children())
    {
        if (!IsElementNode(el)) continue;
        switch (ElementTag(el))
        {
        case Tag::Title:
            rec.m_strTitle = ElementText(el);
            break;
        case Tag::Subject:
        case Tag::DcSubject:
            rec.m_strSubject = ElementText(el);
            break;
        case Tag::Description:
            rec.m_strSummary = ElementText(el);
            break;
        case Tag::Content:
        case Tag::ContentEncoded:
            rec.m_strContent = ElementText(el);
            break;
        case Tag::DcCreator:
            rec.m_strAuthorName = ElementText(el);
            break;
        case Tag::Link:
            rec.m_strLink = ElementText(el);
            break;
        case Tag::PubDate:
        case Tag::DcDate:
            rec.m_tIssued = RssDate(el);
            break;
        case Tag::Comments:
            rec.m_strComments = ElementText(el);
            break;
        case Tag::Enclosure:
            rec.m_strEnclosureUrl = AttributeNoCase(el, "url");
            rec.m_strEnclosureType = AttributeNoCase(el, "type");
            break;
        case Tag::Guid:
            rec.m_strGUID = ElementText(el);
            break;
        default:
            break;
        }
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
            if (IsElementNode(child))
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
        if (!IsElementNode(el)) continue;
        switch (ElementTag(el))
        {
        case Tag::Title:
            rec.m_strTitle = ElementText(el);
            break;
        case Tag::Summary:
            rec.m_strSummary = Atom10Html(el);
            break;
        case Tag::Content:
            rec.m_strContent = Atom10Html(el);
            break;
        case Tag::Author:
            for (pugi::xml_node a : el.children())
            {
                if (!IsElementNode(a)) continue;
                const Tag tag = ElementTag(a);
                if (tag == Tag::Name)
                    rec.m_strAuthorName = ElementText(a);
                else if (tag == Tag::Email)
                    rec.m_strAuthorEmail = ElementText(a);
            }
            break;
        case Tag::Link:
            ReadAtom10Link(el, rec.m_strLink);
            break;
        case Tag::Published:
            rec.m_tIssued = AtomDate(el);
            break;
        case Tag::Updated:
            rec.m_tModified = AtomDate(el);
            break;
        case Tag::Id:
            rec.m_strGUID = ElementText(el);
            break;
        default:
            break;
        }
    }
}

void ReadAtomEntry(const pugi::xml_node& entry, CItemRecord& rec)
{
    for (pugi::xml_node el : entry.children())
    {
        if (!IsElementNode(el)) continue;
        switch (ElementTag(el))
        {
        case Tag::Title:
            rec.m_strTitle = ElementText(el);
            break;
        case Tag::Summary:
            rec.m_strSummary = ElementText(el);
            break;
        case Tag::Content:
            rec.m_strContent = ElementText(el);
            break;
        case Tag::Author:
            for (pugi::xml_node a : el.children())
            {
                if (!IsElementNode(a)) continue;
                const Tag tag = ElementTag(a);
                if (tag == Tag::Name)
                    rec.m_strAuthorName = ElementText(a);
                else if (tag == Tag::Url)
                    rec.m_strAuthorUrl = ElementText(a);
                else if (tag == Tag::Email)
                    rec.m_strAuthorEmail = ElementText(a);
            }
            break;
        case Tag::Link:
            if (strcasecmp(AttributeNoCase(el, "rel"), "alternate") == 0)
                rec.m_strLink = AttributeNoCase(el, "href");
            break;
        case Tag::Created:
            rec.m_tCreated = AtomDate(el);
            break;
        case Tag::Issued:
            rec.m_tIssued = AtomDate(el);
            break;
        case Tag::Modified:
            rec.m_tModified = AtomDate(el);
            break;
        case Tag::Id:
            rec.m_strGUID = ElementText(el);
            break;
        default:
            break;
        }
    }
}

// The number of elements with the tag from first on among its siblings, so
// that the items can be given their room at once.
size_t CountTagged(pugi::xml_node first, Tag tag)
{
    size_t n = 0;
    for (pugi::xml_node el = first; el; el = el.next_sibling())
        if (IsElementNode(el) && ElementTag(el) == tag) ++n;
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
        if (!IsElementNode(el)) continue;
        switch (ElementTag(el))
        {
        case Tag::Title:
            ch.m_strTitle = ElementText(el);
            break;
        case Tag::Description:
            ch.m_strSummary = ElementText(el);
            break;
        case Tag::Link:
            ch.m_strLink = ElementText(el);
            break;
        case Tag::Language:
        case Tag::DcLanguage:
            ch.m_strLanguage = ElementText(el);
            break;
        case Tag::Category:
        case Tag::DcSubject:
            ch.m_strCategory = ElementText(el);
            break;
        case Tag::Copyright:
        case Tag::DcRights:
            ch.m_strCopyright = ElementText(el);
            break;
        case Tag::Ttl:
            ch.m_nTTL = atol(ElementText(el));
            break;
        case Tag::PubDate:
        case Tag::DcDate:
            ch.m_tIssued = RssDate(el);
            break;
        case Tag::LastBuildDate:
            ch.m_tModified = RssDate(el);
            break;
        case Tag::Image:
            for (pugi::xml_node im : el.children())
            {
                if (!IsElementNode(im)) continue;
                switch (ElementTag(im))
                {
                case Tag::Title:
                    ch.m_strImageTitle = ElementText(im);
                    break;
                case Tag::Url:
                    ch.m_strImageUrl = ElementText(im);
                    break;
                case Tag::Link:
                    ch.m_strImageLink = ElementText(im);
                    break;
                case Tag::Width:
                    ch.m_strImageWidth = ElementText(im);
                    break;
                case Tag::Height:
                    ch.m_strImageHeight = ElementText(im);
                    break;
                default:
                    break;
                }
            }
            break;
        case Tag::Item:
            ReadRssItem(el, items.emplace_back());
            break;
        default:
            break;
        }
    }
}

bool ParseRss(const pugi::xml_node& root, CNewsFeed& feed)
{
    feed.m_channel.m_strFormatName = root.name();
    pugi::xml_node channel = FirstChildNamed(root, "channel");
    if (!channel) return false;
    // RSS 1.0 keeps its items and image beside the channel, not inside it.
    const bool bRdf = NameIs(root, "rdf:RDF");
    ReserveItems(feed.m_items, CountTagged(channel.first_child(), Tag::Item) +
                                   (bRdf ? CountTagged(channel.next_sibling(), Tag::Item) : 0));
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
    ReserveItems(feed.m_items, CountTagged(root.first_child(), Tag::Entry));
    for (pugi::xml_node el : root.children())
    {
        if (!IsElementNode(el)) continue;
        switch (ElementTag(el))
        {
        case Tag::Title:
            ch.m_strTitle = ElementText(el);
            break;
        case Tag::Subtitle:
            ch.m_strSummary = Atom10Html(el);
            break;
        case Tag::Link:
            ReadAtom10Link(el, ch.m_strLink);
            break;
        case Tag::Updated:
            ch.m_tModified = AtomDate(el);
            break;
        case Tag::Id:
            ch.m_strGUID = ElementText(el);
            break;
        case Tag::Entry:
            ReadAtom10Entry(el, feed.m_items.emplace_back());
            break;
        default:
            break;
        }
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
    ReserveItems(feed.m_items, CountTagged(root.first_child(), Tag::Entry));
    for (pugi::xml_node el : root.children())
    {
        if (!IsElementNode(el)) continue;
        switch (ElementTag(el))
        {
        case Tag::Title:
            ch.m_strTitle = ElementText(el);
            break;
        case Tag::Tagline:
            ch.m_strSummary = ElementText(el);
            break;
        case Tag::Link:
            if (strcasecmp(AttributeNoCase(el, "rel"), "alternate") == 0)
                ch.m_strLink = AttributeNoCase(el, "href");
            break;
        case Tag::Modified:
            ch.m_tModified = AtomDate(el);
            break;
        case Tag::Id:
            ch.m_strGUID = ElementText(el);
            break;
        case Tag::Entry:
            ReadAtomEntry(el, feed.m_items.emplace_back());
            break;
        default:
            break;
        }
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

void AppendUtf8(std::string& out, uint32_t c)
{
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80)
        out += (char)c;
    else if (c < 0x800)
        out += (char)(0xC0 | (c >> 6)), out += (char)(0x80 | (c & 0x3F));
    else if (c < 0x10000)
        out += (char)(0xE0 | (c >> 12)), out += (char)(0x80 | ((c >> 6) & 0x3F)),
            out += (char)(0x80 | (c & 0x3F));
    else
        out += (char)(0xF0 | (c >> 18)), out += (char)(0x80 | ((c >> 12) & 0x3F)),
            out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
}

// A UTF-16 or UTF-32 document (told by its byte order mark) as UTF-8 without
// the mark; unpaired surrogates and values past U+10FFFF become U+FFFD.
std::string UnicodeToUtf8(const char* p, size_t n)
{
    const unsigned char* u = (const unsigned char*)p;
    std::string out;
    out.reserve(n);
    if (n >= 4 && ((u[0] == 0xFF && u[1] == 0xFE && u[2] == 0 && u[3] == 0) ||
                   (u[0] == 0 && u[1] == 0 && u[2] == 0xFE && u[3] == 0xFF)))
    {
        const bool little = u[0] == 0xFF;
        for (size_t i = 4; i + 4 <= n; i += 4)
            AppendUtf8(out, little ? (uint32_t)u[i] | (uint32_t)u[i + 1] << 8 |
                                         (uint32_t)u[i + 2] << 16 | (uint32_t)u[i + 3] << 24
                                   : (uint32_t)u[i + 3] | (uint32_t)u[i + 2] << 8 |
                                         (uint32_t)u[i + 1] << 16 | (uint32_t)u[i] << 24);
        return out;
    }
    const bool little = u[0] == 0xFF;
    auto unit = [&](size_t i) -> uint32_t
    { return little ? u[i] | u[i + 1] << 8 : u[i] << 8 | u[i + 1]; };
    for (size_t i = 2; i + 2 <= n; i += 2)
    {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 4 <= n)
        {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}
} // namespace

bool MendXmlDocument(const char* pszText, size_t nLength, std::string& out)
{
    out.clear();
    if (!pszText) return false;
    if (!HasUnicodeBom(pszText, nLength)) return ReplaceBadReferences(pszText, nLength, out);
    std::string converted = UnicodeToUtf8(pszText, nLength);
    if (!ReplaceBadReferences(converted.data(), converted.size(), out)) out = std::move(converted);
    return true;
}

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
    // order mark) are turned into UTF-8, before the references are mended
    // like those of any other document.
    bool bUnicode = HasUnicodeBom(pszText, nLength);
    std::string mended;
    if (MendXmlDocument(pszText, nLength, mended))
    {
        pszText = mended.data();
        nLength = mended.size();
        pOwned = &mended;
    }
    pugi::xml_document doc;
    const unsigned options = pugi::parse_default | pugi::parse_declaration;
    const pugi::xml_encoding encoding = pugi::encoding_utf8;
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
