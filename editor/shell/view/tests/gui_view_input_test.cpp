// The view's mouse and key input in a real window (run under xvfb-run),
// driven through its message handlers with a stand-in key state: the
// selection by click and rubber band, Esc, moving and duplicating, the
// resize handles, the figure-creation tool, the right button and the keys.
#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/layout/fig_margins.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/labels/doc_pins.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/labels/pin_rules.h"
#include "editor/model/labels/staple.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace
{
// The modifier keys as the view sees them. Tests set and clear these instead of pressing real
// keys, and SetUp puts them back to false so that a test which stopped early leaves nothing held
// for the next one.
bool g_bInputCtrl = false, g_bInputShift = false, g_bInputAlt = false;
// Stands in for the key query in the services. A code other than Control or Shift is answered with
// the Alt flag, so a query for some further key would report Alt.
bool FakeInputKeyDown(int nVirtKey)
{
    return nVirtKey == VK_CONTROL ? g_bInputCtrl
           : nVirtKey == VK_SHIFT ? g_bInputShift
                                  : g_bInputAlt;
}
// The document that both the services and the status windows report as active. Null means that no
// document is active, which one test uses to have the view refuse its presses.
CZarnDoc* g_pInputActiveDoc = nullptr;
CZarnDoc* InputActiveDoc()
{
    return g_pInputActiveDoc;
}

// Keeps the last status bar text, so that a test can compare the prompt shown during a drag. A
// null text is stored as an empty string.
class CInputStatusWindows : public IShellWindows
{
public:
    void SetStatusBarText(const char* pszText) override { m_strStatus = pszText ? pszText : ""; }
    CZarnDoc* GetActiveDocument() override { return g_pInputActiveDoc; }
    std::string m_strStatus;
};

// Counts beeps and records a requested mode without switching to it. After such a request a test
// must look at m_nModeAsked, since this override leaves the mode itself alone.
class CInputBeepShell : public CMessageShell
{
public:
    void MessageBeep(UINT) override { ++m_nBeeps; }
    int EnterUIMode(int nMode, int) override
    {
        m_nModeAsked = nMode;
        return 0;
    }
    int m_nBeeps = 0;
    // Stays at -1 until a mode is asked for, so a request for mode 0 can be told from no request.
    int m_nModeAsked = -1;
};

constexpr UINT kInputEsc = VK_ESCAPE, kLeft = 0x25, kDown = 0x28;

// Gives each test a new document in a new shown frame, with one view at 100 percent scrolled to
// the top left. Figures are placed in logical units, while the mouse helpers take device points,
// so positions pass through Dev on the way to the view.
class ViewInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed screen of 96 dots per inch keeps the conversion between units and pixels from
        // depending on the machine the tests run on.
        SetDisplayMetrics({1024, 768, 96, 96});
        m_pOldEngine = SetUndoEngine(&GetStandardUndoEngine());
        g_bInputCtrl = g_bInputShift = g_bInputAlt = false;
        // Starts from the current services and replaces the key query, the active document and the
        // shell; the other entries stay as they were. This is in place before the frame, document
        // and view are made.
        CZarnServices services = ZarnServices();
        services.pfnKeyDown = FakeInputKeyDown;
        services.pfnActiveDoc = InputActiveDoc;
        services.pShell = &m_shell;
        m_services.emplace(services);
        // Behaviour that would change where a figure lands or what follows a click is switched off
        // here. A test that is about one of these settings turns it on for itself.
        ZarnSettings().ShowRulers = 0;
        ZarnSettings().ShiftToSlide = 0;
        ZarnSettings().SelectAfterFigureCreate = 0;
        ZarnSettings().AutoEditOnCreate = 0;
        ZarnSettings().LimitedWorkspace = 0;
        SetUIModeDirect(0);
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "input", wxDefaultPosition, wxSize(760, 560));
        m_pFrame->SetMenuBar(BuildZarnMenuBar());
        // TearDown puts the former top window back before this frame goes, so the application is
        // not left pointing at a destroyed frame.
        m_pOldTop = wxTheApp->GetTopWindow();
        wxTheApp->SetTopWindow(m_pFrame);
        m_pFrame->Show();
        m_pDoc = CZarnDoc::CreateObject();
        m_pDoc->DeleteContents();
        // Without the grid a figure goes where the drag puts it, which lets tests compare bounds
        // with plain numbers. Tests of snapping turn it on again.
        m_pDoc->m_bAlignToGrid = FALSE;
        g_pInputActiveDoc = m_pDoc;
        m_pView = new CZarnView;
        // A failure here ends SetUp and skips the test body, but TearDown still runs. The two
        // pointers it needs for the frame and the view are set by then.
        ASSERT_TRUE(m_pView->Create(m_pFrame, m_pDoc, wxPoint(0, 0), wxSize(722, 522)));
        // The view still builds its context menu, which a test fetches with GetLastContextMenu,
        // but does not open it. An open popup would wait for a user.
        m_pView->SetShowContextMenus(false);
        m_pView->ZoomToPercent(100.0f);
        const CFigureSymbol boxSymbol =
            CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
        // AddFig and UseBoxStyle use this index, so their figures share one plain square symbol.
        m_box = m_pDoc->GetFigSymbols()->AddUniqueCopy(&boxSymbol);
        m_pView->ScrollToPosition(CPoint(0, 0), false, ZANCHOR_TOPLEFT);
    }
    // Takes things down from the inside out: the view, then the frame, then the services and the
    // undo engine that both may still call while they are being destroyed.
    void TearDown() override
    {
        g_pInputActiveDoc = nullptr;
        // The view is tested for null because TearDown also runs after a SetUp that stopped early,
        // and its document is tested because Create may have failed.
        if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(FALSE);
        delete m_pView;
        wxTheApp->SetTopWindow(m_pOldTop);
        m_pFrame->Destroy();
        // Destroy on a top-level window puts the deletion off until idle time. Running the idle
        // handling here lets the frame go while the replaced services are still installed.
        wxTheApp->ProcessIdle();
        m_services.reset();
        SetUndoEngine(m_pOldEngine);
        SetUIModeDirect(0);
        ResetDisplayMetrics();
    }

    // Puts a box with the given logical bounds straight into the document, without the creation
    // tool. Tests that count undo steps read their starting count after the figures are in, so
    // whatever adding them does to the count does not matter.
    CFigure* AddFig(const CRect& rc, const char* pszText = "")
    {
        auto* f = new CFigure(m_pDoc);
        f->m_attribs.m_nSymbol = m_box;
        f->SetTexts(pszText, "", -1);
        f->m_rcBounds = rc;
        m_pDoc->AddFigWithNewId(f);
        m_pView->InvalidateAll();
        return f;
    }
    // Converts with the zoom and scroll position of the moment, so a point has to be converted
    // again after the view scrolls or zooms.
    CPoint Dev(CPoint p) { return m_pView->LPtoDPPoint(p.x, p.y); }
    CPoint Dev(int x, int y) { return m_pView->LPtoDPPoint(x, y); }
    // The flags argument is 0 even when a test holds Ctrl or Shift: the modifiers reach the view
    // through FakeInputKeyDown.
    void Press(CPoint d) { m_pView->OnLButtonDown(0, d); }
    // The 1 is the left button flag of a mouse message. A test of plain hovering, such as the one
    // for the resize cursor, calls OnMouseMove itself with 0.
    void Move(CPoint d) { m_pView->OnMouseMove(1, d); }
    void Release(CPoint d) { m_pView->OnLButtonUp(0, d); }
    // Press at a, move in steps to b, release there (device points).
    void Drag(CPoint a, CPoint b)
    {
        Press(a);
        // The halfway point makes the drag arrive as more than one move, as from a hand. For a
        // drag from x = 100 to x = 160 the view sees 130 first, then 160.
        Move(CPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
        Move(b);
        Release(b);
    }
    void Key(UINT k) { m_pView->OnKeyDown(k, 1, 0); }
    // The creation tool's style: boxes of the size, not put into flows.
    void UseBoxStyle(int nWidth, int nHeight)
    {
        auto style = std::make_unique<CFigStyle>();
        style->m_attribs.m_nSymbol = m_box;
        style->m_nWidth = nWidth;
        style->m_nHeight = nHeight;
        style->m_strName = "Process";
        // The document owns the style from here on, so a later change has to go through
        // m_pCurFigStyle.
        m_pDoc->m_pCurFigStyle = std::move(style);
        // With this off a figure created over a connector is not put into it.
        ZarnSettings().SnapToFlows = 0;
    }
    int Steps() { return m_pDoc->m_nUndoSteps; }
    // Gives the action code of the newest undo step. The call also wants a place for the step's
    // size, which the tests do not use.
    int LastStep()
    {
        int size = 0;
        return m_pDoc->GetLastUndoStep(&size);
    }
    // The horizontal double-click distance in pixels, which separates a click from a drag in these
    // tests. wxWidgets returns -1 where the platform does not know the metric, and 4 is used then;
    // DClick() - 1 is 3 pixels in that case.
    int DClick() const
    {
        const int w = wxSystemSettings::GetMetric(wxSYS_DCLICK_X);
        return w > 0 ? w : 4;
    }
    void Paint(const char* name)
    {
        // Rendering happens whether or not a picture is wanted, so the drawing code runs on the
        // state the test has reached.
        m_pView->RenderPendingArea();
        // Pictures are written just when the variable names a directory. The directory must exist
        // already, and a write that fails does not fail the test.
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(m_pView->GetSurface(),
                                       (std::string(dir) + "/" + name + ".png").c_str());
    }

    CSettingsGuard m_settings;
    CInputBeepShell m_shell;
    CInputStatusWindows m_windows;
    // Declared after m_windows because it takes its address. Members are destroyed in reverse
    // order, so this one goes while m_windows still exists.
    CScopedShellWindows m_scopedWindows{&m_windows};
    // Optional so that SetUp can install the services after filling them in and TearDown can
    // remove them at a chosen point, after the windows and before the undo engine is put back.
    std::optional<CScopedZarnServices> m_services;
    IUndoEngine* m_pOldEngine = nullptr;
    wxWindow* m_pOldTop = nullptr;
    wxFrame* m_pFrame = nullptr;
    CZarnView* m_pView = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    int m_box = -1;
};
} // namespace

