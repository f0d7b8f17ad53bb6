/*
 * Keeps the web page views and ties each one to a tab by storing the view's pointer as the tab's
 * data. InstallWebTabParts puts the functions here into the shared parts record, through which
 * messages and commands reach them. OpenTab makes a view, lists it and adds its tab; later
 * commands go from a tab number to the tab's data and on to the view through WebTabView. Removal
 * runs the other way: the wrapped removeTab ends the view first and then the tab. Views() has no
 * lock, so the functions that use it count on running on one thread.
 */
#include "feedreader/views/web_tabs.h"

#include "feedreader/plugin/host_options.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/store/store_text.h"
#include "feedreader/views/news_paper.h"
#include "feedreader/views/news_status_bar.h"
#include "feedreader/views/news_toolbar.h"
#include "feedreader/views/page_actions.h"
#include "feedreader/views/reader_bars.h"
#include "feedreader/views/shell_services.h"
#include "platform/ui/messages/input_messages.h"

#include <algorithm>
#include <memory>
#include <strings.h>
#include <vector>
#include <wx/menu.h>
#include <wx/webview.h>
#include <wx/window.h>

namespace
{
constexpr int kWebTabImage = 6;
constexpr const char* kNoAddressText = "NewsPaper";

// The views of the web page tabs, owned here while their tabs exist.
std::vector<std::unique_ptr<CNewsPaper>>& Views()
{
    static std::vector<std::unique_ptr<CNewsPaper>> views;
    return views;
}

CNewsPaper* FindView(LPARAM lPage)
{
    // The value is only compared with the pointers held, not followed, so zero or the data of some
    // other kind of page gives nullptr.
    for (const auto& view : Views())
        if ((LPARAM)view.get() == lPage) return view.get();
    return nullptr;
}

// The view goes before its tab: its window and its message side end here,
// so the container finds nothing left to destroy.
void ReleaseView(CNewsPaper* pView)
{
    auto& views = Views();
    auto it = std::find_if(views.begin(), views.end(),
                           [pView](const auto& view) { return view.get() == pView; });
    if (it == views.end()) return;
    // Taken out of the list before it is destroyed, so a lookup made during the teardown no longer
    // finds this view and the vector is not in the middle of a change while the destructor runs.
    std::unique_ptr<CNewsPaper> gone = std::move(*it);
    views.erase(it);
    // The page's last status text (a link's address, "Done") goes with it
    // instead of staying under the tab that comes to the front.
    if (gone->m_bActive)
        if (CNewsStatusBar* bar = ReaderStatusBar()) bar->SetStatusText("");
    // Set before the destructor runs, so that code reached during the teardown can tell that the
    // view is ending.
    gone->m_bClosing = true;
    gone.reset();
}

// Menu 136's first submenu, "tab_popup", from the language document, or the
// same items built in.
wxMenu* LoadTabMenu()
{
    std::unique_ptr<wxMenu> loaded(CSRMLDocument::Instance()->LoadMenu(136));
    if (loaded && loaded->GetMenuItemCount() > 0)
    {
        wxMenuItem* first = loaded->FindItemByPosition(0);
        if (first && first->GetSubMenu())
        {
            wxMenu* sub = first->GetSubMenu();
            // The submenu must outlive the menu it was loaded with. Remove detaches the item
            // without deleting it, and clearing its submenu pointer keeps the delete from taking
            // the submenu along. The caller owns the menu returned.
            loaded->Remove(first);
            first->SetSubMenu(nullptr);
            delete first;
            return sub;
        }
    }
    // Reached when the document's menu is missing, is empty or has no submenu as its first item.
    // In the table a null label stands for a separator.
    auto* menu = new wxMenu;
    const struct
    {
        UINT command;
        const char* label;
    } items[] = {{32814, "Close"},
                 {32883, "Close All"},
                 {32831, "Close All Others"},
                 {0, nullptr},
                 {32884, "Create Shortcut"},
                 {32885, "Add to Favorites"},
                 {32886, "Add to Start Pages"},
                 {0, nullptr},
                 {32878, "Email This Page"},
                 {32879, "Email This Link"},
                 {32880, "Email All Links"},
                 {0, nullptr},
                 {32773, "Open in Web Browser"}};
    for (const auto& item : items)
        if (item.label)
            menu->Append(SRMLMenuItemId(item.command), item.label);
        else
            menu->AppendSeparator();
    return menu;
}

void SendToPlugIn(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    HWND plugin = GetPlugInWindow();
    // SendMessage returns only after the message has been handled, so a caller may pass a pointer
    // to a local string, as command 32773 does with the address.
    if (::IsWindow(plugin)) ::SendMessage(plugin, uMsg, wParam, lParam);
}

// "Email This Page": the BASE line and the page's source, as the view
// holds it now.
void MailThisPage(CNewsPaper* pView)
{
    CString address = WebPageText(pView, 1);
    CString title = WebPageText(pView, 0);
    CString path = MakeTempPageFile();
    if (path.IsEmpty()) return;
    CString source = pView->GetPageSource();
    if (!WriteMailPage(path, address, source))
    {
        // A file that could not be written is removed here; a written one is handed to
        // MailPageFile and not removed by this function.
        std::remove(path);
        return;
    }
    MailPageFile(path, title);
}

void MailLinks(const std::vector<std::pair<CString, CString>>& pages, const CString& subject,
               bool bOne)
{
    CString path = MakeTempPageFile();
    if (path.IsEmpty()) return;
    // The single form reads pages[0], so a caller that sets bOne must supply an entry. Each pair
    // holds the title first and the address second.
    bool written =
        bOne ? WriteMailLink(path, pages[0].first, pages[0].second) : WriteMailLinks(path, pages);
    if (!written)
    {
        std::remove(path);
        return;
    }
    MailPageFile(path, subject);
}

void RunWebPageCommand(UINT nCommand, int nTab)
{
    CTabContainer* container = PlugInTabContainer();
    // Handled before the view lookup, because it gathers pages from the whole strip and must work
    // even when nTab has no web page.
    if (nCommand == 32880)
    {
        // Every tab with a web page, in tab order; the context tab may be
        // any tab.
        std::vector<std::pair<CString, CString>> pages;
        for (int i = 0, n = container ? container->GetTabCount() : 0; i < n; ++i)
            if (CNewsPaper* view = WebTabView(i))
                pages.emplace_back(WebPageText(view, 0), WebPageText(view, 1));
        MailLinks(pages, CString(), false);
        return;
    }
    CNewsPaper* view = WebTabView(nTab);
    if (!view) return;
    const CString address = WebPageText(view, 1);
    switch (nCommand)
    {
    case ID_NEWS_BACK:
        view->GoBack(1);
        break;
    case ID_NEWS_FORWARD:
        view->GoForward(1);
        break;
    case 32773:
        if (!address.IsEmpty()) SendToPlugIn(3023, (WPARAM)address.GetString(), 0);
        break;
    case 32878:
        if (view->HasBrowser()) MailThisPage(view);
        break;
    case 32879:
        if (view->HasBrowser())
            MailLinks({{WebPageText(view, 0), address}}, WebPageText(view, 0), true);
        break;
    case 32884:
        CreateShortcutCommand(WebPageText(view, 0), address);
        break;
    case 32885:
    {
        CString location = WebPageText(view, 2);
        // WebPageText gives the title for 2, or the address when there is no title. Testing both
        // texts leaves out a page titled "about:blank" as well as one at that address.
        if (address.CompareNoCase("about:blank") != 0 && location.CompareNoCase("about:blank") != 0)
            AddToFavorites(address, location);
        break;
    }
    case 32886:
        AddToStartPagesCommand(address, WebPageText(view, 2));
        break;
    default:
        break;
    }
}

bool ShowWebHistoryMenu(int nButton)
{
    CTabContainer* container = PlugInTabContainer();
    CNewsPaper* view = container ? WebTabView(container->GetCurrentTab()) : nullptr;
    CNewsToolBar* bar = ReaderToolBar();
    wxMenu menu;
    // False means that no menu was shown. Once it has been shown the answer is true, even if the
    // user closes it without a choice.
    if (!view || !bar || !view->FillHistoryMenu(&menu, nButton)) return false;
    int chosen = bar->TrackMenuBelow(nButton, menu);
    if (chosen > 0)
    {
        // The chosen id is used directly as the number of steps, so 2 under the Back button calls
        // GoBack(2).
        if (nButton == ID_NEWS_BACK)
            view->GoBack(chosen);
        else
            view->GoForward(chosen);
    }
    return true;
}

void ShowWebTabMenu(int nTab)
{
    // The home tab is made the context tab too, but shows no menu.
    if (!WebTabView(nTab)) return;
    wxWindow* window = WxWindowFromHandle(GetPlugInWindow());
    std::unique_ptr<wxMenu> menu(LoadTabMenu());
    if (!window || !menu) return;
    int chosen = window->GetPopupMenuSelectionFromUser(*menu);
    // The built-in items take their ids from SRMLMenuItemId, so the choice has to be turned back
    // into its command. A menu closed without a choice gives 0, and nothing is sent.
    UINT command = chosen == wxID_NONE ? 0 : SRMLCommandOfMenuItem(chosen);
    if (command) SendToPlugIn(WM_COMMAND, (WPARAM)(command & 0xFFFF), 0);
}
// A new tab with a view; ppBrowser as OpenNewWindowTab, else null.
int OpenTab(const char* pszAddress, int nActivation, void** ppBrowser)
{
    CTabContainer* container = PlugInTabContainer();
    HWND plugin = GetPlugInWindow();
    if (!container || !::IsWindow(plugin)) return 0;
    auto view = std::make_unique<CNewsPaper>();
    RECT rc{0, 0, 400, 300};
    HWND hView = view->CreateView(plugin, rc, false);
    // The view is not in the list yet, so on failure the unique_ptr destroys it and nothing else
    // needs undoing.
    if (!hView) return 0;
    CString address = pszAddress ? pszAddress : "";
    // A page's new window loads the page's request itself once its browser
    // is handed back; a view that could not be made so loads the address.
    void* related = ppBrowser ? view->GetNewWindowBrowser() : nullptr;
    if (related)
        *ppBrowser = related;
    else if (!address.IsEmpty() && address.CompareNoCase("about:blank") != 0 && view->HasBrowser())
        view->Navigate(address);
    const bool front = nActivation == 1 || (nActivation == 0 && WebFlags().bActiveNewWindow);
    CNewsPaper* page = view.get();
    // Listed before AddTab, so that a lookup by page value made while the tab is being added or
    // brought to the front already finds the view. The raw pointer is taken first because the move
    // leaves view empty.
    Views().push_back(std::move(view));
    // The position passed is the index of the present last tab, for example 2 when there are
    // three. The text starts out as the address and is replaced when RetitleTab gets a title.
    container->AddTab(container->GetTabCount() - 1,
                      WebTabText(address, 50, container->IsAutoResize()), hView, front,
                      kWebTabImage, (LPARAM)page);
    return 1;
}
} // namespace

