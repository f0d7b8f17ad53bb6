// Automation by DISPID and by name over a type description written in code:
// a library (name, identifier, version, help string) with one dual interface,
// its methods with DISPIDs, help strings and parameters with their
// directions and types. CDispatchTable answers GetIDsOfNames (names compare
// without regard to ASCII case, as automation names do) and checks and
// unpacks an Invoke's arguments before handing them to the object.
#pragma once

#include "platform/com/com.h"

#include <functional>
#include <vector>

enum class ParamDir
{
    In,
    OutRetval,
};

struct CParamDesc
{
    const char* pszName;
    ParamDir dir;
    VARTYPE vt; // VT_BSTR or VT_I4
};

struct CMethodDesc
{
    DISPID dispid;
    const char* pszName;
    const char* pszHelp;
    std::vector<CParamDesc> params;
};

struct CInterfaceDesc
{
    const char* pszName;
    IID iid;
    const char* pszHelp;
    bool bDual;
    std::vector<CMethodDesc> methods; // in vtable order
};

struct CTypeLibDesc
{
    const char* pszName;
    GUID libid;
    WORD wMajor;
    WORD wMinor;
    const char* pszHelp;
    const char* pszCoClass;
    CLSID clsid;
    const char* pszCoClassHelp;
    const CInterfaceDesc* pDefault;
};

class CDispatchTable
{
public:
    // Called with the [in] arguments in declaration order, already of the
    // declared types; *pRetval is set by a method with an [out, retval]
    // parameter (as VT_I4).
    using Handler = std::function<HRESULT(DISPID, const std::vector<VARIANT>& args, LONG* pRetval)>;

    explicit CDispatchTable(const CInterfaceDesc& desc) : m_desc(desc) {}

    const CMethodDesc* FindMethod(DISPID dispid) const;
    const CMethodDesc* FindMethod(const char* pszName) const;

    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId) const;
    // Unknown DISPID: DISP_E_MEMBERNOTFOUND; named arguments: DISP_E_NONAMEDARGS;
    // a count other than the [in] parameters': DISP_E_BADPARAMCOUNT; an
    // argument of the wrong type: DISP_E_TYPEMISMATCH with *puArgErr its
    // position in rgvarg.
    HRESULT Invoke(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARIANT* pVarResult,
                   UINT* puArgErr, const Handler& handler) const;

    const CInterfaceDesc& Desc() const { return m_desc; }

private:
    const CInterfaceDesc& m_desc;
};

// Calls a method by name through any IDispatch: GetIDsOfNames, then Invoke
// with the arguments given in declaration order.
HRESULT InvokeByName(IDispatch* pDisp, const char* pszName, const std::vector<CComVariant>& args,
                     VARIANT* pVarResult = nullptr);
