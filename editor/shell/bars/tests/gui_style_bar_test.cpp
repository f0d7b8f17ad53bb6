// The style bar in the main window (run under xvfb-run): it shows the
// sample's button lists at the document's width, collapses to nothing (the
// property bar then holds the style pickers) and ignores style edits until
// it expands again; choosing a scrolled-out style scrolls it into the last
// row and presses it; a button click chooses its style and Ctrl released
// over another button of the same grid swaps the two. The Customize sheet
// drags commands and buttons onto, along and off the toolbars, styles onto
// and off the style bar, and the bar's edge to set its width.
#include "editor/shell/frame/main_frame.h"

#include "editor/shell/common/app_help.h"
#include "editor/shell/documents/copy_styles_command.h"
#include "editor/shell/bars/customize_sheet.h"
#include "editor/shell/bars/style_icon_list_box.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/styles/styles_library.h"

#include "editor/editing/undo_engine.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/tests/shell_window_fixture.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/tests/shown_pixels.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <wx/checklst.h>
#include <string>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/image.h>
#include <wx/mdi.h>
#include <wx/scrolbar.h>

namespace
{

class StyleBarTest : public ShellWindowTest
{
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        ZarnSettings().CollapsedStyleBar = 0;
        ZarnSettings().ShowStyleBarCombos = 1;
        ZarnSettings().AutoStyleButtons = 1;
    }
    // Opens the sample in a window of the given size.
    void Start(int cx, int cy)
    {
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pFrame = m_pParts->GetMainFrame();
        m_pFrame->SetSize(10, 10, cx, cy);
        m_pParts->ShowMainWindow();
        ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
        Settle();
        m_pDoc = m_pFrame->GetActiveDoc();
        m_pBar = m_pFrame->GetStyleBar();
        ASSERT_NE(m_pDoc, nullptr);
        ASSERT_NE(m_pBar, nullptr);
    }
    void Settle()
    {
        for (int i = 0; i < 5; ++i)
        {
            wxTheApp->Yield(true);
            wxTheApp->ProcessIdle();
        }
    }
    void Command(UINT nCommand)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nCommand));
        event.SetEventObject(m_pFrame);
        m_pFrame->ProcessWindowEvent(event);
        Settle();
    }
    // TT_RENDER_PNG_DIR names a folder to keep a picture of the window in.
    void Shot(const char* pszName)
    {
        const char* dir = std::getenv("TT_RENDER_PNG_DIR");
        if (!dir) return;
        m_pFrame->Raise();
        m_pFrame->Refresh();
        m_pFrame->Update();
        const wxLongLong until = wxGetLocalTimeMillis() + 800;
        while (wxGetLocalTimeMillis() < until)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
        const wxImage shot = ReadShownPixels(m_pFrame);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        shot.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
    }
    // The styles the grid's buttons show, in order.
    std::vector<int> Shown(int nGrid) const
    {
        std::vector<int> v;
        const CStyleButtonGrid& g = m_pBar->Grid(nGrid);
        for (int i = 0; i < g.m_nButtonCount; ++i)
            v.push_back(g.m_buttons[i] ? g.m_buttons[i]->GetStyle() : -2);
        return v;
    }
    static std::vector<int> Entries(const CStyleButtonList& list, int nFrom, int nCount)
    {
        std::vector<int> v;
        for (int i = nFrom; i < nFrom + nCount; ++i)
            v.push_back(i < list.GetCount() ? list.GetStyle(i) : -1);
        return v;
    }

    CZarnDoc* m_pDoc = nullptr;
    CZarnStyleBar* m_pBar = nullptr;
};

} // namespace

