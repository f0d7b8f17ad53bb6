#include "feedreader/views/news_paper.h"

#include "feedreader/engine/reader_link.h"
#include "feedreader/feeds/feed_utils.h"
#include "feedreader/plugin/host_options.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/views/browser_link.h"
#include "feedreader/views/news_status_bar.h"
#include "feedreader/views/news_toolbar.h"
#include "feedreader/views/reader_bars.h"
#include "feedreader/views/shell_services.h"
#include "feedreader/views/view_strings.h"

#include <array>
#include <cstring>
#include <strings.h>
#include <glib.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/utils.h>
#include <wx/webview.h>

namespace
{
// Longer texts from a page are not taken.
constexpr size_t kMaxExternalText = 8192;

// Moving elements followed at once by one view.
constexpr size_t kMaxMoveClocks = 10000;
// Posted to the view itself: the feed link pressed last goes to the plug-in;
// the automation call of the page goes to the plug-in.
constexpr UINT WM_OFFER_FEED_LINK = WM_APP + 40;
constexpr UINT WM_RUN_PAGE_CALL = WM_APP + 41;

// A page's automation calls wait in their view, at most this many; one runs
// at a time (the wizard it may open is modal), and a call that comes up
// while another runs is dropped.
constexpr size_t kMaxPageCalls = 16;
bool g_bPageCallRunning = false;

bool IsBlankAddress(const CString& address)
{
    return address.IsEmpty() || address.CompareNoCase("about:blank") == 0;
}

// The page whose new window is asked of the plug-in window (3024).
CNewsPaper* s_pOpenerView = nullptr;
} // namespace

// The view's side of its browser's link: what the browser reports reaches
// the view's own members.
class CNewsPaper::CEvents final : public IBrowserEvents
{
public:
    explicit CEvents(CNewsPaper* pView) : m_pView(pView) {}

    CString OwnAddress() const override { return m_pView->m_strOwnAddress; }
    CString UserAgent(const char* pszEngineAgent) const override
    {
        return GetUserAgent(pszEngineAgent);
    }
    ENavigation BeforeNavigate(CNavigationRequest& request) override
    {
        return m_pView->OnBeforeNavigate(request);
    }
    void* NewWindow(const char* pszAddress, bool bCtrlDown) override
    {
        // A window the pop-up decision refuses is never made.
        if (m_pView->ShouldSuppressPopup(bCtrlDown)) return nullptr;
        return m_pView->OnNewWindow(pszAddress);
    }
    void StatusText(const char* pszText) override { m_pView->OnStatusTextChange(pszText); }
    void Progress(long nProgress, long nMaximum) override
    {
        m_pView->OnProgressChange(nProgress, nMaximum);
    }
    void Title(const char* pszTitle) override { m_pView->OnTitleChange(pszTitle); }
    void Committed(bool bCanGoBack, bool bCanGoForward) override
    {
        m_pView->m_bPageRead = false;
        m_pView->m_moveClocks.clear();
        m_pView->OnNavigateComplete();
        m_pView->OnCommandStateChange(2, bCanGoBack);
        m_pView->OnCommandStateChange(1, bCanGoForward);
    }
    void DocumentComplete(const char* pszAddress, const IFeedPage& page) override
    {
        m_pView->OnDocumentComplete(pszAddress, page);
    }
    void LeftButtonDown() override { m_pView->OnLeftButtonDown(); }
    void OtherButtonDown() override { m_pView->OnOtherButtonDown(); }
    void RightButtonDown(int x, int y) override { m_pView->OnRightButtonDown(x, y); }
    void RightDrag(int x, int y) override { m_pView->OnRightDrag(x, y); }
    bool RightButtonUp() override { return m_pView->OnRightButtonUp(); }
    void Activated() override
    {
        // Mouse activation: the owner selects the view's tab.
        HWND view = m_pView->GetHwnd();
        ::SendMessage(GetParent(view), WM_NEWS_SELECT_VIEW, (WPARAM)view, 0);
    }
    void ExternalAddFavorite(const char* pszUrl, const char* pszTitle) override
    {
        m_pView->OnExternalAddFavorite(pszUrl, pszTitle);
    }
    void ExternalCall(const char* pszMethod, const char* pszText, const char* pszType,
                      std::function<void(long)> answer) override
    {
        m_pView->OnExternalCall(pszMethod, pszText, pszType, std::move(answer));
    }
    void LeftPressOnLink(const char* pszHref, const char* pszRel, const char* pszType) override
    {
        m_pView->OnLeftPressOnLink(pszHref, pszRel, pszType);
    }
    void PageUnloaded() override
    {
        if (HWND view = m_pView->GetHwnd(); ::IsWindow(view))
            ::SendMessage(view, WM_NEWS_PAGE_UNLOADED, 0, 0);
    }
    bool WatchMovingElements() const override { return WebFlags().bEnableFloatingKiller; }
    bool ElementMoved(const char* pszKey, const char* pszId, bool bAlreadyHidden) override
    {
        return m_pView->OnPageElementMoved(pszKey, pszId, bAlreadyHidden);
    }
    bool DroppedText(const char* pszText) override
    {
        HWND plugin = m_pView->PlugInWindow();
        return plugin && ::SendMessage(plugin, WM_TIDEWELL_DROPPED_TEXT, 0, (LPARAM)pszText) != 0;
    }

private:
    CNewsPaper* m_pView;
};

