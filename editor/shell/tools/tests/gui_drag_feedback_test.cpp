// The move drag in a real view (run under xvfb-run): what the feedback
// shows during the drag is where the release puts each object, with locked
// axes, connector ends that stay, the snap guides of level connectors and
// of sequence messages; Esc leaves nothing drawn and nothing moved. Also
// the end-symbol menu of a connector end, a group resize that takes a
// connector's free end along, the zoom rectangle's auto-scroll and the
// stretch resize of a table's sectors. The view's pixels are written as PNG files
// when TT_RENDER_PNG_DIR names a folder.
#include "editor/editing/undo_engine.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/attributes/behavior_flags.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/end_symbols_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/group.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/symbols/shape_kinds.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/view/con_end_menu.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/text/font_entry.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <wx/frame.h>
#include <wx/menu.h>

namespace
{
// Each test starts with an empty document shown by a real view in a frame. Tests add figures and
// connectors, then call the view's press, track and release functions directly, with no mouse
// events. Most of the drag tests work by comparing pixel snapshots: one before the press, one
// while the feedback shows and often one after. A snapshot only means something when nothing is
// waiting to be painted, so the helpers repaint the whole view before they take one.
class DragFeedbackViewTest : public testing::Test
{
protected:
    // Metrics, undo engine, services and settings are in place before the document and view are
    // made, and TearDown takes them away after the view is gone. A failed assertion here skips the
    // test body, but TearDown still runs.
    void SetUp() override
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        // The engine that was set before is kept so that TearDown can put it back.
        m_pOldEngine = SetUndoEngine(&GetStandardUndoEngine());
        // Starts from the current services and replaces just the symbols folder. The scoped object
        // lives until TearDown resets it.
        CZarnServices services = ZarnServices();
        services.pfnSymbolsFolder = [] { return CString(TT_EDITOR_SYMBOLS "/"); };
        m_services.emplace(services);
        ZarnSettings().ShowRulers = 0;
        // Off, so that a figure dragged near a connector is not offered to its flow. The flow test
        // switches this on for itself.
        ZarnSettings().SnapToFlows = 0;
        SetUIModeDirect(0);
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "drag", wxDefaultPosition, wxSize(760, 560));
        m_pFrame->Show();
        m_pDoc = CZarnDoc::CreateObject();
        m_pDoc->DeleteContents();
        // Without the grid a drag is not rounded to grid steps. The level connector test turns the
        // grid on again with a step of 16.
        m_pDoc->m_bAlignToGrid = FALSE;
        m_pView = new CZarnView;
        ASSERT_TRUE(m_pView->Create(m_pFrame, m_pDoc, wxPoint(0, 0), wxSize(722, 522)));
        m_pView->SetShowContextMenus(false);
        m_pView->ZoomToPercent(100.0f);
        // The outline fills the whole 2048 square, so a figure's drawn sides lie on its bounds.
        // ExpectOutlineShown depends on that. The text box is inset by 100 on each side.
        const CFigureSymbol box =
            CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(100, 100, 1948, 1948).Build();
        m_nBox = m_pDoc->GetFigSymbols()->AddUniqueCopy(&box);
    }
    // Undoes SetUp roughly in reverse. The view goes before its frame. Destroy on a top-level
    // window only queues the deletion, so the idle pass that carries it out has to come while the
    // services are still in place.
    void TearDown() override
    {
        if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(FALSE);
        delete m_pView;
        m_pFrame->Destroy();
        wxTheApp->ProcessIdle();
        m_services.reset();
        SetUndoEngine(m_pOldEngine);
        ResetDisplayMetrics();
    }

    // A negative symbol index stands for the plain box from SetUp. Symbol and bounds are set
    // before the document receives the figure.
    CFigure* AddFig(const CRect& rc, int nSymbol = -1)
    {
        auto* f = new CFigure(m_pDoc);
        f->m_attribs.m_nSymbol = nSymbol < 0 ? m_nBox : nSymbol;
        f->m_rcBounds = rc;
        m_pDoc->AddFigWithNewId(f);
        return f;
    }
    // The connector joins the document first and is attached to its figures after that. Recalc
    // comes last because tests read the end points as soon as this returns. The behaviour flags go
    // into the first behaviour word.
    CConnector* AddCon(CFigure* pA, CFigure* pB, DWORD dwBehavior = 0)
    {
        CConAttribs attribs;
        attribs.m_dwBehavior[0] = dwBehavior;
        auto* pCon = new CConnector(attribs, -1, m_pDoc);
        m_pDoc->AddConWithNewId(pCon);
        pCon->AttachEnd(1, pA, -1, CPoint(0, 0));
        pCon->AttachEnd(2, pB, -1, CPoint(0, 0));
        pCon->Recalc();
        return pCon;
    }
    // Repaints everything after selecting, so the marks of the selection are already in the next
    // snapshot and are not counted as a change made by the drag.
    void SelectOnly(CFigure* pFig)
    {
        m_pDoc->ClearSelection(FALSE);
        m_pDoc->SelectFigure(pFig, 1, FALSE, FALSE);
        m_pView->InvalidateAll();
        m_pView->RenderPendingArea();
    }
    // Returns the surface as packed rows, so the pixel (x, y) is at y * width + x whatever the
    // surface's own row length is.
    std::vector<uint32_t> Pixels()
    {
        cairo_surface_t* s = m_pView->GetSurface();
        // Cairo requires a flush before the image data is read directly; drawing still pending
        // could otherwise be missed.
        cairo_surface_flush(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const unsigned char* d = cairo_image_surface_get_data(s);
        std::vector<uint32_t> out((size_t)w * h);
        // Rows are found by the stride, which may be longer than four bytes per pixel. The mask
        // drops the top byte, which holds alpha or nothing, so only colours are compared.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[(size_t)y * w + x] =
                    ((const uint32_t*)(d + (size_t)y * cairo_image_surface_get_stride(s)))[x] &
                    0xFFFFFF;
        return out;
    }
    int Width() const { return cairo_image_surface_get_width(m_pView->GetSurface()); }
    // Whether a pixel within one of the device point differs.
    bool ChangedNear(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, CPoint d)
    {
        // The height follows from the buffer's size. Neighbours outside the picture are skipped:
        // for the point (0, 0) only four of the nine pixels are compared.
        const int w = Width(), h = (int)(a.size() / w);
        for (int y = d.y - 1; y <= d.y + 1; ++y)
            for (int x = d.x - 1; x <= d.x + 1; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h &&
                    a[(size_t)y * w + x] != b[(size_t)y * w + x])
                    return true;
        return false;
    }
    // The feedback marks the figure's outline where it now is: the middle
    // of each side.
    void ExpectOutlineShown(const std::vector<uint32_t>& before,
                            const std::vector<uint32_t>& during, const CFigure* pFig,
                            const char* what)
    {
        CRect d = m_pView->LPtoDPRect(pFig->GetBounds());
        // The loop below takes the left and top sides as the smaller coordinates, so the rectangle
        // is put in that order first.
        d.NormalizeRect();
        const CPoint c = d.CenterPoint();
        // Right and bottom are exclusive: a device rectangle from 100 to 200 has its last column
        // at 199. One changed pixel within a pixel of each point is enough, which allows for
        // rounding.
        for (CPoint p : {CPoint(d.left, c.y), CPoint(d.right - 1, c.y), CPoint(c.x, d.top),
                         CPoint(c.x, d.bottom - 1)})
            EXPECT_TRUE(ChangedNear(before, during, p)) << what << " at " << p.x << "," << p.y;
    }
    CPoint Client(CPoint logical) { return m_pView->LPtoDPPoint(logical.x, logical.y); }
    void Shot(const char* name)
    {
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(m_pView->GetSurface(),
                                       (std::string(dir) + "/" + name + ".png").c_str());
    }
    // Press on the figure, move by (dx, dy) device pixels: the view's pixels
    // before the press and during the drag.
    void DragBy(CFigure* pFig, int dx, int dy, std::vector<uint32_t>& before,
                std::vector<uint32_t>& during)
    {
        // Selecting first puts the selection marks into the snapshot taken before the press. The
        // drag is still running when this returns, so the caller has to drop or cancel it.
        SelectOnly(pFig);
        before = Pixels();
        // The press is given in document coordinates but the tracking in device pixels, so the
        // same point is needed in both forms.
        const CPoint press = pFig->GetCenter();
        ASSERT_TRUE(m_pView->BeginMoveDrag(press));
        const CPoint at = Client(press);
        ASSERT_TRUE(m_pView->TrackMoveDrag(0, CPoint(at.x + dx, at.y + dy)));
        during = Pixels();
    }
    // Releases the drag and paints the diagram.
    void Release()
    {
        // The full repaint after the drop leaves the diagram alone in the surface, ready for the
        // next snapshot.
        EXPECT_TRUE(m_pView->DropMoveDrag());
        m_pView->InvalidateAll();
        m_pView->RenderPendingArea();
    }

    CSettingsGuard m_settings;
    // Optional, because the scope must begin in SetUp, after the display metrics are set, and end
    // in TearDown at a chosen point.
    std::optional<CScopedZarnServices> m_services;
    IUndoEngine* m_pOldEngine = nullptr;
    wxFrame* m_pFrame = nullptr;
    CZarnView* m_pView = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    // Index of the box symbol in the document's symbol library, valid once SetUp has added it.
    int m_nBox = -1;
};
} // namespace

