// The distributor's news home address from "OEM/config.xml" beside the host
// program: where the elements may stand, a missing link, and files that are
// missing, cut short or hold a zero byte.
#include "feedreader/plugin/program_folders.h"
#include "feedreader/views/oem_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
namespace fs = std::filesystem;

class OemSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/tt-oem-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // Load takes no path, so this setting is how it finds the test's folder. It outlives the
        // fixture object, which is why TearDown sets it again.
        SetHostExeFolder(m_dir.c_str());
    }
    void TearDown() override
    {
        SetHostExeFolder("");
        std::error_code ec;
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        fs::remove_all(m_dir, ec);
    }
    void WriteConfig(const std::string& text)
    {
        fs::create_directories(m_dir / "OEM");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load runs. An existing file is truncated, which lets the rows reuse one path.
        std::ofstream(m_dir / "OEM" / "config.xml", std::ios::binary) << text;
    }
    fs::path m_dir;
};

TEST_F(OemSettingsTest, TheNewsHomeIsTheLinkOfTheFirstNewshomeBelowTheFirstOem)
{
    const struct
    {
        const char* what;
        // A std::string keeps its length, so the row with a zero byte reaches the file whole.
        std::string text;
        // Finding the element and accepting its link are separate results: a javascript link gives
        // true with an empty home.
        bool found;
        const char* home;
    } cases[] = {
        {"plain", R"(<oem><newshome link="http://news.example/"/></oem>)", true,
         "http://news.example/"},
        {"nested deep below oem",
         R"(<?xml version="1.0"?><config><oem><a><b><c><newshome link="http://deep/"/></c></b></a>)"
         R"(<newshome link="second"/></oem></config>)",
         true, "http://deep/"},
        {"no link", R"(<oem><newshome/></oem>)", true, ""},
        {"newshome outside oem", R"(<config><newshome link="x"/><oem/></config>)", false, ""},
        {"oem below newshome", R"(<newshome link="x"><oem/></newshome>)", false, ""},
        {"only the first oem is searched", R"(<c><oem/><oem><newshome link="later"/></oem></c>)",
         false, ""},
        {"names are exact", R"(<OEM><NewsHome link="x"/></OEM>)", false, ""},
        {"cut short after the element",
         R"(<config><oem><x><newshome link="https://cut/"/><y attr=")", true, "https://cut/"},
        {"ends at a zero byte",
         std::string(R"(<oem><newshome link="http://z/"/></oem>)") + '\0' +
             "<oem><newshome link=\"http://w/\"/>",
         true, "http://z/"},
        {"not XML", "newshome oem link", false, ""},
        // Only a web page is a news home.
        {"script", R"(<oem><newshome link="javascript:alert`1`"/></oem>)", true, ""},
        {"local file", R"(<oem><newshome link="file:///etc/passwd"/></oem>)", true, ""},
        {"no scheme", R"(<oem><newshome link="news.example/"/></oem>)", true, ""},
        {"empty", "", false, ""},
    };
    for (const auto& c : cases)
    {
        WriteConfig(c.text);
        // A fresh object is needed because Load keeps an earlier address when it fails, as the
        // next test shows.
        COemSettings oem;
        EXPECT_EQ(c.found, oem.Load()) << c.what;
        EXPECT_EQ(std::string(c.home), oem.GetNewsHome().GetString()) << c.what;
    }
}

TEST_F(OemSettingsTest, AMissingFileGivesFalseAndKeepsTheAddress)
{
    COemSettings oem;
    EXPECT_FALSE(oem.Load());
    EXPECT_EQ(CString(), oem.GetNewsHome());

    // A successful load comes first, so that the failures after it have an address they could
    // lose.
    WriteConfig(R"(<oem><newshome link="http://kept/"/></oem>)");
    ASSERT_TRUE(oem.Load());
    fs::remove(m_dir / "OEM" / "config.xml");
    EXPECT_FALSE(oem.Load());
    EXPECT_EQ(CString("http://kept/"), oem.GetNewsHome());
    // A folder in the file's place cannot be read either.
    fs::create_directories(m_dir / "OEM" / "config.xml");
    EXPECT_FALSE(oem.Load());
}
} // namespace