// The blocks run on one document and pass the selection on. Where a block has cleared it, the next
// selects a again before it starts.
TEST_F(ViewInputTest, EscEndsTheRubberBandFirstAndClicksSelectReplaceOrAdd)
{
    CFigure* a = AddFig(CRect(100, 100, 400, 300));
    CFigure* b = AddFig(CRect(600, 100, 900, 300));
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);

    // Both figures end at y = 300, so a press at y = 900 hits neither of them.
    const CPoint empty = Dev(900, 900);
    Press(empty);
    Move(empty + CPoint(40, 30));
    EXPECT_TRUE(m_pView->IsRubberBandOn());
    EXPECT_EQ(m_windows.m_strStatus, "Drag rectangle around objects to select");
    Key(kInputEsc);
    EXPECT_FALSE(m_pView->IsRubberBandOn());
    EXPECT_TRUE(a->IsSelected()) << "the first Esc ends only the band";
    Key(kInputEsc);
    EXPECT_EQ(m_pDoc->GetSelectedCount(), 0);

    // A band of zero size is a click on empty space: it clears.
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    Press(empty);
    Release(empty);
    EXPECT_EQ(m_pDoc->GetSelectedCount(), 0);

    // Shift adds and keeps; Shift on empty space keeps the selection.
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    g_bInputShift = true;
    // The order matters: the click on b adds it to the selected a, and the click on a, which is
    // already selected, shows that Shift does not toggle a figure off.
    for (CFigure* f : {b, a})
    {
        Press(Dev(f->GetCenter()));
        Release(Dev(f->GetCenter()));
        EXPECT_TRUE(a->IsSelected());
        EXPECT_TRUE(b->IsSelected());
    }
    Press(empty);
    Release(empty);
    EXPECT_EQ(m_pDoc->GetSelectedCount(), 2);
    // Shift has to be up before the last drag, which is to replace the selection and not add to
    // it. Both figures are selected at this point, so a must drop out.
    g_bInputShift = false;

    // A band around b alone selects b alone.
    Drag(Dev(550, 50), Dev(950, 350));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    Paint("input_band");
}

// The other figure is the selected one at first, so the press has to replace the selection before
// the move starts; otherwise b would move or go along.
TEST_F(ViewInputTest, PressingAnUnselectedFigureAndDraggingSelectsItAloneAndMovesIt)
{
    CFigure* a = AddFig(CRect(100, 100, 400, 300));
    CFigure* b = AddFig(CRect(600, 100, 900, 300));
    m_pDoc->SelectFigure(b, 1, FALSE, FALSE);
    const int nSteps = Steps();

    const CPoint from = Dev(a->GetCenter());
    Drag(from, from + CPoint(60, 0));
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_EQ(a->GetBounds().top, 100);
    // The left side starts at 100 and must have moved by more than 100 units for 60 pixels, so the
    // distance is converted to units and not taken over as pixels.
    EXPECT_GT(a->GetBounds().left, 100 + 100);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastStep(), UDMAC_MOVEOBJS);

    // A click within the double-click width only selects.
    const CRect rcB = b->GetBounds();
    // At a width of 4 this goes 3 pixels to the side. The bounds stay and the count is still the
    // one step of the first drag, so selecting a figure records no step.
    const CPoint onB = Dev(b->GetCenter());
    Press(onB);
    Move(onB + CPoint(DClick() - 1, 0));
    Release(onB + CPoint(DClick() - 1, 0));
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(b->GetBounds(), rcB);
    EXPECT_EQ(Steps(), nSteps + 1);
}

