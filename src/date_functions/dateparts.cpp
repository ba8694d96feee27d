// Taking a timestamp apart: calendar fields, weekday numbers, week numbers,
// month lengths and leap years from plain numbers, and comparisons.
#include "date_functions/dateparts.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "shared/calendar.h"
#include "udf/frame.h"
#include "udf/registry.h"

namespace {

// Turns server timestamps into the numbers, texts and comparison results that SQL asks for. Each
// exported function first answers a null argument with nullptr, then decodes the timestamp into a
// struct tm, reads its raw words or calls a calendar helper, and hands the result back in a new
// buffer. Plain fields share one path: the exported name picks an f_ function, and field_of does
// the null check, the decoding and the wrapping around it. The functions keep no state between
// calls, and the table at the end makes them known to the registry.
struct tm decoded(const ISC_QUAD* ts) {
    struct tm t {};
    isc_decode_date(ts, &t);
    return t;
}

// The template argument is spelled out so that the buffer holds an ISC_LONG, the type the exported
// functions promise, and not whatever type v happens to have.
ISC_LONG* int_result(int v) { return udf::result_value<ISC_LONG>(v); }

// The fields of a broken-down time that an SQL function returns, by name.
template <int (*F)(const struct tm&)>
ISC_LONG* field_of(const ISC_QUAD* ts) {
    // Must come before decoded(), which passes the pointer straight on to the decoder.
    if (udf::any_null(ts)) return nullptr;
    // F is fixed at compile time, so each field gets its own instance. For 25 September 2009
    // month() decodes tm_mon = 8 and f_month makes it 9.
    return int_result(F(decoded(ts)));
}

// tm_year counts from 1900, so 2009 is stored as 109.
int f_year(const struct tm& t) { return t.tm_year + 1900; }
int f_month(const struct tm& t) { return t.tm_mon + 1; }
// The integer division groups the zero-based months in threes: September is 8, 8 / 3 is 2, plus 1
// gives quarter 3.
int f_quarter(const struct tm& t) { return t.tm_mon / 3 + 1; }
int f_mday(const struct tm& t) { return t.tm_mday; }
// Stays zero-based, one less than dayofyear: 25 September 2009 is 267 here and 268 there.
int f_yday0(const struct tm& t) { return t.tm_yday; }
int f_wday0(const struct tm& t) { return t.tm_wday; }
// Only Sunday needs changing, from 0 to 7; Monday to Saturday are already 1 to 6 in tm_wday.
int f_iso_wday(const struct tm& t) { return t.tm_wday == 0 ? 7 : t.tm_wday; }
int f_hour(const struct tm& t) { return t.tm_hour; }
int f_minute(const struct tm& t) { return t.tm_min; }
int f_second(const struct tm& t) { return t.tm_sec; }
// The LL constant makes the sum a long long before it reaches is_leap, the same rule that
// r_isleapyear applies to a plain year number.
int f_leap(const struct tm& t) { return udf::cal::is_leap(t.tm_year + 1900LL) ? 1 : 0; }
// Works from weekday and day of the year alone. 1 January 2000 was a Saturday, so week 1 was that
// single day and Sunday 2 January began week 2; 31 December lies 52 weeks after that Sunday, which
// gives week 54.
int f_week(const struct tm& t) { return udf::cal::jan1_sunday_week(t.tm_wday, t.tm_yday); }

// woyiso's result buffer: six characters and the NUL. A week year of the
// server's range (0000 .. 9999) always fits; anything longer is NULL.
constexpr std::size_t kWoyIsoBuffer = 7;
// Far more than woy can write: two 32-bit ints printed in full need at most 22 characters and the
// NUL, so its snprintf does not truncate.
constexpr std::size_t kWoyBuffer = 257;

}  // namespace

