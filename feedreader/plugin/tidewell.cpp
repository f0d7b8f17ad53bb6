/*
 * Implements the plug-in object's COM identity, its automation calls, its embedded window and its
 * access to the host's services. Automation calls and calls from page scripts meet in the same
 * four methods, which send a message to the plug-in window or use the parts table. The wizard and
 * tab calls therefore need CreateEmbeddedWindow to have run: without a window, subscribing fails
 * and Navigate does nothing. Host services are looked up through the site on each call, and a
 * missing one comes back as an empty pointer. The configuration sink shares the object's reference
 * count and passes it the change event.
 */
#include "feedreader/plugin/tidewell.h"

#include "feedreader/engine/filter_manager.h"
#include "feedreader/engine/update_bot.h"
#include "feedreader/plugin/plugin_globals.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell_module.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/plugin/tidewell_typelib.h"

#include "feedreader/store/charset_map.h"
#include "feedreader/store/entity_map.h"
#include "feedreader/store/followed_address.h"
#include "feedreader/store/news_database.h"
#include "feedreader/store/news_options.h"

#include <new>
#include <strings.h>

// ---- the configuration-event sink ----------------------------------------------

HRESULT CConfigEventSink::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    // The sink answers for itself only: a query made here cannot reach ITidewell or the owner's
    // other interfaces.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_IConfigManagerEvents)
    {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CConfigEventSink::AddRef()
{
    // The sink is a member of its owner and cannot outlive it, so a reference to the sink has to
    // keep the whole owner alive.
    return m_pOwner->AddRef();
}

ULONG CConfigEventSink::Release()
{
    // This may be the last reference; the owner and this sink are then gone when the call returns,
    // so no member may be touched after it.
    return m_pOwner->Release();
}

HRESULT CConfigEventSink::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CConfigEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** pp)
{
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
}

HRESULT CConfigEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT CConfigEventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                 EXCEPINFO*, UINT*)
{
    // The event's arguments are not read; OnConfigChanged fetches the current options itself.
    if (dispid == DISPID_CONFIGCHANGED) m_pOwner->OnConfigChanged();
    return S_OK;
}

// ---- creation and identity ----------------------------------------------------------

CTidewell::CTidewell() : m_dispatch(ITidewellDesc())
{
    TidewellModule().Lock();
    AddMenuCommands();
}

HRESULT CTidewell::CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (pOuter) return CLASS_E_NOAGGREGATION;
    auto* p = new (std::nothrow) CTidewell;
    if (!p) return E_OUTOFMEMORY;
    // The count starts at 0. This makes it 1, a successful query makes it 2, and the Release below
    // leaves the caller's 1. When the query fails, that Release brings it to 0 and deletes the
    // object, which nobody could otherwise free.
    p->AddRef();
    HRESULT hr = p->QueryInterface(riid, ppv);
    p->Release();
    return hr;
}

HRESULT CTidewell::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    // Each cast moves the pointer to the base that the caller will use, so a plain this would give
    // the wrong function table. IUnknown has to give the same pointer every time, since COM
    // compares objects by it.
    void* p = nullptr;
    // The interface map, in map order; IUnknown is the first entry's.
    if (riid == IID_ITidewell || riid == IID_IDispatch || riid == IID_IUnknown)
        p = static_cast<ITidewell*>(this);
    else if (riid == IID_IObjectWithSite)
        p = static_cast<IObjectWithSite*>(this);
    else if (riid == IID_IEmbeddedWindow)
        p = static_cast<IEmbeddedWindow*>(this);
    else if (riid == IID_IPlugInObject)
        p = static_cast<IPlugInObject*>(this);
    else if (riid == IID_IToolBar)
        p = static_cast<IToolBar*>(this);
    else if (riid == IID_IStatusBar)
        p = static_cast<IStatusBar*>(this);
    else if (riid == IID_IAddressBarSink)
        p = static_cast<IAddressBarSink*>(this);
    else if (riid == IID_IPlugInMenu)
        p = static_cast<IPlugInMenu*>(this);
    else if (riid == IID_IMsgFilter)
        p = static_cast<IMsgFilter*>(this);
    else if (riid == IID_ISysWinBarSink)
        p = static_cast<ISysWinBarSink*>(this);
    else if (riid == IID_IHalvoreNotificationCallBack)
        p = static_cast<IHalvoreNotificationCallBack*>(this);
    else if (riid == IID_ISRMLLanguage)
        p = static_cast<ISRMLLanguage*>(this);
    else if (riid == IID_ISort)
        p = static_cast<ISort*>(this);
    else if (riid == IID_IHXSkin)
        p = static_cast<IHXSkin*>(this);
    *ppv = p;
    if (!p) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// A plain counter: every call comes on the host's user-interface thread.
