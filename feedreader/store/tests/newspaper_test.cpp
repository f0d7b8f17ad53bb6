/*
 * Composes newspapers from the fixture's database and checks the two files that result:
 * newspaper.xml with the data and newspaper.htm, the page a style sheet makes from it. Tests add
 * items, overwrite columns with plain SQL, compose, then query the XML with XPath and search the
 * page as text. Composing depends on objects that are not passed to it: the reader services held
 * by the test class, a loaded CCharsetMap where character sets matter, and a CNewsOptions for
 * another style sheet. They must be alive when the compose call is made. Single item pages go to
 * new files in the temporary folder instead.
 */
#include "feed_db_fixture.h"
#include "feedreader/store/charset_map.h"
#include "feedreader/store/news_options.h"
#include "feedreader/store/reader_services.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using storetest::FeedDbTest;

namespace
{
std::string LanguageFolder()
{
    // The English resources, which suit the English sentences the tests search for in the pages.
    return std::string(TT_TEST_DATA) + "/../../../resources/language/en";
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string. A check that some text is absent
    // would then pass, so pair it with one for text that must be there.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points the temporary folder at the test's own folder and back.
struct ScopedTempFolder
{
    explicit ScopedTempFolder(const std::string& folder)
    {
        // The value is copied at once, because the pointer from getenv may not survive the setenv
        // below. m_had keeps an unset variable apart from an empty one, so the destructor can
        // restore either.
        if (const char* old = getenv("TMPDIR")) m_old = old, m_had = true;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTempFolder()
    {
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::string m_old;
    bool m_had = false;
};

class NewspaperTest : public FeedDbTest
{
protected:
    // Installs the services for the lifetime of the test object, so every compose call in a test
    // finds the language folder.
    NewspaperTest() : m_services(Services()) {}
    static CReaderServices Services()
    {
        CReaderServices services;
        services.m_fnLanguageFolder = [] { return CString(LanguageFolder().c_str()); };
        return services;
    }
    std::string XmlPath() const { return m_folder + "/newspaper.xml"; }
    std::string PagePath() const { return m_folder + "/newspaper.htm"; }
    // The item titles of newspaper.xml, joined by ",".
    std::string XmlTitles()
    {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(XmlPath().c_str())) << ReadFile(XmlPath());
        std::string out;
        // Titles come in document order, which lets one string comparison check both content and
        // order. No items gives an empty string.
        for (pugi::xpath_node n : doc.select_nodes("/newspaper/channel/item/title"))
            out += (out.empty() ? "" : ",") + std::string(n.node().text().get());
        return out;
    }
    // The column name goes into the SQL as it is, so pass literals only; the value is quoted. A
    // failed ASSERT in here leaves just this helper, and the calling test goes on.
    void SetItem(long item, const char* column, const char* value)
    {
        ASSERT_TRUE(m_db->ExecFormat("UPDATE tblItemsV11 SET %s=%s WHERE ItemID=%ld", column,
                                     SqlQuote(value), item));
    }
    static void ExpectPolicyFirstInHead(const std::string& page)
    {
        size_t head = page.find("<head>");
        ASSERT_NE(head, std::string::npos) << page;
        const std::string policy = "<meta http-equiv=\"Content-Security-Policy\" content=";
        // Skips the 6 characters of the head tag, so the policy has to follow it directly. A
        // policy in a meta element governs only what comes after it, so anything placed before it
        // would escape the policy.
        EXPECT_EQ(page.compare(head + 6, policy.size(), policy), 0) << page;
        EXPECT_NE(page.find("script-src 'none'; object-src 'none'"), std::string::npos);
    }
    CScopedReaderServices m_services;
};
} // namespace

TEST_F(NewspaperTest, ItemsComeNewestFirstAndSameSecondItemsByRisingItemId)
{
    long older = AddItem(2, "older", false, 2);
    long first = AddItem(2, "first");
    long second = AddItem(2, "second");
    long newest = AddItem(2, "newest");
    // With the same Received value, only the ItemID can put first before second. The item newest
    // has a higher id than both and still has to lead, so sorting by id alone would fail.
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblItemsV11 SET Received=%ld WHERE ItemID IN (%ld,%ld)",
                                 m_now - 100, first, second));
    ASSERT_TRUE(
        m_db->ExecFormat("UPDATE tblItemsV11 SET Received=%ld WHERE ItemID=%ld", m_now, newest));
    (void)older;
    CString address;
    // Id 1 takes in the items of channel 2, and the two zeros set no time limit.
    ASSERT_TRUE(m_db->ComposeNewspaperFor(1, 0, 0, address));
    EXPECT_EQ(std::string(address), "file://" + PagePath());
    EXPECT_EQ(XmlTitles(), "newest,first,second,older");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(ReadFile(XmlPath()).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", 0), 0u);

    std::string page = ReadFile(PagePath());
    EXPECT_LT(page.find("newest"), page.find("older")) << page;
    ExpectPolicyFirstInHead(page);
}

TEST_F(NewspaperTest, AnItemWithoutEnclosureHasAnEmptyEnclosureElementAndEveryElement)
{
    AddItem(2, "bare");
    CString address;
    ASSERT_TRUE(m_db->ComposeNewspaperFor(2, 0, 0, address));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(XmlPath().c_str()));
    pugi::xml_node item = doc.select_node("/newspaper/channel/item").node();
    ASSERT_TRUE(item);
    pugi::xml_node enclosure = item.child("enclosure");
    ASSERT_TRUE(enclosure);
    // Tested on its own because pugixml's value() gives an empty string for a missing attribute
    // too, so the next check alone could not tell missing from empty.
    EXPECT_TRUE(enclosure.attribute("url"));
    EXPECT_STREQ(enclosure.attribute("url").value(), "");
    EXPECT_STREQ(enclosure.attribute("type").value(), "");
    for (const char* name :
         {"link", "title", "subject", "description", "content", "comments", "author", "issuedDate"})
        EXPECT_TRUE(item.child(name)) << name;
    for (const char* name : {"name", "url", "email"})
        EXPECT_TRUE(item.child("author").child(name)) << name;
    pugi::xml_node channel = doc.select_node("/newspaper/channel").node();
    for (const char* name : {"title", "link", "description", "copyright", "image"})
        EXPECT_TRUE(channel.child(name)) << name;
}

