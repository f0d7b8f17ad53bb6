// Owning holders for libcurl's C handles: an easy or multi handle, a header
// list, a parsed URL and a text libcurl allocated. Each frees its handle with
// libcurl's matching call when it ends, so no early return leaks one.
#pragma once

#include <curl/curl.h>

#include <memory>

struct CCurlEasyCleanup
{
    void operator()(CURL* p) const { curl_easy_cleanup(p); }
};
struct CCurlMultiCleanup
{
    void operator()(CURLM* p) const { curl_multi_cleanup(p); }
};
struct CCurlSlistFree
{
    void operator()(curl_slist* p) const { curl_slist_free_all(p); }
};
struct CCurlUrlCleanup
{
    void operator()(CURLU* p) const { curl_url_cleanup(p); }
};
struct CCurlTextFree
{
    void operator()(char* p) const { curl_free(p); }
};

using CCurlEasy = std::unique_ptr<CURL, CCurlEasyCleanup>;
using CCurlMulti = std::unique_ptr<CURLM, CCurlMultiCleanup>;
using CCurlSlist = std::unique_ptr<curl_slist, CCurlSlistFree>;
using CCurlUrl = std::unique_ptr<CURLU, CCurlUrlCleanup>;
using CCurlText = std::unique_ptr<char, CCurlTextFree>;

// Appends a line to the list; on failure the list stays as it was.
inline bool CurlSlistAppend(CCurlSlist& list, const char* line)
{
    curl_slist* head = curl_slist_append(list.get(), line);
    if (!head) return false;
    (void)list.release();
    list.reset(head);
    return true;
}
