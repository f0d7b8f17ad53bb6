// Feed times and the date texts of feeds. A feed time is a signed 32-bit count
// of seconds since 1970-01-01 UTC; 0 means no time. RSS carries RFC 822 dates
// ("Wed, 02 Oct 2002 13:00:00 GMT"), Atom W3C dates ("2003-12-13T18:30:02Z").
// A date with a zone is read as UTC and corrected by the zone's offset; a date
// without one is local time with the C library's daylight-saving rules.
#pragma once

#include "feedreader/store/feed_time.h"
#include "platform/base/cstring.h"

#include <cstdint>
#include <vector>

// The current feed time, also written to *pOut when given.
FEEDTIME GetNow(FEEDTIME* pOut = nullptr);

// True and the time written when text is a readable RFC 822 date (weekday and
// seconds optional, two-digit years below 70 meaning 20xx); false and the
// target untouched otherwise.
bool ParseRfc822Date(FEEDTIME& t, const char* pszText);

// Reads a W3C date (missing month, day or time fields take their smallest
// value). An unreadable date writes 0 and answers false.
bool ParseW3cDate(FEEDTIME& t, const char* pszText);

// ParseRfc822Date and ParseW3cDate first try a quick reading of the common
// well-formed texts ("Mon, 14 Dec 2026 06:00:00 GMT", "+0100" or "+01:00"
// zones, "2026-12-14T06:00:00Z"), then the general reader, which holds the
// whole rules; both give the same results. The two are declared here so
// that tests can hold them against each other.
namespace feed_dates_detail
{
// True and t written when the text is of the common form and a readable
// date; false, and t untouched, leaves the text to the general reader.
bool QuickRfc822Date(FEEDTIME& t, const char* pszText);
bool QuickW3cDate(FEEDTIME& t, const char* pszText);
// The general readers, with the results ParseRfc822Date and ParseW3cDate give.
bool GeneralRfc822Date(FEEDTIME& t, const char* pszText);
bool GeneralW3cDate(FEEDTIME& t, const char* pszText);
} // namespace feed_dates_detail

// Seconds east of UTC of a zone: "+0100", "+01:00", "0100" or a name of the
// zone table; an unknown name gives 0.
int ZoneOffset(const char* pszZone);
// True when the zone is a numeric offset or a name of the zone table.
bool IsKnownZone(const char* pszZone);

// Appends each non-empty piece of text between any of the delimiter
// characters to list.
void SplitTokens(const char* pszText, const char* pszDelimiters, std::vector<CString>& list);

bool IsLeapYear(int nYear);
// Days of month index nMonth (0 January .. 11 December) in nYear.
int DaysInMonth(int nYear, int nMonth);

// The decimal text of a feed time, as it goes into SQL.
CString FeedTimeText(FEEDTIME t);
