/*
 * Holds the row model of a list with a tree in it: walking the visible rows, counting and indexing
 * them, selection, stripes, icons and the horizontal layout of a row. Rows are linked by parent,
 * child and sibling pointers, and a parent may also have pending children that are counted but not
 * made yet. The walks call MakePending, which asks the m_loadChildren callback for rows when they
 * are reached, so even const methods can add items. The counting methods make nothing and take the
 * pending number instead.
 */
#include "feedreader/panes/list_tree_base.h"

#include "feedreader/panes/column_header.h"

#include <algorithm>

namespace ListTree
{

CListTreeCtrlBase::~CListTreeCtrlBase()
{
    // The control owns the cell images unless they were set as shared; m_sharedImages is never
    // deleted here.
    if (!m_cellImagesShared) delete m_cellImages;
}

ItemPtr CListTreeCtrlBase::GetNextVisible(const ItemPtr& item) const
{
    if (!item) return nullptr;
    if (item->expanded)
    {
        // An expanded row whose children are all pending gets its first ones made now.
        if (item->children.empty()) MakePending(item, false);
        if (!item->children.empty()) return item->children.front();
    }
    // Climbs until some level has a following sibling. At the last made child of a parent with
    // pending rows more are made first, and nextSibling is then read again, because the callback
    // may have linked a new one.
    for (ItemPtr at = item; at; at = at->parent)
    {
        if (!at->nextSibling && at->parent && at->parent->pendingChildren > 0)
            MakePending(at->parent, false);
        if (at->nextSibling) return at->nextSibling;
    }
    return nullptr;
}

// Same walk as GetNextVisible but without making rows, so it passes over pending ones.
ItemPtr CListTreeCtrlBase::GetNextMade(const ItemPtr& item) const
{
    if (!item) return nullptr;
    if (item->expanded && !item->children.empty()) return item->children.front();
    for (ItemPtr at = item; at; at = at->parent)
        if (at->nextSibling) return at->nextSibling;
    return nullptr;
}

ItemPtr CListTreeCtrlBase::GetPrevVisible(const ItemPtr& item) const
{
    if (!item) return nullptr;
    // The row above is the deepest last visible row under the previous sibling, not the sibling
    // itself when that is expanded.
    if (item->prevSibling) return GetLastVisible(item->prevSibling);
    return item->parent;
}

ItemPtr CListTreeCtrlBase::GetLastVisible(ItemPtr item) const
{
    if (!item)
    {
        if (m_roots.empty()) return nullptr;
        item = m_roots.back();
    }
    while (item->expanded)
    {
        // All pending children are needed here, since the last row cannot be known before they
        // exist.
        MakePending(item, true);
        if (item->children.empty()) break;
        item = item->children.back();
    }
    return item;
}

// Each pending child counts as one row: an expanded item with 3 leaf children and 7 pending gives
// 1 + 3 + 7 = 11. Null counts the whole tree.
int CListTreeCtrlBase::GetVisibleCount(const ItemPtr& item) const
{
    if (!item)
    {
        int count = 0;
        for (const ItemPtr& root : m_roots)
            count += GetVisibleCount(root);
        return count;
    }
    int count = 1;
    if (item->expanded)
    {
        for (const ItemPtr& child : item->children)
            count += GetVisibleCount(child);
        count += item->pendingChildren;
    }
    return count;
}

// Gives -1 for an item under a collapsed ancestor or absent from its sibling list, and the total
// row count for null. With root A expanded over 3 leaves and root B expanded, B's second child
// gets 1 for the child before it, 1 for B's row and 4 for A's rows: index 6.
int CListTreeCtrlBase::GetVisibleIndex(const ItemPtr& item) const
{
    if (!item) return GetVisibleCount(nullptr);
    // The rows before the item among its siblings, then before each of its
    // ancestors among theirs, plus one for each ancestor's own row.
    int index = 0;
    for (ItemPtr at = item; at; at = at->parent)
    {
        const std::vector<ItemPtr>& siblings = at->parent ? at->parent->children : m_roots;
        auto it = std::find(siblings.begin(), siblings.end(), at);
        if (it == siblings.end()) return -1;
        for (auto before = siblings.begin(); before != it; ++before)
            index += GetVisibleCount(*before);
        if (at->parent)
        {
            if (!at->parent->expanded) return -1;
            ++index;
        }
    }
    return index;
}

// The callback is expected to add children and lower pendingChildren itself. With 10 pending and 4
// made per call, a call without "all" stops at 6 pending, while "all" goes on to 0.
void CListTreeCtrlBase::MakePending(const ItemPtr& item, bool all) const
{
    if (!item) return;
    const size_t had = item->children.size();
    while (item->pendingChildren > 0 && (all || item->children.size() == had))
    {
        const int before = item->pendingChildren;
        if (m_loadChildren) m_loadChildren(item, all);
        // An owner that makes nothing more ends the pending rows.
        if (item->pendingChildren >= before) item->pendingChildren = 0;
    }
}

// Walks from the first row, so the cost grows with the index, and pending rows on the way are
// made. An index past the end gives null.
ItemPtr CListTreeCtrlBase::GetVisibleItem(int index) const
{
    if (index < 0) return nullptr;
    ItemPtr at = First();
    for (; at && index > 0; --index)
        at = GetNextVisible(at);
    return at;
}

// Ancestors that are full rows add no indent, so their children start at the level of the full row
// itself.
int CListTreeCtrlBase::GetIndentLevel(const ItemPtr& item) const
{
    int level = 0;
    if (item)
        for (ItemPtr at = item->parent; at; at = at->parent)
            if (!at->fullRow) ++level;
    return level;
}

bool CListTreeCtrlBase::SelectItem(const ItemPtr& item, bool on)
{
    if (!item) return false;
    // The count moves only when the flag really changes, so selecting a row twice counts it once.
    if (item->selected != on) m_selectedCount += on ? 1 : -1;
    item->selected = on;
    return true;
}

void CListTreeCtrlBase::ResetHeights(const ItemPtr& item)
{
    if (!item)
    {
        for (const ItemPtr& root : m_roots)
            ResetHeights(root);
        return;
    }
    // Collapsed children are reset too, as the recursion does not look at the expanded flag.
    item->cachedHeight = -1;
    for (const ItemPtr& child : item->children)
        ResetHeights(child);
}

bool CListTreeCtrlBase::IsStripedRow(const ItemPtr& item) const
{
    if (!item || item->selected || !item->parent) return false;
    // An index of -1 means not numbered yet; the whole sibling list is numbered at once, from 0,
    // so the second, fourth and later even rows are striped.
    if (item->siblingIndex == -1) NumberSiblings(item->parent->children);
    return item->siblingIndex % 2 == 1;
}

int CListTreeCtrlBase::GetLeafIcon(const ItemPtr& item) const
{
    if (!item || item->fullRow || item->hasChildrenHint || !item->children.empty() ||
        !m_showLeafIcons || m_leafIconCount != 2)
        return -1;
    if (item->siblingIndex == -1)
    {
        if (item->parent)
            NumberSiblings(item->parent->children);
        else
            NumberSiblings(m_roots);
    }
    // Index into m_leafIcons, where slot 0 holds the odd icon: the first sibling has index 0 and
    // gets slot 1, the even icon.
    return item->siblingIndex % 2 == 1 ? 0 : 1;
}

void CListTreeCtrlBase::SetCellImages(wxImageList* images, bool shared)
{
    // Setting the same list again must not delete it, since it stays in use.
    if (images != m_cellImages && !m_cellImagesShared) delete m_cellImages;
    m_cellImages = images;
    m_cellImagesShared = shared;
    m_hasCellImages = images != nullptr;
}

void CListTreeCtrlBase::SetSharedImages(wxImageList* images)
{
    m_sharedImages = images;
    m_hasSharedImages = images != nullptr;
}

void CListTreeCtrlBase::SetLeafIcons(const wxBitmap& odd, const wxBitmap& even)
{
    m_leafIcons[0] = odd;
    m_leafIcons[1] = even;
    m_leafIconCount = (odd.IsOk() ? 1 : 0) + (even.IsOk() ? 1 : 0);
}

// With dx 0, an indent of 16 and a branch at level 1 in a tree column starting at 0, the button is
// at 16, the image at 34 and the text at 52. A next column starting at 200 begins at 203, and with
// image -1 its text is at 208. Columns the header gives no rectangle for are skipped. The item
// must not be null.
RowLayout CListTreeCtrlBase::LayOutRow(const CColumnHeader& header, const ItemPtr& item,
                                       int dx) const
{
    RowLayout layout;
    int level = GetIndentLevel(item);
    bool branch = item->hasChildrenHint || !item->children.empty();
    if (item->fullRow)
    {
        int x = dx + m_indent * level;
        layout.buttonX = x;
        x += 20;
        auto cell = item->cells.find(0);
        if (cell != item->cells.end() && DrawsImage(cell->second))
        {
            layout.imageX[0] = x;
            x += 18;
        }
        layout.textX[0] = x;
        layout.paragraphLeft = dx + m_indent * level + 21;
        return layout;
    }
    int x = dx;
    for (const auto& [column, cell] : item->cells)
    {
        CRect rect;
        if (!header.GetHeaderItemRect(column, rect, m_headerHeight)) continue;
        rect.OffsetRect(dx, 0);
        // Only moves forward: when the cells before have already reached past this column's left
        // edge, x carries on from there.
        if (x < rect.left) x = rect.left + 3;
        if (column == m_treeColumn)
        {
            x += m_indent * level;
            if (branch || (m_showLeafIcons && m_leafIconCount == 2) || m_reserveIconSlot)
            {
                layout.buttonX = x;
                x += 18;
            }
            layout.paragraphLeft = x;
        }
        if (cell.image == -1)
            x += 5;
        else if (DrawsImage(cell))
        {
            layout.imageX[column] = x;
            x += 18;
        }
        layout.textX[column] = x;
    }
    return layout;
}

bool CListTreeCtrlBase::IsInside(ItemPtr item, const ItemPtr& ancestor)
{
    // Starts at the parent, so an item is not inside itself.
    for (item = item ? item->parent : nullptr; item; item = item->parent)
        if (item == ancestor) return true;
    return false;
}

void CListTreeCtrlBase::NumberSiblings(const std::vector<ItemPtr>& siblings)
{
    for (size_t i = 0; i < siblings.size(); ++i)
        siblings[i]->siblingIndex = (int)i;
}

// The sibling pointers repeat the order of the vector, so they must be set again after it changes,
// or the walks follow old neighbours.
void CListTreeCtrlBase::RelinkSiblings(const std::vector<ItemPtr>& siblings)
{
    for (size_t i = 0; i < siblings.size(); ++i)
    {
        siblings[i]->prevSibling = i > 0 ? siblings[i - 1] : nullptr;
        siblings[i]->nextSibling = i + 1 < siblings.size() ? siblings[i + 1] : nullptr;
    }
}

// Takes a whole subtree apart, children first. The item is not removed from its parent's list and
// m_selectedCount is not adjusted, so both remain with the caller.
void CListTreeCtrlBase::Unlink(const ItemPtr& item)
{
    item->pendingChildren = 0;
    for (const ItemPtr& child : item->children)
        Unlink(child);
    item->children.clear();
    item->selected = false;
    item->parent = nullptr;
    item->prevSibling = nullptr;
    item->nextSibling = nullptr;
}

} // namespace ListTree
