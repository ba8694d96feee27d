// Date arithmetic: moving a timestamp by fixed units, by months and years, and
// the period texts ([-][days:]hh:mm:ss) with their sums and differences.
//
// Every move is computed in 64 bits. A move whose number of seconds leaves the
// signed 32-bit range, or a result outside the server's dates (0001-01-01 ..
// 9999-12-31), gives a NULL result instead of a wrapped or invalid timestamp.
#include "date_functions/arithmetic.h"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "shared/calendar.h"
#include "udf/registry.h"

namespace {

using namespace udf::cal;

// Ample for the longest period text: -2147483648 seconds give "-24855:03:14:08", which is 15
// characters and the terminating zero.
constexpr std::size_t kPeriodBuffer = 256;

// Both ends of the range are included, so -2147483648 is accepted.
constexpr bool fits32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Division in C++ truncates toward zero; this takes one off when there is a remainder and the
// signs differ. -1 by 12 gives -1 instead of 0, which keeps the remainder formed from it between 0
// and b - 1 for a positive b.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// ts moved by s seconds as a new result buffer; s must be a 32-bit number.
ISC_QUAD* moved(const ISC_QUAD& ts, std::int64_t s) {
    ISC_QUAD r;
    // The range is tested first, so add_seconds is not called for a move beyond 32 bits, and r is
    // read only after add_seconds has succeeded.
    if (!fits32(s) || !add_seconds(ts, s, r)) return nullptr;
    return new_timestamp(r);
}

ISC_QUAD* move_by(const ISC_QUAD* ts, const ISC_LONG* n, std::int64_t unit) {
    if (udf::any_null(ts, n)) return nullptr;
    // Widened before the multiplication, so the product is exact and moved() can judge it: 30000
    // days are 2,592,000,000 seconds, too many for 32 bits, and give NULL.
    return moved(*ts, std::int64_t{*n} * unit);
}

// The timestamp of day number dn at the whole seconds of the day of ts.
ISC_QUAD* on_day(std::int64_t dn, const ISC_QUAD& ts) {
    // Tested while dn still has 64 bits; the cast below could otherwise turn a day far outside the
    // calendar into a valid one.
    if (!in_range(dn)) return nullptr;
    // Dividing and multiplying again by the units per second clears the fraction and keeps the
    // time of day.
    const ISC_QUAD r{static_cast<ISC_LONG>(dn),
                     static_cast<ISC_ULONG>(ts.gds_quad_low / kUnitsPerSecond * kUnitsPerSecond)};
    return new_timestamp(r);
}

// Year and month (0 = January) that lie `months` after the month of c.
struct YearMonth {
    // The month counts from 0 here but from 1 in Civil and day_number, so callers add 1 when they
    // pass it on.
    std::int64_t year;
    int month;
};
YearMonth months_after(const Civil& c, std::int64_t months) {
    // Counts months in one running number, so a move across years needs no special case. October
    // 2009 less 13 months is 24108 + 9 - 13 = 24104, which is year 2008 and month 8, September.
    const std::int64_t t = c.year * 12 + (c.month - 1) + months;
    // Rounding down keeps the month between 0 and 11 even when t is negative; truncation would
    // give a negative month.
    const std::int64_t y = floor_div(t, 12);
    return {y, static_cast<int>(t - y * 12)};
}

// April, June, September and November, counted from 0.
bool is_30_day_month(int month0) { return month0 == 3 || month0 == 5 || month0 == 8 || month0 == 10; }

// Day of the month limited to the target month: 29/28 in February, 30 in the
// 30-day months.
int day_in_month(int day, int month0, std::int64_t year) {
    // Days 29 to 31 end on the last day of February; a 29th stays as it is in a leap year. The
    // year must be that of the target month, not of the starting date.
    if (month0 == 1 && day > 28) return is_leap(year) ? 29 : 28;
    if (day == 31 && is_30_day_month(month0)) return 30;
    return day;
}

// Moves by months, then years, then by `shift` seconds (incdate, incdatetime).
ISC_QUAD* inc(const ISC_QUAD& ts, std::int64_t months, std::int64_t years, std::int64_t shift) {
    // The limit of 32 bits applies to the shift in seconds only; months and years are not subject
    // to it.
    if (!fits32(shift)) return nullptr;
    const Civil c = civil(ts.gds_quad_high);
    const YearMonth ym = months_after(c, months);
    // The day is limited in the year reached by the months, before the years are added. 2007-01-31
    // plus one month and one year thus becomes 2007-02-28 and then 2008-02-28, not the 29th.
    int day = day_in_month(c.day, ym.month, ym.year);
    const std::int64_t year = ym.year + years;
    // 29 February stays only when the final year is a leap year as well.
    if (ym.month == 1 && day == 29 && !is_leap(year)) day = 28;
    // Date, time of day and shift are added up as one number of seconds, so a carry over midnight,
    // a month or a year needs no treatment of its own.
    const std::int64_t total = day_number(year, ym.month + 1, day) * kSecondsPerDay +
                               static_cast<std::int64_t>(ts.gds_quad_low / kUnitsPerSecond) + shift;
    // Rounds down so that the time of day stays positive before day number 0: a total of -1 is day
    // -1 at second 86399.
    const std::int64_t dn = floor_div(total, kSecondsPerDay);
    if (!in_range(dn)) return nullptr;
    // The remainder lies between 0 and 86399, so it is a valid time of day. The fraction of the
    // original timestamp was dropped when total was formed.
    const ISC_QUAD r{static_cast<ISC_LONG>(dn), static_cast<ISC_ULONG>((total - dn * kSecondsPerDay) * kUnitsPerSecond)};
    return new_timestamp(r);
}

// One field as sscanf's "%d" reads it: leading white space, an optional sign,
// then at least one digit. Values beyond any period saturate.
bool read_field(const char*& p, std::int64_t& v) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    // The sign is remembered rather than rejected here; period_to_time decides that a negative
    // field is not allowed.
    bool negative = false;
    // Steps over either sign, but only a minus is recorded.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The cast is needed because isdigit is undefined for negative char values. An empty field, as
    // in "1::3", fails here.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    std::int64_t x = 0;
    // Digits are still consumed once x has reached 10^12, but they no longer change it, so x stays
    // below 10^13. That keeps the products and the sum in period_to_time within 64 bits, and such
    // a value is still far too large to pass the 32-bit test there.
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (x < 1000000000000) x = x * 10 + (*p - '0');
    v = negative ? -x : x;
    return true;
}