TEST_F(StyleBarTest, TheBarShowsTheDocumentsButtonsAndCollapsesAndExpandsAtItsWidth)
{
    Start(1000, 900);
    EXPECT_EQ(m_pBar->GetId(), (int)ID_STYLE_BAR);
    EXPECT_EQ(m_pBar->GetSize().x, m_pDoc->m_nSBarWidth);
    EXPECT_EQ(m_pBar->GetDocument(), m_pDoc);
    // Every grid shows its list from the top, with a list box under its
    // header; the view's window starts right of the bar.
    const CStyleButtonList* lists[3] = {&m_pDoc->m_lblButtons, &m_pDoc->m_figButtons,
                                        &m_pDoc->m_conButtons};
    for (int i = 0; i < SBAR_GRID_COUNT; ++i)
    {
        const CStyleButtonGrid& g = m_pBar->Grid(i);
        EXPECT_TRUE(g.m_list.Equals(*lists[i])) << i;
        EXPECT_EQ(Shown(i), Entries(*lists[i], 0, g.m_nButtonCount)) << i;
        ASSERT_NE(g.m_pCombo, nullptr) << i;
        EXPECT_GT(g.m_pCombo->GetCount(), 0u) << i;
    }
    EXPECT_GT(m_pBar->Grid(SBAR_GRID_FIGURES).m_nButtonCount, 0);
    EXPECT_GE(m_pFrame->GetClientWindow()->GetPosition().x, m_pBar->GetSize().x);
    ASSERT_NE(m_pBar->GetBanner(), nullptr);
    EXPECT_EQ(m_pBar->GetBanner()->IsShown(),
              m_pBar->GetGridsBottom() <= m_pBar->GetClientSize().y - kStyleBarBannerStrip);
    Shot("style_bar_expanded");

    // Collapsed: no width, no controls, the style pickers on the property
    // bar; style edits do not rebuild it.
    Command(ID_COLLAPSE_STYLE_BAR);
    EXPECT_TRUE(m_pBar->IsCollapsed());
    EXPECT_EQ(m_pFrame->GetStyleBarFlag(), 0);
    EXPECT_FALSE(m_pBar->IsShown());
    EXPECT_EQ(m_pBar->Grid(SBAR_GRID_FIGURES).m_nButtonCount, 0);
    EXPECT_GE(m_pFrame->GetPropertyBar()->GetLayout().Find(ID_FIG_STYLE_PICKER), 0);
    Shot("style_bar_collapsed");
    ASSERT_GT(m_pDoc->m_figButtons.GetCount(), 1);
    m_pDoc->m_figButtons.RemoveAt(0);
    StyleBarHooks().RebuildStyleBar(TRUE, FALSE);
    EXPECT_EQ(m_pBar->Grid(SBAR_GRID_FIGURES).m_nButtonCount, 0);
    EXPECT_FALSE(m_pBar->Grid(SBAR_GRID_FIGURES).m_list.Equals(m_pDoc->m_figButtons));

    // Expanding rebuilds at the document's width with its present lists.
    m_pDoc->m_nSBarWidth = 170;
    Command(ID_SHOW_STYLE_BAR);
    EXPECT_FALSE(m_pBar->IsCollapsed());
    EXPECT_EQ(m_pFrame->GetStyleBarFlag(), 170);
    EXPECT_EQ(m_pBar->GetSize().x, 170);
    EXPECT_TRUE(m_pBar->Grid(SBAR_GRID_FIGURES).m_list.Equals(m_pDoc->m_figButtons));
    EXPECT_EQ(Shown(SBAR_GRID_FIGURES),
              Entries(m_pDoc->m_figButtons, 0, m_pBar->Grid(SBAR_GRID_FIGURES).m_nButtonCount));
    EXPECT_LT(m_pFrame->GetPropertyBar()->GetLayout().Find(ID_FIG_STYLE_PICKER), 0);
}

