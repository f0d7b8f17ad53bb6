// The editor's main window and its document windows: CMainFrame (menu bar,
// standard toolbar, property bar, status bar with the message, zoom, CAP,
// NUM and SCRL panes, stored placement, dropped diagram files, the cursor
// of the UI mode, the zoom, toggle, mode, style, group, stacking and New
// Window commands, the character format commands and boxes, and every
// command's state by the update rules), CZarnFrm (one diagram in a CZarnView, maximized on open
// when asked) and CZarnWindowParts, which installs both into the start-up
// and opens diagram files through the diagram reader.
#pragma once

#include "editor/shell/frame/frame_windows.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/app/zarn_app.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"
#include "platform/ui/desktop/clipboard.h"

#include <functional>
#include <map>
#include <wx/docmdi.h>
#include <wx/timer.h>

class CAppProfile;
class CZarnDoc;
class CZarnStyleBar;
class CZarnToolBar;
class CZarnView;
struct CFontChange;
class wxDocManager;
class wxDocTemplate;

// Status bar panes.
enum
{
    STATUS_PANE_MESSAGE = 0,
    STATUS_PANE_ZOOM = 1,
    STATUS_PANE_COUNT = 5,
};
constexpr UINT ID_INDICATOR_ZOOM = 36513;

class CZarnFrm : public wxDocMDIChildFrame
{
public:
    CZarnFrm(CZarnDoc* pDoc, CZarnView* pView, wxMDIParentFrame* pParent, const wxString& title);

    // Set while a document opens: the new window opens maximized.
    static bool& MaximizeOnOpen();

private:
    void OnSize(wxSizeEvent& event);
};

class CMainFrame : public wxDocMDIParentFrame
{
public:
    CMainFrame(wxDocManager* pManager, CAppProfile* pProfile);
    ~CMainFrame() override;

    // Makes the bars and applies the stored placement; false when a bar
    // could not be made.
    bool CreateBars();
    // Opens a diagram file in a new window; false (after telling the user
    // why) when it cannot be read.
    bool OpenDiagram(const char* pszPath);
    // Files dropped on the window: diagram files open, any other file is
    // put into the active document as a picture.
    void DropFiles(const wxArrayString& files);
    // A picture file into the document as a picture figure; false (after
    // the message) when it cannot be read or added.
    bool InsertPictureFile(CZarnDoc& doc, const char* pszPath);
    // Opens one more window on the document (New Window).
    bool OpenViewOfDocument(CZarnDoc* pDoc, const wxString& title);
    // The autosave timer (id 5): stopped, then started at AutoSaveMinutes
    // minutes while AutoSave is on and AutoSaveMinutes is not 0. When it
    // fires every open diagram is autosaved (CZarnDoc::AutoSave).
    void RestartAutoSaveTimer();
    void AutoSaveAllDocuments();
    const wxTimer& GetAutoSaveTimer() const { return m_autoSaveTimer; }
    // Makes and shows the window of a document the document manager has
    // read or made; false (after telling the user) when it cannot be made.
    bool MakeDocumentWindow(CZarnDoc* pDoc);

    CZarnToolBar* GetStdToolBar() const { return m_pStdBar; }
    CAppProfile* GetProfile() const { return m_pProfile; }
    CZarnToolBar* GetPropertyBar() const { return m_pPropBar; }
    CZarnStyleBar* GetStyleBar() const { return m_pStyleBar; }
    // Keeps the width the style bar takes at the left (0 while collapsed)
    // and lays the window out again.
    void SetStyleBarFlag(int nWidth);
    int GetStyleBarFlag() const { return m_nStyleBarWidth; }
    // The document and view of the active child window, null when none.
    CZarnDoc* GetActiveDoc() const;
    CZarnView* GetActiveView() const;
    // Repaints every view; shows or hides the rulers of every view.
    void UpdateAllDocViews();
    void ShowRulersInAllViews();
    // Every document's path name set again, so that its windows' captions
    // follow FullPathCaptions, then the frame's own title.
    void RetitleAllDocuments();
    // Every view whose window exists takes its scroll sizes again from its
    // extent and zoom (after ScreenHeight or LimitedWorkspace changed).
    void ResetAllScrollSizes();
    // The bar switches the options and the menus apply: each flips its
    // setting and shows or hides its bar (the style bar collapses or
    // expands; before it exists only its setting turns over).
    void OnShowStandardToolbar();
    void OnShowPropertyBar();
    void OnCollapseStyleBar();
    // Shows or hides the status bar by the ShowStatusBar setting.
    void ShowStatusBarBySetting();
    // Keeps the window's rectangle and maximized state in the placement
    // record (done at closing).
    void StorePlacement();
    // Puts the window at the stored rectangle and maximizes it when it was
    // maximized; without a stored rectangle the window takes its default
    // size, within the screen, in the screen's middle.
    void ApplyStoredPlacement();
    // Sets a status pane's text. A bar not yet laid out to the window's
    // width (a window the window manager has not sized yet) has panes of
    // no or negative width, whose repainting hands the window system an
    // invalid rectangle: the text then waits for the bar's next size.
    void SetStatusText(const wxString& text, int number = 0) override;
    // Shows the window with its controls as the update pass and the idle
    // work would leave them (commands enabled or greyed, the zoom shown), so
    // that its first drawing is complete: a control that changed just after
    // the window appeared would be drawn again, and the toolkit animates
    // such a change for a while.
    void ShowSettled();

