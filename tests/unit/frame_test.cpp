// The call frame: timestamps from broken-down time, result allocation and the
// NULL test shared by every family.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "udf/frame.h"

namespace {

struct tm broken_down(int year, int mon, int mday, int hour, int min, int sec) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = mday;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    // Ignored by the encoding: set to nonsense on purpose.
    t.tm_wday = 9;
    t.tm_yday = 999;
    t.tm_isdst = 1;
    return t;
}

// Day numbers are days since 17 November 1858 (the server's day 0); times are
// units of 1/10000 second. Expected values counted by hand from that origin.
TEST(GenIbDate, EncodesDayNumberAndTimeOfDay) {
    struct {
        int y, mo, d, h, mi, s;
        ISC_LONG day;
        ISC_ULONG time;
    } const cases[] = {
        {1858, 11, 17, 0, 0, 0, 0, 0},
        {2009, 9, 25, 14, 5, 9, 55099, 507090000},
        {2009, 4, 31, 10, 30, 0, 54952, 378000000},  // 31 April is 1 May
        {2009, 5, 1, 10, 30, 0, 54952, 378000000},
        {2009, 2, 29, 0, 0, 0, 54891, 0},            // not a leap year: 1 March
        {2008, 2, 29, 23, 59, 59, 54525, 863990000},  // a leap year: kept
        {1858, 11, 16, 0, 0, 0, -1, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        struct tm t = broken_down(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ISC_QUAD* r = gen_ib_date(&t);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->gds_quad_high, c.day);
        EXPECT_EQ(r->gds_quad_low, c.time);
        std::free(r);
    }
}

TEST(GenIbDate, CarriedDayDecodesAsTheNextMonth) {
    struct tm t = broken_down(2009, 4, 31, 10, 30, 0);
    ISC_QUAD* r = gen_ib_date(&t);
    ASSERT_NE(r, nullptr);
    struct tm back {};
    isc_decode_date(r, &back);
    std::free(r);
    EXPECT_EQ(back.tm_year, 109);
    EXPECT_EQ(back.tm_mon, 4);
    EXPECT_EQ(back.tm_mday, 1);
    EXPECT_EQ(back.tm_hour, 10);
    EXPECT_EQ(back.tm_min, 30);
    EXPECT_EQ(back.tm_wday, 5);  // 1 May 2009 was a Friday
}

// A size the server could never hand out is answered with nullptr, which the
// functions turn into a NULL result; nothing is written through it.
TEST(ResultAlloc, RefusesZeroAndAbsurdSizes) {
    EXPECT_EQ(udf::result_alloc(0), nullptr);
    EXPECT_EQ(udf::result_alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(udf::result_alloc(static_cast<std::size_t>(LONG_MAX) + 1), nullptr);
    EXPECT_EQ(udf::flag_alloc(0, 0), nullptr);
    EXPECT_EQ(udf::flag_alloc(1, 0), nullptr);
    void* p = udf::result_alloc(1);
    EXPECT_NE(p, nullptr);
    std::free(p);
}

TEST(ResultAlloc, ValueResultsHoldTheirValue) {
    ISC_LONG* i = udf::result_value(ISC_LONG{-2147483647 - 1});
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(*i, -2147483647 - 1);
    std::free(i);
    double* d = udf::result_value(-273.15);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d, -273.15);
    std::free(d);
}

TEST(AnyNull, TrueWhenAnyPointerIsNull) {
    const int a = 0;
    const char* s = "";
    EXPECT_FALSE(udf::any_null(&a, s));
    EXPECT_TRUE(udf::any_null(&a, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(udf::any_null(static_cast<const int*>(nullptr), s));
    EXPECT_FALSE(udf::any_null(s));
}

}  // namespace
