// The figure sheet's pages in the Properties sheet of a figure of the
// sample diagram (run under xvfb-run): a connection point added and dragged
// on the Connections page's sample reaches the figure when Apply is
// pressed.
#include "editor/dialogs/figure_sheets/fig_sheet.h"
#include "editor/dialogs/figure_sheets/fig_sheet_commands.h"
#include "editor/dialogs/controls/figure_preview_wnd.h"
#include "editor/dialogs/figure_sheets/ftab_connect.h"
#include "editor/dialogs/tests/sample_window_fixture.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/connectors/doc_conpts.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>

namespace
{
// The figure sheets need the sample window's view and document, so each test here runs against
// both. A test hands Properties a function. It runs inside the open sheet, and the test then
// checks what reached the figure once ShowFigProps has returned.
class FigPagesSampleTest : public CSampleWindowTest
{
protected:
    void SetUp() override
    {
        CSampleWindowTest::SetUp();
        InstallFigureSheets();
    }
    void TearDown() override
    {
        // The hook is reached through a function and does not belong to this object, so it is
        // emptied here before the base class takes the window down.
        FigPropsSheet().run = nullptr;
        CSampleWindowTest::TearDown();
    }
    // The first plain figure of the sample that has a symbol.
    CFigure* FirstSymbolFigure()
    {
        // GetNextObj moves pos on to the next object, which is why the loop header has no step of
        // its own.
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE)
            {
                auto* pFig = static_cast<CFigure*>(pObj);
                // Symbol numbers 0 and 1 do not count as a symbol here, so the first number
                // accepted is 2. Callers must check for null, because the sample need not hold a
                // figure that passes every condition.
                if (!pFig->IsGrouped() && !pFig->IsLabel() && !pFig->IsJunction() &&
                    !pFig->m_pStaple && pFig->m_attribs.m_nSymbol > 1 &&
                    !pFig->m_attribs.HasPicture())
                    return pFig;
            }
        return nullptr;
    }
    int Properties(std::function<void(CFPTabSheet&)> act)
    {
        // The function is queued before ShowFigProps is called, because that call blocks while the
        // sheet is open and the sheet's own event loop then runs the queue. Nothing here closes
        // the sheet, so act has to press a closing button itself.
        wxTheApp->CallAfter(
            [act]
            {
                wxTheApp->Yield(true);
                // The list holds the main window too, so the cast picks out the sheets and IsOpen
                // passes over one that is no longer running.
                for (wxWindow* p : wxTopLevelWindows)
                    if (auto* pSheet = dynamic_cast<CFPTabSheet*>(p); pSheet && pSheet->IsOpen())
                    {
                        act(*pSheet);
                        return;
                    }
                ADD_FAILURE() << "no sheet";
            });
        return ShowFigProps(*GetActiveZarnView(), 0);
    }
};
} // namespace

