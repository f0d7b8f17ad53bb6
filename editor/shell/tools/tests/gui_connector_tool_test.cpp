// The connector tool in a real view (run under xvfb-run), driven through
// the view's message handlers with a stand-in key state: a connector drawn
// by a press and a drag, waypoints and a double click, the orthogonal first
// leg with Alt and the later legs of an automated style, re-routing a
// selected connector by its end, and the fragment stamp with its sample.
#include "editor/editing/undo_engine.h"
#include "editor/model/connectors/con_fragment.h"
#include "editor/model/styles/con_style.h"
#include "editor/model/symbols/conpt_list.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/connectors/doc_waypoints.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/styles/styles_library.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/mdi.h>
#include <wx/settings.h>

namespace
{
// The size of the next allocation without exceptions to refuse, as a full
// memory would; 0 refuses nothing.
std::size_t g_nFailSize = 0;
void FailNextAllocationOf(std::size_t n)
{
    g_nFailSize = n;
}
} // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    if (n != 0 && n == g_nFailSize)
    {
        g_nFailSize = 0;
        return nullptr;
    }
    return std::malloc(n ? n : 1);
}

namespace
{
bool g_bAlt = false;
bool FakeKeyDown(int nVirtKey)
{
    return nVirtKey == VK_MENU && g_bAlt;
}
CZarnDoc* g_pActiveDoc = nullptr;
CZarnDoc* ActiveDoc()
{
    return g_pActiveDoc;
}

class CStatusWindows : public IShellWindows
{
public:
    void SetStatusBarText(const char* pszText) override { m_strStatus = pszText ? pszText : ""; }
    CZarnDoc* GetActiveDocument() override { return g_pActiveDoc; }
    std::string m_strStatus;
};

class CBeepShell : public CMessageShell
{
public:
    void MessageBeep(UINT) override { ++m_nBeeps; }
    int m_nBeeps = 0;
};

constexpr UINT kEsc = VK_ESCAPE;

// A view of 722 x 522 pixels at 100 % over an empty document, with a box
// symbol for figures.
class ConnectorViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        m_pOldEngine = SetUndoEngine(&GetStandardUndoEngine());
        g_bAlt = false;
        CZarnServices services = ZarnServices();
        services.pfnKeyDown = FakeKeyDown;
        services.pfnActiveDoc = ActiveDoc;
        services.pShell = &m_shell;
        m_services.emplace(services);
        ZarnSettings().ShowRulers = 0;
        ZarnSettings().AutoEditOnCreate = 0;
        ZarnSettings().LimitedWorkspace = 0;
        SetUIModeDirect(0);
        m_pFrame =
            new wxFrame(nullptr, wxID_ANY, "connectors", wxDefaultPosition, wxSize(760, 560));
        m_pFrame->SetMenuBar(BuildZarnMenuBar());
        m_pOldTop = wxTheApp->GetTopWindow();
        wxTheApp->SetTopWindow(m_pFrame);
        m_pFrame->Show();
        m_pDoc = CZarnDoc::CreateObject();
        m_pDoc->DeleteContents();
        m_pDoc->m_bAlignToGrid = FALSE;
        g_pActiveDoc = m_pDoc;
        m_pView = new CZarnView;
        ASSERT_TRUE(m_pView->Create(m_pFrame, m_pDoc, wxPoint(0, 0), wxSize(722, 522)));
        m_pView->SetShowContextMenus(false);
        m_pView->ZoomToPercent(100.0f);
        const CFigureSymbol boxSymbol =
            CShapeBuilder("box").Rect(0, 0, 2048, 2048).Box(0, 0, 2048, 2048).Build();
        m_box = m_pDoc->GetFigSymbols()->AddUniqueCopy(&boxSymbol);
        m_pView->ScrollToPosition(CPoint(0, 0), false, ZANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        g_pActiveDoc = nullptr;
        if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(FALSE);
        delete m_pView;
        wxTheApp->SetTopWindow(m_pOldTop);
        m_pFrame->Destroy();
        wxTheApp->ProcessIdle();
        m_services.reset();
        SetUndoEngine(m_pOldEngine);
        SetUIModeDirect(0);
        ResetDisplayMetrics();
    }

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
    CPoint Dev(CPoint p) { return m_pView->LPtoDPPoint(p.x, p.y); }
    CPoint Dev(int x, int y) { return m_pView->LPtoDPPoint(x, y); }
    void Press(CPoint d) { m_pView->OnLButtonDown(0, d); }
    void Move(CPoint d) { m_pView->OnMouseMove(1, d); }
    void Release(CPoint d) { m_pView->OnLButtonUp(0, d); }
    void Key(UINT k) { m_pView->OnKeyDown(k, 1, 0); }
    int Steps() { return m_pDoc->m_nUndoSteps; }
    int LastStep()
    {
        int size = 0;
        return m_pDoc->GetLastUndoStep(&size);
    }
    int DClick() const
    {
        const int w = wxSystemSettings::GetMetric(wxSYS_DCLICK_X);
        return w > 0 ? w : 4;
    }
    void Paint(const char* name)
    {
        m_pView->RenderPendingArea();
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(m_pView->GetSurface(),
                                       (std::string(dir) + "/" + name + ".png").c_str());
    }

