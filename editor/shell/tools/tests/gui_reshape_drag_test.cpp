// The reshape drag in a real view (run under xvfb-run): the cursor over a
// handle, press, move and release as one undo step, undo, cancel, grouped
// figures, handles that give way, and own connection points that stop the
// drag. The shapes come from the program's symbol libraries; the view's
// pixels are written as PNG files when TT_RENDER_PNG_DIR names a folder.
#include "editor/editing/undo_engine.h"
#include "editor/files/loaders/symbol_library.h"
#include "editor/model/styles/fig_symbols_library.h"
#include "editor/model/objects/figure.h"
#include "editor/model/symbols/figure_symbol.h"
#include "editor/model/objects/group.h"
#include "editor/model/tests/shape_symbols.h"
#include "editor/model/document/undo_api.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/tests/shell_test_support.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/gdi/dc/display.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cairo.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <wx/frame.h>

namespace
{
// Installed by SetUp as the callback that names the symbol folder. The slash is joined at compile
// time, so TT_EDITOR_SYMBOLS has to be a string literal.
CString SymbolsFolder()
{
    return TT_EDITOR_SYMBOLS "/";
}

// Each test gets its own frame, document and view, and calls the view's reshape methods directly
// instead of sending mouse input. The document's symbol table is central: a figure holds an index
// into it, and a drag moves the figure to a copy of its own, which the tests detect by comparing
// indices.
class ReshapeDragTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetDisplayMetrics({1024, 768, 96, 96});
        // The call hands back the engine that was installed before, which TearDown puts back.
        m_pOldEngine = SetUndoEngine(&GetStandardUndoEngine());
        // Starts from the current services and replaces just the folder callback. The optional
        // lets TearDown end the override at a chosen moment, before the fixture object itself is
        // destroyed.
        CZarnServices services = ZarnServices();
        services.pfnSymbolsFolder = SymbolsFolder;
        m_services.emplace(services);
        ZarnSettings().ShowRulers = 0;
        SetUIModeDirect(0);
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "reshape", wxDefaultPosition, wxSize(760, 560));
        m_pFrame->Show();
        m_pDoc = CZarnDoc::CreateObject();
        m_pDoc->DeleteContents();
        m_pDoc->m_bAlignToGrid = FALSE;
        m_pView = new CZarnView;
        // A failed assertion here skips the test body but still runs TearDown, which is why
        // TearDown tests the view and its document before using them.
        ASSERT_TRUE(m_pView->Create(m_pFrame, m_pDoc, wxPoint(0, 0), wxSize(722, 522)));
        m_pView->ZoomToPercent(100.0f);
    }
    void TearDown() override
    {
        if (m_pView && m_pView->GetDocument()) m_pView->GetDocument()->SetModifiedFlag(FALSE);
        delete m_pView;
        m_pFrame->Destroy();
        // Destroy only queues a top-level window for deletion. The idle pass deletes the frame
        // now, while the services and the undo engine of the test are still installed.
        wxTheApp->ProcessIdle();
        m_services.reset();
        SetUndoEngine(m_pOldEngine);
        ResetDisplayMetrics();
    }

    // A symbol of a library category copied into the document's table.
    int LibrarySymbol(const char* category, const char* name)
    {
        CFigSymbolCategory cat(category);
        EXPECT_TRUE(cat.Load(FALSE, "ZRF"));
        const int i = cat.FindByName(name);
        EXPECT_GE(i, 0) << name;
        if (i < 0) return -1;
        return m_pDoc->GetFigSymbols()->AddUniqueCopy(&cat.GetAt(i)->m_symbol);
    }
    CFigure* AddFig(int nSymbol, const CRect& rc)
    {
        auto* f = new CFigure(m_pDoc);
        f->m_attribs.m_nSymbol = nSymbol;
        f->m_rcBounds = rc;
        m_pDoc->AddFigWithNewId(f);
        f->SetSelected();
        m_pView->InvalidateAll();
        return f;
    }
    // Looks the symbol up by the figure's present index on every call. Do not keep the reference
    // across a drag, since the figure may then use another table entry.
    CFigureSymbol& Sym(const CFigure* f)
    {
        return *m_pDoc->GetFigSymbols()->GetSymbol(f->m_attribs.m_nSymbol);
    }
    // The position follows from the symbol and the figure's bounds together, in logical units, so
    // it has to be asked for again after each drag or undo.
    CPoint Handle(const CFigure* f, int h)
    {
        POINT p = {-1, -1};
        EXPECT_TRUE(Sym(f).GetHandlePoint(h, p, f->GetBounds()));
        return CPoint(p);
    }
    // Press on the handle, move by d (logical units), release.
    void Drag(CFigure* f, int h, CSize d)
    {
        const CPoint at = Handle(f, h);
        ASSERT_TRUE(m_pView->SetReshapeCursor(at));
        EXPECT_EQ(VCUR_RESHAPE, m_pView->GetToolCursor());
        ASSERT_TRUE(m_pView->BeginReshapeDrag(at));
        // With TRUE the call only reports whether a drag is running: it is true here, the drag
        // goes on, and it is false after the release. With FALSE it really cancels.
        EXPECT_TRUE(m_pView->CancelReshapeDrag(TRUE));
        // The cursor and press calls take logical points, but tracking and release take device
        // points, hence the conversion.
        const CPoint to = m_pView->LPtoDPPoint(at.x + d.cx, at.y + d.cy);
        EXPECT_TRUE(m_pView->TrackReshapeDrag(to));
        EXPECT_TRUE(m_pView->EndReshapeDrag(to));
        EXPECT_FALSE(m_pView->CancelReshapeDrag(TRUE));
    }
    void Paint(const char* name)
    {
        // Rendering happens even when no folder is set, so the paint code runs in every case.
        m_pView->RenderPendingArea();
        if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
            cairo_surface_write_to_png(m_pView->GetSurface(),
                                       (std::string(dir) + "/" + name + ".png").c_str());
    }
    int LastStep()
    {
        int size = 0;
        return m_pDoc->GetLastUndoStep(&size);
    }

    // Built before SetUp changes the settings and destroyed after TearDown, as a member of the
    // fixture.
    CSettingsGuard m_settings;
    std::optional<CScopedZarnServices> m_services;
    IUndoEngine* m_pOldEngine = nullptr;
    wxFrame* m_pFrame = nullptr;
    CZarnView* m_pView = nullptr;
    CZarnDoc* m_pDoc = nullptr;
};
} // namespace

