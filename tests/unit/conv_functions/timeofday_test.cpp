// Time-of-day encodings: the manual's cases, and every minute and every
// second of the day against the steps worked in whole numbers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conv_functions/timeofday.h"
#include "exact.h"
#include "support/results.h"
#include "unit/date_functions/date_fixture.h"

namespace {

using datefix::ts;

constexpr ISC_TIME kUnitsPerSecond = 10000;

// A timestamp on some day at the given units of the day.
ISC_QUAD at_units(ISC_TIME units) {
    ISC_QUAD q = ts(2009, 9, 25);
    q.gds_quad_low = units;
    return q;
}

ISC_QUAD at(int h, int m, int s) { return at_units(static_cast<ISC_TIME>((h * 3600 + m * 60 + s)) * kUnitsPerSecond); }

std::string clock(ISC_TIME* r) {
    const auto t = res::value(r);
    if (!t) return "NULL";
    char b[32];
    const unsigned s = *t / kUnitsPerSecond;
    std::snprintf(b, sizeof b, "%02u:%02u:%02u.%04u", s / 3600, s / 60 % 60, s % 60, *t % kUnitsPerSecond);
    return b;
}

std::string dec(double x) { return clock(dectime2time(&x)); }
std::string ind(double x) { return clock(indtime2time(&x)); }
double decimal_hours(const ISC_QUAD& q) { return res::present(time2dectime(&q)); }
double industrial_hours(const ISC_QUAD& q) { return res::present(time2indtime(&q)); }

// The double nearest to n / d.
double ratio(std::int64_t n, std::int64_t d) {
    exact::Num v = exact::of_decimal(std::to_string(n));
    v = exact::div(v, exact::of_decimal(std::to_string(d)));
    return exact::to_double(v);
}

TEST(TimeOfDay, ManualCases) {
    EXPECT_EQ(decimal_hours(at(7, 30, 0)), 7.5);
    EXPECT_EQ(decimal_hours(at(0, 0, 0)), 0);
    EXPECT_EQ(industrial_hours(at(7, 30, 0)), 7.5);
    EXPECT_EQ(industrial_hours(at(7, 20, 0)), 7.33);
    EXPECT_EQ(industrial_hours(at(12, 10, 0)), 12.16);
    EXPECT_EQ(industrial_hours(at(7, 0, 29)), 7);
    EXPECT_EQ(industrial_hours(at(7, 0, 30)), 7.01);
    EXPECT_EQ(industrial_hours(at(7, 59, 45)), 8);
    EXPECT_EQ(industrial_hours(at(23, 59, 30)), 24);  // a number of hours, not a time
    EXPECT_EQ(dec(7.75), "07:45:00.0000");
    EXPECT_EQ(dec(1.51), "01:30:36.0000");
    EXPECT_EQ(dec(7.33), "07:19:48.0000");
    EXPECT_EQ(dec(0.01), "00:00:36.0000");
    EXPECT_EQ(dec(0.1), "00:06:00.0000");  // no drift to 00:05:59
    EXPECT_EQ(ind(1.51), "01:31:00.0000");
    EXPECT_EQ(ind(7.33), "07:20:00.0000");
    EXPECT_EQ(ind(7.99), "07:59:00.0000");
    EXPECT_EQ(ind(7.999), "08:00:00.0000");
}

// Hours outside the day, not a number, or rounding up to 24:00 have no TIME.
TEST(TimeOfDay, HoursOutsideTheDayAreNull) {
    const double nan = std::nan("");
    for (double x : {-1e-300, -0.5, -1.0, 24.0, 24.5, 1e300, DBL_MAX, -DBL_MAX, HUGE_VAL, -HUGE_VAL, nan, 23.99999,
                     23.9999999999, std::nextafter(24.0, 0.0)}) {
        EXPECT_EQ(dec(x), "NULL") << x;
    }
    for (double x : {-0.5, 24.0, nan, 23.992, 23.9999999999}) EXPECT_EQ(ind(x), "NULL") << x;
    EXPECT_EQ(dec(23.9997), "23:59:59.0000");
    EXPECT_EQ(ind(23.99), "23:59:00.0000");
    EXPECT_EQ(dec(-0.0), "00:00:00.0000");
    EXPECT_EQ(dec(4.9406564584124654e-324), "00:00:00.0000");
    EXPECT_EQ(clock(dectime2time(nullptr)), "NULL");
    EXPECT_EQ(clock(indtime2time(nullptr)), "NULL");
    EXPECT_EQ(res::value(time2dectime(nullptr)), std::nullopt);
    EXPECT_EQ(res::value(time2indtime(nullptr)), std::nullopt);
}

// Every second of the day: its decimal hours are the double nearest to
// seconds / 3600 (the division and the multiplication by 24 as long double
// steps), and they give the same second back; so do the nearest doubles.
TEST(TimeOfDay, EverySecondInDecimalHours) {
    for (std::int64_t s = 0; s < 86400; ++s) {
        const ISC_TIME units = static_cast<ISC_TIME>(s) * kUnitsPerSecond;
        exact::Num day =
            exact::extended(exact::div(exact::of_decimal(std::to_string(units)), exact::of_decimal("864000000")));
        const double want = exact::to_double(exact::extended(exact::mul(day, exact::of_decimal("24"))));
        const double got = decimal_hours(at_units(units));
        ASSERT_EQ(got, want) << s;
        char b[32];
        std::snprintf(b, sizeof b, "%02d:%02d:%02d.0000", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                      static_cast<int>(s % 60));
        ASSERT_EQ(dec(got), b) << s;
        ASSERT_EQ(dec(ratio(s, 3600)), b) << s;
    }
    // Fractions of a second count.
    EXPECT_EQ(decimal_hours(at_units(5000)), ratio(5000, 36000000));
}

// Every minute of the day, at 0, 29, 30 and 59 seconds: the industrial hours
// are h + floor(5m / 3) / 100 of the minute rounded at 30 seconds, as the
// double nearest to that decimal; and indtime2time of every hh.ii with two
// decimals is the minute those hours fall on, counting from 30 seconds on.
TEST(TimeOfDay, EveryMinuteInIndustrialHours) {
    for (int h = 0; h < 24; ++h) {
        for (int m = 0; m < 60; ++m) {
            for (int s : {0, 29, 30, 59}) {
                const int minute = m + (s >= 30);
                const int industrial = minute * 5 / 3;
                const double want = ratio(h * 100 + industrial, 100);
                ASSERT_EQ(industrial_hours(at(h, m, s)), want) << h << ":" << m << ":" << s;
            }
            // The minute's own decimal hours come back as that minute.
            char b[32];
            std::snprintf(b, sizeof b, "%02d:%02d:00.0000", h, m);
            ASSERT_EQ(ind(ratio(h * 60 + m, 60)), b);
        }
        for (int k = 0; k < 100; ++k) {
            const int seconds = 36 * k;  // k hundredths of an hour
            const int minute = seconds / 60 + (seconds % 60 >= 30);
            const int total = h * 60 + minute;
            char b[32];
            std::snprintf(b, sizeof b, "%02d:%02d:00.0000", total / 60, total % 60);
            const double x = ratio(h * 100 + k, 100);
            ASSERT_EQ(ind(x), total >= 24 * 60 ? "NULL" : std::string(b)) << x;
        }
    }
}

// There and back through industrial minutes moves a time by less than a minute.
TEST(TimeOfDay, IndustrialRoundTripStaysWithinAMinute) {
    for (int s = 0; s < 86400 - 30; s += 7) {
        const double x = industrial_hours(at(s / 3600, s / 60 % 60, s % 60));
        ISC_TIME* r = indtime2time(&x);
        const auto t = res::value(r);
        ASSERT_TRUE(t) << s;
        EXPECT_LE(std::abs(static_cast<int>(*t / kUnitsPerSecond) - s), 60) << s;
    }
}

}  // namespace
