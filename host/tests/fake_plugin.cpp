// A small plug-in library for the host's tests. Its object makes a coloured
// page, answers a tool bar and a status bar (plain panels the host must
// place), and once the host has started every plug-in it asks the host's
// navigation service to open a page and changes one host option through the
// configuration manager, so that the other plug-ins' configuration sinks
// receive the change event; last it brings its own page forward.
#include "feedreader/plugin/tidewell_interfaces.h"
#include "platform/ui/messages/child_window.h"

#include <atomic>
#include <wx/app.h>
#include <wx/panel.h>
#include <wx/stattext.h>

// C linkage keeps the plain names that dlsym looks up, and default visibility exports them even
// when the library is built with hidden symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// Counts the living plug-in objects and the LockServer locks together; DllCanUnloadNow answers
// S_OK only at zero.
std::atomic<long> g_nLocks{0};

// The page comes first, as the tool bar is built inside it, while the status bar goes into a
// parent the host names. InitializePlugIn only queues its work, which reaches the host through the
// site given to SetSite. ShutdownPlugIn destroys the windows; the object itself lives until its
// last reference is released.
class CFakePlugIn final : public IEmbeddedWindow,
                          public IPlugInObject,
                          public IToolBar,
                          public IStatusBar,
                          public IObjectWithSite
{
public:
    CFakePlugIn() { ++g_nLocks; }
    ~CFakePlugIn()
    {
        if (m_pSite) m_pSite->Release();
        --g_nLocks;
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        void* p = nullptr;
        // IUnknown can be reached through all five bases, so one of them is chosen for good: COM
        // tells objects apart by comparing this pointer. The other casts matter too, as each base
        // has its own address within the object.
        if (riid == IID_IUnknown || riid == IID_IEmbeddedWindow)
            p = static_cast<IEmbeddedWindow*>(this);
        else if (riid == IID_IPlugInObject)
            p = static_cast<IPlugInObject*>(this);
        else if (riid == IID_IToolBar)
            p = static_cast<IToolBar*>(this);
        else if (riid == IID_IStatusBar)
            p = static_cast<IStatusBar*>(this);
        else if (riid == IID_IObjectWithSite)
            p = static_cast<IObjectWithSite*>(this);
        *ppv = p;
        // By now *ppv is null for an unknown interface, and no reference has been taken.
        if (!p) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_nRef; }
    ULONG Release() override
    {
        // The count is copied first, because m_nRef is gone once the object has deleted itself.
        ULONG n = --m_nRef;
        if (n == 0) delete this;
        return n;
    }

    HRESULT SetSite(IUnknown* site) override
    {
        // The new site is referenced before the old one is released, so setting the same site
        // again cannot drop its last reference in between. A null site just lets the old one go.
        if (site) site->AddRef();
        if (m_pSite) m_pSite->Release();
        m_pSite = site;
        return S_OK;
    }
    HRESULT GetSite(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return m_pSite ? m_pSite->QueryInterface(riid, ppv) : E_FAIL;
    }

    HRESULT CreateEmbeddedWindow(HWND parent, RECT*) override
    {
        wxWindow* host = WxWindowFromHandle(parent);
        if (!host) return E_FAIL;
        // The page is a child of the host's window and takes the client size that window has at
        // this moment.
        m_pPage = new wxPanel(host, wxID_ANY, wxPoint(0, 0), host->GetClientSize());
        m_pPage->SetBackgroundColour(wxColour(230, 240, 255));
        new wxStaticText(m_pPage, wxID_ANY, "Second plug-in page", wxPoint(20, 20));
        return S_OK;
    }
    HRESULT GetEmbeddedWindow(HWND* p) override
    {
        *p = HandleFromWxWindow(m_pPage);
        return S_OK;
    }
    HRESULT GetEmbeddedTitle(BSTR* p) override
    {
        *p = SysAllocStringUtf8("Second");
        return S_OK;
    }
    HRESULT Reserved6() override { return S_OK; }
    HRESULT Reserved7() override { return S_OK; }
    HRESULT OnEmbeddedActivate() override { return S_OK; }
    HRESULT OnEmbeddedDeactivate() override { return S_OK; }
    HRESULT Reserved10(LONG_PTR) override { return S_OK; }

    HRESULT GetPlugInName(BSTR* p) override
    {
        *p = SysAllocStringUtf8("Second");
        return S_OK;
    }
    // The description is the name again; each call allocates a new string.
    HRESULT GetPlugInDescription(BSTR* p) override { return GetPlugInName(p); }
    HRESULT GetPlugInIcons(HICON*, HICON*) override { return E_NOTIMPL; }
    HRESULT ClearHostStatus() override { return S_OK; }
    HRESULT InitializePlugIn() override
    {
        // After every plug-in has started: one page through the navigation
        // service, and one option change through the configuration manager.
        AddRef();
        wxTheApp->CallAfter(
            [this]
            {
                // The page is brought forward after the navigation, which may have put another
                // page in front. Release comes last because it may delete the object.
                Navigate("about:blank");
                ChangeOption("Tab Pos", 1);
                BringForward();
                Release();
            });
        return S_OK;
    }
    HRESULT ShutdownPlugIn() override
    {
        // The bars and the page are this library's windows: they go before
        // the library is unloaded.
        for (wxWindow** w : {&m_pToolBar, &m_pStatusBar, &m_pPage})
        {
            // The tool bar is destroyed before the page: as its child it would otherwise go with
            // the page and leave m_pToolBar pointing at nothing. A window whose handle no longer
            // leads back to a wxWindow is passed over, and clearing each pointer lets a second
            // shutdown find nothing to do.
            if (*w && WxWindowFromHandle(HandleFromWxWindow(*w))) (*w)->Destroy();
            *w = nullptr;
        }
        return S_OK;
    }

    HRESULT CreatePlugInToolBar(LONG_PTR) override
    {
        // Without CreateEmbeddedWindow before it there is no parent for the bar.
        if (!m_pPage) return E_FAIL;
        m_pToolBar = new wxPanel(m_pPage, wxID_ANY, wxDefaultPosition, wxSize(240, 26));
        m_pToolBar->SetBackgroundColour(wxColour(255, 200, 120));
        new wxStaticText(m_pToolBar, wxID_ANY, "Second tool bar", wxPoint(6, 4));
        return S_OK;
    }
    HRESULT GetPlugInToolBar(HWND* p) override
    {
        *p = HandleFromWxWindow(m_pToolBar);
        return m_pToolBar ? S_OK : E_FAIL;
    }
    HRESULT CreatePlugInStatusBar(HWND parent) override
    {
        wxWindow* host = WxWindowFromHandle(parent);
        if (!host) return E_FAIL;
        m_pStatusBar = new wxPanel(host, wxID_ANY, wxDefaultPosition, wxSize(200, 20));
        m_pStatusBar->SetBackgroundColour(wxColour(180, 230, 180));
        new wxStaticText(m_pStatusBar, wxID_ANY, "Second status bar", wxPoint(6, 2));
        return S_OK;
    }
    HRESULT GetPlugInStatusBar(HWND* p) override
    {
        *p = HandleFromWxWindow(m_pStatusBar);
        return m_pStatusBar ? S_OK : E_FAIL;
    }

private:
    // Empty when no site is set or the site does not offer the interface; the callers test for
    // that. The smart pointer releases the reference.
    CComPtr<IHalvoreHost> Host()
    {
        CComPtr<IHalvoreHost> host;
        if (m_pSite) host.QueryFrom(m_pSite, IID_IHalvoreHost);
        return host;
    }
    // Calls the service by method name: the name is turned into a DISPID, which Invoke then runs.
    // A step that fails ends the attempt quietly, so a host without the service is simply left
    // alone.
    void Navigate(const char* url)
    {
        CComPtr<IHalvoreHost> host = Host();
        CComPtr<IUnknown> unk;
        if (!host || FAILED(host->QueryService(SID_Navigation, &unk)) || !unk) return;
        CComPtr<IDispatch> nav;
        if (FAILED(nav.QueryFrom(unk, IID_IDispatch))) return;
        CComBSTR name("Navigate");
        LPOLESTR names[] = {name};
        DISPID id = 0;
        if (FAILED(nav->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return;
        VARIANT args[2];
        // IDispatch takes its arguments in reverse order: the address, the first argument, sits in
        // args[1] and the number, the second, in args[0].
        args[1].vt = VT_BSTR;
        args[1].bstrVal = SysAllocStringUtf8(url);
        args[0].vt = VT_I4;
        args[0].lVal = 1;
        DISPPARAMS params{args, nullptr, 2, 0};
        nav->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        // The caller keeps ownership of the arguments, so the string is freed here; the integer
        // holds nothing to free.
        VariantClear(&args[1]);
    }
    void BringForward()
    {
        CComPtr<IPlugInFrame> frame;
        // This interface is asked of the site itself, not of the host object that Host() returns.
        if (m_pSite && SUCCEEDED(frame.QueryFrom(m_pSite, IID_IPlugInFrame)))
            frame->ActivatePlugIn(nullptr);
    }
    void ChangeOption(const char* name, LONG value)
    {
        CComPtr<IHalvoreHost> host = Host();
        CComPtr<IUnknown> unk;
        if (!host || FAILED(host->GetConfigManager(&unk)) || !unk) return;
        CComPtr<IConfigManager> config;
        if (FAILED(config.QueryFrom(unk, IID_IConfigManager))) return;
        // An integer variant owns no memory and needs no clearing; the name's string is freed by
        // CComBSTR.
        VARIANT v;
        v.vt = VT_I4;
        v.lVal = value;
        CComBSTR bstrName(name);
        config->SetValue(bstrName, v);
    }

    // Starts at zero, so whoever creates the object must take a reference before calling anything
    // that might release one.
    ULONG m_nRef = 0;
    // A counted reference, taken in SetSite and given back there or in the destructor.
    IUnknown* m_pSite = nullptr;
    // The three windows belong to their wxWidgets parents; these pointers only remember them for
    // the getters and for ShutdownPlugIn.
    wxWindow* m_pPage = nullptr;
    wxWindow* m_pToolBar = nullptr;
    wxWindow* m_pStatusBar = nullptr;
};

class CFakeFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    // The one factory is a static object and is not deleted by counting, so the counts are fixed
    // numbers, and QueryInterface above hands out the pointer without calling AddRef.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // Refused before anything is created, as the object cannot become part of another one.
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* p = new CFakePlugIn;
        // Holds the object during the query. On success the count goes 1, 2 and back to 1, the
        // caller's reference; if the interface is unknown it falls from 1 to 0 and the object
        // deletes itself.
        p->AddRef();
        HRESULT hr = p->QueryInterface(riid, ppv);
        p->Release();
        return hr;
    }
    HRESULT LockServer(BOOL bLock) override
    {
        // A lock weighs as much as an object: one object and one lock make 2, and both must go
        // before the library may be unloaded.
        g_nLocks += bLock ? 1 : -1;
        return S_OK;
    }
};
} // namespace

FAKE_EXPORT HRESULT DllCanUnloadNow()
{
    return g_nLocks == 0 ? S_OK : S_FALSE;
}

FAKE_EXPORT HRESULT DllGetClassObject(const CLSID&, const IID& riid, void** ppv)
{
    // The class identifier is not looked at, so this factory answers for whichever one the library
    // is registered under. It is built on the first call.
    static CFakeFactory factory;
    return factory.QueryInterface(riid, ppv);
}
