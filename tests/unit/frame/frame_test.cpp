// The call frame: timestamp results from broken-down time, result allocation, NULL tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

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
        {{2009, 4, 31, 8, 30, 0}, {2009, 5, 1, 8, 30, 0}},  // 31 April is 1 May
        {{2008, 2, 30, 0, 0, 0}, {2008, 3, 1, 0, 0, 0}},    // leap year: 30 February is 1 March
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

// Day numbers count days since 17 November 1858 (the server's day 0), times
// units of 1/10000 second; the expected values are counted from that origin.
// The fields the encoding ignores are set to nonsense on purpose.
TEST(GenIbDate, DayNumberAndTimeOfDay) {
    struct {
        int y, mo, d, h, mi, s;
        ISC_LONG day;
        ISC_ULONG time;
    } const cases[] = {
        {1858, 11, 17, 0, 0, 0, 0, 0},
        {1858, 11, 16, 0, 0, 0, -1, 0},
        {2009, 9, 25, 14, 5, 9, 55099, 507090000},
        {2009, 4, 31, 10, 30, 0, 54952, 378000000},   // 31 April is 1 May
        {2009, 2, 29, 0, 0, 0, 54891, 0},             // not a leap year: 1 March
        {2008, 2, 29, 23, 59, 59, 54525, 863990000},  // a leap year: kept
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        struct tm t {};
        t.tm_year = c.y - 1900;
        t.tm_mon = c.mo - 1;
        t.tm_mday = c.d;
        t.tm_hour = c.h;
        t.tm_min = c.mi;
        t.tm_sec = c.s;
        t.tm_wday = 9;
        t.tm_yday = 999;
        t.tm_isdst = 1;
        ISC_QUAD* r = gen_ib_date(&t);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->gds_quad_high, c.day);
        EXPECT_EQ(r->gds_quad_low, c.time);
        std::free(r);
    }
}

TEST(ResultAlloc, RefusesEmptyAndAbsurdSizes) {
    EXPECT_EQ(udf::result_alloc(0), nullptr);
    EXPECT_EQ(udf::result_alloc(static_cast<std::size_t>(-1)), nullptr);
    EXPECT_EQ(udf::result_alloc(static_cast<std::size_t>(LONG_MAX) + 1), nullptr);
    EXPECT_EQ(udf::flag_alloc(0, 0), nullptr);
    EXPECT_EQ(udf::flag_alloc(1, 0), nullptr);
    void* p = udf::flag_alloc(1, 16);
    ASSERT_NE(p, nullptr);
    std::free(p);  // outside the engine ib_util_malloc is plain malloc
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

TEST(AnyNull, FindsANullAmongArguments) {
    const int a = 1;
    const char* s = "x";
    EXPECT_FALSE(udf::any_null(&a, s));
    EXPECT_TRUE(udf::any_null(&a, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(udf::any_null(static_cast<const int*>(nullptr), s));
}

// A timestamp or time of day out of the server's range counts as NULL for
// every function; the edges of the range do not.
TEST(AnyNull, OutOfRangeDatesAndTimesCountAsNull) {
    const struct {
        ISC_QUAD ts;
        bool null;
    } stamps[] = {{{-678575, 0}, false},  {{2973483, 863999999u}, false}, {{0, 0}, false},
                  {{-678576, 0}, true},   {{2973484, 0}, true},           {{INT32_MIN, 0}, true},
                  {{INT32_MAX, 0}, true}, {{0, 864000000u}, true},        {{0, 0xFFFFFFFFu}, true}};
    const char* s = "x";
    for (const auto& c : stamps) {
        EXPECT_EQ(udf::any_null(&c.ts), c.null) << c.ts.gds_quad_high << " " << c.ts.gds_quad_low;
        EXPECT_EQ(udf::any_null(s, &c.ts), c.null);
    }
    const ISC_TIME last = 863999999u, midnight = 864000000u;
    EXPECT_FALSE(udf::any_null(&last));
    EXPECT_TRUE(udf::any_null(&midnight));
    EXPECT_FALSE(udf::out_of_range(static_cast<const ISC_TIME*>(nullptr)));
    // An INTEGER of the same bits is no date.
    const ISC_LONG big = INT32_MAX;
    EXPECT_FALSE(udf::any_null(&big));
}

// Over-long texts are cut one byte beyond the longest CSTRING, and that byte
// is never a blank: the engine drops blanks beyond a declaration silently, so
// only a non-blank makes it raise its truncation error.
TEST(OverlongResult, CutOneBeyondTheLongestAndNeverBlank) {
    ASSERT_EQ(udf::kMaxCString, 32765u);
    const struct {
        std::size_t len;
        char fill;
        std::size_t want_len;
    } cases[] = {{32764, 'x', 32764}, {32765, ' ', 32765}, {32766, 'x', 32766}, {32766, ' ', 32766},
                 {32767, ' ', 32766}, {70000, ' ', 32766}, {70000, 'x', 32766}};
    for (const auto& c : cases) {
        std::string s(c.len, c.fill);
        udf::cut_overlong_result(s.data());
        const std::size_t n = std::strlen(s.c_str());
        EXPECT_EQ(n, c.want_len) << c.len;
        EXPECT_EQ(s.compare(0, std::min(n, udf::kMaxCString), std::string(std::min(n, udf::kMaxCString), c.fill)), 0);
        if (n > udf::kMaxCString) {
            EXPECT_NE(s[udf::kMaxCString], ' ') << c.len;
        }
    }
}

// UTF-8 results of more than 8,191 characters become 8,191 characters and a
// '~' (at most 32,765 bytes); shorter ones stay whole.
TEST(OverlongResult, Utf8CutAfterTheDeclaredCharacters) {
    auto rep = [](const std::string& s, std::size_t n) {
        std::string r;
        for (std::size_t i = 0; i < n; ++i) r += s;
        return r;
    };
    const struct {
        std::string in, want;
    } cases[] = {
        {std::string(8191, ' '), std::string(8191, ' ')},
        {rep("😀", 8191), rep("😀", 8191)},
        {std::string(8192, ' '), std::string(8191, ' ') + "~"},
        {"x" + std::string(9000, ' '), "x" + std::string(8190, ' ') + "~"},
        {rep("😀", 8192), rep("😀", 8191) + "~"},
        {rep("€", 10922) + "x", rep("€", 8191) + "~"},
        {rep("ab", 4095) + "c😀", rep("ab", 4095) + "c~"},
        {std::string(8190, 'a') + "😀😀", std::string(8190, 'a') + "😀~"},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        udf::cut_overlong_utf8(s.data(), s.size());
        EXPECT_EQ(std::string(s.c_str()), c.want) << c.in.size() << " bytes";
        EXPECT_LE(std::strlen(s.c_str()), udf::kMaxCString);
    }
}

}  // namespace