    // A size typed into the font-size box (Enter): applied when it lies in
    // 4..128, else message 600 and nothing changes. Whether it was applied.
    bool ApplyTypedFontSize(const char* pszText);
    // The state the update rules read, taken now.
    CUpdateSnapshot TakeSnapshot() const;
    // The frame has code for the command.
    static bool CarriesOut(UINT nId);
    // The command is enabled now (its rule, and code behind it).
    bool IsCommandEnabled(UINT nId, const CUpdateSnapshot& snap) const;
    // Each submenu with commands (Align, Line Width, Grouping, ...) is
    // enabled while one of its commands is.
    void EnableSubmenus();

private:
    void BuildMenuBar();
    void OnFormatCommand(UINT nId);
    void ApplyFormatChange(const CFontChange& change);
    void OnComboCommand(wxCommandEvent& event);
    void UpdateFormatCommand(UINT nId, const CUpdateSnapshot& snap, wxUpdateUIEvent& event);
    void ToggleSetting(int& nSetting, const char* pszLog);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnIdle(wxIdleEvent& event);
    // The status bar's zoom pane and the zoom box show the active view's
    // zoom (empty without a view; the box not while the user types in it).
    void ShowActiveZoom();
    void OnCloseWindow(wxCloseEvent& event);
    void OnAutoSaveTimer(wxTimerEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    // Leaving the program closes the active view's text editor.
    void OnActivate(wxActivateEvent& event);
    void LayoutClientArea();
    void ShowPendingStatusTexts();
    // Keeps the window's rectangle while it is neither maximized nor
    // minimized: the rectangle a maximized window is stored with.
    void OnMoveEvent(wxMoveEvent& event);
    void NoteNormalRect();

    CAppProfile* m_pProfile;
    CZarnToolBar* m_pStdBar = nullptr;
    CZarnToolBar* m_pPropBar = nullptr;
    CZarnStyleBar* m_pStyleBar = nullptr;
    int m_nStyleBarWidth = 0;
    int m_nLastClientHeight = 0;
    wxString m_strZoomPane;
    std::map<int, wxString> m_pendingStatus;
    wxRect m_rcNormal;
    wxTimer m_autoSaveTimer;
    // What the program-wide helpers reach of this window.
    CFrameShellWindows m_windows{*this};
    // The clipboard's renderer before this window installed its own.
    ClipboardRenderFn m_oldRenderer;
};

// Files dropped on the main window go to CMainFrame::DropFiles.
class CZarnDropTarget;

// The start-up's windows: the document manager and template, the main
// frame, opening a file.
class CZarnWindowParts : public IZarnAppParts
{
public:
    CZarnWindowParts();
    ~CZarnWindowParts() override;
    void SetProfile(CAppProfile* pProfile) override { m_pProfile = pProfile; }

    BOOL CreateDocTemplate() override;
    BOOL CreateMainFrame() override;
    BOOL OpenDocumentFile(const char* pszPath) override;
    void ShowMainWindow() override;
    CString GetMostRecentFile() override;
    // The installed About box; FALSE when there is none.
    BOOL RunAboutDialog() override;

    CMainFrame* GetMainFrame() const { return m_pFrame; }

private:
    CAppProfile* m_pProfile = nullptr;
    wxDocManager* m_pManager = nullptr;
    CMainFrame* m_pFrame = nullptr;
};

// The cursor the main window shows in a UI mode: the arrow (IDC_ARROW) in
// the select modes, the program cursors 104, 103 and 130 for creating
// figures and connectors and for zooming; 0 for the modes that leave it.
UINT CursorIdOfMode(int nMode);

// The main window, null before it is made.
CMainFrame* GetMainFrame();
// The About box, which the dialog library installs; unset, the Help menu's
// About... item stays greyed.
std::function<void()>& AboutDialog();
// Apply Color Scheme (36569) on a document, which the dialog library
// installs; unset, the item stays greyed.
std::function<void(CZarnDoc&)>& ColorSchemeCommand();
// The embedded control of the command on the shown toolbars: the standard
// toolbar's first, then the property bar's; null when neither has it.
wxWindow* FindToolbarControl(UINT nCommand);
// The toolbar that holds the command (standard toolbar first), null when none.
CZarnToolBar* FindToolbarWithCommand(UINT nCommand);
// The shown toolbar whose window holds the screen point (the standard
// toolbar first), null when none.
CZarnToolBar* ToolbarAt(CPoint ptScreen);
// That toolbar and the position of its gap nearest to the point (-1 when
// there is no toolbar or its layout cannot be read).
CZarnToolBar* ToolbarGapAt(CPoint ptScreen, int& nGap);