ULONG CTidewell::AddRef()
{
    return ++m_nRef;
}

ULONG CTidewell::Release()
{
    // The new count is kept in a local because m_nRef no longer exists after the delete.
    ULONG n = --m_nRef;
    if (n == 0) delete this;
    return n;
}

// ---- automation ------------------------------------------------------------------------

HRESULT CTidewell::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo) return E_POINTER;
    // The type description is ours in code; no ITypeInfo object is offered.
    *pctinfo = 0;
    return S_OK;
}

HRESULT CTidewell::GetTypeInfo(UINT, LCID, ITypeInfo** pp)
{
    if (pp) *pp = nullptr;
    return E_NOTIMPL;
}

HRESULT CTidewell::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                 DISPID* rgDispId)
{
    return m_dispatch.GetIDsOfNames(riid, rgszNames, cNames, rgDispId);
}

HRESULT CTidewell::Invoke(DISPID dispid, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pParams,
                          VARIANT* pVarResult, EXCEPINFO*, UINT* puArgErr)
{
    if (riid != IID_NULL) return E_INVALIDARG;
    // The function below reads a[0], and for id 3 also a[1], as BSTRs without checking them. It
    // relies on the dispatch table passing the arguments that ITidewellDesc describes, and the ids
    // must agree with that description.
    return m_dispatch.Invoke(dispid, wFlags, pParams, pVarResult, puArgErr,
                             [this](DISPID id, const std::vector<VARIANT>& a, LONG* pRet)
                             {
                                 switch (id)
                                 {
                                 case 1:
                                     return Subscribe(a[0].bstrVal, pRet);
                                 case 2:
                                     return Execute(a[0].bstrVal, pRet);
                                 case 3:
                                     return Subscribe2(a[0].bstrVal, a[1].bstrVal, pRet);
                                 case 4:
                                     // Navigate has no result, so pRet is left as the table set
                                     // it.
                                     return Navigate(a[0].bstrVal);
                                 default:
                                     return DISP_E_MEMBERNOTFOUND;
                                 }
                             });
}

// Subscribing runs the new-channel wizard through the plug-in's window, at
// the page the caller's text belongs to; the wizard is modal, so the call
// returns when it is closed, with 1 when a channel was stored.
namespace
{
HRESULT RunSubscribe(HWND hWnd, int nPage, BSTR bstrUrl, LONG* pbRet)
{
    // Cleared first, so that a caller who gets E_FAIL still reads 0.
    if (pbRet) *pbRet = 0;
    if (!hWnd) return E_FAIL;
    CString url = Utf8FromBstr(bstrUrl);
    // The message is sent, not posted, because it carries a pointer into the local url, which must
    // live until the handler has finished.
    LRESULT stored = SendMessage(hWnd, WM_NEWS_NEW_CHANNEL, (WPARAM)nPage, (LPARAM)url.GetString());
    if (pbRet) *pbRet = stored ? 1 : 0;
    return S_OK;
}
} // namespace

HRESULT CTidewell::Subscribe(BSTR bstrUrl, LONG* pbRet)
{
    return RunSubscribe(m_window.GetHwnd(), 1, bstrUrl, pbRet);
}

