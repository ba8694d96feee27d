// Ages and differences.
//
// One computation per unit, S and E by reference to an exact 64-bit age; the
// five variants are one rule (finish) applied to that value, so every unit
// bounds, tests for negatives and takes absolute values the same way. Days
// are counted between the server's day numbers, so ages before and across
// 1900 are exact (the day count since 1900 starts every year before 1900
// afresh). The working days and the weekday count take constant time.
#include "date_functions/ages.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "date_functions/timediff.h"
#include "shared/calendar.h"
#include "udf/registry.h"

namespace {

using namespace udf::cal;

using Age = std::int64_t (*)(const ISC_QUAD& s, const ISC_QUAD& e);

// The high word of a timestamp is its day number; the time of day plays no part in it. Differences
// of these numbers run straight through 1900.
std::int64_t day_of(const ISC_QUAD& t) { return t.gds_quad_high; }
// Integer division drops the fraction of the second, so two timestamps that differ only below one
// second count as the same moment in the month and year comparisons.
std::int64_t secs_of(const ISC_QUAD& t) { return t.gds_quad_low / kUnitsPerSecond; }

// ISO weekday number, 1 = Monday .. 7 = Sunday.
int iso_weekday(std::int64_t dn) {
    // weekday() numbers Sunday 0, and only that value has to be mapped; Monday 1 to Saturday 6
    // already agree with the ISO numbers.
    const int w = weekday(dn);
    return w == 0 ? 7 : w;
}

// A timestamp's place in its month and year: compared as (month, day, secs).
struct Place {
    // Held in 64 bits so that the year difference and its product with 12 in months() are computed
    // in 64 bits too.
    std::int64_t year;
    int month;
    int day;
    std::int64_t secs;
};
// Splits a timestamp once into the parts that months() and years() compare, with the day number
// resolved by civil() and the time cut to whole seconds.
Place place(const ISC_QUAD& t) {
    const Civil c = civil(day_of(t));
    return {c.year, c.month, c.day, secs_of(t)};
}
// Strictly before: an equal day and second is not before, so a month is complete at the very
// second it is reached. 15 January 08:00:00 to 15 April 08:00:00 is three months, and one second
// earlier it is two.
bool day_before(const Place& a, const Place& b) { return a.day < b.day || (a.day == b.day && a.secs < b.secs); }
// Compares month first, then day and second through day_before. The year is left out, because
// years() has already taken the year difference.
bool before_in_year(const Place& a, const Place& b) {
    return a.month < b.month || (a.month == b.month && day_before(a, b));
}

// Times of day are ignored: 21 September 10:00 to 28 September 09:00 gives 7, although an hour is
// missing from the seventh day.
std::int64_t days(const ISC_QUAD& s, const ISC_QUAD& e) { return day_of(e) - day_of(s); }

// Sunday-to-Saturday weeks from the week of S to the week of E.
std::int64_t weeks(const ISC_QUAD& s, const ISC_QUAD& e) {
    // Subtracting the weekday takes each date back to the Sunday of its week, so the difference is
    // a multiple of 7 and the division is exact for either sign. Saturday 2009-09-26 goes back to
    // the 20th, Sunday 2009-10-11 stays where it is, and 21 / 7 gives 3. This relies on Sunday
    // being 0.
    return ((day_of(e) - weekday(day_of(e))) - (day_of(s) - weekday(day_of(s)))) / 7;
}

// Division truncates toward zero, so exchanging S and E changes only the sign: 29 days give 4 and
// -29 days give -4. Unlike weeks(), it does not matter on which weekday the span begins.
std::int64_t seven_day_spans(const ISC_QUAD& s, const ISC_QUAD& e) { return days(s, e) / 7; }

// Completed months (years): the calendar difference, less one when E's place
// in the month (year) lies before S's; for a negative difference, plus one
// when S's place lies before E's.
std::int64_t months(const ISC_QUAD& s, const ISC_QUAD& e) {
    // Both timestamps are split up first; the month count then comes from years and months alone
    // and is corrected by at most one for the day and time.
    const Place ps = place(s), pe = place(e);
    std::int64_t m = 12 * (pe.year - ps.year) + (pe.month - ps.month);
    // A difference of 0 takes this branch too, so 15 January to 10 January of one year gives -1.
    if (m >= 0) {
        // The last month has begun but is not complete: 31 January to 28 February starts as 1 and
        // becomes 0, because day 28 lies before day 31.
        if (day_before(pe, ps)) --m;
    } else if (day_before(ps, pe)) {
        // Moves a negative count toward zero when the last month backwards is not complete: 10
        // April to 15 January starts as -3 and becomes -2, while 15 April to 15 January at the
        // same time of day stays at -3.
        ++m;
    }
    return m;
}

// The same scheme as months(), with the place in the year in the role of the place in the month.
std::int64_t years(const ISC_QUAD& s, const ISC_QUAD& e) {
    const Place ps = place(s), pe = place(e);
    std::int64_t y = pe.year - ps.year;
    if (y >= 0) {
        // 2000-02-29 to 2009-02-28 starts as 9 and becomes 8, since day 28 lies before day 29. In
        // a common year the ninth year is therefore complete on 1 March.
        if (before_in_year(pe, ps)) --y;
    } else if (before_in_year(ps, pe)) {
        // The mirror case: when S lies earlier in its year than E in its own, the last year
        // backwards is not complete and the count moves one toward zero.
        ++y;
    }
    return y;
}

// Hours, minutes and seconds: the time difference, truncated toward zero.
// Its magnitude stays below 2^49, exact in a long double and an int64.
template <char Unit>
std::int64_t time_units(const ISC_QUAD& s, const ISC_QUAD& e) {
    // The unit is passed on as text, so the single letter needs its terminating zero. Taking the
    // letter as a template parameter leaves a function with just S and E, which is the signature
    // that Age requires.
    static constexpr char unit[2] = {Unit, '\0'};
    // E is passed first, which makes the result positive when E is the later one. trunc drops the
    // started unit for both signs: 4 minutes 59 seconds give 4 minutes, and the reverse order
    // gives -4.
    return static_cast<std::int64_t>(std::trunc(intern_zeitdifferenz(&e, &s, unit)));
}

// Days with ISO weekday g among the dates from the earlier to the later of
// day numbers x and y, both included.
std::int64_t count_weekday(std::int64_t x, std::int64_t y, std::int64_t g) {
    // working_days passes single decimal digits, so the digits 0, 8 and 9 end here and take
    // nothing out.
    if (g < 1 || g > 7) return 0;
    // From here on x is the earlier day, so n is not negative and the order of the arguments has
    // no influence on the count.
    if (y < x) std::swap(x, y);
    // n is the distance, not the number of dates: x to y with both ends included are n + 1 dates.
    // Each full week in n holds g exactly once, which leaves n % 7 + 1 dates to examine by
    // weekday.
    const std::int64_t n = y - x;
    std::int64_t count = n / 7;
    const int ge = iso_weekday(x), gl = iso_weekday(y);
    // One date is left over and x and y share its weekday, so it counts only when that weekday is
    // g.
    if (n % 7 == 0) return count + (g == ge);
    // The leftover dates run from weekday ge up to gl without passing Sunday. For 1 to 30
    // September 2009, n is 29: four weeks, and a rest from Tuesday (2) to Wednesday (3). Monday is
    // not in the rest, so its count stays 4.
    if (ge <= gl) return count + (ge <= g && g <= gl);
    // The leftover dates pass from Sunday to Monday, so g is in them when it lies at or after ge,
    // or at or before gl. From a Friday (5) to the next Monday (1), Saturday matches through 6 >=
    // 5 and Monday through 1 <= 1.
    return count + (g >= ge || g <= gl);
}

// The day difference with the weekdays of the code's digits taken out, from
// the units digit up; each digit moves the running value toward zero while it
// is positive, and away from it once it is zero or negative.
std::int64_t working_days(const ISC_QUAD& s, const ISC_QUAD& e, std::int64_t code) {
    // Starts from the plain day difference, which leaves out one end, while count_weekday includes
    // both. Monday 21 to Monday 28 September with code 67 runs 7, then 6 after the Sunday and 5
    // after the Saturday.
    std::int64_t w = days(s, e);
    // A code of 0 or less skips the loop and leaves the day difference. The digits are handled
    // independently, so a digit that is given twice is also taken out twice.
    for (; code > 0; code /= 10) {
        const std::int64_t k = count_weekday(day_of(s), day_of(e), code % 10);
        // The count k has no sign of its own, so the sign of the running value decides the
        // direction, tested afresh for each digit: -7 becomes -6 and then -5 for code 67.
        w = w > 0 ? w - k : w + k;
    }
    return w;
}

// Selects the steps that finish() applies; Plain applies none of them except the test for 32 bits.
enum class Variant { Plain, Null, Threshold, ThresholdNull, Between };

// The limits and their switches, widened to 64 bits so that they compare directly with the exact
// age. The defaults leave both switches off, which is what the variants without bounds pass.
struct Bounds {
    std::int64_t min = 0, min_on = 0, max = 0, max_on = 0;
};

// One decision: the minimum when it applies, else the maximum when it applies.
std::int64_t bounded(std::int64_t a, const Bounds& b) {
    // A switch counts only when it is exactly 1. Returning here means that the minimum is not
    // compared with the maximum: with a minimum of 5 and a maximum of 2, an age of 3 gives 5.
    if (b.min_on == 1 && a < b.min) return b.min;
    if (b.max_on == 1 && a > b.max) return b.max;
    return a;
}

// The variant's result from the exact age: bounded first, then NULL for a
// negative value where the variant says so, and NULL for a value outside 32 bits.
ISC_LONG* finish(Variant v, std::int64_t a, const Bounds& b = {}) {
    // Bounding has to come before the test for negatives: an age of -3 with an active minimum of 0
    // becomes 0 and is returned by ThresholdNull, while without the minimum it stays -3 and gives
    // NULL.
    if (v == Variant::Threshold || v == Variant::ThresholdNull) a = bounded(a, b);
    // Negated in 64 bits, so -2147483648 becomes 2147483648 without overflow and is then turned
    // into NULL by the range test.
    if (v == Variant::Between && a < 0) a = -a;
    if ((v == Variant::Null || v == Variant::ThresholdNull) && a < 0) return nullptr;
    // Tested on the final value, not on the raw age: an age beyond 32 bits that an active maximum
    // lowers into the range still gives a result. The test must precede the cast, which would
    // otherwise change the value.
    if (a < INT32_MIN || a > INT32_MAX) return nullptr;
    return udf::result_value<ISC_LONG>(static_cast<ISC_LONG>(a));
}

// Joins the NULL test, the computation and the variant. The computation A is a template argument,
// so one body serves all units; the number of arguments chooses between this form and the one with
// bounds.
template <Age A>
ISC_LONG* age(Variant v, const ISC_QUAD* s, const ISC_QUAD* e) {
    // Must stay ahead of the next line, which dereferences both pointers.
    if (udf::any_null(s, e)) return nullptr;
    return finish(v, A(*s, *e));
}

// The form with bounds, used by Threshold and ThresholdNull.
template <Age A>
ISC_LONG* age(Variant v, const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* min, const ISC_LONG* min_on,
              const ISC_LONG* max, const ISC_LONG* max_on) {
    // The bounds are tested along with the timestamps, so a NULL minimum or maximum gives NULL
    // even when its switch is off.
    if (udf::any_null(s, e, min, min_on, max, max_on)) return nullptr;
    return finish(v, A(*s, *e), {*min, *min_on, *max, *max_on});
}

}  // namespace

