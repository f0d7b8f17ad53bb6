/*
 * Turns outline documents and feed search answers into a tree of entries, which can then be
 * searched, shown in a tree view or handed to the database import. LoadFile, LoadText and, outside
 * search mode, LoadUrl end in ParseText; Search posts a SOAP request and fills the root itself.
 * The mode, title override, id attribute, URL template and credentials are read during a load, so
 * they must be set before it. Output and default lookups start at the current root, which
 * Normalize may move down one level.
 */
#include "feedreader/feeds/opml_document.h"

#include <functional>

#include "feedreader/feeds/html_template.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/store_text.h"
#include "platform/net/http_client.h"
#include "platform/registry/registry.h"

#include <pugixml.hpp>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <strings.h>

namespace
{
constexpr const char* kReaderKey = "Software\\Halvore Vorazavu\\Tidewell";
constexpr const char* kDefaultSearchHost = "search.halvorevorazavu.com";
constexpr const char* kDefaultSearchNamespace = "http://search.halvorevorazavu.com/feeds";

bool SameName(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0;
}

// Starts behind the given sibling, or at the first child when that node is null, and skips text
// and comments. Passing an earlier element makes document order count: a match that stands before
// it is not found.
pugi::xml_node ChildNoCase(pugi::xml_node parent, const char* name,
                           pugi::xml_node after = pugi::xml_node())
{
    pugi::xml_node n = after ? after.next_sibling() : parent.first_child();
    for (; n; n = n.next_sibling())
        if (n.type() == pugi::node_element && SameName(n.name(), name)) return n;
    return {};
}

const char* AttrNoCase(pugi::xml_node node, const char* name)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (SameName(a.name(), name)) return a.value();
    return "";
}

// The element's own text (its first text or CDATA child).
const char* OutlineTextOf(pugi::xml_node node)
{
    return node ? node.text().get() : "";
}

// A missing key, a missing value and an empty value all lead to the default, so a blank registry
// entry cannot leave the search without a host.
CString RegistryText(const char* pszValue, const char* pszDefault)
{
    CRegKey key;
    CString text;
    if (key.Open(HKEY_CURRENT_USER, kReaderKey, KEY_READ) == ERROR_SUCCESS &&
        key.QueryStringValue(pszValue, text) == ERROR_SUCCESS && !text.IsEmpty())
        return text;
    return CString(pszDefault);
}

bool IsOutlineWebAddress(const char* pszUrl)
{
    return pszUrl &&
           (strncasecmp(pszUrl, "http://", 7) == 0 || strncasecmp(pszUrl, "https://", 8) == 0);
}

void ClearEntry(COpmlEntry& e)
{
    e = COpmlEntry();
}

COutlineNode ToNode(const COpmlEntry& e)
{
    COutlineNode node;
    node.m_strTitle = e.m_strName;
    node.m_strUrl = e.m_strFeedUrl;
    for (const COpmlEntry& child : e.m_children)
        node.m_children.push_back(ToNode(child));
    return node;
}

// Goes in document order, tests a folder before its children and stops at the first match. Folders
// are entered even when only feeds are asked for, since feeds may lie within them.
COpmlEntry* FindIn(COpmlEntry& parent, const char* key, int kinds, int field)
{
    for (COpmlEntry& e : parent.m_children)
    {
        if (e.IsFolder())
        {
            if (kinds & COpmlDocument::FindFolders)
            {
                const CString& value =
                    field == COpmlDocument::FieldServiceId ? e.m_strServiceId : e.m_strName;
                // A field number outside 1 to 3 matches no folder, just as it leaves the value
                // pointer null for feeds.
                if ((field >= 1 && field <= 3) && value.CompareNoCase(key) == 0) return &e;
            }
            if (COpmlEntry* found = FindIn(e, key, kinds, field)) return found;
        }
        else if (kinds & COpmlDocument::FindFeeds)
        {
            const CString* value = nullptr;
            if (field == COpmlDocument::FieldName) value = &e.m_strName;
            if (field == COpmlDocument::FieldServiceId) value = &e.m_strServiceId;
            if (field == COpmlDocument::FieldFeedUrl) value = &e.m_strFeedUrl;
            if (value && value->CompareNoCase(key) == 0) return &e;
        }
    }
    return nullptr;
}
} // namespace

