// Feeds arbitrary texts to the cleaning of feed HTML: it may not crash, hang
// or read out of bounds, and no script element may come out of it.
#include "feedreader/store/html_clean.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <strings.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    input = input.c_str(); // a zero-terminated text, as stored
    CString out = CleanFeedHtml(input.c_str());
    for (const char* p = out; *p; p++)
        if (strncasecmp(p, "<script", 7) == 0) __builtin_trap();
    return 0;
}