CNewsPaper::CNewsPaper() = default;

CNewsPaper::~CNewsPaper()
{
    m_pLink.reset();
    m_pEvents.reset();
    DestroyChild();
}

HWND CNewsPaper::CreateView(HWND hWndParent, const RECT& rc, bool bClientEdge)
{
    if (GetHwnd()) return GetHwnd();
    HWND hWnd = CreateChild(hWndParent, rc, nullptr, bClientEdge);
    wxWindow* panel = GetWxWindow();
    if (!hWnd || !panel) return hWnd;
    // A view made for a page's new window gets a browser related to its.
    CNewsPaper* opener = s_pOpenerView;
    s_pOpenerView = nullptr;
    if (!m_bBrowserWhenNeeded)
    {
        MakeBrowser(opener);
        return hWnd;
    }
    // Until its browser is made the view shows what a blank page shows.
    m_bBrowserPending = true;
    panel->SetBackgroundColour(*wxWHITE);
    return hWnd;
}

void CNewsPaper::MakeBrowser(CNewsPaper* opener)
{
    m_bBrowserPending = false;
    wxWindow* panel = GetWxWindow();
    if (m_pLink || !panel) return;
    // The browser comes from the web module, loaded with the engine the
    // first time a view makes one.
    if (!m_pEvents) m_pEvents = std::make_unique<CEvents>(this);
    bool related = false;
    IBrowserLink* opened = opener ? opener->m_pLink.get() : nullptr;
    m_pLink.reset(MakeBrowserLink(m_pEvents.get(), panel, opened, related));
    if (!m_pLink) return;
    if (related) m_pNewWindowBrowser = m_pLink->Engine();
    m_pLink->Configure(m_bReadingPaneMode);
    if (!m_strPendingAddress.IsEmpty())
    {
        CString address = m_strPendingAddress;
        m_strPendingAddress.Empty();
        Navigate(address);
    }
}

bool CNewsPaper::HasBrowser() const
{
    return m_pLink != nullptr || m_bBrowserPending;
}

wxWebView* CNewsPaper::GetBrowser() const
{
    // Whoever asks for the browser gets it at once, made (and shown) now if
    // it was still to be made.
    if (m_bBrowserPending) const_cast<CNewsPaper*>(this)->MakeBrowser(nullptr);
    return m_pLink ? m_pLink->Browser() : nullptr;
}

