// How the store's jobs reach the reader's windows without knowing them: the
// plug-in window (the receiver of the messages below, registered by the
// window itself when it is created), the notification records that message
// 3031 points to, and the status bar's update pane, which the status bar
// installs while it exists. Every entry may be used from any thread; with
// nothing registered the calls do nothing.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/messages/window_messages.h"

// Messages to the plug-in window.
constexpr UINT WM_NEWS_FILTER_DONE = 2042;     // watch job finished: reload the tree
constexpr UINT WM_NEWS_AUTOUPDATE_DONE = 2043; // automatic update finished
constexpr UINT WM_NEWS_REFRESH_VIEW = 2046;    // reload the selected channel's headlines
constexpr UINT WM_NEWS_GET_SELECTED = 2047;    // sent: answers the selected channel's id
constexpr UINT WM_NEWS_NOTIFY = 3031;          // wParam a kind below, lParam a notification record
constexpr UINT WM_NEWS_COUNTS_DONE = 3034;     // channel counts were recomputed
constexpr UINT WM_NEWS_CHANNEL_COUNTS = 3035;  // lParam: a channel whose counts or marks changed
// Kinds of notification.
constexpr WPARAM NOTIFY_RUN_SUMMARY = 3048;
constexpr WPARAM NOTIFY_CHANNEL = 3049;

void SetPlugInWindow(HWND hWnd);
HWND GetPlugInWindow();

// One notification: the channel it is about (0 for the summary of a run) and its text.
struct CNewsNotification
{
    long m_nChannelID = 0;
    CString m_strText;
};

// Keeps a new notification record and posts message 3031 with its address
// to the plug-in window. Each notification has a record of its own, so one
// that follows quickly never overwrites another that the window has not
// read yet. False (nothing kept) when there is no window to post to.
bool PostNotification(WPARAM nKind, long nChannelId, const char* pszText);
// The window's side: hands over the record a message 3031 carried and
// forgets it. False for an address that names no waiting record (a record
// is dropped once 256 newer ones wait unread).
bool TakeNotification(LPARAM lParam, CNewsNotification& out);

// The update pane of the status bar. Called from worker threads, so an
// implementation must not wait for the user-interface thread.
class INewsStatusPane
{
public:
    virtual ~INewsStatusPane() = default;
    // State 1 busy, 0 idle; a null text keeps the pane's text.
    virtual void SetStatusPane(int nState, const char* pszText) = 0;
    // The state with the pane's idle text.
    virtual void ResetStatusPane(int nState) = 0;
};

// The status bar installs itself while it exists (null to uninstall).
void SetNewsStatusPane(INewsStatusPane* pPane);
// Whether a status bar is installed, and calls into it when one is.
bool HasNewsStatusPane();
void SetNewsStatusPaneText(int nState, const char* pszText);
void ResetNewsStatusPane(int nState);

// A text of the reader's string table, else its built-in English text.
CString ReaderText(UINT nId, const char* pszDefault);
// The text with its first "%ld" or "%d" replaced by the number (a text
// without one gets nothing added).
CString FormatCount(const char* pszText, long nCount);
