/*
 * Runs whole documents through CNewsFeed::Parse and checks the channel and item records it fills.
 * Fixture files are flattened to text by Dump and compared with golden dumps, while smaller
 * documents are written inline next to the values expected of them. The cases cover the RSS and
 * Atom dialects, the matching of element names, character references, encodings, refused input,
 * entities and Reset. Most tests use a fresh CNewsFeed for each document, so nothing carries over
 * from one parse to the next.
 */
#include "feedreader/feeds/news_feed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Reads the bytes unchanged, without any newline translation. A file that cannot be opened gives
// an empty string and no error, so a missing fixture is caught by CheckGolden's emptiness check
// and a missing dump shows up as a mismatch.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string DataPath(const std::string& name)
{
    return std::string(TT_TEST_DATA) + "/" + name;
}

void Line(std::ostringstream& out, const char* name, const CString& value)
{
    if (value.IsEmpty()) return;
    std::string v = value.str();
    // Puts a backslash and an n in place of each line break, so that a value of several lines
    // still takes one line of the dump. The search resumes at the replacement, which holds no line
    // break itself, so the loop ends after the last one.
    for (size_t pos = 0; (pos = v.find('\n', pos)) != std::string::npos;)
        v.replace(pos, 1, "\\n");
    out << name << ": " << v << "\n";
}

void Line(std::ostringstream& out, const char* name, long value)
{
    // Zero stands for "not set" in the numeric fields and dates, so it is left out just as an
    // empty text is.
    if (value) out << name << ": " << value << "\n";
}

// Every field the parsers set, one per line, empty ones left out.
std::string Dump(const CNewsFeed& feed)
{
    std::ostringstream out;
    const CChannelRecord& c = feed.m_channel;
    Line(out, "Url", c.m_strUrl);
    // The bar between the two parts keeps this value from ever being empty, so the Format line
    // appears in every dump, for example as "rss|UTF-8".
    Line(out, "Format", c.m_strFormatName + "|" + c.m_strCharset);
    Line(out, "Title", c.m_strTitle);
    Line(out, "Summary", c.m_strSummary);
    Line(out, "Link", c.m_strLink);
    Line(out, "Language", c.m_strLanguage);
    Line(out, "Category", c.m_strCategory);
    Line(out, "Copyright", c.m_strCopyright);
    Line(out, "TTL", (long)c.m_nTTL);
    Line(out, "Issued", (long)c.m_tIssued);
    Line(out, "Modified", (long)c.m_tModified);
    Line(out, "ImageTitle", c.m_strImageTitle);
    Line(out, "ImageUrl", c.m_strImageUrl);
    Line(out, "ImageLink", c.m_strImageLink);
    Line(out, "ImageWidth", c.m_strImageWidth);
    Line(out, "ImageHeight", c.m_strImageHeight);
    Line(out, "GUID", c.m_strGUID);
    for (size_t i = 0; i < feed.m_items.size(); ++i)
    {
        const CItemRecord& it = feed.m_items[i];
        // Written even for an item without any field, so the dump also shows how many items were
        // read and in which order.
        out << "-- item " << i << "\n";
        Line(out, "Title", it.m_strTitle);
        Line(out, "Link", it.m_strLink);
        Line(out, "Subject", it.m_strSubject);
        Line(out, "Summary", it.m_strSummary);
        Line(out, "Content", it.m_strContent);
        Line(out, "Category", it.m_strCategory);
        Line(out, "Comments", it.m_strComments);
        Line(out, "Source", it.m_strSource);
        Line(out, "EnclosureUrl", it.m_strEnclosureUrl);
        Line(out, "EnclosureType", it.m_strEnclosureType);
        Line(out, "AuthorName", it.m_strAuthorName);
        Line(out, "AuthorUrl", it.m_strAuthorUrl);
        Line(out, "AuthorEmail", it.m_strAuthorEmail);
        Line(out, "GUID", it.m_strGUID);
        Line(out, "Created", (long)it.m_tCreated);
        Line(out, "Issued", (long)it.m_tIssued);
        Line(out, "Modified", (long)it.m_tModified);
    }
    return out.str();
}

