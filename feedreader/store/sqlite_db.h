// CSqliteDB: the feed store's one connection to its database file. It opens
// the file on the first statement, switches on column names for empty results
// and long column names for joins, registers the store's SQL functions, and
// takes its re-entrant lock around every single SQLite call, so that the
// user-interface thread and the workers can share it. Statements that belong
// together are grouped by the caller in a CSqliteTransaction, which holds the
// lock from BEGIN to COMMIT or ROLLBACK: another thread's statement waits for
// the transaction's end instead of falling into it.
//
// Texts from outside (feeds, the user, files) enter statements only as quoted
// literals: SqlQuote, SqlColumnList, or %q inside single quotes in the
// printf-style ExecFormat and QueryFormat. Those take only numbers and texts
// (const char*, CString, std::string); the format's conversions are checked
// against the arguments before SQLite sees them, and a mismatch runs nothing.
#pragma once

#include "feedreader/store/critical_object.h"
#include "feedreader/store/sqlite_compat.h"
#include "feedreader/store/sqlite_rs.h"
#include "platform/base/cstring.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sqlfmt
{
// One argument of a printf-style statement, widened so that the format's
// integer conversions can all be read as 64-bit values.
struct Arg
{
    enum Kind
    {
        Integer,
        Real,
        Text
    } kind;
    long long i = 0;
    double d = 0;
    const char* s = nullptr;
};

template <class V> Arg Make(const V& v)
{
    using D = std::decay_t<V>;
    if constexpr (std::is_same_v<D, CString>)
        return Arg{Arg::Text, 0, 0, v.GetString()};
    else if constexpr (std::is_same_v<D, std::string>)
        return Arg{Arg::Text, 0, 0, v.c_str()};
    else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
        return Arg{Arg::Text, 0, 0, v};
    else if constexpr (std::is_same_v<D, std::nullptr_t>)
        return Arg{Arg::Text, 0, 0, nullptr};
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return Arg{Arg::Integer, (long long)v, 0, nullptr};
    else if constexpr (std::is_floating_point_v<D>)
        return Arg{Arg::Real, 0, (double)v, nullptr};
    else
        static_assert(sizeof(D) == 0, "statement arguments are numbers or texts");
}

// Builds the statement text with SQLite's printf; false (and nothing built)
// when the conversions do not match the arguments in number and kind.
bool Format(const char* fmt, const std::vector<Arg>& args, std::string& out);
} // namespace sqlfmt

class CSqliteDB;

// A statement compiled once and run many times, its values bound as
// parameters ("?" in the text, numbered from 1) instead of pasted in. Made by
// CSqliteDB::Prepare; it must not outlive its database object.
class CSqliteStatement
{
public:
    CSqliteStatement() = default;
    ~CSqliteStatement();
    CSqliteStatement(const CSqliteStatement&) = delete;
    CSqliteStatement& operator=(const CSqliteStatement&) = delete;

    bool IsReady() const { return m_pVm != nullptr; }
    // Values of the next run; a parameter not set runs as NULL.
    void SetText(int index, const char* value);
    // A text of its own length, embedded NULs included.
    void SetText(int index, const CString& value);
    // As SetText, without a copy: the statement reads the caller's text, which
    // must stay unchanged until the next Execute has returned.
    void SetTextRef(int index, const CString& value);
    void SetNumber(int index, long value);
    // A whole number bound as a number: for INTEGER and NUMERIC columns the
    // same stored value as SetNumber, without the round trip through text.
    void SetInteger(int index, long value);
    // Runs the statement with the values set, then forgets them.
    bool Execute();
    // As Execute, for a query: bRow tells whether it gives a row at all
    // (the rows themselves are not read).
    bool ExecuteFindsRow(bool& bRow);
    void Release();

private:
    friend class CSqliteDB;
    enum Kind : char
    {
        Unset,
        Text,
        TextRef,
        Integer
    };
    // Makes room for parameter index (from 1); false for an index below 1.
    bool Reserve(int index);
    // Binds the values set; the caller holds the database's lock.
    int Bind();
    CSqliteDB* m_pDb = nullptr;
    sqlite_vm* m_pVm = nullptr;
    std::vector<std::string> m_values;
    std::vector<long> m_numbers;
    std::vector<std::string_view> m_refs;
    std::vector<Kind> m_kinds;
};

class CSqliteDB : public CCriticalObject
{
public:
    CSqliteDB();
    ~CSqliteDB() override;

