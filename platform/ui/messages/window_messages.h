// Numbered window messages over wxWidgets. A CMessageWindow is a hidden
// window, never shown, known by a small handle (HWND) that is never reused in
// the process. Messages posted to a handle from any thread are queued on the
// UI thread's event loop and reach CMessageWindow::WindowProc there in the
// order they were posted; SendMessage waits for the answer; timers by number
// deliver WM_TIMER. Messages still queued for a window when it is destroyed
// are dropped, and a stale handle reaches nothing. The UI thread is the
// thread that runs the wx event loop. Create, destroy and the timers belong
// to the UI thread; posting and sending work from any thread.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

typedef struct HWND__* HWND;

constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;

// The header of a WM_NOTIFY notification (lParam points at it, valid during
// the sent call), and the tool bar's drop-down notification with the
// command id of the button whose arrow was pressed.
struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    int code;
};
struct NMTOOLBAR
{
    NMHDR hdr;
    int iItem;
};
constexpr int TBN_DROPDOWN = -710;
constexpr UINT WM_APP = 0x8000;

namespace tt_ui_detail
{
class CMessageSink;
}

class CMessageWindow
{
public:
    CMessageWindow() = default;
    virtual ~CMessageWindow();
    CMessageWindow(const CMessageWindow&) = delete;
    CMessageWindow& operator=(const CMessageWindow&) = delete;

    // Creates the hidden window and returns its handle; a window that exists
    // already keeps its handle.
    HWND Create(const char* pszName = nullptr);
    // Sends WM_DESTROY, kills the timers, drops queued messages and retires
    // the handle. FALSE when there was no window.
    BOOL DestroyWindow();

    HWND GetHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    BOOL IsWindow() const;
    const CString& GetWindowName() const { return m_strName; }

    BOOL PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // Handles one message on the UI thread. The base answers 0.
    virtual LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hWnd = nullptr;
    CString m_strName;
    tt_ui_detail::CMessageSink* m_pSink = nullptr;
};

// Queues a message for the window; any thread. FALSE for a handle that names
// no window.
BOOL PostMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// Delivers a message and returns the window's answer: directly on the UI
// thread, otherwise through the UI thread's queue while the caller waits.
// 0 for a handle that names no window or a window destroyed before the
// message was handled.
LRESULT SendMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hWnd);
BOOL DestroyWindow(HWND hWnd);
// Starts or restarts timer nIDEvent (a non-zero number) of the window: every
// nElapse milliseconds the window receives WM_TIMER with wParam nIDEvent.
// Returns nIDEvent, or 0 when the window does not exist, the id is 0 or the
// call is not made on the UI thread.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse);
BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent);
// The interval of the window's running timer nIDEvent; 0 when it does not
// run (UI thread).
UINT GetTimerInterval(HWND hWnd, UINT_PTR nIDEvent);

// True on the thread that runs the wx event loop.
bool IsUIThread();
