// Retracing a symbol for a new figure rectangle through sector stretching:
// the text sector whose text lacks the most room in the kept rectangle takes
// the change; when none lacks room, the first sector does.
#include "editor/model/reshape/symbol_trace.h"

#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"

#include <algorithm>

void SetTraceModes(CTraceParams& params, int nKind)
{
    params.nFitMode = (nKind == 1 || nKind == 2) ? 1 : 2;
    params.nBoxMode = (nKind == 1 || nKind == 4 || nKind == 7) ? 3 : 4;
}

void FillTraceParams(CTraceParams& params, const CFigureSymbol& symbol, const RECT& rcKept, int n,
                     const CSize* pExtents)
{
    params.rcKept = rcKept;
    params.nSectors = std::clamp(std::min(n, symbol.GetTextBoxCount()), 0, kMaxTraceSectors);
    for (int i = 0; i < params.nSectors; ++i)
        params.aExtents[i] = pExtents ? pExtents[i] : CSize(0, 0);
}

namespace
{
// How far sector i's text box, laid out in rc, falls short of the text.
int SectorShortfall(const CFigureSymbol& symbol, int i, const RECT& rc, SIZE extent)
{
    CFloatRect box;
    if (!symbol.GetTextBox(i, box)) return 0;
    const float w = box.Width() * (float)(rc.right - rc.left) / 2048.0f;
    const float h = (box.m_fBottom - box.m_fTop) * (float)(rc.bottom - rc.top) / 2048.0f;
    return std::max(0, extent.cx - (int)w) + std::max(0, extent.cy - (int)h);
}
} // namespace

BOOL TraceSymbolOutline(const CFigure& /*fig*/, const RECT& rcKept, const RECT& rcNew,
                        CFigureSymbol& symbol, const CTraceParams& params, int /*nKind*/)
{
    const SIZE a = {rcKept.right - rcKept.left, rcKept.bottom - rcKept.top};
    const SIZE b = {rcNew.right - rcNew.left, rcNew.bottom - rcNew.top};
    if (a.cx <= 0 || a.cy <= 0 || b.cx <= 0 || b.cy <= 0) return FALSE;
    // A plain scale needs nothing of the symbol: its points are in box units.
    if (params.nFitMode == 1 || (a.cx == b.cx && a.cy == b.cy)) return TRUE;
    if (symbol.GetTextBoxCount() == 0) return FALSE;
    int nBest = 0, nMost = -1;
    for (int i = 0; i < params.nSectors; ++i)
    {
        const int s = SectorShortfall(symbol, i, rcKept, params.aExtents[i]);
        if (s > nMost && symbol.CanStretchSector(i, b)) nBest = i, nMost = s;
    }
    // StretchSector moves the text boxes with the points of the region.
    return symbol.StretchSector(nBest, a, b) ? TRUE : FALSE;
}