CString GetFeedSearchHost()
{
    return RegistryText("FeedSearchHost", kDefaultSearchHost);
}

CString GetFeedSearchNamespace()
{
    return RegistryText("FeedSearchNamespace", kDefaultSearchNamespace);
}

// Follows the child indexes down from the root, so the path {0} gives the root's first child. An
// index past the end stops the walk at the last entry that exists.
COpmlEntry& COpmlDocument::CurrentRoot()
{
    COpmlEntry* e = &m_root;
    for (size_t i : m_currentPath)
    {
        if (i >= e->m_children.size()) break;
        e = &e->m_children[i];
    }
    return *e;
}

const COpmlEntry& COpmlDocument::CurrentRoot() const
{
    return const_cast<COpmlDocument*>(this)->CurrentRoot();
}

void COpmlDocument::Reset()
{
    ClearEntry(m_root);
    m_currentPath.clear();
    m_bLoaded = false;
}

bool COpmlDocument::LoadFile(const char* pszPath)
{
    // Comes before the path is checked, so a failed load leaves no old entries behind.
    Reset();
    // Read as bytes: a UTF-16 or UTF-32 outline holds zero bytes.
    if (!pszPath) return false;
    std::ifstream in(pszPath, std::ios::binary);
    if (!in) return false;
    // The extra parentheses keep this line from being read as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    return ParseText(text.data(), text.size(), &m_root);
}

bool COpmlDocument::LoadText(const char* pszText, COpmlEntry* pTarget)
{
    return LoadText(pszText, pszText ? strlen(pszText) : 0, pTarget);
}

bool COpmlDocument::LoadText(const char* pszText, size_t nLength, COpmlEntry* pTarget)
{
    if (!pTarget)
    {
        Reset();
        pTarget = &m_root;
    }
    if (!pszText) return false;
    return ParseText(pszText, nLength, pTarget);
}

bool COpmlDocument::LoadUrl(const char* pszUrl, COpmlEntry* pTarget)
{
    // The string is a keyword in this mode, so it must branch off before the web address test,
    // which would refuse an ordinary word. The target plays no part.
    if (m_nMode == ModeSearch) return Search(pszUrl);
    if (!pTarget) Reset();
    // Only web addresses are fetched: an outline never makes the reader open
    // a local file or another scheme.
    if (!IsOutlineWebAddress(pszUrl)) return false;
    CHttpClient http;
    if (!m_strUserName.IsEmpty() && !m_strPassword.IsEmpty())
        http.SetCredentials(m_strUserName, m_strPassword, 0);
    if (!http.Request(pszUrl, nullptr, nullptr, "GET") || http.GetStatus() >= 400) return false;
    return LoadText(http.GetBody(), http.GetBodyLength(), pTarget);
}

namespace
{
struct OutlineReader
{
    COpmlDocument& doc;

