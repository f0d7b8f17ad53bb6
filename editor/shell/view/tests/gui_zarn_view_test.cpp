// The diagram view in a real window (run under xvfb-run): stored zoom and
// origin, the zoom mapping, the zoom commands and their undo steps,
// scrolling, the workspace, nudging, and painting checked on the view's own
// pixels (written as PNG files when TT_RENDER_PNG_DIR names a folder).
#include "editor/shell/view/zarn_view.h"

#include "editor/editing/undo_engine.h"
#include "editor/files/common/archive.h"
#include "editor/files/writer/diagram_save.h"
#include "editor/geometry/float_geometry.h"
#include "editor/model/objects/diagram_object.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/objects/figure.h"
#include "editor/model/labels/doc_label_targets.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zoom_math.h"
#include "platform/gdi/dc/dc.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/sys_colors.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <wx/time.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>

namespace
{

// Keeps the last message box's text and counts the beeps.
class CBeepCounter : public CMessageShell
{
public:
    // Answers IDOK at once, so code that asks through the shell goes on without a dialog that
    // would block the test.
    int MessageBox(const char* pszText, UINT) override
    {
        // Assigning to a CString copies the characters, so the text can still be read after the
        // caller's buffer is gone.
        m_strLastMessage = pszText;
        return IDOK;
    }
    void MessageBeep(UINT) override { ++m_nBeeps; }
    int m_nBeeps = 0;
    CString m_strLastMessage;
};

// Fixture that owns one view in one frame. A test sets up its document, calls Show, then drives
// the view's handlers directly instead of sending window events. Settings, undo engine, UI mode
// and active view are state outside the view, so SetUp gives them known values.
class ZarnViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The zoom numbers below depend on these metrics: 768 pixels stand for 9 inches at 100
        // percent, so one pixel covers 3 logical units of 1/256 inch.
        SetDisplayMetrics({1024, 768, 96, 96});
        // The engine that was set before is kept so that TearDown can put it back.
        m_pOldEngine = SetUndoEngine(&GetStandardUndoEngine());
        ZarnSettings().ShowRulers = 1;
        ZarnSettings().LimitedWorkspace = 1;
        ZarnSettings().UndoableNavigation = 1;
        SetUIModeDirect(0);
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(760, 560));
        m_pFrame->Show();
    }
    void TearDown() override
    {
        // The last view of a document closes it, without asking to save.
        if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(FALSE);
        // The view was created inside the frame, so it goes before the frame does. Its document is
        // closed along with it, which is why the modified flag had to be cleared first.
        delete m_pView;
        m_pView = nullptr;
        m_pFrame->Destroy();
        // Destroy on a top-level wx window only queues it for deletion; the idle pass carries the
        // deletion out before the next test makes its own frame.
        wxTheApp->ProcessIdle();
        SetUndoEngine(m_pOldEngine);
        SetActiveZarnView(nullptr);
        // Show on a new document sets this shared flag and activation clears it. A test that does
        // not activate its view would otherwise hand it on to the next test.
        PageWidthPending() = FALSE;
        ResetDisplayMetrics();
    }

    // A new empty document (its lists made, its tables emptied as a File
    // Open empties them).
    CZarnDoc* NewDoc()
    {
        CZarnDoc* pDoc = CZarnDoc::CreateObject();
        pDoc->DeleteContents();
        return pDoc;
    }
    CZarnDoc* LoadDoc(const std::string& path)
    {
        // The loader fills a document that has already been emptied. If reading throws, the test
        // is marked as failed but still gets this document, not null, so callers need no null
        // check.
        CZarnDoc* pDoc = NewDoc();
        CFileArchive ar(path.c_str(), CArchive::load);
        try
        {
            SerializeZarnDoc(*pDoc, ar);
        }
        catch (...)
        {
            ADD_FAILURE() << "cannot load " << path;
        }
        return pDoc;
    }
    void Show(CZarnDoc* pDoc)
    {
        // The member is set before the first ASSERT, so TearDown deletes the view even when Create
        // fails. An ASSERT here leaves Show but not the calling test.
        m_pView = new CZarnView;
        ASSERT_TRUE(m_pView->Create(m_pFrame, pDoc, wxPoint(0, 0), wxSize(722, 522)));
        // The client area lies beside the rulers and the scroll bars.
        m_client = m_pView->GetClientSize();
        // The 722 x 522 window must leave at least this much client area; the zoom rectangle tests
        // rely on a client area far larger than the rectangles they drag.
        ASSERT_GT(m_client.cx, 600);
        ASSERT_GT(m_client.cy, 400);
    }
    int UndoSteps() { return m_pView->GetDocument()->m_nUndoSteps; }
    // Renders what is pending and writes the view's pixels as a PNG.
    void Paint(const char* name)
    {
        // At and Pixels read the surface as it stands, so invalidated areas must be rendered
        // first. Feedback is drawn straight onto the surface and can be read without this step.
        m_pView->RenderPendingArea();
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(m_pView->GetSurface(),
                                       (std::string(dir) + "/" + name + ".png").c_str());
    }
    COLORREF At(int x, int y)
    {
        cairo_surface_t* s = m_pView->GetSurface();
        // Cairo requires a flush before its pixel memory is read directly.
        cairo_surface_flush(s);
        // The stride counts bytes and may include padding, so the row is found by bytes first and
        // the result is then indexed as 32-bit pixels. The caller must keep x and y inside the
        // surface.
        const uint32_t p = ((const uint32_t*)(cairo_image_surface_get_data(s) +
                                              (size_t)y * cairo_image_surface_get_stride(s)))[x];
        // Cairo keeps red in the high colour byte and COLORREF keeps it in the low one, so the
        // channels are rebuilt: 0x00FF8000 becomes RGB(255, 128, 0), which is 0x000080FF.
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    std::vector<uint32_t> Pixels()
    {
        cairo_surface_t* s = m_pView->GetSurface();
        cairo_surface_flush(s);
        std::vector<uint32_t> out;
        // Row by row, so pixel (x, y) lands at index y * cx + x and two results can be compared as
        // whole images. At drops the top byte, so it cannot cause a difference.
        for (int y = 0; y < m_client.cy; ++y)
            for (int x = 0; x < m_client.cx; ++x)
                out.push_back(At(x, y));
        return out;
    }

    CSettingsGuard m_settings;
    IUndoEngine* m_pOldEngine = nullptr;
    wxFrame* m_pFrame = nullptr;
    // Null until Show; the fixture deletes it.
    CZarnView* m_pView = nullptr;
    // Client size in pixels, measured once in Show and not refreshed afterwards.
    CSize m_client;
};

