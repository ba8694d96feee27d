// Date arithmetic and period texts through the C entry points: month and year
// ends, leap days, signs, the 32-bit and date-range limits, NULL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "date_fixture.h"
#include "date_functions/arithmetic.h"

namespace {

using datefix::kNull;
using datefix::take;
using datefix::ts;

using Unit = ISC_QUAD* (*)(const ISC_QUAD*, const ISC_LONG*);

// One row for a function that moves a timestamp by a single count. UDF_FN fills both f and name,
// so a row lists four items for five fields; name is there for the failure message. want is the
// full text with four fraction digits, or "NULL" where no timestamp results.
struct Move {
    Unit f;
    const char* name;
    const char* from;
    ISC_LONG n;
    const char* want;
};

TEST(Arithmetic, MovesByOneUnit) {
    // The fraction of the input is dropped even when the count is 0. The count times its unit in
    // seconds must fit a signed 32-bit number: 24855 * 86400 = 2147472000 fits, 24856 * 86400 =
    // 2147558400 does not. The same limit puts weeks between 3550 and 3551 and minutes between
    // -35791394 and -35791395, since -35791394 * 60 = -2147483640 still fits. A result can also be
    // NULL because the date itself leaves years 1 to 9999.
    const Move cases[] = {
        {UDF_FN(addday), "2009-12-31 10:00:00.5000", 1, "2010-01-01 10:00:00.0000"},
        {UDF_FN(addhour), "2008-03-01 00:30:00", -1, "2008-02-29 23:30:00.0000"},
        {UDF_FN(addsecond), "2009-09-25 14:05:09.1234", 0, "2009-09-25 14:05:09.0000"},
        {UDF_FN(addsecond), "2009-12-31 23:59:59", 1, "2010-01-01 00:00:00.0000"},
        {UDF_FN(addminute), "2009-09-25 14:05:09", -1445, "2009-09-24 14:00:09.0000"},
        {UDF_FN(addweek), "2008-02-26 12:00:00", 1, "2008-03-04 12:00:00.0000"},
        {UDF_FN(addday), "2000-01-01 00:00:00", 24855, "2068-01-19 00:00:00.0000"},
        {UDF_FN(addday), "2000-01-01 00:00:00", -24855, "1931-12-14 00:00:00.0000"},
        {UDF_FN(addweek), "2000-01-01 00:00:00", 3550, "2068-01-14 00:00:00.0000"},
        {UDF_FN(addsecond), "2000-01-01 00:00:00", INT32_MIN, "1931-12-13 20:45:52.0000"},
        {UDF_FN(addday), "0001-01-01 00:00:00", -1, "NULL"},  // before the first day
        {UDF_FN(addday), "9999-12-31 23:00:00", 1, "NULL"},   // after the last day
        {UDF_FN(addsecond), "9999-12-31 23:59:59", 1, "NULL"},
        {UDF_FN(addday), "2000-01-01 00:00:00", 24856, "NULL"},  // n * 86400 beyond 32 bits
        {UDF_FN(addday), "2000-01-01 00:00:00", 30000, "NULL"},
        {UDF_FN(addday), "2000-01-01 00:00:00", INT32_MIN, "NULL"},
        {UDF_FN(addweek), "2000-01-01 00:00:00", 3551, "NULL"},
        {UDF_FN(addhour), "2000-01-01 00:00:00", 596524, "NULL"},
        {UDF_FN(addminute), "2000-01-01 00:00:00", -35791394, "1931-12-13 20:46:00.0000"},
        {UDF_FN(addminute), "2000-01-01 00:00:00", -35791395, "NULL"},
    };
    for (auto c : cases) {
        ISC_QUAD q = ts(c.from);
        EXPECT_EQ(take(c.f(&q, &c.n)), c.want) << c.name << "(" << c.from << ", " << c.n << ")";
    }
}

TEST(Arithmetic, MovesByMonthsAndYears) {
    // Months and years treat a missing day differently. addmonth falls back to the last day of the
    // target month, so 2009-01-31 plus 1 is 2009-02-28, while addyear takes 29 February on to 1
    // March in a common year. The extreme counts pin that a huge move ends in NULL and not in a
    // wrapped date: -2 months from March of year 1 reaches January, -3 would be December of year
    // 0.
    const Move cases[] = {
        {UDF_FN(addmonth), "2009-01-31 08:15:30.0001", 1, "2009-02-28 08:15:30.0000"},
        {UDF_FN(addmonth), "2008-01-31 00:00:00", 1, "2008-02-29 00:00:00.0000"},
        {UDF_FN(addmonth), "2009-03-31 00:00:00", 1, "2009-04-30 00:00:00.0000"},
        {UDF_FN(addmonth), "2009-03-31 00:00:00", -1, "2009-02-28 00:00:00.0000"},
        {UDF_FN(addmonth), "2009-11-15 00:00:00", 3, "2010-02-15 00:00:00.0000"},
        {UDF_FN(addmonth), "2009-10-31 00:00:00", -13, "2008-09-30 00:00:00.0000"},
        {UDF_FN(addmonth), "1899-01-15 00:00:00", 1, "1899-02-15 00:00:00.0000"},
        {UDF_FN(addmonth), "1900-01-31 00:00:00", 1, "1900-02-28 00:00:00.0000"},
        {UDF_FN(addmonth), "0001-03-31 00:00:00", -2, "0001-01-31 00:00:00.0000"},
        {UDF_FN(addmonth), "0001-03-31 00:00:00", -3, "NULL"},
        {UDF_FN(addmonth), "2009-09-25 00:00:00", 200000, "NULL"},
        {UDF_FN(addmonth), "2009-09-25 00:00:00", INT32_MIN, "NULL"},
        {UDF_FN(addyear), "2008-02-29 23:59:59.9999", 1, "2009-03-01 23:59:59.0000"},
        {UDF_FN(addyear), "2008-02-29 00:00:00", 4, "2012-02-29 00:00:00.0000"},
        {UDF_FN(addyear), "2009-02-28 00:00:00", 1, "2010-02-28 00:00:00.0000"},
        {UDF_FN(addyear), "2000-02-29 00:00:00", -100, "1900-03-01 00:00:00.0000"},
        {UDF_FN(addyear), "2009-09-25 00:00:00", -2008, "0001-09-25 00:00:00.0000"},
        {UDF_FN(addyear), "2009-09-25 00:00:00", 10000, "NULL"},
        {UDF_FN(addyear), "2009-09-25 00:00:00", -2009, "NULL"},
        {UDF_FN(addyear), "2009-09-25 00:00:00", INT32_MAX, "NULL"},
    };
    for (auto c : cases) {
        ISC_QUAD q = ts(c.from);
        EXPECT_EQ(take(c.f(&q, &c.n)), c.want) << c.name << "(" << c.from << ", " << c.n << ")";
    }
}

TEST(Arithmetic, IncdateMovesMonthsThenYearsThenDays) {
    // The order of the steps shows in the row for 2023-01-31: one month gives 2023-02-28, then one
    // year 2024-02-28, whereas years first would end on 2024-02-29. Unlike addyear, the year step
    // here keeps 29 February inside the month, so 2008-02-29 plus one year is 2009-02-28.
    struct {
        const char* from;
        // The counts stand in the order of the function's arguments, days first, which is not the
        // order in which they are applied. Days and time of day are summed to one number of
        // seconds before the 32-bit limit applies: 30000 days and -720000 hours cancel to 0 and
        // pass, 30000 days alone give NULL. The date range is likewise judged on the final result,
        // so a step through year 10000 is allowed if the days lead back.
        ISC_LONG d, m, y, hh, mi, ss;
        const char* want;
    } cases[] = {
        {"2008-02-29 00:00:00", 0, 0, 1, 0, 0, 0, "2009-02-28 00:00:00.0000"},
        {"2009-01-31 00:00:00", 1, 1, 0, 0, 0, 0, "2009-03-01 00:00:00.0000"},
        {"2023-01-31 00:00:00", 0, 1, 1, 0, 0, 0, "2024-02-28 00:00:00.0000"},  // February 2023 first,
        {"2024-01-31 00:00:00", 0, 1, 1, 0, 0, 0, "2025-02-28 00:00:00.0000"},
        {"2008-02-29 00:00:00", 0, 0, 4, 0, 0, 0, "2012-02-29 00:00:00.0000"},
        {"2009-05-31 12:00:00.5", 0, -1, 0, 0, 0, 0, "2009-04-30 12:00:00.0000"},
        {"2009-12-31 23:00:00", 0, 0, 0, 1, 0, 0, "2010-01-01 00:00:00.0000"},
        {"2009-12-31 23:00:00", -1, 0, 0, 24, 59, 60, "2010-01-01 00:00:00.0000"},
        {"2000-01-01 00:00:00", 30000, 0, 0, -720000, 0, 0, "2000-01-01 00:00:00.0000"},  // the sum fits
        {"9999-06-01 00:00:00", -366, 0, 1, 0, 0, 0, "9999-06-01 00:00:00.0000"},         // through 10000-06-01,
        {"2000-01-01 00:00:00", 30000, 0, 0, 0, 0, 0, "NULL"},
        {"2000-01-01 00:00:00", 0, 0, 0, 0, 0, INT32_MAX, "2068-01-19 03:14:07.0000"},
        {"2000-01-01 00:00:00", 0, 0, 0, 0, 1, INT32_MAX, "NULL"},
        {"9999-12-31 00:00:00", 1, 0, 0, 0, 0, 0, "NULL"},
        {"2009-09-25 00:00:00", 0, 0, 8000, 0, 0, 0, "NULL"},
        {"2009-09-25 00:00:00", 0, INT32_MIN, INT32_MIN, 0, 0, 0, "NULL"},
    };
    for (auto c : cases) {
        ISC_QUAD q = ts(c.from);
        // incdate has no time arguments, so it can share just the rows whose time counts are all
        // zero; there both functions must give the same text.
        if (c.hh == 0 && c.mi == 0 && c.ss == 0) {
            EXPECT_EQ(take(incdate(&q, &c.d, &c.m, &c.y)), c.want) << "incdate " << c.from << " " << c.d;
        }
        EXPECT_EQ(take(incdatetime(&q, &c.d, &c.m, &c.y, &c.hh, &c.mi, &c.ss)), c.want)
            << "incdatetime " << c.from << " " << c.d;
    }
}

TEST(Arithmetic, PeriodTexts) {
    // The day field appears once there is a whole day, and grows beyond two digits when needed:
    // 90061 = 86400 + 3600 + 60 + 1 is written 01:01:01:01, and 8640000 is 100 days. INT32_MIN is
    // a row of its own because its magnitude, 2147483648, has no positive signed 32-bit
    // counterpart.
    struct {
        ISC_LONG s;
        const char* text;
    } written[] = {
        {3723, "01:02:03"},
        {86400, "01:00:00:00"},
        {-90061, "-01:01:01:01"},
        {0, "00:00:00"},
        {8640000, "100:00:00:00"},
        {-59, "-00:00:59"},
        {INT32_MAX, "24855:03:14:07"},
        {INT32_MIN, "-24855:03:14:08"},
    };
    for (auto c : written) {
        EXPECT_EQ(take(seconds2period(&c.s)), c.text) << c.s;
        EXPECT_EQ(take(period2seconds(c.text)), c.s) << c.text;  // read back
    }
    // Reading is looser than writing. Fields may exceed their usual range (90 minutes is 5400
    // seconds), blanks or a plus may precede a number, and text after the seconds is ignored. A
    // further colon is not: "1:2:3xyz" passes, while "1:2:3:xyz" counts as a four-field text whose
    // last number is absent. A minus is accepted as the very first character and applies to the
    // whole period.
    struct {
        const char* text;
        long long seconds;
    } read[] = {
        {"1:02:03", 3723},
        {"-1:00:00:00", -86400},
        {"0:90:00", 5400},
        {"1:2:3xyz", 3723},
        {" +1: 2: 3", 3723},
        {"- 1:00:00", -3600},
        {"1:2", kNull},
        {"1:-2:3", kNull},
        {"1:2:3:4:5", kNull},
        {"", kNull},
        {"a:b:c", kNull},
        {"1:2:", kNull},
        {"1:2:3:xyz", kNull},
        {"--1:00:00", kNull},
        {"1 :2:3", kNull},
        {"24855:03:14:08", kNull},
        {"99999999999999999999:0:0", kNull},
    };
    for (auto c : read) EXPECT_EQ(take(period2seconds(c.text)), c.seconds) << c.text;
    // Sum and difference have separate limits, so one pair can fail in one direction and succeed
    // in the other: the largest period plus a second is NULL, minus a second it is 24855:03:14:06.
    // An unreadable operand on either side makes both NULL.
    struct {
        const char *a, *b, *sum, *diff;
    } pairs[] = {
        {"23:00:00", "02:00:00", "01:01:00:00", "21:00:00"},
        {"01:00:00", "02:00:00", "03:00:00", "-01:00:00"},
        {"-1:00:00:00", "1:00:00:00", "00:00:00", "-02:00:00:00"},
        {"24855:03:14:07", "0:0:1", "NULL", "24855:03:14:06"},
        {"-24855:03:14:08", "0:0:1", "-24855:03:14:07", "NULL"},
        {"1:2", "0:0:1", "NULL", "NULL"},
        {"0:0:1", "x", "NULL", "NULL"},
    };
    for (auto c : pairs) {
        EXPECT_EQ(take(addperiod(c.a, c.b)), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(take(subperiod(c.a, c.b)), c.diff) << c.a << " - " << c.b;
    }
}

// The reading as the C library's sscanf does it, for fields of a few digits.
int scanf_period(const char* text, ISC_LONG* out) {
    const char* p = text;
    // The sign is taken off first because it belongs to the whole period; left in place, %d would
    // apply it to the first field alone.
    const bool negative = *p == '-';
    if (negative) ++p;
    int colons = 0;
    // Colons are counted over the whole text, including any tail after the last number, since
    // their count selects the three- or four-field form.
    for (const char* q = p; *q; ++q) colons += *q == ':';
    int d = 0, h, m, s;
    if (colons == 2) {
        if (std::sscanf(p, "%d:%d:%d", &h, &m, &s) != 3) return -1;
    } else if (colons == 3) {
        if (std::sscanf(p, "%d:%d:%d:%d", &d, &h, &m, &s) != 4) return -1;
    } else {
        return -1;
    }
    // %d accepts a sign in each field, so "--1:00:00" gets here with h = -1 after its first minus
    // was removed, and "1:-2:3" with m = -2.
    if (d < 0 || h < 0 || m < 0 || s < 0) return -1;
    // The sum is formed in 64 bits and negated before the range check, which keeps INT32_MIN
    // reachable. m * 60 is still an int product, one reason for the callers' limit on digits per
    // field.
    const std::int64_t v = (std::int64_t{d} * 86400 + std::int64_t{h} * 3600 + m * 60 + s) * (negative ? -1 : 1);
    if (v < INT32_MIN || v > INT32_MAX) return -1;  // no 32-bit period
    *out = static_cast<ISC_LONG>(v);
    return 0;
}

TEST(Arithmetic, PeriodReadingAgreesWithSscanf) {
    // Colons, signs and blanks are repeated to raise their share, so that random texts often come
    // close to a period.
    const char alphabet[] = "0123456789::::--++  x\t";
    std::uint32_t lcg = 7;
    int periods = 0;
    for (int n = 0; n < 300000; ++n) {
        // Room for the longest text and its terminator: the top four bits give 0 to 15, modulo 14
        // that is 0 to 13, so lengths run from 1 to 14.
        char text[16];
        lcg = lcg * 1664525u + 1013904223u;
        const int len = 1 + static_cast<int>(lcg >> 28) % 14;
        for (int i = 0; i < len; ++i) {
            lcg = lcg * 1664525u + 1013904223u;
            // The index uses the high bits because the low bits of such a generator repeat after
            // short cycles. The - 1 keeps the string's terminating zero out of the choice.
            text[i] = alphabet[(lcg >> 24) % (sizeof alphabet - 1)];
        }
        text[len] = 0;
        // run is the current stretch of digits and drops to 0 at any other character; leading
        // zeros count as digits too.
        int run = 0, longest = 0;
        for (int i = 0; i < len; ++i)
            longest = std::max(longest, run = (text[i] >= '0' && text[i] <= '9') ? run + 1 : 0);
        if (longest > 6) continue;  // sscanf has no defined answer for an overlong field
        ISC_LONG want = 0, got = 0;
        const int w = scanf_period(text, &want);
        // The return codes must agree for rejected texts as well; the value is compared just for
        // accepted ones, so what a failed call leaves in got is not tested.
        ASSERT_EQ(period_to_time(text, &got), w) << "'" << text << "'";
        if (w == 0) {
            ASSERT_EQ(got, want) << "'" << text << "'";
            ++periods;
        }
    }
    EXPECT_GT(periods, 1000);  // the sample holds real periods, not only rejects
}

TEST(Arithmetic, NullArgumentsGiveNull) {
    ISC_QUAD q = ts("2009-09-25 14:05:09");
    ISC_LONG n = 1;
    for (Unit f : {addsecond, addminute, addhour, addday, addweek, addmonth, addyear}) {
        // These results are compared as plain pointers, not through take: the expected value is a
        // null pointer, so there is no buffer to release.
        EXPECT_EQ(f(nullptr, &n), nullptr);
        EXPECT_EQ(f(&q, nullptr), nullptr);
    }
    // For the functions with many counts one missing argument stands for the rest: a middle one
    // here, the last one for incdatetime.
    EXPECT_EQ(incdate(&q, &n, nullptr, &n), nullptr);
    EXPECT_EQ(incdatetime(&q, &n, &n, &n, &n, &n, nullptr), nullptr);
    EXPECT_EQ(seconds2period(nullptr), nullptr);
    EXPECT_EQ(period2seconds(nullptr), nullptr);
    EXPECT_EQ(addperiod(nullptr, "0:0:1"), nullptr);
    EXPECT_EQ(subperiod("0:0:1", nullptr), nullptr);
}

}  // namespace
