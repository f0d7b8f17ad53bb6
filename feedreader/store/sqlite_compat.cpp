#include "feedreader/store/sqlite_compat.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct StatementFinalize
{
    void operator()(sqlite3_stmt* p) const { sqlite3_finalize(p); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// The compiled statements of the texts a connection ran last, each kept
// reset between runs. A store runs the same few texts over and over (the
// settings row, BEGIN and COMMIT, a channel's counts), and compiling one
// costs more than running it. Texts are compared whole, so one that pastes
// its values in only finds itself when it comes again with the same values;
// the least recently used entry makes room. A statement kept here holds no
// lock and no transaction between runs, and SQLite compiles it again by
// itself after a change to the schema or to the registered functions.
class StatementCache
{
public:
    // Texts longer than this are not kept: they carry their values (a
    // document's text) and do not come again.
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr size_t kEntries = 48;

    // The kept statement of the text, taken out of the cache while it runs
    // (a text run again from inside its own run compiles a copy of its own);
    // null when none is kept.
    StatementPtr Take(const char* sql)
    {
        const size_t n = strlen(sql);
        if (n > kMaxTextBytes) return nullptr;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->text.size() == n && memcmp(it->text.data(), sql, n) == 0)
            {
                StatementPtr st = std::move(it->statement);
                m_entries.erase(it);
                return st;
            }
        return nullptr;
    }
    // Keeps the statement of the text (reset, without bound values) as the
    // most recently used one.
    void Put(const char* sql, StatementPtr st)
    {
        const size_t n = strlen(sql);
        if (!st || n > kMaxTextBytes) return;
        // Another statement of the text, compiled while this one was out, goes.
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->text.size() == n && memcmp(it->text.data(), sql, n) == 0)
            {
                m_entries.erase(it);
                break;
            }
        if (m_entries.size() >= kEntries) m_entries.pop_back();
        m_entries.push_front(Entry{sql, std::move(st)});
    }
    void Clear() { m_entries.clear(); }

private:
    struct Entry
    {
        std::string text;
        StatementPtr statement;
    };
    std::list<Entry> m_entries; // most recently used first
};
} // namespace

struct sqlite
{
    sqlite3* db = nullptr;
    // The busy time-out, and how long the current statement (outside a
    // transaction) or transaction has waited so far. Read and written only
    // by calls on the connection, which its owner makes one at a time.
    int busyMs = 0;
    std::chrono::steady_clock::duration busyWaited{};
    bool transactionTimed = false;
    StatementCache statements;
    // Statements handed out by sqlite_compile and not yet released. A
    // connection closed before them lives on, closed, until the last one
    // is released (as SQLite's own connection does).
    int liveStatements = 0;
    bool closed = false;
};

struct sqlite_func
{
    sqlite3_context* context = nullptr;
};

namespace
{
// A message copy the caller frees with sqlite_freemem.
char* CopyMessage(const char* text)
{
    return sqlite3_mprintf("%s", text ? text : "unknown error");
}

void SetMessage(char** errmsg, const char* text)
{
    if (errmsg) *errmsg = CopyMessage(text);
}

struct FunctionEntry
{
    sqlite_function fn;
    void* userData;
};

void CallFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* entry = static_cast<FunctionEntry*>(sqlite3_user_data(context));
    // Arguments as texts, SQL NULL as a null pointer.
    const char* stackArgs[8];
    const char** args = argc <= 8 ? stackArgs : new (std::nothrow) const char*[argc];
    if (!args)
    {
        sqlite3_result_error_nomem(context);
        return;
    }
    for (int i = 0; i < argc; i++)
        args[i] = sqlite3_value_type(argv[i]) == SQLITE_NULL
                      ? nullptr
                      : reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
    sqlite_func func{context};
    try
    {
        entry->fn(&func, argc, args);
    }
    catch (...)
    {
        // Nothing may unwind through SQLite's C frames.
        sqlite3_result_error_nomem(context);
    }
    if (args != stackArgs) delete[] args;
}

void DeleteFunctionEntry(void* p)
{
    delete static_cast<FunctionEntry*>(p);
}
} // namespace

namespace
{
// The rows of sqlite_get_table while they are read: the texts one after
// another (each with its terminator) and, per cell, where its text starts
// (kNull for SQL NULL). The first row holds the column names.
struct Table
{
    static constexpr size_t kNull = (size_t)-1;
    std::string texts;
    std::vector<size_t> cells;
    int rows = 0;
    int columns = 0;
    std::string error; // a message of the table's own, over the database's