TEST_F(ZarnViewTest, ADiagramFromAFileOpensAtItsStoredZoomThenZoomsAndScrolls)
{
    CZarnDoc* pDoc = LoadDoc(TT_TEST_DATA "/poster_at_150.zrd");
    ASSERT_EQ(pDoc->GetPosterCols(), 2);
    Show(pDoc);
    m_pView->OnActivateView(true, m_pView, nullptr);
    EXPECT_EQ(GetActiveZarnView(), m_pView);
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), 150.0f);
    EXPECT_NEAR(m_pView->GetAnchorPoint(ZANCHOR_TOPLEFT).x, 128, 1);
    EXPECT_NEAR(m_pView->GetAnchorPoint(ZANCHOR_TOPLEFT).y, 64, 1);
    Paint("open_at_150");

    // The button steps to the next lower preset, 150 to 100, while ID_ZOOM_IN below multiplies by
    // 1.5, so 100 comes back to 150.
    m_pView->OnZoomCommand(ID_ZOOM_OUT_BUTTON);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 100.0f, 0.1f);
    Paint("zoomed_out_to_100");
    m_pView->OnZoomCommand(ID_ZOOM_IN);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 150.0f, 0.1f);
    // Taken after the second zoom, because this is the position that undoing the pan has to
    // restore.
    const CPoint before = m_pView->GetDeviceScrollPosition();
    m_pView->OnVScroll(ZSB_PAGEDOWN, 0);
    m_pView->OnHScroll(ZSB_LINEDOWN, 0);
    const CPoint after = m_pView->GetDeviceScrollPosition();
    // The page scroll moved y and the line scroll moved x, so each axis is checked against its own
    // step.
    EXPECT_EQ(after.y - before.y, m_pView->GetPageStep().cy);
    EXPECT_EQ(after.x - before.x, m_pView->GetLineStep().cx);
    // A page step is a quarter of the client area: a width of 700 pixels would give 175.
    EXPECT_EQ(m_pView->GetPageStep(),
              CSize(MulDiv(25, m_client.cx, 100), MulDiv(25, m_client.cy, 100)));
    Paint("zoomed_in_and_scrolled");

    // Undo of the pan and of the zoom brings the view back step by step.
    EXPECT_EQ(DoEditUndo(*pDoc), UDMAC_PAN);
    EXPECT_EQ(m_pView->GetDeviceScrollPosition(), before);
    // The next undo is already the zoom, so the vertical and the horizontal scroll shared a single
    // pan step. It takes back only ID_ZOOM_IN, which leaves 100 percent from the button before it.
    EXPECT_EQ(DoEditUndo(*pDoc), UDMAC_ZOOM);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 100.0f, 0.1f);
}

TEST_F(ZarnViewTest, ANewDocumentOpensAtPageWidthAndBadStoredValuesAreClamped)
{
    CZarnDoc* pDoc = NewDoc();
    Show(pDoc);
    EXPECT_TRUE(PageWidthPending());
    // Counted before activation, since that is where the pending page width zoom is applied.
    const int nSteps = UndoSteps();
    m_pView->OnActivateView(true, m_pView, nullptr);
    EXPECT_FALSE(PageWidthPending());
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), m_pView->GetPageWidthPercent());
    EXPECT_EQ(m_pView->GetAnchorPoint(ZANCHOR_TOPLEFT), CPoint(0, 0));
    EXPECT_TRUE(m_pView->IsPageWidthView());
    // With an origin passed in, that point is judged instead of the view's own, and one unit off
    // the page corner is enough to fail.
    const CPoint notOrigin(1, 0);
    EXPECT_FALSE(m_pView->IsPageWidthView(&notOrigin));
    EXPECT_EQ(UndoSteps(), nSteps); // the first zoom is no undo step
    // Page width: the workspace is the page, no margin, and fits the window.
    CRect rcPoster;
    pDoc->GetPosterRect(rcPoster);
    EXPECT_NEAR(m_pView->GetWorkSpace().left, rcPoster.left, 3);
    EXPECT_NEAR(m_pView->GetWorkSpace().right, rcPoster.right, 3);
    Paint("new_at_page_width");

    // Stored values that a file could hold. NaN compares false with every number, so a plain range
    // check would let it through; it has to become 100, while 5000 and 2 go to the limits 1000 and
    // 10.
    struct Case
    {
        float zoom;
        CPoint origin;
        float expectZoom;
    } cases[] = {{std::nanf(""), CPoint(0, 10), 100.0f},
                 {5000.0f, CPoint(0, 0), 1000.0f},
                 {2.0f, CPoint(0, 0), 10.0f}};
    for (const Case& c : cases)
    {
        // The fields are written directly and the initial update is run again, which takes the
        // place of loading a damaged file for each value.
        pDoc->m_fViewZoom = c.zoom;
        pDoc->m_ptViewOrigin = c.origin;
        m_pView->OnInitialUpdate();
        EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), c.expectZoom) << c.zoom;
    }
    // The screen height in inches is a divisor in the zoom arithmetic, so 0 must be replaced, here
    // by 9, before a percent is worked out.
    ZarnSettings().ScreenHeight = 0.0f;
    pDoc->m_ptViewOrigin = CPoint(99999, -99999);
    pDoc->m_fViewZoom = 100.0f;
    m_pView->OnInitialUpdate();
    EXPECT_FLOAT_EQ(ZarnSettings().ScreenHeight, 9.0f);
    // The stored origin lies far beyond the workspace on both axes. PtInRect counts the left and
    // top edges as inside but not the right and bottom ones.
    const CPoint a = m_pView->GetAnchorPoint(ZANCHOR_TOPLEFT);
    EXPECT_TRUE(m_pView->GetWorkSpace().PtInRect(a) || a == m_pView->GetWorkSpace().TopLeft());
}