// Defines the five entry points of one unit. The position of a name alone decides its variant, so
// two names exchanged in a row would compile and return each other's results. The names and their
// order have to match the declarations in ages.h.
#define UDF_AGE_DEFINITIONS(AGE, PLAIN, NULLV, THRESHOLD, THRESHOLDNULL, BETWEEN)                                     \
    UDF_EXPORT ISC_LONG* PLAIN(const ISC_QUAD* s, const ISC_QUAD* e) { return age<AGE>(Variant::Plain, s, e); }       \
    UDF_EXPORT ISC_LONG* NULLV(const ISC_QUAD* s, const ISC_QUAD* e) { return age<AGE>(Variant::Null, s, e); }        \
    UDF_EXPORT ISC_LONG* THRESHOLD(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* min, const ISC_LONG* min_on, \
                                   const ISC_LONG* max, const ISC_LONG* max_on) {                                     \
        return age<AGE>(Variant::Threshold, s, e, min, min_on, max, max_on);                                          \
    }                                                                                                                 \
    UDF_EXPORT ISC_LONG* THRESHOLDNULL(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* min,                     \
                                       const ISC_LONG* min_on, const ISC_LONG* max, const ISC_LONG* max_on) {         \
        return age<AGE>(Variant::ThresholdNull, s, e, min, min_on, max, max_on);                                      \
    }                                                                                                                 \
    UDF_EXPORT ISC_LONG* BETWEEN(const ISC_QUAD* s, const ISC_QUAD* e) { return age<AGE>(Variant::Between, s, e); }

