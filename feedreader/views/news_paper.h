// CNewsPaper: the reader's web view, a child window holding a browser
// (wxWebView over WebKitGTK). Tab views show web pages and run their
// scripts; the reading pane's view (reading-pane mode) shows feed content
// (the newspaper, item pages, stored texts) with the pages' own script
// markup switched off, so feed HTML runs no script. In both modes no file
// page reads other files, and a file address is reached only when the
// view's owner navigates to it, never from a link or a script of a page.
//
// While it is the view the user sees (SetActive), it reports to the status
// bar (status text, progress, page region, host name), to the plug-in
// window (title 3025, address 3038, links for new tabs 3024) and keeps Back
// and Forward of the news tool bar in step with its history. Its owner
// loads every page into it through Navigate or ShowHtml. The browser's
// events reach the On... members, which tests call directly as well.
//
// Its hooks in every page and frame run in a script world of their own,
// which the page can neither see nor call: they report left presses on
// links (feed links go to the plug-in window as 2040), elements with an id
// that keep moving (hidden while "Web EnableFloatingKiller" is on) and the
// page going away (3050). New windows of a page pass the pop-up decision.
#pragma once

#include "feedreader/feeds/page_feed_info.h"
#include "feedreader/views/navigation_rules.h"
#include "feedreader/views/page_hooks.h"
#include "feedreader/views/news_status_bar.h"
#include "feedreader/views/web_view_helpers.h"
#include "platform/ui/messages/child_window.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class IBrowserLink;
class wxMenu;
class wxWebView;

// Messages of the views (3024, a new tab, is the status bar's too).
constexpr UINT WM_NEWS_TAB_TITLE = 3025;       // wParam title text, lParam the view
constexpr UINT WM_NEWS_ADDRESS_TEXT = 3038;    // lParam address text
constexpr UINT WM_NEWS_OPEN_ACTIVE_TAB = 3039; // wParam address text, lParam 1
constexpr UINT WM_NEWS_SELECT_VIEW = 3047;     // wParam the view
constexpr UINT WM_NEWS_PAGE_UNLOADED = 3050;
constexpr UINT WM_NEWS_ENABLE_BUTTON = 3051; // wParam 564 or 565, lParam 1 enabled
// Commands of Back and Forward (tool bars, history menus).
constexpr int ID_NEWS_BACK = 564;
constexpr int ID_NEWS_FORWARD = 565;

class CNewsPaper final : public CChildWindow, public CAutoDiscoverNews
{
public:
    CNewsPaper();
    ~CNewsPaper() override;

    // Makes the window inside the parent at the rectangle (parent client
    // coordinates) with its browser; set
    // m_bReadingPaneMode first. It shows nothing until its owner loads a
    // page. nullptr when the parent names no window. A
    // view whose browser cannot be made keeps an empty window.
    HWND CreateView(HWND hWndParent, const RECT& rc, bool bClientEdge = true);
    bool HasBrowser() const;
    // The toolkit's web view; nullptr for a page's new window (its browser
    // is a native child window, see IBrowserLink::Window).
    wxWebView* GetBrowser() const;
    // The page's title ("" when it has none) and its source as loaded.
    CString GetPageTitle() const;
    CString GetPageSource();

    // The owner's page loads: an address (file addresses only this way), or
    // an HTML text shown as if it came from the base address.
    void Navigate(const char* pszAddress);
    void ShowHtml(const char* pszHtml, const char* pszBaseAddress);
    CString GetLocationURL() const;

    void SetActive(bool bActive);
    // Back or forward by nCount pages when the history allows it.
    void GoBack(int nCount);
    void GoForward(int nCount);
    // Whether the browser's history has a page behind or ahead of this one.
    bool CanGoBack() const;
    bool CanGoForward() const;
    // The pages behind (564) or ahead of (any other command) the current
    // one, nearest first, as items 1, 2, ... of the menu; false when the
    // menu is null, there is no browser or no such page.
    bool FillHistoryMenu(wxMenu* pMenu, int nCommand) const;
    // Gives the keyboard focus to the browser; the browser's handle or null.
    HWND FocusBrowser();
    bool HasFocus() const;
    // Level 3 reloads without the cache; any other level reloads normally.
    void Reload(int nLevel);
    void Stop();
    bool IsBusy() const;

