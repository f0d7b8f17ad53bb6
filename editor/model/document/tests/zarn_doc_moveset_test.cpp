// Which objects a move takes along and on which axes, and how tied labels
// follow their connectors after a move.
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/model/tests/test_objects.h"
#include "editor/model/tests/fake_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class MoveSetFixture : public CFakeDocFixture
{
protected:
    CStaple* AddConLabel(CConnector* pCon, CFigure* pLabel)
    {
        pLabel->m_bLabel = TRUE;
        auto* pStaple = new CStaple(doc.get());
        doc->AddStapleWithNewId(pStaple);
        pStaple->SetConLabel(pCon, pCon->GetMidPoint(), pLabel, 127, 127);
        return pStaple;
    }
    void Select(CDiagramObject* pObj) { doc->m_pSelList->AddTail(pObj); }
    bool InMoveSet(CDiagramObject* pObj)
    {
        return doc->m_pMoveSet->Contains(pObj) && pObj->m_bInMoveSet;
    }
};

using BuildMoveSetTest = MoveSetFixture;
using UpdateStaplesTest = MoveSetFixture;

TEST_F(BuildMoveSetTest, LocksFollowTheSelection)
{
    struct Case
    {
        const char* name;
        bool bFixedHorizontal; // the connector A-B must stay horizontal
        bool bSelectLabel;     // the connector label is selected too
        BYTE nLockA, nLockB, nLockLabel;
        bool bConMoves;
    };
    const Case cases[] = {
        // A moves; B rests, so the connector between them stretches.
        {"plain connector stretches", false, false, 0, LOCK_FIG_VERT | LOCK_FIG_HORZ,
         LOCK_FIG_VERT | LOCK_FIG_HORZ, true},
        // A fixed horizontal connector carries A's vertical movement to B.
        {"fixed horizontal carries vertical", true, false, 0, LOCK_FIG_HORZ,
         LOCK_FIG_VERT | LOCK_FIG_HORZ, true},
        // A selected connector label stays locked: its staple moves it.
        {"selected label stays locked", false, true, 0, LOCK_FIG_VERT | LOCK_FIG_HORZ,
         LOCK_FIG_VERT | LOCK_FIG_HORZ, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        doc.reset(CZarnDoc::CreateObject());
        ASSERT_NE(doc, nullptr);
        CFigure* pA = AddFig(0, 0, 100, 100);
        CFigure* pB = AddFig(300, 0, 400, 100);
        CConnector* pCon = AddCon(pA, pB, c.bFixedHorizontal ? DWORD(BC1_ASSIST) : DWORD(0));
        pCon->m_ptEnd1 = CPoint(100, 50);
        pCon->m_ptEnd2 = CPoint(300, 50);
        pCon->m_nOrientation = 0;
        CFigure* pLabel = AddFig(180, 40, 220, 60);
        AddConLabel(pCon, pLabel);
        ASSERT_TRUE(pLabel->IsConLabel());
        Select(pA);
        if (c.bSelectLabel) Select(pLabel);

        doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
        EXPECT_EQ(pA->m_nLockFlags, c.nLockA);
        EXPECT_EQ(pB->m_nLockFlags, c.nLockB);
        EXPECT_EQ(pLabel->m_nLockFlags, c.nLockLabel);
        EXPECT_TRUE(InMoveSet(pA));
        EXPECT_EQ(InMoveSet(pB), c.nLockB != (LOCK_FIG_VERT | LOCK_FIG_HORZ));
        EXPECT_FALSE(InMoveSet(pLabel));
        EXPECT_EQ(InMoveSet(pCon), c.bConMoves);
        // The connector's end locks follow the figures at its ends.
        EXPECT_EQ(pCon->m_nLockFlags & (LOCK_END1_VERT | LOCK_END1_HORZ), 0);
        EXPECT_EQ(!!(pCon->m_nLockFlags & LOCK_END2_VERT), !!(c.nLockB & LOCK_FIG_VERT));
        EXPECT_EQ(!!(pCon->m_nLockFlags & LOCK_END2_HORZ), !!(c.nLockB & LOCK_FIG_HORZ));
    }
}

TEST_F(BuildMoveSetTest, SelectedConnectorHangingFromARestingFigureStaysLocked)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CConnector* pHanging = AddCon(pA, nullptr);
    pHanging->m_ptEnd1 = CPoint(100, 50);
    pHanging->m_ptEnd2 = CPoint(300, 80);
    CConnector* pLoose = AddCon(nullptr, nullptr);
    pLoose->m_ptEnd1 = CPoint(0, 300);
    pLoose->m_ptEnd2 = CPoint(200, 300);
    Select(pHanging);
    Select(pLoose);

    doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, FALSE, TRUE);
    EXPECT_EQ(pHanging->m_nLockFlags,
              LOCK_END1_VERT | LOCK_END1_HORZ | LOCK_END2_VERT | LOCK_END2_HORZ);
    EXPECT_FALSE(InMoveSet(pHanging));
    EXPECT_EQ(pLoose->m_nLockFlags, 0);
    EXPECT_TRUE(InMoveSet(pLoose));
    EXPECT_FALSE(InMoveSet(pA));

    // Keeping connectors locked leaves nothing to move; a rebuild empties
    // the previous set.
    EXPECT_EQ(doc->BuildMoveSet(doc->m_pSelList, doc->m_pObjList, TRUE, TRUE), 0);
    EXPECT_TRUE(doc->m_pMoveSet->IsEmpty());
    EXPECT_FALSE(pLoose->m_bInMoveSet);
}

