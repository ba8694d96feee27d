// Trigonometric functions and their inverses, in radians and in degrees.
//
// pi is the double nearest to it (the pi constant). Degrees become radians by
// dividing by 180 and then multiplying by pi, radians degrees by dividing by
// pi and then multiplying by 180, both in extended precision; the degree
// functions then call the radian ones with no correction, so sin_deg(30) is
// the double sin(pi/6), 0.49999999999999994.
//
// The arc cotangent is the inverse of the cotangent, pi/2 - atan(x), from 0
// to pi and continuous through 0 (arccot(0) = pi/2); the reciprocal of the arc
// tangent, 1 / atan(x), is not an arc cotangent.
//
// Results that would be infinite (cot_rad(0)) are NULL: the server refuses
// them and fails the statement.
#include "math_functions/trigonometric.h"

#include <cmath>

#include "math_functions/real_result.h"
#include "udf/registry.h"

using udf::math::real_result;

namespace {

// Both directions and the arc cotangent use this one double, so its error cancels where an arc
// function returns an exact fraction of it: asin(1) is kPi / 2, and dividing by kPi gives exactly
// 0.5.
constexpr double kPi = 3.141592653589793;

// 180.0L lifts the whole expression to extended precision, and the cast rounds once, to the double
// that the double overloads of sin, cos and tan take. For 180 the result is kPi itself, so
// sin_deg(180) is about 1.22e-16, not 0.
double radians(double deg) { return static_cast<double>(deg / 180.0L * kPi); }
// Returns long double so that rounding to double is left to the final store.
long double degrees(long double rad) { return rad / kPi * 180; }
// Both bounds are included. NaN fails both comparisons, so it counts as outside and the callers
// return NULL.
bool in_unit_range(double x) { return x >= -1 && x <= 1; }
// The atan value is a double; the subtraction from pi/2 is done in extended precision. For x = -1
// this is pi/2 + pi/4 = 2.356194490192345, where a reciprocal formula would give a negative
// number.
long double arccot(double x) { return static_cast<long double>(kPi) / 2 - std::atan(x); }

}  // namespace

// An infinite x has no domain check here: std::sin returns NaN for it, and real_result has to deal
// with that.
UDF_EXPORT double* sin_rad(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::sin(*x));
}

UDF_EXPORT double* cos_rad(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::cos(*x));
}

// No pole test is needed: no double is exactly an odd multiple of pi/2, so the tangent stays
// finite, about 1.63e16 at the double nearest to pi/2.
UDF_EXPORT double* tan_rad(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::tan(*x));
}

UDF_EXPORT double* cot_rad(const double* x) {
    if (udf::any_null(x)) return nullptr;
    const double t = std::tan(*x);
    // Tested before the division, which would otherwise be by zero. This catches x = 0 but not the
    // double nearest to pi, whose tangent is about -1.22e-16 and whose cotangent is therefore a
    // large finite number.
    if (t == 0) return nullptr;
    return real_result(1.0L / t);
}

UDF_EXPORT double* sin_deg(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::sin(radians(*x)));
}

UDF_EXPORT double* cos_deg(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::cos(radians(*x)));
}

UDF_EXPORT double* tan_deg(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::tan(radians(*x)));
}

UDF_EXPORT double* cot_deg(const double* x) {
    if (udf::any_null(x)) return nullptr;
    const double t = std::tan(radians(*x));
    // Besides 0, this also catches angles so small that the conversion to radians rounds them to
    // 0.
    if (t == 0) return nullptr;
    // The extended quotient matters at 45 degrees: t is 1 - 2^-53, the quotient rounds to 1 +
    // 2^-53, and storing it as a double gives 1 (ties to even). A plain double division would give
    // 1.0000000000000002.
    return real_result(1.0L / t);
}

UDF_EXPORT double* arcsin_rad(const double* x) {
    if (udf::any_null(x) || !in_unit_range(*x)) return nullptr;
    return real_result(std::asin(*x));
}

UDF_EXPORT double* arccos_rad(const double* x) {
    if (udf::any_null(x) || !in_unit_range(*x)) return nullptr;
    return real_result(std::acos(*x));
}

UDF_EXPORT double* arcsin_deg(const double* x) {
    if (udf::any_null(x) || !in_unit_range(*x)) return nullptr;
    // The arc sine is already rounded to double before the conversion, hence 30.000000000000004
    // for 0.5.
    return real_result(degrees(std::asin(*x)));
}

UDF_EXPORT double* arccos_deg(const double* x) {
    if (udf::any_null(x) || !in_unit_range(*x)) return nullptr;
    return real_result(degrees(std::acos(*x)));
}

// Every real x is in the domain, so only NULL is tested.
UDF_EXPORT double* arctan_rad(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(std::atan(*x));
}

UDF_EXPORT double* arctan_deg(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(degrees(std::atan(*x)));
}