// Goes through a Ctrl drag that is too short, one that copies, and then a plain move with Shift.
// The undo after the copy gives the third part the starting state again.
TEST_F(ViewInputTest, CtrlDragDuplicatesOnceAsOneStepAndShiftKeepsTheLargerAxis)
{
    CFigure* a = AddFig(CRect(200, 200, 500, 400));
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    const int nObjs = m_pDoc->GetObjCount();
    const int nSteps = Steps();
    const CPoint at = Dev(a->GetCenter());

    // Released within the double-click width: nothing is duplicated.
    g_bInputCtrl = true;
    Press(at);
    Move(at + CPoint(DClick() - 1, 0));
    Release(at + CPoint(DClick() - 1, 0));
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjs);
    EXPECT_EQ(Steps(), nSteps);

    // Further: one copy, moved, in one undo step.
    Press(at);
    Move(at + CPoint(30, 0));
    // Ctrl was down at the press and for the first move, and that settles the matter: let go
    // halfway, the drag still ends as a copy.
    g_bInputCtrl = false;
    Move(at + CPoint(80, 10));
    Release(at + CPoint(80, 10));
    ASSERT_EQ(m_pDoc->GetObjCount(), nObjs + 1);
    EXPECT_EQ(a->GetBounds(), CRect(200, 200, 500, 400));
    // The drag leaves the copy selected in place of the original, which is how the test gets hold
    // of it.
    CFigure* copy = m_pDoc->GetSelectedFig(7, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    EXPECT_GT(copy->GetBounds().left, 300);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastStep(), UDMAC_DUPLICATE);
    // A single undo takes the copy away altogether, which shows that the copying and the moving
    // were recorded together.
    EXPECT_TRUE(Undo(m_pDoc));
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjs);
    EXPECT_EQ(a->GetBounds(), CRect(200, 200, 500, 400));

    // Shift held during the drag keeps the axis of the larger move.
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    Press(at);
    // Shift goes down after the press, since Shift at the press means adding to the selection.
    g_bInputShift = true;
    Move(at + CPoint(20, 15));
    // The move is 60 across and 20 down, so the vertical part is dropped: top stays at 200 and
    // left grows.
    Move(at + CPoint(60, 20));
    Release(at + CPoint(60, 20));
    g_bInputShift = false;
    EXPECT_EQ(a->GetBounds().top, 200);
    EXPECT_GT(a->GetBounds().left, 200);
}

// The chain runs from a through the junction j to b, with all three centres at y = 300, so both
// connectors lie on one straight line.
TEST_F(ViewInputTest, CtrlDraggingAConnectorCopiesItsWholeChainWithFreeOuterEnds)
{
    CFigure* a = AddFig(CRect(200, 200, 500, 400));
    CFigure* b = AddFig(CRect(1400, 200, 1700, 400));
    CFigure* j = m_pDoc->CreateJunctionFig(950, 300, FALSE);
    ASSERT_NE(j, nullptr);
    CConAttribs line;
    line.m_nEnd1 = line.m_nEnd2 = 0;
    CConnector* in =
        m_pDoc->CreateConnector(a, j, -1, -1, a->GetCenter(), j->GetCenter(), line, -1);
    CConnector* out =
        m_pDoc->CreateConnector(j, b, -1, -1, j->GetCenter(), b->GetCenter(), line, -1);
    ASSERT_TRUE(in && out);
    // Empties the undo buffer after the setup, so that the single undo at the end can concern
    // nothing but the drag.
    m_pDoc->ClearUndoBuffer();
    Paint("ctrl_drag_chain_before");
    const int nObjs = m_pDoc->GetObjCount(), nSteps = Steps();

    // Pressed on one connector of the chain, the copy takes the chain and
    // its junction; its ends at the figures left behind are free.
    const CPoint at = Dev(700, 300);
    g_bInputCtrl = true;
    Press(at);
    Move(at + CPoint(20, 40));
    g_bInputCtrl = false;
    Move(at + CPoint(30, 60));
    Release(at + CPoint(30, 60));
    // Three new objects: two connectors and the junction between them. Neither a nor b is copied.
    ASSERT_EQ(m_pDoc->GetObjCount(), nObjs + 3);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastStep(), UDMAC_DUPLICATE);
    int nCopies = 0;
    // Looks at the connectors other than the two originals. An end of a copy may be free or at a
    // junction, but not at the old junction j or at a box.
    for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = m_pDoc->m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() != OBJKIND_CONNECTOR || pObj == in || pObj == out) continue;
        auto* pCopy = static_cast<CConnector*>(pObj);
        ++nCopies;
        for (CFigure* pEnd : {pCopy->m_pFig1, pCopy->m_pFig2})
            EXPECT_TRUE(!pEnd || (pEnd->IsJunction() && pEnd != j));
        EXPECT_TRUE(pCopy->IsSelected());
    }
    EXPECT_EQ(nCopies, 2);
    // One connector each, as before the drag: the copies did not attach themselves to the figures
    // left behind.
    EXPECT_EQ(a->GetConnectedCount(), 1);
    EXPECT_EQ(b->GetConnectedCount(), 1);
    Paint("ctrl_drag_chain_after");
    EXPECT_TRUE(Undo(m_pDoc));
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjs);
}

TEST_F(ViewInputTest, MovesStopAtTheWorkspaceBorder)
{
    CFigure* a = AddFig(CRect(200, 200, 500, 400));
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    const CRect ws = m_pView->GetWorkSpace();
    const CPoint at = Dev(a->GetCenter());
    Press(at);
    // Far more pixels to the left than the figure has room for. The left side must stop exactly at
    // the border, and the width of 500 - 200 = 300 shows that the figure was held back and not cut
    // off or squeezed.
    Move(at + CPoint(-9000, 0));
    Release(at + CPoint(-9000, 0));
    EXPECT_EQ(a->GetBounds().left, ws.left);
    EXPECT_EQ(a->GetBounds().Width(), 300);
}

TEST_F(ViewInputTest, AResizeReleasedWherePressedOrCancelledChangesNothing)
{
    CFigure* a = AddFig(CRect(200, 200, 500, 400));
    a->m_attribs.m_dwBehavior[0] |= 0x180;
    // Both words are read after the bits are set and compared after the drags, so a drag that
    // changes them for its own use has to put them back, on Esc as well as on release.
    const DWORD w0 = a->m_attribs.m_dwBehavior[0], w1 = a->m_attribs.m_dwBehavior[1];
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    const int nSteps = Steps();
    // One unit inside the corner at (500, 400), because the right and bottom edges of a rectangle
    // do not belong to it. The point hits the bottom-right handle.
    const CPoint corner = Dev(499, 399);

    // Hovering with no button down: the cursor alone shows that the handle is found before the
    // press relies on it.
    m_pView->OnMouseMove(0, corner);
    EXPECT_EQ(m_pView->GetToolCursor(), VCUR_SIZENWSE);
    Press(corner);
    EXPECT_TRUE(m_pView->IsResizingFigure());
    Release(corner);
    EXPECT_EQ(Steps(), nSteps);
    EXPECT_EQ(a->GetBounds(), CRect(200, 200, 500, 400));

    Press(corner);
    Move(corner + CPoint(30, 20));
    // While the drag runs the view's resize rectangle has already left the figure's bounds. Esc
    // must drop that rectangle and leave the bounds at their starting values.
    EXPECT_NE(m_pView->GetResizeRect(), a->GetBounds());
    Key(kInputEsc);
    EXPECT_FALSE(m_pView->IsResizingFigure());
    EXPECT_EQ(a->GetBounds(), CRect(200, 200, 500, 400));
    EXPECT_EQ(a->m_attribs.m_dwBehavior[0], w0);
    EXPECT_EQ(a->m_attribs.m_dwBehavior[1], w1);

    Drag(corner, corner + CPoint(30, 20));
    EXPECT_GT(a->GetBounds().Width(), 300);
    EXPECT_GT(a->GetBounds().Height(), 200);
    EXPECT_EQ(LastStep(), UDMAC_RESIZEFIG);
    // One step in all: neither the press without a move nor the cancelled drag recorded anything.
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(a->m_attribs.m_dwBehavior[0], w0);
}

