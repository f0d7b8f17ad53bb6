// Hyperlinks of figures and the history of diagrams visited through them.
// A figure's Link names another diagram, any other document or a web
// address; following it opens the diagram (in the one open window, or a
// window of its own) or hands the target to the desktop. CLinkHistory is a
// ring of the last 20 diagrams visited through links, which Back Hyperlink
// and Forward Hyperlink walk.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

class CZarnDoc;
class CFigure;
class CMainFrame;
struct CUpdateSnapshot;

class CLinkHistory
{
public:
    static constexpr int kCapacity = 20;

    void Clear();
    // Records a visited target: it becomes the current entry, the entries
    // ahead of the old current one are dropped, and the oldest goes when the
    // ring is full. An empty string, or the current entry again, changes
    // nothing.
    void SetVisited(const char* pszTarget);
    // The entry before (after) the current one; FALSE when there is none.
    // With bMove it becomes the current one.
    BOOL GetBack(CString& strOut, BOOL bMove);
    BOOL GetForward(CString& strOut, BOOL bMove);
    // Removes every entry equal to the string (exact comparison).
    void RemoveAll(const char* pszTarget);

    int GetCount() const { return m_nCount; }
    // The entries from the oldest; the current one's index in that order.
    CString GetEntry(int nFromOldest) const;
    int GetCurrentIndex() const;

private:
    static int Step(int n, int nBy) { return ((n + nBy) % kCapacity + kCapacity) % kCapacity; }

    int m_nCount = 0;
    int m_nHead = 0;
    int m_nCurrent = 0;
    CString m_entries[kCapacity];
};

// The program's one history.
CLinkHistory& LinkHistory();
void SetVisitedLink(const char* pszTarget);
BOOL GetBackLink(CString& strOut, BOOL bMove);
BOOL GetForwardLink(CString& strOut, BOOL bMove);

// Sets the figure's link and marks the document modified; nothing for a
// junction. Not an undo step.
void SetFigLink(CZarnDoc& doc, CFigure* pFig, const char* pszLink);

// Opens the link target relative to the document: a web address or a
// document other than a diagram through the desktop, a diagram in the one
// open window (or always with bReopen) or in a window of its own. 0 when it
// could not be opened; the document stays open and unchanged then.
// bRecord is kept for the callers, which record the visit themselves.
int OpenLinkTarget(CZarnDoc& doc, const char* pszLink, BOOL bRecord, BOOL bReopen);

// The Set Hyperlink dialog, installed by the program: IDOK with the new
// link (bRemove set when Remove ended it), or IDCANCEL. pszDocPath is the
// document's file, for relative links.
using CHyperlinkDialogFn = int (*)(CString& strLink, BOOL& bRemove, const char* pszDocPath);
CHyperlinkDialogFn SetHyperlinkDialog(CHyperlinkDialogFn fn);
CHyperlinkDialogFn GetHyperlinkDialog();

// Following a figure's link from the active document, with its history and
// messages (599 without a path, 595 when the target cannot be opened).
void LinkFollow(CMainFrame& frame, CFigure* pFig);
// Back and Forward Hyperlink (597 when the target cannot be opened).
void CmdLinkBack(CMainFrame& frame);
void CmdLinkForward(CMainFrame& frame);
// The Set Hyperlink command's dialog work for the figure.
void SetHyperlink(CMainFrame& frame, CZarnDoc& doc, CFigure* pFig);

// The Figures menu's hyperlink commands (32769..32772).
bool IsLinkCommand(UINT nId);
bool IsLinkCommandEnabled(UINT nId, const CUpdateSnapshot& snap);
void OnLinkCommand(CMainFrame& frame, UINT nId);
// The figure whose link Open Hyperlink follows: the first selected
// ordinary figure (no label, no junction; grouped ones count).
CFigure* GetLinkFigure(CZarnDoc& doc);
