/*
 * Checks that undoing a change of the document's figure margins restores the margins and the text
 * boxes computed from them. The fixture gives a figure and a style separate copies of one symbol
 * with three text boxes, so the effect on each can be told apart. The tests apply starting
 * margins, keep the boxes, change the margins as an undoable step and compare the boxes again
 * after Undo.
 */
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/tests/shape_symbols.h"

#include <array>
#include <vector>

namespace
{
using Boxes = std::vector<std::array<float, 4>>;

class UndoMarginsTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->DeleteContents());

        // The lines at 600 and 1300 divide the symbol into three stacked text boxes, so the
        // margins are checked on more than a single box.
        CFigureSymbol box = CShapeBuilder("box r3")
                                .Rect(0, 0, 2048, 2048)
                                .Line(0, 600, 2048, 600)
                                .Line(0, 1300, 2048, 1300)
                                .Box(0, 0, 2048, 600)
                                .Box(0, 600, 2048, 1300)
                                .Box(0, 1300, 2048, 2048)
                                .Build();
        figSym = doc->GetFigSymbols()->AddUniqueCopy(&box);
        styleSym = doc->GetFigSymbols()->AddUniqueCopy(&box);
        fig = new CFigure(doc.get());
        fig->m_attribs.m_nSymbol = figSym;
        fig->m_rcBounds.SetRect(100, 100, 400, 500);
        doc->AddFigWithNewId(fig);
        style = doc->GetFigStyles()->NewStyle();
        style->m_attribs.m_nSymbol = styleSym;
        style->m_nWidth = 300;
        style->m_nHeight = 200;
    }
    // Collects boxes until GetTextBox reports none at the index. The floats are later compared
    // exactly, so Undo has to reproduce the same values and not merely close ones.
    Boxes BoxesOf(int nSymbol)
    {
        Boxes v;
        CFloatRect r;
        for (int i = 0; doc->GetFigSymbols()->GetSymbol(nSymbol)->GetTextBox(i, r); ++i)
            v.push_back({r.m_fLeft, r.m_fTop, r.m_fRight, r.m_fBottom});
        return v;
    }
    std::array<int, 4> Margins() const
    {
        // The order is left, right, top, bottom, as in the arguments of SetFigMargins, so {30, 40,
        // 50, 60} can be compared directly.
        return {doc->m_nFigMarginLeft, doc->m_nFigMarginRight, doc->m_nFigMarginTop,
                doc->m_nFigMarginBottom};
    }

    int figSym = -1, styleSym = -1;
    CFigure* fig = nullptr;
    CFigStyle* style = nullptr;
};
} // namespace

TEST_F(UndoMarginsTest, UndoGivesFiguresAndStylesTheirOldMarginsBack)
{
    doc->ApplyFigMargins(11, 12, 13, 14, TRUE);
    // Taken after the starting margins are applied, so these are the boxes for 11, 12, 13, 14 and
    // not those of the bare symbol.
    const Boxes figBefore = BoxesOf(figSym), styleBefore = BoxesOf(styleSym);
    doc->SetModifiedFlag(FALSE);

    ASSERT_EQ(doc->SetFigMargins(30, 40, 50, 60, TRUE), 1);
    EXPECT_EQ(Margins(), (std::array<int, 4>{30, 40, 50, 60}));
    EXPECT_NE(BoxesOf(figSym), figBefore);
    EXPECT_NE(BoxesOf(styleSym), styleBefore);
    EXPECT_TRUE(doc->IsModified());
    int nSize = 0;
    EXPECT_EQ(doc->GetLastUndoStep(&nSize), UDMAC_MARGINS);

    EXPECT_EQ(Undo(doc.get()), UDMAC_MARGINS);
    EXPECT_EQ(Margins(), (std::array<int, 4>{11, 12, 13, 14}));
    EXPECT_EQ(BoxesOf(figSym), figBefore);
    EXPECT_EQ(BoxesOf(styleSym), styleBefore);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(UndoMarginsTest, AStepWithoutStylesLeavesTheStylesAloneOnUndo)
{
    doc->ApplyFigMargins(11, 12, 13, 14, TRUE);
    const Boxes figBefore = BoxesOf(figSym);
    // The style gets margins unlike the document's 11 to 14. If Undo applied the document's old
    // margins to styles as well, the style's boxes would change and the last check would fail.
    style->ApplyTextBoxMargins(25, 25, 25, 25, doc->GetFigSymbols());
    const Boxes styleBefore = BoxesOf(styleSym);

    ASSERT_EQ(doc->SetFigMargins(30, 40, 50, 60, FALSE), 1);
    EXPECT_EQ(BoxesOf(styleSym), styleBefore);
    EXPECT_EQ(Undo(doc.get()), UDMAC_MARGINS);
    EXPECT_EQ(BoxesOf(figSym), figBefore);
    EXPECT_EQ(BoxesOf(styleSym), styleBefore);
}