// One row per unit. The names with iso are bound to seven_day_spans, so they count spans of seven
// days from S and not numbered calendar weeks.
UDF_AGE_DEFINITIONS(days, ageindays, ageindaysnull, ageindaysthreshold, ageindaysthresholdnull, daysbetween)
UDF_AGE_DEFINITIONS(weeks, ageinweeks, ageinweeksnull, ageinweeksthreshold, ageinweeksthresholdnull, weeksbetween)
UDF_AGE_DEFINITIONS(seven_day_spans, ageinweeksiso, ageinweeksnulliso, ageinweeksthresholdiso,
                    ageinweeksthresholdnulliso, weeksbetweeniso)
UDF_AGE_DEFINITIONS(months, ageinmonths, ageinmonthsnull, ageinmonthsthreshold, ageinmonthsthresholdnull, monthsbetween)
UDF_AGE_DEFINITIONS(years, ageinyears, ageinyearsnull, ageinyearsthreshold, ageinyearsthresholdnull, yearsbetween)
UDF_AGE_DEFINITIONS(time_units<'h'>, ageinhours, ageinhoursnull, ageinhoursthreshold, ageinhoursthresholdnull,
                    hoursbetween)
UDF_AGE_DEFINITIONS(time_units<'m'>, ageinminutes, ageinminutesnull, ageinminutesthreshold, ageinminutesthresholdnull,
                    minutesbetween)