void CNewsPaper::Navigate(const char* pszAddress)
{
    if (!pszAddress) return;
    // Blanks around an address (as pasted or stored) are not part of it.
    CString address(pszAddress);
    address.Trim();
    const bool bBlank = address.IsEmpty() || address.CompareNoCase("about:blank") == 0;
    // The region shows at once what a blank page's arrival leaves there.
    if (CNewsStatusBar* bar = bBlank && m_bActive ? ReaderStatusBar() : nullptr)
        bar->SetRegion(0, "about:blank");
    if (m_bBrowserPending)
    {
        // A blank page waits for the browser, made with the first other page.
        if (bBlank)
        {
            m_strPendingAddress = address;
            return;
        }
        MakeBrowser(nullptr);
    }
    if (!m_pLink) return;
    m_strOwnAddress = address;
    m_pLink->LoadAddress(address);
}

void CNewsPaper::ShowHtml(const char* pszHtml, const char* pszBaseAddress)
{
    if (!pszHtml) return;
    if (m_bBrowserPending) MakeBrowser(nullptr);
    if (!m_pLink) return;
    m_strOwnAddress = pszBaseAddress ? pszBaseAddress : "";
    m_pLink->LoadHtml(pszHtml, pszBaseAddress);
}

CString CNewsPaper::GetLocationURL() const
{
    if (!m_pLink) return m_strPendingAddress;
    return m_pLink->Address();
}

HWND CNewsPaper::PlugInWindow() const
{
    HWND hWnd = GetPlugInWindow();
    return ::IsWindow(hWnd) ? hWnd : nullptr;
}

void CNewsPaper::SetActive(bool bActive)
{
    m_bActive = bActive;
    if (!bActive) return;
    // The history may have moved while the view was not shown.
    if (m_pLink)
    {
        m_bCanGoBack = m_pLink->CanGoBack();
        m_bCanGoForward = m_pLink->CanGoForward();
    }
    CString address = GetLocationURL();
    if (CNewsStatusBar* bar = ReaderStatusBar())
    {
        bar->SetProgress((int)m_nPageProgress, (int)m_nPageProgressMax);
        bar->SetRegion(m_nPageState, m_nPageState == 2 ? m_discovery.m_strFeedUrl : address);
        ReportAddress(address);
    }
    if (CNewsToolBar* bar = ReaderToolBar(); bar && bar->IsWindow())
    {
        bar->EnableButton(ID_NEWS_FORWARD, m_bCanGoForward);
        bar->EnableButton(ID_NEWS_BACK, m_bCanGoBack);
    }
    // A tab's page takes the keyboard; the reading pane leaves it where it is.
    if (!m_bReadingPaneMode) FocusBrowser();
}

void CNewsPaper::ReportAddress(const CString& address)
{
    HWND plugin = PlugInWindow();
    if (m_bReadingPaneMode)
    {
        if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM) "");
        return;
    }
    if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM)address.GetString());
    ShowHostName();
}

void CNewsPaper::ShowHostName()
{
    if (!m_bActive) return;
    CString address = GetLocationURL();
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
    if (!uri) return;
    const char* host = g_uri_get_host(uri);
    CNewsStatusBar* bar = ReaderStatusBar();
    if (bar && bar->IsCreated()) bar->SetHostText(host ? host : "");
    g_uri_unref(uri);
}

bool CNewsPaper::CanGoBack() const
{
    return m_pLink && m_pLink->CanGoBack();
}

bool CNewsPaper::CanGoForward() const
{
    return m_pLink && m_pLink->CanGoForward();
}

void CNewsPaper::GoBack(int nCount)
{
    if (!CanGoBack() || nCount < 1) return;
    m_pLink->GoTo(-nCount);
}

void CNewsPaper::GoForward(int nCount)
{
    if (!CanGoForward() || nCount < 1) return;
    m_pLink->GoTo(nCount);
}

bool CNewsPaper::FillHistoryMenu(wxMenu* pMenu, int nCommand) const
{
    if (!pMenu || !m_pLink) return false;
    int step = nCommand == ID_NEWS_BACK ? -1 : 1;
    int id = 0;
    CString title;
    while (m_pLink->HistoryTitle(step * (id + 1), title))
        pMenu->Append(++id, wxString::FromUTF8(title.GetString()));
    return id > 0;
}