TEST_F(NewspaperTest, AnEmptyRangeGivesTheEmptyPageWithoutItsNewsXmlBlock)
{
    AddItem(2, "today");
    CString address;
    // The range starts after the item was received, so nothing matches. That still counts as
    // success and writes a page; only an unknown id, as at the end of this test, returns false.
    ASSERT_TRUE(m_db->ComposeNewspaperFor(1, m_now + 1000, 0, address));
    std::string page = ReadFile(PagePath());
    EXPECT_NE(page.find("There is no news"), std::string::npos) << page;
    EXPECT_EQ(page.find("news-xml"), std::string::npos) << page;
    ExpectPolicyFirstInHead(page);
    EXPECT_EQ(XmlTitles(), "");

    EXPECT_FALSE(m_db->ComposeNewspaperFor(9999, 0, 0, address)) << "no such id";
}

TEST_F(NewspaperTest, TextsAreConvertedFromTheChannelCharsetAndAnUnmappedOneIsTheSystemCodePage)
{
    // Nothing hands the map to the composer, so it has to stay in scope until the newspaper is
    // made.
    CCharsetMap map;
    ASSERT_TRUE(
        map.LoadFile((std::string(TT_TEST_DATA) + "/../../../resources/styles/ccmap.xml").c_str()));
    long latin = AddChannel(1, "Latin", "http://127.0.0.1/latin");
    long unknown = AddChannel(1, "Unknown", "http://127.0.0.1/unknown");
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Format='rss|iso-8859-1' WHERE "
                                 "ChannelID=%ld",
                                 latin));
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Format='rss|x-unknown-set' WHERE "
                                 "ChannelID=%ld",
                                 unknown));
    // The byte E9 is an accented e in ISO-8859-1 and must come out as the UTF-8 pair C3 A9. The
    // next title is UTF-8 already; its character set is not in the map, so it is read in the
    // system code page and stays unchanged.
    SetItem(AddItem(latin, "l"), "Title", "caf\xE9");
    SetItem(AddItem(unknown, "u"), "Title", "na\xC3\xAFve");
    CString address;
    // The casts are needed because a braced list does not allow narrowing from long.
    ASSERT_TRUE(m_db->ComposeNewspaper({(int32_t)latin, (int32_t)unknown}, 0, 0, address));
    EXPECT_EQ(XmlTitles(), "caf\xC3\xA9,na\xC3\xAFve");
    EXPECT_NE(ReadFile(PagePath()).find("caf\xC3\xA9"), std::string::npos);
}

