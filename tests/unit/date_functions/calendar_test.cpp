// Calendar core: day numbers against the server's own conversions, the fast
// day count and second arithmetic against plain year/month walks, and the
// three week rules against independent definitions, for every day from
// 0001-01-01 to 9999-12-31.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "date_fixture.h"
#include "date_functions/calendar.h"
#include "shared/calendar.h"

namespace {

using namespace udf::cal;

// Builds a timestamp from a day number and a time of day counted in ten-thousandths of a second;
// dn must fit 32 bits, as the day numbers of years 1 to 9999 do.
ISC_QUAD ts_of(std::int64_t dn, ISC_ULONG time = 0) { return {static_cast<ISC_LONG>(dn), time}; }

using datefix::same;
using datefix::ts;
using Owned = res::Owned<ISC_QUAD>;  // a result buffer, released after the check

// ---- the plain walks the fast routines replace ----

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days of the whole years from 1900 up to each year, added one year at a time.
struct YearWalk {
    // Indexed by the calendar year itself. Entries up to 1900 stay 0, so a date before 1900 counts
    // from 1 January of its own year: 1899-12-31 gives 364 and 0001-01-01 gives 0.
    ISC_LONG before[10000] = {};
    YearWalk() {
        // Each entry adds the length of the year before it, so before[1901] is 365, as 1900 was
        // not a leap year.
        for (int y = 1901; y < 10000; ++y) before[y] = before[y - 1] + (leap(y - 1) ? 366 : 365);
    }
};

ISC_LONG walk_dtime(const ISC_QUAD& q) {
    // Static, so the table is built once and not again for each of the millions of days that are
    // walked.
    static const YearWalk years;
    struct tm t;
    isc_decode_date(&q, &t);
    ISC_LONG n = years.before[t.tm_year + 1900];
    // Adds the full months before the current one; January adds none. With the final - 1 the first
    // of January contributes 0, so 2000-01-01 is 100 * 365 + 24 = 36524.
    for (int m = 1; m < t.tm_mon + 1; ++m) n += intern_daysofmonth(m, t.tm_year + 1900);
    return n + t.tm_mday - 1;
}

// Division that rounds down where C++ rounds towards zero. For -1 and 60 the quotient is 0 with a
// remainder and unlike signs, so the result is -1; the caller is then left with -1 + 60 = 59
// seconds and a borrowed minute.
std::int64_t floordiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Decode, add to the seconds, carry field by field and month by month, encode.
// Empty when the result leaves the server's years 1 .. 9999.
std::optional<ISC_QUAD> walk_addseconds(const ISC_QUAD& q, std::int64_t s) {
    struct tm t;
    isc_decode_date(&q, &t);
    // The fields are widened to 64 bits first, so adding the largest 32-bit count to the seconds
    // cannot overflow.
    std::int64_t sec = t.tm_sec + s, min = t.tm_min, hour = t.tm_hour, day = t.tm_mday, mon = t.tm_mon, year = t.tm_year;
    // The carry must be added to the minutes before the seconds are reduced; the other way round
    // it would be computed from 0 to 59 and vanish.
    min += floordiv(sec, 60), sec -= floordiv(sec, 60) * 60;
    hour += floordiv(min, 60), min -= floordiv(min, 60) * 60;
    day += floordiv(hour, 24), hour -= floordiv(hour, 24) * 24;
    // Captures by reference, so each call measures the month that the loops below have reached.
    // mon counts from 0 and year from 1900, as struct tm does.
    auto month_len = [&] {
        struct tm b {};
        b.tm_mon = static_cast<int>(mon);
        b.tm_year = static_cast<int>(year);
        return daysoftsmonth(&b);
    };
    // Going forward, the length of the current month is subtracted before stepping on.
    while (day > month_len()) {
        day -= month_len();
        if (++mon == 12) mon = 0, ++year;
    }
    // Going back, the step comes first, because the days borrowed belong to the earlier month: day
    // 0 of March 2008 becomes 0 + 29 in February.
    while (day < 1) {
        if (--mon < 0) mon = 11, --year;
        day += month_len();
    }
    // Checked before encoding, so that the server's routine is given years 1 to 9999 and no
    // others. struct tm carries no fraction, hence the result has none either.
    if (year + 1900 < 1 || year + 1900 > 9999) return std::nullopt;
    struct tm r {};
    r.tm_year = static_cast<int>(year), r.tm_mon = static_cast<int>(mon), r.tm_mday = static_cast<int>(day);
    r.tm_hour = static_cast<int>(hour), r.tm_min = static_cast<int>(min), r.tm_sec = static_cast<int>(sec);
    ISC_QUAD out;
    isc_encode_date(&r, &out);
    return out;
}

// A time of day with a fraction of a second that varies from day to day.
ISC_ULONG time_for(std::int64_t dn) {
    // Counts from the first day so that the remainders below are not negative. 7919 shares no
    // factor with 86400, so 86400 consecutive days meet each second of the day once. Day 1 gives
    // second 7919, which is 02:11:59, with fraction .0001.
    const std::uint64_t u = static_cast<std::uint64_t>(dn - kMinDayNumber);
    return static_cast<ISC_ULONG>((u * 7919 % 86400) * 10000 + u % 10000);
}

TEST(Calendar, DayNumbersAgreeWithTheServerForEveryDay) {
    for (std::int64_t dn = kMinDayNumber; dn <= kMaxDayNumber; ++dn) {
        const ISC_QUAD q = ts_of(dn, time_for(dn));
        struct tm t;
        isc_decode_date(&q, &t);
        const Civil c = civil(dn);
        // The server's fields count years from 1900 and months, weekdays and days of the year from
        // 0; civil uses calendar values, and the intern functions number weekdays and days of the
        // year from 1.
        ASSERT_EQ(c.year, t.tm_year + 1900) << dn;
        ASSERT_EQ(c.month, t.tm_mon + 1) << dn;
        ASSERT_EQ(c.day, t.tm_mday) << dn;
        // day_number must undo civil exactly, which also rules out two days sharing one date.
        ASSERT_EQ(day_number(c.year, c.month, c.day), dn);
        ASSERT_EQ(weekday(dn), t.tm_wday) << dn;
        ASSERT_EQ(intern_dayofweek(const_cast<ISC_QUAD*>(&q)), t.tm_wday + 1) << dn;
        ASSERT_EQ(intern_dayofyear(const_cast<ISC_QUAD*>(&q)), t.tm_yday + 1) << dn;
        ASSERT_EQ(intern_dtime(const_cast<ISC_QUAD*>(&q)), walk_dtime(q)) << dn;
        ISC_QUAD e, mine;
        isc_encode_date(&t, &e);
        ASSERT_TRUE(encode(t, mine));
        // Both encodings start from t, which has lost the fraction, so they are compared with each
        // other and not with q.
        ASSERT_TRUE(same(e, mine)) << dn;
    }
    // Ties the two limits that the loops run between to the first and last year of the range.
    EXPECT_EQ(civil(kMinDayNumber).year, 1);
    EXPECT_EQ(civil(kMaxDayNumber).year, 9999);
}

TEST(Calendar, AddSecondsMatchesTheFieldWalk) {
    // Chosen around the carries of minute, hour and day, plus a move of more than a month and one
    // back of more than a leap year. Near both ends of the range some of them leave it, which
    // tests the null result too.
    const std::int64_t fixed[] =
        {0, 1, -1, 59, 60, -60, 3599, 3600, -3601, 86399, 86400, -86400, 86400 * 31 + 7, -86400 * 366 - 1};
    std::uint32_t lcg = 12345;
    for (std::int64_t dn = kMinDayNumber; dn <= kMaxDayNumber; ++dn) {
        const ISC_QUAD q = ts_of(dn, time_for(dn));
        // An ASSERT inside the lambda ends just that check, not the test, so after a failure the
        // loops go on to the next count.
        auto check = [&](std::int64_t s) {
            const auto want = walk_addseconds(q, s);
            Owned got(addseconds(const_cast<ISC_QUAD*>(&q), static_cast<ISC_LONG>(s)));
            // Both sides must agree on whether there is a result before either is read.
            ASSERT_EQ(want.has_value(), got != nullptr) << dn << " + " << s;
            if (want) {
                ASSERT_TRUE(same(*want, *got)) << dn << " + " << s;
            }
        };
        for (std::int64_t s : fixed) check(s);
        if (dn % 13 == 0) {  // the whole signed 32-bit range, spread over the days
            // The constant start value makes the same counts come up in each run.
            lcg = lcg * 1664525u + 1013904223u;
            check(static_cast<std::int32_t>(lcg));
        }
    }
    // The largest moves from the first day, a middle day and the last day: from the middle both
    // stay in range, while from each end one of them leaves it. The time 123 is a bare fraction of
    // a second, which has to disappear.
    for (std::int64_t dn : {kMinDayNumber, std::int64_t{0}, kMaxDayNumber})
        for (std::int64_t s : {std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}}) {
            const ISC_QUAD q = ts_of(dn, 123);
            const auto want = walk_addseconds(q, s);
            Owned got(addseconds(const_cast<ISC_QUAD*>(&q), static_cast<ISC_LONG>(s)));
            ASSERT_EQ(want.has_value(), got != nullptr);
            if (want) {
                EXPECT_TRUE(same(*want, *got));
            }
        }
}

