#include "platform/net/http_client.h"

#include "platform/base/large_buffers.h"
#include "platform/net/curl_handles.h"
#include "platform/net/http_prompts.h"
#include "platform/net/internet_handle_list.h"
#include "platform/net/net_event.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace
{
std::mutex g_limitsMutex;
HttpLimits g_limits;

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The multi handle of the calling thread's CHttpKeptConnections, or null.
thread_local CURLM* t_keptMulti = nullptr;

bool StopRequested()
{
    return GetStopDownloadEvent().IsSet();
}

bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

std::string TrimValue(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Splits the address into its parts with http as the default scheme, keeps
// only http and https, and drops a user name or password written inside it.
bool NormalizeUrl(const char* pszUrl, std::string& out)
{
    if (!pszUrl || !*pszUrl) return false;
    std::string url = TrimValue(pszUrl);
    if (url.find("://") == std::string::npos) url = "http://" + url;
    CCurlUrl h(curl_url());
    if (!h) return false;
    char* scheme = nullptr;
    if (curl_url_set(h.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_get(h.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return false;
    CCurlText schemeText(scheme);
    if (strcasecmp(scheme, "http") != 0 && strcasecmp(scheme, "https") != 0) return false;
    curl_url_set(h.get(), CURLUPART_USER, nullptr, 0);
    curl_url_set(h.get(), CURLUPART_PASSWORD, nullptr, 0);
    char* full = nullptr;
    if (curl_url_get(h.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) return false;
    CCurlText fullText(full);
    out = full;
    return true;
}

// The no-cache pair unless a line of the caller names the same header, then
// the caller's lines; a later line of one name replaces an earlier one.
void AppendHeaders(CCurlSlist& list, const std::vector<std::string>& lines)
{
    auto nameOf = [](const std::string& line)
    {
        std::string name = line.substr(0, line.find(':'));
        for (char& c : name)
            c = (char)tolower((unsigned char)c);
        return TrimValue(name);
    };
    std::vector<std::string> kept;
    const char* defaults[] = {"Cache-Control: no-cache", "Pragma: no-cache"};
    for (const char* d : defaults)
        kept.push_back(d);
    for (const std::string& line : lines)
    {
        std::string name = nameOf(line);
        for (auto it = kept.begin(); it != kept.end();)
            it = nameOf(*it) == name ? kept.erase(it) : it + 1;
        kept.push_back(line);
    }
    for (const std::string& line : kept)
        CurlSlistAppend(list, line.c_str());
}

CString CutCredential(const CString& s)
{
    return s.GetLength() > CHttpClient::kMaxCredential ? s.Left(CHttpClient::kMaxCredential) : s;
}
} // namespace

CHttpKeptConnections::CHttpKeptConnections()
{
    if (t_keptMulti) return; // an outer object keeps them already
    GlobalInit();
    t_keptMulti = curl_multi_init();
    m_pMulti = t_keptMulti;
}

CHttpKeptConnections::~CHttpKeptConnections()
{
    if (!m_pMulti) return;
    t_keptMulti = nullptr;
    // Closes the connections kept open.
    curl_multi_cleanup(static_cast<CURLM*>(m_pMulti));
}

void SetHttpLimits(const HttpLimits& limits)
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    g_limits = limits;
}

HttpLimits GetHttpLimits()
{
    std::lock_guard<std::mutex> lock(g_limitsMutex);
    return g_limits;
}

// One libcurl transfer with its handles, the response state of the last send
// and the callbacks that fill it.
struct CHttpClient::Transfer
{
    // Declared so that they end in the order libcurl needs: the multi
    // handle (the destructor has taken the easy handle out of it first),
    // then the easy handle, then the header list it points to.
    CCurlSlist headers;
    CCurlEasy easy;
    CCurlMulti ownMulti; // when the thread keeps no connections
    CURLM* multi = nullptr;
    CInternetHandle handle;
    bool bRegistered = false;

    bool bKeepAnyBody = false; // OpenUrl keeps error pages too
    size_t nMaxBody = 0;
    long nInactivityMs = 0;
    long nTotalMs = 0;
    const std::atomic<bool>* pCancel = nullptr;

    // State of the response to the last send.
    int nStatus = 0;
    bool bHeadersDone = false;
    std::string lastModified, entityTag, authenticate;
    std::string body;
    bool bTooLarge = false;
    bool bStopped = false;
    // Set when libcurl reported the transfer finished and all its bytes
    // arrived; false for a cut, stalled, timed-out or aborted one.
    bool bComplete = false;

    std::chrono::steady_clock::time_point lastActivity;
    curl_off_t nLastDown = 0, nLastUp = 0;

    ~Transfer()
    {
        // After exit the list is gone, and this handle's entry with it.
        if (bRegistered)
        {
            try
            {
                CInternetHandleList::Instance().Remove(&handle);
            }
            catch (const std::logic_error&)
            {
            }
        }
        if (multi && easy) curl_multi_remove_handle(multi, easy.get());
    }

    void Touch() { lastActivity = std::chrono::steady_clock::now(); }

    bool Cancelled() const { return pCancel && pCancel->load(); }
    bool Aborted() const { return StopRequested() || handle.IsClosed() || Cancelled(); }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        Transfer& t = *static_cast<Transfer*>(user);
        size_t n = size * count;
        t.Touch();
        std::string line(data, n);
        if (StartsWithNoCase(line, "HTTP/"))
        {
            // A new response (after a redirect, a 100 or an authentication
            // round) replaces everything of the previous one.
            t.nStatus = 0;
            t.bHeadersDone = false;
            t.lastModified.clear();
            t.entityTag.clear();
            t.authenticate.clear();
            size_t sp = line.find(' ');
            if (sp != std::string::npos) t.nStatus = atoi(line.c_str() + sp + 1);
        }
        else if (line == "\r\n" || line == "\n")
            t.bHeadersDone = true;
        else
        {
            size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                std::string name = TrimValue(line.substr(0, colon));
                std::string value = TrimValue(line.substr(colon + 1));
                // Values that do not fit the 512-byte header buffer are absent.
                if (strcasecmp(name.c_str(), "Last-Modified") == 0 && value.size() < kHeaderBuffer)
                    t.lastModified = value;
                else if (strcasecmp(name.c_str(), "ETag") == 0 && value.size() < kHeaderBuffer)
                    t.entityTag = value;
                else if (strcasecmp(name.c_str(), "WWW-Authenticate") == 0)
                    t.authenticate += value + "\n";
            }
        }
        return n;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        Transfer& t = *static_cast<Transfer*>(user);
        size_t n = size * count;
        t.Touch();
        // Bodies of answers that are not read (304, 401, 404...) end the
        // transfer at once.
        if (!t.bKeepAnyBody && t.nStatus >= 300) return 0;
        if (t.Aborted())
        {
            t.bStopped = true;
            return 0;
        }
        if (t.body.size() + n > t.nMaxBody)
        {
            t.bTooLarge = true;
            return 0;
        }
        // An announced length is taken once, so that a large body is not
        // copied over and over as it grows.
        if (t.body.empty())
        {
            curl_off_t announced = -1;
            if (curl_easy_getinfo(t.easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) ==
                    CURLE_OK &&
                announced > 0 && (size_t)announced <= t.nMaxBody)
            {
                t.body.reserve((size_t)announced);
                AdviseLargeBuffer(t.body.data(), t.body.capacity());
            }
        }
        t.body.append(data, n);
        return n;
    }

    static int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
    {
        Transfer& t = *static_cast<Transfer*>(user);
        if (dlnow != t.nLastDown || ulnow != t.nLastUp)
        {
            t.nLastDown = dlnow;
            t.nLastUp = ulnow;
            t.Touch();
        }
        return t.Aborted() ? 1 : 0;
    }

    bool Open(const std::string& url, long nConnectMs)
    {
        GlobalInit();
        easy.reset(curl_easy_init());
        // Within a CHttpKeptConnections the transfer runs on the thread's
        // multi handle, whose cache keeps its connection for the next one.
        multi = t_keptMulti;
        if (!multi)
        {
            ownMulti.reset(curl_multi_init());
            multi = ownMulti.get();
        }
        if (!easy || !multi) return false;
        CURL* h = easy.get();
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, nConnectMs);
        curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, (long)kReadChunk);
        // Compressed answers are asked for and decoded by the library: the
        // body callback sees the decoded bytes, so the body's size limit
        // holds for what the answer unpacks to, not for what it sent.
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
        return true;
    }

    // Sends the request and receives the answer. False when no complete
    // header block arrived (failure, time-out, stop or closed handle).
    bool Send()
    {
        nStatus = 0;
        bHeadersDone = false;
        body.clear();
        bStopped = false;
        bComplete = false;
        nLastDown = nLastUp = 0;
        Touch();
        const auto started = lastActivity;
        auto msSince = [](std::chrono::steady_clock::time_point t)
        {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - t)
                .count();
        };
        if (curl_multi_add_handle(multi, easy.get()) != CURLM_OK) return false;
        for (;;)
        {
            int nRunning = 0;
            if (curl_multi_perform(multi, &nRunning) != CURLM_OK) break;
            // The transfer's own result: a connection closed before the
            // announced length, for one, ends it with an error.
            int nQueued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &nQueued))
                if (msg->msg == CURLMSG_DONE) bComplete = msg->data.result == CURLE_OK;
            if (nRunning == 0) break;
            if (Aborted())
            {
                bStopped = true;
                break;
            }
            // No progress for the idle limit, or a peer that keeps the
            // transfer alive a byte at a time past the total limit.
            if (msSince(lastActivity) > nInactivityMs || msSince(started) > nTotalMs) break;
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
        }
        // A transfer that the progress callback ended was stopped too.
        if (!bComplete && Aborted()) bStopped = true;
        curl_multi_remove_handle(multi, easy.get());
        return bHeadersDone && nStatus > 0;
    }
};

