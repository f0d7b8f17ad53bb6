/*
 * Opens, upgrades and reopens real database files and compares their tables as text. Most tests
 * use a fixture that creates CNewsDataBase without opening it, so a test can first lay down older
 * tables, settings or an OPML file. Open creates the current tables and the first-run rows;
 * Upgrade then copies older tables, adds the recycle channel and recounts. Rows and Dump turn
 * query results into strings, and resetting m_db stands for closing the program. CSystemSettings
 * is covered too, with and without a live database.
 */
#include "feedreader/store/news_database.h"
#include "feedreader/store/reader_services.h"
#include "feedreader/store/sql_column_list.h"
#include "feedreader/store/system_settings.h"
#include "platform/base/string_table.h"
#include "store_test_util.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Gives each test an unopened database object in a temporary folder. On the way out it closes the
// database and checks the integrity of the file it left, so damage fails even a test that did not
// look for it.
class NewsDataBaseTest : public storetest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_db = std::make_unique<CNewsDataBase>();
    }
    void TearDown() override
    {
        m_db.reset();
        // A test whose Open fails, or that never opens, may have no file to check.
        if (std::filesystem::exists(DbPath()))
        {
            EXPECT_EQ(storetest::IntegrityCheck(DbPath()), "ok");
        }
        TempFolderTest::TearDown();
    }

    // Runs statements on a connection of its own, as an older version would have.
    void Prepare(const char* sql)
    {
        // The connection is opened and closed within the call, so it holds no lock when m_db opens
        // the file afterwards.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath().c_str(), &raw), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        // The message belongs to the caller and must go back through sqlite3_free, which accepts
        // null when there was no error.
        sqlite3_free(err);
        sqlite3_close(raw);
    }

    // The rows of a query, one "a|b|c" line each, NULL as "~".
    std::string Rows(const char* sql)
    {
        // The query is expected to succeed; on failure the message carries the SQL text and the
        // database's own error.
        CSqliteRS rs;
        EXPECT_TRUE(m_db->Query(rs, sql)) << sql << ": " << m_db->GetLastError().GetString();
        std::string out;
        for (; !rs.IsEOF(); rs.Next())
        {
            for (int i = 0; i < rs.GetColumnCount(); i++)
            {
                const char* v = rs.GetAt(i);
                out += i ? "|" : "";
                // Writing NULL as a tilde keeps it apart from an empty string, which adds nothing
                // between the bars.
                out += v ? v : "~";
            }
            out += "\n";
        }
        return out;
    }

    // Covers the rows of the current tables and the schema itself. The fixed order by rowid makes
    // two dumps comparable as strings. All six tables must exist, or the query in Rows fails the
    // test.
    std::string Dump()
    {
        std::string out;
        for (const char* table : {"tblSystemV11", "tblChannelsV11", "tblItemsV11", "tblFiltersV11",
                                  "tblOptionsV11", "tblChannelInfo", "sqlite_master"})
            out += Rows((std::string("SELECT * FROM ") + table + " ORDER BY rowid").c_str());
        return out;
    }

    // Tests that reopen the file call reset before assigning a new object. Otherwise make_unique
    // would build the second one while the first is still alive, and Instance does not switch to a
    // second one.
    std::unique_ptr<CNewsDataBase> m_db;
};

// The tables of an older version, without the V11 suffix and with fewer columns, plus a little
// data: a settings row, a root group, channel 5 and two items, of which one is unread. Upgrade
// tests lay this down before Open.
const char* const kOldTables =
    "CREATE TABLE tblSystem (Version varchar(32), NotifyMode INTEGER, LastUpdate INTEGER, "
    "LastPurge INTEGER, "
    "UpdateMins INTEGER, PurgeDays INTEGER);"
    "INSERT INTO tblSystem VALUES ('1.0', 2, 111, 222, 45, 7);"
    "CREATE TABLE tblChannels (ChannelID INTEGER PRIMARY KEY, GroupID INTEGER, IsGroup BIT, "
    "Format, Url, Link, "
    "Title, Summary, AuthorName, AuthorEmail, AuthorUrl, Language, Category, Copyright, Rating, "
    "TTL INTEGER, "
    "ImageTitle, ImageDesc, ImageUrl, ImageLink, ImageWidth, ImageHeight, Created INTEGER, Issued "
    "INTEGER, "
    "Modified INTEGER, GUID, UpdateMins INTEGER, PurgeDays INTEGER, LastUpdate INTEGER);"
    "INSERT INTO tblChannels (ChannelID, GroupID, IsGroup, Title) VALUES (1, 0, 1, 'Old root');"
    "INSERT INTO tblChannels (ChannelID, GroupID, IsGroup, Title, Url, UpdateMins, PurgeDays, "
    "LastUpdate) "
    "VALUES (5, 1, 0, 'Old channel', 'http://127.0.0.1/feed', 15, 3, 999);"
    "CREATE TABLE tblItems (ItemID INTEGER PRIMARY KEY, ChannelID INTEGER, IsNew BIT, IsRead BIT, "
    "IsArchived BIT, "
    "Importance INTEGER, Flag INTEGER, Link, Title, Subject, Summary, Content, AuthorName, "
    "AuthorEmail, AuthorUrl, "
    "Language, Category, Copyright, Comments, Source, EnclosureUrl, EnclosureType, Created "
    "INTEGER, "
    "Issued INTEGER, Modified INTEGER, Received INTEGER, GUID, UpdateMins INTEGER, PurgeDays "
    "INTEGER);"
    "INSERT INTO tblItems (ItemID, ChannelID, IsNew, IsRead, Title) VALUES (1, 5, 1, 0, 'unread');"
    "INSERT INTO tblItems (ItemID, ChannelID, IsNew, IsRead, Title) VALUES (2, 5, 1, 1, 'read');";

