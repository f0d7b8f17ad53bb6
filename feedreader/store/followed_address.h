// Which addresses the reader follows when they come from a feed or a page:
// an item's or channel's link, a page's link, a dropped text, an address
// handed to the automation object. Only web pages (http and https) and the
// reader's own pages are opened; a "javascript:", "data:", "file:" or any
// other address is refused, so that a feed can neither run script in the
// page shown before nor open a local file.
#pragma once

#include "platform/base/cstring.h"

// True for an address that begins with "http://" or "https://" (any case)
// and holds no control character.
bool IsWebAddress(const char* pszAddress);

// True for a web address, "about:blank", and a "file:" address of a file
// inside the reader's data folder or the folder of its module (its styles
// and language pages); blanks around the address are ignored.
bool IsFollowableAddress(const char* pszAddress);

// True for an address the New Channel wizard may be given from a page or a
// feed: a web address, or a feed address ("feed://host/..." or
// "feed:http://..."); blanks around it are ignored, and an empty one, one
// with a control character or one longer than 2048 bytes is refused.
bool IsSubscribableAddress(const char* pszAddress);

// The web address a subscribable address stands for: a web address as it
// is, "feed://host/..." as "http://host/...", "feed:http..." without its
// "feed:"; empty for any other address.
CString WebAddressOfFeed(const char* pszAddress);

// The status text shown when an address is refused.
CString RefusedAddressMessage(const char* pszAddress);
