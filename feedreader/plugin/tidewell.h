// CTidewell: the plug-in object the host creates through the class factory.
// It answers the interfaces of its map in map order, keeps its site, creates
// its window inside the host's page, and owns everything the reader has: the
// feed database, the filter manager, the count job, the options and the name
// tables, made at start-up and deleted by the destructor. Its window is the
// reader's mailbox (messages, commands, the update and purge timers); the
// object is also the worker of the maintenance jobs (purge, upgrade, repair)
// and shows the news notifications through the host. Each living object
// holds one lock on the module. Slots whose work belongs to other parts of
// the plug-in answer E_NOTIMPL.
#pragma once

#include "feedreader/engine/reader_link.h"
#include "feedreader/engine/thread_object.h"
#include "feedreader/plugin/host_options.h"
#include "feedreader/plugin/skin_paint.h"
#include "feedreader/plugin/tab_container.h"
#include "feedreader/plugin/tidewell_interfaces.h"
#include "feedreader/plugin/xml_menu_handler.h"
#include "platform/com/dispatch.h"
#include "platform/com/server.h"
#include "platform/ui/messages/child_window.h"

#include <memory>

class CTidewell;
class CNewsDataBase;
class CFilterManager;
class CUpdateBot;
class CNewsOptions;
struct CPageAutomationCall;
class CCharsetMap;
class CEntityMap;

// A configuration manager cookie that names no advise.
constexpr DWORD kNotAdvised = 0xFEFEFEFE;
// Posted to the plug-in window by the first activation.
constexpr UINT WM_TIDEWELL_FIRST_ACTIVATION = 3033;
// The plug-in window's own messages (the workers' are in reader_link.h).
constexpr UINT WM_NEWS_NEW_CHANNEL = 2040;
constexpr UINT WM_NEWS_PURGE_DONE = 2044;
constexpr UINT WM_NEWS_UPGRADE_DONE = 2045;
constexpr UINT WM_NEWS_READING_HEADER = 2048;
constexpr UINT WM_NEWS_OPEN_IN_HOST = 3023;
// A new web page tab: wParam the address; 3024 lParam the out pointer or 0
// (in front or behind as the host's option says), 3039 lParam the activation.
constexpr UINT WM_NEWS_OPEN_TAB = 3024;
constexpr UINT WM_NEWS_OPEN_TAB_AS = 3039;
constexpr UINT WM_NEWS_CLOSE_CURRENT_TAB = 3027;
constexpr UINT WM_NEWS_CLOSE_ALL_TABS = 3028;
constexpr UINT WM_NEWS_PREVIOUS_TAB = 3029;
constexpr UINT WM_NEWS_NEXT_TAB = 3030;
constexpr UINT WM_NEWS_FOUND_FEED = 3037;
constexpr UINT WM_NEWS_HOST_STATUS = 3038;
constexpr UINT WM_NEWS_BLOCKED_WINDOW = 3040;
constexpr UINT WM_NEWS_RESET_FONTS = 3046;
// Timers of the plug-in window.
constexpr UINT_PTR TIMER_AUTO_UPDATE = 3;
constexpr UINT_PTR TIMER_AUTO_PURGE = 4;

// The data of one maintenance job: 1 purge ("AutoPurge"), 2 upgrade
// ("AutoUpgrade"), 3 repair ("AutoRepair").
class CTidewellThreadData : public CThreadObjectData
{
public:
    CTidewellThreadData(WORD nKind, HWND hWnd) : m_nKind(nKind), m_hWnd(hWnd) {}
    WORD m_nKind;
    HWND m_hWnd; // told when the job ends; may be gone by then
};