TEST_F(NewsDataBaseTest, NewDatabaseHasItsSettingsRowRootGroupAndDefaultChannel)
{
    ASSERT_TRUE(m_db->Open());
    EXPECT_TRUE(std::filesystem::exists(DbPath()));
    // The text lists the first-run settings in the order selected: updates every 60 minutes,
    // purging after 30 days, and 1, the root group, as startup channel.
    EXPECT_EQ(
        Rows("SELECT "
             "Version,NotifyMode,UpdateMins,PurgeDays,IsHardPurge,IsFilterEnabled,StartupChannel,"
             "FlagEx FROM tblSystemV11"),
        "1.1|1|60|30|1|1|1|0\n");
    EXPECT_EQ(Rows("SELECT ChannelID,GroupID,IsGroup,TypeEx,Title,Url FROM tblChannelsV11 WHERE "
                   "ChannelID=1"),
              "1|0|1|1|News Feeds|~\n");
    EXPECT_EQ(
        Rows("SELECT GroupID,IsGroup,TypeEx,Title,UpdateMins,PurgeDays,TTL,LastUpdate,IsCountDirty "
             "FROM tblChannelsV11 WHERE ChannelID<>1"),
        "1|0|0|Halvore Vorazavu News|60|30|0|0|1\n");
    EXPECT_EQ(Rows("SELECT Url FROM tblChannelsV11 WHERE ChannelID=2"),
              std::string(CNewsDataBase::GetDefaultFeedUrl()) + "\n");
    // Opening alone does not finish a new file. The recycle channel and the third item index come
    // from Upgrade, which is why a new database still asks for one.
    EXPECT_FALSE(m_db->HasDeletedBin());
    EXPECT_TRUE(m_db->NeedsUpgrade());
    EXPECT_EQ(m_db->GetStartupChannel(), 1);
    for (const char* name : {"tblSystemV11", "tblChannelsV11", "tblItemsV11", "tblFiltersV11",
                             "tblOptionsV11", "tblChannelInfo", "idxItemsV11_1", "idxItemsV11_2"})
        EXPECT_TRUE(m_db->TableExists(name)) << name;
    EXPECT_FALSE(m_db->TableExists("idxItemsV11_3"));

    // Column counts and order are what the copies of the upgrade rely on.
    struct Table
    {
        const char* name;
        int columns;
        const char* first;
        const char* last;
    };
    for (const Table& t : {Table{"tblSystemV11", 10, "Version", "FlagEx"},
                           Table{"tblChannelsV11", 37, "ChannelID", "MyNote"},
                           Table{"tblItemsV11", 33, "ItemID", "MyNote"},
                           Table{"tblFiltersV11", 12, "FilterID", "FlagEx"},
                           Table{"tblOptionsV11", 4, "OptionID", "Value"},
                           Table{"tblChannelInfo", 9, "ChannelID", "InfoEx4"}})
    {
        CSqliteRS rs;
        ASSERT_TRUE(m_db->Query(rs, (std::string("SELECT * FROM ") + t.name).c_str()));
        // Width together with the first and last name catches a column added, removed or put at
        // the wrong end.
        EXPECT_EQ(rs.GetColumnCount(), t.columns) << t.name;
        EXPECT_STREQ(rs.GetColumnName(0), t.first) << t.name;
        EXPECT_STREQ(rs.GetColumnName(t.columns - 1), t.last) << t.name;
    }
}