TEST_F(DragFeedbackViewTest, TheFeedbackDuringTheDragIsWhereTheReleasePutsEachObject)
{
    // A is dragged. B hangs on a level connector that must stay level: its
    // horizontal place is locked and it follows A up and down. C stays, so
    // the connector from A to C has its far end locked.
    CFigure* pA = AddFig(CRect(300, 400, 700, 700));
    CFigure* pB = AddFig(CRect(1100, 400, 1500, 700));
    CFigure* pC = AddFig(CRect(300, 1000, 700, 1300));
    // A and B both span 400 to 700, so their centres are level at 550. The assertion below
    // confirms that the flag really locks the connector, as B would otherwise have no reason to
    // follow A.
    CConnector* pLevel = AddCon(pA, pB, BC1_ASSIST);
    ASSERT_TRUE(pLevel->IsFixedHorizontal());
    CConnector* pDown = AddCon(pA, pC);
    const CRect b0 = pB->GetBounds(), c0 = pC->GetBounds();
    // Bounds and the far end are recorded before the drag, because the drop changes the objects
    // themselves.
    const CPoint far0 = pDown->GetEndPoint(2);

    std::vector<uint32_t> before, during;
    // Right and up at once: the upward part has to carry B along, while the sideways part has to
    // leave B's left side alone.
    DragBy(pA, 60, -40, before, during);
    Shot("drag_during");
    Release();
    Shot("drag_released");
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_MOVEOBJS);
    EXPECT_NE(pA->GetBounds(), CRect(300, 400, 700, 700));
    EXPECT_EQ(pB->GetBounds().left, b0.left);
    EXPECT_LT(pB->GetBounds().top, b0.top);
    EXPECT_EQ(pC->GetBounds(), c0);
    EXPECT_EQ(pDown->GetEndPoint(2), far0);

    // The pixels the drag changed lie on the objects where they now are:
    // the sides of the figures and the middle of each connector.
    ExpectOutlineShown(before, during, pA, "A");
    ExpectOutlineShown(before, during, pB, "B");
    for (CConnector* pCon : {pLevel, pDown})
    {
        // The end points are read after the release, yet the snapshots come from before and during
        // the drag. A changed pixel here means that the feedback drew the line where the drop
        // later put it.
        const CPoint e1 = pCon->GetEndPoint(1), e2 = pCon->GetEndPoint(2);
        EXPECT_TRUE(
            ChangedNear(before, during, Client(CPoint((e1.x + e2.x) / 2, (e1.y + e2.y) / 2))))
            << "connector " << pCon->GetId();
    }
    // And the feedback at no offset now is the same picture as during the
    // drag.
    const std::vector<uint32_t> after = Pixels();
    // A press with no tracking draws the feedback at the objects' present places, which are the
    // places the drop gave them.
    ASSERT_TRUE(m_pView->BeginMoveDrag(pA->GetCenter()));
    const std::vector<uint32_t> again = Pixels();
    EXPECT_TRUE(m_pView->CancelMoveDrag(FALSE));
    EXPECT_EQ(Pixels(), after) << "the feedback erased";
    // Compares which pixels changed, not their colours, since the diagram beneath is at the old
    // places in the first pair and at the new ones in the second. A pixel changed in one pair but
    // not in the other adds one, so zero means that both feedbacks cover the same pixels.
    size_t nDiffer = 0;
    for (size_t i = 0; i < before.size(); ++i)
        nDiffer += (before[i] != during[i]) != (after[i] != again[i]);
    EXPECT_EQ(nDiffer, 0u);
}