// With the Metric setting the prompts of a resize and of the creation tool
// give centimetres of 100 units, as the rulers and the property sheets do.
TEST_F(ViewInputTest, ResizeAndCreationPromptsGiveCentimetresOfAHundredUnits)
{
    ZarnSettings().Metric = 1;
    // Builds the expected prompt, height first. A rectangle 512 high and 256 wide gives "Height:
    // 5.12 cm  Width: 2.56 cm".
    auto cm = [](int h, int w)
    {
        CString s;
        s.Format("Height: %.2f cm  Width: %.2f cm", h * 0.01, w * 0.01);
        return std::string(s.GetString());
    };
    CFigure* a = AddFig(CRect(256, 512, 768, 1024));
    a->m_attribs.m_dwBehavior[0] |= 0x180;
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);

    // Resize by the bottom-right handle.
    const CPoint corner = Dev(767, 1023);
    Press(corner);
    Move(corner + CPoint(40, 30));
    // The sizes are taken from the view and not worked out from the 40 and 30 pixels, so the
    // comparison concerns the text alone and not the rounding between pixels and units.
    const CRect rcResize = m_pView->GetResizeRect();
    EXPECT_EQ(m_windows.m_strStatus, cm(rcResize.Height(), rcResize.Width()));
    Key(kInputEsc);

    // The creation tool's press.
    UseBoxStyle(512, 256);
    SetUIModeDirect(UIMODE_CREATE_FIGURE);
    Press(Dev(2000, 1500));
    // The sample exists while a figure is being created, so this has to hold before its bounds are
    // read.
    ASSERT_TRUE(m_pView->IsCreatingFigure());
    const CRect rcNew = m_pView->GetNewFigureSample()->GetBounds();
    EXPECT_EQ(m_windows.m_strStatus, cm(rcNew.Height(), rcNew.Width()));
    Key(kInputEsc);
    SetUIModeDirect(0);
}

TEST_F(ViewInputTest, TheGroupPromptShowsAHundredPercentAtThePress)
{
    CFigure* a = AddFig(CRect(200, 200, 500, 400));
    CFigure* b = AddFig(CRect(600, 200, 900, 400));
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    m_pDoc->SelectFigure(b, 2, FALSE, FALSE);
    m_pDoc->OnGroup();
    ASSERT_TRUE(a->IsGrouped());
    // The document holds the one group just made, so the head of the list is that group.
    POSITION pos = m_pDoc->m_pGroupList->GetHeadPosition();
    ASSERT_NE(pos, nullptr);
    CGroup* g = m_pDoc->m_pGroupList->GetNextGroup(pos);
    m_pDoc->SelectGroup(g, FALSE);
    // A press on this handle starts resizing the group, which the check below confirms before the
    // prompt is looked at.
    const CPoint h = Dev(g->GetHandlePoint(9));
    Press(h);
    EXPECT_TRUE(m_pView->IsResizingGroup());
    // The blanks are part of the search: they keep a larger number that ends in 100, such as
    // 1100%, from passing.
    EXPECT_NE(m_windows.m_strStatus.find("   100%"), std::string::npos) << m_windows.m_strStatus;
    Key(kInputEsc);
    EXPECT_FALSE(m_pView->IsResizingGroup());
}

// Three ways to make a figure in turn: a click without the grid, a click with it, and a drag with
// a style that has no width. The object count rises by one for each, and a drag that is too small
// leaves it alone.
TEST_F(ViewInputTest, TheCreationToolMakesFiguresByClickAndByDrag)
{
    auto style = std::make_unique<CFigStyle>();
    style->m_attribs.m_nSymbol = m_box;
    style->m_nWidth = 256;
    style->m_nHeight = 172;
    style->m_strName = "Decision";
    style->m_attribs.m_dwBehavior[0] = 0x24012;
    style->m_attribs.m_dwBehavior[1] = 0;
    m_pDoc->m_pCurFigStyle = std::move(style);
    m_pDoc->m_bAlignToGrid = TRUE;
    m_pDoc->m_nSnapX = m_pDoc->m_nSnapY = 64;
    // Together with the style's name this gives the new figure its two branch texts, which the
    // test compares below.
    ZarnSettings().AutoLabelDecision = 1;
    ZarnSettings().EnableOldBranchLabels = 1;
    ZarnSettings().SnapToFlows = 0;
    SetUIModeDirect(UIMODE_CREATE_FIGURE);

    const int nObjs = m_pDoc->GetObjCount();
    // Without the grid a click makes one figure with the Decision text; a
    // move under twice the double-click width is still a click.
    m_pDoc->m_bAlignToGrid = FALSE;
    const CPoint at = Dev(1000, 700);
    Press(at);
    // A press over the window puts the pointer on the new figure's
    // bottom-right handle, where a sizing drag starts: the user's moves go
    // on from there.
    CPoint from = at;
    // The real pointer is moved just when it is over the view. Where it is elsewhere, for instance
    // under another window, the drag simply goes on from the pressed point.
    if (m_pView->IsCursorOverView())
    {
        const wxPoint s = wxGetMousePosition();
        const wxPoint c = wxFindWindowAtPoint(s)->ScreenToClient(s);
        from = CPoint(c.x, c.y);
    }
    // At a double-click width of 4 this is 7 pixels, just under the limit of 8. The figure must
    // keep the style's 256 by 172 and not be sized by the move.
    Move(from + CPoint(2 * DClick() - 1, 0));
    Release(from + CPoint(2 * DClick() - 1, 0));
    ASSERT_EQ(m_pDoc->GetObjCount(), nObjs + 1);
    CFigure* f = static_cast<CFigure*>(m_pDoc->m_pObjList->GetTailObj());
    EXPECT_STREQ(f->m_strText.GetString(), "\\sect y\\sect n");
    EXPECT_EQ(LastStep(), UDMAC_CREATEFIG);
    EXPECT_EQ(f->GetBounds().Width(), 256);
    EXPECT_EQ(f->GetBounds().Height(), 172);
    // The centre may be a few units off because the click passes through whole pixels.
    EXPECT_LE(std::abs(f->GetCenter().x - 1000), 4);
    EXPECT_LE(std::abs(f->GetCenter().y - 700), 4);

    // With the grid the centre goes to a grid point.
    m_pDoc->m_bAlignToGrid = TRUE;
    // Off the grid on purpose: 1411 lies between the grid points 1408 and 1472, and 905 between
    // 896 and 960. The check on x accepts either neighbour, as both are within 64.
    const CPoint at2 = Dev(1411, 905);
    Press(at2);
    Release(at2);
    ASSERT_EQ(m_pDoc->GetObjCount(), nObjs + 2);
    f = static_cast<CFigure*>(m_pDoc->m_pObjList->GetTailObj());
    EXPECT_EQ(f->GetCenter().x % 64, 0);
    EXPECT_EQ(f->GetCenter().y % 64, 0);
    EXPECT_LE(std::abs(f->GetCenter().x - 1411), 64);

    // A style without a size is sized by dragging; under 8 units nothing.
    m_pDoc->m_pCurFigStyle->m_nWidth = 0;
    m_pDoc->m_bAlignToGrid = FALSE;
    Press(Dev(300, 300));
    // Five units each way is too small, so the count stays. The next drag covers 100 by 50 units
    // and makes a figure.
    Move(Dev(305, 305));
    Release(Dev(305, 305));
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjs + 2);
    Press(Dev(300, 300));
    Move(Dev(400, 350));
    Release(Dev(400, 350));
    EXPECT_EQ(m_pDoc->GetObjCount(), nObjs + 3);
    Paint("input_created");
}

