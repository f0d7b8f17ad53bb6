#include "platform/base/large_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

void AdviseLargeBuffer(void* p, size_t n)
{
    if (!p || n < kLargeBufferBytes) return;
    constexpr uintptr_t kBlock = (uintptr_t)2 << 20;
    const uintptr_t begin = ((uintptr_t)p + kBlock - 1) & ~(kBlock - 1);
    const uintptr_t end = ((uintptr_t)p + n) & ~(kBlock - 1);
    if (end <= begin) return;
    // Advice only: a system without large pages refuses it, and the buffer
    // works as before.
    madvise((void*)begin, end - begin, MADV_HUGEPAGE);
}

namespace
{
// The heap's end as the C library tracks it; null where it cannot say.
char* HeapEnd()
{
    void* end = sbrk(0);
    return end == (void*)-1 ? nullptr : static_cast<char*>(end);
}
} // namespace

CHeapGrowthPrefault::CHeapGrowthPrefault() : m_pEnd(HeapEnd()) {}

void CHeapGrowthPrefault::Check()
{
    char* const end = HeapEnd();
#if defined(MADV_POPULATE_WRITE)
    if (end && m_pEnd && end > m_pEnd)
    {
        static const uintptr_t page =
            sysconf(_SC_PAGESIZE) > 0 ? (uintptr_t)sysconf(_SC_PAGESIZE) : 4096;
        const uintptr_t begin = ((uintptr_t)m_pEnd + page - 1) & ~(page - 1);
        // Advice only: a system that cannot fault memory in refuses it, and
        // the pages come on first touch as before.
        if ((uintptr_t)end > begin)
            madvise((void*)begin, (uintptr_t)end - begin, MADV_POPULATE_WRITE);
    }
#endif
    m_pEnd = end;
}