// The schema is a file format: compared whole with tests/data/schema_v11.sql.
// TT_REGENERATE=1 rewrites the file after a deliberate change.
TEST_F(NewsDataBaseTest, SchemaMatchesItsGoldenDump)
{
    ASSERT_TRUE(m_db->Open());
    // The golden file describes the finished schema, so the index that Upgrade adds must be there
    // before the dump is taken.
    ASSERT_TRUE(m_db->Upgrade());
    std::string dump =
        Rows("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type DESC, name");
    std::string golden = std::string(TT_TEST_DATA) + "/schema_v11.sql";
    // The stream is a temporary that closes at the end of this statement, so the new text is on
    // disk before it is read back below.
    if (getenv("TT_REGENERATE")) std::ofstream(golden) << dump;
    std::ifstream in(golden);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dump, expected);
}

TEST_F(NewsDataBaseTest, DefaultChannelAddressIsASetting)
{
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, "Software\\Halvore Vorazavu\\Tidewell"), ERROR_SUCCESS);
    // The address has to be set before Open, because that is when the default channel is written.
    ASSERT_EQ(key.SetStringValue("DefaultFeedUrl", "http://127.0.0.1:8080/oem.xml"), ERROR_SUCCESS);
    ASSERT_TRUE(m_db->Open());
    EXPECT_EQ(Rows("SELECT Url FROM tblChannelsV11 WHERE ChannelID=2"),
              "http://127.0.0.1:8080/oem.xml\n");
}

long g_importedInto = 0;
bool g_importResult = false;
// Stands in for the OPML reader. It notes the group it was told to fill, and adds a channel only
// when g_importResult says the file loads, so both outcomes of a first run can be played through.
bool FakeImporter(CNewsDataBase& db, const char*, long rootGroupId)
{
    g_importedInto = rootGroupId;
    if (g_importResult)
        db.AddChannel(rootGroupId, "From OPML", "http://127.0.0.1/opml-feed", 0, false, true);
    return g_importResult;
}

TEST_F(NewsDataBaseTest, FirstRunImportsTheOemOutlinesWhenTheFileLoads)
{
    std::string opml = CNewsDataBase::GetOemOpmlPath().GetString();
    // The path does not come from the test's folder, so a file already there would be overwritten
    // and deleted by this test.
    ASSERT_FALSE(std::filesystem::exists(opml)) << "left over: " << opml;
    std::filesystem::create_directories(std::filesystem::path(opml).parent_path());
    std::ofstream(opml) << "<opml version=\"1.0\"><body/></opml>";
    CReaderServices services;
    services.m_fnImportOpml = FakeImporter;
    CScopedReaderServices scoped(services);

    g_importResult = true;
    bool opened = m_db->Open();
    std::string loaded = Rows("SELECT GroupID,Title FROM tblChannelsV11 WHERE ChannelID<>1");
    m_db.reset();
    // With the file gone the next Open is a first run again. The database is closed before that,
    // so no connection still has it open.
    std::filesystem::remove(DbPath());

    g_importResult = false; // a file the reader cannot load: the default channel instead
    m_db = std::make_unique<CNewsDataBase>();
    bool reopened = m_db->Open();
    std::string fallback = Rows("SELECT Title FROM tblChannelsV11 WHERE ChannelID<>1");

    // The OPML file is removed before the first assertion on the results. A failing ASSERT returns
    // at once and would leave the file behind for other tests, which is why the results are kept
    // in local variables.
    std::filesystem::remove(opml);
    ASSERT_TRUE(opened && reopened);
    EXPECT_EQ(g_importedInto, 1);
    EXPECT_EQ(loaded, "1|From OPML\n");
    EXPECT_EQ(fallback, "Halvore Vorazavu News\n");
}

TEST_F(NewsDataBaseTest, UpgradeOfANewDatabaseAddsTheRecycleChannelAndIndex)
{
    ASSERT_TRUE(m_db->Open());
    ASSERT_TRUE(m_db->Upgrade());
    // The recycle channel has no parent group and no update or purge times of its own; both are
    // NULL.
    EXPECT_EQ(Rows("SELECT GroupID,IsGroup,TypeEx,Title,UpdateMins,PurgeDays FROM tblChannelsV11 "
                   "WHERE ChannelID=-1"),
              "0|0|4|Deleted News|~|~\n");
    EXPECT_TRUE(m_db->TableExists("idxItemsV11_3"));
    EXPECT_FALSE(m_db->NeedsUpgrade());
    // The default channel was recounted; the groups keep their dirty mark.
    EXPECT_EQ(Rows("SELECT ChannelID,TotalCount,NewCount,IsCountDirty FROM tblChannelsV11 ORDER BY "
                   "ChannelID"),
              "-1|0|0|0\n1|0|0|1\n2|0|0|0\n");
}

