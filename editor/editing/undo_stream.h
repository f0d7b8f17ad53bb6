// CUndoStream: the cursor that writes undo records into the undo buffer and
// reads them back. Pushes write forwards at the target position and move it
// on; pops move the position back by the item's size and read there, so a
// record written as its items in order is read back last item first. A
// stream without target only counts the bytes a record would take. A reading
// stream knows the start of the buffer: a pop that would reach before it
// reads nothing and marks the stream bad, so a damaged buffer is never read
// outside its memory.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <cstring>
#include <type_traits>

class CUndoStream
{
public:
    // Counting only.
    CUndoStream() = default;
    // Writing or reading at *ppPos; pops stop at pLimit (the buffer start).
    explicit CUndoStream(BYTE** ppPos, const BYTE* pLimit = nullptr)
        : m_ppPos(ppPos), m_pLimit(pLimit)
    {
    }

    int GetCount() const { return m_nCount; }
    bool IsBad() const { return m_bBad; }
    // For a reader that finds a value no whole record can hold.
    void SetBad() { m_bBad = true; }

    CUndoStream& PushByte(BYTE v) { return PushRaw(&v, 1); }
    CUndoStream& PushInt16(int16_t v) { return PushRaw(&v, 2); }
    CUndoStream& PushInt32(int32_t v) { return PushRaw(&v, 4); }
    CUndoStream& PushDouble(double v) { return PushRaw(&v, 8); }
    CUndoStream& PushRect(const RECT& r);
    CUndoStream& PushPair(int32_t a, int32_t b) { return PushInt32(a).PushInt32(b); }
    CUndoStream& PushPair(int32_t a, float b) { return PushInt32(a).PushRaw(&b, 4); }
    // The bytes, then their count.
    CUndoStream& PushBlob(const void* pData, int32_t nLength);
    // The characters without terminator, then their count.
    CUndoStream& PushString(const char* psz);
    // A whole record of plain data, as it lies in memory.
    template <class T> CUndoStream& PushRecord(const T& rec)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return PushRaw(&rec, sizeof(T));
    }

    CUndoStream& PopByte(BYTE& v) { return PopRaw(&v, 1); }
    CUndoStream& PopInt16(int16_t& v) { return PopRaw(&v, 2); }
    CUndoStream& PopInt32(int32_t& v) { return PopRaw(&v, 4); }
    CUndoStream& PopDouble(double& v) { return PopRaw(&v, 8); }
    CUndoStream& PopRect(RECT& r);
    CUndoStream& PopPair(int32_t& a, int32_t& b) { return PopInt32(b).PopInt32(a); }
    CUndoStream& PopPair(int32_t& a, float& b) { return PopRaw(&b, 4).PopInt32(a); }
    // Reads a blob's count and points pData at its bytes inside the buffer.
    CUndoStream& PopBlob(const BYTE*& pData, int32_t& nLength);
    CUndoStream& PopString(CString& str);
    template <class T> CUndoStream& PopRecord(T& rec)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return PopRaw(&rec, sizeof(T));
    }

    CUndoStream& PushRaw(const void* p, size_t n);
    CUndoStream& PopRaw(void* p, size_t n);

private:
    int m_nCount = 0;
    BYTE** m_ppPos = nullptr;
    const BYTE* m_pLimit = nullptr;
    bool m_bBad = false;
};
