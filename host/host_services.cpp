/*
 * Gives a plug-in the host it talks to: one reference-counted site object whose interfaces and
 * services mostly log the call and then run a CHostUi callback if one is set. A plug-in reaches
 * them through QueryInterface, QueryService or GetConfigManager; navigation and the shell UI
 * object are members of the site that share its reference count. Options live in the per-user
 * registry, with a table of defaults behind them. A change made through SetValue is stored first
 * and then announced on each live site, so sinks that read the options again see the new value.
 */
#include "host/host_services.h"

#include "host/call_log.h"
#include "platform/registry/registry.h"

#include <map>
#include <vector>
#include <strings.h>

namespace
{
const char kOptionsKey[] = "Software\\Halvore Vorazavu\\Host Options";

// The host's own defaults: tabs on top, ordinary, shown, not sized to text;
// tool bar labels at the right, small icons; new windows in front, pop-up
// killer on.
const std::map<std::string, LONG>& Defaults()
{
    // Built on the first call. The map compares names exactly, so "tab pos" finds no default
    // although "Tab Pos" does.
    static const std::map<std::string, LONG> defaults{
        {"Tab Pos", 0},
        {"Tab PushLike", 0},
        {"Tab Visible", 1},
        {"Tab AutoResize", 0},
        {"Toolbar LabelMode", 1},
        {"Toolbar IconSize", 0},
        {"Web UseContentFilter", 0},
        {"Web ActiveNewWindow", 1},
        {"Web AlwaysNewWindow", 0},
        {"Web EnablePopupKiller", 1},
        {"Web EnableFloatingKiller", 0},
    };
    return defaults;
}

std::string Text(BSTR b)
{
    // The returned string takes its own copy of the characters before the temporary that holds
    // them is destroyed.
    return Utf8FromBstr(b).GetString();
}
} // namespace

// A stored value wins over the default. For a name with neither, the result is false and *pValue
// is left as it was; pValue must not be null.
bool ReadHostOptionValue(const std::string& name, LONG* pValue)
{
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, kOptionsKey, KEY_READ) == ERROR_SUCCESS)
    {
        DWORD v = 0;
        // A value of another type is skipped: the default answers.
        if (key.QueryDWORDValue(name.c_str(), v) == ERROR_SUCCESS)
        {
            *pValue = (LONG)v;
            return true;
        }
    }
    auto it = Defaults().find(name);
    if (it == Defaults().end()) return false;
    *pValue = it->second;
    return true;
}

// Only stores the value and notifies nobody; SetValue fires the change itself, and other callers
// have to use FireConfigChanged.
bool WriteHostOptionValue(const std::string& name, LONG value)
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, kOptionsKey) != ERROR_SUCCESS) return false;
    // The cast keeps the bits, and reading casts them back: -1 is stored as 0xFFFFFFFF and comes
    // out as -1 again.
    return key.SetDWORDValue(name.c_str(), (DWORD)value) == ERROR_SUCCESS;
}

// What the host's services share: each is a part of the site that answers
// its own service id, counts its references on the site and gives no type
// information.
template <class I> class CSiteServiceBase : public I
{
public:
    // The owner is kept without a reference. A service is a member of its owner, so a counted
    // pointer would be a cycle that kept the site alive for good.
    CSiteServiceBase(IUnknown* owner, const GUID& sid) : m_owner(owner), m_sid(sid) {}
    virtual ~CSiteServiceBase() = default;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_sid)
        {
            *ppv = static_cast<I*>(this);
            this->AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // A plug-in that holds only a service keeps the whole site alive. The last Release may
    // therefore delete the site and this service with it, so nothing here may touch members
    // afterwards.
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }
    HRESULT GetTypeInfoCount(UINT* p) override
    {
        if (!p) return E_POINTER;
        *p = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

private:
    IUnknown* m_owner;
    const GUID m_sid;
};