    void Read(pugi::xml_node parent, COpmlEntry& into, int depth)
    {
        // The body is read at depth 0, so depths 0 to 63 add entries and a call at 64 returns.
        // This bounds the recursion on deeply nested input.
        if (depth >= COpmlDocument::kMaxDepth) return;
        for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        {
            if (n.type() != pugi::node_element || !SameName(n.name(), "outline")) continue;
            CString name = AttrNoCase(n, "title");
            if (name.IsEmpty()) name = AttrNoCase(n, "text");
            CString site = AttrNoCase(n, "htmlUrl");
            CString feed, outline, serviceId;
            CString xmlUrl = AttrNoCase(n, "xmlUrl");
            if (doc.m_nMode == COpmlDocument::ModeOpml)
                feed = xmlUrl;
            else if (doc.m_nMode == COpmlDocument::ModeService && !xmlUrl.IsEmpty())
            {
                outline = xmlUrl;
                serviceId = doc.m_strIdAttribute.IsEmpty()
                                ? CString()
                                : CString(AttrNoCase(n, doc.m_strIdAttribute));
                // The feed address is built from the template: "feed-[fid]" with the id "42"
                // becomes "feed-42". The outline's own xmlUrl is kept apart in the entry.
                feed = doc.m_strUrlTemplate;
                feed.Replace("[fid]", serviceId);
            }
            COpmlEntry* entry = doc.AddEntry(&into, name, feed, serviceId, outline, site);
            // Outlines nested below a feed are not read. The entry pointer holds through the
            // recursion because that adds to the entry's own children, not to the list the entry
            // itself is in.
            if (feed.IsEmpty()) Read(n, *entry, depth + 1);
        }
    }
};
} // namespace

bool COpmlDocument::ParseText(const char* pszText, size_t nLength, COpmlEntry* pTarget)
{
    // Text in UTF-16 or UTF-32 and references to no character are mended
    // first, so that names are never cut short or invalid UTF-8.
    std::string mended;
    const bool bMended = MendXmlDocument(pszText, nLength, mended);
    pugi::xml_document xml;
    // Mended text is already UTF-8 and pugixml is told so; for unchanged text it detects the
    // encoding itself.
    if (!xml.load_buffer(bMended ? mended.data() : pszText, bMended ? mended.size() : nLength,
                         pugi::parse_default, bMended ? pugi::encoding_utf8 : pugi::encoding_auto))
        return false;
    pugi::xml_node opml = ChildNoCase(xml, "opml");
    if (!opml) return false;

    pugi::xml_node head = ChildNoCase(opml, "head");
    if (head)
    {
        pugi::xml_node title = ChildNoCase(head, "title");
        if (title) pTarget->m_strName = OutlineTextOf(title);
    }
    if (!m_strTitleOverride.IsEmpty()) pTarget->m_strName = m_strTitleOverride;

    pugi::xml_node body = ChildNoCase(opml, "body", head);
    if (!body) return false;
    OutlineReader{*this}.Read(body, *pTarget, 0);
    Normalize();
    m_bLoaded = true;
    return true;
}

// Gives a nameless current root a fallback name and steps past a wrapper: when the body holds just
// one folder with 10 feeds, the path becomes {0} and those feeds are the top entries. A call goes
// down one level at most, and a lone feed is not entered.
void COpmlDocument::Normalize()
{
    COpmlEntry& current = CurrentRoot();
    if (current.m_strName.IsEmpty()) current.m_strName = "Opml";
    if (current.m_children.size() == 1 && !current.m_children[0].m_children.empty())
    {
        m_currentPath.push_back(0);
        // CurrentRoot now answers the folder just entered, so the override has to be applied to it
        // as well.
        if (!m_strTitleOverride.IsEmpty()) CurrentRoot().m_strName = m_strTitleOverride;
    }
}