TEST_F(FigPagesSampleTest, APointDraggedOnTheConnectionsPageMovesOnTheFigureWithApply)
{
    CFigure* pFig = FirstSymbolFigure();
    ASSERT_NE(pFig, nullptr);
    m_pDoc->ClearSelection(FALSE);
    m_pDoc->AddObjToSel(pFig, 2, FALSE);
    m_pDoc->PrepareSelectionMove();
    // Declared outside the function because the sheet and its point list are gone by the time the
    // figure is compared.
    CFloatPoint moved;
    Properties(
        [&](CFPTabSheet& sheet)
        {
            auto* pPage = dynamic_cast<CFTabConnect*>(sheet.m_pPages[FIGPAGE_CONNECT].get());
            ASSERT_NE(pPage, nullptr);
            ASSERT_TRUE(sheet.SetActivePage(pPage));
            const int nBefore = sheet.m_conPts.GetCount();
            pPage->OnAdd();
            ASSERT_EQ(sheet.m_conPts.GetCount(), nBefore + 1);
            // m_nPoint is an index into the list, while GetPointPos and FindById take the point's
            // id.
            const int nId = sheet.m_conPts.GetIdAt(pPage->m_nPoint);

            // Drag the new point a quarter of the sample up and left.
            CFigurePreviewWnd* pSample = pPage->GetSample();
            ASSERT_NE(pSample, nullptr);
            const CRect rc = pSample->GetSampleRect();
            POINT from{};
            ASSERT_TRUE(sheet.m_conPts.GetPointPos(nId, rc, from));
            const CPoint to(rc.left + rc.Width() / 4 + 3, rc.top + rc.Height() / 4 + 3);
            pSample->OnLButtonDown(from);
            // The stop halfway makes this a drag in steps, with the button down throughout, and
            // not one jump to the target.
            pSample->OnMouseMove(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
            pSample->OnMouseMove(to);
            pSample->OnLButtonUp(to);
            // Copied before Apply as the expected value. Both coordinates must lie below 1024,
            // half of the 2048 units that a symbol spans.
            moved = sheet.m_conPts.FindById(nId)->m_pos;
            EXPECT_LT(moved.m_fX, 1024.0f);
            EXPECT_LT(moved.m_fY, 1024.0f);
            EXPECT_TRUE(sheet.m_mask.m_bConPts);
            EXPECT_TRUE(sheet.GetButton(ID_APPLY_NOW)->IsEnabled());
            sheet.PressButton(ID_APPLY_NOW);
            // Cancel only closes the sheet, so a change found on the figure afterwards must have
            // come from Apply.
            sheet.PressButton(ID_SHEET_CANCEL);
        });
    // The figure may have been replaced by the application: find it again.
    CFigure* pAfter = FirstSymbolFigure();
    ASSERT_NE(pAfter, nullptr);
    const CConPtList* pList = GetConPtList(*pAfter, 0);
    ASSERT_NE(pList, nullptr);
    // The whole list is searched by position, so the test does not depend on the index the point
    // gets in the figure's own list.
    bool bFound = false;
    for (int i = 0; i < pList->GetCount(); ++i)
        bFound = bFound || pList->GetAt(i)->m_pos.IsEqual(moved);
    EXPECT_TRUE(bFound) << moved.m_fX << "," << moved.m_fY;
}

TEST_F(FigPagesSampleTest, AConnectionPointsPropertiesOpenOnTheConnectionsPageAtThatPoint)
{
    CFigure* pFig = FirstSymbolFigure();
    ASSERT_NE(pFig, nullptr);
    // Two points at least, so that the one asked for is not simply the first.
    const CRect rc = pFig->GetBounds();
    AddConPt(*m_pDoc, pFig, rc.left + rc.Width() / 4, rc.top, nullptr, 0);
    AddConPt(*m_pDoc, pFig, rc.right, rc.top + rc.Height() / 4, nullptr, 0);
    const CConPtList* pList = GetConPtList(*pFig, 0);
    ASSERT_NE(pList, nullptr);
    ASSERT_GE(pList->GetCount(), 2);
    // With two points or more this index is at least 1, so a page that merely starts on its first
    // point, index 0, fails the check.
    const int nLast = pList->GetCount() - 1;
    const int nId = pList->GetIdAt(nLast);
    m_pDoc->ClearSelection(FALSE);
    m_pDoc->AddObjToSel(pFig, 2, FALSE);
    m_pDoc->PrepareSelectionMove();
    const int nRemembered = s_nLastFigPropsPage;
    wxTheApp->CallAfter(
        [&]
        {
            wxTheApp->Yield(true);
            for (wxWindow* p : wxTopLevelWindows)
                if (auto* pSheet = dynamic_cast<CFPTabSheet*>(p); pSheet && pSheet->IsOpen())
                {
                    EXPECT_EQ(pSheet->GetActiveIndex(), FIGPAGE_CONNECT);
                    auto* pPage =
                        dynamic_cast<CFTabConnect*>(pSheet->m_pPages[FIGPAGE_CONNECT].get());
                    EXPECT_NE(pPage, nullptr);
                    // A plain test follows the EXPECT because an ASSERT would leave the function
                    // before Cancel is pressed, and the sheet would stay open.
                    if (pPage)
                    {
                        EXPECT_EQ(pPage->m_nPoint, nLast);
                    }
                    pSheet->PressButton(ID_SHEET_CANCEL);
                    return;
                }
            ADD_FAILURE() << "no sheet";
        });
    ShowFigProps(*GetActiveZarnView(), 0, nullptr, FIGPAGE_CONNECT, nId);
    EXPECT_EQ(s_nLastFigPropsPage, nRemembered) << "the remembered page stays";
    EXPECT_EQ(g_nConPtToShow, -1) << "the preselection is forgotten";
}