TEST(Calendar, WeekRulesMatchTheirDefinitionsForEveryDay) {
    for (std::int64_t dn = kMinDayNumber; dn <= kMaxDayNumber; ++dn) {
        ISC_QUAD q = ts_of(dn);
        struct tm t;
        isc_decode_date(&q, &t);
        // ISO 8601 week as the C library computes it.
        char v[8];
        // %V is worked out from the year, the weekday and the day of the year, so t must come from
        // a decode that fills all three.
        std::strftime(v, sizeof v, "%V", &t);
        ASSERT_EQ(intern_kalenderwoche(&q), std::atoi(v)) << dn;
        // Four-day Sunday week: the week and its year are those of its Wednesday.
        const std::int64_t wed = dn - t.tm_wday + 3;
        const Civil cw = civil(wed);
        int week, year;
        i_week_of_year(&q, &week, &year);
        ASSERT_EQ(year, cw.year) << dn;
        ASSERT_EQ(week, (wed - day_number(cw.year, 1, 1)) / 7 + 1) << dn;
        // January-1 Sunday week: 1 plus the Sundays after 1 January up to the date.
        const int a = weekday(day_number(t.tm_year + 1900, 1, 1));
        ASSERT_EQ(jan1_sunday_week(t.tm_wday, t.tm_yday), (t.tm_yday + a) / 7 + 1) << dn;
    }
}

