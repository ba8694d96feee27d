// Ages and differences through the C entry points: the examples of every unit,
// the variant rules as one table over all units, each unit against a plain
// independent definition over many timestamp pairs, the working days and the
// weekday count against a day-by-day count, and the 32-bit limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "date_fixture.h"
#include "date_functions/ages.h"

namespace {

using datefix::kNull;
using datefix::take;
using datefix::ts;

using Age2 = ISC_LONG* (*)(const ISC_QUAD*, const ISC_QUAD*);
using Age6 = ISC_LONG* (*)(const ISC_QUAD*, const ISC_QUAD*, const ISC_LONG*, const ISC_LONG*, const ISC_LONG*,
                           const ISC_LONG*);

// Two-argument entry points only. The arguments are parsed into locals whose addresses are passed
// on, and take() frees the result buffer and turns a NULL result into kNull, so an expected value
// can be a plain number in both situations.
long long call(Age2 f, const char* a, const char* b) {
    ISC_QUAD s = ts(a), e = ts(b);
    return take(f(&s, &e));
}

// One table row. UDF_FN fills both f and name, which is why a row shows four items for five
// fields; name serves only the failure message.
struct Case {
    Age2 f;
    const char* name;
    const char* s;
    const char* e;
    long long want;
};

TEST(Ages, Examples) {
    // Days count changes of date, the time units count elapsed whole units: one second across New
    // Year is 1 day but 0 hours. Weeks count the Sundays after S up to E, weeksiso divides the day
    // difference by 7. The longest span in hours is 3652058 * 24 + 23 = 87649415.
    const Case cases[] = {
        {UDF_FN(ageindays), "2008-12-31 23:59:59", "2009-01-01 00:00:00", 1},
        {UDF_FN(ageinhours), "2008-12-31 23:59:59", "2009-01-01 00:00:00", 0},
        {UDF_FN(ageinseconds), "2008-12-31 23:59:59", "2009-01-01 00:00:00", 1},
        {UDF_FN(ageinseconds), "2008-12-31 23:59:59.9999", "2009-01-01 00:00:00.0001", 1},  // fractions ignored
        {UDF_FN(ageinweeks), "2009-09-26", "2009-09-27", 1},                                // Saturday to Sunday
        {UDF_FN(ageinweeksiso), "2009-09-26", "2009-09-27", 0},
        {UDF_FN(ageinweeks), "2009-09-20", "2009-09-26", 0},  // Sunday to Saturday
        {UDF_FN(ageinweeksiso), "2009-09-20", "2009-09-26", 0},
        {UDF_FN(ageinweeks), "2009-09-01", "2009-09-30", 4},
        {UDF_FN(ageinweeksiso), "2009-09-01", "2009-09-30", 4},
        {UDF_FN(ageinweeks), "2009-09-30", "2009-09-01", -4},
        {UDF_FN(ageinweeksiso), "2009-09-30", "2009-09-01", -4},
        {UDF_FN(ageinmonths), "2009-01-31", "2009-02-28", 0},
        {UDF_FN(ageinmonths), "2009-01-31", "2009-03-03", 1},
        {UDF_FN(ageinmonths), "2009-05-20", "2009-05-10", -1},
        {UDF_FN(ageinmonths), "2009-06-05", "2009-05-10", 0},
        {UDF_FN(ageinmonths), "2009-03-15 10:00:00", "2009-04-15 09:59:59", 0},
        {UDF_FN(ageinmonths), "2009-03-15 10:00:00", "2009-04-15 10:00:00", 1},
        {UDF_FN(ageinyears), "2008-02-29", "2009-02-28", 0},
        {UDF_FN(ageinyears), "2008-02-29", "2009-03-01", 1},
        {UDF_FN(ageinyears), "2009-06-01", "2009-03-01", -1},
        {UDF_FN(ageinyears), "2010-03-01", "2009-06-01", 0},
        {UDF_FN(ageinyears), "2010-06-01", "2009-03-01", -1},
        {UDF_FN(ageinyearsnull), "2009-06-01", "2009-03-01", kNull},
        {UDF_FN(ageinmonthsnull), "2009-05-20", "2009-05-10", kNull},
        // Before and across 1900 the days are exact.
        {UDF_FN(ageindays), "1899-12-31", "1900-01-01", 1},
        {UDF_FN(ageindays), "1800-01-01", "1900-01-01", 36524},
        {UDF_FN(ageinhours), "1899-12-31 23:00:00", "1900-01-01 01:00:00", 2},
        // The ends of the server's range.
        {UDF_FN(ageindays), "0001-01-01", "9999-12-31 23:59:59.9999", 3652058},
        {UDF_FN(daysbetween), "9999-12-31 23:59:59.9999", "0001-01-01", 3652058},
        {UDF_FN(ageinweeks), "0001-01-01", "9999-12-31", 521722},  // Monday .. Friday
        {UDF_FN(ageinmonths), "0001-01-01", "9999-12-31 23:59:59.9999", 119987},
        {UDF_FN(ageinyears), "0001-01-01", "9999-12-31 23:59:59.9999", 9998},
        {UDF_FN(ageinyears), "9999-12-31 23:59:59.9999", "0001-01-01", -9998},
        {UDF_FN(ageinhours), "0001-01-01", "9999-12-31 23:59:59.9999", 87649415},
        {UDF_FN(hoursbetween), "9999-12-31 23:59:59.9999", "0001-01-01", 87649415},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.f, c.s, c.e), c.want) << c.name << "(" << c.s << ", " << c.e << ")";
}

