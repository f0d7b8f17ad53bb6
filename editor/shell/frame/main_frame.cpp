/*
 * Builds the main window with its menus, bars and status bar, and routes commands between them,
 * the active diagram window and the documents. Menu, key and button commands reach OnMenuCommand,
 * which offers them to the active view's text editor before trying the frame's, the view's and the
 * document's own handlers in a fixed order. OnUpdateCommand is the counterpart that enables, ticks
 * and fills the items, working from a snapshot of the active window, view and document. Font
 * changes from buttons and boxes are packed into a CFontChange and meet in ApplyFormatChange. The
 * constructor binds the handlers and publishes the frame through GetMainFrame, while CreateBars is
 * a separate step that can fail.
 */
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/commands/clipboard_commands.h"
#include "editor/shell/documents/hyperlinks.h"
#include "editor/shell/commands/text_search.h"

#include "editor/shell/commands/doc_commands.h"
#include "editor/shell/documents/export_command.h"
#include "editor/shell/documents/save_html_command.h"
#include "editor/shell/app/settings_sheets.h"
#include "editor/shell/documents/insert_graphic.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/flows/doc_flows.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/objects/picture_figure.h"
#include "editor/model/document/undo_api.h"
#include "editor/render/pictures/picture.h"
#include "editor/shell/documents/doc_window_hooks.h"
#include "editor/shell/documents/copy_styles_command.h"
#include "editor/shell/bars/customize_sheet.h"
#include "editor/shell/commands/format_commands.h"
#include "editor/shell/frame/main_frame_commands.h"
#include "editor/shell/frame/main_menus.h"
#include "editor/shell/print/page_setup.h"
#include "editor/shell/commands/picker_commands.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/editing/text_editor_core.h"
#include "editor/editing/undo_engine.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/print/zarn_print.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/ui/resources/cursor_handle.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/base/string_table.h"

#include <wx/accel.h>
#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <mutex>
#include <set>

namespace
{

// Set by the CMainFrame constructor and cleared by its destructor, so it is null outside the
// frame's lifetime. It does not own the frame.
CMainFrame* g_pMainFrame = nullptr;

// The main window's autosave timer.
constexpr int kAutoSaveTimerId = 5;

// A range test with holes: an id placed between ID_ZOOM_IN and ID_ZOOM_PRESET6 counts as a zoom
// command unless it is excluded here. OnMenuCommand sends what passes to the view's OnZoomCommand,
// so an id in the range with another meaning has to be added to the exclusions.
bool IsZoomCommand(UINT nId)
{
    return (nId >= ID_ZOOM_IN && nId <= ID_ZOOM_PRESET6) && nId != 36513 && nId != 36516 &&
           nId != 36519 && nId != ID_ZOOM_SET_INTERVALS;
}

enum : UINT
{
    IDS_FRAME_BAD_METAFILE = 534,
    IDS_FRAME_UNKNOWN_PICTURE_FILE = 618,
};

// Runs its registration once however often it is called. DropFiles calls it before any picture is
// loaded, because InsertPictureFile shows these messages by id and does not register them itself;
// another caller of that method has to register them first.
void RegisterFrameStrings()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterStrings(
                           {{IDS_FRAME_BAD_METAFILE,
                             "Error loading metafile.  Make sure the file exists and that it is a "
                             "valid enhanced metafile or placeable Windows-standard metafile."},
                            {IDS_FRAME_UNKNOWN_PICTURE_FILE,
                             "Unable to open the file or to recognize it as a supported graphics "
                             "format."}});
                   });
}

// The text editor's script commands, which only the editor's characters keep.
constexpr UINT ID_FORMAT_SUBSCRIPT = 36556;
constexpr UINT ID_FORMAT_SUPERSCRIPT = 36557;

// Whether the selection of the view's open text editor is subscript and
// superscript throughout; false without an editor.
bool GetEditorScript(CZarnView* pView, bool& bSubscript, bool& bSuperscript)
{
    CTextDialog* pEd = pView ? pView->GetTextEditor() : nullptr;
    if (!pEd) return false;
    CTextSelFormat f;
    // When the format cannot be read both flags come out false, yet the function still returns
    // true: the result tells whether an editor is open, not whether the read succeeded.
    const bool bRead = pEd->Core().GetSelFormat(f) != FALSE;
    bSubscript = bRead && f.nSubscript != 0;
    bSuperscript = bRead && f.nSuperscript != 0;
    return true;
}

// AlignBitOfCommand gives 0 for a command that is not an alignment, so the alignment buttons count
// as format commands without being listed. The two font boxes belong here for their update pass;
// their changes arrive through OnComboCommand.
bool IsFormatCommand(UINT nId)
{
    return nId == ID_FORMAT_BOLD || nId == ID_FORMAT_ITALIC || nId == ID_FORMAT_UNDERLINE ||
           nId == ID_FORMAT_SUBSCRIPT || nId == ID_FORMAT_SUPERSCRIPT ||
           nId == ID_FONT_NAME_COMBO || nId == ID_FONT_SIZE_COMBO || AlignBitOfCommand(nId) != 0;
}

// Whether the update pass would enable the item of the command now.
bool IsEnabledNow(wxWindow& frame, int nWxId)
{
    wxUpdateUIEvent update(nWxId);
    // With the frame as the source, OnUpdateCommand takes the event for neither a toolbar's nor
    // the style bar's own, and goes on to the rule of the command.
    update.SetEventObject(&frame);
    frame.ProcessWindowEvent(update);
    // A command for which no handler called Enable counts as enabled; only an explicit
    // Enable(false) blocks it.
    return !update.GetSetEnabled() || update.GetEnabled();
}

// Uses the installed shell's message box when there is one, and a plain wx box otherwise, so the
// text is shown in either case.
void ShowError(const wxString& text)
{
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBox(text.utf8_str(), MB_ICONWARNING);
    else
        wxMessageBox(text, "Topolux", wxOK | wxICON_WARNING);
}

} // namespace

// Null before the main window is constructed and after it is destroyed, so callers have to check
// the result.
CMainFrame* GetMainFrame()
{
    return g_pMainFrame;
}

// ---- the document window ----

bool& CZarnFrm::MaximizeOnOpen()
{
    // Returned by reference, so one function both reads and sets the flag. It is false until
    // someone sets it, and OpenViewOfDocument reads it for each new window.
    static bool b = false;
    return b;
}

