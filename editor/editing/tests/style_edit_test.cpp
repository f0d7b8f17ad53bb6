// Editing the style tables through the document: the current styles and the
// objects follow a deletion, renames keep names unique, bound objects take a
// replaced style while unbound ones keep their look, mask edits of a whole
// kind keep the fill rule, and no style edit leaves anything to undo.
#include "editor/model/styles/con_style.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/zarn_doc.h"
#include "undo_test_fixture.h"

#include <gtest/gtest.h>

namespace
{
// Edits the figure and connector style tables through the doc_styles functions and checks what
// follows in the document. Objects refer to styles by table index, so a deletion must renumber
// both the objects and the current styles. The helpers build styles, then objects that are bound
// to them or not. RecordAStep puts a step in the undo history first, so that a test can see the
// style edit empty it. Figure and label styles share one table but have separate current styles.
constexpr int kSymbolNull = 0;  // a symbol without text boxes
constexpr int kLabelSymbol = 1; // the fixed label symbol

class StyleEditTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->DeleteContents());
    }

    // Adds a style whose attributes carry the bind flag and returns its table index. The index is
    // found by name, because AddNewFigStyle answers with 1 for success and not with a position.
    int AddFigStyle(const char* name, BOOL bLabel, int nSymbol = kLabelSymbol,
                    const CConPtList* pPts = nullptr)
    {
        CFigAttribs a;
        a.m_nSymbol = nSymbol;
        a.m_bBindToStyle = 1;
        EXPECT_EQ(1, AddNewFigStyle(*doc, &a, name, FALSE, TRUE, bLabel, "", "", 256, 172, "", "",
                                    pPts, FALSE, ""));
        return doc->GetFigStyles()->FindByName(name);
    }
    int AddConStyle(const char* name)
    {
        CConAttribs a;
        a.m_bBindToStyle = 1;
        EXPECT_EQ(1,
                  AddNewConStyle(*doc, &a, name, FALSE, TRUE, "", "", FALSE, "", 1, FALSE, 0, 90));
        return doc->GetConStyles()->FindByName(name);
    }
    CFigure* AddStyledFig(int nStyle, BOOL bBound)
    {
        CFigure* pFig = AddFig(0, 0, 100, 80);
        pFig->m_attribs.Assign(doc->GetFigStyles()->GetFigStyle(nStyle)->m_attribs);
        // Must follow Assign, which copies the style's own bind flag of 1 and would leave an
        // unbound figure bound.
        pFig->m_attribs.m_bBindToStyle = bBound;
        pFig->m_nStyle = nStyle;
        // Called once m_nStyle is set, since the points to link are those of the figure's style.
        pFig->LinkStyleConPts();
        return pFig;
    }
    // Unlike AddStyledFig, this does not copy the style's attributes. The connector refers to the
    // style and has the bind flag, but keeps its default look until the style is replaced.
    CConnector* AddStyledCon(int nStyle, BOOL bBound)
    {
        CConnector* pCon = AddCon(AddFig(0, 0, 10, 10), AddFig(100, 0, 110, 10));
        pCon->m_nStyle = nStyle;
        pCon->m_attribs.m_bBindToStyle = bBound;
        return pCon;
    }
    // A recorded step, so that a later style edit has something to empty.
    void RecordAStep()
    {
        ASSERT_EQ(1, UndoBeginStep(doc.get(), UDMAC_CREATEFIG));
        CFigure* pFig = NewFig(500, 500, 600, 600);
        ASSERT_TRUE(pFig);
        doc->UndoEndStep();
        ASSERT_TRUE(doc->CanUndo());
    }
};