// A further plain field takes an f_ function above, a line like this one, a declaration in the
// header and an entry in the table below.
UDF_EXPORT ISC_LONG* year(const ISC_QUAD* ts) { return field_of<f_year>(ts); }
UDF_EXPORT ISC_LONG* month(const ISC_QUAD* ts) { return field_of<f_month>(ts); }
UDF_EXPORT ISC_LONG* quarter(const ISC_QUAD* ts) { return field_of<f_quarter>(ts); }
UDF_EXPORT ISC_LONG* dayofmonth(const ISC_QUAD* ts) { return field_of<f_mday>(ts); }
UDF_EXPORT ISC_LONG* r_yearday(const ISC_QUAD* ts) { return field_of<f_yday0>(ts); }
UDF_EXPORT ISC_LONG* r_weekday(const ISC_QUAD* ts) { return field_of<f_wday0>(ts); }
// Three weekday countings exist side by side: for Sunday 27 September 2009 r_weekday gives 0,
// dayofweek gives 1 and r_dow gives 7.
UDF_EXPORT ISC_LONG* r_dow(const ISC_QUAD* ts) { return field_of<f_iso_wday>(ts); }
UDF_EXPORT ISC_LONG* hour(const ISC_QUAD* ts) { return field_of<f_hour>(ts); }
UDF_EXPORT ISC_LONG* minute(const ISC_QUAD* ts) { return field_of<f_minute>(ts); }
UDF_EXPORT ISC_LONG* second(const ISC_QUAD* ts) { return field_of<f_second>(ts); }
UDF_EXPORT ISC_LONG* isleapyear(const ISC_QUAD* ts) { return field_of<f_leap>(ts); }
// Not interchangeable with weekofyear: for 3 January 2010 this gives 2, because 1 and 2 January
// already form week 1, while weekofyear gives 1, because those two days are too few for a week of
// their own year.
UDF_EXPORT ISC_LONG* week(const ISC_QUAD* ts) { return field_of<f_week>(ts); }

UDF_EXPORT ISC_LONG* dayofyear(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    return int_result(intern_dayofyear(ts));
}

UDF_EXPORT ISC_LONG* dayofweek(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    return int_result(intern_dayofweek(ts));
}

// The fraction of the second, read straight from the time of day.
UDF_EXPORT ISC_LONG* millisecond(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    // struct tm has no field for the fraction, so the raw word is used. It counts ten-thousandths
    // of a second since midnight: 14:05:09.1234 is 507091234, and the remainder by 10000 is 1234.
    return int_result(static_cast<int>(ts->gds_quad_low % 10000u));
}

UDF_EXPORT ISC_LONG* weekofyear(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    int w = 0, y = 0;
    // The helper fills in week and week year together; this function keeps the week and yearofyear
    // the year. Thursday 1 January 2009 lies in a week with four days in 2008 and three in 2009,
    // so it is week 53 of 2008.
    i_week_of_year(ts, &w, &y);
    return int_result(w);
}

UDF_EXPORT ISC_LONG* yearofyear(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    int w = 0, y = 0;
    i_week_of_year(ts, &w, &y);
    // Can be a year ahead of the calendar as well as behind: the week starting on Sunday 31
    // December 2000 has six days in 2001, so the result is 2001.
    return int_result(y);
}

// Four-day Sunday week as "<year><week:02>", e.g. 200853.
UDF_EXPORT char* woy(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    int w = 0, y = 0;
    i_week_of_year(ts, &w, &y);
    auto* r = static_cast<char*>(udf::result_alloc(kWoyBuffer));
    // The year is not padded, unlike in woyiso, so a year below 1000 gives a shorter text. A
    // failed allocation skips the formatting and returns the null pointer.
    if (r) std::snprintf(r, kWoyBuffer, "%d%02d", y, w);
    return r;
}

// ISO week as "<year:04><week:02>"; the year is the week's own year.
UDF_EXPORT char* woyiso(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    // The helper supplies only the week number, so the year it belongs to has to be worked out
    // below from the calendar year and the month.
    const int w = intern_kalenderwoche(ts);
    const struct tm t = decoded(ts);
    int y = t.tm_year + 1900;
    // Week 52 or 53 in January is the tail of the year before: 1 January 2010 is in week 53, so
    // the year becomes 2009 and the text 200953.
    if (w >= 52 && t.tm_mon == 0) --y;
    // Week 1 in December already belongs to the next year: 31 December 2012 gives 201301. The
    // month test keeps this step and the one above from both applying.
    if (w == 1 && t.tm_mon == 11) ++y;
    // Formatted locally first, so the length is known before a result buffer is requested and a
    // text that is too long allocates nothing.
    char text[32];
    const int len = std::snprintf(text, sizeof text, "%04d%02d", y, w);
    // len leaves out the NUL, so six characters pass and seven, as a five-digit year would give,
    // return NULL instead of a cut-off text.
    if (len < 0 || static_cast<std::size_t>(len) >= kWoyIsoBuffer) return nullptr;
    auto* r = static_cast<char*>(udf::result_alloc(kWoyIsoBuffer));
    // The extra byte copies the terminating NUL.
    if (r) std::memcpy(r, text, static_cast<std::size_t>(len) + 1);
    return r;
}