CString WebTabText(const char* pszText, int nLongLimit, bool bAutoResize)
{
    if (!pszText || !*pszText) return CString(kNoAddressText);
    // With tabs that do not size to their text, "about:blank" (11 bytes) is over the limit of 8
    // and becomes "about:bl..".
    return TruncateWithDots(pszText, bAutoResize ? nLongLimit : 8);
}

int OpenInNewTab(const char* pszAddress, int nActivation)
{
    return OpenTab(pszAddress, nActivation, nullptr);
}

int OpenNewWindowTab(const char* pszAddress, void** ppBrowser)
{
    // Cleared first, so the caller reads nullptr on every path that hands back no browser,
    // including an OpenTab that fails early.
    if (ppBrowser) *ppBrowser = nullptr;
    return OpenTab(pszAddress, 0, ppBrowser);
}

void RetitleTab(const char* pszTitle, HWND hView)
{
    CTabContainer* container = PlugInTabContainer();
    int tab = container ? container->FindPage(hView) : -1;
    if (tab < 0) return;
    // A null title gives an empty text here, not the placeholder that WebTabText uses. The long
    // limit is 150, against 50 for the address of a new tab.
    container->SetTabText(
        tab, TruncateWithDots(pszTitle ? pszTitle : "", container->IsAutoResize() ? 150 : 8));
}