TEST_F(ReshapeDragTest, AClassBoxARoundedBoxAndAPackageAreReshapedAndUndone)
{
    const int classBox = LibrarySymbol("Classes", "class/object r3");
    const int rounded = LibrarySymbol("States", "rounded box");
    const int package = LibrarySymbol("Packages and Subsystems", "package");
    // One check covers all three, because a failed lookup gives -1.
    ASSERT_GE(std::min({classBox, rounded, package}), 0);
    CFigure* figs[3] = {AddFig(classBox, CRect(40, 40, 240, 300)),
                        AddFig(rounded, CRect(300, 40, 560, 200)),
                        AddFig(package, CRect(300, 260, 560, 460))};
    const int shared[3] = {classBox, rounded, package};
    // The rounded corners may not grow past what the text box leaves them:
    // they are made smaller.
    const CSize moves[3] = {CSize(0, 40), CSize(-20, -20), CSize(60, 20)};
    Paint("reshape_before");
    CPoint before[3];
    for (int i = 0; i < 3; ++i)
    {
        before[i] = Handle(figs[i], 0);
        const int steps = m_pDoc->m_nUndoSteps;
        Drag(figs[i], 0, moves[i]);
        EXPECT_EQ(steps + 1, m_pDoc->m_nUndoSteps) << i;
        EXPECT_EQ(UDMAC_RESHAPE, LastStep());
        EXPECT_NE(shared[i], figs[i]->m_attribs.m_nSymbol) << "a private copy";
        EXPECT_NE(before[i], Handle(figs[i], 0)) << i;
    }
    // The rounded corners keep their equal axes: both by the vertical move.
    EXPECT_NEAR(before[1].y - 20, Handle(figs[1], 0).y, 3);
    // The box is 260 by 160, so 20 units up go with 20 * 260 / 160 = 32 units left, although the
    // pointer went only 20 left. The tolerance of 5 is small enough to tell the two apart.
    EXPECT_NEAR(before[1].x - 20 * 260 / 160, Handle(figs[1], 0).x, 5);
    Paint("reshape_after");

    // Undo runs backwards through the steps, so the figure dragged last is checked first.
    for (int i = 2; i >= 0; --i)
    {
        EXPECT_EQ(UDMAC_RESHAPE, DoEditUndo(*m_pDoc));
        EXPECT_EQ(shared[i], figs[i]->m_attribs.m_nSymbol);
        EXPECT_EQ(before[i], Handle(figs[i], 0));
    }
    m_pView->InvalidateAll();
    Paint("reshape_undone");
}