TEST_F(ZarnViewTest, ZoomIsClampedAndAnUnchangedZoomRepaintsNothing)
{
    Show(NewDoc());
    // SetZoom holds to the fixed range of 10 to 1000. The lower maximum that follows from the
    // drawing extent is applied by ZoomToPercent, not here.
    m_pView->SetZoom(5.0f, ZANCHOR_STORED);
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), 10.0f);
    m_pView->SetZoom(2000.0f, ZANCHOR_STORED);
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), 1000.0f);
    m_pView->SetScrollSizesForView(0, 0, 100.0f);
    // Uses up the area that the earlier zooms left pending, so the render box read below can show
    // only what the unchanged zoom adds.
    m_pView->RenderPendingArea();
    const CPoint pos = m_pView->GetDeviceScrollPosition();
    EXPECT_FLOAT_EQ(m_pView->SetZoom(100.0f, ZANCHOR_CENTER), 100.0f);
    m_pView->RenderPendingArea();
    EXPECT_TRUE(m_pView->GetLastRenderBox().IsRectEmpty());
    EXPECT_EQ(m_pView->GetDeviceScrollPosition(), pos);

    // Anchored at the centre, the logical point there stays there.
    ZarnSettings().LimitedWorkspace = 0;
    m_pView->SetScrollSizesForView(0, 0, 100.0f);
    const CPoint centre = m_pView->GetAnchorPoint(ZANCHOR_CENTER);
    // The workspace limit was switched off above because holding the scroll position inside it
    // could shift the centre.
    m_pView->SetZoom(200.0f, ZANCHOR_CENTER);
    EXPECT_NEAR(m_pView->GetAnchorPoint(ZANCHOR_CENTER).x, centre.x, 2);
    EXPECT_NEAR(m_pView->GetAnchorPoint(ZANCHOR_CENTER).y, centre.y, 2);

    // A printing DC gets the plain mapping: no zoom, no scroll origin.
    CDC screen, printing;
    ASSERT_TRUE(screen.CreateDC("DISPLAY"));
    ASSERT_TRUE(printing.CreateDC("DISPLAY"));
    m_pView->OnPrepareDC(&screen, false);
    m_pView->OnPrepareDC(&printing, true);
    // The view stands at 200 percent here, so the screen's viewport extent is exactly twice the
    // unzoomed one.
    EXPECT_EQ(printing.GetViewportExt().cx * 2, screen.GetViewportExt().cx);
    EXPECT_EQ(printing.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(printing.GetWindowOrg(), CPoint(0, 0));
    EXPECT_NE(screen.GetViewportOrg(), CPoint(0, 0));
}

TEST_F(ZarnViewTest, ZoomButtonsStepThroughThePresetsAndTheMaximumRecordsNoStep)
{
    Show(NewDoc());
    // From 149 the next step up is 200, because a preset within about one percent counts as
    // reached. From 25 there is no lower default preset, so the zoom stays.
    struct Case
    {
        float from;
        UINT command;
        float to;
    } cases[] = {{100.0f, ID_ZOOM_IN_BUTTON, 150.0f},
                 {100.0f, ID_ZOOM_OUT_BUTTON, 80.0f},
                 {149.0f, ID_ZOOM_IN_BUTTON, 200.0f},
                 {25.0f, ID_ZOOM_OUT_BUTTON, 25.0f}};
    for (const Case& c : cases)
    {
        m_pView->SetScrollSizesForView(0, 0, c.from);
        m_pView->OnZoomCommand(c.command);
        EXPECT_NEAR(m_pView->GetZoomPercent(), c.to, 0.1f) << c.from << " " << c.command;
    }
    // The extent of 32000 units must stay within 32767 device units: 32767 / 32000 x 9 / 768 x
    // 25600 is 307.19, less 0.5 gives 306.69.
    EXPECT_NEAR(m_pView->GetMaxZoom(), 306.69f, 0.01f);
    // A request above the maximum is cut down to it and still reported as done.
    EXPECT_TRUE(m_pView->ZoomToPercent(1000.0f));
    EXPECT_LE(m_pView->GetZoomPercent(), m_pView->GetMaxZoom());
    m_pView->SetScrollSizesForView(0, 0, m_pView->GetMaxZoom());
    const int nSteps = UndoSteps();
    // 306.69 x 1.5 would be about 460, which is clamped back to the zoom already shown. Nothing
    // changes, so no undo step may be recorded.
    m_pView->OnZoomIn();
    EXPECT_EQ(UndoSteps(), nSteps);
    EXPECT_FLOAT_EQ(m_pView->GetZoomPercent(), m_pView->GetMaxZoom());
}

