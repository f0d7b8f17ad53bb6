/*
 * Keeps a polygon in one heap block, an int count with its points right behind it, where a null
 * block stands for no polygon. Setting or copying releases the old block first and attaches the
 * new one only once it is filled, so a failure leaves no polygon rather than a partial one.
 */
#include "editor/model/symbols/hot_zone.h"

#include <cstdlib>
#include <cstring>

namespace
{
int BlockCount(const void* block)
{
    int n;
    std::memcpy(&n, block, sizeof n);
    return n;
}
} // namespace

CHotZone& CHotZone::operator=(const CHotZone& o)
{
    if (&o != this) CopyPolygon(o.m_pBlock);
    return *this;
}

void CHotZone::Free()
{
    std::free(m_pBlock);
    m_pBlock = nullptr;
}

int CHotZone::SetPoints(int n, const CFloatPoint* pts)
{
    // The old block goes before pts is read, so pts must not point into this zone's own block.
    Free();
    if (n < kMinPoints || n > kMaxPoints || !pts) return 0;
    void* block = std::malloc(HotZoneBlockSize(n));
    if (!block) return 0;
    std::memcpy(block, &n, sizeof n);
    std::memcpy(static_cast<char*>(block) + 4, pts, sizeof(CFloatPoint) * n);
    m_pBlock = block;
    return 1;
}

int CHotZone::CopyPolygon(const void* block)
{
    // Copying the zone's own block must stop here, as Free would destroy the source; two nulls go
    // on and also give 1.
    if (block == m_pBlock && block) return 1;
    Free();
    if (!block) return 1;
    const int n = BlockCount(block);
    if (n < kMinPoints || n > kMaxPoints) return 0;
    void* copy = std::malloc(HotZoneBlockSize(n));
    if (!copy || !CopyHotZoneBlock(copy, block))
    {
        std::free(copy);
        return 0;
    }
    m_pBlock = copy;
    return 1;
}

BOOL CopyHotZoneBlock(void* pDest, const void* pSrc)
{
    if (!pDest || !pSrc || pDest == pSrc) return FALSE;
    const int n = BlockCount(pSrc);
    if (n < CHotZone::kMinPoints || n > CHotZone::kMaxPoints) return FALSE;
    std::memcpy(pDest, pSrc, HotZoneBlockSize(n));
    return TRUE;
}

bool CHotZone::GetPoints(int& n, CFloatPoint* pts) const
{
    if (!m_pBlock) return false;
    // A null pts asks for the count alone; without a block n stays untouched.
    n = BlockCount(m_pBlock);
    if (pts) std::memcpy(pts, GetPointData(), sizeof(CFloatPoint) * n);
    return true;
}

int CHotZone::GetCount() const
{
    return m_pBlock ? BlockCount(m_pBlock) : 0;
}

const CFloatPoint* CHotZone::GetPointData() const
{
    if (GetCount() <= 0) return nullptr;
    return reinterpret_cast<const CFloatPoint*>(static_cast<const char*>(m_pBlock) + 4);
}

int CHotZone::GetDataSize() const
{
    // Count included: 4 points take 16 * 4 + 4 = 68 bytes.
    return m_pBlock ? HotZoneBlockSize(GetCount()) : 0;
}

bool CHotZone::IsEqual(const CHotZone& o) const
{
    if (!m_pBlock && !o.m_pBlock) return true;
    if (GetCount() != o.GetCount()) return false;
    const CFloatPoint* a = GetPointData();
    const CFloatPoint* b = o.GetPointData();
    if (!a || !b) return true;
    for (int i = 0; i < GetCount(); ++i)
        if (!a[i].IsEqual(b[i])) return false;
    return true;
}