// Parses a fixture and compares its dump with the .dump file beside it.
// TT_UPDATE_GOLDEN=1 rewrites the dumps after a deliberate change.
void CheckGolden(const std::string& fixture)
{
    CNewsFeed feed;
    std::string text = ReadFile(DataPath(fixture));
    // A failed ASSERT leaves this function but not the test that called it, so the remaining
    // fixtures are still checked.
    ASSERT_FALSE(text.empty()) << fixture;
    // The address is built from the fixture's bare name, not its path, which keeps the Url line of
    // the dump the same wherever the test data lies.
    ASSERT_TRUE(feed.Parse(text.c_str(), text.size(), ("http://feeds.test/" + fixture).c_str()))
        << fixture;
    EXPECT_TRUE(feed.m_bParsed);
    std::string dump = Dump(feed);
    std::string golden = DataPath(fixture + ".dump");
    // In this mode the function returns before the comparison, so the run passes with whatever the
    // parser produced. The rewritten dumps have to be read through before they are kept.
    if (getenv("TT_UPDATE_GOLDEN"))
    {
        std::ofstream(golden, std::ios::binary) << dump;
        return;
    }
    EXPECT_EQ(ReadFile(golden), dump) << fixture;
}
} // namespace

TEST(NewsFeedParse, EachFormatReadsIntoTheRecordsAsItsGoldenDumpSays)
{
    // Pins the time zone so that the seconds in the golden dumps cannot vary with the machine's
    // setting. It stays in force for the rest of the process.
    setenv("TZ", "UTC", 1);
    for (const char* fixture : {"rss20_full_channel.xml", "rss10_items_after_channel.rdf",
                                "atom03_links_and_authors.xml", "atom10_links_dates_and_texts.xml"})
        CheckGolden(fixture);
}

TEST(NewsFeedParse, Rss10ItemsAfterTheChannelAreReadAndRss20ItemsOutsideItAreNot)
{
    CNewsFeed rdf;
    std::string text = ReadFile(DataPath("rss10_items_after_channel.rdf"));
    ASSERT_TRUE(rdf.Parse(text.c_str(), "u"));
    // An ASSERT, because the lines below index the items and would run past the end if fewer had
    // been read.
    ASSERT_EQ(2u, rdf.m_items.size());
    EXPECT_EQ(CString("Item A"), rdf.m_items[0].m_strTitle);
    EXPECT_EQ(CString("RDF Image"), rdf.m_channel.m_strImageTitle);
    EXPECT_EQ(CString("rdf:RDF"), rdf.m_channel.m_strFormatName);

    CNewsFeed rss;
    text = ReadFile(DataPath("rss20_full_channel.xml"));
    ASSERT_TRUE(rss.Parse(text.c_str(), "u"));
    ASSERT_EQ(2u, rss.m_items.size());
    EXPECT_EQ(CString("Second title wins"), rss.m_items[0].m_strTitle);
    EXPECT_EQ(CString("Second item"), rss.m_items[1].m_strTitle);
}

TEST(NewsFeedParse, AtomLinksCountOnlyWithRelAlternate)
{
    CNewsFeed feed;
    std::string text = ReadFile(DataPath("atom03_links_and_authors.xml"));
    ASSERT_TRUE(feed.Parse(text.c_str(), "u"));
    EXPECT_EQ(CString("http://example.org/"), feed.m_channel.m_strLink);
    ASSERT_EQ(2u, feed.m_items.size());
    EXPECT_EQ(CString("http://example.org/e1"), feed.m_items[0].m_strLink);
    // The second entry has to end up with an empty link: a link that does not count leaves the
    // field alone instead of filling it with a second choice.
    EXPECT_TRUE(feed.m_items[1].m_strLink.IsEmpty());
    EXPECT_EQ(CString("atom"), feed.m_channel.m_strFormatName);

    CNewsFeed empty;
    // A bare root element is a valid feed with no items, so success and m_bParsed say nothing
    // about whether there is anything to show.
    ASSERT_TRUE(empty.Parse("<feed/>", "u"));
    EXPECT_TRUE(empty.m_bParsed);
    EXPECT_TRUE(empty.m_items.empty());
}

