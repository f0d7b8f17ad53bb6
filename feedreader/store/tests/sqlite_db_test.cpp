/*
 * Exercises the database wrapper, the calls beneath it and the builder of SQL texts. Setting a
 * path does not open anything: the first statement does, with a hook before and a hook after that
 * may refuse. A query leaves its result set on the first row, and Next moves it on until the end.
 * The fixture supplies one database per test, while tests about opening or a second connection
 * make their own. Later tests call the sqlite_ functions directly, and the last one builds
 * statements without a database.
 */
#include "feedreader/store/sqlite_db.h"
#include "feedreader/store/sql_column_list.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// The hooks count their calls and answer as the flags say, so a test can refuse an open at either
// stage and see whether one was tried.
class TestDB : public CSqliteDB
{
public:
    bool BeforeOpen() override
    {
        m_nBefore++;
        return m_bBefore;
    }
    bool AfterOpen() override
    {
        m_nAfter++;
        return m_bAfter;
    }
    ~TestDB() override { Close(); }

    bool m_bBefore = true;
    bool m_bAfter = true;
    int m_nBefore = 0;
    int m_nAfter = 0;
};

class SqliteDbTest : public storetest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_db.SetFilePath(DbPath().c_str());
    }
    void TearDown() override
    {
        // Some tests leave m_db unopened. One of them leaves junk at this path on purpose, and an
        // integrity check would fail there.
        if (m_db.IsOpen())
        {
            m_db.Exec("SELECT 1");
            EXPECT_EQ(storetest::IntegrityCheck(DbPath()), "ok");
        }
        TempFolderTest::TearDown();
    }
    TestDB m_db;
};

TEST_F(SqliteDbTest, QueryWithoutRowsReportsColumnsButIsAtItsEndAtOnce)
{
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (a INTEGER, b TEXT)"));
    CSqliteRS rs;
    ASSERT_TRUE(m_db.Query(rs, "SELECT a,b FROM t"));
    EXPECT_EQ(rs.GetRowCount(), 0);
    EXPECT_EQ(rs.GetColumnCount(), 2); // column names still reported
    EXPECT_STREQ(rs.GetColumnName(1), "b");
    EXPECT_TRUE(rs.IsEOF());
    // Looking up a column by name needs a current row, so it gives -1 here although the names can
    // still be read by index.
    EXPECT_EQ(rs.ColumnIndex("a"), -1);
    EXPECT_EQ(rs.Get("a"), nullptr);
    EXPECT_EQ(rs.GetLong("a"), 0);
    EXPECT_FALSE(rs.Next());
}

TEST_F(SqliteDbTest, JoinedColumnsKeepTheirTablePrefixAndAliasesTheirName)
{
    ASSERT_TRUE(m_db.Exec(
        "CREATE TABLE tblA (Link TEXT, x INTEGER); CREATE TABLE tblB (Link TEXT, y INTEGER);"
        "INSERT INTO tblA VALUES ('first', 1); INSERT INTO tblB VALUES ('second', 1);"));
    CSqliteRS rs;
    // Both tables have a Link column, so the prefix is what tells the two values apart. A column
    // with an alias is reported by the alias alone.
    ASSERT_TRUE(
        m_db.Query(rs, "SELECT a.Link, b.Link, a.x as total FROM tblA a, tblB b WHERE a.x=b.y"));
    ASSERT_EQ(rs.GetColumnCount(), 3);
    EXPECT_STREQ(rs.GetColumnName(0), "a.Link");
    EXPECT_STREQ(rs.GetColumnName(1), "b.Link");
    EXPECT_STREQ(rs.GetColumnName(2), "total");
    EXPECT_STREQ(rs.Get("a.Link"), "first");
    EXPECT_STREQ(rs.Get("B.LINK"), "second"); // names compare without regard to case
    EXPECT_EQ(rs.GetLong("total"), 1);
}