// A headline reference list opens its headlines' links in the host
// browser; any other text is ignored. The answer is 1 either way.
HRESULT CTidewell::Execute(BSTR bstrXml, LONG* pbRet)
{
    CString text = Utf8FromBstr(bstrXml);
    // 24 is the length of the compared prefix, including its closing bracket. Case does not matter
    // but spacing does: a tag with extra blanks, which the list reader accepts, is ignored here.
    if (strncasecmp(text, "<data source=\"headline\">", 24) == 0)
    {
        const CTidewellParts& parts = TidewellParts();
        if (parts.openHeadlineLinks) parts.openHeadlineLinks(text);
    }
    if (pbRet) *pbRet = 1;
    return S_OK;
}

HRESULT CTidewell::Subscribe2(BSTR bstrUrl, BSTR bstrType, LONG* pbRet)
{
    // "rss" opens the address page, "opml" the directory page, anything else
    // the first page.
    CString type = Utf8FromBstr(bstrType);
    int page = 0;
    // Case is ignored, so "OPML" gives page 2, while "atom" or an empty type stays on page 0.
    if (type.CompareNoCase("rss") == 0)
        page = 1;
    else if (type.CompareNoCase("opml") == 0)
        page = 2;
    return RunSubscribe(m_window.GetHwnd(), page, bstrUrl, pbRet);
}

// The address opens in a new tab, in front or behind as the host's option
// "Web ActiveNewWindow" says; before the window exists nothing happens.
HRESULT CTidewell::Navigate(BSTR bstrUrl)
{
    HWND hWnd = m_window.GetHwnd();
    if (!hWnd) return S_OK;
    CString url = Utf8FromBstr(bstrUrl);
    // Sent for the same reason as the wizard message: the address must outlive the handler. The 0
    // means that no out pointer is passed.
    SendMessage(hWnd, WM_NEWS_OPEN_TAB, (WPARAM)url.GetString(), 0);
    return S_OK;
}

void CTidewell::OnPageAutomationCall(CPageAutomationCall& call)
{
    // Set before the first return, so a missing text, an unknown method or a refused address all
    // leave 0.
    call.nResult = 0;
    if (!call.pszMethod || !call.pszText) return;
    const CString method = call.pszMethod;
    // A missing type becomes an empty one, which takes Subscribe2 to the wizard's first page.
    CComBSTR text(call.pszText), type(call.pszType ? call.pszType : "");
    LONG result = 0;
    // Handled ahead of the address check because its text is an XML list, not an address. Method
    // names are compared with case.
    if (method == "Execute")
    {
        Execute(text, &result);
        call.nResult = result;
        return;
    }
    const bool wizard = method == "Subscribe" || method == "Subscribe2";
    if (!wizard && method != "Navigate") return;
    // The wizard calls and Navigate have separate address tests, so an address accepted for
    // subscribing may still be refused for a tab.
    if (wizard ? !IsSubscribableAddress(call.pszText) : !IsWebAddress(call.pszText))
    {
        ShowHostStatus(RefusedAddressMessage(call.pszText));
        return;
    }
    if (method == "Subscribe")
        Subscribe(text, &result);
    else if (method == "Subscribe2")
        Subscribe2(text, type, &result);
    else
        Navigate(text);
    // Navigate does not write result, so the page reads 0 even when a tab was opened. The wizard
    // calls leave 1 only when a channel was stored.
    call.nResult = result;
}

// ---- the window in the host's page ----------------------------------------------------

HRESULT CTidewell::CreateEmbeddedWindow(HWND hWndParent, RECT* pRect)
{
    RECT rc{0, 0, 0, 0};
    if (pRect) rc = *pRect;
    // A repeated call keeps the existing window and ignores the new parent and rectangle; OnCreate
    // is not run a second time.
    if (m_window.GetHwnd()) return S_OK;
    if (!m_window.CreateChild(hWndParent, rc, "Tidewell")) return E_FAIL;
    OnCreate();
    return S_OK;
}

HRESULT CTidewell::GetEmbeddedWindow(HWND* phWnd)
{
    if (!phWnd) return E_POINTER;
    // The panel's handle, which the host's module understands too; its
    // messages reach the plug-in window through SendChildMessage.
    wxWindow* panel = m_window.GetWxWindow();
    *phWnd = panel ? HandleFromWxWindow(panel) : nullptr;
    // Before the window is created the handle is null and the call still succeeds.
    return S_OK;
}

