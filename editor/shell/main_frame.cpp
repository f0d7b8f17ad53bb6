/*
 * Builds the main window with its menu, bars and diagram windows, and carries out the commands it
 * handles itself. Menu and toolbar events carry wx ids, which are turned back into command ids
 * before one handler acts on them and another decides what is enabled; the two must agree on each
 * command. The active document is always reached through the active child window's view, so both
 * can be null. At start-up the document manager must exist before the frame, and the frame before
 * a diagram can be opened.
 */
#include "editor/shell/main_frame.h"

#include "editor/files/archive.h"
#include "editor/files/diagram_save.h"
#include "editor/model/diag_log.h"
#include "editor/model/zarn_doc.h"
#include "editor/model/zarn_services.h"
#include "editor/model/zarn_settings.h"
#include "editor/shell/copy_styles_command.h"
#include "editor/shell/page_setup.h"
#include "editor/shell/settings_store.h"
#include "editor/shell/zarn_print.h"
#include "editor/shell/zarn_toolbar.h"
#include "editor/shell/zarn_view.h"
#include "platform/ui/msgbox_types.h"

#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <set>

namespace
{

// Set by the CMainFrame constructor and cleared by its destructor; null outside that span.
CMainFrame* g_pMainFrame = nullptr;

enum : UINT
{
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_APP_EXIT = 57665,
    ID_EDIT_UNDO = 57643,
    ID_RULERS = 33083,
    ID_MARGINS = 33085,
    ID_WINDOW_NEW = 57648,
};

struct MenuItem
{
    UINT nId; // 0: separator; 1: the Zoom submenu
    const char* pszText;
};

struct MenuDef
{
    const char* pszTitle;
    std::vector<MenuItem> items;
};

// The menu bar, by the ids and captions of the commands.
const std::vector<MenuDef>& MenuBarDefinition()
{
    // Built on the first call and kept, so the returned reference stays valid for the caller's
    // loop.
    static const std::vector<MenuDef> menus = {
        {"&File",
         {{ID_FILE_NEW, "&New\tCtrl+N"},
          {ID_FILE_OPEN, "&Open...\tCtrl+O"},
          {ID_FILE_CLOSE, "&Close"},
          {ID_FILE_SAVE, "&Save\tCtrl+S"},
          {36538, "Save A&ll"},
          {0, nullptr},
          {ID_COPY_STYLES, "Copy St&yles..."},
          {0, nullptr},
          {ID_FILE_PAGE_SETUP, "Pa&ge Setup..."},
          {ID_FILE_PRINT_SETUP, "P&rint Setup..."},
          {ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
          {ID_FILE_PRINT, "&Print...\tCtrl+P"},
          {ID_FILE_PRINT_ALL, "Print A&ll..."},
          {0, nullptr},
          {ID_APP_EXIT, "E&xit"}}},
        {"&Edit",
         {{ID_EDIT_UNDO, "&Undo\tCtrl+Z"},
          {0, nullptr},
          {57635, "Cu&t\tCtrl+X"},
          {57634, "&Copy\tCtrl+C"},
          {57637, "&Paste\tCtrl+V"},
          {57632, "Delete\tDel"},
          {32768, "Duplicate\tCtrl+D"},
          {0, nullptr},
          {33029, "&Select All\tCtrl+A"},
          {33034, "&Deselect All"},
          {0, nullptr},
          {33027, "&Front"},
          {33028, "&Back"},
          {32818, "&Group\tCtrl+G"},
          {32819, "&Ungroup\tCtrl+U"},
          {33035, "F&ind...\tCtrl+F"},
          {33036, "Rep&lace...\tCtrl+H"}}},
        {"&View",
         {{1, "&Zoom"},
          {0, nullptr},
          {33072, "Visible Grid On/Off"},
          {33073, "Snap to Grid On/Off"},
          {ID_RULERS, "Rulers On/Off"},
          {ID_MARGINS, "Margins On/Off"},
          {33087, "Show/Hide Property Bar"}}},
        {"F&igures",
         {{33054, "&Properties..."}, {36555, "&Drop Shadow"}, {40009, "Size to Te&xt"}}},
        {"&Connectors",
         {{33063, "&Properties..."},
          {33030, "&Straight"},
          {33031, "&Curved"},
          {33032, "S&moothed"},
          {33033, "&Rounded"},
          {33064, "&Flip"}}},
        {"&Labels", {{33120, "&Properties..."}, {33124, "&Auto-label"}}},
        {"&Window", {{ID_WINDOW_NEW, "&New Window"}}},
    };
    return menus;
}

wxMenu* MakeZoomMenu()
{
    auto* pMenu = new wxMenu;
    pMenu->Append(WxIdOfCommand(ID_ZOOM_IN), "Zoom &In");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_OUT), "Zoom &Out");
    pMenu->AppendSeparator();
    pMenu->Append(WxIdOfCommand(ID_ZOOM_PAGE_WIDTH), "&Page Width");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_WHOLE_PAGE), "&Whole Page");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_ALL_OBJECTS), "&All Objects");
    pMenu->Append(WxIdOfCommand(ID_ZOOM_SELECTED), "Selected &Objects");
    pMenu->AppendSeparator();
    // The six preset ids must be consecutive. Each caption is formatted once, when the menu is
    // built: with i = 0 and a stored zoom of 50 it reads "&1 50%", the digit being the access key.
    for (int i = 0; i < 6; ++i)
        pMenu->Append(WxIdOfCommand(ID_ZOOM_PRESET1 + i),
                      wxString::Format("&%d %d%%", i + 1, ZarnSettings().Zoom[i]));
    pMenu->AppendSeparator();
    pMenu->Append(WxIdOfCommand(ID_PREVIOUS_PAGE), "Pre&vious Page\tPgUp");
    pMenu->Append(WxIdOfCommand(ID_NEXT_PAGE), "Ne&xt Page\tPgDn");
    return pMenu;
}

