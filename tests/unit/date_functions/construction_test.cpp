// Building timestamps, dates and times from parts and from twelve-hour text,
// and the real-number-of-days conversions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "date_fixture.h"
#include "date_functions/construction.h"

namespace {

using datefix::N;
using datefix::take;
using datefix::take_date;
using datefix::take_time;
using datefix::ts;

// The fields are ISC_LONG because the encode functions take each part by address as that type.
// They are declared in encodetimestamp's argument order, year first.
struct TimestampCase {
    ISC_LONG y, m, d, h, mi, s;
    const char* want;
};

// The day is held only to 1..31, not to the length of its month. February 2009 has 28 days, so day
// 30 runs two days over and gives 2 March, while day 32 and day 0 are NULL. Hours, minutes and
// seconds never carry: 24, 60 and -1 are NULL.
const TimestampCase kTimestamps[] = {
    {2009, 9, 25, 14, 5, 9, "2009-09-25 14:05:09.0000"},
    {2009, 2, 30, 0, 0, 0, "2009-03-02 00:00:00.0000"},  // a day past the month's end counts on
    {2009, 4, 31, 12, 0, 0, "2009-05-01 12:00:00.0000"},
    {2008, 2, 30, 0, 0, 0, "2008-03-01 00:00:00.0000"},
    {1, 1, 1, 0, 0, 0, "0001-01-01 00:00:00.0000"},
    {9999, 12, 31, 23, 59, 59, "9999-12-31 23:59:59.0000"},
    {2009, 13, 1, 0, 0, 0, N},
    {2009, 0, 1, 0, 0, 0, N},
    {2009, 1, 0, 0, 0, 0, N},
    {2009, 1, 32, 0, 0, 0, N},
    {2009, 1, 1, 24, 0, 0, N},
    {2009, 1, 1, -1, 0, 0, N},
    {2009, 1, 1, 0, 60, 0, N},
    {2009, 1, 1, 0, 0, 60, N},
    {0, 12, 31, 0, 0, 0, N},  // outside the server's range
    {10000, 1, 1, 0, 0, 0, N},
    {INT32_MIN, 1, 1, 0, 0, 0, N},
    {INT32_MAX, 1, 1, 0, 0, 0, N},
};

TEST(Construction, TimestampsFromParts) {
    // The loop copies each row, so the calls get addresses of non-const longs although the table
    // itself is const.
    for (auto c : kTimestamps) {
        // The label shows the raw parts, since a row such as month 13 has no timestamp text to
        // name it by.
        const std::string at = std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d) + " " +
                               std::to_string(c.h) + ":" + std::to_string(c.mi) + ":" + std::to_string(c.s);
        EXPECT_EQ(take(encodetimestamp(&c.y, &c.m, &c.d, &c.h, &c.mi, &c.s)), c.want) << at;
        // r_encodedatetime takes day, month, year where encodetimestamp takes year, month, day.
        // Both are held to the same expected text, so swapped parts show up in rows such as
        // 2009-09-25.
        EXPECT_EQ(take(r_encodedatetime(&c.d, &c.m, &c.y, &c.h, &c.mi, &c.s)), c.want) << at;
    }
    // These variables are reused with only the month changed. Day 31 fits December; in February
    // 2009 it runs 31 - 28 = 3 days over and gives 3 March; month 13 is NULL.
    ISC_LONG d = 31, m = 12, y = 2009;
    EXPECT_EQ(take(r_encodedate(&d, &m, &y)), "2009-12-31 00:00:00.0000");
    m = 2;
    EXPECT_EQ(take(r_encodedate(&d, &m, &y)), "2009-03-03 00:00:00.0000");
    m = 13;
    EXPECT_EQ(take(r_encodedate(&d, &m, &y)), N);
}