CNewsPaper* WebTabView(int nTab)
{
    CTabContainer* container = PlugInTabContainer();
    // The range is checked before the tab's data is read, so callers may pass -1 or the number of
    // a tab that has since gone.
    if (!container || nTab < 0 || nTab >= container->GetTabCount()) return nullptr;
    return FindView(container->GetTabData(nTab));
}

void SetWebTabViewActive(LPARAM lPage, bool bActive)
{
    if (CNewsPaper* view = FindView(lPage); view && view->HasBrowser()) view->SetActive(bActive);
}

CString WebPageText(CNewsPaper* pView, int nWhich)
{
    if (!pView || !pView->HasBrowser()) return CString();
    CString address = pView->GetLocationURL();
    if (nWhich == 1) return address;
    // Any nWhich other than 1 ends here, so 0 and 2 give the same text.
    CString title = pView->GetPageTitle();
    return title.IsEmpty() ? address : title;
}

bool FilterViewMessage(CNewsPaper* pView, const MSG& msg)
{
    if (!pView || !pView->HasBrowser()) return false;
    const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_XBUTTONDBLCLK;
    if (!mouse && !pView->HasFocus()) return false;
    // Only a WM_KEYDOWN while the view has the focus gets to the switch. For everything else the
    // false result leaves the message to the caller.
    if (msg.message != WM_KEYDOWN) return false;
    switch ((int)msg.wParam)
    {
    case VK_BROWSER_BACK:
        pView->GoBack(1);
        return true;
    case VK_BROWSER_FORWARD:
        pView->GoForward(1);
        return true;
    case VK_BROWSER_REFRESH:
        pView->Reload(0);
        return true;
    case VK_BROWSER_STOP:
        pView->Stop();
        return true;
    default:
        return false;
    }
}

