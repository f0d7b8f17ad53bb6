// The style commands of the Connectors and Figures menus on the selection
// and on the working styles, and the snap toggle.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_style.h"
#include "editor/shell/commands/doc_commands.h"
#include "editor/shell/frame/update_rules.h"

namespace
{
// Runs style commands on a small document and checks the attributes, program settings, undo steps
// and ticks they leave. SetUp builds two figures joined by a connector without end symbols and
// chooses the arrow that later commands use. Tests then select an object or pass a creation mode,
// and Run hands the command to RunStyleBarCommand, whose non-zero result means that something
// changed.
class DocCommandsTest : public CUndoDocFixture<>
{
protected:
    void SetUp() override
    {
        CUndoDocFixture<>::SetUp();
        ASSERT_TRUE(doc->DeleteContents()); // the built-in tables
        pA = NewFig(0, 0, 100, 100);
        pB = NewFig(500, 0, 600, 100);
        CConAttribs attribs;
        attribs.m_nEnd1 = attribs.m_nEnd2 = 0;
        pCon = doc->CreateConnector(pA, pB, -1, -1, CPoint(50, 50), CPoint(550, 50), attribs, -1);
        ASSERT_NE(pCon, nullptr);
        nBlock = doc->GetEndSymbols()->FindByName("block");
        // Index 0 stands for an end without a symbol, so the arrow must be found at a higher one.
        ASSERT_GT(nBlock, 0);
        doc->m_strLastEnd = "block";
        doc->m_nLastEndLen = 36;
    }
    // The tests on the selection use the default mode; the creation test passes 4 for the working
    // connector style and 2 for the working figure style.
    int Run(UINT nId, int nMode = 6, bool bShadowTicked = false)
    {
        return RunStyleBarCommand(*doc, nMode, nId, bShadowTicked);
    }

    CFigure *pA = nullptr, *pB = nullptr;
    CConnector* pCon = nullptr;
    int nBlock = 0;
};

TEST_F(DocCommandsTest, ArrowsGiveEndsWithoutASymbolOneAndKeepThoseThatHaveOne)
{
    doc->AddObjToSel(pCon, 2, FALSE);
    // Arrow at End on a connector without ends: a white arrow of LastEndLen.
    EXPECT_NE(Run(33057), 0);
    EXPECT_EQ(pCon->m_attribs.m_nEnd1, 0);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, nBlock);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2Length, 36);
    EXPECT_EQ(pCon->m_attribs.m_crEnd2FillColor, (COLORREF)0xFFFFFF);
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_CONPROPS);

    // An existing end 2 stays as it is.
    pCon->m_attribs.m_nEnd2Length = 20;
    // The length and colour differ from the 36 and white a new arrow gets, so an overwritten end
    // would show.
    pCon->m_attribs.m_crEnd2FillColor = 0x0000FF;
    Run(33057);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2Length, 20);
    EXPECT_EQ(pCon->m_attribs.m_crEnd2FillColor, (COLORREF)0x0000FF);

    // Both Ends with end 2 only: end 1 takes end 2's fill and length.
    Run(33058);
    EXPECT_EQ(pCon->m_attribs.m_nEnd1, nBlock);
    EXPECT_EQ(pCon->m_attribs.m_nEnd1Length, 20);
    EXPECT_EQ(pCon->m_attribs.m_crEnd1FillColor, (COLORREF)0x0000FF);

    // Takes the symbols off both ends, so the next arrow command would have an end to fill.
    Run(33056);
    EXPECT_EQ(pCon->m_attribs.m_nEnd1, 0);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, 0);

    doc->m_strLastEnd = "no such arrow";
    EXPECT_EQ(Run(33057), 0) << "a name outside the table changes nothing";
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, 0);
}

// Each size command must reach three places: the document's last length, the program setting and
// the selected connector.
TEST_F(DocCommandsTest, ArrowSizesSetTheLengthLaterArrowsTake)
{
    doc->AddObjToSel(pCon, 2, FALSE);
    const struct
    {
        UINT nId;
        int nLength;
    } cases[] = {{33059, 18}, {33060, 36}, {33061, 53}};
    for (const auto& c : cases)
    {
        Run(c.nId);
        EXPECT_EQ(doc->m_nLastEndLen, c.nLength) << c.nId;
        EXPECT_EQ(ZarnSettings().LastEndLen, c.nLength) << c.nId;
        EXPECT_EQ(pCon->m_attribs.m_nEnd2Length, c.nLength) << c.nId;
    }
    // With its symbol gone, end 2 counts as new for the arrow command and takes the remembered
    // length, 53 from the last case.
    pCon->m_attribs.m_nEnd2 = 0;
    Run(33057);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2Length, 53);
}

