// The main window's side of IShellWindows: what the program-wide helpers
// reach through it (the status bar's message pane, the main window's
// rectangle, the active view and document, the repaint of every view). The
// main frame installs one for its lifetime unless another is installed
// (tests install their own); the in-place text editor's calls go to the
// active view's editor.
#pragma once

#include "editor/shell/common/shell_windows.h"

class CMainFrame;

class CFrameShellWindows : public IShellWindows
{
public:
    explicit CFrameShellWindows(CMainFrame& frame);
    ~CFrameShellWindows() override;

    void UpdateAllDocViews() override;
    bool HasActiveView() override;
    void FocusActiveView() override;
    bool GetMainWindowRect(RECT& rc) override;
    void SetStatusBarText(const char* pszText) override;
    CZarnDoc* GetActiveDocument() override;
    void RefreshViewCursor() override;
    void ClearViewToolFeedback() override;
    void SelectStyleCommand(UINT nCommand) override;
    void CloseViewText() override;
    void LabelSampleWaitForMouse() override;
    bool IsViewEditingText() override;
    void IgnoreViewTextKillFocus() override;
    void RestoreViewTextFocus() override;
    bool ViewTextHasSelection() override;
    bool ApplyViewTextFont(const CFontChange& change) override;
    bool GetViewTextFont(LOGFONT& lf) override;
    bool GetViewTextColor(COLORREF& cr) override;
    bool ApplyViewTextAlign(WORD wAlign) override;
    bool GetViewTextAlign(WORD& wAlign) override;

private:
    CMainFrame& m_frame;
    bool m_bInstalled = false;
};
