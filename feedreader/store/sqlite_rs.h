// CSqliteRS: the rows of one query as a table of texts, read by column name.
// Row 0 of the table holds the column names as SQLite reports them ("a.Link",
// or the alias after "as"); the first data row is row 1. An absent value (SQL
// NULL, an unknown column, no current row) reads as a null text, and the
// typed readers turn it into "", 0 or false.
#pragma once

#include "platform/base/cstring.h"

class CSqliteRS
{
public:
    CSqliteRS() = default;
    CSqliteRS(const CSqliteRS&) = delete;
    CSqliteRS& operator=(const CSqliteRS&) = delete;
    CSqliteRS(CSqliteRS&& other) noexcept;
    CSqliteRS& operator=(CSqliteRS&& other) noexcept;
    virtual ~CSqliteRS();

    // True when no row is current (past the last row, or no rows at all).
    bool IsEOF() const { return m_nCurrentRow < 1 || m_nCurrentRow > m_nRowCount; }
    // Moves to the next row; true while a row is current.
    bool Next();
    // Position of the named column (case ignored, first match), -1 when the
    // result has no such column or no rows.
    int ColumnIndex(const char* name) const;
    // Text of a column of the current row; null for SQL NULL, no row or a bad column.
    const char* GetAt(int column) const;
    const char* Get(const char* name) const;

    // Typed readers of the current row: absent reads as "", 0 and false; a
    // number is the text's leading decimal value, a flag true when it is not 0.
    CString GetText(const char* name) const;
    long GetLong(const char* name) const;
    int GetInt(const char* name) const;
    bool GetFlag(const char* name) const;

    int GetRowCount() const { return m_nRowCount; }
    int GetColumnCount() const { return m_nColumnCount; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    // Name of column i as SQLite reported it; null outside the columns.
    const char* GetColumnName(int column) const;

    void Free();

    // Takes ownership of a table from sqlite_get_table and makes row 1 current.
    void Attach(char** table, int rows, int columns);

private:
    int m_nRowCount = 0;
    int m_nColumnCount = 0;
    int m_nCurrentRow = 0;
    char** m_pTable = nullptr;
};
