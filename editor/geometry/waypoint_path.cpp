#include "editor/geometry/waypoint_path.h"

#include "editor/geometry/point_array.h"

#include <algorithm>

int CWaypointPath::AddPoint(CPoint pt, CFigure* pFig, int nConPtId, CConnector* pCon)
{
    if (m_nCount >= kMaxEntries) return 0;
    m_entries[m_nCount++] = WaypointEntry{pFig, pCon, pt, nConPtId};
    return 1;
}

const WaypointEntry* CWaypointPath::GetEntry(int i) const
{
    return i >= 0 && i < m_nCount ? &m_entries[i] : nullptr;
}

int CWaypointPath::FindConnectorSegment(const CConnector* pCon) const
{
    if (!pCon) return -1;
    for (int i = 1; i < m_nCount; ++i)
        if (m_entries[i].pCon == pCon) return i - 1;
    return -1;
}

void CWaypointPath::GetPoints(CPointArray& points) const
{
    if (!points.HasBuffer()) return;
    points.RemoveAll();
    for (int i = 0; i < m_nCount; ++i)
        if (!points.AddPoint(m_entries[i].pt)) break;
}

void CWaypointPath::Reverse()
{
    std::reverse(m_entries, m_entries + m_nCount);
}
