#include "feedreader/views/web_site_icon_cache.h"

#include "feedreader/engine/job_threads.h"

#include "feedreader/plugin/program_folders.h"
#include "feedreader/plugin/tidewell_parts.h"
#include "platform/base/paths.h"
#include "platform/base/singleton_holder.h"
#include "platform/base/wait_event.h"
#include "platform/net/http_client.h"
#include "platform/net/http_prompts.h"
#include "platform/net/net_event.h"
#include "platform/ui/messages/message_wait.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <list>
#include <strings.h>
#include <system_error>
#include <thread>
#include <utility>

namespace
{
// Icon addresses are built in a buffer of 260 characters.
constexpr size_t kMaxIconUrl = 259;
constexpr DWORD kCloseWaitMs = 10000;
constexpr int kSmallIconSize = 16;

bool StartsWithNoCase(const char* s, const char* prefix)
{
    return strncasecmp(s, prefix, std::strlen(prefix)) == 0;
}

// Site icons are fetched in the background: a server that asks for a login
// gets none.
class CNoHttpPrompts : public IHttpPrompts
{
public:
    bool AskLogin(const CString&, CString&, CString&, bool&) override { return false; }
    bool AskProxyLogin(const CString&, CString&, CString&) override { return false; }
};
CNoHttpPrompts g_noPrompts;

// The icon file of an address, as an icon file at 16 pixels or else as a
// bitmap file; null when it is neither or cannot be read.
HICON LoadIconOrBitmapFile(const CString& path)
{
    std::string bytes;
    if (path.IsEmpty() || !ReadIconFileBytes(path, bytes)) return nullptr;
    if (HICON icon = IconFromIconBytes(bytes, kSmallIconSize)) return icon;
    return IconFromBitmapBytes(bytes);
}

// The 64-bit FNV-1a hash of a text from the given start value.
uint64_t Fnv1a(const char* psz, uint64_t hash)
{
    for (; *psz; ++psz)
        hash = (hash ^ (unsigned char)*psz) * 0x100000001b3ull;
    return hash;
}

// Writes the body whole, or leaves no file.
bool WriteIconFile(const CString& path, const std::string& body)
{
    if (path.IsEmpty()) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool ok = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}
} // namespace

// ---- addresses and file names ----------------------------------------------------------------

CString GetWebSiteIconUrl(const char* pszPageUrl)
{
    if (!pszPageUrl || !*pszPageUrl) return CString();
    const std::string page = pszPageUrl;
    const size_t schemeEnd = page.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) return CString();
    const std::string scheme = page.substr(0, schemeEnd);
    for (char c : scheme)
        if (!isalnum((unsigned char)c) && c != '+' && c != '-' && c != '.') return CString();

    // The authority runs to the path, the query or the fragment.
    const size_t authStart = schemeEnd + 3;
    size_t authEnd = page.find_first_of("/?#", authStart);
    if (authEnd == std::string::npos) authEnd = page.size();
    std::string authority = page.substr(authStart, authEnd - authStart);
    // The user name and password are dropped: they must not travel into the
    // icon's address or its file name.
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);

    std::string host = authority, port;
    if (!authority.empty() && authority[0] == '[')
    {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return CString();
        host = authority.substr(0, close + 1);
        if (close + 1 < authority.size())
        {
            if (authority[close + 1] != ':') return CString();
            port = authority.substr(close + 2);
        }
    }
    else if (const size_t colon = authority.rfind(':'); colon != std::string::npos)
    {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return CString();

    std::string result = scheme + "://" + host;
    if (!port.empty())
    {
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return CString();
        const long number = std::strtol(port.c_str(), nullptr, 10);
        if (number > 65535) return CString();
        long defaultPort = 0;
        if (strcasecmp(scheme.c_str(), "http") == 0)
            defaultPort = 80;
        else if (strcasecmp(scheme.c_str(), "https") == 0)
            defaultPort = 443;
        else if (strcasecmp(scheme.c_str(), "ftp") == 0)
            defaultPort = 21;
        if (number != defaultPort) result += ":" + std::to_string(number);
    }
    result += "/favicon.ico";
    if (result.size() > kMaxIconUrl) return CString();
    return CString(result.c_str());
}

