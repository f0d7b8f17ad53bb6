// Undo replays through the document's own operations: stacking order,
// staple positions, texts by section, flipped connectors and end symbols;
// and deleting a grouped object leaves its groups without a dangling member.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/symbols/end_symbol.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/group_list.h"
#include "editor/model/tests/test_objects.h"
#include "editor/text/font_entry.h"

#include <vector>

namespace
{
using UndoReplayOpsTest = CUndoDocFixture<>;
} // namespace

// Positions count from 1 at the tail of the drawing order, so figs[1] stands at position 2 of 4. A
// move to the same place or to a place outside 1 to 4 returns null and leaves the order as it was.
TEST_F(UndoReplayOpsTest, StackingOrderMovesAndComesBack)
{
    CFigure* figs[4];
    for (int i = 0; i < 4; ++i)
        figs[i] = AddFig(i * 200, 0, i * 200 + 100, 100);
    const std::vector<int> before = Ids(*doc->m_pObjList);

    EXPECT_EQ(doc->MoveObjToZPos(2, 2, TRUE), nullptr) << "equal positions change nothing";
    EXPECT_EQ(doc->MoveObjToZPos(0, 2, TRUE), nullptr) << "positions are 1-based";
    EXPECT_EQ(doc->MoveObjToZPos(2, 9, TRUE), nullptr);
    EXPECT_EQ(Ids(*doc->m_pObjList), before);

    // Bring the second figure to the front the way the order commands do.
    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_FRONT), 1);
    // The record is logged by hand before the move, while the figure still stands at position 2,
    // the place that the undo has to bring it back to.
    ASSERT_EQ(UndoLog<UDOC_OBJORDER>(doc.get(), figs[1]), 1);
    EXPECT_EQ(doc->MoveObjToZPos(2, 4, TRUE), figs[1]);
    doc->UndoEndStep();
    // The front is the end of the object list: position 4 of four objects is its last entry.
    EXPECT_EQ(Ids(*doc->m_pObjList).back(), figs[1]->GetId());

    EXPECT_EQ(Undo(doc.get()), UDMAC_FRONT);
    EXPECT_EQ(Ids(*doc->m_pObjList), before);
}

TEST_F(UndoReplayOpsTest, CutStapleComesBackAtItsPlaceInTheStapleList)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    // The three passes cut the first, the middle and the last staple. Each begins with no staples
    // and no undo records, while the figures and connectors of earlier passes stay in the
    // document.
    for (int nPlace : {1, 2, 3})
    {
        SCOPED_TRACE(nPlace);
        doc->m_pStapleList->DeleteAll();
        doc->ClearUndoBuffer();
        // Each staple ties a label to a connector of its own: a staple that
        // ties nothing would be dropped by the update after the replay.
        std::vector<CStaple*> staples;
        for (int i = 0; i < 3; ++i)
        {
            // The connectors run at y 20, 50 and 80. Each label is centred on the middle of its
            // own line: for i = 1 it spans y 40 to 60 and x 180 to 220, around the point (200,
            // 50).
            CConnector* pCon = AddCon(pA, pB, CPoint(100, 20 + 30 * i), CPoint(300, 20 + 30 * i));
            CFigure* pLabel = AddFig(180, 10 + 30 * i, 220, 30 + 30 * i);
            pLabel->m_bLabel = TRUE;
            staples.push_back(AddStaple());
            staples.back()->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 127, 127);
        }
        const std::vector<int> before = Ids(*doc->m_pStapleList);

        ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_DELOBJS), 1);
        // No record is logged here, so the cut has to record itself in the open step. Places count
        // from 1 and the vector from 0, hence the subtraction.
        ASSERT_EQ(doc->CutStaple(staples[(size_t)nPlace - 1], -1), 1);
        doc->UndoEndStep();
        ASSERT_EQ(doc->m_pStapleList->GetCount(), 2);

        EXPECT_EQ(Undo(doc.get()), UDMAC_DELOBJS);
        // Comparing the identifiers in list order checks two things at once: the staple returns
        // under its old identifier, and between the same neighbours.
        EXPECT_EQ(Ids(*doc->m_pStapleList), before);
    }
    // The last pass leaves three staples, so 1 to 1 is no move and 4 lies past the end; both give
    // null.
    EXPECT_EQ(doc->MoveStapleToIndex(1, 1), nullptr);
    EXPECT_EQ(doc->MoveStapleToIndex(1, 4), nullptr);
}

