// Pasted text: a label of the current label style at the insert point, its
// text cut to 4095 characters (never inside a character).
#include "editor/shell/commands/clipboard_commands.h"

#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/text/rtf_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Checks that pasted text is cut by characters and becomes a label. The first test runs the
// cutting function alone on a table of short strings, including two-byte UTF-8 characters. The
// second empties a loaded sample document, pastes 5000 characters and examines the one label that
// results.
TEST(PastedText, CutsToItsFirstCharactersWithoutSplittingOne)
{
    const struct
    {
        const char* text;
        int nMax;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 4, "abc"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"}, // two of three e-acute
        {"", 4, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(CutTextToChars(c.text, c.nMax).GetString()), c.expected) << c.text;
}

TEST(PastedText, BecomesALabelHoldingItsFirst4095CharactersAtTheInsertPoint)
{
    CSettingsGuard settings;
    CMessageShell shell;
    CZarnServices services = ZarnServices();
    // Messages go to the recording shell, so the test can check at the end that none was shown.
    services.pShell = &shell;
    CScopedZarnServices scoped(services);
    std::unique_ptr<CZarnDoc> pDoc(CZarnDoc::CreateObject());
    ASSERT_TRUE(pDoc && pDoc->DeleteContents());
    // The sample's label styles, without its objects.
    CFileArchive file(TT_TEST_DATA "/../../../resources/Samples/InitialSample.zrd", CArchive::load);
    SerializeZarnDoc(*pDoc, file);
    pDoc->ClearSelection(FALSE);
    // Takes the tail afresh each time, because deleting an object changes the list; the loop ends
    // when the list is empty.
    while (CDiagramObject* pObj = pDoc->m_pObjList->GetTailObj())
        if (pObj->GetKind() == OBJKIND_FIGURE)
            pDoc->DeleteFig(static_cast<CFigure*>(pObj), FALSE);
        else
            pDoc->DeleteCon(static_cast<CConnector*>(pObj), FALSE, FALSE, FALSE);

    // Longer than the limit by 905 characters, so the cut must take place.
    const std::string text(5000, 'w');
    ASSERT_TRUE(PasteTextAsLabel(*pDoc, CString(text.c_str()), TRUE, CPoint(300, 200)));
    ASSERT_EQ(pDoc->GetObjCount(), 1);
    auto* pLabel = static_cast<CFigure*>(pDoc->m_pObjList->GetHeadObj());
    EXPECT_TRUE(pLabel->IsLabel());
    CString plain;
    pLabel->GetText(plain);
    // The label's text is reduced from RTF to plain text first, or its markup would be counted
    // too.
    RtfToPlainText(plain);
    EXPECT_EQ(plain.GetLength(), 4095);
    EXPECT_TRUE(pLabel->GetBounds().PtInRect(CPoint(300, 200)));
    EXPECT_TRUE(shell.m_texts.empty());
}
