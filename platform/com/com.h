// The component object model as the plug-in and its host use it on Linux:
// HRESULT status values, GUIDs in their registry text form, IUnknown and the
// standard interfaces both sides call by slot (IClassFactory, IDispatch,
// IObjectWithSite, IConnectionPointContainer, IConnectionPoint), BSTR texts
// (UTF-16 with a byte-length prefix), one-dimensional SAFEARRAYs of BSTR and
// VARIANTs of the kinds the interfaces pass (VT_I4, VT_INT, VT_BSTR, VT_BOOL,
// VT_DISPATCH). Interfaces are classes of pure virtual methods without a
// virtual destructor, so that their vtable slots follow declaration order and
// an object made in one module can be called from another. BSTRs and arrays
// live on the C heap, so either side may free what the other made.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <string>

typedef char16_t OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* BSTR;
typedef LONG DISPID;
typedef DWORD LCID;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = (HRESULT)0x80004001u;
constexpr HRESULT E_NOINTERFACE = (HRESULT)0x80004002u;
constexpr HRESULT E_POINTER = (HRESULT)0x80004003u;
constexpr HRESULT E_FAIL = (HRESULT)0x80004005u;
constexpr HRESULT E_UNEXPECTED = (HRESULT)0x8000FFFFu;
constexpr HRESULT E_OUTOFMEMORY = (HRESULT)0x8007000Eu;
constexpr HRESULT E_INVALIDARG = (HRESULT)0x80070057u;
constexpr HRESULT CLASS_E_NOAGGREGATION = (HRESULT)0x80040110u;
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = (HRESULT)0x80040111u;
constexpr HRESULT SELFREG_E_CLASS = (HRESULT)0x80040201u;
constexpr HRESULT SELFREG_E_TYPELIB = (HRESULT)0x80040200u;
constexpr HRESULT DISP_E_MEMBERNOTFOUND = (HRESULT)0x80020003u;
constexpr HRESULT DISP_E_TYPEMISMATCH = (HRESULT)0x80020005u;
constexpr HRESULT DISP_E_UNKNOWNNAME = (HRESULT)0x80020006u;
constexpr HRESULT DISP_E_NONAMEDARGS = (HRESULT)0x80020007u;
constexpr HRESULT DISP_E_BADVARTYPE = (HRESULT)0x80020008u;
constexpr HRESULT DISP_E_BADPARAMCOUNT = (HRESULT)0x8002000Eu;
constexpr HRESULT DISP_E_BADINDEX = (HRESULT)0x8002000Bu;
constexpr HRESULT CONNECT_E_NOCONNECTION = (HRESULT)0x80040200u;
constexpr HRESULT CONNECT_E_CANNOTCONNECT = (HRESULT)0x80040202u;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;

// The registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper
// case). Parsing accepts either case and requires the braces; false for
// anything else, with *pGuid untouched.
CString StringFromGuid(REFGUID guid);
bool GuidFromString(const char* pszText, GUID* pGuid);

namespace tt_com_detail
{
constexpr int HexValue(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : throw "not a hexadecimal digit";
}
constexpr unsigned HexAt(const char* s, int pos, int digits)
{
    unsigned v = 0;
    for (int i = 0; i < digits; ++i)
        v = v << 4 | (unsigned)HexValue(s[pos + i]);
    return v;
}
} // namespace tt_com_detail

// A GUID constant from its registry text, checked when compiled.
constexpr GUID GuidLiteral(const char (&s)[39])
{
    using namespace tt_com_detail;
    if (s[0] != '{' || s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-' || s[37] != '}')
        throw "not a GUID text";
    GUID g{};
    g.Data1 = HexAt(s, 1, 8);
    g.Data2 = (WORD)HexAt(s, 10, 4);
    g.Data3 = (WORD)HexAt(s, 15, 4);
    g.Data4[0] = (BYTE)HexAt(s, 20, 2);
    g.Data4[1] = (BYTE)HexAt(s, 22, 2);
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = (BYTE)HexAt(s, 25 + 2 * i, 2);
    return g;
}

