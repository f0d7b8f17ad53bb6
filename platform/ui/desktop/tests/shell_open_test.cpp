// The desktop opener's own program lookup and start: the default program for
// web pages is taken from its desktop entry as written, capitals included,
// and started with the address as its one argument; a program that cannot
// be started and an argument that begins like an option start nothing and
// say so.
#include "platform/ui/desktop/shell_open.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// A variable of the environment set for the scope and put back after it.
struct ScopedEnv
{
    ScopedEnv(const char* name, const std::string& value) : name(name)
    {
        if (const char* old = std::getenv(name)) saved = old, had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::string saved;
    bool had = false;
};

std::string WaitForFile(const fs::path& path)
{
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(DesktopOpener, TheWebProgramIsStartedAsItsEntryNamesItAndFailedStartsAreReported)
{
    char tmpl[] = "/tmp/tt-opener-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const fs::path bin = dir / "Web Tools" / "PageViewer";
    const fs::path log = dir / "args.txt";
    fs::create_directories(bin.parent_path());
    {
        std::ofstream script(bin);
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << log.string()
               << ".part\nmv " << log.string() << ".part " << log.string() << "\n";
    }
    fs::permissions(bin, fs::perms::owner_all);
    fs::create_directories(dir / "data" / "applications");
    {
        std::ofstream entry(dir / "data" / "applications" / "tt-pageviewer.desktop");
        entry << "[Desktop Entry]\nType=Application\nName=Page Viewer\nExec=\"" << bin.string()
              << "\" %u\nMimeType=text/html;\n";
    }
    fs::create_directories(dir / "config");
    {
        std::ofstream list(dir / "config" / "mimeapps.list");
        list << "[Default Applications]\ntext/html=tt-pageviewer.desktop\n";
    }
    // The lookup reads these folders when it is first used in the process.
    const ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());

    IShellOpener& opener = GetShellOpener();
    CString program;
    ASSERT_TRUE(opener.FindProgramFor((dir / "page.htm").c_str(), program));
    EXPECT_EQ(std::string(program.GetString()), bin.string());

    EXPECT_FALSE(opener.RunProgram(program, "--version"));
    EXPECT_FALSE(opener.RunProgram((dir / "Missing").c_str(), "http://example.org/"));
    EXPECT_FALSE(opener.OpenWithDesktop("--help"));
    EXPECT_FALSE(fs::exists(log)) << "nothing was started";

    ASSERT_TRUE(opener.RunProgram(program, "http://example.org/a b"));
    EXPECT_EQ(WaitForFile(log), "[http://example.org/a b]\n");
    fs::remove_all(dir);
}
