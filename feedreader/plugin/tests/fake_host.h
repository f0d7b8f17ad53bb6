// A host for the plug-in tests: a site object answering the host interface,
// its dispatch registration and status text services, and a configuration
// manager with a table of option values and a connection point for its
// events. Every call is written to a log, in order.
#pragma once

#include "feedreader/plugin/tests/fake_dispatch.h"
#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/com/server.h"

#include <map>
#include <string>
#include <vector>

class CFakeHost;

// Has no life of its own: it is a member of the host and passes AddRef and Release on to it, so
// the host's m_nRef counts references to both objects.
class CFakeConfig final : public CFakeConfigBase, public IConnectionPointContainer
{
public:
    explicit CFakeConfig(CFakeHost* host) : m_host(host) {}
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetValue(BSTR name, VARIANT* pValue, LONG* pbFound) override;
    HRESULT SetValue(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT OnToolbarCustomized(LONG) override { return E_NOTIMPL; }
    HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** pp) override
    {
        *pp = nullptr;
        if (riid != DIID_IConfigManagerEvents) return E_NOINTERFACE;
        *pp = &m_point;
        m_point.AddRef();
        return S_OK;
    }

    // Keyed by option name in UTF-8. A test fills it; a name that is not here is reported as not
    // found, not as an error.
    std::map<std::string, LONG> m_values;
    bool m_bValuesAsInt = false; // answer VT_INT instead of VT_I4
    CConnectionPoint m_point{this, DIID_IConfigManagerEvents};

private:
    CFakeHost* m_host;
};

// Three flags take parts of the host away, to show how a plug-in behaves under a host that lacks
// them. Some methods compare the IDispatch they are given with the registered one, and their log
// text differs when it is another.
class CFakeHost final : public IHalvoreHost,
                        public IDispatchRegistration,
                        public IStatusText,
                        public IHostNotification,
                        public IPlugInFrame,
                        public IShellUIHelper,
                        public IMenuState
{
public:
    CFakeHost() : m_config(this) {}

    HRESULT GetTypeInfoCount(UINT* p) override
    {
        *p = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        void* p = nullptr;
        // IUnknown is reached through several bases, so one of them is chosen for it, and each
        // answer casts to its own base because their addresses within the object differ. The
        // service identifiers are accepted here too, since QueryService passes them on.
        if (riid == IID_IUnknown || riid == IID_IHalvoreHost)
            p = static_cast<IHalvoreHost*>(this);
        else if (riid == SID_DispatchRegistration && m_bServices)
            p = static_cast<IDispatchRegistration*>(this);
        else if (riid == SID_StatusText && m_bServices)
            p = static_cast<IStatusText*>(this);
        else if (riid == SID_ShellUIHelper && m_bServices)
            p = static_cast<IShellUIHelper*>(this);
        else if (riid == IID_IHostNotification && m_bNotifications)
            p = static_cast<IHostNotification*>(this);
        else if (riid == IID_IPlugInFrame && m_bNotifications)
            p = static_cast<IPlugInFrame*>(this);
        else if (riid == IID_IMenuState && m_bNotifications)
            p = static_cast<IMenuState*>(this);
        *ppv = p;
        if (!p) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_nRef; }
    // Only counts: reaching zero deletes nothing, so whoever created the host also ends it. A test
    // can compare m_nRef with its starting value of 1 to find unreleased references.
    ULONG Release() override { return --m_nRef; }

    // IHalvoreHost
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT GetConfigManager(IUnknown** pp) override
    {
        m_log.push_back("GetConfigManager");
        *pp = nullptr;
        if (!m_bConfig) return E_NOINTERFACE;
        *pp = static_cast<IConfigManager*>(&m_config);
        // Raises the host's own m_nRef, say from 1 to 2; the caller's Release on the manager
        // brings it back.
        m_config.AddRef();
        return S_OK;
    }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT QueryService(REFGUID guid, IUnknown** pp) override
    {
        *pp = nullptr;
        if (!m_bServices) return E_NOINTERFACE;
        return QueryInterface(guid, (void**)pp);
    }

    // IShellUIHelper
    HRESULT AddFavorite(BSTR url, VARIANT* pTitle) override
    {
        m_log.push_back("AddFavorite " + std::string(Utf8FromBstr(url).GetString()) + " " +
                        (pTitle && pTitle->vt == VT_BSTR
                             ? std::string(Utf8FromBstr(pTitle->bstrVal).GetString())
                             : std::string("(no title)")));
        return S_OK;
    }

    // IDispatchRegistration
    HRESULT RegisterDispatch(IDispatch* p) override
    {
        m_log.push_back("RegisterDispatch");
        // Kept without AddRef, for comparison by address; the registration does not keep the
        // plug-in's object alive.
        m_pRegistered = p;
        return S_OK;
    }
    HRESULT RevokeDispatch(IDispatch* p) override
    {
        // The remembered pointer is left as it is, so calls made after the revocation are still
        // compared with it.
        m_log.push_back(p == m_pRegistered ? "RevokeDispatch" : "RevokeDispatch other");
        return S_OK;
    }
    // IStatusText
    HRESULT RegisterStatus(IDispatch*, DWORD* pCookie) override
    {
        // Each registration gets cookie 77, so a caller that hands its cookie back is logged as
        // "UnregisterStatus 77".
        m_log.push_back("RegisterStatus");
        *pCookie = 77;
        return S_OK;
    }
    HRESULT UnregisterStatus(DWORD cookie) override
    {
        m_log.push_back("UnregisterStatus " + std::to_string(cookie));
        return S_OK;
    }
    HRESULT SetStatusText(BSTR text, LONG pane) override
    {
        m_log.push_back("SetStatusText '" + std::string(Utf8FromBstr(text).GetString()) + "' " +
                        std::to_string(pane));
        return S_OK;
    }
    HRESULT SetStatusOwner(IDispatch*) override
    {
        m_log.push_back("SetStatusOwner");
        return S_OK;
    }

    // IHostNotification
    HRESULT Blink(IDispatch*, LONG nInterval, LONG nDuration) override
    {
        m_log.push_back("Blink " + std::to_string(nInterval) + " " + std::to_string(nDuration));
        return S_OK;
    }
    HRESULT BlinkWithText(IDispatch*, LONG nInterval, LONG nDuration, BSTR text) override
    {
        m_log.push_back("BlinkWithText " + std::to_string(nInterval) + " " +
                        std::to_string(nDuration) + " '" + Utf8FromBstr(text).GetString() + "'");
        return S_OK;
    }
    HRESULT ShowNotice(IDispatch*, BSTR title, BSTR text, BSTR count, LONG nTime) override
    {
        m_log.push_back(std::string("ShowNotice ") + Utf8FromBstr(title).GetString() + " '" +
                        Utf8FromBstr(text).GetString() + "' '" + Utf8FromBstr(count).GetString() +
                        "' " + std::to_string(nTime));
        return S_OK;
    }
    // IPlugInFrame
    HRESULT ActivatePlugIn(IDispatch* p) override
    {
        m_log.push_back(p == m_pRegistered ? "ActivatePlugIn" : "ActivatePlugIn other");
        return S_OK;
    }
    HRESULT RecalcBarLayout() override
    {
        m_log.push_back("RecalcBarLayout");
        return S_OK;
    }
    // IMenuState
    HRESULT SetMenuState(IDispatch* p, BSTR command, LONG nState) override
    {
        // For the registered object, command "Go" with state 1 gives "SetMenuState Go 1"; for
        // another object the line starts with "other ".
        m_log.push_back(std::string(p == m_pRegistered ? "" : "other ") + "SetMenuState " +
                        Utf8FromBstr(command).GetString() + " " + std::to_string(nState));
        return S_OK;
    }

    ULONG m_nRef = 1;
    // Governs the three service identifiers in QueryInterface and the whole of QueryService.
    bool m_bServices = true;
    // Governs IHostNotification, IPlugInFrame and IMenuState together.
    bool m_bNotifications = true;
    bool m_bConfig = true;
    IDispatch* m_pRegistered = nullptr;
    // Shared with m_config, whose GetValue writes here as well, so reads of options appear in
    // sequence with calls on the host.
    std::vector<std::string> m_log;
    CFakeConfig m_config;
};

