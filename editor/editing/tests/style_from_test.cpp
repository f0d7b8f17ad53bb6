// New Style From and Update Style From on a document with the real undo
// engine, the name question and the messages answered by fakes.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/style_edits/doc_styles.h"
#include "editor/model/style_edits/doc_style_from.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"

#include <string>
#include <vector>

namespace
{
// Answers the messages with messageAnswer.
class CAnsweringShell : public CFakeShell
{
public:
    int MessageBox(const char* pszText, UINT nType) override
    {
        // The base class records the text, which the tests read back from shell.messages. Only the
        // answer is replaced.
        CFakeShell::MessageBox(pszText, nType);
        return messageAnswer;
    }
    int messageAnswer = IDOK;
};

// Each question for a style name records the name it was offered and
// answers with the next of styleNames (IDCANCEL when none is left).
class CStyleNameDialogs : public CFakeDialogs, public IStyleNameDialogs
{
public:
    int AskStyleName(int nKind, CString& strName) override
    {
        styleNameKinds.push_back(nKind);
        // strName carries the proposal in and the answer out, so the offered name must be stored
        // before it is overwritten.
        offeredNames.push_back(strName.GetString());
        if (styleNames.empty()) return IDCANCEL;
        strName = styleNames.front().c_str();
        styleNames.erase(styleNames.begin());
        return IDOK;
    }
    std::vector<std::string> styleNames;
    std::vector<std::string> offeredNames;
    std::vector<int> styleNameKinds;
};

// The fixture is built with the answering shell, so a test can choose through shell.messageAnswer
// how the next question is answered.
class StyleFromTest : public CUndoDocFixture<CAnsweringShell>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<CAnsweringShell>::SetUp();
        ASSERT_TRUE(doc->DeleteContents());
    }
    void SelectOnly(CDiagramObject* pObj)
    {
        // Cleared first, because AddObjToSel would otherwise add to the selection and the commands
        // would see several objects.
        doc->ClearSelection(FALSE);
        doc->AddObjToSel(pObj, 2, FALSE);
    }
    // Returns the table index found by name. Callers check that it is at least 0, which also shows
    // that the style was really added.
    int AddFigStyle(const char* pszName, BOOL bLabel = FALSE, const char* pszDefaultText = "")
    {
        CFigAttribs attribs;
        AddNewFigStyle(*doc, &attribs, pszName, TRUE, TRUE, bLabel, "", "", 200, 100,
                       pszDefaultText, "", nullptr, FALSE, "");
        return doc->GetFigStyles()->FindByName(pszName);
    }

    CStyleNameDialogs dialogs;
    // Declared after dialogs, so it is destroyed first and the installed services do not outlive
    // the object they point to.
    CScopedZarnServices withDialogs{ServicesWith(&shell, nullptr, &dialogs)};
};

TEST_F(StyleFromTest, ASingleLabelNamesTheNewStyleWithItsBreaksAsSpaces)
{
    CFigure* pFig = NewFig(100, 100, 400, 300);
    CFigure* pLabel = NewFig(100, 20, 300, 60);
    pLabel->m_bLabel = TRUE;
    auto* pStaple = new CStaple(doc.get());
    // This link is what lets the proposal reach the label: only the figure gets selected, and the
    // name comes from the text of the label attached to it.
    pStaple->SetFigLabel(pFig, 127, 0, pLabel, 127, 255, 0, -40);
    doc->AppendStaple(pStaple);
    const struct
    {
        const char* text;
        // The \line code and the space that ends it together become one space. The second text is
        // cut between words at 27 characters, since adding " for" would make 31, a length the
        // style table refuses.
        const char* name;
    } cases[] = {
        {"Order\\line Entry", "Order Entry"},
        {"An order label that runs on for longer", "An order label that runs on"},
    };
    SelectOnly(pFig);
    for (const auto& c : cases)
    {
        pLabel->SetTexts(c.text, "");
        CString strLabel;
        EXPECT_STREQ(ProposeNewStyleName(*doc, ID_NEW_FIG_STYLE_FROM, &strLabel), c.name);
        EXPECT_FALSE(strLabel.IsEmpty());
    }

    dialogs.styleNames = {"Order Entry"};
    // Set again because the loop above left the long text in the label.
    pLabel->SetTexts("Order\\line Entry", "");
    ASSERT_TRUE(RunStyleFromCommand(*doc, ID_NEW_FIG_STYLE_FROM));
    const int nStyle = doc->GetFigStyles()->FindByName("Order Entry");
    ASSERT_GE(nStyle, 0);
    EXPECT_EQ(pFig->m_nStyle, nStyle) << "the figure takes its new style";
    const CFigStyle* pStyle = doc->GetFigStyles()->GetFigStyle(nStyle);
    // The new style asks for an automatic label because the figure it was made from has one.
    EXPECT_TRUE(pStyle->m_bAutoLabel);
    // The size comes from the figure's bounds: 400 - 100 wide and 300 - 100 high.
    EXPECT_EQ(pStyle->m_nWidth, 300);
    EXPECT_EQ(pStyle->m_nHeight, 200);
    EXPECT_FALSE(pStyle->m_bLabel);
}

