// The main window's bars: the bar switches that the options and the menus
// apply (the standard toolbar, the property bar, the style bar's collapsed
// state and the status bar), the toolbar that holds a command or lies under
// a point, a command's embedded control, the style bar's width, the zoom the
// bars show, the window's place and its first showing.
#include "editor/model/common/diag_log.h"
#include "editor/model/common/zarn_settings.h"
#include "editor/model/document/zarn_doc.h"
#include "editor/shell/frame/main_frame.h"
#include "editor/shell/common/settings_store.h"
#include "editor/shell/app/zarn_app.h"
#include "editor/shell/view/zarn_view.h"
#include "editor/shell/bars/zarn_style_bar.h"
#include "editor/shell/bars/zarn_toolbar.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/statusbr.h>

void CMainFrame::OnShowStandardToolbar()
{
    CZarnSettings& cfg = ZarnSettings();
    cfg.ShowStdToolBar = !cfg.ShowStdToolBar;
    if (m_pStdBar) m_pStdBar->Show(cfg.ShowStdToolBar != 0);
    SendSizeEvent();
}

void CMainFrame::OnShowPropertyBar()
{
    CZarnSettings& cfg = ZarnSettings();
    cfg.ShowPropertyBar = !cfg.ShowPropertyBar;
    if (m_pPropBar) m_pPropBar->Show(cfg.ShowPropertyBar != 0);
    LayoutClientArea();
}

void CMainFrame::OnCollapseStyleBar()
{
    // Without the bar's window (start-up) only the setting turns over.
    if (!m_pStyleBar)
    {
        CZarnSettings& cfg = ZarnSettings();
        cfg.CollapsedStyleBar = !cfg.CollapsedStyleBar;
    }
    else if (m_pStyleBar->IsCollapsed())
        m_pStyleBar->Expand();
    else
        m_pStyleBar->Collapse();
}

void CMainFrame::ShowStatusBarBySetting()
{
    if (wxStatusBar* pStatus = GetStatusBar()) pStatus->Show(ZarnSettings().ShowStatusBar != 0);
    SendSizeEvent();
}

wxWindow* FindToolbarControl(UINT nCommand)
{
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame) return nullptr;
    const CZarnSettings& cfg = ZarnSettings();
    if (cfg.ShowStdToolBar && pFrame->GetStdToolBar())
        if (wxWindow* p = pFrame->GetStdToolBar()->GetControl(nCommand)) return p;
    if (cfg.ShowPropertyBar && pFrame->GetPropertyBar())
        return pFrame->GetPropertyBar()->GetControl(nCommand);
    return nullptr;
}

CZarnToolBar* FindToolbarWithCommand(UINT nCommand)
{
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame) return nullptr;
    for (CZarnToolBar* pBar : {pFrame->GetStdToolBar(), pFrame->GetPropertyBar()})
        if (pBar && pBar->GetLayout().Find(nCommand) >= 0) return pBar;
    return nullptr;
}

CZarnToolBar* ToolbarAt(CPoint ptScreen)
{
    CMainFrame* pFrame = GetMainFrame();
    if (!pFrame) return nullptr;
    for (CZarnToolBar* pBar : {pFrame->GetStdToolBar(), pFrame->GetPropertyBar()})
        if (pBar && pBar->IsShownOnScreen() &&
            pBar->GetScreenRect().Contains(wxPoint(ptScreen.x, ptScreen.y)))
            return pBar;
    return nullptr;
}

CZarnToolBar* ToolbarGapAt(CPoint ptScreen, int& nGap)
{
    nGap = -1;
    CZarnToolBar* pBar = ToolbarAt(ptScreen);
    if (pBar) nGap = pBar->NearestGap(ptScreen.x);
    return pBar;
}

void CMainFrame::SetStyleBarFlag(int nWidth)
{
    m_nStyleBarWidth = std::max(0, nWidth);
    if (m_pStyleBar) m_pStyleBar->SetBarWidth(m_nStyleBarWidth);
    LayoutClientArea();
}

