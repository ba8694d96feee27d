// Calendar core: day numbers, weekdays, week rules, moving by seconds.
//
// All routines work on the server's day number (ISC_DATE, days since
// 1858-11-17) with constant-time civil-date arithmetic instead of walking
// years and months; the results are those of decoding with isc_decode_date,
// walking the fields and encoding with isc_encode_date (the unit tests compare
// both for every day of the server's range).
#include "shared/calendar.h"

#include "udf/registry.h"

namespace udf::cal {
namespace {

constexpr std::int64_t kUnixEpochDayNumber = 40587;  // 1970-01-01 as an ISC_DATE

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a valid civil date (H. Hinnant's algorithm, exact
// for every year of the proleptic Gregorian calendar).
constexpr std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;                                    // [0, 399]
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    return era * 146097 + doe - 719468;
}

static_assert(days_from_civil(1858, 11, 17) == -kUnixEpochDayNumber);
static_assert(days_from_civil(1, 1, 1) + kUnixEpochDayNumber == kMinDayNumber);
static_assert(days_from_civil(9999, 12, 31) + kUnixEpochDayNumber == kMaxDayNumber);

// Day of the year (0 = 1 January) of a day number, with its civil date.
int day_of_year0(std::int64_t dn, const Civil& c) { return static_cast<int>(dn - day_number(c.year, 1, 1)); }

// Monday-first index (0 = Monday .. 6 = Sunday) of 1 January of year y.
int jan1_monday_index(std::int64_t y) { return (weekday(day_number(y, 1, 1)) + 6) % 7; }

}  // namespace

std::int64_t day_number(std::int64_t year, std::int64_t month, std::int64_t day) {
    const std::int64_t t = year * 12 + (month - 1);
    const std::int64_t y = floor_div(t, 12);
    const int m = static_cast<int>(t - y * 12) + 1;
    return days_from_civil(y, m, 1) + kUnixEpochDayNumber + (day - 1);
}

Civil civil(std::int64_t dn) {
    const std::int64_t z = dn - kUnixEpochDayNumber + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;                                       // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);                // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                     // [0, 11]
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

bool encode(const struct tm& t, ISC_QUAD& out) {
    const std::int64_t secs = std::int64_t{t.tm_hour} * 3600 + std::int64_t{t.tm_min} * 60 + t.tm_sec;
    const std::int64_t dn = day_number(std::int64_t{t.tm_year} + 1900, std::int64_t{t.tm_mon} + 1, t.tm_mday) +
                            floor_div(secs, kSecondsPerDay);
    if (!in_range(dn)) return false;
    out.gds_quad_high = static_cast<ISC_LONG>(dn);
    out.gds_quad_low =
        static_cast<ISC_ULONG>((secs - floor_div(secs, kSecondsPerDay) * kSecondsPerDay) * kUnitsPerSecond);
    return true;
}

bool add_seconds(const ISC_QUAD& ts, std::int64_t s, ISC_QUAD& out) {
    // s is at most a few times 2^31 from the callers; day numbers are 32-bit:
    // the sum cannot overflow 64 bits.
    const std::int64_t total = std::int64_t{ts.gds_quad_high} * kSecondsPerDay +
                               static_cast<std::int64_t>(ts.gds_quad_low / kUnitsPerSecond) + s;
    const std::int64_t dn = floor_div(total, kSecondsPerDay);
    if (!in_range(dn)) return false;
    out.gds_quad_high = static_cast<ISC_LONG>(dn);
    out.gds_quad_low = static_cast<ISC_ULONG>((total - dn * kSecondsPerDay) * kUnitsPerSecond);
    return true;
}

bool first_day_of_week(std::int64_t n, std::int64_t y, bool iso, ISC_QUAD& out) {
    // The year itself may lie outside the server's range: week 0 of 10000
    // starts in December 9999. n and y are 32-bit, so nothing here overflows.
    const std::int64_t jan1 = day_number(y, 1, 1);
    const int w = weekday(jan1);
    const std::int64_t days = iso ? (w <= 4 ? 7 * n - w - 6 : 7 * n - w + 1) : 7 * n - w - 7;
    // The move is a signed 32-bit number of seconds.
    const std::int64_t secs = days * kSecondsPerDay;
    if (secs < INT32_MIN || secs > INT32_MAX) return false;
    const std::int64_t dn = jan1 + days;
    if (!in_range(dn)) return false;
    out.gds_quad_high = static_cast<ISC_LONG>(dn);
    out.gds_quad_low = 0;
    return true;
}

ISC_QUAD* new_timestamp(const ISC_QUAD& ts) { return udf::result_value(ts); }

}  // namespace udf::cal

using namespace udf::cal;

extern "C" {
__attribute__((visibility("default"))) extern const double msec_in_day = 864000000.0;
}

UDF_EXPORT int intern_daysofmonth(int m, int y) { return days_in_month(m, y); }

UDF_EXPORT int daysoftsmonth(const struct tm* t) {
    return days_in_month(t->tm_mon + 1, std::int64_t{t->tm_year} + 1900);
}

UDF_EXPORT int intern_dayofyear(const ISC_QUAD* ts) {
    const std::int64_t dn = ts->gds_quad_high;
    return day_of_year0(dn, civil(dn)) + 1;
}

UDF_EXPORT int intern_dayofweek(const ISC_QUAD* ts) { return weekday(ts->gds_quad_high) + 1; }

UDF_EXPORT ISC_LONG intern_dtime(const ISC_QUAD* ts) {
    const std::int64_t dn = ts->gds_quad_high;
    const Civil c = civil(dn);
    // Before 1900 no years are counted: the day of the year alone.
    const std::int64_t from = c.year > 1900 ? day_number(1900, 1, 1) : day_number(c.year, 1, 1);
    return static_cast<ISC_LONG>(dn - from);
}

UDF_EXPORT int intern_wd11(const ISC_QUAD* ts, int k) {
    return weekday(day_number(civil(ts->gds_quad_high).year + k, 1, 1)) + 1;
}

UDF_EXPORT int intern_kalenderwoche(const ISC_QUAD* ts) {
    const std::int64_t dn = ts->gds_quad_high;
    const Civil cv = civil(dn);
    const int d = day_of_year0(dn, cv);
    const int j = jan1_monday_index(cv.year);
    const int c = j > 3 ? d + j - 7 : d + j;  // days since the Monday of week 1
    if (c < 0) return (j == 4 || jan1_monday_index(cv.year - 1) == 3) ? 53 : 52;
    const int w = c / 7 + 1;
    if (w <= 52) return w;
    return (j == 3 || jan1_monday_index(cv.year + 1) == 4) ? 53 : 1;
}

UDF_EXPORT void i_week_of_year(const ISC_QUAD* ts, int* week, int* year) {
    const std::int64_t dn = ts->gds_quad_high;
    const Civil cv = civil(dn);
    const int yd = day_of_year0(dn, cv);
    const int wd = weekday(dn);
    const int y = static_cast<int>(cv.year);
    const int a = (wd - yd % 7 + 7) % 7;  // weekday of 1 January
    const int s = yd - wd;                // day of the year of the week's Sunday
    if (s < 0) {
        if (a <= 3) {
            *week = 1;
            *year = y;
        } else {
            *week = (a == 4 || (is_leap(y - 1) && a == 5)) ? 53 : 52;
            *year = y - 1;
        }
        return;
    }
    const int w = a > 3 ? s / 7 + 1 : (s + a + 7) / 7;
    if (w <= 52) {
        *week = w;
        *year = y;
    } else if (a == 3 || (is_leap(y) && a == 2)) {
        *week = 53;
        *year = y;
    } else {
        *week = 1;
        *year = y + 1;
    }
}

UDF_EXPORT ISC_QUAD* intern_firstdaykw(const ISC_LONG* n, const ISC_LONG* y, int iso) {
    ISC_QUAD r;
    if (!first_day_of_week(*n, *y, iso == 1, r)) return nullptr;
    return new_timestamp(r);
}

UDF_EXPORT ISC_QUAD* addseconds(const ISC_QUAD* ts, ISC_LONG s) {
    ISC_QUAD r;
    if (!add_seconds(*ts, s, r)) return nullptr;
    return new_timestamp(r);
}

UDF_REGISTER_INTERNALS("msec_in_day", "intern_daysofmonth", "daysoftsmonth", "intern_dayofyear", "intern_dayofweek",
                       "intern_dtime", "intern_wd11", "intern_kalenderwoche", "i_week_of_year", "intern_firstdaykw",
                       "addseconds")
