// Feed ingest figures: a loopback server hands out RSS 2.0 documents and the
// reader fetches, parses and stores them into an empty database: one feed of
// 10,000 items directly, then 100 feeds of 100 items through the update job
// and the job manager, then the same 100 feeds again, all answering 304.
// Then the headline list and the newspaper of stored items, and the first
// run's import of a 2,000-feed outline file; last, over 500 channels of 200
// items, the channel tree's read and one channel's headlines. Prints wall time,
// items per second and the process's peak memory.
#include "bench_feeds.h"
#include "bench_store.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/engine/update_news_bot.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/feeds/oem_opml_import.h"
#include "feedreader/store/channel_tree.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/sqlite_db.h"
#include "platform/net/net_event.h"
#include "platform/registry/registry.h"
#include "platform/secure/protected_data.h"
#include "platform/ui/messages/message_wait.h"

#include <httplib.h>
#include <sys/resource.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void Report(const char* what, double seconds, long items)
{
    std::printf("%-44s %8.3f s  %10.0f items/s  %6ld items  peak %ld KB\n", what, seconds,
                seconds > 0 ? items / seconds : 0.0, items, PeakKb());
}

// Tells the waiting main thread that an update run has completed.
class RunDone : public INewsStatusPane
{
public:
    void SetStatusPane(int nState, const char*) override
    {
        if (nState == 0) event.Set();
    }
    void ResetStatusPane(int) override {}
    CWaitEvent event{false, false};
};
// Counts the rows the headline query hands over.
class CountingSink : public IHeadlineSink
{
public:
    void AddHeadline(const std::shared_ptr<HeadlineSection>&,
                     const std::shared_ptr<HeadlineItemEx>&, const std::vector<HeadlineCell>&,
                     const CString&, int) override
    {
        rows++;
    }
    long rows = 0;
};

// The headline list and the newspaper: LoadHeadlines of a 5,000-item section
// (target under 150 ms) and ComposeNewspaper of 500 items (under 1 s).
bool RunViewBench(CNewsDataBase& db)
{
    using Clock = std::chrono::steady_clock;
    bool ok = true;
    long list = AddBenchChannel(db, "list5000", 5000);
    HeadlineView view;
    view.m_nSelectedId = list;
    view.m_shownColumns = {112, 113, 114, 115, 116, 117, 118, 119};
    CountingSink sink;
    auto section = std::make_shared<HeadlineSection>();
    auto t0 = Clock::now();
    ok = db.LoadHeadlines(view, sink, section) && sink.rows == 5000 && ok;
    Report("LoadHeadlines, 5,000-item section (< 0.150)",
           std::chrono::duration<double>(Clock::now() - t0).count(), sink.rows);

    long paper = AddBenchChannel(db, "paper500", 500);
    CString address;
    t0 = Clock::now();
    ok = db.ComposeNewspaper({(int32_t)paper}, 0, 0, address) && ok;
    Report("ComposeNewspaper, 500 items (< 1.000)",
           std::chrono::duration<double>(Clock::now() - t0).count(), 500);
    return ok;
}

// Keeps what the tree query hands over.
class TreeSink : public IChannelTreeSink
{
public:
    Item InsertTreeItem(Item, const char*, int, int, std::unique_ptr<ChannelTreeData> data) override
    {
        nodes.push_back(std::move(data));
        return nodes.back().get();
    }
    std::vector<std::unique_ptr<ChannelTreeData>> nodes;
};

// A store of 500 channels of 200 items each: the channel tree with its
// counts as the reader reads it at start (the host's tree is to be painted
// within 1 s of starting), and the headlines of one channel as a selection
// reads them (the list is to be filled within 0.1 s).
bool RunManyChannelsBench(CNewsDataBase& db)
{
    using Clock = std::chrono::steady_clock;
    std::vector<long> channels;
    auto t0 = Clock::now();
    for (int i = 0; i < 500; i++)
        channels.push_back(AddBenchChannel(db, ("many" + std::to_string(i)).c_str(), 200));
    Report("store 500 channels of 200 items",
           std::chrono::duration<double>(Clock::now() - t0).count(), 100000);
    TreeSink tree;
    t0 = Clock::now();
    db.LoadChannelTree(tree);
    Report("channel tree, 500 channels (< 1.000)",
           std::chrono::duration<double>(Clock::now() - t0).count(), (long)tree.nodes.size());
    HeadlineView view;
    view.m_nSelectedId = channels[250];
    view.m_shownColumns = {112, 113, 114, 115, 116, 117, 118, 119};
    CountingSink sink;
    t0 = Clock::now();
    bool ok = db.LoadHeadlines(view, sink, std::make_shared<HeadlineSection>()) && sink.rows == 200;
    Report("one channel's headlines, 200 items (< 0.100)",
           std::chrono::duration<double>(Clock::now() - t0).count(), sink.rows);
    return ok && tree.nodes.size() >= 500;
}

