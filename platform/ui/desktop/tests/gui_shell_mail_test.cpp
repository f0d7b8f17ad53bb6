// The desktop's mail helper started by the shell opener (run under
// xvfb-run): a stand-in "xdg-email" on the PATH records the arguments it is
// given, so that the texts are seen to arrive as single arguments that no
// shell has read.
#include "platform/ui/desktop/shell_open.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <wx/app.h>

namespace
{
namespace fs = std::filesystem;

// Changes PATH for one scope and puts the old value back at its end. A PATH that was not set comes
// back as an empty one.
struct ScopedPath
{
    explicit ScopedPath(const std::string& path)
        : old(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", path.c_str(), 1);
    }
    ~ScopedPath() { setenv("PATH", old.c_str(), 1); }
    std::string old;
};

std::string WaitForFile(const fs::path& path)
{
    // Waits at most 500 * 10 ms, about five seconds. If the file never appears the result is
    // empty, so the comparison fails and the test does not hang.
    for (int i = 0; i < 500 && !fs::exists(path); ++i)
    {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(ShellMail, TheMailHelperGetsEachTextAsOneArgumentAndNoHelperMeansNoMail)
{
    char tmpl[] = "/tmp/tt-mail-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const fs::path log = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-email");
        // The arguments go to a ".part" file that is then renamed, so the awaited name appears
        // only once the list is complete.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " << log.string()
               << ".part\nmv " << log.string() << ".part " << log.string() << "\n";
    }
    fs::permissions(dir / "xdg-email", fs::perms::owner_all);
    {
        ScopedPath path(dir.string() + ":/usr/bin:/bin");
        EXPECT_TRUE(GetShellOpener().ComposeMail("Lamps; rm -rf $HOME `x` etc...", nullptr,
                                                 "/tmp/~hx1.htm", "-bad"));
        // The null body adds no option, and the recipient "-bad" is left out because it begins
        // with '-'.
        EXPECT_EQ(WaitForFile(log), "[--utf8]\n[--subject]\n[Lamps; rm -rf $HOME `x` etc...]\n"
                                    "[--attach]\n[/tmp/~hx1.htm]\n");
    }
    {
        // This folder does not exist, so the search finds no helper.
        ScopedPath path((dir / "none").string());
        EXPECT_FALSE(GetShellOpener().ComposeMail("s", "b", nullptr, nullptr));
    }
    fs::remove_all(dir);
}
