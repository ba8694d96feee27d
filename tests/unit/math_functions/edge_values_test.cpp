// Every math function of this family called with the edge values of its
// argument types: the 32-bit extremes, bit numbers and shift counts of any
// size, both zeros, subnormals, the largest doubles, infinities and NaN. A
// DOUBLE PRECISION result is either NULL or finite (the server refuses any
// other), and nothing is undefined (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "math_functions/bits.h"
#include "math_functions/compare.h"
#include "math_functions/division.h"
#include "math_functions/moneyformats.h"
#include "math_functions/numberwords.h"
#include "math_functions/random.h"
#include "math_functions/rounding.h"
#include "math_functions/transcendental.h"
#include "math_functions/trigonometric.h"

namespace {

// Besides the extremes, the list holds points where single functions change behaviour: 1 and -1
// bound the domain of arcsine and artanh, and 90 and 180 degrees are poles of tangent and
// cotangent. 1e19 lies beyond the signed 64-bit range, where a plain conversion to such an integer
// would be undefined.
const double kDoubles[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.5,
                           -0.5,
                           2.0,
                           30.0,
                           90.0,
                           180.0,
                           1e-310,
                           -1e-310,
                           std::numeric_limits<double>::denorm_min(),
                           DBL_MIN,
                           DBL_MAX,
                           -DBL_MAX,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1e19,
                           -1e19,
                           1e300};
// The values sit on both sides of the limits: 31, 32 and 33 around the word width, the same with a
// minus sign, and 100 and 101 around the last factorial that is computed.
const ISC_LONG kInts[] = {INT32_MIN, INT32_MIN + 1, -33, -32,           -31,      -2, -1, 0, 1, 2, 31, 32,
                          33,        100,           101, INT32_MAX - 1, INT32_MAX};

// Takes ownership of r and frees it, so a call can be passed in directly. NULL is an accepted
// answer and skips the check; free does nothing with it. The label names only the group, not the
// function that failed.
void finite_or_null(double* r, const char* what) {
    if (r) {
        EXPECT_TRUE(std::isfinite(*r)) << what << " gave " << *r;
    }
    std::free(r);
}

TEST(EdgeValues, DoubleFunctions) {
    using Unary = double* (*)(const double*);
    // Functions are grouped by signature so that one loop can call them through a pointer. A new
    // function with the same signature is covered by adding it to its array.
    const Unary unary[] = {f_exp,      f_ln,       f_log10,    f_sqrt,     sinhyp,     coshyp,     tanhyp,
                           cothyp,     arsinh,     arcosh,     artanh,     arcoth,     sin_rad,    cos_rad,
                           tan_rad,    cot_rad,    sin_deg,    cos_deg,    tan_deg,    cot_deg,    arcsin_rad,
                           arccos_rad, arcsin_deg, arccos_deg, arctan_rad, arctan_deg, arccot_rad, arccot_deg,
                           doubleabs,  f_floor,    f_ceiling,  f_frac};
    using Binary = double* (*)(const double*, const double*);
    // roundfloat belongs here and not with the decimals group because its second argument is a
    // double.
    const Binary binary[] = {f_power, f_log, arctan2_rad, prozente, minnum, maxnum, roundfloat};
    using Decimals = double* (*)(const double*, const ISC_LONG*);
    const Decimals decimals[] = {zahlrunden, softround, roundtoeven};
    for (double a : kDoubles) {
        for (Unary f : unary) {
            double x = a;
            finite_or_null(f(&x), "unary");
        }
        // Each ordered pair is tried, 22 * 22 in all, since functions such as f_power and
        // arctan2_rad treat their two arguments differently.
        for (double b : kDoubles) {
            double x = a, y = b;
            for (Binary f : binary) finite_or_null(f(&x, &y), "binary");
            // The result is an integer, so there is no finiteness to check; the call only has to
            // return and its memory be released.
            std::free(equalfloat(&x, &y));
            double z = 7;
            (void)r_dividezero(&x, &y, &z);  // by value: whatever IEEE division gives
        }
        for (ISC_LONG d : kInts) {
            double x = a;
            ISC_LONG n = d;
            for (Decimals f : decimals) finite_or_null(f(&x, &n), "decimals");
        }
        double x = a;
        std::free(f_sign(&x));
        (void)r_z(&x);
    }
}

TEST(EdgeValues, IntegerFunctions) {
    using Unary = ISC_LONG* (*)(const ISC_LONG*);
    using Binary = ISC_LONG* (*)(const ISC_LONG*, const ISC_LONG*);
    // getrandom receives zero and negative arguments here too. Its result is random, so only the
    // call itself is exercised.
    const Unary unary[] = {f_bin_not, evenodd, integerabs, getrandom};
    const Binary binary[] = {r_getbit,     f_bin_shr, f_bin_shl, f_bin_xor,     f_bin_or, f_bin_and,
                             equalinteger, r_div,     modulo,    isdivisibleby, intrandom};
    for (ISC_LONG a : kInts) {
        for (Unary f : unary) {
            ISC_LONG x = a;
            std::free(f(&x));
        }
        ISC_LONG n = a;
        finite_or_null(fact(&n), "fact");
        // The pairs include each value with 0 and INT32_MIN with -1, the two kinds of division
        // that are undefined in C++ unless the function tests for them first.
        for (ISC_LONG b : kInts) {
            ISC_LONG x = a, y = b;
            for (Binary f : binary) std::free(f(&x, &y));
            finite_or_null(doublerandom(&x, &y), "doublerandom");
            // States 0 and 1 clear and set the bit, while -1 and 2 take the path that leaves the
            // value alone, here combined with every bit number in kInts.
            for (ISC_LONG s : {-1, 0, 1, 2}) std::free(r_setbit(&x, &y, &s));
        }
    }
}

TEST(EdgeValues, TextFunctionsStayInsideTheirBuffers) {
    // The text arguments are arrays because the functions take pointers to non-const char, which a
    // string literal does not convert to.
    char dec[] = ",", thou[] = ".", uk[] = "uk", unit[] = "kg";
    for (double a : kDoubles) {
        for (ISC_LONG d : kInts) {
            double x = a;
            ISC_LONG n = d;
            char* r = fixedpoint(&x, &n);
            if (r) {
                // 256 is the longest text fixedpoint returns; a longer one must come back as NULL.
                // EXPECT is used instead of ASSERT so that a failure still reaches the free below.
                EXPECT_LE(std::strlen(r), 256u);
            }
            std::free(r);
            r = fixedpointlang(&x, &n, dec, thou);
            if (r) {
                EXPECT_LE(std::strlen(r), 256u);
            }
            std::free(r);
            r = numinwords(&x, &n, uk);
            if (r) {
                // The bound comes from the library's own constant, so it follows if the declared
                // length changes.
                EXPECT_LE(std::strlen(r), static_cast<std::size_t>(udf::numwords::kDeclaredLength));
            }
            std::free(r);
        }
        double x = a;
        // All three texts are allocated before the loop body runs, and each is freed in its own
        // pass. 34 is the longest result: 27 characters, two decimals with their point and " EUR"
        // for euroval, or "$" and 30 characters with the decimals for dollarval.
        for (char* r : {euroval(&x), dollarval(&x), inputval(&x, unit)}) {
            if (r) {
                EXPECT_LE(std::strlen(r), 34u);
            }
            std::free(r);
        }
    }
}

}  // namespace
