/*
 * Follows the hyperlinks of figures and walks back and forward through the diagrams they led to.
 * LinkFollow and LinkStep both get the document to leave from DocToLeave, record its path in the
 * shared history, then let OpenLinkTarget choose between the desktop and a diagram window. A
 * target that fails to open is struck from the history and reported. The history is a ring whose
 * head, current and count must agree after each change. The dialog that edits a link comes in as a
 * function pointer.
 */
#include "editor/shell/documents/hyperlinks.h"

#include "editor/model/common/diag_log.h"
#include "editor/model/objects/figure.h"
#include "editor/model/common/general_utils.h"
#include "editor/model/styles/style_services.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/model/common/zarn_services.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/ui_mode.h"
#include "editor/shell/frame/update_rules.h"
#include "editor/shell/documents/zarn_doc_manager.h"
#include "editor/shell/view/zarn_view.h"
#include "platform/base/paths.h"
#include "platform/base/string_table.h"
#include "platform/ui/messages/msgbox_types.h"

#include <cstring>
#include <memory>
#include <mutex>

namespace
{
enum : UINT
{
    IDS_LINK_INVALID = 595,
    IDS_LINK_UNABLE = 597,
    IDS_LINK_UNNAMED = 599,
    // IsLinkCommand tests these four as one range from forward to open, so they must stay
    // consecutive and in this order at the ends.
    ID_LINK_FORWARD = 32769,
    ID_LINK_BACK = 32770,
    ID_SET_HYPERLINK = 32771,
    ID_OPEN_HYPERLINK = 32772,
};

// Has to run before a message with one of these numbers is shown; call_once lets each caller ask
// for it without registering twice.
void RegisterLinkStrings()
{
    static std::once_flag once;
    std::call_once(
        once,
        []
        {
            RegisterStrings(
                {{IDS_LINK_INVALID, "The hyperlink to %s is no longer valid.\nThe file may have "
                                    "been moved or deleted. Re-define the link?"},
                 {IDS_LINK_UNABLE, "Unable to open hyperlink to %s."},
                 {IDS_LINK_UNNAMED, "You must name the file with Save or SaveAs before opening a "
                                    "hyperlink."}});
        });
}

// While this is null, SetHyperlink does nothing and the Set Hyperlink command is disabled.
CHyperlinkDialogFn g_pfnHyperlinkDialog = nullptr;

void Beep()
{
    if (IZarnShell* pShell = GetZarnShell()) pShell->MessageBeep(MB_ICONWARNING);
}

CZarnDocManager* Manager()
{
    // The cast gives null both without a manager and for one of another class; OpenLinkTarget then
    // returns 0.
    return dynamic_cast<CZarnDocManager*>(wxDocManager::GetDocumentManager());
}

// The active document ready to leave through a link: its text editor
// closed; NULL (after a beep or message 599) when there is none or it has
// no file yet.
CZarnDoc* DocToLeave(CMainFrame& frame)
{
    // Closed before the document is checked, so the editor is gone even when the command ends in a
    // beep or message 599.
    if (CZarnView* pView = frame.GetActiveView()) pView->CloseText();
    CZarnDoc* pDoc = frame.GetActiveDoc();
    if (!pDoc)
    {
        Beep();
        return nullptr;
    }
    // Without a path there is nothing to resolve a relative link against and nothing to put in the
    // history.
    if (CString(pDoc->GetPathName()).IsEmpty())
    {
        RegisterLinkStrings();
        FormatMessageBoxId(MB_ICONWARNING, IDS_LINK_UNNAMED);
        return nullptr;
    }
    return pDoc;
}

// Reads the diagram into the document in its own window. A file that
// cannot be read leaves the document as it was.
BOOL ReadIntoDocument(CZarnDocManager& manager, CZarnDoc& doc, const CString& strPath)
{
    if (!FileExists(strPath)) return FALSE;
    {
        // A trial read into a throwaway document finds a bad file before doc is touched. The inner
        // block destroys it before the same file is read again for real.
        std::unique_ptr<CZarnDoc> pScratch(CZarnDoc::CreateObject());
        if (!pScratch || !manager.GetFiles().OpenWithLockMode(*pScratch, strPath, FALSE))
            return FALSE;
    }
    doc.ResetSerializeOptions();
    if (!doc.OnOpenDocument(wxString::FromUTF8(strPath.GetString()))) return FALSE;
    doc.SetPathName(strPath, FALSE);
    return TRUE;
}
} // namespace