CString GetWebSiteIconFile(const char* pszIconUrl)
{
    if (!pszIconUrl || !*pszIconUrl) return CString();
    std::string name = pszIconUrl;
    for (char& c : name)
    {
        const unsigned char u = (unsigned char)c;
        if (u < 0x20 || u == 0x7F || std::strchr("\\/:,;'\"|?*><", c)) c = '_';
    }
    // A name of dots alone would name a folder.
    if (name.find_first_not_of('.') == std::string::npos) return CString();
    // A long host name gives a name longer than the file system takes: its
    // start stays, and a digest of the whole address tells such names apart.
    constexpr size_t kMaxFileName = 255;
    if (name.size() > kMaxFileName)
    {
        char digest[40];
        std::snprintf(digest, sizeof digest, "~%016llx%016llx",
                      (unsigned long long)Fnv1a(pszIconUrl, 0xcbf29ce484222325ull),
                      (unsigned long long)Fnv1a(pszIconUrl, 0x84222325cbf29ce4ull));
        name = name.substr(0, kMaxFileName - std::strlen(digest)) + digest;
    }
    const CString folder = PathJoin(GetDataFolder(), "Icons");
    CreateFolders(folder);
    return PathJoin(folder, name.c_str());
}

// ---- the downloader --------------------------------------------------------------------------

CUrlDownloader::CUrlDownloader() = default;

bool CUrlDownloader::Download(const char* pszUrl, std::string& body, bool& bStopped)
{
    body.clear();
    bStopped = false;
    if (m_bClosed)
    {
        bStopped = true;
        return false;
    }
    CHttpClient client;
    client.SetCancelFlag(&m_bClosed);
    client.SetPrompts(&g_noPrompts);
    client.SetMaxBody(kMaxSiteIconBytes);
    const bool ok = client.Request(pszUrl);
    // A transfer cut short by a stop keeps what arrived; that is no icon.
    if (m_bClosed || GetStopDownloadEvent().IsSet())
    {
        bStopped = true;
        return false;
    }
    if (!ok || client.GetStatus() != 200) return false;
    body = client.TakeBody();
    return !body.empty();
}

void CUrlDownloader::Close()
{
    m_bClosed = true;
}

// ---- the cache -------------------------------------------------------------------------------

// The running thread's mark: set when it has ended.
struct CWebSiteIconCache::ThreadMark
{
    CWaitEvent done{true, false};
};

struct CWebSiteIconCache::State
{
    struct Pending
    {
        uint64_t nSerial = 0;
        IconRequest request;
    };

    mutable std::mutex Lock;
    bool Stop = true;
    bool Closed = false;
    CUrlDownloader Downloader;
    std::list<Pending> Requests;
    std::map<std::string, HICON> Icons;
    std::vector<std::string> Failed;
    std::shared_ptr<ThreadMark> Thread;
    uint64_t nNextSerial = 1;

    ~State() { DestroyIcons(); }

    void DestroyIcons()
    {
        for (auto& entry : Icons)
            DestroyIcon(entry.second);
        Icons.clear();
    }
    bool HasFailed(const std::string& url) const
    {
        return std::find(Failed.begin(), Failed.end(), url) != Failed.end();
    }
};

namespace
{
using SiteIconHolder = CSingletonHolderT<CWebSiteIconCache, HolderKind::Recreating>;
} // namespace

CWebSiteIconCache* CWebSiteIconCache::MakeInstance()
{
    return SiteIconHolder::Instance();
}

CWebSiteIconCache* CWebSiteIconCache::Peek()
{
    return SiteIconHolder::Peek();
}

