// The main window in a real window system (run under xvfb-run): the start-up
// parts open a diagram file into a document window with menus, both
// toolbars and the status bar; an unreadable file is refused with a message
// and opens nothing; the stored placement is applied on the next start; the
// snap button shows its second image; a second start of the application
// restores the placement, a stored toolbar layout and the rulers setting
// through the profile; a font size out of range typed into the box is
// refused with its message; the File menu's Open and Save As go through
// the document manager and write a file that reads back the same; the
// alignment buttons align the selected figures and show it; leaving the
// program closes the text editor; the toolbar hit tests find buttons and
// gaps where the toolkit put them; the picker slots stay empty gaps of
// their width until a factory makes pickers, whose commands then change
// the selection and which the update pass fills; the program-wide helpers
// reach the status bar, the window and the active document through the
// main window; the Connectors and Figures menus restyle the selection.
#include "editor/shell/frame/main_frame.h"

#include "editor/editing/undo_engine.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/connectors/connector.h"
#include "editor/model/styles/fig_style.h"
#include "editor/model/objects/figure.h"
#include "editor/model/objects/obj_list.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/common/shell_helpers.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/commands/picker_commands.h"
#include "editor/shell/bars/toolbar_pickers.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/tests/shell_window_fixture.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/app/zarn_wx_app.h"
#include "platform/gdi/dc/gdi_objects.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/tests/wx_gui_app.h"

#include <algorithm>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <map>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <utility>

namespace
{

class MainFrameTest : public ShellWindowTest
{
protected:
    void Start()
    {
        m_pParts = new CZarnWindowParts;
        ASSERT_TRUE(m_pParts->CreateDocTemplate());
        ASSERT_TRUE(m_pParts->CreateMainFrame());
        m_pParts->ShowMainWindow();
        m_pFrame = m_pParts->GetMainFrame();
    }
};

} // namespace

TEST_F(MainFrameTest, TheSampleDiagramOpensInAWindowWithMenusToolbarsAndStatusBar)
{
    Start();
    ASSERT_NE(m_pFrame, nullptr);
    wxMenuBar* pMenus = m_pFrame->GetMenuBar();
    ASSERT_NE(pMenus, nullptr);
    for (const char* title : {"&File", "&Edit", "&View", "F&igures", "&Connectors", "&Labels"})
        EXPECT_NE(pMenus->FindMenu(title), wxNOT_FOUND) << title;
    EXPECT_NE(pMenus->FindItem(WxIdOfCommand(ID_ZOOM_PAGE_WIDTH)), nullptr);
    ASSERT_NE(m_pFrame->GetStdToolBar(), nullptr);
    ASSERT_NE(m_pFrame->GetPropertyBar(), nullptr);
    EXPECT_EQ(m_pFrame->GetStdToolBar()->GetLayout().m_ids, DefaultStdToolbarLayout());
    EXPECT_NE(m_pFrame->GetStdToolBar()->GetComboBox(ID_ZOOM_COMBO), nullptr);
    ASSERT_NE(m_pFrame->GetStatusBar(), nullptr);
    EXPECT_EQ(m_pFrame->GetStatusBar()->GetFieldsCount(), STATUS_PANE_COUNT);

    EXPECT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnView* pView = m_pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(m_pFrame->GetActiveDoc(), nullptr);
    EXPECT_GT(m_pFrame->GetActiveDoc()->GetObjCount(), 0);
    EXPECT_EQ(GetActiveZarnView(), pView);
    EXPECT_EQ(m_pFrame->GetStatusBar()->GetStatusText(STATUS_PANE_ZOOM),
              wxString::Format(" %d%%", (int)(pView->GetZoomPercent() + 0.5f)));

    // The update pass leaves both bars working and enables the zoom button
    // and box for the open view; a press on the button zooms the view.
    CZarnToolBar* pStd = m_pFrame->GetStdToolBar();
    m_pFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(pStd->IsEnabled());
    EXPECT_TRUE(m_pFrame->GetPropertyBar()->IsEnabled());
    EXPECT_TRUE(pStd->GetToolEnabled(WxIdOfCommand(ID_ZOOM_IN_BUTTON)));
    EXPECT_TRUE(pStd->GetComboBox(ID_ZOOM_COMBO)->IsEnabled());
    const float fZoom = pView->GetZoomPercent();
    wxCommandEvent press(wxEVT_TOOL, WxIdOfCommand(ID_ZOOM_IN_BUTTON));
    press.SetEventObject(pStd);
    pStd->HandleWindowEvent(press);
    EXPECT_GT(pView->GetZoomPercent(), fZoom);

    // Snap off shows the snap button's second image (table position 44).
    auto updateSnap = [&]
    {
        wxUpdateUIEvent event(WxIdOfCommand(ID_SNAP_TO_GRID));
        m_pFrame->ProcessWindowEvent(event);
    };
    m_pFrame->GetActiveDoc()->m_bAlignToGrid = TRUE;
    updateSnap();
    EXPECT_EQ(pStd->GetCommandImage(ID_SNAP_TO_GRID), 43);
    m_pFrame->GetActiveDoc()->m_bAlignToGrid = FALSE;
    updateSnap();
    EXPECT_EQ(pStd->GetCommandImage(ID_SNAP_TO_GRID), 44);
    m_pFrame->GetActiveDoc()->m_bAlignToGrid = TRUE;
    updateSnap();
    EXPECT_EQ(pStd->GetCommandImage(ID_SNAP_TO_GRID), 43);
}

