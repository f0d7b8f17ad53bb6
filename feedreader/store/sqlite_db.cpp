/*
 * Runs SQL on one SQLite connection that is opened on first use, with printf-style formatting,
 * prepared statements and scoped transactions built around it. Statement calls go through
 * EnsureOpen, take the connection's re-entrant lock, run, and leave result code and message behind
 * as the last result. Prepared statements collect their values first and hand them to SQLite only
 * when run, under the same lock. A transaction keeps that lock from its start to its end, so other
 * threads' statements wait until it is committed or rolled back. Statements must be released
 * before their connection closes.
 */
#include "feedreader/store/sqlite_db.h"

#include "feedreader/store/sql_functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace sqlfmt
{
namespace
{
// Appends one conversion, formatted by SQLite's printf so that %q, %Q and %w
// quote exactly as SQLite does.
bool AppendOne(std::string& out, const std::string& conversion, const Arg& arg)
{
    // Stays null when SQLite cannot allocate the text, which makes the whole format fail.
    char* formatted = nullptr;
    switch (arg.kind)
    {
    case Arg::Integer:
        formatted = sqlite3_mprintf(conversion.c_str(), (sqlite3_int64)arg.i);
        break;
    case Arg::Real:
        formatted = sqlite3_mprintf(conversion.c_str(), arg.d);
        break;
    case Arg::Text:
        formatted = sqlite3_mprintf(conversion.c_str(), arg.s);
        break;
    }
    if (!formatted) return false;
    out += formatted;
    sqlite3_free(formatted);
    return true;
}
} // namespace

// Expands fmt with type-checked arguments. Each conversion is cut out, checked against the kind of
// the next argument and formatted alone. For example "id=%5d" with the integer 42 copies "id=",
// builds "%5lld" and appends "   42". On failure out may hold the part built so far, so it must
// not be used.
bool Format(const char* fmt, const std::vector<Arg>& args, std::string& out)
{
    out.clear();
    if (!fmt) return false;
    size_t next = 0;
    for (const char* p = fmt; *p;)
    {
        if (*p != '%')
        {
            out += *p++;
            continue;
        }
        if (p[1] == '%')
        {
            out += '%';
            p += 2;
            continue;
        }
        // %[flags][width][.precision][l|ll]conversion
        std::string conversion = "%";
        const char* q = p + 1;
        while (*q && strchr("-+ #!0,", *q))
            conversion += *q++;
        while (*q >= '0' && *q <= '9')
            conversion += *q++;
        if (*q == '.')
        {
            conversion += *q++;
            while (*q >= '0' && *q <= '9')
                conversion += *q++;
        }
        // Length modifiers are dropped because integers are passed as 64 bits: "%d", "%ld" and
        // "%lld" all become "%lld".
        while (*q == 'l')
            q++;
        char conv = *q;
        // A format ending inside a conversion is refused here. The check must precede the strchr
        // calls below, since strchr also finds the terminating zero and would accept it as a
        // conversion.
        if (!conv) return false;
        Arg::Kind want;
        if (strchr("diuxXo", conv))
        {
            conversion += "ll";
            want = Arg::Integer;
        }
        else if (strchr("feEgG", conv))
            want = Arg::Real;
        else if (strchr("sqQwz", conv))
            want = Arg::Text;
        else
            return false; // '*' widths, %c, %p and the like take no checked argument
        conversion += conv;
        if (next >= args.size() || args[next].kind != want) return false;
        if (!AppendOne(out, conversion, args[next++])) return false;
        p = q + 1;
    }
    // Left-over arguments are an error too, just as missing ones are.
    return next == args.size();
}
} // namespace sqlfmt

CSqliteDB::CSqliteDB() = default;

CSqliteDB::~CSqliteDB()
{
    Close();
}

void CSqliteDB::Close()
{
    CGuard guard(*this);
    if (m_pDb) sqlite_close(m_pDb);
    m_pDb = nullptr;
}

void CSqliteDB::SetBusyTimeout(int ms)
{
    CGuard guard(*this);
    // Kept as well as applied, so that a time-out set before the connection exists takes effect
    // when EnsureOpen opens it.
    m_nBusyTimeoutMs = ms;
    if (m_pDb) sqlite_busy_timeout(m_pDb, ms);
}