    CSettingsGuard m_settings;
    CBeepShell m_shell;
    CStatusWindows m_windows;
    CScopedShellWindows m_scopedWindows{&m_windows};
    std::optional<CScopedZarnServices> m_services;
    IUndoEngine* m_pOldEngine = nullptr;
    wxWindow* m_pOldTop = nullptr;
    wxFrame* m_pFrame = nullptr;
    CZarnView* m_pView = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    int m_box = -1;
};
} // namespace

namespace
{
// The connector tool on two (or three) boxes, in UI mode 4 with the first
// connector style; the drawn band is read through the view.
class ConnectorToolTest : public ConnectorViewTest
{
protected:
    void SetUp() override
    {
        ConnectorViewTest::SetUp();
        ZarnSettings().AttachMode = 1;
        ZarnSettings().SelectAfterConnectorCreate = 0;
        ZarnSettings().ShowConnectionGuides = 0;
        m_pDoc->m_nAttachMode = 1;
        m_pDoc->m_bConnectorJogs = FALSE;
        CConAttribs line;
        line.m_nEnd1 = line.m_nEnd2 = 0;
        ASSERT_EQ(m_pDoc->GetConStyles()->AddNamedStyle(&line, "Line", TRUE, TRUE, "", "", FALSE,
                                                        "", 1, FALSE, 0, 90),
                  1);
        const int nStyle = m_pDoc->GetConStyles()->FindByName("Line");
        ASSERT_NE(m_pDoc->GetConStyles()->GetConStyle(nStyle), nullptr);
        m_pDoc->SetCurConStyle(nStyle);
        m_pDoc->m_pCurConStyle->m_attribs.m_dwBehavior[0] &= ~(DWORD)0x3B; // straight, guided
        a = AddFig(CRect(100, 100, 400, 300), "A");
        b = AddFig(CRect(800, 100, 1100, 300), "B");
        SetUIModeDirect(4);
        Paint("con_tool_empty");
    }
    std::vector<CConnector*> Connectors() const
    {
        std::vector<CConnector*> out;
        for (POSITION pos = m_pDoc->m_pObjList->GetHeadPosition(); pos;)
            if (CDiagramObject* p = m_pDoc->m_pObjList->GetNextObj(pos);
                p->GetKind() == OBJKIND_CONNECTOR)
                out.push_back(static_cast<CConnector*>(p));
        return out;
    }
    int PathCount() const { return m_pView->GetConPath() ? m_pView->GetConPath()->GetCount() : 0; }

