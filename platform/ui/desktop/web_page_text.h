// Reading the text a web view shows: a script asks the page's body for its
// text in a script world of the caller's own, so the page's own script
// settings and policies do not apply. The answer comes back through the
// toolkit's event loop, which the caller keeps running while it waits.
#pragma once

#include <string>

class wxWebView;

class CPageTextRequest
{
public:
    // Starts reading the view's text in the named script world; a view
    // without a web engine underneath answers at once with no text.
    CPageTextRequest(wxWebView& view, const char* pszWorld);
    // A request still unanswered is left to the script's answer, which
    // frees it.
    ~CPageTextRequest();
    CPageTextRequest(const CPageTextRequest&) = delete;
    CPageTextRequest& operator=(const CPageTextRequest&) = delete;

    // True once the page has answered.
    bool IsDone() const;
    // The page's text once answered (empty when the answer was no text).
    std::string GetText() const;

private:
    struct CPending;
    CPending* m_pPending = nullptr;
};
