#include "platform/base/large_buffers.h"

#include <sys/mman.h>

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
