// Time differences and industrial minutes through the C entry points: the
// units and unit texts, the rounding steps, the thresholds in both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "date_fixture.h"
#include "date_functions/timediff.h"

namespace {

using datefix::kNull;
using datefix::take;
using datefix::ts;

// The result is a minus b, so it is positive when a is the later one. A NULL result becomes an
// empty optional, which never equals a number, not even 0.
std::optional<double> diff(const char* a, const char* b, const char* unit) {
    ISC_QUAD x = ts(a), y = ts(b);
    return res::value(zeitdifferenz(&x, &y, unit));
}

TEST(TimeDiff, Units) {
    struct Row {
        const char* a;
        const char* b;
        const char* unit;
        double want;
    };
    // 30 hours are 1800 minutes, 108000 seconds or 1.25 days. An unknown unit gives 0, not NULL,
    // and units must match exactly in case and length. The widest span is 3652058 days and 86399
    // seconds: 3652058 * 86400 + 86399 = 315537897599.
    const Row rows[] = {
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "h", 30},
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "m", 1800},
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "s", 108000},
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "t", 1.25},
        {"2009-09-24 06:00:00", "2009-09-25 12:00:00", "h", -30},
        {"2009-09-24 06:00:00", "2009-09-25 12:00:00", "m", -1800},
        {"2009-09-24 06:00:00", "2009-09-25 12:00:00", "s", -108000},
        {"2009-09-24 06:00:00", "2009-09-25 12:00:00", "t", -1.25},
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "x", 0},
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "", 0},
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "hh", 0},
        {"2009-09-25 12:00:00", "2009-09-24 06:00:00", "H", 0},
        {"2009-09-25 12:00:00.9999", "2009-09-25 12:00:00.0001", "s", 0},  // whole seconds
        {"1900-01-01 00:00:00", "1899-12-31 00:00:00", "t", 1},            // across 1900
        {"9999-12-31 23:59:59.9999", "0001-01-01 00:00:00", "s", 315537897599.0},
        {"0001-01-01 00:00:00", "9999-12-31 23:59:59.9999", "t", -(3652058 + 86399.0 / 86400)},
    };
    for (auto r : rows) EXPECT_EQ(diff(r.a, r.b, r.unit), r.want) << r.a << " " << r.b << " '" << r.unit << "'";
    ISC_QUAD a = ts("2009-09-25 12:00:00"), b = ts("2009-09-25 12:00:20");
    // 20 seconds are a third of a minute, so the internal form must not round. Its long double is
    // narrowed before the comparison, which allows for the last few bits.
    EXPECT_DOUBLE_EQ(static_cast<double>(intern_zeitdifferenz(&b, &a, "m")), 1.0 / 3);
    EXPECT_EQ(intern_zeitdifferenz(&b, &a, "s"), 20.0L);
    // EXPECT_FALSE tests that there is no value at all; a result of 0 would fail here.
    EXPECT_FALSE(res::value(zeitdifferenz(nullptr, &b, "h")));
    EXPECT_FALSE(res::value(zeitdifferenz(&a, nullptr, "h")));
    EXPECT_FALSE(res::value(zeitdifferenz(&a, &b, nullptr)));
}

long long ind(const char* a, const char* b) {
    ISC_QUAD x = ts(a), y = ts(b);
    return take(indminutesbetween(&x, &y));
}

