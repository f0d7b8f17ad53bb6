// Taking things away in the main window (run under xvfb-run): the Delete
// command on the sample, and Esc taking the figure tool's outline away,
// with the view's painting read back.
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/objects/object_kind.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/tests/shell_window_fixture.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{
class DeleteCommandTest : public ShellWindowTest
{
protected:
    void Start()
    {
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
    }
};
} // namespace

// Deleting the figure at one end of a dashed connector leaves the connector
// dashed, on screen too, whether the connector stays with a free end or
// goes with the figure and comes back with Undo.
TEST_F(DeleteCommandTest, DeletingTheFigureAtOneEndOfADashedConnectorKeepsItDashed)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_TRUE(pDoc && pView);
    // Along the middle of the connector as the view paints it: how many
    // points are inked and how many are not.
    auto inkAlong = [&](const CConnector& con, const char* name)
    {
        pView->InvalidateAll();
        pView->RenderPendingArea();
        cairo_surface_t* s = pView->GetSurface();
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(s, (std::string(dir) + "/" + name + ".png").c_str());
        cairo_surface_flush(s);
        const CPoint a = pView->LPtoDPPoint(con.m_ptEnd1.x, con.m_ptEnd1.y);
        const CPoint b = pView->LPtoDPPoint(con.m_ptEnd2.x, con.m_ptEnd2.y);
        std::pair<int, int> inkAndGaps{0, 0};
        for (int i = 20; i <= 80; ++i)
        {
            const int x = a.x + (b.x - a.x) * i / 100, y = a.y + (b.y - a.y) * i / 100;
            bool bInk = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const uint32_t p =
                        ((const uint32_t*)(cairo_image_surface_get_data(s) +
                                           (size_t)(y + dy) *
                                               cairo_image_surface_get_stride(s)))[x + dx];
                    bInk |= ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 100;
                }
            ++(bInk ? inkAndGaps.first : inkAndGaps.second);
        }
        return inkAndGaps;
    };
    for (int nOrphans : {0, 1})
    {
        SCOPED_TRACE(nOrphans ? "orphan connectors deleted" : "orphan connectors kept");
        ZarnSettings().AutoDeleteOrphanCons = nOrphans;
        // A connector between two figures, made dashed from the menu.
        CConnector* pCon = nullptr;
        for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos && !pCon;)
            if (CConnector* p = AsCon(pDoc->m_pObjList->GetNextObj(pos));
                p && p->m_pFig1 && !p->m_pFig1->IsJunction() && p->m_pFig2 &&
                !p->m_pFig2->IsJunction() && p->GetLength() > 400)
                pCon = p;
        ASSERT_NE(pCon, nullptr);
        pDoc->ClearSelection(FALSE);
        pDoc->AddObjToSel(pCon, 2, FALSE);
        wxCommandEvent dashed(wxEVT_MENU, WxIdOfCommand(36546));
        m_pFrame->ProcessWindowEvent(dashed);
        const int nPen = pCon->m_attribs.m_nPenStyle;
        ASSERT_NE(nPen, 0);
        const std::pair<int, int> before = inkAlong(*pCon, "dashed_before_delete");
        EXPECT_GT(before.first, 5);
        EXPECT_GT(before.second, 5);

        const int nId = pCon->GetId();
        pDoc->ClearSelection(FALSE);
        pDoc->SelectFigure(pCon->m_pFig1, 1, FALSE, TRUE);
        wxCommandEvent del(wxEVT_MENU, WxIdOfCommand(57632));
        m_pFrame->ProcessWindowEvent(del);
        wxTheApp->ProcessIdle();
        if (!nOrphans)
        {
            ASSERT_EQ(pDoc->m_pObjList->FindById(nId), pCon);
            EXPECT_EQ(pCon->m_pFig1, nullptr);
            EXPECT_EQ(pCon->m_attribs.m_nPenStyle, nPen);
            const std::pair<int, int> after = inkAlong(*pCon, "dashed_after_delete");
            EXPECT_GT(after.first, 5);
            EXPECT_GT(after.second, 5) << "still dashed on screen";
        }
        else
            EXPECT_EQ(pDoc->m_pObjList->FindById(nId), nullptr);
        Undo(pDoc);
        CConnector* pBack = AsCon(pDoc->m_pObjList->FindById(nId));
        ASSERT_NE(pBack, nullptr);
        EXPECT_EQ(pBack->m_attribs.m_nPenStyle, nPen);
    }
}

// The figure tool's outline follows the pointer over the view; Esc leaves
// the tool and the outline goes with it.
TEST_F(DeleteCommandTest, EscLeavesTheFigureToolWithoutItsOutline)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    // The window takes its size and the view its surface.
    for (int n = 0; n < 30; ++n)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    wxTheApp->ProcessIdle();
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    pView->InvalidateAll();
    pView->RenderPendingArea();
    cairo_surface_t* s = pView->GetSurface();
    // The pixels of the rows the outline covers (all rows until it is known).
    int nTop = 0, nBottom = cairo_image_surface_get_height(s);
    auto picture = [&]
    {
        EXPECT_EQ(pView->GetSurface(), s) << "the view kept its surface";
        cairo_surface_flush(s);
        const unsigned char* p = cairo_image_surface_get_data(s);
        const size_t stride = (size_t)cairo_image_surface_get_stride(s);
        return std::string((const char*)p + stride * nTop, stride * (nBottom - nTop));
    };
    const std::string before = picture();
    EnterUIMode(UIMODE_CREATE_FIGURE, ID_FIGSTYLE_FIRST);
    ASSERT_EQ(GetUIMode(), UIMODE_CREATE_FIGURE);
    // Over empty space low in the view.
    const wxSize size = pView->GetViewWindow()->GetClientSize();
    wxUIActionSimulator sim;
    sim.MouseMove(pView->GetViewWindow()->ClientToScreen(wxPoint(size.x - 60, size.y - 60)));
    for (int n = 0; n < 300 && !pView->GetNewFigureSample(); ++n)
    {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    ASSERT_NE(pView->GetNewFigureSample(), nullptr);
    const CRect rc = pView->GetNewFigureSample()->GetBounds();
    nTop = std::max(0, (int)pView->LPtoDPPoint(rc.left, rc.top).y - 3);
    nBottom = std::min(nBottom, (int)pView->LPtoDPPoint(rc.right, rc.bottom).y + 3);
    ASSERT_LT(nTop, nBottom);
    const size_t stride = (size_t)cairo_image_surface_get_stride(s);
    const std::string beforeRows = before.substr(stride * nTop, stride * (nBottom - nTop));
    EXPECT_NE(picture(), beforeRows) << "the outline is drawn";
    pView->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_NE(GetUIMode(), UIMODE_CREATE_FIGURE);
    EXPECT_EQ(pView->GetNewFigureSample(), nullptr);
    pView->RenderPendingArea();
    EXPECT_TRUE(picture() == beforeRows) << "the outline is gone";
}

// Closing the last diagram leaves no prompt of it in the status bar.
TEST_F(DeleteCommandTest, ClosingTheLastDiagramEmptiesTheStatusBarsMessage)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    m_pFrame->SetStatusText("Click to select    CTRL: drag view", 0);
    wxCommandEvent close(wxEVT_MENU, WxIdOfCommand(ID_FILE_CLOSE));
    m_pFrame->ProcessWindowEvent(close);
    for (int n = 0; n < 50 && m_pFrame->GetActiveView(); ++n)
        wxTheApp->Yield(true);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(m_pFrame->GetActiveView(), nullptr);
    EXPECT_EQ(m_pFrame->GetStatusBar()->GetStatusText(0), "");
}
