// CTidewell: the plug-in object the host creates through the class factory.
// It answers the interfaces of its map in map order, keeps its site, creates
// its window inside the host's page, and at start-up and shutdown registers
// with the host's services, advises its configuration-event sink and reads
// the host's options. Each living object holds one lock on the module.
// Slots whose work belongs to other parts of the plug-in answer E_NOTIMPL.
#pragma once

#include "feedreader/plugin/host_options.h"
#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/com/dispatch.h"
#include "platform/com/server.h"
#include "platform/ui/child_window.h"

// A configuration manager cookie that names no advise.
constexpr DWORD kNotAdvised = 0xFEFEFEFE;
// Posted to the plug-in window by the first activation.
constexpr UINT WM_TIDEWELL_FIRST_ACTIVATION = 3033;

class CTidewell;

// The dispatch sink of the configuration manager's events: DISPID 1 makes the
// owner re-read the host options, any other DISPID is answered S_OK and
// ignored. It lives inside its owner and shares the owner's count.
class CConfigEventSink final : public IDispatch
{
public:
    explicit CConfigEventSink(CTidewell* pOwner) : m_pOwner(pOwner) {}
    virtual ~CConfigEventSink() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** pp) override;
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                   UINT*) override;

private:
    CTidewell* m_pOwner;
};

