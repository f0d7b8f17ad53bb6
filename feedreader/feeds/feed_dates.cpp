#include "feedreader/feeds/feed_dates.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <strings.h>

namespace
{
const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const int kDaysPerMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

struct Zone
{
    const char* name;
    int sign, hours, minutes;
};

const Zone kZones[] = {
    {"A", 1, 1, 0},      {"ACDT", 1, 10, 30}, {"ACDT", 1, 10, 30}, {"ACST", 1, 9, 30},
    {"ADT", -1, 3, 0},   {"AEDT", 1, 11, 0},  {"AEDT", 1, 11, 0},  {"AEST", 1, 10, 0},
    {"AKDT", -1, 8, 0},  {"AKST", -1, 9, 0},  {"AST", -1, 4, 0},   {"AWST", 1, 8, 0},
    {"B", 1, 2, 0},      {"BST", 1, 1, 0},    {"C", 1, 3, 0},      {"CDT", -1, 5, 0},
    {"CEST", 1, 2, 0},   {"CET", 1, 1, 0},    {"CST", -1, 6, 0},   {"CXT", 1, 7, 0},
    {"D", 1, 4, 0},      {"E", 1, 5, 0},      {"EDT", -1, 4, 0},   {"EEST", 1, 3, 0},
    {"EET", 1, 2, 0},    {"EST", -1, 5, 0},   {"F", 1, 6, 0},      {"G", 1, 7, 0},
    {"GMT", 1, 0, 0},    {"H", 1, 8, 0},      {"HAA", -1, 3, 0},   {"HAC", -1, 5, 0},
    {"HADT", -1, 9, 0},  {"HAE", -1, 4, 0},   {"HAP", -1, 7, 0},   {"HAR", -1, 6, 0},
    {"HAST", -1, 10, 0}, {"HAT", -1, 2, 30},  {"HAY", -1, 8, 0},   {"HNA", -1, 4, 0},
    {"HNC", -1, 6, 0},   {"HNE", -1, 5, 0},   {"HNP", -1, 8, 0},   {"HNR", -1, 7, 0},
    {"HNT", -1, 3, 30},  {"HNY", -1, 9, 0},   {"I", 1, 9, 0},      {"IST", 1, 1, 0},
    {"K", 1, 10, 0},     {"L", 1, 11, 0},     {"M", 1, 12, 0},     {"MDT", -1, 6, 0},
    {"MESZ", 1, 2, 0},   {"MEZ", 1, 1, 0},    {"MST", -1, 7, 0},   {"N", -1, 1, 0},
    {"NDT", -1, 2, 30},  {"NFT", 1, 11, 30},  {"NST", -1, 3, 30},  {"O", -1, 2, 0},
    {"P", -1, 3, 0},     {"PDT", -1, 7, 0},   {"PST", -1, 8, 0},   {"Q", -1, 4, 0},
    {"R", -1, 5, 0},     {"S", -1, 6, 0},     {"T", -1, 7, 0},     {"U", -1, 8, 0},
    {"UTC", 1, 0, 0},    {"V", -1, 9, 0},     {"W", -1, 10, 0},    {"WEST", 1, 1, 0},
    {"WET", 1, 0, 0},    {"WST", 1, 8, 0},    {"X", -1, 11, 0},    {"Y", -1, 12, 0},
    {"Z", 1, 0, 0},
};
static_assert(sizeof(kZones) / sizeof(kZones[0]) == 77);

// The text without leading and trailing blanks, cut to 64 characters.
CString WorkingCopy(const char* pszText)
{
    CString s(pszText);
    s.TrimLeft();
    s = s.Left(64);
    s.TrimRight();
    return s;
}

bool AllDigits(const CString& s)
{
    if (s.IsEmpty()) return false;
    for (int i = 0; i < s.GetLength(); ++i)
        if (!isdigit((unsigned char)s[i])) return false;
    return true;
}

// Index of the first name that text starts with (ignoring case), or -1.
int MatchPrefix(const CString& text, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (strncasecmp(text, names[i], strlen(names[i])) == 0) return i;
    return -1;
}

// Two digits at pos, or -1 when they are not there.
int TwoDigits(const char* s, size_t len, size_t pos)
{
    if (pos + 1 >= len || !isdigit((unsigned char)s[pos]) || !isdigit((unsigned char)s[pos + 1]))
        return -1;
    return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

// Reads a numeric zone whose digits start at s[0]: hours, then minutes after
// an optional colon. False when it is not of that form.
bool ReadNumericZone(const char* s, int& seconds)
{
    size_t len = strlen(s);
    int h = TwoDigits(s, len, 0);
    if (h < 0) return false;
    int m = 0;
    if (len > 2)
    {
        size_t pos = strchr(s, ':') ? 3 : 2;
        m = TwoDigits(s, len, pos);
        if (m < 0) m = 0;
    }
    seconds = (h * 60 + m) * 60;
    return true;
}

bool LookUpZone(const char* pszZone, int& seconds)
{
    // A first letter that differs rules a name out without the full
    // comparison.
    const int first = tolower((unsigned char)*pszZone);
    for (const Zone& z : kZones)
        if (tolower((unsigned char)z.name[0]) == first && strcasecmp(pszZone, z.name) == 0)
        {
            seconds = z.sign * (z.hours * 60 + z.minutes) * 60;
            return true;
        }
    return false;
}

bool ZoneSeconds(const char* pszZone, int& seconds)
{
    seconds = 0;
    if (!pszZone || !*pszZone) return false;
    if (*pszZone == '+' || *pszZone == '-')
    {
        if (!ReadNumericZone(pszZone + 1, seconds)) return false;
        if (*pszZone == '-') seconds = -seconds;
        return true;
    }
    if (isdigit((unsigned char)*pszZone)) return ReadNumericZone(pszZone, seconds);
    return LookUpZone(pszZone, seconds);
}

bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Converts calendar fields to a feed time: as UTC corrected by the zone's
// offset when a zone is given, else as local time.
bool ToFeedTime(int year, int month, int day, int hour, int minute, int second, bool bZone,
                int offset, FEEDTIME& out)
{
    if (!InRange(year, 1900, 9999) || !InRange(month, 0, 11) ||
        !InRange(day, 1, DaysInMonth(year, month)) || !InRange(hour, 0, 24) ||
        !InRange(minute, 0, 59) || !InRange(second, 0, 60))
        return false;
    struct tm tm = {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    long long t;
    if (bZone)
        t = (long long)timegm(&tm) - offset;
    else
    {
        tm.tm_isdst = -1;
        time_t local = mktime(&tm);
        if (local == (time_t)-1 && !(tm.tm_year == 69 && tm.tm_mday == 31)) return false;
        t = local;
    }
    if (t < INT32_MIN || t > INT32_MAX) return false;
    out = (FEEDTIME)t;
    return true;
}

// The quick readings below take only the common well-formed texts, with the
// names spelt as the tables spell them (so that no locale's case rules play a
// part), and leave everything else to the general readers. The calendar
// checks are ToFeedTime's; the time is counted from the civil date instead of
// by timegm.

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The blanks that trimming removes in every locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

// Reads n digits at p into value and moves p past them; false when any of
// them is not a digit.
bool ReadDigits(const char*& p, int n, int& value)
{
    value = 0;
    for (int i = 0; i < n; ++i)
    {
        if (!IsDigit(p[i])) return false;
        value = value * 10 + (p[i] - '0');
    }
    p += n;
    return true;
}

// Index of the table name (three letters, spelt as in the table) at p, or -1.
// The letters are compared one by one, so a shorter text is never read past
// its end.
int ExactThreeLetters(const char* p, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (p[0] == names[i][0] && p[1] == names[i][1] && p[2] == names[i][2]) return i;
    return -1;
}

// A numeric zone at p: a sign, two digits of hours, then two of minutes after
// an optional colon; seconds east of UTC as ReadNumericZone counts them.
bool ReadQuickNumericZone(const char*& p, int& seconds)
{
    if (*p != '+' && *p != '-') return false;
    const int sign = *p == '-' ? -1 : 1;
    ++p;
    int h, m;
    if (!ReadDigits(p, 2, h)) return false;
    if (*p == ':') ++p;
    if (!ReadDigits(p, 2, m)) return false;
    seconds = sign * (h * 60 + m) * 60;
    return true;
}

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar
// (month 1 .. 12, year 1 or later).
long long DaysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const int era = year / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097LL + doe - 719468;
}

// ToFeedTime for a date with a zone, counted without the C library.
bool ZonedFeedTime(int year, int month, int day, int hour, int minute, int second, int offset,
                   FEEDTIME& out)
{
    if (!InRange(year, 1900, 9999) || !InRange(month, 0, 11) ||
        !InRange(day, 1, DaysInMonth(year, month)) || !InRange(hour, 0, 24) ||
        !InRange(minute, 0, 59) || !InRange(second, 0, 60))
        return false;
    const long long t =
        DaysFromCivil(year, month + 1, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    if (t < INT32_MIN || t > INT32_MAX) return false;
    out = (FEEDTIME)t;
    return true;
}
} // namespace

namespace feed_dates_detail
{
bool QuickRfc822Date(FEEDTIME& t, const char* pszText)
{
    if (!pszText) return false;
    const char* p = SkipBlanks(pszText);
    // "Mon, " or nothing.
    if (!IsDigit(*p))
    {
        if (ExactThreeLetters(p, kWeekdays, 7) < 0 || p[3] != ',' || p[4] != ' ') return false;
        p += 5;
    }
    int day, year, hour, minute, second = 0;
    if (!IsDigit(*p) || !ReadDigits(p, IsDigit(p[1]) ? 2 : 1, day) || *p++ != ' ') return false;
    const int month = ExactThreeLetters(p, kMonths, 12);
    if (month < 0 || p[3] != ' ') return false;
    p += 4;
    if (!ReadDigits(p, 4, year) || *p++ != ' ') return false;
    if (!ReadDigits(p, 2, hour) || *p++ != ':' || !ReadDigits(p, 2, minute)) return false;
    if (*p == ':' && !ReadDigits(++p, 2, second)) return false;
    if (*p++ != ' ') return false;

    int offset = 0;
    if (*p == '+' || *p == '-')
    {
        if (!ReadQuickNumericZone(p, offset)) return false;
    }
    else
    {
        // A zone name of up to five letters, looked up as the general reader
        // does (an unknown name counts as UTC).
        char zone[6];
        size_t n = 0;
        while (n < sizeof(zone) - 1 && ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')))
            zone[n++] = *p++;
        if (n == 0) return false;
        zone[n] = 0;
        const bool bUtc =
            strcmp(zone, "GMT") == 0 || strcmp(zone, "UTC") == 0 || strcmp(zone, "Z") == 0;
        offset = bUtc ? 0 : ZoneOffset(zone);
    }
    if (*SkipBlanks(p)) return false;
    return ZonedFeedTime(year, month, day, hour, minute, second, offset, t);
}

bool QuickW3cDate(FEEDTIME& t, const char* pszText)
{
    if (!pszText) return false;
    const char* p = SkipBlanks(pszText);
    int year, month, day, hour, minute, second = 0;
    if (!ReadDigits(p, 4, year) || *p++ != '-' || !ReadDigits(p, 2, month) || *p++ != '-' ||
        !ReadDigits(p, 2, day) || *p++ != 'T')
        return false;
    if (!ReadDigits(p, 2, hour) || *p++ != ':' || !ReadDigits(p, 2, minute)) return false;
    if (*p == ':')
    {
        if (!ReadDigits(++p, 2, second)) return false;
        // A fraction of up to nine digits is dropped; longer ones are left to
        // the general reader, which cuts long texts.
        if (*p == '.' || *p == ',')
        {
            const char* digits = ++p;
            while (IsDigit(*p) && p - digits < 9)
                ++p;
            if (p == digits || IsDigit(*p)) return false;
        }
    }
    int offset = 0;
    if (*p == 'Z')
        ++p;
    else if (!ReadQuickNumericZone(p, offset))
        return false;
    if (*SkipBlanks(p)) return false;
    return ZonedFeedTime(year, month - 1, day, hour, minute, second, offset, t);
}
} // namespace feed_dates_detail

FEEDTIME GetNow(FEEDTIME* pOut)
{
    FEEDTIME now = (FEEDTIME)time(nullptr);
    if (pOut) *pOut = now;
    return now;
}

int ZoneOffset(const char* pszZone)
{
    int seconds = 0;
    ZoneSeconds(pszZone, seconds);
    return seconds;
}

bool IsKnownZone(const char* pszZone)
{
    int seconds = 0;
    return ZoneSeconds(pszZone, seconds);
}

void SplitTokens(const char* pszText, const char* pszDelimiters, std::vector<CString>& list)
{
    if (!pszText) return;
    const char* p = pszText;
    while (*p)
    {
        size_t n = strcspn(p, pszDelimiters);
        if (n > 0) list.emplace_back(p, (int)n);
        p += n;
        if (*p) ++p;
    }
}

namespace feed_dates_detail
{
bool GeneralRfc822Date(FEEDTIME& t, const char* pszText)
{
    if (!pszText) return false;
    std::vector<CString> pieces;
    pieces.reserve(10);
    SplitTokens(WorkingCopy(pszText), " \t,:", pieces);
    size_t i = 0;
    // The weekday is optional and plays no part in the result.
    if (i < pieces.size() && !AllDigits(pieces[i]) && MatchPrefix(pieces[i], kWeekdays, 7) >= 0)
        ++i;
    if (pieces.size() < i + 3) return false;
    const CString& day = pieces[i];
    int month = MatchPrefix(pieces[i + 1], kMonths, 12);
    const CString& year = pieces[i + 2];
    if (!AllDigits(day) || month < 0 || !AllDigits(year) || year.GetLength() > 4) return false;
    int nYear = atoi(year);
    if (year.GetLength() <= 2)
        nYear += nYear < 70 ? 2000 : 1900;
    else if (year.GetLength() == 3)
        nYear += 1900;
    i += 3;

    // Hour and minute, then optional seconds; a date without a time is
    // midnight.
    int hms[3] = {0, 0, 0};
    int nTime = 0;
    while (nTime < 3 && i < pieces.size() && AllDigits(pieces[i]) && pieces[i].GetLength() <= 2)
        hms[nTime++] = atoi(pieces[i++]);
    if (nTime == 1) return false;

    bool bZone = false;
    int offset = 0;
    if (i < pieces.size())
    {
        CString zone = pieces[i];
        // "+02:00" was split at its colon: join the minutes back on.
        if ((zone[0] == '+' || zone[0] == '-') && zone.GetLength() == 3 && i + 1 < pieces.size() &&
            AllDigits(pieces[i + 1]) && pieces[i + 1].GetLength() == 2)
            zone += ":" + pieces[i + 1];
        // An unknown zone name counts as UTC, as the zone table's lookup gives.
        if (zone[0] == '+' || zone[0] == '-' || isdigit((unsigned char)zone[0]))
        {
            if (!ZoneSeconds(zone, offset)) return false;
        }
        else
            offset = ZoneOffset(zone);
        bZone = true;
    }
    FEEDTIME result;
    if (!ToFeedTime(nYear, month, atoi(day), hms[0], hms[1], hms[2], bZone, offset, result))
        return false;
    t = result;
    return true;
}

bool GeneralW3cDate(FEEDTIME& t, const char* pszText)
{
    t = 0;
    if (!pszText) return false;
    CString text = WorkingCopy(pszText);
    CString date = text, time, zone;
    int posT = text.FindOneOf("Tt");
    bool bTime = posT >= 0;
    if (bTime)
    {
        date = text.Left(posT);
        time = text.Mid(posT + 1);
        int posZone = time.Find('+');
        if (posZone < 0) posZone = time.Find('-');
        if (posZone < 0)
            for (int i = 0; i < time.GetLength(); ++i)
                if (isalpha((unsigned char)time[i]))
                {
                    posZone = i;
                    break;
                }
        if (posZone >= 0)
        {
            zone = time.Mid(posZone);
            time = time.Left(posZone);
        }
    }

    std::vector<CString> d;
    SplitTokens(date, "-", d);
    if (d.empty() || d.size() > 3 || date[0] == '-' || date.Find("--") >= 0) return false;
    int fields[3] = {0, 1, 1};
    for (size_t i = 0; i < d.size(); ++i)
    {
        if (!AllDigits(d[i]) || (i == 0 && d[i].GetLength() != 4) ||
            (i > 0 && d[i].GetLength() > 2))
            return false;
        fields[i] = atoi(d[i]);
    }

    int hms[3] = {0, 0, 0};
    if (bTime)
    {
        std::vector<CString> parts;
        SplitTokens(time, ":", parts);
        if (parts.empty() || parts.size() > 3) return false;
        for (size_t i = 0; i < parts.size(); ++i)
        {
            // Seconds may carry a fraction, which is dropped.
            CString whole = i == 2 ? parts[i].SpanExcluding(".,") : parts[i];
            if (!AllDigits(whole) || whole.GetLength() > 2) return false;
            hms[i] = atoi(whole);
        }
    }

    int offset = 0;
    if (!zone.IsEmpty() && !ZoneSeconds(zone, offset)) return false;
    FEEDTIME result;
    if (!ToFeedTime(fields[0], fields[1] - 1, fields[2], hms[0], hms[1], hms[2], !zone.IsEmpty(),
                    offset, result))
        return false;
    t = result;
    return true;
}

} // namespace feed_dates_detail

bool ParseRfc822Date(FEEDTIME& t, const char* pszText)
{
    return feed_dates_detail::QuickRfc822Date(t, pszText) ||
           feed_dates_detail::GeneralRfc822Date(t, pszText);
}

bool ParseW3cDate(FEEDTIME& t, const char* pszText)
{
    t = 0;
    return feed_dates_detail::QuickW3cDate(t, pszText) ||
           feed_dates_detail::GeneralW3cDate(t, pszText);
}

bool IsLeapYear(int nYear)
{
    return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
}

int DaysInMonth(int nYear, int nMonth)
{
    if (nMonth < 0 || nMonth > 11) return 0;
    if (nMonth == 1 && IsLeapYear(nYear)) return 29;
    return kDaysPerMonth[nMonth];
}

CString FeedTimeText(FEEDTIME t)
{
    CString s;
    s.Format("%ld", (long)t);
    return s;
}