    CFigure* a = nullptr;
    CFigure* b = nullptr;
};
} // namespace

TEST_F(ConnectorToolTest, APressDraggedFromOneFigureToAnotherCreatesOneConnectorInOneStep)
{
    const int nSteps = Steps();
    Press(Dev(250, 200));
    EXPECT_TRUE(m_pView->IsConDrawing());
    EXPECT_EQ(PathCount(), 1);
    EXPECT_EQ(m_windows.m_strStatus.rfind("Click on destination object. ", 0), 0u)
        << m_windows.m_strStatus;
    // Moving and releasing within the start figure keeps the path open.
    Move(Dev(300, 220));
    Release(Dev(300, 220));
    EXPECT_TRUE(m_pView->IsConDrawing());
    EXPECT_EQ(PathCount(), 1) << "no rubber point while on the start figure";

    const int nDraws = m_pView->GetConBandDraws();
    Move(Dev(950, 200));
    EXPECT_EQ(PathCount(), 2);
    EXPECT_GT(m_pView->GetConBandDraws(), nDraws);
    Paint("con_tool_band");
    Release(Dev(950, 210));
    EXPECT_FALSE(m_pView->IsConDrawing());
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastStep(), UDMAC_CREATECON);
    ASSERT_EQ(Connectors().size(), 1u);
    EXPECT_EQ(Connectors()[0]->m_pFig1, a);
    EXPECT_EQ(Connectors()[0]->m_pFig2, b);
    Paint("con_tool_created");

    // A second one between the same figures is refused as a duplicate.
    Press(Dev(250, 200));
    Move(Dev(950, 200));
    Release(Dev(950, 200));
    EXPECT_EQ(Connectors().size(), 1u);
    ASSERT_FALSE(m_shell.m_texts.empty());
    EXPECT_EQ(m_shell.m_texts.back(), "Duplicate connector already exists");
    EXPECT_FALSE(m_pView->IsConDrawing());
}

TEST_F(ConnectorToolTest, ClicksDropWaypointsAndADoubleClickAtAFreePointEndsThePath)
{
    const int nSteps = Steps();
    const CPoint start = Dev(500, 600);
    Press(start);
    Release(start);
    EXPECT_EQ(PathCount(), 1) << "a release without moving leaves one entry";
    Move(Dev(900, 600));
    Press(Dev(900, 600));
    Release(Dev(900, 600));
    EXPECT_EQ(m_pView->GetConFixed(), 2);
    Move(Dev(900, 900));
    Press(Dev(900, 900));
    Release(Dev(900, 900));
    EXPECT_EQ(m_pView->GetConFixed(), 3);
    Paint("con_tool_waypoints");
    // A second click within the double-click distance ends it there.
    Press(Dev(900, 900) + CPoint(1, 0));
    EXPECT_FALSE(m_pView->IsConDrawing());
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(Connectors().size(), 2u) << "two segments through a junction";

    // Esc abandons a path without a step.
    Press(Dev(500, 1000));
    Move(Dev(700, 1000));
    Key(kEsc);
    EXPECT_FALSE(m_pView->IsConDrawing());
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(GetUIMode(), 4) << "the first Esc only cancels the path";
}

