/*
 * Writes the active diagram, and the diagrams it links to, as web pages on the user's command.
 * SaveHtmlCommand passes the stored settings through the installed dialog, stores the answer, and
 * hands SaveHtml a CCommandSite that ties the results window to the document manager. Diagrams
 * opened on the way are collected in that site and closed at the end, after failure as after
 * success. RunPublishCommand is the entry from the main window.
 */
#include "editor/shell/documents/save_html_command.h"

#include "editor/files/documents/save_html.h"
#include "editor/model/common/diag_log.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/documents/netzoom_link.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"
#include "platform/ui/resources/wait_cursor.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
int Ask(const CString& text, UINT nType)
{
    // Without a shell nobody can answer, so a yes/no question counts as No: no file is overwritten
    // and none is copied. A plain message counts as acknowledged.
    if (IZarnShell* pShell = GetZarnShell()) return pShell->MessageBox(text, nType);
    return (nType & MB_YESNO) ? IDNO : IDOK;
}

// The save's side in the program: the results window's list, the open
// documents and the ones the save opens (closed again at the end).
class CCommandSite : public ISaveHtmlSite
{
public:
    CCommandSite(CZarnDocManager& manager, ISaveHtmlResults& results)
        : m_manager(manager), m_results(results)
    {
    }
    void AddFile(const char* pszPath) override { m_results.AddFile(pszPath); }
    BOOL IsListed(const char* pszPath) override { return m_results.IsListed(pszPath); }
    CZarnDoc* FindOpenDocument(const char* pszPath) override
    {
        return m_manager.FindOpenDocument(pszPath);
    }
    CZarnDoc* OpenDocument(const char* pszPath) override
    {
        NoRecentFilesFlag() = TRUE;
        m_manager.OpenDocumentFile(pszPath);
        NoRecentFilesFlag() = FALSE;
        // The document is looked up by path after the open, so a failed open gives NULL and leaves
        // nothing to close. Whatever is found is recorded as opened by the save, so the caller
        // must try FindOpenDocument first, or a document the user had open would be closed with
        // the rest.
        CZarnDoc* pDoc = m_manager.FindOpenDocument(pszPath);
        if (pDoc) m_opened.emplace_back(pDoc, pszPath);
        return pDoc;
    }
    BOOL ConfirmCopy(const char* pszPath) override
    {
        CString text;
        text.Format("\"%s\" lies outside the diagram's folder.\nCopy it into the web folder?",
                    pszPath);
        return Ask(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    // Closes the documents the save opened that are still open.
    void CloseOpened()
    {
        // A recorded document may have been closed in the meantime and its pointer be stale. It is
        // therefore only compared with what the manager now holds under that path, and used only
        // when both agree.
        for (const auto& [pDoc, path] : m_opened)
            if (m_manager.FindOpenDocument(path.c_str()) == pDoc)
            {
                // Saving a page changes nothing of the diagram: it goes
                // without asking.
                pDoc->Modify(false);
                // The second argument forces the close, so the document cannot hold it up.
                static_cast<wxDocManager&>(m_manager).CloseDocument(pDoc, true);
            }
        m_opened.clear();
    }

private:
    CZarnDocManager& m_manager;
    ISaveHtmlResults& m_results;
    // The path is kept beside the pointer because CloseOpened needs it to check that the pointer
    // is still valid.
    std::vector<std::pair<CZarnDoc*, std::string>> m_opened;
};
} // namespace

CSaveHtmlDialogs& SaveHtmlDialogs()
{
    static CSaveHtmlDialogs dialogs;
    return dialogs;
}

bool SaveHtmlCommand(CZarnDoc& doc, CZarnDocManager& manager, CMainFrame* pFrame)
{
    const CString strPath = doc.GetPathName();
    // The page name and the default folder both derive from the document's path, so a diagram that
    // was never saved cannot be exported.
    if (strPath.IsEmpty()) return false;
    const CSaveHtmlDialogs& dialogs = SaveHtmlDialogs();
    if (!dialogs.ask || !dialogs.createResults) return false;
    RegisterStrings({{IDS_HTML_SAVE_FAILED, "Save failed.  Either the requested folder did not "
                                            "exist or files could not be saved there."}});
    CZarnSettings& cfg = ZarnSettings();
    if (cfg.HtmlExtension.IsEmpty()) cfg.HtmlExtension = "htm";
    if (cfg.HtmlFolder.IsEmpty()) cfg.HtmlFolder = PathFolder(NormalizeSeparators(strPath));

    // The dialog edits this copy, so a cancel leaves the stored settings alone except for the two
    // defaults filled in above.
    CSaveHtmlArgs args;
    args.strFolder = cfg.HtmlFolder;
    args.nType = cfg.HTMLGraphicFormat;
    args.strExtension = cfg.HtmlExtension;
    args.nScale = cfg.HtmlScale;
    args.nQuality = cfg.HtmlQuality;
    args.nColorBits = cfg.HtmlColorBits;
    args.bInclDiagrams = cfg.HtmlInclDiagrams;
    args.bInclDocs = cfg.HtmlInclDocs;
    args.bInclUrls = cfg.HtmlInclURLs;
    args.bAntialias = cfg.ExpAntialias;
    COLORREF crBackground = cfg.BitmapBackgroundColor;
    if (dialogs.ask(args, crBackground) != IDOK) return false;

    // The choices are stored before the overwrite question, so they are remembered even when the
    // user then answers No.
    cfg.HtmlFolder = args.strFolder;
    cfg.HTMLGraphicFormat = args.nType;
    cfg.HtmlExtension = args.strExtension;
    cfg.HtmlScale = args.nScale;
    cfg.HtmlQuality = args.nQuality;
    // Colour depth is fixed at 24 bits from here on, in the settings and in the arguments alike,
    // whatever the dialog returned.
    cfg.HtmlColorBits = 24;
    cfg.HtmlInclDiagrams = args.bInclDiagrams;
    cfg.HtmlInclDocs = args.bInclDocs;
    cfg.HtmlInclURLs = args.bInclUrls;
    cfg.ExpAntialias = args.bAntialias;
    cfg.BitmapBackgroundColor = crBackground;
    if (pFrame && pFrame->GetProfile()) CfgSaveAll(*pFrame->GetProfile());
    args.nColorBits = 24;
    // Normalized only after the settings were stored, so they keep the folder as the dialog gave
    // it.
    args.strFolder = NormalizeSeparators(args.strFolder);

    const CString strPage = PathJoin(args.strFolder, MakeHtmlPageName(strPath, args.strExtension));
    if (FileExists(strPage))
    {
        CString text;
        text.Format("Overwrite \"%s\"?", strPage.GetString());
        if (Ask(text, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }

    DiagLog("USER  Save HTML %s\n", strPage.GetString());
    CWaitCursor wait;
    // Created after the last question, so a cancel or a No leaves no empty results window behind.
    ISaveHtmlResults* pResults = dialogs.createResults();
    if (!pResults) return false;
    if (pFrame)
    {
        pFrame->Enable(false);
        pFrame->Freeze();
    }
    // Both exits share this. The IsFrozen test matters because wxWidgets requires each Thaw to
    // match an earlier Freeze.
    auto thaw = [pFrame]
    {
        if (pFrame && pFrame->IsFrozen()) pFrame->Thaw();
    };
    CCommandSite site(manager, *pResults);
    if (!SaveHtml(doc, args, site))
    {
        // The frame must be thawed and enabled again before the message, since the results window
        // that would otherwise end the disabled state is already gone.
        pResults->CloseResults();
        thaw();
        if (pFrame)
        {
            pFrame->Refresh();
            pFrame->Enable(true);
        }
        Ask(LoadStringText(IDS_HTML_SAVE_FAILED), MB_ICONEXCLAMATION);
        site.CloseOpened();
        return false;
    }
    if (args.bInclDiagrams)
    {
        // The diagram the save started from comes back to the front.
        NoRecentFilesFlag() = TRUE;
        manager.OpenDocumentFile(strPath);
        NoRecentFilesFlag() = FALSE;
    }
    thaw();
    if (pFrame)
    {
        pFrame->Refresh();
        pFrame->UpdateAllDocViews();
    }
    // On success the frame is thawed but stays disabled here. The opened diagrams go only after
    // SaveHtml has finished with them.
    site.CloseOpened();
    pResults->SetPagePath(strPage);
    return true;
}

bool IsPublishCommand(UINT nId)
{
    return nId == ID_FILE_SAVE_HTML || nId == ID_LAUNCH_NETZOOM;
}

// Launching needs neither document nor frame. Saving needs a frame whose document manager is a
// CZarnDocManager; without one, as with other ids, nothing happens.
void RunPublishCommand(UINT nId, CZarnDoc& doc, CMainFrame* pFrame)
{
    if (nId == ID_LAUNCH_NETZOOM)
        OnLaunchNetZoom();
    else if (nId == ID_FILE_SAVE_HTML && pFrame)
        if (auto* pManager = dynamic_cast<CZarnDocManager*>(pFrame->GetDocumentManager()))
            SaveHtmlCommand(doc, *pManager, pFrame);
}
