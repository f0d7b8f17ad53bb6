/*
 * Exercises a store of picture memory blocks, whose records hold a type, a block handle, a file id
 * and a count of uses. Registering a block either adds a record or joins an equal one, in which
 * case the caller's handle is rewritten to the shared block. Releasing the last use removes the
 * record and frees its block. Several tests take GlobalBlockCount at the start and expect the same
 * figure at the end, so a leaked duplicate shows up. The last test drives the store through a
 * document and its figures.
 */
#include "editor/model/objects/figure.h"
#include "editor/model/attributes/graphic_list.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The block is exactly as long as the text, without the terminating zero: "picture" gives 7 bytes.
// Moveable memory has to be locked to get an address for the copy.
HGLOBAL Block(const char* text)
{
    size_t n = std::strlen(text);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), text, n);
    GlobalUnlock(h);
    return h;
}

// An enhanced-metafile-like block: header record type 1, the signature at
// byte 40, then one byte that tells two blocks apart past byte 100.
HGLOBAL EmfBlock(unsigned char tail)
{
    std::vector<unsigned char> b(120, 0);
    b[0] = 1;
    std::memcpy(&b[40], " EMF", 4);
    b[110] = tail;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size());
    std::memcpy(GlobalLock(h), b.data(), b.size());
    GlobalUnlock(h);
    return h;
}

// Figures keep the picture handle as a 32-bit value, and PicturesEqual is given it that way.
// Casting back yields the same handle only if its value fits in 32 bits.
DWORD AsDword(HGLOBAL h)
{
    return (DWORD)(uintptr_t)h;
}
} // namespace

TEST(GraphicList, RegisteringTheSameHandleTwiceCountsTwoUses)
{
    size_t before = GlobalBlockCount();
    CGraphicList store;
    HGLOBAL h = Block("picture");
    // RegisterAlloc may rewrite the handle passed to it, so the second call gets a copy and h
    // stays as allocated.
    HGLOBAL same = h;
    EXPECT_EQ(store.RegisterAlloc(1, h, false), 1);
    EXPECT_EQ(store.RegisterAlloc(1, same, false), 1);
    ASSERT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetAt(0)->m_nUseCount, 2);
    // Uses go from 2 to 1 here and the block stays; the second release reaches 0, which drops the
    // record and frees the block. With no record left, a third release answers 0.
    EXPECT_EQ(store.RegisterDealloc(1, h), 1);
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
    EXPECT_EQ(second, first);
    EXPECT_EQ(store.GetAt(0)->m_nUseCount, 2);
    ASSERT_EQ(store.RegisterAlloc(1, third, true), 1);
    EXPECT_NE(third, first);
    ASSERT_EQ(store.RegisterAlloc(2, otherType, false), 1);
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.RegisterAlloc(0, first, false), 0);
    store.FreeAll();
    EXPECT_EQ(store.GetCount(), 0);
    // Four blocks were allocated but three records remained, so reaching the old count also proves
    // that the replaced duplicate was freed.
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

TEST(GraphicList, EmfsSharingOnlyTheirFirstHundredBytesStayTwoPictures)
{
    CGraphicList store;
    HGLOBAL a = EmfBlock(1);
    HGLOBAL b = EmfBlock(2);
    HGLOBAL c = EmfBlock(1);
    ASSERT_EQ(store.RegisterAlloc(3, a, false), 1);
    ASSERT_EQ(store.RegisterAlloc(3, b, false), 1);
    EXPECT_NE(b, a);
    // c has the same tail as a, so all 120 bytes agree and it joins a's record, leaving two
    // records for three blocks.
    ASSERT_EQ(store.RegisterAlloc(3, c, false), 1);
    EXPECT_EQ(c, a);
    EXPECT_EQ(store.GetCount(), 2);
    EXPECT_TRUE(PicturesEqual(3, AsDword(a), 3, AsDword(c)));
    EXPECT_FALSE(PicturesEqual(3, AsDword(a), 3, AsDword(b)));
    EXPECT_FALSE(PicturesEqual(3, AsDword(a), 2, AsDword(a)));
    store.FreeAll();
}

