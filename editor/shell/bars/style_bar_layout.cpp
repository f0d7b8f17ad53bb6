/*
 * Works out the style bar's geometry with plain numbers, so no window is needed.
 * PlanStyleBarLayout turns the bar height and each grid's entries into rows, buttons and a highest
 * top; ScrollGridTop and TopToShowEntry then move a grid's top within that plan. The slot
 * functions build on one another: NearestSlot tries the caret of each slot, and the caret comes
 * from the slot's button and edge.
 */
#include "editor/shell/bars/style_bar_layout.h"

#include <algorithm>
#include <cstdlib>

namespace
{

// Rounds up: 7 entries in 3 columns give (7 + 2) / 3 = 3 rows. A divisor of zero or less gives 0,
// so a grid without columns never causes a division by zero.
int CeilDiv(int a, int b)
{
    return b > 0 ? (a + b - 1) / b : 0;
}

int AllRows(const CGridPlan& g)
{
    return g.nColumns > 0 ? CeilDiv(g.nEntries, g.nColumns) : 0;
}

// At least 1, because the planner divides the spare room by it.
int Height(const CGridPlan& g)
{
    return std::max(1, g.nButtonHeight);
}

// Gives the grid up to nMax more of its missing rows out of the spare room.
void GrantRows(CGridPlan& g, int& nRest, int nMax, int& nSpare)
{
    const int n = std::clamp(nMax, 0, nRest);
    g.nVisibleRows += n;
    nRest -= n;
    nSpare -= n * Height(g);
}

} // namespace

void PlanStyleBarLayout(int nBarHeight, CGridPlan (&grids)[SBAR_GRID_COUNT])
{
    int nFixed = 0, nNeeded = 0;
    for (CGridPlan& g : grids)
    {
        nFixed += (g.bHeader ? kStyleBarHeaderHeight : 0) + (g.bCombo ? kStyleBarComboHeight : 0);
        g.nButtonCount = g.nColumns > 0 ? g.nEntries : 0;
        g.nVisibleRows = AllRows(g);
        nNeeded += g.nVisibleRows * Height(g);
    }
    nNeeded += nFixed;
    const int nAvailable = nBarHeight - kStyleBarBannerStrip;
    if (nNeeded > nAvailable)
    {
        const int nRoom = nAvailable - nFixed;
        int nMinNeed = 0, rest[SBAR_GRID_COUNT] = {};
        for (int i = 0; i < SBAR_GRID_COUNT; ++i)
        {
            CGridPlan& g = grids[i];
            const int nMin = g.nVisibleRows > 0 ? 1 : 0;
            rest[i] = g.nVisibleRows - nMin;
            g.nVisibleRows = nMin;
            nMinNeed += nMin * Height(g);
        }
        if (nMinNeed < nRoom)
        {
            // Example with 205 pixels spare, rows 30 high and 3 label, 9 figure and 2 connector
            // rows missing: labels need 90, not under 82, and wait; connectors need 60 and get
            // both rows, leaving 145. Labels then get 145 / 3 / 30 = 1 row, leaving 115, and
            // figures 115 / 30 = 3. Each grant lowers nSpare, so the order of these lines decides
            // the shares.
            int nSpare = nRoom - nMinNeed;
            CGridPlan& l = grids[SBAR_GRID_LABELS];
            CGridPlan& f = grids[SBAR_GRID_FIGURES];
            CGridPlan& c = grids[SBAR_GRID_CONNECTORS];
            int& rl = rest[SBAR_GRID_LABELS];
            int& rf = rest[SBAR_GRID_FIGURES];
            int& rc = rest[SBAR_GRID_CONNECTORS];
            // A short label or connector list is shown whole first.
            if (rl * Height(l) < 2 * nSpare / 5) GrantRows(l, rl, rl, nSpare);
            if (rc * Height(c) < 2 * nSpare / 5) GrantRows(c, rc, rc, nSpare);
            if (rl > 0) GrantRows(l, rl, nSpare / 3 / Height(l), nSpare);
            if (rc > 0) GrantRows(c, rc, nSpare / 2 / Height(c), nSpare);
            if (rf > 0) GrantRows(f, rf, nSpare / Height(f), nSpare);
        }
        else
        {
            for (CGridPlan& g : grids)
                g.nVisibleRows = 0;
        }
        for (CGridPlan& g : grids)
            g.nButtonCount = g.nVisibleRows * g.nColumns;
    }
    for (CGridPlan& g : grids)
    {
        // Only whole rows of the grid's button windows.
        if (g.nColumns > 0 && g.nButtonCount > g.nSlots)
            g.nButtonCount = std::max(1, g.nSlots / g.nColumns) * g.nColumns;
        // With 40 entries, 4 columns and 30 slots, the step above leaves 7 whole rows, 28 buttons;
        // the 12 entries left over make nMaxTop 12. This line matters when a single row is wider
        // than the slots.
        g.nButtonCount = std::min(g.nButtonCount, std::max(0, g.nSlots));
        g.nVisibleRows = CeilDiv(g.nButtonCount, g.nColumns);
        g.bScrollBar = g.nButtonCount < g.nEntries;
        g.nMaxTop =
            g.bScrollBar ? g.nColumns * CeilDiv(g.nEntries - g.nButtonCount, g.nColumns) : 0;
    }
}

