// Sign, absolute value, minimum and maximum, equality, parity, factorial and
// percentage change.
#pragma once

#include "udf/frame.h"

// -1, 0 or 1 (NULL for a value that is not a number).
UDF_EXPORT ISC_LONG* f_sign(const double* x);
// (100 / base) * new - 100, in extended precision; NULL for base 0.
UDF_EXPORT double* prozente(const double* now, const double* base);
// 1 if equal, else 0 (a value that is not a number equals nothing).
UDF_EXPORT ISC_LONG* equalinteger(const ISC_LONG* a, const ISC_LONG* b);
UDF_EXPORT ISC_LONG* equalfloat(const double* a, const double* b);
// n! for n from 1 to 100, else 0.
UDF_EXPORT double* fact(const ISC_LONG* n);
// 1 for an even n, 0 for an odd one.
UDF_EXPORT ISC_LONG* evenodd(const ISC_LONG* n);
// The smaller / larger value; a on equal values.
UDF_EXPORT double* minnum(const double* a, const double* b);
UDF_EXPORT double* maxnum(const double* a, const double* b);
// Absolute values; -2147483648 stays -2147483648.
UDF_EXPORT ISC_LONG* integerabs(const ISC_LONG* n);
UDF_EXPORT double* doubleabs(const double* x);