// Spans whose count does not fit an INTEGER are NULL, never wrapped or cut.
TEST(Ages, CountsBeyond32BitsAreNull) {
    // INT32_MAX seconds are 24855 days and 11647 seconds, hence the 03:14:07 limit from a midnight
    // start. Backwards one more second fits, because INT32_MIN is a valid result, but its absolute
    // value is not, so secondsbetween gives NULL there. In the minutes row the trailing 59 seconds
    // are dropped: 1491308 days and 127 minutes make exactly INT32_MAX.
    const Case cases[] = {
        {UDF_FN(ageinseconds), "2000-01-01", "2068-01-19 03:14:07", INT32_MAX},
        {UDF_FN(ageinseconds), "2000-01-01", "2068-01-19 03:14:08", kNull},
        {UDF_FN(ageinseconds), "2068-01-19 03:14:08", "2000-01-01", INT32_MIN},
        {UDF_FN(ageinseconds), "2068-01-19 03:14:09", "2000-01-01", kNull},
        {UDF_FN(secondsbetween), "2068-01-19 03:14:08", "2000-01-01", kNull},  // |INT32_MIN|
        {UDF_FN(ageinsecondsnull), "2000-01-01", "2100-01-01", kNull},
        {UDF_FN(ageinseconds), "0001-01-01", "9999-12-31 23:59:59.9999", kNull},
        {UDF_FN(ageinminutes), "0001-01-01", "4084-01-24 02:07:59", INT32_MAX},
        {UDF_FN(ageinminutes), "0001-01-01", "4084-01-24 02:08:00", kNull},
        {UDF_FN(ageinminutes), "4084-01-24 02:08:00", "0001-01-01", INT32_MIN},
        {UDF_FN(minutesbetween), "9999-12-31", "0001-01-01", kNull},
    };
    for (const auto& c : cases) EXPECT_EQ(call(c.f, c.s, c.e), c.want) << c.name << "(" << c.s << ", " << c.e << ")";
    // A bound applies to the exact age, so a bounded count fits again.
    ISC_QUAD s = ts("0001-01-01"), e = ts("9999-12-31");
    ISC_LONG lo = 0, on = 1, hi = 1000, off = 0;
    // The exact age is far above 32 bits, yet the maximum cuts it to 1000 before the range test.
    // With that switch off in the next call the minimum alone changes nothing and the result is
    // NULL.
    EXPECT_EQ(take(ageinsecondsthreshold(&s, &e, &lo, &on, &hi, &on)), 1000);
    EXPECT_EQ(take(ageinsecondsthreshold(&s, &e, &lo, &on, &hi, &off)), kNull);
    // Arguments are swapped, so the age is negative and the minimum lifts it to 0. The negative
    // test of the null variant sees that 0 and lets it through.
    EXPECT_EQ(take(ageinminutesthresholdnull(&e, &s, &lo, &on, &hi, &on)), 0);
}

// The five variants of every unit. S and E lie `age` units apart in both
// orders (age(S, E) = age, age(E, S) = -age).
struct Unit {
    const char* name;
    Age2 plain, null;
    Age6 threshold, thresholdnull;
    Age2 between;
    const char* s;
    const char* e;
    // Must lie from 3 to 100, because the rows of VariantRulesOfEveryUnit count on it: a maximum
    // of 2 has to cut the forward age, and a minimum of -100 must not touch the backward one.
    ISC_LONG age;
};

