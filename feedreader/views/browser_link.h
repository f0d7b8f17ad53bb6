// A web view's browser and the view, as two sides of one link. The browser
// side (the toolkit's web view, the WebKit view under it and the signals the
// view takes from WebKit) lives in the reader's web module, "tidewell_web.so",
// which only it links with the engine; it is loaded the first time a view
// makes its browser (see platform/ui/desktop/web_module.h). The view side answers
// the browser's events. Nothing of the engine's headers is seen here.
#pragma once

#include "feedreader/views/navigation_rules.h"
#include "platform/base/cstring.h"

class IFeedPage;
#include <functional>

class wxWebView;
class wxWindow;
class wxWindow;

// What the browser reports to its view, on the program's thread.
class IBrowserEvents
{
public:
    virtual ~IBrowserEvents() = default;
    // The address the view's owner asked for last: the one file address a
    // navigation of the page may reach.
    virtual CString OwnAddress() const = 0;
    // The user agent to send, made from the engine's own.
    virtual CString UserAgent(const char* pszEngineAgent) const = 0;
    virtual ENavigation BeforeNavigate(CNavigationRequest& request) = 0;
    // A new window of the page: the browser (a WebKit view) it is to be, or
    // nullptr when none is made.
    virtual void* NewWindow(const char* pszAddress, bool bCtrlDown) = 0;
    virtual void StatusText(const char* pszText) = 0;
    virtual void Progress(long nProgress, long nMaximum) = 0;
    virtual void Title(const char* pszTitle) = 0;
    // The page's address is committed; the history's state after it.
    virtual void Committed(bool bCanGoBack, bool bCanGoForward) = 0;
    virtual void DocumentComplete(const char* pszAddress, const IFeedPage& page) = 0;
    // Presses in the page: the left button, another than the left and the
    // right one, and the right button (the start of a gesture).
    virtual void LeftButtonDown() = 0;
    virtual void OtherButtonDown() = 0;
    virtual void RightButtonDown(int x, int y) = 0;
    virtual void RightDrag(int x, int y) = 0;
    // True when the drag ran a gesture's command; otherwise the page gets
    // its press and release after all.
    virtual bool RightButtonUp() = 0;
    // Any press: the owner selects the view.
    virtual void Activated() = 0;
    virtual void ExternalAddFavorite(const char* pszUrl, const char* pszTitle) = 0;
    // The page called one of the reader's automation methods on its
    // external object, with up to two texts ("" when not given); answer is
    // called once with the method's result when the call has run (0 for a
    // call that was dropped or refused), or never when the view goes first.
    virtual void ExternalCall(const char* pszMethod, const char* pszText, const char* pszType,
                              std::function<void(long)> answer) = 0;
    // The page hooks' messages.
    virtual void LeftPressOnLink(const char* pszHref, const char* pszRel, const char* pszType) = 0;
    virtual void PageUnloaded() = 0;
    // Whether the page is to report its moving elements.
    virtual bool WatchMovingElements() const = 0;
    virtual bool ElementMoved(const char* pszKey, const char* pszId, bool bAlreadyHidden) = 0;
    // A text or address dropped on the page; true when it was taken.
    virtual bool DroppedText(const char* pszText) = 0;
};

// The browser, as its view drives it.
class IBrowserLink
{
public:
    virtual ~IBrowserLink() = default;
    // The toolkit's web view; nullptr for a page's new window, whose related
    // WebKit view the toolkit's web view cannot hold, and which is wrapped
    // as a native child window instead.
    virtual wxWebView* Browser() const = 0;
    // The window of the browser in the panel (the web view or the wrapper).
    virtual wxWindow* Window() const = 0;
    // The WebKit view under the browser.
    virtual void* Engine() const = 0;
    // The page's title ("" when it has none) and its source as loaded.
    virtual CString Title() const = 0;
    virtual CString PageSource() = 0;
    // Sets the browser up for the reading pane (feed content runs no script
    // of its own) or for a tab.
    virtual void Configure(bool bReadingPane) = 0;
    virtual void LoadAddress(const char* pszAddress) = 0;
    virtual void LoadHtml(const char* pszHtml, const char* pszBaseAddress) = 0;
    virtual CString Address() const = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    // Goes to the page nOffset steps ahead (negative: behind) in the history.
    virtual void GoTo(int nOffset) = 0;
    // Whether the history has a page nOffset steps ahead (negative: behind),
    // and its title (its address when untitled).
    virtual bool HistoryTitle(int nOffset, CString& title) const = 0;
    virtual void Reload(bool bBypassCache) = 0;
    virtual void Stop() = 0;
    virtual bool IsLoading() const = 0;
};

// Makes a browser filling the panel, and its link to
// the view's events. With an opener, the browser is related to the opener's
// (a page's new window) and bRelated says whether that worked. nullptr when
// the web module cannot be loaded or the browser cannot be made.
IBrowserLink* MakeBrowserLink(IBrowserEvents* pEvents, wxWindow* pPanel, IBrowserLink* pOpener,
                              bool& bRelated);