int ScrollGridTop(int nCode, int nPos, int nTop, int nMaxTop, int nColumns, int nVisibleRows)
{
    const int nPage = nVisibleRows * nColumns;
    switch (nCode)
    {
    case SBAR_LINEUP:
        if (nTop != 0) nTop -= nColumns;
        break;
    case SBAR_LINEDOWN:
        if (nTop < nMaxTop) nTop += nColumns;
        break;
    case SBAR_PAGEUP:
        nTop = std::max(0, nTop - nPage);
        break;
    case SBAR_PAGEDOWN:
        nTop = std::min(nMaxTop, nTop + nPage);
        break;
    case SBAR_THUMBPOSITION:
    case SBAR_THUMBTRACK:
        nTop = nPos * nColumns;
        break;
    case SBAR_TOP:
        nTop = 0;
        break;
    case SBAR_BOTTOM:
        nTop = nMaxTop;
        break;
    default:
        break;
    }
    // Thumb and line steps are not bounded above, so this clamp is what keeps the top within
    // 0..nMaxTop.
    return std::clamp(nTop, 0, std::max(0, nMaxTop));
}

int TopToShowEntry(int nEntry, int nTop, int nButtons, int nColumns, int nVisibleRows)
{
    if (nEntry < 0 || nColumns <= 0) return nTop;
    if (nEntry >= nTop && nEntry < nTop + nButtons) return nTop;
    // Entry 17 in 4 columns starts its row at 16; coming from top 0 with 2 visible rows, the top
    // becomes 12 and shows 12 to 19.
    int nNewTop = nEntry - nEntry % nColumns;
    if (nEntry > nTop) nNewTop -= (std::max(1, nVisibleRows) - 1) * nColumns;
    return std::max(0, nNewTop);
}

int InsertSlotCount(int nButtons, int nColumns)
{
    if (nButtons <= 0 || nColumns <= 0) return 1;
    return nButtons + CeilDiv(nButtons, nColumns);
}

// The result is an insertion index. With 7 buttons in 3 columns, slots 3 and 4 both give 3: the
// first is drawn at the end of row 0, the second at the start of row 1.
int SlotButton(int nSlot, int nColumns)
{
    return nColumns > 0 ? nSlot - nSlot / (nColumns + 1) : 0;
}

bool SlotAtRightEdge(int nSlot, int nButtons, int nColumns)
{
    if (nButtons <= 0) return false;
    return (nSlot + 1) % (nColumns + 1) == 0 || nSlot == InsertSlotCount(nButtons, nColumns) - 1;
}

CRect SlotCaretRect(int nSlot, int nColumns, const CRect* pButtons, int nButtons)
{
    if (nButtons <= 0 || nSlot < 0 || nSlot >= InsertSlotCount(nButtons, nColumns))
        return CRect(0, 0, 0, 0);
    const int b = SlotButton(nSlot, nColumns);
    if (SlotAtRightEdge(nSlot, nButtons, nColumns))
    {
        const CRect& rc = pButtons[b - 1];
        return CRect(rc.right, rc.top, rc.right + 1, rc.bottom);
    }
    const CRect& rc = pButtons[b];
    return CRect(rc.left, rc.top, rc.left + 1, rc.bottom);
}

int NearestSlot(CPoint pt, int nColumns, const CRect* pButtons, int nButtons)
{
    int nBest = -1, nBestDist = 0;
    const int n = InsertSlotCount(nButtons, nColumns);
    for (int s = 0; nButtons > 0 && s < n; ++s)
    {
        const CRect rc = SlotCaretRect(s, nColumns, pButtons, nButtons);
        if (pt.y < rc.top || pt.y >= rc.bottom) continue;
        const int d = std::abs(pt.x - rc.left);
        // The strict comparison keeps the lower slot on a tie.
        if (nBest < 0 || d < nBestDist)
        {
            nBest = s;
            nBestDist = d;
        }
    }
    return nBest < 0 ? 0 : nBest;
}