TEST_F(DocCommandsTest, CreationToolsRestyleTheWorkingStyleAndCutItsBindingWithoutAStep)
{
    ASSERT_TRUE(doc->m_pCurConStyle && doc->m_pCurFigStyle);
    CConAttribs& con = doc->m_pCurConStyle->m_attribs;
    // The start value is 0x11B. The Straight command clears the bits of 0x1A and leaves 0x101,
    // which shows that the other flags survive.
    con.m_dwBehavior[0] = 0x1A | 0x1 | 0x100;
    con.m_bBindToStyle = 1;
    EXPECT_NE(Run(33030, 4), 0); // Straight
    EXPECT_EQ(con.m_dwBehavior[0], (DWORD)(0x1 | 0x100)) << "only the shape bits go";
    EXPECT_EQ(con.m_bBindToStyle, 0);
    Run(36543, 4);
    EXPECT_EQ(con.m_nLineWidth, 11);

    CFigAttribs& fig = doc->m_pCurFigStyle->m_attribs;
    // Bound again by hand, so that the width command has a binding to cut.
    fig.m_bBindToStyle = 1;
    Run(36554, 2);
    EXPECT_EQ(fig.m_nBorderWidth, 11);
    EXPECT_EQ(fig.m_bBindToStyle, 0);
    // Changes to the working styles leave nothing to undo, unlike changes to the selection.
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_EQ(pCon->m_attribs.m_nLineWidth == 11, false) << "the selection is left alone";
}

// The tick passed in decides the direction: ticked removes the shadow, unticked sets it. The
// second run reverses the first and must also be recorded as a figure property step.
TEST_F(DocCommandsTest, DropShadowTickedRemovesTheShadowOfTheSelectedFigures)
{
    pA->m_attribs.m_bShadow = TRUE;
    doc->AddObjToSel(pA, 2, FALSE);
    EXPECT_NE(Run(36555, 6, true), 0);
    EXPECT_FALSE(pA->m_attribs.m_bShadow);
    Run(36555, 6, false);
    EXPECT_TRUE(pA->m_attribs.m_bShadow);
    EXPECT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_FIGPROPS);
}

TEST_F(DocCommandsTest, SnapToggledTwiceRestoresTheDocumentAndTheProgramSetting)
{
    // Document and setting start out equal, so each toggle can be checked on both sides.
    doc->m_bAlignToGrid = TRUE;
    ZarnSettings().AlignToGrid = 1;
    ToggleDocSnap(*doc);
    EXPECT_FALSE(doc->m_bAlignToGrid);
    EXPECT_EQ(ZarnSettings().AlignToGrid, 0);
    ToggleDocSnap(*doc);
    EXPECT_TRUE(doc->m_bAlignToGrid);
    EXPECT_EQ(ZarnSettings().AlignToGrid, 1);
}

TEST_F(DocCommandsTest, AttachModesAndUseConnectionPointsSetTheDocumentTheSettingAndTheTicks)
{
    CUpdateSnapshot snap;
    snap.pDoc = doc.get();
    // Asks the update rule anew on each call. The snapshot points to the live document, so it
    // needs no refreshing after a change.
    auto ticked = [&](UINT nId)
    {
        CCommandState st;
        EXPECT_TRUE(GetCommandState(nId, snap, st));
        return st.nCheck;
    };
    // Each mode differs from the one before it, so every pass must move the tick to another item.
    for (int nMode : {0, 3, 1})
    {
        SetDocAttachMode(*doc, nMode);
        EXPECT_EQ(doc->m_nAttachMode, nMode);
        EXPECT_EQ(ZarnSettings().AttachMode, nMode);
        EXPECT_EQ(ticked(ID_ATTACH_FREEFORM), nMode == 0 ? 1 : 0);
        EXPECT_EQ(ticked(ID_ATTACH_CENTERS), nMode == 1 ? 1 : 0);
        EXPECT_EQ(ticked(ID_ATTACH_CLICK_POINT), nMode == 3 ? 1 : 0);
    }
    doc->m_bEnableConPts = TRUE;
    ToggleDocUseConPts(*doc);
    EXPECT_FALSE(doc->m_bEnableConPts);
    EXPECT_EQ(ZarnSettings().EnableConPts, 0);
    EXPECT_EQ(ticked(ID_USE_CONNECTION_POINTS), 0);
    ToggleDocUseConPts(*doc);
    EXPECT_EQ(ZarnSettings().EnableConPts, 1);
    EXPECT_EQ(ticked(ID_USE_CONNECTION_POINTS), 1);
}
} // namespace