TEST_F(UpdateStaplesTest, ConnectorLabelFollowsAndStaysInFrontOfItsConnector)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pLabel = AddFig(0, 200, 40, 220);
    CConnector* pCon = AddCon(pA, pB);
    pCon->m_ptEnd1 = CPoint(100, 50);
    pCon->m_ptEnd2 = CPoint(300, 50);
    CStaple* pStaple = AddConLabel(pCon, pLabel);
    pStaple->ClearSnapshots();
    ASSERT_LT(doc->m_pObjList->IndexOf(pLabel), doc->m_pObjList->IndexOf(pCon));

    doc->UpdateStaples(0);
    EXPECT_EQ(doc->m_pObjList->IndexOf(pLabel), doc->m_pObjList->IndexOf(pCon) + 1);
    EXPECT_NEAR(pLabel->GetCenter().x, pStaple->GetConPosPoint().x, 1);
    EXPECT_NEAR(pLabel->GetCenter().y, pStaple->GetConPosPoint().y, 1);

    // The connector moves down: the label is re-placed on it.
    pCon->m_ptEnd1.y += 100;
    pCon->m_ptEnd2.y += 100;
    ASSERT_TRUE(pStaple->ConnectorMoved());
    EXPECT_TRUE(doc->UpdateStaples(0));
    EXPECT_NEAR(pLabel->GetCenter().y, 150, 1);
    EXPECT_FALSE(pStaple->ConnectorMoved());

    // Suspended, nothing is re-placed.
    pCon->m_ptEnd1.y += 100;
    pCon->m_ptEnd2.y += 100;
    CZarnDoc::s_bSuspendStapleUpdates = TRUE;
    EXPECT_EQ(doc->UpdateStaples(0), 0);
    CZarnDoc::s_bSuspendStapleUpdates = FALSE;
    EXPECT_NEAR(pLabel->GetCenter().y, 150, 1);
}