TEST_F(ViewInputTest, AClickWithTheCreationToolGivesThePointerBackAtTheNewFigure)
{
    UseBoxStyle(256, 172);
    SetUIModeDirect(UIMODE_CREATE_FIGURE);
    wxWindow* pWnd = m_pView->GetViewWindow();
    const CPoint at = Dev(1000, 700);
    // Moves the real pointer, because the test is about where the view puts it. The yield lets the
    // window system's events through before the position is relied on.
    pWnd->WarpPointer(at.x, at.y);
    wxYield();
    ASSERT_TRUE(m_pView->IsCursorOverView());
    // Reads the real pointer in the view window's own coordinates, which can be compared directly
    // with the points from Dev.
    auto pointer = [pWnd]()
    {
        const wxPoint c = pWnd->ScreenToClient(wxGetMousePosition());
        return CPoint(c.x, c.y);
    };
    // The press puts the pointer on the sample's bottom-right handle, where
    // a sizing drag would start; the release there makes the figure.
    Press(at);
    const CPoint handle = pointer();
    EXPECT_GT(handle.x, at.x);
    EXPECT_GT(handle.y, at.y);
    // Released where the pointer now is, as a user's hand would do it, and not at the pressed
    // point.
    Release(handle);
    ASSERT_EQ(m_pDoc->m_pObjList->GetFigCount(), 1);
    const CFigure* f = static_cast<CFigure*>(m_pDoc->m_pObjList->GetTailObj());
    const CPoint centre = Dev(f->GetCenter());
    // One pixel of tolerance covers the rounding of the figure's centre to a device point.
    EXPECT_LE(std::abs(pointer().x - centre.x), 1);
    EXPECT_LE(std::abs(pointer().y - centre.y), 1);
    SetUIModeDirect(0);
}

// Typing with the creation tool opens the text box under the pointer with
// the character replacing its text; over empty space the key beeps.
TEST_F(ViewInputTest, TypingWithTheCreationToolEditsTheTextUnderThePointer)
{
    CFigure* a = AddFig(CRect(300, 300, 900, 700), "Old");
    UseBoxStyle(256, 172);
    m_pView->RenderPendingArea();
    SetUIModeDirect(UIMODE_CREATE_FIGURE);
    wxWindow* pWnd = m_pView->GetViewWindow();
    const int nBeeps = m_shell.m_nBeeps;
    const CPoint empty = Dev(1500, 1200);
    // OnChar carries no position, so the pointer's real place decides which figure is meant and
    // has to be set before the key is sent.
    pWnd->WarpPointer(empty.x, empty.y);
    wxYield();
    m_pView->OnChar('x', 1, 0);
    EXPECT_EQ(m_shell.m_nBeeps, nBeeps + 1);
    EXPECT_FALSE(m_pView->IsEditingText());
    const CPoint over = Dev(a->GetCenter());
    pWnd->WarpPointer(over.x, over.y);
    wxYield();
    m_pView->OnChar('N', 1, 0);
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(GetUIMode(), UIMODE_TEXT);
    // The box has to be closed before the figure is asked for its text, so that what was typed is
    // in the figure.
    m_pView->CloseText();
    CString text;
    a->GetText(text, 0);
    EXPECT_NE(text.Find('N'), -1) << text.GetString();
    EXPECT_EQ(text.Find("Old"), -1) << text.GetString();
    EXPECT_EQ(m_pDoc->m_pObjList->GetFigCount(), 1) << "no figure was made";
    SetUIModeDirect(0);
}

// With AutoEditOnCreate the new figure's text opens for typing, and Escape
// goes back to creating figures.
TEST_F(ViewInputTest, WithAutoEditOnCreateANewFigureOpensItsText)
{
    UseBoxStyle(256, 172);
    ZarnSettings().AutoEditOnCreate = 1;
    SetUIModeDirect(UIMODE_CREATE_FIGURE);
    const CPoint at = Dev(1000, 700);
    Press(at);
    Release(at);
    ASSERT_EQ(m_pDoc->m_pObjList->GetFigCount(), 1);
    ASSERT_TRUE(m_pView->IsEditingText());
    EXPECT_EQ(m_pView->GetTextEditor()->Core().GetSector(), 0);
    EXPECT_EQ(GetUIMode(), UIMODE_TEXT);
    m_pView->OnTextEscape();
    EXPECT_FALSE(m_pView->IsEditingText());
    // The shell of this test records the request and does not carry it out, so the recorded mode
    // is compared and not the current one.
    EXPECT_EQ(m_shell.m_nModeAsked, UIMODE_CREATE_FIGURE);
    EXPECT_EQ(LastStep(), UDMAC_CREATEFIG) << "opening and closing left no step";
    SetUIModeDirect(0);
}

// Runs twice over the same layout, with Ctrl and without, and tells the outcomes apart by the
// number of connectors and by which figures their ends touch.
TEST_F(ViewInputTest, AFigureCreatedOnAConnectorGoesIntoItUnlessCtrlIsHeld)
{
    auto style = std::make_unique<CFigStyle>();
    style->m_attribs.m_nSymbol = m_box;
    style->m_nWidth = 256;
    style->m_nHeight = 172;
    style->m_strName = "Process";
    m_pDoc->m_pCurFigStyle = std::move(style);
    ZarnSettings().SnapToFlows = 1;
    for (const bool bCtrl : {true, false})
    {
        SCOPED_TRACE(bCtrl ? "Ctrl held" : "no Ctrl");
        m_pDoc->DeleteContents();
        CFigure* a = AddFig(CRect(100, 600, 300, 800));
        CFigure* b = AddFig(CRect(1500, 600, 1700, 800));
        CConAttribs attribs;
        const CConnector* pCon =
            m_pDoc->CreateConnector(a, b, -1, -1, a->GetCenter(), b->GetCenter(), attribs, -1);
        ASSERT_NE(pCon, nullptr);
        m_pView->RenderPendingArea();
        SetUIModeDirect(UIMODE_CREATE_FIGURE);
        // The sample follows the pointer only while the pointer is over the
        // view.
        m_pFrame->WarpPointer(40, 40);
        wxYield();
        g_bInputCtrl = bCtrl;
        // The middle of the connector: it runs at y = 700 from the centre of a at x = 200 to the
        // centre of b at x = 1600.
        const CPoint at = Dev(900, 700);
        Move(at);
        Press(at);
        // If the press has moved the pointer to the sample's handle, the release follows it there,
        // so that no sizing distance arises.
        CPoint from = at;
        if (m_pView->IsCursorOverView())
        {
            const wxPoint s = wxGetMousePosition();
            const wxPoint c = wxFindWindowAtPoint(s)->ScreenToClient(s);
            from = CPoint(c.x, c.y);
        }
        Release(from);
        g_bInputCtrl = false;
        ASSERT_EQ(m_pDoc->m_pObjList->GetFigCount(), 3);
        // Without Ctrl the connector is split at the new figure, which makes two of the one. With
        // Ctrl it stays whole.
        EXPECT_EQ(m_pDoc->GetConCount(), bCtrl ? 1 : 2);
        // Inserted, the new figure ends both parts of the connector; left
        // out, no connector touches it.
        int nAtNew = 0;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
        {
            CDiagramObject* o = m_pDoc->m_pObjList->GetNextObj(pos);
            if (o->GetKind() != OBJKIND_CONNECTOR) continue;
            const auto* c = static_cast<const CConnector*>(o);
            for (const CFigure* e : {c->m_pFig1, c->m_pFig2})
                if (e && e != a && e != b) ++nAtNew;
        }
        EXPECT_EQ(nAtNew, bCtrl ? 0 : 2);
        SetUIModeDirect(0);
    }
}

