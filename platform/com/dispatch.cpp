/*
 * Serves late-bound calls from a table of method descriptions. A caller turns a name into a DISPID
 * with GetIDsOfNames and passes that to Invoke, which checks the arguments against the
 * description, puts them in declaration order and runs the handler. InvokeByName is the calling
 * side: it does both steps on any IDispatch.
 */
#include "platform/com/dispatch.h"

#include <strings.h>

const CMethodDesc* CDispatchTable::FindMethod(DISPID dispid) const
{
    for (const CMethodDesc& m : m_desc.methods)
        if (m.dispid == dispid) return &m;
    return nullptr;
}

// Case is ignored, and the first match in table order wins.
const CMethodDesc* CDispatchTable::FindMethod(const char* pszName) const
{
    if (!pszName) return nullptr;
    for (const CMethodDesc& m : m_desc.methods)
        if (strcasecmp(m.pszName, pszName) == 0) return &m;
    return nullptr;
}

HRESULT CDispatchTable::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                      DISPID* rgDispId) const
{
    if (riid != IID_NULL) return E_INVALIDARG;
    if (!rgszNames || !rgDispId) return E_POINTER;
    if (cNames == 0) return S_OK;
    HRESULT hr = S_OK;
    const CMethodDesc* m = FindMethod(Utf8FromBstr(rgszNames[0]));
    rgDispId[0] = m ? m->dispid : DISPID_UNKNOWN;
    if (!m) hr = DISP_E_UNKNOWNNAME;
    // Further names are parameter names of that method; parameters have no
    // DISPIDs of their own here (numbered by position).
    for (UINT i = 1; i < cNames; ++i)
    {
        // Set before any lookup, so names that are not found still leave a defined id. One unknown
        // name makes the whole call fail, but ids already found stay filled in.
        rgDispId[i] = DISPID_UNKNOWN;
        if (!m) continue;
        CString name = Utf8FromBstr(rgszNames[i]);
        DISPID pos = 0;
        bool found = false;
        for (const CParamDesc& p : m->params)
        {
            if (strcasecmp(p.pszName, name) == 0)
            {
                rgDispId[i] = pos;
                found = true;
                break;
            }
            ++pos;
        }
        if (!found) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CDispatchTable::Invoke(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pVarResult,
                               UINT* puArgErr, const Handler& handler) const
{
    const CMethodDesc* m = FindMethod(dispid);
    if (!m || !(wFlags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    if (!pParams) return E_INVALIDARG;
    if (pParams->cNamedArgs) return DISP_E_NONAMEDARGS;
    UINT nIn = 0;
    bool hasRetval = false;
    for (const CParamDesc& p : m->params)
    {
        if (p.dir == ParamDir::In)
            ++nIn;
        else
            hasRetval = true;
    }
    // Only In parameters count; a return value travels through pVarResult and must not be among
    // the arguments.
    if (pParams->cArgs != nIn) return DISP_E_BADPARAMCOUNT;
    if (nIn && !pParams->rgvarg) return E_INVALIDARG;

    std::vector<VARIANT> args;
    UINT i = 0;
    for (const CParamDesc& p : m->params)
    {
        if (p.dir != ParamDir::In) continue;
        // With three arguments, the first declared one (i = 0) is read from rgvarg[2] and the last
        // from rgvarg[0].
        UINT pos = nIn - 1 - i; // rgvarg holds the arguments last first
        const VARIANT& v = pParams->rgvarg[pos];
        VARIANT a;
        VariantInit(&a);
        if (p.vt == VT_BSTR && v.vt == VT_BSTR)
        {
            a.vt = VT_BSTR;
            // The args vector holds plain VARIANTs that are never cleared, so the caller keeps
            // ownership; the handler must not free the text, and must copy it to keep it.
            a.bstrVal = v.bstrVal; // borrowed for the call
        }
        else if (p.vt == VT_I4 && VariantToLong(v, &a.lVal))
            a.vt = VT_I4;
        else
        {
            // Reports the index within rgvarg, which counts from the last argument.
            if (puArgErr) *puArgErr = pos;
            return DISP_E_TYPEMISMATCH;
        }
        args.push_back(a);
        ++i;
    }
    LONG ret = 0;
    HRESULT hr = handler(dispid, args, &ret);
    if (SUCCEEDED(hr) && hasRetval && pVarResult)
    {
        // Releases what the variant held, so the caller must have initialised pVarResult.
        VariantClear(pVarResult);
        pVarResult->vt = VT_I4;
        pVarResult->lVal = ret;
    }
    return hr;
}

HRESULT InvokeByName(IDispatch* pDisp, const char* pszName, const std::vector<CComVariant>& args,
                     VARIANT* pVarResult)
{
    if (!pDisp || !pszName) return E_POINTER;
    CComBSTR name(pszName);
    LPOLESTR names[1] = {name.m_str};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = pDisp->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) return hr;
    // Copying into plain VARIANTs slices off CComVariant's ownership: no strings are duplicated
    // and no references added, so args must outlive the call and remains the one to release them.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, (UINT)reversed.size(),
                      0};
    return pDisp->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, pVarResult, nullptr, nullptr);
}
