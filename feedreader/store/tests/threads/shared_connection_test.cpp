#include "feedreader/store/news_database.h"
#include "feedreader/store/system_settings.h"
#include "../store_test_util.h"

#include <gtest/gtest.h>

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
        m_db.reset();
        EXPECT_EQ(storetest::IntegrityCheck(DbPath()), "ok");
        TempFolderTest::TearDown();
    }
    std::unique_ptr<CNewsDataBase> m_db;
};

TEST_F(SharedConnectionTest, ThreadsShareTheConnectionStatementByStatement)
{
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open()); // opened on this thread; the workers only use it
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([this, t] {
            for (int i = 0; i < 20; i++)
            {
                long id = m_db->AddChannel(1, "worker", "http://127.0.0.1/", 0, false, true);
                m_db->ExecFormat("INSERT INTO tblItemsV11 (ChannelID,IsRead,Title) VALUES (%ld,%d,'%q')", id, t,
                                 "it's");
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
    EXPECT_EQ(rs.GetLong("c"), 80);
    EXPECT_EQ(rs.GetLong("n"), 80);
}

TEST_F(SharedConnectionTest, ConcurrentFirstStatementsOpenOnce)
{
    m_db = std::make_unique<CNewsDataBase>();
    m_db->SetFilePath(DbPath().c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([this] { m_db->Exec("CREATE TABLE IF NOT EXISTS t (a)"); });
    for (auto& th : threads)
        th.join();
    EXPECT_TRUE(m_db->TableExists("t"));
}
} // namespace
