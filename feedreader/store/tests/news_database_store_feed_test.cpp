// CNewsDataBase::StoreFeed against a database that refuses: another
// connection holding the write lock, a file at its size limit, a row refused
// by the database, and a writer killed in the middle of a store. Whatever
// happens, a store either lands whole or leaves the file as it was. A
// connection that only reads holds no store off.
#include "feed_db_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
CChannelRecord Channel(const std::string& url)
{
    CChannelRecord ch;
    ch.m_strUrl = url.c_str();
    ch.m_strTitle = "Loopback";
    ch.m_strFormatName = "rss";
    ch.m_strCharset = "UTF-8";
    return ch;
}

std::vector<CItemRecord> Items(int count, const std::string& prefix, size_t summaryBytes = 40)
{
    std::vector<CItemRecord> items(count);
    for (int i = 0; i < count; i++)
    {
        std::string n = prefix + std::to_string(i);
        items[i].m_strGUID = n.c_str();
        items[i].m_strLink = ("http://127.0.0.1/" + n).c_str();
        items[i].m_strTitle = ("Item " + n).c_str();
        items[i].m_strSummary = std::string(summaryBytes, 'x').c_str();
    }
    return items;
}

// A second connection to the file that holds a transaction open: one that
// has read (Reader) or one that holds the write lock (Writer).
class OtherConnection
{
public:
    OtherConnection(const std::string& path, const char* begin)
    {
        EXPECT_EQ(sqlite3_open(path.c_str(), &m_db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherConnection()
    {
        End();
        sqlite3_close(m_db);
    }
    void End() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }
    // The item count this connection sees.
    long Items()
    {
        long n = -1;
        sqlite3_exec(
            m_db, "SELECT count(*) FROM tblItemsV11",
            [](void* out, int, char** values, char**)
            {
                *static_cast<long*>(out) = atol(values[0]);
                return 0;
            },
            &n, nullptr);
        return n;
    }

private:
    sqlite3* m_db = nullptr;
};

struct Reader : OtherConnection
{
    explicit Reader(const std::string& path)
        : OtherConnection(path, "BEGIN; SELECT count(*) FROM tblItemsV11;")
    {
    }
};

struct Writer : OtherConnection
{
    explicit Writer(const std::string& path) : OtherConnection(path, "BEGIN IMMEDIATE") {}
};

class StoreFeedTest : public storetest::FeedDbTest
{
protected:
    long Store(const CChannelRecord& ch, std::vector<CItemRecord> items, long* count)
    {
        return m_db->StoreFeed(ch, items, 1, count, false, false, CNewsDataBase::TypeChannel,
                               nullptr);
    }
    // Everything a store may change, as text.
    std::string Snapshot()
    {
        return Rows("SELECT ChannelID,Title,Url,LastUpdate,TTL FROM tblChannelsV11 ORDER BY 1") +
               Rows("SELECT ChannelID,HttpInfo FROM tblChannelInfo ORDER BY 1") +
               Rows("SELECT ItemID,ChannelID,GUID FROM tblItemsV11 ORDER BY 1");
    }
};

TEST_F(StoreFeedTest, AStoreBlockedByAWriterPastTheBusyTimeOutFailsAndChangesNothing)
{
    long count = -1;
    long id = Store(Channel("http://127.0.0.1/a"), Items(3, "a"), &count);
    ASSERT_GT(id, 0);
    ASSERT_EQ(count, 3);
    m_db->SetBusyTimeout(150);
    const std::string before = Snapshot();
    {
        Writer writer(DbPath());
        CChannelRecord again = Channel("http://127.0.0.1/a");
        again.m_nTTL = 99;
        again.m_httpInfo.Set("ET", "\"v2\"");
        EXPECT_EQ(Store(again, Items(5, "a"), &count), 0) << "an existing channel";
        EXPECT_EQ(count, 0);
        EXPECT_NE(m_db->GetLastError().Find("locked"), -1) << m_db->GetLastError().GetString();
        EXPECT_EQ(Store(Channel("http://127.0.0.1/b"), Items(5, "b"), &count), 0)
            << "a new channel";
        EXPECT_EQ(count, 0);
    }
    EXPECT_EQ(Snapshot(), before);

    // Contention shorter than the time-out waits instead of failing.
    m_db->SetBusyTimeout(5000);
    Writer writer(DbPath());
    std::thread release(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            writer.End();
        });
    long id2 = Store(Channel("http://127.0.0.1/b"), Items(5, "b"), &count);
    release.join();
    EXPECT_GT(id2, 0) << m_db->GetLastError().GetString();
    EXPECT_EQ(count, 5);
    EXPECT_EQ(Number("SELECT count(*) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id2)), 5);
}

// A store too large for the page cache, held off by another writer: its
// waits add up to one time-out, not one per statement or cache overflow.
TEST_F(StoreFeedTest, AStoreOfManyItemsBlockedByAWriterGivesUpWithinOneBusyTimeOut)
{
    using Clock = std::chrono::steady_clock;
    const int kTimeoutMs = 500;
    m_db->SetBusyTimeout(kTimeoutMs);
    long count = -1;
    // The same store without contention, for how long the work itself takes.
    auto start = Clock::now();
    ASSERT_GT(Store(Channel("http://127.0.0.1/free"), Items(10000, "f", 400), &count), 0);
    const auto work = Clock::now() - start;
    const std::string before = Snapshot();
    {
        Writer writer(DbPath());
        start = Clock::now();
        EXPECT_EQ(Store(Channel("http://127.0.0.1/big"), Items(10000, "g", 400), &count), 0);
        const auto took = Clock::now() - start;
        EXPECT_EQ(count, 0);
        EXPECT_LT(took, 2 * work + std::chrono::milliseconds(3 * kTimeoutMs))
            << "waited " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms for a store that takes "
            << std::chrono::duration_cast<std::chrono::milliseconds>(work).count() << " ms";
    }
    EXPECT_EQ(Snapshot(), before);
    // The connection waits again in full for the next statement.
    EXPECT_GT(Store(Channel("http://127.0.0.1/big"), Items(5, "g"), &count), 0);
}

// A reader keeps the view it began with while a store goes ahead at once,
// and sees the items when it reads again after its transaction.
TEST_F(StoreFeedTest, AReaderHoldsNoStoreOffAndKeepsItsViewUntilItEnds)
{
    long count = -1;
    ASSERT_GT(Store(Channel("http://127.0.0.1/a"), Items(3, "a"), &count), 0);
    m_db->SetBusyTimeout(150);
    Reader reader(DbPath());
    EXPECT_GT(Store(Channel("http://127.0.0.1/b"), Items(4, "b"), &count), 0)
        << m_db->GetLastError().GetString();
    EXPECT_EQ(count, 4);
    EXPECT_EQ(reader.Items(), 3);
    reader.End();
    EXPECT_EQ(reader.Items(), 7);
}

TEST_F(StoreFeedTest, AStoreIntoAFullFileOrWithARefusedRowFailsWhole)
{
    long count = -1;
    long id = Store(Channel("http://127.0.0.1/a"), Items(2, "a"), &count);
    ASSERT_GT(id, 0);
    const std::string before = Snapshot();

    // A row the database refuses, in the middle of the document.
    ASSERT_TRUE(m_db->Exec("CREATE TRIGGER Refuse BEFORE INSERT ON tblItemsV11 WHEN "
                           "NEW.GUID='a3' BEGIN SELECT RAISE(ABORT,'row refused'); END"));
    EXPECT_EQ(Store(Channel("http://127.0.0.1/a"), Items(6, "a"), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_NE(m_db->GetLastError().Find("row refused"), -1) << m_db->GetLastError().GetString();
    EXPECT_EQ(Store(Channel("http://127.0.0.1/new"), Items(6, "a"), &count), 0);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(m_db->Exec("DROP TRIGGER Refuse"));

    // The file at its size limit: nothing of the store is half there.
    ASSERT_TRUE(m_db->Exec(
        ("PRAGMA max_page_count=" + std::to_string(Number("PRAGMA page_count"))).c_str()));
    EXPECT_EQ(Store(Channel("http://127.0.0.1/big"), Items(300, "big", 2000), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_NE(m_db->GetLastError().Find("full"), -1) << m_db->GetLastError().GetString();
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(StoreFeedTest, ANewChannelStoresAnItemOnceWhenItsDocumentRepeatsIt)
{
    std::vector<CItemRecord> items = Items(3, "g");
    items.push_back(items[1]); // the same GUID again
    items.push_back(items[0]);
    items.back().m_strGUID = "";
    items.back().m_strLink = "http://127.0.0.1/g2"; // no GUID: the link decides
    long count = 0;
    long id = Store(Channel("http://127.0.0.1/a"), items, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Rows("SELECT GUID FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id) +
                   " ORDER BY ItemID"),
              "g0\ng1\ng2\n");
}

// A new channel tests the document's repeats without asking the table; the
// outcome is the one the table would give: the key is the first of GUID,
// link and title that is set, compared byte for byte in its own column only.
// The stored values are the same too, numbers as numbers.
TEST_F(StoreFeedTest, ANewChannelFindsRepeatsAsAnExistingChannelDoes)
{
    struct Case
    {
        const char *guid, *link, *title;
        long issued;
    };
    const Case cases[] = {
        {"k", "l", "t", 1700000000},
        {"", "k", "t1", -5}, // a link equal to a GUID: new
        {"", "", "l", 0},    // a title equal to a link: new
        {"", "l", "t3", 0},  // the link of the first again: repeat
        {"", "", "t1", 0},   // the title of the second again: repeat
        {"K", "", "", 0},    // another case: new
        {"k", "x", "y", 0},  // the first GUID again: repeat
        {"", "", "", 0},     // no key: always new
        {"", "", "", 1},     // the same once more
    };
    std::vector<CItemRecord> items;
    for (const Case& c : cases)
    {
        items.emplace_back();
        items.back().m_strGUID = c.guid;
        items.back().m_strLink = c.link;
        items.back().m_strTitle = c.title;
        items.back().m_tIssued = c.issued;
    }
    const long existing =
        m_db->AddChannel(1, "b", "http://127.0.0.1/b", CNewsDataBase::TypeChannel, false, true);
    ASSERT_GT(existing, 0);
    long newCount = 0, existingCount = 0;
    const long created = Store(Channel("http://127.0.0.1/a"), items, &newCount);
    ASSERT_EQ(Store(Channel("http://127.0.0.1/b"), items, &existingCount), existing);
    auto rows = [&](long id)
    {
        return Rows("SELECT GUID,Link,IsNew,IsRead,IsArchived,Importance,Flag,typeof(Flag),"
                    "Issued,typeof(Issued) FROM tblItemsV11 WHERE ChannelID=" +
                    std::to_string(id) + " ORDER BY ItemID");
    };
    EXPECT_EQ(newCount, 6);
    EXPECT_EQ(rows(created), "k|l|0|0|0|0|0|integer|1700000000|integer\n"
                             "|k|0|0|0|0|0|integer|-5|integer\n"
                             "||0|0|0|0|0|integer|0|integer\n"
                             "K||0|0|0|0|0|integer|0|integer\n"
                             "||0|0|0|0|0|integer|0|integer\n"
                             "||0|0|0|0|0|integer|1|integer\n");
    EXPECT_EQ(existingCount, newCount);
    EXPECT_EQ(rows(existing), rows(created));
}

// The items of a new channel are written many rows per statement; a long
// document still gives the rows, ids and repeats of one row at a time: those
// of an existing channel, which asks the table before every item. Repeats
// sit in later batches and in the rest after the last full batch.
TEST_F(StoreFeedTest, ALongDocumentIntoANewChannelStoresWhatItemByItemWouldStore)
{
    std::vector<CItemRecord> items = Items(75, "p");
    items[40] = items[3];  // a repeat in the second batch
    items[70] = items[64]; // one in the rest, of an item of the same rest
    items[71].m_strGUID = "";
    items[71].m_strLink = items[10].m_strLink; // the link decides
    items[72].m_strGUID = items[72].m_strLink = items[72].m_strTitle = "";
    const long existing =
        m_db->AddChannel(1, "b", "http://127.0.0.1/b", CNewsDataBase::TypeChannel, false, true);
    ASSERT_GT(existing, 0);
    long newCount = 0, existingCount = 0;
    const long created = Store(Channel("http://127.0.0.1/a"), items, &newCount);
    ASSERT_GT(created, 0);
    ASSERT_EQ(Store(Channel("http://127.0.0.1/b"), items, &existingCount), existing);
    auto rows = [&](long id)
    {
        return Rows("SELECT ItemID-(SELECT min(ItemID) FROM tblItemsV11 WHERE ChannelID=" +
                    std::to_string(id) +
                    "),GUID,Link,Title,Summary,Issued FROM tblItemsV11 WHERE ChannelID=" +
                    std::to_string(id) + " ORDER BY ItemID");
    };
    EXPECT_EQ(newCount, 72);
    EXPECT_EQ(existingCount, newCount);
    EXPECT_EQ(rows(existing), rows(created));
    EXPECT_EQ(Number("SELECT max(ItemID)-min(ItemID)+1 FROM tblItemsV11 WHERE ChannelID=" +
                     std::to_string(created)),
              72);
}

TEST_F(StoreFeedTest, ANewChannelNeverTakesOverAnOrphanInfoRowOfItsId)
{
    // Older versions left info rows of deleted channels; the next id waits on one.
    const long next = Number("SELECT max(ChannelID)+1 FROM tblChannelsV11");
    ASSERT_TRUE(m_db->ExecFormat("INSERT INTO tblChannelInfo (ChannelID,LoginName) VALUES "
                                 "(%ld,'someone')",
                                 next));
    long count = 0;
    const long id = Store(Channel("http://127.0.0.1/other-host"), Items(1, "o"), &count);
    ASSERT_EQ(id, next);
    CChannelRecord rec;
    ASSERT_TRUE(m_db->LoadChannel(id, rec));
    EXPECT_EQ(rec.m_strLoginName, "");
    EXPECT_TRUE(m_db->LacksChannelInfo(id));
}

TEST_F(StoreFeedTest, TextWithAnEmbeddedNulIsStoredWhole)
{
    std::vector<CItemRecord> items = Items(1, "n");
    items[0].m_strSummary = CString("before\0after", 12);
    long count = 0;
    long id = Store(Channel("http://127.0.0.1/a"), items, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Rows("SELECT hex(Summary) FROM tblItemsV11 WHERE ChannelID=" + std::to_string(id)),
              "6265666F7265006166746572\n");
}

// A writer killed at random moments while it stores 10,000 items into a new
// channel: afterwards the channel is either absent or complete, and the file
// is sound. The seed is printed so that a failing round can be repeated.
TEST_F(StoreFeedTest, AStoreKilledAtAnyMomentLeavesTheChannelAbsentOrComplete)
{
    const int kItems = 10000;
    std::vector<CItemRecord> items = Items(kItems, "k");
    m_db.reset(); // no connection may be open across fork

    auto storeInChild = [&](const std::string& url)
    {
        pid_t pid = fork();
        if (pid == 0)
        {
            CNewsDataBase db;
            long count = 0;
            std::vector<CItemRecord> copy = items;
            bool ok = db.Open() &&
                      db.StoreFeed(Channel(url), copy, 1, &count, false, false, 0, nullptr) > 0 &&
                      count == kItems;
            _exit(ok ? 0 : 3);
        }
        return pid;
    };
    auto check = [&](const std::string& url, int round)
    {
        CNewsDataBase db;
        EXPECT_TRUE(db.Open());
        CSqliteRS rs;
        EXPECT_TRUE(
            db.QueryFormat(rs, "SELECT ChannelID FROM tblChannelsV11 WHERE Url=%Q", url.c_str()));
        long n = -1;
        if (!rs.IsEOF())
        {
            CSqliteRS items;
            EXPECT_TRUE(db.QueryFormat(items, "SELECT count(*) FROM tblItemsV11 WHERE ChannelID=%s",
                                       rs.GetAt(0)));
            n = atol(items.GetAt(0));
        }
        EXPECT_TRUE(n == -1 || n == kItems) << "round " << round << ": " << n << " items";
        EXPECT_EQ(storetest::IntegrityCheck(DbPath()), "ok") << "round " << round;
    };

    // One whole store first, to learn how long one takes.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = storeInChild("http://127.0.0.1/whole");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    long wholeMs = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    check("http://127.0.0.1/whole", 0);

    const unsigned seed = (unsigned)std::random_device{}();
    std::printf("kill rounds: seed %u, one store %ld ms\n", seed, wholeMs);
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, wholeMs + 20);
    for (int round = 1; round <= 12; round++)
    {
        std::string url = "http://127.0.0.1/round" + std::to_string(round);
        pid = storeInChild(url);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        kill(pid, SIGKILL);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        check(url, round);
    }
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
}
} // namespace