UDF_AGE_DEFINITIONS(time_units<'s'>, ageinseconds, ageinsecondsnull, ageinsecondsthreshold, ageinsecondsthresholdnull,
                    secondsbetween)

UDF_EXPORT ISC_LONG* ageinworkingdays(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* code) {
    // The code is dereferenced below as well, so it belongs in the NULL test; a NULL code does not
    // mean that no weekdays are taken out.
    if (udf::any_null(s, e, code)) return nullptr;
    return finish(Variant::Plain, working_days(*s, *e, *code));
}

UDF_EXPORT ISC_LONG* ageinworkingdaysthreshold(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* min,
                                               const ISC_LONG* min_on, const ISC_LONG* max, const ISC_LONG* max_on,
                                               const ISC_LONG* code) {
    if (udf::any_null(s, e, min, min_on, max, max_on, code)) return nullptr;
    // The bounds apply to the value after the weekdays are taken out, not to the day difference:
    // 21 to 28 September with code 67 gives 5, which a maximum of 3 lowers to 3.
    return finish(Variant::Threshold, working_days(*s, *e, *code), {*min, *min_on, *max, *max_on});
}

UDF_EXPORT ISC_LONG* workingdaysbetween(const ISC_QUAD* s, const ISC_QUAD* e, const ISC_LONG* code) {
    if (udf::any_null(s, e, code)) return nullptr;
    // The sign is dropped after the weekdays are taken out, so 28 back to 21 September with code
    // 67 goes from -7 to -5 and ends as 5.
    return finish(Variant::Between, working_days(*s, *e, *code));
}

