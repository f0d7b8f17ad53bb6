// The state of the list-tree control that does not depend on the derived
// list: styles, geometry, scroll positions, the focus and top rows, and the
// top-level items. The window, when there is one, supplies the client area;
// without one the owner sets it, so that the model and its geometry work
// headless.
#pragma once

#include "feedreader/panes/list_tree_item.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/imaglist.h>

class CColumnHeader;

namespace ListTree
{

// Virtual-key codes the control reacts to.
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SUBTRACT = 0x6D;

// Mouse key flags of a button message.
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;

// Scroll bar request codes.
enum ScrollCode
{
    SB_LINEUP = 0,
    SB_LINEDOWN = 1,
    SB_PAGEUP = 2,
    SB_PAGEDOWN = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_ENDSCROLL = 8,
};
constexpr ScrollCode SB_LINELEFT = SB_LINEUP;
constexpr ScrollCode SB_LINERIGHT = SB_LINEDOWN;
constexpr ScrollCode SB_PAGELEFT = SB_PAGEUP;
constexpr ScrollCode SB_PAGERIGHT = SB_PAGEDOWN;

// A scroll bar's range, page and position.
struct ScrollInfo
{
    int nMin = 0;
    int nMax = 0;
    int nPage = 0;
    int nPos = 0;
};

class CListTreeWindow;

// Where a row's pieces go, for a row shifted by some x: the expand button
// (or leaf icon slot), the cell images and texts by visible column, and the
// paragraph's left edge.
struct RowLayout
{
    static constexpr int kNone = -1000000;
    int buttonX = kNone;
    int paragraphLeft = 0;
    std::map<int, int> imageX;
    std::map<int, int> textX;
};

class CListTreeCtrlBase
{
public:
    // ---- Tree walking (the order rows are shown in) ----

    // First child when expanded with children, else the next sibling of the
    // item or of its nearest ancestor that has one. Pending children it
    // reaches are made first, a page at a time.
    ItemPtr GetNextVisible(const ItemPtr& item) const;
    // The same over the rows made so far only: pending children are passed
    // over (for walks that look for state only made rows can have).
    ItemPtr GetNextMade(const ItemPtr& item) const;
    // The last visible descendant of the previous sibling, else the parent.
    ItemPtr GetPrevVisible(const ItemPtr& item) const;
    // The item's last visible descendant; for an empty item, the tree's.
    // Pending children on the way are all made.
    ItemPtr GetLastVisible(ItemPtr item) const;
    // Rows the item shows (1 and, when expanded, its children's, pending
    // ones included); for an empty item, the tree's.
    int GetVisibleCount(const ItemPtr& item) const;
    // Steps from the first row to the item, -1 when not visible; for an
    // empty item, the number of visible rows. Counted up from the item, so
    // no pending row is made.
    int GetVisibleIndex(const ItemPtr& item) const;
    // Makes pending children of the item: the next page of them, or with
    // all every one. Pending rows that the owner does not make are dropped.
    void MakePending(const ItemPtr& item, bool all) const;
    ItemPtr GetVisibleItem(int index) const;
    // Ancestors that are not full-row items.
    int GetIndentLevel(const ItemPtr& item) const;
    bool SelectItem(const ItemPtr& item, bool on);
    void ResetHeights(const ItemPtr& item);

    // Whether a row is painted on the stripe colour: an unselected child row
    // whose position among its siblings is odd (siblings are numbered when
    // first asked). Top-level rows are never striped.
    bool IsStripedRow(const ItemPtr& item) const;
    // The leaf icon a row shows (0 for an odd sibling position, 1 for an
    // even one), -1 when it shows none.
    int GetLeafIcon(const ItemPtr& item) const;

    // Lays out a row under the header's columns, shifted by dx.
    RowLayout LayOutRow(const CColumnHeader& header, const ItemPtr& item, int dx) const;
    // Whether a cell's image is drawn: it has one and its list exists.
    bool DrawsImage(const Cell& cell) const
    {
        return cell.image != -1 && ((cell.sharedImages && m_hasSharedImages) || m_hasCellImages);
    }