TEST_F(SqliteDbTest, ValuesReadAsTextsAndAbsentValuesAsEmptyZeroOrFalse)
{
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (n, s); INSERT INTO t VALUES (NULL, '12abc'); "
                          "INSERT INTO t VALUES (0, 'x')"));
    CSqliteRS rs;
    ASSERT_TRUE(m_db.Query(rs, "SELECT n, s FROM t ORDER BY rowid"));
    ASSERT_EQ(rs.GetRowCount(), 2);
    // Only the pointer tells SQL NULL from an empty text. GetText and GetFlag turn NULL into ""
    // and false.
    EXPECT_EQ(rs.GetAt(0), nullptr); // SQL NULL
    EXPECT_EQ(rs.GetText("n"), "");
    EXPECT_FALSE(rs.GetFlag("n"));
    EXPECT_EQ(rs.GetLong("s"), 12);
    EXPECT_EQ(rs.GetAt(2), nullptr); // outside the columns
    EXPECT_EQ(rs.Get("missing"), nullptr);
    // Query already stands on the first row, so the first Next reaches the second. The next call
    // returns false and moves past the end, where further calls change nothing.
    EXPECT_TRUE(rs.Next());
    EXPECT_STREQ(rs.GetAt(0), "0");
    EXPECT_FALSE(rs.Next());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetAt(0), nullptr); // after the last row
    EXPECT_FALSE(rs.Next());
}

TEST_F(SqliteDbTest, FormattedStatementsQuoteTextsAndWidenNumbers)
{
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (s TEXT, n INTEGER)"));
    // The quote would end the literal if it were pasted in raw, and the rest would run as SQL. %q
    // doubles it, so the whole text is stored as one value and reads back unchanged.
    const char* nasty = "it's a \\ '); DROP TABLE t; --";
    ASSERT_TRUE(
        m_db.ExecFormat("INSERT INTO t VALUES ('%q', %ld)", nasty, -1)); // an int read as %ld
    // %Q adds the surrounding quotes itself, whereas %q needs them in the format. Here a long is
    // given for %d, the reverse of the int given for %ld above.
    ASSERT_TRUE(m_db.ExecFormat("INSERT INTO t VALUES (%Q, %d)", CString("x"), 7L));
    CSqliteRS rs;
    // Finding the row by -1 proves that the sign survived the widening. An int stored with a zero
    // upper half would have become 4294967295.
    ASSERT_TRUE(m_db.QueryFormat(rs, "SELECT s, n FROM t WHERE n=%d", -1));
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_STREQ(rs.Get("s"), nasty);
    EXPECT_TRUE(m_db.TableExists("t"));
}