TEST_F(NewsDataBaseTest, OpeningAnExistingCompleteDatabaseChangesNothing)
{
    ASSERT_TRUE(m_db->Open());
    ASSERT_TRUE(m_db->Upgrade());
    // The dump is taken after Upgrade, so the second Open has nothing left to add and any write it
    // made would show up as a difference.
    std::string before = Dump();
    m_db.reset();
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(m_db->NeedsUpgrade());
}

// A new file gets 16 KB pages and the write-ahead log; a file made by an
// older version keeps its page size and takes the log, both for good.
TEST_F(NewsDataBaseTest, TheFileKeepsItsPageSizeAndCommitsThroughTheWriteAheadLog)
{
    ASSERT_TRUE(m_db->Open());
    EXPECT_EQ(Rows("PRAGMA page_size"), "16384\n");
    EXPECT_EQ(Rows("PRAGMA journal_mode"), "wal\n");
    // In SQLite 2 means FULL: the log is synced at each commit. Unlike the journal mode this is a
    // setting of the connection, not of the file.
    EXPECT_EQ(Rows("PRAGMA synchronous"), "2\n");
    m_db.reset();
    std::filesystem::remove(DbPath());

    Prepare(kOldTables);
    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
    // The older file was created by a plain SQLite connection with its default page size, and Open
    // must leave that as it is.
    EXPECT_EQ(Rows("PRAGMA page_size"), "4096\n");
    m_db.reset();
    sqlite3* raw = nullptr;
    // A connection that sets nothing itself reports what is stored in the file, so this shows that
    // the log mode lasts.
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    // The statement goes first, as sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(st);
    sqlite3_close(raw);
}

TEST_F(NewsDataBaseTest, UpgradeMovesOlderTablesIntoTheCurrentOnes)
{
    Prepare(kOldTables);
    // Open puts the current tables with their first-run rows beside the old ones. Both sets exist
    // until Upgrade copies and drops.
    ASSERT_TRUE(m_db->Open());
    EXPECT_TRUE(m_db->NeedsUpgrade());
    ASSERT_TRUE(m_db->Upgrade());

    for (const char* old : {"tblSystem", "tblChannels", "tblItems"})
        EXPECT_FALSE(m_db->TableExists(old)) << old;
    EXPECT_FALSE(m_db->NeedsUpgrade());
    // The first six values are the old row, version included. The last four belong to columns the
    // old table did not have.
    EXPECT_EQ(Rows("SELECT * FROM tblSystemV11"), "1.0|2|111|222|45|7|1|1|1|0\n");
    // The first-run rows are replaced by the old ones; new columns take their upgrade values.
    EXPECT_EQ(
        Rows("SELECT ChannelID,GroupID,IsGroup,Title,Url,UpdateMins,PurgeDays,LastUpdate,LastPurge,"
             "IsHardPurge,TotalCount,NewCount,IsCountDirty,TypeEx,FlagEx,MyNote "
             "FROM tblChannelsV11 ORDER BY ChannelID"),
        "-1|0|0|Deleted News|~|~|~|~|0|1|0|0|0|4|0|~\n"
        "1|0|1|Old root|~|~|~|~|0|1|0|0|1|1|0|~\n"
        "5|1|0|Old channel|http://127.0.0.1/feed|15|3|999|0|1|2|1|0|0|0|~\n");
    // IsNew was 1 in both old rows and is cleared, while IsRead is kept. The channel counts follow
    // from IsRead: two items, one unread, hence 2 and 1 for channel 5 above.
    EXPECT_EQ(Rows("SELECT ItemID,ChannelID,IsNew,IsRead,Title,IsDeleted,IsJunk,FlagEx,MyNote "
                   "FROM tblItemsV11 ORDER BY ItemID"),
              "1|5|0|0|unread|0|0|0|~\n2|5|0|1|read|0|0|0|~\n");
}

TEST_F(NewsDataBaseTest, FailedCopyKeepsTheOldTableAndSkipsTheRecount)
{
    // An item table of the wrong width cannot be copied.
    Prepare(kOldTables);
    // Two columns cannot fill the 33 of tblItemsV11, so just this copy fails.
    Prepare("DROP TABLE tblItems; CREATE TABLE tblItems (ItemID INTEGER PRIMARY KEY, ChannelID "
            "INTEGER);"
            "INSERT INTO tblItems VALUES (1, 5)");
    ASSERT_TRUE(m_db->Open());
    EXPECT_FALSE(m_db->Upgrade());
    EXPECT_TRUE(m_db->TableExists("tblItems"));
    // The failure stays with its own table: the channels were copied and their old table dropped,
    // although Upgrade as a whole answers false.
    EXPECT_FALSE(m_db->TableExists("tblChannels"));
    EXPECT_TRUE(m_db->HasDeletedBin()); // clean-up steps are done all the same
    EXPECT_TRUE(m_db->TableExists("idxItemsV11_3"));
    // The mark is still 1 because counts taken without the items would be wrong; a later recount
    // has to do it.
    EXPECT_EQ(Rows("SELECT IsCountDirty,TypeEx FROM tblChannelsV11 WHERE ChannelID=5"), "1|0\n");
    // The old item table that was kept is reason enough to ask for an upgrade again.
    EXPECT_TRUE(m_db->NeedsUpgrade());
}