void CSqliteDB::SetFilePath(const char* path)
{
    CGuard guard(*this);
    m_strFilePath = path;
}

CString CSqliteDB::GetFilePath() const
{
    CGuard guard(*this);
    return m_strFilePath;
}

bool CSqliteDB::IsOpen() const
{
    CGuard guard(*this);
    return m_pDb != nullptr;
}

int CSqliteDB::GetLastResult() const
{
    CGuard guard(*this);
    return m_nLastResult;
}

CString CSqliteDB::GetLastError() const
{
    CGuard guard(*this);
    return m_strLastError;
}

// Records the outcome of a statement and releases the message; the caller holds the lock. Without
// a message the previous error text stays, so the text describes the last result only when that
// result is an error.
void CSqliteDB::KeepResult(int rc, char* errmsg)
{
    m_nLastResult = rc;
    if (errmsg)
    {
        m_strLastError = errmsg;
        sqlite_freemem(errmsg);
    }
}

bool CSqliteDB::FormatFailed(const char* fmt)
{
    CGuard guard(*this);
    m_nLastResult = SQLITE_MISUSE;
    m_strLastError = CString("statement arguments do not match the format: ") + (fmt ? fmt : "");
    return false;
}

// Opens the connection on first use, between the BeforeOpen and AfterOpen hooks; either hook can
// make the call fail. A failed open leaves m_bOpened unset, so the next call tries again.
bool CSqliteDB::EnsureOpen()
{
    CGuard guard(*this);
    if (m_bOpened) return true;
    if (!BeforeOpen()) return false;
    char* errmsg = nullptr;
    m_pDb = sqlite_open(m_strFilePath, 0, &errmsg);
    if (errmsg)
    {
        m_strLastError = errmsg;
        sqlite_freemem(errmsg);
    }
    if (m_pDb)
    {
        // Must be set before the Exec below: Exec calls EnsureOpen itself and would otherwise open
        // the database again, without end.
        m_bOpened = true;
        sqlite_busy_timeout(m_pDb, m_nBusyTimeoutMs);
        // A query without rows still reports its column names.
        Exec("PRAGMA empty_result_callbacks=on");
        RegisterSqlFunctions(*this);
    }
    if (!AfterOpen()) return false;
    return m_pDb != nullptr;
}

bool CSqliteDB::Exec(const char* sql)
{
    if (!EnsureOpen()) return false;
    CGuard guard(*this);
    char* errmsg = nullptr;
    int rc = sqlite_exec(m_pDb, sql, nullptr, nullptr, &errmsg);
    KeepResult(rc, errmsg);
    return rc == SQLITE_OK;
}

long CSqliteDB::Insert(const char* sql)
{
    // Held across both calls, so no other thread can insert on this connection between the
    // statement and the reading of its row id. This relies on the lock being re-entrant.
    CGuard guard(*this);
    return Exec(sql) ? LastInsertId() : 0;
}

bool CSqliteDB::Query(CSqliteRS& rs, const char* sql)
{
    // The old rows go first, so after a failed query rs does not still show an earlier result.
    rs.Free();
    if (!EnsureOpen()) return false;
    CGuard guard(*this);
    char** table = nullptr;
    int rows = 0, columns = 0;
    char* errmsg = nullptr;
    int rc = sqlite_get_table(m_pDb, sql, &table, &rows, &columns, &errmsg);
    KeepResult(rc, errmsg);
    if (rc != SQLITE_OK) return false;
    rs.Attach(table, rows, columns);
    return true;
}

// Passes the rows to the callback one at a time instead of building a table. The callback runs
// while the lock is held, so a slow one keeps other threads off the connection. Returning false
// stops the query, which still counts as success and leaves the last result as it was.
bool CSqliteDB::QueryEach(const char* sql,
                          const std::function<bool(int columns, char** values)>& row)
{
    if (!EnsureOpen()) return false;
    CGuard guard(*this);
    char* errmsg = nullptr;
    auto each = [](void* arg, int columns, char** values, char**) -> int
    {
        // A result without rows may still call once, without values.
        if (!values) return 0;
        const auto& f = *static_cast<const std::function<bool(int, char**)>*>(arg);
        return f(columns, values) ? 0 : 1;
    };
    int rc =
        sqlite_exec(m_pDb, sql, each, const_cast<void*>(static_cast<const void*>(&row)), &errmsg);
    // A row that asked to stop ends the statement as aborted: that is no failure.
    if (rc == SQLITE_ABORT)
    {
        if (errmsg) sqlite_freemem(errmsg);
        return true;
    }
    KeepResult(rc, errmsg);
    return rc == SQLITE_OK;
}