TEST(Calendar, MonthLengths) {
    struct {
        // intern_daysofmonth takes the calendar month and the full year. Months outside 1 to 12
        // are answered with 31, and 1900 is a common year despite being divisible by 4.
        int m, y, days;
    } cases[] = {{2, 1900, 28},  {2, 2000, 29},  {2, 2008, 29},  {2, 2009, 28}, {4, 2009, 30},
                 {11, 2009, 30}, {12, 2009, 31}, {13, 2009, 31}, {0, 2009, 31}, {-5, 2009, 31}};
    for (auto& c : cases) EXPECT_EQ(intern_daysofmonth(c.m, c.y), c.days) << c.m << "/" << c.y;
    struct tm t {};
    // daysoftsmonth reads the offsets of struct tm instead: year 100 and month 1 mean February
    // 2000.
    t.tm_year = 100, t.tm_mon = 1;
    EXPECT_EQ(daysoftsmonth(&t), 29);
}

TEST(Calendar, DayCountAndWeekdays) {
    struct {
        ISC_QUAD q;
        ISC_LONG dtime;
        // Weekday of 1 January, Sunday = 1, in the year before, the year of the date and the year
        // after; the offset moves years, not days. For 2000 this is Friday 6, Saturday 7 and then
        // Monday 2, since a leap year shifts it by two.
        int wd11_prev, wd11, wd11_next;
    } cases[] = {
        {ts(1900, 1, 1), 0, 1, 2, 3},     {ts(1901, 1, 1), 365, 2, 3, 4},
        {ts(2000, 1, 1), 36524, 6, 7, 2}, {ts(1899, 12, 31, 23, 59, 59), 364, 7, 1, 2},
        {ts(1, 1, 1), 0, 7, 2, 3},        {ts(9999, 12, 31), 2958463, 5, 6, 7},  // years 0 and 10000 too
    };
    for (auto& c : cases) {
        EXPECT_EQ(intern_dtime(&c.q), c.dtime) << c.q.gds_quad_high;
        EXPECT_EQ(intern_wd11(&c.q, -1), c.wd11_prev) << c.q.gds_quad_high;
        EXPECT_EQ(intern_wd11(&c.q, 0), c.wd11) << c.q.gds_quad_high;
        EXPECT_EQ(intern_wd11(&c.q, 1), c.wd11_next) << c.q.gds_quad_high;
    }
}

TEST(Calendar, WeekNumbersOfNamedDays) {
    struct {
        ISC_QUAD q;
        // The rules part at the turn of a year. Friday 2010-01-01 is in ISO week 53, in week 52 of
        // 2009 by the four-day rule and in week 1 by the January-1 rule. The four-day year is
        // returned with its week because it can differ from the year of the date.
        int iso, four_day, four_day_year, jan1;
    } cases[] = {
        {ts(2010, 1, 1), 53, 52, 2009, 1},   {ts(2008, 12, 29), 1, 53, 2008, 53},
        {ts(2005, 1, 2), 53, 1, 2005, 2},    {ts(2012, 12, 31), 1, 1, 2013, 53},
        {ts(2012, 1, 1), 52, 1, 2012, 1},    {ts(2009, 1, 1), 1, 53, 2008, 1},
        {ts(2000, 12, 31), 52, 1, 2001, 54}, {ts(2009, 9, 25, 14, 5, 9), 39, 38, 2009, 39},
    };
    for (auto& c : cases) {
        EXPECT_EQ(intern_kalenderwoche(&c.q), c.iso) << c.q.gds_quad_high;
        int w, y;
        i_week_of_year(&c.q, &w, &y);
        EXPECT_EQ(w, c.four_day) << c.q.gds_quad_high;
        EXPECT_EQ(y, c.four_day_year) << c.q.gds_quad_high;
        struct tm t;
        isc_decode_date(&c.q, &t);
        EXPECT_EQ(jan1_sunday_week(t.tm_wday, t.tm_yday), c.jan1) << c.q.gds_quad_high;
    }
    ISC_QUAD q = ts(2010, 1, 1);
    // The entry point must hand out the same number as the internal function in the table, and a
    // null argument gives a null result.
    EXPECT_EQ(res::value(kalenderwoche(&q)), 53);
    EXPECT_EQ(kalenderwoche(nullptr), nullptr);
}

