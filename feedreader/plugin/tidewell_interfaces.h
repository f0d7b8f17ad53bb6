// The interfaces between the plug-in and its host browser, in slot order
// (slot 3 is the first method after IUnknown's three; slot 7 the first after
// IDispatch's seven). The plug-in object answers the first group; the host
// answers the second through its site object and its services. Slots whose
// use neither side makes here are kept as reserved methods so that the later
// slots stay in place.
#pragma once

#include "platform/com/com.h"

// Declares the abstract COM classes and GUIDs through which the host browser and the plug-in call
// each other. The host drives the plug-in through the first group, for windows, bars, searches,
// menus, key messages and notices. The plug-in calls back through the second, either querying its
// site directly, as for IHostNotification and IPlugInFrame, or asking IHalvoreHost for a service.
// Both sides depend on the order of the virtual methods and on the GUID values, so changing either
// breaks calls from a partner built against the old ones. The handle types are opaque pointers,
// enough for passing handles along.
typedef struct HWND__* HWND;
typedef struct HICON__* HICON;
// Only pointers to these two appear here, so a source file that reads their fields, as the key
// filter does with MSG, must include the full definitions.
struct RECT;
struct MSG;

// ---- identity of the plug-in -----------------------------------------------
constexpr CLSID CLSID_Tidewell = GuidLiteral("{7129C9DC-BCB9-4360-AF60-0C430EAEF8D4}");
constexpr GUID LIBID_TidewellLib = GuidLiteral("{9465392D-DFAF-495C-B277-58A22D7A66D7}");
constexpr IID IID_ITidewell = GuidLiteral("{DDE8E0BA-8F3E-4993-9EAE-AF22F9D1331C}");
constexpr IID IID_IEmbeddedWindow = GuidLiteral("{2DA06C9C-63CC-4A4E-94A5-D5A4991171D3}");
constexpr IID IID_IPlugInObject = GuidLiteral("{00671D27-64C5-432E-89F7-9432CFC26B2A}");
constexpr IID IID_IToolBar = GuidLiteral("{848B4C5D-C30F-46FB-A1E0-1F3DDB88A366}");
constexpr IID IID_IStatusBar = GuidLiteral("{74AB00FE-53E0-42C3-A7D6-46E1F30B88D5}");
constexpr IID IID_IAddressBarSink = GuidLiteral("{C1A854F4-7B19-475C-AD31-A072A5208B9A}");
constexpr IID IID_IPlugInMenu = GuidLiteral("{836FEF1B-F6B5-4475-8DA4-FDC1B447B5A8}");
constexpr IID IID_IMsgFilter = GuidLiteral("{479D7853-6C4A-4E7A-BD1B-C9FB01E73F5A}");
constexpr IID IID_ISysWinBarSink = GuidLiteral("{2383FF41-03CF-4969-9923-12E73D3C7AD9}");
constexpr IID IID_IHalvoreNotificationCallBack =
    GuidLiteral("{58B20006-25A4-4EE8-BD68-10CEEE4FCFA2}");
constexpr IID IID_ISRMLLanguage = GuidLiteral("{7949A205-1950-45C8-B697-7D5DF4C53C47}");
constexpr IID IID_ISort = GuidLiteral("{F9D2166E-F12F-4186-B716-1E2F96FD8BFF}");
constexpr IID IID_IHXSkin = GuidLiteral("{598AC8B4-4131-4CB5-8002-812683EE6F2B}");