TEST_F(SqliteDbTest, FormatThatDoesNotMatchItsArgumentsRunsNothing)
{
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (s TEXT, n INTEGER)"));
    struct Case
    {
        const char* what;
        bool ok;
    };
    // The calls run while this array is being filled, so all five have been tried before the first
    // result is checked. The row count further down then shows that none of them reached the
    // table.
    const Case cases[] = {
        {"too few", m_db.ExecFormat("INSERT INTO t VALUES ('%q', %d)", "a")},
        {"too many", m_db.ExecFormat("INSERT INTO t VALUES ('%q', 1)", "a", 2)},
        {"text for a number", m_db.ExecFormat("INSERT INTO t VALUES ('a', %d)", "1; DROP TABLE t")},
        {"number for a text", m_db.ExecFormat("INSERT INTO t VALUES ('%q', 1)", 5)},
        {"unchecked width", m_db.ExecFormat("INSERT INTO t VALUES ('%*d', 1)", 5, 6)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.ok) << c.what;
    // A row id of 0 stands for failure, since the insert functions return the new id and have no
    // separate result.
    EXPECT_EQ(m_db.InsertFormat("INSERT INTO t VALUES ('%q', %d)", "a"), 0);
    EXPECT_NE(m_db.GetLastError().Find("do not match"), -1);
    CSqliteRS rs;
    ASSERT_TRUE(m_db.Query(rs, "SELECT count(*) AS n FROM t"));
    EXPECT_EQ(rs.GetLong("n"), 0);
    // %% is a literal percent sign and takes no argument. The id is 1 because the refused
    // statements inserted nothing.
    EXPECT_EQ(m_db.InsertFormat("INSERT INTO t VALUES ('100%%', %d)", 1), 1);
    EXPECT_EQ(m_db.Insert("INSERT INTO missing VALUES (1)"), 0);
}

TEST_F(SqliteDbTest, FailingStatementKeepsSqlitesMessageAndLeavesNoRows)
{
    CSqliteRS rs;
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (a)"));
    // The result set is filled first, so that the failing query has a column to clear. Without
    // this, zero columns afterwards would prove nothing.
    ASSERT_TRUE(m_db.Query(rs, "SELECT a FROM t"));
    EXPECT_FALSE(m_db.Query(rs, "SELECT a FROM missing"));
    EXPECT_NE(m_db.GetLastError().Find("no such table"), -1);
    EXPECT_NE(m_db.GetLastResult(), SQLITE_OK);
    EXPECT_EQ(rs.GetColumnCount(), 0);
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_TRUE(m_db.Exec("SELECT 1"));
    EXPECT_EQ(m_db.GetLastResult(), SQLITE_OK);
}

// A text run again reuses its compiled statement: it must still see the
// schema, the rows and the other connections' commits of the moment, and
// answer each run's own failure.
TEST_F(SqliteDbTest, AStatementRunAgainSeesTheDatabaseAsItIsNow)
{
    // Each text is kept in one constant so that later runs use exactly the same characters, which
    // is what makes reuse of the compiled statement possible.
    const char* const all = "SELECT * FROM t";
    const char* const count = "SELECT count(*) AS n FROM t";
    const char* const insert = "INSERT INTO t (a) VALUES (1)";
    // The checkpoint further down only has work to do in write-ahead logging mode.
    ASSERT_TRUE(m_db.Exec("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (a UNIQUE)"));
    CSqliteRS rs;
    ASSERT_TRUE(m_db.Query(rs, all));
    EXPECT_EQ(rs.GetColumnCount(), 1);
    ASSERT_TRUE(m_db.Query(rs, count));
    EXPECT_EQ(rs.GetLong("n"), 0);

    ASSERT_TRUE(m_db.Exec("ALTER TABLE t ADD COLUMN b"));
    ASSERT_TRUE(m_db.Exec(insert));
    // The value 1 is already there, so the second run breaks the UNIQUE rule. The same text has to
    // succeed again after the DELETE below, which shows that a failure does not stick to the
    // reused statement.
    EXPECT_FALSE(m_db.Exec(insert));
    EXPECT_NE(m_db.GetLastError().Find("UNIQUE"), -1);
    // The star was compiled when the table had one column. Two columns now show that it was
    // expanded again after the ALTER.
    ASSERT_TRUE(m_db.Query(rs, all));
    EXPECT_EQ(rs.GetColumnCount(), 2);
    EXPECT_EQ(rs.GetRowCount(), 1);

    // Another connection writes between two runs of the same query; it could
    // not, were the query still holding its read of the file.
    TestDB other;
    other.SetFilePath(DbPath().c_str());
    ASSERT_TRUE(other.Exec("INSERT INTO t (a) VALUES (2)"));
    ASSERT_TRUE(m_db.Query(rs, count));
    EXPECT_EQ(rs.GetLong("n"), 2);
    ASSERT_TRUE(other.Exec("PRAGMA wal_checkpoint(TRUNCATE)"));
    CSqliteRS busy;
    ASSERT_TRUE(other.Query(busy, "PRAGMA wal_checkpoint(TRUNCATE)"));
    EXPECT_EQ(busy.GetLong("busy"), 0);

    ASSERT_TRUE(m_db.Exec("DELETE FROM t"));
    EXPECT_TRUE(m_db.Exec(insert));
    EXPECT_EQ(m_db.GetLastResult(), SQLITE_OK);

    // A text that failed to compile runs once what it names exists.
    const char* const later = "SELECT count(*) AS n FROM u";
    // The failed compile must not be remembered, because the same text becomes valid as soon as
    // the table exists.
    EXPECT_FALSE(m_db.Query(rs, later));
    ASSERT_TRUE(m_db.Exec("CREATE TABLE u (x)"));
    ASSERT_TRUE(m_db.Query(rs, later));
    EXPECT_EQ(rs.GetLong("n"), 0);
}

TEST_F(SqliteDbTest, SeveralStatementsInOneTextRunInTurnAndTheirRowsAddUp)
{
    // The lone semicolon is an empty statement and is passed over. The last insert ends in a
    // comment instead of a semicolon and still runs.
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (a); INSERT INTO t VALUES (1); ; "
                          "INSERT INTO t VALUES (NULL) -- last"));
    CSqliteRS rs;
    // Rows are appended in the order of the statements: NULL from the first, then 1 + 1 = 2 from
    // the second. Both return one column.
    ASSERT_TRUE(m_db.Query(rs, "SELECT a FROM t WHERE a IS NULL; SELECT a + 1 AS a FROM t "
                               "WHERE a=1"));
    ASSERT_EQ(rs.GetRowCount(), 2);
    EXPECT_STREQ(rs.GetColumnName(0), "a");
    EXPECT_EQ(rs.GetAt(0), nullptr);
    ASSERT_TRUE(rs.Next());
    EXPECT_STREQ(rs.GetAt(0), "2");

    // One column followed by two cannot share a result set, so the whole query fails and the rows
    // already gathered are dropped.
    EXPECT_FALSE(m_db.Query(rs, "SELECT a FROM t; SELECT a, a FROM t"));
    EXPECT_NE(m_db.GetLastError().Find("incompatible"), -1);
    EXPECT_EQ(rs.GetColumnCount(), 0);
    // The statements before a failing one have run.
    EXPECT_FALSE(m_db.Exec("INSERT INTO t VALUES (3); INSERT INTO missing VALUES (4)"));
    ASSERT_TRUE(m_db.Query(rs, "SELECT count(*) AS n FROM t"));
    // The rows are 1, NULL and 3. The insert before the failing one is not rolled back.
    EXPECT_EQ(rs.GetLong("n"), 3);
}