    // ---- Images ----

    // The list for cell images; owned unless shared is set.
    void SetCellImages(wxImageList* images, bool shared);
    // The list owned elsewhere for cells whose sharedImages flag is set.
    void SetSharedImages(wxImageList* images);
    // The two leaf icons (odd rows, even rows); an invalid bitmap is absent.
    void SetLeafIcons(const wxBitmap& odd, const wxBitmap& even);

    // ---- State ----

    // Fonts: the text paragraph's (none: the style font stays), one per font
    // style (none: the default font), and the default font.
    wxFont m_textFont;
    std::vector<wxFont> m_styleFonts;
    wxFont m_defaultFont;
    std::vector<COLORREF> m_styleColors;
    COLORREF m_textColor = RGB(123, 164, 224);
    std::vector<int> m_styleHeights;
    int m_textIndent = 0;
    CPoint m_downPoint;
    bool m_showText = true;
    bool m_sortable = false;
    int m_headerHeight = 20;
    int m_indent = 20;
    int m_rowSpacing = 0;
    int m_topIndex = 0;
    int m_hscrollPos = 0;
    int m_defaultRowHeight = 15;
    int m_selectedCount = 0;
    ItemPtr m_topItem;
    unsigned m_tooltipDelay = 500;
    CPoint m_lastMouse;
    COLORREF m_separatorColor = RGB(123, 164, 224);
    COLORREF m_stripeColor = RGB(245, 245, 245);
    // Number of leaf icons present (0, 1 or 2); both are needed to draw them.
    int m_leafIconCount = 0;
    bool m_showLeafIcons = false;
    bool m_reserveIconSlot = true;
    int m_treeColumn = 0;
    ScrollInfo m_vscroll;
    ScrollInfo m_hscroll;
    bool m_hasVScroll = false;
    bool m_hasHScroll = false;
    int m_trackX = -1;
    int m_trackStart = -1;
    ItemPtr m_focusItem;
    bool m_busy = false;
    // Whether the own and the shared cell image lists exist.
    bool m_hasCellImages = false;
    bool m_hasSharedImages = false;
    int m_sortColumn = -1;
    int m_sortDirection = 1;
    std::vector<ItemPtr> m_roots;

    wxImageList* m_cellImages = nullptr;
    bool m_cellImagesShared = false;
    wxImageList* m_sharedImages = nullptr;
    wxBitmap m_leafIcons[2];
    // The boxed plus (0) and minus (1) of the expand button.
    std::unique_ptr<wxImageList> m_buttonImages;
    // The window, when the control has one.
    CListTreeWindow* m_window = nullptr;

    // The client area (the window's, or the one a headless owner sets).
    CRect m_client;
    // Makes pending children of an item: appends the next page of them (all
    // with the flag) and lowers its pendingChildren; the owner installs it.
    std::function<void(const ItemPtr& item, bool all)> m_loadChildren;
    // Measures the height of an item's text paragraph wrapped to a width; the
    // window installs it. Without it a paragraph adds no height.
    std::function<int(const Item& item, int width)> m_measureParagraph;

protected:
    CListTreeCtrlBase() = default;
    ~CListTreeCtrlBase();
    CListTreeCtrlBase(const CListTreeCtrlBase&) = delete;
    CListTreeCtrlBase& operator=(const CListTreeCtrlBase&) = delete;

    ItemPtr First() const { return m_roots.empty() ? nullptr : m_roots.front(); }
    // Whether the item lies inside the ancestor's subtree.
    static bool IsInside(ItemPtr item, const ItemPtr& ancestor);
    static void NumberSiblings(const std::vector<ItemPtr>& siblings);
    static void RelinkSiblings(const std::vector<ItemPtr>& siblings);
    // Breaks the links of a subtree so that the shared pointers free it.
    static void Unlink(const ItemPtr& item);
};

} // namespace ListTree