// ---- the host's side ---------------------------------------------------------
constexpr IID IID_IHalvoreHost = GuidLiteral("{CF7A8872-D2F5-4697-A42C-D8C00DD62FB7}");
// The services registered under these three ids have no separate IID constant: the same GUID is
// passed to QueryService and then to the query on the object it returns.
constexpr GUID SID_DispatchRegistration = GuidLiteral("{435A9219-F77B-4F2F-8AD5-CD0CD8FB05A2}");
constexpr GUID SID_StatusText = GuidLiteral("{037B76F2-C263-4D43-AD21-E829126F4E49}");
constexpr GUID SID_Navigation = GuidLiteral("{4BA8B6D4-FD90-43A4-9EA4-B8BA52365C61}");
// The host's shell UI object: its favourites.
constexpr GUID SID_ShellUIHelper = GuidLiteral("{561B70E2-1B3F-4DC8-97DA-BFDBDE9C2729}");
constexpr IID IID_IConfigManager = GuidLiteral("{0B568540-D202-43B8-978B-7620C0A21B6A}");
constexpr IID DIID_IConfigManagerEvents = GuidLiteral("{3C359702-0894-46EE-90F2-7D43055F3EBA}");
constexpr IID IID_IHostNotification = GuidLiteral("{F5E74665-ACAC-4A62-BE02-3D3AF38380E5}");
constexpr IID IID_IPlugInFrame = GuidLiteral("{B9528F01-FEE4-43C1-B020-46D6B9E40A73}");
constexpr IID IID_IMenuState = GuidLiteral("{7BE6A945-C7E1-4E46-AA67-B3728EC12501}");

// The configuration-event sink's one event: re-read the options.
constexpr DISPID DISPID_CONFIGCHANGED = 1;

// Must close each class, since it leaves the access at protected. The destructor is protected so
// that nobody deletes through an interface pointer instead of calling Release, and it is not
// declared virtual because that would add vtable entries and move the slots of derived interfaces.
#define TT_INTERFACE_END(name)                                                                     \
protected:                                                                                         \
    ~name() = default;

// The dual automation interface of the plug-in.
class ITidewell : public IDispatch
{
public:
    virtual HRESULT Subscribe(BSTR bstrUrl, LONG* pbRet) = 0;
    virtual HRESULT Execute(BSTR bstrXml, LONG* pbRet) = 0;
    virtual HRESULT Subscribe2(BSTR bstrUrl, BSTR bstrType, LONG* pbRet) = 0;
    virtual HRESULT Navigate(BSTR bstrUrl) = 0;
    TT_INTERFACE_END(ITidewell)
};

// The number in a reserved name is its slot: three methods fill slots 3 to 5, so Reserved6 comes
// next and OnEmbeddedActivate lands on 8. The same count checks the other interfaces.
class IEmbeddedWindow : public IUnknown
{
public:
    virtual HRESULT CreateEmbeddedWindow(HWND hWndParent, RECT* pRect) = 0;
    virtual HRESULT GetEmbeddedWindow(HWND* phWnd) = 0;
    virtual HRESULT GetEmbeddedTitle(BSTR* pbstrTitle) = 0;
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT OnEmbeddedActivate() = 0;
    virtual HRESULT OnEmbeddedDeactivate() = 0;
    virtual HRESULT Reserved10(LONG_PTR arg) = 0;
    TT_INTERFACE_END(IEmbeddedWindow)
};

class IPlugInObject : public IUnknown
{
public:
    virtual HRESULT GetPlugInName(BSTR* pbstrName) = 0;
    virtual HRESULT GetPlugInDescription(BSTR* pbstrDescription) = 0;
    virtual HRESULT GetPlugInIcons(HICON* phSmall, HICON* phLarge) = 0;
    virtual HRESULT ClearHostStatus() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT InitializePlugIn() = 0;
    virtual HRESULT ShutdownPlugIn() = 0;
    TT_INTERFACE_END(IPlugInObject)
};

class IToolBar : public IUnknown
{
public:
    // The plug-in's own window must exist first, or this answers E_FAIL. A repeated call keeps a
    // bar that is still alive and only renews the hooks and button states.
    virtual HRESULT CreatePlugInToolBar(LONG_PTR unused) = 0;
    // Gives the stored handle only while a window is still found for it; otherwise null and
    // E_FAIL.
    virtual HRESULT GetPlugInToolBar(HWND* phWnd) = 0;
    TT_INTERFACE_END(IToolBar)
};

class IStatusBar : public IUnknown
{
public:
    // Unlike the tool bar, this one is created in the parent the host passes and does not look at
    // the plug-in's window.
    virtual HRESULT CreatePlugInStatusBar(HWND hWndParent) = 0;
    virtual HRESULT GetPlugInStatusBar(HWND* phWnd) = 0;
    TT_INTERFACE_END(IStatusBar)
};

