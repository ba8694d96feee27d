// Building timestamps, dates and times from their parts or from text, and
// converting a timestamp to and from a real number of days.
#include "date_functions/construction.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "shared/calendar.h"
#include "shared/rounding.h"
#include "udf/frame.h"
#include "udf/registry.h"

namespace {

using udf::cal::kUnitsPerDay;

bool in(ISC_LONG v, ISC_LONG lo, ISC_LONG hi) { return v >= lo && v <= hi; }

// Within these ranges the fields carry at most into the next month of the
// same year (30 February is 2 March), so every year from 1 to 9999 gives a
// timestamp the server can store and no other year does.
bool valid_date_fields(ISC_LONG y, ISC_LONG m, ISC_LONG d) { return in(y, 1, 9999) && in(m, 1, 12) && in(d, 1, 31); }

bool valid_time_fields(ISC_LONG h, ISC_LONG mi, ISC_LONG s) { return in(h, 0, 23) && in(mi, 0, 59) && in(s, 0, 59); }

struct tm fields(ISC_LONG y, ISC_LONG m, ISC_LONG d, ISC_LONG h = 0, ISC_LONG mi = 0, ISC_LONG s = 0) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

ISC_QUAD* make_timestamp(ISC_LONG y, ISC_LONG m, ISC_LONG d, ISC_LONG h, ISC_LONG mi, ISC_LONG s) {
    if (!valid_date_fields(y, m, d) || !valid_time_fields(h, mi, s)) return nullptr;
    struct tm t = fields(y, m, d, h, mi, s);
    return gen_ib_date(&t);
}

ISC_DATE* make_date(ISC_LONG y, ISC_LONG m, ISC_LONG d, bool day_must_exist) {
    if (!valid_date_fields(y, m, d)) return nullptr;
    struct tm t = fields(y, m, d);
    ISC_DATE v;
    isc_encode_sql_date(&t, &v);
    if (day_must_exist) {
        struct tm back {};
        isc_decode_sql_date(&v, &back);
        if (back.tm_mon != t.tm_mon) return nullptr;
    }
    return udf::result_value(v);
}

ISC_TIME* make_time(ISC_LONG h, ISC_LONG mi, ISC_LONG s, bool check_hour) {
    if (!valid_time_fields(h, mi, s)) return nullptr;
    struct tm t {};
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    ISC_TIME v;
    isc_encode_sql_time(&t, &v);
    if (check_hour) {
        struct tm back {};
        isc_decode_sql_time(&v, &back);
        if (back.tm_hour != t.tm_hour) return nullptr;
    }
    return udf::result_value(v);
}

// A real number of days split into day number and time of day: the day is
// trunc(x), the time the rest times the units of a day, rounded half away
// from zero. A negative rest borrows a day and a rest that rounds to a whole
// day carries one, so the time always lies inside the day and datetodouble
// is inverted exactly. false for a value that is not a finite number.
struct DayAndTime {
    double day;  // trunc(x) plus the carry; may lie far outside any day number
    ISC_TIME time;
};

bool split_days(double x, DayAndTime& out) {
    if (!std::isfinite(x)) return false;
    out.day = std::trunc(x);
    auto units = static_cast<std::int64_t>(intern_zahlrunden((x - out.day) * msec_in_day, 0));
    if (units < 0) {
        units += kUnitsPerDay;
        out.day -= 1;
    } else if (units >= kUnitsPerDay) {
        units -= kUnitsPerDay;
        out.day += 1;
    }
    out.time = static_cast<ISC_TIME>(units);
    return true;
}

}  // namespace

UDF_EXPORT ISC_QUAD* encodetimestamp(const ISC_LONG* y, const ISC_LONG* m, const ISC_LONG* d, const ISC_LONG* h,
                                     const ISC_LONG* mi, const ISC_LONG* s) {
    if (udf::any_null(y, m, d, h, mi, s)) return nullptr;
    return make_timestamp(*y, *m, *d, *h, *mi, *s);
}