TEST_F(ReshapeDragTest, AReleaseInPlaceCommitsAndACancelLeavesNoTrace)
{
    const int shared = LibrarySymbol("Boxes", "box r3");
    CFigure* f = AddFig(shared, CRect(40, 40, 300, 340));
    // The table size before the drag is also the index a copy appended to it gets, which the later
    // checks of the figure's symbol rely on.
    const int count = m_pDoc->GetFigSymbols()->GetCount();
    const int steps = m_pDoc->m_nUndoSteps;
    const CPoint at = Handle(f, 1);

    ASSERT_TRUE(m_pView->BeginReshapeDrag(at));
    EXPECT_TRUE(m_pView->TrackReshapeDrag(m_pView->LPtoDPPoint(at.x, at.y + 50)));
    EXPECT_TRUE(m_pView->CancelReshapeDrag(FALSE));
    EXPECT_EQ(shared, f->m_attribs.m_nSymbol);
    EXPECT_EQ(count, m_pDoc->GetFigSymbols()->GetCount()) << "the copy is deleted";
    EXPECT_EQ(steps, m_pDoc->m_nUndoSteps);
    EXPECT_EQ(at, Handle(f, 1));
    // Once cancelled, tracking and release both refuse until a new press.
    EXPECT_FALSE(m_pView->TrackReshapeDrag(CPoint(0, 0)));
    EXPECT_FALSE(m_pView->EndReshapeDrag(CPoint(0, 0)));

    ASSERT_TRUE(m_pView->BeginReshapeDrag(at));
    // No tracking call comes before this release, yet it still makes an undo step.
    EXPECT_TRUE(m_pView->EndReshapeDrag(m_pView->LPtoDPPoint(at.x, at.y)));
    EXPECT_EQ(steps + 1, m_pDoc->m_nUndoSteps);
    EXPECT_EQ(UDMAC_RESHAPE, LastStep());
    EXPECT_EQ(count, f->m_attribs.m_nSymbol) << "the figure keeps its own copy";

    // A lost mouse cancels a running drag.
    ASSERT_TRUE(m_pView->BeginReshapeDrag(Handle(f, 1)));
    wxMouseCaptureLostEvent lost(m_pView->GetFrameWindow()->GetId());
    // ProcessEvent handles the event at once, without the queue, so the result can be checked
    // right after the loop.
    for (wxWindow* w : m_pView->GetFrameWindow()->GetChildren())
        w->GetEventHandler()->ProcessEvent(lost);
    EXPECT_FALSE(m_pView->CancelReshapeDrag(TRUE));
    // The cancel gives up only the running drag: the copy committed by the earlier release stays.
    EXPECT_EQ(count, f->m_attribs.m_nSymbol);
}

