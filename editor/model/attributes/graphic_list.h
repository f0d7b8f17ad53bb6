// The document's shared store of pictures: one record per picture block
// (type and movable memory handle) with the number of figures and styles
// that show it, a pass flag for save and copy passes and the identifier
// under which the picture is read from or written to a diagram file.
// Registering a handle the store knows adds a use; registering a block whose
// content equals a stored one of the same type frees the new block and hands
// back the stored handle; releasing the last use frees the block. Records the
// file reader adds have no uses until the figures and styles that name them
// register them. Every step writes an "SMEM" line to the diagnostics log.
#pragma once

#include "platform/base/global_memory.h"

#include <memory>
#include <vector>

class CGraphic
{
public:
    // An empty record, the file reader's scratch.
    CGraphic() = default;
    // A record of a registered picture: one use.
    CGraphic(int type, HGLOBAL handle) : m_nType(type), m_hData(handle), m_nUseCount(1) {}
    // A copy of a record read from a file: type, handle and identifier, no
    // uses yet.
    static CGraphic CopyOfLoaded(const CGraphic& loaded);
    // Destroying a record never frees its picture.
    virtual ~CGraphic() = default;

    int m_nType = 0; // 1 DIB, 2 WMF, 3 EMF, 9 ARGB pixels
    HGLOBAL m_hData = nullptr;
    int m_nUseCount = 0;
    int m_nPass = 0;
    DWORD m_dwFileId = 0; // 0: none
};

class CGraphicList
{
public:
    CGraphicList() = default;
    CGraphicList(const CGraphicList&) = delete;
    CGraphicList& operator=(const CGraphicList&) = delete;
    ~CGraphicList() = default;

    // 1 when the picture is now counted (hHandle may have been replaced by
    // an equal stored picture's handle, the new block then freed); 0 for type
    // 0, no handle or no memory.
    int RegisterAlloc(int type, HGLOBAL& hHandle, bool bNoShare);
    // Drops one use of the record; the last use frees the picture and the
    // record. 0 when the record is not in the store.
    int Release(CGraphic* pRecord);
    // Release of the record of (type, handle); 0 when there is none.
    int RegisterDealloc(int type, HGLOBAL hHandle);
    // Appends a copy of a record read from a file (no uses); 0 for none or
    // when memory runs out.
    int AddLoaded(const CGraphic* pLoaded);
    CGraphic* FindHandle(int type, HGLOBAL hHandle) const;
    // The first record with that file identifier; none for 0.
    CGraphic* FindById(DWORD id) const;
    // Moves the picture of (type, hHandle) onto the first earlier record of
    // the same type with equal content: the old record loses a use (freeing
    // its picture with the last), the found one gains one and hHandle names
    // it. 0 when there is no such record or no earlier equal one.
    int Reshare(int type, HGLOBAL& hHandle);
    // Forgets every file identifier, so that a file inserted into the
    // document cannot match older records.
    void ClearIds();
    // One diagnostics line per record.
    void Dump() const;
    // Deletes every record; the pictures stay (their holders may keep them).
    void DeleteAll() { m_records.clear(); }
    // Frees the picture of every record, then deletes the records: the
    // document is emptied and nothing shows them any more.
    void FreeAll();

    int GetCount() const { return (int)m_records.size(); }
    CGraphic* GetAt(int i) const { return i >= 0 && i < GetCount() ? m_records[i].get() : nullptr; }

private:
    bool Append(std::unique_ptr<CGraphic> p);
    std::vector<std::unique_ptr<CGraphic>> m_records;
};

// Sets the pass flag of every record to 0.
void ClearListMarks(CGraphicList& list);

// Two pictures have equal content: the same type, the same block size and
// the same bytes.
bool PicturesEqual(int type1, DWORD handle1, int type2, DWORD handle2);
