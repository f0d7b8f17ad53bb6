// The document's grid test and the snap guides collected around a dragged
// figure: its connectors' far ends and the level connectors near a point.
#include "editor/model/layout/doc_snap_guides.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

namespace
{
class SnapGuidesTest : public CFakeDocFixture
{
protected:
    void SetUp() override
    {
        CFakeDocFixture::SetUp();
        doc->m_nSnapX = doc->m_nSnapY = 10;
        doc->m_bAlignToGrid = TRUE;
    }
    // A connector between two free points.
    CConnector* Line(CPoint a, CPoint b)
    {
        CConnector* pCon = AddCon(nullptr, nullptr);
        pCon->m_ptEnd1 = a;
        pCon->m_ptEnd2 = b;
        return pCon;
    }
};

TEST_F(SnapGuidesTest, APointIsOnTheGridWhenSnappingLeavesItAlone)
{
    EXPECT_FALSE(IsOnGrid(*doc, CPoint(105, 40)));
    EXPECT_TRUE(IsOnGrid(*doc, CPoint(100, 40)));
    doc->m_bAlignToGrid = FALSE;
    POINT pt{105, 43};
    EXPECT_EQ(DocSnapPoint(*doc, pt, nullptr), 0);
    EXPECT_EQ(pt.x, 105);
    EXPECT_EQ(pt.y, 43);
}

TEST_F(SnapGuidesTest, AGridCentredFigureWithoutConnectorsGivesNoGuidesAndTheListStopsAt16)
{
    CFigure* pFig = AddFig(80, 20, 120, 60); // centre (100, 40)
    EXPECT_EQ(CollectFigSnapGuides(*doc, pFig, FALSE), 0);
    pFig->m_attribs.m_dwBehavior[1] = 0;
    EXPECT_EQ(IsFigCenterOnGrid(*doc, pFig), 0) << "its centre does not snap";
    pFig->m_attribs.m_dwBehavior[1] = 0x10;
    EXPECT_EQ(IsFigCenterOnGrid(*doc, pFig), 1);

    // Off the grid, with 20 connectors: its centre and 15 connector guides.
    CFigure* pOff = AddFig(85, 20, 120, 60);
    for (int i = 0; i < 20; ++i)
    {
        CFigure* pOther = AddFig(300, i * 50, 340, i * 50 + 40);
        CConnector* pCon = AddCon(pOff, pOther);
        pCon->m_ptEnd1 = pOff->GetCenter();
        pCon->m_ptEnd2 = pOther->GetCenter();
    }
    EXPECT_EQ(CollectFigSnapGuides(*doc, pOff, FALSE), 16);
    EXPECT_EQ(doc->m_ptSnapGuides[0], pOff->GetCenter());
    // Where the centre would put the near end level with the far end.
    EXPECT_EQ(doc->m_ptSnapGuides[1].y, 19 * 50 + 20);
}

TEST_F(SnapGuidesTest, LevelConnectorsNearThePointFillTheirOwnEntriesApart)
{
    CFigure* pFig = AddFig(0, 0, 100, 100);
    const CPoint centre = pFig->GetCenter();
    CFigure* pFar = AddFig(300, 0, 400, 100);
    CConnector* pCon = AddCon(pFig, pFar);
    pCon->m_ptEnd1 = CPoint(100, 53);
    pCon->m_ptEnd2 = CPoint(300, 47);
    // The centre (50, 50) lies on the grid: only the connector's guide.
    ASSERT_EQ(CollectFigSnapGuides(*doc, pFig, FALSE), 1);
    const CPoint figGuide = doc->m_ptSnapGuides[0];

    Line(CPoint(30, 65), CPoint(200, 65));  // horizontal, 15 below the point
    Line(CPoint(70, 0), CPoint(70, 200));   // vertical, 20 right of it
    Line(CPoint(400, 60), CPoint(600, 60)); // horizontal, out of reach
    CollectConSnapGuides(*doc, centre, TRUE);
    ASSERT_EQ(doc->m_nSnapGuideCount, 2);
    EXPECT_EQ(doc->m_ptSnapGuides[0], figGuide) << "the figure's guides stay whole";
    // One entry holds both: the vertical's x and the horizontal's y.
    EXPECT_EQ(doc->m_ptSnapGuides[1], CPoint(70, 65));

    // With the grid off nothing changes.
    doc->m_bAlignToGrid = FALSE;
    CollectConSnapGuides(*doc, centre, FALSE);
    EXPECT_EQ(doc->m_nSnapGuideCount, 2);
}
} // namespace
