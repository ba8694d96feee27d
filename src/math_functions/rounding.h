// Rounding to whole numbers, to steps and to decimals (SQL functions); the
// decimal rounding they share with other families is shared/rounding.h.
#pragma once

#include "udf/frame.h"

// New result buffers for the server, NULL for any NULL argument. To a 32-bit
// integer (INT32_MIN when the value does not fit): truncated, rounded half
// away from zero.
UDF_EXPORT ISC_LONG* f_truncate(const double* x);
UDF_EXPORT ISC_LONG* f_round(const double* x);
// Floor, ceiling and the fraction (with the sign of x).
UDF_EXPORT double* f_floor(const double* x);
UDF_EXPORT double* f_ceiling(const double* x);
UDF_EXPORT double* f_frac(const double* x);
// x rounded to a multiple of step (0 for step 0); to n decimals
// (intern_zahlrunden); to decimals, but a magnitude below one unit of the last
// decimal kept as it is (softround); to decimals, halves to even.
UDF_EXPORT double* roundfloat(const double* x, const double* step);
UDF_EXPORT double* zahlrunden(const double* x, const ISC_LONG* n);
UDF_EXPORT double* softround(const double* x, const ISC_LONG* decimals);
UDF_EXPORT double* roundtoeven(const double* x, const ISC_LONG* decimals);
