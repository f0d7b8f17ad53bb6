// The consistency pass a reshapable built-in shape gets after it is read:
// its hot zone and its Fill keep the points of its outline, point for point,
// since the reshape rules edit the three in step.
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/symbols/kind_list.h"
#include "editor/model/symbols/symbol_code.h"

#include <algorithm>
#include <vector>

namespace
{
// Set while the pass runs; a nested call answers true at once.
int g_nSyncGuard = 0;

// The first primitive of the list at pos when it has opcode op and fits the
// code: its point count and the position of its first point.
bool FirstPoints(const BYTE* code, int len, int pos, BYTE op, int& n, int& at)
{
    if (pos < 0 || pos >= len || code[pos] != op) return false;
    const int size = SymbolOperandSize(code + pos, len - pos - 1);
    if (size < 4 || pos + 1 + size > len) return false;
    n = ReadCode<int32_t>(code + pos + 1);
    at = pos + 5;
    return true;
}

bool SamePoint(const CFloatPoint& a, const CFloatPoint& b)
{
    return a.m_fX == b.m_fX && a.m_fY == b.m_fY && a.m_nModeX == b.m_nModeX &&
           a.m_nModeY == b.m_nModeY;
}
} // namespace

bool CFigureSymbol::SyncReshapeOutline()
{
    if (g_nSyncGuard) return true;
    const int kind = m_nShapeKind;
    if (kind == 101)
    {
        g_nSyncGuard = 1;
        POINT p;
        const RECT rc = {0, 0, 100, 100};
        const bool placed = GetHandlePoint(0, p, rc);
        g_nSyncGuard = 0;
        if (!placed) return true;
    }
    if (!IsListedKind("6-18, 22-24, 50, 51, 53-57, 62-64, 72, 75-79, 84, 101, 102, 125, 132, 133, "
                      "145",
                      kind))
        return true;
    int n = 0, outAt = 0;
    if (!FirstPoints(m_code.Data(), m_nCodeLength, m_nOutline, SOP_POLYLINE, n, outAt) ||
        !m_hotZone.HasPoints())
        return false;
    int nFill = 0, fillAt = -1;
    if (HasFill() &&
        !FirstPoints(m_code.Data(), m_nCodeLength, m_nFill, SOP_POLYGON, nFill, fillAt))
        return false;
    std::vector<CFloatPoint> zone(CHotZone::kMaxPoints);
    int nZone = 0;
    if (!m_hotZone.GetPoints(nZone, zone.data())) return false;
    const bool anyZoneCount = kind == 11 || kind == 13;
    if ((!anyZoneCount && nZone != n) || (fillAt >= 0 && nFill != n)) return false;
    bool changed = false;
    for (int i = 0; i < n; ++i)
    {
        const CFloatPoint o = ReadCode<CFloatPoint>(m_code.Data() + outAt + 16 * i);
        if (i < nZone && !SamePoint(zone[i], o)) zone[i] = o, changed = true;
        if (fillAt >= 0 && !SamePoint(ReadCode<CFloatPoint>(m_code.Data() + fillAt + 16 * i), o))
            WriteCode(m_code.Data() + fillAt + 16 * i, o);
    }
    if (changed) m_hotZone.SetPoints(nZone, zone.data());
    return true;
}
