// The main window's side of IShellWindows: what the program-wide helpers
// reach through it (the status bar's message pane, the main window's
// rectangle, the active view and document, the repaint of every view). The
// main frame installs one for its lifetime unless another is installed
// (tests install their own); the in-place text editor's part stays with
// the editor.
#pragma once

#include "editor/shell/shell_windows.h"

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

private:
    CMainFrame& m_frame;
    bool m_bInstalled = false;
};
