/*
 * Decides whether typed text is an address or a search text, turns the links of a page into
 * absolute web addresses, tests connectivity and builds the user agent. IsAddress runs from cheap
 * prefix tests to the host tests, which need the bare host that HostOf cuts out. The reachability
 * address is the one piece of changeable shared state, and a mutex guards it.
 */
#include "feedreader/feeds/feed_utils.h"

#include "platform/net/net_utils.h"

#include <boost/regex.hpp>

#include <cctype>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace
{
// Each entry keeps its colon, so a word that merely begins like a scheme, such as "filename", does
// not match.
const char* const kSchemes[] = {
    "res:",    "about:",  "file:",    "ftp:",      "http:",      "https:",
    "mailto:", "gopher:", "telenet:", "vbscript:", "javascript:"};

const char* const kGenericSuffixes[] = {".com",  ".net",  ".org",  ".edu",  ".gov",
                                        ".biz",  ".pro",  ".mil",  ".url",  ".int",
                                        ".info", ".name", ".coop", ".aero", ".museum"};

const char* const kCountrySuffixes[] = {
    ".eu", ".ac", ".ad", ".ae", ".af", ".ag", ".ai", ".al", ".am", ".an", ".ao", ".aq", ".ar",
    ".as", ".at", ".au", ".aw", ".az", ".ba", ".bb", ".bd", ".be", ".bf", ".bg", ".bh", ".bi",
    ".bj", ".bm", ".bn", ".bo", ".br", ".bs", ".bt", ".bv", ".bw", ".by", ".bz", ".ca", ".cc",
    ".cd", ".cf", ".cg", ".ch", ".ci", ".ck", ".cl", ".cm", ".cn", ".co", ".cr", ".cu", ".cv",
    ".cx", ".cy", ".cz", ".de", ".dj", ".dk", ".dm", ".do", ".dz", ".ec", ".ee", ".eg", ".eh",
    ".er", ".es", ".et", ".fi", ".fj", ".fk", ".fm", ".fo", ".fr", ".ga", ".gb", ".gd", ".ge",
    ".gf", ".gg", ".gh", ".gi", ".gl", ".gm", ".gn", ".gp", ".gq", ".gr", ".gs", ".gt", ".gu",
    ".gw", ".gy", ".hk", ".hm", ".hn", ".hr", ".ht", ".hu", ".id", ".ie", ".il", ".im", ".in",
    ".io", ".iq", ".ir", ".is", ".it", ".je", ".jm", ".jo", ".jp", ".ke", ".kg", ".kh", ".ki",
    ".km", ".kn", ".kp", ".kr", ".kw", ".ky", ".kz", ".la", ".lb", ".lc", ".li", ".lk", ".lr",
    ".ls", ".lt", ".lu", ".lv", ".ly", ".ma", ".mc", ".md", ".mg", ".mh", ".mk", ".ml", ".mm",
    ".mn", ".mo", ".mp", ".mq", ".mr", ".ms", ".mt", ".mu", ".mv", ".mw", ".mx", ".my", ".mz",
    ".na", ".nc", ".ne", ".nf", ".ng", ".ni", ".nl", ".no", ".np", ".nr", ".nu", ".nz", ".om",
    ".pa", ".pe", ".pf", ".pg", ".ph", ".pk", ".pl", ".pm", ".pn", ".pr", ".ps", ".pt", ".pw",
    ".py", ".qa", ".re", ".ro", ".ru", ".rw", ".sa", ".sb", ".sc", ".sd", ".se", ".sg", ".sh",
    ".si", ".sj", ".sk", ".sl", ".sm", ".sn", ".so", ".sr", ".st", ".su", ".sv", ".sy", ".sz",
    ".tc", ".td", ".tf", ".tg", ".th", ".tj", ".tk", ".tm", ".tn", ".to", ".tp", ".tr", ".tt",
    ".tv", ".tw", ".tz", ".ua", ".ug", ".uk", ".um", ".us", ".uy", ".uz", ".va", ".vc", ".ve",
    ".vg", ".vi", ".vn", ".vu", ".wf", ".ws", ".ye", ".yt", ".yu", ".za", ".zm", ".zw"};
// Adding or removing a country suffix means changing this count too, or the build stops.
static_assert(sizeof(kCountrySuffixes) / sizeof(kCountrySuffixes[0]) == 246);

bool StartsWithNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// True when some entry starts with suffix, compared over the suffix's length.
template <size_t N> bool SuffixInTable(const char* suffix, const char* const (&table)[N])
{
    // The table entry may be longer than the suffix: ".muse" matches ".museum", while ".museums"
    // matches nothing because no entry is that long.
    size_t n = strlen(suffix);
    for (const char* entry : table)
        if (strlen(entry) >= n && strncasecmp(entry, suffix, n) == 0) return true;
    return false;
}

// Guards g_reachabilityAddress; hold it for each read or write of that string.
std::mutex g_addressLock;
CString g_reachabilityAddress = "http://example.com/";
} // namespace

