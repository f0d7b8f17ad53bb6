// Opening and closing a text in place with the real undo engine: one step
// per edit, none for an edit that changed nothing, a covered figure brought
// to the front and put back by Undo, emptied labels deleted (also one just
// created), fitting at closing, and Tab's way around the text boxes.
#include "editor/editing/tests/text_editor_test_fixture.h"
#include "editor/editing/text_edit_session.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/labels/doc_labels.h"
#include "editor/model/objects/obj_list.h"

#include <vector>

namespace
{
// Runs a session together with the fixture's editor. Begin opens both, and Close hands the
// editor's current text to the session, whose answers such as WasDeleted are read afterwards.
class TextEditSessionTest : public CTextEditorFixture
{
protected:
    // BeginTextEdit's document side: the step, then the opening.
    void Begin(CFigure* pFig, int nStart = -1, UINT nFirst = 0, BOOL bLog = TRUE)
    {
        // Logged first, so the step holds the state from before the session moves a covered figure
        // to the front.
        if (bLog) LogTextEditUndo(*doc, pFig, 0);
        session.Open(*doc, pFig, 0, bLog);
        Open(pFig, nStart, -1, nFirst);
    }
    BOOL Close()
    {
        CTextFormat base;
        ed.GetBaseFormat(base);
        return session.Close(ed.GetText(), ed.GetTextInits(), base);
    }
    std::vector<BYTE> UndoBytes() const
    {
        if (!doc->m_pUndoBase) return {};
        return std::vector<BYTE>(doc->m_pUndoBase, doc->m_pUndoWrite);
    }
    // Looks up by identifier, since a figure's pointer may be stale after it was deleted and
    // brought back; null means it is gone.
    CFigure* Fig(int nId) const { return static_cast<CFigure*>(doc->m_pObjList->FindById(nId)); }

    CTextEditSession session;
};

TEST_F(TextEditSessionTest, OpeningAndClosingWithoutTypingLeavesTheUndoBufferAsItWas)
{
    CFigure* pFig = TextFig("Hello", 2000, 400);
    CFigure* pOther = TextFig("Other", 2000, 400);
    // TextFig puts each figure at (100, 100), so this one now starts at 1100, below pFig's bottom
    // at 500. Without the move it would cover pFig, and opening would reorder the list and keep
    // its step.
    pOther->m_rcBounds.OffsetRect(0, 1000);
    UndoBeginStep(doc.get(), UDMAC_TEXTEDIT);
    doc->SetFigText(pOther, "Another", "", -1);
    doc->UndoEndStep();
    ASSERT_TRUE(doc->CanUndo());
    const std::vector<BYTE> before = UndoBytes();
    const int nSteps = doc->m_nUndoSteps;
    Begin(pFig, -2);
    EXPECT_TRUE(doc->m_bUndoSuspended);
    EXPECT_FALSE(Close());
    EXPECT_FALSE(doc->m_bUndoSuspended);
    // Comparing the bytes as well as the step count shows that the step logged by Begin is gone
    // and the earlier one is untouched.
    EXPECT_EQ(UndoBytes(), before);
    EXPECT_EQ(doc->m_nUndoSteps, nSteps);

    // Typing makes one step that Undo takes back whole.
    Begin(pFig, -2, 'x');
    // The x went in during opening and replaced the selected Hello, so this makes xy; both
    // characters belong to the one step.
    ed.OnChar('y', 1);
    EXPECT_TRUE(Close());
    EXPECT_EQ(doc->m_nUndoSteps, nSteps + 1);
    ASSERT_EQ(Undo(doc.get()), UDMAC_TEXTEDIT);
    CString text;
    Fig(pFig->GetId())->GetText(text);
    EXPECT_EQ(text, CString("Hello"));
}

TEST_F(TextEditSessionTest, ACoveredFigureComesToTheFrontAndUndoPutsItBack)
{
    CFigure* pFig = TextFig("Below", 400, 400);
    // Has the same rectangle and is added later, so it lies over the first figure, which sits at
    // index 0 and has to move to 1.
    TextFig("Above", 400, 400);
    const int nId = pFig->GetId();
    ASSERT_EQ(doc->m_pObjList->IndexOf(pFig), 0);
    Begin(pFig);
    EXPECT_TRUE(session.WasBroughtToFront());
    EXPECT_EQ(doc->m_pObjList->IndexOf(pFig), 1);
    // The text is unchanged, so Close returns FALSE, but the step still holds the reordering and
    // must not be dropped.
    EXPECT_FALSE(Close());
    ASSERT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_TEXTEDIT) << "the step stays";
    ASSERT_EQ(Undo(doc.get()), UDMAC_TEXTEDIT);
    EXPECT_EQ(doc->m_pObjList->IndexOf(Fig(nId)), 0);
}

TEST_F(TextEditSessionTest, EmptyingALabelDeletesItAndOneUndoBringsItBack)
{
    CFigure* pLabel = TextFig("Label text", 600, 200, BF1_LABEL_TEXT);
    pLabel->m_bLabel = TRUE;
    const int nId = pLabel->GetId();
    Begin(pLabel, -2);
    // One key is enough, as -2 selected the whole text.
    ed.OnKeyDown(TEXTKEY_BACK, 1, false, false);
    EXPECT_TRUE(Close());
    EXPECT_TRUE(session.WasDeleted());
    EXPECT_EQ(Fig(nId), nullptr);
    ASSERT_EQ(Undo(doc.get()), UDMAC_TEXTEDIT);
    ASSERT_NE(Fig(nId), nullptr);
    CString text;
    Fig(nId)->GetText(text);
    EXPECT_EQ(text, CString("Label text"));
}

