/*
 * Moves undo items between variables and a byte buffer through a position that the caller owns.
 * Pushes and pops end in PushRaw and PopRaw, except that PopBlob hands out a blob's bytes in
 * place. Both directions add to the same byte count.
 */
#include "editor/editing/undo_stream.h"

CUndoStream& CUndoStream::PushRaw(const void* p, size_t n)
{
    // Counted before the target check, so the same pushes on a stream without target give the
    // record's size.
    m_nCount += (int)n;
    if (m_ppPos && n)
    {
        std::memcpy(*m_ppPos, p, n);
        *m_ppPos += n;
    }
    return *this;
}

CUndoStream& CUndoStream::PopRaw(void* p, size_t n)
{
    if (m_bBad || !m_ppPos || !*m_ppPos || (m_pLimit && (size_t)(*m_ppPos - m_pLimit) < n))
    {
        m_bBad = true;
        // A failed pop hands back zeros, and since m_bBad stays set, so does each later PopRaw.
        std::memset(p, 0, n);
        return *this;
    }
    *m_ppPos -= n;
    std::memcpy(p, *m_ppPos, n);
    m_nCount += (int)n;
    return *this;
}

CUndoStream& CUndoStream::PushRect(const RECT& r)
{
    return PushInt32(r.left).PushInt32(r.top).PushInt32(r.right).PushInt32(r.bottom);
}

CUndoStream& CUndoStream::PopRect(RECT& r)
{
    int32_t l, t, rt, b;
    PopInt32(b).PopInt32(rt).PopInt32(t).PopInt32(l);
    r.left = l;
    r.top = t;
    r.right = rt;
    r.bottom = b;
    return *this;
}

CUndoStream& CUndoStream::PushBlob(const void* pData, int32_t nLength)
{
    if (nLength > 0) PushRaw(pData, (size_t)nLength);
    return PushInt32(nLength > 0 ? nLength : 0);
}

CUndoStream& CUndoStream::PopBlob(const BYTE*& pData, int32_t& nLength)
{
    pData = nullptr;
    PopInt32(nLength);
    // The count lies after the bytes, so a 3-byte blob is popped as 4 bytes and then 3. Testing
    // m_bBad first also covers a null m_ppPos.
    if (m_bBad || nLength < 0 || (m_pLimit && *m_ppPos - m_pLimit < nLength))
    {
        m_bBad = true;
        nLength = 0;
        return *this;
    }
    *m_ppPos -= nLength;
    m_nCount += nLength;
    pData = *m_ppPos;
    return *this;
}

CUndoStream& CUndoStream::PushString(const char* psz)
{
    int32_t n = psz ? (int32_t)std::strlen(psz) : 0;
    if (n) PushRaw(psz, (size_t)n);
    return PushInt32(n);
}

CUndoStream& CUndoStream::PopString(CString& str)
{
    const BYTE* p = nullptr;
    int32_t n = 0;
    PopBlob(p, n);
    str = (p && n > 0) ? CString(reinterpret_cast<const char*>(p), n) : CString();
    return *this;
}
