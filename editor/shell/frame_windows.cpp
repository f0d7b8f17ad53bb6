/*
 * Answers program-wide window requests by passing each one to the main frame, whose active view or
 * document is looked up at the moment of the call. Nothing is cached here, so having no active
 * view is an ordinary case.
 */
#include "editor/shell/frame_windows.h"

#include "editor/shell/main_frame.h"
#include "editor/shell/zarn_view.h"

#include <wx/statusbr.h>

CFrameShellWindows::CFrameShellWindows(CMainFrame& frame) : m_frame(frame)
{
    // One installed already (a test's) stays.
    if (IShellWindows* pOld = SetShellWindows(this))
        SetShellWindows(pOld);
    else
        m_bInstalled = true;
}

CFrameShellWindows::~CFrameShellWindows()
{
    // The slot is emptied to learn who holds it; a holder other than this object is put back.
    if (!m_bInstalled) return;
    IShellWindows* pCurrent = SetShellWindows(nullptr);
    if (pCurrent != this) SetShellWindows(pCurrent);
}

void CFrameShellWindows::UpdateAllDocViews()
{
    m_frame.UpdateAllDocViews();
}

bool CFrameShellWindows::HasActiveView()
{
    return m_frame.GetActiveView() != nullptr;
}

void CFrameShellWindows::FocusActiveView()
{
    if (CZarnView* pView = m_frame.GetActiveView())
        if (wxWindow* pWnd = pView->GetViewWindow()) pWnd->SetFocus();
}

bool CFrameShellWindows::GetMainWindowRect(RECT& rc)
{
    const wxRect r = m_frame.GetScreenRect();
    // RECT wants edges, wxRect gives a size: x 100 with width 800 becomes left 100, right 900.
    rc = {r.x, r.y, r.x + r.width, r.y + r.height};
    return true;
}

void CFrameShellWindows::SetStatusBarText(const char* pszText)
{
    // Null text clears the pane.
    if (m_frame.GetStatusBar())
        m_frame.SetStatusText(wxString::FromUTF8(pszText ? pszText : ""), STATUS_PANE_MESSAGE);
}

CZarnDoc* CFrameShellWindows::GetActiveDocument()
{
    return m_frame.GetActiveDoc();
}

void CFrameShellWindows::RefreshViewCursor()
{
    if (CZarnView* pView = m_frame.GetActiveView()) pView->RefreshCursor();
}
