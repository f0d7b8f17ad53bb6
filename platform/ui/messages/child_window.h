// Windows that are visible wx windows and carry an HWND. A CChildWindow is a
// CMessageWindow (messages, timers, a handle of this module) whose visible
// part is a wx panel inside a parent window. The parent may be named by a
// handle of another module: a plain wx window's handle (HandleFromWxWindow)
// is understood by every module in the process, because it is looked up in
// wx's own tree of live windows, never trusted blindly.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/messages/window_messages.h"

class wxWindow;

// The handle of any wx window; WxWindowFromHandle gives the window back while
// it is alive (a top-level window or a descendant of one), else nullptr.
// Handles of CChildWindows give their panel.
HWND HandleFromWxWindow(wxWindow* pWindow);
wxWindow* WxWindowFromHandle(HWND hWnd);
// The parent handle a child window was created with; nullptr for any other.
HWND GetParent(HWND hWnd);
// Sends a message to a child window named by its panel's handle
// (HandleFromWxWindow of GetWxWindow()), whichever module of the process made
// it: message handles belong to their module, while a panel's handle is
// understood everywhere, so this is how a host reaches a plug-in's window.
// UI thread only; 0 when the handle names no child window's panel.
LRESULT SendChildMessage(HWND hWndPanel, UINT uMsg, WPARAM wParam, LPARAM lParam);

class CChildWindow : public CMessageWindow
{
public:
    CChildWindow() = default;
    ~CChildWindow() override;

    // Creates the panel inside the parent at the rectangle (parent client
    // coordinates; an empty rectangle fills the parent) and its message
    // handle. nullptr when the parent names no live window; a window that
    // exists already keeps its handle. The panel has a sunken edge unless
    // bClientEdge is false.
    HWND CreateChild(HWND hWndParent, const RECT& rc, const char* pszName = nullptr,
                     bool bClientEdge = true);
    // Destroys the panel, then the message side (WM_DESTROY runs first).
    BOOL DestroyChild();
    wxWindow* GetWxWindow() const { return m_pWindow; }
    HWND GetParentHandle() const { return m_hWndParent; }

private:
    wxWindow* m_pWindow = nullptr;
    HWND m_hWndParent = nullptr;
};