TEST_F(ZarnViewTest, ScrollRunsMakeOnePanStepAndSmallWheelTurnsDoNothing)
{
    Show(NewDoc());
    m_pView->SetScrollSizesForView(0, 0, 200.0f);
    const int nSteps = UndoSteps();
    const CPoint start = m_pView->GetDeviceScrollPosition();
    // Four scrolls in a row, three down and one to the right, have to merge into one pan step.
    for (int i = 0; i < 3; ++i)
        m_pView->OnVScroll(ZSB_LINEDOWN, 0);
    m_pView->OnHScroll(ZSB_LINEDOWN, 0);
    EXPECT_EQ(UndoSteps(), nSteps + 1);
    EXPECT_EQ(m_pView->GetDeviceScrollPosition(),
              start + CSize(m_pView->GetLineStep().cx, 3 * m_pView->GetLineStep().cy));

    const CPoint pos = m_pView->GetDeviceScrollPosition();
    // A wheel notch is 120. Smaller turns are dropped, not saved up: 119 - 60 - 120 leaves -61,
    // less than a notch, yet the -120 below still scrolls a full line.
    m_pView->OnMouseWheel(false, false, 119);
    m_pView->OnMouseWheel(false, false, -60);
    EXPECT_EQ(m_pView->GetDeviceScrollPosition(), pos);
    m_pView->OnMouseWheel(false, false, -120);
    EXPECT_EQ(m_pView->GetDeviceScrollPosition().y, pos.y + m_pView->GetLineStep().cy);
    // The second flag sends the turn along x, and -240 moves one page step in total.
    m_pView->OnMouseWheel(false, true, -240);
    EXPECT_EQ(m_pView->GetDeviceScrollPosition().x, pos.x + m_pView->GetPageStep().cx);
    // The first flag makes the wheel zoom by the factor 1.5, so 200 becomes 300. The default
    // presets have nothing above 200, so stepping through them would not get there.
    m_pView->OnMouseWheel(true, false, 120);
    EXPECT_NEAR(m_pView->GetZoomPercent(), 300.0f, 0.5f);

    ZarnSettings().UndoableNavigation = 0;
    // Emptied so that the count below starts from 0. The view is already scrolled down, so the
    // line up does move it.
    m_pView->GetDocument()->ClearUndoBuffer();
    m_pView->OnVScroll(ZSB_LINEUP, 0);
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(ZarnViewTest, TheLimitedWorkspaceEndsAQuarterInchOutsideThePagesWithEqualMargins)
{
    CZarnDoc* pDoc = LoadDoc(TT_TEST_DATA "/poster_at_150.zrd");
    Show(pDoc);
    CRect rcPoster;
    pDoc->GetPosterRect(rcPoster);
    CRect expected(rcPoster);
    // 64 units are a quarter of an inch at 256 units per inch, added on all four sides.
    expected.InflateRect(64, 64);
    EXPECT_EQ(m_pView->GetWorkSpace(), expected);
    m_pView->OnVScroll(ZSB_TOP, 0);
    m_pView->OnHScroll(ZSB_TOP, 0);
    // The poster starts at (0, 0), so the far top left of the scroll range is the margin itself.
    EXPECT_EQ(m_pView->GetAnchorPoint(ZANCHOR_TOPLEFT), CPoint(-64, -64));
    m_pView->OnVScroll(ZSB_BOTTOM, 0);
    m_pView->OnHScroll(ZSB_BOTTOM, 0);
    CRect rcVisible;
    m_pView->GetLogicalClientRect(rcVisible);
    // Scroll positions are whole pixels, so the visible edge may miss the logical edge by a few
    // units.
    EXPECT_NEAR(rcVisible.right, expected.right, 3);
    EXPECT_NEAR(rcVisible.bottom, expected.bottom, 3);
    // A scroll at the end changes nothing.
    EXPECT_FALSE(m_pView->OnScrollBy(CSize(0, 50), true));
    Paint("scrolled_to_the_end");
}

TEST_F(ZarnViewTest, NudgingASelectionAtTheWorkspaceBorderBeepsAndMovesNothing)
{
    CBeepCounter shell;
    // A copy of the current services in which only the message shell is replaced. The shell is
    // declared before the scope object, so it is still alive when that object is destroyed.
    CZarnServices services = ZarnServices();
    services.pShell = &shell;
    CScopedZarnServices scoped(services);
    // Without the limit the workspace reaches out to -16000, the left edge at which the figure is
    // placed below.
    ZarnSettings().LimitedWorkspace = 0;
    CZarnDoc* pDoc = LoadDoc(TT_TEST_DATA "/poster_at_150.zrd");
    Show(pDoc);
    CFigure* pFig = nullptr;
    // Walks the list until the first figure turns up; other kinds are passed over and must not be
    // cast.
    for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos && !pFig;)
    {
        CDiagramObject* pObj = pDoc->m_pObjList->GetNextObj(pos);
        if (pObj->GetKind() == OBJKIND_FIGURE) pFig = static_cast<CFigure*>(pObj);
    }
    ASSERT_NE(pFig, nullptr);
    pFig->SetRect(CRect(-16000, 0, -15900, 100));
    pDoc->AddFigToSel(pFig, 1, FALSE);
    // The move set is built from the selection list, so the figure has to be selected first.
    pDoc->BuildMoveSet(pDoc->m_pSelList, pDoc->m_pObjList, 0, 1);
    pDoc->m_bAlignToGrid = FALSE;
    m_pView->SlideSelection(-1, 0);
    EXPECT_EQ(shell.m_nBeeps, 1);
    EXPECT_EQ(pDoc->GetObjSetRect(1, 0, 0, nullptr, FALSE).left, -16000);
    m_pView->SlideSelection(1, 0);
    // Still one beep: the nudge back inward is allowed.
    EXPECT_EQ(shell.m_nBeeps, 1);
    EXPECT_GT(pDoc->GetObjSetRect(1, 0, 0, nullptr, FALSE).left, -16000);
}

