// The document's services over its staple list: finders by kind, tying and
// sliding connector labels, flow-label upkeep, dropping unnumbered staples,
// snapshots; and the label rectangles a connector line breaks at.
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/staple.h"
#include "editor/geometry/waypoint_path.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/fake_fig_tables.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class StapleListFixture : public CFakeDocFixture
{
protected:
    // A label is a figure with m_bLabel set; what it belongs to is recorded by a staple, which the
    // tests add separately.
    CFigure* AddLabel(int l, int t, int r, int b)
    {
        CFigure* pLabel = AddFig(l, t, r, b);
        pLabel->m_bLabel = TRUE;
        return pLabel;
    }
    CFigure* AddJunction(int x, int y) { return AddFig(x - 5, y - 5, x + 5, y + 5, SYM_JUNCTION); }
};

using StapleListTest = StapleListFixture;
} // namespace

// A carries two figure labels and a pin, and the connector from A to B carries a connector label
// and a flow label, so a finder that ignored the kind of a staple could answer the wrong one.
TEST_F(StapleListTest, FindersAnswerTheStapleOfTheirKindOnly)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CFigure* pC = AddFig(300, 300, 400, 400);
    CConnector* pAB = AddCon(pA, pB);
    CConnector* pBC = AddCon(pB, pC);

    CStaple* pConLbl = AddStaple();
    pConLbl->SetConLabel(pAB, CPoint(200, 50), AddLabel(180, 40, 220, 60), 127, 127);
    CStaple* pLatLbl = AddStaple();
    pLatLbl->SetLatLabel(pBC, CPoint(350, 200), AddLabel(360, 190, 400, 210), 16, 0);
    CStaple* pTop = AddStaple();
    pTop->SetFigLabel(pA, 127, 0, AddLabel(30, -30, 70, -10), 127, 255, 0, 0);
    CStaple* pBottom = AddStaple();
    pBottom->SetFigLabel(pA, 127, 255, AddLabel(30, 110, 70, 130), 127, 0, 0, 0);
    CFigure* pPin = AddFig(90, 40, 110, 60);
    CStaple* pPinStaple = AddStaple();
    pPinStaple->SetPin(pA, 255, 127, pPin, 127, 127, 0, 0);
    CStaple* pFlow = AddStaple();
    pFlow->SetFlowLabel(pB, AddLabel(250, 10, 290, 30), pAB, 2);

    EXPECT_EQ(doc->GetConLabelStaple(pAB), pConLbl);
    EXPECT_EQ(doc->GetConLabelStaple(pBC), nullptr);
    EXPECT_EQ(doc->GetLatLabelStaple(pBC), pLatLbl);
    EXPECT_EQ(doc->GetLatLabelStaple(pAB), nullptr);
    EXPECT_EQ(doc->GetConOrLatStaple(pAB), pConLbl);
    EXPECT_EQ(doc->GetConOrLatStaple(pBC), pLatLbl);

    // The search by owner or by pin minds the role of the figure, while the search between two
    // figures takes them in either order.
    EXPECT_EQ(doc->FindPinStapleOfOwner(pA), pPinStaple);
    EXPECT_EQ(doc->FindPinStapleOfOwner(pPin), nullptr);
    EXPECT_EQ(doc->FindPinStapleOfPin(pPin), pPinStaple);
    EXPECT_EQ(doc->FindPinStapleOfPin(pA), nullptr);
    EXPECT_EQ(doc->FindPinStapleBetween(pPin, pA), pPinStaple);
    EXPECT_EQ(doc->FindPinStapleBetween(pA, pPin), pPinStaple);
    EXPECT_TRUE(doc->HasPinBetween(pPin, pA));
    EXPECT_FALSE(doc->HasPinBetween(pA, pB));

    // The pin on A and the flow label at B do not count as figure labels, and the index follows
    // the order in which the labels were added.
    EXPECT_EQ(doc->CountFigLabels(pA), 2);
    EXPECT_EQ(doc->CountFigLabels(pB), 0);
    EXPECT_EQ(doc->GetFigLabelStaple(pA, 0), pTop);
    EXPECT_EQ(doc->GetFigLabelStaple(pA, 1), pBottom);
    EXPECT_EQ(doc->GetFigLabelStaple(pA, 2), nullptr);
    EXPECT_EQ(doc->FindFigLabelAt(pA, pBottom->GetPosition()), pBottom);
    EXPECT_EQ(doc->FindFigLabelAt(pA, pTop->GetPosition()), pTop);
    EXPECT_NE(pTop->GetPosition(), pBottom->GetPosition());

    // A flow label is found by connector, figure and number together; number 1 at B and number 2
    // at A both miss.
    EXPECT_EQ(doc->FindFlowLabelStaple(pAB, pB, 2), pFlow);
    EXPECT_EQ(doc->FindFlowLabelStaple(pAB, pB, 1), nullptr);
    EXPECT_EQ(doc->FindFlowLabelStaple(pAB, pA, 2), nullptr);

    // A staple whose connector is gone passes no strict test.
    pConLbl->m_pCon = nullptr;
    EXPECT_EQ(doc->GetConLabelStaple(pAB), nullptr);
}

