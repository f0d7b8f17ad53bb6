// The tab items of the plug-in window's tab strip, as the container sees
// them: a text, an image of the strip's image list and the item's data (the
// page object, 0 for none) per tab, the selected tab and the strip's styles.
// CTabControl keeps the items; the strip window that draws them (CDragTab)
// derives from it and answers the window side. Used alone (without a window)
// the window side does nothing, so the container works in a test.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <vector>

class wxWindow;

struct CTabItem
{
    CString strText;
    int nImage = -1;
    LPARAM lParam = 0;
};

class CTabControl
{
public:
    virtual ~CTabControl() = default;

    int GetItemCount() const { return (int)m_items.size(); }
    // Inserts before the index (clamped to the ends); answers the index. The
    // selected tab stays selected.
    int InsertItem(int nIndex, const CTabItem& item);
    // Deletes a tab; the selection follows its tab, and is -1 when the
    // selected tab goes.
    bool DeleteItem(int nIndex);
    bool GetItem(int nIndex, CTabItem& item) const;
    const CTabItem* Item(int nIndex) const;
    bool SetItemText(int nIndex, const CString& strText);
    int GetCurSel() const { return m_nCurSel; }
    // Selects a tab (-1 for none); answers the previous selection.
    int SetCurSel(int nIndex);
    // The tab whose data is the value; -1 for none.
    int FindItem(LPARAM lParam) const;

    bool IsBottom() const { return m_bBottom; }
    bool IsButtons() const { return m_bButtons; }
    // The size every tab has (TCM_SETITEMSIZE).
    int GetItemWidth() const { return m_nItemWidth; }
    int GetItemHeight() const { return m_nItemHeight; }

    // The window side. Without a window: the styles are kept, nothing is drawn.
    virtual wxWindow* GetWindow() const { return nullptr; }
    // The container is going: the strip no longer reaches it.
    virtual void DetachOwner() {}
    virtual void SetBottom(bool bBottom) { m_bBottom = bBottom; }
    virtual void SetButtons(bool bButtons) { m_bButtons = bButtons; }
    // Sizes the tabs (auto-resize: by the strip's width) and shortens their
    // texts to that width.
    virtual void BalanceTabWidths(bool bAutoResize);
    virtual void ItemsChanged() {}
    // A text cut to a width with an ellipsis at its end (unchanged without a
    // window to measure it).
    virtual CString ShortenText(const CString& strText, int) const { return strText; }
    // The strip's client width (by default the width it was told).
    virtual int GetClientWidth() const { return m_nClientWidth; }
    void SetClientWidth(int nWidth) { m_nClientWidth = nWidth; }
    void SetItemSize(int nWidth, int nHeight);

protected:
    std::vector<CTabItem> m_items;
    int m_nCurSel = -1;
    bool m_bBottom = false;
    bool m_bButtons = false;
    int m_nItemWidth = 90;
    int m_nItemHeight = 0;
    int m_nClientWidth = 0;
};

// The width each tab gets: with auto-resize (strip width - 5) over the tab
// count (at least 2), at least 20, then at most a quarter of the strip;
// without it 90.
int BalancedTabWidth(int nClientWidth, int nTabs, bool bAutoResize);
