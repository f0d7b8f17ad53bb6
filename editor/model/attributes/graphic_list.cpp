/*
 * Keeps one counted record per picture block, so that figures and styles with equal pictures can
 * share memory. RegisterAlloc adds a use and may swap the caller's handle for a stored one;
 * RegisterDealloc finds the record and passes it to Release, which frees the block with the last
 * use. Records from AddLoaded start with no uses and gain them when RegisterAlloc sees their
 * handle. The list owns its records, but destroying a record leaves the block alone, so only the
 * explicit GlobalFree calls give picture memory back.
 */
#include "editor/model/attributes/graphic_list.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/common/global_blocks.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
// Fits a handle to the %08X log format. The cast keeps only 32 bits, so the result is for printing
// and not for turning back into a handle.
unsigned HandleValue(HGLOBAL h)
{
    return (unsigned)(uintptr_t)h;
}
} // namespace

CGraphic CGraphic::CopyOfLoaded(const CGraphic& loaded)
{
    CGraphic copy;
    copy.m_nType = loaded.m_nType;
    copy.m_hData = loaded.m_hData;
    copy.m_dwFileId = loaded.m_dwFileId;
    return copy;
}

// A zero handle equals nothing, not even another zero. The handles arrive as 32-bit values and are
// widened through uintptr_t before they become HGLOBALs.
bool PicturesEqual(int type1, DWORD handle1, int type2, DWORD handle2)
{
    if (type1 != type2 || !handle1 || !handle2) return false;
    return MetafileBlocksEqual(reinterpret_cast<HGLOBAL>((uintptr_t)handle1),
                               reinterpret_cast<HGLOBAL>((uintptr_t)handle2)) != FALSE;
}

void ClearListMarks(CGraphicList& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        list.GetAt(i)->m_nPass = 0;
}

