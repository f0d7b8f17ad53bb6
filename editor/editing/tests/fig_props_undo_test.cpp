// Figure properties with the standard undo engine: a connection point taken
// from a figure frees the connector end that used it, and one Undo attaches
// the end to the point again with the list as it was.
#include "editor/editing/tests/undo_test_fixture.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/attributes/prop_masks.h"

namespace
{
using FigPropsUndoTest = CUndoDocFixture<>;

TEST_F(FigPropsUndoTest, UndoAttachesTheEndAtARemovedConnectionPointAgain)
{
    CFigure* pFig = AddFig(0, 0, 200, 100);
    CFigure* pOther = AddFig(400, 0, 500, 100);
    CConPtList points;
    points.Add(CFloatPoint(0, 1024), "", 0, 1, 1);
    points.Add(CFloatPoint(2048, 1024), "", 0, 1, 2);
    ASSERT_EQ(pFig->m_conPts.SetListCopy(&points), 1);
    CConnector* pCon = AddCon(pFig, pOther, CPoint(200, 50), CPoint(400, 50));
    pCon->AttachEnd(1, pFig, 2, CPoint(200, 50));
    ASSERT_EQ(pCon->m_nConPtId1, 2);

    CConPtList fewer;
    fewer.Add(CFloatPoint(0, 1024), "", 0, 1, 1);
    CFigPropMask mask;
    mask.m_bConPts = TRUE;
    doc->AddFigToSel(pFig, 1, FALSE);
    doc->ApplyFigPropsToSelection(0, nullptr, 0, 0, 0, 0, -1, nullptr, nullptr, &fewer, mask);
    ASSERT_EQ(pCon->m_nConPtId1, -1);
    ASSERT_EQ(pFig->m_conPts.GetList(TRUE)->GetCount(), 1);

    ASSERT_EQ(Undo(doc.get()), UDMAC_FIGPROPS);
    auto* pBack = static_cast<CConnector*>(doc->m_pObjList->FindById(pCon->GetId()));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->m_nConPtId1, 2);
    auto* pFigBack = static_cast<CFigure*>(doc->m_pObjList->FindById(pFig->GetId()));
    ASSERT_NE(pFigBack, nullptr);
    ASSERT_NE(pFigBack->m_conPts.GetList(TRUE), nullptr);
    EXPECT_EQ(pFigBack->m_conPts.GetList(TRUE)->GetCount(), 2);
}
} // namespace