TEST_F(MainFrameTest, WithTheStyleBarCollapsedThePropertyBarStartsWithTheStylePickers)
{
    ZarnSettings().CollapsedStyleBar = 1;
    ZarnSettings().AutoStyleButtons = 1;
    Start();
    ASSERT_NE(m_pFrame, nullptr);
    const std::vector<int>& ids = m_pFrame->GetPropertyBar()->GetLayout().m_ids;
    ASSERT_GE(ids.size(), 9u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 9),
              (std::vector<int>{36561, 0, 36567, 0, 36565, 0, 36566, 0, 32775}));
    // Expanding takes them away again.
    EXPECT_TRUE(m_pFrame->GetPropertyBar()->RemoveStylePickers(true));
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 3), (std::vector<int>{36561, 0, 32775}));
}

TEST_F(MainFrameTest, AnUnreadableFileIsRefusedWithAMessageAndOpensNoWindow)
{
    Start();
    const std::string path = testing::TempDir() + "/garbage.zrd";
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fputs("not a diagram at all", f);
        std::fclose(f);
    }
    for (const std::string& p : {path, testing::TempDir() + "/missing.zrd"})
    {
        const int nBefore = (int)m_shell.m_texts.size();
        EXPECT_FALSE(m_pParts->OpenDocumentFile(p.c_str())) << p;
        EXPECT_EQ((int)m_shell.m_texts.size(), nBefore + 1) << p;
    }
    wxTheApp->ProcessIdle();
    EXPECT_EQ(m_pFrame->GetActiveView(), nullptr);
    EXPECT_TRUE(m_pFrame->GetDocumentManager()->GetDocumentsVector().empty());
    std::remove(path.c_str());
}

TEST_F(MainFrameTest, AFirstStartKeepsTheDefaultPlacementAndTheNextUsesTheStoredRectangle)
{
    Start();
    EXPECT_EQ(ZarnPlacement().NormalPosition.left, ZarnPlacement().NormalPosition.right);
    // Whole on the screen, wherever the window manager puts it.
    EXPECT_LE(m_pFrame->GetSize().x, wxGetClientDisplayRect().width);
    EXPECT_LE(m_pFrame->GetSize().y, wxGetClientDisplayRect().height);
    m_pFrame->SetSize(40, 30, 700, 500);
    wxTheApp->ProcessIdle();
    const wxRect closed = m_pFrame->GetRect();
    CloseFrame();
    const RECT rc = ZarnPlacement().NormalPosition;
    EXPECT_EQ(rc.right - rc.left, closed.width);
    EXPECT_EQ(rc.bottom - rc.top, closed.height);

    Start();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(m_pFrame->GetSize(), closed.GetSize());
}

TEST_F(MainFrameTest, AStatusTextWaitsWhileTheBarIsNarrowerThanItsPanes)
{
    // A window the window manager has not sized yet has a bar narrower than
    // its fixed panes; repainting a pane of negative width would hand the
    // window system an invalid rectangle.
    Start();
    wxStatusBar* pBar = m_pFrame->GetStatusBar();
    ASSERT_NE(pBar, nullptr);
    pBar->SetSize(40, pBar->GetSize().y);
    wxRect rc;
    ASSERT_TRUE(pBar->GetFieldRect(STATUS_PANE_MESSAGE, rc));
    ASSERT_LE(rc.width, 0) << "the bar is " << pBar->GetSize().x << " wide";
    m_pFrame->SetStatusText("waiting", STATUS_PANE_MESSAGE);
    EXPECT_NE(pBar->GetStatusText(STATUS_PANE_MESSAGE), "waiting");

    m_pFrame->SendSizeEvent();
    for (int i = 0; i < 20 && pBar->GetStatusText(STATUS_PANE_MESSAGE) != "waiting"; ++i)
    {
        wxYield();
        wxTheApp->ProcessIdle();
    }
    EXPECT_EQ(pBar->GetStatusText(STATUS_PANE_MESSAGE), "waiting");
    m_pFrame->SetStatusText("at once", STATUS_PANE_MESSAGE);
    EXPECT_EQ(pBar->GetStatusText(STATUS_PANE_MESSAGE), "at once");
}

TEST_F(MainFrameTest, ASecondStartRestoresThePlacementTheStoredToolbarLayoutAndTheRulersSetting)
{
    CTempRegistry reg;
    const auto cwd = std::filesystem::current_path();
    CWxZarnDesktop desktop;
    const int nRulers = ZarnSettings().ShowRulers;
    // The layout a customised property bar would have stored.
    const std::vector<int> stored = {32775, 0, 32776, 0, 36531, 36532};
    wxRect closed;
    {
        CZarnWindowParts parts;
        CZarnApp app(parts, desktop);
        ASSERT_TRUE(app.InitInstance(""));
        std::filesystem::current_path(cwd);
        CMainFrame* pFrame = parts.GetMainFrame();
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pFrame->GetPropertyBar()->GetLayout().m_ids, DefaultPropertyBarLayout());
        pFrame->SetSize(60, 50, 640, 480);
        wxTheApp->ProcessIdle();
        closed = pFrame->GetRect();
        wxCommandEvent toggle(wxEVT_MENU, WxIdOfCommand(33083));
        pFrame->ProcessWindowEvent(toggle);
        CToolbarLayout layout;
        layout.Assign(stored.data(), (int)stored.size());
        ASSERT_TRUE(SaveToolbarLayout(app.m_profile, ID_PROPERTY_BAR, layout));
        pFrame->Close(true);
        wxTheApp->ProcessIdle();
        app.ExitInstance();
    }
    // A new process: what is in memory is forgotten and read again.
    reg.Reload();
    ZarnSettings() = CZarnSettings();
    ZarnPlacement() = CZarnPlacement();
    CZarnWindowParts parts;
    CZarnApp app(parts, desktop);
    ASSERT_TRUE(app.InitInstance(""));
    std::filesystem::current_path(cwd);
    CMainFrame* pFrame = parts.GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    wxTheApp->ProcessIdle();
    EXPECT_EQ(pFrame->GetSize(), closed.GetSize());
    EXPECT_EQ(ZarnSettings().ShowRulers, nRulers ? 0 : 1);
    EXPECT_EQ(pFrame->GetPropertyBar()->GetLayout().m_ids, stored);
    EXPECT_EQ(pFrame->GetStdToolBar()->GetLayout().m_ids, DefaultStdToolbarLayout());
    pFrame->Close(true);
    wxTheApp->ProcessIdle();
    app.ExitInstance();
}

