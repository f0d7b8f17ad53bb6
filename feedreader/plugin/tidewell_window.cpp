// The plug-in window's message map: the workers' and panes' private
// messages, the tool bar's and tab menu's commands and the two timers. What
// acts on the panes, tabs and dialogs goes through the parts' entries
// (tidewell_parts.h); a message the window does not take goes to the tab
// strip last.
#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/reader_link.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/followed_address.h"

namespace
{
// For WM_COMMAND the low word is the command id and the high word its variant: 0x0001007D splits
// into 125 and 1, which OnCommand takes as a new group.
UINT LowWord(WPARAM w)
{
    return (UINT)(w & 0xFFFF);
}

UINT HighWord(WPARAM w)
{
    return (UINT)((w >> 16) & 0xFFFF);
}

// The message carries a bare pointer, so the text must stay alive until the message has been
// handled.
const char* TextArg(LPARAM l)
{
    return reinterpret_cast<const char*>(l);
}

// The messages that open an address in a tab or in the host: their address
// comes from a feed, a page, a drop or the automation object.
bool OpensAddress(UINT uMsg)
{
    // These three carry their address in wParam, which is where ProcessWindowMessage looks;
    // WM_NEWS_FOUND_FEED has its address in lParam and gets its own, different check.
    return uMsg == WM_NEWS_OPEN_IN_HOST || uMsg == WM_NEWS_OPEN_TAB || uMsg == WM_NEWS_OPEN_TAB_AS;
}
} // namespace

CTidewellWindow::~CTidewellWindow()
{
    // The owner is going: the window's end must not reach it any more.
    m_pOwner = nullptr;
    DestroyChild();
}

LRESULT CTidewellWindow::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Without an owner the base class answers, so messages that arrive while the destructor ends
    // the window do not run CTidewell::OnDestroy.
    return m_pOwner ? m_pOwner->ProcessWindowMessage(uMsg, wParam, lParam)
                    : CChildWindow::WindowProc(uMsg, wParam, lParam);
}

