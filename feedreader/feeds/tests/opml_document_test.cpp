/*
 * Feeds COpmlDocument with outline texts and compares the tree it builds, printed as text. Body
 * wraps outlines in a whole document, a load reads it, and Dump prints the result from the current
 * root, so a wrong name, address or level shows up in one string comparison. Settings such as the
 * mode and the title override go on the document before the load, because loading applies them.
 * The later tests look at failed loads, searching, copying and filling a tree view.
 */
#include "feedreader/feeds/opml_document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The tree from the current root down, one "name <feed>" line per entry,
// indented by depth.
void DumpEntry(const COpmlEntry& e, int depth, std::string& out)
{
    // An entry without a feed address is printed without angle brackets, which is how a folder is
    // told from a feed in the expected texts.
    out += std::string(depth * 2, ' ') + e.m_strName.GetString();
    if (!e.m_strFeedUrl.IsEmpty()) out += std::string(" <") + e.m_strFeedUrl.GetString() + ">";
    out += "\n";
    for (const COpmlEntry& child : e.m_children)
        DumpEntry(child, depth + 1, out);
}

std::string Dump(const COpmlDocument& doc)
{
    std::string out;
    // CurrentRoot may lie below Root: a lone top folder takes over as the current root, and its
    // name then stands on the first line.
    DumpEntry(doc.CurrentRoot(), 0, out);
    return out;
}

std::string Body(const std::string& outlines, const std::string& head = "")
{
    return "<opml version=\"1.0\">" + head + "<body>" + outlines + "</body></opml>";
}
} // namespace

TEST(OpmlDocument, ReadsOutlinesAsTheFormatAndItsEdgeCasesWant)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* override_;
        const char* tree;
    };
    // In the override row, Service wins over both the head title and the folder name. The row with
    // one feed shows that a lone feed, unlike a lone folder, does not become the root. In the last
    // row the feed inside x is missing, so unknown elements are skipped with their contents.
    const Case cases[] = {
        {"title wins over text, text alone names the outline",
         Body("<outline title=\"T\" text=\"X\" xmlUrl=\"http://a/1\"/>"
              "<outline text=\"Only text\" xmlUrl=\"http://a/2\"/>",
              "<head><title>Mine</title></head>"),
         "", "Mine\n  T <http://a/1>\n  Only text <http://a/2>\n"},
        {"a feed's own outlines are dropped",
         Body("<outline text=\"F\" xmlUrl=\"http://a/f\"><outline text=\"child\" "
              "xmlUrl=\"http://a/c\"/></outline><outline text=\"G\" xmlUrl=\"http://a/g\"/>"),
         "", "Opml\n  F <http://a/f>\n  G <http://a/g>\n"},
        {"a single top folder becomes the root, named by the override",
         Body("<outline text=\"Folder\"><outline text=\"A\" xmlUrl=\"http://a/a\"/></outline>",
              "<head><title>Head</title></head>"),
         "Service", "Service\n  A <http://a/a>\n"},
        {"a single top folder keeps its name without an override",
         Body("<outline text=\"Folder\"><outline text=\"A\" xmlUrl=\"http://a/a\"/></outline>"), "",
         "Folder\n  A <http://a/a>\n"},
        {"a body with one feed keeps the root", Body("<outline text=\"A\" xmlUrl=\"http://a/a\"/>"),
         "", "Opml\n  A <http://a/a>\n"},
        {"names of another letter case are read",
         "<OPML><HEAD><Title>Upper</Title></HEAD><Body><OUTLINE TEXT=\"A\" XMLURL=\"http://a/a\"/>"
         "<Outline Text=\"B\" xmlurl=\"http://a/b\"/></Body></OPML>",
         "", "Upper\n  A <http://a/a>\n  B <http://a/b>\n"},
        {"other elements between outlines are skipped",
         Body("<note/><outline text=\"A\" xmlUrl=\"http://a/a\"/><x><outline text=\"hidden\" "
              "xmlUrl=\"http://a/h\"/></x>"),
         "", "Opml\n  A <http://a/a>\n"},
    };
    for (const Case& c : cases)
    {
        COpmlDocument doc;
        doc.m_strTitleOverride = c.override_;
        EXPECT_TRUE(doc.LoadText(c.text.c_str())) << c.what;
        EXPECT_TRUE(doc.m_bLoaded) << c.what;
        EXPECT_EQ(c.tree, Dump(doc)) << c.what;
    }
}