// Several spans sit just beside a unit boundary, so a wrong definition shows. Days give 7 though
// an hour is missing from the seventh, weeks see the Sundays of 27 September, 4 and 11 October,
// and minutes give 4 for 4 minutes 59 seconds. The months and years pairs cross into another month
// and year, so swapping them gives exactly -age.
const Unit kUnits[] = {
    {"days", ageindays, ageindaysnull, ageindaysthreshold, ageindaysthresholdnull, daysbetween, "2009-09-21 10:00:00",
     "2009-09-28 09:00:00", 7},
    {"weeks", ageinweeks, ageinweeksnull, ageinweeksthreshold, ageinweeksthresholdnull, weeksbetween,
     "2009-09-26 23:00:00", "2009-10-11 00:00:00", 3},
    {"weeksiso", ageinweeksiso, ageinweeksnulliso, ageinweeksthresholdiso, ageinweeksthresholdnulliso, weeksbetweeniso,
     "2009-09-01", "2009-09-30", 4},
    {"months", ageinmonths, ageinmonthsnull, ageinmonthsthreshold, ageinmonthsthresholdnull, monthsbetween,
     "2009-01-15 08:00:00", "2009-04-15 08:00:00", 3},
    {"years", ageinyears, ageinyearsnull, ageinyearsthreshold, ageinyearsthresholdnull, yearsbetween, "2000-02-29",
     "2009-02-28", 8},
    {"hours", ageinhours, ageinhoursnull, ageinhoursthreshold, ageinhoursthresholdnull, hoursbetween,
     "2008-12-31 23:00:00", "2009-01-01 02:30:00", 3},
    {"minutes", ageinminutes, ageinminutesnull, ageinminutesthreshold, ageinminutesthresholdnull, minutesbetween,
     "2009-09-25 14:05:09", "2009-09-25 14:10:08", 4},
    {"seconds", ageinseconds, ageinsecondsnull, ageinsecondsthreshold, ageinsecondsthresholdnull, secondsbetween,
     "2008-12-31 23:59:59", "2009-01-01 00:00:03", 4},
};

// Each unit runs through the same expectations, so a new unit needs only a row in kUnits. The
// plain age is checked first because the later expectations are all derived from it.
TEST(Ages, VariantRulesOfEveryUnit) {
    for (const auto& u : kUnits) {
        SCOPED_TRACE(u.name);
        ISC_QUAD s = ts(u.s), e = ts(u.e);
        const long long a = u.age;
        EXPECT_EQ(take(u.plain(&s, &e)), a);
        EXPECT_EQ(take(u.plain(&e, &s)), -a);
        EXPECT_EQ(take(u.null(&s, &e)), a);
        EXPECT_EQ(take(u.null(&e, &s)), kNull);
        EXPECT_EQ(take(u.between(&s, &e)), a);
        EXPECT_EQ(take(u.between(&e, &s)), a);
        EXPECT_EQ(take(u.plain(&s, &s)), 0);
        EXPECT_EQ(take(u.null(&s, &s)), 0);

        // minimum, its switch, maximum, its switch; then the result for
        // threshold(S, E), threshold(E, S) and thresholdnull(E, S).
        struct Bounds {
            ISC_LONG min, min_on, max, max_on;
            long long fwd, back, back_null;
        };
        // Larger than the age in every unit, so a minimum that takes effect by mistake changes the
        // result and is noticed.
        const ISC_LONG above = u.age + 10;
        // The maximum is applied first, then the minimum, and a bound counts only when its switch
        // is exactly 1. For days with age 7 the second row goes 7 to 5 by the maximum, then to 17
        // by the minimum; backwards -7 passes the maximum and also ends at 17.
        const Bounds rows[] = {
            {0, 0, 0, 0, a, -a, kNull},               // both off
            {above, 1, 5, 1, above, above, above},    // minimum above maximum: the minimum wins
            {-100, 1, 2, 1, 2, -a, kNull},            // only the maximum bites forward
            {above, 2, 1, 2, a, -a, kNull},           // a switch of 2 counts as off
            {above, -1, 1, INT32_MAX, a, -a, kNull},  // as do -1 and INT32_MAX
            {0, 1, 1, 0, a, 0, 0},                    // minimum 0 turns the negative age into 0
            {-1, 1, 1, 0, a, -1, kNull},              // negative test after the bounding
            {5, 1, 1, 0, std::max<long long>(a, 5), 5, 5},
            {INT32_MAX, 1, INT32_MIN, 1, INT32_MAX, INT32_MAX, INT32_MAX},
            {INT32_MIN, 0, INT32_MIN, 1, INT32_MIN, INT32_MIN, kNull},
            {INT32_MIN, 1, INT32_MAX, 1, a, -a, kNull},  // bounds that never bite
        };
        for (auto r : rows) {
            SCOPED_TRACE(testing::Message() << r.min << "," << r.min_on << "," << r.max << "," << r.max_on);
            EXPECT_EQ(take(u.threshold(&s, &e, &r.min, &r.min_on, &r.max, &r.max_on)), r.fwd);
            EXPECT_EQ(take(u.threshold(&e, &s, &r.min, &r.min_on, &r.max, &r.max_on)), r.back);
            EXPECT_EQ(take(u.thresholdnull(&e, &s, &r.min, &r.min_on, &r.max, &r.max_on)), r.back_null);
            // The forward result of thresholdnull needs no column of its own, since the negative
            // test looks at the bounded value. It turns into NULL in just one row, where a maximum
            // of INT32_MIN pulls the age down.
            const long long fwd_null = r.fwd < 0 ? kNull : r.fwd;
            EXPECT_EQ(take(u.thresholdnull(&s, &e, &r.min, &r.min_on, &r.max, &r.max_on)), fwd_null);
        }

        // Any NULL argument gives NULL.
        ISC_LONG v = 1;
        EXPECT_EQ(take(u.plain(nullptr, &e)), kNull);
        EXPECT_EQ(take(u.null(&s, nullptr)), kNull);
        EXPECT_EQ(take(u.between(nullptr, nullptr)), kNull);
        // Each round replaces one argument by NULL: i of 0 and 1 are the timestamps, 2 to 5 the
        // four bound arguments. The others stay valid, so the NULL result can come from that
        // single position.
        for (int i = 0; i < 6; ++i) {
            ISC_QUAD* q[2] = {i == 0 ? nullptr : &s, i == 1 ? nullptr : &e};
            ISC_LONG* b[4];
            for (int j = 0; j < 4; ++j) b[j] = i == j + 2 ? nullptr : &v;
            EXPECT_EQ(take(u.threshold(q[0], q[1], b[0], b[1], b[2], b[3])), kNull) << i;
            EXPECT_EQ(take(u.thresholdnull(q[0], q[1], b[0], b[1], b[2], b[3])), kNull) << i;
        }
    }
}