CZarnFrm::CZarnFrm(CZarnDoc* pDoc, CZarnView* pView, wxMDIParentFrame* pParent,
                   const wxString& title)
    : wxDocMDIChildFrame(pDoc, pView, pParent, wxID_ANY, title)
{
    Bind(wxEVT_SIZE, &CZarnFrm::OnSize, this);
}

void CZarnFrm::OnSize(wxSizeEvent& event)
{
    // Skipping lets the base class do its own size handling as well; without it the handler bound
    // here would end the event.
    event.Skip();
    // The view's outer window (rulers and client area) fills the window.
    if (auto* pView = wxDynamicCast(GetView(), CZarnView))
        if (wxWindow* pOuter = pView->GetFrameWindow()) pOuter->SetSize(GetClientSize());
}

// ---- dropped files ----

class CZarnDropTarget : public wxFileDropTarget
{
public:
    // Keeps a bare pointer to the frame. The frame owns this target once it is handed to
    // SetDropTarget, so the pointer does not outlive its window.
    explicit CZarnDropTarget(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        m_pFrame->DropFiles(files);
        // Reports the drop as accepted whatever became of the single files; DropFiles and the
        // methods it calls deal with failures themselves.
        return true;
    }

private:
    CMainFrame* m_pFrame;
};

// ---- the main window ----

CMainFrame::CMainFrame(wxDocManager* pManager, CAppProfile* pProfile)
    : wxDocMDIParentFrame(pManager, nullptr, wxID_ANY, "", wxDefaultPosition, wxSize(1000, 720)),
      m_pProfile(pProfile), m_autoSaveTimer(this, kAutoSaveTimerId)
{
    DiagLog("INIT  Step 4: CMainFrame::OnCreate()\n");
    CString title;
    GetAppTitle(title);
    SetTitle(title.GetString());
    g_pMainFrame = this;
    // The previous renderer is kept so that the destructor can put it back. Between the two,
    // requests for clipboard data go to RenderRequestedClipboardFormat.
    m_oldRenderer = SetClipboardRenderer(RenderRequestedClipboardFormat);
    BuildMenuBar();
    // wxWidgets takes ownership of the drop target, so it is not deleted here.
    SetDropTarget(new CZarnDropTarget(this));
    Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    // Bound by id, so a tick of some other timer on this window does not start an autosave.
    Bind(wxEVT_TIMER, &CMainFrame::OnAutoSaveTimer, this, kAutoSaveTimerId);
    Bind(wxEVT_SIZE, &CMainFrame::OnSizeEvent, this);
    Bind(wxEVT_MOVE, &CMainFrame::OnMoveEvent, this);
    Bind(wxEVT_MOTION, &CMainFrame::OnMouseMove, this);
    Bind(wxEVT_MENU_OPEN, &CMainFrame::OnMenuOpen, this);
    Bind(wxEVT_COMBOBOX, &CMainFrame::OnComboCommand, this);
    Bind(wxEVT_TEXT_ENTER, &CMainFrame::OnComboCommand, this);
    Bind(wxEVT_ACTIVATE, &CMainFrame::OnActivate, this);
}

void CMainFrame::OnActivate(wxActivateEvent& event)
{
    // Skipped first, before the early return, so the base class sees both activation and
    // deactivation.
    event.Skip();
    if (event.GetActive()) return;
    // A window of this program (a dialog) may be the one activated: the
    // program is left only when none of its windows is active once the
    // switch is over. Then the text editor closes.
    CallAfter(
        []
        {
            // One active top-level window of the program is enough to keep the editor open. For
            // example, when a dialog takes over from the frame, the loop finds the dialog active
            // and returns; when another program takes over, no window matches and the editor
            // closes.
            for (wxWindow* pWnd : wxTopLevelWindows)
                if (auto* pTop = wxDynamicCast(pWnd, wxTopLevelWindow); pTop && pTop->IsActive())
                    return;
            CloseActiveViewText();
        });
}

// Gives the cursor resource for a UI mode, or 0 for a mode without one here. The caller reads 0 as
// "leave the cursor alone", so a new mode without a case simply keeps the cursor it finds.
UINT CursorIdOfMode(int nMode)
{
    switch (nMode)
    {
    case UIMODE_SELECT:
    case UIMODE_SELTEXT:
        return IDC_ARROW;
    case UIMODE_CREATE_FIGURE:
        return 104;
    case UIMODE_CREATE_CONNECTOR:
        return 103;
    case UIMODE_ZOOM:
        return 130;
    default:
        return 0;
    }
}

void CMainFrame::OnMouseMove(wxMouseEvent& event)
{
    // wxWidgets does not pass mouse events from a child window up to its parent, so this runs for
    // movement over the frame's own area and not over a view.
    event.Skip();
    SetFocus();
    // The frame's own area shows the cursor of the UI mode; other modes
    // leave the cursor as it is.
    if (const UINT nId = CursorIdOfMode(GetUIMode()))
        if (const wxCursor* pCursor = WxCursorFromHandle(GetZarnCursor(nId))) SetCursor(*pCursor);
}

// Answers the same question as OnUpdateCommand, but without an event, for the commands inside the
// submenus EnableSubmenus looks after. A rule changed there for such a command has to be changed
// here too. The paste, link and search commands are tested first because they have rules of their
// own; the rest need both an enabling state and code that carries them out.
bool CMainFrame::IsCommandEnabled(UINT nId, const CUpdateSnapshot& snap) const
{
    if (IsPasteCommand(nId)) return snap.pDoc && IsPasteCommandEnabled(nId, snap.bEditingText);
    if (IsLinkCommand(nId)) return IsLinkCommandEnabled(nId, snap);
    if (nId == ID_EDIT_FIND || nId == ID_EDIT_REPLACE) return snap.bActiveChild && snap.pDoc;
    CCommandState st;
    return GetCommandState(nId, snap, st) && st.bEnable && CarriesOut(nId);
}

