/*
 * Tells addresses from search texts, escapes and shortens texts, converts id lists, locates the
 * reader's files and downloads a feed under a time limit. IsAddress combines the address tests,
 * going from fixed prefixes over paths and schemes to the host's form and suffix. The language
 * folder source and the reachability address are settings for the whole process and share one
 * mutex. FetchFeedWithTimeout exchanges its data with the worker through a jointly owned job
 * object, so either side may finish first.
 */
#include "feedreader/store/feed_utils.h"

#include "feedreader/store/data_folder.h"
#include "feedreader/store/news_feed.h"
#include "platform/net/net_event.h"
#include "platform/ui/message_wait.h"
#include "platform/base/paths.h"
#include "platform/net/net_utils.h"

#include <boost/regex.hpp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <thread>
#include <strings.h>

namespace
{
const char* const kSchemes[] = {"res:",    "about:",  "file:",     "ftp:",      "http:",      "https:",
                                "mailto:", "gopher:", "telenet:", "vbscript:", "javascript:"};

const char* const kGenericSuffixes[] = {".com", ".net", ".org", ".edu", ".gov",  ".biz",  ".pro",   ".mil",
                                        ".url", ".int", ".info", ".name", ".coop", ".aero", ".museum"};

const char* const kCountrySuffixes[] = {
    ".eu", ".ac", ".ad", ".ae", ".af", ".ag", ".ai", ".al", ".am", ".an", ".ao", ".aq", ".ar", ".as", ".at", ".au",
    ".aw", ".az", ".ba", ".bb", ".bd", ".be", ".bf", ".bg", ".bh", ".bi", ".bj", ".bm", ".bn", ".bo", ".br", ".bs",
    ".bt", ".bv", ".bw", ".by", ".bz", ".ca", ".cc", ".cd", ".cf", ".cg", ".ch", ".ci", ".ck", ".cl", ".cm", ".cn",
    ".co", ".cr", ".cu", ".cv", ".cx", ".cy", ".cz", ".de", ".dj", ".dk", ".dm", ".do", ".dz", ".ec", ".ee", ".eg",
    ".eh", ".er", ".es", ".et", ".fi", ".fj", ".fk", ".fm", ".fo", ".fr", ".ga", ".gb", ".gd", ".ge", ".gf", ".gg",
    ".gh", ".gi", ".gl", ".gm", ".gn", ".gp", ".gq", ".gr", ".gs", ".gt", ".gu", ".gw", ".gy", ".hk", ".hm", ".hn",
    ".hr", ".ht", ".hu", ".id", ".ie", ".il", ".im", ".in", ".io", ".iq", ".ir", ".is", ".it", ".je", ".jm", ".jo",
    ".jp", ".ke", ".kg", ".kh", ".ki", ".km", ".kn", ".kp", ".kr", ".kw", ".ky", ".kz", ".la", ".lb", ".lc", ".li",
    ".lk", ".lr", ".ls", ".lt", ".lu", ".lv", ".ly", ".ma", ".mc", ".md", ".mg", ".mh", ".mk", ".ml", ".mm", ".mn",
    ".mo", ".mp", ".mq", ".mr", ".ms", ".mt", ".mu", ".mv", ".mw", ".mx", ".my", ".mz", ".na", ".nc", ".ne", ".nf",
    ".ng", ".ni", ".nl", ".no", ".np", ".nr", ".nu", ".nz", ".om", ".pa", ".pe", ".pf", ".pg", ".ph", ".pk", ".pl",
    ".pm", ".pn", ".pr", ".ps", ".pt", ".pw", ".py", ".qa", ".re", ".ro", ".ru", ".rw", ".sa", ".sb", ".sc", ".sd",
    ".se", ".sg", ".sh", ".si", ".sj", ".sk", ".sl", ".sm", ".sn", ".so", ".sr", ".st", ".su", ".sv", ".sy", ".sz",
    ".tc", ".td", ".tf", ".tg", ".th", ".tj", ".tk", ".tm", ".tn", ".to", ".tp", ".tr", ".tt", ".tv", ".tw", ".tz",
    ".ua", ".ug", ".uk", ".um", ".us", ".uy", ".uz", ".va", ".vc", ".ve", ".vg", ".vi", ".vn", ".vu", ".wf", ".ws",
    ".ye", ".yt", ".yu", ".za", ".zm", ".zw"};
// The array takes its size from its entries, so adding or removing one stops the build until this
// count is changed with it.
static_assert(sizeof(kCountrySuffixes) / sizeof(kCountrySuffixes[0]) == 246);

bool StartsWithNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// True when some entry starts with suffix, compared over the suffix's length.
template <size_t N>
bool SuffixInTable(const char* suffix, const char* const (&table)[N])
{
    size_t n = strlen(suffix);
    for (const char* entry : table)
        if (strlen(entry) >= n && strncasecmp(entry, suffix, n) == 0)
            return true;
    return false;
}

// Length of the UTF-8 sequence that starts with byte c (1 for anything else).
int Utf8Length(unsigned char c)
{
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    // A stray continuation byte also counts as 1, so a caller stepping by this length still moves
    // forward on malformed text.
    return 1;
}

// The end of the character that contains byte pos: a cut there splits none.
int CharBoundaryAfter(const char* text, int len, int pos)
{
    // Walks back over continuation bytes (10xxxxxx) to the lead byte, then forward by that
    // character's length. With a two-byte character at 4 and 5, pos 5 goes back to 4 and gives 6,
    // while pos 4 is already a boundary and is returned as it is.
    int start = pos;
    while (start > 0 && ((unsigned char)text[start] & 0xC0) == 0x80)
        --start;
    if (start == pos)
        return pos;
    int end = start + Utf8Length((unsigned char)text[start]);
    // A character cut off by the end of the text would otherwise give an end beyond it.
    return end > len ? len : end;
}

// Guards both settings below. It is not recursive, so no code that might set or read them again
// may be called while it is held.
std::mutex g_folderMutex;
std::function<CString()> g_languageFolderSource;
CString g_reachabilityAddress = "http://example.com/";
}  // namespace