TEST_F(ViewInputTest, AFigureOfAPinKindIsCreatedOnItsHostAndPinnedThere)
{
    // Ports pin to classes by the closest pair of sides; the rule's creation
    // flag says whether the click is followed by sizing.
    const CFigureSymbol classSymbol =
        CShapeBuilder("class/object").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
    const CFigureSymbol portSymbol =
        CShapeBuilder("port").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
    // Restores the rule table in a destructor, because a failed ASSERT returns from the test in
    // the middle. The active view is put back in the same way.
    struct RestoreRules
    {
        ~RestoreRules() { SetPinRuleTable(nullptr); }
    } restoreRules;
    CZarnView* pOldActive = GetActiveZarnView();
    SetActiveZarnView(m_pView);
    struct RestoreActive
    {
        CZarnView* p;
        ~RestoreActive() { SetActiveZarnView(p); }
    } restoreActive{pOldActive};
    CZarnServices services = ZarnServices();
    services.pfnActiveViewHitTolerance = GetActiveViewHitTolerance;
    CScopedZarnServices scoped(services);
    ZarnSettings().SnapToFlows = 1;

    for (const int bSizeAfterClick : {0, 1})
    {
        SCOPED_TRACE(bSizeAfterClick ? "sized after the click" : "made by the click");
        // The 5 that opens the first rule is the pin type found on the staple at the end. The
        // eleventh value is the creation flag, which the loop runs through as 0 and 1.
        const CPinRule rules[] = {{5, 11, 2, 1, -1, 0, 0, 0, 0, 0, bSizeAfterClick, 0, 0},
                                  {0, 999, 999, 14, -1, 0, 1, 1, 1, 0, 1, 0, 0}};
        SetPinRuleTable(rules);
        m_pDoc->DeleteContents();
        // Added again in each pass, after the contents were deleted, and the indexes are used for
        // the rules' figures of this pass.
        const int nClass = m_pDoc->GetFigSymbols()->AddUniqueCopy(&classSymbol);
        const int nPort = m_pDoc->GetFigSymbols()->AddUniqueCopy(&portSymbol);
        auto style = std::make_unique<CFigStyle>();
        style->m_attribs.m_nSymbol = nPort;
        style->m_nWidth = 100;
        style->m_nHeight = 100;
        style->m_strName = "Port";
        m_pDoc->m_pCurFigStyle = std::move(style);
        CFigure* pHost = AddFig(CRect(1000, 1000, 1600, 1400));
        pHost->m_attribs.m_nSymbol = nClass;
        // A flow passes beside the host: a pin does not go into it.
        CFigure* a = AddFig(CRect(1570, 200, 1770, 400));
        CFigure* b = AddFig(CRect(1570, 2000, 1770, 2200));
        CConAttribs attribs;
        ASSERT_NE(
            m_pDoc->CreateConnector(a, b, -1, -1, a->GetCenter(), b->GetCenter(), attribs, -1),
            nullptr);
        m_pView->RenderPendingArea();
        SetUIModeDirect(UIMODE_CREATE_FIGURE);
        m_pFrame->WarpPointer(40, 40);
        wxYield();
        ASSERT_GT(GetPinSearchDistance(*m_pDoc), 20)
            << "the view's tolerance reaches the pin search";

        // The sample, 20 units off the host's right side, shows at its pin
        // place flush with that side.
        const CPoint at = Dev(1670, 1200);
        Move(at + CPoint(3, 0));
        Move(at);
        // The sample depends on where the real pointer is, so its place is compared when there is
        // one. The finished figure is checked in either case.
        if (CFigure* pSample = m_pView->GetNewFigureSample())
        {
            EXPECT_EQ(m_pView->GetNewFigurePinHost(), pHost);
            EXPECT_EQ(pSample->GetBounds().left, 1600);
        }
        Press(at);
        // With the flag at 0 the press alone completes the figure. With 1 the view is still
        // creating, and the release ends it.
        EXPECT_EQ(m_pView->IsCreatingFigure(), bSizeAfterClick != 0);
        CPoint from = at;
        if (m_pView->IsCursorOverView())
        {
            const wxPoint s = wxGetMousePosition();
            const wxPoint c = wxFindWindowAtPoint(s)->ScreenToClient(s);
            from = CPoint(c.x, c.y);
        }
        Release(from);
        SetUIModeDirect(0);

        // The host, the two ends of the flow and the new port.
        ASSERT_EQ(m_pDoc->m_pObjList->GetFigCount(), 4);
        EXPECT_EQ(m_pDoc->GetConCount(), 1) << "the flow was not split";
        CFigure* pPin = nullptr;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* o = m_pDoc->m_pObjList->GetNextObj(pos);
                o->GetKind() == OBJKIND_FIGURE &&
                static_cast<CFigure*>(o)->m_attribs.m_nSymbol == nPort)
                pPin = static_cast<CFigure*>(o);
        ASSERT_NE(pPin, nullptr);
        EXPECT_EQ(pPin->GetBounds().left, 1600) << "flush with the host's right side";
        EXPECT_EQ(pPin->GetBounds().Width(), 100);
        EXPECT_LE(std::abs(pPin->GetCenter().y - 1200), 2);
        EXPECT_EQ(LastStep(), UDMAC_CREATEFIG);
        const CStaple* pStaple = m_pDoc->FindPinStapleOfPin(pPin);
        ASSERT_NE(pStaple, nullptr) << "the new figure is pinned to its host";
        EXPECT_EQ(pStaple->m_pFig1, pHost);
        EXPECT_EQ(pStaple->m_nPinType, 5);
        Paint(bSizeAfterClick ? "input_pin_sized" : "input_pin_clicked");
    }
}

