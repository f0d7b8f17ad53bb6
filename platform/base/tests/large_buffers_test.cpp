#include "platform/base/large_buffers.h"

#include <gtest/gtest.h>

#include <cstdint>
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