LRESULT CTidewell::ProcessWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const CTidewellParts& parts = TidewellParts();
    // Only web pages and the reader's own pages are opened; an empty address
    // is a blank tab (a page's new window names its address later).
    if (OpensAddress(uMsg) && wParam && *TextArg((LPARAM)wParam) &&
        !IsFollowableAddress(TextArg((LPARAM)wParam)))
    {
        ShowHostStatus(RefusedAddressMessage(TextArg((LPARAM)wParam)));
        return 0;
    }
    switch (uMsg)
    {
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_NOTIFY:
    {
        auto* notify = reinterpret_cast<const NMTOOLBAR*>(lParam);
        // Other notifications leave the switch and reach tabMessage. A drop-down ends here with 0,
        // even when its button has no menu to show.
        if (!notify || notify->hdr.code != TBN_DROPDOWN) break;
        if (notify->iItem == 105 && parts.toolbarDropDown)
            parts.toolbarDropDown(notify->iItem);
        else if ((notify->iItem == 564 || notify->iItem == 565) && parts.showHistoryMenu)
            parts.showHistoryMenu(notify->iItem);
        return 0;
    }
    case WM_COMMAND:
        OnCommand(LowWord(wParam), HighWord(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == TIMER_AUTO_UPDATE)
            OnAutoUpdateTimer();
        else if (wParam == TIMER_AUTO_PURGE)
            QueueAutoPurge();
        return 0;

    case WM_NEWS_NEW_CHANNEL:
        // The answer is 1 only for a stored ChannelID above 0; a missing wizard or one that stored
        // nothing gives 0.
        return parts.newChannel && parts.newChannel((int)wParam, TextArg(lParam)) > 0 ? 1 : 0;
    case WM_NEWS_FILTER_DONE:
        if (parts.reloadTree) parts.reloadTree(0);
        return 0;
    case WM_NEWS_AUTOUPDATE_DONE:
        // The next update is timed from the end of the last one, one minute (60000 ms) later, so a
        // long job does not eat into the pause. The purge below follows the same pattern with an
        // hour.
        m_window.SetTimer(TIMER_AUTO_UPDATE, 60000);
        return 0;
    case WM_NEWS_PURGE_DONE:
        m_window.SetTimer(TIMER_AUTO_PURGE, 3600000);
        return 0;
    case WM_NEWS_UPGRADE_DONE:
        // The first runs after the upgrade come sooner than the regular ones: 30 seconds for the
        // update, one minute for the purge. The tree is loaded here too, once the upgrade has
        // reported its end.
        m_window.SetTimer(TIMER_AUTO_UPDATE, 30000);
        m_window.SetTimer(TIMER_AUTO_PURGE, 60000);
        if (parts.loadTreeOnce) parts.loadTreeOnce();
        return 0;
    case WM_NEWS_REFRESH_VIEW:
        if (parts.refreshView) parts.refreshView();
        return 0;
    case WM_NEWS_GET_SELECTED:
        return parts.shownChannel ? parts.shownChannel() : 0;
    case WM_NEWS_READING_HEADER:
        if (parts.showReadingHeader) parts.showReadingHeader(TextArg(lParam));
        return 0;
    case WM_NEWS_OPEN_IN_HOST:
        OpenInHost(TextArg(wParam));
        return 0;
    case WM_NEWS_CLOSE_CURRENT_TAB:
        if (m_bActive) CloseCurrentTabUnlessHome();
        return 0;
    case WM_NEWS_CLOSE_ALL_TABS:
        if (m_bActive)
        {
            // The home tab is what the closing keeps, so index 0 is right only after the other
            // tabs have gone.
            CloseTabsExceptHome(false);
            if (parts.selectTab) parts.selectTab(0);
        }
        return 0;
    case WM_NEWS_PREVIOUS_TAB:
        SelectNeighbourTab(-1);
        return 0;
    case WM_NEWS_NEXT_TAB:
        SelectNeighbourTab(1);
        return 0;
    case WM_NEWS_NOTIFY:
        ShowNotification(wParam, lParam);
        return 0;
    case WM_TIDEWELL_FIRST_ACTIVATION:
        OnFirstActivation();
        return 0;
    case WM_NEWS_COUNTS_DONE:
        if (parts.refreshCounts) parts.refreshCounts(true, false);
        return 0;
    case WM_NEWS_CHANNEL_COUNTS:
        if (parts.refreshChannelCounts) parts.refreshChannelCounts((long)lParam);
        return 0;
    case WM_NEWS_FOUND_FEED:
        // A page's feed link opens the wizard only with a web or feed address.
        if (!IsSubscribableAddress(TextArg(lParam)))
            ShowHostStatus(RefusedAddressMessage(TextArg(lParam)));
        else if (parts.newChannel)
            parts.newChannel(1, TextArg(lParam));
        return 0;
    case WM_NEWS_HOST_STATUS:
        ShowHostStatus(TextArg(lParam));
        return 0;
    case WM_NEWS_BLOCKED_WINDOW:
        OnBlockedWindow(TextArg(wParam));
        return 0;
    case WM_TIDEWELL_PAGE_CALL:
        // The handler works on the sender's own object by reference, so that object must outlive
        // the handling of this message.
        if (lParam) OnPageAutomationCall(*(CPageAutomationCall*)lParam);
        return 0;
    case WM_TIDEWELL_DROPPED_TEXT:
        return lParam && OnDrop(CString(TextArg(lParam))) ? 1 : 0;
    case WM_NEWS_RESET_FONTS:
        if (parts.resetTreeFonts) parts.resetTreeFonts();
        if (parts.resetHeadlineFonts) parts.resetHeadlineFonts();
        return 0;
    default:
        break;
    }
    return parts.tabMessage ? parts.tabMessage(uMsg, wParam, lParam) : 0;
}

// One test serves both the greying of buttons and OnCommand, so the two cannot disagree. Ids
// without a case count as available, and OnCommand then checks the parts they need itself.
bool CTidewell::IsCommandAvailable(UINT nId) const
{
    const CTidewellParts& parts = TidewellParts();
    auto ready = [&parts](UINT id) { return !parts.isCommandReady || parts.isCommandReady(id); };
    switch (nId)
    {
    case 102:
        return parts.tabCount && parts.isHomeTab && parts.selectTab;
    case 103:
        return parts.newChannel && ready(103);
    case 105:
        // The cast is needed because std::function converts to bool only explicitly, and a plain
        // return is not a condition.
        return (bool)parts.updateChannels;
    case 107:
        return (bool)parts.showFindResults;
    case 209:
        return (bool)parts.showFilterEditor;
    case 564:
    case 565:
        // Back and forward ask the current tab's page; when no part can answer that question they
        // stay enabled.
        return parts.pageCommand && parts.currentTab &&
               (!parts.pageCommandEnabled || parts.pageCommandEnabled(nId, parts.currentTab()));
    default:
        return true;
    }
}

