// What a copy or duplicate of the selection takes along, and Duplicate:
// a connector alone gets free ends, a junction comes only between two
// selected connectors, a figure brings its label and the label's staple,
// and the copies are numbered after the document's objects.
#include "editor/model/document/doc_clipboard.h"

#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/group_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
class DocClipboardTest : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
    }
    CConnector* Line(CFigure* pA, CFigure* pB)
    {
        CConnector* pCon = AddCon(pA, pB);
        pCon->m_ptEnd1 = pA->GetCenter();
        pCon->m_ptEnd2 = pB->GetCenter();
        return pCon;
    }
    void Select(std::initializer_list<CDiagramObject*> objs)
    {
        doc->ClearSelection(FALSE);
        for (CDiagramObject* pObj : objs)
            doc->AddObjToSel(pObj, 2, FALSE);
    }
    CDiagramObject* Newest() { return doc->m_pObjList->GetTailObj(); }
    void Group(std::initializer_list<CDiagramObject*> objs)
    {
        auto* pGroup = new CGroup;
        for (CDiagramObject* pObj : objs)
            pGroup->AddMember(pObj->GetId(), pObj);
        ASSERT_TRUE(doc->AddGroupWithNewId(pGroup));
        doc->m_pGroupList->LinkMembers(doc->m_pObjList);
    }
    // The marked objects, in list order, by their place in objs.
    std::string Marks(std::initializer_list<CDiagramObject*> objs)
    {
        std::string out;
        for (CDiagramObject* pObj : objs)
            out += pObj->IsMarked() ? '1' : '0';
        return out;
    }
};
} // namespace

TEST_F(DocClipboardTest, ADuplicatedConnectorWithoutItsFiguresHasFreeEndsMoved16By16)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pB = AddFig(400, 0, 500, 100);
    CConnector* pCon = Line(pA, pB);
    Select({pCon});
    const int nNextId = doc->m_nNextId;
    OnEditDuplicate(*doc);

    ASSERT_EQ(doc->GetObjCount(), 4);
    ASSERT_EQ(Newest()->GetKind(), OBJKIND_CONNECTOR);
    auto* pCopy = static_cast<CConnector*>(Newest());
    EXPECT_EQ(pCopy->m_pFig1, nullptr);
    EXPECT_EQ(pCopy->m_pFig2, nullptr);
    EXPECT_EQ(pCopy->m_ptEnd1, pCon->m_ptEnd1 + CPoint(16, 16));
    EXPECT_EQ(pCopy->m_ptEnd2, pCon->m_ptEnd2 + CPoint(16, 16));
    EXPECT_EQ(pCopy->GetId(), nNextId);
    EXPECT_TRUE(pCopy->IsSelected());
    EXPECT_FALSE(pCon->IsSelected());
    EXPECT_EQ(pCon->m_pFig1, pA) << "the source keeps its ends";
}

TEST_F(DocClipboardTest, ASelectedJunctionIsCopiedOnlyBetweenTwoSelectedConnectors)
{
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pJ = AddFig(296, 46, 304, 54, SYM_JUNCTION);
    CFigure* pB = AddFig(400, 0, 500, 100);
    CConnector* pIn = Line(pA, pJ);
    CConnector* pOut = Line(pJ, pB);
    ASSERT_TRUE(pJ->IsJunction());

    Select({pJ, pIn});
    MarkSelectionForCopy(*doc);
    EXPECT_TRUE(pIn->IsMarked());
    EXPECT_FALSE(pJ->IsMarked());

    Select({pJ, pIn, pOut});
    MarkSelectionForCopy(*doc);
    EXPECT_TRUE(pJ->IsMarked());
    EXPECT_FALSE(pA->IsMarked());
    EXPECT_FALSE(pB->IsMarked());
}