TEST_F(StyleFromTest, UnlabelledFiguresProposeTheNextFigureStyleNumber)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        ASSERT_GE(AddFigStyle(name), 0);
    ASSERT_EQ(doc->GetFigStyles()->GetCount(), 5);
    SelectOnly(NewFig(100, 100, 400, 300));
    // The number is the count of styles plus one, and the names A to E play no part in it.
    EXPECT_STREQ(ProposeNewStyleName(*doc, ID_NEW_FIG_STYLE_FROM), "Figure Style 6");
    dialogs.styleNames = {"Figure Style 6"};
    ASSERT_TRUE(RunStyleFromCommand(*doc, ID_NEW_FIG_STYLE_FROM));
    SelectOnly(NewFig(500, 100, 800, 300));
    EXPECT_STREQ(ProposeNewStyleName(*doc, ID_NEW_FIG_STYLE_FROM), "Figure Style 7");

    // A name the table holds is refused with message 517 and asked again.
    ASSERT_GE(AddFigStyle("Figure Style 8"), 0);
    // The first answer is already in the table and the second is free, so the command must ask
    // twice.
    dialogs.styleNames = {"A", "Mine"};
    // Drops the offer from the earlier run, so the indexes below count only the questions of this
    // one.
    dialogs.offeredNames.clear();
    ASSERT_TRUE(RunStyleFromCommand(*doc, ID_NEW_FIG_STYLE_FROM));
    ASSERT_EQ(dialogs.offeredNames.size(), 2u);
    EXPECT_EQ(dialogs.offeredNames[0], "Figure Style 9") << "8 is taken: the proposal moves on";
    EXPECT_EQ(dialogs.offeredNames[1], "A") << "asked again with the refused name";
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "Styles must have a unique name.");
    EXPECT_GE(doc->GetFigStyles()->FindByName("Mine"), 0);

    // Cancel adds nothing.
    const int nCount = doc->GetFigStyles()->GetCount();
    // Both queued names have been used up, so the dialog answers IDCANCEL.
    EXPECT_FALSE(RunStyleFromCommand(*doc, ID_NEW_FIG_STYLE_FROM));
    EXPECT_EQ(doc->GetFigStyles()->GetCount(), nCount);
}

