/*
 * Keeps a list of tab items together with the index of the selected one. Inserting or deleting
 * shifts that index so that it stays on the same tab, and the changes made here end in
 * ItemsChanged, which a derived strip can override to react. An index out of range changes
 * nothing, except that insertion clamps it to the ends.
 */
#include "feedreader/plugin/tab_control.h"

#include <algorithm>

int CTabControl::InsertItem(int nIndex, const CTabItem& item)
{
    nIndex = std::clamp(nIndex, 0, GetItemCount());
    m_items.insert(m_items.begin() + nIndex, item);
    // With tab 2 selected, an insertion at 2 pushes it to 3; -1 is below every clamped index, so
    // no selection stays none.
    if (m_nCurSel >= nIndex) ++m_nCurSel;
    ItemsChanged();
    return nIndex;
}

bool CTabControl::DeleteItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetItemCount()) return false;
    m_items.erase(m_items.begin() + nIndex);
    if (m_nCurSel == nIndex)
        m_nCurSel = -1;
    else if (m_nCurSel > nIndex)
        --m_nCurSel;
    ItemsChanged();
    return true;
}

bool CTabControl::GetItem(int nIndex, CTabItem& item) const
{
    const CTabItem* p = Item(nIndex);
    if (p) item = *p;
    return p != nullptr;
}

const CTabItem* CTabControl::Item(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() ? &m_items[(size_t)nIndex] : nullptr;
}

bool CTabControl::SetItemText(int nIndex, const CString& strText)
{
    if (nIndex < 0 || nIndex >= GetItemCount()) return false;
    m_items[(size_t)nIndex].strText = strText;
    ItemsChanged();
    return true;
}

int CTabControl::SetCurSel(int nIndex)
{
    int previous = m_nCurSel;
    if (nIndex >= -1 && nIndex < GetItemCount()) m_nCurSel = nIndex;
    if (previous != m_nCurSel) ItemsChanged();
    return previous;
}

int CTabControl::FindItem(LPARAM lParam) const
{
    for (int i = 0; i < GetItemCount(); ++i)
        if (m_items[(size_t)i].lParam == lParam) return i;
    return -1;
}

void CTabControl::SetItemSize(int nWidth, int nHeight)
{
    m_nItemWidth = nWidth;
    m_nItemHeight = nHeight;
    ItemsChanged();
}

void CTabControl::BalanceTabWidths(bool bAutoResize)
{
    if (m_items.empty()) return;
    SetItemSize(BalancedTabWidth(GetClientWidth(), GetItemCount(), bAutoResize), m_nItemHeight);
}

int BalancedTabWidth(int nClientWidth, int nTabs, bool bAutoResize)
{
    if (!bAutoResize) return 90;
    int slots = std::max(nTabs, 2);
    int width = (nClientWidth - 5) / slots;
    // A strip 405 wide with 5 tabs gives 80; one 40 wide with a single tab gives 17, then 20, and
    // the cap leaves 10.
    if (width <= 20) width = 20;
    // The cap comes after the floor: a narrow strip may give less than 20.
    if (width >= nClientWidth / 4) width = nClientWidth / 4;
    return width;
}