TEST_F(DragFeedbackViewTest, EscapeAndALeaveAndReturnLeaveNothingDrawnAndNothingMoved)
{
    CFigure* pA = AddFig(CRect(300, 400, 700, 700));
    CFigure* pB = AddFig(CRect(1100, 400, 1500, 700));
    AddCon(pA, pB);
    const CRect a0 = pA->GetBounds();
    // The step count is kept to show that a cancelled drag records nothing to undo.
    const int nSteps = m_pDoc->m_nUndoSteps;
    std::vector<uint32_t> before, during;
    // The offset is larger than the 722 by 522 view, so this tracking takes the pointer out of the
    // window. The next one brings it back close to the press point.
    DragBy(pA, 800, 700, before, during);
    ASSERT_TRUE(m_pView->TrackMoveDrag(0, Client(pA->GetCenter()) + CPoint(30, 10)));
    // Makes sure feedback is showing again after the return; otherwise the comparison after the
    // cancel would prove nothing.
    EXPECT_NE(Pixels(), before);
    EXPECT_TRUE(m_pView->CancelMoveDrag(FALSE));
    // The whole picture is compared without a repaint in between, so the cancel itself has to
    // erase what the drag drew.
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(pA->GetBounds(), a0);
    EXPECT_EQ(m_pDoc->m_nUndoSteps, nSteps);
}