    // Called by EnsureOpen before opening and after trying to open.
    virtual bool BeforeOpen() = 0;
    virtual bool AfterOpen() = 0;

    void SetFilePath(const char* path);
    CString GetFilePath() const;

    // How long a statement waits for another connection's lock before it
    // fails with "database is locked"; applies at once and to later opens.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    void SetBusyTimeout(int ms);

    // Opens the connection when it is not open yet; true when one exists.
    bool EnsureOpen();
    bool IsOpen() const;

    // Runs a statement (or several separated by ';') without reading rows.
    bool Exec(const char* sql);
    template <class... A> bool ExecFormat(const char* fmt, const A&... args)
    {
        std::string sql;
        if (!sqlfmt::Format(fmt, {sqlfmt::Make(args)...}, sql)) return FormatFailed(fmt);
        return Exec(sql.c_str());
    }

    // Runs an INSERT and answers the new row's id, 0 on failure. The lock is
    // held across both, so another thread's insert cannot slip in between.
    long Insert(const char* sql);
    template <class... A> long InsertFormat(const char* fmt, const A&... args)
    {
        std::string sql;
        if (!sqlfmt::Format(fmt, {sqlfmt::Make(args)...}, sql))
        {
            FormatFailed(fmt);
            return 0;
        }
        return Insert(sql.c_str());
    }

    // Runs a query into rs (freed first) and makes its first row current.
    // On failure rs holds no rows.
    bool Query(CSqliteRS& rs, const char* sql);
    template <class... A> bool QueryFormat(CSqliteRS& rs, const char* fmt, const A&... args)
    {
        std::string sql;
        if (!sqlfmt::Format(fmt, {sqlfmt::Make(args)...}, sql))
        {
            rs.Free();
            return FormatFailed(fmt);
        }
        return Query(rs, sql.c_str());
    }

    // Runs a query and hands each row's texts to row as it is read, without
    // keeping the whole result; row answers false to stop early. False when
    // the query fails.
    bool QueryEach(const char* sql, const std::function<bool(int columns, char** values)>& row);

    // Compiles a statement into st (releasing what st held); false when the
    // text does not compile.
    bool Prepare(CSqliteStatement& st, const char* sql);

    // True when a table or index of that name exists.
    bool TableExists(const char* name);
    // Row id of the last insert on the connection, whichever thread made it;
    // 0 when it cannot be opened.
    long LastInsertId();

    // Registers an SQL function on the open connection (opening it first).
    bool CreateFunction(const char* name, int nArg, sqlite_function fn, void* userData = nullptr);

    // Result code and message of the last statement (message kept from the
    // last one that failed).
    int GetLastResult() const;
    CString GetLastError() const;

protected:
    // Closes the connection; derived destructors call it so that it happens
    // while the derived object still exists.
    void Close();

private:
    friend class CSqliteStatement;
    friend class CSqliteTransaction;
    bool FormatFailed(const char* fmt);
    void KeepResult(int rc, char* errmsg);

    sqlite* m_pDb = nullptr;
    int m_nLastResult = SQLITE_OK;
    int m_nBusyTimeoutMs = kDefaultBusyTimeoutMs;
    bool m_bOpened = false;
    CString m_strLastError;
    CString m_strFilePath;
};

// One transaction on a connection, begun when the object is made. It holds
// the connection's lock until it is committed or rolled back, so statements
// of other threads wait for its end; those of its own thread run inside it.
// A transaction still open when the object ends is rolled back. It takes
// the file's write lock as it begins (waiting out another connection's write
// within the busy time-out): a transaction that has read first could not
// wait for the lock later, nor write after another connection's commit.
// Begun inside another transaction of the same thread, it is a savepoint of
// that one: its commit keeps its changes for the outer commit (one sync for
// both), its rollback undoes only its own changes.
class CSqliteTransaction
{
public:
    explicit CSqliteTransaction(CSqliteDB& db);
    ~CSqliteTransaction();
    CSqliteTransaction(const CSqliteTransaction&) = delete;
    CSqliteTransaction& operator=(const CSqliteTransaction&) = delete;

    // False when BEGIN failed (the lock is then not held).
    bool IsActive() const { return m_bActive; }
    // COMMIT; on success the transaction has ended. A failed commit leaves it
    // open, for Rollback or the end of the object.
    bool Commit();
    // ROLLBACK; the transaction has ended whatever the answer. After a failed
    // statement, that statement's result and message stay the last ones.
    bool Rollback();

private:
    CSqliteDB& m_db;
    bool m_bActive = false;
    bool m_bNested = false;
};
