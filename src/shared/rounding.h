// Decimal rounding shared by the math, date, time and money families.
#pragma once

#include "udf/frame.h"

// Commercial rounding of x to n decimals, halves away from zero, with a guard
// of 0.5e-9 on the scaled magnitude against the representation error of
// decimal fractions (1.005 -> 1.01 at 2 decimals). Takes and returns values,
// not pointers. A negative n rounds to tens, hundreds, ... (-1, -2, ...).
UDF_EXPORT double intern_zahlrunden(double x, int n);

// SQL functions; new result buffers for the server, NULL for any NULL
// argument. To a 32-bit integer (INT32_MIN when the value does not fit):
// truncated, rounded half away from zero.
UDF_EXPORT ISC_LONG* f_truncate(double* x);
UDF_EXPORT ISC_LONG* f_round(double* x);
// Floor, ceiling and the fraction (with the sign of x).
UDF_EXPORT double* f_floor(double* x);
UDF_EXPORT double* f_ceiling(double* x);
UDF_EXPORT double* f_frac(double* x);
// x rounded to a multiple of step (0 for step 0); to n decimals
// (intern_zahlrunden); to decimals, but a magnitude below one unit of the last
// decimal kept as it is (softround); to decimals, halves to even.
UDF_EXPORT double* roundfloat(double* x, double* step);
UDF_EXPORT double* zahlrunden(double* x, ISC_LONG* n);
UDF_EXPORT double* softround(double* x, ISC_LONG* decimals);
UDF_EXPORT double* roundtoeven(double* x, ISC_LONG* decimals);

namespace udf::rnd {

// Multiply or divide by ten |n| times in succession, in extended precision.
long double scale_up(long double m, int n);
long double scale_down(long double m, int n);

}  // namespace udf::rnd
