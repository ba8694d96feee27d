// First and last days of months, quarters and weeks around a timestamp, and
// of weeks given by number; NULL where the day leaves 0001-01-01..9999-12-31.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "date_fixture.h"
#include "date_functions/boundaries.h"

namespace {

using datefix::N;
using datefix::take;
using datefix::ts;
using Period = ISC_QUAD* (*)(const ISC_QUAD*);

// Completes an expected date to the text of a timestamp at midnight, which makes each comparison
// also check that time of day and fraction were cleared.
std::string day(const char* d) { return std::string(d) + " 00:00:00.0000"; }

// One row for a function that takes a timestamp and returns a day near it. UDF_FN supplies f and
// name together. at may leave out the time of day.
struct Case {
    Period f;
    const char* name;
    const char* at;
    const char* want;  // a date at 00:00:00, or NULL
};

// Months and quarters are moved by their number, not by a count of days: one month before
// 2009-03-31 is February, whose first day is the 1st and last the 28th. The plain week functions
// run Sunday to Saturday, the iso ones Monday to Sunday. At the ends of the range the returned day
// decides, not the period it bounds: for 9999-12-31 the ISO week still has a first day,
// 9999-12-27, but its last day is NULL.
const Case kPeriods[] = {
    // One date through every month and quarter function.
    {UDF_FN(firstdaymonth), "2009-09-25 14:05:09.1234", "2009-09-01"},
    {UDF_FN(lastdaymonth), "2009-09-25 14:05:09.1234", "2009-09-30"},
    {UDF_FN(firstdaynextmonth), "2009-09-25 14:05:09.1234", "2009-10-01"},
    {UDF_FN(lastdaynextmonth), "2009-09-25 14:05:09.1234", "2009-10-31"},
    {UDF_FN(firstdaylastmonth), "2009-09-25 14:05:09.1234", "2009-08-01"},
    {UDF_FN(lastdaylastmonth), "2009-09-25 14:05:09.1234", "2009-08-31"},
    {UDF_FN(firstdayquarter), "2009-09-25 14:05:09.1234", "2009-07-01"},
    {UDF_FN(lastdayquarter), "2009-09-25 14:05:09.1234", "2009-09-30"},
    {UDF_FN(firstdaynextquarter), "2009-09-25 14:05:09.1234", "2009-10-01"},
    {UDF_FN(lastdaynextquarter), "2009-09-25 14:05:09.1234", "2009-12-31"},
    {UDF_FN(firstdaylastquarter), "2009-09-25 14:05:09.1234", "2009-04-01"},
    {UDF_FN(lastdaylastquarter), "2009-09-25 14:05:09.1234", "2009-06-30"},
    // February, leap years and year ends.
    {UDF_FN(lastdaymonth), "2009-02-15 13:00:00", "2009-02-28"},
    {UDF_FN(lastdaymonth), "2008-02-15", "2008-02-29"},
    {UDF_FN(lastdaymonth), "1900-02-15", "1900-02-28"},
    {UDF_FN(lastdaynextmonth), "2009-12-15", "2010-01-31"},
    {UDF_FN(lastdaynextmonth), "2008-01-31", "2008-02-29"},
    {UDF_FN(firstdaylastmonth), "2010-01-15", "2009-12-01"},
    {UDF_FN(firstdaylastmonth), "2009-03-31", "2009-02-01"},
    {UDF_FN(lastdaylastmonth), "2009-03-31", "2009-02-28"},
    {UDF_FN(firstdaynextmonth), "2009-12-31 23:59:59", "2010-01-01"},
    {UDF_FN(lastdaynextquarter), "2009-11-10", "2010-03-31"},
    {UDF_FN(firstdaynextquarter), "2009-12-31", "2010-01-01"},
    {UDF_FN(firstdaylastquarter), "2009-02-10", "2008-10-01"},
    {UDF_FN(lastdaylastquarter), "2009-02-10", "2008-12-31"},
    {UDF_FN(firstdayquarter), "2009-06-30", "2009-04-01"},
    {UDF_FN(firstdayquarter), "2009-03-31", "2009-01-01"},
    {UDF_FN(lastdayquarter), "2009-04-01", "2009-06-30"},
    // Wednesday 23 September 2009.
    {UDF_FN(firstdayweek), "2009-09-23 10:00:00", "2009-09-20"},
    {UDF_FN(lastdayweek), "2009-09-23", "2009-09-26"},
    {UDF_FN(firstdaynextweek), "2009-09-23", "2009-09-27"},
    {UDF_FN(lastdaynextweek), "2009-09-23", "2009-10-03"},
    {UDF_FN(firstdaylastweek), "2009-09-23", "2009-09-13"},
    {UDF_FN(lastdaylastweek), "2009-09-23", "2009-09-19"},
    {UDF_FN(firstdayweekiso), "2009-09-23", "2009-09-21"},
    {UDF_FN(lastdayweekiso), "2009-09-23", "2009-09-27"},
    {UDF_FN(firstdaynextweekiso), "2009-09-23", "2009-09-28"},
    {UDF_FN(lastdaynextweekiso), "2009-09-23", "2009-10-04"},
    {UDF_FN(firstdaylastweekiso), "2009-09-23", "2009-09-14"},
    {UDF_FN(lastdaylastweekiso), "2009-09-23", "2009-09-20"},
    // Sunday 27 September 2009 starts its week and ends its ISO week.
    {UDF_FN(firstdayweek), "2009-09-27", "2009-09-27"},
    {UDF_FN(lastdayweek), "2009-09-27", "2009-10-03"},
    {UDF_FN(firstdayweekiso), "2009-09-27", "2009-09-21"},
    {UDF_FN(lastdayweekiso), "2009-09-27", "2009-09-27"},
    {UDF_FN(firstdayweek), "2010-01-01", "2009-12-27"},
    // The ends of the server's range.
    {UDF_FN(firstdaymonth), "0001-01-31", "0001-01-01"},
    {UDF_FN(firstdaylastmonth), "0001-01-31", N},
    {UDF_FN(lastdaylastmonth), "0001-01-31", N},
    {UDF_FN(firstdaylastquarter), "0001-03-01", N},
    {UDF_FN(lastdaylastquarter), "0001-03-01", N},
    {UDF_FN(firstdaynextmonth), "9999-12-15", N},
    {UDF_FN(lastdaynextmonth), "9999-12-15", N},
    {UDF_FN(lastdaymonth), "9999-12-15", "9999-12-31"},
    {UDF_FN(firstdaynextquarter), "9999-10-01", N},
    {UDF_FN(lastdaynextquarter), "9999-07-01", "9999-12-31"},
    {UDF_FN(firstdayweek), "0001-01-01", N},  // a Monday: its Sunday is in year 0
    {UDF_FN(firstdayweekiso), "0001-01-01", "0001-01-01"},
    {UDF_FN(lastdaylastweekiso), "0001-01-07", N},
    {UDF_FN(lastdayweek), "9999-12-31", N},  // a Friday
    {UDF_FN(lastdayweekiso), "9999-12-31", N},
    {UDF_FN(firstdayweekiso), "9999-12-31", "9999-12-27"},
};
#undef F

TEST(Boundaries, PeriodsAroundATimestamp) {
    for (const auto& c : kPeriods) {
        ISC_QUAD q = ts(c.at);
        // want is compared with N as a pointer, not as text. A row that expects no result must
        // therefore use N itself; a literal "NULL" could be taken for a date and get a time
        // appended.
        EXPECT_EQ(take(c.f(&q)), c.want == N ? std::string(N) : day(c.want)) << c.name << "(" << c.at << ")";
    }
    // The second pass gives each function of the table a null argument, so adding a row for a new
    // function covers this case as well.
    for (const auto& c : kPeriods) EXPECT_EQ(take(c.f(nullptr)), N) << c.name;
}

// Day number of a result (its time of day must be midnight); frees it.
std::int64_t dn(ISC_QUAD* r) {
    // The value is held in an optional, so a null result can be told from a day number.
    const auto q = res::value(r);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. The early return then keeps the empty optional from being read,
    // and INT64_MIN lies outside the 32-bit day numbers, so it cannot pass for a real day.
    EXPECT_TRUE(q.has_value());
    if (!q) return INT64_MIN;
    EXPECT_EQ(q->gds_quad_low, 0u);
    return q->gds_quad_high;
}

TEST(Boundaries, WeeksHoldTheirDayAndLineUpForEveryDay) {
    // The span of about eleven years holds the leap days of 2000, 2004 and 2008 and year ends on
    // many different weekdays.
    for (ISC_LONG d = ts("1999-12-01").gds_quad_high; d <= ts("2011-01-31").gds_quad_high; ++d) {
        // A non-zero time of day on each input shows that it does not leak into the results, since
        // dn demands midnight.
        ISC_QUAD q = {d, 123456789};
        const std::int64_t sun = dn(firstdayweek(&q)), mon = dn(firstdayweekiso(&q));
        // Adding 3 aligns the count with Sunday = 0: day 0 gives 3, a Wednesday. The first day of
        // a plain week must therefore leave 0, that of an ISO week 1 on the next line.
        ASSERT_EQ((sun + 3) % 7, 0) << d;  // day 0 (1858-11-17) was a Wednesday
        ASSERT_EQ((mon + 3) % 7, 1) << d;
        // Together with the weekday check this leaves one possible answer, because just one Sunday
        // lies within the six days up to and including d.
        ASSERT_TRUE(d - sun >= 0 && d - sun <= 6) << d;
        ASSERT_TRUE(d - mon >= 0 && d - mon <= 6) << d;
        // The remaining week functions are tied to the two starts already checked. The last day of
        // the next week, for example, is one week plus six days on, hence 13.
        ASSERT_EQ(dn(lastdayweek(&q)), sun + 6);
        ASSERT_EQ(dn(firstdaynextweek(&q)), sun + 7);
        ASSERT_EQ(dn(lastdaynextweek(&q)), sun + 13);
        ASSERT_EQ(dn(firstdaylastweek(&q)), sun - 7);
        ASSERT_EQ(dn(lastdaylastweek(&q)), sun - 1);
        ASSERT_EQ(dn(lastdayweekiso(&q)), mon + 6);
        ASSERT_EQ(dn(firstdaynextweekiso(&q)), mon + 7);
        ASSERT_EQ(dn(lastdaynextweekiso(&q)), mon + 13);
        ASSERT_EQ(dn(firstdaylastweekiso(&q)), mon - 7);
        ASSERT_EQ(dn(lastdaylastweekiso(&q)), mon - 1);
        // Months and quarters tile the calendar: each last day is the day before the next first day.
        ASSERT_EQ(dn(lastdaymonth(&q)) + 1, dn(firstdaynextmonth(&q)));
        // The same seam on the other side: the previous month must end the day before the current
        // one starts, so no day is skipped or counted twice.
        ASSERT_EQ(dn(lastdaylastmonth(&q)) + 1, dn(firstdaymonth(&q)));
        ASSERT_EQ(dn(lastdayquarter(&q)) + 1, dn(firstdaynextquarter(&q)));
        ASSERT_EQ(dn(lastdaylastquarter(&q)) + 1, dn(firstdayquarter(&q)));
        // The seams alone would still hold if all months were shifted alike. This ties them to the
        // date: the quarter starts no later than the month, and the month no later than the date
        // and at most 30 days before it.
        const std::int64_t fm = dn(firstdaymonth(&q)), fq = dn(firstdayquarter(&q));
        ASSERT_TRUE(fq <= fm && fm <= d && d - fm <= 30) << d;
    }
}

TEST(Boundaries, NumberedWeeks) {
    struct NumberedCase {
        ISC_LONG week, year;
        // The kw pair are the Monday and Sunday of an ISO week, the woy pair the Sunday and
        // Saturday of a week counted from the one that contains 1 January. In these four columns N
        // expects NULL, whereas nullptr means that the function is not called for the row.
        const char *firstkw, *lastkw, *firstwoy, *lastwoy;
    };
    // Week numbers are not confined to the year. ISO week 1 of 2000 starts on 3 January, so week
    // 54 starts 53 * 7 = 371 days later, on 2001-01-08. The 32-bit limit applies to the week
    // number itself: 3550 * 604800 = 2147040000 fits, 3551 * 604800 = 2147644800 does not,
    // although week 3551 is just 3550 weeks after week 1. First and last day are judged
    // separately, as in week 52 of 9999, which begins inside the range and ends outside it.
    const NumberedCase cases[] = {
        {1, 2010, "2010-01-04", "2010-01-10", "2009-12-27", "2010-01-02"},
        {1, 2009, "2008-12-29", "2009-01-04", "2008-12-28", "2009-01-03"},
        {53, 2009, "2009-12-28", "2010-01-03", "2009-12-27", "2010-01-02"},
        {54, 2000, "2001-01-08", "2001-01-14", "2000-12-31", "2001-01-06"},  // runs on into the next year
        {0, 2010, "2009-12-28", "2010-01-03", "2009-12-20", "2009-12-26"},   // the week before week 1
        {3550, 2000, "2068-01-09", "2068-01-15", nullptr, nullptr},          // the most weeks a 32-bit count holds
        {-3550, 2000, "1931-12-14", "1931-12-20", nullptr, nullptr},
        {1, 1, "0001-01-01", "0001-01-07", N, "0001-01-06"},    // that Sunday lies in year 0
        {53, 0, "0001-01-01", "0001-01-07", nullptr, nullptr},  // year 0 itself is outside, its week 53 is not
        {52, 9999, "9999-12-27", N, nullptr, nullptr},
        {0, 10000, "9999-12-27", N, nullptr, nullptr},
        {-52, 10001, "9999-12-27", N, nullptr, nullptr},
        {3000, 9999, N, N, N, N},
        {3551, 2000, N, N, N, N},
        {-3551, 2000, N, N, N, N},
        {INT32_MAX, 2000, N, N, N, N},
        {INT32_MIN, 2000, N, N, N, N},
        {1, INT32_MAX, N, N, N, N},
        {1, INT32_MIN, N, N, N, N},
    };
    // Pointer comparison again, so the rows must name N. A nullptr must not get here, because a
    // string cannot be built from it.
    auto want = [](const char* d) { return d == N ? std::string(N) : day(d); };
    for (auto c : cases) {
        const std::string at = std::to_string(c.week) + "/" + std::to_string(c.year);
        EXPECT_EQ(take(firstdaykw(&c.week, &c.year)), want(c.firstkw)) << at;
        EXPECT_EQ(take(lastdaykw(&c.week, &c.year)), want(c.lastkw)) << at;
        // Skips the columns left open before want sees them.
        if (c.firstwoy) {
            EXPECT_EQ(take(firstdaywoy(&c.week, &c.year)), want(c.firstwoy)) << at;
        }
        if (c.lastwoy) {
            EXPECT_EQ(take(lastdaywoy(&c.week, &c.year)), want(c.lastwoy)) << at;
        }
    }
    // Between them the four calls leave out the week for the first-day functions and the year for
    // the last-day ones.
    ISC_LONG one = 1;
    EXPECT_EQ(take(firstdaykw(nullptr, &one)), N);
    EXPECT_EQ(take(lastdaykw(&one, nullptr)), N);
    EXPECT_EQ(take(firstdaywoy(nullptr, &one)), N);
    EXPECT_EQ(take(lastdaywoy(&one, nullptr)), N);
}

}  // namespace
