/*
 * Carries notices and status text from worker threads to the reader's windows through three pieces
 * of shared state: an atomic window handle, a queue of notification records under one mutex and a
 * pane pointer under another. PostNotification queues a record and posts its address.
 * TakeNotification only compares that address with the queued ones and never dereferences it, so a
 * message whose record was dropped cannot reach freed memory.
 */
#include "feedreader/engine/reader_link.h"

#include "feedreader/store/reader_services.h"

#include "platform/base/string_table.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

namespace
{
std::atomic<HWND> g_hPlugInWindow{nullptr};

std::mutex g_notifyLock;
std::deque<std::unique_ptr<CNewsNotification>> g_notifications;
constexpr size_t MaxWaitingNotifications = 256;

std::mutex g_paneLock;
INewsStatusPane* g_pPane = nullptr;
} // namespace

void SetPlugInWindow(HWND hWnd)
{
    g_hPlugInWindow.store(hWnd);
}

HWND GetPlugInWindow()
{
    return g_hPlugInWindow.load();
}

bool PostNotification(WPARAM nKind, long nChannelId, const char* pszText)
{
    HWND hWnd = GetPlugInWindow();
    if (!hWnd || !IsWindow(hWnd)) return false;
    auto record = std::make_unique<CNewsNotification>();
    record->m_nChannelID = nChannelId;
    record->m_strText = pszText ? pszText : "";
    CNewsNotification* address = record.get();
    {
        // The record is queued before the post because the window's thread may handle the message
        // before PostMessage returns.
        std::lock_guard<std::mutex> lock(g_notifyLock);
        g_notifications.push_back(std::move(record));
        // The 257th record pushes out the oldest, whose message then gets false from
        // TakeNotification.
        while (g_notifications.size() > MaxWaitingNotifications)
            g_notifications.pop_front();
    }
    if (PostMessage(hWnd, WM_NEWS_NOTIFY, nKind, (LPARAM)address)) return true;
    // No message will claim this record, so it is taken back. The lock was released meanwhile and
    // other threads may have shifted the queue, hence the search by address.
    std::lock_guard<std::mutex> lock(g_notifyLock);
    for (auto it = g_notifications.begin(); it != g_notifications.end(); ++it)
        if (it->get() == address)
        {
            g_notifications.erase(it);
            break;
        }
    return false;
}

bool TakeNotification(LPARAM lParam, CNewsNotification& out)
{
    std::lock_guard<std::mutex> lock(g_notifyLock);
    for (auto it = g_notifications.begin(); it != g_notifications.end(); ++it)
        if ((LPARAM)it->get() == lParam)
        {
            out = **it;
            g_notifications.erase(it);
            return true;
        }
    return false;
}

void SetNewsStatusPane(INewsStatusPane* pPane)
{
    std::lock_guard<std::mutex> lock(g_paneLock);
    g_pPane = pPane;
}

bool HasNewsStatusPane()
{
    std::lock_guard<std::mutex> lock(g_paneLock);
    return g_pPane != nullptr;
}

void SetNewsStatusPaneText(int nState, const char* pszText)
{
    // The pane is called under the lock, so uninstalling it waits for a running call to end. The
    // mutex is not recursive: a pane must not call these functions back.
    std::lock_guard<std::mutex> lock(g_paneLock);
    if (g_pPane) g_pPane->SetStatusPane(nState, pszText);
}

void ResetNewsStatusPane(int nState)
{
    std::lock_guard<std::mutex> lock(g_paneLock);
    if (g_pPane) g_pPane->ResetStatusPane(nState);
}

CString ReaderText(UINT nId, const char* pszDefault)
{
    CString translated;
    auto getText = GetReaderServices().m_fnGetText;
    if (getText && getText(nId, translated)) return translated;
    const char* text = LoadStringText(nId);
    return CString(text ? text : pszDefault);
}

CString FormatCount(const char* pszText, long nCount)
{
    CString text(pszText);
    CString number;
    number.Format("%ld", nCount);
    // One placeholder is replaced at most: "%ld of %ld" with 5 gives "5 of %ld".
    for (const char* spec : {"%ld", "%d"})
    {
        int at = text.Find(spec);
        if (at >= 0)
        {
            text.Delete(at, (int)strlen(spec));
            text.Insert(at, number);
            break;
        }
    }
    return text;
}
