/*
 * Implements a list of waypoints held in a fixed array with a count; slots from the count upwards
 * may hold leftovers and are not read. Editing by index or appending returns 0 and changes nothing
 * when the index or the room is lacking. Removal of redundant points builds on RemoveAt, and the
 * prefix test on the count of common entries.
 */
#include "editor/geometry/waypoint_path.h"

#include "editor/geometry/point_array.h"

#include <algorithm>

CWaypointPath& CWaypointPath::Assign(const CWaypointPath& o)
{
    // Copying onto itself would start std::copy's destination inside its source range, which it
    // does not allow.
    if (&o == this) return *this;
    m_nCount = o.m_nCount;
    std::copy(o.m_entries, o.m_entries + o.m_nCount, m_entries);
    return *this;
}

int CWaypointPath::AddPoint(CPoint pt, CFigure* pFig, int nConPtId, CConnector* pCon)
{
    if (m_nCount >= kMaxEntries) return 0;
    m_entries[m_nCount++] = WaypointEntry{pFig, pCon, pt, nConPtId};
    return 1;
}

int CWaypointPath::SetEntry(int nIndex1, int x, int y, CFigure* pFig, int nConPtId,
                            CConnector* pCon)
{
    if (nIndex1 < 1 || nIndex1 > m_nCount) return 0;
    m_entries[nIndex1 - 1] = WaypointEntry{pFig, pCon, CPoint(x, y), nConPtId};
    return 1;
}

int CWaypointPath::RemoveAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nCount) return 0;
    // The entries move towards the front, so a forward copy is right despite the overlap. For the
    // last entry the range is empty and only the count drops.
    std::copy(m_entries + nIndex + 1, m_entries + m_nCount, m_entries + nIndex);
    --m_nCount;
    return 1;
}

const WaypointEntry* CWaypointPath::GetEntry(int i) const
{
    return i >= 0 && i < m_nCount ? &m_entries[i] : nullptr;
}

int CWaypointPath::FindConnectorSegment(const CConnector* pCon) const
{
    if (!pCon) return -1;
    // Starts at 1 because entry 0 ends no segment; a connector held there alone gives -1.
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

int CWaypointPath::HasPointOutside(const RECT& rc) const
{
    for (int i = 0; i < m_nCount; ++i)
    {
        const CPoint& p = m_entries[i].pt;
        if (p.x < rc.left || p.x >= rc.right || p.y < rc.top || p.y >= rc.bottom) return 1;
    }
    return 0;
}

int CWaypointPath::RemoveRedundant(int bKeepCollinear)
{
    int bRemoved = 0;
    // Each removal starts the scan again from the second entry.
    for (bool bAgain = true; bAgain;)
    {
        bAgain = false;
        for (int i = 1; i < m_nCount; ++i)
        {
            const CPoint& prev = m_entries[i - 1].pt;
            const CPoint& cur = m_entries[i].pt;
            bool bDrop = cur == prev;
            // The first and last points are exempt from the line rule, but a last point that
            // repeats its predecessor still goes.
            if (!bDrop && !bKeepCollinear && i + 1 < m_nCount)
            {
                const CPoint& next = m_entries[i + 1].pt;
                bDrop =
                    (prev.x == cur.x && cur.x == next.x) || (prev.y == cur.y && cur.y == next.y);
            }
            if (bDrop)
            {
                RemoveAt(i);
                bRemoved = 1;
                bAgain = true;
                // The scan must stop here: prev and cur refer to array slots whose contents have
                // just moved, and the new neighbours may now be redundant in turn.
                break;
            }
        }
    }
    return bRemoved;
}

void CWaypointPath::Reverse()
{
    // Entries swap whole, so a connector stays with its point. In a path of two, the connector of
    // the last entry ends up on the first, where FindConnectorSegment does not look.
    std::reverse(m_entries, m_entries + m_nCount);
}

int CWaypointPath::CountCommonEntries(const CWaypointPath* pA, const CWaypointPath* pB)
{
    if (!pA || !pB) return 0;
    int n = 0;
    for (; n < pA->m_nCount && n < pB->m_nCount; ++n)
    {
        const WaypointEntry& a = pA->m_entries[n];
        const WaypointEntry& b = pB->m_entries[n];
        // Without a figure in pA's entry the places alone decide.
        if (a.pFig)
        {
            if (b.pFig != a.pFig || b.nConPtId != a.nConPtId) break;
            // For other ids the figure and id settle the match, so the stored points may differ,
            // as when a figure was at (0, 0) in one path and (40, 40) in the other.
            if (a.nConPtId != -2) continue;
        }
        if (a.pt != b.pt) break;
    }
    return n;
}

int CWaypointPath::IsPrefixOf(const CWaypointPath* pA, const CWaypointPath* pB)
{
    // An empty pA counts as a prefix, since 0 common entries equal its count of 0.
    return pA && CountCommonEntries(pA, pB) == pA->m_nCount ? 1 : 0;
}