// The two functions differ only for a day within 1..31 that its month lacks. For 29 February 2009
// encodedate counts on to 1 March and encodedatenull answers NULL. A month of 13, a day of 0 or 32
// and a year outside 1..9999 are NULL from both.
TEST(Construction, DatesAndTheNullVariant) {
    struct Case {
        ISC_LONG y, m, d;
        const char *date, *datenull;
    };
    const Case cases[] = {
        {2009, 9, 25, "2009-09-25", "2009-09-25"},
        {2009, 2, 30, "2009-03-02", N},
        {2008, 2, 29, "2008-02-29", "2008-02-29"},
        {2009, 2, 29, "2009-03-01", N},
        {2009, 4, 31, "2009-05-01", N},
        {2009, 12, 31, "2009-12-31", "2009-12-31"},
        {1, 1, 1, "0001-01-01", "0001-01-01"},
        {9999, 12, 31, "9999-12-31", "9999-12-31"},
        {2009, 13, 1, N, N},
        {2009, 1, 0, N, N},
        {2009, 1, 32, N, N},
        {10000, 1, 1, N, N},
        {0, 6, 1, N, N},
        {INT32_MIN, 1, 1, N, N},
    };
    for (auto c : cases) {
        EXPECT_EQ(take_date(encodedate(&c.y, &c.m, &c.d)), c.date) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(take_date(encodedatenull(&c.y, &c.m, &c.d)), c.datenull) << c.y << "-" << c.m << "-" << c.d;
    }
}

// One expected column serves both functions, unlike the dates: neither carries an hour, minute or
// second over, so there is no counted-on value for the null variant to refuse. 24:00:00 is NULL,
// not the next midnight.
TEST(Construction, Times) {
    struct Case {
        ISC_LONG h, mi, s;
        const char* want;
    };
    const Case cases[] = {{14, 5, 9, "14:05:09.0000"},
                          {0, 0, 0, "00:00:00.0000"},
                          {23, 59, 59, "23:59:59.0000"},
                          {24, 0, 0, N},
                          {0, 60, 0, N},
                          {0, 0, 60, N},
                          {-1, 0, 0, N},
                          {0, -1, 0, N},
                          {INT32_MAX, 0, 0, N}};
    for (auto c : cases) {
        EXPECT_EQ(take_time(encodetime(&c.h, &c.mi, &c.s)), c.want) << c.h << ":" << c.mi << ":" << c.s;
        EXPECT_EQ(take_time(encodetimenull(&c.h, &c.mi, &c.s)), c.want) << c.h << ":" << c.mi << ":" << c.s;
    }
}

TEST(Construction, NullArgumentGivesNull) {
    // The value 1 is valid as a year, month, day, hour, minute and second alike, so the null
    // pointer is the only thing that can make a result NULL. Its position varies from call to
    // call.
    ISC_LONG v = 1;
    EXPECT_EQ(take(encodetimestamp(&v, &v, &v, &v, &v, nullptr)), N);
    EXPECT_EQ(take(encodetimestamp(nullptr, &v, &v, &v, &v, &v)), N);
    EXPECT_EQ(take(r_encodedatetime(&v, &v, &v, nullptr, &v, &v)), N);
    EXPECT_EQ(take(r_encodedate(&v, nullptr, &v)), N);
    EXPECT_EQ(take_date(encodedate(&v, &v, nullptr)), N);
    EXPECT_EQ(take_date(encodedatenull(nullptr, &v, &v)), N);
    EXPECT_EQ(take_time(encodetime(&v, nullptr, &v)), N);
    EXPECT_EQ(take_time(encodetimenull(&v, &v, nullptr)), N);
    EXPECT_EQ(take_time(strtotime(nullptr)), N);
    EXPECT_EQ(take(striptime(nullptr)), N);
    EXPECT_EQ(take(stripdate(nullptr)), N);
    // The raw pointer is compared here. The take for double* is defined further down, and its NaN
    // for a NULL result would fail any equality check.
    EXPECT_EQ(datetodouble(nullptr), nullptr);
    EXPECT_EQ(timetodouble(nullptr), nullptr);
    EXPECT_EQ(take(doubletodate(nullptr)), N);
    EXPECT_EQ(take(doubletotime(nullptr)), N);
}