IHttpPrompts* CHttpClient::Prompts() const
{
    return m_pPrompts ? m_pPrompts : GetHttpPrompts();
}

void CHttpClient::SetCredentials(const char* pszUser, const char* pszPassword, int nRemember)
{
    m_strUser = pszUser;
    m_strPassword = pszPassword;
    m_bHasCredentials = true;
    m_nRemember = nRemember;
}

bool CHttpClient::AskCredentials(bool bFirstAttempt, const char* pszUrl, CString& user,
                                 CString& password)
{
    if (bFirstAttempt && m_bHasCredentials)
    {
        user = CutCredential(m_strUser);
        password = CutCredential(m_strPassword);
        return true;
    }
    IHttpPrompts* pPrompts = Prompts();
    if (!pPrompts) return false;
    CString typedUser = user, typedPassword = password;
    bool bSave = false;
    if (!pPrompts->AskLogin(CString(pszUrl), typedUser, typedPassword, bSave)) return false;
    user = CutCredential(typedUser);
    password = CutCredential(typedPassword);
    if (bSave) SetCredentials(user, password, 1);
    return true;
}

namespace
{
// The proxy login the user typed last: offered to the proxy, without asking,
// by every exchange until the proxy refuses it, as the system kept it for
// the whole session.
struct CProxyLogin
{
    std::mutex mutex;
    bool bKept = false;
    CString user, password;
};
CProxyLogin& KeptProxyLogin()
{
    static CProxyLogin login;
    return login;
}
} // namespace