HRESULT CTidewell::SetStringResult(UINT nId, BSTR* pbstr) const
{
    if (!pbstr) return E_POINTER;
    CString text;
    // The text comes from the language document loaded at that moment, so the title, name and
    // description can change after SetLanguage. The caller owns the returned string.
    CSRMLDocument::Instance()->GetString(text, nId);
    *pbstr = SysAllocStringUtf8(text);
    return *pbstr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CTidewell::GetEmbeddedTitle(BSTR* pbstrTitle)
{
    return SetStringResult(108, pbstrTitle);
}

HRESULT CTidewell::OnEmbeddedActivate()
{
    m_bActive = true;
    if (m_bFirstActivation)
    {
        // Cleared before posting, so later activations post nothing. The posted message is handled
        // only after this call has returned to the host.
        m_bFirstActivation = false;
        m_window.PostMessage(WM_TIDEWELL_FIRST_ACTIVATION);
    }
    return S_OK;
}

HRESULT CTidewell::OnEmbeddedDeactivate()
{
    m_bActive = false;
    return S_OK;
}

HRESULT CTidewell::GetPlugInName(BSTR* pbstrName)
{
    return SetStringResult(109, pbstrName);
}

HRESULT CTidewell::GetPlugInDescription(BSTR* pbstrDescription)
{
    return SetStringResult(110, pbstrDescription);
}

HRESULT CTidewell::SetLanguage(BSTR bstrLanguage, BOOL bRelabel)
{
    // The new document must be loaded before relabelling, which takes its texts from it. Without
    // bRelabel, texts already shown stay as they are.
    CSRMLDocument::Instance()->Load(Utf8FromBstr(bstrLanguage), "tidewell");
    if (bRelabel) OnLanguageChanged();
    return S_OK;
}

HRESULT CTidewell::GetSortOrder(LONG* pnOrder)
{
    if (!pnOrder) return E_POINTER;
    *pnOrder = 300;
    return S_OK;
}

// ---- the host's services ---------------------------------------------------------------

CComPtr<IHalvoreHost> CTidewell::GetHost() const
{
    CComPtr<IHalvoreHost> host;
    // Asked of the site each time and not kept, so a site changed through SetSite takes effect at
    // the next call.
    if (m_site.Site()) host.QueryFrom(m_site.Site(), IID_IHalvoreHost);
    return host;
}

CComPtr<IUnknown> CTidewell::GetHostService(REFGUID guid) const
{
    CComPtr<IUnknown> service;
    CComPtr<IHalvoreHost> host = GetHost();
    if (!host) return service;
    CComPtr<IUnknown> unk;
    if (FAILED(host->QueryService(guid, &unk)) || !unk) return service;
    // The result is typed IUnknown but holds the pointer queried for guid; ClearHostStatus relies
    // on this when it casts.
    service.QueryFrom(unk, guid);
    return service;
}

CComPtr<IConfigManager> CTidewell::GetConfigManager() const
{
    CComPtr<IConfigManager> config;
    CComPtr<IHalvoreHost> host = GetHost();
    if (!host) return config;
    CComPtr<IUnknown> unk;
    // A success code with a null pointer is treated like a failure, so callers only have to test
    // the returned pointer.
    if (FAILED(host->GetConfigManager(&unk)) || !unk) return config;
    config.QueryFrom(unk, IID_IConfigManager);
    return config;
}

HRESULT CTidewell::ClearHostStatus()
{
    CComPtr<IUnknown> unk = GetHostService(SID_StatusText);
    if (unk)
    {
        // This cast makes no query of its own. It holds because GetHostService queried the object
        // for the same GUID.
        auto* status = static_cast<IStatusText*>(unk.p);
        status->SetStatusOwner(PlugInDispatch());
        CComBSTR empty("");
        status->SetStatusText(empty, -1);
    }
    return S_OK;
}

void CTidewell::OnConfigChanged()
{
    // The pointer may be empty when there is no site or host, and it is passed on as it is. The
    // tab and tool bar settings go along with the hooks that restyle the bars.
    CComPtr<IConfigManager> config = GetConfigManager();
    ApplyHostOptionChange(config, m_tabs, m_toolbar, WebFlags(), m_hooks);
}