constexpr IID IID_IUnknown = GuidLiteral("{00000000-0000-0000-C000-000000000046}");
constexpr IID IID_IClassFactory = GuidLiteral("{00000001-0000-0000-C000-000000000046}");
constexpr IID IID_IDispatch = GuidLiteral("{00020400-0000-0000-C000-000000000046}");
constexpr IID IID_IObjectWithSite = GuidLiteral("{FC4801A3-2BA9-11CF-A229-00AA003D7352}");
constexpr IID IID_IConnectionPointContainer = GuidLiteral("{B196B284-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IConnectionPoint = GuidLiteral("{B196B286-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_NULL = GUID{};

class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown
{
public:
    virtual HRESULT CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;

protected:
    ~IClassFactory() = default;
};

// ---- BSTR ------------------------------------------------------------------
// A BSTR points at its first character; the 32-bit byte length is stored
// just before it and a zero unit follows the text. A null BSTR is the empty
// text.
BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
// Conversions at the edges: UTF-8 to a new BSTR and back.
BSTR SysAllocStringUtf8(const char* pszText);
CString Utf8FromBstr(const OLECHAR* bstr);
std::u16string Utf16FromUtf8(const char* pszText);

// Owns one BSTR.
class CComBSTR
{
public:
    CComBSTR() = default;
    explicit CComBSTR(const char* pszUtf8) : m_str(SysAllocStringUtf8(pszUtf8)) {}
    explicit CComBSTR(const OLECHAR* psz) : m_str(SysAllocString(psz)) {}
    CComBSTR(const CComBSTR&) = delete;
    CComBSTR& operator=(const CComBSTR&) = delete;
    ~CComBSTR() { SysFreeString(m_str); }
    operator BSTR() const { return m_str; }
    BSTR* operator&() { return &m_str; }
    BSTR Detach()
    {
        BSTR s = m_str;
        m_str = nullptr;
        return s;
    }
    CString ToUtf8() const { return Utf8FromBstr(m_str); }
    UINT Length() const { return SysStringLen(m_str); }

    BSTR m_str = nullptr;
};

// ---- SAFEARRAY of BSTR ------------------------------------------------------
struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY
{
    WORD cDims;
    WORD fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};

// Only one-dimensional arrays of VT_BSTR are made; any other element type
// gives nullptr. Elements start as null BSTRs.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the array and every BSTR in it.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// Put copies the given BSTR (replacing and freeing the one there); Get hands
// out a new copy the caller frees. DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);

// ---- VARIANT ----------------------------------------------------------------
enum : VARTYPE
{
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_INT = 22,
    VT_BYREF = 0x4000,
};
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class IDispatch;

struct VARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union
    {
        LONG lVal;
        INT intVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IDispatch* pdispVal;
        LONG* plVal;
    };
};
typedef VARIANT VARIANTARG;

void VariantInit(VARIANT* pv);
// Frees a BSTR, releases a dispatch pointer; the variant becomes VT_EMPTY.
// DISP_E_BADVARTYPE (variant untouched) for a type outside the subset.
HRESULT VariantClear(VARIANT* pv);
// Clears the destination, then copies (a new BSTR, an AddRef).
HRESULT VariantCopy(VARIANT* pDest, const VARIANT* pSrc);
// The 32-bit integer of VT_I4, VT_INT or VT_BOOL (and their VT_BYREF forms
// for VT_I4); false for any other type.
bool VariantToLong(const VARIANT& v, LONG* pl);

// Owns one VARIANT.
class CComVariant : public VARIANT
{
public:
    CComVariant() { VariantInit(this); }
    explicit CComVariant(LONG l)
    {
        VariantInit(this);
        vt = VT_I4;
        lVal = l;
    }
    explicit CComVariant(const char* pszUtf8)
    {
        VariantInit(this);
        vt = VT_BSTR;
        bstrVal = SysAllocStringUtf8(pszUtf8);
    }
    CComVariant(const CComVariant& o)
    {
        VariantInit(this);
        VariantCopy(this, &o);
    }
    CComVariant& operator=(const CComVariant& o)
    {
        if (this != &o) VariantCopy(this, &o);
        return *this;
    }
    ~CComVariant() { VariantClear(this); }
};

struct DISPPARAMS
{
    VARIANTARG* rgvarg; // arguments in reverse order
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    void* pfnDeferredFillIn;
    HRESULT scode;
};

class ITypeInfo;

class IDispatch : public IUnknown
{
public:
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                           DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                           UINT* puArgErr) = 0;

protected:
    ~IDispatch() = default;
};

class IObjectWithSite : public IUnknown
{
public:
    virtual HRESULT SetSite(IUnknown* pUnkSite) = 0;
    virtual HRESULT GetSite(REFIID riid, void** ppvSite) = 0;

protected:
    ~IObjectWithSite() = default;
};

class IConnectionPointContainer;
class IEnumConnections;
class IEnumConnectionPoints;

class IConnectionPoint : public IUnknown
{
public:
    virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;

protected:
    ~IConnectionPoint() = default;
};

class IConnectionPointContainer : public IUnknown
{
public:
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;

protected:
    ~IConnectionPointContainer() = default;
};

// Holds one interface pointer: AddRef on taking, Release on letting go.
template <class T> class CComPtr
{
public:
    CComPtr() = default;
    CComPtr(T* p) : p(p)
    {
        if (p) p->AddRef();
    }
    CComPtr(const CComPtr& o) : CComPtr(o.p) {}
    CComPtr& operator=(const CComPtr& o)
    {
        Assign(o.p);
        return *this;
    }
    CComPtr& operator=(T* q)
    {
        Assign(q);
        return *this;
    }
    ~CComPtr() { Release(); }
    void Release()
    {
        T* q = p;
        p = nullptr;
        if (q) q->Release();
    }
    void Attach(T* q)
    {
        Release();
        p = q;
    }
    T* Detach()
    {
        T* q = p;
        p = nullptr;
        return q;
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    operator T*() const { return p; }
    // Queries any object for interface riid into this holder.
    HRESULT QueryFrom(IUnknown* pUnk, REFIID riid)
    {
        T* q = nullptr;
        HRESULT hr = pUnk ? pUnk->QueryInterface(riid, (void**)&q) : E_POINTER;
        Release();
        p = q;
        return hr;
    }

    T* p = nullptr;

private:
    void Assign(T* q)
    {
        if (q) q->AddRef();
        Release();
        p = q;
    }
};

// Finds the connection point of riid on a source and advises the sink on it;
// *pdwCookie is set only on success.
HRESULT ComAdvise(IUnknown* pSource, IUnknown* pSink, REFIID riid, DWORD* pdwCookie);
HRESULT ComUnadvise(IUnknown* pSource, REFIID riid, DWORD dwCookie);
