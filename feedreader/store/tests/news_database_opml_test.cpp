/*
 * Writes a database out as OPML and checks the file byte for byte, as UTF-8 and as parsed XML. The
 * ExportOpml fixture saves into the test's own folder and hands the file back as a string. The
 * tests change channels first, then either compare the whole text or walk the outlines with
 * pugixml. The last test covers paths that cannot be written.
 */
#include "feed_db_fixture.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
using storetest::FeedDbTest;

class ExportOpml : public FeedDbTest
{
protected:
    std::string Export()
    {
        std::string path = m_folder + "/export.opml";
        // EXPECT is used because ASSERT returns without a value and so does not compile in a
        // function that returns a string.
        EXPECT_TRUE(m_db->ExportOpml(path.c_str()));
        // Binary mode keeps the line ends as they are on disk, which the whole-text comparison
        // depends on.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

bool IsValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();)
    {
        unsigned char c = s[i];
        // n is the number of continuation bytes the lead byte calls for; 9 marks a byte that
        // cannot start a character.
        size_t n = c < 0x80             ? 0
                   : (c & 0xE0) == 0xC0 ? 1
                   : (c & 0xF0) == 0xE0 ? 2
                   : (c & 0xF8) == 0xF0 ? 3
                                        : 9;
        // Stops before the inner loop could read past the end. For the single byte C3, n is 1 and
        // 0 + 1 >= 1 holds, so it is refused. With n at 0 the test cannot be true inside the loop.
        if (n == 9 || i + n >= s.size() + (n ? 0 : 1)) return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n + 1;
    }
    return true;
}
} // namespace

TEST_F(ExportOpml, ANewDatabaseGivesTheHeadTheRootFolderAndTheRecycleOutline)
{
    // Without the default channel the root group is empty and is written as one closed outline.
    ASSERT_TRUE(m_db->DeleteEntry(2, false));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
              "<opml version=\"1.0\">\r\n<head>\r\n<title>My Newsfeed Channles</title>\r\n"
              "</head>\r\n<body>\n"
              "<outline title=\"Deleted News\" text=\"\" language=\"\" type=\"\" htmlUrl=\"\" "
              "xmlUrl=\"\"/>\r\n"
              "<outline text=\"News Feeds\"/>\r\n"
              "</body>\r\n</opml>\r\n",
              Export());
}

// Regression: channels were written in their own code page under no
// declaration, so a Latin-1 channel made the file unreadable as XML.
TEST_F(ExportOpml, TextsOfEveryCodePageAreWrittenAsUtf8)
{
    long group = AddGroup(1, "Caf\xC3\xA9s & <Bars>");
    long latin = AddChannel(group, "Caf\xE9", "http://127.0.0.1/latin?a=1&b=2");
    // The byte 01 at the end of the summary is not allowed in XML 1.0. The export has to drop it,
    // or the file would not parse; the text expected below lacks it.
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Format=%s, Summary=%s, Link=%s WHERE "
                                 "ChannelID=%ld",
                                 SqlQuote("RSS 2.0|iso-8859-1"), SqlQuote("\"quoted\" 'text'\x01"),
                                 SqlQuote("http://s/"), latin));
    ASSERT_TRUE(m_db->ExecFormat("UPDATE tblChannelsV11 SET Format=%s WHERE ChannelID=2",
                                 SqlQuote("Atom 0.3|utf-8")));
    std::string text = Export();
    ASSERT_TRUE(IsValidUtf8(text));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    pugi::xml_node body = doc.child("opml").child("body");
    pugi::xml_node root = body.find_child_by_attribute("outline", "text", "News Feeds");
    ASSERT_TRUE(root);
    // Channel 2 comes first in the root group and the added group follows it.
    pugi::xml_node first = root.first_child();
    EXPECT_STREQ("Atom 0.3", first.attribute("type").value());
    pugi::xml_node cafes = first.next_sibling();
    ASSERT_TRUE(cafes);
    // The parser resolves entities, so equal text means that the ampersand and angle brackets were
    // escaped in the file.
    EXPECT_STREQ("Caf\xC3\xA9s & <Bars>", cafes.attribute("text").value());
    pugi::xml_node channel = cafes.first_child();
    EXPECT_STREQ("Caf\xC3\xA9", channel.attribute("title").value());
    EXPECT_STREQ("\"quoted\" 'text'", channel.attribute("text").value());
    // Only the part of Format before the bar becomes the type.
    EXPECT_STREQ("RSS 2.0", channel.attribute("type").value());
    EXPECT_STREQ("http://s/", channel.attribute("htmlUrl").value());
    EXPECT_STREQ("http://127.0.0.1/latin?a=1&b=2", channel.attribute("xmlUrl").value());
}

TEST_F(ExportOpml, AnUnwritablePathFailsWithoutLeavingAFile)
{
    EXPECT_FALSE(m_db->ExportOpml((m_folder + "/missing/x.opml").c_str()));
    EXPECT_FALSE(m_db->ExportOpml(""));
    // The export must not leave a temporary file beside the target either.
    EXPECT_FALSE(std::ifstream(m_folder + "/missing/x.opml.tmp").good());
}
