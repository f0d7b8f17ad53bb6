// CWaypointPath: the fixed-capacity point list through which connector paths
// travel: the chain of connectors joined through junction figures, a path
// being drawn, a route. Each entry holds a point with the figure it lies on
// (and that figure's connection point) and the connector of the segment
// that ends at it. A path is a plain value; its pointers are borrowed from
// the document and valid only while those objects exist. What needs the
// document (where an entry meets its figure, the path's place in the
// z-order, loops through pins) lives beside the document (doc_waypoints.h).
#pragma once

#include "platform/base/geometry.h"

class CConnector;
class CFigure;
class CPointArray;

struct WaypointEntry
{
    CFigure* pFig = nullptr;
    CConnector* pCon = nullptr;
    CPoint pt{0, 0};
    // -1 the figure's centre (or no figure), -2 a free point on the figure
    // at pt, 1 or more a connection point of the figure's list.
    int nConPtId = -1;
};

class CWaypointPath
{
public:
    static constexpr int kMaxEntries = 51;

    CWaypointPath() = default;
    CWaypointPath(const CWaypointPath& o) { Assign(o); }
    CWaypointPath& operator=(const CWaypointPath& o) { return Assign(o); }

    // Copies the count and the entries in use.
    CWaypointPath& Assign(const CWaypointPath& o);
    // Appends an entry; 0 (nothing appended) when the path is full.
    int AddPoint(CPoint pt, CFigure* pFig, int nConPtId, CConnector* pCon);
    int AddXY(int x, int y, CFigure* pFig, int nConPtId, CConnector* pCon)
    {
        return AddPoint(CPoint(x, y), pFig, nConPtId, pCon);
    }
    // Overwrites the entry at a 1-based index; 0 when it is not 1 to count.
    int SetEntry(int nIndex1, int x, int y, CFigure* pFig, int nConPtId, CConnector* pCon);
    // Removes the entry at a 0-based index, the later ones moving down; 0
    // when the index is not 0 to count - 1.
    int RemoveAt(int nIndex);
    void RemoveAll() { m_nCount = 0; }
    int GetCount() const { return m_nCount; }
    int GetSegmentCount() const { return m_nCount > 1 ? m_nCount - 1 : 0; }
    int GetFreeSlots() const { return kMaxEntries - m_nCount; }
    // Entry i, NULL outside the entries.
    const WaypointEntry* GetEntry(int i) const;

    // The first and last entries' parts; an empty path gives null, (0,0)
    // and the id 0.
    CFigure* GetFirstFigure() const { return m_nCount ? m_entries[0].pFig : nullptr; }
    CConnector* GetFirstConnector() const { return m_nCount ? m_entries[0].pCon : nullptr; }
    CPoint GetFirstPoint() const { return m_nCount ? m_entries[0].pt : CPoint(0, 0); }
    int GetFirstConPtId() const { return m_nCount ? m_entries[0].nConPtId : 0; }
    CFigure* GetLastFigure() const { return m_nCount ? Last().pFig : nullptr; }
    CConnector* GetLastConnector() const { return m_nCount ? Last().pCon : nullptr; }
    CPoint GetLastPoint() const { return m_nCount ? Last().pt : CPoint(0, 0); }
    int GetLastConPtId() const { return m_nCount ? Last().nConPtId : 0; }
    // The entry before the last: null and (0,0) below two entries.
    CFigure* GetPrevFigure() const { return m_nCount > 1 ? m_entries[m_nCount - 2].pFig : nullptr; }
    CPoint GetPrevPoint() const { return m_nCount > 1 ? m_entries[m_nCount - 2].pt : CPoint(0, 0); }

    // The 0-based segment whose end entry holds the connector; -1 when none.
    int FindConnectorSegment(const CConnector* pCon) const;
    // Empties the array and appends every entry's point (nothing when the
    // array has no buffer).
    void GetPoints(CPointArray& points) const;
    // 1 when a point lies outside the rectangle (right and bottom sides
    // outside).
    int HasPointOutside(const RECT& rc) const;
    // Removes repeated points and, unless bKeepCollinear, the inner points
    // of three in a line along an axis; 1 when anything went.
    int RemoveRedundant(int bKeepCollinear);
    void Reverse();

    // The number of leading entries the two paths share: an entry on a
    // figure matches the same figure at the same connection point (a free
    // point on it, -2, also at the same place); a free point matches the
    // same place. 0 when either path is NULL.
    static int CountCommonEntries(const CWaypointPath* pA, const CWaypointPath* pB);
    // 1 when every entry of a begins b.
    static int IsPrefixOf(const CWaypointPath* pA, const CWaypointPath* pB);

private:
    const WaypointEntry& Last() const { return m_entries[m_nCount - 1]; }

    WaypointEntry m_entries[kMaxEntries];
    int m_nCount = 0;
};