// A point on the line becomes a position from 0 to 255, and the label's anchor becomes a fraction
// of the label's own size: x 220 in 200 to 240 is half, 127 of 255 in whole units.
TEST_F(StapleListTest, AConnectorLabelIsTiedAtThePointWithItsCentreAsAnchor)
{
    // The figures stand 255 apart, so one position unit equals one unit of length and the expected
    // value needs no rounding.
    CConnector* pCon = AddCon(AddFig(0, 0, 100, 100), AddFig(355, 0, 455, 100));
    CFigure* pLabel = AddLabel(200, 40, 240, 60);
    const int nNextId = doc->m_nNextStpId;
    CStaple* pStaple = doc->AddConLabelStaple(pCon, CPoint(150, 50), pLabel, CPoint(220, 50));
    ASSERT_NE(pStaple, nullptr);
    EXPECT_EQ(pStaple->GetId(), nNextId);
    EXPECT_TRUE(pStaple->IsConLabel(TRUE));
    EXPECT_EQ(pStaple->m_nFig1PosX, 127);
    EXPECT_EQ(pStaple->m_nFig1PosY, 127);
    EXPECT_EQ(pStaple->m_nConPos, 50); // 50 of the line's 255 units along
    EXPECT_EQ(pCon->GetConLabel(), pLabel);
    EXPECT_EQ(doc->AddConLabelStaple(nullptr, CPoint(0, 0), pLabel, CPoint(0, 0)), nullptr);
}

// A label slid onto a connector of another chain is tied there and stands
// directly in front of that chain's frontmost connector, for connector and
// lateral labels alike; a connector that has a label already refuses it.
TEST_F(StapleListTest, ASlidLabelIsTiedToTheNewConnectorInFrontOfItsChain)
{
    for (int nType : {STAPLE_CONLBL, STAPLE_LATLBL})
    {
        // Both kinds start from an empty document, so objects and links of the first pass cannot
        // count in the second.
        ASSERT_TRUE(doc->DeleteContents());
        CConnector* pOld = AddCon(AddFig(0, 0, 100, 100), AddFig(300, 0, 400, 100));
        CFigure* pLabel = AddLabel(180, 40, 220, 60);
        CFigure* pJ = AddJunction(200, 400);
        CConnector* pFirst = AddCon(AddFig(0, 350, 100, 450), pJ);
        CConnector* pSecond = AddCon(pJ, AddFig(300, 350, 400, 450));
        CStaple* pStaple = AddStaple();
        if (nType == STAPLE_CONLBL)
            pStaple->SetConLabel(pOld, CPoint(200, 50), pLabel, 127, 127);
        else
            pStaple->SetLatLabel(pOld, CPoint(200, 50), pLabel, 16, 0);

        EXPECT_EQ(doc->SlideStapleTo(pStaple, pFirst, CPoint(60, 400)), 1) << nType;
        EXPECT_EQ(pStaple->m_pCon, pFirst);
        EXPECT_EQ(pStaple->m_nConId, pFirst->GetId());
        EXPECT_EQ(pOld->m_pStaple, nullptr);
        EXPECT_EQ(pFirst->m_pStaple, pStaple);
        // The label was added before the chain, so tying it is not enough: it must also move in
        // the object list, past pSecond, although it is tied to pFirst.
        const int nLabel = doc->m_pObjList->IndexOf(pLabel);
        EXPECT_EQ(nLabel, doc->m_pObjList->IndexOf(pSecond) + 1) << nType;
        EXPECT_EQ(nLabel, doc->IndexOfConChainTop(pFirst) + 1);

        // The second connector of the chain holds no label of its own yet, but
        // a connector with a label takes no other.
        CStaple* pOther = AddStaple();
        // The old connector is free again after the slide, so it can take a second label, which
        // then blocks the way back.
        pOther->SetConLabel(pOld, CPoint(200, 50), AddLabel(180, 60, 220, 80), 127, 127);
        EXPECT_EQ(doc->SlideStapleTo(pStaple, pOld, CPoint(200, 50)), 0);
        EXPECT_EQ(pStaple->m_pCon, pFirst);
    }
}