bool IsLocalPath(const char* pszText)
{
    if (!pszText) return false;
    if (pszText[0] == '/' || pszText[0] == '\\') return true;
    // An empty text fails isalpha, so the second character is read only when a first one exists.
    return isalpha((unsigned char)pszText[0]) && pszText[1] == ':';
}

bool HasKnownScheme(const char* pszText)
{
    if (!pszText) return false;
    const char* colon = strchr(pszText, ':');
    if (!colon) return false;
    for (const char* scheme : kSchemes)
        if (StartsWithNoCase(pszText, scheme)) return true;
    return strncmp(colon + 1, "//", 2) == 0;
}

CString HostOf(const char* pszAddress)
{
    CString host(pszAddress);
    int pos = host.Find("://");
    if (pos >= 0) host = host.Mid(pos + 3);
    pos = host.Find('/');
    if (pos >= 0) host = host.Left(pos);
    pos = host.Find(':');
    if (pos >= 0)
    {
        // The colon and its tail go only when the tail is all digits or empty; "cn:example.com"
        // stays whole.
        CString rest = host.Mid(pos + 1);
        if (rest.SpanIncluding("0123456789") == rest) host = host.Left(pos);
    }
    return host;
}

bool IsIpAddress(const char* pszHost)
{
    if (!pszHost) return false;
    static const boost::regex pattern("^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+(:[0-9]*)*$",
                                      boost::regex::perl | boost::regex::icase);
    return boost::regex_match(pszHost, pattern);
}

bool HasKnownDomainSuffix(const char* pszHost)
{
    if (!pszHost) return false;
    // Only the last label counts: "news.example.co.uk" is looked up as ".uk". A host ending in a
    // dot has no suffix and fails.
    const char* dot = strrchr(pszHost, '.');
    if (!dot || dot[1] == 0) return false;
    return SuffixInTable(dot, kGenericSuffixes) || SuffixInTable(dot, kCountrySuffixes);
}

bool IsAddress(const char* pszText)
{
    if (!pszText) return false;
    while (*pszText == ' ')
        ++pszText;
    if (StartsWithNoCase(pszText, "www.")) return true;
    // Must come before the host tests: "cn:example.com" would otherwise pass by its ".com" ending.
    if (StartsWithNoCase(pszText, "cn:")) return false;
    if (IsLocalPath(pszText) || HasKnownScheme(pszText)) return true;
    CString host = HostOf(pszText);
    return IsIpAddress(host) || HasKnownDomainSuffix(host);
}

bool ResolveUrl(const char* pszBase, const char* pszRelative, CString& out)
{
    if (!pszBase || !pszRelative) return false;
    // Dropping the prefix comes before the fragment test, so "about:blank#top" becomes "#top" and
    // is refused.
    if (strncasecmp(pszRelative, "about:blank", 11) == 0) pszRelative += 11;
    if (*pszRelative == '#') return false;
    // The result is built in a local string, so out keeps its old value on each failure.
    CString combined;
    if (!CombineUrl(pszBase, pszRelative, combined, 259)) return false;
    // Pages fetched over https link to their feeds relatively just as http pages do.
    if (!StartsWithNoCase(combined, "http://") && !StartsWithNoCase(combined, "https://"))
        return false;
    out = combined;
    return true;
}

void SetReachabilityAddress(const char* pszUrl)
{
    std::lock_guard<std::mutex> lock(g_addressLock);
    g_reachabilityAddress = pszUrl;
}

CString GetReachabilityAddress()
{
    // The returned string is constructed before the lock is released, so a concurrent
    // SetReachabilityAddress cannot change it halfway.
    std::lock_guard<std::mutex> lock(g_addressLock);
    return g_reachabilityAddress;
}

bool IsInternetReachable()
{
    if (IsNetworkConnected()) return true;
    // The getter has released the lock by the time the connection is tried, so a slow probe does
    // not block a change of the setting.
    return IsDestinationReachable(GetReachabilityAddress());
}

CString GetUserAgent(const char* pszBrowserAgent)
{
    CString agent(pszBrowserAgent);
    // Starting at -1 makes the first search begin at index 0. In "a;b;c;d" the semicolons are
    // found at 1, 3 and 5, and the insertion goes in at 6, before "d".
    int pos = -1;
    for (int n = 0; n < 3; ++n)
    {
        pos = agent.Find(';', pos + 1);
        if (pos < 0) return agent;
    }
    agent.Insert(pos + 1, " Halvore Vorazavu 1.5.3; ");
    return agent;
}