TEST_F(MainFrameTest, TwoHundredTypedIntoTheFontSizeBoxGivesTheRangeMessageAndChangesNothing)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->SelectAll();
    auto* pBox = wxDynamicCast(FindToolbarControl(ID_FONT_SIZE_COMBO), wxComboBox);
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(pBox->GetParent(), m_pFrame->GetPropertyBar());
    auto enter = [&](const char* text)
    {
        pBox->SetValue(text);
        wxCommandEvent event(wxEVT_TEXT_ENTER, pBox->GetId());
        event.SetEventObject(pBox);
        event.SetString(text);
        pBox->ProcessWindowEvent(event);
    };
    const int nBefore = (int)m_shell.m_texts.size();
    enter("200");
    EXPECT_EQ((int)m_shell.m_texts.size(), nBefore + 1);
    EXPECT_EQ(m_shell.m_texts.back(), "Enter a font size between 4 and 128");
    EXPECT_FALSE(pDoc->CanUndo()) << "nothing changed";

    enter("20");
    EXPECT_EQ((int)m_shell.m_texts.size(), nBefore + 1);
    EXPECT_TRUE(pDoc->CanUndo()) << "the selected figures took the size";
}

TEST_F(MainFrameTest, ASubmenuIsGreyedUnlessOneOfItsCommandsIsEnabled)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    auto submenu = [&](const char* menu, const char* label) -> wxMenuItem*
    {
        wxMenuBar* pBar = m_pFrame->GetMenuBar();
        for (size_t i = 0; i < pBar->GetMenuCount(); ++i)
            if (pBar->GetMenuLabel(i) == menu)
                for (wxMenuItem* pItem : pBar->GetMenu(i)->GetMenuItems())
                    if (pItem->IsSubMenu() && pItem->GetItemLabel() == label) return pItem;
        return nullptr;
    };
    wxMenuItem* pGrouping = submenu("&Edit", "&Grouping");
    wxMenuItem* pCenter = submenu("F&igures", "&Center on Page");
    ASSERT_NE(pGrouping, nullptr);
    ASSERT_NE(pCenter, nullptr);

    pDoc->ClearSelection(FALSE);
    m_pFrame->EnableSubmenus();
    EXPECT_FALSE(pGrouping->IsEnabled());

    pDoc->SelectAll();
    ASSERT_TRUE(pDoc->CanGroupSelection());
    m_pFrame->EnableSubmenus();
    EXPECT_TRUE(pGrouping->IsEnabled());
    // Center on Page follows command 40012, which has no code here yet.
    EXPECT_EQ(pCenter->IsEnabled(), m_pFrame->IsCommandEnabled(40012, m_pFrame->TakeSnapshot()));

    // Opening a menu labels the zoom items from their settings again.
    ZarnSettings().Zoom[0] = 150;
    wxMenuEvent open(wxEVT_MENU_OPEN, 0, m_pFrame->GetMenuBar()->GetMenu(0));
    m_pFrame->ProcessWindowEvent(open);
    wxMenuItem* pZoom = m_pFrame->GetMenuBar()->FindItem(WxIdOfCommand(ID_ZOOM_PRESET1));
    ASSERT_NE(pZoom, nullptr);
    EXPECT_EQ(pZoom->GetItemLabel(), "&1 150%");
}

TEST_F(MainFrameTest, DroppedDiagramsOpenDroppedPicturesBecomeFiguresAndOtherFilesGiveMessage618)
{
    Start();
    wxArrayString diagram;
    diagram.Add(PrivateSample());
    m_pFrame->DropFiles(diagram);
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    const int nObjects = pDoc->GetObjCount();

    std::string picture = TT_EDITOR_SAMPLE;
    picture.replace(picture.rfind("Samples/"), std::string::npos, "Clipart/Star.bmp");
    const std::string other = testing::TempDir() + "/notes.txt";
    if (FILE* f = std::fopen(other.c_str(), "wb"))
    {
        std::fputs("plain words", f);
        std::fclose(f);
    }
    wxArrayString files;
    files.Add(wxString::FromUTF8(other.c_str()));
    files.Add(wxString::FromUTF8(picture.c_str()));
    const int nBefore = (int)m_shell.m_texts.size();
    // What the view shows when the files come in: a window just opened may
    // still be taking its size, so the area is read at the drop, not later.
    CRect rcVisible;
    ASSERT_TRUE(GetActiveViewArea(rcVisible));
    m_pFrame->DropFiles(files);
    EXPECT_EQ((int)m_shell.m_texts.size(), nBefore + 1);
    EXPECT_EQ(m_shell.m_texts.back(),
              "Unable to open the file or to recognize it as a supported graphics format.");
    EXPECT_EQ(pDoc->GetObjCount(), nObjects + 1)
        << "the picture after the refused file still goes in";
    EXPECT_TRUE(pDoc->CanUndo());
    // It went to the centre of what the view showed (the open started the
    // insert places afresh); a grid may pull it by up to one grid step.
    const CPoint centre = rcVisible.CenterPoint();
    const int tolerance = pDoc->m_bAlignToGrid ? std::max(pDoc->m_nSnapX, pDoc->m_nSnapY) : 1;
    const auto* pPicture = static_cast<const CFigure*>(pDoc->m_pObjList->GetTailObj());
    EXPECT_NEAR(pPicture->GetBounds().left, centre.x, tolerance);
    EXPECT_NEAR(pPicture->GetBounds().top, centre.y, tolerance);
    std::remove(other.c_str());
}

