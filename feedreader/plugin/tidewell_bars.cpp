// The plug-in object's bars: the tool bar and the status bar it hands to
// the host, their restyling when the host's options change, and the blocked
// new windows the status bar counts. The bars themselves are parts of the
// plug-in's window (tidewell_parts.h); without them the slots answer
// E_NOTIMPL and the host places nothing.
#include "feedreader/feeds/blocked_address_list.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_parts.h"

#include <wx/window.h>

HRESULT CTidewell::CreatePlugInToolBar(LONG_PTR)
{
    HWND hWnd = m_window.GetHwnd();
    if (!hWnd) return E_FAIL;
    const CTidewellParts& parts = TidewellParts();
    if (!parts.createToolBar) return E_NOTIMPL;
    // The bar starts with labels below the images and small icons unless
    // the host says otherwise.
    if (!WxWindowFromHandle(m_hToolBar))
    {
        m_toolbar = CToolbarSettings{2, false};
        ReadToolbarOptions(m_pConfig, m_toolbar);
        m_hToolBar = parts.createToolBar(hWnd, m_toolbar.nLabelMode, m_toolbar.bLargeIcons);
    }
    InstallBarHooks();
    UpdateToolBarStates();
    return m_hToolBar ? S_OK : E_FAIL;
}

HRESULT CTidewell::GetPlugInToolBar(HWND* phWnd)
{
    if (!phWnd) return E_POINTER;
    *phWnd = WxWindowFromHandle(m_hToolBar) ? m_hToolBar : nullptr;
    return *phWnd ? S_OK : E_FAIL;
}

HRESULT CTidewell::CreatePlugInStatusBar(HWND hWndParent)
{
    const CTidewellParts& parts = TidewellParts();
    if (!parts.createStatusBar) return E_NOTIMPL;
    if (!WxWindowFromHandle(m_hStatusBar))
        m_hStatusBar = parts.createStatusBar(hWndParent, m_pConfig);
    InstallBarHooks();
    return m_hStatusBar ? S_OK : E_FAIL;
}

HRESULT CTidewell::GetPlugInStatusBar(HWND* phWnd)
{
    if (!phWnd) return E_POINTER;
    *phWnd = WxWindowFromHandle(m_hStatusBar) ? m_hStatusBar : nullptr;
    return *phWnd ? S_OK : E_FAIL;
}

void CTidewell::InstallBarHooks()
{
    const CTidewellParts& parts = TidewellParts();
    m_hooks.rebuildToolbar = [this]
    {
        const CTidewellParts& p = TidewellParts();
        if (p.rebuildToolBar) p.rebuildToolBar(m_toolbar.nLabelMode, m_toolbar.bLargeIcons);
        UpdateToolBarStates();
    };
    m_hooks.isToolbarVisible = parts.isToolBarVisible;
    m_hooks.layOutHostBars = [this]
    {
        CComPtr<IPlugInFrame> frame;
        if (m_site.Site() && SUCCEEDED(frame.QueryFrom(m_site.Site(), IID_IPlugInFrame)))
            frame->RecalcBarLayout();
    };
    m_hooks.showWebFlag = parts.showWebFlag;
}

void CTidewell::OnBlockedWindow(const char* pszAddress)
{
    if (!pszAddress) return;
    const CTidewellParts& parts = TidewellParts();
    // A window a tab shows already is brought to the tabs, not counted.
    if (parts.tabShowsAddress && parts.tabShowsAddress(pszAddress))
    {
        if (parts.tabMessage) parts.tabMessage(3024, (WPARAM)pszAddress, 0);
        return;
    }
    CBlockedAddressList& list = CBlockedAddressList::Instance();
    list.Add(pszAddress);
    if (parts.showAdvertCount) parts.showAdvertCount(list.GetCount());
}

HRESULT CTidewell::OnLanguageChanged()
{
    const CTidewellParts& parts = TidewellParts();
    if (WxWindowFromHandle(m_hToolBar) && parts.rebuildToolBar)
    {
        parts.rebuildToolBar(m_toolbar.nLabelMode, m_toolbar.bLargeIcons);
        UpdateToolBarStates();
    }
    if (m_window.GetHwnd() && parts.setHomeTabText)
    {
        CString text;
        CSRMLDocument::Instance()->GetString(text, 102);
        int lf = text.Find('\n');
        parts.setHomeTabText(lf < 0 ? text : text.Left(lf));
    }
    return S_OK;
}

bool CTidewell::ShowOptions()
{
    const CTidewellParts& parts = TidewellParts();
    if (!parts.showOptions) return false;
    parts.showOptions();
    return true;
}

bool CTidewell::CustomizeToolBar()
{
    const CTidewellParts& parts = TidewellParts();
    if (!m_pConfig || !parts.customizeToolBar) return false;
    CComPtr<IConfigManager> config = m_pConfig;
    if (parts.customizeToolBar(config))
    {
        UpdateToolBarStates();
        config->OnToolbarCustomized(1);
    }
    return true;
}
