/*
 * Makes, opens, saves, reverts and closes diagrams, asks for file names and keeps the recent-file
 * list. Menu events arrive in OnMenu, which turns the wx id into a command and calls its handler;
 * most handlers work on ActiveDoc. Windows, dialogs and messages are reached through m_hooks,
 * whose entries are tested before use, so they may be empty. New and opened diagrams both pass
 * through CreateDocument. The handlers set g_bOpening around that call, and OnFileNew leaves the
 * template's path in NewDocTemplatePath until it is done.
 */
#include "editor/shell/documents/zarn_doc_manager.h"

#include "editor/files/writer/diagram_save.h"
#include "editor/files/loaders/loader_variants.h"
#include "editor/files/common/locked_file.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/common/app_profile.h"
#include "editor/shell/common/help_book.h"
#include "editor/shell/common/program_folders.h"
#include "editor/shell/documents/template_variants.h"
#include "editor/shell/common/shell_windows.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/bars/zarn_toolbar.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <wx/app.h>
#include <wx/filehistory.h>

namespace
{

// Labels and patterns alternate between single bars, and two bars end the list.
constexpr const char* kDiagramFilter = "Diagram Files (*.zrd)|*.zrd|All Files (*.*)|*.*||";
constexpr const char* kOpenFilter =
    "Diagram Files (*.zrd)|*.zrd|Diagram Backups (*.bak)|*.bak|All Files (*.*)|*.*||";
constexpr const char* kPreviewFilter = "Preview Files (*.prv)|*.prv|All Files (*.*)|*.*||";
constexpr const char* kRecentSection = "Recent File List";
// One number for three things that must agree: the length of the history, the stored keys File1 to
// File4, and the range of recent-file commands that IsManagerCommand accepts.
constexpr int kRecentCount = 4;

// The folder of the last Save Preview Only (not kept in the settings).
CString& LastPreviewFolder()
{
    static CString s;
    return s;
}

// n counts from 1, and File1 is the newest file.
CString RecentKey(int n)
{
    CString key;
    key.Format("File%d", n);
    return key;
}

// The default is used when the string table has no text for the id.
CString LoadText(UINT nId, const char* pszDefault)
{
    const char* p = LoadStringText(nId);
    return CString(p ? p : pszDefault);
}

void RegisterManagerStrings()
{
    // The table is filled once per process, however many managers are made.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStrings({
        {IDS_CHOOSE_TEMPLATE, "Choose a Diagram Template"},
        {IDS_HELP_NOT_SHOWN,
         "Help cannot be displayed. The help book in the program's Help folder is missing or "
         "damaged."},
        {IDS_OPEN_TITLE, "Open"},
        {IDS_SAVE_AS_TITLE, "Save As"},
    });
}

} // namespace

// While this is TRUE, AddFileToHistory returns at once. OnRevert sets it around its reload, so
// whoever sets it must also clear it.
BOOL& NoRecentFilesFlag()
{
    static BOOL b = FALSE;
    return b;
}

// SplitChosenPaths undoes this. "a.zrd" and "b.zrd" become "a.zrd;b.zrd"; a single path stays as
// it is, and no paths give an empty text.
CString JoinChosenPaths(const std::vector<CString>& paths)
{
    CString text;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (i) text += ";";
        text += paths[i];
    }
    return text;
}

