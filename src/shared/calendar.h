// Calendar core shared by the date and time-of-day families: leap years,
// month lengths, the day count since 1900, weekday numbers, the three week
// rules and moving a timestamp by seconds. Proleptic Gregorian calendar, no time zones.
//
// The exported routines keep their historical C signatures. Code inside the
// library that needs a timestamp without allocating a result buffer uses the
// udf::cal helpers below: they never allocate, and they report a result
// outside the server's date range (0001-01-01 .. 9999-12-31) as false.
#pragma once

#include <cstdint>
#include <ctime>

#include "udf/frame.h"

// Time-of-day units (1/10000 s) in a day: 864000000.0.
extern "C" {
__attribute__((visibility("default"))) extern const double msec_in_day;
}

// Days of month m (1..12) of year y; 31 for any m outside 1..12.
UDF_EXPORT int intern_daysofmonth(int m, int y);
// intern_daysofmonth of the broken-down time's month and year.
UDF_EXPORT int daysoftsmonth(const struct tm* t);
// Day of the year, 1 (1 January) .. 366.
UDF_EXPORT int intern_dayofyear(const ISC_QUAD* ts);
// Sunday-first weekday number, 1 = Sunday .. 7 = Saturday.
UDF_EXPORT int intern_dayofweek(const ISC_QUAD* ts);
// Day count: days since 1 January 1900 (0); before 1900 the day of the year - 1.
UDF_EXPORT ISC_LONG intern_dtime(const ISC_QUAD* ts);
// Sunday-first weekday number of 1 January of (year of ts + k).
UDF_EXPORT int intern_wd11(const ISC_QUAD* ts, int k);
// ISO 8601 week number, 1 .. 53.
UDF_EXPORT int intern_kalenderwoche(const ISC_QUAD* ts);
// Four-day Sunday week: week number (1 .. 53) and the year the week belongs to.
UDF_EXPORT void i_week_of_year(const ISC_QUAD* ts, int* week, int* year);
// 00:00:00 of the first day of week n of year y: the Monday of the ISO week
// when iso == 1, else the Sunday of the January-1 Sunday week. New 8-byte
// result buffer; NULL when the day lies outside the server's date range.
UDF_EXPORT ISC_QUAD* intern_firstdaykw(const ISC_LONG* n, const ISC_LONG* y, int iso);
// ts moved by s seconds (fraction of a second dropped). New 8-byte result
// buffer; NULL when the result lies outside the server's date range.
UDF_EXPORT ISC_QUAD* addseconds(const ISC_QUAD* ts, ISC_LONG s);

namespace udf::cal {

inline constexpr std::int64_t kSecondsPerDay = 86400;
inline constexpr std::int64_t kUnitsPerSecond = 10000;               // ISC_TIME units
inline constexpr std::int64_t kUnitsPerDay = udf::kTimeUnitsPerDay;  // ISC_TIME units
inline constexpr std::int64_t kMinDayNumber = udf::kFirstDay;        // 0001-01-01 as an ISC_DATE
inline constexpr std::int64_t kMaxDayNumber = udf::kLastDay;         // 9999-12-31 as an ISC_DATE

constexpr bool is_leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days of month m (1..12) of year y.
constexpr int days_in_month(int m, std::int64_t y) {
    return m == 2 ? (is_leap(y) ? 29 : 28) : (m == 4 || m == 6 || m == 9 || m == 11) ? 30 : 31;
}

// Server day number (ISC_DATE, days since 1858-11-17) of a civil date. Month
// and day may lie outside their ranges: they carry like the server's encoder
// (month 13 is January of the next year, day 0 the last day of the month before).
std::int64_t day_number(std::int64_t year, std::int64_t month, std::int64_t day);

// Civil date of a server day number.
struct Civil {
    std::int64_t year;
    int month;  // 1..12
    int day;    // 1..31
};
Civil civil(std::int64_t day_number);

constexpr bool in_range(std::int64_t day_number) { return day_number >= kMinDayNumber && day_number <= kMaxDayNumber; }

// Weekday of a server day number, 0 = Sunday .. 6 = Saturday.
constexpr int weekday(std::int64_t day_number) {
    // 1858-11-17 (day 0) was a Wednesday.
    return static_cast<int>(((day_number + 3) % 7 + 7) % 7);
}

// January-1 Sunday week number (1 .. 54) from the broken-down weekday wd
// (0 = Sunday) and day of the year yd (0 = 1 January).
constexpr int jan1_sunday_week(int wd, int yd) {
    const int a = ((wd - yd % 7) % 7 + 7) % 7;  // weekday of 1 January
    const int q = (yd + 7 - wd) / 7;
    return a == 0 ? q : q + 1;
}

// Timestamp of a broken-down time (year, month, day, hour, minute, second;
// every field may carry into the next larger one). false outside the date range.
bool encode(const struct tm& t, ISC_QUAD& out);

// ts moved by s seconds, the fraction of a second dropped. false outside the range.
bool add_seconds(const ISC_QUAD& ts, std::int64_t s, ISC_QUAD& out);

// 00:00:00 of the first day of week n of year y (ISO rule when iso, else the
// January-1 Sunday rule). false outside the range.
bool first_day_of_week(std::int64_t n, std::int64_t y, bool iso, ISC_QUAD& out);

// A new 8-byte result buffer holding ts (nullptr when no memory).
ISC_QUAD* new_timestamp(const ISC_QUAD& ts);

}  // namespace udf::cal
