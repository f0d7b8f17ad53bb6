// CWaypointPath: the fixed-capacity point list through which connector paths
// travel: the chain of connectors joined through junction figures, a path
// being drawn, a route. Each entry holds a point with the figure it lies on
// (and that figure's connection point) and the connector of the segment
// that ends at it. A path is a plain value; its pointers are borrowed from
// the document and valid only while those objects exist.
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
    int nConPtId = -1;
};

class CWaypointPath
{
public:
    static constexpr int kMaxEntries = 51;

    CWaypointPath() = default;

    // Appends an entry; 0 (nothing appended) when the path is full.
    int AddPoint(CPoint pt, CFigure* pFig, int nConPtId, CConnector* pCon);
    void RemoveAll() { m_nCount = 0; }
    int GetCount() const { return m_nCount; }
    int GetSegmentCount() const { return m_nCount > 1 ? m_nCount - 1 : 0; }
    // Entry i, NULL outside the entries.
    const WaypointEntry* GetEntry(int i) const;
    // The 0-based segment whose end entry holds the connector; -1 when none.
    int FindConnectorSegment(const CConnector* pCon) const;
    // Empties the array and appends every entry's point (nothing when the
    // array has no buffer).
    void GetPoints(CPointArray& points) const;
    void Reverse();

private:
    WaypointEntry m_entries[kMaxEntries];
    int m_nCount = 0;
};
