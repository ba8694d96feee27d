// Transcendental and trigonometric functions: the examples that depend on the
// evaluation order and on extended precision bit for bit, the domain checks
// at their exact bounds, and NULL wherever libm would answer an infinity or
// NaN (the server refuses those).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "math_functions/transcendental.h"
#include "math_functions/trigonometric.h"
#include "support/results.h"

namespace {

using res::value;
using Opt = std::optional<double>;
using Unary = double* (*)(const double*);
using Binary = double* (*)(const double*, const double*);
// As a wanted result, nullopt stands for NULL: the function gave back no value at all, which
// differs from giving 0.
constexpr auto N = std::nullopt;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double, 2^-1074 or about 4.9e-324. Its logarithm is an ordinary finite
// number, while its reciprocal is beyond DBL_MAX, so it probes both sides of the finite-result
// rule.
constexpr double kSub = std::numeric_limits<double>::denorm_min();
constexpr double kPi = 3.141592653589793;

// UDF_FN fills the first two members, the function and its name, so a row lists three initializers
// for four members.
struct Case {
    Unary f;
    const char* name;
    double x;
    Opt want;
};

// Compares without tolerance: one unit in the last place fails a row, and a NaN that got through
// as a value would match no wanted result. The two zeros compare equal here, so the sign of a zero
// result is not part of the check.
void check(std::initializer_list<Case> cases) {
    for (auto c : cases) {
        double x = c.x;
        EXPECT_EQ(value(c.f(&x)), c.want) << c.name << "(" << c.x << ")";
    }
}

TEST(Transcendental, PlainLibmCalls) {
    // Wanted values that are not round come from the same libm in double, so their last bit
    // follows the library in use. Overflow and underflow part ways: exp(1000) would be infinite
    // and gives NULL, while exp(-1000) underflows to 0 and stays a value. Likewise log10(-0.0)
    // would be minus infinity, but sqrt(-0.0) is a plain zero.
    check({{UDF_FN(f_exp), 1, std::exp(1.0)},
           {UDF_FN(f_exp), 1000, N},
           {UDF_FN(f_exp), -1000, 0},
           {UDF_FN(f_exp), -745, std::exp(-745.0)},  // a subnormal result is a value
           {UDF_FN(f_ln), 1, 0},
           {UDF_FN(f_ln), 0, N},
           {UDF_FN(f_ln), -1, N},
           {UDF_FN(f_ln), kSub, std::log(kSub)},
           {UDF_FN(f_ln), DBL_MAX, std::log(DBL_MAX)},
           {UDF_FN(f_log10), 1000, 3},
           {UDF_FN(f_log10), 0, N},
           {UDF_FN(f_log10), -0.0, N},
           {UDF_FN(f_sqrt), 2, std::sqrt(2.0)},
           {UDF_FN(f_sqrt), -1, N},
           {UDF_FN(f_sqrt), -0.0, -0.0},
           {UDF_FN(sinhyp), 1, std::sinh(1.0)},
           {UDF_FN(sinhyp), 1000, N},
           {UDF_FN(coshyp), 0, 1},
           {UDF_FN(coshyp), -1000, N},
           {UDF_FN(tanhyp), 0, 0},
           {UDF_FN(tanhyp), DBL_MAX, 1},
           {UDF_FN(f_exp), kNaN, N},
           {UDF_FN(f_sqrt), kInf, N}});
}

// The second argument of f_log is the base: (8, 2) gives 3. Base 1 has logarithm 0, so (8, 1)
// would divide to an infinity and (1, 1) to NaN, both NULL. The result for (2, 8) is one unit
// above the double nearest to 1/3, which pins the rounding of the quotient. arctan2_rad takes y
// before x: (1, -1) lies in the second quadrant, 3/4 pi, and a y of -0.0 selects -pi instead of
// pi.
TEST(Transcendental, PowerAndLogarithmToABase) {
    struct {
        Binary f;
        const char* name;
        double x, y;
        Opt want;
    } const cases[] = {
        {UDF_FN(f_power), 2, 10, 1024},
        {UDF_FN(f_power), -8, 0.5, N},
        {UDF_FN(f_power), 0, -1, N},
        {UDF_FN(f_power), 10, 400, N},
        {UDF_FN(f_power), 0, 0, 1},
        {UDF_FN(f_power), DBL_MAX, 0.5, std::sqrt(DBL_MAX)},
        {UDF_FN(f_log), 8, 2, 3},
        {UDF_FN(f_log), 8, 1, N},
        {UDF_FN(f_log), 1, 1, N},
        {UDF_FN(f_log), 8, -2, N},
        {UDF_FN(f_log), 0, 2, N},
        {UDF_FN(f_log), 1, 2, 0},
        {UDF_FN(f_log), 100, 10, 2},
        {UDF_FN(f_log), 2, 8, 0.33333333333333337},
        {UDF_FN(arctan2_rad), 1, -1, 2.356194490192345},
        {UDF_FN(arctan2_rad), 0, 0, 0},
        {UDF_FN(arctan2_rad), -0.0, -1, -kPi},
        {UDF_FN(arctan2_rad), 1, 0, kPi / 2},
    };
    for (auto c : cases) {
        double x = c.x, y = c.y;
        EXPECT_EQ(value(c.f(&x, &y)), c.want) << c.name << "(" << c.x << ", " << c.y << ")";
    }
}

// The derived formulas in extended precision (long double arguments, sqrtl,
// logl), rounded to double once.
TEST(Transcendental, DerivedFormulasInExtendedPrecision) {
    // The neighbours of 1 fix the domains: arcosh includes 1 and refuses the double just below it,
    // while artanh refuses 1 and accepts that double. There x is 1 - 2^-53, so (1 + x) / (1 - x)
    // is about 2^54 and half its logarithm is 27 * ln 2, or 18.715. For DBL_MAX, arsinh and arcosh
    // both come to ln(2 * DBL_MAX), 709.783 + 0.693 = 710.476, well within a double although 2 *
    // DBL_MAX is not.
    check({
        {UDF_FN(arsinh), 1, 0.881373587019543},  // in doubles: 0.8813735870195429
        {UDF_FN(arsinh), 0, 0},
        {UDF_FN(arsinh), -1, -0.881373587019543},
        // Odd for negative x: the formula itself would cancel to log(0).
        {UDF_FN(arsinh), -1e10, -23.718998110500402},
        {UDF_FN(arsinh), 1e10, 23.718998110500402},
        // x * x overflows no extended value.
        {UDF_FN(arsinh), DBL_MAX, 710.47586007394394},
        {UDF_FN(arsinh), -DBL_MAX, -710.47586007394394},
        {UDF_FN(arcosh), 1, 0},
        {UDF_FN(arcosh), 0.999, N},
        {UDF_FN(arcosh), std::nextafter(1.0, 0.0), N},
        {UDF_FN(arcosh), 2, 1.3169578969248168},  // in doubles: 1.3169578969248166
        {UDF_FN(arcosh), DBL_MAX, 710.47586007394394},
        {UDF_FN(arcosh), kNaN, N},
        {UDF_FN(artanh), 0.3, 0.3095196042031117},  // in doubles: 0.30951960420311181
        {UDF_FN(artanh), 1, N},
        {UDF_FN(artanh), -1, N},
        {UDF_FN(artanh), std::nextafter(1.0, 0.0), 18.714973875118524},
        {UDF_FN(artanh), 0, 0},
        {UDF_FN(artanh), kNaN, N},
        {UDF_FN(arcoth), 2, 0.5493061443340549},
        {UDF_FN(arcoth), 1, N},
        {UDF_FN(arcoth), -1, N},
        {UDF_FN(arcoth), 0, N},
        {UDF_FN(arcoth), 10, 0.10033534773107558},  // in doubles: 0.10033534773107562
        {UDF_FN(arcoth), -2, -0.5493061443340549},
        {UDF_FN(arcoth), DBL_MAX, 0},
        {UDF_FN(cothyp), 0, N},
        {UDF_FN(cothyp), -0.0, N},
        {UDF_FN(cothyp), 1, 1.3130352854993315},
        {UDF_FN(cothyp), kSub, N},  // 1 / 5e-324 overflows
    });
}

TEST(Trigonometric, DegreesConvertThenCallTheRadianFunctions) {
    // The cotangent of 45 degrees must be exactly 1 although the tangent is 0.9999999999999999:
    // inverting that rounded tangent in doubles would give 1.0000000000000002. The DBL_MAX row
    // spells out the conversion order, dividing by 180 before multiplying by pi in extended
    // precision, then rounding to double once before the sine.
    check({
        {UDF_FN(sin_deg), 30, 0.49999999999999994},
        {UDF_FN(cos_deg), 60, 0.5000000000000001},
        {UDF_FN(tan_deg), 45, 0.9999999999999999},
        {UDF_FN(cot_deg), 45, 1},
        {UDF_FN(sin_deg), 90, 1},
        // 33 / 180 * pi in extended precision rounds to another double than
        // in doubles: sin gives 0.54463903501502697 from that one.
        {UDF_FN(sin_deg), 33, 0.54463903501502708},
        {UDF_FN(tan_deg), 33, 0.64940759319751062},
        {UDF_FN(cot_deg), 0, N},
        {UDF_FN(cot_rad), 0, N},
        {UDF_FN(cot_rad), -0.0, N},
        {UDF_FN(cot_rad), 1, 0.6420926159343306},
        {UDF_FN(sin_rad), kPi / 6, 0.49999999999999994},
        {UDF_FN(cos_rad), 0, 1},
        {UDF_FN(tan_rad), 0, 0},
        {UDF_FN(sin_deg), DBL_MAX, std::sin(static_cast<double>(DBL_MAX / 180.0L * kPi))},
        {UDF_FN(sin_rad), kInf, N},
    });
}

TEST(Trigonometric, InversesAndTheirDomains) {
    // The bounds -1 and 1 belong to the domain of arcsine and arccosine, and the very next double
    // above 1 is already NULL. The arctangent has no such bound: DBL_MAX gives pi / 2, and
    // -DBL_MAX gives -90 in degrees.
    check({
        {UDF_FN(arcsin_deg), 1, 90},
        {UDF_FN(arccos_deg), -1, 180},
        {UDF_FN(arctan_deg), 1, 45},
        {UDF_FN(arcsin_rad), 1, kPi / 2},
        {UDF_FN(arcsin_rad), -1, -kPi / 2},
        {UDF_FN(arccos_rad), 1, 0},
        {UDF_FN(arcsin_rad), 1.0000001, N},
        {UDF_FN(arccos_rad), -1.0000001, N},
        {UDF_FN(arcsin_deg), std::nextafter(1.0, 2.0), N},
        {UDF_FN(arccos_deg), DBL_MAX, N},
        {UDF_FN(arcsin_rad), kNaN, N},
        // Radians to degrees in extended precision: in doubles
        // 64.158067236832864 and 34.992020198558656.
        {UDF_FN(arcsin_deg), 0.9, 64.158067236832878},
        {UDF_FN(arctan_deg), 0.7, 34.992020198558663},
        {UDF_FN(arcsin_deg), 0.5, 30.000000000000004},
        {UDF_FN(arctan_rad), DBL_MAX, kPi / 2},
        {UDF_FN(arctan_deg), -DBL_MAX, -90},
    });
}

// The inverse of the cotangent: continuous, from pi down to 0.
TEST(Trigonometric, ArcCotangentIsTheInverseOfTheCotangent) {
    // These values fit pi / 2 - atan(x), which passes smoothly through pi / 2 at 0, where atan(1 /
    // x) would jump from -pi / 2 to pi / 2. Halving a double is exact, so the wanted value for
    // DBL_MAX works out to exactly 0; for -DBL_MAX the two halves add up to kPi.
    check({
        {UDF_FN(arccot_rad), 0, kPi / 2},
        {UDF_FN(arccot_rad), -0.0, kPi / 2},
        {UDF_FN(arccot_rad), 1, kPi / 4},
        {UDF_FN(arccot_rad), -1, 3 * kPi / 4},
        {UDF_FN(arccot_deg), 0, 90},
        {UDF_FN(arccot_deg), 1, 45},
        {UDF_FN(arccot_deg), -1, 135},
        {UDF_FN(arccot_rad), DBL_MAX, static_cast<double>(static_cast<long double>(kPi) / 2 - kPi / 2)},
        {UDF_FN(arccot_rad), -DBL_MAX, kPi},
    });
    // cot(arccot(x)) is x again, on both sides of 0.
    for (double x : {-3.0, -0.25, 0.25, 3.0}) {
        double v = x;
        // The number is copied out within this statement, because the temporary Owned ends with
        // it.
        const double a = *res::Owned<double>(arccot_rad(&v));
        // The tangent and the reciprocal each round, hence a tolerance here. This check alone
        // would also accept atan(1 / x): for -0.25 that gives -1.326, whose tangent is -4 just as
        // for the right angle, 1.816. The bounds below tell the two apart.
        EXPECT_NEAR(1 / std::tan(a), x, 1e-12) << x;
        EXPECT_GT(a, 0);
        EXPECT_LT(a, kPi);
    }
}

TEST(Transcendental, NullArguments) {
    double one = 1;
    // A unary function added to either header needs an entry here, since the list is written out
    // by hand.
    for (Unary f : {f_exp,      f_ln,       f_log10,    f_sqrt,     sinhyp,     coshyp,     tanhyp,
                    cothyp,     arsinh,     arcosh,     artanh,     arcoth,     sin_rad,    cos_rad,
                    tan_rad,    cot_rad,    sin_deg,    cos_deg,    tan_deg,    cot_deg,    arcsin_rad,
                    arccos_rad, arcsin_deg, arccos_deg, arctan_rad, arctan_deg, arccot_rad, arccot_deg}) {
        EXPECT_EQ(f(nullptr), nullptr);
    }
    // Each argument is left out in turn while the other is present, so a check on one of them
    // cannot hide a missing check on the other.
    for (Binary f : {f_power, f_log, arctan2_rad}) {
        EXPECT_EQ(f(nullptr, &one), nullptr);
        EXPECT_EQ(f(&one, nullptr), nullptr);
    }
}

}  // namespace