// Enables a submenu when at least one of its commands is usable. The update pass works on single
// commands, so the state of the parent item has to be worked out here: on each menu opening, and
// after commands that may change it, such as undo or a toggled setting.
void CMainFrame::EnableSubmenus()
{
    wxMenuBar* pBar = GetMenuBar();
    if (!pBar) return;
    // One snapshot serves the whole walk, so the submenus are judged against the same state.
    const CUpdateSnapshot snap = TakeSnapshot();
    for (const SubmenuRow& row : SubmenuRows())
        for (size_t i = 0; i < pBar->GetMenuCount(); ++i)
        {
            // Menus and submenus are found by their full label, mnemonic marks included. A label
            // changed in the menu but not in its SubmenuRows entry no longer matches, and that
            // submenu then keeps whatever state it had.
            if (pBar->GetMenuLabel(i) != row.pszMenu) continue;
            for (wxMenuItem* pItem : pBar->GetMenu(i)->GetMenuItems())
                if (pItem->IsSubMenu() && pItem->GetItemLabel() == row.pszSubmenu)
                {
                    bool bEnable = false;
                    // Results are joined with "or": commands that give false, true, false enable
                    // the submenu. A row with no commands would leave it disabled.
                    for (UINT nId : row.commands)
                        bEnable = bEnable || IsCommandEnabled(nId, snap);
                    pItem->Enable(bEnable);
                }
        }
}

void CMainFrame::OnMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    // A minimized window shows no view or menu to bring up to date.
    if (IsIconized()) return;
    // The tools drop their feedback before a menu covers the view.
    if (GetUIMode() != GetDefaultSelectMode() && GetActiveView())
        ShellWindows().ClearViewToolFeedback();
    // The six preset items are found by counting up from ID_ZOOM_PRESET1, so their ids have to
    // stay consecutive. A label is written only when it differs from the current one, which spares
    // the menu needless changes on each opening.
    if (wxMenuBar* pBar = GetMenuBar())
        for (int i = 0; i < 6; ++i)
            if (wxMenuItem* pItem = pBar->FindItem(WxIdOfCommand(ID_ZOOM_PRESET1 + i)))
                if (pItem->GetItemLabel() != ZoomItemLabel(i))
                    pItem->SetItemLabel(ZoomItemLabel(i));
    EnableSubmenus();
}

CMainFrame::~CMainFrame()
{
    // Cleared only if it still points to this frame: a frame constructed later has put itself
    // there, and must not be lost when this one goes.
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
    SetClipboardRenderer(std::move(m_oldRenderer));
}

void CMainFrame::BuildMenuBar()
{
    SetMenuBar(BuildZarnMenuBar());
    SetAcceleratorTable(BuildZarnAccelerators());
    // The recent files follow the File menu's commands.
    if (wxDocManager* pManager = GetDocumentManager())
    {
        // The history goes to the menu at index 0, so File has to stay the first menu. The menu
        // bar must be in place before this point. The call to FileHistoryAddFilesToMenu is needed
        // for names already in the history, since FileHistoryUseMenu only ties the menu to it.
        pManager->FileHistoryUseMenu(GetMenuBar()->GetMenu(0));
        pManager->FileHistoryAddFilesToMenu();
    }
}

// The second stage of construction, kept apart because it can fail: it returns false as soon as a
// bar cannot be made, and the steps after that point do not run. Bars are created first, then
// placement and visibility are applied, and the layout comes last.
bool CMainFrame::CreateBars()
{
    DiagLog("INIT  Step 5: CreateToolBar()\n");
    m_pStdBar = CreateZarnToolBar(this, ID_STD_TOOLBAR, m_pProfile);
    DiagLog("INIT  Step 6: CreatePropertyBar()\n");
    // The second bar is not attempted when the first failed, and the check below then covers both.
    m_pPropBar = m_pStdBar ? CreateZarnToolBar(this, ID_PROPERTY_BAR, m_pProfile) : nullptr;
    if (!m_pStdBar || !m_pPropBar) return false;
    // Both bars stack at the top of the window.
    SetToolBar(m_pStdBar);
    DiagLog("INIT  Step 7: CreateStyleBar()\n");
    m_pStyleBar = new CZarnStyleBar;
    if (!m_pStyleBar->Create(this)) return false;
    // A collapsed style bar is still created, with width 0, so that expanding it later needs only
    // a new width.
    m_nStyleBarWidth = ZarnSettings().CollapsedStyleBar ? 0 : kDefaultStyleBarWidth;
    m_pStyleBar->SetBarWidth(m_nStyleBarWidth);
    DiagLog("INIT  Step 8: CMainFrame::CreateStatusBar()\n");
    wxStatusBar* pStatus = CreateStatusBar(STATUS_PANE_COUNT);
    if (!pStatus) return false;
    // Each fixed pane is as wide as its longest expected text plus 8 pixels: a text measuring 30
    // pixels gives a pane of 38. In the width list, -1 lets the message pane take the space that
    // is left.
    const int nZoomWidth = pStatus->GetTextExtent(" 1000%").x + 8;
    const int nKeyWidth = pStatus->GetTextExtent("SCRL").x + 8;
    const int widths[STATUS_PANE_COUNT] = {-1, nZoomWidth, nKeyWidth, nKeyWidth, nKeyWidth};
    pStatus->SetStatusWidths(STATUS_PANE_COUNT, widths);
    // After the bar's own size handling has laid its panes out anew.
    pStatus->Bind(wxEVT_SIZE,
                  [this](wxSizeEvent& event)
                  {
                      event.Skip();
                      // The skipped event reaches the status bar's own handler only after this one
                      // returns. CallAfter puts the texts off until then, when the panes have
                      // their new positions. With nothing pending no call is queued.
                      if (!m_pendingStatus.empty()) CallAfter(&CMainFrame::ShowPendingStatusTexts);
                  });
    ApplyStoredPlacement();
    GetStatusBar()->Show(ZarnSettings().ShowStatusBar != 0);
    m_pStdBar->Show(ZarnSettings().ShowStdToolBar != 0);
    m_pPropBar->Show(ZarnSettings().ShowPropertyBar != 0);
    // Laid out after the bars have been shown or hidden, so the client area is worked out from
    // their final visibility.
    LayoutClientArea();
    RestartAutoSaveTimer();
    return true;
}

void CMainFrame::RestartAutoSaveTimer()
{
    // Stopped unconditionally, so calling this after a settings change also ends a timer that is
    // no longer wanted. It starts again only with autosave on and a positive interval. Minutes
    // become milliseconds: 10 gives 600000.
    m_autoSaveTimer.Stop();
    const CZarnSettings& cfg = ZarnSettings();
    if (cfg.AutoSave && cfg.AutoSaveMinutes > 0) m_autoSaveTimer.Start(cfg.AutoSaveMinutes * 60000);
}