// ---- Independent definitions -------------------------------------------------

namespace chr = std::chrono;

// The civil fields from the client library, days from <chrono>.
struct Fields {
    long long year;
    int month, day;
    long long secs;  // of the day
    long long days;  // since 1970-01-01
};

// Splits a timestamp into whole seconds and civil fields, so the fraction of a second is dropped
// here, as the units under test ignore it. The day number goes through <chrono> instead of being
// read from the high word, which keeps the expectation independent of the stored form.
Fields fields(const ISC_QUAD& q) {
    struct tm t {};
    isc_decode_date(&q, &t);
    const chr::year_month_day ymd{chr::year{t.tm_year + 1900}, chr::month{static_cast<unsigned>(t.tm_mon + 1)},
                                  chr::day{static_cast<unsigned>(t.tm_mday)}};
    return {t.tm_year + 1900LL, t.tm_mon + 1, t.tm_mday, t.tm_hour * 3600LL + t.tm_min * 60 + t.tm_sec,
            chr::sys_days{ymd}.time_since_epoch().count()};
}

// Division rounding down, where C++ rounds towards zero: -1 gives -1, -7 gives -1 and -8 gives -2.
// Plain division would merge the weeks on either side of zero and lose a Sunday for spans that
// cross it.
long long floor7(long long v) { return v >= 0 ? v / 7 : -((-v + 6) / 7); }

// Only differences of this value mean anything, as the constant cancels out. Day 2, a Saturday,
// gives -1 and day 3, the Sunday, gives 0, so the step between them counts as one week.
long long sundays_through(long long days) {
    // 1970-01-04 was a Sunday: the number of Sundays up to `days`, offset by a constant.
    return floor7(days - 3);
}

// S shifted by k months (or years), its day and time kept, not after E.
using Key = std::tuple<long long, int, long long>;
// Tuples compare from left to right, so the day and the time matter only when the months are
// equal. The day is not cut to the length of the month: 31 January plus one month stays at day 31
// of February, which is after 28 February but before 3 March.
Key key(long long months, const Fields& f) { return {months, f.day, f.secs}; }
// Numbers months without a gap at New Year: December 2008 is 24107 and January 2009 is 24108.
long long month_index(const Fields& f) { return f.year * 12 + (f.month - 1); }