TEST_F(MainFrameTest, TheFileMenuSavesTheSampleAsANewFileThatReopensToTheSameBytes)
{
    Start();
    auto* pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
    ASSERT_NE(pManager, nullptr);
    const std::string first = testing::TempDir() + "/saved_first.zrd";
    const std::string second = testing::TempDir() + "/saved_second.zrd";
    std::string chosen = PrivateSample();
    pManager->Hooks().runFileDialog = [&](const CFileDialogRequest&, CFileDialogResult& result)
    {
        result.paths = {chosen.c_str()};
        return true;
    };
    const auto command = [&](UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    };
    // The commands reach the document manager through the frame's menu.
    command(ID_FILE_OPEN);
    ASSERT_NE(m_pFrame->GetActiveDoc(), nullptr);
    chosen = first;
    command(ID_FILE_SAVE_AS);
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_STREQ(pDoc->GetPathName(), first.c_str());
    EXPECT_EQ(m_pFrame->GetActiveChild()->GetTitle(), "saved_first.zrd");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(first.c_str(), bytes));
    EXPECT_EQ(pManager->GetMostRecentFile().str(), first);

    for (wxDocument* pOpen : m_pFrame->GetDocumentManager()->GetDocumentsVector())
        pOpen->Modify(false);
    m_pFrame->GetDocumentManager()->CloseDocuments();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(m_pFrame->GetDocumentManager()->GetDocumentsVector().empty());
    chosen = first;
    command(ID_FILE_OPEN);
    ASSERT_NE(m_pFrame->GetActiveDoc(), nullptr);
    chosen = second;
    command(ID_FILE_SAVE_AS);
    std::string again;
    ASSERT_TRUE(ReadWholeFile(second.c_str(), again));
    EXPECT_EQ(again, bytes);
    EXPECT_TRUE(m_shell.m_texts.empty());
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST_F(MainFrameTest, TheAutosaveTimerFollowsTheSettingsAndSavesTheModifiedDiagrams)
{
    ZarnSettings().AutoSave = 1;
    ZarnSettings().AutoBackup = 0;
    ZarnSettings().AutoSaveMinutes = 3;
    Start();
    const wxTimer& timer = m_pFrame->GetAutoSaveTimer();
    EXPECT_EQ(timer.GetId(), 5);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetInterval(), 180000);

    std::string sample;
    ASSERT_TRUE(ReadWholeFile(TT_EDITOR_SAMPLE, sample));
    const std::string path = testing::TempDir() + "/autosaved.zrd";
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(sample.data(), 1, sample.size(), f);
        std::fclose(f);
    }
    ASSERT_TRUE(m_pParts->OpenDocumentFile(path.c_str()));
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    pDoc->m_nSnapX = 48;
    pDoc->SetModifiedFlag(TRUE);
    // Not while a property sheet is open.
    g_bPropSheetOpen = TRUE;
    m_pFrame->AutoSaveAllDocuments();
    g_bPropSheetOpen = FALSE;
    EXPECT_TRUE(pDoc->IsModified());
    m_pFrame->AutoSaveAllDocuments();
    EXPECT_FALSE(pDoc->IsModified());
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(path.c_str(), saved));
    EXPECT_NE(saved.find("\r\nSnapX 48\r\n"), std::string::npos);

    // AutoSave off stops the timer; a user save with it on starts it again.
    ZarnSettings().AutoSave = 0;
    m_pFrame->RestartAutoSaveTimer();
    EXPECT_FALSE(timer.IsRunning());
    ZarnSettings().AutoSave = 1;
    ZarnSettings().AutoSaveMinutes = 1;
    pDoc->SetModifiedFlag(TRUE);
    wxCommandEvent save(wxEVT_MENU, WxIdOfCommand(ID_FILE_SAVE));
    m_pFrame->ProcessWindowEvent(save);
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetInterval(), 60000);
    EXPECT_TRUE(m_shell.m_texts.empty());
    pDoc->Modify(false);
    std::remove(path.c_str());
}

TEST_F(MainFrameTest, TheRightAlignButtonAlignsTheSelectedFiguresAndIsTickedAfterwards)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    // An ungrouped figure with text whose alignment no preset fixes.
    CFigure* pFig = nullptr;
    for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos && !pFig;)
        if (CDiagramObject* pObj = pDoc->m_pObjList->GetNextObj(pos);
            pObj->GetKind() == OBJKIND_FIGURE)
        {
            auto* pCandidate = static_cast<CFigure*>(pObj);
            if (pCandidate->HasTextBoxes() && !pCandidate->IsGrouped() &&
                !pCandidate->IsJunction() && !(pCandidate->m_attribs.m_dwBehavior[0] & 0x100000))
                pFig = pCandidate;
        }
    ASSERT_NE(pFig, nullptr);
    pDoc->ClearSelection(FALSE);
    pDoc->AddObjToSel(pFig, 2, FALSE);
    auto press = [&](UINT nCommand)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nCommand));
        m_pFrame->ProcessWindowEvent(event);
    };
    // What a button (or a menu item) of the command shows.
    auto shown = [&](UINT nCommand)
    {
        wxUpdateUIEvent event(WxIdOfCommand(nCommand));
        m_pFrame->ProcessWindowEvent(event);
        EXPECT_TRUE(event.GetSetChecked()) << nCommand;
        return std::make_pair(event.GetEnabled(), event.GetChecked());
    };
    press(36505);
    EXPECT_EQ(pFig->m_attribs.m_wTextFormat & 0x07, 0x04);
    EXPECT_EQ(shown(36507), std::make_pair(true, false));
    press(36507);
    EXPECT_EQ(pFig->m_attribs.m_wTextFormat & 0x07, 0x01);
    EXPECT_EQ(shown(36507), std::make_pair(true, true));
    EXPECT_EQ(shown(36505), std::make_pair(true, false));
    EXPECT_TRUE(pDoc->CanUndo());
}