TEST_F(UpdateStaplesTest, ConnectorLabelStaysInFrontOfItsWholeChain)
{
    // A - j1 - j2 - B through two pass-through junctions, the label on the middle connector.
    CFigure* pA = AddFig(-50, -50, 50, 50);
    CFigure* pJ1 = AddFig(295, -5, 305, 5, SYM_JUNCTION);
    CFigure* pJ2 = AddFig(595, -5, 605, 5, SYM_JUNCTION);
    CFigure* pB = AddFig(850, -50, 950, 50);
    CConnector* pC1 = AddCon(pA, pJ1);
    CConnector* pC2 = AddCon(pJ1, pJ2);
    CConnector* pC3 = AddCon(pJ2, pB);
    CFigure* pLabel = AddFig(430, 20, 470, 40);
    AddConLabel(pC2, pLabel);
    CObjList& list = *doc->m_pObjList;
    ASSERT_EQ(doc->IndexOfConChainTop(pC1), list.IndexOf(pC3));
    doc->UpdateStaples(0);
    ASSERT_EQ(list.IndexOf(pLabel), list.IndexOf(pC3) + 1);

    // The first connector comes to the front, as Bring to Front moves it.
    doc->MoveObjToZPos(list.IndexOf(pC1) + 1, list.GetCount(), FALSE);
    for (CConnector* pCon : {pC1, pC2, pC3})
        EXPECT_EQ(doc->IndexOfConChainTop(pCon), list.GetCount() - 1);
    doc->UpdateStaples(0);
    // The list is the order the file keeps: the label right after the chain's frontmost.
    EXPECT_EQ(Ids(list),
              (std::vector<int>{pA->GetId(), pJ1->GetId(), pJ2->GetId(), pB->GetId(), pC2->GetId(),
                                pC3->GetId(), pC1->GetId(), pLabel->GetId()}));

    // A connector in no chain is its own top; NULL has none.
    CConnector* pLone = AddCon(pA, pB);
    EXPECT_EQ(doc->IndexOfConChainTop(pLone), list.IndexOf(pLone));
    EXPECT_EQ(doc->IndexOfConChainTop(nullptr), -1);
}

TEST_F(UpdateStaplesTest, OnePassPutsEveryLabelInFrontOfItsConnectorAndMovesFigureLabels)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(600, 0, 700, 100);
    // A figure label, settled first; its owner then moves alone.
    CFigure* pOwner = AddFig(0, 300, 100, 400);
    CFigure* pFigLabel = AddFig(0, 410, 40, 430);
    CConnector* pOwnerCon = AddCon(pOwner, pB);
    pFigLabel->m_bLabel = TRUE;
    auto* pFigStaple = new CStaple(doc.get());
    doc->AddStapleWithNewId(pFigStaple);
    pFigStaple->SetFigLabel(pOwner, 127, 255, pFigLabel, 127, 0, 0, 0);
    doc->UpdateStaples(0);
    doc->RecalcAllCons();
    const CPoint endBefore = pOwnerCon->m_ptEnd1;
    // Three labels behind their connectors: each move shifts the positions
    // of the objects between, which the next label's place depends on.
    std::vector<CFigure*> labels;
    for (int i = 0; i < 3; ++i)
        labels.push_back(AddFig(0, 200 + 40 * i, 40, 220 + 40 * i));
    std::vector<CConnector*> cons;
    for (int i = 0; i < 3; ++i)
        cons.push_back(AddCon(pA, pB));
    for (int i = 0; i < 3; ++i)
        AddConLabel(cons[i], labels[i]);
    pOwner->m_rcBounds.OffsetRect(200, 0);

    doc->UpdateStaples(0);
    EXPECT_EQ(Ids(*doc->m_pObjList),
              (std::vector<int>{pA->GetId(), pB->GetId(), pOwner->GetId(), pFigLabel->GetId(),
                                pOwnerCon->GetId(), cons[0]->GetId(), labels[0]->GetId(),
                                cons[1]->GetId(), labels[1]->GetId(), cons[2]->GetId(),
                                labels[2]->GetId()}));
    // Its top centre at the owner's bottom centre.
    EXPECT_EQ(pFigLabel->m_rcBounds, CRect(230, 400, 270, 420));
    // The owner's connector was recomputed in the pass.
    const CPoint end = pOwnerCon->m_ptEnd1;
    pOwnerCon->Recalc();
    EXPECT_EQ(pOwnerCon->m_ptEnd1, end);
    EXPECT_NE(end, endBefore);
}

TEST_F(UpdateStaplesTest, BrokenStapleIsDroppedAndItsLabelKept)
{
    CFigure* pLabel = AddFig(0, 200, 40, 220);
    CConnector* pCon = AddCon(nullptr, nullptr);
    pCon->m_ptEnd1 = CPoint(0, 50);
    pCon->m_ptEnd2 = CPoint(200, 50);
    CStaple* pStaple = AddConLabel(pCon, pLabel);
    pStaple->m_pCon = nullptr;
    doc->UpdateStaples(0);
    EXPECT_TRUE(doc->m_pStapleList->IsEmpty());
    EXPECT_TRUE(doc->m_pObjList->Contains(pLabel));
}
} // namespace
