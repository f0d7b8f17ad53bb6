#include "feedreader/store/feed_time.h"

#include <clocale>
#include <ctime>
#include <locale.h>

CString FormatDateTime(FEEDTIME t)
{
    if (t == 0) return CString();
    time_t tt = t;
    struct tm tm;
    if (!localtime_r(&tt, &tm)) return CString();
    // The user's locale from the environment, whatever the program's
    // global locale is; made once, as lists format thousands of times.
    static const locale_t loc = []
    {
        locale_t l = newlocale(LC_TIME_MASK, "", (locale_t)0);
        return l ? l : newlocale(LC_TIME_MASK, "C", (locale_t)0);
    }();
    char date[64] = "", clock[32] = "";
    if (loc) strftime_l(date, sizeof date, "%x", &tm, loc);
    strftime(clock, sizeof clock, "%H:%M:%S", &tm);
    CString out(date);
    out += ' ';
    out += clock;
    return out;
}