UDF_EXPORT ISC_LONG* daysofmonth(const ISC_LONG* m, const ISC_LONG* y) {
    if (udf::any_null(m, y)) return nullptr;
    // The month is not checked here; a number outside 1 to 12 yields 31 days rather than NULL.
    return int_result(intern_daysofmonth(*m, *y));
}

// Same result as daysofmonth with the parameters the other way round; both are plain integers, so
// a mix-up compiles without complaint.
UDF_EXPORT ISC_LONG* lastday(const ISC_LONG* y, const ISC_LONG* m) {
    if (udf::any_null(y, m)) return nullptr;
    return int_result(intern_daysofmonth(*m, *y));
}

UDF_EXPORT ISC_LONG* r_isleapyear(const ISC_LONG* y) {
    if (udf::any_null(y)) return nullptr;
    return int_result(udf::cal::is_leap(*y) ? 1 : 0);
}

// Equal to the second; fractions of a second are not compared.
UDF_EXPORT ISC_LONG* equaldatetime(const ISC_QUAD* a, const ISC_QUAD* b) {
    if (udf::any_null(a, b)) return nullptr;
    const struct tm x = decoded(a), y = decoded(b);
    // Compares decoded fields and not the raw words, which would also compare the fraction. The
    // fraction is cut off, not rounded: 14:05:09.1234 equals 14:05:09.9999, but 14:05:09.9999 does
    // not equal 14:05:10.
    const bool eq = x.tm_year == y.tm_year && x.tm_mon == y.tm_mon && x.tm_mday == y.tm_mday &&
                    x.tm_hour == y.tm_hour && x.tm_min == y.tm_min && x.tm_sec == y.tm_sec;
    return int_result(eq ? 1 : 0);
}

UDF_EXPORT ISC_LONG* equaldate(const ISC_QUAD* a, const ISC_QUAD* b) {
    if (udf::any_null(a, b)) return nullptr;
    const struct tm x = decoded(a), y = decoded(b);
    // The time of day is left out, so midnight and 23:59:59 of one day count as equal.
    const bool eq = x.tm_year == y.tm_year && x.tm_mon == y.tm_mon && x.tm_mday == y.tm_mday;
    return int_result(eq ? 1 : 0);
}

namespace {
// Stored order: day number (signed), then time of day with its fraction (unsigned).
bool earlier(const ISC_QUAD& a, const ISC_QUAD& b) {
    // Day numbers before 17 November 1858 are negative, so this comparison has to stay signed for
    // them to sort first.
    if (a.gds_quad_high != b.gds_quad_high) return a.gds_quad_high < b.gds_quad_high;
    // Within one day the time word decides down to the ten-thousandth of a second, finer than
    // equaldatetime: two timestamps can be equal there and still have an order here.
    return a.gds_quad_low < b.gds_quad_low;
}
}  // namespace

UDF_EXPORT ISC_QUAD* mindate(const ISC_QUAD* a, const ISC_QUAD* b) {
    if (udf::any_null(a, b)) return nullptr;
    // b is taken only when strictly earlier. On a tie a is returned, which makes no difference,
    // since both words are then the same.
    return udf::cal::new_timestamp(earlier(*b, *a) ? *b : *a);
}

UDF_EXPORT ISC_QUAD* maxdate(const ISC_QUAD* a, const ISC_QUAD* b) {
    if (udf::any_null(a, b)) return nullptr;
    // The arguments of earlier() are swapped compared with mindate, so b is taken only when
    // strictly later.
    return udf::cal::new_timestamp(earlier(*a, *b) ? *b : *a);
}