// The two flow labels at A pass from one connector to another, then from one figure to another,
// and are then removed; the label at B shares the old connector and shows that a call touches the
// flow labels of the given figure alone.
TEST_F(StapleListTest, FlowLabelsFollowTheirReplacedConnectorAndFigureOrGo)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pOld = AddCon(pA, pB);
    CConnector* pNew = AddCon(pA, pB);
    CFigure* pLabels[2] = {AddLabel(110, 10, 150, 30), AddLabel(110, 70, 150, 90)};
    CStaple* pFlows[2];
    for (int i = 0; i < 2; ++i)
    {
        pFlows[i] = AddStaple();
        pFlows[i]->SetFlowLabel(pA, pLabels[i], pOld, i + 1);
    }
    CStaple* pAtB = AddStaple();
    pAtB->SetFlowLabel(pB, AddLabel(250, 10, 290, 30), pOld, 1);

    EXPECT_EQ(doc->RewireFlowLabelCon(pA, pOld, pNew), 2);
    for (CStaple* p : pFlows)
    {
        EXPECT_EQ(p->m_pCon, pNew);
        EXPECT_EQ(p->m_nConId, pNew->GetId());
    }
    EXPECT_EQ(pAtB->m_pCon, pOld); // the flow at the other figure stays
    // An object holds one link to a staple even when several staples name it, so the old
    // connector's link must pass to the staple that remains.
    EXPECT_EQ(pOld->m_pStaple, pAtB);
    EXPECT_NE(pNew->m_pStaple, nullptr);

    CFigure* pC = AddFig(0, 300, 100, 400);
    EXPECT_EQ(doc->RewireFlowLabelFig(pA, pNew, pC), 2);
    EXPECT_EQ(pFlows[0]->m_pFig1, pC);
    EXPECT_EQ(pFlows[1]->m_nFig1Id, pC->GetId());
    EXPECT_EQ(doc->FindFlowLabelStaple(pNew, pC, 2), pFlows[1]);

    // Cut with their labels, or keeping them.
    EXPECT_EQ(doc->RemoveFlowLabels(pC, pNew, TRUE), 2);
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 1);
    for (CFigure* pLabel : pLabels)
        EXPECT_FALSE(doc->m_pObjList->Contains(pLabel));
    // Taken before the call, since the staple is removed by it and the label must outlive the
    // staple.
    CFigure* pKept = pAtB->m_pFig2;
    EXPECT_EQ(doc->RemoveFlowLabels(pB, pOld, FALSE), 1);
    EXPECT_TRUE(doc->m_pObjList->Contains(pKept));
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 0);
    EXPECT_EQ(pKept->m_pStaple, nullptr);
}

// The ids are -1, -1, 7, -1: removal stops at the first numbered staple, so the first two go and
// the last stays in spite of its -1.
TEST_F(StapleListTest, RemoveUnnumberedDropsOnlyTheLeadingUnnumberedStaples)
{
    CConnector* pCon = AddCon(AddFig(0, 0, 100, 100), AddFig(300, 0, 400, 100));
    std::vector<CFigure*> labels;
    std::vector<CStaple*> staples;
    for (int nId : {-1, -1, 7, -1})
    {
        labels.push_back(AddLabel(100, 100, 140, 120));
        auto* pStaple = new CStaple(doc.get());
        // All four staples share one owner, so its single link has to be renewed when the staple
        // it names is removed.
        pStaple->SetFigLabel(pCon->m_pFig1, 127, 255, labels.back(), 127, 0, 0, 0);
        pStaple->SetId(nId);
        // Added straight to the list, since adding through the document would give the staple an
        // id.
        doc->m_pStapleList->AddTail(pStaple);
        staples.push_back(pStaple);
    }
    EXPECT_EQ(doc->m_pStapleList->RemoveUnnumbered(), 2);
    ASSERT_EQ(doc->m_pStapleList->GetCount(), 2);
    EXPECT_EQ(doc->m_pStapleList->GetHeadObj(), staples[2]);
    EXPECT_EQ(labels[0]->m_pStaple, nullptr);
    EXPECT_EQ(labels[1]->m_pStaple, nullptr);
    EXPECT_EQ(labels[3]->m_pStaple, staples[3]);
    // The owner's link goes to a staple that is still there.
    EXPECT_TRUE(pCon->m_pFig1->m_pStaple == staples[2] || pCon->m_pFig1->m_pStaple == staples[3]);
}

