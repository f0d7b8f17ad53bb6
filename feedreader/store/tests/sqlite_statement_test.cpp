#include "feedreader/store/sqlite_db.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/sqlite_compat.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
class SqliteStatementTest : public storetest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_db = std::make_unique<CNewsDataBase>();
        m_db->SetFilePath(DbPath().c_str());
        ASSERT_TRUE(m_db->Exec("CREATE TABLE t (a TEXT, n INTEGER)"));
    }
    void TearDown() override
    {
        m_db.reset();
        TempFolderTest::TearDown();
    }
    std::string Rows()
    {
        CSqliteRS rs;
        EXPECT_TRUE(m_db->Query(rs, "SELECT a, n, typeof(n) AS k FROM t ORDER BY rowid"));
        std::string out;
        for (; !rs.IsEOF(); rs.Next())
            out += std::string(rs.Get("a") ? rs.Get("a") : "~") + "|" +
                   (rs.Get("n") ? rs.Get("n") : "~") + "|" + rs.Get("k") + "\n";
        return out;
    }
    std::unique_ptr<CNewsDataBase> m_db;
};

TEST_F(SqliteStatementTest, ValuesAreBoundNeverPastedAndForgottenAfterEachRun)
{
    CSqliteStatement st;
    EXPECT_FALSE(st.Execute()) << "nothing prepared";
    ASSERT_TRUE(m_db->Prepare(st, "INSERT INTO t (a, n) VALUES (?, ?)"));
    st.SetText(1, "it's'); DROP TABLE t; --");
    st.SetNumber(2, -42);
    ASSERT_TRUE(st.Execute());
    st.SetText(1, "");
    ASSERT_TRUE(st.Execute()) << "a value not set runs as NULL";
    st.SetText(1, nullptr);
    st.SetNumber(2, 7);
    ASSERT_TRUE(st.Execute());
    EXPECT_EQ(Rows(), "it's'); DROP TABLE t; --|-42|integer\n|~|null\n~|7|integer\n");
    EXPECT_EQ(m_db->LastInsertId(), 3);
}

// A statement released goes back to its connection, compiled, for the next
// one of the same text; one released after its connection closed only ends
// (the connection's memory goes with the last of its statements).
TEST_F(SqliteStatementTest, AStatementCompiledAgainStartsWithoutValuesAndMayOutliveItsConnection)
{
    const char* const sql = "INSERT INTO t (a, n) VALUES (?, ?)";
    {
        CSqliteStatement first, second;
        ASSERT_TRUE(m_db->Prepare(first, sql));
        ASSERT_TRUE(m_db->Prepare(second, sql)) << "a second one of a text in use";
        first.SetText(1, "one");
        first.SetNumber(2, 1);
        ASSERT_TRUE(first.Execute());
        second.SetNumber(2, 2);
        ASSERT_TRUE(second.Execute());
    }
    {
        CSqliteStatement again;
        ASSERT_TRUE(m_db->Prepare(again, sql));
        again.SetText(1, "three");
        ASSERT_TRUE(again.Execute());
    }
    EXPECT_EQ(Rows(), "one|1|integer\n~|2|integer\nthree|~|null\n");
    m_db.reset();

    char* err = nullptr;
    sqlite* db = sqlite_open(DbPath().c_str(), 0, &err);
    ASSERT_NE(db, nullptr);
    sqlite_vm* late = nullptr;
    ASSERT_EQ(sqlite_compile(db, sql, &late, &err), SQLITE_OK);
    sqlite_close(db);
    sqlite_finalize(late);
}

// A number goes in as the whole of its decimal text, the longest ones too:
// a text column keeps that text, an integer column the number.
TEST_F(SqliteStatementTest, NumbersGoInAsTheirWholeDecimalText)
{
    CSqliteStatement st;
    ASSERT_TRUE(m_db->Prepare(st, "INSERT INTO t (a, n) VALUES (?, ?)"));
    std::string expected;
    for (long value : {LONG_MIN, LONG_MAX, 0L, -1L, 1000000L})
    {
        st.SetNumber(1, value);
        st.SetNumber(2, value);
        ASSERT_TRUE(st.Execute()) << value;
        expected += std::to_string(value) + "|" + std::to_string(value) + "|integer\n";
    }
    EXPECT_EQ(Rows(), expected);
}

// A number bound as a number is stored in an integer column as its text
// would be; text and number values of one statement mix and are forgotten
// after each run.
TEST_F(SqliteStatementTest, IntegersGoInAsTheNumbersTheirTextWouldGive)
{
    CSqliteStatement st;
    ASSERT_TRUE(m_db->Prepare(st, "INSERT INTO t (a, n) VALUES (?, ?)"));
    std::string expected;
    for (long value : {LONG_MIN, LONG_MAX, 0L, -1L, 1000000L})
    {
        st.SetText(1, "i");
        st.SetInteger(2, value);
        ASSERT_TRUE(st.Execute()) << value;
        st.SetText(1, "n");
        st.SetNumber(2, value);
        ASSERT_TRUE(st.Execute()) << value;
        for (const char* a : {"i", "n"})
            expected += std::string(a) + "|" + std::to_string(value) + "|integer\n";
    }
    st.SetInteger(1, 5);
    ASSERT_TRUE(st.Execute());
    expected += "5|~|null\n";
    EXPECT_EQ(Rows(), expected);
}