// The port starts far from its host and is dropped 20 units from its right side, once plainly and
// once with Ctrl, which leaves it where it was dropped.
TEST_F(ViewInputTest, AFreePinDraggedNearItsHostIsPinnedThereInTheMoveStepUnlessCtrlIsHeld)
{
    const CFigureSymbol classSymbol =
        CShapeBuilder("class/object").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
    const CFigureSymbol portSymbol =
        CShapeBuilder("port").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
    struct RestoreRules
    {
        ~RestoreRules() { SetPinRuleTable(nullptr); }
    } restoreRules;
    CZarnView* pOldActive = GetActiveZarnView();
    SetActiveZarnView(m_pView);
    struct RestoreActive
    {
        CZarnView* p;
        ~RestoreActive() { SetActiveZarnView(p); }
    } restoreActive{pOldActive};
    CZarnServices services = ZarnServices();
    services.pfnActiveViewHitTolerance = GetActiveViewHitTolerance;
    CScopedZarnServices scoped(services);
    const CPinRule rules[] = {{5, 11, 2, 1, -1, 0, 0, 0, 0, 0, 0, 0, 0},
                              {0, 999, 999, 14, -1, 0, 1, 1, 1, 0, 1, 0, 0}};
    SetPinRuleTable(rules);

    for (const bool bCtrl : {false, true})
    {
        SCOPED_TRACE(bCtrl ? "Ctrl held" : "no Ctrl");
        m_pDoc->DeleteContents();
        const int nClass = m_pDoc->GetFigSymbols()->AddUniqueCopy(&classSymbol);
        const int nPort = m_pDoc->GetFigSymbols()->AddUniqueCopy(&portSymbol);
        CFigure* pHost = AddFig(CRect(1000, 1000, 1600, 1400));
        pHost->m_attribs.m_nSymbol = nClass;
        CFigure* pPin = AddFig(CRect(2200, 1600, 2300, 1700));
        pPin->m_attribs.m_nSymbol = nPort;
        m_pView->RenderPendingArea();
        ASSERT_GT(GetPinSearchDistance(*m_pDoc), 20);

        // Dropped 20 units off the host's right side.
        const CRect rcFree = pPin->GetBounds();
        const int nSteps = Steps();
        const CPoint from = Dev(pPin->GetCenter());
        // Adds the distance between two converted points, which brings the port's centre from
        // (2250, 1650) to (1670, 1200).
        const CPoint to = from + (Dev(1670, 1200) - Dev(2250, 1650));
        // Ctrl at the press would duplicate: it is taken up during the drag.
        Press(from);
        g_bInputCtrl = bCtrl;
        Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Move(to);
        Release(to);
        g_bInputCtrl = false;
        EXPECT_EQ(m_pDoc->m_pObjList->GetFigCount(), 2);
        EXPECT_EQ(Steps(), nSteps + 1);
        EXPECT_EQ(LastStep(), UDMAC_MOVEOBJS);
        if (bCtrl)
        {
            EXPECT_FALSE(IsPinnedFig(*m_pDoc, pPin, FALSE)) << "moved freely";
            // Dropped with its left side near 1620, the port stays to the right of the host's edge
            // at 1600 and is not drawn up to it.
            EXPECT_GT(pPin->GetBounds().left, 1600);
            continue;
        }
        EXPECT_EQ(pPin->GetBounds().left, 1600) << "flush with the host's right side";
        EXPECT_EQ(pPin->GetBounds().Width(), 100);
        EXPECT_LE(std::abs(pPin->GetCenter().y - 1200), 6);
        EXPECT_TRUE(IsPinnedFig(*m_pDoc, pPin, FALSE));
        const CStaple* pStaple = m_pDoc->FindPinStapleOfPin(pPin);
        ASSERT_NE(pStaple, nullptr);
        EXPECT_EQ(pStaple->m_pFig1, pHost);
        Paint("input_pin_dropped");
        // The move and the pin are one step.
        EXPECT_TRUE(Undo(m_pDoc));
        // One undo must remove the staple and also bring the port back to its first place; two
        // separate steps would leave one of these behind.
        EXPECT_FALSE(IsPinnedFig(*m_pDoc, pPin, FALSE));
        EXPECT_EQ(m_pDoc->FindPinStapleOfPin(pPin), nullptr);
        EXPECT_EQ(pPin->GetBounds(), rcFree);
    }
}

// Finds out from the document where the label would go beside the connector, drops it slightly off
// that place, and expects it to be drawn in unless Ctrl is held.
TEST_F(ViewInputTest, AFreeLabelDraggedNearAConnectorEndIsStapledThereUnlessCtrlIsHeld)
{
    ZarnSettings().SnapToConLblSlots = 1;
    ZarnSettings().SnapToFlwLblSlots = 1;
    ZarnSettings().SnapToLatLblSlots = 1;
    ZarnSettings().SnapToFigLblSlots = 0;
    for (const bool bCtrl : {false, true})
    {
        SCOPED_TRACE(bCtrl ? "Ctrl held" : "no Ctrl");
        m_pDoc->DeleteContents();
        const CFigureSymbol boxSymbol =
            CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
        // The box symbol is added anew after the contents are deleted, and m_box follows, since
        // AddFig takes the symbol from there.
        m_box = m_pDoc->GetFigSymbols()->AddUniqueCopy(&boxSymbol);
        CFigure* a = AddFig(CRect(100, 600, 300, 800));
        CFigure* b = AddFig(CRect(1500, 600, 1700, 800));
        CConAttribs attribs;
        CConnector* pCon =
            m_pDoc->CreateConnector(a, b, -1, -1, a->GetCenter(), b->GetCenter(), attribs, -1);
        ASSERT_NE(pCon, nullptr);
        CFigure* pLabel = AddFig(CRect(800, 1100, 1000, 1160), "Yes");
        pLabel->m_bLabel = TRUE;
        ASSERT_TRUE(pLabel->IsFreeLabel());
        m_pView->RenderPendingArea();
        // The label zone above the connector where it leaves a.
        int nFigGap = 0, nConGap = 0;
        GetDocLabelGaps(*m_pDoc, nFigGap, nConGap);
        CRect rcAbove, rcBelow;
        int nCode1 = 0, nCode2 = 0;
        // Asks for the zones at the end by a, for a label of this very size, so the centre of the
        // upper one is exactly where a stapled label must end up.
        ASSERT_TRUE(m_pDoc->CalcFlowLabelRects(pCon, a, pLabel->GetBoundsSize(), nFigGap, nConGap,
                                               rcAbove, rcBelow, nCode1, nCode2));
        const CPoint slot = rcAbove.CenterPoint();
        const CPoint from = Dev(pLabel->GetCenter());
        // A few units off the slot's centre the label still goes there.
        const CPoint to = Dev(slot + CPoint(6, 3));

        const CRect rcFree = pLabel->GetBounds();
        const int nSteps = Steps();
        g_bInputCtrl = bCtrl;
        Press(from);
        Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
        Move(to);
        EXPECT_EQ(m_pView->GetLabelDropTarget(), bCtrl ? LBLTARGET_NONE : LBLTARGET_CONEND);
        // A search from the back limited to position 0 tests whether the text begins with the
        // prompt, so whatever follows it is ignored.
        EXPECT_EQ(m_windows.m_strStatus.rfind(
                      bCtrl ? "Drag label" : "Drop to attach as connector label", 0),
                  0u)
            << m_windows.m_strStatus;
        Paint(bCtrl ? "input_label_free" : "input_label_target");
        Release(to);
        g_bInputCtrl = false;
        if (bCtrl)
        {
            EXPECT_TRUE(pLabel->IsFreeLabel()) << "moved freely";
            EXPECT_EQ(m_pDoc->FindFlowLabelStaple(pCon, a, 1), nullptr);
            EXPECT_NE(pLabel->GetCenter(), slot);
        }
        else
        {
            const CStaple* pStaple = m_pDoc->FindFlowLabelStaple(pCon, a, 1);
            ASSERT_NE(pStaple, nullptr) << "stapled beside the connector's end";
            EXPECT_EQ(pStaple->m_pFig2, pLabel);
            EXPECT_TRUE(pLabel->IsFlowLabel());
            // Exactly the slot's centre, although the label was dropped 6 units across and 3 down
            // from it.
            EXPECT_EQ(pLabel->GetCenter(), slot);
            // The move and the staple are one step.
            EXPECT_EQ(Steps(), nSteps + 1);
            EXPECT_EQ(LastStep(), UDMAC_ATTACHLBLASFLWLBL);
            EXPECT_TRUE(Undo(m_pDoc));
            EXPECT_EQ(m_pDoc->FindFlowLabelStaple(pCon, a, 1), nullptr);
            EXPECT_EQ(pLabel->GetBounds(), rcFree);
        }
        // The release clears the target in both passes, so no drop mark is left for the next drag.
        EXPECT_EQ(m_pView->GetLabelDropTarget(), LBLTARGET_NONE);
    }
}