CString CNewsPaper::GetPageTitle() const
{
    if (m_bBrowserPending) const_cast<CNewsPaper*>(this)->MakeBrowser(nullptr);
    return m_pLink ? m_pLink->Title() : CString();
}

CString CNewsPaper::GetPageSource()
{
    if (m_bBrowserPending) MakeBrowser(nullptr);
    return m_pLink ? m_pLink->PageSource() : CString();
}

HWND CNewsPaper::FocusBrowser()
{
    if (m_bBrowserPending) MakeBrowser(nullptr);
    wxWindow* browser = m_pLink ? m_pLink->Window() : nullptr;
    if (!browser) return nullptr;
    browser->SetFocus();
    return HandleFromWxWindow(browser);
}

bool CNewsPaper::HasFocus() const
{
    wxWindow* panel = WxWindowFromHandle(GetHwnd());
    for (wxWindow* w = wxWindow::FindFocus(); w && panel; w = w->GetParent())
        if (w == panel) return true;
    return false;
}

void CNewsPaper::Reload(int nLevel)
{
    if (!m_pLink) return;
    m_pLink->Reload(nLevel == 3);
}

void CNewsPaper::Stop()
{
    if (m_pLink) m_pLink->Stop();
}

bool CNewsPaper::IsBusy() const
{
    return m_pLink && m_pLink->IsLoading();
}

void CNewsPaper::OnProgressChange(long nProgress, long nMaximum)
{
    m_nProgressPercent = ProgressPercent(nProgress, nMaximum);
    m_nPageProgress = nProgress;
    m_nPageProgressMax = nMaximum;
    if (!m_bActive) return;
    if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetProgress((int)nProgress, (int)nMaximum);
}

void CNewsPaper::OnStatusTextChange(const char* pszText)
{
    if (!m_bActive) return;
    if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetStatusText(pszText ? pszText : "");
}

void CNewsPaper::OnTitleChange(const char* pszTitle)
{
    if (!m_bActive) return;
    if (HWND plugin = PlugInWindow())
        ::SendMessage(plugin, WM_NEWS_TAB_TITLE, (WPARAM)(pszTitle ? pszTitle : ""),
                      (LPARAM)GetHwnd());
}

void CNewsPaper::OnNavigateComplete()
{
    if (!m_bActive) return;
    CString address = GetLocationURL();
    if (IsBlankAddress(address)) return;
    ReportAddress(address);
}

void CNewsPaper::OnDocumentComplete(const char* pszAddress, const IFeedPage& page)
{
    CString address = pszAddress ? pszAddress : "";
    m_bPageRead = true;
    m_discovery = CPageFeedInfo();
    if (m_discovery.Detect(page))
        m_nPageState = 2;
    else
        m_nPageState = strncasecmp(address, "https://", 8) == 0 ? 1 : 0;
    if (!m_bActive) return;
    if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetRegion(m_nPageState, address);
    HWND plugin = PlugInWindow();
    if (m_bReadingPaneMode)
    {
        if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM) "");
    }
    else
    {
        if (plugin) ::SendMessage(plugin, WM_NEWS_ADDRESS_TEXT, 0, (LPARAM)address.GetString());
        ShowHostName();
    }
}

void CNewsPaper::OnCommandStateChange(int nCommand, bool bEnabled)
{
    if (nCommand != 1 && nCommand != 2) return;
    int button = nCommand == 2 ? ID_NEWS_BACK : ID_NEWS_FORWARD;
    // The reading pane is the home tab's web view: the tool bar's Back and
    // Forward follow its history as they follow an active page's.
    if (!m_bActive && !m_bReadingPaneMode) return;
    // The owner's buttons and the view's own state follow the history even
    // when the plug-in has no news tool bar.
    if (CNewsToolBar* bar = ReaderToolBar(); bar && bar->IsWindow())
        bar->EnableButton(button, bEnabled);
    ::SendMessage(GetParent(GetHwnd()), WM_NEWS_ENABLE_BUTTON, (WPARAM)button, bEnabled ? 1 : 0);
    (nCommand == 2 ? m_bCanGoBack : m_bCanGoForward) = bEnabled;
}