// Lines of the colour crossed by a scan: hit(i) tells whether the line
// position i or the next few pixels along the crossed line (a dotted line
// has gaps) hold the colour; neighbouring positions count once.
int CountRuns(const std::function<bool(int)>& hit, int n)
{
    int runs = 0;
    bool in = false;
    for (int i = 0; i < n; ++i)
    {
        const bool h = hit(i);
        // A run is counted where it starts, so one that reaches the last position counts too: hits
        // 0, 1, 1, 0, 1 give 2.
        if (h && !in) ++runs;
        in = h;
    }
    return runs;
}

TEST_F(ZarnViewTest, APosterShowsItsDottedPageBreaksAndOffThePageIsOffPageColor)
{
    CZarnDoc* pDoc = NewDoc();
    pDoc->m_nPosterCols = 2;
    pDoc->m_nPosterRows = 3;
    pDoc->m_bShowGrid = FALSE;
    // The poster size was written straight into the fields, so the page rectangles must be worked
    // out again before the view reads them.
    pDoc->RecalcPageRects();
    Show(pDoc);
    // At 10 percent a pixel covers 30 units, which lets the whole poster fit; the counts below
    // need both outer margins in sight.
    m_pView->SetScrollSizesForView(-200, -200, 10.0f);
    Paint("poster_2x3");
    CRect rcMargins;
    pDoc->GetMarginsRect(rcMargins);
    const CRect dev = m_pView->LPtoDPRect(rcMargins);
    const COLORREF crMargins = ZarnSettings().MarginsColor;
    // A row through the first page row: left margin, 1 break, right margin.
    const int y = dev.top + (dev.Height() / 6);
    // The row lies at a sixth of the height, the middle of the first of 3 page rows, so the scan
    // does not run along a horizontal break and take it for one long hit.
    auto rowHit = [&](int x)
    {
        for (int d = 0; d < 4; ++d)
            if (At(x, y + d) == crMargins) return true;
        return false;
    };
    EXPECT_EQ(CountRuns(rowHit, m_client.cx), 3);
    // A column through the first page column: top margin, 2 breaks, bottom
    // margin.
    const int x = dev.left + dev.Width() / 4;
    // The same scan turned round, at a quarter of the width, which is the middle of the first of 2
    // page columns.
    auto columnHit = [&](int yy)
    {
        for (int d = 0; d < 4; ++d)
            if (At(x + d, yy) == crMargins) return true;
        return false;
    };
    EXPECT_EQ(CountRuns(columnHit, m_client.cy), 4);
    EXPECT_EQ(At(2, 2), ZarnSettings().OffPageColor);

    // Scrolled wholly off the poster: nothing but OffPageColor, no frame.
    ZarnSettings().LimitedWorkspace = 0;
    m_pView->SetScrollSizesForView(10000, 10000, 100.0f);
    Paint("off_the_poster");
    const std::vector<uint32_t> px = Pixels();
    const std::set<uint32_t> colours(px.begin(), px.end());
    // A single colour on the whole surface rules out a frame or grid; the next check tells which
    // colour it is.
    EXPECT_EQ(colours.size(), 1u);
    EXPECT_EQ(At(m_client.cx / 2, m_client.cy / 2), ZarnSettings().OffPageColor);
}

TEST_F(ZarnViewTest, AFineGridAtTenPercentIsDrawnWithItsSpacingDoubledToEightPixels)
{
    CZarnDoc* pDoc = NewDoc();
    pDoc->m_bShowGrid = TRUE;
    pDoc->m_nGridX = pDoc->m_nGridY = 4;
    ZarnSettings().ShowGridAsDots = 1;
    // The page is switched off so that its drawing does not mix with the black dots searched for
    // below.
    ZarnSettings().ShowPage = 0;
    Show(pDoc);
    m_pView->SetScrollSizesForView(0, 0, 10.0f);
    Paint("grid_at_10");
    // The dots of the first row that holds any.
    std::vector<int> dots;
    // The outer loop stops after the first row with a dot while the inner one finishes that row,
    // so the positions all come from one row and rise from left to right.
    for (int y = 0; y < m_client.cy && dots.empty(); ++y)
        for (int x = 0; x < m_client.cx; ++x)
            if (At(x, y) == RGB(0, 0, 0)) dots.push_back(x);
    // Makes sure the loop below has gaps to check.
    ASSERT_GE(dots.size(), 10u);
    for (size_t i = 1; i < dots.size(); ++i)
    {
        // Spacing below 8 pixels is doubled until it reaches 8, so it ends below 16; the upper
        // bound leaves room for rounding to whole pixels. At 10 percent an inch is about 8.5
        // pixels, so a spacing of an inch passes.
        EXPECT_GE(dots[i] - dots[i - 1], 8);
        EXPECT_LT(dots[i] - dots[i - 1], 18);
    }
}