// Copy Styles brings a new figure style with a button onto the style bar.
TEST_F(StyleBarTest, StylesCopiedFromAnotherDiagramShowTheirButtonsOnTheBar)
{
    Start(1000, 900);
    const std::string path = std::string(PrivateSample()) + ".styles.zrd";
    {
        std::ofstream out(path);
        out << "ZARN Diagram File\nVersion 5.07\n\n"
               "FigureSymbol \"copied oval\"\n{\n  Height 192\n  Width 384\n"
               "  TextBox 150,150,850,850\n  Fill\n  {\n    Ellipse 0,0,1000,1000\n  }\n}\n\n"
               "FigureStyle \"Copied Oval\"\n{\n  HasButton TRUE\n  Height 192\n  Width 384\n"
               "  Symbol \"copied oval\"\n}\n";
    }
    const int nBefore = m_pDoc->m_figButtons.GetCount();
    ASSERT_TRUE(CopyStylesFromFile(*m_pDoc, path.c_str()));
    Settle();
    std::remove(path.c_str());
    const int nStyle = m_pDoc->GetFigStyles()->FindByName("Copied Oval");
    ASSERT_GE(nStyle, 0);
    ASSERT_EQ(m_pDoc->m_figButtons.GetCount(), nBefore + 1);
    const CStyleButtonGrid& g = m_pBar->Grid(SBAR_GRID_FIGURES);
    EXPECT_TRUE(g.m_list.Equals(m_pDoc->m_figButtons));
    EXPECT_EQ(Shown(SBAR_GRID_FIGURES), Entries(m_pDoc->m_figButtons, 0, g.m_nButtonCount));
}

// Back from a diagram without styles of its own, the bar shows the first
// diagram's buttons again.
TEST_F(StyleBarTest, BackFromADiagramWithoutStylesTheBarShowsTheButtonsAgain)
{
    Start(1000, 900);
    wxWindow* pSampleFrame = m_pDoc->GetFirstView()->GetFrame();
    const std::string path = std::string(PrivateSample()) + ".plain.zrd";
    {
        std::ofstream out(path);
        out << "ZARN Diagram File\nVersion 5.07\n";
    }
    ASSERT_TRUE(m_pParts->OpenDocumentFile(path.c_str()));
    Settle();
    std::remove(path.c_str());
    ASSERT_NE(m_pFrame->GetActiveDoc(), m_pDoc);
    EXPECT_EQ(m_pBar->Grid(SBAR_GRID_FIGURES).m_nButtonCount, 0);
    static_cast<wxMDIChildFrame*>(pSampleFrame)->Activate();
    Settle();
    ASSERT_EQ(m_pFrame->GetActiveDoc(), m_pDoc);
    EXPECT_EQ(m_pBar->GetDocument(), m_pDoc);
    const CStyleButtonGrid& g = m_pBar->Grid(SBAR_GRID_FIGURES);
    EXPECT_TRUE(g.m_list.Equals(m_pDoc->m_figButtons));
    ASSERT_GT(g.m_nButtonCount, 0);
    EXPECT_TRUE(g.m_buttons[0]->IsShownOnScreen());
}

