#include "platform/base/large_buffers.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The advice may only change how memory is backed, never what it holds:
// a buffer advised after it was filled, at any offset and size, reads back
// the same and takes writes afterwards.
TEST(LargeBuffers, AdviceKeepsWhatABufferHoldsAtAnyOffsetAndSize)
{
    std::vector<unsigned char> block(kLargeBufferBytes * 2 + 12345);
    for (size_t i = 0; i < block.size(); i++)
        block[i] = (unsigned char)(i * 131 + 7);
    const std::vector<unsigned char> before = block;
    for (size_t offset : {0u, 1u, 4095u, 4096u})
        for (size_t n : {(size_t)0, (size_t)100, kLargeBufferBytes - 1, kLargeBufferBytes,
                         block.size() - 4096})
            AdviseLargeBuffer(block.data() + offset, n);
    AdviseLargeBuffer(nullptr, kLargeBufferBytes * 2);
    EXPECT_EQ(block, before);
    block.back() = 1;
    block[kLargeBufferBytes] = 2;
    EXPECT_EQ(block[kLargeBufferBytes], 2);
}

namespace
{
// The pages of [begin, end) in memory, and all of them.
std::pair<size_t, size_t> ResidentPages(char* begin, char* end)
{
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t b = (uintptr_t)begin & ~(page - 1);
    const size_t n = ((uintptr_t)end - b + page - 1) / page;
    std::vector<unsigned char> in(n);
    if (mincore((void*)b, n * page, in.data()) != 0) return {0, n};
    size_t resident = 0;
    for (unsigned char c : in)
        resident += c & 1;
    return {resident, n};
}
} // namespace

// The room the heap gained between two checks is in memory after the
// second, and the objects made in it keep what they hold.
TEST(LargeBuffers, HeapGrowthPrefaultBringsInTheRoomTheHeapGained)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep their own memory, not this heap";
#endif
#if defined(MADV_POPULATE_WRITE)
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    const bool supported = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    munmap(probe, 4096);
    if (!supported) GTEST_SKIP() << "the system cannot fault memory in ahead";
#else
    GTEST_SKIP() << "the system cannot fault memory in ahead";
#endif
    std::vector<std::unique_ptr<std::vector<int>>> objects;
    for (int round = 0; round < 3; round++)
    {
        CHeapGrowthPrefault prefault;
        char* const from = static_cast<char*>(sbrk(0));
        while (static_cast<char*>(sbrk(0)) == from && objects.size() < 2000000)
            objects.push_back(std::make_unique<std::vector<int>>(4, (int)objects.size()));
        char* const to = static_cast<char*>(sbrk(0));
        ASSERT_GT(to, from) << round;
        const auto before = ResidentPages(from, to);
        prefault.Check();
        const auto after = ResidentPages(from, to);
        EXPECT_LT(before.first, before.second) << round;
        EXPECT_EQ(after.first, after.second) << round;
    }
    for (size_t i = 0; i < objects.size(); i++)
        ASSERT_EQ(*objects[i], std::vector<int>(4, (int)i));
}