void CTidewell::UpdateToolBarStates() const
{
    const CTidewellParts& parts = TidewellParts();
    if (!parts.enableToolButton) return;
    // These are the ids IsCommandAvailable decides by case. An id given a case there must be added
    // here too, or its button keeps its old state.
    for (UINT id : {102u, 103u, 105u, 107u, 209u, 564u, 565u})
        parts.enableToolButton((int)id, IsCommandAvailable(id));
}

void CTidewell::OnCommand(UINT nId, UINT nHigh)
{
    const CTidewellParts& parts = TidewellParts();
    // A command whose part is not there does nothing, as its greyed button
    // shows (a key or a menu may still send it).
    if (!IsCommandAvailable(nId)) return;
    switch (nId)
    {
    case 102:
        // The home tab is searched for by asking each index, so this works wherever it stands in
        // the strip.
        for (int i = 0, n = parts.tabCount ? parts.tabCount() : 0; i < n; ++i)
            if (parts.isHomeTab && parts.isHomeTab(i))
            {
                if (parts.selectTab) parts.selectTab(i);
                break;
            }
        break;
    case 103:
        if (parts.newChannel) parts.newChannel(0, nullptr);
        break;
    case 105:
    case 32817:
        if (parts.updateChannels) parts.updateChannels(false);
        break;
    case 32818:
        if (parts.updateChannels) parts.updateChannels(true);
        break;
    case 107:
        if (parts.showFindResults) parts.showFindResults();
        break;
    case 125:
        if (nHigh == 0 && parts.newFolder)
            parts.newFolder();
        else if (nHigh == 1 && parts.newGroup)
            parts.newGroup();
        break;
    case 209:
        // The rules are reloaded only when the editor reports a change, and only if a filter
        // manager exists.
        if (parts.showFilterEditor && parts.showFilterEditor())
            if (CFilterManager* filters = CFilterManager::Instance()) filters->ReloadRules();
        break;
    case 406:
        QueueAutoRepair();
        break;
    case 564:
    case 565:
        if (parts.pageCommand && parts.currentTab) parts.pageCommand(nId, parts.currentTab());
        // Going back or forward can change what both buttons may do, so their states are asked for
        // again.
        UpdateToolBarStates();
        break;
    case 32814:
        // The context tab is the one ShowTabMenu last recorded, not the current one; a negative
        // index means none, and the home tab is never closed this way.
        if (m_nContextTab >= 0 && parts.isHomeTab && !parts.isHomeTab(m_nContextTab) &&
            parts.removeTab)
            parts.removeTab(m_nContextTab);
        break;
    case 32831:
        CloseTabsExceptHome(true);
        break;
    case 32883:
        CloseTabsExceptHome(false);
        if (parts.selectTab) parts.selectTab(0);
        break;
    case 32773:
    case 32878:
    case 32879:
    case 32880:
    case 32884:
    case 32885:
    case 32886:
        // Unlike back and forward above, these act on the tab whose menu was opened, which need
        // not be the current tab.
        if (parts.pageCommand && m_nContextTab >= 0) parts.pageCommand(nId, m_nContextTab);
        break;
    default:
        break;
    }
}

// ---- drops ------------------------------------------------------------------------------------

bool CTidewell::OnDrop(const CString& strText)
{
    // A longer text is refused whole, not cut, since a shortened address or list would mean
    // something else.
    constexpr int kMaxDropText = 64 * 1024;
    const CTidewellParts& parts = TidewellParts();
    if (strText.IsEmpty() || strText.GetLength() > kMaxDropText) return false;
    if (strText.Find("<data source=\"headline\">") == 0)
    {
        // A headline list without its part is refused here and does not fall through to be read as
        // an address.
        if (!parts.openHeadlineLinks) return false;
        parts.openHeadlineLinks(strText);
        return true;
    }
    // One address: the first line, without the blanks around it.
    CString address = strText;
    // An address followed by a line break and a title keeps just the address; a text that starts
    // with a line break leaves nothing and is refused.
    int end = address.FindOneOf("\r\n");
    if (end >= 0) address = address.Left(end);
    address.Trim();
    if (address.IsEmpty() || address.GetLength() > 2048) return false;
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // be taken for a control character.
    for (int i = 0; i < address.GetLength(); ++i)
        if ((unsigned char)address[i] < 0x20 || address[i] == 0x7F) return false;
    // The feed link the current page just handed over (its channel is
    // stored) is not opened again when it is dropped.
    if (parts.currentTab && parts.tabHandledFeedLink &&
        parts.tabHandledFeedLink(parts.currentTab(), address))
        return false;
    // The drop goes straight to tabMessage below, past the address test at the top of
    // ProcessWindowMessage, so it has to be tested here.
    if (!IsFollowableAddress(address))
    {
        ShowHostStatus(RefusedAddressMessage(address));
        return false;
    }
    if (!parts.tabMessage) return false;
    // The pointer belongs to the local string and is good only during this call; the receiver must
    // copy the text to keep it.
    parts.tabMessage(3024, (WPARAM)address.GetString(), 0);
    return true;
}

