/*
 * Implements the SQL functions as thin callbacks that turn SQL arguments into C values, do the
 * work or pass it to a helper, and set the result. Arguments arrive as texts, with a null pointer
 * for SQL NULL. RegisterSqlFunctions ties each callback to its name and argument count through one
 * table.
 */
#include "feedreader/store/sql_functions.h"

#include "feedreader/store/regex_engine.h"
#include "feedreader/store/sqlite_db.h"

#include <cstdlib>
#include <cstring>
#include <string>

CString SqlSubstr(const char* text, int start, int length)
{
    if (!text) return CString();
    long long len = (long long)strlen(text);
    // Wider than int, so that adding start and length cannot overflow.
    long long from = start, count = length;
    if (from < 0)
    {
        from += len;
        if (from < 0)
        {
            // The part before the text uses up length: for "abcdef", start -8 and length 4, from
            // is -2, count drops to 2 and the result is "ab".
            count += from;
            from = 0;
        }
    }
    else if (from > 0)
        from -= 1;
    if (from + count > len) count = len - from;
    if (count < 0) count = 0;
    if (from >= len || count == 0) return CString();
    return CString(text + from, (int)count);
}

CString SqlHtml2Text(const char* text, int n)
{
    if (!text) return CString();
    // Counts bytes of output, not of input; zero or a negative n gives just "..." for a text that
    // is not empty.
    size_t limit = n > 0 ? (size_t)n : 0;
    std::string out;
    auto space = [&out]()
    {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // With n = 5, "<b>Hi</b> you" gives "Hi yo...": the first tag adds no leading space, and the
    // closing tag and the blank share one.
    while (*p && out.size() < limit)
    {
        if (*p < 0x20)
        {
            space();
            p++;
        }
        else if (*p == '<')
        {
            // A tag that is never closed swallows the rest of the text.
            while (*p && *p != '>')
                p++;
            if (*p) p++;
            space();
        }
        else if (*p == ' ')
        {
            space();
            p++;
        }
        else
            out += (char)*p++;
    }
    if (*p) out += "...";
    return CString(std::move(out));
}

namespace
{
// A NULL number counts as 0, so a NULL length makes substr return an empty text.
int ToInt(const char* text)
{
    return text ? atoi(text) : 0;
}

void FnAtol(sqlite_func* context, int, const char** argv)
{
    if (!argv[0])
        sqlite_set_result_string(context, nullptr, -1);
    else
        sqlite_set_result_int(context, (int)atol(argv[0]));
}

void FnRegex(sqlite_func* context, int, const char** argv)
{
    if (!argv[0] || !argv[1])
    {
        sqlite_set_result_string(context, nullptr, -1);
        return;
    }
    CRegexEngine engine;
    // An invalid pattern answers 0, the same as no match, and the statement goes on.
    bool found = engine.Compile(argv[1]) && engine.Find(argv[0]) >= 0;
    sqlite_set_result_int(context, found ? 1 : 0);
}

void FnSubstr(sqlite_func* context, int, const char** argv)
{
    if (!argv[0])
    {
        sqlite_set_result_string(context, nullptr, -1);
        return;
    }
    CString piece = SqlSubstr(argv[0], ToInt(argv[1]), ToInt(argv[2]));
    // The result is copied by SQLite, so the local string may go when the callback returns.
    sqlite_set_result_string(context, piece, piece.GetLength());
}

void FnHtml2Text(sqlite_func* context, int, const char** argv)
{
    if (!argv[0])
    {
        sqlite_set_result_string(context, nullptr, -1);
        return;
    }
    CString plain = SqlHtml2Text(argv[0], ToInt(argv[1]));
    sqlite_set_result_string(context, plain, plain.GetLength());
}

void FnIsEmpty(sqlite_func* context, int, const char** argv)
{
    // NULL counts as empty and gives 1, where the other callbacks answer NULL for a NULL text.
    sqlite_set_result_int(context, (!argv[0] || !*argv[0]) ? 1 : 0);
}

struct FunctionDef
{
    const char* name;
    // The callbacks index argv without checking a count, so this must match what fn reads.
    int nArg;
    sqlite_function fn;
};

const FunctionDef g_functions[] = {
    {"atol", 1, FnAtol},           {"regex", 2, FnRegex},     {"substr", 3, FnSubstr},
    {"html2text", 2, FnHtml2Text}, {"isempty", 1, FnIsEmpty},
};
} // namespace

bool RegisterSqlFunctions(CSqliteDB& db)
{
    bool ok = true;
    // Registration comes before "&& ok", so one failure does not skip the functions after it.
    for (const FunctionDef& def : g_functions)
        ok = db.CreateFunction(def.name, def.nArg, def.fn) && ok;
    return ok;
}
