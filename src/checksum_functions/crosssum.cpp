// Cross sums of an INTEGER over its decimal digits, taken from the right.
// A number of 0 or below has no digits: every function gives 0 for it.
#include "checksum_functions/crosssum.h"

#include "udf/frame.h"
#include "udf/registry.h"

namespace {

ISC_LONG digit_sum(ISC_LONG n) {
    ISC_LONG s = 0;
    for (; n > 0; n /= 10) s += n % 10;
    return s;
}

}  // namespace

UDF_EXPORT ISC_LONG* crosssum(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    return udf::result_value(digit_sum(*n));
}

// The cross sum taken again until a single digit is left (digital root).
UDF_EXPORT ISC_LONG* iteratecrosssum(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    ISC_LONG s = digit_sum(*n);
    while (s >= 10) s = digit_sum(s);
    return udf::result_value(s);
}

// Units digit times 1, tens digit times 2, hundreds digit times 3 ...
UDF_EXPORT ISC_LONG* weightcrosssum(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    ISC_LONG s = 0;
    ISC_LONG w = 1;
    for (ISC_LONG v = *n; v > 0; v /= 10, ++w) s += w * (v % 10);
    return udf::result_value(s);
}

// Alternating sum: plus the units digit, minus the tens digit, plus ...
UDF_EXPORT ISC_LONG* crossdiff(const ISC_LONG* n) {
    if (udf::any_null(n)) return nullptr;
    ISC_LONG s = 0;
    ISC_LONG sign = 1;
    for (ISC_LONG v = *n; v > 0; v /= 10, sign = -sign) s += sign * (v % 10);
    return udf::result_value(s);
}

UDF_REGISTER(UDF_FUNCTION(crosssum, ret(Type::Integer), {integer("number")})
                 .doc("The sum of the decimal digits of the number; 0 for 0 and for negative numbers.")
                 .example("crosssum(12345)", "15")
                 .example("crosssum(-5)", "0"),
             UDF_FUNCTION(iteratecrosssum, ret(Type::Integer), {integer("number")})
                 .doc("The cross sum taken again until one digit is left (the digital root); 0 for 0 and for negative "
                      "numbers.")
                 .example("iteratecrosssum(12345)", "6"),
             UDF_FUNCTION(weightcrosssum, ret(Type::Integer), {integer("number")})
                 .doc("The weighted cross sum: the units digit times 1, the tens digit times 2, the hundreds digit times 3 "
                      "and so on; 0 for 0 and for negative numbers.")
                 .example("weightcrosssum(12345)", "35"),
             UDF_FUNCTION(crossdiff, ret(Type::Integer), {integer("number")})
                 .doc("The alternating cross sum from the right: plus the units digit, minus the tens digit, plus the "
                      "hundreds digit and so on; 0 for 0 and for negative numbers.")
                 .example("crossdiff(12345)", "3")
                 .example("crossdiff(10)", "-1"))