TEST(NewsFeedParse, Atom10LinksWithoutRelAndItsDatesAreRead)
{
    CNewsFeed feed;
    std::string text = ReadFile(DataPath("atom10_links_dates_and_texts.xml"));
    ASSERT_TRUE(feed.Parse(text.c_str(), "u"));
    EXPECT_EQ(CString("http://example.org/"), feed.m_channel.m_strLink);
    ASSERT_EQ(3u, feed.m_items.size());
    EXPECT_EQ(CString("http://example.org/e1"), feed.m_items[0].m_strLink);
    // Issued and Modified are checked separately because they are separate fields of the record.
    // Here it matters only that each was filled; the exact seconds belong to the golden dump.
    EXPECT_NE(0, feed.m_items[0].m_tIssued);
    EXPECT_NE(0, feed.m_items[0].m_tModified);
    EXPECT_TRUE(feed.m_items[1].m_strLink.IsEmpty());
    EXPECT_NE(0, feed.m_items[1].m_tModified);
    EXPECT_EQ(CString("http://example.org/e3"), feed.m_items[2].m_strLink);

    // Without the 1.0 namespace the same elements are read as Atom 0.3.
    CNewsFeed old;
    std::string text03 = text;
    // 27 is the length of the namespace being replaced. If the fixture no longer contained it,
    // find would return npos and replace would throw, so the test cannot pass on an unchanged
    // document.
    text03.replace(text03.find("http://www.w3.org/2005/Atom"), 27, "http://purl.org/atom/ns#");
    ASSERT_TRUE(old.Parse(text03.c_str(), "u"));
    // The namespace alone decides how the elements are read. The same first entry gave the link
    // ".../e1" and a modified date above; now it gives ".../e1-second" and no modified date.
    EXPECT_EQ(CString("http://example.org/e1-second"), old.m_items[0].m_strLink);
    EXPECT_EQ(0, old.m_items[0].m_tModified);
}