TEST(OpmlDocument, ReferencesToNoCharacterAndUnicodeFilesGiveWholeValidNames)
{
    COpmlDocument refs;
    ASSERT_TRUE(refs.LoadText(Body("<outline text=\"a&#0;b\" xmlUrl=\"http://a/1\"/>"
                                   "<outline text=\"c&#xD800;d\" xmlUrl=\"http://a/2\"/>")
                                  .c_str()));
    // U+0000 and the lone surrogate U+D800 are not XML characters; each is replaced by U+FFFD, EF
    // BF BD in UTF-8, and the text after it survives. The literal is split after BD because b and
    // d are hex digits and would be read as part of the escape.
    EXPECT_EQ("Opml\n  a\xEF\xBF\xBD"
              "b <http://a/1>\n  c\xEF\xBF\xBD"
              "d <http://a/2>\n",
              Dump(refs));

    // The same outline in UTF-16 (both byte orders) and UTF-32, each with
    // its byte order mark, read from a file.
    const std::string text =
        "<?xml version=\"1.0\"?>" + Body("<outline text=\"caf\xC3\xA9\" xmlUrl=\"http://a/1\"/>");
    std::u32string wide;
    for (size_t i = 0; i < text.size(); i++)
    {
        unsigned char c = (unsigned char)text[i];
        // The one character outside ASCII is C3 A9: A9 & 3F is 29, and C0 | 29 gives E9. The ++i
        // consumes the second byte. Other lead bytes are not decoded here.
        if (c == 0xC3)
            wide += (char32_t)(0xC0 | ((unsigned char)text[++i] & 0x3F));
        else
            wide += (char32_t)c;
    }
    auto encode = [&](int unitSize, bool little)
    {
        std::string out;
        auto put = [&](char32_t c)
        {
            for (int b = 0; b < unitSize; b++)
            {
                // For FEFF in two bytes, little gives shifts 0 and 8, so FF FE; big gives 8 and 0,
                // so FE FF. Four little-endian bytes give FF FE 00 00.
                int shift = little ? 8 * b : 8 * (unitSize - 1 - b);
                out += (char)((c >> shift) & 0xFF);
            }
        };
        put(0xFEFF);
        for (char32_t c : wide)
            put(c);
        return out;
    };
    const std::string path = testing::TempDir() + "/outline_unicode.opml";
    // The UTF-32 mark begins with the same FF FE as the little-endian UTF-16 one, so the last pair
    // fails if the reader goes by two bytes alone.
    for (auto [unitSize, little] : {std::pair{2, true}, std::pair{2, false}, std::pair{4, true}})
    {
        const std::string bytes = encode(unitSize, little);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        COpmlDocument doc;
        EXPECT_TRUE(doc.LoadFile(path.c_str())) << unitSize << little;
        EXPECT_EQ("Opml\n  caf\xC3\xA9 <http://a/1>\n", Dump(doc)) << unitSize << little;
    }
    remove(path.c_str());
}

