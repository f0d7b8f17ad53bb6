// Workers writing the status pane while the status bar goes (run also under
// ThreadSanitizer): their texts are queued for the user-interface thread and
// never reach a bar that is gone. No window is opened.
#include "feedreader/engine/reader_link.h"
#include "feedreader/views/news_status_bar.h"
#include "platform/ui/tests/wx_test_loop.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST(StatusQueueThreadsTest, FourWorkersWriteTheStatusPaneWhileTheBarIsDestroyed)
{
    auto bar = std::make_unique<CNewsStatusBar>();
    ASSERT_TRUE(HasNewsStatusPane());
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back(
            [&, w]
            {
                for (int i = 0; !stop.load(); ++i)
                {
                    std::string text = "Updating Channel: " + std::to_string(w * 100000 + i);
                    SetNewsStatusPaneText(1, text.c_str());
                    if (i % 7 == 0) ResetNewsStatusPane(0);
                    calls.fetch_add(1);
                }
            });
    // Let the queue fill and drain for a while, then take the bar away
    // while the workers go on.
    RunEventLoopUntil([&] { return calls.load() > 2000; }, 5000);
    bar.reset();
    EXPECT_FALSE(HasNewsStatusPane());
    int after = calls.load();
    RunEventLoopUntil([&] { return calls.load() > after + 2000; }, 5000);
    stop.store(true);
    for (std::thread& t : workers)
        t.join();
    RunEventLoopUntil([] { return false; }, 50);
    EXPECT_GT(calls.load(), after);
}
} // namespace