UDF_EXPORT ISC_LONG* countweekdays(const ISC_QUAD* a, const ISC_QUAD* b, const ISC_LONG* g) {
    if (udf::any_null(a, b, g)) return nullptr;
    // The count is never negative and does not depend on the order of the dates, so Plain is the
    // only variant this function needs.
    return finish(Variant::Plain, count_weekday(day_of(*a), day_of(*b), *g));
}

UDF_EXPORT ISC_LONG* dtime(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    // Passes the result of intern_dtime on directly, without finish(). That count is not the day
    // number used by the ages, so differences of dtime values need not equal ageindays for dates
    // before 1900.
    return udf::result_value<ISC_LONG>(intern_dtime(ts));
}

// These routines dereference their arguments at once, so the caller must have excluded NULL. The
// cast has no range test in front of it; between the years 1 and 9999 even the months stay below
// 120,000 and fit an int.
UDF_EXPORT int intern_ageinweeks(const ISC_QUAD* s, const ISC_QUAD* e) { return static_cast<int>(weeks(*s, *e)); }
UDF_EXPORT int intern_ageinweeksiso(const ISC_QUAD* s, const ISC_QUAD* e) {
    return static_cast<int>(seven_day_spans(*s, *e));
}
UDF_EXPORT int intern_ageinmonths(const ISC_QUAD* s, const ISC_QUAD* e) { return static_cast<int>(months(*s, *e)); }
UDF_EXPORT int intern_ageinyears(const ISC_QUAD* s, const ISC_QUAD* e) { return static_cast<int>(years(*s, *e)); }
UDF_EXPORT int intern_ageinyearsthreshold(const ISC_QUAD* s, const ISC_QUAD* e, int min, int min_on, int max, int max_on) {
    // Bounds in the same way as the threshold variant, with the minimum first and switches that
    // count only at 1, but returns a plain int instead of a result buffer.
    return static_cast<int>(bounded(years(*s, *e), {min, min_on, max, max_on}));
}
UDF_EXPORT int intern_countweekdays(const ISC_QUAD* a, const ISC_QUAD* b, int g) {
    // Takes g by value and returns 0 for a g outside 1 to 7, as count_weekday does.
    return static_cast<int>(count_weekday(day_of(*a), day_of(*b), g));
}

// The registry entries of one unit. S and E are timestamp literals whose age
// in the unit is AGE (above 2, the same in both orders); UNIT describes the
// unit for the manual.
#define UDF_TS2 \
    { timestamp("from_date"), timestamp("to_date") }
// The order must be that of the parameters of the threshold functions: each limit is followed
// directly by its switch.
#define UDF_TS2_BOUNDS                                                                                                \
    {                                                                                                                 \
        timestamp("from_date"), timestamp("to_date"), integer("minimum"), integer("use_minimum"), integer("maximum"), \
            integer("use_maximum")                                                                                    \
    }
