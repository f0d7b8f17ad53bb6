// The host's address and search box, its key filter and its window bar:
// searches with the reader's engines opened in new tabs, texts taken as
// headline lists or new channels, the keys of the tabs (Ctrl+Tab, Ctrl+F4,
// the accelerators, the wheel over the strip) and the messages handed to
// the current page, and closing tabs from the host's bar.
#include "feedreader/feeds/feed_utils.h"
#include "feedreader/plugin/srml_document.h"
#include "feedreader/plugin/tidewell.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "feedreader/store/search_engine_list.h"
#include "feedreader/store/store_text.h"
#include "platform/ui/messages/input_messages.h"

#include <cstring>
#include <strings.h>

namespace
{
constexpr const char* kHeadlineList = "<data source=\"headline\">";

// A BSTR array of the texts; nullptr when it cannot be made.
SAFEARRAY* MakeBstrArray(const std::vector<CString>& texts)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, (ULONG)texts.size());
    if (!array) return nullptr;
    for (LONG i = 0; i < (LONG)texts.size(); ++i)
    {
        CComBSTR text(texts[(size_t)i].GetString());
        if (!text.m_str || FAILED(SafeArrayPutElement(array, &i, text.m_str)))
        {
            SafeArrayDestroy(array);
            return nullptr;
        }
    }
    return array;
}
} // namespace

// ---- the search box ----------------------------------------------------------------------------

HRESULT CTidewell::GetSearchRegion(BSTR* pbstrName, SAFEARRAY** ppList)
{
    if (!pbstrName || !ppList) return E_POINTER;
    *pbstrName = nullptr;
    *ppList = MakeBstrArray({});
    if (!*ppList) return E_OUTOFMEMORY;
    CString name;
    CSRMLDocument::Instance()->GetString(name, 31826);
    *pbstrName = SysAllocStringUtf8(name);
    if (*pbstrName) return S_OK;
    SafeArrayDestroy(*ppList);
    *ppList = nullptr;
    return E_OUTOFMEMORY;
}

HRESULT CTidewell::GetSearchEngines(SAFEARRAY** ppNames, BSTR* pbstrCurrent)
{
    if (!ppNames || !pbstrCurrent) return E_POINTER;
    std::vector<CString> names;
    CString current;
    {
        CSearchEngineList& engines = CSearchEngineList::Instance();
        CCriticalObject::CGuard lock(engines);
        for (const SearchEngine& engine : engines.m_engines)
            names.push_back(engine.m_strName);
        current = engines.m_strDefault;
    }
    *pbstrCurrent = nullptr;
    *ppNames = MakeBstrArray(names);
    if (!*ppNames) return E_OUTOFMEMORY;
    *pbstrCurrent = SysAllocStringUtf8(current);
    if (*pbstrCurrent) return S_OK;
    SafeArrayDestroy(*ppNames);
    *ppNames = nullptr;
    return E_OUTOFMEMORY;
}

HRESULT CTidewell::SetSearchEngine(BSTR bstrName)
{
    CSearchEngineList& engines = CSearchEngineList::Instance();
    CCriticalObject::CGuard lock(engines);
    engines.m_strDefault = Utf8FromBstr(bstrName);
    return S_OK;
}

HRESULT CTidewell::SearchNews(BSTR bstrText)
{
    Search(Utf8FromBstr(bstrText), CString());
    return S_OK;
}

HRESULT CTidewell::SearchNewsWith(BSTR bstrText, BSTR bstrEngine)
{
    Search(Utf8FromBstr(bstrText), Utf8FromBstr(bstrEngine));
    return S_OK;
}

bool CTidewell::Search(const CString& strText, const CString& strEngine)
{
    HWND hWnd = m_window.GetHwnd();
    if (!hWnd) return false;
    CString address;
    if (IsAddress(strText))
    {
        address = strText;
        address.Trim();
        // A typed address without a scheme (a host name or "www.") is a web
        // address; one with a scheme or a local path goes as typed.
        if (!HasKnownScheme(address) && !IsLocalPath(address)) address = "http://" + address;
    }
    else
    {
        CSearchEngineList& engines = CSearchEngineList::Instance();
        CString pattern;
        bool found = false;
        {
            CCriticalObject::CGuard lock(engines);
            CString name = strEngine.IsEmpty() ? engines.m_strDefault : strEngine;
            for (const SearchEngine& engine : engines.m_engines)
                if (engine.m_strName == name)
                {
                    pattern = engine.m_strTemplate;
                    found = true;
                    break;
                }
        }
        if (!found) return false;
        CString words = strText;
        EncodeQueryText(words);
        address = pattern;
        address.Replace("%s", words);
    }
    return SendMessage(hWnd, WM_NEWS_OPEN_TAB_AS, (WPARAM)address.GetString(), 1) != 0;
}

