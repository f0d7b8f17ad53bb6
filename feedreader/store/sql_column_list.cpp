/*
 * Collects columns in the order they are added and renders the same list as a SELECT, INSERT or
 * UPDATE; building changes nothing, so one list can serve several statements. Only text values are
 * quoted: names, tables and conditions go in as given and must already be valid SQL. Each
 * statement needs at least one entry, which IsEmpty tells.
 */
#include "feedreader/store/sql_column_list.h"

CString SqlQuote(const char* text)
{
    if (!text) return CString("null");
    CString quoted("'");
    for (const char* p = text; *p; p++)
    {
        // The text it's becomes 'it''s', so a quote in the value cannot end the literal.
        if (*p == '\'') quoted += '\'';
        quoted += *p;
    }
    quoted += '\'';
    return quoted;
}

void SqlColumnList::AddText(const char* name, const char* value, bool keepEmpty)
{
    // A skipped column is missing from every statement built, so an UPDATE leaves its stored value
    // alone.
    if ((!value || !*value) && !keepEmpty) return;
    Entry entry;
    entry.nOp = OpAssign;
    entry.nType = TypeText;
    entry.strName = name;
    entry.strText = value;
    m_entries.push_back(entry);
}

// Only BuildUpdate looks at op; an INSERT writes the plain number.
void SqlColumnList::AddNumber(const char* name, long value, int op)
{
    Entry entry;
    entry.nOp = op;
    entry.nType = TypeNumber;
    entry.strName = name;
    entry.nNumber = value;
    m_entries.push_back(entry);
}

CString SqlColumnList::BuildSelect(const char* table, const char* condition) const
{
    CString sql("SELECT ");
    for (size_t i = 0; i < m_entries.size(); i++)
    {
        if (i) sql += ',';
        sql += m_entries[i].strName;
    }
    sql += " FROM ";
    sql += table;
    sql += " WHERE ";
    sql += condition;
    return sql;
}

CString SqlColumnList::BuildInsert(const char* table) const
{
    CString names, values;
    for (size_t i = 0; i < m_entries.size(); i++)
    {
        // Names and values grow in the same pass, which keeps each value at its column's position.
        const Entry& e = m_entries[i];
        if (i)
        {
            names += ',';
            values += ',';
        }
        names += e.strName;
        if (e.nType == TypeText)
            values += SqlQuote(e.strText);
        else
            values.AppendFormat("%ld", e.nNumber);
    }
    return CString("INSERT INTO ") + table + "(" + names + ") VALUES (" + values + ")";
}

CString SqlColumnList::BuildUpdate(const char* table, const char* condition) const
{
    CString sets;
    for (size_t i = 0; i < m_entries.size(); i++)
    {
        const Entry& e = m_entries[i];
        if (i) sets += ',';
        sets += e.strName;
        sets += '=';
        // Text ignores nOp. For numbers the database combines with the stored value itself,
        // without a read first: b with OpOr and 4 gives b=b|4, turning 3 into 7, and OpAnd with -5
        // gives b=b&-5, turning 7 back into 3.
        if (e.nType == TypeText)
            sets += SqlQuote(e.strText);
        else if (e.nOp == OpOr)
            sets.AppendFormat("%s|%ld", e.strName.GetString(), e.nNumber);
        else if (e.nOp == OpAnd)
            sets.AppendFormat("%s&%ld", e.strName.GetString(), e.nNumber);
        else
            sets.AppendFormat("%ld", e.nNumber);
    }
    return CString("UPDATE ") + table + " SET " + sets + " WHERE " + condition;
}