namespace
{
// The open text editor of the active view: counts its closings.
class CClosingEditor : public IShellWindows
{
public:
    bool IsViewEditingText() override { return true; }
    void CloseViewText() override { ++m_nClosed; }
    int m_nClosed = 0;
};
} // namespace

TEST_F(MainFrameTest, LeavingTheProgramClosesTheTextEditor)
{
    Start();
    CClosingEditor editor;
    CScopedShellWindows installed(&editor);
    wxActivateEvent leave(wxEVT_ACTIVATE, false, m_pFrame->GetId());
    m_pFrame->ProcessWindowEvent(leave);
    wxTheApp->ProcessPendingEvents();
    // Another window of the program still active keeps the editor open.
    bool bProgramActive = false;
    for (wxWindow* pWnd : wxTopLevelWindows)
        if (auto* pTop = wxDynamicCast(pWnd, wxTopLevelWindow); pTop && pTop->IsActive())
            bProgramActive = true;
    EXPECT_EQ(editor.m_nClosed, bProgramActive ? 0 : 1);

    // Activation closes nothing.
    wxActivateEvent come(wxEVT_ACTIVATE, true, m_pFrame->GetId());
    m_pFrame->ProcessWindowEvent(come);
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(editor.m_nClosed, bProgramActive ? 0 : 1);
}

TEST_F(MainFrameTest, TheToolbarHitTestsFindTheButtonsAndTheGapsBetweenThem)
{
    Start();
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    CZarnToolBar* pBar = m_pFrame->GetStdToolBar();
    ASSERT_NE(pBar, nullptr);
    const std::vector<int>& ids = pBar->GetLayout().m_ids;
    const int nCount = (int)ids.size();
    ASSERT_GT(nCount, 3);
    auto toScreen = [&](int x, int y)
    {
        const wxPoint pt = pBar->ClientToScreen(wxPoint(x, y));
        return CPoint(pt.x, pt.y);
    };

    const CRect rcFirst = pBar->CommandRect((UINT)ids[0]);
    ASSERT_FALSE(rcFirst.IsRectEmpty()) << "the toolkit's rectangles are read";
    // Entries that do not fit go to the toolkit's overflow menu and have no
    // rectangle; their gaps stay where the shown ones end.
    int xLast = -1, xShownEnd = 0;
    for (int i = 0; i < nCount; ++i)
    {
        const int xGap = pBar->GapX(i);
        EXPECT_GE(xGap, xLast) << "gaps run left to right, at " << i;
        xLast = xGap;
        const CRect rc =
            ids[(size_t)i] ? pBar->CommandRect((UINT)ids[(size_t)i]) : CRect(0, 0, 0, 0);
        if (rc.IsRectEmpty()) continue;
        xShownEnd = rc.right;
        EXPECT_EQ(xGap, rc.left) << ids[(size_t)i];
        EXPECT_EQ(pBar->CommandAt(toScreen(rc.CenterPoint().x, rc.CenterPoint().y)),
                  (UINT)ids[(size_t)i]);
    }
    EXPECT_EQ(pBar->GapX(nCount), xShownEnd);
    EXPECT_EQ(pBar->GapX(-1), -1);
    EXPECT_EQ(pBar->GapX(nCount + 1), -1);

    // A separator is no command; the nearest gap, the lower one on a tie.
    const int nSep = (int)(std::find(ids.begin(), ids.end(), 0) - ids.begin());
    ASSERT_LT(nSep, nCount);
    const int xSepMid = (pBar->GapX(nSep) + pBar->GapX(nSep + 1)) / 2;
    EXPECT_EQ(pBar->CommandAt(toScreen(xSepMid, rcFirst.CenterPoint().y)), 0u);
    EXPECT_EQ(pBar->NearestGap(toScreen(pBar->GapX(2) + 1, 0).x), 2);
    const int x1 = pBar->GapX(1), x2 = pBar->GapX(2);
    if ((x2 - x1) % 2 == 0)
    {
        EXPECT_EQ(pBar->NearestGap(toScreen((x1 + x2) / 2, 0).x), 1);
    }
    EXPECT_EQ(pBar->NearestGap(toScreen(-500, 0).x), 0);
    EXPECT_EQ(pBar->GapX(pBar->NearestGap(toScreen(10000, 0).x)), xShownEnd);

    // The frame finds the toolbar under a point and its gap.
    const CPoint ptFirst = toScreen(rcFirst.left + 1, rcFirst.CenterPoint().y);
    EXPECT_EQ(ToolbarAt(ptFirst), pBar);
    int nGap = -1;
    EXPECT_EQ(ToolbarGapAt(ptFirst, nGap), pBar);
    EXPECT_EQ(nGap, 0);
    const wxRect rcFrame = m_pFrame->GetScreenRect();
    EXPECT_EQ(ToolbarGapAt(CPoint(rcFrame.GetRight() + 50, rcFrame.GetBottom() + 50), nGap),
              nullptr);
    EXPECT_EQ(nGap, -1);
}