// The two-digit and longer rows fit one rule: hour 12 counts as 0, a text without AM adds 12
// hours, and the hour is taken mod 24. So 9:15 gives 21:15, and 14:30 gives 26 mod 24 = 02:30.
// Minutes are then added as an amount: 10:75AM is 675 minutes, or 11:15. 11:60PM reaches 24:00 and
// 1:-61AM falls to minute -1, so both are NULL.
TEST(Construction, TwelveHourClockText) {
    struct Case {
        const char *text, *want;
    };
    const Case cases[] = {
        {"9:15AM", "09:15:00.0000"},
        {"12:30AM", "00:30:00.0000"},
        {"9:15PM", "21:15:00.0000"},
        {"9:15", "21:15:00.0000"},  // no suffix: afternoon
        {"12:30", "12:30:00.0000"},
        {"14:30", "02:30:00.0000"},
        {"0:30", "12:30:00.0000"},
        {"10:75AM", "11:15:00.0000"},  // minutes count on
        {"5", "05:00:00.0000"},        // a single character: morning
        {"", "00:00:00.0000"},
        {"1:05:09 AM", "01:05:09.0000"},
        {"12:00:00AM", "00:00:00.0000"},
        {"12", "12:00:00.0000"},
        {"12AM", "00:00:00.0000"},
        {"9:15am", "21:15:00.0000"},  // only upper-case AM is morning
        {"11:59:59PM", "23:59:59.0000"},
        {"  7:05AM", "07:05:00.0000"},  // strtol skips leading blanks
        {":30AM", "00:30:00.0000"},     // a leading colon: minutes right after it
        {"9:", "21:00:00.0000"},        // nothing after the colon
        {"x", "00:00:00.0000"},
        {"24AM", "00:00:00.0000"},
        {"23AM", "23:00:00.0000"},
        {"9223372036854775807AM", "07:00:00.0000"},  // strtol saturates; the hour is taken mod 24
        {"9223372036854775807PM", "19:00:00.0000"},
        // Outside the day: NULL.
        {"11:60PM", N},
        {"11:59:60PM", N},
        {"-1AM", N},
        {"1:-61AM", N},
        {"1:99999999999999999999AM", N},
        {"1:1:-99999999999999999999AM", N},
    };
    // The quotes in the message keep the empty text and the leading blanks visible.
    for (const auto& c : cases) EXPECT_EQ(take_time(strtotime(c.text)), c.want) << '"' << c.text << '"';
}

// striptime keeps the day and sets the time to midnight. stripdate keeps the time of day, moves it
// to 1899-12-31 and cuts the fraction without rounding: 23:59:59.9999 becomes 23:59:59.0000.
TEST(Construction, StripTimeAndStripDate) {
    struct Case {
        const char *at, *striptime, *stripdate;
    };
    const Case cases[] = {
        {"2009-09-25 14:30:15.5000", "2009-09-25 00:00:00.0000", "1899-12-31 14:30:15.0000"},
        {"0001-01-01 23:59:59.9999", "0001-01-01 00:00:00.0000", "1899-12-31 23:59:59.0000"},
        {"9999-12-31 00:00:00", "9999-12-31 00:00:00.0000", "1899-12-31 00:00:00.0000"},
    };
    for (const auto& c : cases) {
        // Both calls read the same q, so a striptime that cleared the time in place would show in
        // the stripdate result.
        ISC_QUAD q = ts(c.at);
        EXPECT_EQ(take(striptime(&q)), c.striptime) << c.at;
        EXPECT_EQ(take(stripdate(&q)), c.stripdate) << c.at;
    }
}

// A NULL result reads as NaN, which equals nothing.
double take(double* r) { return res::value(r).value_or(std::numeric_limits<double>::quiet_NaN()); }

// Day 0 is 1858-11-17, and the fraction is the time in ten-thousandths of a second over 864000000
// per day. 18:00 is 648000000 of them, hence 0.75. The fraction is added to the day number even
// before day 0: 06:00 on day -1 is -1 + 0.25 = -0.75, while timetodouble still gives 0.25.
TEST(Construction, TimestampsAsDays) {
    struct Case {
        const char* at;
        double days, time;
    };
    const Case cases[] = {
        {"2009-09-25 18:00:00", 55099.75, 0.75},
        {"2009-09-25 12:00:00", 55099.5, 0.5},
        {"2009-09-25 06:00:00", 55099.25, 0.25},
        {"1858-11-17", 0, 0},
        {"1858-11-16 06:00:00", -0.75, 0.25},
        {"0001-01-01", -678575, 0},
        {"2009-09-25 00:00:00.0001", 55099 + 1 / 864000000.0, 1 / 864000000.0},
        {"2009-09-25 23:59:59.9999", 55099 + 863999999 / 864000000.0, 863999999 / 864000000.0},
    };
    for (const auto& c : cases) {
        ISC_QUAD q = ts(c.at);
        // EXPECT_EQ allows no tolerance, so the result must be the very double that the row's
        // expression yields.
        EXPECT_EQ(take(datetodouble(&q)), c.days) << c.at;
        EXPECT_EQ(take(timetodouble(&q)), c.time) << c.at;
    }
}

