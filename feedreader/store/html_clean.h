// Cleaning the HTML of feed texts before it goes into a newspaper page, so
// that nothing a feed sends can run: the text is read with libxml2's HTML
// parser (no network) and written back with an allow-list of elements and
// attributes: script, plug-in, frame, form, raw-text and foreign (SVG,
// MathML) elements go with their content, other unknown elements give way to
// their content, and of the attributes only plain ones stay, with addresses
// whose scheme is http, https, mailto or ftp (or relative) and styles that
// load nothing.
#pragma once

#include "platform/base/cstring.h"

// The cleaned UTF-8 HTML; a text without markup comes back as it was.
CString CleanFeedHtml(const char* pszHtml);
// True when an address may stay in a page: http, https, mailto, ftp or
// relative.
bool IsAllowedLinkAddress(const char* pszAddress);