void ForgetProxyLogin()
{
    CProxyLogin& kept = KeptProxyLogin();
    std::lock_guard<std::mutex> lock(kept.mutex);
    kept.bKept = false;
    kept.user.Empty();
    kept.password.Empty();
}

bool CHttpClient::Request(const char* pszUrl, const char* pszHeaders, const char* pszBody,
                          const char* pszVerb)
{
    std::string url;
    if (!NormalizeUrl(pszUrl, url)) return false;
    HttpLimits limits = GetHttpLimits();

    Transfer t;
    if (!t.Open(url, limits.nConnectMs)) return false;
    if (StopRequested()) return false;
    CInternetHandleList::Instance().Add(&t.handle);
    t.bRegistered = true;
    t.nMaxBody = m_nMaxBody ? std::min(m_nMaxBody, limits.nMaxBody) : limits.nMaxBody;
    t.nInactivityMs = std::max(limits.nSendMs, limits.nReceiveMs);
    t.nTotalMs = limits.nTotalMs;
    t.pCancel = m_pCancel;

    // The caller's lines replace headers of the same name; a reload from the
    // network, never from a cache on the way, unless the caller says otherwise.
    std::vector<std::string> lines;
    if (pszHeaders && *pszHeaders)
    {
        std::string all(pszHeaders);
        size_t start = 0;
        while (start < all.size())
        {
            size_t end = all.find('\n', start);
            if (end == std::string::npos) end = all.size();
            std::string line = TrimValue(all.substr(start, end - start));
            if (!line.empty()) lines.push_back(line);
            start = end + 1;
        }
        if (StopRequested()) return false;
    }
    AppendHeaders(t.headers, lines);
    curl_easy_setopt(t.easy.get(), CURLOPT_HTTPHEADER, t.headers.get());

    std::string verb = pszVerb && *pszVerb ? pszVerb : "GET";
    std::string body = pszBody ? pszBody : "";
    if (strcasecmp(verb.c_str(), "GET") == 0 && body.empty())
        curl_easy_setopt(t.easy.get(), CURLOPT_HTTPGET, 1L);
    else if (strcasecmp(verb.c_str(), "HEAD") == 0)
        curl_easy_setopt(t.easy.get(), CURLOPT_NOBODY, 1L);
    else
    {
        curl_easy_setopt(t.easy.get(), CURLOPT_POSTFIELDSIZE, (long)body.size());
        curl_easy_setopt(t.easy.get(), CURLOPT_POSTFIELDS, body.c_str());
        if (strcasecmp(verb.c_str(), "POST") != 0)
            curl_easy_setopt(t.easy.get(), CURLOPT_CUSTOMREQUEST, verb.c_str());
    }

    bool bFirstAttempt = true, bFirstProxyAttempt = true;
    CString user, password, proxyUser, proxyPassword;
    for (;;)
    {
        if (StopRequested() || !t.Send()) return false;
        m_nStatus = t.nStatus;
        if (t.nStatus == 407)
        {
            CProxyLogin& kept = KeptProxyLogin();
            bool bOffered = false;
            {
                std::lock_guard<std::mutex> lock(kept.mutex);
                // The kept login is offered once; refused, it is asked for.
                if (bFirstProxyAttempt && kept.bKept)
                {
                    proxyUser = kept.user;
                    proxyPassword = kept.password;
                    bOffered = true;
                }
            }
            bFirstProxyAttempt = false;
            if (!bOffered)
            {
                IHttpPrompts* pPrompts = Prompts();
                if (!pPrompts ||
                    !pPrompts->AskProxyLogin(CString(pszUrl), proxyUser, proxyPassword) ||
                    StopRequested())
                    break;
                proxyUser = CutCredential(proxyUser);
                proxyPassword = CutCredential(proxyPassword);
                std::lock_guard<std::mutex> lock(kept.mutex);
                kept.bKept = true;
                kept.user = proxyUser;
                kept.password = proxyPassword;
            }
            curl_easy_setopt(t.easy.get(), CURLOPT_PROXYUSERNAME, proxyUser.GetString());
            curl_easy_setopt(t.easy.get(), CURLOPT_PROXYPASSWORD, proxyPassword.GetString());
            curl_easy_setopt(t.easy.get(), CURLOPT_PROXYAUTH, CURLAUTH_ANY);
            continue;
        }
        if (t.nStatus == 401)
        {
            std::string challenge = t.authenticate;
            if (!AskCredentials(bFirstAttempt, pszUrl, user, password) || StopRequested())
                return false;
            bFirstAttempt = false;
            curl_easy_setopt(t.easy.get(), CURLOPT_USERNAME, user.GetString());
            curl_easy_setopt(t.easy.get(), CURLOPT_PASSWORD, password.GetString());
            // A server that offers only Basic gets the pair at once; anything
            // else lets libcurl pick the strongest scheme offered.
            bool bBasicOnly = !challenge.empty();
            size_t start = 0;
            while (start < challenge.size())
            {
                size_t end = challenge.find('\n', start);
                if (!StartsWithNoCase(challenge.substr(start, end - start), "Basic"))
                    bBasicOnly = false;
                start = end + 1;
            }
            curl_easy_setopt(t.easy.get(), CURLOPT_HTTPAUTH,
                             bBasicOnly ? CURLAUTH_BASIC : CURLAUTH_ANY);
            continue;
        }
        break;
    }

    if (m_nStatus >= 300) return false;
    // Only an answer that arrived whole is one; "stopdownload" and shutdown
    // keep what arrived, as a stop always did.
    const bool bStoppedHere = t.bStopped && !t.Cancelled();
    if (!t.bTooLarge && !t.bComplete && !bStoppedHere) return false;
    m_strLastModified = t.lastModified;
    m_strEntityTag = t.entityTag;
    m_body.clear();
    m_bHasBody = false;
    m_bBodyTooLarge = t.bTooLarge;
    if (t.bTooLarge) return false;
    if (!t.body.empty())
    {
        m_body = std::move(t.body);
        m_bHasBody = true;
    }
    return m_bHasBody;
}

