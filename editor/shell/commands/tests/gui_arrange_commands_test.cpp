// The Figures menu's Align, Space Evenly and Center on Page in the main
// window (run under xvfb-run): the items are greyed until enough units are
// selected, and each moves the sample's figures as one undo step. And what
// the Properties items open the property sheet on, once one is installed.
#include "editor/shell/frame/main_frame.h"

#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/attributes/fig_props_request.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/view/zarn_view_props.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/menu.h>

namespace
{
// Drives the real main window with menu commands and checks the figures, the greying of items and
// the property request. SetUp installs the services and the undo engine, creates the window and
// opens a private copy of the sample; TearDown closes it all in turn. A test picks figures with
// FreeFigures, selects them with SelectOnly, asks Enabled and then sends Command, which also runs
// the idle work before results are read.
class ArrangeCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_services.pShell = &m_shell;
        m_pScoped = std::make_unique<CScopedZarnServices>(m_services);
        // Default window placement, so that the layout does not depend on a test that ran earlier;
        // TearDown resets it again.
        ZarnPlacement() = CZarnPlacement();
        ZarnSettings().ShowPage = 1;
        // Must be in place before commands run, since the tests expect each change to be undoable.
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
        // Without the grid, figures are not snapped away from the positions the tests compare.
        m_pDoc->m_bAlignToGrid = FALSE;
        m_pView->ZoomToPercent(50.0f);
        m_pView->ScrollToPosition(CPoint(0, 0), false, ZANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        if (m_pFrame)
        {
            // Marks the documents as unchanged, so closing the frame does not stop to ask about
            // saving.
            for (wxDocument* pDoc : m_pFrame->GetDocumentManager()->GetDocumentsVector())
                pDoc->Modify(false);
            m_pFrame->Close(true);
            // wxWidgets destroys closed top-level windows during idle time, so this must run
            // before the window parts are released.
            wxTheApp->ProcessIdle();
            wxTheApp->ProcessIdle();
        }
        m_pParts.reset();
        SetActiveZarnView(nullptr);
        m_pScoped.reset();
        ZarnPlacement() = CZarnPlacement();
        SetUndoEngine(nullptr);
    }

    // The event goes straight to the frame, so a greyed item would not stop it; tests check
    // Enabled first. The failed assertion for a missing item leaves only this helper, not the
    // calling test.
    void Command(UINT nId)
    {
        wxMenuItem* pItem = m_pFrame->GetMenuBar()->FindItem(WxIdOfCommand(nId));
        ASSERT_NE(pItem, nullptr) << nId;
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    }
    bool Enabled(UINT nId) { return m_pFrame->IsCommandEnabled(nId, m_pFrame->TakeSnapshot()); }
    // The sample's ungrouped figures that are neither labels nor junctions
    // nor tied by a staple, up to n of them.
    std::vector<CFigure*> FreeFigures(size_t n)
    {
        std::vector<CFigure*> figs;
        // GetNextObj moves pos on, so the loop ends at the end of the list or once n figures are
        // found. Callers check the count, as fewer may come back.
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos && figs.size() < n;)
            if (CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
                pObj->GetKind() == OBJKIND_FIGURE)
            {
                auto* pFig = static_cast<CFigure*>(pObj);
                if (!pFig->IsGrouped() && !pFig->IsLabel() && !pFig->IsJunction() &&
                    !pFig->m_pStaple)
                    figs.push_back(pFig);
            }
        return figs;
    }
    // Figures are added in the given order, which makes the last one the newest selected; Align
    // relies on that.
    void SelectOnly(const std::vector<CFigure*>& figs)
    {
        m_pDoc->ClearSelection(FALSE);
        for (CFigure* pFig : figs)
            m_pDoc->AddObjToSel(pFig, 2, FALSE);
        m_pDoc->PrepareSelectionMove();
    }
    // Saves a picture only when TT_RENDER_PNG_DIR is set; the checks never depend on it.
    void Shot(const char* pszName)
    {
        m_pView->InvalidateAll();
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        {
            CBitmap shot;
            if (m_pView->RenderAreaToBitmap(CRect(0, 0, 800, 600), shot))
                cairo_surface_write_to_png(GetBitmapSurface((HBITMAP)shot.GetSafeHandle()),
                                           (std::string(dir) + "/" + pszName).c_str());
        }
    }

    // Members are destroyed in reverse order, so the settings guard, declared first, is the last
    // to go, and the shell outlives the services that point to it.
    CSettingsGuard m_settings;
    CMessageShell m_shell;
    CZarnServices m_services;
    std::unique_ptr<CScopedZarnServices> m_pScoped;
    std::unique_ptr<CZarnWindowParts> m_pParts;
    CMainFrame* m_pFrame = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    CZarnView* m_pView = nullptr;
};

