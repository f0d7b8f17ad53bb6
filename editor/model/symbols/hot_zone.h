// The outline polygon of a symbol, style or figure that is not a plain
// rectangle: 4 to 2048 float points in the 2048 box, or none. Connectors
// attach to it; hit tests and clipping use it. The points live in one block:
// the count, then the points.
#pragma once

#include "editor/geometry/float_geometry.h"
#include "platform/base/win_types.h"

class CHotZone
{
public:
    static constexpr int kMinPoints = 4;
    static constexpr int kMaxPoints = 2048;

    CHotZone() = default;
    ~CHotZone() { Free(); }
    CHotZone(const CHotZone& o) { CopyPolygon(o.m_pBlock); }
    CHotZone& operator=(const CHotZone& o);

    // Forgets the block without freeing it (its owner took it over).
    void Init() { m_pBlock = nullptr; }
    void Free();
    // 0 (and no outline) for fewer than 4 or more than 2048 points or when
    // memory runs out.
    int SetPoints(int n, const CFloatPoint* pts);
    // Copies another zone's block; none gives no outline and 1.
    int CopyPolygon(const void* block);
    bool GetPoints(int& n, CFloatPoint* pts) const;
    int GetCount() const;
    const CFloatPoint* GetPointData() const;
    int GetDataSize() const;
    const void* GetBlock() const { return m_pBlock; }
    bool HasPoints() const { return m_pBlock != nullptr; }
    bool IsEqual(const CHotZone& o) const;

private:
    void* m_pBlock = nullptr;
};

inline int HotZoneBlockSize(int n)
{
    return 16 * n + 4;
}

// Copies the count and points of one polygon block into another of room
// enough; refuses (FALSE) a block copied onto itself and counts outside
// 4..2048.
BOOL CopyHotZoneBlock(void* pDest, const void* pSrc);