// The zoom ids form a range with holes, and the ids excluded here are not passed to the view. Both
// the menu handler and the update handler ask this function, so a zoom command is enabled by the
// same test that dispatches it.
bool IsZoomCommand(UINT nId)
{
    return (nId >= ID_ZOOM_IN && nId <= ID_ZOOM_PRESET6) && nId != 36513 && nId != 36516 &&
           nId != 36519 && nId != ID_ZOOM_SET_INTERVALS;
}

void ShowError(const wxString& text)
{
    // A registered shell gets the message first; the plain wx box is the fallback when there is
    // none.
    if (IZarnShell* pShell = GetZarnShell())
        pShell->MessageBox(text.utf8_str(), MB_ICONWARNING);
    else
        wxMessageBox(text, "Topolux", wxOK | wxICON_WARNING);
}

} // namespace

CMainFrame* GetMainFrame()
{
    return g_pMainFrame;
}

// ---- the document window ----

bool& CZarnFrm::MaximizeOnOpen()
{
    // Returned by reference so that callers can set it as well as read it. It starts false, and
    // OpenDiagram reads it for each new window.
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
    // Skipping lets the base class handle the size change too.
    event.Skip();
    // The view's outer window (rulers and client area) fills the window.
    if (auto* pView = wxDynamicCast(GetView(), CZarnView))
        if (wxWindow* pOuter = pView->GetFrameWindow()) pOuter->SetSize(GetClientSize());
}

// ---- dropped files ----

class CZarnDropTarget : public wxFileDropTarget
{
public:
    explicit CZarnDropTarget(CMainFrame* pFrame) : m_pFrame(pFrame) {}
    // Each file is judged on its own, so one bad file does not stop those after it.
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        if (!files.IsEmpty()) m_pFrame->Raise();
        for (const wxString& name : files)
        {
            // A name of more than 512 characters is passed over without a message.
            if (name.length() > 512) continue;
            // The extension is compared in lower case, so "PLAN.ZRD" opens as well.
            if (wxFileName(name).GetExt().Lower() == "zrd")
                m_pFrame->OpenDiagram(name.utf8_str());
            else
                ShowError("Unable to open the file or to recognize it as a supported graphics "
                          "format.");
        }
        // True even when some files failed, as their errors have been shown by then.
        return true;
    }

