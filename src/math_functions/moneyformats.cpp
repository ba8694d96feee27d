// Numbers as text: fixed decimals, chosen separators, euros, dollars, units.
//
// Numbers are written as printf's "%.*f" writes them in the C locale, whatever
// the server process's locale: std::to_chars with a precision rounds the
// exact double value (a tie to the even digit) and writes "." as the point.
// A text that would not fit its result buffer (or fixedpointlang's working
// text of 127 characters) gives NULL, never a cut number: fixedpoint(1e308,
// 300), euroval(1e300), long separators. Infinities and NaN, which no SQL
// caller can pass, give NULL too.
#include "math_functions/moneyformats.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "shared/rounding.h"
#include "udf/registry.h"

namespace {

// Result buffers: 257 bytes for fixedpoint and fixedpointlang, 35 for the
// money and unit formats.
constexpr std::size_t kFixedBuffer = 257;
constexpr std::size_t kMoneyBuffer = 35;
constexpr std::size_t kWorkingText = 127;
constexpr std::size_t kUnitText = 33;
constexpr int kDefaultDecimals = 6;

// x with d decimals into [first, last); the length, or -1 when it does not fit.
long fixed(char* first, char* last, double x, int d) {
    if (!std::isfinite(x)) return -1;
    const auto [end, ec] = std::to_chars(first, last, x, std::chars_format::fixed, d);
    return ec == std::errc{} ? static_cast<long>(end - first) : -1;
}

// A result buffer of size bytes holding the n bytes at p and a NUL.
char* sized_result(std::size_t size, const char* p, std::size_t n) {
    char* r = static_cast<char*>(udf::result_alloc(size));
    if (!r) return nullptr;
    std::memcpy(r, p, n);
    r[n] = '\0';
    return r;
}

}  // namespace

UDF_EXPORT char* fixedpoint(const double* x, const ISC_LONG* decimals) {
    if (udf::any_null(x, decimals)) return nullptr;
    const int d = *decimals < 0 ? kDefaultDecimals : *decimals;
    // More decimals than the buffer holds cannot fit: no formatting at all.
    if (static_cast<std::size_t>(d) >= kFixedBuffer) return nullptr;
    char work[kFixedBuffer];
    const long n = fixed(work, work + kFixedBuffer - 1, *x, d);
    if (n < 0) return nullptr;
    return sized_result(kFixedBuffer, work, static_cast<std::size_t>(n));
}

UDF_EXPORT char* fixedpointlang(const double* x, const ISC_LONG* decimals, const char* decsep, const char* thousep) {
    if (udf::any_null(x, decimals, decsep, thousep)) return nullptr;
    const int d = *decimals < 0 ? 0 : *decimals;
    if (static_cast<std::size_t>(d) >= kWorkingText) return nullptr;
    char work[kWorkingText];
    const long len = fixed(work, work + kWorkingText, intern_zahlrunden(*x, d), d);
    if (len < 0) return nullptr;
    const char* const end = work + len;

    const std::size_t ldec = std::strlen(decsep), lthou = std::strlen(thousep);
    const char* const sign_end = work + (work[0] == '-' ? 1 : 0);
    const char* point = sign_end;
    while (point < end && *point != '.' && *point != ',') ++point;
    const std::size_t int_digits = static_cast<std::size_t>(point - sign_end);
    const std::size_t groups = int_digits ? (int_digits - 1) / 3 : 0;
    // The length first: sign and digits, one thousands separator per full
    // group of three, the decimal separator in place of the point.
    const std::size_t total = static_cast<std::size_t>(len) + groups * lthou + (point < end ? ldec - 1 : 0);
    if (total >= kFixedBuffer) return nullptr;

    char* r = static_cast<char*>(udf::result_alloc(kFixedBuffer));
    if (!r) return nullptr;
    char* o = r;
    const char* p = work;
    if (p < sign_end) *o++ = *p++;
    for (std::size_t left = int_digits; p < point; ++p) {
        *o++ = *p;
        // After each digit with a positive multiple of three still to come.
        if (--left && left % 3 == 0 && lthou) std::memcpy(o, thousep, lthou), o += lthou;
    }
    if (p < end) {
        std::memcpy(o, decsep, ldec), o += ldec;
        ++p;
        const std::size_t rest = static_cast<std::size_t>(end - p);
        std::memcpy(o, p, rest), o += rest;
    }
    *o = '\0';
    return r;
}

