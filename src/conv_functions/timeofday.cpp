// Time-of-day encodings in decimal and industrial hours.
#include "conv_functions/timeofday.h"

#include <cmath>
#include <cstdint>

#include "shared/calendar.h"
#include "shared/rounding.h"
#include "udf/registry.h"

namespace {

constexpr std::int64_t kUnitsPerSecond = 10000;

// hours, minutes and seconds of decimal hours x: minutes truncated from the
// fraction times 60, seconds the rest times 60 rounded; seconds that round
// to 60 carry into the minute. false for x outside [0, 24).
struct Clock {
    std::int64_t hours, minutes, seconds;
};

bool clock_of(double x, Clock& c) {
    if (!(x >= 0 && x < 24)) return false;  // also NaN
    const double hours = std::trunc(x);
    const long double m = (static_cast<long double>(x) - hours) * 60;
    const double minutes = std::trunc(static_cast<double>(m));
    const double seconds = intern_zahlrunden(static_cast<double>((m - minutes) * 60), 0);
    c = {static_cast<std::int64_t>(hours), static_cast<std::int64_t>(minutes), static_cast<std::int64_t>(seconds)};
    return true;
}

// A time of day, carrying seconds into minutes and minutes into hours; NULL
// when the carry reaches 24:00:00, which no TIME can hold.
ISC_TIME* time_result(Clock c) {
    if (c.seconds >= 60) c.seconds -= 60, ++c.minutes;
    if (c.minutes >= 60) c.minutes -= 60, ++c.hours;
    if (c.hours >= 24) return nullptr;
    const std::int64_t units = ((c.hours * 60 + c.minutes) * 60 + c.seconds) * kUnitsPerSecond;
    return udf::result_value(static_cast<ISC_TIME>(units));
}

}  // namespace

UDF_EXPORT double* time2dectime(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    const long double day = static_cast<long double>(static_cast<ISC_TIME>(ts->gds_quad_low)) / msec_in_day;
    return udf::result_value(static_cast<double>(day * 24));
}

UDF_EXPORT double* time2indtime(const ISC_QUAD* ts) {
    if (udf::any_null(ts)) return nullptr;
    // The broken-down time of day; the fraction of a second is dropped.
    const std::int64_t seconds_of_day = static_cast<ISC_TIME>(ts->gds_quad_low) / kUnitsPerSecond;
    const std::int64_t hours = seconds_of_day / 3600;
    std::int64_t minutes = seconds_of_day / 60 % 60;
    if (seconds_of_day % 60 >= 30) ++minutes;
    // Divided by the double 0.6, as written: 30 minutes give 50, where a
    // long double 0.6 (a little above the double) would give 49.
    constexpr double kMinutesPerIndustrialMinute = 0.6;
    const double industrial = std::trunc(static_cast<double>(minutes) / kMinutesPerIndustrialMinute);
    const double h = static_cast<double>(static_cast<long double>(hours) + static_cast<long double>(industrial) / 100);
    return udf::result_value(intern_zahlrunden(h, 2));
}

UDF_EXPORT ISC_TIME* dectime2time(const double* hours) {
    if (udf::any_null(hours)) return nullptr;
    Clock c;
    if (!clock_of(*hours, c)) return nullptr;
    return time_result(c);
}

UDF_EXPORT ISC_TIME* indtime2time(const double* hours) {
    if (udf::any_null(hours)) return nullptr;
    Clock c;
    if (!clock_of(*hours, c)) return nullptr;
    if (c.seconds >= 30) ++c.minutes;
    c.seconds = 0;
    return time_result(c);
}

UDF_REGISTER(UDF_FUNCTION(time2dectime, ret(Type::Double), {timestamp("ts")})
                 .doc("The time of day of the timestamp in decimal hours (07:30 is 7.5), fractions of a second included.")
                 .example("time2dectime(TIMESTAMP '2009-09-25 07:30:00')", "7.5"),
             UDF_FUNCTION(time2indtime, ret(Type::Double), {timestamp("ts")})
                 .doc("The time of day to the minute as hours and industrial minutes (hundredths of an hour, truncated): "
                      "07:20 is 7.33.")
                 .example("time2indtime(TIMESTAMP '2009-09-25 07:20:00')", "7.33")
                 .example("time2indtime(TIMESTAMP '2009-09-25 12:10:00')", "12.16"),
             UDF_FUNCTION(dectime2time, ret(Type::Time), {dbl("hours")})
                 .smoke({"7.75"})
                 .doc("Decimal hours to a time of day, to the second. NULL for hours below 0, of 24 or more, or that "
                      "round up to 24:00.")
                 .example("dectime2time(1.51)", "01:30:36.0000")
                 .example("dectime2time(24)", "NULL"),
             UDF_FUNCTION(indtime2time, ret(Type::Time), {dbl("hours")})
                 .smoke({"7.33"})
                 .doc("Decimal hours to a time of day, to the minute (30 seconds or more count as the next minute). "
                      "NULL for hours below 0, of 24 or more, or that round up to 24:00.")
                 .example("indtime2time(7.33)", "07:20:00.0000")
                 .example("indtime2time(7.999)", "08:00:00.0000"))
