/*
 * Passes a page's address and title as BSTRs to the shell helper's AddFavorite; only S_OK counts
 * as stored, so S_FALSE also gives false.
 */
#include "feedreader/plugin/shell_helper.h"
#include "feedreader/views/shell_services.h"

bool AddToFavorites(const char* pszUrl, const char* pszTitle)
{
    CComPtr<IShellUIHelper> helper = GetShellUIHelper();
    if (!helper || !pszUrl) return false;
    CComBSTR url(pszUrl);
    VARIANT title;
    title.vt = VT_BSTR;
    title.bstrVal = SysAllocStringUtf8(pszTitle ? pszTitle : "");
    HRESULT hr = helper->AddFavorite(url, &title);
    VariantClear(&title);
    return hr == S_OK;
}
