// The main window's shortcut keys, pressed for real on the window system
// (run under xvfb-run, alone: the keys go to the window that has the
// focus): keypad + and - zoom the active view; Ctrl with plus or minus
// moves the one selected object one step forward or back, and does nothing
// with two selected; PgDn and PgUp step through the pages of a poster; a
// key the toolkit reads from a menu text (Ctrl+A) still reaches its
// command; F6 takes up the connection-point tool; while the text editor is
// open, keypad + and - type into it instead of zooming.
#include "editor/editing/undo_engine.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/tests/shell_window_fixture.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{

// Runs the event loop until the condition holds or the time is over.
bool PumpUntil(const std::function<bool()>& done, int nMilliseconds)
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

// Lets the window system deliver what was pressed.
void Settle()
{
    PumpUntil([] { return false; }, 300);
}

std::vector<CDiagramObject*> StackingOrder(CZarnDoc& doc)
{
    std::vector<CDiagramObject*> order;
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        order.push_back(doc.m_pObjList->GetNextObj(pos));
    return order;
}

class ShortcutKeysTest : public ShellWindowTest
{
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        m_pView = m_pFrame->GetActiveView();
        ASSERT_NE(m_pView, nullptr);
        m_pDoc = m_pView->GetDocument();
        ASSERT_NE(m_pDoc, nullptr);
        m_pFrame->Raise();
        Focus(m_pView->GetViewWindow());
    }
    void Focus(wxWindow* pWnd)
    {
        pWnd->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == pWnd; }, 3000));
    }
    // The first object with an overlapping neighbour on the given side,
    // neither of them a label (labels keep their place in front of their
    // figures whatever moves).
    CDiagramObject* ObjectWithNeighbour(BOOL bForward, CDiagramObject*& pNeighbour)
    {
        auto isLabel = [](CDiagramObject* p)
        { return p->GetKind() == 0 && static_cast<CFigure*>(p)->IsLabel(); };
        for (CDiagramObject* pObj : StackingOrder(*m_pDoc))
            if (!isLabel(pObj) && (pNeighbour = m_pDoc->FindOverlappingNeighbour(pObj, bForward)) &&
                !isLabel(pNeighbour))
                return pObj;
        return nullptr;
    }

    CZarnView* m_pView = nullptr;
    CZarnDoc* m_pDoc = nullptr;
};

} // namespace

TEST_F(ShortcutKeysTest, EachKeyPressReachesItsCommand)
{
    ZarnSettings().ShowPage = 1;
    // A poster of two pages side by side.
    m_pDoc->SetPosterGrid(1, 2);
    struct Case
    {
        const char* name;
        int nKey;
        int nModifiers;
        // Makes the state before the press; the check after it.
        std::function<void()> before;
        std::function<void()> check;
    };
    std::vector<CDiagramObject*> order;
    int nUndoSteps = 0;
    CDiagramObject* pObj = nullptr;
    CDiagramObject* pNeighbour = nullptr;
    auto zoomFrom = [&](float f)
    {
        return [&, f]
        {
            m_pView->ZoomToPercent(f);
            ASSERT_EQ(m_pView->GetCurrentPageIndex(), -1);
        };
    };
    auto selectWithNeighbour = [&](BOOL bForward)
    {
        return [&, bForward]
        {
            pObj = ObjectWithNeighbour(bForward, pNeighbour);
            ASSERT_NE(pObj, nullptr);
            m_pDoc->AddObjToSel(pObj, 1, FALSE);
            ASSERT_EQ(m_pDoc->GetSelectedCount(), 1);
            order = StackingOrder(*m_pDoc);
        };
    };
    // Where the object stands in the stacking order after the press.
    auto indexOf = [&](CDiagramObject* p)
    {
        const std::vector<CDiagramObject*> now = StackingOrder(*m_pDoc);
        return std::find(now.begin(), now.end(), p) - now.begin();
    };
    auto inFront = [&] { EXPECT_GT(indexOf(pObj), indexOf(pNeighbour)); };
    auto behind = [&] { EXPECT_LT(indexOf(pObj), indexOf(pNeighbour)); };
    auto onPage = [&](int nPage)
    {
        return [&, nPage]
        {
            m_pView->ZoomToPage(nPage);
            ASSERT_EQ(m_pView->GetCurrentPageIndex(), nPage);
        };
    };
    auto showsPage = [&](int nPage)
    { return [&, nPage] { EXPECT_EQ(m_pView->GetCurrentPageIndex(), nPage); }; };
    const Case cases[] = {
        {"keypad +", WXK_NUMPAD_ADD, wxMOD_NONE, zoomFrom(100.0f),
         [&] { EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), 150.0f); }},
        {"keypad -", WXK_NUMPAD_SUBTRACT, wxMOD_NONE, zoomFrom(150.0f),
         [&] { EXPECT_NEAR(m_pView->GetZoomPercent(), 100.0f, 0.01f); }},
        // The plus key of the main keyboard, which shows '=' unshifted.
        {"Ctrl with the plus key", '=', wxMOD_CONTROL, selectWithNeighbour(TRUE), inFront},
        {"Ctrl and Shift with the plus key", '=', wxMOD_CONTROL | wxMOD_SHIFT,
         selectWithNeighbour(TRUE), inFront},
        {"Ctrl with keypad +", WXK_NUMPAD_ADD, wxMOD_CONTROL, selectWithNeighbour(TRUE), inFront},
        {"Ctrl with minus", '-', wxMOD_CONTROL, selectWithNeighbour(FALSE), behind},
        {"Ctrl with keypad -", WXK_NUMPAD_SUBTRACT, wxMOD_CONTROL, selectWithNeighbour(FALSE),
         behind},
        {"Ctrl with the plus key, two selected", '=', wxMOD_CONTROL,
         [&]
         {
             selectWithNeighbour(TRUE)();
             m_pDoc->AddObjToSel(pNeighbour, 2, FALSE);
             ASSERT_EQ(m_pDoc->GetSelectedCount(), 2);
             nUndoSteps = m_pDoc->m_nUndoSteps;
         },
         [&]
         {
             // The command is disabled: it does not even open its step.
             EXPECT_EQ(StackingOrder(*m_pDoc), order);
             EXPECT_EQ(m_pDoc->m_nUndoSteps, nUndoSteps);
         }},
        {"Ctrl+A from its menu text", 'A', wxMOD_CONTROL, [&] { m_pDoc->DeselectAll(); },
         [&] { EXPECT_EQ(m_pDoc->GetSelectedCount(), m_pDoc->GetObjCount()); }},
        // With no page exactly in view PgDn goes to the first page and
        // PgUp to the last; PgDn steps on and wraps round.
        {"PgDn", WXK_PAGEDOWN, wxMOD_NONE, zoomFrom(100.0f), showsPage(0)},
        {"PgUp", WXK_PAGEUP, wxMOD_NONE, zoomFrom(100.0f), showsPage(1)},
        {"PgDn on the first page", WXK_PAGEDOWN, wxMOD_NONE, onPage(0), showsPage(1)},
        {"PgDn on the last page", WXK_PAGEDOWN, wxMOD_NONE, onPage(1), showsPage(0)},
        {"F6", WXK_F6, wxMOD_NONE, [] { EnterUIMode(UIMODE_DEFAULT_SELECT, 0); },
         []
         {
             EXPECT_EQ(GetUIMode(), UIMODE_CONPT_TOOL);
             EnterUIMode(UIMODE_DEFAULT_SELECT, 0);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.before();
        // The update pass runs between presses, as it does for a person.
        wxTheApp->ProcessIdle();
        wxUIActionSimulator keys;
        keys.Char(c.nKey, c.nModifiers);
        Settle();
        c.check();
        m_pDoc->DeselectAll();
    }
}

