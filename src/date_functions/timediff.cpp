// Time differences and industrial minutes.
//
// Days are counted between the server's day numbers, so differences before
// and across 1900 are exact (the day count since 1900 starts every year
// before 1900 afresh and would make 1899-12-31 lie 364 days after 1900-01-01).
// Industrial minutes are formed from the whole seconds in 64 bits; a count
// that does not fit an INTEGER (spans of more than about 2,450 years) is NULL.
#include "date_functions/timediff.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "shared/calendar.h"
#include "shared/rounding.h"
#include "udf/registry.h"

namespace {

using namespace udf::cal;

std::int64_t whole_seconds(const ISC_QUAD& t) { return t.gds_quad_low / kUnitsPerSecond; }

// Industrial minutes of a difference of d seconds: whole minutes first (half
// away from zero), then hundredths of an hour, rounded the same way.
ISC_LONG* industrial_minutes(long double d) {
    const long double s = std::trunc(std::fabs(d));
    const double minutes = intern_zahlrunden(static_cast<double>(s / 60.0L), 0);
    const double ind = intern_zahlrunden(minutes / 0.6, 0);
    if (!(ind <= INT32_MAX)) return nullptr;
    return udf::result_value<ISC_LONG>(static_cast<ISC_LONG>(ind));
}

// Hour * 60 + minute of a threshold given as seconds of the day.
std::int64_t threshold_minutes(const std::int64_t* secs) { return secs ? *secs / 60 : 0; }

bool applies(const ISC_LONG* on) { return on && *on == 1; }

// Industrial minutes from the earlier to the later of a and b after the
// thresholds (seconds of the day; nullptr for 00:00) moved their hour and
// minute; the seconds within the minute stay.
ISC_LONG* between_thresholds(const ISC_QUAD& a, const ISC_QUAD& b, const std::int64_t* start, const ISC_LONG* start_on,
                             const std::int64_t* end, const ISC_LONG* end_on) {
    const ISC_QUAD* first = &a;
    const ISC_QUAD* last = &b;
    if (b.gds_quad_high < a.gds_quad_high || (b.gds_quad_high == a.gds_quad_high && b.gds_quad_low < a.gds_quad_low))
        std::swap(first, last);
    std::int64_t s = whole_seconds(*first);
    std::int64_t e = whole_seconds(*last);
    if (applies(start_on)) {
        const std::int64_t hm = threshold_minutes(start);
        if (s / 60 < hm) s = hm * 60 + s % 60;
    }
    if (applies(end_on)) {
        const std::int64_t hm = threshold_minutes(end);
        if (e / 60 > hm) e = hm * 60 + e % 60;
    }
    const std::int64_t days = std::int64_t{last->gds_quad_high} - first->gds_quad_high;
    return industrial_minutes(static_cast<long double>(days * kSecondsPerDay + e - s));
}

}  // namespace

UDF_EXPORT long double intern_zeitdifferenz(const ISC_QUAD* first, const ISC_QUAD* second, const char* unit) {
    if (unit[0] == '\0' || unit[1] != '\0') return 0;
    const long double days = static_cast<long double>(std::int64_t{first->gds_quad_high} - second->gds_quad_high);
    const long double secs = static_cast<long double>(whole_seconds(*first) - whole_seconds(*second));
    switch (unit[0]) {
        case 'h': return days * 24 + secs / 3600;
        case 'm': return days * 1440 + secs / 60;
        case 's': return days * 86400 + secs;
        case 't': return days + secs / 86400;
        default: return 0;
    }
}

UDF_EXPORT double* zeitdifferenz(const ISC_QUAD* first, const ISC_QUAD* second, const char* unit) {
    if (udf::any_null(first, second, unit)) return nullptr;
    return udf::result_value(static_cast<double>(intern_zeitdifferenz(first, second, unit)));
}

UDF_EXPORT ISC_LONG* indminutesbetween(const ISC_QUAD* a, const ISC_QUAD* b) {
    if (udf::any_null(a, b)) return nullptr;
    return industrial_minutes(intern_zeitdifferenz(b, a, "s"));
}

UDF_EXPORT ISC_LONG* indminutesbetweenthr(const ISC_QUAD* a, const ISC_QUAD* b, const ISC_TIME* start,
                                          const ISC_LONG* start_on, const ISC_TIME* end, const ISC_LONG* end_on) {
    // A NULL threshold counts as 00:00; one out of range is no time at all.
    if (udf::any_null(a, b) || udf::out_of_range(start) || udf::out_of_range(end)) return nullptr;
    const std::int64_t s = start ? *start / kUnitsPerSecond : 0;
    const std::int64_t e = end ? *end / kUnitsPerSecond : 0;
    return between_thresholds(*a, *b, start ? &s : nullptr, start_on, end ? &e : nullptr, end_on);
}

