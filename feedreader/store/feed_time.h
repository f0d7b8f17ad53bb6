// The time the store keeps for channels and items: a signed 32-bit count of
// seconds since 1970-01-01 UTC; 0 means no time. Reading feed date texts into
// it is the feed readers' job (feedreader/feeds/feed_dates.h); the texts the
// reader shows for a time are made here, for the headline list and the
// newspaper pages.
#pragma once

#include "platform/base/cstring.h"

#include <cstdint>

using FEEDTIME = int32_t;

// The user's short date, a blank and the 24-hour time, in local time; empty
// for time 0 or a time that cannot be converted.
CString FormatDateTime(FEEDTIME t);
