/*
 * Checks the symbol and style tables of a document: the fixed entries restored by DeleteContents,
 * the single style of a new document, and the purge of symbols. The tests work on a real CZarnDoc
 * while the fixture holds fake services, and the purge test adds a small user object that refers
 * to a symbol by number.
 */
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/style_edits/symbol_purge.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/tests/fake_services.h"

#include <gtest/gtest.h>

namespace
{
class DocTablesTest : public testing::Test
{
protected:
    // Constructed before the test body and destroyed after it, so the fakes outlive the documents
    // local to a test.
    CFakeDocServices fakes;
};

TEST_F(DocTablesTest, ResetContentsRebuildsTheFixedHeadEntries)
{
    CZarnDoc doc;
    // The second pass starts with "extra" still in the figure table, so a count of 2 shows that
    // the reset really removed it.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(doc.DeleteContents());
        CFigSymbolsLibrary* figs = doc.GetFigSymbols();
        CEndSymbolsLibrary* ends = doc.GetEndSymbols();
        ASSERT_TRUE(figs && ends && doc.GetFigStyles() && doc.GetConStyles());
        ASSERT_EQ(2, figs->GetCount()) << pass;
        EXPECT_STREQ("null", figs->GetSymbol(0)->m_strName);
        EXPECT_STREQ("lbl", figs->GetSymbol(1)->m_strName);
        ASSERT_EQ(1, figs->GetSymbol(1)->GetTextBoxCount());
        CFloatRect box;
        figs->GetSymbol(1)->GetTextBox(0, box);
        EXPECT_TRUE(box.IsEqual(CFloatRect(0, 0, 2048, 2048)));
        ASSERT_EQ(20, ends->GetCount()) << pass;
        EXPECT_STREQ("null", ends->GetSymbol(0)->m_strName);
        EXPECT_STREQ("block shorter (solid)", ends->GetSymbol(19)->m_strName);
        EXPECT_EQ(0, doc.GetFigStyles()->GetCount());
        EXPECT_EQ(0, doc.GetConStyles()->GetCount());

        // Index 19 belongs to the fixed head and is refused; 20 is the first added entry and can
        // go.
        EXPECT_EQ(0, ends->DeleteAt(19));
        CEndSymbol mine;
        mine.m_strName = "mine";
        ASSERT_EQ(20, ends->AddOrReplace(&mine));
        EXPECT_EQ(1, ends->DeleteAt(20));
        CFigureSymbol sym;
        sym.m_strName = "extra";
        figs->AddOrReplace(&sym);
        EXPECT_EQ(0, figs->DeleteAt(1));
    }
}

TEST_F(DocTablesTest, NewDocumentWithoutTemplateHasTheNullLabelStyle)
{
    CZarnDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    CFigStylesLibrary* styles = doc.GetFigStyles();
    ASSERT_TRUE(styles);
    ASSERT_EQ(1, styles->GetCount());
    const CFigStyle* s = styles->GetFigStyle(0);
    EXPECT_STREQ("null", s->m_strName);
    EXPECT_EQ(1, s->m_bLabel);
    EXPECT_EQ(0, s->m_bHasButton);
    EXPECT_EQ(0, s->m_attribs.m_bBindToStyle);
    EXPECT_EQ(0x251E1u, s->m_attribs.m_dwBehavior[0]);
    EXPECT_EQ(0u, s->m_attribs.m_dwBehavior[1]);
    EXPECT_EQ(1, s->m_attribs.m_nSymbol);
    EXPECT_EQ(0x44, s->m_attribs.m_wTextFormat);
    EXPECT_EQ(1, styles->CountLabelStyles());

    // A second new document starts over with exactly one style again.
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(1, doc.GetFigStyles()->GetCount());
}

// Plays a single figure that shows symbol usedFig, so the purge has to keep that number right
// through its shift and replace calls.
class Users : public ISymbolUsers
{
public:
    bool IsFigSymbolUsed(int i) override { return i == usedFig; }
    void ShiftFigSymbolIndexes(int d) override { usedFig -= usedFig >= d ? 1 : 0; }
    void ReplaceFigSymbolIndex(int o, int n) override { usedFig = usedFig == o ? n : usedFig; }
    bool IsEndSymbolUsed(int) override { return false; }
    void ShiftEndSymbolIndexes(int) override {}
    int usedFig = -1;
};

TEST_F(DocTablesTest, PurgeMergesCopiesAndDropsWhatNothingUses)
{
    CZarnDoc doc;
    ASSERT_TRUE(doc.DeleteContents());
    CFigSymbolsLibrary* figs = doc.GetFigSymbols();
    // Two fixed entries come first, so these land at 2, 3 and 4 and make five in all.
    for (const char* n : {"box:1", "box:2", "loose"})
    {
        CFigureSymbol s;
        s.m_strName = n;
        figs->AddOrReplace(&s);
    }
    CEndSymbol end;
    end.m_strName = "loose end";
    doc.GetEndSymbols()->AddOrReplace(&end);

    Users users;
    users.usedFig = 3; // a figure shows "box:2", equal to "box:1"
    // Without users nothing is removed.
    RemoveUnusedSymbols(doc, nullptr);
    EXPECT_EQ(5, figs->GetCount());
    RemoveUnusedSymbols(doc, &users);
    // "box:2" merges into "box:1" at index 2, which the figure then shows, and "loose" goes: two
    // fixed entries plus one.
    ASSERT_EQ(3, figs->GetCount());
    EXPECT_STREQ("box:1", figs->GetSymbol(2)->m_strName);
    EXPECT_EQ(2, users.usedFig);
    EXPECT_EQ(20, doc.GetEndSymbols()->GetCount());
}
} // namespace
