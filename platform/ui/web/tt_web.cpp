// The platform's web module: the toolkit's web view over WebKit, loaded by
// the programs when they first show a page (see platform/ui/desktop/web_module.h).
#include "platform/ui/desktop/web_module.h"

#include <memory>
#include <webkit2/webkit2.h>
#include <wx/webview.h>

namespace
{
wxWebView* NewView(wxWindow* pParent, const char* pszAddress)
{
    return wxWebView::New(pParent, wxID_ANY, wxString::FromUTF8(pszAddress));
}

// Carries the caller's callback and pointer through WebKit's asynchronous call, one record per
// read.
struct CTextRead
{
    void (*pDone)(void*, const char*);
    void* pData;
};

// Returns before the script has run: true means only that it was started, and pData must stay
// valid until pDone is called. On false pDone is never called.
bool ReadPageText(wxWebView& view, const char* pszWorld, void (*pDone)(void*, const char*),
                  void* pData)
{
    auto* web = WEBKIT_WEB_VIEW(view.GetNativeBackend());
    if (!web) return false;
    webkit_web_view_evaluate_javascript(
        web, "document.body ? document.body.innerText : ''", -1, pszWorld, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data)
        {
            // Taking ownership here frees the record on leaving the lambda, whatever the script
            // gave.
            std::unique_ptr<CTextRead> read(static_cast<CTextRead*>(data));
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                         result, nullptr);
            char* text = value && jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
            // A failed script or a result that is no string arrives as null. The text is freed
            // right after the call, so pDone must copy what it keeps.
            read->pDone(read->pData, text);
            g_free(text);
            if (value) g_object_unref(value);
        },
        new CTextRead{pDone, pData});
    return true;
}

const CWebModuleFunctions kFunctions{sizeof(CWebModuleFunctions), NewView, ReadPageText};
} // namespace

// C linkage and default visibility keep the name plain and exported, so it can be looked up in the
// loaded module.
extern "C" __attribute__((visibility("default"))) const CWebModuleFunctions* tt_web_functions()
{
    return &kFunctions;
}