UDF_EXPORT double* arccot_rad(const double* x) {
    if (udf::any_null(x)) return nullptr;
    return real_result(arccot(*x));
}

UDF_EXPORT double* arccot_deg(const double* x) {
    if (udf::any_null(x)) return nullptr;
    // arccot's long double goes into degrees without an intermediate rounding to double. For x = 1
    // it is pi/4, then 0.25 * 180 = 45.
    return real_result(degrees(arccot(*x)));
}

UDF_EXPORT double* arctan2_rad(const double* y, const double* x) {
    if (udf::any_null(y, x)) return nullptr;
    // The signs of both arguments select the quadrant, which atan(y / x) would lose: (1, -1) gives
    // 3*pi/4, not -pi/4. No test for x = 0 is needed, as atan2 defines that case.
    return real_result(std::atan2(*y, *x));
}

// Each argument list follows the order of the C parameters; for arctan2_rad that means y before x.
UDF_REGISTER(
    UDF_FUNCTION(sin_rad, ret(Type::Double), {dbl("x")}).doc("The sine of x radians.").example("sin_rad(0)", "0"),
    UDF_FUNCTION(cos_rad, ret(Type::Double), {dbl("x")}).doc("The cosine of x radians.").example("cos_rad(0)", "1"),
    UDF_FUNCTION(tan_rad, ret(Type::Double), {dbl("x")})
        .doc("The tangent of x radians.")
        .example("tan_rad(1)", "1.5574077246549023"),
    UDF_FUNCTION(cot_rad, ret(Type::Double), {dbl("x")})
        .doc("The cotangent 1 / tan(x) of x radians; NULL for 0.")
        .example("cot_rad(1)", "0.6420926159343306")
        .example("cot_rad(0)", "NULL"),
    UDF_FUNCTION(sin_deg, ret(Type::Double), {dbl("x")})
        .doc("The sine of x degrees (x / 180 * pi radians, no correction of the result).")
        .example("sin_deg(30)", "0.49999999999999994")
        .example("sin_deg(90)", "1"),
    UDF_FUNCTION(cos_deg, ret(Type::Double), {dbl("x")})
        .doc("The cosine of x degrees.")
        .example("cos_deg(60)", "0.5000000000000001"),
    UDF_FUNCTION(tan_deg, ret(Type::Double), {dbl("x")})
        .doc("The tangent of x degrees.")
        .example("tan_deg(45)", "0.9999999999999999"),
    UDF_FUNCTION(cot_deg, ret(Type::Double), {dbl("x")})
        .doc("The cotangent of x degrees; NULL for 0.")
        .example("cot_deg(45)", "1")
        .example("cot_deg(0)", "NULL"),
    UDF_FUNCTION(arcsin_rad, ret(Type::Double), {dbl("x")})
        .doc("The arc sine in radians; NULL unless -1 <= x <= 1.")
        .example("arcsin_rad(1)", "1.5707963267948966")
        .example("arcsin_rad(1.0000001)", "NULL"),
    UDF_FUNCTION(arccos_rad, ret(Type::Double), {dbl("x")})
        .doc("The arc cosine in radians; NULL unless -1 <= x <= 1.")
        .example("arccos_rad(-1)", "3.141592653589793"),
    UDF_FUNCTION(arcsin_deg, ret(Type::Double), {dbl("x")})
        .doc("The arc sine in degrees; NULL unless -1 <= x <= 1.")
        .example("arcsin_deg(1)", "90")
        .example("arcsin_deg(0.5)", "30.000000000000004"),
    UDF_FUNCTION(arccos_deg, ret(Type::Double), {dbl("x")})
        .doc("The arc cosine in degrees; NULL unless -1 <= x <= 1.")
        .example("arccos_deg(-1)", "180"),
    UDF_FUNCTION(arctan_rad, ret(Type::Double), {dbl("x")})
        .doc("The arc tangent in radians.")
        .example("arctan_rad(1)", "0.7853981633974483"),
    UDF_FUNCTION(arctan_deg, ret(Type::Double), {dbl("x")}).doc("The arc tangent in degrees.").example("arctan_deg(1)", "45"),
    UDF_FUNCTION(arccot_rad, ret(Type::Double), {dbl("x")})
        .doc("The arc cotangent in radians, pi/2 - atan(x): from 0 to pi, pi/2 for 0.")
        .example("arccot_rad(0)", "1.5707963267948966")
        .example("arccot_rad(-1)", "2.356194490192345"),
    UDF_FUNCTION(arccot_deg, ret(Type::Double), {dbl("x")})
        .doc("The arc cotangent in degrees, from 0 to 180.")
        .example("arccot_deg(1)", "45")
        .example("arccot_deg(0)", "90"),
    UDF_FUNCTION(arctan2_rad, ret(Type::Double), {dbl("y"), dbl("x")})
        .doc("atan2(y, x): the angle of the point (x, y) in radians, from -pi to pi.")
        .example("arctan2_rad(1, -1)", "2.356194490192345"))