TEST(Calendar, FirstDayOfNumberedWeek) {
    struct {
        ISC_LONG n, y;
        // 1 asks for the Monday of an ISO week. 0 asks for the Sunday of the week that contains 1
        // January, and the row with 2 expects a Sunday as well: 2009-11-29 is four weeks before
        // 2009-12-27, the start of week 1.
        int iso;
        std::optional<ISC_QUAD> want;
    } cases[] = {
        {1, 2010, 1, ts(2010, 1, 4)},
        {1, 2009, 1, ts(2008, 12, 29)},
        {1, 2010, 0, ts(2009, 12, 27)},
        {53, 2009, 1, ts(2009, 12, 28)},
        {0, 2010, 1, ts(2009, 12, 28)},
        {54, 2000, 0, ts(2000, 12, 31)},
        {60, 2010, 1, ts(2011, 2, 21)},
        {-3, 2010, 2, ts(2009, 11, 29)},
        {1, 1, 1, ts(1, 1, 1)},
        {3550, 2000, 1, ts(2068, 1, 9)},
        // A year outside the server's range whose week lies inside it.
        {0, 10000, 1, ts(9999, 12, 27)},
        {53, 0, 1, ts(1, 1, 1)},
        {-52, 10001, 0, ts(9999, 12, 26)},
        // Before 0001-01-01, after 9999-12-31, a year the server has no days
        // for, and a move of more than 2^31 seconds: no timestamp.
        {1, 1, 0, std::nullopt},
        {3000, 9999, 1, std::nullopt},
        {1, 0, 1, std::nullopt},
        {1, 10000, 1, std::nullopt},
        {3552, 2000, 1, std::nullopt},
        {-3551, 2000, 1, std::nullopt},
    };
    for (auto& c : cases) {
        Owned r(intern_firstdaykw(&c.n, &c.y, c.iso));
        // Stops before r is read when a result is missing or unexpected.
        ASSERT_EQ(r != nullptr, c.want.has_value()) << c.n << "/" << c.y;
        if (c.want) {
            EXPECT_TRUE(same(*r, *c.want)) << c.n << "/" << c.y << " got " << r->gds_quad_high;
        }
    }
}

TEST(Calendar, AddSecondsOfNamedTimes) {
    struct {
        ISC_QUAD from;
        ISC_LONG s;
        // The fraction is cut off before the move, not rounded: 14:05:09.9999 minus one second is
        // 14:05:08.0000. An empty value expects a null result, here one second beyond either end
        // of the range.
        std::optional<ISC_QUAD> want;
    } cases[] = {
        {ts(2009, 2, 28, 23, 59, 59), 1, ts(2009, 3, 1)},
        {ts(2008, 3, 1), -1, ts(2008, 2, 29, 23, 59, 59)},
        {ts(2009, 12, 31, 23), 3600, ts(2010, 1, 1)},
        {ts(2009, 9, 25, 14, 5, 9, 1234), 0, ts(2009, 9, 25, 14, 5, 9)},
        {ts(2009, 9, 25, 14, 5, 9, 9999), -1, ts(2009, 9, 25, 14, 5, 8)},
        {ts(9999, 12, 31, 23, 59, 59), 1, std::nullopt},
        {ts(1, 1, 1), -1, std::nullopt},
    };
    for (auto& c : cases) {
        Owned r(addseconds(&c.from, c.s));
        ASSERT_EQ(r != nullptr, c.want.has_value());
        if (c.want) {
            EXPECT_TRUE(same(*r, *c.want)) << c.from.gds_quad_high << " + " << c.s;
        }
    }
    // 86400 seconds of 10000 parts each; a double holds this whole number exactly, so plain
    // equality is enough.
    EXPECT_EQ(msec_in_day, 864000000.0);
}

}  // namespace
