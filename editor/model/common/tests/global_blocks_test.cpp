/*
 * Checks comparison and duplication of global memory blocks, and the conversion of pixels to
 * logical units. The block tests build their handles with BlockOf and free them at the end; the
 * unit test changes the shared display metrics and screen height, and restores both.
 */
#include "editor/model/common/global_blocks.h"
#include "editor/model/common/screen_units.h"
#include "editor/model/common/zarn_settings.h"
#include "platform/gdi/dc/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // An empty block is not locked, since there is nothing to copy.
    if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size()), GlobalUnlock(h);
    return h;
}

// 200 bytes that begin like an enhanced metafile (record type 1, " EMF" at
// byte 40), with one byte of the records after the header set.
std::vector<BYTE> EmfLike(BYTE recordByte)
{
    std::vector<BYTE> v(200, 0);
    v[0] = 1;
    std::memcpy(v.data() + 40, " EMF", 4);
    v[150] = recordByte;
    return v;
}
} // namespace

TEST(GlobalBlocks, MetafilesWithEqualHeadersButDifferentRecordsDiffer)
{
    // a and b differ in byte 150 alone, behind the header, so comparing headers would call them
    // equal.
    HGLOBAL a = BlockOf(EmfLike(1)), b = BlockOf(EmfLike(2)), c = BlockOf(EmfLike(1));
    EXPECT_FALSE(MetafileBlocksEqual(a, b)) << "the store must not merge different pictures";
    EXPECT_TRUE(MetafileBlocksEqual(a, c));
    EXPECT_FALSE(GlobalBlocksEqual(a, b));
    EXPECT_TRUE(GlobalBlocksEqual(a, c));
    EXPECT_TRUE(GlobalBlocksEqual(a, a));
    // The low byte of GlobalFlags is the lock count, which shows that each comparison released its
    // locks.
    EXPECT_EQ(0u, GlobalFlags(a) & 0xFF) << "unlocked afterwards";
    for (HGLOBAL h : {a, b, c})
        GlobalFree(h);
}

TEST(GlobalBlocks, SizesNullsAndDuplicates)
{
    HGLOBAL a = BlockOf({1, 2, 3}), longer = BlockOf({1, 2, 3, 4});
    EXPECT_FALSE(GlobalBlocksEqual(a, longer));
    EXPECT_FALSE(GlobalBlocksEqual(a, nullptr));
    // Two null handles do not count as equal blocks.
    EXPECT_FALSE(GlobalBlocksEqual(nullptr, nullptr));

    HGLOBAL copy = GlobalDuplicate(longer);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(longer, copy);
    EXPECT_TRUE(GlobalBlocksEqual(longer, copy));
    EXPECT_EQ(nullptr, GlobalDuplicate(nullptr));
    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    // A block of size 0 has no duplicate; the result is null, as for a null handle.
    EXPECT_EQ(nullptr, GlobalDuplicate(empty));
    HGLOBAL freed = BlockOf({9});
    GlobalFree(freed);
    EXPECT_FALSE(GlobalBlocksEqual(freed, freed)) << "a freed handle is no block";
    for (HGLOBAL h : {a, longer, copy, empty})
        if (h) GlobalFree(h);
}

TEST(ScreenUnits, PixelsToUnitsFollowsTheScreenHeightSetting)
{
    SetDisplayMetrics({1024, 768, 96, 96});
    const float saved = ZarnSettings().ScreenHeight;
    const struct
    {
        float inches;
        int pixels, units;
    } cases[] = {{9.0f, 300, 900}, {9.0f, 1, 3}, {9.0f, 0, 0}, {12.0f, 64, 256}, {8.0f, 7, 19}};
    for (const auto& c : cases)
    {
        ZarnSettings().ScreenHeight = c.inches;
        EXPECT_EQ(c.units, PixelsToUnits(c.pixels)) << c.inches << " " << c.pixels;
    }
    ZarnSettings().ScreenHeight = saved;
    ResetDisplayMetrics();
}