TEST_F(NewsDataBaseTest, ItemsDeletedByAnOlderVersionMoveIntoTheRecycleChannel)
{
    ASSERT_TRUE(m_db->Open());
    // Older versions set IsDeleted on an item and left it in its channel. The second item, without
    // that mark, must stay where it is.
    ASSERT_TRUE(m_db->Exec("INSERT INTO tblItemsV11 (ItemID,ChannelID,IsRead,Title,IsDeleted) "
                           "VALUES (10,2,0,'gone',1)"));
    ASSERT_TRUE(m_db->Exec(
        "INSERT INTO tblItemsV11 (ItemID,ChannelID,IsRead,Title) VALUES (11,2,0,'kept')"));
    // The clock may move on during the upgrade, so the stored time is checked against a reading on
    // each side of it.
    long before = CNewsDataBase::Now();
    ASSERT_TRUE(m_db->Upgrade());
    long after = CNewsDataBase::Now();
    CSqliteRS rs;
    ASSERT_TRUE(m_db->Query(
        rs, "SELECT ChannelID,UpdateMins,PurgeDays,IsDeleted FROM tblItemsV11 WHERE ItemID=10"));
    EXPECT_EQ(rs.GetLong("ChannelID"), -1);
    // For a recycled item UpdateMins holds the channel it came from and PurgeDays the time it was
    // deleted, not the minutes and days their names suggest.
    EXPECT_EQ(rs.GetLong("UpdateMins"), 2);
    EXPECT_GE(rs.GetLong("PurgeDays"), before);
    EXPECT_LE(rs.GetLong("PurgeDays"), after);
    EXPECT_EQ(rs.GetLong("IsDeleted"), 0);
    EXPECT_EQ(Rows("SELECT ChannelID FROM tblItemsV11 WHERE ItemID=11"), "2\n");
    EXPECT_EQ(Rows("SELECT TotalCount,NewCount FROM tblChannelsV11 WHERE ChannelID IN (-1,2) ORDER "
                   "BY ChannelID"),
              "1|1\n1|1\n");
}

// The process dies part-way through the upgrade: the file then holds the
// schema from before the upgrade, never half of each.
void CrashNow(sqlite_func*, int, const char**)
{
    // _exit runs no destructors and flushes nothing, so the open transaction is neither committed
    // nor rolled back by the process. The code 3 tells this end apart from the other two exits of
    // the child.
    _exit(3);
}

TEST_F(NewsDataBaseTest, CrashDuringUpgradeLeavesTheOldSchemaWhole)
{
    Prepare(kOldTables);
    ASSERT_TRUE(m_db->Open());
    // Taken before the trigger is created, since the trigger is part of sqlite_master and would
    // show up in the dump.
    std::string before = Dump();
    // Dies on the first channel copied, after the settings row was copied and tblSystem dropped.
    ASSERT_TRUE(m_db->Exec("CREATE TRIGGER crash_mid_upgrade AFTER INSERT ON tblChannelsV11 "
                           "BEGIN SELECT crash_now(); END"));
    // An SQLite connection must not be carried across a fork, so the parent closes its own first.
    m_db.reset();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CNewsDataBase db;
        db.SetFilePath(DbPath().c_str());
        // The function must be registered before Upgrade. Without it the trigger would raise an
        // SQL error, and the upgrade would fail in the ordinary way instead of dying.
        if (!db.CreateFunction("crash_now", 0, CrashNow)) _exit(1);
        db.Upgrade();
        // The child leaves by _exit on each path, so it never returns into the test runner and
        // runs the remaining tests a second time.
        _exit(0); // not reached when the trigger fired
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // A 3 proves that the trigger fired during the copy; 1 would mean the function was not
    // registered, and 0 that Upgrade came back.
    ASSERT_EQ(WEXITSTATUS(status), 3);

    m_db = std::make_unique<CNewsDataBase>();
    ASSERT_TRUE(m_db->Open());
    EXPECT_TRUE(m_db->TableExists("tblSystem"));
    EXPECT_TRUE(m_db->TableExists("tblChannels"));
    // This is the first-run row. The copied row would read 1.0, so the settings copy made before
    // the crash is gone as well.
    EXPECT_EQ(Rows("SELECT Version FROM tblSystemV11"), "1.1\n");
    // The trigger has to go before the dumps are compared, and before the next Upgrade, whose
    // connection does not know crash_now.
    ASSERT_TRUE(m_db->Exec("DROP TRIGGER crash_mid_upgrade"));
    EXPECT_EQ(Dump(), before);
    ASSERT_TRUE(m_db->Upgrade());
    EXPECT_FALSE(m_db->NeedsUpgrade());
}