// Builds the text of an example call by joining string literals, so A and B must be literals and
// not variables; #NAME turns the function's name into text.
#define UDF_AGE_CALL(NAME, A, B) #NAME "(TIMESTAMP '" A "', TIMESTAMP '" B "')"
// BOUNDS is one literal holding minimum, use_minimum, maximum and use_maximum, in that order.
#define UDF_AGE_CALL_BOUNDS(NAME, A, B, BOUNDS) #NAME "(TIMESTAMP '" A "', TIMESTAMP '" B "', " BOUNDS ")"
// The bounds in the examples are fixed, so the literals must suit them: AGE has to exceed 2 for
// the maximum to give "2", and the reversed call has to be negative to give "0" with the minimum
// on and "NULL" with it off. The last entry ends without a comma, which the place of use supplies.
#define UDF_AGE_ENTRIES(UNIT, S, E, AGE, PLAIN, NULLV, THRESHOLD, THRESHOLDNULL, BETWEEN)                      \
    UDF_FUNCTION(PLAIN, ret(Type::Integer), UDF_TS2)                                                           \
        .doc("The age in " UNIT " from from_date to to_date; negative when to_date lies before from_date.")    \
        .example(UDF_AGE_CALL(PLAIN, S, E), AGE),                                                              \
        UDF_FUNCTION(NULLV, ret(Type::Integer), UDF_TS2)                                                       \
            .doc("The age in " UNIT " from from_date to to_date, or NULL when it is negative.")                \
            .example(UDF_AGE_CALL(NULLV, S, E), AGE)                                                           \
            .example(UDF_AGE_CALL(NULLV, E, S), "NULL"),                                                       \
        UDF_FUNCTION(THRESHOLD, ret(Type::Integer), UDF_TS2_BOUNDS)                                            \
            .doc("The age in " UNIT                                                                            \
                 " bounded: minimum when use_minimum is 1 and the age is below it, otherwise "                 \
                 "maximum when use_maximum is 1 and the age is above it.")                                     \
            .example(UDF_AGE_CALL_BOUNDS(THRESHOLD, S, E, "0, 1, 2, 1"), "2")                                  \
            .example(UDF_AGE_CALL_BOUNDS(THRESHOLD, S, E, "0, 1, 2, 0"), AGE),                                 \
        UDF_FUNCTION(THRESHOLDNULL, ret(Type::Integer), UDF_TS2_BOUNDS)                                        \
            .doc("The age in " UNIT                                                                            \
                 " bounded by minimum and maximum as by the threshold form, then NULL when "                   \
                 "negative.")                                                                                  \
            .example(UDF_AGE_CALL_BOUNDS(THRESHOLDNULL, E, S, "0, 1, 2, 1"), "0")                              \
            .example(UDF_AGE_CALL_BOUNDS(THRESHOLDNULL, E, S, "0, 0, 2, 1"), "NULL"),                          \
        UDF_FUNCTION(BETWEEN, ret(Type::Integer), UDF_TS2)                                                     \
            .doc("The distance in " UNIT " between from_date and to_date in either order (the absolute age).") \
            .example(UDF_AGE_CALL(BETWEEN, E, S), AGE)