class IAddressBarSink : public IUnknown
{
public:
    // On success the list is an empty array, not null, and the caller frees both results. On
    // failure after the pointer check both are null.
    virtual HRESULT GetSearchRegion(BSTR* pbstrName, SAFEARRAY** ppList) = 0;
    // Names and default are copied under the list's lock and converted after it is released. The
    // caller gets both results or neither.
    virtual HRESULT GetSearchEngines(SAFEARRAY** ppNames, BSTR* pbstrCurrent) = 0;
    virtual HRESULT SetSearchEngine(BSTR bstrName) = 0;
    virtual HRESULT Unused6() = 0;
    virtual HRESULT Unused7() = 0;
    // Uses the default engine, unless the text is itself an address, which is opened directly.
    // S_OK does not tell whether a tab was opened.
    virtual HRESULT SearchNews(BSTR bstrText) = 0;
    // The engine name must match a listed one exactly; an empty name falls back to the default.
    virtual HRESULT SearchNewsWith(BSTR bstrText, BSTR bstrEngine) = 0;
    virtual HRESULT Unused10() = 0;
    virtual HRESULT Unused11() = 0;
    // Text beginning with the headline-list tag, in either case, goes to the headline links; other
    // text goes to the new-channel part.
    virtual HRESULT AcceptAddressText(BSTR bstrText) = 0;
    TT_INTERFACE_END(IAddressBarSink)
};

class IPlugInMenu : public IUnknown
{
public:
    virtual HRESULT GetMenuXml(BOOL bAlways, BSTR* pbstrXml) = 0;
    virtual HRESULT GetListMenuXml(BSTR bstrListId, BSTR* pbstrXml) = 0;
    virtual HRESULT ExecuteMenuCommand(BSTR bstrCommand) = 0;
    virtual HRESULT UpdateMenuStates() = 0;
    virtual HRESULT GetCommandIcon(BSTR bstrCommand, HICON* phIcon) = 0;
    virtual HRESULT GetPopupIcon(BSTR bstrMenu, HICON* phIcon) = 0;
    virtual HRESULT Reserved9() = 0;
    TT_INTERFACE_END(IPlugInMenu)
};

class IMsgFilter : public IUnknown
{
public:
    // Returns 1 when the message was consumed and 0 when the host should go on with it. Both are
    // success codes (1 equals S_FALSE), so test the value, not SUCCEEDED.
    virtual HRESULT FilterMessage(MSG* pMsg) = 0;
    TT_INTERFACE_END(IMsgFilter)
};

class ISysWinBarSink : public IUnknown
{
public:
    virtual HRESULT CloseCurrentTab() = 0;
    // Goes from the last tab down so that a removal does not shift the indexes still to visit:
    // with four tabs and home at 0 it removes 3, 2, 1, then selects 0.
    virtual HRESULT CloseAllTabs() = 0;
    TT_INTERFACE_END(ISysWinBarSink)
};

class IHalvoreNotificationCallBack : public IUnknown
{
public:
    // Each call moves on to the next of three icons (0, 1, 2, 0), with one counter shared by all
    // plug-in objects. The same handles are given out again later, so the caller must not destroy
    // them.
    virtual HRESULT GetNotifyIcon(HICON* phIcon) = 0;
    virtual HRESULT OnNotifyClicked() = 0;
    // Despite its name, bstrCount carries the channel id in decimal, the text given to ShowNotice:
    // channel 42 goes out as "42" and is parsed back to 42.
    virtual HRESULT OnNotifyLinkClicked(BSTR bstrCount) = 0;
    TT_INTERFACE_END(IHalvoreNotificationCallBack)
};

class ISRMLLanguage : public IUnknown
{
public:
    virtual HRESULT SetLanguage(BSTR bstrLanguage, BOOL bRelabel) = 0;
    virtual HRESULT OnLanguageChanged() = 0;
    TT_INTERFACE_END(ISRMLLanguage)
};