TEST(OpmlDocument, ServiceModeBuildsTheFeedAddressFromTheTemplate)
{
    COpmlDocument doc;
    // Mode, attribute name and template have to be in place before LoadText, which builds the
    // addresses from them. ID matches id without regard to case, and both [fid] marks are filled.
    doc.m_nMode = COpmlDocument::ModeService;
    doc.m_strIdAttribute = "id";
    doc.m_strUrlTemplate = "feed?id=[fid]&again=[fid]";
    ASSERT_TRUE(doc.LoadText(Body("<outline text=\"S\" xmlUrl=\"x\" ID=\"42\" htmlUrl=\"h\"/>"
                                  "<outline text=\"Folder\"><outline text=\"In\" xmlUrl=\"y\" "
                                  "id=\"7\"/></outline>")
                                 .c_str()));
    const COpmlEntry& e = doc.CurrentRoot().m_children.at(0);
    EXPECT_EQ(CString("feed?id=42&again=42"), e.m_strFeedUrl);
    EXPECT_EQ(CString("x"), e.m_strOutlineUrl);
    EXPECT_EQ(CString("42"), e.m_strServiceId);
    EXPECT_EQ(CString("h"), e.m_strSiteUrl);
    EXPECT_EQ("Opml\n  S <feed?id=42&again=42>\n  Folder\n    In <feed?id=7&again=7>\n", Dump(doc));

    // The search mode reads no feed addresses from an outline.
    COpmlDocument search;
    search.m_nMode = COpmlDocument::ModeSearch;
    ASSERT_TRUE(search.LoadText(Body("<outline text=\"S\" xmlUrl=\"x\"/>").c_str()));
    EXPECT_TRUE(search.CurrentRoot().m_children.at(0).IsFolder());
}

TEST(OpmlDocument, BadTextGivesFalseAndLoadingIntoATargetKeepsTheTree)
{
    const char* bad[] = {"", "not xml", "<rss><channel/></rss>", "<opml><head><title>T</title>",
                         "<opml><head><title>Only</title></head></opml>"};
    for (const char* text : bad)
    {
        COpmlDocument doc;
        // Without this entry IsEmpty would hold even if the failed load left the old tree alone.
        doc.AddChild("earlier", "http://a/e");
        EXPECT_FALSE(doc.LoadText(text)) << text;
        EXPECT_FALSE(doc.m_bLoaded) << text;
        EXPECT_TRUE(doc.IsEmpty()) << text; // a load without target starts from Reset
    }
    COpmlDocument noBody;
    EXPECT_FALSE(noBody.LoadText("<opml><head><title>Only</title></head></opml>"));
    // The title in the head is kept on the root although the load fails for want of a body.
    EXPECT_EQ(CString("Only"), noBody.Root().m_strName);

    COpmlDocument doc;
    doc.AddChild("earlier", "http://a/e");
    COpmlEntry* folder = doc.AddEntry(&doc.CurrentRoot(), "blogroll", "", "", "", "");
    // With a target the outlines go below that folder, and the root keeps its name and its earlier
    // entries.
    ASSERT_TRUE(doc.LoadText(Body("<outline text=\"A\" xmlUrl=\"http://a/a\"/>").c_str(), folder));
    EXPECT_EQ("Opml\n  earlier <http://a/e>\n  blogroll\n    A <http://a/a>\n", Dump(doc));
}

TEST(OpmlDocument, NestingDeeperThanTheCapIsDropped)
{
    std::string open, close;
    for (int i = 0; i < 200; ++i)
    {
        open += "<outline text=\"f\">";
        close += "</outline>";
    }
    COpmlDocument doc;
    ASSERT_TRUE(doc.LoadText(
        Body(open + "<outline text=\"deep\" xmlUrl=\"http://a/d\"/>" + close).c_str()));
    int depth = 0;
    // Starts at Root, since the lone outer folder becomes the current root and would shorten the
    // count. Uncapped, the walk would count 201 levels: 200 folders and the feed.
    for (const COpmlEntry* e = &doc.Root(); !e->m_children.empty(); e = &e->m_children[0])
        ++depth;
    EXPECT_EQ(COpmlDocument::kMaxDepth, depth);
}

