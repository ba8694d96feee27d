// Sign, absolute value, minimum and maximum, equality, parity, factorial and
// percentage change.
//
// DOUBLE PRECISION results that are infinite or not a number (prozente with
// a base of 0, and what only a C caller can pass in) are NULL: the server
// would refuse them and fail the statement.
#include "math_functions/compare.h"

#include <cmath>
#include <cstdint>

#include "math_functions/real_result.h"
#include "udf/registry.h"

using udf::math::real_result;

UDF_EXPORT ISC_LONG* f_sign(const double* x) {
    if (udf::any_null(x)) return nullptr;
    const double v = *x;
    // Without this test both comparisons below would be false and the answer would be 0, as for a
    // true zero. Infinities pass and give 1 or -1.
    if (std::isnan(v)) return nullptr;
    return udf::result_value<ISC_LONG>(v > 0 ? 1 : v < 0 ? -1 : 0);
}

UDF_EXPORT double* prozente(const double* now, const double* base) {
    // The null test comes first because || stops there before base is read. Negative zero also
    // compares equal to 0. For 50 and 200 the steps below are 0.5, then 25, then -75.
    if (udf::any_null(now, base) || *base == 0) return nullptr;
    // In this order, in extended precision: 100 / 3 keeps 64 bits.
    return real_result(100.0L / *base * *now - 100);
}

UDF_EXPORT ISC_LONG* equalinteger(const ISC_LONG* a, const ISC_LONG* b) {
    if (udf::any_null(a, b)) return nullptr;
    // The answer is a plain 1 or 0; NULL arises only from a NULL argument, so two NULLs do not
    // count as equal.
    return udf::result_value<ISC_LONG>(*a == *b ? 1 : 0);
}

UDF_EXPORT ISC_LONG* equalfloat(const double* a, const double* b) {
    if (udf::any_null(a, b)) return nullptr;
    // There is no tolerance: values that differ in the last bit give 0. Zeros of either sign are
    // equal, and so are two infinities of the same sign.
    return udf::result_value<ISC_LONG>(*a == *b ? 1 : 0);
}

UDF_EXPORT double* fact(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    // The upper limit also bounds the loop below. 100! is about 9.3e157, well inside the double
    // range, so the result needs no check for infinity.
    if (*n < 1 || *n > 100) return udf::result_value(0.0);
    // The product in extended precision, rounded once at the end: from 28!
    // on this differs from a product of doubles.
    long double p = 1;
    // Starting at 2 leaves p at 1 for n = 1. For n = 5 it runs through 2, 6, 24 and 120.
    for (int i = 2; i <= *n; ++i) p *= i;
    return udf::result_value(static_cast<double>(p));
}

UDF_EXPORT ISC_LONG* evenodd(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    // The lowest bit tells parity for negative numbers too: -3 is 0xFFFFFFFD, whose low bit is 1,
    // so the result is 0. A signed remainder would be -1 there and give 2.
    return udf::result_value<ISC_LONG>(1 - static_cast<ISC_LONG>(static_cast<std::uint32_t>(*n) & 1));
}

UDF_EXPORT double* minnum(const double* a, const double* b) {
    if (udf::any_null(a, b)) return nullptr;
    // A comparison with a value that is not a number is false and selects a. So such a value in b
    // is ignored, while in a it reaches real_result and becomes NULL.
    return real_result(*b < *a ? *b : *a);
}

UDF_EXPORT double* maxnum(const double* a, const double* b) {
    if (udf::any_null(a, b)) return nullptr;
    // The operands are swapped compared with minnum, not just the operator, so that a false
    // comparison selects a here as well, both on equal values and when one is not a number.
    return real_result(*a < *b ? *b : *a);
}

UDF_EXPORT ISC_LONG* integerabs(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    // Negated as unsigned: -2147483648 comes back as itself.
    const auto u = static_cast<std::uint32_t>(*n);
    // Subtracting from 0u wraps modulo 2^32: -7 is 0xFFFFFFF9 and becomes 7. Negating the signed
    // value instead would overflow for -2147483648, which is undefined.
    return udf::result_value(static_cast<ISC_LONG>(*n < 0 ? 0u - u : u));
}

UDF_EXPORT double* doubleabs(const double* x) {
    if (udf::any_null(x)) return nullptr;
    // A value that is not a number fails the comparison, passes through unchanged and ends as NULL
    // in real_result.
    return real_result(*x < 0 ? -*x : *x);
}

// The two equalfloat sums differ by literal type: the server adds 0.1 and 0.2 as exact decimals
// before converting, while literals with an exponent are doubles, whose sum is slightly above 0.3.
UDF_REGISTER(UDF_FUNCTION(f_sign, ret(Type::Integer), {dbl("x")})
                 .doc("-1 for a negative x, 0 for zero, 1 for a positive x.")
                 .example("f_sign(-2.5)", "-1")
                 .example("f_sign(0)", "0"),
             UDF_FUNCTION(prozente, ret(Type::Double), {dbl("new_value"), dbl("base")})
                 .doc("The percentage change from base to new_value, (100 / base) * new_value - 100 in extended precision; NULL "
                      "for a base of 0.")
                 .example("prozente(110, 100)", "10")
                 .example("prozente(50, 200)", "-75")
                 .example("prozente(110, 3)", "3566.6666666666665")
                 .example("prozente(1, 0)", "NULL"),
             UDF_FUNCTION(equalinteger, ret(Type::Integer), {integer("number1"), integer("number2")})
                 .doc("1 when number1 and number2 are equal, else 0.")
                 .example("equalinteger(3, 3)", "1")
                 .example("equalinteger(3, 4)", "0"),
             UDF_FUNCTION(equalfloat, ret(Type::Integer), {dbl("x"), dbl("y")})
                 .doc("1 when x and y are exactly equal, else 0.")
                 .example("equalfloat(0.5, 0.5)", "1")
                 .example("equalfloat(0.1 + 0.2, 0.3)", "1")
                 .example("equalfloat(1e-1 + 2e-1, 3e-1)", "0"),
             UDF_FUNCTION(fact, ret(Type::Double), {integer("n")})
                 .doc("n factorial for n from 1 to 100 (a product in extended precision, rounded once), else 0, also "
                      "for n = 0.")
                 .example("fact(5)", "120")
                 .example("fact(0)", "0")
                 .example("fact(101)", "0"),
             UDF_FUNCTION(evenodd, ret(Type::Integer), {integer("n")})
                 .doc("1 for an even n, 0 for an odd one.")
                 .example("evenodd(0)", "1")
                 .example("evenodd(-3)", "0"),
             UDF_FUNCTION(minnum, ret(Type::Double), {dbl("x"), dbl("y")})
                 .doc("The smaller of x and y.")
                 .example("minnum(2.5, -1)", "-1"),
             UDF_FUNCTION(maxnum, ret(Type::Double), {dbl("x"), dbl("y")})
                 .doc("The larger of x and y.")
                 .example("maxnum(2.5, -1)", "2.5"),
             UDF_FUNCTION(integerabs, ret(Type::Integer), {integer("number")})
                 .doc("The absolute value; -2147483648, whose absolute value does not fit 32 bits, stays "
                      "-2147483648.")
                 .example("integerabs(-7)", "7")
                 .example("integerabs(-2147483648)", "-2147483648"),
             UDF_FUNCTION(doubleabs, ret(Type::Double), {dbl("x")})
                 .doc("The absolute value: -x for a negative x, otherwise x.")
                 .example("doubleabs(-273.15)", "273.15"))
