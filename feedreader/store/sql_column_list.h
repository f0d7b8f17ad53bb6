// SqlColumnList and SqlQuote: INSERT, UPDATE and SELECT statements built from
// name and value pairs, every text value entering as a quoted literal.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

// The SQL literal of a text: null when there is none, else the text in single
// quotes with each single quote doubled.
CString SqlQuote(const char* text);

class SqlColumnList
{
public:
    enum Op
    {
        OpAssign = 0, // name=value
        OpOr = 1,     // name=name|value
        OpAnd = 2     // name=name&value
    };
    enum Type
    {
        TypeText = 0,
        TypeNumber = 1
    };
    struct Entry
    {
        int nOp = OpAssign;
        int nType = TypeText;
        CString strName;
        CString strText;
        long nNumber = 0;
    };

    // A text column; an empty value is left out unless keepEmpty is set.
    void AddText(const char* name, const char* value, bool keepEmpty = false);
    void AddNumber(const char* name, long value, int op = OpAssign);

    // "SELECT a,b FROM table WHERE condition"; the condition is appended as given.
    CString BuildSelect(const char* table, const char* condition) const;
    // "INSERT INTO table(a,b) VALUES ('x',1)".
    CString BuildInsert(const char* table) const;
    // "UPDATE table SET a='x',b=b|1 WHERE condition".
    CString BuildUpdate(const char* table, const char* condition) const;

    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};