// Sum or difference of two period texts as a period text.
char* combine(const char* a, const char* b, int sign) {
    if (udf::any_null(a, b)) return nullptr;
    ISC_LONG x, y;
    // The second text is parsed only when the first is a period; x and y are read only after both
    // calls have returned 0 and set them.
    if (period_to_time(a, &x) != 0 || period_to_time(b, &y) != 0) return nullptr;
    // Two 32-bit values can add up to more than 32 bits, so the sum is formed in 64 bits and
    // tested before the cast.
    const std::int64_t r = std::int64_t{x} + sign * std::int64_t{y};
    if (!fits32(r)) return nullptr;
    return time_to_period(static_cast<ISC_LONG>(r));
}

}  // namespace

// The five moves by fixed units differ only in the seconds per unit. A negative n moves back, and
// the limit applies to the product: 24,855 days or 3,550 weeks still fit.
UDF_EXPORT ISC_QUAD* addsecond(const ISC_QUAD* ts, const ISC_LONG* n) { return move_by(ts, n, 1); }
UDF_EXPORT ISC_QUAD* addminute(const ISC_QUAD* ts, const ISC_LONG* n) { return move_by(ts, n, 60); }
UDF_EXPORT ISC_QUAD* addhour(const ISC_QUAD* ts, const ISC_LONG* n) { return move_by(ts, n, 3600); }
UDF_EXPORT ISC_QUAD* addday(const ISC_QUAD* ts, const ISC_LONG* n) { return move_by(ts, n, 86400); }
UDF_EXPORT ISC_QUAD* addweek(const ISC_QUAD* ts, const ISC_LONG* n) { return move_by(ts, n, 604800); }

