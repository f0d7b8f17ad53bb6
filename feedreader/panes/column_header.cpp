/*
 * Keeps two views of a list's columns: the table, which has a row for hidden columns too, and the
 * header items, which exist only once inserted. Lookups by column id walk the table, while
 * rectangles, widths and ids by position read the header items. A table position matches a header
 * item only while the visible rows are inserted in table order.
 */
#include "feedreader/panes/column_header.h"

void CColumnHeader::InsertColumn(int position, const ColumnDef& row)
{
    HeaderItem item;
    item.id = row.id;
    item.width = row.width;
    item.format = row.format;
    if (row.image == -1) item.text = row.caption;
    // A position outside 0 to size appends: with three items both -1 and 7 become 3.
    if (position < 0 || position > (int)m_headerItems.size()) position = (int)m_headerItems.size();
    m_headerItems.insert(m_headerItems.begin() + position, item);
}

int CColumnHeader::GetColumnImage(int columnId) const
{
    for (int i = 0; m_columns && i < m_columnCount; ++i)
        if (m_columns[i].id == columnId) return m_columns[i].image;
    return -1;
}

int CColumnHeader::GetColumnPosition(int columnId) const
{
    int position = 0;
    for (int i = 0; m_columns && i < m_columnCount; ++i)
    {
        // Hidden rows take no position: with the second of three rows hidden, the third is at
        // position 1.
        if (!m_columns[i].visible) continue;
        if (m_columns[i].id == columnId) return position;
        ++position;
    }
    return -1;
}

bool CColumnHeader::GetHeaderItemRect(int position, CRect& rect, int height) const
{
    if (position < 0 || position >= (int)m_headerItems.size()) return false;
    int left = 0;
    for (int i = 0; i < position; ++i)
        left += m_headerItems[i].width;
    rect = CRect(left, 0, left + m_headerItems[position].width, height);
    return true;
}

int CColumnHeader::GetHeaderRight() const
{
    int right = 0;
    for (const HeaderItem& item : m_headerItems)
        right += item.width;
    return right;
}

bool CColumnHeader::SetHeaderItemWidth(int position, int width)
{
    if (position < 0 || position >= (int)m_headerItems.size() || width < 0) return false;
    m_headerItems[position].width = width;
    return true;
}

int CColumnHeader::GetHeaderItemId(int position) const
{
    if (position < 0 || position >= (int)m_headerItems.size()) return -1;
    return m_headerItems[position].id;
}
