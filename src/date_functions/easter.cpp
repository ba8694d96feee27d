// Easter Sunday and the movable feasts.
//
// Easter follows Gauss's rule with his general constants for the Gregorian
// calendar, M = (15 - p + k - q) mod 30 and N = (4 + k - q) mod 7 with
// k = Y div 100, p = (13 + 8k) div 25, q = k div 4: for 1583 .. 2299 these are
// the constants of the familiar table, and for every other year they keep
// the date the Gregorian Easter (a fixed table would stop at 2299 and put
// Easters before 1583 on weekdays other than Sunday).
#include "date_functions/easter.h"

#include <cstdint>
#include <cstdlib>

#include "shared/calendar.h"
#include "udf/registry.h"

namespace {

using namespace udf::cal;

// The year an argument stands for: two-digit years are 1981 .. 2080.
constexpr std::int64_t expand_year(std::int64_t y) { return y <= 80 ? y + 2000 : y < 100 ? y + 1900 : y; }

// Server day number of Easter Sunday of year y (1 .. 9999).
std::int64_t easter_day_number(std::int64_t y) {
    const std::int64_t k = y / 100;
    const std::int64_t p = (13 + 8 * k) / 25;
    const std::int64_t q = k / 4;
    const std::int64_t m = (15 - p + k - q) % 30;
    const std::int64_t n = (4 + k - q) % 7;
    const std::int64_t a = y % 19, b = y % 4, c = y % 7;
    const std::int64_t d = (19 * a + m) % 30;
    const std::int64_t e = (2 * b + 4 * c + 6 * d + n) % 7;
    std::int64_t day = 22 + d + e;                           // a day of March; 32 and on run into April
    if (day == 57) day = 50;                                 // 26 April -> 19 April
    if (day == 56 && d == 28 && e == 6 && a > 10) day = 49;  // 25 April -> 18 April
    return day_number(y, 3, day);
}

// Easter Sunday of the year argument moved by `days` at 00:00:00, false when
// the year or the day lies outside the server's dates.
bool feast(const ISC_LONG& year, std::int64_t days, ISC_QUAD& out) {
    const std::int64_t y = expand_year(year);
    if (y < 1 || y > 9999) return false;
    const std::int64_t dn = easter_day_number(y) + days;
    if (!in_range(dn)) return false;
    out.gds_quad_high = static_cast<ISC_LONG>(dn);
    out.gds_quad_low = 0;
    return true;
}

ISC_QUAD* feast_result(const ISC_LONG* year, std::int64_t days) {
    ISC_QUAD r;
    if (udf::any_null(year) || !feast(*year, days, r)) return nullptr;
    return new_timestamp(r);
}

}  // namespace

UDF_EXPORT ISC_QUAD* intern_osterdatum(const ISC_LONG* year) {
    ISC_QUAD r;
    if (!feast(*year, 0, r)) return nullptr;
    auto* p = static_cast<ISC_QUAD*>(std::malloc(sizeof(ISC_QUAD)));
    if (p) *p = r;
    return p;
}

UDF_EXPORT ISC_QUAD* weiberfastnacht(const ISC_LONG* year) { return feast_result(year, -52); }
UDF_EXPORT ISC_QUAD* rosenmontag(const ISC_LONG* year) { return feast_result(year, -48); }
UDF_EXPORT ISC_QUAD* karnevalsdienstag(const ISC_LONG* year) { return feast_result(year, -47); }
UDF_EXPORT ISC_QUAD* aschermittwoch(const ISC_LONG* year) { return feast_result(year, -46); }
UDF_EXPORT ISC_QUAD* palmsonntag(const ISC_LONG* year) { return feast_result(year, -7); }
UDF_EXPORT ISC_QUAD* gruendonnerstag(const ISC_LONG* year) { return feast_result(year, -3); }
UDF_EXPORT ISC_QUAD* karfreitag(const ISC_LONG* year) { return feast_result(year, -2); }
UDF_EXPORT ISC_QUAD* ostersamstag(const ISC_LONG* year) { return feast_result(year, -1); }
UDF_EXPORT ISC_QUAD* osterdatum(const ISC_LONG* year) { return feast_result(year, 0); }
UDF_EXPORT ISC_QUAD* ostermontag(const ISC_LONG* year) { return feast_result(year, 1); }
UDF_EXPORT ISC_QUAD* himmelfahrt(const ISC_LONG* year) { return feast_result(year, 39); }
UDF_EXPORT ISC_QUAD* pfingstsonntag(const ISC_LONG* year) { return feast_result(year, 49); }
UDF_EXPORT ISC_QUAD* pfingstmontag(const ISC_LONG* year) { return feast_result(year, 50); }
UDF_EXPORT ISC_QUAD* fronleichnam(const ISC_LONG* year) { return feast_result(year, 60); }

#define UDF_FEAST(NAME, WHAT, EXAMPLE)                                                                    \
    UDF_FUNCTION(NAME, ret(Type::Timestamp), {integer("year_no")})                                        \
        .smoke({"2009"})                                                                                  \
        .doc(WHAT " of year_no at 00:00:00 (years 0 .. 80 are 2000 .. 2080, 81 .. 99 are 1981 .. 1999).") \
        .example(#NAME "(2009)", EXAMPLE " 00:00:00.0000")

UDF_REGISTER_WITH_INTERNALS(
    UDF_INTERNALS("intern_osterdatum"),
    UDF_FEAST(weiberfastnacht, "The Thursday of the carnival week, 52 days before Easter Sunday,", "2009-02-19"),
    UDF_FEAST(rosenmontag, "Rose Monday, 48 days before Easter Sunday,", "2009-02-23"),
    UDF_FEAST(karnevalsdienstag, "Shrove Tuesday, 47 days before Easter Sunday,", "2009-02-24"),
    UDF_FEAST(aschermittwoch, "Ash Wednesday, 46 days before Easter Sunday,", "2009-02-25"),
    UDF_FEAST(palmsonntag, "Palm Sunday", "2009-04-05"), UDF_FEAST(gruendonnerstag, "Maundy Thursday", "2009-04-09"),
    UDF_FEAST(karfreitag, "Good Friday", "2009-04-10"), UDF_FEAST(ostersamstag, "Holy Saturday", "2009-04-11"),
    UDF_FEAST(osterdatum, "Easter Sunday (Gregorian calendar, Gauss's rule)", "2009-04-12")
        .example("osterdatum(81)", "1981-04-19 00:00:00.0000")
        .example("osterdatum(2300)", "2300-04-08 00:00:00.0000")
        .example("osterdatum(10000)", "NULL"),
    UDF_FEAST(ostermontag, "Easter Monday", "2009-04-13"),
    UDF_FEAST(himmelfahrt, "Ascension Day, 39 days after Easter Sunday,", "2009-05-21"),
    UDF_FEAST(pfingstsonntag, "Whit Sunday, 49 days after Easter Sunday,", "2009-05-31"),
    UDF_FEAST(pfingstmontag, "Whit Monday, 50 days after Easter Sunday,", "2009-06-01"),
    UDF_FEAST(fronleichnam, "Corpus Christi, 60 days after Easter Sunday,", "2009-06-11"))