// A right click with the creation tool is used up by leaving that tool, so no menu exists after
// the first click and the second one at the same place brings it.
TEST_F(ViewInputTest, RightClicksLeaveCreationAndShowTheEmptyAreaMenu)
{
    SetUIModeDirect(UIMODE_CREATE_FIGURE);
    m_pView->OnRButtonDown(0, Dev(900, 900));
    EXPECT_EQ(GetUIMode(), UIMODE_SELECT);
    EXPECT_EQ(m_pView->GetLastContextMenu(), nullptr);

    m_pView->OnRButtonDown(0, Dev(900, 900));
    wxMenu* pMenu = m_pView->GetLastContextMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_NE(pMenu->FindItem(WxIdOfCommand(57643)), nullptr) << "Undo";
    EXPECT_NE(pMenu->FindItem(WxIdOfCommand(57602)), nullptr) << "Close";

    // On a figure: its object menu.
    CFigure* a = AddFig(CRect(100, 100, 400, 300));
    m_pView->OnRButtonDown(0, Dev(a->GetCenter()));
    EXPECT_TRUE(a->IsSelected());
    pMenu = m_pView->GetLastContextMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_NE(pMenu->FindItem(WxIdOfCommand(57632)), nullptr) << "Delete";
    // Undo belongs to the menu of the empty area, so its absence shows that a new menu was built
    // for the figure and the former one not kept.
    EXPECT_EQ(pMenu->FindItem(WxIdOfCommand(57643)), nullptr);
}

TEST_F(ViewInputTest, KeysBeepNudgeAndScrollByMode)
{
    const int nBeeps = m_shell.m_nBeeps;
    for (int mode : {UIMODE_CREATE_CONNECTOR, UIMODE_ZOOM})
    {
        SetUIModeDirect(mode);
        m_pView->OnChar('a', 1, 0);
        m_pView->OnChar(8, 1, 0);
    }
    // Four characters were sent, two in each mode, and just two beeps are expected, so some of
    // these keys pass silently.
    EXPECT_EQ(m_shell.m_nBeeps, nBeeps + 2);
    SetUIModeDirect(0);

    CFigure* a = AddFig(CRect(600, 400, 900, 600));
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    // The length of one pixel in logical units, rounded to the nearest whole number. Without the
    // grid an arrow key moves the figure by this much.
    const int px = (int)(m_pView->DeviceToLogicalLength(1.0) + 0.5);
    Key(kLeft);
    EXPECT_EQ(a->GetBounds().left, 600 - px);
    m_pDoc->m_bAlignToGrid = TRUE;
    m_pDoc->m_nSnapX = 32;
    Key(kLeft);
    // The snap step is 32, and the bound asks for more than half of it beyond the first nudge.
    // That leaves room for the figure going to a grid line and not a full 32 units.
    EXPECT_LT(a->GetBounds().left, 600 - px - 16) << "a snap step";

    // Shift+arrow scrolls a quarter of the window instead: the selection stays.
    const CRect rcBefore = a->GetBounds();
    const CPoint scrollBefore = m_pView->GetDeviceScrollPosition();
    g_bInputShift = true;
    Key(kDown);
    g_bInputShift = false;
    EXPECT_EQ(a->GetBounds(), rcBefore);
    const int quarter = m_pView->GetFrameWindow()->GetClientSize().GetHeight() / 4;
    EXPECT_EQ(m_pView->GetDeviceScrollPosition().x, scrollBefore.x);
    // The scroll position is in pixels and is rounded on the way, hence the 2 pixels allowed. A
    // client height of 400 would ask for a scroll of about 100.
    EXPECT_NEAR(m_pView->GetDeviceScrollPosition().y - scrollBefore.y, quarter, 2);
}

TEST_F(ViewInputTest, AViewOfAnInactiveDocumentTakesNoPresses)
{
    CFigure* a = AddFig(CRect(100, 100, 400, 300));
    // The view still shows its document, but the application no longer names that document as
    // active. The press must then neither select the figure nor start a band.
    g_pInputActiveDoc = nullptr;
    Press(Dev(a->GetCenter()));
    Release(Dev(a->GetCenter()));
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(m_pView->IsRubberBandOn());
}

TEST_F(ViewInputTest, AMoveDragGoesOverToAnotherViewOfTheDocument)
{
    CFigure* a = AddFig(CRect(200, 200, 500, 400));
    m_pDoc->SelectFigure(a, 1, FALSE, FALSE);
    auto* pOther = new CZarnView;
    ASSERT_TRUE(pOther->Create(m_pFrame, m_pDoc, wxPoint(0, 0), wxSize(722, 522)));
    pOther->ZoomToPercent(100.0f);
    Press(Dev(a->GetCenter()));
    // The press on a selected figure already counts as moving, with no mouse move needed, so the
    // drag can be handed over at once.
    ASSERT_TRUE(m_pView->IsMoving());
    // The drag must end in the first view and go on in the second, so that just one of them is
    // moving. Cancelling it there leaves the selection as it was.
    EXPECT_TRUE(m_pView->HandMoveDragTo(pOther));
    EXPECT_FALSE(m_pView->IsMoving());
    EXPECT_TRUE(pOther->IsMoving());
    EXPECT_TRUE(pOther->CancelDrag());
    EXPECT_TRUE(a->IsSelected());
    // The test made this second view and deletes it itself, as TearDown deletes m_pView alone.
    delete pOther;
}