// Finds the largest k for which A shifted by k units is not after B. B must not lie before A, so
// that k = 0 fits. The upper limits exceed the longest spans in the range, 9998 years and 119987
// months.
long long completed(const Fields& a, const Fields& b, bool in_years) {
    long long lo = 0, hi = in_years ? 10000 : 120000;
    // True up to some k and false from there on, which the binary search depends on. For 29
    // February 2008 and k = 1 the year form compares day 29 of February 2009: 28 February is too
    // early, 1 March is enough.
    auto fits = [&](long long k) {
        if (in_years)
            return std::make_tuple(a.year + k, a.month, a.day, a.secs) <= std::make_tuple(b.year, b.month, b.day, b.secs);
        return key(month_index(a) + k, a) <= key(month_index(b), b);
    };
    while (lo < hi) {
        // Rounds up on purpose. With lo = 4 and hi = 5 the middle is 5 and either branch ends the
        // loop; rounding down would give 4, set lo to 4 again and never finish.
        const long long mid = (lo + hi + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// Completed months or years from S to E; backwards, minus those from E to S,
// and -1 when E lies before S in the same month (year).
long long completed_signed(const Fields& s, const Fields& e, bool in_years) {
    const auto at = [](const Fields& f) { return std::make_tuple(f.days, f.secs); };
    // Equal instants must take this branch and give 0; otherwise they would reach the same-month
    // rule below and become -1.
    if (at(e) >= at(s)) return completed(s, e, in_years);
    const bool same = in_years ? s.year == e.year : month_index(s) == month_index(e);
    // From 20 May back to 10 May gives -1, while from 5 June back to 10 May gives 0: the months
    // differ, and no full month lies between them.
    return same ? -1 : -completed(e, s, in_years);
}

// Uses the same sentinel that take() returns for a NULL result, so expected and actual values
// compare directly. Days, weeks, months and years skip this check, since their largest value is
// 3652058.
long long fit32(long long v) { return v < INT32_MIN || v > INT32_MAX ? kNull : v; }

struct Expected {
    long long days, weeks, weeksiso, months, years, hours, minutes, seconds;
};

Expected expected(const ISC_QUAD& qs, const ISC_QUAD& qe) {
    const Fields s = fields(qs), e = fields(qe);
    const chr::seconds ts_s = chr::sys_days{chr::days{s.days}}.time_since_epoch() + chr::seconds{s.secs};
    const chr::seconds ts_e = chr::sys_days{chr::days{e.days}}.time_since_epoch() + chr::seconds{e.secs};
    const chr::seconds d = ts_e - ts_s;
    // The order must follow the fields of Expected. Both the division by 7 and duration_cast cut
    // towards zero, so six days back are 0 ISO weeks and 90 seconds back are -1 minute, whereas
    // the Sunday count depends on where the span lies.
    return {e.days - s.days,
            sundays_through(e.days) - sundays_through(s.days),
            (e.days - s.days) / 7,
            completed_signed(s, e, false),
            completed_signed(s, e, true),
            fit32(chr::duration_cast<chr::hours>(d).count()),
            fit32(chr::duration_cast<chr::minutes>(d).count()),
            fit32(d.count())};
}

// Builds a timestamp straight from its two words: a day number counted from 17 November 1858 and
// the time of day in ten-thousandths of a second. The largest time, 86399 * 10000 + 9999 =
// 863999999, fits the low word.
ISC_QUAD at(long long dn, long long secs, int frac = 0) {
    return {static_cast<ISC_LONG>(dn), static_cast<ISC_ULONG>(secs * 10000 + frac)};
}

// The two are 3652058 days apart, the same figure the day examples expect for the full range.
constexpr long long kFirst = -678575, kLast = 2973483;  // 0001-01-01, 9999-12-31

// Pairs over the whole range, near each other, on month ends and 29 February,
// equal, and with times of day that decide a completed month or year.
std::vector<std::pair<ISC_QUAD, ISC_QUAD>> sample_pairs() {
    // The fixed seed makes a failure repeatable with the same build. Another compiler or library
    // may draw other pairs, because the distribution's algorithm and the evaluation order of the
    // nested uni() calls are not fixed by the standard.
    std::mt19937_64 rng(20090925);
    auto uni = [&](long long lo, long long hi) { return std::uniform_int_distribution<long long>(lo, hi)(rng); };
    std::vector<std::pair<ISC_QUAD, ISC_QUAD>> pairs;
    for (int i = 0; i < 20000; ++i) {
        const long long d1 = uni(kFirst, kLast), t1 = uni(0, 86399);
        pairs.push_back({at(d1, t1, static_cast<int>(uni(0, 9999))), at(uni(kFirst, kLast), uni(0, 86399))});
        // Near: same day or a shift by whole months or years, with the day of
        // the month and the time of day at, just before or just after S's.
        struct tm t {};
        const ISC_QUAD q = at(d1, t1);
        isc_decode_date(&q, &t);
        // About one round in four moves by whole years, up to 50 either way, the rest by up to 40
        // months. A shift of 0 is possible and exercises the rule for two dates in the same month.
        const long long months = uni(0, 3) == 0 ? 12 * uni(-50, 50) : uni(-40, 40);
        const long long mi = (t.tm_year + 1900LL) * 12 + t.tm_mon + months;
        const long long y = mi / 12;
        // Leaves out a shifted date beyond the years 1 to 9999. The random pair of this round has
        // already been stored, so such a round adds one pair instead of four. Past this point mi
        // is positive, so the remainder below gives a month from 0 to 11.
        if (y < 1 || y > 9999) continue;
        const int m = static_cast<int>(mi % 12) + 1;
        const chr::year_month_day_last ml{chr::year{static_cast<int>(y)},
                                          chr::month_day_last{chr::month{static_cast<unsigned>(m)}}};
        const int last = static_cast<int>(static_cast<unsigned>(ml.day()));
        // Kept within the target month, as the day may not exist there: the 31st moved into a
        // 30-day month becomes the 30th.
        const int day = std::clamp(t.tm_mday + static_cast<int>(uni(-1, 1)), 1, last);
        // Moves the time by at most two seconds, and not at all in 5 of 9 draws, so exact equality
        // is well covered. The clamp keeps it on the same day, otherwise dn would no longer match.
        const long long secs = std::clamp<long long>(t1 + uni(-1, 1) * uni(0, 2), 0, 86399);
        // 40587 is the timestamp day number of 1970-01-01 and converts the <chrono> count into the
        // one at() takes.
        const long long dn =
            chr::sys_days{chr::year_month_day{chr::year{static_cast<int>(y)}, chr::month{static_cast<unsigned>(m)},
                                              chr::day{static_cast<unsigned>(day)}}}
                .time_since_epoch()
                .count() +
            40587;
        pairs.push_back({q, at(dn, secs)});
        pairs.push_back({at(dn, secs), q});
        pairs.push_back({q, q});
    }
    // Month ends and leap days against each other, at equal and neighbouring times.
    const char* days[] = {"2008-02-29", "2009-02-28", "2009-03-01", "2012-02-29", "2009-01-31", "2009-04-30",
                          "2009-05-31", "2000-02-29", "1900-02-28", "1900-03-01", "0004-02-29", "9996-02-29",
                          "0001-01-01", "9999-12-31", "1899-12-31", "1900-01-01"};
    // Adds 16 * 16 * 3 * 5 = 3840 pairs. Only the day number of ts() is used, the times come from
    // sa and sb; 43199, 43200 and 43201 lie just before, on and just after noon and decide whether
    // a month or year is complete.
    for (const char* a : days)
        for (const char* b : days)
            for (long long sa : {0LL, 43200LL, 86399LL})
                for (long long sb : {0LL, 43199LL, 43200LL, 43201LL, 86399LL})
                    pairs.push_back({at(ts(a).gds_quad_high, sa), at(ts(b).gds_quad_high, sb)});
    return pairs;
}

TEST(Ages, EveryUnitMatchesAnIndependentDefinition) {
    // ASSERT stops at the first differing pair, as one wrong rule could otherwise report thousands
    // of them.
    for (auto [s, e] : sample_pairs()) {
        const Expected x = expected(s, e);
        SCOPED_TRACE(datefix::text(s) + " -> " + datefix::text(e));
        ASSERT_EQ(take(ageindays(&s, &e)), x.days);
        ASSERT_EQ(take(ageinweeks(&s, &e)), x.weeks);
        ASSERT_EQ(take(ageinweeksiso(&s, &e)), x.weeksiso);
        ASSERT_EQ(take(ageinmonths(&s, &e)), x.months);
        ASSERT_EQ(take(ageinyears(&s, &e)), x.years);
        ASSERT_EQ(take(ageinhours(&s, &e)), x.hours);
        ASSERT_EQ(take(ageinminutes(&s, &e)), x.minutes);
        ASSERT_EQ(take(ageinseconds(&s, &e)), x.seconds);
        // The intern_ routines return the number itself, not a buffer, so their results must not
        // go through take().
        ASSERT_EQ(intern_ageinweeks(&s, &e), x.weeks);
        ASSERT_EQ(intern_ageinweeksiso(&s, &e), x.weeksiso);
        ASSERT_EQ(intern_ageinmonths(&s, &e), x.months);
        ASSERT_EQ(intern_ageinyears(&s, &e), x.years);
    }
}

// Every variant of every unit at the first and last instants of the server's
// range follows the plain age through the variant rules.
TEST(Ages, EveryVariantAtTheEndsOfTheRange) {
    const ISC_QUAD ends[] = {ts("0001-01-01 00:00:00"), ts("9999-12-31 23:59:59.9999")};
    for (const auto& u : kUnits) {
        for (ISC_QUAD s : ends) {
            for (ISC_QUAD e : ends) {
                SCOPED_TRACE(std::string(u.name) + " " + datefix::text(s) + " -> " + datefix::text(e));
                // The plain age is the reference here, so this test shows that the variants agree
                // with each other; the numbers themselves are checked by the other tests.
                const long long a = take(u.plain(&s, &e));
                const bool fits = a != kNull;
                EXPECT_EQ(take(u.null(&s, &e)), fits && a >= 0 ? a : kNull);
                EXPECT_EQ(take(u.between(&s, &e)), fits ? (a < 0 ? -a : a) : kNull);
                ISC_LONG lo = -5, on = 1, hi = 5, off = 0;
                // Without a usable plain age, as for minutes and seconds across the full range,
                // the direction follows from the day numbers. The exact age is then far outside -5
                // to 5, so it ends on one of the bounds.
                const long long bounded = fits ? std::clamp(a, -5LL, 5LL) : (s.gds_quad_high < e.gds_quad_high ? 5 : -5);
                EXPECT_EQ(take(u.threshold(&s, &e, &lo, &on, &hi, &on)), bounded);
                EXPECT_EQ(take(u.thresholdnull(&s, &e, &lo, &on, &hi, &on)), bounded < 0 ? kNull : bounded);
                EXPECT_EQ(take(u.threshold(&s, &e, &lo, &off, &hi, &off)), a);
            }
        }
    }
}

TEST(Ages, YearThresholdRoutine) {
    ISC_QUAD s = ts("2000-06-01"), e = ts("2009-05-31");
    // One day short of nine years, so 8. Bounds are passed by value here; the next call goes from
    // 8 to 5 and then up to 10, and the last one ignores its minimum because the switch is 2.
    EXPECT_EQ(intern_ageinyearsthreshold(&s, &e, 0, 0, 0, 0), 8);
    EXPECT_EQ(intern_ageinyearsthreshold(&s, &e, 10, 1, 5, 1), 10);
    EXPECT_EQ(intern_ageinyearsthreshold(&s, &e, 0, 1, 5, 1), 5);
    EXPECT_EQ(intern_ageinyearsthreshold(&e, &s, 0, 1, 5, 1), 0);
    EXPECT_EQ(intern_ageinyearsthreshold(&e, &s, 0, 2, 5, 1), -8);
}

// ---- Working days and weekday counts -----------------------------------------

int iso_weekday(long long dn) {
    // Day number 0 was a Wednesday, hence the 3. The second remainder is for days before it: -4
    // gives -1, then 6, a Saturday.
    const int w = static_cast<int>(((dn + 3) % 7 + 7) % 7);  // 0 = Sunday
    return w == 0 ? 7 : w;
}

// The working-day rule, with counts[g] the day-by-day count of weekday g.
long long working_by_counts(long long w, long long code, const long long* counts) {
    // Takes the digits from the last to the first, so 67 removes Sundays before Saturdays. A code
    // of 0 or below leaves w unchanged, and the digits 0, 8 and 9 remove nothing.
    for (; code > 0; code /= 10) {
        const int g = static_cast<int>(code % 10);
        const long long k = g >= 1 && g <= 7 ? counts[g] : 0;
        // The sign is tested anew for each digit, so a count that has reached 0 grows again.
        // Saturday to Sunday with 67 starts at 1, drops to 0 for the Sunday and returns to 1 for
        // the Saturday.
        w = w > 0 ? w - k : w + k;
    }
    return w;
}

TEST(Ages, WorkingDaysAndWeekdayCountsMatchADayByDayCount) {
    const ISC_LONG codes[] = {67, 7, 567, 0, -1, 8, 9, 77, 1234567, 60, 1000000007, INT32_MAX, INT32_MIN};
    const long long first = ts("2009-09-21").gds_quad_high;  // a Monday
    // Starts on each of the seven weekdays, so every alignment of the span to the week occurs.
    for (long long start = first; start < first + 7; ++start) {
        long long counts[8] = {};
        for (long long n = 0; n <= 3000; ++n) {
            // Counted before the comparison, so both the first and the last day are included: n =
            // 0 already holds one day.
            ++counts[iso_weekday(start + n)];
            ISC_QUAD a = at(start, 3600), b = at(start + n, 7200);
            for (ISC_LONG g = -1; g <= 9; ++g) {
                const long long want = g >= 1 && g <= 7 ? counts[g] : 0;
                ASSERT_EQ(take(countweekdays(&a, &b, &g)), want) << n << " " << g;
                // Swapped arguments on purpose: the weekday count does not depend on their order.
                ASSERT_EQ(intern_countweekdays(&b, &a, g), want) << n << " " << g;
            }
            for (ISC_LONG code : codes) {
                const long long fwd = working_by_counts(n, code, counts);
                const long long back = working_by_counts(-n, code, counts);
                ASSERT_EQ(take(ageinworkingdays(&a, &b, &code)), fwd) << n << " " << code;
                ASSERT_EQ(take(ageinworkingdays(&b, &a, &code)), back) << n << " " << code;
                ASSERT_EQ(take(workingdaysbetween(&b, &a, &code)), back < 0 ? -back : back) << n << " " << code;
            }
        }
    }
}

TEST(Ages, WorkingDayExamples) {
    struct Row {
        const char* s;
        const char* e;
        ISC_LONG code;
        long long want;
    };
    // September 2009 has 29 days between its ends, less 4 Saturdays and 4 Sundays, which gives 21.
    // With 1234567 the 7 days lose one for each of Sunday to Tuesday, down to 1, and then two
    // Mondays, as both ends are Mondays, giving -1.
    const Row rows[] = {
        {"2009-09-21", "2009-09-28", 67, 5},        {"2009-09-28", "2009-09-21", 67, -5},
        {"2009-09-01", "2009-09-30", 67, 21},       {"2009-09-26", "2009-09-27", 67, 1},
        {"2009-09-01", "2009-09-30", 0, 29},        {"2009-09-01", "2009-09-30", -67, 29},
        {"2009-09-21", "2009-09-28", 77, 5},  // a digit twice is taken out twice
        {"2009-09-21", "2009-09-28", 1234567, -1},  {"0001-01-01", "9999-12-31 23:59:59.9999", 67, 2608614},
        {"9999-12-31", "0001-01-01", 67, -2608614},
    };
    for (auto r : rows) {
        ISC_QUAD s = ts(r.s), e = ts(r.e);
        EXPECT_EQ(take(ageinworkingdays(&s, &e, &r.code)), r.want) << r.s << " " << r.e << " " << r.code;
    }
    ISC_QUAD s = ts("2009-09-01"), e = ts("2009-09-30");
    // The minimum of 25 lies above the maximum of 10 and the unbounded count is 21, so the three
    // switch settings below give three different results: 25, 10 and 21.
    ISC_LONG g1 = 1, g0 = 0, g8 = 8, code = 67, lo = 25, on = 1, hi = 10, off = 0;
    EXPECT_EQ(take(countweekdays(&s, &e, &g1)), 4);
    EXPECT_EQ(take(countweekdays(&e, &s, &g1)), 4);
    EXPECT_EQ(take(countweekdays(&s, &e, &g0)), 0);
    EXPECT_EQ(take(countweekdays(&s, &e, &g8)), 0);
    ISC_QUAD mon = ts("2009-09-21 10:00:00"), mon2 = ts("2009-09-21 08:00:00");
    // The second time is earlier on the same Monday, and the day still counts once.
    EXPECT_EQ(take(countweekdays(&mon, &mon2, &g1)), 1);
    EXPECT_EQ(take(ageinworkingdaysthreshold(&s, &e, &lo, &on, &hi, &on, &code)), 25);
    EXPECT_EQ(take(ageinworkingdaysthreshold(&s, &e, &lo, &off, &hi, &on, &code)), 10);
    EXPECT_EQ(take(ageinworkingdaysthreshold(&s, &e, &lo, &off, &hi, &off, &code)), 21);
    EXPECT_EQ(take(ageinworkingdaysthreshold(&s, &e, &lo, &off, &hi, &off, nullptr)), kNull);
    EXPECT_EQ(take(ageinworkingdays(&s, nullptr, &code)), kNull);
    EXPECT_EQ(take(workingdaysbetween(&s, &e, nullptr)), kNull);
    EXPECT_EQ(take(countweekdays(nullptr, &e, &g1)), kNull);
}

TEST(Ages, DayCount) {
    // From 1900 on the value is the number of days since 1900-01-01, without the time of day: 100
    // * 365 + 24 leap days = 36524 for 2000-01-01. The two earlier rows expect the zero-based day
    // within their own year, not a negative count.
    const std::pair<const char*, long long> rows[] = {{"1900-01-01 23:59:59", 0},
                                                      {"2000-01-01", 36524},
                                                      {"1899-12-31", 364},
                                                      {"0001-01-01", 0},
                                                      {"9999-12-31", 2958463}};
    for (auto [t, want] : rows) {
        ISC_QUAD q = ts(t);
        EXPECT_EQ(take(dtime(&q)), want) << t;
    }
    EXPECT_EQ(take(dtime(nullptr)), kNull);
}

}  // namespace