TEST(GraphicList, ReshareMovesOnlyOntoEarlierRecords)
{
    size_t before = GlobalBlockCount();
    CGraphicList store;
    HGLOBAL first = Block("same");
    HGLOBAL second = Block("same");
    ASSERT_EQ(store.RegisterAlloc(1, first, true), 1);
    ASSERT_EQ(store.RegisterAlloc(1, second, true), 1);
    HGLOBAL h = first;
    // first has no earlier record to move to, so nothing changes. second then finds first's
    // record, moves its use there (1 + 1 = 2) and gets its handle rewritten.
    EXPECT_EQ(store.Reshare(1, h), 0);
    EXPECT_EQ(h, first);
    h = second;
    EXPECT_EQ(store.Reshare(1, h), 1);
    EXPECT_EQ(h, first);
    ASSERT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetAt(0)->m_nUseCount, 2);
    EXPECT_EQ(GlobalBlockCount(), before + 1) << "the duplicate is freed with its last use";
    store.GetAt(0)->m_nPass = 1;
    store.GetAt(0)->m_dwFileId = 9;
    ClearListMarks(store);
    store.ClearIds();
    EXPECT_EQ(store.GetAt(0)->m_nPass, 0);
    EXPECT_EQ(store.FindById(9), nullptr);
    store.FreeAll();
    EXPECT_EQ(GlobalBlockCount(), before);
}

TEST(GraphicList, ReconstructLeavesOneRecordPerContentAndCopiesCountAUse)
{
    CFakeDocServices fakes;
    size_t before = GlobalBlockCount();
    {
        std::unique_ptr<CZarnDoc> doc(CZarnDoc::CreateObject());
        ASSERT_TRUE(doc);
        const size_t docBlocks = GlobalBlockCount(); // the document's own, as its undo buffer
        CFigure* figs[3];
        const char* content[3] = {"picture A", "picture A", "picture B"};
        for (int i = 0; i < 3; ++i)
        {
            figs[i] = new CFigure(doc.get());
            figs[i]->m_attribs.m_nPictureType = 1;
            // The handles are put in the figures directly, without RegisterAlloc;
            // ReconstructGraphicsList has to build the records from the figures.
            figs[i]->m_attribs.m_hPicture = AsDword(Block(content[i]));
            ASSERT_TRUE(doc->AddFigWithNewId(figs[i]));
        }
        doc->ReconstructGraphicsList();
        CGraphicList* store = doc->GetGraphicList();
        ASSERT_EQ(store->GetCount(), 2);
        EXPECT_EQ(figs[1]->m_attribs.m_hPicture, figs[0]->m_attribs.m_hPicture);
        EXPECT_NE(figs[2]->m_attribs.m_hPicture, figs[0]->m_attribs.m_hPicture);
        EXPECT_EQ(store->GetAt(0)->m_nUseCount, 2);
        // Three blocks went in and two are left: the second "picture A" was freed when figs[1] was
        // moved to the block of figs[0].
        EXPECT_EQ(GlobalBlockCount(), docBlocks + 2);

        CFigure* copy = doc->AddCopyOfFig(figs[2], -1);
        ASSERT_TRUE(copy);
        EXPECT_EQ(store->FindHandle(1, (HGLOBAL)(uintptr_t)copy->m_attribs.m_hPicture)->m_nUseCount,
                  2);
        doc->UnregisterGraphic(1, figs[2]->m_attribs.m_hPicture);
        doc->UnregisterGraphic(1, figs[2]->m_attribs.m_hPicture);
        EXPECT_EQ(store->GetCount(), 1);
        EXPECT_EQ(GlobalBlockCount(), docBlocks + 1);
    }
    EXPECT_EQ(GlobalBlockCount(), before) << "closing the document frees what the store held";
}