TEST_F(DragFeedbackViewTest, AFigureDraggedNearALevelConnectorSnapsToItAndLandsThere)
{
    m_pDoc->m_bAlignToGrid = TRUE;
    // 1000 is 62.5 steps of 16, so the connector's level lies midway between the grid lines at 992
    // and 1008.
    m_pDoc->m_nSnapX = m_pDoc->m_nSnapY = 16;
    // A level connector at y 1000, half way between two grid lines, from P
    // to Q; F is dragged to lie over it.
    CFigure* pP = AddFig(CRect(600, 950, 800, 1050));
    CFigure* pQ = AddFig(CRect(1800, 950, 2000, 1050));
    CConnector* pLevel = AddCon(pP, pQ);
    ASSERT_TRUE(pLevel->IsHorizontal());
    ASSERT_EQ(pLevel->GetEndPoint(1).y, 1000);
    CFigure* pF = AddFig(CRect(300, 400, 600, 600));
    // Lets F's centre lines take part in snapping, which is how its centre can meet the
    // connector's level.
    pF->m_attribs.m_dwBehavior[1] |= BF2_SNAP_HCENTER | BF2_SNAP_VCENTER;
    // The drag brings F's centre within a pixel of the connector's level.
    const int dy = m_pView->LPtoDPPoint(0, 500).y - m_pView->LPtoDPPoint(0, 0).y;
    std::vector<uint32_t> before, during;
    DragBy(pF, 200, dy, before, during);
    Shot("guide_during");
    Release();
    // F is 200 high. With its top on the grid at 896 or 912 the centre would be 996 or 1012, and
    // with its centre on the grid 992 or 1008. Exactly 1000 can only come from the connector.
    EXPECT_EQ(pF->GetCenter().y, 1000) << "on the connector's level, off the grid";
    ExpectOutlineShown(before, during, pF, "F");
}

TEST_F(DragFeedbackViewTest, ALifelineWithALevelMessageMovesOnlyAcross)
{
    const CFigureSymbol lifeline = CShapeBuilder("seq lifeline").Rect(0, 0, 2048, 2048).Build();
    const int nLifeline = m_pDoc->GetFigSymbols()->AddUniqueCopy(&lifeline);
    CFigure* pL1 = AddFig(CRect(300, 300, 500, 1300), nLifeline);
    CFigure* pL2 = AddFig(CRect(1300, 300, 1500, 1300), nLifeline);
    // A precondition: the figure must be recognised as this kind, or the drag would only test an
    // ordinary rectangle.
    ASSERT_EQ(pL1->GetUmlKind(), 29);
    CConnector* pMsg = AddCon(pL1, pL2);
    ASSERT_TRUE(pMsg->IsHorizontal());
    const int y0 = pMsg->GetEndPoint(1).y;
    std::vector<uint32_t> before, during;
    // The pointer moves both across and down. Only the part across may reach the lifeline, so its
    // top stays at 300 while its left side passes 300.
    DragBy(pL1, 50, 70, before, during);
    Release();
    EXPECT_EQ(pL1->GetBounds().top, 300) << "the message stays level";
    EXPECT_GT(pL1->GetBounds().left, 300);
    EXPECT_EQ(pMsg->GetEndPoint(1).y, y0);
    ExpectOutlineShown(before, during, pL1, "the lifeline");
}

