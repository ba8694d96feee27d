// The call frame: timestamp results from broken-down time, result allocation, NULL tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "udf/frame.h"

namespace {

struct Fields {
    int year, mon, mday, hour, min, sec;
};

Fields decoded(const ISC_QUAD* q) {
    struct tm t {};
    isc_decode_date(q, &t);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

TEST(GenIbDate, EncodesBrokenDownTimeAndCarriesAnOverlongDay) {
    const struct {
        Fields in, want;
    } cases[] = {
        {{2009, 9, 25, 14, 5, 9}, {2009, 9, 25, 14, 5, 9}},
        {{2009, 4, 31, 8, 30, 0}, {2009, 5, 1, 8, 30, 0}},    // 31 April is 1 May
        {{2008, 2, 30, 0, 0, 0}, {2008, 3, 1, 0, 0, 0}},      // leap year: 30 February is 1 March
        {{2009, 12, 32, 23, 59, 59}, {2010, 1, 1, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        struct tm t {};
        t.tm_year = c.in.year - 1900;
        t.tm_mon = c.in.mon - 1;
        t.tm_mday = c.in.mday;
        t.tm_hour = c.in.hour;
        t.tm_min = c.in.min;
        t.tm_sec = c.in.sec;
        ISC_QUAD* q = gen_ib_date(&t);
        ASSERT_NE(q, nullptr);
        const Fields got = decoded(q);
        EXPECT_EQ(got.year, c.want.year);
        EXPECT_EQ(got.mon, c.want.mon);
        EXPECT_EQ(got.mday, c.want.mday);
        EXPECT_EQ(got.hour, c.want.hour);
        EXPECT_EQ(got.min, c.want.min);
        EXPECT_EQ(got.sec, c.want.sec);
        EXPECT_EQ(reinterpret_cast<ISC_TIMESTAMP*>(q)->timestamp_time % 10000u, 0u) << "no fraction";
        std::free(q);
    }
}

TEST(ResultAlloc, RefusesEmptyAndAbsurdSizes) {
    EXPECT_EQ(udf::result_alloc(0), nullptr);
    EXPECT_EQ(udf::result_alloc(static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(udf::flag_alloc(0, 0), nullptr);
    void* p = udf::flag_alloc(1, 16);
    ASSERT_NE(p, nullptr);
    std::free(p);  // outside the engine ib_util_malloc is plain malloc
}

TEST(AnyNull, FindsANullAmongArguments) {
    const int a = 1;
    const char* s = "x";
    EXPECT_FALSE(udf::any_null(&a, s));
    EXPECT_TRUE(udf::any_null(&a, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(udf::any_null(static_cast<const int*>(nullptr), s));
}

}  // namespace
