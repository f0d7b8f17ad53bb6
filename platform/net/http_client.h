// One HTTP exchange for the feed reader, over libcurl: a request with optional
// extra header lines and body, proxy and server authentication through the
// installed prompts (IHttpPrompts), the status code, the Last-Modified and
// ETag validators and the response body kept in memory. Every step tests the
// "stopdownload" event, and every transfer is registered in
// CInternetHandleList so that shutdown ends it at once. The system proxy comes
// from the usual environment variables (http_proxy, https_proxy, no_proxy).
#pragma once

#include "platform/base/cstring.h"

#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

class IHttpPrompts;

// Time limits and the body cap. Process-wide, read when an exchange starts.
struct HttpLimits
{
    long nConnectMs = 5000;             // Request: connect
    long nSendMs = 5000;                // Request: no progress while sending
    long nReceiveMs = 5000;             // Request: no progress while receiving
    long nOpenUrlConnectMs = 10000;     // OpenUrl: connect
    long nOpenUrlReceiveMs = 30000;     // OpenUrl: no progress at all
    long nTotalMs = 60000;              // any transfer, from sending to the last byte
    size_t nMaxBody = 10 * 1024 * 1024; // a longer body fails the exchange
};

void SetHttpLimits(const HttpLimits& limits);
HttpLimits GetHttpLimits();

// A proxy that answers 407 is first offered the proxy login typed last in
// this process, without asking; when it refuses that (or none was typed),
// the proxy login is asked for, and the typed one is kept for the requests
// that follow. ForgetProxyLogin drops the kept one.
void ForgetProxyLogin();

// While an object of this class lives, the requests of the thread that made
// it keep their connections open when they end, and a later request of the
// thread to the same server goes out on one of them instead of connecting
// again (a server that closed it meanwhile gets a new connection). The kept
// connections are closed when the object ends. A thread that makes a run of
// requests (an update of many channels) holds one for the run; requests
// outside any such object close their connection when they end.
class CHttpKeptConnections
{
public:
    CHttpKeptConnections();
    ~CHttpKeptConnections();
    CHttpKeptConnections(const CHttpKeptConnections&) = delete;
    CHttpKeptConnections& operator=(const CHttpKeptConnections&) = delete;

private:
    void* m_pMulti = nullptr; // owned; null within an outer object
};

class CHttpClient
{
public:
    static constexpr const char* kUserAgent =
        "Mozilla/4.0 (compatible; MSIE 6.0; Halvore Vorazavu 1.4.0)";
    static constexpr int kMaxCredential = 127;
    static constexpr size_t kReadChunk = 20478;
    static constexpr size_t kHeaderBuffer = 512;

    CHttpClient() = default;
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    void SetCredentials(const char* pszUser, const char* pszPassword, int nRemember);

    // Sends verb to url with the extra header lines (CR LF separated, may be
    // null) and body (may be null). True when a response body of at least one
    // byte was read whole: a body cut short, stalled past the receive limit
    // or still arriving at the total limit fails the request (a transfer
    // ended by "stopdownload" keeps what arrived). Status, validators and
    // body are readable afterwards.
    bool Request(const char* pszUrl, const char* pszHeaders = nullptr,
                 const char* pszBody = nullptr, const char* pszVerb = "GET");

    // Downloads url in one call (reload, 10 s connect time-out). True when the
    // address could be opened and its answer arrived whole, whatever the
    // status; the body and the status are kept. A failed redirect fails,
    // with the status of the redirect.
    bool OpenUrl(const char* pszUrl);

    // The login question for a 401: stored credentials on the first attempt,
    // otherwise the login prompt. Buffers are cut to 127 characters.
    bool AskCredentials(bool bFirstAttempt, const char* pszUrl, CString& user, CString& password);

    // A flag another thread may set to end this client's transfers at their
    // next check; a transfer ended so fails. Null (the default) for none.
    void SetCancelFlag(const std::atomic<bool>* pCancel) { m_pCancel = pCancel; }

    // A body cap of this client below the process-wide one (0: that one).
    void SetMaxBody(size_t nBytes) { m_nMaxBody = nBytes; }

    // Uses these prompts instead of the process-wide ones.
    void SetPrompts(IHttpPrompts* pPrompts) { m_pPrompts = pPrompts; }

    // The body as NUL-terminated text; null until something was read.
    const char* GetBody() const { return m_bHasBody ? m_body.c_str() : nullptr; }
    size_t GetBodyLength() const { return m_bHasBody ? m_body.size() : 0; }
    // Hands the body over to the caller (empty when none was read); the
    // client holds no body afterwards.
    std::string TakeBody()
    {
        m_bHasBody = false;
        std::string body = std::move(m_body);
        m_body.clear();
        return body;
    }
    bool IsBodyTooLarge() const { return m_bBodyTooLarge; }

    const CString& GetLastModified() const { return m_strLastModified; }
    const CString& GetEntityTag() const { return m_strEntityTag; }
    const CString& GetUserName() const { return m_strUser; }
    const CString& GetPassword() const { return m_strPassword; }
    bool HasCredentials() const { return m_bHasCredentials; }
    int GetRemember() const { return m_nRemember; }
    int GetStatus() const { return m_nStatus; }

private:
    struct Transfer;
    friend struct Transfer;

    IHttpPrompts* Prompts() const;

    std::string m_body;
    bool m_bHasBody = false;
    bool m_bBodyTooLarge = false;
    CString m_strLastModified;
    CString m_strEntityTag;
    CString m_strUser;
    CString m_strPassword;
    bool m_bHasCredentials = false;
    int m_nRemember = 0;
    int m_nStatus = 0;
    IHttpPrompts* m_pPrompts = nullptr;
    const std::atomic<bool>* m_pCancel = nullptr;
    size_t m_nMaxBody = 0;
};
