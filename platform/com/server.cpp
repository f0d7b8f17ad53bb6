/*
 * Implements reference counting and calls for a component's class factory, its site pointer and
 * its event connections. The factory passes creation to a function pointer and deletes itself when
 * its count reaches zero, while a connection point forwards its counting to its container. Sinks
 * enter a map through Advise, which hands out the cookie that Unadvise needs, and Fire calls
 * whatever the map holds at that moment.
 */
#include "platform/com/server.h"

#include <new>
#include <vector>

HRESULT CClassFactory::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory)
    {
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CClassFactory::Release()
{
    // The count is kept in a local because no member may be read after delete this.
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

HRESULT CClassFactory::CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // An aggregating outer object may only ask for IUnknown.
    if (pOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    return m_pfnCreate(pOuter, riid, ppv);
}

HRESULT CClassFactory::LockServer(BOOL fLock)
{
    if (fLock)
        m_module.Lock();
    else
        m_module.Unlock();
    return S_OK;
}

HRESULT CSiteHolder::SetSite(IUnknown* pSite)
{
    if (pSite == m_pSite) return S_OK;
    // The new site is referenced and stored before the old one is released, so code run by that
    // Release already finds the new site in place.
    if (pSite) pSite->AddRef();
    IUnknown* old = m_pSite;
    m_pSite = pSite;
    if (old) old->Release();
    return S_OK;
}

HRESULT CSiteHolder::GetSite(REFIID riid, void** ppv) const
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!m_pSite) return E_FAIL;
    return m_pSite->QueryInterface(riid, ppv);
}

CConnectionPoint::~CConnectionPoint()
{
    for (auto& s : m_sinks)
        s.second->Release();
}

HRESULT CConnectionPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint)
    {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* pIID)
{
    if (!pIID) return E_POINTER;
    *pIID = m_iid;
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** pp)
{
    if (!pp) return E_POINTER;
    *pp = m_pContainer;
    // The caller receives a counted pointer and must release it.
    m_pContainer->AddRef();
    return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pUnkSink || !pdwCookie) return E_POINTER;
    *pdwCookie = 0;
    IDispatch* pDisp = nullptr;
    // The pointer is stored as IDispatch whichever query succeeds, so m_iid must name an interface
    // derived from it. The reference from QueryInterface belongs to the map until Unadvise or the
    // destructor releases it.
    if (FAILED(pUnkSink->QueryInterface(m_iid, (void**)&pDisp)) || !pDisp)
    {
        if (FAILED(pUnkSink->QueryInterface(IID_IDispatch, (void**)&pDisp)) || !pDisp)
            return CONNECT_E_CANNOTCONNECT;
    }
    DWORD cookie = m_nNextCookie++;
    m_sinks[cookie] = pDisp;
    *pdwCookie = cookie;
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD dwCookie)
{
    auto it = m_sinks.find(dwCookie);
    if (it == m_sinks.end()) return CONNECT_E_NOCONNECTION;
    IDispatch* pDisp = it->second;
    // The entry goes before the Release, so a sink that calls back in no longer finds its cookie.
    m_sinks.erase(it);
    pDisp->Release();
    return S_OK;
}

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** ppEnum)
{
    if (ppEnum) *ppEnum = nullptr;
    return E_NOTIMPL;
}

int CConnectionPoint::Fire(DISPID dispid)
{
    // A sink may unadvise itself while being called: call a snapshot.
    std::vector<IDispatch*> sinks;
    for (auto& s : m_sinks)
    {
        // The extra reference keeps a sink alive until its turn, even if an earlier sink's handler
        // unadvises it.
        s.second->AddRef();
        sinks.push_back(s.second);
    }
    int n = 0;
    for (IDispatch* p : sinks)
    {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (SUCCEEDED(
                p->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr)))
            ++n;
        p->Release();
    }
    return n;
}