    // The browser's events.
    void OnProgressChange(long nProgress, long nMaximum);
    void OnStatusTextChange(const char* pszText);
    void OnTitleChange(const char* pszTitle);
    // The page's address is committed.
    void OnNavigateComplete();
    // The page finished loading; page is what it holds.
    void OnDocumentComplete(const char* pszAddress, const IFeedPage& page);
    // 2 back, 1 forward.
    void OnCommandStateChange(int nCommand, bool bEnabled);
    // What the view does with a navigation; the request's view-side fields
    // (mode, current address, feed link, option, busy) are filled here.
    ENavigation OnBeforeNavigate(CNavigationRequest& request);
    // A new window of the page: the plug-in window is asked to open it in a
    // new tab (3024 with the address and a browser pointer to fill), unless
    // the view is closing. The new tab's browser (WebKitWebView) when the
    // plug-in gave one back, which the page then gets as its window; else
    // nullptr.
    void* OnNewWindow(const char* pszAddress);
    // The browser (WebKitWebView) of a view made while a page's new window
    // was asked for: related to that page's browser, it is the one to hand
    // back, and loads the page's request itself. nullptr for other views.
    void* GetNewWindowBrowser() const { return m_pNewWindowBrowser; }
    // Whether a new window the page opens now is refused (DecidePopup over
    // the view's presses, progress and state; Ctrl held, or bCtrlDown,
    // forces it). Most answers use up the presses.
    bool ShouldSuppressPopup(bool bCtrlDown = false);
    // A left button press in the page; then, from the page's hooks, the
    // anchor under it when there is one.
    void OnLeftButtonDown();
    void OnLeftPressOnLink(const char* pszHref, const char* pszRel, const char* pszType);
    // A press of another button than the left and the right one.
    void OnOtherButtonDown();
    // The page's hooks saw an element with an id move (pszKey names the
    // element among all the view's pages); true when it is to be hidden and
    // emptied now. Only while "Web EnableFloatingKiller" is on.
    bool OnPageElementMoved(const char* pszKey, const char* pszId, bool bAlreadyHidden);
    // The page's window.external.AddFavorite(url, title): the host is asked
    // to add the page to its favourites; every failure is ignored.
    void OnExternalAddFavorite(const char* pszUrl, const char* pszTitle);
    // The page's script called Subscribe, Subscribe2, Execute or Navigate on
    // its external object: the call goes to the plug-in window (3104), which
    // checks the address and runs the reader's automation method, once the
    // page's message has been handled, one at a time. Texts longer than
    // 8192 bytes and other names are dropped.
    // answer gets the method's result once it has run (0 when dropped).
    void OnExternalCall(const char* pszMethod, const char* pszText, const char* pszType,
                        std::function<void(long)> answer = nullptr);
    // Mouse gestures: the right button went down in the page at (x, y) (view
    // coordinates), the pointer moved while it is held, and it went up. The
    // release answers whether the letters drawn ran a gesture's command;
    // otherwise the page gets its button press and release after all.
    void OnRightButtonDown(int x, int y);
    void OnRightDrag(int x, int y);
    bool OnRightButtonUp();
    // The gesture drawn so far in the status bar.
    void ShowGestureHint();
    // Runs the command of the letters drawn ("DR" closes the tab, "L" back,
    // "R" forward, "DU" reloads, "RLR" closes the other tabs, "UL" and "UR"
    // the previous and next tab); false for letters that name none.
    bool ExecuteGesture();

    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

    bool m_bReadingPaneMode = false;
    // Set before CreateView: the browser (and with the first one the web
    // engine) is made only when a page other than a blank one is to be
    // shown, or the browser is asked for, so that a program showing such a
    // view starts without loading the engine; until then the view is white.
    bool m_bBrowserWhenNeeded = false;
    bool m_bActive = false;
    bool m_bClosing = false;
    // The browser made as a page's new window (see GetNewWindowBrowser).
    void* m_pNewWindowBrowser = nullptr;
    bool m_bCanGoBack = false;
    bool m_bCanGoForward = false;
    int m_nProgressPercent = -1;
    long m_nPageProgress = 0;
    long m_nPageProgressMax = 0;
    // 0 ordinary page, 1 secure page, 2 page offering a feed (the status
    // bar's region kind).
    int m_nPageState = 0;
    CPageFeedInfo m_discovery;
    // The page loaded last has been read (its state is known).
    bool m_bPageRead = false;
    // A left or right press seen in the page and not yet used up by the
    // pop-up decision, the page going away (3050) or the window's end.
    bool m_bLeftDown = false;
    std::chrono::steady_clock::time_point m_leftDownTime;
    bool m_bRightDown = false;
    std::chrono::steady_clock::time_point m_rightDownTime;
    // The last left press was on a link.
    bool m_bLinkAtClick = false;
    // The last left press was on a feed link offered to the plug-in window:
    // the navigation to it is refused until the next press, whatever the
    // plug-in answers, and the offer itself is made once the press's
    // handling has returned (m_strOfferRel and m_strOfferType are the
    // anchor's, m_bOfferPending until then).
    bool m_bFeedLinkRefused = false;
    // The page's automation calls waiting to run: method and two texts, and
    // where the result goes.
    struct CPageCall
    {
        std::array<CString, 3> texts;
        std::function<void(long)> answer;
    };
    std::deque<CPageCall> m_pageCalls;
    bool m_bOfferPending = false;
    CString m_strOfferRel, m_strOfferType;
    // The right button is held for a gesture (the view has the pointer).
    bool m_bGestureCapture = false;
    CMouseGesture m_gesture;

    // The address the owner asked for last: the one file address a
    // navigation may reach.
    CString m_strOwnAddress;

private:
    class CEvents;
    void ShowHostName();
    void OfferFeedLink();
    void RunPageCall();
    void ReportAddress(const CString& address);
    HWND PlugInWindow() const;

    void MakeBrowser(CNewsPaper* pOpener);

    std::unique_ptr<CEvents> m_pEvents;
    std::unique_ptr<IBrowserLink> m_pLink;
    bool m_bBrowserPending = false;
    // The blank page asked for before the browser was made.
    CString m_strPendingAddress;
    // The clocks of the moving elements of the pages shown.
    std::unordered_map<std::string, CMoveClock> m_moveClocks;
};
