/*
 * Fetches a page's text for a caller that polls. The constructor starts a script, its completion
 * lambda stores the result and sets bDone, and IsDone and GetText read that state. It is allocated
 * apart from the request because the answer may come after the request is gone.
 */
#include "platform/ui/web_page_text.h"

#include <webkit2/webkit2.h>
#include <wx/webview.h>

// Shared by the request and the script's answer: whichever comes last
// frees it.
struct CPageTextRequest::CPending
{
    bool bDone = false;
    bool bAbandoned = false;
    std::string text;
};

CPageTextRequest::CPageTextRequest(wxWebView& view, const char* pszWorld) : m_pPending(new CPending)
{
    auto* web = WEBKIT_WEB_VIEW(view.GetNativeBackend());
    if (!web)
    {
        // No lambda will run, so the request is done at once with empty text and the destructor
        // frees the state.
        m_pPending->bDone = true;
        return;
    }
    webkit_web_view_evaluate_javascript(
        web, "document.body ? document.body.innerText : ''", -1, pszWorld, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data)
        {
            auto* p = static_cast<CPending*>(data);
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source),
                                                                         result, nullptr);
            if (value && jsc_value_is_string(value))
            {
                char* text = jsc_value_to_string(value);
                p->text = text ? text : "";
                g_free(text);
            }
            if (value) g_object_unref(value);
            if (p->bAbandoned)
                delete p;
            else
                p->bDone = true;
        },
        m_pPending);
}

CPageTextRequest::~CPageTextRequest()
{
    // Until bDone is set the lambda still holds this pointer, so deleting here would leave it
    // dangling.
    if (m_pPending->bDone)
        delete m_pPending;
    else
        m_pPending->bAbandoned = true;
}

bool CPageTextRequest::IsDone() const
{
    return m_pPending->bDone;
}

// Empty before the answer and also after a failed script.
std::string CPageTextRequest::GetText() const
{
    return m_pPending->text;
}