TEST_F(ZarnViewTest, RepaintsRenderOnlyWhatTheHintsAskAndFeedbackDrawnTwiceLeavesNoTrace)
{
    CZarnDoc* pDoc = LoadDoc(TT_TEST_DATA "/poster_at_150.zrd");
    Show(pDoc);
    m_pView->RenderPendingArea();
    EXPECT_EQ(m_pView->GetLastRenderBox(), CRect(CPoint(0, 0), m_client));
    EXPECT_FALSE(m_pView->LastRenderWasBuffered());

    // This hint asks for no repaint, so the render that follows must find nothing pending.
    m_pView->OnUpdateHint(nullptr, 2, nullptr);
    m_pView->RenderPendingArea();
    EXPECT_TRUE(m_pView->GetLastRenderBox().IsRectEmpty());

    // In logical units, with its centre at (384, 320), the point that the rendered box must
    // contain.
    CRect rc(256, 256, 512, 384);
    m_pView->OnUpdateHint(nullptr, 1, &rc);
    m_pView->RenderPendingArea();
    EXPECT_TRUE(m_pView->LastRenderWasBuffered());
    CRect box = m_pView->GetLastRenderBox();
    EXPECT_TRUE(box.Width() < m_client.cx && box.Height() < m_client.cy);
    EXPECT_TRUE(box.PtInRect(m_pView->LPtoDPPoint(384, 320)));

    // Half the window through a bitmap of that half, with the same pixels.
    const std::vector<uint32_t> full = Pixels();
    const CRect half(0, 0, m_client.cx / 2, m_client.cy);
    m_pView->InvalidateDeviceRect(half);
    m_pView->RenderPendingArea();
    EXPECT_EQ(m_pView->GetLastRenderBox(), half);
    EXPECT_TRUE(m_pView->LastRenderWasBuffered());
    EXPECT_EQ(Pixels(), full);

    ZarnSettings().ShowConnectionGuides = 1;
    m_pView->ShowConPtFeedback(nullptr, -2, TRUE, nullptr, m_pView->DPtoLPPoint(200, 150));
    Paint("conpt_feedback");
    EXPECT_NE(Pixels(), full);
    // Showing the same highlight again must not toggle it off or take the highlighted pixels as
    // the background. Hiding then reports that something was shown and restores the plain image.
    m_pView->ShowConPtFeedback(nullptr, -2, TRUE, nullptr, m_pView->DPtoLPPoint(200, 150));
    EXPECT_TRUE(m_pView->HideConPtFeedback());
    EXPECT_EQ(Pixels(), full);
    EXPECT_FALSE(m_pView->HideConPtFeedback());

    // A repaint over a shown highlight erases it first.
    m_pView->ShowConPtFeedback(nullptr, -2, FALSE, nullptr, m_pView->DPtoLPPoint(200, 150));
    m_pView->InvalidateAll();
    m_pView->RenderPendingArea();
    EXPECT_EQ(Pixels(), full);
    // The repaint has already taken the highlight away, so there is nothing left to hide.
    EXPECT_FALSE(m_pView->HideConPtFeedback());
}