TEST_F(ReshapeDragTest, GroupedFiguresShowNoReshapeCursorAndStartNoDrag)
{
    CFigure* f = AddFig(LibrarySymbol("Boxes", "box r3"), CRect(40, 40, 300, 340));
    const CPoint at = Handle(f, 0);
    CGroup group;
    f->m_pGroup = &group;
    // A known cursor is set first, so the check below shows that the refused call left it alone.
    m_pView->SetToolCursor(VCUR_ARROW);
    EXPECT_FALSE(m_pView->SetReshapeCursor(at));
    EXPECT_EQ(VCUR_ARROW, m_pView->GetToolCursor());
    EXPECT_FALSE(m_pView->BeginReshapeDrag(at));
    EXPECT_FALSE(m_pView->CancelReshapeDrag(TRUE));
    // The group is a local object and the figure outlives it, so the pointer must be cleared
    // before the test returns.
    f->m_pGroup = nullptr;
}

TEST_F(ReshapeDragTest, APressOnAHandleThatCannotMoveDragsTheNextOneThere)
{
    // Dividers 16 units apart with compartments as tall as their text boxes:
    // handle 0 is held by both neighbours, handle 1 may still go down, and a
    // press between them lies on both squares.
    const CFigureSymbol tight = CShapeBuilder("box r3")
                                    .Rect(0, 0, 2048, 2048)
                                    .Line(0, 512, 2048, 512)
                                    .Line(0, 1024, 2048, 1024)
                                    .Box(0, 0, 2048, 512)
                                    .Box(0, 512, 2048, 1024)
                                    .Box(0, 1024, 2048, 2048)
                                    .Build();
    const int n = m_pDoc->GetFigSymbols()->AddUniqueCopy(&tight);
    // At a height of 65, 512 of the symbol's 2048 units come to about 16, which sets the divider
    // spacing.
    CFigure* f = AddFig(n, CRect(100, 100, 300, 165));
    // Both assertions guard the setup: if handle 0 could move, taking handle 1 would prove
    // nothing.
    ASSERT_FALSE(f->IsReshapeHandleMovable(0));
    ASSERT_TRUE(f->IsReshapeHandleMovable(1));
    const CPoint between((Handle(f, 0).x + Handle(f, 1).x) / 2,
                         (Handle(f, 0).y + Handle(f, 1).y) / 2);
    ASSERT_TRUE(m_pView->BeginReshapeDrag(between));
    EXPECT_EQ(1, m_pView->GetReshapeHandle());
    EXPECT_TRUE(m_pView->EndReshapeDrag(CPoint()));
}

TEST_F(ReshapeDragTest, AnOwnConnectionPointOutsideTheShapeStopsTheDragAtTheLastGoodShape)
{
    CFigure* f = AddFig(LibrarySymbol("States", "rounded box"), CRect(100, 100, 400, 300));
    // A connection point of its own near the top-left corner.
    ASSERT_GE(f->m_conPts.AddConPt(CFloatPoint(160, 160), "corner", 0, 9), 0);
    ASSERT_TRUE(f->ConPtsInsideShape());
    const CPoint at = Handle(f, 0);
    ASSERT_TRUE(m_pView->BeginReshapeDrag(at));
    EXPECT_TRUE(m_pView->TrackReshapeDrag(m_pView->LPtoDPPoint(at.x + 5, at.y + 5)));
    // Taken after the small step, not at the press point, so the last check tells stopping at the
    // last good shape from falling back to the first one.
    const CPoint good = Handle(f, 0);
    EXPECT_TRUE(f->ConPtsInsideShape());
    // Corners this large would leave the point outside the outline.
    EXPECT_TRUE(m_pView->TrackReshapeDrag(m_pView->LPtoDPPoint(at.x + 90, at.y + 90)));
    EXPECT_TRUE(f->ConPtsInsideShape());
    EXPECT_NEAR(good.y, Handle(f, 0).y, 1);
    EXPECT_TRUE(m_pView->EndReshapeDrag(CPoint()));
}