// ---- History ----

void CLinkHistory::Clear()
{
    for (CString& s : m_entries)
        s.Empty();
    // In the empty state head and current must be equal, since SetVisited writes its first entry
    // at current and leaves head alone.
    m_nCount = m_nHead = m_nCurrent = 0;
}

void CLinkHistory::SetVisited(const char* pszTarget)
{
    if (!pszTarget || !*pszTarget) return;
    if (m_nCount == 0)
    {
        m_entries[m_nCurrent] = pszTarget;
        m_nCount = 1;
        return;
    }
    if (m_entries[m_nCurrent] == pszTarget) return;
    // With 20 entries, head 0 and current 19, the step wraps current to 0, head moves on to 1 and
    // the oldest entry is overwritten.
    m_nCurrent = Step(m_nCurrent, 1);
    if (m_nCurrent == m_nHead) m_nHead = Step(m_nHead, 1);
    m_entries[m_nCurrent] = pszTarget;
    // Counting from head to current is what drops the entries ahead: with head 0, current 2 and
    // count 5, the new entry lands at 3 and the count becomes 4. The string beyond it stays in the
    // array but is no longer part of the ring.
    m_nCount = Step(m_nCurrent, -m_nHead) + 1;
}

BOOL CLinkHistory::GetBack(CString& strOut, BOOL bMove)
{
    if (m_nCount == 0 || m_nCurrent == m_nHead) return FALSE;
    const int nAt = Step(m_nCurrent, -1);
    strOut = m_entries[nAt];
    if (bMove)
    {
        m_nCurrent = nAt;
        DiagLog("STAT  GetBackLink(%s)\n", strOut.GetString());
    }
    return TRUE;
}

BOOL CLinkHistory::GetForward(CString& strOut, BOOL bMove)
{
    // Head plus count minus one is the newest entry. Slots past it may hold stale strings, so the
    // step must not go there.
    if (m_nCount == 0 || m_nCurrent == Step(m_nHead, m_nCount - 1)) return FALSE;
    const int nAt = Step(m_nCurrent, 1);
    strOut = m_entries[nAt];
    if (bMove)
    {
        m_nCurrent = nAt;
        DiagLog("STAT  GetForwardLink(%s)\n", strOut.GetString());
    }
    return TRUE;
}

// Walks from the oldest entry to the newest and closes each gap by moving the later entries down
// one place. After a removal nIndex stays, because the next entry has moved into that place.
void CLinkHistory::RemoveAll(const char* pszTarget)
{
    if (!pszTarget) return;
    int nIndex = 0; // position from the oldest
    for (int nVisit = m_nCount; nVisit > 0 && nIndex < m_nCount; --nVisit)
    {
        const int nAt = Step(m_nHead, nIndex);
        if (m_entries[nAt] != pszTarget)
        {
            ++nIndex;
            continue;
        }
        // Taken as a distance from the head, since raw ring positions cannot be compared once the
        // ring has wrapped.
        const int nCurrent = Step(m_nCurrent, -m_nHead);
        const bool bNewest = nIndex == m_nCount - 1;
        for (int i = nIndex; i < m_nCount - 1; ++i)
            m_entries[Step(m_nHead, i)] = m_entries[Step(m_nHead, i + 1)];
        m_entries[Step(m_nHead, m_nCount - 1)].Empty();
        // Current follows its entry when an earlier one goes, and falls back by one when it was
        // itself the newest. Removed from the middle, it stays and takes the next entry. From A B
        // C B with current at index 3, removing B leaves A C with current at index 1, on C.
        if (nIndex < nCurrent || (bNewest && nIndex == nCurrent)) m_nCurrent = Step(m_nCurrent, -1);
        // The step back from 0 would have left current at 19, so an emptied ring is set to its
        // starting state again.
        if (--m_nCount == 0) m_nHead = m_nCurrent = 0;
    }
}