// Run from the autosave timer, for the open documents and not just the active one. A tick that
// falls while a property sheet is open is dropped, not queued; the repeating timer brings the next
// chance.
void CMainFrame::AutoSaveAllDocuments()
{
    // An open property sheet holds changes the diagram does not have yet.
    if (g_bPropSheetOpen) return;
    wxDocManager* pManager = GetDocumentManager();
    if (!pManager) return;
    // A copy: the list is the manager's.
    const wxDocVector docs = pManager->GetDocumentsVector();
    for (wxDocument* pDoc : docs)
        if (auto* pZarn = wxDynamicCast(pDoc, CZarnDoc)) pZarn->AutoSave();
}

void CMainFrame::OnAutoSaveTimer(wxTimerEvent&)
{
    AutoSaveAllDocuments();
}

// The document comes from the active view, so it is null whenever there is no active CZarnView.
CZarnDoc* CMainFrame::GetActiveDoc() const
{
    CZarnView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

// Two checks are made: the active child has to be a CZarnFrm, and its view a CZarnView. Null
// results from either failing, including when no document window is open.
CZarnView* CMainFrame::GetActiveView() const
{
    auto* pChild = wxDynamicCast(GetActiveChild(), CZarnFrm);
    return pChild ? wxDynamicCast(pChild->GetView(), CZarnView) : nullptr;
}

void CMainFrame::UpdateAllDocViews()
{
    // By the wxDocument convention the argument names the view that caused the change and is left
    // out; null leaves none out.
    for (wxDocument* pDoc : GetDocumentManager()->GetDocumentsVector())
        if (auto* pZarn = wxDynamicCast(pDoc, CZarnDoc)) pZarn->UpdateAllViews(nullptr);
}

// Goes through views rather than documents, because one diagram can be open in several windows,
// each with rulers of its own. RefreshFrame comes before the repaint, so the view is drawn with
// its outer window already brought up to date.
void CMainFrame::ShowRulersInAllViews()
{
    for (wxDocument* pDoc : GetDocumentManager()->GetDocumentsVector())
        for (wxView* pView : pDoc->GetViewsVector())
            if (auto* pZarn = wxDynamicCast(pView, CZarnView))
            {
                pZarn->RefreshFrame();
                pZarn->InvalidateAll();
            }
}

bool CMainFrame::OpenDiagram(const char* pszPath)
{
    // The document manager reads the file (telling the user when it
    // cannot) and then asks for the window (MakeDocumentWindow).
    auto* pManager = dynamic_cast<CZarnDocManager*>(GetDocumentManager());
    // False both when the file could not be opened and when the document manager is not a
    // CZarnDocManager.
    return pManager && pManager->OpenDocumentFile(pszPath);
}

bool CMainFrame::MakeDocumentWindow(CZarnDoc* pDoc)
{
    return OpenViewOfDocument(pDoc, pDoc->GetUserReadableName());
}

// Makes one more window on a document, used both for the first window after opening and for the
// New Window command. The window is shown and activated only after the view's own windows exist,
// so a failure never shows an empty frame.
bool CMainFrame::OpenViewOfDocument(CZarnDoc* pDoc, const wxString& title)
{
    auto* pView = new CZarnView;
    auto* pFrame = new CZarnFrm(pDoc, pView, this, title);
    pView->SetDocument(pDoc);
    if (!pView->Create(pFrame, pDoc, wxPoint(0, 0), pFrame->GetClientSize()))
    {
        // The child frame was already built as the view's parent, so it has to be taken down again
        // when the view fails.
        pFrame->Destroy();
        ShowError("The diagram window could not be made.");
        return false;
    }
    if (CZarnFrm::MaximizeOnOpen()) pFrame->Maximize(true);
    pFrame->Show();
    pFrame->Activate();
    pView->Activate(true);
    return true;
}

// Handles the files in the order given: diagrams are opened, other files go as pictures into the
// active document. That document is looked up anew for each file, so with "a.zrd" followed by
// "b.png" the picture lands in the diagram just opened, if it became active. A picture dropped
// with no document open is passed over silently.
void CMainFrame::DropFiles(const wxArrayString& files)
{
    RegisterFrameStrings();
    if (!files.IsEmpty()) Raise();
    for (const wxString& name : files)
    {
        if (name.length() > 512) continue;
        const wxScopedCharBuffer path = name.utf8_str();
        // The extension is compared in lower case, so "PLAN.ZRD" is opened as a diagram too.
        if (wxFileName(name).GetExt().Lower() == "zrd")
        {
            // Raised only around the open call and lowered whatever its result, so it does not
            // stay set for the pictures that follow.
            g_bOpening = 1;
            OpenDiagram(path.data());
            g_bOpening = 0;
        }
        else if (CZarnDoc* pDoc = GetActiveDoc())
            InsertPictureFile(*pDoc, path.data());
    }
    // Document windows are tabs here: there is nothing to cascade. A
    // document shown as it was stored untouched is fitted to the page width.
    CZarnView* pView = GetActiveView();
    CZarnDoc* pDoc = GetActiveDoc();
    if (pView && pDoc && pDoc->m_fViewZoom == 100.0f && pDoc->m_ptViewOrigin == CPoint(0, 0))
        pView->OnZoomCommand(ID_ZOOM_PAGE_WIDTH);
}

// Loads a picture file and adds it as a figure at the document's next insert place. The loader
// fills in the type and size. False means nothing was added and the user has been told.
bool CMainFrame::InsertPictureFile(CZarnDoc& doc, const char* pszPath)
{
    const CZarnSettings& cfg = ZarnSettings();
    // The type is read even when loading fails, since it decides which message is shown. It starts
    // at 0 for the case that the loader never identifies the file.
    int nType = 0, nWidth = 100, nHeight = 100;
    HGLOBAL hPicture =
        LoadGraphicFromFile(pszPath, nType, nWidth, nHeight, RGB(255, 255, 255),
                            cfg.ImportCleanBackground, cfg.ImportTranspEdges, nullptr);
    if (!hPicture)
    {
        // A metafile that does not check out has a message of its own.
        FormatMessageBoxId(MB_ICONWARNING, nType == PICTURE_WMF || nType == PICTURE_EMF
                                               ? IDS_FRAME_BAD_METAFILE
                                               : IDS_FRAME_UNKNOWN_PICTURE_FILE);
        return false;
    }
    // The picture goes to the document's next insert place: pictures
    // dropped together step across what the view shows.
    CPoint pt;
    doc.GetNextInsertPoint(pt);
    if (!AddGraphicFigure(doc, UDMAC_IMPORT, (DWORD)(uintptr_t)hPicture, nType, pt, nWidth,
                          nHeight))
    {
        // The handle is released here only when no figure was made. After a success it is in use
        // by the document and must not be freed in this method.
        GlobalFree(hPicture);
        FormatMessageBoxId(MB_ICONWARNING, IDS_FRAME_UNKNOWN_PICTURE_FILE);
        return false;
    }
    doc.UpdateAllViews(nullptr);
    return true;
}

// Tells whether there is code behind a command. OnUpdateCommand and IsCommandEnabled use it to
// keep the others disabled, and OnMenuCommand uses it before running the document's commands. A
// new command therefore needs an entry in one of these groups as well as a handler, or its item
// stays grey.
bool CMainFrame::CarriesOut(UINT nId)
{
    return IsFrameOwnCommand(nId) || IsZoomCommand(nId) || IsFormatCommand(nId) ||
           IsDocCommand(nId) || IsPublishCommand(nId) || IsClipboardCommand(nId) ||
           IsLinkCommand(nId) || nId == ID_EDIT_FIND || nId == ID_EDIT_REPLACE;
}

// Flips a setting in place and saves the configuration at once when there is a profile. The
// logical "not" leaves just 0 or 1: 0 becomes 1, and any other value becomes 0. Callers refresh
// the views, bars or submenus that depend on it afterwards.
void CMainFrame::ToggleSetting(int& nSetting, const char* pszLog)
{
    DiagLog(pszLog);
    nSetting = !nSetting;
    if (m_pProfile) CfgSaveAll(*m_pProfile);
}

// Dispatches a command by the first test that matches, so the order matters: blocked buttons and
// keys, then the text editor, styles, the frame's own cases, the command groups, and finally the
// document's commands. A command that nothing takes is skipped on to other handlers.
void CMainFrame::OnMenuCommand(wxCommandEvent& event)
{
    const UINT nId = CommandOfWxId(event.GetId());
    // While the Customize sheet is open a toolbar button is picked up, not
    // pressed: its command does not run.
    if (GetCustomizeSheet() && wxDynamicCast(event.GetEventObject(), wxToolBar)) return;
    CZarnView* pView = GetActiveView();
    CZarnDoc* pDoc = GetActiveDoc();
    CZarnSettings& cfg = ZarnSettings();
    // The keys of the window's own table send their commands whatever the
    // state of the items: a command runs only while its item is enabled.
    if (IsKeyCommand(nId) && !IsEnabledNow(*this, event.GetId())) return;
    if (pView && pView->ForwardTextCommand(nId)) return; // the text editor's and Edit Text
    // Style commands pick the style to create with.
    if (nId >= ID_FIGSTYLE_FIRST && nId <= ID_LBLSTYLE_LAST)
    {
        // The command id itself goes along as the mode's argument, telling which style to create
        // with.
        EnterUIMode(UIMODE_CREATE_FIGURE, nId);
        return;
    }
    switch (nId)
    {
    case ID_FILE_CLOSE:
        if (wxMDIChildFrame* pChild = GetActiveChild()) pChild->Close();
        return;
    case ID_APP_EXIT:
        Close();
        return;
    case ID_APP_ABOUT:
        if (CZarnApp* pApp = ZarnApp())
            pApp->OnAppAbout();
        else if (AboutDialog())
            AboutDialog()();
        return;
    case ID_APPLY_COLOR_SCHEME:
        // Needs an installed command function and a document that names a template; if either is
        // absent the command does nothing.
        if (pDoc && ColorSchemeCommand() && !pDoc->m_strTemplate.IsEmpty())
            ColorSchemeCommand()(*pDoc);
        return;
    case ID_RULERS:
        ToggleSetting(cfg.ShowRulers, "USER  Toggle show rulers\n");
        // The setting is flipped first, since the views are to be refreshed with its new value.
        ShowRulersInAllViews();
        EnableSubmenus();
        return;
    case ID_MARGINS:
        ToggleSetting(cfg.ShowPage, "USER  Toggle show page\n");
        UpdateAllDocViews();
        EnableSubmenus();
        return;
    case ID_SHOW_STYLE_BAR:
    case ID_COLLAPSE_STYLE_BAR:
        DiagLog("USER  Toggle style bar\n");
        OnCollapseStyleBar();
        if (m_pProfile) CfgSaveAll(*m_pProfile);
        return;
    case ID_SHOW_STD_TOOLBAR:
        DiagLog("USER  Toggle show toolbar\n");
        OnShowStandardToolbar();
        if (m_pProfile) CfgSaveAll(*m_pProfile);
        return;
    case ID_CUSTOMIZE:
        OpenCustomizeSheet(this);
        return;
    case ID_TOGGLE_PROPERTY_BAR:
    case ID_SHOW_PROPERTY_BAR:
        ToggleSetting(cfg.ShowPropertyBar, "USER  Toggle show format bar\n");
        if (m_pPropBar) m_pPropBar->Show(cfg.ShowPropertyBar != 0);
        LayoutClientArea();
        return;
    case ID_AUTO_LABEL:
        ToggleSetting(cfg.AutoLabelOnCreate, "USER  Toggle AutoLabel\n");
        EnableSubmenus();
        return;
    case ID_WINDOW_NEW:
        // The new window shows the same document, not a copy, and takes over the title of the
        // current one.
        if (pDoc) OpenViewOfDocument(pDoc, GetActiveChild() ? GetActiveChild()->GetTitle() : "");
        return;
    case ID_SELECT_MODE:
    case ID_SELTEXT_MODE:
    case ID_TEXT_MODE:
    case ID_ZOOM_MODE:
    case ID_CONPT_TOOL:
    case ID_DEFAULT_SELECT_MODE:
        // The modes act on a diagram, so without one the current mode is kept.
        if (!pDoc) return;
        EnterUIMode(nId == ID_SELECT_MODE    ? UIMODE_SELECT
                    : nId == ID_SELTEXT_MODE ? UIMODE_SELTEXT
                    : nId == ID_TEXT_MODE    ? UIMODE_TEXT
                    : nId == ID_ZOOM_MODE    ? UIMODE_ZOOM
                    : nId == ID_CONPT_TOOL   ? UIMODE_CONPT_TOOL
                                             : UIMODE_DEFAULT_SELECT,
                    0);
        return;
    default:
        break;
    }
    if (IsSettingsCommand(nId))
    {
        // The update rule is asked again at the moment of running, whichever way the command
        // arrived, so a disabled settings command does not run.
        if (IsEnabledNow(*this, event.GetId())) RunSettingsCommand(nId, pView);
    }
    else if (nId == ID_COPY_STYLES && pView && pView->GetDocument())
        OnCopyStyles(this, *pView->GetDocument());
    else if (IsZoomCommand(nId) && pView)
    {
        // A zoom key the view leaves to its open text editor goes on to it.
        if (!pView->OnZoomCommand(nId)) event.Skip();
    }
    else if (nId == ID_FILE_PAGE_SETUP)
        CmdPageSetup(pView, this, m_pProfile);
    else if (IsPrintCommand(nId))
        OnPrintCommand(nId, pView, this);
    else if (IsPickerFrameCommand(nId) && event.GetInt() == STYLE_PICKER_HOVER &&
             IsStylePicker(nId))
        OnStylePickerHover(*this, nId);
    else if (IsPickerFrameCommand(nId))
        OnPickerFrameCommand(*this, nId);
    else if (IsFormatCommand(nId))
        OnFormatCommand(nId);
    else if (IsDocCommand(nId))
        OnDocCommand(*this, nId);
    else if (IsLinkCommand(nId))
        OnLinkCommand(*this, nId);
    else if (nId == ID_EDIT_FIND || nId == ID_EDIT_REPLACE)
        OpenSearchDialog(*this, nId == ID_EDIT_REPLACE ? 1 : 0);
    else if (pDoc && IsClipboardCommand(nId))
    {
        // The clipboard commands need a document and may change it, so its views are repainted
        // afterwards. Without a document these commands fall through to the end and are skipped.
        OnClipboardCommand(*pDoc, pView, nId);
        pDoc->UpdateAllViews(nullptr);
    }
    else if (pDoc && CarriesOut(nId))
    {
        // The document's own commands.
        switch (nId)
        {
        case ID_OBJ_GROUP:
            pDoc->OnGroup();
            break;
        case ID_OBJ_UNGROUP:
            pDoc->OnUngroup();
            break;
        case ID_OBJ_UNGROUP_ALL:
            pDoc->OnUngroupAll();
            break;
        case ID_OBJ_REGROUP:
            pDoc->OnRegroup();
            break;
        case 33027:
            pDoc->OnFront();
            break;
        case 33028:
            pDoc->OnBack();
            break;
        case 32780:
            pDoc->OnFrontOne();
            break;
        case 32778:
            pDoc->OnBackOne();
            break;
        case 33029:
            pDoc->SelectAll();
            break;
        case 33034:
            pDoc->DeselectAll();
            break;
        case ID_EDIT_UNDO:
            DiagLog("USER  Undo\n");
            // The text editor is closed before the undo, so the undo does not work on the document
            // beneath an edit still in progress.
            CloseActiveViewText();
            DoEditUndo(*pDoc);
            // An undo can change which commands apply, so the submenus are worked out again.
            EnableSubmenus();
            break;
        case ID_DETACH_FROM_FLOW:
            DetachFromFlow(*pDoc);
            break;
        case ID_TEXT_UNROTATE:
        case ID_TEXT_ROTATE_UP:
        case ID_TEXT_ROTATE_DOWN:
            SetSelTextRotation(*pDoc, TextRotationOfCommand(nId));
            break;
        case 32785:
            // The file dialog comes from the document manager's hooks, which lets whoever set them
            // replace it. With another kind of manager the command does nothing.
            if (auto* pManager = dynamic_cast<CZarnDocManager*>(GetDocumentManager()))
                InsertGraphic(*pDoc, pManager->Hooks().runFileDialog);
            break;
        case ID_FILE_EXPORT:
            if (auto* pManager = dynamic_cast<CZarnDocManager*>(GetDocumentManager()))
                ExportGraphicCommand(*pDoc, pManager->Hooks().runFileDialog);
            break;
        default:
            // What CarriesOut accepts but has no case above ends here, publishing commands among
            // them.
            RunPublishCommand(nId, *pDoc, this);
            break;
        }
        // One repaint for the whole switch; a case added to it needs none of its own.
        pDoc->UpdateAllViews(nullptr);
    }
    else
        event.Skip();
}

// Sets the state of one menu item, button or box on each update pass. As in OnMenuCommand, the
// first matching branch decides, so the special rules stand before the general one from
// GetCommandState. IsEnabledNow also sends its questions through here, so the answer governs what
// the keys may run.
void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // Windows without a command id (the document windows, the views) pass,
    // and so do the bars themselves: a bar asks with its own window id, and
    // disabling the bar would make every button and box on it dead.
    const auto* pBar = wxDynamicCast(event.GetEventObject(), wxToolBar);
    if (event.GetId() < 2000 || (pBar && pBar->GetId() == event.GetId()))
    {
        event.Skip();
        return;
    }
    // The style bar's headers, lists and buttons are always usable.
    for (auto* p = wxDynamicCast(event.GetEventObject(), wxWindow); p && m_pStyleBar;
         p = p->GetParent())
        if (p == m_pStyleBar)
        {
            event.Skip();
            return;
        }
    const UINT nId = CommandOfWxId(event.GetId());
    // While the Customize sheet is open every command shows enabled, the
    // boxes of the bars empty.
    if (GetCustomizeSheet())
    {
        event.Enable(true);
        // Only commands with a control of positive width on a bar are boxes; plain buttons keep
        // their text.
        if (ToolbarControlWidth(nId) > 0) event.SetText(wxString());
        return;
    }
    const CUpdateSnapshot snap = TakeSnapshot();
    CCommandState st;
    // The snap button shows its second image while snapping is off.
    if (nId == ID_SNAP_TO_GRID)
        if (CZarnToolBar* pBar = FindToolbarWithCommand(nId))
            pBar->SetCommandImage(nId, snap.pDoc && !snap.pDoc->m_bAlignToGrid ? 1 : 0);
    // Commands this window carries out; every other command stays disabled
    // until the code that does it is present.
    if (nId == ID_APP_EXIT)
        event.Enable(true);
    else if (nId == ID_FILE_PAGE_SETUP)
        // Page Setup lays out the active diagram's pages.
        event.Enable(snap.pDoc != nullptr);
    else if (nId == ID_APP_ABOUT)
        event.Enable(static_cast<bool>(AboutDialog()));
    else if (nId == ID_APPLY_COLOR_SCHEME)
        event.Enable(ColorSchemeCommand() && snap.pDoc && !snap.pDoc->m_strTemplate.IsEmpty());
    else if (nId == ID_SHOW_STYLE_BAR || nId == ID_COLLAPSE_STYLE_BAR)
    {
        // The collapse button shows its second picture while collapsed.
        const bool bCollapsed = ZarnSettings().CollapsedStyleBar != 0;
        if (nId == ID_COLLAPSE_STYLE_BAR)
            if (CZarnToolBar* pBar = FindToolbarWithCommand(nId))
                pBar->SetCommandImage(nId, bCollapsed ? 1 : 0);
        event.Enable(m_pStyleBar != nullptr);
        // The tick means "style bar shown", the opposite of the stored setting, which records that
        // it is collapsed.
        event.Check(!bCollapsed);
    }
    else if (nId == ID_FILE_CLOSE)
        event.Enable(snap.bActiveChild);
    else if (nId == ID_WINDOW_NEW)
        // One more window on the active document window's diagram.
        event.Enable(snap.bActiveChild && snap.pDoc);
    else if (nId == ID_ZOOM_COMBO)
        event.Enable(snap.bActiveView);
    else if (IsSettingsCommand(nId))
        event.Enable(IsSettingsCommandEnabled(nId, snap));
    else if (nId == ID_COPY_STYLES)
        // Reading the chosen file goes through the document's open service.
        event.Enable(snap.bActiveView && GetZarnDocFiles() != nullptr);
    else if (IsPrintCommand(nId))
        event.Enable(IsPrintCommandEnabled(nId, GetActiveView()));
    else if (IsPickerFrameCommand(nId))
        UpdatePickerFrameCommand(nId, snap, event);
    else if (IsFormatCommand(nId))
        UpdateFormatCommand(nId, snap, event);
    else if (IsPasteCommand(nId))
        event.Enable(snap.pDoc && IsPasteCommandEnabled(nId, snap.bEditingText));
    else if (IsLinkCommand(nId))
        event.Enable(IsLinkCommandEnabled(nId, snap));
    else if (nId == ID_EDIT_FIND || nId == ID_EDIT_REPLACE)
    {
        // Without an active window the search dialog has nothing to search.
        const bool bEnable = snap.bActiveChild && snap.pDoc;
        // The dialog is closed from the update pass itself, so it goes away soon after the last
        // document window does, without a separate notification.
        if (!bEnable) CloseSearchDialog();
        event.Enable(bEnable);
    }
    else if (GetCommandState(nId, snap, st))
    {
        // A command without code behind it stays disabled, whatever its rule.
        event.Enable(st.bEnable && CarriesOut(nId) && (!IsZoomCommand(nId) || snap.bActiveView));
        // A negative nCheck means the command has no tick, so Check is not called for it; 0 clears
        // the tick and a positive value sets it.
        if (st.nCheck >= 0) event.Check(st.nCheck != 0);
        if (st.bSetText) event.SetText(wxString::FromUTF8(st.strText.GetString()));
    }
    else if (IsZoomCommand(nId))
        event.Enable(snap.bActiveView);
    else
        event.Enable(false);
}