TEST_F(DragFeedbackViewTest, TheEndSymbolMenuChangesTheClickedEndOnlyAsOneUndoStep)
{
    CFigure* pA = AddFig(CRect(300, 400, 700, 700));
    CFigure* pB = AddFig(CRect(1100, 400, 1500, 700));
    CConnector* pCon = AddCon(pA, pB);
    // The two ends start with different symbols, so a change to the wrong end, or to both, would
    // show.
    pCon->m_attribs.m_nEnd1 = 0;
    pCon->m_attribs.m_nEnd2 = 1;
    const CPoint at = Client(pCon->GetEndPoint(2));
    // The menu is built but not popped up, because SetUp switched that off. This call also settles
    // which connector end the later command works on, as the command receives only the view and an
    // id.
    m_pView->SelectContextMenu(at.x, at.y);
    wxMenu* pMenu = m_pView->GetLastContextMenu();
    ASSERT_NE(pMenu, nullptr);
    wxMenu* pEnds = nullptr;
    // The label text is compared without mnemonics or accelerators, which GetItemLabelText strips.
    for (wxMenuItem* pItem : pMenu->GetMenuItems())
        if (pItem->GetSubMenu() && pItem->GetItemLabelText() == "End Symbol")
            pEnds = pItem->GetSubMenu();
    ASSERT_NE(pEnds, nullptr);
    const int nSymbols = m_pDoc->GetEndSymbols()->GetCount();
    // The test picks the symbol with index 5 below, so there have to be at least six.
    ASSERT_GT(nSymbols, 5);
    EXPECT_EQ((int)pEnds->GetMenuItemCount(), nSymbols);
    // Command ids run on from the first one by symbol index. End 2 has symbol 1, so that item is
    // ticked and the item for symbol 0 is not.
    EXPECT_TRUE(pEnds->IsChecked(WxIdOfCommand(ID_CON_END_SYMBOL_FIRST + 1)));
    EXPECT_FALSE(pEnds->IsChecked(WxIdOfCommand(ID_CON_END_SYMBOL_FIRST)));

    const int nSteps = m_pDoc->m_nUndoSteps;
    OnConEndSymbol(*m_pView, ID_CON_END_SYMBOL_FIRST + 5);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, 5);
    EXPECT_EQ(pCon->m_attribs.m_nEnd1, 0);
    EXPECT_EQ(m_pDoc->m_nUndoSteps, nSteps + 1);
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_SETCONENDSYMBOL);
    // The symbol the end has already: no step.
    OnConEndSymbol(*m_pView, ID_CON_END_SYMBOL_FIRST + 5);
    EXPECT_EQ(m_pDoc->m_nUndoSteps, nSteps + 1);
    // Undo returns the kind of the step it took back. Symbol 1 returning at once shows that the
    // second, unchanged choice left no step on top.
    EXPECT_EQ(DoEditUndo(*m_pDoc), UDMAC_SETCONENDSYMBOL);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2, 1);
    EXPECT_EQ(pCon->m_attribs.m_nEnd1, 0);
}

TEST_F(DragFeedbackViewTest, AGroupResizeTakesAConnectorsFreeEndAlong)
{
    CFigure* pA = AddFig(CRect(300, 400, 700, 700));
    auto* pCon = new CConnector(CConAttribs(), -1, m_pDoc);
    m_pDoc->AddConWithNewId(pCon);
    // The free end gets its place by hand. Only end 1 is attached, so end 2 has no figure, as the
    // assertion below checks.
    pCon->m_ptEnd2 = CPoint(1300, 1100);
    pCon->AttachEnd(1, pA, -1, CPoint(0, 0));
    pCon->Recalc();
    ASSERT_EQ(pCon->m_pFig2, nullptr);
    const CPoint free0 = pCon->GetEndPoint(2);
    auto* pGroup = new CGroup;
    ASSERT_TRUE(pGroup->AddObject(pA));
    ASSERT_TRUE(pGroup->AddObject(pCon));
    ASSERT_TRUE(m_pDoc->AddGroupWithNewId(pGroup));
    m_pDoc->ClearSelection(FALSE);
    m_pDoc->SelectFigure(pA, 1, FALSE, FALSE);
    // Only A was selected; the group it belongs to has to count as selected for the group handles
    // to work.
    ASSERT_TRUE(pGroup->IsSelected());
    CRect g;
    pGroup->GetBounds(g);
    const CRect a0 = pA->GetBounds();
    m_pView->InvalidateAll();
    m_pView->RenderPendingArea();

    // The bottom-right handle drags the group out to twice its size.
    const CPoint corner(g.right, g.bottom);
    // The press takes document coordinates and the tracking takes device pixels, as in the move
    // drag.
    ASSERT_TRUE(m_pView->GroupResizeLButtonDown(corner));
    ASSERT_TRUE(
        m_pView->TrackGroupResize(0, Client(CPoint(g.right + g.Width(), g.bottom + g.Height()))));
    ASSERT_TRUE(m_pView->EndGroupResize(CPoint(0, 0)));
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_RESIZEGRP);
    const CRect a1 = pA->GetBounds();
    ASSERT_GT(a1.Width(), a0.Width());
    // The scale is measured on A instead of being assumed to be 2, so the check holds whatever
    // size the group really ends at. If A grew from 400 to 800 wide, a free end 1000 from A's left
    // side would have to be 2000 from it, within 4 units of rounding.
    const double s = (double)a1.Width() / a0.Width();
    const CPoint free1 = pCon->GetEndPoint(2);
    EXPECT_NEAR(free1.x - a1.left, s * (free0.x - a0.left), 4);
    EXPECT_NEAR(free1.y - a1.top, s * (free0.y - a0.top), 4);
    EXPECT_EQ(DoEditUndo(*m_pDoc), UDMAC_RESIZEGRP);
    EXPECT_EQ(pCon->GetEndPoint(2), free0);
}

