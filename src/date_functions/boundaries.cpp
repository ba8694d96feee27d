// First and last days of the month, quarter, Sunday-to-Saturday week and ISO
// week around a timestamp, of the periods before and after it, and of a week
// given by number and year. Every result is 00:00:00 of the day found; a day
// outside the server's range (before 0001-01-01, after 9999-12-31) is NULL.
#include "date_functions/boundaries.h"

#include <cstdint>
#include <ctime>

#include "shared/calendar.h"
#include "udf/frame.h"
#include "udf/registry.h"

namespace {

// The timestamp's date as year, month (0..11) and day, time of day dropped.
struct tm date_of(const ISC_QUAD* ts) {
    struct tm t {};
    isc_decode_date(ts, &t);
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    return t;
}

// 00:00:00 of day d of month m (0..11, may lie one step outside) of year y.
ISC_QUAD* day_result(int y, int m, int d) {
    struct tm t {};
    if (m < 0) {
        m += 12;
        --y;
    } else if (m > 11) {
        m -= 12;
        ++y;
    }
    t.tm_year = y;
    t.tm_mon = m;
    t.tm_mday = d;
    ISC_QUAD q;
    if (!udf::cal::encode(t, q)) return nullptr;
    return udf::cal::new_timestamp(q);
}

// Month m0 (0..11, or one step outside) of tm-year y: its first or last day.
ISC_QUAD* first_of(int y, int m0) { return day_result(y, m0, 1); }
ISC_QUAD* last_of(int y, int m0) {
    const int yy = m0 < 0 ? y - 1 : m0 > 11 ? y + 1 : y;
    const int mm = (m0 + 12) % 12;
    return day_result(yy, mm, intern_daysofmonth(mm + 1, yy + 1900));
}

// Month offsets of the period functions: first month of the quarter + k quarters.
int quarter_start(const struct tm& t, int k) { return t.tm_mon / 3 * 3 + 3 * k; }

int sunday_first(const struct tm& t) { return t.tm_wday + 1; }                  // 1 = Sunday .. 7
int iso_weekday(const struct tm& t) { return t.tm_wday == 0 ? 7 : t.tm_wday; }  // 1 = Monday .. 7

template <int (*Weekday)(const struct tm&), int Offset>
ISC_QUAD* week_edge(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    struct tm t = date_of(ts);
    t.tm_mday += Offset - Weekday(t);  // the encoder carries the day into the next month
    ISC_QUAD q;
    if (!udf::cal::encode(t, q)) return nullptr;
    return udf::cal::new_timestamp(q);
}

// Week counts are limited to what a signed 32-bit number of seconds spans
// (weeks x 604800 s, about +-3550 weeks); beyond that the result is NULL.
constexpr std::int64_t kMaxWeeks = INT32_MAX / (7 * udf::cal::kSecondsPerDay);

// So many weeks span less than 70 years: a year further from the server's
// range than that cannot reach it.
constexpr ISC_LONG kYearSlack = 70;

// Day number of the first day of week n of year y: the Monday of ISO week n,
// or the Sunday of week n of the January-1 Sunday rule. The year itself may
// lie just outside the server's range (week 0 of 10000 is in December 9999).
std::int64_t week_start(std::int64_t n, std::int64_t y, bool iso) {
    const std::int64_t jan1 = udf::cal::day_number(y, 1, 1);
    const int w = udf::cal::weekday(jan1);  // 0 = Sunday
    if (!iso) return jan1 + 7 * n - w - 7;
    return jan1 + (w <= 4 ? 7 * n - w - 6 : 7 * n - w + 1);
}

// First (or last) day of week n of year y at 00:00:00; NULL outside the range.
ISC_QUAD* numbered_week(ISC_LONG n, ISC_LONG y, bool iso, bool last) {
    if (n > kMaxWeeks || n < -kMaxWeeks) return nullptr;
    if (y < 1 - kYearSlack || y > 9999 + kYearSlack) return nullptr;
    const std::int64_t d = week_start(n, y, iso) + (last ? 6 : 0);
    if (!udf::cal::in_range(d)) return nullptr;
    return udf::cal::new_timestamp(ISC_QUAD{static_cast<ISC_LONG>(d), 0});
}

}  // namespace

