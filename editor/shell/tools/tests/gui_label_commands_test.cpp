// The context menu commands in the main window (run under xvfb-run): the
// view's context menu offers figure, connector and flow labels where the
// pointer was, greys a place that is taken and makes the label; the Labels
// menu attaches a free label to a figure and detaches a label again; the
// context menus add a junction, snip a connector open and add a
// self-transition loop.
#include "editor/shell/frame/main_frame.h"

#include "editor/editing/undo_engine.h"
#include "editor/geometry/geometry_helpers.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/staple.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <wx/menu.h>

// Rectangles print as their sides in failure messages.
void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

namespace
{
// Each test runs the main window with a sample document that SetUp empties, leaving its styles to
// work with. Commands go in as menu events to the frame, and context menus are built without being
// popped up, so a test can look at their items. A command sent after ContextMenuAt works on the
// place that call was given.
class LabelCommandsTest : public testing::Test
{
protected:
    // The services come first, with the test's shell in them, since building the window parts can
    // already use them. After that come the document template, the frame and the document.
    // TearDown still runs when an assertion stops this early.
    void SetUp() override
    {
        m_services.pShell = &m_shell;
        m_pScoped = std::make_unique<CScopedZarnServices>(m_services);
        // Starts from a default window placement. TearDown does the same, so one test's window
        // does not shape the next.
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
        // Menus are built and kept for inspection but not shown, as a shown menu would wait for
        // the user.
        m_pView->SetShowContextMenus(false);
        // An empty page with the sample's styles to work on.
        m_pDoc->ClearSelection(FALSE);
        // Reads the tail anew on each pass, so no saved list position can be left pointing at an
        // object that a deletion removed. Whatever is not a figure is deleted as a connector.
        while (CDiagramObject* pObj = m_pDoc->m_pObjList->GetTailObj())
            if (pObj->GetKind() == OBJKIND_FIGURE)
                m_pDoc->DeleteFig(static_cast<CFigure*>(pObj), FALSE);
            else
                m_pDoc->DeleteCon(static_cast<CConnector*>(pObj), FALSE, FALSE, FALSE);
        ASSERT_EQ(m_pDoc->GetObjCount(), 0);
        m_pDoc->m_bAlignToGrid = FALSE;
        const CFigureSymbol box =
            CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
        m_nBox = m_pDoc->GetFigSymbols()->AddUniqueCopy(&box);
        m_pView->ZoomToPercent(100.0f);
        // At full size with the page's top left corner in view, so the document points used below
        // fall inside the window.
        m_pView->ScrollToPosition(CPoint(0, 0), false, ZANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        // The frame is still null when SetUp stopped before making it.
        if (m_pFrame)
        {
            // Marks the documents as unmodified, so that closing the frame does not ask about
            // saving.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            // A forced close cannot be refused. The window is deleted in idle time, so the idle
            // passes come before the parts and services it may still use are released.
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

    // Sends the event straight to the frame, which handles it before this returns. The idle pass
    // then lets pending updates run, so the checks that follow see the finished state.
    void Command(UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    // Takes a fresh snapshot for each question, so the answer reflects the selection of that
    // moment.
    bool Enabled(UINT nId) { return m_pFrame->IsCommandEnabled(nId, m_pFrame->TakeSnapshot()); }
    // The right button at a document point; the menu it built.
    wxMenu* ContextMenuAt(CPoint p)
    {
        // The menu reflects the document at the time of this call, so tests ask again after each
        // command instead of keeping an older menu.
        const CPoint d = m_pView->LPtoDPPoint(p.x, p.y);
        m_pView->SelectContextMenu(d.x, d.y);
        return m_pView->GetLastContextMenu();
    }
    // A label takes the document's symbol 1 and the label flag, any other figure the box from
    // SetUp. The bounds are set after the texts, so the given rectangle is the one the document
    // receives.
    CFigure* AddFig(int l, int t, int r, int b, const char* pszText, BOOL bLabel = FALSE)
    {
        auto* pFig = new CFigure(m_pDoc);
        pFig->m_attribs.m_nSymbol = bLabel ? 1 : m_nBox;
        pFig->m_bLabel = bLabel;
        pFig->SetTexts(pszText, "");
        pFig->m_rcBounds.SetRect(l, t, r, b);
        m_pDoc->AddFigWithNewId(pFig);
        return pFig;
    }
    void SelectOnly(std::initializer_list<CDiagramObject*> objs)
    {
        m_pDoc->ClearSelection(FALSE);
        for (CDiagramObject* pObj : objs)
            m_pDoc->AddObjToSel(pObj, 2, FALSE);
    }
    void Shot(const char* pszName)
    {
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        {
            // Renders the area into a bitmap of its own instead of copying the window. Without the
            // folder variable, or when rendering fails, no picture is written.
            CBitmap shot;
            if (m_pView->RenderAreaToBitmap(CRect(0, 0, 700, 500), shot))
                cairo_surface_write_to_png(GetBitmapSurface((HBITMAP)shot.GetSafeHandle()),
                                           (std::string(dir) + "/" + pszName).c_str());
        }
    }

    CSettingsGuard m_settings;
    // The services hold a pointer to this shell, so it is declared before them and outlives them.
    // Tests read the messages it collected.
    CMessageShell m_shell;
    CZarnServices m_services;
    std::unique_ptr<CScopedZarnServices> m_pScoped;
    std::unique_ptr<CZarnWindowParts> m_pParts;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    CZarnView* m_pView = nullptr;
    // Index of the box symbol in the sample's library, set once SetUp has added it.
    int m_nBox = 0;
};

TEST_F(LabelCommandsTest, TheContextMenuAddsFigureConnectorAndFlowLabelsWhereThePointerWas)
{
    CFigure* pA = AddFig(200, 300, 500, 500, "Order");
    CFigure* pB = AddFig(1200, 300, 1500, 500, "Entry");
    // Both figures are centred at y 400, so the connector is level.
    CConnector* pCon =
        m_pDoc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), CConAttribs(), -1);
    ASSERT_NE(pCon, nullptr);
    m_pView->InvalidateAll();

    // On the figure, away from the connector's end: the Add Figure Label
    // items; Above makes a label there.
    const CPoint onA(250, 330);
    wxMenu* pMenu = ContextMenuAt(onA);
    ASSERT_NE(pMenu, nullptr);
    wxMenuItem* pAbove = pMenu->FindItem(WxIdOfCommand(33043));
    ASSERT_NE(pAbove, nullptr) << "Add Figure Label > Above";
    EXPECT_TRUE(pAbove->IsEnabled());
    EXPECT_EQ(pMenu->FindItem(WxIdOfCommand(33041)), nullptr) << "no connector under the pointer";
    Command(33043);
    CStaple* pFigLabel = m_pDoc->FindFigLabelAt(pA, 2);
    ASSERT_NE(pFigLabel, nullptr);
    // y grows downwards, so a label whose bottom is at most 300, A's top, is above the figure.
    EXPECT_LE(pFigLabel->m_pFig2->m_rcBounds.bottom, 300) << "above the figure";
    EXPECT_TRUE(m_pDoc->CanUndo());
    pMenu = ContextMenuAt(onA);
    ASSERT_NE(pMenu->FindItem(WxIdOfCommand(33043)), nullptr);
    EXPECT_FALSE(pMenu->FindItem(WxIdOfCommand(33043))->IsEnabled()) << "the place is taken";
    EXPECT_TRUE(pMenu->FindItem(WxIdOfCommand(33049))->IsEnabled()) << "Below is free";

    // On the connector: in-line and lateral labels.
    const CPoint mid = pCon->GetMidPoint();
    // Re-reading the menu here moves the place of the next command from the figure to the
    // connector.
    pMenu = ContextMenuAt(mid);
    ASSERT_NE(pMenu->FindItem(WxIdOfCommand(33041)), nullptr);
    ASSERT_NE(pMenu->FindItem(WxIdOfCommand(33075)), nullptr);
    Command(33041);
    CFigure* pConLabel = pCon->GetConLabel();
    ASSERT_NE(pConLabel, nullptr);
    EXPECT_TRUE(pConLabel->HasText());
    // The new label is left selected or not as the command decided; clearing the selection makes
    // the next menu depend on the pointer alone.
    m_pDoc->ClearSelection(FALSE);
    // The middle is at about x 850, halfway between the figures, so this point is near 650: still
    // on the line, but away from the new label at its middle.
    pMenu = ContextMenuAt(CPoint(mid.x - 200, mid.y));
    EXPECT_EQ(pMenu->FindItem(WxIdOfCommand(33041)), nullptr) << "the connector has its label";

    // At the connector's end at B (it meets B's centre): the flow labels,
    // one per side.
    m_pDoc->ClearSelection(FALSE);
    const CPoint end = pB->GetCenter();
    pMenu = ContextMenuAt(end);
    ASSERT_NE(pMenu->FindItem(WxIdOfCommand(33068)), nullptr);
    EXPECT_TRUE(pMenu->FindItem(WxIdOfCommand(33068))->IsEnabled());
    Command(33068);
    CStaple* pFlow = m_pDoc->FindFlowLabelStaple(pCon, pB, 2);
    ASSERT_NE(pFlow, nullptr);
    EXPECT_GT(pFlow->m_pFig2->m_rcBounds.top, mid.y) << "side 2 is below the line";
    m_pDoc->ClearSelection(FALSE);
    pMenu = ContextMenuAt(end);
    // Only the side just used is greyed. The item for the other side has to stay enabled, as each
    // side holds its own label.
    EXPECT_FALSE(pMenu->FindItem(WxIdOfCommand(33068))->IsEnabled());
    EXPECT_TRUE(pMenu->FindItem(WxIdOfCommand(33067))->IsEnabled());
    m_pDoc->ClearSelection(FALSE);
    m_pView->InvalidateAll();
    Shot("label_commands_added.png");
}

TEST_F(LabelCommandsTest, TheLabelsMenuAttachesAFreeLabelAndDetachesItAgain)
{
    // The commands must be in the menu bar itself; the checks below go by id and would not notice
    // a missing menu item.
    ASSERT_NE(m_pFrame->GetMenuBar()->FindItem(WxIdOfCommand(33122)), nullptr);
    ASSERT_NE(m_pFrame->GetMenuBar()->FindItem(WxIdOfCommand(33123)), nullptr);
    CFigure* pFig = AddFig(300, 300, 700, 500, "Owner");
    CFigure* pLabel = AddFig(800, 320, 1000, 380, "Free label", TRUE);
    m_pView->InvalidateAll();
    SelectOnly({pFig});
    // A lone figure has nothing to attach and is no attached label, so both commands are off.
    // Attaching needs the figure and the label selected together.
    EXPECT_FALSE(Enabled(33122));
    EXPECT_FALSE(Enabled(33123));
    SelectOnly({pFig, pLabel});
    ASSERT_TRUE(Enabled(33122));
    Command(33122);
    ASSERT_TRUE(pLabel->IsFigLabel());
    EXPECT_EQ(pLabel->m_rcBounds, CRect(800, 320, 1000, 380)) << "it stays where it was";

    SelectOnly({pFig});
    // The move set has to be built from the selection before MoveSelection runs. UpdateStaples
    // then places the attached labels, here from 320 and 380 to 520 and 580.
    m_pDoc->BuildMoveSet(m_pDoc->m_pSelList, m_pDoc->m_pObjList, FALSE, TRUE);
    m_pDoc->MoveSelection(0, 200, FALSE, 0);
    m_pDoc->UpdateStaples(FALSE);
    EXPECT_EQ(pLabel->m_rcBounds, CRect(800, 520, 1000, 580)) << "and follows its figure";
    m_pView->InvalidateAll();
    Shot("label_attached.png");

    SelectOnly({pLabel});
    ASSERT_TRUE(Enabled(33123));
    wxMenu* pMenu = ContextMenuAt(pLabel->GetCenter());
    EXPECT_NE(pMenu->FindItem(WxIdOfCommand(33123)), nullptr) << "Detach Label on the label";
    Command(33123);
    EXPECT_TRUE(pLabel->IsFreeLabel());
    EXPECT_FALSE(Enabled(33123));
    SelectOnly({pFig});
    m_pDoc->BuildMoveSet(m_pDoc->m_pSelList, m_pDoc->m_pObjList, FALSE, TRUE);
    // Moves the figure back by the same 200. A label still attached would return to 320, so
    // staying at 520 shows that the link is gone.
    m_pDoc->MoveSelection(0, -200, FALSE, 0);
    m_pDoc->UpdateStaples(FALSE);
    EXPECT_EQ(pLabel->m_rcBounds, CRect(800, 520, 1000, 580)) << "a free label stays put";
}
// The context menu copies items of the main menu; each copy keeps its kind,
// so a tick item the update pass ticks stays one (a plain copy stopped that
// pass on the toolkit's assertion).
TEST_F(LabelCommandsTest, ContextMenuCopiesKeepTheMainMenusKindOfItem)
{
    CFigure* pA = AddFig(200, 300, 500, 500, "Order");
    CFigure* pB = AddFig(1300, 300, 1600, 500, "Entry");
    ASSERT_NE(
        m_pDoc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), CConAttribs(), -1),
        nullptr);
    // On the connector, between A's right side at 500 and B's left side at 1300.
    wxMenu* pMenu = ContextMenuAt(CPoint(800, 400));
    ASSERT_NE(pMenu, nullptr);
    wxMenuBar* pBar = m_pFrame->GetMenuBar();
    ASSERT_NE(pBar, nullptr);
    // Counts the tick items compared, so the test cannot pass just because the walk met none.
    int nTicks = 0;
    // A std::function, because the walk calls itself for submenus and a plain lambda held in an
    // auto variable cannot name itself.
    std::function<void(wxMenu*)> walk = [&](wxMenu* pIn)
    {
        for (wxMenuItem* pItem : pIn->GetMenuItems())
        {
            // Submenus are entered, not compared. Separators and items with no counterpart in the
            // main menu are passed over, so only real copies are checked.
            if (pItem->GetSubMenu())
                walk(pItem->GetSubMenu());
            else if (wxMenuItem* pMain =
                         pItem->IsSeparator() ? nullptr : pBar->FindItem(pItem->GetId()))
            {
                EXPECT_EQ(pItem->GetKind(), pMain->GetKind()) << pItem->GetItemLabelText();
                nTicks += pItem->IsCheckable();
            }
        }
    };
    walk(pMenu);
    EXPECT_GT(nTicks, 0) << "the connector menu's line width items are tick items";
}

TEST_F(LabelCommandsTest, TheContextMenusAddAJunctionSnipAConnectorAndAddASelfTransition)
{
    CFigure* pA = AddFig(200, 300, 500, 500, "Order");
    CFigure* pB = AddFig(1300, 300, 1600, 500, "Entry");
    ASSERT_NE(
        m_pDoc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), CConAttribs(), -1),
        nullptr);
    m_pView->InvalidateAll();
    // Undo brings objects back as new ones: these look them up afresh.
    auto cons = [&]()
    {
        std::vector<CConnector*> out;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_CONNECTOR)
                out.push_back(static_cast<CConnector*>(pObj));
        return out;
    };
    auto junctions = [&]()
    {
        std::vector<CFigure*> out;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(pObj)->IsJunction())
                out.push_back(static_cast<CFigure*>(pObj));
        return out;
    };
    // Returns null both for a missing menu and for a missing item, so one assertion covers the two
    // cases.
    auto item = [](wxMenu* pMenu, UINT nId)
    { return pMenu ? pMenu->FindItem(WxIdOfCommand(nId)) : nullptr; };
    const CPoint at(800, 400);

    // On the connector: Add Junction Here splits it with a permanent junction.
    wxMenu* pMenu = ContextMenuAt(at);
    ASSERT_NE(item(pMenu, 33040), nullptr);
    EXPECT_EQ(item(pMenu, 33040)->GetItemLabelText(), "Add Junction Here");
    ASSERT_NE(item(pMenu, 33038), nullptr);
    EXPECT_EQ(item(pMenu, 33038)->GetItemLabelText(), "Snip Connector Here");
    EXPECT_EQ(item(pMenu, 33071), nullptr) << "no junction under the pointer";
    Command(33040);
    ASSERT_EQ(junctions().size(), 1u);
    CFigure* pJ = junctions()[0];
    EXPECT_FALSE(pJ->m_bAutoDelJct);
    EXPECT_TRUE(pJ->IsPassThroughJunction());
    EXPECT_EQ(cons().size(), 2u);
    m_pView->InvalidateAll();
    Shot("con_junction_added.png");

    // On that junction, the only one selected: Snip Connector Here opens the
    // chain there, each part left free a gap short of it.
    m_pDoc->ClearSelection(FALSE);
    // The centre is kept as a value because the snip removes the junction, and the gap is measured
    // from this point afterwards.
    const CPoint ptJ = pJ->GetCenter();
    pMenu = ContextMenuAt(ptJ);
    ASSERT_NE(item(pMenu, 33071), nullptr);
    // The connector's own snip item must give way here, though the connectors also meet at this
    // point.
    EXPECT_EQ(item(pMenu, 33038), nullptr) << "the junction, not the connector";
    Command(33071);
    // The gap is twice the handle size, in document units at this zoom.
    const int nGap = 2 * m_pView->GetHandleSize();
    EXPECT_TRUE(junctions().empty());
    ASSERT_EQ(cons().size(), 2u);
    for (CConnector* p : cons())
    {
        // Each part keeps one attached end, so the open end is the one on the other side. Both
        // have to lie one gap away from where the junction was.
        const CPoint ptOpen = p->m_pFig1 ? p->m_ptEnd2 : p->m_ptEnd1;
        EXPECT_EQ(p->m_pFig1 ? p->m_pFig2 : p->m_pFig1, nullptr);
        EXPECT_NEAR(CalcDistance(ptOpen, ptJ), nGap, 2.0);
    }
    m_pView->InvalidateAll();
    Shot("con_junction_snipped.png");
    // Two undo steps come back in reverse order, first the snip and then the added junction, which
    // leaves the single connector of the start.
    EXPECT_EQ(Undo(m_pDoc), UDMAC_DELJUNCTSNIP);
    EXPECT_EQ(Undo(m_pDoc), UDMAC_ADDJUNCT);
    ASSERT_EQ(cons().size(), 1u);
    EXPECT_TRUE(junctions().empty());

    // On the connector: Snip Connector Here leaves a gap twice the handle
    // size wide that ends at the point.
    m_pDoc->ClearSelection(FALSE);
    pMenu = ContextMenuAt(at);
    ASSERT_NE(item(pMenu, 33038), nullptr);
    Command(33038);
    ASSERT_EQ(cons().size(), 2u);
    // The order of the list is not relied on: the left part is the one that starts at A.
    CConnector* pLeft = cons()[0]->m_pFig1 == pA ? cons()[0] : cons()[1];
    CConnector* pRight = pLeft == cons()[0] ? cons()[1] : cons()[0];
    EXPECT_NEAR(pRight->m_ptEnd1.x, at.x, 2);
    EXPECT_EQ(pRight->m_ptEnd1.y, at.y);
    // The right part starts at the clicked point and the left part stops a gap before it. With a
    // handle size of 10 the gap would be 20, and the left part would end at 780 for a point at
    // 800.
    EXPECT_EQ(pLeft->m_ptEnd2, CPoint(pRight->m_ptEnd1.x - nGap, at.y));
    EXPECT_TRUE(junctions().empty());
    m_pView->InvalidateAll();
    Shot("con_snipped.png");
    EXPECT_EQ(Undo(m_pDoc), UDMAC_SNIPCON);
    ASSERT_EQ(cons().size(), 1u);

    // The connector tool's menu on a figure: Add Self-Transition draws a
    // curved loop out of the figure and back, and leaves the tool's shape
    // as it was.
    ASSERT_NE(m_pDoc->m_pCurConStyle, nullptr);
    // Kept for comparison, because the command draws curved connectors and must not leave that
    // shape set in the connector tool's current style.
    const DWORD dwShape = m_pDoc->m_pCurConStyle->m_attribs.m_dwBehavior[0];
    // Inside A, 20 short of its right side. Converted here because the view call below takes
    // device pixels.
    const CPoint onA = m_pView->LPtoDPPoint(480, 400);
    m_pView->ConnectorContextMenu(onA.x, onA.y);
    pMenu = m_pView->GetLastContextMenu();
    ASSERT_NE(item(pMenu, 33037), nullptr);
    EXPECT_EQ(item(pMenu, 33037)->GetItemLabelText(), "Add Self-Transition");
    Command(33037);
    // The original connector plus at least two more: the loop is made of several connectors, not
    // one.
    ASSERT_GT(cons().size(), 2u);
    int nAtA = 0;
    for (CConnector* p : cons())
    {
        // Skips the original, the one that ends at B. In what remains exactly two ends may touch
        // A, one going out and one coming back.
        if (p->m_pFig2 == pB) continue;
        EXPECT_TRUE(p->TestStyleFlags(2, 0)) << "curved";
        nAtA += (p->m_pFig1 == pA) + (p->m_pFig2 == pA);
    }
    EXPECT_EQ(nAtA, 2) << "out of A and back";
    EXPECT_EQ(m_pDoc->m_pCurConStyle->m_attribs.m_dwBehavior[0], dwShape);
    // Nothing reported so far, so the single message checked further down can only come from the
    // second attempt.
    EXPECT_TRUE(m_shell.m_texts.empty());
    m_pView->InvalidateAll();
    Shot("con_self_transition.png");
    // The same place again is taken: a message, and nothing more.
    const size_t nCons = cons().size();
    Command(33037);
    EXPECT_EQ(cons().size(), nCons);
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts[0],
              "Unable to add self-transition, try different object or location");

    // A grouped or automatically routed connector offers neither command.
    CConnector* pCon = nullptr;
    // Looked up again by its end at B, since the undo steps above replaced the earlier objects.
    for (CConnector* p : cons())
        if (p->m_pFig2 == pB) pCon = p;
    ASSERT_NE(pCon, nullptr);
    // With this bit set, both items must be missing from the menu, not merely greyed.
    pCon->m_attribs.m_dwBehavior[0] |= 1;
    m_pDoc->ClearSelection(FALSE);
    pMenu = ContextMenuAt(at);
    EXPECT_EQ(item(pMenu, 33040), nullptr);
    EXPECT_EQ(item(pMenu, 33038), nullptr);
}
// Stands in for the Alt key. Being global, it can be read by a key callback that captures nothing.
bool g_bAltDown = false;

