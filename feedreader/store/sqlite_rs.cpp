/*
 * Holds the flat array of texts that sqlite_get_table returns and walks a row cursor over it.
 * Attach takes the array over, Next moves the cursor, and the readers by name find their column in
 * the heading row, then fetch through GetAt, which makes the bounds checks. Texts returned as
 * pointers lie inside the array, so they end with Free, the next Attach or the object.
 */
#include "feedreader/store/sqlite_rs.h"

#include "feedreader/store/sqlite_compat.h"

#include <cstdlib>
#include <strings.h>
#include <utility>

// The member initialisers have run by now, so the Free inside the assignment finds an empty
// object.
CSqliteRS::CSqliteRS(CSqliteRS&& other) noexcept
{
    *this = std::move(other);
}

CSqliteRS& CSqliteRS::operator=(CSqliteRS&& other) noexcept
{
    if (this != &other)
    {
        Free();
        m_nRowCount = std::exchange(other.m_nRowCount, 0);
        m_nColumnCount = std::exchange(other.m_nColumnCount, 0);
        m_nCurrentRow = std::exchange(other.m_nCurrentRow, 0);
        m_pTable = std::exchange(other.m_pTable, nullptr);
    }
    return *this;
}

CSqliteRS::~CSqliteRS()
{
    Free();
}

void CSqliteRS::Free()
{
    if (m_pTable) sqlite_free_table(m_pTable);
    m_pTable = nullptr;
    m_nRowCount = 0;
    m_nColumnCount = 0;
    m_nCurrentRow = 0;
}

void CSqliteRS::Attach(char** table, int rows, int columns)
{
    Free();
    m_pTable = table;
    m_nRowCount = table ? rows : 0;
    m_nColumnCount = table ? columns : 0;
    // With no data rows, 1 is already past the end, so IsEOF holds at once.
    m_nCurrentRow = 1;
}

bool CSqliteRS::Next()
{
    // The cursor stops one past the last row: with 2 rows it stays at 3 however often this is
    // called.
    if (m_nCurrentRow <= m_nRowCount) m_nCurrentRow++;
    return !IsEOF();
}

int CSqliteRS::ColumnIndex(const char* name) const
{
    if (!name || !m_pTable || m_nRowCount < 1) return -1;
    for (int i = 0; i < m_nColumnCount; i++)
        if (m_pTable[i] && strcasecmp(m_pTable[i], name) == 0) return i;
    return -1;
}

const char* CSqliteRS::GetColumnName(int column) const
{
    if (!m_pTable || column < 0 || column >= m_nColumnCount) return nullptr;
    return m_pTable[column];
}

const char* CSqliteRS::GetAt(int column) const
{
    if (!m_pTable || IsEOF() || column < 0 || column >= m_nColumnCount) return nullptr;
    // Row 0 is the headings, so with 3 columns, row 2, column 1 is element 7.
    return m_pTable[(size_t)m_nCurrentRow * m_nColumnCount + column];
}

const char* CSqliteRS::Get(const char* name) const
{
    int column = ColumnIndex(name);
    return column < 0 ? nullptr : GetAt(column);
}

CString CSqliteRS::GetText(const char* name) const
{
    return CString(Get(name));
}

long CSqliteRS::GetLong(const char* name) const
{
    const char* text = Get(name);
    return text ? atol(text) : 0;
}

int CSqliteRS::GetInt(const char* name) const
{
    const char* text = Get(name);
    return text ? atoi(text) : 0;
}

bool CSqliteRS::GetFlag(const char* name) const
{
    return GetLong(name) != 0;
}