TEST_F(ZarnViewTest, LabelZoneFeedbackIsDrawnOnceErasedExactlyAndSkippedWhenSwitchedOff)
{
    // With only the primary slot allowed, the search could not offer the other places around a
    // figure.
    ZarnSettings().SnapToFigLblPrimarySlotOnly = 0;
    CZarnDoc* pDoc = NewDoc();
    auto* pFig = new CFigure(pDoc);
    pFig->m_rcBounds.SetRect(256, 256, 768, 512);
    pDoc->AddFigWithNewId(pFig);
    auto* pCon = new CConnector(CConAttribs(), -1, pDoc);
    pDoc->AddConWithNewId(pCon);
    // A level line whose middle is (1280, 900); the label point used later lies 30 units above it.
    pCon->m_ptEnd1 = CPoint(1024, 900);
    pCon->m_ptEnd2 = CPoint(1536, 900);
    Show(pDoc);
    m_pView->ZoomToPercent(100.0f);
    m_pView->RenderPendingArea();
    const std::vector<uint32_t> clean = Pixels();

    const CSize size(96, 32);
    CFigure* pOwner = nullptr;
    CRect rc;
    int nPos = 0;
    // The point is above the middle of the figure's top edge: x is (256 + 768) / 2 = 512, and y is
    // 36 units above 256.
    ASSERT_TRUE(FindFigLabelTarget(*pDoc, size, 16, CPoint(512, 220), pOwner, rc, nPos));
    EXPECT_EQ(nPos, 2);
    m_pView->ShowFigLabelFeedback(pOwner, rc, nPos);
    // Read before Paint, so the label zone must already be on the surface without a render.
    const std::vector<uint32_t> shown = Pixels();
    Paint("fig_label_feedback");
    EXPECT_NE(shown, clean);
    // The same feedback again draws nothing more.
    m_pView->ShowFigLabelFeedback(pOwner, rc, nPos);
    EXPECT_EQ(Pixels(), shown);
    // Another kind takes its place.
    int nSigned = 0;
    WORD wAlign = 0;
    CPoint ptBeside;
    CRect rcLat;
    ASSERT_EQ(FindLatLabelTarget(*pDoc, size, 16, 0, CPoint(1280, 870), FALSE, -1, nSigned, rcLat,
                                 wAlign, ptBeside),
              pCon);
    m_pView->ShowLatLabelFeedback(pCon, ptBeside, rcLat, wAlign);
    // Showing the connector's zone has already removed the figure's zone, so this reports nothing
    // to hide, and hiding the second zone must bring back the clean image.
    EXPECT_FALSE(m_pView->HideFigLabelFeedback());
    EXPECT_TRUE(m_pView->HideLatLabelFeedback());
    EXPECT_EQ(Pixels(), clean);

    // A repaint erases what is shown before it draws.
    m_pView->ShowConDropSpot(pCon, CPoint(1280, 900), CSize(48, 48));
    EXPECT_NE(Pixels(), clean);
    m_pView->InvalidateAll();
    m_pView->RenderPendingArea();
    EXPECT_EQ(Pixels(), clean);
    EXPECT_FALSE(m_pView->HideConDropSpot());

    // Switched off: the targets are still found but nothing is drawn.
    const BOOL bSaved = g_bLabelZoneFeedback;
    // A global outside the settings, so it is put back by hand. The checks in between are EXPECTs,
    // which do not leave the test early.
    g_bLabelZoneFeedback = FALSE;
    EXPECT_TRUE(FindFigLabelTarget(*pDoc, size, 16, CPoint(512, 220), pOwner, rc, nPos));
    m_pView->ShowFigLabelFeedback(pOwner, rc, nPos);
    EXPECT_EQ(Pixels(), clean);
    EXPECT_FALSE(m_pView->HideFigLabelFeedback());
    g_bLabelZoneFeedback = bSaved;
}

TEST_F(ZarnViewTest, TheZoomToolZoomsAboutAClickAndToADraggedRectangle)
{
    Show(NewDoc());
    ZarnSettings().LimitedWorkspace = 0;
    m_pView->SetScrollSizesForView(0, 0, 40.0f);
    SetUIModeDirect(5);
    // Converted before the click, because the zoom changes the mapping and the same pixel would
    // then name another point.
    const CPoint click = m_pView->DPtoLPPoint(300, 200);
    m_pView->ZoomToolLButtonDown(0, CPoint(300, 200));
    m_pView->ZoomToolLButtonUp(0, CPoint(300, 200));
    // A press and release at one place is a click, which zooms in by 1.5: 40 becomes 60.
    EXPECT_NEAR(m_pView->GetZoomPercent(), 60.0f, 0.2f);
    // A click keeps the zoom tool active; finishing a rectangle, further down, leaves it.
    EXPECT_EQ(GetUIMode(), 5);
    const CPoint centre = m_pView->GetAnchorPoint(ZANCHOR_CENTER);
    EXPECT_NEAR(centre.x, click.x, 4);
    EXPECT_NEAR(centre.y, click.y, 4);

    m_pView->RenderPendingArea();
    const std::vector<uint32_t> plain = Pixels();
    m_pView->ZoomToolLButtonDown(0, CPoint(100, 100));
    m_pView->ZoomToolMouseMove(0, CPoint(300, 250));
    EXPECT_NE(Pixels(), plain);
    Paint("zoom_rectangle");
    // Worked out while the old mapping still holds; the button release replaces it.
    const CRect target(m_pView->DPtoLPPoint(100, 100), m_pView->DPtoLPPoint(300, 250));
    m_pView->ZoomToolLButtonUp(0, CPoint(300, 250));
    EXPECT_NE(GetUIMode(), 5);
    // Widened to the window's aspect, and not beyond.
    CRect rcVisible;
    m_pView->GetLogicalClientRect(rcVisible);
    EXPECT_GE(rcVisible.Width(), target.Width() - 2);
    EXPECT_GE(rcVisible.Height(), target.Height() - 2);
    // One side has to fit within a tenth, while the other may be wider to fill the window's shape.
    EXPECT_TRUE(rcVisible.Width() <= target.Width() * 11 / 10 ||
                rcVisible.Height() <= target.Height() * 11 / 10);

    // A rectangle smaller than the window at the maximum zoom is enlarged.
    SetUIModeDirect(5);
    // 30 x 20 pixels in a client area of more than 600 x 400 ask for over 20 times the current
    // zoom, far past the maximum.
    m_pView->ZoomToolLButtonDown(0, CPoint(100, 100));
    m_pView->ZoomToolMouseMove(0, CPoint(130, 120));
    m_pView->ZoomToolLButtonUp(0, CPoint(130, 120));
    EXPECT_LE(m_pView->GetZoomPercent(), m_pView->GetMaxZoom() + 0.5f);
}