#define UDF_PERIOD(name, expr)                      \
    UDF_EXPORT ISC_QUAD* name(const ISC_QUAD* ts) { \
        if (udf::any_null(ts)) return nullptr;      \
        const struct tm t = date_of(ts);            \
        return expr;                                \
    }

UDF_PERIOD(firstdaymonth, first_of(t.tm_year, t.tm_mon))
UDF_PERIOD(lastdaymonth, last_of(t.tm_year, t.tm_mon))
UDF_PERIOD(firstdaynextmonth, first_of(t.tm_year, t.tm_mon + 1))
UDF_PERIOD(lastdaynextmonth, last_of(t.tm_year, t.tm_mon + 1))
UDF_PERIOD(firstdaylastmonth, first_of(t.tm_year, t.tm_mon - 1))
UDF_PERIOD(lastdaylastmonth, last_of(t.tm_year, t.tm_mon - 1))
UDF_PERIOD(firstdayquarter, first_of(t.tm_year, quarter_start(t, 0)))
UDF_PERIOD(lastdayquarter, last_of(t.tm_year, quarter_start(t, 0) + 2))
UDF_PERIOD(firstdaynextquarter, first_of(t.tm_year, quarter_start(t, 1)))
UDF_PERIOD(lastdaynextquarter, last_of(t.tm_year, quarter_start(t, 1) + 2))
UDF_PERIOD(firstdaylastquarter, first_of(t.tm_year, quarter_start(t, -1)))
UDF_PERIOD(lastdaylastquarter, last_of(t.tm_year, quarter_start(t, -1) + 2))

#undef UDF_PERIOD

// Sunday-to-Saturday weeks, s = 1 (Sunday) .. 7 (Saturday): d - s + offset.
UDF_EXPORT ISC_QUAD* firstdayweek(const ISC_QUAD* ts) { return week_edge<sunday_first, 1>(ts); }
UDF_EXPORT ISC_QUAD* lastdayweek(const ISC_QUAD* ts) { return week_edge<sunday_first, 7>(ts); }
UDF_EXPORT ISC_QUAD* firstdaynextweek(const ISC_QUAD* ts) { return week_edge<sunday_first, 8>(ts); }
UDF_EXPORT ISC_QUAD* lastdaynextweek(const ISC_QUAD* ts) { return week_edge<sunday_first, 14>(ts); }
UDF_EXPORT ISC_QUAD* firstdaylastweek(const ISC_QUAD* ts) { return week_edge<sunday_first, -6>(ts); }
UDF_EXPORT ISC_QUAD* lastdaylastweek(const ISC_QUAD* ts) { return week_edge<sunday_first, 0>(ts); }

// ISO weeks, n = 1 (Monday) .. 7 (Sunday): d - n + offset.
UDF_EXPORT ISC_QUAD* firstdayweekiso(const ISC_QUAD* ts) { return week_edge<iso_weekday, 1>(ts); }
UDF_EXPORT ISC_QUAD* lastdayweekiso(const ISC_QUAD* ts) { return week_edge<iso_weekday, 7>(ts); }
UDF_EXPORT ISC_QUAD* firstdaynextweekiso(const ISC_QUAD* ts) { return week_edge<iso_weekday, 8>(ts); }
UDF_EXPORT ISC_QUAD* lastdaynextweekiso(const ISC_QUAD* ts) { return week_edge<iso_weekday, 14>(ts); }
UDF_EXPORT ISC_QUAD* firstdaylastweekiso(const ISC_QUAD* ts) { return week_edge<iso_weekday, -6>(ts); }
UDF_EXPORT ISC_QUAD* lastdaylastweekiso(const ISC_QUAD* ts) { return week_edge<iso_weekday, 0>(ts); }