namespace
{
// A picker as the code that provides them makes one: a control on the
// toolbar with the command's id, holding a value.
class CFakePicker : public wxStaticText, public IToolbarPicker
{
public:
    CFakePicker(wxWindow* pParent, UINT nCommand, const wxSize& size)
        : wxStaticText(pParent, WxIdOfCommand(nCommand), wxString(), wxDefaultPosition, size,
                       wxST_NO_AUTORESIZE)
    {
    }
    wxControl* GetWindow() override { return this; }
    int GetValue() const override { return m_nValue; }
    void SetValue(int nValue) override { m_nValue = nValue; }
    void SetDocument(CZarnDoc* pDoc) override { m_pDoc = pDoc; }
    // The user picks a value: the picker tells the window above it.
    void Choose(int nValue)
    {
        m_nValue = nValue;
        wxCommandEvent event(wxEVT_MENU, GetId());
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }
    // The highlight of a style picker's open drop-down moves (-1: off the
    // items).
    void Hover(int nValue)
    {
        m_nValue = nValue;
        wxCommandEvent event(wxEVT_MENU, GetId());
        event.SetInt(STYLE_PICKER_HOVER);
        event.SetEventObject(this);
        ProcessWindowEvent(event);
    }
    int m_nValue = -1;
    CZarnDoc* m_pDoc = nullptr;
};

std::vector<UINT> PickersOf(const CZarnToolBar& bar)
{
    std::vector<UINT> pickers;
    for (int nId : bar.GetLayout().m_ids)
        if (IsPickerCommand((UINT)nId)) pickers.push_back((UINT)nId);
    return pickers;
}

CFigure* FigureWithId(CZarnDoc& doc, int nId)
{
    for (POSITION pos = doc.m_pObjList->GetHeadPosition(); pos;)
        if (CDiagramObject* p = doc.m_pObjList->GetNextObj(pos);
            p->GetId() == nId && p->GetKind() == OBJKIND_FIGURE)
            return static_cast<CFigure*>(p);
    return nullptr;
}
} // namespace

TEST_F(MainFrameTest, WithoutAPickerFactoryEachPickerSlotIsAnEmptyGapOfItsWidth)
{
    Start();
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    CZarnToolBar* pBar = m_pFrame->GetPropertyBar();
    const std::vector<UINT> pickers = PickersOf(*pBar);
    ASSERT_EQ(pickers.size(), 10u) << "the default property bar's pickers";
    int nShown = 0;
    for (UINT nCommand : pickers)
    {
        EXPECT_EQ(pBar->GetPicker(nCommand), nullptr) << nCommand;
        EXPECT_EQ(FindToolbarControl(nCommand), nullptr) << nCommand;
        // Slots past the bar's end go to the toolkit's overflow menu.
        const CRect rc = pBar->CommandRect(nCommand);
        if (rc.IsRectEmpty()) continue;
        ++nShown;
        EXPECT_EQ(rc.Width(), ToolbarControlWidth(nCommand)) << nCommand;
    }
    EXPECT_GT(nShown, 0);
}

TEST_F(MainFrameTest, ThePickersAFactoryMakesTakeTheirSlotsShowTheSelectionAndChangeIt)
{
    // The style pickers stand on the property bar too.
    ZarnSettings().CollapsedStyleBar = 1;
    ZarnSettings().AutoStyleButtons = 1;
    ZarnSettings().ShowPropertyBar = 1;
    std::map<UINT, CFakePicker*> made;
    CScopedPickerFactory factory(
        [&](wxWindow* pToolbar, UINT nCommand, const wxSize& size, IToolbarPicker*& pPicker)
        {
            auto* pFake = new CFakePicker(pToolbar, nCommand, size);
            made[nCommand] = pFake;
            pPicker = pFake;
            return true;
        });
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    for (int i = 0; i < 5; ++i)
        wxTheApp->Yield(true);
    CZarnToolBar* pBar = m_pFrame->GetPropertyBar();
    const std::vector<UINT> pickers = PickersOf(*pBar);
    ASSERT_EQ(pickers.size(), 13u);
    for (UINT nCommand : pickers)
    {
        ASSERT_EQ(made.count(nCommand), 1u) << nCommand;
        EXPECT_EQ(pBar->GetPicker(nCommand), made[nCommand]) << nCommand;
        EXPECT_EQ(FindToolbarPicker(nCommand), made[nCommand]) << nCommand;
        EXPECT_EQ(FindToolbarControl(nCommand), made[nCommand]) << nCommand;
        const CRect rc = pBar->CommandRect(nCommand);
        if (!rc.IsRectEmpty())
        {
            EXPECT_EQ(rc.Width(), ToolbarControlWidth(nCommand)) << nCommand;
        }
    }

    // The update pass shows the selected figure's values and binds the
    // style pickers to the document.
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    CFigure* pFig = FigureWithId(*pDoc, 2);
    ASSERT_NE(pFig, nullptr);
    pDoc->ClearSelection(FALSE);
    pDoc->AddObjToSel(pFig, 1, FALSE);
    m_pFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    CFakePicker* pFill = made[ID_FILL_COLOR_PICKER];
    EXPECT_EQ(pFill->GetValue(), (int)pFig->m_attribs.m_fill.GetSolidColor());
    EXPECT_TRUE(pFill->IsEnabled());
    EXPECT_EQ(made[ID_BORDER_COLOR_PICKER]->GetValue(), (int)pFig->m_attribs.m_crBorderColor);
    EXPECT_FALSE(made[ID_CON_COLOR_PICKER]->IsEnabled()) << "no connector selected";
    EXPECT_EQ(made[ID_FIG_STYLE_PICKER]->m_pDoc, pDoc);

    // A choice in the picker changes the figure, in one undo step.
    pFill->Choose((int)RGB(200, 0, 0));
    EXPECT_EQ(pFig->m_attribs.m_fill.GetSolidColor(), RGB(200, 0, 0));
    EXPECT_TRUE(pDoc->CanUndo());
    made[ID_HALIGN_PICKER]->Choose(0x01);
    EXPECT_EQ(pFig->m_attribs.m_wTextFormat & 0x07, 0x01);

    // The drop-shadow button flips the shadow it shows.
    auto shadowShown = [&]
    {
        wxUpdateUIEvent event(WxIdOfCommand(ID_DROP_SHADOW));
        m_pFrame->ProcessWindowEvent(event);
        return event.GetChecked();
    };
    const bool bShadow = pFig->m_attribs.m_bShadow != 0;
    EXPECT_EQ(shadowShown(), bShadow);
    wxCommandEvent press(wxEVT_MENU, WxIdOfCommand(ID_DROP_SHADOW));
    m_pFrame->ProcessWindowEvent(press);
    EXPECT_EQ(pFig->m_attribs.m_bShadow != 0, !bShadow);
    EXPECT_EQ(shadowShown(), !bShadow);

    // With the property bar hidden its pickers do nothing.
    ZarnSettings().ShowPropertyBar = 0;
    EXPECT_EQ(FindToolbarPicker(ID_FILL_COLOR_PICKER), nullptr);
    pFill->Choose((int)RGB(0, 0, 200));
    EXPECT_EQ(pFig->m_attribs.m_fill.GetSolidColor(), RGB(200, 0, 0));
    ZarnSettings().ShowPropertyBar = 1;

    // A style picked in the figure style picker creates figures of it, and
    // the fill picker then shows the working style's fill.
    made[ID_FIG_STYLE_PICKER]->Choose(0);
    EXPECT_EQ(GetUIMode(), UIMODE_CREATE_FIGURE);
    ASSERT_NE(pDoc->m_pCurFigStyle, nullptr);
    m_pFrame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_EQ(pFill->GetValue(), (int)pDoc->m_pCurFigStyle->m_attribs.m_fill.GetSolidColor());
    EnterUIMode(UIMODE_DEFAULT_SELECT, 0);

    // Moving the highlight of an open style list names the highlighted
    // style in the status bar and picks nothing; off the items the message
    // pane is emptied.
    auto message = [&] { return m_pFrame->GetStatusBar()->GetStatusText(STATUS_PANE_MESSAGE); };
    auto named = [&](const CStyle* pStyle)
    { return message().StartsWith(wxString::FromUTF8(pStyle->m_strName.GetString())); };
    ASSERT_GT(pDoc->GetConStyles()->GetCount(), 0);
    ASSERT_GT(pDoc->GetFigStyles()->GetCount(), 1);
    const int nMode = GetUIMode();
    made[ID_CON_STYLE_PICKER]->Hover(0);
    EXPECT_TRUE(named(pDoc->GetConStyles()->GetConStyle(0))) << message();
    made[ID_LABEL_STYLE_PICKER]->Hover(1);
    EXPECT_TRUE(named(pDoc->GetFigStyles()->GetFigStyle(1))) << message();
    made[ID_FIG_STYLE_PICKER]->Hover(-1);
    EXPECT_TRUE(message().empty()) << message();
    EXPECT_EQ(GetUIMode(), nMode);
}