CString CLinkHistory::GetEntry(int nFromOldest) const
{
    if (nFromOldest < 0 || nFromOldest >= m_nCount) return CString();
    return m_entries[Step(m_nHead, nFromOldest)];
}

int CLinkHistory::GetCurrentIndex() const
{
    // An index that GetEntry accepts; for the empty history it is -1, for which GetEntry gives an
    // empty string.
    return m_nCount ? Step(m_nCurrent, -m_nHead) : -1;
}

CLinkHistory& LinkHistory()
{
    static CLinkHistory history;
    return history;
}

void SetVisitedLink(const char* pszTarget)
{
    // A null target is logged as an empty string because %s needs a real one; SetVisited ignores
    // both.
    DiagLog("STAT  SetVisitedLink(%s)\n", pszTarget ? pszTarget : "");
    LinkHistory().SetVisited(pszTarget);
}

BOOL GetBackLink(CString& strOut, BOOL bMove)
{
    return LinkHistory().GetBack(strOut, bMove);
}

BOOL GetForwardLink(CString& strOut, BOOL bMove)
{
    return LinkHistory().GetForward(strOut, bMove);
}

// ---- Links of figures ----

void SetFigLink(CZarnDoc& doc, CFigure* pFig, const char* pszLink)
{
    if (!pFig || pFig->IsJunction()) return;
    pFig->SetLink(pszLink);
    doc.SetModifiedFlag(TRUE);
}

int OpenLinkTarget(CZarnDoc& doc, const char* pszLink, BOOL /*bRecord*/, BOOL bReopen)
{
    const CString strDocPath = doc.GetPathName();
    if (!pszLink || !*pszLink || strDocPath.IsEmpty()) return 0;
    EnterUIMode(6, 0);
    const CString strLink = pszLink;
    // Such a link goes to the web-page program only with a scheme that is
    // followed: "--version:\\x" is no address but an option.
    if (std::strstr(pszLink, ":\\\\")) return IsUrlLink(pszLink) && ShellOpenUrl(pszLink) ? 1 : 0;

    const bool bAbsolute = PathIsAbsolute(pszLink);
    const bool bUrl = IsUrlLink(pszLink);
    CString strTarget = strLink;
    if (!bAbsolute && pszLink[0] != '\\' && !bUrl)
    {
        // A link such as docs/a.txt becomes ./docs/a.txt, while ../a.txt already starts with a dot
        // and is used as it is.
        const CString strRelative = pszLink[0] == '.' ? strLink : CString("./") + strLink;
        if (!ResolveRelativePath(strDocPath, strRelative, strTarget)) return 0;
    }
    CString strExt;
    GetFileExtension(pszLink, strExt);
    if (strExt != "ZRD")
    {
        if (bUrl) return ShellOpenUrl(pszLink) ? 1 : 0;
        return ShellOpenFile(strTarget) ? 1 : 0;
    }

    CString strPath = strLink;
    if (!bAbsolute)
    {
        CString strFolder;
        GetFolderOfPath(strDocPath, strFolder);
        // Nothing is put between the two parts, so the folder has to come with its closing
        // separator.
        strPath = strFolder + strLink;
    }
    strPath = NormalizeSeparators(strPath);
    CZarnDocManager* pManager = Manager();
    if (!pManager) return 0;
    // A single document in a single view is replaced in its window. A second document or a second
    // view makes the diagram open on its own, unless bReopen asks for reuse.
    const bool bReuse =
        bReopen || (pManager->GetDocumentsVector().size() == 1 && doc.GetViewsVector().size() == 1);
    // Set around the opening alone. A return added before it is cleared below would leave the flag
    // on for later openings.
    NoRecentFilesFlag() = TRUE;
    BOOL bDone = FALSE;
    CZarnDoc* pOpened = nullptr;
    if (bReuse)
    {
        if (doc.IsModified()) doc.DoFileSave();
        if (ReadIntoDocument(*pManager, doc, strPath)) pOpened = &doc;
    }
    else if (FileExists(strPath) || pManager->FindOpenDocument(strPath))
        pOpened = pManager->OpenDocumentFile(strPath);
    NoRecentFilesFlag() = FALSE;
    if (!pOpened) return 0;
    bDone = TRUE;

    if (StyleBarHooks().HasStyleBar()) StyleBarHooks().RebuildStyleBar(TRUE, FALSE);
    if (bReuse)
    {
        for (wxView* pView : doc.GetViewsVector())
            if (auto* pZarnView = dynamic_cast<CZarnView*>(pView))
            {
                // A zoom of exactly 100 with the origin at 0,0 is shown at page width instead; any
                // other pair is applied as the document holds it, so 100 with an origin of 0,50
                // keeps its place.
                if (doc.m_fViewZoom == 100.0f && doc.m_ptViewOrigin == CPoint(0, 0))
                    pZarnView->OnZoomCommand(ID_ZOOM_PAGE_WIDTH);
                else
                    pZarnView->SetScrollSizesForView(doc.m_ptViewOrigin.x, doc.m_ptViewOrigin.y,
                                                     doc.m_fViewZoom);
            }
        doc.UpdateAllViews(nullptr);
    }
    return bDone ? 1 : 0;
}