bool IsLocalPath(const char* pszText)
{
    if (!pszText)
        return false;
    if (pszText[0] == '/' || pszText[0] == '\\')
        return true;
    // A letter and a colon is taken as a drive, as in "C:".
    return isalpha((unsigned char)pszText[0]) && pszText[1] == ':';
}

bool HasKnownScheme(const char* pszText)
{
    if (!pszText)
        return false;
    const char* colon = strchr(pszText, ':');
    if (!colon)
        return false;
    for (const char* scheme : kSchemes)
        if (StartsWithNoCase(pszText, scheme))
            return true;
    return strncmp(colon + 1, "//", 2) == 0;
}

CString HostOf(const char* pszAddress)
{
    CString host(pszAddress);
    int pos = host.Find("://");
    if (pos >= 0)
        host = host.Mid(pos + 3);
    pos = host.Find('/');
    if (pos >= 0)
        host = host.Left(pos);
    pos = host.Find(':');
    if (pos >= 0)
    {
        CString rest = host.Mid(pos + 1);
        // Only digits after the colon are taken as a port, so "cn:word" keeps its colon. An empty
        // port counts too, and "host:" becomes "host".
        if (rest.SpanIncluding("0123456789") == rest)
            host = host.Left(pos);
    }
    return host;
}

bool IsIpAddress(const char* pszHost)
{
    if (!pszHost)
        return false;
    // Compiled on the first call and shared by later ones.
    static const boost::regex pattern("^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+(:[0-9]*)*$",
                                      boost::regex::perl | boost::regex::icase);
    return boost::regex_match(pszHost, pattern);
}

bool HasKnownDomainSuffix(const char* pszHost)
{
    if (!pszHost)
        return false;
    const char* dot = strrchr(pszHost, '.');
    // A dot at the very end is refused here, because SuffixInTable would find the lone "." at the
    // start of its first entry and report a hit.
    if (!dot || dot[1] == 0)
        return false;
    return SuffixInTable(dot, kGenericSuffixes) || SuffixInTable(dot, kCountrySuffixes);
}

bool IsAddress(const char* pszText)
{
    if (!pszText)
        return false;
    while (*pszText == ' ')
        ++pszText;
    if (StartsWithNoCase(pszText, "www."))
        return true;
    // This has to come before the later tests: "cn:example.com" would otherwise pass by its ".com"
    // suffix.
    if (StartsWithNoCase(pszText, "cn:"))
        return false;
    if (IsLocalPath(pszText) || HasKnownScheme(pszText))
        return true;
    CString host = HostOf(pszText);
    return IsIpAddress(host) || HasKnownDomainSuffix(host);
}

