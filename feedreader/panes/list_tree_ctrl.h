// The list-tree control: rows of items in columns under a header, where rows
// own child rows shown or hidden by expanding their parent (a list with
// collapsible sections). It keeps multiple selection with a separate focus
// row, keyboard navigation, row-wise vertical and pixel-wise horizontal
// scrolling, sorting of each section's children and per-row heights.
//
// T is the derived list: the control calls its eight hooks, and it sends
// itself scroll requests through T::SendVScroll (by default the control's own
// OnVScroll). COMP is the sort comparator, built from the sort column id and
// direction and called with two items. N is the number of item styles.
//
// Without a window (until Create) the control is its model and geometry
// alone: the owner sets m_client, and painting, scroll bars and the header
// are left out. With one, every change repaints what it moved.
#pragma once

#include "feedreader/panes/column_header.h"
#include "feedreader/panes/list_tree_base.h"
#include "feedreader/panes/list_tree_paint.h"
#include "feedreader/panes/list_tree_window.h"

#include <algorithm>
#include <cstdlib>
#include <wx/headerctrl.h>
#include <wx/settings.h>

namespace ListTree
{

template <class T, class COMP, int N>
class CListTreeCtrl : public CListTreeEvents, public CColumnHeader, public CListTreeCtrlBase
{
public:
    CListTreeCtrl()
    {
        m_styleColors.assign(N, 0);
        m_styleHeights.assign(N, 0);
        m_styleFonts.assign(N, wxFont());
    }
    CListTreeCtrl(const CListTreeCtrl&) = delete;
    CListTreeCtrl& operator=(const CListTreeCtrl&) = delete;
    ~CListTreeCtrl() override
    {
        if (m_window)
        {
            m_window->Detach();
            m_window->Destroy();
            m_window = nullptr;
        }
        DeleteAllItems(false);
    }

