// Feed ingest as whole processes, for bench/compare.sh:
//   feed_ingest_bench write FILE ITEMS   writes an RSS 2.0 feed of ITEMS items
//   feed_ingest_bench ingest FILE [FOLDER]
//                                        serves FILE on 127.0.0.1, fetches it,
//                                        parses it and stores it into a new store;
//                                        prints the seconds of fetch, parse and store.
//                                        The store is made in FOLDER (which must not
//                                        exist yet) and left there when it is given,
//                                        so that its removal can be timed apart;
//                                        else in a temporary folder removed at the end
//   feed_ingest_bench round304 [FEEDS] [ITEMS]
//                                        FEEDS feeds of ITEMS items stored through
//                                        the update job, then the round where every
//                                        answer is 304; prints that round's seconds
//   feed_ingest_bench round1 [FEEDS] [ITEMS]
//                                        the same, printing the first round's seconds
// The parts of ingest on their own, to tell where its time goes:
//   feed_ingest_bench fetch FILE         as ingest, without the store
//   feed_ingest_bench parse FILE         parses FILE from memory: no HTTP, no store
//   feed_ingest_bench start              nothing: the start of the process alone
// Each phase's own time goes to standard error; the exit status is 0 only
// when everything was stored (fetched, parsed) as expected.
#include "bench_feeds.h"
#include "feedreader/engine/news_feed_store.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/engine/update_news_bot.h"
#include "feedreader/feeds/news_feed.h"
#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/sqlite_db.h"
#include "platform/registry/registry.h"
#include "platform/secure/protected_data.h"
#include "platform/ui/messages/message_wait.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// A store in a new temporary folder, removed again at the end; or in the new
// folder given, which is kept.
class TempStore
{
public:
    explicit TempStore(const char* kept = nullptr)
    {
        if (kept)
        {
            m_folder = kept;
            m_bKept = true;
            if (mkdir(kept, 0700) != 0) m_folder.clear();
        }
        else
        {
            m_folder = (std::filesystem::temp_directory_path() / "feedingest-XXXXXX").string();
            if (!mkdtemp(m_folder.data())) m_folder.clear();
        }
        SetStoreDataFolder(m_folder.c_str());
        SetProtectionKeyFolder((m_folder + "/keys").c_str());
        RegUnloadAll((m_folder + "/registry").c_str());
    }
    ~TempStore()
    {
        std::error_code ec;
        if (!m_folder.empty() && !m_bKept) std::filesystem::remove_all(m_folder, ec);
    }
    bool IsReady() const { return !m_folder.empty(); }

private:
    std::string m_folder;
    bool m_bKept = false;
};