TEST_F(StyleEditTest, DeletingAStyleRenumbersTheCurrentStylesAndUnbindsItsFigures)
{
    // One connection point on the style, so that the test can see it pass to the figure when the
    // style is deleted.
    CConPtList pts;
    pts.Add(CFloatPoint(1024, 0), "", 0, 1, -1);
    ASSERT_EQ(0, AddFigStyle("fig 0", FALSE));
    ASSERT_EQ(1, AddFigStyle("fig 1", FALSE, kLabelSymbol, &pts));
    ASSERT_EQ(2, AddFigStyle("label 2", TRUE));
    ASSERT_EQ(3, AddFigStyle("label 3", TRUE));
    // The automatic label style is kept by name, not by index, so deleting that style must clear
    // it and not renumber it.
    doc->m_strAutoLabelStyle = "label 2";

    doc->SetCurLblStyle(3);
    doc->SetCurFigStyle(1);
    CFigure* pBound = AddStyledFig(1, TRUE);
    // Differs from the style's own colour, so a figure that went back to the style on unbinding
    // would be caught.
    pBound->m_attribs.m_crBorderColor = RGB(1, 2, 3);
    const CFigAttribs look = pBound->m_attribs;
    CFigure* pAbove = AddStyledFig(3, TRUE);
    RecordAStep();

    // Removing index 2 moves label 3 down to 2, for the current label style and for pAbove alike.
    // Figure style 1 lies below the gap and keeps its number.
    ASSERT_EQ(1, DeleteFigStyle(*doc, 2));
    EXPECT_EQ(2, doc->GetCurLabelStyle()) << "the renumbered label 3";
    EXPECT_EQ(1, doc->GetCurFigStyle());
    EXPECT_EQ(2, pAbove->m_nStyle);
    EXPECT_TRUE(doc->m_strAutoLabelStyle.IsEmpty());
    EXPECT_FALSE(doc->CanUndo());

    // Now the current figure style itself goes. Its figure loses the style and the binding but
    // keeps its look, and pAbove moves down again, from 2 to 1.
    ASSERT_EQ(1, DeleteFigStyle(*doc, 1));
    EXPECT_EQ(-1, doc->GetCurFigStyle()) << "the current style went";
    EXPECT_EQ(-1, pBound->m_nStyle);
    EXPECT_FALSE(pBound->m_attribs.m_bBindToStyle);
    EXPECT_EQ(look.m_crBorderColor, pBound->m_attribs.m_crBorderColor);
    const CConPtList* pOwn = pBound->m_conPts.GetList(TRUE);
    ASSERT_NE(nullptr, pOwn) << "the style's points became the figure's own";
    EXPECT_EQ(1, pOwn->GetCount());
    EXPECT_EQ(1, pAbove->m_nStyle);

    // Two styles are left, so 7 and -1 are both out of range and are refused with 0.
    EXPECT_EQ(0, DeleteFigStyle(*doc, 7));
    EXPECT_EQ(0, DeleteFigStyle(*doc, -1));
}

TEST_F(StyleEditTest, DeletingTheCurrentConnectorStyleMakesTheOneBeforeItCurrent)
{
    for (const char* name : {"c0", "c1", "c2", "c3"})
        AddConStyle(name);
    CConnector* pOfDeleted = AddStyledCon(3, TRUE);
    CConnector* pBelow = AddStyledCon(1, TRUE);
    doc->SetCurConStyle(3);
    RecordAStep();

    ASSERT_EQ(1, DeleteConStyle(*doc, 3));
    // The current style was the one deleted, so the one before it takes over. The figure table
    // differs here: its current style becomes -1.
    EXPECT_EQ(2, doc->GetCurConStyle());
    EXPECT_EQ(-1, pOfDeleted->m_nStyle);
    EXPECT_FALSE(pOfDeleted->m_attribs.m_bBindToStyle);
    EXPECT_EQ(1, pBelow->m_nStyle);
    EXPECT_FALSE(doc->CanUndo());

    ASSERT_EQ(1, DeleteConStyle(*doc, 0));
    // Style 0 lay below the current one, so the current style is the same style as before under a
    // new number, 1 instead of 2.
    EXPECT_EQ(1, doc->GetCurConStyle());
    EXPECT_EQ(0, pBelow->m_nStyle) << "renumbered";
    doc->SetCurConStyle(0);
    ASSERT_EQ(1, DeleteConStyle(*doc, 0));
    EXPECT_EQ(-1, doc->GetCurConStyle()) << "no style before style 0";
    EXPECT_EQ(0, DeleteConStyle(*doc, 5));
}