TEST_F(StyleBarTest, AScrolledOutFigureStyleIsScrolledToTheLastRowAndPressed)
{
    Start(900, 600);
    // Tall figure buttons leave room for a few rows only.
    m_pDoc->m_figButtons.m_nButtonHeight = 90;
    m_pBar->Rebuild(TRUE, FALSE);
    const CStyleButtonGrid& g = m_pBar->Grid(SBAR_GRID_FIGURES);
    ASSERT_TRUE(g.m_bScrollBar) << "the window is short enough for the figures to scroll";
    ASSERT_NE(g.m_pScrollBar, nullptr);
    const int nCols = g.m_list.m_nColumns;
    const int nLast = g.m_list.GetCount() - 1;
    const int nStyle = g.m_list.GetStyle(nLast);
    EnterUIMode(UIMODE_CREATE_FIGURE, ID_FIGSTYLE_FIRST + (UINT)nStyle);
    Settle();
    const CStyleButton* pButton = g.ButtonOfStyle(nStyle);
    ASSERT_NE(pButton, nullptr);
    EXPECT_TRUE(pButton->IsPressed());
    EXPECT_EQ(g.m_nTop, g.m_nMaxTop);
    // Its row is the last one shown.
    int nIndex = -1;
    for (int i = 0; i < g.m_nButtonCount; ++i)
        if (g.m_buttons[i] == pButton) nIndex = i;
    EXPECT_EQ(nIndex / nCols, g.m_nVisibleRows - 1);
    EXPECT_EQ(g.m_pScrollBar->GetThumbPosition(), g.m_nTop / nCols);
    // Only that button of the bar is pressed; the figure list box names it.
    int nPressed = 0;
    for (int k = 0; k < SBAR_GRID_COUNT; ++k)
        for (int i = 0; i < m_pBar->Grid(k).m_nButtonCount; ++i)
            nPressed += m_pBar->Grid(k).m_buttons[i]->IsPressed() ? 1 : 0;
    EXPECT_EQ(nPressed, 1);
    ASSERT_NE(g.m_pCombo, nullptr);
    EXPECT_EQ((intptr_t)g.m_pCombo->GetClientData((unsigned)g.m_pCombo->GetSelection()), nStyle);

    // The wheel over the grid's band scrolls it back up one row.
    const wxRect rc = g.m_pScrollBar->GetScreenRect();
    EXPECT_TRUE(m_pBar->ScrollWheel(SBAR_LINEUP, CPoint(rc.x - 40, rc.y + 2)));
    EXPECT_EQ(g.m_nTop, g.m_nMaxTop - nCols);
    EXPECT_EQ(g.m_pScrollBar->GetThumbPosition(), g.m_nTop / nCols);
    EXPECT_FALSE(m_pBar->ScrollWheel(SBAR_LINEUP, CPoint(rc.x + 500, rc.y + 2)));
    Shot("style_bar_scrolled");

    // Selecting another command releases every button.
    EnterUIMode(UIMODE_SELECT, 0);
    Settle();
    for (int i = 0; i < g.m_nButtonCount; ++i)
        EXPECT_FALSE(g.m_buttons[i]->IsPressed());
}

TEST_F(StyleBarTest, AClickChoosesTheStyleAndCtrlReleaseSwapsOnlyWithinTheGrid)
{
    Start(1000, 900);
    CStyleButtonGrid& figs = m_pBar->Grid(SBAR_GRID_FIGURES);
    CStyleButtonGrid& labels = m_pBar->Grid(SBAR_GRID_LABELS);
    ASSERT_GE(figs.m_nButtonCount, 3);
    ASSERT_GE(labels.m_nButtonCount, 1);
    CStyleButton* pFirst = figs.m_buttons[0];
    const int nA = pFirst->GetStyle(), nB = figs.m_buttons[2]->GetStyle();
    m_pBar->OnButtonClick(SBAR_GRID_FIGURES, nA);
    EXPECT_EQ(GetUIMode(), UIMODE_CREATE_FIGURE);
    EXPECT_EQ(m_pDoc->GetCurFigStyle(), nA);
    EXPECT_TRUE(pFirst->IsPressed());

    // Released with Ctrl over a label button: nothing changes.
    const wxRect rcLabel = labels.m_buttons[0]->GetScreenRect();
    m_pBar->OnButtonRelease(SBAR_GRID_FIGURES, CPoint(rcLabel.x + 3, rcLabel.y + 3), true);
    EXPECT_EQ(m_pDoc->m_figButtons.GetStyle(0), nA);
    EXPECT_EQ(m_pDoc->m_nSBarWidthOrg, -1);
    // Without Ctrl over the third figure button: nothing either.
    const wxRect rcThird = figs.m_buttons[2]->GetScreenRect();
    m_pBar->OnButtonRelease(SBAR_GRID_FIGURES, CPoint(rcThird.x + 3, rcThird.y + 3), false);
    EXPECT_EQ(m_pDoc->m_figButtons.GetStyle(0), nA);

    // With Ctrl: the two swap places in the document and on the bar, the
    // earlier layout is kept as the backup and the style stays chosen.
    m_pBar->OnButtonRelease(SBAR_GRID_FIGURES, CPoint(rcThird.x + 3, rcThird.y + 3), true);
    EXPECT_EQ(m_pDoc->m_figButtons.GetStyle(0), nB);
    EXPECT_EQ(m_pDoc->m_figButtons.GetStyle(2), nA);
    EXPECT_EQ(m_pDoc->m_figButtonsRestore.GetStyle(0), nA);
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ(figs.m_buttons[0]->GetStyle(), nB);
    EXPECT_EQ(figs.m_buttons[2]->GetStyle(), nA);
    EXPECT_EQ(GetUIMode(), UIMODE_CREATE_FIGURE);
    EXPECT_EQ(m_pDoc->GetCurFigStyle(), nA);
    EXPECT_TRUE(figs.m_buttons[2]->IsPressed());
}