TEST_F(UndoReplayOpsTest, FigureTextIsSetBackWholeAndUnchangedTextRecordsNothing)
{
    CFigure* pFig = AddFig(0, 0, 200, 100);
    pFig->SetTexts("first", "");
    // Clearing the flag gives the step an unmodified state to start from, which lets the last
    // check show that undo restores the flag along with the text.
    doc->SetModifiedFlag(FALSE);
    const int nUsed = doc->m_nUndoUsed;

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_TEXTEDIT), 1);
    EXPECT_FALSE(doc->SetFigText(pFig, "first", "", -1)) << "same text";
    EXPECT_TRUE(doc->SetFigText(pFig, "second", "", -1));
    doc->UndoEndStep();
    EXPECT_GT(doc->m_nUndoUsed, nUsed);
    CString text, inits;
    pFig->GetTexts(text, inits);
    EXPECT_EQ(text, CString("second"));
    EXPECT_TRUE(doc->IsModified());

    EXPECT_EQ(Undo(doc.get()), UDMAC_TEXTEDIT);
    pFig->GetTexts(text, inits);
    EXPECT_EQ(text, CString("first"));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(UndoReplayOpsTest, RotatedTextRefitsItsFigureAndOneUndoRestoresBoth)
{
    ASSERT_TRUE(doc->OnNewDocument()); // the fixed "lbl" symbol
    // A wide, low label whose one line of text fits only lying down.
    CFigure* pFig = AddFig(100, 100, 400, 130);
    pFig->m_bLabel = TRUE;
    pFig->m_attribs.m_nSymbol = 1; // one text box over the whole figure
    // The defaults go in first, so that the height set on the next line is the one that stays.
    InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
    pFig->m_attribs.m_font.m_lf.lfHeight = -10;
    pFig->SetTexts("A line of text that lies wide", "");
    doc->m_bAlignToGrid = FALSE;
    doc->SetModifiedFlag(FALSE);
    // The figure starts 300 wide and 30 high. Turned by 90 degrees, the line of text runs along
    // the height, so the refit must go beyond 30. Both the angle and these bounds must return with
    // the single undo below.
    const CRect before = pFig->m_rcBounds;
    const int nRotation = pFig->m_nTextRotate;

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_TXTROTATE), 1);
    EXPECT_EQ(doc->SetFigTextRotation(pFig, 90, TRUE), 1);
    doc->UndoEndStep();
    EXPECT_EQ(pFig->m_nTextRotate, 90);
    EXPECT_GT(pFig->m_rcBounds.Height(), before.Height()) << "standing text needs height";
    EXPECT_TRUE(doc->IsModified());

    EXPECT_EQ(Undo(doc.get()), UDMAC_TXTROTATE);
    EXPECT_EQ(pFig->m_nTextRotate, nRotation);
    EXPECT_EQ(pFig->m_rcBounds, before);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(UndoReplayOpsTest, AStapleThatTiesNothingAfterTheReplayIsRemoved)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pLabel = AddFig(180, 20, 220, 40);
    pLabel->m_bLabel = TRUE;
    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_CREATECON), 1);
    CConnector* pCon = AddCon(pA, pB, CPoint(100, 50), CPoint(300, 50));
    // AddCon writes no record, so the creation is logged by hand, here after the connector has its
    // identifier and both ends. Undoing this record removes the connector.
    ASSERT_EQ(UndoLog<UDOC_CONCREATE>(doc.get(), pCon), 1);
    doc->UndoEndStep();
    // Tied without a record of its own: the replay that removes the
    // connector leaves the staple with nothing to tie.
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 127, 127);

    EXPECT_EQ(Undo(doc.get()), UDMAC_CREATECON);
    // The replay has taken the connector out, so from here on pCon serves only as a value to look
    // for.
    EXPECT_FALSE(doc->m_pObjList->Contains(pCon));
    EXPECT_TRUE(doc->m_pStapleList->IsEmpty());
    EXPECT_TRUE(doc->m_pObjList->Contains(pLabel)) << "the label stays as a free label";
}

