// CWebSiteIconCache: the one process-wide finder of the small icons of web
// sites that the channel tree and the headline list show beside channels.
// It answers at once from memory; otherwise it queues a request, which a
// thread of its own runs while requests are pending: it reads the icon file
// kept in the data folder's "Icons" folder or else downloads the site's
// "favicon.ico", and tells each waiting party once, through
// IWebSiteIconSink, when the icon has arrived. No icon is decoded on the
// caller's (the user-interface) thread, and icons are kept only in the
// user's own data folder. Addresses whose icon could not be had are not
// tried again in this process.
//
// Sites are not trusted: only an answer of 200 whose body is at most
// kMaxSiteIconBytes and reads as an icon or a bitmap is kept; the icon
// address carries no user name or password, so that none reaches a file
// name; a file that did not come out whole is removed.
#pragma once

#include "feedreader/views/site_icon_image.h"
#include "platform/base/cstring.h"
#include "platform/ui/resources/icon_handle.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct CTidewellParts;

// The longest body a site icon may have.
constexpr size_t kMaxSiteIconBytes = 256 * 1024;

// Told when an icon has arrived. Called on the cache's thread while the
// cache holds its lock: a sink must not wait for the user-interface thread.
class IWebSiteIconSink
{
public:
    virtual ~IWebSiteIconSink() = default;
    // The icon stays the cache's. The answer is ignored.
    virtual bool OnWebSiteIcon(const char* pszIconUrl, HICON hIcon) = 0;
};

// The icon address of a page: its scheme, host and port (the port only when
// it is not the scheme's default), then "/favicon.ico"; the page's user name,
// password, path, query and fragment are left out, the letter case kept.
// Empty for an empty page address, one that cannot be split, and a result
// longer than 259 characters.
CString GetWebSiteIconUrl(const char* pszPageUrl);

// The file an icon address is kept in, in the data folder's "Icons" folder
// (created when missing). Every character that a file name must not hold
// (the separators, ':' ',' ';' '\'' '"' '|' '?' '*' '<' '>' and control
// characters) becomes '_', so the name stays inside the folder; a name
// longer than a file name may be (255 bytes) keeps its start and ends with
// a digest of the whole address instead.
CString GetWebSiteIconFile(const char* pszIconUrl);

// One download at a time over the HTTP client, with the reader's user agent,
// no cache, no login questions and the body capped at kMaxSiteIconBytes.
// Close ends a transfer in progress at once and every later one.
class CUrlDownloader
{
public:
    CUrlDownloader();
    // Downloads the address into body. True only for an answer of 200 whose
    // body arrived whole; bStopped tells a download ended by Close or by the
    // reader's "stopdownload" event from one the site failed.
    bool Download(const char* pszUrl, std::string& body, bool& bStopped);
    void Close();
    bool IsClosed() const { return m_bClosed.load(); }

private:
    std::atomic<bool> m_bClosed{false};
};

// One queued download and the parties it tells.
struct IconRequest
{
    CString Url;
    std::vector<IWebSiteIconSink*> Sinks;
};

class CWebSiteIconCache
{
public:
    // The process's cache, made on first use; null after a failed making.
    static CWebSiteIconCache* MakeInstance();
    // The cache when it exists, without making it.
    static CWebSiteIconCache* Peek();

    // The HTTP client opens each transfer itself, so making the cache fails
    // only when the process runs out of memory.
    CWebSiteIconCache();
    ~CWebSiteIconCache();
    CWebSiteIconCache(const CWebSiteIconCache&) = delete;
    CWebSiteIconCache& operator=(const CWebSiteIconCache&) = delete;

    // The icon of a page's site when it is in memory (the cache keeps it),
    // or null: then, unless the site failed before, a request is queued for
    // the sink (which may be null), answered from the icon file or a
    // download. Nothing for an address that is not http:// or https://.
    HICON GetIcon(IWebSiteIconSink* pSink, const char* pszPageUrl);
    // Withdraws the sink from every pending request; a request left without
    // sinks is dropped, one that never had any stays.
    void RemoveSink(IWebSiteIconSink* pSink);
    // Stops for good: no more requests, the transfer in progress ends. With
    // bWait, waits for the thread while delivering the window messages, at
    // most 10 s.
    void Close(bool bWait);

    // The icon file of an icon address, as an icon of 16 pixels or else as
    // a bitmap; a file that reads as neither is removed. Decodes: for the
    // cache's thread.
    static HICON LoadIconFile(const char* pszIconUrl);

    // For tests: pending downloads, and whether the thread runs.
    size_t GetRequestCount() const;
    bool HasThread() const;
    bool IsClosed() const;

private:
    struct State;
    struct ThreadMark;
    static void ThreadProc(std::shared_ptr<State> state, std::shared_ptr<ThreadMark> mark);
    static void Run(State& state, const std::shared_ptr<ThreadMark>& mark);
    static void EndThread(State& state, const std::shared_ptr<ThreadMark>& mark);

    // Shared with the thread, which may outlive the cache by a transfer.
    std::shared_ptr<State> m_state;
};

// The cache when it exists or can be made; null otherwise (the failure is
// not passed on: the panes then show no site icons).
CWebSiteIconCache* SiteIconCache();

// The channel tree's sink: hands each icon to the tree (which posts it to
// its window) and withdraws itself from the cache when it goes.
class CAutoWebSiteIconSink : public IWebSiteIconSink
{
public:
    using Target = std::function<void(const char* pszIconUrl, HICON hIcon)>;
    explicit CAutoWebSiteIconSink(Target target);
    ~CAutoWebSiteIconSink() override;
    CAutoWebSiteIconSink(const CAutoWebSiteIconSink&) = delete;
    CAutoWebSiteIconSink& operator=(const CAutoWebSiteIconSink&) = delete;

    bool OnWebSiteIcon(const char* pszIconUrl, HICON hIcon) override;
    // Withdraws from the cache now; the sink is told nothing afterwards.
    void Withdraw();

private:
    Target m_target;
};

// Sets the plug-in window's end to close the cache.
void InstallSiteIconParts(CTidewellParts& parts);
