// Rounding to whole numbers, to steps and to decimals. An infinite or NaN
// argument gives NULL, as the server refuses such a DOUBLE PRECISION result.
// The decimal scaling is the shared rounding core (src/shared/rounding.cpp).
#include "math_functions/rounding.h"

#include <cmath>
#include <cstdint>

#include "math_functions/real_result.h"
#include "shared/rounding.h"
#include "udf/registry.h"

using namespace udf::rnd;
using udf::math::real_result;

// The bounds are exclusive and lie one unit beyond the INTEGER range at the bottom because the
// cast drops the fraction: -2147483648.9 still becomes -2147483648. The test has to precede the
// cast, since converting a double that does not fit is undefined behaviour; NaN fails both
// comparisons.
UDF_EXPORT ISC_LONG* f_truncate(const double* x) {
    if (udf::any_null(x)) return nullptr;
    const double v = *x;
    // Values that do not fit 32 bits (and NaN) give INT32_MIN.
    const ISC_LONG r = (v > -2147483649.0 && v < 2147483648.0) ? static_cast<ISC_LONG>(v) : INT32_MIN;
    return udf::result_value(r);
}

UDF_EXPORT ISC_LONG* f_round(const double* x) {
    if (udf::any_null(x)) return nullptr;
    // The half is added in extended precision: 0.49999999999999994 + 0.5 would round up to 1 as a
    // double, but here stays below 1 and gives 0. The range test then sees the shifted value, so
    // 2147483647.5 becomes 2147483648 and gives INT32_MIN.
    const long double v = *x >= 0 ? *x + 0.5L : *x - 0.5L;
    const ISC_LONG r = (v > -2147483649.0L && v < 2147483648.0L) ? static_cast<ISC_LONG>(v) : INT32_MIN;
    return udf::result_value(r);
}

UDF_EXPORT double* f_floor(const double* x) {
    if (udf::any_null(x)) return nullptr;
    // The result stays a double, so the 32-bit limit of f_truncate does not apply.
    return real_result(std::floor(*x));
}

UDF_EXPORT double* f_ceiling(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::ceil(*x));
}

UDF_EXPORT double* f_frac(const double* x) {
    if (udf::any_null(x)) return nullptr;
    const double v = *x;
    // NaN would fail both sign tests below and come out as 0, so it has to leave here.
    if (!std::isfinite(v)) return nullptr;
    // Floor for positive and ceil for negative values both cut towards zero, which keeps the sign:
    // -2.75 - (-2) is -0.75.
    return real_result(v > 0 ? v - std::floor(v) : v < 0 ? v - std::ceil(v) : 0.0);
}

UDF_EXPORT double* roundfloat(const double* x, const double* step) {
    if (udf::any_null(x, step) || !std::isfinite(*x) || !std::isfinite(*step)) return nullptr;
    // Must stay ahead of the division by the step.
    if (*step == 0) return udf::result_value(0.0);
    const long double q = static_cast<long double>(*x) / *step;
    // Adding a half and taking the floor sends ties upwards: -7.25 with step 0.5 gives q = -14.5,
    // h = -14 and the result -7, while 7.3 gives 14.6, 15.1, then 15 steps, 7.5.
    const double h = static_cast<double>(q + 0.5L);
    const double r = static_cast<double>(std::floor(h) * static_cast<long double>(*step));
    // A quotient beyond the double range has no rounding left to do; the
    // server would refuse an infinite result.
    return udf::result_value(std::isfinite(r) ? r : *x);
}

UDF_EXPORT double* zahlrunden(const double* x, const ISC_LONG* n) {
    if (udf::any_null(x, n)) return nullptr;
    // fixedpointlang rounds through the same core function, so a change there alters both.
    return real_result(intern_zahlrunden(*x, *n));
}

UDF_EXPORT double* softround(const double* x, const ISC_LONG* decimals) {
    if (udf::any_null(x, decimals)) return nullptr;
    const double v = *x;
    const int n = capped(*decimals);
    // Infinities and NaN end here, so the returns below can use result_value without another
    // finiteness check.
    if (!std::isfinite(v)) return nullptr;
    // Below one unit of the last requested decimal: left as it is.
    if (std::pow(10.0, n) * std::fabs(static_cast<long double>(v)) < 1) return udf::result_value(v);
    // Rounding works on the magnitude and the sign returns at the end, which makes halves go away
    // from zero on both sides.
    long double m = std::fabs(v);
    // When scaling is refused, x is returned unrounded.
    if (!scale_for_rounding(m, n, true)) return udf::result_value(v);
    // For -1.234 with 2 decimals m is 123.4, the sum 123.9 and k 123, which unscale turns into
    // 1.23.
    const double k = std::trunc(static_cast<double>(m + 0.5L));
    const long double r = unscale(k, n);
    return udf::result_value(static_cast<double>(v < 0 ? -r : r));
}

