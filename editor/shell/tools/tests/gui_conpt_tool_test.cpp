// The connection-point tool in the main window (run under xvfb-run), on a
// class box of the sample: hovering names the point under the pointer or
// offers a free spot, a click adds a point, a press on a point drags it
// within its figure, and the right button deletes and adds points. The
// pictures go to TT_RENDER_PNG_DIR when it is set.
#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/symbols/conpt_queries.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>

namespace
{
// Counts the warning beeps of refused clicks.
class CBeepShell : public CMessageShell
{
public:
    void MessageBeep(UINT) override { ++m_nBeeps; }
    int m_nBeeps = 0;
};

class ConPtToolTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_services.pShell = &m_shell;
        m_pScoped = std::make_unique<CScopedZarnServices>(m_services);
        ZarnPlacement() = CZarnPlacement();
        InstallStandardUndoEngine();
        m_pParts = std::make_unique<CZarnWindowParts>();
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        wxTheApp->ProcessIdle();
        m_pDoc = m_pFrame->GetActiveDoc();
        m_pView = m_pFrame->GetActiveView();
        ASSERT_TRUE(m_pDoc && m_pView);
        m_pView->SetShowContextMenus(false);
        m_pDoc->m_bAlignToGrid = FALSE;
        m_pView->ZoomToPercent(100.0f);
        m_pView->ScrollToPosition(CPoint(0, 896), false, ZANCHOR_TOPLEFT);
        // The sample's "Customer" class box.
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !m_pBox;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE &&
                static_cast<CFigure*>(pObj)->m_rcBounds == CRect(128, 1024, 768, 1536))
                m_pBox = static_cast<CFigure*>(pObj);
        ASSERT_NE(m_pBox, nullptr);
        m_pDoc->DeselectAll();
        m_pView->RenderPendingArea();
    }
    void TearDown() override
    {
        if (m_pFrame)
        {
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            m_pFrame->Close(true);
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        m_pParts.reset();
        SetActiveZarnView(nullptr);
        m_pScoped.reset();
        ZarnPlacement() = CZarnPlacement();
        SetUndoEngine(nullptr);
    }

    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    CPoint Dev(CPoint p) { return m_pView->LPtoDPPoint(p.x, p.y); }
    void Hover(CPoint p)
    {
        m_pView->RenderPendingArea();
        m_pView->OnMouseMove(0, Dev(p));
    }
    void Click(CPoint p)
    {
        m_pView->OnLButtonDown(1, Dev(p));
        m_pView->OnLButtonUp(0, Dev(p));
        m_pView->RenderPendingArea();
    }
    wxString Status() { return m_pFrame->GetStatusBar()->GetStatusText(STATUS_PANE_MESSAGE); }
    int PointCount() { return GetConPtCount(*m_pBox); }
    // A point placed by a click at p: the click's pixel brings it back
    // within a pixel's width.
    void ExpectPlacedAt(CPoint got, CPoint p)
    {
        const int nTol = m_pView->DPtoLPX(1) + 1;
        EXPECT_NEAR(got.x, p.x, nTol) << p.x << "," << p.y;
        EXPECT_NEAR(got.y, p.y, nTol) << p.x << "," << p.y;
    }
    CPoint PointPos(int i)
    {
        CPoint pt;
        EXPECT_TRUE(m_pBox->GetConPtPosAt(i, pt)) << i;
        return pt;
    }
    // The menu's items: their commands and whether each is enabled.
    std::vector<std::pair<UINT, bool>> MenuAt(CPoint p)
    {
        m_pView->OnRButtonDown(0, Dev(p));
        std::vector<std::pair<UINT, bool>> items;
        if (wxMenu* pMenu = m_pView->GetLastContextMenu())
            for (wxMenuItem* pItem : pMenu->GetMenuItems())
                items.emplace_back(CommandOfWxId(pItem->GetId()), pItem->IsEnabled());
        return items;
    }
    // The view's pixels as the screen shows them, feedback included.
    void Shot(const char* pszName)
    {
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            if (cairo_surface_t* pSurface = m_pView->GetSurface())
                cairo_surface_write_to_png(pSurface, (std::string(dir) + "/" + pszName).c_str());
    }

    CSettingsGuard m_settings;
    CBeepShell m_shell;
    CZarnServices m_services;
    std::unique_ptr<CScopedZarnServices> m_pScoped;
    std::unique_ptr<CZarnWindowParts> m_pParts;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    CZarnView* m_pView = nullptr;
    CFigure* m_pBox = nullptr;
};
} // namespace