TEST_F(LabelCommandsTest, AnAltClickSplitsAConnectorAndDragsTheNewJunctionInOneStep)
{
    CFigure* pA = AddFig(200, 300, 500, 500, "Order");
    CFigure* pB = AddFig(1300, 300, 1600, 500, "Entry");
    ASSERT_NE(
        m_pDoc->CreateConnector(pA, pB, -1, -1, CPoint(0, 0), CPoint(0, 0), CConAttribs(), -1),
        nullptr);
    m_pView->InvalidateAll();
    // A copy of the fixture's services, so the test shell stays in place. The inner scope ends
    // with the test, before TearDown resets the outer one.
    CZarnServices services = m_services;
    // Reports key 0x12, the Windows code for Alt, as down while the flag is set. Every other key
    // counts as up.
    services.pfnKeyDown = [](int nKey) { return nKey == 0x12 && g_bAltDown; };
    CScopedZarnServices scoped(services);
    auto junctions = [&]()
    {
        std::vector<CFigure*> out;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE && static_cast<CFigure*>(pObj)->IsJunction())
                out.push_back(static_cast<CFigure*>(pObj));
        return out;
    };
    const CPoint on = m_pView->LPtoDPPoint(800, 400);
    const CPoint below = m_pView->LPtoDPPoint(800, 700);

    // Without Alt the pointer over the connector is no split cursor.
    g_bAltDown = false;
    // The same move is made without and then with Alt, so only the key can account for the change
    // of cursor.
    m_pView->OnMouseMove(0, on);
    EXPECT_NE(m_pView->GetToolCursor(), 110);
    g_bAltDown = true;
    m_pView->OnMouseMove(0, on);
    EXPECT_EQ(m_pView->GetToolCursor(), 110);

    // The click splits; the new junction follows the pointer.
    m_pView->OnLButtonDown(0, on);
    // The split happens on the press, before any movement, so the junction exists by now.
    ASSERT_EQ(junctions().size(), 1u);
    m_pView->OnMouseMove(1, below);
    m_pView->OnLButtonUp(0, below);
    g_bAltDown = false;
    // Still one after the release: the drag moved the junction and made no second one. It is
    // looked up only now, once the gesture is over.
    ASSERT_EQ(junctions().size(), 1u);
    CFigure* pJ = junctions()[0];
    // The junction has gone from the line at 400 to the pointer at 700, with 20 units allowed for
    // rounding.
    EXPECT_NEAR(pJ->GetCenter().y, 700, 20);
    EXPECT_TRUE(pJ->IsPassThroughJunction());
    // The release has to leave undo recording switched on, or later edits would not be recorded.
    EXPECT_FALSE(m_pDoc->m_bUndoSuspended);
    m_pView->InvalidateAll();
    Shot("con_alt_split.png");

    // One Undo takes the split and the drag back.
    EXPECT_EQ(Undo(m_pDoc), UDMAC_SPLITCON);
    EXPECT_TRUE(junctions().empty());
    // One connector remains, so the two halves were joined again along with the junction's
    // removal.
    EXPECT_EQ(m_pDoc->m_pObjList->GetConCount(), 1);
}
} // namespace
