// Taking a figure out of the flow that runs through it, and the text
// alignment of the selection, with the real undo engine.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/flows/doc_flows.h"

#include <vector>

namespace
{
// Checks taking a figure out of the two connectors that run through it, and changing the text
// alignment of a selection. The detach tests build a chain of figure, connector, middle figure,
// connector, figure, select the middle one and look at what takes its place: one direct connector
// when the three centres are in line, or a junction when they bend. Further tests cover the labels
// tied to the old connectors and the conditions under which no flow is recognised. Both operations
// work on the document's current selection, so each test sets it before the call.
class DocFlowsTest : public CUndoDocFixture<>
{
protected:
    // A pen style other than the default gives a connector attributes that differ from its
    // neighbour's, which is enough to break a flow unless both share a style.
    CConnector* NewCon(CFigure* pA, CFigure* pB, int nPenStyle = 0)
    {
        CConAttribs attribs;
        attribs.m_nEnd1 = attribs.m_nEnd2 = 0;
        attribs.m_nPenStyle = nPenStyle;
        return doc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), attribs, -1);
    }
    int JunctionCount() const
    {
        int n = 0;
        for (POSITION pos = doc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = doc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(pObj)->IsJunction())
                ++n;
        return n;
    }
    void SelectOnly(CDiagramObject* pObj)
    {
        // The old selection has to go first, since an extra selected object can change the answer:
        // a selected connector beside the figure already rules out a flow.
        doc->ClearSelection(FALSE);
        doc->AddObjToSel(pObj, 2, FALSE);
    }
};

TEST_F(DocFlowsTest, DetachingJoinsTheFarEndsOrLeavesAJunctionWhereTheFlowBends)
{
    struct Case
    {
        const char* name;
        // The centres of the flow's first and last figures; the middle
        // one's is (500, 50).
        CPoint ptA, ptB;
        bool bJunctionStays;
    };
    // The outcome follows from the two directions at (500, 50). In the diagonal case both legs go
    // by (450, 450), so they are in line; in the L-shaped case the first goes right by 450 and the
    // second down by 500, so a junction must hold the bend.
    const Case cases[] = {
        {"straight horizontal flow", CPoint(50, 50), CPoint(1000, 50), false},
        {"L-shaped flow", CPoint(50, 50), CPoint(500, 550), true},
        {"diagonal flow in line through the figure", CPoint(50, -400), CPoint(950, 500), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting from an empty document keeps the counts of connectors and junctions below to
        // the current case.
        doc->DeleteContents();
        CFigure* pA = NewFig(c.ptA.x - 50, c.ptA.y - 50, c.ptA.x + 50, c.ptA.y + 50);
        CFigure* pF = NewFig(450, 0, 550, 100);
        CFigure* pB = NewFig(c.ptB.x - 50, c.ptB.y - 50, c.ptB.x + 50, c.ptB.y + 50);
        CConnector* pAF = NewCon(pA, pF);
        CConnector* pFB = NewCon(pF, pB);
        ASSERT_TRUE(pAF && pFB);
        SelectOnly(pF);
        EXPECT_TRUE(CanDetachFromFlow(*doc));

        EXPECT_EQ(DetachFromFlow(*doc), 1);
        // Only the figure's connections go; the figure itself stays in the document.
        EXPECT_EQ(pF->GetConnectedCount(), 0);
        EXPECT_EQ(doc->m_pObjList->GetTailObj(), pF) << "the detached figure comes to the front";
        EXPECT_EQ(doc->m_pObjList->Contains(pAF) && doc->m_pObjList->Contains(pFB),
                  c.bJunctionStays)
            << "the connectors go to the junction, or one new connector replaces them";
        EXPECT_EQ(JunctionCount(), c.bJunctionStays ? 1 : 0);
        const std::vector<CConnector*> cons = Connectors();
        if (c.bJunctionStays)
        {
            ASSERT_EQ(cons.size(), 2u);
            for (CConnector* pCon : cons)
            {
                EXPECT_TRUE(pCon->m_pFig1->IsJunction() || pCon->m_pFig2->IsJunction());
                // Looks at the end that meets the junction: end 2 when the connector runs into it,
                // otherwise end 1.
                EXPECT_TRUE(pCon->m_pFig2->IsJunction() ? pCon->m_bSuppressEnd2
                                                        : pCon->m_bSuppressEnd1)
                    << "no end symbol at the junction";
            }
        }
        else
        {
            ASSERT_EQ(cons.size(), 1u);
            // The replacement keeps the direction of the flow, from the first figure to the last.
            EXPECT_EQ(cons[0]->m_pFig1, pA);
            EXPECT_EQ(cons[0]->m_pFig2, pB);
        }

        // One step brings the flow back through the figure.
        EXPECT_EQ(Undo(doc.get()), UDMAC_DETACHFROMFLOW);
        EXPECT_EQ(pF->GetConnectedCount(), 2);
        EXPECT_EQ(Connectors().size(), 2u);
        EXPECT_EQ(JunctionCount(), 0);
    }
}

TEST_F(DocFlowsTest, TheFlowLabelsAtTheFarFiguresFollowTheLineThatReplacesTheFlow)
{
    // Diagonal and in line: the junction left in the figure's place is
    // joined away at once, and so is a straight flow replaced.
    for (const CPoint ptA : {CPoint(50, -400), CPoint(50, 50)})
    {
        SCOPED_TRACE(ptA.y);
        doc->DeleteContents();
        CFigure* pA = NewFig(ptA.x - 50, ptA.y - 50, ptA.x + 50, ptA.y + 50);
        CFigure* pF = NewFig(450, 0, 550, 100);
        // The far figure is chosen to stay in line with the first: (50, -400) goes with (950,
        // 500), and (50, 50) with (1000, 50).
        const CPoint ptB = ptA.y < 0 ? CPoint(950, 500) : CPoint(1000, 50);
        CFigure* pB = NewFig(ptB.x - 50, ptB.y - 50, ptB.x + 50, ptB.y + 50);
        CConnector* pAF = NewCon(pA, pF);
        CConnector* pFB = NewCon(pF, pB);
        CStaple* labels[2] = {};
        CConnector* cons[2] = {pAF, pFB};
        CFigure* owners[2] = {pA, pB};
        for (int i = 0; i < 2; ++i)
        {
            CFigure* pLabel = NewFig(0, 200, 40, 220);
            pLabel->m_bLabel = TRUE;
            labels[i] = new CStaple(doc.get());
            // Each label belongs to an outer figure and to the connector at that figure: pA with
            // pAF, pB with pFB. Both connectors are replaced by the detach, so the labels must be
            // given the new one or they would go with the old.
            labels[i]->SetFlowLabel(owners[i], pLabel, cons[i], 1);
            ASSERT_EQ(doc->AddStapleWithNewId(labels[i]), 1);
        }
        SelectOnly(pF);
        ASSERT_EQ(DetachFromFlow(*doc), 1);
        ASSERT_EQ(Connectors().size(), 1u);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(doc->m_pStapleList->Contains(labels[i])) << i;
            EXPECT_EQ(labels[i]->m_pCon, Connectors()[0]) << i;
            // Only the connector changes; each label keeps its own figure, although both now share
            // one connector.
            EXPECT_EQ(labels[i]->m_pFig1, owners[i]) << i;
        }
    }
}

