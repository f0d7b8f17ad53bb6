// The insert cascade: places start at the centre of what the active view
// shows and step diagonally on; a place outside the view starts it again;
// a started cascade hands out its start point next; with the grid on the
// centre is on the grid and the step is two grid steps.
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/tests/test_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
CRect g_area;

BOOL FakeViewArea(CRect& rc)
{
    rc = g_area;
    return TRUE;
}

class InsertCascadeTest : public CEmptyDocFixture
{
protected:
    void SetUp() override
    {
        CEmptyDocFixture::SetUp();
        doc->m_bAlignToGrid = FALSE;
        CZarnServices services = ZarnServices();
        services.pfnActiveViewArea = FakeViewArea;
        m_pServices = std::make_unique<CScopedZarnServices>(services);
        g_area.SetRect(0, 0, 1000, 800);
        ResetInsertCascade();
    }
    void TearDown() override { ResetInsertCascade(); }

    std::vector<CPoint> NextPoints(int n)
    {
        std::vector<CPoint> pts;
        for (int i = 0; i < n; ++i)
        {
            CPoint pt;
            doc->GetNextInsertPoint(pt);
            pts.push_back(pt);
        }
        return pts;
    }

    std::unique_ptr<CScopedZarnServices> m_pServices;
};
} // namespace

TEST_F(InsertCascadeTest, ThreePlacesWithoutAStartAreTheVisibleCentreAndTwoDiagonalSteps)
{
    EXPECT_EQ(NextPoints(3),
              (std::vector<CPoint>{CPoint(500, 400), CPoint(516, 416), CPoint(532, 432)}));
}

TEST_F(InsertCascadeTest, APlaceThatLeavesTheVisibleAreaStartsAgainAtTheCentre)
{
    g_area.SetRect(100, 100, 140, 140);
    EXPECT_EQ(NextPoints(4), (std::vector<CPoint>{CPoint(120, 120), CPoint(136, 136),
                                                  CPoint(120, 120), CPoint(136, 136)}));
}

TEST_F(InsertCascadeTest, AfterAStartAtAPointTheNextPlaceIsThatPointThenOneStepOn)
{
    NextPoints(1);
    doc->StartInsertCascade(CPoint(250, 300));
    EXPECT_EQ(NextPoints(2), (std::vector<CPoint>{CPoint(250, 300), CPoint(266, 316)}));
}

TEST_F(InsertCascadeTest, WithTheGridOnTheCentreIsOnTheGridAndTheStepIsTwoGridSteps)
{
    doc->m_bAlignToGrid = TRUE;
    doc->m_nSnapX = 30;
    doc->m_nSnapY = 25;
    g_area.SetRect(0, 0, 1010, 810); // centre (505, 405)
    EXPECT_EQ(NextPoints(2), (std::vector<CPoint>{CPoint(510, 400), CPoint(570, 450)}));
}

TEST_F(InsertCascadeTest, AResetOrAViewThatMovedStartsTheNextPlaceAtTheNewCentre)
{
    NextPoints(2);
    InsertCascade().pasteOffset = CSize(40, 40);
    EXPECT_FALSE(IsInsertCascadeAtStart());
    ResetInsertCascade();
    EXPECT_TRUE(IsInsertCascadeAtStart());
    g_area.OffsetRect(200, 0);
    EXPECT_EQ(NextPoints(1), (std::vector<CPoint>{CPoint(700, 400)}));
}