inline HRESULT CFakeConfig::QueryInterface(REFIID riid, void** ppv)
{
    void* p = nullptr;
    if (riid == IID_IUnknown || riid == IID_IConfigManager)
        p = static_cast<IConfigManager*>(this);
    else if (riid == IID_IConnectionPointContainer)
        p = static_cast<IConnectionPointContainer*>(this);
    *ppv = p;
    if (!p) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Defined after CFakeHost because it calls into the host, which is only forward-declared where
// CFakeConfig stands.
inline ULONG CFakeConfig::AddRef()
{
    return m_host->AddRef();
}

inline ULONG CFakeConfig::Release()
{
    return m_host->Release();
}

inline HRESULT CFakeConfig::GetValue(BSTR name, VARIANT* pValue, LONG* pbFound)
{
    std::string n = Utf8FromBstr(name).GetString();
    m_host->m_log.push_back("GetValue " + n);
    auto it = m_values.find(n);
    *pbFound = it != m_values.end();
    // Not found is still S_OK: *pbFound is 0 and pValue keeps what the caller put there, so a
    // default set beforehand survives.
    if (it == m_values.end()) return S_OK;
    // Frees what the variant held before it is overwritten, so the caller must have initialised
    // it.
    VariantClear(pValue);
    // Both forms carry the same 32-bit number under a different vt, for trying a reader that tests
    // the type.
    if (m_bValuesAsInt)
    {
        pValue->vt = VT_INT;
        pValue->intVal = it->second;
    }
    else
    {
        pValue->vt = VT_I4;
        pValue->lVal = it->second;
    }
    return S_OK;
}