// Turns a format button into a change for the current target: the open text editor or the
// document's selection, as the snapshot tells. Alignment has its own path and returns early; the
// other buttons become a CFontChange.
void CMainFrame::OnFormatCommand(UINT nId)
{
    if (!GetActiveChild()) return;
    const CUpdateSnapshot snap = TakeSnapshot();
    if (const WORD wAlign = AlignBitOfCommand(nId))
    {
        if (ApplyTextAlign(snap.pDoc, snap.nMode, snap.bEditingText, wAlign) !=
                FORMAT_TARGET_NONE &&
            snap.pDoc)
            snap.pDoc->UpdateAllViews(nullptr);
        return;
    }
    LOGFONT lf{};
    // Without a source font bSource is false and the buttons below count as not set, so pressing
    // one switches its format on.
    const bool bSource = GetFormatSourceFont(snap.pDoc, snap.nMode, snap.bEditingText, lf);
    CFontChange change;
    // The scripts live only in the text editor, per character.
    bool bSubscript = false, bSuperscript = false;
    if ((nId == ID_FORMAT_SUBSCRIPT || nId == ID_FORMAT_SUPERSCRIPT) &&
        !GetEditorScript(GetActiveView(), bSubscript, bSuperscript))
        return;
    // Each button sets the opposite of what the bar shows.
    switch (nId)
    {
    case ID_FORMAT_SUBSCRIPT:
        DiagLog("USER  Subscript\n");
        change.kind = CFontChange::Subscript;
        change.nValue = bSubscript ? 0 : 1;
        break;
    case ID_FORMAT_SUPERSCRIPT:
        DiagLog("USER  Superscript\n");
        change.kind = CFontChange::Superscript;
        change.nValue = bSuperscript ? 0 : 1;
        break;
    case ID_FORMAT_BOLD:
        DiagLog("USER  Bold\n");
        change.kind = CFontChange::Weight;
        // Weights above 400 count as bold, the same limit the update pass uses for the tick. A
        // source of 700 sends 0, one of 400 sends 700, and no source sends 700.
        change.nValue = bSource && lf.lfWeight > 400 ? 0 : 700;
        break;
    case ID_FORMAT_ITALIC:
        DiagLog("USER  Italic\n");
        change.kind = CFontChange::Italic;
        change.nValue = bSource && lf.lfItalic ? 0 : 1;
        break;
    case ID_FORMAT_UNDERLINE:
        DiagLog("USER  Underline\n");
        change.kind = CFontChange::Underline;
        change.nValue = bSource && lf.lfUnderline ? 0 : 1;
        break;
    default:
        // The font boxes also count as format commands but carry no value here; OnComboCommand
        // applies their changes.
        return;
    }
    ApplyFormatChange(change);
}