    // Makes the window inside the parent: the header with the columns
    // inserted so far, the tool tip, the expand-button images, the default
    // font and row height, and the paragraph measurer. A window that exists
    // already is kept.
    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize)
    {
        if (m_window) return true;
        if (!parent) return false;
        m_tooltipDelay = (unsigned)std::max(1, wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC));
        if (!m_defaultFont.IsOk())
            m_defaultFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        m_buttonImages = std::make_unique<wxImageList>(16, 16, true, 2);
        m_buttonImages->Add(MakeButtonImage(false));
        m_buttonImages->Add(MakeButtonImage(true));
        m_defaultRowHeight = MeasureLineHeight(m_defaultFont, "Test");
        if (!m_measureParagraph)
            m_measureParagraph = [this](const Item& item, int width)
            {
                std::string converted;
                bool own = T::GetItemText(item.text, item.data.get(), converted);
                return MeasureParagraph(ParagraphFont(*this, item), own ? converted : item.text,
                                        width);
            };
        m_window = new CListTreeWindow(parent, this, id, pos, size);
        m_window->SetHeaderFont(m_defaultFont);
        m_window->SetHeaderColumns(m_headerItems);
        wxSize client = m_window->GetClientSize();
        HandleSize(client.x, client.y);
        return true;
    }

    CListTreeWindow* GetWindow() const { return m_window; }

    // Inserts a header item (see CColumnHeader) and shows it in the header.
    void InsertColumn(int position, const ColumnDef& row)
    {
        CColumnHeader::InsertColumn(position, row);
        if (m_window) m_window->SetHeaderColumns(m_headerItems);
    }

    // The item hooks, in slot order.
    virtual void OnFocusChanged(ItemPtr /*item*/) {}
    virtual void OnItemExpanding(ItemPtr /*item*/) {}
    virtual void OnItemDblClick(ItemPtr /*item*/) {}
    virtual void OnItemKeyDown(int /*vk*/, ItemPtr /*item*/) {}
    virtual void OnItemRClick(ItemPtr /*item*/, const HitInfo& /*info*/) {}
    virtual void OnItemClick(ItemPtr /*item*/, const HitInfo& /*info*/) {}
    virtual void OnBeginDrag(ItemPtr /*item*/) {}
    virtual bool OnGetToolTip(std::string& /*text*/) { return false; }

    // ---- Tree building and lookup ----

    ItemPtr InsertItem(ItemPtr parent, const std::map<int, Cell>& cells, bool fullRow)
    {
        auto item = std::make_shared<Item>();
        item->cells = cells;
        item->fullRow = fullRow;
        item->parent = parent;
        std::vector<ItemPtr>& siblings = parent ? parent->children : m_roots;
        if (!siblings.empty())
        {
            item->prevSibling = siblings.back();
            siblings.back()->nextSibling = item;
        }
        siblings.push_back(item);
        if (!m_topItem) m_topItem = item;
        return item;
    }

    bool DeleteItem(ItemPtr item)
    {
        if (!item) return false;
        ItemPtr parent = item->parent;
        if (!parent)
        {
            auto it = std::find(m_roots.begin(), m_roots.end(), item);
            if (it == m_roots.end()) return false; // already deleted
            m_roots.erase(it);
        }
        else if (std::find(parent->children.begin(), parent->children.end(), item) ==
                 parent->children.end())
            return false;
        CRect rect;
        InvalidateBandBelow(GetItemRect(item, rect) ? &rect : nullptr);
        ItemPtr oldFocus = m_focusItem;
        DeleteTree(item);
        if (parent) NumberSiblings(parent->children);
        int count = GetVisibleCount(nullptr);
        m_topIndex = count == 0 ? 0 : std::clamp(m_topIndex, 0, count - 1);
        m_topItem = count == 0 ? nullptr : GetVisibleItem(m_topIndex);
        UpdateVScrollBar();
        ItemPtr newFocus = m_focusItem;
        m_focusItem = oldFocus;
        SetFocusItem(newFocus, false);
        return true;
    }

    // Deletes every item without calling a hook.
    void DeleteAllItems(bool redraw)
    {
        for (const ItemPtr& root : m_roots)
            Unlink(root);
        m_roots.clear();
        m_topIndex = 0;
        m_topItem = nullptr;
        m_focusItem = nullptr;
        m_selectedCount = 0;
        if (redraw)
        {
            UpdateVScrollBar();
            Invalidate(nullptr);
        }
    }

    int GetBaseRowHeight(const ItemPtr& item) const
    {
        if (!item) return 0;
        int height = m_defaultRowHeight;
        if (item->fixedHeight > 0)
            height = item->fixedHeight;
        else if (item->fontStyle >= 0 && item->fontStyle < N && m_styleHeights[item->fontStyle] > 0)
            height = m_styleHeights[item->fontStyle];
        return height + item->extraHeight;
    }

    int GetRowHeight(const ItemPtr& item) const
    {
        if (!item) return 0;
        int base = GetBaseRowHeight(item);
        if (!m_showText || item->text.empty()) return base;
        if (item->cachedHeight != -1) return item->cachedHeight;
        int left = ParagraphLeft(item);
        int right = GetHeaderRight();
        int textHeight =
            m_measureParagraph ? m_measureParagraph(*item, std::max(0, right - left)) : 0;
        item->cachedHeight = base + std::max(0, textHeight);
        return item->cachedHeight;
    }

    // ---- Item state ----

    void ClearSelection(const ItemPtr& except)
    {
        if (m_focusItem && m_focusItem != except)
        {
            SelectItem(m_focusItem, false);
            InvalidateItem(m_focusItem);
        }
        // Rows not made yet cannot be selected.
        for (ItemPtr at = First(); at && m_selectedCount > 0; at = GetNextMade(at))
            if (at != except && at->selected)
            {
                SelectItem(at, false);
                InvalidateItem(at);
            }
    }

    void SelectAll()
    {
        if (m_roots.empty()) return;
        for (ItemPtr at = First(); at; at = GetNextVisible(at))
            SelectItem(at, true);
        Invalidate(nullptr);
    }

    ItemPtr SetFocusItem(const ItemPtr& item, bool repaintOld)
    {
        ItemPtr old = m_focusItem;
        if (item == m_focusItem) return old;
        m_focusItem = item;
        InvalidateItem(item);
        if (repaintOld && old) InvalidateItem(old);
        OnFocusChanged(item);
        return old;
    }

    bool Expand(const ItemPtr& item)
    {
        if (!item || item->expanded || (item->children.empty() && !item->hasChildrenHint))
            return false;
        if (item->hasChildrenHint && !item->populated)
        {
            m_busy = true;
            OnItemExpanding(item);
            item->populated = true;
            m_busy = false;
        }
        CRect rect;
        bool visible = GetItemRect(item, rect);
        item->expanded = true;
        // Rows above the top row may have grown.
        m_topIndex = std::max(0, GetVisibleIndex(m_topItem));
        InvalidateBandBelow(visible ? &rect : nullptr);
        UpdateVScrollBar();
        return true;
    }

    bool Collapse(const ItemPtr& item)
    {
        if (!item || !item->expanded || item->children.empty()) return false;
        CRect rect;
        bool visible = GetItemRect(item, rect);
        item->expanded = false;
        InvalidateBandBelow(visible ? &rect : nullptr);
        // The top row may have been inside the collapsed band.
        if (m_topItem && IsInside(m_topItem, item)) m_topItem = item;
        m_topIndex = std::max(0, GetVisibleIndex(m_topItem));
        UpdateVScrollBar();
        return true;
    }

    bool Toggle(const ItemPtr& item)
    {
        if (!item) return false;
        return item->expanded ? Collapse(item) : Expand(item);
    }

    bool EnsureVisible(const ItemPtr& item)
    {
        if (!item) return false;
        CRect rect;
        if (GetItemRect(item, rect) && rect.top >= m_client.top && rect.bottom <= m_client.bottom)
            return true;
        int c = GetVisibleIndex(item);
        if (c < 0) return false;
        int p = GetRowsPerPage();
        int t = m_topIndex;
        if (c < t)
        {
            if (t - c < p)
            {
                for (int i = 0; i < t - c; ++i)
                    Self()->SendVScroll(SB_LINEUP, 0);
                return true;
            }
            m_topIndex = c;
            m_topItem = item;
        }
        else
        {
            if (c - t - p < p)
            {
                for (int i = 0; i < c - t - p + 2; ++i)
                    Self()->SendVScroll(SB_LINEDOWN, 0);
                return true;
            }
            m_topIndex = c - p + 1;
            m_topItem = GetVisibleItem(m_topIndex);
        }
        m_vscroll.nPos = m_topIndex;
        if (m_window)
        {
            m_window->SetScrollPosition(true, m_topIndex);
            Invalidate(nullptr);
            m_window->UpdateWindow();
        }
        return true;
    }

    bool SetItemImage(const ItemPtr& item, int column, int image)
    {
        if (!item) return false;
        item->cells[column].image = image;
        InvalidateItem(item);
        return true;
    }

    bool SetItemText(const ItemPtr& item, int column, const std::string& text)
    {
        if (!item) return false;
        // A text set again as it is leaves the row unpainted.
        auto cell = item->cells.find(column);
        if (cell != item->cells.end() && cell->second.text == text) return true;
        item->cells[column].text = text;
        InvalidateItem(item);
        return true;
    }

    // With the redraw flag, the rows below move by the change of the row's
    // bottom edge and what they uncover is painted at once.
    bool SetItemFontStyle(const ItemPtr& item, int style, bool redraw)
    {
        if (!item || style < 0 || style >= N) return false;
        if (item->fontStyle == style) return true;
        CRect before;
        bool visible = GetItemRect(item, before);
        item->fontStyle = style;
        item->cachedHeight = -1;
        if (redraw && visible && m_window)
        {
            CRect after = before;
            after.bottom = after.top + GetRowHeight(item);
            if (after.bottom != before.bottom)
                InvalidateBandBelow(&before);
            else
                Invalidate(&before);
            m_window->UpdateWindow();
        }
        return true;
    }

    // Invalidates the row when it is visible; returns whether it did.
    bool InvalidateItem(const ItemPtr& item)
    {
        CRect rect;
        if (!GetItemRect(item, rect)) return false;
        Invalidate(&rect);
        return true;
    }

    bool GetItemRect(const ItemPtr& item, CRect& rect) const
    {
        if (!item) return false;
        int y = m_client.top + m_headerHeight;
        for (ItemPtr at = m_topItem; at && y < m_client.bottom; at = GetNextVisible(at))
        {
            int height = GetRowHeight(at);
            if (at == item)
            {
                rect = CRect(m_client.left, y, m_client.right, y + height);
                return true;
            }
            y += height + m_rowSpacing;
        }
        return false;
    }

    // The row under a client point; fills its rectangle.
    ItemPtr ItemFromPoint(int x, int y, CRect* rowRect = nullptr, int* row = nullptr) const
    {
        int top = m_client.top + m_headerHeight;
        int index = m_topIndex;
        for (ItemPtr at = m_topItem; at && top < m_client.bottom; at = GetNextVisible(at), ++index)
        {
            int height = GetRowHeight(at);
            if (y >= top && y < top + height && x >= m_client.left && x < m_client.right)
            {
                if (rowRect) *rowRect = CRect(m_client.left, top, m_client.right, top + height);
                if (row) *row = index;
                return at;
            }
            top += height + m_rowSpacing;
        }
        return nullptr;
    }

    bool HitTest(int x, int y, HitInfo& info) const
    {
        info = HitInfo();
        if (m_roots.empty()) return false;
        for (int i = 0; i < GetHeaderItemCount(); ++i)
        {
            CRect column;
            GetHeaderItemRect(i, column, m_headerHeight);
            if (x >= column.left - m_hscrollPos && x <= column.right - m_hscrollPos)
                info.column = i;
        }
        CRect rowRect;
        int row = -1;
        ItemPtr item = ItemFromPoint(x, y, &rowRect, &row);
        if (!item) return false;
        info.item = item;
        info.rowRect = rowRect;
        info.row = row;
        RowLayout layout = LayOutRow(item, -m_hscrollPos);
        int iconTop = rowRect.top + (GetBaseRowHeight(item) - 16) / 2;
        CRect button;
        if (item->fullRow) info.column = 0;
        if (layout.buttonX != RowLayout::kNone)
            button = CRect(layout.buttonX, iconTop, layout.buttonX + 16, iconTop + 16);
        CPoint point(x, y);
        bool inButton = layout.buttonX != RowLayout::kNone && button.PtInRect(point);
        bool branch = item->hasChildrenHint || !item->children.empty();
        info.onButton = inButton && branch;
        info.onStateIcon = inButton && !branch && m_leafIconCount == 2 && m_showLeafIcons;
        auto image = layout.imageX.find(info.column);
        if (image != layout.imageX.end())
            info.onImage =
                CRect(image->second, iconTop, image->second + 16, iconTop + 16).PtInRect(point);
        return true;
    }

    // Sorts each top-level item's children with COMP (stable), keeping the
    // top row at its visible index.
    void SortChildren()
    {
        int top = GetVisibleIndex(m_topItem);
        COMP comp(m_sortColumn, m_sortDirection);
        for (const ItemPtr& root : m_roots)
        {
            // The order covers every row: pending ones are made first.
            MakePending(root, true);
            if (root->children.empty()) continue;
            std::stable_sort(root->children.begin(), root->children.end(),
                             [&comp](const ItemPtr& a, const ItemPtr& b) { return comp(a, b); });
            RelinkSiblings(root->children);
            // Stripes follow the new order.
            NumberSiblings(root->children);
        }
        if (top >= 0) m_topItem = GetVisibleItem(top);
        Invalidate(nullptr);
    }

    // The bar shows while the page does not exceed the range, as a bar
    // whose range ends at the row count does.
    void UpdateVScrollBar()
    {
        m_vscroll.nMin = 0;
        m_vscroll.nMax = GetVisibleCount(nullptr);
        m_vscroll.nPage = std::max(1, GetRowsPerPage());
        m_vscroll.nPos = m_topIndex;
        m_hasVScroll = m_vscroll.nPage <= m_vscroll.nMax;
        if (m_window)
            m_window->SetScrollBar(true, m_hasVScroll, m_vscroll.nPos, m_vscroll.nPage,
                                   m_vscroll.nMax + 1);
    }

    void UpdateHScrollBar()
    {
        int right = GetHeaderRight();
        if (m_client.Width() < right)
        {
            m_hasHScroll = true;
            m_hscroll.nMin = 0;
            m_hscroll.nMax = right;
            m_hscroll.nPage = m_client.Width();
            m_hscroll.nPos = m_hscrollPos;
            if (m_window)
                m_window->SetScrollBar(false, true, m_hscrollPos, m_client.Width(), right);
        }
        else if (m_hasHScroll)
        {
            m_hasHScroll = false;
            m_hscrollPos = 0;
            if (m_window)
            {
                m_window->SetScrollBar(false, false, 0, 0, 0);
                PlaceHeader();
                Invalidate(nullptr);
            }
        }
    }

    int GetRowsPerPage() const
    {
        int available = std::max(50, m_client.Height() - m_headerHeight);
        if (!m_topItem) return 1;
        int remainder = available;
        int count = 0;
        for (ItemPtr at = m_topItem; at; at = GetNextVisible(at))
        {
            ++count;
            remainder -= GetRowHeight(at) + m_rowSpacing;
            if (remainder < 1) return count;
        }
        int average = (available - remainder) / count;
        if (average != 0) count = available / average;
        return std::max(1, count);
    }

    // ---- Messages ----

    // A row-wise vertical scroll request; thumb is the thumb position in
    // its low 16 bits.
    void OnVScroll(int code, int thumb) { ScrollRows(code, thumb & 0xFFFF); }

    // As OnVScroll with the thumb's whole position, as the window's bar
    // reports it: a list of more than 65,535 rows is dragged to its end.
    void ScrollRows(int code, int thumb)
    {
        int pos = m_topIndex;
        switch (code)
        {
        case SB_LINEUP:
            pos -= 1;
            break;
        case SB_LINEDOWN:
            pos += 1;
            break;
        case SB_PAGEUP:
            pos -= m_vscroll.nPage;
            break;
        case SB_PAGEDOWN:
            pos += m_vscroll.nPage;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pos = thumb;
            break;
        default:
            break;
        }
        // The range kept in the bar, so that a scroll costs the rows it
        // passes, not the rows the list holds.
        pos = std::clamp(pos, 0, std::max(0, m_vscroll.nMax - 1));
        if (pos == m_topIndex) return;
        int distance = 0;
        for (; m_topItem && m_topIndex < pos; ++m_topIndex)
        {
            if (distance <= m_client.Height()) distance += GetRowHeight(m_topItem) + m_rowSpacing;
            m_topItem = GetNextVisible(m_topItem);
        }
        for (; m_topItem && m_topIndex > pos; --m_topIndex)
        {
            m_topItem = GetPrevVisible(m_topItem);
            if (distance <= m_client.Height()) distance += GetRowHeight(m_topItem) + m_rowSpacing;
        }
        m_vscroll.nPos = m_topIndex;
        if (m_window)
        {
            // The rows below the header move by the distance; the window
            // system keeps no pixels to move, so the moved area is painted.
            CRect rows(m_client.left, m_client.top + m_headerHeight, m_client.right,
                       m_client.bottom);
            if (distance > 0) Invalidate(&rows);
            m_window->UpdateWindow();
            m_window->SetScrollPosition(true, m_topIndex);
        }
    }

    // The wheel scrolls one row per message while the list has its bar.
    void OnMouseWheel(int delta)
    {
        if (!m_hasVScroll || delta == 0) return;
        Self()->SendVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }

    // A pixel-wise horizontal scroll request; returns the new position.
    int OnHScroll(int code, int thumb)
    {
        if (m_client.Width() <= 0 || m_client.Height() <= 0) return m_hscrollPos;
        int pos = m_hscrollPos;
        switch (code)
        {
        case SB_LINELEFT:
            pos -= 30;
            break;
        case SB_LINERIGHT:
            pos += 30;
            break;
        case SB_PAGELEFT:
            pos -= m_client.Width();
            break;
        case SB_PAGERIGHT:
            pos += m_client.Width();
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            pos = thumb & 0xFFFF;
            break;
        default:
            break;
        }
        pos = std::clamp(pos, 0, std::max(0, GetHeaderRight() - m_client.Width()));
        if (pos != m_hscrollPos)
        {
            m_hscrollPos = pos;
            m_hscroll.nPos = pos;
            if (m_window)
            {
                CRect rows(m_client.left, m_client.top + m_headerHeight, m_client.right,
                           m_client.bottom);
                Invalidate(&rows);
                m_window->UpdateWindow();
                PlaceHeader();
                m_window->SetScrollPosition(false, pos);
            }
        }
        return m_hscrollPos;
    }

    // A key press; ctrl and shift say whether those keys are down.
    void OnKeyDown(int vk, bool ctrl, bool shift)
    {
        ItemPtr before = m_focusItem;
        switch (vk)
        {
        case VK_RETURN:
            Toggle(m_focusItem);
            break;
        case VK_DOWN:
        case VK_SPACE:
            MoveFocus(GetNextVisible(m_focusItem), ctrl, shift);
            break;
        case VK_UP:
            MoveFocus(GetPrevVisible(m_focusItem), ctrl, shift);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            Self()->SendVScroll(vk == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
            ClearSelection(nullptr);
            SelectItem(m_topItem, true);
            SetFocusItem(m_topItem, true);
            break;
        case VK_HOME:
        case VK_END:
            if (!m_roots.empty())
            {
                ItemPtr target = vk == VK_HOME ? m_roots.front() : GetLastVisible(nullptr);
                ClearSelection(nullptr);
                SelectItem(target, true);
                SetFocusItem(target, true);
                EnsureVisible(target);
            }
            break;
        case VK_LEFT:
        case VK_SUBTRACT:
            if (ItemPtr item = m_focusItem)
            {
                ClearSelection(nullptr);
                if (Collapse(item) || !item->parent)
                    SelectItem(item, true);
                else
                {
                    ItemPtr parent = item->parent;
                    SelectItem(item, false);
                    SelectItem(parent, true);
                    EnsureVisible(parent);
                    Collapse(parent);
                    SetFocusItem(parent, true);
                }
            }
            break;
        case VK_RIGHT:
        case VK_ADD:
            if (ItemPtr item = m_focusItem)
            {
                ClearSelection(nullptr);
                SelectItem(item, true);
                EnsureVisible(item);
                Expand(item);
            }
            break;
        case 'A':
            if (ctrl) SelectAll();
            break;
        default:
            break;
        }
        bool passesItem = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_ADD || vk == VK_SUBTRACT;
        OnItemKeyDown(vk, passesItem ? before : nullptr);
    }

    // A button press at a client point; flags are MK_SHIFT and MK_CONTROL.
    void OnButtonDown(int x, int y, unsigned flags, bool left)
    {
        if (left) m_downPoint = CPoint(x, y);
        HitInfo info;
        if (!HitTest(x, y, info)) return;
        ItemPtr item = info.item;
        if (!item->selected && !(flags & (MK_SHIFT | MK_CONTROL))) ClearSelection(item);
        if (left && info.onButton) Toggle(item);
        if ((flags & MK_CONTROL) && item->selected)
            SelectItem(item, false);
        else
            SelectItem(item, true);
        if ((flags & MK_SHIFT) && m_focusItem)
        {
            int from = GetVisibleIndex(m_focusItem);
            int to = GetVisibleIndex(item);
            if (from >= 0 && to >= 0)
                for (ItemPtr at = m_focusItem; at && at != item;
                     at = from < to ? GetNextVisible(at) : GetPrevVisible(at))
                {
                    SelectItem(at, true);
                    InvalidateItem(at);
                }
        }
        if (!(item == m_focusItem && item->selected))
        {
            SetFocusItem(item, true);
            InvalidateItem(item);
        }
        if (left)
            OnItemClick(item, info);
        else
            OnItemRClick(item, info);
    }

    void OnButtonDblClk(int x, int y)
    {
        HitInfo info;
        if (!HitTest(x, y, info)) return;
        SelectItem(info.item, true);
        Toggle(info.item);
        OnItemDblClick(info.item);
        SetFocusItem(info.item, true);
        InvalidateItem(info.item);
    }

    // A mouse move; with the left button held beyond 4 pixels from where it
    // went down, the item there is offered for dragging.
    void OnMouseMove(int x, int y, unsigned flags)
    {
        if (flags & MK_LBUTTON)
        {
            if (std::abs(x - m_downPoint.x) > 4 || std::abs(y - m_downPoint.y) > 4)
                OnBeginDrag(ItemFromPoint(m_downPoint.x, m_downPoint.y));
            return;
        }
        if (CPoint(x, y) == m_lastMouse) return;
        m_lastMouse = CPoint(x, y);
        if (m_window)
        {
            m_window->HideTip();
            m_window->StartTipTimer(m_tooltipDelay);
        }
    }

    // A click on a header item of a sortable list.
    void OnHeaderItemClick(int position)
    {
        if (!m_sortable) return;
        int id = GetHeaderItemId(position);
        if (id == m_sortColumn)
            m_sortDirection = -m_sortDirection;
        else
            m_sortColumn = id;
        SortChildren();
    }

    // Paints the rows from the top row down that meet the clip box (client
    // coordinates): the part of the clip box below the header gets the
    // window colour first. Returns whether a row's successor would start
    // below the client bottom (the list then needs its vertical bar).
    bool PaintRows(wxDC& dc, const CRect& clip, bool hasFocus);
    // ---- The window's requests (list_tree_ctrl_events.h) ----
    void HandlePaint(wxDC& dc, const wxRegion& update) override;
    void HandleSize(int width, int height) override;
    void HandleKey(int vk, bool ctrl, bool shift) override;
    void HandleButton(int x, int y, unsigned flags, bool left) override;
    void HandleDblClk(int x, int y) override;
    void HandleMouseMove(int x, int y, unsigned flags) override;
    void HandleScroll(bool vertical, int code, int thumb) override;
    void HandleWheel(int delta) override;
    // The selection colour depends on the focus: the selected rows and the
    // focus row are painted again.
    void HandleFocus(bool /*gained*/) override;
    // The tool tip shows over a row's button, cell image or leaf icon.
    void HandleTipTimer() override;
    // The resize line follows the divider over the rows; when the header
    // lets go, the column takes its width and the delayed updates follow.
    void HandleHeaderTrack(TrackPhase phase, int position, int width) override;
    void HandleHeaderClick(int position) override;
    void HandleDelayUpdate() override;
    // Heights follow the new column widths; the picture painted by the
    // first delayed update used the old ones, so it is painted again.
    void HandleDelayUpdateHScrollBar() override;
    void HandleWindowGone() override;

    // The text drawn for a cell or paragraph text of an item with that data;
    // the derived list hides this to give its own form of its items' texts
    // (true, with the text in out). By default the text is drawn as it is.
    static bool GetItemText(const std::string& /*text*/, const CTreeItemData* /*data*/,
                            std::string& /*out*/)
    {
        return false;
    }

    // The default route of the control's requests to itself.
    void SendVScroll(int code, int thumb) { OnVScroll(code, thumb); }

protected:
    RowLayout LayOutRow(const ItemPtr& item, int dx) const
    {
        return CListTreeCtrlBase::LayOutRow(*this, item, dx);
    }

private:
    T* Self() { return static_cast<T*>(this); }

    int ParagraphLeft(const ItemPtr& item) const
    {
        return LayOutRow(item, 0).paragraphLeft + m_textIndent;
    }

    // ---- Window helpers (nothing without a window) ----

    void Invalidate(const CRect* rect)
    {
        if (m_window) m_window->InvalidateRect(rect, false);
    }

    // The rows from a row's top down to the client bottom (they move when
    // the row's band grows or shrinks); everything when the row is not shown.
    void InvalidateBandBelow(const CRect* row)
    {
        if (!row) return Invalidate(nullptr);
        CRect band(m_client.left, row->top, m_client.right, m_client.bottom);
        Invalidate(&band);
    }

    void InvalidateTrackLine(int x)
    {
        if (x < 0) return;
        CRect line(x, m_client.top + m_headerHeight, x + 1, m_client.bottom);
        Invalidate(&line);
    }

    // The header scrolls with the cells: it starts at -m_hscrollPos.
    void PlaceHeader()
    {
        if (m_window)
            m_window->PlaceHeader(-m_hscrollPos, m_hscrollPos + m_client.right, m_headerHeight);
    }

    // Removes an item and its descendants (children first), moving the
    // focus and the top row off them.
    void DeleteTree(const ItemPtr& item)
    {
        item->pendingChildren = 0;
        while (!item->children.empty())
            DeleteTree(item->children.back());
        if (item == m_focusItem)
        {
            ItemPtr next = GetNextVisible(item);
            m_focusItem = next ? next : GetPrevVisible(item);
        }
        if (item->parent)
        {
            auto& siblings = item->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
        }
        if (item->selected)
        {
            item->selected = false;
            --m_selectedCount;
        }
        if (item == m_topItem)
            m_topItem = item->prevSibling   ? item->prevSibling
                        : item->nextSibling ? item->nextSibling
                                            : item->parent;
        if (item->prevSibling) item->prevSibling->nextSibling = item->nextSibling;
        if (item->nextSibling) item->nextSibling->prevSibling = item->prevSibling;
        item->prevSibling = nullptr;
        item->nextSibling = nullptr;
        item->parent = nullptr;
    }

    // Down and Up: without Ctrl the target is selected (alone unless Shift
    // is down); with Ctrl the selection is left alone. The target becomes the
    // focus row and is scrolled into view.
    void MoveFocus(const ItemPtr& target, bool ctrl, bool shift)
    {
        if (!target) return;
        if (!ctrl)
        {
            if (!shift) ClearSelection(nullptr);
            SelectItem(target, true);
        }
        SetFocusItem(target, true);
        EnsureVisible(target);
    }
};

} // namespace ListTree

#include "feedreader/panes/list_tree_ctrl_events.h"