TEST_F(DragFeedbackViewTest, TheZoomRectangleScrollsTheViewWhenDraggedPastItsEdge)
{
    AddFig(CRect(300, 400, 700, 700));
    // Enlarges the page so that the view has somewhere to scroll to.
    m_pView->ZoomToPercent(400.0f);
    m_pView->InvalidateAll();
    m_pView->RenderPendingArea();
    SetUIModeDirect(UIMODE_ZOOM);
    // The client size is read from the live window, so the points below are inside or outside it
    // whatever size it was given.
    const wxSize c = m_pView->GetViewWindow()->GetClientSize();
    m_pView->ZoomToolLButtonDown(0, CPoint(c.x / 2, c.y / 2));
    m_pView->ZoomToolMouseMove(0, CPoint(c.x / 2 + 40, c.y / 2 + 30));
    EXPECT_FALSE(m_pView->IsAutoScrolling()) << "inside the window";
    // 20 pixels beyond the right edge, at half height, so only the sideways direction is overrun.
    m_pView->ZoomToolMouseMove(0, CPoint(c.x + 20, c.y / 2));
    EXPECT_TRUE(m_pView->IsAutoScrolling());
    m_pView->ZoomToolLButtonUp(0, CPoint(c.x / 2 + 40, c.y / 2 + 30));
    // Scrolling is ended explicitly, so that none is still running when the view is torn down.
    m_pView->StopAutoScroll(CPoint(0, 0), TRUE);
    EXPECT_FALSE(m_pView->IsAutoScrolling());
    SetUIModeDirect(0);
}

TEST_F(DragFeedbackViewTest, AStretchResizeOfATableKeepsItsColumnsInProportionAndRewrapsTheTexts)
{
    // Three rows of two cells, each cell a framed text box.
    CShapeBuilder table("table 3x2");
    // One line down the middle and two across at about a third and two thirds of 2048 give the six
    // cells.
    table.Rect(0, 0, 2048, 2048)
        .Line(1024, 0, 1024, 2048)
        .Line(0, 683, 2048, 683)
        .Line(0, 1365, 2048, 1365);
    // Goes row by row and left to right, so text boxes 0 and 1 are the two cells of the top row.
    // The widths lambda relies on this order.
    for (const float top : {0.f, 683.f, 1365.f})
        for (const float left : {0.f, 1024.f})
        {
            // A cell ends one unit short of the next line: the row from 0 ends at 682 and the row
            // from 683 at 1365. The last row runs to the full 2048 instead of 2047.
            const CFloatRect cell(left, top, left + 1024, top == 1365.f ? 2048 : top + 682);
            // The text box is 40 units inside its cell: a cell from 0 to 1024 holds a box from 40
            // to 984.
            table.FramedBox(CFloatRect(cell.m_fLeft + 40, cell.m_fTop + 40, cell.m_fRight - 40,
                                       cell.m_fBottom - 40),
                            cell);
        }
    const CFigureSymbol tableSymbol = table.Build();
    const int nTable = m_pDoc->GetFigSymbols()->AddUniqueCopy(&tableSymbol);
    ZarnSettings().ResizeByStretching = 1;
    CFigure* pFig = AddFig(CRect(300, 300, 1500, 1100), nTable);
    InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
    pFig->m_attribs.m_font.m_lf.lfHeight = -24;
    pFig->m_attribs.m_dwBehavior[0] |= BF1_LONG_WRAP;
    // Each \sect starts the text of the next box, so this string fills all six. The third text is
    // long enough to need wrapping in a narrow column.
    pFig->SetTexts("Name\\sect Type\\sect a longer text that wraps\\sect two words\\sect x\\sect y",
                   "", -1);
    ASSERT_EQ(pFig->GetTextBoxCount(), 6);
    ASSERT_TRUE(pFig->HasTextSectors());
    SelectOnly(pFig);
    // Measures the two cells of the top row, which stand for the two columns.
    auto widths = [&]
    {
        CRect a, b;
        pFig->GetTextBoxRect(a, 0);
        pFig->GetTextBoxRect(b, 1);
        return std::make_pair(a.Width(), b.Width());
    };
    const auto w0 = widths();
    Shot("table_before");

    // The right side's handle drags the table to two thirds of its width.
    const CRect b = pFig->GetBounds();
    // The right side is exclusive, so the press goes one unit inside it to hit the handle.
    const CPoint at(b.right - 1, b.CenterPoint().y);
    ASSERT_TRUE(m_pView->FigureResizeLButtonDown(at));
    // Of a width of 1200 the pointer takes off 400. The checks ask only for a narrower table, not
    // for exactly 800.
    ASSERT_TRUE(m_pView->TrackFigureResize(0, Client(CPoint(at.x - b.Width() / 3, at.y))));
    Shot("table_during");
    ASSERT_TRUE(m_pView->EndFigureResize(CPoint(0, 0)));
    m_pView->InvalidateAll();
    m_pView->RenderPendingArea();
    Shot("table_after");
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_RESIZEFIG);
    EXPECT_LT(pFig->GetBounds().Width(), b.Width());
    const auto w1 = widths();
    // Compares the ratio of the column widths, not the widths, so it holds for any final size;
    // 0.05 leaves room for rounding.
    EXPECT_NEAR((double)w1.first / w1.second, (double)w0.first / w0.second, 0.05)
        << w0.first << "/" << w0.second << " became " << w1.first << "/" << w1.second;
    // Find returns -1 when the marker is missing. The text as set above contains no such marker,
    // so one found here was put in by wrapping.
    EXPECT_NE(pFig->m_strText.Find("\\softline"), -1) << "the texts are wrapped to the new boxes";
}

