// The editor's document manager: File New with the template chooser, File
// Open with several files at once, the Save As prompt, Save, Save All, Save
// Template, Save Preview Only, Revert, the recent-file list of four diagram
// files, the search for an open document and the help commands. It handles these commands before
// the main frame does (the frame hands every command to its document manager first) and installs
// the file services of editor/files for the documents. What it needs of the windows (the file
// dialogs, message boxes, making a document's window, the active child, the browser, the autosave
// timer) comes through CDocWindowHooks, which the program fills and tests fake.
#pragma once

#include "editor/files/documents/document_files.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/frame/main_menus.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/win_types.h"

#include <wx/docview.h>

#include <functional>
#include <memory>
#include <vector>

class CAppProfile;
class CZarnDoc;

// Command ids of the file commands (New, Open and Save are the main
// window's).
enum : UINT
{
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_WINDOW_CASCADE = 57650,
    ID_HELP_CONTENTS = 57666,
    ID_HELP_FAQ = 32789,
    ID_HELP_NEW_FEATURES = 32790,
    ID_HELP_UML_GUIDE = 32831,
    ID_FILE_SAVE_ALL = 36538,
    ID_FILE_SAVE_TEMPLATE = 36539,
    ID_FILE_SAVE_PREVIEW_ONLY = 36568,
    ID_FILE_REVERT = 36570,
};

// String ids of the manager's texts.
enum : UINT
{
    IDS_CHOOSE_TEMPLATE = 410,
    IDS_HELP_NOT_SHOWN = 829,
    IDS_OPEN_TITLE = 0xF000,
    IDS_SAVE_AS_TITLE = 0xF001,
};

// What a file dialog is asked to show, and what the user chose.
struct CFileDialogRequest
{
    CString strTitle;
    CString strFilter; // "Name (*.ext)|*.ext|...||"
    CString strDefaultExt;
    CString strInitialDir;
    CString strInitialName;
    bool bOpen = true;
    bool bMultiSelect = false;
    bool bMustExist = false;
    bool bOverwritePrompt = false;
    // The child template: 229 template chooser (blank button, wizard box),
    // 230 file link (relative or absolute path), 231 picture import (the
    // picture's preview and its import options), 232 open with preview,
    // 233 save with preview.
    UINT nTemplate = 232;
    bool bUseWizard = true;    // the wizard box's state when it is shown
    bool bRelativePath = true; // the path choice's state when it is shown
    int nFilterIndex = 0;      // the file type selected at the start
    // The graphic export's save dialog: the typed name takes the extension
    // of the chosen type.
    bool bExportTypes = false;
};

struct CFileDialogResult
{
    std::vector<CString> paths; // full paths in the dialog's order
    bool bBlankChosen = false;  // "None (start blank)" ended the dialog
    bool bUseWizard = true;
    bool bRelativePath = true;
    int nFilterIndex = 0;   // the file type selected at the end
    bool bCtrlHeld = false; // Ctrl was down when the dialog was confirmed
};

struct CDocWindowHooks
{
    // Runs a file dialog; true for OK.
    std::function<bool(const CFileDialogRequest&, CFileDialogResult&)> runFileDialog;
    // A message box; returns the button pressed.
    std::function<int(const char* pszText, UINT nType)> messageBox;
    // Makes and shows the window of a document just read or made.
    std::function<bool(CZarnDoc& doc)> makeWindow;
    // The active document (NULL when none) and whether its window is maximized.
    std::function<CZarnDoc*()> activeDoc;
    std::function<bool()> activeChildMaximized;
    // Sends a command to the main frame (Cascade, Zoom to Page Width).
    std::function<void(UINT nCommand)> sendFrameCommand;
    // The active view's zoom percent and scroll origin; false without a view.
    std::function<bool(float& fZoom, CPoint& ptOrigin)> activeViewZoom;
    // Shows a help file (with its topic, 0 for the default one); false
    // when it cannot be shown.
    std::function<bool(const char* pszFile, DWORD dwTopic)> showHelp;
    // Restarts the main window's autosave timer (after a user save).
    std::function<void()> restartAutoSaveTimer;
};

// While set, the recent-file list takes nothing (internal saves and reopens).
BOOL& NoRecentFilesFlag();

// The paths chosen in the Open dialog as one text, fields separated by ";".
CString JoinChosenPaths(const std::vector<CString>& paths);
// The fields of such a text up to the first empty one.
std::vector<CString> SplitChosenPaths(const CString& text);

class CZarnDocManager : public wxDocManager, private IDocFilesUI
{
public:
    CZarnDocManager(CDocWindowHooks hooks, CAppProfile* pProfile);
    ~CZarnDocManager() override;

    CDocFiles& GetFiles() { return m_files; }
    CDocWindowHooks& Hooks() { return m_hooks; }

    // Opening and making documents: the document is read (or made) before
    // its window, so a file that fails makes no window.
    wxDocument* CreateDocument(const wxString& path, long flags) override;
    // Opens one diagram file; NULL when it could not be opened.
    CZarnDoc* OpenDocumentFile(const char* pszPath);

    // The file prompt: open (several files, joined by ";") or Save As.
    BOOL DoPromptFileName(CString& strFileName, UINT nTitleId, DWORD dwFlags, BOOL bOpen,
                          CZarnDoc* pDoc);
    // The template chooser; TRUE when a document is to be made, with the
    // chosen template or "" for a blank diagram.
    BOOL PromptForTemplate(CString& strPath, BOOL bForEmbedding);

    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(UINT nCommand);
    void OnFileSave();
    void OnFileSaveAs();
    void OnSaveAll();
    void OnSaveTemplate();
    void OnSavePreviewOnly();
    void OnRevert();
    void WinHelp(DWORD dwData, UINT nCommand);
    void OnHelpCommand(UINT nCommand);

    // The recent-file list takes only ".zrd" paths, and nothing while the
    // no-recent-files flag is set.
    void AddFileToHistory(const wxString& file) override;
    CString GetMostRecentFile() const;
    // The open document whose path is exactly the path; NULL when none.
    CZarnDoc* FindOpenDocument(const char* pszPath);

    // Asks the main window to restart its autosave timer.
    void RestartAutoSaveTimer() override;

    // Whether the command is one the manager carries out, and whether it is
    // enabled now.
    static bool IsManagerCommand(UINT nCommand);
    bool IsCommandEnabled(UINT nCommand);

protected:
    wxFileHistory* OnCreateFileHistory() override;

private:
    // IDocFilesUI
    int MessageBox(const char* pszText, UINT nType) override;
    BOOL PromptSaveAs(CZarnDoc& doc, CString& strPath) override;
    void CloseDocument(CZarnDoc& doc) override;
    void CloseActiveViewText() override;
    bool IsActiveViewEditingText() override;
    void AddToRecentFileList(const char* pszPath) override;

    void OnMenu(wxCommandEvent& event);
    void OnUpdateMenu(wxUpdateUIEvent& event);
    void LoadRecentFiles();
    void SaveRecentFiles();
    CZarnDoc* ActiveDoc();
    void ZoomActiveToPageWidthIfDefault();
    std::vector<CZarnDoc*> Documents();

    CDocWindowHooks m_hooks;
    CAppProfile* m_pProfile;
    CDocFiles m_files{*this};
    std::unique_ptr<CScopedZarnServices> m_pServices;
    // The autosave timer (timer 5 of the system), made when first started.
};
