// The view under a simulated pointer (run under xvfb-run): the main window
// opens the sample diagram and real button presses and moves select, move,
// duplicate, resize and create figures, open a context menu and are undone.
// The view's pixels are written as PNG files when TT_RENDER_PNG_DIR names a
// folder.
#include "editor/editing/undo_engine.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_window_fixture.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{
bool PumpPointerUntil(const std::function<bool()>& done, int nMilliseconds)
{
    for (int n = 0; n < nMilliseconds / 10; ++n)
    {
        wxTheApp->Yield(true);
        if (done()) return true;
        wxMilliSleep(10);
    }
    wxTheApp->Yield(true);
    return done();
}

void SettlePointer()
{
    PumpPointerUntil([] { return false; }, 250);
}

class ViewPointerTest : public ShellWindowTest
{
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        ZarnSettings().SelectAfterFigureCreate = 0;
        ZarnSettings().AutoEditOnCreate = 0;
        ZarnSettings().SnapToFlows = 0;
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        m_pView = m_pFrame->GetActiveView();
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
        m_pView->SetShowContextMenus(false);
        m_pFrame->Raise();
        m_pView->GetViewWindow()->SetFocus();
        SettlePointer();
    }
    void TearDown() override
    {
        ShellWindowTest::TearDown();
        SetUIModeDirect(0);
    }
    // The screen point of a logical point of the view.
    wxPoint Screen(CPoint p)
    {
        const CPoint d = m_pView->LPtoDPPoint(p.x, p.y);
        return m_pView->GetViewWindow()->ClientToScreen(wxPoint(d.x, d.y));
    }
    void Click(wxPoint at, int button = wxMOUSE_BTN_LEFT)
    {
        m_sim.MouseMove(at);
        SettlePointer();
        m_sim.MouseClick(button);
        SettlePointer();
    }
    void Drag(wxPoint from, wxPoint to)
    {
        m_sim.MouseMove(from);
        SettlePointer();
        m_sim.MouseDown();
        SettlePointer();
        for (int i = 1; i <= 4; ++i)
        {
            m_sim.MouseMove(from + (to - from) * i / 4);
            SettlePointer();
        }
        m_sim.MouseUp();
        SettlePointer();
    }
    // A plain figure of the sample that lies in view, away from the others.
    CFigure* VisibleFigure()
    {
        CRect visible;
        m_pView->GetLogicalClientRect(visible);
        visible.DeflateRect(visible.Width() / 5, visible.Height() / 5);
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_FIGURE) continue;
            auto* pFig = static_cast<CFigure*>(pObj);
            if (pFig->IsLabel() || pFig->IsJunction() || pFig->IsGrouped()) continue;
            if (!visible.PtInRect(pFig->GetCenter()) || pFig->GetBounds().Width() < 100) continue;
            if (m_pDoc->FindObjAt(pFig->GetCenter().x, pFig->GetCenter().y, 0, FALSE, -1, FALSE,
                                  FALSE, nullptr, FALSE) != pFig)
                continue;
            return pFig;
        }
        return nullptr;
    }
    // When no plain figure lies in view, scrolls each figure of the sample to
    // the middle of the view in turn until one does.
    CFigure* ScrollToAFigure()
    {
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
            if (pObj->GetKind() != OBJKIND_FIGURE) continue;
            auto* pFig = static_cast<CFigure*>(pObj);
            if (pFig->IsLabel() || pFig->IsJunction() || pFig->IsGrouped()) continue;
            const CPoint d = m_pView->LPtoDPPoint(pFig->GetCenter().x, pFig->GetCenter().y);
            const wxSize client = m_pView->GetViewWindow()->GetClientSize();
            m_pView->ScrollByDevice(d.x - client.x / 2, 0);
            m_pView->ScrollByDevice(0, d.y - client.y / 2);
            SettlePointer();
            if (CFigure* pFound = VisibleFigure()) return pFound;
        }
        return nullptr;
    }
    void Paint(const char* name)
    {
        m_pView->RenderPendingArea();
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(m_pView->GetSurface(),
                                       (std::string(dir) + "/" + name + ".png").c_str());
    }

    CZarnView* m_pView = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    wxUIActionSimulator m_sim;
};
} // namespace