UDF_EXPORT ISC_QUAD* addmonth(const ISC_QUAD* ts, const ISC_LONG* months) {
    if (udf::any_null(ts, months)) return nullptr;
    const Civil c = civil(ts->gds_quad_high);
    const YearMonth ym = months_after(c, *months);
    // Goes through the day number instead of seconds, so the limit of the fixed units does not
    // apply. Only a day that the target month lacks is changed: 31 January becomes 28 February,
    // but 28 February plus one month is 28 March.
    return on_day(day_number(ym.year, ym.month + 1, day_in_month(c.day, ym.month, ym.year)), *ts);
}

// Treats 29 February differently from incdate: 2008-02-29 plus one year is 2009-03-01 here and
// 2009-02-28 there.
UDF_EXPORT ISC_QUAD* addyear(const ISC_QUAD* ts, const ISC_LONG* years) {
    if (udf::any_null(ts, years)) return nullptr;
    const Civil c = civil(ts->gds_quad_high);
    const std::int64_t y = c.year + *years;
    // 29 February in a common year is 1 March.
    if (c.month == 2 && c.day == 29 && !is_leap(y)) return on_day(day_number(y, 3, 1), *ts);
    return on_day(day_number(y, c.month, c.day), *ts);
}

UDF_EXPORT ISC_QUAD* incdate(const ISC_QUAD* ts, const ISC_LONG* days, const ISC_LONG* months, const ISC_LONG* years) {
    if (udf::any_null(ts, days, months, years)) return nullptr;
    // The days become the shift that inc() applies last, so 2009-01-31 plus one month and one day
    // is 28 February and then 1 March. As a shift they are limited to 24,855 days either way.
    return inc(*ts, *months, *years, std::int64_t{*days} * kSecondsPerDay);
}

UDF_EXPORT ISC_QUAD* incdatetime(const ISC_QUAD* ts, const ISC_LONG* days, const ISC_LONG* months, const ISC_LONG* years,
                                 const ISC_LONG* hours, const ISC_LONG* minutes, const ISC_LONG* seconds) {
    if (udf::any_null(ts, days, months, years, hours, minutes, seconds)) return nullptr;
    // Each product is formed in 64 bits and only the sum is tested by inc(), so large parts of
    // opposite sign may cancel out. From 23:00:00, 59 minutes and 60 seconds make 3600 and reach
    // midnight of the next day.
    const std::int64_t shift =
        std::int64_t{*hours} * 3600 + std::int64_t{*days} * kSecondsPerDay + std::int64_t{*minutes} * 60 + *seconds;
    return inc(*ts, *months, *years, shift);
}

// 0 and the signed seconds when text is a period, else -1. A period whose
// seconds do not fit 32 bits is not a period.
UDF_EXPORT int period_to_time(const char* text, ISC_LONG* seconds) {
    const char* p = text;
    // A minus in front applies to the whole period, not just to its first field: "-1:02:03" is
    // -3723.
    const bool negative = *p == '-';
    if (negative) ++p;
    int colons = 0;
    // Counting the colons ahead of the parsing tells whether the text starts with days (three) or
    // with hours (two).
    for (const char* q = p; *q; ++q) colons += *q == ':';
    if (colons != 2 && colons != 3) return -1;
    std::int64_t f[4] = {0, 0, 0, 0};  // days, hours, minutes, seconds
    // Without a days field the loop starts at the hours, and f[0] keeps its 0.
    for (int i = colons == 2 ? 1 : 0; i < 4; ++i) {
        // A minus inside the text makes the field negative and the text invalid, while a plus or
        // leading white space is accepted.
        if (!read_field(p, f[i]) || f[i] < 0) return -1;
        // A colon must follow each field but the last directly, so white space in front of it is
        // an error.
        if (i < 3 && *p++ != ':') return -1;
    }
    // Fields have no upper limit of their own: "0:90:00" is 5400 seconds.
    std::int64_t v = f[0] * 86400 + f[1] * 3600 + f[2] * 60 + f[3];
    // Applied before the range test, so -2147483648 is accepted while the same number without the
    // minus is not.
    if (negative) v = -v;
    if (!fits32(v)) return -1;
    *seconds = static_cast<ISC_LONG>(v);
    return 0;
}