    void Add(const char* text)
    {
        if (!text)
        {
            cells.push_back(kNull);
            return;
        }
        cells.push_back(texts.size());
        texts.append(text, strlen(text) + 1);
    }
    // The table as one block of sqlite3_malloc memory: the cell pointers,
    // then the texts they point into; freed whole by sqlite_free_table.
    char** Pack() const
    {
        const size_t pointers = std::max<size_t>(cells.size(), 1) * sizeof(char*);
        auto* block = static_cast<char*>(sqlite3_malloc64(pointers + texts.size()));
        if (!block) return nullptr;
        char** table = reinterpret_cast<char**>(block);
        char* text = block + pointers;
        if (!texts.empty()) memcpy(text, texts.data(), texts.size());
        table[0] = nullptr;
        for (size_t i = 0; i < cells.size(); i++)
            table[i] = cells[i] == kNull ? nullptr : text + cells[i];
        return table;
    }
};

// Steps one compiled statement to its end. With a table, its rows go into
// it as sqlite3_get_table collects them: the column names when the table
// has no row yet (a query without rows reports them too), then each row; a
// statement whose column count differs from rows already read fails.
int StepStatement(sqlite3_stmt* st, Table* table)
{
    bool named = false; // this statement's names or first row were seen
    for (;;)
    {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
        if (table && (rc == SQLITE_ROW || !named))
        {
            named = true;
            const int n = sqlite3_column_count(st);
            if (table->rows == 0)
            {
                table->columns = n;
                for (int i = 0; i < n; i++)
                    table->Add(sqlite3_column_name(st, i));
            }
            else if (table->columns != n)
            {
                table->error = "sqlite3_get_table() called with two or more incompatible queries";
                return SQLITE_ERROR;
            }
            if (rc == SQLITE_ROW)
            {
                for (int i = 0; i < n; i++)
                {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    if (!text && sqlite3_column_type(st, i) != SQLITE_NULL)
                    {
                        table->error = "out of memory";
                        return SQLITE_NOMEM;
                    }
                    table->Add(text);
                }
                table->rows++;
            }
        }
        if (rc == SQLITE_DONE) return SQLITE_OK;
    }
}

bool OnlySpace(const char* p)
{
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    return !*p;
}

// Runs the statements of a text one after another, as sqlite3_exec does,
// the rows into table when one is given; stops at the first that fails. A
// text of one statement is run through the connection's statement cache.
int RunStatements(sqlite* db, const char* sql, Table* table)
{
    if (StatementPtr kept = db->statements.Take(sql))
    {
        int rc = StepStatement(kept.get(), table);
        // After a failed step reset answers its result again and keeps its
        // message; the statement itself stays usable.
        sqlite3_reset(kept.get());
        db->statements.Put(sql, std::move(kept));
        return rc;
    }
    const char* rest = sql;
    while (*rest)
    {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db->db, rest, -1, &raw, &tail);
        StatementPtr st(raw);
        if (rc != SQLITE_OK) return rc;
        if (!st) // only white space or a comment was left
            break;
        rc = StepStatement(st.get(), table);
        if (rc != SQLITE_OK) return rc;
        const bool single = rest == sql && OnlySpace(tail);
        if (single)
        {
            sqlite3_reset(st.get());
            db->statements.Put(sql, std::move(st));
            break;
        }
        rest = tail;
    }
    return SQLITE_OK;
}
} // namespace