// The common end of button, list and typed changes. It takes a fresh snapshot, because the target
// may have changed since the caller looked, and repaints the document's views only when something
// took the change.
void CMainFrame::ApplyFormatChange(const CFontChange& change)
{
    const CUpdateSnapshot snap = TakeSnapshot();
    if (ApplyFontChange(snap.pDoc, snap.nMode, snap.bEditingText, change) != FORMAT_TARGET_NONE &&
        snap.pDoc)
        snap.pDoc->UpdateAllViews(nullptr);
}

bool CMainFrame::ApplyTypedFontSize(const char* pszText)
{
    DiagLog("USER  Font size change (enter)\n");
    // Tested before the text is parsed, so with no document window open even a bad entry brings up
    // no message.
    if (!GetActiveChild()) return false;
    const int nSize = ParseTypedFontSize(pszText);
    // Zero stands for a text that is not an acceptable size. The strings are registered just
    // before the message, since it is looked up by id.
    if (nSize == 0)
    {
        RegisterFormatStrings();
        FormatMessageBoxId(MB_ICONWARNING, IDS_FONT_SIZE_RANGE);
        return false;
    }
    CFontChange change;
    change.kind = CFontChange::Size;
    change.nValue = nSize;
    ApplyFormatChange(change);
    return true;
}