UDF_EXPORT char* time_to_period(ISC_LONG seconds) {
    auto* r = static_cast<char*>(udf::result_alloc(kPeriodBuffer));
    if (!r) return nullptr;
    // In 64 bits, so that -2147483648 has its magnitude.
    const std::int64_t v = seconds < 0 ? -std::int64_t{seconds} : seconds;
    // The sign is written separately because v is a magnitude; a negative v would put a minus into
    // each field.
    const char* sign = seconds < 0 ? "-" : "";
    // Each field is taken from the remainder of the next larger unit: 90061 is 1 day with 3661
    // seconds left, which give 1 hour, 1 minute and 1 second.
    const int days = static_cast<int>(v / 86400), hours = static_cast<int>(v % 86400 / 3600),
              minutes = static_cast<int>(v % 3600 / 60), secs = static_cast<int>(v % 60);
    // The days are written only from one day on. Two digits are a minimum width, so longer day
    // counts appear in full, and period_to_time reads both forms back.
    if (days != 0) std::snprintf(r, kPeriodBuffer, "%s%02d:%02d:%02d:%02d", sign, days, hours, minutes, secs);
    else std::snprintf(r, kPeriodBuffer, "%s%02d:%02d:%02d", sign, hours, minutes, secs);
    return r;
}

UDF_EXPORT char* seconds2period(const ISC_LONG* seconds) {
    if (udf::any_null(seconds)) return nullptr;
    return time_to_period(*seconds);
}

UDF_EXPORT ISC_LONG* period2seconds(const char* text) {
    if (udf::any_null(text)) return nullptr;
    ISC_LONG s;
    // s has no value when the text is not a period, so the return code must be tested before it is
    // used.
    if (period_to_time(text, &s) != 0) return nullptr;
    return udf::result_value(s);
}

// 23:00:00 and 02:00:00 add up to 90000 seconds, which come back in the form with days as
// 01:01:00:00.
UDF_EXPORT char* addperiod(const char* a, const char* b) { return combine(a, b, 1); }
UDF_EXPORT char* subperiod(const char* a, const char* b) { return combine(a, b, -1); }

