// CNewsStatusBar: the status bar the plug-in hands to the host browser. From
// left to right it shows the status text with an idle or busy icon, a
// progress bar for page loads, the phishing-alarm and adverts-killer
// indicators, the web-option toggles (CStatusCtrlBar) and the security
// region of the page shown. It is where update workers, the web views and
// the plug-in report what is going on.
//
// Workers reach it only through the store's status pane (SetNewsStatusPane,
// installed while the bar exists, called under the pane's lock): a worker's
// call stores the busy state (atomic) and queues a copy of its text for the
// user-interface thread, which shows the newest of what is queued. A worker
// never waits for the user-interface thread, and texts still queued when the
// bar goes are dropped with it. Every other operation belongs to the
// user-interface thread.
#pragma once

#include "feedreader/engine/reader_link.h"
#include "feedreader/store/critical_object.h"
#include "feedreader/store/singleton_base.h"
#include "feedreader/views/status_ctrl_bar.h"
#include "platform/ui/messages/child_window.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/weakref.h>

class wxMenu;
class wxGauge;
class CNewsStatusWindow;

// The status bar's pane numbers (also the numbers of their first texts).
constexpr int kPaneStatus = 31831;
constexpr int kPaneProgress = 31827;
constexpr int kPanePhishing = 573;
constexpr int kPaneAdverts = 31829;
constexpr int kPaneToggles = 31830;
constexpr int kPaneRegion = 31828;
// The message the region pane sends for a found feed, and the new tab one.
constexpr UINT WM_NEWS_OPEN_FOUND_FEED = 3037;
constexpr UINT WM_NEWS_OPEN_NEW_TAB = 3024;
constexpr UINT kStopUpdateCommand = 32882;

// What the applied skin gives the status bar: the background colour (-1 for
// none), the background picture and how it is drawn (1 tiled, 0
// stretched), and the icon strip (16-pixel images: the bar's seven, then the
// toggles' five).
struct CStatusBarSkin
{
    long nBackColor = -1;
    CString strBackground;
    int nMode = 0;
    CString strIconStrip;
};

class CNewsStatusBar final : public CSingletonBaseT<CNewsStatusBar>,
                             public CCriticalObject,
                             public INewsStatusPane
{
public:
    struct CPane
    {
        int nId;
        int nWidth;
        CString strText;
        HICON hIcon = nullptr; // not owned: one of the bar's icons
    };

    CNewsStatusBar();
    ~CNewsStatusBar() override;

    // Makes the window inside the parent: the six panes, the icons, the
    // progress bar (hidden) and the toggles. A bar with a window keeps it.
    HWND Create(HWND hWndParent);
    bool IsWindow() const { return m_pWindow.get() != nullptr; }
    HWND GetHandle() const;
    wxWindow* GetWindow() const;

    // Busy (1) or idle (0) with its icon, and the text when one is given;
    // from any thread.
    void SetStatusPane(int nState, const char* pszText) override;
    // The state with the closing text 230 ("Done").
    void ResetStatusPane(int nState) override { ResetStatusPane(nState, 230); }
    void ResetStatusPane(int nState, UINT nTextId);

    // User-interface thread from here on.
    void SetStatusText(const char* pszText);
    // -1 or a position equal to the maximum hides the bar; else it shows,
    // at position * 100 / maximum unless the maximum is 0.
    void SetProgress(int nPosition, int nMaximum);
    // 0 internet, 1 secure, 2 news, 10 none yet; other kinds are only stored.
    void SetRegion(int nKind, const char* pszText);
    void SetAdvertCount(long nCount);
    // The host name of the page shown, in the progress pane (31827).
    void SetHostText(const char* pszHost);
    // The headline list's title as the text and the tip of the progress
    // pane (31827); nothing before the bar has its window.
    void SetTitleText(const char* pszTitle);
    const CString& GetTitleTip() const { return m_strTitleTip; }
    void LoadSkinIcons();

    // The pane under a point of the window (the last whose rectangle holds
    // it), -1 for none; and what a press there does.
    int PaneAt(const wxPoint& pt) const;
    wxRect GetPaneRect(int nIndex) const;
    void OnLButtonDown(const wxPoint& pt);
    // Simple mode hides the toggles.
    void OnSimple(bool bSimple);
    void ShowStopMenu();
    void ShowAdvertMenu();
    void ShowPhishingMenu();

    const CPane* FindPane(int nId) const;
    int GetBusyState() const { return m_nBusyState.load(); }
    int GetRegionKind() const { return m_nRegionKind; }
    const CString& GetRegionText() const { return m_strRegionText; }
    bool IsProgressShown() const;
    int GetProgressPosition() const;
    bool IsCreated() const { return m_bCreated; }
    CStatusCtrlBar& ToggleBar() { return m_toggles; }
    HICON Icon(int nIndex) const { return m_hIcons[nIndex]; }

    CStatusBarSkin m_skin;
    // Shows a menu at the cursor and answers the chosen command (0 for
    // none); tests replace it.
    std::function<int(wxWindow* pOwner, wxMenu& menu)> m_fnTrackMenu;

    // The icons in skin strip order.
    enum
    {
        IdleIcon,
        InternetIcon,
        SecureIcon,
        NewsIcon,
        AdvertIcon,
        BusyIcon,
        PhishingIcon,
        IconCount
    };

private:
    friend class CNewsStatusWindow;
    class CQueueWindow;
    struct CQueued
    {
        int nState;
        std::optional<CString> text;
    };

    void ApplyStatusPane(int nState, const char* pszText);
    void DrainQueue();
    void LayOutPanes();
    void DestroyIcons();
    CPane* Pane(int nId);
    void SetPaneIcon(int nId, HICON hIcon);
    void SetPaneText(int nId, const CString& text);
    void RefreshPane(int nId);
    int TrackMenu(wxMenu& menu);

    std::vector<CPane> m_panes;
    HICON m_hIcons[IconCount] = {};
    std::unique_ptr<wxBitmap> m_pBackground;
    CStatusCtrlBar m_toggles;
    wxWeakRef<CNewsStatusWindow> m_pWindow;
    wxWeakRef<wxGauge> m_pProgress;
    int m_nRegionKind = 10;
    CString m_strRegionText;
    CString m_strTitleTip;
    bool m_bCreated = false;
    std::atomic<int> m_nBusyState{0};
    std::atomic<bool> m_bHasWindow{false};

    // Texts of workers on their way to the user-interface thread.
    std::mutex m_queueLock;
    std::deque<CQueued> m_queue;
    std::unique_ptr<CQueueWindow> m_pQueueWindow;
    std::atomic<HWND> m_hQueueWindow{nullptr};
};