// Fig1Changed and Fig2Changed tell whether a figure differs from what its staple last recorded; a
// refresh records the present state.
TEST_F(StapleListTest, RefreshedSnapshotsForgetEarlierMoves)
{
    CFigure* pOwner = AddFig(0, 0, 100, 100);
    CFigure* pLabel = AddLabel(30, 110, 70, 130);
    CFigure* pOther = AddFig(300, 0, 400, 100);
    CStaple* pStaple = AddStaple();
    pStaple->SetFigLabel(pOwner, 127, 255, pLabel, 127, 0, 0, 10);
    CStaple* pPin = AddStaple();
    pPin->SetPin(pOther, 0, 127, AddFig(290, 40, 310, 60), 127, 127, 0, 0);

    pOwner->m_rcBounds.OffsetRect(10, 0);
    pLabel->m_rcBounds.OffsetRect(10, 0);
    pOther->m_rcBounds.OffsetRect(0, 10);
    // Refreshing for one figure renews just its side of the staple: the label's side is current,
    // the owner's still counts as changed.
    doc->RefreshStapleSnapshotsOf(pLabel);
    EXPECT_FALSE(pStaple->Fig2Changed());
    EXPECT_TRUE(pStaple->Fig1Changed());
    doc->RefreshStapleSnapshotsOf(pOwner);
    EXPECT_FALSE(pStaple->Fig1Changed());
    EXPECT_TRUE(pPin->Fig1Changed());
    doc->RefreshAllStapleSnapshots();
    EXPECT_FALSE(pPin->Fig1Changed());
}

// The rectangles of a path's connector labels, where a drawn line breaks.
TEST_F(StapleListTest, LabelRectsOfAPathStopAtTheMaximumAndAtWideLines)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pJ = AddJunction(500, 50);
    CFigure* pB = AddFig(900, 0, 1000, 100);
    CConnector* pFirst = AddCon(pA, pJ);
    CConnector* pSecond = AddCon(pJ, pB);
    // The labels are centred on the middles of the two lines: 300 between A's side at 100 and the
    // junction at 500, 700 between the junction and B's side at 900.
    CFigure* pLabels[2] = {AddLabel(280, 40, 320, 60), AddLabel(680, 40, 720, 60)};
    CConnector* pCons[2] = {pFirst, pSecond};
    for (int i = 0; i < 2; ++i)
        AddStaple()->SetConLabel(pCons[i], pLabels[i]->m_rcBounds.CenterPoint(), pLabels[i], 127,
                                 127);
    CWaypointPath path;
    ASSERT_EQ(doc->GetConChainPath(path, pFirst), 1);

    CConAttribs attribs;
    // 19 is the widest line that still breaks at its labels; at 20 the count drops to 0.
    attribs.m_nLineWidth = 19;
    RECT rects[2] = {};
    EXPECT_EQ(GetLabelRects(path, rects, attribs, 2), 2);
    EXPECT_EQ(CRect(rects[0]), pLabels[0]->m_rcBounds);
    EXPECT_EQ(CRect(rects[1]), pLabels[1]->m_rcBounds);
    // Room for one rectangle: the maximum has to stop the search although the path has a second
    // label.
    RECT one[1] = {};
    EXPECT_EQ(GetLabelRects(path, one, attribs, 1), 1);
    attribs.m_nLineWidth = 20;
    EXPECT_EQ(GetLabelRects(path, rects, attribs, 2), 0);
}