// Serves both font boxes and two kinds of event. Picking from a list applies the value directly,
// while Enter goes to ApplyTypedFontSize, which checks the range and can complain. Enter in the
// name box changes nothing.
void CMainFrame::OnComboCommand(wxCommandEvent& event)
{
    const UINT nId = CommandOfWxId(event.GetId());
    if (nId != ID_FONT_NAME_COMBO && nId != ID_FONT_SIZE_COMBO)
    {
        event.Skip();
        return;
    }
    if (!GetActiveChild() || !FindToolbarControl(nId)) return;
    if (event.GetEventType() == wxEVT_TEXT_ENTER)
    {
        if (nId == ID_FONT_SIZE_COMBO) ApplyTypedFontSize(event.GetString().utf8_str());
        return;
    }
    CFontChange change;
    // This buffer has to live until ApplyFormatChange returns, because for a font name the change
    // holds only a pointer into it.
    const wxScopedCharBuffer face = event.GetString().utf8_str();
    if (nId == ID_FONT_NAME_COMBO)
    {
        DiagLog("USER  Font name change\n");
        change.kind = CFontChange::Face;
        change.pszFace = face.data();
    }
    else
    {
        DiagLog("USER  Font size change\n");
        change.kind = CFontChange::Size;
        // Reads the leading digits, so "12" gives 12. A text that does not start with a number
        // gives 0 and is ignored without a message.
        change.nValue = std::atoi(face.data());
        if (change.nValue == 0) return;
    }
    ApplyFormatChange(change);
}

