// Shared by the store's tests: a fresh temporary data folder per test, and a
// check that a database file is sound when opened by the sqlite3 tool (or,
// where the tool is missing, by a connection of its own).
#pragma once

#include "feedreader/store/data_folder.h"
#include "platform/registry/registry.h"
#include "platform/secure/protected_data.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace storetest
{
inline std::string IntegrityCheck(const std::string& path)
{
    std::string result;
    if (std::filesystem::exists("/usr/bin/sqlite3"))
    {
        std::string cmd = "/usr/bin/sqlite3 '" + path + "' 'PRAGMA integrity_check' 2>&1";
        if (FILE* f = popen(cmd.c_str(), "r"))
        {
            char buf[256];
            while (fgets(buf, sizeof buf, f))
                result += buf;
            pclose(f);
        }
        while (!result.empty() && (result.back() == '\n' || result.back() == '\r'))
            result.pop_back();
        return result;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_exec(
            db, "PRAGMA integrity_check",
            [](void* out, int, char** values, char**)
            {
                *static_cast<std::string*>(out) += values[0] ? values[0] : "";
                return 0;
            },
            &result, nullptr);
    }
    sqlite3_close(db);
    return result;
}

// A temporary folder that holds the data folder, the key folder and the registry.
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string templ = (std::filesystem::temp_directory_path() / "feedstore-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_folder = templ;
        SetStoreDataFolder(m_folder.c_str());
        SetProtectionKeyFolder((m_folder + "/keys").c_str());
        RegUnloadAll((m_folder + "/registry").c_str());
    }
    void TearDown() override
    {
        SetStoreDataFolder("");
        SetProtectionKeyFolder("");
        RegUnloadAll(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    std::string DbPath() const { return m_folder + "/newsfeed.db"; }

    std::string m_folder;
};
} // namespace storetest