// The plug-in window: a child window whose messages go to its owner.
class CTidewellWindow final : public CChildWindow
{
public:
    explicit CTidewellWindow(CTidewell* pOwner) : m_pOwner(pOwner) {}
    ~CTidewellWindow() override;
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CTidewell* m_pOwner;
};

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
                        public IHXSkin,
                        public CTabContainer,
                        public CTabSkin,
                        public CXMLMenuHandler<CTidewell>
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
    HRESULT GetPlugInIcons(HICON* phSmall, HICON* phLarge) override;
    HRESULT ClearHostStatus() override;
    HRESULT InitializePlugIn() override;
    HRESULT ShutdownPlugIn() override;

    // IToolBar, IStatusBar
    HRESULT CreatePlugInToolBar(LONG_PTR) override;
    HRESULT GetPlugInToolBar(HWND* phWnd) override;
    HRESULT CreatePlugInStatusBar(HWND hWndParent) override;
    HRESULT GetPlugInStatusBar(HWND* phWnd) override;

    // IAddressBarSink
    HRESULT GetSearchRegion(BSTR* pbstrName, SAFEARRAY** ppList) override;
    HRESULT GetSearchEngines(SAFEARRAY** ppNames, BSTR* pbstrCurrent) override;
    HRESULT SetSearchEngine(BSTR bstrName) override;
    HRESULT SearchNews(BSTR bstrText) override;
    HRESULT SearchNewsWith(BSTR bstrText, BSTR bstrEngine) override;
    HRESULT Unused6() override { return E_NOTIMPL; }
    HRESULT Unused7() override { return E_NOTIMPL; }
    HRESULT Unused10() override { return E_NOTIMPL; }
    HRESULT Unused11() override { return E_NOTIMPL; }
    HRESULT AcceptAddressText(BSTR bstrText) override;

    // IPlugInMenu
    HRESULT GetMenuXml(BOOL bAlways, BSTR* pbstrXml) override;
    HRESULT GetListMenuXml(BSTR bstrListId, BSTR* pbstrXml) override;
    // Runs the command of a menu id: S_OK when its handler ran and said so,
    // else E_FAIL.
    HRESULT ExecuteMenuCommand(BSTR bstrCommand) override;
    HRESULT UpdateMenuStates() override;
    HRESULT GetCommandIcon(BSTR bstrCommand, HICON* phIcon) override;
    HRESULT GetPopupIcon(BSTR bstrMenu, HICON* phIcon) override;
    HRESULT Reserved9() override { return S_OK; }

    // IMsgFilter, ISysWinBarSink, IHalvoreNotificationCallBack
    HRESULT FilterMessage(MSG* pMsg) override;
    HRESULT CloseCurrentTab() override;
    HRESULT CloseAllTabs() override;
    HRESULT GetNotifyIcon(HICON* phIcon) override;
    HRESULT OnNotifyClicked() override;
    HRESULT OnNotifyLinkClicked(BSTR bstrCount) override;

    // ISRMLLanguage, ISort, IHXSkin
    HRESULT SetLanguage(BSTR bstrLanguage, BOOL bRelabel) override;
    // The tool bar's texts and the home tab's title (text 102) are taken
    // again from the language document.
    HRESULT OnLanguageChanged() override;
    // The tool bar's Customize command: the dialog with the host's
    // configuration manager; after OK the buttons are rebuilt and the host
    // told (its index 15 with 1). False without a configuration manager or
    // a dialog.
    bool CustomizeToolBar();
    // The Options command: the options dialog, modal; false without one.
    bool ShowOptions();
    HRESULT GetSortOrder(LONG* pnOrder) override;
    // Reads the named skin's file (the defaults when it has none) and gives
    // its values to the tab strip, the tool bar, the status bar and the
    // reading pane; with bRedraw the bars are rebuilt and everything
    // repainted. S_OK.
    HRESULT ApplySkin(const OLECHAR* pszSkin, BOOL bRedraw) override;

    // The configuration manager's change event (DISPID 1).
    void OnConfigChanged();

    // The plug-in window's messages, commands and timers.
    LRESULT ProcessWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // A text dropped on the plug-in window, or handed on by a pane: a
    // headline reference list opens its links in the host browser; any
    // other text is taken as one address (its first line, blanks trimmed)
    // and opened in a new tab. A script address is never run, and a text
    // over 64 KB is refused. True when the text was taken.
    bool OnDrop(const CString& strText);
    // A page's script called Subscribe, Subscribe2, Execute or Navigate
    // through its external object: run as the automation interface runs
    // them, when the address is one the call may take (a web or feed
    // address for the wizard, a web address for a tab); a refused address
    // opens nothing and the host's status says why.
    void OnPageAutomationCall(CPageAutomationCall& call);
    // Whether the part a command of the window needs is there; a command
    // without its part is greyed on the tool bar and does nothing.
    bool IsCommandAvailable(UINT nId) const;
    // Enables or greys the tool bar's buttons by IsCommandAvailable.
    void UpdateToolBarStates() const;
    // The maintenance job's body, on the worker thread.
    static void RunMaintenanceJob(CTidewellThreadData& data);
    void QueueAutoPurge();
    void QueueAutoUpgrade();
    void QueueAutoRepair();
    void OnAutoUpdateTimer();
    // Message 3031: a notification record of the kind.
    void ShowNotification(WPARAM nKind, LPARAM lRecord);
    // Message 3040: the address of a new window the host blocked.
    void OnBlockedWindow(const char* pszAddress);

    // The tab strip's hooks: a double click closes a tab other than the
    // home tab; a right click opens the tab menu with that tab as context.
    void CloseTabAt(int nTab);
    void ShowTabMenu(int nTab);
    // The tooltip of a tab: its page's title; "Home" (text 102 to its first
    // line feed) for the home tab.
    bool GetTabTip(int nTab, CString& strTip) const;

    // A search typed into the host's box, with the engine of that name (the
    // default engine for an empty name): an address opens as itself, other
    // text through the engine's address pattern, in a new tab in front.
    // False when nothing was opened (no engine of the name, no tabs).
    bool Search(const CString& strText, const CString& strEngine);
    // The window list of the tabs in the host's XML menu grammar.
    CString MakeWindowListXml() const;

    // The menu commands' handlers (each answers whether it did the command).
    bool OnMenuWindowCommand(const CString& strCommand);
    bool OnMenuWindowList(const CString& strCommand);
    bool OnMenuPlugInCommand(const CString& strCommand);
    bool OnMenuChannelCommand(const CString& strCommand);
    bool OnMenuHomeTabCommand(const CString& strCommand);
    bool OnMenuHeadlineCommand(const CString& strCommand);

    HWND GetPlugInHwnd() const { return m_window.GetHwnd(); }
    int GetContextTab() const { return m_nContextTab; }
    void SetContextTab(int nTab) { m_nContextTab = nTab; }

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

    // WM_CREATE and WM_DESTROY of the plug-in window.
    void OnCreate();
    void OnDestroy();
    void OnFirstActivation();
    void OnCommand(UINT nId, UINT nHigh);
    void QueueMaintenanceJob(WORD nKind);
    // The command table of the menus, filled by the constructor.
    void AddMenuCommands();
    // A command sent to the plug-in window as WM_COMMAND; false when the
    // window or the command's part is not there.
    bool SendWindowCommand(UINT nId, UINT nHigh);
    // The last key or mouse message handed to the current page (its time).
    DWORD m_dwLastForwardTime = 0;
    bool m_bForwardedOnce = false;
    // Tab helpers over the tab strip's entries.
    void SelectNeighbourTab(int nStep);
    void CloseTabsExceptHome(bool bKeepContext);
    void CloseCurrentTabUnlessHome();
    void OpenInHost(const char* pszAddress);
    void ShowHostStatus(const char* pszText);
    void BringPlugInForward();
    // The restyling of the bars when the host's options change.
    void InstallBarHooks();
    // The tab strip inside the plug-in window with the host's tab options,
    // and the container's hooks.
    void CreateTabs();
    void InstallTabHooks();

    ULONG m_nRef = 0;
    CSiteHolder m_site;
    CDispatchTable m_dispatch;
    CConfigEventSink m_sink{this};
    CTidewellWindow m_window{this};
    bool m_bActive = false;
    bool m_bFirstActivation = true;
    DWORD m_dwStatusCookie = 0;
    DWORD m_dwConfigCookie = kNotAdvised;
    CComPtr<IConfigManager> m_pConfig;
    CComPtr<IUnknown> m_pConfigSource;
    CTabStripSettings m_tabs;
    CToolbarSettings m_toolbar;
    CHostOptionHooks m_hooks;
    HWND m_hToolBar = nullptr;
    HWND m_hStatusBar = nullptr;

    int m_nContextTab = -1;
    HICON m_hNotifyIcons[3] = {nullptr, nullptr, nullptr};
    bool m_bAccelerators = false;
    bool m_bEventsMade = false;
    // The objects the reader owns from start-up to the destructor.
    std::unique_ptr<CNewsDataBase> m_pDatabase;
    std::unique_ptr<CFilterManager> m_pFilterManager;
    std::unique_ptr<CUpdateBot> m_pUpdateBot;
    std::unique_ptr<CNewsOptions> m_pOptions;
    std::unique_ptr<CCharsetMap> m_pCharsetMap;
    std::unique_ptr<CEntityMap> m_pEntityMap;
};