TEST_F(StyleEditTest, RenamingKeepsNamesUniqueAndTheButtonListsFollow)
{
    AddFigStyle("Box", FALSE);
    AddFigStyle("Oval", FALSE);
    const int nCon = AddConStyle("Line");
    doc->m_figButtons.InsertAt(0, 0, "Box");
    // Ties the button's name to the style in the table, which lets the rename below carry over to
    // the button.
    doc->m_figButtons.Resolve(*doc->GetFigStyles(), false);

    // The search for duplicates must leave out the style being renamed, or confirming a dialog
    // with an unchanged name would fail.
    EXPECT_EQ(1, RenameFigStyle(*doc, 0, "Box")) << "its present name";
    EXPECT_EQ(0, RenameFigStyle(*doc, 0, "Oval")) << "another style's name";
    EXPECT_STREQ("Box", doc->GetFigStyles()->GetStyle(0)->m_strName);
    EXPECT_EQ(0, RenameFigStyle(*doc, 0, ""));
    // The table holds indexes 0 and 1 only. An empty name and a missing style are refused in the
    // same way as a duplicate.
    EXPECT_EQ(0, RenameFigStyle(*doc, 9, "Nine"));

    ASSERT_EQ(1, RenameFigStyle(*doc, 0, "Square"));
    EXPECT_STREQ("Square", doc->GetFigStyles()->GetStyle(0)->m_strName);
    EXPECT_STREQ("Square", doc->m_figButtons.GetName(0));
    EXPECT_EQ(1, RenameConStyle(*doc, nCon, "Wire"));
    EXPECT_EQ(-1, doc->GetConStyles()->FindByName("Line"));
}

TEST_F(StyleEditTest, AFullTableOrALongNameIsRefusedWithAMessage)
{
    CFigAttribs a;
    const char* pszLong = "a name of thirty-one characters";
    // Pins the length, because 31 characters are already too many. Shortening the text would turn
    // the refusal into a success.
    ASSERT_EQ(31, (int)strlen(pszLong));
    EXPECT_EQ(0, AddNewFigStyle(*doc, &a, pszLong, FALSE, TRUE, FALSE, "", "", 256, 172, "", "",
                                nullptr, FALSE, ""));
    EXPECT_EQ(0, doc->GetFigStyles()->GetCount());
    // Exactly one message for each refusal, so the count goes to 1 here and to 2 after the
    // connector style.
    ASSERT_EQ(1u, shell.messages.size());
    EXPECT_EQ("Unable to add another figure style", shell.messages[0]);

    CConAttribs c;
    EXPECT_EQ(0,
              AddNewConStyle(*doc, &c, pszLong, FALSE, TRUE, "", "", FALSE, "", 1, FALSE, 0, 90));
    EXPECT_EQ(0, doc->GetConStyles()->GetCount());
    ASSERT_EQ(2u, shell.messages.size());
    EXPECT_EQ("Unable to add another connector style", shell.messages[1]);
}

