// The arithmetic of the style bar, free of windows: how the bar's height is
// shared among its three button grids (labels, figures, connectors), how a
// grid scrolls, which top shows a given style, and the insertion slots a
// drag onto a grid can land in. The bar's windows follow these results.
#pragma once

#include "platform/base/geometry.h"

// The grids in the order the bar stacks them.
enum
{
    SBAR_GRID_LABELS = 0,
    SBAR_GRID_FIGURES = 1,
    SBAR_GRID_CONNECTORS = 2,
    SBAR_GRID_COUNT = 3,
};

constexpr int kStyleBarHeaderHeight = 23;
constexpr int kStyleBarComboHeight = 23;
// The strip the banner keeps at the bottom of the bar.
constexpr int kStyleBarBannerStrip = 36;
constexpr int kStyleBarScrollWidth = 10;
// Button windows a grid can hold.
constexpr int kLabelGridSlots = 30;
constexpr int kStyleGridSlots = 100;

// One grid as the layout sees it: what it has to show (in) and what it
// gets (out).
struct CGridPlan
{
    int nEntries = 0;
    int nColumns = 0;
    int nButtonHeight = 0;
    bool bHeader = false;
    bool bCombo = false;
    int nSlots = kStyleGridSlots;

    int nVisibleRows = 0;
    int nButtonCount = 0;
    bool bScrollBar = false;
    int nMaxTop = 0;
};

// Shares the bar's height among the three grids. When every entry fits,
// each grid shows all of them; otherwise each grid that has entries gets
// one row and the spare room goes first to a short label list, then to a
// short connector list, then in shares to labels, connectors and figures.
// A bar too short for one row per grid shows no buttons at all. A grid
// never gets more buttons than its slots: whole rows of them, the rest is
// reached by scrolling.
void PlanStyleBarLayout(int nBarHeight, CGridPlan (&grids)[SBAR_GRID_COUNT]);

// Scroll codes, as the scroll bar and the wheel give them.
enum
{
    SBAR_LINEUP = 0,
    SBAR_LINEDOWN = 1,
    SBAR_PAGEUP = 2,
    SBAR_PAGEDOWN = 3,
    SBAR_THUMBPOSITION = 4,
    SBAR_THUMBTRACK = 5,
    SBAR_TOP = 6,
    SBAR_BOTTOM = 7,
    SBAR_ENDSCROLL = 8,
};

// The grid's new top (a list position, a multiple of the columns) after a
// scroll code; nPos is the thumb's row for the thumb codes.
int ScrollGridTop(int nCode, int nPos, int nTop, int nMaxTop, int nColumns, int nVisibleRows);

// The top that shows the entry at nEntry: unchanged when one of the
// nButtons buttons from nTop shows it already; else the start of its row,
// or, when it lies after the current top, the top that puts its row last.
int TopToShowEntry(int nEntry, int nTop, int nButtons, int nColumns, int nVisibleRows);

// Insertion slots of a grid of n buttons in c columns: each row has a slot
// before each button and one after its last. The number of slots (1 for a
// grid without buttons), the button a slot stands for, and whether the
// slot's caret is at that button's right edge (a slot that ends a row or
// the last slot) instead of its left edge.
int InsertSlotCount(int nButtons, int nColumns);
int SlotButton(int nSlot, int nColumns);
bool SlotAtRightEdge(int nSlot, int nButtons, int nColumns);
// The caret line of a slot: the button's left or right edge over its
// height, given the button rectangles in order.
CRect SlotCaretRect(int nSlot, int nColumns, const CRect* pButtons, int nButtons);
// The slot whose caret spans the point's y and lies nearest to its x (ties:
// the lower slot); 0 when no caret spans that y.
int NearestSlot(CPoint pt, int nColumns, const CRect* pButtons, int nButtons);