void UrlEscape(CString& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        // The unsigned type matters for bytes above 0x7F. A negative char would give a negative
        // index into kHex below, whereas 0xC3 gives 12 and 3, that is "%C3".
        unsigned char c = (unsigned char)text[i];
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += (char)c;
        else
        {
            // Separators and '%' are escaped as well, so this suits a single part of an address
            // and not a whole one. A second call escapes again: a blank becomes "%20" and then
            // "%2520".
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    text = out;
}

bool ResolveUrl(const char* pszBase, const char* pszRelative, CString& out)
{
    if (!pszBase || !pszRelative)
        return false;
    // The 11 is the length of "about:blank". Dropping it before the next test lets
    // "about:blank#top" be recognised as the fragment "#top" and refused.
    if (strncasecmp(pszRelative, "about:blank", 11) == 0)
        pszRelative += 11;
    if (*pszRelative == '#')
        return false;
    // The result is built apart from out, which therefore keeps its old value on failure.
    CString combined;
    if (!CombineUrl(pszBase, pszRelative, combined, 259))
        return false;
    if (!StartsWithNoCase(combined, "http://"))
        return false;
    out = combined;
    return true;
}

CString TruncateWithDots(const char* pszText, int nLimit)
{
    CString text(pszText);
    if (text.GetLength() < nLimit)
        return text;
    // For nLimit 10, a 12-byte ASCII text keeps 9 bytes and gets two dots. A limit of 0 or less
    // keeps nothing, and a cut inside a character moves forward to its end.
    int keep = nLimit - 1 < 0 ? 0 : nLimit - 1;
    keep = CharBoundaryAfter(text, text.GetLength(), keep);
    return text.Left(keep) + "..";
}

void CutAtNewline(CString& text)
{
    int pos = text.Find('\n');
    if (pos >= 0)
        text.Truncate(pos);
}

CString StripTagsAndTruncate(const char* pszText, int nSoft, int nHard)
{
    CString out;
    if (!pszText)
        return out;
    const char* p = pszText;
    int copied = 0;
    while (*p)
    {
        // Tags are skipped before the limits are tested, so a closing tag right after the last
        // allowed character is not taken for left-over text. A '<' without '>' discards the rest,
        // and no dots follow because p then stands at the end.
        if (*p == '<')
        {
            const char* close = strchr(p, '>');
            p = close ? close + 1 : p + strlen(p);
            continue;
        }
        if (copied >= nHard)
            break;
        // The soft limit waits for the end of a word or sentence. With nSoft 5 and nHard 20,
        // "Hello world" stops at the blank and gives "Hello...".
        if (copied >= nSoft && (*p == ' ' || *p == '.'))
            break;
        // A UTF-8 character is copied whole and counts once.
        int n = Utf8Length((unsigned char)*p);
        // The test of *p stops the copy at the terminator when the last character is incomplete.
        for (int i = 0; i < n && *p; ++i)
            out += *p++;
        ++copied;
    }
    if (*p)
        out += "...";
    return out;
}

CString JoinIds(const std::vector<int32_t>& ids)
{
    CString out;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (i)
            out += ',';
        out.AppendFormat("%ld", (long)ids[i]);
    }
    return out;
}

std::vector<int32_t> SplitIds(const char* pszText)
{
    std::vector<int32_t> ids;
    if (!pszText)
        return ids;
    const char* p = pszText;
    while (*p)
    {
        size_t n = strcspn(p, ",");
        // Empty parts are skipped, so "3,,5" gives 3 and 5. A part without a leading number is
        // kept as 0.
        if (n > 0)
            ids.push_back((int32_t)atol(std::string(p, n).c_str()));
        p += n;
        if (*p)
            ++p;
    }
    return ids;
}

bool ContainsId(const std::vector<int32_t>& ids, int32_t id)
{
    for (int32_t v : ids)
        if (v == id)
            return true;
    return false;
}

long AtolOrZero(const char* psz) { return psz ? atol(psz) : 0; }
int AtoiOrZero(const char* psz) { return psz ? atoi(psz) : 0; }
bool IsNonZero(const char* psz) { return psz && atol(psz) != 0; }
const char* TextOrEmpty(const char* psz) { return psz ? psz : ""; }