UDF_EXPORT ISC_QUAD* r_encodedatetime(const ISC_LONG* d, const ISC_LONG* m, const ISC_LONG* y, const ISC_LONG* h,
                                      const ISC_LONG* mi, const ISC_LONG* s) {
    if (udf::any_null(d, m, y, h, mi, s)) return nullptr;
    return make_timestamp(*y, *m, *d, *h, *mi, *s);
}

UDF_EXPORT ISC_QUAD* r_encodedate(const ISC_LONG* d, const ISC_LONG* m, const ISC_LONG* y) {
    if (udf::any_null(d, m, y)) return nullptr;
    return make_timestamp(*y, *m, *d, 0, 0, 0);
}

UDF_EXPORT ISC_DATE* encodedate(const ISC_LONG* y, const ISC_LONG* m, const ISC_LONG* d) {
    if (udf::any_null(y, m, d)) return nullptr;
    return make_date(*y, *m, *d, false);
}

// As encodedate, but NULL for a day the month does not have (30 February).
UDF_EXPORT ISC_DATE* encodedatenull(const ISC_LONG* y, const ISC_LONG* m, const ISC_LONG* d) {
    if (udf::any_null(y, m, d)) return nullptr;
    return make_date(*y, *m, *d, true);
}

UDF_EXPORT ISC_TIME* encodetime(const ISC_LONG* h, const ISC_LONG* mi, const ISC_LONG* s) {
    if (udf::any_null(h, mi, s)) return nullptr;
    return make_time(*h, *mi, *s, false);
}

UDF_EXPORT ISC_TIME* encodetimenull(const ISC_LONG* h, const ISC_LONG* mi, const ISC_LONG* s) {
    if (udf::any_null(h, mi, s)) return nullptr;
    return make_time(*h, *mi, *s, true);
}

// A time on a twelve-hour clock: "h[:mm[:ss]][AM]". Only a trailing "AM"
// (or a text of at most one character) means morning; anything else is the
// afternoon, so "9:15" is 21:15 and "14:30" is 02:30. Minutes and seconds
// count on linearly; a time that ends up outside the day gives NULL.
UDF_EXPORT ISC_TIME* strtotime(const char* s) {
    if (udf::any_null(s)) return nullptr;
    const std::size_t n = std::strlen(s);
    const long h = std::strtol(s, nullptr, 10);

    std::size_t colon = 0;
    if (n > 0 && s[0] != ':') {
        const char* c = std::strchr(s + 1, ':');
        colon = c ? static_cast<std::size_t>(c - s) : n;
    }
    long minutes = 0, seconds = 0;
    if (colon + 1 < n) {
        minutes = std::strtol(s + colon + 1, nullptr, 10);
        const char* c = std::strchr(s + colon + 1, ':');
        const std::size_t colon2 = c ? static_cast<std::size_t>(c - s) : n;
        if (colon2 + 1 < n) seconds = std::strtol(s + colon2 + 1, nullptr, 10);
    }

    const bool morning = n <= 1 || (s[n - 2] == 'A' && s[n - 1] == 'M');
    // '%' keeps the dividend's sign; (h + 12) is formed as (h - 12) for large
    // h, which has the same remainder and cannot overflow.
    long hour;
    if (morning) hour = h == 12 ? 0 : h % 24;
    else hour = h == 12 ? 12 : h >= 12 ? (h - 12) % 24 : (h + 12) % 24;

    // strtol saturates at LONG_MIN/LONG_MAX: clamp before scaling, any value
    // this large lies outside the day anyway.
    constexpr long kBig = 1L << 40;
    auto clamp = [](long v) { return v > kBig ? kBig : v < -kBig ? -kBig : v; };
    const std::int64_t total = std::int64_t{hour} * 3600 + std::int64_t{clamp(minutes)} * 60 + clamp(seconds);
    if (total < 0 || total >= udf::cal::kSecondsPerDay) return nullptr;

    struct tm t {};
    t.tm_hour = static_cast<int>(total / 3600);
    t.tm_min = static_cast<int>(total / 60 % 60);
    t.tm_sec = static_cast<int>(total % 60);
    ISC_TIME v;
    isc_encode_sql_time(&t, &v);
    return udf::result_value(v);
}