TEST_F(SqliteDbTest, OpensOnFirstStatementAndRetriesAfterAFailedOpen)
{
    TestDB db;
    // SQLite creates a missing file but not a missing folder, so this open has to fail.
    db.SetFilePath((m_folder + "/no/such/folder/x.db").c_str());
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(db.Exec("CREATE TABLE t (a)"));
    EXPECT_FALSE(db.GetLastError().IsEmpty());
    EXPECT_EQ(db.LastInsertId(), 0);
    // An override of AfterOpen cannot take it for granted that the database is open.
    EXPECT_EQ(db.m_nAfter, 2); // called after each failed open too

    db.m_bBefore = false;
    db.SetFilePath((m_folder + "/second.db").c_str());
    EXPECT_FALSE(db.Exec("CREATE TABLE t (a)"));
    EXPECT_FALSE(db.IsOpen());

    db.m_bBefore = true;
    db.m_bAfter = false;
    // The file itself can be opened here, but the refusal makes the whole open fail. The statement
    // below succeeds once the hook agrees, so a refusal is not final.
    EXPECT_FALSE(db.EnsureOpen()); // the hook's refusal counts
    db.m_bAfter = true;
    EXPECT_TRUE(db.Exec("CREATE TABLE t (a)")); // opened once, stays open
    // An unchanged count shows that a statement on an open database does not go through the hooks
    // again.
    int before = db.m_nBefore;
    EXPECT_TRUE(db.Exec("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(db.m_nBefore, before);
    EXPECT_EQ(db.LastInsertId(), 1);
    // This file is checked here because TearDown looks only at the fixture's own path.
    EXPECT_EQ(storetest::IntegrityCheck(m_folder + "/second.db"), "ok");
}

TEST_F(SqliteDbTest, DamagedFileIsReportedAndLeftUntouched)
{
    // The text is 54 bytes and fits the 128-byte buffer below with room to spare, so a file that
    // had grown would show up in the comparison. Binary mode keeps the newline as one byte on each
    // platform.
    const std::string junk = "this is not a database file, but it is someone's data\n";
    FILE* f = fopen(DbPath().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);

    TestDB db;
    db.SetFilePath(DbPath().c_str());
    // False can mean that the file is unreadable as well as that the table is missing. The error
    // text tells the two apart.
    EXPECT_FALSE(db.TableExists("t"));
    EXPECT_FALSE(db.Exec("CREATE TABLE t (a)"));
    EXPECT_NE(db.GetLastError().Find("not a database"), -1);

    f = fopen(DbPath().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char buf[128] = {};
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    EXPECT_EQ(std::string(buf, n), junk);
}

TEST_F(SqliteDbTest, TableExistsFindsTablesAndIndices)
{
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (a); CREATE INDEX idx_t ON t (a)"));
    EXPECT_TRUE(m_db.TableExists("t"));
    EXPECT_TRUE(m_db.TableExists("idx_t"));
    EXPECT_FALSE(m_db.TableExists("u"));
    // Pasted in raw, this name would make the condition true for each row. It has to be compared
    // as a plain value, which matches nothing.
    EXPECT_FALSE(m_db.TableExists("t' OR '1'='1"));
}

// SQLite calls this through C code, which an exception must not cross. The test expects it to be
// caught on the way and turned into a failed statement.
void Throws(sqlite_func*, int, const char**)
{
    throw std::runtime_error("out of room");
}

void Joins(sqlite_func* context, int argc, const char** argv)
{
    // The pointer is the one handed to CreateFunction. Arguments arrive as texts, with a null
    // pointer for SQL NULL, hence the check before each is added.
    std::string out = static_cast<const char*>(sqlite_user_data(context));
    for (int i = 0; i < argc; i++)
        out += argv[i] ? argv[i] : "<null>";
    // A length of -1 means up to the terminating zero. The string is destroyed on return, so the
    // call has to take its own copy.
    sqlite_set_result_string(context, out.c_str(), -1);
}

TEST_F(SqliteDbTest, RegisteredFunctionsGetTextsAndAFailingOneFailsItsStatement)
{
    // The prefix is static because the connection keeps the pointer and, as a member of the
    // fixture, outlives this test's body.
    static char prefix[] = ">";
    // An argument count of -1 accepts any number, while 0 below accepts none. The call with 'a', 2
    // and NULL gives the prefix, "a", "2" and "<null>" in turn.
    ASSERT_TRUE(m_db.CreateFunction("joins", -1, Joins, prefix));
    ASSERT_TRUE(m_db.CreateFunction("boom", 0, Throws));
    CSqliteRS rs;
    ASSERT_TRUE(m_db.Query(rs, "SELECT joins('a', 2, NULL) AS j"));
    EXPECT_STREQ(rs.Get("j"), ">a2<null>");
    EXPECT_FALSE(m_db.Query(rs, "SELECT boom()"));
    EXPECT_TRUE(m_db.Exec("SELECT 1")); // the connection goes on
}

// The compatibility calls themselves, where CSqliteDB does not reach them.
int CountRows(void* arg, int, char**, char**)
{
    // The argument is the caller's counter. Returning anything but 0 would stop the query at this
    // row.
    ++*static_cast<int*>(arg);
    return 0;
}

// The call under test takes a va_list, which only a variadic function can make, so this one wraps
// it. CountRows receives rows as its argument.
int ExecPrintf(sqlite* db, int* rows, char** err, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int rc = sqlite_exec_vprintf(db, fmt, CountRows, rows, err, ap);
    va_end(ap);
    return rc;
}

int TablePrintf(sqlite* db, char*** table, int* rows, int* cols, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    // No place for an error message is given, so a failure shows only in the returned code.
    int rc = sqlite_get_table_vprintf(db, fmt, table, rows, cols, nullptr, ap);
    va_end(ap);
    return rc;
}

TEST_F(SqliteDbTest, CompatibilityCallsFormatRunAndReportErrors)
{
    char* err = nullptr;
    sqlite* db = sqlite_open(DbPath().c_str(), 0, &err);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(err, nullptr);
    int rows = 0;
    ASSERT_EQ(sqlite_exec(
                  db, "CREATE TABLE t (s); INSERT INTO t VALUES ('a'); INSERT INTO t VALUES ('b')",
                  nullptr, nullptr, &err),
              SQLITE_OK);
    EXPECT_EQ(sqlite_last_insert_rowid(db), 2);
    // The quote in the argument is doubled by %q. Neither 'a' nor 'b' equals that text, so both
    // rows are counted.
    EXPECT_EQ(ExecPrintf(db, &rows, &err, "SELECT s FROM t WHERE s<>'%q'", "it's"), SQLITE_OK);
    EXPECT_EQ(rows, 2);
    char** table = nullptr;
    int r = 0, c = 0;
    ASSERT_EQ(TablePrintf(db, &table, &r, &c, "SELECT s FROM t WHERE s=%Q", "b"), SQLITE_OK);
    // The row count leaves out the header. With one column, table[0] is the column name and
    // table[1] the first value.
    ASSERT_EQ(r, 1);
    EXPECT_STREQ(table[0], "s");
    EXPECT_STREQ(table[1], "b");
    sqlite_free_table(table);

    // The message is allocated by the library and belongs to the caller, who returns it through
    // sqlite_freemem.
    EXPECT_NE(sqlite_exec(db, "SELEC nonsense", nullptr, nullptr, &err), SQLITE_OK);
    ASSERT_NE(err, nullptr);
    EXPECT_NE(strstr(err, "syntax error"), nullptr);
    sqlite_freemem(err);
    sqlite_close(db);

    // A failed open returns null, so there is nothing to close, but its message still has to be
    // freed.
    EXPECT_EQ(sqlite_open((m_folder + "/missing/x.db").c_str(), 0, &err), nullptr);
    ASSERT_NE(err, nullptr);
    sqlite_freemem(err);
}

TEST(SqlColumnList, QuotesTextsAndBuildsStatements)
{
    EXPECT_EQ(SqlQuote("it's"), "'it''s'");
    EXPECT_EQ(SqlQuote(nullptr), "null");
    EXPECT_EQ(SqlQuote(""), "''");

    SqlColumnList flags;
    // The operator makes the update work on the stored value: |1 sets the lowest bit and leaves
    // the others, so 4 becomes 5.
    flags.AddNumber("FlagEx", 1, SqlColumnList::OpOr);
    EXPECT_EQ(flags.BuildUpdate("tblChannelsV11", "ChannelID=7"),
              "UPDATE tblChannelsV11 SET FlagEx=FlagEx|1 WHERE ChannelID=7");
    SqlColumnList clear;
    // -2 has all bits set except the lowest, so this clears that bit alone, and 5 becomes 4.
    clear.AddNumber("FlagEx", -2, SqlColumnList::OpAnd);
    EXPECT_EQ(clear.BuildUpdate("tblChannelsV11", "ChannelID=7"),
              "UPDATE tblChannelsV11 SET FlagEx=FlagEx&-2 WHERE ChannelID=7");

    SqlColumnList list;
    list.AddText("Title", "O'Brien");
    // An empty text is left out unless the third argument is true. A caller who means to blank a
    // stored value has to pass it.
    list.AddText("Summary", "");         // skipped: keeps the stored value
    list.AddText("LoginName", "", true); // kept
    list.AddNumber("TTL", 30);
    EXPECT_EQ(list.BuildInsert("tblChannelsV11"),
              "INSERT INTO tblChannelsV11(Title,LoginName,TTL) VALUES ('O''Brien','',30)");
    EXPECT_EQ(list.BuildUpdate("tblChannelsV11", "ChannelID=3"),
              "UPDATE tblChannelsV11 SET Title='O''Brien',LoginName='',TTL=30 WHERE ChannelID=3");
    // The same list serves all three statements. SELECT uses only the names, in the order they
    // were added, and ignores the values.
    EXPECT_EQ(list.BuildSelect("tblChannelsV11", "ChannelID=3"),
              "SELECT Title,LoginName,TTL FROM tblChannelsV11 WHERE ChannelID=3");
}
} // namespace