TEST(OpmlDocument, FindSingleFeedAndCopiesKeepTheirOwnCurrentRoot)
{
    COpmlDocument doc;
    ASSERT_TRUE(doc.LoadText(
        Body("<outline text=\"Top\"><outline text=\"Sub\"><outline text=\"Feed One\" "
             "xmlUrl=\"http://A/one\"/></outline><outline text=\"Two\" xmlUrl=\"http://a/two\"/>"
             "</outline>")
            .c_str()));
    EXPECT_EQ(CString("Top"), doc.CurrentRoot().m_strName);
    // The stored address has its capital in the host, the one searched for has capitals in the
    // path, so a match needs a comparison that ignores case.
    COpmlEntry* byUrl =
        doc.Find("http://a/ONE", COpmlDocument::FindFeeds, COpmlDocument::FieldFeedUrl);
    ASSERT_NE(nullptr, byUrl);
    EXPECT_EQ(CString("Feed One"), byUrl->m_strName);
    EXPECT_EQ(nullptr, doc.Find("sub", COpmlDocument::FindFeeds, COpmlDocument::FieldName));
    COpmlEntry* folder = doc.Find("SUB", COpmlDocument::FindFolders, COpmlDocument::FieldName);
    ASSERT_NE(nullptr, folder);
    // The last argument limits the search to what lies below that folder, and Two is its sibling.
    EXPECT_EQ(nullptr, doc.Find("http://a/two", COpmlDocument::FindFeeds,
                                COpmlDocument::FieldFeedUrl, folder));

    CString address;
    EXPECT_FALSE(doc.GetSingleFeed(address));
    COpmlDocument single;
    single.AddChild("Only", "http://a/only");
    EXPECT_TRUE(single.GetSingleFeed(address));
    EXPECT_EQ(CString("http://a/only"), address);

    COpmlDocument copy = doc;
    // Resetting the source shows that the copy's current root lies in the copy's own tree.
    doc.Reset();
    EXPECT_EQ(CString("Top"), copy.CurrentRoot().m_strName);
    // The two are Sub and Two, so the outline is made from the current root Top down.
    EXPECT_EQ(2u, copy.ToOutline().m_children.size());
}

TEST(OpmlDocument, FillTreeShowsTheCurrentRootThenEveryEntryDepthFirst)
{
    // The tree as lines: depth, name, image; the entry each item carries.
    struct Tree : IOutlineTreeView
    {
        struct Node
        {
            int depth;
            const COpmlEntry* entry;
        };
        std::vector<Node> nodes;
        std::string out;
        Item InsertOutlineItem(Item parent, const char* pszName, int nImage,
                               const COpmlEntry* pEntry) override
        {
            // Handles count from 1, so that a null parent can stand for no parent. News gets
            // parent 1, nodes[0] at depth 0, and lands at depth 1; A gets parent 2 and lands at
            // depth 2.
            int depth = parent ? nodes[(size_t)(intptr_t)parent - 1].depth + 1 : 0;
            nodes.push_back({depth, pEntry});
            out += std::string(depth * 2, ' ') + pszName + " " + std::to_string(nImage) + "\n";
            return (Item)(intptr_t)nodes.size();
        }
    } tree;
    COpmlDocument doc;
    ASSERT_TRUE(
        doc.LoadText(Body("<outline text=\"News\"><outline text=\"A\" xmlUrl=\"http://a/\"/>"
                          "<outline text=\"Empty\"/></outline>"
                          "<outline text=\"B\" xmlUrl=\"http://b/\"/>",
                          "<head><title>Mine</title></head>")
                         .c_str()));
    doc.FillTree(tree);
    // Image 1 marks folders, the root and an empty one included, and 0 marks feeds.
    EXPECT_EQ(tree.out, "Mine 1\n  News 1\n    A 0\n    Empty 1\n  B 0\n");
    ASSERT_EQ(tree.nodes.size(), 5u);
    EXPECT_STREQ(tree.nodes[2].entry->m_strFeedUrl.GetString(), "http://a/");
}
