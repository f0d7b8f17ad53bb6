// The column table of a list and the items of its header: each header item
// carries the column id and its width; positions follow from the widths.
#pragma once

#include "platform/base/geometry.h"

#include <string>
#include <vector>

class CColumnHeader
{
public:
    // One row of a list's column table, owned by the derived list.
    struct ColumnDef
    {
        int id;
        int image; // -1: the column shows its caption text
        int width;
        int format;
        bool visible;
        std::string caption;
    };

    // One header item as the header keeps it.
    struct HeaderItem
    {
        int id = 0;
        int width = 0;
        int format = 0;
        std::string text;
    };

    // Inserts the header item at position from the table row: width,
    // format, the column id and the caption (empty for an icon caption).
    void InsertColumn(int position, const ColumnDef& row);
    // The image of the first table row with that id, -1 when there is none.
    int GetColumnImage(int columnId) const;
    // The position of the column among the visible rows of the table, -1
    // when it is hidden or absent.
    int GetColumnPosition(int columnId) const;

    int GetHeaderItemCount() const { return (int)m_headerItems.size(); }
    // The header item's rectangle (left edge from the widths before it),
    // false for a position out of range.
    bool GetHeaderItemRect(int position, CRect& rect, int height) const;
    // The right edge of the last header item, 0 without items.
    int GetHeaderRight() const;
    bool SetHeaderItemWidth(int position, int width);
    int GetHeaderItemId(int position) const;

    const ColumnDef* m_columns = nullptr;
    int m_columnCount = 0;

protected:
    std::vector<HeaderItem> m_headerItems;
};
