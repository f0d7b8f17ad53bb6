// Shared helpers of the plug-in tests: the test data folder, a temporary
// folder, files written there, and a scoped host folder.
#pragma once

#include "feedreader/plugin/program_folders.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

inline std::string PluginTestData(const char* name)
{
    return std::string(TT_TEST_DATA) + "/" + name;
}

// A folder of its own under the system's temporary folder, removed at the end.
class CTempFolder
{
public:
    CTempFolder()
    {
        char templ[] = "/tmp/tt_plugin_XXXXXX";
        m_path = mkdtemp(templ) ? templ : "/tmp";
    }
    ~CTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    // Writes a file (with its folders) under the folder; answers its path.
    std::string Write(const std::string& name, const std::string& content) const
    {
        std::filesystem::path p = std::filesystem::path(m_path) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

private:
    std::string m_path;
};

// Points the host program's folder somewhere else for its lifetime.
class CScopedHostFolder
{
public:
    explicit CScopedHostFolder(const std::string& folder) { SetHostExeFolder(folder.c_str()); }
    ~CScopedHostFolder() { SetHostExeFolder(""); }
    CScopedHostFolder(const CScopedHostFolder&) = delete;
    CScopedHostFolder& operator=(const CScopedHostFolder&) = delete;
};