// The first run's import of a distributor's outline file: 2,000 feeds in 20
// folders go into the root group in one transaction (target well under 1 s,
// as the start-up waits for it).
bool RunOemImportBench(CNewsDataBase& db, const std::string& folder)
{
    std::string opml = "<?xml version=\"1.0\"?><opml version=\"1.0\"><body>";
    for (int f = 0; f < 20; f++)
    {
        opml += "<outline text=\"folder " + std::to_string(f) + "\">";
        for (int i = 0; i < 100; i++)
            opml += "<outline text=\"feed " + std::to_string(i) +
                    "\" type=\"rss\" xmlUrl=\"http://127.0.0.1/oem/" + std::to_string(f) + "/" +
                    std::to_string(i) + "\"/>";
        opml += "</outline>";
    }
    opml += "</body></opml>";
    const std::string path = folder + "/oem.opml";
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(opml.data(), 1, opml.size(), file);
        std::fclose(file);
    }
    long group = db.AddChannel(1, "oem", nullptr, CNewsDataBase::TypeChannel, true, true);
    auto t0 = std::chrono::steady_clock::now();
    bool ok = ImportOemOpml(db, path.c_str(), group);
    Report("first-run import, 2,000 outlines (< 1.000)",
           std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 2000);
    return ok;
}
} // namespace

int main()
{
    wxInitializer wx;
    if (!wx.IsOk()) return 1;
    setenv("no_proxy", "*", 1);
    std::string folder = (std::filesystem::temp_directory_path() / "feedbench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return 1;
    SetStoreDataFolder(folder.c_str());
    SetProtectionKeyFolder((folder + "/keys").c_str());
    RegUnloadAll((folder + "/registry").c_str());

    const std::string big = BenchRssFeed("big", 10000);
    std::vector<std::string> small;
    for (int i = 0; i < 100; i++)
        small.push_back(BenchRssFeed("f" + std::to_string(i), 100));
    httplib::Server server;
    server.Get("/big", [&](const httplib::Request&, httplib::Response& res)
               { res.set_content(big, "application/rss+xml"); });
    server.Get(R"(/small/(\d+))",
               [&](const httplib::Request& req, httplib::Response& res)
               {
                   if (!req.get_header_value("If-None-Match").empty())
                   {
                       res.status = 304;
                       return;
                   }
                   res.set_header("ETag", "\"v1\"");
                   res.set_content(small[std::stoi(req.matches[1])], "application/rss+xml");
               });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serverThread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    int rc = 0;
    {
        CNewsDataBase db;
        db.Open();
        db.Upgrade();
        std::printf("10,000-item feed: %.1f MB\n", big.size() / 1048576.0);

        using Clock = std::chrono::steady_clock;
        {
            auto p0 = Clock::now();
            CNewsFeed parsed;
            parsed.Parse(big.data(), big.size(), "http://127.0.0.1/big");
            Report("parse only, 10,000 items",
                   std::chrono::duration<double>(Clock::now() - p0).count(),
                   (long)parsed.m_items.size());
        }
        auto t0 = Clock::now();
        CNewsFeed feed;
        int status = 0;
        bool fetched = feed.Fetch((base + "/big").c_str(), nullptr, nullptr, nullptr, 0, &status);
        auto t1 = Clock::now();
        long count = 0;
        if (fetched) StoreNewsFeed(feed, 1, &count, false, false, CNewsDataBase::TypeChannel);
        auto t2 = Clock::now();
        if (!fetched || count != 10000)
        {
            std::printf("the big feed was not stored (status %d, %ld items)\n", status, count);
            rc = 1;
        }
        Report("fetch and parse, 10,000 items", std::chrono::duration<double>(t1 - t0).count(),
               count);
        Report("store, 10,000 items", std::chrono::duration<double>(t2 - t1).count(), count);
        Report("fetch, parse and store, 10,000 items",
               std::chrono::duration<double>(t2 - t0).count(), count);

        CThreadManagerEx* manager = CThreadManagerEx::MakeInstance();
        manager->CreateHiddenWindow();
        CUpdateBot counter;
        CUpdateNewsBot& bot = UpdateNewsJob();
        RunDone done;
        SetNewsStatusPane(&done);
        std::vector<int32_t> ids;
        for (int i = 0; i < 100; i++)
            ids.push_back((int32_t)db.AddChannel(1, ("f" + std::to_string(i)).c_str(),
                                                 (base + "/small/" + std::to_string(i)).c_str(), 0,
                                                 false, true));
        for (const char* round :
             {"100 feeds of 100 items, job manager", "100 feeds answering 304, job manager"})
        {
            long before = 0, unread = 0;
            db.CountItems(true, 1, 0, 0, before, unread);
            auto start = Clock::now();
            bot.Start(ids, false);
            CWaitEvent* events[] = {&done.event};
            if (!WaitWithMessageLoop(events, 1, 600000)) rc = 1;
            double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            long after = 0;
            db.CountItems(true, 1, 0, 0, after, unread);
            Report(round, seconds, after - before);
        }
        SetNewsStatusPane(nullptr);
        manager->Shutdown();
        if (!RunViewBench(db)) rc = 1;
        if (!RunOemImportBench(db, folder)) rc = 1;
        if (!RunManyChannelsBench(db)) rc = 1;
    }
    server.stop();
    serverThread.join();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return rc;
}
