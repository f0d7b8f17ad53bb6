/*
 * Compares and duplicates movable memory blocks by their bytes. BlockLock keeps a source block
 * locked for the length of a scope, so the early returns need no unlocking of their own. Handles
 * are only borrowed; the block GlobalDuplicate returns is the caller's to free.
 */
#include "editor/model/common/global_blocks.h"

#include <cstring>

namespace
{
// The block locked for reading while the holder lives.
class BlockLock
{
public:
    explicit BlockLock(HGLOBAL h) : m_h(h), m_p(h ? GlobalLock(h) : nullptr) {}
    ~BlockLock()
    {
        if (m_p) GlobalUnlock(m_h);
    }
    // A copied holder would unlock the same block a second time.
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    const void* Data() const { return m_p; }

private:
    HGLOBAL m_h;
    void* m_p;
};
} // namespace

BOOL GlobalBlocksEqual(HGLOBAL a, HGLOBAL b)
{
    if (!a || !b || (GlobalFlags(a) & GMEM_INVALID_HANDLE) ||
        (GlobalFlags(b) & GMEM_INVALID_HANDLE))
        return FALSE;
    // Tested after the validity check, so an invalid handle does not even equal itself.
    if (a == b) return TRUE;
    const size_t n = GlobalSize(a);
    if (n != GlobalSize(b)) return FALSE;
    if (n == 0) return TRUE;
    BlockLock la(a), lb(b);
    if (!la.Data() || !lb.Data()) return FALSE;
    return std::memcmp(la.Data(), lb.Data(), n) == 0 ? TRUE : FALSE;
}

BOOL MetafileBlocksEqual(HGLOBAL a, HGLOBAL b)
{
    // Enhanced metafiles with equal headers may still draw different
    // pictures, so the records are compared too.
    return GlobalBlocksEqual(a, b);
}

HGLOBAL GlobalDuplicate(HGLOBAL h)
{
    if (!h) return nullptr;
    const size_t n = GlobalSize(h);
    if (n == 0) return nullptr;
    BlockLock src(h);
    if (!src.Data()) return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, n);
    if (!copy) return nullptr;
    void* dst = GlobalLock(copy);
    if (!dst)
    {
        // src unlocks itself on return, but the new block has no owner yet and must be freed here.
        GlobalFree(copy);
        return nullptr;
    }
    std::memcpy(dst, src.Data(), n);
    GlobalUnlock(copy);
    return copy;
}