void CMainFrame::ApplyStoredPlacement()
{
    const CZarnPlacement& pl = ZarnPlacement();
    const RECT& rc = pl.NormalPosition;
    if (rc.left == rc.right)
    {
        // The window manager's own place may be beside the welcome window
        // at the screen's edge, partly off the screen.
        const wxRect screen = wxGetClientDisplayRect();
        wxSize size = GetSize();
        size.DecTo(screen.GetSize());
        SetSize(size);
        CentreOnScreen();
    }
    else
    {
        DiagLog("INIT  Step 9: set window placement\n");
        SetSize(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    }
    m_rcNormal = GetRect();
    if (pl.Flags & 2) Maximize(true);
}

void CMainFrame::StorePlacement()
{
    CZarnPlacement& pl = ZarnPlacement();
    const bool bMax = IsMaximized();
    // A maximized or minimized window keeps the rectangle it had before.
    const wxRect r = !bMax && !IsIconized() ? GetRect() : m_rcNormal;
    if (!r.IsEmpty()) pl.NormalPosition = {r.x, r.y, r.x + r.width, r.y + r.height};
    pl.Length = 44;
    // Flag 2: restore to maximized.
    pl.Flags = bMax ? (pl.Flags | 2) : (pl.Flags & ~2);
}

void CMainFrame::SetStatusText(const wxString& text, int number)
{
    wxStatusBar* pBar = GetStatusBar();
    wxRect rc;
    if (pBar && pBar->GetFieldRect(number, rc) && (rc.width <= 0 || rc.height <= 0))
    {
        m_pendingStatus[number] = text;
        return;
    }
    m_pendingStatus.erase(number);
    wxDocMDIParentFrame::SetStatusText(text, number);
}

void CMainFrame::ShowPendingStatusTexts()
{
    const std::map<int, wxString> pending = std::move(m_pendingStatus);
    m_pendingStatus.clear();
    for (const auto& [number, text] : pending)
        SetStatusText(text, number);
}

void CMainFrame::NoteNormalRect()
{
    if (IsShown() && !IsMaximized() && !IsIconized() && !IsFullScreen()) m_rcNormal = GetRect();
}

void CMainFrame::OnMoveEvent(wxMoveEvent& event)
{
    event.Skip();
    NoteNormalRect();
}

void CMainFrame::OnSizeEvent(wxSizeEvent&)
{
    NoteNormalRect();
    LayoutClientArea();
    // A new height shares the style bar's room out again.
    const int nHeight = GetClientSize().y;
    if (IsIconized() || nHeight == m_nLastClientHeight) return;
    m_nLastClientHeight = nHeight;
    if (m_pStyleBar) m_pStyleBar->Rebuild(TRUE, FALSE);
}

void CMainFrame::LayoutClientArea()
{
    // The property bar lies across the top of the client area, under the
    // standard toolbar; the document windows fill the rest.
    const wxSize s = GetClientSize();
    int nTop = 0;
    if (m_pPropBar && m_pPropBar->IsShown())
    {
        nTop = m_pPropBar->GetBestSize().y;
        m_pPropBar->SetSize(0, 0, s.x, nTop);
    }
    // The style bar takes its width at the left, under the bars.
    int nLeft = 0;
    if (m_pStyleBar)
    {
        nLeft = std::min(m_nStyleBarWidth, s.x);
        m_pStyleBar->Show(nLeft > 0);
        if (nLeft > 0) m_pStyleBar->SetSize(0, nTop, nLeft, std::max(0, s.y - nTop));
    }
    if (wxWindow* pClient = GetClientWindow())
        pClient->SetSize(nLeft, nTop, std::max(0, s.x - nLeft), std::max(0, s.y - nTop));
}

void CMainFrame::RetitleAllDocuments()
{
    if (!GetDocumentManager()) return;
    for (wxDocument* pDoc : GetDocumentManager()->GetDocumentsVector())
        if (auto* pZarn = wxDynamicCast(pDoc, CZarnDoc))
        {
            const CString strPath = pZarn->GetPathName();
            if (!strPath.IsEmpty()) pZarn->SetPathName(strPath, FALSE);
        }
    CString title;
    GetAppTitle(title);
    SetTitle(wxString::FromUTF8(title.GetString()));
}

void CMainFrame::ResetAllScrollSizes()
{
    if (!GetDocumentManager()) return;
    for (wxDocument* pDoc : GetDocumentManager()->GetDocumentsVector())
        for (wxView* pView : pDoc->GetViewsVector())
            if (auto* pZarn = wxDynamicCast(pView, CZarnView); pZarn && pZarn->GetFrameWindow())
            {
                const CPoint pt = pZarn->GetAnchorPoint(ZANCHOR_TOPLEFT);
                pZarn->SetScrollSizesForView(pt.x, pt.y, pZarn->GetZoomPercent());
                pZarn->InvalidateAll();
            }
}

void CMainFrame::ShowActiveZoom()
{
    CZarnView* pView = GetActiveView();
    const wxString text =
        pView ? wxString::Format(" %d%%", (int)(pView->GetZoomPercent() + 0.5f)) : wxString();
    if (text != m_strZoomPane && GetStatusBar())
    {
        m_strZoomPane = text;
        SetStatusText(text, STATUS_PANE_ZOOM);
    }
    if (wxComboBox* pBox = m_pStdBar ? m_pStdBar->GetComboBox(ID_ZOOM_COMBO) : nullptr)
        if (wxWindow::FindFocus() != pBox && pBox->GetValue() != text) pBox->SetValue(text);
}

void CMainFrame::ShowSettled()
{
    ShowActiveZoom();
    UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Show();
    // Showing lays the window out, and a view that fits its page to its
    // width takes its zoom then.
    ShowActiveZoom();
}
