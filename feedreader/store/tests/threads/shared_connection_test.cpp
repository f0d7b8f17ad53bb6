/*
 * Runs several threads against one CNewsDataBase to check how they share its connection. Single
 * statements of different threads may interleave, but a transaction, whether a CSqliteTransaction
 * or the one inside StoreFeed, must hold other threads' writes back until it ends. The transaction
 * tests force the overlap with two promises: the worker reports that it is inside, the main thread
 * reports that it is about to write, and the worker then lingers before it goes on.
 */
#include "../store_test_util.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/system_settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class SharedConnectionTest : public storetest::TempFolderTest
{
protected:
    void TearDown() override
    {
        // The connection is closed first, so the integrity check sees the file as it was left on
        // disk, and the check comes before the base class deletes the folder.
        m_db.reset();
        EXPECT_EQ(storetest::IntegrityCheck(DbPath()), "ok");
        TempFolderTest::TearDown();
    }
    long ItemsTitled(const char* title)
    {
        CSqliteRS rs;
        // %q doubles single quotes, so a title such as "it's" stays inside its SQL literal.
        EXPECT_TRUE(
            m_db->QueryFormat(rs, "SELECT count(*) AS c FROM tblItemsV11 WHERE Title='%q'", title));
        return rs.GetLong("c");
    }
    bool AddItem(const char* title)
    {
        return m_db->ExecFormat(
            "INSERT INTO tblItemsV11 (ChannelID,IsRead,Title) VALUES (2,0,'%q')", title);
    }
    // Left empty by the setup: each test creates it, because one of them needs it not yet opened.
    std::unique_ptr<CNewsDataBase> m_db;
};

// How long a transaction's thread lingers once the other thread is about to
// write: long enough for that write to reach the connection if nothing held
// it back.
constexpr auto kLinger = std::chrono::milliseconds(200);

TEST_F(SharedConnectionTest, ThreadsShareTheConnectionStatementByStatement)
{
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open()); // opened on this thread; the workers only use it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back(
            [this, t]
            {
                for (int i = 0; i < 20; i++)
                {
                    long id = m_db->AddChannel(1, "worker", "http://127.0.0.1/", 0, false, true);
                    m_db->ExecFormat(
                        "INSERT INTO tblItemsV11 (ChannelID,IsRead,Title) VALUES (%ld,%d,'%q')", id,
                        t, "it's");
                    m_db->RecountChannel(id);
                    CSystemSettings settings;
                    settings.Load();
                }
            });
    for (auto& th : threads)
        th.join();
    CSqliteRS rs;
    ASSERT_TRUE(m_db->Query(rs, "SELECT count(*) AS c, sum(TotalCount) AS n FROM tblChannelsV11 "
                                "WHERE Title='worker'"));
    // 4 threads times 20 rounds make 80 channels; one item per round makes the recounted totals
    // add up to 80 as well.
    EXPECT_EQ(rs.GetLong("c"), 80);
    EXPECT_EQ(rs.GetLong("n"), 80);
}

TEST_F(SharedConnectionTest, ConcurrentFirstStatementsOpenOnce)
{
    m_db = std::make_unique<CNewsDataBase>();
    // Just the path is set and Open is not called, so the threads' first statements compete to
    // open the connection.
    m_db->SetFilePath(DbPath().c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([this] { m_db->Exec("CREATE TABLE IF NOT EXISTS t (a)"); });
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(m_db->TableExists("t"));
}

// Regression: the lock was taken per statement, so another thread's write
// made during a transaction ran inside it and was lost with its rollback.
TEST_F(SharedConnectionTest, AnotherThreadsWriteDuringATransactionThatIsRolledBackSurvives)
{
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
    std::promise<void> begun;
    std::promise<void> writing;
    std::thread worker(
        [&]
        {
            CSqliteTransaction transaction(*m_db);
            EXPECT_TRUE(transaction.IsActive());
            EXPECT_TRUE(AddItem("worker"));
            // Signalled after the insert, so the main thread starts its write when the transaction
            // already holds a row.
            begun.set_value();
            writing.get_future().wait();
            std::this_thread::sleep_for(kLinger);
            // Ends without Commit: rolled back.
        });
    begun.get_future().wait();
    // Must come before AddItem: that call is expected to block until the worker's transaction
    // ends, and the worker does not end it before this signal. The other way round, both would
    // wait for ever.
    writing.set_value();
    EXPECT_TRUE(AddItem("ui")) << m_db->GetLastError().GetString();
    worker.join();
    EXPECT_EQ(ItemsTitled("ui"), 1) << "the write waited for the transaction's end";
    EXPECT_EQ(ItemsTitled("worker"), 0);

    // The rolled-back transaction left the connection usable for both.
    CSqliteTransaction again(*m_db);
    ASSERT_TRUE(again.IsActive());
    EXPECT_TRUE(AddItem("committed"));
    EXPECT_TRUE(again.Commit());
    EXPECT_EQ(ItemsTitled("committed"), 1);
}

TEST_F(SharedConnectionTest, AFeedsStoreKeepsOtherThreadsOutUntilItsTransactionEnds)
{
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
    CChannelRecord channel;
    channel.m_strUrl = "http://127.0.0.1:9/feed.xml";
    channel.m_strTitle = "Loopback";
    std::vector<CItemRecord> items(3);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].m_strGUID.Format("guid-%d", (int)i);

    std::promise<void> inStore;
    std::promise<void> writing;
    std::atomic<int> routed{0};
    std::atomic<bool> storeDone{false};
    std::thread worker(
        [&]
        {
            long count = 0;
            auto route = [&](CItemRecord&, long&)
            {
                // Only the first item signals and waits; a promise can be set once, and a second
                // set_value would throw.
                if (routed++ == 0)
                {
                    inStore.set_value();
                    writing.get_future().wait();
                    std::this_thread::sleep_for(kLinger);
                }
                return true;
            };
            EXPECT_GT(m_db->StoreFeed(channel, items, 1, &count, false, false,
                                      CNewsDataBase::TypeChannel, route),
                      0);
            EXPECT_EQ(count, 3);
            storeDone = true;
        });
    inStore.get_future().wait();
    writing.set_value();
    EXPECT_TRUE(AddItem("ui"));
    // One item had been routed when this thread set out to write. Finding 3 once the write is
    // through shows that it waited for the rest.
    EXPECT_EQ(routed.load(), 3) << "the write ran while the store's items were still being written";
    worker.join();
    // Checked after the join, since the worker sets the flag a moment after StoreFeed returns,
    // when this thread's write may already have gone through.
    EXPECT_TRUE(storeDone.load());
    EXPECT_EQ(ItemsTitled("ui"), 1);
}
} // namespace
