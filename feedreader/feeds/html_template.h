// The text templates of the newspaper pages and of the feed search requests
// are filled by the store's template helpers.
#pragma once

#include "feedreader/store/html_template.h"