// "Navigate" by name: the address and a flag.
class CNavigationService final : public CSiteServiceBase<IDispatch>
{
public:
    CNavigationService(IUnknown* owner, const CHostUi& ui)
        : CSiteServiceBase(owner, SID_Navigation), m_ui(ui)
    {
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT c, LCID, DISPID* ids) override
    {
        if (!names || !ids) return E_POINTER;
        if (c == 0) return S_OK;
        // Only the first name is looked up, without regard to case; further entries, which would
        // name parameters, are ignored.
        bool known = strcasecmp(Utf8FromBstr(names[0]), "Navigate") == 0;
        ids[0] = known ? 1 : DISPID_UNKNOWN;
        return known ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT* argErr) override
    {
        if (id != 1) return DISP_E_MEMBERNOTFOUND;
        if (!params || params->cArgs < 1 || params->cArgs > 2) return DISP_E_BADPARAMCOUNT;
        // Automation passes arguments in reverse order, so the first one is last in the array: for
        // Navigate(address, flag) cArgs is 2, the address is rgvarg[1] and the flag, which is not
        // used, is rgvarg[0]. With the address alone it is rgvarg[0].
        const VARIANT& url = params->rgvarg[params->cArgs - 1];
        if (url.vt != VT_BSTR)
        {
            // The index reported is the position in rgvarg, not the position in the call as
            // written.
            if (argErr) *argErr = params->cArgs - 1;
            return DISP_E_TYPEMISMATCH;
        }
        CallLog().Write("Navigate " + Text(url.bstrVal));
        if (m_ui.navigate) m_ui.navigate(Text(url.bstrVal));
        return S_OK;
    }

private:
    // Refers to the site's own copy of the callbacks, which lives as long as this service does.
    const CHostUi& m_ui;
};

// The shell UI object: AddFavorite with the address and a title.
class CShellUIHelperService final : public CSiteServiceBase<IShellUIHelper>
{
public:
    CShellUIHelperService(IUnknown* owner, const CHostUi& ui)
        : CSiteServiceBase(owner, SID_ShellUIHelper), m_ui(ui)
    {
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT AddFavorite(BSTR url, VARIANT* pTitle) override
    {
        if (!url) return E_INVALIDARG;
        // A title of any other kind is no title.
        std::string title = pTitle && pTitle->vt == VT_BSTR ? Text(pTitle->bstrVal) : "";
        CallLog().Write("AddFavorite " + Text(url));
        // Without a callback the call counts as failed (-1).
        int result = m_ui.addFavorite ? m_ui.addFavorite(Text(url), title) : -1;
        // 1 becomes S_OK, 0 (cancelled) S_FALSE and -1 E_FAIL. S_FALSE passes a SUCCEEDED test, so
        // a caller that cares about a cancel has to compare the code itself.
        return result > 0 ? S_OK : result == 0 ? S_FALSE : E_FAIL;
    }

private:
    const CHostUi& m_ui;
};

// One object implements all these interfaces with a single AddRef and Release, so a reference
// taken through one may be released through another. Each interface has its own base and hence its
// own pointer value, which is why QueryInterface casts to the exact base before it stores a void
// pointer.
class CHostSite final : public IHalvoreHost,
                        public IDispatchRegistration,
                        public IStatusText,
                        public IConfigManager,
                        public IConnectionPointContainer,
                        public IPlugInFrame,
                        public IHostNotification,
                        public IMenuState
{
public:
    // Joining the list lets a SetValue made on one site reach the sinks of the others; the
    // destructor takes the site out again.
    explicit CHostSite(const CHostUi& ui) : m_ui(ui) { Sites().push_back(this); }
    virtual ~CHostSite() { std::erase(Sites(), this); }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        void* p = nullptr;
        // IUnknown is answered through the same base each time, since COM compares IUnknown
        // pointers to tell whether two interfaces belong to one object. SiteUnknown uses this base
        // too.
        if (riid == IID_IUnknown || riid == IID_IHalvoreHost || riid == IID_IDispatch)
            p = static_cast<IHalvoreHost*>(this);
        else if (riid == SID_DispatchRegistration)
            p = static_cast<IDispatchRegistration*>(this);
        else if (riid == SID_StatusText)
            p = static_cast<IStatusText*>(this);
        else if (riid == IID_IConfigManager)
            p = static_cast<IConfigManager*>(this);
        else if (riid == IID_IConnectionPointContainer)
            p = static_cast<IConnectionPointContainer*>(this);
        else if (riid == IID_IPlugInFrame)
            p = static_cast<IPlugInFrame*>(this);
        else if (riid == IID_IHostNotification && m_ui.bNotifications)
            p = static_cast<IHostNotification*>(this);
        else if (riid == IID_IMenuState)
            p = static_cast<IMenuState*>(this);
        else if (riid == SID_Navigation)
            return m_navigation.QueryInterface(riid, ppv);
        else if (riid == SID_ShellUIHelper)
            return m_shell.QueryInterface(riid, ppv);
        *ppv = p;
        if (!p) return E_NOINTERFACE;
        // Navigation and shell requests have returned by now: their own QueryInterface already
        // added the reference to this same count, and a second one would keep the site from ever
        // being deleted.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        // The new count is held in a local because m_nRef no longer exists after the delete.
        ULONG n = --m_nRef;
        if (n == 0) delete this;
        return n;
    }