// One selection goes through the three commands in a row, so each starts from the positions the
// one before left.
TEST_F(ArrangeCommandsTest, TheFiguresMenuAlignsSpacesAndCentresTheSamplesFigures)
{
    std::vector<CFigure*> figs = FreeFigures(3);
    ASSERT_EQ(figs.size(), 3u) << "the sample has three ungrouped figures";
    // Spread them apart first, so that every command has work to do.
    const CPoint spots[] = {CPoint(200, 300), CPoint(900, 700), CPoint(1400, 200)};
    // Only the position changes; each figure keeps its width and height.
    for (size_t i = 0; i < 3; ++i)
        figs[i]->SetRect(
            CRect(spots[i], CSize(figs[i]->GetBounds().Width(), figs[i]->GetBounds().Height())));
    // The figures were moved directly rather than by a command, so their connectors are brought up
    // to date here.
    m_pDoc->RecalcAllCons();
    Shot("arrange_before.png");

    SelectOnly({figs[0]});
    EXPECT_FALSE(Enabled(33190)) << "one unit has nothing to align to";
    // Centring works against the page, so a single unit is enough.
    EXPECT_TRUE(Enabled(40012));
    SelectOnly({figs[0], figs[1]});
    EXPECT_TRUE(Enabled(33193));
    EXPECT_FALSE(Enabled(40013)) << "spacing needs three units";

    // Align Top: the newest selected figure stays, the others take its top.
    SelectOnly(figs);
    ASSERT_TRUE(Enabled(33193));
    // Read before the command runs. The last figure in the list is the newest selected, so its top
    // is the one the others must take.
    const int nTop = figs[2]->GetBounds().top;
    Command(33193);
    for (CFigure* pFig : figs)
        EXPECT_EQ(pFig->GetBounds().top, nTop);
    EXPECT_TRUE(m_pDoc->CanUndo());
    Shot("arrange_aligned_top.png");

    // Space Evenly Across Centers: the outer figures stay, the middle one
    // goes half-way between them.
    ASSERT_TRUE(Enabled(40013));
    // Centres are compared in sorted order, because the figures' order in the list need not be
    // their order across the page.
    std::vector<int> xs;
    for (CFigure* pFig : figs)
        xs.push_back(pFig->GetCenter().x);
    std::sort(xs.begin(), xs.end());
    Command(40013);
    std::vector<int> after;
    for (CFigure* pFig : figs)
        after.push_back(pFig->GetCenter().x);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after.front(), xs.front());
    EXPECT_EQ(after.back(), xs.back());
    // Halving whole numbers can round, hence the tolerance of 1. Centres at 100, 250 and 401 would
    // put the middle one at 250 or 251.
    EXPECT_NEAR(after[1], (xs.front() + xs.back()) / 2, 1);
    Shot("arrange_spaced.png");

    // Center on Page Both: the selection's box centre is the page's.
    ASSERT_TRUE(Enabled(40012));
    Command(40012);
    CRect page;
    m_pDoc->GetPosterRect(page);
    // The box starts from a real figure rather than an empty rectangle and grows to enclose all
    // three.
    CRect box = figs[0]->GetBounds();
    for (CFigure* pFig : figs)
        box.UnionRect(box, pFig->GetBounds());
    EXPECT_NEAR(box.CenterPoint().x, page.CenterPoint().x, 20);
    EXPECT_NEAR(box.CenterPoint().y, page.CenterPoint().y, 20);
    m_pDoc->ClearSelection(FALSE);
    Shot("arrange_centred.png");
}

TEST_F(ArrangeCommandsTest, ThePropertiesItemsAreGreyedAndTheRequestHoldsTheSelection)
{
    std::vector<CFigure*> figs = FreeFigures(2);
    ASSERT_EQ(figs.size(), 2u);
    SelectOnly({figs[0]});
    // No property sheet yet: both items stay greyed.
    EXPECT_FALSE(Enabled(33054));
    EXPECT_FALSE(Enabled(33120));

    CFigPropsRequest request;
    // The request is filled in although no sheet can open, which lets the test read what one would
    // be given.
    EXPECT_EQ(ShowFigProps(*m_pView, 0, &request), 0) << "nothing is shown";
    EXPECT_EQ(request.nKind, 0);
    EXPECT_EQ(CRect(request.x, request.y, request.x + request.nWidth, request.y + request.nHeight),
              figs[0]->GetBounds());
    EXPECT_FALSE(request.bSeveral);
    CString text, inits;
    figs[0]->GetTexts(text, inits);
    EXPECT_EQ(request.strText, text);
    EXPECT_FALSE(request.rcScreen.IsRectEmpty()) << "where the sheet would open";

    // Two figures of different styles; no labels among them.
    figs[1]->m_nStyle = figs[0]->m_nStyle + 1;
    SelectOnly(figs);
    ShowFigProps(*m_pView, 0, &request);
    EXPECT_TRUE(request.bSeveral);
    EXPECT_TRUE(request.bStylesDiffer);
    CFigPropsRequest none;
    // A marker value: if it is still 99 afterwards, the call did not write to the request.
    none.nStyle = 99;
    ShowFigProps(*m_pView, 1, &none);
    EXPECT_EQ(none.nStyle, 99) << "no label is selected: no request";

    // With a sheet installed the figure item opens it on the selection;
    // the label item stays greyed without a selected label.
    std::vector<CFigPropsRequest> opened;
    // The installed function captures this test's locals by reference, so it must be removed even
    // when an assertion leaves the test early. Being declared after the vector, this object is
    // destroyed before it.
    struct CUninstall
    {
        ~CUninstall() { FigPropsSheet().run = nullptr; }
    } uninstall;
    FigPropsSheet().run = [&](CZarnDoc& doc, const CFigPropsRequest& request)
    {
        EXPECT_EQ(&doc, m_pDoc);
        // The flag must be set while the sheet runs; it is checked again after the command, when
        // it must be cleared.
        EXPECT_TRUE(g_bPropSheetOpen);
        opened.push_back(request);
        return (int)IDOK;
    };
    SelectOnly({figs[1]});
    ASSERT_TRUE(Enabled(33054));
    EXPECT_FALSE(Enabled(33120));
    Command(33054);
    // Stops the test here if the sheet did not run exactly once, as the lines below read its first
    // request.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(g_bPropSheetOpen);
    EXPECT_EQ(opened[0].nKind, 0);
    EXPECT_EQ(opened[0].nStyle, figs[1]->m_nStyle);
    EXPECT_EQ(opened[0].x, figs[1]->GetBounds().left);
}
} // namespace