CHyperlinkDialogFn SetHyperlinkDialog(CHyperlinkDialogFn fn)
{
    CHyperlinkDialogFn pOld = g_pfnHyperlinkDialog;
    g_pfnHyperlinkDialog = fn;
    return pOld;
}

CHyperlinkDialogFn GetHyperlinkDialog()
{
    return g_pfnHyperlinkDialog;
}

void LinkFollow(CMainFrame& frame, CFigure* pFig)
{
    CZarnDoc* pDoc = DocToLeave(frame);
    if (!pDoc || !pFig) return;
    // Recorded before the jump, so that Back can return to the document being left.
    SetVisitedLink(CString(pDoc->GetPathName()));
    // The figure may go with its document when the link opens in its window.
    const CString strLink = pFig->m_strLink;
    if (OpenLinkTarget(*pDoc, strLink, TRUE, FALSE))
    {
        // The frame is asked again because the diagram may have opened in another window. When the
        // target went to the desktop and the same document is still active, this second record
        // changes nothing.
        if (CZarnDoc* pActive = frame.GetActiveDoc())
            SetVisitedLink(CString(pActive->GetPathName()));
        return;
    }
    LinkHistory().RemoveAll(strLink);
    RegisterLinkStrings();
    if (FormatMessageBoxId(MB_YESNO, IDS_LINK_INVALID, strLink.GetString()) == IDYES)
        SetHyperlink(frame, *pDoc, pFig);
}

namespace
{
void LinkStep(CMainFrame& frame, bool bBack)
{
    DiagLog(bBack ? "USER  CmdLinkBack\n" : "USER  CmdLinkForward\n");
    CZarnDoc* pDoc = DocToLeave(frame);
    if (!pDoc) return;
    // If the user has switched to another diagram, this makes it the current entry and drops those
    // ahead, so Forward then finds nothing and beeps. When it already is current, nothing changes.
    SetVisitedLink(CString(pDoc->GetPathName()));
    CString strTarget;
    // The history moves before the target is opened and is moved back below on failure. On success
    // the target is already current and needs no record.
    if (!(bBack ? GetBackLink(strTarget, TRUE) : GetForwardLink(strTarget, TRUE)))
    {
        Beep();
        return;
    }
    if (OpenLinkTarget(*pDoc, strTarget, FALSE, FALSE)) return;
    CString strIgnored;
    // Puts current back on the document still shown before the target is removed. With A B and B
    // current, a failed Back steps to A, returns to B, and removing A leaves B alone.
    if (bBack)
        GetForwardLink(strIgnored, TRUE);
    else
        GetBackLink(strIgnored, TRUE);
    LinkHistory().RemoveAll(strTarget);
    RegisterLinkStrings();
    FormatMessageBoxId(MB_OK, IDS_LINK_UNABLE, strTarget.GetString());
}
} // namespace