sqlite* sqlite_open(const char* filename, int /*mode*/, char** errmsg)
{
    if (errmsg) *errmsg = nullptr;
    if (!filename || !*filename)
    {
        SetMessage(errmsg, "no database file name");
        return nullptr;
    }
    sqlite3* db = nullptr;
    // Every call on a connection is made under its owner's lock (CSqliteDB),
    // so SQLite's own lock around each call (two per bound value) is left out.
    int rc = sqlite3_open_v2(
        filename, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK)
    {
        SetMessage(errmsg, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    // Column names as the statement writes them ("a.Link" in a join), as the
    // store's queries expect.
    char* err = nullptr;
    if (sqlite3_exec(db, "PRAGMA short_column_names=OFF; PRAGMA full_column_names=OFF", nullptr,
                     nullptr, &err) != SQLITE_OK)
    {
        SetMessage(errmsg, err);
        sqlite3_free(err);
        sqlite3_close(db);
        return nullptr;
    }
    auto* handle = new (std::nothrow) sqlite;
    if (!handle)
    {
        SetMessage(errmsg, "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    handle->db = db;
    return handle;
}

void sqlite_close(sqlite* db)
{
    if (!db) return;
    db->statements.Clear();
    sqlite3_close_v2(db->db);
    if (db->liveStatements > 0)
        db->closed = true;
    else
        delete db;
}

int sqlite_exec(sqlite* db, const char* sql, sqlite_callback cb, void* arg, char** errmsg)
{
    if (errmsg) *errmsg = nullptr;
    if (!db || !sql)
    {
        SetMessage(errmsg, "no connection or statement");
        return SQLITE_MISUSE;
    }
    if (cb) return sqlite3_exec(db->db, sql, cb, arg, errmsg);
    int rc = RunStatements(db, sql, nullptr);
    if (rc != SQLITE_OK) SetMessage(errmsg, sqlite3_errmsg(db->db));
    return rc;
}

int sqlite_exec_vprintf(sqlite* db, const char* fmt, sqlite_callback cb, void* arg, char** errmsg,
                        va_list ap)
{
    if (errmsg) *errmsg = nullptr;
    if (!fmt)
    {
        SetMessage(errmsg, "no statement");
        return SQLITE_MISUSE;
    }
    char* sql = sqlite3_vmprintf(fmt, ap);
    if (!sql)
    {
        SetMessage(errmsg, "out of memory");
        return SQLITE_NOMEM;
    }
    int rc = sqlite_exec(db, sql, cb, arg, errmsg);
    sqlite3_free(sql);
    return rc;
}

int sqlite_get_table(sqlite* db, const char* sql, char*** result, int* rows, int* columns,
                     char** errmsg)
{
    if (errmsg) *errmsg = nullptr;
    *result = nullptr;
    *rows = 0;
    *columns = 0;
    if (!db || !sql)
    {
        SetMessage(errmsg, "no connection or statement");
        return SQLITE_MISUSE;
    }
    Table table;
    int rc = RunStatements(db, sql, &table);
    if (rc != SQLITE_OK)
    {
        SetMessage(errmsg, table.error.empty() ? sqlite3_errmsg(db->db) : table.error.c_str());
        return rc;
    }
    *result = table.Pack();
    if (!*result)
    {
        SetMessage(errmsg, "out of memory");
        return SQLITE_NOMEM;
    }
    *rows = table.rows;
    *columns = table.columns;
    return SQLITE_OK;
}

int sqlite_get_table_vprintf(sqlite* db, const char* fmt, char*** result, int* rows, int* columns,
                             char** errmsg, va_list ap)
{
    if (errmsg) *errmsg = nullptr;
    *result = nullptr;
    *rows = 0;
    *columns = 0;
    if (!fmt)
    {
        SetMessage(errmsg, "no statement");
        return SQLITE_MISUSE;
    }
    char* sql = sqlite3_vmprintf(fmt, ap);
    if (!sql)
    {
        SetMessage(errmsg, "out of memory");
        return SQLITE_NOMEM;
    }
    int rc = sqlite_get_table(db, sql, result, rows, columns, errmsg);
    sqlite3_free(sql);
    return rc;
}

void sqlite_free_table(char** result)
{
    // Pack made the table one block, its texts after the cells.
    sqlite3_free(result);
}

void sqlite_freemem(void* p)
{
    sqlite3_free(p);
}

namespace
{
int OnBusy(void* context, int nPrior)
{
    auto* db = static_cast<sqlite*>(context);
    if (sqlite3_get_autocommit(db->db))
    {
        // A statement of its own: its waiting starts with its first retry.
        db->transactionTimed = false;
        if (nPrior == 0) db->busyWaited = {};
    }
    else if (!db->transactionTimed)
    {
        db->transactionTimed = true;
        db->busyWaited = {};
    }
    const std::chrono::steady_clock::duration limit = std::chrono::milliseconds(db->busyMs);
    if (db->busyWaited >= limit) return 0;
    // Short sleeps first, then longer ones, never past the limit.
    const int steps[] = {1, 2, 5, 10, 15, 20, 25, 25, 50, 50, 100};
    const int step = steps[std::min(nPrior, (int)(sizeof steps / sizeof *steps) - 1)];
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(step), limit - db->busyWaited));
    db->busyWaited += std::chrono::steady_clock::now() - start;
    return 1;
}
} // namespace

void sqlite_busy_timeout(sqlite* db, int ms)
{
    if (!db) return;
    db->busyMs = ms;
    if (ms > 0)
        sqlite3_busy_handler(db->db, OnBusy, db);
    else
        sqlite3_busy_handler(db->db, nullptr, nullptr);
}

void sqlite_busy_transaction(sqlite* db)
{
    if (!db) return;
    db->transactionTimed = true;
    db->busyWaited = {};
}

bool sqlite_in_transaction(sqlite* db)
{
    return db && !sqlite3_get_autocommit(db->db);
}

int sqlite_last_insert_rowid(sqlite* db)
{
    return db ? (int)sqlite3_last_insert_rowid(db->db) : 0;
}

int sqlite_create_function(sqlite* db, const char* name, int nArg, sqlite_function fn,
                           void* userData)
{
    if (!db || !name || !fn) return SQLITE_MISUSE;
    auto* entry = new (std::nothrow) FunctionEntry{fn, userData};
    if (!entry) return SQLITE_NOMEM;
    // On failure SQLite calls the destructor itself.
    return sqlite3_create_function_v2(db->db, name, nArg, SQLITE_UTF8, entry, CallFunction, nullptr,
                                      nullptr, DeleteFunctionEntry);
}

void* sqlite_user_data(sqlite_func* context)
{
    return context ? static_cast<FunctionEntry*>(sqlite3_user_data(context->context))->userData
                   : nullptr;
}

void sqlite_set_result_int(sqlite_func* context, int value)
{
    sqlite3_result_int(context->context, value);
}

void sqlite_set_result_string(sqlite_func* context, const char* text, int length)
{
    if (!text)
        sqlite3_result_null(context->context);
    else
        sqlite3_result_text(context->context, text, length < 0 ? -1 : length, SQLITE_TRANSIENT);
}

struct sqlite_vm
{
    StatementPtr stmt;
    // Where the statement goes back to when it is released, and its text.
    sqlite* db = nullptr;
    std::string text;
};

int sqlite_compile(sqlite* db, const char* sql, sqlite_vm** vm, char** errmsg)
{
    if (errmsg) *errmsg = nullptr;
    if (!vm) return SQLITE_MISUSE;
    *vm = nullptr;
    if (!db || !sql)
    {
        SetMessage(errmsg, "no connection or statement");
        return SQLITE_MISUSE;
    }
    // A statement of the same text released before is taken back from the
    // connection's cache instead of being compiled again.
    StatementPtr stmt = db->statements.Take(sql);
    if (!stmt)
    {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db->db, sql, -1, &raw, nullptr);
        stmt.reset(raw);
        if (rc != SQLITE_OK || !stmt)
        {
            SetMessage(errmsg, rc != SQLITE_OK ? sqlite3_errmsg(db->db) : "empty statement");
            return rc != SQLITE_OK ? rc : SQLITE_MISUSE;
        }
    }
    try
    {
        *vm = new sqlite_vm{std::move(stmt), db,
                            strlen(sql) <= StatementCache::kMaxTextBytes ? sql : ""};
        db->liveStatements++;
    }
    catch (const std::bad_alloc&)
    {
        SetMessage(errmsg, "out of memory");
        return SQLITE_NOMEM;
    }
    return SQLITE_OK;
}

int sqlite_bind(sqlite_vm* vm, int index, const char* value, int length, int copy)
{
    if (!vm) return SQLITE_MISUSE;
    if (!value) return sqlite3_bind_null(vm->stmt.get(), index);
    return sqlite3_bind_text(vm->stmt.get(), index, value, length,
                             copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
}

int sqlite_bind_integer(sqlite_vm* vm, int index, long long value)
{
    if (!vm) return SQLITE_MISUSE;
    return sqlite3_bind_int64(vm->stmt.get(), index, value);
}

int sqlite_run(sqlite_vm* vm, char** errmsg)
{
    if (errmsg) *errmsg = nullptr;
    if (!vm) return SQLITE_MISUSE;
    int rc;
    while ((rc = sqlite3_step(vm->stmt.get())) == SQLITE_ROW)
    {
    }
    if (rc != SQLITE_DONE) SetMessage(errmsg, sqlite3_errmsg(sqlite3_db_handle(vm->stmt.get())));
    sqlite3_reset(vm->stmt.get());
    sqlite3_clear_bindings(vm->stmt.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int sqlite_run_to_row(sqlite_vm* vm, bool* row, char** errmsg)
{
    if (errmsg) *errmsg = nullptr;
    if (row) *row = false;
    if (!vm) return SQLITE_MISUSE;
    int rc = sqlite3_step(vm->stmt.get());
    if (rc == SQLITE_ROW && row) *row = true;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        SetMessage(errmsg, sqlite3_errmsg(sqlite3_db_handle(vm->stmt.get())));
    sqlite3_reset(vm->stmt.get());
    sqlite3_clear_bindings(vm->stmt.get());
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void sqlite_finalize(sqlite_vm* vm)
{
    if (!vm) return;
    // The statement goes back to its connection's cache, without its values,
    // for the next compile of the same text.
    sqlite* db = vm->db;
    if (vm->stmt && !vm->text.empty() && !db->closed)
    {
        sqlite3_reset(vm->stmt.get());
        sqlite3_clear_bindings(vm->stmt.get());
        db->statements.Put(vm->text.c_str(), std::move(vm->stmt));
    }
    delete vm;
    if (--db->liveStatements == 0 && db->closed) delete db;
}