UDF_EXPORT double* roundtoeven(const double* x, const ISC_LONG* decimals) {
    if (udf::any_null(x, decimals)) return nullptr;
    const double v = *x;
    const int n = capped(*decimals);
    if (!std::isfinite(v)) return nullptr;
    long double m = std::fabs(v);
    if (!scale_for_rounding(m, n, true)) return udf::result_value(v);
    const double f = static_cast<double>(m);
    const double h = static_cast<double>(m + 0.5L);
    double k = std::trunc(h);
    // A sum without a fraction marks a tie; otherwise k is already the nearest whole number, as
    // for 2.3, where h is 2.8 and k is 2.
    if (h - k == 0) {
        // f lies on a half: keep the even neighbour.
        const double whole = std::trunc(f);
        // With 2.5, k is 3 and whole is 2, so the even 2 replaces it; with 3.5, whole is 3 and k
        // already holds the even 4.
        if (std::fmod(whole, 2.0) == 0) k = whole;
    }
    const long double r = unscale(k, n);
    return udf::result_value(static_cast<double>(v < 0 ? -r : r));
}

// The registered types must match the C signatures: f_truncate and f_round return ISC_LONG
// pointers and are declared Integer, the others return double pointers. Changing a rounding rule
// above also means updating its text and examples here.
UDF_REGISTER(UDF_FUNCTION(f_truncate, ret(Type::Integer), {dbl("x")})
                 .doc("The number with its fraction cut off (towards zero) as an INTEGER; a value outside 32 bits gives "
                      "-2147483648.")
                 .example("f_truncate(-2.7)", "-2")
                 .example("f_truncate(3000000000)", "-2147483648"),
             UDF_FUNCTION(f_round, ret(Type::Integer), {dbl("x")})
                 .doc("The number rounded to a whole number, halves away from zero, as an INTEGER; a value outside 32 bits "
                      "gives -2147483648.")
                 .example("f_round(2.5)", "3")
                 .example("f_round(-2.5)", "-3"),
             UDF_FUNCTION(f_floor, ret(Type::Double), {dbl("x")})
                 .doc("The largest whole number not above the number, as a DOUBLE PRECISION.")
                 .example("f_floor(-2.5)", "-3"),
             UDF_FUNCTION(f_ceiling, ret(Type::Double), {dbl("x")})
                 .doc("The smallest whole number not below the number, as a DOUBLE PRECISION.")
                 .example("f_ceiling(-2.5)", "-2"),
             UDF_FUNCTION(f_frac, ret(Type::Double), {dbl("x")})
                 .doc("The fractional part of the number, with its sign.")
                 .example("f_frac(2.75)", "0.75")
                 .example("f_frac(-2.75)", "-0.75"),
             UDF_FUNCTION(roundfloat, ret(Type::Double), {dbl("x"), dbl("step")})
                 .doc("x rounded to a multiple of step, halves upwards (towards plus infinity); a step of 0 "
                      "gives 0.")
                 .example("roundfloat(7.3, 0.5)", "7.5")
                 .example("roundfloat(17, 5)", "15")
                 .example("roundfloat(-7.25, 0.5)", "-7"),
             UDF_FUNCTION(zahlrunden, ret(Type::Double), {dbl("x"), integer("digits")})
                 .doc("x rounded to digits decimal digits (negative digits: to tens, hundreds ...), halves away from zero, "
                      "with a guard so that decimal fractions stored just below a half (1.005, 2.675) round up.")
                 .example("zahlrunden(1.005, 2)", "1.01")
                 .example("zahlrunden(-2.5, 0)", "-3")
                 .example("zahlrunden(1234.5, -1)", "1230"),
             UDF_FUNCTION(softround, ret(Type::Double), {dbl("x"), integer("digits")})
                 .doc("x rounded to digits decimal digits, halves away from zero without a guard; a value below one unit of "
                      "the last decimal is returned as it is.")
                 .example("softround(-1.234, 2)", "-1.23")
                 .example("softround(0.004, 2)", "0.004")
                 .example("softround(1.005, 2)", "1"),
             UDF_FUNCTION(roundtoeven, ret(Type::Double), {dbl("x"), integer("digits")})
                 .doc("x rounded to digits decimal digits, an exact half to the even neighbour (banker's rounding).")
                 .example("roundtoeven(2.5, 0)", "2")
                 .example("roundtoeven(3.5, 0)", "4")
                 .example("roundtoeven(0.125, 2)", "0.12"))