TEST_F(StyleEditTest, ReplacingAStyleRestylesOnlyItsBoundObjects)
{
    const int nStyle = AddFigStyle("Box", FALSE);
    AddFigStyle("Other", FALSE);
    CFigure* pBound = AddStyledFig(nStyle, TRUE);
    CFigure* pFree = AddStyledFig(nStyle, FALSE);
    const int nCon = AddConStyle("Line");
    CConnector* pBoundCon = AddStyledCon(nCon, TRUE);
    CConnector* pFreeCon = AddStyledCon(nCon, FALSE);
    // A width that neither the default nor the new style is meant to supply, so a connector that
    // was restyled by mistake shows up.
    pFreeCon->m_attribs.m_nLineWidth = 7;
    RecordAStep();

    // Starting from the style's present attributes keeps its bind flag at 1, so only the border
    // colour changes.
    CFigAttribs a = doc->GetFigStyles()->GetFigStyle(nStyle)->m_attribs;
    a.m_crBorderColor = RGB(200, 0, 0);
    ASSERT_EQ(1, ReplaceFigStyle(*doc, nStyle, &a, FALSE, TRUE, FALSE, "new", "", 300, 200, "", "",
                                 nullptr, FALSE, ""));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(RGB(200, 0, 0), pBound->m_attribs.m_crBorderColor);
    EXPECT_NE(RGB(200, 0, 0), pFree->m_attribs.m_crBorderColor);
    EXPECT_EQ(300, doc->GetFigStyles()->GetFigStyle(nStyle)->m_nWidth);

    CConAttribs c;
    c.m_nLineWidth = 3;
    // These attributes start from the defaults, so the bind flag has to be set by hand, unlike the
    // copy used for the figure style.
    c.m_bBindToStyle = 1;
    // The result is a count and not a plain success flag, so the test asks only for more than 0.
    EXPECT_GT(ReplaceConStyle(*doc, nCon, &c, FALSE, TRUE, nullptr, "", FALSE, "", 1, FALSE, 0, 90),
              0);
    EXPECT_EQ(3, pBoundCon->m_attribs.m_nLineWidth);
    EXPECT_EQ(7, pFreeCon->m_attribs.m_nLineWidth) << "BindToStyle 0 keeps its own";

    // An index out of range changes nothing and answers 0, not the count.
    EXPECT_EQ(0, ReplaceFigStyle(*doc, 2, &a, FALSE, TRUE, FALSE, "", "", 1, 1, "", "", nullptr,
                                 FALSE, ""));
    EXPECT_EQ(0,
              ReplaceConStyle(*doc, 1, &c, FALSE, TRUE, nullptr, "", FALSE, "", 1, FALSE, 0, 90));
}

TEST_F(StyleEditTest, ReplacingWithoutADescriptionKeepsDescriptionAndCategory)
{
    CConAttribs c;
    ASSERT_EQ(1, AddNewConStyle(*doc, &c, "Line", FALSE, TRUE, "kept", "Cat A", FALSE, "", 1, FALSE,
                                0, 90));
    // The null description makes the edit keep the category too, even though a new one is passed.
    // The null attributes are accepted as well.
    ReplaceConStyle(*doc, 0, nullptr, FALSE, TRUE, nullptr, "Cat B", FALSE, "", 1, FALSE, 0, 90);
    const CConStyle* pStyle = doc->GetConStyles()->GetConStyle(0);
    EXPECT_STREQ("kept", pStyle->m_strDescription);
    EXPECT_STREQ("Cat A", pStyle->m_strCategory);
}