TEST_F(ZarnViewTest, TheZoomBoxTakesListItemsAndRefusesEntriesOutsideTheLimits)
{
    CBeepCounter shell;
    CZarnServices services = ZarnServices();
    services.pShell = &shell;
    CScopedZarnServices scoped(services);
    // No view is active yet, so the list choice has nothing to zoom and is refused.
    EXPECT_FALSE(ZoomComboSelChange("150%"));
    Show(NewDoc());
    SetActiveZarnView(m_pView);
    EXPECT_TRUE(ZoomComboSelChange("150%"));
    EXPECT_NEAR(m_pView->GetZoomPercent(), 150.0f, 0.2f);
    for (const char* text : {"0", "abc", "5000", "2"})
    {
        // Emptied before each entry, so a message left by the previous one cannot satisfy the
        // check.
        shell.m_strLastMessage.Empty();
        EXPECT_FALSE(ZoomComboEnter(text)) << text;
        EXPECT_EQ(shell.m_strLastMessage, "Enter a valid zoom percent between 10 and 306") << text;
    }
    // The refused entries left the zoom as it was. The message gives the maximum of 306.69 cut to
    // 306.
    EXPECT_NEAR(m_pView->GetZoomPercent(), 150.0f, 0.2f);
    EXPECT_TRUE(ZoomComboEnter("80"));
    EXPECT_NEAR(m_pView->GetZoomPercent(), 80.0f, 0.2f);
}

TEST_F(ZarnViewTest, TheWindowShowsTheViewsPixelsBesideItsRulers)
{
    Show(LoadDoc(TT_TEST_DATA "/poster_at_150.zrd"));
    m_pView->OnActivateView(true, m_pView, nullptr);
    m_pFrame->Update();
    m_pView->RenderPendingArea();
    // The client area's middle is the surface's middle; the corner box is
    // the button face.
    const COLORREF c = At(m_client.cx / 2, m_client.cy / 2);
    // The screenshot takes in the whole view window, so client positions are moved right and down
    // by the ruler strip.
    const int x = kRulerStrip + m_client.cx / 2, y = kRulerStrip + m_client.cy / 2;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    auto pixel = [](const wxImage& image, int px, int py)
    { return RGB(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py)); };
    // What the screen shows, read back from the display once the window
    // system has painted (a busy machine may take many seconds).
    wxImage image;
    wxBitmap shot;
    const wxLongLong deadline = wxGetLocalTimeMillis() + 60000;
    while (wxGetLocalTimeMillis() < deadline)
    {
        // Lets waiting paint events run; the argument keeps a nested call from being reported as
        // an error.
        wxTheApp->Yield(true);
        wxMilliSleep(20);
        // Read again on each turn, since the window system may still move or resize the window.
        const wxPoint origin = m_pView->GetFrameWindow()->GetScreenPosition();
        const wxSize size = m_pView->GetFrameWindow()->GetSize();
        shot = wxBitmap(size.x, size.y, 24);
        {
            // The inner block ends the memory DC, and so releases the bitmap, before the bitmap is
            // converted to an image.
            wxMemoryDC mem(shot);
            wxScreenDC screen;
            mem.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
        }
        image = shot.ConvertToImage();
        // Leaves once both pixels match. If the deadline passes first, the checks below run on the
        // last screenshot and fail with its values.
        if (pixel(image, x, y) == c && pixel(image, 10, 10) == face) break;
    }
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        shot.SaveFile(std::string(dir) + "/window_screenshot.png", wxBITMAP_TYPE_PNG);
    EXPECT_EQ(pixel(image, x, y), c);
    EXPECT_EQ(pixel(image, 10, 10), face);
}

} // namespace

TEST_F(ZarnViewTest, AfterAZoomOrAScrollTheNextInsertPlaceIsTheNewVisibleCentre)
{
    CZarnServices services = ZarnServices();
    // Gives document code a way to ask for the visible area, which the insert places are centred
    // on.
    services.pfnActiveViewArea = GetActiveViewArea;
    CScopedZarnServices scoped(services);
    CZarnDoc* pDoc = LoadDoc(TT_TEST_DATA "/poster_at_150.zrd");
    // Keeps the places off the grid, so they can be compared exactly with the centre and with the
    // step of 16.
    pDoc->m_bAlignToGrid = FALSE;
    Show(pDoc);
    m_pView->OnActivateView(true, m_pView, nullptr);
    auto centre = [&]
    {
        CRect rc;
        m_pView->GetLogicalClientRect(rc);
        POINT pt;
        GetRectCenter(rc, pt);
        return CPoint(pt.x, pt.y);
    };
    const std::function<void()> moves[] = {
        [&] { m_pView->OnZoomCommand(ID_ZOOM_IN); },
        [&] { m_pView->OnZoomCommand(ID_ZOOM_PAGE_WIDTH); },
        [&] { m_pView->OnVScroll(ZSB_PAGEDOWN, 0); },
        [&] { m_pView->OnVScroll(ZSB_LINEUP, 0); },
    };
    for (size_t i = 0; i < std::size(moves); ++i)
    {
        // Without a move the places go on stepping.
        CPoint pt, ptNext;
        pDoc->GetNextInsertPoint(pt);
        pDoc->GetNextInsertPoint(ptNext);
        EXPECT_EQ(ptNext, pt + CSize(16, 16)) << "move " << i;
        const CPoint old = centre();
        moves[i]();
        // If a move left the centre unchanged, the check below would prove nothing about
        // restarting there.
        ASSERT_NE(centre(), old) << "move " << i;
        // The two calls before the move had advanced the cascade; the move must make it start over
        // at the new centre.
        pDoc->GetNextInsertPoint(pt);
        EXPECT_EQ(pt, centre()) << "move " << i;
    }
    // The cascade position is kept outside the document and the view, so it is reset for the tests
    // that follow.
    ResetInsertCascade();
}