namespace
{

// The screen point of a toolbar's gap, half way down the bar.
CPoint GapPoint(CZarnToolBar* pBar, int nGap)
{
    const wxPoint pt = pBar->ClientToScreen(wxPoint(pBar->GapX(nGap), pBar->GetClientSize().y / 2));
    return CPoint(pt.x, pt.y);
}

CPoint CenterOf(const wxRect& rc)
{
    return CPoint(rc.x + rc.width / 2, rc.y + rc.height / 2);
}

CPoint CommandPoint(CZarnToolBar* pBar, UINT nCommand)
{
    const CRect rc = pBar->CommandRect(nCommand);
    const wxPoint pt =
        pBar->ClientToScreen(wxPoint(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2));
    return CPoint(pt.x, pt.y);
}

class CustomizeTest : public StyleBarTest
{
protected:
    void OpenSheet()
    {
        Command(ID_CUSTOMIZE);
        m_pSheet = GetCustomizeSheet();
        ASSERT_NE(m_pSheet, nullptr);
        Settle();
    }
    void TearDown() override
    {
        if (GetCustomizeSheet()) GetCustomizeSheet()->Close(true);
        Settle();
        StyleBarTest::TearDown();
    }
    // A point over the view, away from every bar.
    CPoint ViewPoint() const { return CenterOf(m_pFrame->GetClientWindow()->GetScreenRect()); }
    void ShotPage(int nPage, const char* pszName)
    {
        m_pSheet->GetNotebook()->SetSelection((size_t)nPage);
        Settle();
        const char* dir = std::getenv("TT_RENDER_PNG_DIR");
        if (!dir) return;
        const wxLongLong until = wxGetLocalTimeMillis() + 600;
        while (wxGetLocalTimeMillis() < until)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
        const wxImage shot = ReadShownPixels(m_pSheet);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        shot.SaveFile(std::string(dir) + "/" + pszName + ".png", wxBITMAP_TYPE_PNG);
    }

    // The toolkit lays a rebuilt bar out before its buttons can be found:
    // waits (at most five seconds) until the command's button is under its
    // own rectangle's centre.
    bool WaitForButton(CZarnToolBar* pBar, UINT nCommand)
    {
        const wxLongLong deadline = wxGetLocalTimeMillis() + 5000;
        while (ToolbarAt(CommandPoint(pBar, nCommand)) != pBar ||
               pBar->CommandAt(CommandPoint(pBar, nCommand)) != nCommand)
        {
            if (wxGetLocalTimeMillis() > deadline) return false;
            Settle();
            wxMilliSleep(10);
        }
        return true;
    }

    CCustomizeSheet* m_pSheet = nullptr;
};

} // namespace