// ---- tabs ------------------------------------------------------------------------------------

void CTidewell::SelectNeighbourTab(int nStep)
{
    const CTidewellParts& parts = TidewellParts();
    if (!parts.tabCount || !parts.currentTab || !parts.selectTab) return;
    int n = parts.tabCount();
    if (n <= 0) return;
    // The step wraps at both ends: with 4 tabs, 3 + 1 = 4 becomes 0, and 0 - 1 = -1 becomes 3.
    int i = parts.currentTab() + nStep;
    if (i < 0) i = n - 1;
    if (i >= n) i = 0;
    parts.selectTab(i);
}

void CTidewell::CloseCurrentTabUnlessHome()
{
    const CTidewellParts& parts = TidewellParts();
    if (!parts.currentTab || !parts.isHomeTab || !parts.removeTab) return;
    int i = parts.currentTab();
    if (i >= 0 && !parts.isHomeTab(i)) parts.removeTab(i);
}

void CTidewell::CloseTabsExceptHome(bool bKeepContext)
{
    const CTidewellParts& parts = TidewellParts();
    if (!parts.tabCount || !parts.isHomeTab || !parts.removeTab) return;
    // The count is read afresh and the index stays put after a removal, because the next tab
    // slides into the gap. With home, A, B, C and B (2) as context, A goes at 1, the context drops
    // to 1, B is kept there, and C goes at 2. The loop ends only if removeTab really takes the tab
    // out.
    for (int i = 0; i < parts.tabCount();)
    {
        if (parts.isHomeTab(i) || (bKeepContext && i == m_nContextTab))
        {
            ++i;
            continue;
        }
        parts.removeTab(i);
        // The context tab keeps its place among the tabs that remain.
        if (bKeepContext && i < m_nContextTab) --m_nContextTab;
    }
}

// ---- the host ----------------------------------------------------------------------------------

void CTidewell::OpenInHost(const char* pszAddress)
{
    if (!pszAddress) return;
    // The host's navigation object is called by name through IDispatch, so no interface of its own
    // is needed; if a lookup step fails, nothing is opened and no message appears.
    CComPtr<IUnknown> unk = GetHostService(SID_Navigation);
    CComPtr<IDispatch> nav;
    if (!unk || FAILED(nav.QueryFrom(unk, IID_IDispatch))) return;
    CComBSTR name("Navigate");
    LPOLESTR names[1] = {name.m_str};
    DISPID id = 0;
    if (FAILED(nav->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return;
    // IDispatch takes arguments last to first: args[1] is the address, the method's first
    // parameter, and args[0] the number 1, its second.
    VARIANT args[2];
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocStringUtf8(pszAddress);
    args[0].vt = VT_I4;
    args[0].lVal = 1;
    DISPPARAMS params{args, nullptr, 2, 0};
    nav->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    // The caller owns the string it passed and frees it here, whether or not the call succeeded;
    // the integer needs no clearing.
    VariantClear(&args[1]);
}

void CTidewell::ShowHostStatus(const char* pszText)
{
    // While the plug-in is not active the text is dropped, including the refusal messages sent
    // from elsewhere in this window.
    if (!m_bActive) return;
    CString text = pszText ? pszText : "";
    // A null or empty text shows string 598 instead of clearing the status.
    if (text.IsEmpty()) CSRMLDocument::Instance()->GetString(text, 598);
    if (CComPtr<IUnknown> unk = GetHostService(SID_StatusText))
    {
        CComBSTR bstr(text.GetString());
        // The cast makes no interface query, so GetHostService must return the IStatusText pointer
        // itself for this service id.
        static_cast<IStatusText*>(unk.p)->SetStatusText(bstr, 0);
    }
}

void CTidewell::BringPlugInForward()
{
    CComPtr<IPlugInFrame> frame;
    // Without a site, or with a host that does not offer IPlugInFrame, nothing happens.
    if (m_site.Site() && SUCCEEDED(frame.QueryFrom(m_site.Site(), IID_IPlugInFrame)))
        frame->ActivatePlugIn(PlugInDispatch());
}