private:
    // Not owned. The frame owns this drop target, so the pointer lives as long as it is needed.
    CMainFrame* m_pFrame;
};

// ---- the main window ----

CMainFrame::CMainFrame(wxDocManager* pManager, CAppProfile* pProfile)
    : wxDocMDIParentFrame(pManager, nullptr, wxID_ANY, "", wxDefaultPosition, wxSize(1000, 720)),
      m_pProfile(pProfile)
{
    DiagLog("INIT  Step 4: CMainFrame::OnCreate()\n");
    CString title;
    GetAppTitle(title);
    SetTitle(title.GetString());
    g_pMainFrame = this;
    BuildMenuBar();
    // The window takes ownership of the drop target and deletes it.
    SetDropTarget(new CZarnDropTarget(this));
    // Bound without an id, so every menu and toolbar command reaches the handler, which must skip
    // those it does not carry out.
    Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommand, this);
    Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseWindow, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSizeEvent, this);
}

void CMainFrame::OnSizeEvent(wxSizeEvent&)
{
    // The event is not skipped, so handlers further down the chain do not run and the layout made
    // here stands.
    LayoutClientArea();
}

void CMainFrame::LayoutClientArea()
{
    // The property bar lies across the top of the client area, under the
    // standard toolbar; the document windows fill the rest.
    const wxSize s = GetClientSize();
    // Stays 0 while the property bar is hidden or not yet made, which gives the document area the
    // full height. With a 1000 by 600 client area and a bar 30 high, the bar takes the top 30 and
    // the document windows get y 30, height 570.
    int nTop = 0;
    if (m_pPropBar && m_pPropBar->IsShown())
    {
        nTop = m_pPropBar->GetBestSize().y;
        m_pPropBar->SetSize(0, 0, s.x, nTop);
    }
    // The height is held at 0 or more, since a window shorter than the bar would otherwise give a
    // negative size.
    if (wxWindow* pClient = GetClientWindow())
        pClient->SetSize(0, nTop, s.x, std::max(0, s.y - nTop));
}

