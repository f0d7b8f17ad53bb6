/*
 * Combines web addresses and probes connectivity, using libcurl for the addresses and the trial
 * connection and the system's interface list for the local check. The three functions share no
 * state and report failure as false.
 */
#include "platform/net/net_utils.h"

#include "platform/net/curl_handles.h"

#include <curl/curl.h>

#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

bool CombineUrl(const char* pszBase, const char* pszRelative, CString& out, int nMaxLength)
{
    if (!pszBase || !pszRelative) return false;
    CCurlUrl h(curl_url());
    if (!h) return false;
    // Accepts schemes this libcurl has no support for, since the address is only combined here and
    // not fetched.
    const unsigned flags = CURLU_NON_SUPPORT_SCHEME;
    char* full = nullptr;
    // Setting a relative address on a handle that already holds one resolves it against that one,
    // so the base must be set first.
    if (curl_url_set(h.get(), CURLUPART_URL, pszBase, flags) != CURLUE_OK ||
        curl_url_set(h.get(), CURLUPART_URL, pszRelative, flags) != CURLUE_OK ||
        curl_url_get(h.get(), CURLUPART_URL, &full, 0) != CURLUE_OK)
        return false;
    CCurlText fullText(full);
    if ((int)strlen(full) > nMaxLength) return false;
    out = full;
    return true;
}

bool IsNetworkConnected()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool bConnected = false;
    for (ifaddrs* p = list; p && !bConnected; p = p->ifa_next)
    {
        // An entry may come without an address, so the null test has to precede the read of
        // sa_family below.
        if (!p->ifa_addr || (p->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(p->ifa_flags & IFF_UP) || !(p->ifa_flags & IFF_RUNNING)) continue;
        int family = p->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) bConnected = true;
    }
    freeifaddrs(list);
    return bConnected;
}

bool IsDestinationReachable(const char* pszUrl, long nTimeoutMs)
{
    if (!pszUrl || !*pszUrl) return false;
    CCurlEasy holder(curl_easy_init());
    CURL* easy = holder.get();
    if (!easy) return false;
    curl_easy_setopt(easy, CURLOPT_URL, pszUrl);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A value of 0 would select libcurl's default of 300 seconds, not an immediate answer.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, nTimeoutMs);
    return curl_easy_perform(easy) == CURLE_OK;
}