TEST_F(DragFeedbackViewTest, AStretchResizeOfStackedRowsKeepsTheRowHeightsAndTheTextsRoom)
{
    // Three stacked rows, a strip between each two, of a kind whose rows
    // re-anchor when it grows.
    const CFigureSymbol rows = CShapeBuilder("box r3")
                                   .Rect(0, 0, 2048, 2048)
                                   .Line(0, 660, 2048, 660)
                                   .Line(0, 1360, 2048, 1360)
                                   .Box(40, 40, 2008, 600)
                                   .Box(40, 720, 2008, 1300)
                                   .Box(40, 1420, 2008, 2008)
                                   .Build();
    const int nRows = m_pDoc->GetFigSymbols()->AddUniqueCopy(&rows);
    ZarnSettings().ResizeByStretching = 1;
    CFigure* pFig = AddFig(CRect(300, 300, 1300, 900), nRows);
    InitDefaultLogFont(&pFig->m_attribs.m_font.m_lf);
    pFig->m_attribs.m_font.m_lf.lfHeight = -24;
    pFig->m_attribs.m_dwBehavior[0] |= BF1_LONG_WRAP;
    pFig->SetTexts("Order\\sect first second third fourth\\sect place()", "", -1);
    ASSERT_TRUE(pFig->HasTextSectors());
    SelectOnly(pFig);
    // A lambda that returns a value cannot use the fatal assertions, so a missing text box is
    // reported and the rectangle is returned all the same.
    auto box = [&](int i)
    {
        CRect r;
        EXPECT_TRUE(pFig->GetTextBoxRect(r, i));
        return r;
    };
    // Rows 0 and 1 before the resize. Between them lies a strip of 120 symbol units (600 to 720),
    // about 35 document units in a figure 600 high.
    const CRect top0 = box(0), mid0 = box(1);

    // The bottom handle drags the figure half as high again (it grows about
    // its centre): the rows keep their heights, the strips between them grow.
    CRect b = pFig->GetBounds();
    CPoint at(b.CenterPoint().x, b.bottom - 1);
    ASSERT_TRUE(m_pView->FigureResizeLButtonDown(at));
    // Half the height of 600 moves the pointer down by 300.
    ASSERT_TRUE(m_pView->TrackFigureResize(0, Client(CPoint(at.x, at.y + b.Height() / 2))));
    ASSERT_TRUE(m_pView->EndFigureResize(CPoint(0, 0)));
    EXPECT_EQ(m_pDoc->GetLastUndoStep(nullptr), UDMAC_RESIZEFIG);
    ASSERT_GT(pFig->GetBounds().Height(), b.Height());
    EXPECT_NEAR(box(0).Height(), top0.Height(), 3);
    EXPECT_NEAR(box(1).Height(), mid0.Height(), 3);
    // Measured from the bottom of row 0 to the top of row 1, before and after. With the row
    // heights held, the added height has to turn up here.
    EXPECT_GT(box(1).top - box(0).bottom, mid0.top - top0.bottom) << "the strips take the growth";

    // The right handle drags it a quarter narrower: texts that wrap to their
    // boxes keep the room they need, so the side stops short of the pointer.
    SelectOnly(pFig);
    // The first resize changed the bounds, so the handle's place is worked out again from the new
    // ones.
    b = pFig->GetBounds();
    at = CPoint(b.right - 1, b.CenterPoint().y);
    ASSERT_TRUE(m_pView->FigureResizeLButtonDown(at));
    ASSERT_TRUE(m_pView->TrackFigureResize(0, Client(CPoint(at.x - b.Width() / 4, at.y))));
    Shot("rows_during");
    // Read before the release, because this is the outline the drag was showing when the button
    // went up.
    const CRect shown = m_pView->GetResizeRect();
    ASSERT_TRUE(m_pView->EndFigureResize(CPoint(0, 0)));
    m_pView->InvalidateAll();
    m_pView->RenderPendingArea();
    Shot("rows_after");
    EXPECT_EQ(pFig->GetBounds(), shown) << "the release keeps what the outline showed";
    EXPECT_LT(pFig->GetBounds().Width(), b.Width());
    EXPECT_LT(box(1).Width(), mid0.Width());
    // The pointer asked for three quarters of the width. From 1000 that would be 750, so a wider
    // result shows that the side stopped early.
    EXPECT_GT(shown.Width(), b.Width() * 3 / 4) << "the side stops where a text needs its room";
}