class CTidewell final : public ITidewell,
                        public IObjectWithSite,
                        public IEmbeddedWindow,
                        public IPlugInObject,
                        public IToolBar,
                        public IStatusBar,
                        public IAddressBarSink,
                        public IPlugInMenu,
                        public IMsgFilter,
                        public ISysWinBarSink,
                        public IHalvoreNotificationCallBack,
                        public ISRMLLanguage,
                        public ISort,
                        public IHXSkin
{
public:
    // Makes an object (taking the module lock) and queries it for riid.
    // Aggregation is not offered: an outer IUnknown gives CLASS_E_NOAGGREGATION.
    static HRESULT CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv);

    // IUnknown (shared by every interface of the map)
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDispatch over the type description
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** pp) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispid, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pParams,
                   VARIANT* pVarResult, EXCEPINFO*, UINT* puArgErr) override;
    // ITidewell
    HRESULT Subscribe(BSTR bstrUrl, LONG* pbRet) override;
    HRESULT Execute(BSTR bstrXml, LONG* pbRet) override;
    HRESULT Subscribe2(BSTR bstrUrl, BSTR bstrType, LONG* pbRet) override;
    HRESULT Navigate(BSTR bstrUrl) override;

    // IObjectWithSite
    HRESULT SetSite(IUnknown* pUnkSite) override { return m_site.SetSite(pUnkSite); }
    HRESULT GetSite(REFIID riid, void** ppvSite) override { return m_site.GetSite(riid, ppvSite); }

    // IEmbeddedWindow
    HRESULT CreateEmbeddedWindow(HWND hWndParent, RECT* pRect) override;
    HRESULT GetEmbeddedWindow(HWND* phWnd) override;
    HRESULT GetEmbeddedTitle(BSTR* pbstrTitle) override;
    HRESULT Reserved6() override { return S_OK; }
    HRESULT Reserved7() override { return S_OK; }
    HRESULT OnEmbeddedActivate() override;
    HRESULT OnEmbeddedDeactivate() override;
    HRESULT Reserved10(LONG_PTR) override { return S_OK; }

    // IPlugInObject
    HRESULT GetPlugInName(BSTR* pbstrName) override;
    HRESULT GetPlugInDescription(BSTR* pbstrDescription) override;
    HRESULT GetPlugInIcons(HICON*, HICON*) override { return E_NOTIMPL; }
    HRESULT ClearHostStatus() override;
    HRESULT InitializePlugIn() override;
    HRESULT ShutdownPlugIn() override;

    // IToolBar, IStatusBar
    HRESULT CreatePlugInToolBar(LONG_PTR) override { return E_NOTIMPL; }
    HRESULT GetPlugInToolBar(HWND*) override { return E_NOTIMPL; }
    HRESULT CreatePlugInStatusBar(HWND) override { return E_NOTIMPL; }
    HRESULT GetPlugInStatusBar(HWND*) override { return E_NOTIMPL; }

    // IAddressBarSink
    HRESULT GetSearchRegion(BSTR*, SAFEARRAY**) override { return E_NOTIMPL; }
    HRESULT GetSearchEngines(SAFEARRAY**, BSTR*) override { return E_NOTIMPL; }
    HRESULT SetSearchEngine(BSTR) override { return E_NOTIMPL; }
    HRESULT SearchNews(BSTR) override { return E_NOTIMPL; }
    HRESULT SearchNewsWith(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT AcceptAddressText(BSTR) override { return E_NOTIMPL; }

    // IPlugInMenu
    HRESULT GetMenuXml(BOOL, BSTR*) override { return E_NOTIMPL; }
    HRESULT GetListMenuXml(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT ExecuteMenuCommand(BSTR) override { return E_NOTIMPL; }
    HRESULT UpdateMenuStates() override { return E_NOTIMPL; }
    HRESULT GetCommandIcon(BSTR, HICON*) override { return E_NOTIMPL; }
    HRESULT GetPopupIcon(BSTR, HICON*) override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return S_OK; }

    // IMsgFilter, ISysWinBarSink, IHalvoreNotificationCallBack
    HRESULT FilterMessage(MSG*) override { return E_NOTIMPL; }
    HRESULT CloseCurrentTab() override { return E_NOTIMPL; }
    HRESULT CloseAllTabs() override { return E_NOTIMPL; }
    HRESULT GetNotifyIcon(HICON*) override { return E_NOTIMPL; }
    HRESULT OnNotifyClicked() override { return E_NOTIMPL; }
    HRESULT OnNotifyLinkClicked(BSTR) override { return E_NOTIMPL; }

    // ISRMLLanguage, ISort, IHXSkin
    HRESULT SetLanguage(BSTR bstrLanguage, BOOL bRelabel) override;
    HRESULT OnLanguageChanged() override { return E_NOTIMPL; }
    HRESULT GetSortOrder(LONG* pnOrder) override;
    HRESULT ApplySkin(const OLECHAR*, BOOL) override { return E_NOTIMPL; }

    // The configuration manager's change event (DISPID 1).
    void OnConfigChanged();

    bool IsActive() const { return m_bActive; }
    DWORD GetStatusCookie() const { return m_dwStatusCookie; }
    DWORD GetConfigEventCookie() const { return m_dwConfigCookie; }
    const CTabStripSettings& TabStripSettings() const { return m_tabs; }
    const CToolbarSettings& ToolbarSettings() const { return m_toolbar; }
    // The restyling hooks of OnConfigChanged; the tab strip, tool bar and
    // status bar fill them.
    CHostOptionHooks& OptionHooks() { return m_hooks; }

private:
    CTidewell();
    ~CTidewell();
    CTidewell(const CTidewell&) = delete;
    CTidewell& operator=(const CTidewell&) = delete;

    IDispatch* PlugInDispatch() { return static_cast<ITidewell*>(this); }
    // The host object through the site; null without one.
    CComPtr<IHalvoreHost> GetHost() const;
    // A host service queried for its own GUID; null when missing.
    CComPtr<IUnknown> GetHostService(REFGUID guid) const;
    CComPtr<IConfigManager> GetConfigManager() const;
    HRESULT SetStringResult(UINT nId, BSTR* pbstr) const;

    ULONG m_nRef = 0;
    CSiteHolder m_site;
    CDispatchTable m_dispatch;
    CConfigEventSink m_sink{this};
    CChildWindow m_window;
    bool m_bActive = false;
    bool m_bFirstActivation = true;
    DWORD m_dwStatusCookie = 0;
    DWORD m_dwConfigCookie = kNotAdvised;
    CComPtr<IConfigManager> m_pConfig;
    CComPtr<IUnknown> m_pConfigSource;
    CTabStripSettings m_tabs;
    CToolbarSettings m_toolbar;
    CHostOptionHooks m_hooks;
};