TEST_F(UndoReplayOpsTest, FlippedConnectorAndItsLabelFlipBack)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pLabel = AddFig(150, 40, 200, 60);
    CConnector* pCon = AddCon(pA, pB);
    CStaple* pStaple = AddStaple();
    pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 40, 127);
    // These fields are written after SetConLabel so that the flip starts from exactly these
    // values.
    pStaple->m_nStapleType = STAPLE_LATLBL;
    pStaple->m_nConPos = 40;
    pStaple->m_nLateralOffset = 30;
    pStaple->m_nLateralConsistency = 1;

    // A grouped connector is left alone unless grouped ones are allowed.
    CGroup group;
    // The group is a local that never joins the document. The pointer must be reset before the
    // real flip, which would otherwise be refused again, and before the group goes out of scope
    // ahead of the connector.
    pCon->m_pGroup = &group;
    EXPECT_EQ(doc->FlipConnector(pCon, FALSE), 0);
    EXPECT_EQ(pCon->m_pFig1, pA);
    pCon->m_pGroup = nullptr;

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_FLIP), 1);
    EXPECT_EQ(doc->FlipConnector(pCon, FALSE), 1);
    doc->UndoEndStep();
    EXPECT_EQ(pCon->m_pFig1, pB);
    // Reversing the direction mirrors the place along the line on a scale of 0 to 255, so 40
    // becomes 215, and swaps the sides, so an offset of 30 becomes -30. Mirroring again gives 255
    // - 215 = 40 and 30.
    EXPECT_EQ(pStaple->m_nConPos, 255 - 40);
    EXPECT_EQ(pStaple->m_nLateralOffset, -30);

    EXPECT_EQ(Undo(doc.get()), UDMAC_FLIP);
    EXPECT_EQ(pCon->m_pFig1, pA);
    EXPECT_EQ(pCon->m_pFig2, pB);
    EXPECT_EQ(pStaple->m_nConPos, 40);
    EXPECT_EQ(pStaple->m_nLateralOffset, 30);
}

TEST_F(UndoReplayOpsTest, EndSymbolSetThroughTheDocumentComesBackWithItsFill)
{
    ASSERT_TRUE(doc->OnNewDocument());
    CEndSymbolsLibrary* symbols = doc->GetEndSymbols();
    ASSERT_TRUE(symbols);
    // With three symbols, both numbers used below, 1 and 2, exist whether counting starts at 0 or
    // at 1.
    ASSERT_GE(symbols->GetCount(), 3);
    CConnector* pCon = AddCon(AddFig(0, 0, 100, 100), AddFig(300, 0, 400, 100));
    pCon->m_attribs.m_nEnd2 = 1;
    pCon->m_attribs.m_crColor = RGB(10, 20, 30);
    pCon->m_attribs.m_crEnd2FillColor = RGB(1, 2, 3);

    EXPECT_EQ(doc->SetConEndSymbol(pCon, 3, 2), 0) << "ends are 1 and 2";
    // A result of 1 means that the end carries the symbol after the call, not that anything
    // changed; 0 means that the request was refused.
    EXPECT_EQ(doc->SetConEndSymbol(pCon, 2, 1), 1) << "already there";
    EXPECT_EQ(doc->SetConEndSymbol(pCon, 2, 99999), 0) << "no such symbol";

    ASSERT_EQ(UndoBeginStep(doc.get(), UDMAC_SETCONENDSYMBOL), 1);
    EXPECT_EQ(doc->SetConEndSymbol(pCon, 2, 2), 1);
    doc->UndoEndStep();
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, 2);
    // The new symbol brings its own fill: the line colour for a silhouette, white otherwise.
    // Either way RGB(1, 2, 3) is overwritten, so the undo can't derive it from symbol 1 and must
    // take it from the record.
    EXPECT_EQ(pCon->m_attribs.m_crEnd2FillColor,
              symbols->GetSymbol(2)->m_bSilhouette ? RGB(10, 20, 30) : (COLORREF)0xFFFFFF);

    EXPECT_EQ(Undo(doc.get()), UDMAC_SETCONENDSYMBOL);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, 1);
    EXPECT_EQ(pCon->m_attribs.m_crEnd2FillColor, RGB(1, 2, 3));
}