// An HTTP server on 127.0.0.1 in a thread of its own, stopped at the end.
class LoopbackServer
{
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes)
    {
        routes(m_server);
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// Parses the file from memory as a downloaded document is parsed.
int Parse(const char* path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string text(in ? (size_t)in.tellg() : 0, '\0');
    in.seekg(0);
    if (!in.read(text.data(), (std::streamsize)text.size())) return 1;
    CNewsFeed news;
    return news.Parse(text.data(), text.size(), "http://127.0.0.1/feed") && !news.m_items.empty()
               ? 0
               : 1;
}

int Write(const char* path, int items)
{
    std::ofstream out(path, std::ios::binary);
    out << BenchRssFeed("big", items);
    return out.good() ? 0 : 1;
}

int Ingest(const char* path, bool store, const char* storeFolder = nullptr)
{
    auto t0 = Clock::now();
    // The server hands out the file from the system's file cache, as a
    // server sending a file does: its pages are mapped, not copied into new
    // memory of this process.
    const int fd = open(path, O_RDONLY);
    const off_t bytes = fd < 0 ? 0 : lseek(fd, 0, SEEK_END);
    if (bytes <= 0)
    {
        if (fd >= 0) close(fd);
        return 1;
    }
    const size_t size = (size_t)bytes;
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return 1;
    struct Unmap
    {
        void* p;
        size_t n;
        ~Unmap() { munmap(p, n); }
    } unmap{mapped, size};
    const std::string_view feed(static_cast<const char*>(mapped), size);
    auto tRead = Clock::now();
    // The document is handed out from where it lies, without a copy.
    LoopbackServer server(
        [&](httplib::Server& s)
        {
            s.Get("/feed",
                  [&](const httplib::Request&, httplib::Response& res)
                  {
                      res.set_content_provider(
                          feed.size(), "application/rss+xml",
                          [&](size_t offset, size_t length, httplib::DataSink& sink)
                          { return sink.write(feed.data() + offset, length); });
                  });
        });
    auto tServer = Clock::now();
    std::optional<TempStore> folder;
    std::optional<CNewsDataBase> db;
    if (store)
    {
        folder.emplace(storeFolder);
        if (!folder->IsReady()) return 1;
        db.emplace();
        if (!db->Open() || !db->Upgrade()) return 1;
    }
    auto t1 = Clock::now();
    std::fprintf(stderr, "read %.3f s, server %.3f s, new store %.3f s\n",
                 std::chrono::duration<double>(tRead - t0).count(),
                 std::chrono::duration<double>(tServer - tRead).count(),
                 std::chrono::duration<double>(t1 - tServer).count());
    CNewsFeed news;
    int status = 0;
    bool fetched =
        news.Fetch((server.Base() + "/feed").c_str(), nullptr, nullptr, nullptr, 0, &status);
    auto t2 = Clock::now();
    if (!store)
    {
        std::fprintf(stderr, "fetch and parse %.3f s: %zu items\n",
                     std::chrono::duration<double>(t2 - t1).count(), news.m_items.size());
        return fetched && !news.m_items.empty() ? 0 : 1;
    }
    long count = 0;
    long id =
        fetched ? StoreNewsFeed(news, 1, &count, false, false, CNewsDataBase::TypeChannel) : 0;
    auto t3 = Clock::now();
    std::fprintf(stderr, "setup %.3f s, fetch and parse %.3f s, store %.3f s: %ld items\n",
                 std::chrono::duration<double>(t1 - t0).count(),
                 std::chrono::duration<double>(t2 - t1).count(),
                 std::chrono::duration<double>(t3 - t2).count(), count);
    // The ingest itself, as a running program does it: without the start of
    // the process and the making of a new store.
    std::printf("%.4f\n", std::chrono::duration<double>(t3 - t1).count());
    const bool stored = id > 0 && count == (long)news.m_items.size() && count > 0;
    // Closing the store copies its write-ahead log into the file.
    db.reset();
    std::fprintf(stderr, "close %.3f s\n", Since(t3));
    return stored ? 0 : 1;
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

// The first round of an update of FEEDS new channels of ITEMS items each,
// then the round where every answer is 304; prints the seconds of the round
// asked for (0 or 1).
int Rounds(int feeds, int items, int printed)
{
    wxInitializer wx;
    if (!wx.IsOk()) return 1;
    std::vector<std::string> docs;
    for (int i = 0; i < feeds; i++)
        docs.push_back(BenchRssFeed("f" + std::to_string(i), items));
    LoopbackServer server(
        [&](httplib::Server& s)
        {
            s.Get(R"(/small/(\d+))",
                  [&](const httplib::Request& req, httplib::Response& res)
                  {
                      if (!req.get_header_value("If-None-Match").empty())
                      {
                          res.status = 304;
                          return;
                      }
                      res.set_header("ETag", "\"v1\"");
                      res.set_content(docs[std::stoi(req.matches[1])], "application/rss+xml");
                  });
        });
    TempStore store;
    if (!store.IsReady()) return 1;
    int rc = 0;
    {
        CNewsDataBase db;
        if (!db.Open() || !db.Upgrade()) return 1;
        CThreadManagerEx* manager = CThreadManagerEx::MakeInstance();
        manager->CreateHiddenWindow();
        CUpdateBot counter;
        CUpdateNewsBot bot;
        RunDone done;
        SetNewsStatusPane(&done);
        // The subscriptions go in at once, as an imported outline list's do.
        std::vector<int32_t> ids;
        {
            CSqliteTransaction subscribe(db);
            for (int i = 0; i < feeds; i++)
                ids.push_back(
                    (int32_t)db.AddChannel(1, ("f" + std::to_string(i)).c_str(),
                                           (server.Base() + "/small/" + std::to_string(i)).c_str(),
                                           CNewsDataBase::TypeChannel, false, true));
            if (!subscribe.Commit()) return 1;
        }
        for (int round = 0; round < 2 && rc == 0; round++)
        {
            long before = 0, after = 0, unread = 0;
            db.CountItems(true, 1, 0, 0, before, unread);
            auto start = Clock::now();
            bot.Start(ids, false);
            CWaitEvent* events[] = {&done.event};
            if (!WaitWithMessageLoop(events, 1, 600000)) rc = 1;
            double seconds = Since(start);
            db.CountItems(true, 1, 0, 0, after, unread);
            const long expected = round == 0 ? (long)feeds * items : 0;
            if (after - before != expected) rc = 1;
            std::fprintf(stderr, "%s round: %.3f s, %ld items\n", round == 0 ? "first" : "304",
                         seconds, after - before);
            if (round == printed) std::printf("%.4f\n", seconds);
        }
        SetNewsStatusPane(nullptr);
        manager->Shutdown();
    }
    return rc;
}
} // namespace

int main(int argc, char** argv)
{
    setenv("no_proxy", "*", 1);
    const char* mode = argc > 1 ? argv[1] : "";
    if (strcmp(mode, "write") == 0 && argc == 4) return Write(argv[2], atoi(argv[3]));
    if (strcmp(mode, "ingest") == 0 && (argc == 3 || argc == 4))
        return Ingest(argv[2], true, argc == 4 ? argv[3] : nullptr);
    if (strcmp(mode, "fetch") == 0 && argc == 3) return Ingest(argv[2], false);
    if (strcmp(mode, "parse") == 0 && argc == 3) return Parse(argv[2]);
    if (strcmp(mode, "start") == 0) return 0;
    if (strcmp(mode, "round304") == 0 || strcmp(mode, "round1") == 0)
        return Rounds(argc > 2 ? atoi(argv[2]) : 100, argc > 3 ? atoi(argv[3]) : 100,
                      strcmp(mode, "round1") == 0 ? 0 : 1);
    std::fprintf(
        stderr,
        "usage: %s write FILE ITEMS | ingest FILE [FOLDER] | fetch FILE | parse FILE | start | "
        "round1|round304 [FEEDS] [ITEMS]\n",
        argv[0]);
    return 2;
}
