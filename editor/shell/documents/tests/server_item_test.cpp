// The document's own clipboard data: the sample with every object marked
// for copying, written as "Topolux Diagram" bytes, loads back into a
// document that writes the same file.
#include "editor/shell/documents/server_item.h"

#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/group_list.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/tests/fake_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/tests/shell_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// The contents are cleared before the read, so that nothing a new document starts with mixes with
// what the archive holds.
std::unique_ptr<CZarnDoc> LoadDoc(CArchive& ar)
{
    std::unique_ptr<CZarnDoc> pDoc(CZarnDoc::CreateObject());
    pDoc->DeleteContents();
    SerializeZarnDoc(*pDoc, ar);
    return pDoc;
}

// Resetting the options first makes both documents save in the same way, so that their bytes can
// be compared.
std::string WholeFile(CZarnDoc& doc)
{
    doc.ResetSerializeOptions();
    CMemArchive ar;
    EXPECT_TRUE(SaveZarnDoc(doc, ar, TRUE, TRUE));
    return ar.GetData();
}
} // namespace

TEST(NativeClipboardFormat, TheMarkedDiagramLoadsBackIntoAnEqualDocument)
{
    CSettingsGuard settings;
    CFakeShell shell;
    CScopedZarnServices services{ServicesWith(&shell)};
    CFileArchive file(TT_TEST_DATA "/../../../resources/Samples/InitialSample.zrd", CArchive::load);
    std::unique_ptr<CZarnDoc> pDoc = LoadDoc(file);
    ASSERT_GT(pDoc->GetObjCount(), 0);
    // What the copy command marks when everything is selected.
    for (CObjList* pList : {pDoc->m_pObjList, static_cast<CObjList*>(pDoc->m_pStapleList)})
        for (POSITION pos = pList ? pList->GetHeadPosition() : nullptr; pos;)
            pList->GetNextObj(pos)->m_bMark = TRUE;
    // A missing list gives a null position, and the loop does not run. Groups have their own list
    // and are marked separately.
    for (POSITION pos = pDoc->m_pGroupList ? pDoc->m_pGroupList->GetHeadPosition() : nullptr; pos;)
        pDoc->m_pGroupList->GetNextGroup(pos)->m_bMark = TRUE;

    // The block count must be the same again after GlobalFree below: the caller owns the returned
    // block, and MakeNativeBlock leaves no other behind.
    const size_t nBlocks = GlobalBlockCount();
    HGLOBAL hData = CZarnSrvrItem(*pDoc).MakeNativeBlock();
    ASSERT_NE(hData, nullptr);
    EXPECT_TRUE(pDoc->m_bAllObjects) << "the document's options are reset afterwards";
    // The length comes from GlobalSize, so zero bytes in the data are kept. The copy is made
    // before the block is unlocked and freed.
    const std::string bytes(static_cast<const char*>(GlobalLock(hData)), GlobalSize(hData));
    GlobalUnlock(hData);
    GlobalFree(hData);
    EXPECT_EQ(GlobalBlockCount(), nBlocks);

    CMemArchive ar(bytes);
    std::unique_ptr<CZarnDoc> pCopy = LoadDoc(ar);
    EXPECT_EQ(pCopy->GetObjCount(), pDoc->GetObjCount());
    EXPECT_EQ(WholeFile(*pCopy), WholeFile(*pDoc));

    // Without marks only the tables travel.
    for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos;)
        pDoc->m_pObjList->GetNextObj(pos)->m_bMark = FALSE;
    // Just the marks in m_pObjList were cleared. Those on the staples and groups are still set,
    // and yet no object is read back.
    hData = CZarnSrvrItem(*pDoc).MakeNativeBlock();
    ASSERT_NE(hData, nullptr);
    CMemArchive bare(std::string(static_cast<const char*>(GlobalLock(hData)), GlobalSize(hData)));
    GlobalUnlock(hData);
    GlobalFree(hData);
    EXPECT_EQ(LoadDoc(bare)->GetObjCount(), 0);
}
