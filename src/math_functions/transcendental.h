// Exponential, power, logarithms, square root, the hyperbolic functions and
// their inverses. DOUBLE PRECISION results; NULL outside a function's domain
// and where the result would be infinite or not a number.
#pragma once

#include "udf/frame.h"

UDF_EXPORT double* f_exp(double* x);
UDF_EXPORT double* f_power(double* x, double* y);
UDF_EXPORT double* f_ln(double* x);
UDF_EXPORT double* f_log10(double* x);
// log(x) / log(b), the logarithm of x to the base b.
UDF_EXPORT double* f_log(double* x, double* b);
UDF_EXPORT double* f_sqrt(double* x);
UDF_EXPORT double* sinhyp(double* x);
UDF_EXPORT double* coshyp(double* x);
UDF_EXPORT double* tanhyp(double* x);
// 1 / tanh(x); NULL for 0.
UDF_EXPORT double* cothyp(double* x);
// log(x + sqrt(x*x + 1)).
UDF_EXPORT double* arsinh(double* x);
// log(x + sqrt(x*x - 1)); NULL below 1.
UDF_EXPORT double* arcosh(double* x);
// 0.5 * log((x + 1) / (1 - x)); NULL unless -1 < x < 1.
UDF_EXPORT double* artanh(double* x);
// 0.5 * log((x + 1) / (x - 1)); NULL for -1 <= x <= 1.
UDF_EXPORT double* arcoth(double* x);
