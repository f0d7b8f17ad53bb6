// Feeds arbitrary bytes to the feed parser and both date readers: nothing may
// crash, hang or grow without bound.
#include "feedreader/feeds/feed_dates.h"
#include "feedreader/feeds/news_feed.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    CNewsFeed feed;
    feed.Parse(text.data(), text.size(), "http://fuzz/");
    FEEDTIME t = 0;
    ParseRfc822Date(t, text.c_str());
    ParseW3cDate(t, text.c_str());
    ZoneOffset(text.c_str());
    return 0;
}