ENavigation CNewsPaper::OnBeforeNavigate(CNavigationRequest& r)
{
    r.bReadingPane = m_bReadingPaneMode;
    r.strCurrent = GetLocationURL();
    r.bFeedLinkHandled = m_bFeedLinkHandled || m_bFeedLinkRefused;
    r.strLastFeedLink = m_strLastFeedLink;
    r.bAlwaysNewWindow = WebFlags().bAlwaysNewWindow;
    r.bLeftDown = r.bLeftDown && m_bLeftDown;
    r.dSecondsSinceLeftDown =
        m_bLeftDown
            ? std::chrono::duration<double>(std::chrono::steady_clock::now() - m_leftDownTime)
                  .count()
            : -1;
    r.bBusy = IsBusy();
    ENavigation what = DecideNavigation(r);
    if (what == ENavigation::OpenInNewTab)
    {
        // The click is used up: the page's own later navigations stay.
        m_bLeftDown = false;
        if (HWND plugin = PlugInWindow())
            ::SendMessage(plugin, WM_NEWS_OPEN_NEW_TAB, (WPARAM)r.strTarget.GetString(), 0);
    }
    return what;
}

bool CNewsPaper::ShouldSuppressPopup(bool bCtrlDown)
{
    auto now = std::chrono::steady_clock::now();
    CPopupContext c;
    c.bClosing = m_bClosing;
    c.bPopupKiller = WebFlags().bEnablePopupKiller;
    c.bCtrlDown = bCtrlDown || wxGetKeyState(WXK_CONTROL);
    c.dSinceLeftDown = std::chrono::duration<double>(now - m_leftDownTime).count();
    c.dSinceRightDown = std::chrono::duration<double>(now - m_rightDownTime).count();
    c.bLeftDown = m_bLeftDown;
    c.bRightDown = m_bRightDown;
    c.bLinkAtClick = m_bLinkAtClick;
    c.nProgressPercent = m_nProgressPercent;
    CPopupDecision decision = DecidePopup(c);
    if (decision.bClear) m_bLeftDown = m_bRightDown = false;
    return decision.bSuppress;
}

void* CNewsPaper::OnNewWindow(const char* pszAddress)
{
    HWND plugin = PlugInWindow();
    if (m_bClosing || !plugin || !pszAddress || !m_pLink) return nullptr;
    void* browser = nullptr;
    s_pOpenerView = this;
    LRESULT r = ::SendMessage(plugin, WM_NEWS_OPEN_NEW_TAB, (WPARAM)pszAddress, (LPARAM)&browser);
    s_pOpenerView = nullptr;
    return r ? browser : nullptr;
}

void CNewsPaper::OnLeftButtonDown()
{
    m_bFeedLinkHandled = false;
    m_bFeedLinkRefused = false;
    m_leftDownTime = std::chrono::steady_clock::now();
    m_bRightDown = false;
    m_bLeftDown = true;
    m_bLinkAtClick = false;
}

void CNewsPaper::OnLeftPressOnLink(const char* pszHref, const char* pszRel, const char* pszType)
{
    m_bLinkAtClick = true;
    m_bFeedLinkRefused = false;
    HWND plugin = PlugInWindow();
    if (!plugin || FeedLinkKind(pszRel, pszType) == 0 || !GetHwnd())
    {
        m_bOfferPending = false;
        CheckFeedLink(pszHref, pszRel, pszType);
        return;
    }
    // The plug-in answers a feed link with the modal New Channel wizard, and
    // the browser goes on with the click (its release, the navigation)
    // while the wizard runs: so the navigation to the link is refused now,
    // and the link is offered once this press has been handled. The page
    // stays where it is and its history as it was, after Finish as after
    // Cancel.
    m_bFeedLinkHandled = false;
    m_strLastFeedLink = pszHref ? pszHref : "";
    m_strOfferRel = pszRel ? pszRel : "";
    m_strOfferType = pszType ? pszType : "";
    m_bFeedLinkRefused = true;
    if (!m_bOfferPending) ::PostMessage(GetHwnd(), WM_OFFER_FEED_LINK, 0, 0);
    m_bOfferPending = true;
}