UDF_EXPORT char* euroval(const double* x) {
    if (udf::any_null(x)) return nullptr;
    char work[kMoneyBuffer];
    const long n = fixed(work, work + kMoneyBuffer - 1 - 4, *x, 2);
    if (n < 0) return nullptr;
    std::memcpy(work + n, " EUR", 4);
    return sized_result(kMoneyBuffer, work, static_cast<std::size_t>(n) + 4);
}

UDF_EXPORT char* dollarval(const double* x) {
    if (udf::any_null(x)) return nullptr;
    char work[kMoneyBuffer];
    work[0] = '$';
    const long n = fixed(work + 1, work + kMoneyBuffer - 1, *x, 2);
    if (n < 0) return nullptr;
    return sized_result(kMoneyBuffer, work, static_cast<std::size_t>(n) + 1);
}

UDF_EXPORT char* inputval(const double* x, const char* unit) {
    if (udf::any_null(x, unit)) return nullptr;
    char work[kMoneyBuffer];
    // The number must fit whole; the blank and the unit are cut at 33.
    const long n = fixed(work, work + kUnitText, *x, 2);
    if (n < 0) return nullptr;
    std::size_t len = static_cast<std::size_t>(n);
    if (len < kUnitText) work[len++] = ' ';
    const std::size_t u = strnlen(unit, kUnitText - len);
    std::memcpy(work + len, unit, u);
    return sized_result(kMoneyBuffer, work, len + u);
}

UDF_REGISTER(UDF_FUNCTION(fixedpoint, ret_cstring(256), {dbl("x"), integer("digits")})
                 .doc("x with digits decimal digits, as printf's \"%.*f\" writes it in the C locale (the exact double "
                      "value decides, ties to even); six for negative digits; NULL beyond 256 characters.")
                 .example("fixedpoint(0.125, 2)", "0.12")
                 .example("fixedpoint(2.675, 2)", "2.67")
                 .example("fixedpoint(1e308, 300)", "NULL"),
             UDF_FUNCTION(fixedpointlang, ret_cstring(256),
                          {dbl("x"), integer("digits"), cstring("decimal_sep", kShort), cstring("thousands_sep", kShort)})
                 .doc("x rounded commercially (zahlrunden) to digits decimal digits (0 for negative digits), with "
                      "decimal_sep before the decimals and thousands_sep after every three integer digits; NULL beyond 256 "
                      "characters.")
                 .example("fixedpointlang(1234567.891, 2, ',', '.')", "1.234.567,89")
                 .example("fixedpointlang(0.125, 2, '.', '')", "0.13")
                 .example("fixedpointlang(-1234.5, 1, ',', '.')", "-1.234,5"),
             UDF_FUNCTION(euroval, ret_cstring(34), {dbl("x")})
                 .doc("x with two decimals followed by \" EUR\"; NULL beyond 34 characters.")
                 .example("euroval(3.14159)", "3.14 EUR"),
             UDF_FUNCTION(dollarval, ret_cstring(34), {dbl("x")})
                 .doc("\"$\" followed by x with two decimals; NULL beyond 34 characters.")
                 .example("dollarval(2.5)", "$2.50"),
             UDF_FUNCTION(inputval, ret_cstring(33), {dbl("x"), cstring("unit", kShort)})
                 .doc("x with two decimals, a blank and the unit, cut to 33 characters; NULL when x with its two "
                      "decimals alone takes more than 33.")
                 .example("inputval(12.5, 'kg')", "12.50 kg"))