TEST_F(ConnectorToolTest, WithAltTheFirstLegRunsOrthogonallyAndLaterLegsAlternate)
{
    CFigure* c = AddFig(CRect(700, 600, 900, 800), "C");
    Paint("con_tool_three");
    g_bAlt = true;
    Press(Dev(250, 200));
    // The first move adds the rubber point, the next ones route it: to the
    // free point, then to the figure the cursor enters.
    Move(Dev(600, 450));
    Move(Dev(610, 460));
    Move(Dev(800, 700));
    ASSERT_GE(PathCount(), 2);
    EXPECT_LE(PathCount(), 4);
    const CWaypointPath* pPath = m_pView->GetConPath();
    for (int i = 0; i + 1 < pPath->GetCount(); ++i)
    {
        const CPoint p = GetAttachPoint(*pPath, i), q = GetAttachPoint(*pPath, i + 1);
        EXPECT_TRUE(p.x == q.x || p.y == q.y) << i;
    }
    Paint("con_tool_orthogonal_band");
    Release(Dev(800, 700));
    g_bAlt = false;
    EXPECT_FALSE(m_pView->IsConDrawing());
    const std::vector<CConnector*> cons = Connectors();
    ASSERT_GE(cons.size(), 2u);
    EXPECT_EQ(cons.front()->m_pFig1, a);
    EXPECT_EQ(cons.back()->m_pFig2, c);
    Paint("con_tool_orthogonal");

    // Later legs: with style bit 1 each new leg turns at the last corner.
    m_pDoc->m_pCurConStyle->m_attribs.m_dwBehavior[0] |= 0x1;
    Press(Dev(200, 900));
    Release(Dev(200, 900));
    Move(Dev(390, 900));
    Move(Dev(400, 900));
    Press(Dev(400, 900));
    Release(Dev(400, 900));
    Move(Dev(420, 1100));
    pPath = m_pView->GetConPath();
    ASSERT_EQ(pPath->GetCount(), 3);
    EXPECT_EQ(pPath->GetEntry(1)->pt.x, pPath->GetEntry(2)->pt.x) << "the second leg is vertical";
    EXPECT_EQ(pPath->GetEntry(0)->pt.y, pPath->GetEntry(1)->pt.y) << "the first stays level";
    Key(kEsc);
}

TEST_F(ConnectorToolTest, DraggingASelectedConnectorsEndReRoutesItInOneStep)
{
    CFigure* c = AddFig(CRect(800, 600, 1100, 800), "C");
    CConnector* pCon = m_pDoc->CreateConnector(a, b, -1, -1, CPoint(250, 200), CPoint(950, 200),
                                               m_pDoc->m_pCurConStyle->m_attribs, 0);
    ASSERT_NE(pCon, nullptr);
    pCon->Recalc();
    SetUIModeDirect(0);
    m_pDoc->SelectConnector(pCon, 1, FALSE, FALSE);
    Paint("con_reroute_before");
    const int nSteps = Steps();
    const CPoint end2 = Dev(pCon->m_ptEnd2);
    Press(end2);
    ASSERT_TRUE(m_pView->IsConRedrawing());
    // While the path is the old chain the real connector shows: no band.
    const int nDraws = m_pView->GetConBandDraws();
    Move(Dev(pCon->m_ptEnd2.x + 20, pCon->m_ptEnd2.y + 10));
    EXPECT_EQ(m_pView->GetConBandDraws(), nDraws);
    Move(Dev(950, 700));
    EXPECT_GT(m_pView->GetConBandDraws(), nDraws);
    Paint("con_reroute_band");
    Release(Dev(950, 700));
    EXPECT_FALSE(m_pView->IsConRedrawing());
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastStep(), UDMAC_ROTATECON);
    const std::vector<CConnector*> cons = Connectors();
    ASSERT_EQ(cons.size(), 1u);
    EXPECT_EQ(cons[0]->m_pFig1, a);
    EXPECT_EQ(cons[0]->m_pFig2, c);
    Paint("con_reroute_after");
}

