// Web pages in the running host (under xvfb-run) against a server of the
// test's own on 127.0.0.1: the tab menu's page commands on a fresh home.
#include "host_reader_fixture.h"
#include "platform/net/tests/loopback_server.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The ".url" files in a folder (not below it), with their texts.
std::vector<std::string> UrlFiles(const fs::path& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".url")
        {
            std::ifstream in(e.path());
            out.push_back(e.path().filename().string() + ": " +
                          std::string(std::istreambuf_iterator<char>(in), {}));
        }
    return out;
}

TEST_F(HostReaderTest, OnAFreshHomeThePageCommandsWriteTheirShortcuts)
{
    CLoopbackServer server;
    server.Server().Get("/quay.html",
                        [](const httplib::Request&, httplib::Response& res)
                        {
                            res.set_content("<html><head><title>The quay</title></head><body>"
                                            "<h1>The quay</h1></body></html>",
                                            "text/html");
                        });
    server.Start();
    const std::string page = server.Url("/quay.html");
    // A home where the desktop has written nothing yet.
    const fs::path home = m_dir / "home";
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    {
        // Each command is chosen from the page tab's menu; its dialog (the
        // shortcut's, the favourite's, the start pages' question) is
        // answered with Return.
        std::ofstream script(m_dir / "pages.txt");
        script << "pause 1500\n"
               << "send 3024 \"" << page << "\" 0\n"
               << "wait \"list news_window_list: [Home] [The quay]\" 20000\npause 1000\n"
               << "when \"Create Shortcut\" 1 800 keys 0 return\n"
               << "popup \"Create Shortcut\"\nright-click Tidewell 150 12\npause 2500\n"
               << "when \"Add Favorite\" 1 800 keys 0 return\n"
               << "popup \"Add to Favorites\"\nright-click Tidewell 150 12\npause 2500\n"
               << "when \"Halvore Vorazavu\" 1 800 keys 0 return\n"
               << "popup \"Add to Start Pages\"\nright-click Tidewell 150 12\npause 2500\n";
    }
    ASSERT_EQ(RunHost({"--register"}), 0);
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--script",
                       (m_dir / "pages.txt").string()}),
              0)
        << LogText("run.log");
    const std::string log = LogText("run.log");
    EXPECT_EQ(log.find("error"), std::string::npos) << log;

    const fs::path favorites = home / ".local" / "share" / "topolux-tidewell" / "Favorites";
    EXPECT_EQ(UrlFiles(home / "Desktop"),
              std::vector<std::string>{"The quay.url: [InternetShortcut]\r\nURL=" + page +
                                       "\r\nIconIndex=1\r\nIconFile=" + server.Url("/favicon.ico")})
        << log;
    EXPECT_EQ(UrlFiles(favorites),
              std::vector<std::string>{"The quay.url: [InternetShortcut]\nURL=" + page + "\n"})
        << log;
    ASSERT_EQ(UrlFiles(favorites / "Start Pages").size(), 1u) << log;
    EXPECT_NE(UrlFiles(favorites / "Start Pages")[0].find("URL=" + page + "\r\n"),
              std::string::npos);
}
} // namespace