TEST_F(MainFrameTest, APickerTheFactoryCannotMakeFailsTheMainWindow)
{
    CScopedPickerFactory factory([](wxWindow*, UINT nCommand, const wxSize&, IToolbarPicker*&)
                                 { return nCommand != ID_TEXT_COLOR_PICKER; });
    m_pParts = new CZarnWindowParts;
    ASSERT_TRUE(m_pParts->CreateDocTemplate());
    EXPECT_FALSE(m_pParts->CreateMainFrame());
    EXPECT_EQ(m_pParts->GetMainFrame(), nullptr);
    wxTheApp->ProcessIdle();
}

TEST_F(MainFrameTest, TheProgramWideHelpersReachTheStatusBarTheWindowAndTheActiveDocument)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    IShellWindows& windows = ShellWindows();
    EXPECT_EQ(windows.GetActiveDocument(), pDoc);
    EXPECT_TRUE(windows.HasActiveView());
    RECT rc{};
    ASSERT_TRUE(windows.GetMainWindowRect(rc));
    const wxRect r = m_pFrame->GetScreenRect();
    EXPECT_EQ(CRect(rc), CRect(r.x, r.y, r.x + r.width, r.y + r.height));
    // A style named in the status bar, as the style pickers and the style
    // bar do.
    CFigStyle* pStyle = pDoc->GetFigStyles()->GetFigStyle(0);
    ASSERT_NE(pStyle, nullptr);
    ShowFigStyleInStatusBar(pStyle);
    EXPECT_TRUE(m_pFrame->GetStatusBar()
                    ->GetStatusText(STATUS_PANE_MESSAGE)
                    .StartsWith(wxString::FromUTF8(pStyle->m_strName.GetString())));

    // Gone with the window.
    CloseFrame();
    EXPECT_EQ(ShellWindows().GetActiveDocument(), nullptr);
    EXPECT_FALSE(ShellWindows().GetMainWindowRect(rc));
}