TEST_F(ConnectorToolTest, AFragmentStyleStampsAFixedLengthConnectorAtEachClick)
{
    CConStyle* pStyle = m_pDoc->m_pCurConStyle.get();
    pStyle->m_bFragmentCreation = TRUE;
    pStyle->m_nFragmentLength = 200;
    pStyle->m_nFragmentAngle = 45;
    ASSERT_TRUE(m_pView->IsFragmentToolActive());
    const CPoint at = Dev(600, 700);
    Move(at);
    EXPECT_TRUE(m_pView->IsConSampleShown());
    Paint("con_fragment_sample");
    const int nSteps = Steps();
    Press(at);
    Release(at);
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(pStyle->m_nFragmentAngle, 90) << "an angle of 45 becomes 90 in the style";
    ASSERT_EQ(Connectors().size(), 1u);
    CConnector* pCon = Connectors()[0];
    // Centred on the click (within a unit of the pixel's place), pointing right.
    EXPECT_EQ(pCon->m_ptEnd2 - pCon->m_ptEnd1, CSize(200, 0));
    const CPoint click = m_pView->DPtoLPPoint(at.x, at.y);
    EXPECT_EQ(pCon->m_ptEnd1, click - CSize(100, 0));
    EXPECT_EQ(pStyle->m_attribs.m_dwBehavior[0] & 0x80, 0u) << "the style keeps its jogs";
    // The sample comes back only once the cursor moved the double-click width.
    Move(at + CPoint(1, 0));
    EXPECT_FALSE(m_pView->IsConSampleShown());
    Move(at + CPoint(DClick() + 1, 0));
    EXPECT_TRUE(m_pView->IsConSampleShown());
    Paint("con_fragment_stamped");
}

TEST_F(ConnectorToolTest, TheIdlePromptNamesTheStyleAndOnlyTheKeysThatAct)
{
    const std::string name = "Line";
    Move(Dev(600, 700));
    EXPECT_EQ(m_windows.m_strStatus,
              "Click to create a \"" + name + "\" connector.    CTRL: freeform   ESC: select mode");
    ZarnSettings().AttachMode = 0;
    m_pDoc->m_nAttachMode = 0;
    Move(Dev(610, 700));
    EXPECT_EQ(m_windows.m_strStatus,
              "Click to create a \"" + name + "\" connector.    ESC: select mode");
}

TEST_F(ConnectorToolTest, AConnectionPointIsHighlightedWithItsNameOnlyWhenNoRepaintIsPending)
{
    m_pDoc->m_bEnableConPts = TRUE;
    b->m_conPts.AddConPt(CFloatPoint(2048, 1024), "east port", 0, -1); // (1100, 200)
    Paint("con_tool_conpt");
    Move(Dev(1100, 200));
    EXPECT_EQ(m_windows.m_strStatus, "east port");
    // With part of the view waiting to be painted the highlight would be
    // painted over: the prompt stays and the next move after the paint
    // shows the point.
    m_pView->InvalidateAll();
    Move(Dev(1100, 200) + CPoint(0, 1));
    EXPECT_EQ(m_windows.m_strStatus.rfind("Click to create a \"Line\" connector.", 0), 0u)
        << m_windows.m_strStatus;
    Paint("con_tool_conpt_pending");
    Move(Dev(1100, 200));
    EXPECT_EQ(m_windows.m_strStatus, "east port");
}

TEST_F(ConnectorToolTest, APressOutsideTheWorkspaceBeepsAndAPathWithoutMemoryLeavesTheToolIdle)
{
    // A point left of the workspace.
    const CPoint corner = Dev(m_pView->GetWorkSpace().left - 100, 200);
    ASSERT_TRUE(m_pView->IsClientPointOutsideWorkspace(corner.x, corner.y));
    const int nBeeps = m_shell.m_nBeeps, nSteps = Steps();
    Press(corner);
    Release(corner);
    EXPECT_EQ(m_shell.m_nBeeps, nBeeps + 1);
    EXPECT_FALSE(m_pView->IsConDrawing());
    EXPECT_TRUE(m_shell.m_texts.empty());

    // No memory for the path: the message, and nothing starts.
    FailNextAllocationOf(sizeof(CWaypointPath));
    Press(Dev(250, 200));
    EXPECT_FALSE(m_pView->IsConDrawing());
    EXPECT_EQ(m_pView->GetConPath(), nullptr);
    ASSERT_EQ(m_shell.m_texts.size(), 1u);
    EXPECT_EQ(m_shell.m_texts.back(), "Not enough memory for this operation.");
    Release(Dev(250, 200));
    EXPECT_EQ(Steps(), nSteps);
    // The next press draws as usual.
    Press(Dev(250, 200));
    EXPECT_TRUE(m_pView->IsConDrawing());
    Key(kEsc);
}