// The parameters of each entry stand in the order of the C function's arguments. The examples fix
// the limits described above, such as NULL for a move of 30000 days or for a text with only one
// colon.
UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("period_to_time", "time_to_period"),
    UDF_FUNCTION(addsecond, ret(Type::Timestamp), {timestamp("ts"), integer("seconds")})
        .doc("ts moved by seconds, in whole seconds (the fraction is dropped); NULL outside "
             "0001-01-01 to 9999-12-31.")
        .example("addsecond(TIMESTAMP '9999-12-31 23:59:58', 1)", "9999-12-31 23:59:59.0000")
        .example("addsecond(TIMESTAMP '9999-12-31 23:59:59', 1)", "NULL"),
    UDF_FUNCTION(addminute, ret(Type::Timestamp), {timestamp("ts"), integer("minutes")})
        .doc("ts moved by minutes, in whole seconds; NULL outside the server's dates or when the move "
             "exceeds a 32-bit number of seconds.")
        .example("addminute(TIMESTAMP '2009-09-25 14:05:09', -10)", "2009-09-25 13:55:09.0000"),
    UDF_FUNCTION(addhour, ret(Type::Timestamp), {timestamp("ts"), integer("hours")})
        .doc("ts moved by hours, in whole seconds; NULL outside the server's dates or when the move "
             "exceeds a 32-bit number of seconds.")
        .example("addhour(TIMESTAMP '2008-03-01 00:30:00', -1)", "2008-02-29 23:30:00.0000"),
    UDF_FUNCTION(addday, ret(Type::Timestamp), {timestamp("ts"), integer("days")})
        .doc("ts moved by days, in whole seconds; NULL outside the server's dates or when the move "
             "exceeds a 32-bit number of seconds (24,855 days).")
        .example("addday(TIMESTAMP '2009-12-31 10:00:00.5', 1)", "2010-01-01 10:00:00.0000")
        .example("addday(TIMESTAMP '2000-01-01 00:00:00', 30000)", "NULL"),
    UDF_FUNCTION(addweek, ret(Type::Timestamp), {timestamp("ts"), integer("weeks")})
        .doc("ts moved by weeks, in whole seconds; NULL outside the server's dates or when the move "
             "exceeds a 32-bit number of seconds (3,550 weeks).")
        .example("addweek(DATE '2008-02-29', -1)", "2008-02-22 00:00:00.0000"),
    UDF_FUNCTION(addmonth, ret(Type::Timestamp), {timestamp("ts"), integer("months")})
        .doc("ts moved by months, the day kept inside the target month (31 January + 1 month is 28 or "
             "29 February), in whole seconds; NULL outside the server's dates.")
        .example("addmonth(TIMESTAMP '2009-01-31 08:15:30', 1)", "2009-02-28 08:15:30.0000")
        .example("addmonth(TIMESTAMP '2009-10-31 00:00:00', -13)", "2008-09-30 00:00:00.0000"),
    UDF_FUNCTION(addyear, ret(Type::Timestamp), {timestamp("ts"), integer("years")})
        .doc("ts moved by years, in whole seconds; 29 February in a common year becomes 1 March, NULL "
             "outside the server's dates.")
        .example("addyear(DATE '2008-02-29', 1)", "2009-03-01 00:00:00.0000")
        .example("addyear(TIMESTAMP '2008-02-29 00:00:00', 4)", "2012-02-29 00:00:00.0000"),
    UDF_FUNCTION(incdate, ret(Type::Timestamp), {timestamp("ts"), integer("days"), integer("months"), integer("years")})
        .doc("ts moved by months, then years, the day kept inside the target month, then days, in whole seconds; "
             "NULL outside the server's dates.")
        .example("incdate(TIMESTAMP '2009-01-31 00:00:00', 1, 1, 0)", "2009-03-01 00:00:00.0000")
        .example("incdate(TIMESTAMP '2008-02-29 00:00:00', 0, 0, 1)", "2009-02-28 00:00:00.0000"),
    UDF_FUNCTION(incdatetime, ret(Type::Timestamp),
                 {timestamp("ts"), integer("days"), integer("months"), integer("years"), integer("hours"),
                  integer("minutes"), integer("seconds")})
        .doc("incdate followed by a move of hours, minutes and seconds, in whole seconds; NULL outside the "
             "server's dates.")
        .example("incdatetime(TIMESTAMP '2009-12-31 23:00:00.5', 0, 0, 0, 0, 59, 60)", "2010-01-01 00:00:00.0000"),
    UDF_FUNCTION(seconds2period, ret_cstring(kShort, Charset::None), {integer("seconds")})
        .doc("seconds as a period text [-]hh:mm:ss, with the days in front ([-]dd:hh:mm:ss) from one "
             "day on.")
        .example("seconds2period(3723)", "01:02:03")
        .example("seconds2period(-90061)", "-01:01:01:01"),
    UDF_FUNCTION(period2seconds, ret(Type::Integer), {cstring("period", kShort, Charset::None)})
        .doc("The signed number of seconds of the period text [-][days:]hours:minutes:seconds (fields may exceed "
             "their usual range); NULL for a text that is not a period or beyond 32 bits.")
        .example("period2seconds('1:02:03')", "3723")
        .example("period2seconds('0:90:00')", "5400")
        .example("period2seconds('1:2')", "NULL"),
    UDF_FUNCTION(addperiod, ret_cstring(kShort, Charset::None),
                 {cstring("period1", kShort, Charset::None), cstring("period2", kShort, Charset::None)})
        .doc("The sum of the period texts period1 and period2 as a period text; NULL when either is not a period or "
             "the sum exceeds 32 bits of seconds.")
        .example("addperiod('23:00:00', '02:00:00')", "01:01:00:00"),
    UDF_FUNCTION(subperiod, ret_cstring(kShort, Charset::None),
                 {cstring("period1", kShort, Charset::None), cstring("period2", kShort, Charset::None)})
        .doc("The period text period1 minus period2, as a period text; NULL when either is not a period.")
        .example("subperiod('01:00:00', '02:00:00')", "-01:00:00"))