CString GetModuleFolder()
{
    Dl_info info{};
    // The function's own address leads dladdr to the library or program that contains it, which
    // for a plug-in differs from the host program.
    if (dladdr((void*)&GetModuleFolder, &info) && info.dli_fname && *info.dli_fname)
    {
        char resolved[4096];
        // Links are resolved so that the folder is the one the file really lies in. When that
        // fails, the path is used as the loader reports it.
        CString path = realpath(info.dli_fname, resolved) ? CString(resolved) : CString(info.dli_fname);
        CString folder = PathFolder(path);
        folder.TrimRight("/");
        if (!folder.IsEmpty())
            return folder;
    }
    // Reached when the loader gives no path or when trimming leaves no folder name.
    CString folder = GetProgramFolder();
    folder.TrimRight("/");
    return folder;
}

CString GetStylesFolder() { return GetModuleFolder() + "/styles"; }

CString GetStylesFile(const char* pszName) { return GetStylesFolder() + "/" + CString(pszName); }

CString DataFilePath(const char* pszName)
{
    CString folder = GetStoreDataFolder();
    if (folder.IsEmpty() || (folder.Right(1) != "/" && folder.Right(1) != "\\"))
        folder += '/';
    return folder + CString(pszName);
}

void SetLanguageFolderSource(std::function<CString()> source)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_languageFolderSource = std::move(source);
}

CString LanguageFilePath(const char* pszName)
{
    // The source is copied under the lock and called after its release. It may then take its time
    // or install another source without blocking on this mutex.
    std::function<CString()> source;
    {
        std::lock_guard<std::mutex> lock(g_folderMutex);
        source = g_languageFolderSource;
    }
    CString folder = source ? source() : CString();
    if (!folder.IsEmpty())
    {
        CString path = PathJoin(folder, pszName);
        // Opening the file tests that it can be read, not just that it exists.
        if (FILE* f = fopen(path, "rb"))
        {
            fclose(f);
            return path;
        }
    }
    return GetModuleFolder() + "/language/en/" + CString(pszName);
}

void SetReachabilityAddress(const char* pszUrl)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    g_reachabilityAddress = pszUrl;
}

CString GetReachabilityAddress()
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    return g_reachabilityAddress;
}

bool IsInternetReachable()
{
    if (IsNetworkConnected())
        return true;
    return IsDestinationReachable(GetReachabilityAddress());
}

CString GetUserAgent(const char* pszBrowserAgent)
{
    CString agent(pszBrowserAgent);
    int pos = -1;
    for (int n = 0; n < 3; ++n)
    {
        pos = agent.Find(';', pos + 1);
        if (pos < 0)
            return agent;
    }
    agent.Insert(pos + 1, " Halvore Vorazavu 1.5.3; ");
    return agent;
}

bool FetchFeedWithTimeout(CNewsFeed& feed, const char* pszAddress, unsigned nTimeoutMs)
{
    // Cleared before the worker starts, so that a stop request from an earlier download does not
    // end this one.
    GetStopDownloadEvent().Reset();
    // The worker owns its copy of everything it reads and writes, so that a
    // caller that stopped waiting is never touched.
    struct Job
    {
        CNewsFeed feed;
        std::string address;
        bool bResult = false;
        CWaitEvent done{true, false};
    };
    // Caller and worker each hold a reference. After a timeout the worker's reference keeps the
    // job alive until the fetch ends, and the last one to let go frees it.
    auto job = std::make_shared<Job>();
    job->feed = feed;
    job->address = pszAddress ? pszAddress : "";
    std::thread([job] {
        CString user = job->feed.m_channel.m_strLoginName;
        CString password = job->feed.m_channel.m_strPassword;
        job->bResult = job->feed.Fetch(job->address.c_str(), nullptr, user, password, 1, nullptr);
        // Set last, after the feed and the result are written: the caller reads both as soon as
        // this event wakes it.
        job->done.Set();
    }).detach();

    CWaitEvent* handles[] = {&job->done};
    if (!WaitWithMessageLoop(handles, 1, nTimeoutMs))
        return false;
    // The whole record is copied back even when the fetch failed, so feed then holds whatever
    // Fetch left in it.
    feed = job->feed;
    return job->bResult;
}
