// Easter and the movable feasts through the C entry points: every Easter of
// the server's years against a second, differently built Gregorian
// computation, the known dates, the two-digit years, the feasts' offsets and
// the years outside the server's dates.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "date_fixture.h"
#include "date_functions/easter.h"

namespace {

using datefix::take;

// Easter Sunday as month and day by the anonymous Gregorian algorithm
// (Meeus/Jones/Butcher), which works from century corrections of its own.
std::pair<int, int> butcher(int y) {
    // Every division is an integer one, and the order of the steps matters. For 2009: a = 14, b =
    // 20, d = 5, g = 6, so h = 290 % 30 = 20; then l = 15 % 7 = 1 and m = 0. The sum h + l + 114
    // is 135, which gives month 135 / 31 = 4 and day 135 % 31 + 1 = 12, so 12 April.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    return {(h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1};
}

// The form must match datefix::text for a timestamp at midnight, because the results are compared
// as strings.
std::string date(int y, int m, int d) {
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d 00:00:00.0000", y, m, d);
    return b;
}

// The argument that stands for year y (two-digit years reach 1 .. 99 from below).
ISC_LONG argument_for(int y) { return y < 100 ? y - 2000 : y; }

// Decoding fills in tm_wday as well, which the weekday checks rely on.
struct tm decoded(const ISC_QUAD& q) {
    struct tm t {};
    isc_decode_date(&q, &t);
    return t;
}

TEST(Easter, EveryYearIsTheGregorianEasterSunday) {
    for (int y = 1; y <= 9999; ++y) {
        ISC_LONG arg = argument_for(y);
        // This result is not read through take, so the test copies the value and frees the buffer
        // itself.
        ISC_QUAD* p = intern_osterdatum(&arg);
        ASSERT_NE(p, nullptr) << y;
        const ISC_QUAD q = *p;
        std::free(p);
        const struct tm t = decoded(q);
        ASSERT_EQ(t.tm_year + 1900, y);
        ASSERT_EQ(t.tm_wday, 0) << y;  // a Sunday
        const int md = (t.tm_mon + 1) * 100 + t.tm_mday;
        // Month * 100 + day keeps calendar order in one number; Easter falls between 22 March and
        // 25 April.
        ASSERT_TRUE(md >= 322 && md <= 425) << y << ": " << md;
        ASSERT_EQ(q.gds_quad_low, 0u);
        const auto [m, d] = butcher(y);
        ASSERT_EQ(t.tm_mon + 1, m) << y;
        ASSERT_EQ(t.tm_mday, d) << y;
        EXPECT_EQ(take(osterdatum(&arg)), date(y, m, d));
    }
}

TEST(Easter, KnownDatesAndTwoDigitYears) {
    // Arguments 0..99 stand for nearby years: 80 gives 2080 but 81 gives 1981. From 100 on the
    // number is the year itself, and a negative one is added to 2000, so -1999 reaches year 1.
    const std::pair<ISC_LONG, const char*> rows[] = {
        {2009, "2009-04-12"}, {2008, "2008-03-23"}, {2011, "2011-04-24"}, {1818, "1818-03-22"},  {2285, "2285-03-22"},
        {1943, "1943-04-25"}, {2038, "2038-04-25"}, {1981, "1981-04-19"}, {1954, "1954-04-18"},  {1583, "1583-04-10"},
        {2299, "2299-04-16"}, {2300, "2300-04-08"}, {9, "2009-04-12"},    {81, "1981-04-19"},    {0, "2000-04-23"},
        {80, "2080-04-07"},   {99, "1999-04-04"},   {100, "0100-04-18"},  {-1999, "0001-04-01"}, {9999, "9999-03-28"},
    };
    for (auto [y, want] : rows) {
        ISC_LONG arg = y;
        EXPECT_EQ(take(osterdatum(&arg)), std::string(want) + " 00:00:00.0000") << y;
    }
}

TEST(Easter, YearsOutsideTheServersDatesAreNull) {
    // -2000 would be year 0 and -2001 year -1, each just below the first valid year.
    for (ISC_LONG y : {10000, -2000, -1901 - 100, INT32_MAX, INT32_MIN, -100000}) {
        ISC_LONG arg = y;
        EXPECT_EQ(intern_osterdatum(&arg), nullptr) << y;
        EXPECT_EQ(take(osterdatum(&arg)), datefix::N) << y;
        EXPECT_EQ(take(weiberfastnacht(&arg)), datefix::N) << y;
        EXPECT_EQ(take(fronleichnam(&arg)), datefix::N) << y;
    }
    EXPECT_EQ(take(osterdatum(nullptr)), datefix::N);
    EXPECT_EQ(take(pfingstmontag(nullptr)), datefix::N);
}

using Feast = ISC_QUAD* (*)(const ISC_LONG*);
// The offset counts days from Easter Sunday, negative for the feasts before it.
struct FeastRow {
    Feast f;
    const char* name;
    int offset;
    int wday;  // 0 = Sunday
    const char* in2009;
};

// Offset and weekday must agree, since Easter is a Sunday: the weekday is the offset mod 7. For
// example 39 gives 4, a Thursday, and -52 + 56 gives 4 as well. For 2009, 52 days before 12 April
// is 19 February.
const FeastRow kFeasts[] = {
    {UDF_FN(weiberfastnacht), -52, 4, "2009-02-19"},   {UDF_FN(rosenmontag), -48, 1, "2009-02-23"},
    {UDF_FN(karnevalsdienstag), -47, 2, "2009-02-24"}, {UDF_FN(aschermittwoch), -46, 3, "2009-02-25"},
    {UDF_FN(palmsonntag), -7, 0, "2009-04-05"},        {UDF_FN(gruendonnerstag), -3, 4, "2009-04-09"},
    {UDF_FN(karfreitag), -2, 5, "2009-04-10"},         {UDF_FN(ostersamstag), -1, 6, "2009-04-11"},
    {UDF_FN(osterdatum), 0, 0, "2009-04-12"},          {UDF_FN(ostermontag), 1, 1, "2009-04-13"},
    {UDF_FN(himmelfahrt), 39, 4, "2009-05-21"},        {UDF_FN(pfingstsonntag), 49, 0, "2009-05-31"},
    {UDF_FN(pfingstmontag), 50, 1, "2009-06-01"},      {UDF_FN(fronleichnam), 60, 4, "2009-06-11"},
};

TEST(Easter, FeastsLieTheirDaysFromEaster) {
    for (const auto& f : kFeasts) {
        ISC_LONG y = 2009;
        EXPECT_EQ(take(f.f(&y)), std::string(f.in2009) + " 00:00:00.0000") << f.name;
        // The list has leap and common years and both ends of the range. Years 1 and 4 go through
        // argument_for, as the plain numbers would mean 2001 and 2004.
        for (ISC_LONG year : {1, 4, 100, 1583, 1900, 2000, 2024, 2100, 4000, 9999}) {
            ISC_LONG arg = argument_for(year);
            ISC_QUAD* e = intern_osterdatum(&arg);
            ASSERT_NE(e, nullptr);
            const auto r = res::value(f.f(&arg));
            ASSERT_TRUE(r) << f.name << " " << year;
            // Subtracting day numbers gives the distance directly, whatever month ends or leap day
            // lie between.
            EXPECT_EQ(r->gds_quad_high - e->gds_quad_high, f.offset) << f.name << " " << year;
            EXPECT_EQ(r->gds_quad_low, 0u);
            EXPECT_EQ(decoded(*r).tm_wday, f.wday) << f.name << " " << year;
            // The Easter buffer is needed until the comparison is done, so it is freed last.
            std::free(e);
        }
    }
}

}  // namespace