TEST_F(DocClipboardTest, ADuplicatedFigureBringsItsLabelTiedToTheCopy)
{
    CFigure* pOwner = AddFig(0, 0, 100, 100);
    CFigure* pLabel = AddFig(0, 110, 100, 130);
    pLabel->m_bLabel = TRUE;
    CStaple* pStaple = AddStaple();
    pStaple->SetFigLabel(pOwner, 127, 255, pLabel, 127, 0, 0, 10);
    Select({pOwner});
    OnEditDuplicate(*doc);

    ASSERT_EQ(doc->GetObjCount(), 4);
    ASSERT_EQ(doc->m_pStapleList->GetCount(), 2);
    auto* pNewStaple = static_cast<CStaple*>(doc->m_pStapleList->GetTailObj());
    ASSERT_TRUE(pNewStaple->m_pFig1 && pNewStaple->m_pFig2);
    EXPECT_NE(pNewStaple->m_pFig1, pOwner);
    EXPECT_NE(pNewStaple->m_pFig2, pLabel);
    EXPECT_EQ(pNewStaple->m_pFig1->GetBounds(), CRect(16, 16, 116, 116));
    EXPECT_EQ(pNewStaple->m_pFig2->GetBounds(), CRect(16, 126, 116, 146));
    EXPECT_TRUE(doc->ValidateConsistency(nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DocClipboardTest, DeleteTakesTheSelectionWithTheLabelsTiedToIt)
{
    CFigure* pOwner = AddFig(0, 0, 100, 100);
    CFigure* pLabel = AddFig(0, 110, 100, 130);
    pLabel->m_bLabel = TRUE;
    AddStaple()->SetFigLabel(pOwner, 127, 255, pLabel, 127, 0, 0, 10);
    CFigure* pOther = AddFig(400, 0, 500, 100);
    Select({pOwner});
    DeleteSelection(*doc);
    EXPECT_EQ(doc->GetObjCount(), 1);
    EXPECT_EQ(doc->m_pObjList->GetHeadObj(), pOther);
    EXPECT_EQ(doc->m_pStapleList->GetCount(), 0);
    EXPECT_EQ(doc->GetSelectedCount(), 0);
}

TEST_F(DocClipboardTest, TheDragToolsMarkOneObjectWithItsGroupOrAConnectorsWholeChain)
{
    // A - J - B through a junction, C grouped with A, D apart; a label on A.
    CFigure* pA = AddFig(0, 0, 100, 100);
    CFigure* pJ = AddFig(296, 46, 304, 54, SYM_JUNCTION);
    CFigure* pB = AddFig(400, 0, 500, 100);
    CFigure* pC = AddFig(0, 300, 100, 400);
    CFigure* pD = AddFig(400, 300, 500, 400);
    CFigure* pLabel = AddFig(0, 110, 100, 130);
    pLabel->m_bLabel = TRUE;
    AddStaple()->SetFigLabel(pA, 127, 255, pLabel, 127, 0, 0, 10);
    CConnector* pIn = Line(pA, pJ);
    CConnector* pOut = Line(pJ, pB);
    CConnector* pCD = Line(pC, pD);
    Group({pA, pC});
    pD->SetMark();
    doc->m_bMarksSet = TRUE;

    // A figure: itself, its label and its group's members, nothing chained
    // to it; the old marks are gone.
    MarkObjWithRelated(*doc, pA);
    EXPECT_EQ(Marks({pA, pLabel, pC, pJ, pB, pD, pIn, pOut, pCD}), "111000000");
    EXPECT_TRUE(pA->m_pGroup->IsMarked());

    // A connector: the chain through the junction, with the junction.
    MarkConChainFrom(*doc, pOut, TRUE);
    EXPECT_EQ(Marks({pIn, pOut, pJ, pA, pB, pC, pCD}), "1110000");
    // A grouped connector brings its group's members.
    Group({pCD, pB});
    MarkConChainFrom(*doc, pCD, TRUE);
    EXPECT_EQ(Marks({pCD, pB, pIn, pOut, pJ}), "11000");

    // What they mark is what a duplicate in place copies.
    MarkConChainFrom(*doc, pIn, TRUE);
    const int nObjs = doc->GetObjCount();
    DuplicateSelectionInPlace(*doc);
    EXPECT_EQ(doc->GetObjCount(), nObjs + 3);
    EXPECT_TRUE(doc->ValidateConsistency(nullptr, nullptr, nullptr, nullptr));
}