TEST_F(DocFlowsTest, NoFlowRunsThroughTheFigureWhenItsConnectorsDifferOrUseAPoint)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pF = NewFig(450, 0, 550, 100);
    CFigure* pB = NewFig(950, 0, 1050, 100);
    CConnector* pAF = NewCon(pA, pF);
    // Pen style 2 against the 0 of pAF is the only difference between the two connectors'
    // attributes.
    CConnector* pFB = NewCon(pF, pB, 2);
    SelectOnly(pF);
    EXPECT_FALSE(CanDetachFromFlow(*doc)) << "different attributes and no shared style";
    // An equal style number is enough even though the pen styles still differ.
    pAF->m_nStyle = pFB->m_nStyle = 3;
    EXPECT_TRUE(CanDetachFromFlow(*doc)) << "the same style";

    pFB->m_nConPtId1 = 0;
    EXPECT_FALSE(CanDetachFromFlow(*doc)) << "meets the figure at a connection point";
    // Back to no connection point, so that the next refusals have their own cause and not this
    // one.
    pFB->m_nConPtId1 = -1;

    // A selected connector is no part of a flow; neither is an unselected figure.
    doc->AddObjToSel(pAF, 2, FALSE);
    EXPECT_FALSE(CanDetachFromFlow(*doc));
    SelectOnly(pA);
    EXPECT_FALSE(CanDetachFromFlow(*doc));
    // The operation itself refuses as well, and the flow through pF keeps both its connectors.
    EXPECT_EQ(DetachFromFlow(*doc), 0);
    EXPECT_EQ(pF->GetConnectedCount(), 2);

    // A third connector at the figure: no flow.
    SelectOnly(pF);
    // With pF selected alone again, the selection no longer explains a refusal; the third
    // connector does.
    NewCon(pF, NewFig(450, 500, 550, 600));
    EXPECT_FALSE(CanDetachFromFlow(*doc));
}

TEST_F(DocFlowsTest, AnAlignmentChangesTheSelectedFiguresInOneStep)
{
    CFigure* pA = NewFig(0, 0, 100, 100);
    CFigure* pB = NewFig(200, 0, 300, 100);
    CFigure* pOther = NewFig(400, 0, 500, 100);
    // All three figures start with the same bits, so a difference afterwards shows which ones the
    // call reached.
    pA->m_attribs.m_wTextFormat = pB->m_attribs.m_wTextFormat = pOther->m_attribs.m_wTextFormat =
        0x04 | 0x40; // left, top
    doc->ClearSelection(FALSE);
    doc->AddObjToSel(pA, 2, FALSE);
    doc->AddObjToSel(pB, 2, FALSE);

    // The horizontal value replaces only the horizontal part: 0x44 becomes 0x41. The vertical
    // value below then turns 0x41 into 0x11. The mask 0x77 keeps both parts and leaves other
    // format bits out of the comparison.
    SetSelTextFormat(*doc, 0x01); // right
    EXPECT_EQ(pA->m_attribs.m_wTextFormat & 0x77, 0x01 | 0x40);
    EXPECT_EQ(pB->m_attribs.m_wTextFormat & 0x77, 0x01 | 0x40);
    EXPECT_EQ(pOther->m_attribs.m_wTextFormat & 0x77, 0x04 | 0x40);
    SetSelTextFormat(*doc, 0x10); // bottom
    EXPECT_EQ(pA->m_attribs.m_wTextFormat & 0x77, 0x01 | 0x10);
    // Two calls made two steps, each covering both figures, so two undos lead back to 0x44 on
    // both.
    EXPECT_EQ(Undo(doc.get()), UDMAC_TEXTFMT);
    EXPECT_EQ(Undo(doc.get()), UDMAC_TEXTFMT);
    EXPECT_EQ(pA->m_attribs.m_wTextFormat & 0x77, 0x04 | 0x40);
    EXPECT_EQ(pB->m_attribs.m_wTextFormat & 0x77, 0x04 | 0x40);
}
} // namespace