UDF_EXPORT ISC_QUAD* striptime(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    struct tm t {};
    isc_decode_date(ts, &t);
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    return gen_ib_date(&t);
}

// 31 December 1899 (day 0 of January 1900) at the timestamp's time of day.
UDF_EXPORT ISC_QUAD* stripdate(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    struct tm t {};
    isc_decode_date(ts, &t);
    t.tm_year = 0;
    t.tm_mon = 0;
    t.tm_mday = 0;
    return gen_ib_date(&t);
}

UDF_EXPORT double* datetodouble(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    return udf::result_value(static_cast<double>(ts->gds_quad_high) + static_cast<double>(ts->gds_quad_low) / msec_in_day);
}

UDF_EXPORT double* timetodouble(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    return udf::result_value(static_cast<double>(ts->gds_quad_low) / msec_in_day);
}

UDF_EXPORT ISC_QUAD* doubletodate(const double* x) {
    if (udf::any_null(x)) return nullptr;
    DayAndTime dt;
    if (!split_days(*x, dt) || !(dt.day >= udf::cal::kMinDayNumber && dt.day <= udf::cal::kMaxDayNumber))
        return nullptr;
    ISC_QUAD q;
    q.gds_quad_high = static_cast<ISC_DATE>(dt.day);
    q.gds_quad_low = dt.time;
    return udf::cal::new_timestamp(q);
}

// Day number 0 (17 November 1858) at the time of day of x's fraction.
UDF_EXPORT ISC_QUAD* doubletotime(const double* x) {
    if (udf::any_null(x)) return nullptr;
    DayAndTime dt;
    if (!split_days(*x, dt)) return nullptr;
    ISC_QUAD q;
    q.gds_quad_high = 0;
    q.gds_quad_low = dt.time;
    return udf::cal::new_timestamp(q);
}

