/*
 * Lets code that knows only the IShellWindows interface reach the main frame: its active view and
 * document, the open text editor, the status bar and the style bar. The object installs itself on
 * construction and withdraws on destruction. The active view is looked up afresh on each call and
 * never kept, so a change of window needs no notice here. Where the view, editor or bar is
 * missing, a command does nothing and a text query or change returns false.
 */
#include "editor/shell/frame/frame_windows.h"

#include "editor/shell/frame/main_frame.h"
#include "editor/shell/view/text_dialog.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/view/zarn_view.h"

#include <cstring>
#include <wx/statusbr.h>

// SetShellWindows returns the object it replaces, so installing is also the test: if there was
// one, a second call puts it back and m_bInstalled is not set.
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
    if (!m_bInstalled) return;
    // Clearing the slot reveals who held it. If another object was installed in the meantime, it
    // is put back rather than removed.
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
    // Converts position and size to edges: a frame at 100,50 of 800 by 600 gives 100, 50, 900,
    // 650.
    rc = {r.x, r.y, r.x + r.width, r.y + r.height};
    return true;
}

void CFrameShellWindows::SetStatusBarText(const char* pszText)
{
    // Messages can still arrive while the frame is being torn down or has no status bar; they are
    // dropped.
    if (m_frame.GetStatusBar() && !m_frame.IsBeingDeleted())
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

void CFrameShellWindows::ClearViewToolFeedback()
{
    // The tool being left takes its outlines and hover marks off the view.
    CZarnView* pView = m_frame.GetActiveView();
    if (!pView) return;
    pView->CancelFigureTool(FALSE);
    pView->ClearNewFigureFeedback(TRUE, TRUE);
    pView->HideAllLabelFeedback();
    pView->HideTextBoxFrameFeedback();
    pView->HideConPtFeedback();
}

namespace
{
// The active view's open text editor, or null.
CTextDialog* ActiveEditor(CMainFrame& frame)
{
    CZarnView* pView = frame.GetActiveView();
    // A missing view and a view that is not editing both give null, so the text methods below need
    // only one test.
    return pView && pView->IsEditingText() ? pView->GetTextEditor() : nullptr;
}
} // namespace

void CFrameShellWindows::LabelSampleWaitForMouse()
{
    CZarnView* pView = m_frame.GetActiveView();
    if (pView && pView->IsLabelToolReady() && pView->IsCursorOverView())
        CZarnView::PauseLabelSample(CPoint(0, 0));
}

void CFrameShellWindows::CloseViewText()
{
    if (CZarnView* pView = m_frame.GetActiveView()) pView->CloseText();
}

bool CFrameShellWindows::IsViewEditingText()
{
    return ActiveEditor(m_frame) != nullptr;
}

void CFrameShellWindows::IgnoreViewTextKillFocus()
{
    if (CTextDialog* pEd = ActiveEditor(m_frame)) pEd->IgnoreNextKillFocus();
}

void CFrameShellWindows::RestoreViewTextFocus()
{
    if (CTextDialog* pEd = ActiveEditor(m_frame)) pEd->RestoreFocus();
}

bool CFrameShellWindows::ViewTextHasSelection()
{
    CTextDialog* pEd = ActiveEditor(m_frame);
    return pEd && pEd->HasSelection();
}

// Changes one attribute per call. Only the member matching change.kind is set in c; the others
// keep their defaults.
bool CFrameShellWindows::ApplyViewTextFont(const CFontChange& change)
{
    CTextDialog* pEd = ActiveEditor(m_frame);
    if (!pEd) return false;
    CTextFormatChange c;
    switch (change.kind)
    {
    case CFontChange::Weight:
        // The weight is reduced to bold or not: 700 and above is bold, 600 is not.
        c.nBold = change.nValue >= 700 ? 1 : 0;
        break;
    case CFontChange::Italic:
        c.nItalic = change.nValue ? 1 : 0;
        break;
    case CFontChange::Underline:
        c.nUnderline = change.nValue ? 1 : 0;
        break;
    case CFontChange::Subscript:
        c.nSubscript = change.nValue ? 1 : 0;
        break;
    case CFontChange::Superscript:
        c.nSuperscript = change.nValue ? 1 : 0;
        break;
    case CFontChange::Face:
        c.pszFace = change.pszFace;
        break;
    case CFontChange::Size:
        c.nSize = change.nValue;
        break;
    case CFontChange::Color:
        c.crColor = (COLORREF)change.nValue;
        break;
    }
    pEd->Core().ApplyFormat(c);
    pEd->Refresh(false);
    return true;
}

// Starts from the editor's own font and overlays the weight, italic, underline and face of the
// selection. The height is not overlaid, and if the selection's format cannot be read the editor's
// font is returned unchanged, still with true.
bool CFrameShellWindows::GetViewTextFont(LOGFONT& lf)
{
    CTextDialog* pEd = ActiveEditor(m_frame);
    if (!pEd) return false;
    lf = pEd->Core().GetLogFont();
    CTextSelFormat f;
    if (pEd->Core().GetSelFormat(f))
    {
        lf.lfWeight = f.nBold ? 700 : 400;
        lf.lfItalic = (BYTE)(f.nItalic ? 1 : 0);
        lf.lfUnderline = (BYTE)(f.nUnderline ? 1 : 0);
        // An empty face keeps the name already in lf.
        if (!f.strFace.IsEmpty())
        {
            std::strncpy(lf.lfFaceName, f.strFace, sizeof lf.lfFaceName - 1);
            // strncpy writes no terminator when the name fills the buffer, so the last byte is set
            // by hand.
            lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
        }
    }
    return true;
}

bool CFrameShellWindows::GetViewTextColor(COLORREF& cr)
{
    CTextDialog* pEd = ActiveEditor(m_frame);
    if (!pEd) return false;
    CTextSelFormat f;
    // The selection's colour wins if its format can be read and names one; otherwise the editor's
    // general text colour is reported.
    cr = pEd->Core().GetSelFormat(f) && f.crColor != kRtfNoColor ? f.crColor
                                                                 : pEd->Core().GetTextColor();
    return true;
}

bool CFrameShellWindows::ApplyViewTextAlign(WORD wAlign)
{
    CTextDialog* pEd = ActiveEditor(m_frame);
    if (!pEd) return false;
    pEd->Core().SetAlignment(wAlign);
    // The core only holds the text, so the editor window has to be repainted separately; false
    // skips erasing the background.
    pEd->Refresh(false);
    return true;
}

bool CFrameShellWindows::GetViewTextAlign(WORD& wAlign)
{
    CTextDialog* pEd = ActiveEditor(m_frame);
    if (!pEd) return false;
    wAlign = pEd->Core().GetAlignment();
    return true;
}

void CFrameShellWindows::SelectStyleCommand(UINT nCommand)
{
    if (CZarnStyleBar* pBar = m_frame.GetStyleBar()) pBar->SelectStyleCommand(nCommand);
}
