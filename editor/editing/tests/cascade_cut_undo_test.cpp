// A cascading cut and the Arrange commands on a document with the standard
// undo engine: one Undo brings back every object, link, group and place
// the step changed.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/document/doc_clipboard.h"
#include "editor/model/objects/group.h"
#include "editor/model/tests/test_objects.h"

#include <vector>

namespace
{
using CascadeCutUndoTest = CUndoDocFixture<>;

TEST_F(CascadeCutUndoTest, UndoBringsBackWhatACascadingCutTook)
{
    CFigure* pF = AddFig(0, 0, 100, 100);
    CFigure* pG = AddFig(300, 0, 400, 100);
    CFigure* pH = AddFig(600, 0, 700, 100);
    AddCon(pF, pG, CPoint(100, 50), CPoint(300, 50));
    AddCon(pG, pH, CPoint(400, 50), CPoint(600, 50));
    auto* pGroup = new CGroup;
    pGroup->AddObject(pF);
    pGroup->AddObject(pH);
    doc->AppendGroup(pGroup);
    pGroup->SetId(doc->m_nNextGrpId++);
    const std::vector<int> before = Ids(*doc->m_pObjList);
    const int nF = pF->GetId(), nG = pG->GetId(), nH = pH->GetId();

    UndoBeginStep(doc.get(), UDMAC_CUTOBJS);
    doc->CutObjCascading(pF);
    doc->UndoEndStep();
    // F and its connector go; the group left with one member goes too.
    EXPECT_EQ(doc->GetObjCount(), 3);
    EXPECT_TRUE(doc->m_pGroupList->IsEmpty());

    ASSERT_EQ(Undo(doc.get()), UDMAC_CUTOBJS);
    EXPECT_EQ(Ids(*doc->m_pObjList), before);
    auto* pFirst = static_cast<CConnector*>(doc->m_pObjList->FindById(before[3]));
    ASSERT_EQ(pFirst->GetKind(), OBJKIND_CONNECTOR);
    EXPECT_EQ(pFirst->m_pFig1->GetId(), nF);
    EXPECT_EQ(pFirst->m_pFig2->GetId(), nG);
    ASSERT_EQ(doc->m_pGroupList->GetCount(), 1);
    POSITION pos = doc->m_pGroupList->GetHeadPosition();
    CGroup* pBack = doc->m_pGroupList->GetNextGroup(pos);
    EXPECT_TRUE(pBack->HasMemberId(nF) && pBack->HasMemberId(nH));
}

TEST_F(CascadeCutUndoTest, UndoPutsBackTheOrderBeforeFront)
{
    std::vector<CFigure*> figs;
    for (int i = 0; i < 5; ++i)
        figs.push_back(AddFig(i * 200, 0, i * 200 + 100, 100));
    const std::vector<int> before = Ids(*doc->m_pObjList);
    doc->AddFigToSel(figs[1], 1, FALSE);
    doc->AddFigToSel(figs[3], 2, FALSE);
    doc->OnFront();
    EXPECT_NE(Ids(*doc->m_pObjList), before);
    ASSERT_EQ(Undo(doc.get()), UDMAC_FRONT);
    EXPECT_EQ(Ids(*doc->m_pObjList), before);
}
// Deleting a figure with its connector, the connector behind it in the
// list: the connector goes first, so the figure's cut finds no connector
// left at it to record. The step holds the two deletions and nothing else.
TEST_F(CascadeCutUndoTest, FigureCutAfterItsConnectorRecordsNoConnectorEnds)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pA, pB, CPoint(100, 50), CPoint(300, 50));
    const std::vector<int> before = Ids(*doc->m_pObjList);
    const int nExpected = 5 +
                          CUndoEngine::MeasureUndoRecord(*doc, CUndoRecord<UDOC_DELCON>{pCon, 3}) +
                          CUndoEngine::MeasureUndoRecord(*doc, CUndoRecord<UDOC_DELFIG>{pA, 1}) + 6;
    doc->AddObjToSel(pA, 2, FALSE);
    const int nUsed = doc->m_nUndoUsed;

    DeleteSelection(*doc);
    EXPECT_EQ(Ids(*doc->m_pObjList), std::vector<int>{before[1]});
    EXPECT_EQ(doc->m_nUndoUsed - nUsed, nExpected);

    ASSERT_EQ(Undo(doc.get()), UDMAC_DELOBJS);
    EXPECT_EQ(Ids(*doc->m_pObjList), before);
}
} // namespace