// Regression: items of an ISO-8859-1 feed showed a replacement character for
// every accented letter once they were in a folder or in the recycle channel.
TEST_F(NewspaperTest, AnItemThatLeftItsChannelIsReadInItsFeedsCharacterSet)
{
    CCharsetMap map;
    ASSERT_TRUE(
        map.LoadFile((std::string(TT_TEST_DATA) + "/../../../resources/styles/ccmap.xml").c_str()));
    long latin = AddChannel(1, "Latin", "http://127.0.0.1/latin");
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Format='rss|iso-8859-1' WHERE "
                                 "ChannelID=%ld",
                                 latin));
    long folder = m_db->AddFolder(1, "Folder");
    long moved = AddItem(latin, "m"), deleted = AddItem(latin, "d");
    // Stored as an ISO-8859-1 byte, which is not valid UTF-8 by itself. Moving or deleting the
    // item must not lose track of the feed's character set, or the byte can no longer be
    // converted.
    SetItem(moved, "Title", "Gen\xE8ve");
    SetItem(deleted, "Title", "Z\xFCrich");
    ASSERT_TRUE(m_db->MoveItem(latin, moved, folder, true));
    ASSERT_TRUE(m_db->DeleteItem(latin, deleted, false, true));

    CString address;
    // The id -1 is the recycle channel, which holds the deleted item.
    ASSERT_TRUE(m_db->ComposeNewspaper({(int32_t)folder, (int32_t)-1}, 0, 0, address));
    EXPECT_EQ(XmlTitles(), "Gen\xC3\xA8ve,Z\xC3\xBCrich");
    ScopedTempFolder temp(m_folder);
    // The page of a single item must pick the character set in the same way as the newspaper.
    ASSERT_TRUE(m_db->ComposeItemPage(moved, address));
    EXPECT_NE(ReadFile(std::string(address).substr(7)).find("Gen\xC3\xA8ve"), std::string::npos);
    // The first argument is the format of the channel that holds the item, the second that of the
    // channel it came from. An origin that is empty or null falls back to the holder.
    EXPECT_STREQ(ItemFormat("", "rss|iso-8859-1"), "rss|iso-8859-1");
    EXPECT_STREQ(ItemFormat("atom|utf-8", ""), "atom|utf-8") << "no origin: the holder's";
    EXPECT_STREQ(ItemFormat("atom|utf-8", nullptr), "atom|utf-8");
}

