/*
 * Checks the reading of RFC 822 and W3C dates, and the zone, calendar and text helpers beside it,
 * against known second counts. ScopedTimeZone pins the process's zone for tests that involve local
 * time. Rfc and W3c return the value of a text that must be readable, while the failure tests call
 * the parsers directly to watch the target. ExpectQuickAndGeneralAgree compares three readers on
 * one text, fed by tables of edge cases and by a sweep over 36 years.
 */
#include "feedreader/feeds/feed_dates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
// Runs the test body's conversions under a given TZ and restores it after.
class ScopedTimeZone
{
public:
    // TZ belongs to the whole process, so no other thread should convert times while an object
    // lives. The C library takes up the new value at tzset.
    explicit ScopedTimeZone(const char* tz)
    {
        const char* old = getenv("TZ");
        m_bHad = old != nullptr;
        // Copied before setenv, which may invalidate what getenv returned.
        if (old) m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ and an empty one mean different things to the C library, hence the flag
        // beside the saved text.
        if (m_bHad)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_bHad = false;
    std::string m_old;
};

// A failed reading is reported with its text but does not stop the test; the result is then
// whatever the parser left.
FEEDTIME Rfc(const char* text)
{
    FEEDTIME t = 0;
    EXPECT_TRUE(ParseRfc822Date(t, text)) << text;
    return t;
}

FEEDTIME W3c(const char* text)
{
    FEEDTIME t = 0;
    EXPECT_TRUE(ParseW3cDate(t, text)) << text;
    return t;
}

// 2002-10-02 13:00:00 UTC and 2003-12-13 18:30:02 UTC.
const FEEDTIME kOct2002 = 1033563600;
const FEEDTIME kDec2003 = 1071340202;
} // namespace