void CNewsPaper::OfferFeedLink()
{
    if (!m_bOfferPending) return;
    m_bOfferPending = false;
    if (m_bClosing) return;
    const CString href = m_strLastFeedLink, rel = m_strOfferRel, type = m_strOfferType;
    CheckFeedLink(href, rel, type);
}

void CNewsPaper::OnOtherButtonDown()
{
    m_bRightDown = false;
}

bool CNewsPaper::OnPageElementMoved(const char* pszKey, const char* pszId, bool bAlreadyHidden)
{
    // Elements without an id are left alone.
    if (!WebFlags().bEnableFloatingKiller || !pszKey || !*pszKey || !pszId || !*pszId) return false;
    auto clock = m_moveClocks.find(pszKey);
    if (clock == m_moveClocks.end())
    {
        if (m_moveClocks.size() >= kMaxMoveClocks) return false;
        clock = m_moveClocks.emplace(pszKey, CMoveClock()).first;
    }
    double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return OnElementMoved(clock->second, now, bAlreadyHidden);
}

void CNewsPaper::OnExternalAddFavorite(const char* pszUrl, const char* pszTitle)
{
    // The host asks the user in a modal dialog, during which the page may
    // call again: one request at a time, the others are dropped.
    static bool s_bAsking = false;
    if (s_bAsking || !pszUrl || !*pszUrl || strlen(pszUrl) > kMaxExternalText || !pszTitle ||
        strlen(pszTitle) > kMaxExternalText)
        return;
    s_bAsking = true;
    AddToFavorites(pszUrl, pszTitle);
    s_bAsking = false;
}

void CNewsPaper::OnExternalCall(const char* pszMethod, const char* pszText, const char* pszType,
                                std::function<void(long)> answer)
{
    if (!answer) answer = [](long) {};
    static const char* const kMethods[] = {"Subscribe", "Subscribe2", "Execute", "Navigate"};
    if (m_bClosing || !GetHwnd() || !pszMethod || !pszText || !pszType ||
        strlen(pszText) > kMaxExternalText || strlen(pszType) > kMaxExternalText ||
        m_pageCalls.size() >= kMaxPageCalls)
        return answer(0);
    bool known = false;
    for (const char* method : kMethods)
        known = known || strcmp(method, pszMethod) == 0;
    if (!known) return answer(0);
    // Run once the page's message has been handled, outside the browser's
    // own call.
    m_pageCalls.push_back({{pszMethod, pszText, pszType}, std::move(answer)});
    ::PostMessage(GetHwnd(), WM_RUN_PAGE_CALL, 0, 0);
}

void CNewsPaper::RunPageCall()
{
    if (m_pageCalls.empty()) return;
    const CPageCall next = m_pageCalls.front();
    m_pageCalls.pop_front();
    HWND plugin = PlugInWindow();
    if (!plugin || m_bClosing || g_bPageCallRunning) return next.answer(0);
    g_bPageCallRunning = true;
    CPageAutomationCall call{next.texts[0], next.texts[1], next.texts[2]};
    ::SendMessage(plugin, WM_TIDEWELL_PAGE_CALL, 0, (LPARAM)&call);
    g_bPageCallRunning = false;
    next.answer(call.nResult);
}

LRESULT CNewsPaper::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_DESTROY:
        m_pageCalls.clear();
        m_bLeftDown = false;
        m_bRightDown = false;
        m_leftDownTime = m_rightDownTime = {};
        m_bClosing = true;
        return 0;
    case WM_OFFER_FEED_LINK:
        OfferFeedLink();
        return 0;
    case WM_RUN_PAGE_CALL:
        RunPageCall();
        return 0;
    case WM_NEWS_PAGE_UNLOADED:
        // The page went away: a window its own unload script opens is not
        // one the user's last press asked for.
        m_bLeftDown = false;
        m_bRightDown = false;
        return 0;
    default:
        return CChildWindow::WindowProc(uMsg, wParam, lParam);
    }
}