    // IDispatch of the host's dual interfaces: they are called by slot.
    HRESULT GetTypeInfoCount(UINT* p) override
    {
        if (!p) return E_POINTER;
        *p = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // IHalvoreHost
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT GetConfigManager(IUnknown** pp) override
    {
        if (!pp) return E_POINTER;
        CallLog().Write("GetConfigManager");
        *pp = static_cast<IConfigManager*>(this);
        // The reference belongs to the caller, even though the configuration manager is the site
        // itself.
        AddRef();
        return S_OK;
    }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT QueryService(REFGUID guid, IUnknown** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        // Only these four ids count as services. Other interfaces of the site, such as the menu
        // states or the plug-in frame, are refused here and must be asked for through
        // QueryInterface.
        if (guid != SID_DispatchRegistration && guid != SID_StatusText && guid != SID_Navigation &&
            guid != SID_ShellUIHelper)
            return E_NOINTERFACE;
        return QueryInterface(guid, (void**)pp);
    }

    // Dispatch registration
    HRESULT RegisterDispatch(IDispatch* p) override
    {
        if (!p) return E_POINTER;
        // The object is logged but not kept, so no reference is taken and RevokeDispatch has none
        // to give back.
        CallLog().Write("RegisterDispatch");
        return S_OK;
    }
    HRESULT RevokeDispatch(IDispatch*) override
    {
        CallLog().Write("RevokeDispatch");
        return S_OK;
    }

    // Status text
    HRESULT RegisterStatus(IDispatch*, DWORD* pCookie) override
    {
        if (!pCookie) return E_POINTER;
        *pCookie = m_nNextStatusCookie++;
        // Cookies count up from 1 separately on each site. They are not remembered, so
        // UnregisterStatus accepts any number.
        CallLog().Write("RegisterStatus " + std::to_string(*pCookie));
        return S_OK;
    }
    HRESULT UnregisterStatus(DWORD cookie) override
    {
        CallLog().Write("UnregisterStatus " + std::to_string(cookie));
        return S_OK;
    }
    HRESULT SetStatusText(BSTR text, LONG pane) override
    {
        CallLog().Write("SetStatusText '" + Text(text) + "' " + std::to_string(pane));
        if (m_ui.showStatus) m_ui.showStatus(Text(text));
        return S_OK;
    }
    HRESULT SetStatusOwner(IDispatch*) override { return S_OK; }

    // Configuration manager
    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved11() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT GetValue(BSTR name, VARIANT* pValue, LONG* pbFound) override
    {
        // An unknown name is not an error: the call returns S_OK with *pbFound 0 and leaves pValue
        // untouched, so callers must test the flag and not just the result.
        if (!pValue || !pbFound) return E_POINTER;
        LONG v = 0;
        *pbFound = ReadHostOptionValue(Text(name), &v) ? 1 : 0;
        CallLog().Write("GetValue " + Text(name));
        if (*pbFound)
        {
            // Frees whatever the caller's VARIANT held, such as a string. The caller must have
            // initialised it, or this would act on garbage.
            VariantClear(pValue);
            pValue->vt = VT_I4;
            pValue->lVal = v;
        }
        return S_OK;
    }
    HRESULT SetValue(BSTR name, VARIANT value) override
    {
        LONG v = 0;
        // Only the two plain 32-bit integer types are taken. A VT_BOOL or a VT_BSTR holding "1" is
        // refused before anything is logged or stored.
        if (value.vt != VT_I4 && value.vt != VT_INT) return DISP_E_TYPEMISMATCH;
        VariantToLong(value, &v);
        CallLog().Write("SetValue " + Text(name) + " " + std::to_string(v) +
                        (value.vt == VT_INT ? " VT_INT" : " VT_I4"));
        // A write that fails ends here, so no sink is told of a change that did not happen.
        if (!WriteHostOptionValue(Text(name), v)) return E_FAIL;
        // One store serves every plug-in: each site's sinks hear the change.
        std::vector<CHostSite*> sites = Sites();
        // The site that made the call is among those told, so a plug-in also hears of its own
        // changes.
        for (CHostSite* site : sites)
            site->FireConfigChanged();
        return S_OK;
    }
    HRESULT OnToolbarCustomized(LONG what) override
    {
        CallLog().Write("OnToolbarCustomized " + std::to_string(what));
        return S_OK;
    }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** pp) override
    {
        if (pp) *pp = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override
    {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        // The site has a single connection point, for the configuration events; any other event
        // interface is refused with *pp null.
        if (riid != DIID_IConfigManagerEvents) return E_NOINTERFACE;
        CallLog().Write("FindConnectionPoint");
        *pp = &m_point;
        m_point.AddRef();
        return S_OK;
    }

    // Plug-in frame
    HRESULT ActivatePlugIn(IDispatch*) override
    {
        // The object passed in is not needed: a site serves one plug-in, so the callback already
        // stands for it.
        CallLog().Write("ActivatePlugIn");
        if (m_ui.bringPlugInForward) m_ui.bringPlugInForward();
        return S_OK;
    }
    HRESULT RecalcBarLayout() override
    {
        CallLog().Write("RecalcBarLayout");
        if (m_ui.layOutBars) m_ui.layOutBars();
        return S_OK;
    }

    // Notifications: shown in the status bar.
    HRESULT Blink(IDispatch*, LONG nPeriod, LONG nLength) override
    {
        // There is no text to show, so unlike BlinkWithText this leaves the status bar alone.
        CallLog().Write("Blink " + std::to_string(nPeriod) + " " + std::to_string(nLength));
        return S_OK;
    }
    HRESULT BlinkWithText(IDispatch*, LONG nPeriod, LONG nLength, BSTR text) override
    {
        CallLog().Write("BlinkWithText " + std::to_string(nPeriod) + " " + std::to_string(nLength) +
                        " '" + Text(text) + "'");
        if (m_ui.showStatus) m_ui.showStatus(Text(text));
        return S_OK;
    }
    HRESULT ShowNotice(IDispatch*, BSTR title, BSTR text, BSTR count, LONG nShowMs) override
    {
        CallLog().Write("ShowNotice " + Text(title) + " '" + Text(text) + "' '" + Text(count) +
                        "' " + std::to_string(nShowMs));
        // The three texts become one line: title "News", text "New items" and count "2" show as
        // "News: New items (2)". The display time is only logged.
        if (m_ui.showStatus)
            m_ui.showStatus(Text(title) + ": " + Text(text) + " (" + Text(count) + ")");
        return S_OK;
    }

    // Menu states
    HRESULT SetMenuState(IDispatch*, BSTR command, LONG state) override
    {
        CallLog().Write("SetMenuState " + Text(command) + " " + std::to_string(state));
        if (m_ui.setMenuState) m_ui.setMenuState(Text(command), state);
        return S_OK;
    }

    // Reaches the sinks of this site only. The event does not say which option changed, so a sink
    // has to read again those it uses. With two live sites, one SetValue writes the log line
    // twice.
    void FireConfigChanged()
    {
        CallLog().Write("configuration changed");
        m_point.Fire(DISPID_CONFIGCHANGED);
    }

private:
    // The live sites, one per plug-in, on the user-interface thread.
    static std::vector<CHostSite*>& Sites()
    {
        // The pointers hold no references; an entry stays valid because the destructor removes it.
        static std::vector<CHostSite*> sites;
        return sites;
    }

    // Starts at 1 for the reference that CreateHostSite hands to its caller. The count is a plain
    // integer, so AddRef and Release belong on the user-interface thread.
    ULONG m_nRef = 1;
    // A copy: changing the CHostUi given to CreateHostSite later has no effect here. Both services
    // below refer to this member, so it is declared before them and outlives them.
    CHostUi m_ui;
    DWORD m_nNextStatusCookie = 1;
    CConnectionPoint m_point{this, DIID_IConfigManagerEvents};
    // Several bases lead to IUnknown, so the cast has to name one of them; AddRef and Release
    // arrive at the site's count whichever is chosen.
    CNavigationService m_navigation{static_cast<IHalvoreHost*>(this), m_ui};
    CShellUIHelperService m_shell{static_cast<IHalvoreHost*>(this), m_ui};
};

CHostSite* CreateHostSite(const CHostUi& ui)
{
    // The caller ends its ownership with Release, not delete, since a plug-in may still hold
    // references.
    return new CHostSite(ui);
}

IUnknown* SiteUnknown(CHostSite* site)
{
    // Adds no reference: the pointer is good only as long as the caller, or someone else, holds
    // one.
    return static_cast<IHalvoreHost*>(site);
}

void FireConfigChanged(CHostSite* site)
{
    // Tells one site only, unlike SetValue. After a direct WriteHostOptionValue, a host with
    // several plug-ins calls this for each of their sites.
    site->FireConfigChanged();
}