// Parameter order and types here have to match the C++ signatures above: daysofmonth lists the
// month first, lastday the year. The length 6 declared for woyiso is kWoyIsoBuffer without the
// NUL, so the two must change together.
UDF_REGISTER(
    UDF_FUNCTION(year, ret(Type::Integer), {timestamp("ts")})
        .doc("The year of the timestamp.")
        .example("udf_year(TIMESTAMP '2009-09-25 14:05:09.1234')", "2009"),
    UDF_FUNCTION(month, ret(Type::Integer), {timestamp("ts")})
        .doc("The month of the timestamp, 1 to 12.")
        .example("udf_month(TIMESTAMP '2009-09-25 14:05:09.1234')", "9"),
    UDF_FUNCTION(quarter, ret(Type::Integer), {timestamp("ts")})
        .doc("The quarter of the year, 1 to 4 (January to March is 1).")
        .example("udf_quarter(TIMESTAMP '2009-09-25 14:05:09.1234')", "3")
        .example("udf_quarter(TIMESTAMP '2009-04-01 00:00:00')", "2"),
    UDF_FUNCTION(dayofmonth, ret(Type::Integer), {timestamp("ts")})
        .doc("The day of the month, 1 to 31.")
        .example("dayofmonth(TIMESTAMP '2009-09-25 14:05:09.1234')", "25"),
    UDF_FUNCTION(dayofyear, ret(Type::Integer), {timestamp("ts")})
        .doc("The day of the year counted from 1 (1 January) to 365 or 366.")
        .example("dayofyear(TIMESTAMP '2009-09-25 14:05:09.1234')", "268")
        .example("dayofyear(TIMESTAMP '2008-12-31 00:00:00')", "366"),
    UDF_FUNCTION(r_yearday, ret(Type::Integer), {timestamp("ts")})
        .doc("The day of the year counted from 0 (1 January) to 364 or 365, as EXTRACT(YEARDAY).")
        .example("r_yearday(TIMESTAMP '2009-09-25 14:05:09.1234')", "267"),
    UDF_FUNCTION(dayofweek, ret(Type::Integer), {timestamp("ts")})
        .doc("The weekday counted from Sunday = 1 to Saturday = 7.")
        .example("dayofweek(TIMESTAMP '2009-09-27 10:00:00')", "1")
        .example("dayofweek(TIMESTAMP '2009-10-03 10:00:00')", "7"),
    UDF_FUNCTION(r_weekday, ret(Type::Integer), {timestamp("ts")})
        .doc("The weekday counted from Sunday = 0 to Saturday = 6, as EXTRACT(WEEKDAY).")
        .example("r_weekday(TIMESTAMP '2009-09-27 10:00:00')", "0"),
    UDF_FUNCTION(r_dow, ret(Type::Integer), {timestamp("ts")})
        .doc("The ISO weekday, Monday = 1 to Sunday = 7.")
        .example("r_dow(TIMESTAMP '2009-09-27 10:00:00')", "7")
        .example("r_dow(TIMESTAMP '2009-09-28 10:00:00')", "1"),
    UDF_FUNCTION(hour, ret(Type::Integer), {timestamp("ts")})
        .doc("The hour of the time of day, 0 to 23.")
        .example("udf_hour(TIMESTAMP '2009-09-25 14:05:09.1234')", "14"),
    UDF_FUNCTION(minute, ret(Type::Integer), {timestamp("ts")})
        .doc("The minute of the time of day, 0 to 59.")
        .example("udf_minute(TIMESTAMP '2009-09-25 14:05:09.1234')", "5"),
    UDF_FUNCTION(second, ret(Type::Integer), {timestamp("ts")})
        .doc("The whole seconds of the time of day, 0 to 59 (the fraction is dropped).")
        .example("udf_second(TIMESTAMP '2009-09-25 14:05:09.1234')", "9"),
    UDF_FUNCTION(isleapyear, ret(Type::Integer), {timestamp("ts")})
        .doc("1 when the year of the timestamp is a Gregorian leap year, else 0.")
        .example("isleapyear(TIMESTAMP '2008-02-29 23:59:59')", "1")
        .example("isleapyear(TIMESTAMP '2009-09-25 14:05:09.1234')", "0"),
    UDF_FUNCTION(millisecond, ret(Type::Integer), {timestamp("ts")})
        .doc("The fraction of the second in the server's unit of ten-thousandths (0 to 9999), despite the name: "
             "EXTRACT(MILLISECOND) times 10.")
        .example("udf_millisecond(TIMESTAMP '2009-09-25 14:05:09.1234')", "1234"),
    UDF_FUNCTION(week, ret(Type::Integer), {timestamp("ts")})
        .doc("The week number with weeks from Sunday to Saturday and week 1 the week that holds 1 January (1 to "
             "54).")
        .example("udf_week(TIMESTAMP '2000-12-31 12:00:00')", "54")
        .example("udf_week(TIMESTAMP '2010-01-03 00:00:00')", "2"),
    UDF_FUNCTION(weekofyear, ret(Type::Integer), {timestamp("ts")})
        .doc("The week number with weeks from Sunday to Saturday and week 1 the first week with at least four days "
             "in the year; days before it belong to the last week of the year before (see yearofyear).")
        .example("weekofyear(TIMESTAMP '2009-01-01 00:00:00')", "53")
        .example("weekofyear(TIMESTAMP '2010-01-03 00:00:00')", "1"),
    UDF_FUNCTION(yearofyear, ret(Type::Integer), {timestamp("ts")})
        .doc("The year that the week of weekofyear belongs to, which differs from the calendar year around New "
             "Year.")
        .example("yearofyear(TIMESTAMP '2009-01-01 00:00:00')", "2008")
        .example("yearofyear(TIMESTAMP '2000-12-31 12:00:00')", "2001"),
    UDF_FUNCTION(woy, ret_cstring(16, Charset::None), {timestamp("ts")})
        .doc("The week of weekofyear as text: its year followed by the two-digit week number.")
        .example("woy(TIMESTAMP '2009-01-01 00:00:00')", "200853"),
    UDF_FUNCTION(woyiso, ret_cstring(6, Charset::None), {timestamp("ts")})
        .doc("The ISO 8601 week as text: the four-digit year the week belongs to followed by the two-digit week "
             "number.")
        .example("woyiso(TIMESTAMP '2010-01-01 00:00:00')", "200953")
        .example("woyiso(TIMESTAMP '2012-12-31 00:00:00')", "201301"),
    UDF_FUNCTION(daysofmonth, ret(Type::Integer), {integer("month_no"), integer("year_no")})
        .doc("The number of days of month_no in year_no; a month_no outside 1 to 12 has 31.")
        .example("daysofmonth(2, 2008)", "29")
        .example("daysofmonth(2, 1900)", "28"),
    UDF_FUNCTION(lastday, ret(Type::Integer), {integer("year_no"), integer("month_no")})
        .doc("daysofmonth with year_no first: the number of days of month_no in year_no.")
        .example("lastday(2000, 2)", "29")
        .example("lastday(2009, 4)", "30"),
    UDF_FUNCTION(r_isleapyear, ret(Type::Integer), {integer("year_no")})
        .doc("1 when year_no is a Gregorian leap year, else 0.")
        .example("r_isleapyear(2000)", "1")
        .example("r_isleapyear(1900)", "0"),
    UDF_FUNCTION(equaldatetime, ret(Type::Integer), {timestamp("ts1"), timestamp("ts2")})
        .doc("1 when ts1 and ts2 are equal to the second (fractions of a second are ignored), else 0.")
        .example("equaldatetime(TIMESTAMP '2009-09-25 14:05:09.1234', TIMESTAMP '2009-09-25 14:05:09.9999')", "1")
        .example("equaldatetime(TIMESTAMP '2009-09-25 14:05:09', TIMESTAMP '2009-09-25 14:05:10')", "0"),
    UDF_FUNCTION(equaldate, ret(Type::Integer), {timestamp("ts1"), timestamp("ts2")})
        .doc("1 when ts1 and ts2 fall on the same day, else 0.")
        .example("equaldate(TIMESTAMP '2009-09-25 00:00:00', TIMESTAMP '2009-09-25 23:59:59')", "1"),
    UDF_FUNCTION(mindate, ret(Type::Timestamp), {timestamp("ts1"), timestamp("ts2")})
        .doc("The earlier of ts1 and ts2, fraction of a second included.")
        .example("mindate(TIMESTAMP '2009-09-25 14:05:09.1234', TIMESTAMP '2009-09-25 14:05:09.1233')",
                 "2009-09-25 14:05:09.1233"),
    UDF_FUNCTION(maxdate, ret(Type::Timestamp), {timestamp("ts1"), timestamp("ts2")})
        .doc("The later of ts1 and ts2, fraction of a second included.")
        .example("maxdate(TIMESTAMP '0001-01-01 00:00:00', TIMESTAMP '9999-12-31 23:59:59.9999')",
                 "9999-12-31 23:59:59.9999"))