TEST_F(DragFeedbackViewTest, AFigureDraggedOntoAFlowShowsTheFlowInsideItAndLeavesNothingBehind)
{
    CFigure* pA = AddFig(CRect(200, 500, 500, 800));
    CFigure* pB = AddFig(CRect(1500, 500, 1800, 800));
    CConnector* pFlow = AddCon(pA, pB);
    CFigure* pF = AddFig(CRect(800, 1200, 1100, 1500));
    ZarnSettings().SnapToFlows = 1;
    const CPoint onFlow((pFlow->GetEndPoint(1).x + pFlow->GetEndPoint(2).x) / 2,
                        pFlow->GetEndPoint(1).y);
    // A point of the flow that the dragged figure covers, clear of its sides.
    const CPoint inside = Client(CPoint(onFlow.x + 60, onFlow.y));

    // The cancelled pass comes first because it leaves the diagram as it was, so the second pass
    // can make the same drag and drop it.
    for (const bool bCancel : {true, false})
    {
        std::vector<uint32_t> before, during;
        const CPoint c = pF->GetCenter();
        const CPoint to = Client(onFlow), from = Client(c);
        DragBy(pF, to.x - from.x, to.y - from.y, before, during);
        Shot(bCancel ? "flow_during_cancel" : "flow_during");
        const int w = Width();
        // Tests this exact pixel and not its neighbours, unlike ChangedNear, because the flow's
        // line runs through it.
        EXPECT_NE(during[(size_t)inside.y * w + inside.x], before[(size_t)inside.y * w + inside.x])
            << "the flow shows inverted inside the figure";
        if (bCancel)
        {
            EXPECT_TRUE(m_pView->CancelMoveDrag(FALSE));
            EXPECT_EQ(Pixels(), before) << "Esc leaves nothing drawn";
            EXPECT_EQ(pF->GetCenter(), c);
            continue;
        }
        EXPECT_TRUE(m_pView->DropMoveDrag());
        // Only the areas the drop itself marked are painted here, unlike in Release. Feedback left
        // outside them would survive, and would then differ from the full repaint that follows.
        m_pView->RenderPendingArea();
        const std::vector<uint32_t> dropped = Pixels();
        m_pView->InvalidateAll();
        m_pView->RenderPendingArea();
        Shot("flow_after");
        EXPECT_EQ(Pixels(), dropped) << "the release leaves nothing of the feedback drawn";
        // Dropping F into the flow leaves one connector that ends at F and one that starts there,
        // so two connector ends name F.
        int nAtF = 0;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_CONNECTOR)
            {
                const auto* pCon = static_cast<const CConnector*>(pObj);
                nAtF += (pCon->m_pFig1 == pF) + (pCon->m_pFig2 == pF);
            }
        EXPECT_EQ(nAtF, 2) << "the figure is dropped into the flow";
    }
}
