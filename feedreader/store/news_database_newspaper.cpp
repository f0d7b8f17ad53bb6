// The newspaper: newspaper.xml written from the database (texts in UTF-8,
// the markup of feed texts cleaned so that nothing in it can run, addresses
// kept only with a safe scheme, characters XML forbids left out), turned
// into newspaper.htm, or a single item's temporary page, by the newspaper
// style sheet; the empty and error pages come from the language folder.
// Every page gets a content security policy that forbids script and plug-ins
// first in its head.
#include "feedreader/store/code_page_string.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/feed_time.h"
#include "feedreader/store/html_clean.h"
#include "feedreader/store/html_template.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/xslt_transform.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace
{
// Put in front by hand, because printing a pugixml node writes no declaration of its own.
const char* const Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
const char* const SecurityPolicy =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; object-src "
    "'none'\">";

// The rows are read back by these names, prefix included, so a query using this list must call the
// channel table a.
const char* const ChannelColumns =
    "a.Format,a.Link,a.Title,a.Summary,a.Copyright,a.ImageTitle,a.ImageUrl,a.ImageLink";
// Needs the item table as b and OriginJoin for o. The origin's format gets its own name because a
// joined row can hold a.Format as well.
const char* const ItemColumns =
    "b.ItemID,b.Link,b.Title,b.Subject,b.Summary,b.AuthorName,b.AuthorUrl,b.AuthorEmail,"
    "b.Content,b.Comments,b.EnclosureUrl,b.EnclosureType,b.Issued,o.Format as 'OriginFormat'";
// An item that left its channel keeps its feed's character set: the channel
// it came from is joined as o.
const char* const OriginJoin = " LEFT JOIN tblChannelsV11 o ON o.ChannelID=b.UpdateMins";

// Texts of a channel are stored in its character set.
class CUtf8Texts
{
public:
    explicit CUtf8Texts(const CString& charset) : m_charset(charset) {}
    CString operator()(const char* text)
    {
        // The converter lives for this call alone, so the result is copied into a CString before
        // it goes.
        CCodePageString conversion;
        return CString(conversion.ToUtf8FromCharset(m_charset, text ? text : "", nullptr));
    }

private:
    CString m_charset;
};

// The text without the characters XML 1.0 forbids (controls other than tab
// and line breaks, U+FFFE and U+FFFF, and UTF-16 surrogates): one such
// character would make the whole document unreadable to the transform.
std::string XmlSafe(const char* text)
{
    std::string out;
    for (const unsigned char* p = (const unsigned char*)(text ? text : ""); *p; p++)
    {
        if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') continue;
        // Surrogates U+D800 to U+DFFF appear in UTF-8 as ED A0 80 to ED BF BF; ED 9F BF is an
        // ordinary character and stays. The bytes are tested from left to right, so the closing
        // zero fails a test before anything beyond it is read. Adding 2 here and 1 in the loop
        // skips all three bytes.
        if (p[0] == 0xED && p[1] >= 0xA0 && p[1] <= 0xBF && p[2] >= 0x80 && p[2] <= 0xBF)
        {
            p += 2;
            continue;
        }
        // EF BF BE and EF BF BF are the two forbidden characters; EF BF BD, the replacement
        // character, is kept.
        if (p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
        {
            p += 2;
            continue;
        }
        out += (char)*p;
    }
    return out;
}

void AddText(pugi::xml_node parent, const char* name, const CString& text)
{
    // Set as text, so pugixml escapes the markup: cleaned HTML travels through the XML as a string
    // and not as child elements.
    parent.append_child(name).text().set(XmlSafe(text).c_str());
}

// An address that goes into the page as a link or a picture: one whose
// scheme could run script (javascript:, data:, vbscript: and the like) is
// left out.
CString SafeAddress(const CString& address)
{
    // A refused address becomes an empty string; the element around it is still written, so the
    // style sheet finds the same structure.
    return IsAllowedLinkAddress(address) ? address : CString();
}

// The channel element with its image, filled from the a.* columns.
pugi::xml_node AddChannelElement(pugi::xml_node parent, const CSqliteRS& rs, CUtf8Texts& utf8)
{
    pugi::xml_node channel = parent.append_child("channel");
    AddText(channel, "title", utf8(rs.Get("a.Title")));
    // Conversion to UTF-8 comes before the address check, so the check sees the very text that
    // goes into the page. The same order holds for the markup cleaning below.
    AddText(channel, "link", SafeAddress(utf8(rs.Get("a.Link"))));
    AddText(channel, "description", CleanFeedHtml(utf8(rs.Get("a.Summary"))));
    AddText(channel, "copyright", utf8(rs.Get("a.Copyright")));
    pugi::xml_node image = channel.append_child("image");
    AddText(image, "title", utf8(rs.Get("a.ImageTitle")));
    AddText(image, "url", SafeAddress(utf8(rs.Get("a.ImageUrl"))));
    AddText(image, "link", SafeAddress(utf8(rs.Get("a.ImageLink"))));
    return channel;
}

// One item element from the b.* columns.
void AddItemElement(pugi::xml_node channel, const CSqliteRS& rs, CUtf8Texts& utf8)
{
    pugi::xml_node item = channel.append_child("item");
    AddText(item, "link", SafeAddress(utf8(rs.Get("b.Link"))));
    AddText(item, "title", utf8(rs.Get("b.Title")));
    AddText(item, "subject", utf8(rs.Get("b.Subject")));
    AddText(item, "description", CleanFeedHtml(utf8(rs.Get("b.Summary"))));
    AddText(item, "content", CleanFeedHtml(utf8(rs.Get("b.Content"))));
    AddText(item, "comments", CleanFeedHtml(utf8(rs.Get("b.Comments"))));
    pugi::xml_node enclosure = item.append_child("enclosure");
    // The value comes from a temporary string, which is fine because pugixml copies the characters
    // on assignment.
    enclosure.append_attribute("url") =
        XmlSafe(SafeAddress(utf8(rs.Get("b.EnclosureUrl")))).c_str();
    enclosure.append_attribute("type") = XmlSafe(utf8(rs.Get("b.EnclosureType"))).c_str();
    pugi::xml_node author = item.append_child("author");
    AddText(author, "name", utf8(rs.Get("b.AuthorName")));
    AddText(author, "url", SafeAddress(utf8(rs.Get("b.AuthorUrl"))));
    AddText(author, "email", utf8(rs.Get("b.AuthorEmail")));
    AddText(item, "issuedDate", FormatDateTime((FEEDTIME)rs.GetLong("b.Issued")));
}

// Gives the node as indented UTF-8. For a document it prints the children without a declaration,
// which lets ComposeNewspaper join several results under one root.
std::string XmlText(const pugi::xml_node& node)
{
    struct Writer : pugi::xml_writer
    {
        std::string out;
        void write(const void* data, size_t size) override
        {
            // Appends, because pugixml may deliver the output in several pieces.
            out.append(static_cast<const char*>(data), size);
        }
    } writer;
    node.print(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    return writer.out;
}

bool WriteFile(const char* path, const std::string& text)
{
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    bool ok = text.empty() || fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts too. It stands before
    // ok, so that the file is closed even after a short write.
    return fclose(f) == 0 && ok;
}

bool ReadWholeFile(const char* path, std::string& text)
{
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    text.clear();
    char block[8192];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        text.append(block, n);
    fclose(f);
    return true;
}

// Puts the policy first in the page's head (making a head when there is none).
std::string WithSecurityPolicy(const std::string& page)
{
    // Gives the position just behind the tag's closing bracket, or npos when the tag is missing or
    // never closed. Letter case is ignored.
    auto findTag = [&page](const char* tag) -> size_t
    {
        size_t length = strlen(tag);
        for (size_t at = page.find('<'); at != std::string::npos; at = page.find('<', at + 1))
        {
            if (strncasecmp(page.c_str() + at, tag, length) != 0) continue;
            // The character after the name must end it, or "<head" would also match "<header>". At
            // the end of the page this reads the string's closing zero, which matches nothing.
            char next = page.c_str()[at + length];
            if (next != '>' && next != ' ' && next != '\t' && next != '\r' && next != '\n')
                continue;
            size_t end = page.find('>', at);
            return end == std::string::npos ? std::string::npos : end + 1;
        }
        return std::string::npos;
    };
    std::string out = page;
    size_t head = findTag("<head");
    if (head != std::string::npos) return out.insert(head, SecurityPolicy);
    // Without a head, "<html><body>" becomes "<html>", a new head holding the policy, then
    // "<body>". With no html tag either, the new head goes in front of the whole page.
    size_t html = findTag("<html");
    std::string block = std::string("<head>") + SecurityPolicy + "</head>";
    if (html != std::string::npos) return out.insert(html, block);
    return block + out;
}

// Works in place: the page is read completely before WriteFile truncates it, and a file that
// cannot be opened is not overwritten.
bool AddSecurityPolicy(const char* path)
{
    std::string page;
    return ReadWholeFile(path, page) && WriteFile(path, WithSecurityPolicy(page));
}

CString StyleSheetPath()
{
    if (CNewsOptions* options = CNewsOptions::Instance())
    {
        // The guard covers both the test and the copy, so the setting cannot change between them
        // for code that takes the same lock. With no options object or an empty setting, the
        // language folder's style sheet is used.
        CCriticalObject::CGuard guard(*options);
        if (!options->m_strNewsPaperStyle.IsEmpty()) return options->m_strNewsPaperStyle;
    }
    return LanguageFilePath("newspaper.xsl");
}

// The XML text as text of an HTML page.
CString EscapeHtml(const std::string& text)
{
    CString out;
    for (char c : text)
    {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}
} // namespace

// Adds one channel element with its items to parent. When the channel is missing or has no items
// in the range it returns false with parent untouched, because both queries run before the first
// element is made; charset may already be set by then.
bool CNewsDataBase::ChannelToNewspaper(long id, long from, long to, pugi::xml_node& parent,
                                       CString& charset)
{
    CSqliteRS channel;
    if (!QueryFormat(channel, "SELECT %s FROM tblChannelsV11 a WHERE a.ChannelID=%ld",
                     ChannelColumns, id) ||
        channel.IsEOF())
        return false;
    charset = FormatCharset(channel.Get("a.Format"));
    CSqliteRS items;
    CString sql;
    sql.Format("SELECT %s FROM tblItemsV11 b%s WHERE b.ChannelID=%ld", ItemColumns, OriginJoin, id);
    // The same bounds as ReceivedRange, 0 meaning open, written with the b prefix of this query.
    if (to == 0)
        sql.AppendFormat(" AND b.Received>=%ld", from);
    else if (from != 0)
        sql.AppendFormat(" AND b.Received>=%ld AND b.Received<=%ld", from, to);
    else
        sql.AppendFormat(" AND b.Received<=%ld", to);
    // Newest first; items received at the same time follow in rising id, which keeps the order the
    // same from run to run.
    sql += " ORDER BY b.Received DESC,b.ItemID ASC";
    if (!Query(items, sql) || items.IsEOF()) return false;
    CUtf8Texts utf8(charset);
    pugi::xml_node element = AddChannelElement(parent, channel, utf8);
    for (; !items.IsEOF(); items.Next())
    {
        // One converter per item, since items moved in from other channels can have a different
        // character set from their neighbours.
        CUtf8Texts itemUtf8(
            FormatCharset(ItemFormat(channel.Get("a.Format"), items.Get("OriginFormat"))));
        AddItemElement(element, items, itemUtf8);
    }
    return true;
}

// Turns one tree entry into the list ComposeNewspaper needs: a group gives the channels of its
// tree, a channel just itself.
bool CNewsDataBase::ComposeNewspaperFor(long id, long from, long to, CString& address)
{
    CSqliteRS rs;
    if (!QueryFormat(rs, "SELECT IsGroup FROM tblChannelsV11 WHERE ChannelID=%ld", id) ||
        rs.IsEOF())
        return false;
    IdList ids;
    if (rs.GetFlag("IsGroup"))
        CollectTree(id, ids, CollectChannels);
    else
        ids.push_back((int32_t)id);
    return ComposeNewspaper(ids, from, to, address);
}

// Returns false when newspaper.xml cannot be written. An empty selection or a failed transform
// still returns true, with the address of the file meant for the empty or error page.
bool CNewsDataBase::ComposeNewspaper(const IdList& ids, long from, long to, CString& address)
{
    const CString style = StyleSheetPath();
    const CString xmlPath = DataFilePath("newspaper.xml");
    const CString htmlPath = DataFilePath("newspaper.htm");

    std::string text = std::string(Declaration) + "\n<newspaper>\n";
    int channels = 0;
    for (int32_t id : ids)
    {
        // A fresh document per channel is printed and dropped again, so the nodes of one channel
        // at a time are in memory.
        pugi::xml_document doc;
        CString charset;
        if (!ChannelToNewspaper(id, from, to, doc, charset)) continue;
        text += XmlText(doc);
        channels++;
    }
    text += "</newspaper>\n";
    if (!WriteFile(xmlPath, text)) return false;

    // All three branches write to htmlPath, so the address below fits each of them. The template
    // pages receive their policy inside WriteTemplatePage; just the transformed page needs it
    // added afterwards.
    if (channels == 0)
        WriteTemplatePage("newsempty.htm", "", htmlPath);
    else if (TransformXmlFile(xmlPath, style, htmlPath))
        AddSecurityPolicy(htmlPath);
    else
        WriteTemplatePage("newserror.htm", "", htmlPath);
    address = FileAddress(htmlPath);
    return true;
}

// Builds a newspaper of one channel with one item. The page gets a new temporary file per call, so
// earlier item pages stay intact, but newspaper.xml is the same file ComposeNewspaper uses and is
// overwritten.
bool CNewsDataBase::ComposeItemPage(long itemId, CString& address)
{
    CSqliteRS rs;
    if (!QueryFormat(rs,
                     "SELECT %s,%s FROM tblChannelsV11 a JOIN tblItemsV11 b ON "
                     "a.ChannelID=b.ChannelID%s WHERE b.ItemID=%ld",
                     ChannelColumns, ItemColumns, OriginJoin, itemId) ||
        rs.IsEOF())
        return false;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("newspaper");
    CUtf8Texts utf8(FormatCharset(rs.Get("a.Format")));
    CUtf8Texts itemUtf8(FormatCharset(ItemFormat(rs.Get("a.Format"), rs.Get("OriginFormat"))));
    AddItemElement(AddChannelElement(root, rs, utf8), rs, itemUtf8);
    const std::string xmlText = XmlText(doc);

    std::string name = (std::filesystem::temp_directory_path() / "~hxXXXXXX.htm").string();
    // Replaces the six X's in name and creates the file, which reserves the name; 4 is the length
    // of ".htm", the part to keep. The descriptor is closed at once because the later steps open
    // the file by its path.
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) return false;
    close(fd);

    const CString xmlPath = DataFilePath("newspaper.xml");
    if (!WriteFile(xmlPath, std::string(Declaration) + "\n" + xmlText)) return false;
    // On failure the error page shows the XML itself, escaped so that its tags appear as text.
    if (TransformXmlFile(xmlPath, StyleSheetPath(), name.c_str()))
        AddSecurityPolicy(name.c_str());
    else
        WriteTemplatePage("newserror.htm", EscapeHtml(xmlText), name.c_str());
    address = FileAddress(name.c_str());
    return true;
}

// Fills the template's news-xml place and adds the policy before writing, so callers need no
// further step. Text taken from feeds must arrive already escaped, as ComposeItemPage does.
bool CNewsDataBase::WriteTemplatePage(const char* name, const char* text, const char* target)
{
    CString page;
    ReadTextFile(LanguageFilePath(name), page);
    FillPlaceholder(page, "news-xml", text);
    return WriteFile(target, WithSecurityPolicy(page.GetString()));
}
