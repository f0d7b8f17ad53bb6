/*
 * Builds two constant description tables, each on the first call that asks for it, and hands out
 * references to them. The library record points at the interface record, so asking for the library
 * builds both, while the interface can be had alone.
 */
#include "feedreader/plugin/tidewell_typelib.h"

#include "feedreader/plugin/tidewell_interfaces.h"

const CInterfaceDesc& ITidewellDesc()
{
    // The interface's help string ends in the word "interface" in the GBK
    // code page (bytes BD D3 BF DA), kept as those bytes.
    static const CInterfaceDesc desc{
        "ITidewell",
        IID_ITidewell,
        "ITidewell \xBD\xD3\xBF\xDA",
        true,
        {
            {1,
             "Subscribe",
             "method Subscribe",
             {{"bstrUrl", ParamDir::In, VT_BSTR}, {"pbRet", ParamDir::OutRetval, VT_I4}}},
            {2,
             "Execute",
             "method Execute",
             {{"bstrXml", ParamDir::In, VT_BSTR}, {"pbRet", ParamDir::OutRetval, VT_I4}}},
            {3,
             "Subscribe2",
             "method Subscribe2",
             {{"bstrUrl", ParamDir::In, VT_BSTR},
              {"bstrType", ParamDir::In, VT_BSTR},
              {"pbRet", ParamDir::OutRetval, VT_I4}}},
            {4, "Navigate", "method Navigate", {{"bstrUrl", ParamDir::In, VT_BSTR}}},
        }};
    return desc;
}

const CTypeLibDesc& TidewellTypeLib()
{
    // The record keeps only the address of the interface's static. Calling ITidewellDesc() in the
    // initializer finishes that static first, so it is also destroyed after this one and the
    // pointer holds for the record's whole life.
    static const CTypeLibDesc lib{"TidewellLib",
                                  LIBID_TidewellLib,
                                  1,
                                  0,
                                  "Tidewell 1.0 Type Library",
                                  "Tidewell",
                                  CLSID_Tidewell,
                                  "Tidewell Class",
                                  &ITidewellDesc()};
    return lib;
}