TEST_F(TextEditSessionTest, ALabelEmptiedRightAfterItsCreationLeavesNoLabelAndNoStep)
{
    CFigure* pOwner = TextFig("Owner", 300, 200);
    // Leaves the label's creation as the only step, so CanUndo at the end tells whether closing
    // removed it.
    doc->ClearUndoBuffer();
    CNewLabelRequest req;
    req.nKind = LABELKIND_FIG;
    req.pFig = pOwner;
    req.nPos = 2;
    ASSERT_TRUE(doc->CalcFigLabelRectSpaced(pOwner, CSize(80, 20), 2, req.rect));
    CFigure* pLabel = CreateLabel(*doc, req);
    ASSERT_NE(pLabel, nullptr);
    const int nId = pLabel->GetId();
    const int nObjects = doc->m_pObjList->GetCount();
    // Label creation opens the text itself, without a step of its own.
    ASSERT_EQ(doc->GetLastUndoStep(nullptr), UDMAC_CREATEFIGLBL);
    Begin(pLabel, -2, 0, FALSE);
    ed.OnKeyDown(TEXTKEY_BACK, 1, false, false);
    ed.OnKeyDown(TEXTKEY_BACK, 1, false, false);
    Close();
    EXPECT_EQ(Fig(nId), nullptr);
    EXPECT_EQ(doc->m_pObjList->GetCount(), nObjects - 1);
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 0);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(TextEditSessionTest, AKeepSizedLabelIsFittedAtClosingAndAWrappingOneIsNot)
{
    struct Case
    {
        DWORD dwWrap;
        bool bFitted;
    };
    for (const Case& c : {Case{BF1_LONG_EXPAND, true}, Case{BF1_LONG_WRAP, false}})
    {
        SCOPED_TRACE(c.bFitted);
        // The clear mask drops the other long-line bits, which leaves the figure with just the
        // mode under test.
        CFigure* pLabel =
            TextFig("A rather long label text", 3000, 400,
                    BF1_LABEL_TEXT | BF1_SIZE_TO_TEXT | c.dwWrap, BF1_LONG_GROUP & ~c.dwWrap);
        pLabel->m_bLabel = TRUE;
        Begin(pLabel, -2);
        Type("ab");
        // Taken after typing and before closing, so a difference can only come from Close.
        const CRect typed = pLabel->GetBounds();
        Close();
        EXPECT_EQ(pLabel->GetBounds() != typed, c.bFitted);
        EXPECT_EQ(pLabel->GetBounds().Width() < 3000, c.bFitted);
    }
}

TEST_F(TextEditSessionTest, ACurvedPassThroughJunctionStandsForItsFirstConnector)
{
    struct Case
    {
        DWORD dwCurve1, dwCurve2;
        bool bFound;
    };
    const Case cases[] = {
        {BC1_CURVED, BC1_CURVED, true},
        {BC1_CURVED | BC1_SMOOTHED, BC1_CURVED | BC1_SMOOTHED, true},
        {BC1_CURVED, BC1_ROUNDED, false},
        {0, 0, false},
    };
    for (const Case& c : cases)
    {
        CFigure* pA = AddFig(0, 0, 100, 100);
        CFigure* pJ = AddFig(400, 0, 402, 2);
        CFigure* pB = AddFig(800, 0, 900, 100);
        pA->m_attribs.m_nSymbol = pB->m_attribs.m_nSymbol = SYM_BOX;
        pJ->m_attribs.m_nSymbol = SYM_JUNCTION;
        CConnector* p1 = AddCon(pA, pJ);
        CConnector* p2 = AddCon(pJ, pB);
        p1->m_attribs.m_dwBehavior[0] |= c.dwCurve1;
        p2->m_attribs.m_dwBehavior[0] |= c.dwCurve2;
        // Makes sure the null results of the last two cases come from curve styles that differ or
        // are missing, not from a junction that fails to qualify.
        ASSERT_TRUE(pJ->IsPassThroughJunction());
        EXPECT_EQ(GetCurveJunctionCon(pJ), c.bFound ? pJ->m_pAttachedCon1 : nullptr)
            << c.dwCurve1 << " " << c.dwCurve2;
        EXPECT_EQ(GetCurveJunctionCon(pA), nullptr) << "not a junction";
    }
}

TEST_F(TextEditSessionTest, TabGoesRoundTheTextBoxes)
{
    struct Case
    {
        int nSector, nCount, nDirection, nWant;
    };
    // With three boxes, 2 forward wraps to 0 and 0 backward wraps to 2. A single box gives -1, as
    // there is no other to go to.
    const Case cases[] = {
        {0, 3, 1, 1}, {1, 3, 1, 2}, {2, 3, 1, 0}, {0, 3, -1, 2}, {2, 3, -1, 1}, {0, 1, 1, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NextTextSector(c.nSector, c.nCount, c.nDirection), c.nWant)
            << c.nSector << " of " << c.nCount << " by " << c.nDirection;
    }
}
} // namespace
