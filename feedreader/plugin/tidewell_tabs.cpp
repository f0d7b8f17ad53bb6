// The plug-in object as the container of its pages: the tab strip made with
// the plug-in window, the owner's hooks of the container (the page objects'
// activation, redrawing around a page switch, tooltips, closing and the tab
// menu), the host's tab options restyling the strip, and skins.
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_parts.h"

#include <wx/window.h>

namespace
{
// The first window of the page (itself included, depth first) whose class
// is a web view: the page's embedded browser.
wxWindow* FindBrowserWindow(wxWindow* pWindow)
{
    if (!pWindow) return nullptr;
    if (pWindow->GetClassInfo() &&
        pWindow->GetClassInfo()->IsKindOf(wxClassInfo::FindClass("wxWebView")))
        return pWindow;
    for (wxWindow* child : pWindow->GetChildren())
        if (wxWindow* found = FindBrowserWindow(child)) return found;
    return nullptr;
}

CString HomeTabText()
{
    CString text;
    CSRMLDocument::Instance()->GetString(text, 102);
    int lf = text.Find('\n');
    if (lf >= 0) text = text.Left(lf);
    return text.IsEmpty() ? CString("Home") : text;
}
} // namespace

void CTidewell::CreateTabs()
{
    wxWindow* window = m_window.GetWxWindow();
    if (!window) return;
    InstallTabHooks();
    const CTidewellParts& parts = TidewellParts();
    CTabControl* control = parts.createTabControl ? parts.createTabControl(window, this) : nullptr;
    CreateTabStrip(window, control);
    SetPlugInTabContainer(this);
}

void CTidewell::InstallTabHooks()
{
    auto pageActive = [this](int nTab, bool bActive)
    {
        const CTidewellParts& parts = TidewellParts();
        // An index without a page object is the home page's.
        if (parts.setPageActive) parts.setPageActive(nTab >= 0 ? GetTabData(nTab) : 0, bActive);
    };
    m_tabHooks.beforeActivate = [pageActive](int nTab) { pageActive(nTab, false); };
    m_tabHooks.afterActivate = [pageActive](int nTab) { pageActive(nTab, true); };
    m_tabHooks.redrawOff = [](HWND hPage)
    {
        if (wxWindow* browser = FindBrowserWindow(WxWindowFromHandle(hPage))) browser->Freeze();
    };
    m_tabHooks.redrawOn = [](HWND hPage)
    {
        wxWindow* browser = FindBrowserWindow(WxWindowFromHandle(hPage));
        if (!browser) return;
        if (browser->IsFrozen()) browser->Thaw();
        browser->Refresh(true);
        browser->Update();
    };
    m_tabHooks.tooltipText = [this](int nTab)
    {
        CString tip;
        GetTabTip(nTab, tip);
        if (tip.IsEmpty() && GetTabData(nTab) == 0) tip = HomeTabText();
        return tip;
    };
    m_tabHooks.closeTabAt = [this](int nTab) { CloseTabAt(nTab); };
    m_tabHooks.showTabMenu = [this](int nTab) { ShowTabMenu(nTab); };

    // The host's tab options restyle the strip as they change.
    m_hooks.moveTabStrip = [this](bool bBottom) { SetTabPosition(!bBottom); };
    m_hooks.setPushLike = [this](bool bPushLike) { SetPushLike(bPushLike); };
    m_hooks.showTabStrip = [this](bool bVisible) { ShowTabStrip(bVisible); };
    m_hooks.setAutoResize = [this](bool bAutoResize) { SetAutoResize(bAutoResize); };
}

void CTidewell::CloseTabAt(int nTab)
{
    if (nTab < 0 || nTab >= GetTabCount() || GetTabData(nTab) == 0) return;
    // Through the parts, so that a page's view goes with its tab.
    const CTidewellParts& parts = TidewellParts();
    if (parts.removeTab)
        parts.removeTab(nTab);
    else
        RemoveTab(nTab);
}

void CTidewell::ShowTabMenu(int nTab)
{
    m_nContextTab = nTab;
    const CTidewellParts& parts = TidewellParts();
    if (parts.showTabMenu) parts.showTabMenu(nTab);
}

// ---- skins
// ---------------------------------------------------------------------------------------

HRESULT CTidewell::ApplySkin(const OLECHAR* pszSkin, BOOL bRedraw)
{
    SkinSettings& skin = SkinSettings::Instance();
    skin.Reset();
    // A skin without a file of ours (or a name that would leave the skin
    // folder) leaves the defaults: the system's look.
    CString name = pszSkin ? Utf8FromBstr(pszSkin) : CString();
    LoadSkin(name, "Tidewell", skin);

    const CTidewellParts& parts = TidewellParts();
    LoadBitmaps(skin);
    if (parts.applyBarSkins) parts.applyBarSkins(bRedraw != FALSE);
    if (bRedraw) UpdateToolBarStates();
    if (parts.applyReadingSkin) parts.applyReadingSkin(bRedraw != FALSE);
    if (bRedraw)
        if (wxWindow* window = m_window.GetWxWindow())
        {
            window->Refresh(true);
            for (wxWindow* child : window->GetChildren())
                child->Refresh(true);
        }
    return S_OK;
}