void CmdLinkBack(CMainFrame& frame)
{
    LinkStep(frame, true);
}

void CmdLinkForward(CMainFrame& frame)
{
    LinkStep(frame, false);
}

void SetHyperlink(CMainFrame& /*frame*/, CZarnDoc& doc, CFigure* pFig)
{
    if (!pFig || pFig->IsJunction() || !g_pfnHyperlinkDialog) return;
    // The dialog edits a copy, so any answer but IDOK leaves the figure's link as it was.
    CString strLink = pFig->m_strLink;
    BOOL bRemove = FALSE;
    const CString strDocPath = doc.GetPathName();
    if (g_pfnHyperlinkDialog(strLink, bRemove, strDocPath) != IDOK) return;
    SetFigLink(doc, pFig, bRemove ? "" : strLink.GetString());
}

CFigure* GetLinkFigure(CZarnDoc& doc)
{
    return doc.GetSelectedFig(1, 1);
}

bool IsLinkCommand(UINT nId)
{
    return nId >= ID_LINK_FORWARD && nId <= ID_OPEN_HYPERLINK;
}

bool IsLinkCommandEnabled(UINT nId, const CUpdateSnapshot& snap)
{
    CZarnDoc* pDoc = snap.pDoc;
    if (!pDoc) return false;
    CString strIgnored;
    switch (nId)
    {
    case ID_LINK_FORWARD:
        // FALSE only peeks: updating the menu must not move the current entry.
        return GetForwardLink(strIgnored, FALSE) != FALSE;
    case ID_LINK_BACK:
        return GetBackLink(strIgnored, FALSE) != FALSE;
    case ID_SET_HYPERLINK:
        // These are the arguments OnLinkCommand uses for the same command; keep the two alike, so
        // that an enabled command finds its figure.
        return g_pfnHyperlinkDialog && pDoc->GetSelectedCount() == 1 &&
               pDoc->GetSelectedFig(1, 0) != nullptr;
    case ID_OPEN_HYPERLINK:
    {
        if (pDoc->GetSelectedCount() != 1) return false;
        CFigure* pFig = GetLinkFigure(*pDoc);
        return pFig && pFig->HasLink();
    }
    default:
        return false;
    }
}

void OnLinkCommand(CMainFrame& frame, UINT nId)
{
    CZarnDoc* pDoc = frame.GetActiveDoc();
    switch (nId)
    {
    case ID_LINK_FORWARD:
        CmdLinkForward(frame);
        return;
    case ID_LINK_BACK:
        CmdLinkBack(frame);
        return;
    case ID_OPEN_HYPERLINK:
    {
        DiagLog("USER  LinkFollow\n");
        if (CZarnView* pView = frame.GetActiveView()) pView->CloseText();
        CFigure* pFig = pDoc ? GetLinkFigure(*pDoc) : nullptr;
        if (!pFig)
        {
            Beep();
            return;
        }
        LinkFollow(frame, pFig);
        return;
    }
    case ID_SET_HYPERLINK:
    {
        if (CZarnView* pView = frame.GetActiveView()) pView->CloseText();
        CFigure* pFig = pDoc ? pDoc->GetSelectedFig(1, 0) : nullptr;
        if (!pFig)
        {
            Beep();
            return;
        }
        // A figure was found, so pDoc cannot be null here.
        SetHyperlink(frame, *pDoc, pFig);
        return;
    }
    default:
        return;
    }
}