// Turns running out of memory into false. The record is then destroyed with the parameter, but its
// block survives and remains the caller's.
bool CGraphicList::Append(std::unique_ptr<CGraphic> p)
{
    try
    {
        m_records.push_back(std::move(p));
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

// Example: A is stored with one use and B holds the same bytes. Registering B frees B, sets
// hHandle to A and leaves A with two uses, so the caller must drop any other copy of B's handle.
int CGraphicList::RegisterAlloc(int type, HGLOBAL& hHandle, bool bNoShare)
{
    if (type == 0 || !hHandle) return 0;
    DiagLog("SMEM  Register shared memory allocation handle=%08X\n", HandleValue(hHandle));
    // The handle search has to come before the content search. A block already stored would equal
    // itself there and be freed while its record still pointed to it.
    if (CGraphic* p = FindHandle(type, hHandle))
    {
        ++p->m_nUseCount;
        DiagLog("SMEM  .. added use count to existing handle %08X (now %d uses)\n",
                HandleValue(hHandle), p->m_nUseCount);
        return 1;
    }
    // bNoShare skips only the content search; a handle already in the list has still gained a use
    // above.
    if (!bNoShare)
        for (const std::unique_ptr<CGraphic>& p : m_records)
            if (p->m_nType == type && MetafileBlocksEqual(p->m_hData, hHandle))
            {
                ++p->m_nUseCount;
                DiagLog("SMEM  .. handle %08X freed using %08X instead (now %d uses)\n",
                        HandleValue(hHandle), HandleValue(p->m_hData), p->m_nUseCount);
                GlobalFree(hHandle);
                hHandle = p->m_hData;
                return 1;
            }
    std::unique_ptr<CGraphic> p(new (std::nothrow) CGraphic(type, hHandle));
    if (!p || !Append(std::move(p))) return 0;
    DiagLog("SMEM  ..new CGraphic record added (now 1 use)\n");
    return 1;
}

// Once the last use is gone the record is destroyed, so pRecord must not be used after the call.
int CGraphicList::Release(CGraphic* pRecord)
{
    if (!pRecord) return 0;
    // A loaded record that nothing has registered yet has no uses; it stays, and the call still
    // counts as a success.
    if (pRecord->m_nUseCount == 0)
    {
        DiagLog("SMEM  ..Warning - no uses, deallocation ignored \n");
        return 1;
    }
    if (pRecord->m_nUseCount > 1)
    {
        --pRecord->m_nUseCount;
        DiagLog("SMEM  ..handle %08X still in use (now %d uses)\n", HandleValue(pRecord->m_hData),
                pRecord->m_nUseCount);
        return 1;
    }
    // Searches by the record's address, because erasing needs an iterator and several records may
    // share a type.
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [&](const std::unique_ptr<CGraphic>& p) { return p.get() == pRecord; });
    if (it == m_records.end()) return 0;
    pRecord->m_nUseCount = 0;
    DiagLog("SMEM  ..no uses remaining, freeing handle\n");
    // The block is freed before the erase, since the erase destroys the record that holds its
    // handle.
    GlobalFree(pRecord->m_hData);
    m_records.erase(it);
    return 1;
}

int CGraphicList::RegisterDealloc(int type, HGLOBAL hHandle)
{
    if (type == 0 || !hHandle) return 0;
    DiagLog("SMEM  Register shared memory deallocation handle=%08X\n", HandleValue(hHandle));
    CGraphic* p = FindHandle(type, hHandle);
    if (!p)
    {
        DiagLog("SMEM  No record of allocation for handle %08X\n", HandleValue(hHandle));
        return 0;
    }
    return Release(p);
}

int CGraphicList::AddLoaded(const CGraphic* pLoaded)
{
    if (!pLoaded) return 0;
    std::unique_ptr<CGraphic> p(new (std::nothrow) CGraphic(CGraphic::CopyOfLoaded(*pLoaded)));
    if (!p || !Append(std::move(p))) return 0;
    DiagLog("SMEM  Loaded CGraphic Id=%08X\n", (unsigned)pLoaded->m_dwFileId);
    return 1;
}

CGraphic* CGraphicList::FindHandle(int type, HGLOBAL hHandle) const
{
    if (type == 0 || !hHandle) return nullptr;
    for (const std::unique_ptr<CGraphic>& p : m_records)
        if (p->m_nType == type && p->m_hData == hHandle) return p.get();
    return nullptr;
}

CGraphic* CGraphicList::FindById(DWORD id) const
{
    // 0 stands for no identifier and is what ClearIds writes, so searching for it would otherwise
    // return some unrelated record.
    if (id == 0) return nullptr;
    for (const std::unique_ptr<CGraphic>& p : m_records)
        if (p->m_dwFileId == id) return p.get();
    return nullptr;
}

// Ignores use counts, so any handle still held elsewhere is invalid afterwards. DeleteAll at the
// end only drops the records, whose blocks are gone by then.
void CGraphicList::FreeAll()
{
    // One block may stand in several records only through a fault elsewhere;
    // free each block once.
    std::vector<HGLOBAL> freed;
    for (const std::unique_ptr<CGraphic>& p : m_records)
        if (p->m_hData && std::find(freed.begin(), freed.end(), p->m_hData) == freed.end())
        {
            GlobalFree(p->m_hData);
            freed.push_back(p->m_hData);
        }
    DeleteAll();
}

// With equal blocks A and B, one use each and A stored first, resharing B frees B, gives A two
// uses and sets hHandle to A.
int CGraphicList::Reshare(int type, HGLOBAL& hHandle)
{
    CGraphic* pOld = FindHandle(type, hHandle);
    if (!pOld) return 0;
    CGraphic* pFound = nullptr;
    for (const std::unique_ptr<CGraphic>& p : m_records)
    {
        if (p.get() == pOld) break; // only records added earlier qualify
        if (p->m_nType == type && MetafileBlocksEqual(p->m_hData, hHandle))
        {
            pFound = p.get();
            break;
        }
    }
    // Release may erase pOld from the vector, but pFound stays valid because the records live on
    // the heap and only their owning pointers move.
    if (!pFound || !Release(pOld)) return 0;
    hHandle = pFound->m_hData;
    ++pFound->m_nUseCount;
    DiagLog("SMEM  .. handle %08X added reshare (now %d uses)\n", HandleValue(hHandle),
            pFound->m_nUseCount);
    return 1;
}

void CGraphicList::ClearIds()
{
    for (const std::unique_ptr<CGraphic>& p : m_records)
        p->m_dwFileId = 0;
}

void CGraphicList::Dump() const
{
    int n = 0;
    for (const std::unique_ptr<CGraphic>& p : m_records)
        DiagLog("SMEM: Graphic %d:  Type=%d Handle=%08Xd UseCount=%d\n", ++n, p->m_nType,
                HandleValue(p->m_hData), p->m_nUseCount);
}
