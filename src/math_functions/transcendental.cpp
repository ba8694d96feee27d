// Exponential, power, logarithms, square root, the hyperbolic functions and
// their inverses.
//
// The plain functions hand x to libm as it is. The derived formulas are
// evaluated in extended precision (long double, a 64-bit significand), their
// square roots and logarithms with sqrtl and logl, and rounded to double when
// stored: arsinh(1) is the double nearest to it, 0.881373587019543, where
// libm's double log of the rounded 1 + sqrt(2) is one unit lower. In extended
// range x * x cannot overflow, so arsinh and arcosh of DBL_MAX are finite.
//
// Domain checks come first and give NULL, as does every result that is
// infinite or not a number (sqrt(-1), exp(1000)): the server refuses such a
// result and fails the statement. Poles (log(0), a base of 1, pow(0, -1))
// are tested before the call: on a host with floating-point traps enabled
// the division by zero inside would raise SIGFPE.
#include "math_functions/transcendental.h"

#include <cmath>

#include "math_functions/real_result.h"
#include "udf/registry.h"

using udf::math::real_result;

namespace {

long double arsinh_of(double x) {
    // x + sqrt(x*x + 1) cancels for negative x (to 0 from about -4.3e9 on):
    // arsinh is odd, so a negative x takes the formula of its magnitude.
    if (x < 0) return -arsinh_of(-x);
    const long double v = x;
    return logl(v + sqrtl(v * v + 1));
}

}  // namespace

UDF_EXPORT double* f_exp(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::exp(*x));
}

UDF_EXPORT double* f_power(const double* x, const double* y) {
    if (udf::any_null(x, y)) return nullptr;
    if (*x == 0 && *y < 0) return nullptr;  // a pole: pow would divide by zero
    return real_result(std::pow(*x, *y));
}

UDF_EXPORT double* f_ln(const double* x) {
    if (udf::any_null(x) || !(*x > 0)) return nullptr;
    return real_result(std::log(*x));
}

UDF_EXPORT double* f_log10(const double* x) {
    if (udf::any_null(x) || !(*x > 0)) return nullptr;
    return real_result(std::log10(*x));
}

UDF_EXPORT double* f_log(const double* x, const double* b) {
    if (udf::any_null(x, b) || !(*x > 0) || !(*b > 0) || *b == 1) return nullptr;
    // log(x) is rounded to double before the division.
    const double lx = std::log(*x);
    return real_result(static_cast<long double>(lx) / std::log(*b));
}

UDF_EXPORT double* f_sqrt(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::sqrt(*x));
}

UDF_EXPORT double* sinhyp(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::sinh(*x));
}

UDF_EXPORT double* coshyp(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::cosh(*x));
}

UDF_EXPORT double* tanhyp(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::tanh(*x));
}

UDF_EXPORT double* cothyp(const double* x) {
    if (udf::any_null(x) || *x == 0) return nullptr;
    return real_result(1.0L / std::tanh(*x));
}

UDF_EXPORT double* arsinh(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(arsinh_of(*x));
}

UDF_EXPORT double* arcosh(const double* x) {
    if (udf::any_null(x) || *x < 1) return nullptr;
    const long double v = *x;
    return real_result(logl(v + sqrtl(v * v - 1)));
}

UDF_EXPORT double* artanh(const double* x) {
    if (udf::any_null(x) || !(*x > -1 && *x < 1)) return nullptr;
    const long double v = *x;
    return real_result(0.5L * logl((v + 1) / (1 - v)));
}

UDF_EXPORT double* arcoth(const double* x) {
    if (udf::any_null(x) || (*x >= -1 && *x <= 1)) return nullptr;
    const long double v = *x;
    return real_result(0.5L * logl((v + 1) / (v - 1)));
}

UDF_REGISTER(UDF_FUNCTION(f_exp, ret(Type::Double), {dbl("x")})
                 .doc("e to the power x; NULL where the result overflows.")
                 .example("f_exp(1)", "2.718281828459045")
                 .example("f_exp(1000)", "NULL"),
             UDF_FUNCTION(f_power, ret(Type::Double), {dbl("x"), dbl("y")})
                 .doc("x to the power y (libm pow); NULL where the result is infinite or not a number.")
                 .example("f_power(2, 10)", "1024")
                 .example("f_power(-8, 0.5)", "NULL"),
             UDF_FUNCTION(f_ln, ret(Type::Double), {dbl("x")})
                 .doc("The natural logarithm; NULL for 0 and negative values.")
                 .example("f_ln(1)", "0")
                 .example("f_ln(0)", "NULL"),
             UDF_FUNCTION(f_log10, ret(Type::Double), {dbl("x")})
                 .doc("The logarithm to the base 10; NULL for 0 and negative values.")
                 .example("f_log10(1000)", "3")
                 .example("f_log10(-1)", "NULL"),
             UDF_FUNCTION(f_log, ret(Type::Double), {dbl("x"), dbl("base")})
                 .doc("The logarithm of x to base, log(x) / log(base); NULL for a base of 1 and where a logarithm "
                      "is undefined.")
                 .example("f_log(8, 2)", "3")
                 .example("f_log(8, 1)", "NULL"),
             UDF_FUNCTION(f_sqrt, ret(Type::Double), {dbl("x")})
                 .doc("The square root; NULL for negative values.")
                 .example("f_sqrt(2)", "1.4142135623730951")
                 .example("f_sqrt(-1)", "NULL"),
             UDF_FUNCTION(sinhyp, ret(Type::Double), {dbl("x")})
                 .doc("The hyperbolic sine; NULL where it overflows.")
                 .example("sinhyp(1)", "1.1752011936438014"),
             UDF_FUNCTION(coshyp, ret(Type::Double), {dbl("x")})
                 .doc("The hyperbolic cosine; NULL where it overflows.")
                 .example("coshyp(0)", "1"),
             UDF_FUNCTION(tanhyp, ret(Type::Double), {dbl("x")}).doc("The hyperbolic tangent.").example("tanhyp(0)", "0"),
             UDF_FUNCTION(cothyp, ret(Type::Double), {dbl("x")})
                 .doc("The hyperbolic cotangent 1 / tanh(x); NULL for 0.")
                 .example("cothyp(1)", "1.3130352854993315")
                 .example("cothyp(0)", "NULL"),
             UDF_FUNCTION(arsinh, ret(Type::Double), {dbl("x")})
                 .doc("The inverse hyperbolic sine, log(x + sqrt(x*x + 1)) in extended precision; a negative x gives "
                      "-arsinh(-x).")
                 .example("arsinh(1)", "0.881373587019543")
                 .example("arsinh(-1)", "-0.881373587019543"),
             UDF_FUNCTION(arcosh, ret(Type::Double), {dbl("x")})
                 .doc("The inverse hyperbolic cosine, log(x + sqrt(x*x - 1)) in extended precision; NULL below 1.")
                 .example("arcosh(1)", "0")
                 .example("arcosh(0.999)", "NULL"),
             UDF_FUNCTION(artanh, ret(Type::Double), {dbl("x")})
                 .doc("The inverse hyperbolic tangent, 0.5 * log((x + 1) / (1 - x)); NULL unless -1 < x < 1.")
                 .example("artanh(0.5)", "0.5493061443340549")
                 .example("artanh(1)", "NULL"),
             UDF_FUNCTION(arcoth, ret(Type::Double), {dbl("x")})
                 .doc("The inverse hyperbolic cotangent, 0.5 * log((x + 1) / (x - 1)); NULL for -1 <= x <= 1.")
                 .example("arcoth(2)", "0.5493061443340549")
                 .example("arcoth(1)", "NULL"))