TEST(NewsFeedParse, ElementNamesMatchInAnyCaseAndNearMissesAreIgnored)
{
    // Each name read in other cases, with near misses after it that would
    // overwrite the field if they were taken for it.
    struct
    {
        // Place matters as well as spelling: a title inside the image goes to ImageTitle, and a
        // bare subject is ignored in the channel but read in an item.
        const char* doc;
        // The dates are seconds since 1970 in UTC: 2 October 2002, 13:00:00 is 1033563600 and 13
        // December 2003, 18:30:02 is 1071340202. Had the near miss "pubdates" been taken, Issued
        // would be a day later, 1033650000.
        const char* dump;
    } cases[] = {
        {"<rss><channel>"
         "<TITLE>T</TITLE><Titles>x</Titles><titl>x</titl><DESCRIPTION>D</DESCRIPTION>"
         "<Link>L</Link><linkx>x</linkx><DC:LANGUAGE>fr</DC:LANGUAGE><language2>x</language2>"
         "<xdc:language>x</xdc:language><Dc:Subject>C</Dc:Subject><subject>x</subject>"
         "<DC:rights>R</DC:rights><rights>x</rights><TTL>30</TTL><ttls>99</ttls>"
         "<PUBDATE>Wed, 02 Oct 2002 13:00:00 GMT</PUBDATE>"
         "<pubdates>Thu, 03 Oct 2002 13:00:00 GMT</pubdates>"
         "<LastBuildDATE>Wed, 02 Oct 2002 13:00:00 GMT</LastBuildDATE>"
         "<IMAGE><TITLE>IT</TITLE><URL>IU</URL><LINK>IL</LINK><Width>1</Width>"
         "<HEIGHT>2</HEIGHT><widths>x</widths></IMAGE><images><title>x</title></images>"
         "<ITEM><Title>A</Title><title:x>x</title:x><Subject>S</Subject>"
         "<dc:subjectx>x</dc:subjectx><Description>M</Description>"
         "<CONTENT:ENCODED>C</CONTENT:ENCODED><content:encodedx>x</content:encodedx>"
         "<content:encode>x</content:encode><Contents>x</Contents>"
         "<Dc:Creator>Au</Dc:Creator><creator>x</creator><LINK>K</LINK>"
         "<DC:DATE>2003-12-13T18:30:02Z</DC:DATE>"
         "<dc:dates>Wed, 02 Oct 2002 13:00:00 GMT</dc:dates><COMMENTS>O</COMMENTS>"
         "<ENCLOSURE URL='u' TYPE='t'/><enclosures url='x' type='x'/>"
         "<GUID>G</GUID><guid2>x</guid2><gui>x</gui><t\xC3\xAFtle>x</t\xC3\xAFtle></ITEM>"
         "<Items><title>x</title></Items>"
         "<item><content>P</content><dc:subject>DS</dc:subject></item></channel></rss>",
         "Url: u\nFormat: rss|UTF-8\nTitle: T\nSummary: D\nLink: L\nLanguage: fr\n"
         "Category: C\nCopyright: R\nTTL: 30\nIssued: 1033563600\nModified: 1033563600\n"
         "ImageTitle: IT\nImageUrl: IU\nImageLink: IL\nImageWidth: 1\nImageHeight: 2\n"
         "-- item 0\nTitle: A\nLink: K\nSubject: S\nSummary: M\nContent: C\nComments: O\n"
         "EnclosureUrl: u\nEnclosureType: t\nAuthorName: Au\nGUID: G\nIssued: 1071340202\n"
         "-- item 1\nSubject: DS\nContent: P\n"},
        {"<feed xmlns='http://www.w3.org/2005/Atom'><TITLE>T</TITLE><titles>x</titles>"
         "<SubTitle type='html'>S</SubTitle><ID>i</ID><ids>x</ids>"
         "<UPDATED>2003-12-13T18:30:02Z</UPDATED><Entry><TITLE>E</TITLE>"
         "<Author><NAME>N</NAME><EMAIL>M</EMAIL><names>x</names></Author>"
         "<PUBLISHED>2003-12-13T18:30:02Z</PUBLISHED><ID>e</ID><Summary>s</Summary>"
         "<Content>c</Content><contents>x</contents></Entry><entrys><title>x</title></entrys>"
         "</feed>",
         "Url: u\nFormat: atom|UTF-8\nTitle: T\nSummary: S\nModified: 1071340202\nGUID: i\n"
         "-- item 0\nTitle: E\nSummary: s\nContent: c\nAuthorName: N\nAuthorEmail: M\n"
         "GUID: e\nIssued: 1071340202\n"},
        {"<FEED><Tagline>S</Tagline><taglines>x</taglines><Modified>2003-12-13T18:30:02Z"
         "</Modified><ENTRY><CREATED>2003-12-13T18:30:02Z</CREATED><ISSUED>2003-12-13T18:30:"
         "02Z</ISSUED><AUTHOR><URL>au</URL><urls>x</urls></AUTHOR><Id>e</Id></ENTRY></FEED>",
         "Url: u\nFormat: atom|UTF-8\nSummary: S\nModified: 1071340202\n-- item 0\n"
         "AuthorUrl: au\nGUID: e\nCreated: 1071340202\nIssued: 1071340202\n"},
    };
    for (auto& c : cases)
    {
        CNewsFeed feed;
        ASSERT_TRUE(feed.Parse(c.doc, "u")) << c.doc;
        // Comparing the whole dump also catches a near miss that lands in a field expected to be
        // empty, which checks of single fields would pass over.
        EXPECT_EQ(std::string(c.dump), Dump(feed));
    }
}