TEST_F(ConnectorToolTest, APathOfFiftyOneEntriesFinishesAtTheNextClick)
{
    // A zigzag of free points below the figures, none three in a line.
    auto at = [](int i)
    { return CPoint(100 + (i % 10) * 170, 500 + (i / 10) * 170 + (i % 2) * 60); };
    const int nSteps = Steps();
    Press(Dev(at(0)));
    Release(Dev(at(0)));
    for (int i = 1; i < 50; ++i)
    {
        Move(Dev(at(i)));
        Press(Dev(at(i)));
        Release(Dev(at(i)));
    }
    ASSERT_TRUE(m_pView->IsConDrawing());
    EXPECT_EQ(m_pView->GetConFixed(), 50);
    // The rubber point is the 51st entry: the click on it ends the path
    // there instead of fixing a waypoint.
    Move(Dev(at(50)));
    EXPECT_EQ(PathCount(), 51);
    Press(Dev(at(50)));
    EXPECT_FALSE(m_pView->IsConDrawing());
    EXPECT_EQ(Steps(), nSteps + 1);
    EXPECT_EQ(LastStep(), UDMAC_CREATECON);
    EXPECT_EQ(Connectors().size(), 50u);
    Paint("con_tool_full_path");
}

TEST_F(ConnectorToolTest, InAMaximizedWindowAnEndBeyondTheViewStaysFree)
{
    // Beyond the right border of the view.
    const int nRight = m_pView->DPtoLPPoint(760, 0).x;
    CFigure* c = AddFig(CRect(nRight, 100, nRight + 300, 300), "C");
    const CPoint onC(nRight + 150, 200);
    Press(Dev(250, 200));
    Move(Dev(onC));
    ASSERT_EQ(PathCount(), 2);
    EXPECT_EQ(m_pView->GetConPath()->GetEntry(1)->pFig, c) << "a plain window attaches there";
    Key(kEsc);

    // The same in a document window of a multiple-document frame, which
    // shows it maximized.
    auto* pParent =
        new wxMDIParentFrame(nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(760, 560));
    auto* pChild = new wxMDIChildFrame(pParent, wxID_ANY, "diagram");
    pParent->Show();
    pChild->Show();
    ASSERT_TRUE(pChild->IsMaximized());
    auto* pView = new CZarnView;
    ASSERT_TRUE(pView->Create(pChild, m_pDoc, wxPoint(0, 0), wxSize(722, 522)));
    wxYield();
    pView->ZoomToPercent(100.0f);
    pView->ScrollToPosition(CPoint(0, 0), false, ZANCHOR_TOPLEFT);
    ASSERT_GT(pView->GetClientSize().cx, 100) << pView->GetClientSize().cy;
    SetUIModeDirect(4); // the new window's activation went back to selecting
    const CPoint start = pView->LPtoDPPoint(250, 200), beyond = pView->LPtoDPPoint(onC.x, onC.y);
    ASSERT_GE(beyond.x, pView->GetClientSize().cx);
    pView->OnLButtonDown(0, start);
    ASSERT_TRUE(pView->IsConDrawing());
    pView->OnMouseMove(1, beyond);
    ASSERT_NE(pView->GetConPath(), nullptr);
    ASSERT_EQ(pView->GetConPath()->GetCount(), 2);
    EXPECT_EQ(pView->GetConPath()->GetEntry(1)->pFig, nullptr);
    // Back inside the view the end attaches again.
    pView->OnMouseMove(1, pView->LPtoDPPoint(950, 200));
    EXPECT_EQ(pView->GetConPath()->GetEntry(pView->GetConPath()->GetCount() - 1)->pFig, b);
    pView->OnKeyDown(kEsc, 1, 0);
    delete pView;
    pParent->Destroy();
    wxTheApp->ProcessIdle();
}