// Weeks by number: Monday and Sunday of an ISO week, Sunday and Saturday of a
// January-1 Sunday week. Week 0 is the week before week 1; numbers beyond the
// year's last week run on into the next year.
UDF_EXPORT ISC_QUAD* firstdaykw(const ISC_LONG* n, const ISC_LONG* y) {
    if (udf::any_null(n, y)) return nullptr;
    return numbered_week(*n, *y, true, false);
}
UDF_EXPORT ISC_QUAD* lastdaykw(const ISC_LONG* n, const ISC_LONG* y) {
    if (udf::any_null(n, y)) return nullptr;
    return numbered_week(*n, *y, true, true);
}
UDF_EXPORT ISC_QUAD* firstdaywoy(const ISC_LONG* n, const ISC_LONG* y) {
    if (udf::any_null(n, y)) return nullptr;
    return numbered_week(*n, *y, false, false);
}
UDF_EXPORT ISC_QUAD* lastdaywoy(const ISC_LONG* n, const ISC_LONG* y) {
    if (udf::any_null(n, y)) return nullptr;
    return numbered_week(*n, *y, false, true);
}

UDF_REGISTER(
    UDF_FUNCTION(firstdaymonth, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The first day of the timestamp's month, at midnight.")
        .example("firstdaymonth(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-01 00:00:00.0000"),
    UDF_FUNCTION(lastdaymonth, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The last day of the timestamp's month, at midnight.")
        .example("lastdaymonth(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-30 00:00:00.0000")
        .example("lastdaymonth(TIMESTAMP '2008-02-10 08:00:00')", "2008-02-29 00:00:00.0000"),
    UDF_FUNCTION(firstdaynextmonth, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The first day of the month after the timestamp's, at midnight; NULL after 9999.")
        .example("firstdaynextmonth(TIMESTAMP '2009-09-25 14:05:09')", "2009-10-01 00:00:00.0000")
        .example("firstdaynextmonth(TIMESTAMP '9999-12-15 00:00:00')", "NULL"),
    UDF_FUNCTION(lastdaynextmonth, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The last day of the month after the timestamp's, at midnight; NULL after 9999.")
        .example("lastdaynextmonth(TIMESTAMP '2009-09-25 14:05:09')", "2009-10-31 00:00:00.0000"),
    UDF_FUNCTION(firstdaylastmonth, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The first day of the month before the timestamp's, at midnight; NULL before year 1.")
        .example("firstdaylastmonth(TIMESTAMP '2009-09-25 14:05:09')", "2009-08-01 00:00:00.0000"),
    UDF_FUNCTION(lastdaylastmonth, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The last day of the month before the timestamp's, at midnight; NULL before year 1.")
        .example("lastdaylastmonth(TIMESTAMP '2009-09-25 14:05:09')", "2009-08-31 00:00:00.0000"),
    UDF_FUNCTION(firstdayquarter, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The first day of the timestamp's quarter (1 January, April, July or October), at midnight.")
        .example("firstdayquarter(TIMESTAMP '2009-09-25 14:05:09')", "2009-07-01 00:00:00.0000"),
    UDF_FUNCTION(lastdayquarter, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The last day of the timestamp's quarter, at midnight.")
        .example("lastdayquarter(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-30 00:00:00.0000"),
    UDF_FUNCTION(firstdaynextquarter, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The first day of the quarter after the timestamp's, at midnight.")
        .example("firstdaynextquarter(TIMESTAMP '2009-09-25 14:05:09')", "2009-10-01 00:00:00.0000"),
    UDF_FUNCTION(lastdaynextquarter, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The last day of the quarter after the timestamp's, at midnight.")
        .example("lastdaynextquarter(TIMESTAMP '2009-09-25 14:05:09')", "2009-12-31 00:00:00.0000"),
    UDF_FUNCTION(firstdaylastquarter, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The first day of the quarter before the timestamp's, at midnight.")
        .example("firstdaylastquarter(TIMESTAMP '2009-09-25 14:05:09')", "2009-04-01 00:00:00.0000"),
    UDF_FUNCTION(lastdaylastquarter, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The last day of the quarter before the timestamp's, at midnight.")
        .example("lastdaylastquarter(TIMESTAMP '2009-09-25 14:05:09')", "2009-06-30 00:00:00.0000"),
    UDF_FUNCTION(firstdayweek, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Sunday that starts the timestamp's Sunday-to-Saturday week, at midnight; NULL before 0001-01-01.")
        .example("firstdayweek(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-20 00:00:00.0000"),
    UDF_FUNCTION(lastdayweek, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Saturday that ends the timestamp's Sunday-to-Saturday week, at midnight.")
        .example("lastdayweek(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-26 00:00:00.0000"),
    UDF_FUNCTION(firstdaynextweek, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Sunday of the Sunday-to-Saturday week after the timestamp's, at midnight.")
        .example("firstdaynextweek(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-27 00:00:00.0000"),
    UDF_FUNCTION(lastdaynextweek, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Saturday of the Sunday-to-Saturday week after the timestamp's, at midnight.")
        .example("lastdaynextweek(TIMESTAMP '2009-09-25 14:05:09')", "2009-10-03 00:00:00.0000"),
    UDF_FUNCTION(firstdaylastweek, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Sunday of the Sunday-to-Saturday week before the timestamp's, at midnight.")
        .example("firstdaylastweek(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-13 00:00:00.0000"),
    UDF_FUNCTION(lastdaylastweek, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Saturday of the Sunday-to-Saturday week before the timestamp's, at midnight.")
        .example("lastdaylastweek(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-19 00:00:00.0000"),
    UDF_FUNCTION(firstdayweekiso, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Monday that starts the timestamp's ISO week, at midnight.")
        .example("firstdayweekiso(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-21 00:00:00.0000"),
    UDF_FUNCTION(lastdayweekiso, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Sunday that ends the timestamp's ISO week, at midnight; NULL after 9999-12-31.")
        .example("lastdayweekiso(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-27 00:00:00.0000"),
    UDF_FUNCTION(firstdaynextweekiso, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Monday of the ISO week after the timestamp's, at midnight.")
        .example("firstdaynextweekiso(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-28 00:00:00.0000"),
    UDF_FUNCTION(lastdaynextweekiso, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Sunday of the ISO week after the timestamp's, at midnight.")
        .example("lastdaynextweekiso(TIMESTAMP '2009-09-25 14:05:09')", "2009-10-04 00:00:00.0000"),
    UDF_FUNCTION(firstdaylastweekiso, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Monday of the ISO week before the timestamp's, at midnight.")
        .example("firstdaylastweekiso(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-14 00:00:00.0000"),
    UDF_FUNCTION(lastdaylastweekiso, ret(Type::Timestamp), {timestamp("ts")})
        .doc("The Sunday of the ISO week before the timestamp's, at midnight.")
        .example("lastdaylastweekiso(TIMESTAMP '2009-09-25 14:05:09')", "2009-09-20 00:00:00.0000"),
    UDF_FUNCTION(firstdaykw, ret(Type::Timestamp), {integer("week_no"), integer("year_no")})
        .smoke({"1", "2010"})
        .doc("The Monday of ISO week week_no of year_no, at midnight; week 0 is the week before week 1 and numbers "
             "past the year's last week run on into the next year.")
        .example("firstdaykw(1, 2010)", "2010-01-04 00:00:00.0000")
        .example("firstdaykw(53, 2009)", "2009-12-28 00:00:00.0000"),
    UDF_FUNCTION(lastdaykw, ret(Type::Timestamp), {integer("week_no"), integer("year_no")})
        .smoke({"1", "2010"})
        .doc("The Sunday of ISO week week_no of year_no, at midnight, with the week numbers of firstdaykw.")
        .example("lastdaykw(1, 2010)", "2010-01-10 00:00:00.0000"),
    UDF_FUNCTION(firstdaywoy, ret(Type::Timestamp), {integer("week_no"), integer("year_no")})
        .smoke({"1", "2010"})
        .doc("The Sunday of week week_no of year_no, at midnight, in weeks from Sunday to Saturday where week 1 "
             "holds 1 January (the numbering of week); week 0 is the week before.")
        .example("firstdaywoy(1, 2010)", "2009-12-27 00:00:00.0000")
        .example("firstdaywoy(54, 2000)", "2000-12-31 00:00:00.0000"),
    UDF_FUNCTION(lastdaywoy, ret(Type::Timestamp), {integer("week_no"), integer("year_no")})
        .smoke({"1", "2010"})
        .doc("The Saturday of week week_no of year_no, at midnight, with the week numbers of firstdaywoy.")
        .example("lastdaywoy(1, 2010)", "2010-01-02 00:00:00.0000"))