// The first four rows name no character: zero, a lone surrogate, a value just past the last code
// point and a number too large for 32 bits. Each becomes U+FFFD, which is EF BF BD in UTF-8. The
// last code point, 10FFFF, is still accepted.
TEST(NewsFeedParse, ReferencesToNoCharacterBecomeTheReplacementCharacter)
{
    struct
    {
        const char* title;
        // Some expected texts are split in two literals because a hex escape takes in every hex
        // digit that follows it. Written in one piece, "\xBDb" would be read as a single escape
        // and not as the byte BD followed by the letter b.
        const char* read;
    } cases[] = {
        {"a&#0;b", "a\xEF\xBF\xBD"
                   "b"},
        {"a&#xD800;b", "a\xEF\xBF\xBD"
                       "b"},
        {"a&#x110000;b", "a\xEF\xBF\xBD"
                         "b"},
        {"a&#99999999999999999999;b", "a\xEF\xBF\xBD"
                                      "b"},
        {"a&#x10FFFF;&#65;&amp;#0;b", "a\xF4\x8F\xBF\xBF"
                                      "A&#0;b"},
        {"<![CDATA[a&#0;b]]>", "a&#0;b"},
    };
    for (auto& c : cases)
    {
        // The comment before the title holds a zero reference too, so each row also shows that one
        // standing outside the text does not make the parse fail. In the last two rows an escaped
        // ampersand and a CDATA section make "&#0;" plain text, which has to survive as written.
        std::string doc = std::string("<rss><channel><!-- &#0; --><title>") + c.title +
                          "</title></channel></rss>";
        CNewsFeed feed;
        ASSERT_TRUE(feed.Parse(doc.c_str(), "u")) << c.title;
        EXPECT_EQ(feed.m_channel.m_strTitle.str(), std::string(c.read)) << c.title;
    }
}

TEST(NewsFeedParse, TheDeclaredEncodingIsKeptInEitherQuoteKind)
{
    struct Case
    {
        const char* text;
        const char* charset;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel/></rss>", "iso-8859-1"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><rss><channel/></rss>", "iso-8859-1"},
        {"<?xml version='1.0' encoding = 'Windows-1252' ?><rss><channel/></rss>", "windows-1252"},
        {"<?xml version=\"1.0\"?><rss><channel/></rss>", "UTF-8"},
        {"<rss><channel/></rss>", "UTF-8"},
    };
    for (const Case& c : cases)
    {
        CNewsFeed feed;
        ASSERT_TRUE(feed.Parse(c.text, "u")) << c.text;
        // The name is stored in lower case when the document declares one. Without a declaration
        // the field holds "UTF-8", in capitals.
        EXPECT_EQ(CString(c.charset), feed.m_channel.m_strCharset) << c.text;
    }

    // Bytes are kept as they arrived: a Latin-1 e-acute stays one byte.
    CNewsFeed latin;
    ASSERT_TRUE(
        latin.Parse("<?xml version='1.0' encoding='ISO-8859-1'?><rss><channel><title>\xE9</title>"
                    "</channel></rss>",
                    "u"));
    EXPECT_EQ(CString("\xE9"), latin.m_channel.m_strTitle);

    // A UTF-16 document is read and its texts come out as UTF-8.
    const char16_t* wide =
        u"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><rss><channel><title>\u00E9</title>"
        u"</channel></rss>";
    std::u16string ws(wide);
    CNewsFeed utf16;
    // The size is given in bytes, two for each UTF-16 unit. The overload without a size could not
    // be used here, because ASCII characters in UTF-16 contain zero bytes that would end the text
    // early.
    ASSERT_TRUE(utf16.Parse((const char*)ws.data(), ws.size() * 2, "u"));
    EXPECT_EQ(CString("\xC3\xA9"), utf16.m_channel.m_strTitle);
    // The field names the encoding of the stored texts, not the one the document declared, so for
    // UTF-16 input it reads UTF-8.
    EXPECT_EQ(CString("UTF-8"), utf16.m_channel.m_strCharset);

    // Its references to no character are mended like those of any document,
    // and a pair of surrogates is one character.
    std::u16string bad(u"\xFEFF<rss><channel><title>a&#0;b&#xD800;\U0001F600</title>"
                       u"</channel></rss>");
    CNewsFeed mended;
    ASSERT_TRUE(mended.Parse((const char*)bad.data(), bad.size() * 2, "u"));
    // U+1F600 arrives as the units D83D DE00 and leaves as the four bytes F0 9F 98 80. The lone
    // D800 written as a reference has no partner and becomes the replacement character.
    EXPECT_EQ(CString("a\xEF\xBF\xBD"
                      "b\xEF\xBF\xBD\xF0\x9F\x98\x80"),
              mended.m_channel.m_strTitle);
}