// The number splits into the whole day at or below it and a fraction from 0 up to 1. So -1.75 is
// day -2 plus 0.25, which is 06:00 on 1858-11-15. doubletotime puts the same fraction on day 0 and
// so needs no day in range, but NaN and the infinities have no fraction and give NULL from both.
TEST(Construction, DaysAsTimestamps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        const char *date, *time;
    };
    const Case cases[] = {
        {55099.75, "2009-09-25 18:00:00.0000", "1858-11-17 18:00:00.0000"},
        {0, "1858-11-17 00:00:00.0000", "1858-11-17 00:00:00.0000"},
        {1.5 / 864000000, "1858-11-17 00:00:00.0002", "1858-11-17 00:00:00.0002"},  // halves away from zero
        {1.4 / 864000000, "1858-11-17 00:00:00.0001", "1858-11-17 00:00:00.0001"},
        // A negative fraction borrows a day: the inverse of datetodouble.
        {-0.25, "1858-11-16 18:00:00.0000", "1858-11-17 18:00:00.0000"},
        {-1.75, "1858-11-15 06:00:00.0000", "1858-11-17 06:00:00.0000"},
        {-1, "1858-11-16 00:00:00.0000", "1858-11-17 00:00:00.0000"},
        // A fraction that rounds to a whole day carries one.
        {0.99999999999, "1858-11-18 00:00:00.0000", "1858-11-17 00:00:00.0000"},
        {-0.99999999999, "1858-11-16 00:00:00.0000", "1858-11-17 00:00:00.0000"},
        {-678575, "0001-01-01 00:00:00.0000", "1858-11-17 00:00:00.0000"},
        {2973483.5, "9999-12-31 12:00:00.0000", "1858-11-17 12:00:00.0000"},
        // Outside the server's range the timestamp is NULL; the time of day still exists.
        {-678575.5, N, "1858-11-17 12:00:00.0000"},
        {2973484, N, "1858-11-17 00:00:00.0000"},
        {1e12, N, "1858-11-17 00:00:00.0000"},
        {-1e12, N, "1858-11-17 00:00:00.0000"},
        {1e300, N, "1858-11-17 00:00:00.0000"},
        {nan, N, N},
        {inf, N, N},
        {-inf, N, N},
    };
    for (auto c : cases) {
        EXPECT_EQ(take(doubletodate(&c.x)), c.date) << c.x;
        EXPECT_EQ(take(doubletotime(&c.x)), c.time) << c.x;
    }
}

// This works because a double still tells neighbouring ten-thousandths apart on the last day. Near
// 2973483 adjacent doubles lie 2^-31 of a day apart, about 0.4 of a ten-thousandth of a second, so
// storing x is off by at most about 0.2 and rounding finds the original time.
TEST(Construction, DaysRoundTripExactlyAcrossTheRange) {
    // Steps of 997 days give 3664 days from the first valid one up to 2973436, spread over months
    // and weekdays, in a short run.
    for (std::int64_t dn = -678575; dn <= 2973483; dn += 997) {
        // The times include both ends of the day, its second value, half a second, and the last
        // value before noon beside noon itself (432000000).
        for (ISC_ULONG t : {0u, 1u, 5000u, 431999999u, 432000000u, 863999999u, 123456789u}) {
            ISC_QUAD q = {static_cast<ISC_LONG>(dn), t};
            double x = take(datetodouble(&q));
            // The text holds the date, the time and all four fraction digits, so equal texts mean
            // equal timestamps.
            ASSERT_EQ(take(doubletodate(&x)), datefix::text(q)) << dn << " " << t;
        }
    }
}

}  // namespace