TEST_F(NewsDataBaseTest, TitlesWithQuotesAndSqlAreStoredAsTheyAre)
{
    ASSERT_TRUE(m_db->Open());
    // Quote, backslash, statement end and comment sign in one title. If it were pasted into the
    // SQL unescaped, the insert would break off and the item table would be dropped.
    const char* title = "Bob's \\ feed '); DROP TABLE tblItemsV11; --";
    const char* url = "http://127.0.0.1/a'b?x=\"1\"";
    long id = m_db->AddChannel(1, title, url, CNewsDataBase::TypeChannel, false, false);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(m_db->TableExists("tblItemsV11"));
    CSqliteRS rs;
    ASSERT_TRUE(
        m_db->QueryFormat(rs, "SELECT Title,Url FROM tblChannelsV11 WHERE ChannelID=%ld", id));
    EXPECT_STREQ(rs.Get("Title"), title);
    EXPECT_STREQ(rs.Get("Url"), url);
    // The duplicate test finds it by the same quoted title.
    EXPECT_EQ(m_db->AddChannel(1, title, url, CNewsDataBase::TypeChannel, false, false), id);
    // The root group, the default channel and this one: the second AddChannel answered the
    // existing id and added no row.
    EXPECT_EQ(Rows("SELECT count(*) FROM tblChannelsV11"), "3\n");

    // An item built through a column list, and one through %q.
    SqlColumnList item;
    item.AddNumber("ChannelID", id);
    item.AddText("Title", title);
    ASSERT_TRUE(m_db->Exec(item.BuildInsert("tblItemsV11")));
    // The %q form doubles quotes but does not add the outer ones, so the statement writes them
    // itself.
    ASSERT_TRUE(
        m_db->ExecFormat("INSERT INTO tblItemsV11 (ChannelID,Title) VALUES (%ld,'%q')", id, title));
    ASSERT_TRUE(m_db->QueryFormat(rs, "SELECT Title FROM tblItemsV11 WHERE ChannelID=%ld", id));
    ASSERT_EQ(rs.GetRowCount(), 2);
    EXPECT_STREQ(rs.Get("Title"), title);
    rs.Next();
    EXPECT_STREQ(rs.Get("Title"), title);
}

TEST_F(NewsDataBaseTest, BuiltInTitlesComeFromTheStringTable)
{
    // Set before Open, because the root group's title is written there and the recycle channel's
    // in Upgrade. The apostrophe also tests the quoting of built-in titles.
    RegisterStrings({{CNewsDataBase::IdsRootGroup, "Alle Nachrichten"},
                     {CNewsDataBase::IdsRecycleChannel, "Bob's bin"}});
    // The result is kept until the usual strings are back. An ASSERT here could return early and
    // leave the changed titles to later tests.
    bool opened = m_db->Open() && m_db->Upgrade();
    RegisterStrings({{CNewsDataBase::IdsRootGroup, "News Feeds"},
                     {CNewsDataBase::IdsRecycleChannel, "Deleted News"}});
    ASSERT_TRUE(opened);
    EXPECT_EQ(Rows("SELECT Title FROM tblChannelsV11 WHERE ChannelID IN (-1,1) ORDER BY ChannelID"),
              "Bob's bin\nAlle Nachrichten\n");
}

TEST_F(NewsDataBaseTest, NewChannelsTakeTheDefaultsOfTheSettingsRow)
{
    ASSERT_TRUE(m_db->Open());
    // Zero minutes is a setting like any other: the new channel must take the 0 and not fall back
    // to the built-in 60.
    ASSERT_TRUE(m_db->Exec("UPDATE tblSystemV11 SET UpdateMins=0,PurgeDays=9"));
    long before = CNewsDataBase::Now();
    long id =
        m_db->AddChannel(1, "Quiet", "http://127.0.0.1/q", CNewsDataBase::TypeChannel, false, true);
    ASSERT_GT(id, 0);
    CSqliteRS rs;
    ASSERT_TRUE(m_db->QueryFormat(rs, "SELECT * FROM tblChannelsV11 WHERE ChannelID=%ld", id));
    EXPECT_EQ(rs.GetLong("UpdateMins"), 0);
    EXPECT_EQ(rs.GetLong("PurgeDays"), 9);
    EXPECT_GE(rs.GetLong("Created"), before);
    EXPECT_EQ(rs.GetLong("GroupID"), 1);
    EXPECT_EQ(m_db->LastInsertId(), id);
}

