// The host's test fixture for the reader: a registry, a home and a data
// folder of the test's own, where the plug-in keeps its store.
#pragma once

#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "host_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class HostReaderTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        std::filesystem::create_directories(m_dir / "home" / ".local" / "share");
        setenv("XDG_DATA_HOME", (m_dir / "home" / ".local" / "share").c_str(), 1);
        SetStoreDataFolder("");
    }
    // The whole log, for the failure messages.
    std::string LogText(const std::string& name)
    {
        std::ifstream in(m_dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Keeps the pictures with the test's output.
    void KeepShots(std::initializer_list<const char*> shots)
    {
        for (const char* shot : shots)
        {
            EXPECT_TRUE(std::filesystem::exists(m_dir / shot)) << shot;
            std::error_code ec;
            std::filesystem::copy_file(m_dir / shot, std::filesystem::path(TT_SHOT_FOLDER) / shot,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
};

// The text with the server's address in place of each '$'.
inline std::string WithAddress(std::string text, const std::string& address)
{
    for (size_t at = 0; (at = text.find('$', at)) != std::string::npos; at += address.size())
        text.replace(at, 1, address);
    return text;
}

// An RSS 2.0 feed whose items' links and guids are the server's address and
// the names given; each item's title is the feed's title and the name.
inline std::string Rss(const std::string& title, const std::string& address,
                       const std::vector<std::string>& names)
{
    std::string text = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
                       "</title><link>" + address + "/</link><description>" + title +
                       "</description>";
    for (const std::string& name : names)
        text += "<item><title>" + title + " " + name + "</title><link>" + address + "/" + name +
                "</link><guid>" + address + "/" + name + "</guid><description>" + name +
                "</description></item>";
    return text + "</channel></rss>";
}

// Rows of the query's first column.
inline std::vector<std::string> Column(CNewsDataBase& db, const char* pszSql)
{
    std::vector<std::string> values;
    CSqliteRS rs;
    if (!db.Query(rs, pszSql)) return values;
    for (; !rs.IsEOF(); rs.Next())
        values.push_back(rs.GetAt(0) ? rs.GetAt(0) : "");
    return values;
}
