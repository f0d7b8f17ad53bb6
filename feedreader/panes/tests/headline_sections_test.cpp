// The headline list without a window: the date sections on fixed days in a
// fixed time zone (weeks, months and years, across a change of daylight
// saving time), and the sort rule.
#include "feedreader/panes/headline_pane.h"
#include "feedreader/panes/tests/scoped_time_zone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using ListTree::Item;
using ListTree::ItemPtr;

namespace
{

std::string Stamp(long t)
{
    if (t == 0) return "-";
    time_t value = t;
    struct tm tm
    {
    };
    localtime_r(&value, &tm);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::string Dump(const std::vector<HeadlineSection>& sections)
{
    std::string out;
    for (const HeadlineSection& s : sections)
        out += std::to_string(s.m_nKind) + " " + s.m_strTitle.GetString() + ": " +
               Stamp(s.m_nFrom) + " .. " + Stamp(s.m_nTo) + "\n";
    return out;
}

// The kind of the section that holds an instant, -1 for none.
int SectionOf(const std::vector<HeadlineSection>& sections, long t)
{
    for (const HeadlineSection& s : sections)
        if ((s.m_nFrom == 0 || t >= s.m_nFrom) && (s.m_nTo == 0 || t <= s.m_nTo)) return s.m_nKind;
    return -1;
}

} // namespace

TEST(HeadlineSectionsTest, DateSectionsFollowTheCalendarOnTheirDays)
{
    ScopedTimeZone zone("Europe/Berlin");
    struct
    {
        time_t now;
        const char* sections;
    } cases[] = {
        // A Sunday: the week runs from Monday to Saturday.
        {Local(2026, 3, 15, 10), "0 Today: 2026-03-15 00:00:00 .. -\n"
                                 "1 This Week: 2026-03-09 00:00:00 .. 2026-03-14 23:59:59\n"
                                 "2 This Month: 2026-03-01 00:00:00 .. 2026-03-08 23:59:59\n"
                                 "3 This Year: 2026-01-01 00:00:00 .. 2026-02-28 23:59:59\n"
                                 "4 Older...: - .. 2025-12-31 23:59:59\n"},
        // A Monday after the clocks went forward: last week spans the change.
        {Local(2026, 3, 30, 9), "0 Today: 2026-03-30 00:00:00 .. -\n"
                                "1 Last Week: 2026-03-23 00:00:00 .. 2026-03-29 23:59:59\n"
                                "2 This Month: 2026-03-01 00:00:00 .. 2026-03-22 23:59:59\n"
                                "3 This Year: 2026-01-01 00:00:00 .. 2026-02-28 23:59:59\n"
                                "4 Older...: - .. 2025-12-31 23:59:59\n"},
        // The week began in the previous month, which is counted back by the
        // length of February across the change.
        {Local(2026, 4, 1, 12), "0 Today: 2026-04-01 00:00:00 .. -\n"
                                "1 This Week: 2026-03-30 00:00:00 .. 2026-03-31 23:59:59\n"
                                "2 Last Month: 2026-03-02 00:00:00 .. 2026-03-29 23:59:59\n"
                                "3 This Year: 2026-01-01 00:00:00 .. 2026-03-01 23:59:59\n"
                                "4 Older...: - .. 2025-12-31 23:59:59\n"},
        // New Year's Day: last month and last year.
        {Local(2027, 1, 1, 8), "0 Today: 2027-01-01 00:00:00 .. -\n"
                               "1 This Week: 2026-12-28 00:00:00 .. 2026-12-31 23:59:59\n"
                               "2 Last Month: 2026-11-28 00:00:00 .. 2026-12-27 23:59:59\n"
                               "3 Last Year: 2025-11-28 00:00:00 .. 2026-11-27 23:59:59\n"
                               "4 Older...: - .. 2025-11-27 23:59:59\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sections, Dump(BuildDateSectionsAt(c.now))) << Stamp(c.now);
}

TEST(HeadlineSectionsTest, SectionsNeverShareAnInstantOnAnyDayOfTheYear)
{
    for (const char* zone : {"Europe/Berlin", "America/Sao_Paulo", "UTC"})
    {
        ScopedTimeZone fixed(zone);
        for (int day = 0; day < 400; ++day)
            for (int hour : {0, 23})
            {
                time_t now = Local(2026, 1, 1 + day, hour, hour ? 59 : 0, hour ? 59 : 0);
                std::vector<HeadlineSection> s = BuildDateSectionsAt(now);
                ASSERT_EQ(5u, s.size());
                EXPECT_EQ(0, s[0].m_nTo);
                EXPECT_EQ(0, s[4].m_nFrom);
                for (size_t i = 1; i < s.size(); ++i)
                    EXPECT_EQ(s[i - 1].m_nFrom - 1, s[i].m_nTo) << zone << " " << Stamp(now);
                // Every lower bound is a local midnight, whatever the clocks did.
                for (size_t i = 0; i < 4; ++i)
                {
                    time_t from = s[i].m_nFrom;
                    struct tm tm
                    {
                    };
                    localtime_r(&from, &tm);
                    EXPECT_EQ(0, tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec)
                        << zone << " " << Stamp(now) << " section " << i;
                }
                // The first instant of the year is never older.
                struct tm today
                {
                };
                localtime_r(&now, &today);
                EXPECT_LT(SectionOf(s, Local(today.tm_year + 1900, 1, 1)), 4) << Stamp(now);
                EXPECT_EQ(0, SectionOf(s, now));
            }
    }
}

namespace
{

ItemPtr Row(const char* title, int received, bool read)
{
    auto item = std::make_shared<Item>();
    auto data = std::make_shared<CHeadlineRow>();
    data->item = std::make_shared<HeadlineItemEx>();
    data->item->m_nReceived = received;
    data->item->m_bIsRead = read;
    item->data = data;
    item->cells[HeadlineColumnPosition(ColumnHeadline)].text = title;
    return item;
}

std::string Order(std::vector<ItemPtr> rows, int column, int direction)
{
    COMP_HEADLINE comp(column, direction);
    std::stable_sort(rows.begin(), rows.end(), comp);
    std::string out;
    for (const ItemPtr& row : rows)
        out += row->cells[3].text + " ";
    return out;
}

} // namespace

TEST(HeadlineSectionsTest, TheSortRuleComparesNumbersAndBytesAndKeepsTheOrderOtherwise)
{
    std::vector<ItemPtr> rows = {Row("b", 20, true), Row("\xC3\xA9", 10, false),
                                 Row("a", 30, false), Row("B", 20, false)};
    EXPECT_EQ("a b B \xC3\xA9 ", Order(rows, ColumnReceived, -1));
    EXPECT_EQ("\xC3\xA9 b B a ", Order(rows, ColumnReceived, 1));
    EXPECT_EQ("\xC3\xA9 a B b ", Order(rows, ColumnRead, 1));
    // Bytes as unsigned characters: the accented letter sorts after "b".
    EXPECT_EQ("B a b \xC3\xA9 ", Order(rows, ColumnHeadline, 1));
    EXPECT_EQ("b \xC3\xA9 a B ", Order(rows, ColumnDelete, 1));

    // With the Headline column hidden no row is before another.
    CColumnHeader::ColumnDef& headline = HeadlineColumns()[3];
    ASSERT_EQ(112, headline.id);
    std::vector<ItemPtr> shifted = rows;
    headline.visible = false;
    EXPECT_EQ(-1, HeadlineColumnPosition(ColumnHeadline));
    std::string hidden = Order(shifted, ColumnHeadline, 1);
    headline.visible = true;
    EXPECT_EQ("b \xC3\xA9 a B ", hidden);
}
