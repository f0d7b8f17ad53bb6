// The questions an HTTP exchange may have to ask the user: the login for a
// server that answered 401 and the proxy login for a 407. Network code runs
// on worker threads and never opens a window itself; it asks through the
// installed IHttpPrompts. The user-interface layer installs an implementation
// wrapped in CUiThreadHttpPrompts, which carries each question over to the
// user-interface thread and waits for the answer; tests install their own.
#pragma once

#include "platform/base/cstring.h"

#include <functional>

class IHttpPrompts
{
public:
    virtual ~IHttpPrompts() = default;
    // The login dialog for url, pre-filled with user and password. True for
    // OK, with the typed values in user and password and the state of "Save
    // my password" in bSave; false for Cancel.
    virtual bool AskLogin(const CString& url, CString& user, CString& password, bool& bSave) = 0;
    // The proxy authentication dialog, pre-filled with user and password
    // (the login the proxy has just refused). True when the request is to
    // be sent again with the typed proxy user and password.
    virtual bool AskProxyLogin(const CString& url, CString& user, CString& password) = 0;
};

// The process-wide prompts; null (the default) answers every question with
// Cancel.
void SetHttpPrompts(IHttpPrompts* pPrompts);
IHttpPrompts* GetHttpPrompts();

// Runs the questions of an inner IHttpPrompts on the user-interface thread.
// On that thread the inner object is called directly; elsewhere the question
// is posted with postToUi and the caller waits for the answer. While waiting
// it tests the "stopdownload" event; when that is set it gives up with Cancel,
// and the answer that arrives later is dropped.
class CUiThreadHttpPrompts : public IHttpPrompts
{
public:
    using Poster = std::function<void(std::function<void()>)>;
    CUiThreadHttpPrompts(IHttpPrompts& inner, std::function<bool()> isUiThread, Poster postToUi);

    bool AskLogin(const CString& url, CString& user, CString& password, bool& bSave) override;
    bool AskProxyLogin(const CString& url, CString& user, CString& password) override;

private:
    IHttpPrompts& m_inner;
    std::function<bool()> m_isUiThread;
    Poster m_postToUi;
};