void DestroyWebTabs()
{
    CTabContainer* container = PlugInTabContainer();
    const CTidewellParts& parts = TidewellParts();
    // Counts down because removing a tab shifts the ones after it: with tabs 0 to 3, removing 1
    // turns the old 2 into 1, which an upward loop would skip. It calls parts.removeTab rather
    // than the container so that the wrapper releases the view too.
    for (int i = container ? container->GetTabCount() - 1 : -1; i >= 0; --i)
        if (WebTabView(i) && parts.removeTab) parts.removeTab(i);
    // Views whose tabs went some other way.
    while (!Views().empty())
        ReleaseView(Views().back().get());
}

void InstallWebTabParts(CTidewellParts& parts)
{
    // Copied into the lambda, so the earlier handler stays reachable after the entry is replaced.
    // Messages not handled here go on to it, or give 0 if there was none.
    auto previous = parts.tabMessage;
    parts.tabMessage = [previous](UINT uMsg, WPARAM wParam, LPARAM lParam) -> LRESULT
    {
        switch (uMsg)
        {
        case 3024:
            // With a browser pointer to fill, a page's new window: the new
            // tab's browser goes back to the page.
            if (lParam)
                return OpenNewWindowTab((const char*)wParam, reinterpret_cast<void**>(lParam));
            return OpenInNewTab((const char*)wParam, 0);
        case 3039:
            return OpenInNewTab((const char*)wParam, (int)lParam);
        case WM_NEWS_TAB_TITLE:
            RetitleTab((const char*)wParam, (HWND)lParam);
            return 0;
        case WM_NEWS_SELECT_VIEW:
            if (CTabContainer* container = PlugInTabContainer())
                if (int tab = container->FindPage((HWND)wParam); tab >= 0)
                    container->ActivateTab(tab);
            return 0;
        default:
            return previous ? previous(uMsg, wParam, lParam) : 0;
        }
    };
    auto containerRemove = parts.removeTab;
    parts.removeTab = [containerRemove](int nTab)
    {
        // The view must be found while its tab still exists: after the container's removal, nTab
        // would name the next tab or none, and the wrong view could be released.
        if (CNewsPaper* view = WebTabView(nTab)) ReleaseView(view);
        if (containerRemove) containerRemove(nTab);
    };
    parts.webPageCommand = RunWebPageCommand;
    parts.webPageCommandEnabled = [](UINT nCommand, int nTab)
    {
        CNewsPaper* view = WebTabView(nTab);
        if (!view) return false;
        // Any command but ID_NEWS_BACK gets the answer for going forward, so callers should ask
        // about these two only.
        return nCommand == ID_NEWS_BACK ? view->CanGoBack() : view->CanGoForward();
    };
    parts.webHistoryMenu = ShowWebHistoryMenu;
    parts.webFilterMessage = [](const MSG& msg)
    {
        CTabContainer* container = PlugInTabContainer();
        return container && FilterViewMessage(WebTabView(container->GetCurrentTab()), msg);
    };
    parts.tabPageText = [](int nTab, int nWhich) { return WebPageText(WebTabView(nTab), nWhich); };
    parts.pageTitle = [](LPARAM lPage) { return WebPageText(FindView(lPage), 0); };
    parts.tabHandledFeedLink = [](int nTab, const char* pszAddress)
    {
        CNewsPaper* view = WebTabView(nTab);
        return view && view->IsHandledFeedLink(pszAddress);
    };
    parts.tabShowsAddress = [](const char* pszAddress)
    {
        // Letter case is ignored, so two addresses that differ only in case count as the same
        // page.
        for (const auto& view : Views())
            if (WebPageText(view.get(), 1).CompareNoCase(pszAddress ? pszAddress : "") == 0)
                return true;
        return false;
    };
    parts.showTabMenu = ShowWebTabMenu;
    parts.isTabStripWindow = [](HWND hWnd)
    {
        CTabContainer* container = PlugInTabContainer();
        CTabControl* control = container ? container->GetTabControl() : nullptr;
        wxWindow* strip = control ? control->GetWindow() : nullptr;
        // Walks up the parents, so a child window of the strip counts as the strip. Without a
        // strip the loop does not start and the answer is false.
        for (wxWindow* w = WxWindowFromHandle(hWnd); w && strip; w = w->GetParent())
            if (w == strip) return true;
        return false;
    };
    parts.destroyWebTabs = DestroyWebTabs;
    parts.startPages = [] { return ReadStartPages(StartPagesFolder()); };
}