TEST_F(CustomizeTest, ACommandDraggedFromTheListMovesItsButtonOrJoinsTheToolbar)
{
    Start(1100, 800);
    OpenSheet();
    EXPECT_EQ(m_pSheet->GetTitle(), "Customize");
    CZarnToolBar* pStd = m_pFrame->GetStdToolBar();
    CZarnToolBar* pProp = m_pFrame->GetPropertyBar();
    ASSERT_GE(pProp->GetLayout().Find(36531), 0);
    const int nStdCount = pStd->GetLayout().Count();
    // Bold is on the property bar: dragging it onto the standard toolbar
    // moves that button.
    CCustomizeDrag& drag = m_pSheet->Drag();
    drag.PressCommand(36531, CPoint(0, 0));
    EXPECT_TRUE(drag.m_bMovingToolbarButton);
    drag.Move(GapPoint(pStd, 1), true);
    EXPECT_EQ(drag.m_pTargetToolbar, pStd);
    EXPECT_EQ(drag.CursorId(), 2123u);
    drag.Release(GapPoint(pStd, 1));
    EXPECT_LT(pProp->GetLayout().Find(36531), 0);
    EXPECT_EQ(pStd->GetLayout().Find(36531), 1);
    EXPECT_EQ(pStd->GetLayout().Count(), nStdCount + 1);
    ASSERT_TRUE(WaitForButton(pStd, 36531));
    // A command on no toolbar joins the one it is dropped on; dropped
    // nowhere it is not added.
    ASSERT_EQ(FindToolbarWithCommand(33190), nullptr);
    drag.PressCommand(33190, CPoint(0, 0));
    EXPECT_TRUE(drag.m_bNewCommand);
    drag.Release(ViewPoint());
    EXPECT_EQ(FindToolbarWithCommand(33190), nullptr);
    drag.PressCommand(33190, CPoint(0, 0));
    drag.Move(GapPoint(pStd, 0), true);
    EXPECT_EQ(drag.CursorId(), 2125u);
    drag.Release(GapPoint(pStd, 0));
    EXPECT_EQ(pStd->GetLayout().Find(33190), 0);
    ShotPage(1, "customize_commands");
}

TEST_F(CustomizeTest, AButtonDroppedOnItsOwnGapsGainsOrLosesTheSeparatorBeforeIt)
{
    Start(1100, 800);
    OpenSheet();
    CZarnToolBar* pStd = m_pFrame->GetStdToolBar();
    CCustomizeDrag& drag = m_pSheet->Drag();
    ASSERT_EQ(pStd->GetLayout().Find(57601), 1);
    ASSERT_TRUE(WaitForButton(pStd, 57601));
    EXPECT_TRUE(drag.PressOutside(CommandPoint(pStd, 57601)));
    EXPECT_EQ(drag.m_nArmedCommand, 57601u);
    drag.Move(GapPoint(pStd, 2), true); // its right-hand gap
    EXPECT_TRUE(drag.m_bMovingToolbarButton);
    drag.Release(GapPoint(pStd, 2));
    EXPECT_TRUE(pStd->GetLayout().IsSeparatorAt(1));
    EXPECT_EQ(pStd->GetLayout().Find(57601), 2);
    ASSERT_TRUE(WaitForButton(pStd, 57601));
    drag.PressOutside(CommandPoint(pStd, 57601));
    drag.Move(GapPoint(pStd, 2), true); // now its left-hand gap
    drag.Release(GapPoint(pStd, 2));
    EXPECT_EQ(pStd->GetLayout().m_ids, DefaultStdToolbarLayout());
}

TEST_F(CustomizeTest, AToolbarsOnlyButtonDraggedOffStaysWithAMessage)
{
    Start(1100, 800);
    OpenSheet();
    CZarnToolBar* pProp = m_pFrame->GetPropertyBar();
    const int one[1] = {36531};
    ASSERT_TRUE(pProp->Rebuild(one, 1));
    ASSERT_TRUE(WaitForButton(pProp, 36531));
    CCustomizeDrag& drag = m_pSheet->Drag();
    ASSERT_TRUE(drag.PressOutside(CommandPoint(pProp, 36531)));
    drag.Move(ViewPoint(), true);
    EXPECT_EQ(drag.CursorId(), 2124u);
    const size_t nBefore = m_shell.m_texts.size();
    drag.Release(ViewPoint());
    ASSERT_EQ(m_shell.m_texts.size(), nBefore + 1);
    EXPECT_EQ(m_shell.m_texts.back(),
              "Cannot remove toolbar control.  Toolbars must always have at least one control.");
    EXPECT_EQ(pProp->GetLayout().m_ids, std::vector<int>{36531});

    // A click on a toolbar button with the sheet open runs no command.
    CZarnView* pView = m_pFrame->GetActiveView();
    const float fZoom = pView->GetZoomPercent();
    wxCommandEvent press(wxEVT_TOOL, WxIdOfCommand(36517));
    press.SetEventObject(m_pFrame->GetStdToolBar());
    m_pFrame->GetStdToolBar()->HandleWindowEvent(press);
    EXPECT_EQ(pView->GetZoomPercent(), fZoom);
}