bool COpmlDocument::Search(const char* pszKeyword)
{
    Reset();
    CString keyword = pszKeyword ? pszKeyword : "";
    CString body;
    ReadTextFile(GetStylesFile("findfeeds.xml"), body);
    // The keyword is escaped first, so that an ampersand or angle bracket in it cannot break the
    // request's XML.
    FillPlaceholder(body, "keyword", XmlEscape(keyword));

    CString ns = GetFeedSearchNamespace();
    CString headers;
    headers.Format("Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"%s/SearchForFeeds\"",
                   ns.GetString());
    CString url = "http://" + GetFeedSearchHost() + "/services/FindFeeds.asmx";
    CHttpClient http;
    if (!http.Request(url, headers, body, "POST") || http.GetStatus() >= 400) return false;

    m_root.m_strName = "Search for news channel: " + keyword;
    m_root.m_strFeedUrl.Empty();
    pugi::xml_document xml;
    if (!xml.load_buffer(http.GetBody(), http.GetBodyLength(), pugi::parse_default,
                         pugi::encoding_auto))
        return false;
    pugi::xml_node node = xml;
    // Each step goes one element deeper, and a missing element makes the search fail. pugixml does
    // not resolve namespaces, so the soap prefix is compared as part of the name.
    for (const char* step :
         {"soap:Envelope", "soap:Body", "SearchForFeedsResponse", "SearchForFeedsResult"})
    {
        node = ChildNoCase(node, step);
        if (!node) return false;
    }
    for (pugi::xml_node info = node.first_child(); info; info = info.next_sibling())
    {
        if (info.type() != pugi::node_element || !SameName(info.name(), "FeedInfo")) continue;
        pugi::xml_node title = ChildNoCase(info, "Title");
        pugi::xml_node xmlUrl = ChildNoCase(info, "XmlUrl", title);
        AddChild(OutlineTextOf(title), OutlineTextOf(xmlUrl));
    }
    // An empty result element gets here too: a search that finds nothing still succeeds.
    m_bLoaded = true;
    return true;
}

// Null strings are stored as empty ones, and an empty feed address makes the entry a folder. Use
// the returned pointer before adding a sibling: the parent's vector may move its entries when it
// grows.
COpmlEntry* COpmlDocument::AddEntry(COpmlEntry* pParent, const char* pszName,
                                    const char* pszFeedUrl, const char* pszServiceId,
                                    const char* pszOutlineUrl, const char* pszSiteUrl)
{
    if (!pParent) pParent = &CurrentRoot();
    COpmlEntry entry;
    entry.m_strName = pszName ? pszName : "";
    entry.m_strFeedUrl = pszFeedUrl ? pszFeedUrl : "";
    entry.m_strServiceId = pszServiceId ? pszServiceId : "";
    entry.m_strOutlineUrl = pszOutlineUrl ? pszOutlineUrl : "";
    entry.m_strSiteUrl = pszSiteUrl ? pszSiteUrl : "";
    pParent->m_children.push_back(std::move(entry));
    return &pParent->m_children.back();
}

COpmlEntry* COpmlDocument::AddChild(const char* pszName, const char* pszFeedUrl)
{
    return AddEntry(&CurrentRoot(), pszName, pszFeedUrl, nullptr, nullptr, nullptr);
}

// A null key counts as an empty one, which matches the first entry of the asked kinds whose field
// is empty.
COpmlEntry* COpmlDocument::Find(const char* pszKey, int nKinds, int nField, COpmlEntry* pStart)
{
    return FindIn(pStart ? *pStart : CurrentRoot(), pszKey ? pszKey : "", nKinds, nField);
}

// A lone folder without children passes as well, and the address is then empty.
bool COpmlDocument::GetSingleFeed(CString& address) const
{
    const COpmlEntry& current = CurrentRoot();
    if (current.m_children.size() != 1 || !current.m_children[0].m_children.empty()) return false;
    address = current.m_children[0].m_strFeedUrl;
    return true;
}

COutlineNode COpmlDocument::ToOutline() const
{
    return ToNode(CurrentRoot());
}

// The view receives pointers to entries inside this document, so they hold only while the document
// lives and its tree is unchanged.
void COpmlDocument::FillTree(IOutlineTreeView& tree) const
{
    std::function<void(IOutlineTreeView::Item, const COpmlEntry&)> below =
        [&](IOutlineTreeView::Item parent, const COpmlEntry& entry)
    {
        for (const COpmlEntry& child : entry.m_children)
        {
            IOutlineTreeView::Item item =
                tree.InsertOutlineItem(parent, child.m_strName, child.IsFolder() ? 1 : 0, &child);
            // A null item means the view did not take the folder, and its whole branch is left
            // out.
            if (item && child.IsFolder()) below(item, child);
        }
    };
    const COpmlEntry& root = CurrentRoot();
    if (IOutlineTreeView::Item top = tree.InsertOutlineItem(nullptr, root.m_strName, 1, &root))
        below(top, root);
}
