// Taking timestamps apart: calendar fields and weekday numbers, the three
// week numberings and their text forms, month lengths, comparisons.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "date_fixture.h"
#include "date_functions/dateparts.h"

namespace {

using datefix::kNull;
using datefix::take;
using datefix::ts;

using Part = ISC_LONG* (*)(const ISC_QUAD*);
// The first fourteen entries must stay in the order of FieldCase::want, because the field test
// pairs them by index. The last three are week numbers; their values are checked through kWeeks,
// but the NULL tests below run over the whole array.
const Part kParts[] = {year, month,  quarter, dayofmonth, dayofyear,   r_yearday, dayofweek,  r_weekday, r_dow,
                       hour, minute, second,  isleapyear, millisecond, week,      weekofyear, yearofyear};

// Each row lists the expected results of the first fourteen kParts functions for one timestamp.
struct FieldCase {
    const char* at;
    // year month quarter mday yday r_yearday dayofweek r_weekday r_dow hour minute second leap ms
    long long want[14];
};

// The rows tell similar numberings apart. Sunday is 1 for dayofweek, 0 for r_weekday and 7 for
// r_dow, and Monday is 2, 1 and 1. dayofyear starts at 1 and r_yearday at 0. The last column is
// the fraction in ten-thousandths of a second, so .1234 gives 1234.
const FieldCase kFields[] = {
    {"2009-09-27 10:00:00.1234", {2009, 9, 3, 27, 270, 269, 1, 0, 7, 10, 0, 0, 0, 1234}},    // Sunday
    {"2009-09-28 23:59:59.9999", {2009, 9, 3, 28, 271, 270, 2, 1, 1, 23, 59, 59, 0, 9999}},  // Monday
    {"2009-03-31 12:34:56", {2009, 3, 1, 31, 90, 89, 3, 2, 2, 12, 34, 56, 0, 0}},
    {"2009-04-01 00:00:00.0001", {2009, 4, 2, 1, 91, 90, 4, 3, 3, 0, 0, 0, 0, 1}},
    {"2008-12-31 01:02:03", {2008, 12, 4, 31, 366, 365, 4, 3, 3, 1, 2, 3, 1, 0}},
    {"2000-02-29", {2000, 2, 1, 29, 60, 59, 3, 2, 2, 0, 0, 0, 1, 0}},
    {"1900-03-01", {1900, 3, 1, 1, 60, 59, 5, 4, 4, 0, 0, 0, 0, 0}},
    {"0001-01-01", {1, 1, 1, 1, 1, 0, 2, 1, 1, 0, 0, 0, 0, 0}},
    {"9999-12-31 23:59:59.9999", {9999, 12, 4, 31, 365, 364, 6, 5, 5, 23, 59, 59, 0, 9999}},
};

TEST(DateParts, FieldsOfATimestamp) {
    for (const auto& c : kFields) {
        ISC_QUAD q = ts(c.at);
        for (int i = 0; i < 14; ++i) EXPECT_EQ(take(kParts[i](&q)), c.want[i]) << c.at << " part " << i;
    }
}

// A timestamp no SQL value is (a client can bind one) answers NULL, not a
// field computed from it: udf_hour gave 119 for the time 0xFFFFFFFF,
// udf_year 1858 for the day INT_MIN.
TEST(DateParts, OutOfRangeTimestampGivesNull) {
    // -678576 and 2973484 lie one day outside the valid days. 864000000 is one past the last time
    // of a day, on a valid day, so the time must be checked as well.
    const ISC_QUAD bad[] = {{INT32_MIN, 0}, {-678576, 0},        {2973484, 0},
                            {INT32_MAX, 0}, {55099, 864000000u}, {55099, 0xFFFFFFFFu}};
    for (ISC_QUAD q : bad) {
        for (Part f : kParts) EXPECT_EQ(take(f(&q)), kNull) << q.gds_quad_high << " " << q.gds_quad_low;
        EXPECT_EQ(take(woyiso(&q)), "NULL");
        // The first argument is valid, so the NULL must come from the second.
        ISC_QUAD good = ts("2009-01-01");
        EXPECT_EQ(take(equaldatetime(&good, &q)), kNull);
    }
    // The values just inside the limits must still be answered, which catches a range check that
    // is one too strict.
    ISC_QUAD edge[] = {{-678575, 0}, {2973483, 863999999u}};  // the first and the last moment
    EXPECT_EQ(take(year(&edge[0])), 1);
    EXPECT_EQ(take(year(&edge[1])), 9999);
}

TEST(DateParts, NullArgumentGivesNull) {
    for (Part f : kParts) EXPECT_EQ(take(f(nullptr)), kNull);
    EXPECT_EQ(take(woy(nullptr)), "NULL");
    EXPECT_EQ(take(woyiso(nullptr)), "NULL");
    // 1 is both a valid month and a valid year, so only the null pointer can cause the NULL.
    ISC_LONG one = 1;
    ISC_QUAD q = ts("2009-01-01");
    EXPECT_EQ(take(daysofmonth(nullptr, &one)), kNull);
    EXPECT_EQ(take(daysofmonth(&one, nullptr)), kNull);
    EXPECT_EQ(take(lastday(nullptr, &one)), kNull);
    EXPECT_EQ(take(r_isleapyear(nullptr)), kNull);
    EXPECT_EQ(take(equaldatetime(&q, nullptr)), kNull);
    EXPECT_EQ(take(equaldate(nullptr, &q)), kNull);
    EXPECT_EQ(take(mindate(&q, nullptr)), "NULL");
    EXPECT_EQ(take(maxdate(nullptr, &q)), "NULL");
}

// woy is yearofyear followed by weekofyear in two digits. woyiso follows a numbering of its own,
// for which there is no numeric column here.
struct WeekCase {
    const char* at;
    long long week, weekofyear, yearofyear;
    const char* woy;
    const char* woyiso;
};

// week counts Sunday-based weeks with 1 January always in week 1, so it is (days since 1 January +
// weekday of 1 January) / 7 + 1. For 2000-12-31 that is (365 + 6) / 7 + 1 = 54. The other
// numberings can give a day to a neighbouring year, as 2009-01-01 shows.
const WeekCase kWeeks[] = {
    {"2000-12-31", 54, 1, 2001, "200101", "200052"},  // leap year beginning on a Saturday
    {"2009-01-01", 1, 53, 2008, "200853", "200901"},
    {"2008-12-29", 53, 53, 2008, "200853", "200901"},
    {"2005-01-02", 2, 1, 2005, "200501", "200453"},
    {"2010-01-01", 1, 52, 2009, "200952", "200953"},
    {"2012-12-31", 53, 1, 2013, "201301", "201301"},
    {"2012-01-01", 1, 1, 2012, "201201", "201152"},
    {"2009-09-25 14:05:09", 39, 38, 2009, "200938", "200939"},
    {"0001-01-01", 1, 1, 1, "101", "000101"},
    {"9999-12-31", 53, 52, 9999, "999952", "999952"},
};

TEST(DateParts, WeekNumbersAndTheirTexts) {
    for (const auto& c : kWeeks) {
        ISC_QUAD q = ts(c.at);
        EXPECT_EQ(take(week(&q)), c.week) << c.at;
        EXPECT_EQ(take(weekofyear(&q)), c.weekofyear) << c.at;
        EXPECT_EQ(take(yearofyear(&q)), c.yearofyear) << c.at;
        EXPECT_EQ(take(woy(&q)), c.woy) << c.at;
        EXPECT_EQ(take(woyiso(&q)), c.woyiso) << c.at;
    }
}

// Independent definitions: an ISO week belongs to the year of its Thursday
// and is numbered by that Thursday's day of the year; a four-day Sunday week
// the same way by its Wednesday.
std::string week_text(ISC_QUAD day, int back_to_week_start, int to_anchor, const char* fmt) {
    // The anchor may fall in another year than the day, and its year is the one printed. For
    // Thursday 2009-01-01 the Sunday week starts on 28 December, so its Wednesday is 2008-12-31
    // and the text is 200853. The ISO anchor is the day itself and gives 200901.
    ISC_QUAD anchor = {day.gds_quad_high - back_to_week_start + to_anchor, 0};
    struct tm a {};
    isc_decode_date(&anchor, &a);
    char b[16];
    // tm_yday starts at 0, so days 0..6 are week 1.
    std::snprintf(b, sizeof b, fmt, a.tm_year + 1900, a.tm_yday / 7 + 1);
    return b;
}

TEST(DateParts, WeekTextsAgreeWithTheirDefinitionsOverManyYears) {
    auto sweep = [](const char* from, const char* to) {
        // The loop runs over day numbers, so ++dn is the next calendar day across month and year
        // ends too.
        for (ISC_LONG dn = ts(from).gds_quad_high; dn <= ts(to).gds_quad_high; ++dn) {
            ISC_QUAD q = {dn, 0};
            struct tm t {};
            isc_decode_date(&q, &t);
            // tm_wday has Sunday as 0, but in an ISO week Sunday is the last day, six after
            // Monday.
            const int iso = t.tm_wday == 0 ? 6 : t.tm_wday - 1;  // days since Monday
            ASSERT_EQ(take(woyiso(&q)), week_text(q, iso, 3, "%04d%02d")) << datefix::text(q);
            // The woy year has no leading zeros, unlike the ISO one; this shows only in years
            // below 1000, which the second sweep reaches.
            ASSERT_EQ(take(woy(&q)), week_text(q, t.tm_wday, 3, "%d%02d")) << datefix::text(q);
        }
    };
    // The long range takes in 1900 and 2100, which are not leap years, and 2000, which is. The
    // short ones cover both ends of the valid dates.
    sweep("1890-01-01", "2110-12-31");
    sweep("0001-01-01", "0010-12-31");
    sweep("9990-01-01", "9999-12-31");
}

// daysofmonth takes the month first and lastday the year first. A month outside 1..12 gives 31,
// not NULL.
TEST(DateParts, MonthLengthsAndLeapYearsFromNumbers) {
    struct Case {
        ISC_LONG m, y;
        long long days;
    };
    const Case cases[] = {{2, 1900, 28},  {2, 2000, 29},  {2, 2008, 29}, {2, 2009, 28},  {4, 2009, 30},
                          {12, 2009, 31}, {13, 2009, 31}, {0, 2009, 31}, {-5, 2009, 31}, {2, -4, 29}};
    for (auto c : cases) {
        EXPECT_EQ(take(daysofmonth(&c.m, &c.y)), c.days) << c.m << "/" << c.y;
        EXPECT_EQ(take(lastday(&c.y, &c.m)), c.days) << c.y << "/" << c.m;
    }
    struct Leap {
        ISC_LONG y;
        long long leap;
    };
    // The Gregorian rule holds for zero and negative years: 0 divides by 400, and -100 by 100 but
    // not by 400. INT32_MIN divides by 4 but not by 100, so it is a leap year.
    const Leap leaps[] = {{2000, 1}, {1900, 0}, {2008, 1}, {2009, 0},      {1600, 1},
                          {4, 1},    {0, 1},    {-100, 0}, {INT32_MAX, 0}, {INT32_MIN, 1}};
    for (auto c : leaps) EXPECT_EQ(take(r_isleapyear(&c.y)), c.leap) << c.y;
}

// A differing fraction still counts as equal, but one second's difference does not for
// equaldatetime. equaldate compares whole dates, year included.
TEST(DateParts, EqualityIgnoresFractionsButNotSeconds) {
    struct Case {
        const char *a, *b;
        long long datetime, date;
    };
    const Case cases[] = {
        {"2009-09-25 14:05:09.1234", "2009-09-25 14:05:09.9999", 1, 1},
        {"2009-09-25 14:05:09", "2009-09-25 14:05:10", 0, 1},
        {"2009-09-25 00:00:00", "2009-09-26 00:00:00", 0, 0},
        {"2009-09-25 14:05:09", "2008-09-25 14:05:09", 0, 0},
    };
    for (const auto& c : cases) {
        ISC_QUAD a = ts(c.a), b = ts(c.b);
        EXPECT_EQ(take(equaldatetime(&a, &b)), c.datetime) << c.a << " / " << c.b;
        EXPECT_EQ(take(equaldate(&a, &b)), c.date) << c.a << " / " << c.b;
    }
}

TEST(DateParts, MinAndMaxCompareStoredValuesAndKeepTheFraction) {
    struct Case {
        const char *a, *b, *earlier;
    };
    const Case cases[] = {
        {"2009-09-25 14:05:09.1234", "2009-09-25 14:05:09.1233", "2009-09-25 14:05:09.1233"},
        {"2009-09-25 23:59:59", "2009-09-26 00:00:00", "2009-09-25 23:59:59.0000"},
        {"1858-11-16 12:00:00", "1858-11-17 00:00:00", "1858-11-16 12:00:00.0000"},  // day -1 before day 0
        {"0001-01-01", "9999-12-31 23:59:59.9999", "0001-01-01 00:00:00.0000"},
    };
    for (const auto& c : cases) {
        ISC_QUAD a = ts(c.a), b = ts(c.b);
        const std::string lo = c.earlier;
        // The later value is whichever one is not lo. The earlier column must therefore be written
        // with all four fraction digits, as text() writes them.
        const std::string hi = lo == datefix::text(a) ? datefix::text(b) : datefix::text(a);
        EXPECT_EQ(take(mindate(&a, &b)), lo);
        // Swapping the arguments shows that the result depends on the values and not on their
        // position.
        EXPECT_EQ(take(mindate(&b, &a)), lo);
        EXPECT_EQ(take(maxdate(&a, &b)), hi);
        EXPECT_EQ(take(maxdate(&b, &a)), hi);
    }
}

}  // namespace