bool CSqliteDB::Prepare(CSqliteStatement& st, const char* sql)
{
    st.Release();
    if (!EnsureOpen()) return false;
    CGuard guard(*this);
    char* errmsg = nullptr;
    int rc = sqlite_compile(m_pDb, sql, &st.m_pVm, &errmsg);
    KeepResult(rc, errmsg);
    if (rc != SQLITE_OK) return false;
    // Set only after a successful compile, so a statement with a compiled program also has the
    // database whose lock it needs.
    st.m_pDb = this;
    return true;
}

CSqliteStatement::~CSqliteStatement()
{
    Release();
}

void CSqliteStatement::Release()
{
    if (m_pVm)
    {
        // The lock is reached through the database object, which therefore has to outlive its
        // prepared statements.
        CSqliteDB::CGuard guard(*m_pDb);
        sqlite_finalize(m_pVm);
    }
    m_pVm = nullptr;
    m_pDb = nullptr;
    m_values.clear();
    m_numbers.clear();
    m_refs.clear();
    m_kinds.clear();
}

// Grows the four parallel arrays together so that one index fits them all. Parameters count from
// 1, the arrays from 0. Setting only parameter 3 on a fresh statement makes three slots, and the
// first two, being Unset, are bound as NULL.
bool CSqliteStatement::Reserve(int index)
{
    if (index < 1) return false;
    if (m_kinds.size() < (size_t)index)
    {
        m_values.resize(index);
        m_numbers.resize(index);
        m_refs.resize(index);
        m_kinds.resize(index, Unset);
    }
    return true;
}

void CSqliteStatement::SetText(int index, const char* value)
{
    if (!Reserve(index)) return;
    // A null pointer becomes SQL NULL, whereas an empty string stays an empty text.
    m_kinds[index - 1] = value ? Text : Unset;
    m_values[index - 1].assign(value ? value : "");
}

void CSqliteStatement::SetText(int index, const CString& value)
{
    if (!Reserve(index)) return;
    m_kinds[index - 1] = Text;
    m_values[index - 1] = value.str();
}

void CSqliteStatement::SetTextRef(int index, const CString& value)
{
    if (!Reserve(index)) return;
    m_kinds[index - 1] = TextRef;
    m_refs[index - 1] = value.str();
}

void CSqliteStatement::SetNumber(int index, long value)
{
    // The decimal text of the number, as printf's "%ld" writes it.
    char text[32];
    *std::to_chars(text, text + sizeof text - 1, value).ptr = '\0';
    SetText(index, text);
}

// Binds a real number, unlike SetNumber, which binds decimal text. The difference shows in a TEXT
// column.
void CSqliteStatement::SetInteger(int index, long value)
{
    if (!Reserve(index)) return;
    m_kinds[index - 1] = Integer;
    m_numbers[index - 1] = value;
}

// Hands the collected values to SQLite in parameter order and stops at the first error. An Unset
// slot may still hold text from an earlier run; the null pointer makes it NULL whatever the length
// says.
int CSqliteStatement::Bind()
{
    int rc = SQLITE_OK;
    // The values stay untouched until the run that follows has ended, so
    // SQLite reads them where they are.
    for (size_t i = 0; i < m_kinds.size() && rc == SQLITE_OK; i++)
    {
        if (m_kinds[i] == Integer)
            rc = sqlite_bind_integer(m_pVm, (int)i + 1, m_numbers[i]);
        else if (m_kinds[i] == TextRef)
            rc = sqlite_bind(m_pVm, (int)i + 1, m_refs[i].data(), (int)m_refs[i].size(), 0);
        else
            rc = sqlite_bind(m_pVm, (int)i + 1, m_kinds[i] == Text ? m_values[i].c_str() : nullptr,
                             (int)m_values[i].size(), 0);
    }
    return rc;
}

