// The embedded-database calls the feed store is written against, each mapped
// onto SQLite 3. Values cross this layer as texts (NULL as a null pointer),
// the way the store reads and writes them; error messages come back in
// strings that the caller releases with sqlite_freemem.
#pragma once

#include <cstdarg>

struct sqlite;      // one open connection
struct sqlite_func; // the context of one call of an SQL function
struct sqlite_vm;   // one compiled statement, run many times with new values

#ifndef SQLITE_OK
#define SQLITE_OK 0
#endif

// Row callback of sqlite_exec: column count, the row's texts, the column names.
// A non-zero return stops the statement.
typedef int (*sqlite_callback)(void* arg, int columns, char** values, char** names);
// An SQL function: its arguments arrive as texts (null for SQL NULL).
typedef void (*sqlite_function)(sqlite_func* context, int argc, const char** argv);

// Opens (creating when missing) the database file; null with *errmsg set on failure.
// mode is kept for the call's shape and not used. The connection takes no
// lock of its own: its caller makes sure that one thread at a time uses it.
sqlite* sqlite_open(const char* filename, int mode, char** errmsg);
void sqlite_close(sqlite* db);

int sqlite_exec(sqlite* db, const char* sql, sqlite_callback cb, void* arg, char** errmsg);
// The same with the statement built by SQLite's printf (%q doubles quotes).
int sqlite_exec_vprintf(sqlite* db, const char* fmt, sqlite_callback cb, void* arg, char** errmsg,
                        va_list ap);

// Runs a query into a table of (rows + 1) * columns texts, the first row
// holding the column names. Freed with sqlite_free_table.
int sqlite_get_table(sqlite* db, const char* sql, char*** result, int* rows, int* columns,
                     char** errmsg);
int sqlite_get_table_vprintf(sqlite* db, const char* fmt, char*** result, int* rows, int* columns,
                             char** errmsg, va_list ap);
void sqlite_free_table(char** result);

// Releases a string this layer handed out (error messages).
void sqlite_freemem(void* p);

// How long a statement retries while another connection holds a lock it
// needs, before it fails as busy; 0 fails at once. Outside a transaction
// each statement has the whole time; the statements of a transaction share
// it (their waits add up from sqlite_busy_transaction, or from the
// transaction's first wait), so a transaction that would wait again and
// again (a large change that overflows the page cache) gives up within one
// time-out.
void sqlite_busy_timeout(sqlite* db, int ms);
// Starts the shared waiting time of a transaction that has just begun.
void sqlite_busy_transaction(sqlite* db);
// Whether the connection is inside a transaction (BEGIN without its end).
bool sqlite_in_transaction(sqlite* db);

int sqlite_last_insert_rowid(sqlite* db);

// Registers fn under name for nArg arguments (-1 for any number); it replaces
// a built-in function of the same name and argument count on this connection.
int sqlite_create_function(sqlite* db, const char* name, int nArg, sqlite_function fn,
                           void* userData);
// The user data given when the function was registered.
void* sqlite_user_data(sqlite_func* context);
void sqlite_set_result_int(sqlite_func* context, int value);
// A null text sets SQL NULL; a negative length takes the text up to its terminator.
void sqlite_set_result_string(sqlite_func* context, const char* text, int length);

// Compiles one statement whose values are "?" parameters; null with *errmsg
// set on failure. Released with sqlite_finalize before the connection closes.
int sqlite_compile(sqlite* db, const char* sql, sqlite_vm** vm, char** errmsg);
// Sets parameter index (from 1) to a text, or to NULL for a null pointer; a
// negative length takes the text up to its terminator. With copy the text is
// copied; without, it must stay unchanged until the next sqlite_run ends.
int sqlite_bind(sqlite_vm* vm, int index, const char* value, int length, int copy = 1);
// Sets parameter index (from 1) to a whole number. An INTEGER or NUMERIC
// column stores it as it would store its decimal text; a TEXT column would
// store the number, not the text.
int sqlite_bind_integer(sqlite_vm* vm, int index, long long value);
// Runs the statement to its end (rows are not read), then makes it ready
// for the next run with every parameter back to NULL.
int sqlite_run(sqlite_vm* vm, char** errmsg);
// Runs the statement only as far as its first row: *row tells whether there
// is one. Then, as sqlite_run, it is ready for the next run.
int sqlite_run_to_row(sqlite_vm* vm, bool* row, char** errmsg);
void sqlite_finalize(sqlite_vm* vm);