// Stops at the first empty field: "a;b;" gives a and b, but "a;;b" gives just a.
std::vector<CString> SplitChosenPaths(const CString& text)
{
    std::vector<CString> paths;
    const std::string s = text.GetString();
    size_t start = 0;
    while (start < s.size())
    {
        const size_t end = s.find(';', start);
        // For the last field end is npos, which as a length means the rest of the text.
        const std::string field = s.substr(start, end == std::string::npos ? end : end - start);
        if (field.empty()) break;
        paths.emplace_back(field.c_str());
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return paths;
}

CZarnDocManager::CZarnDocManager(CDocWindowHooks hooks, CAppProfile* pProfile)
    : wxDocManager(false), m_hooks(std::move(hooks)), m_pProfile(pProfile)
{
    RegisterManagerStrings();
    // Starts from a copy of the services in force, so those not replaced below stay as they were.
    CZarnServices services = ZarnServices();
    services.pFiles = &m_files;
    // New objects of the managed documents go where the active view looks.
    services.pfnActiveViewArea = GetActiveViewArea;
    // The pin search measures its distances by the active view's tolerance.
    services.pfnActiveViewHitTolerance = GetActiveViewHitTolerance;
    m_pServices = std::make_unique<CScopedZarnServices>(services);
    Bind(wxEVT_MENU, &CZarnDocManager::OnMenu, this);
    Bind(wxEVT_UPDATE_UI, &CZarnDocManager::OnUpdateMenu, this);
    // The recent-file list is made by the base's Initialize.
    Initialize();
    // Initialize has to come first, since it makes the list that is filled here. Called from this
    // constructor, it reaches the OnCreateFileHistory of this class; during the base's constructor
    // the base's own version would run.
    LoadRecentFiles();
}

CZarnDocManager::~CZarnDocManager()
{
    // Documents that never got a window go here; the base closes the rest
    // with their windows.
    for (CZarnDoc* pDoc : Documents())
        if (pDoc->GetViewsVector().empty()) CloseDocument(*pDoc);
}

wxFileHistory* CZarnDocManager::OnCreateFileHistory()
{
    return new wxFileHistory(kRecentCount, WxIdOfCommand(ID_FILE_MRU_FIRST));
}

// The list is a fresh copy, so a caller may open or close documents while walking through it.
// Documents of other classes are left out.
std::vector<CZarnDoc*> CZarnDocManager::Documents()
{
    std::vector<CZarnDoc*> docs;
    for (wxDocument* p : GetDocumentsVector())
        if (auto* pDoc = wxDynamicCast(p, CZarnDoc)) docs.push_back(pDoc);
    return docs;
}

// When the hook is there its answer counts, even a null one. The base is asked just when there is
// no hook.
CZarnDoc* CZarnDocManager::ActiveDoc()
{
    if (m_hooks.activeDoc) return m_hooks.activeDoc();
    return wxDynamicCast(GetCurrentDocument(), CZarnDoc);
}

int CZarnDocManager::MessageBox(const char* pszText, UINT nType)
{
    if (m_hooks.messageBox) return m_hooks.messageBox(pszText, nType);
    DiagLog("ERR!  %s\n", pszText);
    // With nobody to ask, the answer is the one that stops the action. MB_YESNO is 4 and
    // MB_YESNOCANCEL is 3, so the latter does not have the tested bit and gets IDCANCEL.
    return (nType & MB_YESNO) ? IDNO : IDCANCEL;
}

// ---- opening and making documents ----

wxDocument* CZarnDocManager::CreateDocument(const wxString& path, long flags)
{
    // Without wxDOC_NEW the path is to be opened. A file that is already open is activated and
    // returned instead of being read a second time.
    const bool bNew = (flags & wxDOC_NEW) != 0;
    if (!bNew)
        if (CZarnDoc* pOpen = FindOpenDocument(path.utf8_str()))
        {
            pOpen->Activate();
            return pOpen;
        }
    CZarnDoc* pDoc = CZarnDoc::CreateObject();
    if (!pDoc)
    {
        MessageBox("There is not enough memory for another diagram.", MB_ICONWARNING);
        return nullptr;
    }
    if (!GetTemplatesVector().empty())
    {
        pDoc->SetDocumentTemplate(GetTemplatesVector()[0]);
        pDoc->SetDocumentName(GetTemplatesVector()[0]->GetDocumentName());
    }
    // The document joins the list before it is read, so the failure branch below has to take it
    // out again.
    AddDocument(pDoc);
    const bool bRead = bNew ? pDoc->OnNewDocument() : pDoc->OnOpenDocument(path);
    // A failed read and a refused window are handled alike. Without a makeWindow hook the document
    // simply stays without a window.
    if (!bRead || (m_hooks.makeWindow && !m_hooks.makeWindow(*pDoc)))
    {
        // The document never had a window: it goes without asking.
        pDoc->Modify(false);
        pDoc->OnCloseDocument();
        // A document without views must be removed and deleted here. With views, DeleteAllViews is
        // enough, because in wxWidgets a document is deleted together with its last view.
        if (pDoc->GetViewsVector().empty())
        {
            RemoveDocument(pDoc);
            delete pDoc;
        }
        else
            pDoc->DeleteAllViews();
        return nullptr;
    }
    // Reached after success, so a file that could not be opened does not enter the list.
    if (!bNew) AddFileToHistory(path);
    return pDoc;
}

// Gives null for a missing or empty path and for a failed open. For a file that is already open,
// the existing document comes back.
CZarnDoc* CZarnDocManager::OpenDocumentFile(const char* pszPath)
{
    if (!pszPath || !*pszPath) return nullptr;
    return wxDynamicCast(CreateDocument(wxString::FromUTF8(pszPath), wxDOC_SILENT), CZarnDoc);
}

CZarnDoc* CZarnDocManager::FindOpenDocument(const char* pszPath)
{
    if (!pszPath) return nullptr;
    for (CZarnDoc* pDoc : Documents())
        if (pDoc->GetPathName() == pszPath) return pDoc;
    return nullptr;
}

// Drops unsaved changes without asking, because the modified mark is cleared first. The reference
// must not be used afterwards: without views the document is deleted here, otherwise the base
// closes it with its views.
void CZarnDocManager::CloseDocument(CZarnDoc& doc)
{
    doc.Modify(false);
    if (doc.GetViewsVector().empty())
    {
        doc.OnCloseDocument();
        RemoveDocument(&doc);
        delete &doc;
    }
    else
        wxDocManager::CloseDocument(&doc, true);
}

void CZarnDocManager::CloseActiveViewText()
{
    ShellWindows().CloseViewText();
}

bool CZarnDocManager::IsActiveViewEditingText()
{
    return ShellWindows().IsViewEditingText();
}

// ---- prompts ----

BOOL CZarnDocManager::DoPromptFileName(CString& strFileName, UINT nTitleId, DWORD /*dwFlags*/,
                                       BOOL bOpen, CZarnDoc* pDoc)
{
    // Without a dialog hook the prompt counts as cancelled.
    if (!m_hooks.runFileDialog) return FALSE;
    CFileDialogRequest req;
    req.strTitle = LoadText(nTitleId, bOpen ? "Open" : "Save As");
    req.strDefaultExt = "ZRD";
    req.bOpen = bOpen != FALSE;
    CZarnSettings& settings = ZarnSettings();
    if (bOpen)
    {
        req.strFilter = kOpenFilter;
        req.bMultiSelect = true;
        req.bMustExist = true;
        req.nTemplate = 232;
        // The samples folder is stored in the settings here, before the dialog runs, so it stays
        // there even when the user cancels.
        if (settings.OpenDir.IsEmpty()) settings.OpenDir = GetSamplesFolder();
        req.strInitialDir = settings.OpenDir;
    }
    else
    {
        req.strFilter = kDiagramFilter;
        req.bOverwritePrompt = true;
        req.nTemplate = 233;
        if (pDoc) req.strInitialName = pDoc->GetPathName();
        // A diagram opened from the program's own folders (the sample, a
        // template) is saved among the user's files, not back there.
        if (req.strInitialName.IsEmpty() || IsInProgramFolders(req.strInitialName))
            req.strInitialDir = DefaultUserFolder(settings.SaveAsDir);
        else
            req.strInitialDir = PathFolder(req.strInitialName);
    }
    CFileDialogResult result;
    const bool bOk = m_hooks.runFileDialog(req, result);
    if (bOpen)
    {
        if (!bOk || result.paths.empty()) return FALSE;
        // Written after a successful choice; a cancelled dialog leaves the flag of the last
        // opening alone.
        CtrlAtOpenFlag() = result.bCtrlHeld ? TRUE : FALSE;
        settings.OpenDir = PathFolder(result.paths.front());
        // Several files may have been chosen. They travel as one text, which OnFileOpen splits
        // again.
        strFileName = JoinChosenPaths(result.paths);
        return TRUE;
    }
    // Comes before the test of bOk: a path that the dialog returns moves the remembered folder
    // even when the save is then called off. Opening remembers its folder after success.
    if (!result.paths.empty()) settings.SaveAsDir = PathFolder(result.paths.front());
    if (!bOk || result.paths.empty()) return FALSE;
    strFileName = result.paths.front();
    return TRUE;
}

BOOL CZarnDocManager::PromptSaveAs(CZarnDoc& doc, CString& strPath)
{
    return DoPromptFileName(strPath, IDS_SAVE_AS_TITLE, 0, FALSE, &doc);
}

// TRUE means go on, and an empty strPath then stands for a blank diagram. For embedding the answer
// is TRUE once the dialog has run, so a cancelled dialog also gives a blank diagram there.
// Otherwise cancelling gives FALSE.
BOOL CZarnDocManager::PromptForTemplate(CString& strPath, BOOL bForEmbedding)
{
    DiagLog("STAT  PromptForTemplate()\n");
    strPath.Empty();
    if (!m_hooks.runFileDialog) return FALSE;
    CFileDialogRequest req;
    req.strTitle = LoadText(IDS_CHOOSE_TEMPLATE, "Choose a Diagram Template");
    req.strDefaultExt = "ZRD";
    req.strFilter = kDiagramFilter;
    req.bMustExist = true;
    req.nTemplate = 229;
    req.strInitialDir = GetTemplateFolder();
    req.bUseWizard = ZarnSettings().UseWizard != 0;
    CFileDialogResult result;
    // Preset with the current setting, so that a dialog that does not touch this field leaves the
    // setting unchanged.
    result.bUseWizard = req.bUseWizard;
    const bool bOk = m_hooks.runFileDialog(req, result);
    const bool bChosen = bOk && !result.bBlankChosen && !result.paths.empty();
    if (bForEmbedding)
    {
        if (bChosen) strPath = result.paths.front();
        ZarnSettings().UseWizard = result.bUseWizard ? 1 : 0;
        return TRUE;
    }
    // Choosing a blank diagram counts as an answer even without bOk. On a real cancel the wizard
    // setting is not written.
    if (!bOk && !result.bBlankChosen) return FALSE;
    if (bChosen) strPath = result.paths.front();
    ZarnSettings().UseWizard = result.bUseWizard ? 1 : 0;
    return TRUE;
}

// ---- commands ----

void CZarnDocManager::ZoomActiveToPageWidthIfDefault()
{
    // The command is sent just for a view at zoom 100 with its origin at 0,0. A diagram that opens
    // with another zoom or position keeps it.
    float fZoom = 0;
    CPoint ptOrigin;
    if (m_hooks.activeViewZoom && m_hooks.activeViewZoom(fZoom, ptOrigin) && fZoom == 100.0f &&
        ptOrigin == CPoint(0, 0) && m_hooks.sendFrameCommand)
        m_hooks.sendFrameCommand(36520);
}

void CZarnDocManager::OnFileNew()
{
    DiagLog("USER  New\n");
    CloseActiveViewText();
    EnterUIMode(6, 0);
    // Asked before the new window exists, since that window becomes the active one.
    const bool bMaximized = m_hooks.activeChildMaximized && m_hooks.activeChildMaximized();
    // The path is emptied here and again on both ways out, so that a later new diagram does not
    // pick up an old template.
    NewDocTemplatePath().Empty();
    if (!PromptForTemplate(NewDocTemplatePath(), FALSE))
    {
        NewDocTemplatePath().Empty();
        return;
    }
    const CString strTemplate = NewDocTemplatePath();
    g_bOpening = TRUE;
    CreateDocument(wxString(), wxDOC_NEW);
    g_bOpening = FALSE;
    // Cascading needs a second window beside the new one, and happens if the earlier active window
    // was maximized.
    if (bMaximized && Documents().size() > 1 && m_hooks.sendFrameCommand)
        m_hooks.sendFrameCommand(ID_WINDOW_CASCADE);
    if (ActiveDoc() && m_hooks.sendFrameCommand) m_hooks.sendFrameCommand(36520);
    // Just the file name is kept. OnSaveTemplate joins it with the template folder again to find
    // the template's preview.
    if (!strTemplate.IsEmpty())
        if (CZarnDoc* pDoc = ActiveDoc()) pDoc->m_strTemplate = PathFileName(strTemplate);
    NewDocTemplatePath().Empty();
}

void CZarnDocManager::OnFileOpen()
{
    DiagLog("USER  Open\n");
    // Covers the dialog as well as the reading, and is cleared at the end whether or not files
    // were chosen.
    g_bOpening = TRUE;
    CString strNames;
    if (DoPromptFileName(strNames, IDS_OPEN_TITLE, 0, TRUE, nullptr))
    {
        const size_t nBefore = Documents().size();
        const bool bMaximized =
            nBefore > 0 && m_hooks.activeChildMaximized && m_hooks.activeChildMaximized();
        // A file that cannot be opened does not keep the following ones from being tried.
        for (const CString& path : SplitChosenPaths(strNames))
            OpenDocumentFile(path);
        // Two files opened into an empty frame are cascaded. If windows were already open, that
        // happens just when the active one was maximized, so an arrangement made by the user
        // stays.
        if (Documents().size() > 1 && (nBefore == 0 || bMaximized) && m_hooks.sendFrameCommand)
            m_hooks.sendFrameCommand(ID_WINDOW_CASCADE);
        ZoomActiveToPageWidthIfDefault();
    }
    g_bOpening = FALSE;
}

void CZarnDocManager::OnOpenRecentFile(UINT nCommand)
{
    // The numbers are unsigned: a command below the first one wraps round to a huge n, which the
    // test against the count turns away.
    const size_t n = nCommand - ID_FILE_MRU_FIRST;
    wxFileHistory* pHistory = GetFileHistory();
    if (!pHistory || n >= pHistory->GetCount()) return;
    const bool bMaximized = m_hooks.activeChildMaximized && m_hooks.activeChildMaximized();
    // A copy, because a successful open moves the file to the top of the history and n then stands
    // for another entry.
    const wxString path = pHistory->GetHistoryFile(n);
    g_bOpening = TRUE;
    CZarnDoc* pDoc = OpenDocumentFile(path.utf8_str());
    g_bOpening = FALSE;
    // After a failed open the history has not been reordered, so n still names this file. A file
    // that exists but cannot be read stays in the list.
    if (!pDoc && !IsRegularFile(path.utf8_str()))
    {
        // A file that is gone leaves the list.
        pHistory->RemoveFileFromHistory(n);
        SaveRecentFiles();
    }
    if (bMaximized && Documents().size() > 1)
    {
        if (m_hooks.sendFrameCommand) m_hooks.sendFrameCommand(ID_WINDOW_CASCADE);
        if (CZarnDoc* pActive = ActiveDoc())
            if (pActive->m_fViewZoom == 100.0f && pActive->m_ptViewOrigin == CPoint(0, 0) &&
                m_hooks.sendFrameCommand)
                m_hooks.sendFrameCommand(36520);
    }
}

void CZarnDocManager::OnFileSave()
{
    if (CZarnDoc* pDoc = ActiveDoc()) pDoc->DoFileSave();
}

void CZarnDocManager::OnFileSaveAs()
{
    if (CZarnDoc* pDoc = ActiveDoc()) m_files.DoSave(*pDoc, nullptr, TRUE);
}

void CZarnDocManager::OnSaveAll()
{
    // Goes on to the next document whatever comes of a save.
    for (CZarnDoc* pDoc : Documents())
        pDoc->DoFileSave();
}

void CZarnDocManager::OnSaveTemplate()
{
    CZarnDoc* pDoc = ActiveDoc();
    if (!pDoc || !m_hooks.runFileDialog) return;
    CFileDialogRequest req;
    req.strTitle = LoadText(IDS_SAVE_TEMPLATE, "Save Template");
    req.strDefaultExt = "ZRD";
    req.strFilter = kDiagramFilter;
    req.bOpen = false;
    req.nTemplate = 233;
    req.strInitialDir = GetTemplateFolder();
    CFileDialogResult result;
    if (!m_hooks.runFileDialog(req, result) || result.paths.empty()) return;
    const CString strPath = result.paths.front();
    // A template that has variants is not overwritten: they belong to it.
    CVariantSet variants;
    variants.Load(strPath);
    if (variants.m_nGroups > 0)
    {
        MessageBox(LoadText(IDS_TEMPLATE_HAS_VARIANTS, ""), MB_ICONWARNING);
        return;
    }
    if (IsRegularFile(strPath) && ZarnSettings().PreviewSave)
    {
        const int nAnswer =
            MessageBox(LoadText(IDS_KEEP_TEMPLATE_PREVIEW, ""), MB_YESNOCANCEL | MB_ICONQUESTION);
        // Cancel ends the command before anything is written. No goes on without the old preview.
        if (nAnswer == IDCANCEL) return;
        if (nAnswer == IDYES)
        {
            GlobalFree(pDoc->m_hKeptPreview);
            // Must happen before SaveTemplate, which writes to this same path. The block held
            // before is freed first, because the document owns it.
            pDoc->m_hKeptPreview = ReadDiagramPreview(strPath);
        }
    }
    else if (!pDoc->m_strTemplate.IsEmpty())
    {
        // Asked when the first question does not apply, that is for a new file or with PreviewSave
        // off, and just for a diagram that was made from a template.
        if (MessageBox(FormatFileString(IDS_KEEP_ORIGIN_PREVIEW, pDoc->m_strTemplate),
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            GlobalFree(pDoc->m_hKeptPreview);
            pDoc->m_hKeptPreview =
                ReadDiagramPreview(PathJoin(GetTemplateFolder(), pDoc->m_strTemplate));
        }
    }
    m_files.SaveTemplate(*pDoc, strPath);
    // A kept picture the save did not use goes.
    GlobalFree(pDoc->m_hKeptPreview);
    // Set to null so that the freed block is not freed again by the next save.
    pDoc->m_hKeptPreview = nullptr;
}

void CZarnDocManager::OnSavePreviewOnly()
{
    CZarnDoc* pDoc = ActiveDoc();
    if (!pDoc || !m_hooks.runFileDialog) return;
    CFileDialogRequest req;
    req.strTitle = "Save Preview Only";
    req.strDefaultExt = "PRV";
    req.strFilter = kPreviewFilter;
    req.bOpen = false;
    req.nTemplate = 233;
    const CString strTitle = PathWithoutExtension(PathFileName(pDoc->GetPathName()));
    // "Net.zrd" suggests "Net.PRV". A diagram without a path gets no suggestion.
    if (!strTitle.IsEmpty()) req.strInitialName = strTitle + ".PRV";
    req.strInitialDir = LastPreviewFolder();
    CFileDialogResult result;
    const bool bOk = m_hooks.runFileDialog(req, result);
    // The folder is remembered for the next time even when the dialog was not confirmed, as long
    // as it gave a path.
    if (!result.paths.empty()) LastPreviewFolder() = PathFolder(result.paths.front());
    if (!bOk || result.paths.empty()) return;
    const CString strPath = result.paths.front();
    // The request does not ask the dialog for an overwrite prompt, so the question is put here.
    // Without a message hook MessageBox answers No, and the file stays.
    if (IsRegularFile(strPath) &&
        MessageBox(FormatFileString(IDS_OVERWRITE_FILE, strPath), MB_YESNO) != IDYES)
        return;
    if (!SavePreviewFile(*pDoc, strPath))
        MessageBox(FormatFileString(IDS_FAILED_TO_SAVE_DOC, strPath), MB_ICONWARNING);
}

void CZarnDocManager::OnRevert()
{
    CZarnDoc* pDoc = ActiveDoc();
    if (!pDoc) return;
    const CString strPath = pDoc->GetPathName();
    // A diagram that has no file has nothing to go back to.
    if (strPath.IsEmpty()) return;
    if (MessageBox(FormatFileString(IDS_REVERT, PathFileName(strPath)),
                   MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    // The file is read into a scratch document first, so that a file that
    // cannot be read leaves the open diagram as it is.
    {
        // The braces end the scratch document before the real one opens the same file.
        std::unique_ptr<CZarnDoc> pScratch(CZarnDoc::CreateObject());
        if (!pScratch || !m_files.OpenWithLockMode(*pScratch, strPath, FALSE)) return;
    }
    // Cleared for the reading and set again if that fails, so that the diagram still counts as
    // changed.
    pDoc->SetModifiedFlag(FALSE);
    // Reading the same file again is not a new opening, so the order of the recent files stays.
    NoRecentFilesFlag() = TRUE;
    if (!pDoc->OnOpenDocument(wxString::FromUTF8(strPath.GetString()))) pDoc->SetModifiedFlag(TRUE);
    NoRecentFilesFlag() = FALSE;
    pDoc->UpdateAllViews(nullptr);
}

void CZarnDocManager::WinHelp(DWORD dwData, UINT /*nCommand*/)
{
    const CString strFile = GetHelpBookPath();
    // A missing hook and a hook that reports failure both lead to the message.
    if (!m_hooks.showHelp || !m_hooks.showHelp(strFile, dwData))
        MessageBox(LoadText(IDS_HELP_NOT_SHOWN, "Help cannot be displayed."), MB_ICONWARNING);
}

void CZarnDocManager::OnHelpCommand(UINT nCommand)
{
    // The number is handed to the help hook as it stands, and 0 goes with the contents. The UML
    // guide is a book of its own, so it passes a different path instead of going through WinHelp.
    if (nCommand == ID_HELP_CONTENTS)
        WinHelp(0, 0);
    else if (nCommand == ID_HELP_FAQ)
        WinHelp(202, 0);
    else if (nCommand == ID_HELP_NEW_FEATURES)
        WinHelp(201, 0);
    else if (nCommand == ID_HELP_UML_GUIDE)
    {
        if (!m_hooks.showHelp || !m_hooks.showHelp(GetUmlGuidePath(), 0))
            MessageBox(LoadText(IDS_HELP_NOT_SHOWN, "Help cannot be displayed."), MB_ICONWARNING);
    }
}

// ---- recent files ----

void CZarnDocManager::AddFileToHistory(const wxString& file)
{
    if (NoRecentFilesFlag()) return;
    // The extension is compared in capitals, so "net.zrd" counts. A backup opened through the .bak
    // filter does not enter the list.
    if (UpperExtension(file.utf8_str()) != "ZRD") return;
    wxDocManager::AddFileToHistory(file);
    SaveRecentFiles();
}

void CZarnDocManager::AddToRecentFileList(const char* pszPath)
{
    AddFileToHistory(wxString::FromUTF8(pszPath));
}

CString CZarnDocManager::GetMostRecentFile() const
{
    // Entry 0 is the newest. Without a list or with an empty one the result is an empty string.
    wxFileHistory* pHistory = GetFileHistory();
    if (!pHistory || pHistory->GetCount() == 0) return CString();
    return CString(pHistory->GetHistoryFile(0).utf8_str());
}

void CZarnDocManager::LoadRecentFiles()
{
    wxFileHistory* pHistory = GetFileHistory();
    if (!m_pProfile || !pHistory) return;
    // Stored newest first; added oldest first so that the newest ends on top.
    for (int i = kRecentCount; i >= 1; --i)
    {
        const CString strPath = m_pProfile->GetProfileString(kRecentSection, RecentKey(i), "");
        // Goes straight to the history object. AddFileToHistory of this class would save the
        // half-filled list after each entry and so overwrite keys not yet read.
        if (!strPath.IsEmpty()) pHistory->AddFileToHistory(wxString::FromUTF8(strPath.GetString()));
    }
}

void CZarnDocManager::SaveRecentFiles()
{
    wxFileHistory* pHistory = GetFileHistory();
    if (!m_pProfile || !pHistory) return;
    for (int i = 0; i < kRecentCount; ++i)
    {
        // Places past the end of the list get an empty text, which wipes out old entries: with two
        // files left, File3 and File4 become empty. LoadRecentFiles skips empty ones.
        const CString strPath = (size_t)i < pHistory->GetCount()
                                    ? CString(pHistory->GetHistoryFile(i).utf8_str())
                                    : CString();
        // Only an entry that changed is written: every value written is a
        // write of the settings file, and opening the file already at the
        // top of the list (as a start on the last diagram does) changes
        // nothing.
        if (m_pProfile->GetProfileString(kRecentSection, RecentKey(i + 1), "") == strPath) continue;
        m_pProfile->WriteProfileString(kRecentSection, RecentKey(i + 1), strPath);
    }
}

// ---- autosave ----

void CZarnDocManager::RestartAutoSaveTimer()
{
    if (m_hooks.restartAutoSaveTimer) m_hooks.restartAutoSaveTimer();
}

// ---- command routing ----

bool CZarnDocManager::IsManagerCommand(UINT nCommand)
{
    switch (nCommand)
    {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_SAVE_ALL:
    case ID_FILE_SAVE_TEMPLATE:
    case ID_FILE_SAVE_PREVIEW_ONLY:
    case ID_FILE_REVERT:
    case ID_HELP_CONTENTS:
    case ID_HELP_FAQ:
    case ID_HELP_NEW_FEATURES:
    case ID_HELP_UML_GUIDE:
        return true;
    default:
        // With four entries this accepts ID_FILE_MRU_FIRST up to ID_FILE_MRU_FIRST + 3.
        return nCommand >= ID_FILE_MRU_FIRST && nCommand < ID_FILE_MRU_FIRST + kRecentCount;
    }
}

bool CZarnDocManager::IsCommandEnabled(UINT nCommand)
{
    CZarnDoc* pDoc = ActiveDoc();
    switch (nCommand)
    {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_SAVE_ALL:
    case ID_FILE_SAVE_TEMPLATE:
    case ID_FILE_SAVE_PREVIEW_ONLY:
        return pDoc != nullptr;
    case ID_FILE_REVERT:
        // Reverting needs a file to read and changes to drop.
        return pDoc && !pDoc->GetPathName().IsEmpty() && pDoc->IsModified();
    default:
        return true;
    }
}

void CZarnDocManager::OnMenu(wxCommandEvent& event)
{
    const UINT nCommand = CommandOfWxId(event.GetId());
    if (!IsManagerCommand(nCommand))
    {
        // Skip lets wxWidgets go on looking for another handler. Without it, commands that are not
        // the manager's would end here.
        event.Skip();
        return;
    }
    switch (nCommand)
    {
    case ID_FILE_NEW:
        OnFileNew();
        break;
    case ID_FILE_OPEN:
        OnFileOpen();
        break;
    case ID_FILE_SAVE:
        OnFileSave();
        break;
    case ID_FILE_SAVE_AS:
        OnFileSaveAs();
        break;
    case ID_FILE_SAVE_ALL:
        OnSaveAll();
        break;
    case ID_FILE_SAVE_TEMPLATE:
        OnSaveTemplate();
        break;
    case ID_FILE_SAVE_PREVIEW_ONLY:
        OnSavePreviewOnly();
        break;
    case ID_FILE_REVERT:
        OnRevert();
        break;
    default:
        // The help commands have no case of their own. IsManagerCommand has already turned foreign
        // commands away, so what is not a recent file here is a help command.
        if (nCommand >= ID_FILE_MRU_FIRST && nCommand <= ID_FILE_MRU_LAST)
            OnOpenRecentFile(nCommand);
        else
            OnHelpCommand(nCommand);
    }
}

void CZarnDocManager::OnUpdateMenu(wxUpdateUIEvent& event)
{
    const UINT nCommand = CommandOfWxId(event.GetId());
    if (!IsManagerCommand(nCommand))
    {
        event.Skip();
        return;
    }
    // Foreign commands were skipped above, so their state is left to other handlers.
    event.Enable(IsCommandEnabled(nCommand));
}