bool CHttpClient::OpenUrl(const char* pszUrl)
{
    std::string url;
    if (!NormalizeUrl(pszUrl, url)) return false;
    HttpLimits limits = GetHttpLimits();
    Transfer t;
    if (!t.Open(url, limits.nOpenUrlConnectMs)) return false;
    t.bKeepAnyBody = true;
    t.nMaxBody = m_nMaxBody ? std::min(m_nMaxBody, limits.nMaxBody) : limits.nMaxBody;
    t.nInactivityMs = limits.nOpenUrlReceiveMs;
    t.nTotalMs = limits.nTotalMs;
    t.pCancel = m_pCancel;
    AppendHeaders(t.headers, {});
    curl_easy_setopt(t.easy.get(), CURLOPT_HTTPHEADER, t.headers.get());
    const bool bAnswered = t.Send();
    m_nStatus = t.nStatus;
    // A redirect that leads nowhere, a cut or stalled body: no answer.
    if (!bAnswered || (!t.bTooLarge && !t.bComplete && !(t.bStopped && !t.Cancelled())))
        return false;
    m_body.clear();
    m_bHasBody = false;
    m_bBodyTooLarge = t.bTooLarge;
    if (t.bTooLarge) return false;
    if (!t.body.empty())
    {
        m_body = std::move(t.body);
        m_bHasBody = true;
    }
    return true;
}