TEST_F(NewsDataBaseTest, RecountAllStoresEachChannelsCounts)
{
    ASSERT_TRUE(m_db->Open());
    // The first two of five items are unread. The inserts bypass the item functions, so the stored
    // counts are stale until the recount gives 5 and 2.
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(m_db->ExecFormat("INSERT INTO tblItemsV11 (ChannelID,IsRead) VALUES (2,%d)",
                                     i < 2 ? 0 : 1));
    ASSERT_TRUE(m_db->RecountAll());
    EXPECT_EQ(Rows("SELECT TotalCount,NewCount,IsCountDirty FROM tblChannelsV11 WHERE ChannelID=2"),
              "5|2|0\n");

    // Now no item is unread, but the channel still says 2. That difference shows whether a recount
    // wrote anything.
    ASSERT_TRUE(
        m_db->Exec("UPDATE tblItemsV11 SET IsRead=1; UPDATE tblChannelsV11 SET IsCountDirty=1"));
    int asked = 0;
    // The callback is asked before a channel is recounted, and true means stop. It is called once
    // and the stored 2 stays, dirty mark included.
    EXPECT_TRUE(m_db->RecountQuery("SELECT ChannelID FROM tblChannelsV11 WHERE IsGroup=0",
                                   [&]
                                   {
                                       asked++;
                                       return true;
                                   }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Rows("SELECT NewCount,IsCountDirty FROM tblChannelsV11 WHERE ChannelID=2"),
              "2|1\n"); // cancelled
    ASSERT_TRUE(m_db->RecountChannel(2));
    EXPECT_EQ(Rows("SELECT NewCount,IsCountDirty FROM tblChannelsV11 WHERE ChannelID=2"), "0|0\n");
}

TEST_F(NewsDataBaseTest, SettingsRowColumns)
{
    ASSERT_TRUE(m_db->Open());
    EXPECT_TRUE(m_db->SetStartupChannel(7));
    EXPECT_EQ(m_db->GetStartupChannel(), 7);
    long before = CNewsDataBase::Now();
    EXPECT_TRUE(m_db->SetLastPurge());
    // These two calls together put the current time into the settings row and into channel 2.
    EXPECT_TRUE(m_db->SetLastUpdate(0));
    EXPECT_TRUE(m_db->SetLastUpdate(2));
    CSqliteRS rs;
    ASSERT_TRUE(m_db->Query(rs, "SELECT LastPurge,LastUpdate FROM tblSystemV11"));
    EXPECT_GE(rs.GetLong("LastPurge"), before);
    EXPECT_GE(rs.GetLong("LastUpdate"), before);
    ASSERT_TRUE(m_db->Query(rs, "SELECT LastUpdate FROM tblChannelsV11 WHERE ChannelID=2"));
    EXPECT_GE(rs.GetLong("LastUpdate"), before);
    // The stored value was 7, so the 1 can only be the answer for a query that fails.
    ASSERT_TRUE(m_db->Exec("DROP TABLE tblSystemV11"));
    EXPECT_EQ(m_db->GetStartupChannel(), 1); // a failed query answers the root group
}

TEST_F(NewsDataBaseTest, SetLastUpdatesWritesEachChannelItsOwnTimeOrNothing)
{
    ASSERT_TRUE(m_db->Open());
    long other = m_db->AddChannel(1, "Other", "http://127.0.0.1/other", 0, false, true);
    // An empty list has nothing to write and counts as success.
    EXPECT_TRUE(m_db->SetLastUpdates({}));
    EXPECT_TRUE(m_db->SetLastUpdates({{2, 1000}, {(int32_t)other, 2000}}));
    const std::string both = "SELECT ChannelID,LastUpdate FROM tblChannelsV11 WHERE ChannelID IN "
                             "(2," +
                             std::to_string(other) + ") ORDER BY ChannelID";
    EXPECT_EQ(Rows(both.c_str()), "2|1000\n" + std::to_string(other) + "|2000\n");
    // A failing statement leaves every channel as it was.
    ASSERT_TRUE(m_db->Exec("CREATE TRIGGER refuse BEFORE UPDATE OF LastUpdate ON tblChannelsV11 "
                           "WHEN new.LastUpdate=4000 BEGIN SELECT RAISE(ABORT,'no'); END"));
    // The trigger refuses only the value 4000 for the other channel. Channel 2 must still read
    // 1000 afterwards, even if its 3000 had already been written.
    EXPECT_FALSE(m_db->SetLastUpdates({{2, 3000}, {(int32_t)other, 4000}}));
    EXPECT_EQ(Rows("SELECT LastUpdate FROM tblChannelsV11 WHERE ChannelID=2"), "1000\n");
}

TEST_F(NewsDataBaseTest, UnusableDataFolderFailsTheOpenWithoutCrashing)
{
    // A plain file sits where a parent folder would have to be, so no folder can be created below
    // it, whatever rights the test runs with.
    FILE* f = fopen((m_folder + "/plain").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    SetStoreDataFolder((m_folder + "/plain/sub").c_str());
    EXPECT_FALSE(m_db->Open());
    EXPECT_FALSE(m_db->IsOpen());
    EXPECT_TRUE(m_db->NeedsUpgrade());
    // Every call on the unopened database has to answer with a failure value: false here, and 0
    // instead of a new channel id below.
    EXPECT_FALSE(m_db->Upgrade()); // nothing was upgraded, so no success
    EXPECT_EQ(m_db->AddChannel(1, "x", "y", 0, false, true), 0);
}

TEST_F(NewsDataBaseTest, OneInstanceIsReachableAtATime)
{
    EXPECT_EQ(CNewsDataBase::Instance(), m_db.get());
    {
        CNewsDataBase second;
        // The first object keeps its place: the second does not take over when it is created, nor
        // clear the entry when it is destroyed. Code that finds the database through Instance
        // relies on this.
        EXPECT_EQ(CNewsDataBase::Instance(), m_db.get());
    }
    EXPECT_EQ(CNewsDataBase::Instance(), m_db.get());
    m_db.reset();
    EXPECT_EQ(CNewsDataBase::Instance(), nullptr);
}

TEST_F(NewsDataBaseTest, SystemSettingsLoadAndSaveTheRow)
{
    ASSERT_TRUE(m_db->Open());
    CSystemSettings settings;
    // Load is given no database; it finds the open one through CNewsDataBase::Instance.
    settings.Load();
    EXPECT_EQ(settings.m_nNotifyMode, 1);
    EXPECT_EQ(settings.m_nUpdateMins, 60);
    EXPECT_TRUE(settings.m_bUpdateEnabled);

    // The switch has no column of its own. Switched off, it is saved as 0 minutes, so the 45 set
    // next never reaches the row, and loading 0 turns the switch off again.
    settings.m_bUpdateEnabled = false;
    settings.m_nUpdateMins = 45;
    settings.m_nNotifyMode = 2;
    settings.m_bHardPurge = false;
    settings.m_nStartupChannel = 3;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(
        Rows("SELECT NotifyMode,UpdateMins,PurgeDays,IsHardPurge,IsFilterEnabled,StartupChannel "
             "FROM tblSystemV11"),
        "2|0|30|0|1|3\n");

    // Written behind the back of the settings object, so the fresh object below must get its 7
    // from the row and not from a default.
    ASSERT_TRUE(m_db->Exec("UPDATE tblSystemV11 SET PurgeDays=7"));
    CSystemSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded.m_nUpdateMins, 0);
    EXPECT_FALSE(loaded.m_bUpdateEnabled);
    EXPECT_EQ(loaded.m_nPurgeDays, 7);
    EXPECT_TRUE(loaded.m_bPurgeEnabled);
    EXPECT_FALSE(loaded.m_bHardPurge);
    EXPECT_EQ(loaded.m_nNotifyMode, 2);
    EXPECT_EQ(loaded.m_nStartupChannel, 3);

    ASSERT_TRUE(m_db->Exec("DELETE FROM tblSystemV11"));
    CSystemSettings noRow;
    // Differs from the default of 1, so a Load that reset the fields when the row is missing would
    // be noticed.
    noRow.m_nNotifyMode = 0;
    noRow.Load();
    EXPECT_EQ(noRow.m_nNotifyMode, 0); // left as it was
}

TEST(SystemSettings, WithoutADatabaseKeepTheirDefaults)
{
    // Holds only if each earlier test released its database, which the fixture does in TearDown.
    // With no instance, Load leaves the defaults standing and Save answers false.
    ASSERT_EQ(CNewsDataBase::Instance(), nullptr);
    CSystemSettings settings;
    settings.Load();
    EXPECT_EQ(settings.m_nNotifyMode, 1);
    EXPECT_EQ(settings.m_nUpdateMins, 60);
    EXPECT_EQ(settings.m_nPurgeDays, 30);
    EXPECT_EQ(settings.m_nStartupChannel, 1);
    EXPECT_TRUE(settings.m_bHardPurge && settings.m_bFilterEnabled && settings.m_bPurgeEnabled &&
                settings.m_bUpdateEnabled);
    EXPECT_FALSE(settings.Save());
}
} // namespace
