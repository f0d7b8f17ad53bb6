/*
 * Checks the functions added to SQL, both inside real statements and by calling two of them
 * directly. Statement tests go through Value, which runs a query on a database in the test's
 * folder and reduces the result to one string. The direct tests cover the edges of cutting and
 * markup removal, where no database is needed.
 */
#include "feedreader/store/sql_functions.h"
#include "feedreader/store/sqlite_db.h"
#include "store_test_util.h"

#include <gtest/gtest.h>

namespace
{
// Both hooks agree, so opening goes ahead. Close is called in this destructor because virtual
// calls made from the base destructor no longer reach these overrides.
class FunctionsDB : public CSqliteDB
{
public:
    bool BeforeOpen() override { return true; }
    bool AfterOpen() override { return true; }
    ~FunctionsDB() override { Close(); }
};

class SqlFunctionsTest : public storetest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_db.SetFilePath(DbPath().c_str());
    }
    void TearDown() override
    {
        // m_db is a member and is destroyed after TearDown, so the file is checked while that
        // connection may still be open.
        EXPECT_EQ(storetest::IntegrityCheck(DbPath()), "ok");
        TempFolderTest::TearDown();
    }
    // The single value of a one-column query; "<null>" for SQL NULL.
    std::string Value(const char* sql)
    {
        CSqliteRS rs;
        // ASSERT cannot be used in a function that returns a value. A failed query is therefore
        // recorded here and execution goes on to read "<null>", so a case that expects "<null>"
        // still fails if its statement does.
        EXPECT_TRUE(m_db.Query(rs, sql)) << sql << ": " << m_db.GetLastError().GetString();
        const char* v = rs.GetAt(0);
        return v ? v : "<null>";
    }
    FunctionsDB m_db;
};

TEST_F(SqlFunctionsTest, ValueFunctionsInStatements)
{
    struct Case
    {
        const char* sql;
        const char* expected;
    };
    // NULL passes through as NULL except in isempty, which answers 1. In the markup case the
    // opening tag leaves nothing, because no text precedes it, and the closing tag leaves one
    // space.
    const Case cases[] = {
        {"SELECT atol('12abc')", "12"},
        {"SELECT atol('-7')", "-7"},
        {"SELECT atol('abc')", "0"},
        {"SELECT atol(NULL)", "<null>"},
        {"SELECT isempty(NULL)", "1"},
        {"SELECT isempty('')", "1"},
        {"SELECT isempty(' ')", "0"},
        {"SELECT isempty(0)", "0"},
        {"SELECT regex('xabay', 'x(a|b)+y')", "1"},
        {"SELECT regex('xacy', 'x(a|b)+y')", "0"},
        {"SELECT regex('abc', '(a*)*')", "0"}, // a refused pattern finds nothing
        {"SELECT regex(NULL, 'a')", "<null>"},
        {"SELECT regex('a', NULL)", "<null>"},
        {"SELECT substr('abcdef', 2, 3)", "bcd"},
        {"SELECT substr(NULL, 1, 1)", "<null>"},
        {"SELECT substr('\xC3\xA9t\xC3\xA9', 1, 1)", "\xC3"}, // bytes, not characters
        {"SELECT html2text('<p>Hi</p>', 100)", "Hi "},
        {"SELECT html2text(NULL, 5)", "<null>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(c.sql), c.expected) << c.sql;
}

TEST_F(SqlFunctionsTest, FunctionsFilterRows)
{
    ASSERT_TRUE(m_db.Exec("CREATE TABLE t (Title TEXT, Summary TEXT);"
                          "INSERT INTO t VALUES ('Rust 1.0 released', NULL);"
                          "INSERT INTO t VALUES ('Cooking', '');"
                          "INSERT INTO t VALUES ('Rusty nails', 'x')"));
    EXPECT_EQ(Value("SELECT count(*) FROM t WHERE regex(Title, '^Rust')=1"), "2");
    EXPECT_EQ(Value("SELECT count(*) FROM t WHERE isempty(Summary)=1"), "2");
}

TEST(SqlSubstr, CountsBytesFromEitherEnd)
{
    struct Case
    {
        int start, length;
        const char* expected;
    };
    // Positions count from 1, and 0 acts like 1. With -9 on six bytes the piece starts three
    // places before the text, so three of its four bytes are lost and "a" remains. With -2 and 5
    // only the last two bytes are left to take.
    const Case cases[] = {
        {2, 3, "bcd"}, {-2, 5, "ef"}, {0, 2, "ab"},
        {9, 2, ""},    {1, 0, ""},    {-9, 4, "a"}, // overhang at the front shortens the piece
        {3, -1, ""},                                // negative length
        {6, 5, "f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlSubstr("abcdef", c.start, c.length), c.expected) << c.start << "," << c.length;
}

TEST(SqlHtml2Text, StripsMarkupIntoSingleSpacesAndCuts)
{
    struct Case
    {
        const char* html;
        int n;
        const char* expected;
    };
    // The limit counts bytes of the stripped text, and the three dots come on top of it. The two
    // bytes of the accented letter bring "caf" to exactly 5, so it stays whole. Text that just
    // fits gets no dots.
    const Case cases[] = {
        {"<p>Hello</p>\r\n<b>world</b>", 100, "Hello world "},
        {"abcdef", 3, "abc..."},
        {"abc", 3, "abc"},
        {"x", 0, "..."},
        {"", 0, ""},
        {"  <br>\t lead", 100, "lead"},
        {"a  <i> </i>  b", 100, "a b"},
        {"a < b", 100, "a "}, // an unclosed tag runs to the end
        {"Tom &amp; Jerry", 100, "Tom &amp; Jerry"},
        {"caf\xC3\xA9 ok", 5, "caf\xC3\xA9..."},
    };
    for (const Case& c : cases)
    {
        CString out = SqlHtml2Text(c.html, c.n);
        EXPECT_EQ(out, c.expected) << c.html;
        // These two rules hold whatever the case expects: no space at the front and no two spaces
        // in a row. A single space at the end is allowed.
        EXPECT_NE(out[0], ' ') << c.html;
        EXPECT_EQ(out.Find("  "), -1) << c.html;
    }
}
} // namespace