TEST_F(ConPtToolTest, ClicksAddPointsThatPressesDragAndTheMenuDeletes)
{
    Command(ID_CONPT_TOOL);
    ASSERT_EQ(GetUIMode(), UIMODE_CONPT_TOOL);
    ASSERT_EQ(PointCount(), 0);

    // Over the box: the free spot a click would add.
    const CPoint onLeft(128, 1280), inside(448, 1400);
    Hover(inside);
    EXPECT_TRUE(Status().StartsWith("Click to add a connection point")) << Status();
    EXPECT_EQ(m_pView->GetToolCursor(), VCUR_CONNECTOR_FREE);
    Hover(CPoint(1100, 1700));
    EXPECT_TRUE(Status().StartsWith("Click on a figure to add or move")) << Status();

    // Clicks add a point each, one undo step apiece; empty space beeps.
    const int nBeeps = m_shell.m_nBeeps;
    Click(onLeft);
    Click(inside);
    ASSERT_EQ(PointCount(), 2);
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_ADDCONPT);
    ExpectPlacedAt(PointPos(0), onLeft);
    ExpectPlacedAt(PointPos(1), inside);
    const CPoint placed = PointPos(1);
    Click(CPoint(1100, 1700));
    EXPECT_EQ(PointCount(), 2);
    EXPECT_EQ(m_shell.m_nBeeps, nBeeps + 1);
    Shot("conpt_added.png");

    // Hovering over a point offers its drag, or shows its name.
    Hover(inside);
    EXPECT_TRUE(Status().StartsWith("Click to drag the connection point")) << Status();
    GetConPtList(*m_pBox, TRUE)->GetAt(0)->m_strName = "west port";
    Hover(onLeft);
    EXPECT_EQ(Status(), "west port");

    // A press a few units beside a point takes that point; a release
    // nearer than the double-click width changes nothing.
    const int nSteps = m_pDoc->m_nUndoSteps;
    const CPoint d = Dev(inside);
    const int nNear = std::max(1, wxSystemSettings::GetMetric(wxSYS_DCLICK_X) / 2);
    m_pView->OnLButtonDown(1, CPoint(d.x + 1, d.y));
    EXPECT_TRUE(m_pView->IsConPtDragging());
    m_pView->OnMouseMove(1, CPoint(d.x + 1 + nNear, d.y));
    EXPECT_FALSE(m_pView->IsConPtDragMoved());
    m_pView->OnLButtonUp(0, CPoint(d.x + 1 + nNear, d.y));
    EXPECT_FALSE(m_pView->IsConPtDragging());
    EXPECT_EQ(PointCount(), 2);
    EXPECT_EQ(m_pDoc->m_nUndoSteps, nSteps);
    EXPECT_EQ(PointPos(1), placed);

    // A real drag shows the marker and moves the point as one step; a
    // place off the figure does not count.
    m_pView->OnLButtonDown(1, d);
    m_pView->OnMouseMove(1, CPoint(d.x + 40, d.y + 10));
    EXPECT_TRUE(m_pView->IsConPtDragMoved());
    Shot("conpt_dragging.png");
    m_pView->OnMouseMove(1, Dev(CPoint(1100, 1700)));
    m_pView->OnLButtonUp(0, Dev(CPoint(1100, 1700)));
    m_pView->RenderPendingArea();
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_MOVECONPT);
    const CPoint moved = PointPos(1);
    EXPECT_NEAR(Dev(moved).x, d.x + 40, 1);
    EXPECT_NEAR(Dev(moved).y, d.y + 10, 1);
    Shot("conpt_moved.png");

    // The menu away from the points: only Add and Properties; Add puts a
    // point where the menu was opened; Properties needs the figure sheet,
    // which this program does not install.
    const CPoint away(600, 1100);
    std::vector<std::pair<UINT, bool>> items = MenuAt(away);
    EXPECT_EQ(items, (std::vector<std::pair<UINT, bool>>{{ID_ADD_CONPT, true},
                                                         {ID_CONPT_PROPERTIES, false}}));
    Command(ID_ADD_CONPT);
    ASSERT_EQ(PointCount(), 3);
    ExpectPlacedAt(PointPos(2), away);

    // On a point that a connector uses, Delete is greyed; on a free one it
    // deletes.
    CFigure* pOther = nullptr;
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && !pOther;)
        if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
            pObj != m_pBox && pObj->GetKind() == OBJKIND_FIGURE &&
            !static_cast<CFigure*>(pObj)->IsLabel())
            pOther = static_cast<CFigure*>(pObj);
    ASSERT_NE(pOther, nullptr);
    const int nUsed = GetConPtList(*m_pBox, FALSE)->GetIdAt(0);
    ASSERT_NE(m_pDoc->CreateConnector(m_pBox, pOther, nUsed, -1, onLeft, pOther->GetCenter(),
                                      CConAttribs(), -1),
              nullptr);
    m_pView->InvalidateAll();
    items = MenuAt(onLeft);
    EXPECT_EQ(items,
              (std::vector<std::pair<UINT, bool>>{
                  {ID_DELETE_CONPT, false}, {ID_ADD_CONPT, true}, {ID_CONPT_PROPERTIES, false}}));
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(ID_DELETE_CONPT, m_pFrame->TakeSnapshot()));
    EXPECT_TRUE(m_pFrame->IsCommandEnabled(ID_ADD_CONPT, m_pFrame->TakeSnapshot()));
    EXPECT_FALSE(m_pFrame->IsCommandEnabled(ID_CONPT_PROPERTIES, m_pFrame->TakeSnapshot()));
    items = MenuAt(moved);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], std::make_pair((UINT)ID_DELETE_CONPT, true));
    Command(ID_DELETE_CONPT);
    EXPECT_EQ(PointCount(), 2);
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_DELCONPT);
    m_pView->RenderPendingArea();
    Shot("conpt_deleted.png");

    // Outside any figure the right button opens nothing.
    m_pView->OnRButtonDown(0, Dev(CPoint(1100, 1700)));
    EXPECT_EQ(m_pView->GetConPtMenuFig(), m_pBox) << "the last menu's figure stays";
}

TEST_F(ConPtToolTest, AFigureThatKeepsItsPointsOnItsMiddleLineTakesClicksThere)
{
    Command(ID_CONPT_TOOL);
    m_pBox->m_attribs.m_dwBehavior[1] |= 0x4;
    // The box is wider than tall: points go onto its horizontal middle.
    Click(CPoint(300, 1100));
    ASSERT_EQ(PointCount(), 1);
    ExpectPlacedAt(PointPos(0), CPoint(300, m_pBox->GetCenter().y));
    EXPECT_EQ(PointPos(0).y, m_pBox->GetCenter().y);
    Hover(CPoint(500, 1450));
    EXPECT_TRUE(Status().StartsWith("Click to add a connection point")) << Status();
}