TEST_F(CustomizeTest, AStyleButtonDraggedOffIsRemovedWithOneBackupThatResetBringsBack)
{
    Start(1100, 900);
    OpenSheet();
    const CStyleButtonList before = m_pDoc->m_figButtons;
    CStyleButtonGrid& g = m_pBar->Grid(SBAR_GRID_FIGURES);
    ASSERT_GE(g.m_nButtonCount, 2);
    CCustomizeDrag& drag = m_pSheet->Drag();
    for (int n = 0; n < 2; ++n)
    {
        const int nStyle = g.m_buttons[0]->GetStyle();
        ASSERT_TRUE(drag.PressOutside(CenterOf(g.m_buttons[0]->GetScreenRect())));
        EXPECT_EQ(drag.m_nArmedStyle, nStyle);
        drag.Move(ViewPoint(), true);
        EXPECT_TRUE(drag.m_bMovingStyleButton);
        drag.Release(ViewPoint());
        Settle();
        EXPECT_LT(m_pDoc->m_figButtons.IndexOfStyle(nStyle), 0);
        EXPECT_EQ(m_pDoc->m_figButtons.GetCount(), before.GetCount() - 1 - n);
    }
    // The backup is the layout before the first change.
    EXPECT_TRUE(m_pDoc->m_figButtonsRestore.Equals(before));
    EXPECT_TRUE(m_pDoc->IsModified());
    Shot("customize_style_removed");
    m_pSheet->ResetBar(2);
    EXPECT_TRUE(m_pDoc->m_figButtons.Equals(before));
    EXPECT_TRUE(g.m_list.Equals(before));
}

TEST_F(CustomizeTest, AStyleFromTheListIsInsertedAtTheSlotAndMovedButtonsKeepTheirOrder)
{
    Start(1100, 900);
    OpenSheet();
    CStyleButtonGrid& g = m_pBar->Grid(SBAR_GRID_FIGURES);
    ASSERT_GE(g.m_nButtonCount, 3);
    // A figure style that has lost its button.
    const int nFree = m_pDoc->m_figButtons.GetStyle(2);
    m_pDoc->m_figButtons.RemoveAt(2);
    m_pBar->Rebuild(TRUE, FALSE);
    Settle();
    CCustomizeDrag& drag = m_pSheet->Drag();
    drag.PressStyle(SBAR_GRID_FIGURES, nFree, CPoint(0, 0));
    EXPECT_TRUE(drag.m_bNewStyle);
    // The left edge of the second button: slot 1, entry 1.
    const wxRect rc = g.m_buttons[1]->GetScreenRect();
    const CPoint pt(rc.x + 2, rc.y + rc.height / 2);
    drag.Move(pt, true);
    EXPECT_EQ(drag.m_nTargetSlot, 1);
    drag.Release(pt);
    Settle();
    EXPECT_EQ(m_pDoc->m_figButtons.GetStyle(1), nFree);
    EXPECT_EQ(g.m_buttons[1]->GetStyle(), nFree);
    ShotPage(3, "customize_styles");
}