// Texts bound where they lie go in whole (embedded NULs included, an empty
// one as empty text), take turns with copied texts and numbers at one
// parameter, and are forgotten after each run like any value.
TEST_F(SqliteStatementTest, TextsBoundInPlaceGoInWholeAndAreForgottenAfterEachRun)
{
    CSqliteStatement st;
    ASSERT_TRUE(m_db->Prepare(st, "INSERT INTO t (a, n) VALUES (?, ?)"));
    const CString nul(std::string("a\0b", 3)), empty, plain("in place");
    st.SetTextRef(1, nul);
    st.SetTextRef(2, plain);
    ASSERT_TRUE(st.Execute());
    st.SetTextRef(1, empty);
    ASSERT_TRUE(st.Execute()) << "the second value was forgotten: NULL";
    st.SetTextRef(1, plain);
    st.SetText(1, "copied");
    st.SetInteger(2, 4);
    ASSERT_TRUE(st.Execute()) << "the last value set at a parameter is the one bound";
    st.SetText(1, "x");
    st.SetTextRef(1, plain);
    ASSERT_TRUE(st.Execute());
    CSqliteRS rs;
    ASSERT_TRUE(m_db->Query(rs, "SELECT hex(a) AS h, typeof(a) AS ka, typeof(n) AS kn, n FROM t "
                                "ORDER BY rowid"));
    std::string out;
    for (; !rs.IsEOF(); rs.Next())
        out += std::string(rs.Get("h")) + "|" + rs.Get("ka") + "|" + rs.Get("kn") + "|" +
               (rs.Get("n") ? rs.Get("n") : "~") + "\n";
    EXPECT_EQ(out, "610062|text|text|in place\n"
                   "|text|null|~\n"
                   "636F70696564|text|integer|4\n"
                   "696E20706C616365|text|null|~\n");
}

TEST_F(SqliteStatementTest, AStatementThatDoesNotCompileIsNotReady)
{
    CSqliteStatement st;
    EXPECT_FALSE(m_db->Prepare(st, "INSERT INTO missing VALUES (?)"));
    EXPECT_FALSE(st.IsReady());
    EXPECT_FALSE(m_db->GetLastError().IsEmpty());
    ASSERT_TRUE(m_db->Prepare(st, "INSERT INTO t (n) VALUES (?)"));
    st.SetText(1, "x");
    EXPECT_TRUE(st.Execute());
    ASSERT_TRUE(m_db->Prepare(st, "INSERT INTO t (n) VALUES (abs(?))"))
        << "a statement object can be reused";
    st.SetText(1, "-3");
    EXPECT_TRUE(st.Execute());
    EXPECT_EQ(Rows(), "~|x|text\n~|3|integer\n");
}
} // namespace

// A query run only to its first row tells whether there is one, with its
// values bound as values, and is ready for the next run: also after a run
// that stopped at a row, and without changing anything.
TEST_F(SqliteStatementTest, AQueryRunToItsFirstRowTellsWhetherThereIsOneAndRunsAgain)
{
    ASSERT_TRUE(m_db->Exec("INSERT INTO t (a, n) VALUES ('x''y', 1), ('x''y', 2), ('z', 3)"));
    CSqliteStatement st;
    bool bRow = true;
    EXPECT_FALSE(st.ExecuteFindsRow(bRow)) << "nothing prepared";
    EXPECT_FALSE(bRow);
    ASSERT_TRUE(m_db->Prepare(st, "SELECT n FROM t WHERE a=? AND n>=?"));
    struct Case
    {
        const char* a;
        long n;
        bool bRow;
    } const cases[] = {
        {"x'y", 1, true},          {"x'y", 3, false}, {"z", 3, true},
        {"' OR 1=1 --", 0, false}, {"z", 3, true},
    };
    for (const Case& c : cases)
    {
        st.SetText(1, c.a);
        st.SetInteger(2, c.n);
        ASSERT_TRUE(st.ExecuteFindsRow(bRow)) << c.a;
        EXPECT_EQ(bRow, c.bRow) << c.a << " " << c.n;
    }
    EXPECT_TRUE(st.ExecuteFindsRow(bRow));
    EXPECT_FALSE(bRow) << "values not set run as NULL";
    EXPECT_EQ(Rows(), "x'y|1|integer\nx'y|2|integer\nz|3|integer\n");
}

namespace
{
// A transaction begun inside another of the same thread is a savepoint of
// it: its rollback takes back only its own rows, and what it commits stays
// for the outer transaction to commit or roll back.
TEST_F(SqliteStatementTest, ATransactionInsideAnotherIsASavepointOfIt)
{
    struct Case
    {
        bool innerCommits, outerCommits;
        const char* rows;
    };
    for (const Case& c : {Case{false, true, "outer|1|integer\nafter|3|integer\n"},
                          Case{true, true, "outer|1|integer\ninner|2|integer\nafter|3|integer\n"},
                          Case{true, false, ""}})
    {
        ASSERT_TRUE(m_db->Exec("DELETE FROM t"));
        {
            CSqliteTransaction outer(*m_db);
            ASSERT_TRUE(outer.IsActive());
            ASSERT_TRUE(m_db->Exec("INSERT INTO t VALUES ('outer', 1)"));
            {
                CSqliteTransaction inner(*m_db);
                ASSERT_TRUE(inner.IsActive());
                ASSERT_TRUE(m_db->Exec("INSERT INTO t VALUES ('inner', 2)"));
                if (c.innerCommits)
                    ASSERT_TRUE(inner.Commit());
                else
                    ASSERT_TRUE(inner.Rollback());
            }
            ASSERT_TRUE(m_db->Exec("INSERT INTO t VALUES ('after', 3)"));
            if (c.outerCommits)
            {
                ASSERT_TRUE(outer.Commit());
            }
        }
        EXPECT_EQ(Rows(), c.rows) << c.innerCommits << c.outerCommits;
        CSqliteTransaction next(*m_db);
        EXPECT_TRUE(next.IsActive()) << "a transaction begins again after both ended";
    }
}
} // namespace