TEST(TimeDiff, IndustrialMinutes) {
    const char* base = "2009-09-25 14:00:00";
    // Rounding happens twice: seconds to whole minutes, then minutes * 100 / 60 to whole
    // industrial minutes. 30 seconds become 1 minute, 1.67, so 2; rounding once would give 0.83,
    // so 1. 1:29 is still 1 minute and gives 2, while 1:30 is 2 minutes, 3.33, so 3.
    const std::pair<const char*, long long> rows[] = {
        {"2009-09-25 15:00:00", 100},
        {"2009-09-25 14:45:00", 75},
        {"2009-09-25 14:20:00", 33},
        {"2009-09-25 14:10:00", 17},
        {"2009-09-25 14:00:29", 0},
        {"2009-09-25 14:00:30", 2},
        {"2009-09-25 14:01:29", 2},
        {"2009-09-25 14:01:30", 3},
        {"2009-09-25 14:00:00.9999", 0},
        {"2009-09-26 14:00:00", 2400},
        {base, 0},
    };
    for (auto [t, want] : rows) {
        EXPECT_EQ(ind(base, t), want) << t;
        // Swapping the arguments must not change the sign: unlike zeitdifferenz, this count is
        // absolute.
        EXPECT_EQ(ind(t, base), want) << t;
    }
    // Wide spans are counted in 64 bits; beyond an INTEGER the result is NULL.
    EXPECT_EQ(ind("2000-01-01", "2100-01-01"), 876600 * 100LL);
    // 894114 days of 2400 industrial minutes each, just below the INTEGER limit of 2147483647. The
    // next span, over 3.6 million days, comes to more than 8 billion.
    EXPECT_EQ(ind("0001-01-01", "2449-01-01"), 2145873600LL);
    EXPECT_EQ(ind("0001-01-01", "9999-12-31 23:59:59"), kNull);
    ISC_QUAD a = ts(base);
    EXPECT_EQ(take(indminutesbetween(nullptr, &a)), kNull);
    EXPECT_EQ(take(indminutesbetween(&a, nullptr)), kNull);
}

// Counts in ten-thousandths of a second: 07:00 is 25200 * 10000 = 252000000.
ISC_TIME tod(int h, int m, int s = 0) { return static_cast<ISC_TIME>((h * 3600 + m * 60 + s) * 10000); }

// Both threshold forms on the same rows: a TIME and a timestamp of another
// date carrying the same time of day.
struct Thr {
    const char* a;
    const char* b;
    // An empty optional stands for a NULL argument, which is a different case from a threshold of
    // 00:00 or a switch of 0.
    std::optional<ISC_TIME> start;
    std::optional<ISC_LONG> start_on;
    std::optional<ISC_TIME> end;
    std::optional<ISC_LONG> end_on;
    long long want;
};

