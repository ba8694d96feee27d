// Division with a guard against a zero divisor: the by-value r_z and
// r_dividezero (arguments declared without NULL, so never null pointers), and
// the INTEGER quotient, remainder and divisibility test.
#pragma once

#include "udf/frame.h"

// x itself (an SQL NULL arrives as 0).
UDF_EXPORT double r_z(const double* x);
// a / b, or z when b is 0.
UDF_EXPORT double r_dividezero(const double* a, const double* b, const double* z);

// Integer division truncating toward zero; a divisor of 0 gives 0.
// r_div: the quotient, NULL for -2147483648 / -1 (it does not fit 32 bits).
UDF_EXPORT ISC_LONG* r_div(const ISC_LONG* n, const ISC_LONG* d);
// The remainder, with the sign of n.
UDF_EXPORT ISC_LONG* modulo(const ISC_LONG* n, const ISC_LONG* d);
// 1 when d divides n, else 0 (0 for d = 0).
UDF_EXPORT ISC_LONG* isdivisibleby(const ISC_LONG* n, const ISC_LONG* d);