CWebSiteIconCache* SiteIconCache()
{
    try
    {
        return CWebSiteIconCache::MakeInstance();
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

CWebSiteIconCache::CWebSiteIconCache() : m_state(std::make_shared<State>())
{
    EnsureIconImageHandlers();
}

CWebSiteIconCache::~CWebSiteIconCache()
{
    {
        std::lock_guard<std::mutex> lock(m_state->Lock);
        m_state->Stop = true;
        m_state->Closed = true;
        // The thread is not waited for: it ends at its next step, and the
        // state it shares stays until then.
        m_state->Thread.reset();
        m_state->DestroyIcons();
        m_state->Requests.clear();
        m_state->Failed.clear();
    }
    m_state->Downloader.Close();
}

HICON CWebSiteIconCache::LoadIconFile(const char* pszIconUrl)
{
    const CString file = GetWebSiteIconFile(pszIconUrl);
    std::error_code ec;
    if (file.IsEmpty() || !std::filesystem::exists(file.GetString(), ec)) return nullptr;
    if (HICON icon = LoadIconOrBitmapFile(file)) return icon;
    // What is not an icon (a file kept before pictures were checked) goes,
    // so it is neither read again nor kept.
    std::remove(file);
    return nullptr;
}

HICON CWebSiteIconCache::GetIcon(IWebSiteIconSink* pSink, const char* pszPageUrl)
{
    if (!pszPageUrl || !*pszPageUrl || strcasecmp(pszPageUrl, "about:blank") == 0) return nullptr;
    if (!StartsWithNoCase(pszPageUrl, "http://") && !StartsWithNoCase(pszPageUrl, "https://"))
        return nullptr;
    State& s = *m_state;
    std::lock_guard<std::mutex> lock(s.Lock);
    if (s.Closed) return nullptr;
    const CString iconUrl = GetWebSiteIconUrl(pszPageUrl);
    if (iconUrl.IsEmpty()) return nullptr;
    const std::string key = iconUrl.GetString();
    if (auto known = s.Icons.find(key); known != s.Icons.end()) return known->second;
    if (s.HasFailed(key)) return nullptr;

    auto pending = std::find_if(s.Requests.begin(), s.Requests.end(),
                                [&](const State::Pending& p) { return p.request.Url == iconUrl; });
    if (pending == s.Requests.end())
    {
        State::Pending p;
        p.nSerial = s.nNextSerial++;
        p.request.Url = iconUrl;
        if (pSink) p.request.Sinks.push_back(pSink);
        s.Requests.push_back(std::move(p));
    }
    else if (pSink && std::find(pending->request.Sinks.begin(), pending->request.Sinks.end(),
                                pSink) == pending->request.Sinks.end())
        pending->request.Sinks.push_back(pSink);

    if (!s.Closed && !s.Thread)
    {
        auto mark = std::make_shared<ThreadMark>();
        s.Stop = false;
        try
        {
            // Kept until it ends, and joined at the latest when the program
            // ends, so it is never inside the network layer while that goes.
            std::shared_ptr<State> state = m_state;
            StartJobThread([state, mark] { ThreadProc(state, mark); },
                           [state]
                           {
                               {
                                   std::lock_guard<std::mutex> lock(state->Lock);
                                   state->Stop = true;
                               }
                               state->Downloader.Close();
                           });
            s.Thread = mark;
        }
        catch (const std::system_error&)
        {
            // No thread: the requests wait for the next call.
        }
    }
    return nullptr;
}

void CWebSiteIconCache::RemoveSink(IWebSiteIconSink* pSink)
{
    if (!pSink) return;
    State& s = *m_state;
    std::lock_guard<std::mutex> lock(s.Lock);
    for (auto it = s.Requests.begin(); it != s.Requests.end();)
    {
        auto& sinks = it->request.Sinks;
        auto found = std::find(sinks.begin(), sinks.end(), pSink);
        if (found == sinks.end())
        {
            ++it;
            continue;
        }
        sinks.erase(found);
        it = sinks.empty() ? s.Requests.erase(it) : std::next(it);
    }
}

void CWebSiteIconCache::Close(bool bWait)
{
    std::shared_ptr<ThreadMark> mark;
    {
        std::lock_guard<std::mutex> lock(m_state->Lock);
        m_state->Stop = true;
        m_state->Closed = true;
        mark = std::move(m_state->Thread);
        m_state->Thread.reset();
    }
    // Ends the transfer in progress at its next check.
    m_state->Downloader.Close();
    if (mark && bWait)
    {
        CWaitEvent* handles[] = {&mark->done};
        WaitWithMessageLoop(handles, 1, kCloseWaitMs);
    }
}

size_t CWebSiteIconCache::GetRequestCount() const
{
    std::lock_guard<std::mutex> lock(m_state->Lock);
    return m_state->Requests.size();
}

bool CWebSiteIconCache::HasThread() const
{
    std::lock_guard<std::mutex> lock(m_state->Lock);
    return m_state->Thread != nullptr;
}

bool CWebSiteIconCache::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_state->Lock);
    return m_state->Closed;
}