TEST_F(NewspaperTest, ScriptInFeedHtmlNeverReachesThePage)
{
    long item = AddItem(2, "attack");
    // Four routes to running code in one text: an event attribute, a script element, a javascript
    // address and a frame. The comment below adds an event attribute on an image.
    SetItem(item, "Summary",
            "<p onclick=\"steal()\">Hello</p><script>alert('x')</script>"
            "<a href=\"javascript:evil()\">link</a><iframe src=\"http://e.example\"></iframe>");
    SetItem(item, "Content", "");
    SetItem(item, "Comments", "<img src=x onerror=alert(2)>");
    CString address;
    ASSERT_TRUE(m_db->ComposeNewspaperFor(2, 0, 0, address));
    std::string page = ReadFile(PagePath());
    // Without this check an empty page would pass all the searches for forbidden text below.
    EXPECT_NE(page.find("Hello"), std::string::npos) << page;
    // Looking for steal as well as onclick makes sure that the handler's code is gone along with
    // the attribute's name.
    for (const char* bad : {"<script", "onclick", "steal", "javascript", "iframe", "onerror"})
        EXPECT_EQ(page.find(bad), std::string::npos) << bad << " in " << page;
    ExpectPolicyFirstInHead(page);
}

TEST_F(NewspaperTest, OnlyAddressesWithASafeSchemeReachThePage)
{
    // The channel's own link and its image addresses are filtered just like those of the items.
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Link='data:text/html,chan', "
                                 "ImageUrl='javascript:image()', ImageLink='vbscript:il()' "
                                 "WHERE ChannelID=2"));
    // The second case has a leading space and mixed capitals, so a plain comparison with the start
    // of the text would miss its scheme. An address without a scheme, like the last one, is
    // relative and is kept.
    struct Case
    {
        const char* link;
        bool kept;
    } cases[] = {
        {"javascript:evil()", false},     {" JavaScript:evil()", false},
        {"data:text/html,evil", false},   {"vbscript:evil", false},
        {"file:///etc/passwd", false},    {"http://news.example/a", true},
        {"https://news.example/b", true}, {"/relative/c", true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // The numbered title ties each item to its case, so the lookup below does not depend on
        // the order of the items.
        long item = AddItem(2, ("item" + std::to_string(n++)).c_str());
        SetItem(item, "Link", c.link);
        SetItem(item, "EnclosureUrl", c.link);
        SetItem(item, "AuthorUrl", c.link);
    }
    CString address;
    ASSERT_TRUE(m_db->ComposeNewspaperFor(2, 0, 0, address));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(XmlPath().c_str()));
    pugi::xml_node channel = doc.select_node("/newspaper/channel").node();
    EXPECT_STREQ(channel.child("link").text().get(), "");
    EXPECT_STREQ(channel.child("image").child("url").text().get(), "");
    EXPECT_STREQ(channel.child("image").child("link").text().get(), "");
    // Counting starts again, and the second loop has to walk the cases in the same order for the
    // titles to match.
    n = 0;
    for (const Case& c : cases)
    {
        std::string query = "/newspaper/channel/item[title='item" + std::to_string(n++) + "']";
        pugi::xml_node item = doc.select_node(query.c_str()).node();
        ASSERT_TRUE(item) << c.link;
        const char* expected = c.kept ? c.link : "";
        // A refused address leaves its element in place with empty text; the item itself is not
        // dropped.
        EXPECT_STREQ(item.child("link").text().get(), expected);
        EXPECT_STREQ(item.child("enclosure").attribute("url").value(), expected);
        EXPECT_STREQ(item.child("author").child("url").text().get(), expected);
    }
    std::string page = ReadFile(PagePath());
    // The search starts at the body, so words in the head, where the policy stands, do not count.
    for (const char* bad : {"evil", "data:", "image()", "il()", "file:"})
        EXPECT_EQ(page.find(bad, page.find("<body")), std::string::npos) << bad << " in " << page;
    EXPECT_NE(page.find("href=\"https://news.example/b\""), std::string::npos) << page;
}