TEST(TimeDiff, Thresholds) {
    const auto none = std::nullopt;
    // The start threshold moves the earlier time up to it, the end threshold moves the later time
    // back to it, each on its own day and only when its switch is 1. Row one: 06:30 becomes 07:00,
    // and 9 hours to 16:00 give 900. Only hour and minute are replaced, the seconds stay: in the
    // row for year 1, 23:59:00 to 00:00:59 is 23:58:01, rounded to 1438 minutes, so 2397.
    const Thr rows[] = {
        {"2009-09-25 06:30:00", "2009-09-25 16:00:00", tod(7, 0), 1, tod(17, 0), 0, 900},
        {"2009-09-25 06:30:00", "2009-09-25 16:00:00", tod(7, 0), 0, tod(17, 0), 0, 950},
        {"2009-09-25 16:00:00", "2009-09-25 06:30:00", tod(7, 0), 1, tod(17, 0), 1, 900},  // either order
        {"2009-09-25 08:00:00", "2009-09-25 18:45:00", tod(7, 0), 1, tod(17, 0), 1, 900},
        {"2009-09-25 08:00:00", "2009-09-25 18:45:00", tod(7, 0), 1, tod(17, 0), 2, 1075},  // switch 2 is off
        {"2009-09-25 06:30:45", "2009-09-25 08:00:45", tod(7, 0), 1, none, 0, 100},         // 07:00:45
        {"2009-09-25 06:30:45", "2009-09-25 08:00:45", tod(7, 0, 59), 1, none, 0, 100},     // seconds unused
        {"2009-09-25 07:00:00", "2009-09-25 16:00:00", tod(7, 0), 1, tod(16, 0), 1, 900},   // equal: kept
        {"2009-09-25 08:00:00", "2009-09-25 16:00:00", tod(7, 0), 1, tod(17, 0), 1, 800},   // inside: kept
        {"2009-09-25 08:00:00", "2009-09-25 10:00:00", tod(12, 0), 1, tod(9, 0), 1, 300},   // reversed: |9 - 12| h
        {"2009-09-25 08:00:00", "2009-09-25 18:00:00", tod(20, 0), 1, tod(6, 0), 1, 1400},
        {"2009-09-25 08:00:30", "2009-09-25 16:00:10", none, 1, none, 1, 800},                   // NULL = 00:00:
        {"2009-09-25 08:00:00", "2009-09-25 16:00:10", tod(9, 0), none, tod(10, 0), none, 800},  // NULL switch off
        {"2009-09-24 16:00:00", "2009-09-25 09:00:00", tod(7, 0), 1, tod(8, 0), 1, 1600},        // different days
        {"2009-09-24 06:00:00", "2009-09-26 18:00:00", tod(7, 0), 1, tod(17, 0), 1, 5800},
        {"0001-01-01 00:00:00", "0001-01-01 23:59:59", tod(23, 59), 1, tod(0, 0), 1, 2397},  // 23:59:00 to 00:00:59
        {"9999-12-31 00:00:00", "9999-12-31 23:59:59.9999", tod(8, 0), 1, tod(23, 59), 1, 1600},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.a << " " << r.b);
        ISC_QUAD a = ts(r.a), b = ts(r.b);
        // The 0 only fills the variable; whether the function sees a value or NULL is decided by
        // the pointers below.
        ISC_TIME st = r.start.value_or(0), en = r.end.value_or(0);
        ISC_LONG so = r.start_on.value_or(0), eo = r.end_on.value_or(0);
        ISC_TIME* pst = r.start ? &st : nullptr;
        ISC_TIME* pen = r.end ? &en : nullptr;
        ISC_LONG* pso = r.start_on ? &so : nullptr;
        ISC_LONG* peo = r.end_on ? &eo : nullptr;
        EXPECT_EQ(take(indminutesbetweenthr(&a, &b, pst, pso, pen, peo)), r.want);
        // Two dates, one before and one after the rows of 2009, show that the date of a threshold
        // has no influence.
        for (const char* day : {"1999-01-01", "2031-06-30"}) {
            const ISC_QUAD d = ts(day);
            // The additions are fractions of a second, 0.1234 and 0.0099. As a threshold counts
            // only to the minute, the result must equal that of the TIME form.
            ISC_QUAD tst{d.gds_quad_high, st + 1234}, ten{d.gds_quad_high, en + 99};
            EXPECT_EQ(take(indminutesbetweenthrib(&a, &b, r.start ? &tst : nullptr, pso, r.end ? &ten : nullptr, peo)), r.want)
                << day;
        }
    }
    ISC_QUAD a = ts("2009-09-25 06:30:00");
    ISC_TIME t = tod(7, 0);
    ISC_LONG on = 1;
    EXPECT_EQ(take(indminutesbetweenthr(nullptr, &a, &t, &on, &t, &on)), kNull);
    EXPECT_EQ(take(indminutesbetweenthr(&a, nullptr, &t, &on, &t, &on)), kNull);
    EXPECT_EQ(take(indminutesbetweenthrib(nullptr, &a, &a, &on, &a, &on)), kNull);
    EXPECT_EQ(take(indminutesbetweenthrib(&a, nullptr, nullptr, nullptr, nullptr, nullptr)), kNull);
    // NULL thresholds and switches alone don't make the result NULL; only a missing timestamp
    // does.
    EXPECT_EQ(take(indminutesbetweenthrib(&a, &a, nullptr, nullptr, nullptr, nullptr)), 0);
    // A threshold out of range is no time, unlike NULL (00:00): NULL.
    ISC_TIME late = 864000000u;
    // The second half is the time of day, here far above 863999999, the last valid value; late
    // above is exactly 24:00, the first invalid one.
    ISC_QUAD bad = {55099, 0xFFFFFFFFu};
    // Start and end are tried one at a time with the other left NULL, so each check is proved by
    // itself. Both timestamps are the same, so an ignored threshold would show as 0.
    EXPECT_EQ(take(indminutesbetweenthr(&a, &a, &late, &on, nullptr, nullptr)), kNull);
    EXPECT_EQ(take(indminutesbetweenthr(&a, &a, nullptr, nullptr, &late, &on)), kNull);
    EXPECT_EQ(take(indminutesbetweenthrib(&a, &a, &bad, &on, nullptr, nullptr)), kNull);
    EXPECT_EQ(take(indminutesbetweenthrib(&a, &a, nullptr, nullptr, &bad, &on)), kNull);
}

}  // namespace
