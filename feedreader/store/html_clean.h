// Cleaning the HTML of feed texts before it goes into a newspaper page, so
// that nothing a feed sends can run: the text is read with libxml2's HTML
// parser (no network) and written back without script, iframe, frame,
// object, embed, applet, form, meta, link or base elements, without on...
// attributes, and without href, src or action values whose scheme is not
// http, https or mailto (relative addresses stay).
#pragma once

#include "platform/base/cstring.h"

// The cleaned UTF-8 HTML; a text without markup comes back as it was.
CString CleanFeedHtml(const char* pszHtml);
// True when an address may stay in a link: http, https, mailto or relative.
bool IsAllowedLinkAddress(const char* pszAddress);
