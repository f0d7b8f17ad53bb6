// The items of the list-tree control: a row's cells, the row itself with its
// place in the tree, and what a hit test found under a point.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ListTree
{

// The payload a derived list hangs on its rows (a headline or a section).
class CTreeItemData
{
public:
    virtual ~CTreeItemData() = default;
};

// One cell of a row. A cell created on demand shows nothing.
struct Cell
{
    int image = -1;
    std::string text;
    bool sharedImages = false;
};

struct Item;
using ItemPtr = std::shared_ptr<Item>;

// One row. Items are always held by shared pointers and made only by
// CListTreeCtrl::InsertItem; a deleted item is unlinked from the tree at once
// but stays valid for whoever still holds it.
struct Item
{
    bool selected = false;
    bool populated = false;
    int fontStyle = 0;
    int colorStyle = 0;
    int siblingIndex = -1;
    int cachedHeight = -1;
    ItemPtr parent;
    ItemPtr prevSibling;
    ItemPtr nextSibling;
    std::vector<ItemPtr> children;
    int fixedHeight = 0;
    int extraHeight = 0;
    bool fullRow = false;
    bool separator = false;
    bool expanded = false;
    bool hasChildrenHint = false;
    // Children that follow the made ones but have no item yet: the owner
    // makes them (CListTreeCtrlBase::m_loadChildren) when a walk reaches
    // them, so a long list costs only the rows that are shown or visited.
    int pendingChildren = 0;
    COLORREF textColor = 0;
    std::shared_ptr<CTreeItemData> data;
    std::string text;
    std::map<int, Cell> cells;
};

// What lies under a client point: the row, its rectangle and visible index,
// the visible column and whether the point is on the expand button, a cell
// image or a leaf icon.
struct HitInfo
{
    ItemPtr item;
    CRect rowRect;
    int row = -1;
    int column = -1;
    bool onButton = false;
    bool onImage = false;
    bool onStateIcon = false;
};

} // namespace ListTree