namespace
{
// Sends a mouse event to the view's window as the toolkit would, Alt held
// or not.
void SendMouse(CZarnView* pView, wxEventType type, CPoint d, bool bLeft, bool bAlt)
{
    wxMouseEvent event(type);
    event.SetEventObject(pView->GetViewWindow());
    event.SetPosition(wxPoint(d.x, d.y));
    event.m_leftDown = bLeft;
    event.m_altDown = bAlt;
    pView->GetViewWindow()->GetEventHandler()->ProcessEvent(event);
}
} // namespace

// The program's own key state: Alt as the mouse events carry it reaches the
// tool, whether the path is dragged with Alt or, where the window manager
// keeps Alt with a button for itself, clicked and moved with Alt alone.
TEST_F(ConnectorToolTest, AltCarriedByTheMouseEventsRoutesTheFirstLegOrthogonally)
{
    CZarnServices services = ZarnServices();
    services.pfnKeyDown = nullptr;
    services.pfnAltKeyDown = ViewAltKeyDown;
    CScopedZarnServices scoped(services);
    CFigure* c = AddFig(CRect(700, 600, 900, 800), "C");
    auto orthogonal = [](const CWaypointPath& path)
    {
        for (int i = 0; i + 1 < path.GetCount(); ++i)
        {
            const CPoint p = GetAttachPoint(path, i), q = GetAttachPoint(path, i + 1);
            if (p.x != q.x && p.y != q.y) return false;
        }
        return path.GetCount() >= 2;
    };
    for (bool bDrag : {true, false})
    {
        SCOPED_TRACE(bDrag ? "dragged with Alt" : "clicked, moved with Alt alone");
        for (CConnector* pCon : Connectors())
            m_pDoc->DeleteCon(pCon, TRUE, FALSE, FALSE);
        SendMouse(m_pView, wxEVT_LEFT_DOWN, Dev(250, 200), true, bDrag);
        if (!bDrag) SendMouse(m_pView, wxEVT_LEFT_UP, Dev(250, 200), false, false);
        for (CPoint p : {CPoint(600, 450), CPoint(610, 460), CPoint(800, 700)})
            SendMouse(m_pView, wxEVT_MOTION, Dev(p), bDrag, true);
        ASSERT_NE(m_pView->GetConPath(), nullptr);
        EXPECT_TRUE(orthogonal(*m_pView->GetConPath()));
        if (!bDrag) SendMouse(m_pView, wxEVT_LEFT_DOWN, Dev(800, 700), true, true);
        SendMouse(m_pView, wxEVT_LEFT_UP, Dev(800, 700), false, true);
        EXPECT_FALSE(m_pView->IsConDrawing());
        const std::vector<CConnector*> cons = Connectors();
        ASSERT_GE(cons.size(), 2u) << "the route turns through a junction";
        EXPECT_EQ(cons.front()->m_pFig1, a);
        EXPECT_EQ(cons.back()->m_pFig2, c);
    }
    // Without Alt the same drag is one straight connector.
    for (CConnector* pCon : Connectors())
        m_pDoc->DeleteCon(pCon, TRUE, FALSE, FALSE);
    SendMouse(m_pView, wxEVT_LEFT_DOWN, Dev(250, 200), true, false);
    for (CPoint p : {CPoint(600, 450), CPoint(610, 460), CPoint(800, 700)})
        SendMouse(m_pView, wxEVT_MOTION, Dev(p), true, false);
    SendMouse(m_pView, wxEVT_LEFT_UP, Dev(800, 700), false, false);
    EXPECT_EQ(Connectors().size(), 1u);
}
