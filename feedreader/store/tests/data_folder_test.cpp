/*
 * Checks where the store looks for its files and how a local path becomes a file address. Styles
 * and the default language files lie beside the module, the data folder can be set, and the
 * language folder is asked from the reader services. The first test changes process-wide settings
 * and puts them back, because later tests run in the same process.
 */
#include "feedreader/store/data_folder.h"
#include "feedreader/store/reader_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

TEST(DataFolder, FoldersAndFilePaths)
{
    CString module = GetModuleFolder();
    EXPECT_FALSE(module.IsEmpty());
    EXPECT_NE('/', module[module.GetLength() - 1]);
    EXPECT_EQ(module + "/styles/ccmap.xml", GetStylesFile("ccmap.xml"));

    // The process id keeps test runs going on at the same time out of each other's folder.
    auto temp = std::filesystem::temp_directory_path() / ("feedutils_" + std::to_string(getpid()));
    // The folder is given with a trailing slash, yet the file path has only one, and the folder
    // exists afterwards without the test creating it.
    SetStoreDataFolder((temp.string() + "/data/").c_str());
    EXPECT_EQ(CString((temp.string() + "/data/newsfeed.db").c_str()), DataFilePath("newsfeed.db"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "data"));
    SetStoreDataFolder("");
    // The language folder wins only when it holds the file.
    std::filesystem::create_directories(temp / "lang");
    FILE* f = fopen((temp / "lang" / "page.htm").c_str(), "w");
    ASSERT_NE(nullptr, f);
    fclose(f);
    {
        CReaderServices services;
        services.m_fnLanguageFolder = [temp] { return CString((temp / "lang").c_str()); };
        CScopedReaderServices scoped(services);
        EXPECT_EQ(CString((temp / "lang" / "page.htm").c_str()), LanguageFilePath("page.htm"));
        EXPECT_EQ(module + "/language/en/other.htm", LanguageFilePath("other.htm"));
    }
    // The file is still on disk here. The fallback path returns because the scoped services ended
    // with the block.
    EXPECT_EQ(module + "/language/en/page.htm", LanguageFilePath("page.htm"));
    std::filesystem::remove_all(temp);
}

// The address of a local page names the same file for the web view: the
// characters an address cannot hold as they are are percent-encoded.
TEST(DataFolder, AFileAddressEncodesWhatAnAddressCannotHold)
{
    // Left alone, '#' would start a fragment, '?' a query and '%' an escape, and the path would be
    // cut or misread. The accented letter is encoded byte by byte.
    const struct
    {
        const char* path;
        const char* address;
    } cases[] = {
        {"/home/u/.local/share/Halvore Vorazavu/newspaper.htm",
         "file:///home/u/.local/share/Halvore%20Vorazavu/newspaper.htm"},
        {"/tmp/a#b?c%d/x.htm", "file:///tmp/a%23b%3Fc%25d/x.htm"},
        {"/tmp/Caf\xC3\xA9/~hx1.htm", "file:///tmp/Caf%C3%A9/~hx1.htm"},
        {"/tmp/plain-name_1.htm", "file:///tmp/plain-name_1.htm"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(FileAddress(c.path).GetString(), c.address) << c.path;
}