UDF_REGISTER(
    UDF_FUNCTION(encodetimestamp, ret(Type::Timestamp),
                 {integer("year_no"), integer("month_no"), integer("day_no"), integer("hours"), integer("minutes"),
                  integer("seconds")})
        .smoke({"2009", "9", "25", "14", "5", "9"})
        .doc("The timestamp of year_no, month_no, day_no, hours, minutes and seconds; a day_no past the month's end "
             "(up to 31) counts on into the next month, and fields outside their ranges or a year_no outside 1 to "
             "9999 give NULL.")
        .example("encodetimestamp(2009, 9, 25, 14, 5, 9)", "2009-09-25 14:05:09.0000")
        .example("encodetimestamp(2009, 2, 30, 0, 0, 0)", "2009-03-02 00:00:00.0000"),
    UDF_FUNCTION(r_encodedatetime, ret(Type::Timestamp),
                 {integer("day_no"), integer("month_no"), integer("year_no"), integer("hours"), integer("minutes"),
                  integer("seconds")})
        .smoke({"25", "9", "2009", "14", "5", "9"})
        .doc("encodetimestamp with the fields in the order day_no, month_no, year_no, hours, minutes, seconds.")
        .example("r_encodedatetime(25, 9, 2009, 14, 5, 9)", "2009-09-25 14:05:09.0000"),
    UDF_FUNCTION(r_encodedate, ret(Type::Timestamp), {integer("day_no"), integer("month_no"), integer("year_no")})
        .smoke({"25", "9", "2009"})
        .doc("The timestamp at midnight of day_no, month_no and year_no (in that order), with the ranges of "
             "encodetimestamp.")
        .example("r_encodedate(31, 12, 2009)", "2009-12-31 00:00:00.0000"),
    UDF_FUNCTION(encodedate, ret(Type::Date), {integer("year_no"), integer("month_no"), integer("day_no")})
        .smoke({"2009", "9", "25"})
        .doc("The DATE of year_no, month_no and day_no; a day_no past the month's end (up to 31) counts on into the "
             "next month, fields outside their ranges or a year_no outside 1 to 9999 give NULL.")
        .example("encodedate(2009, 9, 25)", "2009-09-25")
        .example("encodedate(2009, 4, 31)", "2009-05-01"),
    UDF_FUNCTION(encodedatenull, ret(Type::Date), {integer("year_no"), integer("month_no"), integer("day_no")})
        .smoke({"2009", "9", "25"})
        .doc("encodedate, but NULL for a day the month does not have.")
        .example("encodedatenull(2008, 2, 29)", "2008-02-29")
        .example("encodedatenull(2009, 2, 30)", "NULL"),
    UDF_FUNCTION(encodetime, ret(Type::Time), {integer("hours"), integer("minutes"), integer("seconds")})
        .smoke({"14", "5", "9"})
        .doc("The TIME of hours (0-23), minutes and seconds (0-59); a field outside its range gives NULL.")
        .example("encodetime(23, 59, 59)", "23:59:59.0000")
        .example("encodetime(24, 0, 0)", "NULL"),
    UDF_FUNCTION(encodetimenull, ret(Type::Time), {integer("hours"), integer("minutes"), integer("seconds")})
        .smoke({"14", "5", "9"})
        .doc("The TIME of hours, minutes and seconds, NULL when a field is outside its range (as encodetime).")
        .example("encodetimenull(14, 5, 9)", "14:05:09.0000")
        .example("encodetimenull(0, 0, 60)", "NULL"),
    UDF_FUNCTION(strtotime, ret(Type::Time), {cstring("text", kShort, Charset::None)})
        .smoke({"'9:15AM'"})
        .doc("The time of a text h[:mm[:ss]] on a twelve-hour clock: only a trailing AM means morning, any other "
             "text the afternoon (so '14:30' is 02:30); a time outside the day gives NULL.")
        .example("strtotime('9:15AM')", "09:15:00.0000")
        .example("strtotime('9:15')", "21:15:00.0000")
        .example("strtotime('12:30AM')", "00:30:00.0000"),
    UDF_FUNCTION(striptime, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The timestamp at midnight of its day.")
        .example("striptime(TIMESTAMP '2009-09-25 14:30:15.5')", "2009-09-25 00:00:00.0000"),
    UDF_FUNCTION(stripdate, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The time of day of the timestamp (whole seconds) on 31 December 1899.")
        .example("stripdate(TIMESTAMP '2009-09-25 14:30:15.5')", "1899-12-31 14:30:15.0000"),
    UDF_FUNCTION(datetodouble, ret(Type::Double), {timestamp("ts")})
        .doc("The timestamp as a real number of days since 17 November 1858 (the server's day 0), the time of day "
             "as the fraction.")
        .example("datetodouble(TIMESTAMP '2009-09-25 18:00:00')", "55099.75")
        .example("datetodouble(TIMESTAMP '1858-11-16 06:00:00')", "-0.75"),
    UDF_FUNCTION(timetodouble, ret(Type::Double), {timestamp("ts")})
        .doc("The time of day of the timestamp as a fraction of a day.")
        .example("timetodouble(TIMESTAMP '2009-09-25 06:00:00')", "0.25"),
    UDF_FUNCTION(doubletodate, ret(Type::Timestamp), {dbl("days")})
        .smoke({"55099.75"})
        .doc("The timestamp of days, a real number of days since 17 November 1858 (the inverse of datetodouble); NULL "
             "outside 0001-01-01 to 9999-12-31.")
        .example("doubletodate(55099.75)", "2009-09-25 18:00:00.0000")
        .example("doubletodate(-0.25)", "1858-11-16 18:00:00.0000")
        .example("doubletodate(1e12)", "NULL"),
    UDF_FUNCTION(doubletotime, ret(Type::Timestamp), {dbl("days")})
        .smoke({"0.75"})
        .doc("The time of day of the fraction of days, on 17 November 1858.")
        .example("doubletotime(55099.75)", "1858-11-17 18:00:00.0000"))
