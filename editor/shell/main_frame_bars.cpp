// The main window's bar switches that the options apply: the standard
// toolbar, the property bar, the style bar's collapsed state and the status
// bar.
#include "editor/model/zarn_settings.h"
#include "editor/shell/main_frame.h"
#include "editor/shell/zarn_toolbar.h"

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
    CZarnSettings& cfg = ZarnSettings();
    cfg.CollapsedStyleBar = !cfg.CollapsedStyleBar;
}

void CMainFrame::ShowStatusBarBySetting()
{
    if (wxStatusBar* pStatus = GetStatusBar()) pStatus->Show(ZarnSettings().ShowStatusBar != 0);
    SendSizeEvent();
}