HRESULT CTidewell::AcceptAddressText(BSTR bstrText)
{
    CString text = Utf8FromBstr(bstrText);
    const CTidewellParts& parts = TidewellParts();
    if (strncasecmp(text, kHeadlineList, std::strlen(kHeadlineList)) == 0)
    {
        if (parts.openHeadlineLinks) parts.openHeadlineLinks(text);
    }
    else if (parts.newChannelFromText)
        parts.newChannelFromText(text);
    return S_OK;
}

// ---- the window bar ----------------------------------------------------------------------------

HRESULT CTidewell::CloseCurrentTab()
{
    if (m_bActive) CloseCurrentTabUnlessHome();
    return S_OK;
}

HRESULT CTidewell::CloseAllTabs()
{
    if (!m_bActive) return S_OK;
    const CTidewellParts& parts = TidewellParts();
    if (!parts.tabCount || !parts.isHomeTab || !parts.removeTab) return S_OK;
    // From the last tab to the first.
    for (int i = parts.tabCount() - 1; i >= 0; --i)
        if (i < parts.tabCount() && !parts.isHomeTab(i)) parts.removeTab(i);
    if (parts.selectTab) parts.selectTab(0);
    return S_OK;
}

bool CTidewell::GetTabTip(int nTab, CString& strTip) const
{
    const CTidewellParts& parts = TidewellParts();
    if (parts.isHomeTab && parts.isHomeTab(nTab))
    {
        CSRMLDocument::Instance()->GetString(strTip, 102);
        CutAtNewline(strTip);
    }
    else
        strTip = parts.tabPageText ? parts.tabPageText(nTab, 0) : CString();
    return true;
}

// ---- the key filter ----------------------------------------------------------------------------

HRESULT CTidewell::FilterMessage(MSG* pMsg)
{
    if (!m_bActive || !pMsg) return 0;
    const CTidewellParts& parts = TidewellParts();
    const MSG& msg = *pMsg;
    HWND hWnd = m_window.GetHwnd();
    // The accelerator table 303 of the plug-in window: Ctrl+N gives the
    // new-channel command.
    auto translateAccelerator = [&]
    {
        if (!m_bAccelerators || !hWnd || msg.message != WM_KEYDOWN || msg.wParam != 'N' ||
            !IsKeyHeld(VK_CONTROL))
            return false;
        SendMessage(hWnd, WM_COMMAND, 103, 0);
        return true;
    };
    if (msg.message == WM_KEYDOWN && IsKeyHeld(VK_CONTROL))
    {
        switch ((int)msg.wParam)
        {
        case VK_TAB:
            SelectNeighbourTab(IsKeyHeld(VK_SHIFT) ? -1 : 1);
            return 1;
        case 'N':
        case VK_DECIMAL:
            if (translateAccelerator()) return 1;
            break;
        case VK_F4:
            CloseCurrentTabUnlessHome();
            return 1;
        default:
            break;
        }
    }
    const bool keyboard = msg.message >= WM_KEYDOWN && msg.message <= WM_SYSDEADCHAR;
    const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_XBUTTONDBLCLK;
    if (keyboard || mouse)
    {
        if (msg.message == WM_MOUSEWHEEL && parts.isTabStripWindow &&
            parts.isTabStripWindow(msg.hwnd))
        {
            SelectNeighbourTab(WheelDelta(msg.wParam) <= 0 ? -1 : 1);
            return 1;
        }
        // A message already handed on (the same time stamp) is not handed
        // on again, except a system key.
        bool again =
            m_bForwardedOnce && msg.time == m_dwLastForwardTime && msg.message != WM_SYSKEYDOWN;
        if (!again && parts.pageFilterMessage)
        {
            m_bForwardedOnce = true;
            m_dwLastForwardTime = msg.time;
            if (parts.pageFilterMessage(msg)) return 1;
        }
    }
    // Last, the accelerator table.
    return translateAccelerator() ? 1 : 0;
}
