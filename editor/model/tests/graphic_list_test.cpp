/*
 * Checks how CGraphicList shares, counts and releases global memory blocks. Blocks are handed over
 * through RegisterAlloc or AddLoaded, and RegisterDealloc or FreeAll gives them back. The first
 * two tests compare GlobalBlockCount before and after, so a block that is leaked or freed too
 * early shows up as a wrong count.
 */
#include "editor/model/graphic_list.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Copies the text without its terminating zero, so the block holds exactly the visible bytes.
HGLOBAL Block(const char* text)
{
    size_t n = std::strlen(text);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), text, n);
    GlobalUnlock(h);
    return h;
}
} // namespace

TEST(GraphicList, RegisteringTheSameHandleTwiceCountsTwoUses)
{
    size_t before = GlobalBlockCount();
    CGraphicList store;
    HGLOBAL h = Block("picture");
    // RegisterAlloc may rewrite the handle passed to it, so the second call gets its own variable.
    HGLOBAL same = h;
    EXPECT_EQ(store.RegisterAlloc(1, h, false), 1);
    EXPECT_EQ(store.RegisterAlloc(1, same, false), 1);
    ASSERT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetAt(0)->m_nUseCount, 2);
    EXPECT_EQ(store.RegisterDealloc(1, h), 1);
    // One use is left, so the block must still be there; the next release frees it.
    EXPECT_EQ(GlobalBlockCount(), before + 1);
    EXPECT_EQ(store.RegisterDealloc(1, h), 1);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(GlobalBlockCount(), before);
    EXPECT_EQ(store.RegisterDealloc(1, h), 0);
}

TEST(GraphicList, EqualContentIsSharedUnlessToldNotTo)
{
    size_t before = GlobalBlockCount();
    CGraphicList store;
    HGLOBAL first = Block("same bytes");
    HGLOBAL second = Block("same bytes");
    HGLOBAL third = Block("same bytes");
    HGLOBAL otherType = Block("same bytes");
    ASSERT_EQ(store.RegisterAlloc(1, first, false), 1);
    ASSERT_EQ(store.RegisterAlloc(1, second, false), 1);
    // The caller's handle was switched to the block already stored. The test never frees the
    // duplicate itself, so the final block count also proves that the list did.
    EXPECT_EQ(second, first);
    EXPECT_EQ(store.GetAt(0)->m_nUseCount, 2);
    ASSERT_EQ(store.RegisterAlloc(1, third, true), 1);
    EXPECT_NE(third, first);
    ASSERT_EQ(store.RegisterAlloc(2, otherType, false), 1);
    // The shared pair, the copy registered with true and the one of type 2.
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.RegisterAlloc(0, first, false), 0);
    store.FreeAll();
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(GraphicList, LoadedRecordsAreFoundByIdWithoutUses)
{
    CGraphicList store;
    CGraphic loaded;
    loaded.m_nType = 3;
    loaded.m_hData = Block("emf");
    loaded.m_dwFileId = 0x1234;
    ASSERT_EQ(store.AddLoaded(&loaded), 1);
    EXPECT_EQ(store.AddLoaded(nullptr), 0);
    CGraphic* g = store.FindById(0x1234);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->m_nUseCount, 0);
    EXPECT_EQ(g->m_hData, loaded.m_hData);
    EXPECT_EQ(store.FindById(0), nullptr);
    EXPECT_EQ(store.FindById(7), nullptr);
    // Registering the loaded handle gives it its first use.
    HGLOBAL h = loaded.m_hData;
    EXPECT_EQ(store.RegisterAlloc(3, h, false), 1);
    EXPECT_EQ(g->m_nUseCount, 1);
    store.FreeAll();
}
