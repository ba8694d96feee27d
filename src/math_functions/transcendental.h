// Exponential, power, logarithms, square root, the hyperbolic functions and
// their inverses. DOUBLE PRECISION results; NULL outside a function's domain
// and where the result would be infinite or not a number.
#pragma once

#include "udf/frame.h"

UDF_EXPORT double* f_exp(const double* x);
UDF_EXPORT double* f_power(const double* x, const double* y);
UDF_EXPORT double* f_ln(const double* x);
UDF_EXPORT double* f_log10(const double* x);
// log(x) / log(b), the logarithm of x to the base b.
UDF_EXPORT double* f_log(const double* x, const double* b);
UDF_EXPORT double* f_sqrt(const double* x);
UDF_EXPORT double* sinhyp(const double* x);
UDF_EXPORT double* coshyp(const double* x);
UDF_EXPORT double* tanhyp(const double* x);
// 1 / tanh(x); NULL for 0.
UDF_EXPORT double* cothyp(const double* x);
// log(x + sqrt(x*x + 1)).
UDF_EXPORT double* arsinh(const double* x);
// log(x + sqrt(x*x - 1)); NULL below 1.
UDF_EXPORT double* arcosh(const double* x);
// 0.5 * log((x + 1) / (1 - x)); NULL unless -1 < x < 1.
UDF_EXPORT double* artanh(const double* x);
// 0.5 * log((x + 1) / (x - 1)); NULL for -1 <= x <= 1.
UDF_EXPORT double* arcoth(const double* x);