TEST_F(StyleFromTest, UpdateStyleFromChangesTheStyleOnlyOnYes)
{
    const int nStyle = AddFigStyle("Box");
    ASSERT_GE(nStyle, 0);
    CFigure* pFig = NewFig(100, 100, 400, 300);
    // Only the style number is set. The figure keeps its own colour and size, which gives the
    // update something to carry into the style.
    pFig->m_nStyle = nStyle;
    pFig->m_attribs.m_crBorderColor = RGB(0, 0, 255);
    SelectOnly(pFig);
    ASSERT_TRUE(CanRunStyleFrom(*doc, ID_UPDATE_FIG_STYLE_FROM));
    EXPECT_FALSE(CanRunStyleFrom(*doc, ID_UPDATE_LBL_STYLE_FROM)) << "no label selected";
    const CFigStyle* pStyle = doc->GetFigStyles()->GetFigStyle(nStyle);
    const COLORREF crBefore = pStyle->m_attribs.m_crBorderColor;
    ASSERT_NE(crBefore, RGB(0, 0, 255));

    shell.messageAnswer = IDNO;
    EXPECT_FALSE(RunStyleFromCommand(*doc, ID_UPDATE_FIG_STYLE_FROM));
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "Update style 'Box' to resemble the selected object?");
    EXPECT_EQ(pStyle->m_attribs.m_crBorderColor, crBefore) << "No changes nothing";
    // Still the width the style was added with. The figure is 300 wide, so a partial update would
    // show here.
    EXPECT_EQ(pStyle->m_nWidth, 200);

    shell.messageAnswer = IDYES;
    ASSERT_TRUE(RunStyleFromCommand(*doc, ID_UPDATE_FIG_STYLE_FROM));
    // Fetched again, so the checks do not rest on a pointer taken before the update.
    pStyle = doc->GetFigStyles()->GetFigStyle(nStyle);
    EXPECT_EQ(pStyle->m_attribs.m_crBorderColor, RGB(0, 0, 255));
    EXPECT_EQ(pStyle->m_nWidth, 300);
    EXPECT_TRUE(pStyle->m_strDefaultText.IsEmpty()) << "an empty default text stays empty";

    // A style with a default text takes the figure's text.
    const int nTexted = AddFigStyle("Texted", FALSE, "Default");
    // The figure is still selected and the shell still answers IDYES, so changing its style is
    // enough to aim the next update at "Texted".
    pFig->m_nStyle = nTexted;
    pFig->SetTexts("Mine", "");
    ASSERT_TRUE(RunStyleFromCommand(*doc, ID_UPDATE_FIG_STYLE_FROM));
    EXPECT_STREQ(doc->GetFigStyles()->GetFigStyle(nTexted)->m_strDefaultText, "Mine");
}

TEST_F(StyleFromTest, LabelsAndConnectorsMakeStylesOfTheirOwnKind)
{
    CFigure* pLabel = NewFig(100, 100, 200, 140);
    pLabel->m_bLabel = TRUE;
    SelectOnly(pLabel);
    const int nBefore = doc->GetFigStyles()->GetCount();
    EXPECT_EQ(std::string(ProposeNewStyleName(*doc, ID_NEW_LBL_STYLE_FROM)),
              "Label Style " + std::to_string(nBefore + 1));
    // The kind passed with the question is checked below: 1 for a label style and 2 for a
    // connector style.
    dialogs.styleNames = {"Note"};
    ASSERT_TRUE(RunStyleFromCommand(*doc, ID_NEW_LBL_STYLE_FROM));
    ASSERT_EQ(dialogs.styleNameKinds.back(), 1);
    const int nLabelStyle = doc->GetFigStyles()->FindByName("Note");
    ASSERT_GE(nLabelStyle, 0);
    EXPECT_TRUE(doc->GetFigStyles()->GetFigStyle(nLabelStyle)->m_bLabel);
    EXPECT_EQ(pLabel->m_nStyle, nLabelStyle);
    // The label now has a style, so it can be updated, but only through the label command. The
    // figure command finds no ordinary figure in the selection.
    EXPECT_TRUE(CanRunStyleFrom(*doc, ID_UPDATE_LBL_STYLE_FROM));
    EXPECT_FALSE(CanRunStyleFrom(*doc, ID_UPDATE_FIG_STYLE_FROM));

    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(600, 0, 700, 100);
    // Created with style -1, so there is nothing to update until the New Style command gives the
    // connector one.
    CConnector* pCon =
        doc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), CConAttribs(), -1);
    ASSERT_NE(pCon, nullptr);
    SelectOnly(pCon);
    EXPECT_FALSE(CanRunStyleFrom(*doc, ID_UPDATE_CON_STYLE_FROM)) << "no style to update";
    dialogs.styleNames = {"Flow"};
    ASSERT_TRUE(RunStyleFromCommand(*doc, ID_NEW_CON_STYLE_FROM));
    EXPECT_EQ(dialogs.styleNameKinds.back(), 2);
    // The connector takes the style made from it, as figures and labels do, and that is what
    // enables the update command on the next line.
    EXPECT_EQ(pCon->m_nStyle, doc->GetConStyles()->FindByName("Flow"));
    EXPECT_TRUE(CanRunStyleFrom(*doc, ID_UPDATE_CON_STYLE_FROM));
}
} // namespace