namespace
{
// The view's text editor stands open.
class COpenEditor : public IShellWindows
{
public:
    bool IsViewEditingText() override { return true; }
};
} // namespace

TEST_F(ShortcutKeysTest, KeypadPlusTypesIntoTheOpenTextEditorInsteadOfZooming)
{
    // A text box in the view stands for the editor and has the focus.
    auto* pText =
        new wxTextCtrl(m_pView->GetViewWindow(), wxID_ANY, "", wxPoint(10, 10), wxSize(200, 40));
    Focus(pText);
    COpenEditor editor;
    CScopedShellWindows installed(&editor);
    const float fZoom = m_pView->GetZoomPercent();
    wxUIActionSimulator keys;
    keys.Char(WXK_NUMPAD_ADD);
    keys.Char(WXK_NUMPAD_SUBTRACT);
    EXPECT_TRUE(PumpUntil([&] { return pText->GetValue() == "+-"; }, 3000)) << pText->GetValue();
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), fZoom);
}

TEST_F(ShortcutKeysTest, ArrowKeysKeepTheFocusInTheViewSoTypingThenEditsTheSelectedFigure)
{
    // A figure with text, alone in the selection.
    CFigure* pFig = nullptr;
    for (CDiagramObject* pObj : StackingOrder(*m_pDoc))
        if (CString text; pObj->GetKind() == 0 && !static_cast<CFigure*>(pObj)->IsLabel() &&
                          (static_cast<CFigure*>(pObj)->GetText(text), !text.IsEmpty()))
        {
            pFig = static_cast<CFigure*>(pObj);
            break;
        }
    ASSERT_NE(pFig, nullptr);
    // Arrows alone slide the selection.
    ZarnSettings().ShiftToSlide = 0;
    m_pDoc->SelectFigure(pFig, 1, FALSE, TRUE);
    wxTheApp->ProcessIdle();
    const CRect before = pFig->m_rcBounds;
    wxUIActionSimulator keys;
    keys.Char(WXK_RIGHT);
    Settle();
    const int nStep = pFig->m_rcBounds.left - before.left;
    ASSERT_GT(nStep, 0);
    for (int n = 0; n < 4; ++n)
        keys.Char(WXK_RIGHT);
    Settle();
    EXPECT_EQ(pFig->m_rcBounds.left, before.left + 5 * nStep);
    EXPECT_EQ(pFig->m_rcBounds.top, before.top);
    EXPECT_EQ(wxWindow::FindFocus(), m_pView->GetViewWindow());
    // A typed character goes to the view, which opens the figure's text.
    keys.Char('q');
    EXPECT_TRUE(PumpUntil([&] { return m_pView->IsEditingText() != FALSE; }, 3000));
    m_pView->CloseText();
}
