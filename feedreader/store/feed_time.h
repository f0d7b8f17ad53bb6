// The time the store keeps for channels and items: a signed 32-bit count of
// seconds since 1970-01-01 UTC; 0 means no time. Reading feed date texts into
// it is the feed readers' job (feedreader/feeds/feed_dates.h).
#pragma once

#include <cstdint>

using FEEDTIME = int32_t;