UDF_EXPORT ISC_LONG* indminutesbetweenthrib(const ISC_QUAD* a, const ISC_QUAD* b, const ISC_QUAD* start,
                                            const ISC_LONG* start_on, const ISC_QUAD* end, const ISC_LONG* end_on) {
    // A NULL threshold counts as 00:00; one out of range is no time at all.
    if (udf::any_null(a, b) || udf::out_of_range(start) || udf::out_of_range(end)) return nullptr;
    const std::int64_t s = start ? whole_seconds(*start) : 0;
    const std::int64_t e = end ? whole_seconds(*end) : 0;
    return between_thresholds(*a, *b, start ? &s : nullptr, start_on, end ? &e : nullptr, end_on);
}

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("intern_zeitdifferenz"),
    UDF_FUNCTION(zeitdifferenz, ret(Type::Double),
                 {timestamp("ts1"), timestamp("ts2"), cstring("unit", kShort, Charset::None)})
        .smoke({"TIMESTAMP '2009-09-25 12:00:00'", "TIMESTAMP '2009-09-24 06:00:00'", "'h'"})
        .doc("ts1 minus ts2 in hours ('h'), minutes ('m'), seconds ('s') or days ('t'), "
             "whole seconds only; 0 for any other unit.")
        .example("zeitdifferenz(TIMESTAMP '2009-09-25 12:00:00', TIMESTAMP '2009-09-24 06:00:00', 'h')", "30")
        .example("zeitdifferenz(TIMESTAMP '2009-09-25 12:00:00', TIMESTAMP '2009-09-24 06:00:00', 't')", "1.25")
        .example("zeitdifferenz(TIMESTAMP '2009-09-25 12:00:00', TIMESTAMP '2009-09-24 06:00:00', 'hh')", "0"),
    UDF_FUNCTION(indminutesbetween, ret(Type::Integer), {timestamp("ts1"), timestamp("ts2")})
        .doc("Industrial minutes (hundredths of an hour) between ts1 and ts2 in either order: the seconds "
             "rounded to whole minutes, then to hundredths of an hour.")
        .example("indminutesbetween(TIMESTAMP '2009-09-25 15:00:00', TIMESTAMP '2009-09-25 14:00:00')", "100")
        .example("indminutesbetween(TIMESTAMP '2009-09-25 14:00:00', TIMESTAMP '2009-09-25 14:20:00')", "33"),
    UDF_FUNCTION(indminutesbetweenthr, ret(Type::Integer),
                 {timestamp("ts1"), timestamp("ts2"), time("start_time"), integer("use_start"), time("end_time"),
                  integer("use_end")})
        .null_is_value()
        .doc("Industrial minutes from the earlier to the later of ts1 and ts2 after raising the earlier one's hour "
             "and minute to start_time when use_start is 1 and lowering the later one's to end_time when use_end is "
             "1. A NULL start_time or end_time counts as 00:00, a NULL use_start or use_end as off; a NULL ts1 or "
             "ts2 gives NULL.")
        .example("indminutesbetweenthr(TIMESTAMP '2009-09-25 06:30:00', TIMESTAMP '2009-09-25 16:00:00', TIME '07:00:00', 1, TIME '17:00:00', 1)",
                 "900")
        .example("indminutesbetweenthr(TIMESTAMP '2009-09-25 06:30:00', TIMESTAMP '2009-09-25 16:00:00', TIME '07:00:00', 0, NULL, NULL)",
                 "950")
        .example("indminutesbetweenthr(NULL, TIMESTAMP '2009-09-25 16:00:00', TIME '07:00:00', 1, TIME '17:00:00', 1)",
                 "NULL"),
    UDF_FUNCTION(indminutesbetweenthrib, ret(Type::Integer),
                 {timestamp("ts1"), timestamp("ts2"), timestamp("start_time"), integer("use_start"),
                  timestamp("end_time"), integer("use_end")})
        .null_is_value()
        .doc("As indminutesbetweenthr with start_time and end_time given as timestamps, of which only the time of "
             "day counts.")
        .example("indminutesbetweenthrib(TIMESTAMP '2009-09-25 08:00:00', TIMESTAMP '2009-09-25 18:45:00', TIMESTAMP '1999-01-01 07:00:00', 1, TIMESTAMP '2030-06-30 17:00:00', 1)",
                 "900"))