bool CSqliteStatement::Execute()
{
    if (!m_pVm) return false;
    CSqliteDB::CGuard guard(*m_pDb);
    int rc = Bind();
    char* errmsg = nullptr;
    if (rc == SQLITE_OK) // a statement with a value missing is not run
        rc = sqlite_run(m_pVm, &errmsg);
    m_pDb->KeepResult(rc, errmsg);
    // Values last for one run, whether it succeeded or not: a parameter not set again before the
    // next run is NULL.
    std::fill(m_kinds.begin(), m_kinds.end(), Unset);
    return rc == SQLITE_OK;
}

// Success and finding a row are reported apart: true with bRow false means that the statement ran
// and had no row.
bool CSqliteStatement::ExecuteFindsRow(bool& bRow)
{
    bRow = false;
    if (!m_pVm) return false;
    CSqliteDB::CGuard guard(*m_pDb);
    int rc = Bind();
    char* errmsg = nullptr;
    if (rc == SQLITE_OK) rc = sqlite_run_to_row(m_pVm, &bRow, &errmsg);
    m_pDb->KeepResult(rc, errmsg);
    std::fill(m_kinds.begin(), m_kinds.end(), Unset);
    return rc == SQLITE_OK;
}

// False also when the query itself fails; the last result tells the two apart.
bool CSqliteDB::TableExists(const char* name)
{
    CGuard guard(*this);
    CSqliteRS rs;
    if (!QueryFormat(rs, "SELECT name FROM sqlite_master where name='%q'", name)) return false;
    return !rs.IsEOF();
}

long CSqliteDB::LastInsertId()
{
    if (!EnsureOpen()) return 0;
    CGuard guard(*this);
    return sqlite_last_insert_rowid(m_pDb);
}

bool CSqliteDB::CreateFunction(const char* name, int nArg, sqlite_function fn, void* userData)
{
    if (!EnsureOpen()) return false;
    CGuard guard(*this);
    int rc = sqlite_create_function(m_pDb, name, nArg, fn, userData);
    m_nLastResult = rc;
    return rc == SQLITE_OK;
}

// Takes the lock and keeps it while the transaction is active; it is given back at once if the
// begin fails.
CSqliteTransaction::CSqliteTransaction(CSqliteDB& db) : m_db(db)
{
    m_db.Lock();
    // Inside a transaction of the same thread (the lock is re-entrant, so no
    // other thread's can be open) this one is a savepoint of it.
    m_bNested = sqlite_in_transaction(m_db.m_pDb);
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the changes. Savepoints can share one name because SQLite picks the most
    // recent match, which requires inner transactions to end before outer ones.
    m_bActive = m_db.Exec(m_bNested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE TRANSACTION");
    // The transaction's statements share one busy time-out from here.
    if (m_bActive && !m_bNested)
        sqlite_busy_transaction(m_db.m_pDb);
    else if (!m_bActive)
        m_db.Unlock();
}

CSqliteTransaction::~CSqliteTransaction()
{
    if (m_bActive) Rollback();
}

bool CSqliteTransaction::Commit()
{
    if (!m_bActive) return false;
    // A failed commit leaves the transaction active and the lock held, so the caller may retry or
    // roll back; otherwise the destructor rolls back. Releasing a savepoint only merges its
    // changes into the outer transaction, which can still undo them.
    if (!m_db.Exec(m_bNested ? "RELEASE nested" : "COMMIT TRANSACTION")) return false;
    m_bActive = false;
    m_db.Unlock();
    return true;
}

bool CSqliteTransaction::Rollback()
{
    if (!m_bActive) return false;
    // A rollback that follows a failed statement keeps that statement's
    // result and message as the last ones, so the caller can say why.
    // (SQLite may already have rolled back by itself, after a full disk; a
    // savepoint is then gone with its whole transaction.)
    int failedResult = m_db.GetLastResult();
    CString failedError = m_db.GetLastError();
    // ROLLBACK TO undoes the changes but leaves the savepoint in place, so RELEASE has to remove
    // it.
    bool ok = m_bNested ? m_db.Exec("ROLLBACK TO nested") && m_db.Exec("RELEASE nested")
                        : m_db.Exec("ROLLBACK TRANSACTION");
    if (failedResult != SQLITE_OK)
    {
        CSqliteDB::CGuard guard(m_db);
        m_db.m_nLastResult = failedResult;
        m_db.m_strLastError = failedError;
    }
    // The transaction ends here even if the rollback statement failed, so the lock is released
    // exactly once.
    m_bActive = false;
    m_db.Unlock();
    return ok;
}
