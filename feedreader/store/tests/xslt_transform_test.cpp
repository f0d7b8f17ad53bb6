/*
 * Exercises the transform through real files in a temporary folder supplied by the fixture's base
 * class. Each test writes its style sheets and sources there, calls TransformXml or
 * TransformXmlFile, then looks at the return value and at what is on disk afterwards. The three
 * tests cover the output encoding, failing input, and what a style sheet or an external entity can
 * reach.
 */
#include "feedreader/store/xslt_transform.h"
#include "store_test_util.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using storetest::TempFolderTest;

namespace
{
// Declares ISO-8859-1 on purpose, so that the encoding test has a declaration to override. Each
// item becomes one paragraph, which gives the tests an exact string to look for.
const char* const ListStyle = R"(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="ISO-8859-1"/>
<xsl:template match="/">
<html><head><title>t</title></head><body>
<xsl:for-each select="//item"><p><xsl:value-of select="."/></p></xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
)";

class XsltTransformTest : public TempFolderTest
{
protected:
    std::string Path(const char* name) const { return m_folder + "/" + name; }
    void Write(const char* name, const std::string& text)
    {
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // a transform opens it.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    std::string Read(const char* name) const
    {
        // A file that cannot be opened reads as an empty string, so a deleted output also fails a
        // comparison with "keep".
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
} // namespace

TEST_F(XsltTransformTest, TheResultIsWrittenAsUtf8WhateverTheStyleSheetDeclares)
{
    Write("list.xsl", ListStyle);
    // The first accented letter exists in ISO-8859-1, but the euro sign and the Chinese character
    // do not, so finding all three as raw UTF-8 bytes rules out the declared encoding.
    Write("in.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><item>caf\xC3\xA9 "
                    "\xE2\x82\xAC \xE4\xB8\xAD</item></r>");
    ASSERT_TRUE(TransformXmlFile(Path("in.xml").c_str(), Path("list.xsl").c_str(),
                                 Path("out.htm").c_str()));
    std::string page = Read("out.htm");
    EXPECT_NE(page.find("<p>caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD</p>"), std::string::npos) << page;
    // The style sheet writes no meta element; the HTML serializer adds the charset from the
    // encoding in force.
    EXPECT_NE(page.find("charset=UTF-8"), std::string::npos) << page;

    ASSERT_TRUE(TransformXml("<r><item>from text</item></r>", Path("list.xsl").c_str(),
                             Path("text.htm").c_str(), false));
    EXPECT_NE(Read("text.htm").find("<p>from text</p>"), std::string::npos);
}

TEST_F(XsltTransformTest, AMalformedSourceOrStyleSheetGivesFalseAndLeavesTheOutputAlone)
{
    Write("list.xsl", ListStyle);
    Write("broken.xsl", "<xsl:stylesheet version=\"1.0\" "
                        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template>");
    Write("notxsl.xsl", "<html><body>not a style sheet</body></html>");
    Write("good.xml", "<r><item>x</item></r>");
    // Each row breaks one thing: the first three the source, the last three the style sheet.
    struct Case
    {
        const char* source;
        bool isFile;
        const char* style;
    } cases[] = {
        {"<r><item>x</r>", false, "list.xsl"}, {"", false, "list.xsl"},
        {"missing.xml", true, "list.xsl"},     {"good.xml", true, "broken.xsl"},
        {"good.xml", true, "notxsl.xsl"},      {"good.xml", true, "missing.xsl"},
    };
    for (const Case& c : cases)
    {
        // Refilled for every case, so one case cannot hide behind the file left by the one before.
        Write("out.htm", "keep");
        std::string source = c.isFile ? Path(c.source) : std::string(c.source);
        EXPECT_FALSE(
            TransformXml(source.c_str(), Path(c.style).c_str(), Path("out.htm").c_str(), c.isFile))
            << c.source << " with " << c.style;
        EXPECT_EQ(Read("out.htm"), "keep") << c.source << " with " << c.style;
    }
    // Both inputs are good here, so the missing output folder is what makes the call fail.
    EXPECT_FALSE(TransformXmlFile(Path("good.xml").c_str(), Path("list.xsl").c_str(),
                                  Path("no/such/folder/out.htm").c_str()));
}

TEST_F(XsltTransformTest, AStyleSheetCannotWriteFilesAndTheSourceLoadsNoExternalEntities)
{
    Write("secret.txt", "SECRET-CONTENT");
    // xsl:document asks for a second output file beside the main result, which the write
    // preference forbids; the whole transform must then report failure.
    Write("writer.xsl",
          R"(<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template match="/"><xsl:document href=")" +
              Path("written.txt") + R"(">x</xsl:document><html/></xsl:template>
</xsl:stylesheet>)");
    Write("good.xml", "<r/>");
    EXPECT_FALSE(TransformXmlFile(Path("good.xml").c_str(), Path("writer.xsl").c_str(),
                                  Path("out.htm").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("written.txt")));

    Write("list.xsl", ListStyle);
    std::string source = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"" +
                         Path("secret.txt") + "\">]><r><item>[&x;]</item></r>";
    // Either outcome is accepted: refusing the source, or producing a page without the entity's
    // text.
    if (TransformXml(source.c_str(), Path("list.xsl").c_str(), Path("out.htm").c_str(), false))
    {
        EXPECT_EQ(Read("out.htm").find("SECRET"), std::string::npos);
    }
}