class ISort : public IUnknown
{
public:
    virtual HRESULT GetSortOrder(LONG* pnOrder) = 0;
    TT_INTERFACE_END(ISort)
};

class IHXSkin : public IUnknown
{
public:
    // A plain wide string, not a BSTR, so no length prefix may be assumed.
    virtual HRESULT ApplySkin(const OLECHAR* pszSkin, BOOL bRedraw) = 0;
    TT_INTERFACE_END(IHXSkin)
};

// The host object, reached through the site.
class IHalvoreHost : public IDispatch
{
public:
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT GetConfigManager(IUnknown** ppConfig) = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    // The service of that GUID, which the caller then queries for the same GUID.
    virtual HRESULT QueryService(REFGUID guidService, IUnknown** ppService) = 0;
    TT_INTERFACE_END(IHalvoreHost)
};

class IDispatchRegistration : public IDispatch
{
public:
    virtual HRESULT RegisterDispatch(IDispatch* pPlugIn) = 0;
    virtual HRESULT RevokeDispatch(IDispatch* pPlugIn) = 0;
    TT_INTERFACE_END(IDispatchRegistration)
};

class IStatusText : public IDispatch
{
public:
    // Keep the cookie: it is all that UnregisterStatus accepts.
    virtual HRESULT RegisterStatus(IDispatch* pPlugIn, DWORD* pdwCookie) = 0;
    virtual HRESULT UnregisterStatus(DWORD dwCookie) = 0;
    virtual HRESULT SetStatusText(BSTR bstrText, LONG nPane) = 0;
    virtual HRESULT SetStatusOwner(IDispatch* pPlugIn) = 0;
    TT_INTERFACE_END(IStatusText)
};

class IConfigManager : public IDispatch
{
public:
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT Reserved12() = 0;
    // *pbFound 0 when the host does not know the name.
    virtual HRESULT GetValue(BSTR bstrName, VARIANT* pValue, LONG* pbFound) = 0;
    // The VARIANT is an input passed by value, so the caller still clears it afterwards.
    virtual HRESULT SetValue(BSTR bstrName, VARIANT value) = 0;
    virtual HRESULT OnToolbarCustomized(LONG nWhat) = 0;
    TT_INTERFACE_END(IConfigManager)
};

class IHostNotification : public IUnknown
{
public:
    virtual HRESULT Blink(IDispatch* pPlugIn, LONG nInterval, LONG nDuration) = 0;
    virtual HRESULT BlinkWithText(IDispatch* pPlugIn, LONG nInterval, LONG nDuration,
                                  BSTR bstrText) = 0;
    virtual HRESULT ShowNotice(IDispatch* pPlugIn, BSTR bstrTitle, BSTR bstrText, BSTR bstrCount,
                               LONG nTimeout) = 0;
    TT_INTERFACE_END(IHostNotification)
};

class IPlugInFrame : public IDispatch
{
public:
    virtual HRESULT ActivatePlugIn(IDispatch* pPlugIn) = 0;
    // Reached through the layOutHostBars hook, which queries the site for the frame on every call
    // and does nothing without one.
    virtual HRESULT RecalcBarLayout() = 0;
    TT_INTERFACE_END(IPlugInFrame)
};

// The host's shell UI object, answered as a service (SID_ShellUIHelper).
class IShellUIHelper : public IDispatch
{
public:
    // Asks the user to confirm the favourite's name (the title, a VT_BSTR,
    // to start with) and stores a favourite of the address. S_OK when one
    // was stored, S_FALSE when the user cancelled, an error otherwise.
    virtual HRESULT AddFavorite(BSTR bstrUrl, VARIANT* pvarTitle) = 0;
    TT_INTERFACE_END(IShellUIHelper)
};

class IMenuState : public IUnknown
{
public:
    virtual HRESULT SetMenuState(IDispatch* pPlugIn, BSTR bstrCommand, LONG nState) = 0;
    TT_INTERFACE_END(IMenuState)
};

#undef TT_INTERFACE_END