TEST_F(StyleEditTest, AMaskEditOfEveryStyleGivesTransparentPicturesAFlatFill)
{
    CFigStylesLibrary* pStyles = doc->GetFigStyles();
    CFigAttribs picture;
    picture.m_nSymbol = kSymbolNull;
    picture.m_nPictureType = 1;
    picture.m_hPicture = 77;
    picture.m_fill.m_nFillType = FILL_TRANSPARENT;
    // Has the same transparent fill as the picture, so the different results below come from the
    // picture and not from the fill type.
    CFigAttribs symbol;
    symbol.m_nSymbol = kLabelSymbol;
    symbol.m_fill.m_nFillType = FILL_TRANSPARENT;
    // Straight into the table: the picture handle is only a marker here.
    pStyles->AddNamedStyle(&picture, "picture", 0, 1, 0, "", "", 256, 172, "", "", nullptr, 0, "");
    pStyles->AddNamedStyle(&symbol, "symbol", 0, 1, 0, "", "", 256, 172, "", "", nullptr, 0, "");
    pStyles->AddNamedStyle(&symbol, "label", 0, 1, 1, "", "", 256, 172, "", "", nullptr, 0, "");
    RecordAStep();

    CFigStyle source;
    source.m_attribs.m_fill.m_nFillType = FILL_TRANSPARENT;
    source.m_attribs.m_fill.m_crFillColorSolid = RGB(0, 128, 0);
    CFigStyleMask mask;
    // Only the colour is masked in. The fill type is not taken from the source, so a change of
    // type can come only from the rule for pictures.
    mask.m_fillMask.m_bColor = 1;
    // Here -3 addresses the whole group of figure styles that are not labels, instead of a single
    // table index.
    ApplyStyleMaskToStyles(*doc, -3, &source, &mask);

    const CFillEffect& pictureFill = pStyles->GetFigStyle(0)->m_attribs.m_fill;
    // A transparent fill would hide the new colour behind the picture style, so it turns flat. The
    // symbol style takes the colour and stays transparent.
    EXPECT_EQ(FILL_FLAT, pictureFill.m_nFillType);
    EXPECT_EQ(RGB(0, 128, 0), pictureFill.m_crFillColorSolid);
    const CFillEffect& symbolFill = pStyles->GetFigStyle(1)->m_attribs.m_fill;
    EXPECT_EQ(FILL_TRANSPARENT, symbolFill.m_nFillType);
    EXPECT_EQ(RGB(0, 128, 0), symbolFill.m_crFillColorSolid);
    EXPECT_NE(RGB(0, 128, 0), pStyles->GetFigStyle(2)->m_attribs.m_fill.m_crFillColorSolid)
        << "label styles are another kind";
    EXPECT_EQ(FILL_TRANSPARENT, source.m_attribs.m_fill.m_nFillType) << "the source is put back";
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(StyleEditTest, TheSelectionStyleIsAQueryThatLeavesTheDocumentUnmodified)
{
    AddFigStyle("A", FALSE);
    AddFigStyle("B", FALSE);
    AddFigStyle("L", TRUE);
    CFigure* pA = AddStyledFig(0, TRUE);
    CFigure* pA2 = AddStyledFig(0, TRUE);
    CFigure* pB = AddStyledFig(1, TRUE);
    CFigure* pLabel = AddStyledFig(2, TRUE);
    // AddStyledFig does not set this from the style, and without it the figure would be counted
    // with the ordinary figures.
    pLabel->m_bLabel = TRUE;
    doc->SetModifiedFlag(FALSE);

    EXPECT_EQ(-1, GetSelectionStyle(*doc, FALSE)) << "nothing selected";
    doc->AddFigToSel(pA, 1, FALSE);
    doc->AddFigToSel(pA2, 2, FALSE);
    doc->AddFigToSel(pLabel, 2, FALSE);
    // The selected label uses style 2 but does not make the answer mixed, because labels are asked
    // about separately through the second argument.
    EXPECT_EQ(0, GetSelectionStyle(*doc, FALSE));
    EXPECT_EQ(2, GetSelectionStyle(*doc, TRUE));
    doc->AddFigToSel(pB, 2, FALSE);
    EXPECT_EQ(-1, GetSelectionStyle(*doc, FALSE)) << "two styles";
    EXPECT_FALSE(doc->IsModified());
}

TEST(PaletteGrid, ColumnsAndRowsFollowTheItemCount)
{
    struct Case
    {
        // With bOne set, four items go into a single column, but nine still make a 3 by 3 grid, so
        // the flag matters only for small counts. Each case here fills its grid exactly, for
        // example 18 as 6 by 3.
        int n, bOne, cols, rows;
    } cases[] = {{0, 0, 0, 0},  {4, 0, 4, 1},  {4, 1, 1, 4},  {8, 0, 4, 2},
                 {10, 0, 5, 2}, {12, 0, 4, 3}, {15, 0, 5, 3}, {18, 0, 6, 3},
                 {20, 0, 5, 4}, {30, 0, 6, 5}, {9, 1, 3, 3}};
    for (const Case& c : cases)
    {
        // Started at -1 so that the case of no items proves both results are written as 0.
        int cols = -1, rows = -1;
        CalcPaletteGrid(c.n, cols, rows, c.bOne);
        EXPECT_EQ(c.cols, cols) << c.n;
        EXPECT_EQ(c.rows, rows) << c.n;
    }
}
} // namespace