TEST_F(CustomizeTest, TheWidthDragStaysWithinItsLimitsAndNoCategoryListsTheUncategorised)
{
    Start(1100, 800);
    OpenSheet();
    CCustomizeDrag& drag = m_pSheet->Drag();
    const wxRect rc = m_pBar->GetScreenRect();
    const CPoint edge(rc.x + rc.width + 1, rc.y + 50);
    ASSERT_TRUE(CCustomizeDrag::IsOverStyleBarEdge(edge));
    ASSERT_TRUE(drag.PressOutside(edge));
    EXPECT_TRUE(drag.m_bResizing);
    drag.Move(CPoint(edge.x + 40, edge.y), true);
    EXPECT_EQ(m_pDoc->m_nSBarWidth, rc.width + 40);
    EXPECT_EQ(m_pBar->GetSize().x, rc.width + 40);
    drag.Move(CPoint(edge.x + 900, edge.y), true);
    EXPECT_EQ(m_pDoc->m_nSBarWidth, 300);
    drag.Move(CPoint(edge.x - 900, edge.y), true);
    EXPECT_EQ(m_pDoc->m_nSBarWidth, 90);
    drag.Release(CPoint(edge.x - 900, edge.y));
    EXPECT_EQ(m_pDoc->m_nSBarWidthOrg, rc.width);
    Shot("customize_narrow_bar");

    // "(no category)" lists the figure styles without a category.
    m_pSheet->SelectStyleTreeItem(SBAR_GRID_FIGURES, "(no category)");
    std::vector<int> want;
    for (int i = 0; i < m_pDoc->GetFigStyles()->GetCount(); ++i)
    {
        const CFigStyle* p = m_pDoc->GetFigStyles()->GetFigStyle(i);
        if (!p->m_bLabel && p->m_strCategory.IsEmpty()) want.push_back(i);
    }
    EXPECT_EQ(m_pSheet->m_styles, want);
    ASSERT_EQ(m_pSheet->m_pStyles->GetItemCount(), want.size());
    if (!want.empty())
    {
        EXPECT_EQ(m_pSheet->m_pStyles->GetStyleOfRow(0), want[0]);
    }
    EXPECT_EQ(m_pSheet->m_pStyles->GetStyleOfRow(want.size()), -1);
    ShotPage(0, "customize_toolbars");
    ShotPage(2, "customize_style_bar");
    ShotPage(4, "customize_options");
}

TEST_F(CustomizeTest, TheToolbarsPictureMarksTheSelectedBarAndHelpOpensTheSheetsTopic)
{
    Start(1100, 800);
    OpenSheet();
    EXPECT_EQ(m_pSheet->GetBarPicture(), IDB_TOOLBARS_ALL);
    std::vector<DWORD> topics;
    const AppHelpHandler saved = SetAppHelpHandler(
        [&](DWORD dwTopic)
        {
            topics.push_back(dwTopic);
            return true;
        });
    const UINT pictures[3] = {IDB_TOOLBARS_STANDARD, IDB_TOOLBARS_PROPERTY_BAR,
                              IDB_TOOLBARS_STYLE_BAR};
    for (int nItem : {1, 2, 0})
    {
        m_pSheet->m_pBars->SetSelection(nItem);
        wxCommandEvent select(wxEVT_LISTBOX, m_pSheet->m_pBars->GetId());
        select.SetInt(nItem);
        select.SetEventObject(m_pSheet->m_pBars);
        m_pSheet->m_pBars->ProcessWindowEvent(select);
        EXPECT_EQ(m_pSheet->GetBarPicture(), pictures[nItem]) << nItem;
        if (nItem == 1) ShotPage(0, "customize_toolbars_property_bar");
    }
    auto* pHelp = m_pSheet->FindWindow(ID_CUSTOMIZE_HELP);
    ASSERT_NE(pHelp, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, ID_CUSTOMIZE_HELP);
    click.SetEventObject(pHelp);
    pHelp->ProcessWindowEvent(click);
    SetAppHelpHandler(saved);
    EXPECT_EQ(topics, std::vector<DWORD>{kCustomizeHelpTopic});
    EXPECT_NE(GetCustomizeSheet(), nullptr) << "help leaves the sheet open";
}
