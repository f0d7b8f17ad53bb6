// The reader end to end in the stand-in host (run under xvfb-run): a store
// whose channel points at an RSS feed served from 127.0.0.1 is updated, the
// host starts the plug-in, the user selects the channel and its first
// headline, and the reading pane shows the item's text. A picture of the
// host's window is kept beside the test's output.
#include "feedreader/engine/feed_fetch.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "platform/net/tests/loopback_server.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

const char* kFeed = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
                    "<title>Harbour News</title><link>http://127.0.0.1/</link>"
                    "<description>News of the harbour</description>"
                    "<item><title>Lamps along the quay</title><link>http://127.0.0.1/lamps</link>"
                    // Longer than the list's preview, so that the item's own
                    // page is shown rather than its link.
                    "<description>The lamps along the quay were lit at dusk. The harbour master "
                    "walked the length of the pier twice, counting the boats that had come in "
                    "with the tide, and wrote their names into the book that lies on the desk "
                    "of the little office by the gate. Two trawlers were still out beyond the "
                    "light; their crews are expected before morning.</description></item>"
                    "</channel></rss>";

class HostReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tt-host-reader-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        fs::create_directories(m_dir / "registry");
        fs::create_directories(m_dir / "home" / ".local" / "share");
        setenv("TT_REGISTRY_DIR", (m_dir / "registry").c_str(), 1);
        setenv("HOME", (m_dir / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "home" / ".local" / "share").c_str(), 1);
        ASSERT_EQ(RegUnloadAll((m_dir / "registry").c_str()), ERROR_SUCCESS);
        SetStoreDataFolder("");
    }
    void TearDown() override
    {
        RegUnloadAll(nullptr);
        fs::remove_all(m_dir);
    }
    int RunHost(std::vector<std::string> args)
    {
        args.insert(args.begin(), TT_HOST_PROGRAM);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, TT_HOST_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string ReadLog(const std::string& name)
    {
        std::ifstream in(m_dir / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path m_dir;
};

TEST_F(HostReaderTest, TheHomeTabShowsTheUpdatedChannelsFirstHeadlineInTheReadingPane)
{
    CLoopbackServer server;
    server.Server().Get("/feed.xml", [](const httplib::Request&, httplib::Response& res)
                        { res.set_content(kFeed, "application/rss+xml"); });
    server.Start();

    // The store in the plug-in's data folder, with the channel updated.
    {
        CNewsDataBase db;
        ASSERT_TRUE(db.Open());
        if (db.NeedsUpgrade())
        {
            ASSERT_TRUE(db.Upgrade());
        }
        CNewsFeed feed;
        ASSERT_TRUE(FetchFeedWithTimeout(feed, server.Url("/feed.xml").c_str(), 10000));
        long nNew = 0;
        ASSERT_GT(StoreNewsFeed(feed, 1, &nNew, false, false, 0), 0);
        EXPECT_EQ(nNew, 1);
    }

    ASSERT_EQ(RunHost({"--register", "--call-log", (m_dir / "register.log").string()}), 0);
    const fs::path shot = m_dir / "home_tab.png";
    // The tree opens its top group (its button), selects the new channel (the
    // third row, below the default one), then the list's first headline (below
    // its "Today" section).
    ASSERT_EQ(RunHost({"--call-log", (m_dir / "run.log").string(), "--click", "Channel", "16", "9",
                       "--click", "Channel", "90", "45", "--click", "Headline", "200", "47",
                       "--page-text", "--screenshot", shot.string()}),
              0)
        << ReadLog("run.log");
    std::string log = ReadLog("run.log");
    EXPECT_NE(log.find("The lamps along the quay were lit at dusk."), std::string::npos) << log;
    EXPECT_EQ(log.find("error:"), std::string::npos) << log;

    // The picture stays with the test's output.
    ASSERT_TRUE(fs::exists(shot));
    std::error_code ec;
    fs::copy_file(shot, fs::path(TT_SHOT_FOLDER) / "host_home_tab.png",
                  fs::copy_options::overwrite_existing, ec);
    std::printf("screenshot: %s/host_home_tab.png\n", TT_SHOT_FOLDER);
}
} // namespace
