// The server side of a component library: the module's lock count (what
// DllCanUnloadNow reports), a class factory over a creation function, the
// site an object keeps (IObjectWithSite's rules) and a connection point that
// keeps advised sinks by cookie and calls them by DISPID.
#pragma once

#include "platform/com/com.h"

#include <atomic>
#include <map>
#include <mutex>

class CModuleLocks
{
public:
    LONG Lock() { return ++m_nLocks; }
    LONG Unlock() { return --m_nLocks; }
    LONG GetLockCount() const { return m_nLocks; }
    // Guards one-time creations (the class factory).
    std::mutex& CriticalSection() { return m_cs; }

private:
    std::atomic<LONG> m_nLocks{0};
    std::mutex m_cs;
};

// Creates an object of the served class for an outer IUnknown (null when not
// aggregated) and queries it for riid.
using PFNCREATEINSTANCE = HRESULT (*)(IUnknown* pOuter, REFIID riid, void** ppv);

// A class factory; each reference it hands out holds nothing of the module
// (the module lock comes from the objects and from LockServer).
class CClassFactory final : public IClassFactory
{
public:
    CClassFactory(CModuleLocks& module, PFNCREATEINSTANCE pfnCreate)
        : m_module(module), m_pfnCreate(pfnCreate)
    {
    }
    virtual ~CClassFactory() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override;
    HRESULT LockServer(BOOL fLock) override;

private:
    CModuleLocks& m_module;
    PFNCREATEINSTANCE m_pfnCreate;
    std::atomic<ULONG> m_nRef{0};
};

// The site of an object: SetSite keeps a reference to the new site and lets
// go of the old one (always S_OK); GetSite answers E_POINTER for a null out
// pointer, E_FAIL with a null result without a site, else the site's
// QueryInterface.
class CSiteHolder
{
public:
    ~CSiteHolder() { SetSite(nullptr); }
    HRESULT SetSite(IUnknown* pSite);
    HRESULT GetSite(REFIID riid, void** ppv) const;
    IUnknown* Site() const { return m_pSite; }

private:
    IUnknown* m_pSite = nullptr;
};

// A connection point for one outgoing dispatch interface. Cookies start at 1
// and are never reused by one point.
class CConnectionPoint final : public IConnectionPoint
{
public:
    CConnectionPoint(IConnectionPointContainer* pContainer, REFIID iid)
        : m_pContainer(pContainer), m_iid(iid)
    {
    }
    virtual ~CConnectionPoint();

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // The point lives inside its container and shares its lifetime.
    ULONG AddRef() override { return m_pContainer->AddRef(); }
    ULONG Release() override { return m_pContainer->Release(); }
    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** pp) override;
    // CONNECT_E_CANNOTCONNECT when the sink does not answer the point's
    // interface (or IDispatch).
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections** ppEnum) override;

    // Calls DISPID dispid without arguments on every sink; the number of
    // sinks whose Invoke succeeded.
    int Fire(DISPID dispid);
    size_t SinkCount() const { return m_sinks.size(); }

private:
    IConnectionPointContainer* m_pContainer;
    IID m_iid;
    DWORD m_nNextCookie = 1;
    std::map<DWORD, IDispatch*> m_sinks;
};