TEST_F(ViewPointerTest, ThePointerSelectsMovesDuplicatesResizesCreatesAndIsUndone)
{
    m_pView->ZoomToPercent(100.0f);
    m_pDoc->m_bAlignToGrid = FALSE;
    SettlePointer();
    CFigure* f = VisibleFigure();
    if (!f) f = ScrollToAFigure();
    ASSERT_NE(f, nullptr);
    const CRect before = f->GetBounds();
    const int nObjs = m_pDoc->GetObjCount();

    // A click selects it.
    Click(Screen(f->GetCenter()));
    EXPECT_TRUE(f->IsSelected());
    EXPECT_EQ(m_pDoc->GetSelectedCount(), 1);
    Paint("pointer_selected");

    // A drag moves it by what the pointer moved.
    const wxPoint at = Screen(f->GetCenter());
    Drag(at, at + wxPoint(40, 24));
    EXPECT_NE(f->GetBounds(), before);
    EXPECT_EQ(f->GetBounds().Size(), before.Size());
    int size = 0;
    EXPECT_EQ(m_pDoc->GetLastUndoStep(&size), UDMAC_MOVEOBJS);
    Paint("pointer_moved");

    // Ctrl-drag leaves a copy.
    m_sim.KeyDown(WXK_CONTROL);
    Drag(Screen(f->GetCenter()), Screen(f->GetCenter()) + wxPoint(0, 80));
    m_sim.KeyUp(WXK_CONTROL);
    SettlePointer();
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjs + 1);
    Paint("pointer_duplicated");

    // Undo takes the copy away, then the move back.
    EXPECT_TRUE(Undo(m_pDoc));
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjs);
    EXPECT_TRUE(Undo(m_pDoc));
    EXPECT_EQ(f->GetBounds(), before);
    m_pView->RenderPendingArea();

    // The bottom-right handle resizes it.
    m_pDoc->SelectFigure(f, 1, FALSE, FALSE);
    m_pView->RenderPendingArea();
    SettlePointer();
    const wxPoint corner = Screen(CPoint(f->GetBounds().right - 1, f->GetBounds().bottom - 1));
    Drag(corner, corner + wxPoint(30, 20));
    EXPECT_GT(f->GetBounds().Width(), before.Width());
    Paint("pointer_resized");

    // The right button builds the object menu of what lies under it.
    Click(Screen(f->GetCenter()), wxMOUSE_BTN_RIGHT);
    ASSERT_NE(m_pView->GetLastContextMenu(), nullptr);
    EXPECT_GT(m_pView->GetLastContextMenu()->GetMenuItemCount(), 3u);

    // In the creation mode a click on empty space makes a figure.
    if (m_pDoc->GetFigStyles() && m_pDoc->GetFigStyles()->GetFigStyle(0))
    {
        m_pDoc->SetCurFigStyle(0);
        SetUIModeDirect(UIMODE_CREATE_FIGURE);
        CRect visible;
        m_pView->GetLogicalClientRect(visible);
        CPoint empty(visible.left + visible.Width() / 10, visible.bottom - visible.Height() / 10);
        const int n = m_pDoc->GetObjCount();
        Click(Screen(empty));
        EXPECT_EQ(m_pDoc->GetObjCount(), n + 1);
        Paint("pointer_created");
        SetUIModeDirect(0);
    }
}

// A key typed in select mode with nothing selected and the pointer over
// empty space starts a free label holding the character, in text mode.
TEST_F(ViewPointerTest, AKeyTypedOverEmptySpaceStartsAFreeLabel)
{
    m_pView->ZoomToPercent(100.0f);
    m_pDoc->ClearSelection(FALSE);
    SettlePointer();
    CRect visible;
    m_pView->GetLogicalClientRect(visible);
    // A point of the view with no object under it.
    CPoint empty(-1, -1);
    for (int i = 1; i < 10 && empty.x < 0; ++i)
        for (int j = 1; j < 10 && empty.x < 0; ++j)
        {
            const CPoint at(visible.left + visible.Width() * i / 10,
                            visible.top + visible.Height() * j / 10);
            if (!m_pDoc->FindObjAt(at.x, at.y, 0, FALSE, -1, FALSE, FALSE, nullptr, FALSE))
                empty = at;
        }
    ASSERT_GE(empty.x, 0);
    const int n = m_pDoc->GetObjCount();
    m_sim.MouseMove(Screen(empty));
    SettlePointer();
    m_sim.Char('q');
    SettlePointer();
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(GetUIMode(), UIMODE_TEXT);
    // A click elsewhere on empty space ends the typing and goes back to
    // select mode: neither it nor the next click adds another label.
    CPoint other(-1, -1);
    for (int i = 1; i < 10 && other.x < 0; ++i)
        for (int j = 1; j < 10 && other.x < 0; ++j)
        {
            const CPoint at(visible.left + visible.Width() * i / 10,
                            visible.top + visible.Height() * j / 10);
            if (std::abs(at.x - empty.x) + std::abs(at.y - empty.y) > 600 &&
                !m_pDoc->FindObjAt(at.x, at.y, 0, FALSE, -1, FALSE, FALSE, nullptr, FALSE))
                other = at;
        }
    ASSERT_GE(other.x, 0);
    m_sim.MouseMove(Screen(other));
    SettlePointer();
    for (int nClick = 0; nClick < 2; ++nClick)
    {
        m_sim.MouseClick();
        SettlePointer();
        EXPECT_FALSE(m_pView->IsEditingText()) << nClick;
        EXPECT_EQ(GetUIMode(), UIMODE_SELECT) << nClick;
    }
    ASSERT_EQ(m_pDoc->GetObjCount(), n + 1);
    auto* pLabel = static_cast<CFigure*>(m_pDoc->m_pObjList->GetTail());
    EXPECT_TRUE(pLabel->IsLabel());
    EXPECT_TRUE(pLabel->GetBounds().PtInRect(empty));
    CString text;
    pLabel->GetText(text, -1);
    EXPECT_NE(text.Find('q'), -1) << text.GetString();
}
