/*
 * Ties a page-text request to the answer that arrives later through a heap record both sides point
 * to. The flags take no lock, which relies on the answer coming through the event loop, and they
 * decide whether the callback or the destructor deletes the record.
 */
#include "platform/ui/desktop/web_page_text.h"

#include "platform/ui/desktop/web_module.h"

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
    const CWebModuleFunctions* f = WebModuleFunctions();
    auto done = [](void* data, const char* pszText)
    {
        auto* p = static_cast<CPending*>(data);
        p->text = pszText ? pszText : "";
        if (p->bAbandoned)
            delete p;
        else
            p->bDone = true;
    };
    // No callback will come here, so marking the record done lets the destructor free it.
    if (!f || !f->pReadPageText(view, pszWorld, done, m_pPending)) m_pPending->bDone = true;
}

CPageTextRequest::~CPageTextRequest()
{
    if (m_pPending->bDone)
        delete m_pPending;
    else
        m_pPending->bAbandoned = true;
}

bool CPageTextRequest::IsDone() const
{
    return m_pPending->bDone;
}

std::string CPageTextRequest::GetText() const
{
    return m_pPending->text;
}