TEST_F(MainFrameTest, TheConnectorsAndFiguresMenusRestyleTheSelectedConnectorAndFigure)
{
    Start();
    ASSERT_TRUE(m_pParts->OpenDocumentFile(PrivateSample()));
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    CFigure* pFig = nullptr;
    CConnector* pCon = nullptr;
    for (POSITION pos = pDoc->m_pObjList->GetHeadPosition(); pos;)
    {
        CDiagramObject* pObj = pDoc->m_pObjList->GetNextObj(pos);
        if (pObj->IsGrouped()) continue;
        if (pObj->GetKind() == OBJKIND_CONNECTOR && !pCon)
            pCon = static_cast<CConnector*>(pObj);
        else if (pObj->GetKind() == OBJKIND_FIGURE && !pFig &&
                 !static_cast<CFigure*>(pObj)->IsJunction() &&
                 !static_cast<CFigure*>(pObj)->IsLabel())
            pFig = static_cast<CFigure*>(pObj);
    }
    ASSERT_TRUE(pFig && pCon);
    auto press = [&](UINT nCommand)
    {
        wxUpdateUIEvent update(WxIdOfCommand(nCommand));
        m_pFrame->ProcessWindowEvent(update);
        EXPECT_TRUE(update.GetEnabled()) << nCommand;
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nCommand));
        m_pFrame->ProcessWindowEvent(event);
    };
    pDoc->ClearSelection(FALSE);
    pDoc->AddObjToSel(pCon, 2, FALSE);
    pDoc->AddObjToSel(pFig, 2, FALSE);
    press(36543); // Very Heavy
    press(33031); // Curved
    press(36546); // Dashed
    press(33058); // Arrows at Both Ends
    press(33061); // Large Arrows
    EXPECT_EQ(pCon->m_attribs.m_nLineWidth, 11);
    EXPECT_EQ(pCon->m_attribs.m_dwBehavior[0] & 0x1A, 0x2u);
    EXPECT_EQ(pCon->m_attribs.m_nPenStyle, 1);
    EXPECT_NE(pCon->m_attribs.m_nEnd1, 0);
    EXPECT_NE(pCon->m_attribs.m_nEnd2, 0);
    EXPECT_EQ(pCon->m_attribs.m_nEnd2Length, 53);

    press(36554); // figure border Very Heavy
    const BOOL bShadow = pFig->m_attribs.m_bShadow;
    press(36555); // Drop Shadow turns the tick over
    EXPECT_EQ(pFig->m_attribs.m_nBorderWidth, 11);
    EXPECT_EQ(pFig->m_attribs.m_bShadow, !bShadow);
    EXPECT_TRUE(pDoc->CanUndo());

    // TT_RENDER_PNG_DIR names a folder to keep a picture of the window in.
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
    {
        const wxLongLong until = wxGetLocalTimeMillis() + 1500;
        while (wxGetLocalTimeMillis() < until)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(20);
        }
        const wxPoint origin = m_pFrame->GetScreenPosition();
        const wxSize size = m_pFrame->GetSize();
        wxBitmap shot(size.x, size.y, 24);
        {
            wxMemoryDC mem(shot);
            wxScreenDC screen;
            mem.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
        }
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        shot.SaveFile(std::string(dir) + "/style_menus_screenshot.png", wxBITMAP_TYPE_PNG);
    }
}

// Insert Graphic puts a picture file in at the scale of the setting; a file
// that is no picture gives message 618 and inserts nothing.
TEST_F(MainFrameTest, APictureIsInsertedFromTheFiguresMenuAtTheImportScale)
{
    Start();
    wxArrayString diagram;
    diagram.Add(PrivateSample());
    m_pFrame->DropFiles(diagram);
    wxTheApp->ProcessIdle();
    CZarnDoc* pDoc = m_pFrame->GetActiveDoc();
    ASSERT_NE(pDoc, nullptr);
    const auto command = [&](UINT nId)
    {
        wxCommandEvent event(wxEVT_MENU, WxIdOfCommand(nId));
        m_pFrame->ProcessWindowEvent(event);
        wxTheApp->ProcessIdle();
    };
    const auto enabled = [&](UINT nId)
    { return m_pFrame->IsCommandEnabled(nId, m_pFrame->TakeSnapshot()); };

    // At ScaleImport 50 the picture comes in at half its size.
    auto* pManager = dynamic_cast<CZarnDocManager*>(m_pFrame->GetDocumentManager());
    ASSERT_NE(pManager, nullptr);
    std::string picture = TT_EDITOR_SAMPLE;
    picture.replace(picture.rfind("Samples/"), std::string::npos, "Clipart/Star.bmp");
    CFileDialogRequest asked;
    pManager->Hooks().runFileDialog = [&](const CFileDialogRequest& req, CFileDialogResult& result)
    {
        asked = req;
        result.paths = {picture.c_str()};
        return true;
    };
    EXPECT_TRUE(enabled(32785));
    EXPECT_FALSE(enabled(32791)) << "no symbol gallery yet";
    const int nScale = ZarnSettings().ScaleImport;
    ZarnSettings().ScaleImport = 100;
    command(32785);
    const auto* pFull = static_cast<const CFigure*>(pDoc->m_pObjList->GetTailObj());
    ASSERT_TRUE(pFull->HasPicture());
    ZarnSettings().ScaleImport = 50;
    command(32785);
    const auto* pHalf = static_cast<const CFigure*>(pDoc->m_pObjList->GetTailObj());
    ZarnSettings().ScaleImport = nScale;
    ASSERT_NE(pHalf, pFull);
    EXPECT_EQ(pHalf->GetBounds().Width(), pFull->GetBounds().Width() / 2);
    EXPECT_EQ(pHalf->GetBounds().Height(), pFull->GetBounds().Height() / 2);
    EXPECT_EQ(asked.strTitle, "Import Graphic");
    EXPECT_EQ(asked.nTemplate, 231u);
    // A file that is no picture gives message 618 and inserts nothing.
    picture = testing::TempDir() + "/not_a_picture.bmp";
    if (FILE* f = std::fopen(picture.c_str(), "wb"))
    {
        std::fputs("plain words", f);
        std::fclose(f);
    }
    const int nObjects = pDoc->GetObjCount();
    command(32785);
    EXPECT_EQ(pDoc->GetObjCount(), nObjects);
    EXPECT_EQ(m_shell.m_texts.back(),
              "Unable to open the file or to recognize it as a supported graphics format.");
    std::remove(picture.c_str());
    if (const char* dir = std::getenv("TT_RENDER_PNG_DIR"))
        if (CZarnView* pView = m_pFrame->GetActiveView())
        {
            CBitmap shot;
            if (pView->RenderAreaToBitmap(CRect(0, 0, 900, 700), shot))
                cairo_surface_write_to_png(GetBitmapSurface((HBITMAP)shot.GetSafeHandle()),
                                           (std::string(dir) + "/inserted_pictures.png").c_str());
        }
}
