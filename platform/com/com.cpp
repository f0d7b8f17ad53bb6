/*
 * Converts GUIDs to and from text, and manages the memory of BSTRs, BSTR arrays and variants.
 * Arrays and variants build on the string functions: each BSTR they copy comes from
 * SysAllocStringLen and goes back through SysFreeString, so the block layout is known only to the
 * BSTR functions. Copies are deep for strings and counted for dispatch pointers, which lets source
 * and copy be released separately. The last two functions connect a sink to a source's connection
 * point and disconnect it.
 */
#include "platform/com/com.h"

#include "platform/base/code_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CString StringFromGuid(REFGUID g)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  (unsigned)g.Data1, (unsigned)g.Data2, (unsigned)g.Data3, g.Data4[0], g.Data4[1],
                  g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return CString(buf);
}

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool GuidFromString(const char* psz, GUID* pGuid)
{
    if (!psz || !pGuid || std::strlen(psz) != 38) return false;
    static const char pattern[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    BYTE bytes[16];
    int n = 0;
    // Walks text and pattern together. At an X two digits are read as one byte and the extra ++i
    // skips the second; the fixed length of 38 and the paired X's keep psz[i + 1] inside the text.
    for (int i = 0; i < 38; ++i)
    {
        if (pattern[i] != 'X')
        {
            if (psz[i] != pattern[i]) return false;
            continue;
        }
        int hi = HexDigit(psz[i]), lo = HexDigit(psz[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[n++] = (BYTE)(hi << 4 | lo);
        ++i;
    }
    GUID g;
    // The bytes are in text order, highest first, so shifts build the numeric fields the same way
    // on any byte order. Data4 is a plain byte array and is copied as it stands.
    g.Data1 = (DWORD)bytes[0] << 24 | (DWORD)bytes[1] << 16 | (DWORD)bytes[2] << 8 | bytes[3];
    g.Data2 = (WORD)(bytes[4] << 8 | bytes[5]);
    g.Data3 = (WORD)(bytes[6] << 8 | bytes[7]);
    std::memcpy(g.Data4, bytes + 8, 8);
    *pGuid = g;
    return true;
}

// ---- BSTR ------------------------------------------------------------------

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch)
{
    // Keeps the byte count within 32 bits: the largest length allowed, 0x3FFFFFF0 units, takes
    // 0x7FFFFFE0 bytes.
    if (cch > 0x3FFFFFF0u) return nullptr;
    auto* block = (unsigned char*)std::malloc(sizeof(DWORD) + (size_t(cch) + 1) * sizeof(OLECHAR));
    if (!block) return nullptr;
    DWORD bytes = cch * (DWORD)sizeof(OLECHAR);
    // The prefix counts bytes without the terminating zero: a text of 3 units stores 6.
    std::memcpy(block, &bytes, sizeof bytes);
    auto* text = (OLECHAR*)(block + sizeof(DWORD));
    if (pch)
        std::memcpy(text, pch, cch * sizeof(OLECHAR));
    else
        std::memset(text, 0, cch * sizeof(OLECHAR));
    text[cch] = 0;
    return text;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    if (!psz) return nullptr;
    UINT n = 0;
    while (psz[n])
        ++n;
    return SysAllocStringLen(psz, n);
}

void SysFreeString(BSTR bstr)
{
    // malloc returned the address of the length prefix, so free needs that address, not the text
    // pointer.
    if (bstr) std::free((unsigned char*)bstr - sizeof(DWORD));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (!bstr) return 0;
    DWORD bytes;
    std::memcpy(&bytes, (unsigned char*)bstr - sizeof(DWORD), sizeof bytes);
    return bytes;
}

UINT SysStringLen(BSTR bstr)
{
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

std::u16string Utf16FromUtf8(const char* psz)
{
    return psz ? CodePageToUtf16(CP_UTF8, psz) : std::u16string();
}

// A null psz gives an allocated BSTR of length zero, not a null one, unlike SysAllocString.
BSTR SysAllocStringUtf8(const char* psz)
{
    std::u16string w = Utf16FromUtf8(psz);
    return SysAllocStringLen(w.data(), (UINT)w.size());
}

CString Utf8FromBstr(const OLECHAR* bstr)
{
    if (!bstr) return CString();
    // Reads up to the first zero unit and ignores the length prefix, so a plain zero-terminated
    // text works here as well as a BSTR.
    std::u16string w(bstr);
    return CString(Utf16ToCodePage(CP_UTF8, w).c_str());
}

// ---- SAFEARRAY ----------------------------------------------------------------

namespace
{
constexpr WORD FADF_BSTR = 0x100;

// Maps a caller's index to its slot, or nullptr when out of range. With lower bound 1 and 3
// elements, index 3 gives slot 2, while 0 and 4 are refused.
BSTR* ElementAt(SAFEARRAY* psa, const LONG* rgIndices)
{
    if (!psa || !rgIndices || psa->cDims != 1) return nullptr;
    LONG i = rgIndices[0] - psa->rgsabound[0].lLbound;
    if (i < 0 || (ULONG)i >= psa->rgsabound[0].cElements) return nullptr;
    return (BSTR*)psa->pvData + i;
}
} // namespace

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    if (vt != VT_BSTR || cElements > 0x10000000u) return nullptr;
    auto* psa = (SAFEARRAY*)std::calloc(1, sizeof(SAFEARRAY));
    if (!psa) return nullptr;
    psa->cDims = 1;
    psa->fFeatures = FADF_BSTR;
    psa->cbElements = sizeof(BSTR);
    psa->rgsabound[0].cElements = cElements;
    psa->rgsabound[0].lLbound = lLbound;
    // Zeroed memory makes the elements null BSTRs. At least one slot is requested because calloc
    // may return null for a size of zero, which would look like a failure.
    psa->pvData = std::calloc(cElements ? cElements : 1, sizeof(BSTR));
    if (!psa->pvData)
    {
        std::free(psa);
        return nullptr;
    }
    return psa;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa) return S_OK;
    auto* items = (BSTR*)psa->pvData;
    for (ULONG i = 0; i < psa->rgsabound[0].cElements; ++i)
        SysFreeString(items[i]);
    std::free(psa->pvData);
    std::free(psa);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* pl)
{
    if (!psa || !pl) return E_INVALIDARG;
    if (nDim != 1) return DISP_E_BADINDEX;
    *pl = psa->rgsabound[0].lLbound;
    return S_OK;
}

// The bound is inclusive: lower bound 0 with 5 elements gives 4. An empty array gives one less
// than its lower bound, so a loop from lower to upper runs zero times.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* pl)
{
    if (!psa || !pl) return E_INVALIDARG;
    if (nDim != 1) return DISP_E_BADINDEX;
    *pl = psa->rgsabound[0].lLbound + (LONG)psa->rgsabound[0].cElements - 1;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv)
{
    if (!psa || !rgIndices) return E_INVALIDARG;
    BSTR* slot = ElementAt(psa, rgIndices);
    if (!slot) return DISP_E_BADINDEX;
    BSTR copy = nullptr;
    if (pv)
    {
        copy = SysAllocStringLen((BSTR)pv, SysStringLen((BSTR)pv));
        if (!copy) return E_OUTOFMEMORY;
    }
    // The old text is freed only after the copy exists, so running out of memory leaves the
    // element as it was, and passing in the element's own BSTR works.
    SysFreeString(*slot);
    *slot = copy;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv)
{
    if (!psa || !rgIndices || !pv) return E_INVALIDARG;
    BSTR* slot = ElementAt(psa, rgIndices);
    if (!slot) return DISP_E_BADINDEX;
    // A null element is handed out as a null BSTR with S_OK.
    BSTR copy = nullptr;
    if (*slot)
    {
        copy = SysAllocStringLen(*slot, SysStringLen(*slot));
        if (!copy) return E_OUTOFMEMORY;
    }
    *(BSTR*)pv = copy;
    return S_OK;
}

// ---- VARIANT ---------------------------------------------------------------------

void VariantInit(VARIANT* pv)
{
    std::memset(pv, 0, sizeof *pv);
    pv->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pv)
{
    if (!pv) return E_INVALIDARG;
    switch (pv->vt)
    {
    case VT_BSTR:
        SysFreeString(pv->bstrVal);
        break;
    case VT_DISPATCH:
        if (pv->pdispVal) pv->pdispVal->Release();
        break;
    case VT_EMPTY:
    case VT_I4:
    case VT_INT:
    case VT_BOOL:
    // The pointed-to LONG belongs to someone else, so there is nothing to free.
    case VT_BYREF | VT_I4:
        break;
    default:
        return DISP_E_BADVARTYPE;
    }
    VariantInit(pv);
    return S_OK;
}

// The destination must already be a valid variant, since its old content is released first. If the
// source type then proves unsupported, the destination has already become VT_EMPTY.
HRESULT VariantCopy(VARIANT* pDest, const VARIANT* pSrc)
{
    if (!pDest || !pSrc) return E_INVALIDARG;
    // Without this, clearing the destination would destroy the source before it is copied.
    if (pDest == pSrc) return S_OK;
    HRESULT hr = VariantClear(pDest);
    if (FAILED(hr)) return hr;
    switch (pSrc->vt)
    {
    case VT_BSTR:
        pDest->vt = VT_BSTR;
        pDest->bstrVal = nullptr;
        if (pSrc->bstrVal)
        {
            pDest->bstrVal = SysAllocStringLen(pSrc->bstrVal, SysStringLen(pSrc->bstrVal));
            if (!pDest->bstrVal)
            {
                VariantInit(pDest);
                return E_OUTOFMEMORY;
            }
        }
        return S_OK;
    case VT_DISPATCH:
        *pDest = *pSrc;
        // The struct copy duplicated the pointer; this adds the reference that the destination's
        // VariantClear will release.
        if (pDest->pdispVal) pDest->pdispVal->AddRef();
        return S_OK;
    case VT_EMPTY:
    case VT_I4:
    case VT_INT:
    case VT_BOOL:
    case VT_BYREF | VT_I4:
        *pDest = *pSrc;
        return S_OK;
    default:
        return DISP_E_BADVARTYPE;
    }
}

bool VariantToLong(const VARIANT& v, LONG* pl)
{
    switch (v.vt)
    {
    case VT_I4:
        *pl = v.lVal;
        return true;
    case VT_INT:
        *pl = v.intVal;
        return true;
    // VARIANT_TRUE is -1, so a true value arrives as -1, not 1.
    case VT_BOOL:
        *pl = v.boolVal;
        return true;
    case VT_BYREF | VT_I4:
        if (!v.plVal) return false;
        *pl = *v.plVal;
        return true;
    default:
        return false;
    }
}

// Works in three steps: query the source for its container, find the point for riid, then advise.
// The CComPtr holders drop both interfaces on every return path.
HRESULT ComAdvise(IUnknown* pSource, IUnknown* pSink, REFIID riid, DWORD* pdwCookie)
{
    if (!pSource || !pSink || !pdwCookie) return E_POINTER;
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr = container.QueryFrom(pSource, IID_IConnectionPointContainer);
    if (FAILED(hr)) return hr;
    CComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(riid, &point);
    if (FAILED(hr)) return hr;
    // Guards against a source that reports success without giving a pointer.
    if (!point) return E_FAIL;
    DWORD cookie = 0;
    hr = point->Advise(pSink, &cookie);
    if (SUCCEEDED(hr)) *pdwCookie = cookie;
    return hr;
}

// Looks the point up again by riid, so the caller must pass the same riid as for ComAdvise along
// with the cookie it returned.
HRESULT ComUnadvise(IUnknown* pSource, REFIID riid, DWORD dwCookie)
{
    if (!pSource) return E_POINTER;
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr = container.QueryFrom(pSource, IID_IConnectionPointContainer);
    if (FAILED(hr)) return hr;
    CComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(riid, &point);
    if (FAILED(hr)) return hr;
    if (!point) return E_FAIL;
    return point->Unadvise(dwCookie);
}