CMainFrame::~CMainFrame()
{
    // The test keeps a frame that dies late from clearing a pointer that already names another
    // frame.
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

void CMainFrame::BuildMenuBar()
{
    auto* pBar = new wxMenuBar;
    for (const MenuDef& def : MenuBarDefinition())
    {
        auto* pMenu = new wxMenu;
        for (const MenuItem& item : def.items)
        {
            // Ids 0 and 1 are markers, not commands. Real ids go through WxIdOfCommand, which the
            // event handlers undo with CommandOfWxId, so an item appended with its raw id would
            // not be recognised.
            if (item.nId == 0)
                pMenu->AppendSeparator();
            else if (item.nId == 1)
                pMenu->AppendSubMenu(MakeZoomMenu(), item.pszText);
            else
                pMenu->Append(WxIdOfCommand(item.nId), item.pszText);
        }
        pBar->Append(pMenu, def.pszTitle);
    }
    // From here the frame owns the bar, and the bar owns its menus.
    SetMenuBar(pBar);
}

// Returns false as soon as a bar cannot be made, and CreateMainFrame then destroys the frame. The
// layout comes last because it depends on the stored window size and on whether the property bar
// is shown.
bool CMainFrame::CreateBars()
{
    DiagLog("INIT  Step 5: CreateToolBar()\n");
    m_pStdBar = CreateZarnToolBar(this, ID_STD_TOOLBAR, m_pProfile);
    DiagLog("INIT  Step 6: CreatePropertyBar()\n");
    m_pPropBar = m_pStdBar ? CreateZarnToolBar(this, ID_PROPERTY_BAR, m_pProfile) : nullptr;
    if (!m_pStdBar || !m_pPropBar) return false;
    // Both bars stack at the top of the window.
    SetToolBar(m_pStdBar);
    DiagLog("INIT  Step 8: CMainFrame::CreateStatusBar()\n");
    wxStatusBar* pStatus = CreateStatusBar(STATUS_PANE_COUNT);
    if (!pStatus) return false;
    // The fixed panes are measured with the status bar's own font, using a sample text plus 8
    // pixels of room. The message pane's width of -1 makes it take whatever is left.
    const int nZoomWidth = pStatus->GetTextExtent(" 1000%").x + 8;
    const int nKeyWidth = pStatus->GetTextExtent("SCRL").x + 8;
    const int widths[STATUS_PANE_COUNT] = {-1, nZoomWidth, nKeyWidth, nKeyWidth, nKeyWidth};
    pStatus->SetStatusWidths(STATUS_PANE_COUNT, widths);
    ApplyStoredPlacement();
    GetStatusBar()->Show(ZarnSettings().ShowStatusBar != 0);
    m_pPropBar->Show(ZarnSettings().ShowPropertyBar != 0);
    LayoutClientArea();
    return true;
}

void CMainFrame::ApplyStoredPlacement()
{
    const CZarnPlacement& pl = ZarnPlacement();
    const RECT& rc = pl.NormalPosition;
    // A rectangle of no width means no usable placement is stored, so the size given in the
    // constructor stays.
    if (rc.left == rc.right) return;
    DiagLog("INIT  Step 9: set window placement\n");
    // The stored edges become a position and a size: left 100 and right 1100 give x 100, width
    // 1000. This comes before maximizing so that the window has its normal size to return to.
    SetSize(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (pl.Flags & 2) Maximize(true);
}

void CMainFrame::StorePlacement()
{
    CZarnPlacement& pl = ZarnPlacement();
    const bool bMax = IsMaximized();
    // A maximized or minimized window's rectangle is not its normal one, so in those states the
    // rectangle stored earlier is kept.
    if (!bMax && !IsIconized())
    {
        const wxRect r = GetRect();
        pl.NormalPosition = {r.x, r.y, r.x + r.width, r.y + r.height};
    }
    pl.Length = 44;
    // Flag 2: restore to maximized.
    pl.Flags = bMax ? (pl.Flags | 2) : (pl.Flags & ~2);
}

CZarnDoc* CMainFrame::GetActiveDoc() const
{
    CZarnView* pView = GetActiveView();
    // No active view means no active document, even if the manager still holds documents.
    return pView ? pView->GetDocument() : nullptr;
}

CZarnView* CMainFrame::GetActiveView() const
{
    // Both casts give null for a null pointer or a foreign class, so callers need only test the
    // result.
    auto* pChild = wxDynamicCast(GetActiveChild(), CZarnFrm);
    return pChild ? wxDynamicCast(pChild->GetView(), CZarnView) : nullptr;
}

void CMainFrame::UpdateAllDocViews()
{
    // The null argument names no sender, so no view is left out of the update.
    for (wxDocument* pDoc : GetDocumentManager()->GetDocumentsVector())
        if (auto* pZarn = wxDynamicCast(pDoc, CZarnDoc)) pZarn->UpdateAllViews(nullptr);
}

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

// The file is read completely before the manager learns of the document, so an unreadable file
// leaves the list of open documents unchanged. The document, its view and its window are then tied
// together, and the window is shown last.
bool CMainFrame::OpenDiagram(const char* pszPath)
{
    CZarnDoc* pDoc = CZarnDoc::CreateObject();
    pDoc->DeleteContents();
    // Opening the file and reading it are both inside the try, so a failure of either kind ends in
    // the same message and a false result.
    try
    {
        CFileArchive ar(pszPath, CArchive::load);
        SerializeZarnDoc(*pDoc, ar);
    }
    catch (...)
    {
        delete pDoc;
        ShowError(
            wxString::Format("The diagram \"%s\" could not be read.", wxString::FromUTF8(pszPath)));
        return false;
    }
    wxDocManager* pManager = GetDocumentManager();
    // The first template is used; CreateDocTemplate registers one. With no templates the document
    // simply goes without.
    if (!pManager->GetTemplatesVector().empty())
        pDoc->SetDocumentTemplate(pManager->GetTemplatesVector()[0]);
    pManager->AddDocument(pDoc);
    pDoc->SetFilename(wxString::FromUTF8(pszPath), false);
    pDoc->SetPathName(pszPath, FALSE);
    // Cleared after the path is set, so a freshly opened diagram does not count as changed.
    pDoc->SetModifiedFlag(FALSE);

    auto* pView = new CZarnView;
    auto* pFrame =
        new CZarnFrm(pDoc, pView, this, wxFileName(wxString::FromUTF8(pszPath)).GetFullName());
    pView->SetDocument(pDoc);
    if (!pView->Create(pFrame, pDoc, wxPoint(0, 0), pFrame->GetClientSize()))
    {
        pFrame->Destroy();
        ShowError("The diagram window could not be made.");
        return false;
    }
    if (CZarnFrm::MaximizeOnOpen()) pFrame->Maximize(true);
    pFrame->Show();
    pFrame->Activate();
    // Tells the document manager which view is current, besides the window activation above.
    pView->Activate(true);
    return true;
}

void CMainFrame::OnMenuCommand(wxCommandEvent& event)
{
    const UINT nId = CommandOfWxId(event.GetId());
    // May be null. Copy Styles and the zoom commands need a view and otherwise fall through to
    // Skip, while page setup and printing are called even with a null view.
    CZarnView* pView = GetActiveView();
    if (nId == ID_FILE_OPEN)
    {
        wxFileDialog dlg(this, "Open", "", "", "Diagrams (*.zrd)|*.zrd|All files (*.*)|*",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        // The UTF-8 buffer is a temporary that lives until the call returns, so OpenDiagram must
        // not keep the pointer. Cancelling the dialog does nothing.
        if (dlg.ShowModal() == wxID_OK) OpenDiagram(dlg.GetPath().utf8_str());
    }
    else if (nId == ID_FILE_CLOSE)
    {
        if (wxMDIChildFrame* pChild = GetActiveChild()) pChild->Close();
    }
    else if (nId == ID_APP_EXIT)
        Close();
    else if (nId == ID_RULERS)
    {
        DiagLog("USER  Toggle show rulers\n");
        // The setting is flipped before the views are refreshed, as they must be redrawn under the
        // new value. It is then saved at once when there is a profile.
        ZarnSettings().ShowRulers = !ZarnSettings().ShowRulers;
        ShowRulersInAllViews();
        if (m_pProfile) CfgSaveAll(*m_pProfile);
    }
    else if (nId == ID_COPY_STYLES && pView && pView->GetDocument())
        OnCopyStyles(this, *pView->GetDocument());
    else if (IsZoomCommand(nId) && pView)
        pView->OnZoomCommand(nId);
    else if (nId == ID_FILE_PAGE_SETUP)
        CmdPageSetup(pView, this, m_pProfile);
    else if (IsPrintCommand(nId))
        OnPrintCommand(nId, pView, this);
    else
        event.Skip();
}

void CMainFrame::OnUpdateCommand(wxUpdateUIEvent& event)
{
    // Windows without a command id (the document windows, the views) pass.
    if (event.GetId() < 2000)
    {
        event.Skip();
        return;
    }
    const UINT nId = CommandOfWxId(event.GetId());
    const bool bView = GetActiveView() != nullptr;
    // Commands this window carries out; every other command stays disabled
    // until the code that does it is present.
    if (nId == ID_FILE_OPEN || nId == ID_APP_EXIT || nId == ID_FILE_PAGE_SETUP)
        event.Enable(true);
    else if (nId == ID_FILE_CLOSE)
        event.Enable(GetActiveChild() != nullptr);
    else if (nId == ID_RULERS)
    {
        // The ruler setting is shared by all views, so the tick follows the setting and not the
        // active view; only the enabling depends on a document.
        event.Enable(GetActiveDoc() != nullptr);
        event.Check(ZarnSettings().ShowRulers != 0);
    }
    else if (nId == ID_ZOOM_COMBO)
        event.Enable(bView);
    else if (nId == ID_COPY_STYLES)
        // Reading the chosen file goes through the document's open service.
        event.Enable(bView && GetZarnDocFiles() != nullptr);
    else if (IsZoomCommand(nId))
        event.Enable(bView);
    else if (IsPrintCommand(nId))
        event.Enable(IsPrintCommandEnabled(nId, GetActiveView()));
    else
        event.Enable(false);
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
    // Skipped so that wx's own idle work, including the updating of menus and bars, still runs.
    event.Skip();
    // The zoom pane shows the active view's zoom (empty without a view).
    CZarnView* pView = GetActiveView();
    // Adding 0.5 before the cast rounds to the nearest whole number: 66.7 becomes 67.2 and shows
    // as " 67%".
    const wxString text =
        pView ? wxString::Format(" %d%%", (int)(pView->GetZoomPercent() + 0.5f)) : wxString();
    // Idle events come often, so the pane is written only when its text changes. The text is
    // remembered only once a status bar exists, so an early value is not lost.
    if (text != m_strZoomPane && GetStatusBar())
    {
        m_strZoomPane = text;
        SetStatusText(text, STATUS_PANE_ZOOM);
    }
    // The zoom box shows the same unless the user is typing into it.
    if (wxComboBox* pBox = m_pStdBar ? m_pStdBar->GetComboBox(ID_ZOOM_COMBO) : nullptr)
        if (wxWindow::FindFocus() != pBox && pBox->GetValue() != text) pBox->SetValue(text);
}

void CMainFrame::OnCloseWindow(wxCloseEvent& event)
{
    DiagLog("STAT  CMainFrame::OnClose()\n");
    // Stored while the window still exists and can report its rectangle; skipping then lets the
    // normal closing go on.
    StorePlacement();
    event.Skip();
}

// ---- the start-up's windows ----

CZarnWindowParts::CZarnWindowParts() = default;

CZarnWindowParts::~CZarnWindowParts()
{
    // Deleting the manager also disposes of its templates. The frame is not deleted here, as wx
    // frames go through Destroy.
    delete m_pManager;
}

BOOL CZarnWindowParts::CreateDocTemplate()
{
    m_pManager = new wxDocManager;
    // The result is not kept because the template registers itself with the manager, which owns
    // it. The class infos let wx create documents and views of these classes.
    new wxDocTemplate(m_pManager, "Topolux Diagram", "*.zrd", "", "zrd", "CZarnDoc", "CZarnView",
                      CLASSINFO(CZarnDoc), CLASSINFO(CZarnView));
    return TRUE;
}

BOOL CZarnWindowParts::CreateMainFrame()
{
    // CreateDocTemplate must have run first, since the frame is built around its manager.
    if (!m_pManager) return FALSE;
    m_pFrame = new CMainFrame(m_pManager, m_pProfile);
    if (!m_pFrame->CreateBars())
    {
        // Destroy is used instead of delete so that wx can finish pending events. Clearing the
        // pointer turns the later open and show calls into harmless no-ops.
        m_pFrame->Destroy();
        m_pFrame = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CZarnWindowParts::OpenDocumentFile(const char* pszPath)
{
    // A missing frame and a null or empty path all give FALSE without a message; OpenDiagram
    // reports its own failures.
    return m_pFrame && pszPath && *pszPath && m_pFrame->OpenDiagram(pszPath) ? TRUE : FALSE;
}

void CZarnWindowParts::ShowMainWindow()
{
    // A wx frame starts hidden, so nothing appears until this call.
    if (m_pFrame) m_pFrame->Show();
}