TEST(NewsFeedParse, DocumentsThatAreNotFeedsAreRefused)
{
    const char* bad[] = {
        "",
        "not xml at all",
        "<rss><channel><title>unclosed</channel></rss>",
        "<html><body/></html>",
        "<rss version=\"2.0\"><item><title>no channel</title></item></rss>",
        "<?xml version=\"1.0\"?>",
    };
    // Each text fails for a different reason: nothing at all, no markup, a tag left open, a
    // foreign root, an rss element without a channel, and a declaration with no root after it.
    for (const char* text : bad)
    {
        CNewsFeed feed;
        EXPECT_FALSE(feed.Parse(text, "http://x/")) << text;
        EXPECT_FALSE(feed.m_bParsed) << text;
        // The address is recorded even when the document is refused, so a caller can still tell
        // which feed failed.
        EXPECT_EQ(CString("http://x/"), feed.m_channel.m_strUrl) << text;
    }
    CNewsFeed none;
    EXPECT_FALSE(none.Parse(nullptr, "u"));
}

TEST(NewsFeedParse, ABillionLaughsDocumentNeitherExpandsNorLoadsExternalEntities)
{
    std::string text = ReadFile(DataPath("billion_laughs.xml"));
    CNewsFeed feed;
    // The parse has to succeed: such a document is read with its references left unresolved, not
    // turned away.
    ASSERT_TRUE(feed.Parse(text.c_str(), "u"));
    // The entity references stay as written: nothing was expanded or read.
    EXPECT_EQ(CString("&lol9;"), feed.m_channel.m_strTitle);
    ASSERT_EQ(1u, feed.m_items.size());
    EXPECT_EQ(CString("&secret;"), feed.m_items[0].m_strTitle);
    EXPECT_EQ(CString("&remote;"), feed.m_items[0].m_strSummary);
}

TEST(NewsFeedParse, ResetKeepsTheValidatorMapsAndClearsEverythingElse)
{
    CNewsFeed feed;
    // The document sets a title and one empty item, so the checks after Reset look at fields that
    // really held something.
    ASSERT_TRUE(feed.Parse("<rss><channel><title>T</title><item/></channel></rss>", "u"));
    // Set by hand after Parse, so that the last check can tell a map that was kept from one that
    // was emptied.
    feed.m_channel.m_httpInfo.Set("ET", "\"e\"");
    feed.Reset();
    EXPECT_TRUE(feed.m_channel.m_strTitle.IsEmpty());
    EXPECT_TRUE(feed.m_items.empty());
    EXPECT_FALSE(feed.m_bParsed);
    EXPECT_EQ(CString("\"e\""), feed.m_channel.m_httpInfo.Get("ET"));
}
