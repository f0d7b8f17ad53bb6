/*
 * Keeps shared picture memory blocks with a use count each. Registering a block either raises the
 * count of a matching record or adds a new record, and releasing the last use frees the block and
 * erases its record. A block handed in may be freed in favour of an equal one, so the caller must
 * go on with the handle it gets back.
 */
#include "editor/model/graphic_list.h"

#include "editor/model/diag_log.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
unsigned HandleValue(HGLOBAL h)
{
    return (unsigned)(uintptr_t)h;
}
} // namespace

// Takes over the handle itself, not a copy of the memory, so both records name the same block. The
// loaded record's use count is not carried over.
CGraphic CGraphic::CopyOfLoaded(const CGraphic& loaded)
{
    CGraphic copy;
    copy.m_nType = loaded.m_nType;
    copy.m_hData = loaded.m_hData;
    copy.m_dwFileId = loaded.m_dwFileId;
    return copy;
}

bool PictureBlocksEqual(HGLOBAL h1, HGLOBAL h2)
{
    size_t size = GlobalSize(h1);
    // GlobalSize gives 0 for an invalid handle, so such a block equals nothing, not even itself.
    if (size == 0 || size != GlobalSize(h2)) return false;
    if (h1 == h2) return true;
    const void* p1 = GlobalLock(h1);
    const void* p2 = GlobalLock(h2);
    bool equal = p1 && p2 && std::memcmp(p1, p2, size) == 0;
    // Unlocks just what was locked, since either lock can fail alone.
    if (p1) GlobalUnlock(h1);
    if (p2) GlobalUnlock(h2);
    return equal;
}

// Turns a failed allocation into false; the record passed in is then destroyed with the parameter.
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

// The handle is both input and output. With A registered once and B holding the same bytes, A's
// count becomes 2, B is freed and the caller's handle becomes A.
int CGraphicList::RegisterAlloc(int type, HGLOBAL& hHandle, bool bNoShare)
{
    if (type == 0 || !hHandle) return 0;
    DiagLog("SMEM  Register shared memory allocation handle=%08X\n", HandleValue(hHandle));
    if (CGraphic* p = FindHandle(type, hHandle))
    {
        ++p->m_nUseCount;
        DiagLog("SMEM  .. added use count to existing handle %08X (now %d uses)\n",
                HandleValue(hHandle), p->m_nUseCount);
        return 1;
    }
    // Comparing contents can mean reading every block of the type, and bNoShare skips it; the same
    // handle is still recognised above.
    if (!bNoShare)
        for (const std::unique_ptr<CGraphic>& p : m_records)
            if (p->m_nType == type && PictureBlocksEqual(p->m_hData, hHandle))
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

// A count of 0 is ignored and still reported as 1; a count above 1 just goes down by one.
int CGraphicList::Release(CGraphic* pRecord)
{
    if (!pRecord) return 0;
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
    // The record must be found in this list before its block is freed, so a record from elsewhere
    // gives 0.
    auto it = std::find_if(m_records.begin(), m_records.end(),
                           [&](const std::unique_ptr<CGraphic>& p) { return p.get() == pRecord; });
    if (it == m_records.end()) return 0;
    pRecord->m_nUseCount = 0;
    DiagLog("SMEM  ..no uses remaining, freeing handle\n");
    GlobalFree(pRecord->m_hData);
    // Erasing destroys the record, so the caller's pointer must not be used after this.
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

// Adds the record without looking for an equal block, unlike RegisterAlloc.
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

// Id 0 means no id and never matches, so records without one cannot be found here.
CGraphic* CGraphicList::FindById(DWORD id) const
{
    if (id == 0) return nullptr;
    for (const std::unique_ptr<CGraphic>& p : m_records)
        if (p->m_dwFileId == id) return p.get();
    return nullptr;
}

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