void CWebSiteIconCache::ThreadProc(std::shared_ptr<State> state, std::shared_ptr<ThreadMark> mark)
{
    try
    {
        Run(*state, mark);
        return;
    }
    catch (...)
    {
    }
    std::lock_guard<std::mutex> lock(state->Lock);
    EndThread(*state, mark);
}

void CWebSiteIconCache::EndThread(State& s, const std::shared_ptr<ThreadMark>& mark)
{
    // Called under the lock, in the same step as the decision to end, so that
    // a request queued meanwhile finds either this thread or none. A thread
    // that Close or the destructor has let go leaves the record to them.
    if (s.Thread == mark) s.Thread.reset();
    mark->done.Set();
}

void CWebSiteIconCache::Run(State& s, const std::shared_ptr<ThreadMark>& mark)
{
    for (;;)
    {
        std::string url;
        uint64_t serial = 0;
        {
            std::lock_guard<std::mutex> lock(s.Lock);
            if (s.Stop || s.Requests.empty())
            {
                EndThread(s, mark);
                return;
            }
            url = s.Requests.front().request.Url.GetString();
            serial = s.Requests.front().nSerial;
        }

        // The files and the download run without the lock: the icon file
        // kept before, else the site's.
        std::string body;
        bool stopped = false;
        HICON icon = LoadIconFile(url.c_str());
        if (!icon && s.Downloader.Download(url.c_str(), body, stopped))
        {
            const CString file = GetWebSiteIconFile(url.c_str());
            if (WriteIconFile(file, body))
            {
                icon = LoadIconOrBitmapFile(file);
                // What is not an icon is not kept.
                if (!icon) std::remove(file);
            }
        }

        std::lock_guard<std::mutex> lock(s.Lock);
        const bool current = !s.Requests.empty() && s.Requests.front().nSerial == serial;
        if (icon && current)
        {
            auto [held, added] = s.Icons.emplace(url, icon);
            if (!added) DestroyIcon(icon);
            for (IWebSiteIconSink* sink : s.Requests.front().request.Sinks)
                sink->OnWebSiteIcon(url.c_str(), held->second);
        }
        else if (icon)
            DestroyIcon(icon);
        else if (!stopped && !s.HasFailed(url))
            s.Failed.push_back(url);
        if (current) s.Requests.pop_front();
        if (s.Requests.empty())
        {
            EndThread(s, mark);
            return;
        }
    }
}

// ---- the channel tree's sink -----------------------------------------------------------------

CAutoWebSiteIconSink::CAutoWebSiteIconSink(Target target) : m_target(std::move(target)) {}

CAutoWebSiteIconSink::~CAutoWebSiteIconSink()
{
    Withdraw();
}

bool CAutoWebSiteIconSink::OnWebSiteIcon(const char* pszIconUrl, HICON hIcon)
{
    if (m_target) m_target(pszIconUrl, hIcon);
    return true;
}

void CAutoWebSiteIconSink::Withdraw()
{
    if (CWebSiteIconCache* cache = SiteIconCache()) cache->RemoveSink(this);
}

void InstallSiteIconParts(CTidewellParts& parts)
{
    parts.stopSiteIcons = []
    {
        if (CWebSiteIconCache* cache = SiteIconCache()) cache->Close(true);
    };
}