// Offsets count seconds east of UTC: -0530 is -(5 * 3600 + 30 * 60) = -19800.
TEST(FeedDates, ZoneOffsetsFromNumbersAndNames)
{
    struct Case
    {
        const char* zone;
        int seconds;
    } cases[] = {
        {"+0100", 3600}, {"+01:00", 3600}, {"-0530", -19800}, {"-05:30", -19800}, {"0100", 3600},
        {"HNT", -12600}, {"hnt", -12600},  {"NFT", 41400},    {"EDT", -14400},    {"GMT", 0},
        {"Z", 0},        {"Y", -43200},    {"MESZ", 7200},    {"XYZ", 0},         {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.seconds, ZoneOffset(c.zone)) << c.zone;
    // An unknown name gives 0 just as GMT does, so it takes IsKnownZone to tell them apart.
    EXPECT_TRUE(IsKnownZone("CEST"));
    EXPECT_FALSE(IsKnownZone("XYZ"));
}

TEST(FeedDates, Rfc822DatesInTheirUsualAndShortenedForms)
{
    // A zone away from UTC exposes a reading that slips into local time: 13:00 GMT on this date
    // would come out four hours off.
    ScopedTimeZone tz("America/New_York");
    struct Case
    {
        const char* text;
        FEEDTIME expected;
    } cases[] = {
        {"Wed, 02 Oct 2002 13:00:00 GMT", kOct2002},
        {"Wed, 02 Oct 2002 15:00:00 +0200", kOct2002},
        {"Wed, 02 Oct 2002 15:00:00 +02:00", kOct2002},
        {"Wed, 02 Oct 2002 09:00:00 EDT", kOct2002},
        {"  wed, 2 october 2002 13:00:00 gmt  ", kOct2002},
        {"mon, 02 Oct 2002 13:00:00 GMT", kOct2002}, // the weekday plays no part
        {"02 Oct 2002 13:00:00 GMT", kOct2002},      // no weekday
        {"Wed, 02 Oct 2002 13:00 GMT", kOct2002},    // no seconds
        {"Wed, 02 Oct 02 13:00:00 GMT", kOct2002},   // two-digit year below 70
        {"Thu, 01 Jan 70 00:00:01 GMT", 1},          // two-digit year 70 and above
        {"Wed, 02 Oct 2002 13:00:00 XYZ", kOct2002}, // unknown zone name: offset 0
    };
    // The offset is taken off the written time, so 15:00 at +0200 and 09:00 EDT are both 13:00
    // UTC.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Rfc(c.text)) << c.text;

    // EDT is four hours behind GMT.
    EXPECT_EQ(Rfc("Sat, 07 Sep 2002 00:00:01 GMT") + 4 * 3600,
              Rfc("Sat, 07 Sep 2002 00:00:01 EDT"));
}

TEST(FeedDates, UnreadableRfc822DatesFailAndLeaveTheTarget)
{
    const char* bad[] = {
        "",
        "yesterday",
        "Wed, 02 Foo 2002 13:00:00 GMT",
        "Wed, 31 Feb 2002 13:00:00 GMT",
        "Wed, 02 Oct 2002 25:00:00 GMT",
        "Wed, 02 Oct 2002 13:00:00 +ab",
        "Wed, 02 Oct 2002 13 GMT",
        "Wed, 02 Oct 3000 13:00:00 GMT", // beyond the 32-bit feed time
        "Wed, xx Oct 2002 13:00:00 GMT",
    };
    for (const char* text : bad)
    {
        // The start value must survive, as a refused RFC 822 text leaves the target alone.
        FEEDTIME t = 12345;
        EXPECT_FALSE(ParseRfc822Date(t, text)) << text;
        EXPECT_EQ(12345, t) << text;
    }
}

TEST(FeedDates, W3cDatesWithAndWithoutZoneAndFields)
{
    // Local-time expectations rest on this zone: midnight on 2003-12-13 is 05:00 UTC, and 04:00 on
    // 1 July is 08:00 UTC.
    ScopedTimeZone tz("America/New_York");
    struct Case
    {
        const char* text;
        FEEDTIME expected;
    } cases[] = {
        {"2003-12-13T18:30:02Z", kDec2003},
        {"2003-12-13T19:30:02+01:00", kDec2003},
        {"2003-12-13T13:30:02-05:00", kDec2003},
        {"2003-12-13T18:30:02.25Z", kDec2003},
        {"2003-12-13T18:30Z", kDec2003 - 2},
        {"2003-12Z", 0}, // no time part: the letter is not a zone, and the text is refused
    };
    for (const Case& c : cases)
    {
        // Starting at -1 tells the 0 written for the refused text from a target never touched. The
        // return value is not checked, because the table mixes readable and refused texts.
        FEEDTIME t = -1;
        ParseW3cDate(t, c.text);
        EXPECT_EQ(c.expected, t) << c.text;
    }
    // A date alone is local midnight; New York is UTC-5 in December.
    EXPECT_EQ(1071291600, W3c("2003-12-13"));
    // A missing day reads as the 1st and a missing month as January.
    EXPECT_EQ(W3c("2003-12-01"), W3c("2003-12"));
    EXPECT_EQ(W3c("2003-01-01"), W3c("2003"));
    // Local time follows daylight saving: July in New York is UTC-4.
    EXPECT_EQ(1057046400, W3c("2003-07-01T04:00:00"));

    for (const char* bad : {"", "garbage", "2003-13-01", "2003-02-30T00:00:00Z", "03-12-13",
                            "2003-12-13T1x:00Z", "2003-12-13T18:30:02+zz"})
    {
        // Unlike the RFC 822 reader, this one writes 0 on failure.
        FEEDTIME t = 99;
        EXPECT_FALSE(ParseW3cDate(t, bad)) << bad;
        EXPECT_EQ(0, t) << bad;
    }
}

TEST(FeedDates, TheSameInstantInBothFormsIsTheSameTimeInAnyLocalZone)
{
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"})
    {
        // The zones include one with a half-hour offset; 20:30:02 at +0200 is 18:30:02 UTC in all
        // of them.
        ScopedTimeZone tz(zone);
        EXPECT_EQ(Rfc("Sat, 13 Dec 2003 20:30:02 +0200"), W3c("2003-12-13T18:30:02Z")) << zone;
        EXPECT_EQ(kDec2003, W3c("2003-12-13T18:30:02Z")) << zone;
    }
}

namespace
{
// Reads text with the quick reader, the general one and the public one from
// the same starting target: the three must agree, and the quick one must take
// the text exactly when bQuick says so.
void ExpectQuickAndGeneralAgree(bool bRfc, const char* text, bool bQuick)
{
    using namespace feed_dates_detail;
    // Equal start values let the final comparison cover refused texts too, where the RFC 822 form
    // keeps the target and the W3C form writes 0.
    FEEDTIME quick = 777, general = 777, parsed = 777;
    const bool bQuickRead = bRfc ? QuickRfc822Date(quick, text) : QuickW3cDate(quick, text);
    const bool bGeneralRead =
        bRfc ? GeneralRfc822Date(general, text) : GeneralW3cDate(general, text);
    const bool bParsed = bRfc ? ParseRfc822Date(parsed, text) : ParseW3cDate(parsed, text);
    EXPECT_EQ(bQuick, bQuickRead) << text;
    // A quick success must be shared by the general reader with the same value; a quick refusal
    // must leave the target as it was.
    if (bQuickRead)
    {
        EXPECT_TRUE(bGeneralRead) << text;
        EXPECT_EQ(general, quick) << text;
    }
    else
        EXPECT_EQ(777, quick) << text;
    EXPECT_EQ(bGeneralRead, bParsed) << text;
    EXPECT_EQ(general, parsed) << text;
}
} // namespace

TEST(FeedDates, QuickReadingsOfCommonDatesGiveTheGeneralReadersResults)
{
    // False need not mean an invalid date: lower-case names and doubled spaces are merely outside
    // the quick form. The range is that of a signed 32-bit count, from 13 Dec 1901 20:45:52 UTC
    // (-2147483648) to 19 Jan 2038 03:14:07 UTC (2147483647). It applies after the zone shift, so
    // 05:14:07 at +0200 still fits.
    struct Case
    {
        const char* text;
        bool bQuick; // false: left to the general reader, which reads or refuses it
    } rfc[] = {
        {"Mon, 14 Dec 2026 06:00:00 GMT", true},
        {"Mon, 14 Dec 2026 06:00:00 UTC", true},
        {"14 Dec 2026 06:00:00 GMT", true},
        {"Mon, 14 Dec 2026 07:00:00 +0100", true},
        {"Mon, 14 Dec 2026 01:00:00 -05:00", true},
        {"Mon, 14 Dec 2026 06:00 Z", true},
        {"Tue, 1 Dec 2026 06:00:00 EDT", true},
        {"Tue, 1 Dec 2026 06:00:00 hnt", true},
        {"Tue, 1 Dec 2026 06:00:00 XYZ", true},
        {"Thu, 29 Feb 2024 23:59:60 +1400", true},
        {"Thu, 31 Dec 2026 24:00:00 GMT", true},
        {"Fri, 13 Dec 1901 20:45:52 GMT", true},
        {"Tue, 19 Jan 2038 03:14:07 GMT", true},
        {"Tue, 19 Jan 2038 05:14:07 +0200", true},
        {" \t Mon, 14 Dec 2026 06:00:00 GMT \r\n", true},
        {"Tue, 19 Jan 2038 03:14:08 GMT", false},
        {"Fri, 13 Dec 1901 20:45:51 GMT", false},
        {"Mon, 01 Jan 1900 00:00:00 GMT", false},
        {"Fri, 31 Dec 9999 23:59:59 GMT", false},
        {"Wed, 29 Feb 2023 06:00:00 GMT", false},
        {"Mon, 31 Nov 2026 06:00:00 GMT", false},
        {"Mon, 00 Dec 2026 06:00:00 GMT", false},
        {"Mon, 14 Dec 2026 25:00:00 GMT", false},
        {"Mon, 14 Dec 2026 06:60:00 GMT", false},
        {"Mon, 14 Dec 2026 06:00:61 GMT", false},
        {"mon, 14 dec 2026 06:00:00 gmt", false},
        {"MON, 14 DEC 2026 06:00:00 GMT", false},
        {"Mon,  14 Dec 2026  06:00:00 GMT", false},
        {"Mon 14 Dec 2026 06:00:00 GMT", false},
        {"Monday, 14 December 2026 06:00:00 GMT", false},
        {"Mon, 14 Dec 26 06:00:00 GMT", false},
        {"Mon, 14 Dec 99 06:00:00 GMT", false},
        {"Mon, 14 Dec 126 06:00:00 GMT", false},
        {"Mon, 14 Dec 2026 6:00:00 GMT", false},
        {"Mon, 14 Dec 2026 06:00:00", false},
        {"Mon, 14 Dec 2026", false},
        {"Mon, 14 Dec 2026 06:00:00 0100", false},
        {"Mon, 14 Dec 2026 06:00:00 +01", false},
        {"Mon, 14 Dec 2026 06:00:00 +01:0", false},
        {"Mon, 14 Dec 2026 06:00:00 GMT+1", false},
        {"Mon, 14 Dec 2026 06:00:00 GMT (Greenwich)", false},
        {"Mon, 14 Dec 2026 06:00:00 Europe", false},
        {"Mon, ", false},
        {"Mon", false},
        {"", false},
    };
    // Nine fraction digits are read quickly, ten are not. A text without a zone is local time and
    // is left to the general reader.
    Case w3c[] = {
        {"2026-12-14T06:00:00Z", true},
        {"2026-12-14T07:00:00+01:00", true},
        {"2026-12-14T01:00:00-0500", true},
        {"2026-12-14T06:00Z", true},
        {"2026-12-14T06:00:00.123456789Z", true},
        {"2026-12-14T06:00:00,5+01:00", true},
        {"2024-02-29T23:59:60Z", true},
        {"2026-12-31T24:00:00Z", true},
        {"1901-12-13T20:45:52Z", true},
        {"2038-01-19T03:14:07Z", true},
        {" 2026-12-14T06:00:00Z\n", true},
        {"1901-12-13T20:45:51Z", false},
        {"2038-01-19T03:14:08Z", false},
        {"1900-01-01T00:00:00Z", false},
        {"9999-12-31T23:59:59Z", false},
        {"2023-02-29T06:00:00Z", false},
        {"2026-13-14T06:00:00Z", false},
        {"2026-12-14T06:00:61Z", false},
        {"2026-12-14T06:00:00.1234567890Z", false},
        {"2026-12-14T06:00:00.Z", false},
        {"2026-12-14t06:00:00z", false},
        {"2026-12-14T06:00:00", false},
        {"2026-12-14", false},
        {"2026-1-4T06:00:00Z", false},
        {"2026-12-14T6:00:00Z", false},
        {"2026-12-14T06:00:00+01", false},
        {"2026-12-14T06:00:00EST", false},
        {"", false},
    };
    // The local-time texts go to mktime; a zone away from UTC shows it.
    for (const char* zone : {"UTC", "Asia/Kolkata"})
    {
        ScopedTimeZone tz(zone);
        for (const Case& c : rfc)
            ExpectQuickAndGeneralAgree(true, c.text, c.bQuick);
        for (const Case& c : w3c)
            ExpectQuickAndGeneralAgree(false, c.text, c.bQuick);
    }
}

// Takes the first and last day of each month: 36 years, 12 months and 2 days make 864 dates, each
// in both forms, so a slip in month lengths or leap days shows.
TEST(FeedDates, QuickReadingsCountEveryMonthsEndsLikeTheGeneralReaders)
{
    const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const char* const rfcZones[] = {"+0000", "-0930", "+14:00"};
    const char* const w3cZones[] = {"Z", "-09:30", "+1400"};
    char text[64];
    // The years whose every day is within the 32-bit feed time; its ends
    // are among the cases above.
    for (int year = 1902; year <= 2037; ++year)
        for (int month = 0; month < 12; ++month)
            for (int day : {1, DaysInMonth(year, month)})
            {
                // Rotates through the zones instead of trying all three per date: 1902, month 0
                // and day 1 sum to 1903, which leaves 1 and picks -0930. Such shifts can carry a
                // time into the neighbouring month or year, yet stay within range.
                const int zone = (year + month + day) % 3;
                snprintf(text, sizeof(text), "Sun, %02d %s %d 23:59:59 %s", day, months[month],
                         year, rfcZones[zone]);
                ExpectQuickAndGeneralAgree(true, text, true);
                // The loop counts months from 0 and the W3C text from 1.
                snprintf(text, sizeof(text), "%d-%02d-%02dT00:00:00%s", year, month + 1, day,
                         w3cZones[zone]);
                ExpectQuickAndGeneralAgree(false, text, true);
            }
}

TEST(FeedDates, CalendarHelpersAndTexts)
{
    // A year divisible by 100 is a leap year only when 400 divides it too, so 2000 is one and 1900
    // is not.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2004));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2003));
    EXPECT_EQ(29, DaysInMonth(2004, 1));
    EXPECT_EQ(28, DaysInMonth(1900, 1));
    EXPECT_EQ(30, DaysInMonth(2003, 10));
    EXPECT_EQ(31, DaysInMonth(2003, 11));

    std::vector<CString> list;
    // The comma and the space each separate on their own, and empty pieces are dropped, which
    // leaves a, b and c.
    SplitTokens(",a,,b c,", ", ", list);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(CString("a"), list[0]);
    EXPECT_EQ(CString("c"), list[2]);

    EXPECT_EQ(CString("-5"), FeedTimeText(-5));
    EXPECT_EQ(CString("1071340202"), FeedTimeText(kDec2003));

    // The same time must come back through the pointer and as the result; of its value, only a
    // lower bound is tested.
    FEEDTIME now = 0;
    FEEDTIME returned = GetNow(&now);
    EXPECT_EQ(returned, now);
    EXPECT_GT(now, kDec2003);
}

TEST(FeedDates, FormatDateTimeShowsLocalDateAnd24HourTime)
{
    ScopedTimeZone tz("UTC");
    EXPECT_TRUE(FormatDateTime(0).IsEmpty());
    // Under UTC the local time equals the constant's 18:30:02. Only the day number is sought in
    // the date part, which leaves its layout open.
    CString text = FormatDateTime(kDec2003);
    EXPECT_EQ(CString("18:30:02"), text.Right(8)) << text;
    EXPECT_GE(text.Find("13"), 0) << text;
    EXPECT_LT(text.Find("PM"), 0) << text;
}
