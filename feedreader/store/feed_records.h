// The channel and item records a downloaded feed fills.
#pragma once

#include "feedreader/store/channel_record.h"
#include "feedreader/store/info_map.h"
#include "feedreader/store/item_record.h"