TEST_F(UndoReplayOpsTest, DeletingAGroupedObjectLeavesNoDanglingMember)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB);
    auto* pGroup = new CGroup;
    pGroup->SetId(doc->m_nNextGrpId++);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (CDiagramObject* pObj : {(CDiagramObject*)pA, (CDiagramObject*)pB, (CDiagramObject*)pCon})
        ASSERT_TRUE(pGroup->AddObject(pObj));
    ASSERT_TRUE(doc->AppendGroup(pGroup));
    // The identifiers are copied now because the objects must not be read once they are deleted.
    const int nConId = pCon->GetId(), nAId = pA->GetId();

    ASSERT_EQ(doc->DeleteCon(pCon, TRUE, FALSE, FALSE), 1);
    ASSERT_EQ(doc->DeleteFig(pA, TRUE), 1);
    int nNodes = 0;
    // All three nodes must remain. Those of the connector and pA keep their identifier but hold
    // null, and only the third still points to pB.
    for (POSITION pos = pGroup->GetFirstMemberPos(); pos; ++nNodes)
    {
        CGroupMember* pNode = pGroup->GetNextMemberNode(pos);
        if (pNode->m_nId == nConId || pNode->m_nId == nAId)
            EXPECT_EQ(pNode->m_pObj, nullptr);
        else
            EXPECT_EQ(pNode->m_pObj, pB);
    }
    EXPECT_EQ(nNodes, 3) << "the members keep their identifiers";
    CRect bounds, rcB;
    // The bounds have to skip the null members; with pA still counted they would reach left to
    // about 0 instead of starting near 300.
    pGroup->GetBounds(bounds);
    pB->GetDrawRect(rcB, 0, 0);
    EXPECT_EQ(bounds, rcB) << "only the member still there counts";
}

TEST_F(UndoReplayOpsTest, ClearingTheSelectionDeselectsObjectsAndGroups)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB);
    auto* pGroup = new CGroup;
    pGroup->SetId(doc->m_nNextGrpId++);
    ASSERT_TRUE(pGroup->AddObject(pA));
    ASSERT_TRUE(pGroup->AddObject(pB));
    ASSERT_TRUE(doc->AppendGroup(pGroup));

    doc->ClearSelection(TRUE);
    EXPECT_FALSE(pGroup->IsSelected()) << "nothing selected: nothing to do";

    for (CDiagramObject* pObj : {(CDiagramObject*)pA, (CDiagramObject*)pCon})
    {
        // An object is selected in two places, its own flag and the selection list, and clearing
        // has to reset both.
        pObj->SetSelected();
        doc->m_pSelList->AddTail(pObj);
    }
    // Only the flag of the group is set; the group itself is not put in the selection list, yet
    // its flag must be cleared too.
    pGroup->SetSelected();
    doc->ClearSelection(TRUE);
    EXPECT_TRUE(doc->m_pSelList->IsEmpty());
    EXPECT_EQ(doc->m_pSelList->GetFigCount(), 0);
    EXPECT_FALSE(pA->IsSelected());
    EXPECT_FALSE(pCon->IsSelected());
    EXPECT_FALSE(pGroup->IsSelected());
}
