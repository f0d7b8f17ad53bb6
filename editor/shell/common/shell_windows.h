// What the program-wide helpers of the shell need of the windows above them:
// the active view (tool feedback, focus, its in-place text editor), the
// style bar, the main window's rectangle and status bar, and the repaint of
// every view. The view and the main frame install one IShellWindows; with
// none installed each call does nothing and answers "none".
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/win_types.h"
#include "platform/ui/messages/window_messages.h"

class CZarnDoc;
struct LOGFONT;

// One change of the character format that a format command makes: the
// weight (700 bold, 0 normal), italic, underline, subscript or superscript
// on or off, a face name, a size in points or a text colour (a COLORREF).
struct CFontChange
{
    enum Kind
    {
        Weight,
        Italic,
        Underline,
        Subscript,
        Superscript,
        Face,
        Size,
        Color,
    } kind = Weight;
    int nValue = 0;
    const char* pszFace = nullptr;
};

class IShellWindows
{
public:
    virtual ~IShellWindows() = default;
    // Repaints every view of every document.
    virtual void UpdateAllDocViews() {}
    virtual bool HasActiveView() { return false; }
    // The active view drops its hover feedback and the temporary figure of
    // the figure-creation tool.
    virtual void ClearViewToolFeedback() {}
    // When the active view's label tool is ready and the mouse lies over the
    // view, its label sample waits for the mouse to move.
    virtual void LabelSampleWaitForMouse() {}
    // Tells the style bar (when the main window has one) the active style
    // command, 0 for none.
    virtual void SelectStyleCommand(UINT /*nCommand*/) {}
    virtual void FocusActiveView() {}
    // The active view's in-place text editor.
    virtual void CloseViewText() {}
    virtual bool IsViewEditingText() { return false; }
    // The editor stays open through the coming loss of focus (a picker's
    // palette or the colour dialog takes it), and takes it back after.
    virtual void IgnoreViewTextKillFocus() {}
    virtual void RestoreViewTextFocus() {}
    virtual bool ViewTextHasSelection() { return false; }
    // The text editor changes the format of its selection; false when no
    // editor did it.
    virtual bool ApplyViewTextFont(const CFontChange& /*change*/) { return false; }
    // The character format at the editor's selection; false without one.
    virtual bool GetViewTextFont(LOGFONT& /*lf*/) { return false; }
    // The text colour at the editor's selection (where it is mixed, the
    // colour of the figure being edited); false without an editor.
    virtual bool GetViewTextColor(COLORREF& /*cr*/) { return false; }
    // The editor sets one alignment bit on the paragraphs of its selection;
    // false when no editor did it.
    virtual bool ApplyViewTextAlign(WORD /*wAlign*/) { return false; }
    // The alignment bits of the paragraph at the editor's selection.
    virtual bool GetViewTextAlign(WORD& /*wAlign*/) { return false; }
    // The main window's rectangle on the screen; false when there is none.
    virtual bool GetMainWindowRect(RECT& /*rc*/) { return false; }
    // Puts a text into the main window's status bar.
    virtual void SetStatusBarText(const char* /*pszText*/) {}
    // The active view's window (NULL for none) and its document.
    virtual HWND GetActiveViewWindow() { return nullptr; }
    virtual CZarnDoc* GetActiveDocument() { return nullptr; }
    // The active view sets its cursor again for the keys now held.
    virtual void RefreshViewCursor() {}
};

// The installed windows (an inert one when none is installed).
IShellWindows& ShellWindows();
// Installs the windows' side (NULL: none); returns the previous one.
IShellWindows* SetShellWindows(IShellWindows* pWindows);

// Installs a windows' side for its lifetime: how tests install fakes.
class CScopedShellWindows
{
public:
    explicit CScopedShellWindows(IShellWindows* p) : m_pOld(SetShellWindows(p)) {}
    ~CScopedShellWindows() { SetShellWindows(m_pOld); }
    CScopedShellWindows(const CScopedShellWindows&) = delete;
    CScopedShellWindows& operator=(const CScopedShellWindows&) = delete;

private:
    IShellWindows* m_pOld;
};