TEST_F(NewspaperTest, CharactersXmlForbidsAreDroppedAndTheOtherItemsStillShow)
{
    // XML 1.0 allows only tab, line feed and carriage return below 0x20. One other control
    // character would make the whole document unreadable and cost the good items too, so such
    // characters are removed while the tab in the next title stays.
    long bad = AddItem(2, "bad\x01title");
    SetItem(bad, "Summary", "<p>one\x02two\x1F</p>");
    SetItem(AddItem(2, "tab\tkept"), "Content", "x\x0By\x0C");
    AddItem(2, "good");
    CString address;
    ASSERT_TRUE(m_db->ComposeNewspaperFor(1, 0, 0, address));
    EXPECT_EQ(XmlTitles(), "badtitle,tab\tkept,good");
    std::string page = ReadFile(PagePath());
    EXPECT_EQ(page.find("could not be made"), std::string::npos) << page;
    for (const char* text : {"badtitle", "onetwo", "tab\tkept", "xy", "good"})
        EXPECT_NE(page.find(text), std::string::npos) << text << " in " << page;
}

TEST_F(NewspaperTest, ABrokenStyleSheetGivesTheErrorPageAndAnUnwritableDocumentGivesFalse)
{
    AddItem(2, "one");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // composer reads it.
    std::ofstream(m_folder + "/broken.xsl") << "<xsl:stylesheet";
    CNewsOptions options;
    options.m_strNewsPaperStyle = (m_folder + "/broken.xsl").c_str();
    CString address;
    // A failed transform still returns true, because an error page was written and can be shown.
    ASSERT_TRUE(m_db->ComposeNewspaperFor(2, 0, 0, address));
    std::string page = ReadFile(PagePath());
    EXPECT_NE(page.find("could not be made"), std::string::npos) << page;
    EXPECT_EQ(page.find("news-xml"), std::string::npos) << page;

    std::filesystem::remove(XmlPath());
    // A directory under the document's name makes writing it fail whatever rights the user has.
    std::filesystem::create_directory(XmlPath());
    std::ofstream(PagePath()) << "keep";
    EXPECT_FALSE(m_db->ComposeNewspaperFor(2, 0, 0, address));
    // The page keeps its old content, so a failure to write the XML has to end the call before
    // newspaper.htm is touched.
    EXPECT_EQ(ReadFile(PagePath()), "keep");
}

TEST_F(NewspaperTest, AnItemPageIsANewTemporaryFileAndShowsTheXmlWhenTheTransformFails)
{
    // Item pages go to the temporary folder, so it is moved into the test's own folder, where the
    // path can be checked.
    ScopedTempFolder temp(m_folder);
    long item = AddItem(2, "single <one>");
    CString address;
    ASSERT_TRUE(m_db->ComposeItemPage(item, address));
    std::string path = std::string(address).substr(7);
    EXPECT_EQ(std::string(address).substr(0, 7), "file://");
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(m_folder));
    EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 3), "~hx");
    EXPECT_EQ(std::filesystem::path(path).extension(), ".htm");
    std::string page = ReadFile(path);
    EXPECT_NE(page.find("single &lt;one&gt;"), std::string::npos) << page;
    ExpectPolicyFirstInHead(page);

    std::ofstream(m_folder + "/broken.xsl") << "not a style sheet";
    CNewsOptions options;
    options.m_strNewsPaperStyle = (m_folder + "/broken.xsl").c_str();
    CString second;
    ASSERT_TRUE(m_db->ComposeItemPage(item, second));
    EXPECT_NE(second, address) << "each page is a new file";
    page = ReadFile(std::string(second).substr(7));
    EXPECT_NE(page.find("could not be made"), std::string::npos) << page;
    // The title is escaped twice here: once as text in the XML, and again because the error page
    // shows that XML as text. So the opening bracket of one becomes &lt; and then &amp;lt;, while
    // the normal page above has it escaped once.
    EXPECT_NE(page.find("&lt;title&gt;single &amp;lt;one&amp;gt;&lt;/title&gt;"), std::string::npos)
        << page;

    EXPECT_FALSE(m_db->ComposeItemPage(99999, address));
}
