// The layout of a symbol's text sectors along one side of a figure: its
// column or row tracks, the strips between the distinct sides of the
// sectors (framed cells, else text boxes). A track keeps its size, the
// sector that covers it (-1 for a strip between sectors or at the edge),
// whether it is linked to the next track (both covered by sectors that
// touch, so a change is shared between them) and its layout type (1 for a
// row whose sector spans every column). A stretch resize gives the tracks
// new sizes and moves every point of the symbol with the track it lies in,
// so that frames, dividers and text boxes follow.
#pragma once

#include "editor/model/symbols/figure_symbol.h"

#include <memory>
#include <vector>

struct CSectorTrack
{
    int nSize = 0;
    int nSector = -1;
    int nLink = 0; // 1: shares a change with the next track
    int nType = 0; // rows: 1 when its sector spans every column
};

struct CSectorLayout
{
    static constexpr int kMaxTracks = 32;
    int nCount = 0;
    // The side being dragged: rows 2 for the bottom, else 1; columns 4 for
    // the right, else 3.
    int nAnchor = 0;
    CSectorTrack tracks[kMaxTracks];

    int Total() const;
    // The track sizes in order.
    std::vector<int> Sizes() const;
};

// What a stretch resize keeps while it runs: whether the figure is
// stretched, the working copy of its symbol, its sector layouts at the
// press and, when its texts wrap to their boxes, the same at the sectors'
// least sizes and those sizes.
struct CSectorStretch
{
    bool bOn = false;
    std::unique_ptr<CFigureSymbol> pCopy;
    CSectorLayout rows, cols, leastRows, leastCols;
    bool bLeast = false;
    int nMins = 0;
    SIZE aMin[CFigureSymbol::kMaxTextBoxes] = {};
};

// The rows (bCols false) or columns of the symbol's sectors in the figure
// rectangle. With minimum sizes (one per sector, at most nMin), each track
// covered by a sector instead takes the part of its size that the sector
// cannot give up: the sector's box keeps its minimum, at least the least
// text sector; a strip between sectors keeps its size. False when the
// symbol has no text sectors, the rectangle is empty or the sectors make
// more tracks than the layout holds.
bool BuildSectorLayout(const CFigureSymbol& sym, const RECT& rc, bool bCols, int nAnchor,
                       CSectorLayout& out, const SIZE* pMinSizes = nullptr, int nMin = 0);

// How a stretch shares a change of the total among the tracks.
struct CTrackStretch
{
    bool bShift = false;     // each track alone; no sector grows
    bool bFromEnd = false;   // the dragged side is the last track's
    bool bKeepType1 = false; // rows of layout type 1 keep their size when growing
};

// The new track sizes for a new total. Shrinking takes the difference from
// the tracks in order from the dragged side, each giving at most what its
// minimum (pMin, the same tracks at their least sizes; NULL: nothing)
// leaves; without Shift a group of linked tracks gives its part together,
// shared in proportion to the members' sizes. What the minimums cannot
// give is then taken in proportion from every track. Growing without Shift
// shares the difference in proportion (the symbol's own layout of the
// larger rectangle), rows of type 1 keeping their size when asked; with
// Shift the sectors keep their sizes and the strip at the dragged side
// takes it all.
std::vector<int> StretchSectorTracks(const CSectorLayout& layout, const CSectorLayout* pMin,
                                     int nTotal, const CTrackStretch& how);

// The symbol laid out for the new rectangle by its sector tracks: handle
// is the one dragged (1..9 as on a telephone keypad), bShift whether Shift
// is held, bKeepRows whether rows of type 1 keep their size while the
// figure grows (the symbol kinds that re-anchor rows), pMinSizes the
// sectors' least sizes (nMin of them; NULL for none). False, with out
// untouched, when the symbol has no sector layout in rcOld.
bool StretchSectorSymbol(const CFigureSymbol& sym, const RECT& rcOld, const RECT& rcNew,
                         int nHandle, bool bShift, bool bKeepRows, const SIZE* pMinSizes, int nMin,
                         CFigureSymbol& out);
