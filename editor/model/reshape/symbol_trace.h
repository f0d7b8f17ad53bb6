// Retracing a figure symbol's outline and text boxes for a new figure
// rectangle: the growth or shrink goes into the region of the text sector
// that lacks the most room, while the rest of the shape keeps its absolute size
// (corner radii, tabs, other compartments).
#pragma once

#include "platform/base/win_types.h"
#include "platform/base/geometry.h"

class CFigure;
class CFigureSymbol;

constexpr int kMaxTraceSectors = 32;

// What a tracing works from: the two mode fields (SetTraceModes), the
// rectangle the symbol was laid out for and the sizes the text sectors need.
struct CTraceParams
{
    // 1: the whole shape scales; 2: a text sector's region takes the change.
    int nFitMode = 0;
    // 3: the text boxes keep their place in the box; 4: they follow the
    // stretched region.
    int nBoxMode = 0;
    CRect rcKept;
    int nSectors = 0;
    CSize aExtents[kMaxTraceSectors];
};

// Mode fields by outline kind: the first 1 for kinds 1 and 2, else 2; the
// second 3 for kinds 1, 4 and 7, else 4.
void SetTraceModes(CTraceParams& params, int nKind);

// The symbol's part of the record: the kept rectangle and the first n (at
// most 32) sector extents.
void FillTraceParams(CTraceParams& params, const CFigureSymbol& symbol, const RECT& rcKept, int n,
                     const CSize* pExtents);

// Retraces the working symbol from rcKept to rcNew. FALSE when the shape
// refuses the change (nothing is changed then).
BOOL TraceSymbolOutline(const CFigure& fig, const RECT& rcKept, const RECT& rcNew,
                        CFigureSymbol& symbol, const CTraceParams& params, int nKind);