// The format part of the update pass, reading its values from the same sources OnFormatCommand
// uses, so a button's tick and the effect of pressing it agree.
void CMainFrame::UpdateFormatCommand(UINT nId, const CUpdateSnapshot& snap, wxUpdateUIEvent& event)
{
    if (const WORD wBit = AlignBitOfCommand(nId))
    {
        WORD wAlign = 0;
        const bool bSource = GetFormatSourceAlign(snap.pDoc, snap.nMode, snap.bEditingText, wAlign);
        event.Enable(bSource && (snap.bEditingText || (snap.bActiveChild && snap.pDoc)));
        // The source's alignment is a set of bits, so each button tests only its own bit.
        event.Check(bSource && (wAlign & wBit) != 0);
        return;
    }
    if (nId == ID_FORMAT_SUBSCRIPT || nId == ID_FORMAT_SUPERSCRIPT)
    {
        // Only the text editor keeps scripts: enabled while it is open,
        // ticked by its selection's script.
        bool bSubscript = false, bSuperscript = false;
        const bool bEditor =
            snap.bEditingText && GetEditorScript(GetActiveView(), bSubscript, bSuperscript);
        event.Enable(bEditor);
        // Both flags stay false without an open editor, so the tick is cleared along with the
        // button being disabled.
        event.Check(nId == ID_FORMAT_SUBSCRIPT ? bSubscript : bSuperscript);
        return;
    }
    LOGFONT lf{};
    const bool bSource = GetFormatSourceFont(snap.pDoc, snap.nMode, snap.bEditingText, lf);
    // With the editor open its format is the source; otherwise a source
    // needs an active document window.
    const bool bEnable = snap.bEditingText || (bSource && snap.bActiveChild && snap.pDoc);
    event.Enable(bEnable);
    switch (nId)
    {
    case ID_FORMAT_BOLD:
        event.Check(bSource && lf.lfWeight > 400);
        break;
    case ID_FORMAT_ITALIC:
        event.Check(bSource && lf.lfItalic);
        break;
    case ID_FORMAT_UNDERLINE:
        event.Check(bSource && lf.lfUnderline);
        break;
    case ID_FONT_NAME_COMBO:
    case ID_FONT_SIZE_COMBO:
    {
        // The box shows the source's value unless the user is busy with it.
        auto* pBox = wxDynamicCast(FindToolbarControl(nId), wxComboBox);
        // A box that has the focus is left alone, or this pass would overwrite what the user is
        // typing. Without a source the box keeps its last value.
        if (!pBox || !bSource || wxWindow::FindFocus() == pBox) break;
        const wxString value = nId == ID_FONT_NAME_COMBO
                                   ? wxString::FromUTF8(lf.lfFaceName)
                                   : wxString::Format("%d", FontPointSize(lf));
        // The family box takes only its own items: a face this system lacks
        // is added, else the box would show nothing.
        if (nId == ID_FONT_NAME_COMBO && !value.empty() && pBox->FindString(value) == wxNOT_FOUND)
            pBox->Append(value);
        // Written only when it differs, because this runs on each update pass and rewriting the
        // same text would disturb the box for nothing.
        if (pBox->GetValue() != value) pBox->SetValue(value);
        break;
    }
    default:
        break;
    }
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // Brought up to date when the program falls idle, so the zoom display follows the active view
    // without each zoom change having to report it.
    ShowActiveZoom();
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event)
{
    DiagLog("STAT  CMainFrame::OnClose()\n");
    CloseSearchDialog();
    m_autoSaveTimer.Stop();
    // The placement is stored while the window still exists and has its final position; after the
    // skip, the base class goes on with closing.
    StorePlacement();
    event.Skip();
}