// Lists the internal routines by name and then the entries of each unit. The example results
// follow from the rounding rules above and have to change with them: three and a half hours give
// 3, and 14:05:09 to 14:10:08 gives 4 minutes.
UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("intern_ageinweeks", "intern_ageinweeksiso", "intern_ageinmonths", "intern_ageinyears",
                  "intern_ageinyearsthreshold", "intern_countweekdays"),
    UDF_AGE_ENTRIES("days (calendar dates; the times of day do not count)", "2009-09-21 10:00:00", "2009-09-28 09:00:00",
                    "7", ageindays, ageindaysnull, ageindaysthreshold, ageindaysthresholdnull, daysbetween),
    UDF_AGE_ENTRIES("calendar weeks (Sunday to Saturday; from the week of from_date to the week of to_date)",
                    "2009-09-26 23:00:00", "2009-10-11 00:00:00", "3", ageinweeks, ageinweeksnull, ageinweeksthreshold,
                    ageinweeksthresholdnull, weeksbetween),
    UDF_AGE_ENTRIES("whole spans of seven days between the dates", "2009-09-01 00:00:00", "2009-09-30 00:00:00", "4",
                    ageinweeksiso, ageinweeksnulliso, ageinweeksthresholdiso, ageinweeksthresholdnulliso, weeksbetweeniso),
    UDF_AGE_ENTRIES("completed months (a month is complete when the day of the month and the time of day are "
                    "reached)",
                    "2009-01-15 08:00:00", "2009-04-15 08:00:00", "3", ageinmonths, ageinmonthsnull,
                    ageinmonthsthreshold, ageinmonthsthresholdnull, monthsbetween),
    UDF_AGE_ENTRIES("completed years (a year is complete when the month, day and time of day are reached)",
                    "2000-02-29 00:00:00", "2009-02-28 00:00:00", "8", ageinyears, ageinyearsnull, ageinyearsthreshold,
                    ageinyearsthresholdnull, yearsbetween),
    UDF_AGE_ENTRIES("whole hours", "2008-12-31 23:00:00", "2009-01-01 02:30:00", "3", ageinhours, ageinhoursnull,
                    ageinhoursthreshold, ageinhoursthresholdnull, hoursbetween),
    UDF_AGE_ENTRIES("whole minutes (NULL beyond about 4,000 years)", "2009-09-25 14:05:09", "2009-09-25 14:10:08", "4",
                    ageinminutes, ageinminutesnull, ageinminutesthreshold, ageinminutesthresholdnull, minutesbetween),
    UDF_AGE_ENTRIES("whole seconds (NULL beyond about 68 years)", "2008-12-31 23:59:59", "2009-01-01 00:00:03", "4",
                    ageinseconds, ageinsecondsnull, ageinsecondsthreshold, ageinsecondsthresholdnull, secondsbetween),
    UDF_FUNCTION(ageinworkingdays, ret(Type::Integer),
                 {timestamp("from_date"), timestamp("to_date"), integer("free_days")})
        .smoke({"TIMESTAMP '2009-09-21 00:00:00'", "TIMESTAMP '2009-09-28 00:00:00'", "67"})
        .doc("The age in days with the weekdays named by the digits of free_days taken out (ISO numbers, 1 = "
             "Monday to 7 = Sunday: 67 leaves out weekends); free_days of 0 or less leaves the plain day difference.")
        .example("ageinworkingdays(TIMESTAMP '2009-09-21 00:00:00', TIMESTAMP '2009-09-28 00:00:00', 67)", "5")
        .example("ageinworkingdays(TIMESTAMP '2009-09-28 00:00:00', TIMESTAMP '2009-09-21 00:00:00', 67)", "-5")
        .example("ageinworkingdays(TIMESTAMP '2009-09-01 00:00:00', TIMESTAMP '2009-09-30 00:00:00', 67)", "21"),
    UDF_FUNCTION(ageinworkingdaysthreshold, ret(Type::Integer),
                 {timestamp("from_date"), timestamp("to_date"), integer("minimum"), integer("use_minimum"),
                  integer("maximum"), integer("use_maximum"), integer("free_days")})
        .smoke({"TIMESTAMP '2009-09-21 00:00:00'", "TIMESTAMP '2009-09-28 00:00:00'", "0", "1", "3", "1", "67"})
        .doc("The working-day age bounded by minimum and maximum as by the threshold forms, free_days last.")
        .example("ageinworkingdaysthreshold(TIMESTAMP '2009-09-21 00:00:00', TIMESTAMP '2009-09-28 00:00:00', 0, 1, 3, 1, 67)",
                 "3"),
    UDF_FUNCTION(workingdaysbetween, ret(Type::Integer),
                 {timestamp("from_date"), timestamp("to_date"), integer("free_days")})
        .smoke({"TIMESTAMP '2009-09-21 00:00:00'", "TIMESTAMP '2009-09-28 00:00:00'", "67"})
        .doc("The working days between from_date and to_date in either order (the absolute working-day age).")
        .example("workingdaysbetween(TIMESTAMP '2009-09-28 00:00:00', TIMESTAMP '2009-09-21 00:00:00', 67)", "5"),
    UDF_FUNCTION(countweekdays, ret(Type::Integer), {timestamp("from_date"), timestamp("to_date"), integer("weekday_no")})
        .doc("The number of days with the ISO weekday weekday_no (1 = Monday to 7 = Sunday) from the earlier to the "
             "later of from_date and to_date, both included; 0 for any other weekday_no.")
        .example("countweekdays(TIMESTAMP '2009-09-30 00:00:00', TIMESTAMP '2009-09-01 00:00:00', 1)", "4")
        .example("countweekdays(TIMESTAMP '2009-09-01 00:00:00', TIMESTAMP '2009-09-30 00:00:00', 8)", "0"),
    UDF_FUNCTION(dtime, ret(Type::Integer), {timestamp("ts")})
        .doc("The day count of the timestamp: days since 1 January 1900 (before 1900, the day of the year minus one).")
        .example("dtime(TIMESTAMP '2000-01-01 12:00:00')", "36524"))
